// nlProfile: INI-file values (8-bit texts in the current locale) through the platform's
// profile-string service: sections and keys compare without case; a file name without a folder
// is looked up in the Windows folder, as the system does.
#pragma once

#include <cstdint>

extern "C" {

// The value of key in section into out (size bytes), or the default when the file, section or
// key is missing; the number of characters copied. 0x8000 for a null output or default.
int nlProfile_getProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                               uint32_t size, const char* iniFile);
// Sets key=value in section (creating the file and the section): 0; the system's error code on
// failure; 0x8000 for a null key or value.
int nlProfile_writeProfileString(const char* section, const char* key, const char* value, const char* iniFile);

}  // extern "C"
