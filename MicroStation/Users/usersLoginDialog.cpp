// usersLoginDialog: the refresh of the log-in dialog: the locks of the user typed, the
// store-password privilege, and which items are enabled and shown while logged in or not.
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersLogin.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "platform/rt_trim.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialogItem.h"
#include "qvString/qvStringAsList.h"

namespace {

// Keeps current when it is one of the comma-separated entries of list (blanks around them and
// case ignored), else takes the first entry.
template <size_t N>
void keepOrFirst(char (&current)[N], const char* list) {
  // The list test ignores case, so a match keeps current exactly as it was spelled.
  if (qvStringAsList_isMemberA(list, current, ",", " \t", true)) return;
  // strcspn gives the length up to the first comma, or the whole length when there is none: "
  // Roads , Rail" gives "Roads" after trimming.
  const std::string first(rt::trimmed(std::string_view(list, std::strcspn(list, ","))));
  // With nothing before the first comma, as in ",Rail", current stays as it was.
  if (first.empty()) return;
  std::memset(current, 0, N);
  std::strncpy(current, first.c_str(), N - 1);
}

template <size_t N>
void setText(char (&field)[N], const char* text) {
  rt::setText(field, text);
}

}  // namespace

// Returns 0 whether or not anything was refreshed. A null dialog or one with another id leaves the
// settings untouched, so the shared password hook can call this for each of its dialogs.
extern "C" QV_EXPORT int loginDialog_update(MSDialogP db, bool clearStoredPassword, bool /*rebuildDisciplines*/) {
  if (!db || mdlDialog_getId(db) != LOGINDIALOG_Id) return 0;
  rt::guarded([&] {
    auto& login = gSettings.login;
    const bool loggedIn = loginDialog_loggedIn();
    const bool allowGroups = users_groupLoginsAllowed();
    bool groupLogin = false;
    // A name without a profile skips the locks and the enabling below, and groupLogin stays false.
    if (const UserProfile* member = users_findFirstByLogin(users_getList(), login.User)) {
      const uint32_t p = member->ulPrivileges;
      groupLogin = allowGroups && users_isGroup(member);
      if ((p & USERPRIV_LockStandard) && member->cLockedStandardA[0])
        keepOrFirst(login.cStandardA, member->cLockedStandardA);
      // The member's own discipline lock comes before the configuration variable, which is read
      // only when the member has none.
      if ((p & USERPRIV_LockDisciplines) && member->cDisciplinesA[0]) {
        keepOrFirst(login.Discipline, member->cDisciplinesA);
        setText(login.cDatabaseNameA, login.Discipline);
      } else {
        char lock[256] = {};
        if (qvConfig_getStringA("QUORVEX_LOCK_DISCIPLINE_NAME", lock, sizeof lock) == 0 && lock[0]) {
          setText(login.Discipline, lock);
          setText(login.cDatabaseNameA, lock);
        }
      }
      qvDialog_itemEnable(db, LOGINDIALOG_Standards, RTYPE_ComboBox, !loggedIn);
      qvDialog_itemEnable(db, LOGINDIALOG_Disciplines, RTYPE_ComboBox, !loggedIn);
      qvDialog_itemEnable(db, LOGINDIALOG_LoginName, RTYPE_Text, !loggedIn);
      qvDialog_itemEnable(db, LOGINDIALOG_LoginCombo, RTYPE_ComboBox, !loggedIn);
      qvDialog_itemEnable(db, LOGINDIALOG_Password, RTYPE_Text, !loggedIn);
      qvDialog_itemEnable(db, LOGINDIALOG_LoggedInIcon, RTYPE_IconPopup, loggedIn);
      qvDialog_itemEnable(db, LOGINDIALOG_Configure, RTYPE_PushButton, loggedIn && (p & USERPRIV_Configure));
      // Cleared before the next test, so that losing the privilege also drops the stored hash when
      // clearStoredPassword is set.
      if (!(p & USERPRIV_StorePassword)) login.StorePassword = 0;
      // Emptying the stars here also decides the OK button below, which reads DummyPassword.
      if (!login.StorePassword && clearStoredPassword) {
        gSettings.currentUser.ulPasswordHash = 0;
        setText(login.DummyPassword, "");
      }
      qvDialog_itemEnable(db, LOGINDIALOG_StorePassword, RTYPE_ToggleButton, (p & USERPRIV_StorePassword) && !loggedIn);
    }
    // The default moves with the login state: one button gets it and the other gives it up.
    qvDialog_pushButtonSetDefault(db, loggedIn ? LOGINDIALOG_Disconnect : LOGINDIALOG_OK, true);
    qvDialog_pushButtonSetDefault(db, loggedIn ? LOGINDIALOG_OK : LOGINDIALOG_Disconnect, false);
    // A group login needs no password; another login needs at least one star in the field.
    qvDialog_itemEnable(db, LOGINDIALOG_OK, RTYPE_PushButton, !loggedIn && (groupLogin || login.DummyPassword[0]));
    qvDialog_itemEnable(db, LOGINDIALOG_Disconnect, RTYPE_PushButton, loggedIn);
    qvDialog_itemVisible(db, LOGINDIALOG_StorePassword, RTYPE_ToggleButton, !groupLogin);
    qvDialog_itemVisible(db, LOGINDIALOG_Password, RTYPE_Text, !groupLogin);
    qvDialog_itemVisible(db, LOGINDIALOG_LoggedInIcon, RTYPE_IconPopup, !groupLogin);
    // The combo box and the text field for the login name replace each other, so just one of them
    // is visible.
    qvDialog_itemVisible(db, LOGINDIALOG_LoginCombo, RTYPE_ComboBox, allowGroups);
    qvDialog_itemVisible(db, LOGINDIALOG_LoginName, RTYPE_Text, !allowGroups);
  });
  return 0;
}
