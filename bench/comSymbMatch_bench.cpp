// The first matching feature of each of 100,000 element records against dictionaries of 50, 500
// and 5,000 features (matchBenchFixtures.h), with the model of the records' drawing, so range
// levels match as they do in a Conform pass. Reported: elements per second (items), the
// element-feature comparisons the walk makes ("comparisons", counted by one untimed pass in walk
// order) per second and the time per comparison ("per_comparison"), which should not grow with
// the dictionary. BM_FirstMatchingFeature walks in one session, as Conform's scan steps do;
// BM_FirstMatchingFeatureOutsideSession walks the tree as other callers do. The anchor,
// BM_SqliteExists: the same rules in an in-memory SQLite table, one prepared EXISTS query per
// element, with the same answer ("matched").
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <vector>

#include "matchBenchFixtures.h"

namespace {

using namespace matchBench;

DgnModelRefP model() {
  // The records of every dictionary size measured: each spreads its matches over its own features.
  static DgnModelRefP m = [] {
    std::vector<QVLIB_ELEMENTSYMBOLOGY> records;
    for (int size : {50, kFeatures, 5000}) {
      Dictionary dictionary(size);
      for (QVLIB_ELEMENTSYMBOLOGY const& e : makeElements(dictionary)) records.push_back(e);
    }
    return makeDrawing(records, u"match-bench.dgn");
  }();
  return m;
}

struct Workload {
  Dictionary dictionary;
  std::vector<QVLIB_ELEMENTSYMBOLOGY> elements;
  long comparisons = 0, matched = 0;
  explicit Workload(int features) : dictionary(features), elements(makeElements(dictionary)) {
    // The comparisons the walk makes: the features before the first that passes, and that one.
    for (QVLIB_ELEMENTSYMBOLOGY const& e : elements)
      for (QVLIB_SYMBOLOGYFEATURE* f : dictionary.features) {
        ++comparisons;
        if (comSymb_match(&f->options, &e, 1, 0, 0, nullptr, nullptr, true, nullptr, true, nullptr, model())) {
          ++matched;
          break;
        }
      }
  }
};

// Kept to the end of the process (the host's state goes before static objects do).
Workload& workload(int features) {
  static auto* made = new std::map<int, Workload*>;
  Workload*& w = (*made)[features];
  if (!w) w = new Workload(features);
  return *w;
}

long firstMatches(Workload& work) {
  long matched = 0;
  for (QVLIB_ELEMENTSYMBOLOGY const& e : work.elements)
    matched += qvSymb_findMatchingFeatureExt(work.dictionary.root, &e, true, false, 1, 0, 0, false, nullptr, model()) !=
               nullptr;
  return matched;
}

void report(benchmark::State& state, Workload const& work, long matched) {
  double const runs = double(state.iterations());
  state.counters["matched"] = double(matched);
  state.counters["comparisons"] = benchmark::Counter(double(work.comparisons) * runs, benchmark::Counter::kIsRate);
  state.counters["per_comparison"] = benchmark::Counter(double(work.comparisons) * runs,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * int64_t(work.elements.size()));
}

void BM_FirstMatchingFeature(benchmark::State& state) {
  Workload& work = workload(int(state.range(0)));
  long matched = 0;
  for (auto _ : state) {
    comSymbMatch::FirstMatchSession session;
    matched = firstMatches(work);
  }
  if (matched != work.matched) state.SkipWithError("the walk and the comparisons disagree");
  report(state, work, matched);
}

void BM_FirstMatchingFeatureOutsideSession(benchmark::State& state) {
  Workload& work = workload(int(state.range(0)));
  long matched = 0;
  for (auto _ : state) matched = firstMatches(work);
  report(state, work, matched);
}

// The anchor: one row per feature with the rules of the fixture's features (allowed types as a
// bit mask, the level and its two alternatives as patterns, colour or a colour range, weight,
// style) and one EXISTS query per element.
struct Sqlite {
  sqlite3* db = nullptr;
  sqlite3_stmt* exists = nullptr;
  explicit Sqlite(Dictionary const& d) {
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE features(seq INTEGER PRIMARY KEY, types INTEGER, level TEXT COLLATE NOCASE, "
                 "alt1 TEXT, alt2 TEXT, colour INTEGER, colourLow INTEGER, colourHigh INTEGER, weight INTEGER, "
                 "style TEXT COLLATE NOCASE)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO features VALUES(?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    int seq = 0;
    for (QVLIB_SYMBOLOGYFEATURE const* f : d.features) {
      QVLIB_SYMBOLOGYDIALOG const& o = f->options;
      sqlite3_int64 types = 0;
      for (int t = 0; t < 63; ++t)
        if (o.switches.allowedElementTypes[t]) types |= sqlite3_int64(1) << t;
      sqlite3_bind_int(insert, 1, ++seq);
      sqlite3_bind_int64(insert, 2, types);
      sqlite3_bind_text(insert, 3, o.symbology.levelName, -1, SQLITE_TRANSIENT);
      if (o.switches.levelRangeOn) {
        // "Alt 005*,Other 005?": two patterns
        std::string range = o.levelRange;
        size_t comma = range.find(',');
        sqlite3_bind_text(insert, 4, range.substr(0, comma).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, range.substr(comma + 1).c_str(), -1, SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_null(insert, 4);
        sqlite3_bind_null(insert, 5);
      }
      sqlite3_bind_int(insert, 6, o.symbology.colour);
      int low = -1, high = -1;
      if (o.switches.colourRangeOn) std::sscanf(o.colourRange, "%d-%d", &low, &high);
      sqlite3_bind_int(insert, 7, low);
      sqlite3_bind_int(insert, 8, high);
      sqlite3_bind_int(insert, 9, o.symbology.weight);
      sqlite3_bind_text(insert, 10, o.symbology.lineStyle, -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    sqlite3_prepare_v2(db,
                       "SELECT EXISTS(SELECT 1 FROM features WHERE (types >> ?1) & 1 AND "
                       "(level = ?2 OR ?2 GLOB alt1 OR ?2 GLOB alt2) AND "
                       "(colour = ?3 OR ?3 BETWEEN colourLow AND colourHigh) AND weight = ?4 AND style = ?5)",
                       -1, &exists, nullptr);
  }
  ~Sqlite() {
    sqlite3_finalize(exists);
    sqlite3_close(db);
  }
  bool matches(QVLIB_ELEMENTSYMBOLOGY const& e) {
    sqlite3_bind_int(exists, 1, e.elementType);
    sqlite3_bind_text(exists, 2, e.levelName, -1, SQLITE_STATIC);
    sqlite3_bind_int(exists, 3, e.colour);
    sqlite3_bind_int(exists, 4, e.weight);
    sqlite3_bind_text(exists, 5, e.lineStyle, -1, SQLITE_STATIC);
    bool found = sqlite3_step(exists) == SQLITE_ROW && sqlite3_column_int(exists, 0) != 0;
    sqlite3_reset(exists);
    return found;
  }
};

void BM_SqliteExists(benchmark::State& state) {
  Workload& work = workload(int(state.range(0)));
  Sqlite sql(work.dictionary);
  long matched = 0;
  for (auto _ : state) {
    matched = 0;
    for (QVLIB_ELEMENTSYMBOLOGY const& e : work.elements) matched += sql.matches(e);
  }
  if (matched != work.matched) state.SkipWithError("the query's answer differs from the walk's");
  report(state, work, matched);
}

BENCHMARK(BM_FirstMatchingFeature)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstMatchingFeatureOutsideSession)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteExists)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
