// nlMathChecksum: NorlithLib's forms of the certification checksums: the same CRC-32, SHA-1 and
// string hash as the plug-in's qvMath_calcCRC32, qvMath_calcSHA1 and qvMath_encodeAString (one
// shared arithmetic, one factor table), so values stored by either match. The SHA-1 chaining
// state is NorlithLib's own process-wide one.
#pragma once

#include <cstdint>

extern "C" {

// The standard CRC-32 continued from previous; 0 for null bytes, previous for a count of 0.
uint32_t nlMath_calcCRC32(uint32_t previous, const void* bytes, uint64_t count);
// The system's SHA-1 into words, as qvMath_calcSHA1; always 0. Each call also writes one line to
// the debugger output: "in resetChecksum" without chained, "in else branch" with it.
int nlMath_calcSHA1(uint32_t words[5], const void* bytes, uint64_t count, bool chained);
// The string hash of an 8-bit text, and the same hash over the 16-bit values of a wide text;
// 0 for a null or empty text.
uint32_t nlMath_encodeStringA(const char* text);
uint32_t nlMath_encodeStringW(const char16_t* text);

}  // extern "C"
