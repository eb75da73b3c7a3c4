// The watermark tools as a certifier reaches them in a dgnhost console of the shipped plug-in,
// logged in to the sample standard: the toolbox key-in has the host arrange the views' area after
// each switch, and the file history follows the scan period Conform's scan options set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MicroStation/Main/testing/groupConsoleTesting.h"

namespace {

class WatermarkConsole : public GroupConsole {
 protected:
  WatermarkConsole() : GroupConsole("Certifiers", USERPRIV_Conform | USERPRIV_Certify | USERPRIV_PlaceMarkerCells, {}) {}
};

// Each text in order, every one after the one before it.
void expectInOrder(std::string const& out, std::vector<std::string> const& texts) {
  size_t at = 0;
  for (std::string const& text : texts) {
    const size_t found = out.find(text, at);
    EXPECT_NE(found, std::string::npos) << "\"" << text << "\" after what came before it\n" << out;
    if (found != std::string::npos) at = found + text.size();
  }
}

TEST_F(WatermarkConsole, TheToolboxKeyinRearrangesTheViewsArea) {
  const std::string out = session({"window area", "quorvex dialog watermarking 1", "dialog list", "window area",
                                   "quorvex dialog watermarking 0", "window area"});
  expectInOrder(out, {"window area: 0 0 1919 1079, arranged 0 times", "\"Watermarks\"",
                      "window area: 0 0 1919 1079, arranged 1 times", "window area: 0 0 1919 1079, arranged 2 times"});
  EXPECT_EQ(out.find("no handler for command"), std::string::npos) << out;
}

// The first period switched on and off in the scan options (dialog 38, the user allowed to set a
// period) while the file history (dialog 92) is open: the history shows its scan-period items
// while the period is on and hides them once it is off.
TEST_F(WatermarkConsole, TheFileHistoryFollowsTheScanPeriodOfTheScanOptions) {
  const std::string out = session({"quorvex tools histogram", "quorvex conform scanarea", "dialog do 38 set tBtn 35065 1",
                                   "dialog text 92", "dialog do 38 set tBtn 35065 0", "dialog text 92"},
                                  "_QUORVEX_SCANPERIOD_ALLOWUSER=1");
  const size_t first = out.find("dialog 92 \"File History\"");
  ASSERT_NE(first, std::string::npos) << out;
  const size_t second = out.find("dialog 92 \"File History\"", first + 1);
  ASSERT_NE(second, std::string::npos) << out;
  const std::string on = out.substr(first, second - first), off = out.substr(second);
  EXPECT_NE(on.find("tBtn 35690 \"Show scan period\""), std::string::npos) << on;
  EXPECT_NE(on.find("dTxt 36755 \"In scan period:\""), std::string::npos) << on;
  EXPECT_EQ(off.find("tBtn 35690"), std::string::npos) << off;
  EXPECT_EQ(off.find("dTxt 36755"), std::string::npos) << off;
  EXPECT_EQ(out.find("cannot be applied"), std::string::npos) << out;
}

}  // namespace
