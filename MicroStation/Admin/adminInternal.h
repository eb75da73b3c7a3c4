// adminInternal: what the administration modules share: their texts, message boxes, the frame's
// command queue and the login-and-privilege checks.
#pragma once

#include <string>

#include "MicroStation/Admin/adminKeyins.h"
#include "MicroStation/Admin/adminTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Common/userProfile.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "qvDialog/qvDialog.h"
#include "MicroStation/Common/mainCommandNumber.h"

namespace adminImpl {

template <typename... Args>
int box(int kind, int icon, WCharCP format, Args... args) {
  return qvDialog_openMessageBoxV(kind, icon, format, args...);
}

// Queued: the host's command queue, after the current command; sent: the host's synchronised
// command call, in step with the input queue.
inline void queue(unsigned command, const std::u16string& argument = {}) {
  mdlDialog_cmdNumberQueue(0, mainCommandNumber(command), argument.empty() ? nullptr : rt::toLocale(argument).c_str(), 1);
}
inline void send(unsigned command, const std::u16string& argument) {
  mdlInput_sendCommand(mainCommandNumber(command), argument.c_str(), nullptr);
}
inline std::u16string quoted(const std::u16string& word) { return admin_commandLine({word}); }

inline bool loggedIn() { return server_requireLogin(0, nullptr); }
inline bool administrator() { return server_requireLogin(USERPRIV_Administrator, u"Administrator"); }
inline bool configurer() { return server_requireLogin(USERPRIV_Configure, u"Configure"); }

}  // namespace adminImpl
