// The design-file list: master rows and their order, reference rows with their nesting, the
// duplicate rules, removal and re-linking, folders and wildcards, and the batch add-models rule.
#include "MicroStation/Reports/reportFileList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Reports/reportDialog.h"
#include "MicroStation/Reports/reportModel.h"
#include "MicroStation/Reports/reportTesting.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/dgn/mdlModelRef.h"
#include "host/events/HostEvents.h"
#include "host/input/InputQueue.h"
#include "host/system/SystemServices.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvStatus/qvStatus.h"
#include "host/testing/DgnFixture.h"

namespace {

using qv::kError;

// Each test gets its own empty row list, separate from the process-wide one that
// report_getFileList returns, so a test that needs the shared list has to set and release it
// itself. The helpers return row numbers and display names, while the mdlStringList_ calls work on
// members, two to a row.
class ReportFileList : public reporttest::ReportTest {
 protected:
  void SetUp() override {
    // The base set-up runs before the list is made and the base tear-down after it is destroyed,
    // so the list exists only while the base fixture is up.
    ReportTest::SetUp();
    // The list needs all 8 info fields, because a row's icon, indentation, master link and
    // attachment id are kept there and not in its two text members.
    list = mdlStringList_create(0, REPORTFILE_INFO_FIELDS);
  }
  void TearDown() override {
    mdlStringList_destroy(list);
    ReportTest::TearDown();
  }
  // Writes just the opening lines of a DXF file, which is enough for it to be listed as a CAD file
  // in modes that take a model by name. Parent folders are made first, so names such as
  // "tree/sub/a.dxf" work. Binary mode keeps the CR LF pairs as written on every platform. Tests
  // that walk a file's models use models() instead, which writes a real drawing.
  std::string cad(const std::string& name) {
    const std::string p = env.dir / name;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p, std::ios::binary) << "  0\r\nSECTION\r\n";
    return p;
  }
  // Returns the new row's number, or -1 when the row was already listed: the call still succeeds
  // then, so only the row number tells the two apart. References are not looked for. The number is
  // a snapshot, and rows inserted above the master later make it stale.
  int master(const std::string& file, const char16_t* model = u"Default") {
    int row = -1, inserted = 0;
    // EXPECT and not ASSERT, because the fatal gtest macros can only be used in functions that
    // return void.
    EXPECT_EQ(reportFile_insertDgnFileByDgnAndModel(list, rt::fromUtf8(file).c_str(), model, u"<ALL>", false, -1,
                                                    nullptr, &row, 2, nullptr, &inserted, nullptr, nullptr),
              0);
    return row;
  }
  std::string name(int row) { return rt::toUtf8(reportFile_rowName(list, row)); }
  // A drawing of the design models "Default" and "Plan B" and the sheet "Sheet 1" (and a cell
  // model "DOOR" with cell).
  std::string models(const std::string& name, bool cell) {
    const std::string file = env.dir / name;
    dgnTest::FileBuilder fb(rt::fromUtf8(file).c_str());
    fb.Model().Line({0, 0, 0}, {1, 0, 0});
    fb.AddModel(u"Plan B", true);
    fb.AddModel(u"Sheet 1", false, DgnModelType_Sheet);
    // The cell model is there to show that it is left out: no add-models mode tested with this
    // file lists "DOOR", not even the modes that take every supported model.
    if (cell) fb.AddCellModel(u"DOOR", u"a cell", true);
    EXPECT_EQ(fb.Write(file), 0);
    return file;
  }
  StringListP list = nullptr;
};

TEST_F(ReportFileList, ReferencesNestUnderTheirMastersAndStayLinked) {
  const int a = master("/d/a.dgn"), b = master("/d/b.dgn");
  EXPECT_EQ(master("/D/A.DGN"), -1);  // the same display name ignoring case adds nothing
  ASSERT_EQ(reportFile_rowCount(list), 2);
  EXPECT_EQ(reportFile_rowField(list, a, 2), REPORTFILE_ICON_MASTER);
  EXPECT_EQ(reportFile_rowField(list, a, 4), -1);
  // Two direct attachments and one nested one under a, in walk order; one under b.
  int inserted = 0;
  // The three calls share one counter, which places each row below those already added for a: with
  // a at row 0 they land on rows 1, 2 and 3. Starting again from 0 would put the next row directly
  // under the master.
  reportFile_insertRefFile(list, a, &inserted, false, nullptr, nullptr, u"<ALL>", 11, 0, u"r1, /d/r1.dgn, Default");
  // Nesting level 1 gives the indentation 0 + 20 x (1 + 1) = 40, and the missing flag gives text
  // colour 4 instead of 1. The flag does not keep the row out of the list; leaving out missing
  // files is up to the code that walks the attachments.
  reportFile_insertRefFile(list, a, &inserted, true, nullptr, nullptr, u"<ALL>", 12, 1, u"r2, /d/r2.dgn, Default");
  reportFile_insertRefFile(list, a, &inserted, false, nullptr, nullptr, u"<ALL>", 13, 0, u"r3, /d/r3.dgn, Default");
  EXPECT_EQ(inserted, 3);
  int other = 0;
  // b was row 1 when it was added, and the three rows put in above it have moved it to row 4,
  // hence b + 3. A separate counter starts at 0 because this is another master's run.
  reportFile_insertRefFile(list, b + 3, &other, false, nullptr, nullptr, u"<ALL>", 21, 0, u"s1, /d/s1.dgn, Default");
  ASSERT_EQ(reportFile_rowCount(list), 6);
  struct Row {
    const char* name;
    int icon, indent, master, id, colour;
  };
  // The expected list from top to bottom. The master column holds row numbers as they are after
  // all the insertions, so s1 points at 4, where b is now, and not at 1, where b was first added.
  const Row rows[] = {{"/d/a.dgn, Default", REPORTFILE_ICON_MASTER, 0, -1, -1, 0},
                      {"r1, /d/r1.dgn, Default", REPORTFILE_ICON_REFERENCE, 20, 0, 11, 1},
                      {"r2, /d/r2.dgn, Default", REPORTFILE_ICON_REFERENCE, 40, 0, 12, 4},
                      {"r3, /d/r3.dgn, Default", REPORTFILE_ICON_REFERENCE, 20, 0, 13, 1},
                      {"/d/b.dgn, Default", REPORTFILE_ICON_MASTER, 0, -1, -1, 0},
                      {"s1, /d/s1.dgn, Default", REPORTFILE_ICON_REFERENCE, 20, 4, 21, 1}};
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(name(r), rows[r].name) << r;
    EXPECT_EQ(reportFile_rowField(list, r, 2), rows[r].icon) << r;
    EXPECT_EQ(reportFile_rowField(list, r, 3), rows[r].indent) << r;
    EXPECT_EQ(reportFile_rowField(list, r, 4), rows[r].master) << r;
    EXPECT_EQ(reportFile_rowField(list, r, 5), rows[r].id) << r;
    EXPECT_EQ(reportFile_rowField(list, r, 1), rows[r].colour) << r;
  }
  EXPECT_EQ(reportFile_countRefsByMasterRow(list, 0, a), 3);
  // The same attachment with the same levels is listed once, unless references are clipped.
  gSettings.dialog.report.iClipReference = 0;
  inserted = 0;
  // The levels differ from the first r1 row only in case, so this also shows that the duplicate
  // test ignores case in the level text.
  reportFile_insertRefFile(list, a, &inserted, false, nullptr, nullptr, u"<all>", 11, 0, u"r1, /d/r1.dgn, Default");
  EXPECT_EQ(reportFile_rowCount(list), 6);
  gSettings.dialog.report.iClipReference = 1;
  // With clipping on, one attachment may be listed several times, so the same call now adds a row:
  // a has four references and the list seven rows.
  reportFile_insertRefFile(list, a, &inserted, false, nullptr, nullptr, u"<all>", 11, 0, u"r1, /d/r1.dgn, Default");
  EXPECT_EQ(reportFile_rowCount(list), 7);
  // Removing a's references and re-linking leaves b's reference under b.
  EXPECT_EQ(reportFile_removeRefsByMasterRow(list, a), 0);
  // Removing a's four references moves b from row 5 up to row 1, so a master number stored in s1
  // beforehand no longer names b. Re-linking has to come after the removal: it walks up from s1 to
  // the nearest master, now row 1.
  EXPECT_EQ(reportFile_fixStringListRows(list), 0);
  ASSERT_EQ(reportFile_rowCount(list), 3);
  EXPECT_EQ(name(2), "s1, /d/s1.dgn, Default");
  EXPECT_EQ(reportFile_rowField(list, 2, 4), 1);
}

// Mode 2 takes a model by name, so the stub drawings written by cad() are sufficient here.
TEST_F(ReportFileList, FoldersWildcardsAndFileKinds) {
  gSettings.dialog.report.iAddAllModels = 2;
  cad("tree/b.dxf");
  cad("tree/sub/a.dxf");
  std::ofstream(env.dir / "tree/notes.txt") << "not a drawing";
  int inserted = 0;
  ASSERT_EQ(reportFile_addFileOrDirToStringList(list, rt::fromUtf8(env.dir / "tree").c_str(), u"<ALL>", nullptr,
                                                nullptr, &inserted, nullptr, nullptr),
            0);
  ASSERT_EQ(reportFile_rowCount(list), 2);
  // rfind with position 0 is a "starts with" test: the display name begins with the path and may
  // go on with the model name.
  EXPECT_EQ(name(0).rfind(std::string(env.dir / "tree/sub/a.dxf"), 0), 0u);  // sub-folders first
  EXPECT_EQ(name(1).rfind(std::string(env.dir / "tree/b.dxf"), 0), 0u);
  EXPECT_EQ(dlgHost_shownCount(), 0);  // non-CAD files are passed over silently
  // Four members are two rows, so this empties the list before the wildcard part.
  mdlStringList_deleteMember(list, 0, 4);
  cad("w/x1.dxf");
  cad("w/x2.dxf");
  cad("w/y.dxf");
  EXPECT_EQ(reportFile_addFileOrDirToStringList(list, rt::fromUtf8(env.dir / "w/x*.dxf").c_str(), u"", nullptr,
                                                nullptr, &inserted, nullptr, nullptr),
            0);
  EXPECT_EQ(reportFile_rowCount(list), 2);
  // A pattern that matches nothing is an error (0x8000 is 32768), unlike the unsuitable single
  // file below, which is skipped with status 0.
  EXPECT_EQ(reportFile_addFileOrDirToStringList(list, rt::fromUtf8(env.dir / "w/z*.dxf").c_str(), u"", nullptr,
                                                nullptr, &inserted, nullptr, nullptr),
            0x8000);
  // A file that is not a CAD file is skipped with its warning.
  std::ofstream(env.dir / "plain.dgn") << "text";
  EXPECT_EQ(reportFile_insertDgnFile(list, rt::fromUtf8(env.dir / "plain.dgn").c_str(), nullptr, u"", 2, false,
                                     nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(reportFile_rowCount(list), 2);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_EQ(rt::toUtf8(box.text).rfind("WARNING: The file:\n '", 0), 0u);
}

// The file is given without a model, so mode 2 falls back to "Default" and gives the same single
// row as mode 7, while modes 1 and 5 give the same three.
TEST_F(ReportFileList, AddModelsModesPickTheModelsOfAFile) {
  const std::string file = models("models.dgn", true);
  struct Case {
    int mode;
    std::vector<std::string> models;
  };
  const Case cases[] = {{1, {"Default", "Plan B", "Sheet 1"}}, {5, {"Default", "Plan B", "Sheet 1"}},
                        {3, {"Default", "Plan B"}},            {4, {"Sheet 1"}},
                        {7, {"Default"}},                      {2, {"Default"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The size is in members, so this removes every row. Without it, models listed by an earlier
    // mode would count as duplicates and the rows would not show what this mode picks.
    mdlStringList_deleteMember(list, 0, mdlStringList_size(list));
    ASSERT_EQ(reportFile_insertDgnFile(list, rt::fromUtf8(file).c_str(), nullptr, u"", c.mode, false, nullptr, nullptr,
                                       nullptr),
              0);
    std::vector<std::string> models;
    // The model is the text after the last comma and space of the display name: "/x/models.dgn,
    // Plan B" gives "Plan B".
    for (int r = 0; r < reportFile_rowCount(list); ++r) models.push_back(name(r).substr(name(r).rfind(", ") + 2));
    EXPECT_EQ(models, c.models);
  }
}

// Opening a file to walk its models asks nothing of the user: the host's prompts are blocked
// and bGenerating set while the file opens, and both are as before afterwards; prompts already
// blocked stay so.
bool gSeenBlocked = false, gSeenGenerating = false;
// Samples both settings at the moment the file opens, since they are already restored when the
// insertion returns. It is registered as a plain function pointer, so it hands its findings to the
// test through the two globals.
void onOpen(WCharCP, int) {
  gSeenBlocked = mdlSystem_getBatchProcessingState();
  gSeenGenerating = gSettings.dialog.report.bGenerating != 0;
}

TEST_F(ReportFileList, OpeningAFileForItsModelsBlocksTheHostsPrompts) {
  mdlSystem_setFunction(SYSTEM_NEW_DESIGN_FILE, reinterpret_cast<SystemFunc>(&onOpen));
  for (bool before : {false, true}) {
    SCOPED_TRACE(before);
    // Each pass needs a file of its own: one that is already open would not raise the
    // new-design-file event again, and the hook would see nothing.
    const std::string file = models(before ? "blocked-before.dgn" : "blocked.dgn", true);  // a file not open yet
    mdlSystem_setBatchProcessingState(before);
    gSettings.dialog.report.bGenerating = 0;
    // Cleared for each pass, so that a hook that never ran fails the check below instead of
    // passing on the previous pass's values.
    gSeenBlocked = gSeenGenerating = false;
    ASSERT_EQ(reportFile_insertDgnFile(list, rt::fromUtf8(file).c_str(), nullptr, u"", 1, false, nullptr, nullptr,
                                       nullptr),
              0);
    EXPECT_TRUE(gSeenBlocked);
    // In the first pass the insertion does the blocking itself, so bGenerating is set during the
    // opening. In the second pass prompts were already blocked, and bGenerating stays 0.
    EXPECT_EQ(gSeenGenerating, !before) << "set only by whoever blocked";
    EXPECT_EQ(mdlSystem_getBatchProcessingState(), before);
    EXPECT_EQ(gSettings.dialog.report.bGenerating, 0);
  }
  // The hook and the batch state belong to the process and not to the fixture's list, so both are
  // put back for the tests that follow.
  mdlSystem_setFunction(SYSTEM_NEW_DESIGN_FILE, nullptr);
  mdlSystem_setBatchProcessingState(false);
}

TEST_F(ReportFileList, InteractiveModelChoiceAddsTheChosenModelsOrNothingWhenCancelled) {
  const std::string file = models("choice.dgn", false);
  reporttest::PluginDialogs dialogs;
  dialogs.SetUp();
  // The picker is shown only with graphics active; in batch, mode 6 takes the given model with a
  // warning instead.
  gSettings.runtime.bGraphicsActive = 1;
  gSettings.config.bReportAutogetrefs = 1;  // no references toggle in the picker
  struct Case {
    int configured;  // the first selection
    const char* script;
    int status;
    std::vector<std::string> models;
  };
  // The configured value decides what is selected when the picker opens: 1 all models, 3 the
  // design models, 4 the sheets, 0 the default one. The fifth case replaces that selection: rows
  // count from 0, so "1,2" picks "Plan B" and "Sheet 1". In the last case everything is selected
  // at first, yet cancelling adds nothing.
  const Case cases[] = {{1, "dialog 59003\npress pBtn 60000\n", 0, {"Default", "Plan B", "Sheet 1"}},
                        {3, "dialog 59003\npress pBtn 60000\n", 0, {"Default", "Plan B"}},
                        {4, "dialog 59003\npress pBtn 60000\n", 0, {"Sheet 1"}},
                        {0, "dialog 59003\npress pBtn 60000\n", 0, {"Default"}},
                        {0, "dialog 59003\nselect lBox 59800 1,2\npress pBtn 60000\n", 0, {"Plan B", "Sheet 1"}},
                        {1, "dialog 59003\ncancel\n", kError, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    SCOPED_TRACE(c.configured);
    mdlStringList_deleteMember(list, 0, mdlStringList_size(list));
    gSettings.config.iReportAutogetmodels = c.configured;
    Utf8CP error = nullptr;
    // The script has to be loaded before the insertion, because the picker opens and is answered
    // inside that call.
    ASSERT_EQ(dialogMgr_loadScript(c.script, &error), 0) << (error ? error : "");
    EXPECT_EQ(reportFile_insertDgnFile(list, rt::fromUtf8(file).c_str(), nullptr, u"", 6, false, nullptr, nullptr,
                                       nullptr),
              c.status);
    std::vector<std::string> models;
    for (int r = 0; r < reportFile_rowCount(list); ++r) models.push_back(name(r).substr(name(r).rfind(", ") + 2));
    EXPECT_EQ(models, c.models);
  }
  gSettings.config.iReportAutogetmodels = 0;
  gSettings.config.bReportAutogetrefs = 0;
  gSettings.runtime.bGraphicsActive = 0;
  dialogs.TearDown();
}

TEST_F(ReportFileList, TheListOfAModelIsMadeOnceAndReplacedInTheOpenReportDialog) {
  // Writes a drawing, opens it and returns its model, so each call also changes the active model.
  auto drawing = [&](const char* name) {
    const std::string file = env.dir / name;
    dgnTest::FileBuilder fb(rt::fromUtf8(file).c_str());
    fb.Model().Line({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(fb.Write(file), 0);
    EXPECT_EQ(qvDgnFile_openDesignAndModel(rt::fromUtf8(file).c_str(), nullptr), 0);
    return mdlModelRef_getActive();
  };
  gSettings.dialog.report.iAddAllModels = 2;
  // The list is made only when there is none, so the test must start without one.
  report_setFileList(nullptr);
  EXPECT_EQ(reportHooks_initModelStringList(nullptr, nullptr, nullptr), kError);
  DgnModelRefP first = drawing("first.dgn");
  ASSERT_EQ(reportHooks_initModelStringList(nullptr, nullptr, first), 0);
  StringListP made = report_getFileList();
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(reportFile_rowCount(made), 1);
  EXPECT_NE(rt::toUtf8(reportFile_rowName(made, 0)).find("first.dgn"), std::string::npos);
  ASSERT_EQ(reportHooks_initModelStringList(nullptr, nullptr, drawing("other.dgn")), 0);
  EXPECT_EQ(report_getFileList(), made) << "an existing list is kept";
  EXPECT_EQ(reportFile_rowCount(made), 1);
  EXPECT_EQ(report_replaceWithModel(first), kError) << "no report dialog";
  // report_setFileList does not free the list it replaces, so the list is destroyed first and the
  // pointer then cleared. This leaves no dangling pointer for the dialog part below.
  mdlStringList_destroy(made);
  report_setFileList(nullptr);

  reporttest::PluginDialogs dialogs;
  dialogs.SetUp();
  ASSERT_NE(dialogs.Open(REPORTDIALOG_Id), nullptr);
  DgnModelRefP second = drawing("second.dgn");
  ASSERT_EQ(report_replaceWithModel(second), 0);
  StringListP shown = nullptr;
  ASSERT_EQ(reportDialog_getItems(nullptr, nullptr, &shown), 0);
  // The dialog shows the process-wide list itself and not a copy, so changes to either are seen by
  // both.
  EXPECT_EQ(shown, report_getFileList());
  ASSERT_EQ(reportFile_rowCount(shown), 1);
  EXPECT_NE(rt::toUtf8(reportFile_rowName(shown, 0)).find("second.dgn"), std::string::npos);
  dialogs.TearDown();
}

// With findRefs the insertion does not look for references itself: it queues a key-in whose
// argument is the new row's display name, and the row is in the list before that key-in runs.
TEST_F(ReportFileList, AMasterWithFindReferencesQueuesTheFindReferencesKeyin) {
  // Emptied first, so that entry 0 can only come from the insertion below.
  inputHost_reset();
  const std::string file = env.dir / "refs.dgn";
  {
    dgnTest::FileBuilder fb(rt::fromUtf8(file).c_str());
    fb.Model().Line({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(fb.Write(file), 0);
  }
  int inserted = 0;
  ASSERT_EQ(reportFile_insertDgnFileByDgnAndModel(list, rt::fromUtf8(file).c_str(), u"Default", u"<ALL>", true, -1,
                                                  nullptr, nullptr, 2, nullptr, &inserted, nullptr, nullptr),
            0);
  InputQueueEntry entry{};
  ASSERT_TRUE(inputHost_peek(0, &entry));
  EXPECT_EQ(entry.commandNumber, 0x0316050500000000ull);
  EXPECT_EQ(std::u16string(entry.argument), std::u16string(reportFile_rowName(list, 0)));
  inputHost_reset();
  master(file, u"Default");
  EXPECT_FALSE(inputHost_peek(0, &entry)) << "a master already listed is not added again";
}

TEST_F(ReportFileList, ModelChoiceInBatchAddsTheGivenModelAndReportsTheMode) {
  gSettings.runtime.bGraphicsActive = 0;
  const std::string f = cad("m.dxf");
  for (int mode : {0, 6}) {
    // Boxes and rows are both cleared for each mode, so box 0 belongs to this pass and the same
    // file and model are not refused as a duplicate.
    dlgHost_reset();
    mdlStringList_deleteMember(list, 0, mdlStringList_size(list));
    EXPECT_EQ(reportFile_insertDgnFile(list, rt::fromUtf8(f).c_str(), u"Model", u"", mode, false, nullptr, nullptr,
                                       nullptr),
              0);
    EXPECT_EQ(reportFile_rowCount(list), 1);
    DlgHostMessageBox box{};
    ASSERT_TRUE(dlgHost_getShownBox(0, &box));
    // The warning names the mode that was asked for, for example "can not be set to 6 when running
    // in Batch mode", although the insertion itself succeeds with the given model.
    EXPECT_NE(rt::toUtf8(box.text).find("can not be set to " + std::to_string(mode) + " when running in Batch mode"),
              std::string::npos);
  }
}

TEST_F(ReportFileList, ReferencesOfADesignSetWithNestedMissingAndUndisplayedOnes) {
  const std::string dir = env.dir / "set";
  std::filesystem::create_directories(dir);
  dgnTest::writeReferenceSet(dir);  // middle.dgn (with deep.dgn nested) and deep.dgn
  {
    dgnTest::FileBuilder site(rt::fromUtf8(dir + "/site.dgn").c_str());
    site.Model().Line({0, 0, 0}, {1, 0, 0});
    site.Reference(u"middle.dgn", u"Default", u"Mid", 1);
    site.Reference(u"deep.dgn", nullptr, u"Hidden", 0, false);
    site.Reference(u"gone.dgn", nullptr, u"Gone");
    ASSERT_EQ(site.Write(dir + "/site.dgn"), 0);
  }
  // The this-> is needed because the new variable already hides the method of the same name in its
  // own initializer.
  const int master = this->master(dir + "/site.dgn");
  struct Case {
    int nestLimit;
    int undisplayed;
    std::vector<std::string> rows;  // the reference rows: logical name and indentation
  };
  // Direct references are indented 20 and "Deep", nested in middle.dgn, 40. Limit 0 drops "Deep",
  // and "Hidden" comes in only when undisplayed references are wanted. "Gone" is in none of the
  // cases because its file does not exist.
  const Case cases[] = {{-1, 0, {"Mid 20", "Deep 40"}},
                        {0, 0, {"Mid 20"}},
                        {-1, 1, {"Mid 20", "Deep 40", "Hidden 20"}}};
  for (const Case& c : cases) {
    // Folds both settings into one number for the failure message: the cases show as -10, 0 and
    // -9.
    SCOPED_TRACE(c.nestLimit * 10 + c.undisplayed);
    gSettings.dialog.report.iAddUndisplayedRefs = c.undisplayed;
    // Finding them again replaces the master's reference rows (the caller removes them first).
    reportFile_removeRefsByMasterRow(list, master);
    // The counter starts at 0 in each case because the master's old rows are gone; a count carried
    // over would place the new rows too far down.
    int inserted = 0;
    std::u16string missing;
    ASSERT_EQ(reportFile_getRefsByDgnAndModel(list, rt::fromUtf8(dir + "/site.dgn").c_str(), u"Default", master,
                                              c.nestLimit, &inserted, true, 2, nullptr, nullptr, nullptr, &missing),
              0);
    std::vector<std::string> rows;
    // Row 0 is the master, so the reference rows start at 1.
    for (int r = 1; r < reportFile_rowCount(list); ++r) {
      EXPECT_EQ(reportFile_rowField(list, r, 4), master);
      EXPECT_EQ(reportFile_rowField(list, r, 2), REPORTFILE_ICON_REFERENCE);
      // The logical name is the part before the first comma, so a row reads, for example, "Mid
      // 20".
      rows.push_back(name(r).substr(0, name(r).find(',')) + " " + std::to_string(reportFile_rowField(list, r, 3)));
    }
    EXPECT_EQ(rows, c.rows);
    // The missing reference is in the warning's text and never a row.
    EXPECT_EQ(rt::toUtf8(missing), "Referenced by file '" + dir + "/site.dgn':\n * gone.dgn\n");
  }
  // An ignored reference is not listed (its nested ones are).
  gSettings.dialog.report.iAddUndisplayedRefs = 0;
  // The last case left three reference rows under the master, which would otherwise be counted
  // below.
  reportFile_removeRefsByMasterRow(list, master);
  int inserted = 0;
  // The pattern names middle.dgn with any model. The walk still goes into it, so the one reference
  // row is the nested "Deep"; "Hidden" stays out because undisplayed references are off again. A
  // null missing text is accepted.
  ASSERT_EQ(reportFile_getRefsByDgnAndModel(list, rt::fromUtf8(dir + "/site.dgn").c_str(), u"Default", master, -1,
                                            &inserted, true, 2, nullptr, nullptr, u"middle.dgn, *", nullptr),
            0);
  EXPECT_EQ(reportFile_rowCount(list), 2);
  EXPECT_EQ(name(1).substr(0, 4), "Deep");
}

}  // namespace
