// Fuzz target: the key-in parser and dispatcher, and the command-table reader. The input is
// matched as a key-in (UTF-8) against a small table, run as a typed key-in through the host
// key-ins, and read as a 'CmdT' resource.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/input/CommandTable.h"
#include "host/input/Keyins.h"
#include "platform/rt_convert.h"

namespace {

cmdTable::Table const kTable{"T", {{"ROOT", 3, {{"SUB", 1, {{"LEAF", 2, {}}}}, {"OTHER", 2, {}}}}}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  keyinHost_setReporter([](CharCP) {});
  std::vector<uint8_t> bytes(data, data + size);
  cmdTable::Table table;
  std::string why;
  if (cmdTable::decode(bytes, table, why)) {
    if (!cmdTable::check(table).empty() || cmdTable::encode(table) != bytes) __builtin_trap();
  }
  // Script key-ins ('@') would read files: the parser is what is fuzzed here.
  std::u16string keyin = rt::fromUtf8(std::string(reinterpret_cast<char const*>(data), size));
  cmdTable::Match m = cmdTable::match(kTable, keyin);
  if (m.restOffset > keyin.size() || (m.words == 0) != (m.number == 0)) __builtin_trap();
  if (keyin.find(u'@') == std::u16string::npos) {
    keyinHost_run(keyin.c_str());
    keyinHost_reset();
  }
  return 0;
}
