// The main function of every test executable: a fixed UTF-8 locale and offscreen Qt, so that
// every test case sees the same process state whether it runs under CTest or by hand.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "platform/rt_locale.h"

int main(int argc, char** argv) {
  // Tests pin the locale themselves where they depend on it; the default is C.UTF-8.
  setenv("LC_ALL", "C.UTF-8", 1);
  rt_initLocale();
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
