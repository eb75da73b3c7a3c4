// certifyVerify: acceptance rules and certification status (see certifyVerify.h).
#include "MicroStation/Watermark/certifyVerify.h"

#include <cstdlib>
#include <string>

#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvString/qvStringDynamic.h"
#include "qvTime/qvTime.h"
#include "qvStatus/qvStatus.h"

namespace {

using namespace wmText;
using qv::kError;
// Highest program version that gets the legacy allowance in certify_matchMasterTotals. The
// comparison is inclusive, so 8.00.81 itself qualifies.
constexpr char16_t kLegacyVersion[] = u"8.00.81";

// Appends formatted notes to the caller's details string. With notes switched off or no string to
// write to, add does nothing, so the rule code can call it freely without testing first.
struct Notes {
  WCharP* text;
  bool on;
  void add(WCharCP format, ...) {
    if (!on || !text) return;
    // Bounds one note to 4096 code units, terminator included. A long list such as the reprojected
    // file names has to fit here together with its format.
    char16_t buf[4096];
    va_list args;
    va_start(args, format);
    rt_vsnwprintf(buf, 4096, format, args);
    va_end(args);
    qvStringDynamic_add(text, buf);
  }
};

std::u16string hex(uint32_t v) {
  char16_t buf[16];
  rt_snwprintf(buf, 16, u"%08X", v);
  return buf;
}
// Widens the unsigned seconds before the call, so times past the signed 32-bit range stay
// positive.
std::u16string when(uint32_t t) { return qvTime_getTimeAsString(int64_t(t)); }

// Tells whether the stored master checksum equals W or Wm. Wm counts when its flag says it was
// computed; otherwise a field left at its initial value could match by accident. W has no such
// flag and is compared in every case.
bool keyMatchesWatermarkList(WatermarkInfo const* info, CertifyModelTotals const* t) {
  uint32_t k = info->masterChecksum;
  return k == t->watermarkListChecksum || (t->hasWatermarkListMaster && k == t->watermarkListMasterChecksum);
}
// The same test against the current exclusion list. Both Cl and Clm are optional here, so each is
// guarded by its own flag.
bool keyMatchesCurrentList(WatermarkInfo const* info, CertifyModelTotals const* t) {
  uint32_t k = info->masterChecksum;
  return (t->hasCurrentList && k == t->currentListChecksum) ||
         (t->hasCurrentListMaster && k == t->currentListMasterChecksum);
}

// "1 element was ..." or "%d elements were ...".
void countLine(Notes& n, WCharCP one, WCharCP many, int count, WCharCP word) {
  // The two formats take different arguments: the singular one just the word, the plural one the
  // count and then the word. A count of 0 takes the plural form.
  if (count == 1)
    n.add(one, word);
  else
    n.add(many, count, word);
}

// The counts a scanned-count line compares: the totals with the exclusions by components (t1)
// and as one (t2), the counts by components (n1) and as one (n2), and the stored count.
struct ScannedCounts {
  int t1, t2, n1, n2, stored;
};

// The scanned-count lines of the master or the references.
void scannedLines(Notes& n, bool orphans, ScannedCounts const& c, WCharCP word, WCharCP withOrphans,
                  WCharCP withoutOrphans) {
  auto const [t1, t2, n1, n2, stored] = c;
  // With orphan components in play, the by-components total is the one line shown. Otherwise a t2
  // equal to the stored count is enough by itself.
  if (orphans) {
    n.add(withOrphans, t1, stored, word);
  } else if (t2 == stored) {
    n.add(withoutOrphans, t2, stored, word);
  } else {
    n.add(withOrphans, t1, stored, word);
    // Neither reading is confirmed here, so both are shown. When n1 equals n2 the two totals are
    // equal as well, and the second line would repeat the numbers of the first. With n1 110, n2
    // 100, no exclusions and 105 stored, lines for 110 and for 100 appear.
    if (n1 != n2) n.add(withoutOrphans, t2, stored, word);
  }
}

// The 128 is the size of CertifyVerifyResult::status; the two must change together.
void setStatus(CertifyVerifyResult* out, WCharCP format, ...) {
  va_list args;
  va_start(args, format);
  rt_vsnwprintf(out->status, 128, format, args);
  va_end(args);
}

}  // namespace

extern "C" {

// Tries the accepted combinations of count and checksum from the most exact to the loosest, and
// the first match decides which note is written. Reordering the branches changes the notes and can
// turn a plain acceptance into an undetermined one.
QV_EXPORT bool certify_matchMasterTotals(bool valid, bool internalDataChanged, WatermarkInfo* info,
                               CertifyModelTotals const* t, WCharP* details, bool detailsWanted, int modifiedCount) {
  return rt::guarded(false, [&]() -> bool {
    if (!info || !t) return false;
    Notes n{details, detailsWanted};
    // Set before the rules run, so a refused watermark counts as verified too. The flags are added
    // to and not cleared here, so an undetermined flag from an earlier call on the same info
    // stays.
    info->verificationFlags |= WATERMARK_VERIFIED;
    const int32_t s = info->masterElementCount;
    const int32_t n1 = t->countByComponents, n2 = t->countAsOne, x = t->exclusionMatches, e = t->excluded,
                  m = t->currentMatches;
    // The scan's totals with the excluded elements taken out and the exclusion matches put back.
    // N1 96, X 6 and E 2 give t1 = 6 + 96 - 2 = 100.
    const int32_t t1 = x + n1 - e, t2 = x + n2 - e;
    const bool kw = keyMatchesWatermarkList(info, t), kc = keyMatchesCurrentList(info, t);
    bool accepted = true;
    if (kw && s == n1) {
    } else if (kw && s == n2) {
      // Reached when N1 and N2 differ and the stored count equals N2, for example 100 stored
      // against N1 110 and N2 100.
      n.add(kNoteOrphan);
    } else if (kw && (s == t1 || s == t2 || s == x + n1 || s == x + n2 || s == n1 + m + e || s == n2 + m + e)) {
    } else if (kc && (s == n1 + m || s == n2 + m)) {
      // The checksum fits the current list and the count is short by just the elements that list
      // matches: N1 97 plus M 3 gives the stored 100.
      n.add(kNoteCurrentExclusions);
    } else if ((s == n1 + e || s == n2 + e) && (kw || kc)) {
      // The excluded elements were part of the stored count. When the key matches W or Wm, this
      // point needs a nonzero M, because with M at 0 the branch on N1 + M + E has already accepted
      // the same sum without a note.
      n.add(kw ? kNoteIgnoreCurrentExclusions : kNoteIgnoreWatermarkExclusions);
    } else if (s == t1 && watermark_isVersionEqualOrLower(info, kLegacyVersion) && modifiedCount == 0 && !kw) {
      // The count agrees but the checksum does not match W or Wm, so the result is accepted
      // without being confirmed. certify_verifyWatermark reads this flag to choose the
      // undetermined status, and the note below is held back because of it.
      info->verificationFlags |= WATERMARK_UNDETERMINED;
      n.add(kNoteLegacyLine, kPlacedWith, kV8iOrEarlier);
      n.add(kNoteLegacyTextLine, kNoteLegacyText);
    } else {
      accepted = false;
    }
    // The "unmodified since" note needs more than matching totals: the watermark must be valid,
    // its internal data unchanged and the result not undetermined.
    if (accepted && valid && !internalDataChanged && !(info->verificationFlags & WATERMARK_UNDETERMINED))
      n.add(info->checkFlags & WATERMARK_CHECK_SIGNATURE ? kNoteUnmodifiedSigned : kNoteUnmodified,
            when(info->timePlaced).c_str());
    return accepted;
  });
}

// Works in stages: detail lines, comparison of the master, comparison of the references, then the
// final verdict and possible rejection. A return of 0 means the verification ran, whatever it
// concluded; the conclusion is in out. kError means a missing argument or a failed rejection.
QV_EXPORT int certify_verifyWatermark(WatermarkInfo* info, int read, CertifyVerifyInput const* in, CertifyRejectFunc reject,
                            void* rejectContext, CertifyVerifyResult* out, WCharP* details) {
  return rt::guarded(kError, [&]() -> int {
    if (!info || !in || !out) return kError;
    *out = CertifyVerifyResult{};
    // When the records could not be read, the stored totals are not compared. Returning here also
    // skips the reject callback, so out->rejected stays false.
    if (read != 0) {
      setStatus(out, kStatusTampered);
      out->valid = false;
      out->cross = info->state;
      return 0;
    }
    // The stored verdict is kept apart from the working one, because the end of the function must
    // tell a watermark that fails now from one that was already invalid.
    const bool validOnFile = info->state == WATERMARK_STATE_VALID;
    bool valid = validOnFile;
    // A watermark valid on file has no cross of its own, so it starts with the conformance one.
    // The outcomes that find a modification replace it with WATERMARK_STATE_INVALIDATED.
    int cross = validOnFile ? int(WATERMARK_STATE_CONFORM_FAILED) : int(info->state);
    const bool signature = (info->checkFlags & WATERMARK_CHECK_SIGNATURE) != 0;
    WCharCP word = signature ? kWordSigned : kWordCertified;
    WCharCP action = signature ? kWordSigning : kWordCertification;
    Notes n{details, in->details};
    CertifyModelTotals const& mt = in->master;
    CertifyModelTotals const& refs = in->references;
    const int32_t s = info->masterElementCount;
    const uint32_t k = info->masterChecksum;
    const int32_t t1 = mt.exclusionMatches + mt.countByComponents - mt.excluded;
    const int32_t t2 = mt.exclusionMatches + mt.countAsOne - mt.excluded;
    const bool kw = keyMatchesWatermarkList(info, &mt);

    // The watermark's own record comes first. Otherwise, if the scan counts orphan cells
    // differently by components and as one, the stored count shows which way was used. The three
    // tests run in order and a later one overrides an earlier one. With t1 110, t2 100 and nothing
    // added or excluded, 100 stored gives false, while 104 stored gives true because 100 < 104.
    bool orphans = watermarkInfo_isCountOrphanCellComps(info);
    if (!orphans && t2 < t1) {
      if (kw && s == t1) orphans = true;
      if (s == t2) orphans = false;
      if (t2 < s + in->added - mt.excluded) orphans = true;
    }

    // Master details.
    scannedLines(n, orphans, {t1, t2, mt.countByComponents, mt.countAsOne, s}, word, kMasterScanned,
                 kMasterScannedNoOrphans);
    n.add(kMasterExcluded, action, mt.excluded);
    if (mt.currentMatches > 0) n.add(kMasterMatchingExclusions, mt.currentMatches);
    n.add(kMasterWatermarkChecksum, hex(k).c_str());
    // Shows whichever computed checksum equals the stored one, so the report prints two equal
    // values when a match exists. Without a match it falls back to W.
    uint32_t calculated = mt.hasCurrentList && mt.currentListChecksum == k                 ? mt.currentListChecksum
                          : mt.hasCurrentListMaster && mt.currentListMasterChecksum == k     ? mt.currentListMasterChecksum
                          : mt.hasWatermarkListMaster && mt.watermarkListMasterChecksum == k ? mt.watermarkListMasterChecksum
                                                                                             : mt.watermarkListChecksum;
    n.add(kMasterCalculatedChecksum, hex(calculated).c_str());

    // References.
    const bool compareRefs = in->checkReferences && (info->checkFlags & WATERMARK_CHECK_REFERENCES);
    const int32_t r1 = refs.countByComponents, r2 = refs.countAsOne;
    const int32_t r3 = refs.exclusionMatches + refs.countByComponents - refs.excluded;
    const int32_t r4 = refs.exclusionMatches + refs.countAsOne - refs.excluded;
    const int32_t storedRefs = info->referenceElementCount;
    if (compareRefs) {
      // Each reference as a new watermark would store it: its count by components and its
      // current-list checksum when that was computed.
      for (int i = 0; in->eachReference && i < in->referenceCount; ++i) {
        CertifyModelTotals const& r = in->eachReference[i];
        comLog_print(true, 1, kRefLog, i + 1, r.countByComponents,
                     r.hasCurrentList ? r.currentListChecksum : r.watermarkListChecksum);
      }
      comLog_print(true, 1, kRefFinalLog, refs.currentListMasterChecksum, refs.watermarkListChecksum);
      // A single model is the master alone, so there is nothing to compare line by line.
      if (in->modelCount < 2) {
        n.add(kNoReferences);
      } else {
        scannedLines(n, orphans, {r3, r4, r1, r2, storedRefs}, word, kRefScanned, kRefScannedNoOrphans);
        n.add(kRefExcluded, action, refs.excluded);
        if (refs.currentMatches > 0) n.add(kRefMatchingExclusions, refs.currentMatches);
        n.add(kRefWatermarkChecksum, hex(info->referenceChecksum).c_str());
        n.add(kRefCalculatedChecksum, hex(refs.currentListMasterChecksum == info->referenceChecksum
                                              ? refs.currentListMasterChecksum
                                              : refs.watermarkListChecksum)
                                          .c_str());
      }
      if (in->undisplayedRefsLeftOut) n.add(u"%s", kRefUndisplayedIgnored);
      if (in->reprojected && in->reprojected[0])
        n.add(in->ignoreGeoreferenced ? kRefReprojectedExcluded : kRefReprojected, in->reprojected);
    }

    // A run that does not examine existing watermarks leaves the stored verdict as it is and
    // rejects nothing. The scan details above are already written by then.
    if (!in->examineExisting) {
      setStatus(out, kResultWatermarkInvalid);
      n.add(u"%s", kDetailWatermarkInvalid);
      out->valid = valid;
      out->cross = cross;
      return 0;
    }

    bool differing = false;
    const bool accepted = certify_matchMasterTotals(valid, info->digestMismatch, info, &mt, details, in->details,
                                                    in->changed);
    // Must follow the call above, which sets these flags.
    const bool undetermined = (info->verificationFlags & (WATERMARK_VERIFIED | WATERMARK_UNDETERMINED)) ==
                              (WATERMARK_VERIFIED | WATERMARK_UNDETERMINED);
    auto validOutcome = [&] { setStatus(out, undetermined ? kStatusUndetermined : kResultCertified); };
    auto tamperedOutcome = [&] {
      setStatus(out, kStatusTampered);
      n.add(u"%s", kDetailTampered);
      valid = false;
      cross = WATERMARK_STATE_INVALIDATED;
    };
    // References are not part of this decision. Tampering outranks a stored valid state, so it is
    // tested first.
    if (accepted && !compareRefs) {
      if (info->tampered) {
        tamperedOutcome();
      } else if (valid) {
        validOutcome();
      } else if (cross == WATERMARK_STATE_INVALIDATED) {
        // The totals match now, but the file already carries an invalidated cross. The listed
        // changes explain it, or failing those a non-graphical change.
        setStatus(out, kResultMasterModified);
        if (in->changed >= 1)
          n.add(kDetailMasterChanges, in->changed);
        else
          n.add(u"%s", kDetailNonGraphical);
      } else {
        setStatus(out, kResultErrorsFound);
        n.add(u"%s", kDetailConformReport);
      }
    } else if (accepted && info->modelCount == in->modelCount) {
      const uint32_t c = info->referenceChecksum;
      // Counts are compared before checksums so that a difference can be reported as a number. Any
      // of the four ways of counting will do; 50 stored against 49 scanned in all four reports 1
      // deleted.
      if (storedRefs != r1 && storedRefs != r2 && storedRefs != r3 && storedRefs != r4) {
        int32_t scanned = orphans ? r3 : r4;
        int diff = std::abs(storedRefs - scanned);
        bool fewer = scanned < storedRefs;
        setStatus(out, kResultRefElements, diff, fewer ? kDeletedFrom : kAddedTo);
        countLine(n, kDetailRefElement, kDetailRefElements, diff, fewer ? kDeletedFromLower : kAddedToLower);
      } else if (c == refs.watermarkListChecksum || c == refs.watermarkListMasterChecksum || c == refs.currentListChecksum ||
                 c == refs.currentListMasterChecksum) {
        if (info->tampered) {
          tamperedOutcome();
        } else if (!valid && cross == WATERMARK_STATE_INVALIDATED) {
          setStatus(out, kResultRefsModified);
          n.add(u"%s", kDetailRefsModified);
        } else if (!valid) {
          setStatus(out, kResultErrorsFound);
          n.add(u"%s", kDetailConformReport);
        } else {
          validOutcome();
        }
      } else {
        // The counts agree and none of the four checksums does, so elements changed without being
        // added or removed.
        setStatus(out, kResultRefsModified);
        if (in->changedInReferences == 1)
          n.add(u"%s", kDetailRefOneModified);
        else if (in->changedInReferences > 1)
          n.add(kDetailRefModifications, in->changedInReferences);
        else
          n.add(u"%s", kDetailRefsModified);
      }
    } else if (accepted) {
      // With a different number of models, element totals are not compared. 2 models stored and 3
      // scanned reports 1 attached.
      int diff = std::abs(info->modelCount - in->modelCount);
      WCharCP how = in->modelCount < info->modelCount ? kDetached : kAttached;
      setStatus(out, kResultRefCount, diff, how);
      countLine(n, kDetailRefFile, kDetailRefFiles, diff, how);
    } else {
      if (info->timeInvalidated) {
        n.add(kDetailStampedLine, kStampedOn, when(info->timePlaced).c_str());
        // A single change has equal first and last times and gets just the last-change line.
        if (in->firstChange && in->firstChange != in->lastChange) n.add(kDetailFirstChange, when(in->firstChange).c_str());
        if (in->firstChange && in->lastChange) n.add(kDetailLastChange, when(in->lastChange).c_str());
        n.add(kDetailInvalidatedOn, when(info->timeInvalidated).c_str());
      } else {
        n.add(u"%s", kDetailInvalidated);
      }
      // The totals can be blamed on the file when the run and the watermark use the same metadata
      // setting. Otherwise the failure is reported as differing settings.
      if (in->metadata == ((info->checkFlags & WATERMARK_CHECK_METADATA) != 0)) {
        int32_t scanned = orphans ? t1 : t2;
        // A count that did not change is a modified file, not "0 elements added".
        if ((orphans || t1 == t2) && t1 != s)
          setStatus(out, kResultMasterElements, std::abs(t1 - s), t1 < s ? kDeletedFrom : kAddedTo);
        else
          setStatus(out, kResultMasterModified);
        cross = WATERMARK_STATE_INVALIDATED;
        if (scanned != s)
          countLine(n, kDetailMasterElement, kDetailMasterElements, std::abs(scanned - s),
                    scanned < s ? kDeletedFromLower : kAddedToLower);
        // Added elements are also in the list of changes and are taken out, so they are not
        // reported twice: 1 changed and 1 added leaves 0 modified.
        int modified = in->changed - in->added;
        if (modified == 1)
          n.add(u"%s", kDetailMasterModified);
        else if (modified > 1)
          n.add(kDetailMasterModifiedN, modified);
        if (info->tampered) n.add(u"%s", kDetailTampered);
        if (info->digestMismatch) n.add(u"%s", kMayBeTampered);
      } else {
        WChar text[1024];
        // The first word is the watermark's setting and the second the run's. This branch is
        // entered when they differ, so the run's switch gives both.
        rt_snwprintf(text, 1024, kDifferingSettings, in->metadata ? kOff : kOn, in->metadata ? kOn : kOff);
        errorMsg_logMessage(text, -120, 3, true);
        setStatus(out, kResultDifferingSettings);
        differing = true;
      }
    }

    // Success is recognised by the status text itself. A new passing status must be added to this
    // test, or a valid watermark that gets it will be invalidated and possibly rejected.
    const std::u16string status = out->status;
    const bool passed = status == kResultCertified || status == kStatusUndetermined;
    // Here the reference outcomes, which just set a status, become a failed verdict. Differing
    // settings are exempt.
    if (validOnFile && !passed && !differing) {
      valid = false;
      cross = WATERMARK_STATE_INVALIDATED;
    } else if (!validOnFile) {
      // A watermark already invalid on file keeps its stored cross, whatever the branches above
      // put there.
      cross = info->state;
    }
    out->valid = differing ? validOnFile : valid;
    out->cross = cross;
    // Limited to watermarks that were valid on file and fail now, so one that is already crossed
    // is not rejected again.
    if (validOnFile && !out->valid && in->invalidateOnFailure && reject) {
      if (reject(info->filePos, cross, rejectContext) != 0) {
        // Replaces the failure status already chosen. out->valid is false by now, and rejected
        // stays false because nothing was recorded.
        setStatus(out, kResultRejectError);
        return kError;
      }
      out->rejected = true;
    }
    return 0;
  });
}

}  // extern "C"
