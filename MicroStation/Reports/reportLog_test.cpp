// reportLog and reportTally: the Design_File text of every name option, rows of each kind in the
// XML document and in the database (values bound: quotes stay whole; the element id keeps all 64
// bits; a custom test without a value is NULL), custom design-file tests, the missing-reference
// update, grouping in the tally lists, the maximum-loggable question and the batch export line.
#include "MicroStation/Reports/reportLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Draft/draftText.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Reports/reportExport.h"
#include "MicroStation/Reports/reportTally.h"
#include "MicroStation/Reports/reportTesting.h"
#include "MicroStation/Reports/reportXml.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/system/SystemServices.h"
#include "host/input/Keyins.h"
#include "platform/rt_convert.h"
#include "qvDB/qvDBParams.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringMatch.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using namespace reporttest;
using qvdbtest::n;
using qvdbtest::w;

constexpr char16_t kDisplay[] = u"Ref1, C:\\proj\\roads\\plans\\site.dgn, Sheet 1";

// The record starts zeroed, so members not set here are empty texts or zeros. Tests for cells,
// dimensions and texts start from this line and overwrite elementType and elementTypeName
// together. The level is copied without a length check, so it must fit levelName.
QVLIB_ELEMENTSYMBOLOGY lineOnLevel(const char* level, int colour) {
  QVLIB_ELEMENTSYMBOLOGY s{};
  std::strcpy(s.levelName, level);
  s.colour = colour;
  s.weight = 2;
  std::strcpy(s.lineStyle, "0");
  s.elementType = 3;
  std::strcpy(s.elementTypeName, "Line");
  return s;
}

// Every column of the first row of a table, as "name=value" ("NULL" for null), in column order.
std::string firstRow(const std::u16string& table) {
  uint16_t cursor = 0;
  // A cursor that does not open gives "no table", while an open cursor without a row gives an
  // empty string, so a failed comparison tells a missing table from an empty one.
  if (qvDBWin_openCursorWithIDW(&cursor, (u"SELECT * FROM " + table).c_str()) != 0) return "no table";
  MS_sqlda row{};
  std::string out;
  if (qvDBWin_fetchRowByIDW(&row, cursor))
    for (int i = 0; i < row.numColumns; ++i) {
      std::string name = n(row.name[i]);
      // PostgreSQL folds unquoted column names to lower case, so the names are lowered here and
      // one expected text serves all drivers. The values stay as they are. The cast to unsigned
      // char is needed because tolower is undefined for negative values.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // "NULL" appears only for a null value pointer. A NULL column can also arrive as an empty
      // text, as the expected "silent=" of the design-file test shows, so a test that must tell
      // the two apart asks with IS NULL in its own query.
      out += (i ? "|" : "") + name + "=" + (row.value[i] ? n(row.value[i]) : "NULL");
    }
  qvDBWin_freeSQLDADescriptorW(&row);
  qvDBWin_closeCursorWithID(cursor);
  return out;
}

// The number of rows a query gives, -1 when it fails.
int countRows(const std::u16string& select) {
  uint16_t cursor = 0;
  if (qvDBWin_openCursorWithIDW(&cursor, select.c_str()) != 0) return -1;
  MS_sqlda row{};
  int count = 0;
  while (qvDBWin_fetchRowByIDW(&row, cursor)) ++count;
  // One descriptor serves all fetches of the loop and is released once after it, before the cursor
  // closes.
  qvDBWin_freeSQLDADescriptorW(&row);
  qvDBWin_closeCursorWithID(cursor);
  return count;
}

// The Row elements of a kind's document.
std::string rowsOf(int kind) {
  const std::string root = rootText(kind);
  // The cut runs from the opening tag to the end of the document, which is why expected texts
  // close with both AllRows and ECSchema. A document without that exact tag gives an empty string.
  const size_t at = root.find("<AllRows>");
  return at == std::string::npos ? "" : root.substr(at);
}

// Prepares a kind: document, definition, and with database storage its table.
void prepare(int kind, int (*build)(WCharP*, WCharCP), const char16_t* table) {
  // An ASSERT in a helper leaves only the helper, and gtest allows it only in a function returning
  // void. The calling test goes on after a failure here, so its later checks may fail as a
  // consequence.
  ASSERT_EQ(reportXml_initDomRefAndRootNode(kind, table, true), 0);
  WCharP sql = nullptr;
  // Building fixes the columns from the report switches as they stand now, and the row writers
  // work from that definition. A test must therefore set its switches before it calls prepare.
  ASSERT_EQ(build(&sql, table), 0);
  // Storage type 0 is the database. With another type the document and the definition are enough,
  // and no statement runs.
  if (sql && gSettings.dialog.report.iType == 0) {
    // A table left by an earlier prepare of the same name is dropped first. This lets tests
    // prepare one kind repeatedly, in loops too, and start each time with an empty table and the
    // current columns.
    if (qvDBWin_findTableW(table)) qvDBWin_dropTableW(table, nullptr);
    ASSERT_EQ(qvDBWin_processSQLW(sql), 0) << n(sql);
  }
  // The statement text was allocated by the build function and belongs to the caller, so it is
  // released here.
  qvStringDynamic_free(&sql);
}

// Adds nothing to ReportTest; the separate name gives the tests that need no driver parameter a
// suite of their own.
class ReportLogFiles : public ReportTest {};

TEST_F(ReportLogFiles, DesignFileTextForEveryNameOption) {
  // Option 3 is missing from the table because its result depends on MS_DEF, which is defined only
  // further down. The path has 28 characters, which options 5, 6 and 7 all leave whole.
  struct Case {
    int option;
    const char* text;
  } cases[] = {
      {0, "Ref1, C:\\proj\\roads\\plans\\site.dgn, Sheet 1"},
      {1, "C:\\proj\\roads\\plans\\site.dgn"},
      {2, "site.dgn"},
      {4, "Ref1, site.dgn, Sheet 1"},
      {5, "C:\\proj\\roads\\plans\\site.dgn"},  // short enough
      {6, "C:\\proj\\roads\\plans\\site.dgn"},
      {7, "C:\\proj\\roads\\plans\\site.dgn"},
      {8, "...\\plans\\site.dgn"},
      {9, "...\\roads\\plans\\site.dgn"},
  };
  for (const Case& c : cases) {
    // The buffers are larger than the 512, 512 and 22 characters the function may write, so an
    // output at its full length still fits.
    WChar text[1024] = {0}, model[600] = {0}, logical[32] = {0};
    ASSERT_EQ(reportLog_formatDesignFileName(text, model, logical, kDisplay, c.option), 0) << c.option;
    EXPECT_EQ(n(text), c.text) << c.option;
    // The model and logical names come from the display name whatever the option does to the text:
    // option 2 yields just "site.dgn", yet both outputs are still filled.
    EXPECT_EQ(n(model), "Sheet 1");
    EXPECT_EQ(n(logical), "Ref1");
  }
  // Shortened paths keep the root and the last parts that fit.
  WChar shortened[1024] = {0};
  ASSERT_EQ(reportLog_formatDesignFileName(shortened, nullptr, nullptr,
                                           u"C:\\projects\\highways\\north section\\drawings\\site.dgn, Default", 5),
            0);
  // The full path has 52 characters. The result has 24: the root, the dots and the last two parts.
  // Keeping "north section" with its separator as well would make it 38, so that folder is dropped
  // with the two before it.
  EXPECT_EQ(n(shortened), "C:\\...\\drawings\\site.dgn");
  // Relative to the first folder of MS_DEF that holds it.
  mdlSystem_defineCfgVar(u"MS_DEF", u"C:\\other\\;C:\\proj\\", ConfigurationVariableLevel::User);
  WChar text[1024] = {0};
  ASSERT_EQ(reportLog_formatDesignFileName(text, nullptr, nullptr, kDisplay, 3), 0);
  EXPECT_EQ(n(text), "roads\\plans\\site.dgn");
  // The options run from 0 to 9, so 10 is the first value past the range and must be refused
  // although the display name itself parses.
  EXPECT_EQ(reportLog_formatDesignFileName(text, nullptr, nullptr, kDisplay, 10), kError);
  EXPECT_EQ(reportLog_formatDesignFileName(text, nullptr, nullptr, u"", 1), kError);
  EXPECT_EQ(reportLog_formatDesignFileName(text, nullptr, nullptr, u"site.dgn", 8), kError);  // no parent folder
}

TEST_F(ReportLogFiles, TextRowsSearchRowsAndTheExportLine) {
  // With all switches off, only the columns a test turns on join the fixed ones. The expected row
  // can then be written out in full.
  setAllSwitches(0);
  gSettings.dialog.report.summary.error.iFullDescription = 1;
  prepare(REPORT_KIND_ErrorSummary, report_createErrorSummaryTable, u"Report_Sum_1");
  // A text row needs no symbology, search context or model: the error text fills Full_Description
  // and the count of 3 becomes Num_Errors.
  EXPECT_EQ(reportLog_unmatchedFeature(u"1", u"site.dgn, Default", nullptr, nullptr, 0, 0, nullptr,
                                       u"ELEMENT OUTSIDE BORDER SHAPE", nullptr, 3, nullptr, nullptr, REPORT_KIND_ErrorSummary),
            0);
  EXPECT_EQ(rowsOf(REPORT_KIND_ErrorSummary),
            "<AllRows><Row><Design_File>site.dgn, Default</Design_File><Full_Description>ELEMENT OUTSIDE BORDER "
            "SHAPE</Full_Description><Num_Errors>3</Num_Errors></Row></AllRows></ECSchema>");

  // A search-replace row without its search context is still an (empty-valued) row.
  prepare(REPORT_KIND_SearchReplace, report_createSearchReplaceTable, u"Report_Sch_1");
  const QVLIB_ELEMENTSYMBOLOGY s = lineOnLevel("Roads", 3);
  EXPECT_EQ(reportLog_unmatchedFeature(u"1", u"a.dgn", &s, nullptr, 1, 1, nullptr, u"", nullptr, 1, u"x", u"y",
                                       REPORT_KIND_SearchReplace),
            0);
  // With a null search context only the design file is written, although the call also passes a
  // symbology, a count and both search texts. The call still returns 0 here.
  EXPECT_EQ(rowsOf(REPORT_KIND_SearchReplace), "<AllRows><Row><Design_File>a.dgn</Design_File></Row></AllRows></ECSchema>");
  EXPECT_EQ(reportLog_unmatchedFeature(nullptr, u"a.dgn", &s, nullptr, 1, 1, nullptr, u"", nullptr, 1, u"x", u"y", 2), kError);

  // The first text holds a real line break and the second holds quotes, the two things that could
  // break a line of a quoted, comma-separated export.
  DraftTextRecord record{};
  std::strcpy(record.text1, "two\nlines");
  std::strcpy(record.text2, "say \"hi\"");
  const DPoint3d point{1.5, -2, 1.0 / 3};
  const std::u16string out = rt::fromUtf8(env.dir / "out.txt");
  // The expected line shows the format: a UTF-8 byte order mark opens the file, inner quotes are
  // kept without doubling, and coordinates get five decimals, so 1/3 becomes 0.33333. The 7
  // appears in the line, the 12 does not.
  ASSERT_EQ(outputFile_exportElmdscr(nullptr, u"Roads.Kerb", u"Lv=Roads", 7, &point, out.c_str(), u"C:\\a.dgn", 12, nullptr,
                                     &record),
            0);
  EXPECT_EQ(rt::testing::readBytes(env.dir / "out.txt"),
            "\xEF\xBB\xBF\"C:\\a.dgn\",\"two\\nlines\",\"say \"hi\"\",\"Roads.Kerb\",\"Lv=Roads\",7, 1.50000, -2.00000, 0.33333\n");
  // The export changes the caller's record: the line break in text1 is replaced in place by a
  // backslash and an n. A caller that needs the original text must copy it before the call.
  EXPECT_STREQ(record.text1, "two\\nlines");
  // Without a point there are no coordinates to write; this call, which also passes empty names,
  // gives kError.
  EXPECT_EQ(outputFile_exportElmdscr(nullptr, u"", u"", 0, nullptr, out.c_str(), u"a", 0, nullptr, &record), kError);
}

// A value holding a control character, which an XML document cannot hold, keeps its place in the
// row as the character's control picture instead of leaving an empty element.
TEST_F(ReportLogFiles, ControlCharactersAreKeptAsTheirControlPictures) {
  setAllSwitches(0);
  gSettings.dialog.report.summary.error.iFullDescription = 1;
  prepare(REPORT_KIND_ErrorSummary, report_createErrorSummaryTable, u"Report_Sum_1");
  EXPECT_EQ(reportLog_unmatchedFeature(u"1", u"site\x01.dgn, Default", nullptr, nullptr, 0, 0, nullptr,
                                       u"BAD\x1b[0m TEXT\x7f", nullptr, 3, nullptr, nullptr, REPORT_KIND_ErrorSummary),
            0);
  // The picture's code is 0x2400 plus the character's own: 0x01 becomes U+2401 (bytes E2 90 81)
  // and 0x1B becomes U+241B (bytes E2 90 9B). 0x7F is a legal XML 1.0 character and passes through
  // unchanged.
  EXPECT_EQ(rowsOf(REPORT_KIND_ErrorSummary),
            "<AllRows><Row><Design_File>site\xE2\x90\x81.dgn, Default</Design_File><Full_Description>BAD\xE2\x90\x9B"
            "[0m TEXT\x7f</Full_Description><Num_Errors>3</Num_Errors></Row></AllRows></ECSchema>");
  // The replacement is silent: no message box may interrupt the writing of a row.
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

TEST_F(ReportLogFiles, FeatureSummaryAndMatchListRows) {
  setAllSwitches(0);
  auto& f = gSettings.dialog.report.summary.feature;
  f.iFeatureName = f.iFeatureDescr = f.iFullPath = f.iElementLevel = 1;
  prepare(REPORT_KIND_FeatureSummary, report_createFeatureSummaryTable, u"Report_Fea_1");
  const QVLIB_ELEMENTSYMBOLOGY s = lineOnLevel("Roads", 3);
  // For this kind the search text argument carries the description. The name "Civil.Roads.Kerb" is
  // used twice: its last part, "Kerb", fills Feature and the whole fills Full_Name.
  EXPECT_EQ(reportLog_unmatchedFeature(u"1", u"a.dgn", &s, nullptr, 1, 1, nullptr, u"Civil.Roads.Kerb", nullptr, 2,
                                       u"Kerb line", nullptr, REPORT_KIND_FeatureSummary),
            0);
  EXPECT_EQ(rowsOf(REPORT_KIND_FeatureSummary),
            "<AllRows><Row><Design_File>a.dgn</Design_File><MSLevel>Roads</MSLevel><Feature>Kerb</Feature>"
            "<Description>Kerb line</Description><Full_Name>Civil.Roads.Kerb</Full_Name><Num_Found>2</Num_Found></Row>"
            "</AllRows></ECSchema>");
  prepare(REPORT_KIND_MatchList, report_createMatchListTable, u"Report_MtL_1");
  QVLIB_ELEMENTSYMBOLOGY at = s;
  at.origin = {1500, -250, 0};
  // In a match list the same search text argument is the pattern searched for and lands in
  // Search_For. Position and id are given different values, 9 and 1, so a mix-up of the two would
  // show in FilePos.
  EXPECT_EQ(reportLog_unmatchedFeature(u"1", u"a.dgn", &at, nullptr, 9, 1, nullptr, nullptr, nullptr, 1, u"ROAD*", nullptr,
                                       REPORT_KIND_MatchList),
            0);
  const std::string match = rowsOf(REPORT_KIND_MatchList);
  EXPECT_NE(match.find("<Search_For>ROAD*</Search_For><FilePos>9</FilePos></Row>"), std::string::npos) << match;
  // Only the presence of the coordinate is checked; its printed number is left open.
  EXPECT_NE(match.find("<XCoord>"), std::string::npos) << match;
}

TEST_F(ReportLogFiles, EqualElementsAreTwoErrorsButOneSummaryEntry) {
  gSettings.dialog.report.summary.error.groupBy.dErrorPerc = 0;
  QVLIB_LINKEDLISTNODE* errors = report_createTallyList();
  QVLIB_LINKEDLISTNODE* summary = report_createTallyList();
  // a and b are separate objects with equal contents, so merging them proves a comparison by value
  // and not by address. The third differs only in its level.
  const QVLIB_ELEMENTSYMBOLOGY a = lineOnLevel("Roads", 3), b = lineOnLevel("Roads", 3), other = lineOnLevel("Rivers", 3);
  for (const QVLIB_ELEMENTSYMBOLOGY* s : {&a, &b}) {
    // The individual error list keeps an entry for each element, so two equal elements give a size
    // of 2. The summary list merges them into one entry.
    EXPECT_EQ(report_addFeatureToList(errors, s, nullptr, 1, 1, nullptr, 1, REPORT_KIND_AllErrors, false, 1, nullptr, nullptr), 0);
    EXPECT_EQ(report_addFeatureToList(summary, s, nullptr, 1, 1, nullptr, 1, REPORT_KIND_ErrorSummary, false, 1, nullptr, nullptr), 0);
  }
  EXPECT_EQ(report_addFeatureToList(summary, &other, nullptr, 3, 3, nullptr, 1, REPORT_KIND_ErrorSummary, false, 1, nullptr, nullptr), 0);
  EXPECT_EQ(qvList_getSize(errors), 2);
  ASSERT_EQ(qvList_getSize(summary), 2);
  // The list starts with a head node that holds no entry, so the first entry is at next. The
  // merged pair has count 2 and the element on the other level keeps count 1.
  EXPECT_EQ(static_cast<ReportTallyEntry*>(summary->next->data)->count, 2);
  EXPECT_EQ(static_cast<ReportTallyEntry*>(summary->next->next->data)->count, 1);
  EXPECT_EQ(report_addFeatureToList(nullptr, &a, nullptr, 1, 1, nullptr, 1, 4, false, 1, nullptr, nullptr), kError);

  ReportTallyAdditions after{0, 1, nullptr};
  qvList_processMembers(summary, reportFunc_tallyAdditions, &after);
  EXPECT_EQ(after.count, 1);
  qvList_destroy(&errors);
  qvList_destroy(&summary);

  // The path is edited in place, so it has to be a writable array. The comma inside the quotes
  // belongs to the file name and stays; the quotes and the model part after them go.
  WChar path[] = u"\"a,b.dgn\",Default";
  EXPECT_EQ(reportFunc_filterModelsFromPath(path), 0);
  EXPECT_EQ(n(path), "a,b.dgn");
  WChar empty[] = u"";
  EXPECT_EQ(reportFunc_filterModelsFromPath(empty), kError);
}

// A row written from a tally entry takes what the entry knows of its feature: every column comes
// out as in the row built from the entry's symbology alone.
TEST_F(ReportLogFiles, AnEntrysRowEqualsTheRowOfItsSymbology) {
  // All columns are switched on so that the comparison covers the whole row, not just the few
  // columns a narrower test would show.
  setAllSwitches(1);
  struct Case {
    int kind;
    int (*build)(WCharP*, WCharCP);
    const char16_t* table;
    const char16_t* text;
  } const cases[] = {
      {REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_1", u"UNKNOWN"},
      {REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_1", nullptr},
      {REPORT_KIND_ErrorSummary, report_createErrorSummaryTable, u"Report_Err_1", nullptr},
      {REPORT_KIND_FeatureSummary, report_createFeatureSummaryTable, u"Report_Fea_1", u"Civil.Roads.Kerb"},
  };
  QVLIB_ELEMENTSYMBOLOGY cell = lineOnLevel("Trees", 4);
  cell.elementType = 2;
  std::strcpy(cell.elementTypeName, "Cell");
  std::strcpy(cell.cellName, "TREE");
  cell.componentCount = 3;
  for (const Case& c : cases)
    for (const QVLIB_ELEMENTSYMBOLOGY& s : {lineOnLevel("Roads", 3), cell}) {
      SCOPED_TRACE("kind " + std::to_string(c.kind) + " " + s.elementTypeName + (c.text ? " with text" : ""));
      QVLIB_LINKEDLISTNODE* list = report_createTallyList();
      ASSERT_EQ(report_addFeatureToList(list, &s, c.text, 7, 70, nullptr, 1, c.kind, false, 1, nullptr, nullptr), 0);
      const auto* entry = static_cast<const ReportTallyEntry*>(list->next->data);
      prepare(c.kind, c.build, c.table);
      // The writer gets one entry per call and cannot see the list, so the list's length and the
      // request to restart its counter must be set before the first entry.
      gSettings.dialog.report.iNumEntries = 1;
      gSettings.dialog.report.bResetCounter = 1;
      ReportLogContext context{u"1", u"a.dgn", nullptr, c.kind};
      EXPECT_EQ(report_logFeatureFunc(list->next->data, &context), 0);
      // The document must be read out before the next prepare, which starts the kind's document
      // anew for the second row.
      const std::string fromEntry = rowsOf(c.kind);
      prepare(c.kind, c.build, c.table);
      // The entry holds its feature name in the locale's encoding while the row writer takes
      // UTF-16, so the name is converted before it is passed as the row's text.
      const std::u16string name = rt::fromLocale(entry->options.name);
      EXPECT_EQ(reportLog_unmatchedFeature(u"1", u"a.dgn", &entry->options.symbology, &gSettings, 7, 70, nullptr,
                                           name.c_str(), u"", 1, entry->text1, entry->text2, c.kind),
                0);
      EXPECT_EQ(fromEntry, rowsOf(c.kind));
      // Two documents without rows would also be equal, so the comparison above proves something
      // only if a row is really there.
      EXPECT_NE(fromEntry.find("<Row>"), std::string::npos);
      qvList_destroy(&list);
    }
}

// A writer's kept tail: entries another writer appended after it are passed over, so the list
// stays in the order the entries came.
TEST_F(ReportLogFiles, AppendingAfterAKeptTailKeepsTheOrderOfTheEntries) {
  QVLIB_LINKEDLISTNODE* list = report_createTallyList();
  // A null tail means that no position is kept yet. The first call through kept has to find the
  // end of the list by itself, past the entry that other added before it.
  QVLIB_LINKEDLISTNODE* tail = nullptr;
  const QVLIB_ELEMENTSYMBOLOGY s = lineOnLevel("Roads", 3);
  auto kept = [&](int pos) {
    return report_appendFeatureAfter(list, &tail, &s, nullptr, pos, pos, nullptr, 1, REPORT_KIND_AllErrors, false, 1,
                                     nullptr, nullptr);
  };
  // Appends without telling the kept tail, so tail falls behind the real end of the list.
  auto other = [&](int pos) {
    return report_appendFeatureToList(list, &s, nullptr, pos, pos, nullptr, 1, REPORT_KIND_AllErrors, false, 1, nullptr,
                                      nullptr);
  };
  ASSERT_NE(other(1), nullptr);
  ReportTallyEntry* second = kept(2);
  ASSERT_NE(second, nullptr);
  // After each call the tail points at the node of the entry just made, which is where the next
  // search for the end begins.
  EXPECT_EQ(static_cast<ReportTallyEntry*>(tail->data), second);
  ASSERT_NE(other(3), nullptr);
  ASSERT_NE(other(4), nullptr);
  // The tail still points at entry 2 while 3 and 4 already follow it. Inserting directly after the
  // tail would give the order 12534; walking on to the real end gives 12345.
  ASSERT_NE(kept(5), nullptr);
  std::string order;
  for (QVLIB_LINKEDLISTNODE* node = list->next; node; node = node->next)
    order += std::to_string(static_cast<ReportTallyEntry*>(node->data)->filePos);
  EXPECT_EQ(order, "12345");
  // The address of the tail is required even though the tail itself may be null; without it the
  // call returns no entry.
  EXPECT_EQ(report_appendFeatureAfter(list, nullptr, &s, nullptr, 6, 6, nullptr, 1, REPORT_KIND_AllErrors, false, 1, nullptr,
                                      nullptr),
            nullptr);
  qvList_destroy(&list);
}

// Each entry is made in its own list node: it is the feature built from its element and its own
// texts, whatever the entry made before it carried.
TEST_F(ReportLogFiles, AnEntryHoldsItsOwnFeatureAndTextsAndNothingOfThePreviousOne) {
  QVLIB_ELEMENTSYMBOLOGY cell = lineOnLevel("Trees", 4);
  cell.elementType = 2;
  std::strcpy(cell.elementTypeName, "Cell");
  std::strcpy(cell.cellName, "TREE");
  const QVLIB_ELEMENTSYMBOLOGY line = lineOnLevel("Roads", 3);
  // The order of the cases matters. The first fills both texts and the second has none, so
  // anything carried over from the previous entry would show. The fourth has no symbology after a
  // cell that had one.
  struct Case {
    const QVLIB_ELEMENTSYMBOLOGY* symbology;
    const char16_t* text;
    const char16_t* text1;
    const char16_t* text2;
    bool scaled;  // a drawing scale of 2 applied
  } const cases[] = {
      {&cell, u"Civil.Trees", u"kerb description", u"replacement", false},
      {&line, nullptr, nullptr, nullptr, false},
      {&cell, nullptr, u"d", nullptr, true},
      {nullptr, u"only a text", nullptr, nullptr, false},
      {&line, u"UNKNOWN", nullptr, u"r", false},
  };
  QVLIB_LINKEDLISTNODE* list = report_createTallyList();
  QVLIB_LINKEDLISTNODE* tail = nullptr;
  auto built = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  int pos = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(pos);
    // Incremented before use, so positions run from 1 and ids from 101, and a swap of the two
    // fields cannot go unnoticed.
    ++pos;
    const ReportTallyEntry* e = report_appendFeatureAfter(list, &tail, c.symbology, c.text, pos, 100 + pos, nullptr, 1,
                                                          REPORT_KIND_AllErrors, c.scaled, c.scaled ? 2 : 1, c.text1,
                                                          c.text2);
    ASSERT_NE(e, nullptr);
    // The expected feature is cleared for each case because the build is skipped when there is no
    // symbology. Without this the fourth case would be compared with the cell of the third.
    std::memset(built.get(), 0, sizeof *built);
    if (c.symbology) featureDefine_dialogFromSymbology(built.get(), c.symbology);
    EXPECT_EQ(e->options.featureType, built->featureType);
    // The entry keeps the built name as its default only when it has a symbology and no scale was
    // applied. In the other cases the flag is 0 and defaultName stays empty.
    EXPECT_EQ(e->namedOnce, c.symbology && !c.scaled ? 1 : 0);
    EXPECT_STREQ(e->defaultName, c.symbology && !c.scaled ? built->name : "");
    // A given text replaces the built name, as "Civil.Trees" does for the first cell; without one
    // the name from the build remains.
    EXPECT_STREQ(e->options.name, c.text ? rt::toLocale(c.text).c_str() : built->name);
    if (!c.scaled) {
      // The bytes are compared whole, including padding and the unused ends of the character
      // arrays, so the entry must start from cleared memory just as the expected record does.
      // Scaled entries are left out because scaling changes their values.
      EXPECT_EQ(std::memcmp(&e->options.symbology, &built->symbology, sizeof built->symbology), 0);
      EXPECT_EQ(std::memcmp(&e->options.switches, &built->switches, sizeof built->switches), 0);
    }
    // A missing text is stored as an empty one, so readers of an entry need no test for null.
    EXPECT_EQ(std::u16string(e->text1), std::u16string(c.text1 ? c.text1 : u""));
    EXPECT_EQ(std::u16string(e->text2), std::u16string(c.text2 ? c.text2 : u""));
    EXPECT_EQ(e->count, 1);
    EXPECT_EQ(e->filePos, pos);
    EXPECT_EQ(e->elementId, 100 + pos);
  }
  EXPECT_EQ(qvList_getSize(list), int(std::size(cases)));
  qvList_destroy(&list);
}

TEST_F(ReportLogFiles, GroupingByTheShownPropertiesMergesElementsOfOneLevel) {
  auto& e = gSettings.dialog.report.summary.error;
  setAllSwitches(0);
  e.iElementLevel = 1;
  e.groupBy.dErrorPerc = 0;
  // red and blue share a level but not a colour; blue and other share a colour but not a level.
  // Grouping by the level alone therefore gives 2 entries, while comparing the full symbology
  // gives 3.
  const QVLIB_ELEMENTSYMBOLOGY red = lineOnLevel("Roads", 3), blue = lineOnLevel("Roads", 1), other = lineOnLevel("Rivers", 1);
  for (int groupByType : {0, 1}) {
    SCOPED_TRACE(groupByType);
    e.groupBy.iType = groupByType;
    QVLIB_LINKEDLISTNODE* summary = report_createTallyList();
    for (const QVLIB_ELEMENTSYMBOLOGY* s : {&red, &blue, &other})
      report_addFeatureToList(summary, s, nullptr, 1, 1, nullptr, 1, REPORT_KIND_ErrorSummary, false, 1, nullptr, nullptr);
    // By the shown level only: the two colours of Roads share an entry.
    EXPECT_EQ(qvList_getSize(summary), groupByType ? 2 : 3);
    qvList_destroy(&summary);
  }
  // In the feature summary an entry counts only for the same feature name.
  QVLIB_LINKEDLISTNODE* features = report_createTallyList();
  // The first and third names differ only in case and fall into one entry, "Roads.Edge" gets its
  // own, which makes 2. The loop above left the grouping type at 1, so this runs under grouping by
  // shown properties.
  for (const char16_t* name : {u"Roads.Kerb", u"Roads.Edge", u"roads.kerb"})
    report_addFeatureToList(features, &red, name, 1, 1, nullptr, 1, REPORT_KIND_FeatureSummary, false, 1, nullptr, nullptr);
  EXPECT_EQ(qvList_getSize(features), 2);
  qvList_destroy(&features);
}

// A described summary row groups only elements that would get the same description: the
// reduction keeps the tests of the entry's feature type, which depend on its kind and values.
TEST_F(ReportLogFiles, DescribedSummariesKeepTheTestsOfTheFeatureType) {
  using S = QVLIB_SYMBOLOGYSWITCHES;
  using Switch = int32_t S::*;
  // The lists hold pointers to switch members. Those in on must survive when the row is described
  // and be cleared when it is not; those in off must be cleared in both cases.
  struct Case {
    const char* name;
    int type;
    void (*values)(QVLIB_ELEMENTSYMBOLOGY&);
    std::vector<Switch> on, off;
  };
  const Case cases[] = {
      {"cell", FEATURE_TYPE_Cell,
       [](QVLIB_ELEMENTSYMBOLOGY& s) {
         // A named cell with a zero Z scale: the X and Y scale tests stay, but the Z test goes
         // because a zero value adds nothing to the description. The unnamed cell after it loses
         // its name and scale tests for the same reason.
         std::strcpy(s.cellName, "TREE");
         s.scale = {1, 1, 0};
       },
       {&S::cellNameOn, &S::cellKindOn, &S::scaleXOn, &S::scaleYOn}, {&S::scaleZOn, &S::fillOn, &S::fontOn}},
      {"unnamed cell", FEATURE_TYPE_Cell, [](QVLIB_ELEMENTSYMBOLOGY&) {}, {&S::cellKindOn}, {&S::cellNameOn, &S::scaleXOn}},
      {"linear", FEATURE_TYPE_Linear, [](QVLIB_ELEMENTSYMBOLOGY&) {}, {&S::fillOn, &S::fillColourOn}, {&S::fontOn, &S::cellKindOn}},
      {"text", FEATURE_TYPE_Text,
       [](QVLIB_ELEMENTSYMBOLOGY& s) {
         // A style name with "(none)" counts as no style, so the style test must go. Width 2 and
         // slant 10 keep their tests, while the height, line spacing and stack offset are left at
         // zero and lose theirs.
         std::strcpy(s.textStyleName, "Style (none)");
         s.textWidth = 2;
         s.slant = 10;
       },
       {&S::fontOn, &S::textWidthOn, &S::slantOn}, {&S::textStyleOn, &S::textHeightOn, &S::lineSpacingOn, &S::stackOffsetOn, &S::fillOn}},
      {"dimension", FEATURE_TYPE_Dimension, [](QVLIB_ELEMENTSYMBOLOGY&) {},
       {&S::stackOffsetOn, &S::extensionLinesOn, &S::textLocationOn, &S::dimTextHeightOn, &S::dimScaleOn},
       {&S::fontOn, &S::dimAnnotationScaleOn, &S::fillOn}},
      {"note", FEATURE_TYPE_Note,
       [](QVLIB_ELEMENTSYMBOLOGY& s) {
         // Here the style has a real name and the height is 1.5, so both tests stay; the width is
         // still zero and its test goes.
         std::strcpy(s.textStyleName, "Callouts");
         s.textHeight = 1.5;
       },
       {&S::textStyleOn, &S::fontOn, &S::textHeightOn, &S::stackOffsetOn, &S::dimFontOn, &S::dimScaleOn}, {&S::textWidthOn}},
      {"hatch", FEATURE_TYPE_Hatch, [](QVLIB_ELEMENTSYMBOLOGY& s) { s.hatchKind = 0; },
       {&S::fillOn, &S::patternDeltaOn, &S::patternAngleOn, &S::hatchColourOn, &S::hatchStyleOn}, {&S::patternCellOn}},
      {"cross hatch", FEATURE_TYPE_Hatch, [](QVLIB_ELEMENTSYMBOLOGY& s) { s.hatchKind = 1; },
       {&S::fillColourOn, &S::patternDeltaOn, &S::hatchWeightOn}, {&S::patternScaleOn}},
      {"area pattern", FEATURE_TYPE_Hatch, [](QVLIB_ELEMENTSYMBOLOGY& s) { s.hatchKind = 2; },
       {&S::fillOn, &S::patternDeltaOn, &S::patternAngleOn, &S::patternCellOn, &S::patternScaleOn}, {&S::hatchColourOn}},
      {"linear pattern", FEATURE_TYPE_Hatch, [](QVLIB_ELEMENTSYMBOLOGY& s) { s.hatchKind = 3; },
       {&S::patternCellOn, &S::patternScaleOn}, {&S::patternDeltaOn, &S::hatchColourOn}},
      {"solid", FEATURE_TYPE_3DObject, [](QVLIB_ELEMENTSYMBOLOGY&) {}, {}, {&S::fillOn, &S::fontOn, &S::cellKindOn}},
  };
  auto& e = gSettings.dialog.report.summary.error;
  auto& f = gSettings.dialog.report.summary.feature;
  for (const Case& c : cases)
    for (int kind : {REPORT_KIND_ErrorSummary, REPORT_KIND_FeatureSummary})
      for (bool described : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(kind) + (described ? " described" : " not described"));
        // The lines below set only two switches, so each pass starts from all off to keep the
        // previous pass from leaking into this one.
        setAllSwitches(0);
        // The full description in one summary, the brief one in the other; the other summary's
        // switch must not count.
        if (kind == REPORT_KIND_ErrorSummary) e.iFullDescription = described, f.iPartialDescription = 1;
        else f.iPartialDescription = described, e.iFullDescription = 1;
        auto entry = std::make_unique<ReportTallyEntry>();
        entry->options.featureType = c.type;
        c.values(entry->options.symbology);
        // Filling the bytes with 1 makes each 32-bit switch 0x01010101, which is on but not equal
        // to 1. The later check for exactly 1 therefore proves that the reduction writes the kept
        // switches itself and does not merely leave them.
        std::memset(&entry->options.switches, 1, sizeof entry->options.switches);
        // A marker in a field that is no on/off test. The reduction must leave the list of allowed
        // element types alone, so the 7 has to come through.
        entry->options.switches.allowedElementTypes[3] = 7;
        report_reduceTallyTests(entry.get(), kind);
        const S& sw = entry->options.switches;
        for (Switch s : c.on) EXPECT_EQ(sw.*s, described ? 1 : 0);
        for (Switch s : c.off) EXPECT_EQ(sw.*s, 0);
        // The level was on before the reduction, but no level column is shown, so it must not
        // split a group even when the row is described.
        EXPECT_EQ(sw.levelOn, 0);
        EXPECT_EQ(sw.allowedElementTypes[3], 7);
      }
}

// An abort asked for while a list is written asks about the list's own kind; No goes on, Yes stops
// the list at that row.
TEST_F(ReportLogFiles, TheAbortQuestionNamesTheKindOfTheListBeingWritten) {
  // The question can be asked only in an interactive session, so graphics is switched on and batch
  // mode off before the list is written.
  gSettings.runtime.bGraphicsActive = 1;
  gSettings.runtime.bBatchActive = 0;
  setAllSwitches(0);
  const QVLIB_ELEMENTSYMBOLOGY s = lineOnLevel("Roads", 1);
  struct Case {
    int kind;
    int answer;
    const char* question;
  } const cases[] = {
      {REPORT_KIND_AllErrors, ACTIONBUTTON_NO, "Abort writing the Individual Error report ?"},
      {REPORT_KIND_ErrorSummary, ACTIONBUTTON_YES, "Abort writing the Error Summary report ?"},
      {REPORT_KIND_AllErrors, ACTIONBUTTON_YES, "Abort writing the Individual Error report ?"},
  };
  // The kinds alternate between individual errors and the summary, so a report name remembered
  // from the previous list would give the wrong question in the second or third pass.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    QVLIB_LINKEDLISTNODE* list = report_createTallyList();
    for (int pos : {1, 2})
      report_addFeatureToList(list, &s, nullptr, pos, pos, nullptr, 1, c.kind, false, 1, nullptr, nullptr);
    ReportLogContext context{u"1", u"a.dgn", nullptr, c.kind};
    gSettings.dialog.report.iNumEntries = 2;
    gSettings.dialog.report.bResetCounter = 1;
    // Clears the dialogs recorded by the previous case, so the check below sees only this list's
    // question. It must come before the answer is queued.
    dlgHost_reset();
    mdlSystem_extendedAbortEnable(1);
    systemHost_requestAbort();
    // The question is asked inside the writer's call, so the abort request and its answer both
    // have to be in place before that call.
    dlgHost_pushAnswer(c.answer);
    EXPECT_EQ(report_logFeatureFunc(list->next->data, &context), c.answer == ACTIONBUTTON_YES ? kError : 0);
    EXPECT_EQ(shownTexts(), std::string(c.question) + "\n");
    qvList_destroy(&list);
  }
}

TEST_F(ReportLogFiles, TheMaximumLoggableQuestionIsAskedOnlyInteractivelyAndOnlyForLongLists) {
  auto& report = gSettings.dialog.report;
  gSettings.config.bReportPromptmaxlog = 1;
  gSettings.config.iReportMaxloggable = 50;
  // 60 entries exceed the limit of 50, so it is the missing graphics session, not the length, that
  // keeps the first call quiet.
  report.iNumEntries = 60;
  EXPECT_EQ(report_checkMaxLoggable(nullptr, u"a.dgn"), 0);  // not interactive
  gSettings.runtime.bGraphicsActive = 1;
  report.iNumEntries = 49;
  EXPECT_EQ(report_checkMaxLoggable(nullptr, u"a.dgn"), 0);
  // The limit itself already counts as too long: 49 entries pass without a question and 50 bring
  // it up.
  report.iNumEntries = 50;
  // The question's default answer (Cancel) skips the list.
  EXPECT_EQ(report_checkMaxLoggable(nullptr, u"a.dgn"), kError);
  // A remembered answer: never asked again.
  gSettings.dialog.prompts.disabled.iMaxLoggableErrors = 1;
  EXPECT_EQ(report_checkMaxLoggable(nullptr, u"a.dgn"), 0);
}

// Fixture of the tests that run against a real report database, once for each driver listed at the
// end of the file.
class ReportLogDb : public ReportDbTest {
 protected:
  // Writes an individual-error list of lines at the file positions as the list writer does; its status.
  static int writeList(std::initializer_list<int> positions) {
    const QVLIB_ELEMENTSYMBOLOGY s = lineOnLevel("Roads", 1);
    ReportLogContext context{u"1", u"a.dgn", nullptr, REPORT_KIND_AllErrors};
    QVLIB_LINKEDLISTNODE* list = report_createTallyList();
    for (int pos : positions)
      report_addFeatureToList(list, &s, nullptr, pos, pos, nullptr, 1, REPORT_KIND_AllErrors, false, 1, nullptr, nullptr);
    // Both settings must be in place before the first entry: the writer receives single entries
    // and learns the list's length only from here.
    gSettings.dialog.report.iNumEntries = qvList_getSize(list);
    gSettings.dialog.report.bResetCounter = 1;
    int status = 0;
    // Stops at the first status other than 0, so the caller gets the status of the row that failed
    // and the entries after it are not tried.
    for (QVLIB_LINKEDLISTNODE* node = list->next; node && status == 0; node = node->next)
      status = report_logFeatureFunc(node->data, &context);
    qvList_destroy(&list);
    return status;
  }
};

TEST_P(ReportLogDb, AnIndividualErrorKeepsItsTextsWholeAndAll64BitsOfItsId) {
  setAllSwitches(0);
  // With database storage a row reaches the XML document only when this is on, and the test
  // compares both stores.
  gSettings.dialog.report.file.iOutputXML = 1;
  auto& d = gSettings.dialog.report.detail.error;
  d.iElementLevel = d.iSymbologyDescription = d.iFilePos = d.iElementID = 1;
  gSettings.dialog.report.iDesignFileNameOpt = 2;
  prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_1");
  const QVLIB_ELEMENTSYMBOLOGY s = lineOnLevel("O'Brien's level", 3);
  // 5000000000 does not fit in 32 bits; cut to 32 it would read 705032704. The apostrophes in the
  // level and the text would end a quoted SQL literal early if the values were placed in the
  // statement instead of being bound.
  EXPECT_EQ(reportLog_unmatchedFeature(u"1", kDisplay, &s, nullptr, 42, 5000000000LL, nullptr, u"it's wrong", nullptr, 1,
                                       nullptr, nullptr, REPORT_KIND_AllErrors),
            0);
  EXPECT_EQ(firstRow(u"Report_All_1"),
            "design_file=site.dgn|model_name=Sheet 1|reference_logical_name=Ref1|mslevel=O'Brien's level|"
            "symbology=it's wrong|filepos=42|element_id=5000000000");
  EXPECT_EQ(rowsOf(REPORT_KIND_AllErrors),
            "<AllRows><Row><Design_File>site.dgn</Design_File><Model_Name>Sheet 1</Model_Name>"
            "<Reference_Logical_Name>Ref1</Reference_Logical_Name><MSLevel>O'Brien's level</MSLevel>"
            "<Symbology>it's wrong</Symbology><FilePos>42</FilePos><Element_ID>5000000000</Element_ID></Row></AllRows></ECSchema>");
  // A search row without its inputs runs no statement.
  prepare(REPORT_KIND_MatchList, report_createMatchListTable, u"Report_MtL_1");
  EXPECT_EQ(reportLog_unmatchedFeature(u"1", kDisplay, nullptr, nullptr, 1, 1, nullptr, u"x", nullptr, 1, nullptr, nullptr,
                                       REPORT_KIND_MatchList),
            kError);
  prepare(REPORT_KIND_MatchSummary, report_createMatchSummaryTable, u"Report_MtS_1");
  // An empty feature text is written as ***UNKNOWN*** and the count of 4 goes to num_features.
  EXPECT_EQ(reportLog_unmatchedFeature(u"1", kDisplay, &s, nullptr, 1, 1, nullptr, u"", nullptr, 4, nullptr, nullptr,
                                       REPORT_KIND_MatchSummary),
            0);
  const std::string match = firstRow(u"Report_MtS_1");
  EXPECT_NE(match.find("|symbology=***UNKNOWN***|num_features=4"), std::string::npos) << match;
}

// A row written without a tally entry names its feature as the feature build names it, also
// when a column built the feature before the name was asked for (the dimension style of an
// individual error comes before its symbology column).
TEST_F(ReportLogFiles, RowsWithoutAnEntryNameTheFeatureAsTheBuildDoes) {
  QVLIB_ELEMENTSYMBOLOGY cell = lineOnLevel("Trees", 4);
  cell.elementType = 2;
  std::strcpy(cell.elementTypeName, "Cell");
  std::strcpy(cell.cellName, "TREE");
  QVLIB_ELEMENTSYMBOLOGY dimension = lineOnLevel("Dims", 2);
  dimension.elementType = 33;
  std::strcpy(dimension.elementTypeName, "Dimension");
  std::strcpy(dimension.dimStyleName, "Civil");
  QVLIB_ELEMENTSYMBOLOGY text = lineOnLevel("Notes", 1);
  text.elementType = 17;
  std::strcpy(text.elementTypeName, "Text");
  struct Case {
    const char* name;
    const QVLIB_ELEMENTSYMBOLOGY symbology;
  } const cases[] = {{"line", lineOnLevel("Roads", 3)}, {"cell", cell}, {"dimension", dimension}, {"text", text}};
  setAllSwitches(0);
  auto& d = gSettings.dialog.report.detail.error;
  // The dimension style column comes before the symbology column and builds the feature first.
  // Both are on so that the name is asked for after that build.
  d.iDimStyle = d.iSymbologyDescription = d.iPartialDescription = 1;
  auto built = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    featureDefine_dialogFromSymbology(built.get(), &c.symbology);
    const std::string name = built->name;
    // With an empty name the searches below would look for an empty element and could pass without
    // proving that the feature was named.
    ASSERT_FALSE(name.empty());
    prepare(REPORT_KIND_MatchSummary, report_createMatchSummaryTable, u"Report_MtS_1");
    ASSERT_EQ(reportLog_unmatchedFeature(u"1", u"a.dgn", &c.symbology, nullptr, 1, 1, nullptr, u"", nullptr, 1, nullptr,
                                         nullptr, REPORT_KIND_MatchSummary),
              0);
    const std::string summary = rowsOf(REPORT_KIND_MatchSummary);
    EXPECT_NE(summary.find("<Feature>" + name + "</Feature>"), std::string::npos) << summary;
    prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_1");
    ASSERT_EQ(reportLog_unmatchedFeature(u"1", u"a.dgn", &c.symbology, nullptr, 1, 1, nullptr, nullptr, nullptr, 1,
                                         nullptr, nullptr, REPORT_KIND_AllErrors),
              0);
    const std::string error = rowsOf(REPORT_KIND_AllErrors);
    EXPECT_NE(error.find("<Symbology>" + name + "</Symbology>"), std::string::npos) << error;
    // Only the dimension, element type 33, has a Dim_Style element; for the line, the cell and the
    // text the element must be absent from the row.
    EXPECT_EQ(error.find("<Dim_Style>") != std::string::npos, c.symbology.elementType == 33) << error;
  }
}

// A custom test: its column, type, key-in and required values.
void setCustomTest(int i, const char* name, int type, const char* keyin, const char* required = "") {
  // Sets up the column's name and type first, then fills in the key-in and the required values of
  // the same slot. An empty required text means that no pattern is given for the result.
  setCustomCommand(i, name, type);
  std::strcpy(report_getCustomCommands()[i].keyin, keyin);
  std::strcpy(report_getCustomCommands()[i].required, required);
}

// The record of report 1's row for site.dgn.
ReportFileRecord siteRecord() {
  // The record is zeroed because the copies below bring no terminating zero; the cleared buffers
  // supply it.
  ReportFileRecord record{};
  const std::u16string name = u"1", row = u"site.dgn, Default";
  std::copy(name.begin(), name.end(), record.reportName);
  std::copy(row.begin(), row.end(), record.rowName);
  return record;
}

int defineResult(WCharCP unparsed, CharCP*) {
  // "set result <value> <variable>": defines the variable with the value.
  std::u16string text = unparsed ? unparsed : u"";
  // The split is at the last blank, so the value may contain blanks itself: "a b NAME" defines
  // NAME as "a b". Without a blank nothing is defined, yet the key-in still counts as done.
  const size_t blank = text.rfind(u' ');
  if (blank == std::u16string::npos) return KEYIN_Done;
  mdlSystem_defineCfgVar(text.substr(blank + 1).c_str(), text.substr(0, blank).c_str(), ConfigurationVariableLevel::User);
  return KEYIN_Done;
}

// The documents of a database report are saved only for XML output: without it a row goes to
// the table alone, with it to both.
TEST_P(ReportLogDb, ARowGoesToTheDocumentOnlyWhenXmlOutputIsOn) {
  setAllSwitches(0);
  gSettings.dialog.report.detail.error.iElementLevel = 1;
  const QVLIB_ELEMENTSYMBOLOGY s = lineOnLevel("Roads", 3);
  for (int xml : {0, 1}) {
    SCOPED_TRACE(xml);
    gSettings.dialog.report.file.iOutputXML = xml;
    prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_1");
    EXPECT_EQ(reportLog_unmatchedFeature(u"1", u"a.dgn", &s, nullptr, 1, 1, nullptr, nullptr, nullptr, 1, nullptr, nullptr,
                                         REPORT_KIND_AllErrors),
              0);
    EXPECT_EQ(countRows(u"SELECT * FROM Report_All_1"), 1);
    EXPECT_EQ(rowsOf(REPORT_KIND_AllErrors).find("<MSLevel>Roads</MSLevel>") != std::string::npos, xml == 1)
        << rowsOf(REPORT_KIND_AllErrors);
    // Removes this pass's document, so the check in the next pass cannot find a row written by
    // this one.
    reportXMl_destroyDomRefAndRootNode(REPORT_KIND_AllErrors);
  }
}

TEST_P(ReportLogDb, TheDesignFileRowRunsItsCustomTestsAndWritesAMissingValueAsNull) {
  gSettings.dialog.report.file.iOutputXML = 1;
  keyinHost_addHostKeyin("set result", defineResult);
  setAllSwitches(0);
  auto& design = gSettings.dialog.report.design;
  design.iNumElmsFailed = design.iRefScale = design.iDgnScale = design.iMissingRefFiles = 1;
  // A failed custom test is written as an individual error row, which needs that report switched
  // on and its table prepared along with the design-file table.
  gSettings.dialog.report.iAllErrors = 1;
  gSettings.dialog.report.detail.error.iSymbologyDescription = 1;
  gSettings.config.iWildcardType = QVSTRING_WILDCARD_Simple;
  setCustomTest(0, "Count", 0, "set result 12");  // Pass/Fail: the table's BIT holds 1 for any value but 0
  setCustomTest(1, "Ratio", 2, "set result 2.5");
  // This key-in is not the one registered above, so no result is defined and the column stays
  // without a value.
  setCustomTest(2, "Silent", 1, "set nothing");
  // The required values are two patterns divided by a semicolon, the second in quotes. B7 matches
  // neither A* nor C?, so this test fails and is the one that adds an error.
  setCustomTest(3, "Code", 3, "set result B7", "A*;\"C?\"");
  prepare(REPORT_KIND_DesignFiles, report_createDesignTable, u"Report_Dgn_1");
  prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_1");

  ReportFileRecord record = siteRecord();
  int32_t runErrors = 0;
  // The run's total is kept outside the record and reached through this pointer, so a failed test
  // has to raise both counters.
  record.runErrors = &runErrors;
  record.errors = 4;
  ASSERT_EQ(report_logDesignFile(&record, nullptr, nullptr, 2.5, u"", 0), 0);
  // num_errors holds 4, the count on entry: the failed test is counted in the record but not in
  // the row's number.
  EXPECT_EQ(firstRow(u"Report_Dgn_1"),
            "design_file=site.dgn, Default|ref_scale=1.000|drawing_scale=2.500|num_errors=4|num_missing_refs=0|"
            "count=1|ratio=2.5|silent=|code=B7");
  uint16_t cursor = 0;
  ASSERT_EQ(qvDBWin_openCursorWithIDW(&cursor, u"SELECT COUNT(*) FROM Report_Dgn_1 WHERE Silent IS NULL"), 0);
  MS_sqlda nulls{};
  ASSERT_TRUE(qvDBWin_fetchRowByIDW(&nulls, cursor));
  EXPECT_EQ(n(nulls.value[0]), "1");
  qvDBWin_freeSQLDADescriptorW(&nulls);
  qvDBWin_closeCursorWithID(cursor);
  // The document keeps the result as it was given, 12, where the table's Pass/Fail column holds 1.
  // The missing value is an empty element.
  EXPECT_NE(rowsOf(REPORT_KIND_DesignFiles).find("<Count>12</Count><Ratio>2.5</Ratio><Silent/><Code>B7</Code>"),
            std::string::npos)
      << rowsOf(REPORT_KIND_DesignFiles);
  // The one failed test raises the record from 4 to 5 and the run's total from 0 to 1.
  EXPECT_EQ(record.errors, 5);
  EXPECT_EQ(runErrors, 1);
  EXPECT_EQ(firstRow(u"Report_All_1"), "design_file=site.dgn, Default|symbology=FAILED DESIGN FILE TEST: 'Code'");
  // The variable that carries a result is gone once the tests have run, so a later command that
  // sets nothing cannot pick up an old value.
  EXPECT_FALSE(mdlSystem_isCfgVarDefined(u"_QUORVEX_REPORT_CUSTOM_RESULT"));

  // The missing references of the row.
  record.missingReferences = 3;
  EXPECT_EQ(reportLog_updateMissingRefs(&record), 0);
  // The update must hit exactly the row written above; the status alone would also be 0 for a
  // statement that matched no row.
  EXPECT_EQ(qvDB_getLastRowsAffected(), 1);
  EXPECT_EQ(reportLog_updateMissingRefs(nullptr), kError);
}

TEST_P(ReportLogDb, ABadRequiredValuePatternIsAlwaysReported) {
  keyinHost_addHostKeyin("set result", defineResult);
  setAllSwitches(0);
  gSettings.dialog.report.iAllErrors = 1;
  gSettings.dialog.report.detail.error.iSymbologyDescription = 1;
  gSettings.config.iWildcardType = QVSTRING_WILDCARD_PerlRegEx;
  // The open parenthesis is not closed, so the pattern is no valid regular expression and the
  // result B7 cannot be judged at all.
  setCustomTest(0, "Shape", 3, "set result B7", "(unclosed");
  prepare(REPORT_KIND_DesignFiles, report_createDesignTable, u"Report_Dgn_1");
  prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_1");
  ReportFileRecord record = siteRecord();
  ASSERT_EQ(report_logDesignFile(&record, nullptr, nullptr, 1, u"", 0), 0);
  // The message differs from that of a failed test, so a reader of the report can tell a wrong
  // setup from a wrong drawing.
  EXPECT_EQ(firstRow(u"Report_All_1"), "design_file=site.dgn, Default|symbology=INVALID REQUIRED VALUE FOR COMMAND 'Shape'");
  EXPECT_EQ(record.errors, 0);  // a bad pattern is no failed test
}

TEST_P(ReportLogDb, TheWatermarkRowTakesTheWatermarksUserDateAndTables) {
  gSettings.dialog.report.iDesignFileNameOpt = 0;
  prepare(REPORT_KIND_Watermarks, report_createWatermarkTable, u"Report_Wat_1");
  WatermarkInfo info{};
  info.timePlaced = 0;
  // The apostrophe checks that the user name is bound. The watermark's reason field is what fills
  // the feature_tables column.
  std::u16string user = u"O'Neil", reason = u"Roads;Rivers";
  std::copy(user.begin(), user.end(), info.placedBy);
  std::copy(reason.begin(), reason.end(), info.reason);
  EXPECT_EQ(report_logCertification(u"1", u"a.dgn, Default", u"VALID", &info), 0);
  const std::string got = firstRow(u"Report_Wat_1");
  // The search starts at the user name; the columns before it are not compared.
  EXPECT_NE(got.find("|user_name=O'Neil|feature_tables=Roads;Rivers|watermark_status=VALID"), std::string::npos) << got;
  EXPECT_EQ(report_logCertification(u"1", u"a.dgn", nullptr, &info), kError);
}

TEST_P(ReportLogDb, AListIsWrittenInOneTransactionAndAFailedRowKeepsNoneOfIt) {
  setAllSwitches(0);
  gSettings.dialog.report.detail.error.iFilePos = 1;
  prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_1");
  QVLIB_LINKEDLISTNODE* list = report_createTallyList();
  const QVLIB_ELEMENTSYMBOLOGY s = lineOnLevel("Roads", 1);
  for (int pos : {5, 6, 7}) report_addFeatureToList(list, &s, nullptr, pos, pos, nullptr, 1, REPORT_KIND_AllErrors, false, 1, nullptr, nullptr);
  ReportLogContext context{u"1", u"a.dgn", nullptr, REPORT_KIND_AllErrors};
  // Writes the whole list from its first entry, with length and counter set anew each time,
  // because the list grows between the calls.
  auto walk = [&] {
    gSettings.dialog.report.iNumEntries = qvList_getSize(list);
    gSettings.dialog.report.bResetCounter = 1;
    int status = 0;
    for (QVLIB_LINKEDLISTNODE* node = list->next; node && status == 0; node = node->next)
      status = report_logFeatureFunc(node->data, &context);
    return status;
  };
  EXPECT_EQ(walk(), 0);
  EXPECT_EQ(countRows(u"SELECT * FROM Report_All_1 WHERE FilePos IN (5, 6, 7)"), 3);
  // A long list goes in whole: full groups of rows and the part group the list ends with, and
  // every entry once.
  for (int pos = 8; pos < 300; ++pos)
    report_addFeatureToList(list, &s, nullptr, pos, pos, nullptr, 1, REPORT_KIND_AllErrors, false, 1, nullptr, nullptr);
  EXPECT_EQ(walk(), 0);
  // The first walk left 3 rows. The list now holds positions 5 to 299, which is 295 entries, and
  // the second walk writes all of them again, so the table has 298 rows.
  EXPECT_EQ(countRows(u"SELECT * FROM Report_All_1"), 3 + 295);
  // Together with the total above this shows that no position was lost or written twice when the
  // groups were cut.
  EXPECT_EQ(countRows(u"SELECT DISTINCT FilePos FROM Report_All_1 WHERE FilePos BETWEEN 5 AND 299"), 295);
  // The table gone: the first row fails, the walk stops, the connection has no open transaction.
  qvDBWin_dropTableW(u"Report_All_1", nullptr);
  EXPECT_NE(walk(), 0);
  // Probes for a transaction left open by the failed walk: a new one can start only if there is
  // none. The probe is rolled back at once.
  EXPECT_TRUE(qvDBWin_beginTransaction());
  qvDBWin_rollbackTransaction();
  qvList_destroy(&list);
}

// The rows of a list, sent in groups, hold what the same rows written one by one hold: every
// value, every empty text and every NULL (both kinds of cell are common in a row).
TEST_P(ReportLogDb, AListsRowsHoldWhatTheSameRowsWrittenOneByOneHold) {
  setAllSwitches(1);
  prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_1");
  QVLIB_ELEMENTSYMBOLOGY text = lineOnLevel("Notes", 2);
  text.elementType = 17;
  std::strcpy(text.elementTypeName, "Text");
  std::strcpy(text.fontName, "Arial");
  text.textWidth = text.textHeight = 2.5;
  QVLIB_ELEMENTSYMBOLOGY dimension = lineOnLevel("Dims", 0);
  dimension.elementType = 33;
  std::strcpy(dimension.elementTypeName, "Dimension");
  dimension.dimScale = 2;
  // The dimension stands between two texts, so neighbouring rows differ in which columns are NULL.
  // A group that reused the previous row's NULL marks would be caught.
  const QVLIB_ELEMENTSYMBOLOGY* const symbologies[] = {&text, &dimension, &text};
  QVLIB_LINKEDLISTNODE* list = report_createTallyList();
  int pos = 0;
  for (const QVLIB_ELEMENTSYMBOLOGY* s : symbologies) {
    ++pos;
    report_addFeatureToList(list, s, pos == 2 ? u"" : u"it's wrong", pos, pos, nullptr, 1, REPORT_KIND_AllErrors, false,
                            1, nullptr, nullptr);
    // The twin of each entry is written directly with the same values but with position and id
    // raised by 100, which is the key the join below pairs them by.
    ASSERT_EQ(reportLog_unmatchedFeature(u"1", u"a.dgn", s, nullptr, 100 + pos, 100 + pos, nullptr,
                                         pos == 2 ? u"" : u"it's wrong", nullptr, 1, nullptr, nullptr,
                                         REPORT_KIND_AllErrors),
              0);
  }
  ReportLogContext context{u"1", u"a.dgn", nullptr, REPORT_KIND_AllErrors};
  gSettings.dialog.report.iNumEntries = qvList_getSize(list);
  gSettings.dialog.report.bResetCounter = 1;
  for (QVLIB_LINKEDLISTNODE* node = list->next; node; node = node->next)
    ASSERT_EQ(report_logFeatureFunc(node->data, &context), 0);
  qvList_destroy(&list);
  // Each row of the list against its one-by-one twin, column by column (NULL only with NULL).
  std::u16string same = u"SELECT * FROM Report_All_1 a JOIN Report_All_1 b ON b.FilePos = a.FilePos + 100 WHERE 1 = 1";
  // In SQL a comparison with NULL is not true, so plain equality would reject two rows that are
  // both NULL in a column. Each column therefore accepts either NULL on both sides or equal
  // values. FilePos and Element_ID differ on purpose and are skipped.
  for (const reportTables::Column& c : reportTables::definitionOf(REPORT_KIND_AllErrors))
    if (c.name != u"FilePos" && c.name != u"Element_ID")
      same += u" AND ((a." + c.name + u" IS NULL AND b." + c.name + u" IS NULL) OR a." + c.name + u" = b." + c.name + u")";
  EXPECT_EQ(countRows(u"SELECT * FROM Report_All_1"), 6);
  // Each of the 3 list rows must find its twin. One differing value in any compared column would
  // remove a pair from the join and lower the count.
  EXPECT_EQ(countRows(same), 3);
  // Only the dimension has a scale, so the two text rows are NULL here. The cell name is an empty
  // text in all three rows, which shows that NULL and empty are kept apart.
  EXPECT_EQ(countRows(u"SELECT * FROM Report_All_1 WHERE FilePos < 100 AND Dim_Scale IS NULL"), 2);
  EXPECT_EQ(countRows(u"SELECT * FROM Report_All_1 WHERE FilePos < 100 AND Cell_Name = ''"), 3);
  EXPECT_EQ(countRows(u"SELECT * FROM Report_All_1 WHERE FilePos < 100 AND Text_Font = 'Arial'"), 2);
}

TEST_P(ReportLogDb, AModelsListsShareOneCommitAndAFailedListKeepsNoneOfItsRows) {
  setAllSwitches(0);
  gSettings.dialog.report.detail.error.iFilePos = 1;
  prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_1");
  // A position already written makes a row fail.
  ASSERT_EQ(qvDBWin_createUniqueIndexW(u"Report_All_1_Pos", u"Report_All_1", u"FilePos", nullptr), 0);
  ASSERT_TRUE(reportLog::beginModelTransaction());
  EXPECT_FALSE(reportLog::beginModelTransaction());  // one at a time
  EXPECT_EQ(writeList({5, 6, 7}), 0);
  // The rows 8 and 9 were accepted before 5 failed, so their absence from the final count shows
  // that the whole list was taken back.
  EXPECT_NE(writeList({8, 9, 5}), 0);  // 5 again: the list's 8 and 9 go too
  EXPECT_EQ(writeList({10, 11}), 0);   // the failure spoiled nothing after it
  EXPECT_EQ(reportLog::endModelTransaction(), 0);
  EXPECT_EQ(countRows(u"SELECT * FROM Report_All_1 WHERE FilePos IN (5, 6, 7, 10, 11)"), 5);
  EXPECT_EQ(countRows(u"SELECT * FROM Report_All_1"), 5);
  // Committed: no transaction is left open, and without one the lists commit each on their own.
  EXPECT_TRUE(qvDBWin_beginTransaction());
  qvDBWin_rollbackTransaction();
  EXPECT_EQ(writeList({12}), 0);
  // Ending without an open model transaction is no error and gives 0, so a caller need not
  // remember whether the begin succeeded.
  EXPECT_EQ(reportLog::endModelTransaction(), 0);
  EXPECT_EQ(countRows(u"SELECT * FROM Report_All_1"), 6);
  // File storage has no transaction.
  gSettings.dialog.report.iType = 1;
  EXPECT_FALSE(reportLog::beginModelTransaction());
  // Puts database storage back, so what follows the test does not run under file storage.
  gSettings.dialog.report.iType = 0;
}

// A run writes ahead into a log on a SQLite database at the full sync level, and its lists still
// fail alone; afterwards the database's journal mode and the connection's sync level are as before.
TEST_P(ReportLogDb, ARunWritesAheadOnSQLiteAndLeavesTheJournalAsItWas) {
  auto pragma = [](const char16_t* statement) {
    uint16_t cursor = 0;
    std::u16string value;
    // A statement that does not open gives an empty text, which then fails the comparison with the
    // expected mode.
    if (qvDBWin_openForwardCursorW(&cursor, statement) != 0) return value;
    (void)qvDBWin_visitRowsW(
        cursor,
        [](const MS_sqlda* row, void* context) -> int {
          *static_cast<std::u16string*>(context) = row->value[0];
          return 1;
        },
        &value);
    qvDBWin_closeCursorWithID(cursor);
    return value;
  };
  const bool sqlite = qvDBWin_isSQLite();
  EXPECT_EQ(sqlite, !GetParam().postgres);
  // Both settings are read before any journal object exists, because they are what must come back
  // at the end.
  const std::u16string mode = sqlite ? pragma(u"PRAGMA journal_mode") : u"", sync = sqlite ? pragma(u"PRAGMA synchronous") : u"";
  if (sqlite) {
    // A database that already writes ahead would be left unchanged, and the checks below would
    // prove nothing, so the test insists on starting in the rollback-journal mode.
    ASSERT_EQ(mode, u"delete");
  }
  setAllSwitches(0);
  gSettings.dialog.report.detail.error.iFilePos = 1;
  prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_1");
  ASSERT_EQ(qvDBWin_createUniqueIndexW(u"Report_All_1_Pos", u"Report_All_1", u"FilePos", nullptr), 0);
  {
    // The object needs a name: a temporary would be destroyed at the end of this line and the old
    // mode would be back before the first list.
    const reportLog::RunJournal journal;
    if (sqlite) {
      EXPECT_EQ(pragma(u"PRAGMA journal_mode"), u"wal");
      // Level 2 is SQLite's FULL, which syncs the log at each commit.
      EXPECT_EQ(pragma(u"PRAGMA synchronous"), u"2");
    }
    ASSERT_TRUE(reportLog::beginModelTransaction());
    {
      const reportLog::RunJournal inside;  // nothing changes inside a transaction
      if (sqlite) {
        EXPECT_EQ(pragma(u"PRAGMA journal_mode"), u"wal");
      }
    }
    EXPECT_EQ(writeList({5, 6}), 0);
    // The list's second position is already stored, so the savepoint takes 7 back as well, while 5
    // and 6 of the list before stay in the model's transaction.
    EXPECT_NE(writeList({7, 5}), 0);
    EXPECT_EQ(reportLog::endModelTransaction(), 0);
    ASSERT_TRUE(reportLog::beginModelTransaction());
    EXPECT_EQ(writeList({8}), 0);
    // Position 8 is still uncommitted, so it goes with the transaction. This also has to happen
    // before the journal object ends, since SQLite cannot leave write-ahead mode while a
    // transaction is open.
    reportLog_resetForTests();  // a run that stops inside a model: that model's rows go
  }
  EXPECT_EQ(countRows(u"SELECT * FROM Report_All_1 WHERE FilePos IN (5, 6)"), 2);
  EXPECT_EQ(countRows(u"SELECT * FROM Report_All_1"), 2);
  if (sqlite) {
    EXPECT_EQ(pragma(u"PRAGMA journal_mode"), mode);
    EXPECT_EQ(pragma(u"PRAGMA synchronous"), sync);
  }
}

// A number column prints one text whichever store holds the report: the database gives a value
// back in the form the document holds it in ("1.0" and "2.5", not the "1.000000" it was rounded to).
TEST_P(ReportLogDb, ANumberPrintsTheSameFromTheDatabaseAndFromTheDocument) {
  setAllSwitches(0);
  gSettings.dialog.report.file.iOutputXML = 1;
  auto& d = gSettings.dialog.report.detail.error;
  d.iElementLevel = d.iDimScale = d.iFilePos = 1;
  prepare(REPORT_KIND_AllErrors, report_createDetailedErrorTable, u"Report_All_1");
  QVLIB_ELEMENTSYMBOLOGY s = lineOnLevel("Dims", 3);
  s.elementType = 33;
  std::strcpy(s.elementTypeName, "Dimension");
  // Both rows share level and position and differ only in the scale, so any difference in the
  // printed lines comes from how the number is formatted.
  for (const double scale : {1.0, 2.5}) {
    s.dimScale = scale;
    ASSERT_EQ(reportLog_unmatchedFeature(u"1", u"a.dgn", &s, nullptr, 7, 7, nullptr, nullptr, nullptr, 1, nullptr,
                                         nullptr, REPORT_KIND_AllErrors),
              0);
  }
  XmlDomRef* dom = nullptr;
  XmlNodeRef* root = nullptr;
  XmlNodeRef* rows = nullptr;
  ASSERT_EQ(reportXml_getDomRefAndRootNode(REPORT_KIND_AllErrors, &dom, &root, &rows), 0);
  // Writes the document out under the table's name, the same name the export's query uses in both
  // storages.
  ASSERT_EQ(reportXml_exportFile(u"Report_All_1", *dom, false), 0);
  auto exported = [&](int storage) {
    // The storage type decides where the query is answered from: 0 reads the table and 1 the
    // document. The query text is the same for both.
    gSettings.dialog.report.iType = storage;
    const std::string path = env.dir / ("store" + std::to_string(storage) + ".txt");
    EXPECT_EQ(reportFile_writeReportFiles(u"SELECT * FROM Report_All_1", rt::fromUtf8(path).c_str(), nullptr,
                                          nullptr, u"Report_All_1", true),
              0);
    gSettings.dialog.report.iType = 0;
    std::ifstream in(path);
    std::string text(std::istreambuf_iterator<char>(in), {});
    // The headings from PostgreSQL are lower case while the document keeps the names as defined,
    // so both texts are lowered before they are compared. That is also why the level is looked up
    // as "dims".
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));  // PostgreSQL's names
    return text;
  };
  const std::string database = exported(0), document = exported(1);
  EXPECT_NE(database.find("dims              1.0"), std::string::npos) << database;
  EXPECT_NE(database.find("dims              2.5"), std::string::npos) << database;
  // Compares the complete exports, so headings, column widths and the order of the rows must agree
  // as well as the numbers.
  EXPECT_EQ(database, document);
}

// Runs the parameterised tests once per driver and puts the driver's name into the test name, so a
// failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Drivers, ReportLogDb, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
