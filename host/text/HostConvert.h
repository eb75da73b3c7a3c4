// The host's text converters between 8-bit text of the current C locale and wide text.
//
// Conversions never fail on content: bytes the locale cannot decode become U+FFFD, and wide
// characters it cannot encode become '?', so the host's strings and converters always produce a
// text. Results count what was written including the terminator.
#pragma once

#include <string>
#include <string_view>

#include "host/text/HostTypes.h"

extern "C" {

// Converts 8-bit locale text to wide text. srcLen is the number of bytes to read, or -1 for a
// terminated text (conversion stops at a terminator either way). Writes at most dstChars units
// including a terminator, never half a surrogate pair, and returns the units written including
// the terminator. With dst null or dstChars 0 or less nothing is written and the result is the
// units the whole conversion needs including the terminator. A null src gives 0.
int mdlCnv_convertMultibyteToUnicode(CharCP src, int srcLen, WCharP dst, int dstChars);

// Converts wide text to 8-bit locale text, the same way round: at most dstBytes bytes including
// a terminator, never part of a multibyte character; the bytes written including the
// terminator, or the bytes needed for a null dst or dstBytes 0 or less; 0 for a null src.
int mdlCnv_convertUnicodeToMultibyte(WCharCP src, int srcLen, CharP dst, int dstBytes);

// The design-file storage form of doubles: IEEE 754 binary64, little-endian. Converts the value
// in place to (from) that form; on a little-endian IEEE machine both are the identity. A null
// pointer is ignored.
void mdlCnv_doubleToFileFormat(double* value);
void mdlCnv_doubleFromFileFormat(double* value);

}  // extern "C"

namespace hostText {

// The whole-text forms the host's string classes use (same rules as above, no size limit).
std::u16string fromLocale(std::string_view text);
std::string toLocale(std::u16string_view text);

}  // namespace hostText
