// nlWinAPI: the base library's Windows services and its stream files.
//
// Folders, names, the registry and the current folder come from the platform's Windows
// stand-ins (win_*); folder tests from the host's attribute query. The stream files wrap the
// runtime's streams (rt_*) in an object of their own, so a handle is destroyed exactly once and
// its caller's copy cleared. Memory comes from the runtime heap, as everywhere in the base
// library.
#include "nlWinAPI.h"


#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/file/mdlFile.h"
#include "nlStatus.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/win/rt_files.h"
#include "platform/rt_format.h"
#include "platform/rt_stream.h"
#include "platform/rt_string.h"
#include "platform/win/win_error.h"
#include "platform/win/win_files.h"
#include "platform/win/win_registry.h"
#include "platform/win/win_system.h"

// Exports C functions for known folders, the computer name, file times, directories, registry
// strings and the current directory, and for reading and writing streams. A stream handle is
// created by openStream, unwrapped by fileOf in the I/O functions and ended by closeStream. Line
// reads pass through readInto and readLine, and whole-text writes through writeText. Apart from
// the handle the functions keep no state between calls. Failure is reported in different ways, as
// a Windows code, kError, an errno value, 0 or null, so check the convention of the function at
// hand.
struct nlWinAPIStream {
  rt_FILE* file = nullptr;
};

namespace {

using nl::kError;
// Capacity in UTF-16 units with the terminator, so the longest path that fits has 259.
constexpr size_t kFolderChars = 260;
constexpr size_t kNameChars = 256;
// Counted in bytes, as the registry query expects; the buffer built from it holds 500 UTF-16
// units.
constexpr uint32_t kRegistryBytes = 1000;

// The registry roots by their short names; only these are accepted.
constexpr const char16_t* kRegistryRoots[] = {u"HKCR", u"HKCC", u"HKCU", u"HKLM", u"HKU"};

// The path is fetched into a local array and copied on success, so a failed lookup leaves the
// caller's buffer untouched. No buffer size is passed in, so callers must provide kFolderChars
// units.
int knownFolder(int folder, char16_t* buffer) {
  if (!buffer) return WIN_ERROR_INVALID_PARAMETER;
  char16_t path[kFolderChars];
  int rc = win_getKnownFolder(folder, path, kFolderChars);
  if (rc == 0) rt_wcscpy(buffer, path);
  return rc;
}

// A path whose attributes cannot be read counts as not being a directory, so a missing path and a
// plain file give the same answer.
bool isDirectory(const std::u16string& path) {
  uint32_t attributes = 0;
  return !path.empty() && mdlFile_getFileAttributes(path.c_str(), &attributes) == 0 &&
         (attributes & FILEATTR_DIRECTORY) != 0;
}

// Trailing separators are removed first, so "C:\a\b\" gives "C:\a" and not "C:\a\b". An empty
// result is ambiguous, hence the flag: "\a" has an empty parent with found true, while "C:" has no
// separator and sets it false.
std::u16string parentOf(std::u16string_view path, bool& found) {
  std::u16string copy(path);
  while (!copy.empty() && (copy.back() == u'\\' || copy.back() == u'/')) copy.pop_back();
  size_t cut = copy.find_last_of(u"\\/");
  found = cut != std::u16string::npos;
  return found ? copy.substr(0, cut) : std::u16string();
}

// The runtime stream mode for a mode text of the stream functions.
template <typename Ch>
std::u16string streamMode(const Ch* mode) {
  std::u16string m;
  // Mode letters are ASCII, so copying them one by one serves both the 8-bit and the wide callers.
  for (const Ch* c = mode; *c; ++c) m += static_cast<char16_t>(*c);
  bool binary = m.find(u'b') != std::u16string::npos;
  std::u16string out;
  if (m.find(u"r+") != std::u16string::npos) out = u"r+";
  else if (m.find(u"w+") != std::u16string::npos) out = u"w+";
  else if (m.find(u"a+") != std::u16string::npos) out = u"a+";
  else {
    // Without one of the plus forms above, the letters count in any order and append takes
    // precedence over write. "rw" becomes "r+", and "rb" becomes "rb" by way of "r" and the suffix
    // added below.
    bool read = m.find(u'r') != std::u16string::npos;
    bool write = m.find(u'w') != std::u16string::npos;
    bool append = m.find(u'a') != std::u16string::npos;
    if (append) out = read ? u"a+" : u"a";
    else if (write) out = read ? u"r+" : u"w";
    else if (read) out = u"r";
  }
  // No known letter was found. The empty result is kept free of a suffix because openStream
  // recognizes a bad mode by it.
  if (out.empty()) return out;
  // Text or binary is always stated, so the runtime's default translation mode has no influence.
  out += binary ? u'b' : u't';
  return out;
}

// The caller's handle is assigned in the success path alone; on failure it keeps its former value,
// so callers should initialize it to null.
int openStream(NLWINAPI_FILE* handle, const std::u16string& path, const std::u16string& mode) {
  if (mode.empty()) return kError;
  rt_FILE* file = rt_wfopen(path.c_str(), mode.c_str());
  if (!file) return kError;
  auto* stream = new (std::nothrow) nlWinAPIStream;
  if (!stream) {
    // Nothing owns the open file yet, so it has to be closed here or it would leak.
    rt_fclose(file);
    return kError;
  }
  stream->file = file;
  *handle = stream;
  return 0;
}

// Takes the address of the handle so that it can clear it: closing the same variable twice is
// harmless, and so is a null handle. Other copies of the handle are not cleared and must not be
// used afterwards.
int closeStream(NLWINAPI_FILE* handle) {
  if (handle && *handle) {
    rt_fclose((*handle)->file);
    delete *handle;
    *handle = nullptr;
  }
  return 0;
}

// Lets the I/O functions treat a null handle and a missing file with a single test.
rt_FILE* fileOf(NLWINAPI_FILE handle) { return handle ? handle->file : nullptr; }

// Reads one line of at most maxChars characters (a line feed ends it and is consumed); the
// characters and whether the line ended with a line feed. False when nothing was read.
template <typename Ch>
bool readLine(rt_FILE* f, size_t maxChars, std::basic_string<Ch>& line, bool& endedWithNewline) {
  line.clear();
  endedWithNewline = false;
  bool any = false;
  // The limit is tested before each read. A line of exactly maxChars characters therefore leaves
  // its line feed in the stream, and the next call returns an empty line for it.
  while (line.size() < maxChars) {
    Ch c;
    if constexpr (sizeof(Ch) == 1) {
      unsigned char byte;
      if (rt_fread(&byte, 1, 1, f) != 1) break;
      c = static_cast<Ch>(byte);
    } else {
      uint16_t unit = rt_fgetwc(f);
      // The end marker is also a possible 16-bit value in the file, so the stream's end flag has
      // to confirm it.
      if (unit == RT_WEOF && rt_feof(f)) break;
      c = static_cast<Ch>(unit);
    }
    // Set before the line feed test, so that an empty line counts as something read and is not
    // taken for the end of the file.
    any = true;
    if (c == Ch('\n')) {
      endedWithNewline = true;
      break;
    }
    line += c;
  }
  return any;
}

// The caller must choose maxChars so that the line, a kept line feed and the terminator fit into
// size; there is no further check here. When nothing is read the result is null and the buffer is
// unchanged.
template <typename Ch>
Ch* readInto(Ch* buffer, int size, NLWINAPI_FILE handle, size_t maxChars, bool keepNewline) {
  rt_FILE* f = fileOf(handle);
  if (!buffer || !f || size <= 0) return nullptr;
  std::basic_string<Ch> line;
  bool newline = false;
  if (!readLine(f, maxChars, line, newline)) return nullptr;
  if (keepNewline && newline) line += Ch('\n');
  std::memcpy(buffer, line.data(), line.size() * sizeof(Ch));
  buffer[line.size()] = Ch(0);
  return buffer;
}

int64_t positionOf(rt_FILE* f) { return rt_ftell(f); }

// Writes a text and, with the flag, the line end unless the text already ends in CR LF; the
// advance of the write position.
template <typename Ch>
int writeText(const Ch* text, NLWINAPI_FILE handle, bool addNewline, const Ch* lineEnd) {
  rt_FILE* f = fileOf(handle);
  if (!text || !f) return 0;
  // The text is copied so that the line end can be appended and everything goes out in one write.
  std::basic_string<Ch> all(text);
  // Only the pair counts as a line end. A text ending in a bare line feed still gets another one,
  // so "a\n" written with "\n" becomes "a\n\n".
  bool endsInCrLf = all.size() >= 2 && all[all.size() - 2] == Ch('\r') && all.back() == Ch('\n');
  if (addNewline && !endsInCrLf) all += lineEnd;
  int64_t before = positionOf(f);
  if constexpr (sizeof(Ch) == 1) {
    rt_fwrite(all.data(), 1, all.size(), f);
  } else {
    rt_fwriteWide(f, all.data(), all.size());
  }
  // Flushed before the position is read again, so that buffered text reaches the file by the time
  // the call returns.
  rt_fflush(f);
  int64_t after = positionOf(f);
  // The result is the distance the position moved, not a number of characters. Zero is returned
  // when the position went backwards, for example when the second query failed with -1.
  return after >= before ? static_cast<int>(after - before) : 0;
}

}  // namespace

extern "C" {

QV_EXPORT int nlWinAPI_fileGetUserAppDataPath(char16_t* buffer) { return knownFolder(WIN_FOLDER_RoamingAppData, buffer); }

QV_EXPORT int nlWinAPI_fileGetAllUsersAppDataPath(char16_t* buffer) { return knownFolder(WIN_FOLDER_ProgramData, buffer); }

QV_EXPORT int nlWinAPI_fileGetProgramFilesPath(char16_t* buffer) { return knownFolder(WIN_FOLDER_ProgramFiles, buffer); }

// With native set, the result is the Sysnative alias below the Windows folder, through which a
// 32-bit process on 64-bit Windows reaches the real System32. Otherwise the ordinary system folder
// is returned.
QV_EXPORT int nlWinAPI_fileGetSystem32AppDataPath(char16_t* buffer, int native) {
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    if (!buffer) return WIN_ERROR_INVALID_PARAMETER;
    if (!native) return knownFolder(WIN_FOLDER_System, buffer);
    char16_t windows[kFolderChars];
    int rc = win_getKnownFolder(WIN_FOLDER_Windows, windows, kFolderChars);
    if (rc != 0) return rc;
    std::u16string path = std::u16string(windows) + u"\\Sysnative";
    // The copy below is unbounded, so a path that would not leave room for the terminator within
    // kFolderChars is refused first.
    if (path.size() >= kFolderChars) return WIN_ERROR_INSUFFICIENT_BUFFER;
    rt_wcscpy(buffer, path.c_str());
    return 0;
  });
}

// The buffer must hold kNameChars units, since that capacity is passed on without asking the
// caller. On failure it becomes an empty text.
QV_EXPORT int nlWinAPI_getComputerNameW(char16_t* buffer) {
  if (!buffer) return kError;
  int rc = win_getComputerName(buffer, kNameChars);
  if (rc != 0) buffer[0] = u'\0';
  return rc;
}

QV_EXPORT int nlWinAPI_getComputerNameA(char* buffer) {
  if (!buffer) return kError;
  char16_t wide[kNameChars];
  int rc = nlWinAPI_getComputerNameW(wide);
  buffer[0] = '\0';
  // The conversion gets one byte less than the buffer holds. It adds no terminator when it fills
  // that space, so the last byte is set separately below. A name that cannot be converted gives an
  // empty text, while rc still reports the lookup.
  if (rc == 0 && rt_wcstombs(buffer, wide, kNameChars - 1) == static_cast<size_t>(-1)) buffer[0] = '\0';
  buffer[kNameChars - 1] = '\0';
  return rc;
}

// Either output may be null, but not both. The times go to locals first, so a failed query changes
// neither output.
QV_EXPORT int nlWinAPI_getFileTimes(const char16_t* path, int64_t* creationTime, int64_t* lastWriteTime) {
  if (!path || (!creationTime && !lastWriteTime)) return kError;
  int64_t created = 0, written = 0;
  if (win_getFileTimes(path, &created, nullptr, &written) != 0) return kError;
  if (creationTime) *creationTime = created;
  if (lastWriteTime) *lastWriteTime = written;
  return 0;
}

QV_EXPORT int nlWinAPI_getParentDir(char16_t* out, const char16_t* path, int addBackslash) {
  if (!out || !path) return kError;
  return rt::guarded<int>(kError, [&]() -> int {
    bool found = false;
    std::u16string parent = parentOf(path, found);
    if (!found) return kError;
    // This matters for a drive root: the parent of "C:\a" is "C:", and with the flag it becomes
    // "C:\".
    if (addBackslash) parent += u'\\';
    rt_wcscpy(out, parent.c_str());
    return 0;
  });
}

// Creates missing parents first by calling itself, and returns 0 if the directory already exists.
// For "C:\a\b" with "a" missing, the inner call creates "C:\a", and the next turn of the loop then
// finds the parent and creates "b". A bare name such as "logs" has no separator and gives kError.
QV_EXPORT int nlWinAPI_makeDirectory(const char16_t* path) {
  if (!path || !*path) return kError;
  return rt::guarded<int>(kError, [&]() -> int {
    const std::u16string target(path);
    for (;;) {
      bool found = false;
      std::u16string parent = parentOf(target, found);
      if (!found) return kError;
      // An empty parent with a leading separator means the root of the current drive, which needs
      // no creating and which isDirectory would reject as an empty path.
      if (isDirectory(parent) || (parent.empty() && (target[0] == u'\\' || target[0] == u'/'))) {
        if (isDirectory(target)) return 0;
        // Something else may create the directory between the test and this call, so EEXIST is not
        // yet an error. Other failures return the errno value rather than kError.
        if (rt_wmkdir(target.c_str()) != 0 && errno != EEXIST) return errno;
        // Tells an existing directory from an ordinary file that occupies the name.
        if (!isDirectory(target)) return ENOTDIR;
        return 0;
      }
      if (parent.empty()) return kError;
      // The inner call returns 0 only after confirming that the parent is a directory, so the loop
      // normally ends on its second turn.
      int made = nlWinAPI_makeDirectory(parent.c_str());
      if (made != 0) return made;
    }
  });
}

// Returns 0 as soon as the value exists. A value that is not a plain string leaves out unchanged,
// and out may be null to test for existence. outSize is in UTF-16 units, not bytes.
QV_EXPORT int nlWinAPI_readRegistryValue(char16_t* out, const char16_t* rootKey, const char16_t* subKey,
                               const char16_t* valueName, uint32_t outSize, int view) {
  if (!rootKey || !subKey) return kError;
  bool known = false;
  for (const char16_t* root : kRegistryRoots)
    if (rt_wcscmp(root, rootKey) == 0) known = true;
  if (!known) return kError;
  // 1 selects the 32-bit view and 2 the 64-bit view; any other number takes the default view.
  int registryView = view == 1 ? WIN_REG_VIEW_32 : view == 2 ? WIN_REG_VIEW_64 : WIN_REG_VIEW_DEFAULT;
  char16_t data[kRegistryBytes / sizeof(char16_t)];
  uint32_t size = kRegistryBytes;
  uint32_t type = WIN_REG_NONE;
  if (win_regQueryValue(rootKey, subKey, valueName, registryView, &type, data, &size) != 0) return kError;
  if (type == WIN_REG_SZ && out && outSize > 0) {
    size_t units = size / sizeof(char16_t);
    // Registry strings need not be stored with a terminator, so the search is bounded by the size
    // returned. Ten bytes holding "abcd" and a terminator give 5 units and length 4; with outSize
    // 3, 2 characters are copied.
    size_t length = rt_wcsnlen(data, units);
    if (length > outSize - 1) length = outSize - 1;
    std::memcpy(out, data, length * sizeof(char16_t));
    out[length] = u'\0';
  }
  return 0;
}

QV_EXPORT int nlWinAPI_resizeWindow(void* /*window*/, int /*width*/, int /*height*/) { return kError; }

// Here 1 means success and 0 failure, the opposite of the functions that return 0 or kError.
QV_EXPORT int nlWinAPI_setCurrentDirW(const char16_t* path) { return path && win_setCurrentDirectory(path) == 0 ? 1 : 0; }

QV_EXPORT int nlWinAPI_setCurrentDirA(const char* path) {
  if (!path) return 0;
  return rt::guarded<int>(0, [&]() -> int {
    // One unit per byte plus the terminator is enough, because a multibyte character never needs
    // more UTF-16 units than it has bytes.
    std::vector<char16_t> wide(std::strlen(path) + 1, u'\0');
    if (rt_mbstowcs(wide.data(), path, wide.size()) == static_cast<size_t>(-1)) return 0;
    return nlWinAPI_setCurrentDirW(wide.data());
  });
}

// --- stream files ----------------------------------------------------------------------------------

QV_EXPORT int nlWinAPI_fopen(NLWINAPI_FILE* handle, const char* path, const char* mode) {
  if (!handle || !path || !mode) return kError;
  return rt::guarded<int>(kError, [&]() -> int {
    std::vector<char16_t> wide(std::strlen(path) + 1, u'\0');
    if (rt_mbstowcs(wide.data(), path, wide.size()) == static_cast<size_t>(-1)) return kError;
    return openStream(handle, wide.data(), streamMode(mode));
  });
}

QV_EXPORT int nlWinAPI_wfopen(NLWINAPI_FILE* handle, const char16_t* path, const char16_t* mode) {
  if (!handle || !path || !mode) return kError;
  return rt::guarded<int>(kError, [&]() -> int {
    return openStream(handle, path, streamMode(mode));
  });
}

QV_EXPORT int nlWinAPI_fclose(NLWINAPI_FILE* handle) { return closeStream(handle); }

QV_EXPORT int nlWinAPI_wfclose(NLWINAPI_FILE* handle) { return closeStream(handle); }

QV_EXPORT int nlWinAPI_feof(NLWINAPI_FILE handle) {
  rt_FILE* f = fileOf(handle);
  return f && rt_feof(f) ? 1 : 0;
}

QV_EXPORT int nlWinAPI_fflush(NLWINAPI_FILE handle) {
  if (rt_FILE* f = fileOf(handle)) rt_fflush(f);
  return 0;
}

// The byte is read as unsigned, so 0xFF is returned as 255 and stays distinct from EOF. A null
// handle gives 0, not EOF.
QV_EXPORT int nlWinAPI_fgetc(NLWINAPI_FILE handle) {
  rt_FILE* f = fileOf(handle);
  if (!f) return 0;
  unsigned char c;
  return rt_fread(&c, 1, 1, f) == 1 ? c : EOF;
}

// The end of the file gives 0, as a null handle does, so a stored U+0000 looks the same;
// nlWinAPI_feof tells them apart.
QV_EXPORT char16_t nlWinAPI_fgetwc(NLWINAPI_FILE handle) {
  rt_FILE* f = fileOf(handle);
  if (!f) return 0;
  uint16_t c = rt_fgetwc(f);
  return c == RT_WEOF && rt_feof(f) ? 0 : c;
}

QV_EXPORT char* nlWinAPI_fgets(char* buffer, int size, NLWINAPI_FILE handle) {
  if (size < 1) return nullptr;
  // One element is set aside for the terminator. The line feed is consumed but dropped, unlike in
  // the C function fgets, and a size of 1 reads nothing and gives null.
  return readInto(buffer, size, handle, static_cast<size_t>(size) - 1, false);
}

// Two bytes are set aside, for the line feed and the terminator, even when the line feed is not
// kept. A buffer of 10 thus takes at most 8 characters of the line.
QV_EXPORT char* nlWinAPI_readString(char* buffer, int size, NLWINAPI_FILE handle, int keepNewline) {
  if (size < 2) return nullptr;
  return readInto(buffer, size, handle, static_cast<size_t>(size) - 2, keepNewline != 0);
}

QV_EXPORT char16_t* nlWinAPI_readWString(char16_t* buffer, int size, NLWINAPI_FILE handle, int keepNewline) {
  if (size < 2) return nullptr;
  return readInto(buffer, size, handle, static_cast<size_t>(size) - 2, keepNewline != 0);
}

// The result is in bytes, not items as with the C function fread: 3 items of 4 bytes give 12. Once
// the stream's end or error flag is set, nothing more is read.
QV_EXPORT size_t nlWinAPI_fread(void* buffer, size_t itemSize, size_t itemCount, NLWINAPI_FILE handle) {
  rt_FILE* f = fileOf(handle);
  if (!f || !buffer || rt_ferror(f) || rt_feof(f)) return 0;
  return rt_fread(buffer, 1, itemSize * itemCount, f);
}

// The result is the number of bytes by which the position advanced after a flush, not the number
// of items.
QV_EXPORT size_t nlWinAPI_fwrite(const void* data, size_t itemSize, size_t itemCount, NLWINAPI_FILE handle) {
  rt_FILE* f = fileOf(handle);
  if (!f || !data) return 0;
  int64_t before = positionOf(f);
  rt_fwrite(data, 1, itemSize * itemCount, f);
  rt_fflush(f);
  int64_t after = positionOf(f);
  return after >= before ? static_cast<size_t>(after - before) : 0;
}

QV_EXPORT int nlWinAPI_fseek(NLWINAPI_FILE handle, int64_t offset, int origin) {
  static constexpr int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  rt_FILE* f = fileOf(handle);
  // The origin is an index into the table: 0 start, 1 current position, 2 end. Other values leave
  // the position as it is, and the result is 0 in either case.
  if (f && origin >= 0 && origin <= 2) rt_fseek(f, offset, kOrigins[origin]);
  return 0;
}

QV_EXPORT int64_t nlWinAPI_ftell(NLWINAPI_FILE handle) {
  rt_FILE* f = fileOf(handle);
  return f ? rt_ftell(f) : 0;
}

// Returns 0 on success, not the number of characters written, and kError when the text buffer
// cannot be allocated. An empty or failed format writes nothing and also gives 0.
QV_EXPORT int nlWinAPI_vfprintfn(NLWINAPI_FILE handle, int /*reserved*/, const char* format, va_list args) {
  rt_FILE* f = fileOf(handle);
  if (!f || !format) return 0;
  va_list again;
  // The first pass only measures the text and uses up args, so the second pass needs its own copy,
  // taken before the first.
  va_copy(again, args);
  int length = rt_vsnprintf(nullptr, 0, format, args);
  int result = 0;
  if (length > 0) {
    char* text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!text) {
      result = kError;
    } else {
      rt_vsnprintf(text, static_cast<size_t>(length) + 1, format, again);
      // The terminator needed by the formatter is not written to the file. There is no flush here,
      // unlike in the writeString functions.
      rt_fwrite(text, 1, static_cast<size_t>(length), f);
      std::free(text);
    }
  }
  va_end(again);
  return result;
}

QV_EXPORT int nlWinAPI_fprintfn(NLWINAPI_FILE handle, int reserved, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = nlWinAPI_vfprintfn(handle, reserved, format, args);
  va_end(args);
  return result;
}

QV_EXPORT int nlWinAPI_wvfprintfn(NLWINAPI_FILE handle, int /*reserved*/, const char16_t* format, va_list args) {
  rt_FILE* f = fileOf(handle);
  if (!f || !format) return 0;
  va_list again;
  va_copy(again, args);
  // Counts wide characters without the terminator, so the allocation adds one and multiplies by
  // the character size.
  int length = rt_vscwprintf(format, args);
  int result = 0;
  if (length > 0) {
    auto* text = static_cast<char16_t*>(std::malloc((static_cast<size_t>(length) + 1) * sizeof(char16_t)));
    if (!text) {
      result = kError;
    } else {
      rt_vswprintf(text, static_cast<size_t>(length) + 1, format, again);
      rt_fwriteWide(f, text, static_cast<size_t>(length));
      std::free(text);
    }
  }
  va_end(again);
  return result;
}

// Returns the advance of the file position, and 0 for a null text or handle. The line end is a
// single line feed here, but CR LF in the wide form below.
QV_EXPORT int nlWinAPI_writeString(const char* text, NLWINAPI_FILE handle, int addNewline) {
  return rt::guarded<int>(0, [&]() -> int {
    return writeText<char>(text, handle, addNewline != 0, "\n");
  });
}

QV_EXPORT int nlWinAPI_writeWString(const char16_t* text, NLWINAPI_FILE handle, int addNewline) {
  return rt::guarded<int>(0, [&]() -> int {
    return writeText<char16_t>(text, handle, addNewline != 0, u"\r\n");
  });
}

}  // extern "C"
