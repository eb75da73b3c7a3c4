// The certification scan: which elements of a model are counted and checksummed, the watermark
// and marker cells it finds, the exclusion lists and level exclusions completed from the newest
// valid watermark, and the elements modified since a time.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Watermark/certifyScan.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "MicroStation/Watermark/watermarkTesting.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/DgnFile.h"
#include "qvString/qvStringMatch.h"

using namespace wmTest;

namespace {

class CertifyScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wildcard_ = gSettings.config.iWildcardType;
    gSettings.config.iWildcardType = QVSTRING_WILDCARD_Alternatives;
    LevelId notes = LEVEL_NULL_ID;
    ASSERT_EQ(mdlSystem_getActiveDgnFile()->GetLevelCache().Create(u"Notes", -1, &notes), DGN_SUCCESS);
    line = w.m.Line({0, 0, 0}, {10, 0, 0});
    w.m.Line({0, 5, 0}, {10, 5, 0});
    w.m.Line({0, 9, 0}, {10, 9, 0});
    w.m.OnLevel(notes).Line({0, 12, 0}, {10, 12, 0});  // a level the watermark excludes
    w.m.OnLevel(64).CellOfThree(u"TREE", {20, 0, 0});
    w.m.CellOfThree(u"TITLE-A1", {30, 0, 0});  // a cell of the watermark's exclusion list
    MarkerCellRecord r{};
    marker_buildInfo(&r, u"WMARK", u"Anna Keller", nullptr, nullptr, false, false, false);
    w.placeMarker(u"QVMARK", r, {40, 0, 0});
    WatermarkInfo info = sampleInfo();  // excludes "TITLE*,NORTH", levels "Notes,Hatch*"
    w.place(info, {}, true, u"WMARK", {50, 0, 0});
    watermarkUserData_free(&info);
  }
  void TearDown() override { gSettings.config.iWildcardType = wildcard_; }

  void configure(CertifyScan& s) {
    s.watermarkCell = u"WMARK";
    s.markerCell = u"QVMARK";
    s.currentExclusions = u"TITLE*";
  }

  Watermarked w;
  UInt32 line = 0;
  int wildcard_ = 0;
};

TEST_F(CertifyScanTest, CountsTheCertifiableElementsAndFindsTheCells) {
  CertifyScan s;
  configure(s);
  certify_scanModels(&s);
  EXPECT_EQ(s.modelIndex, 1);
  EXPECT_FALSE(s.aborted);
  ASSERT_EQ(s.watermarks.size(), 1u);
  EXPECT_EQ(std::u16string(s.watermarks[0].placedBy), u"Anna Keller");
  ASSERT_EQ(s.markers.size(), 1u);
  EXPECT_EQ(std::u16string(s.markers[0].record.watermarkCell), u"WMARK");
  // Three lines and the tree: the line on the excluded level, the excluded cell, the marker and
  // the watermark take no part.
  const CertifyModelTotals& t = s.totals[0];
  EXPECT_EQ(t.countAsOne, 4);
  EXPECT_EQ(t.countByComponents, 4);
  EXPECT_EQ(t.exclusionMatches, 1);
  EXPECT_EQ(t.excluded, 1);
  EXPECT_EQ(t.currentMatches, 1);
  EXPECT_EQ(s.missingFromCurrent + s.extraInCurrent, 0) << "both lists exclude the cell";
  EXPECT_NE(t.watermarkListChecksum, 0u);
  EXPECT_EQ(s.levelExclusions, u"Notes,Hatch*") << "taken from the newest valid watermark";
  EXPECT_EQ(s.watermarkExclusions, u"TITLE*,NORTH");

  // With the marker switch off the marker cell is checksummed like any cell.
  CertifyScan withMarker;
  configure(withMarker);
  withMarker.markerSwitch = false;
  certify_scanModels(&withMarker);
  EXPECT_EQ(withMarker.totals[0].countAsOne, 5);
  EXPECT_NE(withMarker.totals[0].watermarkListChecksum, t.watermarkListChecksum);
}

TEST_F(CertifyScanTest, AChangedElementChangesTheChecksumAndIsListedAsModified) {
  CertifyScan before;
  configure(before);
  certify_scanModels(&before);

  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, line, w.m.Ref(), false, nullptr), 0);
  const UInt32 colour = 5;
  mdlElement_setSymbology(&d->el, &colour, nullptr, nullptr);
  ASSERT_NE(mdlElmdscr_rewriteInModel(d, line, w.m.Ref()), 0u);
  mdlElmdscr_freeAll(&d);

  CertifyScan after;
  configure(after);
  after.listModified = true;
  after.modifiedSince = uint32_t(std::time(nullptr)) - 3600;  // everything counted is newer
  certify_scanModels(&after);
  EXPECT_EQ(after.totals[0].countAsOne, before.totals[0].countAsOne);
  EXPECT_NE(after.totals[0].watermarkListChecksum, before.totals[0].watermarkListChecksum);
  EXPECT_EQ(after.modified.size(), size_t(after.totals[0].countAsOne));

  CertifyScan later;
  configure(later);
  later.listModified = true;
  later.modifiedSince = uint32_t(std::time(nullptr)) + 3600;
  certify_scanModels(&later);
  EXPECT_TRUE(later.modified.empty());
  EXPECT_EQ(later.totals[0].watermarkListChecksum, after.totals[0].watermarkListChecksum) << "the same model";
}

TEST_F(CertifyScanTest, TheModelLimitEndsTheWalkWithoutReadingTheModel) {
  CertifyScan s;
  configure(s);
  s.modelIndex = CERTIFY_MAX_MODELS;
  EXPECT_TRUE(certify_processModel(w.m.Ref(), &s));
  EXPECT_TRUE(s.exceededModels);
  EXPECT_TRUE(s.watermarks.empty()) << "nothing of the model is read";
  CertifyScan last;
  configure(last);
  last.modelIndex = CERTIFY_MAX_MODELS - 1;
  EXPECT_FALSE(certify_processModel(w.m.Ref(), &last));
  EXPECT_FALSE(last.exceededModels);
  EXPECT_EQ(last.modelIndex, CERTIFY_MAX_MODELS);
}

}  // namespace
