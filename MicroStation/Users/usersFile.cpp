// usersFile: the users file's line format, its reader with the tamper checks, its writer, and
// the process's users list with the path it came from.
//
// Design notes. The file is shared by workstations, so a save must neither leave a half-written
// file nor drop what another workstation saved since this one read it:
//   - a save holds the file's lock file (qvFile_createLockFile) for its whole course, waiting a
//     while for another holder before it asks to retry;
//   - under the lock it reads the file as it is now and merges: for each login, an entry this
//     process left unchanged since its read takes the file's current version (or goes when the
//     file dropped it), an entry this process changed or added stays as it is, an entry this
//     process deleted stays deleted, and entries others added are kept;
//   - the result goes to a temporary file beside the target and is renamed over it
//     (win_writeFileReplacingAs), so readers see the old or the new file whole; the file keeps
//     its mode and group, and a new one is made 0640 with its folder's group.
// What the process last read or wrote of each path (its "base") lives in gBase; a path without a
// base (an export to another file) is simply replaced. A read records the base only when it read
// into an empty list, that is when the list mirrors the file.
#include "MicroStation/Users/usersFile.h"

#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersInternal.h"
#include "MicroStation/Users/usersMessages.h"
#include "com/comLog.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_stream.h"
#include "platform/rt_wholefile.h"
#include "platform/win/rt_files.h"
#include "platform/win/win_files.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvMath/qvMathChecksum.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

WChar gPath[USERS_PATH_CHARS] = u"";
// The configured file exists but gave no valid entry (unreadable, or every line refused).
bool gUnusable = false;
std::map<std::string, std::vector<UserProfile>> gBase;  // by operating-system path

constexpr unsigned kUsersFileMode = 0640;  // a new users file: owner writes, the folder's group reads
constexpr int kLockWaitSteps = 200;  // 200 x 50 ms before the retry question
constexpr auto kLockWaitStep = std::chrono::milliseconds(50);

std::string baseKey(WCharCP path) { return rt::osPath(path); }

// The check value of a field text. The reader refuses a line holding a NUL byte before it
// computes any check value, so the C string the hash takes is the field's whole text.
uint32_t hashOf(const std::string& text) { return qvMath_encodeAString(text.c_str()); }

// Decimal 32-bit numbers as the reader takes them: a leading minus gives the two's complement.
uint32_t parseU32(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (negative || (i < text.size() && text[i] == '+')) ++i;
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10u + static_cast<uint32_t>(text[i] - '0');
  return negative ? 0u - value : value;
}

// A profile text as written: no ';' or line break may reach the file, they would shift fields.
std::string fieldText(const char* text, size_t width) {
  std::string out(text, strnlen(text, width));
  for (char& c : out)
    if (c == ';' || c == '\r' || c == '\n') c = ' ';
  return out;
}

// The field's text, cut to its width and ending at a NUL byte the line may carry.
void setText(char* out, size_t width, const std::string& text) {
  size_t n = strnlen(text.c_str(), text.size() < width - 1 ? text.size() : width - 1);
  std::memcpy(out, text.data(), n);
  std::memset(out + n, 0, width - n);
}

std::string number(int64_t value) { return std::to_string(value); }
std::string signedOf(uint32_t value) { return number(static_cast<int32_t>(value)); }

#define USERS_FIELD(member) fieldText(u.member, sizeof u.member)

}  // namespace

namespace usersImpl {

std::string formatLine(const UserProfile& u) {
  const std::string login = USERS_FIELD(cLoginNameA), full = USERS_FIELD(cFullNameA);
  std::string first = login + ";" + number(hashOf(login)) + ";" + full + ";" + number(hashOf(full)) + ";" +
                      signedOf(u.ulPasswordHash) + ";" + number(u.iPasswordLength) + ";" + number(u.ulPrivileges) +
                      ";" + USERS_FIELD(cDisciplinesA) + ";" + USERS_FIELD(cReportingDatabaseA) + ";" +
                      USERS_FIELD(cCertMarkerCellA) + ";" + USERS_FIELD(cWatermarkCellA) + ";" +
                      USERS_FIELD(cLockedFeatureTablesA) + ";" + USERS_FIELD(cCertCellLibraryA);
  std::string line = first + ";" + signedOf(hashOf(first)) + ";";
  std::string second = USERS_FIELD(cSigMarkerCellA) + ";" + USERS_FIELD(cSignatureCellA) + ";" + USERS_FIELD(cSigCellLibraryA);
  line += second + ";" + signedOf(hashOf(second));
  const std::string discipline = (u.ulPrivileges & USERPRIV_NativeDiscipline) ? USERS_FIELD(cDisciplinesA) : "";
  line += ";" + discipline + ";0;" + signedOf(hashOf("0"));
  line += ";" + ((u.ulPrivileges & USERPRIV_LockStandard) ? USERS_FIELD(cLockedStandardA) : std::string());
  // The extra fields: the verifier, the must-change flag, the token hashes and their check value.
  std::string extra = USERS_FIELD(cPasswordVerifierA) + ";" + (u.bMustChangePassword ? "1" : "0") + ";" +
                      USERS_FIELD(cRememberTokenHashA) + ";" + USERS_FIELD(cBatchTokenHashA);
  line += ";" + extra + ";" + signedOf(hashOf(extra)) + "\n";
  return line;
}

// What parseLine found: 0 a good line, 1 a failed first check, 2 a failed later check.
int parseLine(const std::string& text, UserProfile& u, bool* legacyPassword) {
  std::memset(&u, 0, sizeof u);
  if (legacyPassword) *legacyPassword = false;
  // No field may hold a NUL byte: the check values are hashes of C strings, so text after a NUL
  // would be covered by no check (a login "ann\0..." would check as "ann").
  if (text.find('\0') != std::string::npos) {
    setText(u.cLoginNameA, sizeof u.cLoginNameA, text.substr(0, text.find(';')));
    return 1;
  }
  std::vector<std::string> f(1);  // f[0] unused: fields are numbered from 1
  size_t start = 0;
  for (;;) {
    size_t semi = text.find(';', start);
    f.push_back(text.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  const size_t count = f.size() - 1;
  auto at = [&](size_t i) -> const std::string& {
    static const std::string empty;
    return i <= count ? f[i] : empty;
  };
  auto join = [&](size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i <= to && i <= count; ++i) out += (i > from ? ";" : "") + f[i];
    return out;
  };
  setText(u.cLoginNameA, sizeof u.cLoginNameA, at(1));
  setText(u.cFullNameA, sizeof u.cFullNameA, at(3));
  u.ulPasswordHash = u.ulConfirmHash = parseU32(at(5));
  u.iPasswordLength = static_cast<int32_t>(parseU32(at(6)));
  u.ulPrivileges = parseU32(at(7));
  setText(u.cDisciplinesA, sizeof u.cDisciplinesA, at(8));
  setText(u.cReportingDatabaseA, sizeof u.cReportingDatabaseA, at(9));
  setText(u.cCertMarkerCellA, sizeof u.cCertMarkerCellA, at(10));
  setText(u.cWatermarkCellA, sizeof u.cWatermarkCellA, at(11));
  setText(u.cLockedFeatureTablesA, sizeof u.cLockedFeatureTablesA, at(12));
  setText(u.cCertCellLibraryA, sizeof u.cCertCellLibraryA, at(13));
  const uint32_t check1 = parseU32(at(14));
  if (parseU32(at(2)) != hashOf(at(1)) || parseU32(at(4)) != hashOf(at(3))) return 1;
  // Lines of earlier versions may leave checks out (a 0 with empty fields). A line with the
  // extra fields (the verifier and the token hashes) comes from this version's writer, which
  // writes every check: such a line must pass all of them, or an edit that zeroes a check value
  // would pass unchecked.
  const bool current = count > USERS_LINE_FIELDS;
  if ((current || check1 != 0 || !at(12).empty() || !at(13).empty()) && check1 != hashOf(join(1, 13))) return 1;
  setText(u.cSigMarkerCellA, sizeof u.cSigMarkerCellA, at(15));
  setText(u.cSignatureCellA, sizeof u.cSignatureCellA, at(16));
  setText(u.cSigCellLibraryA, sizeof u.cSigCellLibraryA, at(17));
  const uint32_t check2 = parseU32(at(18));
  if (current || !(check2 == 0 && at(15).empty() && at(16).empty() && at(17).empty())) {
    if (check2 != hashOf(join(15, 17))) return 2;
    if (count > 18) {
      const uint32_t check3 = count > 20 ? parseU32(at(21)) : check2;
      if ((current || check3 != 0 || u.cDisciplinesA[0]) && check3 != hashOf(at(20))) return 2;
      setText(u.cLockedStandardA, sizeof u.cLockedStandardA, at(22));
      if (count > 22) {
        const uint32_t check4 = parseU32(at(27));
        if (check4 != hashOf(join(23, 26))) return 2;
        setText(u.cPasswordVerifierA, sizeof u.cPasswordVerifierA, at(23));
        u.bMustChangePassword = parseU32(at(24)) != 0;
        setText(u.cRememberTokenHashA, sizeof u.cRememberTokenHashA, at(25));
        setText(u.cBatchTokenHashA, sizeof u.cBatchTokenHashA, at(26));
      }
    }
  }
  if (!u.cPasswordVerifierA[0] && u.ulPasswordHash != 0) {
    // A 32-bit hash of an earlier version is no proof of a password: the entry has no usable
    // password until an administrator sets it again; the length marks that one was set.
    u.ulPasswordHash = u.ulConfirmHash = 0;
    if (u.iPasswordLength <= 0) u.iPasswordLength = 1;
    if (legacyPassword) *legacyPassword = true;
  }
  users_normaliseReadProfile(&u);
  return 0;
}

bool readFileBytes(WCharCP path, std::string& out, uint64_t limit) {
  return path && rt::readWholeFile(path, out, limit) == RT_WHOLEFILE_OK;
}

}  // namespace usersImpl

namespace {

// Calls each(lineNumber, text) for every line; a line ends at its first carriage return or
// line feed. Wholly empty lines carry no entry and are passed over.
template <class F>
void forEachLine(const std::string& bytes, F each) {
  size_t start = 0;
  for (int number = 0; start < bytes.size(); ++number) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    size_t cr = line.find('\r');
    if (cr != std::string::npos) line.resize(cr);
    if (!line.empty()) each(number, line);
    start = end + 1;
  }
}

// The valid profiles of bytes, without messages (the merge's view of the file).
std::vector<UserProfile> quietProfiles(const std::string& bytes) {
  std::vector<UserProfile> out;
  forEachLine(bytes, [&](int, const std::string& line) {
    UserProfile u;
    if (usersImpl::parseLine(line, u, nullptr) == 0) out.push_back(u);
  });
  return out;
}

std::vector<UserProfile> membersOf(QVLIB_LINKEDLISTNODE* list) {
  std::vector<UserProfile> out;
  usersImpl::forEachMember(list, [&](UserProfile& u) { out.push_back(u); });
  return out;
}

// Entries by login, a repeated login numbered by its occurrence.
std::map<std::string, const UserProfile*> byKey(const std::vector<UserProfile>& profiles, std::vector<std::string>* order) {
  std::map<std::string, const UserProfile*> out;
  std::map<std::string, int> seen;
  for (const UserProfile& u : profiles) {
    std::string login(u.cLoginNameA, strnlen(u.cLoginNameA, sizeof u.cLoginNameA));
    std::string key = login + '\0' + std::to_string(seen[login]++);
    out[key] = &u;
    if (order) order->push_back(key);
  }
  return out;
}

std::vector<UserProfile> merge(const std::vector<UserProfile>& ours, const std::vector<UserProfile>& base,
                               const std::vector<UserProfile>& disk) {
  std::vector<std::string> ourOrder, diskOrder;
  auto o = byKey(ours, &ourOrder), b = byKey(base, nullptr), d = byKey(disk, &diskOrder);
  auto same = [](const UserProfile* x, const UserProfile* y) {
    return usersImpl::formatLine(*x) == usersImpl::formatLine(*y);
  };
  std::vector<UserProfile> out;
  for (const std::string& key : ourOrder) {
    auto bi = b.find(key), di = d.find(key);
    if (bi != b.end() && same(o[key], bi->second)) {
      if (di != d.end()) out.push_back(*di->second);  // unchanged here: the file's version
      continue;                                       // (dropped when the file dropped it)
    }
    out.push_back(*o[key]);
  }
  for (const std::string& key : diskOrder)
    if (!o.count(key) && !b.count(key)) out.push_back(*d[key]);  // added by another process
  return out;
}

bool sameEntries(const std::vector<UserProfile>& a, const std::vector<UserProfile>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (usersImpl::formatLine(a[i]) != usersImpl::formatLine(b[i])) return false;
  return true;
}

void replaceMembers(QVLIB_LINKEDLISTNODE* list, const std::vector<UserProfile>& profiles) {
  qvList_deleteAllMembers(list);
  for (const UserProfile& u : profiles) users_appendProfile(list, &u);
  users_sortList(list);
}

// Holds the lock file of path: waits for another holder, then asks to retry. Null after Cancel.
rt_FILE* lockUsersFile(WCharCP path) {
  std::u16string user = usersImpl::wide(gSettings.currentUser.cLoginNameA);
  for (;;) {
    for (int i = 0; i < kLockWaitSteps; ++i) {
      if (rt_FILE* lock = qvFile_createLockFile(path, user.c_str(), nullptr, false)) return lock;
      // Waiting helps only while another owner holds it; a lock file that cannot be made at all
      // (no folder, no right to write there) goes straight to the question.
      // A holder that released it between the two calls is not a failure: try again at once.
      if (qvFile_checkLockFile(path, nullptr, nullptr, nullptr) != QVFILE_LOCKFILE_Held) {
        if (rt_FILE* lock = qvFile_createLockFile(path, user.c_str(), nullptr, false)) return lock;
        if (qvFile_checkLockFile(path, nullptr, nullptr, nullptr) != QVFILE_LOCKFILE_Held) break;
      }
      std::this_thread::sleep_for(kLockWaitStep);
    }
    if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Warning, usersText::kWriteRetry, path) !=
        ACTIONBUTTON_OK)
      return nullptr;
  }
}

}  // namespace

extern "C" {

QV_EXPORT int users_readUsersFile(QVLIB_LINKEDLISTNODE* list, WCharCP path) {
  if (!list || !path || !*path) return kError;
  return rt::guarded(kError, [&] {
    const bool mirrors = list->next == nullptr;
    std::string bytes;
    while (!usersImpl::readFileBytes(path, bytes)) {
      comLog_print(true, 0, usersText::kLogCannotRead);
      if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Warning, usersText::kReadRetry, path) !=
          ACTIONBUTTON_OK)
        return kError;
    }
    comLog_print(true, 0, usersText::kLogOpened);
    std::vector<UserProfile> read;
    forEachLine(bytes, [&](int number, const std::string& line) {
      UserProfile u;
      bool legacy = false;
      int bad = usersImpl::parseLine(line, u, &legacy);
      std::u16string login = usersImpl::wide(u.cLoginNameA);
      if (bad) {
        if (bad == 2) comLog_print(true, 0, usersText::kLogTampered, login.c_str(), number);
        qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, usersText::kTampered, path, login.c_str());
        return;
      }
      if (legacy) comLog_print(true, 0, usersText::kLogLegacyPassword, login.c_str(), number);
      read.push_back(u);
    });
    for (const UserProfile& u : read) users_appendProfile(list, &u);
    users_sortList(list);
    if (mirrors) gBase[baseKey(path)] = read;
    usersImpl::wipe(bytes.data(), bytes.size());
    return 0;
  });
}

QV_EXPORT int users_writeUsersFile(WCharCP path, QVLIB_LINKEDLISTNODE* list) {
  if (!path || !*path || !list) return kError;
  return rt::guarded(kError, [&] {
    rt_FILE* lock = lockUsersFile(path);
    if (!lock) return kError;
    int result = kError;
    for (;;) {
      const std::vector<UserProfile> ours = membersOf(list);
      auto base = gBase.find(baseKey(path));
      std::string current;
      const bool exists = qvFile_exists(path);
      bool ok = !exists || usersImpl::readFileBytes(path, current);
      std::vector<UserProfile> merged = ours;
      if (ok && base != gBase.end()) merged = merge(ours, base->second, quietProfiles(current));
      std::string content;
      for (const UserProfile& u : merged) content += usersImpl::formatLine(u);
      // The file holds verifiers and token hashes: a new one is not world-readable (its folder's
      // group reads it), an existing one keeps its mode, owner and group.
      if (ok) ok = win_writeFileReplacingAs(path, content.data(), content.size(), kUsersFileMode) == 0;
      if (ok) {
        if (base != gBase.end() && !sameEntries(ours, merged)) replaceMembers(list, merged);
        gBase[baseKey(path)] = merged;
        result = 0;
        break;
      }
      if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Warning, usersText::kWriteRetry, path) !=
          ACTIONBUTTON_OK)
        break;
    }
    qvFile_deleteLockFile(&lock, path);
    return result;
  });
}

QV_EXPORT int users_readConfigDefinedPasswordFile(void) {
  return rt::guarded(kError, [&] {
    users_setList(nullptr);
    comLog_print(true, 0, usersText::kLogReadingFile);
    WChar path[USERS_PATH_CHARS] = u"";
    if (qvConfig_getAndExpandN(path, u"_QUORVEX_USERS_FILE", USERS_PATH_CHARS - 1) != 0 || !path[0]) {
      WChar server[USERS_PATH_CHARS] = u"";
      qvConfig_getAndExpandN(server, u"QUORVEX_SERVER_DIR", USERS_PATH_CHARS - 1);
      qvFile_buildName(path, nullptr, server, u"Users\\Quorvex", u"pwl");
      comLog_print(true, 0, usersText::kLogDefaultLocation, path);
    }
    users_setUsersFilePath(path);
    gUnusable = false;
    // Anything under the name (a folder, a FIFO) is a file that is there, not a new installation.
    if (!qvFile_exists(path) && rt_waccess(path, 0) != 0) {
      comLog_print(true, 0, usersText::kLogNoFile);
      gBase[baseKey(path)] = {};  // whoever creates the file meanwhile keeps their entries
      return kError;
    }
    QVLIB_LINKEDLISTNODE* list = users_createList();
    if (!list) return kError;
    users_setList(list);
    // Only a missing file means a new installation. A file that is there but gives no entry
    // (damaged, edited, replaced by something unreadable) must not be taken for one: that would
    // hand Administrator to whoever starts next.
    if (users_readUsersFile(list, path) != 0 || qvList_getSize(list) == 0) {
      gUnusable = true;
      comLog_print(true, 0, usersText::kLogUnusableFile, path);
      return kError;
    }
    return 0;
  });
}

QV_EXPORT int users_profile_applyChanges(void) { return users_writeUsersFile(gPath, users_getList()); }

QV_EXPORT WCharCP users_getUsersFilePath(void) { return gPath; }

QV_EXPORT bool users_isUsersFileUnusable(void) { return gUnusable; }

QV_EXPORT void users_setUsersFilePath(WCharCP path) {
  size_t n = 0;
  for (; path && path[n] && n < USERS_PATH_CHARS - 1; ++n) gPath[n] = path[n];
  gPath[n] = u'\0';
}

QV_EXPORT void usersFile_resetForTests(void) {
  users_setList(nullptr);
  gPath[0] = u'\0';
  gBase.clear();
  gUnusable = false;
}

}  // extern "C"
