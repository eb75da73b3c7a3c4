// The data-quality files: revision lines, the CU-ID file and the URD report's aggregation, order
// and output, and the street-light definitions and their combinations.
#include "MicroStation/DataQuality/dqmFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/rt_convert.h"
#include "platform/rt_wholefile.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Runs the readers and the URD report on small texts and compares the results with worked numbers.
// Texts come from the sample files, from lines built by unit, or from literals in tables of cases.
// The DqmReport fixture reads its units once per test; report rows then go through
// fileDQMControl_writeURDReport into pairs, which are judged by quantity, by order or by the
// written lines. Pairs refer to unit entries, so the file that was read has to stay alive and
// unchanged while they are used. The last test feeds the fuzz target with shortened seeds.
std::string sample(const char* name) {
  std::string text;
  EXPECT_EQ(rt::readWholeOsFile(std::string(QV_DQM_SAMPLES) + "/" + name, text), 0) << name;
  return text;
}

// A unit line of the CU-ID file: id, code, parts and divisor; the rest plain.
std::string unit(int id, const char* code, const char* parts, int divisor, const char* urcab = "") {
  // The fields follow the order of DQM_URD_CUID_Entry. After parts come eight zeros: the other two
  // parts, reserved13, lamp and the four reserved15 values. One zero more or less would move the
  // divisor into another field.
  return std::to_string(id) + ", " + urcab + ", 1, 2, " + code + ", P, 415, 3, AL, " + parts + ", 0, 0, 0, 0, 0, 0, 0, 0, " +
         std::to_string(divisor) + ", DESC " + code + "\n";
}

// Covers the shared line rules on which the readers rest. ":menu" is skipped but ":{" is kept,
// because a colon before a bracket still counts as data.
TEST(DqmLines, CommentsRevisionAndNumbersReadAsEveryDqmFileReadsThem) {
  struct Case {
    const char* line;
    const char* cleaned;
    bool skipped;
  } cases[] = {
      {"  \tPOLE = A ; note", "POLE = A", false},
      {"a | b", "a", false},
      {"; comment", "", true},
      {":menu", ":menu", true},
      {":{", ":{", false},
      {"", "", true},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(dqmFiles::cleanLine(c.line), c.cleaned) << c.line;
    EXPECT_EQ(dqmFiles::isSkipped(dqmFiles::cleanLine(c.line)), c.skipped) << c.line;
  }
  // Conversion stops at the first character that is not a digit and does not report an error: "
  // 7x" gives 7, while "abc" and the empty text both give 0.
  struct Number {
    const char* text;
    int value;
  } numbers[] = {{"12", 12}, {" 7x", 7}, {"abc", 0}, {"-3", -3}, {"", 0}, {"+5", 5}};
  for (Number const& n : numbers) EXPECT_EQ(dqmFiles::toInt(n.text), n.value) << n.text;

  std::string revision, date;
  // The key is matched in any case and the first revision line wins, so "7b" is returned and not
  // "9". A tab separates revision and date here as a comma does elsewhere, and the text after ";"
  // is cut off.
  EXPECT_TRUE(dqmFiles::revisionOfText(";x\nrevision = 7b\t2026-01-02 ; why\nREVISION = 9, later\n", revision, date));
  EXPECT_EQ(revision, "7b");
  EXPECT_EQ(date, "2026-01-02");
  EXPECT_FALSE(dqmFiles::revisionOfText("POLE = A\n", revision, date));
}

// Reads the sample file and checks fields from several places in the line, so that a shift of the
// columns shows up. A part written with "*" yields both its id and its multiplier, here 150 and 3.
TEST(DqmCuidFile, ReadsUnitsWithTheirPartsAndIgnoresIdsNotAboveZero) {
  DQM_URD_CUID_File file;
  ASSERT_EQ(dqmFiles::readCUIDText(sample("urd-cuid.txt"), file), 0);
  EXPECT_EQ(file.revision, "4.2");
  EXPECT_EQ(file.date, "2026-11-30");
  ASSERT_EQ(file.entries.size(), 8u);
  DQM_URD_CUID_Entry const* pit = fileDQMControl_findCUID(&file, 2001);
  ASSERT_TRUE(pit);
  EXPECT_EQ(pit->urcab, "PIT");
  EXPECT_EQ(pit->cuId, "PIT-LV-3WAY");
  EXPECT_EQ(pit->partId[0], 150);
  EXPECT_EQ(pit->partMultiplier[0], 3);
  EXPECT_EQ(pit->partId[1], 0);
  EXPECT_EQ(fileDQMControl_findCUID(&file, 300)->lengthDivisor, 10);
  EXPECT_EQ(fileDQMControl_findCUID(&file, 103)->lamp, 40);
  EXPECT_EQ(fileDQMControl_findCUID(&file, 999), nullptr);

  DQM_URD_CUID_File none;
  // Ids 0 and -4 are dropped, which leaves no unit and therefore the error status. The revision is
  // still stored, so a failed read can leave a partly filled record.
  EXPECT_EQ(dqmFiles::readCUIDText("0, X, 1\n-4, Y\nREVISION = 1, d\n", none), kError);
  EXPECT_TRUE(none.entries.empty());
  EXPECT_EQ(none.revision, "1");
}

struct DqmReport : ::testing::Test {
  DQM_URD_CUID_File file;
  DMQ_REPORT_CUID_AllPairs pairs;
  int widths[10] = {};
  void SetUp() override {
    // Each unit serves a case: 2001 contains three of 150, 400 contains 150 without a multiplier,
    // 300 has a divisor of 10 and 301 none, and 7 and 5 share one code to test ties in the sort.
    const std::string text = unit(150, "CJ-150", "0", 0) + unit(2001, "PIT-2001", "150*3", 0, "PIT") +
                             unit(300, "CAB-300", "0", 10) + unit(301, "CAB-301", "0", 0) + unit(7, "SAME", "0", 0) +
                             unit(5, "SAME", "0", 0) + unit(400, "BOX-400", "150", 0);
    ASSERT_EQ(dqmFiles::readCUIDText(text, file), 0);
    dqmFiles::reportWidths(u"", widths);
  }
  // Gives -1 for an id without a pair, so that a missing pair is not mistaken for a quantity of 0.
  int quantityOf(int id) {
    for (DQM_REPORT_CUID_Pair const& p : pairs.pairs)
      if (p.id == id) return dqmFiles::reportedQuantity(p);
    return -1;
  }
};

// Four of unit 2001 give 4 * 3 = 12 of unit 150 as well as the 4 of 2001 itself.
TEST_F(DqmReport, CompositeUnitsAddTheirPartsTimesTheMultiplier) {
  DQM_URD_CUID_Report report;
  report.rows.push_back({2001, 0, 0, 4});
  report.rows.push_back({999, 0, 0, 5});  // no unit: dropped
  ASSERT_EQ(fileDQMControl_writeURDReport(&pairs, &report, &file), 0);
  EXPECT_EQ(quantityOf(150), 12);
  EXPECT_EQ(quantityOf(2001), 4);
  ASSERT_EQ(pairs.pairs.size(), 2u);
  EXPECT_EQ(pairs.pairs[0].id, 150);  // the part comes before its unit

  // A part without "*" counts once per element; a later row of the same unit adds to it.
  report.rows = {{400, 0, 0, 2}, {150, 0, 0, 1}};
  // The pairs from the first call are kept and added to: 12 from before, 2 through unit 400 and 1
  // from its own row make 15 for unit 150.
  ASSERT_EQ(fileDQMControl_writeURDReport(&pairs, &report, &file), 0);
  EXPECT_EQ(quantityOf(150), 15);
  EXPECT_EQ(quantityOf(400), 2);

  const std::string fixed = dqmFiles::reportLines(pairs, false, widths);
  const std::string csv = dqmFiles::reportLines(pairs, true, widths);
  // The two forms differ in what they list: the CSV form keeps the composite unit next to its
  // parts, the fixed form shows only the parts. An empty urcab is written as "0" in CSV and as
  // blanks in the fixed form.
  EXPECT_EQ(fixed.find("PIT-2001"), std::string::npos);  // composite: left out of the fixed form
  EXPECT_NE(csv.find("\"PIT\",1,2,\"PIT-2001\",\"P\",415,3,\"AL\",0,4,DESC PIT-2001\n"), std::string::npos);
  EXPECT_NE(csv.find("\"0\",1,2,\"CJ-150\",\"P\",415,3,\"AL\",0,15,DESC CJ-150\n"), std::string::npos);
  // 400's part has no multiplier, so 400 is not composite.
  EXPECT_NE(fixed.find("BOX-400"), std::string::npos);
  EXPECT_EQ(fixed.substr(0, fixed.find('\n') + 1),
            "           1  2 CJ-150       P  415  3 AL                      0       15    ;DESC CJ-150\n");
}

// Lengths of one unit are summed before they are divided. Rounding each row by itself would give
// 10 + 3 = 13 here too, but the sum is what the pair holds.
TEST_F(DqmReport, MeasuredLengthsAreDividedAndRoundedUp) {
  DQM_URD_CUID_Report report;
  report.rows = {{300, 1, 0, 100.0}, {300, 1, 0, 23.4}, {301, 1, 0, 123.9}};
  ASSERT_EQ(fileDQMControl_writeURDReport(&pairs, &report, &file), 0);
  EXPECT_EQ(quantityOf(300), 13);   // 123.4 / 10 rounded up
  EXPECT_EQ(quantityOf(301), 123);  // no divisor: the length's integer part
  DMQ_REPORT_CUID_AllPairs exact;
  report.rows = {{300, 1, 0, 120.0}};
  fileDQMControl_writeURDReport(&exact, &report, &file);
  // An exact multiple is not pushed up: 120 / 10 stays 12.
  EXPECT_EQ(dqmFiles::reportedQuantity(exact.pairs[0]), 12);
}

// Converting a double outside the int range is undefined in C++, so the limits are checked before
// the conversion. NaN gives 0, and 2147483646.9 still fits and loses only its fraction.
TEST_F(DqmReport, QuantitiesBeyondTheIntRangeAreClamped) {
  struct Case {
    int measure;
    double quantity;
    int expected;
  } const cases[] = {
      {0, 4294967296.0, 2147483647},  {0, -1e300, -2147483647 - 1}, {0, std::nan(""), 0},
      {1, 1e300, 2147483647},         {1, 1e12, 2147483647},         {0, 2147483646.9, 2147483646},
  };
  for (Case const& c : cases) {
    // The pair has no unit entry, so this also requires that a null entry is read as having no
    // divisor.
    DQM_REPORT_CUID_Pair pair;
    pair.measure = c.measure;
    pair.quantity = c.quantity;
    EXPECT_EQ(dqmFiles::reportedQuantity(pair), c.expected) << c.measure << " " << c.quantity;
  }
}

TEST_F(DqmReport, PairsSortByCodeAndEqualCodesKeepTheirOrder) {
  DQM_URD_CUID_Report report;
  report.rows = {{300, 1, 0, 1}, {7, 0, 0, 1}, {150, 0, 0, 1}, {5, 0, 0, 1}};
  fileDQMControl_writeURDReport(&pairs, &report, &file);
  fileDQMControl_sortReportPairs(&pairs);
  std::vector<int> ids;
  for (auto const& p : pairs.pairs) ids.push_back(p.id);
  // The codes order as CAB-300, CJ-150, SAME, SAME. Units 7 and 5 tie and keep the order of their
  // rows, not that of their ids.
  EXPECT_EQ(ids, (std::vector<int>{300, 150, 7, 5}));
  // A missing output stream and an empty list of pairs are both errors.
  EXPECT_EQ(fileDQMControl_exportReportPairs(nullptr, &pairs, true), kError);
  DMQ_REPORT_CUID_AllPairs empty;
  EXPECT_EQ(fileDQMControl_exportReportPairs(stdout, &empty, true), kError);
}

// The ten widths are taken together or not at all: nine numbers, eleven numbers or one that is no
// number bring back all the defaults, 8 for the first and 9 for the last. Text after a closing
// quote is ignored.
TEST(DqmReportWidths, TenIntegersOrAllDefaults) {
  struct Case {
    const char16_t* value;
    int first, last;
  } cases[] = {
      {u"\"1,2,3,4,5,6,7,8,9,10\" ignored", 1, 10},
      {u"1,2,3,4,5,6,7,8,9", 8, 9},  // nine numbers
      {u"1,2,3,4,5,6,7,8,9,10,11", 8, 9},
      {u"1,2,3,4,5,6,7,8,9,x", 8, 9},
      {u"", 8, 9},
  };
  for (Case const& c : cases) {
    int w[10];
    dqmFiles::reportWidths(c.value, w);
    EXPECT_EQ(w[0], c.first) << rt::toUtf8(c.value);
    EXPECT_EQ(w[9], c.last) << rt::toUtf8(c.value);
  }
}

TEST(DqmStreetLights, DefinitionsAndCombinationsOfTheSamples) {
  DQM_DECSL_Defs defs;
  ASSERT_EQ(dqmFiles::readStreetLightTexts(defs, sample("urd-sl-dec.ctl"), sample("urd-sl-dec-valid.ctl"), nullptr), 0);
  ASSERT_EQ(defs.colours.size(), 2u);
  EXPECT_EQ(fileDQMControl_getColourByCode(&defs, 2)->name, u"Black");
  EXPECT_EQ(fileDQMControl_getColourByCode(&defs, 9), nullptr);
  ASSERT_EQ(defs.parts.size(), 5u);
  EXPECT_EQ(fileDQMControl_findDefIndex(&defs, u"LUM-40"), 3);
  EXPECT_EQ(fileDQMControl_findDefIndex(&defs, u"nothing"), -1);
  // The part passed in supplies only its name; the code then chooses the variant, so the first
  // part leads to the entry of the same name in colour 2.
  DQM_DECSL_Part const* black = fileDQMControl_findDefByNameAndCode(&defs, &defs.parts[0], 2);
  ASSERT_TRUE(black);
  EXPECT_EQ(black->dqmId, 111);
  EXPECT_EQ(defs.parts[2].rotationMode, u"P2");
  // "BRACKET = NONE" then a luminaire: no bracket; "LUMINARE" adds like "LUMINAIRE".
  ASSERT_EQ(defs.combinations.size(), 2u);
  EXPECT_EQ(defs.combinations[0].bracket, -1);
  EXPECT_EQ(defs.combinations[0].luminaire, 3);
  EXPECT_EQ(defs.combinations[1].bracket, 2);
  EXPECT_EQ(defs.combinations[1].additionalId, 104);
  // Pole, bracket and luminaire are positions in defs.parts, not DQM ids: luminaire 3 is the index
  // found for LUM-40 above.
  EXPECT_EQ(fileDQMControl_getPBLFromIDs(&defs, 0, 2, 3), &defs.combinations[1]);
  EXPECT_EQ(fileDQMControl_getPBLFromIDs(&defs, 0, 2, 4), nullptr);
  EXPECT_EQ(defs.text.font, 1);
  EXPECT_DOUBLE_EQ(defs.text.height, 2.5);
  EXPECT_DOUBLE_EQ(defs.text.width, 2.5);
  EXPECT_EQ(defs.text.colour, 3);
  EXPECT_EQ(defs.cell.weight, 2);
}

TEST(DqmStreetLights, UnknownNamesDropOrEmptyCombinations) {
  // Section headings are accepted in either case. P gets index 0 and L index 1, and the single
  // colour is needed because an empty colour list alone would make the status an error.
  const std::string parts = "START_COLOURS\nG, 1, 2\nstart_dm\nP, 1, Pole, PP, C1, , 0, 5, 0\nL, 1, Lum, LL, C2, , 0, 6, 0\n";
  struct Case {
    const char* validation;
    size_t combinations;
    int bracket;
  } cases[] = {
      {"POLE = NOPE\nLUMINAIRE = L\n", 0, 0},                  // unknown pole: nothing stored
      {"POLE = NOPE\nLUMINAIRE = L\nPOLE = P\nLUMINAIRE = L\n", 1, -1},  // until a known pole is named
      {"POLE = P\nBRACKET = MISSING\nLUMINAIRE = L\n", 1, -1},  // unknown bracket: no bracket
      {"POLE = P\nLUMINAIRE = MISSING\n", 0, 0},               // unknown luminaire drops it
  };
  for (Case const& c : cases) {
    DQM_DECSL_Defs defs;
    const int status = dqmFiles::readStreetLightTexts(defs, parts, c.validation, nullptr);
    ASSERT_EQ(defs.combinations.size(), c.combinations) << c.validation;
    EXPECT_EQ(status, c.combinations ? 0 : kError) << c.validation;
    // back() on an empty vector is undefined, so the bracket is compared only where a combination
    // is expected.
    if (c.combinations) {
      EXPECT_EQ(defs.combinations.back().bracket, c.bracket) << c.validation;
    }
  }
  DQM_DECSL_Defs missing;
  EXPECT_EQ(fileDQMControl_readURDSLDecFile(&missing, u"/nonexistent/a.ctl", u"/nonexistent/b.ctl"), kError);
  EXPECT_TRUE(missing.parts.empty());
}

}  // namespace

// Declared outside the unnamed namespace and with C linkage so that it names the fuzz target's own
// entry function.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size);

namespace {

// The readers' fuzz seeds, and each of them cut at every length, read without a fault (the fuzz
// target is linked into this test).
TEST(DqmSeeds, EverySeedAndItsPrefixesRead) {
  for (const auto& file : std::filesystem::directory_iterator(QV_DQM_SEEDS)) {
    // Names the seed in any failure reported below, since all seeds share one test.
    SCOPED_TRACE(file.path().string());
    std::string bytes;
    ASSERT_EQ(rt::readWholeOsFile(file.path().string(), bytes), 0);
    // The step grows with the length: 0 to 8 one by one, then 10, 12, 14, 16, 19 and so on. Long
    // seeds therefore need few runs, while short prefixes are covered densely.
    for (size_t n = 0; n <= bytes.size(); n += 1 + n / 8)
      EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), n), 0);
  }
}

}  // namespace
