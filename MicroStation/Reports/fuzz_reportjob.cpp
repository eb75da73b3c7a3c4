// Fuzz target of the report job reader: any bytes, read as a report job file and as a plain list
// file, then the job written back; nothing may fault. Seeds (tests/fuzz/fuzz_reportjob) are jobs
// the writer makes and hand-written lines of every kind. A job's folder lines add whole folder
// trees, so the input's path separators become '_' and the reader runs in an empty folder: no
// input walks the machine's file system.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/reportFileList.h"
#include "MicroStation/Reports/reportFuzzing.h"
#include "MicroStation/Reports/reportJob.h"
#include "platform/rt_convert.h"

using reportFuzzing::write;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  static const std::string folder = reportFuzzing::folder("reportjob");
  static const bool inSandbox = [] {
    const std::string sandbox = folder + "/sandbox";
    std::filesystem::create_directories(sandbox);
    return chdir(sandbox.c_str()) == 0;
  }();
  if (!inSandbox) return 0;
  static const DICTIONARY_SETTINGS defaults = gSettings;
  const std::string job = folder + "/in.repjob", list = folder + "/in.txt", out = folder + "/out.repjob";
  std::string text(reinterpret_cast<const char*>(data), size);
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '/' || c == '\\'; }, '_');
  write(job, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  write(list, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  reportJob_read(rt::fromUtf8(job).c_str());
  reportJob_read(rt::fromUtf8(list).c_str());
  write(out, nullptr, 0);
  reportJob_write(rt::fromUtf8(out).c_str());
  if (StringListP l = report_getFileList()) mdlStringList_destroy(l);
  report_setFileList(nullptr);
  reportJob_resetForTests();
  gSettings = defaults;
  return 0;
}
