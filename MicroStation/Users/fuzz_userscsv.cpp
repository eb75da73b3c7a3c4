// Fuzz target: comma-separated user lists of arbitrary bytes imported in every format; each
// import either appends one profile per non-empty line or nothing.
#include <stdlib.h>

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

namespace {

const std::string& folder() {
  static const std::string made = [] {
    char tmpl[] = "/tmp/fuzzuserscsvXXXXXX";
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
  if (size > 4096) return 0;  // every line costs a password hash
  dlgHost_setMode(DLGHOST_MODE_BATCH);
  users_setMinimalHashCostForTests(true);
  const std::string csv = folder() + "/in.csv", report = folder() + "/report.txt";
  std::ofstream(csv, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  for (int format = 0; format <= 2; ++format)
    for (int passwordFormat = 0; passwordFormat <= 1; ++passwordFormat) {
      std::filesystem::remove(report);
      QVLIB_LINKEDLISTNODE* list = users_createList();
      int imported = -1;
      int rc = users_importCsvFormat(windows(csv).c_str(), list, nullptr, format, passwordFormat, false,
                                     windows(report).c_str(), &imported);
      if ((rc == 0 && imported != qvList_getSize(list)) || (rc != 0 && qvList_getSize(list) != 0)) abort();
      qvList_destroy(&list);
    }
  dlgHost_reset();
  return 0;
}
