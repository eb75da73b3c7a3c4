// HostEvents: the host's event callbacks. Applications register a function per event; the host
// operation that causes an event (opening a design file, writing an element, an undo, attaching
// a reference, ...) calls every function registered for it.
//
// Registrations belong to a task: the application the host was running when it registered (the
// current task of host/system/HostTasks.h, which the application loader sets while it runs an
// application's code and the host sets while it runs a callback). A task has at most one
// function per event; registering again replaces it in its place, registering null removes it.
// Functions run in registration order (input monitors by ascending priority first), each with
// its own task as the current task. Removing a task (hostTask_remove) drops everything it
// registered, timers included, so the loader can unload an application at once.
//
// What each function receives and returns is in the typedefs below. Functions run on the host's
// single thread; a function may register, remove or raise events itself: a function removed
// during a dispatch is not called afterwards, one added during it first runs at the next event.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"

extern "C" {

// Event numbers (the registration order applications use).
enum SystemEventType {
  SYSTEM_UNLOAD_PROGRAM = 1,        // SystemUnloadFunc
  SYSTEM_RELOAD_PROGRAM = 2,        // SystemReloadFunc
  SYSTEM_NEW_DESIGN_FILE = 3,       // SystemNewDesignFileFunc
  SYSTEM_FENCE_CHANGED = 4,         // SystemVoidFunc
  SYSTEM_ELMDSCR_TO_FILE = 5,       // SystemElmDscrToFileFunc
  SYSTEM_COLOR_TABLE_CHANGED = 6,   // SystemColorTableFunc
  SYSTEM_KEYIN_PREPROCESS = 7,      // SystemKeyinFunc
  SYSTEM_INPUT_MONITOR = 8,         // InputMonitorFunc (mdlInput_setMonitorFunction gives a priority)
  SYSTEM_REFERENCE_ATTACHED = 9,    // SystemReferenceFunc
  SYSTEM_REFERENCE_DETACHED = 10,   // SystemReferenceDetachedFunc
  SYSTEM_REFERENCE_MODIFIED = 11,   // SystemReferenceFunc
  SYSTEM_MODEL_CHANGED = 12,        // SystemModelChangedFunc
  SYSTEM_LEVEL_CHANGED = 13,        // SystemLevelChangedFunc
  SYSTEM_WORKSPACE_CHANGED = 14,    // SystemVoidFunc
  SYSTEM_DGNCACHE_FILL = 15,        // SystemModelFunc: before a model's elements are loaded
  SYSTEM_DGNCACHE_FILLED = 16,      // SystemModelFunc: after they are
  SYSTEM_UNDO_FINISHED = 17,        // SystemUndoFunc
  SYSTEM_CHANGE_TRACK = 18,         // SystemChangeTrackFunc
  SYSTEM_COMPRESS_DGNFILE = 19,     // SystemCompressFunc
  SYSTEM_ACTIVE_PARAM_CHANGED = 20, // SystemActiveParamFunc
  SYSTEM_LOCK_CHANGED = 21,         // SystemLockFunc
  SYSTEM_SAVE_SETTINGS = 22,        // SystemIntFunc
  SYSTEM_FILE_DROP = 23,            // SystemFileDropFunc: files dropped on a dialog
  SYSTEM_EVENT_COUNT = 23,
};

// Unload reasons.
enum SystemUnloadReason {
  SYSTEM_TERMINATED_COMMAND = 1,       // the unload command
  SYSTEM_TERMINATED_EXIT = 2,          // the host exits
  SYSTEM_TERMINATED_BY_APP = 3,        // the application unloads itself
  SYSTEM_TERMINATED_EXCEPTION = 4,     // the application failed
  SYSTEM_TERMINATED_FATAL = -1,
  SYSTEM_TERMINATED_SHUTDOWN = -2,
  SYSTEM_TERMINATED_LIBRARY_UNLOAD = -3,
  SYSTEM_TERMINATED_UI_SERVERS = -4,
  SYSTEM_TERMINATED_RESTRICTED = -5,
  SYSTEM_TERMINATED_APP_DOMAIN = -6,
};

// Reasons of the new-design-file event.
enum {
  NEWDGNFILE_Closing = 0,   // the file named is about to close
  NEWDGNFILE_Opened = 1,    // the file named has been opened and is active
};

// Actions of the element-written event and its results.
enum {
  ELMDSCR_WRITE_Add = 1,
  ELMDSCR_WRITE_Delete = 2,
  ELMDSCR_WRITE_Replace = 3,
};
enum {
  ELMDSCR_WRITE_Proceed = 0,       // write as asked
  ELMDSCR_WRITE_Cancel = 1,        // write nothing (the operation reports DGN_WRITE_CANCELLED)
  ELMDSCR_WRITE_Replacement = 2,   // write *replacement instead (add and replace only)
};

// Change types of the model-changed event.
enum {
  MODEL_CHANGE_Activated = 5,    // the model became the active model
  MODEL_CHANGE_Properties = 17,  // units, precision or model flags changed
};

// Change types of the level-changed event (the level is 0 for the table rewrite).
enum {
  LEVEL_CHANGE_Attributes = 1,   // name, description, symbology or display
  LEVEL_CHANGE_Create = 2,
  LEVEL_CHANGE_Delete = 3,
  LEVEL_CHANGE_TableRewrite = 4,
};

// Operations of the undo-finished event.
enum {
  UNDO_FINISHED_Undo = 1,
  UNDO_FINISHED_Redo = 2,
};

// Actions of the change-tracking event.
enum {
  CHANGE_TRACK_Delete = 2,
  CHANGE_TRACK_Modify = 3,
  CHANGE_TRACK_Add = 4,
};

// Phases of the compress event.
enum {
  COMPRESS_Before = 1,
  COMPRESS_After = 2,
};

// Kinds of the active-parameter event (the parameter number's value type, host/params).
enum {
  ACTIVEPARAM_KIND_String = 1,
  ACTIVEPARAM_KIND_Double = 2,
  ACTIVEPARAM_KIND_Int32 = 3,
  ACTIVEPARAM_KIND_UInt32 = 4,
  ACTIVEPARAM_KIND_Point = 5,
  ACTIVEPARAM_KIND_LineStyle = 6,
};

// What the change-tracking function learns besides the element.
typedef struct ChangeTrackInfo {
  int action;           // CHANGE_TRACK_*
  DgnModelRefP model;   // the model written
  UInt32 filePos;       // the element's position
} ChangeTrackInfo;

typedef void (*SystemFunc)(void);   // the registration type; cast from the typed forms below

typedef int (*SystemUnloadFunc)(int reason);
typedef void (*SystemReloadFunc)(void);
typedef void (*SystemVoidFunc)(void);
typedef int (*SystemIntFunc)(void);
typedef void (*SystemNewDesignFileFunc)(WCharCP fileName, int reason);
// action ELMDSCR_WRITE_*; newDscr for add and replace, oldDscr for delete and replace (both the
// host's, not to be freed); a function returning ELMDSCR_WRITE_Replacement stores a descriptor of
// its own making in *replacement, which the host takes over.
typedef int (*SystemElmDscrToFileFunc)(int action, DgnModelRefP model, UInt32 filePos, MSElementDescrP newDscr,
                                       MSElementDescrP oldDscr, MSElementDescrH replacement);
typedef void (*SystemColorTableFunc)(DgnFileP file);
// 0 lets the key-in run; any other value drops it.
typedef int (*SystemKeyinFunc)(WCharCP keyin);
// Every element taken from the input queue, with its type (the keystroke message is type 515).
typedef int (*InputMonitorFunc)(int queueElementType, void const* queueElement);
typedef void (*SystemReferenceFunc)(DgnModelRefP attachment);
typedef void (*SystemReferenceDetachedFunc)(DgnModelRefP attachment, WCharCP fileName);
typedef void (*SystemModelChangedFunc)(DgnModelRefP model, int changeType);
typedef void (*SystemLevelChangedFunc)(DgnModelRefP model, LevelId level, int changeType);
typedef void (*SystemModelFunc)(DgnModelRefP model);
typedef void (*SystemUndoFunc)(int operation);
typedef void (*SystemChangeTrackFunc)(MSElementDescr const* element, ChangeTrackInfo const* info);
typedef int (*SystemCompressFunc)(DgnFileP file, int phase);
typedef int (*SystemActiveParamFunc)(int kind, int paramNumber);
typedef int (*SystemLockFunc)(int lockName, BoolInt on);
// Files the user dropped on a dialog of the host (drag and drop): kind 0 (FILEDROP_KIND_Files)
// for files and folders, their paths, and a handled mark per path that a function sets for the
// paths it took. Every task's function hears of the drop in turn, with the marks set so far.
enum { FILEDROP_KIND_Files = 0 };
typedef struct FileDropRecord {
  Int32 kind;
  Int32 count;
  WCharCP const* paths;
  bool* handled;
} FileDropRecord;
typedef int (*SystemFileDropFunc)(FileDropRecord* drop);

// Registers func for the current task (null removes the task's function). Returns the task's
// previous function, null when it had none or the event number is unknown (nothing changes then).
SystemFunc mdlSystem_setFunction(int eventType, SystemFunc func);
// Registers an input monitor with a priority (lower numbers run first).
InputMonitorFunc mdlInput_setMonitorFunction(int priority, InputMonitorFunc func);

// --- the application loader ------------------------------------------------------------------

// Calls the unload function of one task with the reason; its result (0 without one). The loader
// removes the task afterwards (hostTask_remove), which drops its registrations and timers.
int eventsHost_raiseUnload(int taskId, int reason);
// Calls the reload function of one task.
void eventsHost_raiseReload(int taskId);
// Whether any function is registered for the event (lets hot paths skip building event data).
bool eventsHost_hasFunction(int eventType);
// The number of registrations of a task (all events), for tests and the loader's report.
int eventsHost_registrationCount(int taskId);

// --- raised by the host's operations (and by the key-in dispatcher for key-ins and input) -------

void eventsHost_raiseNewDesignFile(WCharCP fileName, int reason);
void eventsHost_raiseFenceChanged(void);
// Runs the element-written functions in order. The first cancel stops the dispatch and gives
// ELMDSCR_WRITE_Cancel; a replacement becomes the new descriptor the later functions see. The
// result is Replacement with *replacement set (the caller frees it) when any function replaced
// the descriptor and none cancelled. Replacements of a delete are dropped.
int eventsHost_raiseElementWritten(int action, DgnModelRefP model, UInt32 filePos, MSElementDescrP newDscr,
                                   MSElementDescrP oldDscr, MSElementDescrH replacement);
void eventsHost_raiseColorTableChanged(DgnFileP file);
// 0 when every function accepts the key-in, else the first refusal.
int eventsHost_raiseKeyinPreprocess(WCharCP keyin);
void eventsHost_raiseInputMonitor(int queueElementType, void const* queueElement);
void eventsHost_raiseReferenceAttached(DgnModelRefP attachment);
void eventsHost_raiseReferenceDetached(DgnModelRefP attachment, WCharCP fileName);
void eventsHost_raiseReferenceModified(DgnModelRefP attachment);
void eventsHost_raiseModelChanged(DgnModelRefP model, int changeType);
void eventsHost_raiseLevelChanged(DgnModelRefP model, LevelId level, int changeType);
void eventsHost_raiseWorkspaceChanged(void);
void eventsHost_raiseDgnCacheFill(DgnModelRefP model, bool filled);
void eventsHost_raiseUndoFinished(int operation);
void eventsHost_raiseChangeTrack(MSElementDescr const* element, ChangeTrackInfo const* info);
int eventsHost_raiseCompress(DgnFileP file, int phase);
int eventsHost_raiseActiveParamChanged(int kind, int paramNumber);
int eventsHost_raiseLockChanged(int lockName, BoolInt on);
int eventsHost_raiseSaveSettings(void);
// Every task's file-drop function with the record (host/ui/FileDrop.h drops files on a dialog).
void eventsHost_raiseFileDrop(FileDropRecord* drop);

// Forgets every registration and timer (tests; part of dgnHost_resetSession).
void eventsHost_reset(void);

}  // extern "C"
