// nlMAPI: the support mail over the platform's simple-MAPI stand-in (win_mapi).
//
// Success means the message was written: the stand-in's user-abort and logon-failure codes are
// failures here, since no message left.
#include "nlMAPI.h"

#include <mutex>
#include <string>

#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/win/win_mapi.h"

namespace {

std::mutex gRecipientLock;
std::u16string gSupportName;
std::u16string gSupportAddress;

}  // namespace

extern "C" {

QV_EXPORT void nlMAPI_setSupportRecipient(const char* displayName, const char* address) {
  rt::guarded([&] {
    std::lock_guard<std::mutex> guard(gRecipientLock);
    gSupportName = displayName ? rt::fromLocale(displayName) : std::u16string();
    gSupportAddress = address ? rt::fromLocale(address) : std::u16string();
  });
}

QV_EXPORT int nlMAPI_sendFileToMailRecipient(void* /*parentWindow*/, const char* filePath, const char* subject,
                                   const char* messageText) {
  if (!filePath || !*filePath) return -1;
  return rt::guarded<int>(-1, [&]() -> int {
    std::u16string name, address;
    {
      std::lock_guard<std::mutex> guard(gRecipientLock);
      name = gSupportName;
      address = gSupportAddress;
    }
    std::u16string path = rt::fromLocale(filePath), subjectText = rt::fromLocale(subject), note = rt::fromLocale(messageText);
    // Without a support contact the message has no recipient: the mail client asks for one.
    win_MapiRecipient recipient{WIN_MAPI_TO, name.c_str(), address.c_str()};
    win_MapiFile attachment{path.c_str(), nullptr};
    win_MapiMessage message{subjectText.c_str(), note.c_str(), address.empty() ? nullptr : &recipient,
                            address.empty() ? 0u : 1u, &attachment, 1};
    return win_mapiSendMail(&message, 0, nullptr, 0) == WIN_MAPI_SUCCESS ? 0 : -1;
  });
}

}  // extern "C"
