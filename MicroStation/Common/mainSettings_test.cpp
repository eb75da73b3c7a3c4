// The settings record's run-time mode reaches the toolkit's message funnel only when published.
#include "MicroStation/Common/mainSettings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"

namespace {

// Settings, message toolkit and dialog host all outlive a single test, so the fixture clears them
// both before and after each one.
class MainSettings : public ::testing::Test {
 protected:
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    std::memset(&gSettings, 0, sizeof gSettings);
    errorMsg_resetForTests();
    dlgHost_reset();
  }
};

TEST_F(MainSettings, GraphicsModeReachesTheToolkitWhenPublished) {
  gSettings.runtime.bGraphicsActive = 1;
  EXPECT_EQ(errorMsg_logMessage(u"before", -119, 1, true), ACTIONBUTTON_OK);
  EXPECT_EQ(dlgHost_shownCount(), 0) << "the toolkit keeps its own copy until the plug-in hands it over";

  // Only this call hands the mode over: the same kind of message now shows a box and returns the
  // queued NO instead of an immediate OK.
  mainSettings_publishMode();
  dlgHost_pushAnswer(ACTIONBUTTON_NO);
  EXPECT_EQ(errorMsg_logMessage(u"after", -121, 2, true), ACTIONBUTTON_NO);
  EXPECT_EQ(dlgHost_shownCount(), 1);

  // Switching graphics off has to be published as well. The count staying at 1 proves that CANCEL
  // came back without a second box.
  gSettings.runtime.bGraphicsActive = 0;
  mainSettings_publishMode();
  EXPECT_EQ(errorMsg_logMessage(u"again", -119, 1, false), ACTIONBUTTON_CANCEL);
  EXPECT_EQ(dlgHost_shownCount(), 1);
}

}  // namespace
