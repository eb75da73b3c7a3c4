// rt_convert: conversions between UTF-16 system text and 8-bit text.
//
// Owns three conversions: the runtime's mbstowcs/wcstombs between the current C locale's
// multibyte text and UTF-16 (MSVC semantics), locale-independent UTF-8 <-> UTF-16, and the
// 8-bit operating-system path of a UTF-16 path. Relies on the C library's mbrtowc/wcrtomb for
// the locale; Linux wchar_t is used only inside this module, as the C library's code point.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

extern "C" {

// Locale multibyte text -> UTF-16, MSVC mbstowcs. With dst null returns the number of units the
// whole of src needs (n ignored). Otherwise writes at most n units, terminating only when room is
// left; a character needing a surrogate pair that does not fit whole is not written. Returns the
// units written, without the terminator. (size_t)-1 with errno EILSEQ for bytes the locale cannot
// convert (including a truncated character at the end), with errno EINVAL for a null src.
size_t rt_mbstowcs(char16_t* dst, const char* src, size_t n);

// UTF-16 -> locale multibyte text, MSVC wcstombs. With dst null returns the number of bytes
// needed. Otherwise writes at most n bytes, never a partial multibyte character, terminating only
// when room is left; returns the bytes written without the terminator. (size_t)-1 with errno
// EILSEQ for a character the locale cannot represent or a lone surrogate; EINVAL for a null src.
size_t rt_wcstombs(char* dst, const char16_t* src, size_t n);

// UTF-8 -> UTF-16 of srcLen bytes (independent of the locale). Invalid input (a byte that starts
// no sequence, a truncated or overlong sequence, an encoded surrogate, a value past U+10FFFF)
// becomes one U+FFFD per maximal invalid subpart. Writes at most dstCap units (never half a
// pair; no terminator) and returns the number of units the whole conversion needs; dst may be
// null to measure.
size_t rt_utf8ToUtf16(const char* src, size_t srcLen, char16_t* dst, size_t dstCap);

// UTF-16 -> UTF-8 of srcLen units. A lone surrogate becomes U+FFFD (EF BF BD). Writes at most
// dstCap bytes (never part of a character; no terminator) and returns the bytes the whole
// conversion needs; dst may be null to measure.
size_t rt_utf16ToUtf8(const char16_t* src, size_t srcLen, char* dst, size_t dstCap);

// The operating-system path of a UTF-16 path: UTF-8 (Linux file names are bytes, UTF-8 by
// convention) with every `\` turned into `/`; nothing else changes (a drive prefix stays as it
// is). Writes a terminated result when dstSize is larger than its length, else writes nothing;
// returns the length without the terminator. A null path is the empty path.
size_t rt_osPath(const char16_t* path, char* dst, size_t dstSize);

}  // extern "C"

namespace rt {

inline std::u16string fromUtf8(std::string_view s) {
  std::u16string out(rt_utf8ToUtf16(s.data(), s.size(), nullptr, 0), u'\0');
  rt_utf8ToUtf16(s.data(), s.size(), out.data(), out.size());
  return out;
}

// The same for a terminated text; a null text is the empty text.
inline std::u16string fromUtf8(const char* s) { return s ? fromUtf8(std::string_view(s)) : std::u16string(); }

inline std::string toUtf8(std::u16string_view s) {
  std::string out(rt_utf16ToUtf8(s.data(), s.size(), nullptr, 0), '\0');
  rt_utf16ToUtf8(s.data(), s.size(), out.data(), out.size());
  return out;
}

// UTF-16 -> multibyte text of the current C locale, up to the first NUL. A character the locale
// cannot represent (or a lone surrogate) becomes '?', so the result is always whole; every layer
// that needs lossy locale text uses this one rule.
std::string toLocale(std::u16string_view text);
inline std::string toLocale(const char16_t* text) { return text ? toLocale(std::u16string_view(text)) : std::string(); }

// The text converters of every layer, one per meaning; 8-bit text is read up to its first NUL
// and a null text is the empty text.
//
// Locale multibyte text -> UTF-16, always whole: a byte that starts no character of the locale
// becomes U+FFFD (the lossy form the host's strings use).
std::u16string fromLocale(std::string_view text);
inline std::u16string fromLocale(const char* text) { return text ? fromLocale(std::string_view(text)) : std::u16string(); }

// The same, exactly or not at all: nothing when any byte is not text of the locale.
std::optional<std::u16string> fromLocaleExact(std::string_view text);

// Text the locale reads exactly as the locale reads it, else read as UTF-8 (for text that may
// come from a UTF-8 file or program whatever the locale is). And the other way round: the
// locale's bytes, or UTF-8 where the locale cannot represent a character.
std::u16string fromLocaleOrUtf8(std::string_view text);
inline std::u16string fromLocaleOrUtf8(const char* text) {
  return text ? fromLocaleOrUtf8(std::string_view(text)) : std::u16string();
}
std::string toLocaleOrUtf8(std::u16string_view text);

// ISO 8859-1: each byte of the view (NULs included) is the code point of its value, for bytes
// in no other known encoding.
std::u16string fromLatin1(std::string_view bytes);
inline std::u16string fromLatin1(const char* bytes) { return bytes ? fromLatin1(std::string_view(bytes)) : std::u16string(); }

// rt_osPath as a string.
inline std::string osPath(std::u16string_view path) {
  std::string out = toUtf8(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

}  // namespace rt
