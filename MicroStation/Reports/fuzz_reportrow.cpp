// Fuzz target of the report viewer's row reading: any bytes, read as lines "Column=value" (the
// column title and the cell text of one viewer row) into one row record and the row's own
// feature record, whose size checks are then widened into ranges; nothing may fault. Seeds
// (tests/fuzz/fuzz_reportrow) hold a line of every column the reading knows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "MicroStation/Reports/reportActions.h"
#include "MicroStation/Reports/reportFuzzing.h"
#include "platform/rt_convert.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  static const std::string folder = reportFuzzing::folder("reportrow");
  auto row = std::make_unique<REPORTVIEWER_ROW>();
  auto own = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  QVLIB_SYMBOLOGYFEATURE* feature = nullptr;
  WChar description[REPORTVIEWER_TEXT_CHARS] = u"";
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(in, line);) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::u16string title = rt::fromUtf8(line.substr(0, equals)), value = rt::fromUtf8(line.substr(equals + 1));
    viewRep_readRowColumn(title.c_str(), value.c_str(), row.get(), own.get(), &feature, description,
                          REPORTVIEWER_TEXT_CHARS);
  }
  viewRep_addFeatureScaleRange(own.get(), 10);
  return 0;
}
