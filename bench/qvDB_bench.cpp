// Whole-table transfer through the database layer: qvDBWin_writeEntireTable of 100,000 rows
// (id INTEGER, label VARCHAR(40), amount DOUBLE, day DATE) into a new table, and the same rows
// read back through a cursor into one reused descriptor. SQLite on a database file in a
// temporary folder; PostgreSQL when QV_TEST_PG_CONNECT names a server (run under
// scripts/test-env). Items per second are rows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchSelectRows.h"
#include "benchTempFolder.h"
#include "platform/rt_convert.h"
#include "platform/rt_locale.h"
#include "qvDB/qvDBWin.h"

namespace {

constexpr int kRows = 100000;

WChar* copyOf(const std::u16string& s) {
  auto* p = static_cast<WChar*>(std::calloc(s.size() + 1, sizeof(WChar)));
  std::memcpy(p, s.data(), s.size() * sizeof(WChar));
  return p;
}

// kRows descriptors of four columns, made once.
std::vector<MS_sqlda>& rows() {
  static std::vector<MS_sqlda> all = [] {
    std::vector<MS_sqlda> v(kRows);
    const char16_t* names[] = {u"id", u"label", u"amount", u"day"};
    const int16_t types[] = {4, 12, 8, 91}, precisions[] = {10, 40, 15, 10};
    for (int r = 0; r < kRows; ++r) {
      MS_sqlda& d = v[static_cast<size_t>(r)];
      d.numColumns = 4;
      qvDBWin_allocateSQLDW(&d);
      const std::string values[] = {std::to_string(r + 1), "label 'number' " + std::to_string(r),
                                    std::to_string(r * 0.25), "2024-01-" + std::to_string(10 + r % 20)};
      for (int i = 0; i < 4; ++i) {
        d.name[i] = copyOf(names[i]);
        d.value[i] = copyOf(rt::fromUtf8(values[i]));
        d.type[i] = types[i];
        d.precision[i] = precisions[i];
        d.nullable[i] = 1;
      }
    }
    return v;
  }();
  return all;
}

struct Database {
  std::u16string connect;
  std::string skip;  // why the benchmark cannot run
};

Database sqlite() {
  static BenchFolder folder;
  if (folder.path.empty()) return {u"", "no temporary folder"};
  return {rt::fromUtf8("DRIVER={SQLite3};Database=" + folder.path + "/bench.db;"), ""};
}

Database postgres() {
  const char* pg = std::getenv("QV_TEST_PG_CONNECT");
  if (!pg || !*pg) return {u"", "QV_TEST_PG_CONNECT is not set; run under scripts/test-env"};
  return {rt::fromUtf8(pg), ""};
}

std::u16string tableName(const char* base) { return rt::fromUtf8(base + std::string("_") + std::to_string(getpid())); }

void dropIfPresent(const std::u16string& table) {
  if (qvDBWin_findTableW(table.c_str())) qvDBWin_dropTableW(table.c_str(), nullptr);
}

void BM_WriteEntireTable(benchmark::State& state, Database (*database)()) {
  rt_initLocale();
  Database db = database();
  if (!db.skip.empty()) return state.SkipWithError(db.skip.c_str());
  if (qvDBWin_attachDatabaseW(db.connect.c_str()) != 0) return state.SkipWithError("the database cannot be attached");
  std::vector<MS_sqlda>& data = rows();
  const std::u16string table = tableName("bench_write");
  WChar error[512] = u"";
  for (auto _ : state) {
    state.PauseTiming();
    dropIfPresent(table);
    state.ResumeTiming();
    if (qvDBWin_writeEntireTable(table.c_str(), data.data(), kRows, nullptr, error) != 0)
      return state.SkipWithError(rt::toUtf8(error).c_str());
  }
  dropIfPresent(table);
  qvDBWin_disconnectDatabase();
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ReadWithCursor(benchmark::State& state, Database (*database)()) {
  rt_initLocale();
  Database db = database();
  if (!db.skip.empty()) return state.SkipWithError(db.skip.c_str());
  if (qvDBWin_attachDatabaseW(db.connect.c_str()) != 0) return state.SkipWithError("the database cannot be attached");
  const std::u16string table = tableName("bench_read");
  dropIfPresent(table);
  if (qvDBWin_writeEntireTable(table.c_str(), rows().data(), kRows, nullptr, nullptr) != 0)
    return state.SkipWithError("the table cannot be written");
  const std::u16string select = u"SELECT * FROM " + table;
  for (auto _ : state) {
    const int n = benchSelectRows(select);
    if (n < 0) return state.SkipWithError("the cursor cannot be opened");
    if (n != kRows) return state.SkipWithError("not every row came back");
  }
  dropIfPresent(table);
  qvDBWin_disconnectDatabase();
  state.SetItemsProcessed(state.iterations() * kRows);
}

// A transfer takes longer than the minimum time, which alone would give a single iteration:
// five repetitions of two iterations each give a median and its spread.
void transfer(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(BM_WriteEntireTable, SQLite, sqlite)->Apply(transfer);
BENCHMARK_CAPTURE(BM_ReadWithCursor, SQLite, sqlite)->Apply(transfer);
BENCHMARK_CAPTURE(BM_WriteEntireTable, PostgreSQL, postgres)->Apply(transfer);
BENCHMARK_CAPTURE(BM_ReadWithCursor, PostgreSQL, postgres)->Apply(transfer);

}  // namespace
