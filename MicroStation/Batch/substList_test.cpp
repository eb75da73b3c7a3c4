// The substitution list: its files (".txt" header and ", ", other files "," only, quoting), the
// summary line, the closing check's questions, and applying it row by row.
#include "MicroStation/Batch/substList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "MicroStation/Batch/batchTesting.h"
#include "MicroStation/Batch/batchTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

namespace T = substTexts;

// Binary mode keeps "\r\n" as written, so the line ends are compared too.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test its own five-column model, so the plug-in's shared list is not involved.
class SubstList : public batchtest::MessagesTest {
 protected:
  void SetUp() override {
    MessagesTest::SetUp();
    list = mdlListModel_create(SUBSTLIST_COLUMNS);
  }
  void TearDown() override {
    mdlListModel_destroy(list, true);
    MessagesTest::TearDown();
  }
  // Joins the cells of one row with "|", so a single comparison covers all five columns, as in
  // "1|first|1st|0|0".
  std::string row(int r) {
    std::string out;
    for (int c = 0; c < SUBSTLIST_COLUMNS; ++c) {
      WCharCP text = nullptr;
      mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(list, r, c), &text);
      out += (c ? "|" : "") + rt::toUtf8(text ? text : u"");
    }
    return out;
  }
  ListModelP list = nullptr;
};

// The rows cover plain text, a comma, a "#", inner quotes and an empty replacement, then go
// through both file forms and back.
TEST_F(SubstList, FilesKeepEveryColumnAndTheirQuotingByExtension) {
  ASSERT_EQ(substList_insertRow(list, -1, true, u"ROAD *", u"STREET *", 1, false), 0);
  ASSERT_EQ(substList_insertRow(list, -1, false, u"a, b", u"#1", 0, true), 0);
  ASSERT_EQ(substList_insertRow(list, -1, true, u"say \"hi\"", u"", 4, false), 0);
  ASSERT_EQ(substList_insertRow(list, 0, true, u"first", u"1st", 0, false), 0);  // inserted before the others
  // The upper-case extension checks that the header and the ", " separator do not depend on its
  // case.
  ASSERT_EQ(substFile_write(list, rt::fromUtf8(dir / "subs.TXT").c_str(), u"Mon Jan  1 10:00:00 2026"), 0);
  // The time has no place in this form, as the exact comparison with four bare rows below shows.
  ASSERT_EQ(substFile_write(list, rt::fromUtf8(dir / "subs.csv").c_str(), u"ignored"), 0);
  const std::string txt = readFile(dir / "subs.TXT");
  const std::string hashes(95, '#');
  // Searching backwards from position 0 can only match at the start, so this means "begins with".
  EXPECT_EQ(txt.rfind(hashes + "\r\n#\r\n# Search / Replace Substitutions File\r\n\r\n# on Mon Jan  1 10:00:00 2026\r\n", 0), 0u)
      << txt;
  // The rows must follow the closing header line directly after one empty line.
  EXPECT_NE(txt.find("#         *  - represents zero or more numbers or characters.\r\n" + hashes + "\r\n\r\n"
                     "1, first, 1st, 0, 0\r\n1, ROAD *, STREET *, 1, 0\r\n0, \"a, b\", \"#1\", 0, 1\r\n"
                     "1, \"say \"\"hi\"\"\", , 4, 0\r\n"),
            std::string::npos)
      << txt;
  EXPECT_EQ(readFile(dir / "subs.csv"),
            "1,first,1st,0,0\r\n1,ROAD *,STREET *,1,0\r\n0,\"a, b\",\"#1\",0,1\r\n1,\"say \"\"hi\"\"\",,4,0\r\n");
  // Both read back to the same rows; comments and empty lines are skipped.
  for (const char* file : {"subs.TXT", "subs.csv"}) {
    ListModelP back = mdlListModel_create(SUBSTLIST_COLUMNS);
    // row() reads the member list, so the empty model takes its place while the file is read back.
    std::swap(back, list);
    // EXPECT is used because a failing ASSERT would leave the test before the models are swapped
    // back.
    EXPECT_EQ(substFile_read(list, rt::fromUtf8(dir / file).c_str()), 4) << file;
    EXPECT_EQ(row(0), "1|first|1st|0|0");
    EXPECT_EQ(row(2), "0|a, b|#1|0|1");
    EXPECT_EQ(row(3), "1|say \"hi\"||4|0");
    // The filled list has to return before back is destroyed; the next file and the steps after
    // the loop still need it.
    std::swap(back, list);
    mdlListModel_destroy(back, true);
  }
  // Saving again replaces the file whole; no partial file is left beside it.
  ASSERT_EQ(substList_insertRow(list, -1, true, u"new", u"row", 0, false), 0);
  ASSERT_EQ(substFile_write(list, rt::fromUtf8(dir / "subs.csv").c_str(), u""), 0);
  // Taking the text from the last "1,new" to the end shows that the new row is there and that
  // nothing follows it.
  EXPECT_EQ(readFile(dir / "subs.csv").substr(readFile(dir / "subs.csv").rfind("1,new")), "1,new,row,0,0\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "subs.csv.part"));
  EXPECT_EQ(substFile_read(list, rt::fromUtf8(dir / "missing.txt").c_str()), -1);
  EXPECT_NE(substFile_write(list, rt::fromUtf8(dir / "no/such/folder.txt").c_str(), u""), 0);
}

// Covers the plural for none, the singular text for exactly one, and the plural again for two.
TEST_F(SubstList, SummaryCountsTheRows) {
  auto summary = [] { return std::string(gSettings.dialog.batchProcess.commands.substitutions.cSummaryA); };
  substDialog_updateRowSummary(list);
  EXPECT_EQ(summary(), "0 substitutions defined");
  ASSERT_EQ(substList_insertRow(list, -1, true, u"a", u"b", 0, false), 0);
  substDialog_updateRowSummary(list);
  EXPECT_EQ(summary(), "One substitution defined");
  ASSERT_EQ(substList_insertRow(list, -1, true, u"c", u"d", 0, false), 0);
  substDialog_updateRowSummary(list);
  EXPECT_EQ(summary(), "2 substitutions defined");
}

// Each case lists its rows, the answers queued for the message boxes, the expected result and the
// exact questions shown.
TEST_F(SubstList, TheClosingCheckAsksAboutEmptyAndRepeatedSearchTexts) {
  struct Case {
    const char* name;
    std::vector<std::tuple<bool, const char16_t*, int, bool>> rows;  // enabled, search, wildcards, case
    std::vector<int> answers;
    bool expected;
    std::string questions;
  };
  // The numbers in the question are model indexes counted from 0, so row 1 is the second row and
  // column 1 is the search text.
  const std::string empty = "WARNING: No text defined in column 1 of row 1.\n\nDo you wish to continue?\n";
  const Case cases[] = {
      {"a disabled empty row is not checked", {{true, u"x", 0, false}, {false, u"", 0, false}}, {}, true, ""},
      {"an empty row asks", {{true, u"x", 0, false}, {true, u"", 0, false}}, {ACTIONBUTTON_CANCEL}, false, empty},
      {"going on after an empty row", {{true, u"x", 0, false}, {true, u"", 0, false}}, {ACTIONBUTTON_OK}, true, empty},
      {"same text without case", {{true, u"road", 1, false}, {true, u"Road", 1, false}}, {ACTIONBUTTON_CANCEL}, false,
       "WARNING: The text 'road' is already defined on row 1.\n\nDo you wish to continue?\n"},
      {"the later row is case-sensitive", {{true, u"road", 1, false}, {true, u"Road", 1, true}}, {}, true, ""},
      {"other wildcard types", {{true, u"Road", 1, false}, {true, u"Road", 2, false}}, {}, true, ""},
      {"a disabled repeat", {{true, u"Road", 0, false}, {false, u"Road", 0, false}}, {}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is shared by all cases, so rows left from the previous one would raise questions of
    // their own.
    mdlListModel_empty(list, true);
    dlgHost_reset();
    for (auto const& [enabled, search, wildcards, caseSensitive] : c.rows)
      ASSERT_EQ(substList_insertRow(list, -1, enabled, search, u"r", wildcards, caseSensitive), 0);
    for (int a : c.answers) dlgHost_pushAnswer(a);
    EXPECT_EQ(substDialog_checkStrings(list, -1), c.expected);
    // An empty expectation proves that no question was shown, which the returned true alone cannot
    // tell from a question answered OK.
    EXPECT_EQ(shown(), c.questions);
  }
}

// The order of the rows is part of the test, because the first enabled match wins.
TEST_F(SubstList, EachEnabledRowAppliesWithItsOwnWildcardTypeAndCase) {
  // Would match "road north" first if disabled rows were not skipped.
  ASSERT_EQ(substList_insertRow(list, -1, false, u"ROAD *", u"DISABLED *", 1, false), 0);
  // Stands before the row without case, so lower-case text stops here and "Road North" passes on
  // to the next row.
  ASSERT_EQ(substList_insertRow(list, -1, true, u"road *", u"LANE *", 1, true), 0);
  ASSERT_EQ(substList_insertRow(list, -1, true, u"ROAD *", u"STREET *", 1, false), 0);
  ASSERT_EQ(substList_insertRow(list, -1, true, u"^A[0-9]+$", u"A-ROAD", 4, false), 0);
  struct Case {
    const char16_t* text;
    bool replaced;
    const char* out;
  };
  // The "*" carries the matched rest into the replacement: "Road North" keeps its "North".
  // "Avenue" fits no row and must return false.
  const Case cases[] = {{u"road north", true, "LANE north"},  // the case-sensitive row matches first
                        {u"Road North", true, "STREET North"},  // not the disabled row
                        {u"a40", true, "A-ROAD"},               // the regular expression row
                        {u"Avenue", false, ""}};
  for (const Case& c : cases) {
    WChar out[512] = {};
    EXPECT_EQ(substList_apply(list, c.text, out), c.replaced) << rt::toUtf8(c.text);
    // The text is compared only after a replacement, since out has no result otherwise.
    if (c.replaced) {
      EXPECT_EQ(rt::toUtf8(out), c.out);
    }
  }
}

}  // namespace
