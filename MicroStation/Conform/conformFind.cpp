// conformFind: the feature search (see conformFind.h).
//
// Design notes. One search is a ConformGetNextErrorS record filled by
// conformFind_setActiveSearchParams and a host element scan whose callback is the search walk.
// The walk keeps, at module level, the position it visited last and its recursion depth; the
// record carries what a later step needs: the last found id and the resume component offset
// (components of the current complex element up to it are passed over). A found element stops
// the scan (32768); the found position receives its top-level position.
//
// A plain cell name of a Cell feature is the host scan's cell-name test; a name that is a
// pattern in the feature's wildcard mode is tested by the walk (the cell-name pattern test). Comparisons are the symbology engine's full
// comparison (comSymb_match) with the record's tolerance and scale.
#include "MicroStation/Conform/conformFind.h"

#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Conform/conformFormat.h"
#include "MicroStation/Conform/conformGlobal.h"
#include "MicroStation/Conform/conformLinks.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Conform/scanTypes.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/tools.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/file/mdlSystemTicks.h"
#include "host/system/SystemServices.h"
#include "host/ui/Fence.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvClip/qvClip.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvElm/qvElm.h"
#include "qvElm/qvElmdscr.h"
#include "qvMisc/qvMisc.h"
#include "qvScan/qvScan.h"
#include "qvString/qvStringMatch.h"
#include "qvTChar/qvTChar.h"
#include "qvTime/qvTime.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Finds the elements of a model whose symbology matches a feature, one per call or handing each to
// a callback. A public search fills a ConformGetNextErrorS record, builds a host scan around
// conformFind_scanCallbackFunc and runs it through conformFind_elmByFeature. The callback enters
// walk, which filters by type, clip and selection, compares, and recurses into components. A hit
// travels back as kError with its id in the record; the position, last id and resume offset carry
// the search on from there. Last visited position, recursion depth and held borders are
// module-level and shared by all searches.
constexpr WCharCP kLogName = u"Conform Find Callback.log";
constexpr WCharCP kAbort = u"Abort Scanning Design file ?";
constexpr int kLogLevel = 2;

// Lets the walk tell whether a top-level element lies past the last visit; a resume offset is
// dropped for such an element because it belonged to an earlier one.
UInt32 gLastVisited = 0;
// Zero means the outermost level; the callback opens and closes the log only there.
int gDepth = 0;

bool interactive() { return gSettings.runtime.bBatchActive == 0; }
bool shapesAsLinear() { return gSettings.config.bCheckShapesaslinear != 0; }
bool isComponent(MSElementCP el) { return (el->ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT) != 0; }
// A header without components does not count, so firstElem can be followed without a further
// check.
bool isHeader(MSElementDescrCP d) { return d->h.isHeader != 0 && d->h.firstElem != nullptr; }
bool invisible(MSElementCP el) { return el->IsGraphic() && (el->hdr.dhdr.props & MSELM_PROP_INVISIBLE) != 0; }

// Returns before any formatting when no log is open, which matters because the walk calls it for
// every element. Long texts are cut to the two buffers. The finished line is passed as an argument
// of "%s", so a percent sign in it is not read as a format again.
void log(ConformGetNextErrorS const* p, WCharCP format, ...) {
  if (!p->logFile) return;
  WChar text[1024];
  WCharCP stamp = qvTime_getAsString();
  va_list args;
  va_start(args, format);
  WChar body[960];
  rt_vsnwprintf(body, 959, format, args);
  va_end(args);
  qvTChar_snprintf(text, 1023, u"%s> %s", stamp, body);
  comLog_printToFile(p->logFile, kLogLevel, u"%s", text);
}

// The full comparison of one element's symbology with the feature sought.
bool matches(ConformGetNextErrorS const* p, QVLIB_ELEMENTSYMBOLOGY const* symbology, DgnModelRefP model) {
  auto const& ds = gSettings.tools.ToolsDrawingScale;
  std::u16string multi = rt::fromUtf8(ds.MultiScales);
  // With scaling off the factor is 1.0. The list of scales is handed over only while MultiScale is
  // on, and multi must live until the comparison returns.
  double scale = ds.UseScale ? ds.ActiveScale : 1.0;
  return comSymb_match(&p->featureTree->options, symbology, scale, p->errorTolerance, p->errorScale,
                       ds.MultiScale ? multi.c_str() : nullptr, nullptr, p->allowRanges, nullptr, false, nullptr,
                       model);
}

// With shapesAsLinear on, the compatibility test is told to treat shapes as linear.
bool typeCompatible(ConformGetNextErrorS const* p, QVLIB_ELEMENTSYMBOLOGY const* symbology) {
  return feature_typesAreCompatible(p->featureTree->options.featureType, feature_getFeatureTypeBySym(symbology),
                                    shapesAsLinear());
}

// Reads the element's symbology and compares it; counts the comparison.
bool compare(ConformGetNextErrorS* p, MSElementDescrP d, DgnModelRefP model) {
  // Overwrites p->symbology on every call. After a hit it still holds the found element's
  // symbology, and scan_processMatchingFeatures relies on that when it asks whether another
  // feature matches too.
  if (qvSymb_readFromElement(d, &d->el, d->h.filePos, model, p->symbology) != 0) return false;
  // Incompatible types leave before the counter, so scanned counts full comparisons and not
  // visited elements.
  if (!typeCompatible(p, p->symbology)) return false;
  ++gScanStats.scanned;
  return matches(p, p->symbology, model);
}

// True means that the cell is to be left out: its name fails the feature's pattern. A matching
// name, another element type or a search without a pattern gives false. The walk then skips the
// comparison of the cell itself but may still descend into its components.
bool cellNameHandled(ConformGetNextErrorS const* p, MSElementDescrCP d) {
  if (!p->cellNamePatternTest) return false;
  int type = d->el.ehdr.type;
  if (type != MSELM_TYPE_CellHeader && type != MSELM_TYPE_SharedCellDefinition) return false;
  WChar name[512] = u"";
  mdlCell_extractName(name, 511, &d->el);
  std::u16string pattern = rt::fromUtf8(p->featureTree->options.symbology.cellName);
  bool matched = false;
  qvStringMatch_withWildcards(&matched, pattern.c_str(), name,
                              QVSTRING_WILDCARD_Level(p->featureTree->options.selectCellRegex), false);
  return !matched;
}

// Decides by visibility, place and selection whether an element may be compared at all. A fence
// replaces the other two limits: with a fence clip set, neither the reference clip nor the borders
// are consulted.
bool testable(ConformGetNextErrorS const* p, MSElementDescrP d, UInt32 headerPos, DgnModelRefP model) {
  if (invisible(&d->el)) return false;
  // Any fence mode other than 0 also accepts elements that overlap the edge. The reference clip
  // below always accepts overlap.
  bool overlap = tools_getActiveFenceMode() != 0;
  if (p->fenceClip) {
    if (d->el.ehdr.type == MSELM_TYPE_SharedCellDefinition) return false;
    if (!qvClip_isElemInside(d, p->fenceClip, overlap, nullptr, model)) return false;
  } else {
    if (p->referenceClip && !qvClip_isElemInside(d, p->referenceClip, true, nullptr, model)) return false;
    if (p->borders.count > 0 &&
        !qvClip_isElmDescrInsideAnyClipArray(d, &p->borders, d->h.filePos, headerPos, model, overlap))
      return false;
  }
  // The comparison works as an exclusive or: with outsideSelection false only selected elements
  // pass, with true only unselected ones.
  if (p->selectionOnly) return (mdlSelect_isElementSelected(d->h.filePos, model) != 0) != p->outsideSelection;
  return true;
}

// Records a hit and gives the code that ends the walk and the scan. The reported position is that
// of the top-level element, even when the id is a component's, so a caller reads the whole element
// and looks the id up inside. foundPos may be null when only the id matters.
int found(ConformGetNextErrorS* p, uint64_t id, MSElementDescrP top, UInt32 offset) {
  ++gScanStats.matchedElements;
  p->lastFoundId = p->locatedElementId = id;
  if (p->currentComplexHeader && offset) p->resumeComponentOffset = offset;
  if (p->foundPos) *p->foundPos = top ? top->h.filePos : 0;
  return kError;
}

// Visits a chain of siblings and, through recursion, their components. A nonzero result passes up
// through every level at once, so the record must be complete before it is returned.
int walk(MSElementDescrP chain, ConformGetNextErrorS* p, DgnModelRefP model) {
  int result = 0;
  for (MSElementDescrP d = chain; d; d = d->h.next) {
    log(p, u"Find called for element ID: %ld at Read filepos: %d.\n", int32_t(d->el.GetID()), int(d->h.filePos));
    // Only a top-level element past the start ends the walk of a complex element: a
    // component's own position lies past its header's.
    UInt32 pos = d->h.filePos;
    if (!d->h.myHeader && p->scanPos && pos > *p->scanPos) {
      p->currentComplexHeader = nullptr;
      p->resumeComponentOffset = 0;
    }
    bool component = isComponent(&d->el);
    if (!component) {
      p->currentComplexHeader = nullptr;
      // A top-level element past the last visited position is new, so an offset kept from an
      // earlier complex element must not hide its parts. With 120 visited last, an element at 130
      // clears the offset and one at 100 keeps it.
      if (pos > gLastVisited) p->resumeComponentOffset = 0;
    }
    gLastVisited = pos;
    UInt32 offset = 0;
    // Offsets are counted from the top-level header, not from a nested one, because the header is
    // set only for elements that are not components. One number therefore names a part at any
    // depth.
    if (p->currentComplexHeader && p->currentComplexHeader != d) {
      int o = qvElmdscr_componentOffset(p->currentComplexHeader, d, model);
      offset = o > 0 ? UInt32(o) : 0;
    }
    UInt32 resume = p->resumeComponentOffset;
    // With a resume offset of 2, the component at offset 1 is passed over in every search, and the
    // one at offset 2 only when searchAll is off. The id test does the same for an element found
    // last that has no offset.
    bool passOver = (resume != 0 && offset < resume) ||
                    (!p->searchAll && ((resume != 0 && offset == resume) || d->el.GetID() == p->lastFoundId));
    if (!passOver) {
      mdlSystem_pumpMessages();
      int type = d->el.ehdr.type;
      const bool complex = type == MSELM_TYPE_TextNode || type == MSELM_TYPE_ComplexChain || type == MSELM_TYPE_ComplexShape;
      const bool solid = type == MSELM_TYPE_Surface || type == MSELM_TYPE_Solid || type == MSELM_TYPE_Cone ||
                         type == MSELM_TYPE_BsplineSurface || type == MSELM_TYPE_BsplineCurve || type == MSELM_TYPE_MeshHeader;
      // These elements are compared as a whole. Text nodes, chains and complex shapes are entered
      // only when complex components are to be checked; the solid and surface types are not
      // entered by the recursion below.
      bool noDescent = (complex && !gSettings.config.bCheckComplexcomponents) || solid;
      bool handled = cellNameHandled(p, d);
      // A cell kind that is switched off is neither compared nor entered, so its components are
      // not found through it either.
      if ((type == MSELM_TYPE_CellHeader && !gSettings.config.bCheckCells) ||
          (type == MSELM_TYPE_SharedCellDefinition && !gSettings.config.bCheckSharedcelldef)) {
        handled = true;
        noDescent = true;
      } else if ((type == MSELM_TYPE_CellHeader || type == MSELM_TYPE_SharedCellDefinition) &&
                 !gSettings.config.bAllowUnknownConformingCells && !gSettings.config.bCheckCellcomponents) {
        // The cell itself is still compared here; only the recursion into its components is
        // dropped.
        noDescent = true;
      }
      // The border test receives the position of the enclosing top-level header. For a component
      // that is the header being walked, for a header its own position, and 0 for a simple
      // element.
      UInt32 headerPos = component ? (p->currentComplexHeader ? p->currentComplexHeader->h.filePos : 0)
                                   : (d->h.isHeader ? pos : 0);
      MSElementDescrP top = p->currentComplexHeader ? p->currentComplexHeader : d;
      if (!invisible(&d->el) && !handled && testable(p, d, headerPos, model)) {
        bool allowed = type >= 0 && type < QVSYMB_ALLOWED_TYPES &&
                       p->featureTree->options.switches.allowedElementTypes[type] != 0;
        if (allowed && compare(p, d, model)) return found(p, d->el.GetID(), top, offset);
        // A header whose type the feature does not allow can still contain a match. The component
        // callback leaves the id in the record and returns kError, so both are checked before the
        // hit is reported.
        if (!allowed && isHeader(d) && !compare(p, d, model)) {
          int r = qvElm_modifyElementDescr(&d->h.firstElem, model, 0, scan_findMatchingComponentCallback, p);
          if (r == kError && p->locatedElementId) {
            MSElementDescrP part = qvElm_findByIDInElmDescr(d, p->locatedElementId);
            int inner = part ? qvElmdscr_componentOffset(d, part, model) : 0;
            // The part's offset within this header is added to the header's own. A nested header
            // at offset 3 with the match at 2 inside it gives 5.
            return found(p, p->locatedElementId, top, offset + UInt32(inner > 0 ? inner : 0));
          }
        }
      } else if (invisible(&d->el)) {
        // An invisible header hides its components too, so they are not visited.
        noDescent = true;
      }
      if (!noDescent && isHeader(d)) {
        // Set only for a top-level header, so it stays the reference for offsets through all
        // nested levels.
        if (!component) p->currentComplexHeader = d;
        log(p, u"Beginning recursion for firstElem at depth: %d. Parent is type %d, id: %d\n", gDepth, type,
            int32_t(d->el.GetID()));
        ++gDepth;
        result = walk(d->h.firstElem, p, model);
        --gDepth;
        if (result) {
          log(p, u"Ending recursion for firstElem at depth and aborting: %d.\n", gDepth);
          return result;
        }
        log(p, u"Ending recursion for firstElem at depth: %d.\n", gDepth);
      }
    }
    // A cancel gives the same code as a hit but leaves no located id. Callers must therefore look
    // at the id as well as the status.
    if (mdlSystem_extendedAbortRequested()) {
      log(p, u"User cancelled operation.\n");
      return kError;
    }
  }
  return result;
}

// Needs both the switch and a name; an empty name would otherwise become a level filter with no
// content.
bool levelSwitchOn(QVLIB_SYMBOLOGYFEATURE const* f) {
  return f->options.switches.levelOn && f->options.symbology.levelName[0];
}

}  // namespace

extern "C" {

// Clears the whole record first, so anything a caller sets itself, such as searchAll, borders or
// the cell-name pattern test, must be set after this call. The position, symbology buffer and
// found position are kept as pointers and must outlive the search. Callers free fenceClip when
// they are done.
QV_EXPORT int conformFind_setActiveSearchParams(ConformGetNextErrorS* p, DgnModelRefP model, QVLIB_SYMBOLOGYFEATURE* feature,
                                      QVLIB_ELEMENTSYMBOLOGY* symbologyBuffer, UInt32* scanPos, UInt32 progressEnd,
                                      UInt32* foundPos, uint64_t lastFoundId, UInt32 resumeOffset, bool allowRanges,
                                      bool fenceFlag, bool referenceClipFlag, bool, bool selectionOnly,
                                      bool outsideSelection, bool useCompletionBar, double errorUors,
                                      double errorScale) {
  if (!p) return kError;
  *p = ConformGetNextErrorS{};
  UInt32 first = 0, end = 0;
  qvDgnFile_getGraphicElmPos(model, &first, &end);
  p->firstGraphicPos = first;
  p->endPos = end;
  p->featureTree = feature;
  p->symbology = symbologyBuffer;
  p->scanPos = scanPos;
  p->progressEnd = progressEnd;
  p->foundPos = foundPos;
  p->lastFoundId = lastFoundId;
  p->resumeComponentOffset = resumeOffset;
  p->allowRanges = allowRanges;
  p->selectionOnly = selectionOnly;
  p->outsideSelection = outsideSelection;
  p->useCompletionBar = useCompletionBar;
  p->errorTolerance = errorUors;
  p->errorScale = errorScale;
  // The fence flag alone sets no clip: without a defined fence the search runs unfenced.
  if (fenceFlag && mdlFence_isDefined()) toolsFence_getClipByMode(&p->fenceClip, gSettings.dialog.feature.iFenceMode);
  // Only a model other than the active one gets a reference boundary. If none can be read, the
  // clip stays null and testable does not apply it.
  if (referenceClipFlag && model && !mdlModelRef_isActiveModel(model)) {
    ClipVectorP boundary = nullptr;
    if (qvClip_getRefBoundary(&boundary, model, false) == 0) p->referenceClip = boundary;
  }
  return 0;
}

// Entry from the host scan for each element it delivers. A nonzero result stops the scan; 0 lets
// it go on, which is also the answer for missing arguments.
QV_EXPORT int conformFind_scanCallbackFunc(MSElementDescrP element, void* params, ScanCriteriaP scan) {
  auto* p = static_cast<ConformGetNextErrorS*>(params);
  if (!p || !element || !p->featureTree) return 0;
  return rt::guarded<int>(kError, [&] {
    if (!p->logFile && gDepth == 0) p->logFile = comLog_openNamedLog(kLogLevel, kLogName);
    log(p, u"Find called for element ID: %ld. Recursion level: %d\n", int32_t(element->el.GetID()), gDepth);
    QVLIB_ELEMENTSYMBOLOGY* own = nullptr;
    // A search may come without a symbology buffer. One is then made for this element only and the
    // pointer is cleared afterwards, so the next call does not use freed memory.
    if (!p->symbology) p->symbology = own = static_cast<QVLIB_ELEMENTSYMBOLOGY*>(calloc(1, sizeof *own));
    int result = 0;
    DgnModelRefP model = element->h.dgnModelRef;
    (void)scan;
    if (!qvMisc_handleUserAbort(kAbort, interactive()) && model) result = walk(element, p, model);
    if (own) {
      free(own);
      p->symbology = nullptr;
    }
    if (gDepth == 0) {
      log(p, u"Ending conformFind_scanCallbackFunc().\n");
      comLog_closeNamedLog(&p->logFile);
    }
    return result;
  });
}

// Checks one component inside a header whose own type the feature does not allow. It returns
// kError to stop the traversal at the first match and leaves only the id; walk works out the
// offset and completes the hit.
QV_EXPORT int scan_findMatchingComponentCallback(MSElementP, void* params, DgnModelRefP model, MSElementDescrP component) {
  auto* p = static_cast<ConformGetNextErrorS*>(params);
  if (!p || !component) return 0;
  log(p, u"Find matching component check for Elm ID: %ld, pos: %d\n", int32_t(component->el.GetID()),
      int(component->h.filePos));
  // The component found by the previous step is passed over, as a top-level element would be.
  if (!p->searchAll && component->el.GetID() == p->lastFoundId) return 0;
  if (!compare(p, component, model)) return 0;
  p->locatedElementId = component->el.GetID();
  return kError;
}

// Runs the scan from *position until it stops for a reason that matters, and moves *position
// along. Callers here take 11 as a hit; 10 is given when no start is possible or when only
// unreadable positions were left.
QV_EXPORT int conformFind_elmByFeature(ScanCriteriaP scan, UInt32* position, DgnModelRefP model) {
  if (!scan) return 0;
  // Switched off again before the return below, so the code in between must not leave early.
  mdlSystem_extendedAbortEnable(1);
  int status = 10;
  if (position && qvScan_initialiseAtFilePos(scan, model, position) == 0) {
    UInt32 first = 0, end = 0;
    qvDgnFile_getGraphicElmPos(model, &first, &end);
    for (;;) {
      int words = 0;
      status = mdlScanCriteria_scan(scan, nullptr, &words, position);
      // A damaged element stops the host's scan before it and is then stepped over.
      if (status == DGN_SCAN_INTERRUPTED) continue;
      if (status != DGN_BAD_FILE_POSITION || *position >= end) break;
      // Moves one position past the damaged element and restarts the range there. The test against
      // end above keeps this from looping past the last element.
      mdlScanCriteria_setFilePositionRange(scan, ++*position, 0);
    }
    if (status == DGN_BAD_FILE_POSITION) status = 10;
  }
  mdlSystem_extendedAbortEnable(0);
  return status;
}

// One search step: returns the id of the next match, or 0 for none, for a group feature and for
// missing arguments. The caller keeps position, last id and resume offset between calls. Borders
// are not applied here, since the record's border array stays empty.
QV_EXPORT uint64_t conformFind_byFeature(QVLIB_SYMBOLOGYFEATURE* feature, QVLIB_ELEMENTSYMBOLOGY* symbologyBuffer,
                               DgnModelRefP model, UInt32* position, UInt32 progressEnd, UInt32* foundPos, void*,
                               uint64_t* lastFoundId, UInt32* resumeOffset, bool levelRange, bool fenceFlag,
                               bool referenceClipFlag, bool, bool selectionOnly, bool outsideSelection,
                               bool useCompletionBar, bool searchAll, double errorUors, double errorScale) {
  if (!feature || !model || !position || (feature->flags & FEATURE_FLAG_Group)) return 0;
  return rt::guarded<uint64_t>(0, [&]() -> uint64_t {
    std::u16string levels;
    if (levelSwitchOn(feature)) levels = rt::fromUtf8(feature->options.symbology.levelName);
    // Level name and level range are joined into one list: "Walls" and "10-20" become
    // "Walls;10-20". Either one may stand alone, and with neither the scan gets no level filter.
    if (levelRange && feature->options.switches.levelRangeOn && feature->options.levelRange[0]) {
      if (!levels.empty()) levels += u";";
      levels += rt::fromUtf8(feature->options.levelRange);
    }
    scan_setGlobalDialog(feature);
    ConformGetNextErrorS p;
    conformFind_setActiveSearchParams(&p, model, feature, symbologyBuffer, position, progressEnd, foundPos,
                                      lastFoundId ? *lastFoundId : 0, resumeOffset ? *resumeOffset : 0,
                                      gSettings.dialog.conform.scanType.iAllowRanges != 0, fenceFlag,
                                      referenceClipFlag, false, selectionOnly, outsideSelection, useCompletionBar,
                                      errorUors, errorScale);
    p.searchAll = searchAll;
    std::u16string excluded = conformFormat::cfg(gSettings.config.cCheckIgnoredLevelsP);
    ScanCriteriaP scan = qvScan_createScanElmDSPIterator(
        model, nullptr, levels.empty() ? nullptr : levels.c_str(), excluded.c_str(), nullptr, *position,
        scan_setByGlobalDialog, QVSTRING_WILDCARD_Level(gSettings.config.iWildcardType), false,
        conformFind_scanCallbackFunc, &p);
    uint64_t id = 0;
    if (scan) {
      if (conformFind_elmByFeature(scan, position, model) == 11) {
        id = p.locatedElementId;
        // Written back only after a hit, so a search that finds nothing leaves the caller's resume
        // values as they were.
        if (lastFoundId) *lastFoundId = p.lastFoundId;
        if (resumeOffset) *resumeOffset = p.resumeComponentOffset;
      }
      qvScan_destroyScanItem(&scan);
    }
    mdlClipVector_free(&p.fenceClip);
    return id;
  });
}

// Steps to the next match with the dialog's settings for ranges and fence. searchAll is off, so a
// repeated call with the same variables passes over the element found last.
QV_EXPORT uint64_t conformFind_nextByFeature(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, UInt32* position,
                                             UInt32* found, uint64_t* lastFoundId, UInt32* resumeOffset) {
  if (!feature || !model || !position) return 0;
  auto buffer = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  const bool ranges = gSettings.dialog.conform.scanType.iAllowRanges != 0;
  return conformFind_byFeature(feature, buffer.get(), model, position, 0, found, nullptr, lastFoundId, resumeOffset,
                               ranges, gSettings.dialog.conform.iClipFence != 0, false, false, false, false, false,
                               false, gSettings.config.dMaxErrorUors, tools_getErrorScale(model));
}

// Asks only whether a match exists, so the search starts at 0, ignores fence and selection, and
// drops its position and resume values after one step.
QV_EXPORT bool conformFind_anyByFeature(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model) {
  if (!feature || !model) return false;
  UInt32 pos = 0;
  uint64_t last = 0;
  UInt32 resume = 0;
  QVLIB_ELEMENTSYMBOLOGY* buffer = static_cast<QVLIB_ELEMENTSYMBOLOGY*>(calloc(1, sizeof(QVLIB_ELEMENTSYMBOLOGY)));
  bool any = conformFind_byFeature(feature, buffer, model, &pos, 0, nullptr, nullptr, &last, &resume, true, false,
                                   false, false, false, false, false, true, gSettings.config.dMaxErrorUors,
                                   tools_getErrorScale(model)) != 0;
  free(buffer);
  return any;
}

namespace {

// Scan borders held over several searches (conformFind_holdScanBorders) and how many holders.
QVX_Clip_Array_Struct gHeldBorders{};
int gBorderHolds = 0;

}  // namespace

QV_EXPORT int conformFind_holdScanBorders(void) {
  return rt::guarded<int>(0, [] {
    // Only the first holder looks for the borders; later ones share the result. Every hold needs
    // its own release.
    if (gBorderHolds++ == 0) conform_findScanBorders(&gSettings, &gHeldBorders);
    return int(gHeldBorders.count);
  });
}

QV_EXPORT void conformFind_releaseScanBorders(void) {
  // The last release frees the array, so it must not come while a search is still borrowing it. A
  // release without a hold does nothing.
  if (gBorderHolds > 0 && --gBorderHolds == 0) qvClip_freeClipArray(&gHeldBorders);
}

// Calls the callback for every match in the model until it returns nonzero, and returns that
// value, or 0 when the matches run out. The extra arguments reach the callback as a va_list, so
// their order and types are an agreement between this function's caller and the callback.
QV_EXPORT int scan_processMatchingFeatures(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, double, bool fenceFlag,
                                 bool referenceClipFlag, bool bordersFlag, bool allowRanges, bool selectionOnly,
                                 bool outsideSelection, int, ScanMatchingFunc callback,
                                 QVLIB_SYMBOLOGYFEATURE* otherTree, int skipOthers, ...) {
  mdlSystem_pumpMessages();
  if (!feature || !model) return kError;
  va_list args;
  va_start(args, skipOthers);
  int result = rt::guarded<int>(kError, [&] {
    QVLIB_ELEMENTSYMBOLOGY* buffer = static_cast<QVLIB_ELEMENTSYMBOLOGY*>(calloc(1, sizeof(QVLIB_ELEMENTSYMBOLOGY)));
    UInt32 position = 0, foundPos = 0;
    ConformGetNextErrorS p;
    conformFind_setActiveSearchParams(&p, model, feature, buffer, &position, 0, &foundPos, 0, 0, allowRanges,
                                      fenceFlag, referenceClipFlag, false, selectionOnly, outsideSelection, false,
                                      gSettings.config.dMaxErrorUors, tools_getErrorScale(model));
    // The held borders are borrowed; borders found for this search alone are freed after it.
    const bool ownBorders = bordersFlag && gBorderHolds == 0;
    if (ownBorders)
      conform_findScanBorders(&gSettings, &p.borders);
    else if (bordersFlag)
      p.borders = gHeldBorders;
    std::u16string levels;
    // The level name filters the scan only while the range switch is off; with a range on, no
    // level list is given here.
    if (levelSwitchOn(feature) && !feature->options.switches.levelRangeOn)
      levels = rt::fromUtf8(feature->options.symbology.levelName);
    std::u16string excluded = conformFormat::cfg(gSettings.config.cCheckIgnoredLevelsP);
    ScanCriteriaP scan = qvScan_createScanElmDSPIterator(
        model, nullptr, levels.empty() ? nullptr : levels.c_str(), excluded.c_str(), nullptr, 0, nullptr,
        QVSTRING_WILDCARD_Level(gSettings.config.iWildcardType), false, conformFind_scanCallbackFunc, &p);
    int r = 0;
    if (scan) {
      scan_setElementsByFeature(scan, model, feature);
      // Cell headers are added to the feature's own types so that the scan also delivers cells,
      // whose components the walk may then enter.
      qvScan_addElementTypeToScan(scan, model, MSELM_TYPE_CellHeader);
      // A plain cell name goes to the host's cell-name test; a pattern of the feature's wildcard
      // mode is tested by the walk.
      if (feature->options.featureType == FEATURE_TYPE_Cell && feature->options.switches.cellNameOn &&
          feature->options.symbology.cellName[0]) {
        std::u16string name = rt::fromUtf8(feature->options.symbology.cellName);
        if (qvStringMatch_isRegEx(name.c_str(), QVSTRING_WILDCARD_Level(feature->options.selectCellRegex)))
          p.cellNamePatternTest = true;
        else
          mdlScanCriteria_setCellNameTest(scan, name.c_str());
      }
      // The record points at this variable, so the walk compares its elements with the same
      // position that the scan moves along.
      position = p.firstGraphicPos;
      auto const& ds = gSettings.tools.ToolsDrawingScale;
      std::u16string multi = rt::fromUtf8(ds.MultiScales);
      for (;;) {
        // Cleared before each step; after a cancel an old id would otherwise pass for a new hit.
        p.locatedElementId = 0;
        int status = conformFind_elmByFeature(scan, &position, model);
        if (status != 11 || !p.locatedElementId) break;
        // The buffer still holds the found element's symbology, so the other tree is asked without
        // reading the element again. An element that also matches there is skipped and the search
        // goes on behind it.
        if (skipOthers && otherTree &&
            qvSymb_findMatchingFeatureExt(otherTree, buffer, allowRanges, ds.UseScale != 0, ds.ActiveScale,
                                          gSettings.config.dMaxErrorUors, p.errorScale, ds.MultiScale != 0,
                                          multi.c_str(), model))
          continue;
        if (!callback) continue;
        MSElementDescrP top = nullptr;
        if (mdlElmdscr_readToMaster(&top, foundPos, model, false, nullptr) <= 0 || !top) continue;
        // The found id may belong to a component. The callback then gets that component, or the
        // top-level element if the id cannot be found in it.
        MSElementDescrP element = qvElm_findByIDInElmDescr(top, p.locatedElementId);
        va_list copy;
        // The callback uses up its argument list, so each call needs a fresh copy for the next
        // match to see the same arguments.
        va_copy(copy, args);
        r = callback(feature, element ? element : top, p.locatedElementId, model, 0, copy);
        va_end(copy);
        // The descriptor lives only for the callback's duration; a callback must not keep a
        // pointer into it.
        mdlElmdscr_freeAll(&top);
        if (r) break;
      }
      qvScan_destroyScanItem(&scan);
    }
    mdlClipVector_free(&p.fenceClip);
    if (ownBorders) qvClip_freeClipArray(&p.borders);
    free(buffer);
    return r;
  });
  va_end(args);
  return result;
}

// Searches for cells by building a temporary Cell feature and running the general search with it.
// Borders, selection and a second tree are not used. The callback finds callbackFlag, callbackData
// and callbackCount in its argument list, in that order.
QV_EXPORT int conform_processCells(WCharCP cellName, WCharCP library, bool nameTest, bool sharedCells, int callbackFlag,
                         ScanMatchingFunc callback, DgnModelRefP model, void* callbackData, bool fenceFlag,
                         bool referenceClipFlag, int, int, int32_t* callbackCount) {
  auto* record = static_cast<QVLIB_SYMBOLOGYFEATURE*>(calloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE)));
  if (!record) return kError;
  int result = rt::guarded<int>(kError, [&] {
    record->options.featureType = FEATURE_TYPE_Cell;
    record->options.switches.allowedElementTypes[MSELM_TYPE_CellHeader] = 1;
    // Without this the record allows cell headers only, and shared cell instances are not
    // reported.
    if (sharedCells) record->options.switches.allowedElementTypes[MSELM_TYPE_SharedCell] = 1;
    if (nameTest) record->options.switches.cellKindOn = 1;
    if (cellName && cellName[0]) {
      record->options.switches.cellNameOn = 1;
      std::string name = rt::toUtf8(cellName);
      std::strncpy(record->options.symbology.cellName, name.c_str(), 511);
    }
    if (library && library[0]) {
      record->options.switches.cellLibraryOn = 1;
      std::string lib = rt::toUtf8(library);
      // One byte less than the field is copied; the record was zeroed, so a long library name is
      // cut and still ends with a zero.
      std::strncpy(record->options.symbology.cellLibrary, lib.c_str(), sizeof record->options.symbology.cellLibrary - 1);
    }
    return scan_processMatchingFeatures(record, model, tools_getErrorScale(model), fenceFlag, referenceClipFlag,
                                        false, gSettings.dialog.conform.scanType.iAllowRanges != 0, false, false, 0,
                                        callback, nullptr, false, callbackFlag, callbackData, callbackCount);
  });
  free(record);
  return result;
}

}  // extern "C"

// The feature model searches through these (MicroStation/Features/tree/featureServices.h).
namespace {
// Filled by position, so the order here must follow the members of FeatureSearchServices. The
// table has static lifetime, and a pointer to it stays valid while the plug-in is loaded.
const FeatureSearchServices kSearch{&conformFind_anyByFeature, &scan_processMatchingFeatures,
                                    &conformFind_holdScanBorders, &conformFind_releaseScanBorders};
}  // namespace

// What this file hands over when the plug-in loads (conformLinks.h).
FeatureSearchServices const* conformFind_searchServices() { return &kSearch; }
