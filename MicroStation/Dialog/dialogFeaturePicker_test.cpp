// The feature picker (dialog 64) as the user drives it: choosing features, a group opened by a
// double click, the OK rule, the type buttons and the default titles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Dialog/dialogFeaturePicker.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Tools/toolsFilter.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/dialogmgr/DialogText.h"
#include "host/listmodel/ListModel.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

struct FeaturePicker : ::testing::Test {
  std::unique_ptr<qvtest::DialogResources> resources;
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  void SetUp() override {
    dialogMgr_reset();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    featureModel_resetSettingsForTests();
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(mainSettings_publish(), 0);
    // Rows: T, G, a (inside G when open), kerb, wall.
    tree = featureTest::build("T\n  G/\n    a\n  kerb\n  wall\n");
    featureModel_getSettings()->loadedTree = tree;
  }
  void TearDown() override {
    featureModel_getSettings()->loadedTree = nullptr;
    featureTable_destroyList(&tree);
    featureModel_resetSettingsForTests();
    dialogMgr_reset();
    EXPECT_EQ(dlgHost_rejectedAnswerCount(), 0);
    dlgHost_reset();
    resources.reset();
  }
  void script(const char* text) {
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_loadScript(text, &error), 0) << error;
  }
  // A feature table editor (dialog 1) of the items given, open; null when it does not read.
  MSDialogP openEditor(std::string const& items) {
    Utf8CP error = nullptr;
    const std::string json = R"({"title": "Editor", "extent": [0, 0, 200, 120], "items": [)" + items + "]}";
    if (dialogMgr_registerDefinition(1, json.c_str(), &error) != 0) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    return mdlDialog_open(nullptr, 1);
  }
  bool selected(const char* name) { return featureTest::find(tree, name)->flags & FEATURE_FLAG_Selected; }
  int pick(bool features, bool groups, bool onlyOne, int32_t* types = nullptr) {
    return toolsFeature_selectFeature(nullptr, nullptr, features, groups, onlyOne, 0, nullptr, types, nullptr, nullptr,
                                      false, true, false, nullptr);
  }
};

TEST_F(FeaturePicker, TheChosenFeaturesCarryTheSelectedFlag) {
  script("dialog 64\nselect lBox 36927 2,3\nok\n");
  EXPECT_EQ(pick(true, false, false), 0);
  EXPECT_EQ(std::u16string(gSettings.tools.SelectFeature.WindowTitle), u"Select Features");
  EXPECT_TRUE(selected("kerb"));
  EXPECT_TRUE(selected("wall"));
  EXPECT_FALSE(selected("G"));

  script("dialog 64\nselect lBox 36927 2\ncancel\n");
  EXPECT_EQ(pick(true, false, false), kError);
}

TEST_F(FeaturePicker, TheFilterTextNarrowsTheListAndComesBackToTheCaller) {
  char filter[256] = "wall";
  int restore = 1, mode = 1;  // by name
  // The last text comes back first; the user types another and chooses the one row left.
  script("dialog 64\ntype dTxt 36667 \"kerb\"\nselect lBox 36927 0\nok\n");
  QVLIB_SYMBOLOGYFEATURE* other = featureTest::build("U\n  kerb\n");
  EXPECT_EQ(toolsFeature_selectFeature(other, u"Pick", true, false, true, 0, nullptr, nullptr, filter, &mode, false,
                                       false, false, &restore),
            0);
  EXPECT_STREQ(filter, "kerb");
  EXPECT_EQ(std::u16string(gSettings.tools.SelectFeature.WindowTitle), u"Pick");
  EXPECT_TRUE(featureTest::find(other, "kerb")->flags & FEATURE_FLAG_Selected);
  EXPECT_FALSE(selected("kerb")) << "the loaded tree is not the call's";
  EXPECT_EQ(featureModel_getSettings()->loadedTree, tree) << "and is the loaded tree again";
  featureTable_destroyList(&other);
}

TEST_F(FeaturePicker, ADoubleClickOpensAGroupAndChoosesAFeature) {
  featureTest::find(tree, "G")->flags &= ~uint32_t(FEATURE_FLAG_Open);
  // Double click on G opens it (its feature a becomes row 2); a double click on a feature is OK.
  script("dialog 64\nselect lBox 36927 1 double\nselect lBox 36927 2 double\n");
  EXPECT_EQ(pick(true, true, true), 0);
  EXPECT_TRUE(featureTest::find(tree, "G")->flags & FEATURE_FLAG_Open);
  EXPECT_TRUE(selected("a"));
  EXPECT_EQ(std::u16string(gSettings.tools.SelectFeature.WindowTitle), u"Select a Feature");
}

TEST_F(FeaturePicker, OkNeedsAllowedRowsAndTheTypeButtonsSetTheMask) {
  int32_t types = 2015;
  script("dialog 64\nselect lBox 36927 1\npress pBtn 34642\ncancel\n");
  EXPECT_EQ(pick(true, false, true, &types), kError);
  EXPECT_EQ(types, 0) << "invert on every type gives none";
  EXPECT_EQ(std::u16string(gSettings.tools.SelectFeature.WindowTitle), u"Select a Feature");

  // The OK rule on the open picker: a group without AllowGroups, two rows with one allowed.
  toolsFeature_getPicker()->tree = tree;
  MSDialogP db = mdlDialog_open(nullptr, 64);
  ASSERT_NE(db, nullptr);
  DialogItem* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 36927, 0);
  DialogItem* ok = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, -3, 0);
  ASSERT_TRUE(list && ok);
  struct Row {
    int first, last;
    bool enabled;
  } rows[] = {{1, 1, false}, {2, 2, true}, {2, 3, false}};  // G, kerb, kerb and wall
  for (Row const& r : rows) {
    SCOPED_TRACE(r.first * 10 + r.last);
    const int count = mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(list->rawItemP));
    mdlDialog_listBoxSelectCells(list->rawItemP, 0, count - 1, 0, -1, false, false);
    mdlDialog_listBoxSelectCells(list->rawItemP, r.first, r.last, 0, -1, true, false);
    toolsDialog_updateFeatureSelect(db, list->rawItemP);
    EXPECT_EQ(mdlDialog_itemIsEnabled(db, ok->itemIndex) != 0, r.enabled);
  }
  mdlDialog_closeDialog(db);
  toolsFeature_getPicker()->tree = nullptr;
}

TEST_F(FeaturePicker, TheStringFilterOfTheEditorTakesTheMaskAndTheChosenHistoryText) {
  Utf8CP error = nullptr;
  auto& filter = gSettings.dialog.fte.stringFilter;
  filter.iFeatureTypes = 0;
  filter.iFilterMode = 7;  // filtering: the history stays enabled
  filter.cStringFilterA[0] = 0;
  MSDialogP db = openEditor(R"({"type": "cmbo", "id": 38305, "extent": [5, 5, 100, 12], "hook": 41293},
      {"type": "pBtn", "id": 34642, "label": "Invert", "extent": [5, 25, 40, 12], "hook": 41293})");
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(dialogMgr_runScript(db, "press pBtn 34642\n", &error), 0);
  EXPECT_EQ(filter.iFeatureTypes, 2015);
  DialogItem* combo = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, 38305, 0);
  ListModelP history = mdlDialog_comboBoxGetListModelP(combo->rawItemP);
  ASSERT_EQ(mdlListModel_getRowCount(history), 2) << "no history file: '-' and 'Clear History'";
  ListRowP row = mdlListRow_create(history);
  mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), u"kerb", false);
  mdlListModel_insertRow(history, row, 0);
  ASSERT_EQ(dialogMgr_runScript(db, "set cmbo 38305 \"kerb\"\n", &error), 0);
  EXPECT_STREQ(filter.cStringFilterA, "kerb");
  mdlDialog_closeDialog(db);
  filter.cStringFilterA[0] = 0;
  filter.iFeatureTypes = 0;
}

// The string-filter panel of the picker: each type toggle flips its type's bit of the call's
// mask, the mode toggles the bits of its mode (name 1, description 2, level 4, group 16); the
// restore toggle is off limits without the caller's flag.
TEST_F(FeaturePicker, ThePanelsTogglesChangeTheCallsMaskAndMode) {
  struct Case {
    const char* steps;
    int32_t types, mode;
    int32_t typesAfter;
    int modeAfter;
  } cases[] = {
      {"toggle tBtn 35723\ntoggle tBtn 35725\n", 2015, 1, 2015 & ~(1 << 3) & ~(1 << 6), 1},  // Text, Dimension off
      {"toggle tBtn 35720\n", 0, 1, 1, 1},                                                      // Cell on
      {"toggle tBtn 35373\ntoggle tBtn 35375\n", 2015, 1, 2015, 1 | 2 | 16},                   // description, group
      {"toggle tBtn 35372\n", 2015, 1, 2015, 0},                                                // name off: no filter
      {"toggle tBtn 35300\n", 2015, 1, 2015, 1},                                                // refused: no flag
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.steps);
    int32_t types = c.types;
    int mode = c.mode;
    script((std::string("dialog 64\n") + c.steps + "cancel\n").c_str());
    toolsFeature_selectFeature(nullptr, nullptr, true, false, true, 0, nullptr, &types, nullptr, &mode, false, true,
                               false, nullptr);
    EXPECT_EQ(types, c.typesAfter);
    EXPECT_EQ(mode, c.modeAfter);
  }
  // With the caller's flag the restore toggle shows and sets it.
  int restore = 1, mode = 1;
  script("dialog 64\ntoggle tBtn 35300\ncancel\n");
  toolsFeature_selectFeature(nullptr, nullptr, true, false, true, 0, nullptr, nullptr, nullptr, &mode, false, true,
                             false, &restore);
  EXPECT_EQ(restore, 0);
  dlgHost_reset();  // the refused step above
}

TEST_F(FeaturePicker, ACallWithoutAModeKeepsTheLastModeButNoPointerOfThatCall) {
  {
    int mode = 1;
    script("dialog 64\ncancel\n");
    toolsFeature_selectFeature(nullptr, nullptr, true, false, true, 0, nullptr, nullptr, nullptr, &mode, false, false,
                               false, nullptr);
  }
  // The first call's mode variable is gone; the second call reads the mode kept by value.
  script("dialog 64\ncancel\n");
  EXPECT_EQ(pick(true, false, true), kError);
  TOOLSFEATURE_PICKER* p = toolsFeature_getPicker();
  EXPECT_EQ(p->filterMode, &p->ownFilterMode);
  EXPECT_EQ(p->ownFilterMode, 1);
  EXPECT_EQ(p->tree, nullptr);
}

TEST_F(FeaturePicker, TheRightButtonOnItsPopupGivesTheStringFilterThePickersMask) {
  int32_t types = 1 << FEATURE_TYPE_Text;
  toolsFeature_getPicker()->ownFeatureTypes = TOOLSFILTER_AllTypes;
  script("dialog 64\npress iPop 55000\ncancel\n");
  pick(true, false, true, &types);
  EXPECT_EQ(toolsFeature_getPicker()->ownFeatureTypes, TOOLSFILTER_AllTypes) << "the left button leaves it";
  script("dialog 64\npress iPop 55000 right\ncancel\n");
  pick(true, false, true, &types);
  EXPECT_EQ(toolsFeature_getPicker()->ownFeatureTypes, types);
  EXPECT_EQ(types, 1 << FEATURE_TYPE_Text) << "the caller's mask is not changed";
  toolsFeature_getPicker()->ownFeatureTypes = TOOLSFILTER_AllTypes;
}

// The tool tip of a row is its feature's description, shown at the pointer while it rests there.
TEST_F(FeaturePicker, ItsRowsTipIsTheFeaturesDescription) {
  std::strcpy(featureTest::find(tree, "kerb")->options.description, "Kerb line");
  toolsFeature_getPicker()->tree = tree;
  MSDialogP db = mdlDialog_open(nullptr, 64);
  ASSERT_NE(db, nullptr);
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_runScript(db, "hover lBox 36927 5 30\n", &error), 0) << (error ? error : "");  // row 2
  EXPECT_NE(dialogMgr_textOfOpenDialog(64).find("balloon \"Kerb line\""), std::string::npos)
      << dialogMgr_textOfOpenDialog(64);
  ASSERT_EQ(dialogMgr_runScript(db, "hover lBox 36927 5 42\n", &error), 0);  // wall: no description
  EXPECT_EQ(dialogMgr_textOfOpenDialog(64).find("balloon"), std::string::npos);
  mdlDialog_closeDialog(db);
  toolsFeature_getPicker()->tree = nullptr;
}

// The string filter's own text (36788) filters its dialog's list key by key; focus on an item
// of the feature table editor shows the editor's help for it.
TEST_F(FeaturePicker, TheStringFilterTextTakesEachKeyAndTheEditorsItemsShowTheirHelp) {
  Utf8CP error = nullptr;
  static std::vector<std::string> helped;
  helped.clear();
  DialogEditorServices const saved = *dialog_editorServices();
  DialogEditorServices editor = saved;
  editor.showFocusHelp = [](MSDialogP, UInt32 type, int id) {
    helped.push_back(std::to_string(type == RTYPE_ComboBox) + ":" + std::to_string(id));
    return 0;
  };
  dialog_setEditorServices(&editor);
  auto& filter = gSettings.dialog.fte.stringFilter;
  filter.cStringFilterA[0] = 0;
  filter.iFilterMode = 7;
  MSDialogP db = openEditor(R"({"type": "dTxt", "id": 36788, "extent": [5, 5, 100, 12], "hook": 41293},
      {"type": "cmbo", "id": 38305, "extent": [5, 25, 100, 12], "hook": 41293})");
  ASSERT_NE(db, nullptr);
  ASSERT_EQ(dialogMgr_runScript(db, "type dTxt 36788 \"ker\"\nfocus cmbo 38305\n", &error), 0)
      << (error ? error : "");
  EXPECT_STREQ(filter.cStringFilterA, "ker");
  EXPECT_EQ(helped, (std::vector<std::string>{"0:36788", "1:38305"}));
  mdlDialog_closeDialog(db);
  dialog_setEditorServices(&saved);
  filter.cStringFilterA[0] = 0;
}

// The picker's filter-mode text (36657) is enabled only while a filter mode is on; typed into
// it, or into the panel's filter text (36788), the text narrows the list key by key and the
// picker's filter text and the other filter text show it.
TEST_F(FeaturePicker, TheFilterTextsOfThePanelAndTheModeNarrowTheList) {
  for (const char* item : {"dTxt 36657", "dTxt 36788"}) {
    SCOPED_TRACE(item);
    int mode = 0;
    int32_t types = TOOLSFILTER_AllTypes;
    TOOLSFEATURE_PICKER* p = toolsFeature_getPicker();
    p->tree = tree;
    p->filterMode = &mode;
    p->featureTypes = &types;
    p->filterText[0] = 0;
    MSDialogP db = mdlDialog_open(nullptr, 64);
    ASSERT_NE(db, nullptr);
    const std::string before = dialogMgr_textOfOpenDialog(64);
    EXPECT_NE(before.find("dTxt 36657 \"Mode text:\" = \"\" [disabled]"), std::string::npos) << before;
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_runScript(db, (std::string("toggle tBtn 35372\ntype ") + item + " \"ker\"\n").c_str(), &error), 0)
        << (error ? error : "");
    EXPECT_EQ(mode, TOOLSFILTER_ModeName);
    EXPECT_STREQ(p->filterText, "ker");
    const std::string after = dialogMgr_textOfOpenDialog(64);
    for (const char* shown : {"dTxt 36667 \"Filter:\" = \"ker\"", "dTxt 36657 \"Mode text:\" = \"ker\"\n",
                              "dTxt 36788 \"Text:\" = \"ker\""})
      EXPECT_NE(after.find(shown), std::string::npos) << shown << "\n" << after;
    EXPECT_EQ(after.find("\"wall\""), std::string::npos) << "the list follows the text\n" << after;
    mdlDialog_closeDialog(db);
    p->tree = nullptr;
    p->filterMode = nullptr;
    p->featureTypes = nullptr;
    p->filterText[0] = 0;
  }
}

TEST(FeaturePickerTitles, TheDefaultTitleFollowsTheCall) {
  EXPECT_EQ(std::u16string(toolsFeature_getDefaultTitle(true, false)), u"Select a Group");
  EXPECT_EQ(std::u16string(toolsFeature_getDefaultTitle(false, false)), u"Select Groups");
}

}  // namespace
