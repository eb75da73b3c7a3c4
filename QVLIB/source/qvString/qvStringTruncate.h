// qvStringTruncate: shortens texts for display, with an ellipsis text where the cut was made.
//
// Owns cutting at the left, in the middle or at the right, around a single separator, at the
// right end of a text, and at whole members of a separated list from the right. Each function
// has an 8-bit twin (suffix A) that behaves alike on bytes. A null ellipsis is the empty text,
// except in qvStringTruncate_right (where it means "...") and qvStringTruncate_atRightSeparator
// (which always uses "...").
#pragma once

#include <cstddef>

#include "host/text/HostTypes.h"

// Where a text that is too long is cut and the ellipsis put.
enum QVSTRING_TRUNCATE_Align {
  QVSTRING_TRUNCATE_Left = 0,    // the ellipsis first, the end of the text kept
  QVSTRING_TRUNCATE_Middle = 1,  // start and end kept, the ellipsis between them
  QVSTRING_TRUNCATE_Right = 2,   // start kept, the ellipsis last
};

extern "C" {

// Copies src into dst; a text of more than n characters is cut to n - 1 with the ellipsis at the
// place align gives. 0 for a text copied whole, else the length of dst; -1 for a null dst or
// src, an ellipsis of n or more characters, or an unknown align (dst is then not written).
int qvStringTruncate_simple(WCharP dst, WCharCP src, WCharCP ellipsis, size_t n, int align);
int qvStringTruncate_simpleA(char* dst, const char* src, const char* ellipsis, size_t n, int align);

// As simple for align 0 and 2. Otherwise a text shorter than n is copied whole (result: its
// length); a text with exactly one separator keeps its longer side beside the ellipsis when
// that fits; else the middle cut. The sixth and seventh arguments have no effect.
int qvStringTruncate_atSeparator(WCharP dst, WCharCP src, WCharCP ellipsis, WChar separator, size_t n,
                                 WCharCP ignoredText, size_t ignoredSize, int align);
int qvStringTruncate_atSeparatorA(char* dst, const char* src, const char* ellipsis, char separator, size_t n,
                                  const char* ignoredText, size_t ignoredSize, int align);

// A copy of at most n characters whose end is replaced by the ellipsis ("..." when null) when
// src was longer, so that dst has exactly n characters; the length of dst, 0 for null dst or src
// or n below 4. An ellipsis of n or more characters is not placed (the copy is only cut).
int qvStringTruncate_right(WCharP dst, WCharCP src, WCharCP ellipsis, size_t n);
int qvStringTruncate_rightA(char* dst, const char* src, const char* ellipsis, size_t n);

// In place: cuts the text at its last separator, again and again, until it has at most n minus
// the ellipsis length characters, then appends the ellipsis. With quotes, a separator inside a
// quoted member (an odd number of the quote characters after it) is not cut at: the whole member
// goes. Without separators the text is cut at n minus the ellipsis length. 0 (the 8-bit form
// 32768 when the text already fits), or 32768 for a null text or n below 4.
int qvStringTruncate_atRightSeparatorExt(WCharP text, WCharCP ellipsis, WChar separator, size_t n, WCharCP quotes);
int qvStringTruncate_atRightSeparatorAExt(char* text, const char* ellipsis, char separator, size_t n,
                                          const char* quotes);
// The same with the ellipsis "..." and no quote characters; the 8-bit form works on a wide copy.
int qvStringTruncate_atRightSeparator(WCharP text, WChar separator, size_t n);
int qvStringTruncate_atRightSeparatorA(char* text, char separator, size_t n);

}  // extern "C"
