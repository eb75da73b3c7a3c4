// toolsSuggest: suggested features. A drafter's suggestion is a feature of the feature table
// "Suggested_Features" (root flag 8192), three groups deep: the suggesting user ("login (Full
// Name)"), the design file, and the destination path (the dotted path of a group of a real
// table, its first element the table). A review accepts a suggestion into its destination (a
// copy of the feature, the suggestion and its emptied groups deleted), rejects it, or leaves it;
// the suggesting user gets a message from the reviewer about the outcome, with a Sent copy.
//
// The tables above the tools (loading a stored table into the tree, deleting a stored table)
// are handed over by the feature-table manager (toolsSuggest_setStore).
#pragma once

#include <string>

#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"

struct QVLIB_LINKEDLISTNODE;

namespace toolsSuggestTexts {
inline constexpr char16_t kTableName[] = u"Suggested_Features";
inline constexpr char kUnknownDesign[] = "Unknown Design File";
inline constexpr char kUnknownLogin[] = "Unknown";
inline constexpr char kUnknownUser[] = "Unknown User";
inline constexpr char16_t kAccept[] = u"Accept";
inline constexpr char16_t kReject[] = u"Reject";
inline constexpr char16_t kSelectGroup[] = u"Select Group to Insert Into";
inline constexpr char16_t kNoneToReview[] = u"There are no outstanding suggested features to review.";
inline constexpr char16_t kFeatureMissing[] = u"WARNING: Couldn't find suggested feature:\n '%s'.";
inline constexpr char16_t kTableMissing[] = u"WARNING: Couldn't open destination feature table '%s'.";
inline constexpr char16_t kContinue[] = u"\n\nDo you wish to continue with the current operation?";
inline constexpr char16_t kGroupMissing[] =
    u"WARNING: Couldn't find destination group:\n\n '%s'\n\nPress 'OK' to add the feature to the root of the "
    u"destination table, or 'Cancel' to skip processing of this feature altogether.";
inline constexpr char16_t kNoDestination[] = u"No feature table group has been defined for the current feature.";
inline constexpr char16_t kSetLocation[] =
    u"Make sure that the 'Location' text field is set to a valid feature group to add the new feature into.";
inline constexpr char kApproved[] =
    "The suggested feature named '%s' from the design file:\n '%s'\nhas been approved by the administrator and added "
    "to the feature table path:\n '%s'";
inline constexpr char kRejected[] =
    "The suggested feature named '%s' from the design file:\n '%s'\nhas been rejected by the administrator.";
}  // namespace toolsSuggestTexts

// The root flag of the suggestion table.
enum : uint32_t { TOOLSSUGGEST_RootFlag = 8192 };
enum : size_t { TOOLSSUGGEST_SymbologyTextMax = 511 };

// SuggestionDecision.
enum {
  SUGGESTION_Undecided = 0,
  SUGGESTION_Accept = 1,
  SUGGESTION_Reject = 2,  // also an accepted suggestion once its feature is copied
};

// List icons of the decisions.
enum { TOOLSSUGGEST_IconAccept = 39171, TOOLSSUGGEST_IconReject = 39172, TOOLSSUGGEST_IconUndecided = 39173 };

// One row of the review list (8-bit texts).
typedef struct SuggestionEntry {
  char name[256];
  char description[256];
  char destination[256];    // dotted path of the destination group, the table first
  char symbologyText[512];  // the feature's symbology, lines joined by line breaks
  char designFile[256];
  char login[256];
  char fullName[256];
  QVLIB_SYMBOLOGYFEATURE* feature;
  int32_t decision;  // SUGGESTION_*
} SuggestionEntry;

extern "C" {

// What the tools ask of the feature-table manager; a member not handed over is skipped.
typedef struct ToolsSuggestStore {
  // Loads the stored table of that name after the last top-level table of *tree (the tree when
  // empty) and lists its entry; its root, or null.
  QVLIB_SYMBOLOGYFEATURE* (*loadTable)(QVLIB_SYMBOLOGYFEATURE** tree, WCharCP name);
  // Deletes the stored table of that name and its entry in the table list.
  int (*deleteTable)(WCharCP name);
  // Whether the store has a feature table of that name.
  bool (*findTable)(WCharCP name);
  // Writes the modified loaded tables back to the store.
  int (*exportAll)(void);
  // Writes the loaded suggestion table of the tree to the store (the suggest privilege needed).
  int (*exportSuggestions)(QVLIB_SYMBOLOGYFEATURE* tree);
} ToolsSuggestStore;
QV_EXPORT void toolsSuggest_setStore(ToolsSuggestStore const* store);

// Whether the feature's top parent is the suggestion table.
QV_EXPORT bool toolsSuggestFeature_isInSuggestedList(QVLIB_SYMBOLOGYFEATURE const* feature);
// Fills an entry from a suggested feature (not a group). 32768 for null arguments or a group.
QV_EXPORT int toolsSuggestFeature_addToList(SuggestionEntry* entry, QVLIB_SYMBOLOGYFEATURE* feature);
// A new list (*listOut) of the table's suggestions in tree order; 32768 without any.
QV_EXPORT int toolsSuggestFeature_importTableToLinkedList(QVLIB_LINKEDLISTNODE** listOut,
                                                          QVLIB_SYMBOLOGYFEATURE* table);
// Deletes the user groups of the table whose login differs (case ignored) from login. 0.
QV_EXPORT int toolsSuggestFeature_markOtherUsers(QVLIB_SYMBOLOGYFEATURE* table, const char* login);
// The four cells of a review row: decision (with its icon), destination table, name, full name.
QV_EXPORT int toolsSuggestFeature_setListModelRow(ListRowP row, SuggestionEntry const* entry);
// Whether the store holds the suggestion table ("Suggested_Features").
QV_EXPORT bool toolsSuggestFeature_findFeatureTable(void);
// The review of the tree's suggestion table (loaded from the store after the last top-level
// table when it is not in the tree): a new list (*listOut) of its suggestions and, when listModel
// is given, one four-cell row per entry added to it. 32768 without a suggestion table or
// suggestions.
QV_EXPORT int toolsSuggestFeature_importTableToListModel(ListModelP listModel, QVLIB_SYMBOLOGYFEATURE** tree,
                                                         QVLIB_LINKEDLISTNODE** listOut);
// The review list box of the dialog refilled from list (a new model, one row per entry), its
// top row and selected row kept. 32768 without the list box or the list.
QV_EXPORT int toolsSuggestFeature_rebuildListModelFromLinkedList(MSDialogP dialog, QVLIB_LINKEDLISTNODE* list);
// Applies one entry's decision to the tree (see above); false when the user chose to stop.
QV_EXPORT bool toolsSuggestFeature_applyDecision(SuggestionEntry* entry, QVLIB_SYMBOLOGYFEATURE** tree);
// Applies every entry in list order; when the suggestion table is left without features it is
// removed from the tree and from the store. 0, or 32768 when stopped.
QV_EXPORT int toolsSuggestFeature_applyDecisions(QVLIB_LINKEDLISTNODE* list, QVLIB_SYMBOLOGYFEATURE** tree);
// Unloads the suggestion table, loads it again from the store (null when there is none) with,
// for ownOnly, only the logged-in user's suggestions; root flag 8192. An empty table is returned
// without linking it into the tree (the caller frees it).
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* toolsSuggestFeature_reloadIfRequired(QVLIB_SYMBOLOGYFEATURE** tree, bool ownOnly);
// Unlinks and frees the suggestion table and drops its entry from the loaded-table list; 32768
// when it was not loaded.
QV_EXPORT int toolsSuggestFeature_unload(QVLIB_SYMBOLOGYFEATURE** tree);

// The suggestion table of the tree: the loaded one, else the stored one loaded, else a new empty
// table; a table loaded or made here is appended after the last top-level table (it is the tree
// when the tree is empty). Root flag 8192. Null without a tree slot or when none can be made.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* toolsSuggestFeature_getOrCreateSuggestionTable(QVLIB_SYMBOLOGYFEATURE** tree);

// Loads the entry's destination table into the tree unless it is there. 0.
QV_EXPORT int toolsSuggestFeature_loadTableForLinkedListNode(SuggestionEntry const* entry,
                                                             QVLIB_SYMBOLOGYFEATURE** tree);
// Writes the modified loaded tables back through the store; 32768 without one.
QV_EXPORT int toolsSuggest_exportAll(void);
// Writes the tree's suggestion table to the store: 32768 without a store, without the table or
// without the privilege to suggest features.
QV_EXPORT int toolsSuggestFeature_exportSuggestions(QVLIB_SYMBOLOGYFEATURE* tree);

// The accept button's check of a destination: 0, or the warning shown (kNoDestination or
// kTableMissing, each with kSetLocation) and 32768.
QV_EXPORT int toolsSuggestFeature_checkDestination(SuggestionEntry const* entry, QVLIB_SYMBOLOGYFEATURE* tree);

}  // extern "C"

namespace toolsSuggest {
// The full description of the feature's symbology, its parts joined by separator and cut at the
// last separator within TOOLSSUGGEST_SymbologyTextMax bytes (8-bit text).
std::string symbologyText(QVLIB_SYMBOLOGYFEATURE const* feature, char16_t const* separator);
}  // namespace toolsSuggest
