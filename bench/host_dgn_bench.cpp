// Benchmarks of the document model on one model of 1,000,000 mixed elements: lines, line
// strings, shapes, arcs, ellipses, texts and cells with two components (a cell counts as three
// elements). Create adds them one by one through the model (undo recording on); save writes the
// design file; load reads it back; scan walks it with a type mask returning file positions.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "host/dgn/DgnFileIO.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlScanCriteria.h"
#include "platform/rt_convert.h"

namespace {

constexpr size_t kElements = 1000000;

// Adds kElements mixed elements; returns the number added.
size_t fill(DgnModel& m) {
  MSElement el;
  RotMatrix r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  dgnCreate::Placement at;
  size_t added = 0;
  for (size_t i = 0; added < kElements; i++) {
    double x = double(i % 1000), y = double(i / 1000);
    DPoint3d pts[5] = {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}, {x, y, 0}};
    switch (i % 7) {
      case 0: dgnCreate::line(&el, nullptr, pts, true); break;
      case 1: dgnCreate::points(&el, nullptr, MSELM_TYPE_LineString, pts, 4, true); break;
      case 2: dgnCreate::points(&el, nullptr, MSELM_TYPE_Shape, pts, 5, true); break;
      case 3: dgnCreate::arc(&el, nullptr, pts[0], 2, 2, r, 0, 1.5, true); break;
      case 4: dgnCreate::ellipse(&el, nullptr, pts[0], 3, 1, r, true); break;
      case 5:
        at.origin = pts[0];
        dgnCreate::text(&el, nullptr, u"Label 12", at, 0.5, 0.5, 1, 0, true);
        break;
      default: {
        at.origin = pts[0];
        MSElement header, comp;
        dgnCreate::cell(&header, MSELM_TYPE_CellHeader, u"DOOR", nullptr, at, {1, 1, 1}, false, true);
        MSElementDescrP d = nullptr;
        mdlElmdscr_new(&d, nullptr, &header);
        for (int k = 0; k < 2; k++) {
          dgnCreate::line(&comp, nullptr, pts + k, true);
          mdlElmdscr_appendElement(d, &comp);
        }
        mdlElmdscr_addToModel(d, m.GetModelRef());
        mdlElmdscr_freeAll(&d);
        added += 3;
        continue;
      }
    }
    m.AddElement(&el);
    added++;
  }
  return added;
}

std::string benchPath() {
  static std::string path = [] {
    char dir[] = "/tmp/dgnhost-bench-XXXXXX";
    return std::string(mkdtemp(dir)) + "/million.dgn";
  }();
  return path;
}

DgnFile& sharedFile() {
  static std::unique_ptr<DgnFile> file = [] {
    auto f = DgnFile::CreateNew(rt::fromUtf8(benchPath()).c_str(), true);
    f->GetUndo().SetEnabled(false);
    fill(*f->GetDefaultModel());
    dgnFileIO::write(*f, f->GetFileName(), nullptr);
    return f;
  }();
  return *file;
}

void BM_Create(benchmark::State& state) {
  size_t count = 0;
  for (auto _ : state) {
    auto f = DgnFile::CreateNew(u"create.dgn", true);
    count = fill(*f->GetDefaultModel());
    benchmark::DoNotOptimize(f->GetDefaultModel()->GetEof());
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * count));
}

void BM_Save(benchmark::State& state) {
  DgnFile& f = sharedFile();
  for (auto _ : state)
    if (dgnFileIO::write(f, f.GetFileName(), nullptr) != DGN_SUCCESS) state.SkipWithError("write failed");
  state.SetItemsProcessed(int64_t(state.iterations() * f.GetDefaultModel()->GetEof()));
  state.SetBytesProcessed(int64_t(state.iterations() * f.GetDefaultModel()->Arena().size()));
}

void BM_Load(benchmark::State& state) {
  DgnFile& f = sharedFile();
  std::u16string path = rt::fromUtf8(benchPath());
  for (auto _ : state) {
    int status;
    auto loaded = dgnFileIO::open(path.c_str(), true, &status, nullptr);
    if (!loaded) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(loaded->GetDefaultModel()->GetEof());
    state.PauseTiming();
    loaded.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * f.GetDefaultModel()->GetEof()));
}

void BM_Scan(benchmark::State& state) {
  DgnFile& f = sharedFile();
  DgnModel& m = *f.GetDefaultModel();
  UInt32 buffer[200];
  size_t found = 0;
  for (auto _ : state) {
    ScanCriteriaP sc = mdlScanCriteria_create();
    mdlScanCriteria_setModel(sc, m.GetModelRef());
    for (int type : {MSELM_TYPE_Line, MSELM_TYPE_Shape, MSELM_TYPE_Text}) mdlScanCriteria_addSingleElementTypeTest(sc, type);
    found = 0;
    int status;
    do {
      int words = 400;
      status = mdlScanCriteria_scan(sc, buffer, &words, nullptr);
      found += size_t(words / 2);
    } while (status == DGN_SCAN_BUFFER_FULL);
    mdlScanCriteria_free(sc);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = double(found);
  state.SetItemsProcessed(int64_t(state.iterations() * m.GetEof()));
}

BENCHMARK(BM_Create)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);

}  // namespace
