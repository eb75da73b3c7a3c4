// The report-driven feature search on two design files in a temporary folder: stepping through
// the matches of a feature, passing over or offering elements that also conform, report rows
// that name another design file (full, by name along MS_DEF, compacted) or only an element, and
// the texts and commands of the row kinds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Conform/conformFind.h"
#include "MicroStation/Conform/conformTestDrawing.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Reports/reportViewer.h"
#include "MicroStation/Tools/tools.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvConfig/qvConfig.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvDialog/qvDialogTestResources.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// The row the report viewer hands out in these tests; no row while `selected` is false.
struct ViewerRow {
  bool selected = false;
  REPORTVIEWER_ROW row{};
  int rowValueSeen = 0;
} gViewer;

}  // namespace

// The report viewer's row lookup, as the viewer would answer it.
extern "C" int viewRep_getSelectedFromReport(REPORTVIEWER_ROW* row, int* rowValue) {
  if (!row || !gViewer.selected) return kError;
  *row = gViewer.row;
  gViewer.rowValueSeen = rowValue ? *rowValue : 0;
  if (rowValue) *rowValue = 99;  // the viewer moves its row index
  return 0;
}

namespace {

using conformTest::onLevel;

std::u16string win(std::string const& path) {
  std::u16string w = rt::fromUtf8(path);
  for (auto& ch : w)
    if (ch == u'/') ch = u'\\';
  return w;
}

// first.dgn: a line that conforms (colour 1), a line that does not (colour 2), a DOOR cell that
// conforms holding a non-conforming line, and a last non-conforming line; second.dgn: one
// non-conforming line. The feature sought takes every line on level Good.
class FindBySelection : public ::testing::Test {
 public:
  rt::testing::TempDir dir;
  std::string first = dir.file("first.dgn"), second = dir.file("second.dgn");
  UInt32 conforming = 0, plain = 0, cell = 0, last = 0, secondLine = 0;
  ElementId ids[16] = {};
  featureTest::Tree tree{"T\n  A\n  Door\n"};
  featureTest::Tree sought{"S\n  Sought\n"};
  std::unique_ptr<conformTest::Session> session;
  std::unique_ptr<qvtest::DialogResources> resources;

  void SetUp() override {
    dgnHost_resetSession();
    dialogMgr_reset();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    outputHost_reset();
    inputHost_reset();
    {
      dgnTest::FileBuilder fb{u"first.dgn"};
      LevelId good = fb.Level(u"Good");
      auto m = fb.Model();
      conforming = m.OnLevel(good).Colour(1).Line({0, 0, 0}, {1, 0, 0});
      plain = m.OnLevel(good).Colour(2).Line({0, 1, 0}, {1, 1, 0});
      auto c = m.OnLevel(good).Colour(1).Cell(u"DOOR", {0, 5, 0});
      m.Colour(2);
      c.Line({0, 5, 0}, {1, 5, 0});
      cell = c.Add();
      last = m.OnLevel(good).Colour(2).Line({0, 9, 0}, {1, 9, 0});
      for (UInt32 p : {conforming, plain, cell, cell + 1, last}) ids[p] = m.IdAt(p);
      ASSERT_EQ(fb.Write(first), 0);
    }
    {
      dgnTest::FileBuilder fb{u"second.dgn"};
      LevelId good = fb.Level(u"Good");
      auto m = fb.Model();
      secondLine = m.OnLevel(good).Colour(2).Line({5, 5, 0}, {6, 5, 0});
      secondId = m.IdAt(secondLine);
      ASSERT_EQ(fb.Write(second), 0);
    }
    ASSERT_EQ(qvDgnFile_openDesignAndModel(win(first).c_str(), nullptr), 0);
    onLevel(tree["A"], "Good");
    tree["A"]->options.switches.colourOn = 1;
    tree["A"]->options.symbology.colour = 1;
    onLevel(tree["Door"], "Good", FEATURE_TYPE_Cell);
    onLevel(sought["Sought"], "Good");
    session = std::make_unique<conformTest::Session>(tree.head);
    conformFind_resetSelectionStateForTests();
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
    resources = std::make_unique<qvtest::DialogResources>(QV_DIALOG_RESOURCES);
    ASSERT_TRUE(resources->ok());
    gViewer = ViewerRow{};
  }
  void TearDown() override {
    errorMsg_setMode(nullptr);
    resources.reset();
    session.reset();
    dialogMgr_clearScript();
    dialogMgr_reset();
    dgnHost_resetSession();
  }

  ElementId secondId = 0;

  // One search for the feature from where the last one stood (a new search with `fresh`).
  int find(QVLIB_SYMBOLOGYFEATURE* feature, bool checkConforming, bool fresh = false) {
    auto& c = gSettings.conform;
    QVLIB_SYMBOLOGYFEATURE* f = feature;
    DgnModelRefP model = mdlModelRef_getActive();
    return conformFind_bySelection(fresh ? 0 : c.scanFilePos, 0, c.skipElementId, c.resumeComponentOffset, true,
                                   false, false, false, false, 0, false, false, false, false, nullptr, false, nullptr,
                                   &f, 0, tools_getErrorScale(model), checkConforming, false);
  }
  int fromRow(bool* rowRead = nullptr, int* rowValue = nullptr) {
    QVLIB_SYMBOLOGYFEATURE* none = nullptr;
    return conformFind_bySelection(0, 0, 0, 0, true, false, false, false, false, 0, false, false, true, false,
                                   rowRead, false, rowValue, &none, 0, 1.0, false, false);
  }
  std::u16string lastMessageCentre() {
    int n = outputHost_messageCenterCount();
    return n ? std::u16string(outputHost_getMessageCenterEntry(n - 1)->brief) : u"";
  }
  std::u16string lastBox() {
    DlgHostMessageBox box{};
    int n = dlgHost_shownCount();
    return n && dlgHost_getShownBox(n - 1, &box) ? std::u16string(box.text) : u"";
  }
  std::u16string activeFile() {
    WChar name[1024] = u"";
    mdlDgnFile_getFileName(mdlSystem_getActiveDgnFile(), name, 1023);
    return name;
  }
};

// Without the conforming check every match is found once, the cell's component through its cell.
TEST_F(FindBySelection, StepsThroughEveryMatchOnce) {
  std::vector<uint64_t> found;
  for (int r = find(sought["Sought"], false, true); r == 0 && found.size() < 8; r = find(sought["Sought"], false))
    found.push_back(gSettings.conform.locatedElementId);
  EXPECT_EQ(found, (std::vector<uint64_t>{ids[conforming], ids[plain], ids[cell + 1], ids[last]}));
  EXPECT_EQ(lastMessageCentre(), conformTexts::kEndFile);
  EXPECT_EQ(dlgHost_shownCount(), 0) << "a continued search that ends asks nothing";
  EXPECT_EQ(gSettings.tools.Scan.biInMultiFind, 0) << "the multi-file flag is cleared";

  // Shown: the element is located and highlighted, and the message centre names the feature.
  QVLIB_SYMBOLOGYFEATURE* f = sought["Sought"];
  EXPECT_EQ(conformFind_bySelection(0, 0, 0, 0, true, false, false, false, false, 0, false, false, false, true,
                                    nullptr, false, nullptr, &f, 0, 1.0, false, false),
            0);
  EXPECT_EQ(gSettings.conform.locatedElementId, ids[conforming]);
  EXPECT_EQ(lastMessageCentre().rfind(u"Found '", 0), 0u);
  EXPECT_NE(lastMessageCentre().find(u"Sought"), std::u16string::npos);
}

// With the conforming check, an element that also matches the tree is offered; Skip passes over
// it (and, with the toggle, every later one without asking); a component whose cell conforms is
// passed over with its cell.
TEST_F(FindBySelection, ConformingMatchesAreOfferedOrSkipped) {
  // Show: the conforming element is the one shown.
  ASSERT_EQ(dialogMgr_loadScript("dialog 59001\npress pBtn 60000\n", nullptr), 0);
  EXPECT_EQ(find(sought["Sought"], true, true), 0);
  EXPECT_EQ(gSettings.conform.locatedElementId, ids[conforming]);
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0) << "the box was shown and answered";

  // Skip with the toggle: the next search from the start passes over it and asks no more.
  ASSERT_EQ(dialogMgr_loadScript("dialog 59001\nset rBtn 59401 1\ntoggle tBtn 59600\npress pBtn 60000\n", nullptr), 0);
  EXPECT_EQ(find(sought["Sought"], true, true), 0);
  EXPECT_EQ(gSettings.conform.locatedElementId, ids[plain]);
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  EXPECT_EQ(find(sought["Sought"], true), 0);
  EXPECT_EQ(gSettings.conform.locatedElementId, ids[last]) << "the DOOR cell conforms: its component is passed over";
  EXPECT_EQ(find(sought["Sought"], true, true), 0);
  EXPECT_EQ(gSettings.conform.locatedElementId, ids[plain]);
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0) << "the remembered Skip is applied without asking";
}

// Nothing found from the start with the conforming check: the feature's text in a box, the
// feature pointer cleared.
TEST_F(FindBySelection, NothingFoundNamesTheFeature) {
  onLevel(sought["Sought"], "Nowhere");
  QVLIB_SYMBOLOGYFEATURE* f = sought["Sought"];
  int rowValue = 5;
  EXPECT_EQ(conformFind_bySelection(0, 0, 0, 0, true, false, false, false, false, 0, false, false, false, false,
                                    nullptr, false, &rowValue, &f, 0, 1.0, true, false),
            kError);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(lastMessageCentre(), conformTexts::kEndFile);
  EXPECT_EQ(lastBox().rfind(u"A matching Linear feature was not found in the current model", 0), 0u) << rt::toUtf8(lastBox());
  EXPECT_EQ(rowValue, 5);
}

// Report rows: the design file they name is located and opened, the element they name becomes
// the located element; faults leave the active file as it was.
TEST_F(FindBySelection, ReportRowsOpenTheirDesignFile) {
  ASSERT_EQ(qvConfig_defineCfgVar(u"MS_DEF", (win(dir.path()) + u"\\").c_str(), ConfigurationVariableLevel::User), 0);
  std::string parent = dir.path().substr(0, dir.path().rfind('/'));
  std::string notDesign = dir.file("notes.dgn");
  { FILE* f = fopen(notDesign.c_str(), "w"); fputs("not a design file\n", f); fclose(f); }
  struct Case {
    const char* name;
    std::u16string file;
    bool withFeature;
    int result;
    bool opensSecond;
    const char16_t* box;  // the start of the box shown, or null
  };
  const Case cases[] = {
      {"full path", win(second), false, 0, true, nullptr},
      {"by name along MS_DEF", u"second.dgn", true, 0, true, nullptr},
      {"compacted", win(parent) + u"\\...\\second.dgn", true, 0, true, nullptr},
      {"compacted, missing", win(parent) + u"\\...\\missing.dgn", false, kError, false,
       u"WARNING: Can't locate design file from shortened path:"},
      {"not a design file", win(notDesign), false, kError, false, nullptr},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(qvDgnFile_openDesignAndModel(win(first).c_str(), nullptr), 0);
    gViewer.selected = true;
    gViewer.row = REPORTVIEWER_ROW{};
    std::u16string file = c.file;
    file.copy(gViewer.row.designFile, REPORTVIEWER_TEXT_CHARS - 1);
    gViewer.row.filePos = secondLine;
    gViewer.row.feature = c.withFeature ? sought["Sought"] : nullptr;
    bool rowRead = false;
    int shown = dlgHost_shownCount();
    EXPECT_EQ(fromRow(&rowRead), c.result);
    EXPECT_EQ(activeFile().find(u"second.dgn") != std::u16string::npos, c.opensSecond) << rt::toUtf8(activeFile());
    if (c.result == 0) {
      EXPECT_EQ(gSettings.conform.locatedElementId, secondId);
      EXPECT_EQ(gSettings.conform.skipElementId, secondId);
      EXPECT_EQ(rowRead, c.withFeature) << "a row with a feature has its element compared";
    }
    if (c.box) EXPECT_EQ(lastBox().rfind(c.box, 0), 0u) << rt::toUtf8(lastBox());
    else EXPECT_EQ(dlgHost_shownCount(), shown);
  }
}

// Rows of the kinds that ask for more than the element.
TEST_F(FindBySelection, RowKindsShowTheirTextOrQueueTheirCommand) {
  struct Case {
    const char16_t* kind;
    UInt32 pos;
    int result;
    const char16_t* messageCentre;  // the last message-centre text, or null
    const char16_t* box;            // the box shown, or null
    uint64_t command;               // the command queued, or 0
  };
  const Case cases[] = {
      {conformTexts::kRowOutsideBorder, 2, 0, u"Found element outside border shape", nullptr, 0},
      {conformTexts::kRowOutsideBorders, 0, kError, conformTexts::kOutsideOnlyFromErrorList, nullptr, 0},
      {conformTexts::kRowInvalidFileName, 0, kError, nullptr, conformTexts::kRenameFromExplorer, 0},
      {conformTexts::kRowNoScale, 0, kError, nullptr, nullptr, mainCommandNumber(0x03190300)},
      {conformTexts::kRowNoPlotBorder, 0, kError, nullptr, nullptr, mainCommandNumber(0x03160605)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.kind));
    inputHost_reset();
    gViewer.selected = true;
    gViewer.row = REPORTVIEWER_ROW{};
    std::u16string(c.kind).copy(gViewer.row.kind, REPORTVIEWER_KIND_CHARS - 1);
    gViewer.row.filePos = c.pos ? plain : 0;
    int shown = dlgHost_shownCount(), rowValue = 3;
    EXPECT_EQ(fromRow(nullptr, &rowValue), c.result);
    if (c.result == 0) EXPECT_EQ(gSettings.conform.locatedElementId, ids[plain]);
    else EXPECT_EQ(rowValue, 99) << "the row value comes back as the lookup left it";
    if (c.messageCentre) { EXPECT_EQ(lastMessageCentre(), c.messageCentre); }
    if (c.box) EXPECT_EQ(lastBox(), c.box);
    else EXPECT_EQ(dlgHost_shownCount(), shown);
    InputQueueEntry e{};
    EXPECT_EQ(inputHost_peek(0, &e) ? e.commandNumber : 0u, c.command);
  }
  gViewer.selected = false;
  EXPECT_EQ(fromRow(), kError) << "no selected row";
}

}  // namespace
