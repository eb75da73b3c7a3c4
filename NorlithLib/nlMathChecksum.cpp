// nlMathChecksum: NorlithLib's checksums over the plug-in's checksum arithmetic
// (qvMathChecksumCore.h), with NorlithLib's own SHA-1 chaining state, initialised to the
// standard's initial value when the library loads.
//
// Its trace lines go to the platform's debug output (win_outputDebugStringA).
#include "nlMathChecksum.h"

#include "platform/win/win_system.h"
#include "qvMath/qvMathChecksumCore.h"

namespace {

uint32_t g_sha1Chain[5] = {qvMathChecksum::kSha1Initial[0], qvMathChecksum::kSha1Initial[1],
                           qvMathChecksum::kSha1Initial[2], qvMathChecksum::kSha1Initial[3],
                           qvMathChecksum::kSha1Initial[4]};

}  // namespace

extern "C" {

uint32_t nlMath_calcCRC32(uint32_t previous, const void* bytes, uint64_t count) {
  if (!bytes) return 0;
  return qvMathChecksum::crc32(previous, static_cast<const uint8_t*>(bytes), count);
}

int nlMath_calcSHA1(uint32_t words[5], const void* bytes, uint64_t count, bool chained) {
  win_outputDebugStringA(chained ? "in else branch\n" : "in resetChecksum\n");
  if (!words || !bytes) return 0;
  qvMathChecksum::sha1(g_sha1Chain, words, static_cast<const uint8_t*>(bytes), count, chained);
  return 0;
}

uint32_t nlMath_encodeStringA(const char* text) {
  return qvMathChecksum::encodeString(text, qvMathChecksum::remainderOfByte);
}

uint32_t nlMath_encodeStringW(const char16_t* text) {
  // Wide characters are unsigned 16-bit values, so their remainders lie in 0 to 14.
  return qvMathChecksum::encodeString(text, [](char16_t c) { return static_cast<int>(c % 15); });
}

}  // extern "C"
