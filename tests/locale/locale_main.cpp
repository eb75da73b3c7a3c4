// The main of the decimal-comma tests: makes de_DE.UTF-8 with localedef in a private folder
// (LOCPATH), so the test needs neither root nor a locale installed system-wide (only the locale
// sources of the locales package), and starts the process in it the way dgnhost starts in the
// locale LANG names (rt_initLocale). A locale that cannot be made fails the run: CI never skips
// these tests silently.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/rt_locale.h"

#ifndef QV_LOCALE_CACHE
#define QV_LOCALE_CACHE ""
#endif

namespace {

constexpr char kLocale[] = "de_DE.UTF-8";

}  // namespace

// The folder that holds the made locale: the build tree's (made once, then reused by every case)
// or, failing that, the run's own temporary folder. A locale is made beside its final name and
// renamed into place, so cases that start at once never see half of one.
std::string makeLocale(std::string const& tempDir) {
  for (std::string root : {std::string(QV_LOCALE_CACHE), tempDir}) {
    if (root.empty()) continue;
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    std::string target = root + "/" + kLocale;
    if (std::filesystem::exists(target + "/LC_NUMERIC")) return root;
    std::string part = target + ".part-" + std::to_string(getpid());
    std::string command = "localedef -i de_DE -f UTF-8 '" + part + "' >/dev/null 2>&1";
    int made = std::system(command.c_str());
    if (std::filesystem::exists(part + "/LC_NUMERIC")) {
      std::filesystem::rename(part, target, ec);
      std::filesystem::remove_all(part, ec);
      if (std::filesystem::exists(target + "/LC_NUMERIC")) return root;
    }
    std::fprintf(stderr, "locale_tests: localedef could not make %s in %s (status %d)\n", kLocale, root.c_str(),
                 made);
  }
  return "";
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string dir = (std::filesystem::temp_directory_path() / "qv-locale-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    std::fprintf(stderr, "locale_tests: no temporary folder\n");
    return 1;
  }
  std::string locales = makeLocale(dir);
  setenv("LOCPATH", locales.c_str(), 1);
  setenv("LC_ALL", kLocale, 1);
  const char* inForce = rt_initLocale();
  if (locales.empty() || !inForce || std::strcmp(inForce, kLocale) != 0) {
    std::fprintf(stderr, "locale_tests: %s is not available (is the locales package installed?)\n", kLocale);
    std::filesystem::remove_all(dir);
    return 1;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string cwd = dir + "/cwd";
  std::filesystem::create_directories(cwd);
  bool moved = chdir(cwd.c_str()) == 0;
  int result = RUN_ALL_TESTS();
  std::error_code ec;
  if (moved) std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
  std::filesystem::remove_all(dir, ec);
  return result;
}
