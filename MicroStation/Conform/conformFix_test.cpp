// The fixes at a failed file-wide check, driven as a user would: Start stops at the check, a fix
// row of the match list in dialog 30 is selected, Change performs it (answers scripted), Next
// runs the checks again. Fixture drawings are written to a temporary folder and opened from there.
#include "MicroStation/Conform/conformFix.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Conform/conformChange.h"
#include "MicroStation/Conform/conformColourTable.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformNavigate.h"
#include "MicroStation/Conform/conformTestDrawing.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Common/mainTables.h"
#include "host/color/mdlColor.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlSelect.h"
#include "host/dgn/mdlUndo.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "host/params/ActiveParams.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

namespace T = conformTexts;
namespace fs = std::filesystem;

// Replaces a heap text of the settings. The old text is freed first, so text must not point into
// member itself. A null text leaves the member null, which is how a case without descriptions
// clears what an earlier case set. mainSettings_freeHeapTexts releases the copies in TearDown.
void setText(char*& member, const char* text) {
  std::free(member);
  member = text ? strdup(text) : nullptr;
}

std::u16string pressNext(std::u16string const& message) { return message + T::kPressNext; }

// Drives the conform commands against a real design file in a temporary folder. A test opens a
// drawing, sets one rule in gSettings, calls start so that the scan stops at that rule, loads the
// scripted answers and then calls change with a row text. The results are read back from the
// settings flags, the scan counters, the dialog and the host records.
class ConformFix : public ::testing::Test {
 public:
  // The session works on the tree's head, so the tree is built first. Both are made once per test,
  // while reset can run again for each pass of a loop inside a test.
  void SetUp() override {
    tree = std::make_unique<featureTest::Tree>("T\n  A\n");
    session = std::make_unique<conformTest::Session>(tree->head);
    reset();
  }
  // A fresh session, dialog manager and input record with the plug-in's dialogs and hooks.
  void reset() {
    // The dialog is closed while its resources and the session are still there. The resources are
    // then released before the dialog manager is reset, and loaded again further down once the
    // settings and hooks are published.
    if (MSDialogP open = mdlDialog_find(CONFORMDIALOG_Id, nullptr)) mdlDialog_closeDialog(open);
    resources.reset();
    dgnHost_resetSession();
    dialogMgr_reset();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    inputHost_reset();
    // The counters start at zero in each pass, so a test can expect exact values such as changed
    // == 1 even inside a loop.
    gScanStats = {};
    conformDialog_resetStateForTests();
    gSettings.dialog.conform.display.iDisplayPreview = 0;
    ASSERT_EQ(mainSettings_publish(), 0);
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
  }
  // Takes things down in the reverse order of use: the dialog, then the session that refers to the
  // tree, then the resources. The configuration variables are deleted here and not in reset, so a
  // cell library defined before a loop stays findable in its later passes.
  void TearDown() override {
    if (MSDialogP db = mdlDialog_find(CONFORMDIALOG_Id, nullptr)) mdlDialog_closeDialog(db);
    session.reset();
    resources.reset();
    mainSettings_freeHeapTexts(&gSettings);
    mdlSystem_deleteCfgVar(u"MS_CELL");
    mdlSystem_deleteCfgVar(u"_USTN_PROJECTDATA");
    dgnHost_resetSession();
    dialogMgr_reset();
  }

  // The drawing written to the folder and opened from there as the active file.
  void open(dgnTest::FileBuilder& fb, std::string const& name = "plan-01.dgn") {
    // The path is kept because several tests compare it with the active file's name or check that
    // the old file is still on disk.
    path = dir.file(name);
    ASSERT_EQ(fb.Write(path), 0);
    ASSERT_EQ(mdlSystem_newDesignFile(rt::fromUtf8(path).c_str()), 0);
  }
  // The drawing most cases need: plan-01.dgn with one line.
  void openPlan() {
    dgnTest::FileBuilder fb(u"plan-01.dgn");
    fb.Model().Line({0, 0, 0}, {1, 0, 0});
    open(fb);
  }
  // A naming rule at a wildcard level, its prompt switch on.
  void naming(char*& convention, uint8_t& prompt, const char* templates, int level) {
    // Takes the convention and its prompt switch by reference, so the same helper serves the model
    // name and the file name rule. The wildcard level is one setting shared by both. Level 0
    // compares names literally, level 3 is used here with * and ?, and levels 4 and 5 take regular
    // expressions.
    gSettings.config.iWildcardType = level;
    setText(convention, templates);
    prompt = 1;
  }
  // The cell names are a ';' separated list, while the library name is fixed, so a test must write
  // its library as sig.cel for the lookup to find anything.
  void signatureRule(const char* cells) {
    auto& k = gSettings.config;
    k.bCheckSignaturecell = 1;
    setText(k.cSignaturecellCellsP, cells);
    setText(k.cSignaturecellCelllibsP, "sig.cel");
  }
  // Title blocks "TB" of tb.cel, only one allowed.
  void titleBlockRule() {
    auto& k = gSettings.config;
    k.bCheckTitleblock = 1;
    // With only one title block allowed, a drawing with two of them fails the check, and that
    // failure is what offers the select and delete rows.
    k.bTitleblockAllowOne = 1;
    setText(k.cTitleblockCellsP, "TB");
    setText(k.cTitleblockCelllibsP, "tb.cel");
  }
  void borderRule(const char* sheets) {
    auto& k = gSettings.config;
    k.bCheckBordersheets = 1;
    setText(k.cBordersheetsP, sheets);
    // This text is what the Place Border Command row sends, character for character. No sheet name
    // goes into it.
    setText(k.cPlaceBorderKeyinP, "place border a1");
  }
  // Start with dialog 30 open: the scan stops at the first failed file-wide check.
  void start() {
    // The dialog has to be open before the scan starts, because the match list is read through db
    // afterwards. The assertions in this helper leave only the helper when they fail, not the
    // calling test.
    db = mdlDialog_open(nullptr, CONFORMDIALOG_Id);
    ASSERT_NE(db, nullptr);
    conform_clearGlobalSettings(&gSettings);  // the test session starts with every check done
    cmd_quorvex_conform_start(u"");
    // Position 0 means that no element was located, so the stop came from a file-wide check and
    // Change will go to the fixes.
    ASSERT_EQ(gSettings.conform.locatedFilePos, 0u) << "stopped at a file-wide check";
  }
  // Null when the dialog has no match list item, which rows then treats as an empty list.
  ListModelP matches() {
    DialogItem* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, CONFORMDLG_MatchList, 0);
    return list ? mdlDialog_listBoxGetListModelP(list->rawItemP) : nullptr;
  }
  // Reads the first column of the match list in display order. A cell without text still adds an
  // empty string, so an index into the result is also the row number in the list.
  std::vector<std::u16string> rows() {
    std::vector<std::u16string> out;
    ListModelP model = matches();
    for (int r = 0, n = model ? mdlListModel_getRowCount(model) : 0; r < n; ++r) {
      WCharCP text = nullptr;
      mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, r, 0), &text);
      out.push_back(text ? text : u"");
    }
    return out;
  }
  // Selects the fix row (it must be offered) and presses Change.
  void change(std::u16string const& row) {
    // The row is looked up by its text, so a test fails here, before Change is pressed, when the
    // check did not offer that row.
    std::vector<std::u16string> offered = rows();
    auto it = std::find(offered.begin(), offered.end(), row);
    ASSERT_NE(it, offered.end()) << "row offered: " << rt::toUtf8(row);
    int r = int(it - offered.begin());
    DialogItem* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, CONFORMDLG_MatchList, 0);
    // The selection is first cleared over the whole list and then set on one row. Otherwise a row
    // selected earlier could remain selected beside the wanted one and Change might act on that.
    mdlDialog_listBoxSelectCells(list->rawItemP, 0, int(offered.size()) - 1, 0, -1, false, false);
    mdlDialog_listBoxSelectCells(list->rawItemP, r, r, 0, -1, true, false);
    cmd_quorvex_conform_change(u"");
  }
  std::u16string message() const { return conform_getLastMessageText(); }
  // The user's answers and dialog steps, in order.
  void script(const char* steps) { ASSERT_EQ(dialogMgr_loadScript(steps, nullptr), 0); }
  // Gives the text of the i-th message box shown since the last reset, counted from 0. An index
  // with no box gives an empty string, so a missing box shows up as a failed comparison.
  std::u16string box(int i) {
    DlgHostMessageBox b{};
    return dlgHost_getShownBox(i, &b) && b.text ? b.text : u"";
  }
  std::u16string activeModelName() {
    WChar name[256] = u"";
    mdlModelRef_getModelName(mdlModelRef_getActive(), name, 256);
    return name;
  }
  // Filters the input record down to typed key-ins and keeps their order. Entries of other kinds
  // are skipped, so they do not disturb the comparisons.
  std::vector<std::u16string> sentKeyins() {
    std::vector<std::u16string> out;
    for (int i = 0, n = inputHost_sentCount(); i < n; ++i) {
      InputQueueEntry e{};
      if (inputHost_getSent(i, &e) && e.kind == INPUTQ_KIND_Keyin) out.push_back(e.keyin);
    }
    return out;
  }
  // Empty as long as no cell was made active. The refusal tests rely on this to show that the name
  // never reached the active parameters.
  std::u16string activeCell() {
    WString cell;
    ActiveParams::GetValue(cell, ACTIVEPARAM_CELLNAME);
    return cell.c_str();
  }
  // Writes the library into the temporary folder and points MS_CELL at that folder. The trailing
  // slash marks the value as a folder to search, and the rule names the library without a path.
  void cellLibrary(std::string const& name, std::initializer_list<WCharCP> cells) {
    ASSERT_EQ(dgnTest::writeCellLibrary(dir.file(name), cells), 0);
    mdlSystem_defineCfgVar(u"MS_CELL", rt::fromUtf8(dir.path() + "/").c_str(), ConfigurationVariableLevel::User);
  }

  // Members are destroyed in reverse order, so the folder declared first outlives the objects
  // below it.
  rt::testing::TempDir dir;
  std::string path;
  MSDialogP db = nullptr;
  std::unique_ptr<featureTest::Tree> tree;
  std::unique_ptr<conformTest::Session> session;
  std::unique_ptr<qvtest::DialogResources> resources;
};

// ---- model and file names ------------------------------------------------------------------

struct NameCase {
  const char* what;
  // Goes into iWildcardType, which decides how the templates of the convention are read.
  int level;
  const char* convention;
  // Descriptions match the templates by position, separated by ';'. When they are given, the row
  // shows the description instead of the template. Null means the rule has none.
  const char* descriptions;
  const char16_t* row;
  const char* script;  // the text entry's steps, "" when no entry may open
  const char16_t* name;
};

// Covers the ways from a row to a name. With "Plan-A;Plan-?" and "First plan;Any plan", the row
// "First plan" is the first description and so stands for Plan-A, which has no wildcard and needs
// no entry. "M-*" opens the entry, whose suggestion puts the model's name Default in place of the
// star and gives M-Default.
TEST_F(ConformFix, TheModelIsRenamedFromTheChosenTemplate) {
  const NameCase cases[] = {
      {"level 0: the template itself, no entry", 0, "Model-*;Plan", nullptr, u"Model-*", "", u"Model-*"},
      {"a description whose template has no wildcard", 3, "Plan-A;Plan-?", "First plan;Any plan", u"First plan", "",
       u"Plan-A"},
      {"a wildcard template: the name typed in the entry", 3, "Model-*", nullptr, u"Model-*",
       "dialog 66\ntype cmbo 38053 \"Model-7\"\nok\n", u"Model-7"},
      {"the entry's suggestion fills the wildcard with the current name", 1, "M-*", nullptr, u"M-*",
       "dialog 66\nok\n", u"M-Default"},
  };
  for (NameCase const& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    openPlan();
    auto& k = gSettings.config;
    naming(k.cConventionModelnameP, k.bConventionModelnamePrompt, c.convention, c.level);
    setText(k.cConventionModelnameDescrP, c.descriptions);
    start();
    // Loaded after start, so the steps are there for the entry that Change opens and are not used
    // up by the scan.
    script(c.script);
    change(c.row);
    EXPECT_EQ(activeModelName(), c.name);
    EXPECT_EQ(message(), pressNext(u"Active model name successfully changed to '" + std::u16string(c.name) + u"'."));
    EXPECT_EQ(gSettings.conform.bModelNameDone, 1);
    EXPECT_EQ(gSettings.conform.bFixPending, 1);
    EXPECT_EQ(gScanStats.changed, 1);
    EXPECT_TRUE(rows().empty()) << "no rows until Next";
    // These two counts together show that the entry opened exactly when the script expected it: no
    // box was left without an answer, and no scripted step was left over.
    EXPECT_EQ(dlgHost_unansweredCount(), 0);
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
    cmd_quorvex_conform_start(u"");
    EXPECT_EQ(gSettings.conform.bFixPending, 0) << "Start checks the file afresh";
  }
}

// A naming pattern that does not compile is reported as such at both regular-expression levels,
// naming the faulty pattern; it is never taken for a name that does not match.
TEST_F(ConformFix, AFaultyNamingPatternIsReportedAtBothRegularExpressionLevels) {
  for (int level : {4, 5}) {
    SCOPED_TRACE(level);
    reset();
    openPlan();
    auto& k = gSettings.config;
    // The first template compiles but does not match the model name Default, and the second has an
    // open bracket. The message must name the second one, not report a plain mismatch.
    naming(k.cConventionModelnameP, k.bConventionModelnamePrompt, "Model-.*;Plan-(", level);
    start();
    // Searching backwards from position 0 makes this a test of the beginning only. What follows
    // the pattern in the message is left open.
    EXPECT_EQ(rt::toUtf8(message()).rfind("The model naming convention contains an invalid regular expression:\n'Plan-(", 0),
              0u) << rt::toUtf8(message());
  }
}

// Runs three failures on one drawing without a reset between them, so the box numbers count on
// from one step to the next. The model Taken already exists, which makes the first template an
// impossible new name for the active model.
TEST_F(ConformFix, ARenameThatCannotBeDoneLeavesTheModelAndTheRuleAsTheyWere) {
  dgnTest::FileBuilder fb(u"plan-01.dgn");
  fb.Model().Line({0, 0, 0}, {1, 0, 0});
  fb.AddModel(u"Taken", true);
  open(fb);
  auto& k = gSettings.config;
  naming(k.cConventionModelnameP, k.bConventionModelnamePrompt, "Taken;Model-*", 3);
  start();
  script("answer ok\n");
  change(u"Taken");
  EXPECT_EQ(box(0), u"ERROR: Could not rename the model to:\n 'Taken'.\n\nThis is not a valid model name.");
  // Cancelling the entry changes nothing and shows nothing.
  script("dialog 66\ncancel\n");
  change(u"Model-*");
  // Still the one box of the refused rename, so cancelling added none.
  EXPECT_EQ(dlgHost_shownCount(), 1);
  EXPECT_EQ(activeModelName(), u"Default");
  EXPECT_EQ(gSettings.conform.bModelNameDone, 0);
  EXPECT_EQ(gSettings.conform.bFixPending, 0);
  EXPECT_EQ(gScanStats.changed, 0);
  EXPECT_FALSE(mdlSystem_getActiveDgnFile()->IsDirty()) << "the drawing is as it was";
  // A file that cannot be written keeps its model's name.
  mdlSystem_getActiveDgnFile()->SetReadOnly(true);
  script("dialog 66\ntype cmbo 38053 \"Model-1\"\nok\nanswer ok\n");
  change(u"Model-*");
  // The second box of this test. The name itself is valid here, so the text ends with the general
  // abort line instead of calling the name invalid.
  EXPECT_EQ(box(1), u"ERROR: Could not rename the model to:\n 'Model-1'.\n\nCommand aborted.");
  EXPECT_EQ(activeModelName(), u"Default");
  EXPECT_EQ(gSettings.conform.bModelNameDone, 0);
}

TEST_F(ConformFix, TheDesignFileIsSavedUnderTheTemplateNameInItsFolder) {
  openPlan();
  auto& k = gSettings.config;
  naming(k.cConventionFilenameP, k.bConventionFilenamePrompt, "PLAN_01.dgn", 0);
  start();
  EXPECT_EQ(rows(), (std::vector<std::u16string>{u"PLAN_01.dgn"}));
  change(u"PLAN_01.dgn");
  EXPECT_EQ(message(), pressNext(u"Active design file name successfully changed to 'PLAN_01.dgn'."));
  EXPECT_TRUE(fs::exists(dir.file("PLAN_01.dgn")));
  EXPECT_TRUE(fs::exists(path)) << "the old file stays";
  EXPECT_EQ(rt::toUtf8(mdlSystem_getActiveDgnFile()->GetFileName()), dir.file("PLAN_01.dgn"));
  EXPECT_EQ(gSettings.conform.bFileNameDone, 1);
  EXPECT_EQ(gScanStats.changed, 1);
  cmd_quorvex_conform_next(u"");
  EXPECT_EQ(gSettings.conform.bFixPending, 0);
  // A position other than 0 means the scan got past the file-wide checks and located an element.
  // The save alone would not prove that, since the name is checked again only at Next.
  EXPECT_NE(gSettings.conform.locatedFilePos, 0u) << "the checks hold now and the scan goes on to the elements";
}

TEST_F(ConformFix, ASaveOverAnotherDrawingOrOutOfTheFolderIsRefused) {
  // The first name belongs to a file that already exists in the folder, the second would lead into
  // a subfolder. Both must end with the same error and with plan-01.dgn still active.
  for (const char* name : {"other.dgn", "sub/PLAN_02.dgn"}) {
    SCOPED_TRACE(name);
    reset();
    { std::ofstream(dir.file("other.dgn")) << "another drawing"; }
    openPlan();
    auto& k = gSettings.config;
    naming(k.cConventionFilenameP, k.bConventionFilenamePrompt, name, 0);
    start();
    script("answer ok\n");
    change(rt::fromUtf8(name));
    EXPECT_EQ(box(0), u"ERROR: Could not create design file named:\n '" + rt::fromUtf8(name) + u"'.\n\nCommand aborted.");
    // Compares the length only: the text written above has 15 bytes, and a design file saved over
    // it would have another size.
    EXPECT_EQ(dgnTest::readFileBytes(dir.file("other.dgn")).size(), std::string("another drawing").size());
    EXPECT_EQ(rt::toUtf8(mdlSystem_getActiveDgnFile()->GetFileName()), path);
    EXPECT_EQ(gSettings.conform.bFileNameDone, 0);
  }
}

// ---- colour table ------------------------------------------------------------------------------

TEST_F(ConformFix, AnAllowedColourTableIsAttachedAndTheChangeDescribed) {
  // A grey ramp in which entry 3 alone is different. On the ramp its green would be 3, in this
  // table it is 2, so reading 2 back from the active table proves that this file was attached.
  RgbColorDef table[256];
  for (int i = 0; i < 256; ++i) table[i] = RgbColorDef{UInt8(i), UInt8(i), UInt8(i)};
  table[3] = RgbColorDef{1, 2, 3};
  {
    std::ofstream out(dir.file("standard.tbl"), std::ios::binary);
    // 256 entries of three bytes each make the 768 bytes of the table.
    out.write(reinterpret_cast<const char*>(table), 768);
  }
  mdlSystem_defineCfgVar(u"_USTN_PROJECTDATA", rt::fromUtf8(dir.path() + "/").c_str(),
                         ConfigurationVariableLevel::User);
  dgnTest::FileBuilder fb(u"plan-01.dgn");
  fb.Model().Colour(3).Line({0, 0, 0}, {1, 0, 0});
  open(fb);
  auto& k = gSettings.config;
  setText(k.cColourtablesP, "standard.tbl");
  // The remap mode is set beforehand, and the test scripts no answer for a prompt.
  k.iPromptColourtableRemap = COLOURTABLE_KeepIndexes;
  start();
  change(u"standard.tbl");
  RgbColorDef active[256];
  mdlColor_getColorTable(active, nullptr);
  EXPECT_EQ(active[3].green, 2) << "the standard table is the file's table now";
  EXPECT_EQ(gSettings.conform.bColourTableDone, 1);
  EXPECT_EQ(gScanStats.changed, 1);
  // The number of differing colours depends on the table the drawing had before, so only the words
  // after it are compared.
  EXPECT_NE(message().find(u" colours differ between the old colour table and the new one."), std::u16string::npos)
      << rt::toUtf8(message());
  EXPECT_EQ(message().substr(message().size() - std::u16string(T::kPressNext).size()), T::kPressNext);
}

TEST_F(ConformFix, OnASheetModelTheColourTableFixOnlySaysWhereToFixIt) {
  dgnTest::FileBuilder fb(u"plan-01.dgn");
  fb.Model().Line({0, 0, 0}, {1, 0, 0});
  fb.AddModel(u"Sheet", false, DgnModelType_Sheet);
  open(fb);
  ASSERT_EQ(qvDgnFile_activateModelByName(u"Sheet"), 0);
  setText(gSettings.config.cColourtablesP, "standard.tbl");
  // Marks the file-wide checks as settled, and then the colour table alone is made pending again.
  // That makes it the first pending rule when the row is applied directly, without a scan or a
  // dialog.
  conform_ignoreGlobalSettings(&gSettings);
  gSettings.conform.bFixPending = 0;
  gSettings.conform.bColourTableDone = 0;
  ASSERT_EQ(conformFix_applyRow(u"standard.tbl"), 0);
  // Compared without the "Press Next" ending, because this is a notice and not a fix. The call
  // still returns 0, while the done flag and the counter stay as they were.
  EXPECT_EQ(message(), u"The colour table cannot be corrected for sheet models. Open the default design model to "
                       u"correct the colour table.");
  EXPECT_EQ(gSettings.conform.bColourTableDone, 0);
  EXPECT_EQ(gScanStats.changed, 0);
}

// ---- signature and title-block cells -------------------------------------------------------

TEST_F(ConformFix, AddCellMakesTheFirstNameFoundInTheLibrariesActiveAndStartsThePlaceCellTool) {
  // Only the second of the two required cells is in the library, yet both get a row, since the
  // rows come from the rule and not from the library.
  cellLibrary("sig.cel", {u"SIGN-B"});
  openPlan();
  signatureRule("SIGN-A;SIGN-B");
  start();
  EXPECT_EQ(rows(), (std::vector<std::u16string>{u"Add cell 'SIGN-A'", u"Add cell 'SIGN-B'"}));
  change(u"Add cell 'SIGN-A'");
  // SIGN-A is in no library; the walk goes on to SIGN-B, whose row this is not.
  EXPECT_EQ(message(), u"None of the required Signature Cells could be found.\n\nThe following cell libraries were "
                       u"searched:\n'sig.cel'\n\nThe following cells were looked for: 'SIGN-A;SIGN-B'");
  EXPECT_EQ(activeCell(), u"");
  // Next runs the checks again. The signature rule is still unmet, so its rows are offered once
  // more for the second try.
  cmd_quorvex_conform_next(u"");
  change(u"Add cell 'SIGN-B'");
  EXPECT_EQ(activeCell(), u"SIGN-B");
  // The key-in only starts the placing tool. The cell name travels through the active parameters,
  // so its characters are never read as a command.
  EXPECT_EQ(sentKeyins(), (std::vector<std::u16string>{u"place cell icon"})) << "no key-in carries the name";
  EXPECT_EQ(message(), pressNext(u"Place the signature cell in the model."));
  EXPECT_EQ(gScanStats.changed, 0) << "placing is the user's to do";
  EXPECT_EQ(gSettings.conform.bSignatureCellDone, 0) << "the check runs again at Next";
}

TEST_F(ConformFix, ACellNameWithASemicolonOrAControlCharacterIsRefused) {
  // The names have to be in the library, because the refusal concerns the cell name found there.
  // The patterns X* and Y* hold no forbidden character themselves.
  cellLibrary("sig.cel", {u"X;dos rm", u"Y\tZ"});
  for (const char* pattern : {"X*", "Y*"}) {
    SCOPED_TRACE(pattern);
    reset();
    openPlan();
    auto& k = gSettings.config;
    // Level 3 lets X* match the cell "X;dos rm". Read literally, the pattern would find no cell
    // and the name test would not be reached.
    k.iWildcardType = 3;
    signatureRule(pattern);
    start();
    script("answer ok\n");
    change(u"Add cell '" + rt::fromUtf8(pattern) + u"'");
    ASSERT_EQ(dlgHost_shownCount(), 1);
    EXPECT_NE(box(0).find(u"holds a ';' or a control character and cannot be used."), std::u16string::npos);
    EXPECT_EQ(box(0).find(u'\t'), std::u16string::npos) << "a control character is not shown as it is";
    EXPECT_EQ(activeCell(), u"");
    EXPECT_TRUE(sentKeyins().empty());
    EXPECT_EQ(gSettings.conform.bFixPending, 0);
  }
}

// Two cells of the same name, at x = 0 and x = 5, one more than titleBlockRule allows.
void twoTitleBlocks(dgnTest::ModelBuilder& m) {
  m.Cell(u"TB", {0, 0, 0}).Line({0, 0, 0}, {1, 0, 0}).Add();
  m.Cell(u"TB", {5, 0, 0}).Line({5, 0, 0}, {6, 0, 0}).Add();
}

// Counts the live cell headers of the active model. A deleted element can keep its place in the
// file with a deleted mark, so the mark is tested too, and positions without an element are
// skipped.
int cellsInModel() {
  int n = 0;
  DgnModelP m = mdlModelRef_getDgnModel(mdlModelRef_getActive());
  for (UInt32 pos = m->GetGraphicStart(); pos < m->GetEof(); ++pos) {
    MSElementCP el = m->PeekElement(pos);
    if (el && !mdlElement_isDeleted(el) && el->ehdr.type == MSELM_TYPE_CellHeader) ++n;
  }
  return n;
}

// Each row acts on one of the two cells. Selecting leaves both in the model with one selected, and
// deleting leaves one cell and nothing selected. The drawing is built anew for each case so that
// every row finds two cells.
TEST_F(ConformFix, TheExtraTitleBlocksAreSelectedOrDeletedOneAtATime) {
  cellLibrary("tb.cel", {u"TB"});
  struct Case {
    const char16_t* row;
    int selected, cellsLeft, deleted;
    const char16_t* text;
  };
  const Case cases[] = {
      {u"Select 1st Title Block cell", 1, 2, 0, u"One element selected."},
      {u"Select 2nd Title Block cell", 1, 2, 0, u"One element selected."},
      {u"Delete 1st Title Block cell", 0, 1, 1, u"One element deleted."},
      {u"Delete 2nd Title Block cell", 0, 1, 1, u"One element deleted."},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.row));
    reset();
    dgnTest::FileBuilder fb(u"plan-01.dgn");
    auto m = fb.Model();
    twoTitleBlocks(m);
    open(fb);
    titleBlockRule();
    start();
    change(c.row);
    EXPECT_EQ(message(), pressNext(c.text));
    EXPECT_EQ(mdlSelect_numSelected(), c.selected);
    EXPECT_EQ(cellsInModel(), c.cellsLeft);
    EXPECT_EQ(gScanStats.deleted, c.deleted);
    if (c.deleted) {
      ASSERT_EQ(mdlUndo_undo(), 0);
      EXPECT_EQ(cellsInModel(), 2) << "one undo brings the cell back";
    }
  }
}

TEST_F(ConformFix, DeletingTheSecondTitleBlockOfOneDeletesNothing) {
  cellLibrary("tb.cel", {u"TB"});
  dgnTest::FileBuilder fb(u"plan-01.dgn");
  fb.Model().Cell(u"TB", {0, 0, 0}).Line({0, 0, 0}, {1, 0, 0}).Add();
  open(fb);
  titleBlockRule();
  // The title-block rule pending (as when a cell was deleted since the check).
  conform_ignoreGlobalSettings(&gSettings);
  gSettings.conform.bFixPending = 0;
  gSettings.conform.bTitleBlockDone = 0;
  // Starts from 4 and not from 0, so the later check shows that the counter was neither raised nor
  // set back.
  gScanStats.deleted = 4;
  // The row asks for a second cell where there is one. This still counts as a fix that was carried
  // out, with 0 elements, so the call returns 0 and the usual ending follows the message.
  ASSERT_EQ(conformFix_applyRow(T::kDeleteTitle2), 0);
  EXPECT_EQ(message(), pressNext(u"0 elements deleted."));
  EXPECT_EQ(gScanStats.deleted, 4);
  EXPECT_EQ(cellsInModel(), 1);
}

// ---- border sheet ------------------------------------------------------------------------------

TEST_F(ConformFix, TheBorderSheetIsAttachedThroughTheReferenceInterface) {
  dgnTest::FileBuilder border(u"border.dgn");
  border.Model().Line({0, 0, 0}, {10, 0, 0});
  ASSERT_EQ(border.Write(dir.file("border.dgn")), 0);
  openPlan();
  // The sheet that does not exist comes first, so its failure can be tried before the attachment
  // that works. The rows keep the order of this list, after the Place Border row.
  borderRule("missing.dgn;border.dgn");
  start();
  EXPECT_EQ(rows(), (std::vector<std::u16string>{u"Place Border Command", u"Attach Ref: 'missing.dgn'",
                                                 u"Attach Ref: 'border.dgn'"}));
  // A sheet that cannot be loaded leaves no attachment behind.
  script("answer ok\n");
  change(u"Attach Ref: 'missing.dgn'");
  EXPECT_EQ(box(0), u"ERROR: Could not attach the reference file:\n 'missing.dgn'.\n\nCommand aborted.");
  EXPECT_TRUE(mdlSystem_getActiveDgnFile()->Tables().references.empty());
  EXPECT_EQ(gSettings.conform.bFixPending, 0);

  // No Next is needed in between: the failed attach left no fix pending, and the rows are still
  // offered.
  change(u"Attach Ref: 'border.dgn'");
  EXPECT_EQ(mdlRefFile_getCount(mdlModelRef_getActive()), 1);
  // The message quotes the row without its leading "Attach ", which is why quotes stand inside
  // quotes.
  EXPECT_EQ(message(), pressNext(u"Reference file 'Ref: 'border.dgn'' attached"));
  EXPECT_EQ(gScanStats.changed, 1);
  EXPECT_TRUE(sentKeyins().empty()) << "no key-in carries the file name";
  cmd_quorvex_conform_next(u"");
  EXPECT_EQ(gSettings.conform.bBorderSheetDone, 1) << "the attached sheet passes the check";
}

TEST_F(ConformFix, PlaceBorderSendsTheConfiguredKeyinAndAnUnsafeSheetNameIsRefused) {
  openPlan();
  // The inner quotes keep the ';' from splitting the list, so the rule has one sheet named a;b.dgn
  // and not two named a and b.dgn.
  borderRule("\"a;b.dgn\"");
  start();
  script("answer ok\n");
  change(u"Attach Ref: 'a;b.dgn'");
  EXPECT_EQ(box(0), u"ERROR: The name 'a;b.dgn' holds a ';' or a control character and cannot be used.\n\nCommand "
                    u"aborted.");
  EXPECT_TRUE(mdlSystem_getActiveDgnFile()->Tables().references.empty());
  change(u"Place Border Command");
  EXPECT_EQ(sentKeyins(), (std::vector<std::u16string>{u"place border a1"}));
  EXPECT_EQ(message(), pressNext(u"Place Border command completed."));
  EXPECT_EQ(gScanStats.changed, 1);
}

// ---- elements outside the scan border ------------------------------------------------------

void borderAndTwoOutside(dgnTest::ModelBuilder& m, LevelId border) {
  // The border is a square from 0 to 10. The line from (2,2) to (3,3) lies inside it, and the
  // lines starting at x = 20 and x = 30 lie outside, so two of the four elements are affected.
  m.OnLevel(border).Shape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  m.Line({2, 2, 0}, {3, 3, 0});
  m.Line({20, 2, 0}, {21, 3, 0});
  m.Line({30, 2, 0}, {31, 3, 0});
}

TEST_F(ConformFix, TheElementsOutsideTheBorderAreSelectedOrDeletedInOneStep) {
  for (bool select : {true, false}) {
    SCOPED_TRACE(select ? "select" : "delete");
    reset();
    dgnTest::FileBuilder fb(u"plan-01.dgn");
    LevelId level = fb.Level(u"Border");
    auto m = fb.Model();
    borderAndTwoOutside(m, level);
    open(fb);
    // Ties feature A to shapes on the level Border. The plot shape setting below names that
    // feature, and this is how the scan finds the square to measure against.
    conformTest::onLevel((*tree)["A"], "Border", FEATURE_TYPE_Shape);
    auto& k = gSettings.config;
    setText(k.cBordersheetsPlotShapeP, "A");
    k.bBordersheetsDisallowOutside = 1;
    start();
    DgnModelP model = mdlModelRef_getDgnModel(mdlModelRef_getActive());
    // Taken before the change, so the counts below cover the same positions even if the fix or the
    // undo appends to the model.
    const UInt32 eof = model->GetEof();
    change(select ? T::kSelectOutside : T::kDeleteOutside);
    EXPECT_EQ(message(), pressNext(select ? u"2 elements selected." : u"2 elements deleted."));
    EXPECT_EQ(mdlSelect_numSelected(), select ? 2 : 0);
    EXPECT_EQ(gScanStats.deleted, select ? 0 : 2);
    int live = 0;
    for (UInt32 pos = model->GetGraphicStart(); pos < eof; ++pos)
      if (MSElementCP el = model->PeekElement(pos); el && !mdlElement_isDeleted(el)) ++live;
    // Selecting leaves the four elements live. Deleting removes the two outside lines and leaves
    // the shape and the inner line.
    EXPECT_EQ(live, select ? 4 : 2);
    if (!select) {
      ASSERT_EQ(mdlUndo_undo(), 0);
      live = 0;
      for (UInt32 pos = model->GetGraphicStart(); pos < eof; ++pos)
        if (MSElementCP el = model->PeekElement(pos); el && !mdlElement_isDeleted(el)) ++live;
      EXPECT_EQ(live, 4) << "one undo brings both back";
    }
    // Empties the selection so that the delete pass can expect 0 selected elements.
    mdlSelect_freeAll();
  }
}

// ---- rows that fit no fix ------------------------------------------------------------------

TEST_F(ConformFix, ARowOfNoFixChangesNothing) {
  openPlan();
  auto& k = gSettings.config;
  naming(k.cConventionModelnameP, k.bConventionModelnamePrompt, "Plan", 0);
  start();
  const std::u16string before = message();
  // The text has the form of a border row, but the pending rule is the model name, and a row is
  // read only by the rule that is pending.
  EXPECT_EQ(conformFix_applyRow(u"Attach Ref: 'border.dgn'"), kError);
  // Begins with the template Plan but is not equal to it, so a comparison of the beginning alone
  // would wrongly accept it.
  EXPECT_EQ(conformFix_applyRow(u"Plan2"), kError);
  EXPECT_EQ(conformFix_applyRow(nullptr), kError);
  EXPECT_EQ(message(), before);
  EXPECT_EQ(activeModelName(), u"Default");
  EXPECT_EQ(gSettings.conform.bFixPending, 0);
  EXPECT_FALSE(mdlSystem_getActiveDgnFile()->IsDirty());
}

}  // namespace
