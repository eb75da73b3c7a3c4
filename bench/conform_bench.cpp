// A whole Conform pass over a 100,000-element drawing made from the matching benchmark's records
// (matchBenchFixtures.h) against its 500-feature dictionary: the scan, the reading of every
// element, the first matching feature of each, and at each of the 10,000 unmatched elements the
// stop with its scored candidate list. Beside it the parts alone, so that their shares of the
// pass can be read off: the host's element scan with the Conform callback's descriptor handed
// over (BM_Scan), the scan with every element read into its symbology record (BM_ScanRead) and
// with the first matching feature found too (BM_ScanReadMatch). Items are elements.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformGlobal.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Conform/scanTypes.h"
#include "MicroStation/Features/qvSymbRead.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "matchBenchFixtures.h"
#include "platform/rt_convert.h"
#include "qvScan/qvScan.h"
#include "qvString/qvStringMatch.h"

namespace {

using namespace matchBench;

struct Drawing {
  Dictionary dictionary;
  Drawing() {
    std::vector<QVLIB_ELEMENTSYMBOLOGY> records = makeElements(dictionary);
    dgnTest::FileBuilder fb(u"conform-bench.dgn", false);
    std::map<std::string, LevelId> levels;
    auto m = fb.Model();
    double y = 0;
    for (QVLIB_ELEMENTSYMBOLOGY const& e : records) {
      LevelId& level = levels[e.levelName];
      if (!level) level = fb.Level(rt::fromUtf8(e.levelName).c_str());
      m.OnLevel(level).Colour(UInt32(e.colour)).Weight(UInt32(e.weight)).Style(std::atoi(e.lineStyle));
      m.Line({0, y, 0}, {1, y, 0});
      y += 1;
    }
    fb.Activate();
    mainSettings_setTableDefaults(&gSettings);
    mainSettings_resetRunTimeMembers(&gSettings);
    scan_initSupportedTypes(&gSettings.conform.searchTypes);
    gSettings.runtime.bBatchActive = 1;
    gSettings.config.iWildcardType = QVSTRING_WILDCARD_Alternatives;
    gSettings.conform.ignoreListId = -1;
    gSettings.dialog.conform.bZoom = 0;
    gSettings.dialog.conform.cLevelDescrA[0] = 0;
    gSettings.dialog.conform.display.iScoreMethod = 1;
    featureModel_getSettings()->loadedTree = dictionary.root;
  }
};

// Made once and kept to the end of the process (the host's state goes before static objects do).
Drawing& drawing() {
  static Drawing* d = new Drawing;
  return *d;
}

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

void runPart(benchmark::State& state, int mode) {
  drawing();
  long elements = 0;
  for (auto _ : state) {
    auto c = std::make_unique<PartCount>();
    c->mode = mode;
    ScanCriteriaP scan = qvScan_createScanElmDSPIterator(mdlModelRef_getActive(), nullptr, nullptr, u"", nullptr, 0,
                                                         scan_setLastSavedElementTypes, QVSTRING_WILDCARD_Alternatives,
                                                         true, part, c.get());
    int words = 0;
    UInt32 next = 0;
    mdlScanCriteria_scan(scan, nullptr, &words, &next);
    qvScan_destroyScanItem(&scan);
    elements = c->elements;
  }
  state.SetItemsProcessed(state.iterations() * elements);
}

void BM_Scan(benchmark::State& state) { runPart(state, 0); }
void BM_ScanRead(benchmark::State& state) { runPart(state, 1); }
void BM_ScanReadMatch(benchmark::State& state) { runPart(state, 2); }

void BM_ConformPass(benchmark::State& state) {
  drawing();
  int stops = 0;
  for (auto _ : state) {
    conform_setGlobalSettings(&gSettings, 1);
    conform_start(mdlModelRef_getActive());
    stops = 0;
    while (gSettings.conform.locatedElementId) {
      ++stops;
      conform_findNextError(conform_getFeatureTree(), mdlModelRef_getActive(), &gSettings.conform.scanFilePos,
                            nullptr, true);
    }
  }
  state.counters["unmatched"] = stops;
  state.counters["matched"] = gScanStats.matched;
  state.SetItemsProcessed(state.iterations() * kElements);
}

BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanReadMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConformPass)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
