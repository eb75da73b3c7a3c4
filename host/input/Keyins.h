// The host's key-in dispatcher: command tables loaded from resources, command numbers that
// applications register with their handlers, host key-ins, key-in scripts, and the loop that
// runs what waits in the input queue (InputQueue.h).
//
// A typed key-in is split at ';' outside double quotes; each part runs in turn: "@<file>" runs a
// key-in script, otherwise the words are matched against the loaded command tables (the table
// taking the most words wins, the most recently loaded on a tie) and the handler the table's
// task registered for the number receives the rest of the text; a key-in no table knows goes to
// the host's own key-ins (KeyinTexts.h). What nobody knows is reported. Every key-in run is kept
// in a record so tests and batch runs can see what ran, what was only recorded and what failed.
#pragma once

#include <cstdint>

#include "host/input/InputQueue.h"
#include "host/resource/ResourceFile.h"
#include "host/text/HostTypes.h"

extern "C" {

// A key-in handler: receives the text after the command's words ("" when none was typed).
typedef void (*CmdHandler)(WCharCP unparsed);

// One row of a command-number table; a table ends with a row whose handler and number are 0.
typedef struct MdlCommandNumber {
  CmdHandler cmdFunc;
  uint64_t cmdNumber;
} MdlCommandNumber;

// Loads the command table named tableName (compared without case) from the 'CmdT' resources of
// rscFile (null: every open resource file, newest first) for the current task; a table the task
// had under that name is replaced. 0, or 32768 when there is none or it does not read.
int mdlParse_loadCommandTable(RscFileHandle rscFile, CharCP tableName);
// The full key-in of an input-queue element (as the input monitors receive it) into out
// (maxChars characters with the terminator): a key-in's text, or a command's words from its
// task's command tables followed by its argument. 0, or 32768 for a missing argument, another
// kind of element, a command number no table of its task has words for, or too small a buffer.
int mdlParse_reconstructFullKeyin(WCharP out, int maxChars, void const* queueElement);
// The full key-in of a command of the task named taskName (without case): its words in that
// task's command tables, then a blank and unparsed when that is not empty, into out (maxChars
// characters with the terminator). How a menu entry's command becomes the key-in it stands for.
// 0, or 32768 for a missing argument, no task of that name, a number no table of the task has
// words for, or too small a buffer.
int mdlParse_keyinFromCommandNumber(WCharP out, int maxChars, UInt64 commandNumber, CharCP taskName,
                                    WCharCP unparsed);
// Registers the rows of table up to its ending row for the current task (a number registered
// again takes the new handler; rows with a null handler are skipped). 0, or 32768 for null.
int mdlSystem_registerCommandNumbers(MdlCommandNumber const* table);

// What running a key-in came to.
typedef enum KeyinOutcome {
  KEYIN_Done = 0,       // run (by an application's handler or the host)
  KEYIN_Recorded = 1,   // a host key-in this host cannot carry out: recorded only
  KEYIN_Unknown = 2,    // no command table or host key-in knows it
  KEYIN_Failed = 3,     // known, but it failed (no handler, bad argument, missing file, ...)
  KEYIN_Rejected = 4,   // the key-in pre-processing hook refused it
} KeyinOutcome;

// How a key-in came to run.
typedef enum KeyinOrigin {
  KEYIN_FROM_Typed = 0,   // keyinHost_run (console, tests)
  KEYIN_FROM_Queue = 1,   // taken from the input queue
  KEYIN_FROM_Script = 2,  // a line of a key-in script
} KeyinOrigin;

typedef struct KeyinRecord {
  WCharCP keyin;           // the key-in as run (one ';'-part)
  int origin;              // KeyinOrigin
  int outcome;             // KeyinOutcome
  uint64_t commandNumber;  // the command it made (0 for host key-ins and unknown ones)
  int task;                // the task whose handler ran it (HOSTTASK_Host for host key-ins)
  CharCP message;          // why it failed or was recorded only ("" when done); UTF-8
} KeyinRecord;

// Runs a typed key-in (all its ';'-parts) and then everything it queued. The outcome of the
// first part that failed (later parts still run), else KEYIN_Recorded when a part was only
// recorded, else KEYIN_Done.
int keyinHost_run(WCharCP keyin);
// Runs what waits in the input queue until it is empty; the outcome as for keyinHost_run.
int keyinHost_processQueue(void);
// Runs a key-in script: one key-in a line (UTF-8, a leading byte-order mark skipped), blank
// lines and lines starting with '#' left out; the queue is run after every line. Stops at the
// first line that fails, reporting "<file>:<line>: <why>". That line's outcome, else
// KEYIN_Done (lines only recorded do not fail a script).
int keyinHost_runScript(WCharCP path);

// The record of key-ins run since the last reset (texts valid until then).
int keyinHost_recordCount(void);
bool keyinHost_getRecord(int index, KeyinRecord* out);

// A host key-in added by a host service or an application: words (blank-separated, compared
// without case; "ac=" style words ending in '=' take the text right after them as the rest)
// and the function that runs it. It returns a KeyinOutcome and may set *message (UTF-8, a
// static or long-lived text) to say why. Added for the current task; a later addition of the
// same words wins. 0, or 32768 for missing arguments.
typedef int (*HostKeyinFn)(WCharCP unparsed, CharCP* message);
int keyinHost_addHostKeyin(CharCP words, HostKeyinFn fn);

// Where reports of failed and unknown key-ins go (UTF-8 lines); null: standard error.
typedef void (*KeyinReportFn)(CharCP line);
void keyinHost_setReporter(KeyinReportFn fn);

// The host's idle time between key-ins: fn runs after each outermost key-in (keyinHost_run) and
// after each line of an outermost script, once what they queued has run, never while a key-in
// runs. The dgnhost sessions service the host's timers there. Null (the start): nothing runs.
typedef void (*KeyinIdleFn)(void);
void keyinHost_setIdleFunction(KeyinIdleFn fn);

// Forgets the record, tables, registrations and host key-ins added since the start (the
// built-in host key-ins stay). Part of dgnHost_resetSession.
void keyinHost_reset(void);

}  // extern "C"

#include <string>
#include <string_view>
#include <vector>

// The key-ins one word below the words typed (all of them for none): the words of every loaded
// command table's commands there, and the host key-ins that begin with the words typed, each
// with the task that owns it. "..." ends words that have words below them.
struct KeyinHelpRow {
  std::string words;  // UTF-8, as the table or the key-in writes them
  std::string task;
};
DGNHOST_EXPORT std::vector<KeyinHelpRow> keyinHost_wordsBelow(std::u16string_view typed);

