// Benchmark of the key-in scripts: 10,000 features (linear, shape, cell, text, dimension, note,
// hatch and 3D features with their usual tests on) are each written to a script and the script
// read back into a fresh options block, as a dictionary load followed by a database import does.
// Items are features converted both ways.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"

namespace {

// Sets up one active drawing and a vector of filled option blocks, then turns each block into a
// key-in script and parses that script into a second, cleared block. The drawing and the blocks
// are made before the timed loop, so the timing covers the two conversions, the widening of the
// text between them and the clearing. The drawing has to be active first, and it lives on after
// the benchmark function returns.
constexpr size_t kFeatures = 10000;

// Copies at most size - 1 characters and never writes the last byte, so the terminator of a cut
// value depends on the field being zeroed beforehand, as makeFeatures does.
void activeModel() {
  // The static initialiser runs the lambda once, however often the library calls the benchmark
  // while it settles the iteration count. The font is added before the file is moved into the
  // session.
  static bool done = [] {
    std::unique_ptr<DgnFile> file = DgnFile::CreateNew(u"keyin.dgn", true);
    file->Tables().fonts.push_back({3, WString(u"Arial"), 0});
    dgnSession::activate(std::move(file), -1);
    return true;
  }();
  (void)done;
}

void text(char* field, size_t size, std::string const& value) { std::strncpy(field, value.c_str(), size - 1); }

std::vector<QVLIB_SYMBOLOGYDIALOG> makeFeatures() {
  std::vector<QVLIB_SYMBOLOGYDIALOG> features(kFeatures);
  const int types[] = {FEATURE_TYPE_Linear, FEATURE_TYPE_Shape, FEATURE_TYPE_Cell, FEATURE_TYPE_Text,
                       FEATURE_TYPE_Dimension, FEATURE_TYPE_Note, FEATURE_TYPE_Hatch, FEATURE_TYPE_3DObject};
  for (size_t i = 0; i < kFeatures; ++i) {
    QVLIB_SYMBOLOGYDIALOG& o = features[i];
    std::memset(&o, 0, sizeof o);
    // Feature 203 gets type index 3 (Text), Level 3, colour 3, weight 3, CELL23 and text height
    // 4.5.
    o.featureType = types[i % 8];
    o.customKeyinOrder = -1;
    QVLIB_ELEMENTSYMBOLOGY& s = o.symbology;
    QVLIB_SYMBOLOGYSWITCHES& w = o.switches;
    text(s.levelName, sizeof s.levelName, "Level " + std::to_string(i % 50));
    s.colour = int(i % 200), s.weight = int(i % 8);
    text(s.lineStyle, sizeof s.lineStyle, std::to_string(i % 8));
    w.levelOn = w.colourOn = w.weightOn = w.styleOn = 1;
    o.linearPlacement = 9, o.shapePlacement = 6, o.dimPlacement = 10, o.notePlacement = 1;
    o.hatchPlacement = 3, o.solidPlacement = 10, o.textPlacement = 0;
    w.fillOn = 1, s.filled = 1;
    w.cellNameOn = 1, text(s.cellName, sizeof s.cellName, "CELL" + std::to_string(i % 30));
    w.scaleXOn = w.scaleYOn = w.scaleZOn = 1, s.scale = {1, 1, 1};
    w.fontOn = w.textWidthOn = w.textHeightOn = 1, text(s.fontName, sizeof s.fontName, "Arial");
    s.textWidth = 2.5, s.textHeight = 2.5 + double(i % 3);
    w.dimStyleOn = 1, text(s.dimStyleName, sizeof s.dimStyleName, "Std");
    w.termWidthOn = w.termHeightOn = w.textJustOn = w.extensionLinesOn = 1;
    s.dimTerminatorWidth = 1.25, s.dimTerminatorHeight = 0.5, s.dimJustification = 2, s.dimExtensionLines = 1;
    w.patternDeltaOn = w.patternAngleOn = 1, s.hatchSpacing1 = 1, s.hatchAngle1 = 45;
    text(o.keyinScript, sizeof o.keyinScript, "my user keyin;\n");
  }
  return features;
}

void BM_FeaturesToScriptsAndBack(benchmark::State& state) {
  activeModel();
  std::vector<QVLIB_SYMBOLOGYDIALOG> features = makeFeatures();
  auto back = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  std::u16string wide;
  for (auto _ : state) {
    for (QVLIB_SYMBOLOGYDIALOG& o : features) {
      featureKeyin_getKeyinFromDialog(&o, o.keyinScript);
      // Each byte becomes one UTF-16 unit with no decoding, which is right only for ASCII text
      // such as the names set above.
      wide.assign(o.keyinScript, o.keyinScript + std::strlen(o.keyinScript));
      // Clearing drops what the previous feature left behind; it also wipes the type, so the type
      // is set again before the script is parsed.
      std::memset(back.get(), 0, sizeof *back);
      back->featureType = o.featureType;
      featureKeyin_getDialogFromKeyin(back.get(), wide.c_str(), false, true, false, nullptr, nullptr);
      benchmark::DoNotOptimize(back->switches.colourOn);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kFeatures));
}
BENCHMARK(BM_FeaturesToScriptsAndBack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
