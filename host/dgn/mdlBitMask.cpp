// mdlBitMask: growable bit masks (see mdlBitMask.h).
#include "host/dgn/mdlBitMask.h"

#include <bit>
#include <vector>

#include "host/text/HostStrings.h"

// Invariant: every bit past numBits reads clear, and the storage past numBits in the last word is
// clear. defaultBit is fixed at creation; it is only the value that bits take when the mask grows.
struct BitMask {
  std::vector<UInt16> words;
  UInt32 numBits = 0;
  bool defaultBit = false;

  void resize(UInt32 n) {
    size_t oldBits = numBits;
    words.resize((size_t(n) + 15) / 16, defaultBit ? 0xFFFF : 0);
    // The grown part of the old last word: clear by the invariant, so it takes the default here.
    if (defaultBit)
      for (size_t i = oldBits; i < n && i < (oldBits + 15) / 16 * 16; i++) words[i / 16] |= UInt16(1u << (i % 16));
    numBits = n;
    clearTail();
  }
  // Bits past numBits in the last word are kept clear so that counts and comparisons hold.
  void clearTail() {
    if (numBits % 16) words.back() &= UInt16((1u << (numBits % 16)) - 1);
  }
  bool test(UInt32 i) const { return i < numBits && ((words[i / 16] >> (i % 16)) & 1); }
  void set(UInt32 i, bool v) {
    if (i >= numBits) resize(i + 1);
    words[i / 16] = v ? UInt16(words[i / 16] | (1u << (i % 16))) : UInt16(words[i / 16] & ~(1u << (i % 16)));
  }
};

extern "C" {

int mdlBitMask_create(BitMaskP* mask, BoolInt defaultBitValue) {
  if (!mask) return DGN_ERROR;
  *mask = new BitMask;
  (*mask)->defaultBit = defaultBitValue != 0;
  return DGN_SUCCESS;
}

int mdlBitMask_free(BitMaskP* mask) {
  if (!mask || !*mask) return DGN_ERROR;
  delete *mask;
  *mask = nullptr;
  return DGN_SUCCESS;
}

int mdlBitMask_clone(BitMaskP* out, BitMaskCP source) {
  if (!out || !source) return DGN_ERROR;
  *out = new BitMask(*source);
  return DGN_SUCCESS;
}

int mdlBitMask_copy(BitMaskP destination, BitMaskCP source) {
  if (!destination || !source) return DGN_ERROR;
  *destination = *source;
  return DGN_SUCCESS;
}

UInt32 mdlBitMask_getNumValidBits(BitMaskCP mask) { return mask ? mask->numBits : 0; }

int mdlBitMask_setNumValidBits(BitMaskP mask, UInt32 numBits) {
  if (!mask) return DGN_ERROR;
  mask->resize(numBits);
  return DGN_SUCCESS;
}

int mdlBitMask_ensureCapacity(BitMaskP mask, UInt32 numBits) {
  if (!mask) return DGN_ERROR;
  if (numBits > mask->numBits) mask->resize(numBits);
  return DGN_SUCCESS;
}

BoolInt mdlBitMask_getDefaultBitValue(BitMaskCP mask) { return mask && mask->defaultBit; }

int mdlBitMask_setBit(BitMaskP mask, UInt32 bitIndex, BoolInt value) {
  if (!mask || bitIndex == 0xFFFFFFFFu) return DGN_ERROR;
  mask->set(bitIndex, value != 0);
  return DGN_SUCCESS;
}

BoolInt mdlBitMask_testBit(BitMaskCP mask, UInt32 bitIndex) { return mask && mask->test(bitIndex); }

int mdlBitMask_invertBit(BitMaskP mask, UInt32 bitIndex) {
  if (!mask || bitIndex == 0xFFFFFFFFu) return DGN_ERROR;
  mask->set(bitIndex, !mask->test(bitIndex));
  return DGN_SUCCESS;
}

int mdlBitMask_setAll(BitMaskP mask) {
  if (!mask) return DGN_ERROR;
  for (auto& w : mask->words) w = 0xFFFF;
  mask->clearTail();
  return DGN_SUCCESS;
}

int mdlBitMask_clearAll(BitMaskP mask) {
  if (!mask) return DGN_ERROR;
  for (auto& w : mask->words) w = 0;
  return DGN_SUCCESS;
}

int mdlBitMask_invertAll(BitMaskP mask) {
  if (!mask) return DGN_ERROR;
  for (auto& w : mask->words) w = UInt16(~w);
  mask->clearTail();
  return DGN_SUCCESS;
}

BoolInt mdlBitMask_anyBitSet(BitMaskCP mask) {
  if (!mask) return false;
  for (auto w : mask->words)
    if (w) return true;
  return false;
}

UInt32 mdlBitMask_getNumBitsSet(BitMaskCP mask) {
  UInt32 n = 0;
  if (mask)
    for (auto w : mask->words) n += UInt32(std::popcount(unsigned(w)));
  return n;
}

int mdlBitMask_logicalOperation(BitMaskP destination, BitMaskCP other, int operation) {
  if (!destination || !other || operation < BITMASK_OP_OR || operation > BITMASK_OP_AND_NOT) return DGN_ERROR;
  auto combine = [operation](bool a, bool b) {
    switch (operation) {
      case BITMASK_OP_OR: return a || b;
      case BITMASK_OP_AND: return a && b;
      case BITMASK_OP_XOR: return a != b;
      default: return a && !b;
    }
  };
  // Copies: other may be destination itself, and growing fills the destination with its default
  // while the operation reads the bits past its old size as clear.
  BitMask const d = *destination, o = *other;
  UInt32 n = std::max(d.numBits, o.numBits);
  destination->resize(n);
  for (UInt32 i = 0; i < n; i++) destination->set(i, combine(d.test(i), o.test(i)));
  return DGN_SUCCESS;
}

int mdlBitMask_getAsString(BitMaskCP mask, WString* out, int offset) {
  if (!mask || !out) return DGN_ERROR;
  out->clear();
  WString part;
  for (UInt32 i = 0; i < mask->numBits; i++) {
    if (!mask->test(i)) continue;
    UInt32 j = i;
    while (j + 1 < mask->numBits && mask->test(j + 1)) j++;
    if (!out->empty()) *out += u',';
    if (j == i)
      part.Sprintf(u"%I64d", Int64(i) + offset);
    else
      part.Sprintf(u"%I64d-%I64d", Int64(i) + offset, Int64(j) + offset);
    *out += part;
    i = j;
  }
  return DGN_SUCCESS;
}

UInt16 const* mdlBitMask_getBitArray(BitMaskCP mask) { return mask ? mask->words.data() : nullptr; }

}  // extern "C"
