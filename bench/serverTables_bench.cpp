// Writing back and reading a 5,000-feature table of the standards database, beside the raw
// transfer of the same 14-column rows through the database layer (qvDBWin_writeEntireTable: one
// prepared statement, bound values, one transaction; a cursor for the read). SQLite on a
// database file in a temporary folder; PostgreSQL when QV_TEST_PG_CONNECT names a server (run
// under scripts/test-env). Items per second are rows. Beside them the records alone: as many
// zeroed feature records as a read makes nodes (freed outside the timing, as the read's tree).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/File/ftmIO.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTableEntry.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Server/serverTables.h"
#include "host/text/HostAlloc.h"
#include "benchSelectRows.h"
#include "benchTempFolder.h"
#include "recordAnchor.h"
#include "platform/rt_convert.h"
#include "platform/rt_locale.h"
#include "qvDB/qvDB.h"

namespace {

constexpr int kFeatures = 5000;

// A table root with kFeatures linear features under it, freed at exit.
struct TreeHolder {
  QVLIB_SYMBOLOGYFEATURE* root;
  ~TreeHolder() { featureTable_destroyList(&root); }
};
QVLIB_SYMBOLOGYFEATURE* tree() {
  static TreeHolder holder{[] {
    auto make = [] { return static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE))); };
    QVLIB_SYMBOLOGYFEATURE* r = make();
    r->flags = FEATURE_FLAG_TableRoot;
    std::strcpy(r->options.name, "Bench");
    QVLIB_SYMBOLOGYFEATURE* last = nullptr;
    for (int i = 0; i < kFeatures; ++i) {
      QVLIB_SYMBOLOGYFEATURE* f = make();
      f->options.featureType = FEATURE_TYPE_Linear;
      std::snprintf(f->options.name, sizeof f->options.name, "feature %d", i);
      std::snprintf(f->options.description, sizeof f->options.description, "the 'feature' number %d", i);
      std::snprintf(f->options.keyinScript, sizeof f->options.keyinScript, "lv=Level%d;co=%d;wt=2", i % 60, i % 255);
      f->parent = r;
      if (last) last->next = f, f->prev = last;
      else r->firstChild = f;
      last = f;
    }
    featureTable_addListIds(r);
    return r;
  }()};
  return holder.root;
}

std::u16string sqlite() {
  static BenchFolder folder;
  return folder.path.empty() ? u"" : rt::fromUtf8("DRIVER={SQLite3};Database=" + folder.path + "/bench.db;");
}
std::u16string postgres() {
  const char* pg = std::getenv("QV_TEST_PG_CONNECT");
  return pg && *pg ? rt::fromUtf8(pg) : u"";
}

std::u16string shortName() { return rt::fromUtf8("Bench_" + std::to_string(getpid())); }

bool attach(benchmark::State& state, std::u16string (*database)()) {
  rt_initLocale();
  std::u16string connect = database();
  if (connect.empty()) return state.SkipWithError("no database (QV_TEST_PG_CONNECT is set by scripts/test-env)"), false;
  if (qvDBWin_attachDatabaseW(connect.c_str()) != 0) return state.SkipWithError("the database cannot be attached"), false;
  return true;
}

void cleanUp() {
  (void)server_deleteFeatureTable(shortName().c_str(), nullptr);  // removed when a run left it
  qvDBWin_disconnectDatabase();
}

FeatureTableEntry entry() {
  FeatureTableEntry e{};
  std::snprintf(e.name, sizeof e.name, "%s", rt::toUtf8(shortName()).c_str());
  std::strcpy(e.versionText, "1.0");
  return e;
}

void BM_ExportTable(benchmark::State& state, std::u16string (*database)()) {
  if (!attach(state, database)) return;
  for (auto _ : state) {
    FeatureTableEntry e = entry();
    if (server_exportTable(&e, tree(), u"bench", u"") != 0) return state.SkipWithError("the table was not written");
  }
  cleanUp();
  state.SetItemsProcessed(state.iterations() * (kFeatures + 1));
}

void BM_ImportTable(benchmark::State& state, std::u16string (*database)()) {
  if (!attach(state, database)) return;
  FeatureTableEntry e = entry();
  if (server_exportTable(&e, tree(), u"bench", u"") != 0) return state.SkipWithError("the table was not written");
  for (auto _ : state) {
    QVLIB_SYMBOLOGYFEATURE* root = static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof *root));
    root->flags = FEATURE_FLAG_TableRoot;
    std::strcpy(root->options.name, e.name);
    if (server_importFeatureTable(&e, nullptr, nullptr, 0, root, false, false) != 0)
      return state.SkipWithError("the table was not read");
    state.PauseTiming();
    featureTable_destroyList(&root);
    state.ResumeTiming();
  }
  cleanUp();
  state.SetItemsProcessed(state.iterations() * (kFeatures + 1));
}

// The rows as the row builder gives them, as descriptors of the 14 columns.
struct RowsHolder {
  std::vector<MS_sqlda> rows;
  ~RowsHolder() {
    for (MS_sqlda& d : rows) qvDBWin_freeSQLDADescriptorW(&d);
  }
};
std::vector<MS_sqlda>& rawRows() {
  static RowsHolder holder{[] {
    std::vector<MS_sqlda> v;
    auto add = [&](QVLIB_SYMBOLOGYFEATURE* f) {
      std::vector<std::string> columns;
      if (ftmIO_buildRow(f, columns) <= 0) return;
      MS_sqlda d{};
      d.numColumns = 14;
      qvDBWin_allocateSQLDW(&d);
      for (int i = 0; i < 14; ++i) {
        std::u16string name = rt::fromUtf8(fileDictText::kColumns[i]), value = rt::fromUtf8(columns[size_t(i)]);
        d.name[i] = static_cast<WChar*>(std::calloc(name.size() + 1, sizeof(WChar)));
        std::memcpy(d.name[i], name.data(), name.size() * sizeof(WChar));
        d.value[i] = static_cast<WChar*>(std::calloc(value.size() + 1, sizeof(WChar)));
        std::memcpy(d.value[i], value.data(), value.size() * sizeof(WChar));
        bool number = i == 2 || i == 3 || i == 4 || i == 5 || i == 7;
        d.type[i] = number ? 4 : 12;
        d.precision[i] = number ? 10 : (i < 2 || i == 6 ? 255 : 2000);
        d.nullable[i] = 1;
      }
      v.push_back(d);
    };
    add(tree());
    for (QVLIB_SYMBOLOGYFEATURE* f = tree()->firstChild; f; f = f->next) add(f);
    return v;
  }()};
  return holder.rows;
}

void BM_RawInsert(benchmark::State& state, std::u16string (*database)()) {
  if (!attach(state, database)) return;
  std::vector<MS_sqlda>& rows = rawRows();
  const std::u16string table = u"Table_" + shortName();
  for (auto _ : state) {
    state.PauseTiming();
    if (qvDBWin_findTableW(table.c_str())) qvDBWin_dropTableW(table.c_str(), nullptr);
    if (featureTableDB_createFeatureTableW(table.c_str(), nullptr, nullptr) != 0)
      return state.SkipWithError("the table was not made");
    state.ResumeTiming();
    if (qvDBWin_writeEntireTable(table.c_str(), rows.data(), int(rows.size()), nullptr, nullptr) != 0)
      return state.SkipWithError("the rows were not written");
  }
  cleanUp();
  state.SetItemsProcessed(state.iterations() * int64_t(rows.size()));
}

void BM_RawSelect(benchmark::State& state, std::u16string (*database)()) {
  if (!attach(state, database)) return;
  FeatureTableEntry e = entry();
  if (server_exportTable(&e, tree(), u"bench", u"") != 0) return state.SkipWithError("the table was not written");
  const std::u16string select = u"SELECT * FROM Table_" + shortName() + u" ORDER BY Id ASC;";
  for (auto _ : state) {
    const int n = benchSelectRows(select);
    if (n < 0) return state.SkipWithError("the cursor cannot be opened");
    if (n != kFeatures + 1) return state.SkipWithError("not every row came back");
  }
  cleanUp();
  state.SetItemsProcessed(state.iterations() * (kFeatures + 1));
}

void BM_ClearedRecords(benchmark::State& state) {
  benchAnchors::ClearedRecords records(kFeatures);
  if (records.size() != kFeatures) return state.SkipWithError("out of memory");
  for (auto _ : state) records.clear();
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

// Enough repetitions that a median holds on a loaded machine.
void transfer(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(BM_ExportTable, SQLite, sqlite)->Apply(transfer);
BENCHMARK_CAPTURE(BM_RawInsert, SQLite, sqlite)->Apply(transfer);
BENCHMARK_CAPTURE(BM_ImportTable, SQLite, sqlite)->Apply(transfer);
BENCHMARK_CAPTURE(BM_RawSelect, SQLite, sqlite)->Apply(transfer);
BENCHMARK(BM_ClearedRecords)->Apply(transfer);
BENCHMARK_CAPTURE(BM_ExportTable, PostgreSQL, postgres)->Apply(transfer);
BENCHMARK_CAPTURE(BM_RawInsert, PostgreSQL, postgres)->Apply(transfer);
BENCHMARK_CAPTURE(BM_ImportTable, PostgreSQL, postgres)->Apply(transfer);
BENCHMARK_CAPTURE(BM_RawSelect, PostgreSQL, postgres)->Apply(transfer);

}  // namespace
