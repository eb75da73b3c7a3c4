// mdlBitMask: growable bit masks (level masks, display masks, bit-mask linkages).
//
// A mask has a number of valid bits; every bit beyond them reads clear, whatever was done to the
// mask before. The default bit value, given at creation and never changed, is the value that new
// bits take when the mask grows. Setting a bit beyond the valid bits grows the mask to hold it.
// Bit i of a level mask stands for level id i + 1.
#pragma once

#include "host/dgn/DgnTypes.h"

class WString;

// Operations of mdlBitMask_logicalOperation.
enum : int {
  BITMASK_OP_OR = 1,
  BITMASK_OP_AND = 2,
  BITMASK_OP_XOR = 3,
  BITMASK_OP_AND_NOT = 4,   // dst & ~other
};

extern "C" {

int mdlBitMask_create(BitMaskP* mask, BoolInt defaultBitValue);
int mdlBitMask_free(BitMaskP* mask);
int mdlBitMask_clone(BitMaskP* out, BitMaskCP source);
int mdlBitMask_copy(BitMaskP destination, BitMaskCP source);
UInt32 mdlBitMask_getNumValidBits(BitMaskCP mask);
// Grows (new bits take the default) or shrinks the mask to numBits.
int mdlBitMask_setNumValidBits(BitMaskP mask, UInt32 numBits);
// Grows the mask to at least numBits; never shrinks it.
int mdlBitMask_ensureCapacity(BitMaskP mask, UInt32 numBits);
BoolInt mdlBitMask_getDefaultBitValue(BitMaskCP mask);
int mdlBitMask_setBit(BitMaskP mask, UInt32 bitIndex, BoolInt value);
BoolInt mdlBitMask_testBit(BitMaskCP mask, UInt32 bitIndex);
int mdlBitMask_invertBit(BitMaskP mask, UInt32 bitIndex);
int mdlBitMask_setAll(BitMaskP mask);
int mdlBitMask_clearAll(BitMaskP mask);
int mdlBitMask_invertAll(BitMaskP mask);
BoolInt mdlBitMask_anyBitSet(BitMaskCP mask);
UInt32 mdlBitMask_getNumBitsSet(BitMaskCP mask);
// dst = dst op other, over the longer of the two masks.
int mdlBitMask_logicalOperation(BitMaskP destination, BitMaskCP other, int operation);
// The set bits as ranges ("1-3,5,7-9"), each bit i written as i + offset; empty for no bit.
int mdlBitMask_getAsString(BitMaskCP mask, WString* out, int offset);
// The valid bits as 16-bit words, bit i in word i / 16, bit i % 16; null for a null mask.
UInt16 const* mdlBitMask_getBitArray(BitMaskCP mask);

}  // extern "C"
