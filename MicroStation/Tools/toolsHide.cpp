// The Conform display modes (see toolsHide.h).
#include "MicroStation/Tools/toolsHide.h"

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/toolsDisplay.h"
#include "errorMsg/errorMsg.h"
#include "host/dialogmgr/DialogMgr.h"
#include "platform/rt_guard.h"

namespace {

void synchronise(int dialogId) {
  if (MSDialogP db = mdlDialog_find(dialogId, nullptr)) mdlDialog_itemsSynch(db);
}

// highlight, select, flash: the three flags; mode: the display mode they make.
void setMode(bool highlight, bool select, bool flash, int mode) {
  auto& d = gSettings.dialog.conform;
  d.bHighlight = highlight;
  d.bSelect = select;
  d.bFlash = flash;
  d.iDisplayMode = mode;
  synchronise(TOOLSDIALOG_Id);
}

}  // namespace

extern "C" {

QV_EXPORT void toolsDisplay_setHighlightMode(WCharCP) { rt::guarded([] { setMode(true, false, false, 1); }); }

QV_EXPORT void toolsDisplay_setFlashMode(WCharCP) { rt::guarded([] { setMode(false, false, true, 0); }); }

QV_EXPORT void toolsDisplay_setSelectMode(WCharCP) {
  rt::guarded([] {
    auto& d = gSettings.dialog.conform;
    if (d.iSelectionSet) {
      errorMsg_logInfo(toolsHideTexts::kSelectNotWithSelectionSet);
      d.iSelectionSet = 0;
      synchronise(TOOLSHIDE_ScanCriteriaDialogId);
    }
    setMode(false, true, false, 2);
  });
}

}  // extern "C"
