// The cell selector's per-library files: settings.xml written in its order and read back by the
// load rules, previews reused only while strictly newer than the library, the picture cache of
// one library cleared without touching libraries whose names begin the same way, and the items
// shown at the layout widths.
#include "MicroStation/Draft/draftChooseCell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "host/image/mdlImage.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct ChooseCell : ::testing::Test {
  rt::testing::TempDir dir;
  void SetUp() override { mainSettings_setTableDefaults(&gSettings); }
  void TearDown() override { mainSettings_freeHeapTexts(&gSettings); }
  std::u16string at(const char* name) { return rt::fromUtf8((fs::path(dir.path()) / name).string()); }
  void touch(const char* name) { std::ofstream(fs::path(dir.path()) / name) << "x"; }
};

TEST_F(ChooseCell, ItemsShownAtTheLayoutWidths) {
  struct Case {
    int width;
    bool label, browse, popup, clear;
  } cases[] = {{160, false, false, false, false}, {161, false, false, false, false}, {162, false, true, false, true},
               {209, false, true, false, true},   {210, true, true, true, true}};
  for (Case const& c : cases) {
    DRAFT_CHOOSECELL_LAYOUT l = draftChooseCell_layout(c.width, true, true);
    EXPECT_EQ(l.libraryLabel, c.label) << c.width;
    EXPECT_EQ(l.browseButton, c.browse) << c.width;
    EXPECT_EQ(l.filterPopup, c.popup) << c.width;
    EXPECT_EQ(l.clearIcon, c.clear) << c.width;
  }
  DRAFT_CHOOSECELL_LAYOUT hidden = draftChooseCell_layout(400, false, false);
  EXPECT_FALSE(hidden.libraryLabel || hidden.browseButton || hidden.filterPopup || hidden.clearIcon);
}

TEST_F(ChooseCell, SettingsFileRoundTripsInItsOrderAndFollowsTheLoadRules) {
  auto& c = gSettings.dialog.draft.chooseCell;
  std::strcpy(c.cCellLibraryA, "/libs/road.cel");
  c.iApplyDrawingScale = 1;
  c.iLastWinWidth = 640;
  c.iLastWinHeight = 300;
  c.iSashLastX = 120;
  c.iCellSelectorMode = 0;
  c.iScrollBarYPos = 3;
  c.iUserCellSize = 64;
  c.iUserGapSize = 2;
  c.iShowFilter = 0;
  c.iShowCellLib = 0;
  c.iShowCellName = 0;
  const std::u16string file = at("settings.xml");
  ASSERT_EQ(draftChooseCell_writeSettingsFile(file.c_str(), u"KERB"), 0);
  std::ifstream in(rt::toUtf8(file));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const char* order[] = {"CellLibrary", "CellName", "ApplyDrawingScale", "LastWindowWidth", "LastWindowHeight",
                         "LastSashX", "CellSelectorPreviewMode", "ScrollBarYPos", "CellPixelSize", "GapPixelSize",
                         "ShowStringFilter", "ShowCellLib", "ShowCellName"};
  size_t last = 0;
  for (const char* name : order) {
    const size_t p = text.find(std::string(" ") + name + "=\"");
    ASSERT_NE(p, std::string::npos) << name;
    EXPECT_GT(p, last) << name;
    last = p;
  }
  EXPECT_NE(text.find("<Cell_Selector_Settings "), std::string::npos);

  // Back to defaults, then read: library and cell stay unless any is allowed; docked keeps the size.
  mainSettings_setTableDefaults(&gSettings);
  WChar cell[256] = u"OLD";
  ASSERT_EQ(draftChooseCell_readSettingsFile(file.c_str(), true, cell), 0);
  EXPECT_STREQ(c.cCellLibraryA, "");
  EXPECT_EQ(std::u16string(cell), u"OLD");
  EXPECT_EQ(c.iLastWinWidth, 0);
  EXPECT_EQ(c.iLastWinHeight, 0);
  EXPECT_EQ(c.iSashLastX, 120);
  EXPECT_EQ(c.iUserCellSize, 64);
  EXPECT_EQ(c.iCellSelectorMode, 0);
  EXPECT_EQ(c.iShowCellName, 0);
  c.presets.iAllowAnyLib = c.presets.iAllowAnyCell = 1;
  ASSERT_EQ(draftChooseCell_readSettingsFile(file.c_str(), false, cell), 0);
  EXPECT_STREQ(c.cCellLibraryA, "/libs/road.cel");
  EXPECT_EQ(std::u16string(cell), u"KERB");
  EXPECT_EQ(c.iLastWinWidth, 640);
  EXPECT_EQ(c.iLastWinHeight, 300);
  // A file that does not load leaves the record.
  EXPECT_NE(draftChooseCell_readSettingsFile(at("missing.xml").c_str(), false, cell), 0);
  EXPECT_EQ(c.iLastWinWidth, 640);
}

TEST_F(ChooseCell, APreviewIsReusedOnlyWhileStrictlyNewerThanTheLibrary) {
  touch("road.cel");
  touch("KERB.png");
  const auto base = fs::last_write_time(fs::path(dir.path()) / "road.cel");
  struct Case {
    int offsetSeconds;
    bool fresh;
  } cases[] = {{10, true}, {0, false}, {-10, false}};
  for (Case const& c : cases) {
    fs::last_write_time(fs::path(dir.path()) / "KERB.png", base + std::chrono::seconds(c.offsetSeconds));
    EXPECT_EQ(draftChooseCell_previewIsFresh(at("KERB.png").c_str(), at("road.cel").c_str()), c.fresh) << c.offsetSeconds;
  }
  EXPECT_FALSE(draftChooseCell_previewIsFresh(at("NONE.png").c_str(), at("road.cel").c_str()));
}

TEST_F(ChooseCell, StoredPreviewsAre128SquarePngsReadBackScaledWhileNewer) {
  touch("road.cel");
  const std::u16string cache = at("road.CELCache"), library = at("road.cel");
  std::vector<UInt8> rgb(3 * DRAFTCHOOSECELL_PREVIEW_SIDE * DRAFTCHOOSECELL_PREVIEW_SIDE, 200);
  ASSERT_EQ(draftChooseCell_storePreview(cache.c_str(), u"KERB", rgb.data(), DRAFTCHOOSECELL_PREVIEW_SIDE), 0);
  std::u16string file;
  ASSERT_TRUE(draftChooseCell_previewFile(cache.c_str(), u"KERB", &file));
  EXPECT_EQ(file, at("road/KERB.png"));
  UInt8* full = nullptr;
  Point2d size{};
  ASSERT_EQ(mdlImage_readFileToRGB(&full, &size, file.c_str(), IMAGEFILE_PNG, nullptr), 0);
  EXPECT_EQ(size.x, 128);
  EXPECT_EQ(size.y, 128);
  dlmSystem_mdlFree(full);
  // Newer than the library: read at the cell size; as old as the library: not.
  const fs::path png = rt::toUtf8(file);
  fs::last_write_time(png, fs::last_write_time(fs::path(dir.path()) / "road.cel") + std::chrono::seconds(5));
  UInt8* small = nullptr;
  ASSERT_EQ(draftChooseCell_loadPreview(cache.c_str(), library.c_str(), u"KERB", 80, &small), 0);
  EXPECT_EQ(small[0], 200);
  dlmSystem_mdlFree(small);
  fs::last_write_time(png, fs::last_write_time(fs::path(dir.path()) / "road.cel"));
  small = nullptr;
  EXPECT_NE(draftChooseCell_loadPreview(cache.c_str(), library.c_str(), u"KERB", 80, &small), 0);
  EXPECT_EQ(small, nullptr);
}

TEST_F(ChooseCell, ClearingTheCacheRemovesThisLibrarysFilesOnly) {
  const fs::path root(dir.path());
  for (const char* folder : {"Lib", "Lib_1", "Library"}) {
    fs::create_directories(root / folder);
    std::ofstream(root / folder / "A.png") << "png";
    std::ofstream(root / (std::string(folder) + ".CELCache")) << "cache";
  }
  std::ofstream(root / "backup.dict") << "keep";
  ASSERT_EQ(draftChooseCell_clearPictureCache(at("Lib.CELCache").c_str()), 0);
  EXPECT_FALSE(fs::exists(root / "Lib.CELCache"));
  EXPECT_FALSE(fs::exists(root / "Lib"));
  for (const char* kept : {"Lib_1", "Lib_1.CELCache", "Library", "Library.CELCache", "Library/A.png", "backup.dict"})
    EXPECT_TRUE(fs::exists(root / kept)) << kept;
  EXPECT_NE(draftChooseCell_clearPictureCache(u""), 0);
  EXPECT_NE(draftChooseCell_clearPictureCache(nullptr), 0);
  EXPECT_TRUE(fs::exists(root / "backup.dict"));
}

TEST_F(ChooseCell, GridGeometryAndTheWheelStayWithinTheRows) {
  // 200 x 100 pixels, cells of 80 with a gap of 1 and names of 14: 2 columns, rows of 95.
  DRAFT_CHOOSECELL_GRID g = draftChooseCell_gridGeometry(200, 100, 9, 80, 1, 14, 3);
  EXPECT_EQ(g.columns, 2);
  EXPECT_EQ(g.rows, 5);
  EXPECT_EQ(g.rowPitch, 95);
  EXPECT_EQ(g.visibleRows, 1);
  EXPECT_TRUE(g.scrollBar);
  EXPECT_EQ(g.position, 3);
  EXPECT_EQ(g.firstCell, 6);
  EXPECT_EQ(g.scrollMax, 4);
  // A position past the last row is the last row; all cells fitting need no scrolling.
  EXPECT_EQ(draftChooseCell_gridGeometry(200, 100, 9, 80, 1, 14, 50).position, 4);
  DRAFT_CHOOSECELL_GRID all = draftChooseCell_gridGeometry(400, 400, 3, 80, 1, 0, 2);
  EXPECT_FALSE(all.scrollBar);
  EXPECT_EQ(all.position, 0);
  EXPECT_EQ(all.scrollMax, 1);
  // A narrow area still has one column.
  EXPECT_EQ(draftChooseCell_gridGeometry(10, 10, 3, 80, 1, 0, 0).columns, 1);
  struct Turn {
    int position, delta, expected;
  } turns[] = {{2, 120, 1}, {0, 120, 0}, {3, -240, 4}, {4, -120, 4}};
  for (Turn const& t : turns) EXPECT_EQ(draftChooseCell_wheel(t.position, t.delta, 1, 4), t.expected) << t.delta;
}

TEST_F(ChooseCell, LayoutNumbersAtTheWidthThresholds) {
  // Grid mode: the sash is the width. From 210 the combo box stands after its label; from 162
  // it starts at the left with the button 72 from the right edge, below that 54.
  struct Case {
    int width, comboX, comboWidth, buttonX;
  } cases[] = {
      {160, 6, 160 - 36, 160 - 54}, {161, 6, 161 - 36, 161 - 54}, {162, 6, 162 - 84, 162 - 72},
      {209, 6, 209 - 84, 209 - 72}, {210, 78, 48, 48 + 84},
  };
  for (Case const& c : cases) {
    DRAFT_CHOOSECELL_PLACES p = draftChooseCell_places(c.width, 240, 0, true, true, true);
    EXPECT_EQ(p.sashX, c.width);
    EXPECT_EQ(p.comboX, c.comboX) << c.width;
    EXPECT_EQ(p.comboWidth, c.comboWidth) << c.width;
    EXPECT_EQ(p.buttonX, c.buttonX) << c.width;
  }
  // List mode clamps the sash to [60, W - 96]; the list's rows and columns follow.
  DRAFT_CHOOSECELL_PLACES p = draftChooseCell_places(420, 240, 400, false, true, true);
  EXPECT_EQ(p.sashX, 324);
  EXPECT_EQ(p.listWidth, 294);
  EXPECT_EQ(p.visibleListRows, (240 - 70) / 14);
  EXPECT_EQ(p.column1, 98);
  EXPECT_EQ(p.column2, 294 - 98 - 24);
  EXPECT_EQ(draftChooseCell_places(420, 240, 10, false, true, true).sashX, 60);
  EXPECT_EQ(draftChooseCell_places(420, 240, 100, false, false, false).visibleListRows, (240 - 14) / 14);
}

}  // namespace
