// reportViewer: what the rest of the plug-in reads from the report viewer (dialog 36): the row
// the user selected, with the design file, model, element and feature or symbology it names.
// The viewer itself is not built yet; its least form (reportViewer.cpp) is never open and has no
// selected row.
#pragma once

#include <cstdint>

#include "MicroStation/Features/feature.h"
#include "MicroStation/Common/qvSymb.h"
#include "host/dialogmgr/DialogMgr.h"

enum { REPORTVIEWER_TEXT_CHARS = 1024, REPORTVIEWER_KIND_CHARS = 64 };

// The selected row of the report viewer. Texts are empty and numbers 0 where the row names
// nothing; the feature and symbology belong to the viewer.
typedef struct REPORTVIEWER_ROW {
  char16_t designFile[REPORTVIEWER_TEXT_CHARS];  // full or compacted ("...") path; empty: the active file
  char16_t modelName[REPORTVIEWER_TEXT_CHARS];   // empty: the default model
  uint32_t filePos;                              // the element's file position, or 0
  uint64_t elementId;                            // the element's id, or 0
  QVLIB_SYMBOLOGYFEATURE* feature;               // the feature of the row, or null
  QVLIB_ELEMENTSYMBOLOGY const* symbology;       // the symbology of the row, or null
  char16_t kind[REPORTVIEWER_KIND_CHARS];        // the row kind, e.g. "ELEMENT OUTSIDE BORDER SHAPE"
} REPORTVIEWER_ROW;

extern "C" {

// The selected row of the report viewer into *row; rowValue is the viewer's row index, in and
// out. 0 when a row was selected, 32768 otherwise (and without a record).
int viewRep_getSelectedFromReport(REPORTVIEWER_ROW* row, int* rowValue);
// The open report viewer (dialog 36), its list box and list model (each output may be null).
// 0 when the viewer is open, 32768 otherwise.
int viewRep_getDialogItems(MSDialogP* dialog, RawItemHdr** listBox, ListModelP* listModel);
// Refreshes the viewer's items.
void viewrep_updateDialog(MSDialogP dialog);

}  // extern "C"
