// mainCommandNumber: the one conversion from the product's 32-bit command numbers to the host's
// 64-bit ones. The product names a command by the upper 32 bits of its number (0x031a0100 is the
// key-in path 03 1a 01 00 and stands for 0x031a010000000000); every place that queues a command
// from such a number converts it here, so a queued command always finds its handler. The item
// commands of the plug-in's resources are written the same way and widened the same way by the
// resource compiler (qvrsc --upper-commands, host/resource/README.md).
#pragma once

#include <cstdint>

inline constexpr uint64_t mainCommandNumber(uint32_t upper) { return static_cast<uint64_t>(upper) << 32; }

static_assert(mainCommandNumber(0x031a0100u) == 0x031a010000000000ull);
