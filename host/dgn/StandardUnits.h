// The host's standard units: the names the working-units pickers offer and the label each one
// writes into a model's units. Metric units first, then the English and US survey ones.
#pragma once

#include "host/text/HostTypes.h"

namespace dgnUnits {

struct StandardUnit {
  WCharCP name;
  WCharCP label;
  double metres;   // the length of one unit
};

inline constexpr StandardUnit kStandardUnits[] = {
    {u"Kilometers", u"km", 1000.0},        {u"Meters", u"m", 1.0},
    {u"Centimeters", u"cm", 0.01},         {u"Millimeters", u"mm", 0.001},
    {u"Micrometers", u"um", 1e-6},         {u"Miles", u"mi", 1609.344},
    {u"Yards", u"yd", 0.9144},             {u"Feet", u"'", 0.3048},
    {u"Inches", u"\"", 0.0254},            {u"Mils", u"mil", 0.0000254},
    {u"Survey Feet", u"sf", 1200.0 / 3937.0}, {u"Survey Inches", u"si", 100.0 / 3937.0},
};

// The standard unit of that name (case ignored), or null.
inline const StandardUnit* findStandardUnit(WCharCP name) {
  if (!name) return nullptr;
  for (const StandardUnit& u : kStandardUnits) {
    WCharCP a = u.name;
    WCharCP b = name;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    while (*a && lower(*a) == lower(*b)) ++a, ++b;
    if (!*a && !*b) return &u;
  }
  return nullptr;
}

}  // namespace dgnUnits
