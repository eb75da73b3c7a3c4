// usersFuncNames: the first name and initials of a full name (see usersFuncNames.h).
#include "MicroStation/Common/usersFuncNames.h"

#include <cstddef>

#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;
// Cuts a first name or a pair of initials out of a full name, emptying the output before the name
// is checked so that a failed call leaves no old text.
bool isBlank(WChar c) { return c == u' ' || c == u'\t'; }

}  // namespace

extern "C" {

QV_EXPORT int usersFunc_getFirstName(WCharP out, WCharCP fullName) {
  if (!out) return kError;
  out[0] = u'\0';
  if (!fullName) return kError;
  size_t i = 0;
  while (isBlank(fullName[i])) ++i;
  size_t n = 0;
  // Stops after 64 characters, so out needs room for 65 with the terminator.
  while (fullName[i + n] && !isBlank(fullName[i + n]) && n < 64) {
    out[n] = fullName[i + n];
    ++n;
  }
  out[n] = u'\0';
  if (n) out[0] = rt_towupper(out[0]);
  return 0;
}

QV_EXPORT int usersFunc_getInitials(WCharP out, WCharCP fullName) {
  if (!out) return kError;
  out[0] = out[1] = u'\0';
  if (!fullName || !*fullName) return kError;
  out[0] = rt_towupper(fullName[0]);
  // Only a space separates here, and the second letter keeps its case: "Ann lee" gives A and l.
  for (size_t i = 1; fullName[i]; ++i)
    if (fullName[i] == u' ') {
      out[1] = fullName[i + 1];
      break;
    }
  return 0;
}

}  // extern "C"
