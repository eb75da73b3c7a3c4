// Peak memory of a whole Conform pass over a drawing of 1,000,000 elements (the matching
// benchmark's records, 10 % unmatched, one line each) against the 500-feature dictionary, beside
// the drawing's size on disk. The drawing is written to a file first; the pass then runs in a
// process of its own (this program started again with --pass), which opens the file, so that
// its peak resident set (the child's ru_maxrss) holds the pass and not the making of the
// drawing. Counters: peak_MB and file_MB, peak_per_file (the peak over the file's size), and
// base_MB, the peak of the same process when it opens no drawing (the program, its libraries
// and the dictionary), with (peak - base) per file beside it, and open_MB, the peak of the
// process that opens the drawing and runs no pass (what the pass adds is peak - open).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformGlobal.h"
#include "MicroStation/Conform/scanTypes.h"
#include "MicroStation/Common/mainSettings.h"
#include "benchTempFolder.h"
#include "host/dgn/mdlModelRef.h"
#include "conformBenchSettings.h"
#include "matchBenchFixtures.h"
#include "platform/rt_convert.h"
#include "qvString/qvStringMatch.h"

namespace {

using namespace matchBench;
using conformBench::conformSettings;

constexpr int kDrawingElements = 1000000;

// The child: the dictionary, then (with a path) the drawing and, unless openOnly, one whole
// pass; the number of stops on stdout.
int runPass(const char* path, bool openOnly) {
  Dictionary dictionary(kFeatures);
  featureModel_getSettings()->loadedTree = dictionary.root;
  int stops = 0;
  if (path) {
    if (mdlSystem_newDesignFile(rt::fromUtf8(path).c_str()) != 0) return 2;
    if (openOnly) std::_Exit(0);
    conformSettings();
    stops = conformBench::pass();
  }
  std::printf("%d\n", stops);
  std::fflush(stdout);
  std::_Exit(0);  // the host's state stays as it is: only the peak matters here
}

// This program started again in the child mode: its peak resident set in bytes and the stops it
// made; a peak of -1 on failure.
struct Child {
  double peak = -1;
  int stops = 0;
};
Child runChild(const std::string& self, const char* path, const char* mode = "--pass") {
  Child child;
  int out[2];
  if (pipe(out) != 0) return child;
  pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return child;
  }
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (path) execl(self.c_str(), self.c_str(), mode, path, static_cast<char*>(nullptr));
    else execl(self.c_str(), self.c_str(), mode, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[64];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return child;
  child.peak = double(usage.ru_maxrss) * 1024.0;
  child.stops = std::atoi(text.c_str());
  return child;
}

std::string gSelf;

void BM_ConformPassPeakMemory(benchmark::State& state) {
  BenchFolder folder;
  const std::string path = folder.path + "/memory-bench.dgn";
  {
    Dictionary dictionary(kFeatures);
    ElementMaker elements(dictionary);
    DrawingMaker drawing(u"memory-bench.dgn");
    auto record = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    for (int i = 0; i < kDrawingElements; ++i) {
      elements.next(*record);
      drawing.add(*record);
    }
    if (drawing.file().Write(path) != 0) {
      state.SkipWithError("the drawing cannot be written");
      return;
    }
  }
  const double file = double(std::filesystem::file_size(path));
  Child pass, base, open;
  for (auto _ : state) {
    base = runChild(gSelf, nullptr);
    open = runChild(gSelf, path.c_str(), "--open");
    pass = runChild(gSelf, path.c_str());
  }
  if (pass.peak < 0 || base.peak < 0 || open.peak < 0) {
    state.SkipWithError("the pass failed");
    return;
  }
  constexpr double kMB = 1024.0 * 1024.0;
  state.counters["unmatched"] = pass.stops;
  state.counters["file_MB"] = file / kMB;
  state.counters["peak_MB"] = pass.peak / kMB;
  state.counters["base_MB"] = base.peak / kMB;
  state.counters["open_MB"] = open.peak / kMB;
  state.counters["peak_per_file"] = pass.peak / file;
  state.counters["pass_per_file"] = (pass.peak - base.peak) / file;
}

BENCHMARK(BM_ConformPassPeakMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--pass") == 0) return runPass(argc >= 3 ? argv[2] : nullptr, false);
  if (argc >= 3 && std::strcmp(argv[1], "--open") == 0) return runPass(argv[2], true);
  gSelf = std::filesystem::read_symlink("/proc/self/exe").string();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
