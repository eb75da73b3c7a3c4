// usersDialog: the user manager (dialog 21), its hooks and key-ins, and the product toolbox.
//
// Design notes. The dialog's state lives in gSettings.adminState: the edited profile, the
// stars of the two password fields, the inbox text and the three change flags. The typed
// password and confirmation live in gPassword / gConfirm only while the dialog is open; an
// armed flag per field empties the field at the first key stroke after it took the focus.
// The selected row of list box 36911 is the member number less one (list order); every edit is
// copied into that member at once, so the users list always holds the edits and only the file
// write (Save) or a re-read (Cancel) settles them.
#include "MicroStation/Users/usersDialog.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Server/standards.h"
#include "MicroStation/Tools/toolsMessages.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersCsv.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersHelpTexts.h"
#include "MicroStation/Users/usersInternal.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersMessages.h"
#include "MicroStation/Users/usersPassword.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogItem.h"
#include "qvStatus/qvStatus.h"
#include "MicroStation/Common/mainCommandNumber.h"

using qv::kError;

namespace {

// Counts the terminating zero, so an entry holds at most 31 bytes.
constexpr size_t kEntryChars = 32;
char gPassword[kEntryChars] = {};
char gConfirm[kEntryChars] = {};
bool gArmed[2] = {};  // the password, the confirmation

auto& state() { return gSettings.adminState; }
UserProfile& edited() { return gSettings.adminState.editedUser; }


// N is deduced from the array, so the capacity handed to rt::setText can't disagree with the
// field. A plain char pointer doesn't compile here, which is intended to stay so.
template <size_t N>
void setText(char (&field)[N], const char* text) {
  rt::setText(field, text);
}

// A toggle of the dialog: the privilege bit it stands for, and what its enabling needs besides
// an editable profile (all of needAll, none of needNone).
struct PrivilegeToggle {
  int id;
  uint32_t bit;
  uint32_t needAll;
  uint32_t needNone;
};
// One table serves both directions: usersDialog_updateDialog paints the toggles from it and
// usersHooks_items writes the bits back through it. A new toggle therefore needs only a row here.
// As an example, 35351 is enabled only while the Draft bit is set, and 35324 only while the
// Administrator bit is clear.
constexpr PrivilegeToggle kToggles[] = {
    {35046, USERPRIV_EditFeatureTables, 0, 0},
    {35276, USERPRIV_ViewFeatureTables, 0, USERPRIV_EditFeatureTables},
    {35048, USERPRIV_Conform, 0, 0},
    {35047, USERPRIV_SuggestFeatures, USERPRIV_Conform, 0},
    {35050, USERPRIV_Reporting, 0, 0},
    {35105, USERPRIV_Draft, 0, 0},
    {35351, USERPRIV_AutoStartDrafting, USERPRIV_Draft, 0},
    {35051, USERPRIV_Administrator, 0, 0},
    {35324, USERPRIV_ViewUserManager, 0, USERPRIV_Administrator},
    {35212, USERPRIV_StorePassword, 0, 0},
    {35268, USERPRIV_Configure, 0, 0},
    {35358, USERPRIV_BrandNewFile, 0, USERPRIV_Administrator},
    {35359, USERPRIV_ModifyBranding, USERPRIV_BrandNewFile, USERPRIV_Administrator},
    {35355, USERPRIV_LockDisciplines, 0, 0},
    {35280, USERPRIV_LockFeatureTables, 0, 0},
    {35352, USERPRIV_AddFeatureTables, USERPRIV_LockFeatureTables, 0},
    {35053, USERPRIV_LockReportingDatabase, 0, 0},
    {35360, USERPRIV_LockStandard, 0, 0},
    {35350, USERPRIV_PlaceMarkerCells, 0, 0},
    {35270, USERPRIV_Certify, USERPRIV_Reporting | USERPRIV_PlaceMarkerCells, 0},
    {35356, USERPRIV_TransientWatermarks, USERPRIV_Reporting | USERPRIV_PlaceMarkerCells | USERPRIV_Certify, 0},
    {35353, USERPRIV_PlaceSignatureMarkers, 0, 0},
    {35354, USERPRIV_SignDrawing, USERPRIV_PlaceSignatureMarkers, 0},
    {35357, USERPRIV_TransientSignatures, USERPRIV_PlaceSignatureMarkers | USERPRIV_SignDrawing, 0},
};

// A null result means the item stands for no privilege bit; usersHooks_items then commits the edit
// without touching the privileges.
const PrivilegeToggle* toggleOf(int id) {
  for (const PrivilegeToggle& t : kToggles)
    if (t.id == id) return &t;
  return nullptr;
}

// Items shown only with a privilege bit of the edited profile (and enabled when editable).
struct ShownWith {
  UInt32 type;
  int id;
  uint32_t bit;
};
// One bit may govern several items, and the table is walked in full on each update, so the order
// of the rows doesn't matter.
constexpr ShownWith kShownWith[] = {
    {RTYPE_ComboBox, 38031, USERPRIV_LockStandard},
    {RTYPE_ComboBox, 38029, USERPRIV_LockDisciplines},
    {RTYPE_Text, 36727, USERPRIV_LockDisciplines},
    {RTYPE_PushButton, 34138, USERPRIV_LockDisciplines},
    {RTYPE_Text, 36722, USERPRIV_LockFeatureTables},
    {RTYPE_PushButton, 34081, USERPRIV_LockFeatureTables},
    {RTYPE_ComboBox, 38030, USERPRIV_LockReportingDatabase},
    {RTYPE_Text, 36720, USERPRIV_PlaceMarkerCells},
    {RTYPE_Text, 36721, USERPRIV_PlaceMarkerCells},
    {RTYPE_Text, 36723, USERPRIV_PlaceMarkerCells},
    {RTYPE_PushButton, 34108, USERPRIV_PlaceMarkerCells},
    {RTYPE_IconPopup, 39132, USERPRIV_PlaceMarkerCells},
    {RTYPE_IconPopup, 39133, USERPRIV_PlaceMarkerCells},
    {RTYPE_Text, 36725, USERPRIV_PlaceSignatureMarkers},
    {RTYPE_Text, 36726, USERPRIV_PlaceSignatureMarkers},
    {RTYPE_Text, 36724, USERPRIV_PlaceSignatureMarkers},
    {RTYPE_PushButton, 34109, USERPRIV_PlaceSignatureMarkers},
    {RTYPE_IconPopup, 39140, USERPRIV_PlaceSignatureMarkers},
    {RTYPE_IconPopup, 39141, USERPRIV_PlaceSignatureMarkers},
};

RawItemHdr* findItem(MSDialogP db, UInt32 type, int id) { return qvDialog_rItemFindAnywhere(db, type, id); }
// An item that isn't found is skipped silently, so callers may name items without checking for
// them first; show() behaves the same way.
void enable(MSDialogP db, UInt32 type, int id, bool on) {
  if (RawItemHdr* raw = findItem(db, type, id)) mdlDialog_rItemSetEnabledState(raw, on, false);
}
void show(MSDialogP db, UInt32 type, int id, bool on) {
  if (RawItemHdr* raw = findItem(db, type, id)) mdlDialog_rItemShow(raw, on);
}

RawItemHdr* listBox(MSDialogP db) { return findItem(db, RTYPE_ListBox, USERSDIALOG_List); }

// Gives a zero-based row, or -1 when there is no list box or nothing is selected. The -1 can go
// straight into memberAt, which answers it with null.
int selectedRow(MSDialogP db) {
  RawItemHdr* raw = listBox(db);
  if (!raw) return -1;
  BoolInt found = false;
  int row = -1, col = -1;
  mdlDialog_listBoxGetNextSelection(&found, &row, &col, raw);
  return found ? row : -1;
}

void selectRow(MSDialogP db, int row) {
  RawItemHdr* raw = listBox(db);
  if (!raw) return;
  // The first call deselects the whole range, so a row of -1 leaves the list with no selection at
  // all.
  mdlDialog_listBoxSelectCells(raw, 0, -1, 0, -1, false, false);
  if (row >= 0) {
    mdlDialog_listBoxSelectCells(raw, row, row, 0, -1, true, false);
    mdlDialog_listBoxSetTopRow(raw, row);
  }
}

// Rows count from 0 and list members from 1, so row 0 is member 1. The result points into the list
// itself: writing through it changes the users list, and it must not be used after the member is
// deleted.
UserProfile* memberAt(int row) {
  QVLIB_LINKEDLISTNODE* list = users_getList();
  return list && row >= 0 && row < qvList_getSize(list) ? static_cast<UserProfile*>(qvList_getMemberByIndex(list, row + 1))
                                                        : nullptr;
}

// The rights asked for are those of the logged-in user, not those of the profile being edited.
bool isAdministrator() { return gSettings.currentUser.ulPrivileges & USERPRIV_Administrator; }
// The edited member is the logged-in user (login compared without case).
bool sameLogin(const char* a, const char* b) { return a[0] && !strcasecmp(a, b); }
// sameLogin refuses an empty first argument, so the blank profile loaded when nothing is selected
// never counts as the current user.
bool editingCurrentUser() { return sameLogin(edited().cLoginNameA, gSettings.currentUser.cLoginNameA); }

// Clearing all 32 bytes first and writing at most 31 stars keeps the text terminated. A count of
// 40 gives 31 stars, and a negative count gives none.
void stars(char (&entry)[kEntryChars], int count) {
  std::memset(entry, 0, kEntryChars);
  std::memset(entry, '*', count < 0 ? 0 : count > int(kEntryChars) - 1 ? kEntryChars - 1 : count);
}

// Clears typed text, stars and armed flags together; stars left behind without their text would
// show a password that the buffers no longer hold.
void forgetEntries() {
  users_wipeSecret(gPassword, sizeof gPassword);
  users_wipeSecret(gConfirm, sizeof gConfirm);
  std::memset(state().cPasswordEntryA, 0, kEntryChars);
  std::memset(state().cConfirmEntryA, 0, kEntryChars);
  gArmed[0] = gArmed[1] = false;
}

void markModified() {
  state().bUsersListModified = 1;
  if (editingCurrentUser()) state().bUsersCurrentUserChanged = 1;
}

// An edit made: the list is modified, the member takes the edited copy, the items follow.
void commitEdit(MSDialogP db) {
  markModified();
  // The save has to come before the update, because usersDialog_updateDialog loads the edited
  // profile from the member again. In the other order the edit would be overwritten by the old
  // values. The update passes false so that the stars of the password fields are left alone.
  usersDialog_saveCurrentSettings(db);
  usersDialog_updateDialog(db, false);
}

// The users file read again, dropping what the list holds.
void rereadUsersFile() {
  WCharCP path = users_getUsersFilePath();
  // Without a file path the users come from the password file defined in the configuration.
  if (!path || !*path) {
    users_readConfigDefinedPasswordFile();
    return;
  }
  // The new list is read in before it becomes the current one, so other code doesn't meet a
  // half-read list through users_getList.
  QVLIB_LINKEDLISTNODE* list = users_createList();
  users_readUsersFile(list, path);
  users_setList(list);
}

void closeDialog(MSDialogP db) {
  // The entries are wiped before the close call, so this doesn't depend on which messages the
  // dialog sends while it closes.
  forgetEntries();
  mdlDialog_closeDialog(db);
}

}  // namespace

// The caller's buffer must have at least 256 bytes, since that many are cleared whatever the
// length of the text.
extern "C" QV_EXPORT void usersDialog_formatInboxText(char* out, const char* login) {
  if (!out) return;
  const int n = toolsMessages_getNumMsgsByStatus(login, 0, MESSAGESTATUS_New);
  // The text for an empty inbox is the default, so a count of 0 or a negative result from the
  // query ends up there too.
  WString text(usersText::kInboxNone);
  if (n == 1) text = WString(usersText::kInboxOne);
  else if (n > 1) text.Sprintf(usersText::kInboxMany, n);
  std::memset(out, 0, 256);
  // At most 255 bytes are copied into the cleared buffer, which leaves the last one as the
  // terminator.
  std::strncpy(out, rt::toLocale(text.str()).c_str(), 255);
}

namespace {

// A discipline combo box's list: "[No Discipline]" and the disciplines of the folder and the
// *.dsn files of dsnFolder. The edited field is only read: a user's choice stays as it was.
int buildDisciplines(ListModelP* model, WCharCP folder, WCharCP dsnFolder, const char* current) {
  // The list builder works on this local copy, so nothing it does with the argument can reach the
  // profile. Names longer than 255 bytes are cut.
  char active[256] = {};
  std::snprintf(active, sizeof active, "%s", current ? current : "");
  return loginDialog_buildDisciplineList(model, rt::toLocale(folder).c_str(), nullptr, active, nullptr, dsnFolder);
}
// The row whose name is the text (case ignored); 0 ("[No Discipline]") when none is.
int rowNamed(ListModelP model, const char* name) {
  // The search starts at row 1 because row 0 is the fixed entry. For a null model or an empty name
  // n becomes 0, the loop doesn't run and row 0 is the answer.
  for (int r = 1, n = model && name && *name ? mdlListModel_getRowCount(model) : 0; r < n; ++r) {
    WCharCP text = nullptr;
    mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 0), &text);
    if (text && !strcasecmp(rt::toLocale(text).c_str(), name)) return r;
  }
  return 0;
}

// Administrators only; the other users get nothing from the browse key-ins and the missing
// privilege message from import and export, which also need a login.
bool loggedInAdministrator() {
  return server_requireLogin(USERPRIV_Administrator, usersText::kPrivilegeAdministrator);
}

bool askFile(WChar (&path)[1024], WCharCP title, WCharCP filter) {
  // Emptied first, so that a request that succeeds without storing a name is still seen as no file
  // chosen.
  path[0] = 0;
  return qvDialog_requestSingleFile(path, nullptr, filter, title, false, 0) == 0 &&
         path[0];
}

}  // namespace

extern "C" {

QV_EXPORT WCharCP usersDialog_getHelpText(int itemId) {
  for (const usersText::HelpRow& row : usersText::kHelpTexts)
    if (row.itemId == itemId) return row.text;
  return nullptr;
}

QV_EXPORT MSDialogP usersDialog_getDialogP(void) { return mdlDialog_find(USERSDIALOG_Id, nullptr); }

QV_EXPORT void usersDialog_showFocusHelp(MSDialogP db, int itemId) {
  if (WCharCP text = usersDialog_getHelpText(itemId)) dialog_displayFocusMLText(db, text);
}

// Returns kError after a warning when there is no list box or no list. On success the first row is
// selected, but the edited profile isn't loaded from it; the import key-ins call
// usersDialog_updateDialog afterwards for that.
QV_EXPORT int usersDialog_buildListBoxFromUsers(RawItemHdr* raw, QVLIB_LINKEDLISTNODE* list) {
  if (!raw || !list) {
    qvDialog_openMessageBox(DIALOGID_MsgBoxLarge, usersText::kManagerNoUserData, MessageBoxIconType_Warning);
    return kError;
  }
  return rt::guarded(kError, [&]() -> int {
    ListModelP old = mdlDialog_listBoxGetListModelP(raw);
    ListModelP model = mdlListModel_create(3);
    usersDialog_buildListModelFromUsers(model, list, 3);
    mdlDialog_listBoxSetListModelP(raw, model, 3);
    // The old model is destroyed only once the new one is in place, so the list box never refers
    // to freed rows.
    if (old && old != model) mdlListModel_destroy(old, true);
    mdlDialog_listBoxSelectCells(raw, 0, 0, 0, -1, true, false);
    return 0;
  });
}

// The model is passed by address because the builder may replace it. Callers take it off the combo
// box before the call and set the result afterwards. Besides the rows, this settles the native
// discipline bit of the edited profile, so it must run after that profile has been loaded.
QV_EXPORT int usersDialog_rebuildDisciplinesCombo(ListModelP* model) {
  if (!model) return kError;
  return rt::guarded(kError, [&]() -> int {
    WChar folder[256] = {}, dsn[1024] = {};
    qvConfig_getStringExt(u"_QUORVEX_DISCIPLINES_DIR", folder, 255, u"\"");
    loginDialog_getFileDsnFolder(dsn, 1024);
    const int status = buildDisciplines(model, folder, dsn, edited().cDisciplinesA);
    // A failed build leaves the native discipline bit as it was.
    if (status != 0) return status;
    const int selected = rowNamed(*model, edited().cDisciplinesA);
    WCharCP storage = nullptr;
    mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(*model, selected, 1), &storage);
    // Column 1 carries the storage type name of the row. Row 0 stands for no discipline, so an
    // empty or unknown name clears the bit whatever that cell holds.
    if (selected > 0 && disciplines_getStorageTypeFromName(storage) == LOGINTYPE_Native)
      edited().ulPrivileges |= USERPRIV_NativeDiscipline;
    else
      edited().ulPrivileges &= ~uint32_t(USERPRIV_NativeDiscipline);
    return 0;
  });
}

// Loads the selected member into the edited profile, then sets every dependent item from it.
// Anything in the edited profile that hasn't been saved to the member is lost, so edits go through
// usersDialog_saveCurrentSettings first. Pass fill as true when another member was selected, to
// redraw the stars.
QV_EXPORT int usersDialog_updateDialog(MSDialogP db, bool fill) {
  if (!db) return 0;
  rt::guarded([&] {
    const int row = selectedRow(db);
    const UserProfile* member = memberAt(row);
    const bool admin = isAdministrator();
    if (member) {
      // The published copy holds no verifier and no token hashes: they stay with the member.
      edited() = *member;
      users_wipeSecret(edited().cPasswordVerifierA, sizeof edited().cPasswordVerifierA);
      users_wipeSecret(edited().cRememberTokenHashA, sizeof edited().cRememberTokenHashA);
      users_wipeSecret(edited().cBatchTokenHashA, sizeof edited().cBatchTokenHashA);
      if (fill) {
        // The stars come from the stored length, not from a password: a length of 8 shows eight
        // stars.
        stars(state().cPasswordEntryA, member->iPasswordLength);
        stars(state().cConfirmEntryA, member->iPasswordLength);
      }
    } else {
      // With nothing selected the profile is blank and its privileges are 0, which turns the
      // toggles off and hides the items that depend on a bit.
      edited() = UserProfile{};
    }
    const bool editable = member && admin;
    enable(db, RTYPE_ListBox, USERSDIALOG_List, admin);
    UserProfile& e = edited();
    // The bits are normalised before p is taken, so the toggles and the shown items agree with the
    // corrected set. Only the edited copy changes here; the member gets these bits at the next
    // save of the settings.
    e.ulPrivileges = users_normalisePrivileges(e.ulPrivileges);
    const uint32_t p = e.ulPrivileges;
    show(db, RTYPE_PushButton, USERSDIALOG_New, admin);
    show(db, RTYPE_PushButton, USERSDIALOG_NewGroup, admin);
    // An administrator sees the button in any case, but can press it only where group logins are
    // allowed.
    enable(db, RTYPE_PushButton, USERSDIALOG_NewGroup, users_groupLoginsAllowed());
    show(db, RTYPE_PushButton, USERSDIALOG_Delete, admin && member);
    enable(db, RTYPE_PushButton, USERSDIALOG_Save, state().bUsersListModified);
    enable(db, RTYPE_Text, USERSDIALOG_Login, editable);
    const bool group = member && users_isGroup(member);
    // Groups have no full name or password of their own here, so these three fields disappear for
    // them.
    for (int id : {USERSDIALOG_FullName, USERSDIALOG_Password, USERSDIALOG_Confirm}) show(db, RTYPE_Text, id, !group);
    enable(db, RTYPE_Text, USERSDIALOG_FullName, editable);
    // The password fields need only a selected member and no administrator rights, unlike the
    // fields around them. For other users the list box is disabled, so the row chosen when the
    // dialog was initialised is the one they work on.
    enable(db, RTYPE_Text, USERSDIALOG_Password, member != nullptr);
    enable(db, RTYPE_Text, USERSDIALOG_Confirm, member != nullptr);
    for (const PrivilegeToggle& t : kToggles) {
      // A needAll of 0 passes for any privileges. For 35270 both Reporting and PlaceMarkerCells
      // are required: with Reporting alone the masked value differs from needAll and the toggle is
      // disabled.
      const bool on = editable && (p & t.needAll) == t.needAll && !(p & t.needNone);
      enable(db, RTYPE_ToggleButton, t.id, on);
      if (RawItemHdr* raw = findItem(db, RTYPE_ToggleButton, t.id)) {
        ValueDescr v{};
        v.formatType = VALUEFORMAT_Long;
        // The value is set for disabled toggles as well, so a user without administrator rights
        // still sees which privileges the member has.
        v.value.sLong = (p & t.bit) ? 1 : 0;
        mdlDialog_rItemValueSet(raw, &v, false);
      }
    }
    // These buttons depend on the administrator right alone and stay enabled with no member
    // selected.
    for (int id : {34183, 34082, 34137}) enable(db, RTYPE_PushButton, id, admin);
    for (const ShownWith& s : kShownWith) {
      // The two states are independent: the privilege bit of the member decides whether the item
      // is visible, the rights of the logged-in user whether it can be used.
      enable(db, s.type, s.id, editable);
      show(db, s.type, s.id, (p & s.bit) != 0);
    }
    // The synch comes last, so the items are redrawn from a profile that is already complete.
    mdlDialog_itemsSynch(db);
  });
  return 0;
}

// Writes the edited profile over the selected member and refreshes that member's row. With no
// selection it does nothing, and the return value is 0 in either case.
QV_EXPORT int usersDialog_saveCurrentSettings(MSDialogP db) {
  rt::guarded([&] {
    const int row = selectedRow(db);
    UserProfile* member = memberAt(row);
    if (!member) return;
    UserProfile copy = edited();
    // The edited profile had these three fields wiped when it was loaded, so they are taken from
    // the member. Without this step any edit, even of the full name, would erase the member's
    // password verifier and token hashes.
    std::memcpy(copy.cPasswordVerifierA, member->cPasswordVerifierA, sizeof copy.cPasswordVerifierA);
    std::memcpy(copy.cRememberTokenHashA, member->cRememberTokenHashA, sizeof copy.cRememberTokenHashA);
    std::memcpy(copy.cBatchTokenHashA, member->cBatchTokenHashA, sizeof copy.cBatchTokenHashA);
    *member = copy;
    // The local copy now holds the verifier and the token hashes, so it is wiped before it goes
    // out of scope.
    users_wipeSecret(&copy, sizeof copy);
    RawItemHdr* raw = listBox(db);
    ListModelP model = raw ? mdlDialog_listBoxGetListModelP(raw) : nullptr;
    // The row is refilled in place; rows and members share their order, so the selected row
    // belongs to this member.
    if (ListRowP r = mdlListModel_getRowAtIndex(model, row)) usersDialog_fillListRow(r, member, 3);
  });
  return 0;
}

// Adds a user, or a group when isUser is false, and returns its row. It needs the open dialog with
// its list model and returns kError otherwise.
QV_EXPORT int users_addNew(bool isUser) {
  MSDialogP db = usersDialog_getDialogP();
  RawItemHdr* raw = listBox(db);
  ListModelP model = raw ? mdlDialog_listBoxGetListModelP(raw) : nullptr;
  if (!model) return kError;
  return rt::guarded(kError, [&]() -> int {
    if (!users_getList()) users_setList(users_createList());
    QVLIB_LINKEDLISTNODE* list = users_getList();
    // Must be read before the append below, after which the list is no longer empty.
    const bool first = qvList_getSize(list) == 0;
    const UserProfile* selected = memberAt(selectedRow(db));
    // The selected member serves as a template: its privileges, disciplines and other settings
    // carry over unless a line below replaces them.
    UserProfile u = selected ? *selected : UserProfile{};
    // A new entry has no password and no tokens.
    users_wipeSecret(u.cPasswordVerifierA, sizeof u.cPasswordVerifierA);
    users_wipeSecret(u.cRememberTokenHashA, sizeof u.cRememberTokenHashA);
    users_wipeSecret(u.cBatchTokenHashA, sizeof u.cBatchTokenHashA);
    // The check values, the length and the change request belong to the template's password, so
    // they are reset along with the verifier.
    u.ulPasswordHash = u.ulConfirmHash = 0;
    u.iPasswordLength = 0;
    u.bMustChangePassword = 0;
    if (!isUser) {
      setText(u.cLoginNameA, rt::toLocale(usersText::kManagerNewGroupLogin).c_str());
      setText(u.cFullNameA, "");
      // All other bits of the template stay. A template with Administrator and Draft, for
      // instance, gives a group with Draft and the group bit.
      u.ulPrivileges = (u.ulPrivileges & ~uint32_t(USERPRIV_Administrator | USERPRIV_EditFeatureTables)) | USERPRIV_Group;
    } else if (first) {
      setText(u.cLoginNameA, rt::toLocale(usersText::kManagerFirstUserLogin).c_str());
      setText(u.cFullNameA, rt::toLocale(usersText::kManagerNewUserName).c_str());
      // The first user has no template to copy from, so both databases start from the one of the
      // current login.
      setText(u.cDisciplinesA, gSettings.login.cDatabaseNameA);
      setText(u.cReportingDatabaseA, gSettings.login.cDatabaseNameA);
      // The first user gets the starting set of privileges; the group bit is removed last, so it
      // can't come in with that set.
      u.ulPrivileges = (u.ulPrivileges | kUsersFirstUserPrivileges) & ~uint32_t(USERPRIV_Group);
    } else {
      setText(u.cLoginNameA, rt::toLocale(usersText::kManagerNewUserLogin).c_str());
      setText(u.cFullNameA, rt::toLocale(usersText::kManagerNewUserName).c_str());
      // The template may have been a group, whose bit must not carry over to a user.
      u.ulPrivileges &= ~uint32_t(USERPRIV_Group);
    }
    state().bUsersListModified = 1;
    ListRowP row = mdlListRow_create(model);
    // The row and the profile must both be added, since memberAt relies on row n being member n +
    // 1. With three members present the new one is row 3 and member 4.
    usersDialog_fillListRow(row, &u, 3);
    mdlListModel_addRow(model, row);
    users_appendProfile(list, &u);
    const int index = mdlListModel_getRowCount(model) - 1;
    // The list box has to learn of the new row before that row can be selected.
    mdlDialog_listBoxNRowsChanged(raw);
    selectRow(db, index);
    // The first page is brought up before the focus moves to the login field, so the new entry's
    // name can be typed at once.
    if (DialogItem* tabs = mdlDialog_itemGetByTypeAndId(db, RTYPE_TabPageList, USERSDIALOG_Tabs, 0)) {
      ValueDescr v{};
      v.formatType = VALUEFORMAT_Long;
      v.value.sLong = 0;  // the login page is the first
      mdlDialog_rItemValueSet(tabs->rawItemP, &v, false);
    }
    if (DialogItem* login = mdlDialog_itemGetByTypeAndId(db, RTYPE_Text, USERSDIALOG_Login, 0))
      mdlDialog_focusItemIndexSet(db, login->itemIndex, true);
    // Runs after the selection, because it loads whatever row is selected into the edited profile.
    usersDialog_updateDialog(db, true);
    return index;
  });
}

// Edit plus Conform without a manager right matches row {1, 1, 0, 0} and gives 202; adding
// ViewUserManager gives 218.
QV_EXPORT int usersDialog_toolboxFor(uint32_t p) {
  // By (tables, Conform, Reporting, Draft): the toolbox without and with the user manager.
  struct Row {
    uint8_t tables, conform, reporting, draft;
    int16_t without, with;
  };
  // The sixteen rows cover each combination of the four flags once, so the final return is reached
  // only if a row is removed. The identifiers must also be listed in usersDialog_closeToolbox, or
  // an open toolbox couldn't be closed.
  static constexpr Row kRows[] = {
      {0, 0, 0, 0, 200, 242}, {1, 0, 0, 0, 201, 217}, {1, 1, 0, 0, 202, 218}, {1, 0, 0, 1, 203, 219},
      {1, 0, 1, 0, 204, 230}, {1, 1, 1, 0, 205, 231}, {1, 1, 0, 1, 206, 232}, {1, 1, 1, 1, 207, 233},
      {1, 0, 1, 1, 208, 234}, {0, 1, 0, 0, 209, 235}, {0, 1, 1, 0, 210, 236}, {0, 1, 0, 1, 211, 237},
      {0, 1, 1, 1, 212, 238}, {0, 0, 1, 0, 213, 239}, {0, 0, 1, 1, 214, 240}, {0, 0, 0, 1, 215, 241},
  };
  // Either right over the feature tables counts, so viewing and editing lead to the same toolbox.
  const bool tables = p & (USERPRIV_EditFeatureTables | USERPRIV_ViewFeatureTables);
  const bool manager = p & (USERPRIV_Administrator | USERPRIV_ViewUserManager);
  for (const Row& r : kRows)
    if (r.tables == tables && r.conform == bool(p & USERPRIV_Conform) && r.reporting == bool(p & USERPRIV_Reporting) &&
        r.draft == bool(p & USERPRIV_Draft))
      return manager ? r.with : r.without;
  return 200;
}

// ---- hooks -------------------------------------------------------------------------------------

QV_EXPORT void usersHooks_listBox(DialogItemMessage* m) {
  // The hook owns the list model from CREATE to DESTROY. INIT picks the row of the logged-in name,
  // and a change of selection loads the new member.
  if (!m || !m->dialogItemP || m->dialogItemP->id != USERSDIALOG_List) return;
  rt::guarded([&] {
    MSDialogP db = m->db;
    RawItemHdr* raw = m->dialogItemP->rawItemP;
    m->msgUnderstood = true;
    switch (m->messageType) {
      case DITEM_MESSAGE_CREATE: {
        ListModelP model = mdlListModel_create(3);
        usersDialog_buildListModelFromUsers(model, users_getList(), 3);
        mdlDialog_listBoxSetListModelP(raw, model, 3);
        break;
      }
      case DITEM_MESSAGE_DESTROY:
        if (ListModelP model = mdlDialog_listBoxGetListModelP(raw)) {
          // The model is detached before it is destroyed, so the list box isn't left holding a
          // freed pointer.
          mdlDialog_listBoxSetListModelP(raw, nullptr, 3);
          mdlListModel_destroy(model, true);
        }
        forgetEntries();
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (m->u.stateChanged.reallyChanged) {
          // The member has to be loaded first: the rebuild below looks for the discipline of the
          // edited profile and sets that profile's native bit.
          usersDialog_updateDialog(db, true);
          if (RawItemHdr* combo = findItem(db, RTYPE_ComboBox, USERSDIALOG_Disciplines)) {
            ListModelP model = mdlDialog_comboBoxGetListModelP(combo);
            // The combo box gives up the model while it is rebuilt, because the rebuild may free
            // or replace it.
            mdlDialog_comboBoxSetListModelP(combo, nullptr);
            usersDialog_rebuildDisciplinesCombo(&model);
            mdlDialog_comboBoxSetListModelP(combo, model);
          }
        }
        break;
      case DITEM_MESSAGE_INIT: {
        int row = -1, i = 0;
        // The list head carries no member, so the walk starts at its successor. The counter
        // advances for nodes without data too, which keeps it equal to the row. If no login
        // matches, row stays -1 and nothing is selected.
        for (QVLIB_LINKEDLISTNODE* n = users_getList() ? users_getList()->next : nullptr; n; n = n->next, ++i)
          if (n->data && !std::strcmp(static_cast<UserProfile*>(n->data)->cLoginNameA, gSettings.login.User)) {
            row = i;
            break;
          }
        selectRow(db, row);
        usersDialog_updateDialog(db, true);
        if (loginDialog_loggedIn()) usersDialog_formatInboxText(state().cUsersInboxA, gSettings.currentUser.cLoginNameA);
        // The inbox text was written after the synch in usersDialog_updateDialog, so a second one
        // is needed to show it.
        mdlDialog_itemsSynch(db);
        break;
      }
      default:
        // Messages not handled here go back to the dialog manager for its default treatment.
        m->msgUnderstood = false;
    }
  });
}

// Serves the privilege toggles and other plain items: focus shows the help text, and a real change
// is committed to the member at once.
QV_EXPORT void usersHooks_items(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  rt::guarded([&] {
    MSDialogP db = m->db;
    const int id = m->dialogItemP->id;
    m->msgUnderstood = true;
    switch (m->messageType) {
      case DITEM_MESSAGE_FOCUSIN:
        usersDialog_showFocusHelp(db, id);
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (!m->u.stateChanged.reallyChanged) break;
        // Only the item's own bit changes here. Switching 35105 off clears the Draft bit, and the
        // update inside commitEdit then disables 35351, which needs it.
        if (const PrivilegeToggle* t = toggleOf(id)) {
          ValueDescr v{};
          mdlDialog_rItemValueGet(m->dialogItemP->rawItemP, &v);
          if (v.formatType == VALUEFORMAT_Long && v.value.sLong) edited().ulPrivileges |= t->bit;
          else edited().ulPrivileges &= ~t->bit;
        }
        commitEdit(db);
        break;
      default:
        m->msgUnderstood = false;
    }
  });
}

// Shared by the ordinary text fields and the two password fields. For the latter the typed text
// goes into a private buffer, and the dialog's own field receives only stars.
QV_EXPORT void usersHooks_text(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  rt::guarded([&] {
    MSDialogP db = m->db;
    const int id = m->dialogItemP->id;
    // For other text items field is -1 and both pointers below are null, so each use of them must
    // be guarded by a test of field.
    const int field = id == USERSDIALOG_Password ? 0 : id == USERSDIALOG_Confirm ? 1 : -1;
    char* buffer = field == 0 ? gPassword : field == 1 ? gConfirm : nullptr;
    char* entry = field == 0 ? state().cPasswordEntryA : field == 1 ? state().cConfirmEntryA : nullptr;
    m->msgUnderstood = true;
    switch (m->messageType) {
      case DITEM_MESSAGE_FOCUSIN:
        if (field >= 0) gArmed[field] = true;
        usersDialog_showFocusHelp(db, id);
        break;
      case DITEM_MESSAGE_KEYSTROKE:
        if (field < 0) break;
        if (gArmed[field]) {
          // The first key after the field took the focus replaces the stars: the field empties.
          gArmed[field] = false;
          users_wipeSecret(buffer, kEntryChars);
          std::memset(entry, 0, kEntryChars);
          mdlDialog_rItemSynch(m->dialogItemP->rawItemP);
        } else if (m->u.keystroke.key > 0) {
          // One key can become several bytes in the locale's encoding, which is why the room is
          // checked against key.size() and not against 1.
          const std::string key = rt::toLocale(std::u16string(1, char16_t(m->u.keystroke.key)));
          const size_t n = std::strlen(buffer);
          // Leaves space for the terminator: with 30 bytes held, a one-byte key makes 31 and fits,
          // while with 31 held it would make 32 and is dropped.
          if (n + key.size() < kEntryChars) {
            std::memcpy(buffer + n, key.data(), key.size());
            // The entry field has exactly kEntryChars bytes, as the direct calls of stars on it in
            // usersDialog_updateDialog require, so the cast back to an array is valid.
            stars(*reinterpret_cast<char(*)[kEntryChars]>(entry), int(std::strlen(buffer)));
          }
        }
        break;
      case DITEM_MESSAGE_SETSTATE:
        if (field < 0) {
          m->msgUnderstood = false;
          break;
        }
        if (m->u.value.value.formatType == VALUEFORMAT_WideString) {
          std::string text = rt::toLocale(m->u.value.value.value.wideString ? m->u.value.value.value.wideString : u"");
          // The copy below writes at most 31 bytes, and the lengths taken with strlen rely on the
          // wipe having left zeros behind them.
          users_wipeSecret(buffer, kEntryChars);
          std::strncpy(buffer, text.c_str(), kEntryChars - 1);
          // The converted string is a further copy of the typed text, so it is wiped before it is
          // released.
          users_wipeSecret(text.data(), text.size());
          stars(*reinterpret_cast<char(*)[kEntryChars]>(entry), int(std::strlen(buffer)));
        }
        // Tells the dialog manager that the value has been dealt with, so it doesn't put the plain
        // text into the field over the stars.
        m->u.value.hookHandled = true;
        break;
      case DITEM_MESSAGE_STATECHANGED:
        // The password fields go on even when the visible text hasn't changed: a new password of
        // eight characters shows the same eight stars as the old one.
        if (!m->u.stateChanged.reallyChanged && field < 0) break;
        if (UserProfile* member = field >= 0 ? memberAt(selectedRow(db)) : nullptr) {
          // The verifier is made in the member itself; the edited copy takes the check values.
          if (field == 0) {
            // A new password: its confirmation must be typed again.
            users_wipeSecret(gConfirm, sizeof gConfirm);
            std::memset(state().cConfirmEntryA, 0, kEntryChars);
            users_setPassword(member, gPassword, "", false);
          } else if (gPassword[0]) {
            // The typed password is still in its buffer, so password and confirmation are handed
            // over together.
            users_setPassword(member, gPassword, gConfirm, false);
          } else {
            // A value never equals its own complement, so the two check values are certain to
            // differ and the confirmation can't pass as a match.
            member->ulConfirmHash = ~member->ulPasswordHash;  // a confirmation of nothing typed
          }
          // commitEdit writes the edited profile over the member. Without these four copies it
          // would put the old check values and length back over the ones just made.
          edited().ulPasswordHash = member->ulPasswordHash;
          edited().ulConfirmHash = member->ulConfirmHash;
          edited().iPasswordLength = member->iPasswordLength;
          edited().bMustChangePassword = member->bMustChangePassword;
        }
        if (editingCurrentUser()) state().bUsersPasswordChanged = 1;
        commitEdit(db);
        break;
      default:
        m->msgUnderstood = false;
    }
  });
}

// Handles the locked standard, the disciplines and the reporting database. The model is created
// and destroyed with the item, and a change of choice also resets the settings that depend on it.
QV_EXPORT void userHooks_comboBox(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  rt::guarded([&] {
    MSDialogP db = m->db;
    const int id = m->dialogItemP->id;
    RawItemHdr* raw = m->dialogItemP->rawItemP;
    UserProfile& e = edited();
    m->msgUnderstood = true;
    switch (m->messageType) {
      case DITEM_MESSAGE_FOCUSIN:
        usersDialog_showFocusHelp(db, id);
        break;
      case DITEM_MESSAGE_CREATE: {
        ListModelP model = mdlDialog_comboBoxGetListModelP(raw);
        // The model is taken off the combo box while it is filled and set again once complete.
        mdlDialog_comboBoxSetListModelP(raw, nullptr);
        if (id == USERSDIALOG_LockedStandard) {
          char folder[1024] = {};
          standard_getFolder(folder, sizeof folder);
          // An empty choice starts from the current login's standard. This changes only the edited
          // profile; the users list isn't marked as modified.
          if (!e.cLockedStandardA[0]) setText(e.cLockedStandardA, gSettings.login.cStandardA);
          char active[STANDARDS_NameChars] = {};
          setText(active, e.cLockedStandardA);
          standard_buildListModel(&model, folder, nullptr, active, nullptr);
        } else {
          if (!e.cDisciplinesA[0]) setText(e.cDisciplinesA, gSettings.login.Discipline);
          if (!e.cReportingDatabaseA[0]) setText(e.cReportingDatabaseA, gSettings.login.Discipline);
          if (id == USERSDIALOG_Disciplines) {
            usersDialog_rebuildDisciplinesCombo(&model);
          } else {
            WChar folder[256] = {}, dsn[1024] = {};
            // The reporting databases have folders of their own, separate from those that
            // usersDialog_rebuildDisciplinesCombo reads.
            qvConfig_getStringExt(u"_QUORVEX_REPORT_DISCIPLINES_DIR", folder, 255, u"\"");
            qvConfig_getStringExt(u"_QUORVEX_REPORT_FILEDSN_DIR", dsn, 1023, u"\"");
            buildDisciplines(&model, folder, dsn, e.cReportingDatabaseA);
          }
        }
        mdlDialog_comboBoxSetListModelP(raw, model);
        break;
      }
      case DITEM_MESSAGE_DESTROY:
        dialogMgr_comboBoxDestroyListModel(raw);
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (!m->u.stateChanged.reallyChanged) break;
        if (id == USERSDIALOG_LockedStandard) {
          if (!e.cLockedStandardA[0]) setText(e.cLockedStandardA, gSettings.login.cStandardA);
          // Another standard: its tables and disciplines are chosen afresh.
          e.ulPrivileges &= ~uint32_t(USERPRIV_LockFeatureTables);
          setText(e.cLockedFeatureTablesA, "");
          setText(e.cDisciplinesA, "");
          if (RawItemHdr* combo = findItem(db, RTYPE_ComboBox, USERSDIALOG_Disciplines)) {
            ListModelP model = mdlDialog_comboBoxGetListModelP(combo);
            mdlDialog_comboBoxSetListModelP(combo, nullptr);
            // The discipline was emptied just above, so the rebuild finds no matching row and
            // clears the native discipline bit as well.
            usersDialog_rebuildDisciplinesCombo(&model);
            mdlDialog_comboBoxSetListModelP(combo, model);
          }
        } else if (id == USERSDIALOG_Disciplines) {
          // Locked feature tables belong to the former discipline, so choosing another one lifts
          // the lock.
          e.ulPrivileges &= ~uint32_t(USERPRIV_LockFeatureTables);
          ListModelP model = mdlDialog_comboBoxGetListModelP(raw);
          const std::u16string name = usersImpl::wide(e.cDisciplinesA);
          // Starts at row 0, unlike rowNamed, and compares with exact case. If no row matches, the
          // native bit keeps its value.
          for (int r = 0, n = mdlListModel_getRowCount(model); r < n; ++r) {
            WCharCP text = nullptr, storage = nullptr;
            mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 0), &text);
            if (!text || name != text) continue;
            mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 1), &storage);
            if (disciplines_getStorageTypeFromName(storage) == LOGINTYPE_Native) e.ulPrivileges |= USERPRIV_NativeDiscipline;
            else e.ulPrivileges &= ~uint32_t(USERPRIV_NativeDiscipline);
          }
        }
        commitEdit(db);
        break;
      default:
        m->msgUnderstood = false;
    }
  });
}

// Adds the toolbox attributes when the window is created and, on a docking message, may ask for
// the windows to be rearranged.
QV_EXPORT void loginHooks_toolboxDialog(DialogMessage* m) {
  if (!m) return;
  rt::guarded([&] {
    m->msgUnderstood = true;
    if (m->messageType == DIALOG_MESSAGE_CREATE) {
      // The new attributes are combined with the existing ones, so those the dialog resource
      // already set are kept.
      mdlDialog_attributesSet(m->db, mdlDialog_attributesGet(m->db) | kUsersToolboxAttributes);
    } else if (m->messageType == DIALOG_MESSAGE_DOCKEDEXTENT) {
      bool reorder = false;
      qvConfig_getBoolean(u"_QUORVEX_TOOLS_REORDERALLWINDOWS", &reorder);
      const int kind = m->u.dockedExtent.dockPosition;
      // The command is queued rather than run here, because the window is still in the middle of
      // handling its docking message.
      if ((kind == 3 || kind == 4) && mdlWindow_dockStateGet(m->db) == WINDOW_DOCKSTATE_DOCKED && reorder)
        mdlDialog_cmdNumberQueue(0, mainCommandNumber(USERSDIALOG_CMD_ReorderWindows), nullptr, 1);
      m->u.dockedExtent.extentFlag = false;
    } else {
      m->msgUnderstood = false;
    }
  });
}

// ---- key-ins -----------------------------------------------------------------------------------

QV_EXPORT void cmd_quorvex_profile_newuser(WCharCP) {
  // Without the open dialog there is neither a list box to extend nor a selected member to copy,
  // so the key-in does nothing.
  if (usersDialog_getDialogP()) users_addNew(true);
}

QV_EXPORT void cmd_quorvex_profile_newgroup(WCharCP) {
  if (usersDialog_getDialogP()) users_addNew(false);
}

// Removes the selected member from the list and its row from the model. The users file isn't
// touched until Save.
QV_EXPORT void cmd_quorvex_profile_delete(WCharCP) {
  MSDialogP db = usersDialog_getDialogP();
  if (!db) return;
  rt::guarded([&] {
    const int row = selectedRow(db);
    UserProfile* member = memberAt(row);
    if (!member) return;
    state().bUsersListModified = 1;
    // The login must be compared now, since the member can't be read after its deletion. Both
    // flags are set so that a later Save also drops the typed password and reconnects.
    if (sameLogin(member->cLoginNameA, gSettings.currentUser.cLoginNameA)) {
      state().bUsersCurrentUserChanged = 1;
      state().bUsersPasswordChanged = 1;
    }
    // Members count from 1, hence row + 1. The row is removed from the model right after, so that
    // rows and members keep matching.
    qvList_deleteMemberByIndex(users_getList(), 1, row + 1);
    RawItemHdr* raw = listBox(db);
    mdlListModel_removeRowAtIndex(mdlDialog_listBoxGetListModelP(raw), row, true);
    mdlDialog_listBoxNRowsChanged(raw);
    const int rows = mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(raw));
    // The following member moves up into the same row. With three rows, deleting row 0 selects the
    // new row 0, deleting row 2 selects row 1, and deleting the only remaining row selects
    // nothing.
    selectRow(db, rows == 0 ? -1 : row < rows ? row : rows - 1);
    usersDialog_updateDialog(db, true);
  });
}

// Brings a given row to the front, with its password fields either showing stars or emptied for
// new input. A pointer that isn't the open user manager is ignored.
QV_EXPORT void usersDialog_selectCheckedRow(void* dialog, int row, bool clearPasswordFields) {
  MSDialogP db = static_cast<MSDialogP>(dialog);
  if (!db || db != usersDialog_getDialogP()) return;
  rt::guarded([&] {
    selectRow(db, row);
    usersDialog_updateDialog(db, !clearPasswordFields);
    if (!clearPasswordFields) return;
    // Follows the update, which was called without filling the stars, so both fields end up empty.
    // Only these two then need a redraw.
    forgetEntries();
    for (int id : {USERSDIALOG_Password, USERSDIALOG_Confirm})
      if (RawItemHdr* raw = findItem(db, RTYPE_Text, id)) mdlDialog_rItemSynch(raw);
  });
}

// The order is fixed: the pending edits go to the member, the whole list is verified, the file is
// written, and only then does the dialog close. A failure before the close leaves it open.
QV_EXPORT void cmd_quorvex_profile_save(WCharCP) {
  MSDialogP db = usersDialog_getDialogP();
  if (!db) return;
  rt::guarded([&] {
    usersDialog_saveCurrentSettings(db);
    if (!users_verifyAllUserSettings(db, users_getList())) return;
    // A save that failed was reported by the writer; the dialog stays open with the edits.
    if (users_profile_applyChanges() != 0) return;
    closeDialog(db);
    // If only other users changed, the session can go on and reading the file again is enough.
    if (!state().bUsersCurrentUserChanged) {
      rereadUsersFile();
      return;
    }
    // The flags are reset before the reconnect, so the next Save doesn't start another one.
    state().bUsersCurrentUserChanged = 0;
    if (state().bUsersPasswordChanged) {
      state().bUsersPasswordChanged = 0;
      loginDialog_forgetTypedPassword();
    }
    // The logged-in user changed: log in again.
    mdlDialog_cmdNumberQueue(0, mainCommandNumber(USERSDIALOG_CMD_Disconnect), nullptr, 1);
    // Both commands are queued and run after this key-in returns. Disconnect has to be queued
    // first.
    mdlDialog_cmdNumberQueue(0, mainCommandNumber(USERSDIALOG_CMD_Connect), nullptr, 1);
  });
}

QV_EXPORT void cmd_quorvex_profile_cancel(WCharCP) {
  MSDialogP db = usersDialog_getDialogP();
  if (!db) return;
  rt::guarded([&] {
    // The dialog goes first, so no open list box shows members of a list that is being replaced.
    closeDialog(db);
    rereadUsersFile();
  });
}

QV_EXPORT void cmd_quorvex_profile_exportcsv(WCharCP) {
  // The privilege is tested first, so a user without it gets the message even when the dialog is
  // closed.
  if (!loggedInAdministrator() || !usersDialog_getDialogP()) return;
  rt::guarded([&] {
    WChar path[1024];
    if (askFile(path, usersText::kExportCsvTitle, usersText::kCsvFilter)) users_exportCsv(path, users_getList());
  });
}

QV_EXPORT void cmd_quorvex_profile_exportpwl(WCharCP) {
  if (!loggedInAdministrator()) return;
  MSDialogP db = usersDialog_getDialogP();
  if (!db) return;
  rt::guarded([&] {
    WChar path[1024];
    if (!askFile(path, usersText::kExportPwlTitle, usersText::kPwlFilter)) return;
    usersDialog_saveCurrentSettings(db);
    // The file is written only when the whole list passes the check. The modified flag stays as it
    // is, because this export doesn't replace saving the users file.
    if (users_verifyAllUserSettings(db, users_getList())) users_writeUsersFile(path, users_getList());
  });
}

QV_EXPORT void cmd_quorvex_profile_importcsv(WCharCP) {
  if (!loggedInAdministrator()) return;
  rt::guarded([&] {
    WChar path[1024];
    if (!askFile(path, usersText::kImportCsvTitle, usersText::kCsvFilter)) return;
    MSDialogP db = usersDialog_getDialogP();
    RawItemHdr* raw = listBox(db);
    ListModelP model = raw ? mdlDialog_listBoxGetListModelP(raw) : nullptr;
    if (!model) return;
    // The selected member is handed to the reader along with the list and the model. The list
    // counts as modified only when the import succeeds.
    if (users_importCsv(path, users_getList(), memberAt(selectedRow(db)), model) == 0) state().bUsersListModified = 1;
    // The rows are rebuilt even after a failed import, so the list box shows whatever the list now
    // holds.
    usersDialog_buildListBoxFromUsers(raw, users_getList());
    usersDialog_updateDialog(db, true);
  });
}

QV_EXPORT void cmd_quorvex_profile_importpwl(WCharCP) {
  if (!loggedInAdministrator()) return;
  rt::guarded([&] {
    WChar path[1024];
    if (!askFile(path, usersText::kImportPwlTitle, usersText::kPwlFilter)) return;
    MSDialogP db = usersDialog_getDialogP();
    RawItemHdr* raw = listBox(db);
    if (!raw) return;
    // The import reads into the current list, unlike rereadUsersFile, which starts a new one; a
    // missing list is created first.
    if (!users_getList()) users_setList(users_createList());
    if (users_readUsersFile(users_getList(), path) == 0) state().bUsersListModified = 1;
    usersDialog_buildListBoxFromUsers(raw, users_getList());
    usersDialog_updateDialog(db, true);
  });
}

// Closes the first toolbox found open and stops there, as the key-in below closes the old one
// before it opens another.
QV_EXPORT void usersDialog_closeToolbox(void) {
  static constexpr int kToolboxes[] = {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210,
                                       211, 212, 213, 214, 215, 217, 218, 219, 230, 231, 232,
                                       233, 234, 235, 236, 237, 238, 239, 240, 241, 242};
  for (int id : kToolboxes)
    if (MSDialogP open = mdlDialog_find(id, nullptr)) {
      mdlDialog_closeDialog(open);
      return;
    }
}

// Shows, hides or toggles the toolbox that fits the logged-in user's privileges. A user who isn't
// logged in gets the connect dialog first, and the key-in ends if that doesn't succeed.
QV_EXPORT void cmd_quorvex_dialog_toolbox(WCharCP unparsed) {
  if (!loginDialog_loggedIn() && server_openConnectDialog() != 0) return;
  rt::guarded([&] {
    // A reference into the settings, so the new state outlives this call.
    int& shown = gSettings.tools.iQuorvexToolbox;
    // "0" hides, "1" shows, another number keeps the state; no argument toggles it.
    const std::string argument = rt::toLocale(unparsed ? unparsed : u"");
    char* end = nullptr;
    const long value = std::strtol(argument.c_str(), &end, 10);
    // An empty or blank argument toggles. "1" shows and "0" hides, while "7" and "abc" leave the
    // state alone; for "abc" strtol consumes nothing, so its result of 0 isn't mistaken for a
    // request to hide.
    if (argument.find_first_not_of(" \t") == std::string::npos) shown = !shown;
    else if (end != argument.c_str() && (value == 0 || value == 1)) shown = int(value);
    // The old toolbox is closed in every case, even if it is to be shown again, because the
    // privileges may now call for a different one.
    usersDialog_closeToolbox();
    if (shown) {
      const int id = usersDialog_toolboxFor(gSettings.currentUser.ulPrivileges);
      if (MSDialogP db = mdlDialog_open(nullptr, id)) {
        // Recorded only when the dialog really opened.
        state().iToolboxDialogId = id;
        mdlWindow_titleSet(db, u"Quorvex");
      }
    }
    bool reorder = false;
    qvConfig_getBoolean(u"_QUORVEX_TOOLS_REORDERALLWINDOWS", &reorder);
    if (reorder) mdlDialog_cmdNumberQueue(0, mainCommandNumber(USERSDIALOG_CMD_ReorderWindows), nullptr, 1);
  });
}

// Resets the static password buffers and flags as well as the stars; the users list and the change
// flags are left as they are.
QV_EXPORT void usersDialog_resetForTests(void) { forgetEntries(); }

}  // extern "C"
