// The export reader: headings and their kinds, fields, quoting, the comma-bracket rule (on its
// own line only), marker lines, and cell values.
#include <gtest/gtest.h>

#include "dictasheetTesting.h"

namespace dictasheet {
namespace {

using testing::dictionaryOf;

// Every row's cells as the raw field texts.
std::vector<std::vector<std::string>> rowsOf(const ReportDictionary& d) {
  // The substr copies the stretch each cell points at, so quote characters stay in the expected
  // texts, and a row without cells gives an empty inner vector.
  std::vector<std::vector<std::string>> rows;
  for (const ExportRow& row : d.data.rows) {
    rows.emplace_back();
    for (const ExportCell& c : exportRow_cells(d.data, row))
      rows.back().push_back(d.data.text.substr(c.start, c.length));
  }
  return rows;
}

// Heading kinds as plain numbers in column order, to compare with the ColumnKind values; 17 is
// COLUMN_Ignored, so an unknown heading still holds its place among the columns.
std::vector<int> kindsOf(const ReportDictionary& d) {
  std::vector<int> kinds;
  for (const ExportCell& h : d.data.headings) kinds.push_back(h.kind);
  return kinds;
}

// One export text with what reading it must give: the kind of each heading, then each row's raw
// fields before any unquoting.
struct ReadCase {
  const char* name;
  std::string text;
  char separator;
  std::vector<int> kinds;
  std::vector<std::vector<std::string>> rows;
};

class DictasheetReader : public ::testing::TestWithParam<ReadCase> {};

// Headings and rows are compared apart, so a failure tells whether the heading line or the
// splitting of the data went wrong.
TEST_P(DictasheetReader, splitsHeadingsAndRows) {
  const ReadCase& c = GetParam();
  const ReportDictionary d = dictionaryOf(c.text, c.separator);
  EXPECT_EQ(kindsOf(d), c.kinds);
  EXPECT_EQ(rowsOf(d), c.rows);
}

using Rows = std::vector<std::vector<std::string>>;

// A separator at the end of a line adds no field, while one in the middle does: "a,,b" gives three
// fields with an empty second, but "a,b," gives two. An empty line still counts as a row, here one
// with no cells. In the last case ";note" gives no row, "; MATERIAL,TEXT STYLE" adds kinds 17 and
// 10 to the headings, ";data,1" is kept as data with its marker, and ";last", which ends the text
// without a line feed, gives a row without cells.
INSTANTIATE_TEST_SUITE_P(
    Cases, DictasheetReader,
    ::testing::Values(
        ReadCase{"TrailingSeparatorAfterHeadings", "FEATURE NAME,LEVEL,COLOUR,\na,1,2\nb,3,4\nc,5,6\n", ',',
                 {0, 1, 2}, Rows{{"a", "1", "2"}, {"b", "3", "4"}, {"c", "5", "6"}}},
        ReadCase{"NoTrailingSeparator", "FEATURE NAME,LEVEL,COLOUR\na,1,2\nb,3,4\nc,5,6", ',', {0, 1, 2},
                 Rows{{"a", "1", "2"}, {"b", "3", "4"}, {"c", "5", "6"}}},
        ReadCase{"EmptyMiddleAndTrailingSeparator", "NAME\na,,b\na,b,\r\n", ',', {0},
                 Rows{{"a", "", "b"}, {"a", "b"}}},
        ReadCase{"EmptyLineIsARowWithoutCells", "NAME\na\n\nb\n", ',', {0}, Rows{{"a"}, {}, {"b"}}},
        ReadCase{"QuotedFieldHoldsCommaAndLineEnd", "NAME,LEVEL\n\"a,\nb\",2\n", ',', {0, 1},
                 Rows{{"\"a,\nb\"", "2"}}},
        ReadCase{"AliasesAndQuotedHeading",
                 "NAME,RGB COLOUR,DIMENSION STYLE,ELEMENT TYPE,\"LEVEL\",line style scale\n", ',',
                 {0, 3, 11, 14, 17, 16}, Rows{}},
        ReadCase{"CommaInBracketsStaysInTheField", "NAME,X\nWalls[1,2],3\n", ',', {0, 17},
                 Rows{{"Walls[1,2]", "3"}}},
        ReadCase{"BracketFieldLastOnItsLine", "NAME,X\n3,Shapes[6,14-15]\nb,c\n", ',', {0, 17},
                 Rows{{"3", "Shapes[6,14-15]"}, {"b", "c"}}},
        // A "]" without a "[" in the last field leaves every field of the row its own.
        ReadCase{"StrayCloseBracketInTheLastField", "NAME,X\nStray,3,Lvl,1,,,,see note]\nb,c\n", ',', {0, 17},
                 Rows{{"Stray", "3", "Lvl", "1", "", "", "", "see note]"}, {"b", "c"}}},
        // A "]" on a later line never joins that line to this one.
        ReadCase{"BracketSearchStaysOnTheLine", "NAME,X\na,b\nc],d\n", ',', {0, 17},
                 Rows{{"a", "b"}, {"c]", "d"}}},
        ReadCase{"NoBracketRuleForOtherSeparators", "NAME;X\nWalls[1;2];3\n", ';', {0, 17},
                 Rows{{"Walls[1", "2]", "3"}}},
        ReadCase{"CommentAndHeadingExtension", "NAME,LEVEL\n;note\n;data,1\n; MATERIAL,TEXT STYLE\nb,2\n;last",
                 ',', {0, 1, 17, 10}, Rows{{";data", "1"}, {"b", "2"}, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two data rows stand under the unknown heading, so a message written for each row instead of each
// heading would show up twice in the output.
TEST(DictasheetReader, unknownHeadingIsReportedOnce) {
  const auto run = testing::capture([](std::FILE* console) {
    dictionaryOf("NAME,MATERIAL\nwall,brick\ndoor,wood\n", ',', '"', ';', console);
    return 0;
  });
  EXPECT_EQ(run.output, "Ignore unknown field: 'MATERIAL'\n");
}

TEST(DictasheetReader, missingFileIsTheOnlyError) {
  ReportDictionary d;
  d.exportPath = "/nonexistent/export.csv";
  EXPECT_EQ(exportFile_read(d, ',', '"', ';', nullptr), kError);
  rt::testing::TempDir dir;
  // The explicit length is needed because the literal holds a zero byte, where a plain C string
  // would end. The nine bytes are the heading line (5), the zero, 0xff, an unclosed quote
  // character and the literal's own terminating zero; all after the line feed must load as one
  // row.
  rt::testing::writeBytes(dir / "e.csv", std::string("NAME\n\0\xff\"", 9));
  d.exportPath = dir / "e.csv";
  EXPECT_EQ(exportFile_read(d, ',', '"', ';', nullptr), 0);
  EXPECT_EQ(d.data.rows.size(), 1u);
}

TEST(DictasheetCellText, valuesAreUnquotedAndOutOfRangeIsEmpty) {
  const ReportDictionary d = dictionaryOf(
      "NAME,LEVEL,LEVEL\n\"a\"\"b\",\"\"\n\"x\",1,2\nshort\n");
  EXPECT_EQ(exportRow_cellText(d, 0, COLUMN_Name), "a\"b");
  // The cell is two quote characters, which read as one quote character and not as an empty value.
  EXPECT_EQ(exportRow_cellText(d, 0, COLUMN_Level), "\"");
  EXPECT_EQ(exportRow_cellText(d, 1, COLUMN_Level), "1");  // two headings of a kind: the first
  EXPECT_EQ(exportRow_cellText(d, 2, COLUMN_Level), "");   // no such cell
  EXPECT_EQ(exportRow_cellText(d, 9, COLUMN_Name), "");    // no such row
  EXPECT_EQ(exportRow_cellText(d, 1, COLUMN_Colour), "");  // no such column
  // 5000 characters are more than kValueMax, so the value comes back cut to 4095.
  const ReportDictionary big = dictionaryOf("NAME\n" + std::string(5000, 'n') + "\n");
  EXPECT_EQ(exportRow_cellText(big, 0, COLUMN_Name).size(), kValueMax);
}

// Each pair is a field text and its unquoted form. A pair of quote characters becomes one, even
// when it is the whole field; otherwise enclosing quotes go, as does a single one at the end. A
// lone quote inside the text, as in a"b, stays.
TEST(DictasheetUnquote, rulesInOrder) {
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"\"abc\"", "abc"}, {"a\"b", "a\"b"}, {"\"\"", "\""}, {"a\"\"b", "a\"b"},
           {"\"", ""}, {"ab\"", "ab"}, {"", ""}}) {
    std::string s = in;
    exportText_unquote(s, '"');
    EXPECT_EQ(s, out) << in;
  }
}

}  // namespace
}  // namespace dictasheet
