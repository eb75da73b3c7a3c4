// rt_find: the runtime's wide file search over opendir, with the Windows wildcard rules.
//
// A search lists the whole folder once at rt_wfindfirst64, keeps the matching entries sorted
// in a heap object and hands them out one by one; the handle is that object's address, checked
// against the set of live searches so that a stale or foreign handle gives EINVAL, not a crash.
#include "platform/win/rt_find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/win/win_internal.h"

namespace {

struct Search {
  std::vector<rt_wfinddata64_t> entries;
  size_t next = 0;
};

std::mutex gSearchesLock;
std::set<Search*> gSearches;

bool isSep(char16_t c) { return c == u'\\' || c == u'/'; }

// Iterative wildcard match with one backtrack point per '*': linear in practice, never
// exponential, whatever the pattern.
bool matchPlain(std::u16string_view pat, std::u16string_view name) {
  size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && pat[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (p < pat.size() && (pat[p] == u'?' || rt_towlower(pat[p]) == rt_towlower(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == u'*') ++p;
  return p == pat.size();
}

bool matchName(std::u16string_view pat, std::u16string_view name) {
  if (matchPlain(pat, name)) return true;
  // "name.*" also matches "name": a missing extension matches ".*".
  if (pat.size() >= 2 && pat.substr(pat.size() - 2) == u".*" &&
      name.find(u'.') == std::u16string_view::npos)
    return matchPlain(pat.substr(0, pat.size() - 2), name);
  return false;
}

// The entry's type, size and times: one statx (creation time where the file system keeps one,
// else the modification time), stat where statx fails.
struct EntryStat {
  mode_t mode = 0;
  int64_t size = 0, created = 0, accessed = 0, written = 0;
};

bool statEntry(const std::string& path, EntryStat& out) {
#ifdef STATX_BTIME
  struct statx sx;
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
    out.mode = sx.stx_mode;
    out.size = int64_t(sx.stx_size);
    out.accessed = sx.stx_atime.tv_sec;
    out.written = sx.stx_mtime.tv_sec;
    out.created = (sx.stx_mask & STATX_BTIME) ? int64_t(sx.stx_btime.tv_sec) : out.written;
    return true;
  }
#endif
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  out.mode = st.st_mode;
  out.size = st.st_size;
  out.accessed = st.st_atime;
  out.written = out.created = st.st_mtime;
  return true;
}

bool fillRecord(const std::string& osPath, std::u16string_view name, rt_wfinddata64_t& rec) {
  EntryStat st;
  if (!statEntry(osPath, st)) return false;
  rec = rt_wfinddata64_t{};
  if (S_ISDIR(st.mode)) rec.attrib |= RT_A_SUBDIR;
  else if (S_ISREG(st.mode)) rec.attrib |= RT_A_ARCH;
  else rec.attrib |= RT_A_SYSTEM;
  if (access(osPath.c_str(), W_OK) != 0) rec.attrib |= RT_A_RDONLY;
  if (!name.empty() && name[0] == u'.' && name != u"." && name != u"..") rec.attrib |= RT_A_HIDDEN;
  rec.time_create = st.created;
  rec.time_access = st.accessed;
  rec.time_write = st.written;
  rec.size = S_ISDIR(st.mode) ? 0 : st.size;
  win::copyOut(name, rec.name, 260);
  return true;
}

bool lessNoCase(const rt_wfinddata64_t& a, const rt_wfinddata64_t& b) {
  std::u16string la = win::lowerCase(a.name), lb = win::lowerCase(b.name);
  if (la != lb) return la < lb;
  return std::u16string_view(a.name) < std::u16string_view(b.name);
}

Search* lookup(intptr_t handle) {
  std::lock_guard<std::mutex> guard(gSearchesLock);
  auto it = gSearches.find(reinterpret_cast<Search*>(handle));
  return it == gSearches.end() ? nullptr : *it;
}

}  // namespace

extern "C" {

int win_hasWildcard(const char16_t* text) {
  return text && (rt_wcschr(text, u'*') || rt_wcschr(text, u'?'));
}

int win_matchWildcard(const char16_t* pattern, const char16_t* name) {
  if (!pattern || !name) return 0;
  return matchName(rt::view(pattern), rt::view(name));
}

intptr_t rt_wfindfirst64(const char16_t* pattern, struct rt_wfinddata64_t* data) {
  return rt::guarded<intptr_t>(-1, [&]() -> intptr_t {
    if (!pattern || !*pattern || !data) {
      errno = EINVAL;
      return -1;
    }
    std::u16string_view pat = rt::view(pattern);
    size_t cut = pat.size();
    while (cut > 0 && !isSep(pat[cut - 1])) --cut;
    std::u16string_view dirPart = pat.substr(0, cut), namePart = pat.substr(cut);
    if (namePart.empty()) {
      errno = ENOENT;
      return -1;
    }
    std::string osDir = dirPart.empty() ? std::string(".") : rt::osPath(dirPart);

    auto* search = new Search;
    if (!win_hasWildcard(std::u16string(namePart).c_str())) {
      rt_wfinddata64_t rec;
      if (fillRecord(rt::osPath(pat), namePart, rec)) search->entries.push_back(rec);
    } else if (DIR* dir = opendir(osDir.c_str())) {
      while (struct dirent* ent = readdir(dir)) {
        std::u16string name = rt::fromUtf8(ent->d_name);
        bool dots = name == u"." || name == u"..";
        if (dots && osDir == "/") continue;  // the root has no parent entries
        if (!matchName(namePart, name)) continue;
        std::string full = osDir;
        if (full.back() != '/') full += '/';
        full += ent->d_name;
        rt_wfinddata64_t rec;
        if (fillRecord(full, name, rec)) search->entries.push_back(rec);
      }
      closedir(dir);
      std::sort(search->entries.begin(), search->entries.end(), lessNoCase);
    }
    if (search->entries.empty()) {
      delete search;
      errno = ENOENT;
      return -1;
    }
    *data = search->entries[0];
    search->next = 1;
    std::lock_guard<std::mutex> guard(gSearchesLock);
    gSearches.insert(search);
    return reinterpret_cast<intptr_t>(search);
  });
}

int rt_wfindnext64(intptr_t handle, struct rt_wfinddata64_t* data) {
  Search* search = lookup(handle);
  if (!search || !data) {
    errno = EINVAL;
    return -1;
  }
  if (search->next >= search->entries.size()) {
    errno = ENOENT;
    return -1;
  }
  *data = search->entries[search->next++];
  return 0;
}

int rt_findclose(intptr_t handle) {
  std::lock_guard<std::mutex> guard(gSearchesLock);
  auto it = gSearches.find(reinterpret_cast<Search*>(handle));
  if (it == gSearches.end()) {
    errno = EINVAL;
    return -1;
  }
  delete *it;
  gSearches.erase(it);
  return 0;
}

}  // extern "C"
