// certifyModel: the certification run of one model (see certifyModel.h).
#include "MicroStation/Watermark/certifyModel.h"

#include <cmath>
#include <cstdarg>
#include <string>
#include <vector>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Watermark/certifyVerify.h"
#include "MicroStation/Watermark/watermarkFind.h"
#include "MicroStation/Watermark/watermarkLinks.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "MicroStation/Watermark/watermarkShared.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlParams.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/geom/mdlView.h"
#include "host/input/InputQueue.h"
#include "host/system/SystemServices.h"
#include "host/ui/Fence.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvCell/qvCell.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringMatch.h"

using qv::kError;
namespace T = wmText;

namespace {

// Runs the certification of one design model and offers the commands that start it.
// certify_certifyModel wraps the request in a Run, and certifyModel takes that through opening,
// scan, questions, record, placement and the watermarks already there, writing report rows on the
// way. A passed placing run puts new watermarks in; a checking run verifies the old ones. The scan
// has to come first, because the record, the placement and the verification read its markers,
// watermarks and totals. The in-progress mark, the table of valid watermarks and gSettings are
// shared with code outside the run.
int gRunDepth = 0;  // certification runs under way (the cross-level question waits for their end)

// Decides whether a question may be put to the user: graphics must be up and no batch may be
// running. confirm takes its silent OK from here, so a batch run goes on where a user would be
// asked.
bool interactive() { return gSettings.runtime.bGraphicsActive && !gSettings.runtime.bBatchActive; }

// Printf-style formatting for the message and row texts, through a heap buffer of 8192 characters.
// The arguments are read as the format string says, so the integers and WCharCP pointers passed
// must match the text constant used.
std::u16string format(WCharCP f, ...) {
  std::vector<char16_t> buf(8192);
  va_list args;
  va_start(args, f);
  rt_vsnwprintf(buf.data(), buf.size(), f, args);
  va_end(args);
  return buf.data();
}

std::u16string utf(char const* text) { return text ? rt::fromUtf8(text) : std::u16string(); }

// OK/Cancel with the do-not-show toggle stored in *suppressed (null: no toggle). True for OK, and
// without asking in a batch run or when the prompt is suppressed.
bool confirm(WCharCP title, std::u16string const& message, int* suppressed) {
  if (!interactive() || (suppressed && *suppressed)) return true;
  int toggle = 0;
  const int answer = qvDialogMsgBox_promptOKCancel(suppressed ? &toggle : nullptr, title, message.c_str(),
                                                   suppressed ? T::kDoNotShow : nullptr, nullptr, nullptr, 0);
  // The box writes to a local toggle, and the stored flag is only ever raised here. A box closed
  // without the tick therefore leaves the setting as it was.
  if (suppressed && toggle) *suppressed = 1;
  return answer == ACTIONBUTTON_OK;
}

// The members of a list separated by "," or ";", blanks around them dropped.
std::vector<std::u16string> members(std::u16string const& list) {
  std::vector<std::u16string> out;
  std::u16string cur;
  auto flush = [&] {
    const size_t a = cur.find_first_not_of(u" \t"), b = cur.find_last_not_of(u" \t");
    if (a != std::u16string::npos) out.push_back(cur.substr(a, b - a + 1));
    cur.clear();
  };
  for (char16_t c : list) {
    if (c == u',' || c == u';') flush();
    else cur += c;
  }
  // The last member has no separator after it, so it is still in cur when the loop ends and would
  // be lost without this call.
  flush();
  return out;
}

// The members of from that the list does not match (wildcards at the configured level).
std::u16string missingFrom(std::u16string const& from, std::u16string const& list, int* count) {
  std::u16string out;
  int n = 0;
  for (std::u16string const& m : members(from)) {
    if (wmShared::inExclusionList(list.c_str(), m.c_str())) continue;
    if (!out.empty()) out += u",";
    out += m;
    ++n;
  }
  if (count) *count = n;
  return out;
}

// The state of one certification run, handed from step to step. It refers to the caller's
// CertifyRun instead of copying it, so the request and the strings it points at must outlive this
// object. Scan results, the outcome (cancelled, status) and the new record are its own.
struct Run {
  CertifyRun const& r;
  CertifyScan scan;
  // Kept apart from status because the two end the run differently: a cancelled run skips
  // placement and the existing watermarks, while a failed placement sets status and stops further
  // replacing. certify_certifyModel turns cancelled into kError whatever status holds.
  bool cancelled = false;
  int status = 0;
  std::u16string markerCell, watermarkCell, library;
  bool transient = false, trueScale = false;
  // Set when the model is not the master design. Such a run is scanned and reported, but placement
  // and verification ask master() first and leave it alone.
  bool secondary = false;
  // The marker for "none" is -2 because -1 is already in use as a depth: the entry points pass it
  // under legacy nesting.
  int inheritedDepth = -2;  // the nesting depth of an existing watermark the new one takes; -2 none
  WatermarkInfo info{};  // the new certification record

  explicit Run(CertifyRun const& run) : r(run) {}
  // The record's user data is released here, so the early returns of certifyModel need no cleanup
  // of their own.
  ~Run() { watermarkUserData_free(&info); }

  // Writes one report row, or nothing when the request has no report or no writer, as in the
  // checks started from the watermark dialog. A report without a design name falls back to the
  // model name.
  void row(WCharCP status, WatermarkInfo const* with = nullptr) const {
    if (r.report && r.report->write)
      r.report->write(r.report->reportName, r.report->designName ? r.report->designName : r.modelName, status, with);
  }
  void details(std::u16string const& text) const {
    if (r.details) qvStringDynamic_add(r.details, text.c_str());
  }
  // Records the row and raises the flag, but does not stop anything by itself. Callers must return
  // at once or test cancelled before the next step.
  void cancel() {
    row(T::kRowCancelled);
    cancelled = true;
  }
  bool master() const { return !secondary; }
};

// The cell names, library and switches of a certification or a signature.
void takeCells(Run& run) {
  UserProfile const* u = run.r.user;
  if (!u) return;
  const uint32_t p = u->ulPrivileges;
  if (run.r.signature) {
    run.markerCell = wmShared::expanded(utf(u->cSigMarkerCellA).c_str(), 1023);
    run.watermarkCell = wmShared::expanded(utf(u->cSignatureCellA).c_str(), 1023);
    run.library = utf(u->cSigCellLibraryA);
    run.transient = p & USERPRIV_TransientSignatures;
    run.trueScale = p & USERPRIV_SignatureTrueScale;
  } else {
    run.markerCell = wmShared::expanded(utf(u->cCertMarkerCellA).c_str(), 1023);
    run.watermarkCell = wmShared::expanded(utf(u->cWatermarkCellA).c_str(), 1023);
    run.library = utf(u->cCertCellLibraryA);
    run.transient = p & USERPRIV_TransientWatermarks;
    run.trueScale = p & USERPRIV_WatermarkTrueScale;
  }
}

std::u16string displayName(DgnModelRefP model) {
  WChar name[512] = u"";
  if (model) mdlModelRef_getDisplayName(model, name, 512, u", ");
  return name;
}

// Compares two display names by file name and model, ignoring case and folders: "C:\a\Plan.dgn"
// and "plan.dgn" agree. A missing model name on either side matches any model of that file. Null
// names, or names that cannot be split, count as different.
bool sameDesign(WCharCP a, WCharCP b) {
  WChar fa[QVDGNFILE_FILE_SIZE] = {}, ma[QVDGNFILE_NAME_SIZE] = {}, fb[QVDGNFILE_FILE_SIZE] = {},
        mb[QVDGNFILE_NAME_SIZE] = {};
  if (!a || !b || qvDgnFile_splitFileNameModelName(a, fa, ma) != 0 || qvDgnFile_splitFileNameModelName(b, fb, mb) != 0)
    return false;
  // Display names are built with a comma and a blank between the parts, so the split model name
  // can start with a blank that would spoil the comparison.
  auto trim = [](WChar* s) {
    std::u16string t = s;
    const size_t i = t.find_first_not_of(u' ');
    return i == std::u16string::npos ? std::u16string() : t.substr(i);
  };
  auto base = [](std::u16string f) {
    const size_t slash = f.find_last_of(u"/\\");
    return slash == std::u16string::npos ? f : f.substr(slash + 1);
  };
  const std::u16string xa = trim(ma), xb = trim(mb);
  return rt_wcsicmp(base(fa).c_str(), base(fb).c_str()) == 0 &&
         (xa.empty() || xb.empty() || rt_wcsicmp(xa.c_str(), xb.c_str()) == 0);
}

// Whether the display name names the active design file and model.
bool isActive(WCharCP name) { return sameDesign(name, displayName(mdlModelRef_getActive()).c_str()); }

// Both hooks are optional and null until their setters below are called, which is why each use
// tests them first.
CertifyDatabaseAttacher gDatabaseAttacher = nullptr;
CertifyDictionaryVersions gDictionaryVersions = nullptr;

// The model's design file opened when neither it nor the master is active.
bool openModel(Run& run) {
  // When the master is active the model is left unopened, because opening it would take the user's
  // design away. The scan then works from the master.
  if (isActive(run.r.modelName) || isActive(run.r.masterName)) return true;
  WChar file[QVDGNFILE_FILE_SIZE] = {}, model[QVDGNFILE_NAME_SIZE] = {};
  if (qvDgnFile_splitFileNameModelName(run.r.modelName, file, model) == 0) {
    std::u16string m = model;
    const size_t i = m.find_first_not_of(u' ');
    m = i == std::u16string::npos ? std::u16string() : m.substr(i);
    if (qvDgnFile_openDesignAndModel(file, m.empty() ? nullptr : m.c_str()) == 0) return true;
  }
  // certifyModel returns 0 after this failure, so the row, and not the result code, tells the
  // caller that the design could not be opened.
  run.row(T::kRowMissingDgn);
  return false;
}

// Placing: the current exclusion list with the members of the valid watermarks' lists
// it does not match.
void combineExclusions(Run& run) {
  CertifyScan& s = run.scan;
  WatermarkValidTable* valid = watermarkRead_validTable();
  watermarkRead_findValidWatermarks(valid->infos, valid->filePos, &valid->count, true, run.r.checkReferences);
  s.validTableFound = true;  // the scan that follows uses this lookup
  if (valid->count == 0) return;
  std::u16string combined = s.currentExclusions;
  for (int i = 0; i < valid->count; ++i) {
    const std::u16string theirs = valid->infos[i].excludedCells;
    if (qvStringAsList_match(theirs.c_str(), s.currentExclusions.c_str(), u",;", u" \t", false, true)) continue;
    for (std::u16string const& m : members(theirs)) {
      // Tested against the growing list and not the current one, so a cell named by two watermarks
      // is added once, and one covered by a wildcard already in the list is not added.
      if (wmShared::inExclusionList(combined.c_str(), m.c_str())) continue;
      if (!combined.empty()) combined += u",";
      combined += m;
    }
  }
  s.combinedExclusions = combined;
  s.hasCombined = true;
}

// Checking: old watermarks were stored with other checksum variants.
void legacyVariants(Run& run) {
  WatermarkValidTable* valid = watermarkRead_validTable();
  if (valid->count == 0) return;
  WatermarkInfo const* first = &valid->infos[0];
  if (watermark_isVersionEqualOrLower(first, u"6.04.04")) run.scan.currentListChecksum = run.scan.masterChecksums = true;
  else if (watermark_isVersionEqualOrLower(first, u"6.04.05")) run.scan.masterChecksums = true;
}

// Copies the request into the scan's input. It must run before combineExclusions and
// legacyVariants, which read or change fields set here. Null lists become empty strings, because a
// std::u16string must not be assigned from a null pointer.
void prepareScan(Run& run) {
  CertifyRun const& r = run.r;
  CertifyScan& s = run.scan;
  s.secondary = run.secondary;
  s.placing = r.place;
  s.passed = r.passed;
  s.checkReferences = r.checkReferences;
  s.metadata = r.metadata;
  s.rasterFrames = r.rasterFrames;
  s.rasterAttachments = r.rasterAttachments;
  s.markerSwitch = r.markerSwitch;
  s.referenceClipping = r.referenceClipping;
  s.ignoreClipped = r.ignoreClipped;
  s.ignoreGeoreferenced = r.ignoreGeoreferenced;
  s.ignoreExtracted = r.ignoreExtracted;
  s.ignoreHidden = r.ignoreHidden;
  s.nestingDepth = r.nestingDepth;
  s.watermarkCell = run.watermarkCell;
  s.markerCell = run.markerCell;
  if (r.settings) {
    s.currentExclusions = r.settings->cellExclusions ? r.settings->cellExclusions : u"";
    s.levelExclusions = r.settings->levelExclusions ? r.settings->levelExclusions : u"";
    s.ignoredLevels = r.settings->ignoredLevels ? r.settings->ignoredLevels : u"";
  }
  s.watermarkExclusions = r.watermarkExclusions ? r.watermarkExclusions : u"";
  if (r.options) s.options = *r.options;
  s.modifiedSince = r.modifiedSince;
  // Modified elements are collected when the caller has somewhere to put them and there is a time
  // to compare with; a time of 0 turns the listing off.
  s.listModified = r.modified != nullptr && r.modifiedSince != 0;
  s.interactive = interactive();
}

// The first difference between the run's settings and a valid watermark's; empty when
// they agree.
std::u16string differingSetting(Run& run, WatermarkInfo const& w) {
  CertifyRun const& r = run.r;
  const uint32_t flags = r.options ? r.options->flags : 0;
  auto flag = [&](uint16_t f) { return (w.checkFlags & f) != 0; };
  struct Rule {
    bool differs;
    WCharCP name;
  };
  const Rule rules[] = {
      {flag(WATERMARK_CHECK_METADATA) != r.metadata, T::kSettingMetadata},
      {flag(WATERMARK_CHECK_REFERENCES) != r.checkReferences, T::kSettingReferences},
      {flag(WATERMARK_CHECK_REF_CLIPPING) != r.referenceClipping, T::kSettingClipping},
      {watermarkInfo_isChecksumMarkers(&w) != r.markerSwitch, T::kSettingMarkers},
      {((flags & QVCHECKSUM_biDontChecksumArchive) != 0) == watermarkInfo_isChecksumArchive(&w), T::kSettingArchive},
      {watermarkInfo_isChecksumRasterFrames(&w) != r.rasterFrames, T::kSettingRasterFrames},
      {watermarkInfo_isChecksumRasterAttachments(&w) != r.rasterAttachments, T::kSettingRasterAttachments},
      {((flags & QVCHECKSUM_biMatchFontName) != 0) != watermarkInfo_isChecksumFontName(&w), T::kSettingFontName},
      {((flags & QVCHECKSUM_biMatchFontNum) != 0) != watermarkInfo_isChecksumFontNum(&w), T::kSettingFontNum},
      {((flags & QVCHECKSUM_biClearCustomLineStyle) != 0) != watermarkInfo_isClearCustomLineStyle(&w) ||
           ((flags & QVCHECKSUM_biClearCustomLineStyleName) != 0) != watermarkInfo_isClearCustomLineStyleName(&w),
       T::kSettingLineStyle},
  };
  for (Rule const& rule : rules)
    if (rule.differs) return format(T::kSettingsDiffer, rule.name);
  return {};
}

// The alert text (exclusions, then settings) becomes a question or an error.
void alert(Run& run, std::u16string text) {
  auto& prompts = gSettings.dialog.prompts.disabled;
  if (gSettings.config.bCertifyNoDifferingStgs) {
    if (!interactive()) return;
    text += T::kParagraph;
    text += T::kCannotContinue;
    errorMsg_logMessage(text.c_str(), DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, true);
    run.row(T::kRowDifferingSettings);
    run.cancelled = true;
    return;
  }
  text += u"\n";
  text += T::kMayInvalidate;
  text += T::kParagraph;
  text += T::kContinueQuestion;
  if (!confirm(T::kAlertTitle, text, &prompts.iDifferingWMSettings)) return run.cancel();
  run.row(T::kRowDifferingSettings);
}

// Goes through the watermarks that will stay beside the new one and asks about each difference. A
// cancelled answer ends the loop, because alert only sets the flag and the test at the top of the
// next pass picks it up.
void checkDifferingSettings(Run& run) {
  auto& prompts = gSettings.dialog.prompts.disabled;
  for (WatermarkInfo const& w : run.scan.watermarks) {
    if (run.cancelled) return;
    // Left out are watermarks of other models, those not set valid, digital signatures, and those
    // with the run's own cell name, which existingWatermarks treats as candidates for replacement.
    if (w.model != mdlModelRef_getActive() || !watermarkInfo_isSetValid(&w) || watermark_isDigitalSignature(&w) ||
        rt_wcsicmp(w.cellName, run.watermarkCell.c_str()) == 0)
      continue;
    const int depth = gSettings.config.iReportRefsNestlevel;
    // The watermark's depth is compared with the configured one. With 2 configured and a watermark
    // of depth 0, an OK makes inheritedDepth 0 and certifyModel scans again at that depth. Null is
    // passed for the toggle, so this box offers no way to suppress itself.
    if (!prompts.iDifferingNestingLevel && w.nestingDepth != depth) {
      std::u16string text = format(T::kNestingAlert, depth, int(w.nestingDepth));
      text += T::kParagraph;
      text += T::kContinueQuestion;
      if (!confirm(T::kAlertTitle, text, nullptr)) return run.cancel();
      run.row(T::kRowDifferingSettings);
      // The first accepted watermark sets the depth; later ones with another depth still raise the
      // question but do not change it.
      if (run.inheritedDepth == -2) run.inheritedDepth = w.nestingDepth;
    }
    // Tested after the nesting question on purpose: this prompt flag silences the exclusion and
    // settings alerts, not the question about depth.
    if (prompts.iDifferingWMSettings) continue;
    std::u16string text;
    const std::u16string theirs = w.excludedCells, current = run.scan.currentExclusions;
    if (!qvStringAsList_match(theirs.c_str(), current.c_str(), u",;", u" \t", false, true)) {
      int missing = 0, extra = 0;
      const std::u16string lacking = missingFrom(theirs, current, &missing);
      const std::u16string added = missingFrom(current, theirs, &extra);
      // Missing members come before extra ones, so when both lists have cells the other lacks, the
      // text names the missing ones. If neither count is above 0 although the lists did not match,
      // the general text is used.
      if (missing > 0) text = format(T::kExclusionsMissing, missing, T::kExclusionsVariable, lacking.c_str());
      else if (extra > 0) text = format(T::kExclusionsExtra, extra, added.c_str());
      else text = T::kExclusionsDiffer;
    }
    const std::u16string setting = differingSetting(run, w);
    // A differing setting replaces the exclusion text, so one watermark leads to at most one
    // alert.
    if (!setting.empty()) text = setting;
    if (!text.empty()) alert(run, text);
  }
}

// Before placing: the markers and watermarks found, and the settings of the existing watermarks.
void checkBeforePlacing(Run& run, int matchingMarkers) {
  auto& prompts = gSettings.dialog.prompts.disabled;
  if (matchingMarkers > 1 && run.master()) {
    if (!confirm(T::kMultipleMarkersTitle, format(T::kMultipleMarkersQuestion, matchingMarkers),
                 &prompts.iMultipleMarkers))
      return run.cancel();
    run.row(T::kRowMultipleMarkers);
  }
  if (run.scan.watermarks.size() > 1 && matchingMarkers > 0 && run.master()) {
    // Counts the watermarks that carry the run's cell name, not all that were found. Two
    // watermarks of different cells give 1 and raise no question.
    int same = 0;
    for (WatermarkInfo const& w : run.scan.watermarks)
      if (rt_wcsicmp(w.cellName, run.watermarkCell.c_str()) == 0) ++same;
    if (same > 1) {
      if (!confirm(T::kMultipleWatermarksTitle, format(T::kMultipleWatermarksQuestion, same),
                   &prompts.iMultipleWatermarks))
        return run.cancel();
      run.row(T::kRowMultipleWatermarks);
    }
  }
  checkDifferingSettings(run);
}

// The record new watermarks store.
void buildRecord(Run& run) {
  CertifyRun const& r = run.r;
  CertifyScan const& s = run.scan;
  // Keeps the number of stored models between 1 and CERTIFY_MAX_MODELS. The lower bound keeps an
  // entry for the master at index 0 even if the scan counted nothing, the upper one keeps the loop
  // inside totals.
  const int models = std::max(1, std::min(s.modelIndex, int(CERTIFY_MAX_MODELS)));
  std::vector<int32_t> counts(models);
  std::vector<uint32_t> sums(models);
  for (int i = 0; i < models; ++i) {
    counts[i] = s.totals[i].countByComponents;
    // The checksum taken with the current exclusion list goes into the record when the scan made
    // one. A passed placing run asks for it, because the new watermark will be checked with the
    // list stored beside it.
    sums[i] = s.totals[i].hasCurrentList ? s.totals[i].currentListChecksum : s.totals[i].watermarkListChecksum;
  }
  const std::u16string user = r.user ? utf(r.user->cFullNameA[0] ? r.user->cFullNameA : r.user->cLoginNameA) : u"";
  WCharCP exclusions = s.hasCombined ? s.combinedExclusions.c_str() : s.currentExclusions.c_str();
  // The versions of the tables in use, from the feature table manager unless handed in.
  WChar current[256] = u"";
  if (!r.dictionaryVersions && gDictionaryVersions) gDictionaryVersions(current, 256);
  waterMarkInfo_build1(&run.info, counts.data(), sums.data(), user.c_str(), r.reason ? r.reason : u"", exclusions,
                       r.dictionaryVersions ? r.dictionaryVersions : current, nullptr, nullptr, models,
                       WATERMARK_STATE_VALID);
  waterMarkInfo_buildExtraInfo(&run.info, 0, r.expiry, r.scanPeriod, s.nestingDepth);
  const uint32_t flags = r.options ? r.options->flags : 0;
  // A row of positional switches, so the order must match the declaration exactly; a swap would
  // still compile. The two raster switches are passed negated, unlike their neighbours.
  waterMarkInfo_build2(&run.info, r.checkReferences, r.metadata, r.signature, run.transient, run.trueScale, true,
                       r.referenceClipping, r.markerSwitch, flags, !r.rasterFrames, !r.rasterAttachments,
                       r.ignoreGeoreferenced, r.checkUndisplayedRefs, r.ignoreClipped, r.ignoreExtracted,
                       r.ignoreHidden);
  if (r.settings) {
    waterMarkInfo_buildLevelExceptions(&run.info, r.settings->levelExclusions ? r.settings->levelExclusions : u"");
    waterMarkInfo_buildIgnoredLevels(&run.info, r.settings->ignoredLevels ? r.settings->ignoredLevels : u"");
    waterMarkInfo_buildIgnoredRefFiles(&run.info, r.settings->ignoredRefFiles ? r.settings->ignoredRefFiles : u"");
  }
  if (r.options && r.options->attributeIdCount > 0)
    waterMarkInfo_buildClearModifyAttribs(&run.info, r.options->attributeIds, r.options->attributeIdCount);
}

// True if the key-in was accepted. An empty or null key-in is not sent and gives false, which lets
// callers pass optional settings straight through; the two calls in this run ignore the result.
bool sendKeyin(char const* keyin) {
  if (!keyin || !*keyin) return false;
  return mdlInput_sendSynchronizedKeyin(rt::fromUtf8(keyin).c_str(), 0, 0, nullptr) == 0;
}

// The scale of a placement, divided by the active model's annotation scale under the lock.
DPoint3d placementScale(DPoint3d scale) {
  double annotation = 1.0;
  if (mdlParams_getLock(ACTIVELOCK_ANNOTATIONSCALE) &&
      mdlModelRef_getEffectiveAnnotationScale(mdlModelRef_getActive(), &annotation) == 0 && annotation > 1.0) {
    scale.x /= annotation, scale.y /= annotation, scale.z /= annotation;
  }
  return scale;
}

// Places one watermark; false (with the row and the run's status) when placement failed.
bool placeAt(Run& run, DPoint3d const& origin, DPoint3d const& scale, RotMatrix const& rotation) {
  const DPoint3d s = placementScale(scale);
  if (watermark_placeWaterMark(nullptr, run.watermarkCell.c_str(), run.markerCell.c_str(), &origin, &s, &run.info,
                               run.trueScale, &rotation) != 0) {
    run.row(T::kRowPlaceError);
    run.status = kError;
    return false;
  }
  // Sent after a successful placement and once for each watermark, so a key-in that works on the
  // new element finds it in the model.
  sendKeyin(gSettings.config.cCertifyPostwatermarkKeyinP);
  run.row(T::kResultCertified, &run.info);
  return true;
}

// Compares to the nearest whole unit on each axis. 9.6 and 10.4 both round to 10 and agree, while
// 10.4 and 10.6 round to 10 and 11 and do not.
bool samePosition(DPoint3d const& a, DPoint3d const& b) {
  return std::lround(a.x) == std::lround(b.x) && std::lround(a.y) == std::lround(b.y) &&
         std::lround(a.z) == std::lround(b.z);
}

// One watermark for each matching marker.
void placeAtMarkers(Run& run) {
  DgnModelRefP active = mdlModelRef_getActive();
  for (WatermarkMarkerEntry const& m : run.scan.markers) {
    bool matches = false;
    qvStringMatch_withWildcards(&matches, run.markerCell.c_str(), m.cellName, wmShared::wildcard(), false);
    if (!matches) continue;
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_readToMaster(&d, m.filePos, m.model, false, nullptr) <= 0 || !d) continue;
    DPoint3d origin{}, scale{1, 1, 1};
    RotMatrix rotation{};
    const bool extracted = qvCell_extract(&origin, nullptr, &rotation, &scale, nullptr, 0, &d->el) == 0;
    // Comes after the extraction, which needs the descriptor, and before mdlElmdscr_freeAll. Only
    // the active model's marker is deleted; the delete goes through the undo buffer.
    if (m.model == active) mdlElmdscr_undoableDelete(d, m.filePos, true);
    mdlElmdscr_freeAll(&d);
    if (!extracted) continue;
    // A marker in a reference survives the run, so the next certification finds it again. A
    // watermark the scan found in the active model at the same rounded position means its place is
    // taken, and a second one is not put on top.
    if (m.model != active) {
      bool taken = false;
      for (WatermarkInfo const& w : run.scan.watermarks)
        if (w.model == active && samePosition(w.origin, origin)) taken = true;
      if (taken) continue;
    }
    if (!placeAt(run, origin, scale, rotation)) return;
  }
}

// Adapter in the form certify_verifyWatermark expects for its reject callback. The position is
// copied because watermark_rejectWaterMark wants a pointer to it.
int rejectThrough(uint32_t filePos, int cross, void*) {
  UInt32 pos = filePos;
  return watermark_rejectWaterMark(&pos, nullptr, nullptr, nullptr, cross);
}

// The verification inputs from the scan for the watermark.
CertifyVerifyInput verifyInput(Run& run, WatermarkInfo const& w) {
  CertifyRun const& r = run.r;
  CertifyScan const& s = run.scan;
  CertifyVerifyInput in{};
  in.master = s.totals[0];
  // Index 0 is the master, so the references start at 1. With modelIndex 3 the entries 1 and 2 are
  // summed and referenceCount is 2; with 1 the sums stay 0 and eachReference is null.
  for (int i = 1; i < std::min(s.modelIndex, int(CERTIFY_MAX_MODELS)); ++i) {
    CertifyModelTotals const& t = s.totals[i];
    in.references.countByComponents += t.countByComponents;
    in.references.countAsOne += t.countAsOne;
    in.references.exclusionMatches += t.exclusionMatches;
    in.references.excluded += t.excluded;
    in.references.currentMatches += t.currentMatches;
    in.references.watermarkListChecksum += t.watermarkListChecksum;
    in.references.watermarkListMasterChecksum += t.watermarkListMasterChecksum;
    in.references.currentListChecksum += t.currentListChecksum;
    in.references.currentListMasterChecksum += t.currentListMasterChecksum;
  }
  in.references.hasWatermarkListMaster = in.references.hasCurrentListMaster = s.masterChecksums;
  in.references.hasCurrentList = s.currentListChecksum;
  in.referenceCount = std::max(0, std::min(s.modelIndex, int(CERTIFY_MAX_MODELS)) - 1);
  in.eachReference = in.referenceCount ? &s.totals[1] : nullptr;
  in.modelCount = s.modelIndex;
  for (auto const& [pos, model] : s.modified) {
    if (model == w.model) {
      ++in.changed;
      // A higher file position than the watermark's counts as added after it. For a watermark at
      // 5000 and changed elements at 3000 and 7000 in its model, changed is 2 and added is 1.
      if (pos > w.filePos) ++in.added;
    } else {
      ++in.changedInReferences;
    }
  }
  in.examineExisting = r.examineExisting;
  in.checkReferences = r.checkReferences;
  in.metadata = r.metadata;
  in.invalidateOnFailure = r.invalidateOnFailure;
  // The details text describes one watermark, the one the caller picked by file position. A null
  // watermarkModel accepts that position in whichever model it is found.
  in.details = r.details && w.filePos == r.watermarkPos && (!r.watermarkModel || w.model == r.watermarkModel);
  in.undisplayedRefsLeftOut = !r.checkUndisplayedRefs;
  in.ignoreGeoreferenced = r.ignoreGeoreferenced;
  in.reprojected = s.reprojected.empty() ? nullptr : s.reprojected.c_str();
  return in;
}

// The verification sets the status text of the row and may reject the watermark through the
// callback. An error marks the run as failed, but the row is still written and the loop in
// existingWatermarks goes on with the next watermark.
void verify(Run& run, WatermarkInfo& w) {
  const CertifyVerifyInput in = verifyInput(run, w);
  CertifyVerifyResult out{};
  if (certify_verifyWatermark(&w, 0, &in, rejectThrough, nullptr, &out, in.details ? run.r.details : nullptr) != 0)
    run.status = kError;
  run.row(out.status, &w);
}

// A valid watermark of a model that did not pass.
void failWatermark(Run& run, WatermarkInfo& w) {
  auto& prompts = gSettings.dialog.prompts.disabled;
  // Watermarks in references, those not set valid and digital signatures are left as they are, so
  // a failed check cannot invalidate a signature.
  if (w.model != mdlModelRef_getActive() || !watermarkInfo_isSetValid(&w) || watermark_isDigitalSignature(&w)) return;
  const std::u16string current = run.r.reason ? run.r.reason : u"";
  if (!prompts.iDifferingFeatureTables && !current.empty()) {
    bool differs = false;
    for (std::u16string const& table : members(w.reason))
      if (!qvStringAsList_isMember(current.c_str(), table.c_str(), u",", u" ", true)) differs = true;
    if (differs) {
      if (!confirm(T::kAlertTitle, format(T::kDifferingTables, w.reason, current.c_str()), nullptr)) {
        // Cancel keeps this watermark from being rejected and makes the run return an error. The
        // loop in the caller still goes on to the next one, which may ask again.
        run.status = kError;
        return;
      }
      run.row(T::kRowDifferingTables);
    }
  }
  if (!run.r.invalidateOnFailure) return;
  run.row(T::kResultErrorsFound, &w);
  // The report row is written either way. The watermark element itself is changed when the run was
  // meant to place, or when a plain check is configured to cross out on failure.
  if (run.r.place || gSettings.config.bReportDoublecrossOnFail) {
    UInt32 pos = w.filePos;
    if (watermark_rejectWaterMark(&pos, nullptr, nullptr, nullptr, WATERMARK_STATE_CONFORM_FAILED) != 0) {
      run.row(T::kResultRejectError);
      run.status = kError;
    }
  }
}

// The watermarks the scan found: replaced, skipped, failed or verified.
void existingWatermarks(Run& run) {
  CertifyRun const& r = run.r;
  DgnModelRefP active = mdlModelRef_getActive();
  run.details(format(T::kTotalMarkers, int(run.scan.markers.size())));
  run.details(format(T::kTotalWatermarks, int(run.scan.watermarks.size())));
  run.details(T::kWatermarkDetails);
  for (WatermarkInfo& w : run.scan.watermarks) {
    // A failed placement stops the replacing, because going on would delete old watermarks without
    // a new one to follow. Checking has no such stop, so one bad watermark does not hide the
    // others.
    if (run.status != 0 && r.place && r.passed) return;
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_readToMaster(&d, w.filePos, w.model, false, nullptr) <= 0 || !d) {
      run.row(T::kRowReadError);
      continue;
    }
    DPoint3d origin{}, scale{1, 1, 1};
    RotMatrix rotation{};
    WChar name[512] = u"";
    const bool extracted = qvCell_extract(&origin, nullptr, &rotation, &scale, name, 512, &d->el) == 0;
    if (!extracted) {
      mdlElmdscr_freeAll(&d);
      run.row(T::kRowExtractError);
      continue;
    }
    if (r.place && r.passed) {
      if (!run.master()) {
        mdlElmdscr_freeAll(&d);
        continue;
      }
      // The name comes from the cell element just read, not from the scan. Two transient
      // watermarks count as the same even if their cell names differ.
      const bool sameName = rt_wcsicmp(name, run.watermarkCell.c_str()) == 0 || (watermark_isTransient(&w) && run.transient);
      if (!r.replaceExisting) {
        run.row(T::kRowSkippedBySettings);
      } else if (sameName) {
        if (w.model == active) {
          // The old watermark goes first and the new one takes over its origin, scale and
          // rotation, which were extracted above. The descriptor is freed on the failing path too.
          mdlElmdscr_undoableDelete(d, w.filePos, true);
          if (!placeAt(run, origin, scale, rotation)) {
            mdlElmdscr_freeAll(&d);
            return;
          }
        }
      } else if (w.model == active) {
        // Counts watermarks of another cell left in place in the active model, and so lets a
        // caller tell that the design still carries them. Those skipped by the replace setting are
        // reported but not counted.
        if (r.skipped) ++*r.skipped;
        run.row(format(T::kRowSkipped, name).c_str());
      }
    } else if (!r.passed) {
      failWatermark(run, w);
    } else if (run.master() && w.model == active) {
      verify(run, w);
    }
    mdlElmdscr_freeAll(&d);
  }
}

int certifyModel(Run& run) {
  CertifyRun const& r = run.r;
  takeCells(run);
  comLog_print(true, 1, T::kCertifyLog, r.modelName ? r.modelName : u"");
  // Without a master name the run counts as the master itself. The comparison ignores folders, so
  // a model named with another path to the same file is not taken for a secondary one.
  run.secondary = r.masterName && r.modelName && !sameDesign(r.modelName, r.masterName);
  const bool opened = openModel(run);
  // Opening another design file may have closed the report database the rows go to.
  if (r.report && gDatabaseAttacher) gDatabaseAttacher();
  if (!opened) return 0;
  mdlSystem_extendedAbortEnable(1);
  // From the cell search to the end of the run the host hooks leave the model's changes alone.
  struct Mark {
    bool own = !certify_isInProgress();
    Mark() { certify_setInProgress(); }
    ~Mark() {
      if (own) certify_clearInProgress();
      mdlSystem_extendedAbortEnable(0);
    }
  } mark;

  // The cell is looked up before anything is scanned or deleted, so a missing one ends the run
  // with the model untouched. The library is attached first, because the lookup can only find
  // cells in what is attached.
  if (r.place) {
    const std::u16string path = wmShared::expanded(run.library.c_str(), 511);
    WChar attached[1024] = u"";
    if (!path.empty()) qvCell_attachLibrary(attached, path.c_str(), nullptr, false, false);
    DgnFileP library = nullptr;
    if (run.watermarkCell.empty() || qvCell_findCell(run.watermarkCell.c_str(), &library, 1) != 0) {
      errorMsg_logMessage(format(T::kMissingLibCell, run.watermarkCell.c_str()).c_str(), DIALOGID_MsgBoxWarning,
                          MessageBoxIconType_Critical, true);
      run.row(T::kRowMissingLibCell);
      return 0;
    }
  }
  prepareScan(run);
  if (r.place && r.passed) {
    // Sent before the scan, so that whatever the key-in changes in the model is part of the counts
    // and checksums that the new watermark stores.
    sendKeyin(gSettings.config.cCertifyPrewatermarkKeyinP);
    run.scan.currentListChecksum = true;
    combineExclusions(run);
  } else {
    legacyVariants(run);
  }
  certify_scanModels(&run.scan);
  for (std::u16string const& name : run.scan.invalidMarkers) run.row(format(T::kRowInvalidMarker, name.c_str()).c_str());
  // Handed out before the abort test, so the caller gets what was collected even if the scan was
  // broken off. The second scan below overwrites it.
  if (r.modified) *r.modified = run.scan.modified;

  // The model limit and the user's abort.
  if (run.scan.aborted) {
    run.row(T::kRowAborted);
    run.details(T::kRowAborted);
    return 0;
  }
  if (run.scan.exceededModels) {
    run.row(T::kRowExceeded);
    // Only placing needs consent to go past the limit; a check just reports it. After a Cancel the
    // counts below are still filled in, and the run ends at the cancelled test further down.
    if (r.place && r.passed &&
        !confirm(T::kExceededTitle, format(T::kExceededQuestion, r.modelName ? r.modelName : u""),
                 &gSettings.dialog.prompts.disabled.iExceeded255Refs))
      run.cancel();
  }

  // The markers.
  int matching = 0;
  for (WatermarkMarkerEntry const& m : run.scan.markers) {
    bool matches = false;
    qvStringMatch_withWildcards(&matches, run.markerCell.c_str(), m.cellName, wmShared::wildcard(), false);
    if (matches) ++matching;
  }
  // The counts are set here for the first time. A run that ended earlier, by a failed open, a
  // missing cell or an abort, leaves the caller's start values in place.
  if (r.matchingMarkers) *r.matchingMarkers = matching;
  if (r.watermarksFound) *r.watermarksFound = int(run.scan.watermarks.size());
  const bool anyMarker = !run.scan.markers.empty();
  // The row is also written for a secondary run that does have matching markers, because these are
  // not used for placing there.
  if (!run.markerCell.empty() && (!anyMarker || !run.master() || matching == 0))
    run.row(format(T::kRowMissingMarkerNamed, run.markerCell.c_str()).c_str());
  // With neither a marker to place at nor a watermark to check there is nothing left to do. A
  // marker of another name is enough to go on.
  if (!anyMarker && run.scan.watermarks.empty()) {
    run.row(T::kRowMissingMarker);
    return 0;
  }
  if (!r.place && run.scan.watermarks.empty()) {
    if (matching > 0 && run.master()) run.row(T::kRowNoWatermark);
    return 0;
  }
  if (run.cancelled) return 0;

  // The checks before placing, the record, placement and the existing watermarks.
  if (r.place) checkBeforePlacing(run, matching);
  if (!run.cancelled && run.inheritedDepth != -2 && run.inheritedDepth != run.scan.nestingDepth) {
    // The new watermark certifies the references to the existing one's depth, so it is scanned
    // again at that depth.
    run.scan.clearResults();
    run.scan.nestingDepth = run.inheritedDepth;
    certify_scanModels(&run.scan);
    if (r.modified) *r.modified = run.scan.modified;
    if (run.scan.aborted) {
      run.row(T::kRowAborted);
      run.details(T::kRowAborted);
      return 0;
    }
  }
  buildRecord(run);
  if (!run.cancelled) {
    // New watermarks are placed at the markers before the old ones are touched. existingWatermarks
    // works on the list from the scan, so it does not meet the watermarks placed here and cannot
    // replace them.
    if (r.place && r.passed && run.master()) placeAtMarkers(run);
    else if (run.master() && !r.passed) run.row(T::kResultErrorsFound, &run.info);
    // A placement that failed at a marker leaves the old watermarks standing. Checks and runs that
    // did not pass go on regardless of status.
    if (run.status == 0 || !(r.place && r.passed)) existingWatermarks(run);
  }
  return 0;
}


// The watermark dialog's verification: a check of the design file against the watermark's own
// settings, run by this engine (registered at load).
int runCheck(WatermarkCheckRun const* w, int* found) {
  const CertifySettings settings{w->excludedCells, w->levelExclusions, w->ignoredLevels, w->ignoredRefFiles};
  CertifyRun r{};
  r.modelName = r.masterName = w->designName;
  r.user = w->user;
  r.settings = &settings;
  r.watermarkExclusions = w->excludedCells;
  r.passed = r.examineExisting = r.invalidateOnFailure = true;
  r.watermarksFound = found;
  r.checkReferences = w->references;
  r.metadata = w->metadata;
  r.rasterFrames = w->rasterFrames;
  r.rasterAttachments = w->rasterAttachments;
  r.referenceClipping = w->referenceClipping;
  r.markerSwitch = w->markerChecksums;
  r.options = w->options;
  r.modifiedSince = w->modifiedSince;
  r.scanPeriod = w->scanPeriod;
  r.modified = w->modified;
  r.nestingDepth = w->nestingDepth;
  r.ignoreGeoreferenced = w->ignoreGeoreferenced;
  r.checkUndisplayedRefs = w->checkUndisplayedRefs;
  r.ignoreClipped = w->ignoreClipped;
  r.ignoreExtracted = w->ignoreExtracted;
  r.ignoreHidden = w->ignoreHidden;
  return certify_certifyModel(&r);
}

}  // namespace

extern "C" {

QV_EXPORT int certify_certifyModel(CertifyRun const* run) {
  if (!run || !run->modelName) return kError;
  return rt::guarded(kError, [&]() -> int {
    ++gRunDepth;
    // A destructor lowers the counter, so it also comes down when an exception leaves the lambda.
    // A counter left up would keep watermark_askCrossLevelOn silent from then on.
    struct Depth {
      ~Depth() { --gRunDepth; }
    } depth;
    // Kept as text and not as a model pointer, because opening another design during the run may
    // make the pointer invalid.
    const std::u16string remembered = displayName(mdlModelRef_getActive());
    Run state(*run);
    certifyModel(state);
    // The remembered design file and model come back.
    if (!remembered.empty() && !isActive(remembered.c_str())) {
      WChar file[QVDGNFILE_FILE_SIZE] = {}, model[QVDGNFILE_NAME_SIZE] = {};
      qvDgnFile_splitFileNameModelName(remembered.c_str(), file, model);
      std::u16string m = model;
      const size_t i = m.find_first_not_of(u' ');
      m = i == std::u16string::npos ? std::u16string() : m.substr(i);
      // If the design cannot be opened again, this adds a row but does not change the result, so a
      // certification that worked still reports success.
      if (qvDgnFile_openDesignAndModel(file, m.empty() ? nullptr : m.c_str()) != 0)
        state.row(format(T::kRowRestoreFailed, remembered.c_str()).c_str());
    }
    return state.cancelled ? kError : state.status;
  });
}

// Checks the privileges, warns about settings that weaken a certification, puts the report options
// into certification mode and sends the command that starts the work. In a silent or batch run the
// fence and replace warnings go to the log and the command carries on.
QV_EXPORT int certify_cmd(bool silent) {
  return rt::guarded(0, [&]() -> int {
    auto& r = gSettings.dialog.report;
    auto& conform = gSettings.dialog.conform;
    auto& scan = conform.scanType;
    auto& prompts = gSettings.dialog.prompts.disabled;
    auto const& c = gSettings.config;
    // Switched off first and back on just before the commands are sent, so a refused privilege or
    // a Cancel cannot leave the report in certification mode.
    r.iCertify = 0;
    const uint32_t p = gSettings.currentUser.ulPrivileges;
    if (!(p & USERPRIV_Certify) || !(p & USERPRIV_PlaceMarkerCells)) {
      errorMsg_noPrivilege(T::kPrivilegeCertify);
      return 0;
    }
    const bool ask = interactive() && !silent;
    if (ask && !prompts.iBatchCommandPrompt) {
      const std::u16string user = utf(gSettings.currentUser.cFullNameA[0] ? gSettings.currentUser.cFullNameA
                                                                          : gSettings.currentUser.cLoginNameA);
      const std::u16string question = user.empty() ? std::u16string(T::kConfirm) : format(T::kConfirmUser, user.c_str());
      if (!confirm(T::kContinueTitle, question, &prompts.iBatchCommandPrompt)) return 0;
    }
    bool ok = true;
    auto warn = [&](WCharCP text) {
      ok = errorMsg_logMessage(text, DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Warning, true) == ACTIONBUTTON_OK;
    };
    if (conform.iClipFence && mdlFence_isDefined()) {
      if (ask) warn(T::kFenceWarning);
      else comLog_print(true, 0, u"%s", T::kFenceNote);
    }
    // Skipped after a declined fence warning, which keeps the replace question from overwriting
    // that answer.
    if (ok && r.watermarkOpts.iReplaceWaterMark) {
      if (ask && !prompts.iOverwriteWatermarks) ok = confirm(T::kContinueTitle, T::kReplaceWarning, &prompts.iOverwriteWatermarks);
      else if (!ask) comLog_print(true, 0, u"%s", T::kReplaceNote);
    }
    {  // shown whatever came before: the last warning shown decides
      // Text, cells, tags, patterns and solids are missed only if the configuration wants them
      // checked: with bCheckText off, a switched-off text scan gives no warning. Lines, shapes,
      // dimensions and leaders have no such setting and are always expected.
      const bool someOff = !scan.iLinear || !scan.iShape || !scan.iDim || !scan.iLeader || (!scan.iText && c.bCheckText) ||
                           (!scan.iCells && c.bCheckCells) || (!scan.iTags && c.bCheckTags) ||
                           (!scan.iHatch && c.bCheckPatterns) || (!scan.iSolid && c.bCheck3dObjects);
      if (someOff && ask) warn(T::kScanTypesWarning);
    }
    if (!ok) {
      mdlInput_sendCommand(0x03180f0000000000ull, nullptr, nullptr);
      return 0;
    }
    // Must come before the next line clears the switch, as it records whether the fence clip was
    // on.
    conform.biClipFenceCleared = uint8_t(conform.iClipFence != 0);
    conform.iClipFence = 0;
    conform.iSelectionSet = 0;
    // A certification covers the whole design, so fence and selection are dropped and these types
    // are forced on. Text, cells and tags follow the configuration instead.
    scan.iLinear = scan.iShape = scan.iDim = scan.iHatch = scan.iLeader = scan.iSolid = 1;
    scan.iText = c.bCheckText;
    scan.iCells = c.bCheckCells;
    scan.iTags = c.bCheckTags;
    r.iCertify = 1;
    r.iWaterMarks = 1;
    if (c.bReportRefsLegacyNesting && c.bReportAutogetrefs) {
      mdlInput_sendCommand(0x0316060100000000ull, nullptr, nullptr);
      mdlInput_sendCommand(0x0316050500000000ull, nullptr, nullptr);
    }
    // Sent last, after the options are stored and the optional commands above are sent, because
    // the started command works with both. The silent text is handed on as its argument.
    mdlInput_sendCommand(0x0316010000000000ull, silent ? T::kSilent : nullptr, nullptr);
    return 0;
  });
}

}  // extern "C"

namespace {

// The checksum options a check of an existing watermark uses: those its checksums were made
// with (its attribute ids, check flags and options), so that an unchanged model matches.
void checkOptionsOf(QVLIB_CHECKSUMOPTIONS* options, WatermarkInfo const& w) {
  watermark_setChecksumOptionsFromInfo(options, &w, false);
}

// A check of an existing watermark in checking mode: the run's switches and lists from the
// watermark, with what the run points at kept here.
struct WatermarkCheck {
  WatermarkScanPeriod period{};
  QVLIB_CHECKSUMOPTIONS options{};
  std::vector<std::pair<UInt32, DgnModelRefP>> modified;
  int found = 0;
  CertifyRun run{};

  WatermarkCheck(WatermarkInfo const& w, WCharCP modelName, WCharCP masterName) {
    // watermarkInfo_getScanPeriod takes a pointer to a changeable record, so it gets a copy and
    // the caller's const one stays untouched.
    WatermarkInfo copy = w;
    watermarkInfo_getScanPeriod(&period, &copy);
    checkOptionsOf(&options, w);
    run.modelName = modelName;
    run.masterName = masterName;
    run.watermarkExclusions = w.excludedCells;
    run.passed = run.examineExisting = true;
    run.watermarksFound = &found;
    run.rasterFrames = watermarkInfo_isChecksumRasterFrames(&w);
    run.rasterAttachments = watermarkInfo_isChecksumRasterAttachments(&w);
    run.markerSwitch = watermarkInfo_isChecksumMarkers(&w);
    run.invalidateOnFailure = true;
    run.options = &options;
    // Together with the modified list below, this makes the scan collect the elements changed
    // since the watermark was placed. A time of 0 leaves the list empty.
    run.modifiedSince = w.timePlaced;
    run.scanPeriod = &period;
    run.modified = &modified;
    run.nestingDepth = w.nestingDepth;
    run.ignoreGeoreferenced = watermarkInfo_isIgnoreGeorefs(&w);
    run.checkUndisplayedRefs = watermarkInfo_isCheckUndisplayedRefs(&w);
    run.ignoreClipped = watermarkInfo_isIgnoreClipped(&w);
    run.ignoreExtracted = watermarkInfo_isIgnoreExtractedModels(&w);
    run.ignoreHidden = watermarkInfo_isIgnoreHiddenModels(&w);
  }
  // A copied object would hold a run that still points at the members of the first one, so copying
  // is ruled out.
  WatermarkCheck(WatermarkCheck const&) = delete;
  WatermarkCheck& operator=(WatermarkCheck const&) = delete;
};

}  // namespace

extern "C" {

QV_EXPORT int certify_checkFileModified(WCharCP designName) {
  if (!designName || !*designName) return kError;
  rt::guarded(0, [&]() -> int {
    WatermarkValidTable* valid = watermarkRead_validTable();
    watermarkRead_findValidWatermarks(valid->infos, valid->filePos, &valid->count, false, true);
    if (valid->count == 0) return 0;
    // The last entry of the table is taken as the newest: with a count of 3 it is index 2. check
    // and settings point into this record, so it has to stay in scope until the run is over.
    WatermarkInfo const newest = valid->infos[valid->count - 1];
    watermarkRead_getActiveWMSettings();
    // Remembers whether the mark was already set, so that a check started inside another run does
    // not clear that run's mark.
    const bool ownMark = !certify_isInProgress();
    certify_setInProgress();
    // Nothing can be placed: no user; the lists are the watermark's own.
    UserProfile nobody{};
    CertifySettings settings{newest.excludedCells, newest.levelExclusions, newest.ignoredLevels, newest.ignoredRefFiles};
    WatermarkCheck check(newest, designName, designName);
    CertifyRun& run = check.run;
    run.user = &nobody;
    run.settings = &settings;
    run.checkReferences = valid->references;
    run.metadata = valid->metadata;
    run.referenceClipping = (newest.checkFlags & WATERMARK_CHECK_REF_CLIPPING) != 0;
    comLog_begin(T::kCheckFileModifiedSection, 1);
    certify_certifyModel(&run);
    comLog_end(T::kCheckFileModifiedSection, 1);
    if (ownMark) certify_clearInProgress();
    return 0;
  });
  WatermarkValidTable* valid = watermarkRead_validTable();
  // The check may have rejected watermarks, so the shared table is filled again. Callers such as
  // watermark_updateAll read the outcome from there.
  watermarkRead_findValidWatermarks(valid->infos, valid->filePos, &valid->count, true, true);
  return kError;
}

// Returns the previous hook so a caller can put it back. Null is accepted and turns the hook off.
QV_EXPORT CertifyDatabaseAttacher certify_setDatabaseAttacher(CertifyDatabaseAttacher attach) {
  handOver_record(__func__);
  const CertifyDatabaseAttacher before = gDatabaseAttacher;
  gDatabaseAttacher = attach;
  return before;
}

QV_EXPORT CertifyDictionaryVersions certify_setDictionaryVersions(CertifyDictionaryVersions source) {
  handOver_record(__func__);
  const CertifyDictionaryVersions before = gDictionaryVersions;
  gDictionaryVersions = source;
  return before;
}

QV_EXPORT void watermark_updateAll(void) {
  rt::guarded(0, [&]() -> int {
    comLog_begin(T::kUpdateSection, 2);
    const std::u16string file = displayName(mdlModelRef_getActive());
    WatermarkValidTable* valid = watermarkRead_validTable();
    // While a certification is under way, or when instant invalidation is off, the valid
    // watermarks are just looked up. Otherwise the design is checked and changed watermarks can be
    // rejected. The first test also keeps a check from starting inside another run.
    if (certify_isInProgress() || !gSettings.config.bWatermarksInstantinvalidate) {
      comLog_print(true, 2, T::kUpdateFinding, file.c_str());
      watermarkRead_findValidWatermarks(valid->infos, valid->filePos, &valid->count, true, true);
      comLog_print(true, 2, T::kUpdateFound, valid->count, file.c_str());
    } else {
      comLog_print(true, 2, T::kUpdateChecking, file.c_str());
      certify_checkFileModified(file.c_str());
      comLog_print(true, 2, T::kUpdateChecked, file.c_str());
    }
    watermark_unblockWatermarkUpdateAll();
    // valid points at the shared table, which both branches filled again, so the count is the one
    // after the check.
    if (valid->count > 0) watermark_updateAllViews();
    comLog_end(T::kUpdateSection, 2);
    return 0;
  });
}

// Checks the watermark shown in the dialog again with its own settings, collects a details text,
// and offers to select the elements changed since it was placed. It needs dialog 40 open and a
// file position in gWatermarkDialog, and gives kError otherwise.
QV_EXPORT int watermark_showChanges(void) {
  if (!mdlDialog_find(40, nullptr) || !gWatermarkDialog.filePos) return kError;
  return rt::guarded(kError, [&]() -> int {
    WatermarkInfo info{};
    if (watermark_readAtFilePos(&info, gWatermarkDialog.filePos, gWatermarkDialog.model, nullptr) != 0) {
      watermarkUserData_free(&info);
      return kError;
    }
    const bool ownMark = !certify_isInProgress();
    certify_setInProgress();
    DgnModelRefP model = gWatermarkDialog.model ? gWatermarkDialog.model : mdlModelRef_getActive();
    const std::u16string design = displayName(model), master = displayName(mdlModelRef_getActive());
    // The text grows through this pointer, and the run is given the address of the pointer because
    // adding may move the buffer. It is freed once, after the boxes that show it.
    WChar* details = nullptr;
    qvStringDynamic_add(&details, format(T::kShowChangesHead, design.c_str()).c_str());
    // The check flags mean something only if the record says they are valid. For a record without
    // that flag, clipping, signature, metadata and references are all treated as off.
    const bool v401 = (info.checkFlags & WATERMARK_CHECK_FLAGS_VALID) != 0;
    auto flag = [&](uint16_t f) { return v401 && (info.checkFlags & f) != 0; };
    // Left empty, so the scan gets no current, level or ignored-level lists from here. The
    // watermark's own cell exclusions still arrive through watermarkExclusions.
    CertifySettings settings{};
    UserProfile const user = gSettings.currentUser;
    WatermarkCheck check(info, design.c_str(), master.c_str());
    CertifyRun& run = check.run;
    run.details = &details;
    run.watermarkPos = gWatermarkDialog.filePos;
    run.watermarkModel = gWatermarkDialog.model;
    run.user = &user;
    run.settings = &settings;
    run.referenceClipping = flag(WATERMARK_CHECK_REF_CLIPPING);
    run.signature = flag(WATERMARK_CHECK_SIGNATURE);
    run.metadata = flag(WATERMARK_CHECK_METADATA);
    run.checkReferences = flag(WATERMARK_CHECK_REFERENCES);
    if (gSettings.config.bReportRefsLegacyNesting) run.nestingDepth = -1;
    comLog_begin(T::kShowChangesSection, 1);
    const int status = certify_certifyModel(&run);
    comLog_end(T::kShowChangesSection, 1);
    std::vector<std::pair<UInt32, DgnModelRefP>> const& modified = check.modified;
    if (!modified.empty()) {
      int choice = 0, toggle = 0;
      if (qvDialogMsgBox_radioOKCancel(&choice, &toggle, T::kInformationTitle, details, T::kSelectChanged, nullptr,
                                       nullptr, nullptr, nullptr, 0) == ACTIONBUTTON_OK &&
          choice == 0) {
        mdlSelect_freeAll();
        for (auto const& [pos, m] : modified) mdlSelect_addElement(pos, m, true);
        if (WatermarkFindLink const* link = watermarkFind_link(); link->showSelection) link->showSelection();
      }
    } else {
      errorMsg_logMessage(details, DIALOGID_MsgBoxLarge, MessageBoxIconType_Information, true);
    }
    qvStringDynamic_free(&details);
    if (ownMark) certify_clearInProgress();
    watermarkUserData_free(&info);
    return status;
  });
}

// True only if the user agreed and the level was switched on. No level name, an unknown level, no
// current view or a level already displayed gives false without a question, as does a run in
// progress, whose flow a box would interrupt.
QV_EXPORT bool watermark_askCrossLevelOn(void) {
  if (!interactive() || gRunDepth > 0) return false;
  return rt::guarded(false, [&]() -> bool {
    QVLIB_ELEMENTSYMBOLOGY const& cross = gSettings.config.watermarkCrossSymbology;
    if (!cross.levelName[0]) return false;
    DgnModelRefP model = mdlModelRef_getActive();
    const std::u16string name = rt::fromUtf8(cross.levelName);
    LevelId level = 0;
    if (mdlLevel_getIdFromName(&level, model, name.c_str()) != 0) return false;
    const int view = mdlView_getCurrent();
    if (view < 0 || mdlView_getLevelDisplay(model, view, level, LEVEL_DISPLAY_TYPE_View)) return false;
    if (errorMsg_logMessage(format(T::kCrossLevelQuestion, name.c_str()).c_str(), DIALOGID_MsgBoxYesNo,
                            MessageBoxIconType_Question, false) != ACTIONBUTTON_YES)
      return false;
    mdlView_setLevelDisplay(model, view, level, true);
    mdlView_updateSingle(view);
    return true;
  });
}

// False without a valid watermark, since there is nothing to take options from, and false when all
// four conditions hold and the watermarks are going to be replaced. One watermark of another cell
// among two makes allTheUsersOwn false and the answer true, because that one stays and must still
// match.
QV_EXPORT bool certify_usesNewestWatermarkOptions(int validWatermarks, bool certifying, bool replaceExisting,
                                                   bool markerCellTest, bool allTheUsersOwn) {
  if (validWatermarks <= 0) return false;
  return !(certifying && replaceExisting && markerCellTest && allTheUsersOwn);
}

QV_EXPORT int certify_reportRow(WCharCP reportName, WCharCP modelName, WCharCP masterName, bool place, bool passed,
                                CertifyRowWriter write, WCharCP reason) {
  return certify_reportRowCounted(reportName, modelName, masterName, place, passed, write, reason, nullptr);
}

QV_EXPORT int certify_reportRowCounted(WCharCP reportName, WCharCP modelName, WCharCP masterName, bool place,
                                       bool passed, CertifyRowWriter write, WCharCP reason, CertifyRowCounts* counts) {
  CertifyRowCounts local{};
  // A caller without interest in the counts gets a local struct, so the pointers stored in run
  // below are valid in both cases. The reset comes before the model name test, so the counts are
  // defined even when the call fails.
  if (!counts) counts = &local;
  *counts = CertifyRowCounts{0, -1, -1};
  if (!modelName) return kError;
  return rt::guarded(kError, [&]() -> int {
    auto const& r = gSettings.dialog.report;
    auto const& w = r.watermarkOpts;
    auto const& c = gSettings.config;
    // These strings own the text that settings points at, and so must stay in scope until the run
    // at the end has returned.
    const std::u16string exclusions = utf(c.cWatermarkCellExclusionsP), levels = utf(c.cWatermarkLevelExclusionsP),
                         ignored = utf(c.cCheckIgnoredLevelsP), refs = utf(c.cReportIgnoredReffilesP);
    CertifySettings settings{exclusions.c_str(), levels.c_str(), ignored.c_str(), refs.c_str()};
    CertifyReport report{reportName, modelName, write};
    QVLIB_CHECKSUMOPTIONS options{};
    watermark_setCurrentChecksumOptions(&options);
    UserProfile const user = gSettings.currentUser;
    // A certification stores the feature tables it was checked with.
    const std::u16string tables = utf(gSettings.dialog.ftm.cSelectedDictsA);
    CertifyRun run{};
    run.modelName = modelName;
    run.masterName = masterName ? masterName : modelName;
    run.report = &report;
    run.user = &user;
    // The caller's reason wins, otherwise the selected feature tables are used. failWatermark
    // compares this list with the one stored in a watermark, so its form has to stay a
    // comma-separated list.
    run.reason = reason ? reason : tables.c_str();
    run.settings = &settings;
    run.replaceExisting = w.iReplaceWaterMark != 0;
    run.place = place;
    run.passed = passed;
    run.examineExisting = true;
    run.checkReferences = w.iCertifyRefFiles != 0;
    run.metadata = w.iCertifyMetaData != 0;
    run.rasterFrames = run.rasterAttachments = w.iCertifyRasterRefs != 0;
    run.referenceClipping = r.iClipReference != 0;
    run.markerSwitch = true;
    run.invalidateOnFailure = true;
    run.options = &options;
    run.nestingDepth = c.bReportRefsLegacyNesting ? -1 : c.iReportRefsNestlevel;
    run.checkUndisplayedRefs = r.iAddUndisplayedRefs != 0;
    // A model with valid watermarks is checksummed as its newest one was (unless a certification
    // replaces the user's own watermarks under the marker-cell test): other options than today's
    // configuration would fail an unchanged model.
    WatermarkValidTable* valid = watermarkRead_validTable();
    watermarkRead_findValidWatermarks(valid->infos, valid->filePos, &valid->count, false, run.checkReferences);
    std::u16string ownCell = utf(user.cWatermarkCellA);
    ownCell = wmShared::expanded(ownCell.c_str(), 1023);
    // Starts true and falls with the first watermark of another cell; case does not matter. The
    // user's cell name is expanded first, as takeCells does, so both places compare the same text.
    bool allOwn = true;
    for (int i = 0; i < valid->count; ++i)
      if (rt_wcsicmp(valid->infos[i].cellName, ownCell.c_str()) != 0) allOwn = false;
    if (certify_usesNewestWatermarkOptions(valid->count, place, run.replaceExisting, marker_testForMarkerCell(2) == 1,
                                           allOwn)) {
      WatermarkInfo const& newest = valid->infos[valid->count - 1];
      watermark_setChecksumOptionsFromInfo(&options, &newest, false);
      run.markerSwitch = watermarkInfo_isChecksumMarkers(&newest);
      run.rasterFrames = watermarkInfo_isChecksumRasterFrames(&newest);
      run.rasterAttachments = watermarkInfo_isChecksumRasterAttachments(&newest);
      run.ignoreGeoreferenced = watermarkInfo_isIgnoreGeorefs(&newest);
      run.checkUndisplayedRefs = watermarkInfo_isCheckUndisplayedRefs(&newest);
      run.ignoreClipped = watermarkInfo_isIgnoreClipped(&newest);
      run.ignoreExtracted = watermarkInfo_isIgnoreExtractedModels(&newest);
      run.ignoreHidden = watermarkInfo_isIgnoreHiddenModels(&newest);
      // Under legacy nesting the depth set above, -1, is kept and the watermark's depth is
      // ignored.
      if (!c.bReportRefsLegacyNesting) run.nestingDepth = newest.nestingDepth;
    }
    run.skipped = &counts->skippedWatermarks;
    run.matchingMarkers = &counts->matchingMarkers;
    run.watermarksFound = &counts->watermarks;
    return certify_certifyModel(&run);
  });
}

}  // extern "C"

// What this file hands over when the plug-in loads (watermarkLinks.h).
WatermarkCheckRunFunc certifyModel_checkRun() { return &runCheck; }
