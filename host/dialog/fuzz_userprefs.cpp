// Fuzz target: the user-preference file reader over arbitrary bytes. Each input is written as
// the file in a folder of the fuzzer's own, opened for writing, every resource it holds is
// loaded, and one resource is added so that an accepted file is also written back whole.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/dialog/UserPrefs.h"
#include "platform/rt_convert.h"

namespace {

const std::string& sandbox() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/fuzzprefsXXXXXX";
    std::string made = mkdtemp(tmpl) ? tmpl : "/tmp/fuzzprefs";
    dlgHost_setUserPrefFolder(rt::fromUtf8(made).c_str());
    static std::string removed = made;
    atexit([] { std::filesystem::remove_all(removed); });
    return made;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(sandbox() + "/userprefs.txt", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  RscFileHandle file = nullptr;
  if (mdlDialog_userPrefFileOpen(&file, USERPREF_OPEN_ReadWrite) != 0) return 0;
  for (uint32_t type : {RTYPE_Intg, RTYPE_Chr, RTYPE_FileName})
    for (int32_t id : {0, 1, -246, -28041})
      if (void* r = mdlResource_load(file, type, id)) mdlResource_free(r);
  WChar name[256];
  mdlUserPrefs_getFileName(name, 256, file, -246);
  const int32_t value = 1;
  mdlResource_add(file, RTYPE_Intg, 424242, &value, 4);
  mdlResource_closeFile(file);
  return 0;
}
