// MessageCenter: the host's message centre and status bar, headless.
//
// The status bar has numbered message fields (command, prompt, message, key-in, error and the
// temporary field 15); each shows the last text written to it. The message centre keeps a list
// of entries, each with a priority (error, warning, information, debug, temporary), a brief and
// a detail text and an alert mode. The fields' present texts and the centre's entries are always
// kept. What is written is also recorded for tests (every field write and every posted entry, in
// order) and printed as the mode of the dialog host (host/dialog/MessageBox.h) says, like the
// completion bar: scripted mode (tests) records without printing, console mode records and prints
// each write as a line, batch mode does neither unless the host runs verbose. The prompt and
// command fields stay blank while the control block switches prompts or command display off
// (TCB_CONTROL_NoPrompts, TCB_CONTROL_NoCommandDisplay).
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// Message fields of the status bar.
enum {
  MSG_FIELD_Command = 1,
  MSG_FIELD_Prompt = 2,
  MSG_FIELD_Message = 3,
  MSG_FIELD_Keyin = 4,
  MSG_FIELD_Error = 5,
  MSG_FIELD_Temporary = 15,
};

// Priorities of message-centre entries.
enum {
  OUTPUT_MESSAGE_Error = 10,
  OUTPUT_MESSAGE_Warning = 11,
  OUTPUT_MESSAGE_Info = 12,
  OUTPUT_MESSAGE_Debug = 13,
  OUTPUT_MESSAGE_Temporary = 15,
};

// Alert modes of message-centre entries: none, a balloon, a dialog (recorded; nothing waits).
enum {
  OUTPUT_ALERT_None = 0,
  OUTPUT_ALERT_Balloon = 1,
  OUTPUT_ALERT_Dialog = 2,
};

// Writes a formatted wide text (the runtime's wide formats) into a message field; an unknown
// field is ignored. 0, or 32768 for a null format or an unknown field.
int mdlOutput_printf(int field, WCharCP format, ...);
// The error, prompt and command fields; null clears.
void mdlOutput_error(WCharCP text);
void mdlOutput_prompt(WCharCP text);
void mdlOutput_command(WCharCP text);
// Adds a message-centre entry; null texts are empty.
void mdlOutput_messageCenter(int priority, WCharCP brief, WCharCP detail, int alert);
// Empties the message centre (the record of what was posted stays).
void mdlOutput_clearMessageCenter(void);

// --- tests and the console ---------------------------------------------------------------------

typedef struct MessageCenterEntry {
  int priority;
  WCharCP brief;
  WCharCP detail;
  int alert;
} MessageCenterEntry;

typedef struct MessageFieldWrite {
  int field;
  WCharCP text;
} MessageFieldWrite;

// The present text of a field ("" for none or an unknown field).
WCharCP outputHost_getField(int field);
// Entries now in the message centre, oldest first.
int outputHost_messageCenterCount(void);
MessageCenterEntry const* outputHost_getMessageCenterEntry(int index);
// Every entry posted since the last reset and recorded, cleared or not.
int outputHost_postedCount(void);
MessageCenterEntry const* outputHost_getPosted(int index);
// Every recorded field write since the last reset, in order.
int outputHost_fieldWriteCount(void);
MessageFieldWrite const* outputHost_getFieldWrite(int index);
// Batch mode prints too when verbose is on (off at start).
void outputHost_setVerbose(bool verbose);
// Console output (stdout by default; null restores it).
void outputHost_setStream(void* file);
// Blank fields, empty centre and record, quiet, stdout (part of dgnHost_resetSession).
void outputHost_reset(void);

}  // extern "C"
