// The drawing scale: the order of its sources, formatting of multi-scale texts, making a scale
// active and publishing it, the default, and the reference display names; the error scale and
// the fence mode and clips.
#include "MicroStation/Tools/toolsDrawingScale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsTestLists.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/testing/DgnFixture.h"
#include "qvDgnFile/qvDgnFile.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "host/ui/Fence.h"
#include "platform/rt_convert.h"
#include "qvConfig/qvConfig.h"
#include "qvData/dgnData.h"
#include "qvListObject/qvListModel.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"

using qv::kError;

namespace {

// Frees the old text before copying the new one, so text must not point into member itself. The
// copy comes from strdup and belongs to the settings, where the fixture's teardown frees it. A
// null text leaves the member null.
void setText(char*& member, const char* text) {
  std::free(member);
  member = text ? strdup(text) : nullptr;
}

auto& ds() { return gSettings.tools.ToolsDrawingScale; }

// Reads the variable back through the configuration rather than through ds(), so a check on it
// proves that the scale was published and not just kept in the settings. The 63 passed for a
// buffer of 64 leaves room for the terminator.
std::string published() {
  WChar value[64] = u"";
  qvConfig_getString(toolsDrawingScaleTexts::kPublishedVariable, value, 63);
  return rt::toUtf8(value);
}

// The settings and the host session are shared by the whole process, so each test begins from the
// table defaults and the teardown frees the texts and resets the session. A test that needs a
// design calls start() first; one that needs just the settings may skip it.
struct DrawingScale : ::testing::Test {
  std::unique_ptr<dgnTest::FileBuilder> fb;
  void SetUp() override {
    mainSettings_setTableDefaults(&gSettings);
    gSettings.config.bDrawingscaleFreeEntry = 1;
  }
  void TearDown() override {
    mainSettings_freeHeapTexts(&gSettings);
    dgnHost_resetSession();
  }
  // A design whose default model attaches the border sheets named, each at 1 / scale.
  void start(std::initializer_list<std::pair<const char16_t*, double>> borders = {}) {
    // The references are added before the file is activated, because the loop below looks them up
    // by index in the active model. That index follows the order of the borders list.
    fb = std::make_unique<dgnTest::FileBuilder>(u"plan-01.dgn");
    fb->Model();
    for (auto const& b : borders) fb->Reference(b.first, nullptr, b.first);
    fb->Activate();
    int i = 0;
    for (auto const& b : borders) {
      // A border sheet for scale 100 is attached at 1 / 100 = 0.01, and the tests expect the panel
      // to turn that back into 100.
      double attachment = 1 / b.second;
      ASSERT_EQ(mdlRefFile_setParameters(&attachment, REFERENCE_SCALE,
                                         mdlRefFile_getByIndex(mdlModelRef_getActive(), i++)),
                0);
    }
  }
  // Returns 0 when a source supplied the scale and kError when none did. The tests pass null for
  // outputs they do not need.
  int find(double* scale, char* multi, const char16_t* sheets) {
    return toolsDrawingScale_find(scale, multi, sheets, false, mdlModelRef_getActive());
  }
};

// The stored scale (50) and the border sheet's scale (100) differ on purpose, so the result tells
// which source was used.
TEST_F(DrawingScale, SourceOrder) {
  start({{u"border.dgn", 100}});
  ASSERT_EQ(dgnData_storeDrawingScaleInDGN(50), 0);
  double scale = 0;
  EXPECT_EQ(find(&scale, nullptr, u"border.dgn"), 0);
  EXPECT_DOUBLE_EQ(scale, 50) << "the stored scale comes before the border sheet";
  // Source 0 is the scale stored in the design and source 2 the border sheet. The border sheet is
  // read even when it is not chosen, which is why ScaleFromRef holds 100 here.
  EXPECT_EQ(ds().DrawingScaleSource, 0);
  EXPECT_DOUBLE_EQ(ds().ScaleFromRef, 100);
  EXPECT_STREQ(ds().MultiScalesFromRef, "") << "one border sheet gives no multi-scale list";
  EXPECT_EQ(published(), "50.00000");

  // Deleting the stored scale takes away the first source, so the same call now falls through to
  // the border sheet.
  ASSERT_EQ(toolsDrawingScale_deleteScale(), 0);
  EXPECT_EQ(find(&scale, nullptr, u"border.dgn"), 0);
  EXPECT_DOUBLE_EQ(scale, 100);
  EXPECT_EQ(ds().DrawingScaleSource, 2);
}

// The list entry A*.dgn has to match both a1.dgn and a2.dgn, which covers the wildcard and the
// difference in case together. The sheets are visited in the order of attachment, so a2.dgn with
// 100 comes last.
TEST_F(DrawingScale, TwoBorderSheetsGiveTheLastAndBothInTheMultiScaleList) {
  start({{u"a1.dgn", 50}, {u"a2.dgn", 100}});
  double scale = 0;
  char multi[256] = "";
  EXPECT_EQ(find(&scale, multi, u"A*.dgn"), 0);
  EXPECT_DOUBLE_EQ(scale, 100) << "the last visited";
  EXPECT_EQ(ds().DrawingScaleSource, 2);
  // The raw list is checked just for a separator. The exact text is checked on the multi output
  // below, where six decimals are kept although the usual minimum is five.
  EXPECT_NE(std::string(ds().MultiScalesFromRef).find(", "), std::string::npos) << ds().MultiScalesFromRef;
  EXPECT_STREQ(multi, "50.000000, 100.000000") << "the border-sheet decimals carry over";
  EXPECT_EQ(ds().MultiScale, 1);
  EXPECT_EQ(ds().MultiScaleSource, 2);
}

// The design is its own border sheet here and has no attachment. The function returns the number
// of sheets found, so 1 is a count and not an error status, and the scale of the active model
// itself is 1.
TEST_F(DrawingScale, TheActiveModelInTheBorderListCountsOne) {
  start();
  double scale = 0;
  EXPECT_EQ(toolsDrawingScale_readBorderRef(&scale, nullptr, u"plan-01.dgn", mdlModelRef_getActive()), 1);
  EXPECT_DOUBLE_EQ(scale, 1);
}

// The value in scale on entry is the fallback: 7 goes in, 7 comes back, and the multi-scale text
// becomes that one scale. The active scale does not take the fallback but is chosen from the
// configured default, so the two differ here.
TEST_F(DrawingScale, NoSourceUsesTheFallbackAndChoosesADefault) {
  start();
  double scale = 7;
  char multi[256] = "x";
  EXPECT_EQ(find(&scale, multi, u"border.dgn"), kError);
  EXPECT_DOUBLE_EQ(scale, 7) << "the fallback";
  EXPECT_EQ(ds().MultiScale, 0);
  EXPECT_STREQ(multi, "7.00000");
  EXPECT_DOUBLE_EQ(ds().ActiveScale, 1) << "no default configured: 1";

  // With free entry off, the default has to be a member of the allowed list: 20 is in 10,20,50 and
  // is taken.
  std::snprintf(gSettings.config.cDrawingscaleDefaultValueA, 32, "%s", "20");
  setText(gSettings.config.cDrawingscaleValuesP, "10,20,50");
  gSettings.config.bDrawingscaleFreeEntry = 0;
  EXPECT_EQ(find(nullptr, nullptr, u""), kError);
  EXPECT_DOUBLE_EQ(ds().ActiveScale, 20) << "the default is in the list";
  std::snprintf(gSettings.config.cDrawingscaleDefaultValueA, 32, "%s", "30");
  // The init call chooses the default again from the changed settings. Since 30 is not in the
  // list, the first member, 10, takes its place, both as a number and as the formatted text.
  toolsDrawingScale_init();
  EXPECT_DOUBLE_EQ(ds().ActiveScale, 10) << "a default outside the list gives its first member";
  EXPECT_STREQ(ds().cCurrentScale, "10.00000");
}

// The first row shows sorting and the removal of duplicates. In the second, 5.0000001 has seven
// decimals, so every member is printed with seven and 5 and 5.0000001 stay apart. With free entry
// off, 3 is dropped because it is not allowed, and in the fourth row the active scale 5 is added.
// The last row drops zero, negative numbers and words.
TEST_F(DrawingScale, FormatMultiScales) {
  start();
  struct Case {
    const char* text;
    double scale;
    bool free;
    const char* allowed;
    const char* expected;
  } cases[] = {
      {"5, 1, 5, 50", 1, true, nullptr, "1.00000, 5.00000, 50.00000"},
      {"5, 1, 5.0000001, 50", 1, true, nullptr, "1.0000000, 5.0000000, 5.0000001, 50.0000000"},
      {"1, 3, 5", 1, false, "1,2,5", "1.00000, 5.00000"},
      {"1, 2", 5, false, "1,2,5", "1.00000, 2.00000, 5.00000"},
      {"0, -2, abc, 4", 4, true, nullptr, "4.00000"},
  };
  for (Case const& c : cases) {
    gSettings.config.bDrawingscaleFreeEntry = c.free;
    // The formatter rewrites the text in place, and the result can be longer than the input ("1,
    // 2" grows to "1.00000, 2.00000, 5.00000"), so each case is copied into a buffer of 256
    // characters.
    char text[256];
    std::snprintf(text, sizeof text, "%s", c.text);
    EXPECT_EQ(toolsDrawingScale_formatMultiscales(text, c.scale, 0, true, c.allowed), 0);
    EXPECT_STREQ(text, c.expected) << c.text;
  }
  // The fourth argument is false here, so the members 1 and 2 are discarded and the text holds the
  // active scale, 2.5.
  char single[256] = "1, 2";
  toolsDrawingScale_formatMultiscales(single, 2.5, 0, false, nullptr);
  EXPECT_STREQ(single, "2.50000") << "without limiting the active scale alone";
}

TEST_F(DrawingScale, FormatKeepsThirtyTwoMembersAndTheActiveScaleAndNeverCutsANumber) {
  start();
  std::string many;
  // The forty numbers take 149 characters with their separators, so the input reaches the
  // formatter whole. Printed with five decimals, the first 32 would need 309, more than the 255
  // that fit, so whole members have to be left out at the end.
  for (int i = 1; i <= 40; ++i) many += (i > 1 ? ", " : "") + std::to_string(i);
  char text[256];
  std::snprintf(text, sizeof text, "%s", many.c_str());
  toolsDrawingScale_formatMultiscales(text, 1000, 0, true, nullptr);
  std::string out = text;
  EXPECT_LE(out.size(), 255u);
  EXPECT_EQ(out.rfind("1.00000, 2.00000", 0), 0u);
  EXPECT_EQ(out.find("33.00000"), std::string::npos) << "members after the 32nd are ignored";
  // Every member is whole: the text ends on a complete number with five decimals.
  EXPECT_EQ(out.size() - out.rfind('.') - 1, 5u) << out;

  // Thirty-two numbers of six digits take 254 characters, just inside the buffer. Formatted, each
  // takes 12 plus 2 for the separator, so 18 members (250 characters) fit and a 19th would have to
  // be cut.
  std::string wide;
  for (int i = 1; i <= 32; ++i) wide += (i > 1 ? ", " : "") + std::to_string(100000 + i);
  std::snprintf(text, sizeof text, "%s", wide.c_str());
  toolsDrawingScale_formatMultiscales(text, 100001, 0, true, nullptr);
  out = text;
  EXPECT_LE(out.size(), 255u);
  EXPECT_EQ(out.size() - out.rfind('.') - 1, 5u) << "the last member is not cut: " << out;
}

TEST_F(DrawingScale, SetScalePrintsWithTheDecimalsAndPublishesTheUnroundedScale) {
  start();
  gSettings.config.bDrawingscaleFreeEntry = 0;
  // Five decimals are the minimum, so 2.123456789 becomes 2.12346, and the number, its text and
  // the published variable must all agree on that value.
  EXPECT_EQ(toolsDrawingScale_setScale(2.123456789, false), 0);
  EXPECT_DOUBLE_EQ(ds().ActiveScale, 2.12346);
  EXPECT_STREQ(ds().cActiveScale, "2.12346");
  EXPECT_EQ(published(), "2.12346");
  // The variable has to be defined at user level, so the level is asked for as well as the value.
  ConfigurationVariableLevel level{};
  ASSERT_EQ(qvConfig_getCfgVarLevel(&level, toolsDrawingScaleTexts::kPublishedVariable), 0);
  EXPECT_EQ(level, ConfigurationVariableLevel::User);

  // Zero and negative scales are refused before the state is touched, so the scale set above is
  // still active afterwards.
  EXPECT_EQ(toolsDrawingScale_setScale(0, false), kError);
  EXPECT_EQ(toolsDrawingScale_setScale(-1, false), kError);
  EXPECT_DOUBLE_EQ(ds().ActiveScale, 2.12346) << "refused scales change nothing";

  // The effective scale is what sizes are multiplied by: the active scale while UseScale is on,
  // and 1.0 while it is off, whatever the active scale holds.
  ds().UseScale = 1;
  EXPECT_DOUBLE_EQ(toolsDrawingScale_getEffective(), 2.12346);
  ds().UseScale = 0;
  EXPECT_DOUBLE_EQ(toolsDrawingScale_getEffective(), 1.0);
  // A settings file may hold a scale of 0: it never scales a size to nothing.
  ds().UseScale = 1;
  ds().ActiveScale = 0;
  EXPECT_DOUBLE_EQ(toolsDrawingScale_getEffective(), 1.0);
  ds().ActiveScale = 2.12346;
}

TEST_F(DrawingScale, SaveAndDeleteTheDesignRecords) {
  start();
  // UseScale is switched off first so that the check below proves that a successful save turns it
  // on.
  ds().UseScale = 0;
  EXPECT_EQ(toolsDrawingScale_save(-3), kError);
  EXPECT_EQ(toolsDrawingScale_save(25), 0);
  EXPECT_EQ(ds().UseScale, 1);
  EXPECT_DOUBLE_EQ(ds().ScaleFromDgn, 25);
  // The scale is read back from the design records as well, because ScaleFromDgn alone would not
  // show that the record was written.
  double stored = 0;
  ASSERT_EQ(dgnData_readDrawingScaleFromDGN(&stored, mdlModelRef_getActive()), 0);
  EXPECT_DOUBLE_EQ(stored, 25);

  // An empty text is refused and does not clear the record; removing the multi-scale list takes
  // the delete call used below.
  EXPECT_EQ(toolsDrawingScale_saveMultiScale(u""), kError);
  EXPECT_EQ(toolsDrawingScale_saveMultiScale(u"10.00000, 25.00000"), 0);
  EXPECT_STREQ(ds().MultiScales, "10.00000, 25.00000");
  char multi[256];
  EXPECT_TRUE(toolsDrawingScale_getMultiScaleFromDgn(multi, mdlModelRef_getActive()));
  EXPECT_STREQ(multi, "10.00000, 25.00000");
  // After the delete, the read must report false and the copy kept in the settings must be empty
  // too, or the panel would go on offering the old list.
  EXPECT_EQ(toolsDrawingscale_deleteMultiscale(), 0);
  EXPECT_FALSE(toolsDrawingScale_getMultiScaleFromDgn(multi, mdlModelRef_getActive()));
  EXPECT_STREQ(ds().MultiScalesFromDgn, "");
}

// The text built for a reference must parse back into the same file and model names. The model is
// optional and its part is left out when it is null, while a missing file name is an error.
TEST_F(DrawingScale, ReferenceDisplayNameRoundTrip) {
  start();
  WChar text[512], file[512], model[512];
  ASSERT_EQ(toolsDrawingScale_getRefDisplayName(text, u"border.dgn", u"A1"), 0);
  EXPECT_EQ(std::u16string(text), u"Attach Ref: 'border.dgn', Model: 'A1'");
  ASSERT_EQ(toolsDrawingScale_setByRefDisplayName(text, file, model), 0);
  EXPECT_EQ(std::u16string(file), u"border.dgn");
  EXPECT_EQ(std::u16string(model), u"A1");
  ASSERT_EQ(toolsDrawingScale_getRefDisplayName(text, u"border.dgn", nullptr), 0);
  EXPECT_EQ(std::u16string(text), u"Attach Ref: 'border.dgn'");
  EXPECT_EQ(toolsDrawingScale_getRefDisplayName(text, nullptr, nullptr), kError);
}

// Display texts as users and older drawings write them: the prefix in any case, blanks around
// the names, a token ended by ','; a text that names no reference reads as no file.
TEST_F(DrawingScale, ReferenceDisplayNameIsReadLeniently) {
  // The rows with "model:" inside the quotes check that a quoted name is taken whole, so the word
  // does not start the model part there. A name without quotes is accepted too.
  start();
  struct Case {
    const char16_t* text;
    const char16_t* file;
    const char16_t* model;
  } cases[] = {
      {u"ATTACH REF: 'b.dgn'", u"b.dgn", u""},
      {u"attach ref:'cd.dgn',  Model: 'A1'", u"cd.dgn", u"A1"},
      {u"Attach Ref:   'cd.dgn' ,Model:'A1' , more", u"cd.dgn", u"A1"},
      {u"Attach Ref: plain.dgn", u"plain.dgn", u""},
      {u"Attach Ref: 'C:\\model:s\\b.dgn', Model: 'M'", u"C:\\model:s\\b.dgn", u"M"},
      {u"Attach Ref: 'model: x.dgn'", u"model: x.dgn", u""},
      {u"Level 5", u"", u""},
      {u"", u"", u""},
  };
  for (Case const& c : cases) {
    // Both outputs start as "old", so an empty result proves that the function cleared them and
    // did not just leave them alone. Text that names no reference still returns 0, so a caller has
    // to test the file name for being empty.
    WChar file[QVDGNFILE_FILE_SIZE] = u"old", model[QVDGNFILE_NAME_SIZE] = u"old";
    EXPECT_EQ(toolsDrawingScale_setByRefDisplayName(c.text, file, model), 0) << rt::toUtf8(c.text);
    EXPECT_EQ(std::u16string(file), c.file) << rt::toUtf8(c.text);
    EXPECT_EQ(std::u16string(model), c.model) << rt::toUtf8(c.text);
  }
  // A name longer than 255 characters is cut there; null arguments are refused.
  const std::u16string longName(300, u'n');
  WChar file[QVDGNFILE_FILE_SIZE] = u"", model[QVDGNFILE_NAME_SIZE] = u"";
  // The model output may be null when the caller wants the file name alone, whereas the text and
  // the file output are required. The 300 letters come back as the first 255.
  ASSERT_EQ(toolsDrawingScale_setByRefDisplayName((u"Attach Ref: '" + longName + u"'").c_str(), file, nullptr), 0);
  EXPECT_EQ(std::u16string(file), longName.substr(0, 255));
  EXPECT_EQ(toolsDrawingScale_setByRefDisplayName(nullptr, file, model), kError);
  EXPECT_EQ(toolsDrawingScale_setByRefDisplayName(u"Attach Ref: 'b.dgn'", nullptr, model), kError);
}

// A maximum above zero is returned as it is, which is why 0.5 wins in the first row over the other
// two values. Without it, the global value is weighed against the minimum, and a minimum of 0
// gives no error scale even for a very large global value.
TEST(ErrorScale, FromTheThreeVariables) {
  dgnTest::FileBuilder fb;
  fb.Model();
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  // The global values in the table are multiples of the model's own resolution, so the cases hold
  // whatever that is: uors * 0.002 stands for 0.002, above the minimum of 0.001, and uors * 0.0005
  // for 0.0005, below it.
  const double uors = qvDgnFile_getUorsByModelRef(model);
  ASSERT_GT(uors, 0);
  struct Case {
    double maximum, minimum, globalUors, expected;
  } cases[] = {
      {0.5, 0.001, 1e9, 0.5},
      {0, 0.001, 0, 0},
      {0, 0.001, uors * 0.002, 0.001},   // coarser than the model's minimum: the minimum
      {0, 0.001, uors * 0.0005, 0},      // finer: no error scale
      {0, 0, 1e9, 0},
  };
  auto& c = gSettings.config;
  for (Case const& k : cases) {
    c.dMaxErrorScale = k.maximum;
    c.dMinMuErrorscale = k.minimum;
    c.dMaxErrorUors = k.globalUors;
    EXPECT_DOUBLE_EQ(tools_getErrorScale(model), k.expected) << k.maximum << " " << k.minimum << " " << k.globalUors;
  }
  // This test does not use the fixture, so it has to clear the three shared settings itself before
  // other tests read them.
  c.dMaxErrorScale = c.dMinMuErrorscale = c.dMaxErrorUors = 0;
  dgnHost_resetSession();
}

TEST(FenceMode, FlagsAndTheVoidFlag) {
  uiHost_resetFence();
  // The mode is kept as two flags: 0 sets neither, 1 sets overlap, 2 sets clip and 3 sets both.
  // Reading the mode back rebuilds it from those flags.
  for (int mode = 0; mode <= 3; ++mode) {
    EXPECT_EQ(tools_setActiveFenceMode(mode), 0);
    EXPECT_EQ(tools_getActiveFenceMode(), mode);
    EXPECT_EQ(mdlFence_getOverlap() != 0, mode == 1 || mode == 3);
    EXPECT_EQ(mdlFence_getClip() != 0, mode >= 2);
  }
  // The loop leaves mode 3 set, so both flags are still on here and the answer 0 comes from the
  // void flag alone.
  mdlFence_setVoid(true);
  EXPECT_EQ(tools_getActiveFenceMode(), 0) << "the void flag reads as inside";
  // Any other value sets the clip flag unless it is 1, and the overlap flag unless it is 2.
  for (int mode : {7, 4, -1}) {
    // The reset comes before each value, because the void flag set above would make the mode read
    // as 0, and flags left by the previous value could hide a missing one.
    uiHost_resetFence();
    EXPECT_EQ(tools_setActiveFenceMode(mode), 0) << mode;
    EXPECT_EQ(tools_getActiveFenceMode(), 3) << mode;
  }
  uiHost_resetFence();
}

TEST(FenceClip, GlobalClipIsReferenceCountedAndArraysMustHoldTheElement) {
  dgnTest::FileBuilder fb;
  auto m = fb.Model();
  // Against the square from 0 to 10 set up below, the first line lies wholly inside, and the
  // second starts inside at 8 and leaves it at 10.
  UInt32 inside = m.Line({2, 2, 0}, {3, 3, 0});
  UInt32 crossing = m.Line({8, 8, 0}, {20, 20, 0});
  fb.Activate();
  uiHost_resetFence();
  // Without a fence no global clip can be made, and the getter then returns null, so callers have
  // to check for that.
  EXPECT_EQ(tools_getGlobalFenceClip(0), kError) << "no fence";
  EXPECT_EQ(tools_getGlobalFenceClipDescrP(), nullptr);
  DPoint3d square[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  ASSERT_EQ(mdlFence_fromPoints(square, 4, 0), 0);
  ASSERT_EQ(tools_getGlobalFenceClip(0), 0);
  // The getter hands out a reference that the caller must release with tools_freeFenceClip. A
  // second global clip is made while this one is held, and the points must still be readable.
  ClipVector* held = tools_getGlobalFenceClipDescrP();
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(tools_getGlobalFenceClip(0), 0) << "a new global clip";
  const DPoint3d* points = nullptr;
  int count = 0;
  EXPECT_EQ(mdlClipVector_getPoints(held, &points, &count), 0) << "the held reference stays valid";
  // Releasing a reference also sets the caller's pointer to null, so a second release through the
  // same pointer finds nothing and returns kError.
  EXPECT_EQ(tools_freeFenceClip(&held), 0);
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(tools_freeFenceClip(&held), kError) << "an empty slot";

  MSElementDescrP in = nullptr, across = nullptr;
  DgnModelRefP model = mdlModelRef_getActive();
  mdlElmdscr_read(&in, inside, model, false, nullptr);
  mdlElmdscr_read(&across, crossing, model, false, nullptr);
  ASSERT_NE(in, nullptr);
  ASSERT_NE(across, nullptr);
  EXPECT_TRUE(tools_isElemInsideGlobalFenceClip(in));
  EXPECT_FALSE(tools_isElemInsideGlobalFenceClip(across));

  ClipVector* small = nullptr;
  // The smaller fence ends at 2.5 and so cuts the line from 2 to 3. The global clip was made from
  // the larger square and is not rebuilt here, so the two clips disagree about the same element.
  DPoint3d corner[] = {{0, 0, 0}, {2.5, 0, 0}, {2.5, 2.5, 0}, {0, 2.5, 0}};
  ASSERT_EQ(mdlFence_fromPoints(corner, 4, 0), 0);
  ASSERT_EQ(toolsFence_getClipByMode(&small, 1), 0);
  ClipVector* global = tools_getGlobalFenceClipDescrP();
  // The null in the middle checks that empty slots are skipped. Without overlap the element must
  // lie wholly inside each clip, so the small one rejects it; with overlap, touching it is enough.
  ClipVector* both[] = {global, nullptr, small};
  EXPECT_FALSE(tools_isElemInsideClipArray(in, both, 3, false, model)) << "inside the first clip only";
  EXPECT_TRUE(tools_isElemInsideClipArray(in, both, 3, true, model)) << "overlap counts";
  ClipVector* none[] = {nullptr, nullptr};
  // An array with nothing but empty slots restricts nothing, so even the crossing line passes. A
  // null element also counts as inside.
  EXPECT_TRUE(tools_isElemInsideClipArray(across, none, 2, false, model));
  EXPECT_TRUE(tools_isElemInsideClipArray(nullptr, both, 3, false, model));

  // The two references held by the test are released separately from the global clip, which has
  // its own call. With no global clip left, the element test accepts everything again.
  tools_freeFenceClip(&small);
  tools_freeFenceClip(&global);
  tools_freeGlobalFenceClip();
  EXPECT_EQ(tools_getGlobalFenceClipDescrP(), nullptr);
  EXPECT_TRUE(tools_isElemInsideGlobalFenceClip(across)) << "no global clip";
  mdlElmdscr_freeAll(&in);
  mdlElmdscr_freeAll(&across);
  uiHost_resetFence();
  dgnHost_resetSession();
}

}  // namespace

namespace {

std::vector<std::u16string> comboRows(ListModelP model) { return toolsTest::columnTexts(model, 0, false); }

// With no allowed values the list falls back to one row, "1 : 1.0"; configured values are shown as
// they were written, so 1 gives "1 : 1". The caller owns the returned model and destroys it.
TEST_F(DrawingScale, ComboRows) {
  ListModelP one = toolsDrawingScale_buildScaleListModel();
  EXPECT_EQ(comboRows(one), (std::vector<std::u16string>{u"1 : 1.0"}));
  mdlListModel_destroy(one, true);
  setText(gSettings.config.cDrawingscaleValuesP, "1, 50");
  ListModelP two = toolsDrawingScale_buildScaleListModel();
  EXPECT_EQ(comboRows(two), (std::vector<std::u16string>{u"1 : 1", u"1 : 50"}));
  mdlListModel_destroy(two, true);
}

// The decimals come from the longest fraction among the allowed values (at least 5), read by the
// list walkers' callbacks; a list model's rows are read in their value column.
TEST_F(DrawingScale, DecimalPlacesFromTheLongestFraction) {
  struct Case {
    const char* allowed;
    int decimals;
  } cases[] = {{"1, 50", 5}, {"[0.5, 2.1234567]", 7}, {"1.12345678901234567890", 15}, {"", 5}};
  // The second case has seven digits in 2.1234567, and the closing bracket must not count as one.
  // The third has twenty and is held to the upper limit of 15, while whole numbers and an empty
  // list give the lower limit of 5.
  for (Case const& c : cases) {
    setText(gSettings.config.cDrawingscaleValuesP, c.allowed);
    EXPECT_EQ(toolsDrawingScale_getDecimalPlaces(), c.decimals) << c.allowed;
  }
  // The callback keeps the larger of the running value and the member's own length: from 2, 1.5
  // changes nothing, 2.125 raises it to 3, and 3 has no fraction. The blank after 2.125 is not
  // counted.
  int longest = 2;
  EXPECT_EQ(qvStringAsList_processMembers(toolsDrawingScale_getLongestDecimal, u"1.5, 2.125 ,3", u",", &longest), 0);
  EXPECT_EQ(longest, 3);
  // The model needs two columns because the row callback reads the second one, so the first stays
  // unset. The fraction of 10.1234 gives the expected 4.
  ListModelP rows = mdlListModel_create(2);
  for (const char16_t* value : {u"1.25", u"10.1234"}) {
    ListRowP row = mdlListRow_create(rows);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 1), value, true);
    mdlListModel_addRow(rows, row);
  }
  longest = 0;
  EXPECT_EQ(qvListModel_processMembersByRow(toolsDrawingScale_getLongestDecimalInRow, rows, 0, -1, &longest), 0);
  EXPECT_EQ(longest, 4);
  mdlListModel_destroy(rows, true);
}

TEST_F(DrawingScale, KeyinsSaveTheArgumentOrTheActiveValues) {
  start();
  // An empty argument saves the active scale, here 40. An argument is trimmed first, and 75 then
  // becomes the active scale as well as the stored one.
  ds().ActiveScale = 40;
  cmd_quorvex_tools_drawingscale_savescale(u"");
  EXPECT_DOUBLE_EQ(ds().ScaleFromDgn, 40);
  cmd_quorvex_tools_drawingscale_savescale(u" 75 ");
  EXPECT_DOUBLE_EQ(ds().ScaleFromDgn, 75);
  EXPECT_DOUBLE_EQ(ds().ActiveScale, 75);
  std::snprintf(ds().MultiScales, sizeof ds().MultiScales, "%s", "10.00000, 75.00000");
  cmd_quorvex_tools_drawingscale_savemultiscale(u"");
  char multi[256];
  ASSERT_TRUE(toolsDrawingScale_getMultiScaleFromDgn(multi, mdlModelRef_getActive()));
  EXPECT_STREQ(multi, "10.00000, 75.00000") << "an empty argument saves MultiScales";
  // The delete is followed by a fresh read from the design, so the 0 shows that no record is left
  // and not just that the setting was cleared.
  cmd_quorvex_tools_drawingscale_deletescale(u"");
  cmd_quorvex_tools_drawingscale_fromdgn(u"");
  EXPECT_DOUBLE_EQ(ds().ScaleFromDgn, 0);
  cmd_quorvex_tools_drawingscale_expanddown(u"");
  EXPECT_EQ(ds().ExpandedMenu, 1);
  cmd_quorvex_tools_drawingscale_shrinkup(u"");
  EXPECT_EQ(ds().ExpandedMenu, 0);
}

TEST_F(DrawingScale, ClosingPromptOverTheBorderSheetScale) {
  start();
  // The question is asked because the design has no stored scale and the active scale, 50, differs
  // from the border sheet's 100.
  ds().UseScale = 1;
  ds().DrawingScaleSource = 0;
  ds().ScaleFromDgn = 0;
  ds().ScaleFromRef = 100;
  ds().ActiveScale = 50;
  dlgHost_reset();
  // In scripted mode the box takes its answer from the queue, so the answer has to be pushed
  // before the call that opens the box.
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  toolsDrawingScale_confirmChanges();
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_NE(std::u16string(box.text).find(u"border sheet scale of 100.000000."), std::u16string::npos);
  EXPECT_DOUBLE_EQ(ds().ActiveScale, 100) << "Cancel restores the border-sheet scale";

  // The queue is emptied so that the one entry counted below must come from this call. The active
  // scale goes back to 50 because Cancel has just made it equal to the border sheet's.
  inputHost_reset();
  ds().ActiveScale = 50;
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  toolsDrawingScale_confirmChanges();
  // OK leaves the saving to a queued command, so the test looks at the queue and not at the
  // design.
  ASSERT_EQ(inputHost_pendingCount(), 1);
  InputQueueEntry entry{};
  ASSERT_TRUE(inputHost_peek(0, &entry));
  EXPECT_EQ(entry.commandNumber, 0x03111c0100000000ull) << "save the scale";
  dlgHost_reset();
}

}  // namespace

namespace {

TEST_F(DrawingScale, PromptOnADesignWithoutAScale) {
  start();
  auto& g = gSettings;
  // The prompt needs several conditions together, so graphics, a login name, UseScale, configured
  // border sheets and the absence of a scale from all three sources are set up first. The first
  // call then fails for the prompt variable alone.
  g.runtime.bGraphicsActive = 1;
  std::snprintf(g.currentUser.cLoginNameA, sizeof g.currentUser.cLoginNameA, "%s", "jo");
  ds().UseScale = 1;
  ds().ScaleFromDgn = ds().ScaleFromRef = ds().ScaleFromCell = 0;
  setText(g.config.cBordersheetsP, "border.dgn");
  EXPECT_EQ(toolsDrawingScale_checkForScalePrompt(), kError) << "the prompt variable is off";
  ASSERT_EQ(qvConfig_defineCfgVar(toolsDrawingScaleTexts::kPromptVariable, u"1", ConfigurationVariableLevel::User), 0);
  dlgHost_reset();
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  inputHost_reset();
  // Success means two things happened: the warning was shown and the command that opens the panel
  // was queued.
  EXPECT_EQ(toolsDrawingScale_checkForScalePrompt(), 0);
  EXPECT_EQ(dlgHost_shownCount(), 1) << "the border-sheet warning";
  InputQueueEntry entry{};
  ASSERT_TRUE(inputHost_peek(0, &entry));
  EXPECT_EQ(entry.commandNumber, TOOLSDRAWINGSCALE_OpenCommand);
  // This is the one condition changed since the successful call, so the refusal must come from the
  // stored scale.
  ds().ScaleFromDgn = 10;
  EXPECT_EQ(toolsDrawingScale_checkForScalePrompt(), kError) << "a stored scale needs no prompt";
  g.runtime.bGraphicsActive = 0;
  g.currentUser.cLoginNameA[0] = 0;
  // The variable, the input queue and the message boxes are kept outside the settings, so they are
  // cleared here for the tests that follow.
  mdlSystem_deleteCfgVar(toolsDrawingScaleTexts::kPromptVariable);
  inputHost_reset();
  dlgHost_reset();
}

}  // namespace

namespace {

TEST_F(DrawingScale, ScaleDefinitionsFileOfTheActiveUnitSystem) {
  start();
  EXPECT_EQ(toolsDrawingScale_readFromUnitsFile(), nullptr) << "no variable";
  dgnTest::tempDir();
  const std::string path = dgnTest::tempPath("scales.def");
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // Each line holds a name, a ratio and the unit systems it applies to. The metric design keeps
  // lines that list 1, so the two lines for 2 alone are skipped. A _[SYSTEM]_ line takes its name
  // from the host: 100 becomes "1:100", while 77 has no name and is dropped, as is the line
  // without separators.
  std::fputs("# scale definitions\n"
             "Full Size ; 1.0:1.0 ; 1,2\n"
             "1:50;50:1;1   # metric only\n"
             "1/4\" = 1';48:1;2\n"
             "_[SYSTEM]_;100:1;1\n"
             "_[SYSTEM]_;77:1;1   # a factor the host has no name for\n"
             "_[SYSTEM]_;48:1;2\n"
             "broken line without separators\n",
             f);
  // The file is closed before it is read, because text still in the stream's buffer would be
  // missing from the list.
  std::fclose(f);
  ASSERT_EQ(qvConfig_defineCfgVar(toolsDrawingScaleTexts::kScaleDefinitionsVariable, dgnTest::wide(path).c_str(),
                                  ConfigurationVariableLevel::User),
            0);
  ListModelP list = toolsDrawingScale_readFromUnitsFile();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(toolsTest::columnTexts(list, 0, false), (std::vector<std::u16string>{u"Full Size", u"1:50", u"1:100"}))
      << "the metric model's lines, the host naming the factor of a system line";
  // The value column keeps the left side of the ratio as written, so 1.0:1.0 gives "1.0" and 50:1
  // gives "50".
  EXPECT_EQ(toolsTest::columnTexts(list, 1, false), (std::vector<std::u16string>{u"1.0", u"50", u"100"}));
  mdlListModel_destroy(list, true);
  mdlSystem_deleteCfgVar(toolsDrawingScaleTexts::kScaleDefinitionsVariable);
}

}  // namespace
