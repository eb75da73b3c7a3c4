// nlStringAsList: the base library's texts that hold lists: member access and comparison,
// numeric members and ranges, and the conversion between numeric lists and bit masks.
//
// Members are the tokens of nlString_getTokenSizedExt* (separator set, quote set where a
// function takes one; blanks skipped and trimmed where a function says so); a member count counts
// every read that consumes characters, empty members included. Members of any length are read
// whole. Bit masks are caller-owned byte arrays: bit i is bit i mod 8 of byte i div 8 and stands
// for the number i + offset. 8-bit functions have the suffix A or none, wide ones W. Nothing here
// keeps state; status results are 0 and 0x8000.
#pragma once

extern "C" {

// --- member access and comparison --------------------------------------------------------------

// Where member index (from 0) begins, blanks included; null when the list has fewer members, the
// index is negative, or list or separators is null.
char* nlString_listGetEntryA(const char* list, const char* separators, const char* quotes,
                             int index);
char16_t* nlString_listGetEntryW(const char16_t* list, const char16_t* separators,
                                 const char16_t* quotes, int index);
// Number of members: a separator at the very end opens no further member, two in a row make an
// empty one, an empty list has none. 0 for a null list or separator set.
int nlString_listGetSize(const char* list, const char* separators, const char* quotes);
// 1 when a member, blanks skipped and trimmed, equals value (ignoring case when noCase is set).
// 0 for a null list or value.
int nlString_listIsMemberExt(const char* list, const char* value, const char* separators,
                             const char* blanks, const char* quotes, int noCase);
int nlString_listIsMemberA(const char* list, const char* value, const char* separators,
                           const char* blanks, int noCase);
// The wide texts converted to 8-bit text of the current locale, then nlString_listIsMemberExt.
int nlString_listIsMemberW(const char16_t* list, const char16_t* value,
                           const char16_t* separators, const char16_t* blanks, int noCase);
// 1 when the lists hold the same non-empty members (blanks skipped and trimmed): with anyOrder
// in any order, each a member of the other; without it pairwise in order, extra members at the
// end of the second list not looked at. 0 for a null list or a first list without members.
int nlString_listsAreSame(const char* first, const char* second, const char* separators,
                          const char* blanks, int noCase, int anyOrder);

// --- numbers and ranges --------------------------------------------------------------------------

// The offset just after the first member (and its separator) whose decimal value (a member that
// is no number reads as 0) lies closer than tolerance to value; -1 when none does or an argument
// is null.
int nlStringAsList_findDoubleA(double value, const char* list, const char* separators,
                               double tolerance);
int nlStringAsList_findDoubleW(double value, const char16_t* list, const char16_t* separators,
                               double tolerance);
// 1 when the text without blanks and tabs is not empty and holds only digits, ".", "," and "-".
// *listFlag (when given) becomes 1 when a "," or "-" occurs, else 0.
int nlStringAsList_isNumericRange(const char* text, int* listFlag);
// 1 when the text is one integer (allowed with allowSingle) or two joined by "-", either
// possibly negative ("5 - 8", "-5-8", "-5--2"). *low holds a minimum on entry and receives the
// low end when that is not below it; *high holds a maximum that applies when it is greater than
// the minimum (a high end beyond it gives 0), and receives the high end, or the low end for a
// single value. Without high a range must not descend. *rangeFlag becomes 1 for a range.
int nlString_isValidNumericRangeA(const char* text, int allowSingle, int* low, int* high,
                                  int* rangeFlag);
int nlString_isValidNumericRangeW(const char16_t* text, int allowSingle, int* low, int* high,
                                  int* rangeFlag);
// 1 when a member of the list matches value: a numeric value (digits, optional leading minus)
// within a member that is a valid range (its ends go to *low and *high, *rangeFlag is set; the
// entry values of *low and *high bound the range test), or any value that the member, taken as
// a wildcard pattern of level, matches (nlString_matchWithWildcardsExt*).
int nlStringAsList_matchStringInAlphaNumericRangeA(const char* list, const char* value,
                                                   int level, const char* skip, const char* trim,
                                                   const char* remove, const char* separators,
                                                   const char* quotes, int* low, int* high,
                                                   int* rangeFlag, int caseSensitive);
int nlStringAsList_matchStringInAlphaNumericRangeW(
    const char16_t* list, const char16_t* value, int level, const char16_t* skip,
    const char16_t* trim, const char16_t* remove, const char16_t* separators,
    const char16_t* quotes, int* low, int* high, int* rangeFlag, int caseSensitive);

// --- bit masks -----------------------------------------------------------------------------------

// Clears all size bytes of the mask, then sets the bit of each number (less offset) and of each
// ascending range "a-b" of the comma list (blanks removed); a member made of a minus sign and a
// number n stands for 0 to n; equal or reversed ends, empty members and bits beyond the mask set
// nothing. 0x8000 for a null mask or text.
int nlString_buildBitMaskFromStringA(unsigned char* mask, const char* text, int size, int offset);
int nlString_buildBitMaskFromStringW(unsigned char* mask, const char16_t* text, int size,
                                     int offset);
// Writes the set bits of the mask as a list: numbers (bit + offset) joined by ",", runs of
// neighbours as "a-b" ("1-3,5,7-9"); the empty text for an empty mask. The buffer must have
// room. 0x8000 for a null text or mask.
int nlString_buildStringFromBitMaskA(char* text, const unsigned char* mask, int size, int offset);
int nlString_buildStringFromBitMaskW(char16_t* text, const unsigned char* mask, int size,
                                     int offset);

}  // extern "C"
