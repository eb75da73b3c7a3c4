// The feature-edit gate, the regular-expression tester, the other add-on's display mode and the
// crash report in the mail outbox.
#include "MicroStation/Tools/toolsSmall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/usersProfile.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "platform/testing/rt_temp_dir.h"
#include "platform/win/win_mapi.h"
#include "qvConfig/qvConfig.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

TEST(FeatureEdit, ThePrivilegeAndTheReadOnlyEditor) {
  static bool locked = false;
  const uint32_t saved = gSettings.currentUser.ulPrivileges;
  struct Case {
    uint32_t privileges;
    bool locked, allowed;
  } cases[] = {{USERPRIV_EditFeatureTables, false, true},
               {USERPRIV_EditFeatureTables, true, false},
               {0, false, false}};
  tools_setFeatureEditLocked([] { return locked; });
  for (Case c : cases) {
    gSettings.currentUser.ulPrivileges = c.privileges;
    locked = c.locked;
    EXPECT_EQ(tools_allowFeatureEdit(), c.allowed) << c.privileges << " " << c.locked;
  }
  tools_setFeatureEditLocked(nullptr);
  gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
  EXPECT_TRUE(tools_allowFeatureEdit()) << "nothing handed over: the privilege alone";
  gSettings.currentUser.ulPrivileges = saved;
}

TEST(RegexTester, PassFailAndTheCompilerText) {
  struct Case {
    const char16_t *pattern, *text;
    int level;
    const char* result;
  } cases[] = {
      {u"^a.c$", u"abc", 4, "Pass"},
      {u"^a.c$", u"abd", 4, "Fail"},
      {u"a?c", u"abc", 1, "Pass"},
      {u"A?C", u"abc", 1, "Fail"},   // the wildcard matcher is case-sensitive here
      {u"^a.c$", u"abc", 1, "Fail"},  // below 4 no regular expression
  };
  char result[256];
  for (Case const& c : cases) {
    ASSERT_EQ(tools_matchRegexText(c.pattern, c.text, c.level, result), 0);
    EXPECT_STREQ(result, c.result) << c.level;
  }
  ASSERT_EQ(tools_matchRegexText(u"(", u"abc", 4, result), 0);
  EXPECT_STRNE(result, "Fail");
  EXPECT_STRNE(result, "") << "the compiler's error text";
  EXPECT_EQ(tools_matchRegexText(nullptr, u"x", 4, result), kError);
}

TEST(Marrowtype, NotLoadedLeavesItAlone) {
  EXPECT_EQ(toolsDisplay_checkForMarrowtype(true), 0);
  EXPECT_EQ(toolsDisplay_checkForMarrowtype(false), 0);
}

TEST(CrashReport, GoesToTheOutboxWithTheVariablesAttached) {
  rt::testing::TempDir dir;
  win_mapiSetOutbox(dir.win("outbox").c_str());
  ASSERT_EQ(qvConfig_defineCfgVar(u"MS_TMP", (dir.win() + u"\\").c_str(), ConfigurationVariableLevel::User), 0);
  dlgHost_reset();
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  ASSERT_EQ(tools_generateCrashReportEmail(u"stack overflow"), 0);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  const std::u16string shown = box.text;
  EXPECT_EQ(shown.rfind(toolsSmallTexts::kCrashReportIntro, 0), 0u);
  EXPECT_NE(shown.find(u"Computer="), std::u16string::npos);
  EXPECT_NE(shown.find(u"\r\nOperating System="), std::u16string::npos);
  EXPECT_NE(shown.find(u"Reason=stack overflow\r\n"), std::u16string::npos);
  std::vector<std::string> messages;
  for (auto const& e : std::filesystem::directory_iterator(dir.file("outbox"))) messages.push_back(e.path());
  ASSERT_EQ(messages.size(), 1u);
  const std::string message = rt::testing::readBytes(messages[0]);
  EXPECT_NE(message.find("Subject: Quorvex crash report"), std::string::npos);
  EXPECT_NE(message.find(".cfg"), std::string::npos) << "the variables attached";
  EXPECT_NE(message.find(std::string("<") + toolsSmallTexts::kSupportEmailDefault + ">"), std::string::npos)
      << "the default support contact without the variable";
  // The configured contact, and none (the mail client asks) for an empty value.
  struct Case {
    const char16_t* value;
    const char* to;
  };
  for (Case c : {Case{u"help@example.test", "To: \"Quorvex Technical Support\" <help@example.test>"}, Case{u"", nullptr}}) {
    const std::string box = "outbox-" + std::to_string(std::char_traits<char16_t>::length(c.value));
    win_mapiSetOutbox(dir.win(box).c_str());
    ASSERT_EQ(qvConfig_defineCfgVar(toolsSmallTexts::kSupportEmailVariable, c.value, ConfigurationVariableLevel::User), 0);
    ASSERT_EQ(tools_generateCrashReportEmail(nullptr), 0);
    for (auto const& e : std::filesystem::directory_iterator(dir.file(box))) {
      const std::string sent = rt::testing::readBytes(e.path());
      if (c.to)
        EXPECT_NE(sent.find(c.to), std::string::npos) << sent;
      else
        EXPECT_EQ(sent.find("To: "), std::string::npos) << sent;
    }
  }
  win_mapiSetOutbox(nullptr);
  dlgHost_reset();
}

}  // namespace
