// Test support of the report viewer: the viewer opened over the plug-in's resources and hooks.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Reports/reportViewer.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "qvDialog/qvDialogTestResources.h"

namespace reporttest {

// The plug-in's resources and hooks, and the viewer opened over them.
inline void OpenViewer(std::unique_ptr<qvtest::DialogResources>& resources, MSDialogP* db) {
  dialogMgr_reset();
  outputHost_reset();
  inputHost_reset();
  resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
  ASSERT_TRUE(resources->ok());
  ASSERT_EQ(mainHooks_publishHooks(), 0);
  ASSERT_EQ(mainSettings_publish(), 0);
  *db = mdlDialog_open(nullptr, REPORTVIEWER_Id);
  ASSERT_NE(*db, nullptr);
}

}  // namespace reporttest
