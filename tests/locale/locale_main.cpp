// The main of the decimal-comma tests: makes de_DE.UTF-8 with localedef in a private folder
// (LOCPATH), so the test needs neither root nor a locale installed system-wide, and starts the
// process in it the way dgnhost starts in the locale LANG names (rt_initLocale). A locale that
// cannot be made fails the run: CI never skips these tests silently.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/rt_locale.h"

namespace {

constexpr char kLocale[] = "de_DE.UTF-8";

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string dir = (std::filesystem::temp_directory_path() / "qv-locale-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    std::fprintf(stderr, "locale_tests: no temporary folder\n");
    return 1;
  }
  std::string command = "localedef -i de_DE -f UTF-8 '" + dir + "/" + kLocale + "' >/dev/null 2>&1";
  int made = std::system(command.c_str());
  setenv("LOCPATH", dir.c_str(), 1);
  setenv("LC_ALL", kLocale, 1);
  const char* inForce = rt_initLocale();
  if (!inForce || std::strcmp(inForce, kLocale) != 0) {
    std::fprintf(stderr, "locale_tests: could not make %s with localedef (status %d; is the locales package installed?)\n",
                 kLocale, made);
    std::filesystem::remove_all(dir);
    return 1;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string cwd = dir + "/cwd";
  std::filesystem::create_directories(cwd);
  bool moved = chdir(cwd.c_str()) == 0;
  int result = RUN_ALL_TESTS();
  if (moved) {
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return result;
}
