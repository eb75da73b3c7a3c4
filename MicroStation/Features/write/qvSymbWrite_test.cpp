// Writing a feature's symbology to an element over the host's modify protocol: the element read
// back field by field, the fix modes, the size limit, missing levels and the undo step.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Features/write/qvSymbWrite.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "platform/rt_convert.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlUndo.h"
#include "host/dialog/MessageBox.h"
#include "host/testing/DgnFixture.h"
#include "qvStatus/qvStatus.h"

namespace {

// The size comes from the element itself, so comparisons cover the whole stored element and not
// the unused rest of the MSElement buffer. A position that cannot be read gives an empty vector.
std::vector<uint8_t> bytesAt(UInt32 pos, DgnModelRefP model) {
  MSElement el{};
  if (mdlElement_read(&el, model, pos) != 0) return {};
  auto const* p = reinterpret_cast<uint8_t const*>(&el);
  return std::vector<uint8_t>(p, p + mdlElement_size(&el));
}

// Fixture for the tests that write to a real element: a test adjusts options, calls write() and
// then looks at its status, at written and newPos, and at after, the element as read back.
class SymbWrite : public ::testing::Test {
 protected:
  // The line differs from the feature in all four switched-on properties: level Other against
  // Road, colour 3 against 1, weight 1 against 2, style 0 against 2. Some tests call this again by
  // hand to get a fresh file. Only the option fields named below are set again then; whatever else
  // a test put into options stays.
  void SetUp() override {
    dgnTest::FileBuilder fb(u"write.dgn");
    road = fb.Level(u"Road");
    other = fb.Level(u"Other");
    fb.LineStyle(10, u"Dash");
    auto m = fb.Model();
    model = m.Ref();
    linePos = m.OnLevel(other).Colour(3).Weight(1).Style(0).Class(0).Line({0, 0, 0}, {10, 0, 0});
    fb.Activate();
    model = mdlModelRef_getActive();
    comSymbMatch::clearCache();
    // The count of shown boxes starts again from here, and the tests that expect exactly one box
    // rely on that.
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    // A linear feature: level Road, colour 1, weight 2, style 2.
    QVLIB_SYMBOLOGYDIALOG& o = *options;
    o.featureType = FEATURE_TYPE_Linear;
    // The index is the element type: 3 is a line. The cell test switches on 2 in the same way.
    o.switches.allowedElementTypes[3] = 1;
    o.switches.levelOn = o.switches.colourOn = o.switches.weightOn = o.switches.styleOn = 1;
    std::strcpy(o.symbology.levelName, "Road");
    o.symbology.colour = 1;
    o.symbology.weight = 2;
    std::strcpy(o.symbology.lineStyle, "2");
    o.symbology.elementType = 3;
  }

  // Reads the element, writes the feature through the host's modify call, reads it back.
  int write(int fixMode, bool silent = false, UInt32 pos = 0) {
    // Position 0 stands for the fixture's line, so tests with an element of their own must pass
    // its position.
    if (!pos) pos = linePos;
    MSElement el{};
    mdlElement_read(&el, model, pos);
    // The writer gets the symbology as it was before the write, taken by the same reader that
    // later fills after, so both sides of a comparison come from one source.
    qvSymb_readFromElement(nullptr, &el, pos, model, before.get());
    QVLIB_SYMBOLOGYWRITE c{};
    c.featureOptions = options.get();
    c.elementSymbology = before.get();
    c.filePos = pos;
    c.fixMode = fixMode;
    c.silent = silent;
    // Stays 1 even for a silent write, so silent alone makes the difference between the two modes
    // in these tests.
    c.interactive = 1;
    int status = mdlModify_elementSingle(model, pos, reinterpret_cast<MdlModifyFunc>(&qvSymb_writeToElement), &c,
                                         &newPos);
    written = c.written;
    // Reads at the position the modify call reported rather than at pos, because a modified
    // element need not stay where it was.
    mdlElement_read(&el, model, newPos);
    qvSymb_readFromElement(nullptr, &el, newPos, model, after.get());
    return status;
  }

  // A write of the line that the writer refuses: the error result, nothing written, the bytes as
  // they were and one box (answered OK), which is returned.
  DlgHostMessageBox refused() {
    std::vector<uint8_t> old = bytesAt(linePos, model);
    // The answer has to be queued before the write, since the box opens and is answered inside it.
    dlgHost_pushAnswer(ACTIONBUTTON_OK);
    EXPECT_EQ(write(2), MODIFY_STATUS_ERROR);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(bytesAt(linePos, model), old);
    // Counts every box since the last SetUp, so this helper fits only once between two SetUps: a
    // second refusal with a box would make the count 2.
    EXPECT_EQ(dlgHost_shownCount(), 1);
    DlgHostMessageBox box{};
    dlgHost_getShownBox(0, &box);
    return box;
  }

  LevelId road = 0, other = 0;
  DgnModelRefP model = nullptr;
  UInt32 linePos = 0, newPos = 0;
  uint8_t written = 0;
  std::unique_ptr<QVLIB_SYMBOLOGYDIALOG> options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  // before is handed to the writer as its view of the element; after is filled by write() and is
  // what the assertions read.
  std::unique_ptr<QVLIB_ELEMENTSYMBOLOGY> before = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  std::unique_ptr<QVLIB_ELEMENTSYMBOLOGY> after = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
};

// Each row: a change of the feature, the fix mode, and the fields expected after the write.
TEST_F(SymbWrite, FeatureChangeAndFixModeGiveTheFieldsReadBack) {
  struct Row {
    const char* what;
    std::function<void(QVLIB_SYMBOLOGYDIALOG&)> change;
    int fixMode;
    const char* level;
    int colour, weight;
    const char* style;
    int elementClass;
  };
  Row const rows[] = {
      {"every switched-on property", [](QVLIB_SYMBOLOGYDIALOG&) {}, 2, "Road", 1, 2, "2", 0},
      {"fix mode 1 writes the failed ones", [](QVLIB_SYMBOLOGYDIALOG&) {}, 1, "Road", 1, 2, "2", 0},
      // Colour 3 lies in the feature's range 1-5: fix mode 1 keeps it, fix mode 2 writes 1.
      {"a colour that passes by range is kept in fix mode 1",
       [](QVLIB_SYMBOLOGYDIALOG& o) {
         o.switches.colourRangeOn = 1;
         std::strcpy(o.colourRange, "1-5");
       },
       1, "Road", 3, 2, "2", 0},
      {"and written in fix mode 2",
       [](QVLIB_SYMBOLOGYDIALOG& o) {
         o.switches.colourRangeOn = 1;
         std::strcpy(o.colourRange, "1-5");
       },
       2, "Road", 1, 2, "2", 0},
      {"switches off leave the property", [](QVLIB_SYMBOLOGYDIALOG& o) { o.switches.weightOn = o.switches.levelOn = 0; },
       2, "Other", 1, 1, "2", 0},
      {"ByLevel style", [](QVLIB_SYMBOLOGYDIALOG& o) { std::strcpy(o.symbology.lineStyle, "ByLevel"); }, 2, "Road", 1,
       2, "ByLevel", 0},
      {"class", [](QVLIB_SYMBOLOGYDIALOG& o) {
         o.switches.classOn = 1;
         o.symbology.elementClass = 2;
       },
       2, "Road", 1, 2, "2", 2},
  };
  // The rows share one options object and run in order. colourRangeOn, set by the third and fourth
  // rows, is still on in the later ones; they use fix mode 2, which writes colour 1 regardless of
  // the range. A fix mode 1 row added behind them would keep colour 3 unless it clears the switch.
  for (Row const& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    r.change(*options);
    EXPECT_EQ(write(r.fixMode), MODIFY_STATUS_REPLACE);
    EXPECT_EQ(newPos, linePos);
    EXPECT_STREQ(after->levelName, r.level);
    EXPECT_EQ(after->colour, r.colour);
    EXPECT_EQ(after->weight, r.weight);
    // Style names are compared without regard to case here, so the spelling of ByLevel that the
    // reader returns does not matter.
    EXPECT_STRCASEEQ(after->lineStyle, r.style);
    EXPECT_EQ(after->elementClass, r.elementClass);
  }
}

TEST_F(SymbWrite, FixModeOneWithOnlyAColourFailureWritesOnlyTheColour) {
  // Weight 1 and level Other pass by their ranges, style 0 is the element's; only the colour fails.
  std::strcpy(options->symbology.lineStyle, "0");
  // The feature itself still asks for weight 2 and level Road, so writing either by mistake would
  // show in the values checked below.
  options->switches.weightRangeOn = options->switches.levelRangeOn = 1;
  std::strcpy(options->weightRange, "0-1");
  std::strcpy(options->levelRange, "Other");
  ASSERT_EQ(write(1), MODIFY_STATUS_REPLACE);
  EXPECT_EQ(after->colour, 1);
  EXPECT_EQ(after->weight, 1);
  EXPECT_STREQ(after->levelName, "Other");
  EXPECT_STREQ(after->lineStyle, "0");
}

TEST(SymbWriteStyle, CustomStyleIsWrittenAgainOnlyForAnotherNameOrAScaleChangeOfAHundredth) {
  // Traced by row: 1.0 against 1.005 differs by 0.005, below 0.01, so nothing is written; 1.02
  // differs by 0.02 and is written, but not with the scale switch off; "dash" is written although
  // the scales are equal.
  struct Row {
    const char* element;
    double elementScale, featureScale;
    bool scaleOn, expected;
  } const rows[] = {
      {"Dash", 1.0, 1.005, true, false}, {"Dash", 1.0, 1.02, true, true}, {"Dash", 1.0, 1.02, false, false},
      {"dash", 1.0, 1.0, true, true},  // names compare exactly
  };
  for (Row const& r : rows) {
    SCOPED_TRACE(r.featureScale);
    EXPECT_EQ(qvSymbWrite_customStyleNeedsWrite(r.element, "Dash", r.scaleOn, r.elementScale, r.featureScale),
              r.expected);
  }
}

TEST_F(SymbWrite, CustomStyleIsSetByItsName) {
  std::strcpy(options->symbology.lineStyle, "Dash");
  ASSERT_EQ(write(2), MODIFY_STATUS_REPLACE);
  EXPECT_STREQ(after->lineStyle, "Dash");
}

TEST_F(SymbWrite, AnExtendedColourIsWrittenFromItsRgbNeverAsTheIndex) {
  // Colour 300 is no table index: the element gets the colour the file's colour map gives the
  // feature's RGB triple (a true colour where the table lacks it), and the rest is written.
  options->symbology.colour = 300;
  options->symbology.rgb[0] = 1, options->symbology.rgb[1] = 2, options->symbology.rgb[2] = 3;
  ASSERT_EQ(write(2), MODIFY_STATUS_REPLACE);
  MSElement el{};
  mdlElement_read(&el, model, newPos);
  UInt32 colour = 0;
  mdlElement_getSymbology(&colour, nullptr, nullptr, &el);
  // The lower three bytes, 01 02 03, are the feature's RGB triple in order; the index 300 would
  // have read 0x12C.
  EXPECT_EQ(colour, 0x01010203u);
  EXPECT_EQ(after->weight, 2);
  EXPECT_STREQ(after->levelName, "Road");
}

TEST_F(SymbWrite, ElementAboveTheMaximumSizeIsRefusedWithTheKilobyteText) {
  options->switches.sizeOn = 1;
  options->switches.sizeIsMemory = 1;
  options->symbology.sizeKB = 0.01;  // a line is above 10 bytes
  DlgHostMessageBox box = refused();
  std::u16string text(box.text ? box.text : u"");
  // The text gives whole kilobytes, so the limit of 0.01 and the size of the small line both
  // appear as 0.
  EXPECT_NE(text.find(u"Size allowed: 0 KB\nSize found: 0 KB."), std::u16string::npos);
  EXPECT_EQ(box.iconType, MessageBoxIconType_Information);

  // With the memory switch off the limit counts components. sizeKB is still 0.01, so the
  // successful write also shows that it is now ignored.
  options->switches.sizeIsMemory = 0;
  options->symbology.componentCount = 1;  // one element is within one component
  EXPECT_EQ(write(2), MODIFY_STATUS_REPLACE);
}

// A feature bound to design/model templates is written only into a model that matches them: in
// another it is refused with the error result, nothing written and the warning naming the templates.
TEST_F(SymbWrite, AFeatureOfOtherDesignModelsIsRefused) {
  options->switches.modelNameOn = 1;
  // Templates are separated by semicolons and may hold wildcards. The fixture's file, write.dgn,
  // fits neither of these two.
  std::strcpy(options->symbology.fileModelName, "other.dgn;plan-*.dgn");
  DlgHostMessageBox box = refused();
  EXPECT_EQ(box.dialogId, DIALOGID_MsgBox);
  EXPECT_EQ(box.iconType, MessageBoxIconType_Warning);
  // rfind with start 0 can match only at the beginning, so this checks the opening of the message
  // and leaves the rest open.
  EXPECT_EQ(std::u16string(box.text).rfind(u"WARNING: This feature can only be written to a design/model matching the "
                                           u"template string:\n'other.dgn;plan-*.dgn'.\n\nYou need to either manually",
                                           0),
            0u);

  std::strcpy(options->symbology.fileModelName, "other.dgn;write.dgn");
  EXPECT_EQ(write(2), MODIFY_STATUS_REPLACE) << "the model's file is one of the templates";
  // Still the one box from the refusal above: the accepted write showed none.
  EXPECT_EQ(dlgHost_shownCount(), 1);
}

TEST_F(SymbWrite, A120KilobyteCellAgainstAHundredKilobyteMaximumIsRefused) {
  // A cell of 50 line strings of 100 points: about 120 kB.
  dgnTest::FileBuilder fb(u"big.dgn");
  fb.Level(u"Road");
  auto m = fb.Model();
  auto cell = m.Cell(u"BIG", {0, 0, 0});
  // 50 strings of 100 points are 5,000 points; at 24 bytes each that is 120,000 bytes before any
  // headers, clearly over the limit of 100 KB.
  std::vector<DPoint3d> points(100);
  for (int k = 0; k < 50; k++) {
    for (size_t i = 0; i < points.size(); i++) points[i] = {double(i), double(k), 0};
    MSElement ls{};
    ASSERT_EQ(mdlLineString_create(&ls, &m.Template(), points.data(), int(points.size())), 0);
    cell.Element(ls);
  }
  UInt32 pos = cell.Add();
  fb.Activate();
  // linePos still belongs to write.dgn from SetUp. That is why the position is passed explicitly
  // below and refused(), which works on linePos, is not used.
  model = mdlModelRef_getActive();
  options->featureType = FEATURE_TYPE_Linear;
  options->switches.allowedElementTypes[2] = 1;
  options->switches.sizeOn = options->switches.sizeIsMemory = 1;
  options->symbology.sizeKB = 100;
  std::vector<uint8_t> old = bytesAt(pos, model);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(write(2, false, pos), MODIFY_STATUS_ERROR);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(bytesAt(pos, model), old);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box{};
  dlgHost_getShownBox(0, &box);
  // The searched text ends after the digits 12, so the last digit of the size, which depends on
  // the element headers, is left open.
  EXPECT_NE(std::u16string(box.text).find(u"Size allowed: 100 KB\nSize found: 12"), std::u16string::npos)
      << rt::toUtf8(box.text);
}

TEST_F(SymbWrite, MissingLevelIsSkippedInSilentModeAndRefusedOtherwise) {
  std::strcpy(options->symbology.levelName, "Missing");
  std::vector<uint8_t> old = bytesAt(linePos, model);
  // The missing level does not stop a silent write: the line stays on Other while the other
  // properties, such as colour 1, are written.
  EXPECT_EQ(write(2, true), MODIFY_STATUS_REPLACE);
  EXPECT_STREQ(after->levelName, "Other");
  EXPECT_EQ(after->colour, 1);

  // The silent write has already changed the line, so the second half needs a fresh file;
  // otherwise it could not show that a refusal leaves the original bytes.
  SetUp();
  std::strcpy(options->symbology.levelName, "Missing");
  old = bytesAt(linePos, model);
  EXPECT_EQ(write(2, false), MODIFY_STATUS_ERROR);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(bytesAt(linePos, model), old);
}

TEST_F(SymbWrite, EveryWriteIsOneUndoStepThatRestoresTheBytes) {
  std::vector<uint8_t> old = bytesAt(linePos, model);
  // With the undo buffer emptied first, the write is the only thing in it, so canUndo being false
  // after a single undo proves that the write made exactly one step.
  mdlUndo_clear();
  ASSERT_EQ(write(2), MODIFY_STATUS_REPLACE);
  // Without a real change the comparison after the undo would hold trivially.
  EXPECT_NE(bytesAt(linePos, model), old);
  ASSERT_TRUE(mdlUndo_canUndo());
  EXPECT_EQ(mdlUndo_undo(), 0);
  EXPECT_EQ(bytesAt(linePos, model), old);
  EXPECT_FALSE(mdlUndo_canUndo());
}

TEST_F(SymbWrite, GuardsWriteNothing) {
  MSElement el{};
  mdlElement_read(&el, model, linePos);
  MSElementDescrP descr = nullptr, out = nullptr;
  mdlElmdscr_read(&descr, linePos, model, 0, nullptr);
  // The context is completed step by step, so each call below fails for one reason: no options, no
  // element, no place for a new descriptor, and finally an element ID that is not the one asked
  // for.
  QVLIB_SYMBOLOGYWRITE c{};
  EXPECT_EQ(qvSymb_writeToElement(&el, &c, model, descr, &out), 0);  // no options
  c.featureOptions = options.get();
  c.elementSymbology = before.get();
  EXPECT_EQ(qvSymb_writeToElement(nullptr, &c, model, descr, &out), 0);
  EXPECT_EQ(qvSymb_writeToElement(&el, &c, model, descr, nullptr), 0);
  c.componentOnly = 1;
  c.elementId = mdlElement_getID(&el) + 1;
  EXPECT_EQ(qvSymb_writeToElement(&el, &c, model, descr, &out), 0);
  EXPECT_EQ(c.written, 0);
  // The descriptor read above belongs to the test and is freed here; the guarded calls do not take
  // it over.
  mdlElmdscr_freeAll(&descr);
}

}  // namespace
