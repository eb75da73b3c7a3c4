// What the watermark area's dialog, verification and marker placement need of the areas above
// it: the log-in, the find tools' zoom factor, user profiles by full name, the drawing scale, the
// cell selector, the show-unmatched display and the selection shown. Handed down when the plug-in
// loads.
#include <cstdio>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformLinks.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsDisplay.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Watermark/watermarkFind.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_convert.h"

namespace {

bool requireLogin() { return server_requireLogin(0, nullptr); }

UserProfile const* profileFromFullName(WCharCP fullName) {
  return users_getProfileFromFullName(users_getList(), fullName);
}

void recomputeDrawingScale(double* scale) {
  if (DgnModelRefP model = mdlModelRef_getActive()) toolsDrawingScale_get(scale, nullptr, model);
}

int chooseCell(WCharCP cell, WCharCP library, double* scale, bool* trueScale) {
  char name[256] = {}, lib[256] = {};
  const std::string c = rt::toLocale(cell ? cell : u""), l = rt::toLocale(library ? library : u"");
  DPoint3d s{scale ? *scale : 1.0, scale ? *scale : 1.0, scale ? *scale : 1.0};
  if (dialog_getCellFromSelector(name, lib, 0, 0, c.c_str(), l.c_str(), trueScale, nullptr, 1, &s, false, false, false,
                                 nullptr, nullptr, nullptr, nullptr, 0) != 0)
    return 32768;
  if (scale) *scale = s.x;
  return 0;
}

void showElement(UInt32 filePos, DgnModelRefP model) {
  MSElement el{};
  if (!filePos || !model || mdlElement_read(&el, model, filePos) != 0) return;
  auto const& d = gSettings.dialog.conform;
  conform_showUnmatched(mdlElement_getID(&el), model, nullptr, d.bZoom != 0, d.dZoomFactor, d.dMinimumRange, d.iWindow,
                        d.bSelect != 0, d.bHighlight != 0, -1, &gSettings.dialog.conform.iTimerHandle, filePos, 0);
}

// The selection zoomed to with the Conform display settings, blinked a few times and left selected.
void showSelection() {
  constexpr int kBlinkCycles = 3;
  auto const& d = gSettings.dialog.conform;
  tools_showBySelection(d.bZoom != 0, d.dZoomFactor, d.dMinimumRange, d.iWindow, kBlinkCycles);
}

const WatermarkFindLink kLink{requireLogin,         toolsDisplay_getZoomFactor, profileFromFullName,
                              recomputeDrawingScale, chooseCell,                showElement,
                              showSelection};

}  // namespace

// What this file hands over when the plug-in loads (conformLinks.h).
WatermarkFindLink const* conformWatermark_findLink() { return &kLink; }
