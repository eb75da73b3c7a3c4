// Fuzz target of the manager's readers of outside text: the input's first line is a stamp from a
// dictionary header ("<date> by <user>."), the second a table name (the name rule, the plain-name
// rule, the free name), the third a "Match_Types" code list (the new list of every cleaned feature
// type), the fourth a branding rules text (its rules and the plain-name test of each part).
// Seeds: tests/fuzz/fuzz_ftmnames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "MicroStation/File/ftm.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Manager/brandingRules.h"
#include "platform/rt_convert.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string lines[4];
  size_t pos = 0;
  for (std::string& line : lines) {
    if (pos > text.size()) break;
    const size_t end = text.find('\n', pos);
    line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() + 1 : end + 1;
  }
  char user[129], date[FTM_STAMP_CHARS];
  ftm_splitCreateString(user, date, lines[0].c_str());
  const std::u16string name = rt::fromUtf8(lines[1]), codes = rt::fromUtf8(lines[2]);
  WChar message[FTM_MESSAGE_CHARS];
  ftm_isValidTableName(name.c_str(), u"a;b", message);
  ftm_isPlainTableName(name.c_str());
  WChar freeName[FTM_NAME_CHARS];
  if (name.size() < FTM_NAME_CHARS - 5) ftm_getFreeTableName(freeName, name.c_str(), nullptr);
  WChar out[256];
  for (int type : {FTM_CLEAN_Cells, FTM_CLEAN_Lines, FTM_CLEAN_Shapes, FTM_CLEAN_Texts, FTM_CLEAN_Dimensions})
    (void)ftm_buildCleanMatchTypes(out, 256, type, codes.c_str());
  for (brandingRules::Rule const& rule : brandingRules::parseRules(rt::fromUtf8(lines[3])))
    for (int k = 0; k < 3; ++k) brandingRules::isPlainName(rule.search[k]), brandingRules::isPlainName(rule.replace[k]);
  return 0;
}
