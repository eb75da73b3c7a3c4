// Identify, add and match by a located element, and the readers of one element's tags and user
// data into the edited feature.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Tools/toolsLocate.h"
#include "MicroStation/Tools/toolsServices.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/input/CommandState.h"
#include "host/input/InputQueue.h"
#include "host/input/ModifyCommand.h"
#include "host/output/MessageCenter.h"
#include "host/testing/DgnFixture.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

namespace T = toolsLocateTexts;

bool gListOpen = true;
bool listOpen() { return gListOpen; }
int gRowsSelected = 0;
// Counts the call and returns 0 through the comma operator. The 0 matters: identify treats any
// other value as a row that cannot be shown.
int selectRow(QVLIB_SYMBOLOGYFEATURE*, QVLIB_SYMBOLOGYFEATURE*) { return ++gRowsSelected, 0; }

// Each test gets a small design file with a text, a tagged line and a cell, plus a tree in which
// only the text has a matching feature. Message boxes, input queue and message center are the
// host's test versions, so the tests can read back what the tools showed or queued.
struct LocateByFeature : ::testing::Test {
  // Copied when the fixture is constructed, before SetUp installs its own services, so TearDown
  // can put the earlier ones back.
  ToolsDialogServices saved = *toolsServices_dialogs();
  DgnModelRefP model = nullptr;
  UInt32 text = 0, tagged = 0, cell = 0;
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  void SetUp() override {
    mainSettings_setTableDefaults(&gSettings);
    // Turned off so that the search compares the elements unscaled.
    gSettings.tools.ToolsDrawingScale.UseScale = 0;
    dgnTest::FileBuilder fb(u"identify.dgn");
    auto m = fb.Model();
    text = m.Text(u"abc", {0, 0, 0}, 1);
    tagged = m.Line({0, 5, 0}, {10, 5, 0});
    m.TagText(tagged, u"Pipe", u"Owner", u"City", {5, 5, 0});
    auto door = m.Cell(u"DOOR", {20, 0, 0});
    door.Line({20, 0, 0}, {21, 0, 0});
    cell = door.Add();
    fb.Activate();
    model = mdlModelRef_getActive();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    mdlOutput_clearMessageCenter();
    inputHost_reset();
    // Only the list box query and the row selection are supplied; the other services stay null.
    ToolsDialogServices s{&listOpen, nullptr, nullptr, &selectRow, nullptr, nullptr, nullptr};
    toolsServices_setDialogs(&s);
    gListOpen = true;
    gRowsSelected = 0;
    // Table T holds the group G and the feature note, hence the count of 2 that the tests start
    // from.
    tree = featureTest::build("T\n  G/\n  note:3\n");
    QVLIB_SYMBOLOGYFEATURE* note = featureTest::find(tree, "note");
    // Restricts note to element type 17, text. The text element therefore matches it, while the
    // tagged line matches nothing and can be added.
    note->options.switches.allowedElementTypes[17] = 1;
    note->options.symbology.elementType = 17;
  }
  void TearDown() override {
    featureTable_destroyList(&tree);
    toolsServices_setDialogs(&saved);
    // The settings are global, so a mode set by one test would otherwise carry over into the next.
    gSettings.dialog.feature.iLocateMode = 1;
    mainSettings_freeHeapTexts(&gSettings);
    dlgHost_reset();
    inputHost_reset();
    dgnHost_resetSession();
  }
  std::u16string lastBrief() {
    // An empty message center gives an empty string, so a missing message fails the comparison
    // instead of reading entry -1.
    int n = outputHost_messageCenterCount();
    return n ? outputHost_getMessageCenterEntry(n - 1)->brief : u"";
  }
  std::u16string box(int i) {
    DlgHostMessageBox b{};
    return dlgHost_getShownBox(i, &b) ? std::u16string(b.text) : u"";
  }
  static int count(QVLIB_SYMBOLOGYFEATURE* chain, uint32_t flag) {
    int n = 0;
    // A feature counts when all bits of flag are set, and children are counted recursively. With
    // flag 0 the test is always true, so every feature counts.
    for (QVLIB_SYMBOLOGYFEATURE* f = chain; f; f = f->next) n += ((f->flags & flag) == flag) + count(f->firstChild, flag);
    return n;
  }
  // Starts below the table, so the table itself is not included.
  int featureCount() { return count(tree->firstChild, 0); }
};

TEST_F(LocateByFeature, IdentifySelectsTheMatchingRowUnlessTheFeatureIsHidden) {
  gSettings.dialog.feature.iLocateMode = TOOLSLOCATE_Identify;
  // False means that processing goes on, also when the feature was found.
  EXPECT_FALSE(toolsLocate_processElement(tree, text, model, 1));
  EXPECT_EQ(gRowsSelected, 1);
  EXPECT_EQ(lastBrief(), u"Feature: 'T.note'");

  // The flag is checked before the row service is called, which is why the number of selected rows
  // stays at 1.
  featureTest::find(tree, "note")->flags |= FEATURE_FLAG_Hidden;
  EXPECT_FALSE(toolsLocate_processElement(tree, text, model, 1));
  EXPECT_EQ(gRowsSelected, 1) << "nothing selected";
  EXPECT_EQ(lastBrief(), T::kHiddenFeature);
}

TEST_F(LocateByFeature, IdentifyStartsDraftingWithTheFeatureOnlyWhenAskedAndLocatedSingly) {
  gSettings.dialog.feature.iLocateMode = TOOLSLOCATE_Identify;
  QVLIB_SYMBOLOGYFEATURE* note = featureTest::find(tree, "note");
  auto& draft = gSettings.dialog.draft;
  struct Case {
    int draftOnIdentify, single;
    bool drafts;
  } cases[] = {{0, 1, false}, {1, 0, false}, {1, 1, true}};
  for (const Case& c : cases) {
    // Reset for each case, so that -1 afterwards proves no drafting was started in this round.
    draft.iActiveFeatureID = -1;
    gSettings.tools.iDraftOnIdentify = c.draftOnIdentify;
    toolsLocate_processElement(tree, text, model, c.single);
    EXPECT_EQ(draft.iActiveFeatureID, c.drafts ? note->id : -1) << c.draftOnIdentify << c.single;
    if (c.drafts) {
      EXPECT_STREQ(draft.cActiveFeatureNameA, "note");
    }
  }
}

TEST_F(LocateByFeature, AddAsksForTheInsertionPointAndRefusesAnElementThatAlreadyMatches) {
  gSettings.dialog.feature.iLocateMode = TOOLSLOCATE_Add;
  // The answer must be waiting before the call, as the box is answered from the script. The
  // question comes up because no feature is selected and the table has children.
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  EXPECT_TRUE(toolsLocate_processElement(tree, tagged, model, 1)) << "cancelled";
  EXPECT_EQ(box(0), T::kNoInsertionPoint);
  EXPECT_EQ(featureCount(), 2) << "nothing added";

  // With a selected feature there is an insertion point, so the question is not asked again and no
  // further box is shown by the next call.
  featureTest::find(tree, "G")->flags |= FEATURE_FLAG_Selected;
  EXPECT_FALSE(toolsLocate_processElement(tree, tagged, model, 1));
  EXPECT_EQ(featureCount(), 3);
  // Both flags must be on the same feature, so this finds the one just added and nothing else.
  EXPECT_EQ(count(tree->firstChild, FEATURE_FLAG_Temporary | FEATURE_FLAG_AutoName), 1)
      << "added outside the editor: auto-named and temporary";

  EXPECT_FALSE(toolsLocate_processElement(tree, text, model, 1));
  // Box 0 was the question about the insertion point, so this is the second box. rfind with
  // position 0 checks that the text starts with the message; the feature's path follows it.
  EXPECT_EQ(box(1).rfind(u"This element already matches feature:\n'", 0), 0u);
  EXPECT_EQ(featureCount(), 3);
}

TEST_F(LocateByFeature, MatchRefusesAGroupAndNeedsASelection) {
  gSettings.dialog.feature.iLocateMode = TOOLSLOCATE_Match;
  // Without a selection the result is true, which would stop a selection set; the refused group
  // below gives false and would let it go on.
  EXPECT_TRUE(toolsLocate_processElement(tree, tagged, model, 1));
  EXPECT_EQ(box(0), T::kNoFeatureSelected);
  featureTest::find(tree, "G")->flags |= FEATURE_FLAG_Selected;
  EXPECT_FALSE(toolsLocate_processElement(tree, tagged, model, 1));
  EXPECT_EQ(lastBrief(), T::kMatchGroup);
}

TEST_F(LocateByFeature, WithoutAFeatureListTheLocateKeyinFinds) {
  gListOpen = false;
  gSettings.dialog.feature.iLocateMode = TOOLSLOCATE_Identify;
  toolsLocate_locate(u"");
  EXPECT_EQ(gSettings.dialog.feature.iLocateMode, TOOLSLOCATE_Find);
  // Add still sets its mode without a list box, because the check is left to the locate command it
  // queues.
  toolsLocate_add(u"");
  EXPECT_EQ(gSettings.dialog.feature.iLocateMode, TOOLSLOCATE_Add);
  InputQueueEntry entry{};
  // The locate call above queued nothing, since Identify without a list box starts the default
  // command, so the first entry comes from toolsLocate_add.
  ASSERT_TRUE(inputHost_peek(0, &entry));
  EXPECT_EQ(entry.commandNumber, 0x0311010000000000ull);
}

TEST_F(LocateByFeature, APickIdentifiesTheElementAndLocatingGoesOn) {
  // The pick supplies no tree of its own, so the test's tree is made the loaded one.
  featureModel_getSettings()->loadedTree = tree;
  toolsLocate_identify(u"");
  EXPECT_EQ(gSettings.dialog.feature.iLocateMode, TOOLSLOCATE_Identify);
  ASSERT_TRUE(stateHost_isModifyActive());
  ASSERT_EQ(stateHost_pickElement(text, model), 0);
  EXPECT_EQ(lastBrief(), u"Feature: 'T.note'");
  EXPECT_GE(gRowsSelected, 1);
  EXPECT_TRUE(stateHost_isModifyActive()) << "the tool starts again";
  mdlState_startDefaultCommand();
  // The fixture owns the tree and destroys it in TearDown, so the global pointer must not keep it.
  featureModel_getSettings()->loadedTree = nullptr;
}

TEST_F(LocateByFeature, ACellWithoutAWatermarkSaysSo) {
  gSettings.dialog.feature.iLocateMode = TOOLSLOCATE_Watermark;
  toolsLocate_locate(u"");
  ASSERT_TRUE(stateHost_isModifyActive());
  MSElement line{};
  ASSERT_EQ(mdlElement_read(&line, model, tagged), 0);
  EXPECT_FALSE(toolsLocate_filterElement(&line)) << "cells only";
  // Set to another text first, so that the message checked below can only come from the pick.
  std::strcpy(gWatermarkDialog.status, "OK");
  ASSERT_EQ(stateHost_pickElement(cell, model), 0);
  EXPECT_STREQ(gWatermarkDialog.status, "NOT A WATERMARK");
  EXPECT_TRUE(stateHost_isModifyActive()) << "the next cell can be picked";
  mdlState_startDefaultCommand();
}

TEST_F(LocateByFeature, TagsOfAnUntaggedElementLeaveTheFeatureAndOpenTheTagPage) {
  // Reads the symbology the way the accept step does, so copyTags can be tested without a pick.
  auto read = [&](UInt32 pos) {
    auto s = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    MSElement el{};
    mdlElement_read(&el, model, pos);
    qvSymb_readFromElement(nullptr, &el, pos, model, s.get());
    return s;
  };
  // Needed to reach the warning: with tag checking off, copyTags returns the same error without a
  // message.
  gSettings.config.bCheckAttachedTags = 1;
  auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  // The count switch is left off on purpose; the last check relies on it.
  options->switches.tagSetsOn = options->switches.tagsOn = options->switches.tagValuesOn = 1;
  EXPECT_EQ(toolsLocate_copyTags(options.get(), read(text).get(), text, model), kError);
  EXPECT_EQ(lastBrief(), T::kNotTagged);
  InputQueueEntry entry{};
  ASSERT_TRUE(inputHost_peek(0, &entry));
  EXPECT_EQ(entry.commandNumber, 0x0310220000000000ull);
  // The warning returns before any field is written, so the options are still as created.
  EXPECT_EQ(options->symbology.tagSetNames[0], 0);

  EXPECT_EQ(toolsLocate_copyTags(options.get(), read(tagged).get(), tagged, model), 0);
  EXPECT_STREQ(options->symbology.tagSetNames, "Pipe");
  EXPECT_NE(std::string(options->symbology.tagNames).find("Owner"), std::string::npos);
  EXPECT_NE(std::string(options->symbology.tagValues).find("City"), std::string::npos);
  EXPECT_EQ(options->symbology.tagSetCount, 0) << "the count switch is off";
}

TEST(LocateUserData, LongDataAreCutTo255BytesOfEntryType2) {
  struct Row {
    int length;
    int kept;
    // The rows surround the limit: 254 bytes are kept whole with type 0, and 255 already counts as
    // long data although nothing is cut off.
    int entryType;
  } rows[] = {{10, 10, 0}, {254, 254, 0}, {255, 255, 2}, {300, 255, 2}};
  for (Row const& r : rows) {
    SCOPED_TRACE(r.length);
    auto element = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    element->attributeId = 77;
    element->attributeLength = r.length;
    // Byte i holds i + 1, so the last byte kept equals the number of bytes kept: with 254 bytes,
    // attributeData[253] is 254.
    for (int i = 0; i < 256; ++i) element->attributeData[i] = uint8_t(i + 1);
    auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
    options->switches.attributeOn = options->switches.attributeDataOn = 1;
    // Position and model are placeholders, as copyUserData uses neither.
    EXPECT_EQ(toolsLocate_copyUserData(options.get(), element.get(), 1, nullptr), 0);
    EXPECT_EQ(options->symbology.attributeId, 77u);
    EXPECT_EQ(options->symbology.attributeLength, r.kept);
    EXPECT_EQ(options->symbology.attributeMatchMode, r.entryType);
    EXPECT_EQ(options->symbology.attributeData[r.kept - 1], uint8_t(r.kept));
    EXPECT_EQ(options->symbology.attributeData[255], 0) << "nothing past the data kept";
  }
}

}  // namespace
