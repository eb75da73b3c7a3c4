// qvMSWideChar: the host's wide text against the Windows wide character.
//
// Owns the copies between the two (one UTF-16 unit each here, so conversions are copies), the
// removal of a leading byte-order mark from Windows text, and UTF-8 conversion into Windows wide
// text.
#pragma once

#include <cstddef>

#include "host/text/HostTypes.h"
#include "qvTChar/qvTChar.h"

extern "C" {

// Host text to Windows text (plus-one): min(length, n) characters and a terminator; the count.
// (size_t)-1 and nothing written for a null pointer, dst equal to src, or n 0.
size_t qvMSWideChar_fromMSWChar(MSWideChar* dst, const MSWChar* src, size_t n);
// Windows text to host text (whole-buffer): a leading byte-order mark (U+FEFF) is skipped and at
// most n-1 characters of the rest copied and terminated; the count. 0 and nothing written for
// a null pointer, dst equal to src, or n 0.
size_t qvMSWideChar_toMSWChar(MSWChar* dst, const MSWideChar* src, size_t n);
// qvMSWChar_fromUTF8 with both pointers required (else 0).
size_t qvMSWideChar_fromUTF8(MSWideChar* dst, const char* src8, size_t n);
// qvMSWChar_toUTF8 with n = the wide length + 1 (so text needing more bytes than it has
// characters is cut); dst8 must hold that many bytes.
size_t qvMSWideChar_toUTF8(char* dst8, const MSWideChar* wide);

}  // extern "C"
