// The first matching feature of each of 100,000 element records against a 500-feature
// dictionary (ten groups of fifty features). Features require level, colour, weight and style,
// every fifth one accepts further levels through a level range and every seventh further colours
// through a colour range. Most elements (90 %) conform to one of the first hundred features, the
// rest to none, so each of those is compared with all 500. Reported: element-feature comparisons
// per second ("comparisons", counted by one untimed pass in walk order) and elements per second (items).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "MicroStation/Features/comSymbMatch.h"
#include "MicroStation/Features/feature.h"
#include "MicroStation/Features/featureTable.h"
#include "host/text/HostAlloc.h"

namespace {

constexpr int kElements = 100000, kFeatures = 500, kGroupSize = 50;

QVLIB_SYMBOLOGYFEATURE* newRecord(QVLIB_SYMBOLOGYFEATURE* parent, QVLIB_SYMBOLOGYFEATURE** last) {
  auto* r = static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE)));
  r->parent = parent;
  if (*last) (*last)->next = r, r->prev = *last;
  else if (parent) parent->firstChild = r;
  *last = r;
  return r;
}

struct Dictionary {
  QVLIB_SYMBOLOGYFEATURE* root = nullptr;
  std::vector<QVLIB_SYMBOLOGYFEATURE*> features;
  Dictionary() {
    QVLIB_SYMBOLOGYFEATURE* none = nullptr;
    root = newRecord(nullptr, &none);
    root->flags = FEATURE_FLAG_TableRoot;
    QVLIB_SYMBOLOGYFEATURE* lastGroup = nullptr;
    for (int g = 0; g < kFeatures / kGroupSize; ++g) {
      QVLIB_SYMBOLOGYFEATURE* group = newRecord(root, &lastGroup);
      group->flags = FEATURE_FLAG_Group;
      QVLIB_SYMBOLOGYFEATURE* last = nullptr;
      for (int k = 0; k < kGroupSize; ++k) {
        int i = g * kGroupSize + k;
        QVLIB_SYMBOLOGYDIALOG& o = newRecord(group, &last)->options;
        features.push_back(last);
        o.featureType = FEATURE_TYPE_Linear;
        for (int t : {3, 4, 12, 16}) o.switches.allowedElementTypes[t] = 1;
        o.switches.levelOn = o.switches.colourOn = o.switches.weightOn = o.switches.styleOn = 1;
        std::snprintf(o.symbology.levelName, sizeof o.symbology.levelName, "Level %03d", i);
        o.symbology.colour = i % 250;
        o.symbology.weight = i % 8;
        std::snprintf(o.symbology.lineStyle, sizeof o.symbology.lineStyle, "%d", i % 8);
        if (i % 5 == 0) {
          o.switches.levelRangeOn = 1;
          std::snprintf(o.levelRange, sizeof o.levelRange, "Alt %03d*,Other %03d?", i, i);
        }
        if (i % 7 == 0) {
          o.switches.colourRangeOn = 1;
          std::snprintf(o.colourRange, sizeof o.colourRange, "%d-%d", 250 + i % 3, 252 + i % 3);
        }
      }
    }
  }
  ~Dictionary() { featureTable_destroyList(&root); }
};

struct Workload {
  Dictionary dictionary;
  std::vector<QVLIB_ELEMENTSYMBOLOGY> elements;
  long comparisons = 0;
  Workload() : elements(kElements) {
    std::mt19937 random(23);
    for (QVLIB_ELEMENTSYMBOLOGY& e : elements) {
      bool conforms = random() % 10 != 0;
      int i = int(random() % 100);
      QVLIB_ELEMENTSYMBOLOGY const& f = dictionary.features[i]->options.symbology;
      static const int kTypes[] = {3, 4, 12, 16};
      e.elementType = kTypes[random() % 4];
      std::strcpy(e.levelName, conforms ? f.levelName : "Unknown");
      if (conforms && i % 5 == 0 && random() % 2) std::snprintf(e.levelName, sizeof e.levelName, "Alt %03d-x", i);
      e.colour = f.colour;
      if (conforms && i % 7 == 0 && random() % 2) e.colour = 251 + i % 3;
      e.weight = f.weight;
      std::strcpy(e.lineStyle, f.lineStyle);
    }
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
