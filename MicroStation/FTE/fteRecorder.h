// fteRecorder: the key-in recorder of the feature option dialogs. While it records, every key-in
// the user runs, every data point, reset and command taken from the host's input queue becomes a
// line of the edit buffer's key-in script ("<text>;" and a line feed); run sends the script to
// the host as the selected feature's drafting, next and previous line walk the script in the
// option dialog, stop parses the script back into the edit buffer and commits it.
//
// State: gSettings.dialog.feature.keyin.iKeyinTools (FTERECORDER_*); bGetCoords says whether data
// points are recorded with their coordinates.
#pragma once

#include "host/text/HostTypes.h"

enum {
  FTERECORDER_Recording = 1,
  FTERECORDER_Running = 2,
  FTERECORDER_PreviousLine = 3,
  FTERECORDER_NextLine = 4,
  FTERECORDER_Stopped = 5,
};

// The recorder's commands.
enum : unsigned long long {
  FTERECORDER_CMD_Start = 0x03102e0100000000ull,
  FTERECORDER_CMD_Run = 0x03102e0200000000ull,
  FTERECORDER_CMD_Next = 0x03102e0300000000ull,
  FTERECORDER_CMD_Previous = 0x03102e0400000000ull,
  FTERECORDER_CMD_Stop = 0x03102e0500000000ull,
};

extern "C" {

// The input monitor while recording: turns one input-queue element into a line (a literal key-in
// as typed, a data point, a reset, a command's full key-in; see fteRecorder.cpp). 0.
QV_EXPORT int fte_keyinRecordMonitorFunction(int queueElementType, void const* queueElement);
// Appends one key-in to the edit buffer's script and shows it in the option dialog; the key-in
// pre-processor while recording (0: the key-in runs). Without an open option dialog the stop
// command is queued instead.
QV_EXPORT int fte_processUserString(WCharCP text);

QV_EXPORT void cmd_quorvex_edit_keyin_start(WCharCP unparsed);  // start
QV_EXPORT void cmd_quorvex_edit_keyin_run(WCharCP unparsed);  // run
QV_EXPORT void cmd_quorvex_edit_keyin_next(WCharCP unparsed);  // next line
QV_EXPORT void cmd_quorvex_edit_keyin_previous(WCharCP unparsed);  // previous line
QV_EXPORT void cmd_quorvex_edit_keyin_stop(WCharCP unparsed);  // stop

}  // extern "C"
