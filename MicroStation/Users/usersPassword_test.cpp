// Tests of passwords and tokens: verifiers, the user's own change and the administrator's reset,
// remembered logins, batch tokens and the check of a login against the users list.
#include "MicroStation/Users/usersPassword.h"

#include "MicroStation/Users/usersTesting.h"

using namespace usersTesting;

namespace {

class Passwords : public Fixture {};

// Uses EXPECT because ASSERT returns without a value and so compiles only in void functions. The
// matching confirmation leaves both hash fields equal.
UserProfile withPassword(const std::string& login, const char* password) {
  UserProfile u = user(login);
  EXPECT_EQ(users_setPassword(&u, password, password, false), 0);
  return u;
}

// Two users share one password, so any difference between their verifiers comes from the salt.
TEST_F(Passwords, VerifiersAreSaltedAndCheckTheWholePassword) {
  UserProfile a = withPassword("a", "Correct horse"), b = withPassword("b", "Correct horse");
  EXPECT_EQ(std::string(a.cPasswordVerifierA).rfind("$argon2id$", 0), 0u);
  EXPECT_STRNE(a.cPasswordVerifierA, b.cPasswordVerifierA);  // a salt each
  EXPECT_NE(a.ulPasswordHash, 0u);
  EXPECT_EQ(a.ulConfirmHash, a.ulPasswordHash);
  // "Correct horse" is 7 + 1 + 5 = 13 characters.
  EXPECT_EQ(a.iPasswordLength, 13);
  EXPECT_TRUE(users_verifyPassword(&a, "Correct horse"));
  // The wrong ones differ in case, by a missing last character, by a trailing space, and by being
  // empty.
  for (const char* wrong : {"correct horse", "Correct hors", "Correct horse ", ""}) EXPECT_FALSE(users_verifyPassword(&a, wrong)) << wrong;
}

TEST_F(Passwords, ResetAndOwnChange) {
  UserProfile u = user("ann");
  // The administrator's reset: a mismatching confirmation is what the checks before save report.
  ASSERT_EQ(users_setPassword(&u, "first", "frist", true), 0);
  List list{u};
  UsersCheckResult r;
  // The reset itself succeeds in spite of "frist"; the mismatch is stored in ulConfirmHash and
  // surfaces only in this check.
  EXPECT_FALSE(users_checkAllUserSettings(list, &r));
  EXPECT_EQ(r.check, USERSCHECK_ConfirmMismatch);
  ASSERT_EQ(users_setPassword(&u, "first", "first", true), 0);
  EXPECT_TRUE(u.bMustChangePassword);

  char token[USERS_TOKEN_CHARS];
  ASSERT_EQ(users_issueRememberToken(&u, token, sizeof token), 0);
  // Taken after the token is issued, so the comparison below also shows that a refused change
  // leaves the remembered login in place.
  const UserProfile before = u;
  // Each row gets past the checks before the one it aims at. In the last row both texts are empty
  // and would match, so only the test for emptiness can refuse them.
  struct Case {
    const char *current, *next, *confirm;
    int result;
  } refused[] = {
      {"wrong", "second", "second", USERSAUTH_WrongPassword},
      {"first", "second", "secnod", USERSAUTH_ConfirmMismatch},
      {"first", "", "", USERSAUTH_EmptyNewPassword},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(users_changeOwnPassword(&u, c.current, c.next, c.confirm), c.result) << c.current << "/" << c.next;
    EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0) << "nothing changes";
  }
  EXPECT_EQ(users_changeOwnPassword(&u, "first", "second", "second"), USERSAUTH_Ok);
  EXPECT_TRUE(users_verifyPassword(&u, "second"));
  EXPECT_FALSE(users_verifyPassword(&u, "first"));
  // The reset above had set the flag; the user's own change passes mustChange as false and so
  // clears it.
  EXPECT_FALSE(u.bMustChangePassword);
  EXPECT_FALSE(users_verifyRememberToken(&u, token)) << "a password change revokes the remembered login";
}

TEST_F(Passwords, LoginChecksOnlyTheFirstEntryOfALogin) {
  UserProfile legacy = user("old");
  // With no verifier and a length of 3 the entry takes the PasswordNotUsable branch. With length 0
  // it would answer WrongPassword.
  legacy.ulPasswordHash = legacy.ulConfirmHash = 0;  // as read from a file of an earlier version
  legacy.iPasswordLength = 3;
  // The members are numbered from 1 in this order: sam, the second sam, drafters, old. The table
  // expects these numbers.
  List list{withPassword("sam", "first"), withPassword("sam", "second"), group("drafters"), legacy};
  // member is 0 only where no entry has the login; a refused credential still reports the entry
  // that was tried.
  struct Case {
    const char *login, *password;
    bool groupLogin;
    int result, member;
  } cases[] = {
      {"sam", "first", false, USERSAUTH_Ok, 1},
      {"sam", "second", false, USERSAUTH_WrongPassword, 1},  // the duplicate would match
      {"Sam", "first", false, USERSAUTH_NoSuchLogin, 0},
      {"sam", "", true, USERSAUTH_EmptyPassword, 1},         // not a group
      {"drafters", "", true, USERSAUTH_Ok, 3},
      {"drafters", "", false, USERSAUTH_EmptyPassword, 3},
      {"drafters", "guess", true, USERSAUTH_WrongPassword, 3},
      {"old", "abc", false, USERSAUTH_PasswordNotUsable, 4},
      {"nobody", "x", false, USERSAUTH_NoSuchLogin, 0},
  };
  for (const Case& c : cases) {
    UserProfile out{};
    // Starts at -1 so that an expected 0 proves that the function wrote it.
    int member = -1;
    EXPECT_EQ(users_authenticate(list, c.login, USERSCRED_Password, c.password, c.groupLogin, &out, &member), c.result)
        << c.login << "/" << c.password;
    EXPECT_EQ(member, c.member) << c.login;
    if (c.result == USERSAUTH_Ok) {
      EXPECT_STREQ(out.cLoginNameA, c.login);
    } else {
      EXPECT_EQ(out.cLoginNameA[0], '\0') << "nothing copied";
    }
  }
}

TEST_F(Passwords, TokensLogInOnlyTheirOwnUser) {
  // Both users have the same password, so only the tokens tell them apart.
  UserProfile reporter = withPassword("reporter", "pw"), other = withPassword("other", "pw");
  reporter.ulPrivileges = users_normalisePrivileges(USERPRIV_Reporting);
  char remembered[USERS_TOKEN_CHARS], batch[USERS_TOKEN_CHARS], otherBatch[USERS_TOKEN_CHARS];
  ASSERT_EQ(users_issueRememberToken(&reporter, remembered, sizeof remembered), 0);
  ASSERT_EQ(users_issueBatchToken(&reporter, batch, sizeof batch), 0);
  ASSERT_EQ(users_issueBatchToken(&other, otherBatch, sizeof otherBatch), 0);
  EXPECT_EQ(std::strlen(batch), USERS_TOKEN_CHARS - 1u);
  EXPECT_EQ(std::string(reporter.cBatchTokenHashA).find(batch), std::string::npos) << "only a hash is stored";
  List list{reporter, other};
  // The rows cover a missing, an empty and another user's token, and each kind offered as the
  // other. The last two kinds fail because the profile keeps a separate hash for each.
  struct Case {
    int credential;
    const char* secret;
    int result;
  } cases[] = {
      {USERSCRED_BatchToken, batch, USERSAUTH_Ok},
      {USERSCRED_BatchToken, nullptr, USERSAUTH_BadBatchToken},
      {USERSCRED_BatchToken, "", USERSAUTH_BadBatchToken},
      {USERSCRED_BatchToken, otherBatch, USERSAUTH_BadBatchToken},
      {USERSCRED_BatchToken, remembered, USERSAUTH_BadBatchToken},
      {USERSCRED_RememberToken, remembered, USERSAUTH_Ok},
      {USERSCRED_RememberToken, batch, USERSAUTH_BadRememberToken},
  };
  for (const Case& c : cases) {
    UserProfile out{};
    EXPECT_EQ(users_authenticate(list, "reporter", c.credential, c.secret, false, &out, nullptr), c.result)
        << c.credential << " " << (c.secret ? c.secret : "(none)");
    // A job gains what the entry grants and nothing more.
    if (c.result == USERSAUTH_Ok) {
      EXPECT_EQ(out.ulPrivileges, reporter.ulPrivileges);
    }
  }
  // Revokes in the list's own entry, since that is what users_authenticate reads; the local
  // reporter is not consulted.
  users_revokeBatchToken(&list.at(1));
  EXPECT_EQ(users_authenticate(list, "reporter", USERSCRED_BatchToken, batch, false, nullptr, nullptr), USERSAUTH_BadBatchToken);
  // A new remembered token replaces the old one.
  char again[USERS_TOKEN_CHARS];
  // The profile has room for one remembered hash, so issuing again overwrites it and the first
  // token stops working.
  ASSERT_EQ(users_issueRememberToken(&list.at(1), again, sizeof again), 0);
  EXPECT_FALSE(users_verifyRememberToken(&list.at(1), remembered));
  EXPECT_TRUE(users_verifyRememberToken(&list.at(1), again));
}

TEST_F(Passwords, VerifiersOfOtherCostsAreMadeAgainAtLogin) {
  UserProfile u = withPassword("ann", "pw");  // minimal costs
  EXPECT_EQ(users_rehashIfNeeded(&u, "pw"), 0);
  // Raises the current costs while the verifier keeps its minimal ones, so from here on it counts
  // as outdated.
  users_setMinimalHashCostForTests(false);
  // The costs differ now, so the 0 comes from the password check: a wrong password must not
  // replace the verifier.
  EXPECT_EQ(users_rehashIfNeeded(&u, "wrong"), 0);
  const std::string old = u.cPasswordVerifierA;
  EXPECT_EQ(users_rehashIfNeeded(&u, "pw"), 1);
  EXPECT_NE(old, u.cPasswordVerifierA);
  EXPECT_TRUE(users_verifyPassword(&u, "pw"));
  EXPECT_EQ(u.ulConfirmHash, u.ulPasswordHash);
  // The new verifier has the current costs, so a second call finds nothing to do and the caller
  // need not save again.
  EXPECT_EQ(users_rehashIfNeeded(&u, "pw"), 0);
}

}  // namespace
