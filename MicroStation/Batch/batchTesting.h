// batchTesting: the fixture of the batch area's tests that ask and answer messages: the settings
// saved and restored, message boxes shown (graphics mode) and answered by the script of the test;
// the drawing of the bilingual import's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draftText.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/params/ActiveParams.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDgnFile/qvDgnFile.h"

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

// Writes the drawing at path with a plain text and one bilingual group "Exit" / "Sortie" (texts
// 10 units high) and leaves it open and saved. The group's graphic group, 0 when it failed.
inline UInt32 writeBilingualDrawing(std::string const& path) {
  {
    dgnTest::FileBuilder fb(rt::fromUtf8(path).c_str(), false);
    fb.Model().Text(u"plain", {500, 500, 0}, 1);
    if (fb.Write(path) != 0) return 0;
  }
  if (qvDgnFile_openDesignAndModel(rt::fromUtf8(path).c_str(), nullptr) != 0) return 0;
  ActiveParams::SetValue(10.0, ACTIVEPARAM_TEXTWIDTH);
  ActiveParams::SetValue(10.0, ACTIVEPARAM_TEXTHEIGHT);
  DraftTextRecord r{};
  std::strcpy(r.text1, "Exit");
  std::strcpy(r.text2, "Sortie");
  r.numPoints = 1;
  const UInt32 group = mdlSystem_getNextGraphicGroup();
  if (draftText_placeBilingualText(&r, 0, false) != 0) return 0;
  mdlSystem_saveDesignFile();
  return group;
}

}  // namespace batchtest
