// The active model's units through the toolkit: UORs, decimal places, labels and precision.
#include "qvDgnFile/qvDgnFile.h"

#include <gtest/gtest.h>

#include <string>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Activates a file whose default model has the given units.
void activateWithUnits(double uorPerMaster, double subPerMaster, WCharCP master, WCharCP sub) {
  // The builder is gone when this returns, yet the callers go on reading the active model, so
  // activation must outlive it. A failed assertion leaves only this helper: the file is then not
  // activated and the calling test carries on.
  dgnTest::FileBuilder fb(u"units.dgn");
  ModelUnits units;
  units.uorPerMaster = uorPerMaster;
  units.subPerMaster = subPerMaster;
  units.masterLabel = WString(master);
  units.subLabel = WString(sub);
  ASSERT_EQ(fb.Model().Model().SetUnits(units), 0);
  fb.Activate();
}

// Needs a session without an active file. It stands first in its suite because the later tests
// activate files and do not close them.
TEST(qvDgnFileUnits, WithoutADesignFileEverythingHasItsNeutralValue) {
  EXPECT_EQ(qvDgnFile_getActiveModel(), nullptr);
  EXPECT_EQ(qvDgnFile_getUors(), 0);
  EXPECT_EQ(qvDgnFile_getNumDecPlaces(), 0);
  EXPECT_EQ(qvDgnFile_getUnitsAccuracy(), 4);
  EXPECT_NE(qvDgnFile_setUnitsAccuracy(2), 0);
  // Outputs start with other values to prove that the failing call still resets them: labels to
  // empty, both factors to 1.
  WChar master[QVDGNFILE_UNIT_LABEL_SIZE] = u"old", sub[QVDGNFILE_UNIT_LABEL_SIZE] = u"old";
  double uorPerSub = 5, subPerMaster = 5;
  EXPECT_EQ(qvDgnFile_getUnits(master, sub, &uorPerSub, &subPerMaster, nullptr), kError);
  EXPECT_EQ(std::u16string(master), u"");
  EXPECT_EQ(std::u16string(sub), u"");
  EXPECT_EQ(uorPerSub, 1);
  EXPECT_EQ(subPerMaster, 1);
  EXPECT_EQ(qvDgnFile_getUnitsByModel(nullptr), 0);
}

TEST(qvDgnFileUnits, ReadsTheActiveModelsUnits) {
  // With 2540 units per master and 12 subunits, the logarithm is about 3.40, giving 3 places, and
  // one subunit is 2540 / 12, about 211.67.
  activateWithUnits(2540, 12, u"ft", u"in");
  ASSERT_NE(qvDgnFile_getActiveModel(), nullptr);
  EXPECT_EQ(qvDgnFile_getActiveModel(), mdlModelRef_getActive());
  EXPECT_EQ(qvDgnFile_getUors(), 2540);
  EXPECT_EQ(qvDgnFile_getNumDecPlaces(), 3);
  WChar master[QVDGNFILE_UNIT_LABEL_SIZE], sub[QVDGNFILE_UNIT_LABEL_SIZE];
  double uorPerSub = 0, subPerMaster = 0;
  ASSERT_EQ(qvDgnFile_getUnits(master, sub, &uorPerSub, &subPerMaster, qvDgnFile_getActiveModel()), 0);
  EXPECT_EQ(std::u16string(master), u"ft");
  EXPECT_EQ(std::u16string(sub), u"in");
  EXPECT_DOUBLE_EQ(uorPerSub, 2540.0 / 12);
  EXPECT_EQ(subPerMaster, 12);
  EXPECT_DOUBLE_EQ(qvDgnFile_getUnitsByModel(qvDgnFile_getActiveModel()), 2540);
  // Every output may be left out.
  EXPECT_EQ(qvDgnFile_getUnits(nullptr, nullptr, nullptr, nullptr, qvDgnFile_getActiveModel()), 0);
}

TEST(qvDgnFileUnits, DecimalPlacesAreTheWholePartOfTheLogarithm) {
  struct Case {
    double uors;
    int places;
  } const cases[] = {{10000, 4}, {2540, 3}, {1000, 3}, {999.9, 2}, {1, 0}, {0.5, 0}, {0.01, -2}};
  for (Case const& c : cases) {
    activateWithUnits(c.uors, 1, u"m", u"m");
    EXPECT_EQ(qvDgnFile_getNumDecPlaces(), c.places) << c.uors;
  }
}

TEST(qvDgnFileUnits, AccuracyFollowsThePrecisionCode) {
  activateWithUnits(10000, 1000, u"m", u"mm");
  DgnModelRefP active = qvDgnFile_getActiveModel();
  // The decimals are what remains above the hundred: 205 gives 5, and 300 gives 0.
  struct Case {
    int code;
    int decimals;
  } const cases[] = {{100, 0}, {103, 3}, {108, 8}, {200, 0}, {205, 5}, {300, 0}, {308, 8}};
  for (Case const& c : cases) {
    ASSERT_EQ(mdlModelRef_setLinearPrecision(active, c.code), 0);
    EXPECT_EQ(qvDgnFile_getUnitsAccuracy(), c.decimals) << c.code;
  }
  // Setting accepts 0 to 7 and writes codes from 100 up, so 3 becomes 103. Reading goes further,
  // as code 108 above gives 8.
  for (int decimals = 0; decimals <= 7; ++decimals) {
    EXPECT_EQ(qvDgnFile_setUnitsAccuracy(decimals), 0);
    int code = 0;
    mdlModelRef_getLinearPrecision(active, &code);
    EXPECT_EQ(code, 100 + decimals);
  }
  // The loop above ended at 7, so reading 7 again shows that a refused value changes nothing.
  for (int refused : {-1, 8}) {
    EXPECT_EQ(qvDgnFile_setUnitsAccuracy(refused), kError);
    EXPECT_EQ(qvDgnFile_getUnitsAccuracy(), 7);
  }
}

TEST(qvDgnFileUnits, UnitsOfAModelOtherThanTheActiveOne) {
  dgnTest::FileBuilder fb(u"two.dgn");
  ModelUnits survey;
  survey.uorPerMaster = 3048;
  survey.subPerMaster = 1000;
  survey.masterLabel = WString(u"sft");
  survey.subLabel = WString(u"th");
  ASSERT_EQ(fb.AddModel(u"Survey", false).Model().SetUnits(survey), 0);
  fb.Activate();
  DgnModelRefP ref = nullptr;
  // Makes a working reference to a model that is not active; the test owns it and must free it
  // after its last use.
  ASSERT_EQ(mdlModelRef_createWorkingByName(&ref, nullptr, u"Survey", false, false), 0);
  WChar master[QVDGNFILE_UNIT_LABEL_SIZE];
  ASSERT_EQ(qvDgnFile_getUnits(master, nullptr, nullptr, nullptr, ref), 0);
  EXPECT_EQ(std::u16string(master), u"sft");
  EXPECT_DOUBLE_EQ(qvDgnFile_getUnitsByModel(ref), 3048);
  EXPECT_EQ(qvDgnFile_getUors(), 10000);  // the active model keeps its own
  mdlModelRef_freeWorking(ref);
}

}  // namespace
