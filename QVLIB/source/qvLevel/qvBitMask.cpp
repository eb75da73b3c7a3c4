// qvBitMask: level masks as text and between level codes and level ids (see qvBitMask.h).
#include "qvLevel/qvBitMask.h"

#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlLevel.h"
#include "host/text/HostStrings.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"

namespace {

using qv::kError;

// A new mask of `bits` bits holding, for every set bit i below `end` of the caller's mask, the
// bit that convert(i) gives (false: the level has none); the caller's mask is then replaced.
template <typename Convert>
int convertMask(BitMaskP* mask, UInt32 bits, UInt32 end, Convert&& convert) {
  BitMaskP converted = nullptr;
  if (mdlBitMask_create(&converted, false) != 0 || !converted) return kError;
  if (mdlBitMask_setNumValidBits(converted, bits) != 0) {
    mdlBitMask_free(&converted);
    return kError;
  }
  for (UInt32 i = 0; i < end; i++) {
    UInt32 bit = 0;
    if (mdlBitMask_testBit(*mask, i) && convert(i, &bit)) mdlBitMask_setBit(converted, bit, true);
  }
  mdlBitMask_free(mask);
  *mask = converted;
  return 0;
}

void highest(DgnModelRefP model, LevelId* id, LevelCode* code) {
  if (mdlLevelTable_getHighestLevelId(id, model) != 0) *id = 0;
  if (mdlLevelTable_getHighestLevelCode(code, model) != 0) *code = 0;
}

}  // namespace

extern "C" {

QV_EXPORT int qvBitMask_getAsString(WCharP out, int size, BitMaskCP mask, int offset) {
  if (!out || size <= 0) return kError;
  WString text;
  int status = mdlBitMask_getAsString(mask, &text, offset);
  // The caller's size counts the terminator.
  if (status == 0) qvString_copyN(out, text.c_str(), size_t(size) - 1);
  return status;
}

QV_EXPORT int qvBitMask_levelCodesToLevelIds(BitMaskP* mask, DgnModelRefP model) {
  if (!mask || !*mask) return kError;
  LevelId highestId = 0;
  LevelCode highestCode = 0;
  highest(model, &highestId, &highestCode);
  return convertMask(mask, highestId, highestCode + 1, [&](UInt32 code, UInt32* bit) {
    LevelId id = 0;
    if (mdlLevel_getIdFromCode(&id, model, code) != 0 || id == 0) return false;
    *bit = id - 1;
    return true;
  });
}

QV_EXPORT int qvBitMask_levelIdsToLevelCodes(BitMaskP* mask, DgnModelRefP model) {
  if (!mask || !*mask) return kError;
  LevelId highestId = 0;
  LevelCode highestCode = 0;
  highest(model, &highestId, &highestCode);
  // Sized to the highest code plus one, so that the highest code's bit is kept.
  return convertMask(mask, highestCode + 1, highestId, [&](UInt32 i, UInt32* bit) {
    LevelCode code = 0;
    if (mdlLevel_getCode(&code, model, i + 1) != 0) return false;
    *bit = code;
    return true;
  });
}

}  // extern "C"
