// Tests of the colour-table check: comparison limits, the attach with remap over every model of
// a file (the active model restored), the result message, and the check over the allowed tables.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "MicroStation/Conform/conformColourTable.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/color/mdlColor.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Entry i is (i, i, i), so two entries i and j lie 3 * |i - j| apart in summed absolute
// difference, which makes the closest entry easy to work out by hand.
void grey(RgbColorDef* t) {
  for (int i = 0; i < 256; ++i) t[i] = RgbColorDef{UInt8(i), UInt8(i), UInt8(i)};
}

// The file is the bare table: 256 entries of three bytes make the 768 bytes, copied straight from
// memory, so RgbColorDef must stay three bytes without padding.
std::string writeTable(std::string const& path, RgbColorDef const* t) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(t), 768);
  return path;
}

// Each test starts from a reset session and settings, because the tests write their remap choice
// and allowed tables into the global gSettings. A test that needs a drawing calls threeModels()
// itself.
class ColourTable : public ::testing::Test {
 protected:
  void SetUp() override {
    dgnHost_resetSession();
    dialogMgr_reset();
    // In scripted mode a message box takes its answer from dlgHost_pushAnswer, so a test must
    // queue the answer before the call that asks.
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    mainSettings_setTableDefaults(&gSettings);
    mainSettings_resetRunTimeMembers(&gSettings);
  }
  void TearDown() override { dialogMgr_reset(); }

  // Three models, each with a line of colour 1, one of colour 253 and one of colour 7.
  void threeModels() {
    dgnTest::FileBuilder fb(u"three.dgn");
    // The null name stands for the model the builder already has; the other two are added to the
    // file.
    for (WCharCP name : {(WCharCP) nullptr, u"Second", u"Third"}) {
      auto m = name ? fb.AddModel(name, true) : fb.Model();
      m.Colour(1).Line({0, 0, 0}, {1, 0, 0});
      m.Colour(253).Line({0, 0, 0}, {2, 0, 0});
      m.Colour(7).Line({0, 0, 0}, {3, 0, 0});
    }
    DgnFile& file = fb.File();
    secondId = file.FindModelByName(u"Second")->GetModelId();
    // The middle model is made active, so a remap that ended on the first or the last model would
    // fail the check of the restored model.
    fb.Activate(secondId);
    RgbColorDef t[256];
    grey(t);
    ASSERT_EQ(mdlColor_attachColorTable(t, u"grey"), 0);
  }
  // The colour of every element of every model, in order.
  std::vector<UInt32> colours() {
    std::vector<UInt32> out;
    DgnFileP file = mdlSystem_getActiveDgnFile();
    for (size_t i = 0; i < file->GetModelCount(); ++i) {
      DgnModelP m = file->GetModelByIndex(i);
      for (UInt32 pos = m->GetGraphicStart(); pos < m->GetEof(); ++pos) {
        MSElementCP el = m->PeekElement(pos);
        // Empty positions, deleted elements and non-graphic elements are skipped, so the expected
        // lists hold exactly three colours a model, in the order they were drawn.
        if (!el || mdlElement_isDeleted(el) || !mdlElement_isGraphic(el)) continue;
        UInt32 c = 0;
        mdlElement_getSymbology(&c, nullptr, nullptr, el);
        out.push_back(c);
      }
    }
    return out;
  }
  rt::testing::TempDir dir;
  ModelId secondId = 0;
};

TEST_F(ColourTable, ComparisonCoversEntriesUpTo254AndNot255) {
  // The comparison starts at entry 0 or 1 depending on the kind of the active model, so a drawing
  // is needed even though both tables are local.
  threeModels();
  RgbColorDef a[256], b[256];
  grey(a);
  grey(b);
  b[255] = RgbColorDef{1, 2, 3};
  int differing = -1;
  EXPECT_TRUE(conformKeyin_compareColourTables(a, b, 256, &differing, nullptr, false)) << "entry 255 is not compared";
  EXPECT_EQ(differing, 0);
  b[254] = RgbColorDef{9, 9, 9};
  b[253] = RgbColorDef{9, 9, 9};
  EXPECT_FALSE(conformKeyin_compareColourTables(a, b, 256, &differing, nullptr, false));
  EXPECT_EQ(differing, 2) << "253 and 254 are counted, as the remap changes them";
  // Entries 253 and 254 still both differ here; the count of 1 shows that the comparison ended at
  // the first.
  EXPECT_FALSE(conformKeyin_compareColourTables(a, b, 256, &differing, nullptr, true));
  EXPECT_EQ(differing, 1);
  double score = 0;
  conformKeyin_compareColourTables(a, a, 256, nullptr, &score, false);
  EXPECT_DOUBLE_EQ(score, 100.0);
}

TEST_F(ColourTable, RemapOfAThreeModelFileReportsThreeModelsAndRestoresTheActiveModel) {
  threeModels();
  gSettings.config.iPromptColourtableRemap = COLOURTABLE_Remap;
  RgbColorDef old[256], fresh[256];
  // The old table is read before the attach, which replaces the active table; the remap needs
  // both.
  mdlColor_getColorTable(old, nullptr);
  grey(fresh);
  // Grey 1 is 199 + 1 + 1 = 201 away from the new entry 1, but 3 away from both entry 0 and entry
  // 2; the first of equals wins, hence 0. In the same way grey 253 is 3 away from 252 and 254, and
  // goes to 252.
  fresh[1] = RgbColorDef{200, 0, 0};   // grey 1 now maps to 0 (black), the closest
  fresh[253] = RgbColorDef{0, 0, 255};  // grey 253 now maps to 252
  const std::string path = writeTable(dir / "standard.tbl", fresh);
  bool ok = false;
  int differing = 0, remapped = 0, models = 0;
  ASSERT_EQ(conformKeyin_attachColourTable(rt::fromUtf8(path).c_str(), old, &ok, &differing, &remapped, &models), 0);
  EXPECT_TRUE(ok);
  EXPECT_EQ(differing, 2);
  EXPECT_EQ(remapped, 6) << "two elements in each model";
  EXPECT_EQ(models, 3);
  EXPECT_EQ(mdlModelRef_getModelID(mdlModelRef_getActive()), secondId) << "the active model is restored";
  // Colour 7 stays because its entry is the same in both tables.
  EXPECT_EQ(colours(), (std::vector<UInt32>{0, 252, 7, 0, 252, 7, 0, 252, 7}));
  char16_t text[1024];
  conformKeyin_describeColourTableChange(text, 1024, differing, remapped, models);
  EXPECT_EQ(rt::toUtf8(text),
            "2 colours differ between the old colour table and the new one. 6 elements had their colour index "
            "remapped to match the new colour table. There were 3 models processed in this file.");
}

TEST_F(ColourTable, KeepingTheIndexesCountsOneModelAndChangesNoElement) {
  threeModels();
  gSettings.config.iPromptColourtableRemap = COLOURTABLE_KeepIndexes;
  RgbColorDef old[256], fresh[256];
  mdlColor_getColorTable(old, nullptr);
  grey(fresh);
  // 254 is the last entry compared, so this tests the upper limit through the attach as well.
  fresh[254] = RgbColorDef{1, 1, 1};
  const std::string path = writeTable(dir / "standard.tbl", fresh);
  int differing = 0, remapped = 0, models = 0;
  ASSERT_EQ(conformKeyin_attachColourTable(rt::fromUtf8(path).c_str(), old, nullptr, &differing, &remapped, &models), 0);
  EXPECT_EQ(differing, 1) << "a change only in entry 254 is reported";
  EXPECT_EQ(remapped, 0);
  // With the indexes kept no other model is visited, so the count is 1 although the file has
  // three.
  EXPECT_EQ(models, 1);
  EXPECT_EQ(colours(), (std::vector<UInt32>{1, 253, 7, 1, 253, 7, 1, 253, 7}));
  char16_t text[1024];
  // A count of 1 has its own wording for colours and for models, while 0 elements takes the
  // plural.
  conformKeyin_describeColourTableChange(text, 1024, differing, remapped, models);
  EXPECT_EQ(rt::toUtf8(text),
            "Only one colour differs between the old colour table and the new one. 0 elements had their colour index "
            "remapped to match the new colour table. Only the active model was processed in this file.");
}

TEST_F(ColourTable, AskingTheRemapChoiceAndCancelling) {
  threeModels();
  gSettings.config.iPromptColourtableRemap = COLOURTABLE_Ask;
  RgbColorDef old[256];
  mdlColor_getColorTable(old, nullptr);
  // The file holds the same colours as the active table, so the error can only come from the
  // cancelled question and not from a difference in colours.
  const std::string path = writeTable(dir / "standard.tbl", old);
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL_CODE);
  bool ok = false;
  EXPECT_EQ(conformKeyin_attachColourTable(rt::fromUtf8(path).c_str(), old, &ok, nullptr, nullptr, nullptr), kError);
  EXPECT_FALSE(ok);
}

TEST_F(ColourTable, CheckFindsTheIdenticalAllowedTable) {
  threeModels();
  RgbColorDef t[256];
  mdlColor_getColorTable(t, nullptr);
  const std::string same = writeTable(dir / "same.tbl", t);
  // The change comes after same.tbl is written, so only other.tbl differs, in entry 5. It stands
  // first in the list, so the check has to go on past a table that does not match.
  t[5] = RgbColorDef{1, 1, 1};
  const std::string other = writeTable(dir / "other.tbl", t);
  const std::string list = other + ";" + same;
  // The setting points into the local string list, which must outlive both checks; the pointer is
  // cleared at the end because the string dies with the test.
  gSettings.config.cColourtablesP = const_cast<char*>(list.c_str());
  gSettings.config.bAllowAnyColourtable = 0;
  bool ok = false;
  EXPECT_EQ(conformKeyin_checkColourTable(&ok), 0);
  EXPECT_TRUE(ok);
  gSettings.config.bAllowAnyColourtable = 1;
  ok = false;
  // The return value alone does not tell whether the table is acceptable: here it is kError while
  // the flag is set.
  EXPECT_EQ(conformKeyin_checkColourTable(&ok), kError) << "the check does not apply";
  EXPECT_TRUE(ok);
  gSettings.config.cColourtablesP = nullptr;
}

TEST(ColourTableIndex, ClosestEntryIsTheLeastAbsoluteDifference) {
  RgbColorDef t[256];
  grey(t);
  // Entry 11 is 1 + 1 + 0 = 2 away; entries 10 and 12 are each 3 away.
  EXPECT_EQ(conformKeyin_closestColourIndex(t, RgbColorDef{10, 12, 11}), 11);
  EXPECT_EQ(conformKeyin_closestColourIndex(t, RgbColorDef{255, 255, 255}), 254) << "entry 255 is never chosen";
  UInt8 map[256];
  // The map reverses the indexes, so 3 becomes 252. It has 256 entries, so larger colour values
  // must be returned without a lookup.
  for (int i = 0; i < 256; ++i) map[i] = UInt8(255 - i);
  EXPECT_EQ(conformKeyin_remapSymbologyColour(3, map), 252u);
  EXPECT_EQ(conformKeyin_remapSymbologyColour(0x01FF0000u, map), 0x01FF0000u) << "true colours stay";
  EXPECT_EQ(conformKeyin_remapSymbologyColour(0xFFFFFFFFu, map), 0xFFFFFFFFu) << "by level stays";
}

}  // namespace
