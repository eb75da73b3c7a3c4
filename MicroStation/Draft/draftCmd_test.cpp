// The drafting key-ins: draft by name (quoted or not), the chain key-ins and their wait flags, the
// end-cell bits, the text point at the last element, the two-point line, predefined text and the
// bilingual placement driven by data points.
#include "MicroStation/Draft/draftCmd.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Draft/draftText.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlLevel.h"
#include "host/input/Keyins.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/CommandState.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/params/ActiveParams.h"
#include "host/resource/ResourceFile.h"
#include "host/testing/DgnFixture.h"
#include "host/ui/LocateHilite.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvCell/qvCell.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

extern "C" {
void cmd_0x03040000(WCharCP);
void cmd_0x031d0100(WCharCP);
void cmd_0x031d0400(WCharCP);
void cmd_0x031d0600(WCharCP);
void cmd_0x031d0800(WCharCP);
void cmd_0x031d0b05(WCharCP);
void cmd_0x031d0c01(WCharCP);
void cmd_0x031d0c02(WCharCP);
void cmd_0x08020000(WCharCP);
void cmd_0x08030000(WCharCP);
void draftTextCmd_placeBilingual(WCharCP);
void draftTextCmd_swapLanguages(WCharCP);
}

namespace {

std::u16string lastMessage() {
  const int n = outputHost_postedCount();
  MessageCenterEntry const* e = n > 0 ? outputHost_getPosted(n - 1) : nullptr;
  return e && e->brief ? e->brief : u"";
}

struct DraftCommands : ::testing::Test {
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  DgnModelRefP model = nullptr;
  UInt32 line = 0;
  void SetUp() override {
    mainSettings_setTableDefaults(&gSettings);
    dgnTest::FileBuilder fb(u"cmd.dgn");
    fb.Level(u"Road-Edge");
    auto m = fb.Model();
    line = m.Line({0, 0, 0}, {100, 0, 0});
    fb.Activate();
    model = mdlModelRef_getActive();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    tree = featureTest::build("T\n  Roads/\n    Edge\n    Label:3\n  Kerb\n");
    featureModel_getSettings()->loadedTree = tree;
    draftChain_clear();
    inputHost_reset();
    ActiveParams::SetValue(10.0, ACTIVEPARAM_TEXTWIDTH);
    ActiveParams::SetValue(10.0, ACTIVEPARAM_TEXTHEIGHT);
  }
  void TearDown() override {
    featureModel_getSettings()->loadedTree = nullptr;
    featureTable_destroyList(&tree);
    mainSettings_freeHeapTexts(&gSettings);
    dlgHost_reset();
    dgnHost_resetSession();
  }
  QVLIB_SYMBOLOGYFEATURE* byName(const char* name) { return featureTest::find(tree, name); }
  int elementCount() {
    int n = 0;
    const UInt32 eof = mdlModelRef_getEof(model);
    for (UInt32 pos = 1; pos < eof; ++pos) {
      MSElement el{};
      n += mdlElement_read(&el, model, pos) == 0 && !(el.ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT);
    }
    return n;
  }
};

TEST_F(DraftCommands, DraftByNameFindsQuotedAndPlainFullNames) {
  QVLIB_SYMBOLOGYFEATURE* edge = byName("Edge");
  ASSERT_TRUE(edge);
  std::strcpy(edge->options.keyinScript, "place line");
  for (const char16_t* arg : {u"T.Roads.Edge", u"\"T.Roads.Edge\""}) {
    inputHost_reset();
    gSettings.dialog.draft.iActiveFeatureID = -1;
    cmd_0x03040000(arg);
    EXPECT_EQ(gSettings.dialog.draft.iActiveFeatureID, edge->id);
    EXPECT_STREQ(gSettings.dialog.draft.cActiveFeatureNameA, "Edge");
    InputQueueEntry e{};
    ASSERT_TRUE(inputHost_getSent(0, &e));
    EXPECT_EQ(std::u16string(e.keyin), u"place line");
  }
  // A name not found is named in the message; a near miss of a loaded feature's full name gets
  // that name as the message's detail.
  struct Case {
    const char16_t* typed;
    const char16_t* detail;
  } const cases[] = {
      {u"T.Nowhere", u""},
      {u"T.Roads.Egde", u"The closest feature: 'T.Roads.Edge'."},
      {u"t.kreb", u"The closest feature: 'T.Kerb'."},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.typed));
    cmd_0x03040000(c.typed);
    EXPECT_EQ(lastMessage(), u"Feature '" + std::u16string(c.typed) + u"' not found in current feature tables.");
    MessageCenterEntry const* e = outputHost_getPosted(outputHost_postedCount() - 1);
    EXPECT_EQ(std::u16string(e && e->detail ? e->detail : u""), c.detail);
  }
}

// Drafting by name ends, found or not, with the window reorder when the configuration asks for it.
TEST_F(DraftCommands, DraftByNameQueuesTheWindowReorderLastWhenConfigured) {
  std::strcpy(byName("Edge")->options.keyinScript, "place line");
  struct Case {
    const char16_t* typed;
    uint8_t reorder;
  } const cases[] = {{u"T.Roads.Edge", 1}, {u"T.Nowhere", 1}, {u"T.Roads.Edge", 0}};
  for (Case const& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.typed));
    gSettings.config.bToolsReorderallwindows = c.reorder;
    inputHost_reset();
    cmd_0x03040000(c.typed);
    std::vector<uint64_t> commands;
    InputQueueEntry e{};
    for (int i = 0; inputHost_getSent(i, &e); ++i)
      if (e.kind == INPUTQ_KIND_Command) commands.push_back(e.commandNumber);
    const bool last = !commands.empty() && commands.back() == 0x03111a0000000000ull;
    EXPECT_EQ(last, c.reorder != 0);
  }
  gSettings.config.bToolsReorderallwindows = 0;
}

TEST_F(DraftCommands, ChainKeyinsSetTheFirstAndNextFeaturesAndTheWaitFlags) {
  auto& rt = gSettings.runtime;
  QVLIB_SYMBOLOGYFEATURE* edge = byName("Edge");
  QVLIB_SYMBOLOGYFEATURE* kerb = byName("Kerb");
  gSettings.dialog.draft.iActiveFeatureID = edge->id;

  // The first chain key-in remembers the feature being drafted; a second keeps it.
  cmd_0x031d0400(u"Quorvex Draft T.Kerb");
  EXPECT_EQ(rt.iChainFirstFeatureID, edge->id);
  EXPECT_EQ(draftChain_get()->nextFeatureId, uint32_t(kerb->id));
  EXPECT_EQ(rt.bChainWait, 1);
  cmd_0x031d0800(u"quorvex draft T.Roads.Edge");
  EXPECT_EQ(rt.iChainFirstFeatureID, edge->id);
  EXPECT_EQ(draftChain_get()->nextFeatureId, uint32_t(edge->id));
  EXPECT_EQ(rt.bMonitorRestart, 1);

  // Back to the first feature.
  rt.bChainWait = 0;
  cmd_0x031d0600(nullptr);
  EXPECT_EQ(rt.bChainWait, 1);

  // Text without the prefix succeeds without effect; an unknown name clears the chain.
  cmd_0x031d0400(u"something else");
  EXPECT_EQ(rt.bChainWait, 1);
  cmd_0x031d0400(u"Quorvex Draft T.Missing");
  EXPECT_EQ(rt.bChainWait, 0);
  EXPECT_EQ(rt.iChainFirstFeatureID, 0);
  EXPECT_EQ(draftChain_get()->nextFeatureId, 0u);
  cmd_0x031d0600(nullptr);  // no first feature: fails
  EXPECT_EQ(rt.bChainWait, 0);
  cmd_0x031d0400(u"");
  EXPECT_EQ(rt.bChainWait, 0);
}

TEST_F(DraftCommands, EndCellBitsFollowTheArgument) {
  struct Case {
    const char16_t* arg;
    UInt32 before, after;
  };
  const Case cases[] = {
      {u"2", 0, TOOLWORD_ENDCELLS | (2u << 14)},
      {u"5", TOOLWORD_ENDCELLS, 0},
      {u"abc", 1u << 14, TOOLWORD_ENDCELLS},  // read as 0
      {u"off", TOOLWORD_ENDCELLS | 0x400, 0x400},
      {u"ON", 0, TOOLWORD_ENDCELLS},
  };
  for (Case const& c : cases) {
    ActiveParams::SetValue(c.before, ACTIVEPARAM_TOOLSETTINGSWORD);
    cmd_0x031d0c02(c.arg);
    UInt32 word = 0;
    ActiveParams::GetValue(word, ACTIVEPARAM_TOOLSETTINGSWORD);
    EXPECT_EQ(word, c.after) << std::string(c.arg, c.arg + std::char_traits<char16_t>::length(c.arg));
  }
}

TEST_F(DraftCommands, TextPointsComeFromTheLastAddedElement) {
  QVLIB_SYMBOLOGYFEATURE* label = byName("Label");
  gSettings.dialog.draft.iActiveFeatureID = label->id;
  draftChain_noteAdded(line, FEATURE_TYPE_Linear, model);
  auto& s = gSettings.tools.DraftTextSettings;
  struct Case {
    const char16_t* arg;
    double x;
  };
  for (Case c : {Case{u"2", 100}, Case{u"4", 0}, Case{u"1", 50}}) {
    s.NumPoints = 2;
    cmd_0x031d0b05(c.arg);
    EXPECT_EQ(s.NumPoints, 1);
    EXPECT_NEAR(s.pointsSA1.x, c.x, 1e-9);
  }
  // Another model, or an element in a feature that is not a Text feature: nothing.
  s.NumPoints = 0;
  gSettings.dialog.draft.iActiveFeatureID = byName("Kerb")->id;
  cmd_0x031d0b05(u"2");
  EXPECT_EQ(s.NumPoints, 0);
}

TEST_F(DraftCommands, TheTwoPointLineAddsALinePerTwoPoints) {
  const int before = elementCount();
  cmd_0x08020000(nullptr);
  EXPECT_EQ(std::u16string(outputHost_getField(MSG_FIELD_Prompt)), u"Define start point");
  const DPoint3d a{0, 10, 0}, b{50, 10, 0}, c{0, 20, 0}, d{10, 20, 0};
  stateHost_dataPoint(&a, 0);
  EXPECT_EQ(std::u16string(outputHost_getField(MSG_FIELD_Prompt)), u"Define end point");
  stateHost_reset();  // a reset after the first point starts a new line at the next point
  stateHost_dataPoint(&c, 0);
  stateHost_dataPoint(&d, 0);
  stateHost_dataPoint(&a, 0);
  stateHost_dataPoint(&b, 0);
  EXPECT_EQ(elementCount(), before + 2);
  EXPECT_EQ(dgnHost_activeCommandName(), 17);  // restarted for the next line
}

TEST_F(DraftCommands, PredefinedTextIsPlacedAtTheDataPoint) {
  const int before = elementCount();
  std::u16string longText(1100, u'x');
  cmd_0x08030000(longText.c_str());
  EXPECT_EQ(std::strlen(gSettings.tools.DraftTextSettings.String1), 1023u);
  cmd_0x08030000(u"Hello");
  const DPoint3d at{5, 5, 0};
  stateHost_dataPoint(&at, 0);
  EXPECT_EQ(elementCount(), before + 1);

  // A Text feature with one entry in its list and case mode 2: that entry, upper case.
  QVLIB_SYMBOLOGYFEATURE* label = byName("Label");
  ASSERT_TRUE(label);
  label->options.switches.stringOn = 1;
  label->options.switches.stringCaseOn = 1;
  label->options.stringCase = 2;
  label->options.switches.stringMatch = 1;  // prompting: the only entry goes without a question
  std::strcpy(label->options.symbology.textString, "exit");
  EXPECT_EQ(draftCmd_placeTextByFeature(label), 0);
  EXPECT_STREQ(gSettings.tools.DraftTextSettings.String1, "EXIT");
}

// What the modal text entry was asked, and what it answers.
struct TextEntryCall {
  int calls = 0;
  std::u16string templates, initial, extra, title, separators, quotes;
  int level = -1;
  bool check = false;
  int answer = 0;
  std::u16string typed;
} gEntry;

int fakeTextEntry(WCharP out, WCharCP templates, WCharCP, WCharCP initial, WCharCP extra, WCharCP title, int level,
                  bool check, WCharCP, WCharCP, WCharCP, WCharCP separators, WCharCP quotes, bool, MSElementDescrP,
                  DgnModelRefP) {
  ++gEntry.calls;
  gEntry.templates = templates ? templates : u"";
  gEntry.initial = initial ? initial : u"";
  gEntry.extra = extra ? extra : u"";
  gEntry.title = title ? title : u"";
  gEntry.separators = separators ? separators : u"";
  gEntry.quotes = quotes ? quotes : u"";
  gEntry.level = level;
  gEntry.check = check;
  if (gEntry.answer == 0) std::copy(gEntry.typed.begin(), gEntry.typed.end(), out), out[gEntry.typed.size()] = 0;
  return gEntry.answer;
}

// A Text feature's list, its wildcard level, the last text entered and the prompt decide the text
// placed, whether the user is asked and whether the text dialog comes up.
TEST_F(DraftCommands, TextByFeatureChoosesTheDefaultAndAsksWhenItPrompts) {
  QVLIB_SYMBOLOGYFEATURE* label = byName("Label");
  ASSERT_TRUE(label);
  struct Case {
    const char* name;
    const char* list;  // null: no text list
    int level;
    bool prompt;
    int caseMode;      // 0: no case change
    const char* last;  // the last text entered
    int answer;        // the text entry's status; -1: no text entry handed over
    const char16_t* typed;
    int status;
    const char* placed;       // String1 afterwards (a cancel leaves "before")
    const char16_t* initial;  // what the text entry was offered; null: not asked
  } const cases[] = {
      {"several entries: the one the last text matches", "North`South`East", 0, false, 0, "south", 0, u"", kError,
       "South", nullptr},
      {"several entries, no match: the last text", "North`South", 0, false, 0, "West", 0, u"", kError, "West",
       nullptr},
      {"one entry, no prompt: the dialog shows it", "Exit", 0, false, 0, "", 0, u"", kError, "Exit", nullptr},
      {"patterns: the first one is offered", "B-[0-9]+`\"A`B\"", 4, true, 0, "B-1", 0, u"B-12", 0, "B-12",
       u"B-[0-9]+"},
      {"an entry quoted with its separator", "\"A`B\"`C", 4, true, 0, "", 0, u"A`B", 0, "A`B", u"A`B"},
      {"the typed text in lower case", "North`South", 0, true, 3, "NORTH", 0, u"SOUTH-WEST", 0, "south-west",
       u"North"},
      {"cancelled: nothing placed", "North`South", 0, true, 0, "", kError, u"", kError, "before", u""},
      {"no list, prompting", nullptr, 0, true, 2, "", 0, u"exit", 0, "EXIT", u""},
      {"no text entry to ask: the dialog", "North`South", 0, true, 0, "North", -1, u"", kError, "North", nullptr},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    QVLIB_SYMBOLOGYDIALOG& o = label->options;
    o.switches.stringOn = c.list != nullptr;
    std::snprintf(o.symbology.textString, sizeof o.symbology.textString, "%s", c.list ? c.list : "");
    o.stringRegex = c.level;
    o.switches.stringMatch = c.prompt;
    o.switches.stringCaseOn = c.caseMode != 0;
    o.stringCase = c.caseMode;
    std::snprintf(gSettings.dialog.chooseText.cTextA, sizeof gSettings.dialog.chooseText.cTextA, "%s", c.last);
    std::strcpy(gSettings.tools.DraftTextSettings.String1, "before");
    gEntry = TextEntryCall{};
    gEntry.answer = c.answer;
    gEntry.typed = c.typed;
    draftCmd_setTextEntry(c.answer < 0 ? nullptr : &fakeTextEntry);
    EXPECT_EQ(draftCmd_placeTextByFeature(label), c.status);
    EXPECT_STREQ(gSettings.tools.DraftTextSettings.String1, c.placed);
    EXPECT_EQ(gEntry.calls, c.initial ? 1 : 0);
    if (c.initial) {
      EXPECT_EQ(gEntry.initial, c.initial);
      EXPECT_EQ(gEntry.title, u"Label");
      EXPECT_EQ(gEntry.extra, rt::fromUtf8(c.last));
      EXPECT_EQ(gEntry.level, c.list ? c.level : 0);
      EXPECT_EQ(gEntry.check, c.list != nullptr);
      EXPECT_EQ(gEntry.separators, u";");
      EXPECT_EQ(gEntry.quotes, u"\"");
    }
  }
  draftCmd_setTextEntry(nullptr);
  gSettings.dialog.chooseText.cTextA[0] = 0;
}

TEST_F(DraftCommands, BilingualPlacementCompletesAfterThePointsItNeeds) {
  auto& s = gSettings.tools.DraftTextSettings;
  std::strcpy(s.String1, "Exit");
  std::strcpy(s.String2, "Sortie");
  s.DimToggle = 1;
  s.PlaceOpt = 1;
  const int before = elementCount();
  draftTextCmd_placeBilingual(nullptr);
  const DPoint3d p1{0, 0, 0}, p2{-100, 50, 0}, p3{-300, 50, 0};
  stateHost_dataPoint(&p1, 0);
  stateHost_dataPoint(&p2, 0);
  EXPECT_EQ(elementCount(), before);  // DimToggle with PlaceOpt 1: three points
  stateHost_dataPoint(&p3, 0);
  EXPECT_EQ(elementCount(), before + 3);  // two texts and the leader dimension
  EXPECT_EQ(s.NumPoints, 0);
  draftTextCmd_swapLanguages(nullptr);
  EXPECT_STREQ(s.String1, "Sortie");
}

// The Tool Settings window of the bilingual tool, its items bound to the text hook.
struct BilingualToolSettings : DraftCommands {
  MSDialogP window = nullptr;
  void SetUp() override {
    DraftCommands::SetUp();
    dialogMgr_reset();
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(dialogMgr_registerDefinition(DIALOGID_ToolSettings, R"({"title": "Tool Settings", "extent": [0, 0, 240, 140],
      "items": [
        {"type": "mTxt", "id": 40409, "label": "", "extent": [6, 6, 200, 24], "hook": 41068},
        {"type": "mTxt", "id": 40410, "label": "", "extent": [6, 36, 200, 24], "hook": 41068},
        {"type": "tBtn", "id": 35313, "label": "Fix", "extent": [6, 66, 60, 12], "hook": 41068},
        {"type": "tBtn", "id": 35314, "label": "Landing line", "extent": [6, 84, 60, 12]},
        {"type": "pBtn", "id": 34127, "label": "Edit", "extent": [6, 102, 60, 12]}]})", nullptr), 0);
  }
  void TearDown() override {
    if (window) mdlDialog_closeDialog(window);
    dialogMgr_reset();
    DraftCommands::TearDown();
  }
  int index(int type, int id) { return mdlDialog_itemIndexGet(window, type, id, 0); }
  bool enabled(int type, int id) { return mdlDialog_itemIsEnabled(window, index(type, id)); }
};

TEST_F(BilingualToolSettings, MovingTheFocusShowsTheGroupAtTheCursorWhileItIsInAView) {
  auto& s = gSettings.tools.DraftTextSettings;
  window = mdlDialog_open(nullptr, DIALOGID_ToolSettings);
  ASSERT_TRUE(window);
  const int first = index(RTYPE_MultilineText, 40409), second = index(RTYPE_MultilineText, 40410);
  ASSERT_EQ(mdlDialog_itemSetStringValue(window, first, u"Exit"), 0);
  ASSERT_EQ(mdlDialog_itemSetStringValue(window, second, u"Sortie"), 0);
  // The cursor has not been in a view: the texts are kept, nothing is drawn.
  uiHost_resetLocate();
  ASSERT_EQ(mdlDialog_focusItemIndexSet(window, first, true), 0);
  EXPECT_STREQ(s.String1, "Exit");
  EXPECT_EQ(uiHost_displayCount(), 0);
  // In a view: focus in draws once over the views, focus out in dynamics, both texts each time,
  // and the point the cursor stands for is not counted as entered.
  const DPoint3d at{50, 20, 0};
  stateHost_cursorAt(&at, 1);
  s.NumPoints = 0;
  ASSERT_EQ(mdlDialog_focusItemIndexSet(window, second, true), 0);
  const int n = uiHost_displayCount();
  ASSERT_GE(n, 4) << "out of the first text, into the second: two texts each";
  for (int i = 0; i < n; ++i) {
    ElementDisplayRecord const* d = uiHost_getDisplay(i);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->type, MSELM_TYPE_Text) << i;
    EXPECT_EQ(d->filePos, 0u) << "shown, not added";
    EXPECT_TRUE(d->drawMode == DRAW_MODE_TempDraw || d->drawMode == DRAW_MODE_Flash) << d->drawMode;
  }
  EXPECT_EQ(uiHost_getDisplay(0)->drawMode, DRAW_MODE_TempDraw) << "focus out comes first";
  EXPECT_EQ(uiHost_getDisplay(n - 1)->drawMode, DRAW_MODE_Flash);
  EXPECT_EQ(s.NumPoints, 0);
  // Back in the view's dynamics: nothing more is drawn from the window.
  stateHost_cursorLeft();
  uiHost_resetLocate();
  ASSERT_EQ(mdlDialog_focusItemIndexSet(window, first, true), 0);
  EXPECT_EQ(uiHost_displayCount(), 0);
}

TEST_F(BilingualToolSettings, TheLandingLineFollowsDimToggleAndTheEditButtonAnEditedGroup) {
  auto& s = gSettings.tools.DraftTextSettings;
  struct Case {
    int dimToggle;
    UInt32 filePos;
    bool landingEnabled, editEnabled;
  } const cases[] = {{0, 0, false, false}, {1, 0, true, false}, {0, 7, false, true}, {1, 7, true, true}};
  for (Case const& c : cases) {
    s.DimToggle = c.dimToggle;
    s.LeaderToggle = 1;
    s.ulFilePos = c.filePos;
    window = mdlDialog_open(nullptr, DIALOGID_ToolSettings);
    ASSERT_TRUE(window);
    EXPECT_EQ(enabled(RTYPE_ToggleButton, 35314), c.landingEnabled) << c.dimToggle << " " << c.filePos;
    EXPECT_EQ(enabled(RTYPE_PushButton, 34127), c.editEnabled) << c.dimToggle << " " << c.filePos;
    EXPECT_EQ(s.LeaderToggle, c.dimToggle) << "no leader without the dimension";
    mdlDialog_closeDialog(window);
    window = nullptr;
  }
  // A change of the fixed point updates the window too.
  s.DimToggle = 1;
  s.ulFilePos = 0;
  window = mdlDialog_open(nullptr, DIALOGID_ToolSettings);
  ASSERT_TRUE(window);
  s.DimToggle = 0;
  s.NumPoints = 2;
  const int fix = index(RTYPE_ToggleButton, 35313);
  ValueDescr v{};
  v.formatType = VALUEFORMAT_Long;
  v.value.sLong = 0;
  ASSERT_EQ(mdlDialog_itemSetValue(window, fix, &v), 0);
  ASSERT_EQ(mdlDialog_itemSetState(nullptr, window, fix), 0);
  EXPECT_EQ(s.NumPoints, 0);
  EXPECT_FALSE(enabled(RTYPE_ToggleButton, 35314));
}

}  // namespace

namespace {

TEST_F(DraftCommands, ALineDraftedByFeatureMatchesItsFeature) {
  // The drafter's path: the feature drafted by name, its script run by the host, two data points;
  // the element placed is the feature's (Conform finds nothing to change).
  QVLIB_SYMBOLOGYFEATURE* edge = byName("Edge");
  ASSERT_TRUE(edge);
  auto& o = edge->options;
  std::strcpy(o.keyinScript, "active level Road-Edge;active color 1;active weight 2;active style 0;place line");
  o.switches.allowedElementTypes[3] = 1;
  o.switches.levelOn = o.switches.colourOn = o.switches.weightOn = o.switches.styleOn = 1;
  std::strcpy(o.symbology.levelName, "Road-Edge");
  o.symbology.colour = 1;
  o.symbology.weight = 2;
  std::strcpy(o.symbology.lineStyle, "0");
  o.symbology.elementType = 3;
  const UInt32 eof = mdlModelRef_getEof(model);
  cmd_0x03040000(u"T.Roads.Edge");
  keyinHost_processQueue();
  ASSERT_EQ(keyinHost_run(u"xy=0,10;xy=50,10"), KEYIN_Done);
  ASSERT_EQ(mdlModelRef_getEof(model), eof + 1);
  MSElement el{};
  ASSERT_EQ(mdlElement_read(&el, model, eof), 0);
  QVLIB_ELEMENTSYMBOLOGY read{};
  ASSERT_EQ(qvSymb_readFromElement(nullptr, &el, eof, model, &read), 0);
  WCharP diffs = nullptr;
  EXPECT_TRUE(comSymb_match(&o, &read, 1.0, 0.001, 1.0, nullptr, &diffs, true, nullptr, false, nullptr, model))
      << (diffs ? rt::toUtf8(diffs) : std::string());
  qvStringDynamic_free(&diffs);
}

}  // namespace

namespace {

TEST_F(DraftCommands, EndCellsArePlacedAtTheLastLinearElementOnAccept) {
  rt::testing::TempDir dir;
  {
    dgnTest::FileBuilder lib(u"marks.cel");
    dgnTest::ModelBuilder cell = lib.AddCellModel(u"MARK", u"", true);
    cell.Line({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(lib.Write(dir.file("marks.cel")), DGN_SUCCESS);
  }
  ASSERT_EQ(qvCell_attachLibrary(nullptr, rt::fromUtf8(dir.file("marks.cel")).c_str(), nullptr, false, false), 0);
  ActiveParams::SetValue(u"MARK", ACTIVEPARAM_CELLNAME);
  QVLIB_SYMBOLOGYFEATURE* kerb = byName("Kerb");
  kerb->options.featureType = FEATURE_TYPE_Cell;
  gSettings.dialog.draft.iActiveFeatureID = kerb->id;
  draftChain_noteAdded(line, FEATURE_TYPE_Linear, model);

  MSElementDescrP built = nullptr;
  const DPoint3d origin{5, 5, 0};
  EXPECT_EQ(draftCmd_buildCellAtPoint(&built, u"MARK", &origin, nullptr, 0, false), 0);
  ASSERT_TRUE(built);
  mdlElmdscr_freeAll(&built);
  EXPECT_EQ(draftCmd_buildCellAtPoint(&built, u"NOPE", &origin, nullptr, 0, false), kError);
  EXPECT_EQ(lastMessage(), u"Cell 'NOPE' could not be found.");
  EXPECT_EQ(draftCmd_buildCellAtPoint(nullptr, u"MARK", &origin, nullptr, 0, false), kError);

  const int before = elementCount();
  cmd_0x031d0c01(u"1");  // the centroid only: nothing is placed
  EXPECT_EQ(dgnHost_activeCommandName(), 0);
  cmd_0x031d0c01(u"3");  // a cell at each end, added when the user accepts
  EXPECT_EQ(dgnHost_activeCommandName(), 11);
  EXPECT_EQ(elementCount(), before);
  const DPoint3d anywhere{1, 1, 0};
  stateHost_dataPoint(&anywhere, 0);
  EXPECT_EQ(elementCount(), before + 2);
  EXPECT_EQ(dgnHost_activeCommandName(), 0);
}

}  // namespace

// Key-ins typed with the words of the plug-in's command table reach the drafting handlers with
// the rest of the line, and the host keeps its own "place ..." key-ins.
struct TypedDraftKeyins : DraftCommands {
  RscFileHandle file = nullptr;
  void SetUp() override {
    DraftCommands::SetUp();
    ASSERT_EQ(mdlResource_openFile(&file, rt::fromUtf8(QV_PLUGIN_RESOURCES).c_str(), RSC_READONLY), 0);
    ASSERT_EQ(mdlParse_loadCommandTable(file, "QUORVEX"), 0);
    ASSERT_EQ(mainUtility_publishCommands(), 0);
  }
  void TearDown() override {
    mdlResource_closeFile(file);
    DraftCommands::TearDown();
  }
};

TEST_F(TypedDraftKeyins, ChainKeyinsTakeTheFeatureAfterTheirWords) {
  auto& rt = gSettings.runtime;
  QVLIB_SYMBOLOGYFEATURE* edge = byName("Edge");
  QVLIB_SYMBOLOGYFEATURE* kerb = byName("Kerb");
  gSettings.dialog.draft.iActiveFeatureID = edge->id;
  struct Case {
    const char16_t* keyin;
    uint32_t next;  // 0: the chain is cleared
    uint8_t const& wait;
    uint8_t waitAfter;
  };
  const Case cases[] = {
      // The form a feature script writes, and the full name alone.
      {u"Quorvex DraftCmd PostPlaceCmd Quorvex Draft T.Kerb", uint32_t(kerb->id), rt.bChainWait, 1},
      {u"quorvex draftcmd onresetcmd T.Roads.Edge", uint32_t(edge->id), rt.bMonitorRestart, 1},
      {u"quorvex draftcmd postplaceorresetcmd Kerb", uint32_t(kerb->id), rt.bChainWait, 1},
      // A host command or "choose element": no effect.
      {u"Quorvex DraftCmd PostPlaceCmd choose element", uint32_t(kerb->id), rt.bChainWait, 1},
      {u"Quorvex DraftCmd PostPlaceCmd Quorvex Draft T.Missing", 0, rt.bChainWait, 0},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(keyinHost_run(c.keyin), KEYIN_Done) << rt::toUtf8(c.keyin);
    EXPECT_EQ(draftChain_get()->nextFeatureId, c.next) << rt::toUtf8(c.keyin);
    EXPECT_EQ(c.wait, c.waitAfter) << rt::toUtf8(c.keyin);
  }
  EXPECT_EQ(rt.iChainFirstFeatureID, 0);

  // Back to the first feature of a new chain.
  EXPECT_EQ(keyinHost_run(u"quorvex draftcmd postplacecmd Quorvex Draft T.Kerb"), KEYIN_Done);
  rt.bChainWait = rt.bMonitorRestart = 0;
  EXPECT_EQ(keyinHost_run(u"Quorvex DraftCmd OnResetRestart"), KEYIN_Done);
  EXPECT_EQ(rt.bMonitorRestart, 1);
  EXPECT_EQ(keyinHost_run(u"Quorvex DraftCmd PostPlaceRestart"), KEYIN_Done);
  EXPECT_EQ(rt.bChainWait, 1);
}

TEST_F(TypedDraftKeyins, DraftingAndTextKeyinsReachTheirHandlers) {
  // The end-cell bits of the tool settings.
  ActiveParams::SetValue(UInt32(0), ACTIVEPARAM_TOOLSETTINGSWORD);
  EXPECT_EQ(keyinHost_run(u"Quorvex DraftCmd PlaceCell Interactive 2"), KEYIN_Done);
  UInt32 word = 0;
  ActiveParams::GetValue(word, ACTIVEPARAM_TOOLSETTINGSWORD);
  EXPECT_EQ(word, TOOLWORD_ENDCELLS | (2u << 14));

  // The text point at the last element.
  gSettings.dialog.draft.iActiveFeatureID = byName("Label")->id;
  draftChain_noteAdded(line, FEATURE_TYPE_Linear, model);
  auto& s = gSettings.tools.DraftTextSettings;
  s.NumPoints = 0;
  EXPECT_EQ(keyinHost_run(u"Quorvex draftcmd string origin 2"), KEYIN_Done);
  EXPECT_EQ(s.NumPoints, 1);
  EXPECT_NEAR(s.pointsSA1.x, 100, 1e-9);
  for (const char16_t* accepted : {u"Quorvex draftcmd string regex 2", u"Quorvex draftcmd string case 1",
                                   u"Quorvex draftcmd string match a", u"Quorvex draftcmd string suggest abc",
                                   u"Quorvex draftcmd string offset 1.5 -2"})
    EXPECT_EQ(keyinHost_run(accepted), KEYIN_Done) << rt::toUtf8(accepted);

  // The added-element check.
  EXPECT_EQ(keyinHost_run(u"quorvex draftcmd checkaddedon"), KEYIN_Done);
  EXPECT_EQ(gSettings.runtime.bCheckOnWrite, 1);
  EXPECT_EQ(keyinHost_run(u"quorvex draftcmd checkaddedoff"), KEYIN_Done);
  EXPECT_EQ(gSettings.runtime.bCheckOnWrite, 0);

  // The languages of the bilingual text window exchanged.
  std::strcpy(s.String1, "one");
  std::strcpy(s.String2, "two");
  EXPECT_EQ(keyinHost_run(u"qvtextedit bilingual swap"), KEYIN_Done);
  EXPECT_STREQ(s.String1, "two");
  EXPECT_STREQ(s.String2, "one");

  // The two-point line of the plug-in, and the host's own line tool beside it.
  EXPECT_EQ(keyinHost_run(u"qvplace line"), KEYIN_Done);
  EXPECT_EQ(dgnHost_activeCommandName(), 17);
  EXPECT_EQ(keyinHost_run(u"place line"), KEYIN_Done);
}

// The same key-ins typed at a dgnhost console that loaded the plug-in.
TEST(DraftKeyinsAtTheConsole, TypedKeyinsReachTheHandlersAndAChainNamesItsFeature) {
  rt::testing::TempDir dir;
  std::ofstream(dir.file("in.txt")) << "quorvex draftcmd checkaddedon\n"
                                       "Quorvex DraftCmd PostPlaceCmd Quorvex Draft T.Missing\n"
                                       "quorvex draftcmd onresetcmd choose element\n"
                                       "qvtextedit bilingual swap\n"
                                       "qvplace line\n"
                                       "place bilingualtext\n"
                                       "place line\n"
                                       "exit\n";
  // A configured client (its bin path defined): the start-up installs nothing.
  const std::string env = "QUORVEX_CLIENT_DIR='" + dir.file("client/") + "' QUORVEX_CLIENT_BIN_PATH='" +
                          dir.file("client/bin/") + "' QUORVEX_SERVER_DIR='" +
                          dir.file("server/") + "' QUORVEX_STANDARDS_DIR='" + dir.file("Standards") + "' APPDATA='" +
                          dir.file("appdata") + "' QUORVEX_LOG_FILE_DIR='" + dir.file("logs") + "' MS_MDLAPPS='" +
                          QV_PLUGIN_LIBRARY "' ASAN_OPTIONS=detect_leaks=0 ";
  const std::string command = env + "'" QV_DGNHOST_PROGRAM "' console < '" + dir.file("in.txt") + "' > '" +
                              dir.file("out.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(dir.file("out.txt"));
  const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(out.find("Error: WARNING: Couldn't find next feature to draft 'T.Missing'"), std::string::npos) << out;
  // The two-point line, then the bilingual placement of a feature script's "place bilingualtext".
  const size_t line = out.find("Prompt: Define start point");
  EXPECT_NE(line, std::string::npos) << out;
  EXPECT_NE(out.find("Prompt: Define start point", line + 1), std::string::npos) << out;
  EXPECT_EQ(out.find("matches no word"), std::string::npos) << out;
  EXPECT_EQ(out.find("unknown key-in"), std::string::npos) << out;
  EXPECT_EQ(out.find("not found in current feature tables"), std::string::npos) << out;
}
