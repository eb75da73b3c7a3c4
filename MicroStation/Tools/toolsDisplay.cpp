// toolsDisplay: view display-set resets (see toolsDisplay.h).
#include "MicroStation/Tools/toolsDisplay.h"

#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlSelect.h"
#include "host/geom/mdlView.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

extern "C" int toolsDisplay_resetViewDisplaySet(int view, bool freeSelection, bool redraw) {
  if (view < 0 || view > 7) return qv::kError;
  if (freeSelection) mdlSelect_freeAll();
  if (redraw) mdlView_updateSingle(view);
  return 0;
}

namespace {
ToolsConformRefresh gConformRefresh = nullptr;
}  // namespace

extern "C" void toolsDisplay_setConformRefresh(ToolsConformRefresh refresh) { gConformRefresh = refresh; }

extern "C" void toolsDisplay_resetAndUpdateConform(bool freeSelection, bool redraw) {
  rt::guarded([&] {
    auto& c = gSettings.dialog.conform;
    c.iHideMode = 0;
    toolsDisplay_resetViewDisplaySet(c.iWindow, freeSelection, redraw);
    if (!gSettings.conform.bSuppressDialogRefresh && gConformRefresh) gConformRefresh();
    return 0;
  });
}
