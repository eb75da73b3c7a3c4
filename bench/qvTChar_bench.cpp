// Wide formatting: qvTChar_sprintf (unbounded) and qvTChar_snprintf (bounded, plus-one) on the
// mixed format "%s %d %.3f %ls", beside the C library's swprintf on wchar_t with the equivalent
// format "%ls %d %.3f %ls" (in the runtime's dialect %s in a wide format is wide; in the C
// library's it is narrow) on the same values.
#include <benchmark/benchmark.h>

#include <cwchar>

#include "qvTChar/qvTChar.h"

namespace {

const char16_t kName[] = u"level";
const char16_t kTool[] = u"Conform";
const wchar_t kNameLibc[] = L"level";
const wchar_t kToolLibc[] = L"Conform";

void BM_qvTChar_sprintf(benchmark::State& state) {
  WChar buf[256];
  int count = 0;
  for (auto _ : state) {
    count = qvTChar_sprintf(buf, u"%s %d %.3f %ls", kName, 42, 3.14159, kTool);
    benchmark::DoNotOptimize(buf);
  }
  state.counters["chars"] = count;
}
BENCHMARK(BM_qvTChar_sprintf);

void BM_qvTChar_snprintf(benchmark::State& state) {
  WChar buf[256];
  int count = 0;
  for (auto _ : state) {
    count = qvTChar_snprintf(buf, 255, u"%s %d %.3f %ls", kName, 42, 3.14159, kTool);
    benchmark::DoNotOptimize(buf);
  }
  state.counters["chars"] = count;
}
BENCHMARK(BM_qvTChar_snprintf);

void BM_glibc_swprintf(benchmark::State& state) {
  wchar_t buf[256];
  int count = 0;
  for (auto _ : state) {
    count = std::swprintf(buf, 256, L"%ls %d %.3f %ls", kNameLibc, 42, 3.14159, kToolLibc);
    benchmark::DoNotOptimize(buf);
  }
  state.counters["chars"] = count;
}
BENCHMARK(BM_glibc_swprintf);

}  // namespace
