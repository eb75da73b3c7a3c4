// Test-only: what the drafting dialog tests share: a fresh dialog manager and settings, the
// plug-in's resource file open, its hooks and settings published, and a loaded fixture tree.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "qvDialog/qvDialogTestResources.h"

namespace draftTest {

struct DialogTest : ::testing::Test {
  std::unique_ptr<qvtest::DialogResources> resources;
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  void SetUp() override {
    dialogMgr_reset();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    featureModel_resetSettingsForTests();
    mainSettings_setTableDefaults(&gSettings);
    inputHost_reset();
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(mainSettings_publish(), 0);
  }
  void TearDown() override {
    featureModel_getSettings()->loadedTree = nullptr;
    featureTable_destroyList(&tree);
    featureModel_resetSettingsForTests();
    mainSettings_freeHeapTexts(&gSettings);
    dialogMgr_reset();
    dlgHost_reset();
    inputHost_reset();
  }
  // Builds the fixture tree (featureTestTree's text form) as the loaded tree.
  void use(const char* text) {
    tree = featureTest::build(text);
    featureModel_getSettings()->loadedTree = tree;
  }
  QVLIB_SYMBOLOGYFEATURE* byName(const char* name) { return featureTest::find(tree, name); }
};

}  // namespace draftTest
