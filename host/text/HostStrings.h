// The host's string classes: WString (wide), AString (8-bit text of the current C locale) and
// Utf8String (UTF-8).
//
// Each class owns its text; c_str() is always terminated and never null, and a null pointer
// given to a constructor or an append stands for the empty text. Conversions between the
// classes follow the host converters (HostConvert.h): what the target cannot represent becomes
// U+FFFD or '?', never an error.
//
// Conversion names, by target:
//   WString::AssignA (locale text), WString::AssignUtf8, WString(CharCP, encoding);
//   AString::AssignW / AString(WCharCP); Utf8String::AssignW / Utf8String(WCharCP).
// Formatting: WString::Sprintf/VSprintf format without a size limit in the runtime's wide
// dialect (%s wide, %S narrow, %ld 32 bits) and replace the string's text.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#include "host/text/HostTypes.h"

// The 8-bit encodings the host's wide string converts from.
enum HostCharEncoding : int {
  HOST_CHARENCODING_Locale = 0,  // multibyte text of the current C locale
  HOST_CHARENCODING_Utf8 = 1,
};

class DGNHOST_EXPORT WString {
 public:
  WString() = default;
  WString(WCharCP text);
  WString(WCharCP text, size_t count);
  WString(CharCP text, HostCharEncoding encoding);
  explicit WString(std::u16string_view text) : m_text(text) {}

  WCharCP c_str() const { return m_text.c_str(); }
  WCharP data() { return m_text.data(); }
  size_t size() const { return m_text.size(); }
  size_t length() const { return m_text.size(); }
  bool empty() const { return m_text.empty(); }
  void clear() { m_text.clear(); }
  void resize(size_t count) { m_text.resize(count); }
  std::u16string const& str() const { return m_text; }

  WString& assign(WCharCP text);
  WString& AssignA(CharCP localeText);
  WString& AssignUtf8(Utf8CP utf8Text);

  WString& append(WCharCP text);
  WString& append(WCharCP text, size_t count);
  WString& append(WString const& other) { m_text += other.m_text; return *this; }
  WString& operator+=(WCharCP text) { return append(text); }
  WString& operator+=(WString const& other) { return append(other); }
  WString& operator+=(WChar c) { m_text += c; return *this; }

  // Replace the text with the formatted text; the result is its length, or -1 after a format
  // error (the string is then empty).
  int Sprintf(WCharCP format, ...);
  int VSprintf(WCharCP format, va_list args);

  WChar operator[](size_t i) const { return m_text[i]; }
  WChar& operator[](size_t i) { return m_text[i]; }
  bool operator==(WString const& other) const { return m_text == other.m_text; }
  bool operator==(WCharCP text) const;

 private:
  std::u16string m_text;
};

// What the two 8-bit string classes share: an owned byte text, always terminated.
class DGNHOST_EXPORT HostNarrowText {
 public:
  CharCP c_str() const { return m_text.c_str(); }
  size_t size() const { return m_text.size(); }
  size_t length() const { return m_text.size(); }
  bool empty() const { return m_text.empty(); }
  void clear() { m_text.clear(); }
  std::string const& str() const { return m_text; }

 protected:
  HostNarrowText() = default;
  explicit HostNarrowText(CharCP text) : m_text(text ? text : "") {}
  void appendBytes(CharCP text) {
    if (text) m_text += text;
  }
  std::string m_text;
};

// 8-bit text of the current C locale.
class DGNHOST_EXPORT AString : public HostNarrowText {
 public:
  AString() = default;
  AString(CharCP text) : HostNarrowText(text) {}
  explicit AString(WCharCP wideText) { AssignW(wideText); }

  AString& AssignW(WCharCP wideText);
  AString& append(CharCP text) { appendBytes(text); return *this; }
  AString& operator+=(CharCP text) { return append(text); }
  bool operator==(AString const& other) const { return m_text == other.m_text; }
};

// UTF-8 text.
class DGNHOST_EXPORT Utf8String : public HostNarrowText {
 public:
  Utf8String() = default;
  Utf8String(Utf8CP text) : HostNarrowText(text) {}
  explicit Utf8String(WCharCP wideText) { AssignW(wideText); }

  Utf8String& AssignW(WCharCP wideText);
  Utf8String& append(Utf8CP text) { appendBytes(text); return *this; }
  Utf8String& operator+=(Utf8CP text) { return append(text); }
  bool operator==(Utf8String const& other) const { return m_text == other.m_text; }
};
