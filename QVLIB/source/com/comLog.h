// comLog: the plug-in's general log and its named logs.
//
// Owns one general log file ("General.log" in the log folder unless QUORVEX_LOG_FILE names
// another) written in named sections that nest, and separate named log files in the same folder
// for single actions. A line or section of level L is written when L is at most the debug
// threshold (_QUORVEX_LOG_FILE_DEBUGLEVEL, 0 until read). Files are written in text mode in the
// locale's code page, so each line feed becomes CR LF; time stamps are qvMisc_getAsciiTime texts.
// A file larger than QUORVEX_LOG_FILE_MAXSIZE kilobytes (default 10240) is emptied when opened.
//
// Calling order: every comLog_begin is matched by one comLog_end with the same name and level,
// innermost first; comLog_print writes into whatever section is open. Named logs are independent
// of sections: comLog_openNamedLog, comLog_printToFile(Always), comLog_closeNamedLog.
#pragma once

#include "host/text/HostTypes.h"
#include "platform/rt_stream.h"

extern "C" {

// --- the general log ----------------------------------------------------------------------------
// Opens a section (opening the file for the outermost one). 0, or 0x8000 when the file cannot be
// opened.
int comLog_begin(WCharCP name, int level);
// Closes a section (closing the file after the outermost one). 0, or 0x8000 when the log is not
// open.
int comLog_end(WCharCP name, int level);
// Writes formatted text (at most 4096 characters, or the whole format when it is longer); with
// stamp, a time prefix "%s> " before it and a line end after it. 0 when written; 0x8000 for a
// level above the threshold, a null format or a log that is not open.
int comLog_print(bool stamp, int level, WCharCP format, ...);
// The debug threshold (read from _QUORVEX_LOG_FILE_DEBUGLEVEL at the first use), and a temporary
// one for this run (the configured value returns at the next start).
int comLog_getThreshold(void);
void comLog_setThreshold(int threshold);
// The folder of the log files.
WCharCP comLog_getFolder(void);

// --- folders that cannot be written -------------------------------------------------------------
// The folders whose files the plug-in writes.
enum { COMLOG_FOLDER_Log = 0, COMLOG_FOLDER_Settings = 1, COMLOG_FOLDER_Count = 2 };
// A file of the folder kind could not be written at path: the user is warned once a run per kind,
// on the host's error stream and in the message centre, so that lost log lines or settings do not
// go unnoticed. Nothing for an unknown kind.
void comLog_warnUnwritable(int folder, WCharCP path);

// --- named logs ---------------------------------------------------------------------------------
// <log folder>\<name>.<extension> of a name's name part and extension ("log" when it has none);
// out holds 256 characters. 0, or 0x8000 for a null argument or a log folder that cannot be read.
int comLog_buildNamedLogPath(WCharP out, WCharCP name);
// Opens a named log (the general log's path for a null name) for appending and writes its opening
// line. Null when the level is above the threshold or the file cannot be opened (reported on the
// standard output).
rt_FILE* comLog_openNamedLog(int level, WCharCP name);
// Writes the closing line, closes the stream and nulls the caller's pointer; null does nothing.
void comLog_closeNamedLog(rt_FILE** stream);
// Writes formatted text (at most 4096 characters) and flushes, when the level is at most the
// threshold; nothing for a null stream or format.
void comLog_printToFile(rt_FILE* stream, int level, WCharCP format, ...);
// The same without the level test.
void comLog_printToFileAlways(rt_FILE* stream, WCharCP format, ...);
// Opens the named log, writes one text (with stamp: time prefix and line end) and closes it.
// 0, or 0x8000 for a null name, a level above the threshold or a file that cannot be opened.
int comLog_printToNamedLog(WCharCP name, int level, bool stamp, WCharCP format, ...);

// Writes formatted text (at most 4096 characters) to an open checksum log, without a level test;
// nothing for a null stream.
void qvMath_printToHashLog(rt_FILE* stream, WCharCP format, ...);

// Test support: forgets the log's state (path, folder, threshold, maximum size, nesting) and
// closes the general log when it is open.
void comLog_resetForTests(void);

}  // extern "C"
