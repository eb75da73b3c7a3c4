// The feature-edit gate, the regular-expression tester, the other add-on's display mode and the
// crash report in the mail outbox.
#include "MicroStation/Tools/toolsSmall.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "platform/rt_base64.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "platform/win/win_mapi.h"
#include "qvConfig/qvConfig.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

TEST(FeatureEdit, ThePrivilegeAndTheReadOnlyEditor) {
  // Static storage is needed because the query is a plain function pointer: a lambda converts to
  // one only without captures, and without captures it can read only a variable like this.
  static bool locked = false;
  // The settings are shared by the whole process, so the privileges are put back at the end for
  // the tests that follow.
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
  // This empties the process-wide slot, which sets up the last expectation and also keeps the
  // lambda from staying registered for other tests.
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
    // The return value says only that the trial ran, so it is 0 for the "Fail" rows too; the
    // verdict is in the result text.
    ASSERT_EQ(tools_matchRegexText(c.pattern, c.text, c.level, result), 0);
    EXPECT_STREQ(result, c.result) << c.level;
  }
  // An unclosed group does not compile. The checks accept any text other than "Fail" or an empty
  // one, so the wording of the regex library can change without breaking them.
  ASSERT_EQ(tools_matchRegexText(u"(", u"abc", 4, result), 0);
  EXPECT_STRNE(result, "Fail");
  EXPECT_STRNE(result, "") << "the compiler's error text";
  EXPECT_EQ(tools_matchRegexText(nullptr, u"x", 4, result), kError);
}

// Without the application both calls leave at the load test, so the argument makes no difference.
TEST(Marrowtype, NotLoadedLeavesItAlone) {
  EXPECT_EQ(toolsDisplay_checkForMarrowtype(true), 0);
  EXPECT_EQ(toolsDisplay_checkForMarrowtype(false), 0);
}

TEST(CrashReport, GoesToTheOutboxWithTheVariablesAttached) {
  rt::testing::TempDir dir;
  win_mapiSetOutbox(dir.win("outbox").c_str());
  ASSERT_EQ(qvConfig_defineCfgVar(u"MS_TMP", (dir.win() + u"\\").c_str(), ConfigurationVariableLevel::User), 0);
  dlgHost_reset();
  // In scripted mode the box is recorded, which is what lets the test count it and read its text
  // back below.
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  ASSERT_EQ(tools_generateCrashReportEmail(u"stack overflow"), 0);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  const std::u16string shown = box.text;
  // Searching backwards from position 0 can match only at position 0, so this checks that the text
  // begins with the introduction.
  EXPECT_EQ(shown.rfind(toolsSmallTexts::kCrashReportIntro, 0), 0u);
  EXPECT_NE(shown.find(u"Computer="), std::u16string::npos);
  EXPECT_NE(shown.find(u"\r\nOperating System="), std::u16string::npos);
  EXPECT_NE(shown.find(u"Reason=stack overflow\r\n"), std::u16string::npos);
  std::vector<std::string> messages;
  for (auto const& e : std::filesystem::directory_iterator(dir.file("outbox"))) messages.push_back(e.path());
  // The directory is new for this test, so a single file proves that one message was sent and
  // makes the first element the right one to read.
  ASSERT_EQ(messages.size(), 1u);
  const std::string message = rt::testing::readBytes(messages[0]);
  EXPECT_NE(message.find("Subject: Quorvex crash report"), std::string::npos);
  EXPECT_NE(message.find(".cfg"), std::string::npos) << "the variables attached";
  // No recipient: the mail client asks for one.
  EXPECT_EQ(message.find("To: "), std::string::npos) << message;
  win_mapiSetOutbox(nullptr);
  dlgHost_reset();
}

// The body mailed is the text the box showed, as far as the locale carries it; in a locale
// without "Ü" it is one "?" for it.
TEST(CrashReport, TheMailedBodyIsTheShownText) {
  rt::testing::TempDir dir;
  ASSERT_EQ(qvConfig_defineCfgVar(u"MS_TMP", (dir.win() + u"\\").c_str(), ConfigurationVariableLevel::User), 0);
  // The name is copied because later setlocale calls may overwrite the storage the returned
  // pointer refers to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C", before.c_str()}) {
    SCOPED_TRACE(locale);
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
    // The comparison is by content. If the session locale is itself "C", both passes use
    // "outbox-session", and the second pass checks both messages found there.
    const std::string box = std::string("outbox-") + (locale == before ? "session" : "c");
    win_mapiSetOutbox(dir.win(box).c_str());
    // Resetting in each pass makes box 0 the one shown in this pass.
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    ASSERT_EQ(tools_generateCrashReportEmail(u"\u00dcberlauf"), 0);
    DlgHostMessageBox shown{};
    ASSERT_TRUE(dlgHost_getShownBox(0, &shown));
    const std::u16string body = std::u16string(shown.text).substr(std::u16string_view(toolsSmallTexts::kCrashReportIntro).size());
    // The shown text must still hold the original character; only the mailed copy goes through the
    // locale.
    ASSERT_TRUE(body.ends_with(u"Reason=\u00dcberlauf\r\n"));
    // The expected text takes the same trip through the locale as the mailed body, so characters
    // the locale lacks are replaced alike in both before the base64 texts are compared.
    const std::string mailed = rt::base64(rt::toUtf8(rt::fromLocale(rt::toLocale(body))), true);
    for (auto const& e : std::filesystem::directory_iterator(dir.file(box))) {
      const std::string sent = rt::testing::readBytes(e.path());
      EXPECT_NE(sent.find(mailed), std::string::npos) << sent;
    }
  }
  // The locale belongs to the whole process, so the one found at the start is put back.
  std::setlocale(LC_ALL, before.c_str());
  win_mapiSetOutbox(nullptr);
  dlgHost_reset();
}

}  // namespace
