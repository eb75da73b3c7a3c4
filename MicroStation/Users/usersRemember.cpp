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

// The file beside the settings file; empty when the settings folder is not known.
std::u16string rememberedPath() {
  WChar settings[256] = {};
  if (main_locateSettingsXmlFile(settings) != 0) return {};
  std::u16string path = settings;
  const size_t slash = path.find_last_of(u"\\/");
  return (slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1)) + kFileName;
}

}  // namespace

extern "C" {

int users_readRememberedLogin(const char* login, char* token, size_t size) {
  if (token && size) std::memset(token, 0, size);
  if (!login || !*login || !token || size < USERS_TOKEN_CHARS) return kError;
  return rt::guarded(kError, [&]() -> int {
    const std::u16string path = rememberedPath();
    std::string content;
    if (path.empty() || !usersImpl::readFileBytes(path.c_str(), content)) return kError;
    // Two lines: the login name and the token.
    const size_t end = content.find('\n');
    int result = kError;
    if (end != std::string::npos && content.compare(0, end, login) == 0) {
      std::string rest = content.substr(end + 1);
      while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
      if (!rest.empty() && rest.size() < size) {
        std::memcpy(token, rest.data(), rest.size());
        result = 0;
      }
      usersImpl::wipe(rest.data(), rest.size());
    }
    usersImpl::wipe(content.data(), content.size());
    return result;
  });
}

int users_rememberLogin(const char* login) {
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
      // A private temporary renamed over the file: readers see the old or the new one whole.
      const std::u16string temp = path + u".new";
      rt_wremove(temp.c_str());
      if (win_writeNewPrivateFile(temp.c_str(), content.data(), content.size()) == 0) {
        if (rt_wrename(temp.c_str(), path.c_str()) == 0) result = 0;
        else rt_wremove(temp.c_str());
      }
    }
    if (result != 0) users_revokeRememberToken(member);
    usersImpl::wipe(content.data(), content.size());
    return result;
  });
}

int users_forgetRememberedLogin(void) {
  const std::u16string path = rememberedPath();
  if (!path.empty()) rt_wremove(path.c_str());
  return 0;
}

}  // extern "C"
