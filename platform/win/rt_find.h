// rt_find: the runtime's wide file search (_wfindfirst64 / _wfindnext64 / _findclose) and the
// Windows wildcard match it uses.
//
// Owns the listing of the entries of one folder that match a pattern, with the MSVC runtime's
// record and semantics: wildcards ("*", "?") only in the last element, matched without regard to
// case, a pattern ending in ".*" also matching names without an extension, "." and ".." listed
// when the pattern matches them. A pattern without wildcards names one entry exactly (names are
// case-sensitive on this file system). Entries come in name order, compared without case.
// Relies on opendir/stat; paths are Windows syntax, turned into system paths by rt_osPath.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Attribute bits of the runtime's find record.
enum {
  RT_A_NORMAL = 0x00,
  RT_A_RDONLY = 0x01,  // the current user may not write the entry
  RT_A_HIDDEN = 0x02,  // the name begins with '.' (other than "." and "..")
  RT_A_SYSTEM = 0x04,
  RT_A_SUBDIR = 0x10,
  RT_A_ARCH = 0x20,  // every regular file
};

// The runtime's _wfinddata64_t. Times are seconds since 1 January 1970 (UTC); time_create is
// the birth time where the file system records one, else the last-write time.
struct rt_wfinddata64_t {
  uint32_t attrib;
  int64_t time_create;
  int64_t time_access;
  int64_t time_write;
  int64_t size;
  char16_t name[260];
};

// Starts a search; fills the first entry and returns a handle for rt_wfindnext64, or -1 with
// errno ENOENT when nothing matches and EINVAL for a null or empty pattern or record.
intptr_t rt_wfindfirst64(const char16_t* pattern, struct rt_wfinddata64_t* data);
// The next entry: 0, or -1 with errno ENOENT when there is none and EINVAL for a bad handle.
int rt_wfindnext64(intptr_t handle, struct rt_wfinddata64_t* data);
// Ends a search: 0, or -1 with errno EINVAL for a bad handle.
int rt_findclose(intptr_t handle);

// The Windows wildcard match of one name: "*" any run of characters, "?" one character, compared
// without case; a pattern ending in ".*" also matches the name without any extension, so "*.*"
// matches every name. Null pattern or name gives 0.
int win_matchWildcard(const char16_t* pattern, const char16_t* name);

// True when the text holds "*" or "?".
int win_hasWildcard(const char16_t* text);

}  // extern "C"
