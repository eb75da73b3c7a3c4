// The page: golden pages of the fixture dictionaries byte for byte (both vocabularies, pictures
// on and off, the style file, an embedded style block and a linked sheet), each checked by a
// real HTML parser; the sections rows are put in; the style block's column lines.
// DICTASHEET_UPDATE_GOLDEN=1 rewrites the golden files from the current output.
#include <gtest/gtest.h>

#include <cstdlib>

#include "dictasheetTesting.h"
#include "dictasheetTexts.h"
#include "report.h"

namespace dictasheet {
namespace {

using testing::dictionaryOf;

struct GoldenCase {
  const char* fixture;
  const char* mode;
  bool styleFile;  // the style block goes to style.css beside the page
  const char* console;
};

class DictasheetGoldenPage : public ::testing::TestWithParam<GoldenCase> {};

void compareGolden(const std::string& actual, const std::string& goldenPath) {
  if (const char* update = std::getenv("DICTASHEET_UPDATE_GOLDEN"); update && *update == '1')
    rt::testing::writeBytes(goldenPath, actual);
  EXPECT_EQ(actual, rt::testing::readBytes(goldenPath)) << goldenPath;
}

TEST_P(DictasheetGoldenPage, matchesByteForByteAndParses) {
  const GoldenCase& g = GetParam();
  rt::testing::TempDir dir;
  const std::string control = testing::copyFixture(g.fixture, dir.path());
  const auto run = testing::capture([&](std::FILE* console) {
    return dictasheet_run({control, g.mode}, console, testing::kFixedTime);
  });
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.output, g.console);
  const std::string page = rt::testing::readBytes(dir / "page.html");
  compareGolden(page, testing::testdata(g.fixture) + "/expected.html");
  if (g.styleFile)
    compareGolden(rt::testing::readBytes(dir / "style.css"),
                  testing::testdata(g.fixture) + "/expected-style.css");
  else
    EXPECT_FALSE(std::filesystem::exists(dir / "style.css"));
  EXPECT_EQ(testing::htmlParseErrors(page), std::vector<std::string>{});
  // Every line of a text-mode page ends in CR LF.
  for (size_t at = page.find('\n'); at != std::string::npos; at = page.find('\n', at + 1))
    ASSERT_TRUE(at > 0 && page[at - 1] == '\r') << "bare line feed at byte " << at;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DictasheetGoldenPage,
                         ::testing::Values(GoldenCase{"level-pictures", "0", true, ""},
                                           GoldenCase{"layer-embed", "1", false,
                                                      "Ignore unknown field: ''FEATURE NAME''\n"
                                                      "Ignore unknown field: 'MATERIAL'\n"},
                                           GoldenCase{"two-dictionaries", "0", false,
                                                      "Ignore unknown field: 'MATERIAL'\n"}),
                         [](const auto& info) {
                           std::string name = info.param.fixture;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// --- sections ------------------------------------------------------------------------------------

struct SectionCase {
  const char* name;
  std::string exportText;
  std::vector<int> sections;  // per row
  std::vector<int> counts;    // cells, linear, annotation, dimensions, 3D solids, leaders, hatching
};

class DictasheetSections : public ::testing::TestWithParam<SectionCase> {};

TEST_P(DictasheetSections, assignsRowsAndCounts) {
  const SectionCase& c = GetParam();
  std::vector<ReportDictionary> dictionaries{dictionaryOf(c.exportText)};
  HtmlPage page;
  ReportContext context{page, dictionaries};
  report_writeSummary(context);
  std::vector<int> sections, counts;
  for (const ExportRow& row : dictionaries[0].data.rows) sections.push_back(row.section);
  for (const TypeCategory& t : report_typeCategories())
    counts.push_back(dictionaries[0].sectionCounts[t.section]);
  EXPECT_EQ(sections, c.sections);
  EXPECT_EQ(counts, c.counts);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, DictasheetSections,
    ::testing::Values(
        SectionCase{"ElementTypesWinOverFeatureType",
                    "NAME,FEATURE TYPE,ELEMENT TYPES\na,3,Line[3]\nb,0,33\n",
                    {2, 5}, {0, 1, 0, 1, 0, 0, 0}},
        SectionCase{"NeitherColumnGivesZeros", "NAME,LEVEL\na,1\nb,2\n", {0, 0}, {0, 0, 0, 0, 0, 0, 0}},
        SectionCase{"CellTwoEndsInSolids", "NAME,ELEMENT TYPES\na,Cell[2]\n", {6}, {1, 0, 0, 0, 1, 0, 0}},
        SectionCase{"CommaRangeInBrackets", "NAME,ELEMENT TYPES\na,Shapes[6,14-15]\n", {2},
                    {0, 1, 0, 0, 0, 0, 0}},
        SectionCase{"FeatureTypeTwoGoesNowhere", "NAME,FEATURE TYPE\na,2\nb,8\nc,7\n", {0, 8, 7},
                    {0, 0, 0, 0, 0, 1, 1}},
        // The element type is the cell's own value, also when more cells follow it.
        SectionCase{"BareNumberBeforeMoreCells", "NAME,ELEMENT TYPE,LEVEL\na,33,Dims\nb,33\n", {5, 5},
                    {0, 0, 0, 2, 0, 0, 0}},
        // A range matched in one row does not narrow the test of the next.
        SectionCase{"RangeBoundsStartAfreshPerRow",
                    "NAME,ELEMENT TYPES\na,Shapes[6]\nb,Line[3]\nc,Arc[16]\n", {2, 2, 2},
                    {0, 3, 0, 0, 0, 0, 0}},
        SectionCase{"EmptyFeatureTypeIsNoType", "NAME,FEATURE TYPE\na, \nb,x\n", {0, 0},
                    {0, 0, 0, 0, 0, 0, 0}},
        SectionCase{"LeadersAndHatchingHaveNoElementTypes", "NAME,ELEMENT TYPES\na,Leader[]\n", {0},
                    {0, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A "]" without a "[" in a row's last field: the row keeps its fields, so it is counted in its
// section and shown on the page like the same row without the bracket.
TEST(DictasheetSections, strayCloseBracketKeepsTheRowOnThePage) {
  std::vector<ReportDictionary> dictionaries{dictionaryOf(
      "NAME,FEATURE TYPE,LEVEL,WEIGHT,COLOUR,LINE STYLE,TEXT FONT,KEY-IN\n"
      "Plain,3,Lvl,1,,,,see note\n"
      "Stray,3,Lvl,1,,,,see note]\n")};
  HtmlPage page;
  ReportContext context{page, dictionaries};
  report_writeSummary(context);
  report_writeSections(context, dictionaries[0]);
  const std::vector<ExportRow>& rows = dictionaries[0].data.rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].section, 0);
  EXPECT_EQ(rows[1].section, rows[0].section);
  EXPECT_EQ(dictionaries[0].sectionCounts[rows[0].section], 2);
  EXPECT_NE(page.bytes().find(">Stray<"), std::string::npos);
  EXPECT_NE(page.bytes().find(">Plain<"), std::string::npos);
}

TEST(DictasheetSections, emptySectionIsNotWritten) {
  std::vector<ReportDictionary> dictionaries{
      dictionaryOf("NAME,FEATURE TYPE,LEVEL\nTitle,3,Text\n")};
  HtmlPage page;
  ReportContext context{page, dictionaries};
  report_writeSummary(context);
  report_writeSections(context, dictionaries[0]);
  EXPECT_NE(page.bytes().find(">Annotation<"), std::string::npos);
  EXPECT_EQ(page.bytes().find(">Linear<"), std::string::npos);
  EXPECT_EQ(page.bytes().find(">Cells<"), std::string::npos);
}

TEST(DictasheetSections, layerVocabularyLeavesOutLevelOnlyCells) {
  std::vector<ReportDictionary> dictionaries{dictionaryOf(
      "NAME,FEATURE TYPE,LEVEL,KEY-IN\nEdge,1,Road,active fill on\n")};
  HtmlPage page;
  ReportContext context{page, dictionaries, true};
  report_writeSummary(context);
  report_writeLinear(context, dictionaries[0]);
  const std::string& html = page.bytes();
  EXPECT_EQ(html.find(">Fill<"), std::string::npos);
  EXPECT_EQ(html.find("colFill"), std::string::npos);
  EXPECT_NE(html.find(">Linetype<"), std::string::npos);
  EXPECT_NE(html.find(">Linetype Scale<"), std::string::npos);
  EXPECT_NE(html.find(">#Blocks<"), std::string::npos);
  EXPECT_NE(html.find(">#Annotation<"), std::string::npos);
}

TEST(DictasheetSections, dimensionAndLeaderBlocks) {
  std::vector<ReportDictionary> dictionaries{dictionaryOf(
      "NAME,FEATURE TYPE,LEVEL,TEXT STYLE,TEXT SCALE,KEY-IN\n"
      "Plan,6,Dims,,,dimension text orient 2\n"
      "Label,7,Notes,Notes,w = 2.50,active class notes\n")};
  HtmlPage page;
  ReportContext context{page, dictionaries};
  report_writeSummary(context);
  report_writeSections(context, dictionaries[0]);
  const std::string& html = page.bytes();
  // Without "active class " the extra cells of a block show a non-breaking space.
  EXPECT_NE(html.find("<TD class= 'colExtra'>&nbsp;</TD></TR>"), std::string::npos);
  EXPECT_NE(html.find("<TD class= ''>Horiz.</TD>"), std::string::npos);
  // The Lines table stays visible without a DIM STYLE column (no column class on its row).
  EXPECT_NE(html.find("<TR class='cfeature'><TD class= ''>Lines</TD><TD class= ''><TABLE"), std::string::npos);
  EXPECT_NE(html.find("<TD class='cfeatureheading colTextStyle'>Text Style</TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD class= 'colTextStyle'>Notes</TD><TD class= 'colColour'>"), std::string::npos);
  EXPECT_NE(html.find("<TD class= 'colScale'>2.5</TD><TD class= 'colScale'></TD>"), std::string::npos);
  EXPECT_NE(html.find("<TD class= 'colExtra'>Class: notes</TD>"), std::string::npos);
  // Each block opens four nested tables in cells and closes each with its cell.
  size_t opened = 0, closed = 0;
  for (size_t at = 0; (at = html.find("<TABLE cellspacing='1' class='featuretable'><TR>", at)) != std::string::npos; ++at)
    ++opened;
  for (size_t at = 0; (at = html.find("</TABLE>\r\n</TD></TR>\r\n", at)) != std::string::npos; ++at)
    ++closed;
  EXPECT_EQ(opened, 8u);
  EXPECT_EQ(closed, 8u);
  EXPECT_EQ(testing::htmlParseErrors("<HTML><BODY>" + html + "</BODY></HTML>"), std::vector<std::string>{});
}

// --- style block -------------------------------------------------------------------------------

TEST(DictasheetStyleBlock, columnLinesFollowTheFirstDictionary) {
  const ReportDictionary d = dictionaryOf("FEATURE NAME,LEVEL,KEY-IN\n");
  HtmlPage shown, none;
  report_writeStyleBlock(shown, &d, false);
  report_writeStyleBlock(none, nullptr, true);
  const std::string& s = shown.bytes();
  EXPECT_NE(s.find(".colName {display:table-cell;} \r\n"), std::string::npos);
  EXPECT_NE(s.find(".colLevel {display:table-cell;} \r\n"), std::string::npos);
  EXPECT_NE(s.find(".colColour {display:none;} \r\n"), std::string::npos);
  EXPECT_NE(s.find(".colExtra {display:table-cell;} \r\n"), std::string::npos);
  EXPECT_NE(s.find(".colTextLineSpacing {display:none;} \r\n"), std::string::npos);
  EXPECT_NE(s.find(".csymbolpic {height:100;width:100;display:none;} \r\n"), std::string::npos);
  EXPECT_NE(s.find(".colLibTableName {display:none;} \r\n"), std::string::npos);
  EXPECT_NE(s.find("width:100%;"), std::string::npos);
  // Valid declarations only: no quoted keyword, no ";" after a rule.
  EXPECT_EQ(s.find("\"inline\""), std::string::npos);
  EXPECT_EQ(s.find("};"), std::string::npos);
  EXPECT_NE(none.bytes().find(".colName {display:none;} \r\n"), std::string::npos);
  EXPECT_NE(none.bytes().find(".csymbolpic {height:100;width:100;display:table-cell;} \r\n"),
            std::string::npos);
}

TEST(DictasheetDictionaryTable, versionRowOnlyForAVersionThatIsSet) {
  for (const auto& [version, row] : std::vector<std::pair<std::string, bool>>{
           {"1.2", true}, {"", false}, {"not set", false}, {"Not set", true}}) {
    HtmlPage page;
    report_writeDictionaryTable(page, "N", "D", version);
    EXPECT_EQ(page.bytes().find("'dictdesc'>V") != std::string::npos, row) << version;
  }
}

// A prepared format fills the page as the format text does: placeholders, "%%", a lone '%',
// line feeds in the format and in the arguments, and fewer arguments than placeholders.
TEST(DictasheetPage, aPreparedFormatWritesWhatItsTextWrites) {
  struct Case {
    const char* format;
    std::initializer_list<std::string_view> args;
  };
  const Case cases[] = {
      {"<TD class= '%s'>%s</TD>", {"colName", "Walls"}},
      {"</TR>\n", {}},
      {"100%% of %d\n%s", {"7", "two\nlines"}},
      {"a lone % and %x stay; %s", {"arg"}},
      {"%s-%s-%s", {"only one"}},
      {"%", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    HtmlPage byText, byPrepared;
    byText.put(c.format, c.args);
    byPrepared.put(PreparedFormat(c.format), c.args);
    EXPECT_EQ(byPrepared.bytes(), byText.bytes()) << c.format;
  }
}

}  // namespace
}  // namespace dictasheet
