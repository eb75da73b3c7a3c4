// The host's input queue: key-ins, command numbers, input messages (keystrokes) and resume
// events that applications send for the host to process after the current work returns.
//
// Sending only queues: nothing is parsed or run here. The key-in dispatcher (Keyins.h) drains
// the queue in order with inputHost_takeNext. Every entry sent is also recorded, with
// how it was sent, so that a test can assert what an application asked the host to do whether
// or not the entry was taken since.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

// Positions in the queue: the end (after every waiting entry) or the front. A position p of 0
// or more puts the entry before the p-th waiting entry (0 the first; past the end appends).
enum {
  INPUTQ_END = -1,
  INPUTQ_FRONT = 0,
};

// Where an input came from; key-ins sent without a source name INPUTSOURCE_Application.
enum {
  INPUTSOURCE_Application = 0,
};

typedef enum InputQueueKind {
  INPUTQ_KIND_Keyin = 1,   // a key-in to parse and run
  INPUTQ_KIND_Resume = 2,  // a resume event: lets an input loop waiting for it go on
  INPUTQ_KIND_Command = 3, // a command number for the handler an application registered
  INPUTQ_KIND_Message = 4, // an input message of INPUTMSG_Size bytes (a keystroke, ...)
  INPUTQ_KIND_DataPoint = 5,  // a data point for the active command (point, view)
  INPUTQ_KIND_Reset = 6,      // a reset for the active command (the user's right-hand button)
} InputQueueKind;

// The queue element types the input monitors see (host/events): key-ins and input messages
// (keystrokes) are 515, commands 516, resume events 517, data points 518, resets 519; the element
// is the InputQueueEntry.
enum {
  INPUTQ_ELEMENT_Keyin = 515,
  INPUTQ_ELEMENT_Command = 516,
  INPUTQ_ELEMENT_Resume = 517,
  INPUTQ_ELEMENT_DataPoint = 518,
  INPUTQ_ELEMENT_Reset = 519,
};

// The host's input message: INPUTMSG_Size bytes, little-endian. Bytes 0-7 hold 136, bytes 8-11
// the message type, bytes 12-15 the source, and for a keystroke the character code at bytes
// 120-123 and again at 128-131. Every other byte is zero.
enum {
  INPUTMSG_Size = 2424,
  INPUTMSG_Keystroke = 530,     // message type of a typed character
  INPUTMSG_OffsetType = 8,
  INPUTMSG_OffsetSource = 12,
  INPUTMSG_OffsetChar = 120,
};

typedef struct InputQueueEntry {
  int kind;              // InputQueueKind
  WCharCP keyin;         // the key-in text (empty for a resume); owned by the queue
  CharCP taskId;         // the application whose command table takes the key-in; "" for none
  bool literal;          // the text goes to the active command as typed text, not parsed
  bool synchronized;     // sent through the synchronized form
  int source;            // INPUTSOURCE_* or a host input-source number
  int position;          // the position asked for when it was sent
  int serial;            // 0 for the first entry sent since the last reset, then 1, 2, ...
  uint64_t commandNumber;  // a command: its number
  WCharCP argument;        // a command: the text its handler receives ("" for none)
  int ownerTask;           // the task that was current when the entry was sent
  bool fromKeyin;          // a command: queued with the key-in flag
  void const* message;     // a message: its INPUTMSG_Size bytes (null for other kinds)
  DPoint3d point;          // a data point: where, in UORs of the active model
  int view;                // a data point: the view it is entered in
} InputQueueEntry;

// Queues a key-in. literal, position and taskId (may be null) as described above. 0, or 32768
// for a null key-in or a position below -1 (nothing is queued then).
int mdlInput_sendKeyin(WCharCP keyin, int literal, int position, CharCP taskId);
// The key-in submission with a host input-source number (what the host records as its source).
int mdlInput_sendKeyinFrom(WCharCP keyin, int literal, int position, CharCP taskId, int source);
// The same, processed in step with the host's input queue: the host runs it after the work
// queued before it, never in the middle of the current command.
int mdlInput_sendSynchronizedKeyin(WCharCP keyin, int literal, int position, CharCP taskId);
// The synchronized form with a host input-source number.
int mdlInput_sendSynchronizedKeyinFrom(WCharCP keyin, int literal, int position, CharCP taskId,
                                       int source);
// Queues a resume event at the position.
int mdlInput_sendResume(int position);

// Queues a command number for the host to run after the current command (the host's command
// queue). With insertAtFront the command goes before every entry that was waiting when the
// current entry was taken, after the front insertions made since: several front insertions of
// one command run in the order queued. taskIdOrArgument names the task whose handler runs it;
// a text that names no task is the argument the handler receives (8-bit text of the current
// locale), and the handler is then that of the current task; null or "" is the current task
// without argument. 0, or 32768 for a command number 0.
int mdlDialog_cmdNumberQueue(int insertAtFront, uint64_t commandNumber, CharCP taskIdOrArgument,
                             int fromKeyin);
// Queues a command number at the end for the application named taskId (null: the current
// task), its handler receiving argument (null: ""). 0, or 32768 for a command number 0.
int mdlInput_sendCommand(uint64_t commandNumber, WCharCP argument, CharCP taskId);
// Queues an input message of size bytes (it must be INPUTMSG_Size) at the position. 0, or
// 32768 for a null message, another size or a bad position.
int mdlInput_sendMessage(void const* message, uint32_t size, int position);

// Queues a data point for the active command, as if entered in the view (0 to 7), at the
// position. 0, or 32768 for a null point or a bad position.
int mdlInput_sendDataPoint(DPoint3d const* point, int view, int position);
// Queues a reset for the active command at the position. 0, or 32768 for a bad position.
int mdlInput_sendReset(int position);

// --- the dispatcher's side and the record -----------------------------------------------------

// Entries waiting in the queue.
int inputHost_pendingCount(void);
// The waiting entry index (0 the next to run) without taking it; false when there is none or
// out is null.
bool inputHost_peek(int index, InputQueueEntry* out);
// Takes the next waiting entry; false when the queue is empty. Its texts stay valid until
// inputHost_reset.
bool inputHost_takeNext(InputQueueEntry* out);

// Every entry sent since the last reset, in the order sent, taken or not.
int inputHost_sentCount(void);
bool inputHost_getSent(int serial, InputQueueEntry* out);

// Empties the queue and the record.
void inputHost_reset(void);
// Removes the waiting entries sent while a task was current, or that name it (a removed task).
void inputHost_dropTask(int task);

}  // extern "C"
