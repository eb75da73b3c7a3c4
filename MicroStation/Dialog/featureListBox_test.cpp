// Feature list boxes: the visibility rules per dialog as a table, rows with icons, indents and
// separators, filters with and without kept group rows, drop-down groups, selections to and from
// the selected flag, selecting the row of a feature inside closed groups, moving the selection,
// the tools' refusals and the editor's title.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QV_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer only through __has_feature. The test for it is nested because a
// preprocessor without __has_feature could not parse the call in a combined condition.
#define QV_LEAK_CHECK 1
#endif
#endif
#ifdef QV_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/tree/featureFunc.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "platform/rt_convert.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// A cut-down editor with a single list box, registered under FTEDIALOG_ID so that openEditor can
// open it and fteDialog_getListBoxP has a list box to return.
constexpr char kEditor[] = R"({"title": "Feature Table Editor", "extent": [0, 0, 200, 120], "items": [
  {"type": "lBox", "id": 36910, "extent": [5, 5, 190, 100], "listAttributes": 4}]})";

using featureTest::find;

// Each test works on process-wide state: the dialog registry, the model settings with the loaded
// tree, and the user's privileges. SetUp and TearDown therefore both reset it, so nothing passes
// from one test to the next.
class FeatureListBox : public ::testing::Test {
 protected:
  // The definition is registered after the two resets. If that assertion fails, gtest skips the
  // test body but still runs TearDown, which copes because editor is still null.
  void SetUp() override {
    dialogMgr_reset();
    dlgHost_reset();
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
    featureModel_resetSettingsForTests();
    // The visibility table below labels 0x2 as a user who may edit and 0x0 as a viewer. List
    // updates take no privilege argument, so the word is set here for them.
    gSettings.currentUser.ulPrivileges = 0x2;
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_registerDefinition(FTEDIALOG_ID, kEditor, &error), 0) << error;
  }
  // The order matters. The rows hold record addresses, so the editor goes before the tree, and the
  // tree is reached through the settings, so it is destroyed before they are reset.
  void TearDown() override {
    closeEditor();
    featureTable_destroyList(&featureModel_getSettings()->loadedTree);
    featureModel_resetSettingsForTests();
    gSettings.currentUser.ulPrivileges = 0;
    errorMsg_setMode(nullptr);
    dialogMgr_reset();
    dlgHost_reset();
  }

  // In the text the first line is the root, two spaces make one level, a trailing "/" marks a
  // group and "-" a separator. Groups start closed. Call it once per test: a second call would
  // overwrite loadedTree and editor without releasing the first ones. The returned list box is
  // valid only while the dialog is open.
  RawItemHdr* openEditor(const char* text) {
    featureModel_getSettings()->loadedTree = featureTest::build(text);
    editor = mdlDialog_open(nullptr, FTEDIALOG_ID);
    return fteDialog_getListBoxP();
  }
  // Clearing the pointer lets a test close the editor itself; the later call from TearDown then
  // returns at once instead of closing the dialog twice.
  void closeEditor() {
    if (!editor) return;
    mdlDialog_closeDialog(editor);  // the list box frees the model it was given
    editor = nullptr;
  }
  QVLIB_SYMBOLOGYFEATURE* tree() { return featureModel_getSettings()->loadedTree; }
  // Looks the record up by its present name on each call, so after a rename the old name no longer
  // leads to it. The result is the live record, and tests change its flags in place.
  QVLIB_SYMBOLOGYFEATURE* rec(const char* name) { return find(tree(), name); }

  // The rows of the list box: the name, with "+indent" when indented.
  std::string rows(RawItemHdr* listBox) {
    // One dot per depth stands before each name and a space follows it, so a root, a closed group
    // and a feature beside it read "T .Kerbs .wall ". A separator carries no indent and reads "- "
    // even inside a group.
    std::string out;
    ListModelP m = mdlDialog_listBoxGetListModelP(listBox);
    for (int r = 0; r < mdlListModel_getRowCount(m); ++r) {
      WCharCP text = nullptr;
      ListCellP cell = mdlListModel_getCellAtIndexes(m, r, 0);
      mdlListCell_getDisplayText(cell, &text);
      // Turns pixels back into depth: 64 / 32 gives 2 dots. The division drops any remainder, so
      // an indent under 32 pixels would read as depth 0.
      int indent = mdlListCell_getPixelIndent(cell) / FEATURELISTBOX_INDENT;
      out += std::string(size_t(indent), '.') + rt::toUtf8(text ? text : u"") + " ";
    }
    return out;
  }
  int icon(RawItemHdr* listBox, int row) {
    // Starts at 0, which is also what feature_getIconByType gives for a type without an icon.
    Int32 id = 0;
    UInt32 type = 0;
    void* owner = nullptr;
    mdlListCell_getIcon(mdlListModel_getCellAtIndexes(mdlDialog_listBoxGetListModelP(listBox), row, 0), &id, &type,
                        &owner);
    return id;
  }
  std::vector<int> selectedRows(RawItemHdr* listBox) {
    std::vector<int> out;
    BoolInt found = false;
    // Both are input and output: -1 starts the search at the top, and each call continues from the
    // cell the previous one found. They must keep their values between calls or the loop would
    // find the same row again.
    int row = -1, col = -1;
    while (mdlDialog_listBoxGetNextSelection(&found, &row, &col, listBox) == 0 && found) out.push_back(row);
    return out;
  }
  // Adds one row to the selection and leaves the others selected; the column range 0 to -1 covers
  // the whole row. To start afresh, tests first deselect with the row range 0 to -1 and false.
  void select(RawItemHdr* listBox, int row) { mdlDialog_listBoxSelectCells(listBox, row, row, 0, -1, true, false); }

  MSDialogP editor = nullptr;
};

// The required flags are passed by address, and a null pointer already means "no rule", so these
// masks need storage of their own.
constexpr uint32_t kAll = 0xFFFFFFFFu, kNone = 0, kOnlyFlagged = FEATURE_FLAG_Flagged;

TEST_F(FeatureListBox, VisibilityFollowsTheRulesOfEachDialog) {
  // Each case puts its flags on the feature "kerb" and asks once whether its row shows. The same
  // flag appears under several modes to pin the differences: hidden by user is refused in modes 1
  // and 3, depends on the privileges in mode 2, and passes in mode 0.
  struct Case {
    const char* what;
    uint32_t flags;
    int mode;
    uint32_t privileges;
    const uint32_t* required;
    // One bit per feature type, 1 << type; 0 admits every type. It is passed by address, so the
    // null form of the argument is not exercised by the table.
    int32_t types;
    const char* filter;
    bool tornOff;
    bool shown;
  } cases[] = {
      {"plain, drafting", 0, 1, 0x2, nullptr, 0, nullptr, false, true},
      {"hidden 0x200, drafting", FEATURE_FLAG_Hidden, 1, 0x2, nullptr, 0, nullptr, false, false},
      {"hidden 0x200, editor", FEATURE_FLAG_Hidden, 2, 0x2, nullptr, 0, nullptr, false, true},
      {"hidden 0x200, mode 3", FEATURE_FLAG_Hidden, 3, 0x2, nullptr, 0, nullptr, false, true},
      {"by user, drafting", FEATURE_FLAG_HiddenByUser, 1, 0x2, nullptr, 0, nullptr, false, false},
      {"by user, editor, may edit", FEATURE_FLAG_HiddenByUser, 2, 0x2, nullptr, 0, nullptr, false, true},
      {"by user, editor, viewer", FEATURE_FLAG_HiddenByUser, 2, 0x0, nullptr, 0, nullptr, false, false},
      {"by user, mode 3", FEATURE_FLAG_HiddenByUser, 3, 0x2, nullptr, 0, nullptr, false, false},
      {"through the group 0x40, drafting, menu type 1", FEATURE_FLAG_HiddenAlt, 1, 0x2, nullptr, 0, nullptr, false, true},
      {"by user, other mode", FEATURE_FLAG_HiddenByUser, 0, 0x0, nullptr, 0, nullptr, false, true},
      {"not found, editor", FEATURE_FLAG_NotFound, 2, 0x2, nullptr, 0, nullptr, false, false},
      {"not found, other mode", FEATURE_FLAG_NotFound, 0, 0x2, nullptr, 0, nullptr, false, false},
      {"torn off, not shown", FEATURE_FLAG_TornOff, 2, 0x2, nullptr, 0, nullptr, false, false},
      {"torn off, shown", FEATURE_FLAG_TornOff, 2, 0x2, nullptr, 0, nullptr, true, true},
      {"mask -1", 0, 1, 0x2, &kAll, 0, nullptr, false, true},
      {"mask 0", FEATURE_FLAG_Flagged, 1, 0x2, &kNone, 0, nullptr, false, false},
      {"mask hit", FEATURE_FLAG_Flagged, 1, 0x2, &kOnlyFlagged, 0, nullptr, false, true},
      {"mask miss", 0, 1, 0x2, &kOnlyFlagged, 0, nullptr, false, false},
      {"type in mask", 0, 2, 0x2, nullptr, 1 << FEATURE_TYPE_Linear, nullptr, false, true},
      {"type not in mask", 0, 2, 0x2, nullptr, 1 << FEATURE_TYPE_Text, nullptr, false, false},
      {"filter matches", 0, 2, 0x2, nullptr, 0, "ERB", false, true},
      {"filter misses", 0, 2, 0x2, nullptr, 0, "zz", false, false},
      {"empty filter", 0, 2, 0x2, nullptr, 0, "", false, true},
  };
  gSettings.dialog.draft.iActiveMenuType = 1;  // the default: hidden through the group still shows
  // This tree is not the loaded one, so TearDown does not know it and the test destroys it itself
  // at the end.
  QVLIB_SYMBOLOGYFEATURE* t = featureTest::build("T\n  Kerbs/\n    kerb\n");
  QVLIB_SYMBOLOGYFEATURE* kerb = find(t, "kerb");
  QVLIB_SYMBOLOGYFEATURE* kerbs = find(t, "Kerbs");
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigned, not or-ed, so the flags of one case do not leak into the next.
    kerb->flags = c.flags;
    EXPECT_EQ(featureListBox_isFeatureShown(kerb, &c.privileges, false, false, c.required, &c.types, c.filter,
                                            FEATURELISTBOX_FILTER_Name, c.tornOff, false, c.mode),
              c.shown);
  }
  // Under the alternate menu type (0) a feature hidden through its group is hidden in drafting.
  gSettings.dialog.draft.iActiveMenuType = 0;
  kerb->flags = FEATURE_FLAG_HiddenAlt;
  const uint32_t drafter = 0x2;
  EXPECT_FALSE(featureListBox_isFeatureShown(kerb, &drafter, false, false, nullptr, nullptr, nullptr,
                                             FEATURELISTBOX_FILTER_Name, false, false, 1));
  EXPECT_TRUE(featureListBox_isFeatureShown(kerb, &drafter, false, false, nullptr, nullptr, nullptr,
                                            FEATURELISTBOX_FILTER_Name, false, false, 2))
      << "the editor shows it";
  // Groups pass the type mask and the filter; a null record or user shows nothing.
  int32_t textOnly = 1 << FEATURE_TYPE_Text;
  uint32_t editorPrivileges = 0x2;
  // keepGroupRows is false here and the group still passes, although "zz" matches nothing. Leaving
  // group rows out of a filtered list is therefore not decided by this function but during the row
  // walk.
  EXPECT_TRUE(featureListBox_isFeatureShown(kerbs, &editorPrivileges, false, false, nullptr, &textOnly, "zz", 1,
                                            false, false, 2));
  // Every other rule is open here, so the refusal comes from the missing user alone.
  EXPECT_FALSE(featureListBox_isFeatureShown(kerbs, nullptr, false, false, nullptr, nullptr, nullptr, 0, false,
                                             false, 2));
  EXPECT_FALSE(featureListBox_isFeatureShown(nullptr, &editorPrivileges, false, false, nullptr, nullptr, nullptr, 0,
                                             false, false, 2));
  // The filter looks in the parts the switches name, ignoring case.
  std::strcpy(kerb->options.description, "Edge of road");
  std::strcpy(kerb->options.symbology.levelName, "Road_Kerb");
  EXPECT_TRUE(feature_matchFilterString(kerb, "EDGE", FEATURELISTBOX_FILTER_Description));
  EXPECT_FALSE(feature_matchFilterString(kerb, "EDGE", FEATURELISTBOX_FILTER_Name));
  EXPECT_TRUE(feature_matchFilterString(kerb, "road_k", FEATURELISTBOX_FILTER_Level));
  // "rbs" occurs in the parent's name "Kerbs" but not in "kerb", so only the parent lookup can
  // give this match.
  EXPECT_TRUE(feature_matchFilterString(kerb, "rbs", FEATURELISTBOX_FILTER_ParentName));
  // An empty text matches nothing here even with every switch on, while the "empty filter" case
  // above shows the row. The visibility check must therefore treat an empty filter as no filter
  // before it relies on this match.
  EXPECT_FALSE(feature_matchFilterString(kerb, "", 0xFF));
  featureTable_destroyList(&t);
}

TEST_F(FeatureListBox, IconsAndColoursFollowTheirTables) {
  // filled only separates the two icons of type 2. With 0x8 set the other flags decide: 0x10 picks
  // the open form, root picks the table icons, and 0x10000 picks the drop-down icons. Negative ids
  // are valid results, not errors.
  struct Case {
    uint32_t flags;
    int type;
    bool filled, root;
    int icon;
  } cases[] = {
      {0, 0, false, false, 38800},  {0, 1, false, false, 38801},  {0, 2, true, false, 38803},
      {0, 2, false, false, 38804},  {0, 3, false, false, 38802},  {0, 4, false, false, 38840},
      {0, 5, false, false, 0},      {0, 6, false, false, 39350},  {0, 10, false, false, 39354},
      {0x8 | 0x10 | 0x10000, 0, false, false, 39380}, {0x8 | 0x10, 0, false, true, 39355},
      {0x8 | 0x10, 0, false, false, -6802},           {0x8 | 0x10000, 0, false, false, 39381},
      {0x8, 0, false, true, 39356},                   {0x8, 0, false, false, -6801},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.icon);
    EXPECT_EQ(feature_getIconByType(c.flags, c.type, c.filled, c.root), c.icon);
  }
  QVLIB_SYMBOLOGYFEATURE* t = featureTest::build("T\n  a\n  G/\n    b\n");
  FEATURELISTBOX_PALETTE p{};
  // Every entry differs, so a result names the index it came from: 114 means entry 14. Entries
  // from 16 up stay 0 and would show a lookup beyond the expected range.
  for (int i = 0; i < 16; ++i) p.colours[i] = 100 + i;
  QVLIB_SYMBOLOGYFEATURE* a = find(t, "a");
  EXPECT_EQ(featureListBox_getRowColour(t, &p), 101);
  EXPECT_EQ(featureListBox_getRowColour(a, &p), -1);
  EXPECT_EQ(featureListBox_getRowColour(a, nullptr), -1);
  a->flags = FEATURE_FLAG_TornOff;
  EXPECT_EQ(featureListBox_getRowColour(a, &p), 114);
  // A record can earn several colours and only one is used. Here entry 4 wins over the torn-off
  // entry 14, and in the next case the hidden entry 5 wins over entry 4.
  a->flags = FEATURE_FLAG_Temporary | FEATURE_FLAG_TornOff;
  EXPECT_EQ(featureListBox_getRowColour(a, &p), 104);
  a->flags = FEATURE_FLAG_Hidden | FEATURE_FLAG_Flagged;
  EXPECT_EQ(featureListBox_getRowColour(a, &p), 105);
  featureTable_destroyList(&t);
}

TEST_F(FeatureListBox, RowsFollowOpenGroupsFiltersAndDropDowns) {
  RawItemHdr* lb = openEditor("T\n  Kerbs/\n    kerb\n    -\n  Open/\n    open kerb\n  wall\n");
  ASSERT_NE(lb, nullptr);
  rec("Open")->flags |= FEATURE_FLAG_Open;
  // Rebuilds the list from the loaded tree with torn-off records shown and rows renumbered. Flag
  // changes made by the test reach the rows only through another call.
  auto update = [&](const char* filter, bool keep, int mode = 2, bool expand = false) {
    return featureListBox_update(tree(), lb, mode, nullptr, nullptr, filter, FEATURELISTBOX_FILTER_Name, true, keep,
                                 true, expand);
  };
  ASSERT_EQ(update(nullptr, true), 0);
  EXPECT_EQ(rows(lb), "T .Kerbs .Open ..open kerb .wall ");
  // 39355 is the icon of an open table root, 0x8 | 0x10 with root set in the table above.
  EXPECT_EQ(icon(lb, 0), 39355);
  EXPECT_EQ(icon(lb, 1), -6801);
  EXPECT_EQ(icon(lb, 2), -6802);
  // Row 3 counts the visible rows from 0: T, Kerbs, Open, open kerb. The closed Kerbs hides its
  // member, which takes no row number.
  EXPECT_EQ(featureListBox_getFeatureByRow(lb, 3), rec("open kerb"));
  // A filter without kept group rows shows what matches inside closed groups, without groups.
  ASSERT_EQ(update("kerb", false), 0);
  EXPECT_EQ(rows(lb), "..kerb ..open kerb ");  // below the passed-over root and group
  // With group rows kept, a closed group hides its contents.
  ASSERT_EQ(update("kerb", true), 0);
  // T and Open stay although neither name contains "kerb", because groups pass the filter. The
  // feature wall does not match and goes.
  EXPECT_EQ(rows(lb), "T .Kerbs .Open ..open kerb ");
  // A separator is a "-" row.
  rec("Kerbs")->flags |= FEATURE_FLAG_Open;
  ASSERT_EQ(update(nullptr, true), 0);
  EXPECT_EQ(rows(lb), "T .Kerbs ..kerb - .Open ..open kerb .wall ");
  // A drop-down group whose members are all drop-down stays closed unless drop-downs expand;
  // the next group shows as its own flags say.
  QVLIB_SYMBOLOGYFEATURE* kerbs = rec("Kerbs");
  kerbs->flags |= FEATURE_FLAG_Dropdown;
  rec("kerb")->flags |= FEATURE_FLAG_Dropdown;
  ASSERT_EQ(update(nullptr, true, 1), 0);
  // Kerbs still carries the open flag from the step before, yet its members have no rows: the
  // drop-down rule overrides the flag.
  EXPECT_EQ(rows(lb), "T .Kerbs .Open ..open kerb .wall ");
  // The icon is the open drop-down one, since it follows the flags and not the rows shown. The
  // separator was not given the drop-down flag here, and it does not stop the group from counting
  // as all drop-down.
  EXPECT_EQ(icon(lb, 1), 39380);
  ASSERT_EQ(update(nullptr, true, 1, true), 0);
  EXPECT_EQ(rows(lb), "T .Kerbs ..kerb - .Open ..open kerb .wall ");
  // A drop-down group with a member that is no drop-down shows the plain folder icons.
  rec("kerb")->flags &= ~uint32_t(FEATURE_FLAG_Dropdown);
  ASSERT_EQ(update(nullptr, true, 1), 0);
  EXPECT_EQ(icon(lb, 1), -6802);
  EXPECT_EQ(featureListBox_update(nullptr, lb, 2, nullptr, nullptr, nullptr, 0, true, true, true, true), kError);
  EXPECT_EQ(featureListBox_update(tree(), nullptr, 2, nullptr, nullptr, nullptr, 0, true, true, true, true), kError);
}

TEST_F(FeatureListBox, SelectionsTravelToAndFromTheSelectedFlag) {
  RawItemHdr* lb = openEditor("T\n  G/\n    a\n    b\n  c\n");
  // Opening G gives its members rows, so the numbers used below are T 0, G 1, a 2, b 3 and c 4.
  rec("G")->flags |= FEATURE_FLAG_Open;
  ASSERT_EQ(featureListBox_update(tree(), lb, 2, nullptr, nullptr, nullptr, 0, true, true, true, true), 0);
  // Nothing selected: -1 and the outputs untouched.
  WChar name[256] = u"untouched";
  // Sentinel values: a call that finds no selection must leave every output as it was, so callers
  // may not read them after -1.
  FEATURELISTBOX_ROWINFO info{7, 7, 7, 7};
  int row = 42;
  EXPECT_EQ(featureListBox_getSelectedId(lb, name, &info, &row), -1);
  EXPECT_EQ(std::u16string(name), u"untouched");
  EXPECT_EQ(info.id, 7);
  EXPECT_EQ(row, 42);
  EXPECT_EQ(featureListBox_getSelectedFeature(lb, tree()), nullptr);

  select(lb, 1);  // G
  select(lb, 4);  // c
  EXPECT_EQ(featureListBox_getSelectedId(lb, name, &info, &row), rec("G")->id);
  EXPECT_EQ(std::u16string(name), u"G");
  EXPECT_EQ(info.indentLevel, 1);
  EXPECT_EQ(info.iconId, -6802);
  EXPECT_EQ(row, 1);
  // row still holds 1 from the first call when it is passed in, and comes back as 4. Name and info
  // may be null when only the id is wanted.
  EXPECT_EQ(featureListBox_getNextSelectedId(lb, nullptr, nullptr, &row), rec("c")->id);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(featureListBox_getNextSelectedId(lb, nullptr, nullptr, &row), -1);

  // Only G and c are selected in the list; a and b get the flag as descendants of G. The root is
  // not selected and stays clear.
  featureListBox_getSelections(tree(), lb, true, true);
  for (const char* n : {"G", "a", "b", "c"}) EXPECT_TRUE(rec(n)->flags & FEATURE_FLAG_Selected) << n;
  EXPECT_FALSE(tree()->flags & FEATURE_FLAG_Selected);
  // Clearing first is what removes the flag that the previous call left on a; without it the old
  // descendants would still count as selected.
  featureListBox_getSelections(tree(), lb, true, false);
  EXPECT_FALSE(rec("a")->flags & FEATURE_FLAG_Selected);

  // Back from the flags: only b.
  featureListBox_clearSelections(tree());
  rec("b")->flags |= FEATURE_FLAG_Selected;
  EXPECT_EQ(featureListBox_setSelections(tree(), lb, true), 0);
  // Rows 1 and 4 were selected before, so this also shows that clearFirst drops the old list
  // selection.
  EXPECT_EQ(selectedRows(lb), std::vector<int>{3});
  featureListBox_clearSelections(tree());
  // With no flagged record the call reports an error, but the list has been cleared all the same.
  // A caller cannot take kError to mean that nothing changed.
  EXPECT_EQ(featureListBox_setSelections(tree(), lb, true), kError);
  EXPECT_TRUE(selectedRows(lb).empty());

  // A copy of the selection: a selected group comes with its descendants.
  select(lb, 1);
  // The destination is created and later destroyed by the test; the call only fills it with
  // copies.
  QVLIB_SYMBOLOGYFEATURE* copy = featureTable_createList(u"Copy");
  EXPECT_EQ(featureTable_createFromSelections(copy, nullptr, lb), 0);
  EXPECT_EQ(featureTest::text(copy), "Copy\n  G/\n    a\n    b\n");
  // The selected flags in the source tree are clear again afterwards, so a caller that still needs
  // them must set them anew from the list.
  EXPECT_EQ(featureTable_findFirstByFlag(tree(), FEATURE_FLAG_Selected), nullptr);
  featureTable_destroyList(&copy);
}

TEST_F(FeatureListBox, SelectingAFeatureInsideTwoClosedGroupsOpensBothAndRebuilds) {
  RawItemHdr* lb = openEditor("T\n  Outer/\n    Inner/\n      deep\n  after\n");
  ASSERT_EQ(featureListBox_update(tree(), lb, 2, nullptr, nullptr, nullptr, 0, true, true, true, true), 0);
  EXPECT_EQ(rows(lb), "T .Outer .after ");
  QVLIB_SYMBOLOGYFEATURE* deep = rec("deep");
  // No list box is passed: the function works on the editor's own list. Since opening the groups
  // changes which rows exist, row 3 below is a position in the rebuilt list, not in the one read
  // above.
  ASSERT_EQ(featureListBox_selectRowByFeature(tree(), deep, false, true, true, true), 0);
  EXPECT_TRUE(rec("Outer")->flags & FEATURE_FLAG_Open);
  EXPECT_TRUE(rec("Inner")->flags & FEATURE_FLAG_Open);
  EXPECT_EQ(rows(lb), "T .Outer ..Inner ...deep .after ");
  EXPECT_EQ(selectedRows(lb), std::vector<int>{3});
  // Without the editor there is no list to select in.
  closeEditor();
  // The tree belongs to the settings and outlives the dialog, so deep is still a valid record here
  // and only the missing list causes the error.
  EXPECT_EQ(featureListBox_selectRowByFeature(tree(), deep, false, true, true, true), kError);
}

TEST_F(FeatureListBox, MovingTheSelectionKeepsItSelected) {
  RawItemHdr* lb = openEditor("T\n  a\n  b\n  c\n");
  ASSERT_EQ(featureListBox_update(tree(), lb, 2, nullptr, nullptr, nullptr, 0, true, true, true, true), 0);
  select(lb, 3);  // c
  // With this direction c goes from last to first below the root. The list is rebuilt as part of
  // the move, and the selection follows the record from row 3 to row 1.
  ASSERT_EQ(feature_moveSelections(editor, lb, 2500), 0);
  EXPECT_EQ(featureTest::text(tree()), "T\n  c\n  a\n  b\n");
  EXPECT_EQ(rows(lb), "T .c .a .b ");
  EXPECT_EQ(selectedRows(lb), std::vector<int>{1});
  // The moved flag may not stay behind on a record once the call returns.
  EXPECT_EQ(featureTable_findFirstByFlag(tree(), FEATURE_FLAG_Moved), nullptr);
}

TEST_F(FeatureListBox, ToolsRefuseNoSelectionAndGroups) {
  RawItemHdr* lb = openEditor("T\n  G/\n  a\n");
  ASSERT_EQ(featureListBox_update(tree(), lb, 2, nullptr, nullptr, nullptr, 0, true, true, true, true), 0);
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  // Each refusal shows one message box, so two answers are queued before the two calls. The boxes
  // are then read back in the order shown: 0 for no selection, 1 for the group.
  dlgHost_pushAnswer(ACTIONBUTTON_OK_CODE);
  dlgHost_pushAnswer(ACTIONBUTTON_OK_CODE);
  EXPECT_EQ(featureTable_getSelectedFeature(tree()), nullptr);
  select(lb, 1);
  EXPECT_EQ(featureTable_getSelectedFeature(tree()), nullptr);
  DlgHostMessageBox b{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &b));
  EXPECT_EQ(std::u16string(b.text), featureText::kNoFeatureSelected);
  ASSERT_TRUE(dlgHost_getShownBox(1, &b));
  EXPECT_EQ(std::u16string(b.text), featureText::kGroupSelected);
  // select only adds rows, so G would still be selected beside the feature without this.
  mdlDialog_listBoxSelectCells(lb, 0, -1, 0, -1, false, false);
  select(lb, 2);
  EXPECT_EQ(featureTable_getSelectedFeature(tree()), rec("a"));
}

TEST_F(FeatureListBox, CommittingTheEditorsOptionsRenamesAnAutomaticallyNamedFeature) {
  RawItemHdr* lb = openEditor("T\n  auto\n  own\n");
  ASSERT_EQ(featureListBox_update(tree(), lb, 2, nullptr, nullptr, nullptr, 0, true, true, true, true), 0);
  // This is the editor's own working copy of the options, which featureTable_commitChange writes
  // to the selected record.
  QVLIB_SYMBOLOGYDIALOG* edited = fteDialog_getSymbologyDialog();
  // Starts from the record's current options so that the level is the only difference to commit.
  // It must run before the commit, and the row selected must be that of the same record.
  auto prepare = [&](const char* name) {
    *edited = rec(name)->options;
    edited->switches.levelOn = 1;
    std::strcpy(edited->symbology.levelName, "Road");
  };
  rec("auto")->flags |= FEATURE_FLAG_AutoName;
  prepare("auto");
  select(lb, 1);
  ASSERT_EQ(featureTable_commitChange(tree()), 0);
  WChar expected[256] = {};
  // The expected name is worked out from the same options rather than written as text, so the test
  // does not depend on the naming pattern. The limit of 254 leaves room in the 256-character
  // buffer.
  ASSERT_EQ(featureSym_getDefaultName(edited, expected, true, 254), 0);
  EXPECT_EQ(rt::fromUtf8(rec(expected[0] ? rt::toUtf8(expected).c_str() : "auto")->options.name), expected);
  EXPECT_STREQ(rec(rt::toUtf8(expected).c_str())->options.symbology.levelName, "Road");
  // The key-in script is made anew from the committed options, so it has to mention the new level
  // too.
  EXPECT_NE(std::string(rec(rt::toUtf8(expected).c_str())->options.keyinScript).find("Road"), std::string::npos);
  // A feature with its own name keeps it.
  mdlDialog_listBoxSelectCells(lb, 0, -1, 0, -1, false, false);
  prepare("own");
  select(lb, 2);
  ASSERT_EQ(featureTable_commitChange(tree()), 0);
  // Reached by position, as the second child, because a lookup by name would fail to find the
  // record if it had wrongly been renamed.
  EXPECT_STREQ(tree()->firstChild->next->options.name, "own");
  EXPECT_STREQ(tree()->firstChild->next->options.symbology.levelName, "Road");
}

TEST_F(FeatureListBox, TheEditorTitleNamesOneTableOrShortensSeveral) {
  // One character more than the size passed below, which stands for the whole buffer including the
  // terminator.
  WChar out[97];
  ASSERT_EQ(featureTable_getAbbrevNameList(out, u"Roads", 96), 0);
  EXPECT_EQ(std::u16string(out), u"Feature Table: 'Roads'");
  std::u16string many;
  // Makes TableA to TableT: 20 names of 6 characters and 19 commas, 139 in all, which cannot fit
  // in 96 and forces the shortening.
  for (int i = 0; i < 20; ++i) many += (i ? u"," : u"") + std::u16string(u"Table") + char16_t(u'A' + i);
  ASSERT_EQ(featureTable_getAbbrevNameList(out, many.c_str(), 96), 0);
  std::u16string title(out);
  EXPECT_EQ(title.rfind(u"Feature Tables: 'TableA,TableB,", 0), 0u) << rt::toUtf8(title);
  EXPECT_NE(title.find(u"...'"), std::u16string::npos) << rt::toUtf8(title);
  // 95 characters and the terminator fill the 96 exactly.
  EXPECT_LE(title.size(), 95u);
  EXPECT_EQ(featureTable_getAbbrevNameList(out, u"Roads", 0), kError);
  EXPECT_EQ(featureTable_getAbbrevNameList(nullptr, u"Roads", 96), kError);
}

TEST_F(FeatureListBox, ClosingTheEditorFreesItsRows) {
  RawItemHdr* lb = openEditor("T\n  a\n  b\n");
  // A model the list box only showed is destroyed by the rebuild; the rebuilt ones belong to
  // the list box, which frees the one it holds when the dialog closes.
  ASSERT_EQ(mdlDialog_listBoxSetListModelP(lb, mdlListModel_create(1), 1), 0);
  EXPECT_FALSE(dialogMgr_listBoxOwnsListModel(lb));
  // The first pass replaces the model that was only shown, the second one that the list box owns,
  // so both ways of releasing a model are run.
  for (int pass = 0; pass < 2; ++pass)
    ASSERT_EQ(featureListBox_update(tree(), lb, 2, nullptr, nullptr, nullptr, 0, true, true, true, true), 0);
  EXPECT_TRUE(dialogMgr_listBoxOwnsListModel(lb));
  // Three rows for T, a and b: the second pass replaced the rows instead of adding to them, which
  // would give 6.
  EXPECT_EQ(mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(lb)), 3);
  closeEditor();
#ifdef QV_LEAK_CHECK
  // The check runs after an explicit close, since TearDown would come too late for it. The loaded
  // tree is still alive but reachable through the settings, so it does not count as a leak.
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

}  // namespace
