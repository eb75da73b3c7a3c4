// The DQM control-file importer: the features a rule makes (main, " Chain", " Text", " Land
// Text", " Arms") with their flags, DQM records, scripts and label patterns, the columns of the
// short modes, folders, and the chaining of companions and linked ids.
#include "MicroStation/DataQuality/dqmControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/DataQuality/dqmTexts.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/DataQuality/dqmDraft.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTableEntry.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Common/userProfile.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvDialog/qvDialogTestResources.h"
#include "platform/rt_convert.h"
#include "qvList/qvList.h"
#include "host/dgn/MSElement.h"
#include "host/dialog/MessageBox.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_wholefile.h"
#include "qvStatus/qvStatus.h"

namespace {

// Gives the text of the newest message box the host recorded, or an empty string when the lookup
// fails or the box has no text.
std::u16string lastBoxText() {
  DlgHostMessageBox box{};
  return dlgHost_getShownBox(dlgHost_shownCount() - 1, &box) && box.text ? box.text : u"";
}

// Each test starts with reset global settings, a new active drawing and an empty feature list.
// Tests import rule text through import() and then inspect the resulting tree with find() and
// names().
struct DqmImport : ::testing::Test {
  // Owned by the fixture and freed in TearDown. A test that hands the tree to another owner must
  // set this to null.
  QVLIB_SYMBOLOGYFEATURE* list = nullptr;
  std::vector<std::u16string> missing;
  void SetUp() override {
    mainSettings_setTableDefaults(&gSettings);
    dgnTest::FileBuilder fb(u"dqm.dgn");
    // Rules give levels as numbers, so these codes decide the names the tests expect: column value
    // 10 becomes "Pits" and 20 becomes "Labels".
    fb.CodedLevel(u"Pits", 10);
    fb.CodedLevel(u"Labels", 20);
    fb.Model();
    fb.Activate();
    dlgHost_reset();
    // The host must run scripted, because one test reads a reported box back and another answers
    // the options box from a script.
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    // This name becomes the first part of every draft command checked below, as in "URD.Network.LV
    // Cable".
    list = featureTable_createList(u"URD");
  }
  void TearDown() override { featureTable_destroyList(&list); }
  // Sets only the mode, so the four "Match on" options stay false. Target 0 appends at the end, so
  // a second call in one test adds to the features of the first.
  int import(std::string const& text, int mode = 0) {
    DqmImportOptions o;
    o.mode = mode;
    return dqmControl::importText(list, text, o, 0, u"urd.ctl", &missing);
  }
  // Depth-first search by exact name, so "Pole Footing" does not match "Pole Footing Text". It
  // walks siblings through next and recurses into firstChild. The root is never returned, even if
  // its name matches, and null means not found.
  QVLIB_SYMBOLOGYFEATURE* find(const char* name, QVLIB_SYMBOLOGYFEATURE* from = nullptr) {
    for (QVLIB_SYMBOLOGYFEATURE* r = from ? from : list; r; r = r->next) {
      if (std::strcmp(r->options.name, name) == 0 && r != list) return r;
      if (QVLIB_SYMBOLOGYFEATURE* c = r->firstChild ? find(name, r->firstChild) : nullptr) return c;
    }
    return nullptr;
  }
  // Lists direct children only, in sibling order; features inside a nested folder do not appear.
  // The group must not be null.
  std::vector<std::string> names(QVLIB_SYMBOLOGYFEATURE* group) {
    std::vector<std::string> out;
    for (QVLIB_SYMBOLOGYFEATURE* r = group->firstChild; r; r = r->next) out.push_back(r->options.name);
    return out;
  }
};

TEST_F(DqmImport, ACellRuleWithLabelLandTextAndArmsMakesFourFeaturesInOrder) {
  // In the first rule the three Y columns ask for the label, the land text and the arms in that
  // order. After the DQM id 104 comes the linked id 300, which is the id of the LV Cable rule.
  ASSERT_EQ(import("{Network\n"
                   "Pole Footing, FOOT, 10, 2, 1, 0, 1.5, P2, 104, 300, , , Y, 1, 2.5, 20, 3, 1, 0, S, Y, , Y, 12, 4, 1, 7\n"
                   "LV Cable, , 11, 5, 2, 1, 2, 45, 300, 0\n"
                   "}\n"),
            0);
  QVLIB_SYMBOLOGYFEATURE* group = find("Network");
  ASSERT_TRUE(group);
  // 0x10000 is set on each feature whose flags are tested in these cases. The folder adds 8, a
  // label text adds 0x200 and a " Chain" feature adds 0x2000.
  EXPECT_EQ(group->flags, 0x10008u);
  // Companions follow their own main feature directly, before the feature of the next rule.
  EXPECT_EQ(names(group), (std::vector<std::string>{"Pole Footing", "Pole Footing Text", "Pole Footing Land Text",
                                                     "Pole Footing Arms", "LV Cable"}));
  QVLIB_SYMBOLOGYFEATURE* main = find("Pole Footing");
  QVLIB_SYMBOLOGYDIALOG const& o = main->options;
  EXPECT_EQ(main->flags, 0x10000u);
  // The unary plus hands the macro a promoted copy rather than a reference to the field, which a
  // bit-field or packed member could not bind to.
  EXPECT_EQ(+(o.featureType), FEATURE_TYPE_Cell);
  EXPECT_STREQ(o.symbology.cellName, "FOOT");
  EXPECT_TRUE(o.switches.cellNameOn && o.switches.levelOn && o.switches.scaleXOn && o.switches.scaleZOn);
  EXPECT_STREQ(o.symbology.levelName, "Pits");
  EXPECT_DOUBLE_EQ(o.symbology.scale.y, 1.5);
  EXPECT_FALSE(o.switches.angleZOn);  // "P2": the angle comes from two points
  // rfind with position 0 succeeds only when the script starts with this text, so the angle key-in
  // has to come before the draft command checked next.
  EXPECT_EQ(std::string(o.keyinScript).rfind(dqmText::kAnglePt2, 0), 0u) << o.keyinScript;
  EXPECT_NE(std::strstr(o.keyinScript, "URD.Network.Pole Footing Text"), nullptr) << o.keyinScript;
  // The label settings of the rule must land on the " Text" companion and leave the main feature's
  // text tests off.
  EXPECT_FALSE(o.switches.fontOn || o.switches.textHeightOn || o.switches.stringOn);
  EXPECT_TRUE(o.switches.allowedElementTypes[MSELM_TYPE_CellHeader]);
  // The DQM record: words 8, 0, id, 0, measure (0: a cell is counted), 0.
  EXPECT_TRUE(o.switches.attributeOn && o.switches.attributeDataOn);
  EXPECT_EQ(+(o.symbology.attributeId), 31575u);
  EXPECT_EQ(comSymb_getUserDataTypeFromSig(int32_t(o.symbology.attributeId)), 4);  // user-data kind 4
  // Each word is stored low byte first, so the id sits in bytes 4 and 5 and the measure switch in
  // byte 8. Id 104 fits in byte 4; an id of 300 would be stored as 44, 1.
  const uint8_t record[12] = {8, 0, 0, 0, 104, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(+(o.symbology.attributeLength), 12);
  EXPECT_EQ(std::memcmp(o.symbology.attributeData, record, 12), 0);

  QVLIB_SYMBOLOGYFEATURE* text = find("Pole Footing Text");
  EXPECT_EQ(text->flags, 0x10200u);
  EXPECT_EQ(+(text->options.featureType), FEATURE_TYPE_Text);
  // Without the attribute test dqmIdOf gives 0 for the label, so a linked id cannot resolve to it
  // instead of to the main feature.
  EXPECT_FALSE(text->options.switches.attributeOn);
  EXPECT_TRUE(text->options.switches.flipTextOn);  // "S"
  EXPECT_STREQ(text->options.symbology.levelName, "Labels");
  EXPECT_EQ(+(text->options.symbology.textColour), 3);
  EXPECT_EQ(+(text->options.textPlacement), 2);
  QVLIB_SYMBOLOGYFEATURE* land = find("Pole Footing Land Text");
  EXPECT_STREQ(land->options.symbology.textString, "SEE DETAIL A FOR LAND REQUIREMENTS");
  EXPECT_TRUE(land->options.switches.stringOn);
  // The fixed sentence is set with matching off, unlike the ISize label in a later test, which
  // turns matching on for its pattern.
  EXPECT_FALSE(land->options.switches.stringMatch);
  QVLIB_SYMBOLOGYFEATURE* arms = find("Pole Footing Arms");
  EXPECT_EQ(+(arms->options.featureType), FEATURE_TYPE_Linear);
  // Colour 4 and line style 7 come from the columns after the third Y. The style is held as text,
  // not as a number.
  EXPECT_EQ(+(arms->options.symbology.colour), 4);
  EXPECT_STREQ(arms->options.symbology.lineStyle, "7");
  EXPECT_EQ(+(arms->options.linearPlacement), 16);
  EXPECT_FALSE(arms->options.switches.attributeOn);

  // No cell: a linear feature measured by length, scale and angle tests off.
  QVLIB_SYMBOLOGYDIALOG const& cable = find("LV Cable")->options;
  EXPECT_EQ(+(cable.featureType), FEATURE_TYPE_Linear);
  // Byte 8 is the measure word of the record: 1 for this linear feature, 0 for the counted cell
  // above.
  EXPECT_EQ(+(cable.symbology.attributeData[8]), 1);
  // The rule does supply scale 2 and angle 45, but with an empty cell column they must not become
  // tests.
  EXPECT_FALSE(cable.switches.scaleXOn || cable.switches.angleZOn);
  EXPECT_EQ(+(cable.linearPlacement), 14);

  // Chaining: main -> Text -> Land Text -> the feature of the linked id 300.
  EXPECT_EQ(+(o.postPlaceKind), QVSYMB_CHAIN_DraftCommand);
  // A command names its target by full path: list, folder, feature. Renaming any of the three
  // changes the expected string.
  EXPECT_STREQ(o.postPlaceCommand, "URD.Network.Pole Footing Text");
  EXPECT_STREQ(text->options.postPlaceCommand, "URD.Network.Pole Footing Land Text");
  // Only the last text in the chain leads to the linked feature. The arms are not a step between
  // them.
  EXPECT_STREQ(land->options.postPlaceCommand, "URD.Network.LV Cable");
  EXPECT_EQ(+(land->options.switches.postPlaceOrReset), 0);
}

TEST_F(DqmImport, SpecialCommandsAndUnsupportedOnes) {
  // The command stands in the cell column. An unsupported one is reported but does not fail the
  // import, so the result is still 0.
  ASSERT_EQ(import("Run, !MACRO, Tools.Tidy\nHide, !clip\nShow, !EXTEND\nOdd, !BOGUS, 10\n"), 0);
  struct Case {
    const char* name;
    const char* script;
    int type;
  } cases[] = {
      {"Run", "vba run Tools.Tidy;", FEATURE_TYPE_Unknown},
      {"Hide", "vba run DQMTools.ExtendOnHiddenLevel;", FEATURE_TYPE_Unknown},
      {"Show", "vba run DQMTools.ClipToHiddenLevel;", FEATURE_TYPE_Unknown},
      {"Odd", nullptr, FEATURE_TYPE_Linear},  // still imported, without a cell
  };
  for (Case const& c : cases) {
    QVLIB_SYMBOLOGYFEATURE* f = find(c.name);
    ASSERT_TRUE(f) << c.name;
    EXPECT_EQ(+(f->options.featureType), c.type) << c.name;
    // A null script marks the unsupported row, for which only the feature type is compared.
    if (c.script) {
      EXPECT_NE(std::strstr(f->options.keyinScript, c.script), nullptr) << f->options.keyinScript;
    }
  }
  EXPECT_FALSE(find("Odd")->options.switches.cellNameOn);
  // Reads the newest box only, so a further box shown after the report would make this fail.
  EXPECT_NE(lastBoxText().find(u"Unsupported Control File special command '!BOGUS'"), std::u16string::npos);
}

TEST_F(DqmImport, IdsOutsideTheRangeGetNoRecordAndISizeLabelsTakeTheRangePattern) {
  // Ids 0 and 9999 both fall outside the accepted range, while 12 is inside it. The test does not
  // fix where the upper limit lies.
  ASSERT_EQ(import("Zero, C0, 10, , , , , , 0\nBig, C1, 10, , , , , , 9999\nPit, PIT, 10, , , , , 0, 12, 0, , , ISize\n"), 0);
  // The rule must still produce a feature; only its DQM record is left out.
  EXPECT_FALSE(find("Zero")->options.switches.attributeOn);
  EXPECT_FALSE(find("Big")->options.switches.attributeOn);
  QVLIB_SYMBOLOGYDIALOG const& label = find("Pit Text")->options;
  EXPECT_EQ(+(label.stringRegex), 5);
  EXPECT_TRUE(label.switches.stringOn && label.switches.stringMatch);
  EXPECT_STREQ(label.symbology.textString, dqmText::kISizePattern);
  // Linked id 0: the label restarts the command after placement.
  EXPECT_EQ(+(label.postPlaceKind), QVSYMB_CHAIN_Restart);
  // A zero cell angle sets no angle test unless asked for.
  EXPECT_FALSE(find("Pit")->options.switches.angleZOn);
}

TEST_F(DqmImport, ShortModesHaveNoUrdColumns) {
  // Mode 1: the label kind follows the text column directly; the arms and land columns do not exist.
  ASSERT_EQ(import("Lamp, LAMP, 10, , , , , , 12, HELLO, Y, 1, 2.0, 20, 3, 1, 0, 0, Y, , Y\n", 1), 0);
  QVLIB_SYMBOLOGYFEATURE* lamp = find("Lamp");
  ASSERT_TRUE(lamp);
  EXPECT_TRUE(find("Lamp Text"));
  EXPECT_FALSE(find("Lamp Land Text"));
  EXPECT_FALSE(find("Lamp Arms"));
  EXPECT_STREQ(find("Lamp Text")->options.symbology.levelName, "Labels");
  EXPECT_EQ(int(lamp->options.cellPlacement), 0);
  // Mode 3 places cells through the typed-cell key-in.
  ASSERT_EQ(import("Typed, T1, 10\n", 3), 0);
  EXPECT_EQ(int(find("Typed")->options.cellPlacement), 5);
}

TEST_F(DqmImport, CapEndsRulesPutTheirChainFeatureFirstAndBothChainToTheLabel) {
  // No folder is opened, so the features hang directly under the root and their paths have just
  // two parts.
  ASSERT_EQ(import("LV CAP ENDS, CAPE, 10, , , , , , 20, 0, , , Y\n"), 0);
  EXPECT_EQ(names(list), (std::vector<std::string>{"LV CAP ENDS Chain", "LV CAP ENDS", "LV CAP ENDS Text"}));
  QVLIB_SYMBOLOGYFEATURE* chain = find("LV CAP ENDS Chain");
  EXPECT_EQ(chain->flags, 0x12000u);
  EXPECT_EQ(+(chain->options.placeCellOrigin), 3);
  EXPECT_EQ(+(chain->options.onResetKind), QVSYMB_CHAIN_Restart);
  // The chain feature and the main cell name the same label, so placing either one continues with
  // the label text.
  EXPECT_STREQ(chain->options.postPlaceCommand, "URD.LV CAP ENDS Text");
  EXPECT_STREQ(find("LV CAP ENDS")->options.postPlaceCommand, "URD.LV CAP ENDS Text");
}

TEST_F(DqmImport, ALandTextAloneStillAddsTheLabelTextFirst) {
  // The label kind column is empty and the only Y is the one for land text, yet a label feature is
  // expected between the two.
  ASSERT_EQ(import("Easement, , 10, , , , , , 30, 0, , , , , , , , , , , Y\n"), 0);
  EXPECT_EQ(names(list), (std::vector<std::string>{"Easement", "Easement Text", "Easement Land Text"}));
}

// The key-in of mode 3 with the file named on it: the loaded table gets the features after the
// editor's selection and is marked modified; without the right to edit features nothing happens.
TEST_F(DqmImport, TheImportKeyinReadsIntoTheLoadedTable) {
  // Static storage lets the lambda below read this variable without a capture.
  static bool loggedIn = true;
  static FeatureTableServer server{};
  server.loggedIn = [] { return loggedIn; };
  featureTableLoad_setServer(&server);
  FEATURE_MODEL_SETTINGS* m = featureModel_getSettings();
  m->loadedTree = list;
  // The tree now belongs to the model settings and is destroyed at the end of this test. Clearing
  // the pointer keeps TearDown from destroying it a second time.
  list = nullptr;
  m->loadedTables = ftm_createTableList();
  FeatureTableEntry e{};
  std::strcpy(e.name, "URD");
  std::strcpy(e.versionText, "12");
  // The table entry and loadedTree point to the same root, so features pasted into the tree are
  // also those of the listed table.
  e.root = m->loadedTree;
  qvList_insertAfterMemberIndex(m->loadedTables, -1, 1, &e);
  const std::u16string path = rt::fromUtf8(std::string(QV_DQM_SAMPLES) + "/urd-network.ctl");

  // The user is logged in but has no privileges, so this first call must leave the tree empty.
  gSettings.currentUser.ulPrivileges = 0;
  fileDQMControl_importMode3Keyin(path.c_str());
  EXPECT_EQ(m->loadedTree->firstChild, nullptr);

  gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
  qvtest::DialogResources dialogs(QV_DIALOG_RESOURCES);
  ASSERT_TRUE(dialogs.ok());
  // The script has to be loaded before the key-in, because the options box opens during that call
  // and is answered from it.
  ASSERT_EQ(dialogMgr_loadScript("dialog 59005\npress pBtn 60000\n", nullptr), 0);  // the options box
  fileDQMControl_importMode3Keyin(path.c_str());
  QVLIB_SYMBOLOGYFEATURE* group = m->loadedTree->firstChild;
  ASSERT_TRUE(group);
  EXPECT_STREQ(group->options.name, "URD Network");
  EXPECT_EQ(+(group->firstChild->options.cellPlacement), 5);  // mode 3: the typed-cell key-in
  EXPECT_TRUE(featureTable_areAnyModified(m->loadedTables));
  // The version is the text put in the table entry above, not something read from the control
  // file.
  EXPECT_EQ(dqmDraft::loadedTableRows().front().version, "12");
  // The version list shows the loaded table in a box that stays open.
  cmd_duvad_about(nullptr);
  MSDialogP box = mdlDialog_find(QVDIALOG_MSGBOX_ListModify, nullptr);
  ASSERT_TRUE(box);
  mdlDialog_closeDialog(box);

  // These settings are global and outlive the fixture, so the test itself releases the tree and
  // table list, then resets the settings, server and privileges for the tests that follow.
  featureTable_destroyList(&m->loadedTree);
  qvList_destroy(&m->loadedTables);
  featureModel_resetSettingsForTests();
  featureTableLoad_setServer(nullptr);
  gSettings.currentUser.ulPrivileges = 0;
}

}  // namespace
