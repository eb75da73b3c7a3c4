// qvMathChecksum: the toolkit's CRC-32, SHA-1 and string hash, over bytes, files and texts.
//
// Values made by these functions are stored in design files, dictionaries, the settings file
// and the users file, so each gives the same result for the same input in every version; the
// arithmetic lives in qvMathChecksumCore.h, which the base library's deliverable shares.
// The SHA-1 keeps one process-wide chaining state (see qvMath_calcSHA1); everything else is
// stateless, and the file functions open and close their file within the call.
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"

extern "C" {

// The standard CRC-32 of count bytes continued from previous (0 to start): feeding pieces in
// order gives the CRC of their concatenation, as zlib's crc32 does. A count of 0 gives previous;
// null bytes give 0, whatever previous is.
uint32_t qvMath_calcCRC32(uint32_t previous, const void* bytes, uint64_t count);
// The CRC-32 of the whole file (read in binary mode) continued from previous; previous when the
// file cannot be opened. A read error ends the reading as the end of the file does.
uint32_t qvMath_calcCRCFromFile(uint32_t previous, WCharCP path);
// The CRC-32, continued from previous, of the lines of a text file between its first skipHead
// and its last lines. With N the number of line feeds of the file (text mode), nothing is added
// unless skipHead + skipTail < N; otherwise the file is read again as wide text, at most 2047
// characters a read (a longer line reads in pieces, each counted as a line), and read number n
// adds, for skipHead < n < N - skipTail, as many bytes of its UTF-16 text as it has characters.
// 4294967295 when the file cannot be opened.
uint32_t qvMath_calcCRCFromTextFileExt(uint32_t previous, WCharCP path, int skipHead,
                                       int skipTail);

// Writes the system's SHA-1 of count bytes into words (five 32-bit words, H0 to H4 of the
// standard); always 0. The padded message's blocks are compressed from the process-wide chaining
// state, which holds the standard's initial value until a call with chained set: such a call
// chains its blocks as the standard does and leaves its result as the new chaining state. A call
// without it leaves the state alone, so its words are the value of the last padded block alone:
// the standard digest for up to 55 bytes from the initial state, and for longer input the value
// of one block holding the last count mod 64 bytes (none when that is 56 or more), the padding
// and the bit length. Null bytes write nothing. The words' previous content is not read.
int qvMath_calcSHA1(uint32_t words[5], const void* bytes, uint64_t count, bool chained);

// The system's 32-bit hash of an 8-bit text; 0 for a null or empty text.
uint32_t qvMath_encodeAString(const char* text);

// Test support: puts the SHA-1 chaining state back to the standard's initial value, as when
// the plug-in loads.
void qvMath_resetSHA1ChainForTests(void);

}  // extern "C"
