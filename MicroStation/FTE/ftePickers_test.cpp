// Edit-buffer pickers: lists cut at their last separator, the tag-set and allowed-tag pickers
// (no sets, a set the model lacks, the chosen pairs), tag values over the limit warned of with 512
// and cut at a row's end, the text-style picker's choice committed, pickers refused without
// the right to edit, the Item Type Properties rows, the cell library handed to an open
// cell-scale dialog, and the VBA project named by its shortest form.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/FTE/ftePickers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "MicroStation/FTE/fteEditBufferTest.h"
#include "MicroStation/FTE/ftePickersTexts.h"
#include "MicroStation/FTE/fteHooks.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvItemType/qvItemType.h"
#include "MicroStation/Conform/conformCellSelector.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/FileDialog.h"
#include "host/dgn/DgnModel.h"
#include "host/itemtype/ItemTypes.h"
#include "host/tag/mdlTag.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

TEST(PickerLists, CutAtTheLastSeparatorThatFits) {
  struct Case {
    const char* text;
    size_t max;
    char separator, quote;
    const char* expected;
  };
  const Case cases[] = {
      {"a,b,c", 5, ',', 0, "a,b,c"},          // fits whole
      {"aa,bb,cc", 6, ',', 0, "aa,bb"},       // the last separator within the limit
      {"aa,bb,cc", 5, ',', 0, "aa,bb"},       // a separator just past the kept text
      {"abcdefgh", 4, ',', 0, "abcd"},        // none: cut at the limit
      {"\"a,b\",c,d", 7, ',', '"', "\"a,b\",c"},
      {"\"a,b,c,d\",e", 6, ',', '"', "\"a,b,c"},  // only quoted separators: cut at the limit
      {"x`y`z", 3, '`', 0, "x`y"},
  };
  for (Case const& c : cases)
    EXPECT_EQ(ftePickers_cutAtSeparator(c.text, c.max, c.separator, c.quote), c.expected) << c.text << " " << c.max;
}

class Pickers : public fteTest::EditBuffer {
 protected:
  // The plug-in's hooks, as loading it publishes them (the list cells' editors need them).
  void SetUp() override {
    EditBuffer::SetUp();
    ASSERT_EQ(mainHooks_publishHooks(), 0);
  }
  // An active design with the tag sets Pipe (Owner, Depth) and Valve (Kind) and two text styles.
  void useTagDesign() {
    dgnTest::FileBuilder fb(u"pickers.dgn");
    fb.File().Tables().tagSets = {
        {1, WString(u"Pipe"), 0,
         {{1, WString(u"Owner"), WString(u"Owner"), MSELM_TAG_CHARACTER, WString(u"City"), 0},
          {2, WString(u"Depth"), WString(), MSELM_TAG_LONG, WString(u"7"), 0}}},
        {2, WString(u"Valve"), 0, {{1, WString(u"Kind"), WString(), MSELM_TAG_CHARACTER, WString(u"Gate"), 0}}},
    };
    fb.Activate();
  }
  static QVLIB_SYMBOLOGYDIALOG& o() { return *fteDialog_getSymbologyDialog(); }
  static QVLIB_SYMBOLOGYFEATURE* kerb() { return featureTest::find(featureModel_getSettings()->loadedTree, "Kerb"); }
};

TEST_F(Pickers, TagSetsAreChosenFromTheModel) {
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  keyinHost_run(u"QUORVEX EDIT PICKTAGSETS");  // a design without tag sets
  EXPECT_EQ(box(0), rt::toUtf8(fteText::kNoTagSets));
  useTagDesign();
  script("dialog 59003\nselect lBox 59800 1\npress pBtn 60000\n");
  keyinHost_run(u"QUORVEX EDIT PICKTAGSETS");
  EXPECT_STREQ(o().symbology.tagSetNames, "Valve");
  EXPECT_STREQ(kerb()->options.symbology.tagSetNames, "Valve") << "committed";
}

TEST_F(Pickers, AllowedTagsOfASetTheModelLacksWriteNothing) {
  useTagDesign();
  o().switches.tagSetsOn = 1;
  std::strcpy(o().symbology.tagSetNames, "Pipe,Culvert,Drain");
  std::strcpy(o().symbology.tagNames, "unchanged");
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  keyinHost_run(u"QUORVEX EDIT ALLOWEDTAGS");
  EXPECT_NE(box(0).find("could not be found:\n\nCulvert\nDrain\n"), std::string::npos) << box(0);
  EXPECT_STREQ(o().symbology.tagNames, "unchanged");
  // With every set known the chosen rows become "set,tag" pairs.
  std::strcpy(o().symbology.tagSetNames, "Pipe,Valve");
  script("dialog 59003\nselect lBox 59800 1,2\npress pBtn 60000\n");
  keyinHost_run(u"QUORVEX EDIT ALLOWEDTAGS");
  EXPECT_STREQ(o().symbology.tagNames, "Pipe,Depth,Valve,Kind");
  // No allowed sets at all.
  o().switches.tagSetsOn = 0;
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  keyinHost_run(u"QUORVEX EDIT ALLOWEDTAGS");
  EXPECT_EQ(box(dlgHost_shownCount() - 1), rt::toUtf8(fteText::kNoAllowedTagSets));
}

TEST_F(Pickers, TagValuesOverTheLimitAreWarnedOfAndCutAtARowsEnd) {
  useTagDesign();
  o().switches.tagSetsOn = 1;
  std::strcpy(o().symbology.tagSetNames, "Pipe,Valve");
  std::strcpy(o().symbology.tagNames, "<ALL>");
  // Rows: Owner (text), Depth (integer), Kind (text); the integer row takes a list of odd numbers
  // that no range shortens.
  const std::string long200(200, 'v');
  std::string odd;
  for (int k = 1; odd.size() + 5 < 250; k += 2) odd += (odd.empty() ? "" : ",") + std::to_string(k);
  std::string steps = "dialog 59007\n";
  for (int r = 0; r < 3; ++r)
    steps += "edit lBox 59800 " + std::to_string(r) + " 3 \"" + (r == 1 ? odd : long200) + "\"\n";
  steps += "press pBtn 60000\n";
  script(steps.c_str());
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  keyinHost_run(u"QUORVEX EDIT TAGVALUES");
  ASSERT_EQ(dlgHost_shownCount(), 1);
  EXPECT_NE(box(0).find("maximum limit of 512 characters"), std::string::npos) << box(0);
  const std::string values = o().symbology.tagValues;
  EXPECT_LE(values.size(), 511u);
  EXPECT_EQ(values.back(), ';') << "whole rows only";
  EXPECT_EQ(std::count(values.begin(), values.end(), ';'), 2) << values;
}

// The tag-value cells are edited by their editors: the type and display state are chosen by name
// (another name is refused), and a match value is normalised by its row's type: an integer range
// list, a list of reals, or text as typed.
TEST_F(Pickers, TagValueCellsAreEditedByTheirTypeValueAndDisplayEditors) {
  useTagDesign();
  o().switches.tagSetsOn = 1;
  std::strcpy(o().symbology.tagSetNames, "Pipe,Valve");
  std::strcpy(o().symbology.tagNames, "<ALL>");
  script("dialog 59007\n"
         "edit lBox 59800 0 2 \"Integer\"\n"
         "edit lBox 59800 0 3 \"9,5,3,4\"\n"
         "edit lBox 59800 1 2 \"Character\"\n"
         "edit lBox 59800 1 3 \"9,5,3\"\n"
         "edit lBox 59800 2 2 \"Text\"\n"
         "edit lBox 59800 2 4 \"Off\"\n"
         "press pBtn 60000\n");
  keyinHost_run(u"QUORVEX EDIT TAGVALUES");
  const std::string values = o().symbology.tagValues;
  EXPECT_NE(values.find("3-5,9"), std::string::npos) << values;
  EXPECT_NE(values.find("9,5,3"), std::string::npos) << "text as typed: " << values;
  EXPECT_EQ(values.find("Text"), std::string::npos) << values;
}

TEST_F(Pickers, ItemTypePropertiesEditedInTheListBecomeTheSelectionText) {
  {
    dgnTest::FileBuilder fb(u"items.dgn");
    fb.ItemTypeLibrary({u"Assets", {{u"Pump", {{u"Tag", ITEMTYPE_String}, {u"Power", ITEMTYPE_Double}}}}});
    fb.Activate();
  }
  // Rows in name order: Assets, Pump, Power, Tag.
  script("dialog 59007\nedit lBox 59800 2 1 \"1\"\nedit lBox 59800 2 3 \"5*\"\npress pBtn 60000\n");
  keyinHost_run(u"QUORVEX EDIT ITEMTYPES PROPERTIES");
  const std::string items = o().symbology.itemTypes;
  EXPECT_NE(items.find("Assets.Pump.Power"), std::string::npos) << items;
  EXPECT_NE(items.find("5*"), std::string::npos) << items;
  EXPECT_EQ(items.find("Tag"), std::string::npos) << "only the property given a value";
}

// The rows of the Item Type Properties box: properties only in a dialog that holds its list,
// indented under their item type with their type's name and icon, "Yes"/"No" and the level.
TEST_F(Pickers, ItemTypeRowsNestTheirPropertiesUnderTheirType) {
  {
    dgnTest::FileBuilder fb(u"items.dgn");
    fb.ItemTypeLibrary({u"Assets", {{u"Pump", {{u"Power", ITEMTYPE_Double}}}}});
    fb.Activate();
  }
  QVLIB_LINKEDLISTNODE* tree = qvItemType_getLibraryList(mdlModelRef_getActive(), false, u"");
  ASSERT_NE(tree, nullptr);
  auto rows = [&](MSDialogP dialog) {
    ListModelP model = mdlListModel_create(5);
    EXPECT_EQ(fteHooks_fillItemTypeList(dialog, model, tree), 0);
    std::vector<std::string> out;
    for (int r = 0; r < mdlListModel_getRowCount(model); ++r) {
      std::string row;
      for (int c = 0; c < 5; ++c) {
        ListCellP cell = mdlListModel_getCellAtIndexes(model, r, c);
        WCharCP text = nullptr;
        mdlListCell_getDisplayText(cell, &text);
        Int32 icon = 0;
        mdlListCell_getIcon(cell, &icon, nullptr, nullptr);
        row += rt::toUtf8(text ? text : u"");
        if (icon) row += "[" + std::to_string(icon) + "]";
        if (c == 0) row += "+" + std::to_string(mdlListCell_getPixelIndent(cell));
        row += "|";
      }
      out.push_back(row);
    }
    mdlListModel_destroy(model, true);
    return out;
  };
  EXPECT_EQ(rows(nullptr), (std::vector<std::string>{"Assets[39511]+0|||||", "Pump[39500]+32|||||"}));
  ListModelP shown = mdlListModel_create(5);
  mdlListModel_addRow(shown, mdlListRow_create(shown));  // the box shows no empty list
  MSDialogP box = qvDialogMsgBox_listBoxModify(nullptr, nullptr, nullptr, shown, nullptr, u"Items", nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr, 0, false, nullptr, 0, 0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(rows(box), (std::vector<std::string>{"Assets[39511]+0|||||", "Pump[39500]+32|||||",
                                                 "Power[39507]+64|No|Double[39507]||0|"}));
  mdlDialog_closeDialog(box);
  EXPECT_EQ(fteHooks_fillItemTypeList(nullptr, nullptr, tree), 0x8000);
  ListModelP empty = mdlListModel_create(5);
  EXPECT_EQ(fteHooks_fillItemTypeList(nullptr, empty, nullptr), 0x8000);
  mdlListModel_destroy(empty, true);
  qvList_destroy(&tree);
}

TEST_F(Pickers, TextStylesNeedAnOptionDialogAndTheRightToEdit) {
  mdlDialog_closeDialog(options);
  keyinHost_run(u"QUORVEX EDIT PICKTEXTSTYLES");  // no option dialog: no picker (nothing scripted is taken)
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  gSettings.currentUser.ulPrivileges = 0;
  keyinHost_run(u"QUORVEX EDIT PICKTAGSETS");
  EXPECT_EQ(dlgHost_shownCount(), 0) << "without the right to edit nothing opens";
}

// While Conform's cell-scale check dialog (49) is open the chosen library goes to it, also for a
// user who may not edit, and the feature keeps its own library.
TEST_F(Pickers, TheCellLibraryGoesToTheOpenCellScaleDialog) {
  static std::u16string taken;
  static int dialogId = 0;
  ftePickers_setCellLibraryAttach([](MSDialogP db, WCharCP library) {
    taken = library;
    dialogId = mdlDialog_getId(db);
    return 0;
  });
  ASSERT_EQ(mainSettings_publish(), 0);
  std::strcpy(o().symbology.cellLibrary, "own.cel");
  MSDialogP cellScale = mdlDialog_open(nullptr, 49);
  ASSERT_NE(cellScale, nullptr);
  gSettings.currentUser.ulPrivileges = 0;
  dlgHost_pushFileAnswer(u"C:\\cells\\signs.cel");
  cmd_0x031c0200(nullptr);
  EXPECT_EQ(taken, u"C:\\cells\\signs.cel");
  EXPECT_EQ(dialogId, 49);
  EXPECT_STREQ(o().symbology.cellLibrary, "own.cel");
  mdlDialog_closeDialog(cellScale);
  ftePickers_setCellLibraryAttach(&conformKeyin_attachCellLibrary);
}

// The VBA project picker names the project in the tag macro text: by its bare name when the VBA
// search path finds it there, else by its full path; a cancel or a user without the right to
// edit changes nothing and commits nothing.
TEST_F(Pickers, TheVbaProjectIsNamedByItsShortestFormAndCommitted) {
  rt::testing::TempDir dir;
  std::filesystem::create_directories(dir / "vba");
  std::filesystem::create_directories(dir / "elsewhere");
  for (const char* name : {"vba/Tags.mvba", "elsewhere/Other.mvba"}) std::ofstream(dir / name) << "project";
  mdlSystem_defineCfgVar(u"MS_VBASEARCHDIRECTORIES", rt::fromUtf8(dir / "vba/").c_str(), ConfigurationVariableLevel::User);
  const std::u16string found = rt::fromUtf8(dir / "vba/Tags.mvba"), other = rt::fromUtf8(dir / "elsewhere/Other.mvba");
  struct Case {
    const char16_t* answer;  // null: cancelled
    bool mayEdit;
    std::string stored;
  } const cases[] = {
      {found.c_str(), true, "Tags.mvba"},
      {other.c_str(), true, rt::toUtf8(other)},
      {nullptr, true, "kept.mvba"},
      {found.c_str(), false, "kept.mvba"},
  };
  const UInt32 privileges = gSettings.currentUser.ulPrivileges;
  for (Case const& c : cases) {
    std::strcpy(o().symbology.tagMacro, "kept.mvba");
    std::strcpy(kerb()->options.symbology.tagMacro, "kept.mvba");
    gSettings.currentUser.ulPrivileges = c.mayEdit ? privileges : 0;
    const int asked = dlgHost_fileRequestCount();
    if (c.mayEdit) dlgHost_pushFileAnswer(c.answer);
    cmd_0x03102400(nullptr);
    EXPECT_EQ(dlgHost_fileRequestCount(), asked + (c.mayEdit ? 1 : 0));
    EXPECT_EQ(o().symbology.tagMacro, c.stored);
    EXPECT_EQ(kerb()->options.symbology.tagMacro, c.stored) << "committed to the feature";
  }
  DlgHostFileRequest request{};
  ASSERT_TRUE(dlgHost_getFileRequest(dlgHost_fileRequestCount() - 1, &request));
  EXPECT_EQ(std::u16string(request.title), fteText::kVbaProjectTitle);
  EXPECT_EQ(std::u16string(request.defaultFilter), u"*.mvba");
  gSettings.currentUser.ulPrivileges = privileges;
  mdlSystem_deleteCfgVar(u"MS_VBASEARCHDIRECTORIES");
  EXPECT_EQ(dlgHost_unansweredFileRequestCount(), 0);
}

}  // namespace
