// qvTextFile: text files read and written line by line through one caller-owned record.
//
// A file opens for reading, writing or appending; reading and appending detect its byte-order
// mark. 8-bit (locale) and UTF-8 files go through a runtime stream decoded here; UTF-16 and
// UTF-32 files go to the host's text-file object (BeTextFile). Exactly one of the two is in use
// for an open file. Lines come back as wide text (caller buffer or new heap text) or as 8-bit
// text; heap lines are freed with qvTextFile_freeTString / qvTextFile_freeAString.
// Status: 0, or 32768 for failure, for null arguments and at the end of the file.
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"
#include "platform/rt_stream.h"

class BeTextFile;

// readFlags (reading and appending) and writeFlags (writing).
enum {
  QVTEXTFILE_FLAG_Utf8 = 1,     // the text is UTF-8
  QVTEXTFILE_FLAG_Utf16 = 2,    // a UTF-16 byte-order mark was found
  QVTEXTFILE_FLAG_Utf32 = 4,    // a UTF-32 byte-order mark was found
  QVTEXTFILE_FLAG_HasMark = 8,  // a byte-order mark was present / written
};

// Open modes.
enum {
  QVTEXTFILE_MODE_Read = 0,
  QVTEXTFILE_MODE_Write = 1,
  QVTEXTFILE_MODE_Append = 2,
};

// Caller-owned; qvTextFile_openExt clears it before use.
struct QVTextFile {
  uint32_t readFlags;
  uint32_t writeFlags;
  rt_FILE* stream;        // 8-bit and UTF-8 files
  BeTextFile* hostFile;   // UTF-16 and UTF-32 files, or when no stream could be opened
};

extern "C" {

// Opens path in mode 0, 1 or 2; utf8 selects UTF-8 for text without a mark and for new files.
int qvTextFile_openExt(QVTextFile* file, WCharCP path, int mode, bool utf8);
int qvTextFile_open(QVTextFile* file, WCharCP path, int mode);
// The stream's close result, 0 after closing the host object, 32768 when not open.
int qvTextFile_close(QVTextFile* file);

// The next line into a wide buffer of n characters (cut to n - 1); the line end stays only when
// keepLineEnd is 1. 32768 at the end of the file (text then empty).
int qvTextFile_getTString(WCharP text, int n, QVTextFile* file, int keepLineEnd);
// The next line, line end removed, as a new wide heap text (*text null until a line is read).
int qvTextFile_getTStringP(QVTextFile* file, WCharP* text);
// The next line in the locale's code page into a buffer of n bytes.
int qvTextFile_getAString(char* text8, int n, QVTextFile* file, int keepLineEnd);
// The next line with the file's own bytes as a new 8-bit heap text; an empty line gives an empty
// text with 0, only the end of the file gives 32768.
int qvTextFile_getAStringP(QVTextFile* file, char** text8);
int qvTextFile_freeTString(WCharP* text);
int qvTextFile_freeAString(char** text8);

// Writes the text and a line end unless noLineEnd is 1.
int qvTextFile_putString(QVTextFile* file, WCharCP text, int noLineEnd);
// Writes one formatted line (any length).
int qvTextFile_putStringV(QVTextFile* file, WCharCP format, ...);
// Writes formatted text, with a line end unless noLineEnd is 1; 0 for a null file.
int qvTextFile_putStringExtV(QVTextFile* file, WCharCP format, int noLineEnd, ...);
// The host object's position; 0 when the file uses a stream or is not open.
int64_t qvTextFile_getPosition(QVTextFile* file);

}  // extern "C"
