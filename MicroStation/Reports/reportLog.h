// reportLog: the rows of a report. A row is always a Row element of the kind's XML document
// (reportXml) and, with database storage, one INSERT into the kind's table whose columns and
// values come from the kind's built definition (reportTables), every value bound. The list walker
// writes a tally list (reportTally) with progress and an abort question.
//
// XML rows hold the texts as they are; only the database sees them, and only as parameters, so
// nothing is escaped anywhere.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

#include "MicroStation/Common/watermarkInfo.h"
#include "MicroStation/Reports/report.h"
#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

// The Design_File text of a display name for a name option (0..9), and the model and logical
// names parsed from it (outputs of 512 / 512 / 22 characters; model and logical may be null).
// 0; 0x8000 for a display name that does not parse or an option out of range.
[[nodiscard]] int reportLog_formatDesignFileName(WCharP text, WCharP modelName, WCharP logicalName, WCharCP displayName,
                                                 int option);

// Writes one element-level row (kinds 2, 4, 8, 64, 128, 256). 0 in file storage; with database
// storage the statement's status (0x8000 when no statement ran). Null report name: 0x8000.
[[nodiscard]] int reportLog_unmatchedFeature(WCharCP reportName, WCharCP designName,
                                             QVLIB_ELEMENTSYMBOLOGY const* symbology, void const* searchContext,
                                             int32_t filePos, int64_t elementId, DgnModelRefP model, WCharCP text,
                                             WCharCP newSymbologyText, int count, WCharCP searchText,
                                             WCharCP replaceText, int kind);

// Model walk callback (qvDgnFile_processModels, one argument: a ReportModelCounters*): counts
// design (type 0) and sheet (type 1) models into the two counters the record points at. Always 0.
typedef struct ReportModelCounters {
  int32_t* designModels;
  int32_t* sheetModels;
} ReportModelCounters;
int reportLog_countModelTypes(ModelItemP item, DgnModelRefP model, va_list args);

// Writes the watermark row of a model. The statement's result; 0x8000 for a missing name or
// status, and in file storage after the XML row.
int report_logCertification(WCharCP reportName, WCharCP designName, WCharCP statusText, WatermarkInfo const* info);
// Sets Num_Missing_Refs of the record's design-file row. The statement's result; 0x8000 for a
// null record and in file storage.
[[nodiscard]] int reportLog_updateMissingRefs(ReportFileRecord* record);

}  // extern "C"

namespace reportLog {

// The context the list writer passes (gSettings.dialog.report.iNumEntries / bResetCounter steer
// its progress); resets its module state (tests).
void resetForTests();

// The lists of one model go into the database in one transaction (a commit syncs the file, and a
// model writes up to three lists). Each list then runs under a savepoint of
// it, so a failed row still leaves none of its own list; a row outside a list has a savepoint of
// its own (a failed statement must not spoil the rest of the model's transaction). begin opens it
// where the storage is a database whose driver has transactions (false otherwise: the lists keep
// their own); end commits what is left (0, or the commit's status, reported).
QV_EXPORT bool beginModelTransaction();
QV_EXPORT int endModelTransaction();

// The journal of a run's writes, for the life of the object. A SQLite report database in a
// rollback-journal mode costs about three file syncs a commit (journal, database, the journal's
// folder); for the run it writes ahead into a log at the full sync level instead: one sync a
// commit, each commit as durable as before, and a run that stops or fails still leaves a
// consistent database. At the end the database's own journal mode and the connection's sync level
// come back (the log written into the database). Nothing changes for another database, one
// already writing ahead, one on a network share, or inside a transaction.
class QV_EXPORT RunJournal {
 public:
  RunJournal();
  ~RunJournal();
  RunJournal(RunJournal const&) = delete;
  RunJournal& operator=(RunJournal const&) = delete;

 private:
  std::u16string mode_, sync_;  // what comes back; empty: nothing was changed
};

}  // namespace reportLog

extern "C" QV_EXPORT void reportLog_resetForTests(void);
// The writes of report rows the report database refused since the last call (each was reported
// as it failed), the count then cleared: a run that lost rows is no whole report. The row writers'
// callers leave their results to this count.
extern "C" QV_EXPORT int reportLog_takeFailedStatements(void);
