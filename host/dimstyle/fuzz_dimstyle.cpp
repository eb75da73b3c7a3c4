// Fuzz target of the stored form of dimension styles (the `data` of a design file's style
// records): any bytes are decoded; what decodes must encode and decode again to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/dimstyle/DimensionStyle.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  DimensionStyle style;
  if (!style.Decode(data, size)) return 0;
  std::vector<uint8_t> again = style.Encode();
  DimensionStyle back;
  if (!back.Decode(again.data(), again.size()) || back.Compare(style).AnyBitSet()) std::abort();
  return 0;
}
