// The host's registry of clipboard formats (Clipboard.h): names in order of registration.
#include "host/ui/Clipboard.h"

#include <string>
#include <vector>

#include "host/dgn/SessionReset.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"

namespace {

// A name's position is its id minus 0xC000, so entries may only be appended; removing or
// reordering one would change the ids already given out.
std::vector<std::u16string>& formats() {
  static std::vector<std::u16string> names;
  return names;
}

void resetFormats() { formats().clear(); }
dgnSession::ResetHook resetHook(&resetFormats);

}  // namespace

extern "C" {

uint32_t mdlClipboard_registerFormat(WCharCP name) {
  return rt::guarded(0u, [&]() -> uint32_t {
    if (!name || !*name) return 0;
    auto& names = formats();
    for (size_t i = 0; i < names.size(); ++i)
      if (rt_wcsicmp(names[i].c_str(), name) == 0) return CLIPBOARD_FIRST_REGISTERED_FORMAT + static_cast<uint32_t>(i);
    names.emplace_back(name);
    // The new name is last, so its index is size - 1: the third name registered gets 0xC002.
    return CLIPBOARD_FIRST_REGISTERED_FORMAT + static_cast<uint32_t>(names.size() - 1);
  });
}

WCharCP mdlClipboard_getFormatName(uint32_t id) {
  auto& names = formats();
  // The lower bound is tested first because the unsigned subtraction would wrap for smaller ids.
  if (id < CLIPBOARD_FIRST_REGISTERED_FORMAT || id - CLIPBOARD_FIRST_REGISTERED_FORMAT >= names.size()) return nullptr;
  return names[id - CLIPBOARD_FIRST_REGISTERED_FORMAT].c_str();
}

}  // extern "C"
