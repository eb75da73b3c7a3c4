// win_registry: the registry stand-in, a file store under the user's configuration folder.
//
// Owns reading and writing typed values under the roots HKCR, HKCC, HKCU, HKLM and HKU (the
// long HKEY_... names are accepted too). Each root is one text file in the store folder; the
// machine roots HKLM and HKCR have a 32-bit and a 64-bit view, kept in separate files named by
// the view (HKLM-32.reg, HKLM-64.reg); the other roots are shared by both views, as Windows shares
// them. The default view is the 64-bit one. Key and value names compare without case. The file
// format is in platform/win/README.md. Writers serialise on an advisory lock and replace the
// file atomically, so readers in other processes see the old or the new store whole.
//
// Store folder: win_regSetStoreFolder, else $WIN_REGISTRY_DIR, else <RoamingAppData>/winregistry.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Value types (the registry's numbers).
enum {
  WIN_REG_NONE = 0,
  WIN_REG_SZ = 1,
  WIN_REG_EXPAND_SZ = 2,
  WIN_REG_BINARY = 3,
  WIN_REG_DWORD = 4,
  WIN_REG_MULTI_SZ = 7,
  WIN_REG_QWORD = 11,
};

// Views: the caller's default (64-bit), the 32-bit view, the 64-bit view.
enum { WIN_REG_VIEW_DEFAULT = 0, WIN_REG_VIEW_32 = 1, WIN_REG_VIEW_64 = 2 };

// Reads a value (RegQueryValueEx). String types come back as UTF-16 with their terminator (a
// multi-string ends with two), sizes in bytes. With data null only *dataSize (the size needed)
// and *type are filled. 0; WIN_ERROR_FILE_NOT_FOUND for a missing key or value;
// WIN_ERROR_MORE_DATA when *dataSize is too small (*dataSize then holds the size needed);
// WIN_ERROR_INVALID_PARAMETER for an unknown root or a null size.
int win_regQueryValue(const char16_t* root, const char16_t* subKey, const char16_t* valueName,
                      int view, uint32_t* type, void* data, uint32_t* dataSize);

// Writes a value, creating the key and its parents (RegSetValueEx). String data is UTF-16; a
// missing terminator is supplied. A null or empty value name is the key's default value.
// 0, WIN_ERROR_INVALID_PARAMETER, or the error of writing the store.
int win_regSetValue(const char16_t* root, const char16_t* subKey, const char16_t* valueName,
                    int view, uint32_t type, const void* data, uint32_t dataSize);

// Deletes one value: 0 or WIN_ERROR_FILE_NOT_FOUND.
int win_regDeleteValue(const char16_t* root, const char16_t* subKey, const char16_t* valueName,
                       int view);
// Deletes a key with its sub-keys and values: 0 or WIN_ERROR_FILE_NOT_FOUND.
int win_regDeleteTree(const char16_t* root, const char16_t* subKey, int view);

// Points the store at a folder (null: back to the environment or the default).
void win_regSetStoreFolder(const char16_t* folder);

}  // extern "C"
