// win_library: libraries loaded into the process by path (LoadLibrary, GetProcAddress,
// FreeLibrary). A Windows library name "X.dll" is this platform's shared library "libX.so"
// in the same folder when no file of the given name exists.
#pragma once

extern "C" {

// Loads the library at path (Windows or system syntax); null when there is none or it cannot
// be loaded.
void* win_loadLibrary(const char16_t* path);
// The address of an exported function; null when the library does not export the name.
void* win_getProcAddress(void* library, const char* name);
// Unloads a library win_loadLibrary returned; null is accepted.
void win_freeLibrary(void* library);

}  // extern "C"
