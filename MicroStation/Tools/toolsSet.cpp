// toolsSet: least forms of the set-by-feature tools (see toolsSet.h), over the symbology
// writer. Weak: the element tools replace them.
#include "MicroStation/Tools/toolsSet.h"

#include "MicroStation/Features/qvSymbText.h"
#include "MicroStation/Features/qvSymbWrite.h"
#include "MicroStation/Tools/tools.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlModify.h"
#include "host/text/HostStrings.h"
#include "platform/rt_guard.h"

extern "C" {

__attribute__((weak)) bool toolsSet_setElementByFeature(QVLIB_SYMBOLOGYDIALOG const* options,
                                                        QVLIB_ELEMENTSYMBOLOGY* symbology, TOOLS_DRAWINGSCALE const*,
                                                        void*, UInt32 filePos, uint64_t componentId, void*, void*,
                                                        bool, int, bool*, bool quiet, WCharCP, bool,
                                                        bool* finalReport) {
  if (finalReport) *finalReport = false;
  if (!options || !symbology || !filePos) return false;
  return rt::guarded<bool>(false, [&] {
    QVLIB_SYMBOLOGYDIALOG copy = *options;
    QVLIB_SYMBOLOGYWRITE c{};
    c.featureOptions = &copy;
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
    return status != 12 && c.written != 0;
  });
}

__attribute__((weak)) int toolsSet_setElmdscrByFeature(MSElementDescrH descr, uint64_t, DgnModelRefP model,
                                                       QVLIB_SYMBOLOGYDIALOG const* options,
                                                       QVLIB_ELEMENTSYMBOLOGY const*, TOOLS_DRAWINGSCALE const*, int,
                                                       int, bool*, int, int) {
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
