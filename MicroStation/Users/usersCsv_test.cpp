// Tests of the comma-separated export and import of the users list and of the import report.
#include "MicroStation/Users/usersCsv.h"

#include <sys/stat.h>

#include <fstream>

#include "MicroStation/Users/usersTesting.h"

using namespace usersTesting;

namespace {

class UsersCsv : public Fixture {
 protected:
  std::u16string csv = dir.win("users.csv");
  void writeCsv(const std::string& text) { std::ofstream(dir / "users.csv", std::ios::binary) << text; }
  // The one-time passwords of the default report, by login.
  std::map<std::string, std::string> reportPasswords(const std::string& file) {
    std::map<std::string, std::string> out;
    std::ifstream in(dir / file);
    std::string line;
    std::getline(in, line);  // heading
    while (std::getline(in, line)) {
      size_t a = line.find(", "), b = line.find(", ", a + 2);
      out[line.substr(0, a)] = line.substr(a + 2, b - a - 2);
    }
    return out;
  }
};

TEST_F(UsersCsv, ExportWritesEachFormat) {
  UserProfile ann = user("ann", "Ann Lee");
  ann.ulPasswordHash = 0xFFFFFFFFu;
  ann.iPasswordLength = 4;
  List list{ann, group("drafters")};
  struct Case {
    int format;
    std::string text;
  } cases[] = {
      {USERSCSV_EXPORT_LoginHash, "ann, -1, 4\ndrafters, 0, 0\n"},
      {USERSCSV_EXPORT_LoginFullName, "ann, Ann Lee\ndrafters, \n"},
      {USERSCSV_EXPORT_LoginFullNameHash, "ann, Ann Lee, -1, 4\ndrafters, , 0, 0\n"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(users_exportCsvFormat(csv.c_str(), list, c.format), 0);
    EXPECT_EQ(rt::testing::readBytes(dir / "users.csv"), c.text) << c.format;
  }
  EXPECT_EQ(users_exportCsvFormat(dir.win("no\\such.csv").c_str(), list, 0), 32768);
  EXPECT_EQ(std::u16string(lastBox().text), u"WARNING: Couldn't open output file '" + dir.win("no\\such.csv") + u"'");
}

TEST_F(UsersCsv, ImportHashesPasswordsAsGivenAndGivesTheRestOneTimePasswords) {
  struct Case {
    int format, passwordFormat;
    std::string line, login, fullName;
    const char* password;  // null: a one-time password is expected
  } cases[] = {
      {USERSCSV_IMPORT_LoginPassword, USERSCSV_PASSWORD_PlainText, " Ann ,\tSecret1 ", "Ann", "", "Secret1"},
      {USERSCSV_IMPORT_LoginFullNamePassword, USERSCSV_PASSWORD_PlainText, "bob, Bob Brown, MixedCase", "bob", "Bob Brown", "MixedCase"},
      {USERSCSV_IMPORT_LoginFullName, USERSCSV_PASSWORD_PlainText, "Cy, Cy Young", "Cy", "Cy Young", nullptr},
      {USERSCSV_IMPORT_LoginPassword, USERSCSV_PASSWORD_Hashed, "dee, 12345, 5", "dee", "", nullptr},
      {USERSCSV_IMPORT_LoginPassword, USERSCSV_PASSWORD_PlainText, "eve,", "eve", "", nullptr},
      {USERSCSV_IMPORT_LoginFullNamePassword, USERSCSV_PASSWORD_PlainText, "fay, Fay, pass, with, commas", "fay", "Fay", "pass"},
  };
  int n = 0;
  for (const Case& c : cases) {
    dlgHost_reset();
    writeCsv(c.line + "\r\n\n");
    List list;
    const std::string reportName = "report" + std::to_string(++n) + ".txt";
    const std::u16string report = dir.win(reportName);
    int imported = 0;
    ASSERT_EQ(users_importCsvFormat(csv.c_str(), list, nullptr, c.format, c.passwordFormat, false, report.c_str(), &imported), 0) << c.line;
    ASSERT_EQ(imported, 1);
    const UserProfile& u = list.at(1);
    EXPECT_EQ(u.cLoginNameA, c.login);
    EXPECT_EQ(u.cFullNameA, c.fullName);
    EXPECT_EQ(u.ulConfirmHash, u.ulPasswordHash);
    if (c.password) {
      EXPECT_TRUE(users_verifyPassword(&u, c.password)) << c.line;
      EXPECT_FALSE(u.bMustChangePassword);
      EXPECT_FALSE(std::filesystem::exists(dir / reportName)) << "no report without one-time passwords";
      EXPECT_EQ(dlgHost_shownCount(), 0);
      continue;
    }
    EXPECT_TRUE(u.bMustChangePassword) << c.line;
    struct stat st{};
    ASSERT_EQ(stat((dir / reportName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto passwords = reportPasswords(reportName);
    ASSERT_EQ(passwords.count(c.login), 1u);
    EXPECT_EQ(passwords[c.login].size(), 16u);
    EXPECT_TRUE(users_verifyPassword(&u, passwords[c.login].c_str()));
    EXPECT_FALSE(users_verifyPassword(&u, c.login.c_str())) << "never the login as a default";
    ASSERT_EQ(dlgHost_shownCount(), 1);
    EXPECT_NE(std::u16string(lastBox().text).find(report), std::u16string::npos);
    EXPECT_EQ(std::u16string(lastBox().text).find(rt::fromUtf8(passwords[c.login])), std::u16string::npos)
        << "the password is not shown";
  }
}

TEST_F(UsersCsv, ImportCopiesTheSelectedProfileAndCutsLongFields) {
  UserProfile templ = group("drafters");
  templ.ulPrivileges |= USERPRIV_Draft;
  USERS_SET(templ, cReportingDatabaseA, "Reports");
  char token[USERS_TOKEN_CHARS];
  users_issueBatchToken(&templ, token, sizeof token);
  writeCsv(std::string(70, 'g') + "," + std::string(140, 'n') + "\nteam2, Team Two\n");
  List list{user("existing")};
  int imported = 0;
  ASSERT_EQ(users_importCsvFormat(csv.c_str(), list, &templ, USERSCSV_IMPORT_LoginFullName, 0, true, nullptr, &imported), 0);
  ASSERT_EQ(imported, 2);
  ASSERT_EQ(list.size(), 3);
  const UserProfile& g = list.at(2);
  EXPECT_EQ(std::string(g.cLoginNameA), std::string(63, 'g'));
  EXPECT_EQ(std::string(g.cFullNameA), std::string(127, 'n'));
  EXPECT_EQ(g.ulPrivileges, templ.ulPrivileges);
  EXPECT_STREQ(list.at(3).cReportingDatabaseA, "Reports");
  EXPECT_STREQ(g.cBatchTokenHashA, "") << "tokens are not copied";
  EXPECT_EQ(g.ulPasswordHash, 0u) << "groups get no password";
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "users.csv.import-report.txt"));
}

TEST_F(UsersCsv, ImportFailuresAppendNothing) {
  writeCsv("ann, Ann\n");
  List list{user("existing")};
  EXPECT_EQ(users_importCsvFormat(csv.c_str(), list, nullptr, USERSCSV_IMPORT_LoginFullName, 0, true, nullptr, nullptr), 32768);
  EXPECT_EQ(std::u16string(lastBox().text), text(USERSMSG_CsvNoSelection));
  // The report cannot be written: the new accounts' passwords would be lost.
  const std::u16string report = dir.win("missing\\report.txt");
  EXPECT_EQ(users_importCsvFormat(csv.c_str(), list, nullptr, USERSCSV_IMPORT_LoginFullName, 0, false, report.c_str(), nullptr), 32768);
  EXPECT_EQ(std::u16string(lastBox().text).rfind(u"WARNING: The import report could not be written:", 0), 0u);
  EXPECT_EQ(users_importCsvFormat(dir.win("none.csv").c_str(), list, nullptr, 0, 0, false, nullptr, nullptr), 32768);
  EXPECT_EQ(list.logins(), std::vector<std::string>{"existing"});
  // A report never replaces an earlier one: the next free name is taken.
  ASSERT_EQ(users_importCsvFormat(csv.c_str(), list, nullptr, USERSCSV_IMPORT_LoginFullName, 0, false, nullptr, nullptr), 0);
  ASSERT_EQ(users_importCsvFormat(csv.c_str(), list, nullptr, USERSCSV_IMPORT_LoginFullName, 0, false, nullptr, nullptr), 0);
  EXPECT_EQ(reportPasswords("users.csv.import-report.txt").size(), 1u);
  EXPECT_EQ(reportPasswords("users.csv.import-report-2.txt").size(), 1u);
}

}  // namespace
