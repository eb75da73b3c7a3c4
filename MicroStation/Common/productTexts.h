// productTexts: the texts of the product itself that several areas write: its name, its version
// line and the name of a standard or discipline not chosen yet.
#pragma once

#include "host/text/HostTypes.h"

namespace productTexts {

inline constexpr WChar kProductName[] = u"Quorvex";
inline constexpr WChar kVersionText[] = u"Quorvex : Version 8.01.80 MicroStation   (English)";
inline constexpr char kUnnamed[] = "(Unnamed)";

}  // namespace productTexts
