// Internal to the qvString family (not exported): the host's conversions between distances in
// units of resolution (UORs) of the active model and the host's working-unit text.
//
// Both go through the host's working units (mdlString_fromUors / mdlString_toUors); they fail
// without an active model, for a distance that cannot be written and for a text without a number,
// and every caller then takes its failure path (a list member that cannot be formatted or read).
#pragma once

#include <cstddef>
#include <string>

#include "host/text/HostTypes.h"
#include "host/units/mdlUnits.h"

namespace qvStringUnits {

// The longest working-unit text the toolkit writes (callers' buffers hold 256 characters).
inline constexpr size_t kTextLimit = 255;

// The host's working-unit text of a distance in UORs, with at least minDecimals decimals (-1: the
// model's own); false when the host cannot give it.
inline bool textFromUors(double uors, std::u16string* text, int minDecimals = -1) {
  WChar area[kTextLimit + 1];
  if (mdlString_fromUorsWithDecimals(area, static_cast<int>(kTextLimit + 1), uors, minDecimals) != 0) return false;
  text->assign(area);
  return true;
}

// A working-unit text read into UORs; false when it cannot be read.
inline bool uorsFromText(WCharCP text, double* uors) { return mdlString_toUors(uors, text) == 0; }

}  // namespace qvStringUnits
