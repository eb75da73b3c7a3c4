// ftm: the feature table manager's list of loaded tables, as far as the feature model uses it:
// the entry record FeatureTableEntry, the lookups by table name and the editor's clipboard mode.
// The editor and the manager themselves grow here.
#pragma once

#include <cstdint>

#include "MicroStation/Features/featureTableEntry.h"
#include "qvList/qvList.h"
#include "host/text/HostTypes.h"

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
// The Conform tool's fresh start after tables are opened (conform_initialise), handed over by
// Conform when the plug-in loads (ftm_setConformInitialise); not called before.
typedef int (*FtmConformInitialise)(WCharCP tableNames);
void ftm_setConformInitialise(FtmConformInitialise initialise);
void fteDialog_setClipboardMode(int mode);

}  // extern "C"
