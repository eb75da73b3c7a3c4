// conformScanOptions: the scan options of a Conform run (dialog 38 and the scan-option pages of
// the report options): the item hook of their items (which also serves the Conform dialog's
// filter text), the enabling of the items by the settings, and the texts that describe the scan
// types and the scan period for the Conform dialog's scan description.
#pragma once

#include "MicroStation/Common/mainSettings.h"
#include "host/dialogmgr/DialogMgr.h"
#include "qvTime/qvTime.h"

enum : int {
  SCANOPTIONS_DialogId = 38,
  SCANOPTIONS_Hook = 0xa043,
  SCANOPTIONS_FocusHelp = 40405,
  SCANOPTIONS_RestrictToBorder = 35077,
  SCANOPTIONS_AllowRanges1 = 35106,
  SCANOPTIONS_AllowRanges2 = 35210,
  SCANOPTIONS_SelectionSet = 35287,
  SCANOPTIONS_FirstType = 35550,  // the nine scan-type toggles 35550..35558
  SCANOPTIONS_LastType = 35558,
  SCANOPTIONS_ToggleAll = 35559,
  SCANOPTIONS_Period1 = 35065,
  SCANOPTIONS_Period2 = 35066,
  SCANOPTIONS_FixRanges = 37177,
  SCANOPTIONS_LevelMode = 37173,
  SCANOPTIONS_RestrictSort = 37175,
  SCANOPTIONS_Segment1 = 37370,
  SCANOPTIONS_Segment2 = 37372,
  SCANOPTIONS_Month1 = 37373,
  SCANOPTIONS_Month2 = 37374,
  SCANOPTIONS_Mode1 = 37375,
  SCANOPTIONS_Mode2 = 37376,
  SCANOPTIONS_Operator = 37377,
  SCANOPTIONS_OrSelector = 37378,
  SCANOPTIONS_Day1 = 36741,
  SCANOPTIONS_Day2 = 36742,
  SCANOPTIONS_Year1 = 36743,
  SCANOPTIONS_Year2 = 36744,
  SCANOPTIONS_BorderText = 36248,
  SCANOPTIONS_FindBorder = 34078,
  SCANOPTIONS_ScaleText = 36247,
  SCANOPTIONS_SortText = 36257,
  SCANOPTIONS_PeriodGroup = 40308,
  SCANOPTIONS_PeriodButton1 = 34470,
  SCANOPTIONS_PeriodButton2 = 34471,
  SCANOPTIONS_ToolsSelectToggle = 35062,  // the tools dialog's select toggle
};

extern "C" {

// Enables and shows the scan-option items of a dialog by the settings. 0.
int conformDialog_updateScanOptions(MSDialogP db);
// The comma list of the element kinds a scan tests into out (512 characters). 32768 for a
// missing argument.
int conform_buildScanTypeList(WCharP out, DICTIONARY_SETTINGS const* settings);
// The scan period as text into out (1024 characters); empty with period 1 off. 0.
int conform_describeScanPeriod(WCharP out, int segment1, int segment2, int mode1, int mode2, int op, int orSelector,
                               QVLIB_TIME_AND_DATE const* date1, QVLIB_TIME_AND_DATE const* date2, bool period1On,
                               bool period2On);
// One bound: the words of the mode and the time text ("%s %s"); mode 2 "before today (%s)";
// other modes write nothing. 0.
int conform_describePeriodBound(WCharP out, int after, int mode, WCharCP timeText);
// The focus-help text of a scan-option item (empty when it has none).
void conformScanOptions_focusHelp(WCharP out, int size, int itemId);

void conformHooks_scanOptions(DialogItemMessage* dimP);

}  // extern "C"
