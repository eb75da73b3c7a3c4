// The editor's tree commands through the command table over an open editor: cut and copy marks
// with the first root selected, paste refused into a cut selection, chains re-pointed after a cut
// and paste with the unresolved ones reported, the four merge reports, the delete report of
// chained features, undo all from the backup tree, saving dictionaries (a table stays modified
// when its file could not be written), the HTML pages after both of their dialogs, and the
// list-box editor's rows for an administrator only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/FTE/fteEdit.h"
#include "MicroStation/FTE/fteEditBufferTest.h"
#include "MicroStation/FTE/fteEditTexts.h"
#include "MicroStation/FTE/fteListEditor.h"
#include "MicroStation/FTE/fteReport.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Common/userProfile.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/output/MessageCenter.h"
#include "platform/testing/rt_temp_dir.h"
#include "MicroStation/File/featureTableLoad.h"
#include "qvList/qvList.h"

namespace {

// A server with the user logged in, for the commands that write tables.
const FeatureTableServer kLoggedIn{nullptr, nullptr, [] { return true; }, nullptr, nullptr};

namespace E = fteEditText;

// Fixture for the tree commands: a table list whose entries point at the roots of the loaded tree,
// and a server that reports the user as logged in. A test loads a tree, selects rows, runs a
// key-in, then checks the tree text, the marks, the message boxes and the modified marks.
class Edit : public fteTest::EditBuffer {
 protected:
  // The base set-up has to come first: it resets the feature settings, which would drop the table
  // list set here, and opens the editor whose list box load and select use.
  void SetUp() override {
    EditBuffer::SetUp();
    ASSERT_EQ(mainSettings_publish(), 0);  // the sort dialog's settings
    ASSERT_EQ(mainHooks_publishHooks(), 0);  // the feature picker's list
    tables = ftm_createTableList();
    // The settings only borrow the list. The fixture keeps ownership and destroys it in TearDown.
    featureModel_getSettings()->loadedTables = tables;
    // Copied by value before the logged-in server replaces it, so that TearDown can put the
    // earlier callbacks back.
    server = *featureTableLoad_server();
    featureTableLoad_setServer(&kLoggedIn);
  }
  // Undoes the set-up in reverse. The settings let go of the list before it is destroyed, and the
  // base runs last because it frees the tree and resets the settings.
  void TearDown() override {
    featureTableLoad_setServer(&server);
    featureModel_getSettings()->loadedTables = nullptr;
    qvList_destroy(&tables);
    EditBuffer::TearDown();
  }
  // A reference, because load assigns a new tree through it and the destroy call takes the address
  // of the pointer.
  QVLIB_SYMBOLOGYFEATURE*& tree() { return featureModel_getSettings()->loadedTree; }
  // Replaces the loaded tree (featureTestTree's notation), adds an entry per table root and
  // selects the named rows.
  void load(const char* text, std::vector<const char*> selected = {}) {
    // Frees the previous tree but leaves the previous table entries alone. A test that loads again
    // must empty the table list first, or entries whose roots have been freed stay beside the new
    // ones.
    featureTable_destroyList(&tree());
    tree() = featureTest::build(text);
    // Table roots are siblings joined by next, so kTree gives two entries, T and U.
    for (QVLIB_SYMBOLOGYFEATURE* root = tree(); root; root = root->next) {
      FeatureTableEntry e{};
      // Copies at most one byte less than the field holds. The entry starts zeroed, so the name
      // stays terminated even when it is cut short.
      std::memcpy(e.name, root->options.name, std::min(std::strlen(root->options.name), sizeof e.name - 1));
      e.root = root;
      ASSERT_EQ(qvList_insertAfterMemberIndex(tables, -1, 1, &e), 0);
    }
    select(selected);
  }
  // Rebuilds the list box from the current tree, clears the selection, then adds the named rows
  // one by one. Call it again after a command has changed the tree, so that the rows match the
  // records.
  void select(std::vector<const char*> names) {
    RawItemHdr* list = fteDialog_getListBoxP();
    ASSERT_EQ(featureListBox_update(tree(), list, 2, nullptr, nullptr, nullptr, 0, true, true, true, true), 0);
    const int rows = mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(list));
    // Clears what the refresh left selected. With no rows the range would run from 0 to -1, hence
    // the test.
    if (rows > 0) mdlDialog_listBoxSelectCells(list, 0, rows - 1, 0, -1, false, false);
    for (const char* name : names)
      ASSERT_EQ(featureListBox_selectRowByFeature(tree(), rec(name), false, false, true, false), 0) << name;
  }
  // Looks the record up afresh on each call, because a command may have moved, freed or replaced
  // the record found earlier.
  QVLIB_SYMBOLOGYFEATURE* rec(const char* name) { return featureTest::find(tree(), name); }
  // Collects the names of the records carrying the Flagged bit, in tree order with a space after
  // each, as in "T a b c ". This bit is what cut and copy leave on the rows, distinct from the
  // Selected bit.
  std::string marked() {
    std::string out;
    featureTable_modifyFeatureList(tree(), [](QVLIB_SYMBOLOGYFEATURE* r, void* o) {
      if (r->flags & FEATURE_FLAG_Flagged) *static_cast<std::string*>(o) += std::string(r->options.name) + " ";
      return 0;
    }, &out);
    return out;
  }
  // Table 0 is member 1 of the list, hence the added one.
  FeatureTableEntry* entry(int index) { return static_cast<FeatureTableEntry*>(qvList_getMemberByIndex(tables, index + 1)); }
  // Makes caller refer to target by its full dotted name, such as "T.G.a". The name is plain text,
  // so it goes stale when the target moves unless the command rewrites it.
  static void chain(QVLIB_SYMBOLOGYFEATURE* caller, const char* target) {
    caller->options.switches.postPlaceOn = 1;
    caller->options.postPlaceKind = QVSYMB_CHAIN_DraftCommand;
    std::strncpy(caller->options.postPlaceCommand, target, sizeof caller->options.postPlaceCommand - 1);
  }
  // A count taken before a command is also the index of the first box that command shows, as box
  // counts from 0.
  static int shown() { return dlgHost_shownCount(); }
  static std::string last() { return box(shown() - 1); }

  QVLIB_LINKEDLISTNODE* tables = nullptr;
  FeatureTableServer server{};  // the one before the test
};

// Two tables in the tree notation, two spaces a level. featureTest::text gives the same notation
// back, so the string serves as input and as expected result.
constexpr char kTree[] =
    "T\n"
    "  a\n"
    "  b\n"
    "U\n"
    "  c\n";

// Marking a row takes its children along: U brings c although c was not selected. When T is among
// the rows to cut, the walk ends at once, so c is not marked either, yet the clipboard mode still
// becomes Cut.
TEST_F(Edit, CopyMarksTheFirstRootWithItsRowsAndCutNeverCutsIt) {
  struct Case {
    const char16_t* keyin;
    int mode;
    std::vector<const char*> selected;
    const char* marks;
  } const cases[] = {
      {u"QUORVEX EDIT COPY", FTE_CLIPBOARD_Copy, {"T", "c"}, "T a b c "},
      {u"QUORVEX EDIT CUT", FTE_CLIPBOARD_Cut, {"T", "c"}, ""},
      {u"QUORVEX EDIT CUT", FTE_CLIPBOARD_Cut, {"b", "U"}, "b U c "},
  };
  for (auto const& c : cases) {
    load(kTree, c.selected);
    ASSERT_EQ(keyinHost_run(c.keyin), KEYIN_Done);
    EXPECT_EQ(fteDialog_getClipboardMode(), c.mode);
    EXPECT_EQ(marked(), c.marks) << rt::toUtf8(c.keyin);
    // Empties the list for the next round, whose load frees the roots these entries point at.
    qvList_deleteAllMembers(tables);
  }
}

// Row a lies inside the cut group G, so pasting there would put G within itself. The refusal keeps
// the marks on G and a, which leaves the cut pending for another target.
TEST_F(Edit, PasteAfterACutIntoACutRowIsRefusedAndChangesNothing) {
  load("T\n  G/\n    a\n  b\n", {"G"});
  keyinHost_run(u"QUORVEX EDIT CUT");
  select({"a"});
  const std::string before = featureTest::text(tree());
  keyinHost_run(u"QUORVEX EDIT PASTE");
  EXPECT_EQ(last(), rt::toUtf8(E::kPasteIntoItself));
  EXPECT_EQ(featureTest::text(tree()), before);
  EXPECT_EQ(marked(), "G a ");
}

// H is a group, so G goes inside it and the full name of a changes from T.G.a to T.H.G.a. The
// caller's text must follow. The target of lost was never in the tree, so that feature can only be
// reported.
TEST_F(Edit, CutAndPasteMovesTheRowsAndRepointsTheirCallers) {
  load("T\n  G/\n    a\n  H/\n  caller\n  lost\n", {"G"});
  chain(rec("caller"), "T.G.a");
  chain(rec("lost"), "T.gone.x");
  keyinHost_run(u"QUORVEX EDIT CUT");
  select({"H"});
  keyinHost_run(u"QUORVEX EDIT PASTE");
  EXPECT_EQ(featureTest::text(tree()), "T\n  H/\n    G/\n      a\n  caller\n  lost\n");
  EXPECT_STREQ(rec("caller")->options.postPlaceCommand, "T.H.G.a");
  // The warning counts one unresolved chain and lists the feature that holds it, T.lost, not the
  // missing target T.gone.x.
  EXPECT_EQ(last(), rt::toUtf8(E::kUnresolvedChains).replace(rt::toUtf8(E::kUnresolvedChains).find("%d"), 2, "1") +
                        "T.lost\n");
  // A finished paste clears the marks, so a later paste does not move the same rows again.
  EXPECT_EQ(marked(), "");
  EXPECT_TRUE(entry(0)->modifiedMark);
}

// The target c is a feature and not a group, so the copy lands after it as a sibling in table U,
// while the first a stays in T.
TEST_F(Edit, CopyAndPasteKeepsTheOriginals) {
  load(kTree, {"a"});
  keyinHost_run(u"QUORVEX EDIT COPY");
  select({"c"});
  keyinHost_run(u"QUORVEX EDIT PASTE");
  EXPECT_EQ(featureTest::text(tree()), "T\n  a\n  b\nU\n  c\n  a\n");
}

// The first selected feature that is not a group is the target and sets the type the others must
// match. The question comes before types are compared: with a, b:3 and c it names 2 features, then
// c is merged and b is reported as skipped.
TEST_F(Edit, MergeReportsWhatWasMergedAndSkipped) {
  struct Case {
    const char* tree;
    std::vector<const char*> selected;
    const char* question;  // empty: none asked
    const char* report;
    const char* after;
  } const cases[] = {
      {"T\n  a\n  b\n", {"a", "b"}, "Merge the selected feature into feature\n 'T.a'?", "Successfully merged 1 features.",
       "T\n  a\n"},
      {"T\n  a\n  b:3\n  c\n", {"a", "b", "c"}, "Merge the selected 2 features into feature:\n 'T.a'?",
       "Successfully merged 1 features.\nSkipped merge of the following 1 features due to incompatible types:\n 'T.b'",
       "T\n  a\n  b\n"},
      {"T\n  a\n  b:3\n", {"a", "b"}, "Merge the selected feature into feature\n 'T.a'?",
       "No rows were merged, as the two selected features have incompatible feature types.", "T\n  a\n  b\n"},
      {"T\n  a\n  b:3\n  c:0\n", {"a", "b", "c"}, "Merge the selected 2 features into feature:\n 'T.a'?",
       "No rows were merged, as the following 2 features do not match the first selected feature type:\n 'T.b, T.c'",
       "T\n  a\n  b\n  c\n"},
      {"T\n  G/\n  a\n  b\n", {"G", "a", "b"}, "Merge the selected 2 features into feature:\n 'T.a'?",
       "Successfully merged 1 features.", "T\n  G/\n  a\n"},
      {"T\n  G/\n  H/\n", {"G", "H"}, "", "Merge aborted: No list-box rows have been selected.", "T\n  G/\n  H/\n"},
      {"T\n  a\n", {"a"}, "", "At least two rows need to be selected in the list-box.", "T\n  a\n"},
  };
  for (auto const& c : cases) {
    load(c.tree, c.selected);
    const int before = shown();
    // Scripts an answer only where a question is expected, since the other cases show nothing but
    // the report.
    if (*c.question) script("answer yes\n");
    keyinHost_run(u"QUORVEX EDIT MERGE");
    // Drops steps that were not used, so a leftover answer cannot reach the next case.
    dialogMgr_clearScript();
    SCOPED_TRACE(c.report);
    if (*c.question) {
      // Two boxes: the question at index before, then the report, which last() reads.
      ASSERT_EQ(shown(), before + 2);
      EXPECT_EQ(box(before), c.question);
    } else {
      ASSERT_EQ(shown(), before + 1);
    }
    EXPECT_EQ(last(), c.report);
    EXPECT_EQ(featureTest::text(tree()), c.after);
    qvList_deleteAllMembers(tables);
  }
}

// Declining must leave the table unmodified as well as the tree, or the user would later be asked
// to save a change that was not made.
TEST_F(Edit, MergeAnsweredNoChangesNothing) {
  load("T\n  a\n  b\n", {"a", "b"});
  script("answer no\n");
  keyinHost_run(u"QUORVEX EDIT MERGE");
  EXPECT_EQ(featureTest::text(tree()), "T\n  a\n  b\n");
  EXPECT_FALSE(entry(0)->modifiedMark);
}

// The selected a is the target of a chain from caller, while b has none. One row is therefore
// skipped and one deleted, and the report leaves out the line for removed chained features because
// its count is zero.
TEST_F(Edit, DeleteKeepsAChainedFeatureAndReportsIt) {
  load("T\n  a\n  b\n  caller\n", {"a", "b"});
  chain(rec("caller"), "T.a");
  const int before = shown();
  keyinHost_run(u"QUORVEX EDIT DELETE");  // the chain question is cancelled: the feature stays
  EXPECT_EQ(featureTest::text(tree()), "T\n  a\n  caller\n");
  EXPECT_EQ(last(), "Features skipped due to dependency chains: 1\nFeatures deleted: 1\n");
  EXPECT_GT(shown(), before);
  EXPECT_TRUE(entry(0)->modifiedMark);
}

// A plain delete shows no box. In the second half T stops the walk over the selection, so c
// survives too, although it is an ordinary row further down.
TEST_F(Edit, DeleteWithoutChainsReportsNothingAndNeverDeletesTheFirstRoot) {
  load(kTree, {"b"});
  const int before = shown();
  keyinHost_run(u"QUORVEX EDIT DELETE");
  EXPECT_EQ(featureTest::text(tree()), "T\n  a\nU\n  c\n");
  EXPECT_EQ(shown(), before);
  select({"T", "c"});
  keyinHost_run(u"QUORVEX EDIT DELETE");
  EXPECT_EQ(featureTest::text(tree()), "T\n  a\nU\n  c\n");
}

TEST_F(Edit, AddPutsAFeatureAfterTheSelectedOneAndAGroupInsideASelectedGroup) {
  load("T\n  G/\n  a\n", {"a"});
  // The new feature takes its name from the edit buffer, so the name is set there before the
  // command runs.
  std::strcpy(fteDialog_getSymbologyDialog()->name, "new");
  keyinHost_run(u"QUORVEX EDIT ADDFEATURE");
  EXPECT_EQ(featureTest::text(tree()), "T\n  G/\n  a\n  new\n");
  select({"G"});
  keyinHost_run(u"QUORVEX EDIT ADDGROUP");
  // Stops the test here when no group was added, because the next line dereferences the child.
  ASSERT_NE(rec("G")->firstChild, nullptr);
  EXPECT_TRUE(feature_isGroup(rec("G")->firstChild));
  EXPECT_TRUE(rec("G")->flags & FEATURE_FLAG_Open);
  EXPECT_TRUE(entry(0)->modifiedMark);
}

// Without the editor open the tree commands change nothing and say why.
TEST_F(Edit, TreeCommandsWithTheEditorClosedSayItIsNotOpen) {
  // The tree has to be loaded while the editor is still open, since selecting rows needs its list
  // box.
  load("T\n  G/\n  a\n", {"a"});
  mdlDialog_closeDialog(fteDialog_getDBP());
  ASSERT_EQ(fteDialog_getDBP(), nullptr);
  for (const char16_t* keyin : {u"QUORVEX EDIT ADDFEATURE", u"QUORVEX EDIT ADDGROUP", u"QUORVEX EDIT DELETE",
                                u"QUORVEX EDIT CUT", u"QUORVEX EDIT COPY", u"QUORVEX EDIT PASTE", u"QUORVEX EDIT UP"}) {
    SCOPED_TRACE(rt::toUtf8(keyin));
    // Clears the error field before each key-in. Otherwise the message of the previous command
    // would satisfy the check for this one.
    mdlOutput_error(u"");
    keyinHost_run(keyin);
    EXPECT_EQ(std::u16string(outputHost_getField(MSG_FIELD_Error)), fteEditText::kEditorNotOpen);
    EXPECT_EQ(featureTest::text(tree()), "T\n  G/\n  a\n");
  }
}

TEST_F(Edit, UndoAllRestoresTheBackupTreeUnlessCancelled) {
  load(kTree);
  // The backup is taken after loading and before the delete, so it still holds b.
  fteDialog_takeBackupTree();
  select({"b"});
  keyinHost_run(u"QUORVEX EDIT DELETE");
  ASSERT_EQ(featureTest::text(tree()), "T\n  a\nU\n  c\n");
  // Refreshes the list box as well as the selection, because the delete has changed the tree under
  // it.
  select({"a"});
  script("answer cancel\n");
  keyinHost_run(u"QUORVEX EDIT UNDOALL");
  EXPECT_EQ(featureTest::text(tree()), "T\n  a\nU\n  c\n");
  EXPECT_TRUE(entry(0)->modifiedMark);
  select({"a"});
  script("answer ok\n");
  keyinHost_run(u"QUORVEX EDIT UNDOALL");
  EXPECT_EQ(featureTest::text(tree()), kTree);
  EXPECT_FALSE(entry(0)->modifiedMark);
  // The table entry must follow the restored tree; its old root belonged to the tree that was
  // replaced.
  EXPECT_EQ(entry(0)->root, tree());
  ASSERT_NE(fteDialog_getBackupTree(), nullptr);
  // A backup has to remain and be a separate tree. If it were the loaded one, later edits would
  // change the state that undo all goes back to.
  EXPECT_NE(fteDialog_getBackupTree(), tree());
}

// With no path the files go to the folder named by the configuration variable, one for each table.
// The second half aims at a missing folder: the result is 0 even then, so the modified mark is
// what tells a failed save from a good one.
TEST_F(Edit, SavingWritesATableEachAndLeavesAnUnwrittenOneModified) {
  rt::testing::TempDir dir;
  load(kTree);
  entry(0)->modifiedMark = entry(1)->modifiedMark = 1;
  mdlSystem_defineCfgVar(ftmText::kDictDirVariable, rt::fromUtf8(dir.path()).c_str(), ConfigurationVariableLevel::User);
  EXPECT_EQ(fte_fileSaveActive(tables, nullptr, false), 0);
  // Removed straight after the save, so the temporary folder does not stay configured for what
  // runs later.
  mdlSystem_deleteCfgVar(ftmText::kDictDirVariable);
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/T.dict"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/U.dict"));
  EXPECT_FALSE(entry(0)->modifiedMark);
  EXPECT_FALSE(entry(1)->modifiedMark);

  // A folder that does not exist: the retry is cancelled and the table stays modified.
  entry(0)->modifiedMark = 1;
  const std::u16string bad = rt::fromUtf8(dir.path() + "/missing/T.dict");
  script("answer cancel\n");
  EXPECT_EQ(fte_fileSaveActive(tables, bad.c_str(), true), 0);
  EXPECT_TRUE(entry(0)->modifiedMark);
  EXPECT_NE(last().find("The dictionary file could not be saved"), std::string::npos);
}

TEST_F(Edit, DeleteAllIsRefusedWithSeveralTablesAndOtherwiseLeavesAnEmptyTableOfTheSameName) {
  load(kTree, {"a"});
  keyinHost_run(u"QUORVEX FTM DELETEALL");
  EXPECT_EQ(last(), rt::toUtf8(E::kDeleteAllMultiple));
  EXPECT_EQ(featureTest::text(tree()), kTree);

  // Without this the entries for T and U would remain, and the second attempt would be refused
  // again for having several tables.
  qvList_deleteAllMembers(tables);
  load("T\n  a\n  b\n", {"a"});
  keyinHost_run(u"QUORVEX FTM DELETEALL");  // nothing modified: closing asks nothing
  EXPECT_EQ(featureTest::text(tree()), "T\n");
  EXPECT_TRUE(entry(0)->modifiedMark);
  // The table starts over from a new root, and the entry must point at it.
  EXPECT_EQ(entry(0)->root, tree());
}

// Reads the written file back into a fresh table to see its content: a and c are there and the
// unselected b is not. The loaded tree must come through the export unchanged.
TEST_F(Edit, TheSelectionIsExportedAsADictionaryNamedAfterTheFile) {
  rt::testing::TempDir dir;
  load("T\n  a\n  b\n  c\n", {"a", "c"});
  const std::string path = dir.path() + "/Part.dict";
  // The path is quoted inside the script step that answers the file dialog.
  script(("file \"" + path + "\"\n").c_str());
  keyinHost_run(u"QUORVEX FILE EXPORTROWS");
  ASSERT_TRUE(std::filesystem::exists(path));
  QVLIB_SYMBOLOGYFEATURE* read = featureTable_createList(u"Read");
  ASSERT_EQ(fDict_loadDictionary(read, 0, rt::fromUtf8(path).c_str(), nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(featureTest::text(read), "Read\n  a\n  c\n");
  featureTable_destroyList(&read);
  EXPECT_EQ(featureTest::text(tree()), "T\n  a\n  b\n  c\n");
}

// With toggle 35400 at 0 the children of T and of G are both put in order. At 1 only the selected
// G is sorted, so x and y swap while T keeps b, G, a. Cancelling leaves the tree as it was.
TEST_F(Edit, SortOrdersEveryGroupOrOnlyTheSelectedOnes) {
  const char* tree0 = "T\n  b\n  G/\n    y\n    x\n  a\n";
  struct Expect {
    const char* steps;
    std::vector<const char*> selected;
    const char* after;
  } const expected[] = {
      {"dialog 52\nset oBtn 37400 0\nset tBtn 35400 0\nok\n", {}, "T\n  a\n  b\n  G/\n    x\n    y\n"},
      {"dialog 52\nset oBtn 37400 0\nset tBtn 35400 1\nok\n", {"G"}, "T\n  b\n  G/\n    x\n    y\n  a\n"},
      {"dialog 52\ncancel\n", {}, "T\n  b\n  G/\n    y\n    x\n  a\n"},
  };
  for (auto const& e : expected) {
    SCOPED_TRACE(e.steps);
    load(tree0, e.selected);
    script(e.steps);
    keyinHost_run(u"QUORVEX FTM SORT");
    EXPECT_EQ(featureTest::text(tree()), e.after);
    qvList_deleteAllMembers(tables);
  }
}

// The features a and tpl share a type and t does not. The script of a becomes its own "lv=A", the
// template's "co=4" and the rebuilt key-in, while t keeps its text without even an added
// separator. The question still counts both selected features.
TEST_F(Edit, ATemplateAddsItsScriptToTheCompatibleSelectedFeatures) {
  load("T\n  a\n  t:3\n  tpl\n", {"a", "t"});
  std::strcpy(rec("a")->options.keyinScript, "lv=A");
  std::strcpy(rec("t")->options.keyinScript, "lv=T");
  std::strcpy(rec("tpl")->options.keyinScript, "co=4");
  // The picker lists a, t and tpl (rows 0 to 2).
  script("answer ok\ndialog 64\nselect lBox 36927 2\nok\n");
  keyinHost_run(u"QUORVEX EDIT TEMPLATE");
  EXPECT_EQ(box(0), "This will apply all activated Feature Options defined by a chosen template feature to the 2 "
                    "currently selected features.\n\nDo you wish to continue?");
  EXPECT_STREQ(rec("a")->options.keyinScript, "lv=A;\nco=4;\nplace smartline;\n") << "appended, the key-in rebuilt";
  EXPECT_STREQ(rec("t")->options.keyinScript, "lv=T") << "a text feature takes nothing of a linear template";
  EXPECT_TRUE(entry(0)->modifiedMark);
  // The rows stay selected after the command, so the user can carry on with the same selection.
  EXPECT_TRUE(rec("a")->flags & FEATURE_FLAG_Selected);
}

TEST_F(Edit, DuplicatesAreRemovedOnceConfirmedAndKeptWhenTheWalkIsCancelled) {
  load("T\n  a\n  a\n");
  script("answer yes\n");
  keyinHost_run(u"QUORVEX FILE REMOVEDUPLICATES");
  EXPECT_EQ(box(shown() - 1), "There are two features named:\n'T.a'\n\nDo you wish to delete one of them?");
  EXPECT_EQ(featureTest::text(tree()), "T\n  a\n");
  EXPECT_TRUE(entry(0)->modifiedMark);
  // The mark used to remove a duplicate must not outlive the command, as cut and paste use the
  // same flag.
  EXPECT_EQ(marked(), "");

  qvList_deleteAllMembers(tables);
  load("T\n  a\n  a\n");
  // Two answers are needed: the first cancels the question about the pair, the second declines to
  // proceed with the changes made so far.
  script("answer cancel\nanswer cancel\n");  // the walk stops and nothing marked so far is kept
  keyinHost_run(u"QUORVEX FILE REMOVEDUPLICATES");
  EXPECT_EQ(last(), rt::toUtf8(E::kProceedSoFar));
  EXPECT_EQ(featureTest::text(tree()), "T\n  a\n  a\n");
  EXPECT_EQ(marked(), "");
  EXPECT_FALSE(entry(0)->modifiedMark);
}

// The style name comes from the edit buffer, but an open cell option dialog alone is not enough.
// Once dialog 3 is open, the same key-in opens dialog 15 with that name in its title.
TEST_F(Edit, TheTextStyleComponentsOpenOnlyOverATextOrNoteOptionDialog) {
  std::strcpy(fteDialog_getSymbologyDialog()->symbology.textStyleName, "Notes");
  keyinHost_run(u"QUORVEX EDIT TEXTSTYLE");  // the cell option dialog (2) is open: nothing
  EXPECT_EQ(mdlDialog_find(15, nullptr), nullptr);
  MSDialogP text = mdlDialog_open(nullptr, 3);
  ASSERT_NE(text, nullptr);
  keyinHost_run(u"QUORVEX EDIT TEXTSTYLE");
  MSDialogP components = mdlDialog_find(15, nullptr);
  ASSERT_NE(components, nullptr);
  char16_t title[128] = {};
  mdlWindow_titleGet(title, 128, components);
  EXPECT_EQ(std::u16string(title), u"Components of Text Style: 'Notes'");
  mdlDialog_closeDialog(components);
  mdlDialog_closeDialog(text);
}

// The HTML pages: the pages writer gets every loaded table's name and the merge choice, only
// after the export options and the merge question were both confirmed.
struct HtmlCall {
  std::u16string names;
  bool merge = false;
  int calls = 0;
};
// The writer set in the test is a lambda without captures, so it leaves what it was given in this
// global.
HtmlCall gHtml;

TEST_F(Edit, TheHtmlPagesNameEveryLoadedTableOnceBothDialogsAreConfirmed) {
  fte_setHtmlReportWriter([](WCharCP names, bool askFile, bool openAfter, WCharCP, bool merge) {
    gHtml.names = names;
    gHtml.merge = merge;
    ++gHtml.calls;
    EXPECT_TRUE(askFile && openAfter);
    return 0;
  });
  struct Case {
    const char* steps;
    int calls;
    bool merge;
  } const cases[] = {
      {"dialog 114\nok\ndialog 59001\nset rBtn 59401 1\npress pBtn 60000\n", 1, true},
      {"dialog 114\nok\ndialog 59001\npress pBtn 60000\n", 1, false},
      {"dialog 114\ncancel\n", 0, false},
      {"dialog 114\nok\ndialog 59001\ncancel\n", 0, false},
  };
  for (auto const& c : cases) {
    load(kTree);
    gHtml = {};
    // Both settings are reset each round, so that the merge question appears again and the choice
    // confirmed in the first case does not become the preset of the second.
    gSettings.tools.Prompts.Disabled.HTMLMergeCSS = 0;
    gSettings.dialog.exportDialog.iHTMLMergeCSS = 0;
    script(c.steps);
    cmd_0x03140700(nullptr);
    EXPECT_EQ(gHtml.calls, c.calls) << c.steps;
    if (c.calls) {
      EXPECT_EQ(gHtml.names, u"T,U");
      EXPECT_EQ(gHtml.merge, c.merge) << c.steps;
    }
    // No step may be left over, which shows that each scripted dialog really came up.
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0) << c.steps;
    qvList_deleteAllMembers(tables);
  }
  // A modified table is offered for writing back first; No goes on to the pages.
  load(kTree);
  // Marks the second table, so the offer to write back cannot depend on the first table alone.
  entry(1)->modifiedMark = true;
  const int before = shown();
  script("answer no\ndialog 114\nok\ndialog 59001\npress pBtn 60000\n");
  gHtml = {};
  cmd_0x03140700(nullptr);
  ASSERT_EQ(shown(), before + 1);
  EXPECT_EQ(last(), rt::toUtf8(ftmText::kHtmlExportChangesFirst));
  EXPECT_EQ(gHtml.calls, 1);
  // The writer outlives the fixture, so the usual one is put back for the tests that follow.
  fte_setHtmlReportWriter(&ftm_exportHTMLReport);
  gSettings.dialog.exportDialog.iHTMLMergeCSS = 0;
}

// The list-box editor's New, Delete and Modify buttons run their commands while the box is open.
class ListEditor : public Edit {
 protected:
  void SetUp() override {
    Edit::SetUp();
    // Stands in for the command dispatcher. The command number is in the upper 32 bits of a
    // button's value: 0x0326010100000000 shifted by 32 gives 0x03260101, the New command.
    dialogMgr_setCommandSink([](UInt64 command, int, void*) {
      switch (command >> 32) {
        case 0x03260101: cmd_0x03260101(nullptr); break;
        case 0x03260102: cmd_0x03260102(nullptr); break;
        case 0x03260103: cmd_0x03260103(nullptr); break;
        default: break;
      }
    }, nullptr);
    // Replaces the log-in check with one that counts its calls and tests just the privilege bits,
    // so no log-in dialog interrupts the script.
    fte_setLoginCheck([](uint32_t privileges, WCharCP) {
      ++checks;
      return (gSettings.currentUser.ulPrivileges & privileges) != 0;
    });
    checks = 0;
  }
  // The real check returns and the sink is removed before the base closes the editor and its
  // dialogs.
  void TearDown() override {
    fte_setLoginCheck(&server_requireLogin);
    dialogMgr_setCommandSink(nullptr, nullptr);
    gSettings.currentUser.ulPrivileges = 0;
    Edit::TearDown();
  }
  // Runs the box over rows a, b, c with the script's steps; the rows it hands back.
  std::vector<std::u16string> run(const char* steps) {
    // The box gets the address of this pointer. Whatever it holds afterwards is read and destroyed
    // here, and null is allowed for.
    ListModelP model = mdlListModel_create(1);
    for (const char16_t* text : {u"a", u"b", u"c"}) {
      ListRowP row = mdlListRow_create(model);
      mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, 0), text);
      mdlListModel_addRow(model, row);
    }
    QVLIB_DIALOG_PushButton buttons[3];
    qvDialogMsgBox_initPushButton(&buttons[0], u"New", 0x0326010100000000ull, nullptr, 0, 0, 0, nullptr);
    qvDialogMsgBox_initPushButton(&buttons[1], u"Delete", 0x0326010200000000ull, nullptr, 0, 0, 0, nullptr);
    qvDialogMsgBox_initPushButton(&buttons[2], u"Modify", 0x0326010300000000ull, nullptr, 0, 0, 0, nullptr);
    script(steps);
    int toggle = 0;
    // The script has to end by confirming the box, as any result other than OK fails the test.
    EXPECT_EQ(qvDialogMsgBox_listBoxModifyOKCancel(nullptr, u"`", u"\"", &model, &toggle, nullptr, u"Rows", &buttons[0],
                                                   &buttons[1], &buttons[2], nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, 0, false, nullptr, 0, 0),
              ACTIONBUTTON_OK)
        << steps;
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0) << steps;
    std::vector<std::u16string> rows;
    for (int r = 0; model && r < mdlListModel_getRowCount(model); ++r) {
      WCharCP text = nullptr;
      mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, r, 0), &text);
      // Copies the text, because the model that holds it is destroyed before the rows are
      // returned.
      rows.emplace_back(text ? text : u"");
    }
    if (model) mdlListModel_destroy(model, true);
    return rows;
  }
  // Static, so that the check in SetUp, a lambda without captures, can count in it.
  static inline int checks = 0;
};

// New adds "d" at the end although row 1 is selected, and cancelling its text dialog adds nothing.
// Deleting row 2 and pressing Delete again removes only c, so the second press has no effect.
// Modify replaces the selected text in place.
TEST_F(ListEditor, AnAdministratorAddsDeletesAndModifiesRows) {
  gSettings.currentUser.ulPrivileges = USERPRIV_Administrator;
  struct Case {
    const char* steps;
    std::vector<std::u16string> rows;
  } const cases[] = {
      {"dialog 59007\nselect lBox 59800 1\npress pBtn 60005\ndialog 59002\nset dTxt 59700 \"d\"\n"
       "press pBtn 60000\n"
       "dialog 59007\npress pBtn 60000\n",
       {u"a", u"b", u"c", u"d"}},
      {"dialog 59007\nselect lBox 59800 1\npress pBtn 60005\ndialog 59002\npress pBtn 60001\n"
       "dialog 59007\npress pBtn 60000\n",
       {u"a", u"b", u"c"}},
      {"dialog 59007\nselect lBox 59800 1\npress pBtn 60006\npress pBtn 60000\n", {u"a", u"c"}},
      {"dialog 59007\nselect lBox 59800 2\npress pBtn 60006\npress pBtn 60006\npress pBtn 60000\n", {u"a", u"b"}},
      {"dialog 59007\nselect lBox 59800 0\npress pBtn 60007\ndialog 59002\nset dTxt 59700 \"z\"\n"
       "press pBtn 60000\n"
       "dialog 59007\npress pBtn 60000\n",
       {u"z", u"b", u"c"}},
  };
  for (auto const& c : cases) EXPECT_EQ(run(c.steps), c.rows) << c.steps;
}

TEST_F(ListEditor, RowsStayWithoutTheAdministratorOrALogIn) {
  // Another user: every button is refused by the check.
  gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
  EXPECT_EQ(run("dialog 59007\nselect lBox 59800 1\npress pBtn 60006\npress pBtn 60007\npress pBtn 60005\n"
                "press pBtn 60000\n"),
            (std::vector<std::u16string>{u"a", u"b", u"c"}));
  // One check for each of the three buttons pressed, so none of them skipped it.
  EXPECT_EQ(checks, 3);
  // Nobody logged in: New stops before the check; Delete runs the check (its log-in).
  gSettings.currentUser.ulPrivileges = USERPRIV_Administrator;
  const FeatureTableServer loggedOut{nullptr, nullptr, [] { return false; }, nullptr, nullptr};
  featureTableLoad_setServer(&loggedOut);
  checks = 0;
  EXPECT_EQ(run("dialog 59007\nselect lBox 59800 1\npress pBtn 60005\npress pBtn 60006\npress pBtn 60000\n"),
            (std::vector<std::u16string>{u"a", u"c"}));
  // Only Delete reached the check. It passed on the administrator bit, which is why b is gone
  // while New added nothing.
  EXPECT_EQ(checks, 1);
}

}  // namespace
