// usersLoginHooks: the log-in dialog's item hooks (combo boxes of standards and disciplines, the
// login name, the group logins) and its password hook, and the buffer of the typed password.
//
// The typed passwords live only in this module's buffers: the password fields of the log-in
// dialog, the change-password dialog (69) and the signing prompt (57) have no access string; the
// hook takes each key and the stored text into the field's buffer and the field shows one '*' per
// character. The log-in loop hands the buffer to users_login, which wipes it; the change-password
// callers wipe theirs with loginDialog_forgetPasswordEntries.
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/disciplineAdmin.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/standards.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersInternal.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersPassword.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialogItem.h"
#include "qvStatus/qvStatus.h"
#include "MicroStation/Common/mainCommandNumber.h"

using qv::kError;

namespace {

// At most 31 bytes of text fit. The star fields are cleared with this same size, so they must be
// at least as long.
constexpr size_t kTypedChars = 32;  // the typed password with its terminator
// Each buffer must stay zero-filled behind its text: the hook appends keys without writing a
// terminator.
char gTyped[kTypedChars] = {};
char gNewPassword[kTypedChars] = {};
char gConfirmPassword[kTypedChars] = {};
char gCurrentPassword[kTypedChars] = {};
// Set by loginDialog_askNewPassword while its dialog is open and read when the current-password
// field is initialised.
bool gAskCurrent = true;  // the change-password dialog shows its current-password field

// A password field: its buffer and the stars it shows.
struct SecretField {
  int id;
  char* buffer;
  char* stars;  // kTypedChars
};

// Finds the buffer and stars that belong to an item id, or nullptr for an item that is not a
// password field. The table is static, so the returned pointer stays valid. The forget functions
// dereference the result unchecked and so may pass only ids listed here.
SecretField* secretField(int id) {
  static SecretField fields[] = {
      {LOGINDIALOG_Password, gTyped, gSettings.login.DummyPassword},
      {PASSWORDDIALOG_New, gNewPassword, gSettings.adminState.cNewPasswordStarsA},
      {PASSWORDDIALOG_Confirm, gConfirmPassword, gSettings.adminState.cConfirmPasswordStarsA},
      {PASSWORDDIALOG_Current, gCurrentPassword, gSettings.adminState.cCurrentPasswordStarsA},
  };
  for (SecretField& f : fields)
    if (f.id == id) return &f;
  return nullptr;
}
// The last real names chosen, saved before a change. They are put back when the user picks a
// command row such as "[Edit...]", which must not stay as the name of a standard or discipline.
char gPreviousDiscipline[256] = {};
char gPreviousStandard[256] = {};

template <size_t N>
void setText(char (&field)[N], const char* text) {
  rt::setText(field, text);
}


// These rows of the combo boxes stand for commands, so their texts must never be published as a
// standard's name.
bool isNewOrEdit(const char* name) { return !std::strcmp(name, "[New...]") || !std::strcmp(name, "[Edit...]"); }

// The command is queued, not run inside the hook, so the dialog can finish handling the message
// first.
void queueFront(unsigned command) { mdlDialog_cmdNumberQueue(1, mainCommandNumber(command), nullptr, 1); }

// A narrow configuration text without quotes; empty when not defined.
std::string variable(WCharCP name, size_t limit = 255) {
  WChar value[1024] = {};
  if (qvConfig_getStringExt(name, value, limit, u"\"") != 0) return {};
  return rt::toLocale(value);
}

RawItemHdr* rawItem(MSDialogP db, UInt32 type, int id) {
  DialogItem* item = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
  return item ? item->rawItemP : nullptr;
}

// The model is detached before it is destroyed, so the combo box never points to a freed model.
void destroyComboModel(MSDialogP db, int id) {
  if (RawItemHdr* raw = rawItem(db, RTYPE_ComboBox, id)) {
    ListModelP model = mdlDialog_comboBoxGetListModelP(raw);
    mdlDialog_comboBoxSetListModelP(raw, nullptr);
    if (model) mdlListModel_destroy(model, true);
  }
}

// The storage column of the discipline's row in the combo box's model; -1 when not listed.
int storageOfRow(MSDialogP db, const char* discipline) {
  // Rows hold the name in column 0 and the storage in column 1. The name is compared exactly,
  // including case, and a missing item or model counts as not listed.
  RawItemHdr* raw = rawItem(db, RTYPE_ComboBox, LOGINDIALOG_Disciplines);
  ListModelP model = raw ? mdlDialog_comboBoxGetListModelP(raw) : nullptr;
  const std::u16string name = rt::fromLocale(discipline);
  for (int r = 0, n = model ? mdlListModel_getRowCount(model) : 0; r < n; ++r) {
    WCharCP text = nullptr, storage = nullptr;
    mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 0), &text);
    mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 1), &storage);
    if (text && name == text) return disciplines_getStorageTypeFromName(storage);
  }
  return -1;
}

// Brings the login type in line with the chosen discipline. An unlisted name leaves the type
// alone. The database name follows only for database storage: after "Survey" from a data source,
// choosing the native "South" changes the type but leaves "Survey" as the database name.
void takeDisciplineStorage(MSDialogP db) {
  auto& login = gSettings.login;
  const int storage = storageOfRow(db, login.Discipline);
  if (storage >= 0) login.Type = storage;
  if (login.Type == LOGINTYPE_Database) setText(login.cDatabaseNameA, login.Discipline);
}

// Offers the workspace's groups, and falls back to the group profiles of the user list only when
// the workspace names none.
void fillGroups(MSDialogP db) {
  RawItemHdr* raw = rawItem(db, RTYPE_ComboBox, LOGINDIALOG_LoginCombo);
  if (!raw) return;
  std::vector<std::u16string> names;
  for (const std::string& group : usersImpl::workspaceGroups()) names.push_back(rt::fromLocale(group.c_str()));
  if (names.empty()) {
    QVLIB_LINKEDLISTNODE* list = users_getList();
    // The walk starts behind the node that users_getList returns, so that node's own data is not
    // read.
    for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next)
      if (n->data && users_isGroup(static_cast<UserProfile*>(n->data)))
        names.push_back(rt::fromLocale(static_cast<UserProfile*>(n->data)->cLoginNameA));
  }
  StringListP strings = mdlStringList_create(static_cast<int>(names.size()), 0);
  for (size_t i = 0; i < names.size(); ++i) mdlStringList_setMember(strings, static_cast<int>(i), names[i].c_str(), nullptr);
  // The list stays with the combo box until the DESTROY message in loginHooks_items takes it back
  // and destroys it.
  mdlDialog_comboBoxSetStrListP(raw, strings, 1);
}

// Buffer and stars are cleared together; stars left behind would show a password that is gone and
// could keep OK enabled.
void forgetField(SecretField& f) {
  users_wipeSecret(f.buffer, kTypedChars);
  std::memset(f.stars, 0, kTypedChars);
}

void forgetTyped() { forgetField(*secretField(LOGINDIALOG_Password)); }

// Rebuilds the stars from the buffer, one for each byte. The buffer holds at most 31 bytes before
// its terminator, so the last star byte stays zero.
void setStars(SecretField& f) {
  std::memset(f.stars, 0, kTypedChars);
  std::memset(f.stars, '*', std::strlen(f.buffer));
}

// A password field shows the stars, never the text typed.
void showStars(MSDialogP db, int itemIndex, const SecretField& f) {
  mdlDialog_itemSetStringValue(db, itemIndex, rt::fromLocale(f.stars).c_str());
}

// The File DSN search path of a folder entry: the entry itself when it is a pattern ("...\\*.dsn"),
// else the folder's *.dsn files.
std::u16string fileDsnSearchPath(std::u16string entry) {
  // An empty entry stays empty, so it does not turn into a search of the root or current folder.
  if (entry.empty() || entry.find_first_of(u"*?") != std::u16string::npos) return entry;
  // A separator is added only when missing: "C:\Dsn" and "C:\Dsn\" both give "C:\Dsn\*.dsn".
  if (entry.back() != u'\\' && entry.back() != u'/') entry += u'\\';
  return entry + u"*.dsn";
}

// Where group logins are allowed an empty password is enough here, because a group logs in without
// one. loginDialog_update later narrows this to the user actually named.
bool loggedOutWithPassword() { return !loginDialog_loggedIn() && (users_groupLoginsAllowed() || gTyped[0]); }

}  // namespace

extern "C" {

// Rebuilds the discipline rows for the current standard and then takes the storage of the active
// discipline. It fails when the dialog or its combo box is missing. count is optional and is
// written only on success; it includes the "[No Discipline]" row, so 1 means that no discipline
// was found.
QV_EXPORT int loginDialog_buildDisciplineCombo(MSDialogP db, const char* lock, int* count) {
  RawItemHdr* raw = db ? rawItem(db, RTYPE_ComboBox, LOGINDIALOG_Disciplines) : nullptr;
  if (!raw) return kError;
  return rt::guarded(kError, [&]() -> int {
    auto& login = gSettings.login;
    // The standard is published before the disciplines folder is read below, so a folder variable
    // built from the standard's name expands for the new standard.
    if (!isNewOrEdit(login.cStandardA))
      qvConfig_defineCfgVar(u"QUORVEX_STANDARD_NAME", rt::fromLocale(login.cStandardA).c_str(),
                            ConfigurationVariableLevel::Application);
    WChar dsn[1024] = {};
    loginDialog_getFileDsnFolder(dsn, 1024);
    // The combo box lets go of its model while the rows are rebuilt, since the builder receives
    // the pointer's address and may replace the model.
    ListModelP model = mdlDialog_comboBoxGetListModelP(raw);
    mdlDialog_comboBoxSetListModelP(raw, nullptr);
    const int status = loginDialog_buildDisciplineList(&model, variable(u"_QUORVEX_DISCIPLINES_DIR").c_str(), lock,
                                                       login.Discipline, &login.Type, dsn);
    // Attached again before the status is checked, so a failed build does not leave the combo box
    // without its model or lose the model.
    mdlDialog_comboBoxSetListModelP(raw, model);
    if (status != 0) return status;
    takeDisciplineStorage(db);
    if (count) *count = model ? mdlListModel_getRowCount(model) : 0;
    return 0;
  });
}

// Fills the model with the disciplines of the folder and the data sources, then puts the "[No
// Discipline]" row on top. That row is added even when the builder reports a failure, and the
// builder's status is returned. The model passed in may be null, in which case the caller receives
// a new one.
QV_EXPORT int loginDialog_buildDisciplineList(ListModelP* model, const char* folder, const char* lock, char* active,
                                    int* storageType, WCharCP dsnFolder) {
  if (!model) return kError;
  return rt::guarded(kError, [&]() -> int {
    // The data sources are the *.dsn files of the folder.
    const std::u16string dsn = fileDsnSearchPath(dsnFolder ? dsnFolder : u"");
    const int status = disciplines_buildListModel(model, folder, lock, active, storageType, nullptr, dsn.c_str());
    // Two columns, as storageOfRow expects: name and storage.
    if (!*model) *model = mdlListModel_create(2);
    ListRowP none = mdlListRow_create(*model);
    // The row carries an empty storage text next to its name, so both cells have a string value
    // when storageOfRow reads them.
    for (int column = 0; column < 2; ++column) {
      WCharCP text = column == 0 ? serverMessages::kNoDiscipline : u"";
      mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(none, column), text);
      mdlListCell_setStringValue(mdlListRow_getCellAtIndex(none, column), text, false);
    }
    mdlListModel_insertRow(*model, none, 0);
    return status;
  });
}

// size counts characters, not bytes, and includes the terminator. A longer path is cut: with size
// 5, "C:\Dsn\*.dsn" becomes "C:\D" and its terminator. A null out or a size of 0 writes nothing.
QV_EXPORT void loginDialog_getFileDsnSearchPath(WCharP out, size_t size) {
  if (!out || !size) return;
  WChar folder[1024] = {};
  loginDialog_getFileDsnFolder(folder, 1024);
  const std::u16string path = fileDsnSearchPath(folder).substr(0, size - 1);
  std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WChar));
}

// Gives the live buffer and not a copy, so a caller that wipes it also empties what the hook
// appends to.
QV_EXPORT char* loginDialog_typedPassword(void) { return gTyped; }

// Handles the items other than the password fields. A message counts as understood unless a branch
// says otherwise; the default branch hands unknown messages back to the dialog manager.
QV_EXPORT void loginHooks_items(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  rt::guarded([&] {
    MSDialogP db = m->db;
    auto& login = gSettings.login;
    const int id = m->dialogItemP->id;
    m->msgUnderstood = true;
    switch (m->messageType) {
      case DITEM_MESSAGE_CREATE:
        if (id == LOGINDIALOG_Standards) {
          const std::string lock = variable(u"QUORVEX_LOCK_STANDARD_NAME");
          if (!lock.empty()) setText(login.cStandardA, lock.c_str());
          int n = 0;
          // The build may replace a standard that is not listed, so the name is published only
          // afterwards.
          loginDialog_buildStandardsCombo(db, lock.empty() ? nullptr : lock.c_str(), false, false, &n);
          // With no standards at all the set-up command is queued instead, and the placeholder
          // name "(Unnamed)" is never published.
          if (n > 0 && std::strcmp(login.cStandardA, "(Unnamed)") != 0)
            qvConfig_defineCfgVar(u"QUORVEX_STANDARD_NAME", rt::fromLocale(login.cStandardA).c_str(),
                                  ConfigurationVariableLevel::Application);
          else if (n == 0)
            queueFront(LOGINDIALOG_CMD_StandardEmpty);
        } else if (id == LOGINDIALOG_Disciplines) {
          const std::string lock = variable(u"QUORVEX_LOCK_DISCIPLINE_NAME");
          if (!lock.empty()) setText(login.Discipline, lock.c_str());
          // Stays 0 when the build fails, since the count is written only on success.
          int rows = 0;
          loginDialog_buildDisciplineCombo(db, lock.empty() ? nullptr : lock.c_str(), &rows);
          // Only the "[No Discipline]" row: the standard has no disciplines yet.
          if (rows <= 1) disciplineAdmin_promptFirstDiscipline(u"1");
        } else if (id == LOGINDIALOG_LoginCombo && users_groupLoginsAllowed()) {
          fillGroups(db);
        }
        break;
      case DITEM_MESSAGE_DESTROY:
        // These two combo boxes hold list models; the ones below hold string lists, which are
        // released in another way.
        if (id == LOGINDIALOG_Standards || id == LOGINDIALOG_Disciplines) destroyComboModel(db, id);
        // The group condition mirrors the one under CREATE, where fillGroups makes the list. The
        // list is taken out of the combo box first, so it has a single owner when it is destroyed.
        if ((id == LOGINDIALOG_LoginCombo && users_groupLoginsAllowed()) || id == SIGNDIALOG_Reasons)
          if (RawItemHdr* raw = rawItem(db, RTYPE_ComboBox, id))
            if (StringListP list = dialogMgr_comboBoxTakeStrListP(raw)) mdlStringList_destroy(list);
        break;
      case DITEM_MESSAGE_SETSTATE:
        // The signing comment of the signing prompt.
        if (id == SIGNDIALOG_Comment && mdlDialog_getId(db) == SIGNDIALOG_Id &&
            m->u.value.value.formatType == VALUEFORMAT_WideString) {
          setText(gSettings.adminState.cSigningCommentA, rt::toLocale(m->u.value.value.value.wideString).c_str());
          m->u.value.hookHandled = true;
        } else {
          // Other items keep the dialog manager's own way of storing a value.
          m->msgUnderstood = false;
        }
        break;
      case DITEM_MESSAGE_FOCUSOUT:
        // Leaving the login name goes on to the password, when the password can take the focus.
        if (id == LOGINDIALOG_LoginName || id == LOGINDIALOG_LoginCombo) {
          // The index is negative when the dialog has no password field. A group login hides the
          // field, and then the focus goes where the user sent it.
          const int index = mdlDialog_itemIndexGet(db, RTYPE_Text, LOGINDIALOG_Password, 0);
          if (index >= 0 && mdlDialog_itemIsEnabled(db, index) && mdlDialog_itemIsVisible(db, index))
            mdlDialog_focusItemIndexSet(db, index, true);
        }
        break;
      case DITEM_MESSAGE_SYNCHRONIZE:
        if (id == LOGINDIALOG_LoginName && mdlDialog_getId(db) == SIGNDIALOG_Id)
          mdlDialog_textSetInfo(m->dialogItemP->rawItemP, SIGNDIALOG_LoginTextMode, nullptr, nullptr, nullptr,
                                nullptr, false);
        break;
      case DITEM_MESSAGE_KEYSTROKE:
        // When a current group is configured, a key in the login name also drops the stored
        // password hash if the typed user may not store one or has not chosen to.
        if ((id == LOGINDIALOG_LoginName || id == LOGINDIALOG_LoginCombo) && users_groupLoginsAllowed() &&
            !variable(u"_QUORVEX_USERS_CURRENT_GROUP").empty())
          loginDialog_update(db, true, false);
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (id == LOGINDIALOG_LoginName || id == LOGINDIALOG_LoginCombo) {
          // A password typed for the previous name must not be used for the new one. It is
          // forgotten before the update, which reads the stars to decide on OK.
          forgetTyped();
          loginDialog_update(db, false, true);
        } else if (id == LOGINDIALOG_Disciplines) {
          if (!std::strcmp(login.Discipline, "[Edit...]")) {
            // The real name is restored first, so that takeDisciplineStorage below looks up a
            // discipline and not the command row.
            setText(login.Discipline, gPreviousDiscipline);
            queueFront(LOGINDIALOG_CMD_DisciplinesEditor);
          }
          takeDisciplineStorage(db);
        } else if (id == LOGINDIALOG_Standards) {
          unsigned command = 0;
          if (!std::strcmp(login.cStandardA, "[New...]")) command = LOGINDIALOG_CMD_StandardNew;
          else if (!std::strcmp(login.cStandardA, "[Edit...]")) command = LOGINDIALOG_CMD_StandardEdit;
          if (command) {
            setText(login.cStandardA, gPreviousStandard);
            queueFront(command);
          } else {
            (void)standard_setActive(login.cStandardA);  // fails only for an empty name
          }
          // Runs for a command row too, by then with the previous standard restored.
          loginDialog_buildDisciplineCombo(db, nullptr, nullptr);
        }
        break;
      case DITEM_MESSAGE_INIT:
        if (id == LOGINDIALOG_LoginName) loginDialog_update(db, false, true);
        break;
      case DITEM_MESSAGE_BEFORECHANGE:
        // Command rows are not saved, so restoring the previous name cannot bring one back.
        if (id == LOGINDIALOG_Disciplines && std::strcmp(login.Discipline, "[Edit...]") != 0)
          setText(gPreviousDiscipline, login.Discipline);
        if (id == LOGINDIALOG_Standards && !isNewOrEdit(login.cStandardA))
          setText(gPreviousStandard, login.cStandardA);
        break;
      default:
        m->msgUnderstood = false;
    }
  });
}

// Serves the fields in secretField's table and ignores other items. Keys and whole texts go into
// the field's buffer, and the dialog is given back only stars.
QV_EXPORT void loginHooks_text(DialogItemMessage* m) {
  SecretField* field = m && m->dialogItemP ? secretField(m->dialogItemP->id) : nullptr;
  if (!field) return;
  rt::guarded([&] {
    MSDialogP db = m->db;
    // The log-in dialog's own password field; the signing prompt shares its id and buffer but
    // keeps its OK button whatever the login state.
    const bool loginField = field->id == LOGINDIALOG_Password && mdlDialog_getId(db) == LOGINDIALOG_Id;
    m->msgUnderstood = true;
    switch (m->messageType) {
      case DITEM_MESSAGE_KEYSTROKE:
        if (m->u.keystroke.key > 0) {
          // The buffer is zero behind its text, so copying the key's bytes leaves the text
          // terminated.
          const size_t n = std::strlen(field->buffer);
          const std::string key = rt::toLocale(std::u16string(1, static_cast<char16_t>(m->u.keystroke.key)).c_str());
          // Compared in bytes, since one key can convert to several: with 30 bytes stored a
          // one-byte key still fits, but a two-byte key is dropped whole.
          if (n + key.size() < kTypedChars) {
            std::memcpy(field->buffer + n, key.data(), key.size());
            const size_t stars = std::strlen(field->stars);
            if (stars < kTypedChars - 1) field->stars[stars] = '*';
          }
        }
        // OK follows the buffer at once, without waiting for the field's change to be reported.
        if (loginField) qvDialog_itemEnable(db, LOGINDIALOG_OK, RTYPE_PushButton, loggedOutWithPassword());
        break;
      case DITEM_MESSAGE_SETSTATE: {
        // The whole text replaces what the keys gave (a paste, an edit); it goes nowhere else.
        const ValueDescr& v = m->u.value.value;
        if (v.formatType == VALUEFORMAT_WideString) {
          std::string text = rt::toLocale(v.value.wideString);
          // Wiped first, so no tail of a longer earlier password remains. The copy then takes at
          // most 31 bytes and leaves the terminator.
          users_wipeSecret(field->buffer, kTypedChars);
          std::strncpy(field->buffer, text.c_str(), kTypedChars - 1);
          // The converted copy and the dialog manager's own string are wiped as well, so the text
          // remains just in the field's buffer.
          users_wipeSecret(text.data(), text.size());
          if (v.value.wideString) users_wipeSecret(v.value.wideString, std::char_traits<char16_t>::length(v.value.wideString) * sizeof(WChar));
          setStars(*field);
        }
        // Reported as handled for other value formats too, so the dialog manager does not store
        // the value itself.
        m->u.value.hookHandled = true;
        break;
      }
      case DITEM_MESSAGE_STATECHANGED:
        showStars(db, m->itemIndex, *field);
        // Has an effect in the log-in dialog alone; loginDialog_update returns at once for the
        // other two.
        loginDialog_update(db, false, false);
        break;
      case DITEM_MESSAGE_INIT:
        // Stars are recomputed from the buffer, so text still held from before shows with its own
        // length and an empty buffer clears old stars.
        setStars(*field);
        showStars(db, m->itemIndex, *field);
        if (field->id == PASSWORDDIALOG_Current && !gAskCurrent) mdlDialog_itemHide(db, m->itemIndex);
        if (!loginField) break;
        qvDialog_itemEnable(db, LOGINDIALOG_OK, RTYPE_PushButton, loggedOutWithPassword());
        // With the user name already filled in, the password is the next thing to type.
        if (gSettings.login.User[0]) mdlDialog_focusItemIndexSet(db, m->itemIndex, true);
        break;
      default:
        m->msgUnderstood = false;
    }
  });
}

QV_EXPORT void loginDialog_forgetTypedPassword(void) { forgetTyped(); }

// Returns the live buffer of a password field, or nullptr for an id that is not one.
QV_EXPORT char* loginDialog_passwordEntry(int itemId) {
  SecretField* f = secretField(itemId);
  return f ? f->buffer : nullptr;
}

// Leaves the log-in password alone; loginDialog_forgetTypedPassword clears that one.
QV_EXPORT void loginDialog_forgetPasswordEntries(void) {
  for (int id : {PASSWORDDIALOG_New, PASSWORDDIALOG_Confirm, PASSWORDDIALOG_Current}) forgetField(*secretField(id));
}

// Runs the change-password dialog and returns true only if it opened and was closed with OK. The
// entries then stay in their buffers for the caller to read through loginDialog_passwordEntry and
// to wipe; in the other case they are wiped here.
QV_EXPORT bool loginDialog_askNewPassword(bool askCurrent) {
  return rt::guarded(false, [&] {
    loginDialog_forgetPasswordEntries();
    gAskCurrent = askCurrent;
    int action = ACTIONBUTTON_CANCEL;
    const bool ok = mdlDialog_openModal(&action, nullptr, PASSWORDDIALOG_Id) == 0 && action == ACTIONBUTTON_OK;
    // Back to the default, so the field is not hidden when the dialog is opened by another way.
    gAskCurrent = true;
    if (!ok) loginDialog_forgetPasswordEntries();
    return ok;
  });
}

QV_EXPORT const char* loginDialog_getSigningComment(void) { return gSettings.adminState.cSigningCommentA; }

}  // extern "C"
