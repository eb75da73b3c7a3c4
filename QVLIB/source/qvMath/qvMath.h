// qvMath: the toolkit's small numeric services.
//
// Owns tolerance comparisons of lengths (with a description of the difference for mismatch
// messages), integer comparisons by operator, rounding and the formatting of numbers with a
// minimum of decimals in the user's decimal separator, bit arrays and bit fields, integer lists,
// 64-bit values in two 32-bit words, and the copy of 2-D points into 3-D. Lengths are in the
// host's units of resolution (UORs) or master units; the unit data comes from qvDgnFile.
// Nothing here keeps state. Status results are 0 for success and 32768 for failure.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

// How qvMath_matchIntByOperator compares a with b; other values compare false.
enum QVMATH_LOGIC_Operator : int {
  QVMATH_LOGIC_LessThan = 0,
  QVMATH_LOGIC_LessOrEqual = 1,
  QVMATH_LOGIC_Equal = 2,
  QVMATH_LOGIC_GreaterOrEqual = 3,
  QVMATH_LOGIC_GreaterThan = 4,
};

// Operations of qvMath_setBitMask.
enum QVMATH_BITMASK_Operation : int {
  QVMATH_BITMASK_SetAll = 1,
  QVMATH_BITMASK_ClearAll = 2,
  QVMATH_BITMASK_Set = 3,
  QVMATH_BITMASK_Clear = 4,
  QVMATH_BITMASK_Toggle = 5,
  QVMATH_BITMASK_Test = 6,
  QVMATH_BITMASK_Invert = 7,
  QVMATH_BITMASK_AnySet = 8,
  QVMATH_BITMASK_LowestSet = 9,
  QVMATH_BITMASK_HighestSet = 10,
};

extern "C" {

// --- comparisons ------------------------------------------------------------------------------
// True unless |a - b| exceeds the tolerance (so also when the difference is not a number).
bool qvMath_compareDoubles(double a, double b, double tolerance);
// The two master-unit values taken in UORs of the active model: true when they differ by no
// more than tolerancePercent per cent of the reference. Otherwise false and, when description
// is given, a short text of the difference (its caller's buffer holds it): the value
// ("%6.3f" and the master-unit label) when one side rounds to 0 UORs, else the difference in
// UORs ("PU"), in master units, or in per cent of the reference.
bool qvMath_compareDoublesAsMaster(double value, double reference, double tolerancePercent, WCharP description);
// True when the two lengths differ by no more than toleranceUors UORs; with inUors the values are
// UORs, otherwise master units of the model. On a mismatch description (when given) receives the
// value or the difference in master units with the model's label, or the difference in UORs.
bool qvMath_compareDoublesWithinUOR(double a, double b, DgnModelRefP model, double toleranceUors,
                                    WCharP description, bool inUors);
// a compared with b by a QVMATH_LOGIC_Operator.
bool qvMath_matchIntByOperator(int a, int op, int b);

// --- numbers as text --------------------------------------------------------------------------
// x rounded half up to n + 1 decimal places (not n): floor(x * 10^(n+1) + 0.5) / 10^(n+1).
double qvMath_roundToDecimalPlaces(double x, int n);
// Writes x with the given decimals ("%.*f"; negative: that many significant figures), trimmed to
// minDecimals (qvMath_trimDoubleAsTString) and without a final decimal separator. 0; 32768 for a
// null text. The text must hold the number.
int qvMath_formatDoubleAsString(WCharP text, double x, int minDecimals, int decimals);
// Writes x with "%.*lf" and the decimals that |n| significant figures need: n - e for e the
// whole part of log10 |x|, 1 when e exceeds n; 0 and values that are not finite get 1 decimal.
// 0; 32768 for a null text.
int qvMath_formatDoubleToSigFigsAsString(WCharP text, double x, int n);
// In place: blanks around the number removed, trailing zeros after the user's decimal separator
// removed (a separator is appended when there is none), then zeros appended up to minDecimals
// decimals ('12.500' -> '12.5' with 1, '12.000' -> '12.' with 0, '12' -> '12.0' with 1). The
// text must have room for the separator and minDecimals more characters. 0; 32768 for a null
// text or an exhausted heap.
int qvMath_trimDoubleAsTString(WCharP text, int minDecimals);
int qvMath_trimDoubleAsAString(char* text, int minDecimals);

// --- bits -------------------------------------------------------------------------------------
// Bits low to high (inclusive) of the value's low byte, or of the 32-bit value, shifted down;
// 0 when low is negative or above high (high is capped at the top bit).
int qvMath_extractBitsFromByte(int value, int low, int high);
uint32_t qvMath_extractBitsFromLong(uint32_t value, int low, int high);
// Bit array operation (QVMATH_BITMASK_Operation) on length bytes; bit n is bit n mod 8 of byte
// n / 8. SetAll, ClearAll, Invert: 0. Set, Clear, Toggle: 0, or 32768 for a bit outside the
// buffer. Test: 0 when set, 32768 when clear or outside. AnySet: 0 when a bit is set, else
// 32768. LowestSet, HighestSet: the bit number, -1 when none. Other operations: 0 when the bit
// lies in the buffer, else 32768. 32768 for a null buffer or a length of 0 or less.
int qvMath_setBitMask(int bit, uint8_t* buffer, int length, int operation);

// --- integer lists (host heap, count kept by the caller) ---------------------------------------
// Appends a positive value. 0; 32768 for a value of 0 or less, null arguments or an exhausted
// heap (list and count then unchanged).
int qvMath_addIntToList(int** list, int value, int* count);
// Frees the list and nulls the pointer; 32768 when there is nothing to free. count is not used.
int qvMath_freeIntList(int** list, int count);
// True when value is among the first count entries.
bool qvMath_isIntInList(const int* list, int count, int value);

// --- conversions ------------------------------------------------------------------------------
// *value from words[0] (low half) and words[1] (high half); 0, or 32768 for a null argument.
int qvMath_convert32BitTo64Bit(UInt64* value, const UInt32 words[2]);
// words[0] receives the low half, words[1] the high half; 0, or 32768 for a null argument.
int qvMath_convert64BitTo32Bit(UInt32 words[2], const UInt64* value);
// Writes the value, converted to double, with "%.0lf" into the wide text; 0 (32768 for null).
int qvMath_convert64BitToStringA(WCharP text, Int64 value);
// Copies n 2-D points into 3-D points with z 0. 0; 32768 for null arguments or n below 1.
int qvMath_convertDPoint2dTo3d(DPoint3d* out, const DPoint2d* in, int n);
// Angle in radians (0 to pi) between p2 - p1 and p3 - p2, in 3-D; 0 when either has no length
// or an argument is null.
double qvMath_angleBetweenThreePoints(const DPoint3d* p1, const DPoint3d* p2, const DPoint3d* p3);

}  // extern "C"
