// Certification of a 100,000-element drawing (lines, shapes, ellipses, texts and cells of three)
// with two references of 5,000 elements each: BM_Certify runs the certification of the master
// (the scan of the master and its references, the record, the watermark placed at the marker,
// the one placed before replaced) and BM_Verify the check of the certified drawing. Items are
// the elements scanned, master and references together. The anchor, BM_ZlibCrc32, is zlib's
// crc32 over the same elements' raw bytes (components included), read from
// the models beforehand into one block; bytes are those raw bytes in all three, so the rates
// compare directly.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Watermark/certifyModel.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "benchTempFolder.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlScanCriteria.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "qvCell/qvCell.h"

namespace {

constexpr int kMasterElements = 100000, kReferenceElements = 5000;

void fill(dgnTest::ModelBuilder m, int elements) {
  int placed = 0;
  for (int i = 0; placed < elements; ++i) {
    double y = i;
    switch (i % 5) {
      case 0: m.Line({0, y, 0}, {10, y, 0}), placed += 1; break;
      case 1: m.Shape({{0, y, 0}, {1, y, 0}, {1, y + 1, 0}, {0, y, 0}}), placed += 1; break;
      case 2: m.Ellipse({5, y, 0}, 2, 1), placed += 1; break;
      case 3: m.Text(u"KERB 12", {0, y, 0}, 1.0), placed += 1; break;
      default: m.CellOfThree(u"TREE", {3, y, 0}), placed += 4; break;
    }
  }
}

int noRow(WCharCP, WCharCP, WCharCP, WatermarkInfo const*) { return 0; }

struct Drawing {
  BenchFolder folder;
  std::u16string name;
  CertifyReport report{u"bench", nullptr, noRow};
  CertifySettings settings{};
  QVLIB_CHECKSUMOPTIONS options{};
  std::vector<uint8_t> raw;  // every scanned element's bytes in scan order, before certification
  bool ok = false;

  Drawing() {
    const std::string dir = folder.path;
    for (const char* ref : {"ref-a.dgn", "ref-b.dgn"}) {
      dgnTest::FileBuilder fb(dgnTest::wide(ref).c_str());
      fill(fb.Model(), kReferenceElements);
      if (fb.Write(dir + "/" + ref) != 0) return;
    }
    if (dgnTest::writeCellLibrary(dir + "/certify.cel", {u"QV_STAMP", u"QV_MARK"}, false) != 0) return;
    {
      dgnTest::FileBuilder fb(u"master.dgn");
      fill(fb.Model(), kMasterElements);
      fb.Reference(u"ref-a.dgn", nullptr, u"A").Reference(u"ref-b.dgn", nullptr, u"B");
      if (fb.Write(dir + "/master.dgn") != 0) return;
    }
    if (mdlSystem_newDesignFile(dgnTest::wide(dir + "/master.dgn").c_str()) != 0) return;
    auto& u = gSettings.currentUser;
    std::snprintf(u.cCertCellLibraryA, sizeof u.cCertCellLibraryA, "%s", (dir + "/certify.cel").c_str());
    std::snprintf(u.cWatermarkCellA, sizeof u.cWatermarkCellA, "QV_STAMP");
    std::snprintf(u.cCertMarkerCellA, sizeof u.cCertMarkerCellA, "QV_MARK");
    std::snprintf(u.cLoginNameA, sizeof u.cLoginNameA, "bench");
    watermark_setCurrentChecksumOptions(&options);
    WChar display[512] = u"";
    mdlModelRef_getDisplayName(mdlModelRef_getActive(), display, 512, u", ");
    name = display;
    readRaw();
    ok = placeMarker();
  }

  // The raw bytes of every element of the master and its references, components included.
  void readRaw() {
    ModelRefIteratorP it = nullptr;
    if (mdlModelRefIterator_create(&it, mdlModelRef_getActive(), MODELREF_ITERATE_Root | MODELREF_ITERATE_References,
                                   MODELREF_ITERATE_AllDepths) != 0)
      return;
    for (DgnModelRefP m = mdlModelRefIterator_getFirst(it); m; m = mdlModelRefIterator_getNext(it)) {
      ScanCriteriaP scan = mdlScanCriteria_create();
      mdlScanCriteria_setModel(scan, m);
      mdlScanCriteria_setReturnType(scan, SCAN_RETURN_ELMDSCR, false, false);
      mdlScanCriteria_setElmDscrCallback(
          scan,
          [](MSElementDescrP d, void* arg, ScanCriteriaP) -> int {
            static_cast<Drawing*>(arg)->collect(d);
            return 0;
          },
          this);
      int words = 0;
      UInt32 next = 0;
      mdlScanCriteria_scan(scan, nullptr, &words, &next);
      mdlScanCriteria_free(scan);
    }
    mdlModelRefIterator_free(&it);
  }
  void collect(MSElementDescrP d) {
    uint8_t const* p = d->el.buf;
    raw.insert(raw.end(), p, p + size_t(d->el.ehdr.sizeWords) * 2);
    for (MSElementDescrP c = d->h.firstElem; c; c = c->h.next) collect(c);
  }

  // The marker cell of the watermark: a cell with its marker record.
  bool placeMarker() {
    WChar attached[1024] = u"";
    qvCell_attachLibrary(attached, dgnTest::wide(folder.path + "/certify.cel").c_str(), nullptr, false, false);
    MSElementDescrP d = nullptr;
    const DPoint3d origin{-50, -50, 0}, scale{1, 1, 1};
    if (qvCell_getElmDscr(&d, u"QV_MARK", &origin, &scale, nullptr, 0, 0, false, false) != 0 || !d) return false;
    MarkerCellRecord record{};
    marker_buildInfo(&record, u"QV_STAMP", u"bench", nullptr, nullptr, false, false, false);
    uint8_t* linkage = nullptr;
    int length = 0;
    MSElement header{};
    std::memcpy(&header, &d->el, size_t(d->el.ehdr.sizeWords) * 2);
    const bool ok = marker_buildUserLinkage(&record, &linkage, &length) == 0 &&
                    mdlElement_appendAttributes(&header, length, linkage) == 0 &&
                    mdlElmdscr_replaceElement(&d, &header) == 0 && mdlElmdscr_add(d) != 0;
    if (linkage) dlmSystem_mdlFree(linkage);
    mdlElmdscr_freeAll(&d);
    return ok;
  }

  CertifyRun run(bool place) {
    CertifyRun r{};
    r.modelName = r.masterName = name.c_str();
    r.report = &report;
    r.user = &gSettings.currentUser;
    r.settings = &settings;
    r.replaceExisting = true;
    r.place = place;
    r.passed = true;
    r.examineExisting = true;
    r.checkReferences = true;
    r.markerSwitch = true;
    r.invalidateOnFailure = false;
    r.options = &options;
    r.nestingDepth = -1;
    return r;
  }
};

Drawing& drawing() {
  static Drawing* d = new Drawing;
  return *d;
}

constexpr int64_t kScanned = kMasterElements + 2 * kReferenceElements;

// The anchor: zlib's CRC-32 over the raw bytes of the same elements.
void BM_ZlibCrc32(benchmark::State& state) {
  Drawing& d = drawing();
  if (!d.ok) return state.SkipWithError("the drawing could not be made");
  for (auto _ : state) {
    const uLong crc = crc32(crc32(0, nullptr, 0), d.raw.data(), uInt(d.raw.size()));
    benchmark::DoNotOptimize(crc);
  }
  state.SetItemsProcessed(state.iterations() * kScanned);
  state.SetBytesProcessed(state.iterations() * int64_t(d.raw.size()));
}

void BM_Certify(benchmark::State& state) {
  Drawing& d = drawing();
  if (!d.ok) return state.SkipWithError("the drawing could not be made");
  const CertifyRun r = d.run(true);
  for (auto _ : state)
    if (certify_certifyModel(&r) != 0) return state.SkipWithError("certification failed");
  state.SetItemsProcessed(state.iterations() * kScanned);
  state.SetBytesProcessed(state.iterations() * int64_t(d.raw.size()));
}

void BM_Verify(benchmark::State& state) {
  Drawing& d = drawing();
  if (!d.ok) return state.SkipWithError("the drawing could not be made");
  const CertifyRun place = d.run(true);
  if (certify_certifyModel(&place) != 0) return state.SkipWithError("certification failed");
  const CertifyRun check = d.run(false);
  for (auto _ : state) certify_certifyModel(&check);
  state.SetItemsProcessed(state.iterations() * kScanned);
  state.SetBytesProcessed(state.iterations() * int64_t(d.raw.size()));
}

BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Certify)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Verify)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
