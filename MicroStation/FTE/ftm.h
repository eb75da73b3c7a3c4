// ftm: the feature table manager's list of loaded tables, as far as the feature model uses it:
// the entry record FeatureTableEntry, the lookups by table name and the editor's clipboard mode.
// The editor and the manager themselves grow here.
#pragma once

#include <cstdint>

#include "qvList/qvList.h"
#include "host/text/HostTypes.h"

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
  QVLIB_SYMBOLOGYFEATURE* root;  // the table's root, may be null
} FeatureTableEntry;

// The editor's clipboard modes.
enum {
  FTE_CLIPBOARD_None = 0,
  FTE_CLIPBOARD_Copy = 1,
  FTE_CLIPBOARD_Cut = 2,
};

extern "C" {

// A new loaded-table list (list flags 2, no members); null when it cannot be allocated.
QVLIB_LINKEDLISTNODE* ftm_createTableList(void);
// The entry with that short name (exact), or null.
FeatureTableEntry* ftm_findTableByName(QVLIB_LINKEDLISTNODE* list, WCharCP name);
// The root of the named loaded table, or null.
QVLIB_SYMBOLOGYFEATURE* ftm_findFeatureListByTableName(QVLIB_LINKEDLISTNODE* list, WCharCP name);

// The feature table editor as the table commands see it: whether it is open, its current table
// (null when none) and the id selected in its list box (0 when nothing is selected). The editor
// sets it as it opens, changes table or selection, and closes.
bool fteDialog_isOpen(void);
FeatureTableEntry* fteDialog_getCurrentTable(void);
int fteDialog_getSelectedId(void);
void fteDialog_setEditorState(bool open, FeatureTableEntry* current, int selectedId);

// Branding of the active design: the design's branded tables loaded (0 when none were loaded),
// every brand removed, the design branded with the selected tables of the login's standard and
// database or discipline. Least forms until the manager is built (MicroStation/Main).
int ftm_checkFeatureTable(void);
int ftm_unbrandAll(void);
int ftm_brandSelected(const char* standard, const char* database, const char* discipline);

// The editor's clipboard mode: 1 after copy, 2 after cut.
int fteDialog_getClipboardMode(void);
void fteDialog_setClipboardMode(int mode);

}  // extern "C"
