// The drop-down dialog: levels built from a fixture group (entries are drop-downs that are not
// separators, hidden or excluded), the eight-level limit, a changed level clearing the later ones,
// choices remembered by position, drafting the leaf, and the dialog hook's least size.
#include "MicroStation/Draft/draftDropdown.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Draft/draftCmd.h"
#include "MicroStation/Draft/draftDialogTest.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/InputQueue.h"
#include "qvDialog/qvDialogTestResources.h"

// Runs the drop-down dialog over a fixture group and judges it by its buttons, its settings and
// the key-ins it sends. The features that can be drafted each carry a script with their own name,
// so a key-in found in the input queue tells which one was drafted. choose() plays the user by
// changing a button as the dialog would, which brings in the item hook. The input host is reset
// where earlier key-ins would blur the result.
extern "C" void cmd_0x031b1c07(WCharCP);

namespace {

// Of the members of G only A and B are entries. Hidden fails by its flag, the separator by its
// type, and Plain because it is never marked as a drop-down.
struct Dropdown : draftTest::DialogTest {
  void SetUp() override {
    DialogTest::SetUp();
    use("T\n  G/\n    A/\n      a1\n      a2\n    B\n    Hidden\n    -\n    Plain\n  Empty/\n");
    for (const char* n : {"G", "A", "a1", "a2", "B", "Hidden", "Empty"}) byName(n)->flags |= FEATURE_FLAG_Dropdown;
    byName("Hidden")->flags |= FEATURE_FLAG_Hidden;
    // The separator is found by its type and marked as a drop-down too, so that its type alone
    // keeps it out of the buttons.
    for (QVLIB_SYMBOLOGYFEATURE* c = byName("G")->firstChild; c; c = c->next)
      if (c->options.featureType == FEATURE_TYPE_Separator) c->flags |= FEATURE_FLAG_Dropdown;
    for (const char* n : {"a1", "a2", "B"}) std::snprintf(byName(n)->options.keyinScript, 64, "place line %s", n);
  }
  // The dialog is closed while the feature tree still exists; the base class destroys it
  // afterwards.
  void TearDown() override {
    draftDropdown_closeDialog();
    DialogTest::TearDown();
  }
  int* options() { return gSettings.dialog.draft.dropDown.iOptionsA; }
  // Uses the item without a check, so the dialog must be open.
  RawItemHdr* level(MSDialogP d, int k) {
    return mdlDialog_itemGetByTypeAndId(d, RTYPE_OptionButton, DRAFTDROPDOWN_FIRST_LEVEL_ID + k, 0)->rawItemP;
  }
  // Reads labels until the button has no further entry, copying each one.
  std::vector<std::u16string> entries(MSDialogP d, int k) {
    std::vector<std::u16string> out;
    WCharCP label = nullptr;
    for (int i = 0; dialogMgr_optionButtonEntry(level(d, k), i, &label, nullptr); ++i) out.push_back(label);
    return out;
  }
  std::vector<std::u16string> sentKeyins() {
    std::vector<std::u16string> out;
    InputQueueEntry e{};
    // Queue entries without a key-in are passed over, so the result lists key-ins only, in the
    // order sent.
    for (int i = 0; inputHost_getSent(i, &e); ++i)
      if (e.keyin) out.push_back(e.keyin);
    return out;
  }
  // The user chooses the entry with that id at level k.
  void choose(MSDialogP d, int k, int id) {
    const int index = mdlDialog_itemIndexGet(d, RTYPE_OptionButton, DRAFTDROPDOWN_FIRST_LEVEL_ID + k, 0);
    ValueDescr v{};
    v.formatType = VALUEFORMAT_Long;
    v.value.sLong = id;
    // The value goes into the button first; itemSetState then carries it on to options(), where
    // the item hook reads it.
    ASSERT_EQ(mdlDialog_itemSetValue(d, index, &v), 0);
    ASSERT_EQ(mdlDialog_itemSetState(nullptr, d, index), 0);
  }
};

TEST_F(Dropdown, OpeningBuildsTheLevelsOfTheRememberedChoicesAndDraftsTheirLeaf) {
  ASSERT_EQ(draftDropdown_draft(nullptr, byName("G"), nullptr), 0);
  MSDialogP d = mdlDialog_find(DRAFTDROPDOWN_DIALOG_ID, nullptr);
  ASSERT_TRUE(d);
  // Five members, two entries: this is the whole filter seen from outside.
  EXPECT_EQ(entries(d, 0), (std::vector<std::u16string>{u"A", u"B"}));
  EXPECT_EQ(entries(d, 1), (std::vector<std::u16string>{u"a1", u"a2"}));
  EXPECT_TRUE(dialogMgr_rItemIsVisible(level(d, 1)));
  // a1 is a feature without members, so the third level has no entries and stays hidden.
  EXPECT_FALSE(dialogMgr_rItemIsVisible(level(d, 2)));
  EXPECT_EQ(options()[0], byName("A")->id);
  EXPECT_EQ(options()[1], byName("a1")->id);
  EXPECT_EQ(gSettings.dialog.draft.iActiveFeatureID, byName("a1")->id);
  // Exactly one key-in: opening the dialog builds levels more than once but drafts only once.
  EXPECT_EQ(sentKeyins(), std::vector<std::u16string>{u"place line a1"});
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, d);
  // Two levels are visible, which makes 30 * 2 + 36 = 96 dialog units.
  EXPECT_EQ(h, mdlDialog_toPixels(d, 30 * 2 + 36));
}

TEST_F(Dropdown, AChangedLevelClearsTheLaterOnesDraftsAFeatureAndIsRemembered) {
  ASSERT_EQ(draftDropdown_draft(nullptr, byName("G"), nullptr), 0);
  MSDialogP d = mdlDialog_find(DRAFTDROPDOWN_DIALOG_ID, nullptr);
  ASSERT_TRUE(d);
  inputHost_reset();
  choose(d, 1, byName("a2")->id);
  EXPECT_EQ(gSettings.dialog.draft.iActiveFeatureID, byName("a2")->id);
  // Row 1 is the second level, column 0 the position of A on the first, and the value 1 the
  // position of a2.
  EXPECT_EQ(gSettings.dialog.draft.dropDown.lastChoices.iOptionsA[1][0], 1);
  // B at the first level is a feature: the second level goes.
  choose(d, 0, byName("B")->id);
  EXPECT_EQ(options()[1], 0);
  EXPECT_FALSE(dialogMgr_rItemIsVisible(level(d, 1)));
  EXPECT_EQ(gSettings.dialog.draft.iActiveFeatureID, byName("B")->id);
  // B stands second on the first level, whose row always uses column 0.
  EXPECT_EQ(gSettings.dialog.draft.dropDown.lastChoices.iOptionsA[0][0], 1);
  // Opened again, the remembered positions lead to B; back to A, to a2.
  inputHost_reset();
  ASSERT_EQ(draftDropdown_draft(nullptr, byName("G"), nullptr), 0);
  EXPECT_EQ(sentKeyins(), std::vector<std::u16string>{u"place line B"});
  // Only the first level is turned back to A. The position of a2 under A was not touched by
  // choosing B, so the next opening goes on to a2 and not to a1.
  gSettings.dialog.draft.dropDown.lastChoices.iOptionsA[0][0] = 0;
  ASSERT_EQ(draftDropdown_draft(nullptr, byName("G"), nullptr), 0);
  EXPECT_EQ(options()[1], byName("a2")->id);
  // The draft key-in drafts the current choice again.
  inputHost_reset();
  // The choices are unchanged, yet the command sends the key-in again.
  cmd_0x031b1c07(nullptr);
  EXPECT_EQ(sentKeyins(), std::vector<std::u16string>{u"place line a2"});
}

TEST_F(Dropdown, GroupsThatLeadNowhereDraftNothing) {
  // No members: no dialog.
  EXPECT_EQ(draftDropdown_draft(nullptr, byName("Empty"), nullptr), 0);
  EXPECT_FALSE(mdlDialog_find(DRAFTDROPDOWN_DIALOG_ID, nullptr));
  // Members that are no entries: the dialog opens, nothing is drafted and the button is off.
  byName("a1")->flags &= ~FEATURE_FLAG_Dropdown;
  byName("a2")->flags |= FEATURE_FLAG_NoDropdownMenu;
  // A still has members, so unlike Empty it gets a dialog, though one without entries.
  ASSERT_EQ(draftDropdown_draft(nullptr, byName("A"), nullptr), 0);
  MSDialogP d = mdlDialog_find(DRAFTDROPDOWN_DIALOG_ID, nullptr);
  ASSERT_TRUE(d);
  EXPECT_TRUE(sentKeyins().empty());
  EXPECT_FALSE(mdlDialog_itemIsEnabled(
      d, mdlDialog_itemIndexGet(d, RTYPE_PushButton, DRAFTDROPDOWN_BESIDE_BUTTON_ID, 0)));
  cmd_0x031b1c07(nullptr);
  EXPECT_TRUE(sentKeyins().empty());
}

TEST_F(Dropdown, OnlyEightLevelsAreFollowed) {
  // A chain of nine nested drop-down groups ending in a feature.
  std::string text = "T\n";
  // Each group is indented two spaces more than the last, L8 by 18, so the leaf at 20 becomes its
  // member.
  for (int k = 0; k < 9; ++k) text += std::string(2 * (k + 1), ' ') + "L" + std::to_string(k) + "/\n";
  text += std::string(20, ' ') + "leaf\n";
  // A tree of its own beside the fixture's; TearDown does not know it, so the test destroys it at
  // the end.
  QVLIB_SYMBOLOGYFEATURE* deep = featureTest::build(text.c_str());
  std::vector<int> ids;
  for (QVLIB_SYMBOLOGYFEATURE* f = deep->firstChild; f; f = f->firstChild) {
    f->flags |= FEATURE_FLAG_Dropdown;
    ids.push_back(f->id);
  }
  // Nine groups and the leaf: ids[0] is L0, ids[8] is L8 and ids[9] the leaf.
  ASSERT_EQ(ids.size(), 10u);
  // The eight choices are L1 to L8, all groups, so the levels run out one step before the leaf.
  for (int k = 0; k < 8; ++k) options()[k] = ids[static_cast<size_t>(k + 1)];
  EXPECT_EQ(draftDropdown_getLastChild(deep, 0), nullptr);   // the ninth level is out of reach
  // Moved on by one: the choices are L2 to L8 and, for k = 7, ids[9], so the eighth level names
  // the leaf.
  for (int k = 0; k < 8; ++k) options()[k] = ids[static_cast<size_t>(k + 2 < 10 ? k + 2 : 9)];
  EXPECT_EQ(draftDropdown_getLastChild(deep, 0)->id, ids[9]);
  // A first level without a choice ends the search at once, although the later ones still lead to
  // the leaf.
  options()[0] = 0;
  EXPECT_EQ(draftDropdown_getLastChild(deep, 0), nullptr);
  featureTable_destroyList(&deep);
}

TEST_F(Dropdown, TheDialogKeepsItsLeastSizeAndEndsTheChainWaitsWhenClosed) {
  // Opened directly, without a group to draft, because only the dialog hook is under test.
  MSDialogP d = mdlDialog_open(nullptr, DRAFTDROPDOWN_DIALOG_ID);
  ASSERT_TRUE(d);
  // Masked, since the dialog may have other attributes besides these.
  EXPECT_EQ(mdlDialog_attributesGet(d) & 0x18240u, 0x18240u);
  // 10 by 10 is below both least measures, so the hook has to raise the width and the height.
  ASSERT_EQ(dialogMgr_resize(d, 0, 10, 10), 0);
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, d);
  EXPECT_EQ(w, mdlDialog_toPixels(d, 150));
  EXPECT_EQ(h, mdlDialog_toPixels(d, 72));
  // Set by hand to values that only the closing can clear.
  gSettings.runtime.bChainWait = true;
  gSettings.runtime.bMonitorRestart = true;
  gSettings.runtime.bCheckOnWrite = true;
  EXPECT_TRUE(draftDropdown_closeDialog());
  EXPECT_FALSE(gSettings.runtime.bChainWait);
  EXPECT_FALSE(gSettings.runtime.bMonitorRestart);
  EXPECT_FALSE(gSettings.runtime.bCheckOnWrite);
  // A second closing finds no dialog and says so.
  EXPECT_FALSE(draftDropdown_closeDialog());
}

}  // namespace
