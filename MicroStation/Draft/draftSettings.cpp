// draftSettings: drafting options without a key-in (see draftSettings.h).
#include "MicroStation/Draft/draftSettings.h"

#include "MicroStation/Features/featureSettings.h"
#include "MicroStation/Features/feature.h"
#include "MicroStation/Features/featureServices.h"
#include "host/params/ActiveParams.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

extern "C" {

QV_EXPORT int draft_setNonKeyinSettings(QVLIB_SYMBOLOGYDIALOG const* options) {
  if (!options) return kError;
  return rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYSWITCHES const& sw = options->switches;
    QVLIB_ELEMENTSYMBOLOGY const& sy = options->symbology;
    int status = 0;
    if (options->featureType != FEATURE_TYPE_Hatch || sy.hatchKind == 3) return status;
    UInt32 flags = 0;
    ActiveParams::GetValue(flags, ACTIVEPARAM_HATCHFLAGS);
    flags = (flags & ~UInt32(HATCHFLAG_OPTIONS)) | (UInt32(options->hatchOptions) & HATCHFLAG_OPTIONS);
    status = ActiveParams::SetValue(flags, ACTIVEPARAM_HATCHFLAGS);
    if (sw.hatchColourOn) status = ActiveParams::SetValue(UInt32(sy.patternColour), ACTIVEPARAM_COLOR);
    if (sw.hatchWeightOn) status = ActiveParams::SetValue(UInt32(sy.patternWeight), ACTIVEPARAM_LINEWEIGHT);
    if (sw.hatchStyleOn) status = featureSettings_setActiveLineStyle(sy.patternStyle);
    return status;
  });
}

}  // extern "C"

// The feature model makes these options active through this (MicroStation/Features/featureServices.h).
namespace {
[[maybe_unused]] const bool kNonKeyinHandedOver = (featureServices_setNonKeyinSettings(&draft_setNonKeyinSettings), true);
}  // namespace
