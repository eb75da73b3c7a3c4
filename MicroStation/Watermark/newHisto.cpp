// newHisto: selection by scan period (see newHisto.h). Least form until the history dialog lands:
// defined weak so that its full definition takes its place.
#include "MicroStation/Watermark/newHisto.h"

#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/system/SystemServices.h"
#include "platform/rt_guard.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvElm/qvElmdscr.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

// Walks the file positions of the active model's graphic elements and adds those whose last
// modification passes the scan-period test to the selection, or takes them out of it. The period
// comes from the Conform settings and is turned into two start and end times once, before the
// walk, so that one set of limits holds for the whole run. With the first date switched off the
// call ends with 0 and leaves the selection as it was.
extern "C" QV_EXPORT __attribute__((weak)) int newHisto_selectWithinScanPeriod(bool add, bool inside) {
  return rt::guarded<int>(kError, [&] {
    auto const& period = gSettings.dialog.conform.period;
    if (!period.bActiveDate1) return 0;
    DgnModelRefP model = mdlModelRef_getActive();
    if (!model) return kError;
    QVLIB_TIME_AND_DATE d1 = comConfig_dateOf(period.date1), d2 = comConfig_dateOf(period.date2);
    double s1 = 0, e1 = 0, s2 = 0, e2 = 0;
    bool joined = false;
    comConfig_getScanPeriod(&s1, &e1, &s2, &e2, model, period.iSegment1, period.iSegment2, period.iMode1,
                            period.iMode2, period.iOperator, period.iOrSelector, &d1, &d2, period.bActiveDate2 != 0,
                            &joined);
    UInt32 pos = 0, end = 0;
    qvDgnFile_getGraphicElmPos(model, &pos, &end);
    mdlSystem_extendedAbortEnable(1);
    // The position goes up by one even after a successful read; a position where no element can be
    // read is skipped.
    for (; pos < end; ++pos) {
      MSElementDescrP d = nullptr;
      UInt32 read = 0;
      if (mdlElmdscr_read(&d, pos, model, false, &read) <= 0 || !d) continue;
      // A component is read through its outermost element, which is tested at its own position.
      if (read == pos && mdlElement_isGraphic(&d->el) && !mdlElement_isDeleted(&d->el)) {
        const bool within = qvDgnFile_isWithinScanPeriod(qvElmdscr_getLastModifiedTime(d), s1, e1, s2, e2,
                                                         period.bActiveDate2 != 0, joined, period.iOperator,
                                                         period.iOrSelector);
        // With inside false an element outside the period gives false == false and is taken, so
        // one comparison serves both choices.
        if (within == inside) {
          if (add) mdlSelect_addElement(pos, model, true);
          else mdlSelect_removeElement(pos, model, true);
        }
      }
      mdlElmdscr_freeAll(&d);
    }
    mdlSystem_extendedAbortEnable(0);
    return 0;
  });
}

extern "C" QV_EXPORT __attribute__((weak)) void newHisto_closeDialog(void) {}
