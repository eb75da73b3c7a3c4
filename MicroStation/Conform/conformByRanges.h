// conformByRanges: the by-ranges dialog (65) of Change and Change All. A by-ranges feature allows
// a range for some properties (level, colour, weight, style, dimension and text style, font,
// text height and width, cell X, Y and Z scale); before the feature is written the user picks
// the values here. The dialog works on gSettings.dialog.conform.byRanges; the opener copies the
// picks into the feature copy that is written (conformDialog_getDraftByRangesSettings).
#pragma once

#include "MicroStation/Features/tree/feature.h"
#include "host/dialogmgr/DialogMgr.h"

enum : int {
  BYRANGES_DialogId = 65,
  BYRANGES_HookGeneral = 0xa064,
  BYRANGES_HookCombo = 0xa065,
  BYRANGES_Level = 38093,
  BYRANGES_Colour = 38094,
  BYRANGES_Style = 38095,
  BYRANGES_Weight = 38096,
  BYRANGES_DimStyle = 38090,
  BYRANGES_TextStyle = 38091,
  BYRANGES_Font = 38092,
  BYRANGES_Scale = 38097,
  BYRANGES_TextHeight = 36632,
  BYRANGES_TextWidth = 36633,
  BYRANGES_WidthHint = 36634,
  BYRANGES_HeightHint = 36635,
  BYRANGES_CellX = 36636,
  BYRANGES_CellY = 36637,
  BYRANGES_CellZ = 36638,
  BYRANGES_CellXHint = 36639,
  BYRANGES_CellYHint = 36640,
  BYRANGES_CellZHint = 36641,
  BYRANGES_ApplyScale = 35590,
  BYRANGES_ShowActual = 59001,
  BYRANGES_AnnotationLock = -13601,
  BYRANGES_Picture = 40660,
};

extern "C" {

// The feature the dialog edits into buffer's options (after the 32 bytes of tree links): the
// match-list row's candidate while the Conform dialog is open, else the tree's feature
// ulByRangesFeatureId (the whole record). 0 when a feature was copied; 32768 without a located
// element, a selected row or the feature.
int conformByRangesHooks_getActiveFeature(QVLIB_SYMBOLOGYFEATURE* buffer);
// 1 when _QUORVEX_DRAFT_BY_RANGES is on and the active feature allows by-ranges values, else 0.
int conformByRangesHooks_isFeatureConformByRanges(void);
// Fills the open dialog from the active feature and the located element. 0, 32768 without one.
int conformByRangesHooks_initializeFeature(void);
// Rebuilds the level picker of dialog 65 and, where the feature's colour, weight or line style is
// ByLevel (or its allowed list names "ByLevel"), the colour, line-style and weight pickers for
// the level; each rebuilt picker keeps only what the feature allows. 0; 32768 without the dialog
// or a feature.
int conformByRangesHooks_rebuildV8SymbologyByLevel(DgnModelRefP model, LevelId levelId, WCharCP levelName,
                                                   QVLIB_SYMBOLOGYDIALOG const* feature);
// The five hints "(%s)" from the feature's ranges with every number scaled by scale. 0.
int conformByRanges_updateHintsByScale(QVLIB_SYMBOLOGYDIALOG const* feature, double scale);
void conformByRangesHooks_close(void);
// Runs dialog 65 modally; on OK copies the picks into options' symbology. 0 after OK, 32768
// after Cancel or when the dialog cannot be opened.
int conformByRanges_runDialog(QVLIB_SYMBOLOGYDIALOG* options);

void conformByRangesHooks_general(DialogItemMessage* dimP);
void conformByRangesHooks_comboBox(DialogItemMessage* dimP);

}  // extern "C"
