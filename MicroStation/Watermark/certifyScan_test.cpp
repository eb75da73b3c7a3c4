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
#include "com/comLog.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlReference.h"
#include "host/ui/CompletionBar.h"
#include "host/ui/mdlClip.h"
#include "platform/rt_stream.h"
#include "platform/testing/rt_temp_dir.h"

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

  ASSERT_NE(recolour(line, w.m.Ref(), 5), 0u);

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

// Modification times are checksummed only in a file of the host's own format: a file converted
// from a v7 design file gets its times at conversion, so they take no part there.
TEST_F(CertifyScanTest, ModificationTimesCountOnlyInAFileOfTheHostsOwnFormat) {
  auto checksum = [&](uint32_t flags) {
    CertifyScan s;
    configure(s);
    s.options.flags = flags;
    certify_scanModels(&s);
    return s.totals[0].watermarkListChecksum;
  };
  const uint32_t unique = QVCHECKSUM_biMatchUnique, dated = unique | QVCHECKSUM_biMatchModifyDate;
  DgnFileP file = mdlSystem_getActiveDgnFile();
  ASSERT_EQ(mdlDgnFile_getOriginalFormat(file), DGNFILE_ORIGINAL_V8);
  EXPECT_NE(checksum(dated), checksum(unique)) << "the times are part of the checksum";
  for (int original : {int(DGNFILE_ORIGINAL_V7), int(DGNFILE_ORIGINAL_Dwg)}) {
    file->SetOriginalFormat(original);
    EXPECT_EQ(checksum(dated), checksum(unique)) << original;
  }
  file->SetOriginalFormat(DGNFILE_ORIGINAL_V8);
}

// The references of the walk: master, H (a hidden model, depth 1), Deep (depth 2, under H) and
// X (an extracted model, depth 1), each with one line. The nesting depth and the switches for
// hidden and extracted models leave models out without counting them.
TEST(CertifyScanReferences, NestingDepthHiddenAndExtractedModelsDecideWhichReferencesAreScanned) {
  rt::testing::TempDir dir;
  {
    dgnTest::FileBuilder deep(u"deep.dgn");
    deep.Model().Line({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(deep.Write(dir / "deep.dgn"), 0);
    dgnTest::FileBuilder hidden(u"hidden.dgn");
    hidden.Model().Line({0, 0, 0}, {2, 0, 0});
    hidden.Model().Model().SetModelFlag(MODELFLAG_Hidden, true);
    hidden.Reference(u"deep.dgn", nullptr, u"Deep");
    ASSERT_EQ(hidden.Write(dir / "hidden.dgn"), 0);
    dgnTest::FileBuilder extract(u"extract.dgn");
    extract.AddModel(u"Extract", false, DgnModelType_Extracted).Line({0, 0, 0}, {3, 0, 0});
    ASSERT_EQ(extract.Write(dir / "extract.dgn"), 0);
    dgnTest::FileBuilder master(u"master.dgn");
    master.Model().Line({0, 0, 0}, {4, 0, 0});
    master.Reference(u"hidden.dgn", nullptr, u"H").Reference(u"extract.dgn", u"Extract", u"X");
    ASSERT_EQ(master.Write(dir / "master.dgn"), 0);
  }
  dgnHost_resetSession();
  ASSERT_EQ(mdlSystem_newDesignFile(dgnTest::wide(dir / "master.dgn").c_str()), 0);
  struct Case {
    const char* name;
    int depth;
    bool ignoreHidden, ignoreExtracted;
    int models;
  };
  const Case cases[] = {
      {"every model", -1, false, false, 4},
      {"depth 1 leaves Deep out", 1, false, false, 3},
      {"the hidden model is left out, its reference is not", -1, true, false, 3},
      {"the extracted model is left out", -1, false, true, 3},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    CertifyScan s;
    s.checkReferences = true;
    s.nestingDepth = c.depth;
    s.ignoreHidden = c.ignoreHidden;
    s.ignoreExtracted = c.ignoreExtracted;
    certify_scanModels(&s);
    EXPECT_EQ(s.modelIndex, c.models);
    EXPECT_EQ(s.totals[0].countAsOne, 1) << "the master's line";
    for (int i = 1; i < s.modelIndex; ++i) EXPECT_EQ(s.totals[i].countAsOne, 1) << "model " << i;
  }
  dgnHost_resetSession();
}

// With reference clipping and clipped elements ignored, a reference element outside the
// reference's clip boundary takes no part; one partly inside is visible and counts.
TEST(CertifyScanReferences, ElementsOutsideAReferencesClipBoundaryAreLeftOut) {
  rt::testing::TempDir dir;
  {
    dgnTest::FileBuilder ref(u"clipped.dgn");
    ref.Model().Line({1, 1, 0}, {2, 1, 0});        // inside
    ref.Model().Line({5, 5, 0}, {50, 5, 0});       // partly inside
    ref.Model().Line({100, 100, 0}, {110, 100, 0}); // outside
    ASSERT_EQ(ref.Write(dir / "clipped.dgn"), 0);
    dgnTest::FileBuilder master(u"master.dgn");
    master.Model().Line({0, 0, 0}, {4, 0, 0});
    master.Reference(u"clipped.dgn", nullptr, u"C");
    ASSERT_EQ(master.Write(dir / "master.dgn"), 0);
  }
  dgnHost_resetSession();
  ASSERT_EQ(mdlSystem_newDesignFile(dgnTest::wide(dir / "master.dgn").c_str()), 0);
  ModelRefIteratorP it = nullptr;
  ASSERT_EQ(mdlModelRefIterator_create(&it, mdlModelRef_getActive(), MODELREF_ITERATE_References, 0), 0);
  DgnModelRefP clipped = mdlModelRefIterator_getFirst(it);
  mdlModelRefIterator_free(&it);
  ASSERT_NE(clipped, nullptr);
  const DPoint3d boundary[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  ASSERT_EQ(mdlRefFile_setClipBoundary(clipped, boundary, 4), 0);
  struct Case {
    const char* name;
    bool clipping, ignoreClipped;
    int counted;
  };
  const Case cases[] = {
      {"clipping and clipped elements ignored", true, true, 2},
      {"clipped elements not ignored", true, false, 3},
      {"clipping off", false, true, 3},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    CertifyScan s;
    s.checkReferences = true;
    s.referenceClipping = c.clipping;
    s.ignoreClipped = c.ignoreClipped;
    certify_scanModels(&s);
    ASSERT_EQ(s.modelIndex, 2);
    EXPECT_EQ(s.totals[1].countAsOne, c.counted);
  }
  dgnHost_resetSession();
}

// At debug level 2 each model's scan writes its hash log, named by the run and the model; the
// completion bar names the model and closes at its end.
TEST(CertifyScanReferences, TheHashLogAndTheProgressOfAModel) {
  rt::testing::TempDir dir;
  dgnTest::FileBuilder fb(u"plan.dgn");
  dgnTest::ModelBuilder m = fb.Model();
  m.Line({0, 0, 0}, {10, 0, 0});
  fb.Activate();
  mdlSystem_resetCfgVars();
  comLog_resetForTests();
  std::u16string folder;
  for (char ch : dir.path() + "/logs") folder += char16_t(ch);
  ASSERT_EQ(mdlSystem_defineCfgVar(u"QUORVEX_LOG_FILE_DIR", folder.c_str(), ConfigurationVariableLevel::User), 0);
  comLog_setThreshold(2);
  uiHost_resetCompletionBar();
  CertifyScan s;
  s.placing = true;
  certify_scanModels(&s);
  ASSERT_EQ(s.modelIndex, 1);

  WChar display[512] = u"";
  mdlModelRef_getDisplayName(mdlModelRef_getActive(), display, 512, u", ");
  std::u16string name = std::u16string(u"Hash_Certify_Place_Pass_") + display;
  for (char16_t& ch : name)
    if (ch == u'.' || ch == u',' || ch == u' ') ch = u'_';
  name = name.substr(0, 35) + u".log";
  char16_t path[512];
  ASSERT_EQ(comLog_buildNamedLogPath(path, name.c_str()), 0);
  comLog_resetForTests();
  mdlSystem_resetCfgVars();
  rt_FILE* log = rt_wfopen(path, u"r");
  ASSERT_NE(log, nullptr) << "the model's hash log";
  std::string text;
  char buf[4096];
  for (size_t n; (n = rt_fread(buf, 1, sizeof buf, log)) > 0;) text.append(buf, n);
  rt_fclose(log);
  EXPECT_NE(text.find("Processing DGN/model: 'plan.dgn"), std::string::npos) << text;
  EXPECT_NE(text.find("Checksum at filepos"), std::string::npos);

  ASSERT_GE(uiHost_completionBarEventCount(), 2);
  EXPECT_EQ(uiHost_getCompletionBarEvent(0)->kind, COMPLETIONBAR_OPEN);
  EXPECT_EQ(std::u16string(uiHost_getCompletionBarEvent(0)->text).rfind(u"Checking integrity of Model: 'plan.dgn", 0), 0u);
  EXPECT_EQ(uiHost_getCompletionBarEvent(uiHost_completionBarEventCount() - 1)->kind, COMPLETIONBAR_CLOSE);
  uiHost_resetCompletionBar();
}

}  // namespace

// The current-list checksum covers the elements of the current list alone, whether or not the
// lists part, and with the level definitions too: a list that leaves the exclusion cell out
// gives the checksum of a watermark list that leaves it out.
TEST_F(CertifyScanTest, TheCurrentListChecksumIsThatOfItsOwnElements) {
  for (uint32_t flags : {0u, uint32_t(QVCHECKSUM_biMatchLevelDefinitions)}) {
    auto scan = [&](CertifyScan& s, WCharCP watermarkExclusions, WCharCP currentExclusions) {
      configure(s);
      s.options.flags = flags;
      s.currentListChecksum = true;
      s.watermarkExclusions = watermarkExclusions;
      s.currentExclusions = currentExclusions;
      certify_scanModels(&s);
    };
    CertifyScan apart, without, same;
    scan(apart, u"NOMATCH", u"TITLE*");    // only the current list leaves the cell out
    scan(without, u"TITLE*", u"TITLE*");   // both leave it out
    scan(same, u"NOMATCH", u"NOMATCH");    // both take it
    const CertifyModelTotals &a = apart.totals[0], &w = without.totals[0], &s = same.totals[0];
    EXPECT_EQ(apart.extraInCurrent, 1) << flags;
    EXPECT_NE(a.currentListChecksum, a.watermarkListChecksum) << flags;
    EXPECT_EQ(a.currentListChecksum, w.watermarkListChecksum) << flags;
    EXPECT_EQ(a.watermarkListChecksum, s.watermarkListChecksum) << flags;
    EXPECT_EQ(s.currentListChecksum, s.watermarkListChecksum) << flags;
    EXPECT_EQ(w.currentListChecksum, w.watermarkListChecksum) << flags;
  }
}
