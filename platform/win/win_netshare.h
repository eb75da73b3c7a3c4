// win_netshare: network shares of a computer (NetShareAdd, NetShareDel, NetShareEnum,
// NetApiBufferFree), over Samba's user shares.
//
// Owns adding, deleting and listing the disk shares of the local computer through the Samba
// program `net usershare` (add, delete, info), started with an argument vector, never a shell.
// The Samba configuration it reads is the system's unless a private smb.conf is named
// (win_netShareSetConfig, else $WIN_SMB_CONF), so tests and installations can keep their shares
// in a folder of their own. Only the local computer's shares are within reach: a server name
// other than the local computer's gives WIN_ERROR_BAD_NETPATH.
//
// What Samba keeps of a share: its name (compared without case), folder, remark and access
// list. Guests are never admitted. The access bits, the use limit and the current uses of the
// Windows record are not kept (Windows ignores the access bits under user-level security too);
// listings report 0, -1 and 0 for them. Listings come sorted by name without case, so they are
// the same on every call.
#pragma once

#include <cstdint>

extern "C" {

// Error numbers of the network services beyond win_error.h.
enum {
  WIN_ERROR_INVALID_LEVEL = 124,
  WIN_NERR_UnknownDevDir = 2116,   // the folder does not exist
  WIN_NERR_RedirectedPath = 2117,  // the folder is a redirected resource
  WIN_NERR_DuplicateShare = 2118,  // the share name is in use
  WIN_NERR_NetNameNotFound = 2310, // no share of that name
};

enum { WIN_STYPE_DISKTREE = 0 };          // a shared folder
enum { WIN_ACCESS_ALL = 127 };            // every access bit of the record
enum { WIN_SHARE_LEVEL_2 = 2, WIN_SHARE_LEVEL_502 = 502 };

// The access a trustee gets to a share.
enum { WIN_SHARE_READ = 1, WIN_SHARE_FULL = 2, WIN_SHARE_DENY = 3 };

// Well-known trustees (security identifiers as text).
#define WIN_SID_EVERYONE u"S-1-1-0"
#define WIN_SID_ADMINISTRATORS u"S-1-5-32-544"

// One entry of a share's access list.
struct win_ShareAce {
  char16_t* trustee;  // a security identifier, "S-1-..."
  uint32_t access;    // WIN_SHARE_READ, WIN_SHARE_FULL or WIN_SHARE_DENY
};

// A share, as the levels 2 and 502 describe it. Level 502 adds the access list; level 2 leaves
// the access to the server's default.
struct win_ShareInfo {
  char16_t* netname;
  uint32_t type;            // WIN_STYPE_DISKTREE
  char16_t* remark;
  uint32_t permissions;     // access bits (not kept)
  int32_t maxUses;          // -1: unlimited (not kept)
  uint32_t currentUses;     // (not kept)
  char16_t* path;           // the local folder, Windows syntax
  char16_t* password;       // share passwords do not exist here: must be null or empty
  struct win_ShareAce* access;  // level 502
  uint32_t accessCount;         // level 502
};

// Adds a share (NetShareAdd) of level 2 or 502 on server (null, empty, ".", "localhost" or the
// local computer's name, with or without a leading "\\"). The folder must be an absolute path of
// an existing folder. 0, or: WIN_ERROR_INVALID_LEVEL, WIN_ERROR_INVALID_PARAMETER (no record,
// name or folder, a password, a bad access entry), WIN_ERROR_INVALID_NAME (a name with any of
// %<>*?|/\+=;:", a name starting with "-", or a relative folder), WIN_NERR_UnknownDevDir, WIN_NERR_DuplicateShare,
// WIN_ERROR_BAD_NETPATH (another computer), WIN_ERROR_ACCESS_DENIED (a folder this user may not
// share), WIN_ERROR_NOT_SUPPORTED (no Samba, or user shares switched off). *parmError (may be
// null) is not used and set to 0.
int win_netShareAdd(const char16_t* server, uint32_t level, const struct win_ShareInfo* info,
                    uint32_t* parmError);

// Deletes a share (NetShareDel). 0, WIN_NERR_NetNameNotFound, WIN_ERROR_BAD_NETPATH,
// WIN_ERROR_INVALID_PARAMETER or WIN_ERROR_NOT_SUPPORTED.
int win_netShareDel(const char16_t* server, const char16_t* netname);

// Lists every share of server (NetShareEnum, levels 2 and 502, no size limit) into one new
// buffer freed with win_netApiBufferFree; *count gets the number of records. 0 (an empty list
// gives a null buffer), WIN_ERROR_INVALID_LEVEL, WIN_ERROR_INVALID_PARAMETER, WIN_ERROR_BAD_NETPATH
// or WIN_ERROR_NOT_SUPPORTED.
int win_netShareEnum(const char16_t* server, uint32_t level, struct win_ShareInfo** buffer,
                     uint32_t* count);

// Frees a buffer of win_netShareEnum (null is allowed). Always 0.
int win_netApiBufferFree(void* buffer);

// The security identifier of the current user ("S-1-22-1-<uid>", Samba's form for a local
// account) into out (outSize units). 0 or WIN_ERROR_INSUFFICIENT_BUFFER.
int win_getCurrentUserSid(char16_t* out, uint32_t outSize);

// Names the Samba configuration file (Windows or system syntax; null: back to $WIN_SMB_CONF,
// else Samba's own default).
void win_netShareSetConfig(const char16_t* smbConf);

}  // extern "C"
