// BeTextFile: byte-order marks, per-encoding decoding of code units, and line assembly.
//
// Reading works on "units": a byte for 8-bit text, a 16-bit unit for UTF-16, a 32-bit code point
// for UTF-32. A line is the units up to a line feed; 8-bit lines are decoded whole (UTF-8 or the
// locale's multibyte text), UTF-32 code points are turned into UTF-16 (surrogate pairs).
#include "host/file/BeTextFile.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "host/system/StatusGuard.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"

namespace {

struct Mark {
  const char* bytes;
  size_t length;
  TextFileEncoding encoding;
  bool bigEndian;
};

// Longest first: FF FE 00 00 is UTF-32LE, not UTF-16LE followed by a NUL character.
constexpr Mark kMarks[] = {
    {"\xFF\xFE\x00\x00", 4, TextFileEncoding::Utf32, false},
    {"\x00\x00\xFE\xFF", 4, TextFileEncoding::Utf32, true},
    {"\xEF\xBB\xBF", 3, TextFileEncoding::Utf8, false},
    {"\xFF\xFE", 2, TextFileEncoding::Utf16, false},
    {"\xFE\xFF", 2, TextFileEncoding::Utf16, true},
};

const Mark* markFor(TextFileEncoding enc) {
  for (const Mark& m : kMarks)
    if (m.encoding == enc && !m.bigEndian) return &m;
  return nullptr;  // locale text has no mark
}

// Detects the mark at the start of an open file and leaves the file just after it.
const Mark* detectMark(FILE* f) {
  unsigned char head[4] = {};
  size_t n = fread(head, 1, 4, f);
  for (const Mark& m : kMarks)
    if (n >= m.length && memcmp(head, m.bytes, m.length) == 0) {
      fseek(f, static_cast<long>(m.length), SEEK_SET);
      return &m;
    }
  fseek(f, 0, SEEK_SET);
  return nullptr;
}

// Locale text to wide text; bytes the locale cannot decode become U+FFFD (the host's converter).
std::u16string fromLocale(const std::string& bytes) {
  std::u16string out;
  size_t pos = 0;
  for (;;) {  // piece by piece, so that a NUL byte stays a NUL character
    size_t end = bytes.find('\0', pos);
    WString w;
    w.AssignA(bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos).c_str());
    out += w.str();
    if (end == std::string::npos) return out;
    out += u'\0';
    pos = end + 1;
  }
}

// Wide text to locale text; false when a character has no form in the locale (as the runtime's
// streams refuse it).
bool toLocale(std::u16string_view text, std::string& out) {
  std::u16string s(text);
  size_t n = rt_wcstombs(nullptr, s.c_str(), 0);
  if (n == static_cast<size_t>(-1)) return false;
  out.assign(n, '\0');
  rt_wcstombs(out.data(), s.c_str(), n + 1);
  return true;
}

void appendCodePoint(std::u16string& out, uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    out += u'\uFFFD';
  } else if (cp >= 0x10000) {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out += static_cast<char16_t>(cp);
  }
}

BeFileStatus statusOf(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return BeFileStatus::FileNotFoundError;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return BeFileStatus::AccessViolationError;
    default:
      return BeFileStatus::UnknownError;
  }
}

}  // namespace

std::unique_ptr<BeTextFile> BeTextFile::Open(BeFileStatus& status, WCharCP path, TextFileOpenType openType,
                                             TextFileOptions options, TextFileEncoding encoding) {
  status = BeFileStatus::UnknownError;
  if (!path || !*path) return nullptr;
  std::string os = rt::osPath(rt::view(path));
  const char* mode = openType == TextFileOpenType::Read    ? "rbe"
                     : openType == TextFileOpenType::Write ? "wbe"
                                                           : "a+be";
  FILE* f = fopen(os.c_str(), mode);
  if (!f) {
    status = statusOf(errno);
    return nullptr;
  }
  std::unique_ptr<BeTextFile> file(new BeTextFile);
  file->m_file = f;
  file->m_mode = openType;
  file->m_options = options;
  file->m_encoding = encoding;
  bool writeMark = openType == TextFileOpenType::Write;
  if (openType != TextFileOpenType::Write) {
    fseek(f, 0, SEEK_END);
    bool empty = ftell(f) == 0;
    fseek(f, 0, SEEK_SET);
    if (const Mark* m = detectMark(f)) {
      file->m_encoding = m->encoding;
      file->m_bigEndian = m->bigEndian;
    }
    writeMark = openType == TextFileOpenType::Append && empty;
  }
  if (writeMark)
    if (const Mark* m = markFor(file->m_encoding)) fwrite(m->bytes, 1, m->length, f);
  status = BeFileStatus::Success;
  return file;
}

BeTextFile::~BeTextFile() { Close(); }

void BeTextFile::Close() {
  if (m_file) fclose(m_file);
  m_file = nullptr;
}

bool BeTextFile::readUnit(uint32_t& unit) {
  unsigned char b[4];
  size_t width = m_encoding == TextFileEncoding::Utf16 ? 2 : m_encoding == TextFileEncoding::Utf32 ? 4 : 1;
  if (fread(b, 1, width, m_file) != width) return false;
  unit = 0;
  for (size_t i = 0; i < width; ++i) unit |= static_cast<uint32_t>(b[m_bigEndian ? i : width - 1 - i]) << (8 * (width - 1 - i));
  return true;
}

TextFileReadStatus BeTextFile::GetLine(WString& line) {
  if (!m_file || m_mode != TextFileOpenType::Read) return TextFileReadStatus::BadParameter;
  std::string bytes;
  std::u16string units;
  uint32_t u;
  bool any = false, ended = false;
  while (readUnit(u)) {
    any = true;
    if (u == u'\n') {
      ended = true;
      break;
    }
    if (m_encoding == TextFileEncoding::Utf16) units += static_cast<char16_t>(u);
    else if (m_encoding == TextFileEncoding::Utf32) appendCodePoint(units, u);
    else bytes += static_cast<char>(u);
  }
  if (!any) return ferror(m_file) ? TextFileReadStatus::Error : TextFileReadStatus::Eof;
  if (m_encoding == TextFileEncoding::Utf8) units = rt::fromUtf8(bytes);
  else if (m_encoding == TextFileEncoding::CurrentLocale) units = fromLocale(bytes);
  if (ended && !units.empty() && units.back() == u'\r') units.pop_back();
  if (ended && m_options == TextFileOptions::KeepNewLine) units += u'\n';
  line = WString(units);
  return TextFileReadStatus::Success;
}

bool BeTextFile::writeText(std::u16string_view text) {
  std::string out;
  switch (m_encoding) {
    case TextFileEncoding::Utf8:
      out = rt::toUtf8(text);
      break;
    case TextFileEncoding::CurrentLocale:
      if (!toLocale(text, out)) return false;
      break;
    case TextFileEncoding::Utf16:
      for (char16_t c : text) {
        char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        out += m_bigEndian ? hi : lo;
        out += m_bigEndian ? lo : hi;
      }
      break;
    case TextFileEncoding::Utf32: {
      std::u16string_view s = text;
      for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
          cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp <= 0xDFFF)
          cp = 0xFFFD;
        for (int k = 0; k < 4; ++k) out += static_cast<char>((cp >> (8 * (m_bigEndian ? 3 - k : k))) & 0xFF);
      }
      break;
    }
  }
  return fwrite(out.data(), 1, out.size(), m_file) == out.size();
}

TextFileWriteStatus BeTextFile::PutLine(WCharCP text, bool addLineEnd) {
  if (!m_file || m_mode == TextFileOpenType::Read) return TextFileWriteStatus::Error;
  std::u16string all(rt::view(text));
  if (addLineEnd) all += u"\r\n";
  return writeText(all) ? TextFileWriteStatus::Success : TextFileWriteStatus::Error;
}

BeFileStatus BeTextFile::GetPointer(uint64_t& position) {
  if (!m_file) return BeFileStatus::UnknownError;
  long p = ftell(m_file);
  if (p < 0) return BeFileStatus::UnknownError;
  position = static_cast<uint64_t>(p);
  return BeFileStatus::Success;
}

int BeStringUtilities::WCharToCurrentLocaleChar(AString& out, WCharCP in) {
  out.clear();
  if (!in) return hostsys::kError;
  out.AssignW(in);
  return 0;
}
