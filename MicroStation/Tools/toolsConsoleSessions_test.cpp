// Two users of one PostgreSQL standards database, each in a dgnhost console of their own, logged
// in through the log-in dialog: messages between them (bob writes, alice reads and answers, bob's
// next session reads the answer), and a suggested feature (bob's Conform run suggests one, alice
// reviews and accepts it, bob is told). The consoles run on a terminal (script(1)), so the modal
// dialogs take the steps typed at the console.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Tools/toolsSuggest.h"
#include "MicroStation/Tools/toolsTestMailbox.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersPassword.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDB/qvDBTesting.h"
#include "qvList/qvList.h"

namespace {

namespace fs = std::filesystem;

// The connect text's members ("Key=value;") as the lines of a file data source.
std::string fileDsnOf(const std::string& connect, const std::string& database) {
  std::string out = "[ODBC]\r\n";
  size_t at = 0;
  while (at < connect.size()) {
    size_t end = connect.find(';', at);
    if (end == std::string::npos) end = connect.size();
    std::string member = connect.substr(at, end - at);
    at = end + 1;
    const size_t eq = member.find('=');
    if (eq == std::string::npos) continue;
    std::string key = member.substr(0, eq), value = member.substr(eq + 1);
    if (value.size() >= 2 && value.front() == '{' && value.back() == '}') value = value.substr(1, value.size() - 2);
    if (key == "Database") value = database;
    out += key + "=" + value + "\r\n";
  }
  return out;
}

UserProfile account(const char* login, const char* fullName, const char* password) {
  UserProfile u{};
  std::snprintf(u.cLoginNameA, sizeof u.cLoginNameA, "%s", login);
  std::snprintf(u.cFullNameA, sizeof u.cFullNameA, "%s", fullName);
  u.ulPrivileges = users_normalisePrivileges(USERPRIV_Conform | USERPRIV_SuggestFeatures | USERPRIV_EditFeatureTables |
                                             USERPRIV_ViewFeatureTables);
  EXPECT_EQ(users_setPassword(&u, password, password, false), 0);
  return u;
}

class ConsoleSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    QVDB_SKIP_WITHOUT_POSTGRES();
    server_ = rt::toUtf8(qvdbtest::postgresConnect());
    database_ = "qvconsole_" + std::to_string(getpid());
    ASSERT_EQ(qvDBWin_attachDatabaseW(rt::fromUtf8(server_).c_str()), 0);
    ASSERT_EQ(qvDBWin_processSQLW(rt::fromUtf8("CREATE DATABASE " + database_).c_str()), 0);
    qvDBWin_resetForTests();
    created_ = true;

    for (const char* d : {"client/bin", "appdata", "logs", "server/Users", "server/Config", "standards/Roads",
                          "disciplines", "dsn", "registry"})
      fs::create_directories(dir_.file(d));
    std::ofstream(dir_.file("server/Config/Global Configuration.cfg")) << "";
    std::ofstream(dir_.file("dsn/Roads.dsn"), std::ios::binary) << fileDsnOf(server_, database_);
    QVLIB_LINKEDLISTNODE* list = users_createList();
    for (const UserProfile& u : {account("alice", "Alice Archer", "Alice-pass1"), account("bob", "Bob Baker", "Bob-pass1")})
      users_appendProfile(list, &u);
    ASSERT_EQ(users_writeUsersFile(rt::fromUtf8(dir_.file("server/Users/Quorvex.pwl")).c_str(), list), 0);
    qvList_destroy(&list);
  }
  void TearDown() override {
    if (created_ && qvDBWin_attachDatabaseW(rt::fromUtf8(server_).c_str()) == 0)
      qvDBWin_processSQLW(rt::fromUtf8("DROP DATABASE " + database_ + " WITH (FORCE)").c_str());
    qvDBWin_resetForTests();
  }

  // One console session: the plug-in loaded, the user logged in through the log-in dialog on the
  // standard's data source, then the key-ins. Returns what the console wrote.
  std::string session(const std::string& name, const std::string& user, const std::string& password,
                      const std::vector<std::string>& keyins, const std::string& drawing = "") {
    std::vector<std::string> lines = {"quorvex database connect"};
    for (const std::string& l : logIn(user, password)) lines.push_back(l);
    lines.insert(lines.end(), keyins.begin(), keyins.end());
    return console(name, lines, drawing);
  }
  // The answers of the log-in dialog.
  static std::vector<std::string> logIn(const std::string& user, const std::string& password) {
    return {"type dTxt 36211 \"" + user + "\"", "type dTxt 36212 \"" + password + "\"", "ok"};
  }
  // A console session with the plug-in loaded and nobody logged in: the lines, then exit.
  std::string console(const std::string& name, const std::vector<std::string>& lines, const std::string& drawing = "") {
    std::ofstream in(dir_.file(name + ".in"));
    in << "mdl load " QV_PLUGIN_LIBRARY "\n";
    for (const std::string& k : lines) in << k << "\n";
    in << "exit\n";
    in.close();
    const std::string env = "QUORVEX_CLIENT_DIR='" + dir_.file("client/") + "' QUORVEX_SERVER_DIR='" + dir_.file("server/") +
                            "' QUORVEX_CLIENT_BIN_PATH='" + dir_.file("client/bin/") + "' QUORVEX_STANDARDS_DIR='" + dir_.file("standards") + "' _QUORVEX_DISCIPLINES_DIR='" +
                            dir_.file("disciplines") + "' QUORVEX_LOCK_STANDARD_NAME=Roads _QUORVEX_FILEDSN_DIR='" +
                            dir_.file("dsn/*.dsn") + "' APPDATA='" + dir_.file("appdata") + "' QUORVEX_LOG_FILE_DIR='" +
                            dir_.file("logs") + "' WIN_REGISTRY_DIR='" + dir_.file("registry") +
                            "' ASAN_OPTIONS=detect_leaks=0 ";
    const std::string out = dir_.file(name + ".out");
    // A session whose typed lines were taken by a dialog they were not meant for would wait for
    // input for ever: it is stopped after two minutes.
    const std::string command = env + "timeout 120 script -qefc \"'" QV_DGNHOST_PROGRAM "' console" + (drawing.empty() ? "" : " '" + drawing + "'") + "\" /dev/null < '" +
                                dir_.file(name + ".in") + "' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::string text = rt::testing::readBytes(out);
    EXPECT_TRUE(WIFEXITED(status)) << text;
    return text;
  }

  // The connect text of the test's own database.
  std::string databaseConnect() const {
    std::string c = server_;
    const size_t at = c.find("Database=postgres;");
    return at == std::string::npos ? c : c.replace(at, 18, "Database=" + database_ + ";");
  }
  std::vector<std::string> stored(const std::string& login, int box);
  // The tables of the test's database, as the catalogue names them.
  std::vector<std::string> tables() {
    EXPECT_EQ(qvDBWin_attachDatabaseW(rt::fromUtf8(databaseConnect()).c_str()), 0);
    WChar** names = nullptr;
    int count = 0;
    std::vector<std::string> out;
    if (qvDBWin_describeDatabaseW(&names, &count))
      for (int i = 0; i < count; ++i) out.push_back(rt::toUtf8(names[i]));
    qvDBWin_freeStringsArrayW(names, count);
    qvDBWin_resetForTests();
    return out;
  }
  bool hasTable(std::string table) {
    auto lower = [](std::string t) {
      for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
      return t;
    };
    for (const std::string& t : tables())
      if (lower(t) == lower(table)) return true;
    return false;
  }

  rt::testing::TempDir dir_;
  std::string server_, database_;
  bool created_ = false;
};

// What the test sees of a user's stored mailbox, read through the standards database itself.
std::vector<std::string> ConsoleSessions::stored(const std::string& login, int box) {
  gSettings.login.Type = LOGINTYPE_Database;
  EXPECT_EQ(qvDBWin_attachDatabaseW(rt::fromUtf8(databaseConnect()).c_str()), 0);
  auto lines = toolsTest::storedMailbox(login, box);
  toolsMessages_resetForTests();
  qvDBWin_resetForTests();
  return lines ? *lines : std::vector<std::string>{"<missing>"};
}

using Lines = std::vector<std::string>;

TEST_F(ConsoleSessions, BobWritesAliceReadsAndAnswersBobReadsTheAnswer) {
  // Bob composes: the recipient picker (a modal dialog of its own) takes alice's row.
  std::string out = session("bob1", "bob", "Bob-pass1",
                            {"quorvex dialog messages", "dialog do 81 press pBtn 34163", "select lBox 59800 0",
                             "press pBtn 60000", "dialog do 81 type mTxt 40414 \"Please review the kerb feature\"",
                             "dialog do 81 press pBtn 34165", "dialog do 81 cancel"});
  EXPECT_NE(out.find("Bob Baker connected to database: 'Roads'"), std::string::npos) << out;
  EXPECT_EQ(stored("alice", MAILBOX_Inbox), Lines{"bob|Please review the kerb feature|0"}) << out;
  EXPECT_EQ(stored("bob", MAILBOX_Sent), Lines{"alice|Please review the kerb feature|2"}) << out;

  // Alice's mailbox shows it new; reading marks it read, and she answers bob.
  out = session("alice", "alice", "Alice-pass1",
                {"quorvex dialog messages", "dialog text 81", "dialog do 81 select lBox 36934 0",
                 "dialog do 81 press pBtn 34163", "select lBox 59800 1", "press pBtn 60000",
                 "dialog do 81 type mTxt 40414 \"Accepted into Roads\"", "dialog do 81 press pBtn 34165",
                 "dialog do 81 cancel"});
  EXPECT_NE(out.find("Alice Archer connected to database: 'Roads'"), std::string::npos) << out;
  EXPECT_NE(out.find("New | bob | Please review the kerb feature"), std::string::npos) << out;
  EXPECT_EQ(stored("alice", MAILBOX_Inbox), Lines{"bob|Please review the kerb feature|1"}) << out;
  EXPECT_EQ(stored("alice", MAILBOX_Sent), Lines{"bob|Accepted into Roads|2"}) << out;
  EXPECT_EQ(stored("bob", MAILBOX_Inbox), Lines{"alice|Accepted into Roads|0"}) << out;

  // Bob's next session reads the answer.
  out = session("bob2", "bob", "Bob-pass1",
                {"quorvex dialog messages", "dialog text 81", "dialog do 81 select lBox 36934 0", "dialog do 81 cancel"});
  EXPECT_NE(out.find("New | alice | Accepted into Roads"), std::string::npos) << out;
  EXPECT_EQ(stored("bob", MAILBOX_Inbox), Lines{"alice|Accepted into Roads|1"}) << out;
  EXPECT_EQ(stored("bob", MAILBOX_Sent), Lines{"alice|Please review the kerb feature|2"}) << out;
}

// Bob's Conform run finds an element no feature of the table matches; he suggests a feature for
// it and tells alice. Alice reviews the suggestions, accepts it into the table (bob is told by a
// message from her) and answers bob's message.
TEST_F(ConsoleSessions, BobSuggestsAFeatureAliceAcceptsItAndAnswers) {
  const std::string writeTable = "ASAN_OPTIONS=detect_leaks=0 '" QV_SAMPLES_PROGRAM "' db '" QV_SAMPLES_SOURCE
                                 "/standard/Demo.features' '" + databaseConnect() + "' > '" + dir_.file("db.txt") + "' 2>&1";
  ASSERT_EQ(std::system(writeTable.c_str()), 0) << rt::testing::readBytes(dir_.file("db.txt"));
  // Conform's Add opens the suggestion dialog; leaving the database writes the new table ("y"),
  // stored as "Table_" and the table name.
  std::string out = session("bob", "bob", "Bob-pass1",
                            {"quorvex ftm open Demo", "quorvex conform single", "quorvex conform start",
                             "dialog text 30", "quorvex conform add", "type dTxt 36659 \"Construction Line\"", "ok",
                             "quorvex dialog messages", "dialog do 81 press pBtn 34163", "select lBox 59800 0",
                             "press pBtn 60000", "dialog do 81 type mTxt 40414 \"I suggested a construction line\"",
                             "dialog do 81 press pBtn 34165", "dialog do 81 cancel", "quorvex database disconnect", "y"},
                            QV_SAMPLES_DRAWINGS "/site-faults-a.dgn");
  EXPECT_NE(out.find("Unmatched Linear Feature:"), std::string::npos) << out;
  EXPECT_TRUE(hasTable("Table_Suggested_Features")) << testing::PrintToString(tables()) << out;
  EXPECT_EQ(stored("alice", MAILBOX_Inbox), Lines{"bob|I suggested a construction line|0"}) << out;

  // Alice accepts the one suggestion: the emptied suggestion table is deleted.
  out = session("alice", "alice", "Alice-pass1",
                {"quorvex tools locatemode suggestions", "press pBtn 34156", "ok", "quorvex dialog messages",
                 "dialog do 81 select lBox 36934 0", "dialog do 81 press pBtn 34163", "select lBox 59800 1",
                 "press pBtn 60000", "dialog do 81 type mTxt 40414 \"Thanks, it is in the table\"",
                 "dialog do 81 press pBtn 34165", "dialog do 81 cancel"});
  EXPECT_NE(out.find("dialog 80 \"Review Suggested Features\" is open"), std::string::npos) << out;
  EXPECT_FALSE(hasTable("Table_Suggested_Features")) << out;
  char approval[1024];
  std::snprintf(approval, sizeof approval, toolsSuggestTexts::kApproved, "Construction Line", "site-faults-a.dgn, Default",
                "Demo");
  EXPECT_EQ(stored("bob", MAILBOX_Inbox),
            (Lines{"alice|Thanks, it is in the table|0", std::string("alice|") + approval + "|0"}))
      << out;
  EXPECT_EQ(stored("alice", MAILBOX_Inbox), Lines{"bob|I suggested a construction line|1"}) << out;
}

// The administration dialog counts the logged-in user's new messages, and closing the mailbox
// dialog after reading one refreshes the count (the refresh the frame hands the mailbox dialog).
TEST_F(ConsoleSessions, TheAdministrationDialogCountsNewMessagesUntilOneIsRead) {
  std::string out = session("bob", "bob", "Bob-pass1",
                            {"quorvex dialog messages", "dialog do 81 press pBtn 34163", "select lBox 59800 0",
                             "press pBtn 60000", "dialog do 81 type mTxt 40414 \"Kerb feature\"",
                             "dialog do 81 press pBtn 34165", "dialog do 81 cancel"});
  ASSERT_EQ(stored("alice", MAILBOX_Inbox), Lines{"bob|Kerb feature|0"}) << out;
  out = session("alice", "alice", "Alice-pass1",
                {"quorvex administration", "dialog text 23", "quorvex dialog messages", "dialog do 81 select lBox 36934 0",
                 "dialog do 81 cancel", "dialog text 23"});
  const size_t one = out.find("You have 1 new message in your Inbox.");
  ASSERT_NE(one, std::string::npos) << out;
  EXPECT_NE(out.find("There are no new messages in your Inbox.", one), std::string::npos) << out;
  EXPECT_EQ(stored("alice", MAILBOX_Inbox), Lines{"bob|Kerb feature|1"}) << out;
}

// The review key-in of a session nobody is logged in to asks for the log-in first (the server's
// connect loop, handed to the log-in prompt below the tools), then goes on with the review.
TEST_F(ConsoleSessions, TheReviewAsksForTheLogInFirst) {
  std::vector<std::string> lines = {"quorvex tools locatemode suggestions"};
  for (const std::string& l : logIn("alice", "Alice-pass1")) lines.push_back(l);
  lines.push_back("o");  // the box that says there is nothing to review
  const std::string out = console("review", lines);
  const size_t connected = out.find("Alice Archer connected to database: 'Roads'");
  ASSERT_NE(connected, std::string::npos) << out;
  EXPECT_NE(out.find(rt::toUtf8(toolsSuggestTexts::kNoneToReview), connected), std::string::npos) << out;
}

// A wrong password logs nobody in: the dialog opens again and the mailbox key-in does nothing.
TEST_F(ConsoleSessions, AWrongPasswordLogsNobodyIn) {
  const std::string out = session("wrong", "bob", "not-his", {"o", "cancel", "quorvex dialog messages", "dialog text 81"});
  EXPECT_EQ(out.find("connected to database"), std::string::npos) << out;
  EXPECT_NE(out.find("dialog text 81: no dialog of that id is open"), std::string::npos) << out;
  EXPECT_EQ(stored("bob", MAILBOX_Inbox), Lines{"<missing>"});
}

}  // namespace
