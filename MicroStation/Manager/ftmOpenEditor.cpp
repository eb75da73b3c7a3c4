// ftmOpenEditor: the key-in that opens the feature table editor, for editing or read-only
// (argument "1"): the log-in, the privilege, reopening in the other mode, the table check of the
// manager (in manager mode when the editor opens for editing) and the backup of the loaded tree. It lives with the manager because it runs the
// manager's table check and the log-in.
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "MicroStation/Common/loginState.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogMgr.h"
#include "platform/rt_guard.h"

namespace T = ftmText;

namespace {

bool mainDialogOpen() {
  return mdlDialog_find(DIALOGID_Conform, nullptr) || mdlDialog_find(DIALOGID_Report, nullptr);
}

// Opens dialog 1 in the mode; without editing the editing menus are removed.
void openEditor(bool readOnly) {
  uint8_t flag = readOnly ? 1 : 0;
  fteDialog_openedReadOnly(&flag);
  MSDialogP db = mdlDialog_open(nullptr, FTEDIALOG_ID);
  if (!db) return;
  if (!tools_allowFeatureEdit()) fteDialog_removeEditMenus(db);
  featureTable_initialise();
  fteDialog_keepFilterCopy();
  double scale = 0;
  char multi[256] = {};
  if (toolsDrawingScale_get(&scale, multi, mdlModelRef_getActive()) != 0) toolsDrawingScale_checkForScalePrompt();
  fteDialog_updateMenuBar(db);
}

}  // namespace

extern "C" QV_EXPORT void cmd_0x03120300(WCharCP unparsed) {
  rt::guarded([&] {
    const bool readOnlyAsked = unparsed && unparsed[0] == u'1';
    // 1. Log-in.
    if (login_connect() != 0) return;
    const uint32_t privileges = gSettings.currentUser.ulPrivileges;
    const bool edit = (privileges & USERPRIV_EditFeatureTables) != 0;
    const bool view = (privileges & USERPRIV_ViewFeatureTables) != 0;
    // 2. Privilege.
    if (!edit && !view) {
      errorMsg_noPrivilege(T::kViewPrivilege);
      fteDialog_takeBackupTree();
      return;
    }
    const bool readOnly = readOnlyAsked || !edit;
    // 3. Already open: in the same mode it comes to the front, in the other it closes.
    if (MSDialogP open = fteDialog_getDBP()) {
      if ((fteDialog_openedReadOnly(nullptr) != 0) == readOnly) {
        mdlWindow_toFront(open);
        fteDialog_takeBackupTree();
        return;
      }
      mdlDialog_closeDialog(open);
    }
    FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
    const bool empty = featureTable_isEmpty(model->loadedTree);
    // 4. Tables loaded: read-only without the table check when asked or another product window is open.
    if (!empty) {
      if (edit && !readOnlyAsked && !mainDialogOpen() && draftDialog_get(true)) dialog_closeAllWindows(false, true);
      if (readOnlyAsked || mainDialogOpen() || draftDialog_get(true)) {
        openEditor(true);
        fteDialog_takeBackupTree();
        return;
      }
    }
    // 5. The manager's table check. Opened for editing, the manager is in manager mode: its
    // Create, Modify and Delete are offered (to users with "Edit Feature Table") and the
    // selection is always the user's, never automatic.
    dialog_closeAllWindows(true, true);
    if (ftm_checkFeatureTable(edit ? T::kEditTitle : T::kViewTitle, !readOnly, empty, true, true, false, false, false,
                              false) != 0) {
      draft_initialise();
      fteDialog_takeBackupTree();
      return;
    }
    // 6. Open; 7. the backup.
    openEditor(readOnly);
    fteDialog_takeBackupTree();
  });
}
