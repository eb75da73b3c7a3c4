// conformChangeCriteria: the change-criteria dialog (96), in which the user reviews and edits
// the symbology of one feature under a caller's title and explanation before it is suggested as
// an addition to the standard. The dialog edits the symbology record it is given a copy of; the
// caller's block and the shared key-in text change only after OK.
#pragma once

#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dialogmgr/DialogMgr.h"

enum : int {
  CHANGECRITERIA_DialogId = 96,
  CHANGECRITERIA_TabPages = 42324,
  CHANGECRITERIA_Explanation = 40426,
  CHANGECRITERIA_KeyinSize = 8192,
};

extern "C" {

// 0 after OK with options replaced by the edited record and the key-in script rebuilt; 32768
// when the dialog cannot be opened or is cancelled. Without options (or with the record itself)
// the dialog edits the record in place and the result is 32768 without a key-in.
int conformChangeCriteria_getSymbology(QVLIB_SYMBOLOGYDIALOG* options, WCharCP title, const char* explanation);
// The record the dialog's items edit ("symbologyDialog").
QVLIB_SYMBOLOGYDIALOG* conformChangeCriteria_record(void);
// Publishes the record as "symbologyDialog" (type "QVLIB_SYMBOLOGYDIALOG") for the items.
int conformChangeCriteria_publish(void);
// The feature editor's shared key-in text (CHANGECRITERIA_KeyinSize bytes).
char* conformChangeCriteria_keyin(void);
// The tab-page list resource and first page of a feature type; false for a type without pages.
bool conformChangeCriteria_pagesOf(int featureType, int* resourceId, int* firstPage);

void conformChangeCriteriaHooks_dialog(DialogMessage* dmP);
void conformChangeCriteriaHooks_tabPageList(DialogItemMessage* dimP);

}  // extern "C"
