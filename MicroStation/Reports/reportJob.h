// reportJob: report job files (".repjob"): every setting of a report run and its design files as
// "key = value" lines. Reading applies each value to the report settings, the logged-in user's
// profile (batch runs) and the report's design-file list (reportFileList); writing collects them
// back. A file of any other extension is read as a plain list of design files.
//
// One table of keys (reportJob.cpp) drives the reader, the writer and the defaults. The key-ins of
// custom tests and the query templates a job sets are the job's own instructions: they run as
// given, and each one run is written to the report's log ("Report.log" in the log folder).
#pragma once

#include "MicroStation/Common/userProfile.h"
#include "host/text/HostTypes.h"

extern "C" {

// Reads a job (path: its first blank-separated token, quotes removed; null: the file-open
// dialog). Every setting a job can give starts from its default. 0; 0x8000 for a missing file, and
// in a batch run for a job with a wrong line (an unknown key, a custom test it cannot read; the
// lines are read, the errors shown together, the job refused); the dialog's answer when
// cancelled; the attach's result when the job's report database cannot be attached (the settings
// are applied by then). A batch run's failures here set its exit code (Common/batchOutcome.h).
[[nodiscard]] int reportJob_read(WCharCP path);
// Writes the job to an existing file (null: the file-save dialog). 0; 0x8000 for a path that does
// not exist (nothing written) or a file that cannot be written.
[[nodiscard]] int reportJob_write(WCharCP path);

// Key handlers of the reader: true when the key was one of theirs.
bool reportJob_setBoolKey(const char* key, const char* value);
bool reportJob_setIntKey(const char* key, const char* value);
// Stores a real value and still answers false.
bool reportJob_setDoubleKey(const char* key, const char* value);

// Writes one line to the report's log (the key-ins and queries a job made run).
void reportJob_logInstruction(WCharCP format, WCharCP first, WCharCP second);

// Whether the job's global scale applies, and the user kind of a batch job (0 report, 1
// certify, 2 sign; -1 none), as the last job set them.
bool reportJob_applyGlobalScale(void);
int reportJob_userKind(void);
// Puts the cell keys the last batch job named (marker, watermark and signature cells and their
// libraries) into the profile, over what a log-in after the job's reading brought.
QV_EXPORT void reportJob_applyUserCells(UserProfile* user);
// Back to the state before any job (tests).
QV_EXPORT void reportJob_resetForTests(void);

// Loads the comma list of feature tables from the datasource or the discipline into the loaded
// feature tables; 0 when every table loaded. The feature-table area above hands it down when
// the plug-in loads; without it a job's tables are not loaded (the failure is logged).
typedef int (*ReportJobTableLoader)(WCharCP names, WCharCP database, WCharCP discipline, bool interactive);
void reportJob_setTableLoader(ReportJobTableLoader loader);
ReportJobTableLoader reportJob_getTableLoader(void);

// Re-reads the standard's folders (the disciplines folder and the file-DSN lists) after a job made
// its standard current. The standards area above hands it down when the plug-in loads.
typedef int (*ReportJobFolderReader)(void);
void reportJob_setFolderReader(ReportJobFolderReader reader);

}  // extern "C"
