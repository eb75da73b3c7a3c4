// newHisto: the element modification history of the active design file: the file-history dialog
// (92) with its chart of element modification times (watermarkGraph.cpp), and the selection of
// the elements modified inside or outside the scan period, which the Conform tool's key-ins use.
#pragma once

#include <cstdint>

#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

enum : int {
  NEWHISTO_DialogId = 92,
  NEWHISTO_DialogHookId = 41079,
  NEWHISTO_ItemHookId = 41080,
  NEWHISTO_GraphId = 40668,          // the drawing area (generic item)
  NEWHISTO_ScaleId = 37380,          // option button: the coarsest date-axis level wanted
  NEWHISTO_CountScaleId = 37381,     // option button (read only): the count-axis code of the last drawing
  NEWHISTO_ChartTypeId = 37383,      // option button: histogram or cumulative line
  NEWHISTO_AllModelsId = 37384,      // option button: the active model or every model of the file
  NEWHISTO_ShowScanPeriodId = 35690, // toggle, shown while a scan period is active
  NEWHISTO_ShowWatermarksId = 35691,
  NEWHISTO_ReferencesId = 35709,     // toggle: walk the references too
  NEWHISTO_CreatedId = 36750,
  NEWHISTO_FirstElmId = 36751,
  NEWHISTO_ModifiedId = 36752,
  NEWHISTO_LastElmId = 36753,
  NEWHISTO_NotWrittenId = 36754,     // shown while some entries are older than the year-2000 mark
  NEWHISTO_InScanRangeId = 36755,    // shown while a scan period is active
};

extern "C" {

// Collects and sorts the entries of the active design file, opens dialog 92 and fills its texts.
// The arguments are the chart-type and interval settings (the dialog draws from the settings). 0.
int newHisto_showDialog(int chartType, int majorInterval, int minorInterval, int countInterval);
// Draws the chart into the dialog's drawing area (collecting the entries first when there are
// none); the major and minor interval settings receive the date-axis codes chosen. The fifth
// argument has no effect. 0, or 32768 without a dialog.
int newHisto_draw(MSDialogP db, int chartType, int* majorInterval, int* minorInterval, int allModels);
// Fills the date texts and counts of the dialog's settings and synchronises its items. 0.
int histo_dialogUpdate(MSDialogP db);
// Draws the chart of dialog 92 again when the dialog is open and drawing is allowed (the scan
// period it marks changed); nothing otherwise.
void newHisto_redrawIfOpen(void);
// 0 clears the draw-allowed flag (false), 1 sets it (true), another value reads it.
bool newHisto_allowDraw(int value);
// Closes dialog 92 when it is open.
void newHisto_closeDialog(void);
// Frees the entries.
void newHisto_releaseAll(void);
// The file's creation and last-save times in seconds since 1970 (each output may be null). The
// status of the last-save conversion when that output is given, else of the creation one;
// 32768 when an output is missing or a date does not convert.
int newHisto_getFileCreateAndModifiedTime(int64_t* creation, int64_t* lastSave);
// Selects (add true) or deselects the graphic elements of the active model whose last
// modification lies inside (inside true) or outside the scan period. Nothing happens unless the
// first period is on. 0, or 32768 without an active model.
int newHisto_selectWithinScanPeriod(bool add, bool inside);
// Key-in 03 11 15: the dialog with the saved chart settings.
void newHisto_showDialogCmd(WCharCP unparsed);
void histoHooks_dialogHook(DialogMessage* message);
void histoHooks_itemHook(DialogItemMessage* message);

}  // extern "C"
