// Fuzz target: users files of arbitrary bytes. Whatever the reader accepts must write and read
// back to the same profiles, and nothing may crash or leak.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"

namespace {

const std::string& folder() {
  static const std::string made = [] {
    char tmpl[] = "/tmp/fuzzusersXXXXXX";
    std::string dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    static std::string keep = dir;
    atexit([] { std::filesystem::remove_all(keep); });
    return dir;
  }();
  return made;
}

std::u16string windows(const std::string& os) {
  std::u16string w = rt::fromUtf8(os);
  for (char16_t& c : w)
    if (c == u'/') c = u'\\';
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dlgHost_setMode(DLGHOST_MODE_BATCH);  // tamper warnings take their default answer
  const std::string in = folder() + "/in.pwl", out = folder() + "/out.pwl";
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  QVLIB_LINKEDLISTNODE* first = users_createList();
  QVLIB_LINKEDLISTNODE* second = users_createList();
  if (users_readUsersFile(first, windows(in).c_str()) == 0 && users_writeUsersFile(windows(out).c_str(), first) == 0 &&
      users_readUsersFile(second, windows(out).c_str()) == 0) {
    if (qvList_getSize(first) != qvList_getSize(second)) abort();
    for (int i = 1; i <= qvList_getSize(first); ++i)
      if (std::memcmp(qvList_getMemberByIndex(first, i), qvList_getMemberByIndex(second, i), sizeof(UserProfile)) != 0) abort();
  }
  qvList_destroy(&first);
  qvList_destroy(&second);
  usersFile_resetForTests();
  dlgHost_reset();
  return 0;
}
