// adminDialog: the administration dialog's refresh, focus help and tab memory; the About
// dialog's login line, tab page list and links.
//
// Design notes. The tab page list of dialog 23 is armed by its initialise message and disarmed by
// its destroy: while armed, a new value is remembered in gSettings.dialog.admin.iLastTabPage and
// a value request is answered with it, so the dialog opens on the page last used.
#include "MicroStation/Admin/adminDialog.h"

#include <cstring>
#include <string>

#include "MicroStation/Admin/adminInternal.h"
#include "MicroStation/Admin/adminTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Users/usersDialog.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Common/userProfile.h"
#include "host/input/InputQueue.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialogItem.h"
#include "MicroStation/Common/mainCommandNumber.h"

namespace {

bool gTabsArmed = false;


using adminText::FocusHelp;
using adminText::kFocusHelp;

RawItemHdr* findItem(MSDialogP db, UInt32 type, int id) { return qvDialog_rItemFindAnywhere(db, type, id); }

// Both the focus help and the login line go through here. A dialog without the item is left alone,
// so callers need not check for it first, and a null text clears the item.
void setItemText(MSDialogP db, UInt32 type, int id, WCharCP text) {
  RawItemHdr* raw = findItem(db, type, id);
  if (!raw) return;
  ValueDescr v{};
  v.formatType = VALUEFORMAT_WideString;
  v.value.wideString = const_cast<WCharP>(text ? text : u"");
  mdlDialog_rItemValueSet(raw, &v, false);
}

// The whole array is zeroed before the copy, and the copy leaves out the last element. A text that
// is too long is therefore cut and still ends in a zero, and nothing of a longer earlier value
// remains.
void setFocusValue(WCharCP text) {
  auto& value = gSettings.adminState.cFocusValue;
  std::memset(value, 0, sizeof value);
  const std::u16string t = text ? text : u"";
  std::memcpy(value, t.c_str(), std::min(t.size(), std::size(value) - 1) * sizeof(char16_t));
}

// The tab page list messages both dialogs treat alike: those they take without action.
bool quietTabMessage(int type) {
  // DITEM_MESSAGE_STATECHANGED is listed for the case where the page did not really change: the
  // About hook's earlier branch then does not apply, and the message must still count as
  // understood.
  return type == DITEM_MESSAGE_DESTROY || type == DITEM_MESSAGE_SETSTATE || type == DITEM_MESSAGE_INIT ||
         type == DITEM_MESSAGE_STATECHANGED;
}

}  // namespace

extern "C" {

QV_EXPORT int adminDialog_updateAdminDialog(void) {
  MSDialogP db = mdlDialog_find(ADMINDIALOG_Id, nullptr);
  if (!db || !loginDialog_loggedIn()) return 0;
  rt::guarded([&] {
    // The inbox text is written into the settings before the synchronisation at the end, which
    // makes the items show their variables afresh.
    usersDialog_formatInboxText(gSettings.adminState.cAdminInboxA, gSettings.currentUser.cLoginNameA);
    const bool admin = gSettings.currentUser.ulPrivileges & USERPRIV_Administrator;
    // A button that this dialog does not hold is skipped. The others are enabled or disabled on
    // each refresh, so a change of user takes effect in both directions.
    for (int id : {34191, 34606, 34604, 34193, 34605, 34083, 34456, 34137, 34611, 34609, 34610})
      if (RawItemHdr* raw = findItem(db, RTYPE_PushButton, id)) mdlDialog_rItemSetEnabledState(raw, admin, false);
    mdlDialog_itemsSynch(db);
  });
  return 0;
}

QV_EXPORT void adminHooks_displayFocusHelp(MSDialogP db, int itemId, int textItemId) {
  if (!db) return;
  rt::guarded([&] {
    const FocusHelp* row = nullptr;
    // The search runs to the end of the table, so if an item stood there twice the later row would
    // count.
    for (const FocusHelp& f : kFocusHelp)
      if (f.item == itemId) row = &f;
    // A row may insist on the fixed help item whatever the caller passed. An item without a row
    // uses the caller's text item, which is then cleared.
    const int target = row && row->alwaysHelpItem ? ADMINDIALOG_FocusHelp : textItemId;
    setItemText(db, RTYPE_MultilineText, target, row ? row->text : u"");
    // There are three cases: no row clears the value, a row with a value replaces it, and a row
    // without one leaves the value shown before.
    if (!row) setFocusValue(u"");
    else if (row->value) setFocusValue(row->value);
    mdlDialog_itemsSynch(db);
  });
}

QV_EXPORT void aboutDialog_updateLoginInfo(MSDialogP db) {
  if (!db) return;
  rt::guarded([&] {
    const auto& login = gSettings.login;
    const std::u16string user = rt::fromLocale(gSettings.currentUser.cLoginNameA);
    // This text stays when neither check below holds. The database is asked first, so it takes
    // precedence over a discipline login.
    WString line(adminText::kAboutNotLoggedIn);
    if (login_isConnectedToDatabase())
      line.Sprintf(adminText::kAboutDatabase, user.c_str(), rt::fromLocale(login.cDatabaseNameA).c_str());
    else if (login_isLoggedIntoDiscipline())
      line.Sprintf(adminText::kAboutDiscipline, user.c_str(), rt::fromLocale(login.Discipline).c_str());
    setItemText(db, RTYPE_MultilineText, ABOUTDIALOG_LoginLine, line.c_str());
  });
}

QV_EXPORT void adminHooks_items(DialogItemMessage* m) {
  // A message without an item returns before msgUnderstood is touched.
  if (!m || !m->dialogItemP) return;
  m->msgUnderstood = true;
  if (m->messageType == DITEM_MESSAGE_FOCUSIN) adminHooks_displayFocusHelp(m->db, m->dialogItemP->id, ADMINDIALOG_FocusHelp);
  else if (m->messageType != DITEM_MESSAGE_STATECHANGED) m->msgUnderstood = false;
}

QV_EXPORT void adminHooks_tabPageList(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  auto& last = gSettings.dialog.admin.iLastTabPage;
  m->msgUnderstood = true;
  switch (m->messageType) {
    case DITEM_MESSAGE_INIT:
      // The type is checked, so initialising an item of another type through this hook disarms the
      // memory instead of arming it.
      gTabsArmed = m->dialogItemP->type == RTYPE_TabPageList;
      break;
    case DITEM_MESSAGE_SETSTATE:
      // Values that arrive before the initialise message or after the destroy are ignored, as are
      // values that are not Long, so they cannot overwrite the remembered page.
      if (gTabsArmed && m->u.value.value.formatType == VALUEFORMAT_Long) last = int(m->u.value.value.value.sLong);
      break;
    case DITEM_MESSAGE_GETSTATE:
      m->u.value.value.formatType = VALUEFORMAT_Long;
      // The answer does not depend on gTabsArmed. hookHandled tells the dialog manager that the
      // hook has supplied the value itself.
      m->u.value.value.value.sLong = last;
      m->u.value.hookHandled = true;
      break;
    case DITEM_MESSAGE_DESTROY:
      gTabsArmed = false;
      break;
    case DITEM_MESSAGE_STATECHANGED:
      break;
    default:
      m->msgUnderstood = false;
  }
}

QV_EXPORT void aboutHooks_tabPageList(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  m->msgUnderstood = true;
  if (m->messageType == DITEM_MESSAGE_GETSTATE) {
    m->u.value.hookHandled = false;  // the manager keeps the page; the value counts as changed
  } else if (m->messageType == DITEM_MESSAGE_STATECHANGED && m->u.stateChanged.reallyChanged) {
    aboutDialog_updateLoginInfo(m->db);
  } else if (!quietTabMessage(m->messageType)) {
    m->msgUnderstood = false;
  }
}

QV_EXPORT void aboutHooks_items(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  // The order must follow the item ids, since the id picks the text: 39462 minus 39460 gives index
  // 2, which is kAboutLink3. A further link needs both a text here and a higher
  // ABOUTDIALOG_LastLink.
  static constexpr WCharCP kLinks[] = {adminText::kAboutLink1, adminText::kAboutLink2, adminText::kAboutLink3,
                                       adminText::kAboutLink4, adminText::kAboutLink5};
  const int id = m->dialogItemP->id;
  // The range test also guards the array index below, because any id outside the five links
  // returns before it is used.
  m->msgUnderstood = m->messageType == DITEM_MESSAGE_ACTIVATE && id >= ABOUTDIALOG_FirstLink && id <= ABOUTDIALOG_LastLink;
  if (!m->msgUnderstood) return;
  const std::string address = rt::toLocale(kLinks[id - ABOUTDIALOG_FirstLink]);
  mdlDialog_cmdNumberQueue(0, mainCommandNumber(ADMIN_CMD_StartProgram), address.c_str(), 1);
}

QV_EXPORT void adminDialog_resetForTests(void) { gTabsArmed = false; }

}  // extern "C"
