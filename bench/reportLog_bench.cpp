// Writing 100,000 rows of an individual-error report: through the report writer (the list walker
// report_logFeatureFunc over tally lists of 1,000 entries, one bound INSERT per row; a database
// report without XML output builds no document rows), with one transaction per list or one for
// all rows, and as the raw anchor, one prepared INSERT of the same five values per row in one
// transaction. SQLite on a database file in a temporary folder; PostgreSQL when
// QV_TEST_PG_CONNECT names a server. Items are rows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/Reports/reportLog.h"
#include "MicroStation/Reports/reportTables.h"
#include "MicroStation/Reports/reportXml.h"
#include "benchSelectRows.h"
#include "benchTempFolder.h"
#include "platform/rt_convert.h"
#include "platform/rt_locale.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBParams.h"
#include "qvDB/qvDBWin.h"
#include "qvList/qvList.h"
#include "qvString/qvStringDynamic.h"

namespace {

constexpr int kLists = 100, kListEntries = 1000, kRows = kLists * kListEntries;

std::u16string sqlite() {
  static BenchFolder folder;
  return folder.path.empty() ? u"" : rt::fromUtf8("DRIVER={SQLite3};Database=" + folder.path + "/bench.db;");
}
std::u16string postgres() {
  const char* pg = std::getenv("QV_TEST_PG_CONNECT");
  return pg && *pg ? rt::fromUtf8(pg) : u"";
}

// The report of this process: its internal name and the table of its individual errors.
const std::u16string& reportName() {
  static const std::u16string name = rt::fromUtf8("b" + std::to_string(getpid()));
  return name;
}
std::u16string table() { return u"Report_All_" + reportName(); }

bool attach(benchmark::State& state, std::u16string (*database)()) {
  rt_initLocale();
  const std::u16string connect = database();
  if (connect.empty()) {
    state.SkipWithError("no database (QV_TEST_PG_CONNECT not set, or no temporary folder)");
    return false;
  }
  if (qvDBWin_attachDatabaseW(connect.c_str()) != 0) {
    state.SkipWithError("the database cannot be attached");
    return false;
  }
  static BenchFolder reports;
  std::strcpy(gSettings.config.cReportDisciplinesDirA, reports.path.c_str());
  std::strcpy(gSettings.dialog.report.cDatabaseNameA, "Bench");
  gSettings.dialog.report.iType = 0;
  gSettings.dialog.report.iDesignFileNameOpt = 0;
  auto& d = gSettings.dialog.report.detail.error;
  d = {};
  d.iElementLevel = d.iSymbologyDescription = d.iFilePos = d.iElementID = 1;
  return true;
}

// A fresh table of the kind's definition (and a fresh document).
bool recreate() {
  const std::u16string t = table();
  if (qvDBWin_findTableW(t.c_str())) qvDBWin_dropTableW(t.c_str(), nullptr);
  reportXMl_destroyDomRefAndRootNode(REPORT_KIND_AllErrors);
  if (reportXml_initDomRefAndRootNode(REPORT_KIND_AllErrors, t.c_str(), true) != 0) return false;
  WCharP sql = nullptr;
  const bool ok = report_createDetailedErrorTable(&sql, t.c_str()) == 0 && sql && qvDBWin_processSQLW(sql) == 0;
  qvStringDynamic_free(&sql);
  return ok;
}

// Why a row was not written: the driver's text.
std::string failure(int status) {
  WChar text[2048] = {0};
  qvDB_getErrorText(text, u"a row was not written", 2000, status);
  return rt::toUtf8(text);
}

QVLIB_LINKEDLISTNODE* list() {
  static QVLIB_LINKEDLISTNODE* entries = [] {
    QVLIB_LINKEDLISTNODE* l = report_createTallyList();
    QVLIB_ELEMENTSYMBOLOGY s{};
    std::strcpy(s.levelName, "Roads");
    s.colour = 3;
    s.elementType = 3;
    for (int i = 0; i < kListEntries; ++i)
      report_addFeatureToList(l, &s, u"Roads.Kerb 'edge'", i + 1, 3000000000LL + i, nullptr, 1, REPORT_KIND_AllErrors, false,
                              1, nullptr, nullptr);
    return l;
  }();
  return entries;
}

void cleanUp() {
  reportXMl_destroyDomRefAndRootNode(REPORT_KIND_AllErrors);
  const std::u16string t = table();
  if (qvDBWin_findTableW(t.c_str())) qvDBWin_dropTableW(t.c_str(), nullptr);
  qvDBWin_disconnectDatabase();
}

// perTransaction: the rows the writer is told make one list, and so one transaction: a list of
// 1,000 (100 commits) or all 100,000 (one commit, as the anchor).
void BM_ReportWriter(benchmark::State& state, std::u16string (*database)(), int perTransaction) {
  if (!attach(state, database)) return;
  QVLIB_LINKEDLISTNODE* entries = list();
  const std::u16string name = reportName();
  ReportLogContext context{name.c_str(), u"C:\\plans\\site.dgn, Default", nullptr, REPORT_KIND_AllErrors};
  for (auto _ : state) {
    state.PauseTiming();
    if (!recreate()) return state.SkipWithError("the report table was not made");
    state.ResumeTiming();
    for (int l = 0; l < kLists; ++l) {
      gSettings.dialog.report.iNumEntries = perTransaction;
      if (l * kListEntries % perTransaction == 0) gSettings.dialog.report.bResetCounter = 1;
      for (QVLIB_LINKEDLISTNODE* node = entries->next; node; node = node->next)
        if (int status = report_logFeatureFunc(node->data, &context)) return state.SkipWithError(failure(status).c_str());
    }
  }
  if (benchSelectRows(u"SELECT * FROM " + table()) != kRows) state.SkipWithError("not every row arrived");
  cleanUp();
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawPreparedInsert(benchmark::State& state, std::u16string (*database)()) {
  if (!attach(state, database)) return;
  const std::u16string insert =
      u"INSERT INTO " + table() + u" (Design_File, MSLevel, Symbology, FilePos, Element_ID) VALUES (?, ?, ?, ?, ?);";
  for (auto _ : state) {
    state.PauseTiming();
    if (!recreate()) return state.SkipWithError("the report table was not made");
    state.ResumeTiming();
    qvDBWin_beginTransaction();
    for (int r = 0; r < kRows; ++r) {
      const std::u16string pos = rt::fromUtf8(std::to_string(r % kListEntries + 1)),
                           id = rt::fromUtf8(std::to_string(3000000000LL + r % kListEntries));
      const QVDB_PARAMETER values[] = {
          {u"C:\\plans\\site.dgn, Default", 12}, {u"Roads", 12}, {u"Roads.Kerb 'edge'", 12}, {pos.c_str(), 4}, {id.c_str(), -5}};
      if (int status = qvDB_processSQLWithParameters(insert.c_str(), values, 5)) {
        qvDBWin_rollbackTransaction();
        return state.SkipWithError(failure(status).c_str());
      }
    }
    qvDBWin_commitTransaction();
  }
  if (benchSelectRows(u"SELECT * FROM " + table()) != kRows) state.SkipWithError("not every row arrived");
  cleanUp();
  state.SetItemsProcessed(state.iterations() * kRows);
}

void rows(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(BM_ReportWriter, SQLite, sqlite, kListEntries)->Apply(rows);
BENCHMARK_CAPTURE(BM_ReportWriter, SQLite_OneTransaction, sqlite, kRows)->Apply(rows);
BENCHMARK_CAPTURE(BM_RawPreparedInsert, SQLite, sqlite)->Apply(rows);
BENCHMARK_CAPTURE(BM_ReportWriter, PostgreSQL, postgres, kListEntries)->Apply(rows);
BENCHMARK_CAPTURE(BM_ReportWriter, PostgreSQL_OneTransaction, postgres, kRows)->Apply(rows);
BENCHMARK_CAPTURE(BM_RawPreparedInsert, PostgreSQL, postgres)->Apply(rows);

}  // namespace
