// draftByRangesSizes: the size side of drafting by scale ranges (dialog 101): the hints of the
// allowed ranges at a scale, the rows of the drawing-scale list, the dialog's size by feature
// type, the check of a typed text size against the feature with its refusal message, and the
// size key-ins.
#pragma once

#include <cstddef>
#include <string>

#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"

extern "C" {

// Writes each of the feature's range texts (text height and width, cell x, y, z scale) rescaled by
// scale into its hint of the by-ranges record as "(%s)" (at most 56 characters of range, cut at a
// comma); a hint without a range is emptied.
QV_EXPORT void draftByRanges_updateHintsByScale(QVLIB_SYMBOLOGYDIALOG const* feature, double scale);
// The drawing-scale list: one row per member of the multi-scale list (", " separated), else one
// row of the effective scale ("%.5lf"); the member within 0.001 of the effective scale reads
// "%s (Active)". The number of rows.
QV_EXPORT int draftByRanges_fillScaleList(ListModelP model, const char* multiScales, double effectiveScale);
// One row per number of a multi-scale text (", " separated) inserted from row on (below 0 or
// past the end: appended), the number printed "%.5lf" in the column; stops at the first text that
// is no number. The number of rows inserted (0 for a null model or text).
QV_EXPORT int draftByRanges_insertMultiscaleStringToListModel(ListModelP model, WCharCP text, int row, int column);
// Dialog 101's size in dialog units for the feature: 240 x 240 for types 3, 6, 7; cells 240 x 156
// with drawing-scale mode 1, else 240 x 204; others 222 x 90.
QV_EXPORT void draftByRanges_dialogSize(QVLIB_SYMBOLOGYDIALOG const* feature, int* width, int* height);
// Sends the text height (width) key-in for the active feature: "th=%lf" / "tw=%lf", or the
// dimension forms.
QV_EXPORT int draftByRanges_sendTextHeightCmd(double height, bool isDimension);
QV_EXPORT int draftByRanges_sendTextWidthCmd(double width, bool isDimension);
// Both at once: "tw=%lf;th=%lf", or the dimension form.
QV_EXPORT int draftByRanges_sendTextSizesCmd(double width, double height, bool isDimension);
// Checks a typed text height (or width) in master units at compareScale against the feature.
// Accepted: true, *sendValue the entered value. Refused: false, *message the text to show (in
// *box the message box: -119 with a range, -97 without) and *sendValue the feature's size at
// resetScale. A feature that sets no such size accepts anything.
QV_EXPORT bool draftByRanges_checkTextSize(QVLIB_SYMBOLOGYDIALOG const* feature, bool height, double entered,
                                           double compareScale, double resetScale, std::u16string* message,
                                           int* box, double* sendValue);

}  // extern "C"
