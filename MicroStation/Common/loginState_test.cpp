// The session's log-in prompt: a session already logged in is not asked, and one that is not
// is logged in only when the prompt handed over logs it in; the disconnection handed over.
#include <gtest/gtest.h>

#include "MicroStation/Common/loginState.h"

namespace {

struct Prompt {
  static inline int calls = 0;
  static inline int answer = 0;
  static inline bool logsIn = false;
  static int ask() {
    ++calls;
    if (logsIn) login_setLoggedIn(false, true);
    return answer;
  }
};

struct ConnectCase {
  const char* name;
  bool loggedIn;      // before the key-in asks
  bool handedOver;    // a prompt was handed over
  bool promptLogsIn;  // the prompt's log-in succeeds
  int promptAnswer;
  int expected;
  int asked;
};

TEST(LoginState, TheLogInPromptAsksOnlyWhenNobodyIsLoggedIn) {
  const ConnectCase cases[] = {
      {"logged in: not asked", true, true, false, 32768, 0, 0},
      {"no prompt handed over: stays logged out", false, false, true, 0, 32768, 0},
      {"the prompt logs in", false, true, true, 0, 0, 1},
      {"the prompt fails: its status", false, true, false, 7, 7, 1},
      {"the prompt says 0 but nobody is logged in", false, true, false, 0, 32768, 1},
  };
  for (const ConnectCase& c : cases) {
    login_setLoggedIn(c.loggedIn, false);
    login_setConnect(c.handedOver ? &Prompt::ask : nullptr);
    Prompt::calls = 0;
    Prompt::answer = c.promptAnswer;
    Prompt::logsIn = c.promptLogsIn;
    EXPECT_EQ(login_connect(), c.expected) << c.name;
    EXPECT_EQ(Prompt::calls, c.asked) << c.name;
    EXPECT_EQ(loginDialog_loggedIn(), c.expected == 0) << c.name;
  }
  login_setConnect(nullptr);
  login_clearLoggedIn();
}

// The disconnection runs the one handed over; without one it only clears the logged-in flags.
TEST(LoginState, TheDisconnectionRunsTheOneHandedOverElseClearsTheFlags) {
  static int runs = 0;
  login_setLoggedIn(true, true);
  login_setDisconnect(nullptr);
  login_disconnect();
  EXPECT_FALSE(loginDialog_loggedIn());
  login_setLoggedIn(true, false);
  login_setDisconnect([] { ++runs; });
  login_disconnect();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(login_isConnectedToDatabase()) << "what the disconnection does is the handed-over one's";
  login_setDisconnect(nullptr);
  login_clearLoggedIn();
}

}  // namespace
