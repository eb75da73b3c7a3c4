// featureTableEntry: one loaded feature table as the feature model keeps it in its list of loaded
// tables, and the editor's clipboard modes the model's paste reads. The feature table manager and
// editor (MicroStation/FTE) list and edit these entries above the model.
#pragma once

#include <cstdint>

struct QVLIB_SYMBOLOGYFEATURE;

// One loaded feature table.
typedef struct FeatureTableEntry {
  char name[64];            // the table's short name
  char description[256];
  char created[128];
  char modified[128];       // "%s by %s." with time and user
  char cacheCreated[128];   // the cache file's modified text or "[Cache file not found]"
  int32_t featureCount;
  int32_t majorVersion;
  int32_t minorVersion;
  int32_t zurezu;           // 0 or 1
  char versionText[64];     // the dictionary version text
  char zurezuText[64];
  char codePage[64];
  char decimal[64];
  uint8_t modifiedMark;
  uint8_t selectedMark;
  uint8_t lockedMark;       // one of the logged-in user's locked feature tables
  QVLIB_SYMBOLOGYFEATURE* root;  // the table's root, may be null
} FeatureTableEntry;

// The editor's clipboard modes.
enum {
  FTE_CLIPBOARD_None = 0,
  FTE_CLIPBOARD_Copy = 1,
  FTE_CLIPBOARD_Cut = 2,
};
