// The feature display tool on a simulated view: the six display modes over the selection set and
// the Conform view's display set, components that cannot be shown, dialog 46 and its closing, and
// the Conform hide toggle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Tools/toolsHide.h"
#include "MicroStation/Tools/toolsServices.h"
#include "MicroStation/Tools/toolsTestDialogs.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/geom/mdlView.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/testing/DgnFixture.h"
#include "host/ui/DisplaySet.h"

namespace {

namespace T = toolsHideTexts;

// Drives the display tool and the hide toggle against one simulated view and reads back what is
// selected and what the view shows. Each test starts from three new elements, two texts and a
// line, and a small feature tree whose "note" feature stands as the chosen row. The tool finds its
// input in shared state: the loaded tree, the settings, the display mode and the table of dialog
// services. The fixture therefore sets these up before each test and puts back or clears most of
// them afterwards.
constexpr int kView = 2;
bool gListOpen = true;
QVLIB_SYMBOLOGYFEATURE* gChosen = nullptr;

// The list box stand-in: the chosen feature is the selected row.
bool markChosen(QVLIB_SYMBOLOGYFEATURE*) {
  // The flag is set on whatever gChosen points at, even while gListOpen is false, so the return
  // value alone tells the tool whether there is a list.
  if (gChosen) gChosen->flags |= FEATURE_FLAG_Selected;
  return gListOpen;
}

// Two readers, selected() and shown(), turn the host's state into vectors that the tests compare
// whole.
struct FeatureDisplay : ::testing::Test {
  toolsTest::PluginDialogs dialogs;
  // Copied when the fixture is constructed, so it holds the services as they were before SetUp
  // swaps one of them.
  ToolsDialogServices saved = *toolsServices_dialogs();
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  DgnModelRefP model = nullptr;
  UInt32 first = 0, second = 0, line = 0;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(dialogs.start(QV_PLUGIN_RESOURCES));
    dgnTest::FileBuilder fb(u"display.dgn");
    auto m = fb.Model();
    first = m.Text(u"one", {0, 0, 0}, 1);
    second = m.Text(u"two", {0, 5, 0}, 1);
    line = m.Line({0, 9, 0}, {10, 9, 0});
    fb.Activate();
    model = mdlModelRef_getActive();
    gSettings.dialog.conform.iWindow = kView;
    gSettings.tools.Display.FilterRefFiles = 0;
    tree = featureTest::build("T\n  note:3\n  road\n");
    QVLIB_SYMBOLOGYFEATURE* note = featureTest::find(tree, "note");
    // Only element type 17 is allowed, which the two texts have and the line has not. That is why
    // "first" and "second" are the matches in the tests below.
    note->options.switches.allowedElementTypes[17] = 1;
    note->options.symbology.elementType = 17;
    gChosen = note;
    gListOpen = true;
    featureModel_getSettings()->loadedTree = tree;
    // Starting from the saved table keeps the other services real; only the list box marking is
    // replaced.
    ToolsDialogServices s = saved;
    s.markListBoxSelections = &markChosen;
    toolsServices_setDialogs(&s);
    mdlSelect_freeAll();
    inputHost_reset();
    mdlOutput_clearMessageCenter();
  }
  void TearDown() override {
    toolsServices_setDialogs(&saved);
    // The shared pointer is cleared before the tree is destroyed, so the settings never point at
    // freed features.
    featureModel_getSettings()->loadedTree = nullptr;
    featureTable_destroyList(&tree);
    *toolsDisplay_featureDisplayMode() = TOOLSDISPLAY_ShowOnly;
    mdlView_clearDisplaySet(kView);
    mdlSelect_freeAll();
    dgnHost_resetViews();
    inputHost_reset();
    dialogs.stop();
    dgnHost_resetSession();
  }
  // Walks the elements in the fixed order first, second, line. Expected vectors must be written in
  // that order, since they are compared element by element.
  std::vector<UInt32> selected() const {
    std::vector<UInt32> out;
    for (UInt32 pos : {first, second, line})
      if (mdlSelect_isElementSelected(pos, model)) out.push_back(pos);
    return out;
  }
  // Asks the view itself, not the display set: with "display set only" off, elements outside the
  // set count as shown too.
  std::vector<UInt32> shown() const {
    std::vector<UInt32> out;
    for (UInt32 pos : {first, second, line})
      if (mdlView_showsElement(kView, pos, model)) out.push_back(pos);
    return out;
  }
};

TEST_F(FeatureDisplay, TheSixModesSelectAndShowTheSelectedFeaturesElements) {
  // "before" is the selection the tool finds; the other fields are what it must leave behind.
  struct Case {
    int mode;
    std::vector<UInt32> before, selected, shown;
    bool displaySetOnly;
  };
  // The matches are {first, second} throughout. AddToSelection joins them to {line} and gives all
  // three; RemoveFromSelection takes them from {first, line} and leaves {line}. Select and
  // SelectAlso both drop the line from the selection here. The two modes that work through the
  // view, ShowOnly and HideThem, end with an empty selection and "display set only" on.
  const std::vector<Case> cases = {
      {TOOLSDISPLAY_ShowOnly, {line}, {}, {first, second}, true},
      {TOOLSDISPLAY_Select, {line}, {first, second}, {first, second, line}, false},
      {TOOLSDISPLAY_HideThem, {first}, {}, {line}, true},
      {TOOLSDISPLAY_SelectAlso, {line}, {first, second}, {first, second, line}, false},
      {TOOLSDISPLAY_AddToSelection, {line}, {first, second, line}, {first, second, line}, false},
      {TOOLSDISPLAY_RemoveFromSelection, {first, line}, {line}, {first, second, line}, false},
  };
  for (Case const& c : cases) {
    // What an earlier display left: the line alone shown.
    mdlView_addToDisplaySet(kView, line, model);
    // Left on deliberately: the four selection modes must switch it off again, or the texts would
    // stay hidden.
    mdlView_setDisplaySetOnly(kView, true);
    mdlSelect_freeAll();
    for (UInt32 pos : c.before) mdlSelect_addElement(pos, model, false);
    // Counted after the preparation, so that only redraws caused by the call itself are measured.
    const int redraws = dgnHost_getViewRedrawCount(kView);
    *toolsDisplay_featureDisplayMode() = c.mode;
    toolsDisplay_showSelectedFeatures(u"");
    EXPECT_EQ(selected(), c.selected) << "mode " << c.mode;
    EXPECT_EQ(shown(), c.shown) << "mode " << c.mode;
    EXPECT_EQ(mdlView_isDisplaySetOnly(kView) != 0, c.displaySetOnly) << "mode " << c.mode;
    EXPECT_GE(dgnHost_getViewRedrawCount(kView), redraws + 2) << "cleared and drawn again, mode " << c.mode;
  }
}

TEST_F(FeatureDisplay, WithoutAFeatureListTheDisplayIsOnlyCleared) {
  // With no list the "note" feature is still flagged, yet nothing may be selected or shown from
  // it. The selection, the display set and its "only" switch prepared below must all be gone
  // afterwards.
  gListOpen = false;
  mdlView_addToDisplaySet(kView, line, model);
  mdlView_setDisplaySetOnly(kView, true);
  mdlSelect_addElement(line, model, false);
  toolsDisplay_showSelectedFeatures(u"");
  EXPECT_EQ(selected(), std::vector<UInt32>{});
  EXPECT_FALSE(mdlView_isDisplaySetOnly(kView));
  EXPECT_EQ(mdlView_displaySetCount(kView), 0);
}

// A text inside a cell matches the feature but cannot be displayed by itself, so the function
// returns how many such components it met and reports them.
TEST_F(FeatureDisplay, ComponentsThatCannotBeShownAreToldOnceOrCounted) {
  struct Case {
    int components;
    std::u16string brief;
  } const cases[] = {{1, T::kOneComponent}, {3, u"3 component elements cannot be displayed by Quorvex"}};
  QVLIB_SYMBOLOGYFEATURE* note = featureTest::find(tree, "note");
  for (Case const& c : cases) {
    // A new file for each case makes its cells the only content, so the count cannot include those
    // of the case before.
    dgnTest::FileBuilder fb(u"cells.dgn");
    auto m = fb.Model();
    for (int i = 0; i < c.components; ++i) {
      auto cell = m.Cell(u"DOOR", {0, double(2 * i), 0});
      cell.Text(u"a", {0, double(2 * i), 0}, 1);
      cell.Add();
    }
    fb.Activate();
    mdlOutput_clearMessageCenter();
    mdlSelect_freeAll();
    EXPECT_EQ(toolsHide_showMatchingFeatures(note, mdlModelRef_getActive(), false, kView), c.components);
    // One entry is expected for three components as well as for one: the number goes into the
    // brief text and is not told by repeated messages.
    ASSERT_EQ(outputHost_messageCenterCount(), 1) << c.components;
    MessageCenterEntry const* told = outputHost_getMessageCenterEntry(0);
    EXPECT_EQ(std::u16string(told->brief), c.brief);
    EXPECT_EQ(std::u16string(told->detail), T::kComponentsDetail);
    EXPECT_EQ(told->alert, OUTPUT_ALERT_Balloon);
    EXPECT_TRUE(mdlView_isDisplaySetOnly(kView));
  }
}

TEST_F(FeatureDisplay, ItsDialogOpensOnceAndClosingItEndsTheToolWithoutClosingItAgain) {
  // The second start must find the dialog already open and not add another; the loop below counts
  // the dialogs with id 46.
  toolsDisplay_startFeatureDisplay(u"");
  toolsDisplay_startFeatureDisplay(u"");
  EXPECT_TRUE(toolsDisplay_featureDisplayActive());
  int open = 0;
  for (int i = 0; MSDialogP db = dialogMgr_openDialogAt(i); ++i) open += mdlDialog_getId(db) == 46;
  EXPECT_EQ(open, 1);
  Utf8CP error = nullptr;
  // Setting the option button to 2 has to reach the mode variable directly, without a further
  // command.
  ASSERT_EQ(dialogMgr_runScript(mdlDialog_find(46, nullptr), "set oBtn 37278 2\n", &error), 0) << (error ? error : "");
  EXPECT_EQ(*toolsDisplay_featureDisplayMode(), TOOLSDISPLAY_HideThem) << "the mode is the dialog's option";

  // The user closes it: the end is queued with "1" and, run, leaves the closed dialog alone.
  mdlSelect_addElement(line, model, false);
  ASSERT_EQ(mdlDialog_closeDialog(mdlDialog_find(46, nullptr)), 0);
  InputQueueEntry queued{};
  ASSERT_TRUE(inputHost_peek(0, &queued));
  EXPECT_EQ(queued.commandNumber, 0x0311040000000000ull);
  EXPECT_EQ(std::u16string(queued.argument), u"1");
  // The queued argument is handed on as the input queue would do it. The selection made above must
  // be emptied by this end as well.
  toolsDisplay_endFeatureDisplay(queued.argument);
  EXPECT_FALSE(toolsDisplay_featureDisplayActive());
  EXPECT_EQ(selected(), std::vector<UInt32>{});

  // The end command closes an open dialog itself and queues nothing more.
  toolsDisplay_startFeatureDisplay(u"");
  // Empties the queue first, so the pending count below can only come from the end command.
  inputHost_reset();
  toolsDisplay_endFeatureDisplay(u"");
  EXPECT_EQ(mdlDialog_find(46, nullptr), nullptr);
  EXPECT_EQ(inputHost_pendingCount(), 0);
}

TEST_F(FeatureDisplay, TheHideToggleShowsOnlyWhatLooksLikeTheHeldElementAndBackAgain) {
  auto& conform = gSettings.dialog.conform;
  conform.iHideMode = 0;
  conform.bSelect = 0;
  MSElementDescrP d = nullptr;
  // The line's own symbology becomes the held one, so the line matches and the two texts do not.
  // The descriptor is only needed for this reading and is freed before the toggle runs.
  ASSERT_GT(mdlElmdscr_read(&d, line, model, false, nullptr), 0);
  qvSymb_readFromElement(d, &d->el, line, model, &gSettings.conform.conformSymbology);
  mdlElmdscr_freeAll(&d);
  toolsHide_toggle(u"");
  EXPECT_EQ(conform.iHideMode, 1);
  EXPECT_EQ(shown(), (std::vector<UInt32>{line}));
  // The same call goes back because the mode is now 1; the view must show all three again with
  // "display set only" off.
  toolsHide_toggle(u"");
  EXPECT_EQ(conform.iHideMode, 0);
  EXPECT_EQ(shown(), (std::vector<UInt32>{first, second, line}));
  EXPECT_FALSE(mdlView_isDisplaySetOnly(kView));
}

}  // namespace
