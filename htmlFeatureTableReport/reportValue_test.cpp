// Value decoding: bracket names, colours with swatches in both vocabularies, text sizes, zero
// trimming, the key-in readers, the escaping of dictionary values, and the range matcher the
// section count uses.
#include <gtest/gtest.h>

#include <cstring>

#include "dictasheetTesting.h"
#include "nlString.h"
#include "nlStringAsList.h"
#include "reportValue.h"

namespace dictasheet {
namespace {

using testing::dictionaryOf;

// One row with a column of the kind holding value (and an RGB column).
ReportDictionary rowWith(const char* heading, const std::string& value, const std::string& rgb = "") {
  // Doubling the quotes inside value and wrapping it in quotes keeps its commas and quotes within
  // one field. rgb goes in unquoted, so a test must pass it without commas or quotes.
  return dictionaryOf(std::string(heading) + ",RGB\n\"" + testing::replaceAll(value, "\"", "\"\"") +
                      "\"," + rgb + "\n");
}

TEST(DictasheetDecode, bracketNames) {
  // Blanks around the name go, blanks inside the brackets stay: " Walls [ 1 2 ]" gives "Walls[ 1 2
  // ]". Empty brackets are dropped altogether, and a doubled opening bracket is shown once.
  for (const auto& [value, shown] : std::vector<std::pair<std::string, std::string>>{
           {"Walls [12]", "Walls[12]"}, {"Walls", "Walls"}, {" Walls [ 1 2 ]", "Walls[ 1 2 ]"},
           {"Walls[]", "Walls"}, {"", ""}, {"[[3]", "[3]"}}) {
    // The same expectation is checked for two column kinds, once under each vocabulary, because
    // neither may change how a bracketed name is shown.
    EXPECT_EQ(reportValue_decode(rowWith("LEVEL", value), 0, COLUMN_Level, false), shown) << value;
    EXPECT_EQ(reportValue_decode(rowWith("WEIGHT", value), 0, COLUMN_Weight, true), shown) << value;
  }
}

// The split reads the first token as the library tokenizer reads it (blanks skipped and
// trimmed, quote characters dropped, at most 511 characters, up to a zero): the name of a text
// without brackets is that token.
TEST(DictasheetDecode, splitTokenIsTheTokenizersToken) {
  // The explicit length 5 keeps the zero byte and what follows it; built from the literal alone,
  // the string would end at "ab".
  const std::string nul("ab\0cd", 5);
  // The long texts sit around the 511 limit. 600 w's run past it; behind 510 q's the blank is
  // character 511 and the z is 512; after 509 blanks, "abcd" would be cut to "ab" if skipped
  // blanks counted towards the limit.
  for (const std::string& text :
       std::vector<std::string>{"Walls", " \tWalls \t", "\"Walls \" ", "a\"b\"c", "'x'", "\t\"\"",
                                " ", "a b\tc ", nul, std::string(600, 'w'), std::string(509, ' ') + "abcd",
                                std::string(510, 'q') + " z", "\"open", "\" Walls\"", "'\t x' y"}) {
    for (char quote : {'"', '\'', '\0'}) {
      // For the quote '\0' this is an empty string, so the tokenizer is given no quote characters
      // and the split has to keep them in the name.
      const char quotes[2] = {quote, 0};
      // One byte more than the text leaves room for the terminator, and the zero fill makes an
      // untouched buffer read as an empty token.
      std::string token(text.size() + 1, '\0');
      nlString_getTokenSizedExtA(token.data(), text.c_str(), " \t", " \t", nullptr, nullptr, nullptr,
                                 quotes, 511);
      // Without cutting at the terminator the padding zeros would count as part of the string, and
      // the comparison with split.name would fail.
      token.resize(std::strlen(token.c_str()));
      BracketSplit split;
      // The return code follows the token, not the text: " " is not empty itself but leaves an
      // empty token, so kError is expected.
      EXPECT_EQ(reportValue_splitBracket(text, split, quote), token.empty() ? kError : 0) << text;
      EXPECT_EQ(split.name, token) << text << " quote " << int(quote);
      EXPECT_FALSE(split.hasBrackets);
    }
  }
}

// value and rgb fill the COLOUR and RGB cells of one row, layer is passed on as layerVocabulary,
// and shown is the complete HTML expected.
struct ColourCase {
  std::string value, rgb;
  bool layer;
  std::string shown;
};

TEST(DictasheetDecode, colours) {
  // This is only the opening of the table, so the cases without a swatch close the cell and table
  // themselves.
  const std::string plain = "<TABLE align='right'><TR class='cfeature'><TD>";
  // The colour is both the background and the font colour, so the W gives the cell its content
  // without standing out from it.
  auto swatch = [&](const std::string& name, const std::string& rgb) {
    return plain + name + "</TD><TD  width='15' bgcolor='#" + rgb + "'><font color='#" + rgb +
           "'>W</font></TD></TABLE>";
  };
  // A colour in parentheses after ByLevel wins over the RGB column in the layer vocabulary;
  // otherwise the text stays whole and the column's colour is used. ByCell without its own colour
  // ignores the column. Lower-case "yes" comes back without a table, while "Yes" gets one. An RGB
  // text of 18 characters is cut to 15.
  const std::vector<ColourCase> cases = {
      {"3", "FF0000", false, swatch("3", "FF0000")},
      {"3[Red]", "", false, plain + "3[Red]</TD></TABLE>"},
      {"3[Red]", "FF0000", false, swatch("3[Red]", "FF0000")},
      {"ByLevel(00FF00)", "FF0000", true, swatch("ByLayer", "00FF00")},
      {"ByLevel(00FF00)", "FF0000", false, swatch("ByLevel(00FF00)", "FF0000")},
      {"bylayer", "", true, plain + "ByLayer</TD></TABLE>"},
      {"ByCell", "FF0000", false, plain + "ByCell</TD></TABLE>"},
      {"ByCell(0000FF)", "", false, swatch("ByCell", "0000FF")},
      {"ByCell(0000FF)", "", true, swatch("ByBlock", "0000FF")},
      {"byblock", "", false, plain + "ByCell</TD></TABLE>"},
      {"yes", "FF0000", false, "yes"},
      {"Yes", "", false, plain + "Yes</TD></TABLE>"},
      {"", "", false, plain + "</TD></TABLE>"},
      {"1", "0123456789ABCDEFGH", false, swatch("1", "0123456789ABCDE")},
  };
  for (const ColourCase& c : cases)
    EXPECT_EQ(reportValue_decode(rowWith("COLOUR", c.value, c.rgb), 0, COLUMN_Colour, c.layer), c.shown)
        << c.value << " / " << c.rgb << (c.layer ? " layer" : "");
}

TEST(DictasheetDecode, dictionaryValuesAreEscaped) {
  EXPECT_EQ(reportValue_decode(rowWith("NAME", "<b>\"A&B\"</b>'"), 0, COLUMN_Name, false),
            "&lt;b&gt;&quot;A&amp;B&quot;&lt;/b&gt;&#39;");
  // The RGB text lands inside attributes in single quotes, so an unescaped ' would end bgcolor
  // early and let the rest become markup.
  EXPECT_EQ(reportValue_decode(rowWith("COLOUR", "<i>", "'><x"), 0, COLUMN_Colour, false),
            "<TABLE align='right'><TR class='cfeature'><TD>&lt;i&gt;</TD><TD  width='15' "
            "bgcolor='#&#39;&gt;&lt;x'><font color='#&#39;&gt;&lt;x'>W</font></TD></TABLE>");
  EXPECT_EQ(reportValue_decode(rowWith("LEVEL", "a<[b&]"), 0, COLUMN_Level, false), "a&lt;[b&amp;]");
}

// Every character to replace is replaced wherever it stands in a long text; a line feed only in
// the page (as "\r\n"), not in a value made apart.
TEST(DictasheetDecode, escapesAtEveryPlaceOfALongText) {
  // The line feed maps to itself because reportValue_html leaves it alone; the page's "\r\n" is
  // applied in the comparison below.
  const std::vector<std::pair<char, std::string>> references = {
      {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&#39;"}, {'\n', "\n"}};
  for (size_t at = 0; at < 40; ++at) {
    for (const auto& [c, reference] : references) {
      // The text is 41 characters long, with c at index at and again at index 40. For at = 5 that
      // is 5 a's, c, 34 b's, c, so the last character is tested in every round.
      const std::string text = std::string(at, 'a') + c + std::string(39 - at, 'b') + c;
      const std::string escaped = std::string(at, 'a') + reference + std::string(39 - at, 'b') + reference;
      EXPECT_EQ(reportValue_html(text), escaped) << at << " " << c;
      HtmlPage page;
      page.out().plain(text);
      EXPECT_EQ(page.bytes(), c == '\n' ? testing::replaceAll(escaped, "\n", "\r\n") : escaped) << at << " " << c;
    }
  }
}

TEST(DictasheetTextSize, forms) {
  struct Case {
    const char* value;
    const char* width;
    const char* height;
  };
  // A lower-case x separates width from height, a capital X does not, and "w =" or "h =" fills
  // just one of the two. A side without a number reads as 0, an exponent is worked out (1e1 gives
  // 10), and a bracketed tail such as "[1]" stays behind its number.
  for (const Case& c : std::vector<Case>{{"2.500x3", "2.5", "3"},
                                         {"0.2x0.25[1]", "0.2", "0.25[1]"},
                                         {"h = 1.2", "", "1.2"},
                                         {"w = 1.2", "1.2", ""},
                                         {"2.5X3", "", ""},
                                         {"abcx1e1", "0", "10"},
                                         {"", "", ""}}) {
    std::string width, height;
    reportValue_textSize(c.value, width, height, '"');
    EXPECT_EQ(width, c.width) << c.value;
    EXPECT_EQ(height, c.height) << c.value;
  }
}

// A number is read from its leading decimal text and shown with at most six decimals, zeros
// trimmed: short ones as written, long ones and exponents through their binary value.
TEST(DictasheetNumber, sixDecimalsTrimmed) {
  // The seventh decimal rounds: 1.1234567 becomes 1.123457. An exponent without digits is ignored
  // ("2e" gives 2), a minus before zero is kept, and text with no number at its start, "+-5"
  // included, gives 0.
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"2.500", "2.5"}, {"007.50", "7.5"}, {"-0", "-0"}, {"-0.000", "-0"}, {"+3.25", "3.25"},
           {".5", "0.5"}, {"5.", "5"}, {"-.5", "-0.5"}, {"000", "0"}, {"0.000001", "0.000001"},
           {"999999999.999999", "999999999.999999"}, {"1234567890.5", "1234567890.5"},
           {"1.1234567", "1.123457"}, {"3.14159265358979", "3.141593"}, {"2e3", "2000"}, {"2e", "2"},
           {"1.5e+", "1.5"}, {"  -12.0 m", "-12"}, {"abc", "0"}, {"-", "0"}, {"+-5", "0"}})
    EXPECT_EQ(reportValue_number(in), out) << in;
}

TEST(DictasheetTrimZeros, onlyTheFinalDecimalNumber) {
  // The zeros of "100" stay because there is no point before them, "1.50 m" stays because it does
  // not end in a number, and "10.0.0" loses only its last ".0".
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"2.500", "2.5"}, {"2.000", "2"}, {"100", "100"}, {"x:2.000y:2.000", "x:2.000y:2"},
           {"0.000", "0"}, {"1.50 m", "1.50 m"}, {"", ""}, {"10.0.0", "10.0"}}) {
    // Trimming edits the string in place, so it works on a copy and in stays intact for the
    // failure message.
    std::string s = in;
    reportValue_trimZeros(s);
    EXPECT_EQ(s, out) << in;
  }
}

// The readers in this table share one signature, which lets a function pointer select them; the
// dimension readers also take an item and are tested apart.
struct KeyinCase {
  const char* keyin;
  std::string (*reader)(const ReportDictionary&, size_t);
  const char* shown;
};

TEST(DictasheetKeyin, readers) {
  // A value ends at the semicolon, and short forms such as "as=", "xs=" and "ps=" count like the
  // long ones. A fill colour number wins over "active fill on", and a later "xs=3" replaces
  // "active xscale 2". Axes that are not set are left out, and only the last number is trimmed,
  // hence "x:2.000y:2".
  const std::vector<KeyinCase> cases = {
      {"active fillcolor 5;active fill on", keyin_fill, "5"},
      {"active fill on", keyin_fill, "Yes"},
      {"active level 3", keyin_fill, ""},
      {"active class construction;x", keyin_class, "Class: construction"},
      {"active class <b>", keyin_class, "Class: &lt;b&gt;"},
      {"active level 3", keyin_class, ""},
      {"rc=D:\\lib\\doors.cel;attach library x", keyin_libraryText, "D:\\lib\\doors.cel"},
      {"attach library furniture.cel", keyin_libraryText, "furniture.cel"},
      {"active scale 100;place cell X", keyin_scale, "100"},
      {"as=2.500", keyin_scale, "2.5"},
      {"active xscale 2.000;active yscale 2.000", keyin_scale, "x:2.000y:2"},
      {"active xscale 2;xs=3;active zscale 4.50", keyin_scale, "x:3z:4.5"},
      {"place cell icon", keyin_cellExtra, ""},
      {"place cell DOOR;active angle 90", keyin_cellExtra, "Place DOOR"},
      {"active terminator ARROW", keyin_cellExtra, "Place Terminator"},
      {"ps=2", keyin_cellExtra, "Place Pattern"},
      {"active level 1", keyin_cellExtra, ""},
  };
  for (const KeyinCase& c : cases)
    EXPECT_EQ(c.reader(rowWith("KEY-IN", c.keyin), 0), c.shown) << c.keyin;
}

TEST(DictasheetKeyin, dimensionReaders) {
  const ReportDictionary d = rowWith(
      "KEY-IN",
      "dimension extension weight 3;dimension extension offset 0.500;dimension terminator "
      "orienthead 1;dimension terminator width 1.250;dimension text orient 5;dimension text font "
      "7;dimension text capsule on;dimension text just center");
  EXPECT_EQ(keyin_dimExtension(d, 0, DIMEXT_Weight), "3");
  EXPECT_EQ(keyin_dimExtension(d, 0, DIMEXT_Offset), "0.5");
  // A setting missing from the key-in gives an empty string here, unlike the orientation, which
  // falls back to "&nbsp;".
  EXPECT_EQ(keyin_dimExtension(d, 0, DIMEXT_Style), "");
  // The arrow comes from two different keywords: "orienthead 1" reads as closed, and "orientterm
  // 2" further down as filled.
  EXPECT_EQ(keyin_dimTerminator(d, 0, DIMTERM_Arrow), "closed");
  EXPECT_EQ(keyin_dimTerminator(d, 0, DIMTERM_Width), "1.25");
  EXPECT_EQ(keyin_dimText(d, 0, DIMTEXT_Orientation), "&nbsp;");
  EXPECT_EQ(keyin_dimText(d, 0, DIMTEXT_Font), "7");
  EXPECT_EQ(keyin_dimText(d, 0, DIMTEXT_Frame), "on");
  EXPECT_EQ(keyin_dimText(d, 0, DIMTEXT_Justification), "center");
  // An orientation that is no number must end in the same "&nbsp;" as the number 5 above and the
  // empty key-in below.
  const ReportDictionary none = rowWith("KEY-IN", "dimension terminator orientterm 2;dimension text orient x");
  EXPECT_EQ(keyin_dimTerminator(none, 0, DIMTERM_Arrow), "filled");
  EXPECT_EQ(keyin_dimText(none, 0, DIMTEXT_Orientation), "&nbsp;");
  EXPECT_EQ(keyin_dimText(rowWith("KEY-IN", ""), 0, DIMTEXT_Orientation), "&nbsp;");
}

// A keyword is found wherever it stands in a long key-in, behind near misses of it (its first
// characters, all but its last, its first and last with another middle), up to the key-in's
// last character.
TEST(DictasheetKeyin, keywordAtEveryPlaceOfALongKeyin) {
  for (size_t at = 0; at < 70; ++at) {
    for (const std::string& filler : {std::string(at, 'x'), std::string(at / 2, 'a') + std::string(at - at / 2, 'c'),
                                      testing::replaceAll(std::string(at, '.'), ".", "ac") + "active clas",
                                      std::string(at, 'x') + "active glass ;"}) {
      // Appending at makes the expected class differ from round to round, so a value cut short or
      // read from the wrong place shows up.
      EXPECT_EQ(keyin_class(rowWith("KEY-IN", filler + "active class C" + std::to_string(at)), 0),
                "Class: C" + std::to_string(at))
          << filler;
      // When the key-in ends right after the keyword there is no class to show, so the "Class: "
      // label must not appear either.
      EXPECT_EQ(keyin_class(rowWith("KEY-IN", filler + "active class"), 0), "") << filler;
      // The keyword's last character is also the key-in's last, so a search that stops one
      // character early would miss it.
      EXPECT_EQ(keyin_fill(rowWith("KEY-IN", filler + "active fill on"), 0), "Yes") << filler;
    }
  }
}

// The matcher's own contract: the bounds passed in seed its test, and a match reports its bounds.
TEST(DictasheetRangeMatcher, seededBounds) {
  struct Case {
    const char* list;
    const char* value;
    int low, high;
    int matched, lowOut, highOut;
  };
  // With bounds 0 to 110, "14" matches 14-15 and the bounds become 14 and 15; a miss leaves them
  // as they were. Seeded with 6 and 6, the value 3 fails although the list holds it, so a caller
  // must reset the bounds before each test. A wildcard match on text leaves them unchanged.
  for (const Case& c : std::vector<Case>{{"6,14-15", "14", 0, 110, 1, 14, 15},
                                         {"6,14-15", "3", 0, 110, 0, 0, 110},
                                         {"3", "3", 6, 6, 0, 6, 6},
                                         {"2", "2", 0, 110, 1, 2, 2},
                                         {"Li*", "Line", 0, 110, 1, 0, 110}}) {
    // The matcher writes through these pointers, so every case starts from its own copies of the
    // seeds.
    int low = c.low, high = c.high, range = 0;
    EXPECT_EQ(nlStringAsList_matchStringInAlphaNumericRangeA(c.list, c.value, 3, " \t", " \t", nullptr,
                                                             ",", "\"", &low, &high, &range, 0),
              c.matched)
        << c.list << " " << c.value;
    EXPECT_EQ(low, c.lowOut) << c.list;
    EXPECT_EQ(high, c.highOut) << c.list;
  }
}

}  // namespace
}  // namespace dictasheet
