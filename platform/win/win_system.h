// win_system: known folders, computer and user names, the current folder and the Windows
// version, as the Windows services report them.
//
// Known folders are the XDG locations of the user (see platform/win/README.md for the table);
// every folder can be overridden, for tests and for installations that put things elsewhere.
// Paths come back in Windows syntax (`\` separators) without a trailing separator. Names come
// from the system's user database and host name. The Windows version is answered as the newest
// version of the system the services stand for.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Known folders (the shell's folder ids).
enum {
  WIN_FOLDER_RoamingAppData = 0,  // $XDG_CONFIG_HOME, else ~/.config
  WIN_FOLDER_LocalAppData = 1,    // $XDG_DATA_HOME, else ~/.local/share
  WIN_FOLDER_ProgramData = 2,     // the first of $XDG_CONFIG_DIRS, else /etc/xdg
  WIN_FOLDER_ProgramFiles = 3,    // /opt
  WIN_FOLDER_System = 4,          // /usr/bin
  WIN_FOLDER_Windows = 5,         // /usr
  WIN_FOLDER_Documents = 6,       // ~/Documents
  WIN_FOLDER_Profile = 7,         // $HOME, else the user database's home folder
  WIN_FOLDER_Temp = 8,            // $TMPDIR, else /tmp
  WIN_FOLDER_Count = 9
};

// The folder into out (outSize units with the terminator). 0; WIN_ERROR_INVALID_PARAMETER for
// an unknown id or a null buffer; WIN_ERROR_INSUFFICIENT_BUFFER when it does not fit (out is
// left as it was).
int win_getKnownFolder(int folder, char16_t* out, size_t outSize);
// Overrides a folder (Windows or system syntax); null or empty goes back to the default.
int win_setKnownFolder(int folder, const char16_t* path);

// The computer's host name. 0, WIN_ERROR_INSUFFICIENT_BUFFER (out emptied), or an error.
int win_getComputerName(char16_t* out, size_t outSize);
// The account name of the current user (the user database, else $USER/$LOGNAME).
int win_getUserName(char16_t* out, size_t outSize);
// The display name of the current user: the full-name field of the user database. 0, or
// WIN_ERROR_NONE_MAPPED when the account has none (out emptied).
int win_getUserDisplayName(char16_t* out, size_t outSize);

// The process's current folder in Windows syntax. 0, WIN_ERROR_INSUFFICIENT_BUFFER or an error.
int win_getCurrentDirectory(char16_t* out, size_t outSize);
// Changes the process's current folder. 0 or an error.
int win_setCurrentDirectory(const char16_t* path);

// The Windows version the services report: the newest version, 10.0 build 26100.
struct win_Version {
  uint32_t major;
  uint32_t minor;
  uint32_t build;
  uint32_t servicePackMajor;
};
void win_getVersion(struct win_Version* version);
// VerifyVersionInfo's "at least" test against the reported version (major, minor and service
// pack compared in that order).
int win_isVersionAtLeast(uint32_t major, uint32_t minor, uint32_t servicePackMajor);
// The four parts of the product version of a system file. Only the system's core library
// ("kernel32.dll", compared without case) is known; it reports major, minor, build and 0.
// 0, or WIN_ERROR_FILE_NOT_FOUND for any other name.
int win_getSystemFileVersion(const char16_t* fileName, uint16_t parts[4]);

// The debug output (the system's OutputDebugString): the text goes to the standard error stream
// while a debugger is attached (a tracer, as Linux reports it) or while QV_DEBUG_OUTPUT is set
// in the environment (standing for a debug-output monitor), and is dropped otherwise. Wide text
// is written in the locale's form ('?' for what it cannot hold). A null text writes nothing.
void win_outputDebugString(const char16_t* text);
void win_outputDebugStringA(const char* text);

}  // extern "C"
