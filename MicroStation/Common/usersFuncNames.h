// usersFuncNames: the parts of a user's full name that texts of several areas use (the users area's
// dialogs, report names): the first name and the initials.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// The first blank-separated word (64 characters at most) with its first letter in upper case.
int usersFunc_getFirstName(WCharP out, WCharCP fullName);
// Two characters: the first upper-cased and the one after the first blank, or only the first.
int usersFunc_getInitials(WCharP out, WCharCP fullName);

}  // extern "C"
