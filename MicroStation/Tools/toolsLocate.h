// toolsLocate: the element locate tools' machinery: the locate function the accept step calls
// for each accepted element (one picked element, or every member of the selection set with a
// completion bar above 40 members), the element search for the scan's types and for cells, and
// the pre-locate checks (orphan cells, non-selectable elements).
#pragma once

#include "MicroStation/Features/feature.h"
#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlElmdscr.h"

namespace toolsLocateTexts {
inline constexpr char16_t kProcessingSelection[] = u"Processing selection set... Press <RESET> to cancel";
inline constexpr char16_t kAbortSelection[] = u"Abort processing selection set?";
}  // namespace toolsLocateTexts

enum {
  // Selection sets larger than this show the completion bar.
  TOOLSLOCATE_QuietSelectionMax = 40,
  TOOLSLOCATE_CellSearchCount = 15,
};

extern "C" {

// The function run for each accepted element: the feature tree, the element's file position and
// model, single 1 for one located element and 0 for each member of a selection set. True stops
// the processing of a selection set.
typedef bool (*ToolsLocateFunc)(QVLIB_SYMBOLOGYFEATURE* tree, UInt32 filePos, DgnModelRefP model, int single);
void toolsLocate_setLocateFuncP(ToolsLocateFunc function);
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

// The accept step of the locate tools: the locate function for every member of an active
// selection set (stopping at a true result or a confirmed abort; the default command starts
// afterwards), else once for the picked element.
void toolsLocate_acceptElement(void);

}  // extern "C"
