// importTexts: every fixed text of the delimited-text exchange and the file-menu key-ins: the
// field names by field number, the separator, qualifier and comment-symbol labels, the column
// formats of the exporter, the settings file's XML names, the guesser's word tables and the
// messages. Code and tests name each text here once.
#pragma once

#include <cstddef>
#include <cstdint>
#include "host/text/HostTypes.h"
#include "MicroStation/Import/importTextsTable.h"

namespace importText {

// Format guessing: the word groups of the title score (a line scores one per group it touches).
inline constexpr const char* kTitleWords[][3] = {
    {"Color", "colour", nullptr}, {"Feature", "Name", nullptr}, {"Level", "Layer", nullptr},
    {"Weight", nullptr, nullptr}, {"Style", nullptr, nullptr},   {"Cell", nullptr, nullptr},
    {"Line", nullptr, nullptr},   {"Text", nullptr, nullptr},    {"font", nullptr, nullptr},
    {"Size", "width", "height"},  {"Type", "Keyin", "Command"},  {"Tag Sets", nullptr, nullptr},
    {"Tag Definitions", nullptr, nullptr}, {"Tag Values", nullptr, nullptr}, {"Tag Count", nullptr, nullptr},
    {"Tag Feature", nullptr, nullptr}};
}  // namespace importText
