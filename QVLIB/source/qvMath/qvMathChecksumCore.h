// qvMathChecksumCore: the arithmetic of the system's checksums, shared by every deliverable.
//
// Owns the SHA-1 compression with the system's own block rule and the string hash with its one
// factor table; the CRC-32 is the platform's (platform/rt_crc32.h) and is named here as well.
// The plug-in (qvMath_*) and the base library's separate deliverable (nlMath_*) both compile
// this header, so a value computed by one is the value computed by the other; values are stored
// in design files, dictionaries, the settings file and the users file, so nothing here may
// change a result. Holds no state: the SHA-1 chaining state belongs to the caller (each
// deliverable keeps its own process-wide one). The SHA-1 compression uses the processor's SHA
// instructions where present, picked once per process; every engine gives the same values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/rt_crc32.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace qvMathChecksum {

// The CRC-32 and the processor features are the platform's (platform/rt_crc32.h).
using namespace rt_crc;

// --- SHA-1 -------------------------------------------------------------------------------------

inline constexpr uint32_t kSha1Initial[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u,
                                             0xC3D2E1F0u};

inline uint32_t rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

// One block of the standard compression: h becomes h plus the 80-step result. The message
// schedule rolls through 16 words.
inline void sha1CompressScalar(uint32_t h[5], const uint8_t block[64]) {
  uint32_t w[16];
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
           uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
  uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
#define QVMATH_SHA1_W(i)                                                                    \
  (i < 16 ? w[i & 15]                                                                       \
          : (w[i & 15] = rotl(w[(i + 13) & 15] ^ w[(i + 8) & 15] ^ w[(i + 2) & 15] ^ w[i & 15], 1)))
#define QVMATH_SHA1_STEP(i, f, k)                                  \
  {                                                                \
    const uint32_t next = rotl(a, 5) + (f) + e + (k) + QVMATH_SHA1_W(i); \
    e = d;                                                         \
    d = c;                                                         \
    c = rotl(b, 30);                                               \
    b = a;                                                         \
    a = next;                                                      \
  }
  for (int i = 0; i < 20; ++i) QVMATH_SHA1_STEP(i, d ^ (b & (c ^ d)), 0x5A827999u)
  for (int i = 20; i < 40; ++i) QVMATH_SHA1_STEP(i, b ^ c ^ d, 0x6ED9EBA1u)
  for (int i = 40; i < 60; ++i) QVMATH_SHA1_STEP(i, (b & c) | (d & (b | c)), 0x8F1BBCDCu)
  for (int i = 60; i < 80; ++i) QVMATH_SHA1_STEP(i, b ^ c ^ d, 0xCA62C1D6u)
#undef QVMATH_SHA1_STEP
#undef QVMATH_SHA1_W
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}

#if defined(__x86_64__)
// The same compression with the processor's SHA-1 instructions: four steps per instruction, in
// 20 groups; group g works on message register g mod 4 and uses the step function of g / 5.
#define QVMATH_SHANI __attribute__((target("sha,ssse3,sse4.1")))

template <int G>
QVMATH_SHANI inline void sha1Group(__m128i& abcd, __m128i e[2], __m128i msg[4],
                                   const uint8_t* block) {
  constexpr int cur = G % 4;
  __m128i& into = e[G % 2];
  if constexpr (G < 4) {
    const __m128i bigEndian = _mm_set_epi64x(0x0001020304050607ll, 0x08090A0B0C0D0E0Fll);
    msg[cur] = _mm_shuffle_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * G)), bigEndian);
  }
  into = G == 0 ? _mm_add_epi32(into, msg[cur]) : _mm_sha1nexte_epu32(into, msg[cur]);
  e[(G + 1) % 2] = abcd;
  if constexpr (G >= 3 && G <= 18) msg[(G + 1) % 4] = _mm_sha1msg2_epu32(msg[(G + 1) % 4], msg[cur]);
  abcd = _mm_sha1rnds4_epu32(abcd, into, G / 5);
  if constexpr (G >= 1 && G <= 16) msg[(G + 3) % 4] = _mm_sha1msg1_epu32(msg[(G + 3) % 4], msg[cur]);
  if constexpr (G >= 2 && G <= 17) msg[(G + 2) % 4] = _mm_xor_si128(msg[(G + 2) % 4], msg[cur]);
}

template <int... G>
QVMATH_SHANI inline void sha1Groups(__m128i& abcd, __m128i e[2], __m128i msg[4],
                                    const uint8_t* block, std::integer_sequence<int, G...>) {
  (sha1Group<G>(abcd, e, msg, block), ...);
}

QVMATH_SHANI inline void sha1CompressInstructions(uint32_t h[5], const uint8_t block[64]) {
  const __m128i abcdSaved = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)), 0x1B);
  const __m128i eSaved = _mm_set_epi32(static_cast<int>(h[4]), 0, 0, 0);
  __m128i abcd = abcdSaved;
  __m128i e[2] = {eSaved, _mm_setzero_si128()};
  __m128i msg[4];
  sha1Groups(abcd, e, msg, block, std::make_integer_sequence<int, 20>{});
  e[0] = _mm_sha1nexte_epu32(e[0], eSaved);
  abcd = _mm_shuffle_epi32(_mm_add_epi32(abcd, abcdSaved), 0x1B);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(h), abcd);
  h[4] = static_cast<uint32_t>(_mm_extract_epi32(e[0], 3));
}
#undef QVMATH_SHANI

inline bool haveSha1Instructions() {
  const CpuFeatures& f = cpuFeatures();
  return f.sha && f.ssse3 && f.sse41;
}
#endif

inline void sha1Compress(uint32_t h[5], const uint8_t block[64]) {
#if defined(__x86_64__)
  if (haveSha1Instructions()) return sha1CompressInstructions(h, block);
#endif
  sha1CompressScalar(h, block);
}

// The system's SHA-1 of count bytes (bytes not null). The message is padded as the standard
// pads it: the bytes, 0x80, zeros, the bit length as a 64-bit big-endian number, in count / 64 + 1
// blocks (one more when count mod 64 is 56 or more). Every block is compressed from chain into
// words. With chained set, chain then takes the words, so the blocks chain as in the standard and
// chain carries over to the caller's next call. Without it chain never changes: each block starts
// again from chain and words end up holding the last block's value alone, for which only that
// block is computed (the earlier ones cannot change the result). words is written, never read.
inline void sha1(uint32_t chain[5], uint32_t words[5], const uint8_t* bytes, uint64_t count,
                 bool chained) {
  // The padded tail: the last count mod 64 bytes, the marker and the length, in one or two
  // blocks; the whole blocks before it are read from the caller's bytes in place.
  const uint64_t whole = count / 64;
  const size_t rest = static_cast<size_t>(count % 64);
  uint8_t tail[128] = {};
  if (rest) std::memcpy(tail, bytes + whole * 64, rest);
  tail[rest] = 0x80;
  const size_t tailBlocks = rest >= 56 ? 2 : 1;
  const uint64_t bits = count * 8;
  for (int i = 0; i < 8; ++i) tail[tailBlocks * 64 - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));

  if (chained) {
    for (uint64_t i = 0; i < whole; ++i) sha1Compress(chain, bytes + i * 64);
    for (size_t i = 0; i < tailBlocks; ++i) sha1Compress(chain, tail + i * 64);
    std::memcpy(words, chain, 5 * sizeof(uint32_t));
  } else {
    uint32_t h[5];
    std::memcpy(h, chain, sizeof h);
    sha1Compress(h, tail + (tailBlocks - 1) * 64);
    std::memcpy(words, h, sizeof h);
  }
}

// --- string hash -------------------------------------------------------------------------------

// The one factor table of the string hash, fixed for the system: position p serves the
// remainder p - 14 (-14 to 14). Every entry is odd, so no product ever reaches 0. Changing an
// entry changes every stored password hash and file check value.
inline constexpr uint32_t kHashFactors[29] = {
    0x9E3779B1u, 0x85EBCA77u, 0xC2B2AE3Du, 0x27D4EB2Fu, 0x165667B1u, 0xD3A2646Bu,
    0xFD7046C5u, 0xB55A4F09u, 0x7FEB352Du, 0x846CA68Bu, 0x2C1B3C6Du, 0x297A2D39u,
    0x9E485565u, 0xA136AEB9u, 0x68E31DA5u, 0x1B873593u, 0xCC9E2D51u, 0xE6546B65u,
    0x85EBCA6Bu, 0x94D049BBu, 0xBF58476Du, 0x3C6EF373u, 0xDAA66D2Bu, 0x5851F42Du,
    0x14057B7Fu, 0xA54FF53Bu, 0x510E527Fu, 0x9B05688Du, 0x1F83D9ABu};

constexpr bool allOdd() {
  for (uint32_t f : kHashFactors)
    if ((f & 1u) == 0) return false;
  return true;
}
static_assert(allOdd(), "an even factor would let the hash collapse to 0");

// The hash of a zero-terminated text whose characters map to -14..14 through remainder (the
// 8-bit form takes each byte as a signed 8-bit number, remainder with the sign of the dividend).
template <class C, class Remainder>
uint32_t encodeString(const C* text, Remainder remainder) {
  if (!text || !*text) return 0;
  uint32_t value = kHashFactors[2] * kHashFactors[4] * kHashFactors[6] * kHashFactors[8] *
                   kHashFactors[10];
  for (uint32_t i = 0; text[i]; ++i) value = value * kHashFactors[remainder(text[i]) + 14] + i;
  return value;
}

inline int remainderOfByte(char c) { return static_cast<int8_t>(c) % 15; }

}  // namespace qvMathChecksum
