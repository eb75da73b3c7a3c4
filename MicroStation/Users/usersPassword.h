// usersPassword: passwords and tokens of the users list.
//
// A password is kept as a salted, slow verifier (Argon2id, libsodium's crypto_pwhash_str) in
// the profile's cPasswordVerifierA and checked with crypto_pwhash_str_verify, which compares in
// constant time. The typed password is the caller's buffer: these functions read it, never copy
// it elsewhere and never log it; the caller wipes it (users_wipeSecret) once done.
//
// Tokens are 32 random bytes written as 43 URL-safe base64 characters. The profile stores only
// a hash of a token (BLAKE2b-256, 64 hexadecimal digits), so the users file holds nothing that
// logs a user in. A remembered-login token lets the automatic login in without the password;
// changing or resetting the password revokes it. A batch token lets a batch job log in as the
// user it names, with the privileges of that user's entry and nothing more.
//
// Passwords of an earlier version (a 32-bit hash without verifier) are never accepted: the
// administrator sets them again.
#pragma once

#include <cstddef>

#include "MicroStation/Common/userProfile.h"
#include "qvList/qvList.h"

enum {
  USERS_TOKEN_CHARS = 44,  // a token's text with its terminator
};

// Results of users_changeOwnPassword and users_authenticate.
typedef enum UsersAuthResult {
  USERSAUTH_Ok = 0,
  USERSAUTH_MissingArgument = 1,
  USERSAUTH_NoSuchLogin = 2,      // no member has the login
  USERSAUTH_WrongPassword = 3,    // the first member with the login does not accept the password
  USERSAUTH_EmptyPassword = 4,    // nothing typed, and not a group login of a group
  USERSAUTH_PasswordNotUsable = 5,  // the member has no verifier (a password of an earlier version)
  USERSAUTH_BadRememberToken = 6,
  USERSAUTH_BadBatchToken = 7,
  USERSAUTH_ConfirmMismatch = 8,  // a new password and its confirmation differ
  USERSAUTH_EmptyNewPassword = 9,
  USERSAUTH_HashFailed = 10,      // the verifier could not be made (memory)
} UsersAuthResult;

// The credential a login presents to users_authenticate.
typedef enum UsersCredential {
  USERSCRED_Password = 0,        // the typed password (empty: a group login without password)
  USERSCRED_RememberToken = 1,   // the remembered-login token of the automatic login
  USERSCRED_BatchToken = 2,      // the batch token a job carries
} UsersCredential;

extern "C" {

// --- passwords -----------------------------------------------------------------------------------
// Makes a verifier of the password; 0, or 32768 (verifier emptied).
int users_hashPassword(char verifier[USERS_VERIFIER_CHARS], const char* password);
// True when the profile has a verifier and it accepts the password.
bool users_verifyPassword(const UserProfile* profile, const char* password);
// Sets the password (an administrator's reset or the user manager's new user): the verifier,
// the length, the password hash (the verifier's check value) and the confirmation hash (equal
// when the confirmation matches, else different, which the checks before save report). An empty
// password removes the password. The remembered-login token is revoked. 0 or 32768.
int users_setPassword(UserProfile* profile, const char* password, const char* confirmation, bool mustChange);
// A user's own change: the current password must be accepted first; the new one must match its
// confirmation and not be empty. Clears the must-change flag and revokes the remembered login.
// A UsersAuthResult; nothing changes unless USERSAUTH_Ok.
int users_changeOwnPassword(UserProfile* profile, const char* currentPassword, const char* newPassword,
                            const char* confirmation);
// After a successful password login: when the verifier was made with other costs than the
// current ones, makes it again from the password. 1 when it changed (the caller saves the users
// file), else 0.
int users_rehashIfNeeded(UserProfile* profile, const char* password);
// Overwrites a secret in memory (sodium_memzero).
void users_wipeSecret(void* buffer, size_t size);

// --- tokens --------------------------------------------------------------------------------------
// Issues a new remembered-login (batch) token: the token text goes to out (USERS_TOKEN_CHARS),
// its hash to the profile, replacing any earlier one. 0 or 32768.
int users_issueRememberToken(UserProfile* profile, char* out, size_t size);
int users_issueBatchToken(UserProfile* profile, char* out, size_t size);
bool users_verifyRememberToken(const UserProfile* profile, const char* token);
bool users_verifyBatchToken(const UserProfile* profile, const char* token);
void users_revokeRememberToken(UserProfile* profile);
void users_revokeBatchToken(UserProfile* profile);

// --- the check of a login ------------------------------------------------------------------------
// Finds the first member whose login equals login exactly and checks the credential against it
// only (a later duplicate is never tried). A password login needs a non-empty password the
// verifier accepts, or an empty one for a group when groupLogin is set; token logins need a
// token whose hash the member stores. On USERSAUTH_Ok the member is copied to out (may be null);
// *member (may be null) receives the member's number from 1, or 0. A UsersAuthResult.
int users_authenticate(QVLIB_LINKEDLISTNODE* list, const char* login, int credential, const char* secret,
                       bool groupLogin, UserProfile* out, int* member);

// Test support: true makes new verifiers with libsodium's minimum costs (fast tests); false
// restores the interactive costs.
void users_setMinimalHashCostForTests(bool minimal);

}  // extern "C"
