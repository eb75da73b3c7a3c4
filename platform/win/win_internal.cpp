// win_internal: the file helpers shared by the Windows stand-ins.
#include "platform/win/win_internal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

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
  content.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int rc = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    return rc;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int rc = errno;
      close(fd);
      return rc;
    }
    if (n == 0) break;
    if (content.size() + static_cast<size_t>(n) > maxBytes) {
      close(fd);
      content.clear();
      return EFBIG;
    }
    content.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return 0;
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

int writeFileAtomic(const std::string& path, const std::function<int(int fd)>& writeContent,
                    bool makeParents) {
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1);
  if (makeParents) {
    int rc = makeDirectories(dir);
    if (rc) return rc;
  }
  // Keep the permissions of a file that is replaced.
  mode_t mode = 0666 & ~[] { mode_t m = umask(0); umask(m); return m; }();
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    mode = st.st_mode & 07777;
  }

  std::random_device rd;
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    char suffix[32];
    snprintf(suffix, sizeof suffix, ".tmp%08x", static_cast<unsigned>(rd()));
    tmp = path + suffix;
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int rc = writeContent(fd);
  if (rc == 0 && fsync(fd) != 0) rc = errno;
  if (close(fd) != 0 && rc == 0) rc = errno;
  if (rc == 0 && rename(tmp.c_str(), path.c_str()) != 0) rc = errno;
  if (rc != 0) unlink(tmp.c_str());
  return rc;
}

}  // namespace win
