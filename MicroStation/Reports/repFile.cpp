// repFile: the key-in file of a batch start (see repFile.h).
#include "MicroStation/Reports/repFile.h"

#include <string>
#include <string_view>

#include "MicroStation/Reports/reportTexts.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/file/BeTextFile.h"
#include "host/input/InputQueue.h"
#include "platform/rt_guard.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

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

extern "C" QV_EXPORT int repFile_executeKeyinFile(WCharCP argument) {
  return rt::guarded(kError, [&]() -> int {
    const std::u16string path = firstToken(argument ? argument : u"");
    if (path.empty()) return kError;
    if (!qvFile_exists(path.c_str())) {
      errorMsg_logInfoV(T::kCannotOpenFile, T::kKeyinFileKind, path.c_str());
      return kError;
    }
    comLog_print(true, 0, T::kOpeningCommandFile);
    BeFileStatus status = BeFileStatus::Success;
    if (auto file = BeTextFile::Open(status, path.c_str(), TextFileOpenType::Read, TextFileOptions::None)) {
      WString line;
      while (file->GetLine(line) == TextFileReadStatus::Success) {
        if (line.empty()) continue;
        comLog_print(true, 0, T::kExecutingKeyin, line.c_str());
        mdlInput_sendSynchronizedKeyin(line.c_str(), 0, INPUTQ_END, nullptr);
      }
      file->Close();
    }
    comLog_print(true, 0, T::kClosingCommandFile, path.c_str());
    return 0;
  });
}
