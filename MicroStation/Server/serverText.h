// serverText: the two text conversions the area's modules share: 8-bit text of the settings, the
// host and the databases (the locale's encoding) as wide text, and wide text back to it (a
// character the locale cannot hold becomes '?'). Fields are set with rt::setText (rt_copy.h);
// the area's messages are serverMessages.h.
#pragma once

#include <string>
#include <string_view>

#include "MicroStation/Server/serverMessages.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"

namespace serverText {

inline std::u16string wide(const char* t) { return WString(t ? t : "", HOST_CHARENCODING_Locale).str(); }
inline std::string narrow(std::u16string_view t) { return rt::toLocale(t); }

}  // namespace serverText
