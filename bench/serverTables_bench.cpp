// Writing back and reading a 5,000-feature table of the standards database, beside the raw
// transfer of the same rows through the database layer (the values the product stores, every
// column it writes, through the layer's row inserter: prepared statements, bound values, one
// transaction; a cursor for the read). SQLite on a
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
#include "qvDB/qvDBWinConnection.h"

namespace {

// Moves one feature tree, built once and shared, between memory and a database table in timed
// loops. Each database benchmark first attaches the connection its `database` function names, and
// ends with cleanUp, which deletes the table and disconnects. The export and the raw insert write
// the table inside the loop; the import and the raw select export it once beforehand and only read
// it in the loop. The table's name comes from the process id, so setup, loop and cleanup all meet
// the same table.
constexpr int kFeatures = 5000;

// A table root with kFeatures linear features under it, freed at exit.
struct TreeHolder {
  QVLIB_SYMBOLOGYFEATURE* root;
  ~TreeHolder() { featureTable_destroyList(&root); }
};
QVLIB_SYMBOLOGYFEATURE* tree() {
  static TreeHolder holder{[] {
    // Records must start zeroed: the loop below sets only some links, and a walk along `next`
    // stops at the null left in the last feature.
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
      // The remainders vary the text between rows: feature 300 gets "lv=Level0;co=45;wt=2".
      std::snprintf(f->options.keyinScript, sizeof f->options.keyinScript, "lv=Level%d;co=%d;wt=2", i % 60, i % 255);
      f->parent = r;
      // Appending behind `last` keeps the siblings in number order; the first feature has no
      // `prev` and becomes the root's first child.
      if (last) last->next = f, f->prev = last;
      else r->firstChild = f;
      last = f;
    }
    // Called once the list is fully linked, since the root is all it is given to reach the
    // features by.
    featureTable_addListIds(r);
    return r;
  }()};
  return holder.root;
}

std::u16string sqlite() {
  // Static, so every SQLite benchmark of the process uses the same database file. An empty path
  // yields an empty connect string, which attach reports as a skip.
  static BenchFolder folder;
  return folder.path.empty() ? u"" : rt::fromUtf8("DRIVER={SQLite3};Database=" + folder.path + "/bench.db;");
}
std::u16string postgres() {
  const char* pg = std::getenv("QV_TEST_PG_CONNECT");
  return pg && *pg ? rt::fromUtf8(pg) : u"";
}

// Process 4321 gets "Bench_4321", so two runs at once on one machine do not write to each other's
// table on a shared server.
std::u16string shortName() { return rt::fromUtf8("Bench_" + std::to_string(getpid())); }

// On false the state already carries the error, so a caller just returns without touching the
// database.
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
    // The export takes a mutable entry, so each iteration starts from a fresh one. The table is
    // not dropped in between: from the second iteration on, the export meets the one written
    // before.
    FeatureTableEntry e = entry();
    if (server_exportTable(&e, tree(), u"bench", u"") != 0) return state.SkipWithError("the table was not written");
  }
  cleanUp();
  // The root is stored as a row too, hence 5,001 rows per iteration.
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

// The rows as the product binds them: the columns of each row's kind, an empty number as 0
// and an empty text as the empty text (the product stores no NULL in these columns).
struct RawRow {
  // Parallel to `types`: one index is one column in all three vectors.
  std::vector<std::u16string> names, values;
  std::vector<int16_t> types;
};
// Built on the first call, so the conversion to UTF-16 stays out of the insert's timed loop.
std::vector<RawRow>& rawRows() {
  static std::vector<RawRow> rows = [] {
    std::vector<RawRow> v;
    auto add = [&](QVLIB_SYMBOLOGYFEATURE* f) {
      std::vector<std::string> columns;
      const int kind = ftmIO_buildRow(f, columns);
      // A feature without a row is left out, which is why BM_RawInsert counts `rows.size()` items.
      if (kind <= 0) return;
      static const std::vector<int> kGroup = {0, 1, 2, 4, 5}, kSeparator = {3, 4, 5},
                                    kAll = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
      // The numbers index the columns of ftmIO_buildRow: a group row binds five of them, a
      // separator three, and any other kind all fourteen.
      const std::vector<int>& chosen = kind == FTMIO_ROW_Group ? kGroup : kind == FTMIO_ROW_Separator ? kSeparator : kAll;
      RawRow row;
      for (int i : chosen) {
        const bool number = i == 2 || i == 3 || i == 4 || i == 5 || i == 7;
        std::u16string value = rt::fromUtf8(columns[size_t(i)]);
        if (number && value.empty()) value = u"0";
        row.names.push_back(rt::fromUtf8(fileDictText::kColumns[i]));
        row.values.push_back(value);
        row.types.push_back(number ? 4 : 12);
      }
      v.push_back(std::move(row));
    };
    add(tree());
    // One level is enough, because tree() hangs every feature directly under the root.
    for (QVLIB_SYMBOLOGYFEATURE* f = tree()->firstChild; f; f = f->next) add(f);
    return v;
  }();
  return rows;
}

void BM_RawInsert(benchmark::State& state, std::u16string (*database)()) {
  if (!attach(state, database)) return;
  std::vector<RawRow>& rows = rawRows();
  const std::u16string table = u"Table_" + shortName();
  std::vector<qvdb::InsertColumn> columns;
  for (auto _ : state) {
    // Dropping and creating are untimed, and give each iteration an empty table; otherwise the
    // rows of earlier iterations would pile up.
    state.PauseTiming();
    if (qvDBWin_findTableW(table.c_str())) qvDBWin_dropTableW(table.c_str(), nullptr);
    if (featureTableDB_createFeatureTableW(table.c_str(), nullptr, nullptr) != 0)
      return state.SkipWithError("the table was not made");
    state.ResumeTiming();
    const bool transaction = qvDBWin_beginTransaction();
    int status = 0;
    {
      // The inner block destroys the inserter before the commit. The values are bound as pointers
      // into `rows`, which is static and outlives it.
      qvdb::RowInserter inserter(table, qvdb::takesMultiRowValues());
      for (const RawRow& row : rows) {
        columns.clear();
        for (size_t i = 0; i < row.names.size(); ++i)
          columns.push_back({row.names[i], row.values[i].c_str(), row.types[i], 0, 0});
        if ((status = inserter.Insert(columns))) break;
      }
      // Flushed only when every Insert returned 0, and before the commit, so that rows still held
      // back belong to the transaction.
      if (!status) status = inserter.Flush();
    }
    // Commits only a transaction that was really begun; a failed commit fails the run, so no rate
    // is reported for it.
    if (transaction && qvDBWin_commitTransaction() != 0) status = 1;
    if (status) return state.SkipWithError("the rows were not written");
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
    // A short read would look like a fast one, so the count must be exactly 5,001.
    if (n != kFeatures + 1) return state.SkipWithError("not every row came back");
  }
  cleanUp();
  state.SetItemsProcessed(state.iterations() * (kFeatures + 1));
}

void BM_ClearedRecords(benchmark::State& state) {
  benchAnchors::ClearedRecords records(kFeatures);
  if (records.size() != kFeatures) return state.SkipWithError("out of memory");
  for (auto _ : state) records.clear();
  // Without the extra one: an import's root is allocated by its caller, and the read adds the
  // 5,000 features.
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

// Enough repetitions that a median holds on a loaded machine.
void transfer(benchmark::internal::Benchmark* b) {
  // Three iterations in five repetitions make 15 timed passes, with attach and cleanup run anew
  // for each repetition. Real time is used because a server's work does not show in this process's
  // CPU time.
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5)->DisplayAggregatesOnly(true);
}

BENCHMARK_CAPTURE(BM_ExportTable, SQLite, sqlite)->Apply(transfer);
BENCHMARK_CAPTURE(BM_RawInsert, SQLite, sqlite)->Apply(transfer);
BENCHMARK_CAPTURE(BM_ImportTable, SQLite, sqlite)->Apply(transfer);
BENCHMARK_CAPTURE(BM_RawSelect, SQLite, sqlite)->Apply(transfer);
BENCHMARK(BM_ClearedRecords)->Apply(transfer);
// Without QV_TEST_PG_CONNECT these four end in attach's error, and the SQLite results still stand.
BENCHMARK_CAPTURE(BM_ExportTable, PostgreSQL, postgres)->Apply(transfer);
BENCHMARK_CAPTURE(BM_RawInsert, PostgreSQL, postgres)->Apply(transfer);
BENCHMARK_CAPTURE(BM_ImportTable, PostgreSQL, postgres)->Apply(transfer);
BENCHMARK_CAPTURE(BM_RawSelect, PostgreSQL, postgres)->Apply(transfer);

}  // namespace
