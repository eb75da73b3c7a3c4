// fteLock: the editor's lock files of native tables.
#include "MicroStation/FTE/fteLock.h"

#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvList/qvList.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"

namespace T = ftmText;

namespace {

// Takes one lock file per loaded table and keeps its open stream, path and table name in a shared
// list until release. A refused lock leads to a prompt whose answer either switches the editor to
// read-only and continues, or undoes the locks taken so far. Locking and releasing both run inside
// a guard that turns an exception into the error status.
constexpr int kPathChars = 1024;
constexpr int kWarningBox = -119;
constexpr int kPromptIcon = -1304;

struct Held {
  std::u16string table, path;
  rt_FILE* stream = nullptr;
};

std::vector<Held>& held() {
  static std::vector<Held> locks;
  return locks;
}

bool nativeEditing() { return gSettings.login.Type == LOGINTYPE_Native && tools_allowFeatureEdit(); }

// Asks whether the editor opens read-only after a refused lock; false when the user cancels.
bool readOnlyAccepted(std::u16string const& table) {
  // A reference into the settings, so setting it below changes the stored preference itself.
  auto& suppressed = gSettings.tools.Prompts.Disabled.LockedTables;
  if (!suppressed) {
    char16_t message[1024];
    rt_swprintf(message, 1024, T::kTableLocked, table.c_str());
    int toggle = 0;
    const int answer =
        qvDialogMsgBox_promptOKCancel(&toggle, T::kTableLockedTitle, message, T::kTableLockedToggle, nullptr, nullptr, kPromptIcon);
    if (answer != ACTIONBUTTON_OK) return false;
    // The toggle counts only after OK; ticking it and then cancelling leaves the prompt active.
    if (toggle) suppressed = 1;
  }
  const uint8_t readOnly = 1;
  fteDialog_openedReadOnly(&readOnly);
  return true;
}

}  // namespace

extern "C" {

QV_EXPORT int fteLock_lockTables(void) {
  return rt::guarded(int(qv::kError), [&] {
    if (!nativeEditing()) return 0;
    QVLIB_LINKEDLISTNODE* tables = featureModel_getSettings()->loadedTables;
    auto const& login = gSettings.login;
    const std::u16string user = rt::fromUtf8(gSettings.currentUser.cLoginNameA), discipline = rt::fromUtf8(login.Discipline);
    char computer[256] = {};
    qvSystem_getComputerName(computer);
    const std::u16string computerName = rt::fromLocale(computer);
    // The walk starts at tables->next because the first node is the list's head, not a table.
    for (QVLIB_LINKEDLISTNODE* n = tables ? tables->next : nullptr; n; n = n->next) {
      auto* entry = static_cast<FeatureTableEntry*>(n->data);
      if (!entry) continue;
      const std::u16string name = rt::fromUtf8(entry->name);
      char16_t path[kPathChars] = {};
      if (fileDict_buildTablePath(path, kPathChars, discipline.c_str(), name.c_str()) != 0) continue;
      rt_FILE* stream = qvFile_createLockFile(path, user.c_str(), computerName.c_str(), false);
      if (stream) {
        held().push_back({name, path, stream});
        continue;
      }
      // With tables A, B and C, and B refused: OK leaves A and C locked and the editor read-only,
      // while Cancel releases A and never tries C.
      if (!readOnlyAccepted(name)) {
        fteLock_releaseTables();
        return int(qv::kError);
      }
    }
    return 0;
  });
}

QV_EXPORT int fteLock_releaseTables(void) {
  return rt::guarded(int(qv::kError), [&] {
    int status = 0;
    std::vector<Held> locks;
    // Emptying the shared list before deleting means a second call finds nothing and returns 0.
    locks.swap(held());
    for (Held& h : locks)
      if (qvFile_deleteLockFile(&h.stream, h.path.c_str()) != 0) {
        errorMsg_logMessageV(kWarningBox, MessageBoxIconType_Warning, true, T::kTableUnlockFailed, h.table.c_str());
        status = int(qv::kError);
      }
    return status;
  });
}

QV_EXPORT int fteLock_heldCount(void) { return int(held().size()); }

}  // extern "C"
