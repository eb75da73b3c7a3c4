// reportXml: the slots of a run (reloaded or discarded at the next run), saved documents that are
// well-formed UTF-8, and the column template read back with the custom types.
#include "MicroStation/Reports/reportXml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "MicroStation/Reports/reportTesting.h"
#include "MicroStation/Reports/reportCache.h"
#include "MicroStation/Reports/reportsTable.h"
#include "host/dgn/mdlBitMask.h"
#include "qvXML/qvXMLDomElement.h"
#include "qvXML/qvXMLTools.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using namespace reporttest;

// One run of a report: both kinds prepared (info continued, errors discarded), a row each, saved.
void run(const char16_t* user) {
  // Both kinds pass through the same steps and differ only in discard: the information file is
  // continued, the error summary is started afresh.
  for (auto [kind, table, discard] : {std::tuple{REPORT_KIND_Info, u"Report_Inf_1", false},
                                      std::tuple{REPORT_KIND_ErrorSummary, u"Report_Sum_1", true}}) {
    ASSERT_EQ(reportXml_initDomRefAndRootNode(kind, table, discard), 0);
    XmlDomRef* dom = nullptr;
    XmlNodeRef *root = nullptr, *rows = nullptr;
    ASSERT_EQ(reportXml_getDomRefAndRootNode(kind, &dom, &root, &rows), 0);
    XmlNodeRef row = nullptr;
    ASSERT_EQ(mdlXMLDom_createElement(&row, *dom, u"Row"), 0);
    // The helper returns a handle to the new element, which is freed at once; the element itself
    // stays in the row.
    mdlXMLDomNode_free(qvXMLDomElement_addElementMSWCharP("User_Name", user, row, *dom));
    mdlXMLDomElement_appendChild(*rows, row);
    // In a new document AllRows is not yet part of the tree, so without this append the saved file
    // would have no rows.
    mdlXMLDomElement_appendChild(*root, *rows);
    mdlXMLDomNode_free(row);
    // The file goes to the permanent folder. Init must look in that same folder on the next run,
    // or there would be nothing to continue.
    ASSERT_EQ(reportXml_exportFile(table, *dom, false), 0);
    // Emptying the slot makes the second run depend on the saved file and not on a document still
    // in memory.
    EXPECT_EQ(reportXMl_destroyDomRefAndRootNode(kind), 0);
  }
}

class ReportXml : public ReportTest {};

// Two runs with different users show the effect of discard: the information file must hold both
// names, the summary only the second. The names also carry a non-ASCII letter, an apostrophe, an
// ampersand and angle brackets to exercise encoding and escaping.
TEST_F(ReportXml, TheInformationDocumentKeepsEveryRunTheOthersOnlyTheLast) {
  run(u"Zoë");
  run(u"O'Brien & <co>");
  const std::string info = rt::testing::readBytes(env.fileOf("Report_Inf_1"));
  const std::string summary = rt::testing::readBytes(env.fileOf("Report_Sum_1"));
  EXPECT_NE(info.find("<User_Name>Zoë</User_Name>"), std::string::npos) << info;
  EXPECT_NE(info.find("<User_Name>O'Brien &amp; &lt;co&gt;</User_Name>"), std::string::npos) << info;
  EXPECT_EQ(summary.find("Zoë"), std::string::npos) << summary;
  EXPECT_NE(summary.find("O'Brien"), std::string::npos) << summary;
  // The first search asks for the full root tag and the second for its start only. Equal positions
  // mean that the last full tag is also the first root tag, so continuing the file has not nested
  // or repeated the root.
  EXPECT_EQ(info.rfind("<ECSchema schemaName=\"Quorvex XML Report\" nameSpacePrefix=\"QZ\" version=\"1.0\">"),
            info.find("<ECSchema"));
  // Needs xmllint on the path; a missing tool gives a nonzero result and fails the test just as a
  // malformed file does.
  for (const char* table : {"Report_Inf_1", "Report_Sum_1"})
    EXPECT_EQ(std::system(("xmllint --noout --encode UTF-8 '" + env.fileOf(table) + "'").c_str()), 0) << table;
}

// Writes a design table's column definition, saves it and reads it back. The four custom commands
// are set with 0, 1, 2 and 7 and must come back as column types 6, 4, 2 and 1; the fixed
// Design_File column has no type and gives 0.
TEST_F(ReportXml, TheTemplateComesBackWithTheCustomTypesAndNoneForFixedColumns) {
  setAllSwitches(0);
  setCustomCommand(0, "Pass", 0);
  setCustomCommand(1, "Whole", 1);
  setCustomCommand(2, "Real", 2);
  setCustomCommand(3, "Text", 7);
  // The slot must be prepared before the table is created, since the column definition is then
  // exported from the slot's document.
  ASSERT_EQ(reportXml_initDomRefAndRootNode(REPORT_KIND_DesignFiles, u"Report_Dgn_1", true), 0);
  ASSERT_EQ(report_createDesignTable(nullptr, u"Report_Dgn_1"), 0);
  XmlDomRef* dom = nullptr;
  XmlNodeRef *root = nullptr, *rows = nullptr;
  ASSERT_EQ(reportXml_getDomRefAndRootNode(REPORT_KIND_DesignFiles, &dom, &root, &rows), 0);
  ASSERT_EQ(reportXml_exportFile(u"Report_Dgn_1", *dom, false), 0);
  MS_sqlda d{};
  const std::u16string path = rt::fromUtf8(env.fileOf("Report_Dgn_1"));
  ASSERT_EQ(reportXml_buildTemplateSqlDataFromColumnNames(&d, path.c_str()), 0);
  ASSERT_EQ(d.numColumns, 5);
  const char* names[] = {"Design_File", "Pass", "Whole", "Real", "Text"};
  const int types[] = {0, 6, 4, 2, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rt::toUtf8(d.name[i]), names[i]);
    EXPECT_EQ(d.type[i], types[i]) << names[i];
  }
  // The descriptor is used again below, and the reader overwrites it without freeing, so its
  // columns are released here.
  qvXMLTools_freeSQLDataT(&d);

  // Without ColumnNames: zero columns and 0; without a file: 32768; unknown kinds refused.
  rt::testing::writeBytes(env.fileOf("Bare"), "<ECSchema><AllRows/></ECSchema>");
  ASSERT_EQ(reportXml_buildTemplateSqlDataFromColumnNames(&d, rt::fromUtf8(env.fileOf("Bare")).c_str()), 0);
  EXPECT_EQ(d.numColumns, 0);
  EXPECT_EQ(reportXml_buildTemplateSqlDataFromColumnNames(&d, rt::fromUtf8(env.fileOf("Gone")).c_str()), kError);
  for (int bad : {0, 3, 512}) {
    EXPECT_EQ(reportXml_getDomRefAndRootNode(bad, &dom, &root, &rows), kError);
    EXPECT_EQ(reportXml_initDomRefAndRootNode(bad, u"x", true), kError);
    EXPECT_EQ(reportXMl_destroyDomRefAndRootNode(bad), kError);
  }
}

// The damaged file is cut off inside a row. The information kind is run without discard, so init
// tries to load the file, fails, and must carry on with a new document that the save then puts in
// its place.
TEST_F(ReportXml, AFileThatDoesNotLoadIsReplacedByANewDocument) {
  // The file is written before any save could have made the folder, so the folder is created by
  // hand.
  std::filesystem::create_directories(env.dir / "Reports/Audit");
  rt::testing::writeBytes(env.fileOf("Report_Inf_1"), "<ECSchema><AllRows><Row>");
  run(u"ann");
  const std::string info = rt::testing::readBytes(env.fileOf("Report_Inf_1"));
  EXPECT_NE(info.find("<User_Name>ann</User_Name>"), std::string::npos) << info;
}

// The fuzz target's seeds, each as the index and as an information document of file storage: read,
// numbered and updated without fault; a number at the top of the range gives no next number.
TEST_F(ReportXml, TheFuzzSeedsReadWithoutFault) {
  std::filesystem::create_directories(env.dir / "Reports/Audit");
  int seeds = 0;
  for (const auto& seed : std::filesystem::directory_iterator(QV_REPORTXML_SEEDS)) {
    SCOPED_TRACE(seed.path().string());
    const std::string bytes = rt::testing::readBytes(seed.path().string());
    // The same bytes serve as index and as information document, so one seed goes through the
    // index reader, the numbering, the template reader and the row update.
    rt::testing::writeBytes(env.fileOf("Reports_Table"), bytes);
    rt::testing::writeBytes(env.fileOf("Report_Inf_1"), bytes);
    MS_sqlda columns{};
    // A damaged seed may be refused; it must not fault.
    (void)reportXml_buildTemplateSqlDataFromColumnNames(&columns, rt::fromUtf8(env.fileOf("Report_Inf_1")).c_str());
    qvXMLTools_freeSQLDataT(&columns);
    ListModelP list = nullptr;
    (void)reportsTable_getReportsTable(&list, u"Audit");
    // The list may be set even when the call reports an error, so it is the pointer that decides
    // whether there is something to destroy.
    if (list) mdlListModel_destroy(list, true);
    const int64_t next = reportsTable_getNextReportNumber(false);
    // An index that already holds the largest 64-bit number has no number above it, which is
    // reported as -1.
    if (seed.path().filename() == "highest.xml") {
      EXPECT_EQ(next, -1);
    }
    reportXml_updateInfo(u"1", 1, 2, u"d1", u"ann");
    ++seeds;
  }
  // Guards against a seed folder that is empty or nearly so, where the loop would otherwise pass
  // without testing anything.
  EXPECT_GE(seeds, 5);
}

}  // namespace

namespace {

class ReportCache : public reporttest::ReportTest {};

// Follows one cache file from creation to closing: the row sets are empty when it is created, one
// bit is set in memory, and the file read after the destroy must show it.
TEST_F(ReportCache, TheCacheFileHoldsTheReportAndTheRowSetsOfItsLists) {
  // The cache is sent to the test's own folder before it is created, so the search below finds
  // only this test's file.
  mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", env.dir.win("cache").c_str(), ConfigurationVariableLevel::User);
  ASSERT_EQ(reportCache_create(u"Roads", u"Shared", u"ann"), 0);
  // File storage: the cache folder is named after the report database.
  std::string file;
  for (const auto& f : std::filesystem::recursive_directory_iterator(env.dir / "cache"))
    if (f.is_regular_file()) file = f.path().string();
  ASSERT_NE(file.find("/Audit/Roads.report.xml"), std::string::npos) << file;
  const std::string created = rt::testing::readBytes(file);
  EXPECT_NE(created.find("<Report_Cache ReportName=\"Roads\" DatabaseName=\"Shared\" UserName=\"ann\" ReportCreated=\""),
            std::string::npos)
      << created;
  EXPECT_NE(created.find("<ErrorList RowsConformed=\"\" RowsDropped=\"\" RowsDeleted=\"\"/>"), std::string::npos) << created;
  ASSERT_NE(reportCache_getRowSet(REPORTCACHE_ErrorSummary, REPORTCACHE_Conformed), nullptr);
  // Setting bit 3 alone must show up in the closed file as RowsConformed="3", while the two sets
  // left alone stay empty.
  mdlBitMask_setBit(reportCache_getRowSet(REPORTCACHE_ErrorSummary, REPORTCACHE_Conformed), 3, true);
  EXPECT_EQ(gSettings.dialog.report.cache.biModelModified, 0);
  ASSERT_EQ(reportCache_destroy(u"Roads", u"Shared", u"ann"), 0);
  const std::string closed = rt::testing::readBytes(file);
  EXPECT_NE(closed.find("<ErrorSummary RowsConformed=\"3\" RowsDropped=\"\" RowsDeleted=\"\"/>"), std::string::npos) << closed;
  // The row sets go away with the cache, so a pointer obtained earlier must not be used after the
  // destroy.
  EXPECT_EQ(reportCache_getRowSet(REPORTCACHE_ErrorSummary, REPORTCACHE_Conformed), nullptr);
  // A report name that is no single path component makes no file.
  EXPECT_EQ(reportCache_create(u"..\\..\\x", u"Shared", u"ann"), kError);
}

}  // namespace
