// toolsSet: rewriting elements to a feature's symbology (see toolsSet.h), over the symbology
// writer.
#include "MicroStation/Tools/toolsSet.h"

#include <memory>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/comSymbMatch.h"
#include "MicroStation/Features/comSymbRules.h"
#include "MicroStation/Features/featureTable.h"
#include "MicroStation/Features/qvSymbRead.h"

#include "MicroStation/Features/qvSymbText.h"
#include "MicroStation/Features/qvSymbWrite.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlModify.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostStrings.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

extern "C" {

QV_EXPORT bool toolsSet_setElementByFeature(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY* symbology,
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

QV_EXPORT int toolsSet_setElmdscrByFeature(MSElementDescrH descr, uint64_t, DgnModelRefP model, QVLIB_SYMBOLOGYDIALOG const* options,
                                 QVLIB_ELEMENTSYMBOLOGY const*, TOOLS_DRAWINGSCALE const*, int, int, bool*, int, int) {
  if (!descr || !*descr || !options) return kError;
  return rt::guarded<int>(kError, [&] {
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

namespace {

// The Set tool runs as 03 11 08 00.
constexpr uint64_t kStartToolCommand = 0x0311080000000000ull;

void setMode(int mode) {
  gSettings.dialog.feature.iSettingsMode = mode;
  mdlDialog_cmdNumberQueue(0, kStartToolCommand, nullptr, 1);
}

}  // namespace

extern "C" {

QV_EXPORT void toolsSet_modeActiveFromFeature(WCharCP) { setMode(TOOLSSET_ActiveFromFeature); }
QV_EXPORT void toolsSet_modeFeaturesFromActive(WCharCP) { setMode(TOOLSSET_FeaturesFromActive); }
QV_EXPORT void toolsSet_modeFeaturesFromElement(WCharCP) { setMode(TOOLSSET_FeaturesFromElement); }
QV_EXPORT void toolsSet_modeElementByFeature(WCharCP) { setMode(TOOLSSET_ElementByFeature); }

QV_EXPORT int toolsSet_effectiveMode(void) {
  int mode = gSettings.dialog.feature.iSettingsMode;
  // Changing features needs the right to edit them.
  if ((mode == TOOLSSET_FeaturesFromActive || mode == TOOLSSET_FeaturesFromElement) && !tools_allowFeatureEdit())
    mode = TOOLSSET_ActiveFromFeature;
  return mode;
}

QV_EXPORT bool toolsSet_applyToLocatedElement(QVLIB_SYMBOLOGYFEATURE* tree, UInt32 filePos, DgnModelRefP model, int single) {
  return rt::guarded<bool>(true, [&] {
    MSElement el{};
    if (!tree || mdlElement_read(&el, model, filePos) != 0 || !qvSymb_elmIsSupported(&el, false, filePos, model, false) ||
        !comSymb_elmIsSelectable(&el))
      return false;
    QVLIB_SYMBOLOGYFEATURE* feature = featureTable_findFirstByFlag(tree, FEATURE_FLAG_Selected);
    if (!feature) return false;
    if (feature->flags & FEATURE_FLAG_Group) {
      qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, toolsTexts::kSetGroup, MessageBoxIconType_Warning);
      return true;
    }
    auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    qvSymb_readFromElement(nullptr, &el, filePos, model, symbology.get());
    auto const& ds = gSettings.tools.ToolsDrawingScale;
    TOOLS_DRAWINGSCALE scale{ds.UseScale, uint8_t(ds.MultiScale != 0), ds.ActiveScale, ds.MultiScales};
    bool reported = false;
    const bool written = toolsSet_setElementByFeature(&feature->options, symbology.get(), &scale, nullptr, filePos, 0,
                                                      nullptr, nullptr, false, 0, nullptr, single == 0, nullptr,
                                                      false, &reported);
    if (!written && single == 0 && !reported)
      mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, toolsTexts::kSomeNotChanged, nullptr, OUTPUT_ALERT_None);
    return false;
  });
}

}  // extern "C"
