// The main function of every test executable: a fixed UTF-8 locale and offscreen Qt, so that
// every test case sees the same process state whether it runs under CTest or by hand, and a
// working folder of its own, so that a file a test writes under a relative name (the host saves
// the active drawing when another becomes active) never lands in the folder it was started from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/rt_locale.h"

int main(int argc, char** argv) {
  // Tests pin the locale themselves where they depend on it; the default is C.UTF-8.
  setenv("LC_ALL", "C.UTF-8", 1);
  rt_initLocale();
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);

  std::string dir = (std::filesystem::temp_directory_path() / "qv-test-cwd-XXXXXX").string();
  bool moved = mkdtemp(dir.data()) && chdir(dir.c_str()) == 0;
  int result = RUN_ALL_TESTS();
  if (moved) {
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(dir, ec);
  }
  return result;
}
