// Dictasheet over a 5,000-feature export (linear, text, cell, dimension and hatch features with
// key-ins, bracketed levels and RGB swatches): the whole run from control file to page
// (BM_dictasheet_run, features/s), beside the anchor that reads the export and writes a file of
// the page's size (BM_readAndWrite). The run should stay within twice the anchor's time.
// Both release the bytes their file held before once per iteration: the anchor truncates its
// file in place, the run removes the earlier page once the new one has taken its place.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dictasheet.h"

namespace {

constexpr int kFeatures = 5000;

struct Fixture {
  std::string dir, exportPath, control, page;
  Fixture() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/bench-dictasheet-XXXXXX";
    dir = mkdtemp(pattern.data());
    exportPath = dir + "/export.csv";
    control = dir + "/control.txt";
    page = dir + "/page.html";
    std::ofstream e(exportPath, std::ios::binary);
    e << "FEATURE NAME,FEATURE TYPE,LEVEL,COLOUR,RGB,WEIGHT,LINE STYLE,CELL NAME,TEXT STYLE,TEXT "
         "SCALE,DIM STYLE,KEY-IN\r\n";
    const char* kinds[] = {"1", "3", "0", "6", "8"};
    for (int i = 0; i < kFeatures; ++i) {
      const std::string n = std::to_string(i);
      e << "Feature " << n << "," << kinds[i % 5] << ",Level-" << i % 60 << " [" << i % 60 << "],"
        << i % 16 << ",FF" << (i % 10) << "0" << (i % 7) << "0,"
        << i % 4 << "," << i % 8 << "," << (i % 5 == 2 ? "CELL" + n : "") << ",Notes,2.500x3,Plan,"
        << "\"active level L" << n << ";active class construction;place cell C" << n
        << ";active scale 2.000;dimension text orient 1\"\r\n";
    }
    std::ofstream(control, std::ios::binary)
        << ",\n;\n\"\n8.01.80, 10.17.02\nBench,Benchmark,a,b,1.0," << kFeatures << "," << exportPath
        << "\nimg=noimages\ncss=embed\nout=" << page << "\n";
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_dictasheet_run(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    if (dictasheet::dictasheet_run({f.control, "0"}, stdout, "Thu Dec 17 19:27:55 2026\n") != 0)
      state.SkipWithError("dictasheet failed");
  }
  state.counters["features/s"] =
      benchmark::Counter(static_cast<double>(kFeatures), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["page bytes"] = static_cast<double>(std::filesystem::file_size(f.page));
}
BENCHMARK(BM_dictasheet_run)->Unit(benchmark::kMillisecond);

void BM_readAndWrite(benchmark::State& state) {
  Fixture& f = fixture();
  if (!std::filesystem::exists(f.page)) dictasheet::dictasheet_run({f.control, "0"}, stdout, "x\n");
  const size_t pageBytes = std::filesystem::file_size(f.page);
  const std::string out = f.dir + "/anchor.html";
  for (auto _ : state) {
    std::ifstream in(f.exportPath, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    benchmark::DoNotOptimize(text.data());
    std::string bytes(pageBytes, 'x');
    std::ofstream(out, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  state.counters["features/s"] =
      benchmark::Counter(static_cast<double>(kFeatures), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_readAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace
