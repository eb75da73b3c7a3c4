// Features applied to elements: the match and its first-match visitor, rewriting the selection
// with its report, the model-template check, and previews per feature type (texts read back,
// the preview drawn into a dialog rectangle).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/tree/featureApply.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dimstyle/mdlDim.h"
#include "host/output/MessageCenter.h"
#include "host/testing/DgnFixture.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvView/qvView.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using featureTest::find;

// Checks how features match, rewrite and preview elements, using a small design file that is built
// afresh for each test. SetUp makes three lines, a text and a tree with a group G holding kerb,
// followed by wall, and gives the three nodes the same options: linear, lines accepted, level
// Road. Only wall also tests colour. The tests change these options through references into the
// tree, so later steps in a test depend on what earlier steps left there. Dialogs and message
// centre are scripted hosts, reset before and after, whose posted entries the tests read back.
class FeatureApply : public ::testing::Test {
 protected:
  // The file has to be activated before the active model is fetched, and the tree is built last so
  // that its options can be filled in. The line onRoad has level Road and colour 3, so it
  // satisfies kerb but fails wall, which wants colour 1. The lines line1 and line2 sit on level
  // Other and fail both.
  void SetUp() override {
    dgnTest::FileBuilder fb(u"apply.dgn");
    road = fb.Level(u"Road");
    other = fb.Level(u"Other");
    auto m = fb.Model();
    line1 = m.OnLevel(other).Colour(3).Line({0, 0, 0}, {10, 0, 0});
    line2 = m.OnLevel(other).Colour(3).Line({0, 5, 0}, {10, 5, 0});
    onRoad = m.OnLevel(road).Colour(3).Line({0, 9, 0}, {10, 9, 0});
    text = m.OnLevel(other).Text(u"abc", {0, 0, 0}, 1);
    fb.Activate();
    model = mdlModelRef_getActive();
    // The match cache, the scripted dialogs, the message centre and the selection outlive a single
    // test, so they are emptied here to keep results independent of test order.
    comSymbMatch::clearCache();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    outputHost_reset();
    mdlSelect_freeAll();
    tree = featureTest::build("T\n  G/\n    kerb\n  wall\n");
    for (const char* name : {"G", "kerb", "wall"}) {
      QVLIB_SYMBOLOGYDIALOG& o = find(tree, name)->options;
      o.featureType = FEATURE_TYPE_Linear;
      o.switches.allowedElementTypes[3] = 1;
      o.switches.levelOn = 1;
      std::strcpy(o.symbology.levelName, "Road");
      o.symbology.elementType = 3;
    }
    find(tree, "wall")->options.switches.colourOn = 1;
    find(tree, "wall")->options.symbology.colour = 1;
  }
  void TearDown() override {
    featureTable_destroyList(&tree);
    mdlSelect_freeAll();
    dlgHost_reset();
    outputHost_reset();
  }
  // Reads the element from the file again on each call, so a test that calls it after a rewrite
  // sees the stored symbology and not a copy taken earlier.
  std::unique_ptr<QVLIB_ELEMENTSYMBOLOGY> read(UInt32 pos) {
    auto s = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    MSElement el{};
    mdlElement_read(&el, model, pos);
    qvSymb_readFromElement(nullptr, &el, pos, model, s.get());
    return s;
  }
  // Returns the brief text of the newest posted entry, or an empty string when nothing was posted
  // or the entry has no brief text.
  std::u16string lastReport() {
    int n = outputHost_postedCount();
    MessageCenterEntry const* e = n ? outputHost_getPosted(n - 1) : nullptr;
    return e && e->brief ? std::u16string(e->brief) : std::u16string();
  }
  // The buffer is zeroed first, so a descriptor from which no text is extracted gives an empty
  // string. The caller keeps ownership of the descriptor.
  std::u16string textOf(MSElementDescrP d) {
    WChar out[1024] = {};
    mdlText_extractStringsFromDscr(out, 1024, d);
    return out;
  }

  LevelId road = 0, other = 0;
  UInt32 line1 = 0, line2 = 0, onRoad = 0, text = 0;
  DgnModelRefP model = nullptr;
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
};

TEST_F(FeatureApply, GroupsNeverMatchAndTheFirstFeatureInTreeOrderWins) {
  auto sym = read(onRoad);
  QVLIB_SYMBOLOGYFEATURE* kerb = find(tree, "kerb");
  // The drawing scale of 5.0 must not matter here, because the flag before it says that no drawing
  // scale is used.
  EXPECT_TRUE(feature_matchBySymbology(kerb, sym.get(), true, false, 5.0, 0, 0, false, nullptr, nullptr, nullptr,
                                       model));
  EXPECT_FALSE(feature_matchBySymbology(kerb, read(line1).get(), true, false, 1.0, 0, 0, false, nullptr, nullptr,
                                        nullptr, model));
  // The group carries the same options and never matches; nor does a separator or a null.
  EXPECT_FALSE(feature_matchBySymbology(find(tree, "G"), sym.get(), true, false, 1.0, 0, 0, false, nullptr, nullptr,
                                        nullptr, model));
  // A copy is changed instead of the tree, so kerb itself stays linear for the walk below.
  QVLIB_SYMBOLOGYFEATURE separator = *kerb;
  separator.options.featureType = FEATURE_TYPE_Separator;
  EXPECT_FALSE(feature_matchBySymbology(&separator, sym.get(), true, false, 1.0, 0, 0, false, nullptr, nullptr,
                                        nullptr, model));
  EXPECT_FALSE(feature_matchBySymbology(nullptr, sym.get(), true, false, 1.0, 0, 0, false, nullptr, nullptr, nullptr,
                                        model));
  // The wall wants colour 1 as well: the walk passes the group and stops at the kerb.
  QVLIB_SYMBOLOGYFEATURE* first = featureTable_modifyFeatureListV(feature_matchBySymbologyVAList, tree, sym.get(), 1,
                                                                  0, 1.0, 0.0, 0.0, 0, (WCharCP) nullptr,
                                                                  (QVLIB_MISMATCHFLAGS*)nullptr, model);
  EXPECT_EQ(first, kerb);
  // The level becomes "Xoad", so kerb no longer fits the element on Road. Wall still fits by level
  // but wants colour 1 where the element has 3, which leaves the walk without a match. The doubles
  // in these calls need their decimal points, since variable arguments are not converted to the
  // type the visitor reads.
  kerb->options.symbology.levelName[0] = 'X';
  EXPECT_EQ(featureTable_modifyFeatureListV(feature_matchBySymbologyVAList, tree, sym.get(), 1, 0, 1.0, 0.0, 0.0, 0,
                                            (WCharCP) nullptr, (QVLIB_MISMATCHFLAGS*)nullptr, model),
            nullptr);
  // The texts of the comparison name what differs.
  WCharP texts = nullptr;
  // With stopAtFirst false the comparison goes on past the first difference. Wall agrees on the
  // level and differs in colour, 1 against 3, so the colour must be named in the texts. The search
  // leaves out the first letter to accept either case.
  EXPECT_FALSE(feature_matchBySymbologyExt(find(tree, "wall"), sym.get(), true, false, 1.0, 0, 0, false, nullptr,
                                           &texts, false, model));
  ASSERT_NE(texts, nullptr);
  EXPECT_NE(std::u16string(texts).find(u"olour"), std::u16string::npos) << rt::toUtf8(texts);
  // The comparison allocates the text block and the caller has to release it with the matching
  // free function.
  dlmSystem_mdlFree(texts);
}

TEST_F(FeatureApply, RewritingTheSelectionReportsWhatChanged) {
  QVLIB_SYMBOLOGYDIALOG const& kerb = find(tree, "kerb")->options;
  std::strcpy(find(tree, "kerb")->options.name, "Kerb");
  // Two lines and a text: the text does not fit a linear feature.
  for (UInt32 pos : {line1, line2, text}) ASSERT_EQ(mdlSelect_addElement(pos, model, false), 0);
  // The report counts the successes against the whole selection: two lines fit and the text is
  // refused, which gives "2 of 3". A refused element does not stop the others from being
  // rewritten.
  feature_setBySelection(&kerb);
  EXPECT_EQ(lastReport(), u"2 of 3 elements changed to 'Kerb'.");
  EXPECT_STREQ(read(line1)->levelName, "Road");
  EXPECT_STREQ(read(line2)->levelName, "Road");
  // The selection is empty after the rewrite, so the steps below start from nothing and add just
  // the elements they need.
  EXPECT_EQ(mdlSelect_numSelected(), 0);
  EXPECT_EQ(dlgHost_unansweredCount(), 0);

  ASSERT_EQ(mdlSelect_addElement(text, model, false), 0);
  feature_setBySelection(&kerb);
  EXPECT_EQ(lastReport(), featureText::kOneNotChanged);

  // This line already lies on Road from the first pass. It is still counted as changed, so the
  // report counts successful rewrites and not actual differences.
  ASSERT_EQ(mdlSelect_addElement(line1, model, false), 0);
  feature_setBySelection(&kerb);
  EXPECT_EQ(lastReport(), u"1 element changed to 'Kerb'.");
  for (UInt32 pos : {line1, line2}) ASSERT_EQ(mdlSelect_addElement(pos, model, false), 0);
  feature_setBySelection(&kerb);
  EXPECT_EQ(lastReport(), u"2 elements changed to 'Kerb'.");

  // Without a selection nothing happens.
  int posted = outputHost_postedCount();
  // The selection was emptied by the previous call, so this run must leave the number of posted
  // entries as it was.
  feature_setBySelection(&kerb);
  EXPECT_EQ(outputHost_postedCount(), posted);
  // One element: incompatible types are refused without a write.
  EXPECT_EQ(feature_writeToElement(&kerb, text, 0, model, false, false, false, nullptr), kError);
  // No element of this small file lies at that position, so this covers a failing read, while the
  // call above covers an element type the feature does not accept.
  EXPECT_EQ(feature_writeToElement(&kerb, 999999, 0, model, false, false, false, nullptr), kError);
  EXPECT_EQ(feature_writeToElement(&kerb, onRoad, 0, model, false, false, false, nullptr), 0);
}

TEST_F(FeatureApply, AModelTemplateLimitsWhereAFeatureMayBePlaced) {
  QVLIB_SYMBOLOGYFEATURE* kerb = find(tree, "kerb");
  WChar message[FEATUREAPPLY_MESSAGE_SIZE] = u"untouched";
  // The template test is still switched off, so the feature is allowed in the model; a null
  // feature is allowed as well.
  EXPECT_TRUE(feature_isAllowedInModel(kerb, model, message));
  EXPECT_TRUE(feature_isAllowedInModel(nullptr, model, message));
  kerb->options.switches.modelNameOn = 1;
  std::strcpy(kerb->options.symbology.fileModelName, "other*.dgn");
  EXPECT_FALSE(feature_isAllowedInModel(kerb, model, message));
  std::u16string text(message);
  // Searching backwards from position 0 can only succeed at the very start, so this is a prefix
  // test. What follows the file name in the message is left open.
  EXPECT_EQ(text.rfind(u"WARNING: This feature should only be placed in a design/model matching the template: "
                       u"'other*.dgn'.\n\nThe current design/model is named: 'apply.dgn",
                       0),
            0u)
      << rt::toUtf8(text);
  EXPECT_FALSE(feature_isAllowedInModel(kerb, model, nullptr));
  // The template is a list separated by semicolons, and one fitting entry is enough: "other.dgn"
  // fails for apply.dgn, but "app*.dgn" accepts it.
  std::strcpy(kerb->options.symbology.fileModelName, "other.dgn;app*.dgn");
  EXPECT_TRUE(feature_isAllowedInModel(kerb, model, nullptr));
}

TEST_F(FeatureApply, PreviewsShowWhatTheFeatureDraws) {
  QVLIB_SYMBOLOGYFEATURE* f = find(tree, "kerb");
  QVLIB_SYMBOLOGYDIALOG& o = f->options;
  std::strcpy(o.name, "label");
  // A missing cell of a short name: two capitalised lines, drawn in colour 0.
  o.featureType = FEATURE_TYPE_Cell;
  o.switches.cellNameOn = 1;
  std::strcpy(o.symbology.cellName, "abc");
  MSElementDescrP d = feature_getPreviewElmDSP(f, nullptr, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(textOf(d), u"CELL 'ABC'\nNOT FOUND");
  // The values start at 9 so that the expected colour 0 can only come from the call having written
  // it.
  UInt32 colour = 9, weight = 9;
  Int32 style = 9;
  mdlElement_getSymbology(&colour, &weight, &style, &mdlElmdscr_next(d, true)->el);
  EXPECT_EQ(colour, 0u);
  mdlElmdscr_freeAll(&d);
  // The longer name moves to a line of its own: "abc" shares the first line with the word CELL,
  // whereas these twelve letters give three lines.
  std::strcpy(o.symbology.cellName, "longcellname");
  d = feature_getPreviewElmDSP(f, nullptr, nullptr);
  EXPECT_EQ(textOf(d), u"CELL\n'LONGCELLNAME'\nNOT FOUND");
  mdlElmdscr_freeAll(&d);

  // A cell that is found previews as that cell: from the feature's own library, or from the
  // library text given when the feature names none.
  rt::testing::TempDir cells;
  std::string library = cells / "kerbs.cel";
  ASSERT_EQ(dgnTest::writeCellLibrary(library, {u"KERB", u"ROAD"}), 0);
  // The first pass names the library in the feature and passes no text. The second switches the
  // feature's library off, empties its path and passes the same path as the text argument, so both
  // routes must find the cell ROAD.
  for (bool ownLibrary : {true, false}) {
    SCOPED_TRACE(ownLibrary);
    o.switches.cellLibraryOn = ownLibrary;
    std::snprintf(o.symbology.cellLibrary, sizeof o.symbology.cellLibrary, "%s", ownLibrary ? library.c_str() : "");
    std::strcpy(o.symbology.cellName, "ROAD");
    d = feature_getPreviewElmDSP(f, nullptr, ownLibrary ? nullptr : rt::fromUtf8(library).c_str());
    ASSERT_NE(d, nullptr);
    auto s = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    qvSymb_readFromElement(d, &d->el, 0, model, s.get());
    EXPECT_EQ(s->elementType, MSELM_TYPE_CellHeader);
    EXPECT_STREQ(s->cellName, "ROAD");
    mdlElmdscr_freeAll(&d);
  }
  o.switches.cellLibraryOn = 0;
  o.symbology.cellLibrary[0] = 0;

  // A text feature with a short name and no text value: the name and the description.
  o.featureType = FEATURE_TYPE_Text;
  std::strcpy(o.description, "Road label");
  d = feature_getPreviewElmDSP(f, nullptr, nullptr);
  EXPECT_EQ(textOf(d), u"Feature Name: 'label'\nDescription: Road label");
  mdlElmdscr_freeAll(&d);
  // The given text replaces the name and description while the feature has no text value of its
  // own. The next step sets such a value and passes no text.
  d = feature_getPreviewElmDSP(f, nullptr, u"Given");
  EXPECT_EQ(textOf(d), u"Given");
  mdlElmdscr_freeAll(&d);
  std::strcpy(o.symbology.textString, "Main Street");
  d = feature_getPreviewElmDSP(f, nullptr, nullptr);
  EXPECT_EQ(textOf(d), u"Main Street");
  mdlElmdscr_freeAll(&d);

  // Geometry per type, drawn into a dialog rectangle; types 4 and 5 have none.
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_registerDefinition(9100, R"({"title": "Preview", "extent": [0, 0, 200, 200], "items": [
    {"type": "gnrc", "id": 1, "extent": [0, 0, 180, 180]}]})", &error), 0) << error;
  rt::testing::TempDir dir;
  for (int type : {FEATURE_TYPE_Linear, FEATURE_TYPE_Shape, FEATURE_TYPE_Hatch, FEATURE_TYPE_Any,
                   FEATURE_TYPE_Text, FEATURE_TYPE_Cell, FEATURE_TYPE_Dimension, FEATURE_TYPE_Note}) {
    SCOPED_TRACE(type);
    o.featureType = type;
    d = feature_getPreviewElmDSP(f, nullptr, nullptr);
    ASSERT_NE(d, nullptr);
    if (type == FEATURE_TYPE_Linear) {
      auto s = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
      qvSymb_readFromElement(d, &d->el, 0, model, s.get());
      EXPECT_STREQ(s->levelName, "Road");  // the feature's symbology
    }
    // A dialog is opened for each type and closed at the end of the pass, so the bounds read below
    // belong to one preview only.
    MSDialogP db = mdlDialog_open(nullptr, 9100);
    ASSERT_NE(db, nullptr);
    BSIRect rect{10, 10, 209, 209};
    EXPECT_EQ(qvElm_drawToWindow(d, model, db, &rect, false, false, 0), 0);
    BSIRect drawn{};
    ASSERT_EQ(dialogMgr_drawnBounds(db, -1, &drawn), 0);
    EXPECT_GE(drawn.originX, rect.originX);
    EXPECT_LE(drawn.cornerX, rect.cornerX);
    // A width above 10 shows that something visible was drawn, since a status of 0 alone would
    // also fit an empty picture.
    EXPECT_GT(drawn.cornerX - drawn.originX, 10);
    std::u16string png = dir.win("preview.png");
    ASSERT_EQ(dialogMgr_writePng(db, png.c_str()), 0);
    EXPECT_GT(std::filesystem::file_size(dir / "preview.png"), 0u);
    mdlDialog_closeDialog(db);
    mdlElmdscr_freeAll(&d);
  }
  // Dimensions and notes show their text at 2.5 s: s is 3.5 master units, or the feature's text
  // height when its text-size switch is on.
  struct HeightCase {
    int type;
    bool heightOn;
    double expected;
  } heights[] = {{FEATURE_TYPE_Dimension, false, 8.75}, {FEATURE_TYPE_Dimension, true, 5.0},
                 {FEATURE_TYPE_Note, false, 8.75}, {FEATURE_TYPE_Note, true, 5.0}};
  for (const HeightCase& c : heights) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.heightOn);
    o.featureType = c.type;
    o.switches.textHeightOn = c.heightOn;
    o.symbology.textHeight = 2.0;
    d = feature_getPreviewElmDSP(f, nullptr, nullptr);
    ASSERT_NE(d, nullptr);
    // The text descriptor is separate from the preview it was taken from, so both are freed at the
    // end of the pass.
    MSElementDescrP text = nullptr;
    ASSERT_EQ(mdlDim_getTextDescr(&text, &d->el, model, 0, DIMTEXT_PART_Display), 0);
    auto s = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    qvSymb_readFromElement(text, &text->el, 0, model, s.get());
    EXPECT_NEAR(s->textHeight, c.expected, 1e-9);
    mdlElmdscr_freeAll(&text);
    mdlElmdscr_freeAll(&d);
  }
  o.switches.textHeightOn = 0;
  // The solid is made (the host draws no solids).
  o.featureType = FEATURE_TYPE_3DObject;
  d = feature_getPreviewElmDSP(f, nullptr, nullptr);
  EXPECT_NE(d, nullptr);
  mdlElmdscr_freeAll(&d);
  o.featureType = FEATURE_TYPE_Unknown;
  EXPECT_EQ(feature_getPreviewElmDSP(f, nullptr, nullptr), nullptr);
  o.featureType = FEATURE_TYPE_Separator;
  EXPECT_EQ(feature_getPreviewElmDSP(f, nullptr, nullptr), nullptr);
  EXPECT_EQ(feature_getPreviewElmDSP(nullptr, nullptr, nullptr), nullptr);
  dialogMgr_reset();
}

}  // namespace
