// Messages between users: the bytes of a file mailbox, storage names, delivery to several
// recipients with Sent copies, counting new messages, and rewrites that keep what others
// delivered meanwhile — on a file mailbox, SQLite and PostgreSQL.
#include "MicroStation/Tools/toolsMessages.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/toolsTestMailbox.h"
#include "platform/rt_wholefile.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBTesting.h"
#include "qvList/qvList.h"

using qvdbtest::w;

namespace {

// A send date of 0 means not sent yet. The read date and display type stay 0, and tests that need
// them set them afterwards.
UserMessage message(const char* from, const char* to, const char* text, int status, int64_t sent = 0) {
  UserMessage m{};
  std::strcpy(m.from, from);
  std::strcpy(m.to, to);
  std::strcpy(m.message, text);
  m.status = status;
  m.sendDate = sent;
  return m;
}

// A toolkit list of messages that frees itself.
struct Mailbox {
  // The element size makes each member a whole UserMessage held by the list, so a test can change
  // a message in place through at().
  QVLIB_LINKEDLISTNODE* list = qvList_create(sizeof(UserMessage), 0, 0, 0);
  ~Mailbox() { qvList_destroy(&list); }
  int size() const { return qvList_getSize(list); }
  // Positions here start at 0 but the toolkit's at 1: at(0) fetches member 1. The index must lie
  // within size(), because the result is dereferenced unchecked.
  UserMessage& at(int i) const { return *static_cast<UserMessage*>(qvList_getMemberByIndex(list, i + 1)); }
};

// The login of the session: name and kind.
void logIn(const std::string& user, int type) {
  std::strcpy(gSettings.login.User, user.c_str());
  gSettings.login.Type = type;
}

// What a mailbox holds (toolsTest::storedMailbox), "<missing>" when it cannot be read; what the
// load remembered is forgotten.
std::vector<std::string> contents(const std::string& login, int box) {
  auto lines = toolsTest::storedMailbox(login, box);
  // Reading the mailbox counts as a load, and a later export treats the messages of the last load
  // as known to the writer. Forgetting it keeps this check from influencing the scenario, but it
  // also forgets the scenario's own load, so call contents() after the export and import again
  // before the next one.
  toolsMessages_resetForTests();
  // Unlike an empty result, "<missing>" tells a mailbox that was never written from one that holds
  // no messages.
  return lines ? *lines : std::vector<std::string>{"<missing>"};
}

// The position of the member with the text.
int find(Mailbox const& m, const char* text) {
  // The result counts from 0, as Mailbox::at does, and is -1 when no message has the text.
  for (int i = 0; i < m.size(); ++i)
    if (std::strcmp(m.at(i).message, text) == 0) return i;
  return -1;
}

using Lines = std::vector<std::string>;

// --- the scenarios, run on each store -----------------------------------------------------------

void deliveryToSeveral(const std::string& s) {
  // The suffix is empty for files; on a database it is the fixture's and makes the logins, and so
  // the table names, the test's own.
  const std::string alice = "alice" + s, bob = "bob" + s, carol = "carol" + s;
  // Passing the current type back changes the user only. The fixture has already chosen the store
  // with it, which lets one scenario run on files and on databases.
  logIn(alice, gSettings.login.Type);
  // The sender "mallory" and status 7 are wrong on purpose: delivery replaces them with the
  // logged-in user and with 0 in the Inbox or 2 in Sent. The blanks around the comma must not
  // become part of a login.
  UserMessage m = message("mallory", (bob + " ,  " + carol).c_str(), "It's ready:\nsee the kerb table", 7);
  ASSERT_EQ(toolsMessages_sendMessage(&m, true), 0);
  EXPECT_STREQ(m.from, alice.c_str()) << "the sender is the logged-in user";
  EXPECT_GT(m.sendDate, 0);
  const std::string text = "It's ready:\nsee the kerb table";
  EXPECT_EQ(contents(bob, MAILBOX_Inbox), Lines{alice + "|" + text + "|0"});
  EXPECT_EQ(contents(carol, MAILBOX_Inbox), Lines{alice + "|" + text + "|0"});
  // One message to two recipients gives two Sent rows, one for each name.
  EXPECT_EQ(contents(alice, MAILBOX_Sent), (Lines{bob + "|" + text + "|2", carol + "|" + text + "|2"}));
  Mailbox sent;
  ASSERT_EQ(toolsMessages_importAllMessages(sent.list, alice.c_str(), MAILBOX_Sent), 0);
  EXPECT_STREQ(sent.at(0).from, alice.c_str()) << "a Sent row's sender is its owner";
  EXPECT_EQ(sent.at(0).mailbox, MAILBOX_Sent);
  // Drops the load of alice's Sent mailbox made just above, which did not go through contents().
  toolsMessages_resetForTests();

  // New messages are counted in the logged-in user's Inbox only.
  EXPECT_EQ(toolsMessages_getNumMsgsByStatus(alice.c_str(), 0, MESSAGESTATUS_New), 0) << "alice has no Inbox";
  // The count is asked for the session's own login, so bob has to be logged in before his new
  // message is found.
  logIn(bob, gSettings.login.Type);
  EXPECT_EQ(toolsMessages_getNumMsgsByStatus(bob.c_str(), 0, MESSAGESTATUS_New), 1);
  EXPECT_EQ(toolsMessages_getNumMsgsByStatus(bob.c_str(), 0, MESSAGESTATUS_Read), 0);
  EXPECT_EQ(toolsMessages_getNumMsgsByStatus(nullptr, 0, MESSAGESTATUS_New), 0);
}

void rewriteKeepsLaterDeliveries(const std::string& s) {
  const std::string alice = "alice" + s, bob = "bob" + s;
  logIn(alice, gSettings.login.Type);
  UserMessage first = message("", bob.c_str(), "first", 0), second = message("", bob.c_str(), "second", 0);
  // Without a Sent copy only bob's Inbox is touched.
  ASSERT_EQ(toolsMessages_sendMessage(&first, false), 0);

  // Bob's dialog loads his Inbox and reads the message; meanwhile alice sends another.
  Mailbox inbox;
  ASSERT_EQ(toolsMessages_importAllMessages(inbox.list, bob.c_str(), MAILBOX_Inbox), 0);
  ASSERT_EQ(inbox.size(), 1);
  // Changes the loaded copy only; the store still has the message as new until the export.
  inbox.at(0).status = MESSAGESTATUS_Read;
  inbox.at(0).readDate = 1800000000;
  second.sendDate = 0;
  ASSERT_EQ(toolsMessages_sendMessage(&second, false), 0);
  // The store now holds "first" and "second", the list only "first". As "second" was not part of
  // the load, the export keeps it and replaces just "first" with the read version.
  ASSERT_EQ(toolsMessages_exportAllMessages(inbox.list, MAILBOX_Inbox, bob.c_str()), 0);
  EXPECT_EQ(contents(bob, MAILBOX_Inbox), (Lines{alice + "|first|1", alice + "|second|0"}));

  // Deleting a loaded message removes it alone.
  Mailbox again;
  // A new load is needed because contents() has forgotten the previous one; without it the export
  // below would replace the mailbox and lose "third".
  ASSERT_EQ(toolsMessages_importAllMessages(again.list, bob.c_str(), MAILBOX_Inbox), 0);
  ASSERT_EQ(again.size(), 2);
  // The message is looked up by its text, so the test does not depend on the order in which a
  // store returns its rows.
  const int read = find(again, "first");
  ASSERT_GE(read, 0);
  EXPECT_EQ(again.at(read).readDate, 1800000000);
  UserMessage third = message("", bob.c_str(), "third", 0);
  ASSERT_EQ(toolsMessages_sendMessage(&third, false), 0);
  // read counts from 0 and the toolkit from 1, hence the + 1. The store has "first", "second" and
  // "third", the load had the first two and the list now has "second": "first" was loaded and is
  // gone from the list, so it is deleted, while "third" was never loaded and stays.
  ASSERT_EQ(qvList_deleteMemberByIndex(again.list, 1, read + 1), 0);
  ASSERT_EQ(toolsMessages_exportAllMessages(again.list, MAILBOX_Inbox, bob.c_str()), 0);
  EXPECT_EQ(contents(bob, MAILBOX_Inbox), (Lines{alice + "|second|0", alice + "|third|0"}));

  // A draft list written to a mailbox nobody loaded replaces it.
  Mailbox drafts;
  for (const char* text : {"d1", "d2", "d3"}) {
    UserMessage d = message(bob.c_str(), alice.c_str(), text, MESSAGESTATUS_Draft);
    // Position -1 appends, which gives the order d1, d2, d3.
    qvList_insertAfterMemberIndex(drafts.list, -1, 1, &d);
  }
  ASSERT_EQ(toolsMessages_exportAllMessages(drafts.list, MAILBOX_Drafts, bob.c_str()), 0);
  EXPECT_EQ(contents(bob, MAILBOX_Drafts), (Lines{alice + "|d1|3", alice + "|d2|3", alice + "|d3|3"}));
}

void sendFromDialog(const std::string& s) {
  const std::string alice = "alice" + s, bob = "bob" + s;
  logIn(alice, gSettings.login.Type);
  // The flags are global and may still be set by an earlier test; both must start at 0 for the
  // checks below to mean anything.
  gSettings.tools.Messages.InboxModified = gSettings.tools.Messages.SentModified = 0;
  Mailbox inbox, sent;
  UserMessage m = message("", (alice + "," + bob).c_str(), "note to all", 0);
  // The sender's own copies go into the two open lists, and only bob's is written to the store at
  // once. Storing alice's Inbox copy here as well would make it appear twice once the dialog
  // writes its list back.
  ASSERT_EQ(toolsMessages_sendMessageFromDialog(&m, inbox.list, sent.list), 0);
  ASSERT_EQ(inbox.size(), 1) << "sent to oneself: shown in the open Inbox at once";
  EXPECT_EQ(inbox.at(0).status, MESSAGESTATUS_New);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent.at(0).status, MESSAGESTATUS_Sent);
  EXPECT_EQ(gSettings.tools.Messages.InboxModified, 1);
  EXPECT_EQ(gSettings.tools.Messages.SentModified, 1);
  EXPECT_EQ(contents(bob, MAILBOX_Inbox), Lines{alice + "|note to all|0"});
  EXPECT_EQ(contents(alice, MAILBOX_Sent), Lines{"<missing>"}) << "the dialog writes its Sent list itself";
  ASSERT_EQ(toolsMessages_exportAllMessages(sent.list, MAILBOX_Sent, alice.c_str()), 0);
  // The single Sent row keeps the recipients exactly as entered, where sendMessage would have
  // written one row each.
  EXPECT_EQ(contents(alice, MAILBOX_Sent), Lines{alice + "," + bob + "|note to all|2"});
}

void refusedNames(const std::string& s) {
  logIn("alice" + s, gSettings.login.Type);
  // A semicolon, a tab and a double quote each make a login unusable as a storage name, for
  // reading as well as for sending.
  for (const char* login : {"bob;DROP", "bo\tb", "b\"ob"}) {
    Mailbox m;
    EXPECT_EQ(toolsMessages_importAllMessages(m.list, login, MAILBOX_Inbox), 32768) << login;
    UserMessage u = message("", login, "x", 0);
    EXPECT_EQ(toolsMessages_sendMessage(&u, false), 32768) << login;
  }
  // Delivery stops at the first refused recipient; those before it have the message.
  UserMessage u = message("", ("bob" + s + ", car;ol, dave" + s).c_str(), "partial", 0);
  EXPECT_EQ(toolsMessages_sendMessage(&u, false), 32768);
  EXPECT_EQ(contents("bob" + s, MAILBOX_Inbox).size(), 1u);
  // dave comes after the refused name, so his mailbox was never created. A return of 32768
  // therefore does not mean that nobody received the message.
  EXPECT_EQ(contents("dave" + s, MAILBOX_Inbox), Lines{"<missing>"});
}

// --- the file mailbox -----------------------------------------------------------------------------


class FileMailbox : public ::testing::Test {
 protected:
  void SetUp() override {
    toolsTest::useMailboxFolder(&dir_);
    // The native login type is what sends the shared scenarios to files instead of tables.
    logIn("alice", LOGINTYPE_Native);
  }
  void TearDown() override {
    toolsTest::useMailboxFolder(nullptr);
    // Login name and type are global, so they are set back for the tests that follow.
    logIn("", LOGINTYPE_Database);
  }
  // Gives the raw bytes without any line-end translation, or an empty string when the file cannot
  // be read.
  std::string bytes(const std::string& file) {
    std::string out;
    rt::readWholeFile(dir_.win(file), out);
    return out;
  }
  rt::testing::TempDir dir_;
};

// No suffix is needed: the temporary folder belongs to the fixture, and each test gets a new one.
TEST_F(FileMailbox, DeliveryToSeveral) { deliveryToSeveral(""); }
TEST_F(FileMailbox, RewriteKeepsLaterDeliveries) { rewriteKeepsLaterDeliveries(""); }
TEST_F(FileMailbox, SendFromDialog) { sendFromDialog(""); }
TEST_F(FileMailbox, RefusedNames) { refusedNames(""); }

TEST_F(FileMailbox, BytesOnDiskAreTextMode) {
  // Status 10 is a line feed inside an integer; 26 (end of file in text mode) is data.
  std::vector<UserMessage> records = {message("", "bob", "a\nb", 10, 0x0a0d1a01),
                                      message("", "carol", "it's", 1, 5)};
  records[1].readDate = 26;
  records[1].displayType = 0x0a;
  const std::string encoded = toolsMessages::encodeFile(records, MAILBOX_Sent);
  // A Sent record is the status in 4 bytes, the recipient line, the text line, then send date,
  // read date and display type in 4 bytes each, low byte first. The file is written as text, so
  // status 10 (0a 00 00 00) takes five bytes, 0d 0a 00 00 00. A line feed inside the message is
  // stored as a backslash and an n, because a real one would end the text line.
  const std::string expected = std::string("\r\n\0\0\0", 5) + "bob\r\na\\nb\r\n" + std::string("\x01\x1a\r\r\n", 5) +
                               std::string(4, '\0') + std::string(4, '\0') + std::string("\x01\0\0\0", 4) +
                               "carol\r\nit's\r\n" + std::string("\x05\0\0\0\x1a\0\0\0\r\n\0\0\0", 13);
  // 0x0a0d1a01 little-endian is 01 1a 0d 0a: the 0a becomes 0d 0a, the 0d stays.
  EXPECT_EQ(encoded, expected);
  // The record holds only the recipient, so the mailbox owner is passed in and becomes the sender
  // of each message read.
  const std::vector<UserMessage> back = toolsMessages::decodeFile(encoded, MAILBOX_Sent, "alice");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].status, 10);
  EXPECT_STREQ(back[0].message, "a\nb");
  EXPECT_STREQ(back[0].to, "bob");
  EXPECT_STREQ(back[0].from, "alice");
  EXPECT_EQ(back[0].sendDate, 0x0a0d1a01);
  EXPECT_STREQ(back[1].message, "it's") << "no quote doubling in a file";
  EXPECT_EQ(back[1].readDate, 26);
  EXPECT_EQ(back[1].displayType, 10);
  // A record cut short at the end is not read; an over-long line is cut.
  EXPECT_EQ(toolsMessages::decodeFile(encoded.substr(0, encoded.size() - 2), MAILBOX_Sent, "alice").size(), 1u);
  const std::string longName(400, 'x');
  const auto cut =
      toolsMessages::decodeFile(toolsMessages::encodeFile({message(longName.c_str(), "", "t", 0)}, 0), 0, "o");
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(std::strlen(cut[0].from), 255u);
}

TEST_F(FileMailbox, WrittenUnderLockAndWhole) {
  UserMessage m = message("", "bob", "hello", 0);
  ASSERT_EQ(toolsMessages_sendMessage(&m, false), 0);
  const std::string onDisk = bytes("Msg_Inbox_bob.message");
  // The record begins with the status, and a delivered message is New, which is 0 in all four
  // bytes.
  EXPECT_EQ(onDisk.substr(0, 4), std::string(4, '\0'));
  EXPECT_NE(onDisk.find("alice\r\nhello\r\n"), std::string::npos);
  std::string lock;
  EXPECT_EQ(rt::readWholeFile(dir_.win("Msg_Inbox_bob.message.lock"), lock), RT_WHOLEFILE_NOT_FOUND)
      << "the lock file is gone after the change";
  // Without a folder there is no place for the file, and sending has to report this instead of
  // losing the message silently.
  toolsMessages_setFilePath(nullptr);
  UserMessage lost = message("", "bob", "nowhere", 0);
  EXPECT_EQ(toolsMessages_sendMessage(&lost, false), 32768) << "no discipline folder to write to";
}

// The mailbox reader's fuzz seeds read and write back the same (the fuzz target is linked in).
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size);
// The fuzz target does the comparing and is called here as a plain function, so the seeds are
// checked in an ordinary test run too.
TEST(MailboxSeeds, EverySeedReadsAndWritesBack) {
  int seeds = 0;
  for (const auto& file : std::filesystem::directory_iterator(QV_MAILBOX_SEEDS)) {
    SCOPED_TRACE(file.path().string());
    std::string bytes;
    ASSERT_EQ(rt::readWholeOsFile(file.path().string(), bytes), RT_WHOLEFILE_OK);
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    ++seeds;
  }
  // An empty seed folder would otherwise let the test pass without having checked anything.
  EXPECT_GT(seeds, 0);
}

// Mailboxes 0, 1 and 2 are Inbox, Sent and Drafts, and a number such as 9 falls to Drafts. In the
// login a dot becomes # and a blank becomes _, while other characters pass unchanged. Building a
// name therefore succeeds even for "bob;x"; isStorageName is the separate step that refuses it,
// and it must come before the name is used.
TEST(MessageNames, StorageNames) {
  struct Case {
    int mailbox;
    const char* login;
    const char* name;
    bool valid;
  } cases[] = {
      {0, "bob", "Msg_Inbox_bob", true},           {1, "bob", "Msg_Sent_bob", true},
      {2, "bob", "Msg_Drafts_bob", true},          {9, "bob", "Msg_Drafts_bob", true},
      {0, "j.smith", "Msg_Inbox_j#smith", true},    {0, "ann lee", "Msg_Inbox_ann_lee", true},
      {0, "x@y$z", "Msg_Inbox_x@y$z", true},       {0, "bob;x", "Msg_Inbox_bob;x", false},
      {0, "b\tob", "Msg_Inbox_b\tob", false},
  };
  for (Case const& c : cases) {
    char name[256];
    ASSERT_EQ(toolsMessages_getDBTableName(name, c.mailbox, c.login), 0) << c.login;
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(toolsMessages::isStorageName(name), c.valid) << name;
  }
  char name[256];
  // A null buffer or login is refused with 32768 rather than written to or read.
  EXPECT_EQ(toolsMessages_getDBTableName(nullptr, 0, "bob"), 32768);
  EXPECT_EQ(toolsMessages_getDBTableName(name, 0, nullptr), 32768);
}

// --- the database mailbox -------------------------------------------------------------------------

class DatabaseMailbox : public qvdbtest::DriverTest {
 protected:
  void SetUp() override {
    std::setlocale(LC_ALL, "C.UTF-8");
    DriverTest::SetUp();
    // Loads remembered from an earlier test would change what an export here keeps or deletes.
    toolsMessages_resetForTests();
    // The user name carries the suffix too, because the sender has to match the names the
    // scenarios build.
    logIn("alice" + suffix_, LOGINTYPE_Database);
    // Four logins times three mailboxes make the twelve tables the scenarios can touch. A scenario
    // that brings in another login extends this list.
    for (const char* who : {"alice", "bob", "carol", "dave"})
      for (const char* box : {"Msg_Inbox_", "Msg_Sent_", "Msg_Drafts_"}) Table(std::string(box) + who);
  }
  void TearDown() override {
    // The remembered loads and the login go first, while the driver's own fixture is still set up.
    toolsMessages_resetForTests();
    logIn("", LOGINTYPE_Database);
    DriverTest::TearDown();
  }
};

TEST_P(DatabaseMailbox, DeliveryToSeveral) { deliveryToSeveral(suffix_); }
TEST_P(DatabaseMailbox, RewriteKeepsLaterDeliveries) { rewriteKeepsLaterDeliveries(suffix_); }
TEST_P(DatabaseMailbox, SendFromDialog) { sendFromDialog(suffix_); }
TEST_P(DatabaseMailbox, RefusedNames) { refusedNames(suffix_); }

TEST_P(DatabaseMailbox, LongMessagesAndQuotesKeptWhole) {
  std::string text;
  while (text.size() < 1023) text += "Line 'quoted' \\ back\n";
  // The line has 21 characters, so the loop stops at 49 lines or 1029 characters, and this cuts
  // the text to 1023, which with its terminator makes 1024 bytes. Quotes, backslashes and line
  // feeds all need care on the way into the table and back.
  text.resize(1023);
  const std::string bob = "bob" + suffix_;
  UserMessage m = message("", bob.c_str(), text.c_str(), 0);
  ASSERT_EQ(toolsMessages_sendMessage(&m, false), 0);
  Mailbox inbox;
  ASSERT_EQ(toolsMessages_importAllMessages(inbox.list, bob.c_str(), MAILBOX_Inbox), 0);
  ASSERT_EQ(inbox.size(), 1);
  EXPECT_EQ(std::string(inbox.at(0).message), text) << "stored escaped beyond 255 characters, read back whole";
  MS_sqlda d{};
  ASSERT_EQ(qvDB_describeTable(&d, w("Msg_Inbox_" + bob).c_str()), 0);
  std::vector<std::string> columns;
  for (int i = 0; i < d.numColumns; ++i) columns.push_back(qvdbtest::n(d.name[i]));
  // The names were copied into strings before this, since the descriptor's own memory is released
  // here.
  qvDB_freeSQLDADescriptor(&d);
  for (std::string& c : columns)
    for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // The names are compared in lower case because databases differ in the case they report. The
  // order is part of the check.
  EXPECT_EQ(columns, (std::vector<std::string>{"status", "message_from", "message", "send_date", "read_date",
                                               "display_type"}));
}


// --- two sessions on one PostgreSQL database --------------------------------------------------------

// The second session of TwoSessions, run as a process of its own with the first one's names:
// bob reads alice's message and answers.
TEST(MailboxPeer, BobReadsAndAnswers) {
  // In a normal run the variable is not set and the test skips itself; TwoSessions sets it to its
  // own suffix, so both processes use the same logins and tables.
  const char* suffix = std::getenv("QV_MAILBOX_PEER_SUFFIX");
  if (!suffix) GTEST_SKIP() << "run by TwoSessions as its second process";
  const std::string s = suffix, alice = "alice" + s, bob = "bob" + s;
  // This process has a connection of its own and shares nothing with the first session but the
  // database.
  ASSERT_EQ(qvDBWin_attachDatabaseW(qvdbtest::postgresConnect().c_str()), 0);
  logIn(bob, LOGINTYPE_Database);
  EXPECT_EQ(toolsMessages_getNumMsgsByStatus(bob.c_str(), 0, MESSAGESTATUS_New), 1);
  Mailbox inbox;
  ASSERT_EQ(toolsMessages_importAllMessages(inbox.list, bob.c_str(), MAILBOX_Inbox), 0);
  ASSERT_EQ(inbox.size(), 1);
  EXPECT_STREQ(inbox.at(0).from, alice.c_str());
  EXPECT_STREQ(inbox.at(0).message, "Please review the kerb feature");
  inbox.at(0).status = MESSAGESTATUS_Read;
  inbox.at(0).readDate = 1800000000;
  ASSERT_EQ(toolsMessages_exportAllMessages(inbox.list, MAILBOX_Inbox, bob.c_str()), 0);
  UserMessage reply = message("", alice.c_str(), "Accepted into Roads", 0);
  ASSERT_EQ(toolsMessages_sendMessage(&reply, true), 0);
  // Reading alone changed only the list; the count drops to 0 because the export above stored the
  // message as read.
  EXPECT_EQ(toolsMessages_getNumMsgsByStatus(bob.c_str(), 0, MESSAGESTATUS_New), 0);
  qvDBWin_resetForTests();
  // Printed only when every ASSERT before it held. The first session looks for this line, because
  // a skipped test would also end with exit status 0.
  std::printf("peer session done\n");
}

TEST_P(DatabaseMailbox, TwoSessions) {
  if (!postgres()) GTEST_SKIP() << "two processes share a server database";
  const std::string alice = "alice" + suffix_, bob = "bob" + suffix_;
  UserMessage m = message("", bob.c_str(), "Please review the kerb feature", 0);
  ASSERT_EQ(toolsMessages_sendMessage(&m, true), 0);
  // Alice's dialog holds her (still missing) Inbox while bob answers.
  Mailbox inbox;
  // The load fails as the table does not exist yet, but it still counts as a load of no messages.
  // That is why the export at the end keeps bob's answer as a later delivery instead of replacing
  // the mailbox with an empty list.
  EXPECT_EQ(toolsMessages_importAllMessages(inbox.list, alice.c_str(), MAILBOX_Inbox), 32768);

  const std::string out = dir_.path() + "/peer.txt";
  // /proc with this process's number leads to the running test program itself, so the second
  // session is the same build. The number is put in here because "self" would mean the shell's
  // child. Both output streams go to the file, to be shown if a check fails.
  const std::string command = "QV_MAILBOX_PEER_SUFFIX='" + suffix_ +
                              "' ASAN_OPTIONS=detect_leaks=0 /proc/" + std::to_string(getpid()) +
                              "/exe --gtest_filter=MailboxPeer.* > '" + out + "' 2>&1";
  const int status = std::system(command.c_str());
  std::string peer;
  // Read before the checks, so that each failure can show what the second session printed.
  rt::readWholeOsFile(out, peer);
  // The exit status below has a meaning only if the process ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status)) << peer;
  EXPECT_EQ(WEXITSTATUS(status), 0) << peer;
  EXPECT_NE(peer.find("peer session done"), std::string::npos) << peer;

  // The list is empty and bob's answer has arrived since the load, so the export deletes nothing
  // and leaves that one row.
  ASSERT_EQ(toolsMessages_exportAllMessages(inbox.list, MAILBOX_Inbox, alice.c_str()), 0);
  EXPECT_EQ(contents(alice, MAILBOX_Inbox), Lines{bob + "|Accepted into Roads|0"}) << "the answer outlived the rewrite";
  EXPECT_EQ(toolsMessages_getNumMsgsByStatus(alice.c_str(), 0, MESSAGESTATUS_New), 1);
  EXPECT_EQ(contents(bob, MAILBOX_Inbox), Lines{alice + "|Please review the kerb feature|1"});
  EXPECT_EQ(contents(bob, MAILBOX_Sent), Lines{alice + "|Accepted into Roads|2"});
  EXPECT_EQ(contents(alice, MAILBOX_Sent), Lines{bob + "|Please review the kerb feature|2"});
}

// Runs each scenario once for each driver and puts the driver's name into the test name, which
// shows at once which database failed.
INSTANTIATE_TEST_SUITE_P(Drivers, DatabaseMailbox, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
