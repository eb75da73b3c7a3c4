// Fuzz target: comma-separated user lists of arbitrary bytes imported in every format; each
// import either appends one profile per non-empty line or nothing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersCsv.h"
#include "MicroStation/Users/usersPassword.h"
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
  if (size > 4096) return 0;  // every line costs a password hash
  dlgHost_setMode(DLGHOST_MODE_BATCH);
  dlgHost_setLogCallback([](WCharCP, void*) {}, nullptr);  // the boxes are expected; keep the log quiet
  users_setMinimalHashCostForTests(true);
  const std::u16string csv = folder().win("in.csv"), report = folder().win("report.txt");
  std::ofstream(folder() / "in.csv", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  for (int format = 0; format <= 2; ++format)
    for (int passwordFormat = 0; passwordFormat <= 1; ++passwordFormat) {
      std::filesystem::remove(folder() / "report.txt");
      QVLIB_LINKEDLISTNODE* list = users_createList();
      int imported = -1;
      int rc = users_importCsvFormat(csv.c_str(), list, nullptr, format, passwordFormat, false,
                                     report.c_str(), &imported);
      if ((rc == 0 && imported != qvList_getSize(list)) || (rc != 0 && qvList_getSize(list) != 0)) abort();
      qvList_destroy(&list);
    }
  dlgHost_reset();
  return 0;
}
