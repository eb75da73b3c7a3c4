// The frame's key-ins and the per-model batch routine: programs started with argument vectors,
// scripts, local program copies, elements selected by unsigned 64-bit ids, files run from the
// configuration; utility actions 0 to 8 and search and replace with substitutions, in preview
// and for real.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Batch/batchBilingual.h"
#include "MicroStation/Batch/substList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Draft/draftText.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Batch/commandFunc.h"
#include "MicroStation/Main/mainCommand.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Main/mainStartup.h"
#include "MicroStation/Main/mainUtility.h"
#include "host/dgn/mdlLinkage.h"
#include "MicroStation/Users/usersTesting.h"
#include "errorMsg/errorMsg.h"
#include "host/app/AppLoader.h"
#include "host/cell/mdlCell.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/input/CommandState.h"
#include "host/input/InputQueue.h"
#include "host/listmodel/ListModel.h"
#include "host/testing/DgnFixture.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_convert.h"
#include "qvData/dgnData.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

using namespace usersTesting;

namespace {

// Calls the key-in handlers of the frame directly and checks what they leave behind: queued input,
// message boxes, files in the test folder, or the selection. Each test begins with a reset host
// session and freshly defaulted settings, because both are global and would otherwise carry over
// from the test before. Configuration variables are defined at user level before a handler runs,
// as the handlers find their folders and files through them. The batch fixture further down builds
// on this one and uses the same queue helpers.
class Commands : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    dgnHost_resetSession();
    // The zeroing has to come before the defaults are filled in, as it would wipe them. The cast
    // to void* keeps compilers from warning about clearing a class type byte by byte.
    std::memset(static_cast<void*>(&gSettings), 0, sizeof gSettings);
    mainSettings_setTableDefaults(&gSettings);
  }
  void TearDown() override {
    // Reverse order of SetUp: the session is reset while the base fixture is still standing.
    dgnHost_resetSession();
    Fixture::TearDown();
  }
  static void define(WCharCP name, std::u16string const& value) {
    mdlSystem_defineCfgVar(name, value.c_str(), ConfigurationVariableLevel::User);
  }
  // Peeks from index 0 until there is no further entry. Nothing is taken out, so a test may call
  // this several times and see the same entries again.
  static std::vector<InputQueueEntry> queue() {
    std::vector<InputQueueEntry> out;
    InputQueueEntry e{};
    for (int i = 0; inputHost_peek(i, &e); ++i) out.push_back(e);
    return out;
  }
  // Returns just the typed key-ins, in queue order. An entry with a command number, such as a
  // queued program start, is left out here and has to be checked through queue().
  static std::vector<std::string> queuedKeyins() {
    std::vector<std::string> out;
    for (auto const& e : queue())
      if (!e.commandNumber && e.keyin) out.push_back(rt::toUtf8(e.keyin));
    return out;
  }
  // The UTF-16 form of a path in the test folder, as the variables and key-ins need it. Tests pass
  // an empty name where they want the folder itself.
  std::u16string path(std::string const& name) const { return rt::fromUtf8(dir.file(name)); }
};

TEST_F(Commands, ProgramsGetTheirArgumentsAsVectorsAndNoShellReadsThem) {
  // Blanks inside quotes stay in one argument; ';' and '`...`' are characters of a file name.
  std::u16string line = u"/usr/bin/touch \"" + path("a b") + u"\" \"" + path("c;`touch d`") + u"\"";
  // The files are looked for right after this call, so the program must have ended by then; a
  // variant that does not wait would make the checks a race.
  command_runProgramAndWait(line.c_str());
  EXPECT_TRUE(std::filesystem::exists(dir.file("a b")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("c;`touch d`")));
  // A file "a" would show that the blank inside the quotes had split the argument "a b" in two.
  EXPECT_FALSE(std::filesystem::exists(dir.file("a")));
  // The path is relative on purpose: a shell running the part in backquotes would create "d" in
  // the working directory, not in the test folder.
  EXPECT_FALSE(std::filesystem::exists("d"));
}

TEST_F(Commands, AMissingProgramIsReportedAsNotInstalledWithItsArgumentVector) {
  // The quoted line the administration key-ins queue; a variable's value stays one argument.
  define(u"QV_TEST_FOLDER", u"/data/x y");
  // Without the C++ escapes the line holds three quoted tokens: the program, $(QV_TEST_FOLDER),
  // and a\"b, where the backslash makes the quote part of the argument. The variable expands to
  // "/data/x y", whose blank must not start a new argument.
  const std::u16string line = u"\"/nonexistent/Preferences\" \"$(QV_TEST_FOLDER)\" \"a\\\"b\"";
  for (auto handler : {&command_runProgram, &command_startProgram}) {
    handler(line.c_str());
    std::u16string shown = lastBox().text ? lastBox().text : u"";
    EXPECT_NE(rt::toUtf8(shown).find("'/nonexistent/Preferences' is not installed"), std::string::npos)
        << rt::toUtf8(shown);
    // The box shows the vector quoted again where needed: the program has no blank and stands
    // bare, while the arguments with a blank or a quote are put in quotes, the inner quote with
    // its backslash.
    EXPECT_NE(rt::toUtf8(shown).find("/nonexistent/Preferences \"/data/x y\" \"a\\\"b\""), std::string::npos)
        << rt::toUtf8(shown);
  }
  // A local copy of a program that is not there: named, and nothing copied or queued.
  define(u"QUORVEX_CACHE_DIR", path("cache"));
  command_launchProgramCopy(line.c_str());
  EXPECT_EQ(rt::toUtf8(lastBox().text ? lastBox().text : u""),
            "WARNING: Couldn't run program:\n '/nonexistent/Preferences'\n\nThe file path could not be found.");
  EXPECT_TRUE(queue().empty());
  // Not even the cache folder may exist, so the program has to be found before any folder is made
  // for its copy.
  EXPECT_FALSE(std::filesystem::exists(dir.file("cache")));
}

TEST_F(Commands, AScriptIsSentAsTheHostKeyinOrReportedWithTheVariableThatNamesItsFolder) {
  std::filesystem::create_directories(dir.file("scripts"));
  std::ofstream(dir.file("scripts/run.txt")) << "echo\n";
  define(u"_QUORVEX_SCRIPTS_DIR", path("scripts/"));
  command_runScript(u"run.txt");
  // The key-in carries the bare name in quotes, without the folder: the variable serves to find
  // the script, and its path is not sent.
  EXPECT_EQ(queuedKeyins(), std::vector<std::string>{"DOS \"run.txt\""});
  command_runScript(u"missing.txt");
  std::u16string shown = lastBox().text ? lastBox().text : u"";
  EXPECT_NE(rt::toUtf8(shown).find("'_QUORVEX_SCRIPTS_DIR'"), std::string::npos) << rt::toUtf8(shown);
}

TEST_F(Commands, AnElementIdIsAnUnsigned64BitNumber) {
  dgnTest::FileBuilder fb(u"plan.dgn");
  auto m = fb.Model();
  UInt32 first = m.Line({0, 0, 0}, {1, 0, 0});
  // The second line is the target and the first the counter-check, so selecting whichever element
  // comes first would fail.
  UInt32 second = m.Line({0, 0, 0}, {2, 0, 0});
  fb.Activate();
  MSElementDescrP d = nullptr;
  // The read returns a count above 0 on success, unlike the many host calls here that return 0.
  // The descriptor is needed just for the element's id and is freed as soon as that is copied.
  ASSERT_GT(mdlElmdscr_read(&d, second, mdlModelRef_getActive(), false, nullptr), 0);
  const uint64_t id = mdlElement_getID(&d->el);
  mdlElmdscr_freeAll(&d);
  // The id plus 2^32: read as a signed 32-bit number it would wrap round to the element's own id.
  std::u16string beyond = rt::fromUtf8(std::to_string(id + (uint64_t{1} << 32)));
  command_selectElementById(beyond.c_str());
  EXPECT_EQ(mdlSelect_numSelected(), 0);
  // The largest unsigned 64-bit number is 18446744073709551615. A longer one has to be refused,
  // since clamping or wrapping it could land on the id of some element.
  command_selectElementById(u"99999999999999999999999");  // more than 64 bits
  EXPECT_EQ(mdlSelect_numSelected(), 0);
  command_selectElementById(rt::fromUtf8(std::to_string(id)).c_str());
  EXPECT_TRUE(mdlSelect_isElementSelected(second, mdlModelRef_getActive()));
  EXPECT_FALSE(mdlSelect_isElementSelected(first, mdlModelRef_getActive()));
  // A file position is the number the builder returned for the line, not the element's id; the two
  // key-ins take different numbers for the same element.
  command_selectElementByFilePos(rt::fromUtf8(std::to_string(first)).c_str());
  EXPECT_TRUE(mdlSelect_isElementSelected(first, mdlModelRef_getActive()));
}

TEST_F(Commands, ALocalProgramCopyIsMadeAgainOnlyWhenTheProgramChanged) {
  define(u"QUORVEX_CACHE_DIR", path("cache"));
  // The launch folder lies in the cache folder of the login, so the login must be filled in before
  // the first copy is asked for.
  USERS_SET(gSettings.login, Discipline, "North");
  gSettings.login.Type = LOGINTYPE_Native;
  std::ofstream(dir.file("tool.sh")) << "v1";
  std::u16string line = path("tool.sh") + u" --flag \"two words\"";
  command_launchProgramCopy(line.c_str());
  WChar folder[512] = {};
  ASSERT_EQ(command_getLaunchFolder(folder), 0);
  std::string copy = rt::osPath(folder) + "/tool.sh";
  ASSERT_TRUE(std::filesystem::exists(copy));
  auto q = queue();
  ASSERT_EQ(q.size(), 1u);
  // The same command number that command_runFileFromConfig queues for command_runProgram: the
  // key-in does not start the program itself but leaves that to the queue.
  EXPECT_EQ(q[0].commandNumber, mainCommandNumber(0x03060000));
  // The program token is replaced by the path of the copy, in quotes, and the arguments follow as
  // they were given, so "two words" remains one argument when the line is split again.
  EXPECT_EQ(rt::toUtf8(q[0].argument), "\"" + rt::toUtf8(folder) + "/tool.sh\" --flag \"two words\"");
  // The same file information: the local copy stays as it is.
  std::ofstream(copy, std::ios::app) << "";
  // Taken after the append above, so that this write cannot be mistaken for a new copy made by the
  // next call.
  auto stamp = std::filesystem::last_write_time(copy);
  command_launchProgramCopy(line.c_str());
  EXPECT_EQ(std::filesystem::last_write_time(copy), stamp);
  // The program changed on the server: copied again.
  std::ofstream(dir.file("tool.sh")) << "version 2";
  // The time is set an hour past that of the copy, so the change shows even if both files were
  // written within one tick of the file clock. The size differs too: "v1" has 2 bytes, "version 2"
  // has 9.
  std::filesystem::last_write_time(dir.file("tool.sh"), stamp + std::chrono::hours(1));
  command_launchProgramCopy(line.c_str());
  std::ifstream in(copy);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "version 2");
}

TEST_F(Commands, AFileFromTheConfigurationIsQueuedAndWarnedAboutOnlyWhenAsked) {
  std::ofstream(dir.file("manual.pdf")) << "%PDF";
  define(u"QV_MANUAL", path("manual.pdf"));
  EXPECT_EQ(command_runFileFromConfig(u"QV_MANUAL", true, false), 0);
  ASSERT_EQ(queue().size(), 1u);
  EXPECT_EQ(queue()[0].commandNumber, mainCommandNumber(0x03060000));
  EXPECT_EQ(command_runFileFromConfig(u"QV_UNDEFINED", false, false), kError);
  // Covers both calls so far: neither the queued file nor the failure with warn unset may show a
  // box.
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_EQ(command_runFileFromConfig(u"QV_UNDEFINED", true, false), kError);
  EXPECT_EQ(dlgHost_shownCount(), 1);
}

TEST_F(Commands, TheLaunchParametersRunTheHostWithTheDebugSwitchAndQueueItsLogOpening) {
  // The handler opens a dialog from the plug-in's resources, so these have to stay loaded until
  // the test ends.
  qvtest::DialogResources resources(QV_PLUGIN_RESOURCES);
  ASSERT_TRUE(resources.ok());
  // The host program stands in as a script that ends at once.
  const std::string program = dir.file("ustation.exe");
  std::ofstream(program) << "#!/bin/sh\nexit 0\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  define(u"_ROOTDIR", path("") );
  define(u"MS_CONFIG", u"/ws/ms.cfg");
  define(u"MS_TEMP", path("tmp"));
  // The script is set before the handler is called because the dialog runs inside that call. It
  // presses a button in dialog 59002 and then answers the box that follows.
  script("dialog 59002\npress pBtn 60000\nanswer ok\n");
  command_showLaunchParameters(nullptr);
  expectScriptDone();
  DlgHostMessageBox box{};
  // The index counts from 0, so the box shown last is at the count less one.
  ASSERT_TRUE(dlgHost_getShownBox(dlgHost_shownCount() - 1, &box));
  EXPECT_EQ(box.dialogId, DIALOGID_MsgBoxConfirm);
  std::vector<InputQueueEntry> q = queue();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].commandNumber, mainCommandNumber(0x03070000));
  // The expected path is the value of MS_TEMP joined to the log name by a backslash, whatever
  // separator the test folder itself uses. It is compared as text; no such file is made here.
  EXPECT_EQ(rt::toUtf8(q[0].argument), "\"" + dir.file("tmp") + "\\msdebug.txt\"");

  // Cancelled at the debug-log box: nothing is queued.
  inputHost_reset();
  script("dialog 59002\npress pBtn 60000\nanswer cancel\n");
  command_showLaunchParameters(nullptr);
  expectScriptDone();
  EXPECT_TRUE(queue().empty());
}

TEST_F(Commands, RestartingTheCurrentCommandStartsTheSameToolAgain) {
  mdlState_startPrimitive(nullptr, nullptr, 42, 0);
  command_restartCurrentCommand(nullptr);
  // One start comes from the test and one from the key-in; a count of 1 would mean that the tool
  // was left running without a restart.
  EXPECT_EQ(dgnHost_primitiveStartCount(), 2);
  EXPECT_EQ(dgnHost_activeCommandName(), 42);
}

// Runs the per-model batch routine. What is to be done comes from the global settings, while the
// model names, the feature searched for, the substitutions and the counters travel in a context. A
// test fills in both, runs the routine on the active model and reads the counters from the
// context.
class Batch : public Commands {
 protected:
  // Builds a fresh context and destroys the one before, so a pointer from an earlier call must not
  // be used again. Both names are the same and processModel is set, so the model is not skipped.
  CommandFuncContext* context() {
    ctx = std::make_unique<CommandFuncContext>();
    *ctx = CommandFuncContext{};
    ctx->designName = u"plan.dgn";
    ctx->secondName = u"plan.dgn";
    ctx->processModel = true;
    return ctx.get();
  }
  // Runs one utility action: type selects it and value is its text, be it a list of key-ins, a
  // file name, a macro or a scale. The call goes through the dispatcher, which is handed the
  // address of the process function. The assertion leaves just this helper on failure; the calling
  // test goes on.
  void utility(int type, char const* value) {
    gSettings.dialog.batchProcess.commands.iCommandType = type;
    USERS_SET(gSettings.dialog.batchProcess.commands, cCommandFileA, value);
    CommandFuncContext* c = context();
    c->runUtility = true;
    ASSERT_EQ(commandFunc_callProcessFunctionV(&commandFunc_processModelsFunc, mdlModelRef_getActive(), c), 0);
  }
  // The table of the compact text (Text features by default), each feature taking texts (17).
  static QVLIB_SYMBOLOGYFEATURE* textTree(const char* text = "T\n  Texts:3\n") {
    // The root is returned, not a feature: tests take firstChild, and its next, as the features.
    // The caller frees the whole tree with featureTable_destroyList.
    QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build(text);
    for (QVLIB_SYMBOLOGYFEATURE* f = tree->firstChild; f; f = f->next) f->options.switches.allowedElementTypes[17] = 1;
    return tree;
  }
  std::unique_ptr<CommandFuncContext> ctx;
};

TEST_F(Batch, UtilityActionsSendTheirKeyinsInOrder) {
  dgnTest::FileBuilder fb(u"plan.dgn");
  fb.Model().Line({0, 0, 0}, {1, 0, 0});
  fb.Activate();
  inputHost_reset();
  // The text is split at the semicolons, the blanks around each part are trimmed and an empty part
  // is dropped: three parts here, two key-ins sent.
  utility(6, "place line; ;  active color 3 ");
  EXPECT_EQ(queuedKeyins(), (std::vector<std::string>{"place line", "active color 3"}));
  inputHost_reset();
  utility(6, "update view");
  EXPECT_EQ(queuedKeyins(), std::vector<std::string>{"update view"});
  inputHost_reset();
  utility(7, "\"fix.txt\"");
  EXPECT_EQ(queuedKeyins(), std::vector<std::string>{"@fix.txt"});
  // The quotes are also removed in the settings themselves, so the action changes its own input
  // and a second run sees the bare name.
  EXPECT_STREQ(gSettings.dialog.batchProcess.commands.cCommandFileA, "fix.txt");
  inputHost_reset();
  utility(8, "Tidy");
  EXPECT_EQ(queuedKeyins(), std::vector<std::string>{"vba run Tidy"});
  // These actions are just required to return 0, which utility() asserts; the queue is not looked
  // at.
  for (int type : {1, 2, 3, 4, 5}) utility(type, "x");
}

// The drawing-scale action stores the scale in the design, makes it active with the drawing
// scale switched on, and sends the configured scale command.
TEST_F(Batch, TheDrawingScaleIsStoredMadeActiveAndItsCommandSent) {
  dgnTest::FileBuilder fb(u"plan.dgn");
  fb.Model().Line({0, 0, 0}, {1, 0, 0});
  fb.Activate();
  // The 250 in this text is part of the configured command, not filled in from the action's value.
  // The test therefore shows that the command is sent as configured, not that the scale is put
  // into it.
  USERS_SET(gSettings.config, cDrawingscaleCommandA, "annotationscale set 250");
  inputHost_reset();
  utility(0, "250");
  auto const& ds = gSettings.tools.ToolsDrawingScale;
  EXPECT_DOUBLE_EQ(ds.ActiveScale, 250.0);
  EXPECT_EQ(ds.UseScale, 1);
  double stored = 0;
  // Reads the scale back from the design, apart from the settings checked above: the action has to
  // write to both places.
  ASSERT_EQ(dgnData_readDrawingScaleFromDGN(&stored, mdlModelRef_getActive()), 0);
  EXPECT_DOUBLE_EQ(stored, 250.0);
  EXPECT_EQ(queuedKeyins(), std::vector<std::string>{"annotationscale set 250"});
}

TEST_F(Batch, SearchAndReplaceSubstitutesTextsAndAPreviewLeavesTheDrawingAlone) {
  dgnTest::FileBuilder fb(u"plan.dgn");
  auto m = fb.Model();
  UInt32 road = m.Text(u"ROAD 12", {0, 0, 0}, 1.0);
  UInt32 rail = m.Text(u"RAIL 7", {0, 5, 0}, 1.0);
  fb.Activate();
  QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build("T\n  Texts:3\n");
  QVLIB_SYMBOLOGYFEATURE* texts = tree->firstChild;
  texts->options.switches.allowedElementTypes[17] = 1;
  ListModelP subs = mdlListModel_create(SUBSTLIST_COLUMNS);
  ASSERT_EQ(substList_insertRow(subs, -1, false, u"ROAD *", u"LANE *", 1, false), 0);  // disabled: never applied
  // The star stands for the rest of the text and is carried over: "ROAD 12" matches with "12" and
  // becomes "STREET 12". Had the disabled row above been used, the text would read "LANE 12".
  ASSERT_EQ(substList_insertRow(subs, -1, true, u"ROAD *", u"STREET *", 1, false), 0);
  // With iSubstitutions set, the rows of the list decide the new text. Action 0 is the plain
  // replacement; later tests use 2 for bilingual text and 7 for the export.
  gSettings.dialog.batchProcess.commands.iSubstitutions = 1;
  gSettings.dialog.batchProcess.commands.iReplaceWithAction = 0;
  gSettings.dialog.report.iType = 1;  // the report's rows go to its XML documents only

  // Reads the text from the model again at each call, so the check sees what was written and not a
  // copy in memory. An element that cannot be read gives an empty string, which equals none of the
  // expected texts.
  auto textAt = [](UInt32 pos) {
    MSElementDescrP d = nullptr;
    WChar text[256] = {};
    if (mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr) > 0)
      mdlText_extractW(text, 256, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &d->el);
    mdlElmdscr_freeAll(&d);
    return rt::toUtf8(text);
  };
  // The preview has to run first. After the real pass the text is "STREET 12", which "ROAD *" no
  // longer matches, so a preview after it would count no change.
  for (bool preview : {true, false}) {
    gSettings.dialog.batchProcess.biPreview = preview;
    CommandFuncContext* c = context();
    c->runSearch = true;
    c->searchFor = texts;
    c->substitutions = subs;
    ASSERT_EQ(commandFunc_processModelsFunc(mdlModelRef_getActive(), c), 0);
    // Both texts belong to the feature searched for and are counted, but just "ROAD 12" matches a
    // row. A preview reports the same numbers as the real run.
    EXPECT_EQ(c->counted, 2);
    EXPECT_EQ(c->changed, 1);
    // One row each in the Match Summary, Match List and Search / Replace reports.
    EXPECT_EQ(c->rowsWritten[0], 1);
    EXPECT_EQ(c->rowsWritten[1], 1);
    EXPECT_EQ(c->rowsWritten[2], 1);
    // The value is 1 after both passes, so the entry counter starts again with each run and does
    // not grow to 2.
    EXPECT_EQ(gSettings.dialog.report.iNumEntries, 1);
    EXPECT_EQ(gSettings.dialog.report.bResetCounter, 0);  // taken by the list writer
    EXPECT_EQ(textAt(road), preview ? "ROAD 12" : "STREET 12");
    EXPECT_EQ(textAt(rail), "RAIL 7");
  }
  // The test made the list and the tree, so it frees them, and not before the last run that reads
  // them through the context.
  mdlListModel_destroy(subs, true);
  featureTable_destroyList(&tree);
}

// The statistics of a run: the texts compared by the search, the elements found and the
// elements changed, added to the batch's record and shown as its totals.
TEST_F(Batch, TheStatisticsCountWhatWasScannedFoundAndChanged) {
  dgnTest::FileBuilder fb(u"plan.dgn");
  auto m = fb.Model();
  m.Text(u"ROAD 12", {0, 0, 0}, 1.0);
  m.Text(u"RAIL 7", {0, 5, 0}, 1.0);
  // The line is there to be ignored: the model holds three elements, but scanned counts the two
  // texts the search compared.
  m.Line({0, 0, 0}, {10, 0, 0});
  fb.Activate();
  QVLIB_SYMBOLOGYFEATURE* tree = textTree();
  ListModelP subs = mdlListModel_create(SUBSTLIST_COLUMNS);
  ASSERT_EQ(substList_insertRow(subs, -1, true, u"ROAD *", u"STREET *", 1, false), 0);
  gSettings.dialog.batchProcess.commands.iSubstitutions = 1;
  gSettings.dialog.batchProcess.commands.iReplaceWithAction = 0;
  gSettings.dialog.report.iType = 1;
  ScanStats stats{};
  stats.processedFiles = 1;  // the batch's own counters stay
  CommandFuncContext* c = context();
  c->runSearch = true;
  c->searchFor = tree->firstChild;
  c->substitutions = subs;
  c->stats = &stats;
  ASSERT_EQ(commandFunc_processModelsFunc(mdlModelRef_getActive(), c), 0);
  EXPECT_EQ(c->changed, 1);
  // scanned and matchedElements agree because both texts fit the feature; changed is 1 because
  // just one of them matches the substitution row.
  EXPECT_EQ(stats.scanned, 2);
  EXPECT_EQ(stats.matchedElements, 2);
  EXPECT_EQ(stats.changed, 1);
  WChar text[1024] = {};
  ASSERT_EQ(scan_formatStats(&stats, true, text, 1024), 0);
  EXPECT_EQ(rt::toUtf8(text),
            "Total number of elements scanned = 2\nTotal number of matched elements = 2\n"
            "Total number of substitutions made = 1\nTotal number of processed files = 1");
  mdlListModel_destroy(subs, true);
  featureTable_destroyList(&tree);
}

// Without substitutions the found elements take the "replace with" symbology; a preview counts
// them and leaves the drawing alone.
TEST_F(Batch, WithoutSubstitutionsTheReplacementSymbologyIsWritten) {
  dgnTest::FileBuilder fb(u"plan.dgn");
  auto m = fb.Model();
  const UInt32 road = m.Text(u"ROAD 12", {0, 0, 0}, 1.0);
  const UInt32 rail = m.Text(u"RAIL 7", {0, 5, 0}, 1.0);
  fb.Activate();
  QVLIB_SYMBOLOGYFEATURE* tree = textTree("T\n  Texts:3\n  Red:3\n");
  QVLIB_SYMBOLOGYFEATURE* texts = tree->firstChild;
  QVLIB_SYMBOLOGYFEATURE* red = texts->next;
  // The colour takes part in the symbology through its switch; the value 5 on the next line goes
  // with it.
  red->options.switches.colourOn = 1;
  red->options.symbology.colour = 5;
  gSettings.dialog.batchProcess.commands.iReplaceWithAction = 0;
  gSettings.dialog.batchProcess.commands.iReplaceWithMatch = 3;
  gSettings.dialog.report.iType = 1;
  // Returns 0 for an element that cannot be read as well, so the preview check alone would not
  // notice a lost element. The 5 expected from the real pass does.
  auto colourAt = [](UInt32 pos) {
    MSElement el{};
    UInt32 colour = 0;
    if (mdlElement_read(&el, mdlModelRef_getActive(), pos) == 0) mdlElement_getSymbology(&colour, nullptr, nullptr, &el);
    return colour;
  };
  for (bool preview : {true, false}) {
    SCOPED_TRACE(preview);
    gSettings.dialog.batchProcess.biPreview = preview;
    // Declared inside the loop so that each pass counts from 0; a shared record would hold 4 after
    // the second. The context keeps a pointer to it, so it must not be run again once the pass is
    // over.
    ScanStats stats{};
    CommandFuncContext* c = context();
    c->runSearch = true;
    c->searchFor = texts;
    c->replaceWith = red;
    c->stats = &stats;
    ASSERT_EQ(commandFunc_processModelsFunc(mdlModelRef_getActive(), c), 0);
    EXPECT_EQ(c->changed, 2);
    EXPECT_EQ(stats.changed, 2);
    EXPECT_EQ(colourAt(road), preview ? 0u : 5u);
    EXPECT_EQ(colourAt(rail), preview ? 0u : 5u);
  }
  featureTable_destroyList(&tree);
}

// A substitution matches a cell's name too: the cell is replaced by the library cell of the new
// name at its place; a cell no row matches stays.
TEST_F(Batch, ASubstitutedCellNameTakesTheLibraryCellOfThatName) {
  // The library has to hold the new name, as the replacement is taken from there, and MS_CELLLIST
  // has to name the library before the run.
  ASSERT_EQ(dgnTest::writeCellLibrary(dir.file("street.cel"), {u"GULLY"}), 0);
  define(u"MS_CELLLIST", path("street.cel"));
  dgnTest::FileBuilder fb(u"plan.dgn");
  auto m = fb.Model();
  {
    auto manhole = m.Cell(u"MH", {5, 0, 0});
    manhole.Line({5, 0, 0}, {6, 0, 0});
    manhole.Add();
    auto lamp = m.Cell(u"LAMP", {9, 0, 0});
    lamp.Line({9, 0, 0}, {10, 0, 0});
    lamp.Add();
  }
  fb.Activate();
  QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build("T\n  Cells:0\n");
  tree->firstChild->options.switches.allowedElementTypes[MSELM_TYPE_CellHeader] = 1;
  ListModelP subs = mdlListModel_create(SUBSTLIST_COLUMNS);
  // The pattern has no star, so it stands for the name MH alone. LAMP is found by the search as
  // well but matches no row, which gives 2 counted and 1 changed.
  ASSERT_EQ(substList_insertRow(subs, -1, true, u"MH", u"GULLY", 0, false), 0);
  auto& commands = gSettings.dialog.batchProcess.commands;
  commands.iSubstitutions = 1;
  commands.iReplaceWithAction = 0;
  gSettings.dialog.report.iType = 1;
  CommandFuncContext* c = context();
  c->runSearch = true;
  c->searchFor = tree->firstChild;
  c->substitutions = subs;
  ASSERT_EQ(commandFunc_processModelsFunc(mdlModelRef_getActive(), c), 0);
  EXPECT_EQ(c->counted, 2);
  EXPECT_EQ(c->changed, 1);
  std::vector<std::string> cells;
  DgnModelRefP model = mdlModelRef_getActive();
  // Walks the positions from 1 up to the end of the model; one at which no element can be read is
  // passed over. Components of a complex element are left out, so that a cell nested in another
  // would not be listed as one of its own.
  for (UInt32 pos = 1; pos < mdlModelRef_getEof(model); ++pos) {
    MSElement el{};
    WChar name[64] = {};
    DPoint3d origin{};
    if (mdlElement_read(&el, model, pos) == 0 && mdlElement_getType(&el) == MSELM_TYPE_CellHeader &&
        !(el.ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT) &&
        mdlCell_extract(&origin, nullptr, nullptr, nullptr, name, 64, &el) == 0)
      cells.push_back(rt::toUtf8(name) + " at " + std::to_string(int(origin.x)));
  }
  // The new cell need not stand at the file position of the old one, so the names are sorted
  // before they are compared.
  std::sort(cells.begin(), cells.end());
  EXPECT_EQ(cells, (std::vector<std::string>{"GULLY at 5", "LAMP at 9"}));
  mdlListModel_destroy(subs, true);
  featureTable_destroyList(&tree);
}

// The bilingual text replacement by a picked feature places a found plain text again as
// bilingual text; with whole words only, a text without a word of letters (a number) stays.
TEST_F(Batch, TextsWithWordsBecomeBilingualText) {
  dgnTest::FileBuilder fb(u"plan.dgn");
  auto m = fb.Model();
  const UInt32 exit = m.Text(u"EXIT", {0, 0, 0}, 1.0);
  const UInt32 number = m.Text(u"12", {0, 5, 0}, 1.0);
  fb.Activate();
  QVLIB_SYMBOLOGYFEATURE* tree = textTree();
  auto& commands = gSettings.dialog.batchProcess.commands;
  commands.iReplaceWithAction = 2;
  commands.iReplaceWithMatch = 2;
  commands.iWholeWordsOnly = 1;
  gSettings.dialog.report.iType = 1;
  CommandFuncContext* c = context();
  c->runSearch = true;
  c->searchFor = tree->firstChild;
  // The feature searched for is the replacement as well: the texts keep their feature and just
  // change into bilingual text.
  c->replaceWith = tree->firstChild;
  ASSERT_EQ(commandFunc_processModelsFunc(mdlModelRef_getActive(), c), 0);
  EXPECT_EQ(c->counted, 2);
  // "EXIT" is changed; "12" has no word of letters and stays because iWholeWordsOnly is set,
  // though it is counted as found.
  EXPECT_EQ(c->changed, 1);
  DgnModelRefP model = mdlModelRef_getActive();
  MSElement el{};
  EXPECT_NE(mdlElement_read(&el, model, exit), 0) << "the plain text was replaced";
  ASSERT_EQ(mdlElement_read(&el, model, number), 0);
  EXPECT_FALSE(draftText_isBilingualText(&el));
  std::vector<std::string> bilingual;
  // The old position no longer holds the text, so the new one is looked for over the whole model.
  // Deleted elements are passed over, as are bilingual elements of a type other than text.
  for (UInt32 pos = 1; pos < mdlModelRef_getEof(model); ++pos) {
    WChar text[64] = {};
    if (mdlElement_read(&el, model, pos) == 0 && !(el.ehdr.flags & MSELM_FLAG_DELETED) &&
        draftText_isBilingualText(&el) && mdlElement_getType(&el) == MSELM_TYPE_Text &&
        mdlText_extractW(text, 64, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &el) == 0)
      bilingual.push_back(rt::toUtf8(text));
  }
  // Asserted and not merely expected, since the next line reads the first entry.
  ASSERT_FALSE(bilingual.empty());
  EXPECT_EQ(bilingual[0], "EXIT");
  featureTable_destroyList(&tree);
}

// Gives the elements at the positions of the active model the bilingual linkage.
void markBilingual(std::initializer_list<UInt32> positions) {
  // The positions refer to the active model, so the builder has to have activated it first. Each
  // element is read, given the linkage in memory and written back at its position; without the
  // rewrite the model would not have it.
  for (UInt32 pos : positions) {
    MSElementDescrP d = nullptr;
    ASSERT_GT(mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr), 0);
    const UInt16 linkage[8] = {0x1007, 20223, 17, 500, 1, 0, 0, 0};
    // The length is given in bytes: eight 16-bit words make 16.
    ASSERT_EQ(mdlElement_appendAttributes(&d->el, sizeof linkage, linkage), 0);
    ASSERT_NE(mdlElmdscr_rewriteInModel(d, pos, mdlModelRef_getActive()), 0u);
    mdlElmdscr_freeAll(&d);
  }
}

TEST_F(Batch, BilingualTextGroupsAreExportedOnceWithTheFeatureTheyMatch) {
  dgnTest::FileBuilder fb(u"plan.dgn");
  auto m = fb.Model();
  // The group number applies to the elements made after this call, until it is set back to 0. So
  // the two texts share group 5 and "PLAIN" belongs to none.
  m.GraphicGroup(5);
  UInt32 first = m.Text(u"RUE 12", {0, 0, 0}, 1.0);
  UInt32 second = m.Text(u"RUE 12 BIS", {0, 2, 0}, 1.0);
  m.GraphicGroup(0);
  m.Text(u"PLAIN", {0, 4, 0}, 1.0);
  fb.Activate();
  // The bilingual linkage on both members of group 5.
  markBilingual({first, second});
  QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build("T\n  Texts:3\n");
  QVLIB_SYMBOLOGYFEATURE* texts = tree->firstChild;
  texts->options.switches.allowedElementTypes[17] = 1;
  // The export names the feature a group matches, so the tree is made the main one as well as
  // being searched. It is global and has to be unset at the end of the test, or the next test
  // would start with it.
  main_setFeatureTree(tree);
  const std::string output = dir.file("bilingual.txt");
  USERS_SET(gSettings.dialog.batchProcess.commands, cOutputFileA, output.c_str());
  gSettings.dialog.batchProcess.commands.iReplaceWithAction = 7;
  gSettings.dialog.report.iType = 1;  // the report's rows go to its XML documents only
  CommandFuncContext* c = context();
  c->runSearch = true;
  c->searchFor = texts;
  ScanStats stats{};
  c->stats = &stats;
  ASSERT_EQ(commandFunc_processModelsFunc(mdlModelRef_getActive(), c), 0);
  // The group is counted as one match although two of its members fit the feature; counting
  // elements would give 2.
  EXPECT_EQ(c->counted, 1);  // the group once; the plain text is not bilingual
  EXPECT_EQ(stats.exported, 1);
  EXPECT_EQ(c->rowsWritten[0], 1);
  EXPECT_EQ(c->rowsWritten[2], 1);
  std::ifstream in(output);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // One line for the group, holding the feature's name and the text of its second member, shows
  // that the members were written together.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Texts"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("RUE 12 BIS"), std::string::npos) << lines[0];
  main_setFeatureTree(nullptr);
}

TEST_F(Batch, ExportedTextsWithQuotesAndBackslashesReadBackUnchanged) {
  dgnTest::FileBuilder fb(u"plan.dgn");
  auto m = fb.Model();
  m.GraphicGroup(5);
  const UInt32 first = m.Text(u"SAY \"HI\"", {0, 0, 0}, 1.0);
  // The text is C:\TEMP\new. Its backslash followed by an n would come back as a line break if the
  // export wrote the backslash unescaped and the reader resolved escapes.
  const UInt32 second = m.Text(u"C:\\TEMP\\new", {0, 2, 0}, 1.0);
  m.GraphicGroup(0);
  fb.Activate();
  markBilingual({first, second});
  QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build("T\n  Texts:3\n");
  tree->firstChild->options.switches.allowedElementTypes[17] = 1;
  main_setFeatureTree(tree);
  const std::string output = dir.file("bilingual.txt");
  USERS_SET(gSettings.dialog.batchProcess.commands, cOutputFileA, output.c_str());
  gSettings.dialog.batchProcess.commands.iReplaceWithAction = 7;
  gSettings.dialog.report.iType = 1;
  CommandFuncContext* c = context();
  c->runSearch = true;
  c->searchFor = tree->firstChild;
  // Just the name in the context gets quotes; the drawing keeps its own. It now differs from
  // secondName, but processModel is set, so the model is still processed.
  c->designName = u"plan \"A\".dgn";
  ASSERT_EQ(commandFunc_processModelsFunc(mdlModelRef_getActive(), c), 0);
  // Opened as binary so that the parser gets the bytes of the file unchanged, line ends included.
  std::ifstream in(output, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<BatchBilingualRecord> records = batchBilingual_parse(text);
  ASSERT_EQ(records.size(), 1u) << text;
  // The design name is field 0, and the texts of the group follow in the order in which they were
  // placed.
  EXPECT_EQ(rt::toUtf8(records[0].fields[0]), "plan \"A\".dgn") << text;
  EXPECT_EQ(rt::toUtf8(records[0].fields[1]), "SAY \"HI\"") << text;
  EXPECT_EQ(rt::toUtf8(records[0].fields[2]), "C:\\TEMP\\new") << text;
  main_setFeatureTree(nullptr);
}

TEST_F(Batch, AModelOfAnotherDesignIsSkippedUnlessItIsToBeProcessed) {
  CommandFuncContext* c = context();
  // The names have to differ and processModel has to be off for the model to be skipped.
  c->secondName = u"other.dgn";
  c->processModel = false;
  c->runUtility = true;
  gSettings.dialog.batchProcess.commands.iCommandType = 8;
  // The model pointer is null, so the skip has to come before any use of the model. Action 8 would
  // otherwise have queued a macro key-in.
  EXPECT_EQ(commandFunc_processModelsFunc(nullptr, c), 0);
  EXPECT_TRUE(queuedKeyins().empty());
  EXPECT_EQ(commandFunc_processModelsFunc(nullptr, nullptr), 0);
}

TEST_F(Batch, AReportDatabaseThatCannotBeAttachedStopsTheModelAndIsCounted) {
  dgnTest::FileBuilder fb(u"plan.dgn");
  fb.Model().Line({0, 0, 0}, {1, 0, 0});
  fb.Activate();
  gSettings.dialog.batchProcess.commands.iCommandType = 1;
  // Reports kept in files need no database.
  CommandFuncContext* c = context();
  c->runUtility = true;
  EXPECT_EQ(commandFunc_processModelsFunc(mdlModelRef_getActive(), c), 0);
  EXPECT_EQ(c->failedAttachments, 0);
  // A finished run leaves the end of the model as its end position.
  EXPECT_EQ(c->endPosition, mdlModelRef_getEof(mdlModelRef_getActive()));
  // A report database: without one that can be attached the model stops, and so without a name.
  gSettings.dialog.report.iReportType = 0;
  // Kept in a named variable because the context is given just a pointer to its characters; a
  // temporary would be gone before the run.
  const std::u16string dsnFolder = path("");
  for (WCharCP database : {static_cast<WCharCP>(nullptr), u"NoSuchReports"}) {
    c = context();
    c->runUtility = true;
    c->reportDatabase = database;
    c->fileDsnList = dsnFolder.c_str();
    // The answer is queued before the call, as the box for the failed attachment opens inside it.
    dlgHost_pushAnswer(ACTIONBUTTON_OK);
    EXPECT_EQ(commandFunc_processModelsFunc(mdlModelRef_getActive(), c), kError);
    // The context is new in each round, so the count is 1 both times and not 2 in the second.
    EXPECT_EQ(c->failedAttachments, 1);
    // Clears the boxes shown and any answer left over, so that the second database starts from the
    // same state.
    dlgHost_reset();
  }
}

TEST_F(Batch, TheExcelTemplateCopyRetriesUntilCancelled) {
  // No answer is queued here: a missing template ends the call after one box, without a retry.
  EXPECT_EQ(commandFunc_openXLSFileFromSeed(path("out.txt").c_str(), path("missing.xls").c_str()), kError);
  EXPECT_EQ(dlgHost_shownCount(), 1);
  std::ofstream(dir.file("seed.xls")) << "xls";
  // The target is named out.txt, but the copy becomes out.xls: its extension is replaced. The copy
  // is then queued to be opened, its path in quotes.
  EXPECT_EQ(commandFunc_openXLSFileFromSeed(path("out.txt").c_str(), path("seed.xls").c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("out.xls")));
  ASSERT_EQ(queue().size(), 1u);
  EXPECT_EQ(rt::toUtf8(queue()[0].argument), "\"" + dir.file("out.xls") + "\"");
  // A target folder that does not exist: asked again until Cancel.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  EXPECT_EQ(commandFunc_openXLSFileFromSeed(path("no/such/out.txt").c_str(), path("seed.xls").c_str()), kError);
  // The count runs over the whole test: one box for the missing template, none for the good copy,
  // and two for the missing folder, where OK tries again and Cancel gives up.
  EXPECT_EQ(dlgHost_shownCount(), 3);
}

}  // namespace
