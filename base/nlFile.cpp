// nlFile: design-file properties, colour tables, existence and drive tests, short and quoted
// paths, and program launching.
//
// Compound files and their property sets are read through the platform's structured-storage
// stand-in (win_olestg); launching goes through its program starter (win_launch): the program
// gets an argument vector, never a command line for a shell, and no helper program is looked
// up anywhere. 8-bit paths are converted in the current locale, which is left as it was.
#include "nlFile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/text/HostStrings.h"
#include "nlStatus.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_stream.h"
#include "platform/rt_string.h"
#include "platform/win/rt_find.h"
#include "platform/win/win_error.h"
#include "platform/win/win_files.h"
#include "platform/win/win_launch.h"
#include "platform/win/win_olestg.h"

namespace {

using nl::kError;
// Limits both the path read by dgnV8_getProperty and the value it returns, so its output buffer
// needs 1024 bytes with the terminator.
constexpr size_t kPropertyBytes = 1023;
// Includes the terminator, so a short path has at most 259 bytes in the caller's 260-byte buffer.
constexpr size_t kShortPathChars = 260;
constexpr size_t kErrorTextChars = 256;
constexpr int kColourEntries = 256;

constexpr const char16_t* kDesignStorage = u"Dgn-Md";

// The names of the summary set (identifiers 2 to 19) and of the document-summary set (2 to 16).
constexpr const char* kSummaryNames[] = {
    "Title",      "Subject",    "Author",     "Keywords",   "Comments",  "Template",
    "Last Author", "Revision Number", "Edit Time", "Last Printed", "Created", "Last Saved",
    "Page Count", "Word Count", "Char Count", "Thumpnail",  "AppName",   "Doc Security"};
// Position decides the identifier in both tables, so an entry must not be moved or removed. Names
// are compared exactly, and their spelling here is what callers have to pass.
constexpr const char* kDocSummaryNames[] = {
    "Category", "Presentation Target", "Bytes",         "Lines",           "Paragraphs",
    "Slides",   "Notes",               "Hidden Slides", "MMClips",         "Scale Crop",
    "Heading Pairs", "Titles of Parts", "Manager",       "Company",         "LinksUpToDate"};
// Added to a table index to get the identifier: "Author" at index 2 is property 4.
constexpr uint32_t kFirstPropertyId = 2;

// Cuts the text at maxBytes bytes and then adds a terminator, so out must have room for maxBytes +
// 1.
void copyBounded(const std::string& text, char* out, size_t maxBytes) {
  size_t n = text.size() < maxBytes ? text.size() : maxBytes;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

std::string formatted(const char* format, ...) {
  char buffer[128];
  va_list args;
  va_start(args, format);
  int n = rt_vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return n >= 0 ? std::string(buffer) : std::string();
}

// The text of a property value.
std::string valueText(const win_PropVariant& v) {
  // These two are flag bits combined with a base type, so they are tested before the switch, whose
  // cases compare the whole value.
  if (v.vt & WIN_VT_BYREF) return "(ByRef)";
  if (v.vt & WIN_VT_ARRAY) return "(Array)";
  switch (v.vt) {
    // An empty text here still counts as a value found, so dgnV8_getProperty returns 1 for it.
    case WIN_VT_EMPTY:
    case WIN_VT_NULL:
      return "";
    case WIN_VT_I2:
    case WIN_VT_I4:
      return formatted("%d", static_cast<int>(v.intValue));
    case WIN_VT_R4:
    case WIN_VT_R8:
      return formatted("%lf", v.realValue);
    case WIN_VT_BSTR:
    case WIN_VT_LPWSTR:
      return AString(v.text ? v.text : u"").str();
    case WIN_VT_LPSTR:
      // The bytes are taken by their count and not converted, unlike the wide strings above.
      return v.bytes ? std::string(v.bytes, v.byteCount) : std::string();
    case WIN_VT_BOOL:
      return v.intValue ? "TRUE" : "FALSE";
    case WIN_VT_FILETIME: {
      win_SystemTime t;
      if (win_fileTimeToLocalTime(v.fileTime, &t) != 0) return "";
      // Fields are not padded and the day comes before the month: five past nine, 3 seconds and 7
      // milliseconds on 4 March 2021 reads "9:5:3:7 4/3/2021".
      return formatted("%d:%d:%d:%d %d/%d/%d", t.hour, t.minute, t.second, t.milliseconds, t.day, t.month,
                       t.year);
    }
    case WIN_VT_BLOB:
      return "(VT_BLOB)";
    case WIN_VT_CF:
      return "(Clipboard format)";
    default:
      // An unsupported type is described and not treated as a failure, so the caller still gets a
      // text.
      return formatted("(Unhandled type: 0x%08lx)", static_cast<uint32_t>(v.vt));
  }
}

// Carries the request into a visitor and the answer back out through the untyped context pointer.
// visitById leaves found alone, because readStandard does not need it.
struct PropertySearch {
  uint32_t wantedId = 0;         // for the standard sets
  const char* wantedName = nullptr;  // for the user-defined set
  bool found = false;
  std::string text;
};

int visitById(void* context, uint32_t id, const char16_t* /*name*/, const win_PropVariant* value) {
  auto* search = static_cast<PropertySearch*>(context);
  if (id != search->wantedId) return 0;
  search->text = valueText(*value);
  return 1;
}

int visitByName(void* context, uint32_t /*id*/, const char16_t* name, const win_PropVariant* value) {
  auto* search = static_cast<PropertySearch*>(context);
  // The stored name is converted to the current code page first, so it compares with the caller's
  // 8-bit name, case included.
  if (!name || AString(name).str() != search->wantedName) return 0;
  // Needed beside the text, because a property that exists may have an empty value.
  search->found = true;
  search->text = valueText(*value);
  return 1;
}

void printLine(const std::string& line) {
  rt_fputs(line.c_str(), rt_stdout());
  rt_fflush(rt_stdout());
}

// Looks the name up in one standard set; true when the name belongs to the set and the set
// could be read (the value is then empty when the file lacks it).
template <size_t N>
bool readStandard(const std::u16string& path, const win_FMTID& fmtid, const char* const (&names)[N],
                  const char* wanted, std::string& text) {
  for (size_t i = 0; i < N; ++i) {
    if (std::strcmp(names[i], wanted) != 0) continue;
    PropertySearch search;
    search.wantedId = kFirstPropertyId + static_cast<uint32_t>(i);
    uint32_t rc = win_stgReadPropertySet(path.c_str(), &fmtid, visitById, &search);
    if (rc == WIN_STG_E_INVALIDHEADER)
      printLine(formatted("IPropertyStg::ReadMultiple() failed w/error %08lx\n", rc));
    // A set that cannot be read counts as no match, so dgnV8_getProperty goes on to the next set.
    if (rc != WIN_S_OK) return false;
    // When the file lacks the property the text is empty but the name still counts as handled. A
    // user-defined property called "Title" is therefore not reached while the summary set is
    // readable.
    text = search.text;
    return true;
  }
  return false;
}

}  // namespace

extern "C" {

QV_EXPORT int nlFile_isV8Dgn(const char* path) {
  if (!path) return 0;
  return rt::guarded<int>(0, [&]() -> int {
    int found = 0;
    // Any failure to read the file gives the same 0 as a file without the design storage.
    if (win_stgFindRootElement(rt::fromLocale(path).c_str(), kDesignStorage, &found) != WIN_S_OK) return 0;
    return found == 1 ? 1 : 0;
  });
}

QV_EXPORT int dgnV8_getProperty(const char* path, const char* propertyName, char* out) {
  // Cleared before the other checks, so a return of 0 leaves an empty string wherever a buffer was
  // given.
  if (out) out[0] = '\0';
  if (!path || !propertyName || !out) return 0;
  return rt::guarded<int>(0, [&]() -> int {
    std::string bounded(path, strnlen(path, kPropertyBytes));
    std::u16string wide = rt::fromLocale(bounded.c_str());
    // Checked before any property set is opened, so that a missing file and a file of another kind
    // each get their own message.
    uint32_t rc = win_stgIsCompoundFile(wide.c_str());
    if (rc != WIN_S_OK) {
      if (rc == WIN_STG_E_FILENOTFOUND) printLine("File not found.\n");
      else if (rc == WIN_STG_E_FILEALREADYEXISTS) printLine("Not a compound file.\n");
      else printLine(formatted("StgOpenStorage() failed w/error %08lx\n", rc));
      return 0;
    }
    std::string text;
    // The sets are tried in order and the search stops at the first success; the user-defined set
    // is read only when neither standard set answered.
    bool found = readStandard(wide, WIN_FMTID_SummaryInformation, kSummaryNames, propertyName, text) ||
                 readStandard(wide, WIN_FMTID_DocSummaryInformation, kDocSummaryNames, propertyName, text);
    if (!found) {
      PropertySearch search;
      search.wantedName = propertyName;
      rc = win_stgReadPropertySet(wide.c_str(), &WIN_FMTID_UserDefinedProperties, visitByName, &search);
      if (rc == WIN_STG_E_INVALIDHEADER)
        printLine(formatted("IPropertyStg::ReadMultiple() failed w/error %08lx\n", rc));
      found = rc == WIN_S_OK && search.found;
      text = search.text;
    }
    if (!found) return 0;
    copyBounded(text, out, kPropertyBytes);
    return 1;
  });
}

// The buffer must hold 768 bytes, three for each of the 256 entries. Bytes in the file beyond
// those are not read.
QV_EXPORT int msapiFile_readColourTableToRGBArray(unsigned char* rgb, const char* path) {
  if (!rgb || !path) return kError;
  return rt::guarded<int>(kError, [&]() -> int {
    std::string bounded(path, strnlen(path, 255));
    rt_FILE* f = rt_wfopen(rt::fromLocale(bounded.c_str()).c_str(), u"rb");
    if (!f) return kError;
    int result = 0;
    for (int i = 0; i < kColourEntries; ++i) {
      // A triple counts only when complete. A file of 300 bytes fills entries 0 to 99, fails at
      // entry 100 and returns the error with those entries already in the buffer.
      if (rt_fread(rgb + 3 * i, 3, 1, f) != 1) {
        result = kError;
        break;
      }
    }
    rt_fclose(f);
    return result;
  });
}

QV_EXPORT int nlFile_fileExists(const char* path) {
  if (!path) return 0;
  return rt::guarded<int>(0, [&]() -> int {
    rt_wfinddata64_t data;
    // The search result itself is the answer: the entry is not opened and its kind is not
    // examined. Only a successful search has a handle to close.
    intptr_t handle = rt_wfindfirst64(rt::fromLocale(path).c_str(), &data);
    if (handle == -1) return 0;
    rt_findclose(handle);
    return 1;
  });
}

QV_EXPORT int nlFile_isDeviceRemote(const char16_t* rootPath) {
  if (!rootPath || !*rootPath) return 0;
  return win_isRemotePath(rootPath) ? 1 : 0;
}

QV_EXPORT int qvWin32_getShortPathName(const char* longPath, char* out) {
  if (!longPath || !out) return kError;
  // Cleared first, so a failed lookup leaves an empty string and not the buffer's earlier content.
  // Null arguments return kError, while a failed lookup returns the system's code.
  out[0] = '\0';
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    char16_t shortPath[kShortPathChars];
    int rc = win_getShortPathName(rt::fromLocale(longPath).c_str(), shortPath, kShortPathChars);
    if (rc != 0) return rc;
    copyBounded(AString(shortPath).str(), out, kShortPathChars - 1);
    return 0;
  });
}

// No buffer size is passed, so out must be large enough: a path of n bytes can need 2n + 2 with
// the terminator, as a single space becomes three characters. The path is copied before out is
// written, so both may be the same buffer.
QV_EXPORT int qvFile_quotePathA(char* out, const char* path, bool perElement) {
  if (!out || !path || !*path) return kError;
  return rt::guarded<int>(kError, [&]() -> int {
    const std::string text(path);
    std::string result;
    result.reserve(text.size() * 3 + 3);
    if (perElement) {
      // Every element is followed by a backslash; the last one is dropped again, so a trailing
      // backslash of the path goes with it.
      size_t pos = 0;
      // C:\My Files\a.txt becomes C:\"My Files"\a.txt. Empty elements still add their backslash,
      // which keeps the two leading ones of a network path.
      while (pos < text.size()) {
        size_t end = text.find('\\', pos);
        if (end == std::string::npos) end = text.size();
        std::string element = text.substr(pos, end - pos);
        if (!element.empty() && element.find(' ') != std::string::npos) element = "\"" + element + "\"";
        result += element + "\\";
        pos = end + 1;
      }
      if (!result.empty()) result.pop_back();
    } else if (text.find(' ') != std::string::npos) {
      // Quotes already in the path are dropped before the new pair is added, so a quoted path with
      // spaces comes out unchanged and not quoted twice.
      result = "\"";
      for (char c : text)
        if (c != '"') result += c;
      result += "\"";
    } else {
      result = text;
    }
    std::memcpy(out, result.c_str(), result.size() + 1);
    return 0;
  });
}

QV_EXPORT int qvFile_launchApplication(const char16_t* program, const char16_t* parameters, bool commandProcessor,
                             bool wait, bool /*reserved*/, void* /*parentWindow*/, char16_t* errorText) {
  if (!program) return kError;
  // Null parameters are treated as an empty text. The vector belongs to this function and must
  // stay alive until the launch call returns.
  char16_t** argv = win_commandLineToArgv(parameters ? parameters : u"", nullptr);
  // commandProcessor only decides whether the hidden flag is set; the program is started the same
  // way in both cases.
  int flags = (wait ? WIN_LAUNCH_WAIT : 0) | (commandProcessor ? 0 : WIN_LAUNCH_HIDDEN);
  int exitCode = 0;
  int rc = win_launchProgram(program, argv, nullptr, flags, &exitCode);
  win_freeArgv(argv);
  // The text is written only on failure and needs room for 256 characters; after a success the
  // buffer is untouched.
  if (rc != 0 && errorText) win_formatMessage(static_cast<uint32_t>(rc), errorText, kErrorTextChars);
  return rc;
}

}  // extern "C"
