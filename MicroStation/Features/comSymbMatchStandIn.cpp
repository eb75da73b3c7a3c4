// comSymbMatchStandIn: the STAND-IN of the text-style equality mask the element reader calls
// (see comSymbMatch.h). Replace it when the style-override comparison lands; nothing else in the
// reader changes.
#include <cstring>

#include "MicroStation/Features/comSymbMatch.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_guard.h"

extern "C" {

int comSymbMatch_getTextStyleEqualMask(uint32_t* mask, QVLIB_ELEMENTSYMBOLOGY const*, TextParamWide const*, double,
                                       double, double, double, DgnModelRefP, bool) {
  if (mask) *mask = 0;
  return 32768;
}

}  // extern "C"
