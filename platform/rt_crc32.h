// rt_crc32: the system's one CRC-32 (ISO-HDLC / IEEE 802.3, the value zlib's crc32 gives) and
// the processor features its engines and the toolkit's SHA-1 pick from.
//
// Header-only, so that every deliverable (the host, the toolkit in the plug-in and the base
// library's separate library) compiles the same arithmetic: CRC values are stored in design
// files, dictionaries, the settings file and the users file, so nothing here may change a
// result. Engines: tables (slicing by eight) or, on processors with carry-less multiplication,
// folding with 128-bit or 512-bit carry-less multiplication; the engine is picked once per
// process and every engine gives the same values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace rt_crc {

// --- CRC-32 (ISO-HDLC / IEEE 802.3, reflected, inverted before and after) ----------------------

constexpr uint32_t kCrcPolynomial = 0xEDB88320u;  // reflected form of 0x04C11DB7

// kCrcTables[0] is the classic byte table; kCrcTables[k][b] is the CRC of byte b followed by k
// zero bytes, which lets the loop fold eight bytes per step (slicing by eight).
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr CrcTables makeCrcTables() {
  CrcTables t{};
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t c = b;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ kCrcPolynomial : c >> 1;
    t[0][b] = c;
  }
  for (uint32_t b = 0; b < 256; ++b)
    for (int k = 1; k < 8; ++k) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFFu];
  return t;
}

inline constexpr CrcTables kCrcTables = makeCrcTables();

inline uint32_t loadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The CRC register (already inverted) carried over count bytes by the tables: eight bytes a
// step, then one at a time.
inline uint32_t crcByTables(uint32_t c, const uint8_t* bytes, uint64_t count) {
  const auto& t = kCrcTables;
  for (; count >= 8; count -= 8, bytes += 8) {
    const uint32_t lo = loadLE32(bytes) ^ c;
    const uint32_t hi = loadLE32(bytes + 4);
    c = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
        t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
  }
  for (; count > 0; --count, ++bytes) c = (c >> 8) ^ t[0][(c ^ *bytes) & 0xFFu];
  return c;
}

#if defined(__x86_64__)
// The same register carried over count bytes (at least 64) by carry-less multiplication: four
// 16-byte lanes are folded forward 64 bytes at a time, then into one lane, which the tables
// finish with the rest. Folding keeps the message's remainder modulo the polynomial, and a
// register value equals that value xored into the first four message bytes with a zero
// register, so every result is the tables' result. The constants are x^(n+32) and x^(n-32)
// modulo the polynomial, bit-reflected, for folding distances n of 512 and 128 bits.
#define RT_CRC_FOLDING __attribute__((target("pclmul,sse2")))

RT_CRC_FOLDING inline __m128i load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

RT_CRC_FOLDING inline __m128i fold(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

RT_CRC_FOLDING inline uint32_t crcByFolding(uint32_t c, const uint8_t* bytes, uint64_t count) {
  const __m128i by512 = _mm_set_epi64x(0x1C6E41596ll, 0x154442BD4ll);
  const __m128i by128 = _mm_set_epi64x(0x0CCAA009Ell, 0x1751997D0ll);

  __m128i x0 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(static_cast<int>(c)));
  __m128i x1 = load(bytes + 16), x2 = load(bytes + 32), x3 = load(bytes + 48);
  bytes += 64;
  count -= 64;
  for (; count >= 64; count -= 64, bytes += 64) {
    x0 = _mm_xor_si128(fold(x0, by512), load(bytes));
    x1 = _mm_xor_si128(fold(x1, by512), load(bytes + 16));
    x2 = _mm_xor_si128(fold(x2, by512), load(bytes + 32));
    x3 = _mm_xor_si128(fold(x3, by512), load(bytes + 48));
  }
  x1 = _mm_xor_si128(x1, fold(x0, by128));
  x2 = _mm_xor_si128(x2, fold(x1, by128));
  x3 = _mm_xor_si128(x3, fold(x2, by128));
  for (; count >= 16; count -= 16, bytes += 16) x3 = _mm_xor_si128(fold(x3, by128), load(bytes));

  uint8_t lane[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lane), x3);
  return crcByTables(crcByTables(0, lane, sizeof lane), bytes, count);
}
#undef RT_CRC_FOLDING

// The same with 512-bit carry-less multiplication (VPCLMULQDQ): four 64-byte lanes are folded
// forward 256 bytes at a time, then into one, whose four 16-byte lanes the 128-bit folding
// finishes. The constants fold by 2048 bits (x^2080 and x^2016) and 512 bits, as above.
#define RT_CRC_WIDE __attribute__((target("avx512f,avx512vl,avx512bw,vpclmulqdq,pclmul,sse4.1")))

RT_CRC_WIDE inline __m512i wideLoad(const uint8_t* p) { return _mm512_loadu_si512(p); }

RT_CRC_WIDE inline __m512i wideFold(__m512i x, __m512i k) {
  return _mm512_xor_si512(_mm512_clmulepi64_epi128(x, k, 0x00), _mm512_clmulepi64_epi128(x, k, 0x11));
}

RT_CRC_WIDE inline uint32_t crcByWideFolding(uint32_t c, const uint8_t* bytes, uint64_t count) {
  // Constants set lane by lane: the broadcast and extract intrinsics of GCC 12 start from an
  // "undefined" vector that its own warnings then report as uninitialised.
  const __m512i by2048 = _mm512_set_epi64(0x1322D1430ll, 0x11542778All, 0x1322D1430ll, 0x11542778All, 0x1322D1430ll,
                                          0x11542778All, 0x1322D1430ll, 0x11542778All);
  const __m512i by512 = _mm512_set_epi64(0x1C6E41596ll, 0x154442BD4ll, 0x1C6E41596ll, 0x154442BD4ll, 0x1C6E41596ll,
                                         0x154442BD4ll, 0x1C6E41596ll, 0x154442BD4ll);
  const __m128i by128 = _mm_set_epi64x(0x0CCAA009Ell, 0x1751997D0ll);

  __m512i z0 = _mm512_xor_si512(wideLoad(bytes), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(c))));
  __m512i z1 = wideLoad(bytes + 64), z2 = wideLoad(bytes + 128), z3 = wideLoad(bytes + 192);
  bytes += 256;
  count -= 256;
  for (; count >= 256; count -= 256, bytes += 256) {
    z0 = _mm512_xor_si512(wideFold(z0, by2048), wideLoad(bytes));
    z1 = _mm512_xor_si512(wideFold(z1, by2048), wideLoad(bytes + 64));
    z2 = _mm512_xor_si512(wideFold(z2, by2048), wideLoad(bytes + 128));
    z3 = _mm512_xor_si512(wideFold(z3, by2048), wideLoad(bytes + 192));
  }
  z1 = _mm512_xor_si512(z1, wideFold(z0, by512));
  z2 = _mm512_xor_si512(z2, wideFold(z1, by512));
  z3 = _mm512_xor_si512(z3, wideFold(z2, by512));
  alignas(64) uint8_t lanes[64];
  _mm512_store_si512(lanes, z3);
  auto lane128 = [&](int k) { return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes + 16 * k)); };
  __m128i x = lane128(0);
  for (int k = 1; k < 4; ++k)
    x = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, by128, 0x00), _mm_clmulepi64_si128(x, by128, 0x11)),
                      lane128(k));
  for (; count >= 16; count -= 16, bytes += 16)
    x = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, by128, 0x00), _mm_clmulepi64_si128(x, by128, 0x11)),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
  uint8_t lane[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lane), x);
  return crcByTables(crcByTables(0, lane, sizeof lane), bytes, count);
}
#undef RT_CRC_WIDE

// Processor features, read once: carry-less multiplication (leaf 1, ecx bit 1), SSSE3 (ecx bit
// 9), SSE4.1 (ecx bit 19) and the SHA instructions (leaf 7, ebx bit 29).
// For the wide folding: AVX-512 F, BW and VL (leaf 7, ebx bits 16, 30, 31), VPCLMULQDQ (leaf 7,
// ecx bit 10), and the operating system saving the 512-bit registers (XCR0 bits 1, 2, 5-7).
struct CpuFeatures {
  bool pclmul = false, ssse3 = false, sse41 = false, sha = false, wideClmul = false;
  CpuFeatures() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    bool osxsave = false;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
      pclmul = (c >> 1) & 1u;
      ssse3 = (c >> 9) & 1u;
      sse41 = (c >> 19) & 1u;
      osxsave = (c >> 27) & 1u;
    }
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
      sha = (b >> 29) & 1u;
      bool avx512 = ((b >> 16) & 1u) && ((b >> 30) & 1u) && ((b >> 31) & 1u);
      if (osxsave && avx512 && ((c >> 10) & 1u) && pclmul && sse41) {
        unsigned lo, hi;
        __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        wideClmul = (lo & 0xE6u) == 0xE6u;
      }
    }
  }
};

inline const CpuFeatures& cpuFeatures() {
  static const CpuFeatures features;
  return features;
}

inline bool haveFolding() { return cpuFeatures().pclmul; }
inline bool haveWideFolding() { return cpuFeatures().wideClmul; }
#endif

// Continues previous (0 to start) over count bytes, as zlib's crc32 continues a value.
inline uint32_t crc32(uint32_t previous, const uint8_t* bytes, uint64_t count) {
#if defined(__x86_64__)
  if (count >= 1024 && haveWideFolding()) return ~crcByWideFolding(~previous, bytes, count);
  // Folding pays from its first 64-byte block on: most elements hashed are 64 to 256 bytes.
  if (count >= 64 && haveFolding()) return ~crcByFolding(~previous, bytes, count);
#endif
  return ~crcByTables(~previous, bytes, count);
}

}  // namespace rt_crc
