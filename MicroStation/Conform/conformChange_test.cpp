// Change and Change All driven through their key-in handlers on a fixture drawing with dialog 30
// open, a located element and a chosen candidate, answers scripted.
#include "MicroStation/Conform/conformChange.h"

#include <gtest/gtest.h>

#include "MicroStation/Conform/conformCommandTest.h"

namespace {

using ConformChange = conformTest::CommandTest;

// Two lines on "Bad" follow one that already conforms. The scan must pass the first line, stop at
// the second and leave the third for Next.
TEST_F(ConformChange, ChangeRewritesTheLocatedElementResumesAfterItAndUndoesInOneStep) {
  dgnTest::FileBuilder fb(u"change.dgn");
  LevelId walls = fb.Level(u"Walls"), bad = fb.Level(u"Bad");
  auto m = fb.Model();
  m.OnLevel(walls).Line({0, 0, 0}, {1, 0, 0});
  UInt32 bad1 = m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
  UInt32 bad2 = m.OnLevel(bad).Line({0, 2, 0}, {1, 2, 0});
  fb.Activate();
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  startAndChoose(db);
  ASSERT_EQ(gSettings.conform.locatedFilePos, bad1);

  cmd_quorvex_conform_change(u"");
  EXPECT_EQ(levelAt(bad1), walls) << "the located element takes the feature's level";
  EXPECT_EQ(levelAt(bad2), bad) << "only the located element";
  EXPECT_EQ(gScanStats.changed, 1);
  // If the resume position stayed at or before the element, Next could stop at the same element
  // again.
  EXPECT_GT(gSettings.conform.scanFilePos, bad1) << "the scan resumes after the rewritten element";
  EXPECT_EQ(std::u16string(conform_getLastMessageText()), u"Feature changed to:\n 'Walls'\n\nPress <Next> to continue");
  session->next();
  EXPECT_EQ(gSettings.conform.locatedFilePos, bad2) << "Next finds the following element";

  // The undo comes after Next, so it also shows that moving on adds no undo step of its own.
  ASSERT_EQ(mdlUndo_undo(), 0);
  EXPECT_EQ(levelAt(bad1), bad) << "one undo takes the change back";
}

// Only the second component is on the wrong level. The scan stops inside the chain, so the test
// checks the located header and then reads the level back through that header.
TEST_F(ConformChange, ChangeOfAComponentWritesItThroughItsHeader) {
  dgnTest::FileBuilder fb(u"chain.dgn");
  LevelId walls = fb.Level(u"Walls"), bad = fb.Level(u"Bad");
  auto m = fb.Model();
  m.OnLevel(walls);
  auto chain = m.ComplexChain();
  chain.Line({0, 0, 0}, {1, 0, 0});
  m.OnLevel(bad);
  chain.Line({1, 0, 0}, {2, 0, 0});
  UInt32 header = chain.Add();
  fb.Activate();
  // Makes the scan look at the components of complex elements as well as at whole elements.
  gSettings.config.bCheckComplexcomponents = 1;
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  startAndChoose(db);
  ASSERT_EQ(gSettings.conform.locatedHeaderFilePos, header);

  cmd_quorvex_conform_change(u"");
  // Components count from 1 after the header, so 2 is the line drawn on "Bad".
  EXPECT_EQ(levelOfComponent(header, 2), walls);
  EXPECT_EQ(gScanStats.changed, 1);
  // The header and its two components fill the positions header to header + 2, so the scan must go
  // on beyond header + 2.
  EXPECT_GT(gSettings.conform.scanFilePos, header + 2) << "the scan goes on after the header's descriptor";
}

// Change and Change All run one after the other with an element located but no feature chosen.
// Both must leave the line on its level and the counter at 0.
TEST_F(ConformChange, WithoutASelectedRowNothingIsWritten) {
  dgnTest::FileBuilder fb(u"none.dgn");
  fb.Level(u"Walls");
  LevelId bad = fb.Level(u"Bad");
  auto m = fb.Model();
  UInt32 pos = m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
  fb.Activate();
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  // The scan is started directly, not through startAndChoose, because this test must end up
  // without a chosen row.
  conform_start(mdlModelRef_getActive());
  // The first stop selects the first candidate; the user takes the selection away.
  DialogItem* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, CONFORMDLG_MatchList, 0);
  ASSERT_NE(list, nullptr);
  mdlDialog_listBoxSelectCells(list->rawItemP, 0, -1, 0, -1, false, false);
  cmd_quorvex_conform_change(u"");
  cmd_quorvex_conform_changeall(u"");
  EXPECT_EQ(levelAt(pos), bad);
  EXPECT_EQ(gScanStats.changed, 0);
}

// Lines on two other levels lie between the three on "Bad", so the run has to pick by symbology
// and cannot simply rewrite everything after the located line.
TEST_F(ConformChange, ChangeAllRewritesEveryLaterElementOfTheSameSymbologyAndSetsTheCounter) {
  dgnTest::FileBuilder fb(u"all.dgn");
  LevelId walls = fb.Level(u"Walls"), bad = fb.Level(u"Bad"), other = fb.Level(u"Other");
  auto m = fb.Model();
  UInt32 b1 = m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
  UInt32 o1 = m.OnLevel(other).Line({0, 2, 0}, {1, 2, 0});
  UInt32 b2 = m.OnLevel(bad).Line({0, 3, 0}, {1, 3, 0});
  UInt32 w1 = m.OnLevel(walls).Line({0, 4, 0}, {1, 4, 0});
  UInt32 b3 = m.OnLevel(bad).Line({0, 5, 0}, {1, 5, 0});
  fb.Activate();
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  startAndChoose(db);
  ASSERT_EQ(gSettings.conform.locatedFilePos, b1);
  // A known starting value, set after the scan has done its own counting.
  gScanStats.unmatched = 3;
  UInt32 scanBefore = gSettings.conform.scanFilePos;

  cmd_quorvex_conform_changeall(u"");
  for (UInt32 p : {b1, b2, b3}) EXPECT_EQ(levelAt(p), walls) << p;
  EXPECT_EQ(levelAt(o1), other) << "another symbology is left alone";
  EXPECT_EQ(levelAt(w1), walls);
  EXPECT_EQ(gScanStats.changed, 3);
  // The located element is taken off and the three changed ones are added: 3 - 1 + 3 = 5.
  EXPECT_EQ(gScanStats.unmatched, 3 - 1 + 3);
  EXPECT_EQ(gSettings.conform.locatedFilePos, 0u) << "the element display is cleared";
  EXPECT_EQ(gSettings.conform.scanFilePos, scanBefore) << "Next resumes where the scan had stopped";
  EXPECT_EQ(std::u16string(conform_getLastMessageText()),
            u"3 features changed to: 'Walls'\n\nPress <Next> to continue.");
  // A single undo must bring back all three lines, which holds only if the whole run wrote them as
  // one group.
  ASSERT_EQ(mdlUndo_undo(), 0);
  for (UInt32 p : {b1, b2, b3}) EXPECT_EQ(levelAt(p), bad) << "one undo step: " << p;
}

TEST_F(ConformChange, ChangeAllWritesComplexComponentsThroughTheirHeader) {
  // The chain's header conforms to a feature of its own on the components' level (the feature
  // search only visits elements on the level it looks for) and differs from them by its colour.
  featureTable_destroyList(&tree);
  tree = featureTest::build("T\n  Walls\n  Chains\n");
  featureModel_getSettings()->loadedTree = tree;
  conformTest::onLevel(feature(), "Walls");
  QVLIB_SYMBOLOGYFEATURE* chains = feature()->next;
  conformTest::onLevel(chains, "Bad");
  // Every type is cleared before type 12 is allowed, so the line components on "Bad" cannot match
  // this feature and are still reported.
  std::memset(chains->options.switches.allowedElementTypes, 0, sizeof chains->options.switches.allowedElementTypes);
  chains->options.switches.allowedElementTypes[12] = 1;
  dgnTest::FileBuilder fb(u"allchain.dgn");
  LevelId walls = fb.Level(u"Walls"), bad = fb.Level(u"Bad");
  auto m = fb.Model();
  m.OnLevel(bad).Colour(5);  // the header differs from the components by its colour
  auto chain = m.ComplexChain();
  m.OnLevel(walls).Colour(0);
  chain.Line({0, 0, 0}, {1, 0, 0});
  m.OnLevel(bad);
  chain.Line({1, 0, 0}, {2, 0, 0});
  chain.Line({2, 0, 0}, {3, 0, 0});
  UInt32 header = chain.Add();
  // A plain line after the chain with the components' symbology: one run must handle both the
  // chain and a simple element.
  UInt32 line = m.OnLevel(bad).Line({0, 5, 0}, {1, 5, 0});
  fb.Activate();
  gSettings.config.bCheckComplexcomponents = 1;
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  startAndChoose(db);
  ASSERT_EQ(gSettings.conform.locatedHeaderFilePos, header);

  cmd_quorvex_conform_changeall(u"");
  EXPECT_EQ(levelOfComponent(header, 2), walls);
  EXPECT_EQ(levelOfComponent(header, 3), walls) << "the later component of the same symbology";
  EXPECT_EQ(levelAt(line), walls);
  // The second and third components make 2; the plain line is not counted here.
  EXPECT_EQ(gScanStats.changedComponents, 2);
}

// Ignore All stores the symbology in a temporary feature table placed after the loaded one. The
// test follows that table from its creation, through the scan that passes the second line because
// of it, to its removal by the next Start.
TEST_F(ConformChange, IgnoreAllPassesTheSymbologyUntilStartRemovesItsTable) {
  dgnTest::FileBuilder fb(u"ignore.dgn");
  fb.Level(u"Walls");
  LevelId bad = fb.Level(u"Bad"), other = fb.Level(u"Other");
  auto m = fb.Model();
  UInt32 b1 = m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
  m.OnLevel(bad).Line({0, 2, 0}, {1, 2, 0});
  UInt32 o1 = m.OnLevel(other).Line({0, 3, 0}, {1, 3, 0});
  fb.Activate();
  ASSERT_NE(open(), nullptr);
  cmd_quorvex_conform_start(u"");
  ASSERT_EQ(gSettings.conform.locatedFilePos, b1);

  cmd_quorvex_conform_ignoreall(u"");
  EXPECT_EQ(gSettings.conform.locatedFilePos, o1) << "the later element of the same symbology is passed over";
  EXPECT_EQ(gScanStats.ignored, 2) << "the located element and the one the list matched";
  // An id of 0 or more means that a temporary table exists; -1 means there is none.
  ASSERT_GE(gSettings.conform.ignoreListId, 0);
  QVLIB_SYMBOLOGYFEATURE* table = tree->next;
  ASSERT_NE(table, nullptr) << "a table after the last one";
  // Finding the text at position 0 tests for a prefix, so whatever follows it in the name does not
  // matter.
  EXPECT_EQ(std::string(table->options.name).rfind("Ignore List ", 0), 0u) << table->options.name;
  EXPECT_EQ(table->id, gSettings.conform.ignoreListId);
  ASSERT_NE(table->firstChild, nullptr);

  cmd_quorvex_conform_start(u"");
  EXPECT_EQ(tree->next, nullptr) << "Start removes the temporary table";
  EXPECT_EQ(gSettings.conform.ignoreListId, -1);
  EXPECT_EQ(gSettings.conform.locatedFilePos, b1) << "the symbology stops the scan again";
}

// Unlike Ignore All, this passes one element: the next line has the same symbology and the scan
// still stops there.
TEST_F(ConformChange, IgnoreCountsAndMovesOn) {
  dgnTest::FileBuilder fb(u"ignore1.dgn");
  fb.Level(u"Walls");
  LevelId bad = fb.Level(u"Bad");
  auto m = fb.Model();
  UInt32 b1 = m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
  UInt32 b2 = m.OnLevel(bad).Line({0, 2, 0}, {1, 2, 0});
  fb.Activate();
  ASSERT_NE(open(), nullptr);
  cmd_quorvex_conform_start(u"");
  ASSERT_EQ(gSettings.conform.locatedFilePos, b1);
  cmd_quorvex_conform_ignore(u"");
  EXPECT_EQ(gSettings.conform.locatedFilePos, b2);
  EXPECT_EQ(gScanStats.ignored, 1);
  // After the last element nothing is located, and position 0 stands for that.
  cmd_quorvex_conform_next(u"");
  EXPECT_EQ(gSettings.conform.locatedFilePos, 0u) << "the end of the model";
}

// A component cannot be deleted while its chain holds it, so the first Delete breaks up the chain.
// The deleted counter stays at 0 and the header can no longer be read.
TEST_F(ConformChange, DeleteOnAComponentDropsTheComplexElementFirst) {
  dgnTest::FileBuilder fb(u"delete.dgn");
  LevelId walls = fb.Level(u"Walls"), bad = fb.Level(u"Bad");
  auto m = fb.Model();
  m.OnLevel(walls);
  auto chain = m.ComplexChain();
  chain.Line({0, 0, 0}, {1, 0, 0});
  m.OnLevel(bad);
  chain.Line({1, 0, 0}, {2, 0, 0});
  UInt32 header = chain.Add();
  fb.Activate();
  gSettings.config.bCheckComplexcomponents = 1;
  ASSERT_NE(open(), nullptr);
  conform_start(mdlModelRef_getActive());
  ASSERT_EQ(gSettings.conform.locatedHeaderFilePos, header);
  uint64_t component = gSettings.conform.locatedElementId;

  // Queued before the command, which asks for confirmation while it runs.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  cmd_quorvex_conform_delete(u"");
  MSElementDescrP d = nullptr;
  // The read gives 0 when there is no live element at the position and a positive value otherwise.
  EXPECT_EQ(mdlElmdscr_read(&d, header, mdlModelRef_getActive(), false, nullptr), 0) << "the chain is dropped";
  if (d) mdlElmdscr_freeAll(&d);
  EXPECT_EQ(gScanStats.deleted, 0) << "the component itself is not deleted yet";
  EXPECT_NE(component, 0u);
  ASSERT_EQ(mdlUndo_undo(), 0);
  EXPECT_GT(mdlElmdscr_read(&d, header, mdlModelRef_getActive(), false, nullptr), 0) << "one undo restores it";
  if (d) mdlElmdscr_freeAll(&d);
}

// A simple element has no header to drop, so a single command removes and counts it, with no
// answer queued.
TEST_F(ConformChange, DeleteRemovesTheLocatedElementAndCounts) {
  dgnTest::FileBuilder fb(u"delete1.dgn");
  fb.Level(u"Walls");
  LevelId bad = fb.Level(u"Bad");
  auto m = fb.Model();
  UInt32 pos = m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
  fb.Activate();
  ASSERT_NE(open(), nullptr);
  conform_start(mdlModelRef_getActive());
  ASSERT_EQ(gSettings.conform.locatedFilePos, pos);
  cmd_quorvex_conform_delete(u"");
  EXPECT_EQ(gScanStats.deleted, 1);
  EXPECT_EQ(std::u16string(conform_getLastMessageText()), u"Feature deleted:\n\nPress <Next> to continue");
  MSElementDescrP d = nullptr;
  EXPECT_EQ(mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr), 0);
  if (d) mdlElmdscr_freeAll(&d);
}

// A line has no parts to drop. The command must still end normally and report 0, although a second
// line of the same symbology follows.
TEST_F(ConformChange, DropAllOnALineDropsNothing) {
  dgnTest::FileBuilder fb(u"drop.dgn");
  fb.Level(u"Walls");
  LevelId bad = fb.Level(u"Bad");
  auto m = fb.Model();
  UInt32 pos = m.OnLevel(bad).Line({0, 1, 0}, {1, 1, 0});
  m.OnLevel(bad).Line({0, 2, 0}, {1, 2, 0});
  fb.Activate();
  ASSERT_NE(open(), nullptr);
  conform_start(mdlModelRef_getActive());
  ASSERT_EQ(gSettings.conform.locatedFilePos, pos);
  cmd_quorvex_conform_dropall(u"");
  EXPECT_EQ(gScanStats.dropped, 0);
  EXPECT_EQ(std::u16string(conform_getLastMessageText()), u"0 elements dropped:\n\nPress <Next> to continue");
}

}  // namespace
