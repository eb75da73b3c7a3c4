// comSymbMatchStandIn: STAND-IN implementations of the matcher functions the
// element reader calls (see comSymbMatch.h). Replace them when the matcher
// lands; nothing else in the reader changes.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "MicroStation/Features/comSymbMatch.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_guard.h"

extern "C" {

bool comSymb_match(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element, double, double tolUors,
                   double, WCharCP, WCharP*, bool, QVLIB_MISMATCHFLAGS*, bool, QVLIB_MATCHSCORE*, DgnModelRefP) {
  if (!options || !element) return false;
  QVLIB_ELEMENTSYMBOLOGY const& f = options->symbology;
  double tol = tolUors > 0 ? tolUors : 1e-9;
  return std::strcmp(f.levelName, element->levelName) == 0 && f.colour == element->colour &&
         f.weight == element->weight && std::strcmp(f.lineStyle, element->lineStyle) == 0 &&
         std::strcmp(f.fontName, element->fontName) == 0 && std::fabs(f.textHeight - element->textHeight) <= tol &&
         std::fabs(f.textWidth - element->textWidth) <= tol;
}

int comSymbMatch_getTextStyleEqualMask(uint32_t* mask, QVLIB_ELEMENTSYMBOLOGY const*, TextParamWide const*, double,
                                       double, double, double, DgnModelRefP, bool) {
  if (mask) *mask = 0;
  return 32768;
}

}  // extern "C"
