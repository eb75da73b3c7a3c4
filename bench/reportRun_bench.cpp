// A report run over 100 generated drawings of 10,000 elements each (the matching benchmark's
// records against its 500-feature dictionary), written into a SQLite report database with the
// individual-error, error-summary, feature-summary and design-file reports on (BM_ReportRun):
// the product's run (batch_report_generate, unattended): the report's tables made, every drawing
// opened, its model checked and its rows written, the information row updated. Beside it the
// Conform pass over the same 100 drawings (BM_ConformPass: the drawing opened, then every stop of
// the walk), so that the report's share over Conform can be read off. Items are elements;
// "drawings" is the rate of drawings.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "MicroStation/Batch/batch.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformGlobal.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportTables.h"
#include "benchTempFolder.h"
#include "conformBenchSettings.h"
#include "host/dgn/mdlModelRef.h"
#include "matchBenchFixtures.h"
#include "platform/rt_convert.h"
#include "platform/rt_locale.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBWin.h"
#include "qvDgnFile/qvDgnFile.h"

namespace {

constexpr int kPerDrawing = 10000;
// 100 drawings; QV_BENCH_REPORT_DRAWINGS sets fewer for a run under an instruction counter.
const int kDrawings = [] {
  const char* set = std::getenv("QV_BENCH_REPORT_DRAWINGS");
  const int n = set ? std::atoi(set) : 0;
  return n > 0 && n < 100 ? n : 100;
}();

BenchFolder& folder() {
  static BenchFolder f;
  return f;
}

// The 100 drawings on disk (one generated drawing copied), the dictionary loaded.
const std::vector<std::string>& drawings() {
  static std::vector<std::string> paths = [] {
    std::vector<std::string> out;
    // Kept to the end of the process: the host's state goes before static objects do.
    auto& dictionary = *new matchBench::Dictionary(matchBench::kFeatures);
    featureModel_getSettings()->loadedTree = dictionary.root;
    const std::string first = folder().path + "/d000.dgn";
    {
      matchBench::DrawingMaker maker(u"d000.dgn");
      for (const QVLIB_ELEMENTSYMBOLOGY& e : matchBench::makeElements(dictionary, kPerDrawing)) maker.add(e);
      if (maker.file().Write(first) != 0) return out;
    }
    out.push_back(first);
    for (int i = 1; i < kDrawings; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/d%03d.dgn", i);
      std::filesystem::copy_file(first, folder().path + name, std::filesystem::copy_options::overwrite_existing);
      out.push_back(folder().path + name);
    }
    return out;
  }();
  return paths;
}

void counters(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kDrawings * kPerDrawing);
  state.counters["drawings"] = benchmark::Counter(double(kDrawings), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReportRun(benchmark::State& state) {
  rt_initLocale();
  conformBench::conformSettings();
  if (drawings().size() != size_t(kDrawings)) return state.SkipWithError("the drawings were not written");
  const std::string db = "DRIVER={SQLite3};Database=" + folder().path + "/report.db;";
  if (qvDBWin_attachDatabaseW(rt::fromUtf8(db).c_str()) != 0) return state.SkipWithError("no SQLite database");
  static BenchFolder reports;
  std::strcpy(gSettings.config.cReportDisciplinesDirA, reports.path.c_str());
  auto& r = gSettings.dialog.report;
  WChar active[300] = {};
  qvDB_getActiveDatabase(active);  // the attached database is the report database
  std::snprintf(r.cDatabaseNameA, sizeof r.cDatabaseNameA, "%s", rt::toLocale(active).c_str());
  const std::string name = "b" + std::to_string(getpid());
  std::strcpy(r.cReportNameA, name.c_str());
  std::strcpy(r.cUserReportNameA, name.c_str());
  r.iType = 0;
  r.iAllErrors = r.iErrorSummary = r.iFeatureSummary = 1;
  r.file.iOutputText = r.file.iOutputCSV = r.file.iOutputXML = 0;
  gSettings.currentUser.ulPrivileges |= USERPRIV_Reporting;
  gSettings.runtime.bGraphicsActive = 0;
  gSettings.runtime.bBatchActive = 1;
  StringListP list = report_needFileList();
  mdlStringList_deleteMember(list, 0, mdlStringList_size(list));
  for (const std::string& p : drawings())
    if (reportFile_insertDgnFileByDgnAndModel(list, rt::fromUtf8(p).c_str(), u"Default", u"<ALL>", false, -1, nullptr,
                                              nullptr, 2, nullptr, nullptr, nullptr, nullptr) != 0)
      return state.SkipWithError("a drawing could not be listed");
  int status = 0;
  for (auto _ : state) {
    status = batch_report_generate(true);
    if (status != 0) break;
  }
  WChar design[300] = {};
  const int rows = report_getReportName(design, rt::fromUtf8(name).c_str(), REPORT_KIND_DesignFiles) == 0
                       ? qvDB_getNumTableRows(design)
                       : -1;
  mdlStringList_deleteMember(list, 0, mdlStringList_size(list));
  qvDBWin_disconnectDatabase();
  // QV_BENCH_REPORT_COPY names a file the report database is copied to, to compare the rows of
  // two builds.
  if (const char* copy = std::getenv("QV_BENCH_REPORT_COPY"))
    std::filesystem::copy_file(folder().path + "/report.db", copy, std::filesystem::copy_options::overwrite_existing);
  if (status != 0) return state.SkipWithError("the report run failed");
  if (rows != kDrawings) state.SkipWithError("not every drawing was reported");
  counters(state);
}

void BM_ConformPass(benchmark::State& state) {
  rt_initLocale();
  conformBench::conformSettings();
  if (drawings().size() != size_t(kDrawings)) return state.SkipWithError("the drawings were not written");
  long stops = 0;
  for (auto _ : state) {
    stops = 0;
    for (const std::string& p : drawings()) {
      if (qvDgnFile_openDesignAndModel(rt::fromUtf8(p).c_str(), nullptr) != 0)
        return state.SkipWithError("a drawing did not open");
      stops += conformBench::pass();
    }
  }
  state.counters["unmatched"] = double(stops);
  counters(state);
}

}  // namespace

BENCHMARK(BM_ConformPass)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReportRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
