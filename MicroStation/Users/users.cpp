// users: privilege words, look-ups, display names and the checks before save of the users list.
//
// State: the user manager's row-selection hook, the save-settings block flag and the shared
// buffer of users_getUserTypeName; all process-wide, all on the host's thread.
#include "MicroStation/Users/users.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Users/usersInternal.h"
#include "MicroStation/Users/usersMessages.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "platform/rt_trim.h"

using qv::kError;

namespace {

// Null until a hook is handed over; users_verifyAllUserSettings then shows its message without
// selecting a row.
UsersSelectRowHook gSelectRow = nullptr;
bool gSaveBlocked = false;
// Room for seven characters and the terminator. The type texts are copied in without a length
// check, so a longer one needs a larger buffer here.
WChar gTypeName[8] = u"";

// Case-insensitive equality of a profile text with a wide text.
bool equalsNoCase(const char* field, WCharCP text) {
  std::u16string a = usersImpl::wide(field);
  return rt_wcsicmp(a.c_str(), text) == 0;
}

// The head node carries no profile, so the walk starts at list->next. The match functions return 0
// for a hit, as strcmp does, and only read the text, which is why the const_cast is harmless.
UserProfile* findFirst(QVLIB_LINKEDLISTNODE* list, int (*match)(void*, void*), WCharCP text) {
  if (!list || !text) return nullptr;
  for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next)
    if (n->data && match(n->data, const_cast<WChar*>(text)) == 0) return static_cast<UserProfile*>(n->data);
  return nullptr;
}

std::string trimmed(const char* begin, const char* end) {
  return std::string(rt::trimmed(std::string_view(begin, static_cast<size_t>(end - begin))));
}

// The size includes the terminator and must be at least 1, because size - 1 would wrap round at 0.
// With size 4, "abcdef" becomes "abc".
void copyCut(char* out, const std::string& text, size_t size) {
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Returns false in every case, so users_checkAllUserSettings can record a finding and leave in one
// statement. The count matters for duplicate logins and is 0 otherwise.
bool failAt(UsersCheckResult* result, int check, int member, int count = 0) {
  if (result) *result = UsersCheckResult{check, member, count};
  return false;
}

}  // namespace

namespace usersImpl {

// The visitor may change a profile but must not remove its node, because n->next is read after the
// call.
void forEachMember(QVLIB_LINKEDLISTNODE* list, const std::function<void(UserProfile&)>& visit) {
  if (!list) return;
  for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next)
    if (n->data) visit(*static_cast<UserProfile*>(n->data));
}

}  // namespace usersImpl

extern "C" {

// The order of the rules matters, as each one sees the bits left by those before it. Without
// LockDisciplines, LockFeatureTables is cleared, and its absence then sets AddFeatureTables. In
// the same way, losing PlaceSignatureMarkers takes SignDrawing with it and then
// TransientSignatures.
QV_EXPORT uint32_t users_normalisePrivileges(uint32_t p) {
  if (p & USERPRIV_EditFeatureTables) p |= USERPRIV_ViewFeatureTables;
  if (!(p & USERPRIV_Conform)) p &= ~USERPRIV_SuggestFeatures;
  if (!(p & USERPRIV_LockDisciplines)) p &= ~USERPRIV_LockFeatureTables;
  if (!(p & USERPRIV_Draft)) p &= ~USERPRIV_AutoStartDrafting;
  if (!(p & USERPRIV_LockFeatureTables)) p |= USERPRIV_AddFeatureTables;
  if (!((p & USERPRIV_Reporting) && (p & USERPRIV_PlaceMarkerCells))) p &= ~USERPRIV_Certify;
  if (!(p & USERPRIV_Certify)) p &= ~USERPRIV_TransientWatermarks;
  if (!(p & USERPRIV_PlaceSignatureMarkers)) p &= ~USERPRIV_SignDrawing;
  if (!(p & USERPRIV_SignDrawing)) p &= ~USERPRIV_TransientSignatures;
  // Added after the dependency rules above, so none of them can strip the implied bits again. Only
  // the ModifyBranding rule still runs on the result.
  if (p & USERPRIV_Administrator) p |= kUsersAdministratorImplied;
  if (!(p & USERPRIV_BrandNewFile)) p &= ~USERPRIV_ModifyBranding;
  return p;
}

// Applies only the administrator's implied privileges, not the full set of rules in
// users_normalisePrivileges. They come first because the tests below decide by the resulting word
// which lock texts are kept.
QV_EXPORT void users_normaliseReadProfile(UserProfile* profile) {
  if (!profile) return;
  if (profile->ulPrivileges & USERPRIV_Administrator) profile->ulPrivileges |= kUsersAdministratorImplied;
  // Whole fields are cleared, so no remnant of the old text stays behind the terminator.
  if (!(profile->ulPrivileges & USERPRIV_LockFeatureTables))
    std::memset(profile->cLockedFeatureTablesA, 0, sizeof profile->cLockedFeatureTablesA);
  if (!(profile->ulPrivileges & USERPRIV_LockDisciplines)) std::memset(profile->cDisciplinesA, 0, sizeof profile->cDisciplinesA);
  if (!(profile->ulPrivileges & USERPRIV_LockStandard)) std::memset(profile->cLockedStandardA, 0, sizeof profile->cLockedStandardA);
}

// Returns 0 for a match and 1 otherwise, including for a null argument. The context is wide text
// while the profile's field is narrow, so the field is converted before comparing.
QV_EXPORT int usersFunc_matchLoginName(void* member, void* context) {
  if (!member || !context) return 1;
  return equalsNoCase(static_cast<UserProfile*>(member)->cLoginNameA, static_cast<WCharCP>(context)) ? 0 : 1;
}

QV_EXPORT int usersFunc_matchFullName(void* member, void* context) {
  if (!member || !context) return 1;
  return equalsNoCase(static_cast<UserProfile*>(member)->cFullNameA, static_cast<WCharCP>(context)) ? 0 : 1;
}

// Ignores case, unlike users_findFirstByLogin: "ANNA" finds "anna" here. When several profiles
// match, the first in list order is returned.
QV_EXPORT UserProfile* users_getProfileFromLoginName(QVLIB_LINKEDLISTNODE* list, WCharCP login) {
  return rt::guarded(static_cast<UserProfile*>(nullptr), [&] { return findFirst(list, usersFunc_matchLoginName, login); });
}

QV_EXPORT UserProfile* users_getProfileFromFullName(QVLIB_LINKEDLISTNODE* list, WCharCP fullName) {
  return rt::guarded(static_cast<UserProfile*>(nullptr), [&] { return findFirst(list, usersFunc_matchFullName, fullName); });
}

// The answer is in the counter; the return value is 0 whether or not the member matched. Case
// counts, so "Anna" and "anna" are two different logins to the duplicate check.
QV_EXPORT int usersFunc_countNumLoginMatches(void* member, void* counter) {
  auto* c = static_cast<UsersLoginCounter*>(counter);
  if (member && c && c->login && std::strcmp(static_cast<UserProfile*>(member)->cLoginNameA, c->login) == 0) ++c->count;
  return 0;
}

// Asks for a swap only when the first login is strictly greater, so equal logins are left as they
// stand. Capitals sort before small letters: "Zoe" comes before "anna". With missing nodes or
// data, no swap is requested.
QV_EXPORT int usersFunc_sortUsersList(int* swap, QVLIB_LINKEDLISTNODE* node, QVLIB_LINKEDLISTNODE* next, void*) {
  if (!swap) return 0;
  *swap = 0;
  if (!node || !next || !node->data || !next->data) return 0;
  // Byte by byte as unsigned bytes, so the order does not depend on the sign of char.
  *swap = std::strcmp(static_cast<UserProfile*>(node->data)->cLoginNameA,
                      static_cast<UserProfile*>(next->data)->cLoginNameA) > 0;
  return 0;
}

QV_EXPORT int users_sortList(QVLIB_LINKEDLISTNODE* list) {
  if (!list) return kError;
  return qvList_sort(list, usersFunc_sortUsersList, nullptr);
}

// The element size given here is what the casts of a node's data to UserProfile elsewhere in these
// functions rely on.
QV_EXPORT QVLIB_LINKEDLISTNODE* users_createList(void) { return qvList_create(sizeof(UserProfile), 0, 0, 0); }

QV_EXPORT int users_appendProfile(QVLIB_LINKEDLISTNODE* list, const UserProfile* profile) {
  if (!list || !profile) return kError;
  return qvList_insertAfterMemberIndex(list, -1, 1, profile);
}

// Returns the shared buffer, which the next call with a profile overwrites, so a caller that needs
// the text for longer must copy it. A null profile returns whatever the buffer last held.
QV_EXPORT WCharCP users_getUserTypeName(const UserProfile* profile) {
  if (profile)
    rt_wcscpy(gTypeName, (users_isGroup(profile) ? usersListTexts::kTypeGroup : usersListTexts::kTypeUser));
  return gTypeName;
}

// The size counts characters including the terminator. "Anna Keller" and "anna" give "Anna Keller
// (anna)" in a buffer of 32, but "Anna Ke" in one of 8. A login alone gives " (anna)" with the
// leading space. The output is emptied first, so it is a valid string when both texts are missing.
QV_EXPORT int users_buildDisplayName(WCharP out, WCharCP fullName, WCharCP login, size_t size) {
  if (!out || size == 0) return kError;
  out[0] = u'\0';
  bool hasFull = fullName && *fullName, hasLogin = login && *login;
  if (!hasFull && !hasLogin) return kError;
  return rt::guarded(kError, [&] {
    std::u16string text = hasFull ? std::u16string(fullName).substr(0, size - 1) : std::u16string();
    if (hasLogin) text += u" (" + std::u16string(login) + u")";
    text = text.substr(0, size - 1);
    // The cut above leaves at most size - 1 characters, so the extra one copied here, the
    // terminator, still fits.
    std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(WChar));
    return 0;
  });
}

// Splits at the first opening parenthesis and the first closing one after it: "Anna Keller (anna)"
// gives "Anna Keller" and "anna". Without a closing one the login runs to the end of the text.
// Either output may be null, but not both, and each must hold its full USERS_..._CHARS size.
QV_EXPORT int users_splitDisplayName(char* name, char* login, const char* displayName) {
  if (!displayName || (!name && !login)) return kError;
  return rt::guarded(kError, [&] {
    const char* end = displayName + std::strlen(displayName);
    const char* open = std::strchr(displayName, '(');
    if (name) copyCut(name, trimmed(displayName, open ? open : end), USERS_FULLNAME_CHARS);
    if (login) {
      std::string inside;
      if (open) {
        const char* close = std::strchr(open + 1, ')');
        inside = trimmed(open + 1, close ? close : end);
      }
      // Written even when there are no parentheses, so the caller gets an empty login and not the
      // buffer's old content.
      copyCut(login, inside, USERS_LOGIN_CHARS);
    }
    return 0;
  });
}

// Takes the address of the caller's string, because appending may have to replace it. A member
// that is not a group adds nothing and gives the same 0.
QV_EXPORT int users_buildGroupStringAsList(void* profile, void* text) {
  auto* p = static_cast<UserProfile*>(profile);
  if (!p || !text || !users_isGroup(p)) return 0;
  std::u16string login = usersImpl::wide(p->cLoginNameA);
  // The login goes in as an argument to "%s", so a percent sign in a name is not read as a format.
  qvStringDynamic_listAppendExtV(static_cast<WCharP*>(text), u";", nullptr, false, u"%s", login.c_str());
  return 0;
}

// Stops at the first finding, in list order and then in the order of the tests. A null list
// passes, while a list without members fails. The reported member is counted from 1, as
// qvList_getMemberByIndex expects.
QV_EXPORT bool users_checkAllUserSettings(QVLIB_LINKEDLISTNODE* list, UsersCheckResult* result) {
  if (result) *result = UsersCheckResult{USERSCHECK_Ok, 0, 0};
  if (!list) return true;
  if (!list->next) return failAt(result, USERSCHECK_EmptyList, 0);
  int number = 0;
  for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next) {
    // Counted before the check for missing data, so the number stays the position in the list even
    // after a node without a profile.
    ++number;
    if (!n->data) continue;
    const UserProfile& u = *static_cast<const UserProfile*>(n->data);
    const bool user = !users_isGroup(&u);
    const uint32_t p = u.ulPrivileges;
    // Comes first because the later messages name the user by login, which has to exist for that.
    if (!u.cLoginNameA[0]) return failAt(result, USERSCHECK_NoLogin, number);
    // The semicolon separates the logins in the text that users_buildGroupStringAsList builds, so
    // a login containing one would read as two.
    if (std::strchr(u.cLoginNameA, ';')) return failAt(result, USERSCHECK_InvalidChar, number);
    if (user && (std::strchr(u.cLoginNameA, '\'') || std::strchr(u.cFullNameA, '\'')))
      return failAt(result, USERSCHECK_Apostrophe, number);
    if (user && u.ulPasswordHash == 0) return failAt(result, USERSCHECK_NoPassword, number);
    if ((p & USERPRIV_LockFeatureTables) && !u.cLockedFeatureTablesA[0])
      return failAt(result, USERSCHECK_NoFeatureTables, number);
    // One tool privilege out of the mask is enough.
    if (!(p & kUsersToolPrivileges)) return failAt(result, USERSCHECK_NoToolPrivileges, number);
    if ((p & USERPRIV_Administrator) && !(p & USERPRIV_ViewUserManager))
      return failAt(result, USERSCHECK_AdminUserManager, number);
    const bool markers = p & USERPRIV_PlaceMarkerCells, signatures = p & USERPRIV_PlaceSignatureMarkers;
    if ((markers && !u.cCertCellLibraryA[0]) || (signatures && !u.cSigCellLibraryA[0]))
      return failAt(result, USERSCHECK_NoCellLibrary, number);
    // Marker and signature cells are judged separately: each privilege needs both of its own cell
    // names, and a profile without the privilege may leave them empty.
    if ((markers && !(u.cCertMarkerCellA[0] && u.cWatermarkCellA[0])) ||
        (signatures && !(u.cSigMarkerCellA[0] && u.cSignatureCellA[0])))
      return failAt(result, USERSCHECK_NoCells, number);
    if (user && u.ulConfirmHash != u.ulPasswordHash) return failAt(result, USERSCHECK_ConfirmMismatch, number);
    // The walk also meets the profile itself, so a unique login counts 1 and anything above that
    // is a duplicate. Three profiles with the same login give 3, the number shown in the message.
    UsersLoginCounter counter{u.cLoginNameA, 0};
    usersImpl::forEachMember(list, [&](UserProfile& other) { usersFunc_countNumLoginMatches(&other, &counter); });
    if (counter.count > 1) return failAt(result, USERSCHECK_DuplicateLogin, number, counter.count);
  }
  return true;
}

QV_EXPORT bool users_verifyAllUserSettings(void* dialog, QVLIB_LINKEDLISTNODE* list) {
  return rt::guarded(false, [&] {
    UsersCheckResult r;
    if (users_checkAllUserSettings(list, &r)) return true;
    // Handled before the rest because an empty list reports member 0: there is no profile to look
    // up and no row to select.
    if (r.check == USERSCHECK_EmptyList) {
      errorMsg_logDBError(usersText::kNoUsersDefined, 0);
      return false;
    }
    const UserProfile* u = static_cast<const UserProfile*>(qvList_getMemberByIndex(list, r.member));
    std::u16string login = usersImpl::wide(u ? u->cLoginNameA : "");
    // Points into login, which therefore has to live until the messages below have been shown.
    WCharCP l = login.c_str();
    switch (r.check) {
      case USERSCHECK_NoLogin: errorMsg_logInfoV(usersText::kCheckNoLogin, r.member); break;
      case USERSCHECK_InvalidChar:
        qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, usersText::kCheckInvalidChar, l, u";");
        break;
      case USERSCHECK_Apostrophe: errorMsg_logInfoV(usersText::kCheckApostrophe, l); break;
      case USERSCHECK_NoPassword: errorMsg_logInfoV(usersText::kCheckNoPassword, l); break;
      case USERSCHECK_NoFeatureTables: errorMsg_logInfoV(usersText::kCheckNoFeatureTables, l); break;
      case USERSCHECK_NoToolPrivileges: errorMsg_logInfoV(usersText::kCheckNoToolPrivileges, l); break;
      case USERSCHECK_AdminUserManager:
        qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, usersText::kCheckAdminUserManager, l);
        break;
      case USERSCHECK_NoCellLibrary: errorMsg_logInfoV(usersText::kCheckNoCellLibrary, l); break;
      case USERSCHECK_NoCells: errorMsg_logInfoV(usersText::kCheckNoCells, l); break;
      case USERSCHECK_ConfirmMismatch: errorMsg_logInfoV(usersText::kCheckConfirmMismatch, l); break;
      case USERSCHECK_DuplicateLogin:
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, usersText::kCheckDuplicateLogin, r.count, l);
        break;
      default: break;
    }
    // Members count from 1 and rows from 0, so member 3 selects row 2. The last argument is true
    // only when the password and its confirmation differ.
    if (gSelectRow) gSelectRow(dialog, r.member - 1, r.check == USERSCHECK_ConfirmMismatch);
    return false;
  });
}

// Copies the whole profile and then wipes the verifier and token hashes in the copy, leaving the
// caller's profile as it was. A later password check therefore has to go back to the users list,
// as signing a drawing does.
QV_EXPORT int users_setCurrentUser(const UserProfile* profile) {
  if (!profile) return kError;
  gSettings.currentUser = *profile;
  usersImpl::wipe(gSettings.currentUser.cPasswordVerifierA, sizeof gSettings.currentUser.cPasswordVerifierA);
  usersImpl::wipe(gSettings.currentUser.cRememberTokenHashA, sizeof gSettings.currentUser.cRememberTokenHashA);
  usersImpl::wipe(gSettings.currentUser.cBatchTokenHashA, sizeof gSettings.currentUser.cBatchTokenHashA);
  mainSettings_publishMode();
  return 0;
}

// Points into gSettings, so the caller must not free it, and the text changes with the settings.
QV_EXPORT const char* login_getActiveDataTypeNameP(void) {
  return gSettings.login.Type == LOGINTYPE_Native ? gSettings.login.Discipline : gSettings.login.cDatabaseNameA;
}

QV_EXPORT void users_setSelectRowHook(UsersSelectRowHook hook) {
  handOver_record(__func__);
  gSelectRow = hook;
}

// Only stores the flag; code that saves settings has to ask users_isSaveSettingsBlocked itself.
QV_EXPORT void users_blockSaveSettings(bool block) { gSaveBlocked = block; }
QV_EXPORT bool users_isSaveSettingsBlocked(void) { return gSaveBlocked; }

QV_EXPORT void users_resetForTests(void) {
  // The select-row hook is a link the start-up hands over: a reset keeps it.
  gSaveBlocked = false;
  gTypeName[0] = u'\0';
}

// Compares byte for byte, so "Anna" does not find "anna"; use users_getProfileFromLoginName to
// ignore case. A null list or login gives null, and of several equal logins the first is returned.
QV_EXPORT UserProfile* users_findFirstByLogin(QVLIB_LINKEDLISTNODE* list, const char* login) {
  if (!login) return nullptr;
  for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next)
    if (n->data && std::strcmp(static_cast<UserProfile*>(n->data)->cLoginNameA, login) == 0)
      return static_cast<UserProfile*>(n->data);
  return nullptr;
}

}  // extern "C"
