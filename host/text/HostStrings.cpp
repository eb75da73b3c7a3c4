// The host's string classes over std::basic_string, converting through the host converters and
// the runtime's UTF-8 functions, and formatting with the runtime's wide formatter.
#include "host/text/HostStrings.h"

#include "host/text/HostConvert.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_string.h"

WString::WString(WCharCP text) : m_text(rt::view(text)) {}

// The count is an upper bound: rt_wcsnlen stops at an earlier terminator, so u"abcdef" with count
// 3 gives u"abc". A null text leaves the string empty whatever the count.
WString::WString(WCharCP text, size_t count) {
  if (text) m_text.assign(text, rt_wcsnlen(text, count));
}

WString::WString(CharCP text, HostCharEncoding encoding) {
  if (encoding == HOST_CHARENCODING_Utf8) AssignUtf8(text);
  else AssignA(text);
}

WString& WString::assign(WCharCP text) {
  m_text.assign(rt::view(text));
  return *this;
}

WString& WString::AssignA(CharCP localeText) {
  // The null test comes first because the converter takes a string_view, which cannot be built
  // from a null pointer.
  m_text = localeText ? hostText::fromLocale(localeText) : std::u16string();
  return *this;
}

WString& WString::AssignUtf8(Utf8CP utf8Text) {
  m_text = utf8Text ? rt::fromUtf8(utf8Text) : std::u16string();
  return *this;
}

WString& WString::append(WCharCP text) {
  m_text.append(rt::view(text));
  return *this;
}

WString& WString::append(WCharCP text, size_t count) {
  if (text) m_text.append(text, rt_wcsnlen(text, count));
  return *this;
}

int WString::Sprintf(WCharCP format, ...) {
  va_list args;
  va_start(args, format);
  int result = VSprintf(format, args);
  va_end(args);
  return result;
}

int WString::VSprintf(WCharCP format, va_list args) {
  // The old text is dropped before the arguments are read, so neither format nor an argument may
  // point into this string.
  m_text.clear();
  va_list measure;
  // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the pass that
  // writes.
  va_copy(measure, args);
  int needed = format ? rt_vscwprintf(format, measure) : -1;
  va_end(measure);
  if (needed < 0) return -1;
  m_text.resize(static_cast<size_t>(needed));
  // The extra unit is the terminator, which lands on the one the string already keeps behind its
  // text.
  int written = rt_vswprintf(m_text.data(), m_text.size() + 1, format, args);
  if (written < 0) {
    m_text.clear();
    return -1;
  }
  m_text.resize(static_cast<size_t>(written));
  return written;
}

bool WString::operator==(WCharCP text) const { return m_text == rt::view(text); }

AString& AString::AssignW(WCharCP wideText) {
  m_text = wideText ? hostText::toLocale(rt::view(wideText)) : std::string();
  return *this;
}

Utf8String& Utf8String::AssignW(WCharCP wideText) {
  m_text = wideText ? rt::toUtf8(rt::view(wideText)) : std::string();
  return *this;
}
