// featureTable: the feature tree as a whole: the pre-order walk that decides "the first matching
// feature" for Conform, Drafting and the editor, its flag-filtered forms, renumbering, table
// roots and the loaded tree, modified marks of loaded tables, sorting, hiding, drop-downs, the
// level, line-style and font mapping checks, backups of dictionary files, the table checksum and
// info strings, and the restart of feature chains after a placement.
//
// Walk order: a record, then its whole subtree, then its next sibling; a callback's non-zero
// result ends the walk at that record. Every search for the first feature in tree order is this
// walk started at the head of the loaded tree.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "qvList/qvList.h"

struct FeatureTableEntry;

// A walk callback: (record, argument); non-zero stops the walk at the record.
typedef int (*FeatureCallback)(QVLIB_SYMBOLOGYFEATURE* record, void* argument);
// A walk callback of the V walks: the arguments arrive as one argument list, read afresh for
// every record.
typedef int (*FeatureCallbackV)(QVLIB_SYMBOLOGYFEATURE* record, va_list args);

// The feature model's state that the settings record has no member for yet: the loaded tree,
// the loaded-table list, the discipline's storage type and the standards folder. Zero at load.
// The configuration values it reads (_QUORVEX_CHECK_SHAPESASLINEAR, _QUORVEX_CHECK_PATTERNS,
// _QUORVEX_TABLE_BACKUP_MAX) are gSettings.config's.
typedef struct FEATURE_MODEL_SETTINGS {
  QVLIB_SYMBOLOGYFEATURE* loadedTree;  // head of the chain of loaded table roots
  QVLIB_LINKEDLISTNODE* loadedTables;  // FeatureTableEntry records (list flags 2)
  int32_t storageType;                 // of the discipline: 1 dictionary files, otherwise database
  int32_t reserved;
  char16_t standardsFolder[1024];      // the standards folder (fallback for the dictionary folder)
  char companyName[256];               // the logged-in user's company (8-bit): line 5 of dictionary files
} FEATURE_MODEL_SETTINGS;

// Sort keys of featureTable_sortListInGroups.
enum {
  FEATURE_SORT_Name = 0,
  FEATURE_SORT_Type = 1,
  FEATURE_SORT_Level = 4,
  FEATURE_SORT_Description = 5,
};

// Hiding modes of featureTable_setHidden.
enum {
  FEATURE_HIDE_Alternate = 0,  // 0x40
  FEATURE_HIDE_Hidden = 1,     // 0x200
  FEATURE_HIDE_ByUser = 2,     // 0x2000
};

// The drafting command that places the feature named by its argument.
#define FEATURE_CMD_PlaceByName 0x03040000u

extern "C" {

FEATURE_MODEL_SETTINGS* featureModel_getSettings(void);
// Test support: the settings back to zero (the loaded tree is not freed).
void featureModel_resetSettingsForTests(void);

// --- walks -----------------------------------------------------------------------------------------
QVLIB_SYMBOLOGYFEATURE* featureTable_modifyFeatureList(QVLIB_SYMBOLOGYFEATURE* first, FeatureCallback callback,
                                                       void* argument);
QVLIB_SYMBOLOGYFEATURE* featureTable_modifyFeatureListV(FeatureCallbackV callback, QVLIB_SYMBOLOGYFEATURE* first,
                                                        ...);
QVLIB_SYMBOLOGYFEATURE* featureTable_modifyFeatureListVAList(FeatureCallbackV callback,
                                                             QVLIB_SYMBOLOGYFEATURE* first, va_list args);
// Visits only records with a bit of the mask. The next sibling is read before the record is
// handed over and, with children first, a record's subtree is finished before the record, so the
// callback may delete or move the record it is given.
QVLIB_SYMBOLOGYFEATURE* featureTable_modifyFeaturesByFlag(QVLIB_SYMBOLOGYFEATURE* first, FeatureCallback callback,
                                                          void* argument, bool childrenFirst, uint32_t mask);
QVLIB_SYMBOLOGYFEATURE* featureTable_modifyFeaturesByFlagV(QVLIB_SYMBOLOGYFEATURE* first, FeatureCallbackV callback,
                                                           bool childrenFirst, uint32_t mask, ...);
QVLIB_SYMBOLOGYFEATURE* featureTable_modifyFeaturesByFlagVAList(QVLIB_SYMBOLOGYFEATURE* first,
                                                                FeatureCallbackV callback, bool childrenFirst,
                                                                uint32_t mask, va_list args);
QVLIB_SYMBOLOGYFEATURE* featureTable_findFirstByFlag(QVLIB_SYMBOLOGYFEATURE* first, uint32_t mask);

// --- identity and size -----------------------------------------------------------------------------
// Ids 0, 1, 2, ... in walk order, parent ids from the parents' new ids; returns null.
QVLIB_SYMBOLOGYFEATURE* featureTable_addListIds(QVLIB_SYMBOLOGYFEATURE* first);
int featureTable_getListSize(QVLIB_SYMBOLOGYFEATURE* first);
bool featureTable_isEmpty(const QVLIB_SYMBOLOGYFEATURE* record);
bool featureTable_containsFeature(QVLIB_SYMBOLOGYFEATURE* first, const QVLIB_SYMBOLOGYFEATURE* record);
int featureTable_debugFeatureList(QVLIB_SYMBOLOGYFEATURE* first, int level);

// --- table roots and the loaded tree ---------------------------------------------------------------
QVLIB_SYMBOLOGYFEATURE* featureTable_createList(WCharCP tableName);
int featureTable_destroyList(QVLIB_SYMBOLOGYFEATURE** first);
void featureTable_destroyChain(QVLIB_SYMBOLOGYFEATURE** head, QVLIB_SYMBOLOGYFEATURE* record);
QVLIB_SYMBOLOGYFEATURE* featureTable_findByTableName(QVLIB_SYMBOLOGYFEATURE* record, WCharCP name, bool fromHere);
QVLIB_SYMBOLOGYFEATURE* featureTable_getSuggestionTable(QVLIB_SYMBOLOGYFEATURE* tree);
int featureList_deleteAndClearByFlag(QVLIB_SYMBOLOGYFEATURE* first, uint32_t mask);

// --- modified marks of the loaded-table list -------------------------------------------------------
bool featureTable_areAnyModified(QVLIB_LINKEDLISTNODE* list);
int featureTable_setModifiedAllTables(QVLIB_LINKEDLISTNODE* list, bool value);
bool featureTable_setModifiedByFeature(QVLIB_LINKEDLISTNODE* list, QVLIB_SYMBOLOGYFEATURE* record, bool value);
bool featureTable_setModifiedByTable(FeatureTableEntry* entry, bool value);

// --- other table operations ------------------------------------------------------------------------
int featureTable_sortListInGroups(QVLIB_SYMBOLOGYFEATURE* first, int key, bool all);
int featureTable_sortSiblings(QVLIB_SYMBOLOGYFEATURE* first, int key);
// Whether q comes after p under the key.
bool featureTable_compareForSort(const QVLIB_SYMBOLOGYFEATURE* q, const QVLIB_SYMBOLOGYFEATURE* p, int key);
int featureTable_setHidden(QVLIB_SYMBOLOGYFEATURE* record, bool hide, int mode, bool withDescendants);
int featureTable_setDropdown(QVLIB_SYMBOLOGYFEATURE* record, bool on, bool withDescendants);
int featureTable_checkFeatureTableMapping(QVLIB_SYMBOLOGYFEATURE* tree, bool checkLevels, bool ignored1,
                                          bool checkLineStyles, bool checkFonts, bool ignored2, bool ignored3,
                                          bool showWarnings, bool showLevelReport);
int featureTable_checkLevelMapping(QVLIB_SYMBOLOGYFEATURE* tree, bool show, bool offerToCreate);
int featureTable_checkLineStyleMapping(QVLIB_SYMBOLOGYFEATURE* tree, bool show);
int featureTable_checkFontMapping(QVLIB_SYMBOLOGYFEATURE* tree, bool show);
// The dictionary folder of a discipline (null or empty: the logged-in one): the discipline's
// folder, else the discipline's name under the standards folder. 0, or 0x8000 for a missing
// buffer.
int featureTable_getDictionaryFolder(WCharP folder, size_t size, WCharCP discipline);
int featureTable_backup(WCharCP tableName, bool removeSource, bool reportMissing);
int featureTable_getChecksum(uint32_t digest[5], const FeatureTableEntry* entry);
int featureTableInfo_getStrings(WCharP* names, WCharP* versions, WCharP* modified, WCharP* checksums,
                                const FeatureTableEntry* entry);
int featureTableInfo_buildTableStringsFromList(QVLIB_LINKEDLISTNODE* list, WCharCP filter, WCharP* names,
                                               WCharP* versions, WCharP* modified, WCharP* checksums);
WCharP featureTableInfo_buildNamesFromList(QVLIB_LINKEDLISTNODE* list);
int feature_restartChain(QVLIB_SYMBOLOGYFEATURE* record, QVLIB_SYMBOLOGYFEATURE* tree, int id);
int feature_restartChainMonitor(QVLIB_SYMBOLOGYFEATURE* record, QVLIB_SYMBOLOGYFEATURE* tree, int id);

}  // extern "C"
