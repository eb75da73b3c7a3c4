// The bilingual import: the batch output file's records as read, and an import that places the
// edited texts, removes the old group only once the new one stands, and skips what is gone.
#include "MicroStation/Batch/batchBilingual.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "MicroStation/Batch/batchTesting.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draftText.h"
#include "errorMsg/errorMsg.h"
#include "host/params/ActiveParams.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/testing/DgnFixture.h"
#include "host/dgn/mdlParams.h"
#include "host/system/SystemServices.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDB/qvDB.h"
#include "qvDgnFile/qvDgnFile.h"

namespace {

// Checks the parser on a literal text and the import on a real drawing in a temporary folder. The
// import tests share one path: write an input file naming the drawing and its group, queue the
// answers to the message boxes, run batchBilingual_importFile, then look at its result, the
// statistics, the boxes shown and often the texts left in the drawing. The fixture sets up global
// settings, host session and message mode before a test and undoes them afterwards. Answers and a
// scheduled abort key must be in place before the import is called, because the import runs to its
// end within that call.
std::vector<std::string> fieldsOf(BatchBilingualRecord const& r) {
  std::vector<std::string> out;
  for (auto const& f : r.fields) out.push_back(rt::toUtf8(f));
  return out;
}

TEST(BatchBilingualFile, RecordsAcrossLinesWithQuotesEscapesAndComments) {
  const std::string text =
      "#\r\n# Batch Output file\r\n#\r\n\r\n"
      "\"plan.dgn\",\"Exit\\nNow\",\"Sortie\",\r\n"            // the texts on one line ...
      "# a comment between\r\n"
      "\"Signs.Exit\",\"Level 3\",7, 1.00000, 2.00000, 0.00000\r\n"  // ... the rest on the next
      "  plan.dgn?Sheet 1 , \"say \"\"hi\"\", a\\\\b\",\"x\\ny\",F,S,8, 3, 4, 5\n";
  const std::vector<BatchBilingualRecord> records = batchBilingual_parse(text);
  ASSERT_EQ(records.size(), 2u);
  // The trailing comma after "Sortie" leaves the record open, so its fourth field comes from the
  // line after the comment. Numbers stay text: " 1.00000" loses its blank but keeps its zeros.
  EXPECT_EQ(fieldsOf(records[0]), (std::vector<std::string>{"plan.dgn", "Exit\nNow", "Sortie", "Signs.Exit", "Level 3",
                                                            "7", "1.00000", "2.00000", "0.00000"}));
  // The comma inside the quotes does not split the field. In the file the text holds two
  // backslashes, which unescape to one, and the blank inside "Sheet 1" survives the trimming
  // around the field.
  EXPECT_EQ(fieldsOf(records[1]), (std::vector<std::string>{"plan.dgn?Sheet 1", "say \"hi\", a\\b", "x\ny", "F", "S",
                                                            "8", "3", "4", "5"}));
  // A record cut short at the end of the file is not imported.
  EXPECT_TRUE(batchBilingual_parse("\"plan.dgn\",\"a\",\"b\"\n").empty());
}

class BatchBilingualImport : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gSettings;
    mainSettings_setTableDefaults(&gSettings);
    // Lets the import work on a drawing without a drawing scale, which would otherwise count as an
    // error.
    gSettings.config.bDrawingscaleAllowNone = 1;
    // Keeps the report out of a database, so the tests can pass an empty database name; the attach
    // test sets 0 instead.
    gSettings.dialog.report.iType = 1;
    dlgHost_reset();
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
    plan = dir / "plan.dgn";
    group = batchtest::writeBilingualDrawing(plan);
    // Group 0 means no group was written. A fatal failure here keeps the test body from running,
    // while TearDown still runs.
    ASSERT_NE(group, 0u);
  }
  void TearDown() override {
    errorMsg_setMode(nullptr);
    dlgHost_reset();
    // The test's own heap texts must be freed while gSettings still holds them; after the
    // assignment below, the call would act on the saved settings instead.
    mainSettings_freeHeapTexts(&gSettings);
    gSettings = saved_;
    dgnHost_resetSession();
  }
  // The texts of the bilingual groups of the active model, in file order.
  std::vector<std::string> groupTexts() {
    std::vector<std::string> out;
    DgnModelRefP model = mdlModelRef_getActive();
    for (UInt32 pos = 1; pos < mdlModelRef_getEof(model); ++pos) {
      MSElement el{};
      if (mdlElement_read(&el, model, pos) != 0 || !draftText_isBilingualText(&el)) continue;
      // Components of a complex element are passed over.
      if (el.ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT) continue;
      DraftTextRecord back{};
      if (draftText_readAllElms(&back, pos, model) != 0) continue;
      const std::string text = std::string(back.text1) + "|" + back.text2;
      // Several elements of one group yield the same pair, one after the other, so a repeat of the
      // last entry is dropped. Two neighbouring groups with equal texts would therefore show as
      // one.
      if (out.empty() || out.back() != text) out.push_back(text);
    }
    return out;
  }
  std::string plan;
  UInt32 group = 0;
  rt::testing::TempDir dir;

 private:
  DICTIONARY_SETTINGS saved_;
};

TEST_F(BatchBilingualImport, TheEditedTextsReplaceTheGroupAndWhatIsGoneIsSkipped) {
  const std::string input = dir / "in.csv";
  // The three records are the real group, a group number 50 higher that the drawing does not hold,
  // and a design that does not exist. The unnamed stream closes at the end of the statement, so
  // the file is complete before the import reads it.
  std::ofstream(input) << "# edited\n"
                       << "\"" << plan << "\",\"Way out\\nHere\",\"Sortie\\nIci\",\"T.Exit\",\"S\"," << group
                       << ", 0.00000, 0.00000, 0.00000\n"
                       << "\"" << plan << "\",\"Gone\",\"Parti\",\"T.Exit\",\"S\"," << group + 50
                       << ", 0.00000, 0.00000, 0.00000\n"
                       << "\"" << (dir / "missing.dgn") << "\",\"a\",\"b\",\"T.Exit\",\"S\",1, 0, 0, 0\n";
  ScanStats stats{};
  dlgHost_pushAnswer(ACTIONBUTTON_OK);  // go on without the missing design
  ASSERT_EQ(batchBilingual_importFile(rt::fromUtf8(input).c_str(), u"", nullptr, nullptr, &stats), 0);
  EXPECT_EQ(stats.imported, 1);
  // groupTexts reads the active model, so the drawing is opened again after a run whose last
  // record named another design.
  ASSERT_EQ(qvDgnFile_openDesignAndModel(rt::fromUtf8(plan).c_str(), nullptr), 0);
  // A single entry shows both halves of the replacement: the new group stands and "Exit|Sortie" is
  // gone.
  EXPECT_EQ(groupTexts(), (std::vector<std::string>{"Way out\nHere|Sortie\nIci"}));
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  // rfind from position 0 tests only the start of the message, so the temporary path after the
  // quote does not matter.
  EXPECT_EQ(rt::toUtf8(box.text).rfind("BSIERROR: Couldn't open design file:\n\n '", 0), 0u) << rt::toUtf8(box.text);
}

// The group is found by a scan that leaves out the ignored levels: a group on one stays as it is.
TEST_F(BatchBilingualImport, AGroupOnAnIgnoredLevelIsNotReplaced) {
  const std::string input = dir / "in.csv";
  std::ofstream(input) << "\"" << plan << "\",\"Way out\",\"Sortie\",\"T.Exit\",\"S\"," << group << ", 0, 0, 0\n";
  std::free(gSettings.config.cCheckIgnoredLevelsP);
  // The replacement comes from the heap like the text it replaces, as TearDown frees the settings'
  // heap texts. Eight bytes hold the seven letters of "Default" and the closing zero.
  gSettings.config.cCheckIgnoredLevelsP = static_cast<char*>(std::calloc(8, 1));
  std::strcpy(gSettings.config.cCheckIgnoredLevelsP, "Default");
  ScanStats stats{};
  ASSERT_EQ(batchBilingual_importFile(rt::fromUtf8(input).c_str(), u"", nullptr, nullptr, &stats), 0);
  EXPECT_EQ(stats.imported, 0);
  ASSERT_EQ(qvDgnFile_openDesignAndModel(rt::fromUtf8(plan).c_str(), nullptr), 0);
  EXPECT_EQ(groupTexts(), (std::vector<std::string>{"Exit|Sortie"}));
}

// The run switches the host's lock 509 on and leaves it as it found it.
TEST_F(BatchBilingualImport, TheRunLeavesTheHostLockAsItFoundIt) {
  const std::string input = dir / "in.csv";
  std::ofstream(input) << "\"" << plan << "\",\"Way out\",\"Sortie\",\"T.Exit\",\"S\"," << group << ", 0, 0, 0\n";
  // Both states are tried because a run that simply switched the lock off at its end would pass
  // with false alone.
  for (const bool before : {false, true}) {
    SCOPED_TRACE(before);
    mdlParams_setLock(509, before);
    ScanStats stats{};
    ASSERT_EQ(batchBilingual_importFile(rt::fromUtf8(input).c_str(), u"", nullptr, nullptr, &stats), 0);
    EXPECT_EQ(mdlParams_getLock(509), before);
  }
  mdlParams_setLock(509, false);
}

TEST_F(BatchBilingualImport, AMissingOrEmptyInputFileImportsNothing) {
  ScanStats stats{};
  EXPECT_NE(batchBilingual_importFile(rt::fromUtf8(dir / "none.csv").c_str(), u"", nullptr, nullptr, &stats), 0);
  // A comment and a blank line give no records, so this file counts as empty although it has bytes
  // in it.
  std::ofstream(dir / "empty.csv") << "# nothing\n\n";
  EXPECT_NE(batchBilingual_importFile(rt::fromUtf8(dir / "empty.csv").c_str(), u"", nullptr, nullptr, &stats), 0);
  EXPECT_EQ(stats.imported, 0);
  // Nothing is opened again here; the model read is the one active since SetUp.
  EXPECT_EQ(groupTexts(), (std::vector<std::string>{"Exit|Sortie"}));
}

// The abort key asks "Abort Scanning Design file ?" at the group found: yes ends the import with
// nothing more placed, no goes on.
TEST_F(BatchBilingualImport, TheAbortKeyAsksAndYesEndsTheImport) {
  const std::string input = dir / "in.csv";
  std::ofstream(input) << "\"" << plan << "\",\"Way out\",\"Sortie\",\"T.Exit\",\"S\"," << group << ", 0, 0, 0\n";
  struct Case {
    int answer;
    int imported;
    const char* texts;
  } const cases[] = {{ACTIONBUTTON_YES, 0, "Exit|Sortie"}, {ACTIONBUTTON_NO, 1, "Way out|Sortie"}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.answer);
    // Clears the boxes of the case before, so that box 0 below belongs to this run.
    dlgHost_reset();
    dlgHost_pushAnswer(c.answer);
    systemHost_scheduleAbortKey(1);
    ScanStats stats{};
    ASSERT_EQ(batchBilingual_importFile(rt::fromUtf8(input).c_str(), u"", nullptr, nullptr, &stats), 0);
    // Takes the abort key back before the drawing is read and the next case starts.
    systemHost_scheduleAbortKey(0);
    EXPECT_EQ(stats.imported, c.imported);
    DlgHostMessageBox box{};
    ASSERT_TRUE(dlgHost_getShownBox(0, &box));
    EXPECT_EQ(rt::toUtf8(box.text), "Abort Scanning Design file ?");
    ASSERT_EQ(qvDgnFile_openDesignAndModel(rt::fromUtf8(plan).c_str(), nullptr), 0);
    EXPECT_EQ(groupTexts(), (std::vector<std::string>{c.texts}));
  }
}

// The new group's text nodes keep the line length of the group they replace.
TEST_F(BatchBilingualImport, TheNewTextNodesKeepTheOldGroupsLineLength) {
  DraftTextRecord r{};
  std::strcpy(r.text1, "Two\nlines");
  std::strcpy(r.text2, "Deux\nlignes");
  r.numPoints = 1;
  r.points[0] = {100, 100, 0};
  r.lineLength = 24;
  // Read before placing, because the placed group takes this number and the input record has to
  // name it.
  const UInt32 wide = mdlSystem_getNextGraphicGroup();
  ASSERT_EQ(draftText_placeBilingualText(&r, 0, false), 0);
  // The import opens the design by its file name, so the new group is saved to the file first.
  mdlSystem_saveDesignFile();
  const std::string input = dir / "in.csv";
  std::ofstream(input) << "\"" << plan << "\",\"New\\nwords\",\"Mots\\nneufs\",\"T.Exit\",\"S\"," << wide
                       << ", 100, 100, 0\n";
  ScanStats stats{};
  ASSERT_EQ(batchBilingual_importFile(rt::fromUtf8(input).c_str(), u"", nullptr, nullptr, &stats), 0);
  EXPECT_EQ(stats.imported, 1);
  ASSERT_EQ(qvDgnFile_openDesignAndModel(rt::fromUtf8(plan).c_str(), nullptr), 0);
  DgnModelRefP model = mdlModelRef_getActive();
  std::vector<int> lengths;
  for (UInt32 pos = 1; pos < mdlModelRef_getEof(model); ++pos) {
    MSElement el{};
    // Deleted elements are left out; the old group's nodes also have length 24 and would be
    // mistaken for the new ones.
    if (mdlElement_read(&el, model, pos) == 0 && mdlElement_getType(&el) == MSELM_TYPE_TextNode &&
        !(el.ehdr.flags & MSELM_FLAG_DELETED))
      lengths.push_back(el.text_node_3d.maxLength);
  }
  // One node for each language; the untouched one-line group "Exit|Sortie" adds none.
  EXPECT_EQ(lengths, (std::vector<int>{24, 24})) << "both languages' nodes";
  EXPECT_EQ(groupTexts(), (std::vector<std::string>{"Exit|Sortie", "New\nwords|Mots\nneufs"}));
}

}  // namespace

namespace {

// With the report in a database, the import attaches it again along the file-DSN folders it is
// given: the report's folders when given, else the feature tables' folders; a report folder
// without the data source stops the import with the re-attach message.
TEST_F(BatchBilingualImport, TheReportDatabaseIsAttachedAlongTheFoldersGiven) {
  const std::string input = dir / "in.csv";
  std::ofstream(input) << "\"" << plan << "\",\"Way out\",\"Sortie\",\"T.Exit\",\"S\"," << group << ", 0, 0, 0\n";
  std::filesystem::create_directories(dir / "reports");
  std::filesystem::create_directories(dir / "empty");
  // The file's name without its extension matches the database name given to the import below.
  std::ofstream(dir / "reports/Batch Reports.dsn") << "[ODBC]\nDRIVER=SQLite3\nDatabase=" << (dir / "reports.db")
                                                   << "\n";
  gSettings.dialog.report.iType = 0;
  // Kept in named strings because the cases below hold only pointers into them.
  const std::u16string reports = rt::fromUtf8(dir / "reports/*.dsn"), empty = rt::fromUtf8(dir / "empty/*.dsn");
  struct Case {
    const char16_t* fileDsnDir;
    const char16_t* reportFileDsnDir;
    int result;
  } const cases[] = {{nullptr, reports.c_str(), 0}, {reports.c_str(), nullptr, 0}, {reports.c_str(), empty.c_str(), 0x8000}};
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.fileDsnDir != nullptr) << (c.reportFileDsnDir != nullptr));
    // The import attaches only when nothing is attached, so a connection left from the case before
    // would hide a failing folder.
    qvDB_disconnectDatabase();
    dlgHost_reset();
    ScanStats stats{};
    EXPECT_EQ(batchBilingual_importFile(rt::fromUtf8(input).c_str(), u"Batch Reports", c.fileDsnDir,
                                        c.reportFileDsnDir, &stats),
              c.result);
    std::string shown;
    DlgHostMessageBox box{};
    for (int i = 0; dlgHost_getShownBox(i, &box); ++i) shown += rt::toUtf8(box.text) + "\n";
    // Compares two truth values: the message must appear when the import fails and must be absent
    // when it succeeds.
    EXPECT_EQ(shown.find("BSIERROR: Couldn't reattach to report database.") != std::string::npos, c.result != 0)
        << shown;
  }
  qvDB_disconnectDatabase();
}

}  // namespace
