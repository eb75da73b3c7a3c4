// qvUserPref: small per-user values kept as resources in the host's user-preference file: an
// integer is a resource of type 'Intg' of 4 bytes, a text a resource of type 'Chr#' of 8-bit
// characters, both under a caller-chosen resource id. The file is opened and closed within each
// call. Results: 0, the host's status of the write or add, or 32768.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// 0 with the integer; 32768 for a null out, when the file cannot be opened or there is no such
// resource.
int qvUserPref_LoadIntUserPrefResource(int* value, int resourceId);
// Replaces the resource's value, or adds the resource. The host's status; 32768 when the file
// cannot be opened.
int qvUserPref_SaveIntUserPrefResource(int value, int resourceId);
// At most size bytes of the text into buffer (size bytes), always terminated at its last byte.
// 0; 32768 for a missing buffer, when the file cannot be opened or there is no such resource.
int qvUserPref_LoadStringUserPrefResource(char* buffer, int size, int resourceId);
// Stores the text of the caller's buffer of size bytes: into the existing resource when the
// text and its terminator fit, else as the resource at size bytes. The host's status; 32768 for
// a missing text or when the file cannot be opened.
int qvUserPref_SaveStringUserPrefResource(const char* text, int size, int resourceId);

}  // extern "C"
