// Tests of the comma-separated export and import of the users list and of the import report.
#include "MicroStation/Users/usersCsv.h"

#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "MicroStation/Users/usersTesting.h"
#include "host/dialogmgr/DialogScript.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

using namespace usersTesting;

namespace {

// Checks the export and import against real files in a temporary directory, reading back the bytes
// written, the profiles in the list, the report and the messages shown. The first group of tests
// passes the formats as arguments; the second derives from the same fixture and goes through the
// question boxes, answered by scripts prepared before each call. Both rely on the dialog host's
// record of what was shown, which tests with several cases reset before each one so that counts
// and titles belong to that case alone.
class UsersCsv : public Fixture {
 protected:
  std::u16string csv = dir.win("users.csv");
  // Binary mode keeps "\r\n" as given. The stream is a temporary, so the file is closed and
  // complete when the statement ends.
  void writeCsv(const std::string& text) { std::ofstream(dir / "users.csv", std::ios::binary) << text; }
  // The one-time passwords of the default report, by login.
  std::map<std::string, std::string> reportPasswords(const std::string& file) {
    std::map<std::string, std::string> out;
    std::ifstream in(dir / file);
    std::string line;
    std::getline(in, line);  // heading
    while (std::getline(in, line)) {
      // Only the first two separators are looked for, so a reason containing a comma does no harm.
      // In "Cy, " plus 16 characters plus ", reason", a is 2 and the password starts at 4.
      size_t a = line.find(", "), b = line.find(", ", a + 2);
      out[line.substr(0, a)] = line.substr(a + 2, b - a - 2);
    }
    return out;
  }
};

TEST_F(UsersCsv, ExportWritesEachFormat) {
  UserProfile ann = user("ann", "Ann Lee");
  // The highest unsigned value shows the signed form in the file, -1.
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
  // The same path is written each time, so the comparison also shows that nothing of the previous,
  // differently sized text is left.
  for (const Case& c : cases) {
    ASSERT_EQ(users_exportCsvFormat(csv.c_str(), list, c.format), 0);
    EXPECT_EQ(rt::testing::readBytes(dir / "users.csv"), c.text) << c.format;
  }
  // The folder "no" does not exist, so the output file cannot be created.
  EXPECT_EQ(users_exportCsvFormat(dir.win("no\\such.csv").c_str(), list, 0), kError);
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
  // Each case gets its own report name: an existing report is not overwritten, and the check that
  // no report was written needs a name no earlier case used.
  int n = 0;
  for (const Case& c : cases) {
    // Starts the count of shown messages at 0, which the checks for 0 and 1 below depend on.
    dlgHost_reset();
    // The carriage return must not end up in the last field, and the empty line that follows must
    // not become a second profile.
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
      // Verifying with the exact text shows that blanks and tabs were removed and that the case of
      // the letters was kept.
      EXPECT_TRUE(users_verifyPassword(&u, c.password)) << c.line;
      EXPECT_FALSE(u.bMustChangePassword);
      EXPECT_FALSE(std::filesystem::exists(dir / reportName)) << "no report without one-time passwords";
      EXPECT_EQ(dlgHost_shownCount(), 0);
      continue;
    }
    EXPECT_TRUE(u.bMustChangePassword) << c.line;
    struct stat st{};
    ASSERT_EQ(stat((dir / reportName).c_str(), &st), 0);
    // Only the owner may read and write the report, since it holds passwords in plain text.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto passwords = reportPasswords(reportName);
    ASSERT_EQ(passwords.count(c.login), 1u);
    EXPECT_EQ(passwords[c.login].size(), 16u);
    // Ties the report to the account: the password written there is the one that opens it.
    EXPECT_TRUE(users_verifyPassword(&u, passwords[c.login].c_str()));
    EXPECT_FALSE(users_verifyPassword(&u, c.login.c_str())) << "never the login as a default";
    ASSERT_EQ(dlgHost_shownCount(), 1);
    EXPECT_NE(std::u16string(lastBox().text).find(report), std::u16string::npos);
    // The message must name the report's path but not reveal what is in it.
    EXPECT_EQ(std::u16string(lastBox().text).find(rt::fromUtf8(passwords[c.login])), std::u16string::npos)
        << "the password is not shown";
  }
}

TEST_F(UsersCsv, ImportCopiesTheSelectedProfileAndCutsLongFields) {
  // A group as the template makes both imported profiles groups, which is why no password, report
  // or message is expected further down.
  UserProfile templ = group("drafters");
  templ.ulPrivileges |= USERPRIV_Draft;
  USERS_SET(templ, cReportingDatabaseA, "Reports");
  char token[USERS_TOKEN_CHARS];
  // Gives the template a batch token, so the empty token checked later shows a removal and not
  // just a field that was never filled.
  users_issueBatchToken(&templ, token, sizeof token);
  // 70 and 140 characters are below the limit of 255 for a split field, so the cuts to 63 and 127
  // come from storing them in the profile.
  writeCsv(std::string(70, 'g') + "," + std::string(140, 'n') + "\nteam2, Team Two\n");
  // The existing member holds place 1, so the imported profiles are members 2 and 3.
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
  // Settings are to be copied but no profile is given; this is refused before the file is opened.
  EXPECT_EQ(users_importCsvFormat(csv.c_str(), list, nullptr, USERSCSV_IMPORT_LoginFullName, 0, true, nullptr, nullptr), kError);
  EXPECT_EQ(std::u16string(lastBox().text), std::u16string(usersText::kCsvNoSelection));
  // The report cannot be written: the new accounts' passwords would be lost.
  const std::u16string report = dir.win("missing\\report.txt");
  // The profile is already built when the report fails, so this shows that it is dropped and not
  // appended.
  EXPECT_EQ(users_importCsvFormat(csv.c_str(), list, nullptr, USERSCSV_IMPORT_LoginFullName, 0, false, report.c_str(), nullptr), kError);
  EXPECT_EQ(std::u16string(lastBox().text).rfind(u"WARNING: The import report could not be written:", 0), 0u);
  EXPECT_EQ(users_importCsvFormat(dir.win("none.csv").c_str(), list, nullptr, 0, 0, false, nullptr, nullptr), kError);
  // Checked once after all three failures: a profile appended by any of them would show here.
  EXPECT_EQ(list.logins(), std::vector<std::string>{"existing"});
  // A report never replaces an earlier one: the next free name is taken.
  ASSERT_EQ(users_importCsvFormat(csv.c_str(), list, nullptr, USERSCSV_IMPORT_LoginFullName, 0, false, nullptr, nullptr), 0);
  // The same file again: the first report is still there, so this run has to choose the name
  // ending in "-2".
  ASSERT_EQ(users_importCsvFormat(csv.c_str(), list, nullptr, USERSCSV_IMPORT_LoginFullName, 0, false, nullptr, nullptr), 0);
  EXPECT_EQ(reportPasswords("users.csv.import-report.txt").size(), 1u);
  EXPECT_EQ(reportPasswords("users.csv.import-report-2.txt").size(), 1u);
}

// The questions are the toolkit's radio box, answered by scripts; every box must be answered.
class UsersCsvQuestions : public UsersCsv {
 protected:
  void SetUp() override {
    // The base fixture comes first, and the teardown runs in the opposite order.
    UsersCsv::SetUp();
    dialogMgr_reset();
    resources = std::make_unique<qvtest::DialogResources>(QV_DIALOG_RESOURCES);
    ASSERT_TRUE(resources->ok());
  }
  void TearDown() override {
    // Must come before the resets, while the state of the script is still there to be checked.
    expectScriptDone();
    resources.reset();
    dialogMgr_reset();
    UsersCsv::TearDown();
  }
  // One answer to the radio box: the choice (-1 keeps the first), the toggle flipped, OK or Cancel.
  static std::string answer(int choice, bool flipToggle = false, bool ok = true) {
    std::string steps = "dialog " + std::to_string(QVDIALOG_MSGBOX_RadioOKCancel) + "\n";
    // The radio items have consecutive numbers, so choice 2 is the first item's number plus 2.
    if (choice >= 0) steps += "set rBtn " + std::to_string(QVDIALOG_MSGBOX_ItemRadio1 + choice) + " 1\n";
    // This flips the toggle instead of setting it. The import's "copy settings" is on at first, so
    // one flip turns it off.
    if (flipToggle) steps += "toggle tBtn " + std::to_string(QVDIALOG_MSGBOX_ItemToggle1) + "\n";
    return steps + "press pBtn " + std::to_string(ok ? QVDIALOG_MSGBOX_ItemOK : QVDIALOG_MSGBOX_ItemCancel) + "\n";
  }
  // The titles of the dialogs shown so far, in order (as they closed: the box sets its title).
  static std::vector<std::u16string> askedTitles() {
    std::vector<std::u16string> out;
    // Covers all events since the last reset, so a test that does not reset sees the titles of its
    // earlier calls too.
    for (int k = 0; k < dlgHost_eventCount(); ++k) {
      DlgHostEvent e{};
      if (dlgHost_getEvent(k, &e) && e.kind == DLGHOST_EVENT_DIALOG_CLOSED) out.push_back(e.text ? e.text : u"");
    }
    return out;
  }
  static std::vector<std::u16string> row(ListModelP model, int index) {
    std::vector<std::u16string> out;
    // The three columns of the user manager: login, full name and type. A cell without text counts
    // as empty.
    for (int c = 0; c < 3; ++c) {
      WCharCP t = nullptr;
      mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, index, c), &t);
      out.push_back(t ? t : u"");
    }
    return out;
  }
  std::unique_ptr<qvtest::DialogResources> resources;
};

TEST_F(UsersCsvQuestions, ExportWritesTheChosenFormatAndNothingWhenCancelled) {
  UserProfile ann = user("ann", "Ann Lee");
  ann.ulPasswordHash = 7;
  ann.iPasswordLength = 4;
  List list{ann};
  // Indexed by the radio choice, so the order has to follow the values of the export enum.
  const std::string lines[] = {"ann, 7, 4\n", "ann, Ann Lee\n", "ann, Ann Lee, 7, 4\n"};
  for (int choice = 0; choice < 3; ++choice) {
    script(answer(choice));
    ASSERT_EQ(users_exportCsv(csv.c_str(), list), 0);
    EXPECT_EQ(rt::testing::readBytes(dir / "users.csv"), lines[choice]) << choice;
  }
  // Three exports, one question each, and no other dialog in between.
  EXPECT_EQ(askedTitles(), std::vector<std::u16string>(3, std::u16string(usersText::kCsvExportTitle)));
  // The file of the last export has to go first, or its presence would hide whether the cancelled
  // call wrote anything.
  std::filesystem::remove(dir / "users.csv");
  // A choice is made and then cancelled, so the button and not the choice decides.
  script(answer(2, false, false));
  EXPECT_EQ(users_exportCsv(csv.c_str(), list), kError);
  EXPECT_FALSE(std::filesystem::exists(dir / "users.csv"));
}

TEST_F(UsersCsvQuestions, ImportAsksFormatThenPasswordFormatAndAddsTheRows) {
  UserProfile templ = group("drafters");
  USERS_SET(templ, cReportingDatabaseA, "Reports");
  // "answer ok" answers the message of the one-time passwords or the warning.
  const std::u16string format = std::u16string(usersText::kCsvImportTitle), password = std::u16string(usersText::kCsvPasswordTitle);
  // The steps are joined in the order the boxes appear: the format question, the password question
  // where there is one, then the message.
  struct Case {
    std::string csvText, steps;
    bool withSelection;
    std::vector<std::u16string> asked;
    int result;
    std::vector<std::u16string> firstRow;  // empty: nothing imported
    const char* password;                  // the imported account's password; null: one-time
  } cases[] = {
      // Plain-text passwords, settings not copied.
      {"ann, Secret1\n", answer(0, true) + answer(0), false, {format, password}, 0, {u"ann", u"", u"User"}, "Secret1"},
      // Hashed passwords cannot be carried over: a one-time password.
      {"bob, Bob Brown, 123, 4\n", answer(2, true) + answer(1) + "answer ok\n", false, {format, password}, 0,
       {u"bob", u"Bob Brown", u"User"}, nullptr},
      // No password column: no second question; the selected group's settings are copied (on at first).
      {"team, Team One\n", answer(1), true, {format}, 0, {u"team", u"Team One", u"Group"}, nullptr},
      // Copying with nobody selected is refused after the questions.
      {"cy, Cy Young\n", answer(1) + "answer ok\n", false, {format}, kError, {}, nullptr},
      // Cancel at either question stops before anything is read.
      {"dee, pw\n", answer(0, true, false), false, {format}, kError, {}, nullptr},
      {"dee, pw\n", answer(0, true) + answer(0, false, false), false, {format, password}, kError, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csvText + c.steps);
    dlgHost_reset();
    writeCsv(c.csvText);
    script(c.steps);
    List list{user("existing")};
    // Held by a smart pointer so that the model is released even when a failing ASSERT leaves the
    // test early.
    std::unique_ptr<ListModel, void (*)(ListModelP)> owned(mdlListModel_create(3),
                                                           [](ListModelP m) { mdlListModel_destroy(m, true); });
    ListModelP model = owned.get();
    EXPECT_EQ(users_importCsv(csv.c_str(), list, c.withSelection ? &templ : nullptr, model), c.result);
    EXPECT_EQ(askedTitles(), c.asked);
    EXPECT_EQ(dlgHost_unansweredCount(), 0) << "every question and message answered";
    if (c.firstRow.empty()) {
      // The member that was there before remains, and neither the list nor the model has gained
      // anything.
      EXPECT_EQ(list.size(), 1);
      EXPECT_EQ(mdlListModel_getRowCount(model), 0);
    } else {
      ASSERT_EQ(list.size(), 2);
      ASSERT_EQ(mdlListModel_getRowCount(model), 1);
      EXPECT_EQ(row(model, 0), c.firstRow);
      const UserProfile& u = list.at(2);
      // The template's setting arrives only in the case that has a selection and leaves the toggle
      // on.
      EXPECT_STREQ(u.cReportingDatabaseA, c.withSelection ? "Reports" : "");
      // A null password stands for two cases: a user with a one-time password, who must change it,
      // and a group, which has none and is left out of the check.
      if (c.password) {
        EXPECT_TRUE(users_verifyPassword(&u, c.password));
      } else if (!users_isGroup(&u)) {
        EXPECT_TRUE(u.bMustChangePassword);
      }
    }
  }
}

}  // namespace
