// win_system: known folders, names, the current folder and the version stand-ins.
//
// The known-folder table maps each folder id to its XDG environment variable (or none) and the
// default below the home folder or at a fixed place; an override set by win_setKnownFolder wins.
#include "platform/win/win_system.h"

#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/win/rt_files.h"
#include "platform/win/win_error.h"
#include "platform/win/win_internal.h"

namespace {

struct FolderRow {
  const char* envVar;      // XDG variable that names the folder, or null
  bool firstOfList;        // the variable holds a ':'-list; take its first entry
  const char* homeRelative;  // default below the home folder, or null
  const char* fixed;       // default at a fixed place when homeRelative is null
};

constexpr FolderRow kFolders[WIN_FOLDER_Count] = {
    {"XDG_CONFIG_HOME", false, ".config", nullptr},
    {"XDG_DATA_HOME", false, ".local/share", nullptr},
    {"XDG_CONFIG_DIRS", true, nullptr, "/etc/xdg"},
    {nullptr, false, nullptr, "/opt"},
    {nullptr, false, nullptr, "/usr/bin"},
    {nullptr, false, nullptr, "/usr"},
    {nullptr, false, "Documents", nullptr},
    {nullptr, false, "", nullptr},
    {"TMPDIR", false, nullptr, "/tmp"},
};

std::mutex gOverridesLock;
std::u16string gOverrides[WIN_FOLDER_Count];

constexpr win_Version kReportedVersion = {10, 0, 26100, 0};

const struct passwd* currentUser() { return getpwuid(geteuid()); }

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const struct passwd* pw = currentUser();
  return pw && pw->pw_dir ? pw->pw_dir : "/";
}

std::string defaultFolder(int id) {
  const FolderRow& row = kFolders[id];
  if (row.envVar) {
    const char* v = std::getenv(row.envVar);
    if (v && *v && (row.firstOfList || v[0] == '/')) {
      std::string s = v;
      if (row.firstOfList) s = s.substr(0, s.find(':'));
      if (!s.empty() && s[0] == '/') return s;
    }
  }
  if (row.homeRelative) {
    std::string home = homeFolder();
    if (!*row.homeRelative) return home;
    if (home.back() != '/') home += '/';
    return home + row.homeRelative;
  }
  return row.fixed;
}

int putName(const std::string& name, char16_t* out, size_t outSize) {
  if (!out || outSize == 0) return WIN_ERROR_INVALID_PARAMETER;
  std::u16string w = rt::fromUtf8(name);
  if (w.size() >= outSize) {
    out[0] = u'\0';
    return WIN_ERROR_INSUFFICIENT_BUFFER;
  }
  win::copyOut(w, out, outSize);
  return 0;
}

bool readTracerAttached() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return false;
  char line[256];
  bool attached = false;
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      attached = std::strtol(line + 10, nullptr, 10) != 0;
      break;
    }
  std::fclose(status);
  return attached;
}

// Reading the tracer from /proc costs far more than the digests that trace through here, so the
// answer is kept for a tenth of a second (a debugger that attaches sees the lines from then on).
constexpr int64_t kTracerRecheckNs = 100'000'000;
std::atomic<int64_t> gTracerCheckedAt{0};  // 0 before the first read
std::atomic<bool> gTracerAttached{false};

bool tracerAttached() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  const int64_t nowNs = int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
  const int64_t checked = gTracerCheckedAt.load(std::memory_order_acquire);
  if (checked != 0 && nowNs - checked < kTracerRecheckNs) return gTracerAttached.load(std::memory_order_relaxed);
  const bool attached = readTracerAttached();
  gTracerAttached.store(attached, std::memory_order_relaxed);
  gTracerCheckedAt.store(nowNs == 0 ? 1 : nowNs, std::memory_order_release);
  return attached;
}

// Whether someone reads the debug output: a tracer is attached, or the environment asks for it.
bool debugOutputRead() {
  if (const char* on = std::getenv("QV_DEBUG_OUTPUT"); on && *on) return true;
  return tracerAttached();
}

}  // namespace

extern "C" {

int win_getKnownFolder(int folder, char16_t* out, size_t outSize) {
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    if (folder < 0 || folder >= WIN_FOLDER_Count || !out || outSize == 0)
      return WIN_ERROR_INVALID_PARAMETER;
    std::u16string path;
    {
      std::lock_guard<std::mutex> guard(gOverridesLock);
      path = gOverrides[folder];
    }
    if (path.empty()) path = win::windowsPath(defaultFolder(folder));
    while (path.size() > 1 && path.back() == u'\\') path.pop_back();
    if (path.size() >= outSize) return WIN_ERROR_INSUFFICIENT_BUFFER;
    win::copyOut(path, out, outSize);
    return 0;
  });
}

int win_setKnownFolder(int folder, const char16_t* path) {
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    if (folder < 0 || folder >= WIN_FOLDER_Count) return WIN_ERROR_INVALID_PARAMETER;
    std::u16string p(rt::view(path));
    for (char16_t& c : p)
      if (c == u'/') c = u'\\';
    std::lock_guard<std::mutex> guard(gOverridesLock);
    gOverrides[folder] = p;
    return 0;
  });
}

int win_getComputerName(char16_t* out, size_t outSize) {
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) {
    if (out && outSize) out[0] = u'\0';
    return static_cast<int>(win_errorFromErrno(errno));
  }
  return putName(host, out, outSize);
}

int win_getUserName(char16_t* out, size_t outSize) {
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    const struct passwd* pw = currentUser();
    std::string name = pw && pw->pw_name ? pw->pw_name : "";
    if (name.empty())
      for (const char* var : {"USER", "LOGNAME"})
        if (const char* v = std::getenv(var); v && *v && name.empty()) name = v;
    if (name.empty()) {
      if (out && outSize) out[0] = u'\0';
      return WIN_ERROR_NONE_MAPPED;
    }
    return putName(name, out, outSize);
  });
}

int win_getUserDisplayName(char16_t* out, size_t outSize) {
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    const struct passwd* pw = currentUser();
    std::string gecos = pw && pw->pw_gecos ? pw->pw_gecos : "";
    std::string full = gecos.substr(0, gecos.find(','));
    if (full.empty()) {
      if (out && outSize) out[0] = u'\0';
      return WIN_ERROR_NONE_MAPPED;
    }
    return putName(full, out, outSize);
  });
}

int win_getCurrentDirectory(char16_t* out, size_t outSize) {
  if (!out || outSize == 0 || outSize > INT_MAX) return WIN_ERROR_INVALID_PARAMETER;
  if (rt_wgetcwd(out, static_cast<int>(outSize))) return 0;
  return errno == ERANGE ? WIN_ERROR_INSUFFICIENT_BUFFER : static_cast<int>(win_errorFromErrno(errno));
}

int win_setCurrentDirectory(const char16_t* path) {
  if (!path || !*path) return WIN_ERROR_INVALID_PARAMETER;
  return rt_wchdir(path) == 0 ? 0 : static_cast<int>(win_errorFromErrno(errno));
}

void win_getVersion(struct win_Version* version) {
  if (version) *version = kReportedVersion;
}

int win_isVersionAtLeast(uint32_t major, uint32_t minor, uint32_t servicePackMajor) {
  const win_Version& v = kReportedVersion;
  if (v.major != major) return v.major > major;
  if (v.minor != minor) return v.minor > minor;
  return v.servicePackMajor >= servicePackMajor;
}

int win_getSystemFileVersion(const char16_t* fileName, uint16_t parts[4]) {
  if (!fileName || !parts) return WIN_ERROR_INVALID_PARAMETER;
  if (!win::equalsNoCase(rt::view(fileName), u"kernel32.dll")) return WIN_ERROR_FILE_NOT_FOUND;
  parts[0] = static_cast<uint16_t>(kReportedVersion.major);
  parts[1] = static_cast<uint16_t>(kReportedVersion.minor);
  parts[2] = static_cast<uint16_t>(kReportedVersion.build);
  parts[3] = 0;
  return 0;
}

void win_outputDebugStringA(const char* text) {
  if (text && debugOutputRead()) std::fputs(text, stderr);
}

void win_outputDebugString(const char16_t* text) {
  if (!text || !debugOutputRead()) return;
  // Out of memory for the narrow form: the line is dropped, as an unread one is.
  rt::guarded(EOF, [&] { return std::fputs(rt::toLocale(rt::view(text)).c_str(), stderr); });
}

}  // extern "C"
