// The matching benchmarks' fixtures: a dictionary of 500 features by default (groups of fifty
// features) and 100,000 element records. Features require level, colour, weight and style, every
// fifth one accepts further levels through a level range and every seventh further colours
// through a colour range. Most elements (90 %) conform to one feature, drawn evenly from all
// features of the dictionary (so a larger dictionary has its matches spread over all of it, not
// among its first features), the rest to none, so each of those is compared with every feature.
// Feature i is the same in every size of dictionary. The drawing of the records (one line per
// record on its level) lets the matcher read range levels through the model.
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <random>
#include <vector>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"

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
  explicit Dictionary(int size = kFeatures) {
    QVLIB_SYMBOLOGYFEATURE* none = nullptr;
    root = newRecord(nullptr, &none);
    root->flags = FEATURE_FLAG_TableRoot;
    QVLIB_SYMBOLOGYFEATURE* lastGroup = nullptr;
    for (int g = 0; g * kGroupSize < size; ++g) {
      QVLIB_SYMBOLOGYFEATURE* group = newRecord(root, &lastGroup);
      group->flags = FEATURE_FLAG_Group;
      QVLIB_SYMBOLOGYFEATURE* last = nullptr;
      for (int k = 0; k < kGroupSize && g * kGroupSize + k < size; ++k) {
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
  Dictionary(Dictionary const&) = delete;
  Dictionary& operator=(Dictionary const&) = delete;
};

// The element records, one after another: level, colour, weight and style of any feature of the
// dictionary, or of none.
class ElementMaker {
 public:
  explicit ElementMaker(Dictionary const& dictionary)
      : dictionary_(dictionary), choices_(unsigned(dictionary.features.size())) {}
  void next(QVLIB_ELEMENTSYMBOLOGY& e) {
    bool conforms = random_() % 10 != 0;
    int i = int(random_() % choices_);
    QVLIB_ELEMENTSYMBOLOGY const& f = dictionary_.features[size_t(i)]->options.symbology;
    static const int kTypes[] = {3, 4, 12, 16};
    e.elementType = kTypes[random_() % 4];
    std::strcpy(e.levelName, conforms ? f.levelName : "Unknown");
    if (conforms && i % 5 == 0 && random_() % 2) std::snprintf(e.levelName, sizeof e.levelName, "Alt %03d-x", i);
    e.colour = f.colour;
    if (conforms && i % 7 == 0 && random_() % 2) e.colour = 251 + i % 3;
    e.weight = f.weight;
    std::strcpy(e.lineStyle, f.lineStyle);
  }

 private:
  Dictionary const& dictionary_;
  unsigned choices_;
  std::mt19937 random_{23};
};

inline std::vector<QVLIB_ELEMENTSYMBOLOGY> makeElements(Dictionary const& dictionary, int count = kElements) {
  std::vector<QVLIB_ELEMENTSYMBOLOGY> elements(static_cast<size_t>(count));
  ElementMaker maker(dictionary);
  for (QVLIB_ELEMENTSYMBOLOGY& e : elements) maker.next(e);
  return elements;
}

// A drawing of one line per record, on the record's level (each level made once) with its
// colour, weight and style.
class DrawingMaker {
 public:
  explicit DrawingMaker(const char16_t* name) : fb_(name, false), m_(fb_.Model()) {}
  void add(QVLIB_ELEMENTSYMBOLOGY const& e) {
    LevelId& level = levels_[e.levelName];
    if (!level) level = fb_.Level(rt::fromUtf8(e.levelName).c_str());
    m_.OnLevel(level).Colour(UInt32(e.colour)).Weight(UInt32(e.weight)).Style(std::atoi(e.lineStyle));
    m_.Line({0, y_, 0}, {1, y_, 0});
    y_ += 1;
  }
  dgnTest::FileBuilder& file() { return fb_; }

 private:
  dgnTest::FileBuilder fb_;
  dgnTest::ModelBuilder m_;
  std::map<std::string, LevelId> levels_;
  double y_ = 0;
};

// Makes and activates the drawing of the records; returns the active model.
inline DgnModelRefP makeDrawing(std::vector<QVLIB_ELEMENTSYMBOLOGY> const& records, const char16_t* name) {
  DrawingMaker drawing(name);
  for (QVLIB_ELEMENTSYMBOLOGY const& e : records) drawing.add(e);
  drawing.file().Activate();
  return mdlModelRef_getActive();
}

}  // namespace matchBench
