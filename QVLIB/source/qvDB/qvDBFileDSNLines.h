// qvDBFileDSNLines: how a file DSN line reads (not exported): split at its first "=", blanks and
// tabs around key and value trimmed, text from "#" on ignored, double quotes grouping text that
// holds these characters (and dropped); keys up to 511 characters, values up to 1535.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/text/HostTypes.h"

namespace qvdb {

// False for a line without a key (a section line, a comment, an empty line).
bool parseFileDSNLine(std::u16string_view line, std::u16string& key, std::u16string& value);
// Every line of a text file; false when it cannot be opened.
bool readTextLines(WCharCP path, std::vector<std::u16string>& lines);

}  // namespace qvdb
