// usersRemember: the workstation's remembered login (see usersRemember.h).
#include "MicroStation/Users/usersRemember.h"

#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettingsXml.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersInternal.h"
#include "MicroStation/Users/usersPassword.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/win/rt_files.h"
#include "platform/win/win_files.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

constexpr char16_t kFileName[] = u"Quorvex.login";
constexpr uint64_t kFileLimit = 4096;  // a login name and a token

// The file beside the settings file; empty when the settings folder is not known.
std::u16string rememberedPath() {
  WChar settings[256] = {};
  if (main_locateSettingsXmlFile(settings) != 0) return {};
  std::u16string path = settings;
  const size_t slash = path.find_last_of(u"\\/");
  return (slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1)) + kFileName;
}

// The login and token of the workstation's file; false when there is none that reads.
bool readFile(const std::u16string& path, std::string& login, std::string& token) {
  std::string content;
  if (path.empty() || !usersImpl::readFileBytes(path.c_str(), content, kFileLimit)) return false;
  // Two lines: the login name and the token.
  const size_t end = content.find('\n');
  bool ok = end != std::string::npos;
  if (ok) {
    login = content.substr(0, end);
    token = content.substr(end + 1);
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
  }
  usersImpl::wipe(content.data(), content.size());
  return ok;
}

}  // namespace

extern "C" {

QV_EXPORT int users_readRememberedLogin(const char* login, char* token, size_t size) {
  if (token && size) std::memset(token, 0, size);
  if (!login || !*login || !token || size < USERS_TOKEN_CHARS) return kError;
  return rt::guarded(kError, [&]() -> int {
    std::string named, rest;
    if (!readFile(rememberedPath(), named, rest)) return kError;
    int result = kError;
    if (named == login && !rest.empty() && rest.size() < size) {
      std::memcpy(token, rest.data(), rest.size());
      result = 0;
    }
    usersImpl::wipe(rest.data(), rest.size());
    return result;
  });
}

QV_EXPORT int users_rememberLogin(const char* login) {
  if (!login || !*login) return kError;
  return rt::guarded(kError, [&]() -> int {
    const std::u16string path = rememberedPath();
    UserProfile* member = users_findFirstByLogin(users_getList(), login);
    if (path.empty() || !member) return kError;
    char token[USERS_TOKEN_CHARS] = {};
    if (users_issueRememberToken(member, token, sizeof token) != 0) return kError;
    std::string content = std::string(login) + "\n" + token + "\n";
    usersImpl::wipe(token, sizeof token);
    int result = kError;
    if (users_writeUsersFile(users_getUsersFilePath(), users_getList()) == 0) {
      // A private temporary renamed over the file (replacing the token remembered before):
      // readers see the old or the new one whole.
      const std::u16string temp = path + u".new";
      rt_wremove(temp.c_str());
      if (win_writeNewPrivateFile(temp.c_str(), content.data(), content.size()) == 0) {
        if (win_moveFileReplacing(temp.c_str(), path.c_str()) == 0) result = 0;
        else rt_wremove(temp.c_str());
      }
    }
    if (result != 0) users_revokeRememberToken(member);
    usersImpl::wipe(content.data(), content.size());
    return result;
  });
}

QV_EXPORT int users_forgetRememberedLogin(const char* login) {
  return rt::guarded(kError, [&]() -> int {
    const std::u16string path = rememberedPath();
    // Removing the file is not enough: a copy of the token would still log in. The hash goes
    // from the entry of the user who forgets, and from the entry the file names when the token
    // there is that user's.
    bool changed = false;
    auto revoke = [&](UserProfile* member) {
      if (member && member->cRememberTokenHashA[0]) {
        users_revokeRememberToken(member);
        changed = true;
      }
    };
    std::string named, token;
    if (readFile(path, named, token)) {
      UserProfile* member = users_findFirstByLogin(users_getList(), named.c_str());
      if (member && users_verifyRememberToken(member, token.c_str())) revoke(member);
      usersImpl::wipe(token.data(), token.size());
    }
    if (login && *login) revoke(users_findFirstByLogin(users_getList(), login));
    if (!path.empty()) rt_wremove(path.c_str());
    if (!changed) return 0;
    return users_writeUsersFile(users_getUsersFilePath(), users_getList()) == 0 ? 0 : kError;
  });
}

}  // extern "C"
