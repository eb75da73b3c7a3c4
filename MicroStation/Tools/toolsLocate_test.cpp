// The locate tools' accept step: one picked element, a selection set with and without the
// completion bar, a locate function that stops the set; the element search for cells.
#include "MicroStation/Tools/toolsLocate.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/input/CommandState.h"
#include "host/input/ModifyCommand.h"
#include "host/testing/DgnFixture.h"
#include "host/ui/CompletionBar.h"

namespace {

// One call of the locate function: the element it got and whether it was picked singly.
struct Seen {
  UInt32 pos;
  int single;
};
std::vector<Seen> gSeen;
// Number of calls after which record asks to stop; 0 lets it run through the whole set.
int gStopAfter = 0;

// Takes the place of the default locate function. With gStopAfter 2, the first call returns false
// and the second true.
bool record(QVLIB_SYMBOLOGYFEATURE*, UInt32 pos, DgnModelRefP, int single) {
  gSeen.push_back({pos, single});
  return gStopAfter && static_cast<int>(gSeen.size()) >= gStopAfter;
}

struct Locate : ::testing::Test {
  std::vector<UInt32> lines;
  DgnModelRefP model = nullptr;
  void SetUp() override {
    dgnTest::FileBuilder fb(u"locate.dgn");
    auto m = fb.Model();
    // One line more than the 40 that are still processed without a completion bar, so both sides
    // of the limit can be tested.
    for (int i = 0; i < 41; ++i) lines.push_back(m.Line({0, double(i), 0}, {10, double(i), 0}));
    fb.Activate();
    model = mdlModelRef_getActive();
    mdlSelect_freeAll();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    uiHost_resetCompletionBar();
    gSeen.clear();
    gStopAfter = 0;
    toolsLocate_setLocateFuncP(&record);
  }
  void TearDown() override {
    toolsLocate_setLocateFuncP(nullptr);
    mdlSelect_freeAll();
    uiHost_resetCompletionBar();
    dlgHost_reset();
    dgnHost_resetSession();
  }
  void select(int n) {
    // A failed assertion leaves only this helper, not the calling test; the tests' own counts then
    // show the shortfall.
    for (int i = 0; i < n; ++i) ASSERT_EQ(mdlSelect_addElement(lines[i], model, false), 0);
  }
};

TEST_F(Locate, APickedElementRunsTheFunctionOnce) {
  // Without a restart function the command is not repeated, so one pick gives exactly one call.
  ASSERT_EQ(mdlState_startModifyCommand(nullptr, &toolsLocate_acceptElement, 0, 100), 0);
  ASSERT_EQ(stateHost_pickElement(lines[3], model), 0);
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].pos, lines[3]);
  EXPECT_EQ(gSeen[0].single, 1);
}

TEST_F(Locate, ASelectionSetAboveFortyShowsTheCompletionBar) {
  struct Case {
    int selected;
    bool bar;
  } cases[] = {{40, false}, {41, true}};
  for (Case c : cases) {
    gSeen.clear();
    uiHost_resetCompletionBar();
    mdlSelect_freeAll();
    select(c.selected);
    toolsLocate_acceptElement();
    EXPECT_EQ(static_cast<int>(gSeen.size()), c.selected);
    // Elements of a selection set arrive with single 0, even though they are passed one at a time.
    EXPECT_EQ(gSeen.back().single, 0);
    EXPECT_EQ(uiHost_completionBarEventCount() > 0, c.bar) << c.selected;
    EXPECT_EQ(uiHost_getOpenCompletionBar(), nullptr) << "closed at the end";
  }
}

TEST_F(Locate, ATrueResultStopsTheSelectionSet) {
  select(5);
  // Five elements are selected, but the second call returns true, so the other three are not
  // visited.
  gStopAfter = 2;
  toolsLocate_acceptElement();
  EXPECT_EQ(gSeen.size(), 2u);
}

TEST_F(Locate, TheCellSearchLeavesOutWhatIsNotAllowed) {
  const int* list = toolsLocate_getCellSearchList();
  EXPECT_EQ(list[0], 2);
  EXPECT_EQ(list[TOOLSLOCATE_CellSearchCount - 1], 37);
  // Type 2 and type 3 can be located here, but type 35 cannot; the next call takes type 2 out
  // again.
  toolsLocate_setForCellSearch(true, false, true);
  EXPECT_TRUE(stateHost_typeIsLocatable(2));
  EXPECT_FALSE(stateHost_typeIsLocatable(35));
  EXPECT_TRUE(stateHost_typeIsLocatable(3));
  toolsLocate_setForCellSearch(false, true, false);
  EXPECT_FALSE(stateHost_typeIsLocatable(2));
  MSElement line{};
  ASSERT_EQ(mdlElement_read(&line, model, lines[0]), 0);
  EXPECT_FALSE(toolsLocate_filterElement(&line)) << "the cell check refuses a line";
  UInt16 mask[22] = {};
  // Bit 3 of the first word admits type 3, and type 4 stays out because its bit is not set.
  mask[0] = 1u << 3;  // lines only
  toolsLocate_setSearchType(mask, 22, true, true);
  EXPECT_TRUE(stateHost_typeIsLocatable(3));
  EXPECT_FALSE(stateHost_typeIsLocatable(4));
  // The same line was refused above; setting the search by type has lifted the cell check.
  EXPECT_TRUE(toolsLocate_filterElement(&line));
}

}  // namespace
