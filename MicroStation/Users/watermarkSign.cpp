// watermarkSign: signing a drawing behind the password typed again (watermarkSign.h).
#include "MicroStation/Users/watermarkSign.h"

#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/usersProfile.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersPassword.h"
#include "MicroStation/Users/watermarkSignTexts.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = wmSignText;

namespace {

// Lets a drawing be signed only after a log-in, two privileges and the password typed again,
// checked in that order. certify_signDrawing reopens the sign dialog until the password matches or
// the user cancels, then runs the function held in gSigner. That function must be set beforehand;
// while it is null the user gets a warning and the call fails.
WatermarkSignRun gSigner = nullptr;

// The typed password against the verifier of the logged-in user's entry in the users list; the
// typed text is wiped whatever the outcome.
bool passwordAccepted() {
  char* typed = loginDialog_typedPassword();
  const UserProfile* profile = users_findFirstByLogin(users_getList(), gSettings.login.User);
  // A login without an entry in the list, or no typed text, counts as a wrong password.
  const bool ok = profile && typed && users_verifyPassword(profile, typed);
  loginDialog_forgetTypedPassword();
  return ok;
}

void refreshValidWatermarks() {
  WatermarkInfo infos[WATERMARK_READ_MAX];
  UInt32 positions[WATERMARK_READ_MAX] = {};
  int count = 0;
  // The results are dropped; the arrays only give the call somewhere to write.
  watermarkRead_findValidWatermarks(infos, positions, &count, true, true);
}

}  // namespace

extern "C" {

QV_EXPORT void watermarkSign_setSigner(WatermarkSignRun run) { gSigner = run; }

QV_EXPORT int certify_signDrawing(void) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!loginDialog_loggedIn()) {
      const int status = server_openConnectDialog();
      // The log-in state decides, not the dialog's status: a status of 0 without a log-in becomes
      // kError.
      if (!loginDialog_loggedIn()) return status != 0 ? status : kError;
    }
    // Stays kError on a missing privilege, a cancel or no signer; only the signer replaces it.
    int status = kError;
    const uint32_t wanted = USERPRIV_PlaceSignatureMarkers | USERPRIV_SignDrawing;
    // Both bits are required; a plain non-zero test would accept either one.
    if ((gSettings.currentUser.ulPrivileges & wanted) != wanted) {
      errorMsg_noPrivilege(T::kPrivilegeSignDrawing);
    } else {
      for (;;) {
        // Text left from an earlier entry must not count for this dialog.
        loginDialog_forgetTypedPassword();
        int action = ACTIONBUTTON_CANCEL;
        if (mdlDialog_openModal(&action, nullptr, SIGNDIALOG_Id) != 0 || action != ACTIONBUTTON_OK) {
          loginDialog_forgetTypedPassword();
          break;
        }
        if (passwordAccepted()) {
          if (gSigner) status = gSigner();
          else errorMsg_logMessage(T::kNoSigner, DIALOGID_MsgBox, MessageBoxIconType_Warning, true);
          break;
        }
        const std::u16string user = rt::fromLocale(gSettings.login.User);
        errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, T::kWrongPassword, user.c_str());
      }
    }
    // Also runs after a refusal or a cancel.
    refreshValidWatermarks();
    return status;
  });
}

QV_EXPORT void cmd_quorvex_watermark_sign(WCharCP) { certify_signDrawing(); }

}  // extern "C"
