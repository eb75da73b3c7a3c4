// serverText: the text helpers the area's modules share: two conversions, 8-bit text of the settings, the
// host and the databases (the locale's encoding) as wide text, and wide text back to it (a
// character the locale cannot hold becomes '?'), and the 8-bit field setter. The area's messages
// are serverMessages.h.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "MicroStation/Server/serverMessages.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"

namespace serverText {

inline std::u16string wide(const char* t) { return WString(t ? t : "", HOST_CHARENCODING_Locale).str(); }
inline std::string narrow(std::u16string_view t) { return rt::toLocale(t); }
// An 8-bit text field of size bytes: the text cut to fit, the rest zero.
inline void setField(char* field, size_t size, std::string const& text) {
  if (!field || !size) return;
  std::memset(field, 0, size);
  std::strncpy(field, text.c_str(), size - 1);
}

}  // namespace serverText
