// nlWinAPI: the base library's Windows services: known folders, the computer name, file times,
// parent folders and folder creation, registry reads, window size, the current folder, and a
// file interface over file streams in the manner of the standard stream functions.
//
// Folder outputs are caller buffers of at least 260 wide characters, names 256. Status: 0 for
// success, 0x8000 for failure, or a Windows error code where a function says so.
//
// Stream files: an NLWINAPI_FILE handle is made by nlWinAPI_fopen (8-bit path, byte stream) or
// nlWinAPI_wfopen (wide path, wide-character stream) and owned by the caller until the close
// function destroys it and clears the caller's handle. Mode texts: "r+" reading and writing,
// "w+" writing with truncation, "a+" reading, writing and appending; otherwise each letter
// counts by itself: "r" reading, "w" writing, "a" writing and appending, "b" without line-end
// translation (text streams write LF as CR LF and read CR LF as LF). Other processes may read and
// write the file while it is open. A null handle makes every stream function give 0 or do
// nothing.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

typedef struct nlWinAPIStream* NLWINAPI_FILE;

extern "C" {

// --- folders, names, registry, directories -----------------------------------------------------
// The user's roaming application-data folder, the folder common to all users, the programs
// folder: 0, or the system's error code (buffer untouched).
int nlWinAPI_fileGetUserAppDataPath(char16_t* buffer);
int nlWinAPI_fileGetAllUsersAppDataPath(char16_t* buffer);
int nlWinAPI_fileGetProgramFilesPath(char16_t* buffer);
// native 0: the system folder; set: the Windows folder followed by "\Sysnative".
int nlWinAPI_fileGetSystem32AppDataPath(char16_t* buffer, int native);
// The computer's host name into a 256-character buffer: 0; 0x8000 for a null buffer; the
// system's error code with the buffer emptied.
int nlWinAPI_getComputerNameA(char* buffer);
int nlWinAPI_getComputerNameW(char16_t* buffer);
// The creation and last-write times (seconds since 1970) of the first file the path finds
// (wildcards allowed); each address may be null. 0 when one was filled, else 0x8000.
int nlWinAPI_getFileTimes(const char16_t* path, int64_t* creationTime, int64_t* lastWriteTime);
// The path without its last element, with a trailing backslash when addBackslash; 0x8000 for a
// null output or when nothing could be removed.
int nlWinAPI_getParentDir(char16_t* out, const char16_t* path, int addBackslash);
// Creates the folder and every missing parent: 0; 0x8000 for a null or empty path or a path
// without a parent; the runtime's error number when a folder cannot be made.
int nlWinAPI_makeDirectory(const char16_t* path);
// Reads a plain string value under the root "HKCR", "HKCC", "HKCU", "HKLM" or "HKU" (view 1: the
// 32-bit registry, 2: the 64-bit one, else the default) into out (outSize characters, cut);
// a value of another type is read but leaves out as it was. 0, or 0x8000.
int nlWinAPI_readRegistryValue(char16_t* out, const char16_t* rootKey, const char16_t* subKey,
                               const char16_t* valueName, uint32_t outSize, int view);
// Sets a window's size: there are no windows here, so every handle is refused (0x8000).
int nlWinAPI_resizeWindow(void* window, int width, int height);
// Changes the current folder: non-zero on success.
int nlWinAPI_setCurrentDirA(const char* path);
int nlWinAPI_setCurrentDirW(const char16_t* path);

// --- stream files ----------------------------------------------------------------------------------
int nlWinAPI_fopen(NLWINAPI_FILE* handle, const char* path, const char* mode);
int nlWinAPI_wfopen(NLWINAPI_FILE* handle, const char16_t* path, const char16_t* mode);
// Closes and destroys the stream and clears the handle; 0.
int nlWinAPI_fclose(NLWINAPI_FILE* handle);
int nlWinAPI_wfclose(NLWINAPI_FILE* handle);
int nlWinAPI_feof(NLWINAPI_FILE handle);
int nlWinAPI_fflush(NLWINAPI_FILE handle);
// The next character; at the end EOF (byte form) or 0 (wide form).
int nlWinAPI_fgetc(NLWINAPI_FILE handle);
char16_t nlWinAPI_fgetwc(NLWINAPI_FILE handle);
// One line of at most size - 1 characters, the line feed dropped; the buffer, or null when
// nothing was read.
char* nlWinAPI_fgets(char* buffer, int size, NLWINAPI_FILE handle);
// As nlWinAPI_fgets with at most size - 2 characters; with keepNewline a line that ended with a
// line feed gets it back.
char* nlWinAPI_readString(char* buffer, int size, NLWINAPI_FILE handle, int keepNewline);
char16_t* nlWinAPI_readWString(char16_t* buffer, int size, NLWINAPI_FILE handle, int keepNewline);
// Bytes read (size times count when the stream is good), and the advance of the write position.
size_t nlWinAPI_fread(void* buffer, size_t itemSize, size_t itemCount, NLWINAPI_FILE handle);
size_t nlWinAPI_fwrite(const void* data, size_t itemSize, size_t itemCount, NLWINAPI_FILE handle);
// origin 0 start, 1 current, 2 end; other origins do nothing. 0.
int nlWinAPI_fseek(NLWINAPI_FILE handle, int64_t offset, int origin);
int64_t nlWinAPI_ftell(NLWINAPI_FILE handle);
// Formatted 8-bit (wide) text; 0, or 0x8000 when memory runs out.
int nlWinAPI_fprintfn(NLWINAPI_FILE handle, int reserved, const char* format, ...);
int nlWinAPI_vfprintfn(NLWINAPI_FILE handle, int reserved, const char* format, va_list args);
int nlWinAPI_wvfprintfn(NLWINAPI_FILE handle, int reserved, const char16_t* format, va_list args);
// The text and, with addNewline, "\n" ("\r\n" for the wide form) unless it already ends in
// "\r\n"; the bytes written (the advance of the write position).
int nlWinAPI_writeString(const char* text, NLWINAPI_FILE handle, int addNewline);
int nlWinAPI_writeWString(const char16_t* text, NLWINAPI_FILE handle, int addNewline);

}  // extern "C"
