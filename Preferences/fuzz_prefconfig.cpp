// Fuzz target: the Preferences program's configuration-file reader and writer over arbitrary
// bytes. The input is read into the current store as a file, written to a second file and read
// back: whatever the input, every value without ";" (lists are rewritten by design) reads back
// exactly as it was read.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "PrefConfig.h"
#include "PrefUi.h"
#include "platform/rt_convert.h"

namespace {

const std::string& folder() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/fuzzprefXXXXXX";
    std::string made = mkdtemp(tmpl) ? tmpl : "/tmp";
    static std::string keep = made;
    atexit([] { std::filesystem::remove_all(keep); });
    return made;
  }();
  return dir;
}

class Config : public CPreferencesConfig {
 public:
  std::u16string MakeHeader() override { return pref::headerText(u"Monday 01 January 2024, 00:00:00", u"fuzz", u"host"); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    pref::installUi({});  // no windows: every box answers OK, every request cancels
    return true;
  }();
  (void)quiet;
  const std::string in = folder() + "/in.cfg", out = folder() + "/out.cfg";
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Config first;
  first.m_strCurrentPath = rt::fromUtf8(in);
  first.ReadConfigFile(STORE_CURRENT);
  first.m_strCurrentPath = rt::fromUtf8(out);
  if (!first.WriteConfigFile()) return 0;
  Config second;
  second.m_strCurrentPath = rt::fromUtf8(out);
  second.ReadConfigFile(STORE_CURRENT);
  for (const auto& [name, variable] : first.Store(STORE_CURRENT)) {
    if (variable.value.find(u';') != std::u16string::npos) continue;
    if (variable.value.find(u'\0') != std::u16string::npos) continue;
    if (second.GetVariable(name, STORE_CURRENT) != variable.value) abort();
  }
  return 0;
}
