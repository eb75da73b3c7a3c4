// Fuzz target: text files and lock files of arbitrary bytes. The bytes are written to a file of
// the fuzzer's own folder, read through every line reader with each mark and mode, and read as
// the lock file of a file.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rt_convert.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvTextFile.h"

namespace {

const std::string& folder() {
  static const std::string made = [] {
    char tmpl[] = "/tmp/fuzztextXXXXXX";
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

void readAll(const std::u16string& path, int mode, bool utf8) {
  QVTextFile file{};
  if (qvTextFile_openExt(&file, path.c_str(), mode, utf8) != 0) return;
  WChar line[64];
  char line8[64];
  for (int i = 0; i < 4 && qvTextFile_getTString(line, 64, &file, i & 1) == 0; ++i) {
  }
  qvTextFile_getAString(line8, 64, &file, 0);
  WCharP wide = nullptr;
  while (qvTextFile_getTStringP(&file, &wide) == 0) qvTextFile_freeTString(&wide);
  qvTextFile_close(&file);
  if (qvTextFile_openExt(&file, path.c_str(), mode, utf8) != 0) return;
  char* narrow = nullptr;
  while (qvTextFile_getAStringP(&file, &narrow) == 0) qvTextFile_freeAString(&narrow);
  qvTextFile_close(&file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = folder() + "/input.lock";
  std::ofstream(text, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  const std::u16string path = windows(text);
  readAll(path, QVTEXTFILE_MODE_Read, false);
  readAll(path, QVTEXTFILE_MODE_Read, true);
  readAll(path, QVTEXTFILE_MODE_Append, true);
  WChar user[256], computer[256], date[256];
  qvFile_checkLockFile(windows(folder() + "/input.dic").c_str(), user, computer, date);
  return 0;
}
