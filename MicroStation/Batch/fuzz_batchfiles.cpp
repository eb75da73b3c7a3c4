// Fuzz target of the batch area's file readers: any bytes read as a batch output file (the
// bilingual import's records) and as a substitution file (its rows added to a list, written back
// and read again); nothing may fault, and the rows written read back as as many rows. Seeds
// (tests/fuzz/fuzz_batchfiles) are an exported batch output file and substitution files of both
// separators.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "MicroStation/Batch/batchBilingual.h"
#include "MicroStation/Batch/substList.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"

namespace {

void quiet(WCharCP, void*) {}

std::string folder() {
  static std::string kept = "/tmp/qv-fuzz-batchfiles-" + std::to_string(getpid());
  static const bool made = [] {
    dlgHost_setMode(DLGHOST_MODE_BATCH);
    dlgHost_setLogCallback(quiet, nullptr);
    std::filesystem::create_directories(kept);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(kept, ignored);
    });
    return true;
  }();
  (void)made;
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  batchBilingual_parse(text);
  const std::string in = folder() + "/in.csv", out = folder() + "/out.txt";
  if (FILE* f = std::fopen(in.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  ListModelP list = mdlListModel_create(SUBSTLIST_COLUMNS);
  const int rows = substFile_read(list, rt::fromUtf8(in).c_str());
  if (rows > 0 && substFile_write(list, rt::fromUtf8(out).c_str(), u"now") == 0) {
    ListModelP back = mdlListModel_create(SUBSTLIST_COLUMNS);
    if (substFile_read(back, rt::fromUtf8(out).c_str()) != rows) std::abort();
    mdlListModel_destroy(back, true);
  }
  mdlListModel_destroy(list, true);
  return 0;
}
