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

#include "MicroStation/Common/userProfile.h"

extern "C" {

// The remembered token of login (exact, case-sensitive) into token (size bytes, at least
// USERS_TOKEN_CHARS). 0, or 32768 when none is remembered for that login (token emptied).
int users_readRememberedLogin(const char* login, char* token, size_t size);
// Issues a new remembered-login token for the member of the users list with that login, saves
// the users file and writes the workstation's file. 0, or 32768 (nothing is remembered then).
int users_rememberLogin(const char* login);
// Forgets the workstation's remembered login: removes the file and revokes the token's hash in
// the users file, for the user login (may be null) and for the user the file names when its
// token is that user's; the users file is saved when a hash went. 0, or 32768 when that save
// failed.
int users_forgetRememberedLogin(const char* login);

}  // extern "C"
