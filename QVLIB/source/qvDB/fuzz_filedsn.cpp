// Fuzz target: file DSN lines and connect texts from arbitrary bytes (read as UTF-8): every line
// through the file DSN line reader, the whole text through the password masking and each line
// through the identifier check that guards statement text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/rt_convert.h"
#include "qvDB/qvDBFileDSNLines.h"
#include "qvDB/qvDBSql.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = rt::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string_view line(text.data() + start, end - start);
    std::u16string key, value;
    if (qvdb::parseFileDSNLine(line, key, value) && key.empty()) __builtin_trap();
    std::u16string sql;
    if (qvdb::appendIdentifier(sql, line, u"\"") && sql.find(u';') != std::u16string::npos) __builtin_trap();
    start = end + 1;
  }
  const std::u16string masked = qvdb::maskPasswords(text);
  (void)masked;
  return 0;
}
