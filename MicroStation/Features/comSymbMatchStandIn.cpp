// comSymbMatchStandIn: STAND-IN implementations of three functions (see comSymbMatch.h): building
// an options block from a record and a record from a key-in script (feature model), and the
// text-style equality mask (text matcher). Replace them when those land; nothing else in the reader changes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

int featureDefine_symbologyFromKeyin(QVLIB_ELEMENTSYMBOLOGY* symbology, const char* script) {
  if (!symbology || !script) return 32768;
  std::memset(symbology, 0, sizeof *symbology);
  symbology->elementType = 37;
  std::string text = script, item;
  auto apply = [&](std::string const& k) {
    if (k.size() < 3 || k[2] != '=') return;
    std::string key = k.substr(0, 2), value = k.substr(3);
    auto copy = [&](char* field, size_t size) {
      std::strncpy(field, value.c_str(), size - 1);
      field[size - 1] = 0;
    };
    if (key == "lv") copy(symbology->levelName, sizeof symbology->levelName);
    else if (key == "co") symbology->colour = std::atoi(value.c_str());
    else if (key == "wt") symbology->weight = std::atoi(value.c_str());
    else if (key == "lc") copy(symbology->lineStyle, sizeof symbology->lineStyle);
  };
  for (size_t i = 0; i <= text.size(); ++i) {
    bool end = i == text.size() || text[i] == ';' || text[i] == '\n' || text[i] == '\r';
    if (!end) {
      item.push_back(text[i]);
      continue;
    }
    size_t first = item.find_first_not_of(" \t");
    if (first != std::string::npos) apply(item.substr(first));
    item.clear();
  }
  return 0;
}

int comSymbMatch_getTextStyleEqualMask(uint32_t* mask, QVLIB_ELEMENTSYMBOLOGY const*, TextParamWide const*, double,
                                       double, double, double, DgnModelRefP, bool) {
  if (mask) *mask = 0;
  return 32768;
}

}  // extern "C"
