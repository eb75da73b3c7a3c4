// serverText: the two text helpers the discipline and installation modules share — a message of
// the area's table, and 8-bit text of the settings in the locale's encoding as wide text.
#pragma once

#include <string>

#include "MicroStation/Server/serverMessages.h"
#include "host/text/HostStrings.h"

namespace serverText {

inline WCharCP text(ServerMessageId id) { return server_getMessage(id); }
inline std::u16string wide(const char* t) { return WString(t ? t : "", HOST_CHARENCODING_Locale).c_str(); }

}  // namespace serverText
