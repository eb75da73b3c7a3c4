// scanDriver: the all-elements driver and the scan-period times (see scanDriver.h).
//
// Design notes. One call owns its scan criteria and, when none was open, its completion bar.
// The host's scan hands out one file position per step (components included); the driver reads
// the element there. The host reads a component's position as its outermost complex element, so
// for a component the driver hands on a copy of the component alone and remembers the header's
// position; without nestCells components are not handed on at all (their header stands for them).
// The host gives the last position of the model together with its end status, so a filled
// position is visited whatever the status; the walk ends after it when the status is not 11.
#include "MicroStation/Conform/scanDriver.h"

#include <string>

#include "MicroStation/Conform/conformFormat.h"
#include "MicroStation/Conform/scanTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/tools.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlSelect.h"
#include "host/file/mdlSystemTicks.h"
#include "host/output/MessageCenter.h"
#include "host/system/SystemServices.h"
#include "host/ui/CompletionBar.h"
#include "host/ui/mdlClip.h"
#include "host/geom/mdlView.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvClip/qvClip.h"
#include "qvMisc/qvMisc.h"
#include "qvTChar/qvTChar.h"
#include "qvTime/qvTime.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

constexpr int kStatusFull = 11;

bool interactive() { return gSettings.runtime.bBatchActive == 0; }

bool aborted() { return qvMisc_handleUserAbort(scanTexts::kAbortPrompt, interactive()); }

bool invisible(MSElementCP el) { return el->IsGraphic() && (el->hdr.dhdr.props & MSELM_PROP_INVISIBLE) != 0; }

// The descriptor of the component at pos inside the complex element top; null when absent.
MSElementDescrP componentAt(MSElementDescrP top, UInt32 pos) {
  for (MSElementDescrP d = top; d; d = mdlElmdscr_next(d, true))
    if (d->h.filePos == pos) return d;
  return nullptr;
}

void corruptElement(UInt32 pos) {
  WChar brief[128], detail[512];
  qvTChar_snprintf(brief, 127, scanTexts::kCorrupt, int(pos));
  qvTChar_snprintf(detail, 511, scanTexts::kCorruptDetail, int(pos));
  mdlOutput_messageCenter(OUTPUT_MESSAGE_Error, brief, detail, OUTPUT_ALERT_None);
}

struct Walk {
  ScanAllElementsFunc callback;
  WCharCP levelNames;
  UInt32 startPos, endPos;
  bool nestCells;
  QVScan_TypeTestFunc typeTest;
  DgnModelRefP model;
  bool selectionOnly, outsideSelection;
  ClipVectorP fenceClip, clipRegion;
  QVX_Clip_Array_Struct const* borders;
  bool clipRegionApplied;
  WCharCP progressText;
  CompletionBarP bar = nullptr;
  int shown = -1;

  void progress(UInt32 pos) {
    if (!bar || !progressText) return;
    UInt32 span = endPos > startPos ? endPos - startPos : 1;
    int percent = int(unsigned(pos - startPos) * 100u / span);
    if (percent <= shown) return;
    shown = percent;
    WChar text[512];
    qvTChar_snprintf(text, 511, progressText, percent);
    mdlDialog_completionBarUpdate(bar, text, percent);
  }

  // Whether the element passes the fence and clip-region tests (the clip region may replace it).
  bool inArea(MSElementDescrH element) {
    bool overlap = false;
    if (fenceClip && !qvClip_isElemInside(*element, fenceClip, tools_getActiveFenceMode() != 0, &overlap, model)) return false;
    if (clipRegion && !clipRegionApplied) {
      // The part inside replaces the element; an element the host cannot cut stays as it is.
      int view = mdlView_getCurrent();
      MSElementDescrP inside = nullptr;
      if (mdlClip_element(&inside, nullptr, *element, model, clipRegion, view < 0 ? 0 : view) != 0) return true;
      if (!inside) return false;
      inside->h.dgnModelRef = (*element)->h.dgnModelRef;
      inside->h.filePos = (*element)->h.filePos;
      mdlElmdscr_freeAll(element);
      *element = inside;
    }
    return true;
  }

  // One position; false ends the walk.
  bool visit(UInt32 pos, UInt32& headerPos, int& result, va_list args) {
    mdlSystem_pumpMessages();
    if (aborted()) return false;
    MSElementDescrP top = nullptr;
    UInt32 readPos = pos;
    bool read = mdlElmdscr_readToMaster(&top, pos, model, false, &readPos) > 0 && top;
    progress(pos);
    if (aborted()) {
      mdlElmdscr_freeAll(&top);
      return false;
    }
    if (!read) {
      corruptElement(pos);
      return false;
    }
    MSElementDescrP element = top;
    if (readPos != pos) {  // a component: its own copy, the header's position noted
      MSElementDescrP part = nestCells ? componentAt(top, pos) : nullptr;
      element = nullptr;
      if (part) mdlElmdscr_duplicate(&element, part);
      mdlElmdscr_freeAll(&top);
      if (!element) return true;
      headerPos = readPos;
    } else {
      headerPos = element->h.isHeader ? pos : 0;
    }
    ElementId id = element->el.GetID();   // a part cut at the clip region keeps the element's id
    bool keep = !invisible(&element->el) && inArea(&element);
    if (keep) {
      bool inside = true;
      if (borders && borders->count > 0)
        inside = (clipRegion && clipRegionApplied) ||
                 qvClip_isElmDescrInsideAnyClipArray(element, borders, pos, headerPos, model, false);
      if (selectionOnly && inside) keep = (mdlSelect_isElementSelected(pos, model) != 0) != outsideSelection;
      if (keep) {
        va_list copy;
        va_copy(copy, args);
        result = callback(&element, pos, id, model, inside, headerPos, copy);
        va_end(copy);
      }
    }
    mdlElmdscr_freeAll(&element);
    return result == 0;
  }

  int run(va_list args) {
    mdlSystem_pumpMessages();
    mdlSystem_extendedAbortEnable(1);
    bool ownBar = uiHost_getOpenCompletionBar() == nullptr;
    if (ownBar) bar = mdlDialog_completionBarOpen(scanTexts::kScanning);
    std::u16string excluded = conformFormat::cfg(gSettings.config.cCheckIgnoredLevelsP);
    int result = 0;
    ScanCriteriaP scan = qvScan_createScanItem(model, nullptr, levelNames, excluded.c_str(), nullptr, startPos,
                                               typeTest, nestCells,
                                               QVSTRING_WILDCARD_Level(gSettings.config.iWildcardType), true);
    if (!scan) {
      result = kError;
    } else {
      UInt32 at = startPos;
      if (qvScan_initialiseAtFilePos(scan, model, &at) == 0) {
        UInt32 headerPos = 0;
        for (;;) {
          UInt32 pos = 0;
          int words = 2;
          int status = qvScan_scanByScanItem(scan, &pos, 0, &words, nullptr);
          if (words <= 0 || (endPos != 0 && pos >= endPos)) break;
          // Position 0 holds the model's control element, which is no element to read.
          if (pos == 0) {
            if (status != kStatusFull) break;
            continue;
          }
          if (!visit(pos, headerPos, result, args) || status != kStatusFull) break;
        }
      }
      qvScan_destroyScanItem(&scan);
    }
    if (ownBar && bar) {
      mdlDialog_completionBarUpdate(bar, u"", shown < 0 ? 0 : shown);
      mdlDialog_completionBarClose(bar);
    }
    mdlSystem_extendedAbortEnable(0);
    mdlClipVector_free(&fenceClip);
    mdlClipVector_free(&clipRegion);
    return result;
  }
};

}  // namespace

extern "C" {

QV_EXPORT int scan_processAllElements(ScanAllElementsFunc callback, WCharCP levelNames, UInt32 startPos, UInt32 endPos,
                            bool nestCells, QVScan_TypeTestFunc typeTest, DgnModelRefP model, bool selectionOnly,
                            bool outsideSelection, ClipVectorP fenceClip, ClipVectorP clipRegion,
                            QVX_Clip_Array_Struct const* borders, void*, bool clipRegionApplied, WCharCP progressText,
                            ...) {
  Walk walk{callback, levelNames, startPos, endPos, nestCells, typeTest, model, selectionOnly, outsideSelection,
            fenceClip, clipRegion, borders, clipRegionApplied, progressText};
  if (!callback) {
    mdlClipVector_free(&fenceClip);
    mdlClipVector_free(&clipRegion);
    return kError;
  }
  va_list args;
  va_start(args, progressText);
  int result = rt::guarded<int>(kError, [&] { return walk.run(args); });
  va_end(args);
  return result;
}

QV_EXPORT int scanPeriod_getTimes(QVS_DIALOG_CONFORM_PERIOD const* settings, double* start, double* end) {
  if (!settings) return 0;
  double s = 0, e = 0;
  auto const& d = settings->date1;
  qvTime_getPeriodFromSettings(&s, &e, settings->iSegment1, d.iYear, d.iMonth, d.iDay, 0, 0, 0);
  if (start) *start = double(int64_t(s / 1000));
  if (end) *end = double(int64_t(e / 1000));
  return 0;
}

}  // extern "C"
