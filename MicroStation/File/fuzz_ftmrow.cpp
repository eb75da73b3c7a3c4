// Fuzz target of the feature row reader: the input's lines are the values of the columns Type,
// Special_Flags, Match_Types, ElmType_Info, Extra_Info and UserKeyin1 to UserKeyin4 of one row
// (missing lines are missing columns), read with ftmIO_copyFeatureFromDB. Seeds:
// tests/fuzz/fuzz_ftmrow.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/File/ftmIO.h"
#include "MicroStation/File/fileDict.h"
#include "platform/rt_convert.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  static const char* const kColumns[] = {"Type",       "Special_Flags", "Match_Types", "ElmType_Info", "Extra_Info",
                                         "UserKeyin1", "UserKeyin2",    "UserKeyin3",  "UserKeyin4"};
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::u16string> names, values;
  size_t pos = 0;
  for (const char* column : kColumns) {
    if (pos > text.size()) break;
    size_t end = text.find('\n', pos);
    std::string value = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    names.push_back(rt::fromUtf8(column));
    values.push_back(rt::fromUtf8(value));
    pos = end == std::string::npos ? text.size() + 1 : end + 1;
  }
  MS_sqlda row{};
  if (names.empty() || fDict_allocSqlData(&row, int(names.size()))) return 0;
  for (size_t i = 0; i < names.size(); ++i) fDict_setSqlString(&row, names[i].data(), values[i].data(), int(i));
  static QVLIB_SYMBOLOGYFEATURE record;
  std::memset(&record, 0, sizeof record);
  int parent = 0;
  ftmIO_copyFeatureFromDB(&record, &row, &parent, nullptr, nullptr);
  fDict_freeSqlData(&row, false);
  return 0;
}
