// The feature tree's two hot walks over a dictionary of 10,000 features (two tables of 50 groups
// of 100 features): the first-match walk with a cheap predicate that only the last feature
// passes (every record visited), and renumbering. Items are features (records) per second.
#include <benchmark/benchmark.h>

#include <cstring>

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"

namespace {

// Builds one linked dictionary on first use and lets both benchmarks walk it from its head record.
// The pointer to the last feature serves as the expected search result in one and as the value
// read back in the other. Neither benchmark adds or removes records, so they can share the tree.
constexpr int kTables = 2, kGroups = 50, kFeatures = 100;

struct Dictionary {
  QVLIB_SYMBOLOGYFEATURE* head = nullptr;
  QVLIB_SYMBOLOGYFEATURE* last = nullptr;
  int records = 0;
  Dictionary() {
    QVLIB_SYMBOLOGYDIALOG options{};
    options.featureType = FEATURE_TYPE_Linear;
    std::strcpy(options.name, "feature");
    for (int t = 0; t < kTables; ++t) {
      QVLIB_SYMBOLOGYFEATURE* root = featureTable_createList(t ? u"Second" : u"First");
      // The first root becomes the head; the second is pasted into its chain, so a walk from the
      // head reaches both tables.
      if (!head) head = root;
      else feature_pasteChainByFeature(head, root, nullptr, 0, false);
      ++records;
      for (int g = 0; g < kGroups; ++g) {
        QVLIB_SYMBOLOGYFEATURE* group = feature_addNewUnderFeature(head, nullptr, root, FEATURE_FLAG_Group);
        ++records;
        // Reassigned on every addition, so it ends at the final feature of the second table. The
        // count ends at 2 * (1 + 50 + 5,000) = 10,102 records, roots and groups included.
        for (int f = 0; f < kFeatures; ++f, ++records) last = feature_addNewUnderFeature(head, &options, group, 0);
      }
    }
    featureTable_addListIds(head);
    // Changed only after the build, because every feature was made from the same Linear options;
    // this leaves a single match.
    last->options.featureType = FEATURE_TYPE_Text;
  }
  ~Dictionary() { featureTable_destroyList(&head); }
};

Dictionary& dictionary() {
  static Dictionary d;
  return d;
}

int isText(QVLIB_SYMBOLOGYFEATURE* r, void*) {
  return !(r->flags & FEATURE_FLAG_Group) && r->options.featureType == FEATURE_TYPE_Text;
}

void BM_feature_firstMatchWalk(benchmark::State& state) {
  Dictionary& d = dictionary();
  for (auto _ : state) {
    QVLIB_SYMBOLOGYFEATURE* hit = featureTable_modifyFeatureList(d.head, isText, nullptr);
    benchmark::DoNotOptimize(hit);
    // An earlier hit would mean a shorter walk and a flattering rate, so the result is compared by
    // address.
    if (hit != d.last) state.SkipWithError("wrong first match");
  }
  state.SetItemsProcessed(state.iterations() * d.records);
  state.counters["features"] = kTables * kGroups * kFeatures;
}
BENCHMARK(BM_feature_firstMatchWalk);

void BM_feature_renumber(benchmark::State& state) {
  Dictionary& d = dictionary();
  for (auto _ : state) {
    featureTable_addListIds(d.head);
    benchmark::DoNotOptimize(d.last->id);
  }
  state.SetItemsProcessed(state.iterations() * d.records);
}
BENCHMARK(BM_feature_renumber);

}  // namespace
