// Fuzz target: the configuration-file reader over arbitrary text, from an empty store each time.
// Directives, conditionals, exists() tests and reference expansion all run. Includes are kept to
// a small folder of the fuzzer's own (an include path holding a separator, a drive or a
// reference is not run), so a run never reads through the machine's files. Inputs may be long
// enough to nest conditions and references past every bound the reader keeps.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/config/mdlSystemCfgFile.h"
#include "platform/rt_convert.h"

namespace {

std::u16string sandbox() {
  static std::u16string source = [] {
    char tmpl[] = "/tmp/fuzzcfgXXXXXX";
    std::string dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    std::ofstream(dir + "/a.cfg") << "A = 1\nB > $(A)\n%include b.cfg\n";
    std::ofstream(dir + "/b.cfg") << "%if defined(A)\nC = ${A}\n%endif\n%include a.cfg\n";
    static std::string made = dir;
    atexit([] { std::filesystem::remove_all(made); });
    return rt::fromUtf8(dir + "/fuzz.cfg");
  }();
  return source;
}

bool includesStayInside(const std::string& text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] != '%' || line.size() < start + 8) continue;
    std::string keyword = line.substr(start + 1, 7);
    for (char& c : keyword) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (keyword == "include" && line.find_first_of("/\\$:", start) != std::string::npos) return false;
  }
  return true;
}

}  // namespace

// Inputs up to 64 KiB unless the run names its own -max_len: nesting, chains of "!" and runs of
// "$(" only show their cost at depths the default length (4 KiB) cannot reach.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> args(*argv, *argv + *argc);
  static char maxLen[] = "-max_len=65536";
  for (char* a : args)
    if (strncmp(a, "-max_len=", 9) == 0) return 0;
  args.insert(args.begin() + 1, maxLen);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size() - 1);
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!includesStayInside(bytes)) return 0;
  mdlSystem_resetCfgVars();
  std::u16string text = rt::fromUtf8(bytes);
  mdlSystem_processCfgVarText(text.c_str(), sandbox().c_str(), ConfigurationVariableLevel::System);
  WString messages;
  mdlSystem_getCfgFileMessages(&messages);
  // Listing expands every variable the text defined, with the reference rules and their bounds.
  struct Visit : IConfigVariableIteratorDelegate {
    void EachConfigVariable(WCharCP, WCharCP, ConfigurationVariableLevel, bool) override {}
  } visitor;
  ConfigurationManager::IterateThroughVariables(&visitor);
  return 0;
}
