// The certification checksum of a 100,000-element drawing (lines, shapes, ellipses, texts and
// cells of three): BM_ModelChecksum scans the model with the host's scan by element references, as
// the certification scan does, and adds each to the running CRC-32 with the options a watermark
// is placed with, every element read in place; BM_PlainCrc32
// runs a plain CRC-32 over the same raw element bytes, read beforehand into one block and hashed
// element by element, and BM_ModelScan the scan alone. Items are elements, bytes
// the raw element bytes, so the two rates compare directly. BM_ModelScan is the descriptor scan
// (every element copied into a descriptor), for comparison.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "qvMath/qvMathElmChecksum.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlScanCriteria.h"
#include "host/testing/DgnFixture.h"
#include "qvMath/qvMathChecksum.h"

namespace {

constexpr int kElements = 100000;

struct Drawing {
  // Every element's bytes, components included, one after the other in one block (so the
  // anchor's speed does not depend on where the heap happened to put each element), and where
  // each element ends in it.
  std::vector<uint8_t> raw;
  std::vector<size_t> ends;
  long elements = 0;
  Drawing() {
    dgnTest::FileBuilder fb(u"watermark-bench.dgn", true);
    auto m = fb.Model();
    LevelId level = fb.Level(u"Survey");
    int placed = 0;
    for (int i = 0; placed < kElements; ++i) {
      double y = i;
      switch (i % 5) {
        case 0: m.OnLevel(level).Line({0, y, 0}, {10, y, 0}), placed += 1; break;
        case 1: m.Shape({{0, y, 0}, {1, y, 0}, {1, y + 1, 0}, {0, y, 0}}), placed += 1; break;
        case 2: m.Ellipse({5, y, 0}, 2, 1), placed += 1; break;
        case 3: m.Text(u"KERB 12", {0, y, 0}, 1.0), placed += 1; break;
        default: m.CellOfThree(u"TREE", {3, y, 0}), placed += 4; break;
      }
    }
    fb.Activate();
    walk([&](MSElementDescrP d) {
      ++elements;
      collect(d);
    });
  }
  void collect(MSElementDescrP d) {
    uint8_t const* p = d->el.buf;
    raw.insert(raw.end(), p, p + size_t(d->el.ehdr.sizeWords) * 2);
    ends.push_back(raw.size());
    for (MSElementDescrP c = d->h.firstElem; c; c = c->h.next) collect(c);
  }
  // The model scan: every top-level element of the active model as a descriptor, through the
  // host's scan.
  template <typename F>
  static void walk(F&& f) {
    auto step = [](MSElementDescrP d, void* arg, ScanCriteriaP) -> int {
      (*static_cast<F*>(arg))(d);
      return 0;
    };
    scanActiveModel(SCAN_RETURN_ELMDSCR,
                    [&](ScanCriteriaP scan) { mdlScanCriteria_setElmDscrCallback(scan, step, &f); });
  }
  // The same elements by reference: f(ref, scan) for each top-level element.
  template <typename F>
  static void walkRefs(F&& f) {
    auto step = [](ElementRefP ref, void* arg, ScanCriteriaP s) -> int {
      (*static_cast<F*>(arg))(ref, s);
      return 0;
    };
    scanActiveModel(SCAN_RETURN_ELEMREF,
                    [&](ScanCriteriaP scan) { mdlScanCriteria_setElemRefCallback(scan, step, &f); });
  }
  // One scan of the active model returning returnType, its callback set by setCallback.
  template <typename Set>
  static void scanActiveModel(int returnType, Set&& setCallback) {
    ScanCriteriaP scan = mdlScanCriteria_create();
    mdlScanCriteria_setModel(scan, mdlModelRef_getActive());
    mdlScanCriteria_setReturnType(scan, returnType, false, false);
    setCallback(scan);
    int words = 0;
    UInt32 next = 0;
    mdlScanCriteria_scan(scan, nullptr, &words, &next);
    mdlScanCriteria_free(scan);
  }
};

Drawing& drawing() {
  static Drawing* d = new Drawing;
  return *d;
}

void BM_ModelChecksum(benchmark::State& state) {
  Drawing& dw = drawing();
  WatermarkInfo info{};
  info.checkFlags = WATERMARK_CHECK_FLAGS_VALID | WATERMARK_CHECK_V60410;
  QVLIB_CHECKSUMOPTIONS options;
  watermark_setChecksumOptionsFromInfo(&options, &info, true);
  DgnModelRefP model = mdlModelRef_getActive();
  for (auto _ : state) {
    uint32_t crc = 0;
    Drawing::walkRefs([&](ElementRefP ref, ScanCriteriaP) {
      qvMath_addCheckSumForElementRef(ref, model, true, &crc, &options, 0, nullptr);
    });
    benchmark::DoNotOptimize(crc);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(dw.ends.size()));
  state.SetBytesProcessed(state.iterations() * int64_t(dw.raw.size()));
  state.counters["descriptors"] = double(dw.elements);
}

// The host's scan alone, for the share of the checksum run it takes.
void BM_ModelScan(benchmark::State& state) {
  Drawing& dw = drawing();
  for (auto _ : state) {
    long n = 0;
    Drawing::walk([&](MSElementDescrP) { ++n; });
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(dw.ends.size()));
  state.SetBytesProcessed(state.iterations() * int64_t(dw.raw.size()));
}

void BM_PlainCrc32(benchmark::State& state) {
  Drawing& dw = drawing();
  for (auto _ : state) {
    uint32_t crc = 0;
    size_t begin = 0;
    for (size_t end : dw.ends) {
      crc = qvMath_calcCRC32(crc, dw.raw.data() + begin, end - begin);
      begin = end;
    }
    benchmark::DoNotOptimize(crc);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(dw.ends.size()));
  state.SetBytesProcessed(state.iterations() * int64_t(dw.raw.size()));
}

BENCHMARK(BM_ModelChecksum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCrc32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
