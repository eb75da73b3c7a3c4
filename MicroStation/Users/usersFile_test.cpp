// Tests of the users file: the line format, reading back what was written, the tamper checks,
// lines of earlier versions, write failures, and saves of several processes at once.
#include "MicroStation/Users/usersFile.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "MicroStation/Users/usersTesting.h"
#include "qvConfig/qvConfig.h"
#include "qvMath/qvMathChecksum.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

using namespace usersTesting;

namespace {

class UsersFile : public Fixture {
 public:
  std::u16string path = dir.win("Quorvex.pwl");
  void writeText(const std::string& text) { std::ofstream(dir / "Quorvex.pwl", std::ios::binary) << text; }
  std::string fileText() { return rt::testing::readBytes(dir / "Quorvex.pwl"); }
  std::vector<std::string> fileLines() {
    std::vector<std::string> out;
    std::string t = fileText();
    for (size_t s = 0, e; s < t.size(); s = e + 1) out.push_back(t.substr(s, (e = t.find('\n', s)) - s));
    return out;
  }
};

std::string h(const std::string& text) { return std::to_string(qvMath_encodeAString(text.c_str())); }
std::string hs(const std::string& text) { return std::to_string(static_cast<int32_t>(qvMath_encodeAString(text.c_str()))); }

// Every field filled, so that each check has something to guard.
UserProfile everything() {
  UserProfile u = user("jdoe", "Jane Doe");
  users_setPassword(&u, "s3cret", "s3cret", true);
  u.ulPrivileges = users_normalisePrivileges(USERPRIV_Administrator | USERPRIV_Conform | USERPRIV_Reporting |
                                             USERPRIV_PlaceMarkerCells | USERPRIV_Certify | USERPRIV_LockDisciplines |
                                             USERPRIV_LockFeatureTables | USERPRIV_PlaceSignatureMarkers |
                                             USERPRIV_SignDrawing | USERPRIV_LockStandard | USERPRIV_NativeDiscipline);
  USERS_SET(u, cDisciplinesA, "North,South");
  USERS_SET(u, cReportingDatabaseA, "Reports");
  USERS_SET(u, cCertMarkerCellA, "CERTMARK");
  USERS_SET(u, cWatermarkCellA, "$(WM_CELL)");
  USERS_SET(u, cSigMarkerCellA, "SIGMARK");
  USERS_SET(u, cSignatureCellA, "SIGNATURE");
  USERS_SET(u, cLockedFeatureTablesA, "Roads,Rail");
  USERS_SET(u, cCertCellLibraryA, "cert.cel");
  USERS_SET(u, cSigCellLibraryA, "sig.cel");
  USERS_SET(u, cLockedStandardA, "Civil,Survey");
  char token[USERS_TOKEN_CHARS];
  users_issueRememberToken(&u, token, sizeof token);
  users_issueBatchToken(&u, token, sizeof token);
  return u;
}

TEST_F(UsersFile, LineFormatIsPinned) {
  UserProfile u = user("ann", "Ann Lee");
  u.ulPasswordHash = u.ulConfirmHash = 0x80000001u;  // written signed
  const std::string first = "ann;" + h("ann") + ";Ann Lee;" + h("Ann Lee") + ";-2147483647;6;" +
                            std::to_string(u.ulPrivileges) + ";;;;;;";
  const std::string expected = first + ";" + hs(first) + ";;;;" + hs(";;") + ";;0;" + hs("0") + ";;;0;;;" + hs(";0;;") + "\n";
  List list{u};
  ASSERT_EQ(users_writeUsersFile(path.c_str(), list), 0);
  EXPECT_EQ(fileText(), expected);
  // No lock file is left behind, nor a temporary.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// tests/golden/users.pwl was made apart from this code from the line format: an administrator
// with every field and a group. Reading it and writing it again gives the same bytes.
TEST_F(UsersFile, GoldenFileReadsAndWritesAgainByteForByte) {
  const char* root = std::getenv("QV_SOURCE_DIR");
  const std::string golden = std::string(root ? root : ".") + "/tests/golden/users.pwl";
  const std::string bytes = rt::testing::readBytes(golden);
  ASSERT_FALSE(bytes.empty()) << golden;
  writeText(bytes);
  List back;
  ASSERT_EQ(users_readUsersFile(back, path.c_str()), 0);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  ASSERT_EQ(back.logins(), (std::vector<std::string>{"drafters", "jdoe"}));
  const UserProfile& j = back.at(2);
  EXPECT_STREQ(j.cFullNameA, "Jane Doe");
  EXPECT_EQ(j.ulPasswordHash, 0x9abc1234u);
  EXPECT_EQ(j.ulConfirmHash, 0x9abc1234u);
  EXPECT_EQ(j.iPasswordLength, 6);
  EXPECT_STREQ(j.cDisciplinesA, "North,South");
  EXPECT_STREQ(j.cSignatureCellA, "SIGCELL");
  EXPECT_STREQ(j.cLockedStandardA, "Civil");
  EXPECT_STREQ(j.cPasswordVerifierA, "$argon2id$v=19$m=8,t=1,p=1$c2FsdHNhbHQ$aGFzaGhhc2hoYXNo");
  EXPECT_TRUE(j.bMustChangePassword);
  EXPECT_EQ(std::string(j.cBatchTokenHashA), std::string(64, 'b'));
  EXPECT_TRUE(users_isGroup(&back.at(1)));
  List written;
  users_appendProfile(written, &back.at(2));
  users_appendProfile(written, &back.at(1));
  ASSERT_EQ(users_writeUsersFile(dir.win("again.pwl").c_str(), written), 0);
  EXPECT_EQ(rt::testing::readBytes(dir / "again.pwl"), bytes);
}

TEST_F(UsersFile, WrittenProfilesReadBackAlike) {
  UserProfile full = everything(), negative = user("neg");
  negative.ulPasswordHash = negative.ulConfirmHash = 0xFFFFFFFEu;
  USERS_SET(negative, cPasswordVerifierA, "$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA");  // any verifier text
  List list{full, negative, group("drafters")};
  ASSERT_EQ(users_writeUsersFile(path.c_str(), list), 0);
  EXPECT_NE(fileText().find("neg;" + h("neg") + ";Some One;" + h("Some One") + ";-2;"), std::string::npos);
  List back;
  ASSERT_EQ(users_readUsersFile(back, path.c_str()), 0);
  ASSERT_EQ(back.logins(), (std::vector<std::string>{"drafters", "jdoe", "neg"}));  // sorted
  EXPECT_EQ(std::memcmp(&back.at(2), &full, sizeof full), 0);
  EXPECT_EQ(std::memcmp(&back.at(3), &negative, sizeof negative), 0);
  EXPECT_TRUE(users_verifyPassword(&back.at(2), "s3cret"));
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

TEST_F(UsersFile, LockedFieldsAreWrittenOnlyWithTheirBits) {
  UserProfile u = user("ann");
  USERS_SET(u, cLockedStandardA, "Civil");
  USERS_SET(u, cDisciplinesA, "North");
  u.ulPrivileges |= USERPRIV_LockDisciplines;  // but neither lock standard nor native discipline
  List list{u};
  ASSERT_EQ(users_writeUsersFile(path.c_str(), list), 0);
  std::string line = fileLines()[0];
  EXPECT_EQ(line.find("Civil"), std::string::npos);
  EXPECT_NE(line.find(";North;"), std::string::npos);           // field 8
  EXPECT_NE(line.find(";;0;" + hs("0") + ";;"), std::string::npos);  // empty fields 19 and 22
}

TEST_F(UsersFile, FieldsWhoseLockIsOffReadBackEmpty) {
  UserProfile u = user("ann");
  USERS_SET(u, cDisciplinesA, "North,South");
  USERS_SET(u, cLockedFeatureTablesA, "Roads");
  USERS_SET(u, cLockedStandardA, "Civil");
  List list{u};
  ASSERT_EQ(users_writeUsersFile(path.c_str(), list), 0);
  List back;
  ASSERT_EQ(users_readUsersFile(back, path.c_str()), 0);
  const UserProfile& r = back.at(1);
  const UserProfile zero{};
  // Whole fields, not only their first byte: nothing of the old text stays in the record.
  EXPECT_EQ(std::memcmp(r.cDisciplinesA, zero.cDisciplinesA, sizeof zero.cDisciplinesA), 0);
  EXPECT_EQ(std::memcmp(r.cLockedFeatureTablesA, zero.cLockedFeatureTablesA, sizeof zero.cLockedFeatureTablesA), 0);
  EXPECT_EQ(std::memcmp(r.cLockedStandardA, zero.cLockedStandardA, sizeof zero.cLockedStandardA), 0);
}

// Field number n (from 1) of a line replaced by text, the check values left as they were.
std::string edited(const std::string& line, int n, const std::string& text) {
  size_t start = 0;
  for (int i = 1; i < n; ++i) start = line.find(';', start) + 1;
  size_t end = line.find(';', start);
  return line.substr(0, start) + text + line.substr(end == std::string::npos ? line.size() : end);
}

TEST_F(UsersFile, EachCheckRevealsItsEdit) {
  List list{everything(), user("zed")};
  ASSERT_EQ(users_writeUsersFile(path.c_str(), list), 0);
  const std::vector<std::string> good = fileLines();
  struct Case {
    int field;
    std::string text;
  } cases[] = {
      {1, "jdoe2"},      {3, "Jane Dou"},     {7, "4294967295"},  {8, "East"},       {12, "Roads"},
      {13, "other.cel"}, {15, "SIGMARK2"},    {16, "SIGNATURX"},  {17, "x.cel"},     {20, "1"},
      {23, "$argon2id$forged"},               {24, "0"},          {25, ""},          {26, std::string(64, 'a')},
  };
  for (const Case& c : cases) {
    dlgHost_reset();
    writeText(edited(good[0], c.field, c.text) + "\n" + good[1] + "\n");
    List back;
    ASSERT_EQ(users_readUsersFile(back, path.c_str()), 0);
    EXPECT_EQ(back.logins(), std::vector<std::string>{"zed"}) << "field " << c.field;
    ASSERT_EQ(dlgHost_shownCount(), 1) << "field " << c.field;
    std::u16string login = c.field == 1 ? rt::fromUtf8(c.text) : u"jdoe";
    EXPECT_EQ(std::u16string(lastBox().text),
              u"WARNING: The file:\n '" + path + u"'\nhas been tampered with or corrupted.\n\nThe user with login name '" +
                  login + u"' has not been imported.");
  }
}

// The lines of a file with "ann" (a verifier, no other field filled) and "zed".
std::vector<std::string> writeAnnAndZed(UsersFile& t) {
  UserProfile ann = user("ann", "Ann Lee");
  EXPECT_EQ(users_setPassword(&ann, "s3cret", "s3cret", true), 0);
  List list{ann, user("zed")};
  EXPECT_EQ(users_writeUsersFile(t.path.c_str(), list), 0);
  return t.fileLines();
}
std::string administrator() { return std::to_string(users_normalisePrivileges(USERPRIV_Administrator | USERPRIV_Conform)); }

// Lines of earlier versions may carry a 0 for a check; a line with the verifier and token fields
// is this version's and must pass every check, or zeroing a check value would let any edit of
// what it covers through (here: Administrator granted, a check text changed, the password
// fields emptied).
TEST_F(UsersFile, ALineWithAVerifierMustPassEveryCheck) {
  const std::vector<std::string> good = writeAnnAndZed(*this);
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> edits;
  } cases[] = {
      {"first check zeroed", {{7, administrator()}, {14, "0"}}},
      {"second check zeroed", {{18, "0"}}},
      {"third check zeroed", {{20, "1"}, {21, "0"}}},
      {"extra check zeroed", {{23, ""}, {24, ""}, {25, ""}, {26, ""}, {27, "0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlgHost_reset();
    std::string line = good[0];
    for (const auto& [field, text] : c.edits) line = edited(line, field, text);
    writeText(line + "\n" + good[1] + "\n");
    List back;
    ASSERT_EQ(users_readUsersFile(back, path.c_str()), 0);
    EXPECT_EQ(back.logins(), std::vector<std::string>{"zed"});
    EXPECT_EQ(dlgHost_shownCount(), 1);
  }
}

// Check values are hashes of C strings: text after a NUL byte would be covered by none, so
// "ann\0" followed by any edit would check as "ann". A NUL in any field refuses the line.
TEST_F(UsersFile, ANulByteInAnyFieldRefusesTheLine) {
  const std::vector<std::string> good = writeAnnAndZed(*this);
  const std::string nul(1, '\0');
  // The forgery: everything after "ann\0" is out of reach of the login and first-line checks.
  std::string forged = edited(edited(edited(good[0], 1, "ann" + nul), 7, administrator()), 14, hs("ann"));
  std::vector<std::string> lines = {forged};
  for (int field : {3, 8, 16, 19, 22, 23, 25})
    lines.push_back(edited(good[0], field, "x" + nul + "y"));
  for (const std::string& line : lines) {
    dlgHost_reset();
    writeText(line + "\n" + good[1] + "\n");
    List back;
    ASSERT_EQ(users_readUsersFile(back, path.c_str()), 0);
    EXPECT_EQ(back.logins(), std::vector<std::string>{"zed"});
    ASSERT_EQ(dlgHost_shownCount(), 1);
    EXPECT_NE(std::u16string(lastBox().text).find(u"The user with login name 'ann' has not been imported."),
              std::u16string::npos);
  }
}

TEST_F(UsersFile, LinesOfEarlierVersionsAreAccepted) {
  auto firstPiece = [](const std::string& login, const std::string& rest) {
    return login + ";" + h(login) + ";Old Timer;" + h("Old Timer") + ";" + rest;
  };
  const std::string beforeChecks = firstPiece("pre", "12345;5;8;;;;;;;0");                      // ends after field 14
  const std::string p2 = firstPiece("two", "0;0;8;;;;;;");
  const std::string twoPieces = p2 + ";" + hs(p2) + ";S;C;L;" + hs("S;C;L");                   // ends after field 18
  const std::string p3 = firstPiece("adm", "0;0;1;;;;;;");
  const std::string threePieces = p3 + ";" + hs(p3) + ";;;;" + hs(";;") + ";;0;" + hs("0") + ";Std";  // no extra fields
  writeText(beforeChecks + "\r\n" + twoPieces + "\n\n" + threePieces);
  List back;
  ASSERT_EQ(users_readUsersFile(back, path.c_str()), 0);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  ASSERT_EQ(back.logins(), (std::vector<std::string>{"adm", "pre", "two"}));
  const UserProfile &adm = back.at(1), &pre = back.at(2), &two = back.at(3);
  // An old 32-bit password hash is not kept: the password must be set again.
  EXPECT_EQ(pre.ulPasswordHash, 0u);
  EXPECT_EQ(pre.iPasswordLength, 5);
  EXPECT_EQ(users_authenticate(back, "pre", USERSCRED_Password, "whatever", false, nullptr, nullptr), USERSAUTH_PasswordNotUsable);
  EXPECT_STREQ(pre.cSigMarkerCellA, "");
  EXPECT_STREQ(two.cSignatureCellA, "C");
  // An administrator always carries the user manager and branding; without the lock bit the
  // locked standard is dropped.
  EXPECT_EQ(adm.ulPrivileges, USERPRIV_Administrator | kUsersAdministratorImplied);
  EXPECT_STREQ(adm.cLockedStandardA, "");
}

TEST_F(UsersFile, TextsThatWouldBreakTheLineAreWrittenHarmlessly) {
  UserProfile u = user("ann", "Ann;1;2");
  USERS_SET(u, cReportingDatabaseA, "a\nb");
  List list{u};
  ASSERT_EQ(users_writeUsersFile(path.c_str(), list), 0);
  List back;
  ASSERT_EQ(users_readUsersFile(back, path.c_str()), 0);
  ASSERT_EQ(back.size(), 1);
  EXPECT_STREQ(back.at(1).cFullNameA, "Ann 1 2");
  EXPECT_STREQ(back.at(1).cReportingDatabaseA, "a b");
}

TEST_F(UsersFile, FailuresAskToRetryAndAreReported) {
  List list{user("ann")};
  const std::u16string nowhere = dir.win("missing\\Quorvex.pwl");
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  EXPECT_EQ(users_writeUsersFile(nowhere.c_str(), list), kError);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  EXPECT_EQ(lastBox().dialogId, DIALOGID_MsgBoxConfirm);
  EXPECT_EQ(std::u16string(lastBox().text).rfind(u"WARNING: Couldn't write to the user profile file:", 0), 0u);

  dlgHost_pushAnswer(ACTIONBUTTON_OK);      // retry once ...
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);  // ... then give up
  EXPECT_EQ(users_readUsersFile(list, nowhere.c_str()), kError);
  EXPECT_EQ(dlgHost_shownCount(), 3);
  EXPECT_EQ(list.logins(), std::vector<std::string>{"ann"}) << "the list stays as it was";
}

TEST_F(UsersFile, ASaveKeepsWhatOthersSavedMeanwhile) {
  UserProfile erin = user("erin", "Erin");
  List first{user("alice", "Alice"), user("bob", "Bob"), erin};
  ASSERT_EQ(users_writeUsersFile(path.c_str(), first), 0);
  List mine;
  ASSERT_EQ(users_readUsersFile(mine, path.c_str()), 0);

  // Another workstation adds dave and renames erin (its file replaces ours on disk).
  USERS_SET(erin, cFullNameA, "Erin Other");
  List theirs{user("alice", "Alice"), user("bob", "Bob"), erin, user("dave")};
  const std::u16string other = dir.win("other.pwl");
  ASSERT_EQ(users_writeUsersFile(other.c_str(), theirs), 0);
  std::filesystem::copy_file(dir / "other.pwl", dir / "Quorvex.pwl", std::filesystem::copy_options::overwrite_existing);

  // Here: alice renamed, bob deleted, carol added.
  USERS_SET(mine.at(1), cFullNameA, "Alice Mine");
  qvList_deleteMemberByIndex(mine, 1, 2);
  users_appendProfile(mine, &first.at(1));
  USERS_SET(mine.at(mine.size()), cLoginNameA, "carol");
  ASSERT_EQ(users_writeUsersFile(path.c_str(), mine), 0);

  List back;
  ASSERT_EQ(users_readUsersFile(back, path.c_str()), 0);
  ASSERT_EQ(back.logins(), (std::vector<std::string>{"alice", "carol", "dave", "erin"}));
  EXPECT_STREQ(back.at(1).cFullNameA, "Alice Mine");
  EXPECT_STREQ(back.at(4).cFullNameA, "Erin Other");
  EXPECT_EQ(mine.logins(), back.logins()) << "the list holds what was saved";
  // A save with nothing new from others leaves the members where they are.
  UserProfile* kept = &mine.at(1);
  ASSERT_EQ(users_writeUsersFile(path.c_str(), mine), 0);
  EXPECT_EQ(&mine.at(1), kept);
}

TEST_F(UsersFile, TwoProcessesSavingAtOnceLoseNoEntry) {
  List seed{user("root")};
  ASSERT_EQ(users_writeUsersFile(path.c_str(), seed), 0);
  constexpr int kChildren = 3, kEach = 8;
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Each child reads once and then saves one new user after another from its own list.
      QVLIB_LINKEDLISTNODE* list = users_createList();
      int failed = users_readUsersFile(list, path.c_str());
      for (int i = 0; i < kEach && !failed; ++i) {
        UserProfile u = user("c" + std::to_string(c) + "_" + std::to_string(i));
        users_appendProfile(list, &u);
        failed = users_writeUsersFile(path.c_str(), list);
      }
      _exit(failed ? 1 : 0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  List back;
  ASSERT_EQ(users_readUsersFile(back, path.c_str()), 0);
  std::set<std::string> logins;
  for (const std::string& l : back.logins()) logins.insert(l);
  EXPECT_EQ(back.size(), 1 + kChildren * kEach);
  EXPECT_EQ(logins.size(), static_cast<size_t>(1 + kChildren * kEach));
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

// The file holds verifiers and token hashes: a new one is readable by its folder's group only, a
// rewrite keeps the mode and group the administrator gave the file.
TEST_F(UsersFile, ANewFileIsNotWorldReadableAndARewriteKeepsModeAndGroup) {
  const bool root = geteuid() == 0;
  if (root) { ASSERT_EQ(chown(dir.path().c_str(), static_cast<uid_t>(-1), 23456), 0); }
  const mode_t old = umask(0);
  List list{user("ann")};
  ASSERT_EQ(users_writeUsersFile(path.c_str(), list), 0);
  umask(old);
  struct stat st;
  ASSERT_EQ(stat((dir / "Quorvex.pwl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) { EXPECT_EQ(st.st_gid, 23456u) << "the folder's group"; }
  ASSERT_EQ(chmod((dir / "Quorvex.pwl").c_str(), 0660), 0);
  if (root) { ASSERT_EQ(chown((dir / "Quorvex.pwl").c_str(), static_cast<uid_t>(-1), 34567), 0); }
  UserProfile bob = user("bob");
  users_appendProfile(list, &bob);
  ASSERT_EQ(users_writeUsersFile(path.c_str(), list), 0);
  ASSERT_EQ(stat((dir / "Quorvex.pwl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  if (root) { EXPECT_EQ(st.st_gid, 34567u); }
  List back;
  ASSERT_EQ(users_readUsersFile(back, path.c_str()), 0);
  EXPECT_EQ(back.size(), 2);
}

// Only a missing users file means a new installation. A file that is there but gives no valid
// entry (every line refused, empty, or not a file one can read) refuses every log-in; taking it
// for "no users" would hand Administrator to whoever starts next. Special files are refused at
// once: a FIFO must not hang the session, a link to /dev/zero must not be read without end.
TEST_F(UsersFile, AFileWithoutAValidEntryIsNoNewInstallation) {
  ASSERT_EQ(qvConfig_defineCfgVar(u"_QUORVEX_USERS_FILE", path.c_str(), ConfigurationVariableLevel::User), 0);
  List list{user("ann")};
  ASSERT_EQ(users_writeUsersFile(path.c_str(), list), 0);
  const std::string good = fileText();
  const std::string tampered = edited(good.substr(0, good.size() - 1), 3, "Someone Else") + "\n";
  for (const std::string& content : {tampered, std::string(), std::string("\n\n")}) {
    dlgHost_reset();
    writeText(content);
    EXPECT_EQ(users_readConfigDefinedPasswordFile(), kError);
    EXPECT_TRUE(users_isUsersFileUnusable());
    ASSERT_NE(users_getList(), nullptr);
    EXPECT_EQ(qvList_getSize(users_getList()), 0);
  }
  for (rt::testing::SpecialFile kind : rt::testing::kSpecialFiles) {
    SCOPED_TRACE(rt::testing::specialFileName(kind));
    ASSERT_TRUE(rt::testing::makeSpecialFile(dir / "Quorvex.pwl", kind));
    dlgHost_reset();
    dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);  // the retry question
    EXPECT_EQ(users_readConfigDefinedPasswordFile(), kError);
    EXPECT_TRUE(users_isUsersFileUnusable());
    EXPECT_EQ(std::u16string(lastBox().text).rfind(u"WARNING: Couldn't read the user profile file:", 0), 0u);
  }
  std::filesystem::remove_all(dir / "Quorvex.pwl");
  EXPECT_EQ(users_readConfigDefinedPasswordFile(), kError);
  EXPECT_FALSE(users_isUsersFileUnusable()) << "a missing file is a new installation";
  writeText(good);
  EXPECT_EQ(users_readConfigDefinedPasswordFile(), 0);
  EXPECT_FALSE(users_isUsersFileUnusable());
}

TEST_F(UsersFile, TheConfiguredFileBecomesTheProcessList) {
  List list{user("ann")};
  ASSERT_EQ(users_writeUsersFile(path.c_str(), list), 0);
  ASSERT_EQ(qvConfig_defineCfgVar(u"_QUORVEX_USERS_FILE", path.c_str(), ConfigurationVariableLevel::User), 0);
  ASSERT_EQ(users_readConfigDefinedPasswordFile(), 0);
  ASSERT_NE(users_getList(), nullptr);
  EXPECT_EQ(qvList_getSize(users_getList()), 1);
  EXPECT_EQ(std::u16string(users_getUsersFilePath()), path);
  UserProfile bob = user("bob");
  users_appendProfile(users_getList(), &bob);
  ASSERT_EQ(users_profile_applyChanges(), 0);
  List back;
  ASSERT_EQ(users_readUsersFile(back, path.c_str()), 0);
  EXPECT_EQ(back.logins(), (std::vector<std::string>{"ann", "bob"}));

  // Without the variable: the server folder's Users\Quorvex.pwl, which is not there.
  ASSERT_EQ(qvConfig_defineCfgVar(u"_QUORVEX_USERS_FILE", u"", ConfigurationVariableLevel::User), 0);
  ASSERT_EQ(qvConfig_defineCfgVar(u"QUORVEX_SERVER_DIR", (dir.win() + u"\\").c_str(), ConfigurationVariableLevel::User), 0);
  EXPECT_EQ(users_readConfigDefinedPasswordFile(), kError);
  EXPECT_EQ(users_getList(), nullptr);
  EXPECT_EQ(std::u16string(users_getUsersFilePath()), dir.win("Users\\Quorvex.pwl"));
}

}  // namespace
