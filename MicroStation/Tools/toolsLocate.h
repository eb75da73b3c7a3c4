// toolsLocate: the element locate tools' machinery: the locate function the accept step calls
// for each accepted element (one picked element, or every member of the selection set with a
// completion bar above 40 members), the element search for the scan's types and for cells, and
// the pre-locate checks (orphan cells, non-selectable elements).
#pragma once

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlElmdscr.h"

namespace toolsLocateTexts {
inline constexpr char16_t kProcessingSelection[] = u"Processing selection set... Press <RESET> to cancel";
inline constexpr char16_t kAbortSelection[] = u"Abort processing selection set?";
inline constexpr char16_t kNotSupported[] = u"This command is not yet supported.";
inline constexpr char16_t kSingleClickHelp[] =
    u"In single-click drafting mode, you need to use the <CTRL> and/or <SHIFT> keys to select one or more features "
    u"for use with the 'Find Feature' and 'Filter Feature' tools.";
inline constexpr char16_t kNoFeatureSelected[] = u"No feature currently selected";
inline constexpr char16_t kNoInsertionPoint[] =
    u"No feature is currently selected to define the insertion point.\n\nSelect 'OK' to paste the new features into "
    u"the root of the feature table, otherwise 'Cancel' to abort inserting new features.";
inline constexpr char16_t kAlreadyMatches[] = u"This element already matches feature:\n'%s'";
inline constexpr char16_t kInSuggestionList[] =
    u"The matching feature is currently in the Suggestion List and can not be shown.";
inline constexpr char16_t kInSuggestionListDetail[] =
    u"The matching feature '%s' can not be shown in the list box, because it is in the Suggested Feature list and "
    u"has not yet been approved by a CAD administrator.";
inline constexpr char16_t kHiddenFeature[] = u"The matching feature is hidden by the CAD administrator.";
inline constexpr char16_t kHiddenFeatureDetail[] =
    u"The matching feature:\n '%s'\ncan not be shown in the list box, because it is flagged as a hidden feature by "
    u"the CAD Administrator.";
inline constexpr char16_t kFeatureIs[] = u"Feature: '%s'";
inline constexpr char16_t kNoMatch[] =
    u"This element does not match any of the features in the currently loaded Feature Tables.";
inline constexpr char16_t kMatchGroup[] =
    u"The currently selected feature is a group. Groups can not be used with the match tool.";
inline constexpr char16_t kAbortProcessing[] = u"Abort processing?";
// The readers of one element (the texts as the product has always shown them).
inline constexpr char16_t kNotTagged[] = u"Element is not tagged";
inline constexpr char16_t kNotTaggedDetail[] = u"The selected element does have any attached tags.";
inline constexpr char16_t kNoItemTypes[] = u"Element has no Item Types";
inline constexpr char16_t kNoItemTypesDetail[] = u"The selected element does have any attached Item Types.";
// The suggestion table (its features cannot be shown until approved).
inline constexpr char kSuggestionTable[] = "Suggested_Features";
}  // namespace toolsLocateTexts

enum {
  // Selection sets larger than this show the completion bar.
  TOOLSLOCATE_QuietSelectionMax = 40,
  TOOLSLOCATE_CellSearchCount = 15,
  // Locate modes (gSettings.dialog.feature.iLocateMode).
  TOOLSLOCATE_Identify = 0,
  TOOLSLOCATE_Add = 1,
  TOOLSLOCATE_Match = 2,
  TOOLSLOCATE_Find = 3,
  TOOLSLOCATE_Watermark = 4,
  // User data shorter than this are copied whole (entry type 0), longer ones cut to it (type 2).
  TOOLSLOCATE_UserDataMax = 255,
  // The report viewer (the reports' dialog 36), which has no feature list box to locate into.
  TOOLSLOCATE_ReportViewerDialogId = 36,
};

extern "C" {

// The function run for each accepted element: the feature tree, the element's file position and
// model, single 1 for one located element and 0 for each member of a selection set. True stops
// the processing of a selection set.
typedef bool (*ToolsLocateFunc)(QVLIB_SYMBOLOGYFEATURE* tree, UInt32 filePos, DgnModelRefP model, int single);
void toolsLocate_setLocateFuncP(ToolsLocateFunc function);
// Whether the report viewer (TOOLSLOCATE_ReportViewerDialogId) is open.
bool toolsLocate_reportViewerOpen(void);
// With single-click drafting on, tells once how to select features for the find and filter tools
// (clearing biShowSingleClickHelp).
void toolsLocate_showSingleClickHelp(void);
ToolsLocateFunc toolsLocate_getLocateFuncP(void);

// Locates the host element types whose bits are set in typeMask (wordCount 16-bit words, bit t
// the type t); the two flags let orphan cells and non-selectable elements through the checks.
void toolsLocate_setSearchType(UInt16 const* typeMask, int wordCount, bool orphanCellsAllowed,
                               bool nonSelectableAllowed);
// toolsLocate_setSearchType with the Conform scan's element types (gSettings.conform.searchTypes).
void toolsLocate_setScanSearch(bool orphanCellsAllowed, bool nonSelectableAllowed);
// Locates the cell search list (cell header, shared cell, text, text node, line, line string,
// complex shape, complex string, B-spline curve, arc, curve, ellipse, shape, dimension, tag),
// without cell headers or shared cells when they are not allowed; unless noFilter, only cells
// that are not orphan cells pass the check.
void toolsLocate_setForCellSearch(bool allowCells, bool allowSharedCells, bool noFilter);
// The cell search list (TOOLSLOCATE_CellSearchCount types).
int const* toolsLocate_getCellSearchList(void);
// The pre-locate check of the search in force: whether the element may be located (an element
// that cannot be read is let through).
bool toolsLocate_filterElement(MSElementCP element);

// The callback of the one-element reader: the options block, the element's symbology, its
// position and model; the low byte of the result is the reader's result.
typedef int (*ToolsReadOneFunc)(QVLIB_SYMBOLOGYDIALOG* options, QVLIB_ELEMENTSYMBOLOGY const* symbology,
                                UInt32 filePos, DgnModelRefP model);
// Remembers the callback and the block and starts a modify command (reset restarts it, a pick
// runs the callback on the picked element) that locates the scan's types, orphan cells allowed.
bool toolsLocate_selectOneElm(ToolsReadOneFunc callback, QVLIB_SYMBOLOGYDIALOG* featureOptions, int commandMessage);
// The accept step of the one-element reader; the result of the callback (32768 for an element
// that cannot be read). The default command starts afterwards.
int toolsLocate_acceptOneElement(void);
// Readers for the feature table editor's buttons: a picked element's tags, item types or user
// data copied into the options block as its switches ask, then committed. 0 (nothing for null).
int toolsLocate_readTags(QVLIB_SYMBOLOGYDIALOG* featureOptions);
int toolsLocate_readItemTypes(QVLIB_SYMBOLOGYDIALOG* featureOptions);
int toolsLocate_readUserDataAttribute(QVLIB_SYMBOLOGYDIALOG* featureOptions);
// The copiers themselves: an untagged element (or one without item types) is reported and the
// editor's tag (item-type) page queued, the block unchanged; 0, or 32768 when nothing was copied.
int toolsLocate_copyTags(QVLIB_SYMBOLOGYDIALOG* options, QVLIB_ELEMENTSYMBOLOGY const* symbology, UInt32 filePos,
                         DgnModelRefP model);
int toolsLocate_copyItemTypes(QVLIB_SYMBOLOGYDIALOG* options, QVLIB_ELEMENTSYMBOLOGY const* symbology, UInt32 filePos,
                              DgnModelRefP model);
int toolsLocate_copyUserData(QVLIB_SYMBOLOGYDIALOG* options, QVLIB_ELEMENTSYMBOLOGY const* symbology, UInt32 filePos,
                             DgnModelRefP model);

// The key-ins 03 11 01 00 (locate in the current mode), 03 11 1b 02 (identify), 03 11 1b 01
// (add) and 03 11 1b 03 (find). Without a feature list box identify and add fall back to find.
void toolsLocate_locate(WCharCP unparsed);
void toolsLocate_identify(WCharCP unparsed);
void toolsLocate_add(WCharCP unparsed);
void toolsLocate_find(WCharCP unparsed);
// The default locate function, by the locate mode: identify selects the row of the first
// matching feature (or says why it cannot be shown), add puts a new feature made from the
// element after the selected one (temporary unless added by an editor in the feature table
// editor), match gives the selected feature the element's symbology. True stops a selection set
// (a cancel, a missing selection, a confirmed abort).
bool toolsLocate_processElement(QVLIB_SYMBOLOGYFEATURE* tree, UInt32 filePos, DgnModelRefP model, int single);
// The accept step of mode 4: the watermark record of the located cell in dialog 40.
void toolsLocate_showWatermark(void);

// The accept step of the locate tools: the locate function for every member of an active
// selection set (stopping at a true result or a confirmed abort; the default command starts
// afterwards), else once for the picked element, whose tool then starts again with the selected
// feature's row shown in the open feature list.
void toolsLocate_acceptElement(void);

}  // extern "C"
