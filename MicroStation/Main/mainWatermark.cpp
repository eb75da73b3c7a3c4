// mainWatermark: the watermark key-ins that belong to the frame: the watermark toolbox
// (dialog 250) with its menu mark, and stopping and restarting the invalidation of watermarks by
// the frame's element hooks. Stopping needs the Certify (or Administrator) privilege; restarting
// restores the protection and needs none. Both are logged.
#include <cstdlib>
#include <string>

#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Main/mainHooks.h"
#include "MicroStation/Main/mainInternal.h"
#include "MicroStation/Main/menu.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Watermark/watermarkKeyins.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/text/HostTypes.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"

namespace {

constexpr int kToolboxId = 250;
constexpr int kToolboxWidth = 180, kToolboxHeight = 60;   // dialog units
constexpr uint32_t kCmdReorderWindows = 0x03111a00;
constexpr UInt32 kDockedExtentInterest = 0x20000;

void closeToolbox() {
  if (MSDialogP db = mdlDialog_find(kToolboxId, nullptr)) mdlDialog_closeDialog(db);
}

// The menu mark follows the switch, and the views take the room the toolbox left or took.
void toolboxChanged() {
  dialogMenu_updateQVXMainMenu();
  mdlWindow_rearrangeApplicationArea();
}

}  // namespace

extern "C" {

QV_EXPORT void cmd_quorvex_dialog_watermarking(WCharCP unparsed) {
  rt::guarded([&] {
    auto& on = gSettings.login.WatermarkToolbox;
    const std::string argument = rt::toUtf8(unparsed ? unparsed : u"");
    if (argument.find_first_not_of(" \t") != std::string::npos) {
      on = std::atoi(argument.c_str()) != 0;
    } else if (on) {
      on = 0;
      closeToolbox();
      toolboxChanged();
      return;
    } else {
      on = 1;
    }
    if (!on) {
      closeToolbox();
    } else if (loginDialog_loggedIn()) {
      if (MSDialogP db = mdlDialog_open(nullptr, kToolboxId))
        mdlWindow_extentSet(db, mdlDialog_toPixels(db, kToolboxWidth), mdlDialog_toPixels(db, kToolboxHeight));
    }
    toolboxChanged();
  });
}

QV_EXPORT void watermarkDialog_toolboxHook(DialogMessage* message) {
  rt::guarded([&] {
    message->msgUnderstood = true;
    switch (message->messageType) {
      case DIALOG_MESSAGE_CREATE: message->u.create.interests |= kDockedExtentInterest; break;
      case DIALOG_MESSAGE_DESTROY: dialogMenu_updateQVXMainMenu(); break;
      case DIALOG_MESSAGE_DOCKEDEXTENT: {
        // Docked at the top or bottom: the host keeps its extent and the windows are rearranged.
        const int position = message->u.dockedExtent.dockPosition;
        if ((position == 3 || position == 4) && mdlWindow_dockStateGet(message->db) == WINDOW_DOCKSTATE_DOCKED &&
            mainInternal::configOn(u"_QUORVEX_TOOLS_REORDERALLWINDOWS"))
          mdlDialog_cmdNumberQueue(0, mainCommandNumber(kCmdReorderWindows), nullptr, 1);
        break;
      }
      default: message->msgUnderstood = false;
    }
  });
}

QV_EXPORT void cmd_quorvex_watermark_blockinvalidation(WCharCP) {
  if (!watermarkKeyins_mayChangeCertification()) return;
  mainHooks_setBlockUpdateWatermarksFromHooks(true);
  watermarkKeyins_logBlock(true);
}

QV_EXPORT void cmd_quorvex_watermark_unblockinvalidation(WCharCP) {
  mainHooks_setBlockUpdateWatermarksFromHooks(false);
  watermarkKeyins_logBlock(false);
}

}  // extern "C"
