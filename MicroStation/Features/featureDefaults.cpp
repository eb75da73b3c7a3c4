// featureDefaults: default options and automatic names of new features (least form).
#include "MicroStation/Features/featureDefaults.h"

#include <cstring>

#include "MicroStation/Features/feature.h"
#include "host/text/HostConvert.h"

extern "C" {

// Only options and featureType are used; the six switches have no names here and change nothing.
int featureDefaults_setDefaultOptions(QVLIB_SYMBOLOGYDIALOG* options, int featureType, bool, bool, bool, bool,
                                      bool, bool) {
  if (!options) return 0x8000;
  std::memset(options, 0, sizeof *options);
  options->featureType = featureType;
  // Written after the memset, which would leave 0 in this field.
  options->customKeyinOrder = -1;
  return 0;
}

int featureDefaults_getNameA(char* out, size_t size, const QVLIB_SYMBOLOGYDIALOG* options) {
  if (!out || !options || size == 0) return 0x8000;
  if (options->name[0]) {
    std::strncpy(out, options->name, size - 1);
  } else {
    mdlCnv_convertUnicodeToMultibyte(feature_getFeatureTypeName(options->featureType), -1, out, int(size));
  }
  // strncpy adds no terminator to a name that fills its limit: with size 8, a ten-character name
  // keeps seven characters and this zero.
  out[size - 1] = '\0';
  return 0;
}

}  // extern "C"
