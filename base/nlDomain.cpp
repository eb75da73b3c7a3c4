// nlDomain: account lists and user names over the platform's user-database stand-in
// (win_users) and its user-name services (win_system). Texts are converted to the current code
// page; what it cannot represent becomes '?'.
#include "nlDomain.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/win/win_error.h"
#include "platform/win/win_system.h"
#include "platform/win/win_users.h"

namespace {

constexpr size_t kNameChars = 256;

// A runtime-heap copy of wide text in the current code page; null when memory runs out.
char* narrowCopy(const char16_t* text) {
  AString narrow(text ? text : u"");
  char* copy = static_cast<char*>(std::malloc(narrow.size() + 1));
  if (copy) std::memcpy(copy, narrow.c_str(), narrow.size() + 1);
  return copy;
}

void copyNarrow(const char16_t* text, char* out, size_t size) {
  if (!out || size == 0) return;
  AString narrow(text);
  size_t n = narrow.size() < size - 1 ? narrow.size() : size - 1;
  std::memcpy(out, narrow.c_str(), n);
  out[n] = '\0';
}

// Appends one entry to a runtime-heap array; false when it cannot grow.
bool append(char*** array, int count, char* text) {
  auto* grown = static_cast<char**>(std::realloc(*array, (static_cast<size_t>(count) + 1) * sizeof(char*)));
  if (!grown) return false;
  grown[count] = text;
  *array = grown;
  return true;
}

}  // namespace

extern "C" {

QV_EXPORT int nlDomain_getAllUsers(const char* server, char*** accountNames, char*** fullNames, int* count) {
  if (accountNames) *accountNames = nullptr;
  if (fullNames) *fullNames = nullptr;
  if (count) *count = 0;
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    std::u16string serverName = rt::fromLocale(server);
    win_UserInfo* users = nullptr;
    size_t total = 0;
    // A failed enumeration is reported with its error, not as an empty success.
    int rc = win_enumLocalUsers(server ? serverName.c_str() : nullptr, &users, &total);
    if (rc != 0) return rc;
    char** names = nullptr;
    char** full = nullptr;
    int listed = 0;
    for (size_t i = 0; i < total; ++i) {
      char* name = narrowCopy(users[i].name);
      char* fullName = narrowCopy(users[i].fullName);
      if (!name || !fullName || !append(&names, listed, name)) {
        std::free(name);
        std::free(fullName);
        break;
      }
      if (!append(&full, listed, fullName)) {
        std::free(fullName);
        std::free(names[listed]);
        break;
      }
      ++listed;
    }
    win_freeLocalUsers(users, total);
    if (accountNames) *accountNames = names;
    else nlDomain_freeAllUsers(names, nullptr, listed);
    if (fullNames) *fullNames = full;
    else nlDomain_freeAllUsers(nullptr, full, listed);
    if (count) *count = listed;
    return 0;
  });
}

QV_EXPORT void nlDomain_freeAllUsers(char** accountNames, char** fullNames, int count) {
  for (char** array : {accountNames, fullNames}) {
    if (!array) continue;
    for (int i = 0; i < count; ++i) std::free(array[i]);
    std::free(array);
  }
}

QV_EXPORT int nlDomain_getCurrentLoginName(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    char16_t name[kNameChars];
    int rc = win_getUserDisplayName(name, kNameChars);
    if (rc == WIN_ERROR_NONE_MAPPED) {
      rc = win_getUserName(name, kNameChars);
      if (rc != 0) return rc;
      // The account name without its domain: the part after the last backslash.
      std::u16string account(name);
      while (!account.empty() && account.back() == u'\\') account.pop_back();
      size_t cut = account.rfind(u'\\');
      if (cut != std::u16string::npos) account = account.substr(cut + 1);
      copyNarrow(account.c_str(), buffer, static_cast<size_t>(size));
      return 0;
    }
    if (rc != 0) return rc;
    copyNarrow(name, buffer, static_cast<size_t>(size));
    return 0;
  });
}

QV_EXPORT int nlDomain_getUserFullName(const char* server, char* out, const char* userName) {
  if (!out) return 0;
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    std::u16string user = rt::fromLocale(userName);
    if (!userName) {
      char16_t name[kNameChars];
      int rc = win_getUserName(name, kNameChars);
      if (rc != 0) return rc;
      user = name;
      copyNarrow(name, out, kNameChars);
    }
    std::u16string serverName = rt::fromLocale(server);
    char16_t fullName[kNameChars];
    int rc = win_getUserFullName(server ? serverName.c_str() : nullptr, user.c_str(), fullName, kNameChars);
    if (rc != 0) return rc;
    if (fullName[0]) copyNarrow(fullName, out, kNameChars);
    return 0;
  });
}

}  // extern "C"
