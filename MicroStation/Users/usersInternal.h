// usersInternal: what the modules of the users area share and do not export.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Common/loginState.h"
#include "MicroStation/Common/usersList.h"
#include "qvList/qvList.h"

namespace usersImpl {

// A profile's narrow (locale) text as UTF-16 for messages and look-ups.
using usersList::wide;
// Calls visit for every member with data, in list order.
void forEachMember(QVLIB_LINKEDLISTNODE* list, const std::function<void(UserProfile&)>& visit);
// The check value of a verifier stored in the 32-bit password-hash field: never 0 for a
// verifier, 0 for none.
uint32_t verifierStamp(const char* verifier);
// Overwrites a buffer in a way the compiler may not drop.
void wipe(void* buffer, size_t size);
// One line of the users file for a profile, with its line feed.
std::string formatLine(const UserProfile& profile);
// Reads one line (without its line end) into profile: 0 a good line, 1 a failed first check, 2 a
// failed later check. *legacyPassword (may be null) is set for a password hash of an earlier
// version, which the profile then does not keep.
int parseLine(const std::string& line, UserProfile& profile, bool* legacyPassword);
// The bound of the users file and its imports: far above any list of users.
inline constexpr uint64_t kUsersFileLimit = uint64_t(64) << 20;
// The whole file in out (binary); false when it cannot be opened or read, is not a regular file
// or is larger than limit (rt::readWholeFile).
bool readFileBytes(const char16_t* path, std::string& out, uint64_t limit = kUsersFileLimit);
// The workspace's groups: the members of _QUORVEX_USERS_CURRENT_GROUP (';'-separated, blanks
// around a member trimmed, empty members left out), in their order.
std::vector<std::string> workspaceGroups();
// A random one-time password of letters and digits that are hard to confuse.
std::string oneTimePassword();

}  // namespace usersImpl
