// A whole Conform pass over a 100,000-element drawing made from the matching benchmark's records
// (matchBenchFixtures.h) against its dictionary of 500 and of 5,000 features: the scan, the
// reading of every element, the first matching feature of each, and at each of the 10,000
// unmatched elements the stop with its scored candidate list. Beside it the parts alone, so that
// their shares of the pass can be read off: the host's element scan with the Conform callback's
// descriptor handed over (BM_Scan), the scan with every element read into its symbology record
// (BM_ScanRead) and with the first matching feature found too (BM_ScanReadMatch, the first-match
// pass, in one session as Conform's scan steps are); BM_FullPassOverFirstMatch runs the whole
// pass and the first-match pass in turn and gives the ratio of their times. BM_ConformUnmatched
// runs the pass over drawings whose elements are all unmatched, each on a level of its own among
// 1,000, with 1,000, 10,000 and 100,000 of them: its time per unmatched element
// ("per_unmatched") stays flat when the pass is linear in the elements it stops at. Items are
// elements.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformGlobal.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Conform/scanTypes.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlModelRef.h"
#include "conformBenchSettings.h"
#include "matchBenchFixtures.h"
#include "platform/rt_convert.h"
#include "qvScan/qvScan.h"
#include "qvString/qvStringMatch.h"

namespace {

using namespace matchBench;
using conformBench::conformSettings;


// The dictionaries by size, made once and kept to the end of the process (the host's state goes
// before static objects do).
Dictionary& dictionary(int size) {
  static auto* made = new std::map<int, Dictionary*>;
  Dictionary*& d = (*made)[size];
  if (!d) d = new Dictionary(size);
  return *d;
}

// The active drawing: the fixture's 100,000 elements made for the dictionary of that size (its
// matches spread over all of its features), or one of all-unmatched elements; made again only
// when another is asked for.
void activate(int unmatched, int features = kFeatures) {
  static std::pair<int, int> active{-1, -1};
  if (active == std::pair{unmatched, features}) return;
  active = {unmatched, features};
  std::vector<QVLIB_ELEMENTSYMBOLOGY> records;
  if (unmatched == 0) {
    records = makeElements(dictionary(features));
  } else {
    records = makeElements(dictionary(kFeatures), unmatched);
    for (size_t i = 0; i < records.size(); ++i) std::snprintf(records[i].levelName, 64, "Unknown %03d", int(i % 1000));
  }
  makeDrawing(records, u"conform-bench.dgn");
  conformSettings();
}

void useDictionary(int size) { featureModel_getSettings()->loadedTree = dictionary(size).root; }

struct PartCount {
  int mode;
  long elements = 0;
  QVLIB_ELEMENTSYMBOLOGY symbology{};
};

int part(MSElementDescrP d, void* arg, ScanCriteriaP) {
  auto* c = static_cast<PartCount*>(arg);
  ++c->elements;
  if (c->mode >= 1) qvSymb_readFromElement(d, &d->el, d->h.filePos, d->h.dgnModelRef, &c->symbology);
  if (c->mode >= 2)
    benchmark::DoNotOptimize(qvSymb_findMatchingFeatureExt(conform_getFeatureTree(), &c->symbology, true, true, 1.0,
                                                           0, 1, false, u"", d->h.dgnModelRef));
  return 0;
}

// One scan of the active model doing the part MODE of the pass at every element; the elements.
long partPass(int mode) {
  auto c = std::make_unique<PartCount>();
  c->mode = mode;
  ScanCriteriaP scan = qvScan_createScanElmDSPIterator(mdlModelRef_getActive(), nullptr, nullptr, u"", nullptr, 0,
                                                       scan_setLastSavedElementTypes, QVSTRING_WILDCARD_Alternatives,
                                                       true, part, c.get());
  int words = 0;
  UInt32 next = 0;
  {
    comSymbMatch::FirstMatchSession session;
    mdlScanCriteria_scan(scan, nullptr, &words, &next);
  }
  qvScan_destroyScanItem(&scan);
  return c->elements;
}

void runPart(benchmark::State& state, int mode, int features) {
  activate(0, features);
  useDictionary(features);
  long elements = 0;
  for (auto _ : state) elements = partPass(mode);
  state.SetItemsProcessed(state.iterations() * elements);
}

void BM_Scan(benchmark::State& state) { runPart(state, 0, kFeatures); }
void BM_ScanRead(benchmark::State& state) { runPart(state, 1, kFeatures); }
void BM_ScanReadMatch(benchmark::State& state) { runPart(state, 2, int(state.range(0))); }

// One whole pass from the first element to the end; the number of stops.
int conformPass() { return conformBench::pass(); }

void BM_ConformPass(benchmark::State& state) {
  activate(0, int(state.range(0)));
  useDictionary(int(state.range(0)));
  int stops = 0;
  for (auto _ : state) stops = conformPass();
  state.counters["unmatched"] = stops;
  state.counters["matched"] = gScanStats.matched;
  state.SetItemsProcessed(state.iterations() * kElements);
}

// The same pass driven as a batch caller that leaves the dictionary alone until the pass ends:
// inside one first-match session, so the steps share the dictionary's precomputed tests.
void BM_ConformPassInSession(benchmark::State& state) {
  activate(0, int(state.range(0)));
  useDictionary(int(state.range(0)));
  int stops = 0;
  for (auto _ : state) {
    comSymbMatch::FirstMatchSession session;
    stops = conformPass();
  }
  state.counters["unmatched"] = stops;
  state.counters["matched"] = gScanStats.matched;
  state.SetItemsProcessed(state.iterations() * kElements);
}

// The full pass (BM_ConformPass) against the first-match pass (BM_ScanReadMatch) over the same
// drawing and dictionary, one after the other in every iteration (in turn first), so that both
// run on the machine as it is at that moment: "full_over_first" is the ratio of their summed
// times, "first_ms" and "full_ms" the times of one pass.
void BM_FullPassOverFirstMatch(benchmark::State& state) {
  activate(0, int(state.range(0)));
  useDictionary(int(state.range(0)));
  using Clock = std::chrono::steady_clock;
  Clock::duration first{}, full{};
  bool firstMatchFirst = true;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      auto const t = Clock::now();
      if (firstMatchFirst == (k == 0)) {
        benchmark::DoNotOptimize(partPass(2));
        first += Clock::now() - t;
      } else {
        benchmark::DoNotOptimize(conformPass());
        full += Clock::now() - t;
      }
    }
    firstMatchFirst = !firstMatchFirst;
  }
  double const n = double(state.iterations());
  state.counters["first_ms"] = std::chrono::duration<double, std::milli>(first).count() / n;
  state.counters["full_ms"] = std::chrono::duration<double, std::milli>(full).count() / n;
  state.counters["full_over_first"] = double(full.count()) / double(first.count());
  state.SetItemsProcessed(state.iterations() * 2 * kElements);
}

void BM_ConformUnmatched(benchmark::State& state) {
  int const count = int(state.range(0));
  activate(count);
  useDictionary(kFeatures);
  int stops = 0;
  for (auto _ : state) stops = conformPass();
  state.counters["unmatched"] = stops;
  state.counters["per_unmatched"] =
      benchmark::Counter(double(stops) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanReadMatch)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConformPass)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ConformPassInSession)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FullPassOverFirstMatch)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_ConformUnmatched)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
