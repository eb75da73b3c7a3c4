// Modify commands: the element routine runs on each pick the locate mask accepts, with the
// picked element current; another command, or the default one, ends the modify command.
#include "host/input/ModifyCommand.h"

#include <gtest/gtest.h>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/geom/mdlView.h"
#include "host/input/Keyins.h"
#include "host/testing/DgnFixture.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

UInt32 gPicked = 0;
int gCalls = 0;
void accept() {
  DgnModelRefP model = nullptr;
  gPicked = mdlElement_getFilePos(FILEPOS_CURRENT, &model);
  EXPECT_EQ(model, mdlModelRef_getActive());
  ++gCalls;
}

TEST(ModifyCommand, TakesThePicksItsLocateMaskAcceptsUntilAnotherCommandStarts) {
  dgnHost_resetSession();
  dgnTest::FileBuilder fb(u"state.dgn");
  auto m = fb.Model();
  UInt32 line = m.Line({0, 0, 0}, {1, 0, 0});
  UInt32 text = m.Text(u"A", {0, 0, 0}, 1.0);
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  gPicked = 0, gCalls = 0;

  EXPECT_EQ(stateHost_pickElement(line, model), kError) << "the default command takes no picks";
  EXPECT_EQ(mdlState_startModifyCommand(nullptr, nullptr, 1, 0), kError);
  ASSERT_EQ(mdlState_startModifyCommand(nullptr, accept, 11, 0), 0);
  EXPECT_TRUE(stateHost_isModifyActive());
  EXPECT_EQ(dgnHost_activeCommandName(), 11);
  mdlLocate_init();
  const int lines[] = {3, 0, 4};
  mdlLocate_setElemSearchMask(3, lines);
  EXPECT_EQ(stateHost_pickElement(text, model), kError) << "a type outside the mask";
  EXPECT_EQ(stateHost_pickElement(9999, model), kError) << "no element there";
  ASSERT_EQ(stateHost_pickElement(line, model), 0);
  EXPECT_EQ(gPicked, line);
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(mdlElement_getFilePos(FILEPOS_CURRENT, nullptr), 0u) << "only inside the element routine";

  // A locked element is refused while locked ones are not allowed; the filter refuses what it
  // answers non-zero for; init allows both again.
  MSElement el{};
  ASSERT_EQ(mdlElement_read(&el, model, line), DGN_SUCCESS);
  const BoolInt lock = true;
  mdlElement_setProperties(&el, nullptr, nullptr, nullptr, &lock, nullptr, nullptr, nullptr, nullptr);
  UInt32 lockedLine = mdlElement_rewrite(&el, nullptr, line);
  ASSERT_NE(lockedLine, 0u);
  mdlLocate_allowLocked(false);
  EXPECT_EQ(stateHost_pickElement(lockedLine, model), 32768) << "locked";
  mdlLocate_init();
  mdlLocate_setFilter([](MSElementCP, UInt32, DgnModelRefP) { return 1; });
  EXPECT_EQ(stateHost_pickElement(lockedLine, model), 32768) << "the filter refuses";
  mdlLocate_init();
  ASSERT_EQ(stateHost_pickElement(lockedLine, model), 0) << "init allows locked elements and drops the filter";
  EXPECT_EQ(gCalls, 2);

  for (bool byDefault : {false, true}) {
    ASSERT_EQ(mdlState_startModifyCommand(nullptr, accept, 11, 0), 0);
    if (byDefault) mdlState_startDefaultCommand();
    else mdlState_startPrimitive(nullptr, nullptr, 2, 0);
    EXPECT_FALSE(stateHost_isModifyActive()) << byDefault;
    EXPECT_EQ(stateHost_pickElement(line, model), kError);
  }
  EXPECT_EQ(gCalls, 2);
  dgnHost_resetSession();
}

}  // namespace

namespace {

UInt32 gAccepted = 0;
void acceptCurrent() { gAccepted = mdlElement_getFilePos(FILEPOS_CURRENT, nullptr); }

// Locating at a point takes the last element whose range holds the point, as the locate settings
// allow; a data point for a modify command ("XY=" in a session) picks it.
TEST(LocateAtPoint, FindsTheTopElementUnderThePointThatTheLocateSettingsAccept) {
  dgnHost_resetSession();
  dgnTest::FileBuilder fb(u"locate.dgn");
  auto m = fb.Model();
  // Coordinates in master units, as "XY=" takes them.
  const double uor = mdlModelRef_getUorPerMaster(m.Ref());
  auto at = [uor](double x, double y) { return DPoint3d{x * uor, y * uor, 0}; };
  auto builder = m.Cell(u"MARK", at(100, 100));
  builder.Line(at(100, 98), at(104, 98)).Line(at(104, 102), at(100, 102));
  const UInt32 cell = builder.Add();  // x 100..104, y 98..102
  const UInt32 line = m.Line(at(90, 100), at(110, 100));
  const UInt32 text = m.Text(u"far", at(500, 500), uor);
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  const int cellsOnly[] = {2};

  struct Case {
    char const* what;
    DPoint3d point;
    bool cellsOnly, refuseLocked, lockCell;
    UInt32 expected;
  } const cases[] = {
      {"the line lies on top of the cell", at(102, 100), false, false, false, line},
      {"only the cell's range holds the point", at(102, 101.5), false, false, false, cell},
      {"cells only", at(102, 100), true, false, false, cell},
      {"a range edge counts", at(104, 98), true, false, false, cell},
      {"nothing there", at(300, 300), false, false, false, 0},
      {"a locked cell is found while locked elements are allowed", at(102, 101), true, false, true, cell},
      {"a locked cell is passed over otherwise", at(102, 101), true, true, true, 0},
  };
  for (Case const& c : cases) {
    MSElement el{};
    ASSERT_EQ(mdlElement_read(&el, model, cell), DGN_SUCCESS);
    const BoolInt lock = c.lockCell;
    mdlElement_setProperties(&el, nullptr, nullptr, nullptr, &lock, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(mdlElement_rewriteInModel(&el, cell, model), cell);
    mdlLocate_init();
    if (c.cellsOnly) mdlLocate_setElemSearchMask(1, cellsOnly);
    if (c.refuseLocked) mdlLocate_allowLocked(false);
    const DPoint3d p = c.point;
    EXPECT_EQ(mdlLocate_findElementAtPoint(model, &p, 0), c.expected) << c.what;
  }
  // A cell header written without its range is found by its components' ranges.
  {
    MSElement header{};
    ASSERT_EQ(mdlElement_read(&header, model, cell), DGN_SUCCESS);
    header.hdr.dhdr.range = DRange3d{};
    ASSERT_EQ(mdlModelRef_getDgnModel(model)->RewriteElement(&header, cell), 0);
    mdlLocate_init();
    mdlLocate_setElemSearchMask(1, cellsOnly);
    const DPoint3d inside = at(103, 99);
    EXPECT_EQ(mdlLocate_findElementAtPoint(model, &inside, 0), cell);
  }
  mdlLocate_init();
  const DPoint3d onText = at(500.2, 500.2);
  EXPECT_EQ(mdlLocate_findElementAtPoint(model, &onText, 0), text);
  EXPECT_EQ(mdlLocate_findElementAtPoint(nullptr, &onText, 0), 0u);
  EXPECT_EQ(mdlLocate_findElementAtPoint(model, nullptr, 0), 0u);
  EXPECT_EQ(mdlLocate_findElementAtPoint(model, &onText, MAX_VIEWS), 0u);

  // A typed data point locates for the active modify command; nothing under it picks nothing.
  gAccepted = 0;
  ASSERT_EQ(mdlState_startModifyCommand(nullptr, acceptCurrent, 11, 0), 0);
  mdlLocate_init();
  mdlLocate_setElemSearchMask(1, cellsOnly);
  EXPECT_EQ(keyinHost_run(u"XY=300,300"), KEYIN_Done);
  EXPECT_EQ(gAccepted, 0u);
  EXPECT_EQ(keyinHost_run(u"XY=102,100"), KEYIN_Done);
  EXPECT_EQ(gAccepted, cell);
  mdlState_startDefaultCommand();
  dgnHost_resetSession();
}

}  // namespace
