/*
 * Runs the start-up locale choice against a table of environments and checks the name of the
 * resulting locale. The rows change the environment of the test process itself and leave it
 * changed.
 */
#include "platform/rt_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

// The locale chosen from the environment, table-driven over the variables that name one.
TEST(RtLocale, FallsBackToUtf8WhenEnvironmentNamesNoRealLocale) {
  struct Case {
    const char* lcAll;
    const char* lang;
    const char* expectContains;
  } cases[] = {
      {nullptr, nullptr, "UTF-8"},
      {"C", nullptr, "UTF-8"},
      {"POSIX", "C", "UTF-8"},
      {"no_SUCH.locale", nullptr, "UTF-8"},
      {nullptr, "C.UTF-8", "UTF-8"},
  };
  for (const Case& c : cases) {
    // Variables set by the previous row or the user's shell would otherwise decide this row, so
    // all three are cleared.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("LANG");
    if (c.lcAll) setenv("LC_ALL", c.lcAll, 1);
    if (c.lang) setenv("LANG", c.lang, 1);
    std::string name = rt_initLocale();
    EXPECT_NE(name.find(c.expectContains), std::string::npos) << name;
  }
}
