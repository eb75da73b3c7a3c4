// The cell selector's picture cache for a library of 500 cells: writing every 128 x 128 PNG
// (cold cache) and reading each back at the grid's cell size after the freshness check (warm
// cache). Counters report cells per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/Draft/draftChooseCell.h"
#include "benchTempFolder.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"

namespace {

constexpr int kCells = 500;

struct Library {
  BenchFolder folder;
  std::u16string cache, library;
  std::vector<std::u16string> names;
  std::vector<UInt8> picture;
  Library() {
    library = rt::fromUtf8(folder.path + "/demo.cel");
    cache = rt::fromUtf8(folder.path + "/demo.CELCache");
    std::ofstream(folder.path + "/demo.cel") << "library";
    std::filesystem::last_write_time(folder.path + "/demo.cel",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    for (int i = 0; i < kCells; ++i) names.push_back(rt::fromUtf8("CELL" + std::to_string(i)));
    picture.resize(3 * DRAFTCHOOSECELL_PREVIEW_SIDE * DRAFTCHOOSECELL_PREVIEW_SIDE);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = UInt8(i * 7);
  }
};

void ColdCache(benchmark::State& state) {
  Library lib;
  for (auto _ : state) {
    draftChooseCell_clearPictureCache(lib.cache.c_str());
    for (auto const& name : lib.names)
      benchmark::DoNotOptimize(
          draftChooseCell_storePreview(lib.cache.c_str(), name.c_str(), lib.picture.data(), DRAFTCHOOSECELL_PREVIEW_SIDE));
  }
  state.counters["cells/s"] = benchmark::Counter(double(state.iterations()) * kCells, benchmark::Counter::kIsRate);
}
BENCHMARK(ColdCache)->Unit(benchmark::kMillisecond);

void WarmCache(benchmark::State& state) {
  Library lib;
  for (auto const& name : lib.names)
    draftChooseCell_storePreview(lib.cache.c_str(), name.c_str(), lib.picture.data(), DRAFTCHOOSECELL_PREVIEW_SIDE);
  for (auto _ : state) {
    for (auto const& name : lib.names) {
      UInt8* rgb = nullptr;
      if (draftChooseCell_loadPreview(lib.cache.c_str(), lib.library.c_str(), name.c_str(), 80, &rgb) == 0)
        dlmSystem_mdlFree(rgb);
      else
        state.SkipWithError("a warm picture was not reused");
    }
  }
  state.counters["cells/s"] = benchmark::Counter(double(state.iterations()) * kCells, benchmark::Counter::kIsRate);
}
BENCHMARK(WarmCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
