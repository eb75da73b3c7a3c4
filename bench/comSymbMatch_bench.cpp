// The first matching feature of each of 100,000 element records against a 500-feature
// dictionary (matchBenchFixtures.h). Reported: element-feature comparisons per second
// ("comparisons", counted by one untimed pass in walk order) and elements per second (items).
#include <benchmark/benchmark.h>

#include <vector>

#include "matchBenchFixtures.h"

namespace {

using namespace matchBench;

struct Workload {
  Dictionary dictionary;
  std::vector<QVLIB_ELEMENTSYMBOLOGY> elements = makeElements(dictionary);
  long comparisons = 0;
  Workload() {
    // The comparisons the walk makes: the features before the first that passes, and that one.
    for (QVLIB_ELEMENTSYMBOLOGY const& e : elements)
      for (QVLIB_SYMBOLOGYFEATURE* f : dictionary.features) {
        ++comparisons;
        if (comSymb_match(&f->options, &e, 1, 0, 0, nullptr, nullptr, true, nullptr, true, nullptr, nullptr)) break;
      }
  }
};

void BM_FirstMatchingFeature(benchmark::State& state) {
  static Workload work;
  long matched = 0;
  for (auto _ : state) {
    for (QVLIB_ELEMENTSYMBOLOGY const& e : work.elements)
      matched += qvSymb_findMatchingFeatureExt(work.dictionary.root, &e, true, false, 1, 0, 0, false, nullptr,
                                               nullptr) != nullptr;
  }
  state.counters["matched"] = double(matched) / double(state.iterations());
  state.counters["comparisons"] =
      benchmark::Counter(double(work.comparisons) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_FirstMatchingFeature)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
