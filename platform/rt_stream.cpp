// rt_stream: the runtime's file streams with MSVC text-mode and encoding semantics.
//
// Design notes. An rt_FILE wraps a C library FILE opened in binary; this module applies the
// MSVC rules on top:
//   - `text`: LF is written as CR LF; on read CR LF becomes LF and a Ctrl-Z ends the file
//     (`ctrlZ` stays set until the stream is repositioned).
//   - `encoding` decides what wide I/O reads and writes: locale multibyte text, UTF-8 or
//     UTF-16LE. Binary streams without a ccs use UTF-16LE (raw code units).
//   - Reading decodes one code unit at a time; units decoded ahead (the low half of a pair, the
//     rest of an invalid UTF-8 sequence, the unit after a CR that was not LF) wait on `pending`,
//     a small stack, and are served before the file is read again.
//   - Writing holds a trailing high surrogate in `heldHigh` until its low surrogate arrives.
// Repositioning (rt_fseek, rt_rewind) drops pending and held units and the decode state.
// Positions are byte offsets of the file; units decoded ahead are not subtracted by rt_ftell.
#include "platform/rt_stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cuchar>
#include <cwchar>
#include <new>
#include <string>

#include "platform/rt_convert.h"
#include "platform/rt_string.h"

namespace {

enum class Encoding { Locale, Utf8, Utf16le };

struct EncodingInfo {
  const char* ccsName;  // the name after "ccs=", null for the locale
  Encoding encoding;
  const char* bom;
  size_t bomSize;
};
constexpr EncodingInfo kEncodings[] = {
    {nullptr, Encoding::Locale, "", 0},
    {"UTF-8", Encoding::Utf8, "\xEF\xBB\xBF", 3},
    {"UTF-16LE", Encoding::Utf16le, "\xFF\xFE", 2},
    {"UNICODE", Encoding::Utf16le, "\xFF\xFE", 2},
};

constexpr int kEnd = -1;
constexpr int kCtrlZ = 0x1A;
constexpr char16_t kReplacement = 0xFFFD;

struct Mode {
  char base = 0;  // 'r', 'w' or 'a'
  bool plus = false;
  bool binary = false;
  const EncodingInfo* ccs = nullptr;
};

bool skipWord(const char*& p, const char* word) {
  while (*p == ' ') ++p;
  size_t n = std::strlen(word);
  if (rt_strnicmp(p, word, n) != 0) return false;
  p += n;
  while (*p == ' ') ++p;
  return true;
}

// The MSVC mode grammar: r|w|a, then '+', 't' or 'b' at most once each ('t' and 'b' exclude
// each other), then optionally ", ccs=NAME" with spaces allowed around the punctuation.
bool parseMode(const char* m, Mode* mode) {
  if (!m || !*m || !std::strchr("rwa", *m)) return false;
  mode->base = *m++;
  bool textGiven = false;
  for (; *m && *m != ',' && *m != ' '; ++m) {
    bool& flag = *m == '+' ? mode->plus : *m == 'b' ? mode->binary : textGiven;
    if (!std::strchr("+bt", *m) || flag || (*m != '+' && (mode->binary || textGiven)))
      return false;
    flag = true;
  }
  while (*m == ' ') ++m;
  if (!*m) return true;
  if (*m++ != ',' || !skipWord(m, "ccs") || !skipWord(m, "=")) return false;
  for (const EncodingInfo& e : kEncodings) {
    const char* rest = m;
    if (e.ccsName && skipWord(rest, e.ccsName) && !*rest) {
      mode->ccs = &e;
      return true;
    }
  }
  return false;
}

}  // namespace

struct rt_FILE {
  FILE* fp = nullptr;
  bool standard = false;  // stdout/stderr: closing only flushes
  bool text = true;
  Encoding encoding = Encoding::Locale;
  bool ctrlZ = false;
  std::mbstate_t readState{};
  char16_t pending[8] = {};
  int pendingCount = 0;
  char16_t heldHigh = 0;
};

namespace {

void push(rt_FILE* f, char16_t unit) {
  if (f->pendingCount < static_cast<int>(sizeof f->pending / sizeof f->pending[0]))
    f->pending[f->pendingCount++] = unit;
}

// Pushes units[1..n) so that they are served in order after units[0], which is returned.
int serve(rt_FILE* f, const char16_t* units, size_t n) {
  for (size_t i = n; i > 1; --i) push(f, units[i - 1]);
  return units[0];
}

int utf8Length(int lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// The next code unit of the file in the stream's encoding, before line-end rules.
int rawUnit(rt_FILE* f) {
  if (f->pendingCount) return f->pending[--f->pendingCount];
  int b = std::fgetc(f->fp);
  if (b == EOF) {
    if (f->encoding == Encoding::Locale && !std::mbsinit(&f->readState)) {
      f->readState = std::mbstate_t{};
      return kReplacement;  // the file ends inside a character
    }
    return kEnd;
  }
  switch (f->encoding) {
    case Encoding::Utf16le: {
      int high = std::fgetc(f->fp);
      return high == EOF ? kReplacement : b | (high << 8);
    }
    case Encoding::Utf8: {
      // Gather the lead byte and its continuation bytes; the converter decides what is valid.
      char bytes[4] = {static_cast<char>(b)};
      size_t n = 1;
      for (int c; n < static_cast<size_t>(utf8Length(b)); ++n) {
        if ((c = std::fgetc(f->fp)) == EOF) break;
        if ((c & 0xC0) != 0x80) {
          std::ungetc(c, f->fp);
          break;
        }
        bytes[n] = static_cast<char>(c);
      }
      char16_t units[4];
      return serve(f, units, rt_utf8ToUtf16(bytes, n, units, 4));
    }
    case Encoding::Locale:
      for (;;) {
        char byte = static_cast<char>(b);
        char16_t unit = 0;
        size_t r = std::mbrtoc16(&unit, &byte, 1, &f->readState);
        if (r == static_cast<size_t>(-2)) {
          if ((b = std::fgetc(f->fp)) == EOF) return rawUnit(f);
          continue;
        }
        if (r == static_cast<size_t>(-1)) {
          f->readState = std::mbstate_t{};
          return kReplacement;
        }
        char16_t low = 0;
        if (unit >= 0xD800 && unit <= 0xDBFF &&
            std::mbrtoc16(&low, &byte, 1, &f->readState) == static_cast<size_t>(-3))
          push(f, low);  // the second half of a pair consumes no byte
        return unit;
      }
  }
  return kEnd;
}

// Applies the text-mode read rules to a source of units or bytes: CR LF reads as LF, Ctrl-Z
// ends the file. `next` reads one item, `unread` gives one back.
template <typename Next, typename Unread>
int readText(rt_FILE* f, Next next, Unread unread) {
  if (f->ctrlZ) return kEnd;
  int c = next();
  if (!f->text || c == kEnd) return c;
  if (c == kCtrlZ) {
    f->ctrlZ = true;
    return kEnd;
  }
  if (c == '\r') {
    int after = next();
    if (after == '\n') return '\n';
    if (after != kEnd) unread(after);
  }
  return c;
}

int readUnit(rt_FILE* f) {
  return readText(f, [f] { return rawUnit(f); }, [f](int u) { push(f, static_cast<char16_t>(u)); });
}

int readByte(rt_FILE* f) {
  return readText(
      f, [f] { return std::fgetc(f->fp); }, [f](int b) { std::ungetc(b, f->fp); });
}

bool writeRaw(rt_FILE* f, const void* data, size_t size) {
  return size == 0 || std::fwrite(data, 1, size, f->fp) == size;
}

// Writes bytes with the text-mode LF -> CR LF rule.
bool writeBytes(rt_FILE* f, const char* data, size_t size) {
  if (!f->text) return writeRaw(f, data, size);
  for (const char* end = data + size; data < end;) {
    const char* lf = static_cast<const char*>(std::memchr(data, '\n', static_cast<size_t>(end - data)));
    const char* stop = lf ? lf : end;
    if (!writeRaw(f, data, static_cast<size_t>(stop - data))) return false;
    if (lf && !writeRaw(f, "\r\n", 2)) return false;
    data = lf ? lf + 1 : end;
  }
  return true;
}

// Encodes units (line ends already expanded) in the stream's encoding and writes them.
bool writeUnits(rt_FILE* f, const std::u16string& units) {
  switch (f->encoding) {
    case Encoding::Utf16le: {
      std::string bytes;
      for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
      }
      return writeRaw(f, bytes.data(), bytes.size());
    }
    case Encoding::Utf8: {
      std::string bytes = rt::toUtf8(units);
      return writeRaw(f, bytes.data(), bytes.size());
    }
    case Encoding::Locale:
      // rt_wcstombs converts up to a terminator: convert the text between embedded nulls.
      for (size_t at = 0; at <= units.size();) {
        const char16_t* piece = units.c_str() + at;
        size_t size = rt_wcstombs(nullptr, piece, 0);
        if (size == static_cast<size_t>(-1)) return false;
        std::string bytes(size + 1, '\0');
        rt_wcstombs(bytes.data(), piece, size + 1);
        at += rt_wcslen(piece) + 1;
        if (!writeRaw(f, bytes.data(), at <= units.size() ? size + 1 : size)) return false;
      }
      return true;
  }
  return false;
}

void resetPosition(rt_FILE* f) {
  f->ctrlZ = false;
  f->pendingCount = 0;
  f->heldHigh = 0;
  f->readState = std::mbstate_t{};
}

// The byte-order mark: written when the file starts empty, skipped when reading starts on one.
bool applyBom(rt_FILE* f, const Mode& mode) {
  const EncodingInfo& e = *mode.ccs;
  if (mode.base == 'r') {
    char head[3] = {};
    size_t got = std::fread(head, 1, e.bomSize, f->fp);
    if (got != e.bomSize || std::memcmp(head, e.bom, e.bomSize) != 0)
      return std::fseek(f->fp, 0, SEEK_SET) == 0;
    return true;
  }
  if (mode.base == 'a' && (std::fseek(f->fp, 0, SEEK_END) != 0 || ftello(f->fp) != 0)) return true;
  return writeRaw(f, e.bom, e.bomSize);
}

// A stream in the given mode over what open gives for the C library's mode text (a file
// opened by name, or a descriptor taken over).
template <class Open>
rt_FILE* openStreamWith(const char* modeText, Open open) {
  Mode mode;
  if (!parseMode(modeText, &mode)) {
    errno = EINVAL;
    return nullptr;
  }
  char osMode[5] = {mode.base, 'b', 'e', 0, 0};
  if (mode.plus) osMode[3] = '+';
  auto* f = new (std::nothrow) rt_FILE;
  if (!f) {
    errno = ENOMEM;
    return nullptr;
  }
  f->fp = open(osMode);
  f->text = !mode.binary;
  f->encoding = mode.ccs ? mode.ccs->encoding : mode.binary ? Encoding::Utf16le : Encoding::Locale;
  if (!f->fp || (mode.ccs && !applyBom(f, mode))) {
    int saved = errno;
    if (f->fp) std::fclose(f->fp);
    delete f;
    errno = saved;
    return nullptr;
  }
  return f;
}

rt_FILE* openStream(const char* path, const char* modeText) {
  if (!path) {
    errno = EINVAL;
    return nullptr;
  }
  return openStreamWith(modeText, [&](const char* osMode) { return std::fopen(path, osMode); });
}

rt_FILE* standardStream(FILE* fp) {
  auto* f = new rt_FILE;
  f->fp = fp;
  f->standard = true;
  f->text = false;
  return f;
}

// Reads a line of at most n - 1 items, keeping the line feed; null when nothing was read.
template <typename Ch, typename Read>
Ch* readLine(Ch* buf, int n, rt_FILE* f, Read read) {
  if (!buf || n <= 0 || !f) return nullptr;
  int i = 0;
  int c = 0;
  while (i < n - 1 && (c = read(f)) != kEnd) {
    buf[i++] = static_cast<Ch>(c);
    if (c == '\n') break;
  }
  if (i == 0 && n > 1) return nullptr;
  if (std::ferror(f->fp)) return nullptr;
  buf[i] = 0;
  return buf;
}

}  // namespace

extern "C" {

rt_FILE* rt_fopen(const char* path, const char* mode) { return openStream(path, mode); }

rt_FILE* rt_fdopen(int fd, const char* mode) {
  if (fd < 0) {
    errno = EBADF;
    return nullptr;
  }
  return openStreamWith(mode, [&](const char* osMode) { return fdopen(fd, osMode); });
}

rt_FILE* rt_wfopen(const char16_t* path, const char16_t* mode) {
  if (!path || !mode) {
    errno = EINVAL;
    return nullptr;
  }
  try {
    std::string narrowMode;
    for (const char16_t* m = mode; *m; ++m) narrowMode.push_back(*m < 0x80 ? static_cast<char>(*m) : '?');
    return openStream(rt::osPath(rt::view(path)).c_str(), narrowMode.c_str());
  } catch (...) {
    errno = ENOMEM;
    return nullptr;
  }
}

int rt_fclose(rt_FILE* f) {
  if (!f) return EOF;
  if (f->standard) return std::fflush(f->fp);
  // A high surrogate still waiting for its low half has no character to become: it is dropped.
  int r = std::fclose(f->fp);
  delete f;
  return r;
}

rt_FILE* rt_stdout(void) {
  static rt_FILE* out = standardStream(stdout);
  return out;
}

rt_FILE* rt_stderr(void) {
  static rt_FILE* err = standardStream(stderr);
  return err;
}

char16_t* rt_fgetws(char16_t* buf, int n, rt_FILE* f) { return readLine(buf, n, f, readUnit); }

uint16_t rt_fgetwc(rt_FILE* f) {
  if (!f) return RT_WEOF;
  int u = readUnit(f);
  return u == kEnd ? RT_WEOF : static_cast<uint16_t>(u);
}

int rt_fwriteWide(rt_FILE* f, const char16_t* text, size_t count) {
  if (!f || (!text && count)) return -1;
  try {
    std::u16string units;
    if (f->heldHigh) units.push_back(f->heldHigh);
    f->heldHigh = 0;
    for (size_t i = 0; i < count; ++i) {
      if (f->text && text[i] == u'\n') units.push_back(u'\r');
      units.push_back(text[i]);
    }
    if (f->encoding != Encoding::Utf16le && !units.empty() && units.back() >= 0xD800 &&
        units.back() <= 0xDBFF) {
      f->heldHigh = units.back();
      units.pop_back();
    }
    return writeUnits(f, units) ? static_cast<int>(count) : -1;
  } catch (...) {
    return -1;
  }
}

int rt_fputws(const char16_t* s, rt_FILE* f) {
  return s && rt_fwriteWide(f, s, rt_wcslen(s)) >= 0 ? 0 : EOF;
}

uint16_t rt_fputwc(char16_t c, rt_FILE* f) { return rt_fwriteWide(f, &c, 1) == 1 ? c : RT_WEOF; }

char* rt_fgets(char* buf, int n, rt_FILE* f) { return readLine(buf, n, f, readByte); }

int rt_fputs(const char* s, rt_FILE* f) {
  return s && f && writeBytes(f, s, std::strlen(s)) ? 0 : EOF;
}

size_t rt_fread(void* buf, size_t size, size_t count, rt_FILE* f) {
  if (!buf || !f || size == 0 || count == 0 || count > SIZE_MAX / size) return 0;
  if (!f->text) return std::fread(buf, size, count, f->fp);
  auto* out = static_cast<char*>(buf);
  size_t total = size * count, got = 0;
  for (int c; got < total && (c = readByte(f)) != kEnd;) out[got++] = static_cast<char>(c);
  return got / size;
}

size_t rt_fwrite(const void* buf, size_t size, size_t count, rt_FILE* f) {
  if (!buf || !f || size == 0 || count == 0 || count > SIZE_MAX / size) return 0;
  return writeBytes(f, static_cast<const char*>(buf), size * count) ? count : 0;
}

int rt_fseek(rt_FILE* f, int64_t offset, int origin) {
  if (!f) return -1;
  resetPosition(f);
  return fseeko(f->fp, static_cast<off_t>(offset), origin) == 0 ? 0 : -1;
}

int64_t rt_ftell(rt_FILE* f) { return f ? static_cast<int64_t>(ftello(f->fp)) : -1; }

void rt_rewind(rt_FILE* f) {
  if (!f) return;
  resetPosition(f);
  std::rewind(f->fp);
}

int rt_feof(rt_FILE* f) { return f && (f->ctrlZ || std::feof(f->fp)); }
int rt_ferror(rt_FILE* f) { return f && std::ferror(f->fp); }
int rt_fflush(rt_FILE* f) { return std::fflush(f ? f->fp : nullptr); }

}  // extern "C"
