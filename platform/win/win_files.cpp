// win_files: file times, drive types, short and quoted paths, exclusive creation, lock files.
//
// Design notes for lock files. States of a lock file, as this process sees them:
//   none  -> owned   win_lockFileCreate (exclusive link of a locked temporary file)
//   owned -> none    win_lockFileRelease (unlink while locked, then close)
//   held/free        any other process's view: flock of a new descriptor conflicts or not
//   free  -> none    win_lockFileRemoveStale (lock the old file, check it is still the one under
//                    the name, unlink it while locked)
// Invariant: a lock file under its name is locked by its owner from the moment it appears until
// it is removed, so "free" always means "stale".
#include "platform/win/win_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <string>

#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/win/rt_find.h"
#include "platform/win/win_error.h"
#include "platform/win/win_internal.h"

namespace {

// Gives the error number as the int the functions below return. An errno without a table row
// becomes WIN_ERROR_INVALID_FUNCTION, so a failure never turns into 0.
int fromErrno(int err) { return static_cast<int>(win_errorFromErrno(err)); }

struct FsRow {
  long magic;
  uint32_t driveType;
};

// Compared with the f_type that statfs reports; a file system without a row counts as a fixed
// drive. The casts keep values above 0x7FFFFFFF from being a narrowing error where long has 32
// bits.
constexpr FsRow kFileSystems[] = {
    {0x6969, WIN_DRIVE_REMOTE},                    // NFS
    {0x517B, WIN_DRIVE_REMOTE},                    // SMB
    {static_cast<long>(0xFF534D42), WIN_DRIVE_REMOTE},  // CIFS
    {static_cast<long>(0xFE534D42), WIN_DRIVE_REMOTE},  // SMB2
    {0x5346414F, WIN_DRIVE_REMOTE},                // AFS
    {0x73757245, WIN_DRIVE_REMOTE},                // Coda
    {0x564C, WIN_DRIVE_REMOTE},                    // NCP
    {0x01021997, WIN_DRIVE_REMOTE},                // 9P
    {0x00C36400, WIN_DRIVE_REMOTE},                // Ceph
    {0x01021994, WIN_DRIVE_RAMDISK},               // tmpfs
    {static_cast<long>(0x858458F6), WIN_DRIVE_RAMDISK},  // ramfs
    {0x9660, WIN_DRIVE_CDROM},                     // ISO 9660
    {0x15013346, WIN_DRIVE_CDROM},                 // UDF
};

// Guards gOwned only while the map is read or changed; file calls run outside it, so exclusion
// between creators rests on the file system.
std::mutex gOwnedLock;
std::map<std::string, int> gOwned;  // lock files this process owns: system path -> descriptor

// The umask can only be read by setting it, so it is set to 0 and put back at once. With a umask
// of 022 the result is 0644.
mode_t sharedFileMode() {
  mode_t m = umask(0);
  umask(m);
  return 0666 & ~m;
}

}  // namespace

extern "C" {

// Uses a one-entry search, so the times follow the same rules as the find records. Any search
// failure, even a null path, is reported as file not found, and each output pointer may be null.
int win_getFileTimes(const char16_t* path, int64_t* creation, int64_t* lastAccess,
                     int64_t* lastWrite) {
  rt_wfinddata64_t data;
  intptr_t h = rt_wfindfirst64(path, &data);
  if (h == -1) return WIN_ERROR_FILE_NOT_FOUND;
  rt_findclose(h);
  if (creation) *creation = data.time_create;
  if (lastAccess) *lastAccess = data.time_access;
  if (lastWrite) *lastWrite = data.time_write;
  return 0;
}

int win_getFinalPathName(const char16_t* path, char16_t* out, size_t outSize) {
  if (!path || !*path || !out || outSize == 0) return WIN_ERROR_INVALID_PARAMETER;
  out[0] = u'\0';
  char real[PATH_MAX];
  if (!realpath(win::osPath(path).c_str(), real)) return fromErrno(errno);
  std::u16string w = win::windowsPath(real);
  // The terminator needs a unit of its own: a 10-unit path needs outSize 11. On failure out stays
  // the empty string set above.
  if (w.size() >= outSize) return WIN_ERROR_INSUFFICIENT_BUFFER;
  win::copyOut(w, out, outSize);
  return 0;
}

uint32_t win_getDriveType(const char16_t* path) {
  std::u16string_view p = rt::view(path);
  if (p.empty()) return WIN_DRIVE_NO_ROOT_DIR;
  // Two equal leading separators followed by something else, as in "\\server\share", mean a
  // network path. This is decided from the text alone, without asking the file system.
  if (p.size() > 2 && (p[0] == u'\\' || p[0] == u'/') && p[1] == p[0] && p[2] != p[0])
    return WIN_DRIVE_REMOTE;
  struct statfs fs;
  if (statfs(win::osPath(path).c_str(), &fs) != 0) return WIN_DRIVE_NO_ROOT_DIR;
  for (const FsRow& row : kFileSystems)
    if (static_cast<long>(fs.f_type) == row.magic) return row.driveType;
  return WIN_DRIVE_FIXED;
}

int win_isRemotePath(const char16_t* path) { return win_getDriveType(path) == WIN_DRIVE_REMOTE; }

// There is no separate short form here: an existing path is handed back unchanged.
int win_getShortPathName(const char16_t* longPath, char16_t* out, size_t outSize) {
  if (!longPath || !out || outSize == 0) return WIN_ERROR_INVALID_PARAMETER;
  struct stat st;
  if (!*longPath || stat(win::osPath(longPath).c_str(), &st) != 0) {
    // The error is taken before out is cleared, because clearing would also change longPath if
    // both are the same buffer.
    int rc = *longPath ? fromErrno(errno) : WIN_ERROR_FILE_NOT_FOUND;
    out[0] = u'\0';
    return rc;
  }
  size_t len = rt_wcslen(longPath);
  if (len >= outSize) {
    out[0] = u'\0';
    return WIN_ERROR_INSUFFICIENT_BUFFER;
  }
  rt_wmemmove(out, longPath, len + 1);
  return 0;
}

int win_pathQuoteSpaces(char16_t* path, size_t size) {
  if (!path) return 0;
  size_t len = rt_wcslen(path);
  if (!rt_wcschr(path, u' ') || (len >= 2 && path[0] == u'"' && path[len - 1] == u'"')) return 0;
  // Two quotes and the terminator are added to len: "a b" has 3 units and needs size 6. When it
  // does not fit, the path stays untouched and the result is 0, as when no quoting is needed.
  if (len + 3 > size) return 0;
  rt_wmemmove(path + 1, path, len);
  path[0] = u'"';
  path[len + 1] = u'"';
  path[len + 2] = u'\0';
  return 1;
}

int win_pathUnquoteSpaces(char16_t* path) {
  if (!path) return 0;
  size_t len = rt_wcslen(path);
  // The minimum of 2 keeps a lone quote from counting as both the opening and the closing one. A
  // quoted "a b" has 5 units; 3 are moved down and the terminator goes to index 3.
  if (len < 2 || path[0] != u'"' || path[len - 1] != u'"') return 0;
  rt_wmemmove(path, path + 1, len - 2);
  path[len - 2] = u'\0';
  return 1;
}

int win_writeFileReplacing(const char16_t* path, const void* data, size_t size) {
  if (!path || !*path || (!data && size)) return WIN_ERROR_INVALID_PARAMETER;
  int err = win::writeFileAtomic(win::osPath(path),
                                 std::string_view(static_cast<const char*>(data), size), false);
  return err ? fromErrno(err) : 0;
}

int win_writeFileReplacingAs(const char16_t* path, const void* data, size_t size, unsigned newFileMode) {
  // Null data is accepted with size 0 and gives an empty file. 07777 covers the permission bits
  // plus set-user-ID, set-group-ID and sticky; higher bits are refused.
  if (!path || !*path || (!data && size) || newFileMode > 07777) return WIN_ERROR_INVALID_PARAMETER;
  const std::string_view content(static_cast<const char*>(data), size);
  int err = win::writeFileAtomic(
      win::osPath(path), [&](int fd) { return win::writeAll(fd, content.data(), content.size()); }, false,
      static_cast<int>(newFileMode));
  return err ? fromErrno(err) : 0;
}

int win_moveFileReplacing(const char16_t* from, const char16_t* to) {
  if (!from || !*from || !to || !*to) return WIN_ERROR_INVALID_PARAMETER;
  const std::string source = win::osPath(from), target = win::osPath(to);
  struct stat st;
  // lstat looks at a link itself, as rename moves the link and not what it points to. The target
  // check below uses stat, so a link to a folder is refused like a folder.
  if (lstat(source.c_str(), &st) != 0) return fromErrno(errno);
  if (S_ISDIR(st.st_mode)) return WIN_ERROR_ACCESS_DENIED;
  if (stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return WIN_ERROR_ACCESS_DENIED;
  // rename replaces an existing target in one step but cannot cross file systems; that EXDEV has
  // no table row and comes back as WIN_ERROR_INVALID_FUNCTION.
  return rename(source.c_str(), target.c_str()) == 0 ? 0 : fromErrno(errno);
}

// On success the caller owns both the open descriptor and the file under the returned name, and
// must close the one and rename or remove the other.
int win_createReplacementTemp(const char16_t* target, int* fd, char16_t* temp, size_t tempSize) {
  if (fd) *fd = -1;
  if (!target || !*target || !fd || !temp || tempSize == 0) return WIN_ERROR_INVALID_PARAMETER;
  std::string os;
  int err = win::createReplacementTemp(win::osPath(target), *fd, os);
  if (err) return fromErrno(err);
  std::u16string name = win::windowsPath(os);
  // A caller that cannot be told the name could never remove the file, so both the descriptor and
  // the file are undone here.
  if (name.size() >= tempSize) {
    close(*fd);
    unlink(os.c_str());
    *fd = -1;
    return WIN_ERROR_INSUFFICIENT_BUFFER;
  }
  win::copyOut(name, temp, tempSize);
  return 0;
}

int win_copyFile(const char16_t* src, const char16_t* dst, int failIfExists) {
  if (!src || !*src || !dst || !*dst) return WIN_ERROR_INVALID_PARAMETER;
  std::string from = win::osPath(src), to = win::osPath(dst);
  struct stat in, out;
  if (stat(from.c_str(), &in) != 0) return fromErrno(errno);
  if (!S_ISREG(in.st_mode)) return WIN_ERROR_ACCESS_DENIED;
  bool replacing = stat(to.c_str(), &out) == 0;
  if (replacing) {
    // Same inode and device means one file, even through a hard link or another spelling of the
    // path. This comes before failIfExists, so copying a file onto itself gives a sharing
    // violation either way.
    if (out.st_ino == in.st_ino && out.st_dev == in.st_dev) return WIN_ERROR_SHARING_VIOLATION;
    if (failIfExists) return WIN_ERROR_FILE_EXISTS;
    if (S_ISDIR(out.st_mode)) return WIN_ERROR_ACCESS_DENIED;
  }
  int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return fromErrno(errno);
  // The callback returns 0 or an errno value, which becomes the result of the whole write. A read
  // broken off by a signal is repeated, not taken as a failure.
  int err = win::writeFileAtomic(to, [&](int fd) {
    char buf[1 << 16];
    for (;;) {
      ssize_t n = read(source, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return 0;
      if (int rc = win::writeAll(fd, buf, static_cast<size_t>(n))) return rc;
    }
  }, false);
  close(source);
  if (err) return fromErrno(err);
  // Only a new destination takes the source's mode; chmod is not subject to the umask, so the bits
  // arrive exactly.
  if (!replacing) chmod(to.c_str(), in.st_mode & 07777);
  // Set last, since writing would renew the modification time. The values come from the stat
  // before the copy, so reading the source does not show in the access time.
  struct timespec times[2] = {in.st_atim, in.st_mtim};
  utimensat(AT_FDCWD, to.c_str(), times, 0);
  return 0;
}

int win_createNewFile(const char16_t* path) {
  if (!path || !*path) return WIN_ERROR_INVALID_PARAMETER;
  // O_EXCL makes the existence check and the creation one step: of two concurrent callers one
  // succeeds and the other gets WIN_ERROR_FILE_EXISTS.
  int fd = open(win::osPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return fromErrno(errno);
  close(fd);
  return 0;
}

int win_writeNewPrivateFile(const char16_t* path, const void* data, size_t size) {
  if (!path || !*path || (!data && size)) return WIN_ERROR_INVALID_PARAMETER;
  const std::string os = win::osPath(path);
  int fd = open(os.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fromErrno(errno);
  int err = fchmod(fd, 0600) != 0 ? errno : 0;  // the umask may only take bits away; be exact
  if (!err) err = win::writeAll(fd, static_cast<const char*>(data), size);
  if (!err && fsync(fd) != 0) err = errno;
  // The first error is the one kept; a failing close counts only if all went well before it.
  // Removing the file on error is right because O_EXCL proved that this call made it.
  if (close(fd) != 0 && !err) err = errno;
  if (err) unlink(os.c_str());
  return err ? fromErrno(err) : 0;
}

int win_lockFileCreate(const char16_t* path, const char* content, size_t length) {
  if (!path || !*path || (!content && length)) return WIN_ERROR_INVALID_PARAMETER;
  std::string target = win::osPath(path);
  {
    std::lock_guard<std::mutex> guard(gOwnedLock);
    if (gOwned.count(target)) return WIN_ERROR_FILE_EXISTS;
  }
  size_t slash = target.find_last_of('/');
  // The temporary file must share the target's folder, as hard links cannot cross file systems.
  // "run/a.lock" gives "run/"; a bare name gives an empty prefix and so the current folder.
  std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::random_device rd;
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = dir + ".lock-" + std::to_string(getpid()) + "-" + std::to_string(rd());
    // O_CLOEXEC matters for the lock too: flock belongs to the open file, so a program started by
    // exec with an inherited descriptor would keep it held after the owner is gone.
    fd = open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, sharedFileMode());
    if (fd < 0 && errno != EEXIST) return fromErrno(errno);
  }
  if (fd < 0) return WIN_ERROR_FILE_EXISTS;
  flock(fd, LOCK_EX | LOCK_NB);  // a new private file: cannot conflict
  int rc = win::writeAll(fd, content, length);
  // Lock and content are in place before the name appears, so others never see it unlocked or half
  // written. link does not replace an existing name; its EEXIST becomes WIN_ERROR_FILE_EXISTS.
  if (rc == 0 && link(tmp.c_str(), target.c_str()) != 0) {
    rc = errno;
    if (rc == EPERM || rc == ENOSYS || rc == EOPNOTSUPP) {
      // A file system without hard links: create the name itself exclusively and lock it at
      // once. Only the moment between the two calls is open to a checker.
      unlink(tmp.c_str());
      close(fd);
      // An empty tmp tells the cleanup below that the temporary file is already gone.
      tmp.clear();
      fd = open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, sharedFileMode());
      if (fd < 0) return fromErrno(errno);
      flock(fd, LOCK_EX | LOCK_NB);
      rc = win::writeAll(fd, content, length);
      if (rc) unlink(target.c_str());
    }
  }
  if (!tmp.empty()) unlink(tmp.c_str());
  if (rc) {
    close(fd);
    return fromErrno(rc);
  }
  std::lock_guard<std::mutex> guard(gOwnedLock);
  // The descriptor stays open for as long as the lock is owned, as closing it would drop the lock.
  gOwned[target] = fd;
  return 0;
}

int win_lockFileState(const char16_t* path) {
  if (!path || !*path) return WIN_LOCK_NONE;
  int fd = open(win::osPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  // A file that exists but cannot be opened, for example with EACCES, counts as held, since
  // nothing shows that it is stale.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? WIN_LOCK_NONE : WIN_LOCK_HELD;
  // A shared lock lets several checkers look at once without taking each other for the owner. A
  // lock owned by this process also reads as held, because the new descriptor is a separate open
  // file.
  int state = flock(fd, LOCK_SH | LOCK_NB) == 0 ? WIN_LOCK_FREE : WIN_LOCK_HELD;
  close(fd);
  return state;
}

int win_lockFileRemoveStale(const char16_t* path) {
  if (!path || !*path) return WIN_ERROR_INVALID_PARAMETER;
  std::string target = win::osPath(path);
  int fd = open(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? WIN_ERROR_FILE_NOT_FOUND : fromErrno(errno);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return WIN_ERROR_SHARING_VIOLATION;
  }
  struct stat mine, named;
  int rc = 0;
  // Between open and flock the name may have passed to a new owner's file. The lock would then be
  // on the old inode, and unlinking by name would remove a live lock.
  if (fstat(fd, &mine) != 0 || stat(target.c_str(), &named) != 0 || mine.st_ino != named.st_ino ||
      mine.st_dev != named.st_dev)
    rc = WIN_ERROR_SHARING_VIOLATION;  // another process replaced it meanwhile
  else if (unlink(target.c_str()) != 0)
    rc = fromErrno(errno);
  close(fd);
  return rc;
}

int win_lockFileRelease(const char16_t* path) {
  if (!path) return WIN_ERROR_INVALID_PARAMETER;
  std::string target = win::osPath(path);
  int fd;
  {
    std::lock_guard<std::mutex> guard(gOwnedLock);
    auto it = gOwned.find(target);
    if (it == gOwned.end()) return WIN_ERROR_FILE_NOT_FOUND;
    fd = it->second;
    // Taking the entry out under the mutex hands the descriptor to one caller only; a second
    // release finds nothing and cannot close it again.
    gOwned.erase(it);
  }
  // Only our own file goes: a name that now holds another file (ours was deleted by hand and
  // someone made a new one) is left to its owner.
  struct stat mine, named;
  if (fstat(fd, &mine) == 0 && stat(target.c_str(), &named) == 0 && mine.st_ino == named.st_ino &&
      mine.st_dev == named.st_dev)
    unlink(target.c_str());
  // Closing comes after the unlink, so the name never shows an unlocked file that a checker would
  // call stale.
  close(fd);
  return 0;
}

}  // extern "C"
