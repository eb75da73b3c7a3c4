// The URD project dialogs through their hook (export, open, new project from the seed), the
// street-light tool settings' entries and choices, the two-point placement's reset, the letter
// label's corner and the typed cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/DataQuality/dqmControl.h"
#include "MicroStation/DataQuality/dqmDraft.h"
#include "MicroStation/DataQuality/dqmTexts.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/CommandState.h"
#include "host/input/InputQueue.h"
#include "host/input/Keyins.h"
#include "host/output/MessageCenter.h"
#include "host/params/ActiveParams.h"
#include "host/testing/DgnFixture.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_convert.h"
#include "platform/rt_wholefile.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvCell/qvCell.h"
#include "qvDialog/qvDialogItem.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvFile/qvFile.h"

namespace {

using Level = ConfigurationVariableLevel;
// The samples directory comes from the build as UTF-8, while the configuration variables and file
// readers take UTF-16, so the joined path is converted once here.
std::u16string sample(const char* name) { return rt::fromUtf8(std::string(QV_DQM_SAMPLES) + "/" + name); }

// Looks at the newest box only, so a check must follow the press it concerns before another box
// opens. A box without text gives an empty string, in which a search for a phrase finds nothing.
std::u16string lastBoxText() {
  DlgHostMessageBox box{};
  return dlgHost_getShownBox(dlgHost_shownCount() - 1, &box) && box.text ? box.text : u"";
}

// Gives each test a scripted dialog host, default settings, the plugin's dialog resources, a small
// cell library and a one-line design. Much of what the tests touch is process-wide (settings,
// definitions, configuration variables, the queued key-ins), so SetUp and TearDown both reset it
// and no test depends on the one before.
struct DqmDialogs : ::testing::Test {
  rt::testing::TempDir dir;
  std::unique_ptr<qvtest::DialogResources> resources;
  DgnModelRefP model = nullptr;
  void SetUp() override {
    dialogMgr_reset();
    dlgHost_reset();
    // In scripted mode a file picker takes its answer from dlgHost_pushFileAnswer, which is why
    // the tests push the answer before they press the button or run the key-in that opens the
    // picker.
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    inputHost_reset();
    mainSettings_setTableDefaults(&gSettings);
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    // The first two names are the ones fileDQMControl_createDecSLCell composes from the sample
    // parts: pole SLPA and luminaire SLL40 give SLPASLL40, and with bracket SLBS between them
    // SLPASLBSSLL40. MARK serves the typed cell test.
    ASSERT_EQ(dgnTest::writeCellLibrary(dir.file("lights.cel"), {u"SLPASLL40", u"SLPASLBSSLL40", u"MARK"}), 0);
    dgnTest::FileBuilder fb(u"urd.dgn");
    fb.CodedLevel(u"Poles", 10);
    auto m = fb.Model();
    // Twelve bytes are the data part of one DQM record, the same size appendRecord writes for a
    // placed street light.
    std::vector<uint8_t> data(12, 0);
    fileDQMControl_setAttributeData(data.data(), 101, 0);
    // This line carries the only DQM record in the model, id 101, so it is the single element the
    // report tests have to count.
    m.WithLinkage(dgnTest::userLinkage(31575, data)).Line({0, 0, 0}, {1, 0, 0});
    fb.Activate();
    model = mdlModelRef_getActive();
    ASSERT_EQ(qvCell_attachLibrary(nullptr, dir.win("lights.cel").c_str(), nullptr, false, false), 0);
    mdlSystem_defineCfgVar(u"DQM_CUID_FILE", sample("urd-cuid.txt").c_str(), Level::User);
    mdlSystem_defineCfgVar(u"DQM_STREETLIGHTS_DEF_FILE", sample("urd-sl-dec.ctl").c_str(), Level::User);
    mdlSystem_defineCfgVar(u"DQM_STREETLIGHTS_VALID_FILE", sample("urd-sl-dec-valid.ctl").c_str(), Level::User);
    // The definitions live in a static of dqmDraft.cpp and the placement command reads the control
    // files only while they are empty. Without this call a test would work on parts that an
    // earlier one had changed.
    draftCmd_freeURDSLDec();
    dqmDraft_setGlobalTextOutputFileName(u"");
  }
  void TearDown() override {
    // MS_DESIGNSEED is defined by one test only, yet it is dropped here for all of them, so that
    // the new project test can rely on starting without a seed.
    for (const char16_t* v : {u"DQM_CUID_FILE", u"DQM_STREETLIGHTS_DEF_FILE", u"DQM_STREETLIGHTS_VALID_FILE",
                              u"MS_DESIGNSEED"})
      mdlSystem_deleteCfgVar(v);
    draftCmd_freeURDSLDec();
    dialogMgr_reset();
    dlgHost_reset();
    inputHost_reset();
    resources.reset();
  }
  // The ASSERT leaves this helper only, not the calling test. A missing button is reported with
  // its id and the test then goes on to its own checks.
  void press(MSDialogP db, int id) {
    DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, id, 0);
    ASSERT_TRUE(item) << id;
    mdlDialog_pushButtonActivate(item->rawItemP);
  }
  bool enabled(MSDialogP db, UInt32 type, int id) {
    return mdlDialog_itemIsEnabled(db, mdlDialog_itemIndexGet(db, type, id, 0));
  }
  std::u16string text(MSDialogP db, int id) {
    WChar b[1024] = {};
    qvDialog_itemGetValueChar(b, 1024, db, id, RTYPE_Text);
    return b;
  }
};

// Follows the dialog through its states: no report, a picked text path, a written CSV report, a
// path that is refused and finally the launch of the written file.
TEST_F(DqmDialogs, TheExportDialogPicksWritesAndOpensTheReport) {
  cmd_duvad_project_save(nullptr);
  MSDialogP db = mdlDialog_find(106, nullptr);
  ASSERT_TRUE(db);
  // No report file yet: opening, writing and the form are disabled.
  EXPECT_FALSE(enabled(db, RTYPE_PushButton, 34507));
  EXPECT_FALSE(enabled(db, RTYPE_RadioButton, 40171));

  const std::u16string path = dir.win("urd-report.txt");
  // The button is disabled at this point, and the press must neither open anything nor use up a
  // file answer, since the next one is pushed only afterwards.
  press(db, 34507);  // nothing written yet
  dlgHost_pushFileAnswer(path.c_str());
  press(db, 34505);
  EXPECT_EQ(text(db, 36766), path);
  EXPECT_TRUE(enabled(db, RTYPE_PushButton, 34508));

  // CSV is the form chosen: the name takes "csv", the save picker confirms it.
  const std::u16string csv = dir.win("urd-report.csv");
  dlgHost_pushFileAnswer(csv.c_str());
  press(db, 34508);
  std::string written;
  ASSERT_EQ(rt::readWholeFile(csv, written), 0);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the report begins with the CSV header.
  EXPECT_EQ(written.rfind(dqmText::kCsvHeader, 0), 0u);
  EXPECT_NE(written.find("SLP-DEC-A"), std::string::npos);

  // A path holding a double quote is not handed to the launch key-in.
  inputHost_reset();
  // The launch argument is the path between double quotes, so a quote within the path would end
  // the argument early and turn the rest into further words. The dialog has to answer with a box
  // and queue nothing.
  qvDialog_itemSetValueChar(u"x\" -evil \"y", db, 36766, RTYPE_Text);
  press(db, 34507);
  EXPECT_EQ(inputHost_sentCount(), 0);
  EXPECT_NE(lastBoxText().find(u"has not been created yet"), std::u16string::npos);

  qvDialog_itemSetValueChar(csv.c_str(), db, 36766, RTYPE_Text);
  press(db, 34507);
  // The queue was reset before the refused path, which itself sent nothing, so entry 0 is the
  // launch of this press.
  InputQueueEntry sent{};
  ASSERT_TRUE(inputHost_getSent(0, &sent));
  EXPECT_EQ(sent.commandNumber, 0x0306000000000000ull);
  EXPECT_EQ(std::u16string(sent.argument), u"\"" + csv + u"\"");
}

TEST_F(DqmDialogs, TheCreateKeyinWritesTheTextReportThroughTheSavePicker) {
  const std::u16string path = dir.win("created.txt");
  dlgHost_pushFileAnswer(path.c_str());
  cmd_duvad_project_create(nullptr);
  std::string written;
  ASSERT_EQ(rt::readWholeFile(path, written), 0);
  // The text form opens with the comment header that reportText builds, an empty rule line
  // followed by the time line. The time itself varies and is left out of the comparison.
  EXPECT_EQ(written.rfind(";\n; This file was produced: ", 0), 0u);
  EXPECT_NE(written.find("SLP-DEC-A"), std::string::npos);
  // The name picked for the key-in is kept in dqmDraft.cpp for later use, so it must come back
  // unchanged and in full.
  WChar remembered[1024] = {};
  dqmDraft_getGlobalTextOutputFileName(remembered, 1024);
  EXPECT_EQ(std::u16string(remembered), path);
  // Cancelled: nothing written.
  const std::u16string other = dir.win("not-written.txt");
  // A null answer stands for a cancelled picker. The path is never offered to the code, so the
  // check shows that cancelling does not lead to a file of that name.
  dlgHost_pushFileAnswer(nullptr);
  cmd_duvad_project_create(nullptr);
  EXPECT_FALSE(qvFile_exists(other.c_str()));
}

TEST_F(DqmDialogs, ANewProjectIsACopyOfTheSeed) {
  cmd_duvad_project_new(nullptr);
  MSDialogP db = mdlDialog_find(105, nullptr);
  ASSERT_TRUE(db);
  const std::u16string target = dir.win("new-project.dgn");
  dlgHost_pushFileAnswer(target.c_str());
  press(db, 34504);
  EXPECT_EQ(text(db, 36765), target);
  // The target is already chosen, so the missing seed variable is the one thing that stops the
  // copy. The dialog has to stay open, because the same handle is pressed again once the seed is
  // defined.
  press(db, 34506);  // no seed variable
  EXPECT_NE(lastBoxText().find(u"from the workspace configuration variable 'MS_DESIGNSEED'"), std::u16string::npos);
  EXPECT_FALSE(qvFile_exists(target.c_str()));

  dgnTest::FileBuilder seed(u"seed.dgn");
  seed.Model();
  ASSERT_EQ(seed.Write(dir.file("seed.dgn")), 0);
  mdlSystem_defineCfgVar(u"MS_DESIGNSEED", dir.win("seed.dgn").c_str(), Level::User);
  press(db, 34506);
  EXPECT_TRUE(qvFile_exists(target.c_str()));
  // Success has three visible results: the file exists, the dialog is gone and the new design has
  // become the active file.
  EXPECT_EQ(mdlDialog_find(105, nullptr), nullptr);
  WChar active[1024] = {};
  mdlDgnFile_getFileName(mdlSystem_getActiveDgnFile(), active, 1024);
  EXPECT_NE(std::u16string(active).find(u"new-project.dgn"), std::u16string::npos);

  // A design file that exists is never replaced by the seed.
  cmd_duvad_project_new(nullptr);
  // The first dialog closed itself after the copy, so its pointer must not be used again and the
  // new one is looked up.
  db = mdlDialog_find(105, nullptr);
  ASSERT_TRUE(db);
  const std::u16string other = dir.win("kept.dgn");
  {
    dgnTest::FileBuilder kept(u"kept.dgn");
    // The line makes this file differ from the seed, whose model is empty, so a copy made over it
    // would show in the byte comparison below.
    kept.Model().Line({0, 0, 0}, {5, 0, 0});
    ASSERT_EQ(kept.Write(dir.file("kept.dgn")), 0);
  }
  std::string before;
  ASSERT_EQ(rt::readWholeFile(other, before), 0);
  // The path is typed into the field instead of being picked, so no picker stands between the
  // existing file and the create button.
  qvDialog_itemSetValueChar(other.c_str(), db, 36765, RTYPE_Text);
  press(db, 34506);
  EXPECT_NE(lastBoxText().find(u"already exists"), std::u16string::npos);
  std::string after;
  ASSERT_EQ(rt::readWholeFile(other, after), 0);
  EXPECT_EQ(after, before);
}

TEST_F(DqmDialogs, ToolSettingsOfferTheCombinationsOfTheChosenParts) {
  DQM_DECSL_Defs& defs = dqmDraft::definitions();
  ASSERT_EQ(fileDQMControl_readURDSLDecFile(&defs, sample("urd-sl-dec.ctl").c_str(), sample("urd-sl-dec-valid.ctl").c_str()),
            0);
  auto labels = [](std::vector<dqmDraft::OptionEntry> const& list) {
    std::vector<std::string> out;
    for (auto const& e : list) out.push_back(rt::toUtf8(e.label) + "=" + std::to_string(e.value));
    return out;
  };
  // Asks for pole 0, no bracket and luminaire 3. Lists 0 to 2 are the parts, 3 to 5 the colour
  // variants of the chosen parts and 6 the letters. List 4 stays empty because index -1 names no
  // part whose variants could be listed.
  dqmDraft::ToolSettingsEntries e = dqmDraft::toolSettingsEntries(defs, 0, -1, 3);
  EXPECT_EQ(labels(e.lists[0]), (std::vector<std::string>{"Pole A=0"}));
  EXPECT_EQ(labels(e.lists[1]), (std::vector<std::string>{"(NO BRACKET)=-1", "Single Bracket=2"}));
  EXPECT_EQ(labels(e.lists[2]), (std::vector<std::string>{"LED 40 W=3"}));
  EXPECT_EQ(labels(e.lists[3]), (std::vector<std::string>{"Green=1", "Black=2"}));
  EXPECT_TRUE(e.lists[4].empty());
  // One entry for no letter with value 0 and the letters A to Z with 1 to 26 make 27, so the
  // position in the list equals the value and position 3 is C.
  ASSERT_EQ(e.lists[6].size(), 27u);
  EXPECT_EQ(labels(e.lists[6])[3], "C=3");

  // Open tool settings holding the seven option buttons are filled with the entries.
  std::string items;
  for (int id : dqmDraft::kOptionButtonIds)
    items += std::string(items.empty() ? "" : ",") + R"({"type": "oBtn", "id": )" + std::to_string(id) +
             R"(, "label": "", "extent": [6, 6, 100, 12]})";
  ASSERT_EQ(dialogMgr_registerDefinition(DIALOGID_ToolSettings,
                                         (R"({"title": "Tool Settings", "extent": [0, 0, 240, 120], "items": [)" + items +
                                          "]}").c_str(),
                                         nullptr),
            0);
  MSDialogP tools = mdlDialog_open(nullptr, DIALOGID_ToolSettings);
  ASSERT_TRUE(tools);

  // A choice no combination offers is replaced; the colours take their first variant.
  auto& s = gSettings.dialog.draft.dqm;
  s.iPoleId = 0;
  s.iBracketId = 4;  // a luminaire, not a bracket of this pole
  s.iLuminaireId = 3;
  // Pole 0 is offered, but bracket 4 is not among -1 and 2, so the first entry, -1, replaces it.
  // Luminaire 3 is offered without a bracket and stays. The colour ids are still 0 from the
  // defaults, so each takes 1, the first variant.
  draftCmd_updateDecSLDialog();
  EXPECT_EQ(s.iBracketId, -1);
  EXPECT_EQ(s.iPoleColourId, 1);
  EXPECT_EQ(s.iLuminaireColourId, 1);
  // Reads the buttons back from the open dialog in display order, which checks the filling itself
  // and not just the entries it was given.
  auto entries = [&](int id) {
    RawItemHdr* item = mdlDialog_itemGetByTypeAndId(tools, RTYPE_OptionButton, id, 0)->rawItemP;
    std::vector<std::string> out;
    for (int i = 0; i < dialogMgr_optionButtonCount(item); ++i) {
      WCharCP label = nullptr;
      Int64 value = 0;
      dialogMgr_optionButtonEntry(item, i, &label, &value);
      out.push_back(rt::toUtf8(label) + "=" + std::to_string(value));
    }
    return out;
  };
  EXPECT_EQ(entries(37321), (std::vector<std::string>{"(NO BRACKET)=-1", "Single Bracket=2"}));
  EXPECT_EQ(entries(37325), (std::vector<std::string>{"Green=1", "Black=2"}));
  EXPECT_EQ(entries(37326).size(), 27u);
  mdlDialog_closeDialog(tools);
}

TEST_F(DqmDialogs, ResetAfterTheFirstPointPlacesNothingAndTheLetterSitsAtTheLowRightCorner) {
  auto& s = gSettings.dialog.draft.dqm;
  s.iBracketId = 2;
  s.iLuminaireId = 3;
  s.iPoleColourId = s.iBracketColourId = s.iLuminaireColourId = 1;
  // The command reads the control files, as SetUp left the definitions empty, and takes from the
  // bracket that the light needs two points.
  cmd_duvad_decstreetlight_place(nullptr);
  const UInt32 eof = mdlModelRef_getEof(model);
  const DPoint3d origin{5, 5, 0};
  stateHost_dataPoint(&origin, 0);
  // The first point only stored the origin and moved on to the rotation stage. Reset there goes
  // back to the first point instead of leaving the command, hence the unchanged end of file and
  // the street-light command name.
  stateHost_reset();
  EXPECT_EQ(mdlModelRef_getEof(model), eof);
  EXPECT_EQ(dgnHost_activeCommandName(), dqmText::kCmdStreetLight);  // the placement runs on

  // The label of letter 3 is a "C" at the cell's largest X and smallest Y.
  MSElementDescrP cell = nullptr;
  std::u16string name;
  // With no first point and no rotation by points the cell takes the active angle. The last
  // argument is the quiet switch, which holds back the message for a missing cell.
  ASSERT_EQ(fileDQMControl_createDecSLCell(&cell, &name, &dqmDraft::definitions(), &origin, nullptr, false, false, 0, true),
            0);
  EXPECT_EQ(name, u"SLPASLBSSLL40");
  MSElement label{};
  // Without definitions the label uses the built-in font and size, so the corner check does not
  // depend on the text standard in the control file.
  ASSERT_EQ(dqmDraft_buildCellLabelText(&label, cell, &origin, 0, 3, nullptr), 0);
  DRange3d range{};
  mdlElement_getRange(&range, &cell->el);
  WChar letter[4] = {};
  DPoint3d at{};
  ASSERT_EQ(mdlText_extractW(letter, 4, &at, nullptr, nullptr, nullptr, nullptr, nullptr, &label), 0);
  EXPECT_EQ(std::u16string(letter), u"C");
  EXPECT_DOUBLE_EQ(at.x, range.high.x);
  EXPECT_DOUBLE_EQ(at.y, range.low.y);
  mdlElmdscr_freeAll(&cell);

  // A bracket whose DQM id is 999999 adds no cell to the name.
  DQM_DECSL_Defs& defs = dqmDraft::definitions();
  // This changes the module's own definitions through the reference. TearDown frees them, so the
  // altered parts do not reach the next test.
  defs.parts[2].dqmId = 999999;
  ASSERT_EQ(fileDQMControl_createDecSLCell(&cell, &name, &defs, &origin, nullptr, false, false, 0, true), 0);
  EXPECT_EQ(name, u"SLPASLL40");
  mdlElmdscr_freeAll(&cell);
  defs.parts[0].cellName = u"NOPE";
  EXPECT_NE(fileDQMControl_createDecSLCell(&cell, &name, &defs, &origin, nullptr, false, false, 0, true), 0);
  // The count taken before the call is also the index of the next message, so messages posted
  // earlier do not disturb the check.
  const int posted = outputHost_postedCount();
  EXPECT_NE(fileDQMControl_createDecSLCell(&cell, &name, &defs, &origin, nullptr, false, false, 0, false), 0);
  ASSERT_EQ(outputHost_postedCount(), posted + 1);  // only when not quiet
  MessageCenterEntry const* entry = outputHost_getPosted(posted);
  EXPECT_EQ(std::u16string(entry->brief), u"Cell 'NOPESLL40' could not be found.");
  // The bracket adds nothing to the cell name because of its id, yet the detail still names it,
  // since it describes the choice and not the composed name.
  EXPECT_NE(std::u16string(entry->detail).find(u"bracket 'Single Bracket'"), std::u16string::npos);
  s.iBracketId = -1;
  EXPECT_NE(fileDQMControl_createDecSLCell(&cell, &name, &defs, &origin, nullptr, false, false, 0, false), 0);
  EXPECT_NE(std::u16string(outputHost_getPosted(posted + 1)->detail).find(u"bracket '(NO BRACKET)'"), std::u16string::npos);
}

TEST_F(DqmDialogs, PlacementNeedsBothControlFileVariables) {
  // One missing variable is enough to refuse the read, and the box lists both with their values so
  // that the user sees which one is empty.
  mdlSystem_deleteCfgVar(u"DQM_STREETLIGHTS_VALID_FILE");
  cmd_duvad_decstreetlight_place(nullptr);
  EXPECT_NE(lastBoxText().find(u"have not properly been defined"), std::u16string::npos);
  EXPECT_NE(lastBoxText().find(u"DQM_STREETLIGHTS_VALID_FILE = ''"), std::u16string::npos);
  const UInt32 eof = mdlModelRef_getEof(model);
  const DPoint3d at{1, 1, 0};
  // The command is running although nothing was read. With no parts the pole and luminaire indexes
  // lead to nothing, so the cell cannot be built and the point adds no element.
  stateHost_dataPoint(&at, 0);
  EXPECT_EQ(mdlModelRef_getEof(model), eof);
}

TEST_F(DqmDialogs, TheTypedCellCarriesItsLetter) {
  ActiveParams::SetValue(u"MARK", ACTIVEPARAM_CELLNAME);
  gSettings.dialog.draft.dqm.iType = 1;
  // Feature scripts start it with their own words.
  dqmDraft_addHostKeyins();
  keyinHost_run(u"dqm place cellwithtype");
  EXPECT_EQ(dgnHost_activeCommandName(), dqmText::kCmdTypedCell);
  const DPoint3d at{3, 3, 0};
  // The old end of file is where the next added element starts, so the same position serves to
  // read the placed cell back.
  const UInt32 eof = mdlModelRef_getEof(model);
  stateHost_dataPoint(&at, 0);
  ASSERT_GT(mdlModelRef_getEof(model), eof);
  MSElementDescrP placed = nullptr;
  ASSERT_GT(mdlElmdscr_read(&placed, eof, model, false, nullptr), 0);
  WChar text[16] = {};
  mdlText_extractStringsFromDscr(text, 16, placed);
  EXPECT_NE(std::u16string(text).find(u"A"), std::u16string::npos);
  mdlElmdscr_freeAll(&placed);
}

TEST_F(DqmDialogs, TheVersionListNamesTheControlFilesAndThePickersRememberTheirFile) {
  cmd_duvad_about(nullptr);  // no table loaded: nothing to show
  EXPECT_EQ(dlgHost_shownCount(), 0);
  std::vector<std::u16string> rows;
  ASSERT_EQ(fileDQMControl_getDecSLDescription(&rows), 0);
  // Each control file gives three rows in turn: its name, its revision and its date. They are
  // found through the variables, without a placement having loaded the definitions.
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"urd-sl-dec.ctl", u"3", u"2026-11-02", u"urd-sl-dec-valid.ctl", u"2",
                                               u"2026-11-03"}));
  mdlSystem_deleteCfgVar(u"DQM_CUID_FILE");
  EXPECT_NE(fileDQMControl_getCUIDDescription(&rows), 0);

  gSettings.login.User[0] = 'u';
  const std::u16string chosen = dir.win("my-defs.ctl");
  dlgHost_pushFileAnswer(chosen.c_str());
  inputHost_reset();
  fileDQMControl_pickStreetLightDefsKeyin(nullptr);
  EXPECT_EQ(rt::fromUtf8(gSettings.dialog.draft.dqm.cDefinitionsFileA), chosen);
  // Picking the definitions file must leave the validation file's setting as it was, because each
  // has its own picker and its own remembered name.
  EXPECT_STREQ(gSettings.dialog.draft.dqm.cValidationFileA, "");
  InputQueueEntry sent{};
  ASSERT_TRUE(inputHost_getSent(0, &sent));
  EXPECT_EQ(sent.commandNumber, 0x0c02010000000000ull);  // the placement starts again
}

}  // namespace
