// draftSettings: drafting options without a key-in (see draftSettings.h).
#include "MicroStation/Draft/draftSettings.h"

#include "MicroStation/Features/tree/featureSettings.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "host/input/InputQueue.h"
#include "host/params/ActiveParams.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {
constexpr uint32_t kCmdCheckAddedOn = 0x031d0200u;
}  // namespace

extern "C" {

QV_EXPORT int draft_setNonKeyinSettings(QVLIB_SYMBOLOGYDIALOG const* options) {
  if (!options) return kError;
  return rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYSWITCHES const& sw = options->switches;
    QVLIB_ELEMENTSYMBOLOGY const& sy = options->symbology;
    int status = 0;
    // Attribute data to add to placed elements: the added-element check attaches it.
    if (sw.attributeOn && sw.attributeDataOn && sy.attributeLength > 0)
      status = mdlDialog_cmdNumberQueue(0, mainCommandNumber(kCmdCheckAddedOn), nullptr, 1);
    if (options->featureType != FEATURE_TYPE_Hatch || sy.hatchKind == 3) return status;
    UInt32 flags = 0;
    ActiveParams::GetValue(flags, ACTIVEPARAM_HATCHFLAGS);
    flags = (flags & ~UInt32(HATCHFLAG_OPTIONS)) | (UInt32(options->hatchOptions) & HATCHFLAG_OPTIONS);
    // A pattern symbology of the feature's own stops patterns from taking the element's.
    if (sw.hatchColourOn || sw.hatchWeightOn || sw.hatchStyleOn) flags &= ~UInt32(HATCHFLAG_SYMBOLOGYFROMELEMENT);
    status = ActiveParams::SetValue(flags, ACTIVEPARAM_HATCHFLAGS);
    if (sw.hatchColourOn) status = ActiveParams::SetValue(UInt32(sy.patternColour), ACTIVEPARAM_COLOR);
    if (sw.hatchWeightOn) status = ActiveParams::SetValue(UInt32(sy.patternWeight), ACTIVEPARAM_LINEWEIGHT);
    if (sw.hatchStyleOn) status = featureSettings_setActiveLineStyle(sy.patternStyle);
    return status;
  });
}

}  // extern "C"
