// Delete All, Drop, Drop All with shared cells, and Select All driven through their key-in
// handlers on fixture drawings with dialog 30 open and scripted answers.
#include "MicroStation/Conform/conformDispose.h"

#include <gtest/gtest.h>

#include <string>

#include "MicroStation/Conform/conformCommandTest.h"
#include "host/dgn/mdlSelect.h"
#include "qvDgnFile/qvDgnFile.h"
#include "host/input/CommandState.h"
#include "host/output/MessageCenter.h"

namespace {

// Drives the dispose key-in handlers on small drawings built for each test and checks the
// elements, counters, messages, undo and command state they leave. A test builds its levels and
// elements, activates the file, opens the dialog, and calls conform_start so that an element is
// located before the handler runs. Answers and scripts for the questions are queued before the
// handler is called, because it asks while it runs. The probes read the active model afresh on
// every call, so they see the result of the handler or the undo and not an earlier copy.
class ConformDispose : public conformTest::CommandTest {
 public:
  // The base fixture comes first and the dialog resources after it. Cells are switched on because
  // the search walk neither tests nor enters a cell header while bCheckCells is 0.
  void SetUp() override {
    conformTest::CommandTest::SetUp();
    dialogs = std::make_unique<qvtest::DialogResources>(QV_DIALOG_RESOURCES);
    ASSERT_TRUE(dialogs->ok());
    gSettings.config.bCheckCells = 1;
  }
  // Undoes SetUp in reverse: the dialog resources go before the base fixture.
  void TearDown() override {
    dialogs.reset();
    conformTest::CommandTest::TearDown();
  }
  // Tells only that something can be read at the position, not that it is the same element. After
  // a drop, use typeAt to see what stands there now.
  bool exists(UInt32 pos) {
    MSElementDescrP d = nullptr;
    bool found = mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr) > 0 && d;
    if (d) mdlElmdscr_freeAll(&d);
    return found;
  }
  // Gives 0 when nothing can be read at the position, so a deleted element compares unequal to the
  // type numbers used in the tests.
  int typeAt(UInt32 pos) {
    MSElementDescrP d = nullptr;
    int type = mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr) > 0 && d ? d->el.ehdr.type : 0;
    if (d) mdlElmdscr_freeAll(&d);
    return type;
  }
  // The live top-level elements of the active model of a type.
  int countOfType(int type) {
    UInt32 first = 0, end = 0;
    qvDgnFile_getGraphicElmPos(mdlModelRef_getActive(), &first, &end);
    int n = 0;
    // The end position is included. A position that cannot be read is stepped over by one.
    for (UInt32 p = first; p <= end; ++p) {
      MSElementDescrP d = nullptr;
      if (mdlElmdscr_read(&d, p, mdlModelRef_getActive(), false, nullptr) > 0 && d) {
        if (d->el.ehdr.type == type) ++n;
        // Jumps over the components so that only top-level elements count. A cell header with
        // three components is four elements: p grows by 3 here and by 1 in the loop, landing on
        // the next top-level element.
        p += UInt32(mdlElmdscr_countElements(d)) - 1;
        mdlElmdscr_freeAll(&d);
      }
    }
    return n;
  }
  std::u16string message() { return conform_getLastMessageText(); }
  std::unique_ptr<qvtest::DialogResources> dialogs;
};

TEST_F(ConformDispose, DeleteAllDeletesEveryUnmatchedElementOfTheSymbologyInOneUndoStep) {
  dgnTest::FileBuilder fb(u"deleteall.dgn");
  fb.Level(u"Walls");
  LevelId bad = fb.Level(u"Bad"), other = fb.Level(u"Other");
  auto m = fb.Model();
  UInt32 bad1 = m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
  UInt32 other1 = m.OnLevel(other).Line({0, 2, 0}, {1, 2, 0});
  UInt32 bad2 = m.OnLevel(bad).Line({0, 3, 0}, {1, 3, 0});
  UInt32 bad3 = m.OnLevel(bad).Line({0, 4, 0}, {1, 4, 0});
  UInt32 bad4 = m.OnLevel(bad).Line({0, 5, 0}, {1, 5, 0});
  fb.Activate();
  ASSERT_NE(open(), nullptr);
  conform_start(mdlModelRef_getActive());
  ASSERT_EQ(gSettings.conform.locatedFilePos, bad1);
  // A starting value other than zero shows whether the handler adds to the counter or overwrites
  // it.
  gScanStats.unmatched = 10;
  UInt32 scanBefore = gSettings.conform.scanFilePos;

  // Queued for the confirmation that Delete All asks; without it the question would take its
  // default, Cancel, and nothing would be deleted.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  cmd_quorvex_conform_deleteall(u"");
  for (UInt32 p : {bad1, bad2, bad3, bad4}) EXPECT_FALSE(exists(p)) << p;
  EXPECT_TRUE(exists(other1)) << "another symbology stays";
  EXPECT_EQ(gScanStats.deleted, 4);
  // Four deletions raise the counter by only three, one less than the number deleted: 10 + 4 - 1 =
  // 13.
  EXPECT_EQ(gScanStats.unmatched, 10 + 4 - 1);
  EXPECT_EQ(message(), u"4 elements deleted.");
  EXPECT_EQ(gSettings.conform.scanFilePos, scanBefore) << "Next resumes where the scan stood";
  EXPECT_EQ(dgnHost_startedCommandName(0), 5);
  EXPECT_EQ(dgnHost_activeCommandName(), 0) << "the default command runs again";

  // A single undo must bring back all four lines; if each deletion were its own group, three of
  // them would still be missing.
  ASSERT_EQ(mdlUndo_undo(), 0);
  for (UInt32 p : {bad1, bad2, bad3, bad4}) EXPECT_TRUE(exists(p)) << "one undo step: " << p;
}

TEST_F(ConformDispose, DeleteAllOfOneElementAndItsRefusals) {
  dgnTest::FileBuilder fb(u"deleteone.dgn");
  LevelId walls = fb.Level(u"Walls"), bad = fb.Level(u"Bad");
  auto m = fb.Model();
  UInt32 bad1 = m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
  // The chain's header lies on Walls and one of its components on Bad, so the component shares the
  // symbology of bad1 while its header does not.
  UInt32 header = chainOf(m, walls, 0, walls, bad);
  fb.Activate();
  // Without this the walk does not recurse into a complex chain, and the test needs the component
  // located later on.
  gSettings.config.bCheckComplexcomponents = 1;
  ASSERT_NE(open(), nullptr);
  conform_start(mdlModelRef_getActive());
  ASSERT_EQ(gSettings.conform.locatedFilePos, bad1);

  cmd_quorvex_conform_deleteall(u"");  // the question takes its default, Cancel
  EXPECT_TRUE(exists(bad1));
  EXPECT_EQ(gScanStats.deleted, 0);
  EXPECT_EQ(dgnHost_primitiveStartCount(), 0) << "a cancelled question starts no command";

  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  cmd_quorvex_conform_deleteall(u"");
  // The message differs from the one for several elements: a single deletion asks the user to
  // press Next.
  EXPECT_FALSE(exists(bad1));
  EXPECT_TRUE(exists(header)) << "a component of the symbology is not deleted";
  EXPECT_EQ(message(), u"1 element deleted:\n\nPress <Next> to continue");

  session->next();
  ASSERT_EQ(gSettings.conform.locatedHeaderFilePos, header) << "the component is located";
  dlgHost_pushAnswer(ACTIONBUTTON_OK);  // the warning
  cmd_quorvex_conform_deleteall(u"");
  EXPECT_TRUE(exists(header)) << "Delete All refuses a component";
  // Still the one deletion from before, so the refusal did not touch the counter.
  EXPECT_EQ(gScanStats.deleted, 1);
}

TEST_F(ConformDispose, DropDropsALocatedCellIntoItsComponentsInOneUndoStep) {
  dgnTest::FileBuilder fb(u"dropcell.dgn");
  fb.Level(u"Walls");
  LevelId bad = fb.Level(u"Bad");
  auto m = fb.Model();
  // The line is written before the cell and is therefore located first, which lets the refusal be
  // tested before the drop.
  UInt32 line = m.OnLevel(bad).Line({0, 9, 0}, {1, 9, 0});
  UInt32 cell = m.OnLevel(bad).CellOfThree(u"Box");
  fb.Activate();
  ASSERT_NE(open(), nullptr);
  conform_start(mdlModelRef_getActive());
  ASSERT_EQ(gSettings.conform.locatedFilePos, line);

  cmd_quorvex_conform_drop(u"");
  EXPECT_TRUE(exists(line)) << "only cells are dropped";
  EXPECT_EQ(gScanStats.dropped, 0);

  session->next();
  ASSERT_EQ(gSettings.conform.locatedFilePos, cell);
  // The line inside the cell is not in this number, since countOfType passes over components.
  // After the drop it is a top-level element and raises the count by one.
  int linesBefore = countOfType(3);
  cmd_quorvex_conform_drop(u"");
  // The test is on the type, not on existence, because a former component may now stand at the
  // cell's old position.
  EXPECT_NE(typeAt(cell), 2) << "the cell is gone";
  EXPECT_EQ(countOfType(3), linesBefore + 1) << "its line stands on its own";
  EXPECT_EQ(gScanStats.dropped, 1);
  EXPECT_EQ(message(), u"Feature dropped:\n\nPress <Next> to continue");
  EXPECT_EQ(dgnHost_startedCommandName(0), 6);
  ASSERT_EQ(mdlUndo_undo(), 0);
  EXPECT_EQ(typeAt(cell), 2) << "one undo restores the cell";
}

TEST_F(ConformDispose, DropOfASharedCellFollowsTheQuestionOrItsRememberedAnswer) {
  struct Case {
    const char* name;
    // In the remembered action 0 means a normal cell and 1 the components, as the expected cells
    // and lines of the cases show.
    int askEnabled, remembered;
    const char* steps;       // the radio box's script, empty when it is not asked
    bool dropped;
    int cells, lines;        // top-level normal cells and lines afterwards
    int askAfter, rememberedAfter;
  };
  // The first case starts with 1 remembered and chooses the normal cell, so 0 afterwards proves
  // that the dialog's answer is stored. "not again" keeps the action 0 but turns the question off.
  // "cancelled" leaves the shared cell and both settings alone. "not asked" follows the remembered
  // 1 and yields the definition's two lines.
  const Case cases[] = {
      {"to a normal cell", 1, 1, "dialog 59001\nset rBtn 59400 1\npress pBtn 60000\n", true, 1, 0, 1, 0},
      {"to components", 1, 0, "dialog 59001\nset rBtn 59401 1\npress pBtn 60000\n", true, 0, 2, 1, 1},
      {"not again", 1, 0, "dialog 59001\ntoggle tBtn 59600\npress pBtn 60000\n", true, 1, 0, 0, 0},
      {"cancelled", 1, 0, "dialog 59001\ncancel\n", false, 0, 0, 1, 0},
      {"not asked", 0, 1, "", true, 0, 2, 0, 1},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    dgnTest::FileBuilder fb(u"dropshared.dgn");
    fb.Level(u"Walls");
    LevelId bad = fb.Level(u"Bad");
    auto m = fb.Model();
    auto def = m.OnLevel(bad).SharedCellDefinition(u"Mark", {0, 0, 0});
    def.Line({0, 0, 0}, {1, 0, 0});
    def.Line({1, 0, 0}, {1, 1, 0});
    // The definition must be in the file before an instance can refer to it, as the instance takes
    // the definition's element id.
    UInt32 defPos = def.Add();
    UInt32 instance = m.OnLevel(bad).SharedCell(u"Mark", m.IdAt(defPos), {5, 5, 0});
    fb.Activate();
    ASSERT_NE(open(), nullptr);
    // All cases run inside one SetUp, so the count of the previous case has to be cleared for the
    // expected 1 or 0 to hold.
    gScanStats = {};
    conform_start(mdlModelRef_getActive());
    ASSERT_EQ(gSettings.conform.locatedFilePos, instance);
    gSettings.dialog.prompts.enabled.iDropCell = c.askEnabled;
    gSettings.dialog.conform.change.iDefaultDropCellAction = c.remembered;
    // The case that is not asked queues nothing, since no dialog would use up the script.
    if (c.steps[0]) script(c.steps);

    cmd_quorvex_conform_drop(u"");
    EXPECT_EQ(gScanStats.dropped, c.dropped ? 1 : 0);
    // Type 35 is the shared cell instance: it is gone after either kind of drop and stays after a
    // cancel.
    EXPECT_EQ(countOfType(35), c.dropped ? 0 : 1);
    EXPECT_EQ(countOfType(2), c.cells);
    EXPECT_EQ(countOfType(3), c.lines);
    EXPECT_EQ(gSettings.dialog.prompts.enabled.iDropCell, c.askAfter);
    EXPECT_EQ(gSettings.dialog.conform.change.iDefaultDropCellAction, c.rememberedAfter);
    // The next case opens the dialog again on a new file, so this one is closed first.
    if (MSDialogP db = mdlDialog_find(CONFORMDIALOG_Id, nullptr)) mdlDialog_closeDialog(db);
  }
}

TEST_F(ConformDispose, DropAllOfSharedCellsCancelledAtTheQuestionChangesNothing) {
  dgnTest::FileBuilder fb(u"dropallshared.dgn");
  fb.Level(u"Walls");
  LevelId bad = fb.Level(u"Bad");
  auto m = fb.Model();
  auto def = m.OnLevel(bad).SharedCellDefinition(u"Mark", {0, 0, 0});
  def.Line({0, 0, 0}, {1, 0, 0});
  UInt32 defPos = def.Add();
  UInt32 first = m.OnLevel(bad).SharedCell(u"Mark", m.IdAt(defPos), {5, 5, 0});
  // A second instance of the same definition gives Drop All more than one element to work on.
  m.OnLevel(bad).SharedCell(u"Mark", m.IdAt(defPos), {9, 5, 0});
  fb.Activate();
  ASSERT_NE(open(), nullptr);
  conform_start(mdlModelRef_getActive());
  ASSERT_EQ(gSettings.conform.locatedFilePos, first);
  gSettings.dialog.prompts.enabled.iDropCell = 1;
  gScanStats.unmatched = 4;
  UInt32 scanBefore = gSettings.conform.scanFilePos;

  dlgHost_pushAnswer(ACTIONBUTTON_OK);  // drop all of them?
  script("dialog 59001\ncancel\n");     // how?
  cmd_quorvex_conform_dropall(u"");
  // The first question was confirmed and only the second cancelled, so nothing may have been
  // changed in between. Scan position and located element are checked too, because the same
  // command is then run again from that state.
  EXPECT_EQ(countOfType(35), 2);
  EXPECT_EQ(gScanStats.dropped, 0);
  EXPECT_EQ(gScanStats.unmatched, 4);
  EXPECT_EQ(gSettings.conform.scanFilePos, scanBefore);
  EXPECT_EQ(gSettings.conform.locatedFilePos, first);

  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  script("dialog 59001\nset rBtn 59401 1\npress pBtn 60000\n");
  cmd_quorvex_conform_dropall(u"");
  EXPECT_EQ(countOfType(35), 0);
  EXPECT_EQ(countOfType(3), 2) << "dropped to their components";
  EXPECT_EQ(gScanStats.dropped, 2);
  // The same sum as for Delete All: two dropped, one less than that added, so 4 becomes 5.
  EXPECT_EQ(gScanStats.unmatched, 4 - 1 + 2);
  EXPECT_EQ(message(), u"2 elements dropped:\n\nPress <Next> to continue");
}

TEST_F(ConformDispose, SelectAllSelectsTheUnmatchedElementsOfTheSymbologyAndCountsComponents) {
  dgnTest::FileBuilder fb(u"selectall.dgn");
  LevelId walls = fb.Level(u"Walls"), bad = fb.Level(u"Bad"), other = fb.Level(u"Other");
  auto m = fb.Model();
  UInt32 bad1 = m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
  m.OnLevel(other).Line({0, 2, 0}, {1, 2, 0});
  UInt32 bad2 = m.OnLevel(bad).Line({0, 3, 0}, {1, 3, 0});
  // The chain's header lies on the searched level (the search visits no other) and differs by its
  // colour; its second component has the located symbology.
  UInt32 header = chainOf(m, bad, 5, walls, bad);
  fb.Activate();
  gSettings.config.bCheckComplexcomponents = 1;
  ASSERT_NE(open(), nullptr);
  conform_start(mdlModelRef_getActive());
  ASSERT_EQ(gSettings.conform.locatedFilePos, bad1);
  // Taken before the command so that the check below sees exactly one new message, whatever was
  // posted earlier.
  const int posted = outputHost_postedCount();

  cmd_quorvex_conform_selectall(u"");
  // The component is selected through its chain, so the header's position is what the selection
  // holds.
  EXPECT_EQ(mdlSelect_numSelected(), 3) << "two lines and the chain of the component";
  for (UInt32 p : {bad1, bad2, header}) EXPECT_TRUE(mdlSelect_isElementSelected(p, mdlModelRef_getActive())) << p;
  ASSERT_EQ(outputHost_postedCount(), posted + 1);
  EXPECT_EQ(std::u16string(outputHost_getPosted(posted)->brief), u"One complex component element selected");
}

// Select All keeps inside the plot border while elements outside it are ignored.
TEST_F(ConformDispose, SelectAllKeepsInsideThePlotBorder) {
  dgnTest::FileBuilder fb(u"bordered.dgn");
  LevelId bad = fb.Level(u"Bad"), frame = fb.Level(u"Frame");
  auto m = fb.Model();
  UInt32 inside = m.OnLevel(bad).Line({1, 1, 0}, {2, 1, 0});
  UInt32 outside = m.OnLevel(bad).Line({21, 1, 0}, {22, 1, 0});
  // The border covers x and y from 0 to 10. The first line, at x 1 to 2, lies inside; the second,
  // at x 21 to 22, lies outside.
  m.OnLevel(frame).Shape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  fb.Activate();
  // The loaded tree with the border feature beside Walls.
  session.reset();
  // The session was built on the old tree, so it is released before the tree is destroyed and made
  // anew on the new one.
  featureTable_destroyList(&tree);
  tree = featureTest::build("T\n  Walls\n  Border:2\n");
  session = std::make_unique<conformTest::Session>(tree);
  conformTest::onLevel(feature(), "Walls");
  conformTest::onLevel(feature()->next, "Frame", FEATURE_TYPE_Shape);
  std::string shape = "Border";
  // The setting holds a bare pointer into shape, so the string must stay alive and unchanged while
  // commands run.
  gSettings.config.cBordersheetsPlotShapeP = shape.data();
  gSettings.config.bBordersheetsIgnoreOutside = 1;
  ASSERT_NE(open(), nullptr);
  conform_start(mdlModelRef_getActive());
  ASSERT_EQ(gSettings.conform.locatedFilePos, inside);
  cmd_quorvex_conform_selectall(u"");
  EXPECT_TRUE(mdlSelect_isElementSelected(inside, mdlModelRef_getActive()));
  EXPECT_FALSE(mdlSelect_isElementSelected(outside, mdlModelRef_getActive()));
  // The settings outlive this test while shape does not, so the pointer is taken back before the
  // string goes.
  gSettings.config.bBordersheetsIgnoreOutside = 0;
  gSettings.config.cBordersheetsPlotShapeP = nullptr;
}

}  // namespace
