// The mailbox dialog (81) over file mailboxes: reading marks a new message read and is written
// back at closing, sending to oneself, an unsent message kept as a draft, deleting and the
// selection after it, sending a draft, and the list rows' texts.
#include "MicroStation/Tools/toolsMessagesDialog.h"
#include "MicroStation/Tools/toolsTestDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/toolsTestMailbox.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogScript.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvList/qvList.h"

// The log-in state of the users area.
extern "C" void login_setLoggedInForTests(bool database, bool discipline);
extern "C" void usersLogin_resetForTests(void);

namespace {


// Every other field stays zero or empty, the sender included: sendMessage fills in the logged-in
// user. The texts are copied without a length check, so they must fit the fields.
UserMessage message(const char* to, const char* text) {
  UserMessage m{};
  std::strcpy(m.to, to);
  std::strcpy(m.message, text);
  return m;
}

// A test first puts messages into the mailbox files, then calls open(), because the dialog copies
// the mailboxes when it opens. db is non-null exactly while the test has a dialog to be closed,
// which TearDown relies on.
struct MailboxDialog : ::testing::Test {
  toolsTest::PluginDialogs dialogs;
  rt::testing::TempDir dir;
  MSDialogP db = nullptr;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(dialogs.start(QV_PLUGIN_RESOURCES));
    toolsTest::useMailboxFolder(&dir);
    as("alice");
  }
  // A dialog still open is closed first, while the mailbox folder and the dialog host are there,
  // since closing writes changed mailboxes back.
  void TearDown() override {
    if (db) mdlDialog_closeDialog(db);
    toolsTest::useMailboxFolder(nullptr);
    dialogs.stop();
  }
  // Sets the two login settings alone; a dialog already open is not told. The native login type
  // selects the file mailboxes.
  static void as(const char* user) {
    std::strcpy(gSettings.login.User, user);
    gSettings.login.Type = LOGINTYPE_Native;
  }
  // Leaves the sender logged in, so a test has to call as("alice") again before it opens or closes
  // her dialog. No Sent copy is written.
  void send(const char* from, const char* to, const char* text) {
    as(from);
    UserMessage m = message(to, text);
    ASSERT_EQ(toolsMessages_sendMessage(&m, false), 0);
  }
  void open() {
    ASSERT_EQ(toolsMessagesDialog_show(), 0);
    db = mdlDialog_find(TOOLSMESSAGES_DialogId, nullptr);
    ASSERT_NE(db, nullptr);
  }
  void close() {
    mdlDialog_closeDialog(db);
    // Keeps TearDown from closing the same dialog a second time.
    db = nullptr;
  }
  void run(const std::string& script) {
    Utf8CP error = nullptr;
    EXPECT_EQ(dialogMgr_runScript(db, script.c_str(), &error), 0) << (error ? error : "") << "\n" << script;
  }
  RawItemHdr* list() { return mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, TOOLSMESSAGES_ListBoxId, 0)->rawItemP; }
  // The rows of the list box as "status|name|text".
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    ListModelP model = mdlDialog_listBoxGetListModelP(list());
    for (int r = 0; r < mdlListModel_getRowCount(model); ++r) {
      std::string line;
      // Only status, name and text are compared; the fourth column is the send date, which depends
      // on when the test runs.
      for (int c = 0; c < 3; ++c) {
        WCharCP text = nullptr;
        mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, r, c), &text);
        line += (c ? "|" : "") + rt::toUtf8(text ? text : u"");
      }
      out.push_back(line);
    }
    return out;
  }
  int selected() {
    BoolInt found = false;
    // Row and column -1 start the search before the first cell, so the first selected row is
    // found. The result is -1 when nothing is selected.
    int row = -1, column = -1;
    mdlDialog_listBoxGetNextSelection(&found, &row, &column, list());
    return found ? row : -1;
  }
  static std::u16string lastBox() {
    DlgHostMessageBox box{};
    // The newest box has the index count - 1. An empty result stands for no box as well as for a
    // box without text.
    if (!dlgHost_getShownBox(dlgHost_shownCount() - 1, &box) || !box.text) return u"";
    return box.text;
  }
  bool enabled(UInt32 type, int id) {
    DialogItem* it = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
    // An item that is not found counts as disabled.
    return it && mdlDialog_itemIsEnabled(db, it->itemIndex);
  }
  // The stored mailbox of a user as "name|text|status".
  static std::vector<std::string> stored(const char* user, int box) {
    // A mailbox that cannot be read gives the same empty list as one without messages, so an
    // expected Lines{} also holds for a user who never received anything.
    return toolsTest::storedMailbox(user, box).value_or(std::vector<std::string>{});
  }
};

using Lines = std::vector<std::string>;

TEST_F(MailboxDialog, ReadingMarksANewMessageReadAndClosingWritesTheInboxBack) {
  send("bob", "alice", "kerb table\nis ready");
  as("alice");
  open();
  // The line feed in the text is shown as "; " so that the message fits one row.
  EXPECT_EQ(rows(), Lines{"New|bob|kerb table; is ready"});
  EXPECT_TRUE(enabled(RTYPE_PushButton, TOOLSMESSAGES_ComposeId));
  EXPECT_FALSE(enabled(RTYPE_PushButton, TOOLSMESSAGES_SendId));
  run("select lBox 36934 0");
  EXPECT_EQ(rows(), Lines{"Read|bob|kerb table; is ready"});
  EXPECT_GT(toolsMessagesDialog_currentMessage()->readDate, 0);
  EXPECT_EQ(gSettings.tools.Messages.InboxModified, 1);
  // The file still has status 0 here although the row already says Read: the change lives in the
  // dialog's copy until it closes.
  EXPECT_EQ(stored("alice", MAILBOX_Inbox), Lines{"bob|kerb table\nis ready|0"}) << "written at closing";
  close();
  toolsMessages_resetForTests();
  EXPECT_EQ(stored("alice", MAILBOX_Inbox), Lines{"bob|kerb table\nis ready|1"});
}

TEST_F(MailboxDialog, SendingToOneselfShowsInInboxAndSent) {
  open();
  run("press pBtn 34163");
  EXPECT_TRUE(enabled(RTYPE_PushButton, TOOLSMESSAGES_CancelId));
  EXPECT_FALSE(enabled(RTYPE_PushButton, TOOLSMESSAGES_SendId)) << "no recipients yet";
  run("type dTxt 40415 \"alice, bob\"\ntype mTxt 40414 \"note to self\"");
  EXPECT_TRUE(enabled(RTYPE_PushButton, TOOLSMESSAGES_SendId));
  run("press pBtn 34165");
  EXPECT_EQ(gSettings.tools.Messages.Compose, 0);
  // After sending, the list still shows the Inbox, where alice's own copy appears as a new message
  // without reopening the dialog.
  EXPECT_EQ(rows(), Lines{"New|alice|note to self"});
  run("set oBtn 37276 1");
  EXPECT_EQ(rows(), Lines{"Sent|alice, bob|note to self"});
  EXPECT_EQ(stored("bob", MAILBOX_Inbox), Lines{"alice|note to self|0"}) << "delivered at once";
  close();
  toolsMessages_resetForTests();
  // The dialog keeps one Sent row naming both recipients, whereas toolsMessages_sendMessage with
  // copies writes one row for each recipient.
  EXPECT_EQ(stored("alice", MAILBOX_Sent), Lines{"alice, bob|note to self|2"});
  EXPECT_EQ(stored("alice", MAILBOX_Inbox), Lines{"alice|note to self|0"}) << "once, not twice";
}

TEST_F(MailboxDialog, ABlankBodyIsNotSentAndClosingWhileComposingKeepsADraft) {
  open();
  // The answer is queued before the script runs, because the box comes up while the script is
  // pressing Send.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  // Send can be pressed as soon as there is a recipient; the blank body is only noticed by the
  // press itself.
  run("press pBtn 34163\ntype dTxt 40415 \"bob\"\npress pBtn 34165");
  EXPECT_EQ(lastBox(), std::u16string(toolsMessagesTexts::kBlankBody));
  EXPECT_EQ(gSettings.tools.Messages.Compose, 1) << "still composing";
  run("type mTxt 40414 \"half written\"");
  close();
  toolsMessages_resetForTests();
  // Closing in the middle of composing stores the text with status 3, a draft, and delivers
  // nothing to bob.
  EXPECT_EQ(stored("alice", MAILBOX_Drafts), Lines{"bob|half written|3"});
  EXPECT_EQ(stored("bob", MAILBOX_Inbox), Lines{});

  // The draft shows as new; sending it removes it from the Drafts.
  open();
  run("set oBtn 37276 2");
  EXPECT_EQ(rows(), Lines{"New|bob|half written"});
  // Composing with a draft selected takes over its recipients and text, so Send can follow without
  // typing.
  run("select lBox 36934 0\npress pBtn 34163");
  EXPECT_STREQ(gSettings.tools.Messages.cMessageToA, "bob");
  run("press pBtn 34165");
  EXPECT_EQ(rows(), Lines{});
  close();
  toolsMessages_resetForTests();
  EXPECT_EQ(stored("alice", MAILBOX_Drafts), Lines{});
  EXPECT_EQ(stored("bob", MAILBOX_Inbox), Lines{"alice|half written|0"});
}

TEST_F(MailboxDialog, CancellingAsksWhetherToKeepADraft) {
  struct Case {
    const char* answer;
    Lines drafts;
  } cases[] = {{"yes", {"bob|maybe later|3"}}, {"no", {}}};
  for (Case const& c : cases) {
    // Removes the draft that the "yes" round stored, so that the "no" round really starts with
    // none. In the first round there is no such file, which remove accepts.
    std::filesystem::remove(dir.file("Msg_Drafts_alice.message"));
    open();
    dlgHost_pushAnswer(std::string(c.answer) == "yes" ? ACTIONBUTTON_YES : ACTIONBUTTON_NO);
    run("press pBtn 34163\ntype dTxt 40415 \"bob\"\ntype mTxt 40414 \"maybe later\"\npress pBtn 34166");
    EXPECT_EQ(lastBox(), std::u16string(toolsMessagesTexts::kSaveDraft));
    EXPECT_EQ(gSettings.tools.Messages.Compose, 0);
    close();
    toolsMessages_resetForTests();
    EXPECT_EQ(stored("alice", MAILBOX_Drafts), c.drafts) << c.answer;
  }
}

TEST_F(MailboxDialog, DeletingSelectsTheNeighbour) {
  for (const char* text : {"one", "two", "three"}) send("bob", "alice", text);
  as("alice");
  open();
  // Selecting row 2 and deleting it leaves rows 0 and 1, so the selection moves up to 1. That row
  // is still New at this point; after the second deletion the remaining row is shown and becomes
  // Read.
  run("select lBox 36934 2\npress pBtn 34164");
  EXPECT_EQ(rows(), (Lines{"New|bob|one", "New|bob|two"}));
  EXPECT_EQ(selected(), 1) << "the new last row";
  run("select lBox 36934 0\npress pBtn 34164");
  EXPECT_EQ(rows(), Lines{"Read|bob|two"}) << "the neighbour is shown, so it is read";
  EXPECT_EQ(selected(), 0) << "the new first row";
  // This goes to the stored Inbox after the dialog made its copy. The closing write has to combine
  // both: "one" and "three" disappear, "two" is stored as read and carol's message stays.
  send("carol", "alice", "while open");
  as("alice");
  close();
  toolsMessages_resetForTests();
  EXPECT_EQ(stored("alice", MAILBOX_Inbox), (Lines{"bob|two|1", "carol|while open|0"}))
      << "deleted rows gone, the one delivered meanwhile kept";
}

TEST_F(MailboxDialog, TheKeyinOpensItOnlyForALoggedInUser) {
  login_setLoggedInForTests(false, false);
  toolsMessagesDialog_openIfLoggedIn(u"");
  EXPECT_EQ(mdlDialog_find(TOOLSMESSAGES_DialogId, nullptr), nullptr);
  // A discipline login alone is enough; no database login is needed.
  login_setLoggedInForTests(false, true);
  toolsMessagesDialog_openIfLoggedIn(u"");
  db = mdlDialog_find(TOOLSMESSAGES_DialogId, nullptr);
  EXPECT_NE(db, nullptr);
  toolsMessagesDialog_openIfLoggedIn(u"");
  EXPECT_EQ(mdlDialog_find(TOOLSMESSAGES_DialogId, nullptr), db) << "one dialog, brought to the front";
  // The login state is global and would otherwise carry over into later tests.
  usersLogin_resetForTests();
}

TEST_F(MailboxDialog, RecipientsArePickedFromTheUsersList) {
  users_setList(users_createList());
  for (const char* login : {"alice", "bob", "carol"}) {
    UserProfile u{};
    std::strcpy(u.cLoginNameA, login);
    // The comma and the quotes in the full name check that only logins reach the recipients field,
    // which itself separates names by commas.
    std::strcpy(u.cFullNameA, "Smith, \"Some\" One");
    users_appendProfile(users_getList(), &u);
  }
  // bob is already in the field and is picked again along with carol, yet he appears once in the
  // result.
  char field[256] = "bob";
  // The script is loaded beforehand because the call below returns only when the picker has
  // closed. Rows 1 and 2 are bob and carol, in the order they were appended.
  ASSERT_EQ(dialogMgr_loadScript("dialog 59003\nselect lBox 59800 1,2\npress pBtn 60000\n", nullptr), 0);
  EXPECT_EQ(toolsMessages_browseForUsers(field, sizeof field), 0);
  EXPECT_STREQ(field, "bob,carol");
  ASSERT_EQ(dialogMgr_loadScript("dialog 59003\nselect lBox 59800 0\ncancel\n", nullptr), 0);
  EXPECT_EQ(toolsMessages_browseForUsers(field, sizeof field), 32768);
  EXPECT_STREQ(field, "bob,carol") << "unchanged after Cancel";
  // Five bytes hold four characters and the terminator, so "alice,bob" becomes "alic" and the call
  // still returns 0.
  char small[5] = "";
  ASSERT_EQ(dialogMgr_loadScript("dialog 59003\nselect lBox 59800 0,1\npress pBtn 60000\n", nullptr), 0);
  EXPECT_EQ(toolsMessages_browseForUsers(small, sizeof small), 0);
  EXPECT_STREQ(small, "alic") << "cut to the field";
  users_setList(nullptr);
}

TEST(MailboxRows, TextsDatesAndFonts) {
  ListModelP model = mdlListModel_create(4);
  ListRowP row = mdlListRow_create(model);
  auto text = [&](int column) {
    WCharCP t = nullptr;
    mdlListCell_getDisplayText(mdlListRow_getCellAtIndex(row, column), &t);
    return rt::toUtf8(t ? t : u"");
  };
  // Statuses 0 and 3 are both shown as New in font 3, the others in font 2; an unknown status such
  // as 9 leaves its cell empty. Inbox rows name the sender, Sent and Drafts rows the recipient.
  // The text of 60 + 1 + 39 = 100 characters keeps its line feed, while the short one gets "; "
  // instead.
  struct Case {
    int status, box;
    std::string message, col0, col1, col2;
    int font;
  } cases[] = {
      {0, MAILBOX_Inbox, "short\nlines", "New", "bob", "short; lines", 3},
      {3, MAILBOX_Drafts, "draft", "New", "carol", "draft", 3},
      {1, MAILBOX_Inbox, std::string(60, 'a') + "\n" + std::string(39, 'b'), "Read", "bob",
       std::string(60, 'a') + "\n" + std::string(39, 'b'), 2},
      {2, MAILBOX_Sent, "sent", "Sent", "carol", "sent", 2},
      {9, MAILBOX_Inbox, "odd", "", "bob", "odd", 2},
  };
  for (Case const& c : cases) {
    UserMessage m{};
    std::strcpy(m.from, "bob");
    std::strcpy(m.to, "carol");
    std::strcpy(m.message, c.message.c_str());
    m.status = c.status;
    // The same row is filled again for each case, so every call must overwrite what the previous
    // one left in the cells.
    ASSERT_EQ(toolsMessagesDialog_setListRow(row, &m, c.box), 0);
    EXPECT_EQ(text(0), c.col0);
    EXPECT_EQ(text(1), c.col1);
    EXPECT_EQ(text(2), c.col2);
    EXPECT_EQ(text(3), "") << "never sent: no date";
    EXPECT_EQ(mdlListCell_getFontIndex(mdlListRow_getCellAtIndex(row, 0)), c.font);
  }
  UserMessage dated{};
  dated.sendDate = 1800000000;
  ASSERT_EQ(toolsMessagesDialog_setListRow(row, &dated, MAILBOX_Inbox), 0);
  const std::string date = text(3);
  EXPECT_NE(date.find("  "), std::string::npos) << date;
  // Only the length is compared, since the digits depend on the time zone: 8 characters of date, 2
  // blanks and 5 of time make 15.
  EXPECT_EQ(date.size(), std::string("01/15/27  08:00").size()) << date;
  // The row was created for the model but never inserted into it, so it is destroyed separately,
  // before the model.
  mdlListRow_destroy(row);
  mdlListModel_destroy(model, true);
}

}  // namespace
