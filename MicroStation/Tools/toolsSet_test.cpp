// Setting an element by a feature: the drawing scale reaches the element but not the feature, a
// design that cannot be written warns once, and the feature's level is shown in the Conform view.
#include "MicroStation/Tools/toolsSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Tools/tools.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElmdscr.h"
#include "qvClip/qvClip.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/input/CommandState.h"
#include "host/input/InputQueue.h"
#include "host/input/ModifyCommand.h"
#include "host/output/MessageCenter.h"
#include "MicroStation/Tools/toolsServices.h"
#include "host/testing/DgnFixture.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Base for the tests on one text element: SetUp builds a design with that element and a Notes
// level, plus a text feature of height 2 that belongs to no tree. Tests write through set and
// check through read, so what they compare comes from the model and not from the request.
struct SetByFeature : ::testing::Test {
  // File position of the text element. read and set use it again after a rewrite, so the tests
  // count on the element keeping its place in the file.
  UInt32 text = 0;
  LevelId notes = 0;
  DgnModelRefP model = nullptr;
  std::unique_ptr<QVLIB_SYMBOLOGYDIALOG> feature = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  void SetUp() override {
    // gSettings is shared by the whole test process, so each test begins from the defaults.
    // TearDown releases the texts the settings hold.
    mainSettings_setTableDefaults(&gSettings);
    dgnTest::FileBuilder fb(u"set.dgn");
    notes = fb.Level(u"Notes");
    auto m = fb.Model();
    text = m.Text(u"abc", {0, 0, 0}, 1);
    // The tools write to the active model, so the built design must be active before its model
    // reference is fetched on the next line.
    fb.Activate();
    model = mdlModelRef_getActive();
    dlgHost_reset();
    // Scripted boxes wait for no user: a test can queue an answer beforehand and count or read
    // what was shown afterwards.
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    auto& o = *feature;
    o.featureType = FEATURE_TYPE_Text;
    // 17 is the text element type. It indexes the allowed types here and is repeated in
    // symbology.elementType below.
    o.switches.allowedElementTypes[17] = 1;
    o.switches.textHeightOn = 1;
    o.symbology.textHeight = 2.0;
    o.symbology.elementType = 17;
    o.switches.levelOn = 1;
    std::strcpy(o.symbology.levelName, "Notes");
  }
  void TearDown() override {
    mainSettings_freeHeapTexts(&gSettings);
    dlgHost_reset();
    dgnHost_resetSession();
  }
  // Reads the element from the model anew on every call, so an expectation sees what was really
  // written. No descriptor is passed, since the element stands alone.
  std::unique_ptr<QVLIB_ELEMENTSYMBOLOGY> read(UInt32 pos) {
    auto s = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    MSElement el{};
    mdlElement_read(&el, model, pos);
    qvSymb_readFromElement(nullptr, &el, pos, model, s.get());
    return s;
  }
  // The symbology is read just before each write because the call expects the element as it is
  // now. The component id 0 selects the element at the position itself, and report may stay null.
  bool set(TOOLS_DRAWINGSCALE const* scale, bool quiet, bool* report = nullptr) {
    auto s = read(text);
    return toolsSet_setElementByFeature(feature.get(), s.get(), scale, nullptr, text, 0, nullptr, nullptr, false, 0,
                                        nullptr, quiet, nullptr, false, report);
  }
};

TEST_F(SetByFeature, TheDrawingScaleReachesTheElementButNotTheFeature) {
  // The level is hidden first, so the display check further down can pass only if the rewrite
  // turned the level on again.
  mdlView_setLevelDisplay(model, gSettings.dialog.conform.iWindow, notes, false);
  TOOLS_DRAWINGSCALE scale{1, 0, 100, nullptr};
  ASSERT_TRUE(set(&scale, true));
  // The feature's height of 2 times the active scale of 100 gives 200.
  EXPECT_NEAR(read(text)->textHeight, 200, 1e-6);
  EXPECT_DOUBLE_EQ(feature->symbology.textHeight, 2.0) << "the feature is unchanged";
  EXPECT_STREQ(read(text)->levelName, "Notes");
  EXPECT_TRUE(mdlView_getLevelDisplay(model, gSettings.dialog.conform.iWindow, notes, 0))
      << "the feature's level is shown in the Conform view";

  // The scale is still 100 but its use is off. The height falls from 200 to the feature's own 2,
  // which also shows that a second write starts from the feature and doesn't multiply the
  // element's present height.
  TOOLS_DRAWINGSCALE off{0, 0, 100, nullptr};
  ASSERT_TRUE(set(&off, true));
  EXPECT_NEAR(read(text)->textHeight, 2, 1e-6) << "drawing-scale handling off";
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

TEST_F(SetByFeature, AReadOnlyDesignWarnsOnce) {
  const double before = read(text)->textHeight;
  // The whole design file is made read-only, so the rewrite fails in the host and not because of
  // the feature or the element.
  mdlModelRef_getDgnFile(model)->SetReadOnly(true);
  bool report = false;
  EXPECT_FALSE(set(nullptr, false, &report));
  // The flag tells the caller that the user has already been informed, so it needs no message of
  // its own.
  EXPECT_TRUE(report);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_EQ(std::u16string(box.text), toolsTexts::kElementNotRewritten);
  EXPECT_DOUBLE_EQ(read(text)->textHeight, before) << "nothing written";

  // The same failure with quiet set returns false again, while the count stays at the one box from
  // the first call.
  EXPECT_FALSE(set(nullptr, true));
  EXPECT_EQ(dlgHost_shownCount(), 1) << "quiet: no box";
  mdlModelRef_getDgnFile(model)->SetReadOnly(false);
}

// A line feature of colour 5.
std::unique_ptr<QVLIB_SYMBOLOGYDIALOG> colourFeature() {
  auto f = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  f->featureType = FEATURE_TYPE_Linear;
  f->switches.allowedElementTypes[3] = 1;
  f->switches.colourOn = 1;
  f->symbology.colour = 5;
  f->symbology.elementType = 3;
  return f;
}

// Returns the colour stored in the file at a position. The two other outputs of the symbology call
// aren't needed and are passed as null.
UInt32 colourAt(DgnModelRefP model, UInt32 pos) {
  MSElement el{};
  mdlElement_read(&el, model, pos);
  UInt32 colour = 0;
  mdlElement_getSymbology(&colour, nullptr, nullptr, &el);
  return colour;
}

TEST(SetComplexByFeature, TheMatchingComponentsFromTheLocatedOneOnAreWrittenOnce) {
  mainSettings_setTableDefaults(&gSettings);
  dgnTest::FileBuilder fb(u"cell.dgn");
  auto m = fb.Model();
  // Both lines are drawn in colour 1, so they both match the symbology read from the first one.
  // The feature's colour 5 then shows which of them were rewritten.
  m.Colour(1);
  auto cell = m.Cell(u"DOOR", {0, 0, 0});
  cell.Line({0, 0, 0}, {1, 0, 0}).Line({0, 1, 0}, {1, 1, 0});
  const UInt32 header = cell.Add();
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, header, model, false, nullptr), 0);
  MSElementDescrP first = d->h.firstElem;
  // Positions and id are copied out now because the descriptor is freed before the write.
  const UInt32 firstPos = first->h.filePos, secondPos = first->h.next->h.filePos;
  const uint64_t firstId = mdlElement_getID(&first->el);
  auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  qvSymb_readFromElement(first, &first->el, header, model, symbology.get());
  mdlElmdscr_freeAll(&d);

  // 77 and 78 are mere markers in the Conform record. The writer borrows these fields for a
  // complex element, and finding the markers again afterwards proves that it put them back.
  gSettings.conform.locatedFilePos = 77;
  gSettings.conform.locatedHeaderFilePos = 78;
  auto feature = colourFeature();
  int changes = 0;
  bool changed = false;
  TOOLSSET_REQUEST r{};
  r.feature = feature.get();
  r.elementSymbology = symbology.get();
  // The request names the first component by position and id, not the cell header. Writing starts
  // at that component and goes on to later ones that match.
  r.filePosition = firstPos;
  r.elementId = firstId;
  r.fixRangesMode = 2;
  r.changedOut = &changed;
  r.changeCounter = &changes;
  EXPECT_NE(toolsSet_writeByFeature(&r), 0u);
  EXPECT_TRUE(changed);
  EXPECT_EQ(colourAt(model, firstPos), 5u);
  EXPECT_EQ(colourAt(model, secondPos), 5u) << "the later component of the same symbology too";
  EXPECT_GE(changes, 1);
  EXPECT_EQ(gSettings.conform.locatedFilePos, 77u) << "the Conform tool's element in hand is restored";
  EXPECT_EQ(gSettings.conform.locatedHeaderFilePos, 78u);

  // No component has the symbology looked for: nothing to change, which is no failure to tell
  // the user of.
  dlgHost_reset();
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  bool nothing = false;
  r.interactive = true;
  r.nothingToChangeOut = &nothing;
  // Both components now have colour 5, so a search for colour 9 matches neither. With interactive
  // on, a failure would show a box, which makes the count of 0 below meaningful.
  symbology->colour = 9;
  EXPECT_NE(toolsSet_writeByFeature(&r), 0u);
  EXPECT_TRUE(nothing);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  dlgHost_reset();
  // Clears the markers so that they don't reach later tests through the shared settings.
  gSettings.conform = {};
  mainSettings_freeHeapTexts(&gSettings);
  dgnHost_resetSession();
}

TEST(SetCellByFeature, TheCellTakesOrLosesTheModelsAnnotationScaleAsTheFeatureAsks) {
  mainSettings_setTableDefaults(&gSettings);
  dgnTest::FileBuilder fb(u"anno.dgn");
  auto m = fb.Model();
  auto cell = m.Cell(u"DOOR", {0, 0, 0});
  cell.Line({0, 0, 0}, {1, 0, 0});
  UInt32 pos = cell.Add();
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  DgnModelP dgn = mdlModelRef_getDgnModel(model);
  // The model gets scale 50 and its annotation flag before the loop, so the first row has a scale
  // to hand to the cell.
  ASSERT_EQ(dgn->SetAnnotationScale(50), 0);
  dgn->SetModelFlag(MODELFLAG_AnnotationScaled, true);
  auto feature = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  feature->featureType = FEATURE_TYPE_Cell;
  feature->switches.allowedElementTypes[2] = 1;
  feature->switches.cellAnnotationScaleOn = 1;
  feature->symbology.elementType = 2;
  // True when the cell carries an annotation scale. pos is captured by reference, so the lookup
  // follows the cell when a rewrite moves it.
  auto annotationScale = [&](double* scale) {
    return msapiCell_getAnnotationScale(scale, dgnModel_findElemByFilePos(dgn, pos, 0), model) == 0;
  };
  // The rows build on each other: the first gives the cell its scale, the second must leave it
  // there, and the third removes it. The last two ask for the same and differ only in
  // keepLevelAndScale, so their order matters.
  struct Row {
    const char* what;
    int asks;
    bool keepLevelAndScale;
    bool scaledAfter;
  } rows[] = {
      {"asked for: the model's scale given", 1, false, true},
      {"kept by the caller", 0, true, true},
      {"not asked for: removed", 0, false, false},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.what);
    feature->symbology.annotationScaleOn = row.asks;
    auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    MSElement el{};
    mdlElement_read(&el, model, pos);
    qvSymb_readFromElement(nullptr, &el, pos, model, symbology.get());
    TOOLSSET_REQUEST r{};
    r.feature = feature.get();
    r.elementSymbology = symbology.get();
    r.filePosition = pos;
    r.fixRangesMode = 2;
    r.keepLevelAndScale = row.keepLevelAndScale;
    UInt32 after = toolsSet_writeByFeature(&r);
    ASSERT_NE(after, 0u);
    // A rewritten cell may lie elsewhere in the file, so the next row and the scale lookup go on
    // from the returned position.
    pos = after;
    double scale = 0;
    EXPECT_EQ(annotationScale(&scale), row.scaledAfter);
    if (row.scaledAfter) {
      EXPECT_DOUBLE_EQ(scale, 50);
    }
  }
  mainSettings_freeHeapTexts(&gSettings);
  dgnHost_resetSession();
}

TEST_F(SetByFeature, ADescriptorInMemoryTakesTheScaledFeatureAndTheFeatureStaysAsItWas) {
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, text, model, false, nullptr), 0);
  feature->switches.colourOn = 1;
  feature->symbology.colour = 3;
  auto s = read(text);
  const double before = s->textHeight;
  TOOLS_DRAWINGSCALE scale{1, 0, 10, nullptr};
  bool changed = false;
  // The address of d is passed because the call may put a rebuilt descriptor in its place. Scale
  // 10 turns the feature's height 2 into 20.
  const int status = toolsSet_setElmdscrByFeature(&d, 0, model, feature.get(), s.get(), &scale, 0, 0, &changed, 1, 0);
  // Either bit of the modify status counts as a rewrite, so the test accepts both a replaced
  // element and a replaced descriptor.
  EXPECT_NE(status & (1 | 16), 0) << "the descriptor was rewritten";
  EXPECT_TRUE(changed);
  auto after = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  qvSymb_readFromElement(d, &d->el, 0, model, after.get());
  EXPECT_NEAR(after->textHeight, 20, 1e-6) << "the text size, not only colour, weight, style and level";
  EXPECT_EQ(after->colour, 3);
  EXPECT_DOUBLE_EQ(feature->symbology.textHeight, 2.0);
  // Only the descriptor was changed. Reading the file position again must still give the height
  // from before the call.
  EXPECT_DOUBLE_EQ(read(text)->textHeight, before) << "the design is not touched";
  mdlElmdscr_freeAll(&d);
  EXPECT_EQ(toolsSet_setElmdscrByFeature(nullptr, 0, model, feature.get(), s.get(), &scale, 0, 0, nullptr, 1, 0),
            kError);
}

}  // namespace

namespace {

TEST(SetTools, ModesQueueTheToolAndFallBackWithoutTheEditRight) {
  // Empties the input queue, so entry 0 below is the one the key-in has just queued.
  inputHost_reset();
  toolsSet_modeFeaturesFromElement(u"");
  EXPECT_EQ(gSettings.dialog.feature.iSettingsMode, TOOLSSET_FeaturesFromElement);
  InputQueueEntry entry{};
  ASSERT_TRUE(inputHost_peek(0, &entry));
  // The Set tool's key-in 03 11 08 00 fills the upper four bytes of the command number, and the
  // lower four are zero.
  EXPECT_EQ(entry.commandNumber, 0x0311080000000000ull);
  const uint32_t saved = gSettings.currentUser.ulPrivileges;
  gSettings.currentUser.ulPrivileges = 0;
  // The stored mode is still 2; only the mode in effect falls back to 0 while the edit right is
  // absent.
  EXPECT_EQ(toolsSet_effectiveMode(), TOOLSSET_ActiveFromFeature);
  toolsSet_modeElementByFeature(u"");
  EXPECT_EQ(toolsSet_effectiveMode(), TOOLSSET_ElementByFeature) << "setting elements needs no edit right";
  gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
  toolsSet_modeFeaturesFromActive(u"");
  EXPECT_EQ(toolsSet_effectiveMode(), TOOLSSET_FeaturesFromActive);
  gSettings.currentUser.ulPrivileges = saved;
  gSettings.dialog.feature.iSettingsMode = 0;
  inputHost_reset();
}

TEST_F(SetByFeature, TheLocatedElementTakesTheSelectedFeatureButNotAGroup) {
  QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build("T\n  G/*\n  note*\n");
  QVLIB_SYMBOLOGYFEATURE* note = featureTest::find(tree, "note");
  ASSERT_NE(note, nullptr);
  // Copying the options also overwrites the feature's name, so the name is put back on the next
  // line.
  note->options = *feature;
  std::strcpy(note->options.name, "note");
  // Mode 3 uses the first selected feature. That is the group here, so the call refuses with one
  // box and returns true to stop a selection set.
  EXPECT_TRUE(toolsSet_applyToLocatedElement(tree, text, model, 1)) << "the group comes first";
  EXPECT_EQ(dlgHost_shownCount(), 1);
  // With the group deselected, note is the first selected feature and the same call goes through.
  featureTest::find(tree, "G")->flags &= ~FEATURE_FLAG_Selected;
  gSettings.tools.ToolsDrawingScale.UseScale = 0;
  EXPECT_FALSE(toolsSet_applyToLocatedElement(tree, text, model, 1));
  EXPECT_NEAR(read(text)->textHeight, 2, 1e-6);
  gSettings.tools.ToolsDrawingScale.UseScale = 1;
  featureTable_destroyList(&tree);
}

}  // namespace

namespace {

// The service table takes a plain function pointer, which can't carry state, so editorOpen answers
// from this variable.
bool gEditorOpen = false;
bool editorOpen() { return gEditorOpen; }

// The Set tool with the editor open or not, over the loaded tree of the fixture.
struct SetTool : SetByFeature {
  ToolsDialogServices saved = *toolsServices_dialogs();
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  void SetUp() override {
    SetByFeature::SetUp();
    // Starts from a copy of the services in place, so only the editor query is replaced and the
    // rest keep working.
    ToolsDialogServices s = saved;
    s.editorOpen = &editorOpen;
    toolsServices_setDialogs(&s);
    gEditorOpen = true;
    gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
    tree = featureTest::build("T\n  G/\n  note\n  line:1\n");
    // The data-point handlers take no tree argument, so the tree is installed as the loaded one
    // for them to find the selected features.
    featureModel_getSettings()->loadedTree = tree;
  }
  void TearDown() override {
    // The loaded tree is unhooked before the list is destroyed, so the feature model never points
    // at freed features.
    featureModel_getSettings()->loadedTree = nullptr;
    featureTable_destroyList(&tree);
    toolsServices_setDialogs(&saved);
    gSettings.dialog.feature.iSettingsMode = 0;
    mdlState_startDefaultCommand();
    SetByFeature::TearDown();
  }
  QVLIB_SYMBOLOGYFEATURE* select(const char* name) {
    QVLIB_SYMBOLOGYFEATURE* f = featureTest::find(tree, name);
    // Adds to the selection without clearing it. A test that wants a single selected feature must
    // first remove the flag from the others.
    f->flags |= FEATURE_FLAG_Selected;
    return f;
  }
};

TEST_F(SetTool, EachModeStartsItsToolAndChangingFeaturesNeedsTheEditRight) {
  struct Row {
    int mode;
    uint32_t privileges;
    int commandName;  // 0: the default command
  } rows[] = {
      {TOOLSSET_ActiveFromFeature, USERPRIV_EditFeatureTables, 23},
      {TOOLSSET_FeaturesFromActive, USERPRIV_EditFeatureTables, 25},
      {TOOLSSET_FeaturesFromActive, 0, 23},
      {TOOLSSET_FeaturesFromElement, USERPRIV_EditFeatureTables, 16},
      {TOOLSSET_FeaturesFromElement, 0, 23},
      {TOOLSSET_ElementByFeature, 0, 24},
  };
  select("note");
  for (Row const& r : rows) {
    // Gives each row its own trace number: mode 1 shows as 101 with the edit right and as 100
    // without it.
    SCOPED_TRACE(r.mode * 100 + int(r.privileges != 0));
    gSettings.dialog.feature.iSettingsMode = r.mode;
    gSettings.currentUser.ulPrivileges = r.privileges;
    toolsSet_startTool(u"");
    EXPECT_EQ(dgnHost_activeCommandName(), r.commandName);
  }
  // The mode is still 3 from the last row, which started a tool with the editor open. With it
  // closed, the same call ends in the default command.
  gEditorOpen = false;
  toolsSet_startTool(u"");
  EXPECT_EQ(dgnHost_activeCommandName(), 0) << "without the editor: the default command";
}

// Modes 0 and 1 work on the selected features: a data point where no element lies runs them.
TEST_F(SetTool, TheFirstTwoModesTakeADataPointAnywhere) {
  QVLIB_SYMBOLOGYFEATURE* note = select("note");
  note->options = *feature;
  std::strcpy(note->options.name, "note");
  // Far from the text at the origin, so the data point can't pick an element and must be taken as
  // a bare point.
  const DPoint3d nowhere{-1e7, -1e7, 0};
  gSettings.dialog.feature.iSettingsMode = TOOLSSET_ActiveFromFeature;
  toolsSet_startTool(u"");
  ASSERT_EQ(stateHost_dataPoint(&nowhere, 0), 0);
  EXPECT_EQ(std::u16string(outputHost_getField(MSG_FIELD_Temporary)), u"Active Settings set for 'note'");
  EXPECT_EQ(dgnHost_activeCommandName(), 0) << "the default command afterwards";
  gSettings.dialog.feature.iSettingsMode = TOOLSSET_FeaturesFromActive;
  // The tool has to be started again, because the first data point ended it and went back to the
  // default command.
  toolsSet_startTool(u"");
  EXPECT_EQ(dgnHost_activeCommandName(), 25);
  ASSERT_EQ(stateHost_dataPoint(&nowhere, 0), 0);
  EXPECT_EQ(dgnHost_activeCommandName(), 0);
}

TEST_F(SetTool, AnElementGivesAFeatureItsSymbologyButAGroupIsLeftAlone) {
  gSettings.tools.ToolsDrawingScale.UseScale = 0;
  gSettings.dialog.feature.iSettingsMode = TOOLSSET_FeaturesFromElement;
  QVLIB_SYMBOLOGYFEATURE* group = select("G");
  const int groupType = group->options.featureType;
  // In mode 2 groups are refused one by one, so the call shows its box but returns false. In mode
  // 3 the same refusal returns true.
  EXPECT_FALSE(toolsSet_applyToLocatedElement(tree, text, model, 1));
  ASSERT_GE(dlgHost_shownCount(), 1);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_EQ(std::u16string(box.text), toolsTexts::kSetGroup);
  EXPECT_EQ(group->options.featureType, groupType) << "the group is unchanged";
  group->flags &= ~FEATURE_FLAG_Selected;

  // A text element into a linear feature: the types differ, so the whole block is replaced but
  // the name stays.
  QVLIB_SYMBOLOGYFEATURE* line = select("line");
  std::strcpy(line->options.name, "Road edge");
  // Without the automatic-name flag the name must survive, even though the whole options block is
  // replaced.
  line->flags &= ~FEATURE_FLAG_AutoName;
  EXPECT_FALSE(toolsSet_applyToLocatedElement(tree, text, model, 1));
  EXPECT_EQ(line->options.featureType, FEATURE_TYPE_Text);
  EXPECT_STREQ(line->options.name, "Road edge");
  EXPECT_DOUBLE_EQ(line->options.symbology.textHeight, read(text)->textHeight);

  // Two selected features are confirmed first; Cancel changes neither.
  QVLIB_SYMBOLOGYFEATURE* note = select("note");
  const int noteType = note->options.featureType;
  std::strcpy(line->options.name, "kept");
  // Sets the type back to linear, so an unwanted second take from the text element would show as a
  // change of type.
  line->options.featureType = FEATURE_TYPE_Linear;
  // Queued before the call because the confirmation box opens and is answered inside it.
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  EXPECT_TRUE(toolsSet_applyToLocatedElement(tree, text, model, 1));
  EXPECT_EQ(line->options.featureType, FEATURE_TYPE_Linear);
  EXPECT_EQ(note->options.featureType, noteType);
}

TEST_F(SetTool, TheSelectedFeatureMakesTheActiveSettingsAndSaysSo) {
  QVLIB_SYMBOLOGYFEATURE* note = select("note");
  note->options = *feature;
  std::strcpy(note->options.name, "note");
  toolsSet_activeFromFeature();
  EXPECT_EQ(std::u16string(outputHost_getField(MSG_FIELD_Temporary)), u"Active Settings set for 'note'");
  note->flags &= ~FEATURE_FLAG_Selected;
  select("G");
  toolsSet_activeFromFeature();
  DlgHostMessageBox box{};
  // Box 0 is the group's refusal, so the successful call for note before it showed no box.
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_EQ(std::u16string(box.text), toolsTexts::kSelectAFeature);
}

}  // namespace
