// The matching benchmarks' fixtures: a 500-feature dictionary (ten groups of fifty features)
// and 100,000 element records. Features require level, colour, weight and style, every fifth
// one accepts further levels through a level range and every seventh further colours through a
// colour range. Most elements (90 %) conform to one of the first hundred features, the rest to
// none, so each of those is compared with all 500.
#pragma once

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "MicroStation/Features/comSymbMatch.h"
#include "MicroStation/Features/feature.h"
#include "MicroStation/Features/featureTable.h"
#include "host/text/HostAlloc.h"

namespace matchBench {

constexpr int kElements = 100000, kFeatures = 500, kGroupSize = 50;

inline QVLIB_SYMBOLOGYFEATURE* newRecord(QVLIB_SYMBOLOGYFEATURE* parent, QVLIB_SYMBOLOGYFEATURE** last) {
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

// The element records: level, colour, weight and style of a feature among the first hundred, or
// of none.
inline std::vector<QVLIB_ELEMENTSYMBOLOGY> makeElements(Dictionary const& dictionary) {
  std::vector<QVLIB_ELEMENTSYMBOLOGY> elements(kElements);
  std::mt19937 random(23);
  for (QVLIB_ELEMENTSYMBOLOGY& e : elements) {
    bool conforms = random() % 10 != 0;
    int i = int(random() % 100);
    QVLIB_ELEMENTSYMBOLOGY const& f = dictionary.features[size_t(i)]->options.symbology;
    static const int kTypes[] = {3, 4, 12, 16};
    e.elementType = kTypes[random() % 4];
    std::strcpy(e.levelName, conforms ? f.levelName : "Unknown");
    if (conforms && i % 5 == 0 && random() % 2) std::snprintf(e.levelName, sizeof e.levelName, "Alt %03d-x", i);
    e.colour = f.colour;
    if (conforms && i % 7 == 0 && random() % 2) e.colour = 251 + i % 3;
    e.weight = f.weight;
    std::strcpy(e.lineStyle, f.lineStyle);
  }
  return elements;
}

}  // namespace matchBench
