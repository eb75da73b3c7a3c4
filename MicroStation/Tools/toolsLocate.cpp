// toolsLocate: the locate function, the element search and the accept step (see toolsLocate.h).
#include "MicroStation/Tools/toolsLocate.h"

#include <vector>

#include "MicroStation/Common/scanSearchTypes.h"
#include "MicroStation/Common/mainFlags.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Tools/toolsServices.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlSelect.h"
#include "host/file/mdlSystemTicks.h"
#include "host/input/CommandState.h"
#include "host/input/ModifyCommand.h"
#include "host/system/SystemServices.h"
#include "host/ui/CompletionBar.h"
#include "platform/rt_guard.h"
#include "qvElm/qvElm.h"

namespace {

// Decides which elements can be picked and runs the locate function on the accepted ones. Setting
// up a search gives the host a list of element types and stores flags in one shared state, which
// the host's pre-locate filter reads for each candidate; a later search replaces both. The accept
// step calls the stored function once for a picked element, or for the members of the selection
// set in turn until something stops it.
struct LocateState {
  ToolsLocateFunc function = nullptr;
  bool orphanCellsAllowed = true;
  bool nonSelectableAllowed = true;
  bool cellsOnly = false;
};

LocateState& state() {
  static LocateState s;
  return s;
}

// toolsLocate_getCellSearchList hands out this array itself, to be read by
// TOOLSLOCATE_CellSearchCount. Too many entries would not compile, but too few would leave zeros
// at its end.
constexpr int kCellSearch[TOOLSLOCATE_CellSearchCount] = {
    MSELM_TYPE_CellHeader,    MSELM_TYPE_SharedCell,   MSELM_TYPE_Text,         MSELM_TYPE_TextNode,
    MSELM_TYPE_Line,          MSELM_TYPE_LineString,   MSELM_TYPE_ComplexShape, MSELM_TYPE_ComplexChain,
    MSELM_TYPE_BsplineCurve,  MSELM_TYPE_Arc,          MSELM_TYPE_Curve,        MSELM_TYPE_Ellipse,
    MSELM_TYPE_Shape,         MSELM_TYPE_Dimension,    MSELM_TYPE_Tag};

// The host's pre-locate filter: a non-zero answer refuses the element.
int preLocateFilter(MSElementCP element, UInt32, DgnModelRefP) { return toolsLocate_filterElement(element) ? 0 : 1; }

// Locked elements cannot be located; with filter, the checks of the search in force run before a
// pick.
void installChecks(bool filter) {
  mdlLocate_allowLocked(false);
  // A null filter replaces the one from an earlier search, whose checks would otherwise go on
  // refusing elements.
  mdlLocate_setFilter(filter ? &preLocateFilter : nullptr);
}

}  // namespace

extern "C" {

QV_EXPORT void toolsLocate_setLocateFuncP(ToolsLocateFunc function) { state().function = function; }

QV_EXPORT ToolsLocateFunc toolsLocate_getLocateFuncP(void) { return state().function; }

QV_EXPORT bool toolsLocate_reportViewerOpen(void) {
  return mdlDialog_find(TOOLSLOCATE_ReportViewerDialogId, nullptr) != nullptr;
}

QV_EXPORT int const* toolsLocate_getCellSearchList(void) { return kCellSearch; }

QV_EXPORT void toolsLocate_setSearchType(UInt16 const* typeMask, int wordCount, bool orphanCellsAllowed,
                               bool nonSelectableAllowed) {
  std::vector<int> types;
  // Bit 2 of word 1 stands for type 1 * 16 + 2 = 18. A null mask yields an empty type list.
  for (int word = 0; typeMask && word < wordCount; ++word)
    for (int bit = 0; bit < 16; ++bit)
      if (typeMask[word] & (1u << bit)) types.push_back(word * 16 + bit);
  mdlLocate_setElemSearchMask(static_cast<int>(types.size()), types.data());
  state().orphanCellsAllowed = orphanCellsAllowed;
  state().nonSelectableAllowed = nonSelectableAllowed;
  // Ends the check of an earlier cell search, which would otherwise take precedence over the two
  // flags.
  state().cellsOnly = false;
  installChecks(true);
}

QV_EXPORT void toolsLocate_setScanSearch(bool orphanCellsAllowed, bool nonSelectableAllowed) {
  UInt16 mask[SCAN_SUPPORTED_TYPE_SLOTS] = {};
  // Entries of zero or beyond the mask are skipped, so no write leaves the array. Type 17 sets bit
  // 1 of word 1.
  for (int type : gSettings.conform.searchTypes.types)
    if (type > 0 && type < 16 * SCAN_SUPPORTED_TYPE_SLOTS) mask[type / 16] = UInt16(mask[type / 16] | (1u << (type % 16)));
  toolsLocate_setSearchType(mask, SCAN_SUPPORTED_TYPE_SLOTS, orphanCellsAllowed, nonSelectableAllowed);
}

QV_EXPORT void toolsLocate_setForCellSearch(bool allowCells, bool allowSharedCells, bool noFilter) {
  std::vector<int> types;
  for (int type : kCellSearch)
    if ((type != MSELM_TYPE_CellHeader || allowCells) && (type != MSELM_TYPE_SharedCell || allowSharedCells)) types.push_back(type);
  mdlLocate_setElemSearchMask(static_cast<int>(types.size()), types.data());
  // The types other than cells stay in the host's search list either way; with this flag set,
  // toolsLocate_filterElement is what refuses them.
  state().cellsOnly = !noFilter;
  state().orphanCellsAllowed = state().nonSelectableAllowed = true;
  installChecks(!noFilter);
}

QV_EXPORT bool toolsLocate_filterElement(MSElementCP element) {
  if (!element) return true;
  const LocateState& s = state();
  const bool orphan = qvElm_isOrphanCell(element);
  // The cell check ignores the two flags, so orphan cells are refused here although
  // orphanCellsAllowed is true.
  if (s.cellsOnly) {
    const int type = mdlElement_getType(element);
    return (type == MSELM_TYPE_CellHeader || type == MSELM_TYPE_SharedCell) && !orphan;
  }
  // A true flag skips its check, so selectability is worked out only when non-selectable elements
  // are to be refused.
  return (s.orphanCellsAllowed || !orphan) && (s.nonSelectableAllowed || comSymb_elmIsSelectable(element));
}

QV_EXPORT void toolsLocate_acceptElement(void) {
  rt::guarded([&] {
    ToolsLocateFunc function = state().function;
    QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
    if (!mdlSelectionSet_isActive()) {
      DgnModelRefP model = nullptr;
      UInt32 pos = mdlElement_getFilePos(FILEPOS_CURRENT, &model);
      // The result is not used, as there is no series of elements to stop. The tree is passed on
      // even when it is null.
      if (function && pos) function(tree, pos, model, 1);
      // The selected feature is shown again in the open feature list; the modify command stays
      // active, so locating goes on.
      if (QVLIB_SYMBOLOGYFEATURE* selected = tree ? featureTable_findFirstByFlag(tree, FEATURE_FLAG_Selected) : nullptr)
        toolsServices_selectFeatureRow(tree, selected);
      return 0;
    }
    // Positions and models are copied before the function first runs, so that a change it makes to
    // the selection cannot disturb the walk.
    std::vector<UInt32> positions;
    std::vector<DgnModelRefP> models;
    for (int i = 0, n = mdlSelect_numSelected(); i < n; ++i) {
      UInt32 pos = 0;
      DgnModelRefP model = nullptr;
      // Members that cannot be read are left out and do not count towards the bar's limit or its
      // percentage.
      if (mdlSelect_getElement(&pos, &model, i) == 0) positions.push_back(pos), models.push_back(model);
    }
    const int count = static_cast<int>(positions.size());
    CompletionBarP bar = count > TOOLSLOCATE_QuietSelectionMax
                             ? mdlDialog_completionBarOpen(toolsLocateTexts::kProcessingSelection)
                             : nullptr;
    int shown = 0;
    for (int i = 0; i < count; ++i) {
      if (function && function(tree, positions[i], models[i], 0)) break;
      mdlSystem_pumpMessages();
      if (mainUtility_handleUserAbort(toolsLocateTexts::kAbortSelection, true)) break;
      // The bar is updated only when the whole percentage grows: of 200 members the first gives
      // 100 * 1 / 200 = 0 and no update, the second gives 1.
      const int percent = 100 * (i + 1) / count;
      if (bar && percent > shown) mdlDialog_completionBarUpdate(bar, nullptr, shown = percent);
    }
    // An early stop leaves the loop by this way too, so the bar is closed and the default command
    // started in both cases.
    if (bar) mdlDialog_completionBarClose(bar);
    mdlState_startDefaultCommand();
    return 0;
  });
}

}  // extern "C"
