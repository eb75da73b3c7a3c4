// reportTexts: the texts the reports area shows or logs, one table, so that code and tests name
// a text once. Formats are wide printf formats.
#pragma once

#include "host/text/HostTypes.h"

namespace reportTexts {

// The key-in file of a batch start (repFile_executeKeyinFile).
inline constexpr WChar kCannotOpenFile[] = u"ERROR: Couldn't open %s file:\n '%s'";
inline constexpr WChar kKeyinFileKind[] = u"Keyin Command";
inline constexpr WChar kOpeningCommandFile[] = u"Opening CommandFile";
inline constexpr WChar kExecutingKeyin[] = u"Executing keyin: '%s'";
inline constexpr WChar kClosingCommandFile[] = u"Closing command file '%s'";

}  // namespace reportTexts
