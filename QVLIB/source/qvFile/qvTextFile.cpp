// qvTextFile: text files line by line through one caller-owned record.
//
// States of a record: cleared (never opened, or closed) -> open with a stream (8-bit and UTF-8
// files) or open with the host's text-file object (UTF-16 and UTF-32 files, or when no stream
// could be opened) -> cleared again by qvTextFile_close. Opening clears the record first, so
// exactly one of stream and hostFile is set while it is open.
//
// Reading a stream: a line is gathered as the file's bytes (in pieces of at most 510 bytes) up
// to its line feed and decoded once it is whole, as UTF-8 or as locale text, so a multibyte
// character that falls across two pieces decodes as one. Streams opened for reading are in the
// runtime's text mode (CR LF reads as LF); append streams are binary, so a CR before the LF is
// removed here too. An empty line is a line: every reader gives it as an empty text with 0, and
// only the end of the file gives 32768.
#include "qvFile/qvTextFile.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/file/BeTextFile.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;
constexpr int kPieceBytes = 511;  // a piece holds at most 510 bytes and the terminator
constexpr size_t kFormatChars = 2048;

// A byte-order mark: the bytes that begin the file, the flags it sets, and whether the host's
// text-file object reads the file.
struct ByteOrderMark {
  const char* bytes;
  size_t length;
  uint32_t flags;
  bool hostObject;
};
// Tested in this order on the first bytes of the file.
constexpr ByteOrderMark kMarks[] = {
    {"\xEF\xBB\xBF", 3, QVTEXTFILE_FLAG_Utf8 | QVTEXTFILE_FLAG_HasMark, false},
    {"\xFE\xFF", 2, QVTEXTFILE_FLAG_Utf16 | QVTEXTFILE_FLAG_HasMark, true},
    {"\xFF\xFE", 2, QVTEXTFILE_FLAG_Utf16 | QVTEXTFILE_FLAG_HasMark, true},
    {"\x00\x00\xFE\xFF", 4, QVTEXTFILE_FLAG_Utf32 | QVTEXTFILE_FLAG_HasMark, true},
    {"\x2B\x2F\x76", 3, QVTEXTFILE_FLAG_HasMark, false},  // UTF-7: the mark is skipped
};

bool isOpen(const QVTextFile* file) { return file && (file->stream || file->hostFile); }

// Applies the mark table to the first bytes of a new stream and positions it after the mark;
// true when the host object must read the file instead.
bool detectMark(QVTextFile* file, bool utf8) {
  unsigned char head[4] = {0, 0, 0, 0};
  // From the very start: a stream with an encoding may have passed a mark of its own already.
  qvFile_fseek(file->stream, 0, SEEK_SET);
  size_t got = qvFile_fread(head, 1, sizeof head, file->stream);
  size_t skip = 0;
  bool host = false;
  if (got >= 2) {
    file->readFlags = utf8 ? QVTEXTFILE_FLAG_Utf8 : 0;
    for (const ByteOrderMark& mark : kMarks) {
      if (got < mark.length || std::memcmp(head, mark.bytes, mark.length) != 0) continue;
      file->readFlags = mark.flags;
      skip = mark.length;
      host = mark.hostObject;
      break;
    }
  }
  qvFile_fseek(file->stream, static_cast<int32_t>(skip), SEEK_SET);
  return host;
}

// The bytes of the next line, its line feed included when it has one; false at the end.
bool readLineBytes(rt_FILE* stream, std::string& bytes) {
  bytes.clear();
  char piece[kPieceBytes];
  bool any = false;
  while (rt_fgets(piece, kPieceBytes, stream)) {
    any = true;
    size_t length = std::strlen(piece);
    bytes.append(piece, length);
    if (length > 0 && piece[length - 1] == '\n') break;
  }
  return any;
}

// Removes a trailing line feed and a carriage return before it.
void dropLineEnd(std::string& bytes) {
  if (!bytes.empty() && bytes.back() == '\n') {
    bytes.pop_back();
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  }
}

std::u16string decode(const QVTextFile* file, const std::string& bytes) {
  if (file->readFlags & QVTEXTFILE_FLAG_Utf8) return rt::fromUtf8(bytes);
  WString wide;
  wide.AssignA(bytes.c_str());
  return wide.str();
}

// The next line as wide text, from either reader; false at the end (or on an error).
bool nextWideLine(QVTextFile* file, bool keepLineEnd, std::u16string& line) {
  if (file->stream) {
    std::string bytes;
    if (!readLineBytes(file->stream, bytes)) return false;
    if (!keepLineEnd) dropLineEnd(bytes);
    line = decode(file, bytes);
    return true;
  }
  WString text;
  if (file->hostFile->GetLine(text) != TextFileReadStatus::Success) return false;
  line = text.str();
  return true;
}

// Writes text to a stream as its file's bytes: UTF-8 for a UTF-8 file, the locale's code page
// otherwise. Append streams are binary, and a wide write to a binary stream would put UTF-16
// units into an 8-bit file; the bytes are therefore converted here for every stream.
int putStreamText(QVTextFile* file, WCharCP text, bool lineEnd) {
  std::string bytes;
  if ((file->writeFlags | file->readFlags) & QVTEXTFILE_FLAG_Utf8) {
    bytes = rt::toUtf8(text);
  } else {
    size_t needed = rt_wcstombs(nullptr, text, 0);
    if (needed == static_cast<size_t>(-1)) return kError;
    bytes.resize(needed + 1);
    rt_wcstombs(bytes.data(), text, bytes.size());
    bytes.resize(needed);
  }
  if (lineEnd) bytes += '\n';
  if (!bytes.empty() && rt_fwrite(bytes.data(), 1, bytes.size(), file->stream) != bytes.size()) return kError;
  return 0;
}

int putFormatted(QVTextFile* file, WCharCP format, int noLineEnd, va_list args) {
  qvText::FormattedText<WChar, kFormatChars> text(format, args, static_cast<int>(kFormatChars));
  if (text.result() < 0 || !text.text() || text.secondResult() < 0) return kError;
  return qvTextFile_putString(file, text.text(), noLineEnd);
}

}  // namespace

extern "C" {

QV_EXPORT int qvTextFile_openExt(QVTextFile* file, WCharCP path, int mode, bool utf8) {
  if (!file || !path) return kError;
  std::memset(file, 0, sizeof *file);
  return qvText::guarded(kError, [&] {
    int result = kError;
    if (mode == QVTEXTFILE_MODE_Read || mode == QVTEXTFILE_MODE_Append) {
      WCharCP streamMode = mode == QVTEXTFILE_MODE_Read ? u"rt" : utf8 ? u"a+b, ccs=UTF-8" : u"a+b";
      file->stream = qvFile_fopen(path, streamMode);
      if (file->stream) {
        result = 0;
        if (detectMark(file, utf8)) {
          qvFile_fclose(file->stream);
          file->stream = nullptr;
        }
      }
    } else if (mode == QVTEXTFILE_MODE_Write) {
      file->stream = qvFile_fopen(path, utf8 ? u"w, ccs=UTF-8" : u"w");
      file->writeFlags = utf8 ? QVTEXTFILE_FLAG_Utf8 | QVTEXTFILE_FLAG_HasMark : 0;
      if (file->stream) result = 0;
    }
    if (!file->stream) {
      bool knownMode = mode >= QVTEXTFILE_MODE_Read && mode <= QVTEXTFILE_MODE_Append;
      TextFileOpenType openType = static_cast<TextFileOpenType>(knownMode ? mode : 0);
      TextFileEncoding encoding =
          mode == QVTEXTFILE_MODE_Write && utf8 ? TextFileEncoding::Utf8 : TextFileEncoding::CurrentLocale;
      BeFileStatus status = BeFileStatus::Success;
      BeTextFilePtr host = BeTextFile::Open(status, path, openType, TextFileOptions::None, encoding);
      if (host) {
        file->hostFile = host.release();
        result = 0;
      } else {
        result = kError;
      }
    }
    if (result != 0) std::memset(file, 0, sizeof *file);
    return result;
  });
}

QV_EXPORT int qvTextFile_open(QVTextFile* file, WCharCP path, int mode) { return qvTextFile_openExt(file, path, mode, false); }

QV_EXPORT int qvTextFile_close(QVTextFile* file) {
  if (!isOpen(file)) return kError;
  int result = 0;
  if (file->stream) {
    result = qvFile_fclose(file->stream);
    file->stream = nullptr;
  } else {
    file->hostFile->Close();
    delete file->hostFile;
    file->hostFile = nullptr;
  }
  return result;
}

QV_EXPORT int qvTextFile_getTString(WCharP text, int n, QVTextFile* file, int keepLineEnd) {
  if (!text || n <= 0 || !isOpen(file)) return kError;
  return qvText::guarded(kError, [&] {
    std::u16string line;
    if (!nextWideLine(file, keepLineEnd == 1, line)) {
      if (file->stream) text[0] = u'\0';
      return kError;
    }
    size_t keep = line.size() < static_cast<size_t>(n) - 1 ? line.size() : static_cast<size_t>(n) - 1;
    std::memcpy(text, line.data(), keep * sizeof(WChar));
    text[keep] = u'\0';
    return 0;
  });
}

QV_EXPORT int qvTextFile_getTStringP(QVTextFile* file, WCharP* text) {
  if (!text) return kError;
  *text = nullptr;
  if (!isOpen(file)) return kError;
  return qvText::guarded(kError, [&] {
    std::u16string line;
    if (!nextWideLine(file, false, line)) return kError;
    return qvStringDynamic_addW(text, line.c_str());
  });
}

QV_EXPORT int qvTextFile_getAString(char* text8, int n, QVTextFile* file, int keepLineEnd) {
  if (!text8 || n <= 0 || !isOpen(file)) return kError;
  return qvText::guarded(kError, [&] {
    std::u16string line;
    if (!nextWideLine(file, keepLineEnd == 1, line)) {
      if (file->stream) text8[0] = '\0';
      return kError;
    }
    text8[0] = '\0';
    if (!line.empty()) qvTChar_tombs(text8, line.c_str(), static_cast<size_t>(n));
    return 0;
  });
}

QV_EXPORT int qvTextFile_getAStringP(QVTextFile* file, char** text8) {
  if (!text8) return kError;
  *text8 = nullptr;
  if (!isOpen(file)) return kError;
  return qvText::guarded(kError, [&] {
    std::string bytes;
    if (file->stream) {
      if (!readLineBytes(file->stream, bytes)) return kError;
      dropLineEnd(bytes);
    } else {
      WString line;
      if (file->hostFile->GetLine(line) != TextFileReadStatus::Success) return kError;
      if (file->readFlags & QVTEXTFILE_FLAG_Utf8) {
        bytes = rt::toUtf8(line.str());
      } else {
        AString local;
        BeStringUtilities::WCharToCurrentLocaleChar(local, line.c_str());
        bytes = local.str();
      }
    }
    // An empty line is an empty text: only the end of the file ends the reading.
    *text8 = qvString_strdupA(bytes.c_str());
    return *text8 ? 0 : kError;
  });
}

QV_EXPORT int qvTextFile_freeTString(WCharP* text) { return qvStringDynamic_freeW(text); }

QV_EXPORT int qvTextFile_freeAString(char** text8) { return qvStringDynamic_freeA(text8); }

QV_EXPORT int qvTextFile_putString(QVTextFile* file, WCharCP text, int noLineEnd) {
  if (!text || !isOpen(file)) return kError;
  if (file->stream) return qvText::guarded(kError, [&] { return putStreamText(file, text, noLineEnd != 1); });
  return file->hostFile->PutLine(text, noLineEnd == 0) == TextFileWriteStatus::Success ? 0 : kError;
}

QV_EXPORT int qvTextFile_putStringV(QVTextFile* file, WCharCP format, ...) {
  if (!file || !format) return kError;
  va_list args;
  va_start(args, format);
  int result = qvText::guarded(kError, [&] { return putFormatted(file, format, 0, args); });
  va_end(args);
  return result;
}

QV_EXPORT int qvTextFile_putStringExtV(QVTextFile* file, WCharCP format, int noLineEnd, ...) {
  if (!format) return kError;
  if (!file) return 0;
  va_list args;
  va_start(args, noLineEnd);
  int result = qvText::guarded(kError, [&] { return putFormatted(file, format, noLineEnd, args); });
  va_end(args);
  return result;
}

QV_EXPORT int64_t qvTextFile_getPosition(QVTextFile* file) {
  if (!file || !file->hostFile) return 0;
  uint64_t position = 0;
  if (file->hostFile->GetPointer(position) != BeFileStatus::Success) return 0;
  return static_cast<int64_t>(position);
}

}  // extern "C"
