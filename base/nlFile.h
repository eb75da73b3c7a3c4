// nlFile: the base library's file functions that know file formats or the shell: recognising a
// V8 design file (an OLE compound file whose root storage holds the storage "Dgn-Md") and
// reading its document properties as text, reading a colour table file, testing that a file
// exists or lies on a network drive, the short form of a path, quoting a path for a command
// line, and starting a program.
//
// 8-bit paths are multibyte text of the current locale. Status: 0, 0x8000, or the system's error
// code where a function says so.
#pragma once

#include <cstdint>

extern "C" {

// 1 when the file is a V8 design file, else 0.
int nlFile_isV8Dgn(const char* path);
// The document property of that name (the summary set, then the document-summary set, then the
// user-defined properties; names compare exactly) as text into out (at least 1024 bytes, emptied
// first). 1 when found, else 0. Failures print a diagnostic line on standard output.
int dgnV8_getProperty(const char* path, const char* propertyName, char* out);
// The 256 red, green and blue triples of a colour table file into rgb (768 bytes, in file order).
// 0; 0x8000 for a null argument, a file that does not open, or one shorter than 768 bytes (the
// triples read so far stay).
int msapiFile_readColourTableToRGBArray(unsigned char* rgb, const char* path);
// 1 when something matches the path (wildcards allowed), else 0.
int nlFile_fileExists(const char* path);
// 1 when the path lies on a network drive, else 0 (also for a null or empty path).
int nlFile_isDeviceRemote(const char16_t* rootPath);
// The short form of an existing path into out (260 bytes): 0, or the system's error code with
// out emptied; 0x8000 for a null argument.
int qvWin32_getShortPathName(const char* longPath, char* out);
// The path quoted for a command line into out (room for three times the path): perElement
// quotes each folder or name holding a blank and drops a trailing backslash; otherwise a path
// holding a blank is quoted whole, its own quotes removed. 0, or 0x8000 for a null argument or
// an empty path.
int qvFile_quotePathA(char* out, const char* path, bool perElement);
// Starts a program (or opens a document) with the parameters (a command-line text split into an
// argument vector; null counts as empty). Nothing goes through a command processor: the flag
// commandProcessor only asks for the program's window to be shown. With wait the call returns
// when the program has ended. 0; 0x8000 for a null program; the system's error code, its message
// text in errorText (256 characters, may be null).
int qvFile_launchApplication(const char16_t* program, const char16_t* parameters, bool commandProcessor,
                             bool wait, bool reserved, void* parentWindow, char16_t* errorText);

}  // extern "C"
