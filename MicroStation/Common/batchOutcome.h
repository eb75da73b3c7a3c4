// batchOutcome: the outcome of a non-graphical batch start (a report job run by the host's batch
// mode). A batch run has no one to answer a box, so every failure it meets is told on the host's
// error stream in the product's own words (the error log gets it too) and decides the exit status
// of the host: the first failure's code is the run's, later failures are still told. In an
// interactive session the same failure is the message box it always was and no code is kept.
//
// States: clean (code 0) -> failed (the first code kept) until batchOutcome_resetForTests (tests, and a
// new start-up). A job that cannot be read, names an unknown key or cannot log in is refused
// (batchOutcome_jobRefused): its run does not start.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// The exit codes of a batch start (the host's own codes 1 to 5 stay below them).
enum BatchExitCode : int {
  BATCHEXIT_Ok = 0,
  BATCHEXIT_JobUnreadable = 10,  // the report job file cannot be read (missing, a folder)
  BATCHEXIT_JobInvalid = 11,     // a line of the job is wrong: an unknown key, an unusable report name
  BATCHEXIT_Login = 12,          // the log-in failed (an unknown standard, discipline or user)
  BATCHEXIT_DesignFile = 13,     // a listed design file cannot be found, opened or is no drawing
  BATCHEXIT_Output = 14,         // an output cannot be written (a folder, a temporary file, an export)
  BATCHEXIT_CertifyFailed = 15,  // a certified design file has errors ("FAILED: ERRORS FOUND")
  BATCHEXIT_RunFailed = 16,      // the run stopped (no design files, no privilege, the report store)
};

// A failure: the message (may be null) goes out as an error (a box when interactive, the error
// log and the host's error stream in batch mode); in batch mode the first code is kept and handed
// to the host as the run's exit status.
void batchOutcome_fail(int code, WCharCP message);
// The same with a format of the product's messages and its arguments.
void batchOutcome_failV(int code, WCharCP format, ...);
// The code kept (0 while nothing failed).
int batchOutcome_code(void);
// Whether a failure so far refuses the job itself (unreadable, invalid, log-in failed).
bool batchOutcome_jobRefused(void);
// A line of the run's progress on the host's standard output (batch mode only), flushed so that
// a long run shows it as it goes.
void batchOutcome_print(WCharCP line);
// Back to clean.
void batchOutcome_resetForTests(void);

}  // extern "C"
