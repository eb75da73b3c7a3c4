// comSymbMatchStandIn: STAND-IN implementations of two functions the element reader calls (see
// comSymbMatch.h): building an options block from a record (feature model) and the text-style
// equality mask (text matcher). Replace them when those land; nothing else in the reader changes.
#include <cstdio>
#include <cstring>

#include "MicroStation/Features/comSymbMatch.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_guard.h"

extern "C" {

int featureDefine_dialogFromSymbology(QVLIB_SYMBOLOGYDIALOG* options, QVLIB_ELEMENTSYMBOLOGY const* symbology) {
  if (!options || !symbology) return 32768;
  std::memset(options, 0, sizeof *options);
  options->featureType = 3;
  std::memcpy(&options->symbology, symbology, sizeof *symbology);
  // The common tests on, for the element's own type.
  QVLIB_SYMBOLOGYSWITCHES& sw = options->switches;
  sw.levelOn = sw.colourOn = sw.weightOn = sw.styleOn = 1;
  if (symbology->elementType >= 0 && symbology->elementType < QVSYMB_ALLOWED_TYPES)
    sw.allowedElementTypes[symbology->elementType] = 1;
  std::snprintf(options->keyinScript, sizeof options->keyinScript, "lv=%s;\nco=%d;\nwt=%d;\nlc=%s;\n",
                symbology->levelName, int(symbology->colour), int(symbology->weight), symbology->lineStyle);
  return 0;
}

int comSymbMatch_getTextStyleEqualMask(uint32_t* mask, QVLIB_ELEMENTSYMBOLOGY const*, TextParamWide const*, double,
                                       double, double, double, DgnModelRefP, bool) {
  if (mask) *mask = 0;
  return 32768;
}

}  // extern "C"
