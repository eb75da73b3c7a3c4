// rt_stream: the runtime's file streams with MSVC text-mode and encoding semantics.
//
// Owns the opaque rt_FILE and its byte and wide I/O. Modes are the MSVC runtime's: "r", "w",
// "a", each with "+", then "t" (default) or "b", then optionally ", ccs=UTF-8",
// ", ccs=UTF-16LE" or ", ccs=UNICODE" (the same as UTF-16LE). Text mode writes LF as CR LF and
// drops the CR of CR LF on read; a Ctrl-Z (0x1A) ends a text-mode file on read. Wide I/O encodes
// as the stream's encoding: the current locale's multibyte text (no ccs), UTF-8 or UTF-16LE
// (ccs; a byte-order mark is written when the file is created or truncated, or appended to while
// empty, and skipped on read), raw UTF-16LE code units in binary mode. "b" with a ccs keeps the
// ccs encoding and drops only the line-end translation. Byte I/O (rt_fgets, rt_fread, ...)
// moves the file's bytes, with the line-end rules in text mode, whatever the encoding.
// Relies on the C library's FILE for buffering; wide paths go through rt_osPath. A stream is
// used by one thread at a time.
//
// Null streams: every function returns its failure value (null, EOF, 0, -1) on a null stream.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

typedef struct rt_FILE rt_FILE;

// Null with errno set for a mode the runtime does not accept or a file that cannot be opened.
rt_FILE* rt_wfopen(const char16_t* path, const char16_t* mode);
rt_FILE* rt_fopen(const char* path, const char* mode);
// _fdopen: a stream over an open descriptor, which the stream then owns (rt_fclose closes it);
// null with errno set (the descriptor stays open) for a bad mode or descriptor.
rt_FILE* rt_fdopen(int fd, const char* mode);
// Flushes and closes; 0 or EOF. The standard streams are flushed but stay open.
int rt_fclose(rt_FILE* f);

// Standard output and error: locale multibyte encoding; line ends are written as "\n", the
// convention of a Linux console and of programs reading our output through a pipe.
rt_FILE* rt_stdout(void);
rt_FILE* rt_stderr(void);

// Wide I/O (see the encodings above). rt_fgetwc returns 0xFFFF (WEOF) at end of file, rt_fputwc
// the unit written or WEOF; rt_fputws 0 or -1 (EOF). Text the stream's encoding cannot decode
// reads as U+FFFD. A high surrogate written alone waits for its low surrogate so that pairs
// written one unit at a time encode as one character.
char16_t* rt_fgetws(char16_t* buf, int n, rt_FILE* f);
int rt_fputws(const char16_t* s, rt_FILE* f);
uint16_t rt_fgetwc(rt_FILE* f);
uint16_t rt_fputwc(char16_t c, rt_FILE* f);
// Writes count units of text as the stream's mode asks; returns count, or -1 on an error
// (a unit the locale cannot represent, a write failure).
int rt_fwriteWide(rt_FILE* f, const char16_t* text, size_t count);

// Byte I/O; text mode applies the line-end rules.
char* rt_fgets(char* buf, int n, rt_FILE* f);
int rt_fputs(const char* s, rt_FILE* f);
size_t rt_fread(void* buf, size_t size, size_t count, rt_FILE* f);
size_t rt_fwrite(const void* buf, size_t size, size_t count, rt_FILE* f);

// Position, in bytes of the file. origin is SEEK_SET, SEEK_CUR or SEEK_END.
int rt_fseek(rt_FILE* f, int64_t offset, int origin);
int64_t rt_ftell(rt_FILE* f);
void rt_rewind(rt_FILE* f);
int rt_feof(rt_FILE* f);
int rt_ferror(rt_FILE* f);
int rt_fflush(rt_FILE* f);

}  // extern "C"

#define RT_WEOF ((uint16_t)0xFFFF)
