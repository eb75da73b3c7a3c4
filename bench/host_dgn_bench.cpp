// Benchmarks of the document model on one model of 1,000,000 mixed elements: lines, line
// strings, shapes, arcs, ellipses, texts and cells with two components (a cell counts as three
// elements). Create adds them one by one through the model (undo recording on); save writes the
// design file; load reads it back; scan walks it with a type mask returning file positions.
// Anchors beside them: load against malloc + fread of the same file's bytes, save against
// fwrite + fsync + rename of as many bytes (both synced writes, so both in real time, and also
// timed in turn, pair by pair, for a ratio that the shared disk's drifting load leaves alone). The
// drawing (about 200 MB) lives in a folder of its own that is removed when the program ends.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/dgn/DgnFileIO.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlScanCriteria.h"
#include "platform/rt_convert.h"
#include "rawAnchors.h"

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

// The benchmark's folder, removed with everything in it when the program ends.
struct BenchFolder {
  std::string dir;
  BenchFolder() {
    char name[] = "/tmp/dgnhost-bench-XXXXXX";
    dir = mkdtemp(name);
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

std::string benchPath() {
  static BenchFolder folder;
  return folder.dir + "/million.dgn";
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

// The anchor of save: as many bytes as the drawing has, written, synced and renamed into place.
struct RawWrite : benchAnchors::RawSyncedWrite {
  RawWrite() : RawSyncedWrite(benchPath(), benchPath()) {}
};

void BM_Save_RawSyncedWrite(benchmark::State& state) {
  sharedFile();
  RawWrite raw;
  for (auto _ : state)
    if (!raw()) state.SkipWithError("raw write failed");
  state.SetBytesProcessed(int64_t(state.iterations() * raw.data.size()));
}

// Save and its anchor in turn, each pair timed in real time: the disk is shared, and its load
// drifts within seconds, so the two are compared pair by pair. The counters are the median save,
// the median raw write and the median of the pairs' ratios (raw time / save time, above 1 when
// the save is the faster); the iteration time is the pair's.
void BM_Save_BesideRawSyncedWrite(benchmark::State& state) {
  DgnFile& f = sharedFile();
  RawWrite raw;
  std::vector<double> saves, raws, ratios;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (dgnFileIO::write(f, f.GetFileName(), nullptr) != DGN_SUCCESS) state.SkipWithError("write failed");
    const auto t1 = Clock::now();
    if (!raw()) state.SkipWithError("raw write failed");
    const auto t2 = Clock::now();
    const double save = std::chrono::duration<double>(t1 - t0).count(), write = std::chrono::duration<double>(t2 - t1).count();
    saves.push_back(save), raws.push_back(write), ratios.push_back(write / save);
    state.SetIterationTime(save + write);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  state.counters["save_ms"] = 1000 * median(saves);
  state.counters["raw_ms"] = 1000 * median(raws);
  state.counters["ratio"] = median(ratios);
}

// The anchor of load: the drawing's bytes read into one malloc'd block.
void BM_Load_RawRead(benchmark::State& state) {
  sharedFile();
  for (auto _ : state)
    if (!benchAnchors::rawRead(benchPath())) state.SkipWithError("raw read failed");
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
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Save_RawSyncedWrite)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Save_BesideRawSyncedWrite)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Load_RawRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond);

}  // namespace
