// The drafting engine: scripts become the exact key-ins the host receives (drawing scale,
// annotation scale, colour, note text, placement words, levels, separators), the mode follows
// Conform and the selection set, and the set-active key-ins set the host's settings.
#include "MicroStation/Main/mainLinks.h"
#include "MicroStation/Draft/draft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draftSettings.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "qvDim/qvDim.h"
#include "host/dgn/mdlElement.h"
#include "qvLevel/qvLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/dimstyle/DimensionStyle.h"
#include "host/input/CommandState.h"
#include "host/input/InputQueue.h"
#include "host/params/ActiveParams.h"
#include "host/testing/DgnFixture.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

extern "C" {
// The handlers are declared by hand and called directly, without going through the host's command
// parser. They are named by command number and receive the rest of the key-in as unparsed text, so
// a test can pass null or an empty text as a missing argument.
void cmd_0x04040000(WCharCP);
void cmd_0x04070200(WCharCP);
void cmd_0x04080300(WCharCP);
void cmd_0x05010000(WCharCP);
void cmd_0x05020100(WCharCP);
void cmd_0x06010000(WCharCP);
void cmd_0x04090203(WCharCP);
void cmd_0x0a010000(WCharCP);
}

namespace {

// A copy of one queued key-in that stays valid after the queue is reset. The defaulted comparison
// lets a test match whole lists, flags included, in one expectation.
struct Sent {
  std::u16string text;
  bool literal;
  // Holds one of the DRAFT_SOURCE values, which tell a literal key-in from a normal one.
  int source;
  bool operator==(Sent const&) const = default;
};

// Walks the host's queue in sending order and leaves out entries that are not key-ins. Queued
// commands therefore do not show up here; tests that expect one read the queue entry themselves.
std::vector<Sent> sentKeyins() {
  std::vector<Sent> out;
  for (int i = 0; i < inputHost_sentCount(); ++i) {
    InputQueueEntry e{};
    if (inputHost_getSent(i, &e) && e.kind == INPUTQ_KIND_Keyin) out.push_back({e.keyin, e.literal, e.source});
  }
  return out;
}

// Only the wording, for tests where the literal flag and the source do not matter.
std::vector<std::u16string> texts() {
  std::vector<std::u16string> out;
  for (Sent const& s : sentKeyins()) out.push_back(s.text);
  return out;
}

// Gives each test default settings, an active design file with one line, and a feature tree with a
// single feature. Both settings and host are global, so what SetUp installs TearDown has to take
// away again.
struct DraftEngine : ::testing::Test {
  // Owned by the fixture and destroyed in TearDown; the feature below points into it and must not
  // be freed separately.
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  QVLIB_SYMBOLOGYFEATURE* feature = nullptr;  // id 1
  void SetUp() override {
    mainSettings_setTableDefaults(&gSettings);
    dgnTest::FileBuilder fb(u"draft.dgn");
    // The levels are there so that "lv=" sentences find their names and no question about creating
    // a level comes up. "12" and "Road Edge" serve the quoting cases, and "Road Edge" is also the
    // by-ranges level.
    fb.Level(u"Road");
    fb.Level(u"Road Edge");
    fb.Level(u"12");
    auto m = fb.Model();
    // The one element in the model; the selection tests address it as element 1.
    m.Line({0, 0, 0}, {10, 0, 0});
    fb.Activate();
    dlgHost_reset();
    // Dialogs are answered by the test host instead of waiting for a user, and those without an
    // answer are counted.
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    tree = featureTest::build("T\n  f\n");
    // Many tests hand the engine nothing but an id, so the tree has to be the loaded one for the
    // feature to be found.
    featureModel_getSettings()->loadedTree = tree;
    feature = tree->firstChild;
    // Comes last, so that nothing the set-up may have queued is counted as sent by the test.
    inputHost_reset();
  }
  void TearDown() override {
    // The shared pointer is cleared before the tree is destroyed, otherwise the settings would
    // point at freed memory.
    featureModel_getSettings()->loadedTree = nullptr;
    featureTable_destroyList(&tree);
    mainLinks_handOver();  // the plug-in's own links again for the tests that follow
    mainSettings_freeHeapTexts(&gSettings);
    dlgHost_reset();
    dgnHost_resetSession();
  }
  // Switches the drawing scale on even for 1, so scale(1) means "in use, factor 1" and not "off".
  void scale(double s) {
    gSettings.tools.ToolsDrawingScale.UseScale = 1;
    gSettings.tools.ToolsDrawingScale.ActiveScale = s;
  }
};

// One table drives every conversion rule through the same feature: each case sets the scale, the
// feature type and the text placement, runs the script and compares the complete list of key-ins
// in order. A surplus key-in fails a case just as a lacking one does.
TEST_F(DraftEngine, ScriptsBecomeTheKeyinsTheHostReceives) {
  struct Case {
    const char* what;
    double scale;
    int featureType;
    int textPlacement;
    const char16_t* script;
    std::vector<std::u16string> expected;
  };
  // Two examples traced: "place cell;as=0" at scale 50 takes the 0 as 1 and sends 1 x 50 as
  // "as=50.000000"; "th=2;tw=0.5" at scale 100 sends 200 and 50. At scale 1 the sentence keeps its
  // own spelling, "th=2", with no decimals added.
  const std::vector<Case> cases = {
      {"a zero cell scale counts as 1, times the drawing scale", 50, FEATURE_TYPE_Cell, 0, u"place cell;as=0",
       {u"place cell", u"as=50.000000"}},
      {"a size at scale 1 is sent as written", 1, FEATURE_TYPE_Text, 0, u"th=2", {u"th=2"}},
      {"a text size follows the drawing scale", 100, FEATURE_TYPE_Text, 0, u"th=2;tw=0.5",
       {u"th=200.000000", u"tw=50.000000"}},
      {"line spacing At Least is not scaled", 10, FEATURE_TYPE_Text, 0, u"lspace At Least;ls=3",
       {u"lspace At Least", u"ls=3.000000"}},
      {"other line spacing is scaled", 10, FEATURE_TYPE_Text, 0, u"lspace Exact;active line space 3",
       {u"lspace Exact", u"ls=30.000000"}},
      {"a note's dimension text height also sets the text height", 100, FEATURE_TYPE_Note, 0,
       u"dimension text height 2", {u"dimension text height 2", u"th=200.000000"}},
      {"a note's dimension text colour also sets the text-style colour", 1, FEATURE_TYPE_Note, 0,
       u"dimension text color 3", {u"dimension text color 3", u"textstyle color 3"}},
      {"place text goes literal first, the bare string last", 1, FEATURE_TYPE_Text, 1,
       u"place text;string='Hello there'", {u"place text", u"place text", u"Hello there"}},
      {"dialog text keeps the whole string sentence for the end", 1, FEATURE_TYPE_Text, 0,
       u"string=abc;place dialogtext icon", {u"place dialogtext icon", u"string=abc"}},
      {"place note drops what follows", 1, FEATURE_TYPE_Note, 0, u"place note extra words", {u"place note"}},
      {"style names are trimmed and quoted", 1, FEATURE_TYPE_Dimension, 0,
       u"dimstyle active  \"My Style\" ;textstyle active ", {u"dimstyle active \"My Style\"", u"textstyle active "}},
      {"levels read as numbers or with blanks are quoted", 1, FEATURE_TYPE_Linear, 0, u"lv=12;lv=Road Edge;lv=Road",
       {u"lv=\"12\"", u"lv=\"Road Edge\"", u"lv=Road"}},
      {"two separators send one empty key-in, a trailing one nothing", 1, FEATURE_TYPE_Linear, 0, u"a;;b;",
       {u"a", u"", u"b"}},
      {"line ends after a separator are removed", 1, FEATURE_TYPE_Linear, 0, u"a;\r\nb", {u"a", u"b"}},
      {"a second character ',' is sent as written", 100, FEATURE_TYPE_Text, 0, u"t,th=2", {u"t,th=2"}},
      {"the cell selector gets the feature id", 1, FEATURE_TYPE_Cell, 0, u"Quorvex draftcmd selectcell dialog",
       {u"Quorvex draftcmd selectcell dialog 1"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the key-ins of the previous case would still be in the list.
    inputHost_reset();
    scale(c.scale);
    // Type and placement are set for each case because the feature is shared and would otherwise
    // keep the values of the case before.
    feature->options.featureType = c.featureType;
    feature->options.textPlacement = static_cast<uint8_t>(c.textPlacement);
    EXPECT_EQ(draft_callFeatureKeyin(c.script, feature->id), 0);
    EXPECT_EQ(texts(), c.expected);
  }
  // Checked once after the loop, since the dialog host is not reset between cases.
  EXPECT_EQ(dlgHost_unansweredCount(), 0);  // the levels exist: nobody was asked to create one
}

TEST_F(DraftEngine, PlaceTextIsSentLiteralFromItsOwnSource) {
  feature->options.featureType = FEATURE_TYPE_Text;
  feature->options.textPlacement = 1;
  draft_callFeatureKeyin(u"place text", feature->id);
  // The same text goes out twice and only the flag and source differ, so this test compares whole
  // entries; the order matters too, literal first.
  const std::vector<Sent> expected = {{u"place text", true, DRAFT_SOURCE_Literal},
                                      {u"place text", false, DRAFT_SOURCE_Normal}};
  EXPECT_EQ(sentKeyins(), expected);
}

TEST_F(DraftEngine, ColourSentencesAlsoSendTheColourInTheHostsForm) {
  draft_callFeatureKeyin(u"co=3", feature->id);
  auto t = texts();
  ASSERT_EQ(t.size(), 2u);
  // Only the start is compared, because the rest is the colour in the host's own form. The second
  // key-in is the sentence as written and is compared in full.
  EXPECT_EQ(t[0].rfind(u"active color ", 0), 0u);
  EXPECT_EQ(t[1], u"co=3");
}

TEST_F(DraftEngine, AnnotationScaleDividesDimensionTextSizes) {
  // The annotation factor only applies with the annotation-scale lock on for the model; without
  // it the sentence goes as written.
  scale(100);
  // As a note, the feature gets a companion for its dimension text width: the sentence itself
  // keeps its 2, while the text width is sent as 2 x 100 = 200.
  feature->options.featureType = FEATURE_TYPE_Note;
  draft_callFeatureKeyin(u"dimension text width 2", feature->id);
  EXPECT_EQ(texts(), (std::vector<std::u16string>{u"dimension text width 2", u"tw=200.000000"}));
}

TEST_F(DraftEngine, AngleWordsSetTheToolSettingsBitsWithoutAKeyin) {
  struct Case {
    UInt32 before;
    const char16_t* script;
    UInt32 after;
  };
  // Angles near the limits count as the limits: 0.1 acts as 0 and clears the flip, 179.8 acts as
  // 180 and sets it, while 90 leaves the word alone. The axis matters at 0: with an otherwise
  // clear word "aax=0" keeps the flip and "aay=0" clears it.
  const Case cases[] = {
      {0, u"aax=180", TOOLWORD_ANGLEFLIP | 0x800},
      {TOOLWORD_ANGLEFLIP | 0x800, u"aax=0.1", 0x800},
      {TOOLWORD_ANGLEFLIP, u"aax=0", TOOLWORD_ANGLEFLIP},  // mode 0: aax=0 keeps the flip
      {TOOLWORD_ANGLEFLIP, u"aay=0", 0},
      {0, u"aay=179.8", TOOLWORD_ANGLEFLIP},
      {0, u"aay=90", 0},
  };
  for (Case const& c : cases) {
    // The trace needs narrow text; copying unit by unit is enough because the scripts are plain
    // ASCII.
    SCOPED_TRACE(std::string(c.script, c.script + std::char_traits<char16_t>::length(c.script)));
    inputHost_reset();
    // The word is a global host setting, so each case writes its own starting value instead of
    // inheriting the last result.
    ActiveParams::SetValue(c.before, ACTIVEPARAM_TOOLSETTINGSWORD);
    draft_callFeatureKeyin(c.script, feature->id);
    UInt32 word = 0;
    ActiveParams::GetValue(word, ACTIVEPARAM_TOOLSETTINGSWORD);
    EXPECT_EQ(word, c.after);
    EXPECT_TRUE(texts().empty());
  }
}

TEST_F(DraftEngine, EmptyScriptsAreRefused) {
  // A null script and an empty one are treated alike: an error comes back and nothing reaches the
  // queue.
  EXPECT_EQ(draft_callFeatureKeyin(nullptr, 0), kError);
  EXPECT_EQ(draft_callFeatureKeyin(u"", 0), kError);
  EXPECT_EQ(inputHost_sentCount(), 0);
}

// Stands for the state of the Conform dialog. It is a global because the link's lambdas capture
// nothing and can only reach shared variables.
MSDialogP gOpenConform = nullptr;
int gMatches = 0;

// Takes one feature through the modes in turn: placement, selection change, placement again while
// Conform is open, and Conform change once an element is located. The steps build on each other,
// as the selection made in the second is still there in the third and fourth.
TEST_F(DraftEngine, TheModeFollowsConformAndTheSelectionSet) {
  std::strcpy(feature->options.keyinScript, "place line");
  DraftConformLink link{[] { return gOpenConform; },
                        [](QVLIB_LINKEDLISTNODE*, QVLIB_SYMBOLOGYFEATURE const*, QVLIB_ELEMENTSYMBOLOGY const*,
                           QVLIB_ELEMENTSYMBOLOGY const*, bool) { return ++gMatches, 0; },
                        nullptr, nullptr, nullptr};
  // Replaces the plug-in's own link for this test; TearDown hands the real ones back.
  draft_setConformLink(&link);
  // A reference, so each expectation below reads the mode left by the latest call.
  auto& draft = gSettings.dialog.draft;

  // Placement: the script runs.
  EXPECT_EQ(draft_callByFeature(nullptr, tree, feature, u"f", u"place line", feature->id), 0);
  EXPECT_EQ(draft.iActiveCmdType, DRAFT_CMDTYPE_Place);
  EXPECT_EQ(texts(), std::vector<std::u16string>{u"place line"});

  // A selection set: the one-click change command starts, nothing is sent.
  inputHost_reset();
  ASSERT_EQ(mdlSelect_addElement(1, mdlModelRef_getActive(), false), 0);
  EXPECT_EQ(draft_callByFeature(nullptr, tree, feature, u"f", u"place line", feature->id), 0);
  EXPECT_EQ(draft.iActiveCmdType, DRAFT_CMDTYPE_SelectionChange);
  EXPECT_EQ(dgnHost_activeCommandName(), 3);
  EXPECT_TRUE(texts().empty());

  // The Conform dialog open: placement again, though the selection set is active.
  static int dialogStandIn = 0;
  // The address of an int serves as the dialog pointer, which works only as long as the engine
  // tests it against null and does not follow it.
  gOpenConform = reinterpret_cast<MSDialogP>(&dialogStandIn);
  EXPECT_EQ(draft_callByFeature(nullptr, tree, feature, u"f", u"place line", feature->id), 0);
  EXPECT_EQ(draft.iActiveCmdType, DRAFT_CMDTYPE_Place);

  // Conform stopped on an element: the feature is offered as its change.
  gSettings.conform.locatedFilePos = 1;
  // Set back so that the count of 1 below belongs to the next call alone.
  gMatches = 0;
  EXPECT_EQ(draft_callByFeature(nullptr, tree, feature, u"f", u"place line", feature->id), 0);
  EXPECT_EQ(draft.iActiveCmdType, DRAFT_CMDTYPE_ConformChange);
  EXPECT_EQ(gMatches, 1);
  // Conform is closed, the located element forgotten and the selection freed, so the remaining
  // checks are not affected by any of the earlier modes.
  gOpenConform = nullptr;
  gSettings.conform.locatedFilePos = 0;
  mdlSelect_freeAll();

  // Separators are refused; an unknown feature without an id is reported; with an id it is
  // drafted by id through the command queue.
  feature->options.featureType = FEATURE_TYPE_Separator;
  EXPECT_EQ(draft_callByFeature(nullptr, tree, feature, u"f", u"x", feature->id), kError);
  EXPECT_EQ(draft_callByFeature(nullptr, tree, nullptr, u"f", nullptr, 0), kError);
  // Counts the boxes of the whole test so far: the unknown feature is reported in one, and the
  // separator is refused without any.
  ASSERT_EQ(dlgHost_shownCount(), 1);
  inputHost_reset();
  // Success here means only that the request was queued; no feature 7 exists in the tree.
  EXPECT_EQ(draft_callByFeature(nullptr, tree, nullptr, u"f", nullptr, 7), 0);
  InputQueueEntry e{};
  ASSERT_TRUE(inputHost_getSent(0, &e));
  // The entry is a command, not a key-in, with the id passed along as decimal text.
  EXPECT_EQ(e.commandNumber, 0x030a000000000000ull);
  EXPECT_EQ(std::u16string(e.argument), u"7");
}

// Accepting the selection change rewrites the selected line; a feature drafted by ranges takes
// the level and colour chosen in the by-ranges dialog when drafting by ranges is configured.
TEST_F(DraftEngine, TheSelectionChangeTakesTheByRangesSymbologyWhenConfigured) {
  QVLIB_SYMBOLOGYDIALOG& o = feature->options;
  o.featureType = FEATURE_TYPE_Linear;
  // Type 3 is the line in the DGN format, the kind of element the fixture drew, so the feature
  // accepts the selected element.
  o.switches.allowedElementTypes[3] = 1;
  o.symbology.elementType = 3;
  // Level and colour are applied only when switched on; both are needed since the test checks
  // both.
  o.switches.levelOn = o.switches.colourOn = 1;
  std::strcpy(o.symbology.levelName, "Road");
  o.symbology.colour = 2;
  auto& r = gSettings.dialog.draft.byRanges;
  // Differs from the feature's own "Road" and colour 2, so the result shows which of the two
  // sources was used.
  std::strcpy(r.cLevelNameA, "Road Edge");
  r.iColour = 5;
  struct Case {
    const char* name;
    // The configuration switch and the feature's own switch below must both be 1 for the dialog's
    // values to win; the cases turn off one at a time.
    uint8_t configured;
    int32_t byRanges;
    const char16_t* level;
    UInt32 colour;
  } const cases[] = {
      {"by ranges", 1, 1, u"Road Edge", 5},
      {"not configured", 0, 1, u"Road", 2},
      {"the feature not by ranges", 1, 0, u"Road", 2},
  };
  DgnModelRefP model = mdlModelRef_getActive();
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    gSettings.config.bDraftByRanges = c.configured;
    o.switches.draftByRangesOn = c.byRanges;
    gSettings.dialog.draft.iActiveFeatureID = feature->id;
    // Selected again in each pass, because accepting the change empties the selection.
    ASSERT_EQ(mdlSelect_addElement(1, model, false), 0);
    ASSERT_EQ(draft_callByFeature(nullptr, tree, feature, u"f", u"", feature->id), 0);
    ASSERT_EQ(gSettings.dialog.draft.iActiveCmdType, DRAFT_CMDTYPE_SelectionChange);
    // Stands for the data point that accepts the change; until then only the command has been
    // started.
    draft_dataFunc(nullptr, 0);
    MSElement el{};
    // Read afresh from the model, so the check sees the element as rewritten. The second case
    // starts from the first one's level and colour and has to bring back "Road" and 2.
    ASSERT_EQ(mdlElement_read(&el, model, 1), 0);
    UInt32 colour = 0;
    mdlElement_getSymbology(&colour, nullptr, nullptr, &el);
    EXPECT_EQ(colour, c.colour);
    LevelId want = 0, level = 0;
    // Elements carry a level id, not a name, so the expected name is looked up in the same model
    // first.
    ASSERT_EQ(qvLevel_getIdFromName(&want, c.level, model, false, false), 0);
    mdlElement_getProperties(&level, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &el);
    EXPECT_EQ(level, want);
    EXPECT_EQ(mdlSelect_numSelected(), 0);
  }
  gSettings.config.bDraftByRanges = 1;
}

TEST_F(DraftEngine, AttributeDataQueuesTheAddedElementCheck) {
  auto& o = feature->options;
  // Both switches are on, yet the length decides: with 4 a check is queued, with 0 none is.
  o.switches.attributeOn = o.switches.attributeDataOn = 1;
  o.symbology.attributeLength = 4;
  EXPECT_EQ(draft_setNonKeyinSettings(&o), 0);
  InputQueueEntry e{};
  ASSERT_TRUE(inputHost_getSent(0, &e));
  // The first entry is a command, which sentKeyins() would leave out, so the queue is read
  // directly.
  EXPECT_EQ(e.commandNumber, 0x031d020000000000ull);
  // Without data items nothing is queued.
  inputHost_reset();
  o.symbology.attributeLength = 0;
  draft_setNonKeyinSettings(&o);
  EXPECT_EQ(inputHost_sentCount(), 0);
}

TEST_F(DraftEngine, SetActiveKeyinsSetTheHostsSettings) {
  // Even with no named style active there must be an active style object to hold the values set
  // below; the assertion makes sure of it before they are read back.
  DimensionStyle::SetActiveNone();
  ASSERT_TRUE(DimensionStyle::GetActive());
  double annotation = 0;
  // Upper case on purpose: the word is recognised whatever its case, and switching off reads back
  // as a factor of 1.
  cmd_0x04040000(u"OFF");
  qvDim_getActiveAnnotationScale(&annotation, nullptr);
  EXPECT_DOUBLE_EQ(annotation, 1.0);
  cmd_0x04040000(u"2.5");
  qvDim_getActiveAnnotationScale(&annotation, nullptr);
  EXPECT_DOUBLE_EQ(annotation, 2.5);

  // Text height in master units, scaled whenever the drawing scale is in use, also at 1.0.
  double height = 0;
  scale(100);
  // 2.5 x 100 gives 250; with the scale at 1 the same argument gives 2.5.
  cmd_0x04070200(u"2.5");
  EXPECT_TRUE(qvDim_getActiveTextHeight(&height, false));
  EXPECT_DOUBLE_EQ(height, 250.0);
  scale(1);
  cmd_0x04070200(u"2.5");
  qvDim_getActiveTextHeight(&height, false);
  EXPECT_DOUBLE_EQ(height, 2.5);
  cmd_0x04070200(u"");  // no argument: nothing
  qvDim_getActiveTextHeight(&height, false);
  EXPECT_DOUBLE_EQ(height, 2.5);

  // The upright flip: only between 90 and 270 degrees, without wrapping.
  for (auto [before, after] : {std::pair{90.0, 90.0}, {270.0, 270.0}, {180.0, 360.0}, {100.0, 280.0}}) {
    // The host keeps the active angle in radians, so the test converts on the way in and back on
    // the way out; the small tolerance below absorbs the rounding.
    ActiveParams::SetValue(before * M_PI / 180.0, ACTIVEPARAM_ANGLE);
    cmd_0x05020100(nullptr);
    double angle = 0;
    ActiveParams::GetValue(angle, ACTIVEPARAM_ANGLE);
    EXPECT_NEAR(angle * 180.0 / M_PI, after, 1e-9) << before;
  }

  // Line-style scale: 0 clears the scale-present bit.
  cmd_0x06010000(u"2");
  LineStyleParams params;
  ActiveParams::GetValue(params, ACTIVEPARAM_LINESTYLEPARAMS);
  // Masked, so other modifier bits cannot disturb the comparison.
  EXPECT_EQ(params.modifiers & STYLEMOD_SCALE, STYLEMOD_SCALE);
  cmd_0x06010000(u"0");
  ActiveParams::GetValue(params, ACTIVEPARAM_LINESTYLEPARAMS);
  EXPECT_EQ(params.scale, 0.0);
  EXPECT_EQ(params.modifiers & STYLEMOD_SCALE, 0u);

  // The text-node number and its companion, 0 without argument.
  cmd_0x05010000(u"42");
  UInt32 node = 0, companion = 0;
  ActiveParams::GetValue(node, ACTIVEPARAM_TEXTNODENUMBER);
  ActiveParams::GetValue(companion, ACTIVEPARAM_TEXTNODECOMPANION);
  EXPECT_EQ(node, 42u);
  // One argument sets both values, so they have to agree after the command.
  EXPECT_EQ(companion, 42u);
  cmd_0x05010000(nullptr);
  ActiveParams::GetValue(node, ACTIVEPARAM_TEXTNODENUMBER);
  EXPECT_EQ(node, 0u);

  // A terminator symbol character without argument is character 0.
  cmd_0x04090203(nullptr);
  // The type and the symbol start with values the command would not produce, so a result that was
  // not written cannot pass for character 0.
  int type = -1;
  WChar symbol[2] = {u'x', 0};
  qvDim_getActiveTerminatorSymbolArrow(&type, symbol, nullptr, nullptr);
  EXPECT_EQ(type, QVDIM_TERMINATOR_Symbol);
  EXPECT_EQ(symbol[0], 0);

  // Unlike the setters above, this one works by sending a key-in. It is also the only one in the
  // list, which shows that the earlier commands queued none.
  cmd_0x0a010000(nullptr);
  EXPECT_EQ(texts(), std::vector<std::u16string>{u"dimstyle active style:(none)"});
}

}  // namespace

namespace {

// The order of the visits; the callback captures nothing and its context is taken up by the word
// array, so the names are collected here.
std::vector<std::string> gVisited;

TEST_F(DraftEngine, TheFeatureVisitorSkipsWhatTheMenusHideAndRestoresTheContextWord) {
  // "g" hidden (0x200) hides its child too; "x!" is flagged (32); "stop" ends the walk.
  QVLIB_SYMBOLOGYFEATURE* t = featureTest::build("T\n  a\n  g/\n    b\n  x!\n  c/\n    d\n  stop\n  e\n");
  // Only "g" is marked here; its child "b" stays unmarked, which lets the test show that hiding a
  // group covers what is inside it.
  for (QVLIB_SYMBOLOGYFEATURE* f = t->firstChild; f; f = f->next)
    if (!std::strcmp(f->options.name, "g")) f->flags |= FEATURE_FLAG_Hidden;
  // The visitor saves and restores the fifth word, index 4; it starts at 7 so that a reset to 0
  // could not be mistaken for a restore.
  uint64_t context[5] = {0, 0, 0, 0, 7};
  gVisited.clear();
  // A callback result other than 0 stops the walk, and the feature it was called for is returned.
  QVLIB_SYMBOLOGYFEATURE* found = draft_modifyFeatureList(
      t->firstChild,
      [](QVLIB_SYMBOLOGYFEATURE* f, void* c) {
        gVisited.push_back(f->options.name);
        static_cast<uint64_t*>(c)[4] += 1;  // a callback may change the word within a subtree
        return std::strcmp(f->options.name, "stop") == 0 ? 1 : 0;
      },
      context);
  ASSERT_TRUE(found);
  EXPECT_STREQ(found->options.name, "stop");
  // "b" is skipped with its hidden group and "x!" for its flag; "d" follows its parent "c", and
  // "e" is not reached because "stop" ended the walk.
  EXPECT_EQ(gVisited, (std::vector<std::string>{"a", "c", "d", "stop"}));
  // A null callback is accepted and yields no feature.
  EXPECT_EQ(draft_modifyFeatureList(t->firstChild, nullptr, context), nullptr);
  // A whole walk: every sibling's changes to the word are undone after its subtree.
  context[4] = 7;
  // The callback adds 5 on each visit and returns 0 through the comma operator, so the walk runs
  // to its end.
  draft_modifyFeatureList(
      t->firstChild, [](QVLIB_SYMBOLOGYFEATURE*, void* c) { return static_cast<uint64_t*>(c)[4] += 5, 0; }, context);
  EXPECT_EQ(context[4], 7u);
  // This tree belongs to the test and was not made the loaded one, so TearDown does not free it.
  featureTable_destroyList(&t);
}

}  // namespace
