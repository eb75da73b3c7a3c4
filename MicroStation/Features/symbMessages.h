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
  SYMBTEXT_ColourBackground,     // colour 255 in colour ranges
  SYMBTEXT_AttribLength,         // %d feature length, %d element length
  SYMBTEXT_AttribEquals,         // %s the feature's bytes as printable text
  SYMBTEXT_AttribContains,
  SYMBTEXT_AttribStartsWith,
  SYMBTEXT_AttribEndsWith,
  SYMBTEXT_AttribEtc,            // follows feature bytes cut to 21 characters
  SYMBTEXT_TagValueMissing,      // %s set, %s tag
  SYMBTEXT_TagType,              // %s set, %s tag, %s the feature's type name
  SYMBTEXT_TagValue,             // %s set, %s tag
  SYMBTEXT_TagDisplay,           // %s set, %s tag, %s On or Off
  SYMBTEXT_On,
  SYMBTEXT_Off,
  SYMBTEXT_DontCheck,
  SYMBTEXT_TypeCharacter,
  SYMBTEXT_TypeInteger,
  SYMBTEXT_TypeReal,
  SYMBTEXT_TagListAll,
  SYMBTEXT_TagListNone,
  SYMBTEXT_ItemTypeMissing,      // %hs the name of the feature's first entry
  SYMBTEXT_ItemTypeValue,        // %hs name, %hs the element's value
  SYMBTEXT_COUNT,
};

// The text of an id; an empty text for an unknown id.
WCharCP symbText(int id);
