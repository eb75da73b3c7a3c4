// Element checksums: what each path clears, limits and adds, on elements from the fixture builder.
#include <gtest/gtest.h>

#include <cstring>

#include "qvMath/qvMathElmChecksum.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlScanCriteria.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlLevel.h"
#include "host/testing/DgnFixture.h"
#include "qvMath/qvMathChecksum.h"
#include "qvMisc/qvMisc.h"
#include "com/comLog.h"
#include "host/dgn/mdlLinkage.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/pattern/mdlPattern.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvStatus/qvStatus.h"
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using qv::kError;

namespace {

// Starts from zeroed options and a checksum of 0, with method 0 and no log, so two results can
// differ only through the element, the coordinate path, the flags or the model. A test that
// compares runs has to keep the other arguments equal.
uint32_t sum(MSElementCP el, bool withCoords, uint32_t flags, DgnModelRefP model = nullptr) {
  QVLIB_CHECKSUMOPTIONS o{};
  o.flags = flags;
  uint32_t c = 0;
  qvMath_addCheckSumForElement(el, &c, withCoords, &o, 0, model, nullptr);
  return c;
}

// The order of the members matters: m is initialised from fb, so fb must stay declared first. The
// elements live in the builder's model, and the fixture must outlive every use of m.
struct Fixture {
  dgnTest::FileBuilder fb;
  dgnTest::ModelBuilder m = fb.Model();
  // Hands back a copy, so a test can alter the element without touching the model. A failed read
  // is reported with EXPECT because ASSERT cannot be used in a function that returns a value.
  MSElement at(UInt32 pos) {
    MSElement el;
    EXPECT_EQ(m.Model().ReadElement(&el, pos), DGN_SUCCESS);
    return el;
  }
};

TEST(ElementChecksum, CoordinateClearingPathIgnoresPlacementIdentityAndLevelButNotColour) {
  Fixture f;
  LevelId walls = f.fb.Level(u"Walls");
  MSElement a = f.at(f.m.Line({0, 0, 0}, {10, 0, 0}));
  // Differs from the first line in its points, its level and its element id, but shares the
  // default symbology, so equal checksums mean that all three differences were cleared.
  MSElement b = f.at(f.m.OnLevel(walls).Line({5, 5, 5}, {20, 1, 3}));
  // Without this guard the equality below could hold simply because both ids were the same.
  ASSERT_NE(a.ehdr.elementId, b.ehdr.elementId);
  EXPECT_EQ(sum(&a, false, 0), sum(&b, false, 0));
  EXPECT_NE(sum(&a, true, 0), sum(&b, true, 0)) << "the full path hashes the points";
  MSElement red = f.at(f.m.Colour(3).Line({0, 0, 0}, {10, 0, 0}));
  EXPECT_NE(sum(&a, false, 0), sum(&red, false, 0));
  // The same pair that differed by colour one line earlier now agrees, which pins the difference
  // on the symbology that this flag clears.
  EXPECT_EQ(sum(&a, false, QVCHECKSUM_biClearSymbology), sum(&red, false, QVCHECKSUM_biClearSymbology));
}

TEST(ElementChecksum, FullPathHashesATextOverItsFixedSizeUnlessAskedForTheWholeText) {
  Fixture f;
  // The two texts have equal length and share their first eleven characters, so everything that
  // could tell them apart lies in the last three letters.
  MSElement a = f.at(f.m.Text(u"ABCDEFGHIJ one", {0, 0, 0}, 1));
  MSElement b = f.at(f.m.Text(u"ABCDEFGHIJ two", {0, 0, 0}, 1));
  // These flags keep the element id and the modification time in the hash. Both fields are
  // therefore copied from one element to the other below, otherwise they would make the sums
  // differ whatever the text says.
  uint32_t keep = QVCHECKSUM_biMatchUnique | QVCHECKSUM_biMatchModifyDate;
  std::memcpy(&b.ehdr.elementId, &a.ehdr.elementId, 8);
  b.ehdr.lastModified = a.ehdr.lastModified;
  EXPECT_EQ(sum(&a, true, 0), sum(&b, true, 0));
  EXPECT_EQ(sum(&a, true, keep), sum(&b, true, keep)) << "the texts differ only past byte 208";
  // With the whole text hashed, the last three letters count and the sums part, which also proves
  // that the equalities above come from the length limit.
  EXPECT_NE(sum(&a, true, QVCHECKSUM_biFullTextLength), sum(&b, true, QVCHECKSUM_biFullTextLength));
}

TEST(ElementChecksum, HighColourIsHashedAsZeroWithItsRgbTextWhenAsked) {
  Fixture f;
  f.fb.Activate();
  // The low three bytes, FF8000, are the digits of the RGB text expected further down.
  UInt32 trueColour = 0x01FF8000;   // RGB FF8000
  MSElement high = f.at(f.m.Colour(trueColour).Line({0, 0, 0}, {1, 0, 0}));
  // A copy with only the colour set to 0 has the same id, time and points as the coloured line, so
  // the comparison isolates the colour.
  MSElement zero = high;
  zero.hdr.dhdr.colour = 0;
  uint32_t clear = QVCHECKSUM_biClearHighColour;
  EXPECT_EQ(sum(&high, false, clear, f.m.Ref()), sum(&zero, false, 0, f.m.Ref()));
  // With the RGB option the six-character text is hashed over its first six bytes.
  uint32_t expected = qvMath_calcCRC32(sum(&zero, false, 0, f.m.Ref()), u"FF8000", 6);
  // The RGB text continues from the checksum of the zero-coloured element rather than being hashed
  // separately. Six bytes of UTF-16 are three characters, so FF8 is the part of FF8000 that enters
  // the sum.
  EXPECT_EQ(sum(&high, false, clear | QVCHECKSUM_biMatchRGBColour, f.m.Ref()), expected);
}

TEST(ElementChecksum, IgnoredTagsAddNothingAndUnknownTypesOnlyTheirHeader) {
  Fixture f;
  UInt32 line = f.m.Line({0, 0, 0}, {1, 0, 0});
  MSElement tag = f.at(f.m.TagText(line, u"S", u"T", u"v", {0, 0, 0}));
  // The checksum starts at 0 and an ignored tag must leave it there. The next line shows that the
  // same tag does count without the flag.
  EXPECT_EQ(sum(&tag, false, QVCHECKSUM_biIgnoreTags), 0u);
  EXPECT_NE(sum(&tag, false, 0), 0u);
  MSElement el = f.at(line);
  MSElement other = el;
  // Type 120 plays the unknown type. Both copies carry it, so their headers are identical and only
  // the byte changed below can separate them.
  other.ehdr.type = 120;
  MSElement other2 = other;
  // XOR with a non-zero value changes the content whatever it held before, so the two copies are
  // certain to differ here.
  other2.buf[40] ^= 0x7;   // past the element header: not hashed for an unknown type
  EXPECT_EQ(sum(&other, false, 0), sum(&other2, false, 0));
}

TEST(ElementChecksum, DescriptorOfACellAddsItsComponentsNotItsHeader) {
  Fixture f;
  UInt32 pos = f.m.CellOfThree(u"DOOR");
  MSElementDescrP cell = nullptr;
  // The test owns the descriptor it reads here and has to release it with mdlElmdscr_freeAll at
  // the end.
  ASSERT_GT(mdlElmdscr_read(&cell, pos, f.m.Ref(), false, nullptr), 0);
  QVLIB_CHECKSUMOPTIONS o{};
  uint32_t whole = 0, parts = 0;
  ASSERT_EQ(qvMath_addCheckSumForElmDescr(cell, f.m.Ref(), true, &whole, &o, 0, nullptr), 0);
  // Rebuilds the sum by hand: the same options and a start of 0, one call per component along the
  // sibling links. The cell's own element is left out, so equality shows that the descriptor walk
  // leaves it out too, and that it visits the components in this order.
  for (MSElementDescrP c = cell->h.firstElem; c; c = c->h.next)
    qvMath_addCheckSumForElement(&c->el, &parts, true, &o, 0, f.m.Ref(), nullptr);
  EXPECT_EQ(whole, parts);
  // Rules out the trivial agreement of two sums to which nothing was added.
  EXPECT_NE(whole, 0u);
  // The 7 is a marker: a call refused for its null descriptor must return kError and leave the
  // caller's running checksum as it was.
  uint32_t untouched = 7;
  EXPECT_EQ(qvMath_addCheckSumForElmDescr(nullptr, f.m.Ref(), true, &untouched, &o, 0, nullptr), kError);
  EXPECT_EQ(untouched, 7u);
  mdlElmdscr_freeAll(&cell);
}

TEST(ElementChecksum, CellLevelsFollowTheLevelNames) {
  Fixture f;
  LevelId walls = f.fb.Level(u"Walls");
  UInt32 a = f.m.OnLevel(walls).CellOfThree(u"A");
  // This cell has another name and another place but the same level, so equal sums show that
  // neither the cell's name nor its coordinates take part.
  UInt32 b = f.m.OnLevel(walls).CellOfThree(u"B", {50, 0, 0});
  MSElementDescrP da = nullptr, db = nullptr;
  ASSERT_GT(mdlElmdscr_read(&da, a, f.m.Ref(), false, nullptr), 0);
  ASSERT_GT(mdlElmdscr_read(&db, b, f.m.Ref(), false, nullptr), 0);
  uint32_t ca = 0, cb = 0;
  ASSERT_EQ(qvMath_addChecksumForCellLevels(da, f.m.Ref(), &ca, nullptr), 0);
  ASSERT_EQ(qvMath_addChecksumForCellLevels(db, f.m.Ref(), &cb, nullptr), 0);
  EXPECT_EQ(ca, cb);
  EXPECT_NE(ca, 0u);
  // Only the level's name changes; its id and the descriptor already read stay the same. A
  // different sum afterwards therefore shows that the name is looked up through the model at the
  // time of the call.
  ASSERT_EQ(mdlLevel_setName(f.m.Ref(), walls, u"Walls2"), 0);
  uint32_t renamed = 0;
  qvMath_addChecksumForCellLevels(da, f.m.Ref(), &renamed, nullptr);
  EXPECT_NE(renamed, ca);
  EXPECT_EQ(qvMath_addChecksumForCellLevels(nullptr, f.m.Ref(), &renamed, nullptr), kError);
  mdlElmdscr_freeAll(&da);
  mdlElmdscr_freeAll(&db);
}

// The hash log is a debug-level-2 diagnostic of the log folder and never changes a checksum.
TEST(ElementChecksum, HashLogOnlyAtDebugLevelTwoAndNeverChangesTheChecksum) {
  Fixture f;
  MSElement line = f.at(f.m.Line({0, 0, 0}, {10, 0, 0}));
  rt::testing::TempDir dir;
  // Configuration variables and log state are shared by the whole process. They are reset before
  // and after the test, so neither earlier nor later tests influence each other through them.
  mdlSystem_resetCfgVars();
  comLog_resetForTests();
  std::u16string folder;
  for (char c : dir.path() + "/logs") folder += char16_t(c);
  ASSERT_EQ(mdlSystem_defineCfgVar(u"QUORVEX_LOG_FILE_DIR", folder.c_str(), ConfigurationVariableLevel::User), 0);
  rt_FILE* log = nullptr;
  // A null holder is refused, since there would be nowhere to store the opened log.
  EXPECT_FALSE(qvMath_openHashLog(u"x", nullptr));
  comLog_setThreshold(1);
  // At threshold 1 the log is refused and the holder stays null. The same call succeeds once the
  // threshold is 2, so the level alone decides.
  EXPECT_FALSE(qvMath_openHashLog(u"qvtest", &log));
  EXPECT_EQ(log, nullptr);
  comLog_setThreshold(2);
  ASSERT_TRUE(qvMath_openHashLog(u"qvtest", &log));
  EXPECT_FALSE(qvMath_openHashLog(u"qvtest", &log)) << "one holder holds one log";
  QVLIB_CHECKSUMOPTIONS o{};
  // Runs both methods on both coordinate paths, four combinations in all, because each may log at
  // different points.
  for (int method : {0, 1})
    for (bool withCoords : {false, true}) {
      // Both arrays start at zero and are compared over all five words, so a method that writes
      // more than one word is covered as well.
      uint32_t logged[5] = {}, plain[5] = {};
      qvMath_addCheckSumForElement(&line, logged, withCoords, &o, method, f.m.Ref(), log);
      qvMath_addCheckSumForElement(&line, plain, withCoords, &o, method, f.m.Ref(), nullptr);
      EXPECT_EQ(0, std::memcmp(logged, plain, sizeof plain)) << method << withCoords;
    }
  // Closing also sets the holder back to null, which lets the same variable be used to open a log
  // again.
  qvMath_closeHashLog(&log);
  EXPECT_EQ(log, nullptr);
  char16_t path[512];
  // The file name is the name given at opening, an underscore, the text from
  // qvMisc_getMSFormatString and the extension. The path must be built before the resets below,
  // while the folder variable still points into the temporary directory.
  ASSERT_EQ(comLog_buildNamedLogPath(path, (std::u16string(u"qvtest_") + qvMisc_getMSFormatString(false) + u".log").c_str()), 0);
  rt_FILE* written = rt_wfopen(path, u"r");
  ASSERT_NE(written, nullptr) << "the log lies in the log folder";
  rt_fclose(written);
  comLog_resetForTests();
  mdlSystem_resetCfgVars();
}

// An element with a dependency linkage loses its modification time and geometry unless
// dependencies are matched.
TEST(ElementChecksum, DependencyLinkageLimitsTheFullPathToTheHeaders) {
  Fixture f;
  MSElement a = f.at(f.m.Line({0, 0, 0}, {10, 0, 0}));
  MSElement b = a;
  // The modification time is the single difference between a and b, so each comparison below tells
  // whether that time was hashed.
  b.ehdr.lastModified += 5000;
  const UInt32 roots[3] = {1, 0, 0};
  // The linkage to append: its header followed directly by three 32-bit values, laid out as one
  // block so that it can be passed by address and size.
  struct {
    LinkageHeader h;
    UInt32 data[3];
  } dep{{0, LINKAGEID_Dependency}, {roots[0], roots[1], roots[2]}};
  // The length is stored in 16-bit words, hence the byte size divided by 2. It has to be set
  // before the block is appended.
  mdlLinkage_setWords(&dep.h, int(sizeof dep / 2));
  // The linkage goes onto copies, and the plain a and b remain as a control group.
  MSElement da = a, db = b;
  ASSERT_EQ(mdlElement_appendAttributes(&da, int(sizeof dep), &dep), 0);
  ASSERT_EQ(mdlElement_appendAttributes(&db, int(sizeof dep), &dep), 0);
  uint32_t base = QVCHECKSUM_biMatchUnique | QVCHECKSUM_biMatchModifyDate;
  // The control: without a linkage the same flags do hash the time, so the equality on the next
  // line is the linkage's doing.
  EXPECT_NE(sum(&a, true, base), sum(&b, true, base));
  EXPECT_EQ(sum(&da, true, base), sum(&db, true, base)) << "headers only, modification time cleared";
  // Matching dependencies lifts the limit, and the differing modification time counts again.
  EXPECT_NE(sum(&da, true, base | QVCHECKSUM_biMatchDependencies),
            sum(&db, true, base | QVCHECKSUM_biMatchDependencies));
}

// An associative region's pattern: the cell by its id when it has one, else by its name, then
// the modifiers, the minimum and maximum line, the symbology and the hole style, as one text
// hashed over its character count of bytes.
TEST(ElementChecksum, AssociativeRegionHashesItsPatternCellLinesAndHoleStyle) {
  Fixture f;
  // A closed square whose last point repeats the first. It is const because each case works on its
  // own copy.
  const MSElement region = f.at(f.m.Shape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}));
  struct Case {
    const char* what;
    UInt64 cellId;
    Int32 minLine, maxLine;
    Int16 holeStyle;
    const char16_t* text;
  } const cases[] = {
      {"named cell", 0, 0, 0, 0, u"BRICK544003250"},
      {"cell by id", 42, 0, 0, 0, u"42544003250"},
      {"id past 32 bits: its low 32", 0x100000007ull, 0, 0, 0, u"7544003250"},
      {"multi-line lines", 0, 1, 3, 0, u"BRICK544133250"},
      {"parity holes", 0, 0, 0, 1, u"BRICK544003251"},
  };
  QVLIB_CHECKSUMFLAGS flags{};
  for (Case const& c : cases) {
    // A fresh copy for each case keeps patterns from piling up on one element.
    MSElement el = region;
    PatternParams p{};
    p.modifiers = PATTERNPARAMS_Cell | PATTERNPARAMS_Color;   // 544
    p.colour = 3, p.weight = 2, p.style = 5;
    // Five letters and the terminating null make six UTF-16 units, which are the 12 bytes copied.
    std::memcpy(p.cellName, u"BRICK", 12);
    p.cellId = c.cellId, p.minLine = c.minLine, p.maxLine = c.maxLine, p.holeStyle = c.holeStyle;
    ASSERT_EQ(mdlPattern_addAssociative(&el, &p), DGN_SUCCESS);
    const std::u16string text = c.text;
    // Starting at 7 instead of 0 shows that the function carries on the caller's checksum and does
    // not begin a new one.
    uint32_t got = 7;
    EXPECT_EQ(qvMath_addChecksumForAssociativeRegion(&el, &got, false, &flags, 0), 0);
    // The length passed is the number of characters but counts bytes. For a text of 14 characters
    // it covers 14 bytes, which are its first seven UTF-16 characters: BRICK54 in the first case.
    const uint32_t expected = qvMath_calcCRC32(7, text.data(), text.size());
    EXPECT_EQ(got, expected) << c.what;
  }
}

// The hash log describes a text node's headers in three lines and an ellipse's in its short
// header line and the two display-header lines.
TEST(ElementChecksum, HashLogDescribesTextNodeAndEllipseHeaders) {
  Fixture f;
  const MSElement node = f.at(f.m.TextNode({u"one", u"two"}, {0, 0, 0}, 2.0));
  const MSElement ellipse = f.at(f.m.Ellipse({0, 0, 0}, 5, 3));
  rt::testing::TempDir dir;
  mdlSystem_resetCfgVars();
  comLog_resetForTests();
  ASSERT_EQ(mdlSystem_defineCfgVar(u"QUORVEX_LOG_FILE_DIR", dir.win().c_str(), ConfigurationVariableLevel::User), 0);
  comLog_setThreshold(2);
  rt_FILE* log = nullptr;
  ASSERT_TRUE(qvMath_openHashLog(u"qvheaders", &log));
  QVLIB_CHECKSUMOPTIONS o{};
  // Id, modification time and level are kept in the hash so that the logged header shows the
  // element's own values, which are the ones the expected line below is built from.
  o.flags = QVCHECKSUM_biMatchUnique | QVCHECKSUM_biMatchModifyDate | QVCHECKSUM_biMatchLevel;
  uint32_t c = 0;
  qvMath_addCheckSumForElement(&node, &c, true, &o, 0, f.m.Ref(), log);
  qvMath_addCheckSumForElement(&ellipse, &c, true, &o, 0, f.m.Ref(), log);
  // The log has to be closed before it is read, so that all buffered output has reached the file.
  qvMath_closeHashLog(&log);
  char16_t path[512];
  ASSERT_EQ(comLog_buildNamedLogPath(path, (std::u16string(u"qvheaders_") + qvMisc_getMSFormatString(false) + u".log").c_str()), 0);
  // Binary mode keeps the line ends as written, because the checks below work with exact offsets
  // around the newline.
  std::ifstream in(rt::osPath(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string log8 = text.str();
  // Formats with the runtime's wide formatter and then narrows each character to one byte, so that
  // the result can be searched for in the log's bytes. This fits plain ASCII output of fewer than
  // 512 characters.
  auto line = [](const char16_t* form, auto... args) {
    char16_t buf[512];
    rt_snwprintf(buf, 512, form, args...);
    std::string out;
    for (const char16_t* p = buf; *p; ++p) out += char(*p);
    return out;
  };
  const UInt16 nf = node.ehdr.flags, np = node.hdr.dhdr.props;
  // The flags appear first as their low ten bits and then as single bits. Bits 6 and 7 lie inside
  // those ten and so show up twice, followed by bits 10 to 15, the sizes, the level, the id and
  // the time.
  const std::string nodeHeader =
      line(u"elmSP type %d, ehdr: %d %d %d %d %d %d %d %d %d %d %d %u %I64u %lf", 7, nf & 0x3FF, (nf >> 6) & 1,
           (nf >> 7) & 1, (nf >> 10) & 1, (nf >> 11) & 1, (nf >> 12) & 1, (nf >> 13) & 1, (nf >> 14) & 1, (nf >> 15) & 1,
           int(node.ehdr.sizeWords), int(node.ehdr.attrOffset), unsigned(node.ehdr.level),
           (unsigned long long)node.ehdr.elementId, node.ehdr.lastModified);
  const size_t textNode = log8.find("Text Node: componentCount = 2");
  ASSERT_NE(textNode, std::string::npos) << log8;
  // The position after the newline that ends the component-count line must be where the full
  // header line begins, so the check covers both its content and its place.
  EXPECT_EQ(log8.find(nodeHeader), log8.find('\n', textNode) + 1) << log8;
  const size_t dhdr = log8.find("elmSP dhdr: ", textNode);
  ASSERT_NE(dhdr, std::string::npos) << log8;
  // Searching from the display-header line onwards and comparing with the start of the next line
  // proves that the two lines are adjacent.
  EXPECT_EQ(log8.find("elmSP dhdr props.b: ", dhdr), log8.find('\n', dhdr) + 1) << log8;
  // The low four bits form one number and bits 4 to 15 follow one by one, which gives the thirteen
  // values of the format.
  const std::string props = line(u"elmSP dhdr props.b: %d %d %d %d %d %d %d %d %d %d %d %d %d", np & 0xF,
                                 (np >> 4) & 1, (np >> 5) & 1, (np >> 6) & 1, (np >> 7) & 1, (np >> 8) & 1, (np >> 9) & 1,
                                 (np >> 10) & 1, (np >> 11) & 1, (np >> 12) & 1, (np >> 13) & 1, (np >> 14) & 1,
                                 (np >> 15) & 1);
  EXPECT_NE(log8.find(props, dhdr), std::string::npos) << log8;
  // The ellipse: its short header line, then its display header.
  const size_t shortLine = log8.find("elmSP type 15, ehdr: ");
  ASSERT_NE(shortLine, std::string::npos) << log8;
  const size_t next = log8.find('\n', shortLine) + 1;
  // The 12 and the 20 below are the lengths of the two prefixes, so compare looks at just the
  // start of each line and ignores the values behind it.
  EXPECT_EQ(log8.compare(next, 12, "elmSP dhdr: "), 0) << log8;
  EXPECT_EQ(log8.compare(log8.find('\n', next) + 1, 20, "elmSP dhdr props.b: "), 0) << log8;
  comLog_resetForTests();
  mdlSystem_resetCfgVars();
}

}  // namespace

namespace {

// The model checksum a certification computes: the host's descriptor scan hands each element
// with its components to the descriptor walk; or its reference scan hands each element's
// reference over, read in place.
uint32_t scannedChecksum(DgnModelRefP ref, QVLIB_CHECKSUMOPTIONS const& o, bool byReference = false,
                         bool withCoords = true) {
  // The scan callbacks are plain functions without captures, so everything they need travels
  // through their void pointer. The checksum builds up here from element to element and therefore
  // depends on the order of the scan.
  struct Run {
    DgnModelRefP ref;
    QVLIB_CHECKSUMOPTIONS const* o;
    bool withCoords;
    uint32_t crc;
  } run{ref, &o, withCoords, 0};
  ScanCriteriaP scan = mdlScanCriteria_create();
  mdlScanCriteria_setModel(scan, ref);
  if (byReference) {
    // The return type and the callback have to match: references go to the reference callback,
    // descriptors to the descriptor callback in the other branch.
    mdlScanCriteria_setReturnType(scan, SCAN_RETURN_ELEMREF, false, false);
    auto step = [](ElementRefP e, void* arg, ScanCriteriaP) {
      auto& r = *static_cast<Run*>(arg);
      EXPECT_EQ(qvMath_addCheckSumForElementRef(e, r.ref, r.withCoords, &r.crc, r.o, 0, nullptr), 0);
      // Returning 0 lets the scan go on to the next element.
      return 0;
    };
    mdlScanCriteria_setElemRefCallback(scan, step, &run);
  } else {
    mdlScanCriteria_setReturnType(scan, SCAN_RETURN_ELMDSCR, false, false);
    auto step = [](MSElementDescrP d, void* arg, ScanCriteriaP) {
      auto& r = *static_cast<Run*>(arg);
      qvMath_addCheckSumForElmDescr(d, r.ref, r.withCoords, &r.crc, r.o, 0, nullptr);
      return 0;
    };
    mdlScanCriteria_setElmDscrCallback(scan, step, &run);
  }
  // The scan must report the end of the model; a scan that stopped early would leave a checksum of
  // only part of it. The Run object lives on this function's stack, which is enough because the
  // callbacks run during this call.
  EXPECT_EQ(mdlScanCriteria_scan(scan, nullptr, nullptr, nullptr), DGN_SCAN_END_OF_MODEL);
  mdlScanCriteria_free(scan);
  return run.crc;
}

// The same by the plain rule: every record after the control element by position, copied on its
// own, deleted ones left out; components follow their header in storage order, and a complex
// header adds itself (with a cell's name after it) only in the sound form.
uint32_t referenceChecksum(DgnModelRefP ref, QVLIB_CHECKSUMOPTIONS const& o) {
  // A reference without a model gives null here. The loop condition then fails at once and the
  // checksum stays 0.
  DgnModelP model = mdlModelRef_getDgnModel(ref);
  auto el = std::make_unique<MSElement>();
  uint32_t crc = 0;
  // Position 0 is the control element, so the walk begins at 1 and ends before the end-of-file
  // position.
  for (UInt32 p = 1; model && p < model->GetEof(); ++p) {
    MSElementCP record = model->PeekElement(p);
    if (record->ehdr.flags & MSELM_FLAG_DELETED) continue;
    // A record holds only its own size, given in 16-bit words, so no more than that is copied. The
    // buffer is reused, and bytes beyond the size may come from an earlier record.
    std::memcpy(el.get(), record, size_t(record->ehdr.sizeWords) * 2);
    if (!(el->ehdr.flags & MSELM_FLAG_COMPLEX_HEADER)) {
      qvMath_addCheckSumForElement(el.get(), &crc, true, &o, 0, ref, nullptr);
      continue;
    }
    // Skipping a header does not skip its components: they are records of their own at later
    // positions and are added when the loop reaches them.
    if (!(o.flags & QVCHECKSUM_biMatchComplexHeaders)) continue;
    qvMath_addCheckSumForElement(el.get(), &crc, true, &o, 0, ref, nullptr);
    std::u16string name(512, u'\0');
    if (el->GetType() == MSELM_TYPE_CellHeader && mdlCell_extractName(name.data(), 512, el.get()) == 0) {
      // Cuts the 512-character buffer at the terminating null, so that the padding is not hashed.
      name.resize(std::char_traits<char16_t>::length(name.c_str()));
      // Here the whole name counts, two bytes per character: TREE adds 8 bytes after its header.
      crc = qvMath_calcCRC32(crc, name.data(), name.size() * 2);
    }
  }
  return crc;
}

// Texts of every length from 1 to 17 characters (element sizes across the CRC's block and
// tail lengths), lines, a cell, a cell with a cell in it, a complex chain and deleted elements
// (a lone one, a whole cell and a cell's component) among them.
void awkwardElements(dgnTest::ModelBuilder m) {
  const std::u16string letters = u"ABCDEFGHIJKLMNOPQ";
  for (size_t n = 1; n <= letters.size(); ++n) {
    m.Text(letters.substr(0, n).c_str(), {double(n), 0, 0}, 1.0);
    m.Line({0, double(n), 0}, {double(n), double(n), 0});
  }
  m.CellOfThree(u"TREE", {5, 5, 0});
  auto outer = m.Cell(u"OUTER", {9, 9, 0});
  // Borrows the outer cell's header as a model for the inner one. It goes through a full-sized
  // buffer because the builder takes a whole MSElement, while the descriptor's memory ends with
  // the element.
  MSElementCP header = &outer.Descriptor()->el;   // a descriptor holds only its element's bytes
  auto inner = std::make_unique<MSElement>();
  std::memcpy(inner.get(), header, size_t(header->ehdr.sizeWords) * 2);
  outer.Line({0, 0, 0}, {1, 0, 0}).Nested(*inner, [](dgnTest::ComplexBuilder& c) { c.Line({0, 0, 0}, {0, 1, 0}); });
  outer.Add();
  m.ChainOfThree({20, 0, 0});
  // Each builder call returns the position of what it added, and that position is what gets
  // deleted.
  m.Model().DeleteElement(m.Line({7, 7, 0}, {8, 8, 0}));
  m.Model().DeleteElement(m.CellOfThree(u"GONE", {30, 0, 0}));
  // The header lies at the returned position and its components follow it, so adding 2 picks the
  // second of the three. The header and the other two components stay alive.
  m.Model().DeleteElement(m.CellOfThree(u"THINNED", {40, 0, 0}) + 2);   // one component of a cell
  // A live element after the deleted ones makes sure that a scan which stopped at them would give
  // a different sum.
  m.Ellipse({3, 3, 0}, 2, 1);
}

TEST(ModelChecksum, TheScannedChecksumIsTheStraightforwardOneOverAwkwardModels) {
  QVLIB_CHECKSUMOPTIONS certify{}, sound{}, cleared{};
  // The three sets build on each other: the sound form adds its flags to the certification set,
  // and the last one adds the clearing of coordinates to the sound form.
  certify.flags = QVCHECKSUM_biMatchLevel | QVCHECKSUM_biMatchDependencies | QVCHECKSUM_biFullTextLength |
                  QVCHECKSUM_biMatchLocked | QVCHECKSUM_biMatchFontNum;
  sound.flags = certify.flags | QVCHECKSUM_SOUND_FORM;
  cleared.flags = sound.flags | QVCHECKSUM_biClearCoords;
  struct Options {
    const char* name;
    QVLIB_CHECKSUMOPTIONS const* o;
  } const options[] = {{"certify", &certify}, {"sound form", &sound}, {"coordinates cleared", &cleared}};

  dgnTest::FileBuilder empty(u"empty.dgn"), awkward(u"awkward.dgn"), flat(u"flat.dgn", false);
  awkwardElements(awkward.Model());
  awkwardElements(flat.Model());
  // This pointer owns the file whose model references are collected below, so it must live until
  // the last checksum has been taken.
  std::unique_ptr<DgnFile> everything = dgnTest::buildEverythingFile(u"everything.dgn");
  std::vector<std::pair<std::string, DgnModelRefP>> models = {
      {"empty", empty.Model().Ref()}, {"awkward 3-D", awkward.Model().Ref()}, {"awkward 2-D", flat.Model().Ref()}};
  for (size_t i = 0; i < everything->GetModelCount(); ++i)
    models.emplace_back("everything model " + std::to_string(i), everything->GetModelByIndex(i)->GetModelRef());
  // The attachments of a master (nested, one not displayed), scanned through the attachment.
  dgnTest::ReferenceSet set = dgnTest::writeReferenceSet(dgnTest::tempDir());
  // Opening the master makes it the active model, from which the iterator then reaches the
  // attachments.
  ASSERT_EQ(mdlSystem_newDesignFile(dgnTest::wide(set.master).c_str()), DGN_SUCCESS);
  ModelRefIteratorP it = nullptr;
  ASSERT_EQ(mdlModelRefIterator_create(&it, mdlModelRef_getActive(),
                                       MODELREF_ITERATE_Root | MODELREF_ITERATE_References | MODELREF_ITERATE_NonDisplayed,
                                       -1),
            0);
  int attachments = 0;
  for (DgnModelRefP r = mdlModelRefIterator_getFirst(it); r; r = mdlModelRefIterator_getNext(it))
    models.emplace_back("reference set model " + std::to_string(attachments++), r);
  mdlModelRefIterator_free(&it);
  // Guards the coverage: if attachments failed to load, the loop below would simply check fewer
  // models and still pass.
  EXPECT_EQ(attachments, 4);

  for (auto const& [model, ref] : models)
    for (Options const& o : options) {
      SCOPED_TRACE(model + ", " + o.name);
      const uint32_t expected = referenceChecksum(ref, *o.o);
      // Three ways to the same number: the descriptor scan and the scan by reference must each
      // agree with the record-by-record walk.
      EXPECT_EQ(scannedChecksum(ref, *o.o), expected);
      EXPECT_EQ(scannedChecksum(ref, *o.o, true), expected) << "read in place";
      // The plain walk is written for the path with coordinates only, so without them the two
      // scans are compared with each other.
      EXPECT_EQ(scannedChecksum(ref, *o.o, true, false), scannedChecksum(ref, *o.o, false, false))
          << "without coordinates";
    }
  EXPECT_EQ(scannedChecksum(models[0].second, certify), 0u) << "an empty model adds nothing";
  // The awkward model contains cells and a chain, whose headers count only in the sound form, so
  // the two option sets must give different sums.
  EXPECT_NE(scannedChecksum(models[1].second, certify), scannedChecksum(models[1].second, sound));
  // Closes the session opened for the reference set, so that later tests do not find its master
  // still active.
  dgnHost_resetSession();
}

}  // namespace
