// Sharewell: network shares for the product's installer.
//
// Owns the four exports of libSharewell.so and the two path functions they use. Relies on the
// platform's network-share services (win_netShare*) and its message box; leaves to the installer
// what it does with the results.
//
// Path rules: GetServerNameFromUNC takes the text after the first backslash pair up to the next
// backslash as the server; GetPathFromUNC takes the component after the server as a drive, so
// "\\SRV\D\Data\Std" is server SRV and local path D:\Data\Std; a path without a backslash pair
// is its own local path on the local computer. Their results live in two module buffers (server
// 400 units, local path 1000), overwritten by each call; a result that does not fit is refused,
// never cut, because a cut name or path names another computer or folder.
//
// Adding a share: an existing share of the same name is looked up on the computer the share is
// made on (the one the UNC path names), deleted there and the replacement reported; should the
// new share fail, the old one is made again, so the installer never loses a working share. The
// share gives everyone read access and the administrators and the installing user full access:
// the clients install their updates from this folder, so nobody else may write there.
#include "Sharewell.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/rt_copy.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/win/win_error.h"
#include "platform/win/win_msgbox.h"
#include "platform/win/win_netshare.h"
#include "sharewellTexts.h"

namespace {

constexpr size_t kServerChars = 400;
constexpr size_t kPathChars = 1000;

char16_t gServerName[kServerChars];
char16_t gLocalPath[kPathChars];

using rt::copyWhole;

// The server named after the first backslash pair; null without a pair. fits is false when the
// name does not fit its buffer.
const char16_t* GetServerNameFromUNC(const char16_t* path, bool& fits) {
  fits = true;
  std::u16string_view p = rt::view(path);
  const size_t pair = p.find(u"\\\\");
  if (pair == std::u16string_view::npos) return nullptr;
  std::u16string_view rest = p.substr(pair + 2);
  fits = copyWhole(rest.substr(0, rest.find(u'\\')), gServerName, kServerChars);
  return fits ? gServerName : nullptr;
}

// The local path: the path itself without a backslash pair, else drive + ":" + the rest; null
// when the UNC path names no component after the server.
const char16_t* GetPathFromUNC(const char16_t* path, bool& fits) {
  fits = true;
  std::u16string_view p = rt::view(path);
  const size_t pair = p.find(u"\\\\");
  if (pair == std::u16string_view::npos) return path;
  const size_t afterServer = p.find(u'\\', pair + 2);
  if (afterServer == std::u16string_view::npos) return nullptr;
  std::u16string_view rest = p.substr(afterServer + 1);
  const size_t slash = rest.find(u'\\');
  std::u16string local(rest.substr(0, slash));
  local += u':';
  if (slash != std::u16string_view::npos) local += rest.substr(slash);
  fits = copyWhole(local, gLocalPath, kPathChars);
  return fits ? gLocalPath : nullptr;
}

std::u16string format(const char16_t* format, ...) {
  va_list args, measure;
  va_start(args, format);
  va_copy(measure, args);
  const int n = rt_vscwprintf(format, measure);
  va_end(measure);
  std::u16string out(n > 0 ? static_cast<size_t>(n) + 1 : 1, u'\0');
  if (n > 0) rt_vsnwprintf(out.data(), out.size(), format, args);
  va_end(args);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

// A share as the services list it, kept so it can be made again.
struct KnownShare {
  std::u16string name, remark, path;
  std::vector<std::u16string> trustees;
  std::vector<win_ShareAce> access;
};

// The share of that name (letter case ignored, as share names compare) on server; false when
// there is none or the shares cannot be listed.
bool findShare(const char16_t* server, const char16_t* name, KnownShare& found) {
  win_ShareInfo* list = nullptr;
  uint32_t count = 0;
  if (win_netShareEnum(server, WIN_SHARE_LEVEL_502, &list, &count) != 0) return false;
  bool hit = false;
  for (uint32_t i = 0; i < count && !hit; ++i) {
    hit = rt_wcsicmp(list[i].netname, name) == 0;
    if (!hit) continue;
    found.name = rt::view(list[i].netname);
    found.remark = rt::view(list[i].remark);
    found.path = rt::view(list[i].path);
    for (uint32_t a = 0; a < list[i].accessCount; ++a) {
      found.trustees.emplace_back(rt::view(list[i].access[a].trustee));
      found.access.push_back({nullptr, list[i].access[a].access});
    }
  }
  win_netApiBufferFree(list);
  for (size_t a = 0; a < found.access.size(); ++a) found.access[a].trustee = found.trustees[a].data();
  return hit;
}

win_ShareInfo shareRecord(char16_t* name, char16_t* remark, char16_t* path, win_ShareAce* access, uint32_t count) {
  win_ShareInfo info{};
  info.netname = name;
  info.type = WIN_STYPE_DISKTREE;
  info.remark = remark;
  info.permissions = WIN_ACCESS_ALL;
  info.maxUses = -1;
  info.currentUses = 0;
  info.path = path;
  info.password = nullptr;
  info.access = access;
  info.accessCount = count;
  return info;
}

// Composes the failure text of an error number, shows it and copies it out.
void reportAddFailure(const char16_t* shareName, const char16_t* server, const char16_t* localPath, int error,
                      char16_t* errorText) {
  std::u16string text = format(sharewellText::kErrorHead, shareName,
                               server ? server : sharewellText::kUnknownComputer, localPath);
  const char16_t* reason = sharewell_reason(error);
  text += reason ? std::u16string(reason) : format(sharewellText::kUnknownError, error);
  text += sharewellText::kErrorTail;
  if (errorText) copyWhole(std::u16string_view(text).substr(0, SHAREWELL_ERROR_TEXT_CHARS - 1), errorText,
                           SHAREWELL_ERROR_TEXT_CHARS);
  win_messageBox(nullptr, text.c_str(), sharewellText::kErrorCaption, WIN_MB_OK | WIN_MB_ICONWARNING);
}

int addShare(const char16_t* shareName, const char16_t* uncPath, char16_t* errorText) {
  if (!shareName || !shareName[0] || !uncPath || !uncPath[0]) return 0;
  if (errorText) errorText[0] = u'\0';

  // The four texts of the share, each of at most 999 units.
  char16_t name[SHAREWELL_TEXT_CHARS] = {}, local[SHAREWELL_TEXT_CHARS] = {}, remark[SHAREWELL_TEXT_CHARS] = {},
           server[SHAREWELL_TEXT_CHARS] = {};
  bool serverFits = true, pathFits = true;
  const char16_t* serverName = GetServerNameFromUNC(uncPath, serverFits);
  const char16_t* localPath = GetPathFromUNC(uncPath, pathFits);
  const bool nameFits = copyWhole(rt::view(shareName), name, SHAREWELL_TEXT_CHARS);
  const bool localFits = localPath && copyWhole(rt::view(localPath), local, SHAREWELL_TEXT_CHARS);
  copyWhole(sharewellText::kRemark, remark, SHAREWELL_TEXT_CHARS);
  if (serverName) copyWhole(rt::view(serverName), server, SHAREWELL_TEXT_CHARS);
  if (!serverFits || !pathFits || !nameFits || !localFits) {
    // Too long for the library's buffers, or no folder after the server: shown with what fits.
    std::u16string_view shownName = rt::view(shareName).substr(0, SHAREWELL_TEXT_CHARS - 1);
    std::u16string_view shownPath = localPath ? rt::view(localPath).substr(0, SHAREWELL_TEXT_CHARS - 1) : u"";
    reportAddFailure(std::u16string(shownName).c_str(), serverName ? server : nullptr,
                     std::u16string(shownPath).c_str(), WIN_ERROR_INVALID_NAME, errorText);
    return 0;
  }
  const char16_t* target = serverName ? server : nullptr;

  // A share of that name on the same computer is replaced.
  KnownShare old;
  const bool replacing = findShare(target, name, old);
  if (replacing) {
    const int rc = win_netShareDel(target, old.name.c_str());
    if (rc != 0) {
      const std::u16string text = format(sharewellText::kDeleteFailed, rc);
      if (errorText) copyWhole(text, errorText, SHAREWELL_ERROR_TEXT_CHARS);
      win_messageBox(nullptr, text.c_str(), sharewellText::kDebugCaption, WIN_MB_OK | WIN_MB_ICONINFORMATION);
      return 0;
    }
  }

  char16_t user[64] = {};
  win_getCurrentUserSid(user, 64);
  win_ShareAce access[] = {{const_cast<char16_t*>(WIN_SID_EVERYONE), WIN_SHARE_READ},
                           {const_cast<char16_t*>(WIN_SID_ADMINISTRATORS), WIN_SHARE_FULL},
                           {user, WIN_SHARE_FULL}};
  const win_ShareInfo info = shareRecord(name, remark, local, access, user[0] ? 3 : 2);
  const int rc = win_netShareAdd(target, WIN_SHARE_LEVEL_502, &info, nullptr);
  // A replaced share is not reported: an unattended installer waits on no box.
  if (rc == 0) return 1;
  if (replacing) {
    const win_ShareInfo before = shareRecord(old.name.data(), old.remark.data(), old.path.data(), old.access.data(),
                                             static_cast<uint32_t>(old.access.size()));
    win_netShareAdd(target, WIN_SHARE_LEVEL_502, &before, nullptr);
  }
  reportAddFailure(name, target, local, rc, errorText);
  return 0;
}

bool isAdministrativeShare(const char16_t* name) {
  static const char16_t* const skipped[] = {u"IPC$", u"C", u"C$", u"D", u"D$", u"PRINT$", u"ADMIN$"};
  for (const char16_t* s : skipped)
    if (rt_wcsicmp(name, s) == 0) return true;
  return false;
}

int listShares(char16_t* list, int listSize, const char16_t* computer) {
  char16_t computerName[SHAREWELL_TEXT_CHARS] = {};
  if (computer && !copyWhole(rt::view(computer), computerName, SHAREWELL_TEXT_CHARS)) return -1;
  win_ShareInfo* shares = nullptr;
  uint32_t count = 0;
  const int rc = win_netShareEnum(computer ? computerName : nullptr, WIN_SHARE_LEVEL_502, &shares, &count);
  if (!list || listSize <= 0) {
    win_netApiBufferFree(shares);
    return -1;
  }
  list[0] = u'\0';
  if (rc != 0 && rc != WIN_ERROR_MORE_DATA) return -1;
  int listed = 0;
  size_t length = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t nameLength = rt_wcslen(shares[i].netname);
    if (static_cast<long long>(length + nameLength) >= static_cast<long long>(listSize) - 2) break;
    if (isAdministrativeShare(shares[i].netname)) continue;
    if (length) list[length++] = u';';
    rt_wcscpy(list + length, shares[i].netname);
    length += nameLength;
    ++listed;
  }
  win_netApiBufferFree(shares);
  return listed;
}

int shareFolder(const char16_t* shareName, char16_t* folder) {
  win_ShareInfo* shares = nullptr;
  uint32_t count = 0;
  const int rc = win_netShareEnum(nullptr, WIN_SHARE_LEVEL_502, &shares, &count);
  if (rc != 0 && rc != WIN_ERROR_MORE_DATA) return -1;
  if (folder) folder[0] = u'\0';
  int result = 0;
  for (uint32_t i = 0; i < count && shareName; ++i) {
    if (rt_wcscmp(shares[i].netname, shareName) != 0) continue;
    if (folder) result = copyWhole(rt::view(shares[i].path), folder, SHAREWELL_PATH_CHARS)
                             ? static_cast<int>(rt_wcslen(shares[i].netname))
                             : -1;
    break;
  }
  win_netApiBufferFree(shares);
  return result;
}

}  // namespace

extern "C" {

int AddNetworkShare(const char16_t* shareName, const char16_t* uncPath, char16_t* errorText) {
  return rt::guarded(0, [&] { return addShare(shareName, uncPath, errorText); });
}

int GetAllNetworkShares(char16_t* list, int listSize, const char16_t* computer) {
  return rt::guarded(-1, [&] { return listShares(list, listSize, computer); });
}

int GetNetworkShareDir(const char16_t* shareName, char16_t* folder) {
  return rt::guarded(-1, [&] { return shareFolder(shareName, folder); });
}

int TestStringFunc(char16_t* text) {
  return rt::guarded(0, [&] {
    const char16_t* message = sharewellText::kTestText;
    if (text) rt_wcscpy(text, message);
    return win_messageBox(nullptr, message, sharewellText::kDebugCaption, WIN_MB_OK | WIN_MB_ICONINFORMATION);
  });
}

}  // extern "C"
