// win_users: local accounts from the user database.
#include "platform/win/win_users.h"

#include <pwd.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/win/win_error.h"
#include "platform/win/win_internal.h"
#include "platform/win/win_system.h"

namespace {

// Answers account queries by walking a passwd database from start to end for each call, with no
// cache between calls. This setting picks the source: a named file is opened afresh each time, and
// without one the C library's own enumeration is used. Both public queries first refuse other
// computers, then hand a visitor to the shared walk, which reports failure as an errno value that
// they turn into a Windows error. Listing filters by user id, while the name lookup does not, so
// it also finds system accounts such as root.
win::Setting gDatabase("WIN_USER_DATABASE");

struct Account {
  std::string name;
  std::string fullName;
  uid_t uid;
};

struct UidRange {
  uid_t min = 1000;
  uid_t max = 60000;
};

// Reads "KEY number" lines; comments and non-numeric values fail the extraction and are skipped. A
// missing file or key leaves the default in place, and a repeated key takes its last value.
UidRange normalRange() {
  UidRange r;
  std::ifstream defs("/etc/login.defs");
  std::string line;
  while (std::getline(defs, line)) {
    std::istringstream words(line);
    std::string key;
    unsigned long value;
    if (words >> key >> value) {
      if (key == "UID_MIN") r.min = static_cast<uid_t>(value);
      if (key == "UID_MAX") r.max = static_cast<uid_t>(value);
    }
  }
  return r;
}

std::string databaseFile() { return gDatabase.osPath(); }

// Copies the texts because the C library reuses the record on the next read. "Ann Example,Room
// 1,," gives "Ann Example"; without a comma, find returns npos and the whole field is kept.
Account accountOf(const struct passwd* pw) {
  std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
  return Account{pw->pw_name ? pw->pw_name : "", gecos.substr(0, gecos.find(',')), pw->pw_uid};
}

// Visits every account of the database; returns 0 or an errno value.
int forEachAccount(const std::function<void(const Account&)>& visit) {
  std::string file = databaseFile();
  if (!file.empty()) {
    FILE* f = fopen(file.c_str(), "re");
    // A file that can't be opened is an error even for ENOENT; only after the walk does ENOENT
    // mean that the entries ran out.
    if (!f) return errno;
    // The end of the entries and a read error both return null, so errno must be cleared first to
    // tell them apart.
    errno = 0;
    while (struct passwd* pw = fgetpwent(f)) visit(accountOf(pw));
    int err = errno == ENOENT ? 0 : errno;
    fclose(f);
    return err;
  }
  static std::mutex pwentLock;  // getpwent walks one process-wide position
  // Held while the visitor runs, so a visitor must not start another walk: the mutex is not
  // recursive.
  std::lock_guard<std::mutex> guard(pwentLock);
  setpwent();
  errno = 0;
  while (struct passwd* pw = getpwent()) visit(accountOf(pw));
  int err = errno == ENOENT ? 0 : errno;
  endpwent();
  return err;
}

// Leading backslashes are dropped, so \\HOST and HOST are the same, and a name of backslashes
// alone counts as local. If the host name can't be read, any other name is refused.
bool isLocalServer(const char16_t* server) {
  std::u16string_view s = rt::view(server);
  while (!s.empty() && s.front() == u'\\') s.remove_prefix(1);
  if (s.empty()) return true;
  char16_t host[256];
  return win_getComputerName(host, 256) == 0 && win::equalsNoCase(s, host);
}

// Allocated with malloc, to match the free calls in win_freeLocalUsers. Returns null when memory
// runs out.
char16_t* heapCopy(const std::string& s) {
  std::u16string w = rt::fromUtf8(s);
  auto* out = static_cast<char16_t*>(malloc((w.size() + 1) * sizeof(char16_t)));
  if (out) win::copyOut(w, out, w.size() + 1);
  return out;
}

}  // namespace

extern "C" {

void win_setUserDatabase(const char16_t* passwdFile) { gDatabase.set(passwdFile); }

int win_enumLocalUsers(const char16_t* server, struct win_UserInfo** users, size_t* count) {
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    if (!users || !count) return WIN_ERROR_INVALID_PARAMETER;
    *users = nullptr;
    *count = 0;
    if (!isLocalServer(server)) return WIN_NERR_InvalidComputer;
    UidRange range = normalRange();
    std::vector<Account> found;
    int err = forEachAccount([&](const Account& a) {
      if (a.uid >= range.min && a.uid <= range.max && !a.name.empty()) found.push_back(a);
    });
    // Accounts gathered before a read error are dropped, so the caller never gets a partial list.
    if (err) return static_cast<int>(win_errorFromErrno(err));
    // No match is a success with a null array and a count of 0, which win_freeLocalUsers accepts.
    if (found.empty()) return 0;
    auto* list = static_cast<win_UserInfo*>(calloc(found.size(), sizeof(win_UserInfo)));
    if (!list) return WIN_ERROR_NOT_ENOUGH_MEMORY;
    for (size_t i = 0; i < found.size(); ++i) {
      list[i].name = heapCopy(found[i].name);
      list[i].fullName = heapCopy(found[i].fullName);
      if (!list[i].name || !list[i].fullName) {
        // i + 1 includes the entry being filled; calloc and heapCopy leave null for a missing
        // text, which free ignores.
        win_freeLocalUsers(list, i + 1);
        return WIN_ERROR_NOT_ENOUGH_MEMORY;
      }
    }
    *users = list;
    *count = found.size();
    return 0;
  });
}

void win_freeLocalUsers(struct win_UserInfo* users, size_t count) {
  if (!users) return;
  for (size_t i = 0; i < count; ++i) {
    free(users[i].name);
    free(users[i].fullName);
  }
  free(users);
}

int win_getUserFullName(const char16_t* server, const char16_t* user, char16_t* out, size_t size) {
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    if (!user || !out || size == 0) return WIN_ERROR_INVALID_PARAMETER;
    if (!isLocalServer(server)) return WIN_NERR_InvalidComputer;
    std::string wanted = rt::toUtf8(rt::view(user));
    bool found = false;
    std::string fullName;
    int err = forEachAccount([&](const Account& a) {
      // The walk can't be stopped early, so the flag keeps the first of several accounts with the
      // same name. The comparison is case-sensitive.
      if (!found && a.name == wanted) {
        found = true;
        fullName = a.fullName;
      }
    });
    // A read error after the match doesn't matter, as the answer is already known.
    if (err && !found) return static_cast<int>(win_errorFromErrno(err));
    if (!found) return WIN_NERR_UserNotFound;
    std::u16string w = rt::fromUtf8(fullName);
    // Equal is too small as well, because the terminator needs a unit: "Ann Example" has 11
    // characters and needs 12.
    if (w.size() >= size) return WIN_ERROR_INSUFFICIENT_BUFFER;
    win::copyOut(w, out, size);
    return 0;
  });
}

}  // extern "C"
