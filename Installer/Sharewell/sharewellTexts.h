// sharewellTexts: every text the share library shows or composes, one table (sharewellText::k...),
// so that code and tests name a text once; and the reason shown for each error number of the share
// services. Formats are wide printf formats.
// The texts themselves stand in sharewell.texts, which the build writes into sharewellTextsTable.h;
// this header adds the lookup of an error number's reason.
#pragma once

#include "sharewellTextsTable.h"

// The reason of an error number, or null for a number the table does not hold.
inline const char16_t* sharewell_reason(int error) {
  for (const sharewellText::Reason& r : sharewellText::kReasons)
    if (r.error == error) return r.text;
  return nullptr;
}
