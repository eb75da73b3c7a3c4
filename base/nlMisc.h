// nlMisc: the base library's small services: month texts and time texts, the Windows version,
// memory blocks that shrink to what the system can give, an all-zero test, and the lower-case
// form of a wide character.
//
// Memory comes from the runtime heap (malloc/free) and is freed only by nlMisc_freeBuffer.
// The time texts live in one static buffer per function, overwritten by the next call.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The month's name and the year ("%B %Y" in the current locale) into a 256-byte buffer; 0, or
// 0x8000 for a null buffer or a month outside 1 to 12.
int nlMisc_buildTimeString(char* buffer, int month, int year);
// The current local time in the runtime's 24-character form, without the line feed.
const char* nlMisc_getAsciiTimeA(void);
const char16_t* nlMisc_getAsciiTimeW(void);
// The Windows version into the addresses given (each may be null); 0, or 0x8000.
int nlMisc_getWindowsVersion(uint32_t* major, uint32_t* minor, uint32_t* build);
// A zeroed block of the wanted size or, when that cannot be had, of the largest size reached by
// halving; *obtained (may be null) receives the size of the last request. Null for size 0 or
// when even the smallest request fails.
void* nlMisc_callocBuffer(size_t wanted, size_t* obtained);
// The block resized in the same way; a failed resize leaves the block valid.
void* nlMisc_reallocBuffer(void* block, size_t wanted, size_t* obtained);
// Frees the block and clears the pointer; 0x8000 when either is null.
int nlMisc_freeBuffer(void** block);
// 1 when the pointer is null, the length 0, or every byte is 0; else 0.
int nlMisc_isDataNull(const void* bytes, size_t length);
// The lower-case form of a wide character in the current locale.
char16_t nlWChar_towlower(char16_t c);

// Test support: makes the next allocations of the buffer functions larger than limit fail (0:
// no limit), so the halving can be seen.
void nlMisc_setAllocationLimitForTests(size_t limit);

}  // extern "C"
