// certifyScan: the model scan of a certification run (see certifyScan.h).
#include "MicroStation/Watermark/certifyScan.h"

#include <algorithm>
#include <set>
#include <vector>
#include <string>

#include "MicroStation/Common/mainFlags.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/match/comSymbRange.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "MicroStation/Watermark/watermarkShared.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlScanCriteria.h"
#include "host/dgn/DgnModel.h"
#include "host/ui/CompletionBar.h"
#include "host/ui/mdlClip.h"
#include "host/geom/mdlView.h"
#include "com/comLog.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvCell/qvCell.h"
#include "qvConfig/qvConfig.h"
#include "qvElm/qvElm.h"
#include "qvLevel/qvLevel.h"
#include "qvScan/qvScan.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringMatch.h"

using qv::kError;

namespace {

using wmShared::wildcard;

// A configuration switch by the plug-in's rule for booleans; fallback when it is not defined.
bool configOn(WCharCP name, bool fallback) {
  bool on = fallback;
  qvConfig_getBoolean(name, &on);
  return on;
}

// The levels the elements of a list are on. Neighbouring elements are mostly on one level, so
// the set is not searched again for the level just added.
struct LevelSet {
  std::set<LevelId> levels;
  LevelId last = 0;
  bool any = false;
  void add(LevelId level) {
    if (any && level == last) return;
    levels.insert(level);
    last = level;
    any = true;
  }
};

// An element the scan handed over: its record (in place, or its descriptor's), its position and,
// for a complex element, its descriptor with the components.
struct Scanned {
  MSElementCP el;
  UInt32 pos;
  ElementRefP ref;       // null when only the descriptor is known
  MSElementDescrP d;     // null for a lone element read in place
  static Scanned of(MSElementDescrP d) { return {&d->el, d->h.filePos, d->h.elementRef, d}; }
};

// The state of one model's pass.
struct ModelPass {
  CertifyScan& s;
  DgnModelRefP model;
  bool active;           // the active model (index 0), else a reference
  bool displayed;        // a reference that is displayed
  bool countReferences;  // reference elements count at all
  QVLIB_CHECKSUMOPTIONS options;
  CertifyModelTotals& t;
  std::u16string newestVersion;  // of the newest valid watermark, empty without one
  rt_FILE* hashLog = nullptr;    // the model's hash log (debug level 2 or more)
  CompletionBarP bar = nullptr;
  UInt32 eof = 0;                // the model's end, for the completion bar
  int percent = 0;
  ClipVectorP clip = nullptr;    // a reference's clip boundary, when clipped elements are left out
  // The levels the elements of each list are on (the sound form adds their definitions).
  LevelSet watermarkLevels = {}, currentLevels = {};
  // The current list took an element the watermark list did not, or the other way round. Until
  // then both lists hold the same elements, so the current list's checksums and levels are the
  // watermark list's: they are not computed twice but copied over (splitLists, joinLists).
  bool listsApart = false;
  // The exclusion list and level lists a non-cell element is judged by (certifiableLists).
  std::u16string exclusions = {}, levels = {}, ignored = {};
};

// The lists of the pass, set once before its scan: placing takes the current (or combined)
// exclusion list, checking the watermark's, less what the newest watermark's version did not know.
void certifiableLists(ModelPass& p) {
  const CertifyScan& s = p.s;
  p.exclusions = s.placing ? (s.hasCombined ? s.combinedExclusions : s.currentExclusions) : s.watermarkExclusions;
  p.levels = s.levelExclusions;
  p.ignored = s.ignoredLevels;
  if (s.placing || p.newestVersion.empty()) return;
  WatermarkInfo newest{};
  wmShared::copyText(newest.programVersion, p.newestVersion.c_str());
  if (watermark_isVersionEqualOrLower(&newest, u"7.0.21")) p.exclusions.clear(), p.levels.clear();
  else if (watermark_isVersionEqualOrLower(&newest, u"7.1.22")) p.ignored.clear();
}

// At the first element only one list takes, the current list starts from the watermark list.
void splitLists(ModelPass& p) {
  if (p.listsApart) return;
  p.listsApart = true;
  p.t.currentListChecksum = p.t.watermarkListChecksum;
  p.t.currentListMasterChecksum = p.t.watermarkListMasterChecksum;
  p.currentLevels = p.watermarkLevels;
}

// At the model's end: lists that never parted have the same checksums.
void joinLists(ModelPass& p) {
  if (p.listsApart || !p.s.currentListChecksum) return;
  p.t.currentListChecksum = p.t.watermarkListChecksum;
  p.t.currentListMasterChecksum = p.t.watermarkListMasterChecksum;
}

void collectLevels(MSElementDescrP d, LevelSet& levels) {
  if (d->el.IsGraphic()) levels.add(d->el.ehdr.level);
  for (MSElementDescrP c = d->h.firstElem; c; c = c->h.next) collectLevels(c, levels);
}
void collectLevels(Scanned const& e, LevelSet& levels) {
  if (e.d) collectLevels(e.d, levels);
  else if (e.el->IsGraphic()) levels.add(e.el->ehdr.level);
}

// The definitions of the levels each list's elements are on, after the elements.
void addLevelDefinitions(ModelPass& p) {
  if (!(p.options.flags & QVCHECKSUM_biMatchLevelDefinitions)) return;
  const std::vector<LevelId> own(p.watermarkLevels.levels.begin(), p.watermarkLevels.levels.end()),
      current(p.currentLevels.levels.begin(), p.currentLevels.levels.end());
  auto add = [&](std::vector<LevelId> const& levels, uint32_t* checksum, rt_FILE* log) {
    qvMath_addChecksumForLevelDefinitions(levels.data(), int(levels.size()), p.model, checksum, log);
  };
  const bool currentToo = p.s.currentListChecksum && p.listsApart;
  add(own, &p.t.watermarkListChecksum, p.hashLog);
  if (currentToo) add(current, &p.t.currentListChecksum, nullptr);
  if (!p.s.masterChecksums) return;
  add(own, &p.t.watermarkListMasterChecksum, nullptr);
  if (currentToo) add(current, &p.t.currentListMasterChecksum, nullptr);
}

// A reference element outside the reference's clip boundary (in the active view) takes no part;
// an element partly inside is visible and counts.
bool clippedAway(ModelPass& p, Scanned const& e) {
  if (!p.clip || e.el->GetType() == MSELM_TYPE_SharedCellDefinition) return false;
  MSElementDescrP master = nullptr;
  if (mdlElmdscr_readToMaster(&master, e.pos, p.model, false, nullptr) <= 0 || !master) return false;
  const int view = std::max(0, mdlView_getCurrent());
  const bool inside = mdlClip_isElemInside(nullptr, master, p.clip, view, true);
  mdlElmdscr_freeAll(&master);
  return !inside;
}

// One element's checksum: from its descriptor when the scan read one, else where it lies.
void addChecksum(ModelPass& p, Scanned const& e, uint32_t* checksum, rt_FILE* log) {
  if (e.d)
    qvMath_addCheckSumForElmDescr(e.d, p.model, true, checksum, &p.options, 0, log);
  else
    qvMath_addCheckSumForElementRef(e.ref, p.model, true, checksum, &p.options, 0, log);
}

void addChecksums(ModelPass& p, Scanned const& e, bool watermarkList, bool currentList) {
  comLog_printToFile(p.hashLog, 2, wmText::kHashFilePos, int(e.pos));
  if (watermarkList != currentList) splitLists(p);
  // While the lists hold the same elements only the watermark list is computed.
  const bool current = currentList && p.listsApart;
  if (p.options.flags & QVCHECKSUM_biMatchLevelDefinitions) {
    if (watermarkList) collectLevels(e, p.watermarkLevels);
    if (current) collectLevels(e, p.currentLevels);
  }
  if (watermarkList) addChecksum(p, e, &p.t.watermarkListChecksum, p.hashLog);
  if (current && p.s.currentListChecksum) addChecksum(p, e, &p.t.currentListChecksum, nullptr);
  if (!p.s.masterChecksums) return;
  MSElementDescrP master = nullptr;
  if (mdlElmdscr_readToMaster(&master, e.pos, p.model, false, nullptr) <= 0 || !master) return;
  if (watermarkList) qvMath_addCheckSumForElmDescr(master, p.model, true, &p.t.watermarkListMasterChecksum, &p.options, 0, nullptr);
  if (current && p.s.currentListChecksum)
    qvMath_addCheckSumForElmDescr(master, p.model, true, &p.t.currentListMasterChecksum, &p.options, 0, nullptr);
  mdlElmdscr_freeAll(&master);
}

bool onExcludedLevel(ModelPass& p, MSElementCP el) {
  if (p.s.levelExclusions.empty()) return false;
  WChar name[512] = u"";
  if (qvLevel_getNameFromId(name, el->ehdr.level, p.model, true, false) != 0) return false;
  return comSymb_matchLevelInRangeString(rt::toUtf8(p.s.levelExclusions).c_str(), rt::toUtf8(name).c_str(), p.model);
}

// Steps 4 to 6: the level exclusions, the modified list, the counts and the checksums.
void countElement(ModelPass& p, Scanned const& e) {
  if (onExcludedLevel(p, e.el)) return;
  if (p.s.listModified && p.s.modifiedSince && e.el->ehdr.lastModified / 1000.0 > double(p.s.modifiedSince))
    p.s.modified.emplace_back(e.pos, p.model);
  if (e.el->GetType() == MSELM_TYPE_CellHeader && qvElm_isOrphanCell(e.el)) {
    int components = 0;
    for (MSElementDescrP c = e.d ? e.d->h.firstElem : nullptr; c; c = mdlElmdscr_next(c, true)) {
      if (c == e.d) break;
      ++components;
    }
    p.t.countByComponents += components;
  } else {
    ++p.t.countByComponents;
  }
  ++p.t.countAsOne;
  addChecksums(p, e, true, true);
}

// Whether a non-cell element takes part, judged by the pass's lists.
bool certifiable(ModelPass& p, Scanned const& e) {
  const CertifyScan& s = p.s;
  auto orNull = [](std::u16string const& t) -> WCharCP { return t.empty() ? nullptr : t.c_str(); };
  return watermarkRead_elmIsCertifiable(e.el, e.pos, p.model, s.metadata, s.checkReferences, s.rasterFrames,
                                        s.rasterAttachments, orNull(s.markerCell), orNull(s.watermarkCell),
                                        orNull(p.exclusions), orNull(p.levels), orNull(p.ignored));
}

// A named cell: a watermark, a marker or a cell of an exclusion list. True when the cell is
// settled here; false when it goes on as an ordinary element.
bool namedCell(ModelPass& p, MSElementDescrP d, WCharCP name) {
  CertifyScan& s = p.s;
  const UInt32 pos = d->h.filePos;
  auto readFull = [&](WatermarkInfo& info, WatermarkMarkerEntry* marker, int* markerStatus) {
    return watermarkUserData_readLinkagesOf(&d->el, pos, &info, marker, markerStatus, p.model, nullptr);
  };
  if (p.active && !s.watermarkCell.empty() && rt_wcsicmp(name, s.watermarkCell.c_str()) == 0) {
    WatermarkInfo info;
    if (readFull(info, nullptr, nullptr) == 0) s.watermarks.push_back(info);
    else watermarkUserData_free(&info);
    return true;
  }
  bool markerName = false;
  if (!s.markerCell.empty()) qvStringMatch_withWildcards(&markerName, s.markerCell.c_str(), name, wildcard(), false);
  WatermarkInfo info;
  WatermarkMarkerEntry marker{};
  int markerStatus = kError;
  const int full = readFull(info, &marker, &markerStatus);
  if (full == 0) {
    // Full watermark records: a watermark (a transient one when it has the marker's name).
    if (p.active || markerName) s.watermarks.push_back(info);
    else watermarkUserData_free(&info);
    return true;
  }
  watermarkUserData_free(&info);
  if (markerName && markerStatus != 0 && gSettings.config.bWatermarksAllowInvalidMarkers) {
    DPoint3d origin{}, scale{1, 1, 1};
    qvCell_extract(&origin, nullptr, nullptr, &scale, nullptr, 0, &d->el);
    watermarkInfo_markerSetAsRead(&marker, name, pos, p.model, &origin, &scale);
    WChar display[512] = u"";
    mdlModelRef_getDisplayName(p.model, display, 512, u", ");
    comLog_print(true, 1, wmText::kInvalidMarkerLog, name, int(pos), display);
    s.invalidMarkers.emplace_back(name);
    markerStatus = 0;
  }
  if (markerStatus == 0) {
    s.markers.push_back(marker);
    return s.markerSwitch;  // checksummed as an ordinary cell when the switch is off
  }
  if (markerName) return false;  // an invalid marker: an ordinary cell
  if (!p.active && !s.checkReferences) return true;
  const bool excluded = wmShared::inExclusionList(s.watermarkExclusions.c_str(), name);
  const bool current = s.hasCombined ? excluded : excluded || wmShared::inExclusionList(s.currentExclusions.c_str(), name);
  if (!excluded && !current) return false;
  ++p.t.exclusionMatches;
  if (excluded) ++p.t.excluded;
  if (current) ++p.t.currentMatches;
  if (!excluded) ++s.extraInCurrent;
  if (!current) ++s.missingFromCurrent;
  addChecksums(p, Scanned::of(d), !excluded, !current);
  return true;
}

// The user's abort, asked before an element is looked at: the question may let the session run,
// so a record read in place is found only after it.
bool userAborted(ModelPass& p) {
  if (!mainUtility_handleUserAbort(wmText::kAbortValidation, p.s.interactive)) return false;
  p.s.aborted = true;
  return true;
}

// Each element of the model: a complex one as its descriptor (cells' records and components are
// read from it), a lone one where it lies.
int visit(Scanned const& e, ModelPass& p) {
  if (p.bar && p.eof > 0) {
    const int percent = int(100.0 * double(e.pos) / double(p.eof));
    if (percent > p.percent) mdlDialog_completionBarUpdate(p.bar, nullptr, p.percent = percent);
  }
  if (!p.active && !(p.displayed && p.countReferences)) return 0;
  if (!p.active && clippedAway(p, e)) return 0;
  const int type = e.el->GetType();
  if (type == MSELM_TYPE_CellHeader) {
    WChar name[512];   // read only when the extraction wrote it (terminated)
    name[0] = 0;
    if (qvCell_extract(nullptr, nullptr, nullptr, nullptr, name, 512, e.el) == 0 && name[0] && namedCell(p, e.d, name))
      return 0;
    if (!p.active && !p.s.checkReferences) return 0;
    countElement(p, e);
    return 0;
  }
  if (!p.active && !p.s.checkReferences) return 0;
  if (!certifiable(p, e)) return 0;
  countElement(p, e);
  return 0;
}

int visitDescr(MSElementDescrP d, void* arg, ScanCriteriaP) {
  auto& p = *static_cast<ModelPass*>(arg);
  if (userAborted(p)) return 1;
  return d ? visit(Scanned::of(d), p) : 0;
}

int visitRef(ElementRefP ref, void* arg, ScanCriteriaP scan) {
  auto& p = *static_cast<ModelPass*>(arg);
  if (userAborted(p)) return 1;
  MSElementCP el = elementRef_peekElement(ref);
  if (!el) return 0;
  // A cell is read whole even without the complex bit: its records are found through it.
  if ((el->ehdr.flags & MSELM_FLAG_COMPLEX_HEADER) || el->GetType() == MSELM_TYPE_CellHeader) {
    MSElementDescrP d = mdlScanCriteria_readElmDscr(scan, ref);
    // One the scan cannot read ends the walk as the descriptor scan would.
    return d ? visit(Scanned::of(d), p) : 1;
  }
  return visit(Scanned{el, elementRef_getFilePos(ref), ref, nullptr}, p);
}

// Reference selection: false when the reference is skipped; the options copy may change.
bool selectReference(CertifyScan& s, DgnModelRefP model, QVLIB_CHECKSUMOPTIONS& options) {
  WChar run[512] = u"", display[512] = u"";
  mdlModelRef_getDisplayName(mdlModelRef_getActive(), run, 512, u", ");
  mdlModelRef_getDisplayName(model, display, 512, u", ");
  const int depth = mdlModelRef_getNestDepth(model);
  if (s.nestingDepth >= 0 && depth > s.nestingDepth) {
    comLog_print(false, 1, wmText::kSkipNesting, run, display, depth);
    return false;
  }
  DgnModelP dgnModel = mdlModelRef_getDgnModel(model);
  if (s.ignoreExtracted && dgnModel && dgnModel->GetModelType() == DgnModelType_Extracted) {
    comLog_print(false, 1, wmText::kSkipExtracted, run, display);
    return false;
  }
  if (s.ignoreHidden && mdlModelRef_getModelFlag(model, MODELFLAG_Hidden)) return false;
  Int32 method = 0;
  if (mdlRefFile_getIntegerParameters(&method, REFERENCE_ATTACHMETHOD, model) == 0 && method == 31) {
    Int32 slot = 0;
    mdlRefFile_getIntegerParameters(&slot, REFERENCE_ATTACHMENTID, model);
    WChar display[512] = u"";
    mdlModelRef_getDisplayName(model, display, 512, u", ");
    WChar item[600];
    rt_snwprintf(item, 600, wmText::kReprojectedSlot, int(slot), display);
    if (!s.reprojected.empty()) s.reprojected += u", ";
    s.reprojected += item;
    options.flags &= ~(QVCHECKSUM_biMatchUnique | QVCHECKSUM_biMatchModifyDate);
    options.flags |= QVCHECKSUM_biClearCoords;
    if (s.ignoreGeoreferenced) {
      comLog_print(false, 1, wmText::kSkipGeoreferenced, run, display);
      return false;
    }
  }
  if (s.secondary && !configOn(u"_QUORVEX_WATERMARKS_RECURSIVEREFS", false)) {
    comLog_print(false, 1, wmText::kSkipRecursive, run, display);
    return false;
  }
  return true;
}

// The model's hash log "Hash_Certify_<Place|Check>_<Pass|Fail>_<model>": a file name of at most
// 35 characters, then ".log"; open only at debug level 2 or more.
rt_FILE* openHashLog(CertifyScan const& s, WCharCP display) {
  if (comLog_getThreshold() < 2) return nullptr;
  WChar name[1024];
  rt_snwprintf(name, 1024, wmText::kHashLogName, s.placing ? wmText::kHashPlace : wmText::kHashCheck,
               s.passed ? wmText::kHashPass : wmText::kHashFail, display);
  std::u16string safe;
  for (WCharCP c = name; *c && safe.size() < 35; ++c)
    safe += (*c < 32 || rt_wcschr(u"\\/:*?\"<>|,. ", *c)) ? u'_' : *c;
  safe += u".log";
  return comLog_openNamedLog(2, safe.c_str());
}

}  // namespace

CertifyScan::~CertifyScan() {
  for (WatermarkInfo& w : watermarks) watermarkUserData_free(&w);
}

void CertifyScan::clearResults() {
  for (WatermarkInfo& w : watermarks) watermarkUserData_free(&w);
  for (CertifyModelTotals& t : totals) t = CertifyModelTotals{};
  modelIndex = missingFromCurrent = extraInCurrent = 0;
  reprojected.clear();
  watermarks.clear();
  markers.clear();
  invalidMarkers.clear();
  modified.clear();
  aborted = exceededModels = validTableFound = false;
}

bool certify_processModel(DgnModelRefP model, CertifyScan* scan) {
  if (!scan || !model) return false;
  CertifyScan& s = *scan;
  if (s.modelIndex >= CERTIFY_MAX_MODELS) {
    s.exceededModels = true;
    return true;
  }
  return rt::guarded(false, [&]() -> bool {
    const bool active = model == mdlModelRef_getActive();
    QVLIB_CHECKSUMOPTIONS options = s.options;
    BoolInt displayed = true;
    if (!active) {
      if (!selectReference(s, model, options)) return false;
      mdlRefFile_getBooleanParameters(&displayed, REFERENCE_DISPLAY, model);
    }
    // A file the host converted from another format carries no modification times of its own.
    if (mdlDgnFile_getOriginalFormat(mdlModelRef_getDgnFile(model)) != DGNFILE_ORIGINAL_V8)
      options.flags &= ~QVCHECKSUM_biMatchModifyDate;
    // The newest valid watermark of the active model completes the lists the run lacks.
    WatermarkValidTable* valid = watermarkRead_validTable();
    if (!s.validTableFound) {
      watermarkRead_findValidWatermarks(valid->infos, valid->filePos, &valid->count, true, s.checkReferences);
      s.validTableFound = true;
    }
    std::u16string newest;
    if (valid->count > 0) {
      WatermarkInfo const* last = &valid->infos[0];
      for (int i = 1; i < valid->count; ++i)
        if (valid->infos[i].timePlaced > last->timePlaced) last = &valid->infos[i];
      newest = last->programVersion;
      if (s.watermarkExclusions.empty()) s.watermarkExclusions = last->excludedCells;
      if (s.levelExclusions.empty()) s.levelExclusions = last->levelExclusions;
      if (s.ignoredLevels.empty()) s.ignoredLevels = last->ignoredLevels;
    }
    CertifyModelTotals& t = s.totals[s.modelIndex];
    t = CertifyModelTotals{};
    t.hasCurrentList = s.currentListChecksum;
    t.hasWatermarkListMaster = t.hasCurrentListMaster = s.masterChecksums;
    ModelPass pass{s, model, active, displayed != 0,
                   s.checkReferences || configOn(u"_QUORVEX_CERTIFY_CHECK_REFERENCE_MARKERCELLS", true), options, t, newest};
    certifiableLists(pass);
    const std::u16string ignored = gSettings.config.cCheckIgnoredLevelsP ? rt::fromUtf8(gSettings.config.cCheckIgnoredLevelsP)
                                                                         : std::u16string();
    ScanCriteriaP criteria = qvScan_createScanElmDSPIterator(model, nullptr, nullptr, ignored.c_str(), nullptr, 0,
                                                             nullptr, wildcard(), true, visitDescr, &pass);
    if (!criteria) return false;
    // By reference: most elements are checksummed where they lie, not copied.
    mdlScanCriteria_setReturnType(criteria, SCAN_RETURN_ELEMREF, false, false);
    mdlScanCriteria_setElemRefCallback(criteria, visitRef, &pass);
    WChar display[512] = u"";
    mdlModelRef_getDisplayName(model, display, 512, u", ");
    pass.hashLog = openHashLog(s, display);
    comLog_printToFile(pass.hashLog, 2, wmText::kHashProcessing, display, int(pass.options.flags), s.modelIndex);
    comLog_print(false, 1, wmText::kLogProcessing, display, int(pass.options.flags));
    WChar title[600];
    rt_snwprintf(title, 600, s.placing || valid->count > 0 ? wmText::kBarChecking : wmText::kBarReport, display);
    pass.bar = mdlDialog_completionBarOpen(title);
    pass.eof = mdlModelRef_getEof(model);
    if (!active && s.referenceClipping && s.ignoreClipped && mdlRefFile_getClipBoundary(&pass.clip, model, false) != 0)
      pass.clip = nullptr;
    comLog_print(true, 1, wmText::kLogScanModel, display);
    int words = 0;
    UInt32 next = 0;
    mdlScanCriteria_scan(criteria, nullptr, &words, &next);
    qvScan_destroyScanItem(&criteria);
    addLevelDefinitions(pass);
    joinLists(pass);
    mdlDialog_completionBarClose(pass.bar);
    comLog_print(true, 1, wmText::kLogModelEnd, s.modelIndex, t.countByComponents,
                 t.hasCurrentList ? t.currentListChecksum : t.watermarkListChecksum);
    comLog_closeNamedLog(&pass.hashLog);
    ++s.modelIndex;
    return s.aborted;
  });
}

void certify_scanModels(CertifyScan* scan) {
  if (!scan) return;
  ModelRefIteratorP it = nullptr;
  if (mdlModelRefIterator_create(&it, mdlModelRef_getActive(), MODELREF_ITERATE_Root | MODELREF_ITERATE_References |
                                                                   MODELREF_ITERATE_NonDisplayed,
                                 MODELREF_ITERATE_AllDepths) != 0)
    return;
  for (DgnModelRefP m = mdlModelRefIterator_getFirst(it); m; m = mdlModelRefIterator_getNext(it))
    if (certify_processModel(m, scan)) break;
  mdlModelRefIterator_free(&it);
}
