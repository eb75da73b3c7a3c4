// Sharewell: the library the product's installer loads to prepare the server folder the clients
// use: it shares a folder given as a UNC-style path, lists the shares of a computer and finds the
// folder behind a share. These four functions are its whole interface (C linkage, UTF-16 text);
// every message the user sees is a message box.
//
// Buffer sizes the caller provides (in UTF-16 units, terminator included):
//   AddNetworkShare      errorText: SHAREWELL_ERROR_TEXT_CHARS
//   GetAllNetworkShares  list: listSize (stated by the caller)
//   GetNetworkShareDir   folder: SHAREWELL_PATH_CHARS
//   TestStringFunc       text: SHAREWELL_TEST_TEXT_CHARS
// Nothing longer is ever written; input too long for the library's buffers is refused.
//
// Not reentrant: the library keeps the results of its path functions in two module buffers.
#pragma once

#define SHAREWELL_EXPORT __attribute__((visibility("default")))

// Texts of up to 999 units are taken (share names, paths, computer names); the composed error
// text of AddNetworkShare always fits in SHAREWELL_ERROR_TEXT_CHARS.
#define SHAREWELL_TEXT_CHARS 1000
#define SHAREWELL_PATH_CHARS 1000
#define SHAREWELL_ERROR_TEXT_CHARS 4096
#define SHAREWELL_TEST_TEXT_CHARS 32

extern "C" {

// Shares the folder of uncPath under shareName: "\\SRV\E\Std\Client" shares E:\Std\Client on
// SRV, a path without a backslash pair shares that path on the local computer. A share of the
// same name on that computer is replaced (and the replacement reported in a box); when the new
// share cannot be made the old one is put back. The share admits everyone to read, and the
// administrators and the installing user to change. 1 when the share was added; 0 otherwise,
// with the reason in errorText (may be null) and in a warning box.
SHAREWELL_EXPORT int AddNetworkShare(const char16_t* shareName, const char16_t* uncPath, char16_t* errorText);

// The names of computer's shares (null: the local computer's) joined by ";", without the
// administrative shares IPC$, C, C$, D, D$, PRINT$ and ADMIN$ (letter case ignored), as many as
// fit in listSize units. The number listed, or -1 when there is no list or the shares cannot be
// listed.
SHAREWELL_EXPORT int GetAllNetworkShares(char16_t* list, int listSize, const char16_t* computer);

// The local folder of the local computer's share of exactly that name (letter case counts) into
// folder: the length of the share name when found and folder is given, 0 otherwise (folder is
// then emptied), -1 when the shares cannot be listed or the folder does not fit.
SHAREWELL_EXPORT int GetNetworkShareDir(const char16_t* shareName, char16_t* folder);

// Writes "Testing Sharewell.dll..." into text (may be null), shows it in a box and returns the
// box's answer.
SHAREWELL_EXPORT int TestStringFunc(char16_t* text);

}  // extern "C"
