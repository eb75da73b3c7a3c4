// configVersion: the version combo boxes of the client and server configuration dialog
// (configVersion.h).
#include "MicroStation/Main/configVersion.h"

#include <string>

#include "MicroStation/Admin/adminDialog.h"
#include "MicroStation/Server/serverConfig.h"
#include "MicroStation/Main/mainTexts.h"
#include "MicroStation/Main/menu.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/stringlist/StringList.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvFile/qvFile.h"

namespace {

// Fills the server and client version combos with the folders beside the configured bin folders,
// and handles the dialog's other hooked items. The dialog manager drives everything through
// configVersion_versionComboHook: CREATE builds the lists, INIT sets the start state, STATECHANGED
// marks the change, and a button release closes the dialog. This flag is the only state kept
// between messages. Opening or closing a dialog does not reset it, so the owner must call
// configVersion_setChanged(false) before a new session.
bool gChanged = false;

// The folders beside the bin folder the variable names ("<parent>\*.*", folders only); null
// when the variable is undefined or names no folder with a parent.
StringListP binaryFolders(WCharCP variable, std::u16string* binPath) {
  // One element more than the 255 passed as limit, which leaves room for the terminator.
  WChar path[256] = {};
  if (qvConfig_getAndExpandN(path, variable, 255) != 0) return nullptr;
  *binPath = path;
  // Trailing separators go first, or the last one would be taken for the parent's:
  // "C:\srv\Bin\8.01\" must give "C:\srv\Bin\*.*", not "C:\srv\Bin\8.01\*.*". *binPath keeps the
  // untrimmed value for the warning.
  std::u16string trimmed = path;
  while (!trimmed.empty() && (trimmed.back() == u'\\' || trimmed.back() == u'/')) trimmed.pop_back();
  const size_t slash = trimmed.find_last_of(u"\\/");
  if (slash == std::u16string::npos) return nullptr;
  StringListP list = nullptr;
  qvFileList_fromStringExt(&list, (trimmed.substr(0, slash + 1) + u"*.*").c_str(), QVFILE_FIND_Directories, false,
                           true);
  return list;
}

void createCombo(DialogItemMessage* m) {
  const bool server = m->dialogItemP->id == CONFIGVERSION_ServerCombo;
  std::u16string binPath;  // stays empty when the variable is undefined
  StringListP list =
      binaryFolders(server ? u"QUORVEX_SERVER_BIN_PATH" : u"QUORVEX_CLIENT_BIN_PATH", &binPath);
  // An undefined variable leaves binPath empty and stays silent; only a defined path without
  // folders beside it is reported, and only for the server.
  if (server && !binPath.empty() && (!list || mdlStringList_size(list) == 0))
    errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Critical, true, mainTexts::kNoServerBinaries,
                         binPath.c_str());
  // The combo gets a list in every case, if need be an empty one with the same six columns.
  if (!list) list = mdlStringList_create(0, 6);
  mdlDialog_comboBoxSetStrListP(m->dialogItemP->rawItemP, list, 6);
  mdlDialog_itemsSynch(m->db);
}

// The server combo is left out, so choosing another server version does not mark the configuration
// as changed.
bool isConfigItem(int id) {
  return (id >= CONFIGVERSION_FirstItem && id <= CONFIGVERSION_LastItem) || id == CONFIGVERSION_ClientCombo;
}

void initialise(DialogItemMessage* m) {
  const int id = m->dialogItemP->id;
  if (id == CONFIGVERSION_FirstItem || id == CONFIGVERSION_LastItem) {
    serverConfig_updateDialog(m->db);
  } else if (id == CONFIGVERSION_AutoStart) {
    // The Cancel button gets this hook at run time, so that its release reaches the button case
    // below.
    if (DialogItem* cancel = mdlDialog_itemGetByTypeAndId(m->db, RTYPE_PushButton, CONFIGVERSION_CancelButton, 0))
      mdlDialog_rItemHookSet(cancel->rawItemP, CONFIGVERSION_Hook);
    bool locked = false;
    int level = 0;
    const bool defined = mdlSystem_isCfgVarDefined(u"_USTN_FIRSTDGNFILE");
    menu_checkIfAutoStart(&locked, &level);
    // Levels compare by rank: a variable set at application level or lower can be overridden here,
    // while one set at workspace level, or locked, disables the toggle.
    mdlDialog_itemSetEnabledState(m->db, m->itemIndex,
                                  defined && !locked && level <= static_cast<int>(ConfigurationVariableLevel::Application),
                                  false);
  }
}

}  // namespace

extern "C" {

QV_EXPORT bool configVersion_isChanged(void) { return gChanged; }
QV_EXPORT void configVersion_setChanged(bool changed) { gChanged = changed; }

QV_EXPORT void configVersion_versionComboHook(DialogItemMessage* m) {
  rt::guarded([&] {
    if (!m || !m->dialogItemP) return;
    const int id = m->dialogItemP->id;
    // Assumed for every message handled below; the default case takes it back.
    m->msgUnderstood = true;
    switch (m->messageType) {
      case DITEM_MESSAGE_CREATE:
        if (id == CONFIGVERSION_ServerCombo || id == CONFIGVERSION_ClientCombo) createCombo(m);
        break;
      case DITEM_MESSAGE_DESTROY:
        if (id == CONFIGVERSION_ServerCombo) {
          StringListP list = dialogMgr_comboBoxTakeStrListP(m->dialogItemP->rawItemP);
          if (list) mdlStringList_destroy(list);
        }
        break;
      case DITEM_MESSAGE_BUTTON:
        if (m->u.button.buttonTrans != BUTTONTRANS_UP) break;
        if (id == CONFIGVERSION_CancelButton)
          mdlDialog_lastActionTypeSet(m->db, ACTIONBUTTON_CANCEL);
        else if (id == CONFIGVERSION_OkButton)
          mdlDialog_lastActionTypeSet(m->db, ACTIONBUTTON_OK);
        else
          break;
        // The action type is set before the close, because a modal caller receives it as the
        // dialog's result.
        mdlDialog_closeCommandQueue(m->db);
        break;
      case DITEM_MESSAGE_FOCUSIN:
        adminHooks_displayFocusHelp(m->db, id, CONFIGVERSION_FocusHelp);
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (m->u.stateChanged.reallyChanged && isConfigItem(id)) {
          gChanged = true;
          serverConfig_updateDialog(m->db);
        }
        break;
      case DITEM_MESSAGE_INIT:
        initialise(m);
        break;
      // Claimed as understood although there is nothing to do.
      case DITEM_MESSAGE_SYNCHRONIZE:
        break;
      default:
        m->msgUnderstood = false;
    }
  });
}

}  // extern "C"
