// toolsSet: rewriting elements to a feature's symbology (see toolsSet.h), over the symbology
// writer.
#include "MicroStation/Tools/toolsSet.h"

#include <memory>

#include "MicroStation/Common/mainSettings.h"

#include "MicroStation/Features/qvSymbText.h"
#include "MicroStation/Features/qvSymbWrite.h"
#include "MicroStation/Tools/tools.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlModify.h"
#include "host/dialog/MessageBox.h"
#include "host/text/HostStrings.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialog.h"

extern "C" {

bool toolsSet_setElementByFeature(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY* symbology,
                                  TOOLS_DRAWINGSCALE const* scale, void*, UInt32 filePos, uint64_t componentId, void*,
                                  void*, bool, int, bool*, bool quiet, WCharCP, bool, bool* finalReport) {
  if (finalReport) *finalReport = false;
  if (!options || !symbology || !filePos) return false;
  return rt::guarded<bool>(false, [&] {
    // The writer gets a copy: scaling by the drawing scale must leave the caller's feature as it is.
    auto copy = std::make_unique<QVLIB_SYMBOLOGYDIALOG>(*options);
    if (scale && scale->useScale && scale->activeScale > 0)
      qvSymb_applyDrawingScale(&copy->symbology, scale->activeScale, true,
                               gSettings.dialog.conform.chooseCell.iApplyDrawingScale != 0, false);
    QVLIB_SYMBOLOGYWRITE c{};
    c.featureOptions = copy.get();
    c.elementSymbology = symbology;
    c.filePos = filePos;
    c.written = 1;
    c.fixMode = 2;
    c.silent = quiet;
    c.interactive = !quiet;
    c.elementId = componentId;
    c.componentOnly = componentId != 0;
    UInt32 newPos = 0;
    int status = mdlModify_elementSingle(mdlModelRef_getActive(), filePos,
                                         reinterpret_cast<MdlModifyFunc>(&qvSymb_writeToElement), &c, &newPos);
    const bool written = status != 12 && c.written != 0;
    if (!written) {
      // One warning: the writer may have told the user already.
      if (!quiet && !c.warned) {
        qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, toolsTexts::kElementNotRewritten, MessageBoxIconType_Warning);
        if (finalReport) *finalReport = true;
      } else if (finalReport) {
        *finalReport = c.warned != 0;
      }
      return false;
    }
    // The feature's level is shown in the Conform view, so the rewritten element stays visible.
    auto const& sw = copy->switches;
    LevelId level = 0;
    if (sw.levelOn && copy->symbology.levelName[0] &&
        mdlLevel_getIdFromName(&level, mdlModelRef_getActive(),
                               WString(copy->symbology.levelName, HOST_CHARENCODING_Locale).c_str()) == 0)
      mdlView_setLevelDisplay(mdlModelRef_getActive(), gSettings.dialog.conform.iWindow, level, true);
    return true;
  });
}

int toolsSet_setElmdscrByFeature(MSElementDescrH descr, uint64_t, DgnModelRefP model, QVLIB_SYMBOLOGYDIALOG const* options,
                                 QVLIB_ELEMENTSYMBOLOGY const*, TOOLS_DRAWINGSCALE const*, int, int, bool*, int, int) {
  if (!descr || !*descr || !options) return 0x8000;
  return rt::guarded<int>(0x8000, [&] {
    auto const& sw = options->switches;
    auto const& s = options->symbology;
    UInt32 colour = UInt32(s.colour), weight = UInt32(s.weight);
    Int32 style = 0;
    bool styleKnown = sw.styleOn && qvSymb_getStyleFromString(&style, WString(s.lineStyle, HOST_CHARENCODING_Locale).c_str()) == 0;
    LevelId level = 0;
    bool levelKnown = sw.levelOn && s.levelName[0] &&
                      mdlLevel_getIdFromName(&level, model ? model : mdlModelRef_getActive(),
                                             WString(s.levelName, HOST_CHARENCODING_Locale).c_str()) == 0;
    for (MSElementDescrP d = *descr; d; d = mdlElmdscr_next(d, true)) {
      mdlElement_setSymbology(&d->el, sw.colourOn && s.colour >= 0 ? &colour : nullptr,
                              sw.weightOn && s.weight >= 0 ? &weight : nullptr, styleKnown ? &style : nullptr);
      if (levelKnown) mdlElement_setProperties(&d->el, &level, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    return 0;
  });
}

}  // extern "C"

// The feature model rewrites elements and reads the error scale through these
// (MicroStation/Features/featureServices.h).
namespace {
const FeatureToolsServices kTools{&tools_getErrorScale, &toolsSet_setElementByFeature, &toolsSet_setElmdscrByFeature};
[[maybe_unused]] const bool kToolsHandedOver = (featureServices_setTools(&kTools), true);
}  // namespace
