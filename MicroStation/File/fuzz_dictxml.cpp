// Fuzz target of the XML dictionary import: any bytes are imported as an XML dictionary file into
// a table root. Seeds (tests/fuzz/fuzz_dictxml) are exported dictionaries.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "MicroStation/File/fileDictXml.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "platform/rt_convert.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/fuzz_dictxml." + std::to_string(getpid()) + ".xml";
  }();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  QVLIB_SYMBOLOGYFEATURE* dest = featureTable_createList(u"Fuzz");
  std::u16string w = rt::fromUtf8(path);
  dictXml_importFileInto(dest, 0, w.c_str());
  featureTable_destroyList(&dest);
  return 0;
}
