// batchTesting: the fixture of the batch area's tests that ask and answer messages: the settings
// saved and restored, message boxes shown (graphics mode) and answered by the script of the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace batchtest {

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gSettings;
    dlgHost_reset();
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
  }
  void TearDown() override {
    errorMsg_setMode(nullptr);
    dlgHost_reset();
    gSettings = saved_;
  }
  // The texts of the message boxes shown since the last reset, one a line.
  static std::string shown() {
    std::string all;
    DlgHostMessageBox box{};
    for (int i = 0; i < dlgHost_shownCount(); ++i)
      if (dlgHost_getShownBox(i, &box)) all += rt::toUtf8(box.text) + "\n";
    return all;
  }
  rt::testing::TempDir dir;

 private:
  DICTIONARY_SETTINGS saved_;
};

}  // namespace batchtest
