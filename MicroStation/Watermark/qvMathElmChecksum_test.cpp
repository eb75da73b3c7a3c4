// Element checksums: what each path clears, limits and adds, on elements from the fixture builder.
#include <gtest/gtest.h>

#include <cstring>

#include "MicroStation/Watermark/qvMathElmChecksum.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlLevel.h"
#include "host/testing/DgnFixture.h"
#include "qvMath/qvMathChecksum.h"
#include "qvMisc/qvMisc.h"
#include "com/comLog.h"
#include "host/dgn/mdlLinkage.h"
#include "host/config/mdlSystemCfgVar.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvStatus/qvStatus.h"
#include <string>

using qv::kError;

namespace {

// Compares checksums of elements that differ in a known respect, and so pins down what each option
// lets into the hash. Elements come from a Fixture, which builds them in a model and reads them
// back as copies that a test may alter without touching the model. Plain element checks go through
// sum, which starts from 0 with method 0 and no log, so two results are equal exactly when the
// hashes are. The descriptor, cell-level and log tests call the checksum functions directly, since
// they need another function, start value, method or log.
uint32_t sum(MSElementCP el, bool withCoords, uint32_t flags, DgnModelRefP model = nullptr) {
  QVLIB_CHECKSUMOPTIONS o{};
  o.flags = flags;
  uint32_t c = 0;
  qvMath_addCheckSumForElement(el, &c, withCoords, &o, 0, model, nullptr);
  return c;
}

struct Fixture {
  dgnTest::FileBuilder fb;
  dgnTest::ModelBuilder m = fb.Model();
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
  MSElement b = f.at(f.m.OnLevel(walls).Line({5, 5, 5}, {20, 1, 3}));
  ASSERT_NE(a.ehdr.elementId, b.ehdr.elementId);
  // The two lines differ in id, level, position and direction, yet must give one value when
  // coordinates are cleared.
  EXPECT_EQ(sum(&a, false, 0), sum(&b, false, 0));
  EXPECT_NE(sum(&a, true, 0), sum(&b, true, 0)) << "the full path hashes the points";
  MSElement red = f.at(f.m.Colour(3).Line({0, 0, 0}, {10, 0, 0}));
  EXPECT_NE(sum(&a, false, 0), sum(&red, false, 0));
  EXPECT_EQ(sum(&a, false, QVCHECKSUM_biClearSymbology), sum(&red, false, QVCHECKSUM_biClearSymbology));
}

TEST(ElementChecksum, FullPathHashesATextOverItsFixedSizeUnlessAskedForTheWholeText) {
  Fixture f;
  MSElement a = f.at(f.m.Text(u"ABCDEFGHIJ one", {0, 0, 0}, 1));
  MSElement b = f.at(f.m.Text(u"ABCDEFGHIJ two", {0, 0, 0}, 1));
  uint32_t keep = QVCHECKSUM_biMatchUnique | QVCHECKSUM_biMatchModifyDate;
  // Id and modification time are made equal, so that under keep the text is the one intended
  // difference left between the elements.
  std::memcpy(&b.ehdr.elementId, &a.ehdr.elementId, 8);
  b.ehdr.lastModified = a.ehdr.lastModified;
  EXPECT_EQ(sum(&a, true, 0), sum(&b, true, 0));
  EXPECT_EQ(sum(&a, true, keep), sum(&b, true, keep)) << "the texts differ only past byte 208";
  EXPECT_NE(sum(&a, true, QVCHECKSUM_biFullTextLength), sum(&b, true, QVCHECKSUM_biFullTextLength));
}

TEST(ElementChecksum, HighColourIsHashedAsZeroWithItsRgbTextWhenAsked) {
  Fixture f;
  f.fb.Activate();
  // The low three bytes, FF 80 00, are the colour that the expected text FF8000 spells.
  UInt32 trueColour = 0x01FF8000;   // RGB FF8000
  MSElement high = f.at(f.m.Colour(trueColour).Line({0, 0, 0}, {1, 0, 0}));
  MSElement zero = high;
  zero.hdr.dhdr.colour = 0;
  uint32_t clear = QVCHECKSUM_biClearHighColour;
  // Clearing must give what a line of colour 0 gives without the option, not merely leave the
  // colour out of the hash.
  EXPECT_EQ(sum(&high, false, clear, f.m.Ref()), sum(&zero, false, 0, f.m.Ref()));
  // With the RGB option the six-character text is hashed over its first six bytes.
  uint32_t expected = qvMath_calcCRC32(sum(&zero, false, 0, f.m.Ref()), u"FF8000", 6);
  EXPECT_EQ(sum(&high, false, clear | QVCHECKSUM_biMatchRGBColour, f.m.Ref()), expected);
}

TEST(ElementChecksum, IgnoredTagsAddNothingAndUnknownTypesOnlyTheirHeader) {
  Fixture f;
  UInt32 line = f.m.Line({0, 0, 0}, {1, 0, 0});
  MSElement tag = f.at(f.m.TagText(line, u"S", u"T", u"v", {0, 0, 0}));
  // The sum starts at 0, so 0 here means that nothing was hashed at all; the next check shows that
  // the same tag counts without the option.
  EXPECT_EQ(sum(&tag, false, QVCHECKSUM_biIgnoreTags), 0u);
  EXPECT_NE(sum(&tag, false, 0), 0u);
  MSElement el = f.at(line);
  MSElement other = el;
  other.ehdr.type = 120;
  MSElement other2 = other;
  // An exclusive-or with a nonzero value changes the data whatever it held, so the two elements
  // are sure to differ here.
  other2.buf[40] ^= 0x7;   // past the element header: not hashed for an unknown type
  EXPECT_EQ(sum(&other, false, 0), sum(&other2, false, 0));
}

TEST(ElementChecksum, DescriptorOfACellAddsItsComponentsNotItsHeader) {
  Fixture f;
  UInt32 pos = f.m.CellOfThree(u"DOOR");
  MSElementDescrP cell = nullptr;
  ASSERT_GT(mdlElmdscr_read(&cell, pos, f.m.Ref(), false, nullptr), 0);
  QVLIB_CHECKSUMOPTIONS o{};
  uint32_t whole = 0, parts = 0;
  ASSERT_EQ(qvMath_addCheckSumForElmDescr(cell, f.m.Ref(), true, &whole, &o, 0, nullptr), 0);
  // The components are added in chain order to one running value that starts at 0 like whole; a
  // contribution from the cell header would make the two differ.
  for (MSElementDescrP c = cell->h.firstElem; c; c = c->h.next)
    qvMath_addCheckSumForElement(&c->el, &parts, true, &o, 0, f.m.Ref(), nullptr);
  EXPECT_EQ(whole, parts);
  EXPECT_NE(whole, 0u);
  // A start value other than 0 tells an untouched output from one that the failing call reset.
  uint32_t untouched = 7;
  EXPECT_EQ(qvMath_addCheckSumForElmDescr(nullptr, f.m.Ref(), true, &untouched, &o, 0, nullptr), kError);
  EXPECT_EQ(untouched, 7u);
  mdlElmdscr_freeAll(&cell);
}

TEST(ElementChecksum, CellLevelsFollowTheLevelNames) {
  Fixture f;
  LevelId walls = f.fb.Level(u"Walls");
  UInt32 a = f.m.OnLevel(walls).CellOfThree(u"A");
  // The second cell has another name and place but the same level, so equal sums show that neither
  // name nor place counts.
  UInt32 b = f.m.OnLevel(walls).CellOfThree(u"B", {50, 0, 0});
  MSElementDescrP da = nullptr, db = nullptr;
  ASSERT_GT(mdlElmdscr_read(&da, a, f.m.Ref(), false, nullptr), 0);
  ASSERT_GT(mdlElmdscr_read(&db, b, f.m.Ref(), false, nullptr), 0);
  uint32_t ca = 0, cb = 0;
  ASSERT_EQ(qvMath_addChecksumForCellLevels(da, f.m.Ref(), &ca, nullptr), 0);
  ASSERT_EQ(qvMath_addChecksumForCellLevels(db, f.m.Ref(), &cb, nullptr), 0);
  EXPECT_EQ(ca, cb);
  EXPECT_NE(ca, 0u);
  // The descriptor da is not read again after the renaming. A changed sum therefore shows that the
  // level name is looked up through the model when the checksum is made.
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
  // Configuration variables and log state outlast a test, so both are reset before this one and
  // again at its end; otherwise the folder and threshold set here would reach later tests.
  mdlSystem_resetCfgVars();
  comLog_resetForTests();
  std::u16string folder;
  for (char c : dir.path() + "/logs") folder += char16_t(c);
  ASSERT_EQ(mdlSystem_defineCfgVar(u"QUORVEX_LOG_FILE_DIR", folder.c_str(), ConfigurationVariableLevel::User), 0);
  rt_FILE* log = nullptr;
  // Without a holder to receive the log the call is refused, whatever the threshold.
  EXPECT_FALSE(qvMath_openHashLog(u"x", nullptr));
  comLog_setThreshold(1);
  EXPECT_FALSE(qvMath_openHashLog(u"qvtest", &log));
  EXPECT_EQ(log, nullptr);
  // The same call that failed at level 1 has to succeed at 2, and log is still null as the open
  // needs it.
  comLog_setThreshold(2);
  ASSERT_TRUE(qvMath_openHashLog(u"qvtest", &log));
  EXPECT_FALSE(qvMath_openHashLog(u"qvtest", &log)) << "one holder holds one log";
  QVLIB_CHECKSUMOPTIONS o{};
  for (int method : {0, 1})
    for (bool withCoords : {false, true}) {
      // Both arrays start zeroed and are compared over all five words, so a word that only the
      // logged run wrote would show up too.
      uint32_t logged[5] = {}, plain[5] = {};
      qvMath_addCheckSumForElement(&line, logged, withCoords, &o, method, f.m.Ref(), log);
      qvMath_addCheckSumForElement(&line, plain, withCoords, &o, method, f.m.Ref(), nullptr);
      EXPECT_EQ(0, std::memcmp(logged, plain, sizeof plain)) << method << withCoords;
    }
  qvMath_closeHashLog(&log);
  EXPECT_EQ(log, nullptr);
  char16_t path[512];
  // The expected file name is the name given at opening, an underscore, the format string and the
  // extension.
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
  // Only the modification time separates b from a, so each comparison below tells whether that
  // time was hashed.
  b.ehdr.lastModified += 5000;
  const UInt32 roots[3] = {1, 0, 0};
  struct {
    LinkageHeader h;
    UInt32 data[3];
  } dep{{0, LINKAGEID_Dependency}, {roots[0], roots[1], roots[2]}};
  // The linkage length is counted in 16-bit words, hence the byte size divided by two.
  mdlLinkage_setWords(&dep.h, int(sizeof dep / 2));
  MSElement da = a, db = b;
  ASSERT_EQ(mdlElement_appendAttributes(&da, int(sizeof dep), &dep), 0);
  ASSERT_EQ(mdlElement_appendAttributes(&db, int(sizeof dep), &dep), 0);
  uint32_t base = QVCHECKSUM_biMatchUnique | QVCHECKSUM_biMatchModifyDate;
  // The control case: without the linkage the same options do tell the two times apart.
  EXPECT_NE(sum(&a, true, base), sum(&b, true, base));
  EXPECT_EQ(sum(&da, true, base), sum(&db, true, base)) << "headers only, modification time cleared";
  // Matching dependencies lifts the limit, and the difference in time counts again.
  EXPECT_NE(sum(&da, true, base | QVCHECKSUM_biMatchDependencies),
            sum(&db, true, base | QVCHECKSUM_biMatchDependencies));
}

}  // namespace
