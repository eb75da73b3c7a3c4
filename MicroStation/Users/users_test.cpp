// Tests of users, groups and privileges: the privilege rules, the checks before save, look-ups,
// sorting and display names.
#include "MicroStation/Main/mainLinks.h"
#include "MicroStation/Users/users.h"

#include <functional>

#include "MicroStation/Users/usersTesting.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

using namespace usersTesting;

namespace {

// Most tests here walk a table of cases and print the case name or text when one fails. Profiles
// come from user() and group(), which start out valid, so a case changes only what it is about.
// List turns them into the linked list that the functions under test take, and frees it at the end
// of its scope. Fixture makes messages recorded boxes, which the tests read back through dlgHost,
// and resets the process state after each test. Members are numbered from one, dialog rows from
// zero.
class Users : public Fixture {};

constexpr uint32_t kAdd = USERPRIV_AddFeatureTables;  // set whenever feature tables are not locked

TEST_F(Users, NormalisingFollowsEachRuleInOrder) {
  // The whole word is compared, so out must name every bit that survives, and a stray bit fails as
  // well. Dependent bits fall in a chain: Reporting, Certify and TransientWatermarks without
  // PlaceMarkerCells lose Certify first, then the transient bit that rests on it, which leaves
  // Reporting and kAdd.
  struct Case {
    const char* name;
    uint32_t in, out;
  } cases[] = {
      {"edit implies view", USERPRIV_EditFeatureTables, USERPRIV_EditFeatureTables | USERPRIV_ViewFeatureTables | kAdd},
      {"suggest needs conform", USERPRIV_SuggestFeatures, kAdd},
      {"suggest with conform", USERPRIV_SuggestFeatures | USERPRIV_Conform, USERPRIV_SuggestFeatures | USERPRIV_Conform | kAdd},
      // Rule 3 clears the table lock before rule 5 looks at it.
      {"table lock needs discipline lock", USERPRIV_LockFeatureTables, kAdd},
      {"both locks", USERPRIV_LockDisciplines | USERPRIV_LockFeatureTables, USERPRIV_LockDisciplines | USERPRIV_LockFeatureTables},
      {"auto-start needs draft", USERPRIV_AutoStartDrafting, kAdd},
      {"certify with reporting and markers",
       USERPRIV_Reporting | USERPRIV_PlaceMarkerCells | USERPRIV_Certify | USERPRIV_TransientWatermarks,
       USERPRIV_Reporting | USERPRIV_PlaceMarkerCells | USERPRIV_Certify | USERPRIV_TransientWatermarks | kAdd},
      {"certify without markers takes transient watermarks along",
       USERPRIV_Reporting | USERPRIV_Certify | USERPRIV_TransientWatermarks, USERPRIV_Reporting | kAdd},
      {"sign without signature markers takes transient signatures along",
       USERPRIV_SignDrawing | USERPRIV_TransientSignatures, kAdd},
      {"sign with signature markers",
       USERPRIV_PlaceSignatureMarkers | USERPRIV_SignDrawing | USERPRIV_TransientSignatures,
       USERPRIV_PlaceSignatureMarkers | USERPRIV_SignDrawing | USERPRIV_TransientSignatures | kAdd},
      {"administrator implies user manager and branding", USERPRIV_Administrator,
       USERPRIV_Administrator | kUsersAdministratorImplied | kAdd},
      {"modify branding needs brand new file", USERPRIV_ModifyBranding, kAdd},
      {"other bits stay", USERPRIV_Group | USERPRIV_LockStandard | USERPRIV_WatermarkTrueScale,
       USERPRIV_Group | USERPRIV_LockStandard | USERPRIV_WatermarkTrueScale | kAdd},
  };
  for (const Case& c : cases) EXPECT_EQ(users_normalisePrivileges(c.in), c.out) << c.name;
  // A normalised word must come back unchanged. If an early rule depended on a bit that a later
  // rule sets or clears, the second pass would differ here.
  for (const Case& c : cases) EXPECT_EQ(users_normalisePrivileges(c.out), c.out) << c.name << " (stable)";
}

TEST_F(Users, ChecksBeforeSaveFindTheFirstProblem) {
  using Edit = std::function<void(UserProfile&)>;
  // Each edit breaks a valid user in one respect, so the check reported is the one provoked. Where
  // several checks could apply, the edit fills in the rest: "user without password" zeroes both
  // hashes, because zeroing one alone would also be a mismatch with the builder's 77.
  struct Case {
    const char* name;
    Edit edit;  // applied to the second of three members
    int check;
  } cases[] = {
      {"valid", [](UserProfile&) {}, USERSCHECK_Ok},
      {"empty login", [](UserProfile& u) { u.cLoginNameA[0] = '\0'; }, USERSCHECK_NoLogin},
      {"semicolon in a group's login", [](UserProfile& u) { u = group("a;b"); }, USERSCHECK_InvalidChar},
      {"apostrophe in a full name", [](UserProfile& u) { USERS_SET(u, cFullNameA, "Pat O'Neil"); }, USERSCHECK_Apostrophe},
      {"apostrophe in a group is allowed", [](UserProfile& u) { u = group("o'group"); }, USERSCHECK_Ok},
      {"user without password", [](UserProfile& u) { u.ulPasswordHash = u.ulConfirmHash = 0; }, USERSCHECK_NoPassword},
      {"group without password", [](UserProfile& u) { u = group("drafters"); }, USERSCHECK_Ok},
      {"locked tables without tables",
       [](UserProfile& u) { u.ulPrivileges |= USERPRIV_LockDisciplines | USERPRIV_LockFeatureTables; }, USERSCHECK_NoFeatureTables},
      {"locked tables with tables",
       [](UserProfile& u) {
         // The privileges are the same as in the case before; the one table name is what turns
         // NoFeatureTables into Ok.
         u.ulPrivileges |= USERPRIV_LockDisciplines | USERPRIV_LockFeatureTables;
         USERS_SET(u, cLockedFeatureTablesA, "Roads");
       },
       USERSCHECK_Ok},
      {"no tool privilege", [](UserProfile& u) { u.ulPrivileges = USERPRIV_Configure | USERPRIV_StorePassword; }, USERSCHECK_NoToolPrivileges},
      {"administrator without user manager", [](UserProfile& u) { u.ulPrivileges = USERPRIV_Administrator; }, USERSCHECK_AdminUserManager},
      {"markers without certification library",
       [](UserProfile& u) {
         // Both cell names are given, which leaves the empty library as the only gap.
         u.ulPrivileges |= USERPRIV_PlaceMarkerCells;
         USERS_SET(u, cCertMarkerCellA, "M");
         USERS_SET(u, cWatermarkCellA, "W");
       },
       USERSCHECK_NoCellLibrary},
      {"signature markers without signature library",
       [](UserProfile& u) {
         // The certification library is filled in on purpose: it must not count as the signature
         // library.
         u.ulPrivileges |= USERPRIV_PlaceSignatureMarkers;
         USERS_SET(u, cCertCellLibraryA, "cert.cel");
       },
       USERSCHECK_NoCellLibrary},
      {"markers without watermark cell",
       [](UserProfile& u) {
         // Library and marker cell are present, so the result can only come from the empty
         // watermark cell.
         u.ulPrivileges |= USERPRIV_PlaceMarkerCells;
         USERS_SET(u, cCertCellLibraryA, "cert.cel");
         USERS_SET(u, cCertMarkerCellA, "M");
       },
       USERSCHECK_NoCells},
      {"signature markers without signature cell",
       [](UserProfile& u) {
         // The signature side of the case above: only the signature cell is left empty.
         u.ulPrivileges |= USERPRIV_PlaceSignatureMarkers;
         USERS_SET(u, cSigCellLibraryA, "sig.cel");
         USERS_SET(u, cSigMarkerCellA, "S");
       },
       USERSCHECK_NoCells},
      {"confirmation differs", [](UserProfile& u) { u.ulConfirmHash = 78; }, USERSCHECK_ConfirmMismatch},
      {"same login as the first member", [](UserProfile& u) { USERS_SET(u, cLoginNameA, "alice"); }, USERSCHECK_DuplicateLogin},
      {"logins differing in case are unique", [](UserProfile& u) { USERS_SET(u, cLoginNameA, "Alice"); }, USERSCHECK_Ok},
  };
  for (const Case& c : cases) {
    UserProfile second = user("bob");
    // An edit may replace the whole profile, as the group cases do, and then the login "bob" is
    // gone too. It has to run before the list is built, because the list holds copies.
    c.edit(second);
    List list{user("alice"), second, user("carol")};
    UsersCheckResult r;
    bool ok = users_checkAllUserSettings(list, &r);
    EXPECT_EQ(ok, c.check == USERSCHECK_Ok) << c.name;
    EXPECT_EQ(r.check, c.check) << c.name;
    // A duplicate is found at its first entry, everything else at the second member.
    if (c.check != USERSCHECK_Ok) {
      // With "alice" as members 1 and 2, the duplicate is reported as 1. The edited profile is
      // member 2, and reaching it also shows that the valid first member was passed.
      EXPECT_EQ(r.member, c.check == USERSCHECK_DuplicateLogin ? 1 : 2) << c.name;
    }
  }
}

TEST_F(Users, AbsentListIsValidAndEmptyListIsNot) {
  // No list means nothing to check, so this passes silently; the count of one box below covers
  // this call as well.
  EXPECT_TRUE(users_verifyAllUserSettings(nullptr, nullptr));
  List empty;
  EXPECT_FALSE(users_verifyAllUserSettings(nullptr, empty));
  ASSERT_EQ(dlgHost_shownCount(), 1);
  EXPECT_NE(lastBox().text, nullptr);
  // Only the sentence itself is looked for, so text added around it in the box does not fail the
  // test.
  EXPECT_NE(std::u16string(lastBox().text).find(std::u16string(usersText::kNoUsersDefined)), std::u16string::npos);
}

// The hook below captures nothing and records its arguments in these two globals. Rows start at
// zero, so -1 means that no row was selected.
int gSelectedRow = -1;
bool gClearedPasswords = false;

TEST_F(Users, VerifyShowsTheFirstProblemAndSelectsItsRow) {
  users_setSelectRowHook([](void*, int row, bool clear) {
    gSelectedRow = row;
    gClearedPasswords = clear;
  });
  // The texts are compared whole, including the login and the count put into them. Only the
  // mismatch, 77 against 1 for "dan", asks for the password fields to be cleared, since both have
  // to be typed again.
  struct Case {
    UserProfile third;
    int dialogId;
    std::u16string text;
    bool clears;
  } cases[] = {
      {[] { UserProfile u = user("x;y"); return u; }(), DIALOGID_MsgBox,
       u"WARNING: The user name 'x;y' contains an invalid character: ';'.", false},
      {[] { UserProfile u = user("dan"); u.ulConfirmHash = 1; return u; }(), DIALOGID_MsgBox,
       u"WARNING: The password for user 'dan' does not match the confirmed password.\n\nPlease type the passwords again", true},
      {user("alice"), DIALOGID_MsgBoxLarge, u"WARNING: There are 2 instances of User login 'alice'. The login field must be unique.", false},
  };
  for (const Case& c : cases) {
    // Drops the box of the previous case, so that the count of one and lastBox() speak for this
    // case alone.
    dlgHost_reset();
    gSelectedRow = -1;
    List list{user("alice"), user("bob"), c.third};
    // A made-up dialog pointer that nothing may dereference; the hook ignores its first argument.
    EXPECT_FALSE(users_verifyAllUserSettings(reinterpret_cast<void*>(1), list));
    ASSERT_EQ(dlgHost_shownCount(), 1);
    EXPECT_EQ(lastBox().dialogId, c.dialogId);
    EXPECT_EQ(std::u16string(lastBox().text), c.text);
    // The duplicate selects the first "alice", row 0, although the added member is the third; the
    // other problems select that third member, row 2.
    EXPECT_EQ(gSelectedRow, c.text.find(u"instances") != std::u16string::npos ? 0 : 2);
    EXPECT_EQ(gClearedPasswords, c.clears);
  }
  mainLinks_handOver();  // the plug-in's own hook again for the tests that follow
}

TEST_F(Users, LookUpsIgnoreCaseSortAndUniquenessDoNot) {
  List list{user("bob", "Bob Brown"), user("admin"), user("Admin"), user("al")};
  // Both "admin" and "Admin" match when case is ignored, and the earlier one in the list, member
  // 2, is returned.
  EXPECT_EQ(users_getProfileFromLoginName(list, u"ADMIN"), &list.at(2));
  EXPECT_EQ(users_getProfileFromFullName(list, u"bob brown"), &list.at(1));
  EXPECT_EQ(users_getProfileFromLoginName(list, u"nobody"), nullptr);
  EXPECT_EQ(users_getProfileFromLoginName(nullptr, u"bob"), nullptr);
  // The same two logins count as different here, so the list is valid.
  EXPECT_TRUE(users_checkAllUserSettings(list, nullptr));
  users_sortList(list);
  // Capitals sort before small letters, which puts "Admin" ahead of "admin"; "admin" precedes "al"
  // because d comes before l.
  EXPECT_EQ(list.logins(), (std::vector<std::string>{"Admin", "admin", "al", "bob"}));
}

TEST_F(Users, DisplayNamesAndTheirParts) {
  // size counts characters including the terminating null: 6 leaves room for "Alice", and cutting
  // the text short still returns 0. An empty full name keeps the space before the bracket.
  struct Build {
    const char16_t *full, *login;
    size_t size;
    int result;
    std::u16string out;
  } builds[] = {
      {u"Alice Smith", u"alice", 64, 0, u"Alice Smith (alice)"},
      {u"", u"drafters", 64, 0, u" (drafters)"},
      {u"Alice Smith", u"", 64, 0, u"Alice Smith"},
      {u"Alice Smith", u"alice", 6, 0, u"Alice"},
      {u"", u"", 64, kError, u""},
  };
  for (const Build& b : builds) {
    // The old contents show that the failing case empties the buffer instead of leaving it alone.
    WChar out[64] = u"junk";
    EXPECT_EQ(users_buildDisplayName(out, b.full, b.login, b.size), b.result);
    EXPECT_EQ(std::u16string(out), b.out);
  }
  EXPECT_EQ(users_buildDisplayName(nullptr, u"a", u"b", 8), kError);

  char name[USERS_FULLNAME_CHARS], login[USERS_LOGIN_CHARS];
  // Blanks are trimmed around the name and also inside the brackets.
  EXPECT_EQ(users_splitDisplayName(name, login, "  Alice Smith  ( alice ) "), 0);
  EXPECT_STREQ(name, "Alice Smith");
  EXPECT_STREQ(login, "alice");
  EXPECT_EQ(users_splitDisplayName(name, nullptr, "Bob"), 0);
  EXPECT_STREQ(name, "Bob");
  EXPECT_EQ(users_splitDisplayName(nullptr, nullptr, "Bob"), kError);

  WChar first[65], initials[3] = {};
  usersFunc_getFirstName(first, u"  john smith");
  EXPECT_EQ(std::u16string(first), u"John");
  // Only the first initial is raised to a capital; the second stays as typed, hence "Js". A single
  // word gives one letter.
  usersFunc_getInitials(initials, u"john smith");
  EXPECT_EQ(std::u16string(initials), u"Js");
  usersFunc_getInitials(initials, u"madonna");
  EXPECT_EQ(std::u16string(initials), u"M");
}

TEST_F(Users, TheCurrentUserKeepsNoVerifierOrTokenHash) {
  UserProfile u = user("ann", "Ann Lee");
  ASSERT_EQ(users_setPassword(&u, "pw", "pw", false), 0);
  char token[USERS_TOKEN_CHARS];
  users_issueRememberToken(&u, token, sizeof token);
  // Overwriting the first token's text does no harm, as the test needs only the hashes left in u.
  users_issueBatchToken(&u, token, sizeof token);
  ASSERT_EQ(users_setCurrentUser(&u), 0);
  EXPECT_STREQ(gSettings.currentUser.cLoginNameA, "ann");
  EXPECT_EQ(gSettings.currentUser.ulPrivileges, u.ulPrivileges);
  // The fields are compared over their full width, so bytes left behind a leading null would fail
  // too.
  const UserProfile zero{};
  EXPECT_EQ(std::memcmp(gSettings.currentUser.cPasswordVerifierA, zero.cPasswordVerifierA, sizeof zero.cPasswordVerifierA), 0);
  EXPECT_EQ(std::memcmp(gSettings.currentUser.cRememberTokenHashA, zero.cRememberTokenHashA, sizeof zero.cRememberTokenHashA), 0);
  EXPECT_EQ(std::memcmp(gSettings.currentUser.cBatchTokenHashA, zero.cBatchTokenHashA, sizeof zero.cBatchTokenHashA), 0);
}

TEST_F(Users, TypeNamesAndTheGroupList) {
  UserProfile g = group("drafters"), u = user("ann");
  // The order matters: the null call further down repeats the last name written, which has to be
  // "User" by then. Each result is copied into a string before the next call.
  EXPECT_EQ(std::u16string(users_getUserTypeName(&g)), u"Group");
  EXPECT_EQ(std::u16string(users_getUserTypeName(&u)), u"User");
  EXPECT_EQ(std::u16string(users_getUserTypeName(nullptr)), u"User");  // the buffer's last contents
  List list{g, u, group("checkers")};
  // Starts as null and is built up by the callback, one call per member. The user "ann" adds
  // nothing, and the semicolon between groups is the character that the login check refuses.
  WChar* groups = nullptr;
  qvList_processMembers(list, users_buildGroupStringAsList, &groups);
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(std::u16string(groups), u"drafters;checkers");
  qvStringDynamic_free(&groups);
}

}  // namespace
