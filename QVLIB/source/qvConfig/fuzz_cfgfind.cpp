// Fuzz target: the definition search over an arbitrary configuration file, and the extended
// expansion with its fallback substitution over arbitrary text. Includes are kept to a small
// folder of the fuzzer's own, which holds two files that include each other (an input that names
// an include and holds a separator, a drive or a reference is not run), so a run never reads
// through the machine's files.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/config/mdlSystemCfgVar.h"
#include "platform/rt_convert.h"
#include "qvConfig/qvConfig.h"
#include "qvConfig/qvConfigFile.h"
#include "qvString/qvStringDynamic.h"

namespace {

const std::string& sandbox() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/fuzzcfgfindXXXXXX";
    std::string made = mkdtemp(tmpl) ? tmpl : "/tmp";
    std::ofstream(made + "/a.cfg") << "A = 1\nB > $(A)\n%include b.cfg\n%level 3\nA + 2\n";
    std::ofstream(made + "/b.cfg") << "%lock C\nC = ${A}\n%include a.cfg\nA < 0\n";
    static std::string removed = made;
    atexit([] { std::filesystem::remove_all(removed); });
    return made;
  }();
  return dir;
}

// An input that names an include may only name the sandbox's own files: no separator, drive or
// reference anywhere in it.
bool staysInside(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return lower.find("include") == std::string::npos || text.find_first_of("/\\$:") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!staysInside(bytes)) return 0;
  mdlSystem_resetCfgVars();
  std::string file = sandbox() + "/fuzz.cfg";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  std::u16string start = rt::fromUtf8(file);
  for (const char16_t* name : {u"A", u"B", u"C"}) {
    WCharP value = nullptr;
    WChar op = 0, found[256];
    ConfigurationVariableLevel current = ConfigurationVariableLevel::System, level = current;
    bool locked = false;
    qvConfig_findVariable(name, &value, &op, found, &current, &level, &locked, true, start.c_str());
    if (value) qvStringDynamic_free(&value);
  }
  // The same bytes as a variable's value and as a text to expand.
  std::u16string text = rt::fromUtf8(bytes);
  mdlSystem_defineCfgVar(u"F", text.c_str(), ConfigurationVariableLevel::User);
  mdlSystem_defineCfgVar(u"G", u"${F}$(F)", ConfigurationVariableLevel::User);
  for (bool parentheses : {false, true}) qvConfig_free(qvConfig_extExpandCfgVarNoFmt(text.c_str(), parentheses));
  qvConfig_free(qvConfig_extExpandCfgVarNoFmt(u"${G}$(G)${UNDEFINED}", true));
  return 0;
}
