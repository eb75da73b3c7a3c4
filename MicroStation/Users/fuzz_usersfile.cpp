// Fuzz target: users files of arbitrary bytes. Whatever the reader accepts must write and read
// back to the same profiles, and nothing may crash or leak.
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
#include "platform/testing/rt_temp_dir.h"

namespace {

// The fuzzer's own folder, removed when the process ends.
const rt::testing::TempDir& folder() {
  static const rt::testing::TempDir dir;
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dlgHost_setMode(DLGHOST_MODE_BATCH);
  dlgHost_setLogCallback([](WCharCP, void*) {}, nullptr);  // tamper warnings are expected: quiet
  const std::u16string in = folder().win("in.pwl"), out = folder().win("out.pwl");
  std::ofstream(folder() / "in.pwl", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  QVLIB_LINKEDLISTNODE* first = users_createList();
  QVLIB_LINKEDLISTNODE* second = users_createList();
  if (users_readUsersFile(first, in.c_str()) == 0 && users_writeUsersFile(out.c_str(), first) == 0 &&
      users_readUsersFile(second, out.c_str()) == 0) {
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
