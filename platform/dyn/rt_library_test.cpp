// Libraries loaded where they are first used: the outcome of a load (a table, or the message
// that tells the user why the library cannot be used) and the seams of the system's libraries.
#include "platform/dyn/rt_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/dyn/rt_curl.h"
#include "platform/dyn/rt_libproxy.h"
#include "platform/dyn/rt_libzip.h"
#include "platform/dyn/rt_xlsxwriter.h"

namespace {

// One table type per case: each type is loaded once per process.
template <int N>
struct Strlen {
  size_t (*strlen)(const char*);
};

template <int N>
Strlen<N> const* load(const char* soname, const char* function, std::string* error) {
  static rt::LoadedApi<Strlen<N>> loaded;
  static const char* name;
  name = function;
  return rt::libraryApi<Strlen<N>>(loaded, soname, "test library", [](rt::LibraryBinder& b, Strlen<N>& api) {
    b.bind(api.strlen, name);
  }, error);
}

}  // namespace

TEST(LibraryApi, ResolvesTheFunctionsOnceAndKeepsTheOutcome) {
  std::string error = "untouched";
  Strlen<0> const* api = load<0>("libc.so.6", "strlen", &error);
  ASSERT_NE(api, nullptr);
  EXPECT_EQ(api->strlen("four"), 4u);
  EXPECT_EQ(error, "untouched");
  EXPECT_EQ(load<0>("libc.so.6", "strlen", nullptr), api);
}

TEST(LibraryApi, TellsWhyALibraryCannotBeUsed) {
  struct Case {
    const char* what;
    std::function<bool(std::string*)> load;
    std::string expected;
  };
  const Case cases[] = {
      {"a missing library", [](std::string* e) { return load<1>("libqv-missing.so.0", "strlen", e) != nullptr; },
       "The test library cannot be used: libqv-missing.so.0 could not be loaded (libqv-missing.so.0: cannot open "
       "shared object file: No such file or directory)"},
      {"a missing function", [](std::string* e) { return load<2>("libc.so.6", "qv_no_such_function", e) != nullptr; },
       "The test library cannot be used: libc.so.6 has no function qv_no_such_function"},
  };
  for (Case const& c : cases) {
    for (int call = 0; call < 2; ++call) {  // the second call gives the first outcome again
      std::string error;
      EXPECT_FALSE(c.load(&error)) << c.what;
      EXPECT_EQ(error, c.expected) << c.what;
    }
    EXPECT_FALSE(c.load(nullptr)) << c.what;
  }
}

// Each seam loads its library only when it is first asked for, and resolves every function.
TEST(LibrarySeams, LoadTheirLibraryAtFirstUse) {
  struct Seam {
    const char* soname;
    std::function<bool(std::string*)> use;
  };
  const Seam seams[] = {
      {QV_SONAME_CURL, [](std::string* e) { return rt::curlApi(e) && rt::curlApi()->easy_init; }},
      {QV_SONAME_LIBPROXY, [](std::string* e) { return rt::libproxyApi(e) && rt::libproxyApi()->factory_new; }},
      {QV_SONAME_LIBZIP, [](std::string* e) { return rt::libzipApi(e) && rt::libzipApi()->open; }},
      {QV_SONAME_XLSXWRITER, [](std::string* e) { return rt::xlsxwriterApi(e) && rt::xlsxwriterApi()->workbook_new; }},
  };
  for (Seam const& s : seams) {
    EXPECT_EQ(dlopen(s.soname, RTLD_NOW | RTLD_NOLOAD), nullptr) << s.soname << " is loaded before its first use";
    std::string error;
    EXPECT_TRUE(s.use(&error)) << error;
    void* loaded = dlopen(s.soname, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(loaded, nullptr) << s.soname;
    if (loaded) dlclose(loaded);
  }
}
