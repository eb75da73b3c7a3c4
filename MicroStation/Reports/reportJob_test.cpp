// Report job files: every key written and read back, the byte-exact header, the line grammar,
// custom tests, plain list files, the batch user and the design-file lines.
#include "MicroStation/Reports/reportJob.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/Common/batchOutcome.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportTesting.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/FileDialog.h"
#include "qvStatus/qvStatus.h"
#include "platform/rt_number.h"

namespace {

using qv::kError;

// Binary mode keeps every byte, so the header test can tell a CR LF from a bare LF. A file that
// cannot be opened gives an empty string, not a failure.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// The temporary stream is closed at the end of the statement, so the text is on disk before the
// reader opens the file. Existing content is replaced.
void writeAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Joins the shown message boxes, one per line, in the order they appeared. A test that reads
// several jobs calls dlgHost_reset before a read when it must not match a box of an earlier one.
std::string shownTexts() {
  std::string all;
  DlgHostMessageBox box{};
  for (int i = 0; i < dlgHost_shownCount(); ++i)
    if (dlgHost_getShownBox(i, &box)) all += rt::toUtf8(box.text) + "\n";
  return all;
}

// Gives each test a clean job state, an empty design-file list and a logged-in user the reader
// accepts. The helpers take UTF-8 paths and convert them for the UTF-16 interface.
class ReportJob : public reporttest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    reportJob_resetForTests();
    // The pointer is only cleared here; the list itself is destroyed in TearDown, which keeps one
    // owner for it at a time.
    report_setFileList(nullptr);
    // This is the user a job without a 'UserName' line falls back to, so the tests of other keys
    // need not name one.
    std::strcpy(gSettings.login.User, "API Report");
    gSettings.currentUser.ulPrivileges = 0xFFFFFFFFu;
  }
  void TearDown() override {
    // The list must be destroyed while the report still points to it; the pointer is then cleared
    // so that nothing later reaches freed memory.
    if (StringListP list = report_getFileList()) mdlStringList_destroy(list);
    report_setFileList(nullptr);
    reportJob_resetForTests();
    ReportTest::TearDown();
  }
  std::string path(const std::string& name) { return env.dir / name; }
  // reportJob_write refuses a path that does not exist, so an empty file is created first. A test
  // of that refusal has to call reportJob_write directly.
  int write(const std::string& p) {
    writeAll(p, "");
    return reportJob_write(rt::fromUtf8(p).c_str());
  }
  int read(const std::string& p) { return reportJob_read(rt::fromUtf8(p).c_str()); }
  // The settings lines of a job file (the header and its time left out).
  static std::string settingsOf(const std::string& text) {
    // The cut comes after the JobName line as well, because that line follows the file's name and
    // would differ between two files of the same settings. The search for the line's end starts at
    // job + 1, since job itself is the position of the newline in front of the key.
    const size_t job = text.find("\nJobName");
    return text.substr(text.find('\n', job + 1));
  }
};

// Round trip over the whole key table: the written defaults are altered line by line, read,
// written to a second file and compared as text. A key that the reader or the writer drops, or
// stores in another key's field, shows up as a difference without being listed here.
TEST_F(ReportJob, EveryKeyChangedInTheFileIsReadAndWrittenBack) {
  const std::string a = path("a.repjob"), b = path("b.repjob");
  ASSERT_EQ(write(a), 0);
  // Change every value of the written job: integers flipped, reals moved, texts named.
  std::istringstream in(readAll(a));
  std::string changed, line;
  int numbers = 0;
  // An empty value counts as a text, which keeps std::stoi away from it.
  auto isInt = [](const std::string& v) {
    return !v.empty() && v.find_first_not_of("-0123456789") == std::string::npos;
  };
  // Recognises the writer's format of five decimals: in "2.50000" the dot is at 1 and the size is
  // 7, so 7 - 1 = 6, the dot and its five digits. A number with another count of decimals would be
  // treated as a text.
  auto isReal = [](const std::string& v) {
    const size_t dot = v.find('.');
    return dot != std::string::npos && v.size() - dot == 6 && v.find_first_not_of("-0123456789.") == std::string::npos;
  };
  while (std::getline(in, line)) {
    const size_t eq = line.find(" = ");
    // Comments, indented lines (REF), lines without a separator and DGN lines pass through
    // unchanged; they are not settings with a single value to alter.
    if (!line.empty() && line[0] != '#' && line[0] != ' ' && eq != std::string::npos &&
        line.rfind("DGN", 0) != 0) {
      const std::string key = line.substr(0, line.find(' ')), value = line.substr(eq + 3);
      // Repeats the writer's layout, the key padded to 52 columns, because the final comparison is
      // byte for byte. The subtraction is unsigned: a key longer than 52 characters would wrap
      // round and make the string constructor throw, so a longer key needs a wider column here
      // too.
      const std::string head = key + std::string(52 - key.size(), ' ') + " = ";
      // These three keep their values: the user must match the log-in, the scan types are a list
      // of fixed names, and the job name is left out of the comparison.
      if (key == "UserName" || key == "JobName" || key == "ScanType") {
      } else if (key.rfind("SQL", 0) == 0) {
        // Any other text would be refused as a query and fail the read. The key's name inside the
        // query makes each value unique, so swapped fields are noticed.
        line = head + "SELECT x" + key + " FROM <TABLE>;";  // a query key holds a query
      } else if (isInt(value)) {
        const int v = std::stoi(value);
        // Flags are flipped and stay 0 or 1; other numbers move by 3, so 2 becomes 5 and -1
        // becomes 2. Either way the new value differs from the one the settings already hold.
        line = head + std::to_string(v == 0 ? 1 : v == 1 ? 0 : v + 3);
        ++numbers;
      } else if (isReal(value)) {
        char b[64];
        // Printed with the writer's five decimals, so "1.00000" becomes "3.50000" and can be
        // compared as text.
        std::snprintf(b, sizeof b, "%.5lf", rt::parseLeadingDouble(value) + 2.5);
        line = head + b;
      } else {
        line = head + "x" + key;
      }
    }
    changed += line + "\n";
  }
  // Guards against an empty pass: if the layout changed and the loop no longer recognised the
  // lines, nothing would be altered and the comparison below would prove little. Only integer keys
  // are counted.
  EXPECT_GT(numbers, 90);
  writeAll(a, changed);
  gSettings.dialog.report.iAllowDuplicates = 0;
  ASSERT_EQ(read(a), 0);
  ASSERT_EQ(write(b), 0);
  EXPECT_EQ(settingsOf(readAll(b)), settingsOf(changed));
}

// The header is checked in two pieces around the time of writing, which differs from run to run.
TEST_F(ReportJob, HeaderIsWrittenByteForByte) {
  const std::string a = path("h.repjob");
  ASSERT_EQ(write(a), 0);
  const std::string text = readAll(a);
  const std::string hashes(79, '#');
  // The bytes C2 A0 are a no-break space in UTF-8; an ordinary blank in their place fails the
  // test. The expected text stops after "on ", where the time begins.
  const std::string head = hashes + "\n#\n# Report Job File\n#\xC2\xA0\xC2\xA0 Created automatically by Quorvex : Version "
                                    "8.01.80 MicroStation   (English)\n# on ";
  EXPECT_EQ(text.substr(0, head.size()), head);
  // One line of this block, the note on the hash symbol, ends in CR LF while its neighbours end in
  // LF. The block is searched for rather than compared at an offset, because the length of the
  // time before it is not fixed.
  const std::string tail = "\n#\n#\xC2\xA0\xC2\xA0 Note: Comments are preceded by the hash '#' symbol.\r\n#\n#\n"
                           "# Design files can be specified by manually editing this file in the format:\n#\n"
                           "#\tDGN = FILEPATH[,MODELNAME] [? LEVELS]\n#\n# For example:\n#\n"
                           "#\tDGN = C:\\test\\myfile.dgn, Default ? <ALL>\n#\n"
                           "# Note that the model name and levels are optional.\n#\n"
                           "# Wildcards '?' and '*' are supported in file names, as are directory names, e.g.:\n#\n"
                           "#\tDGN = C:\\test\\\n#\tDGN = C:\\test\\*.dgn ? <ALL>\n#\n" +
                           hashes + "\n\n#\n# Settings for this Report:\n#\n";
  EXPECT_NE(text.find(tail), std::string::npos);
  // The job name is the file's name without folder and extension: "h.repjob" gives "h".
  EXPECT_NE(text.find("JobName                                              = h\n"), std::string::npos);
  EXPECT_NE(text.find("\n# Design files to report on:\n#\n"), std::string::npos);
}

TEST_F(ReportJob, ValuesReadByTheLineGrammar) {
  auto& r = gSettings.dialog.report;
  // In the cases that change the setting, 'before' is the opposite of 'after', so the result must
  // come from the read. The comment line and the line without '=' leave the setting at its default
  // and are not errors.
  struct Case {
    const char* line;
    int before;
    int after;
  };
  const Case cases[] = {
      {"ReportAllErrors = 0", 1, 0},
      {"ReportAllErrors = yes", 0, 1},
      {"ReportAllErrors =", 1, 0},  // not given: the default          {"  reportallerrors\t=  \"1\"  ", 0, 1},
      {"# ReportAllErrors = 1", 0, 0},
      {"ReportAllErrors", 0, 0}};
  for (const Case& c : cases) {
    r.iAllErrors = c.before;
    writeAll(path("g.repjob"), std::string(c.line) + "\n");
    ASSERT_EQ(read(path("g.repjob")), 0);
    EXPECT_EQ(r.iAllErrors, c.after) << c.line;
  }
  writeAll(path("g.repjob"),
           "AddAllModels = -1\nScanType = Cells, Tags\nDefaultGlobalScale = 2.5\nReportName = \"Site A\"\n"
           "ReportDiscipline = Audit\n");
  ASSERT_EQ(read(path("g.repjob")), 0);
  // The value -1 is not kept as given: the reader turns it into 6.
  EXPECT_EQ(r.iAddAllModels, 6);
  auto& s = gSettings.dialog.conform.scanType;
  // The list of names replaces the whole set of scan types: the two named are on and the seven
  // others off.
  EXPECT_EQ(s.iCells + s.iTags, 2);
  EXPECT_EQ(s.iLinear + s.iShape + s.iText + s.iDim + s.iHatch + s.iLeader + s.iSolid, 0);
  EXPECT_DOUBLE_EQ(gSettings.dialog.feature.dDefaultScale, 2.5);
  // Quotes around a value are removed, and the blank inside them is kept.
  EXPECT_STREQ(r.cUserReportNameA, "Site A");
  // The index does not know the report: it gets the next free number as its internal name.
  EXPECT_STREQ(r.cReportNameA, "1");
  ASSERT_EQ(write(path("g.repjob")), 0);
  // Reals are written with five decimals whatever the job held, so 2.5 comes back as 2.50000.
  EXPECT_NE(readAll(path("g.repjob")).find("DefaultGlobalScale                                   = 2.50000\n"),
            std::string::npos);
}

TEST_F(ReportJob, CustomTestsBeyondThirtyTwoAndIncompleteOnesAreReported) {
  std::string text;
  for (int i = 0; i < 33; ++i) text += "Output_Design_CustomCmdsA = 1,Col" + std::to_string(i) + ",keyin,1,,,\n";
  text += "Output_Design_CustomCmdsA = 1,Short,keyin\n";
  writeAll(path("c.repjob"), text);
  gSettings.dialog.report.design.iNumCustomCmds = 0;
  EXPECT_EQ(read(path("c.repjob")), 0x8000) << "a batch run refuses a job with wrong lines";
  EXPECT_EQ(gSettings.dialog.report.design.iNumCustomCmds, 32);
  // Index 31 is the last slot; finding Col31 there shows that the order of the file is kept and
  // that the extra test overwrote nothing.
  EXPECT_STREQ(report_getCustomCommands()[31].name, "Col31");
  const std::string shown = shownTexts();
  // Both errors arrive in a single box, in line order. Position 13 is the length of
  // "1,Short,keyin", the point where the value ends before its fields are complete.
  EXPECT_NE(shown.find("ERROR: The following errors were found in the report job file:\n\n"
                       "Exceeded maximum of 32 custom commands at line 33.\n"
                       "Incomplete custom command defined at position 13 of line 34."),
            std::string::npos)
      << shown;
}

// A key the reader does not know is an error naming the key, its line and the closest known key;
// a batch run refuses the job (its exit status says why), the other lines are still read.
TEST_F(ReportJob, UnknownKeysAreErrorsThatNameTheClosestKnownKey) {
  struct Case {
    const char* line;
    const char* shown;
  };
  // The cases cover swapped letters, a missing letter, a misspelt key in lower case (the
  // suggestion comes back in the table's spelling) and an unknown key with an empty value, which
  // is still an error.
  const Case cases[] = {
      {"FeatureTabels = Demo", "Unknown key 'FeatureTabels' at line 2 (the closest known key is 'FeatureTables')."},
      {"TextOutptDir = /out", "Unknown key 'TextOutptDir' at line 2 (the closest known key is 'TextOutputDir')."},
      {"output_design_mslevl = 1",
       "Unknown key 'output_design_mslevl' at line 2 (the closest known key is 'Output_Design_MSLevel')."},
      {"ReportAlErrors =", "Unknown key 'ReportAlErrors' at line 2 (the closest known key is 'ReportAllErrors')."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Boxes and exit code are both cleared for each case; otherwise the result of an earlier case
    // could satisfy the checks of this one.
    dlgHost_reset();
    batchOutcome_resetForTests();
    writeAll(path("k.repjob"), std::string("ReportErrorSummary = 1\n") + c.line + "\n  # a comment = 1\n");
    EXPECT_EQ(read(path("k.repjob")), 0x8000);
    EXPECT_EQ(batchOutcome_code(), BATCHEXIT_JobInvalid);
    EXPECT_TRUE(batchOutcome_jobRefused());
    EXPECT_NE(
        shownTexts().find("ERROR: The following errors were found in the report job file:\n\n" + std::string(c.shown)),
        std::string::npos)
        << shownTexts();
    EXPECT_EQ(gSettings.dialog.report.iErrorSummary, 1) << "the good lines are read";
  }
  // Known keys, in any case and with empty values, are no error.
  dlgHost_reset();
  batchOutcome_resetForTests();
  writeAll(path("k.repjob"), "csvoutputdir =\nJobName = k\nOutput_Design_CustomCmdsA = 1,A,keyin,1,,,\n");
  EXPECT_EQ(read(path("k.repjob")), 0);
  EXPECT_EQ(batchOutcome_code(), 0);
  EXPECT_EQ(shownTexts().find("Unknown key"), std::string::npos);
}

// Every setting a job can give starts from its default: a key the next job leaves out never keeps
// the value the last job (or the settings file after it) left.
TEST_F(ReportJob, KeysAJobLeavesOutTakeTheirDefaultsNotTheLastJobsValues) {
  // Two jobs are read one after the other; the second names only its report and discipline, so
  // whatever else remains of the first is a leak.
  auto& r = gSettings.dialog.report;
  auto& scan = gSettings.dialog.conform.scanType;
  writeAll(path("first.repjob"),
           "ReportName = First\nTextOutputDir = /first/text\nCSVOutputDir = /first/csv\n"
           "ReportAllErrors = 1\nSQLAllErrors = SELECT 1\nScanType = Cells\nApplyGlobalScale = 0\n"
           "Output_Design_CustomCmdsA = 1,A,keyin,1,,,\nReportDiscipline = Audit\n");
  ASSERT_EQ(read(path("first.repjob")), 0);
  ASSERT_STREQ(r.file.cTXTDirA, "/first/text");
  // No line of the job switches CSV output on: naming its folder does.
  ASSERT_EQ(r.file.iOutputCSV, 1);
  ASSERT_EQ(r.design.iNumCustomCmds, 1);
  ASSERT_EQ(scan.iLinear, 0);
  // These checks of the first job are needed: if its values had never been stored, the checks
  // after the second job would pass without proving anything.
  ASSERT_FALSE(reportJob_applyGlobalScale());
  writeAll(path("second.repjob"), "ReportName = Second\nReportDiscipline = Audit\n");
  ASSERT_EQ(read(path("second.repjob")), 0);
  EXPECT_STREQ(r.cUserReportNameA, "Second");
  EXPECT_STREQ(r.file.cTXTDirA, "");
  EXPECT_STREQ(r.file.cCSVDirA, "");
  // With no output folder named, the three outputs are off again, not just their folder names
  // empty.
  EXPECT_EQ(r.file.iOutputText + r.file.iOutputCSV + r.file.iOutputXML, 0);
  EXPECT_EQ(r.iAllErrors, 0);
  EXPECT_STREQ(r.sqlQuery.cAllErrorsA, "");
  EXPECT_EQ(r.design.iNumCustomCmds, 0);
  EXPECT_EQ(scan.iLinear, 1) << "the scan types' defaults";
  EXPECT_TRUE(reportJob_applyGlobalScale());
}

// The query keys are the queries the viewer shows and the exports run: anything but one read-only
// query is refused, naming the key and its line, and the key keeps its default; a batch run
// refuses the job.
TEST_F(ReportJob, QueryKeysHoldOnlyASingleReadOnlyQuery) {
  auto& q = gSettings.dialog.report.sqlQuery;
  // Both fields start with a query, so an empty field afterwards shows that the default was put
  // back, and not merely that the refused text was skipped.
  std::strcpy(q.cAllErrorsA, "SELECT * FROM <TABLE>;");
  std::strcpy(q.cDesignA, "SELECT * FROM <TABLE>;");
  writeAll(path("q.repjob"),
           "SQLAllErrors = DROP TABLE Reports_Table\n"
           "SQLDesignFiles = SELECT Design_File FROM <TABLE> ORDER BY Design_File;\n"
           "SQLWatermarks = SELECT 1; DELETE FROM Reports_Table\n");
  ASSERT_EQ(read(path("q.repjob")), 0x8000);
  EXPECT_STREQ(q.cAllErrorsA, "") << "the default query";
  EXPECT_STREQ(q.cDesignA, "SELECT Design_File FROM <TABLE> ORDER BY Design_File;");
  const std::string shown = shownTexts();
  EXPECT_NE(shown.find("ERROR: The following errors were found in the report job file:\n\n"
                       "The query of key 'SQLAllErrors' at line 1 is not a single read-only SELECT statement and "
                       "is not used.\n"
                       "The query of key 'SQLWatermarks' at line 3 is not a single read-only SELECT statement and "
                       "is not used."),
            std::string::npos)
      << shown;
}

// The setting is given a value other than its default of 0, so a reader that applied the defaults
// before finding the file missing would be noticed.
TEST_F(ReportJob, MissingFilesAndPathsThatDoNotExistChangeNothing) {
  gSettings.dialog.report.iAllErrors = 1;
  EXPECT_EQ(read(path("none.repjob")), 0x8000);
  EXPECT_NE(shownTexts().find("ERROR: Couldn't open report job: '"), std::string::npos);
  // Called directly, since the fixture's write would create the file first.
  EXPECT_EQ(reportJob_write(rt::fromUtf8(path("new.repjob")).c_str()), 0x8000);
  EXPECT_FALSE(std::filesystem::exists(path("new.repjob")));
  EXPECT_EQ(gSettings.dialog.report.iAllErrors, 1);
}

// Without a path the job file is chosen in the host's file dialog: the save proposes the user's
// report name and may create the file, the open reads the chosen one; a cancelled dialog changes
// nothing and its result is returned.
TEST_F(ReportJob, WithoutAPathTheUserChoosesTheJobFile) {
  auto& r = gSettings.dialog.report;
  std::strcpy(r.cUserReportNameA, "Site");
  r.iAllErrors = 1;
  // The blank in the name matters: a path passed as an argument ends at its first blank, while the
  // path chosen in the dialog has to be used whole.
  const std::string job = path("chosen job.repjob");
  dlgHost_reset();
  // Answers are queued before the call that opens the dialog.
  dlgHost_pushFileAnswer(rt::fromUtf8(job).c_str());
  ASSERT_EQ(reportJob_write(nullptr), 0);
  ASSERT_TRUE(std::filesystem::exists(job));
  dlgHost_pushFileAnswer(rt::fromUtf8(job).c_str());
  // Cleared after the write, so the 1 expected below can only come from the file.
  r.iAllErrors = 0;
  // An empty path opens the dialog just as a null one does.
  ASSERT_EQ(reportJob_read(u""), 0);
  EXPECT_EQ(r.iAllErrors, 1);
  // The requests are listed in the order they were made, the save first and then the open.
  const struct {
    int kind;
    const char* title;
    const char* proposed;
  } asked[] = {{DLGHOST_FILE_SAVE, "Save Report Job", "Site.repjob"}, {DLGHOST_FILE_OPEN, "Open Report Job", ""}};
  ASSERT_EQ(dlgHost_fileRequestCount(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    DlgHostFileRequest request{};
    ASSERT_TRUE(dlgHost_getFileRequest(i, &request));
    EXPECT_EQ(request.kind, asked[i].kind);
    EXPECT_EQ(rt::toUtf8(request.title), asked[i].title);
    EXPECT_EQ(rt::toUtf8(request.filterString), "*.repjob, Quorvex Report Job [*.repjob]");
    EXPECT_EQ(rt::toUtf8(request.defaultFilter), "*.repjob");
    // The open dialog has no proposed name to expect, so an empty entry is skipped rather than
    // compared.
    if (*asked[i].proposed) {
      EXPECT_EQ(rt::toUtf8(request.proposedName), asked[i].proposed);
    }
  }
  // Cancelled: nothing read, nothing written.
  const std::string before = readAll(job);
  r.iAllErrors = 0;
  // A null answer stands for the user cancelling the dialog.
  dlgHost_pushFileAnswer(nullptr);
  EXPECT_NE(reportJob_read(nullptr), 0);
  dlgHost_pushFileAnswer(nullptr);
  EXPECT_NE(reportJob_write(nullptr), 0);
  EXPECT_EQ(r.iAllErrors, 0);
  EXPECT_EQ(readAll(job), before);
  EXPECT_EQ(dlgHost_unansweredFileRequestCount(), 0);
}

TEST_F(ReportJob, DesignFilesFromJobLinesAndPlainListsRoundTrip) {
  // Design files are CAD files by their header: a DXF header is the smallest.
  const std::string d1 = path("one.dxf"), d2 = path("two.dxf");
  writeAll(d1, "  0\r\nSECTION\r\n");
  writeAll(d2, "  0\r\nSECTION\r\n");
  // A plain list takes levels after a comma, skips blank lines and only warns about a file it
  // cannot find: four lines give two rows, and the read still succeeds.
  writeAll(path("list.txt"), d1 + "\n\n" + d2 + ", 1-5\n" + path("missing.dxf") + "\n");
  ASSERT_EQ(read(path("list.txt")), 0);
  StringListP list = report_getFileList();
  ASSERT_EQ(reportFile_rowCount(list), 2);
  // A line without levels gets all of them.
  EXPECT_EQ(rt::toUtf8(reportFile_rowLevels(list, 0)), "<ALL>");
  EXPECT_EQ(rt::toUtf8(reportFile_rowLevels(list, 1)), "1-5");
  EXPECT_NE(shownTexts().find("WARNING: Couldn't locate design file: '" + path("missing.dxf") + "'"), std::string::npos);
  int inserted = 0;
  // The reference is placed behind row 1 and becomes row 2. The 7 passed here opens its REF line
  // in the job file and is expected back in field 5 after reading.
  ASSERT_EQ(reportFile_insertRefFile(list, 1, &inserted, false, nullptr, nullptr, u"<ALL>", 7, 0,
                                     rt::fromUtf8("Ref, " + d1 + ", Default").c_str()),
            0);
  ASSERT_EQ(write(path("j.repjob")), 0);
  const std::string job = readAll(path("j.repjob"));
  // Design-file lines are not padded like the settings. The REF line is indented by one blank and
  // follows the file it belongs to, so its place in the file carries meaning.
  EXPECT_NE(job.find("DGN = " + d1 + " ? <ALL>\nDGN = " + d2 + " ? 1-5\n REF = 7, Ref, " + d1 + ", Default ? <ALL>\n"),
            std::string::npos)
      << job;
  ASSERT_EQ(read(path("j.repjob")), 0);
  // The list is fetched again because the read may have given the report another one. Three rows
  // show that the job's lines replaced the old rows instead of being added to them.
  list = report_getFileList();
  ASSERT_EQ(reportFile_rowCount(list), 3);
  EXPECT_EQ(reportFile_rowField(list, 2, 4), 1);
  EXPECT_EQ(reportFile_rowField(list, 2, 5), 7);
}

TEST_F(ReportJob, BatchUserMustBeTheLoggedInUser) {
  // A kind of -1 marks a user the job may not run as. The read itself still returns 0, so a caller
  // has to ask reportJob_userKind as well.
  struct Case {
    const char* line;
    const char* login;
    int kind;
    const char* message;
  };
  // Two conditions must both hold: the name is a supported one and it is the logged-in user,
  // compared without regard to case. The fourth case meets only the second condition and the last
  // one fails on the log-in; both give -1.
  const Case cases[] = {
      {"", "API Report", 0, "WARNING: No 'UserName' entry in the report job file. Defaulting to user 'API Report'"},
      {"UserName = API Certify", "API Certify", 1, nullptr},
      {"UserName = Tarvel Report", "tarvel report", 0, nullptr},
      {"UserName = Somebody", "Somebody", -1, "Error: 'Somebody' is not a supported built-in UserName."},
      {"UserName = API Signing", "API Report", -1, "Error: The report job names the user 'API Signing'"},
  };
  for (const Case& c : cases) {
    dlgHost_reset();
    // The log-in has to be in place before the read, which compares the job's user with it.
    std::strcpy(gSettings.login.User, c.login);
    writeAll(path("u.repjob"), std::string(c.line) + "\n");
    ASSERT_EQ(read(path("u.repjob")), 0);
    EXPECT_EQ(reportJob_userKind(), c.kind) << c.line;
    if (c.message) {
      EXPECT_NE(shownTexts().find(c.message), std::string::npos) << c.line;
    }
  }
  // Watermark reports need the cells of the job.
  dlgHost_reset();
  std::strcpy(gSettings.login.User, "API Certify");
  // Emptied so that the cells can come only from the job; the warnings checked below then name
  // exactly the keys it left out.
  gSettings.currentUser.cCertCellLibraryA[0] = gSettings.currentUser.cCertMarkerCellA[0] = 0;
  gSettings.currentUser.cWatermarkCellA[0] = 0;
  writeAll(path("u.repjob"), "UserName = API Certify\nReportWatermarks = 1\nWaterMarkCell = Stamp\n");
  ASSERT_EQ(read(path("u.repjob")), 0);
  const std::string shown = shownTexts();
  EXPECT_NE(shown.find("WARNING: No 'WaterMarkCellLibrary' entry in the report job file. Certification will be disabled."),
            std::string::npos);
  EXPECT_NE(shown.find("WARNING: No 'TargetCell' entry"), std::string::npos);
  EXPECT_EQ(shown.find("WARNING: No 'WaterMarkCell' entry"), std::string::npos);
  EXPECT_STREQ(gSettings.currentUser.cWatermarkCellA, "Stamp");

  // The log-in that follows brings the stored profile; the cells the job named go back over it,
  // the others stay the profile's. A job read afterwards without cells keeps none.
  UserProfile stored{};
  std::strcpy(stored.cWatermarkCellA, "ProfileStamp");
  std::strcpy(stored.cCertMarkerCellA, "ProfileMark");
  // TargetCell appears twice on purpose, to show which line wins.
  writeAll(path("u.repjob"), "UserName = API Certify\nWaterMarkCell = Stamp\nTargetCell = JobMark\n"
                             "SignatureCellLibrary = sig.cel\nTargetCell = LastMark\n");
  ASSERT_EQ(read(path("u.repjob")), 0);
  // Imitates a log-in after the read: the stored profile replaces the user's, then the job's cells
  // are laid over it.
  UserProfile loggedIn = stored;
  reportJob_applyUserCells(&loggedIn);
  EXPECT_STREQ(loggedIn.cWatermarkCellA, "Stamp");
  EXPECT_STREQ(loggedIn.cCertMarkerCellA, "LastMark") << "the last line of a key counts";
  EXPECT_STREQ(loggedIn.cSigCellLibraryA, "sig.cel");
  EXPECT_STREQ(loggedIn.cCertCellLibraryA, "") << "not named: the profile's";
  // A job without cell keys must also clear the cells remembered from the job before it, or they
  // would overwrite the profile of the next user.
  writeAll(path("u.repjob"), "UserName = API Certify\n");
  ASSERT_EQ(read(path("u.repjob")), 0);
  loggedIn = stored;
  reportJob_applyUserCells(&loggedIn);
  EXPECT_STREQ(loggedIn.cWatermarkCellA, "ProfileStamp");
  EXPECT_STREQ(loggedIn.cCertMarkerCellA, "ProfileMark");
  // A null profile has to be accepted; the call passes if it returns.
  reportJob_applyUserCells(nullptr);
}

// The tables the loader of the test was asked for, and what it answers.
struct Loads {
  // The loader is a plain function pointer with no room for a context, so the record lives in
  // static members, which the fixture clears before each test.
  static inline std::vector<std::string> asked;
  static inline int answer = 0;
  static int load(WCharCP names, WCharCP database, WCharCP discipline, bool) {
    // The three names are joined with bars; an empty middle part, as in "Kerbs||Roads", means that
    // no datasource was given.
    asked.push_back(rt::toUtf8(names) + "|" + rt::toUtf8(database) + "|" + rt::toUtf8(discipline));
    return answer;
  }
};

// Jobs whose tables go to the test's loader, from the standard "Ours".
class ReportJobTables : public ReportJob {
 protected:
  void SetUp() override {
    ReportJob::SetUp();
    // The loader is shared by the whole process, so the one in place is saved here and put back in
    // TearDown.
    before = reportJob_getTableLoader();
    reportJob_setTableLoader(&Loads::load);
    Loads::asked.clear();
    Loads::answer = 0;
    std::strcpy(gSettings.login.cStandardA, "Ours");
  }
  void TearDown() override {
    reportJob_setTableLoader(before);
    // Back to a run without graphics, so that an interactive test does not change how later jobs
    // are read.
    gSettings.runtime.bGraphicsActive = 0;
    ReportJob::TearDown();
  }
  ReportJobTableLoader before = nullptr;
};

TEST_F(ReportJobTables, AnInteractiveJobAsksBeforeItSwitchesTheStandardAndLoadsItsTables) {
  // Active graphics make the run interactive: the reader then asks before it switches or loads.
  gSettings.runtime.bGraphicsActive = 1;
  std::strcpy(gSettings.login.Discipline, "Civil");
  writeAll(path("q.repjob"), "StandardName = Theirs\nFeatureDiscipline = Roads\nFeatureTables = Kerbs,Lines\n");
  struct Case {
    int standardAnswer;
    int tablesAnswer;
    const char* standardAfter;
    size_t loads;
  };
  // The order matters. The refusal comes first because tables once loaded are remembered and not
  // asked about again; with the acceptance first, the second case would never see the question.
  const Case cases[] = {{ACTIONBUTTON_NO, ACTIONBUTTON_NO, "Ours", 0}, {ACTIONBUTTON_YES, ACTIONBUTTON_YES, "Theirs", 1}};
  for (const Case& c : cases) {
    dlgHost_reset();
    std::strcpy(gSettings.login.cStandardA, "Ours");
    // The answers must be queued in the order of the boxes: the notice, the standard, the tables.
    dlgHost_pushAnswer(ACTIONBUTTON_OK);  // the opening notice
    dlgHost_pushAnswer(c.standardAnswer);
    dlgHost_pushAnswer(c.tablesAnswer);
    ASSERT_EQ(read(path("q.repjob")), 0);
    EXPECT_STREQ(gSettings.login.cStandardA, c.standardAfter);
    // The record is not cleared between the cases, so this is a running total: 0 after the
    // refusal, 1 after the acceptance.
    EXPECT_EQ(Loads::asked.size(), c.loads);
    const std::string shown = shownTexts();
    EXPECT_NE(shown.find("This report job uses Standard 'Theirs'.\n\nDo you wish to switch to this standard?"),
              std::string::npos);
    EXPECT_NE(shown.find("This job uses feature tables:\n'Kerbs,Lines'\n\nLoad them now?"), std::string::npos);
  }
  ASSERT_EQ(Loads::asked.size(), 1u);
  EXPECT_EQ(Loads::asked.back(), "Kerbs,Lines||Roads");
  EXPECT_STREQ(gSettings.login.Discipline, "Roads");
  // The same tables again: loaded already, nothing asked.
  dlgHost_reset();
  // With the standard already current there is no switch to ask about either.
  std::strcpy(gSettings.login.cStandardA, "Theirs");
  ASSERT_EQ(read(path("q.repjob")), 0);
  EXPECT_EQ(shownTexts().find("Load them now?"), std::string::npos);
  EXPECT_EQ(Loads::asked.size(), 1u);
  // Tables that fail to load are named and not remembered as loaded.
  Loads::answer = kError;
  // This job names no standard, so only two answers are queued. Its single table also brings out
  // the singular wording of the question.
  writeAll(path("q.repjob"), "FeatureDiscipline = Roads\nFeatureTables = Signs\n");
  dlgHost_reset();
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  dlgHost_pushAnswer(ACTIONBUTTON_YES);
  ASSERT_EQ(read(path("q.repjob")), 0);
  const std::string shown = shownTexts();
  EXPECT_NE(shown.find("This job uses feature table:\n'Signs'\n\nLoad it now?"), std::string::npos);
  EXPECT_NE(shown.find("WARNING: One or more tables failed to load from feature table list: 'Signs'"), std::string::npos);
  // The remembered list stays at the last tables that did load.
  EXPECT_STREQ(reportJob_getTables()->loaded, "Kerbs,Lines");
}

TEST_F(ReportJobTables, ABatchJobSwitchesAndLoadsWithoutAsking) {
  writeAll(path("b.repjob"), "StandardName = Theirs\nFeatureDiscipline = Roads\nFeatureTables = Kerbs\n");
  // The standard's file DSNs are named from the standard: the switch reads them again.
  mdlSystem_defineCfgVar(u"_QUORVEX_FILEDSN_DIR", u"/standards/$(QUORVEX_STANDARD_NAME)/dsn/", ConfigurationVariableLevel::User);
  // The folder is defined through this variable, so the path checked below can contain "Theirs"
  // only if the switch updates the variable before the folders are read again.
  mdlSystem_defineCfgVar(u"QUORVEX_STANDARD_NAME", u"Ours", ConfigurationVariableLevel::User);
  dlgHost_reset();
  ASSERT_EQ(read(path("b.repjob")), 0);
  EXPECT_STREQ(gSettings.login.cStandardA, "Theirs");
  ASSERT_NE(gSettings.config.cFiledsnDirP, nullptr);
  EXPECT_STREQ(gSettings.config.cFiledsnDirP, "/standards/Theirs/dsn/");
  // Both lists are heap memory held by the settings. They are freed here and their pointers
  // cleared, so that later tests find neither these folders nor freed memory.
  for (char** list : {&gSettings.config.cFiledsnDirP, &gSettings.config.cReportFiledsnDirP}) {
    std::free(*list);
    *list = nullptr;
  }
  // Configuration variables outlive the test, so they are removed by hand.
  mdlSystem_deleteCfgVar(u"_QUORVEX_FILEDSN_DIR");
  mdlSystem_deleteCfgVar(u"QUORVEX_STANDARD_NAME");
  ASSERT_EQ(Loads::asked.size(), 1u);
  EXPECT_EQ(Loads::asked[0], "Kerbs||Roads");
  const std::string shown = shownTexts();
  EXPECT_EQ(shown.find("Do you wish to switch"), std::string::npos);
}

TEST_F(ReportJob, FuzzSeedsReadAndWriteBack) {
  // The directory gives the seeds in no fixed order and nothing is reset between them, so each one
  // is read over the state left by another. Writing must succeed even after a refused job.
  for (const auto& seed : std::filesystem::directory_iterator(QV_REPORTJOB_SEEDS)) {
    SCOPED_TRACE(seed.path().string());
    const int status = read(seed.path().string());
    EXPECT_TRUE(status == 0 || status == 0x8000) << "read, or refused for its wrong lines";
    EXPECT_EQ(write(path("back.repjob")), 0);
  }
  // The seed of every kind of line reads as its lines say; its wrong lines ("key =", a short custom
  // test) make a batch run refuse it.
  ASSERT_EQ(read(std::string(QV_REPORTJOB_SEEDS) + "/lines.repjob"), 0x8000);
  // The job was refused, yet its good lines are applied: the values below come from the same read
  // that returned 0x8000.
  EXPECT_STREQ(reportJob_getTables()->tables, "Roads,Drainage");
  EXPECT_DOUBLE_EQ(gSettings.dialog.report.summary.error.groupBy.dErrorPerc, 7.25);
  EXPECT_EQ(gSettings.dialog.conform.scanType.iDim, 1);
}

}  // namespace
