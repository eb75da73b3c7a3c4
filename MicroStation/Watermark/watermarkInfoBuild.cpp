// watermarkInfoBuild: builders, tests, scan period and dialog texts of WatermarkInfo (see
// watermarkInfoBuild.h).
#include "MicroStation/Watermark/watermarkInfoBuild.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <string>

#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/Watermark/watermarkCodePage.h"
#include "MicroStation/Watermark/watermarkShared.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "com/comLog.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlModelRef.h"
#include "host/system/SystemServices.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvConfig/qvConfig.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvLevel/qvLevel.h"
#include "qvMisc/qvMisc.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringTruncate.h"
#include "qvTime/qvTime.h"
#include "qvStatus/qvStatus.h"

// Shared state of the dialog texts. The status field is input as well as output:
// watermarkInfo_copyToDialog reads it first and keeps its text when the info's state is none of
// those describeInto knows.
QV_EXPORT WatermarkDialogFields gWatermarkDialog;

namespace {

using qv::kError;
// Null until watermarkInfo_setPeriodDescriber is called. While it is null, describeInto leaves the
// scan period line out of the description.
WatermarkPeriodDescriber gDescriber = nullptr;

using wmShared::copyText;

// The arguments go through C varargs, so nothing is converted for the format: a std::u16string
// must be passed as c_str(), and an integer must have the exact width the format names, as with
// the long cast in waterMarkInfo_getModelString.
std::u16string format(WCharCP fmt, ...) {
  char16_t buf[4096];
  va_list args;
  va_start(args, fmt);
  rt_vsnwprintf(buf, 4096, fmt, args);
  va_end(args);
  return buf;
}

// Cuts the text to N - 1 UTF-16 units before converting, which leaves room for the terminator only
// as long as toAnsi yields at most one byte per unit, as Windows-1252 does. A wider code page
// would need the cut after the conversion. For the 32-byte status field, 31 characters survive.
template <size_t N>
void toField(char (&to)[N], std::u16string_view text) {
  std::string bytes = wmCodePage::toAnsi(text.substr(0, N - 1));
  std::memcpy(to, bytes.data(), bytes.size());
  to[bytes.size()] = 0;
}

// A null info reads as "bit not set" here and in option(). Tests of a negative bit must therefore
// check info themselves before negating the answer.
bool flag(WatermarkInfo const* info, uint16_t bit) { return info && (info->checkFlags & bit) != 0; }
bool option(WatermarkInfo const* info, uint32_t bit) { return info && (info->options & bit) != 0; }

// Dotted version numbers, compared number by number ("6.04.13" < "7.0.21").
int compareVersions(std::u16string_view a, std::u16string_view b) {
  // Takes the leading number off the view and then the separators behind it. Every character is
  // either a digit or a separator, so each call shortens a non-empty view and the outer loop ends.
  // An exhausted view yields 0.
  auto next = [](std::u16string_view& s) {
    long v = 0;
    size_t i = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) v = v * 10 + (s[i] - u'0');
    while (i < s.size() && (s[i] < u'0' || s[i] > u'9')) ++i;
    s.remove_prefix(i);
    return v;
  };
  // Runs until both texts are used up, so missing parts count as 0: "8.0" equals "8.00.0". Leading
  // zeros do not matter either: "6.04.13" is read as 6, 4, 13 and is lower than "6.4.20".
  while (!a.empty() || !b.empty()) {
    long x = next(a), y = next(b);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The stored times are unsigned 32-bit seconds. Widening from uint32_t keeps values above
// 2147483647 positive, so times after January 2038 do not turn into dates before 1970.
std::u16string timeText(uint32_t t) { return qvTime_getTimeAsString(int64_t(t)); }

}  // namespace

extern "C" {

QV_EXPORT int waterMarkInfo_build1(WatermarkInfo* info, int32_t const* counts, uint32_t const* checksums, WCharCP placedBy,
                         WCharCP reason, WCharCP excludedCells, WCharCP dictionaryVersions, void const*, void const*,
                         int modelCount, int state) {
  return rt::guarded(kError, [&]() -> int {
    if (!info) return kError;
    // Everything not set below, including options, lists and the digest pointer, starts as zero,
    // and the later builders rely on that. The pointer is overwritten without being released, so
    // an info that still owns a digest buffer must give it up before it is built again.
    std::memset(info, 0, sizeof *info);
    info->version = WATERMARK_RECORD_VERSION;
    if (counts) info->masterElementCount = counts[0];
    if (checksums) info->masterChecksum = checksums[0];
    info->timePlaced = uint32_t(time(nullptr));
    copyText(info->placedBy, placedBy);
    if (reason) copyText(info->reason, reason);
    char computer[256] = {};
    // When the name cannot be had, computerName stays empty from the memset, and the build goes
    // on.
    if (qvSystem_getComputerName(computer) == 0) copyText(info->computerName, wmCodePage::fromAnsi(computer).c_str());
    copyText(info->excludedCells, excludedCells, 255);
    copyText(info->dictionaryVersions, dictionaryVersions);
    info->state = int16_t(state);
    info->modelCount = int16_t(modelCount);
    // Entry 0 is the master, stored above, so a modelCount of 3 sums entries 1 and 2. A null array
    // counts as zeros. The checksum is a plain sum, so it does not depend on the order of the
    // references; as unsigned arithmetic, each added value is taken modulo 2^32.
    for (int i = 1; i < modelCount; ++i) {
      int32_t n = counts ? counts[i] : 0;
      uint32_t c = checksums ? checksums[i] : 0;
      info->referenceElementCount += n;
      info->referenceChecksum += c;
      comLog_print(true, 1, wmText::kRefLogLine, i, n, c);
    }
    comLog_print(true, 1, wmText::kRefTotalLine, info->referenceElementCount, info->referenceChecksum);
    return 0;
  });
}

QV_EXPORT int waterMarkInfo_buildExtraInfo(WatermarkInfo* info, uint32_t timeInvalidated, uint32_t expiry,
                                 WatermarkScanPeriod const* period, int nestingDepth) {
  if (!info) return 0;
  // Without a period the switches keep what the info already holds, which after
  // waterMarkInfo_build1 means zero, that is, not enabled.
  if (period) watermarkInfo_setScanPeriod(info, period);
  info->nestingDepth = nestingDepth;
  info->timeInvalidated = timeInvalidated;
  info->expiry = expiry;
  info->options = 0;
  copyText(info->programVersion, wmText::kProgramVersion);
  VersionNumbers v{};
  qvMisc_getVersionNumbers(&v);
  // The order generation, major, minor, build is the one describeInto prints as h[0] to h[3], and
  // its test for a known host looks at the first three by position.
  info->hostVersion[0] = v.generation, info->hostVersion[1] = v.major;
  info->hostVersion[2] = v.minor, info->hostVersion[3] = v.build;
  copyText(info->hostProduct, qvMisc_getMSFormatString(false));
  info->hostCode = wmText::kHostCode;
  return 0;
}

QV_EXPORT int waterMarkInfo_build2(WatermarkInfo* info, bool references, bool metadata, bool signature, bool transient,
                         bool trueScale, bool orphanCount, bool referenceClipping, bool markers, uint32_t f,
                         bool noRasterFrames, bool noRasterAttachments, bool ignoreGeoreferenced,
                         bool checkUndisplayedRefs, bool ignoreClipped, bool ignoreExtracted, bool ignoreHidden) {
  return rt::guarded(0, [&]() -> int {
    if (!info) return 0;
    // Sets or clears the bit, so a switch that is off also removes a bit left from an earlier
    // call. Bits not named below keep their value, since both words start from what the info
    // holds.
    auto set = [](auto& word, auto bit, bool on) { word = on ? (word | bit) : (word & ~bit); };
    uint16_t c = info->checkFlags;
    // These three are set on every record built here. The V60403 and V60410 marks later tell
    // readers which checks the record's maker knew: watermarkInfo_isChecksumMarkers and the text
    // and locked switches of watermark_setChecksumOptionsFromInfo depend on V60410. Several of the
    // bits below are stored as negatives (NO_...), so a record where they are zero means that the
    // check was done.
    c |= WATERMARK_CHECK_FLAGS_VALID | WATERMARK_CHECK_V60403 | WATERMARK_CHECK_V60410;
    set(c, uint16_t(WATERMARK_CHECK_REFERENCES), references);
    set(c, uint16_t(WATERMARK_CHECK_METADATA), metadata);
    set(c, uint16_t(WATERMARK_CHECK_SIGNATURE), signature);
    set(c, uint16_t(WATERMARK_CHECK_TRANSIENT), transient);
    set(c, uint16_t(WATERMARK_CHECK_TRUE_SCALE), trueScale);
    set(c, uint16_t(WATERMARK_CHECK_REF_CLIPPING), referenceClipping);
    set(c, uint16_t(WATERMARK_CHECK_ORPHAN_COUNT), orphanCount);
    set(c, uint16_t(WATERMARK_CHECK_MARKERS), markers);
    set(c, uint16_t(WATERMARK_CHECK_NO_DEPENDENCIES), !(f & QVCHECKSUM_biMatchDependencies));
    set(c, uint16_t(WATERMARK_CHECK_NO_ARCHIVE), (f & QVCHECKSUM_biDontChecksumArchive) != 0);
    set(c, uint16_t(WATERMARK_CHECK_NO_RASTER_FRAMES), noRasterFrames);
    set(c, uint16_t(WATERMARK_CHECK_NO_RASTER_ATTACHMENTS), noRasterAttachments);
    set(c, uint16_t(WATERMARK_CHECK_HEADERS_AND_LEVELS), (f & QVCHECKSUM_SOUND_FORM) == QVCHECKSUM_SOUND_FORM);
    // Both words must be back in the info before the digest is encoded, because the encoder is
    // handed the info itself and not these local copies.
    info->checkFlags = c;
    uint32_t o = info->options;
    set(o, uint32_t(WATERMARK_OPT_NO_FONT_NUM), !(f & QVCHECKSUM_biMatchFontNum));
    set(o, uint32_t(WATERMARK_OPT_FONT_NAME), (f & QVCHECKSUM_biMatchFontName) != 0);
    set(o, uint32_t(WATERMARK_OPT_CLEAR_COORDS), (f & QVCHECKSUM_biClearCoords) != 0);
    set(o, uint32_t(WATERMARK_OPT_CLEAR_CUSTOM_STYLE), (f & QVCHECKSUM_biClearCustomLineStyle) != 0);
    set(o, uint32_t(WATERMARK_OPT_IGNORE_GEOREFS), ignoreGeoreferenced);
    set(o, uint32_t(WATERMARK_OPT_NO_UNDISPLAYED_REFS), !checkUndisplayedRefs);
    set(o, uint32_t(WATERMARK_OPT_CLEAR_CUSTOM_STYLE_NAME), (f & QVCHECKSUM_biClearCustomLineStyleName) != 0);
    set(o, uint32_t(WATERMARK_OPT_IGNORE_CLIPPED), ignoreClipped);
    set(o, uint32_t(WATERMARK_OPT_IGNORE_EXTRACTED), ignoreExtracted);
    set(o, uint32_t(WATERMARK_OPT_IGNORE_HIDDEN), ignoreHidden);
    set(o, uint32_t(WATERMARK_OPT_CLEAR_SOLID_HOLE), (f & QVCHECKSUM_biClearSolidHole) != 0);
    set(o, uint32_t(WATERMARK_OPT_DIM_HDR_ONLY), (f & QVCHECKSUM_biDimHdrOnly) != 0);
    set(o, uint32_t(WATERMARK_OPT_CLEAR_MODTIME_DEP_LINKS), (f & QVCHECKSUM_biClearModTimeOnAllDepLinks) != 0);
    info->options = o;
    info->digestKind = 1;
    info->digestLength = WATERMARK_DIGEST_BYTES;
    // The buffer comes from the host heap and belongs to the info, so it has to be released
    // through the host's allocator and not with delete. If the allocation fails, kind and length
    // are set all the same and the result is still 0, so readers must test the pointer and not the
    // length.
    info->digest = static_cast<uint8_t*>(dlmSystem_mdlCalloc(1, WATERMARK_DIGEST_BYTES));
    if (info->digest) watermarkUserData_encodeWatermarkInfo(info->digest, info, info->version);
    return 0;
  });
}

QV_EXPORT int waterMarkInfo_buildLevelExceptions(WatermarkInfo* info, WCharCP text) {
  if (info) copyText(info->levelExclusions, text);
  return 0;
}
QV_EXPORT int waterMarkInfo_buildIgnoredLevels(WatermarkInfo* info, WCharCP text) {
  if (info) copyText(info->ignoredLevels, text);
  return 0;
}
QV_EXPORT int waterMarkInfo_buildIgnoredRefFiles(WatermarkInfo* info, WCharCP text) {
  if (info) copyText(info->ignoredRefFiles, text);
  return 0;
}

QV_EXPORT int waterMarkInfo_buildClearModifyAttribs(WatermarkInfo* info, uint32_t const* ids, int count) {
  if (!info) return kError;
  // A negative count becomes 0 and a count of 100 becomes 63, one less than
  // WATERMARK_CLEAR_MODIFY_MAX. Entries behind the new count are not cleared, so readers must go
  // by clearModifyCount.
  count = std::clamp(count, 0, int(WATERMARK_CLEAR_MODIFY_MAX) - 1);
  if (!ids) count = 0;
  for (int i = 0; i < count; ++i) info->clearModifyIds[i] = ids[i];
  info->clearModifyCount = count;
  return 0;
}

// Tests the state of the watermark, not the WATERMARK_CHECK_FLAGS_VALID bit, which tells whether
// the check flags can be read at all. The two are independent.
QV_EXPORT bool watermarkInfo_isSetValid(WatermarkInfo const* info) { return info && info->state == WATERMARK_STATE_VALID; }
QV_EXPORT bool watermarkInfo_isChecksumMarkers(WatermarkInfo const* info) {
  // The marker bit counts only together with the V60410 mark; on a record without that mark it is
  // ignored here, though kindText still uses it to tell the maker's version.
  return flag(info, WATERMARK_CHECK_MARKERS) && flag(info, WATERMARK_CHECK_V60410);
}
QV_EXPORT bool watermarkInfo_isCountOrphanCellComps(WatermarkInfo const* info) {
  // Besides the explicit bit, a valid watermark that carries an element hash also counts orphan
  // cell components. Either way the check flags must be marked valid first.
  return flag(info, WATERMARK_CHECK_FLAGS_VALID) &&
         (flag(info, WATERMARK_CHECK_ORPHAN_COUNT) || (watermarkInfo_isSetValid(info) && info->hasElementHash));
}
QV_EXPORT bool watermarkInfo_isChecksumDependencies(WatermarkInfo const* info) {
  // The explicit info test is needed because flag() answers false for null, which the negation
  // would turn into true. The other tests of NO_... bits below do the same.
  return info && !flag(info, WATERMARK_CHECK_NO_DEPENDENCIES);
}
QV_EXPORT bool watermarkInfo_isChecksumArchive(WatermarkInfo const* info) { return info && !flag(info, WATERMARK_CHECK_NO_ARCHIVE); }
QV_EXPORT bool watermarkInfo_isChecksumRasterFrames(WatermarkInfo const* info) {
  return info && !flag(info, WATERMARK_CHECK_NO_RASTER_FRAMES);
}
QV_EXPORT bool watermarkInfo_isChecksumRasterAttachments(WatermarkInfo const* info) {
  return info && !flag(info, WATERMARK_CHECK_NO_RASTER_ATTACHMENTS);
}
QV_EXPORT bool watermarkInfo_isChecksumFontNum(WatermarkInfo const* info) { return info && !option(info, WATERMARK_OPT_NO_FONT_NUM); }
QV_EXPORT bool watermarkInfo_isChecksumFontName(WatermarkInfo const* info) { return option(info, WATERMARK_OPT_FONT_NAME); }
QV_EXPORT bool watermarkInfo_isClearCoords(WatermarkInfo const* info) { return option(info, WATERMARK_OPT_CLEAR_COORDS); }
QV_EXPORT bool watermarkInfo_isClearCustomLineStyle(WatermarkInfo const* info) {
  return option(info, WATERMARK_OPT_CLEAR_CUSTOM_STYLE);
}
QV_EXPORT bool watermarkInfo_isIgnoreGeorefs(WatermarkInfo const* info) { return option(info, WATERMARK_OPT_IGNORE_GEOREFS); }
QV_EXPORT bool watermarkInfo_isCheckUndisplayedRefs(WatermarkInfo const* info) {
  return info && !option(info, WATERMARK_OPT_NO_UNDISPLAYED_REFS);
}
QV_EXPORT bool watermarkInfo_isClearCustomLineStyleName(WatermarkInfo const* info) {
  return option(info, WATERMARK_OPT_CLEAR_CUSTOM_STYLE_NAME);
}
QV_EXPORT bool watermarkInfo_isIgnoreClipped(WatermarkInfo const* info) { return option(info, WATERMARK_OPT_IGNORE_CLIPPED); }
QV_EXPORT bool watermarkInfo_isIgnoreExtractedModels(WatermarkInfo const* info) {
  return option(info, WATERMARK_OPT_IGNORE_EXTRACTED);
}
QV_EXPORT bool watermarkInfo_isIgnoreHiddenModels(WatermarkInfo const* info) { return option(info, WATERMARK_OPT_IGNORE_HIDDEN); }
QV_EXPORT bool watermarkInfo_isClearSolidHole(WatermarkInfo const* info) { return option(info, WATERMARK_OPT_CLEAR_SOLID_HOLE); }
QV_EXPORT bool watermarkInfo_isDimHdrOnly(WatermarkInfo const* info) { return option(info, WATERMARK_OPT_DIM_HDR_ONLY); }
QV_EXPORT bool watermarkInfo_isClearModTimeOnAllDepLinks(WatermarkInfo const* info) {
  return option(info, WATERMARK_OPT_CLEAR_MODTIME_DEP_LINKS);
}

QV_EXPORT int watermarkInfo_setScanPeriod(WatermarkInfo* info, WatermarkScanPeriod const* p) {
  if (!info || !p) return 0;
  uint8_t* s = info->scanPeriod;
  // The enabled byte and both dates are stored whether the period is on or off; the remaining
  // switches are written only when it is on. Turning a period off thus leaves the old switch bytes
  // in place, and readers must look at the enabled byte first.
  s[WATERMARK_PERIOD_ENABLED] = p->bActiveDate1 ? 1 : 0;
  QVLIB_TIME_AND_DATE d1 = comConfig_dateOf(p->date1), d2 = comConfig_dateOf(p->date2);
  info->scanPeriodStart = uint32_t(qvTime_getTimeTFromDateAndTimeStruct(&d1));
  info->scanPeriodEnd = uint32_t(qvTime_getTimeTFromDateAndTimeStruct(&d2));
  if (p->bActiveDate1) {
    s[WATERMARK_PERIOD_SECOND_USED] = uint8_t(p->bActiveDate2);
    s[WATERMARK_PERIOD_FIRST_REFERENCE] = uint8_t(p->iSegment1);
    s[WATERMARK_PERIOD_SECOND_REFERENCE] = uint8_t(p->iSegment2);
    s[WATERMARK_PERIOD_FIRST_MODE] = uint8_t(p->iMode1);
    s[WATERMARK_PERIOD_SECOND_MODE] = uint8_t(p->iMode2);
    s[WATERMARK_PERIOD_COMBINATION] = uint8_t(p->iOperator);
    s[WATERMARK_PERIOD_WHICHEVER_LAST] = uint8_t(p->iOrSelector);
    // Must come after the switch bytes, since the old mode is derived from the first reference and
    // first mode just stored.
    watermarkInfo_convertToOldScanMode(info);
  } else {
    // 255 is none of the modes watermarkInfo_convertFromOldScanMode knows, so converting it back
    // gives a period that is off.
    info->oldScanMode = 255;
  }
  return 0;
}

// The reverse of watermarkInfo_setScanPeriod, but not a pure read: for a period that is off it
// sets the info's oldScanMode to 255. Callers with a const info work on a copy, as describeInto
// does.
QV_EXPORT int watermarkInfo_getScanPeriod(WatermarkScanPeriod* p, WatermarkInfo* info) {
  if (!info || !p) return 0;
  uint8_t const* s = info->scanPeriod;
  p->bActiveDate1 = s[WATERMARK_PERIOD_ENABLED];
  auto toDate = [](auto& d, uint32_t t) {
    QVLIB_TIME_AND_DATE r{};
    qvTime_buildDateAndTimeStructFromTimeT(&r, int64_t(t));
    comConfig_setDate(d, r);
  };
  // A stored time of 0 means no date, and the caller's date then stays as it was. The switches
  // after the first are likewise left alone when the period is off, so the caller should pass an
  // initialised struct.
  if (info->scanPeriodStart) toDate(p->date1, info->scanPeriodStart);
  if (info->scanPeriodEnd) toDate(p->date2, info->scanPeriodEnd);
  if (s[WATERMARK_PERIOD_ENABLED]) {
    p->bActiveDate2 = s[WATERMARK_PERIOD_SECOND_USED];
    p->iSegment1 = s[WATERMARK_PERIOD_FIRST_REFERENCE];
    p->iSegment2 = s[WATERMARK_PERIOD_SECOND_REFERENCE];
    p->iMode1 = s[WATERMARK_PERIOD_FIRST_MODE];
    p->iMode2 = s[WATERMARK_PERIOD_SECOND_MODE];
    p->iOperator = s[WATERMARK_PERIOD_COMBINATION];
    p->iOrSelector = s[WATERMARK_PERIOD_WHICHEVER_LAST];
  } else {
    info->oldScanMode = 255;
  }
  return 0;
}

QV_EXPORT void watermarkInfo_convertToOldScanMode(WatermarkInfo* info) {
  if (!info) return;
  bool firstMode1 = info->scanPeriod[WATERMARK_PERIOD_FIRST_MODE] == 1;
  // Only the first date's reference and mode survive in the old number: reference 0 gives 0 or 5,
  // any other reference 2 or 6, the higher one when the mode is 1. Reference 1 with mode 1 gives
  // 6, which converts back to the same pair; the second date, the combination and any other mode
  // value are lost.
  info->oldScanMode = info->scanPeriod[WATERMARK_PERIOD_FIRST_REFERENCE] ? (firstMode1 ? 6 : 2) : (firstMode1 ? 5 : 0);
}

QV_EXPORT void watermarkInfo_convertFromOldScanMode(WatermarkInfo* info) {
  if (!info) return;
  uint8_t* s = info->scanPeriod;
  // All switches are rebuilt from the old number, so the second date's settings are gone
  // afterwards, except that mode 1 marks the second date as used. Modes 1, 7 and 8 are accepted
  // here though watermarkInfo_convertToOldScanMode does not produce them; an unknown number turns
  // the period off.
  std::memset(s, 0, WATERMARK_PERIOD_SWITCHES);
  s[WATERMARK_PERIOD_ENABLED] = 1;
  switch (info->oldScanMode) {
    case 0: break;
    case 1: s[WATERMARK_PERIOD_SECOND_USED] = 1, s[WATERMARK_PERIOD_FIRST_REFERENCE] = 1; break;
    case 2: s[WATERMARK_PERIOD_FIRST_REFERENCE] = 1; break;
    case 5: case 7: s[WATERMARK_PERIOD_FIRST_MODE] = 1; break;
    case 6: case 8: s[WATERMARK_PERIOD_FIRST_REFERENCE] = 1, s[WATERMARK_PERIOD_FIRST_MODE] = 1; break;
    default: s[WATERMARK_PERIOD_ENABLED] = 0; break;
  }
}

QV_EXPORT void watermarkInfo_setAsRead(WatermarkInfo* info, WCharCP label, WCharCP cellName, uint32_t filePos,
                             DgnModelRefP model, DPoint3d const* origin, DPoint3d const* scale) {
  if (!info) return;
  // Cleared first, so that nothing from an earlier read remains when an argument is null. A null
  // scale therefore leaves 0, 0, 0 and not a scale of 1.
  info->label[0] = info->cellName[0] = 0;
  info->origin = info->scale = DPoint3d{};
  copyText(info->label, label);
  copyText(info->cellName, cellName);
  info->filePos = filePos;
  info->model = model;
  if (origin) info->origin = *origin;
  if (scale) info->scale = *scale;
}

QV_EXPORT bool watermark_isVersionEqualOrLower(WatermarkInfo const* info, WCharCP bound) {
  // A record without a version text is never "equal or lower", however old it is; callers that
  // care about such records need another test. Against the bound "8.00.81", "8.0.9" passes because
  // 9 is below 81, while "8.01" does not because 1 is above 0.
  return info && bound && info->programVersion[0] && compareVersions(info->programVersion, bound) <= 0;
}

QV_EXPORT uint32_t watermark_checksumFlagsOf(bool const (&f)[19]) {
  uint32_t word = 0;
  // Index and bit number agree up to f[17]; only the last switch moves. With f[0], f[3] and f[18]
  // set the word is 0x1 + 0x8 + 0x200000 = 0x200009.
  for (int i = 0; i <= 10; ++i) word |= f[i] ? 1u << i : 0u;
  for (int i = 12; i <= 17; ++i) word |= f[i] ? 1u << i : 0u;
  word |= f[18] ? 1u << 21 : 0u;   // f[11], the font name, is never stored
  return word;
}

QV_EXPORT void watermark_setChecksumOptionsFromInfo(QVLIB_CHECKSUMOPTIONS* options, WatermarkInfo const* info, bool placement) {
  if (!options) return;
  std::memset(options, 0, sizeof *options);
  // A null info leaves the options all zero, so not even the level switch is on.
  if (!info) return;
  // The count is bounded by the size of the options' list, so a negative or too large number in
  // the record does not index outside it.
  int n = std::clamp(int(info->clearModifyCount), 0, int(QVLIB_CHECKSUM_MAX_ATTRIBUTE_IDS));
  for (int i = 0; i < n; ++i) options->attributeIds[i] = info->clearModifyIds[i];
  options->attributeIdCount = n;
  // Full text length and locked go together. They are used for every new watermark, but for an
  // existing one only if its record has the V60410 mark, because the checksum must be computed in
  // the same way as when the watermark was placed.
  bool textAndLocked = placement || flag(info, WATERMARK_CHECK_V60410);
  // The position in this array is the switch's index in watermark_checksumFlagsOf, so entries must
  // not be moved or left out. For a placement with checkFlags and options both zero, entries 0, 3,
  // 5, 6 and 10 are true, which gives 0x469; checking that same record, with no version text,
  // gives 0x409, since entries 5 and 6 drop out.
  bool f[19] = {
      true,                                            // level
      false, false,                                    // unique id, modification date
      !flag(info, WATERMARK_CHECK_NO_DEPENDENCIES),    // dependencies
      flag(info, WATERMARK_CHECK_NO_ARCHIVE),          // archive
      textAndLocked, textAndLocked,                    // full text length, locked
      !placement && watermark_isVersionEqualOrLower(info, u"6.04.13"),   // B-spline level
      false, false,                                    // tags, enter-data count
      !option(info, WATERMARK_OPT_NO_FONT_NUM),        // font numbers
      false, false,                                    // font name (never stored), symbology
      option(info, WATERMARK_OPT_CLEAR_COORDS),
      option(info, WATERMARK_OPT_CLEAR_CUSTOM_STYLE),
      option(info, WATERMARK_OPT_CLEAR_CUSTOM_STYLE_NAME),
      option(info, WATERMARK_OPT_CLEAR_SOLID_HOLE),
      option(info, WATERMARK_OPT_DIM_HDR_ONLY),
      option(info, WATERMARK_OPT_CLEAR_MODTIME_DEP_LINKS),
  };
  options->flags = watermark_checksumFlagsOf(f);
  // The version the watermark was made with: older ones are checked by their own form.
  if (flag(info, WATERMARK_CHECK_HEADERS_AND_LEVELS)) options->flags |= QVCHECKSUM_SOUND_FORM;
}

QV_EXPORT void watermarkInfo_setPeriodDescriber(WatermarkPeriodDescriber describer) {
  handOver_record(__func__);
  gDescriber = describer;
}

QV_EXPORT int waterMarkInfo_getModelString(char* out, uint32_t filePos, DgnModelRefP model) {
  return rt::guarded(0, [&]() -> int {
    if (!out) return 0;
    WChar name[1024] = {};
    // Without a display name the result is still 0 and out is not touched, so a caller cannot tell
    // from the return value whether a text was written.
    if (qvDgnFile_getDisplayName(name, model, false, false) != 0 || !name[0]) return 0;
    qvStringTruncate_atRightSeparator(name, u',', 21);
    // Null is tested first so that the model tests get a real model. The active test comes before
    // the reference test, so a model that answers to both is shown as the master.
    WCharCP role = !model ? wmText::kModelUnknown
                   : mdlModelRef_isActiveModel(model) ? wmText::kModelMaster
                   : mdlModelRef_isReference(model)   ? wmText::kModelRef
                                                      : wmText::kModelUnknown;
    // Cut to 255 units so that, at one byte per unit, the text and its terminator fit the 256
    // bytes the caller must provide.
    std::string bytes = wmCodePage::toAnsi(format(wmText::kModelString, name, role, long(filePos)).substr(0, 255));
    std::memcpy(out, bytes.c_str(), bytes.size() + 1);
    return 0;
  });
}

}  // extern "C"

namespace {

std::u16string kindText(WatermarkInfo const* info) {
  std::u16string s;
  // Without this mark the other check flags are not used, and the record is described as a plain
  // stamp.
  bool valid = flag(info, WATERMARK_CHECK_FLAGS_VALID);
  if (valid && flag(info, WATERMARK_CHECK_TRANSIENT)) s += wmText::kKindTransient;
  s += valid && flag(info, WATERMARK_CHECK_SIGNATURE) ? wmText::kKindSignature : wmText::kKindStamp;
  s += wmText::kKindFrom;
  if (info->programVersion[0]) {
    s += format(wmText::kKindProgram, info->programVersion);
  } else if (valid) {
    // The newest mark has to be tested first, since waterMarkInfo_build2 sets both V60403 and
    // V60410. Below that, the maker is narrowed down by the newest feature the record shows, and
    // at last by the record version: 421 is passed to the format as 4.21.
    if (flag(info, WATERMARK_CHECK_V60410)) s += wmText::kKind60410;
    else if (flag(info, WATERMARK_CHECK_V60403)) s += format(wmText::kKind60403, wmText::kOrHigher);
    else if (flag(info, WATERMARK_CHECK_MARKERS)) s += format(wmText::kKind60402, wmText::kOrHigher);
    else if (flag(info, WATERMARK_CHECK_ORPHAN_COUNT)) s += format(wmText::kKind60306, wmText::kOrHigher);
    else if (watermarkInfo_isSetValid(info) && info->hasElementHash) s += format(wmText::kKindServer50056, wmText::kOrHigher);
    else s += format(wmText::kKindServerVersion, info->version / 100.0, wmText::kOrHigher);
  } else {
    s += wmText::kKindServer4;
    s += wmText::kOrLower;
  }
  return s.substr(0, 255);
}

// Turns the stored names into a level mask of the model and back into names, so the text shows the
// levels that the stored list matches in this model. If any step fails, the stored text is shown
// as it is.
std::u16string ignoredLevelsText(WatermarkInfo const* info, DgnModelRefP model) {
  BitMaskP mask = nullptr;
  std::u16string shown = info->ignoredLevels;
  if (mdlBitMask_create(&mask, false) != 0 || !mask) return shown;
  if (qvLevel_buildIDMaskFromNames(info->ignoredLevels, mask, model, QVSTRING_WILDCARD_Level(0)) == 0) {
    WCharP names = nullptr;
    // The names are copied into the string before the list is freed in the next step.
    if (qvLevel_buildNamesFromIDMask(&names, mask, model, false) == 0 && names) shown = names;
    qvStringDynamic_free(&names);
  }
  mdlBitMask_free(&mask);
  return shown;
}

// Replaces kind and appends to d. The status argument must already hold a text, because an unknown
// state leaves it and the "unverified" suffix is added to it all the same.
void describeInto(WatermarkInfo const* info, DgnModelRefP model, uint32_t now, std::u16string& kind,
                  std::u16string& status, std::u16string& d) {
  kind = kindText(info);
  // modelCount includes the master, so 2 means one reference and 3 is shown as two. A nesting
  // depth of -1 has no text.
  if (flag(info, WATERMARK_CHECK_REFERENCES) && info->modelCount > 1) {
    d += info->modelCount == 2 ? std::u16string(wmText::kDescOneRef) : format(wmText::kDescRefs, info->modelCount - 1);
    if (info->nestingDepth != -1) d += format(wmText::kDescNesting, info->nestingDepth);
    bool clipFlag = flag(info, WATERMARK_CHECK_REF_CLIPPING), clipOption = option(info, WATERMARK_OPT_IGNORE_CLIPPED);
    d += clipFlag && clipOption ? wmText::kDescClipBoth
         : clipFlag             ? wmText::kDescClipFlag
         : clipOption           ? wmText::kDescClipOption
                                : wmText::kDescClipNone;
  } else {
    d += wmText::kDescMasterOnly;
  }
  d += flag(info, WATERMARK_CHECK_METADATA) ? wmText::kDescMetadata : wmText::kDescNoMetadata;
  d += flag(info, WATERMARK_CHECK_NO_RASTER_ATTACHMENTS) ? wmText::kDescNoRaster : wmText::kDescRaster;
  if (info->scanPeriod[WATERMARK_PERIOD_ENABLED] && gDescriber) {
    WatermarkScanPeriod period{};
    // The copy takes the write to oldScanMode that watermarkInfo_getScanPeriod may do. It is
    // shallow and shares the digest buffer with the original, so it must not release it.
    WatermarkInfo copy = *info;
    watermarkInfo_getScanPeriod(&period, &copy);
    WChar text[1024] = {};
    gDescriber(text, &period, model);
    d += format(wmText::kDescPeriod, text);
  }
  if (!watermarkInfo_isChecksumMarkers(info)) d += wmText::kDescMarkers;
  if (!flag(info, WATERMARK_CHECK_SIGNATURE)) {
    d += u"\n";
    d += wmText::kDescDictionaries;
    // Starts as false, so the reason text is shown unless the configuration variable turns
    // dictionary versioning on.
    bool versioning = false;
    qvConfig_getBoolean(u"_QUORVEX_USEDICTVERSIONING", &versioning);
    d += versioning ? info->dictionaryVersions : info->reason;
    d += u"\n";
  } else if (info->reason[0]) {
    d += wmText::kDescReasons;
    d += info->reason;
  }
  if (info->excludedCells[0]) d += format(wmText::kDescList, wmText::kDescExcludedCells, info->excludedCells);
  if (info->levelExclusions[0]) d += format(wmText::kDescList, wmText::kDescExcludedLevels, info->levelExclusions);
  if (info->ignoredLevels[0])
    d += format(wmText::kDescList, wmText::kDescIgnoredLevels, ignoredLevelsText(info, model).c_str());
  if (info->ignoredRefFiles[0]) d += format(wmText::kDescList, wmText::kDescExcludedRefs, info->ignoredRefFiles);
  uint16_t const* h = info->hostVersion;
  // The host is named when product and generation are both known, or when major or minor is not 0;
  // a build number alone is not enough. Otherwise the general line for old hosts appears, but only
  // if the version text is present and not above 8.00.81.
  if ((info->hostProduct[0] && h[0]) || h[1] || h[2])
    d += format(wmText::kDescHostLine, wmText::kPlacedWith, info->hostProduct, h[0], h[1], h[2], h[3]);
  else if (watermark_isVersionEqualOrLower(info, u"8.00.81"))
    d += format(wmText::kDescOldHostLine, wmText::kPlacedWith, wmText::kV8iOrEarlier);
  if (info->digestMismatch) d += format(wmText::kDescLine, wmText::kMayBeTampered);

  switch (info->state) {
    case WATERMARK_STATE_INVALID: status = wmText::kStatusInvalid; break;
    case WATERMARK_STATE_VALID: {
      // Exactly one of the two bits gives a clear answer. Both or neither leaves a watermark of
      // version 8.00.81 or lower undetermined; for higher versions, and for records without a
      // version text, the state alone decides and the status is OK.
      bool both = (info->verificationFlags & (WATERMARK_VERIFIED | WATERMARK_UNDETERMINED)) ==
                  (WATERMARK_VERIFIED | WATERMARK_UNDETERMINED);
      bool none = (info->verificationFlags & (WATERMARK_VERIFIED | WATERMARK_UNDETERMINED)) == 0;
      if (watermark_isVersionEqualOrLower(info, u"8.00.81") && (both || none)) {
        status = wmText::kStatusUndetermined;
        d += format(wmText::kDescLine, wmText::kCannotDetermine);
      } else {
        status = wmText::kStatusOk;
      }
      break;
    }
    case WATERMARK_STATE_INVALIDATED:
      // The order sets the priority: expiry hides tampering, and tampering hides a plain
      // modification. An expiry of 0 means none, and the comparison is strict, so at the very
      // second of the expiry the watermark does not yet count as expired.
      if (info->expiry && info->expiry < now) {
        status = wmText::kStatusExpired;
        d += format(wmText::kDescTimeLine, wmText::kExpiredOn, timeText(info->expiry).c_str());
      } else if (info->tampered) {
        status = wmText::kStatusTampered;
        d += format(wmText::kDescTimeLine, wmText::kTamperedOn, timeText(info->timeInvalidated).c_str());
      } else {
        status = wmText::kStatusModified;
        d += format(wmText::kDescTimeLine, wmText::kModifiedOn, timeText(info->timeInvalidated).c_str());
      }
      break;
    case WATERMARK_STATE_CONFORM_FAILED:
      status = wmText::kStatusConformFailed;
      d += format(wmText::kConformFailedOn, timeText(info->timeInvalidated).c_str());
      break;
    default: break;   // the caller's status word stays
  }
  // Only the active model counts as verified here; for a reference or a null model the suffix is
  // added to whatever status was chosen.
  if (!model || !mdlModelRef_isActiveModel(model)) status += format(wmText::kStatusSuffix, wmText::kUnverified);
  // 31 characters fill the dialog's 32-byte status field with its terminator, so a long status can
  // lose part of its suffix.
  status = status.substr(0, 31);
}

}  // namespace

extern "C" {

QV_EXPORT void watermarkInfo_describe(WatermarkInfo const* info, DgnModelRefP model, uint32_t now, WCharP kind, int kindSize,
                            WCharP status, int statusSize, WCharP description, int descriptionSize) {
  rt::guarded([&] {
    if (!info) return;
    // The status buffer is read before it is written, so the caller must pass a terminated text in
    // it, or null. Its text survives for a state describeInto does not know.
    std::u16string k, s = status ? status : u"", d;
    describeInto(info, model, now, k, s, d);
    auto put = [](WCharP out, int size, std::u16string const& t) {
      if (!out || size <= 0) return;
      // Each size counts the terminator: with a size of 8 at most 7 characters are copied. A null
      // buffer or a size of 0 or less skips that text, so a caller can ask for just one of the
      // three.
      size_t n = std::min(t.size(), size_t(size - 1));
      std::copy_n(t.data(), n, out);
      out[n] = 0;
    };
    put(kind, kindSize, k), put(status, statusSize, s), put(description, descriptionSize, d);
  });
}

QV_EXPORT int watermarkInfo_copyToDialog(WatermarkInfo const* info, uint32_t filePos, DgnModelRefP model) {
  return rt::guarded(kError, [&]() -> int {
    if (!info) return kError;
    WatermarkDialogFields& f = gWatermarkDialog;
    f.filePos = filePos;
    f.model = model;
    waterMarkInfo_getModelString(f.modelText, filePos, model);
    toField(f.placedBy, info->placedBy);
    toField(f.timePlaced, timeText(info->timePlaced));
    toField(f.reason, info->reason);
    f.elementTotal = info->masterElementCount + info->referenceElementCount;
    f.modelCount = info->modelCount;
    f.referenceElementCount = info->referenceElementCount;
    toField(f.expiry, info->expiry ? timeText(info->expiry) : std::u16string(wmText::kNoExpiry));
    toField(f.computerName, info->computerName);
    toField(f.excludedCells, info->excludedCells);
    // The present status is fetched before describeInto runs, because the field is overwritten
    // below and an unknown state needs its old text.
    std::u16string kind, status = wmCodePage::fromAnsi(f.status), description;
    describeInto(info, model, uint32_t(time(nullptr)), kind, status, description);
    toField(f.kind, kind);
    toField(f.status, status);
    // The field holds 1499 characters; a longer description loses its end, where the time and
    // tamper lines are added, while watermarkInfo_describe can return more in a larger buffer.
    toField(f.description, description);
    return 0;
  });
}

}  // extern "C"
