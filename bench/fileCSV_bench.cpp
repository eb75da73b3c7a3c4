// The delimited-text exchange on a 10,000-feature table (100 groups of 100 features with level,
// colour, weight, style, description and key-in): the export to a CSV file and the import of it
// into a fresh table, in features per second, beside Python's csv module reading the same file
// and writing its rows (the time the Python script measures for one pass, its start-up apart).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Import/fileCSV.h"
#include "benchTempFolder.h"
#include "platform/rt_convert.h"
#include "platform/rt_number.h"

namespace {

// Fills a feature tree and exports it once to a file in a folder of its own; that file then feeds
// the import and the Python runs, while the export benchmark writes it anew from the same tree.
// All cases share one lazily built fixture, so they can run in any order or alone. Export and
// import take the same column list, which keeps the columns in step.
constexpr int kGroups = 100, kPerGroup = 100, kFeatures = kGroups * kPerGroup;
const int kFields[] = {FILECSV_F_Name, FILECSV_F_Description, FILECSV_F_FeatureType, FILECSV_F_Level, FILECSV_F_Colour,
                       FILECSV_F_Weight, FILECSV_F_LineStyle, FILECSV_F_Keyin};
constexpr int kCount = int(sizeof kFields / sizeof kFields[0]);
constexpr uint8_t kSwitches[FILECSV_SW_Count] = {0, 0, 1, 1, 0, 1, 0, 0, 0};

struct Fixture {
  BenchFolder folder;
  // Members are initialised in the order they are declared, so the folder must stay above the path
  // built from it.
  std::string path = folder.path + "/features.csv";
  QVLIB_SYMBOLOGYFEATURE* tree = featureTable_createList(u"Bench");
  Fixture() {
    for (int g = 0; g < kGroups; ++g) {
      QVLIB_SYMBOLOGYDIALOG o{};
      std::snprintf(o.name, sizeof o.name, "Group %d", g);
      o.featureType = FEATURE_TYPE_Unknown;
      QVLIB_SYMBOLOGYFEATURE* group = feature_addNewUnderFeature(tree, &o, tree, FEATURE_FLAG_Group);
      for (int i = 0; i < kPerGroup; ++i) {
        QVLIB_SYMBOLOGYDIALOG f{};
        f.featureType = FEATURE_TYPE_Linear;
        // The comma here and the quotes in the description are the separator and the quote
        // character passed to the export, so these fields make the writer and the readers handle
        // quoting.
        std::snprintf(f.name, sizeof f.name, "Feature %d, %d", g, i);
        std::snprintf(f.description, sizeof f.description, "Line \"%d\" of group %d", i, g);
        std::snprintf(f.symbology.levelName, sizeof f.symbology.levelName, "Level-%d", i % 40);
        std::snprintf(f.levelRange, sizeof f.levelRange, "Level-%d*", i % 40);
        // The script repeats the values of the separate fields: feature 57 of a group has
        // Level-17, colour 9 and weight 1 in both.
        std::snprintf(f.keyinScript, sizeof f.keyinScript, "active level Level-%d;active color %d;active weight %d",
                      i % 40, i % 16, i % 8);
        std::strcpy(f.symbology.lineStyle, "0");
        f.symbology.colour = i % 16;
        f.symbology.weight = i % 8;
        f.switches.levelOn = f.switches.colourOn = f.switches.weightOn = f.switches.styleOn = 1;
        f.switches.levelRangeOn = 1;
        f.switches.allowedElementTypes[3] = f.switches.allowedElementTypes[4] = 1;
        feature_addNewUnderFeature(tree, &f, group, 0);
      }
    }
    featureTable_addListIds(tree);
    // Leaves a file on disk before any benchmark body runs, so the import and Python cases don't
    // depend on BM_Export having run.
    exportOnce();
  }
  ~Fixture() { featureTable_destroyList(&tree); }
  int exportOnce() {
    return fileCSV_exportFile(rt::fromUtf8(path).c_str(), tree, false, ",", "\"", kFields, nullptr, kCount, true,
                              kSwitches);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_Export(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state)
    if (f.exportOnce() != 0) state.SkipWithError("export failed");
  state.counters["features/s"] = benchmark::Counter(double(kFeatures), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State& state) {
  Fixture& f = fixture();
  const std::u16string path = rt::fromUtf8(f.path);
  int size = 0;
  for (auto _ : state) {
    QVLIB_SYMBOLOGYFEATURE* dest = featureTable_createList(u"Dest");
    if (fileCSV_importReadCSVFile(dest, path.c_str(), kCount, "{Comma}", "\"", "", "", 1, kFields, nullptr, 0, 0,
                                  "UTF-8") != 0)
      state.SkipWithError("import failed");
    // Counting and freeing the table are kept out of the measured time; creating the empty
    // destination is still in it.
    state.PauseTiming();
    size = featureTable_getListSize(dest);
    featureTable_destroyList(&dest);
    state.ResumeTiming();
  }
  // Expects 10,000 features plus 100 groups, 10,100 in all, so the destination's own root is not
  // part of the expected size. Only the table of the last iteration is checked, after the loop.
  if (size != kFeatures + kGroups) state.SkipWithError(("wrong feature count " + std::to_string(size)).c_str());
  state.counters["features/s"] = benchmark::Counter(double(kFeatures), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond);

// Python's csv module on the same file: the script's own time for one pass.
void python(benchmark::State& state, const char* mode) {
  Fixture& f = fixture();
  // The script path is a macro joined to its neighbours as adjacent string literals, so it must
  // expand to a string literal. The single quotes keep spaces in either path from splitting the
  // shell's arguments.
  const std::string command = "python3 '" QV_CSV_BENCH_PY "' " + std::string(mode) + " '" + f.path + "' 5";
  for (auto _ : state) {
    FILE* p = popen(command.c_str(), "r");
    // "seconds rows" on one line, read without the numeric locale.
    char line[128] = {};
    double seconds = 0;
    size_t used = 0;
    // The parsed length stays 0 if the process did not start, printed nothing or printed no
    // leading number, so the one test below covers all three.
    if (p && std::fgets(line, sizeof line, p)) seconds = rt::parseLeadingDouble(std::string_view(line), &used);
    if (!used) state.SkipWithError("python3 failed");
    if (p) pclose(p);
    // Reports the time the script printed in place of the wall time, which would include starting
    // the shell and the interpreter. It takes effect through UseManualTime in the registrations
    // below.
    state.SetIterationTime(seconds);
  }
  state.counters["features/s"] = benchmark::Counter(double(kFeatures), benchmark::Counter::kIsIterationInvariantRate);
}
void BM_PythonCsvRead(benchmark::State& state) { python(state, "read"); }
void BM_PythonCsvWrite(benchmark::State& state) { python(state, "write"); }
// The fixed count limits each case to three interpreter starts; otherwise the library would choose
// the number of iterations itself.
BENCHMARK(BM_PythonCsvRead)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonCsvWrite)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
