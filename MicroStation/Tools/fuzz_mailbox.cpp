// Fuzz target of the mailbox file reader: the input is the bytes of a ".message" file, read as
// an Inbox and as a Sent mailbox; what is read must write back to bytes that read the same.
// Seeds: tests/fuzz/fuzz_mailbox.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "MicroStation/Tools/toolsMessages.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (int mailbox : {MAILBOX_Inbox, MAILBOX_Sent}) {
    const auto messages = toolsMessages::decodeFile(bytes, mailbox, "owner");
    const auto again = toolsMessages::decodeFile(toolsMessages::encodeFile(messages, mailbox), mailbox, "owner");
    if (again.size() != messages.size()) std::abort();
    for (size_t i = 0; i < messages.size(); ++i)
      if (std::strcmp(again[i].from, messages[i].from) || std::strcmp(again[i].to, messages[i].to) ||
          again[i].status != messages[i].status || again[i].sendDate != messages[i].sendDate)
        std::abort();
  }
  return 0;
}
