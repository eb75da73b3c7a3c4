// Watermark info: what the builders set, the scan-period conversions, and the kind, description
// and status texts the watermark dialog shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_format.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Chains the three builders over one fixed set of inputs, so that only the checksum flag word
// varies between callers. The record it returns owns data, and each caller releases it with
// watermarkUserData_free.
WatermarkInfo built(uint32_t checksumFlags) {
  WatermarkInfo info;
  // Entry 0 of both arrays is the master model and the rest are references. The reference count is
  // therefore 20 + 5 = 25, and the reference checksum 0xFFFFFFFF + 2 wraps to 1 in 32 bits.
  const int32_t counts[3] = {100, 20, 5};
  const uint32_t sums[3] = {1, 0xFFFFFFFFu, 2};
  EXPECT_EQ(waterMarkInfo_build1(&info, counts, sums, u"Anna", u"Roads", u"TB*", u"Roads=3", nullptr, nullptr, 3,
                                 WATERMARK_STATE_VALID),
            0);
  waterMarkInfo_buildExtraInfo(&info, 0, 0, nullptr, -1);
  waterMarkInfo_build2(&info, true, true, false, false, false, false, false, true, checksumFlags, false, false, true,
                       true, false, true, true);
  return info;
}

// Builds two records from opposite flag words, so each checksum getter that reads the flag word is
// seen giving both answers where the words differ. After that come the limits and the null
// arguments.
TEST(WatermarkInfoBuilders, CertificationSetsItsFlagsTotalsAndDigest) {
  // This word leaves out dependencies and the font number and carries the bit that excludes the
  // archive, so those three getters must answer false. The second record below reverses all three.
  WatermarkInfo info = built(QVCHECKSUM_biMatchLevel | QVCHECKSUM_biDontChecksumArchive);
  EXPECT_EQ(info.version, WATERMARK_RECORD_VERSION);
  // The whole word is compared, so an extra bit fails the test as surely as a missing one. Bits 8,
  // 9 and 10 are among those the kind text below falls back on when a record has no program
  // version.
  EXPECT_EQ(info.checkFlags, (1u << 0) | (1u << 1) | (1u << 2) | (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12));
  EXPECT_TRUE(watermarkInfo_isChecksumMarkers(&info));
  EXPECT_FALSE(watermarkInfo_isChecksumDependencies(&info));
  EXPECT_FALSE(watermarkInfo_isChecksumArchive(&info));
  EXPECT_FALSE(watermarkInfo_isChecksumFontNum(&info)) << "the flag word lacks the font number";
  EXPECT_TRUE(watermarkInfo_isIgnoreGeorefs(&info));
  EXPECT_TRUE(watermarkInfo_isCheckUndisplayedRefs(&info));
  EXPECT_EQ(info.referenceElementCount, 25);
  EXPECT_EQ(info.referenceChecksum, 1u) << "the reference checksums wrap";
  EXPECT_EQ(info.masterElementCount, 100);
  EXPECT_EQ(std::u16string(info.programVersion), wmText::kProgramVersion);
  EXPECT_EQ(info.hostCode, wmText::kHostCode);
  EXPECT_EQ(info.digestKind, 1);
  ASSERT_EQ(info.digestLength, WATERMARK_DIGEST_BYTES);
  uint8_t expected[WATERMARK_DIGEST_BYTES];
  // Encoding the finished record again with its own version must reproduce the stored digest. A
  // field that enters the encoding and is changed after the digest was taken would break this
  // match.
  watermarkUserData_encodeWatermarkInfo(expected, &info, info.version);
  EXPECT_EQ(0, std::memcmp(expected, info.digest, WATERMARK_DIGEST_BYTES));
  watermarkUserData_free(&info);

  // The archive is switched by a negative bit: leaving out QVCHECKSUM_biDontChecksumArchive is
  // enough to make watermarkInfo_isChecksumArchive true, while dependencies and font number need
  // their own bits set.
  WatermarkInfo dependencies = built(QVCHECKSUM_biMatchDependencies | QVCHECKSUM_biMatchFontNum);
  EXPECT_TRUE(watermarkInfo_isChecksumDependencies(&dependencies));
  EXPECT_TRUE(watermarkInfo_isChecksumArchive(&dependencies));
  EXPECT_TRUE(watermarkInfo_isChecksumFontNum(&dependencies));
  watermarkUserData_free(&dependencies);

  // One id more than a record takes: 64 are offered and 63 are counted. The call still returns 0,
  // so a caller learns of the dropped id only from clearModifyCount.
  uint32_t ids[64];
  for (int i = 0; i < 64; ++i) ids[i] = uint32_t(100 + i);
  EXPECT_EQ(waterMarkInfo_buildClearModifyAttribs(&info, ids, 64), 0);
  EXPECT_EQ(info.clearModifyCount, 63);
  EXPECT_EQ(waterMarkInfo_buildClearModifyAttribs(nullptr, ids, 1), kError);
  EXPECT_EQ(waterMarkInfo_build1(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 1),
            kError);
  // The getters accept a null record and answer false, whereas the builders above report kError
  // for one.
  EXPECT_FALSE(watermarkInfo_isChecksumMarkers(nullptr));
  EXPECT_FALSE(watermarkInfo_isSetValid(nullptr));
}

// The font name never enters a stored checksum; the rejection column follows the version gates.
TEST(WatermarkInfoBuilders, ChecksumOptionsOfPlacementAndRejection) {
  // Slot 11 alone yields no flag at all. With slot 18 added the result is exactly one flag, which
  // shows that slot 11 still contributes nothing beside another option.
  bool f[19] = {};
  f[11] = true;
  EXPECT_EQ(watermark_checksumFlagsOf(f), 0u);
  f[18] = true;
  EXPECT_EQ(watermark_checksumFlagsOf(f), QVCHECKSUM_biClearModTimeOnAllDepLinks);
  WatermarkInfo info{};
  // Only the valid bit and one option are set; the rest of the expected flags come from the
  // defaults and the version text. The option must arrive as QVCHECKSUM_biClearCoords in both
  // columns.
  info.checkFlags = WATERMARK_CHECK_FLAGS_VALID;
  info.options = WATERMARK_OPT_CLEAR_COORDS;
  rt_snwprintf(info.programVersion, 32, u"%s", u"6.04.13");
  QVLIB_CHECKSUMOPTIONS o;
  watermark_setChecksumOptionsFromInfo(&o, &info, false);
  EXPECT_EQ(o.flags, QVCHECKSUM_biMatchLevel | QVCHECKSUM_biMatchDependencies | QVCHECKSUM_biMatchBSplineLevel |
                         QVCHECKSUM_biMatchFontNum | QVCHECKSUM_biClearCoords);
  // The last argument picks the rejection column. For the same 6.04.13 record it drops the
  // B-spline level flag and adds full text length and locked matching.
  watermark_setChecksumOptionsFromInfo(&o, &info, true);
  EXPECT_EQ(o.flags, QVCHECKSUM_biMatchLevel | QVCHECKSUM_biMatchDependencies | QVCHECKSUM_biFullTextLength |
                         QVCHECKSUM_biMatchLocked | QVCHECKSUM_biMatchFontNum | QVCHECKSUM_biClearCoords);
  // 6.04.14 is the first version past the gate: the B-spline level flag was present for 6.04.13
  // and has to be gone here.
  rt_snwprintf(info.programVersion, 32, u"%s", u"6.04.14");
  watermark_setChecksumOptionsFromInfo(&o, &info, false);
  EXPECT_FALSE(o.flags & QVCHECKSUM_biMatchBSplineLevel);
  // The record's version is the left side of the comparison: 6.04.14 is lower than 7.0.21 but not
  // lower than 6.04.05. An empty version is not treated as the lowest one; it gives false.
  EXPECT_TRUE(watermark_isVersionEqualOrLower(&info, u"7.0.21"));
  EXPECT_FALSE(watermark_isVersionEqualOrLower(&info, u"6.04.05"));
  info.programVersion[0] = 0;
  EXPECT_FALSE(watermark_isVersionEqualOrLower(&info, u"8.00.81")) << "no version text";
}

// The way back is not an exact inverse. Modes 1 and 2 differ only in the second-date flag, which
// the old mode cannot express on return, so both come back as 2. Modes 7 and 8 set the same flags
// as 5 and 6 and return as those, and the disabled mode 3 returns as 0.
TEST(WatermarkInfoScanPeriod, OldScanModesConvertBothWays) {
  struct Case {
    uint8_t oldMode;
    bool enabled, secondUsed, firstReference, firstMode;
    uint8_t backTo;
  } cases[] = {
      {0, true, false, false, false, 0}, {1, true, true, true, false, 2}, {2, true, false, true, false, 2},
      {5, true, false, false, true, 5},  {7, true, false, false, true, 5}, {6, true, false, true, true, 6},
      {8, true, false, true, true, 6},   {3, false, false, false, false, 0},
  };
  for (Case const& c : cases) {
    // The cast makes a failure print the mode as a number; streamed as uint8_t it would appear as
    // a character.
    SCOPED_TRACE(int(c.oldMode));
    WatermarkInfo info{};
    // Fills the array with a value no expectation contains, so a slot the conversion forgets to
    // write shows up as 9 instead of passing as a zero.
    std::memset(info.scanPeriod, 9, sizeof info.scanPeriod);
    info.oldScanMode = c.oldMode;
    watermarkInfo_convertFromOldScanMode(&info);
    EXPECT_EQ(info.scanPeriod[WATERMARK_PERIOD_ENABLED], c.enabled);
    EXPECT_EQ(info.scanPeriod[WATERMARK_PERIOD_SECOND_USED], c.secondUsed);
    EXPECT_EQ(info.scanPeriod[WATERMARK_PERIOD_FIRST_REFERENCE], c.firstReference);
    EXPECT_EQ(info.scanPeriod[WATERMARK_PERIOD_FIRST_MODE], c.firstMode);
    EXPECT_EQ(info.scanPeriod[WATERMARK_PERIOD_COMBINATION], 0);
    watermarkInfo_convertToOldScanMode(&info);
    EXPECT_EQ(info.oldScanMode, c.backTo);
  }
}

// Segment 1 and mode 1 both set give old mode 6, in line with the table above. That number says
// nothing of a second date, so the second date, its mode and the operator can only survive the
// round trip through the other stored fields.
TEST(WatermarkInfoScanPeriod, SettingsRoundTripThroughTheInfo) {
  WatermarkScanPeriod period{};
  period.bActiveDate1 = 1, period.bActiveDate2 = 1, period.iSegment1 = 1, period.iMode1 = 1, period.iMode2 = 4;
  period.iOperator = 2, period.iOrSelector = 1;
  period.date1.iYear = 2024, period.date1.iMonth = 3, period.date1.iDay = 1, period.date1.iHour = 8;
  period.date2.iYear = 2025, period.date2.iMonth = 6, period.date2.iDay = 30;
  WatermarkInfo info{};
  watermarkInfo_setScanPeriod(&info, &period);
  EXPECT_EQ(info.oldScanMode, 6);
  EXPECT_LT(info.scanPeriodStart, info.scanPeriodEnd);
  WatermarkScanPeriod back{};
  watermarkInfo_getScanPeriod(&back, &info);
  EXPECT_EQ(back.bActiveDate2, 1);
  EXPECT_EQ(back.iMode2, 4);
  EXPECT_EQ(back.iOperator, 2);
  EXPECT_EQ(back.date1.iYear, 2024);
  EXPECT_EQ(back.date1.iHour, 8);
  EXPECT_EQ(back.date2.iMonth, 6);
  // Without an active first date the stored old mode is 255, not the 0 that
  // watermarkInfo_convertToOldScanMode gives for a disabled period in the test above.
  period.bActiveDate1 = 0;
  watermarkInfo_setScanPeriod(&info, &period);
  EXPECT_EQ(info.oldScanMode, 255);
}

struct Texts {
  std::u16string kind, status, description;
};
// Collects the three texts from zeroed buffers, so a text that is not written reads as empty. The
// fixed default time keeps results independent of the clock and lies after the expiry and
// invalidation times used in these tests.
Texts describe(WatermarkInfo const& info, DgnModelRefP model, uint32_t now = 2000000000u) {
  WChar kind[256] = {}, status[32] = {}, description[4096] = {};
  watermarkInfo_describe(&info, model, now, kind, 256, status, 32, description, 4096);
  return {kind, status, description};
}

// A program version, when present, is quoted as it stands. Without one the version comes from bits
// 10 to 7, then from the element hash, then from the record version: 410 reads as v4.1 or higher
// and 300 as v4 or lower. Bits 3 and 4 make the first row a transient signature, but in the last
// row, where bit 0 is missing, they are ignored and the text says stamp.
TEST(WatermarkInfoTexts, KindTextByFlagsAndVersions) {
  using namespace wmText;
  struct Case {
    uint16_t flags;
    const char16_t* program;
    uint16_t version;
    bool elementHash;
    const char16_t* kind;
  } cases[] = {
      {1 | 8 | 16, u"8.01.80", 421, false, u"Transient Digital Signature from Quorvex v8.01.80"},
      {1 | (1 << 10), u"", 421, false, u"Certification Stamp from Quorvex v6.04.10"},
      {1 | (1 << 9), u"", 421, false, u"Certification Stamp from Quorvex v6.04.03 or higher"},
      {1 | (1 << 8), u"", 421, false, u"Certification Stamp from Quorvex v6.04.02 or higher"},
      {1 | (1 << 7), u"", 421, false, u"Certification Stamp from Quorvex v6.03.06 or higher"},
      {1, u"", 421, true, u"Certification Stamp from Brevane Server v5.00.56 or higher"},
      {1, u"", 410, false, u"Certification Stamp from Brevane Server v4.1 or higher"},
      {8 | 16, u"", 300, false, u"Certification Stamp from Brevane Server v4 or lower"},
  };
  for (Case const& c : cases) {
    WatermarkInfo info{};
    info.state = WATERMARK_STATE_VALID;
    info.checkFlags = c.flags;
    info.version = c.version;
    info.hasElementHash = c.elementHash;
    rt_snwprintf(info.programVersion, 32, u"%s", c.program);
    EXPECT_EQ(describe(info, nullptr).kind, c.kind);
  }
}

TEST(WatermarkInfoTexts, StatusWordByStateExpiryTamperAndModel) {
  using namespace wmText;
  dgnTest::FileBuilder fb{u"plan.dgn"};
  auto master = fb.Model();
  auto other = fb.AddModel(u"Sheet", true);
  fb.Activate();
  DgnModelRefP active = mdlModelRef_getActive();
  // The rows tell the active model from the other one by onActive, so they mean nothing unless the
  // master model really is the active one.
  ASSERT_EQ(active, master.Ref());
  // The row with both an expiry and the tampered mark fixes the order: expired wins over tampered,
  // and tampered over modified. An expiry of 0 means none. A record from 8.00.81 stays
  // undetermined until it is verified, and remains so if WATERMARK_UNDETERMINED is set beside
  // WATERMARK_VERIFIED.
  struct Case {
    int16_t state;
    uint32_t expiry;
    bool tampered;
    const char16_t* program;
    uint32_t verification;
    bool onActive;
    std::u16string status;
    const char16_t* detail;
  } cases[] = {
      {0, 0, false, u"8.01.80", 0, true, kStatusInvalid, nullptr},
      {1, 0, false, u"8.01.80", 0, true, kStatusOk, nullptr},
      {1, 0, false, u"8.01.80", 0, false, u"OK (UNVERIFIED)", nullptr},
      {1, 0, false, u"8.00.81", 0, true, kStatusUndetermined, kCannotDetermine},
      {1, 0, false, u"8.00.81", WATERMARK_VERIFIED | WATERMARK_UNDETERMINED, true, kStatusUndetermined, kCannotDetermine},
      {1, 0, false, u"8.00.81", WATERMARK_VERIFIED, true, kStatusOk, nullptr},
      {2, 1000, true, u"8.01.80", 0, true, kStatusExpired, kExpiredOn},
      {2, 0, true, u"8.01.80", 0, true, kStatusTampered, kTamperedOn},
      {2, 0, false, u"8.01.80", 0, true, kStatusModified, kModifiedOn},
      {4, 0, false, u"8.01.80", 0, true, kStatusConformFailed, u"because the file contains conformance errors"},
  };
  for (Case const& c : cases) {
    // Narrowing character by character is enough here because the expected status words are plain
    // ASCII.
    SCOPED_TRACE(std::string(c.status.begin(), c.status.end()));
    WatermarkInfo info{};
    info.checkFlags = WATERMARK_CHECK_FLAGS_VALID;
    info.state = c.state;
    info.expiry = c.expiry;
    info.tampered = c.tampered;
    info.verificationFlags = c.verification;
    info.timeInvalidated = 1500000000u;
    rt_snwprintf(info.programVersion, 32, u"%s", c.program);
    Texts t = describe(info, c.onActive ? active : other.Ref());
    EXPECT_EQ(t.status, c.status);
    // Rows without a detail check the status word only; the description is not compared for them.
    if (c.detail) {
      EXPECT_NE(t.description.find(c.detail), std::u16string::npos);
    }
  }
}

// The first half compares the complete text, which pins the order of the sentences and the blank
// lines between them. The second half changes the switches on the same record and looks for single
// sentences only.
TEST(WatermarkInfoTexts, DescriptionLinesFollowTheSwitches) {
  using namespace wmText;
  WatermarkInfo info{};
  info.state = WATERMARK_STATE_VALID;
  info.checkFlags = WATERMARK_CHECK_FLAGS_VALID | WATERMARK_CHECK_REFERENCES | WATERMARK_CHECK_REF_CLIPPING;
  // The count includes the master model, so 3 models are described as the master and 2 attached
  // references.
  info.modelCount = 3;
  info.nestingDepth = 2;
  info.digestMismatch = true;
  rt_snwprintf(info.reason, 256, u"%s", u"Roads v3");
  rt_snwprintf(info.excludedCells, 256, u"%s", u"TB*");
  // Only the first two parts are set; the zeroed others are still printed, giving v10.17.0.0.
  info.hostVersion[0] = 10, info.hostVersion[1] = 17;
  rt_snwprintf(info.hostProduct, 32, u"%s", u"Host");
  std::u16string d = describe(info, nullptr).description;
  std::u16string expected = u"This watermark certifies the integrity of the master model and 2 attached reference models.\n"
                            u"This watermark only certifies reference files to a nesting depth of 2.\n";
  expected += kDescClipFlag;
  expected += kDescNoMetadata;
  expected += kDescRaster;
  expected += kDescMarkers;
  expected += u"\n";
  expected += kDescDictionaries;
  expected += u"Roads v3\n";
  expected += u"\nThe following cells were excluded from the certification process:\n 'TB*'\n";
  expected += u"\nThis watermark was placed with Host v10.17.0.0\n";
  expected += u"\nWatermark may have been tampered with. The internal data has changed since it was originally certified.\n";
  EXPECT_EQ(d, expected);

  // The marker bit works in reverse: setting it removes the marker sentence. Without the
  // references bit the text speaks of the master only, although modelCount is still 3.
  info.checkFlags = WATERMARK_CHECK_FLAGS_VALID | WATERMARK_CHECK_SIGNATURE | WATERMARK_CHECK_MARKERS |
                    WATERMARK_CHECK_V60410 | WATERMARK_CHECK_METADATA;
  info.digestMismatch = false;
  // A zero host version selects the "V8i or earlier" sentence even though hostProduct still holds
  // a name.
  info.hostVersion[0] = info.hostVersion[1] = 0;
  rt_snwprintf(info.programVersion, 32, u"%s", u"8.00.80");
  d = describe(info, nullptr).description;
  EXPECT_EQ(d.find(kDescMarkers), std::u16string::npos);
  EXPECT_NE(d.find(kDescMasterOnly), std::u16string::npos);
  EXPECT_NE(d.find(kDescMetadata), std::u16string::npos);
  EXPECT_NE(d.find(std::u16string(kDescReasons) + u"Roads v3"), std::u16string::npos);
  EXPECT_NE(d.find(u"\nThis watermark was placed with MicroStation V8i or earlier.\n"), std::u16string::npos);
}

// The stored scan period is described with the Conform tool's words (handed over by it).
TEST(WatermarkInfoTexts, DescriptionNamesTheStoredScanPeriod) {
  WatermarkInfo info{};
  info.state = WATERMARK_STATE_VALID;
  info.scanPeriod[WATERMARK_PERIOD_ENABLED] = 1;
  info.scanPeriodStart = 1600000000u;
  info.scanPeriodEnd = 1700000000u;
  std::u16string d = describe(info, nullptr).description;
  // Only the fixed start of the sentence is searched for, since the wording of the period comes
  // from the Conform tool.
  size_t at = d.find(u"This watermark only certifies conformance of elements ");
  ASSERT_NE(at, std::u16string::npos);
  std::u16string line = d.substr(at, d.find(u'\n', at) - at);
  // The line has to be longer than the bare sentence with its full stop, which proves that some
  // period text was inserted without fixing what it says.
  EXPECT_GT(line.size(), std::u16string(u"This watermark only certifies conformance of elements .").size())
      << std::string(line.begin(), line.end());
}

// watermarkInfo_copyToDialog writes its result to the global gWatermarkDialog, which is what the
// checks read.
TEST(WatermarkInfoTexts, DialogFieldsAreEightBitWindows1252) {
  WatermarkInfo info{};
  info.state = WATERMARK_STATE_VALID;
  info.masterElementCount = 10, info.referenceElementCount = 5, info.modelCount = 2;
  rt_snwprintf(info.placedBy, 64, u"%s", u"Ren\u00e9e \u20ac");
  ASSERT_EQ(watermarkInfo_copyToDialog(&info, 42, nullptr), 0);
  // The euro sign U+20AC becomes the single byte 0x80 in Windows-1252. The literal is split after
  // \xE9 because the following "e" is a hex digit and would otherwise be taken into the escape.
  EXPECT_STREQ(gWatermarkDialog.placedBy, "Ren\xE9" "e \x80");
  EXPECT_STREQ(gWatermarkDialog.expiry, "No Expiry");
  // The total adds master and reference elements, 10 + 5.
  EXPECT_EQ(gWatermarkDialog.elementTotal, 15);
  EXPECT_EQ(gWatermarkDialog.filePos, 42u);
  // With no model passed the record cannot count as belonging to the active one, so a valid state
  // still reads as unverified.
  EXPECT_STREQ(gWatermarkDialog.status, "OK (UNVERIFIED)");
  EXPECT_EQ(watermarkInfo_copyToDialog(nullptr, 0, nullptr), kError);
}

}  // namespace
