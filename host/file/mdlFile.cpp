// mdlFile: file names in the host's syntax, search along folders, listings, copies, relative
// paths and file lists.
//
// Names are split into a root (device, UNC share or leading separator) and elements wherever
// relative paths are computed; everything the host writes uses `\`. The operating system is
// reached through the platform's runtime stand-ins (rt_find for listings, win_copyFile, rt_osPath).
#include "host/file/mdlFile.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "host/config/mdlSystemCfgVar.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "platform/win/rt_find.h"
#include "platform/win/win_files.h"

namespace {

bool isSep(char16_t c) { return c == u'\\' || c == u'/'; }

// Only an ASCII letter before the colon counts. What follows is not looked at, so "C:name" has a
// device too.
bool hasDevice(std::u16string_view p) {
  return p.size() >= 2 && p[1] == u':' &&
         ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z'));
}

// One leading separator or a device is enough, so neither "\dir" nor "C:name" gets the current
// folder put in front by the callers.
bool isAbsolute(std::u16string_view p) { return hasDevice(p) || (!p.empty() && isSep(p[0])); }

struct NameParts {
  std::u16string device, directory, name, extension;
};

// Cuts off the device, then the directory up to the last separator, then the extension at the last
// dot: "C:\d\a.tar.gz" gives "C:", "\d\", "a.tar" and "gz". The parts are copies and stay valid
// when the path's buffer is overwritten.
NameParts split(std::u16string_view path) {
  NameParts parts;
  if (hasDevice(path)) {
    parts.device = path.substr(0, 2);
    path.remove_prefix(2);
  }
  size_t cut = path.size();
  while (cut > 0 && !isSep(path[cut - 1])) --cut;
  parts.directory = path.substr(0, cut);
  std::u16string_view last = path.substr(cut);
  size_t dot = last.rfind(u'.');
  // Without the test for "." and "..", the last dot of ".." would be taken as the start of an
  // empty extension. A name such as ".profile" does split, into an empty name and the extension
  // "profile".
  if (last == u"." || last == u".." || dot == std::u16string_view::npos) {
    parts.name = last;
  } else {
    parts.name = last.substr(0, dot);
    parts.extension = last.substr(dot + 1);
  }
  return parts;
}

// Copies text into a host name buffer; false (out emptied) when it does not fit.
bool putName(std::u16string_view text, WCharP out, size_t size = MAXFILELENGTH) {
  return rt::copyWhole(text, out, size);
}

// stat follows symbolic links, so a link to a regular file passes; a folder or a path that cannot
// be examined does not.
bool isRegularFile(std::u16string_view path) {
  struct stat st;
  return stat(rt::osPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::u16string currentFolder() {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return u"";
  std::u16string w = rt::fromUtf8(buf);
  for (char16_t& c : w)
    if (c == u'/') c = u'\\';
  return w;
}

// An empty folder adds no separator, because that would turn a relative name into one that starts
// at the root.
std::u16string joinFolder(std::u16string folder, std::u16string_view rest) {
  if (!folder.empty() && !isSep(folder.back())) folder += u'\\';
  return folder + std::u16string(rest);
}

std::u16string_view trimBlanks(std::u16string_view s) { return rt::trimmed(s); }

// The entries of a ';'-list; double quotes protect separators and are removed, blanks around
// entries go, empty entries are dropped.
std::vector<std::u16string> listEntries(std::u16string_view list) {
  std::vector<std::u16string> out;
  std::u16string cur;
  bool quoted = false;
  // Trimming happens after the quotes are gone, so blanks just inside quotes are lost as well. The
  // list `C:\a; "D:\x;y" ;;` gives `C:\a` and `D:\x;y`.
  auto flush = [&] {
    std::u16string_view t = trimBlanks(cur);
    if (!t.empty()) out.emplace_back(t);
    cur.clear();
  };
  for (char16_t c : list) {
    // A quote only toggles the state, so after an unpaired one each later ';' is kept as text.
    if (c == u'"') quoted = !quoted;
    else if (c == u';' && !quoted) flush();
    else cur += c;
  }
  // The last entry has no ';' behind it and is still in cur.
  flush();
  return out;
}

// A path as a root and its elements, "." dropped and ".." folded (never above the root).
struct Route {
  std::u16string root;  // "C:\", "\\server\share\", "\", or empty for a relative path
  std::vector<std::u16string> elements;
  bool trailingSeparator = false;
};

// Takes the root off first, then walks the elements: "C:\a\.\b\..\c\" becomes root "C:\", elements
// a and c, with the trailing separator noted. The root ends in a separator whenever it is not
// empty, and textOf relies on that.
Route routeOf(std::u16string_view path) {
  Route r;
  if (hasDevice(path)) {
    // The separator is added whether or not the path had one, so "C:x" and "C:\x" give the same
    // route.
    r.root = std::u16string(path.substr(0, 2)) + u"\\";
    path.remove_prefix(2);
    while (!path.empty() && isSep(path[0])) path.remove_prefix(1);
  } else if (path.size() > 2 && isSep(path[0]) && isSep(path[1])) {
    // UNC: the server and the share belong to the root.
    size_t pos = 2;
    // The first pass steps over the server and its separator, the second stops behind the share.
    // For "\\srv\share\x" pos ends at 11 and "\x" is left for the elements. A path that ends early
    // puts all it has into the root.
    for (int part = 0; part < 2 && pos < path.size(); ++part) {
      while (pos < path.size() && !isSep(path[pos])) ++pos;
      if (part == 0 && pos < path.size()) ++pos;
    }
    std::u16string root(path.substr(0, pos));
    for (char16_t& c : root)
      if (c == u'/') c = u'\\';
    r.root = root + u"\\";
    path.remove_prefix(pos);
  } else if (!path.empty() && isSep(path[0])) {
    r.root = u"\\";
  }
  r.trailingSeparator = !path.empty() && isSep(path.back());
  size_t pos = 0;
  while (pos < path.size()) {
    size_t end = pos;
    while (end < path.size() && !isSep(path[end])) ++end;
    std::u16string_view e = path.substr(pos, end - pos);
    if (e == u"..") {
      // A ".." removes the element before it unless that is itself a kept "..". With nothing to
      // remove it stays in a relative path and vanishes below a root: "a\..\..\b" gives "..\b",
      // "C:\..\b" gives "C:\b".
      if (!r.elements.empty() && r.elements.back() != u"..") r.elements.pop_back();
      else if (r.root.empty()) r.elements.emplace_back(e);
    } else if (!e.empty() && e != u".") {
      r.elements.emplace_back(e);
    }
    // This may step one past the end, which the loop condition accepts. Doubled separators produce
    // empty elements, which the test above drops.
    pos = end + 1;
  }
  return r;
}

std::u16string textOf(const Route& r) {
  std::u16string out = r.root;
  for (size_t i = 0; i < r.elements.size(); ++i) {
    if (i) out += u'\\';
    out += r.elements[i];
  }
  // A root brings its own separator, so a path without elements must not get another: "\" would
  // turn into "\\".
  if (r.trailingSeparator && !r.elements.empty()) out += u'\\';
  return out;
}

// Only roots are compared without regard to case; mdlFile_findRelativePath compares the elements
// exactly.
bool sameRoot(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (rt_towlower(a[i]) != rt_towlower(b[i])) return false;  // drive letters and servers
  return true;
}

// One byte each for seconds and minutes, with the hour above them: 14:05:09 gives 0x0E0509.
uint32_t packedTime(const struct tm& t) {
  return static_cast<uint32_t>(t.tm_sec) | static_cast<uint32_t>(t.tm_min) << 8 |
         static_cast<uint32_t>(t.tm_hour) << 16;
}

// tm_mon counts from 0 and tm_year from 1900, so both are shifted before packing: month 0 is
// stored as 1, year 121 as 2021.
uint32_t packedDate(const struct tm& t) {
  return static_cast<uint32_t>(t.tm_mday) | static_cast<uint32_t>(t.tm_mon + 1) << 8 |
         static_cast<uint32_t>(t.tm_year + 1900) << 16;
}

// The matching entries of a pattern, files or folders only, "." and ".." left out.
std::vector<rt_wfinddata64_t> listing(WCharCP pattern, bool directories) {
  std::vector<rt_wfinddata64_t> out;
  rt_wfinddata64_t d;
  intptr_t h = rt_wfindfirst64(pattern, &d);
  if (h == -1) return out;
  do {
    std::u16string_view name = d.name;
    // In a do-while loop, continue jumps to the condition, so the search still moves on to the
    // next entry.
    if (name == u"." || name == u"..") continue;
    if (((d.attrib & RT_A_SUBDIR) != 0) == directories) out.push_back(d);
  } while (rt_wfindnext64(h, &d) == 0);
  rt_findclose(h);
  return out;
}

// The default value stands for a file that does not exist. The defaulted comparison covers each
// field, so a file replaced by another of the same size and time still differs by its inode.
struct FileState {
  bool exists = false;
  int64_t mtimeNs = 0;
  int64_t size = 0;
  uint64_t inode = 0, device = 0;
  bool operator==(const FileState&) const = default;
};

FileState stateOf(const std::string& os) {
  FileState s;
  struct stat st;
  // Whatever makes stat fail, the file counts as missing.
  if (stat(os.c_str(), &st) != 0) return s;
  s.exists = true;
  // Nanoseconds are kept so that two writes within one second can still be told apart, as far as
  // the file system records them.
  s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.size = st.st_size;
  s.inode = st.st_ino;
  s.device = st.st_dev;
  return s;
}

}  // namespace

// An entry keeps path as the caller wrote it, to match and report it, and os as the converted name
// that each check passes to stat.
struct FileWatchList {
  struct Entry {
    std::u16string path;
    std::string os;
    FileState seen;
  };
  std::vector<Entry> entries;
};

extern "C" {

// The name is put together in a separate string and written at the end, so out may also be one of
// the inputs. Device "C", directory "\d", name "a" and extension ".txt" give "C:\d\a.txt".
int mdlFile_buildName(WCharP out, WCharCP device, WCharCP directory, WCharCP name, WCharCP extension) {
  return rt::guarded<int>(MDLFILE_ERROR, [&]() -> int {
    if (!out) return MDLFILE_ERROR;
    std::u16string path(rt::view(device));
    if (!path.empty() && path.back() != u':') path += u':';
    std::u16string_view dir = rt::view(directory);
    path += dir;
    if (!dir.empty() && !isSep(dir.back())) path += u'\\';
    path += rt::view(name);
    std::u16string_view ext = rt::view(extension);
    if (!ext.empty() && ext[0] == u'.') ext.remove_prefix(1);
    if (!ext.empty()) (path += u'.') += ext;
    return putName(path, out) ? MDLFILE_SUCCESS : MDLFILE_ERROR;
  });
}

int mdlFile_parseName(WCharCP path, WCharP device, WCharP directory, WCharP name, WCharP extension) {
  // The outputs are emptied even when the path is null. An output that is the path buffer itself
  // is passed over, since clearing it would erase the input before split reads it.
  for (WCharP o : {device, directory, name, extension})
    if (o && o != path) o[0] = u'\0';
  if (!path) return MDLFILE_ERROR;
  NameParts parts = split(rt::view(path));
  // Each output is written only after the path has been read whole (an output may be the path).
  if (device) putName(parts.device, device);
  if (directory) putName(parts.directory, directory);
  if (name) putName(parts.name, name);
  if (extension) putName(parts.extension, extension);
  return MDLFILE_SUCCESS;
}

int mdlFile_unquoteString(WCharP text) {
  if (!text) return MDLFILE_ERROR;
  size_t len = rt_wcslen(text);
  // The length test comes first because a single quote character would otherwise count as both the
  // opening and the closing one.
  if (len < 2 || text[0] != u'"' || text[len - 1] != u'"') return MDLFILE_ERROR;
  // Source and target overlap, hence a move and not a copy. For `"ab"` two characters move down
  // and the terminator goes to index 2.
  rt_wmemmove(text, text + 1, len - 2);
  text[len - 2] = u'\0';
  return MDLFILE_SUCCESS;
}

int mdlFile_getFileAttributes(WCharCP path, uint32_t* attributes) {
  if (!path || !*path) return MDLFILE_ERROR;
  struct stat st;
  if (stat(rt::osPath(rt::view(path)).c_str(), &st) != 0) return MDLFILE_ERROR;
  // attributes may be null when the caller only wants to know whether the path exists.
  if (attributes) *attributes = S_ISDIR(st.st_mode) ? FILEATTR_DIRECTORY : 0;
  return MDLFILE_SUCCESS;
}

// Completes the name, collects candidate paths in search order and returns the first that is a
// regular file.
int mdlFile_find(WCharP found, WCharCP name, WCharCP searchPath, WCharCP defaultExtension, int option) {
  return rt::guarded<int>(MDLFILE_ERROR, [&]() -> int {
    if (found) found[0] = u'\0';
    if (!name || !*name || option != 0) return MDLFILE_ERROR;
    std::u16string file(rt::view(name));
    std::u16string_view ext = rt::view(defaultExtension);
    if (!ext.empty() && ext[0] == u'.') ext.remove_prefix(1);
    // A final dot says that the name has no extension on purpose: with default "txt", "report"
    // becomes "report.txt" but "report." stays as it is. Calling back() is valid because an empty
    // name was refused above.
    if (split(file).extension.empty() && !ext.empty() && file.back() != u'.') (file += u'.') += ext;

    std::vector<std::u16string> candidates;
    NameParts parts = split(file);
    if (!parts.device.empty() || !parts.directory.empty() || !searchPath || !*searchPath) {
      candidates.push_back(file);
    } else {
      WString folders;
      // searchPath is tried as a variable name first; only if that lookup fails is its own text
      // expanded as the list.
      if (mdlSystem_getCfgVar(&folders, searchPath) != 0)
        msMacro_expandMacroExpression(&folders, searchPath, true, true);
      for (const std::u16string& dir : listEntries(folders.str())) candidates.push_back(joinFolder(dir, file));
    }
    for (const std::u16string& c : candidates) {
      if (!isRegularFile(c)) continue;
      // A search folder may itself be relative, so a candidate from the list can still need the
      // current folder in front.
      std::u16string full = isAbsolute(c) ? c : joinFolder(currentFolder(), c);
      for (char16_t& ch : full)
        if (ch == u'/') ch = u'\\';
      // A match that does not fit ends the search with an error; later folders are not tried in
      // its place.
      if (found && !putName(full, found)) return MDLFILE_ERROR;
      return MDLFILE_SUCCESS;
    }
    return MDLFILE_ERROR;
  });
}

int mdlFile_findFiles(findfileinfo** records, int* count, WCharCP pattern, int flags) {
  return rt::guarded<int>(MDLFILE_ERROR, [&]() -> int {
    if (records) *records = nullptr;
    if (count) *count = 0;
    if (!pattern || !*pattern) return MDLFILE_ERROR;
    std::vector<rt_wfinddata64_t> entries = listing(pattern, (flags & FINDFILE_DIRECTORIES) != 0);
    if (entries.empty()) return MDLFILE_ERROR;
    if (records) {
      auto* out = static_cast<findfileinfo*>(dlmSystem_mdlCalloc(entries.size(), sizeof(findfileinfo)));
      if (!out) return MDLFILE_ERROR;
      for (size_t i = 0; i < entries.size(); ++i) {
        const rt_wfinddata64_t& e = entries[i];
        findfileinfo& r = out[i];
        // The size is that of the record's name field. A longer name leaves the field empty, but
        // the record still counts.
        putName(e.name, r.name, 256);
        r.attributes = (e.attrib & RT_A_SUBDIR) ? FILEATTR_DIRECTORY : 0;
        time_t t = static_cast<time_t>(e.time_write);
        struct tm tm;
        if (localtime_r(&t, &tm)) {
          r.time = packedTime(tm);
          r.date = packedDate(tm);
        }
        // The record has 32 bits for the size, so larger files are clamped and do not wrap to a
        // small number.
        r.size = e.size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(e.size);
      }
      *records = out;
    }
    if (count) *count = static_cast<int>(entries.size());
    return MDLFILE_SUCCESS;
  });
}

int mdlFileList_fromString(StringListP* list, WCharCP text) {
  return rt::guarded<int>(-1, [&]() -> int {
    if (!list || !text) return -1;
    *list = mdlStringList_create(0, 0);
    if (!*list) return -1;
    WString expanded;
    // Expansion comes before splitting, so one configuration reference can supply several entries.
    msMacro_expandMacroExpression(&expanded, text, true, true);
    std::vector<std::u16string> names;
    for (const std::u16string& entry : listEntries(expanded.str())) {
      std::u16string full = isAbsolute(entry) ? entry : joinFolder(currentFolder(), entry);
      for (char16_t& c : full)
        if (c == u'/') c = u'\\';
      size_t cut = full.size();
      while (cut > 0 && !isSep(full[cut - 1])) --cut;
      // Only the part behind the last separator is checked for wildcards. listing returns bare
      // names, so the folder text up to cut is put back in front: "C:\d\*.txt" matching a.txt
      // gives "C:\d\a.txt".
      if (win_hasWildcard(full.c_str() + cut)) {
        for (const rt_wfinddata64_t& e : listing(full.c_str(), false)) names.push_back(full.substr(0, cut) + e.name);
      } else if (isRegularFile(full)) {
        names.push_back(full);
      }
    }
    for (const std::u16string& n : names) {
      int index = -1;
      if (mdlStringList_insertMember(&index, *list, -1, 1) != 0) break;
      mdlStringList_setMember(*list, index, n.c_str(), nullptr);
    }
    // The count is read from the list itself, so it stays right when an insertion fails and ends
    // the loop early.
    return mdlStringList_size(*list);
  });
}

int mdlFile_copy(WCharCP dst, WCharCP src) {
  // The two functions take their arguments in opposite order: win_copyFile expects the source
  // first.
  return win_copyFile(src, dst, 0) == 0 ? MDLFILE_SUCCESS : MDLFILE_ERROR;
}

int mdlFile_findRelativePath(WCharP relative, WCharCP target, WCharCP base) {
  return rt::guarded<int>(MDLFILE_ERROR, [&]() -> int {
    if (!relative || !target || !base) return MDLFILE_ERROR;
    Route t = routeOf(rt::view(target)), b = routeOf(rt::view(base));
    // A relative path has an empty root, so it is handled here like a different drive or share.
    if (t.root.empty() || b.root.empty() || !sameRoot(t.root, b.root)) {
      // The copy lets relative and target be the same buffer.
      std::u16string same(rt::view(target));
      return putName(same, relative) ? MDLFILE_SUCCESS : MDLFILE_ERROR;
    }
    size_t common = 0;
    while (common < t.elements.size() && common < b.elements.size() && t.elements[common] == b.elements[common])
      ++common;
    std::u16string out;
    // For target "C:\a\b\x.txt" and base "C:\a\c\d" one element is common, so c and d give
    // "..\..\" and the result is "..\..\b\x.txt".
    for (size_t i = common; i < b.elements.size(); ++i) out += u"..\\";
    for (size_t i = common; i < t.elements.size(); ++i) {
      out += t.elements[i];
      if (i + 1 < t.elements.size() || t.trailingSeparator) out += u'\\';
    }
    // Target and base are the same folder; an empty result would look like a failure.
    if (out.empty()) out = u".";
    return putName(out, relative) ? MDLFILE_SUCCESS : MDLFILE_ERROR;
  });
}

int mdlFile_resolveRelativePath(WCharP out, size_t outSize, WCharCP relative, WCharCP base) {
  return rt::guarded<int>(MDLFILE_ERROR, [&]() -> int {
    if (!out || outSize == 0 || !relative || !base) return MDLFILE_ERROR;
    std::u16string_view rel = rt::view(relative);
    // "..\x" against "C:\a\b" is joined to "C:\a\b\..\x" and then folds to "C:\a\x". A relative
    // path such as "\x" counts as absolute and does not take over the drive of base.
    std::u16string combined = isAbsolute(rel) ? std::u16string(rel) : joinFolder(std::u16string(rt::view(base)), rel);
    return putName(textOf(routeOf(combined)), out, outSize) ? MDLFILE_SUCCESS : MDLFILE_ERROR;
  });
}

int mdlFile_createWatchList(FileWatchList** list) {
  return rt::guarded<int>(MDLFILE_ERROR, [&]() -> int {
    if (!list) return MDLFILE_ERROR;
    *list = new FileWatchList;
    return MDLFILE_SUCCESS;
  });
}

// Entries are matched by exact text, so another case or another separator makes a separate entry
// for the same file.
int mdlFile_updateWatchList(FileWatchList* list, WCharCP file, bool add) {
  return rt::guarded<int>(MDLFILE_ERROR, [&]() -> int {
    if (!list || !file || !*file) return MDLFILE_ERROR;
    std::u16string path(rt::view(file));
    for (auto it = list->entries.begin(); it != list->entries.end(); ++it) {
      if (it->path != path) continue;
      // Adding a listed file again makes its present state the new starting point, and changes not
      // yet reported are dropped.
      if (add) it->seen = stateOf(it->os);
      else list->entries.erase(it);
      // Returning at once matters after erase, which invalidates the iterator the loop would
      // advance.
      return MDLFILE_SUCCESS;
    }
    if (!add) return MDLFILE_ERROR;
    std::string os = rt::osPath(path);
    // The file need not exist yet; it is then stored as missing and reported as created once it
    // appears.
    list->entries.push_back(FileWatchList::Entry{path, os, stateOf(os)});
    return MDLFILE_SUCCESS;
  });
}

int mdlFile_getWatchedFileChanges(FileWatchList* list, FileChangeFunc func, void* userData) {
  if (!list) return 0;
  int changes = 0;
  for (FileWatchList::Entry& e : list->entries) {
    FileState now = stateOf(e.os);
    if (now == e.seen) continue;
    FileChangeRecord rec;
    // Two missing states compare equal and were skipped above, so a file not seen before must
    // exist now. What is left after the deleted case existed both times and is a modification.
    rec.kind = !e.seen.exists ? FILECHANGE_Created : !now.exists ? FILECHANGE_Deleted : FILECHANGE_Modified;
    rec.lastWriteTime = now.mtimeNs / 1000000000;
    rec.size = now.size;
    // The new state is stored before func runs, so each change is reported once whatever func
    // returns.
    e.seen = now;
    ++changes;
    // func must not add or remove entries of this list, because the loop is still walking them.
    // The record is a local and is valid only during the call.
    if (func) func(e.path.c_str(), &rec, userData);
  }
  return changes;
}

void mdlFile_deleteWatchList(FileWatchList* list) { delete list; }

}  // extern "C"
