// repFile: the key-in file of a batch start (see repFile.h).
#include "MicroStation/Reports/repFile.h"

#include <string>
#include <string_view>

#include "MicroStation/Draft/draftText.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/Reports/reportTexts.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/file/BeTextFile.h"
#include "host/input/InputQueue.h"
#include "platform/rt_guard.h"
#include "platform/rt_convert.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvTextFile.h"

#include <cstring>

namespace {

namespace T = reportTexts;

constexpr size_t kPathChars = 255;

// The first token: blanks and tabs skipped, double quotes removed.
std::u16string firstToken(std::u16string_view text) {
  size_t at = text.find_first_not_of(u" \t");
  std::u16string path;
  bool quoted = false;
  for (; at != std::u16string_view::npos && at < text.size(); ++at) {
    const char16_t c = text[at];
    if (c == u'"') quoted = !quoted;
    else if (!quoted && (c == u' ' || c == u'\t')) break;
    else path += c;
  }
  if (path.size() > kPathChars) path.resize(kPathChars);
  return path;
}

}  // namespace

extern "C" int repFile_executeKeyinFile(WCharCP argument) {
  return rt::guarded(0x8000, [&]() -> int {
    const std::u16string path = firstToken(argument ? argument : u"");
    if (path.empty()) return 0x8000;
    if (!qvFile_exists(path.c_str())) {
      errorMsg_logInfoV(T::kCannotOpenFile, T::kKeyinFileKind, path.c_str());
      return 0x8000;
    }
    comLog_print(true, 0, T::kOpeningCommandFile);
    BeFileStatus status = BeFileStatus::Success;
    auto file = BeTextFile::Open(status, path.c_str(), TextFileOpenType::Read, TextFileOptions::None);
    if (!file) {
      // A file that exists but cannot be opened ran nothing: reported, and not answered as done.
      errorMsg_logInfoV(T::kCannotOpenFile, T::kKeyinFileKind, path.c_str());
      return 0x8000;
    }
    WString line;
    while (file->GetLine(line) == TextFileReadStatus::Success) {
      if (line.empty()) continue;
      comLog_print(true, 0, T::kExecutingKeyin, line.c_str());
      mdlInput_sendSynchronizedKeyin(line.c_str(), 0, INPUTQ_END, nullptr);
    }
    file->Close();
    comLog_print(true, 0, T::kClosingCommandFile, path.c_str());
    return 0;
  });
}

extern "C" int outputFile_exportElmdscr(MSElementDescrCP, WCharCP featureFullName, WCharCP symbologyText,
                                        UInt32 graphicGroup, DPoint3d const* point, WCharCP outputFile,
                                        WCharCP designFile, UInt32, DgnModelRefP, DraftTextRecord* record) {
  if (!point || !outputFile || !*outputFile || !designFile || !record) return 0x8000;
  return rt::guarded(0x8000, [&]() -> int {
    // Line feeds of the two texts become the two characters '\' 'n', in the caller's record.
    for (char* text : {record->text1, record->text2}) {
      std::string out;
      for (const char* c = text; *c && c < text + sizeof record->text1; ++c) out += *c == '\n' ? std::string("\\n") : std::string(1, *c);
      std::memset(text, 0, sizeof record->text1);
      std::memcpy(text, out.data(), std::min(out.size(), sizeof record->text1 - 1));
    }
    QVTextFile file{};
    if (qvTextFile_openExt(&file, outputFile, QVTEXTFILE_MODE_Append, true) != 0) return 0x8000;
    qvTextFile_putStringV(&file, T::kExportLine, designFile, rt::fromUtf8(record->text1).c_str(),
                          rt::fromUtf8(record->text2).c_str(), featureFullName ? featureFullName : u"",
                          symbologyText ? symbologyText : u"", static_cast<int>(graphicGroup), point->x, point->y, point->z);
    qvTextFile_close(&file);
    return 0;
  });
}
