// The cell selector's picture cache for a library of 500 cells: writing every 128 x 128 PNG
// (cold cache) and reading each back at the grid's cell size after the freshness check (warm
// cache); then the selector's grid itself over a library of 500 drawn cells, every cell shown:
// rendered, captured and written (cold), or only checked and read back (warm). Counters report
// cells per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Draft/draftChooseCell.h"
#include "MicroStation/Features/cellcache/comSymbCellCache.h"
#include "benchTempFolder.h"
#include "host/cell/mdlCell.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/file/mdlFile.h"
#include "host/resource/ResourceFile.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"

namespace {

constexpr int kCells = 500;

struct Library {
  BenchFolder folder;
  std::u16string cache, library;
  std::vector<std::u16string> names;
  std::vector<UInt8> picture;
  Library() {
    library = rt::fromUtf8(folder.path + "/demo.cel");
    cache = rt::fromUtf8(folder.path + "/demo.CELCache");
    std::ofstream(folder.path + "/demo.cel") << "library";
    std::filesystem::last_write_time(folder.path + "/demo.cel",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    for (int i = 0; i < kCells; ++i) names.push_back(rt::fromUtf8("CELL" + std::to_string(i)));
    picture.resize(3 * DRAFTCHOOSECELL_PREVIEW_SIDE * DRAFTCHOOSECELL_PREVIEW_SIDE);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = UInt8(i * 7);
  }
};

void ColdCache(benchmark::State& state) {
  Library lib;
  for (auto _ : state) {
    draftChooseCell_clearPictureCache(lib.cache.c_str());
    for (auto const& name : lib.names)
      benchmark::DoNotOptimize(
          draftChooseCell_storePreview(lib.cache.c_str(), name.c_str(), lib.picture.data(), DRAFTCHOOSECELL_PREVIEW_SIDE));
  }
  state.counters["cells/s"] = benchmark::Counter(double(state.iterations()) * kCells, benchmark::Counter::kIsRate);
}
BENCHMARK(ColdCache)->Unit(benchmark::kMillisecond);

void WarmCache(benchmark::State& state) {
  Library lib;
  for (auto const& name : lib.names)
    draftChooseCell_storePreview(lib.cache.c_str(), name.c_str(), lib.picture.data(), DRAFTCHOOSECELL_PREVIEW_SIDE);
  for (auto _ : state) {
    for (auto const& name : lib.names) {
      UInt8* rgb = nullptr;
      if (draftChooseCell_loadPreview(lib.cache.c_str(), lib.library.c_str(), name.c_str(), 80, &rgb) == 0)
        dlmSystem_mdlFree(rgb);
      else
        state.SkipWithError("a warm picture was not reused");
    }
  }
  state.counters["cells/s"] = benchmark::Counter(double(state.iterations()) * kCells, benchmark::Counter::kIsRate);
}
BENCHMARK(WarmCache)->Unit(benchmark::kMillisecond);

// The selector open in grid mode over a library of 500 cells, in a window that shows them all.
struct Grid {
  BenchFolder folder;
  RscFileHandle resources = nullptr;
  MSDialogP dialog = nullptr;
  BSIRect area{};
  std::string previews;
  Grid() {
    dialogMgr_reset();
    dlgHost_setMode(DLGHOST_MODE_BATCH);
    mdlResource_openFile(&resources, rt::fromUtf8(QV_PLUGIN_RESOURCES).c_str(), RSC_READONLY);
    mainSettings_setTableDefaults(&gSettings);
    mainHooks_publishHooks();
    mainSettings_publish();
    mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", rt::fromUtf8(folder.path + "/cache").c_str(),
                           ConfigurationVariableLevel::User);
    gSettings.config.bCellCaching = 1;
    // In the bench folder: a save of the active drawing must not land in the working folder.
    dgnTest::FileBuilder drawing(rt::fromUtf8(folder.path + "/drawing.dgn").c_str());
    drawing.Activate();
    dgnTest::FileBuilder lib(u"grid.cel", false);
    for (int i = 0; i < kCells; ++i) {
      auto m = lib.AddCellModel(rt::fromUtf8("CELL" + std::to_string(i)).c_str(), u"", false);
      m.Colour(UInt32(i % 7 + 1)).Shape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
      m.Line({0, 0, 0}, {10, 10, 0});
    }
    const std::string path = folder.path + "/grid.cel";
    lib.Write(path);
    WChar full[MAXFILELENGTH] = {};
    mdlCell_attachLibrary(full, rt::fromUtf8(path).c_str(), nullptr, 1);
    auto& c = gSettings.dialog.draft.chooseCell;
    c.iCellSelectorMode = 1;
    c.iUserCellSize = 32;
    c.iShowCellName = 0;
    c.iLastWinWidth = 1800;
    c.iLastWinHeight = 1000;
    c.iSaveSettingsUnique = 0;
    dialog = draftChooseCell_openDialog(nullptr) == 0 ? draftChooseCellHooks_getDialog(nullptr) : nullptr;
    if (dialog)
      dialogMgr_itemRectPixels(&area, mdlDialog_itemGetByTypeAndId(dialog, RTYPE_ListBox, CHOOSECELL_List, 0));
    WChar cachePath[1024] = {};
    comSymbMatch_findCellInLibraryCached(rt::fromUtf8(path).c_str(), u"CELL0", 0, cachePath, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, false, false, true, false);
    std::u16string previewFolder;
    draftChooseCell_previewFolder(cachePath, &previewFolder);
    previews = rt::toUtf8(previewFolder);
  }
  ~Grid() {
    if (dialog) mdlDialog_closeDialog(dialog);
    draftChooseCell_freeAllImages();
    if (resources) mdlResource_closeFile(resources);
    dialogMgr_reset();
    // The drawing lives in this grid's folder, which goes with it: the next grid's drawing must
    // not try to save this one first.
    dgnHost_resetSession();
  }
  bool draw(benchmark::State& state) {
    draftChooseCell_freeAllImages();
    draftChooseCell_drawMultipleCells(dialog, &area);
    if (draftChooseCell_previewCount() == kCells) return true;
    state.SkipWithError("the grid does not show every cell");
    return false;
  }
};

void GridColdCache(benchmark::State& state) {
  Grid grid;
  if (!grid.dialog) return state.SkipWithError("the selector did not open");
  for (auto _ : state) {
    std::error_code e;
    std::filesystem::remove_all(grid.previews, e);
    if (!grid.draw(state)) break;
  }
  state.counters["cells/s"] = benchmark::Counter(double(state.iterations()) * kCells, benchmark::Counter::kIsRate);
}
BENCHMARK(GridColdCache)->Unit(benchmark::kMillisecond);

void GridWarmCache(benchmark::State& state) {
  Grid grid;
  if (!grid.dialog) return state.SkipWithError("the selector did not open");
  if (!grid.draw(state)) return;
  // The pictures written a moment ago must be newer than the library to be reused.
  std::filesystem::last_write_time(grid.folder.path + "/grid.cel",
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  for (auto _ : state)
    if (!grid.draw(state)) break;
  state.counters["cells/s"] = benchmark::Counter(double(state.iterations()) * kCells, benchmark::Counter::kIsRate);
}
BENCHMARK(GridWarmCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
