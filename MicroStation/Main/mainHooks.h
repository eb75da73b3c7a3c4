// mainHooks: the 22 host callbacks of the plug-in, registered in order by the start-up, and the
// state they keep (the watermark-update block, the change-tracking record); the fence items of
// the scan dialogs and the fence-toggle key-in; the element-written callback
// (mainHooks_elmDSPWritten, mainHooksElement.cpp).
//
// The callbacks are thin: they keep the product's state in step with the host and hand the work
// to the areas that own it.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/events/HostEvents.h"
#include "host/text/HostTypes.h"

extern "C" {

// The active watermarks of the active design file, index order list order: filled from the
// watermark area's valid-watermark table each time that is read (mainHooksElement.cpp), and
// updated by the element-written callback in between.
enum { MAIN_WATERMARKS_MAX = 32 };
typedef struct MainActiveWatermark {
  UInt32 filePos;           // 0 once rejected
  bool signature;           // a digital signature (else a certification watermark)
  bool ignoreDependencies;  // dimension changes through dependencies do not invalidate it
  WChar cellName[64];
} MainActiveWatermark;
typedef struct MainWatermarkList {
  int count;  // active watermarks
  MainActiveWatermark entries[MAIN_WATERMARKS_MAX];
} MainWatermarkList;
MainWatermarkList* mainHooks_getActiveWatermarkList(void);


// Registers the 22 callbacks in their order (unload first, save settings last).
void mainHooks_registerCallbacks(void);

int mainHooks_unload(int reason);
void mainHooks_reload(void);
void mainHooks_newDesignFile(WCharCP fileName, int reason);
void mainHooks_systemFenceChanged(void);
int mainHooks_elmDSPWritten(int action, DgnModelRefP model, UInt32 filePos, MSElementDescrP newDscr,
                            MSElementDescrP oldDscr, MSElementDescrH replacement);
void mainHooks_colourTableChanged(DgnFileP file);
int mainHooks_preprocessKeyin(WCharCP keyin);
int mainHooks_monitorFunc(int queueElementType, void const* queueElement);
void mainHooks_refAttached(DgnModelRefP attachment);
void mainHooks_refDetached(DgnModelRefP attachment, WCharCP fileName);
void mainHooks_refModified(DgnModelRefP attachment);
void mainHooks_modelChanged(DgnModelRefP model, int changeType);
void mainHooks_levelChange(DgnModelRefP model, LevelId level, int changeType);
void mainHooks_workspaceChanged(void);
void mainHooks_dgnCacheFill(DgnModelRefP model);
void mainHooks_dgnCacheFilled(DgnModelRefP model);
void mainHooks_undoCommand(int operation);
void mainHooks_changeTrackChanged(MSElementDescr const* element, ChangeTrackInfo const* info);
int mainHooks_compressDgnFile(DgnFileP file, int phase);
int mainHooks_activeParamChanged(int kind, int paramNumber);
int mainHooks_lockChanged(int lockName, BoolInt on);
int mainHooks_saveSettings(void);

// The design-file routine: reason 0 a file closes, 1 a file opened or a model activated.
void mainHooks_applyDesignFile(WCharCP fileName, int reason);
void mainHooks_symbologyChanged(void);
// The ribbon library check of an opened design file (mainHooksDesign.cpp).
void mainHooks_checkRibbonLibrary(void);
// The design's branded tables, the report job's tables or the last tables (mainHooksDesign.cpp).
void mainHooks_applyBrandedTables(WCharCP fileName);
void mainHooks_dgnLoaded(void);
void mainHooks_dgnUnLoading(void);

// The watermark-update block (set from the start-up until the unblock key-in, and from a file's
// close to the next open).
bool mainHooks_checkBlockUpdateWatermarksFromHooks(void);
void mainHooks_setBlockUpdateWatermarksFromHooks(bool block);

// The last appended and modified elements (file positions; per feature type 0 cell, 1 linear,
// 3 text) and their model.
typedef struct MainChangeTrack {
  UInt32 lastAppended, lastModified;
  UInt32 appendedByType[4], modifiedByType[4];
  DgnModelRefP model;
  bool any;
} MainChangeTrack;
MainChangeTrack const* mainHooks_getChangeTrack(void);

// Fence: the dialog items and the key-in.
void mainHooks_findFenceButtons(MSDialogP db);
void mainHooks_toggleUseFence(DialogItemMessage* message);
void mainHooks_toolsFenceMode(DialogItemMessage* message);
void cmd_quorvex_setfencetoggle(WCharCP unparsed);

// The element-written callback's separate log when the threshold is 2 or more.
inline constexpr WChar kMainHooksElmLogName[] = u"mainHooks_elmDSPWritten";

// Test support: forgets the block flag, the change-tracking record and the workspace names.
void mainHooks_resetForTests(void);

}  // extern "C"
