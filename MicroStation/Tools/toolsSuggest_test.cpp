// Suggested features on fixture trees: the review list, keeping one's own suggestions, the
// review rows, accepting into a group (a copy there, the suggestion and its emptied groups
// gone, the approval message with a Sent copy), rejecting the last suggestion (the table gone
// from the tree and the store), a missing destination group or table, and the accept check.
#include "MicroStation/Tools/toolsSuggest.h"
#include "MicroStation/Tools/toolsTestDialogs.h"
#include "MicroStation/Tools/toolsSuggestDialog.h"
#include "MicroStation/Tools/toolsDialogItems.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/tree/featureTableEntry.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Server/serverTables.h"
#include "MicroStation/Tools/toolsMessages.h"
#include "MicroStation/Tools/toolsTestMailbox.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Common/userProfile.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "host/dialogmgr/DialogScript.h"
#include "platform/rt_convert.h"
#include "platform/rt_wholefile.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDB/qvDBTesting.h"
#include "qvDB/qvDBWin.h"
#include "qvList/qvList.h"

// Both functions are declared here by hand with C linkage, so their signatures must be kept in
// step with the definitions: C names carry no parameter types and the linker would not notice a
// difference.
extern "C" void login_setLoggedInForTests(bool database, bool discipline);
extern "C" void usersLogin_resetForTests(void);

namespace {

namespace T = toolsSuggestTexts;

// Below the table name the levels are user "login (full name)", design file with an optional
// ",model", destination path, then the suggested feature. Two spaces make a level and a trailing
// slash marks a group. The tests count on this order: entry 0 is new kerb, 1 is verge, 2 is lamp.
constexpr char kSuggestions[] =
    "Suggested_Features\n"
    "  bob (Bob Builder)/\n"
    "    plan.dgn,Default/\n"
    "      Roads.Kerbs/\n"
    "        new kerb\n"
    "      Roads.Verges/\n"
    "        verge\n"
    "  carol (Carol Smith)/\n"
    "    site.dgn/\n"
    "      Lights/\n"
    "        lamp\n";
// Only Roads.Kerbs exists as a destination here. Roads has no Verges group and there is no Lights
// table, so new kerb is the one suggestion that can be accepted as it stands.
const std::string kTree = std::string("Roads\n  Kerbs/\n    kerb\n") + kSuggestions;


// A stored mailbox as its texts, with "name: " before each when withName.
std::vector<std::string> storedMessages(const char* user, int box, bool withName) {
  // The list makes members of UserMessage size, which the import fills. A failed import returns an
  // empty vector, the same result as an empty mailbox.
  QVLIB_LINKEDLISTNODE* l = qvList_create(sizeof(UserMessage), 0, 0, 0);
  std::vector<std::string> out;
  if (toolsMessages_importAllMessages(l, user, box) == 0)
    for (int i = 1; i <= qvList_getSize(l); ++i) {
      // List members are numbered from 1, hence the loop from 1 up to and including the size.
      auto* m = static_cast<UserMessage*>(qvList_getMemberByIndex(l, i));
      // The name is that of the other party: the sender for the Inbox, the recipient for any other
      // box. A message from alice to bob reads "alice: ..." in bob's Inbox and "bob: ..." in
      // alice's Sent box.
      out.push_back((withName ? std::string(box == MAILBOX_Inbox ? m->from : m->to) + ": " : std::string()) +
                    m->message);
    }
  qvList_destroy(&l);
  return out;
}

// Names passed to the store's delete callback, in call order. Both fixtures share it, so both
// clear it in SetUp.
std::vector<std::u16string> gDeleted;
// Records the name and reports success with 0. It leaves gStored alone, so loadStored and
// findStored go on offering the table after a delete.
int deleteStored(WCharCP name) {
  gDeleted.push_back(name);
  return 0;
}

// Runs the suggestion functions straight on a tree, without the review dialog. Message boxes are
// answered from a script, and mail goes to a temporary folder, so a test can read back what the
// reviewer was asked and what the users were told.
struct Suggestions : ::testing::Test {
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  QVLIB_LINKEDLISTNODE* list = nullptr;
  rt::testing::TempDir dir;
  void SetUp() override {
    dlgHost_reset();
    // In scripted mode a test queues its answers with dlgHost_pushAnswer and reads the shown texts
    // back through box().
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    tree = featureTest::build(kTree.c_str());
    toolsTest::useMailboxFolder(&dir);
    // alice is the reviewer. Her login is the sender in the expected Inbox texts, and her Sent box
    // receives the copies.
    std::strcpy(gSettings.login.User, "alice");
    gSettings.login.Type = LOGINTYPE_Native;
    gDeleted.clear();
    // Value initialisation leaves the other callbacks null, so in these tests a table that is not
    // in the tree cannot be fetched from a store.
    ToolsSuggestStore s{};
    s.deleteTable = &deleteStored;
    toolsSuggest_setStore(&s);
  }
  // Login, store, mailbox folder and dialog host are global state, so they are put back here for
  // the tests of other fixtures in the same program.
  void TearDown() override {
    toolsSuggest_setStore(nullptr);
    toolsTest::useMailboxFolder(nullptr);
    qvList_destroy(&list);
    featureTable_destroyList(&tree);
    gSettings.login.User[0] = '\0';
    gSettings.login.Type = LOGINTYPE_Database;
    dlgHost_reset();
  }
  // Looked up afresh on every call, because applying decisions can take the table out of the tree
  // and a kept pointer would then dangle.
  QVLIB_SYMBOLOGYFEATURE* suggestions() { return featureTable_getSuggestionTable(tree); }
  // Takes an index from 0 and turns it into the list's index from 1. The list must be loaded and
  // hold that entry, since the result is dereferenced at once.
  SuggestionEntry& entry(int i) { return *static_cast<SuggestionEntry*>(qvList_getMemberByIndex(list, i + 1)); }
  void load() { ASSERT_EQ(toolsSuggestFeature_importTableToLinkedList(&list, suggestions()), 0); }
  std::vector<std::string> mailbox(const char* user, int box) { return storedMessages(user, box, true); }
  // Returns an empty string when no box was shown at that index, so comparing with u"" checks that
  // the code stayed silent.
  static std::u16string box(int index) {
    DlgHostMessageBox b{};
    return dlgHost_getShownBox(index, &b) && b.text ? b.text : u"";
  }
};

TEST_F(Suggestions, TheReviewListHoldsEverySuggestionInTreeOrder) {
  load();
  ASSERT_EQ(qvList_getSize(list), 3);
  struct Row {
    const char *name, *destination, *design, *login, *fullName;
  } rows[] = {{"new kerb", "Roads.Kerbs", "plan.dgn,Default", "bob", "Bob Builder"},
              {"verge", "Roads.Verges", "plan.dgn,Default", "bob", "Bob Builder"},
              {"lamp", "Lights", "site.dgn", "carol", "Carol Smith"}};
  // The rows show how the path is taken apart: "bob (Bob Builder)" yields login and full name,
  // "Roads.Kerbs" stays whole as the destination, and the design file keeps its model suffix.
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(entry(i).name, rows[i].name);
    EXPECT_STREQ(entry(i).destination, rows[i].destination);
    EXPECT_STREQ(entry(i).designFile, rows[i].design);
    EXPECT_STREQ(entry(i).login, rows[i].login);
    EXPECT_STREQ(entry(i).fullName, rows[i].fullName);
    EXPECT_EQ(entry(i).decision, SUGGESTION_Undecided);
    EXPECT_TRUE(toolsSuggestFeature_isInSuggestedList(entry(i).feature));
  }
  // A feature with an ordinary table above it does not count as suggested; the answer depends on
  // where the feature stands in the tree.
  EXPECT_FALSE(toolsSuggestFeature_isInSuggestedList(featureTest::find(tree, "kerb")));

  // A feature straight under the root names no destination, design or user.
  QVLIB_SYMBOLOGYFEATURE* loose = featureTest::build("Suggested_Features\n  stray\n");
  QVLIB_LINKEDLISTNODE* l = nullptr;
  ASSERT_EQ(toolsSuggestFeature_importTableToLinkedList(&l, loose), 0);
  // The stray feature still becomes an entry. Its destination is left empty, while design, login
  // and full name get the fixed texts for unknown values.
  auto* e = static_cast<SuggestionEntry*>(qvList_getMemberByIndex(l, 1));
  EXPECT_STREQ(e->destination, "");
  EXPECT_STREQ(e->designFile, T::kUnknownDesign);
  EXPECT_STREQ(e->login, T::kUnknownLogin);
  EXPECT_STREQ(e->fullName, T::kUnknownUser);
  qvList_destroy(&l);
  featureTable_destroyList(&loose);
  QVLIB_SYMBOLOGYFEATURE* empty = featureTest::build("Suggested_Features\n  bob (Bob)/\n");
  // User groups without features under them give the error status 32768 instead of an empty list,
  // so callers can tell that there is nothing to review.
  EXPECT_EQ(toolsSuggestFeature_importTableToLinkedList(&l, empty), 32768) << "no suggestion in it";
  featureTable_destroyList(&empty);
}

// The review of the tree's suggestion table: the list and one row per entry; without the table
// in the tree the store is asked, and without it there is nothing to review.
TEST_F(Suggestions, TheReviewListAndItsRowsComeFromTheSuggestionTable) {
  ListModelP model = mdlListModel_create(4);
  // One call fills both outputs: the linked list that carries the decisions and the list model
  // that the dialog shows.
  ASSERT_EQ(toolsSuggestFeature_importTableToListModel(model, &tree, &list), 0);
  EXPECT_EQ(qvList_getSize(list), 3);
  ASSERT_EQ(mdlListModel_getRowCount(model), 3);
  WCharCP name = nullptr;
  // Model indexes start at 0, unlike those of the linked list: row 2, column 2 is the name of the
  // third suggestion, lamp.
  mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, 2, 2), &name);
  EXPECT_EQ(std::u16string(name ? name : u""), u"lamp");
  mdlListModel_destroy(model, true);
  qvList_destroy(&list);
  EXPECT_FALSE(toolsSuggestFeature_findFeatureTable()) << "a store without findTable holds none";
  QVLIB_SYMBOLOGYFEATURE* plain = featureTest::build("Roads\n  kerb\n");
  // Neither the tree nor the store has a suggestion table now, so the call fails. It does so with
  // a null model as well, as on the last line, where the tree is null too.
  EXPECT_EQ(toolsSuggestFeature_importTableToListModel(nullptr, &plain, &list), 32768);
  featureTable_destroyList(&plain);
  EXPECT_EQ(toolsSuggestFeature_importTableToListModel(nullptr, nullptr, &list), 32768);
}

TEST_F(Suggestions, OwnSuggestionsOnlyKeepTheLoginsGroupWhateverItsCase) {
  // The login in the tree is "bob", so the match must ignore case. The groups of other users are
  // removed from this tree together with all they contain.
  ASSERT_EQ(toolsSuggestFeature_markOtherUsers(suggestions(), "BOB"), 0);
  const std::string text = featureTest::text(tree);
  EXPECT_NE(text.find("bob (Bob Builder)/"), std::string::npos) << text;
  EXPECT_EQ(text.find("carol"), std::string::npos) << text;
  EXPECT_EQ(text.find("lamp"), std::string::npos) << text;
  EXPECT_NE(text.find("Roads\n  Kerbs/\n    kerb\n"), std::string::npos) << "other tables untouched";
}

TEST_F(Suggestions, ReviewRowsShowDecisionTableNameAndUser) {
  load();
  ListModelP model = mdlListModel_create(4);
  // The same row is filled again for each decision, so setListModelRow has to overwrite the text
  // and icon left by the case before. Undecided comes last and must clear "Reject" to an empty
  // text.
  ListRowP row = mdlListRow_create(model);
  struct Case {
    int decision;
    const char16_t* text;
    int icon;
  } cases[] = {
      {SUGGESTION_Accept, u"Accept", 39171}, {SUGGESTION_Reject, u"Reject", 39172}, {SUGGESTION_Undecided, u"", 39173}};
  for (Case const& c : cases) {
    entry(0).decision = c.decision;
    ASSERT_EQ(toolsSuggestFeature_setListModelRow(row, &entry(0)), 0);
    WCharCP text = nullptr;
    mdlListCell_getDisplayText(mdlListRow_getCellAtIndex(row, 0), &text);
    EXPECT_EQ(std::u16string(text), c.text);
    Int32 icon = 0;
    UInt32 type = 0;
    void* owner = nullptr;
    // The call also hands back a type and an owner; they are received only because it has
    // parameters for them, and just the icon number is compared.
    mdlListCell_getIcon(mdlListRow_getCellAtIndex(row, 0), &icon, &type, &owner);
    EXPECT_EQ(icon, c.icon);
  }
  std::vector<std::u16string> cells;
  // Column 0 was checked above. The table column holds only the part before the dot, so the
  // destination "Roads.Kerbs" shows as "Roads".
  for (int c = 1; c < 4; ++c) {
    WCharCP text = nullptr;
    mdlListCell_getDisplayText(mdlListRow_getCellAtIndex(row, c), &text);
    cells.push_back(text);
  }
  EXPECT_EQ(cells, (std::vector<std::u16string>{u"Roads", u"new kerb", u"Bob Builder"}));
  mdlListRow_destroy(row);
  mdlListModel_destroy(model, true);
}

TEST_F(Suggestions, AcceptingCopiesIntoTheGroupRemovesTheSuggestionAndTellsTheSuggester) {
  load();
  entry(0).decision = SUGGESTION_Accept;
  // The name is changed in the entry and not in the tree, as the dialog's name field would do. The
  // accepted copy and the message must both use the entry's name.
  std::strcpy(entry(0).name, "kerb (dropped)");
  ASSERT_EQ(toolsSuggestFeature_applyDecisions(list, &tree), 0);
  // Taking out new kerb empties its Roads.Kerbs group under plan.dgn, and that group goes too. The
  // plan.dgn and bob groups stay because verge is still below them.
  EXPECT_EQ(featureTest::text(tree),
            "Roads\n"
            "  Kerbs/\n"
            "    kerb\n"
            "    kerb (dropped)\n"
            "Suggested_Features\n"
            "  bob (Bob Builder)/\n"
            "    plan.dgn,Default/\n"
            "      Roads.Verges/\n"
            "        verge\n"
            "  carol (Carol Smith)/\n"
            "    site.dgn/\n"
            "      Lights/\n"
            "        lamp\n");
  const std::string approval =
      "The suggested feature named 'kerb (dropped)' from the design file:\n 'plan.dgn,Default'\nhas been approved by "
      "the administrator and added to the feature table path:\n 'Roads.Kerbs'";
  // Comparing whole mailboxes also shows that the undecided verge sent bob nothing: one decision
  // makes one Inbox message and one Sent copy.
  EXPECT_EQ(mailbox("bob", MAILBOX_Inbox), std::vector<std::string>{"alice: " + approval});
  EXPECT_EQ(mailbox("alice", MAILBOX_Sent), std::vector<std::string>{"bob: " + approval});
  EXPECT_TRUE(gDeleted.empty()) << "suggestions are left";
}

TEST_F(Suggestions, RejectingEveryOneRemovesTheTableFromTreeAndStore) {
  load();
  for (int i = 0; i < 3; ++i) entry(i).decision = SUGGESTION_Reject;
  ASSERT_EQ(toolsSuggestFeature_applyDecisions(list, &tree), 0);
  // With all three features gone, the destination, design and user groups empty out in turn, and
  // the table itself follows.
  EXPECT_EQ(featureTest::text(tree), "Roads\n  Kerbs/\n    kerb\n");
  // One name in the vector means the store was asked once to delete the table, after the run had
  // emptied it, and not once for each rejected entry.
  EXPECT_EQ(gDeleted, std::vector<std::u16string>{u"Suggested_Features"});
  // Unlike an approval, a rejection names no destination path.
  EXPECT_EQ(
      mailbox("carol", MAILBOX_Inbox),
      std::vector<std::string>{"alice: The suggested feature named 'lamp' from the design file:\n 'site.dgn'\nhas "
                               "been rejected by the administrator."});
  // new kerb and verge were both bob's, so he gets two messages and carol one. alice keeps a Sent
  // copy of all three.
  EXPECT_EQ(mailbox("bob", MAILBOX_Inbox).size(), 2u);
  EXPECT_EQ(mailbox("alice", MAILBOX_Sent).size(), 3u);
}

TEST_F(Suggestions, AMissingGroupFallsBackToTheRootOrSkipsAndAMissingTableAsks) {
  // goOn is the result of applyDecision, where false stops the whole run. decision is the entry's
  // state afterwards: in the first case lamp has been copied to the root of Roads and still ends
  // as SUGGESTION_Reject, so that value alone does not tell that a suggestion was turned down.
  struct Case {
    const char* what;
    const char* destination;
    int answer;
    bool goOn;
    int decision;
    const char* added;  // expected line in Roads, or null
    std::u16string warning;
  } cases[] = {
      {"group missing, OK: the root", "Roads.Nowhere", ACTIONBUTTON_OK, true, SUGGESTION_Reject, "  lamp\n",
       u"WARNING: Couldn't find destination group:\n\n 'Roads.Nowhere'\n\nPress 'OK'"},
      {"group missing, Cancel: skipped", "Roads.Nowhere", ACTIONBUTTON_CANCEL, true, SUGGESTION_Undecided, nullptr,
       u"WARNING: Couldn't find destination group"},
      {"table missing, OK: skipped", "Rail.Track", ACTIONBUTTON_OK, true, SUGGESTION_Accept, nullptr,
       u"WARNING: Couldn't open destination feature table 'Rail'.\n\nDo you wish to continue"},
      {"table missing, Cancel: stopped", "Rail.Track", ACTIONBUTTON_CANCEL, false, SUGGESTION_Undecided, nullptr,
       u"WARNING: Couldn't open destination feature table 'Rail'."},
  };
  for (Case const& c : cases) {
    // Tree and list are rebuilt for each case, since a case may change the tree and the entries
    // refer to features of the tree they were loaded from.
    featureTable_destroyList(&tree);
    tree = featureTest::build(kTree.c_str());
    qvList_destroy(&list);
    load();
    // The reset drops the boxes of the case before, so that box(0) is the first one shown in this
    // case. The scripted mode is set again after it.
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    SuggestionEntry& lamp = entry(2);
    std::strcpy(lamp.destination, c.destination);
    lamp.decision = SUGGESTION_Accept;
    // The answer must be queued before the call, because the box opens and is answered inside
    // applyDecision.
    dlgHost_pushAnswer(c.answer);
    EXPECT_EQ(toolsSuggestFeature_applyDecision(&lamp, &tree), c.goOn) << c.what;
    EXPECT_EQ(lamp.decision, c.decision) << c.what;
    // rfind with position 0 finds a match only at the very start, so this is a prefix test: the
    // warning may go on after the quoted part.
    EXPECT_EQ(box(0).rfind(c.warning, 0), 0u) << c.what << "\n" << rt::toUtf8(box(0));
    const std::string text = featureTest::text(tree);
    if (c.added) {
      // The added line is indented by two spaces and follows the Kerbs group, which places lamp
      // directly under Roads and not inside a group.
      EXPECT_NE(text.find(std::string("Roads\n  Kerbs/\n    kerb\n") + c.added), std::string::npos) << c.what << text;
    } else {
      // Eight spaces are the depth of a suggested feature below table, user, design and
      // destination, so this text can only be the suggestion still in its place.
      EXPECT_NE(text.find("        lamp\n"), std::string::npos) << c.what << ": the suggestion stays\n" << text;
    }
  }
}

TEST_F(Suggestions, TheAcceptButtonChecksTheDestination) {
  load();
  // An empty destination and one in an unknown table get different first sentences but the same
  // closing request. A good destination must pass without a box, which the empty expected text
  // checks.
  struct Case {
    const char* destination;
    int result;
    std::u16string warning;
  } cases[] = {
      {"Roads.Kerbs", 0, u""},
      {"", 32768, std::u16string(T::kNoDestination) + u"\n\n" + T::kSetLocation},
      {"Rail.Track", 32768,
       std::u16string(u"WARNING: Couldn't open destination feature table 'Rail'.\n\n") + T::kSetLocation},
  };
  for (Case const& c : cases) {
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    std::strcpy(entry(0).destination, c.destination);
    EXPECT_EQ(toolsSuggestFeature_checkDestination(&entry(0), tree), c.result) << c.destination;
    EXPECT_EQ(box(0), c.warning) << c.destination;
  }
}

// --- the review dialog over a store of fixture tables ------------------------------------------------

bool gStored = true;
// Counts the calls that write the tables back. A review closed with OK is expected to make one, a
// cancelled one none.
int gExports = 0;

// Stands in for a load from the store. It answers only to the suggestion table's name and only
// while gStored is set, and it hangs the new table into the caller's tree as well as returning it.
QVLIB_SYMBOLOGYFEATURE* loadStored(QVLIB_SYMBOLOGYFEATURE** tree, WCharCP name) {
  if (std::u16string(name) != T::kTableName || !gStored) return nullptr;
  QVLIB_SYMBOLOGYFEATURE* table = featureTest::build(kSuggestions);
  // An empty tree has no last table to link to, so the new table becomes its head.
  if (!*tree) return *tree = table;
  QVLIB_SYMBOLOGYFEATURE* last = *tree;
  while (last->next) last = last->next;
  // Tables are siblings in a doubly linked list. Both directions are set, so a tree holding Roads
  // becomes Roads, then Suggested_Features, and the new table can be unlinked again later.
  last->next = table;
  table->prev = last;
  return table;
}
// Uses the same condition as loadStored, so a table reported as present can also be loaded.
bool findStored(WCharCP name) { return gStored && std::u16string(name) == T::kTableName; }
// The comma counts the call first and then returns 0 for success.
int exportAll() { return ++gExports, 0; }

// Runs the real dialogs from scripted steps. The loaded tree starts without a suggestion table, so
// the review has to fetch it through the store callbacks above, and the tests compare that tree,
// the mailboxes and the export count afterwards.
struct Review : ::testing::Test {
  toolsTest::PluginDialogs dialogs;
  rt::testing::TempDir dir;
  FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
  void SetUp() override {
    // A fatal failure inside start() returns only from start(). The macro ends SetUp as well, so
    // nothing below runs without the dialogs.
    ASSERT_NO_FATAL_FAILURE(dialogs.start(QV_PLUGIN_RESOURCES));
    toolsTest::useMailboxFolder(&dir);
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
    std::strcpy(gSettings.login.User, "alice");
    gSettings.login.Type = LOGINTYPE_Native;
    // The review asks for this privilege. Without it openReview shows a message naming "Edit
    // Feature Table", as the test of the gates checks.
    gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
    login_setLoggedInForTests(false, true);
    model->loadedTree = featureTest::build("Roads\n  Kerbs/\n    kerb\n");
    gStored = true;
    gExports = 0;
    gDeleted.clear();
    // The callbacks are given by position (load, delete, find, export), so a change in the order
    // of the structure's members has to be followed here.
    ToolsSuggestStore s{&loadStored, &deleteStored, &findStored, &exportAll, nullptr};
    toolsSuggest_setStore(&s);
  }
  void TearDown() override {
    toolsSuggest_setStore(nullptr);
    toolsTest::useMailboxFolder(nullptr);
    featureTable_destroyList(&model->loadedTree);
    usersLogin_resetForTests();
    errorMsg_setMode(nullptr);
    dialogs.stop();
  }
  // Only loads the steps. It has to come before the call that opens the dialog, because the steps
  // are played while that call is running.
  void script(const char* steps) { ASSERT_EQ(dialogMgr_loadScript(steps, nullptr), 0) << steps; }
  std::vector<std::string> inbox(const char* user) { return storedMessages(user, MAILBOX_Inbox, false); }
  // Boxes pile up during a test, so the newest one is at the shown count less one.
  static std::u16string lastBox() {
    DlgHostMessageBox b{};
    return dlgHost_getShownBox(dlgHost_shownCount() - 1, &b) && b.text ? b.text : u"";
  }
};

TEST_F(Review, DecisionsTakenInTheDialogAreAppliedOnOkAndTheTablesWritten) {
  // Only row 0 is selected, yet the two buttons act on different suggestions: after accepting, the
  // selection moves to the next row, so the reject button hits verge. The messages to bob below
  // confirm this.
  script("dialog 80\n"
         "select lBox 36933 0\n"
         "type dTxt 36659 \"kerb, dropped\"\n"
         "press pBtn 34156\n"
         "press pBtn 34157\n"
         "ok\n");
  toolsSuggestFeature_openReview(u"");
  // No steps may be left over. A remaining step would mean that a dialog closed early or did not
  // open at all.
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  const std::string tree = featureTest::text(model->loadedTree);
  EXPECT_EQ(tree,
            "Roads\n"
            "  Kerbs/\n"
            "    kerb\n"
            "    kerb, dropped\n"
            "Suggested_Features\n"
            "  carol (Carol Smith)/\n"
            "    site.dgn/\n"
            "      Lights/\n"
            "        lamp\n")
      << "the undecided lamp stays";
  const std::vector<std::string> bob = inbox("bob");
  ASSERT_EQ(bob.size(), 2u);
  EXPECT_NE(bob[0].find("named 'kerb, dropped'"), std::string::npos) << bob[0];
  EXPECT_NE(bob[0].find("approved"), std::string::npos) << bob[0];
  EXPECT_NE(bob[1].find("named 'verge'"), std::string::npos) << bob[1];
  EXPECT_NE(bob[1].find("rejected"), std::string::npos) << bob[1];
  // The tables are written once for the whole review and not once per decision.
  EXPECT_EQ(gExports, 1);
  EXPECT_TRUE(gDeleted.empty());
}

TEST_F(Review, TheGroupButtonPicksTheDestination) {
  featureTable_destroyList(&model->loadedTree);
  model->loadedTree = featureTest::build("Roads\n  Kerbs/\n    kerb\n  Verges/\n");
  // The group button opens dialog 64 over the review. The first ok closes that dialog with row 2,
  // which is Verges, as the check below shows; the last ok closes the review and applies the
  // acceptance.
  script("dialog 80\n"
         "select lBox 36933 0\n"
         "press pBtn 34155\n"
         "dialog 64\n"
         "select lBox 36927 2\n"
         "ok\n"
         "press pBtn 34156\n"
         "ok\n");
  toolsSuggestFeature_openReview(u"");
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  const std::string tree = featureTest::text(model->loadedTree);
  // The suggestion asked for Roads.Kerbs, so finding it under Verges shows that the picked group
  // replaced the suggested destination.
  EXPECT_NE(tree.find("  Verges/\n    new kerb\n"), std::string::npos) << tree;
}

// The symbology editor's stand-in: the feature becomes a colour-7 line and the titles are kept.
std::u16string gEditorTitle;
std::string gEditorDetail;
int gPreviewFills = 0, gPreviewElements = 0;
// Called while the dialog that opened it is still up, which is why the preview's drawing can be
// read here. It changes the feature's options in place and returns 0, the answer of a confirmed
// edit.
int editToLine(QVLIB_SYMBOLOGYDIALOG* options, WCharCP title, const char* explanation) {
  // What the review's preview drew for the selected suggestion before the button was pressed.
  gPreviewFills = gPreviewElements = 0;
  MSDialogP review = mdlDialog_find(80, nullptr);
  DialogMgrDrawOp op{};
  // The loop ends at the first index without a drawing operation and does not start when dialog 80
  // is not open. Operations of item 40673 are counted as elements or, for any other kind, as
  // fills.
  for (int i = 0; review && dialogMgr_getDrawOp(review, i, &op); ++i)
    if (op.itemId == 40673) (op.kind == DIALOGMGR_DRAW_ELEMENT ? gPreviewElements : gPreviewFills)++;
  gEditorTitle = title ? title : u"";
  gEditorDetail = explanation ? explanation : "";
  options->symbology.elementType = 3;
  options->symbology.colour = 7;
  return 0;
}

TEST_F(Review, TheSymbologyButtonEditsTheFeatureAndNamesItUnlessANameWasTyped) {
  ToolsSymbologyEditor const saved = toolsSuggest_symbologyEditor();
  toolsSuggest_setSymbologyEditor(&editToLine);
  dgnTest::FileBuilder design(u"review.dgn");
  design.Model();
  design.Activate();
  struct Case {
    const char* typing;
    bool defaultName;
  } const cases[] = {{"", true}, {"type dTxt 36659 \"kerb, dropped\"\n", false}};
  for (Case const& c : cases) {
    gEditorTitle.clear();
    // The typed name comes before the symbology button, so the second case shows that an edit does
    // not overwrite a name the reviewer has entered.
    script((std::string("dialog 80\nselect lBox 36933 0\n") + c.typing + "press pBtn 34159\npress pBtn 34156\nok\n").c_str());
    toolsSuggestFeature_openReview(u"");
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
    EXPECT_EQ(gEditorTitle, u"Confirm the new feature symbology");
    EXPECT_GT(gPreviewFills, 0) << "the preview's background";
    EXPECT_GT(gPreviewElements, 0) << "the suggestion's preview element";
    EXPECT_EQ(gEditorDetail, "Confirm the symbology of the new feature to be suggested as an addition to the CAD standard.");
    QVLIB_SYMBOLOGYFEATURE* kerbs = featureTest::find(model->loadedTree, "Kerbs");
    ASSERT_NE(kerbs, nullptr);
    // Kerbs starts with kerb, and an accepted feature is appended after it, so the copy is the
    // second child. The checks for null keep a failed acceptance from crashing the test.
    QVLIB_SYMBOLOGYFEATURE* accepted = kerbs->firstChild ? kerbs->firstChild->next : nullptr;
    ASSERT_NE(accepted, nullptr) << featureTest::text(model->loadedTree);
    EXPECT_EQ(accepted->options.symbology.colour, 7);
    if (c.defaultName)
      EXPECT_STRNE(accepted->options.name, "new kerb") << "the default name of the edited feature";
    else
      EXPECT_STREQ(accepted->options.name, "kerb, dropped");
    // The tree is replaced between the cases, which drops both the accepted copy and the loaded
    // suggestion table. The second review thus loads a full table from the store again.
    featureTable_destroyList(&model->loadedTree);
    model->loadedTree = featureTest::build("Roads\n  Kerbs/\n    kerb\n");
  }
  toolsSuggest_setSymbologyEditor(saved);
  dgnHost_resetSession();
}

TEST_F(Review, CancelChangesNothingAndTheGatesSpeak) {
  script("dialog 80\nselect lBox 36933 0\npress pBtn 34157\ncancel\n");
  // Cancel returns the same 32768 that stands for nothing to review, so a caller cannot tell the
  // two apart by status. The table loaded for the review stays in the tree.
  EXPECT_EQ(toolsSuggestFeature_showDialog(), 32768);
  EXPECT_NE(featureTest::text(model->loadedTree).find("verge"), std::string::npos);
  EXPECT_EQ(inbox("bob").size(), 0u);
  EXPECT_EQ(gExports, 0);

  // Now the store no longer has the table while the tree still holds the copy from the review
  // above. The next call must drop that copy instead of reviewing outdated suggestions.
  gStored = false;
  EXPECT_EQ(toolsSuggestFeature_showDialog(), 32768);
  EXPECT_EQ(lastBox(), T::kNoneToReview);
  EXPECT_EQ(featureTest::text(model->loadedTree), "Roads\n  Kerbs/\n    kerb\n") << "the old copy unloaded";

  gSettings.currentUser.ulPrivileges = 0;
  // The table is offered again, so the missing privilege is the only reason left for the refusal.
  gStored = true;
  const int shown = dlgHost_shownCount();
  toolsSuggestFeature_openReview(u"");
  EXPECT_EQ(dlgHost_shownCount(), shown + 1);
  EXPECT_NE(lastBox().find(u"Edit Feature Table"), std::u16string::npos) << rt::toUtf8(lastBox());
}

// --- a new suggestion: the table it goes into and dialog 79 --------------------------------------

TEST_F(Review, TheSuggestionTableIsTheLoadedOneElseTheStoredOneElseANewOne) {
  // The cases follow the order of the search. In the first one the store has a table too, but the
  // loaded one with ann's group must win; the stored one would bring in bob and carol.
  struct Case {
    const char* name;
    const char* tree;  // null: an empty tree
    bool stored;
    std::string expected;  // the whole tree afterwards
  } const cases[] = {
      {"the loaded table", "Roads\nSuggested_Features\n  ann (Ann Lee)/\n", true,
       "Roads\nSuggested_Features\n  ann (Ann Lee)/\n"},
      {"the stored table after the loaded ones", "Roads\n  Kerbs/\n", true,
       std::string("Roads\n  Kerbs/\n") + kSuggestions},
      {"a new table after the loaded ones", "Roads\n  Kerbs/\n", false, "Roads\n  Kerbs/\nSuggested_Features\n"},
      {"a new table as the whole tree", nullptr, false, "Suggested_Features\n"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    featureTable_destroyList(&model->loadedTree);
    model->loadedTree = c.tree ? featureTest::build(c.tree) : nullptr;
    // Taken before the call, so that the test can tell whether the table already in the tree was
    // returned or another one put in its place.
    QVLIB_SYMBOLOGYFEATURE* loaded = featureTable_getSuggestionTable(model->loadedTree);
    gStored = c.stored;
    QVLIB_SYMBOLOGYFEATURE* table = toolsSuggestFeature_getOrCreateSuggestionTable(&model->loadedTree);
    ASSERT_NE(table, nullptr);
    if (loaded) {
      EXPECT_EQ(table, loaded);
    }
    EXPECT_EQ(table, featureTable_getSuggestionTable(model->loadedTree));
    EXPECT_NE(table->flags & TOOLSSUGGEST_RootFlag, 0u);
    EXPECT_EQ(featureTest::text(model->loadedTree), c.expected);
    // A second call must find the table made or loaded by the first and not add another.
    EXPECT_EQ(toolsSuggestFeature_getOrCreateSuggestionTable(&model->loadedTree), table) << "found again";
  }
  EXPECT_EQ(toolsSuggestFeature_getOrCreateSuggestionTable(nullptr), nullptr);
}

// What dialog 79 showed when its symbology button was pressed.
std::u16string gShownDesign, gShownSymbology, gShownName;
// Reads the items of dialog 79 while it is still open, then leaves the edit to editToLine. The
// texts are therefore those from before the edit.
int editInSuggestDialog(QVLIB_SYMBOLOGYDIALOG* options, WCharCP title, const char* explanation) {
  MSDialogP db = mdlDialog_find(TOOLSSUGGEST_SuggestDialogId, nullptr);
  gShownDesign = db ? toolsDialogItems::text(db, RTYPE_Text, TOOLSSUGGEST_DesignFileId) : u"";
  gShownSymbology = db ? toolsDialogItems::text(db, RTYPE_MultilineText, TOOLSSUGGEST_SymbologyId) : u"";
  gShownName = db ? toolsDialogItems::text(db, RTYPE_Text, TOOLSSUGGEST_NameId) : u"";
  return editToLine(options, title, explanation);
}

TEST_F(Review, TheSuggestDialogEditsTheSharedRecord) {
  ToolsSymbologyEditor const saved = toolsSuggest_symbologyEditor();
  toolsSuggest_setSymbologyEditor(&editInSuggestDialog);
  dgnTest::FileBuilder design(u"suggest.dgn");
  design.Model();
  design.Activate();
  featureTable_destroyList(&model->loadedTree);
  model->loadedTree = featureTest::build("Roads\n  Kerbs/\n    kerb\n  Verges/\n");
  // The feature of a located line, as the Conform tool's Add makes it.
  auto element = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  // Colour 2 differs from the 7 that editToLine sets, so a 7 found later in the feature must come
  // from the edit.
  element->elementType = 3, element->colour = 2, element->weight = 1;
  std::strcpy(element->levelName, "Road");
  std::strcpy(element->lineStyle, "0");
  QVLIB_SYMBOLOGYFEATURE feature{};
  ASSERT_EQ(featureDefine_featureFromSymbology(&feature, element.get()), 0);
  struct Case {
    const char* name;
    const char* steps;
    int status;
    const char* destination;
    bool defaultName;  // the edited feature's default name replaced "kerb"
  } const cases[] = {
      {"group picked, symbology edited", "press pBtn 34155\ndialog 64\nselect lBox 36927 2\nok\npress pBtn 34159\nok\n",
       0, "Roads.Verges", true},
      {"a typed name and location are kept",
       "type dTxt 36659 \"kerb, raised\"\ntype dTxt 36661 \"Roads.Kerbs\"\npress pBtn 34159\nok\n", 0, "Roads.Kerbs",
       false},
      {"cancel", "cancel\n", 32768, "Roads", false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // The dialog takes its input from this shared record and writes its results back to it. It is
    // cleared and filled before each run, so that nothing typed in the case before is carried
    // over.
    SuggestionEntry& record = *toolsSuggestFeature_record();
    record = SuggestionEntry{};
    std::strcpy(record.name, "kerb");
    std::strcpy(record.destination, "Roads");
    std::strcpy(record.designFile, "plan.dgn, Default");
    std::strcpy(record.fullName, "Ann Lee");
    record.feature = &feature;
    gShownDesign.clear();
    script((std::string("dialog 79\n") + c.steps).c_str());
    EXPECT_EQ(toolsSuggestFeature_runSuggestDialog(), c.status);
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
    EXPECT_STREQ(record.destination, c.destination);
    // The cancel case does not press the symbology button, so nothing was captured from the dialog
    // and only the unchanged destination can be checked.
    if (c.status != 0) continue;
    EXPECT_EQ(gShownDesign, u"plan.dgn, Default");
    EXPECT_FALSE(gShownSymbology.empty()) << "the feature's symbology: " << record.symbologyText;
    // The name was captured before the edit: "kerb" from the record in the first case, the typed
    // text in the second. What the edit does to the name is checked below.
    EXPECT_EQ(gShownName, c.defaultName ? u"kerb" : u"kerb, raised") << "the record's name, or what was typed";
    EXPECT_EQ(feature.options.symbology.colour, 7) << "the feature edited in place";
    EXPECT_STRNE(record.name, "kerb") << "a default name or what was typed";
    if (c.defaultName)
      EXPECT_STREQ(record.name, feature.options.name) << "the edited feature's default name";
    else
      EXPECT_STREQ(record.name, "kerb, raised");
  }
  // The shared record outlives this test while the feature is a local variable, so the pointer is
  // cleared before the function returns.
  toolsSuggestFeature_record()->feature = nullptr;
  toolsSuggest_setSymbologyEditor(saved);
  dgnHost_resetSession();
}

// --- two sessions on one PostgreSQL standards database: suggest, review, accept, reply ---------


FeatureTableEntry tableEntry(const char* name) {
  // The name is cut to the size of its field and stays terminated. The result is returned by value
  // because the server calls take a pointer to an entry of the caller's own.
  FeatureTableEntry e{};
  std::snprintf(e.name, sizeof e.name, "%s", name);
  std::strcpy(e.versionText, "1.0");
  e.modifiedMark = 1;
  return e;
}

// The store over the attached standards database.
QVLIB_SYMBOLOGYFEATURE* loadFromDatabase(QVLIB_SYMBOLOGYFEATURE** tree, WCharCP name) {
  FeatureTableEntry e = tableEntry(rt::toUtf8(name).c_str());
  QVLIB_SYMBOLOGYFEATURE* root = featureTable_createList(name);
  if (!root) return nullptr;
  // The import fills a root created beforehand. If it fails, that root is destroyed and null
  // returned before it was linked, so the caller's tree is unchanged.
  if (server_importFeatureTable(&e, nullptr, nullptr, LOGINTYPE_Database, root, false, false) != 0) {
    featureTable_destroyList(&root);
    return nullptr;
  }
  if (!*tree) return *tree = root;
  QVLIB_SYMBOLOGYFEATURE* last = *tree;
  while (last->next) last = last->next;
  last->next = root;
  root->prev = last;
  return root;
}
int deleteFromDatabase(WCharCP name) { return server_deleteFeatureTable(name, nullptr); }
bool inDatabase(WCharCP name) { return server_findFeatureTable(name); }
// The store's export callback for the two-session test. It writes only Roads, the one destination
// used there, and returns 32768 when that table is not loaded.
int writeRoads() {
  QVLIB_SYMBOLOGYFEATURE* roads = featureTable_findByTableName(featureModel_getSettings()->loadedTree, u"Roads", false);
  FeatureTableEntry e = tableEntry("Roads");
  return roads ? server_exportTable(&e, roads, u"Alice Reviewer", u"Store") : 32768;
}

// The suggester's session, a process of its own: "suggest" stores bob's suggestion and tells
// alice; "answer" reads the outcome and thanks her.
TEST(SuggestionPeer, Bob) {
  const char* connect = std::getenv("QV_SUGGEST_PEER_CONNECT");
  const char* step = std::getenv("QV_SUGGEST_PEER_STEP");
  // Without both variables the test skips itself, so an ordinary run of the whole program does not
  // try to play bob without a database.
  if (!connect || !step) GTEST_SKIP() << "run by SuggestionSessions as its second process";
  ASSERT_EQ(qvDBWin_attachDatabaseW(rt::fromUtf8(connect).c_str()), 0);
  std::strcpy(gSettings.login.User, "bob");
  gSettings.login.Type = LOGINTYPE_Database;
  if (std::string(step) == "suggest") {
    featureTest::Tree suggestion(
        "Suggested_Features\n  bob (Bob Builder)/\n    plan.dgn,Default/\n      Roads.Kerbs/\n        dropped kerb\n");
    FeatureTableEntry e = tableEntry("Suggested_Features");
    ASSERT_EQ(server_exportTable(&e, suggestion.head, u"Bob Builder", u"Store"), 0);
    UserMessage m{};
    std::strcpy(m.to, "alice");
    std::strcpy(m.message, "I suggested 'dropped kerb' for Roads.Kerbs");
    ASSERT_EQ(toolsMessages_sendMessage(&m, true), 0);
  } else {
    const std::vector<std::string> inbox = storedMessages("bob", MAILBOX_Inbox, true);
    // Exactly one message is expected: the approval that alice's applyDecisions sent between the
    // two steps.
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_NE(inbox[0].find("alice: The suggested feature named 'dropped kerb'"), std::string::npos) << inbox[0];
    EXPECT_NE(inbox[0].find("has been approved"), std::string::npos) << inbox[0];
    UserMessage m{};
    std::strcpy(m.to, "alice");
    std::strcpy(m.message, "Thanks");
    ASSERT_EQ(toolsMessages_sendMessage(&m, true), 0);
  }
  qvDBWin_resetForTests();
  // SuggestionSessions::bob looks for this line in the output. The exit code alone would not do,
  // since a skipped test also ends with 0.
  std::printf("peer step %s done\n", step);
}

// Plays alice in this process and starts bob as a second one, with the database as the only thing
// they exchange data through. The steps do not overlap, because bob() waits for its process to
// end.
class SuggestionSessions : public qvdbtest::DriverTest {
 protected:
  bool PrivateDatabase() const override { return true; }
  rt::testing::TempDir cache;
  void SetUp() override {
    DriverTest::SetUp();
    // Other drivers stop here without a store or login, and the test body skips itself on the same
    // condition.
    if (IsSkipped() || !postgres()) return;
    // alice's cache is the temporary folder itself and bob gets a subfolder of his own, so neither
    // reads the other's cached tables instead of the database.
    mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", cache.win().c_str(), ConfigurationVariableLevel::User);
    std::strcpy(gSettings.login.User, "alice");
    gSettings.login.Type = LOGINTYPE_Database;
    toolsMessages_resetForTests();
    ToolsSuggestStore s{&loadFromDatabase, &deleteFromDatabase, &inDatabase, &writeRoads, nullptr};
    toolsSuggest_setStore(&s);
  }
  void TearDown() override {
    toolsSuggest_setStore(nullptr);
    featureTable_destroyList(&featureModel_getSettings()->loadedTree);
    mdlSystem_deleteCfgVar(u"QUORVEX_CACHE_DIR");
    gSettings.login.User[0] = '\0';
    DriverTest::TearDown();
  }
  // Runs bob's step in a process of his own.
  void bob(const char* step) {
    const std::string out = dir_.path() + "/peer.txt";
    // The same test program is started again, filtered to the peer test. The path uses this
    // process's number because /proc/self/exe would be resolved in the shell's child and name the
    // shell. Both output streams go to the file, which is used as the failure text.
    const std::string command = "QV_SUGGEST_PEER_CONNECT='" + qvdbtest::n(connect_) + "' QV_SUGGEST_PEER_STEP=" + step +
                                " QUORVEX_CACHE_DIR='" + cache.path() + "/bob' ASAN_OPTIONS=detect_leaks=0 /proc/" +
                                std::to_string(getpid()) + "/exe --gtest_filter=SuggestionPeer.* > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::string peer;
    rt::readWholeOsFile(out, peer);
    // A process that did not exit normally has no meaningful exit code, so this is checked before
    // the code is read.
    ASSERT_TRUE(WIFEXITED(status)) << peer;
    ASSERT_EQ(WEXITSTATUS(status), 0) << peer;
    ASSERT_NE(peer.find(std::string("peer step ") + step + " done"), std::string::npos) << peer;
  }
};

TEST_P(SuggestionSessions, BobSuggestsAliceAcceptsAndBothAreTold) {
  if (!postgres()) GTEST_SKIP() << "two processes share a server database";
  featureTest::Tree roads("Roads\n  Kerbs/\n    kerb\n");
  FeatureTableEntry e = tableEntry("Roads");
  // Roads must be in the database before the review, because the destination table is loaded from
  // there when the suggestion is accepted.
  ASSERT_EQ(server_exportTable(&e, roads.head, u"Ann", u"Store"), 0);

  // The assertions inside bob() return only from that helper; the macro stops this test too when
  // the peer step failed.
  ASSERT_NO_FATAL_FAILURE(bob("suggest"));
  EXPECT_EQ(storedMessages("alice", MAILBOX_Inbox, true),
            std::vector<std::string>{"bob: I suggested 'dropped kerb' for Roads.Kerbs"});

  // Alice reviews: the suggestion table from the store, the destination loaded, accepted.
  QVLIB_SYMBOLOGYFEATURE*& tree = featureModel_getSettings()->loadedTree;
  // Loads the table that bob's process has stored, through the loadFromDatabase callback, and
  // links it into the loaded tree.
  QVLIB_SYMBOLOGYFEATURE* table = toolsSuggestFeature_reloadIfRequired(&tree, false);
  ASSERT_NE(table, nullptr);
  QVLIB_LINKEDLISTNODE* list = nullptr;
  ASSERT_EQ(toolsSuggestFeature_importTableToLinkedList(&list, table), 0);
  ASSERT_EQ(qvList_getSize(list), 1);
  auto* entry = static_cast<SuggestionEntry*>(qvList_getMemberByIndex(list, 1));
  EXPECT_STREQ(entry->login, "bob");
  // Brings the destination table Roads into the tree. The check on the next line needs it, as a
  // destination in a table that is not loaded is refused with a warning.
  ASSERT_EQ(toolsSuggestFeature_loadTableForLinkedListNode(entry, &tree), 0);
  EXPECT_EQ(toolsSuggestFeature_checkDestination(entry, tree), 0);
  entry->decision = SUGGESTION_Accept;
  // This was the only suggestion, so accepting it empties the table, which is then deleted from
  // the database as well. Roads has so far changed only in memory.
  ASSERT_EQ(toolsSuggestFeature_applyDecisions(list, &tree), 0);
  // Reaches writeRoads through the store. Without this step the accepted feature would not be in
  // the table read back below.
  ASSERT_EQ(toolsSuggest_exportAll(), 0);
  qvList_destroy(&list);

  EXPECT_FALSE(server_findFeatureTable(u"Suggested_Features")) << "the emptied suggestion table is gone";
  FeatureTableEntry stored = tableEntry("Roads");
  // A separate root named Roads receives the import, so the comparison shows what the database
  // holds and not what is still in alice's tree.
  featureTest::Tree readBack("Roads");
  std::strcpy(stored.cacheCreated, "");
  ASSERT_EQ(server_importFeatureTable(&stored, nullptr, nullptr, LOGINTYPE_Database, readBack.head, false, false), 0);
  EXPECT_EQ(readBack.str(), "Roads\n  Kerbs/\n    kerb\n    dropped kerb\n");

  // This has to follow the acceptance, because bob's second step expects the approval in his Inbox
  // before he sends his thanks.
  ASSERT_NO_FATAL_FAILURE(bob("answer"));
  EXPECT_EQ(storedMessages("alice", MAILBOX_Inbox, true),
            (std::vector<std::string>{"bob: I suggested 'dropped kerb' for Roads.Kerbs", "bob: Thanks"}));
  EXPECT_EQ(storedMessages("alice", MAILBOX_Sent, false).size(), 1u) << "the approval's Sent copy";
}

// Makes one instance per driver and uses the driver's name as the suffix of the test name, so a
// failure or skip shows which driver it belongs to.
INSTANTIATE_TEST_SUITE_P(Drivers, SuggestionSessions, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
