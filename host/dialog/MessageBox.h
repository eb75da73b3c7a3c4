// The host's predefined modal message boxes, headless.
//
// A message box is named by a predefined dialog id, which fixes its buttons and its default
// answer, and shows a text with an icon. There is no window: the answer comes, in this order,
// from the scripted answer queue, or else from the mode the host runs in:
//   scripted  (tests, the default)  the box is a test failure: it is counted, noted on the log
//                                   and answered with its default, so nothing waits for input;
//   console   (interactive dgnhost) the text and the buttons are printed and the answer is read
//                                   from the console input; an empty line or the end of the input
//                                   takes the default;
//   batch     (non-graphical runs)  the box takes its default answer and is logged.
// Every box shown is recorded (id, icon, text, answer, where the answer came from) so that a test
// can assert what the user would have seen.
#pragma once

#include <cstddef>
#include <cstdio>

#include "host/text/HostTypes.h"

extern "C" {

// Icon of a message box.
typedef enum MessageBoxIconType {
  MessageBoxIconType_Information = 1,
  MessageBoxIconType_Question = 2,
  MessageBoxIconType_Warning = 3,
  MessageBoxIconType_Critical = 4,
} MessageBoxIconType;

// Action-button codes a message box answers with.
enum {
  ACTIONBUTTON_OK = 3,
  ACTIONBUTTON_CANCEL = 4,
  ACTIONBUTTON_YES = 6,
  ACTIONBUTTON_NO = 7,
};

// The predefined message boxes, by dialog id: the id fixes the buttons and the default answer
// (the table in MessageBox.cpp). Callers name a box by these names, never by its number.
enum MessageBoxDialogId : int {
  DIALOGID_MsgBoxFileRetry = -13,    // OK / Cancel, default Cancel: retry a file operation
  DIALOGID_MsgBoxLarge = -97,        // OK: a long message
  DIALOGID_MsgBoxOKCancel = -100,    // OK / Cancel, default Cancel
  DIALOGID_MsgBoxConfirm = -112,     // OK / Cancel, default Cancel: retry or go on
  DIALOGID_MsgBoxYesNoCancel = -113, // Yes / No / Cancel, default Cancel
  DIALOGID_MsgBox = -119,            // OK: a message
  DIALOGID_MsgBoxWarning = -120,     // OK: a warning or an error text
  DIALOGID_MsgBoxYesNo = -121,       // Yes / No, default No
};

// Shows the predefined message box dialogId with the text and the icon and returns the
// action-button code of the answer. An id the host does not know shows an OK box. A null text
// shows an empty text.
int mdlDialog_openMessageBox(int dialogId, WCharCP text, int iconType);

// --- how boxes are answered ------------------------------------------------------------------

typedef enum DlgHostMode {
  DLGHOST_MODE_SCRIPTED = 0,
  DLGHOST_MODE_CONSOLE = 1,
  DLGHOST_MODE_BATCH = 2,
} DlgHostMode;

void dlgHost_setMode(int mode);
int dlgHost_getMode(void);

// Queues the answer for the next box shown, in any mode. An answer that is not a button of the
// box it meets is refused: the box is counted as rejected and takes its default answer.
void dlgHost_pushAnswer(int answer);
// Answers still queued.
int dlgHost_pendingAnswerCount(void);

// The buttons of a predefined box (bit (1 << code) per action-button code) and its default
// answer. Unknown ids report the OK box.
unsigned dlgHost_messageBoxButtons(int dialogId);
int dlgHost_messageBoxDefaultAnswer(int dialogId);

// Console mode reads from in and prints to out (default stdin and stdout; null restores them).
void dlgHost_setConsoleStreams(FILE* in, FILE* out);

// Receives the host's log lines about message boxes (batch boxes, unanswered scripted boxes,
// refused answers). Without a callback the lines go to stderr as UTF-8.
typedef void (*DlgHostLogCallback)(WCharCP line, void* userData);
void dlgHost_setLogCallback(DlgHostLogCallback callback, void* userData);

// --- what was shown ---------------------------------------------------------------------------

typedef enum DlgHostAnswerSource {
  DLGHOST_ANSWER_SCRIPT = 0,      // taken from the answer queue
  DLGHOST_ANSWER_CONSOLE = 1,     // typed at the console
  DLGHOST_ANSWER_DEFAULT = 2,     // the box's default (batch mode, empty console input)
  DLGHOST_ANSWER_UNANSWERED = 3,  // scripted mode with an empty queue: the default, as a failure
  DLGHOST_ANSWER_REJECTED = 4,    // the queued answer was not a button of the box: the default
} DlgHostAnswerSource;

typedef struct DlgHostMessageBox {
  int dialogId;
  int iconType;
  WCharCP text;  // owned by the record; valid until dlgHost_reset
  int answer;
  int source;    // DlgHostAnswerSource
} DlgHostMessageBox;

// Number of boxes shown since the last reset, and box number index (0 the first); false when
// there is no such box or out is null.
int dlgHost_shownCount(void);
bool dlgHost_getShownBox(int index, DlgHostMessageBox* out);

// Boxes that met scripted mode with no queued answer, and boxes whose queued answer was refused.
// A test that expects every box to be answered asserts both are 0.
int dlgHost_unansweredCount(void);
int dlgHost_rejectedAnswerCount(void);

// --- one record of everything the user would have seen and done ------------------------------
// Message boxes, dialogs opened and closed, scripted steps applied or refused, dialogs and boxes
// left unanswered, commands queued by buttons and menus, balloons shown: in order.

typedef enum DlgHostEventKind {
  DLGHOST_EVENT_MESSAGEBOX = 0,       // value: the answer; text: the box's text
  DLGHOST_EVENT_DIALOG_OPENED = 1,    // value: 1 modal, 0 modeless; text: the title
  DLGHOST_EVENT_DIALOG_CLOSED = 2,    // value: the last action
  DLGHOST_EVENT_STEP = 3,             // value: the script line; text: the step
  DLGHOST_EVENT_STEP_REFUSED = 4,     // value: the script line; text: why
  DLGHOST_EVENT_UNANSWERED = 5,       // value: the action taken; text: what was left unanswered
  DLGHOST_EVENT_COMMAND = 6,          // value: the command source; text: the number in hex
  DLGHOST_EVENT_BALLOON = 7,          // value: the item id; text: the balloon text and point
  DLGHOST_EVENT_FILE_REQUEST = 8,     // dialogId: the user-preference id; value: the answer
                                      // source; text: the chosen path, "" when cancelled
} DlgHostEventKind;

typedef struct DlgHostEvent {
  int kind;       // DlgHostEventKind
  int dialogId;   // 0 when none
  int value;
  WCharCP text;   // owned by the record; valid until dlgHost_reset
} DlgHostEvent;

int dlgHost_eventCount(void);
bool dlgHost_getEvent(int index, DlgHostEvent* out);

// Back to the start state: scripted mode, no queued answers, no records, standard console
// streams, log to stderr.
void dlgHost_reset(void);

}  // extern "C"
