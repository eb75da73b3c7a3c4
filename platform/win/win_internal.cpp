// win_internal: the file helpers shared by the Windows stand-ins.
#include "platform/win/win_internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/rt_wholefile.h"

namespace win {

int makeDirectories(const std::string& path) {
  if (path.empty()) return ENOENT;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  size_t cut = path.find_last_of('/');
  while (cut != std::string::npos && cut + 1 == path.size())  // trailing separators
    cut = cut ? path.find_last_of('/', cut - 1) : std::string::npos;
  if (cut != std::string::npos && cut > 0) {
    int rc = makeDirectories(path.substr(0, cut));
    if (rc) return rc;
  }
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return errno;
  return 0;
}

void Setting::set(const char16_t* value) {
  std::lock_guard<std::mutex> guard(lock_);
  value_ = std::u16string(rt::view(value));
}

std::string Setting::osPath() const {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!value_.empty()) return rt::osPath(value_);
  }
  const char* env = std::getenv(env_);
  return env && *env ? env : "";
}

FolderLock::FolderLock(const std::string& filePath) {
  size_t slash = filePath.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string(".") : filePath.substr(0, slash ? slash : 1);
  fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ >= 0)
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) close(fd_);
}

int readFile(const std::string& path, std::string& content, size_t maxBytes) {
  if (rt::readWholeOsFile(path, content, maxBytes) == RT_WHOLEFILE_OK) return 0;
  return errno ? errno : EIO;
}

int writeAll(int fd, const char* p, size_t left) {
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

int writeFileAtomic(const std::string& path, std::string_view content, bool makeParents) {
  return writeFileAtomic(path, [&](int fd) { return writeAll(fd, content.data(), content.size()); },
                         makeParents);
}

namespace {

constexpr char kTempMark[] = ".tmp-";

// The pid a temporary's name gives when the rest of name (after "<file>.tmp-") is
// "<pid>-<8 hex digits>"; 0 otherwise.
pid_t tempOwnerPid(std::string_view rest) {
  size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || rest.size() != dash + 9) return 0;
  long pid = 0;
  for (size_t i = 0; i < dash; ++i) {
    if (rest[i] < '0' || rest[i] > '9') return 0;
    pid = pid * 10 + (rest[i] - '0');
  }
  for (size_t i = dash + 1; i < rest.size(); ++i)
    if (!isxdigit(static_cast<unsigned char>(rest[i]))) return 0;
  return static_cast<pid_t>(pid);
}

// Removes "<name>.tmp-<pid>-<hex>" files in dir that belong to this user and whose process has
// ended. A live process's temporary (this one's included) is left alone.
void removeStaleTemps(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  const std::string prefix = name + kTempMark;
  while (dirent* e = readdir(d)) {
    std::string_view entry = e->d_name;
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) continue;
    pid_t pid = tempOwnerPid(entry.substr(prefix.size()));
    if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid())
      continue;
    unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

}  // namespace

int createReplacementTemp(const std::string& path, int& fd, std::string& temp, int newMode) {
  fd = -1;
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return EISDIR;
  mode_t mode = newMode >= 0 ? mode_t(newMode & 07777) : 0666 & ~[] { mode_t m = umask(0); umask(m); return m; }();
  struct stat st;
  bool replacing = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  if (replacing) mode = st.st_mode & 07777;
  // A new file with a mode of its own takes its folder's group, as a set-group-id folder gives.
  struct stat folder;
  const bool folderGroup = !replacing && newMode >= 0 && stat(dir.c_str(), &folder) == 0 && folder.st_gid != getegid();
  removeStaleTemps(dir, name);
  std::random_device rd;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    char suffix[32];
    snprintf(suffix, sizeof suffix, "%s%ld-%08x", kTempMark, static_cast<long>(getpid()),
             static_cast<unsigned>(rd()));
    temp = path + suffix;
    // Created with no access for others: what it will hold is only opened up as far as the
    // file it replaces was.
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0700);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  // The owner first (a change of owner may clear set-id bits), then the exact mode, which the
  // umask may have narrowed at open.
  if (replacing && (st.st_uid != geteuid() || st.st_gid != getegid()))
    if (fchown(fd, st.st_uid, st.st_gid) != 0) (void)!fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  if (folderGroup) (void)!fchown(fd, static_cast<uid_t>(-1), folder.st_gid);
  fchmod(fd, mode);
  return 0;
}

int writeFileAtomic(const std::string& path, const std::function<int(int fd)>& writeContent,
                    bool makeParents, int newMode) {
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1);
  if (makeParents) {
    int rc = makeDirectories(dir);
    if (rc) return rc;
  }
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  std::string tmp;
  int fd = -1;
  if (int rc = createReplacementTemp(path, fd, tmp, newMode)) return rc;
  int rc = writeContent(fd);
  if (rc == 0 && fsync(fd) != 0) rc = errno;
  if (close(fd) != 0 && rc == 0) rc = errno;
  if (rc == 0 && rename(tmp.c_str(), path.c_str()) != 0) rc = errno;
  if (rc != 0) unlink(tmp.c_str());
  return rc;
}

}  // namespace win
