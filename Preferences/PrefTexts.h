// PrefTexts: the string table of the Preferences program, one row per text: captions, messages,
// page titles and the help texts of the program's own controls, keyed by the string id the
// dialogs, the help-text registry and the tests name. A help text is made of the tagged
// sections "<T>" (variable), "<H>" (heading) and "<D>" (description).
// The texts themselves stand in preferences.texts, which the build writes into PrefTextsTable.h;
// this header declares the lookups.
#pragma once

#include <string>
#include "PrefTextsTable.h"

namespace pref {

// The text of a string id: the table's, else the help text a setting page makes for it
// (PrefPages.h); empty for an id neither holds.
const std::u16string& text(unsigned id);
const std::u16string& pageHelpText(unsigned id);
// A wide printf format with one integer (the runtime's dialect).
std::u16string formatInt(const std::u16string& format, int value);
}  // namespace pref
