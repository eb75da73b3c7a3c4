// conformCallback: the per-element callback of the Conform scan and the component check of
// unknown cells (see conform.h).
//
// Design notes. The host calls the callback with one top-level descriptor; the callback walks
// the chain from there and recurses into the components of complex elements. File positions:
// the host gives components positions of their own, while the resume logic of a step works on
// the position of the top-level element (a step restarts at the located element's top-level
// position), so P below is the top-level position for a component too. State per call: O (the
// component offset, from the id map of the top-level element), the working flags of each
// descriptor; module state: the position visited last (conform_resetModuleStateForTests clears it).
#include "MicroStation/Conform/conform.h"

#include <memory>
#include <optional>
#include <string>

#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Conform/scanTexts.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/tools.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlSelect.h"
#include "host/file/mdlSystemTicks.h"
#include "host/system/SystemServices.h"
#include "host/ui/CompletionBar.h"
#include "host/ui/Fence.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvClip/qvClip.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvElm/qvElm.h"
#include "qvElm/qvElmdscr.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvTChar.h"

using qv::kError;

namespace {

UInt32 gLastVisited = 0;

// The host's messages (its timers, the display) are pumped at every kPumpInterval-th element
// tested, the first of a pass included, not at every one: a pump costs more than the test of a
// plain element, and kPumpInterval elements take well under a tick. The abort request is still
// looked at before every element.
constexpr int kPumpInterval = 32;
int gUntilPump = 0;

void pumpMessages() {
  if (--gUntilPump > 0) return;
  gUntilPump = kPumpInterval;
  mdlSystem_pumpMessages();
}

struct Matching {
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  bool allowRanges = false;
  double errorUors = 0, errorScale = 0;
  QVS_TOOLS_TOOLSDRAWINGSCALE const* scale = nullptr;
  DgnModelRefP model = nullptr;
  std::u16string multiScales;  // the multi-scale list while it is used, widened once for every match

  Matching() = default;
  Matching(QVLIB_SYMBOLOGYFEATURE* t, bool ranges, double uors, double errScale, QVS_TOOLS_TOOLSDRAWINGSCALE const* s,
           DgnModelRefP m)
      : tree(t), allowRanges(ranges), errorUors(uors), errorScale(errScale), scale(s), model(m) {
    if (s->MultiScale) multiScales = rt::fromUtf8(s->MultiScales);
  }

  QVLIB_SYMBOLOGYFEATURE* first(QVLIB_ELEMENTSYMBOLOGY const* symbology) const {
    return qvSymb_findMatchingFeatureExt(tree, symbology, allowRanges, scale->UseScale != 0, scale->ActiveScale,
                                         errorUors, errorScale, scale->MultiScale != 0, multiScales.c_str(), model);
  }
};

bool interactive() { return gSettings.runtime.bBatchActive == 0; }
bool isComponent(MSElementCP el) { return (el->ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT) != 0; }
bool invisible(MSElementCP el) { return el->IsGraphic() && (el->hdr.dhdr.props & MSELM_PROP_INVISIBLE) != 0; }
bool hasComponents(MSElementDescrCP d) { return d->h.isHeader && d->h.firstElem; }

bool ignoreListParent(QVLIB_SYMBOLOGYFEATURE const* f) {
  int ignore = gSettings.conform.ignoreListId;
  return ignore >= 0 && f && f->parent && f->parent->id == ignore;
}

MSElementDescrP topOf(MSElementDescrP d) {
  while (d && d->h.myHeader) d = d->h.myHeader;
  return d;
}

// The symbology record of one component check (the record is too large for the stack).
struct ComponentCheck {
  Matching matching;
  ScanStats* stats;
  uint64_t failedId = 0;
  QVLIB_ELEMENTSYMBOLOGY symbology;
};

int componentCallback(MSElementP, void* context, DgnModelRefP model, MSElementDescrP k) {
  auto* c = static_cast<ComponentCheck*>(context);
  if (!k || !qvSymb_elmIsSupported(&k->el, true, k->h.filePos, model, false) || invisible(&k->el)) return 0;
  if (qvSymb_readFromElement(k, &k->el, k->h.filePos, model, &c->symbology) != 0) return 0;
  if (QVLIB_SYMBOLOGYFEATURE* f = c->matching.first(&c->symbology)) {
    if (ignoreListParent(f) && c->stats) ++c->stats->ignored, ++c->stats->unmatched;
    return k->el.ehdr.type == MSELM_TYPE_CellHeader && !gSettings.config.bCheckCellcomponents ? 1 : 0;
  }
  // A nested cell that matches nothing has its own components checked next when it is an orphan
  // or the cell switches allow unknown cells; any other component fails the check.
  bool cell = c->symbology.elementType == MSELM_TYPE_CellHeader;
  if (cell && ((c->symbology.cellFlags & QVSYMB_CELL_ORPHAN) || gSettings.config.bAllowUnknownConformingCells ||
               gSettings.config.bCheckCellcomponents))
    return 0;
  c->failedId = k->el.GetID();
  return kError;
}

struct Records;
Records& records();

struct Step {
  Step(ConformGetNextErrorS* c, DgnModelRefP m) : ctx(c), model(m), recs(records()) {}
  ConformGetNextErrorS* ctx;
  DgnModelRefP model;
  Records& recs;  // the thread's records (looked up once per element handed over)
  bool abortedNow = false;
  std::optional<Matching> matching;  // made at the first element matched
};

bool outsidePeriod(ConformGetNextErrorS const* ctx, MSElementDescrCP d) {
  auto const& period = gSettings.dialog.conform.period;
  if (!period.bActiveDate1) return false;
  double t = qvElmdscr_getLastModifiedTime(d);
  // The second period's own flag decides whether it takes part, as the period computation that
  // produced the bounds defines it.
  return !qvDgnFile_isWithinScanPeriod(t, ctx->period1Start, ctx->period1End, ctx->period2Start, ctx->period2End,
                                       period.bActiveDate2 != 0, ctx->periodFlag, period.iOperator,
                                       period.iOrSelector);
}

// The progress of the step, shown when its percent rises (once per percent of the step, not once
// per top-level element the scan hands over).
void progress(Step& s, UInt32 pos) {
  int percent = qvDgnFile_getFilePercProgress(pos, s.ctx->firstGraphicPos, s.ctx->endPos);
  if (percent <= s.ctx->shownPercent) return;
  s.ctx->shownPercent = percent;
  if (CompletionBarP bar = uiHost_getOpenCompletionBar()) {
    mdlDialog_completionBarUpdate(bar, nullptr, percent);
  } else if (s.ctx->buildCandidates) {
    WChar text[64];
    qvTChar_snprintf(text, 63, conformTexts::kScanningPercent, percent);
    conform_displayMessageText(text);
  }
}

bool inArea(Step& s, MSElementDescrP d, UInt32 pos, bool& descend) {
  ConformGetNextErrorS* ctx = s.ctx;
  if (ctx->fenceClip) {
    if (d->el.ehdr.type == MSELM_TYPE_SharedCellDefinition) return descend = false;
    if (!qvClip_isElemInside(d, ctx->fenceClip, tools_getActiveFenceMode() != 0, nullptr, s.model)) return false;
  } else {
    if (ctx->referenceClip && !qvClip_isElemInside(d, ctx->referenceClip, true, nullptr, s.model)) return false;
    if (ctx->borders.count > 0 &&
        !qvClip_isElmDescrInsideAnyClipArray(d, &ctx->borders, pos, gSettings.conform.locatedHeaderFilePos, s.model,
                                             true))
      return false;
  }
  if (ctx->selectionOnly)
    return (mdlSelect_isElementSelected(d->h.filePos, s.model) != 0) != ctx->outsideSelection;
  return true;
}

// The non-graphic part of the model; false when D is neither tested nor walked.
bool graphicPart(Step& s, MSElementDescrP d, UInt32 pos) {
  if (pos >= s.ctx->firstGraphicPos) return true;
  int type = d->el.ehdr.type;
  if (type == MSELM_TYPE_TableEntry) return false;
  bool component = isComponent(&d->el);
  if (type != MSELM_TYPE_SharedCellDefinition &&
      !(component && !d->h.isHeader && !(d->el.ehdr.flags & MSELM_FLAG_RESERVED_0400)))
    return false;
  if (!component) return true;
  MSElementDescrP header = d->h.myHeader;
  if (!header) return false;
  return !(header->el.ehdr.type == MSELM_TYPE_SharedCellDefinition && !gSettings.config.bCheckSharedcelldef);
}

// The matching of the top-level element the host handed over and of its components.
Matching const& matchingOf(Step& s) {
  if (!s.matching) {
    auto const& ds = gSettings.tools.ToolsDrawingScale;
    s.matching.emplace(s.ctx->featureTree, gSettings.dialog.conform.scanType.iAllowRanges != 0,
                       gSettings.config.dMaxErrorUors, tools_getErrorScale(s.model), &ds, s.model);
  }
  return *s.matching;
}

UInt32 offsetIn(ConformGetNextErrorS const* ctx, MSElementDescrP d, DgnModelRefP model, int from) {
  if (!ctx->currentComplexHeader || d == ctx->currentComplexHeader) return UInt32(from);
  int o = 0;
  if (ctx->componentIdMap)
    o = qvElmdscr_getOffsetFromIDMap(d->el.GetID(), ctx->componentIdMap, int(ctx->componentIdMapSize), from);
  if (o <= 0) o = qvElmdscr_componentOffset(ctx->currentComplexHeader, d, model);
  return o > 0 ? UInt32(o) : 0;
}

// The records of a step's elements. Each element is read into whichever of the step's own record
// (ctx->symbology) and a buffer of ours does not hold the record scanned last; when the element is
// scanned that one becomes the located record. When the host's scan returns
// (conformCallback_settle) a located record in our buffer is copied into the step's record, so
// at most one 13 KB copy is made per step, and none when the record scanned last was read into the
// step's record.
struct Records {
  QVLIB_ELEMENTSYMBOLOGY buffer;
  QVLIB_ELEMENTSYMBOLOGY* target = nullptr;  // the step's record the scanned one goes to
  QVLIB_ELEMENTSYMBOLOGY* latest = nullptr;  // the record scanned last, not yet settled
};
Records& records() {
  thread_local auto* r = new Records{};  // kept to the end of the thread
  return *r;
}

void settle(Records& r) {
  if (r.latest && r.target && r.latest != r.target) *r.target = *r.latest;
  r.latest = nullptr;
}

// The located record of the step: the one scanned last.
QVLIB_ELEMENTSYMBOLOGY* locatedRecord(Records& r, ConformGetNextErrorS const* ctx) {
  return r.latest && r.target == ctx->symbology ? r.latest : ctx->symbology;
}

// The record the next element is read into: never the one scanned last, which is in the step's
// record until an element read into our buffer is scanned.
QVLIB_ELEMENTSYMBOLOGY& readBuffer(Records& r, ConformGetNextErrorS const* ctx) {
  if (r.latest && r.target != ctx->symbology) settle(r);  // a record of another step
  bool const lastInStepRecord = !r.latest || r.latest == ctx->symbology;
  return lastInStepRecord || !ctx->symbology ? r.buffer : *ctx->symbology;
}

// The element read into the buffer was scanned: it is the located record from now on.
void scannedInto(Records& r, ConformGetNextErrorS const* ctx, QVLIB_ELEMENTSYMBOLOGY& buffer) {
  r.target = ctx->symbology;
  r.latest = &buffer;
}

int locate(Step& s, MSElementDescrP d, UInt32 pos, UInt32 offset, bool triedComponents, uint64_t failedId) {
  auto& c = gSettings.conform;
  ConformGetNextErrorS* ctx = s.ctx;
  c.locatedFilePos = pos;
  ++gScanStats.unmatched;
  c.locatedModel = s.model;
  uint64_t located = d->el.GetID();
  MSElementDescrP element = d;
  if (triedComponents) {
    located = failedId;
    if (MSElementDescrP part = failedId ? qvElm_findByIDInElmDescr(d, failedId) : nullptr) {
      qvSymb_readFromElement(part, &part->el, part->h.filePos, s.model, locatedRecord(s.recs, ctx));
      if (!ctx->currentComplexHeader) ctx->currentComplexHeader = d;
      element = part;
    }
  }
  c.locatedElementId = c.skipElementId = located;
  c.resumeComponentOffset = 0;
  if (ctx->currentComplexHeader && ctx->currentComplexHeader != element) {
    int o = qvElmdscr_componentOffset(ctx->currentComplexHeader, element, s.model);
    c.resumeComponentOffset = o > 0 ? UInt32(o) : offset;
  }
  if (ctx->buildCandidates) {
    QVLIB_ELEMENTSYMBOLOGY const* symbology = locatedRecord(s.recs, ctx);
    flatList_deferCandidates(ctx->featureTree, feature_getFeatureTypeBySym(symbology), symbology);
  }
  if (!ctx->locatedElementId) ctx->locatedElementId = located;
  return kError;
}

int walk(Step& s, MSElementDescrP chain) {
  ConformGetNextErrorS* ctx = s.ctx;
  auto& c = gSettings.conform;
  auto const& cfg = gSettings.config;
  int result = 0;
  UInt32 offset = 0;
  for (MSElementDescrP d = chain; d; d = d->h.next) {
    int type = d->el.ehdr.type;
    bool test = true, descend = true, orphan = false, cellsOff = false;
    if (qvMisc_handleUserAbort(scanTexts::kAbortPrompt, interactive())) {
      s.abortedNow = true;
      return result;
    }
    bool component = isComponent(&d->el);
    MSElementDescrP top = topOf(d);
    UInt32 pos = top->h.filePos;
    // The host's scan advances the scan position to each top-level element it hands over.
    if (pos > c.scanFilePos) {
      ctx->currentComplexHeader = nullptr;
      c.resumeComponentOffset = 0;
      c.scanFilePos = pos;
    }
    if (!component) {
      ctx->currentComplexHeader = nullptr;
      if (pos > gLastVisited) c.resumeComponentOffset = 0;
    }
    gLastVisited = pos;
    offset = offsetIn(ctx, d, s.model, int(offset));
    if (pos > c.endOfFilePos) {
      UInt32 first = 0, end = 0;
      qvDgnFile_getGraphicElmPos(s.model, &first, &end);
      c.endOfFilePos = end;
    }
    if (outsidePeriod(ctx, d)) {
      ++gScanStats.outsideScanPeriod;
      test = descend = false;
    }
    c.locatedHeaderFilePos = component ? (d->h.myHeader ? topOf(d)->h.filePos : 0) : (d->h.isHeader ? pos : 0);
    if (type == MSELM_TYPE_CellHeader || type == MSELM_TYPE_SharedCellDefinition) {
      if (type == MSELM_TYPE_CellHeader && qvElm_isOrphanCell(&d->el)) {
        orphan = cellsOff = true;
      } else if ((type == MSELM_TYPE_CellHeader && !cfg.bCheckCells) ||
                 (type == MSELM_TYPE_SharedCellDefinition && !cfg.bCheckSharedcelldef)) {
        cellsOff = true;
        descend = false;
      } else if (!cfg.bAllowUnknownConformingCells && !cfg.bCheckCellcomponents) {
        descend = false;
      }
    } else if (type == MSELM_TYPE_TextNode || type == MSELM_TYPE_ComplexChain || type == MSELM_TYPE_ComplexShape) {
      if (!cfg.bCheckComplexcomponents) descend = false;
    } else if (type == MSELM_TYPE_Surface || type == MSELM_TYPE_Solid || type == MSELM_TYPE_Cone ||
               type == MSELM_TYPE_BsplineSurface || type == MSELM_TYPE_BsplineCurve || type == MSELM_TYPE_MeshHeader) {
      descend = false;
    }
    if (test && invisible(&d->el)) test = descend = false;
    bool passOver = (c.resumeComponentOffset != 0 && offset <= c.resumeComponentOffset) ||
                    (c.skipElementId && d->el.GetID() == c.skipElementId);
    bool triedComponents = false;
    uint64_t failedId = 0;
    if (!passOver) {
      pumpMessages();
      if (test && !inArea(s, d, pos, descend)) test = false;
      if (!graphicPart(s, d, d->h.filePos)) test = descend = false;
      progress(s, pos);
      if (type == MSELM_TYPE_SharedCell && cfg.bCheckSharedcelldef && cfg.bAllowUnknownConformingCells) test = false;
      bool toMatch = test && !(cellsOff && !orphan);
      // The element is read once: the scan-type test looks at the record read, which becomes the
      // located symbology when the element is scanned.
      bool readOk = false;
      if (toMatch) {
        bool scanned = false;
        if (qvSymb_elmIsSupported(&d->el, true, d->h.filePos, s.model, false)) {
          QVLIB_ELEMENTSYMBOLOGY& read = readBuffer(s.recs, ctx);
          readOk = qvSymb_readFromElement(d, &d->el, d->h.filePos, s.model, &read) == 0;
          scanned = qvSymb_readIsScannedFor(readOk ? &read : nullptr, type);
          if (scanned) scannedInto(s.recs, ctx, read);
        }
        if (!scanned) {
          if (!orphan) continue;  // passed over with its components
          toMatch = false;
        }
      }
      if (toMatch && readOk) {
        Matching const& m = matchingOf(s);
        QVLIB_ELEMENTSYMBOLOGY const* symbology = locatedRecord(s.recs, ctx);
        if (QVLIB_SYMBOLOGYFEATURE* f = m.first(symbology)) {
          if (!(orphan && !(symbology->cellFlags & QVSYMB_CELL_NOTE))) {
            if (orphan || ((type == MSELM_TYPE_CellHeader || type == MSELM_TYPE_SharedCellDefinition) &&
                           !cfg.bCheckCellcomponents))
              descend = false;
            if (ignoreListParent(f)) ++gScanStats.ignored, ++gScanStats.unmatched;
            else ++gScanStats.matched;
          }
        } else if (type == MSELM_TYPE_SharedCellDefinition) {
          // a shared-cell definition is never located itself
        } else if (type == MSELM_TYPE_CellHeader && cfg.bAllowUnknownConformingCells &&
                   !(cfg.bCheckPatterns && symbology->hasPattern)) {
          if (conform_matchCellComponents(d, s.model, d->h.filePos, ctx->featureTree, m.allowRanges, m.errorUors,
                                          m.errorScale, m.scale, &gScanStats, &failedId)) {
            ++gScanStats.matched;
            descend = false;
          } else {
            triedComponents = orphan;
            return locate(s, d, pos, offset, triedComponents, failedId);
          }
        } else if (!orphan) {
          return locate(s, d, pos, offset, false, 0);
        }
      }
    }
    if (descend && hasComponents(d)) {
      bool ownMap = false;
      if (!d->h.myHeader) ctx->currentComplexHeader = d;
      if (!ctx->componentIdMap) {
        int count = 0;
        if (qvElmdscr_buildOffsetFromIDMap(d, &ctx->componentIdMap, &count, s.model) == 0) {
          ctx->componentIdMapSize = UInt64(count);
          ownMap = true;
        }
      }
      result = walk(s, d->h.firstElem);
      if (ownMap) {
        int count = int(ctx->componentIdMapSize);
        qvElmdscr_freeOffsetFromIDMap(&ctx->componentIdMap, &count);
        ctx->componentIdMapSize = 0;
      }
      if (result != 0 || s.abortedNow) {
        if (!ctx->locatedElementId && result) ctx->locatedElementId = d->el.GetID();
        return result;
      }
    }
  }
  return result;
}

}  // namespace

extern "C" {

QV_EXPORT int conformCallback_elmDscr(MSElementDescrP element, void* context, ScanCriteriaP) {
  auto* ctx = static_cast<ConformGetNextErrorS*>(context);
  if (!element || !ctx || !element->h.dgnModelRef) return 0;
  mdlSystem_extendedAbortEnable(1);
  int result = rt::guarded<int>(qv::kError, [&] {
    Step s(ctx, element->h.dgnModelRef);
    return walk(s, element);
  });
  mdlSystem_extendedAbortEnable(0);
  return result;
}

QV_EXPORT bool conform_matchCellComponents(MSElementDescrP cell, DgnModelRefP model, UInt32, QVLIB_SYMBOLOGYFEATURE* featureTree,
                                 bool allowRanges, double errorUors, double errorScale,
                                 QVS_TOOLS_TOOLSDRAWINGSCALE const* drawingScale, ScanStats* stats,
                                 uint64_t* failedComponentId) {
  if (!cell || !drawingScale) return false;
  return rt::guarded<bool>(false, [&] {
    auto check = std::make_unique<ComponentCheck>();
    check->matching = Matching(featureTree, allowRanges, errorUors, errorScale, drawingScale, model);
    check->stats = stats;
    MSElementDescrP first = cell->h.firstElem;
    // An empty component list reports 32768: a cell without components does not match.
    int r = qvElm_modifyElementDescr(&first, model, 0, componentCallback, check.get());
    if (failedComponentId) *failedComponentId = check->failedId;
    return r != kError;
  });
}

}  // extern "C"

void conformCallback_startPass() { gUntilPump = 0; }

void conformCallback_resetLastVisited() {
  gLastVisited = 0;
  conformCallback_startPass();
}

void conformCallback_settle() { settle(records()); }
