// comSymbAttrib: linkage-id rules (see comSymbAttrib.h).
#include "MicroStation/Features/symbology/comSymbAttrib.h"

extern "C" {

// Classifies linkage ids by fixed ranges and values, and finds a signature's slot in a symbology
// record. The three functions are independent and keep no state.
QV_EXPORT bool comSymb_isAttribUserDefined(uint32_t id) {
  if (id >= 20357 && id <= 22530) return false;
  if (id >= 48384 && id <= 48895) return false;
  switch (id) {
    case 0: case 63: case 22544: case 31225: case 32980: case 45086:
      return false;
    default:
      return true;
  }
}

QV_EXPORT int comSymb_getThirdPartyType(uint32_t signature) {
  switch (signature) {
    case 20299: case 22185: case 20343: return int(signature);
    case 48904: return 20343;
    default: return 0;
  }
}

QV_EXPORT int comSymb_findUserDataBySignature(QVLIB_ELEMENTSYMBOLOGY const* record, uint32_t signature) {
  if (!record) return -1;
  for (int i = 0; i < 8; i++) {
    uint32_t id = record->linkageIds[i];
    // The first 0 ends the list, so ids after it are not seen and searching for signature 0 gives
    // -1.
    if (id == 0) break;
    if (id == signature) return i;
  }
  return -1;
}

}  // extern "C"
