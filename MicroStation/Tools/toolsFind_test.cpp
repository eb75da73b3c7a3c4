// The scan-border finder: stepping through three borders (the ends hold), the texts of a border,
// dialog 82's buttons, sizes and expand / collapse (only with the focus), and the description.
#include "MicroStation/Tools/toolsFind.h"
#include "MicroStation/Tools/toolsTestDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"

namespace {

// Drives the border key-ins against a real dialog 82, with a small feature tree and a fake border
// search in place of Conform's. The fixture builds the tree, hands over the services and opens the
// dialog; the tests then read the find settings, button states and window size that the commands
// leave behind. The fakes talk to the tests through file-level variables that SetUp sets anew, so
// no test sees the counts of another. The description text is tested by itself, without the
// fixture.
auto& find() { return gSettings.dialog.feature.find; }

QVLIB_SYMBOLOGYFEATURE* gTree = nullptr;
int gShown = 0;
int gBorders = 3;

// Follows the contract of findBorders: a malloc-family array that step frees, and a nonzero result
// when there is nothing. calloc leaves the model null, so the finder's description stays empty and
// no element is read.
int threeBorders(ToolsBorder** borders, int* count) {
  if (gBorders == 0) return 32768;
  *borders = static_cast<ToolsBorder*>(std::calloc(size_t(gBorders), sizeof(ToolsBorder)));
  // gBorders may not exceed the three names here, since it also bounds the loop that indexes them.
  const char* names[] = {"north", "middle", "south"};
  for (int i = 0; i < gBorders; ++i) {
    (*borders)[i].elementId = 100 + uint64_t(i);
    (*borders)[i].feature = featureTest::find(gTree, names[i]);
  }
  *count = gBorders;
  return 0;
}
// Counts the calls only, which lets the stepping test check that a command displayed its border.
void shown(ToolsBorder const*) { ++gShown; }

struct BorderFinder : ::testing::Test {
  toolsTest::PluginDialogs dialogs;
  MSDialogP db = nullptr;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(dialogs.start(QV_PLUGIN_RESOURCES));
    // The names end up as Roads > Borders > north, middle, south, which is where the expected
    // groups text "Roads.Borders" comes from.
    gTree = featureTest::build("Roads\n  Borders/\n    north\n    middle\n    south\n");
    std::strcpy(gTree->firstChild->firstChild->options.description, "The north sheet");
    gShown = 0;
    gBorders = 3;
    // A local struct is enough because toolsFind_setServices copies it. The search entry stays
    // null, as the border steps do not use it.
    ToolsFindServices s{&threeBorders, &shown, nullptr};
    toolsFind_setServices(&s);
    db = mdlDialog_open(nullptr, TOOLSFIND_DialogId);
    ASSERT_NE(db, nullptr);
  }
  void TearDown() override {
    // The services go first, while the tree their borders point into still exists; the dialogs are
    // stopped last.
    toolsFind_setServices(nullptr);
    featureTable_destroyList(&gTree);
    dialogs.stop();
  }
  // One digit for each step button in the order first, previous, next, last; a button that is not
  // found counts as disabled.
  std::string enabledButtons() {
    std::string out;
    for (int i = 0; i < 4; ++i) {
      DialogItem* it = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, TOOLSFIND_StepButtonsId, i);
      out += it && mdlDialog_itemIsEnabled(db, it->itemIndex) ? '1' : '0';
    }
    return out;
  }
  int heightInUnits() {
    int w = 0, h = 0;
    mdlWindow_extentGet(&w, &h, db);
    // The extent comes back in pixels and is converted, so that it can be compared with the
    // dialog-unit heights of toolsFind.h.
    return mdlDialog_toDCoord(db, h);
  }
  bool visible(int id) {
    DialogItem* it = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, id, 0);
    return it && mdlDialog_itemIsVisible(db, it->itemIndex);
  }
};

// The table is one continuous walk: each row starts from the index the row before it left. The
// second toolsFind_nextBorder at index 2 and the final toolsFind_previousBorder at index 0 check
// that the ends hold.
TEST_F(BorderFinder, SteppingHoldsAtTheEndsAndShowsEachBordersPlace) {
  struct Step {
    void (*command)(WCharCP);
    int index;
    const char* display;
    const char* name;
    const char* buttons;
  } steps[] = {
      {toolsFind_firstBorder, 0, "1 of 3", "north", "0011"},
      {toolsFind_nextBorder, 1, "2 of 3", "middle", "1111"},
      {toolsFind_nextBorder, 2, "3 of 3", "south", "1100"},
      {toolsFind_nextBorder, 2, "3 of 3", "south", "1100"},
      {toolsFind_previousBorder, 1, "2 of 3", "middle", "1111"},
      {toolsFind_lastBorder, 2, "3 of 3", "south", "1100"},
      {toolsFind_firstBorder, 0, "1 of 3", "north", "0011"},
      {toolsFind_previousBorder, 0, "1 of 3", "north", "0011"},
  };
  int n = 0;
  for (Step const& s : steps) {
    s.command(u"");
    ++n;
    EXPECT_EQ(find().iCurrentFeatureCount, s.index) << n;
    EXPECT_EQ(find().iTotalFeatureCount, 3);
    EXPECT_STREQ(find().cDisplayStringA, s.display) << n;
    EXPECT_STREQ(find().cFeatureNameA, s.name) << n;
    EXPECT_STREQ(find().cFeatureGroupsA, "Roads.Borders");
    EXPECT_EQ(enabledButtons(), s.buttons) << n;
    // A step that holds at an end still shows its border again, so the number shown equals the
    // number of commands run.
    EXPECT_EQ(gShown, n);
  }
  toolsFind_firstBorder(u"");
  EXPECT_STREQ(find().cFeatureDescriptionA, "The north sheet");

  // Without borders nothing changes.
  gBorders = 0;
  toolsFind_nextBorder(u"");
  EXPECT_STREQ(find().cDisplayStringA, "1 of 3");
  EXPECT_EQ(find().iCurrentFeatureCount, 0);
  static ToolsBorder const none{};
  // Index 1 of a list of one is refused before the border is looked at.
  EXPECT_EQ(toolsFind_showBorder(&none, 1, 1), 32768) << "an index outside the list";
}

// Expects the dialog to start collapsed. After the expansion a second dialog is opened, which puts
// it behind dialog 82 in the list of open dialogs, so the collapse key-in has to be ignored.
TEST_F(BorderFinder, ExpandAndCollapseNeedTheFocus) {
  toolsFind_firstBorder(u"");
  EXPECT_EQ(heightInUnits(), TOOLSFIND_CollapsedHeight);
  EXPECT_TRUE(visible(TOOLSFIND_ExpandId));
  EXPECT_FALSE(visible(TOOLSFIND_CollapseId));
  toolsFind_expandBorderDialog(u"");
  EXPECT_EQ(find().biExpanded, 1);
  EXPECT_EQ(heightInUnits(), TOOLSFIND_ExpandedHeight);
  EXPECT_FALSE(visible(TOOLSFIND_ExpandId));
  EXPECT_TRUE(visible(TOOLSFIND_CollapseId));

  // Another dialog in front: the key-in changes nothing.
  ASSERT_NE(mdlDialog_open(nullptr, 81), nullptr);
  toolsFind_collapseBorderDialog(u"");
  EXPECT_EQ(find().biExpanded, 1);
  EXPECT_EQ(heightInUnits(), TOOLSFIND_ExpandedHeight);
}

// The expected lines keep the trailing blank that the format leaves after the type or the
// component part. The id needs more than 32 bits, so a narrower conversion would fail here.
TEST(BorderDescription, ModelIdFoundLineAndFeature) {
  struct Case {
    bool invisible;
    const char16_t *type, *whole, *cell, *found;
  } cases[] = {
      {false, u"Shape", u"", u"", u"Found Shape "},
      {true, u"Line", u"", u"", u"Found invisible Line "},
      {false, u"Shape", u"Cell", u"BORDER", u"Found Shape component of Cell 'BORDER' "},
      {false, u"Line", u"Complex Chain", u"", u"Found Line component of Complex Chain "},
  };
  for (Case const& c : cases)
    EXPECT_EQ(toolsFind::describe(u"plan.dgn,Default", 1234567890123ull, c.invisible, c.type, c.whole, c.cell,
                                  u"Level: Borders\nColour: 3"),
              u"Model: plan.dgn,Default\nElement ID: 1234567890123\n" + std::u16string(c.found) +
                  u"\nLevel: Borders\nColour: 3");
}

}  // namespace
