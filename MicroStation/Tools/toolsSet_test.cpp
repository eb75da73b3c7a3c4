// Setting an element by a feature: the drawing scale reaches the element but not the feature, a
// design that cannot be written warns once, and the feature's level is shown in the Conform view.
#include "MicroStation/Tools/toolsSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/usersProfile.h"
#include "MicroStation/Features/feature.h"
#include "MicroStation/Features/featureTestTree.h"
#include "MicroStation/Features/qvSymbRead.h"
#include "MicroStation/Tools/tools.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "host/testing/DgnFixture.h"

namespace {

struct SetByFeature : ::testing::Test {
  UInt32 text = 0;
  LevelId notes = 0;
  DgnModelRefP model = nullptr;
  std::unique_ptr<QVLIB_SYMBOLOGYDIALOG> feature = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  void SetUp() override {
    mainSettings_setTableDefaults(&gSettings);
    dgnTest::FileBuilder fb(u"set.dgn");
    notes = fb.Level(u"Notes");
    auto m = fb.Model();
    text = m.Text(u"abc", {0, 0, 0}, 1);
    fb.Activate();
    model = mdlModelRef_getActive();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    auto& o = *feature;
    o.featureType = FEATURE_TYPE_Text;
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
  std::unique_ptr<QVLIB_ELEMENTSYMBOLOGY> read(UInt32 pos) {
    auto s = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    MSElement el{};
    mdlElement_read(&el, model, pos);
    qvSymb_readFromElement(nullptr, &el, pos, model, s.get());
    return s;
  }
  bool set(TOOLS_DRAWINGSCALE const* scale, bool quiet, bool* report = nullptr) {
    auto s = read(text);
    return toolsSet_setElementByFeature(feature.get(), s.get(), scale, nullptr, text, 0, nullptr, nullptr, false, 0,
                                        nullptr, quiet, nullptr, false, report);
  }
};

TEST_F(SetByFeature, TheDrawingScaleReachesTheElementButNotTheFeature) {
  mdlView_setLevelDisplay(model, gSettings.dialog.conform.iWindow, notes, false);
  TOOLS_DRAWINGSCALE scale{1, 0, 100, nullptr};
  ASSERT_TRUE(set(&scale, true));
  EXPECT_NEAR(read(text)->textHeight, 200, 1e-6);
  EXPECT_DOUBLE_EQ(feature->symbology.textHeight, 2.0) << "the feature is unchanged";
  EXPECT_STREQ(read(text)->levelName, "Notes");
  EXPECT_TRUE(mdlView_getLevelDisplay(model, gSettings.dialog.conform.iWindow, notes, 0))
      << "the feature's level is shown in the Conform view";

  TOOLS_DRAWINGSCALE off{0, 0, 100, nullptr};
  ASSERT_TRUE(set(&off, true));
  EXPECT_NEAR(read(text)->textHeight, 2, 1e-6) << "drawing-scale handling off";
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

TEST_F(SetByFeature, AReadOnlyDesignWarnsOnce) {
  const double before = read(text)->textHeight;
  mdlModelRef_getDgnFile(model)->SetReadOnly(true);
  bool report = false;
  EXPECT_FALSE(set(nullptr, false, &report));
  EXPECT_TRUE(report);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_EQ(std::u16string(box.text), toolsTexts::kElementNotRewritten);
  EXPECT_DOUBLE_EQ(read(text)->textHeight, before) << "nothing written";

  EXPECT_FALSE(set(nullptr, true));
  EXPECT_EQ(dlgHost_shownCount(), 1) << "quiet: no box";
  mdlModelRef_getDgnFile(model)->SetReadOnly(false);
}

}  // namespace

namespace {

TEST(SetTools, ModesQueueTheToolAndFallBackWithoutTheEditRight) {
  inputHost_reset();
  toolsSet_modeFeaturesFromElement(u"");
  EXPECT_EQ(gSettings.dialog.feature.iSettingsMode, TOOLSSET_FeaturesFromElement);
  InputQueueEntry entry{};
  ASSERT_TRUE(inputHost_peek(0, &entry));
  EXPECT_EQ(entry.commandNumber, 0x0311080000000000ull);
  const uint32_t saved = gSettings.currentUser.ulPrivileges;
  gSettings.currentUser.ulPrivileges = 0;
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
  note->options = *feature;
  std::strcpy(note->options.name, "note");
  EXPECT_TRUE(toolsSet_applyToLocatedElement(tree, text, model, 1)) << "the group comes first";
  EXPECT_EQ(dlgHost_shownCount(), 1);
  featureTest::find(tree, "G")->flags &= ~FEATURE_FLAG_Selected;
  gSettings.tools.ToolsDrawingScale.UseScale = 0;
  EXPECT_FALSE(toolsSet_applyToLocatedElement(tree, text, model, 1));
  EXPECT_NEAR(read(text)->textHeight, 2, 1e-6);
  gSettings.tools.ToolsDrawingScale.UseScale = 1;
  featureTable_destroyList(&tree);
}

}  // namespace
