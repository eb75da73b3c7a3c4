// Libraries by path: the Windows name of a library finds this platform's shared library.
#include "platform/win/win_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/rt_convert.h"

namespace {

// The folder and stem of the platform library itself ("…/lib/libplatform.so").
std::string platformLibrary() {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(&win_loadLibrary), &info) && info.dli_fname ? info.dli_fname : "";
}

}  // namespace

TEST(Library, LoadsByPathAndByWindowsName) {
  const std::string own = platformLibrary();
  ASSERT_FALSE(own.empty());
  const std::filesystem::path p(own);
  ASSERT_EQ(p.filename().string().rfind("lib", 0), 0u);
  const std::string stem = p.stem().string().substr(3);
  for (const std::string& name : {own, (p.parent_path() / (stem + ".dll")).string()}) {
    void* lib = win_loadLibrary(rt::fromUtf8(name).c_str());
    ASSERT_NE(lib, nullptr) << name;
    EXPECT_EQ(win_getProcAddress(lib, "win_loadLibrary"), reinterpret_cast<void*>(&win_loadLibrary));
    EXPECT_EQ(win_getProcAddress(lib, "no_such_function"), nullptr);
    win_freeLibrary(lib);
  }
  EXPECT_EQ(win_loadLibrary(u"/nonexistent/Preferences.dll"), nullptr);
  EXPECT_EQ(win_loadLibrary(nullptr), nullptr);
  EXPECT_EQ(win_getProcAddress(nullptr, "x"), nullptr);
  win_freeLibrary(nullptr);
}
