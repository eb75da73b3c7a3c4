// The report viewer's list from a report table of 65,535 rows (Num INTEGER, Symbology
// VARCHAR, Scale NUMERIC, Passed BIT, Line_Colour INTEGER) in a SQLite database file: the fill of
// the viewer's list model (cells typed, numbers parsed, icons set) beside the plain cursor fetch
// of the same rows. Items per second are rows.
#include <benchmark/benchmark.h>

#include <string>

#include "MicroStation/Reports/reportViewer.h"
#include "benchSelectRows.h"
#include "benchTempFolder.h"
#include "platform/rt_convert.h"
#include "platform/rt_locale.h"
#include "qvDB/qvDBWin.h"

namespace {

constexpr int kRows = 65535;
const std::u16string kSelect = u"SELECT * FROM Report_All_1";

bool attach() {
  static BenchFolder folder;
  static bool ready = false;
  if (ready) return true;
  if (folder.path.empty()) return false;
  rt_initLocale();
  const std::u16string connect = rt::fromUtf8("DRIVER={SQLite3};Database=" + folder.path + "/viewer.db;");
  if (qvDBWin_attachDatabaseW(connect.c_str()) != 0) return false;
  ready = qvDBWin_processSQLW(u"CREATE TABLE Report_All_1 (Num INTEGER, Symbology VARCHAR(255), Scale NUMERIC(10,5), "
                              u"Passed BIT, Line_Colour INTEGER)") == 0 &&
          qvDBWin_processSQLW(u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 65535) "
                              u"INSERT INTO Report_All_1 SELECT x, 'LV=' || (x % 63) || ',CO=3,WT=1,LC=0', x * 0.25, "
                              u"x % 2, 17834032 FROM c") == 0;
  return ready;
}

int fetch(MS_sqlda* row, void* cursor) {
  return qvDBWin_fetchRowByIDW(row, *static_cast<uint16_t*>(cursor)) ? 0 : 1;
}

void BM_PlainFetch(benchmark::State& state) {
  if (!attach()) return state.SkipWithError("the report table cannot be made");
  for (auto _ : state)
    if (benchSelectRows(kSelect) != kRows) return state.SkipWithError("not every row came back");
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ViewerFill(benchmark::State& state) {
  if (!attach()) return state.SkipWithError("the report table cannot be made");
  for (auto _ : state) {
    uint16_t cursor = 0;
    if (qvDBWin_openCursorWithIDW(&cursor, kSelect.c_str()) != 0) return state.SkipWithError("no cursor");
    int rows = 0;
    ListModelP model = viewRep_fillListModel(fetch, &cursor, &rows, nullptr);
    qvDBWin_closeCursorWithID(cursor);
    if (rows != kRows) return state.SkipWithError("not every row was shown");
    state.PauseTiming();
    mdlListModel_destroy(model, true);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void fill(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_PlainFetch)->Apply(fill);
BENCHMARK(BM_ViewerFill)->Apply(fill);

}  // namespace
