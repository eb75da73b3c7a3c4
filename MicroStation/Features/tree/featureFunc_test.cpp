// The walk callbacks: flags, counting, moving, pasting, deleting with its prompt, the merge
// comparison, the chain bookkeeping of deletes and cut-and-paste, the mapping checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureFunc.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featurePrompt.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Features/symbology/qvSymbLineStyle.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dialog/MessageBox.h"
#include "host/output/MessageCenter.h"
#include "host/testing/DgnFixture.h"
#include "qvString/qvStringArray.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

using featureTest::Tree;

namespace {

// Shared fixture for the walk callback tests. Message box answers are queued before the call that
// shows the box, so a test has to know how many boxes its call will raise. TearDown fails the test
// when a box went unanswered or a queued answer was never used, which catches a prompt too many as
// well as one too few.
class FeatureFunc : public ::testing::Test {
 protected:
  void SetUp() override {
    featureModel_resetSettingsForTests();
    dlgHost_reset();
    featurePrompt_resetForTests();
    // With 0 a non-empty group is deleted without a box. Tests that want the question turn it on
    // themselves with 1.
    feature_promptMultiDeleteFlag(0, true);
    fteDialog_setClipboardMode(FTE_CLIPBOARD_None);
  }
  void TearDown() override {
    // Both counts are read ahead of dlgHost_reset below, while the state of the test's last boxes
    // still stands.
    EXPECT_EQ(dlgHost_unansweredCount(), 0);
    EXPECT_EQ(dlgHost_pendingAnswerCount(), 0);
    featureModel_resetSettingsForTests();
    dlgHost_reset();
    featurePrompt_resetForTests();
    // Line style names registered by a test outlive it, and a name left behind would hide a
    // missing style from a later mapping check.
    qvSymb_resetLineStyleNames();
  }
  // Index 0 is the first box since the last dlgHost_reset. A failed lookup is recorded but does
  // not end the test: box is zero-initialised, so its null text then comes back as an empty
  // string.
  std::u16string boxText(int i) {
    DlgHostMessageBox box{};
    EXPECT_TRUE(dlgHost_getShownBox(i, &box));
    return box.text ? box.text : u"";
  }
};

// Gives r a chain through its first setting, or through its second when second is true. Setting
// the on switch and the kind together is what makes featureFunc_getChainName return the name; the
// first setting wins if both are filled. The key-in script is left as it was. The name must fit
// the command field with its terminator.
void chainTo(QVLIB_SYMBOLOGYFEATURE* r, const char* name, bool second = false) {
  auto& o = r->options;
  if (second) {
    o.switches.onResetOn = 1, o.onResetKind = QVSYMB_CHAIN_DraftCommand;
    std::strcpy(o.onResetCommand, name);
  } else {
    o.switches.postPlaceOn = 1, o.postPlaceKind = QVSYMB_CHAIN_DraftCommand;
    std::strcpy(o.postPlaceCommand, name);
  }
}

TEST_F(FeatureFunc, FlagTestsAndCounts) {
  // In the tree text indentation gives the parent, a trailing slash makes a group, an exclamation
  // mark sets the flagged bit and a lone dash is a separator. T, G, a and b are therefore the four
  // records counted below.
  Tree t("T\n  G/\n    a!\n    -\n  b\n");
  // The mask 0x28 holds two bits and one of them is enough: G passes as a group without being
  // flagged, a passes as flagged without being a group, and b has neither.
  EXPECT_TRUE(featureFunc_checkFlag(t["G"], FEATURE_ARG(0x28)));  // a group
  EXPECT_TRUE(featureFunc_checkFlag(t["a"], FEATURE_ARG(0x28)));  // flagged
  EXPECT_FALSE(featureFunc_checkFlag(t["b"], FEATURE_ARG(0x28)));
  EXPECT_FALSE(featureFunc_checkFlag(nullptr, FEATURE_ARG(0x28)));
  int flagged = 0, total = 0;
  // The walk hands these arguments on as a va_list, where nothing converts them to the type the
  // callback reads. The cast makes the flag the unsigned value that featureFunc_countFlagged
  // expects.
  featureTable_modifyFeatureListV(featureFunc_countFlagged, t.head, &flagged, &total, unsigned(FEATURE_FLAG_Flagged));
  EXPECT_EQ(total, 4);  // the separator is not counted
  EXPECT_EQ(flagged, 1);
  featureFunc_setAllParentFoldersOpen(t["a"], FEATURE_ARG(1));
  EXPECT_TRUE(t["G"]->flags & FEATURE_FLAG_Open);
  featureFunc_toggleFlag(t["a"], FEATURE_ARG(FEATURE_FLAG_Flagged | FEATURE_FLAG_Temporary));
  // The whole flag word is compared. a began with Flagged, the call for its parents also set Open
  // on a itself, and the toggle then dropped Flagged and added Temporary.
  EXPECT_EQ(t["a"]->flags, uint32_t(FEATURE_FLAG_Open | FEATURE_FLAG_Temporary));
  t["b"]->flags |= FEATURE_FLAG_HiddenByUser;
  // b counts as hidden in one of the four cases below: a user is present, the user lacks bit 0x2,
  // and showHidden is off.
  uint32_t editor = 0x2, viewer = 0x0;
  EXPECT_TRUE(featureFunc_isFeatureHiddenByUser(t["b"], &viewer, false));
  EXPECT_FALSE(featureFunc_isFeatureHiddenByUser(t["b"], &editor, false));
  EXPECT_FALSE(featureFunc_isFeatureHiddenByUser(t["b"], &viewer, true));
  EXPECT_FALSE(featureFunc_isFeatureHiddenByUser(t["b"], nullptr, false));
}

TEST_F(FeatureFunc, MovingAmongSiblings) {
  // One move: the tree before, the record to move, the direction and the tree after. An asterisk
  // in the text marks a selected sibling; the record to move is selected by the loop.
  struct Row {
    const char* tree;
    const char* record;
    int direction;
    const char* expected;
  } const rows[] = {
      {"T\n  a\n  b\n  c\n", "c", FEATURE_MOVE_Top, "T\n  c\n  a\n  b\n"},
      {"T\n  a\n  b\n  c\n", "c", FEATURE_MOVE_Up, "T\n  a\n  c\n  b\n"},
      // Down skips selected siblings: past b and x, after the first unselected one.
      {"T\n  a\n  b*\n  x*\n  c\n  d\n", "a", FEATURE_MOVE_Down, "T\n  b\n  x\n  c\n  a\n  d\n"},
      {"T\n  a\n  b\n  c\n", "a", FEATURE_MOVE_Bottom, "T\n  b\n  c\n  a\n"},
      {"T\n  a\n  b*\n", "a", FEATURE_MOVE_Down, "T\n  a\n  b\n"},  // no unselected sibling: nothing
      {"T\n  a\n  b\n", "a", FEATURE_MOVE_Up, "T\n  a\n  b\n"},
  };
  for (auto const& r : rows) {
    Tree t(r.tree);
    t[r.record]->flags |= FEATURE_FLAG_Selected;
    // The callback takes the direction by address, so it needs a variable of its own.
    int dir = r.direction;
    EXPECT_EQ(featureFunc_moveFeature(t[r.record], &dir), 0);
    EXPECT_EQ(t.str(), r.expected) << r.tree << r.direction;
    // The printed tree shows no selection marks, so they are erased before comparing. If the text
    // then equals the expected one, the row describes a move that does nothing.
    std::string before = r.tree;
    std::erase(before, '*');
    bool moved = before != r.expected;
    // A real move sets Moved and clears Selected. A move that finds no place to go leaves both as
    // they were: in the fifth row a has just the selected sibling b below it, so a stays selected.
    EXPECT_EQ((t[r.record]->flags & FEATURE_FLAG_Moved) != 0, moved) << r.tree << r.direction;
    EXPECT_EQ((t[r.record]->flags & FEATURE_FLAG_Selected) != 0, !moved);
  }
}

TEST_F(FeatureFunc, PastingFlaggedRecordsKeepsTheirOrder) {
  Tree t("T\n  src/\n    one!\n    two!\n  dest/\n");
  featureModel_getSettings()->loadedTree = t.head;
  // The target is passed by address and must be a group of the same tree as the records being
  // pasted.
  QVLIB_SYMBOLOGYFEATURE* target = t["dest"];
  featureTable_modifyFeaturesByFlag(t.head, featureFunc_pasteFeature, &target, false, FEATURE_FLAG_Flagged);
  // The long form prints each record's number and its parent's number. The pasted records become 5
  // and 6 under dest, number 4, so the paste leaves the numbering consecutive in tree order.
  EXPECT_EQ(t.str(true),
            "T #0^0\n  src/ #1^0\n    one #2^1\n    two #3^1\n  dest/ #4^0\n    one #5^4\n    two #6^4\n");
  // The copies lose the flag; the target group opens.
  EXPECT_FALSE(t.head->firstChild->next->firstChild->flags & FEATURE_FLAG_Flagged);
  EXPECT_TRUE(t["dest"]->flags & FEATURE_FLAG_Open);

  // A flagged group travels with its content, which is not pasted a second time.
  Tree g("T\n  G!/\n    a!\n  dest/\n    x\n    y\n");
  featureModel_getSettings()->loadedTree = g.head;
  target = g["dest"];
  // Both G and a are flagged, yet a arrives once, inside G. The copy of G goes behind x and y, the
  // records that dest already held.
  featureTable_modifyFeaturesByFlag(g.head, featureFunc_pasteFeature, &target, false, FEATURE_FLAG_Flagged);
  EXPECT_EQ(g.str(), "T\n  G/\n    a\n  dest/\n    x\n    y\n    G/\n      a\n");
}

TEST_F(FeatureFunc, DeletingANonEmptyGroupAsksUnlessToldNotTo) {
  // One answer to the first group's prompt, with the state of the don't-ask toggle, the status
  // returned for that group, the tree afterwards and the number of boxes for both groups together.
  struct Row {
    const char* what;
    int answer;
    int toggle;
    int status;
    const char* after;
    int boxes;  // prompts for the two groups
  } const rows[] = {
      {"cancel keeps everything", ACTIONBUTTON_CANCEL, 0, kError, "T\n  G/\n    a\n  H/\n    b\n", 1},
      {"OK deletes, asks again", ACTIONBUTTON_OK, 0, 0, "T\n", 2},
      {"OK with the toggle: the next group goes without asking", ACTIONBUTTON_OK, 1, 0, "T\n", 1},
  };
  for (auto const& r : rows) {
    dlgHost_reset();
    featurePrompt_resetForTests();
    Tree t("T\n  G/\n    a\n  H/\n    b\n");
    // Asking is switched on again for each row, since SetUp turned it off and an accepted toggle
    // also turns it off.
    feature_promptMultiDeleteFlag(1, true);
    dlgHost_pushAnswer(r.answer);
    featurePrompt_pushToggle(r.toggle);
    // The second group needs an answer only where it is expected to ask. In the toggle row no
    // answer is queued, because the first box has already settled it.
    if (r.boxes == 2) dlgHost_pushAnswer(ACTIONBUTTON_OK);
    EXPECT_EQ(featureFunc_delete(t["G"], nullptr), r.status) << r.what;
    // After a cancel the second group is left alone, so the expected tree still holds both groups
    // and one box was shown.
    if (r.status == 0) {
      EXPECT_EQ(featureFunc_delete(t["H"], nullptr), 0) << r.what;
    }
    EXPECT_EQ(t.str(), r.after) << r.what;
    EXPECT_EQ(dlgHost_shownCount(), r.boxes) << r.what;
    EXPECT_EQ(featurePrompt_lastBoxId(), FEATUREPROMPT_BOX_DeleteGroup);
    EXPECT_NE(boxText(0).find(u"WARNING: Group:\n'G'\nis not empty."), std::u16string::npos);
    EXPECT_NE(boxText(0).find(u"Quorvex Delete Operation"), std::u16string::npos);
  }
  // The editor's "don't ask" state deletes without a box.
  dlgHost_reset();
  Tree t("T\n  G/\n    a\n");
  feature_promptMultiDeleteFlag(0, true);
  EXPECT_EQ(featureFunc_delete(t["G"], nullptr), 0);
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

// Every record accepts the element types of its feature type, as new features do.
void allowTypes(QVLIB_SYMBOLOGYFEATURE* head) {
  // The lambda captures nothing, which is what lets it convert to the plain function pointer the
  // walk takes.
  featureTable_modifyFeatureList(
      head,
      [](QVLIB_SYMBOLOGYFEATURE* r, void*) {
        // The table is indexed by element type and filled from 1; entry 0 keeps its value.
        for (int type = 1; type < QVSYMB_ALLOWED_TYPES; ++type)
          r->options.switches.allowedElementTypes[type] =
              feature_allowElmTypeByFeatureType(type, r->options.featureType, false, false);
        // Zero lets the walk go on to the remaining records.
        return 0;
      },
      nullptr);
}

TEST_F(FeatureFunc, MergeComparisonFlagsDuplicatesByAnswer) {
  // One comparison of two siblings: the answer given, whether the first record ends up flagged,
  // and whether the result is non-zero, which would stop a walk.
  struct Row {
    const char* what;
    const char* tree;
    int answer;  // 0: no question expected
    bool flagged;
    int stopped;
  } const rows[] = {
      {"same name and symbology: flagged silently", "T\n  G/\n    f\n  H/\n    x\n", 0, false, 0},
      {"same name, other symbology: Yes flags", "T\n  f:3\n  f:1\n", ACTIONBUTTON_YES, true, 0},
      {"same name, other symbology: No goes on", "T\n  f:3\n  f:1\n", ACTIONBUTTON_NO, false, 0},
      {"same name, other symbology: Cancel stops", "T\n  f:3\n  f:1\n", ACTIONBUTTON_CANCEL, false, 1},
      {"same name, type 4: flagged silently", "T\n  f:4\n  f:1\n", 0, true, 0},
  };
  for (auto const& r : rows) {
    dlgHost_reset();
    Tree t(r.tree);
    allowTypes(t.head);
    // The records are reached through their links because in most rows both are named f and a
    // lookup by name could not tell them apart. In the first row they are the groups G and H,
    // which raise no question and leave no flag.
    QVLIB_SYMBOLOGYFEATURE* s = t.head->firstChild;
    QVLIB_SYMBOLOGYFEATURE* other = s->next;
    if (r.answer) dlgHost_pushAnswer(r.answer);
    // S's symbology is a text element: R (a text feature) matches it only when R is of type 3.
    s->options.symbology.elementType = 17;
    int result = featureFunc_mergeComparison(s, other);
    EXPECT_EQ(result != 0, r.stopped != 0) << r.what;
    EXPECT_EQ((s->flags & FEATURE_FLAG_Flagged) != 0, r.flagged) << r.what;
    EXPECT_EQ(dlgHost_shownCount(), r.answer ? 1 : 0) << r.what;
    if (r.answer) {
      EXPECT_EQ(boxText(0), u"There are two features named:\n'T.f'\n\nDo you wish to delete one of them?");
    }
  }
  // Matching symbology under different names asks to remove S.
  dlgHost_reset();
  Tree t("T\n  s:3\n  r:3\n");
  allowTypes(t.head);
  t["s"]->options.symbology.elementType = 17;
  dlgHost_pushAnswer(ACTIONBUTTON_YES);
  // Both features are of type 3, so r accepts the text element set on s. The names differ, so the
  // question is about s, the record being visited. Yes flags s, and the zero result lets a walk
  // continue.
  EXPECT_EQ(featureFunc_mergeComparison(t["s"], t["r"]), 0);
  EXPECT_TRUE(t["s"]->flags & FEATURE_FLAG_Flagged);
  EXPECT_EQ(boxText(0),
            u"Feature:\n'T.s'\nmatches the symbology of feature:\n'T.r'.\n\nDo you wish to remove feature:\n 'T.s' ?");
}

// The state one chain-delete walk carries from record to record: the answer and its for-all mark,
// the two counts, and the list of callers, which the callback allocates and this struct frees. The
// counts add up, so each walk needs a new instance. It must not be copied, as both copies would
// free the same list.
struct ChainDelete {
  int forAll = 0, answer = 0, kept = 0, removed = 0, callerCount = 0;
  WCharP* callers = nullptr;
  ~ChainDelete() { qvStringArray_free(&callers, callerCount); }
  QVLIB_SYMBOLOGYFEATURE* run(QVLIB_SYMBOLOGYFEATURE* tree, const char16_t* deleted) {
    // The tree is passed twice: first as the list to walk, then as the callback's own first
    // argument. The result is the record where the walk stopped, or null when it ran to the end.
    return featureTable_modifyFeatureListV(featureFunc_checkChainedDelete, tree, tree, &forAll, &answer, &kept,
                                           &removed, &callers, &callerCount, deleted);
  }
};

TEST_F(FeatureFunc, ChainDeleteAnswersGiveTheirCounts) {
  // One way of answering the chain prompt: the button, the option chosen and the for-all toggle,
  // then the expected counts, whether the walk stops, and how many boxes appear for the two
  // callers.
  struct Row {
    const char* what;
    int button;
    int choice;
    int toggle;
    int kept, removed;
    bool stopped;
    int boxes;
  } const rows[] = {
      {"keep", ACTIONBUTTON_OK, FEATURE_CHAINDELETE_Keep, 0, 2, 0, false, 2},
      {"remove the chain from each caller", ACTIONBUTTON_OK, FEATURE_CHAINDELETE_Remove, 0, 0, 2, false, 2},
      {"remove for all: asked once", ACTIONBUTTON_OK, FEATURE_CHAINDELETE_Remove, 1, 0, 2, false, 1},
      {"abort stops at the first caller", ACTIONBUTTON_OK, FEATURE_CHAINDELETE_Abort, 0, 0, 0, true, 1},
      {"cancel means: don't delete this feature", ACTIONBUTTON_CANCEL, FEATURE_CHAINDELETE_Remove, 0, 2, 0, false,
       2},
  };
  for (auto const& r : rows) {
    dlgHost_reset();
    featurePrompt_resetForTests();
    Tree t("T\n  G/\n    target\n  c1\n  c2\n  other\n");
    // c1 chains through its first setting and c2 through its second, so both are covered. The name
    // chained by other merely begins with the deleted name and must not match.
    chainTo(t["c1"], "T.G.target");
    chainTo(t["c2"], "T.G.target", true);
    chainTo(t["other"], "T.G.targetX");
    // A full set of button, option and toggle is queued for each expected box. With the for-all
    // toggle one set serves both callers: c2 is handled without a box and removed still reaches 2.
    for (int i = 0; i < r.boxes; ++i) {
      dlgHost_pushAnswer(r.button);
      featurePrompt_pushChoice(r.choice);
      featurePrompt_pushToggle(r.toggle);
    }
    ChainDelete d;
    QVLIB_SYMBOLOGYFEATURE* stop = d.run(t.head, u"T.G.target");
    EXPECT_EQ(stop != nullptr, r.stopped) << r.what;
    // The cancel row chooses Remove but leaves by Cancel. The button outweighs the option, so both
    // callers count as kept and none as removed.
    EXPECT_EQ(d.kept, r.kept) << r.what;
    EXPECT_EQ(d.removed, r.removed) << r.what;
    EXPECT_EQ(dlgHost_shownCount(), r.boxes) << r.what;
    // A caller is listed before its answer takes effect: after an abort the list holds c1 although
    // neither count has moved.
    EXPECT_EQ(d.callerCount, r.stopped ? 1 : 2) << r.what;
    // The rows treat both callers alike, so one value serves for c1 and c2. Keep, cancel and abort
    // leave the chains in place.
    bool cleared = r.removed > 0;
    EXPECT_EQ(featureFunc_getChainName(t["c1"]) == nullptr, cleared) << r.what;
    EXPECT_EQ(featureFunc_getChainName(t["c2"]) == nullptr, cleared) << r.what;
    EXPECT_NE(featureFunc_getChainName(t["other"]), nullptr);
    // The first box names c1 because the walk meets it before c2.
    EXPECT_NE(boxText(0).find(u"WARNING: The deleted feature:\n 'T.G.target'\nis part of a feature chain called by "
                              u"the feature:\n T.c1\nHow do you wish to continue?"),
              std::u16string::npos)
        << r.what;
  }
}

TEST_F(FeatureFunc, CutAndPasteRelocatesChainsOrListsThemUnresolved) {
  // G (with f) was cut from T and pasted into D; c chains to its old place, u to a table that is
  // not loaded.
  Tree t("T\n  G!/\n    f\n  D/\n  c\n  u\n");
  featureModel_getSettings()->loadedTree = t.head;
  chainTo(t["c"], "T.G.f");
  chainTo(t["u"], "Other.G.f");
  WCharP* oldPaths = nullptr;
  WCharP* newPaths = nullptr;
  int oldCount = 0, newCount = 0;
  // The paths are collected before the paste and the delete, while the flagged record is still at
  // its old place. G is the one flagged record, so there is one pair of paths; f needs none, since
  // its path begins with that of G.
  featureTable_modifyFeaturesByFlagV(t.head, featureFunc_collectMovedPaths, false, FEATURE_FLAG_Flagged, &oldPaths,
                                     &newPaths, t["D"], &oldCount, &newCount);
  // These stop the test on failure because element 0 of both arrays is read next.
  ASSERT_EQ(oldCount, 1);
  ASSERT_EQ(newCount, 1);
  EXPECT_EQ(std::u16string(oldPaths[0]), u"T.G");
  EXPECT_EQ(std::u16string(newPaths[0]), u"T.D.G");
  // The paste itself and the removal of the source.
  QVLIB_SYMBOLOGYFEATURE* target = t["D"];
  featureFunc_pasteFeature(t["G"], &target);
  // G is not empty, so without this its removal would ask and use up an answer.
  feature_promptMultiDeleteFlag(0, true);
  // Two groups are named G at this point. The lookup has to give the source, which comes first in
  // the tree; the check of the tree below confirms that the copy under D is the one left.
  featureFunc_delete(t["G"], nullptr);
  featureTable_addListIds(t.head);
  ASSERT_EQ(t.str(), "T\n  D/\n    G/\n      f\n  c\n  u\n");

  // One answer is enough: c is asked about, while u is listed without a box.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  int forAll = 0, unresolvedCount = 0;
  WCharP* unresolved = nullptr;
  // Null means that no record stopped the walk. For c the old path T.G at the start of T.G.f is
  // replaced by T.D.G, which gives T.D.G.f, a feature that exists. The chain of u begins with no
  // moved path and leads to nothing in this tree, so it stays as it is.
  EXPECT_EQ(featureTable_modifyFeatureListV(featureFunc_relocateChainedFeature, t.head, oldPaths, newPaths, oldCount,
                                            newCount, &forAll, &unresolved, &unresolvedCount),
            nullptr);
  EXPECT_STREQ(featureFunc_getChainName(t["c"]), "T.D.G.f");
  // The relocated chain is written into the script too.
  EXPECT_NE(std::string(t["c"]->options.keyinScript).find("Quorvex Draft T.D.G.f;"), std::string::npos)
      << t["c"]->options.keyinScript;
  EXPECT_STREQ(featureFunc_getChainName(t["u"]), "Other.G.f");
  ASSERT_EQ(unresolvedCount, 1);
  // The list names the record that holds the chain, not the feature it failed to find.
  EXPECT_EQ(std::u16string(unresolved[0]), u"T.u");
  EXPECT_EQ(dlgHost_shownCount(), 1);
  EXPECT_NE(boxText(0).find(u"The chained feature:\n 'T.G.f'\nis now located at:\n 'T.D.G.f'"), std::u16string::npos);
  // The callbacks allocated these arrays, and the caller frees each one with its own count.
  qvStringArray_free(&oldPaths, oldCount);
  qvStringArray_free(&newPaths, newCount);
  qvStringArray_free(&unresolved, unresolvedCount);
}

// Occurrences of a key-in (a whole line of the script) in a script.
int keyinCount(const char* script, const std::string& keyin) {
  // The added line break lets a key-in on the first line match like the others. Together with the
  // closing semicolon it makes the search cover a whole line, so co=1 is not found in co=10.
  std::string text = std::string("\n") + script;
  int n = 0;
  for (size_t at = text.find("\n" + keyin + ";"); at != std::string::npos; at = text.find("\n" + keyin + ";", at + 1))
    ++n;
  return n;
}

// The text-height key-in with the decimals of the active model.
std::string heightKeyin(double h) {
  char text[64];
  // The decimals come from the same source as the script's, so the expected text follows the
  // active model. With four decimals a height of 2 gives th=2.0000.
  std::snprintf(text, sizeof text, "th=%.*f", featureKeyin_getDecimals(), h);
  return text;
}

TEST_F(FeatureFunc, CopyingATemplateReadsTheJoinedScriptAndWritesItOnce) {
  Tree t("T\n  f\n  g\n");
  QVLIB_SYMBOLOGYDIALOG& o = t["f"]->options;
  o.featureType = FEATURE_TYPE_Text;
  o.symbology.colour = 1, o.switches.colourOn = 1;
  o.symbology.textHeight = 2, o.switches.textHeightOn = 1;
  // The script is generated after the fields are set, so that record and script agree before the
  // template is applied.
  ASSERT_EQ(featureKeyin_getKeyinFromDialog(&o, o.keyinScript), 0);
  ASSERT_EQ(keyinCount(o.keyinScript, heightKeyin(2)), 1) << o.keyinScript;

  auto tmpl = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  tmpl->featureType = FEATURE_TYPE_Text;
  tmpl->symbology.colour = 5, tmpl->switches.colourOn = 1;
  tmpl->symbology.textHeight = 4, tmpl->switches.textHeightOn = 1;
  ASSERT_EQ(featureKeyin_getKeyinFromDialog(tmpl.get(), tmpl->keyinScript), 0);

  // The record brings colour 1 and height 2, the template colour 5 and height 4. The template's
  // key-ins are read last, so 5 and 4 remain.
  featureFunc_copyFeatureOptions(t["f"], tmpl.get());
  // The template's text height is not a copied field: it comes from its key-in, which follows
  // the record's own and overrides it. Each key-in is written once.
  EXPECT_DOUBLE_EQ(o.symbology.textHeight, 4.0);
  EXPECT_EQ(o.symbology.colour, 5);
  // Finding the new values once and the old ones not at all shows that the script was written anew
  // from the result, not merely extended.
  EXPECT_EQ(keyinCount(o.keyinScript, heightKeyin(4)), 1) << o.keyinScript;
  EXPECT_EQ(keyinCount(o.keyinScript, heightKeyin(2)), 0) << o.keyinScript;
  EXPECT_EQ(keyinCount(o.keyinScript, "co=5"), 1) << o.keyinScript;
  EXPECT_EQ(keyinCount(o.keyinScript, "co=1"), 0) << o.keyinScript;

  // An incompatible template changes nothing.
  QVLIB_SYMBOLOGYDIALOG& g = t["g"]->options;
  // A cell feature does not take the options of a text template. Script and colour are both
  // checked, as either one could change without the other.
  g.featureType = FEATURE_TYPE_Cell;
  std::strcpy(g.keyinScript, "ac=A;\n");
  featureFunc_copyFeatureOptions(t["g"], tmpl.get());
  EXPECT_STREQ(g.keyinScript, "ac=A;\n");
  EXPECT_EQ(g.symbology.colour, 0);
}

TEST_F(FeatureFunc, RelocationStopsOnAnyAnswerButOK) {
  // The tree is already in its state after a cut and paste: f lies under T.D.G while c still names
  // the old place.
  Tree t("T\n  D/\n    G/\n      f\n  c\n");
  featureModel_getSettings()->loadedTree = t.head;
  chainTo(t["c"], "T.G.f");
  // These paths are literals, cast because the interface takes non-const text. They must not go to
  // qvStringArray_free.
  WCharP oldPaths[] = {const_cast<WCharP>(u"T.G")};
  WCharP newPaths[] = {const_cast<WCharP>(u"T.D.G")};
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  int forAll = 0, unresolvedCount = 0;
  WCharP* unresolved = nullptr;
  // The walk returns c, the record where the answer stopped it, and the chain of c keeps its old
  // name.
  EXPECT_EQ(featureTable_modifyFeatureListV(featureFunc_relocateChainedFeature, t.head, oldPaths, newPaths, 1, 1,
                                            &forAll, &unresolved, &unresolvedCount),
            t["c"]);
  EXPECT_STREQ(featureFunc_getChainName(t["c"]), "T.G.f");
}

TEST_F(FeatureFunc, TheEndOfAChainEndsOnCycles) {
  Tree t("T\n  a\n  b\n  c\n  d\n");
  chainTo(t["a"], "T.b");
  chainTo(t["b"], "T.c");
  // The chain runs from a to b to c, and c has no chain of its own, so c is the end.
  EXPECT_EQ(featureDraft_findLastChainedFeature(t.head, t["a"]), t["c"]);
  chainTo(t["c"], "T.a");  // c leads back to a
  // From c the chain would return to a, which was already passed, so the search ends on c and does
  // not loop.
  EXPECT_EQ(featureDraft_findLastChainedFeature(t.head, t["a"]), t["c"]);
  chainTo(t["d"], "T.missing");
  // A chain to a name that is not in the tree counts as no further step, so d is its own end. The
  // same holds when there is no tree to search.
  EXPECT_EQ(featureDraft_findLastChainedFeature(t.head, t["d"]), t["d"]);
  EXPECT_EQ(featureDraft_findLastChainedFeature(nullptr, t["d"]), t["d"]);
}

TEST_F(FeatureFunc, LevelCheckReportsEachMissingLevelOnce) {
  dgnTest::FileBuilder fb;
  fb.Level(u"Walls", 3);
  auto m = fb.Model();
  // The levels are looked up in the active model, so the model with Walls has to be active before
  // the checks.
  fb.Activate();
  Tree t("T\n  a\n  b\n  c\n  d\n");
  const char* levels[] = {"Roof", "ROOF", "Walls", "Doors"};
  int i = 0;
  for (auto* n : {"a", "b", "c", "d"}) {
    t[n]->options.switches.levelOn = 1;
    std::strcpy(t[n]->options.symbology.levelName, levels[i++]);
  }
  t["d"]->options.switches.levelOn = 0;  // a switched-off test is not checked
  allowTypes(t.head);
  // Roof and ROOF are one name because case is ignored, Walls exists in the model, and the test
  // for Doors is switched off below it in the list of settings, which leaves one missing level.
  EXPECT_EQ(featureTable_checkLevelMapping(t.head, false, false), 1);
  // The list starts empty. The callback allocates the text as it adds names, and the caller frees
  // it.
  FEATURE_NAMELIST list{nullptr, 0};
  featureTable_modifyFeatureList(t.head, featureFunc_checkLevelName, &list);
  EXPECT_EQ(std::u16string(list.text), u"Roof\n");
  qvStringDynamic_free(&list.text);
  // With graphics the report offers to create them; OK creates them in the active model.
  gSettings.runtime.bGraphicsActive = 1;
  // The mode is published after the flag changes, here and again when it is switched back.
  mainSettings_publishMode();
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  // The result is the number found missing before the levels were created. The later check returns
  // 0, which shows that Roof now exists.
  EXPECT_EQ(featureTable_checkLevelMapping(t.head, true, true), 1);
  gSettings.runtime.bGraphicsActive = 0;
  mainSettings_publishMode();
  EXPECT_EQ(boxText(0),
            u"There are 1 levels in this Feature Table that are not defined in this model. Do you wish to create "
            u"them now?\nUndefined levels:\n\nRoof\n");
  EXPECT_EQ(featureTable_checkLevelMapping(t.head, false, false), 0);
  // The lookup by name and symbology: the level decides.
  QVLIB_ELEMENTSYMBOLOGY element{};
  element.elementType = 3;
  std::strcpy(element.levelName, "Walls");
  // The name is matched ignoring case and without the table name. c tests for Walls, the element's
  // level, and is found. a accepts the same element types but tests for Roof, so its matching name
  // is not enough.
  EXPECT_EQ(feature_getByFullNameMatchingSym(t.head, u"C", false, true, &element, false), t["c"]);
  EXPECT_EQ(feature_getByFullNameMatchingSym(t.head, u"a", false, true, &element, false), nullptr);
}

TEST_F(FeatureFunc, MappingChecksCollectEachNameOnce) {
  Tree t("T\n  a:3\n  b:3\n  c:6\n  d:1\n");
  // Line styles: compared ignoring case, so two spellings are one name.
  const char* styles[] = {"Dashes", "DASHES", "Known", "ByLevel"};
  const char* fonts[] = {"Arial Odd", "ARIAL ODD", "Arial Odd", "Arial Odd"};  // d is linear: skipped
  int i = 0;
  for (auto* n : {"a", "b", "c", "d"}) {
    auto& o = t[n]->options;
    o.switches.styleOn = o.switches.fontOn = 1;
    std::strcpy(o.symbology.lineStyle, styles[i]);
    std::strcpy(o.symbology.fontName, fonts[i]);
    ++i;
  }
  // Registering in lower case makes the style Known of record c count as defined, since case is
  // ignored. ByLevel on d is not a custom style, so Dashes is the one name missing.
  qvSymb_registerLineStyleName(u"known");
  EXPECT_EQ(featureTable_checkLineStyleMapping(t.head, false), 1);
  FEATURE_NAMELIST list{nullptr, 0};
  featureTable_modifyFeatureList(t.head, featureFunc_checkUDLMapped, &list);
  EXPECT_EQ(std::u16string(list.text), u"'Dashes'\n");
  qvStringDynamic_free(&list.text);
  // Fonts: compared exactly, so two spellings are two names.
  EXPECT_EQ(featureTable_checkFontMapping(t.head, false), 2);
  // Freeing the text leaves the count of the previous walk in place, so both members are set back
  // before the list is used again.
  list = {nullptr, 0};
  featureTable_modifyFeatureList(t.head, featureFunc_checkFontMapped, &list);
  EXPECT_EQ(std::u16string(list.text), u"Arial Odd\nARIAL ODD\n");
  qvStringDynamic_free(&list.text);

  // With graphics each check warns once in the message centre, naming the table.
  outputHost_reset();
  gSettings.runtime.bGraphicsActive = 1;
  featureTable_checkFeatureTableMapping(t.head, false, false, true, true, false, false, true, false);
  gSettings.runtime.bGraphicsActive = 0;
  // This stops the test on failure because entries 0 and 1 are read next. The line style warning
  // comes before the font warning.
  ASSERT_EQ(outputHost_messageCenterCount(), 2);
  MessageCenterEntry const* styleWarning = outputHost_getMessageCenterEntry(0);
  EXPECT_EQ(std::u16string(styleWarning->brief), u"WARNING: 1 linestyle definitions are missing from table 'T'");
  EXPECT_NE(std::u16string(styleWarning->detail).find(u"Missing custom linestyles:\n\n'Dashes'\n"), std::u16string::npos);
  MessageCenterEntry const* fontWarning = outputHost_getMessageCenterEntry(1);
  EXPECT_EQ(std::u16string(fontWarning->brief), u"WARNING: 2 font definitions are missing from table 'T'");
  EXPECT_EQ(std::u16string(fontWarning->detail),
            u"The following required fonts are not installed on your system:\n\nArial Odd\nARIAL ODD\n\nThese "
            u"fonts may not display correctly.");
  // The fixture does not reset the message centre, so the test empties it for those that follow.
  outputHost_reset();
}

}  // namespace
