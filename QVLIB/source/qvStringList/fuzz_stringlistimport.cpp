// Fuzz target: list files of arbitrary bytes read by the string-list import, in whole rows and
// member by member, with and without widths, then written back by the export and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvStringList/qvStringList.h"

namespace {

// The fuzzer's own folder, removed when the process ends.
const rt::testing::TempDir& folder() {
  static const rt::testing::TempDir dir;
  return dir;
}

void import(StringListP list, const std::string& osPath, int columns, const int* widths, bool wholeRows) {
  QVTextFile file{};
  if (qvTextFile_open(&file, rt::fromUtf8(osPath).c_str(), QVTEXTFILE_MODE_Read) != 0) return;
  qvStringList_importFromTextFile(&file, list, columns, u",;", u"#", widths, u"\"", wholeRows);
  qvTextFile_close(&file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = folder().file("input.txt"), output = folder().file("output.txt");
  rt::testing::writeBytes(input, std::string(reinterpret_cast<const char*>(data), size));
  const int widths[] = {1, 4, 0};
  StringListP list = mdlStringList_create(0, 1);
  import(list, input, 3, nullptr, true);
  import(list, input, 3, widths, false);

  QVTextFile file{};
  if (qvTextFile_open(&file, rt::fromUtf8(output).c_str(), QVTEXTFILE_MODE_Write) == 0) {
    qvStringList_exportToTextFile(&file, list, 3, u",", nullptr);
    qvTextFile_close(&file);
    StringListP again = mdlStringList_create(0, 0);
    import(again, output, 3, nullptr, true);
    mdlStringList_destroy(again);
  }
  mdlStringList_destroy(list);
  return 0;
}
