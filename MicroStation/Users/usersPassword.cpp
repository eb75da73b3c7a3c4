// usersPassword: salted slow password verifiers, random tokens stored as hashes, and the check
// of a login's credential against the users list. libsodium provides the hash (Argon2id), the
// random bytes, the token hash (BLAKE2b) and the constant-time compares.
//
// State: the hash costs (interactive, or libsodium's minimum in tests); sodium_init runs once.
#include "MicroStation/Users/usersPassword.h"

#include <sodium.h>

#include <cstring>
#include <string>

#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersInternal.h"
#include "platform/rt_guard.h"
#include "qvMath/qvMathChecksum.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Affects new verifiers and the rehash test only. Checking a password takes the costs from the
// verifier string, so verifiers of either setting stay valid after a switch.
bool gMinimalCost = false;

// The static runs sodium_init at the first call and keeps the answer, including a failure, for the
// life of the process. A result of 1 means already initialised, hence >= 0.
bool ready() {
  static const bool ok = sodium_init() >= 0;
  return ok;
}

// Change this together with memLimit: both go into a new verifier, and users_rehashIfNeeded
// compares both.
unsigned long long opsLimit() { return gMinimalCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE; }
size_t memLimit() { return gMinimalCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE; }

// The stored form of a token: BLAKE2b-256 of its text in hexadecimal.
void tokenHash(char out[USERS_TOKENHASH_CHARS], const char* token) {
  // 32 bytes give 64 digits plus the terminator. USERS_TOKENHASH_CHARS must be at least 65, as
  // sodium_bin2hex aborts the program on a shorter buffer.
  unsigned char digest[32];
  // No key and no salt, so the same token gives the same hash and can be compared later. A fast
  // hash is enough because a token is 32 random bytes, unlike a password someone chose.
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token), std::strlen(token), nullptr, 0);
  sodium_bin2hex(out, USERS_TOKENHASH_CHARS, digest, sizeof digest);
}

int issueToken(char* stored, char* out, size_t size) {
  // The size is tested first because sodium_bin2base64 aborts on a short buffer. 32 bytes are 256
  // bits, at 6 bits a character 43 characters, and the terminator makes 44.
  if (!stored || !out || size < USERS_TOKEN_CHARS || !ready()) return kError;
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  sodium_bin2base64(out, size, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  // Clears the raw bytes only; the token text stays in out, and the caller has to wipe it.
  sodium_memzero(bytes, sizeof bytes);
  tokenHash(stored, out);
  return 0;
}

bool verifyToken(const char* stored, const char* token) {
  // A revoked or never issued token leaves an empty stored hash, whose length fails here, so no
  // token can match it. The length test also keeps the compare within the stored text.
  if (!stored || !token || !*token || std::strlen(stored) != USERS_TOKENHASH_CHARS - 1 || !ready()) return false;
  char presented[USERS_TOKENHASH_CHARS];
  tokenHash(presented, token);
  return sodium_memcmp(presented, stored, USERS_TOKENHASH_CHARS - 1) == 0;
}

// The password as a count of characters of the locale, as the user manager shows it.
int32_t characters(const char* password) {
  int32_t n = 0;
  // Counts the bytes that do not continue a UTF-8 character. "é" is C3 A9: C3 is counted, A9
  // masked with C0 gives 80 and is skipped, so the result is 1.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(password); *p; ++p)
    if ((*p & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

namespace usersImpl {

// 0 is reserved for "no password", so a verifier whose checksum happens to be 0 gets 1 instead.
uint32_t verifierStamp(const char* verifier) {
  if (!verifier || !*verifier) return 0;
  uint32_t stamp = qvMath_encodeAString(verifier);
  return stamp ? stamp : 1;
}

// sodium_memzero is used because the compiler may drop a plain memset on a buffer that is not read
// again.
void wipe(void* buffer, size_t size) {
  if (buffer && size) sodium_memzero(buffer, size);
}

// Returns an empty string when libsodium cannot start. Callers must test for it, since
// users_setPassword takes an empty password as removal.
std::string oneTimePassword() {
  // Leaves out i, l, o, I, O, 0 and 1, which are easily confused when copied by hand. 55
  // characters remain.
  static const char kAlphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string out;
  if (!ready()) return out;
  // The -1 excludes the terminator, so the index runs from 0 to 54, each equally likely.
  for (int i = 0; i < 16; ++i) out += kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  return out;
}

}  // namespace usersImpl

extern "C" {

QV_EXPORT int users_hashPassword(char verifier[USERS_VERIFIER_CHARS], const char* password) {
  if (!verifier || !password) return kError;
  // Emptied before anything can fail, so an error from here on never leaves an old verifier in the
  // buffer.
  verifier[0] = '\0';
  if (!ready()) return kError;
  static_assert(USERS_VERIFIER_CHARS >= crypto_pwhash_STRBYTES);
  if (crypto_pwhash_str(verifier, password, std::strlen(password), opsLimit(), memLimit()) != 0) {
    verifier[0] = '\0';
    return kError;
  }
  return 0;
}

QV_EXPORT bool users_verifyPassword(const UserProfile* profile, const char* password) {
  if (!profile || !password || !profile->cPasswordVerifierA[0] || !ready()) return false;
  // Works on a copy with a forced terminator, so a field filled to its last byte cannot make the
  // check read beyond it.
  char verifier[USERS_VERIFIER_CHARS];
  std::memcpy(verifier, profile->cPasswordVerifierA, sizeof verifier);
  verifier[sizeof verifier - 1] = '\0';
  return crypto_pwhash_str_verify(verifier, password, std::strlen(password)) == 0;
}

QV_EXPORT int users_setPassword(UserProfile* profile, const char* password, const char* confirmation, bool mustChange) {
  if (!profile || !password) return kError;
  char verifier[USERS_VERIFIER_CHARS] = "";
  // An empty password skips the hash and leaves the verifier empty, which gives length 0 and hash
  // 0. A failed hash returns before the profile is touched.
  if (*password && users_hashPassword(verifier, password) != 0) return kError;
  std::memcpy(profile->cPasswordVerifierA, verifier, sizeof verifier);
  profile->iPasswordLength = characters(password);
  profile->ulPasswordHash = usersImpl::verifierStamp(verifier);
  const size_t n = std::strlen(password);
  // sodium_memcmp reads n bytes of both texts, so the lengths must be equal first. A null
  // confirmation counts as a mismatch, and the complement stored then differs from the hash
  // whatever its value.
  const bool confirmed = confirmation && std::strlen(confirmation) == n && sodium_memcmp(password, confirmation, n) == 0;
  // A different confirmation hash is what the checks before save report as a mismatch.
  profile->ulConfirmHash = confirmed ? profile->ulPasswordHash : ~profile->ulPasswordHash;
  profile->bMustChangePassword = *password && mustChange;
  users_revokeRememberToken(profile);
  return 0;
}

QV_EXPORT int users_changeOwnPassword(UserProfile* profile, const char* currentPassword, const char* newPassword,
                            const char* confirmation) {
  if (!profile || !currentPassword || !newPassword || !confirmation) return USERSAUTH_MissingArgument;
  // Tested before the password so that an entry without a verifier gets its own answer instead of
  // a wrong-password one.
  if (!profile->cPasswordVerifierA[0]) return USERSAUTH_PasswordNotUsable;
  if (!users_verifyPassword(profile, currentPassword)) return USERSAUTH_WrongPassword;
  if (!*newPassword) return USERSAUTH_EmptyNewPassword;
  const size_t n = std::strlen(newPassword);
  if (std::strlen(confirmation) != n || sodium_memcmp(newPassword, confirmation, n) != 0) return USERSAUTH_ConfirmMismatch;
  // All refusals come before this call, and users_setPassword hashes before it writes, so each
  // result other than USERSAUTH_Ok leaves the profile unchanged.
  if (users_setPassword(profile, newPassword, confirmation, false) != 0) return USERSAUTH_HashFailed;
  return USERSAUTH_Ok;
}

QV_EXPORT int users_rehashIfNeeded(UserProfile* profile, const char* password) {
  if (!profile || !password || !profile->cPasswordVerifierA[0] || !ready()) return 0;
  // A verifier that cannot be parsed gives -1 and passes this test too; the password check below
  // then rejects it.
  if (crypto_pwhash_str_needs_rehash(profile->cPasswordVerifierA, opsLimit(), memLimit()) == 0) return 0;
  // Without this check a wrong password would be hashed and stored in place of the real one.
  if (!users_verifyPassword(profile, password)) return 0;
  char verifier[USERS_VERIFIER_CHARS];
  if (users_hashPassword(verifier, password) != 0) return 0;
  std::memcpy(profile->cPasswordVerifierA, verifier, sizeof verifier);
  // Both values are set together, or the checks before save would report a confirmation mismatch.
  profile->ulPasswordHash = profile->ulConfirmHash = usersImpl::verifierStamp(verifier);
  return 1;
}

QV_EXPORT void users_wipeSecret(void* buffer, size_t size) { usersImpl::wipe(buffer, size); }

QV_EXPORT int users_issueRememberToken(UserProfile* profile, char* out, size_t size) {
  // A null profile is passed on as a null target, which issueToken refuses.
  return issueToken(profile ? profile->cRememberTokenHashA : nullptr, out, size);
}
QV_EXPORT int users_issueBatchToken(UserProfile* profile, char* out, size_t size) {
  return issueToken(profile ? profile->cBatchTokenHashA : nullptr, out, size);
}
QV_EXPORT bool users_verifyRememberToken(const UserProfile* profile, const char* token) {
  return profile && verifyToken(profile->cRememberTokenHashA, token);
}
QV_EXPORT bool users_verifyBatchToken(const UserProfile* profile, const char* token) {
  return profile && verifyToken(profile->cBatchTokenHashA, token);
}
QV_EXPORT void users_revokeRememberToken(UserProfile* profile) {
  if (profile) std::memset(profile->cRememberTokenHashA, 0, sizeof profile->cRememberTokenHashA);
}
QV_EXPORT void users_revokeBatchToken(UserProfile* profile) {
  if (profile) std::memset(profile->cBatchTokenHashA, 0, sizeof profile->cBatchTokenHashA);
}

QV_EXPORT int users_authenticate(QVLIB_LINKEDLISTNODE* list, const char* login, int credential, const char* secret,
                       bool groupLogin, UserProfile* out, int* member) {
  if (member) *member = 0;
  if (!list || !login || !*login) return USERSAUTH_MissingArgument;
  return rt::guarded(static_cast<int>(USERSAUTH_MissingArgument), [&]() -> int {
    int number = 0;
    const UserProfile* found = nullptr;
    // Starts at list->next because the first node is only the head. Nodes without data are counted
    // but not matched, so the number stays the position in the list.
    for (QVLIB_LINKEDLISTNODE* n = list->next; n && !found; n = n->next) {
      ++number;
      if (n->data && std::strcmp(static_cast<UserProfile*>(n->data)->cLoginNameA, login) == 0)
        found = static_cast<UserProfile*>(n->data);
    }
    if (!found) return USERSAUTH_NoSuchLogin;
    // Set before the credential is checked, so a refused login still tells which member was tried.
    if (member) *member = number;
    int result = USERSAUTH_Ok;
    switch (credential) {
      case USERSCRED_Password:
        // An empty secret passes only when the caller allows group logins and the entry is a
        // group. A typed password for an entry without a verifier is refused, as not usable if it
        // has a password length, otherwise as wrong.
        if (!secret || !*secret)
          result = groupLogin && users_isGroup(found) ? USERSAUTH_Ok : USERSAUTH_EmptyPassword;
        else if (!found->cPasswordVerifierA[0])
          result = found->iPasswordLength > 0 ? USERSAUTH_PasswordNotUsable : USERSAUTH_WrongPassword;
        else if (!users_verifyPassword(found, secret))
          result = USERSAUTH_WrongPassword;
        break;
      case USERSCRED_RememberToken:
        if (!users_verifyRememberToken(found, secret)) result = USERSAUTH_BadRememberToken;
        break;
      case USERSCRED_BatchToken:
        if (!users_verifyBatchToken(found, secret)) result = USERSAUTH_BadBatchToken;
        break;
      default: return USERSAUTH_MissingArgument;
    }
    // out is written on success only; after a refusal it still holds what the caller put there.
    if (result == USERSAUTH_Ok && out) *out = *found;
    return result;
  });
}

QV_EXPORT void users_setMinimalHashCostForTests(bool minimal) { gMinimalCost = minimal; }

}  // extern "C"
