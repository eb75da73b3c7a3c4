// win_profile: INI profile strings with the semantics of the Windows profile-string API.
//
// Owns reading and writing "key=value" lines in "[section]" groups of an INI file. Sections and
// keys compare without case; values are read with surrounding blanks removed and one pair of
// matching surrounding quotes (' or ") taken off. Files are UTF-8 (a byte-order mark is skipped)
// or UTF-16LE with its mark, and keep their encoding and their other lines when written; new
// lines end in CR LF. Writes replace the file atomically under an advisory lock. A file name
// without a folder is looked up in the Windows folder (win_getKnownFolder), as the system does.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// GetPrivateProfileString: copies the value of key in section into out (size units), or the
// default (trailing blanks removed; null counts as empty) when the file, section or key is
// missing. With a null key: every key of the section; with a null section: every section name;
// each name then ends with a terminator and the list with a second one. A value cut to fit
// returns size - 1, a cut list size - 2. Returns the number of units copied without the final
// terminator; 0 for a null or empty buffer.
uint32_t win_getPrivateProfileString(const char16_t* section, const char16_t* key,
                                     const char16_t* defaultValue, char16_t* out, uint32_t size,
                                     const char16_t* file);
// The same with 8-bit texts in the current locale's multibyte encoding (sizes in bytes; a
// character is never cut in half).
uint32_t win_getPrivateProfileStringA(const char* section, const char* key,
                                      const char* defaultValue, char* out, uint32_t size,
                                      const char* file);

// WritePrivateProfileString: sets key=value in section (creating the file and the section);
// a null value deletes the key, a null key deletes the section. Returns 0, or a Windows error
// (WIN_ERROR_INVALID_PARAMETER for a null section or file, or a name or value with a line break).
int win_writePrivateProfileString(const char16_t* section, const char16_t* key,
                                  const char16_t* value, const char16_t* file);
int win_writePrivateProfileStringA(const char* section, const char* key, const char* value,
                                   const char* file);

}  // extern "C"
