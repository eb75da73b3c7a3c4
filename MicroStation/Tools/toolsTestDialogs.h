// Test support: the plug-in's dialogs in scripted mode, their resources, hooks and settings
// published, and everything reset again.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogScript.h"
#include "qvDialog/qvDialogTestResources.h"

namespace toolsTest {

struct PluginDialogs {
  std::unique_ptr<qvtest::DialogResources> resources;
  // resourcePath: the plug-in's resource file. Call with ASSERT_NO_FATAL_FAILURE.
  void start(const char* resourcePath) {
    dialogMgr_reset();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    mainSettings_setTableDefaults(&gSettings);
    resources = std::make_unique<qvtest::DialogResources>(resourcePath);
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(mainSettings_publish(), 0);
  }
  void stop() {
    dialogMgr_clearScript();
    dialogMgr_reset();
    dlgHost_reset();
    resources.reset();
    mainSettings_freeHeapTexts(&gSettings);
  }
};

}  // namespace toolsTest
