// BeTextFile: the host's line-oriented text file, for UTF-16 and UTF-32 files as well as 8-bit
// ones; and BeStringUtilities, the host's string conversions used with it.
//
// Reading: the byte-order mark decides the encoding (EF BB BF UTF-8, FF FE UTF-16LE, FE FF
// UTF-16BE, FF FE 00 00 UTF-32LE, 00 00 FE FF UTF-32BE) and is skipped; without one the encoding
// given to Open is used. A line ends at a line feed; a carriage return before it is dropped too,
// unless the KeepNewLine option asks for the line end to stay (as one line feed). Text that does
// not decode reads as U+FFFD.
// Writing: a new (or empty) file gets the encoding given to Open and its mark (none for locale
// text); appending to a file that has text continues in that file's own encoding. PutLine ends a
// line with CR LF.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "host/text/HostStrings.h"
#include "host/text/HostTypes.h"

enum class TextFileOpenType : int { Read = 0, Write = 1, Append = 2 };
enum class TextFileOptions : int { None = 0, KeepNewLine = 1 };
enum class TextFileEncoding : int { CurrentLocale = 0, Utf8 = 1, Utf16 = 2, Utf32 = 3 };
enum class TextFileReadStatus : int { Success = 0, Eof = 1, BadParameter = 2, Error = 3 };
enum class TextFileWriteStatus : int { Success = 0, Error = 1 };
enum class BeFileStatus : int { Success = 0, FileNotFoundError = 1, AccessViolationError = 2, UnknownError = 3 };

class DGNHOST_EXPORT BeTextFile {
 public:
  // Opens a file; null with the reason in status when it cannot be opened. The object closes its
  // file when destroyed.
  static std::unique_ptr<BeTextFile> Open(BeFileStatus& status, WCharCP path, TextFileOpenType openType,
                                          TextFileOptions options,
                                          TextFileEncoding encoding = TextFileEncoding::CurrentLocale);
  ~BeTextFile();
  BeTextFile(const BeTextFile&) = delete;
  BeTextFile& operator=(const BeTextFile&) = delete;

  // The next line: Success, Eof when no text is left, BadParameter when the file is not open
  // for reading.
  TextFileReadStatus GetLine(WString& line);
  // Writes text and, with addLineEnd, CR LF.
  TextFileWriteStatus PutLine(WCharCP text, bool addLineEnd);
  // The byte position in the file (after the mark and the lines read or written).
  BeFileStatus GetPointer(uint64_t& position);
  // The encoding in use (from the mark, the file's own, or the one given to Open).
  TextFileEncoding GetEncoding() const { return m_encoding; }
  void Close();

 private:
  BeTextFile() = default;
  bool readUnit(uint32_t& unit);
  bool writeText(std::u16string_view text);

  FILE* m_file = nullptr;
  TextFileOpenType m_mode = TextFileOpenType::Read;
  TextFileOptions m_options = TextFileOptions::None;
  TextFileEncoding m_encoding = TextFileEncoding::CurrentLocale;
  bool m_bigEndian = false;
};

typedef std::unique_ptr<BeTextFile> BeTextFilePtr;

struct DGNHOST_EXPORT BeStringUtilities {
  // Converts wide text to 8-bit text of the current locale; what the locale cannot represent
  // becomes '?'. 0, or 32768 for a null text (out emptied).
  static int WCharToCurrentLocaleChar(AString& out, WCharCP in);
};
