// Wide formatting: qvTChar_sprintf (unbounded) and qvTChar_snprintf (bounded, plus-one) on the
// mixed format "%s %d %.3f %ls", beside the C library's swprintf on wchar_t with the equivalent
// format "%ls %d %.3f %ls" (in the runtime's dialect %s in a wide format is wide; in the C
// library's it is narrow) on the same values; then each conversion alone beside swprintf, so one
// run prints the ratio of every conversion with its anchor.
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

// One conversion: the toolkit's bounded form against swprintf with the same directive (the
// wide-string directive spelled "%ls" for the C library).
template <class... A>
void ours(benchmark::State& state, const char16_t* format, A... args) {
  WChar buf[256];
  int count = 0;
  for (auto _ : state) {
    count = qvTChar_snprintf(buf, 255, format, args...);
    benchmark::DoNotOptimize(buf);
  }
  state.counters["chars"] = count;
}

template <class... A>
void anchor(benchmark::State& state, const wchar_t* format, A... args) {
  wchar_t buf[256];
  int count = 0;
  for (auto _ : state) {
    count = std::swprintf(buf, 256, format, args...);
    benchmark::DoNotOptimize(buf);
  }
  state.counters["chars"] = count;
}

BENCHMARK_CAPTURE(ours, s, u"%s", kName);
BENCHMARK_CAPTURE(anchor, s, L"%ls", kNameLibc);
BENCHMARK_CAPTURE(ours, ls, u"%ls", kTool);
BENCHMARK_CAPTURE(anchor, ls, L"%ls", kToolLibc);
BENCHMARK_CAPTURE(ours, d, u"%d", 42);
BENCHMARK_CAPTURE(anchor, d, L"%d", 42);
BENCHMARK_CAPTURE(ours, d_neg_width, u"%8d", -123456);
BENCHMARK_CAPTURE(anchor, d_neg_width, L"%8d", -123456);
BENCHMARK_CAPTURE(ours, x, u"%08x", 0xBEEFu);
BENCHMARK_CAPTURE(anchor, x, L"%08x", 0xBEEFu);
BENCHMARK_CAPTURE(ours, f3, u"%.3f", 3.14159);
BENCHMARK_CAPTURE(anchor, f3, L"%.3f", 3.14159);
BENCHMARK_CAPTURE(ours, f, u"%f", 12345.678);
BENCHMARK_CAPTURE(anchor, f, L"%f", 12345.678);
BENCHMARK_CAPTURE(ours, e, u"%e", 6.02214076e23);
BENCHMARK_CAPTURE(anchor, e, L"%e", 6.02214076e23);
BENCHMARK_CAPTURE(ours, g, u"%g", 0.000123456);
BENCHMARK_CAPTURE(anchor, g, L"%g", 0.000123456);
BENCHMARK_CAPTURE(ours, c, u"%c", static_cast<int>(u'Q'));
BENCHMARK_CAPTURE(anchor, c, L"%lc", static_cast<wint_t>(L'Q'));

}  // namespace
