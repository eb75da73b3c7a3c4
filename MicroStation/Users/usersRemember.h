// usersRemember: the remembered login of this workstation, what the automatic log-in presents
// for an individual user.
//
// A password login with the store-password setting on (and the user's store-password privilege)
// issues a remembered-login token: its hash goes into the user's entry of the users file, the
// token itself with the login name into "Quorvex.login" beside the settings file, which only its
// owner may read (0600, written whole to a private temporary and renamed). Neither the password
// nor a hash of it is kept anywhere. Changing or resetting the password revokes the token.
#pragma once

#include <cstddef>

#include "MicroStation/Common/usersProfile.h"

extern "C" {

// The remembered token of login (exact, case-sensitive) into token (size bytes, at least
// USERS_TOKEN_CHARS). 0, or 32768 when none is remembered for that login (token emptied).
int users_readRememberedLogin(const char* login, char* token, size_t size);
// Issues a new remembered-login token for the member of the users list with that login, saves
// the users file and writes the workstation's file. 0, or 32768 (nothing is remembered then).
int users_rememberLogin(const char* login);
// Removes the workstation's remembered login (the file). 0.
int users_forgetRememberedLogin(void);

}  // extern "C"
