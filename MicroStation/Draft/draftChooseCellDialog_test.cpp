// The cell selector dialog through the headless dialog manager: opening with and without a cell
// feature, the list and its filter, the selection by pattern, placement with the feature's
// scale, the preview grid (items, pictures cached as PNG and reused while fresher than the
// library, the scroll bar and the wheel), the shown items by width, the balloon of a cell the
// feature does not allow, clearing the filter; a picture of the grid for the README.
#include "MicroStation/Draft/draftChooseCell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draftDialogTest.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "host/cell/mdlCell.h"
#include "MicroStation/Features/cellcache/comSymbCellCache.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/file/mdlFile.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/image/mdlImage.h"
#include "host/input/InputQueue.h"
#include "host/params/ActiveParams.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDialog/qvDialogTestResources.h"

extern "C" void cmd_0x031d0a02(WCharCP);
extern "C" void cmd_0x031d0a05(WCharCP);

namespace {

namespace fs = std::filesystem;

struct CellSelector : draftTest::DialogTest {
  rt::testing::TempDir dir;
  std::string library;
  void SetUp() override {
    mdlSystem_resetCfgVars();
    ActiveParams::Reset();
    mdlCell_attachLibrary(nullptr, nullptr, nullptr, 0);   // no library attached until a test attaches one
    DialogTest::SetUp();
    mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", rt::fromUtf8(dir.file("cache")).c_str(),
                           ConfigurationVariableLevel::User);
    gSettings.config.bCellCaching = 1;
    dgnTest::FileBuilder active(u"drawing.dgn");
    active.Activate();
    library = writeLibrary("road.cel", {{u"MH", u"Manhole"}, {u"GULLY", u"Road gully"}, {u"DOOR", u"Entry"},
                                        {u"LAMP", u"Street light"}, {u"SIGN", u"Road sign"}});
    use("T\n  Furniture/\n    Door\n");
  }
  void TearDown() override {
    if (MSDialogP db = draftChooseCellHooks_getDialog(nullptr)) mdlDialog_closeDialog(db);
    draftChooseCell_freeAllImages();
    DialogTest::TearDown();
    mdlSystem_resetCfgVars();
  }
  struct Cell {
    WCharCP name, description;
  };
  // A library of cells, each a filled square in its own colour (so pictures differ).
  std::string writeLibrary(const char* name, std::initializer_list<Cell> cells) {
    dgnTest::FileBuilder lib(u"cells.cel", false);
    UInt32 colour = 1;
    for (Cell const& c : cells) {
      auto m = lib.AddCellModel(c.name, c.description, false);
      m.Colour(colour++).Shape({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}}, true);
      m.Line({0, 0, 0}, {4, 4, 0});
    }
    const std::string path = dir.file(name);
    EXPECT_EQ(lib.Write(path), 0);
    return path;
  }
  void attach() {
    WChar full[MAXFILELENGTH] = {};
    ASSERT_EQ(mdlCell_attachLibrary(full, rt::fromUtf8(library).c_str(), nullptr, 1), 0);
  }
  QVLIB_SYMBOLOGYFEATURE* door() { return byName("Door"); }
  // The library attached and the selector opened without a feature, in grid or list mode.
  MSDialogP openGrid(int cellSize, bool names = true) {
    auto& c = gSettings.dialog.draft.chooseCell;
    c.iUserCellSize = cellSize;
    c.iShowCellName = names;
    return openInMode(1);
  }
  MSDialogP openList() { return openInMode(0); }
  MSDialogP openInMode(int mode) {
    attach();
    gSettings.dialog.draft.chooseCell.iCellSelectorMode = mode;
    cmd_0x031d0a02(u"");
    return draftChooseCellHooks_getDialog(nullptr);
  }
  void makeCellFeature(const char* pattern, int level) {
    QVLIB_SYMBOLOGYDIALOG& o = door()->options;
    o.featureType = FEATURE_TYPE_Cell;
    o.switches.cellNameOn = 1;
    std::snprintf(o.symbology.cellName, sizeof o.symbology.cellName, "%s", pattern);
    o.selectCellRegex = level;
    o.switches.cellLibraryOn = 1;
    std::snprintf(o.symbology.cellLibrary, sizeof o.symbology.cellLibrary, "%s", library.c_str());
  }
  std::vector<std::string> names(StringListP list) {
    std::vector<std::string> out;
    for (int i = 0; list && i < mdlStringList_size(list); i += 2) {
      WCharCP t = nullptr;
      mdlStringList_getMember(&t, nullptr, list, i);
      out.push_back(rt::toUtf8(t));
    }
    return out;
  }
  std::vector<std::u16string> sent() {
    std::vector<std::u16string> out;
    InputQueueEntry e{};
    for (int i = 0; inputHost_getSent(i, &e); ++i)
      if (e.keyin && e.keyin[0]) out.push_back(e.keyin);
    return out;
  }
  // A message of that type to an item, as the host sends it.
  static DialogItemMessage itemMessage(MSDialogP db, DialogItem* it, int type) {
    DialogItemMessage m{};
    m.db = db;
    m.dialogItemP = it;
    m.itemIndex = it->itemIndex;
    m.messageType = type;
    return m;
  }
  RawItemHdr* raw(MSDialogP db, UInt32 type, int id) {
    DialogItem* it = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
    return it ? it->rawItemP : nullptr;
  }
  int selectedRow(MSDialogP db) {
    BoolInt found = false;
    int row = -1, col = -1;
    mdlDialog_listBoxGetNextSelection(&found, &row, &col, raw(db, RTYPE_ListBox, CHOOSECELL_List));
    return found ? row : -1;
  }
  std::vector<int> previewRows(MSDialogP db) {
    std::vector<int> rows;
    for (int k = 0; DialogItem* it = mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, CHOOSECELL_GridPreview, k); ++k) {
      ValueDescr v{};
      mdlDialog_rItemValueGet(it->rawItemP, &v);
      rows.push_back(int(v.value.sLong));
    }
    return rows;
  }
  std::string previewFolder() {
    WChar cachePath[1024] = {};
    EXPECT_EQ(comSymbMatch_findCellInLibraryCached(rt::fromUtf8(library).c_str(), u"MH", 0, cachePath, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr, false, false, true, false),
              0);
    std::u16string folder;
    EXPECT_TRUE(draftChooseCell_previewFolder(cachePath, &folder));
    return rt::toUtf8(folder);
  }
};

TEST_F(CellSelector, TheFilterKeepsRowsByNameOrDescriptionWithoutCase) {
  StringListP list = mdlStringList_create(0, 0);
  const std::u16string lib = rt::fromUtf8(library);
  struct Case {
    WCharCP filter;
    int mode;
    std::vector<std::string> rows;
  } cases[] = {
      {u"", 3, {"DOOR", "GULLY", "LAMP", "MH", "SIGN"}},
      {u"road", 2, {"GULLY", "SIGN"}},       // descriptions "Road gully", "Road sign"
      {u"road", 1, {}},                      // no name holds it
      {u"g", 1, {"GULLY", "SIGN"}},          // names, without case
      {u"g", 3, {"GULLY", "LAMP", "SIGN"}},  // or "Street light"
      {u"zzz", 0, {"DOOR", "GULLY", "LAMP", "MH", "SIGN"}},   // neither bit: every row
  };
  for (Case const& c : cases) {
    ASSERT_EQ(draftChooseCellHooks_buildCells(list, lib.c_str(), c.filter, c.mode), 0);
    EXPECT_EQ(names(list), c.rows) << rt::toUtf8(c.filter) << " " << c.mode;
  }
  // A missing or empty library leaves the list as it was.
  EXPECT_NE(draftChooseCellHooks_buildCells(list, rt::fromUtf8(dir.file("none.cel")).c_str(), u"", 3), 0);
  EXPECT_NE(draftChooseCellHooks_buildCells(list, u"", u"", 3), 0);
  EXPECT_NE(draftChooseCellHooks_buildCells(nullptr, lib.c_str(), u"", 3), 0);
  EXPECT_EQ(names(list).size(), 5u);
  mdlStringList_destroy(list);
}

TEST_F(CellSelector, WithoutAFeatureAnyCellOfTheActiveLibraryIsOffered) {
  MSDialogP db = openList();
  ASSERT_TRUE(db);
  auto const& c = gSettings.dialog.draft.chooseCell;
  EXPECT_EQ(gSettings.dialog.draft.iActiveFeatureID, -1);
  EXPECT_EQ(c.presets.iAllowAnyLib, 1);
  EXPECT_EQ(c.presets.iAllowAnyCell, 1);
  EXPECT_EQ(c.presets.iDrawingScaleMode, 2);
  EXPECT_EQ(fs::path(rt::osPath(rt::fromUtf8(c.cCellLibraryA))), fs::path(library));
  StringListP list = nullptr;
  draftChooseCellHooks_getDialog(&list);
  EXPECT_EQ(names(list), (std::vector<std::string>{"DOOR", "GULLY", "LAMP", "MH", "SIGN"}));
  // The first row is taken; the title names the library.
  EXPECT_STREQ(c.cSelectedCellNameA, "DOOR");
  EXPECT_EQ(selectedRow(db), 0);
  WChar title[128] = {};
  mdlWindow_titleGet(title, 128, db);
  EXPECT_EQ(std::u16string(title), u"Select Cell from 'road'");
  // List mode shows the list and the single preview and no grid.
  EXPECT_TRUE(dialogMgr_rItemIsVisible(raw(db, RTYPE_ListBox, CHOOSECELL_List)));
  EXPECT_TRUE(dialogMgr_rItemIsVisible(raw(db, RTYPE_Generic, CHOOSECELL_Preview)));
  EXPECT_EQ(draftChooseCell_previewCount(), 0);
  EXPECT_FALSE(dialogMgr_rItemIsEnabled(raw(db, RTYPE_OptionButton, CHOOSECELL_Scale)));

  // Typing a filter refilters the list; the clear icon and its command empty it again.
  const int filter = mdlDialog_itemIndexGet(db, RTYPE_Text, CHOOSECELL_Filter, 0);
  ASSERT_EQ(mdlDialog_itemSetStringValue(db, filter, u"road"), 0);
  ASSERT_EQ(mdlDialog_itemSetState(nullptr, db, filter), 0);
  draftChooseCellHooks_getDialog(&list);
  EXPECT_EQ(names(list), (std::vector<std::string>{"GULLY", "SIGN"}));
  ASSERT_EQ(mdlDialog_pushButtonActivate(raw(db, RTYPE_PushButton, CHOOSECELL_ClearFilter)), 0);
  EXPECT_EQ(c.iLastFilterDialogId, DRAFTCHOOSECELL_DIALOG_ID);
  cmd_0x031d0a05(u"");
  EXPECT_STREQ(c.stringFilter.cStringFilterA, "");
  draftChooseCellHooks_getDialog(&list);
  EXPECT_EQ(names(list).size(), 5u);
}

TEST_F(CellSelector, WithoutALibraryTheSelectorAsksForOneFirst) {
  // No library attached and none remembered: the library is browsed for before the dialog opens.
  dlgHost_pushFileAnswer(rt::fromUtf8(library).c_str());
  cmd_0x031d0a02(u"");
  ASSERT_EQ(dlgHost_fileRequestCount(), 1);
  DlgHostFileRequest request{};
  ASSERT_TRUE(dlgHost_getFileRequest(0, &request));
  EXPECT_EQ(std::u16string(request.title), u"Find Cell Library");
  EXPECT_EQ(std::u16string(request.filterString), u"*.cel,MicroStation Cell Libraries [*.cel]");
  EXPECT_EQ(dlgHost_unansweredFileRequestCount(), 0);
  StringListP list = nullptr;
  ASSERT_TRUE(draftChooseCellHooks_getDialog(&list));
  EXPECT_EQ(names(list).size(), 5u);
  EXPECT_EQ(fs::path(rt::osPath(rt::fromUtf8(gSettings.dialog.draft.chooseCell.cCellLibraryA))), fs::path(library));
}

TEST_F(CellSelector, ACellFeatureNamesTheLibraryAndPatternAndPlacesWithItsScale) {
  makeCellFeature("GU*", 1);
  QVLIB_SYMBOLOGYDIALOG& o = door()->options;
  // Only the y scale is switched on: the active scale still takes all three components.
  o.switches.scaleYOn = 1;
  o.symbology.scale = {2, 3, 4};
  o.symbology.cellScaleMode = 0;   // the drawing scale always applies
  gSettings.tools.ToolsDrawingScale.UseScale = 1;
  gSettings.tools.ToolsDrawingScale.ActiveScale = 10;
  const std::u16string arg = rt::fromUtf8(std::to_string(door()->id));
  cmd_0x031d0a02(arg.c_str());
  MSDialogP db = draftChooseCellHooks_getDialog(nullptr);
  ASSERT_TRUE(db);
  auto const& c = gSettings.dialog.draft.chooseCell;
  EXPECT_EQ(gSettings.dialog.draft.iActiveFeatureID, door()->id);
  EXPECT_EQ(c.presets.iAllowAnyLib, 0);
  EXPECT_EQ(c.presets.iAllowAnyCell, 0);
  EXPECT_EQ(c.presets.iWildcardLevel, 1);
  EXPECT_EQ(c.iApplyDrawingScale, 1);
  EXPECT_STREQ(c.cCellNameA, "GU*");
  EXPECT_STREQ(c.cSelectedCellNameA, "GULLY");
  EXPECT_EQ(selectedRow(db), 1);
  EXPECT_FALSE(dialogMgr_rItemIsEnabled(raw(db, RTYPE_PushButton, CHOOSECELL_Browse)));
  DPoint3d scale{};
  ASSERT_EQ(ActiveParams::GetValue(scale, ACTIVEPARAM_SCALE), 0);
  EXPECT_DOUBLE_EQ(scale.x, 20);
  EXPECT_DOUBLE_EQ(scale.y, 30);
  EXPECT_DOUBLE_EQ(scale.z, 40);
  const std::vector<std::u16string> keyins = sent();
  ASSERT_GE(keyins.size(), 2u);
  EXPECT_EQ(keyins[keyins.size() - 2], u"ac=GULLY");
  EXPECT_EQ(keyins.back(), u"place cell icon");
  // A cell the pattern does not allow says why in its balloon.
  std::u16string balloon;
  ASSERT_EQ(draftChooseCell_cellBalloonText(&balloon, u"MH", u"Manhole", true), 0);
  EXPECT_EQ(balloon, u"Cell Name: MH\nDescription: Manhole\nCell name not allowed for feature: 'T.Furniture.Door'\n"
                     u"The cell name 'MH' does not match the required pattern 'GU*'.");
  ASSERT_EQ(draftChooseCell_cellBalloonText(&balloon, u"GULLY", u"Road gully", true), 0);
  EXPECT_EQ(balloon, u"Cell Name: GULLY\nDescription: Road gully");
}

TEST_F(CellSelector, TheGridLoadsOnePreviewPerVisibleCellAndCachesItsPicturesAsPng) {
  MSDialogP db = openGrid(64);
  ASSERT_TRUE(db);
  EXPECT_FALSE(dialogMgr_rItemIsVisible(raw(db, RTYPE_ListBox, CHOOSECELL_List)));
  EXPECT_TRUE(dialogMgr_rItemIsEnabled(raw(db, RTYPE_OptionButton, CHOOSECELL_Scale)));
  EXPECT_EQ(previewRows(db), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(mdlDialog_itemGetByTypeAndId(db, RTYPE_ScrollBar, CHOOSECELL_ScrollBar, 0), nullptr);
  // Every picture is written as a 128 x 128 PNG beside the library's cell cache.
  const std::string folder = previewFolder();
  for (const char* cell : {"DOOR", "GULLY", "LAMP", "MH", "SIGN"}) {
    UInt8* rgb = nullptr;
    Point2d size{};
    const std::u16string png = rt::fromUtf8(folder + "/" + cell + ".png");
    ASSERT_EQ(mdlImage_readFileToRGB(&rgb, &size, png.c_str(), IMAGEFILE_PNG, nullptr), 0) << cell << " in " << folder;
    EXPECT_EQ(size.x, 128);
    EXPECT_EQ(size.y, 128);
    dlmSystem_mdlFree(rgb);
  }
  ASSERT_TRUE(draftChooseCell_rowPicture(0));
  // A cached picture newer than the library is read back, not rendered: mark MH's file with a
  // colour of its own. With the library's own time it is rendered and written again.
  const fs::path mh = folder + "/MH.png";
  std::vector<UInt8> white(3 * 128 * 128, 255);
  const Point2d side{128, 128};
  ASSERT_EQ(mdlImage_writePngFromRGB(rt::fromUtf8(mh.string()).c_str(), white.data(), &side), 0);
  fs::last_write_time(mh, fs::last_write_time(library) + std::chrono::seconds(30));
  draftChooseCell_freeAllImages();
  ASSERT_EQ(draftChooseCellHooks_resize(db, 700, 400), 0);
  BSIRect area{};
  dialogMgr_itemRectPixels(&area, mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, CHOOSECELL_List, 0));
  ASSERT_EQ(draftChooseCell_drawMultipleCells(db, &area), 0);
  ASSERT_TRUE(draftChooseCell_rowPicture(3));
  EXPECT_EQ(draftChooseCell_rowPicture(3)[0], 255);
  fs::last_write_time(mh, fs::last_write_time(library));
  draftChooseCell_freeAllImages();
  ASSERT_EQ(draftChooseCell_drawMultipleCells(db, &area), 0);
  ASSERT_TRUE(draftChooseCell_rowPicture(3));
  EXPECT_NE(draftChooseCell_rowPicture(3)[0], 255);
  EXPECT_GT(fs::last_write_time(mh), fs::last_write_time(library));
}

// A right press offers the selector's pop-up menu over the list and the previews only; docking
// the window lays it out again.
TEST_F(CellSelector, ARightPressOverTheListOrAPreviewOffersItsPopupMenu) {
  MSDialogP db = openGrid(64);
  ASSERT_TRUE(db);
  struct Case {
    UInt32 type;
    int id, menu;
  } const cases[] = {{RTYPE_Generic, CHOOSECELL_GridPreview, CHOOSECELL_PopupMenu},
                     {RTYPE_ListBox, CHOOSECELL_List, CHOOSECELL_PopupMenu},
                     {RTYPE_Generic, CHOOSECELL_Preview, CHOOSECELL_PopupMenu},
                     {RTYPE_Text, CHOOSECELL_Filter, 0},
                     {RTYPE_ComboBox, CHOOSECELL_Library, 0}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.id);
    int menu = -1;
    ASSERT_EQ(dialogMgr_popupMenuRequest(raw(db, c.type, c.id), 2, 2, &menu), 0);
    EXPECT_EQ(menu, c.menu);
  }
  inputHost_reset();
  ASSERT_EQ(mdlWindow_dockableSet(db, true), 0);
  ASSERT_EQ(mdlWindow_dock(db, 1, 200, 300), 0);
  std::vector<uint64_t> queued;
  InputQueueEntry e{};
  for (int i = 0; inputHost_getSent(i, &e); ++i) queued.push_back(e.commandNumber);
  EXPECT_NE(std::find(queued.begin(), queued.end(), uint64_t(0x031d0a01) << 32), queued.end());
}

// The pop-up menu holds the display settings: its marks show them when it is offered, and its
// entries switch the names and the view as their items do.
TEST_F(CellSelector, ThePopupMenuShowsAndSwitchesTheDisplaySettings) {
  MSDialogP db = openGrid(64, true);
  ASSERT_TRUE(db);
  auto& c = gSettings.dialog.draft.chooseCell;
  RawItemHdr* preview = raw(db, RTYPE_Generic, CHOOSECELL_GridPreview);
  ASSERT_TRUE(preview);
  auto marked = [&](int value) {
    int menu = 0;
    EXPECT_EQ(dialogMgr_popupMenuRequest(preview, 1, 1, &menu), 0);
    PulldownMenuP m = dialogMgr_popupMenuFind(db, CHOOSECELL_PopupMenu);
    for (int k = 0, n = dialogMgr_pdmEntryCount(m); k < n; ++k) {
      DialogMgrMenuEntry e{};
      if (dialogMgr_pdmEntry(m, k, &e) && e.label && e.searchValue == value) return bool(e.marked);
    }
    ADD_FAILURE() << "no entry " << value;
    return false;
  };
  EXPECT_TRUE(marked(CHOOSECELL_ShowNames));
  EXPECT_TRUE(marked(CHOOSECELL_POPUP_GridView));
  EXPECT_FALSE(marked(CHOOSECELL_POPUP_ListView));
  ASSERT_EQ(dialogMgr_popupMenuChoose(preview, 1, 1, CHOOSECELL_ShowNames), 0);
  EXPECT_EQ(c.iShowCellName, 0);
  EXPECT_FALSE(marked(CHOOSECELL_ShowNames));
  ASSERT_EQ(dialogMgr_popupMenuChoose(preview, 1, 1, CHOOSECELL_POPUP_ListView), 0);
  EXPECT_EQ(c.iCellSelectorMode, 0);
  EXPECT_TRUE(dialogMgr_rItemIsVisible(raw(db, RTYPE_ListBox, CHOOSECELL_List)));
  EXPECT_EQ(mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, CHOOSECELL_GridPreview, 0), nullptr) << "previews freed";
  // Back to the grid from the list's own menu.
  ASSERT_EQ(dialogMgr_popupMenuChoose(raw(db, RTYPE_ListBox, CHOOSECELL_List), 1, 1, CHOOSECELL_POPUP_GridView), 0);
  EXPECT_EQ(c.iCellSelectorMode, 1);
  EXPECT_FALSE(previewRows(db).empty());
}

// The grid's display options: names on and off (the name options follow), where the names stand,
// the gap, the view, the picture size typed in pixels (kept to sizes the grid can draw), the list
// or grid form and one settings file per library or none; a new view renders the pictures again.
TEST_F(CellSelector, TheDisplayOptionsOfTheGridReachTheSettingsAndTheNameOptionsFollowTheNames) {
  MSDialogP db = openGrid(64, true);
  ASSERT_TRUE(db);
  auto& c = gSettings.dialog.draft.chooseCell;
  auto run = [&](const char* step) { ASSERT_EQ(dialogMgr_runScript(db, step, nullptr), 0) << step; };
  run("set rBtn 40182 1\n");
  EXPECT_EQ(c.iCellNameLocationMode, 0);
  run("set rBtn 40183 1\n");
  EXPECT_EQ(c.iCellNameLocationMode, 1);
  run("toggle tBtn 40181\n");
  EXPECT_EQ(c.biCellNameInside, 1);
  run("set oBtn 31011 4\n");
  EXPECT_EQ(c.iUserGapSize, 4);
  ASSERT_TRUE(draftChooseCell_rowPicture(0));
  run("set oBtn 31010 2\n");
  EXPECT_EQ(c.iViewNum, 2);
  EXPECT_TRUE(draftChooseCell_rowPicture(0)) << "drawn again in the new view";
  run("toggle tBtn 35803\n");
  EXPECT_EQ(c.iShowCellName, 0);
  for (int id : {int(CHOOSECELL_NameAbove), 40183, int(CHOOSECELL_NameBelow)})
    EXPECT_FALSE(dialogMgr_rItemIsEnabled(raw(db, RTYPE_RadioButton, id))) << id;
  EXPECT_FALSE(dialogMgr_rItemIsEnabled(raw(db, RTYPE_Label, CHOOSECELL_NamePlace)));
  EXPECT_TRUE(dialogMgr_rItemIsEnabled(raw(db, RTYPE_ToggleButton, CHOOSECELL_ShowNames))) << "names can come back";
  run("toggle tBtn 35803\n");
  EXPECT_TRUE(dialogMgr_rItemIsEnabled(raw(db, RTYPE_RadioButton, CHOOSECELL_NameBelow)));

  // The picture size in pixels, within what the grid can draw.
  struct Size {
    const char* typed;
    int kept;
  };
  for (Size const& t : {Size{"\"96\"", 96}, Size{"\"0\"", CHOOSECELL_MIN_PICTURE}, Size{"\"5000\"", CHOOSECELL_MAX_PICTURE}}) {
    run(("type dTxt 40553 " + std::string(t.typed) + "\n").c_str());
    EXPECT_EQ(c.iUserCellSize, t.kept) << t.typed;
  }
  EXPECT_FALSE(previewRows(db).empty()) << "the grid is drawn at the size kept";
  run("set oBtn 37401 0\n");
  EXPECT_EQ(c.iSaveSettingsUnique, 0);

  // The list form from its radio button: previews freed, the list shown, the grid options off.
  run("set rBtn 40160 1\n");
  EXPECT_EQ(c.iCellSelectorMode, 0);
  EXPECT_TRUE(dialogMgr_rItemIsVisible(raw(db, RTYPE_ListBox, CHOOSECELL_List)));
  EXPECT_EQ(mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, CHOOSECELL_GridPreview, 0), nullptr);
  EXPECT_FALSE(dialogMgr_rItemIsEnabled(raw(db, RTYPE_Text, CHOOSECELL_PictureSize)));
  EXPECT_FALSE(dialogMgr_rItemIsEnabled(raw(db, RTYPE_OptionButton, CHOOSECELL_SettingsPerLibrary)));
  run("set rBtn 40161 1\n");
  EXPECT_EQ(c.iCellSelectorMode, 1);
  EXPECT_FALSE(previewRows(db).empty());
}

// Choosing a preview where any cell may be chosen presses it in and raises the one chosen
// before.
TEST_F(CellSelector, TheChosenPreviewLooksPressedInAndThePreviousOneRaised) {
  MSDialogP db = openGrid(64, false);
  ASSERT_TRUE(db);
  auto click = [&](int k) {
    DialogItem* it = mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, CHOOSECELL_GridPreview, k);
    ASSERT_TRUE(it);
    DialogItemMessage m = itemMessage(db, it, DITEM_MESSAGE_BUTTON);
    m.u.button.buttonTrans = BUTTONTRANS_UP;
    m.u.button.clickCount = 1;
    draftChooseCellHooks_generic(&m);
  };
  // The edges drawn since op `from`: the colour of each top-left edge, by the preview it frames.
  auto topLeftEdges = [&](int from) {
    std::vector<std::pair<int, UInt32>> out;
    for (int i = from, n = dialogMgr_drawOpCount(db); i < n; ++i) {
      DialogMgrDrawOp op{};
      if (!dialogMgr_getDrawOp(db, i, &op) || op.kind != DIALOGMGR_DRAW_LINES) continue;
      for (int k = 0; DialogItem* it = mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, CHOOSECELL_GridPreview, k); ++k) {
        BSIRect r{};
        dialogMgr_itemRectPixels(&r, it);
        if (op.bounds.originX == r.originX && op.bounds.originY == r.originY) {
          out.push_back({k, op.rgb});
          ++i;   // the bottom-right edge follows
          break;
        }
      }
    }
    return out;
  };
  const UInt32 light = dialogMgr_menuColorRgb(2), dark = dialogMgr_menuColorRgb(3);
  int from = dialogMgr_drawOpCount(db);
  click(1);
  EXPECT_EQ(topLeftEdges(from), (std::vector<std::pair<int, UInt32>>{{1, dark}}));
  from = dialogMgr_drawOpCount(db);
  click(3);
  EXPECT_EQ(topLeftEdges(from), (std::vector<std::pair<int, UInt32>>{{1, light}, {3, dark}}));
  EXPECT_EQ(std::string(gSettings.dialog.draft.chooseCell.cSelectedCellNameA), "MH");
}

// The filter history: a filter text that is left goes to the top of the history once, the
// history is kept in the settings resource file across openings, and choosing an entry filters.
TEST_F(CellSelector, TheFilterHistoryIsKeptInTheSettingsResourceFileAndFiltersWhenChosen) {
  static std::string settings;
  settings = dir.file("settings/Quorvex.rsc");
  fs::create_directories(dir.file("settings"));
  draftChooseCell_setSettingsRscLocator(+[](WCharP path) {
    const std::u16string p = rt::fromUtf8(settings);
    std::char_traits<char16_t>::copy(path, p.c_str(), p.size() + 1);
    return fs::exists(settings) ? 0 : 1;
  });
  auto history = [&](MSDialogP db) {
    std::vector<std::string> out;
    StringListP list = mdlDialog_comboBoxGetStrListP(raw(db, RTYPE_ComboBox, CHOOSECELL_History));
    for (int k = 0; list && k < mdlStringList_size(list); ++k) {
      WCharCP t = nullptr;
      mdlStringList_getMember(&t, nullptr, list, k);
      out.push_back(t ? rt::toUtf8(t) : "");
    }
    return out;
  };
  auto leaveFilter = [&](MSDialogP db, const char* text) {
    ASSERT_EQ(dialogMgr_runScript(db, (std::string("set dTxt 36383 \"") + text + "\"\n").c_str(), nullptr), 0);
    DialogItem* filter = mdlDialog_itemGetByTypeAndId(db, RTYPE_Text, CHOOSECELL_Filter, 0);
    ASSERT_TRUE(filter);
    DialogItemMessage m = itemMessage(db, filter, DITEM_MESSAGE_FOCUSOUT);
    draftChooseCellHooks_comboBox(&m);
  };
  MSDialogP db = openList();
  ASSERT_TRUE(db);
  EXPECT_EQ(history(db), std::vector<std::string>{""});
  for (const char* text : {"road", "MH", "road", ""}) leaveFilter(db, text);
  EXPECT_EQ(history(db), (std::vector<std::string>{"", "MH", "road"}));
  mdlDialog_closeDialog(db);
  EXPECT_TRUE(fs::exists(settings)) << "made for the history";
  db = openList();
  ASSERT_TRUE(db);
  EXPECT_EQ(history(db), (std::vector<std::string>{"", "MH", "road"}));
  ASSERT_EQ(dialogMgr_runScript(db, "set cmbo 38056 \"road\"\n", nullptr), 0);
  EXPECT_STREQ(gSettings.dialog.draft.chooseCell.stringFilter.cStringFilterA, "road");
  StringListP rows = nullptr;
  draftChooseCellHooks_getDialog(&rows);
  EXPECT_EQ(names(rows), (std::vector<std::string>{"GULLY", "SIGN"}));
  mdlDialog_closeDialog(db);
  draftChooseCell_setSettingsRscLocator(nullptr);
}

TEST_F(CellSelector, AGridPreviewNamesItsCellInABalloonOnlyWhileNamesAreNotDrawn) {
  MSDialogP db = openGrid(64, true);
  ASSERT_TRUE(db);
  auto balloons = [] {
    std::vector<std::string> out;
    DlgHostEvent e{};
    for (int i = 0; dlgHost_getEvent(i, &e); ++i)
      if (e.kind == DLGHOST_EVENT_BALLOON) out.push_back(rt::toUtf8(e.text));
    return out;
  };
  auto hover = [&](MSDialogP d) {
    DialogItem* preview = mdlDialog_itemGetByTypeAndId(d, RTYPE_Generic, CHOOSECELL_GridPreview, 1);   // GULLY
    ASSERT_TRUE(preview);
    DialogItemMessage m = itemMessage(d, preview, DITEM_MESSAGE_HOVER);
    m.u.hover = {4, 5};
    draftChooseCellHooks_generic(&m);
  };
  hover(db);
  EXPECT_TRUE(balloons().empty());
  gSettings.dialog.draft.chooseCell.iShowCellName = 0;
  hover(db);
  EXPECT_EQ(balloons(), std::vector<std::string>{"Cell Name: GULLY\nDescription: Road gully @4,5"});
}

TEST_F(CellSelector, AGridTallerThanTheWindowScrollsWithinItsRows) {
  std::vector<std::u16string> many;
  for (int k = 0; k < 30; ++k) many.push_back(u"C" + rt::fromUtf8(std::to_string(100 + k)));
  dgnTest::FileBuilder lib(u"many.cel", false);
  for (auto const& n : many) lib.AddCellModel(n.c_str(), u"", false).Line({0, 0, 0}, {1, 1, 0});
  library = dir.file("many.cel");
  ASSERT_EQ(lib.Write(library), 0);
  MSDialogP db = openGrid(80, false);
  ASSERT_TRUE(db);
  auto& c = gSettings.dialog.draft.chooseCell;
  // The default 420 x 240 window: the list area holds 6 columns of 81 pixels and 2 rows.
  const std::vector<int> first = previewRows(db);
  ASSERT_FALSE(first.empty());
  const int columns = int(first.size()) / 2;
  EXPECT_EQ(first.size() % 2, 0u);
  const int rows = (30 + columns - 1) / columns;
  DialogItem* bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_ScrollBar, CHOOSECELL_ScrollBar, 0);
  ASSERT_TRUE(bar);
  int lo = -1, hi = -1, page = -1;
  ASSERT_EQ(dialogMgr_scrollBarGetInfo(bar->rawItemP, &lo, &hi, &page), 0);
  EXPECT_EQ(hi, rows - 2);
  EXPECT_EQ(page, 2);
  EXPECT_EQ(c.iScrollBarMax, rows - 2);
  // The wheel moves a row a notch, never above the first row nor past the last position.
  ASSERT_EQ(dialogMgr_mouseWheel(db, 120, 1), 0);
  EXPECT_EQ(c.iScrollBarYPos, 0);
  ASSERT_EQ(dialogMgr_mouseWheel(db, -120, 1), 0);
  EXPECT_EQ(c.iScrollBarYPos, 1);
  EXPECT_EQ(previewRows(db).front(), columns);
  ASSERT_EQ(dialogMgr_mouseWheel(db, -120 * 50, 1), 0);
  EXPECT_EQ(c.iScrollBarYPos, rows - 2);
  EXPECT_EQ(previewRows(db).back(), 29);
  // Moving the scroll bar redraws from its row.
  ValueDescr v{};
  v.formatType = VALUEFORMAT_Long;
  v.value.sLong = 0;
  bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_ScrollBar, CHOOSECELL_ScrollBar, 0);
  ASSERT_TRUE(bar);
  ASSERT_EQ(mdlDialog_itemSetValue(db, bar->itemIndex, &v), 0);
  ASSERT_EQ(mdlDialog_itemSetState(nullptr, db, bar->itemIndex), 0);
  EXPECT_EQ(previewRows(db), first);
}

TEST_F(CellSelector, ItemsShownFollowTheWindowWidthAndMovingSizesAreIgnored) {
  MSDialogP db = openGrid(80);
  ASSERT_TRUE(db);
  auto& c = gSettings.dialog.draft.chooseCell;
  struct Case {
    int units;
    bool label, browse, clear;
  } cases[] = {{300, true, true, true}, {209, false, true, true}, {161, false, false, false}};
  for (Case const& k : cases) {
    ASSERT_EQ(dialogMgr_resize(db, 0, mdlDialog_toPixels(db, k.units), mdlDialog_toPixels(db, 240)), 0);
    const int combo = mdlDialog_itemIndexGet(db, RTYPE_ComboBox, CHOOSECELL_Library, 0);
    EXPECT_EQ(std::u16string(mdlDialog_itemGetLabel(db, combo)) == u"Cell Library:", k.label) << k.units;
    EXPECT_EQ(dialogMgr_rItemIsVisible(raw(db, RTYPE_PushButton, CHOOSECELL_Browse)), k.browse) << k.units;
    EXPECT_EQ(dialogMgr_rItemIsVisible(raw(db, RTYPE_PushButton, CHOOSECELL_ClearFilter)), k.clear) << k.units;
  }
  // A 30 x 30 size while the window moves changes nothing.
  const int width = c.iLastWinWidth, height = c.iLastWinHeight;
  ASSERT_EQ(dialogMgr_resize(db, 0, 30, 30), 0);
  EXPECT_EQ(c.iLastWinWidth, width);
  EXPECT_EQ(c.iLastWinHeight, height);
  // The grid keeps room for one picture (36 units and a cell); under 72 units in a direction
  // the filter and library rows go.
  c.iUserCellSize = 32;
  ASSERT_EQ(dialogMgr_resize(db, 0, mdlDialog_toPixels(db, 300), mdlDialog_toPixels(db, 40)), 0);
  EXPECT_EQ(c.iShowFilter, 0);
  EXPECT_EQ(c.iShowCellLib, 0);
  EXPECT_FALSE(dialogMgr_rItemIsVisible(raw(db, RTYPE_ComboBox, CHOOSECELL_Library)));
  EXPECT_EQ(c.iLastWinHeight, mdlDialog_toPixels(db, 36) + 32);
}

// Every label the default grid window shows is inside it and clear of every other item shown: a
// text, combo box or option button has its label on its left, a toggle on its right (the
// picture's rules).
TEST_F(CellSelector, NoLabelOfTheGridWindowIsCutOrCovered) {
  struct Box {
    int x0, y0, x1, y1;
    bool meets(Box const& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  };
  {
    MSDialogP db = openInMode(1);
    ASSERT_TRUE(db);
    int width = 0, height = 0;
    ASSERT_EQ(mdlWindow_extentGet(&width, &height, db), 0);
    std::vector<std::pair<int, Box>> items, labels;
    for (int i = 0; i < mdlDialog_itemCount(db); ++i) {
      DialogItem* item = mdlDialog_itemGetByIndex(db, i);
      if (!item || !mdlDialog_itemIsVisible(db, i)) continue;
      BSIRect r{};
      dialogMgr_itemRectPixels(&r, item);
      const Box box{r.originX, r.originY, r.cornerX, r.cornerY};
      if (item->type != RTYPE_GroupBox && item->type != RTYPE_Generic) items.emplace_back(i, box);
      WCharCP label = mdlDialog_itemGetLabel(db, i);
      const int text = label ? mdlDialog_stringWidth(db, 0, label) : 0;
      if (!text) continue;
      if (item->type == RTYPE_Text || item->type == RTYPE_ComboBox || item->type == RTYPE_OptionButton)
        labels.emplace_back(i, Box{box.x0 - text - 4, box.y0, box.x0 - 4, box.y1});
      else if (item->type == RTYPE_ToggleButton)
        labels.emplace_back(i, Box{box.x0 + 15, box.y0, box.x0 + 15 + text, box.y1});
    }
    for (auto const& [owner, label] : labels) {
      const std::string name = rt::toUtf8(mdlDialog_itemGetLabel(db, owner));
      EXPECT_GE(label.x0, 0) << name;
      EXPECT_LT(label.x1, width) << name;
      for (auto const& [other, box] : items)
        EXPECT_FALSE(other != owner && label.meets(box))
            << "'" << name << "' meets item " << mdlDialog_itemGetByIndex(db, other)->id;
    }
    mdlDialog_closeDialog(db);
  }
}

TEST_F(CellSelector, TheSashStaysWithinItsLimitsAndTheListFollowsIt) {
  MSDialogP db = openList();
  ASSERT_TRUE(db);
  DialogItem* sash = mdlDialog_itemGetByTypeAndId(db, RTYPE_Sash, CHOOSECELL_Sash, 0);
  ASSERT_TRUE(sash);
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, db);
  const int width = mdlDialog_toDCoord(db, w);
  auto drag = [&](int units) {
    for (int trans : {BUTTONTRANS_DOWN, BUTTONTRANS_UP}) {
      DialogItemMessage m{};
      m.db = db;
      m.dialogItemP = sash;
      m.itemIndex = sash->itemIndex;
      m.messageType = DITEM_MESSAGE_BUTTON;
      m.u.button.buttonTrans = trans;
      m.u.button.x = mdlDialog_toPixels(db, units);
      draftChooseCellHooks_sash(&m);
    }
    return gSettings.dialog.draft.chooseCell.iSashLastX;
  };
  struct Case {
    int to, expected;
  } cases[] = {{200, 200}, {10, 60}, {width, width - 96}};   // the layout keeps 96 units right of it
  for (Case const& c : cases) {
    EXPECT_EQ(drag(c.to), c.expected) << c.to;
    // The list stands left of the sash: its width is the sash's place less 30.
    EXPECT_EQ(mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, CHOOSECELL_List, 0)->rawItemP->itemRect.width,
              c.expected - 30)
        << c.to;
  }
}

TEST_F(CellSelector, ACellInDetailFillsOneRectangleOrItsFourQuadrants) {
  MSDialogP db = openList();
  ASSERT_TRUE(db);
  // What the calls below draw: the element strokes, by quadrant of a 200 x 200 rectangle.
  auto strokes = [&](int from) {
    std::vector<int> quadrants(4, 0);
    DialogMgrDrawOp op{};
    for (int i = from; dialogMgr_getDrawOp(db, i, &op); ++i) {
      if (op.kind != DIALOGMGR_DRAW_ELEMENT) continue;
      EXPECT_GE(op.bounds.originX, 2);
      EXPECT_LE(op.bounds.cornerX, 198);
      const int column = op.bounds.originX >= 100 ? 1 : 0, row = op.bounds.originY >= 100 ? 1 : 0;
      ++quadrants[size_t(2 * row + column)];
    }
    return quadrants;
  };
  const BSIRect rect{0, 0, 199, 199};
  int from = dialogMgr_drawOpCount(db);
  ASSERT_EQ(draftChooseCell_drawCellDetail(db, &rect, u"GULLY", false, true), 0);
  const std::vector<int> one = strokes(from);
  EXPECT_GT(one[0] + one[1] + one[2] + one[3], 0);
  from = dialogMgr_drawOpCount(db);
  ASSERT_EQ(draftChooseCell_drawCellDetail(db, &rect, u"GULLY", true, false), 0);
  for (int n : strokes(from)) EXPECT_GT(n, 0);
  EXPECT_NE(draftChooseCell_drawCellDetail(db, &rect, u"NONE", false, false), 0);
}

TEST_F(CellSelector, EachLibraryKeepsItsOwnSettingsAcrossALibraryChange) {
  const std::string other = writeLibrary("kerbs.cel", {{u"KERB", u"Kerb"}, {u"DROP", u"Dropped kerb"}});
  MSDialogP db = openGrid(48);
  ASSERT_TRUE(db);
  auto& c = gSettings.dialog.draft.chooseCell;
  auto change = [&](std::string const& to) {
    std::snprintf(c.cCellLibraryA, sizeof c.cCellLibraryA, "%s", to.c_str());
    ASSERT_EQ(draftChooseCell_libraryChanged(db), 0);
  };
  // Leaving the library writes its settings; the new library has none yet and keeps the values.
  change(other);
  std::u16string file;
  ASSERT_EQ(draftChooseCell_getSettingsFileName(rt::fromUtf8(library).c_str(), u"MH", 0, &file), 0);
  EXPECT_TRUE(fs::exists(rt::osPath(file)));
  StringListP list = nullptr;
  draftChooseCellHooks_getDialog(&list);
  EXPECT_EQ(names(list), (std::vector<std::string>{"DROP", "KERB"}));
  WChar title[128] = {};
  mdlWindow_titleGet(title, 128, db);
  EXPECT_EQ(std::u16string(title), u"Select Cell from 'kerbs'");
  // Coming back reads the first library's own values again.
  c.iUserCellSize = 96;
  change(library);
  EXPECT_EQ(c.iUserCellSize, 48);
  change(other);
  EXPECT_EQ(c.iUserCellSize, 96);
}

// The README's picture: the grid over the demo's cell library (built as the samples build it).
TEST_F(CellSelector, PictureOfTheGridOverTheDemoCells) {
  library = dir.file("DemoCells.cel");
  const std::string command =
      std::string("'") + QV_DGNHOST_PROGRAM + "' import '" + QV_DEMO_CELLS + "' -o '" + library + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  MSDialogP db = openGrid(64);
  ASSERT_TRUE(db);
  StringListP list = nullptr;
  draftChooseCellHooks_getDialog(&list);
  ASSERT_GT(mdlStringList_size(list), 0);
  EXPECT_EQ(draftChooseCell_previewCount(), mdlStringList_size(list) / 2);   // all fit: one preview a cell
  const char* out = std::getenv("QV_PNG_DIR");
  const std::string path = (out && *out ? std::string(out) : dir.path()) + "/cell-selector.png";
  ASSERT_EQ(dialogMgr_writePng(db, rt::fromUtf8(path).c_str()), 0);
  EXPECT_TRUE(fs::exists(path));
}

}  // namespace
