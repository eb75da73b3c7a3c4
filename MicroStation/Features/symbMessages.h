// symbMessages: the exact texts of the symbology engine, one table, so that code and tests name
// each text once.
#pragma once

#include "host/text/HostTypes.h"

enum SymbTextId : int {
  SYMBTEXT_LevelRangeTitle,
  SYMBTEXT_LevelRangeQuestion,   // %d characters of the range, %d the size
  SYMBTEXT_UseLevelNumbers,
  SYMBTEXT_UseLevelNames,
  SYMBTEXT_LevelRangeTruncated,  // %d characters of the range, %d the size
  SYMBTEXT_COUNT,
};

// The text of an id; an empty text for an unknown id.
WCharCP symbText(int id);
