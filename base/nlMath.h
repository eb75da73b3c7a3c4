// nlMath: the base library's small numeric functions: growing lists of positive integers,
// tolerance compares, a compare in master units that describes the difference, bit fields,
// byte bit masks, an exchange sort of point triples, shortening a number text's decimals and
// the text of a 64-bit integer.
//
// Everything comes in as arguments (no design file, no host allocator); integer lists live on
// the runtime heap and are freed only by nlMath_freeIntList. Status results are 0 and 0x8000.
#pragma once

#include <cstdint>

extern "C" {

// Appends value to the runtime-heap array *list of *count ints (created when *list is null).
// 0x8000 for a null address, a value of 0 or less, or an exhausted heap (list and count are then
// unchanged).
int nlMath_addIntToList(int** list, int value, int* count);
// 1 when value is among the first count elements of list, else 0 (also for a null list).
int nlMath_isIntInList(const int* list, int count, int value);
// Frees the list and clears *list; 0x8000 when list or *list is null.
int nlMath_freeIntList(int** list);

// True when |a - b| is at most tolerance.
bool nlMath_compareDoubles(double a, double b, double tolerance);
// Compares a and b (master units) in positional units (scale per master unit) within percent of
// b: 1 when equal, else 0 with the difference described in text (when given; a buffer of 256
// characters) by the unit name (at most 63 characters; "MU" when null).
int nlMath_compareDoublesAsMasterA(double a, double b, double percent, char* text,
                                   const char* unitName, double scale);
int nlMath_compareDoublesAsMasterW(double a, double b, double percent, char16_t* text,
                                   const char16_t* unitName, double scale);

// Bits first to last (numbers taken modulo 32) of the value, shifted down to bit 0.
int nlMath_extractBitsFromByte(unsigned char value, int first, int last);
uint32_t nlMath_extractBitsFromLong(uint32_t value, int first, int last);

// Operations on a mask of length bytes (bit i is bit i mod 8 of byte i div 8), see
// NLMATH_BITMASK_*. 0x8000 for a null mask or a length of 0 or less; for an operation on one bit,
// 0x8000 without change when the bit (taken as unsigned) lies beyond the mask.
enum {
  NLMATH_BITMASK_SetAll = 1,
  NLMATH_BITMASK_ClearAll = 2,
  NLMATH_BITMASK_Set = 3,
  NLMATH_BITMASK_Clear = 4,
  NLMATH_BITMASK_Invert = 5,
  NLMATH_BITMASK_Test = 6,       // 0 when the bit is set, 0x8000 when clear
  NLMATH_BITMASK_InvertAll = 7,
  NLMATH_BITMASK_AnySet = 8,     // 0 when any bit is set, 0x8000 when all are clear
  NLMATH_BITMASK_Lowest = 9,     // number of the lowest set bit, -1 when none
  NLMATH_BITMASK_Highest = 10,   // number of the highest set bit, -1 when none
};
int nlMath_setBitMask(int bit, unsigned char* mask, int length, int operation);

// Sorts count triples of doubles (x, y, z one after another) in place by neighbour exchanges,
// keeping equal keys in their order. Keys: 1 x ascending, 2 x descending, 4 y ascending, 8 y
// descending, 16 z ascending, 32 z descending; any other key changes nothing. Always 0.
int nlMath_sortPoints(double* points, int count, int key);

// Removes leading blanks; when the text holds a ".", removes trailing blanks and zeros and then
// appends zeros until at least leastDecimals digits follow the "." (the buffer must have room),
// else removes only trailing blanks. 0x8000 for a null or empty text; 0 without change when the
// work copy cannot be made.
int nlMath_trimDoubleAsStringA(char* text, int leastDecimals);
int nlMath_trimDoubleAsStringW(char16_t* text, int leastDecimals);

// Writes the absolute value in decimal (the most negative value keeps its sign); 0x8000 for a
// null output (21 bytes are enough).
int nlMath_convert64BitToStringA(char* text, int64_t value);

}  // extern "C"
