// conformDialogLink: weak stand-ins for the Conform dialog's routines the loop calls (see
// conformDialogLink.h). The dialog area's definitions replace them at link time; these answer
// as for a closed dialog, and conform_stop still clears the element display.
#include "MicroStation/Conform/conformDialogLink.h"

#include "MicroStation/Main/mainSettings.h"
#include "host/dgn/mdlSelect.h"
#include "host/events/HostTimers.h"
#include "host/ui/LocateHilite.h"
#include "qvElm/qvElmRef.h"

extern "C" {

__attribute__((weak)) MSDialogP conformDialog_get(void) { return nullptr; }

__attribute__((weak)) int conformDialog_getMatchesPtrs(MSDialogP*, DialogItem**, ListModelP*) { return 32768; }

__attribute__((weak)) void conformDialog_displayMLText(WCharCP) {}

__attribute__((weak)) void conformDialog_initialiseMLText(void) {}

__attribute__((weak)) void conformDialog_updateDialog(void) {}

__attribute__((weak)) void conform_stop(bool clear) {
  auto& c = gSettings.conform;
  int& timer = gSettings.dialog.conform.iTimerHandle;
  if (timer > 0) mdlSystem_cancelTimer(timer);
  timer = 0;
  if (c.locatedElementId && c.locatedModel) {
    ElementRefP ref = nullptr;
    if (qvElmRef_getFromIDAndModel(&ref, c.locatedElementId, c.locatedModel) == 0 && ref)
      qvElmRef_setPersistHilite(ref, c.locatedModel, false);
  }
  if (clear) mdlSelect_freeAll();
}

}  // extern "C"
