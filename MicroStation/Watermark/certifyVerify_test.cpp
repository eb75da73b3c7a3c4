// Verifying a watermark against a scan: the acceptance rules and outcomes as one table of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MicroStation/Watermark/certifyVerify.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "com/comLog.h"
#include "host/config/mdlSystemCfgVar.h"
#include "platform/rt_format.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using namespace wmText;

// Scanned checksums that should not match get small numbers instead, so each case controls which
// one equals K.
constexpr uint32_t K = 0xC0FFEE01u;   // the stored master checksum
constexpr uint32_t R = 0x0BADF00Du;   // the stored reference checksum total

// One row of the table. The defaults describe a valid watermark whose totals match the scan, so a
// case names just what differs. Designated initializers must follow the order of these fields.
struct Case {
  const char* name;
  // stored
  int32_t s = 100;
  int16_t state = WATERMARK_STATE_VALID;
  uint16_t flags = WATERMARK_CHECK_FLAGS_VALID;
  // Above the 8.00.81 limit, so the legacy allowance stays out of the way unless a case lowers it.
  const char16_t* program = u"8.01.80";
  bool tampered = false;
  int16_t models = 1;
  int32_t storedRefs = 0;
  // scanned master: N1, N2, X, E, M and which checksum matches K
  int32_t n1 = 100, n2 = 100, x = 0, e = 0, m = 0;
  // Chooses which scanned checksum gets K. None leaves all of them different; the fourth, Clm, is
  // not offered and stays at 4.
  enum { W, Wm, Cl, None } key = W;
  // scanned references
  int32_t r1 = 0, r2 = 0, rx = 0, re = 0;
  // Puts R into the references' W, or 5 when false. The other three reference checksums do not
  // match in either case.
  bool refSumMatches = true;
  int nowModels = 1;
  int changed = 0, added = 0, changedInRefs = 0;
  bool examine = true, checkRefs = false, metadata = false;
  // expected
  std::u16string status;
  bool valid = true;
  // Compared when the case expects an invalid watermark.
  int cross = 0;
  // Text that must occur somewhere in the details; null skips the check.
  const char16_t* detail = nullptr;
  // Also gives the expected number of calls to the reject callback, 1 or 0.
  bool rejected = false;
};

std::vector<Case> cases() {
  const uint16_t refs = WATERMARK_CHECK_FLAGS_VALID | WATERMARK_CHECK_REFERENCES;
  std::vector<Case> c;
  auto add = [&](Case k) { c.push_back(k); };
  add({.name = "same totals", .status = kResultCertified, .detail = u"This file is unmodified since certification on:"});
  add({.name = "signed", .flags = WATERMARK_CHECK_FLAGS_VALID | WATERMARK_CHECK_SIGNATURE, .status = kResultCertified,
       .detail = u"This file is unmodified since signing on:"});
  // The stored 100 misses N1 (110) and equals N2, which is the orphan rule.
  add({.name = "orphan components counted, now one per cell", .n1 = 110, .n2 = 100, .status = kResultCertified,
       .detail = kNoteOrphan});
  // 97 + 3 = 100 with the key on the current list.
  add({.name = "current exclusions", .n1 = 97, .n2 = 97, .m = 3, .key = Case::Cl, .status = kResultCertified,
       .detail = kNoteCurrentExclusions});
  // No note is expected: with the key on W, N1 + M + E = 96 + 0 + 4 = 100 is accepted by the
  // silent rule that comes before the one with the note.
  add({.name = "current exclusions ignored", .n1 = 96, .n2 = 96, .e = 4, .key = Case::W, .status = kResultCertified});
  // The same counts with the key on Cl. The silent rule needs W or Wm, so N1 + E = 100 is accepted
  // with its note.
  add({.name = "watermark exclusions ignored", .n1 = 96, .n2 = 96, .e = 4, .key = Case::Cl, .status = kResultCertified,
       .detail = kNoteIgnoreWatermarkExclusions});
  add({.name = "master checksum through Wm", .key = Case::Wm, .status = kResultCertified});
  // The program version equals the limit, which shows that the limit is inclusive. The count
  // matches and the checksum does not.
  add({.name = "legacy checksum", .program = u"8.00.81", .key = Case::None, .status = kStatusUndetermined,
       .detail = u"checked in MicroStation V8i or earlier"});
  // One listed change is enough to lose the allowance. The count is still 100, so the status says
  // modified, not added or deleted.
  add({.name = "legacy but modified", .program = u"8.00.81", .n1 = 100, .key = Case::None, .changed = 1,
       .status = u"FAILED: MASTER FILE MODIFIED", .valid = false, .cross = 2, .rejected = true});
  // The changed element is the added one, so 1 - 1 = 0 leaves no line about modified elements.
  add({.name = "element added", .n1 = 101, .n2 = 101, .key = Case::None, .changed = 1, .added = 1,
       .status = u"FAILED: 1 ELEMENT(s) ADDED TO MASTER FILE", .valid = false, .cross = 2,
       .detail = u"1 element was added to the master model\n", .rejected = true});
  add({.name = "elements deleted", .n1 = 97, .n2 = 97, .key = Case::None,
       .status = u"FAILED: 3 ELEMENT(s) DELETED FROM MASTER FILE", .valid = false, .cross = 2,
       .detail = u"3 elements were deleted from the master model\n", .rejected = true});
  add({.name = "one element modified", .key = Case::None, .changed = 1, .status = kResultMasterModified, .valid = false,
       .cross = 2, .detail = u"1 element was modified in the master model\n", .rejected = true});
  // The totals fail, but the run's metadata switch differs from the watermark's flag, so the
  // watermark stays valid and is not rejected.
  add({.name = "differing metadata switch", .key = Case::None, .metadata = true,
       .status = kResultDifferingSettings, .valid = true, .cross = 4});
  // Everything matches here; the tampered mark alone makes it fail.
  add({.name = "tampered", .tampered = true, .status = kStatusTampered, .valid = false, .cross = 2,
       .detail = kDetailTampered, .rejected = true});
  // Already invalid on file, so no rejection is expected although the run asks for it. The same
  // holds for the next case.
  add({.name = "invalidated by a change, totals match", .state = 2, .status = kResultMasterModified, .valid = false,
       .cross = 2, .detail = kDetailNonGraphical});
  add({.name = "invalidated by conformance", .state = 4, .status = kResultErrorsFound, .valid = false, .cross = 4,
       .detail = kDetailConformReport});
  add({.name = "references unchanged", .flags = refs, .models = 2, .storedRefs = 50, .r1 = 50, .r2 = 50, .nowModels = 2,
       .checkRefs = true, .status = kResultCertified});
  // 49 scanned against 50 stored gives a difference of 1 and the singular detail line.
  add({.name = "reference element deleted", .flags = refs, .models = 2, .storedRefs = 50, .r1 = 49, .r2 = 49,
       .nowModels = 2, .checkRefs = true, .status = u"FAILED: 1 ELEMENT(s) DELETED FROM REF FILES", .valid = false,
       .cross = 2, .detail = u"1 element was deleted from the reference files\n", .rejected = true});
  // The counts agree at 50 and the checksum does not, so the detail comes from the number of
  // changed reference elements.
  add({.name = "reference modified", .flags = refs, .models = 2, .storedRefs = 50, .r1 = 50, .r2 = 50,
       .refSumMatches = false, .nowModels = 2, .changedInRefs = 2, .checkRefs = true, .status = kResultRefsModified,
       .valid = false, .cross = 2, .detail = u"Watermark invalidated by 2 element modifications to reference files\n",
       .rejected = true});
  // The element counts differ too, 60 against 50, yet the status names the reference, because the
  // number of models is compared first.
  add({.name = "one reference attached", .flags = refs, .models = 2, .storedRefs = 50, .r1 = 60, .r2 = 60,
       .nowModels = 3, .checkRefs = true, .status = u"FAILED: 1 REF(s) ATTACHED", .valid = false, .cross = 2,
       .detail = u"1 reference file was ATTACHED", .rejected = true});
  // Neither the extra model nor the missing reference elements matter when the run leaves
  // references unchecked.
  add({.name = "references not checked by the run", .flags = refs, .models = 2, .storedRefs = 50, .nowModels = 3,
       .status = kResultCertified});
  // These totals would fail if compared. The watermark keeps its valid state because the run
  // returns before the comparison.
  add({.name = "run does not examine", .key = Case::None, .examine = false, .status = kResultWatermarkInvalid,
       .valid = true, .cross = 4, .detail = kDetailWatermarkInvalid});
  return c;
}

TEST(CertifyVerify, AcceptanceAndOutcomes) {
  for (Case const& c : cases()) {
    SCOPED_TRACE(c.name);
    // Value initialisation leaves timeInvalidated at 0, so failing cases take the short
    // "invalidated" detail and not the dated lines.
    WatermarkInfo info{};
    info.masterElementCount = c.s;
    info.masterChecksum = K;
    info.state = c.state;
    info.checkFlags = c.flags;
    info.tampered = c.tampered;
    info.modelCount = c.models;
    info.referenceElementCount = c.storedRefs;
    info.referenceChecksum = R;
    info.timePlaced = 1600000000u;
    info.filePos = 77;
    rt_snwprintf(info.programVersion, 32, u"%s", c.program);
    CertifyVerifyInput in{};
    // The last values fill W, Wm, Cl and Clm in that order, then the three flags saying they were
    // computed. Fillers 1 to 4 are distinct, so a match comes from K alone.
    in.master = {c.n1, c.n2, c.x, c.e, c.m, c.key == Case::W ? K : 1u, c.key == Case::Wm ? K : 2u,
                 c.key == Case::Cl ? K : 3u, 4u, true, true, true};
    in.references = {c.r1, c.r2, c.rx, c.re, 0, c.refSumMatches ? R : 5u, 6u, 7u, 8u, true, true, true};
    in.modelCount = c.nowModels;
    in.changed = c.changed, in.added = c.added, in.changedInReferences = c.changedInRefs;
    in.examineExisting = c.examine, in.checkReferences = c.checkRefs, in.metadata = c.metadata;
    // On for the whole table, so a case without a rejection proves that the verdict prevented it,
    // not the switch.
    in.invalidateOnFailure = true;
    in.details = true;
    // Passed through the context pointer, since a lambda that captures could not be converted to
    // the callback's function pointer type.
    struct Rejections {
      int count = 0;
      int cross = -1;
    } r;
    auto reject = [](uint32_t pos, int cross, void* ctx) {
      EXPECT_EQ(pos, 77u);
      auto* r = static_cast<Rejections*>(ctx);
      ++r->count, r->cross = cross;
      return 0;
    };
    CertifyVerifyResult out;
    WCharP details = nullptr;
    // 0 is expected for failing cases as well, because the verdict is returned in out.
    ASSERT_EQ(certify_verifyWatermark(&info, 0, &in, reject, &r, &out, &details), 0);
    EXPECT_EQ(std::u16string(out.status), c.status);
    EXPECT_EQ(out.valid, c.valid);
    if (!c.valid) {
      EXPECT_EQ(out.cross, c.cross);
    }
    EXPECT_EQ(out.rejected, c.rejected);
    EXPECT_EQ(r.count, c.rejected ? 1 : 0);
    if (c.detail) {
      // The pointer stays null if no note was added, and a string cannot be built from null.
      std::u16string d = details ? details : u"";
      EXPECT_NE(d.find(c.detail), std::u16string::npos) << std::string(d.begin(), d.end());
    }
    // The details string belongs to the caller and is released once per case.
    qvStringDynamic_free(&details);
  }
}

TEST(CertifyVerify, UnreadableWatermarkAndFailedRejection) {
  WatermarkInfo info{};
  info.state = WATERMARK_STATE_VALID;
  CertifyVerifyInput in{};
  in.examineExisting = true;
  in.invalidateOnFailure = true;
  CertifyVerifyResult out;
  // Fails on each call. Had the first verification reached it, the status would be the reject
  // error and not the tampered text.
  auto refuse = [](uint32_t, int, void*) { return kError; };
  ASSERT_EQ(certify_verifyWatermark(&info, kError, &in, refuse, nullptr, &out, nullptr), 0);
  EXPECT_EQ(std::u16string(out.status), kStatusTampered);
  EXPECT_FALSE(out.rejected) << "an unreadable watermark is not touched";
  // 5 stored against a scanned 0 fits no rule, so the watermark fails and the refusing callback is
  // called this time.
  info.masterElementCount = 5;   // the scan finds none
  EXPECT_EQ(certify_verifyWatermark(&info, 0, &in, refuse, nullptr, &out, nullptr), kError);
  EXPECT_EQ(std::u16string(out.status), kResultRejectError);
}

TEST(CertifyVerify, NotesOnlyWhenDetailsAreWanted) {
  WatermarkInfo info{};
  info.state = WATERMARK_STATE_VALID;
  info.masterElementCount = 10;
  info.masterChecksum = K;
  // N1 is 10 and N2 is 8, with no exclusions. W is replaced by K just below so that the checksum
  // matches.
  CertifyModelTotals t{10, 8, 0, 0, 0, 1, 2, 3, 4, true, true, true};
  t.watermarkListChecksum = K;
  WCharP details = nullptr;
  // Moves the stored count from N1 to N2, so the orphan rule applies and has a note to write.
  info.masterElementCount = 8;
  // Without details the decision and the verified flag are the same, and the string is not
  // created.
  EXPECT_TRUE(certify_matchMasterTotals(true, false, &info, &t, &details, false, 0));
  EXPECT_EQ(details, nullptr);
  EXPECT_TRUE(info.verificationFlags & WATERMARK_VERIFIED);
  // The second argument reports changed internal data. That removes the closing "unmodified" note,
  // so the details can be compared as a whole.
  EXPECT_TRUE(certify_matchMasterTotals(true, true, &info, &t, &details, true, 0));
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(std::u16string(details), kNoteOrphan) << "internal data changed: no unmodified note";
  qvStringDynamic_free(&details);
}

// Comparing references logs each reference's count and checksum, then the totals.
TEST(CertifyVerify, EachReferenceIsLoggedBeforeTheTotals) {
  rt::testing::TempDir dir;
  comLog_resetForTests();
  mdlSystem_defineCfgVar(u"QUORVEX_LOG_FILE_DIR", dir.win().c_str(), ConfigurationVariableLevel::User);
  // The reference lines are logged at level 1, so the threshold must let that level through.
  comLog_setThreshold(1);
  WatermarkInfo info{};
  info.state = WATERMARK_STATE_VALID;
  info.checkFlags = WATERMARK_CHECK_FLAGS_VALID | WATERMARK_CHECK_REFERENCES;
  info.masterChecksum = K;
  info.modelCount = 3;
  CertifyModelTotals each[2] = {};
  // This reference has both checksums, and the log must show the current list's AB. The second one
  // has no current list and falls back to 22.
  each[0].countByComponents = 30, each[0].watermarkListChecksum = 0x11, each[0].currentListChecksum = 0xAB;
  each[0].hasCurrentList = true;   // the current list's checksum when it was computed
  each[1].countByComponents = 20, each[1].watermarkListChecksum = 0x22;
  CertifyVerifyInput in{};
  in.master.watermarkListChecksum = K;
  in.references.countByComponents = in.references.countAsOne = 50;
  in.references.currentListMasterChecksum = 0xC1, in.references.watermarkListChecksum = 0x33;
  in.eachReference = each;
  in.referenceCount = 2;
  in.modelCount = 3;
  in.examineExisting = in.checkReferences = true;
  CertifyVerifyResult out;
  ASSERT_EQ(comLog_begin(u"Verify", 0), 0);
  // Works without a callback or a details string: the reference lines go to the log, not to the
  // notes.
  ASSERT_EQ(certify_verifyWatermark(&info, 0, &in, nullptr, nullptr, &out, nullptr), 0);
  comLog_end(u"Verify", 0);
  const std::string log = rt::testing::readBytes(dir.file("General.log"));
  const size_t first = log.find("> [1] Ref elements: 30, Checksum: 000000AB");
  const size_t second = log.find("> [2] Ref elements: 20, Checksum: 00000022");
  const size_t totals = log.find("> Final Ref Config Checksum: 000000C1. Final Watermark Ref Checksum: 00000033");
  // A missing line is found at npos, the largest value. The two order checks catch a missing first
  // or second line, but a missing totals line would pass them, hence the separate check at the
  // end.
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_LT(first, second) << log;
  EXPECT_LT(second, totals) << log;
  EXPECT_NE(totals, std::string::npos) << log;
  // The log state and the configuration variable are shared by the whole process, so both are
  // reset for the tests that follow.
  comLog_resetForTests();
  mdlSystem_resetCfgVars();
}

}  // namespace
