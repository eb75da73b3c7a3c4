// comLog: the plug-in's general log and its named logs.
//
// Design notes. One process-wide record holds the general log's stream, the nesting count, the
// debug threshold, the maximum size and the general log's path and folder.
//   closed --comLog_begin--> open, nesting 0 (the outermost section; the file is opened "a+", or
//                            "w+" when it is larger than the maximum)
//   open   --comLog_begin--> open, nesting + 1 (an inner section: interruption line, begin line)
//   open   --comLog_end----> nesting 0: closed; else nesting - 1 (end line, resuming line)
// Invariants: the stream is non-null exactly while a section is open; the nesting is 0 whenever
// only the outermost section is open; the path, once read, stays for the life of the plug-in, as
// do the threshold and the maximum size, which are read when the first log file is opened.
// Lines of level L are written only when L is at most the threshold.
#include "com/comLog.h"

#include <cstdarg>
#include <cstdint>

#include "host/app/AppLoader.h"
#include "host/output/MessageCenter.h"
#include "platform/rt_format.h"
#include "platform/rt_string.h"
#include "qvConfig/qvConfig.h"
#include "qvConfig/qvConfigFile.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvTChar.h"
#include "qvTime/qvTime.h"

namespace {

using qv::kError;
constexpr size_t kPathLimit = 255;
constexpr size_t kTextLimit = 4096;

constexpr const char16_t* kFolderVariable = u"QUORVEX_LOG_FILE_DIR";
constexpr const char16_t* kFolderDefault = u"$(APPDATA)\\Norlith Software\\Quorvex Client\\Log Files";
constexpr const char16_t* kFileVariable = u"QUORVEX_LOG_FILE";
constexpr const char16_t* kFileName = u"General.log";
constexpr const char16_t* kMaxSizeVariable = u"QUORVEX_LOG_FILE_MAXSIZE";
constexpr const char16_t* kMaxSizeDefault = u"10240";
constexpr const char16_t* kThresholdVariable = u"_QUORVEX_LOG_FILE_DEBUGLEVEL";

// The lines of the general log and of named logs.
constexpr const char16_t* kBeginLine = u"%s> ***** Begin log '%s' *****\n";
constexpr const char16_t* kInterruptedLine = u"%s> *** Log file interrupted by '%s'\n";
constexpr const char16_t* kEndLine = u"\n%s> ***** End log '%s' *****\n\n";
constexpr const char16_t* kResumingLine = u"\n%s> *** Resuming previous log\n";
constexpr const char16_t* kStampPrefix = u"%s> ";
constexpr const char16_t* kNamedOpenLine = u"\n*********** Open %s at level %d: %s ************\n";
constexpr const char16_t* kNamedCloseLine = u"\n*********** Close log: %s ************\n";
constexpr const char16_t* kOpenFailed = u"Failed to open log file: '%s'\nCheck local user file write permissions.\n";

// The warnings of a folder that cannot be written, by folder kind: the brief and the detail.
constexpr const char16_t* kUnwritableBrief[COMLOG_FOLDER_Count] = {
    u"Quorvex cannot write its log files",
    u"Quorvex cannot save its settings",
};
constexpr const char16_t* kUnwritableDetail[COMLOG_FOLDER_Count] = {
    u"Quorvex cannot write its log files: '%s' cannot be written. Check that the log folder "
    u"(QUORVEX_LOG_FILE_DIR) exists and is writable.",
    u"Quorvex cannot save its settings: '%s' cannot be written. Check that the settings folder exists "
    u"and is writable.",
};

constexpr ConfigurationVariableLevel kReadLevel = ConfigurationVariableLevel::User;  // nothing is defined

struct LogState {
  rt_FILE* stream = nullptr;
  int nesting = 0;
  int threshold = 0;
  bool settingsRead = false;
  uint64_t maxSize = 0;  // bytes; 0: no limit
  WChar path[kPathLimit + 1] = {};
  WChar folder[kPathLimit + 1] = {};
  bool warned[COMLOG_FOLDER_Count] = {};
};

LogState& state() {
  static LogState s;
  return s;
}

bool written(int level) {
  return level <= state().threshold;
}

// Reads the log folder (created when missing) into out; false when it cannot be had.
bool readFolder(WCharP out) {
  out[0] = 0;
  int status = qvConfig_getExpandedWithDefaultExt(out, kFolderVariable, kFolderDefault, nullptr, kReadLevel, false,
                                                 false, false, kPathLimit, false, true);
  return status == 0 && out[0] != 0;
}

// Fixes the general log's path on first use: QUORVEX_LOG_FILE, by default General.log in the
// log folder (its folder created when missing).
void readPaths() {
  LogState& s = state();
  if (s.path[0]) return;
  // The default is built from the folder as read, so that it holds also when the folder
  // variable is not defined and its own default is in use.
  WChar defaultPath[kPathLimit + 1] = {};
  if (readFolder(s.folder)) qvFile_appendPaths(defaultPath, s.folder, kFileName, false, kPathLimit + 1);
  WChar path[kPathLimit + 1] = {};
  if (qvConfig_getExpandedWithDefaultExt(path, kFileVariable, defaultPath[0] ? defaultPath : nullptr, nullptr,
                                         kReadLevel, false, false, false, kPathLimit, true, true) == 0)
    qvTChar_strncpy(s.path, path, kPathLimit);
}

// Reads the maximum size and the threshold once, before the first log file is opened.
void readSettings() {
  LogState& s = state();
  if (s.settingsRead) return;
  s.settingsRead = true;
  WChar text[64];
  if (qvConfig_getExpandedWithDefault(text, kMaxSizeVariable, kMaxSizeDefault, nullptr, kReadLevel, false, false,
                                      false, 63) == 0) {
    int32_t kilobytes = qvTChar_atol(text);
    s.maxSize = kilobytes > 0 ? static_cast<uint64_t>(kilobytes) * 1024u : 0;
  }
  int threshold;
  if (qvConfig_getInteger(kThresholdVariable, &threshold) == 0) s.threshold = threshold;
}

// "a+", or "w+" for an existing file larger than the maximum size.
WCharCP openMode(WCharCP path) {
  findfileinfo info;
  uint64_t maxSize = state().maxSize;
  if (maxSize > 0 && qvFile_getInfo(path, &info) && info.size > maxSize) return u"w+";
  return u"a+";
}

void writeStamp(rt_FILE* stream) {
  qvFile_fprintf(stream, kStampPrefix, qvMisc_getAsciiTime());
}

// Writes formatted text of at most 4096 characters to an open stream; nothing for a null stream
// or format.
void writeText(rt_FILE* stream, bool flush, WCharCP format, va_list args) {
  if (!stream || !format) return;
  qvFile_vfprintfn(stream, format, kTextLimit, args);
  if (flush) qvFile_fflush(stream);
}

// Opens the file of a named log path with the size rule.
rt_FILE* openNamed(WCharCP path) {
  readSettings();
  return qvFile_fopen(path, openMode(path));
}

}  // namespace

extern "C" {

// --- the general log ----------------------------------------------------------------------------

QV_EXPORT int comLog_begin(WCharCP name, int level) {
  LogState& s = state();
  if (!name) name = u"";
  if (s.stream) {
    ++s.nesting;
    if (written(level)) {
      WCharCP time = qvMisc_getAsciiTime();
      qvFile_fprintf(s.stream, kInterruptedLine, time, name);
      qvFile_fprintf(s.stream, kBeginLine, time, name);
      qvFile_fflush(s.stream);
    }
    return 0;
  }
  readPaths();
  readSettings();
  if (!s.path[0]) {
    comLog_warnUnwritable(COMLOG_FOLDER_Log, s.folder[0] ? s.folder : kFolderDefault);
    return kError;
  }
  s.stream = qvFile_fopen(s.path, openMode(s.path));
  if (!s.stream) {
    comLog_warnUnwritable(COMLOG_FOLDER_Log, s.path);
    return kError;
  }
  s.nesting = 0;
  if (written(level)) {
    qvFile_fprintf(s.stream, kBeginLine, qvMisc_getAsciiTime(), name);
    qvFile_fflush(s.stream);
  }
  return 0;
}

QV_EXPORT int comLog_end(WCharCP name, int level) {
  LogState& s = state();
  if (!s.stream) return kError;
  if (!name) name = u"";
  if (written(level)) qvFile_fprintf(s.stream, kEndLine, qvMisc_getAsciiTime(), name);
  if (s.nesting == 0) {
    qvFile_fclose(s.stream);
    s.stream = nullptr;
    return 0;
  }
  if (written(level)) qvFile_fprintf(s.stream, kResumingLine, qvMisc_getAsciiTime());
  qvFile_fflush(s.stream);
  --s.nesting;
  return 0;
}

QV_EXPORT int comLog_print(bool stamp, int level, WCharCP format, ...) {
  LogState& s = state();
  if (!written(level) || !format || !s.stream) return kError;
  if (stamp) writeStamp(s.stream);
  // A format longer than the limit is written whole.
  size_t formatLength = rt_wcslen(format);
  size_t limit = formatLength >= kTextLimit - 1 ? formatLength + 1 : kTextLimit;
  va_list args;
  va_start(args, format);
  qvFile_vfprintfn(s.stream, format, limit, args);
  va_end(args);
  if (stamp) qvFile_fprintf(s.stream, u"\n");
  qvFile_fflush(s.stream);
  return 0;
}

// --- named logs ---------------------------------------------------------------------------------

QV_EXPORT int comLog_buildNamedLogPath(WCharP out, WCharCP name) {
  if (!out || !name) return kError;
  WChar folder[kPathLimit + 1];
  if (!readFolder(folder)) return kError;
  WChar baseName[MAXNAMELENGTH], extension[MAXEXTENSIONLENGTH];
  qvFile_parseName(name, nullptr, nullptr, baseName, extension);
  qvFile_buildName(out, nullptr, folder, baseName, extension[0] ? extension : u"log");
  return out[0] ? 0 : kError;
}

QV_EXPORT rt_FILE* comLog_openNamedLog(int level, WCharCP name) {
  if (!name) {
    readPaths();
    name = state().path;
  }
  WChar path[kPathLimit + 1];
  if (comLog_buildNamedLogPath(path, name) != 0) path[0] = 0;
  readSettings();
  if (!written(level)) return nullptr;
  rt_FILE* stream = path[0] ? openNamed(path) : nullptr;
  if (!stream) {
    rt_fwprintf(rt_stdout(), kOpenFailed, path[0] ? path : name);
    comLog_warnUnwritable(COMLOG_FOLDER_Log, path[0] ? path : name);
    return nullptr;
  }
  qvFile_fprintf(stream, kNamedOpenLine, name, level, qvMisc_getAsciiTime());
  qvFile_fflush(stream);
  return stream;
}

QV_EXPORT void comLog_closeNamedLog(rt_FILE** stream) {
  if (!stream || !*stream) return;
  qvFile_fprintf(*stream, kNamedCloseLine, qvMisc_getAsciiTime());
  qvFile_fclose(*stream);
  *stream = nullptr;
}

QV_EXPORT void comLog_printToFile(rt_FILE* stream, int level, WCharCP format, ...) {
  if (!written(level)) return;
  va_list args;
  va_start(args, format);
  writeText(stream, true, format, args);
  va_end(args);
}

QV_EXPORT void comLog_printToFileAlways(rt_FILE* stream, WCharCP format, ...) {
  va_list args;
  va_start(args, format);
  writeText(stream, true, format, args);
  va_end(args);
}

QV_EXPORT int comLog_printToNamedLog(WCharCP name, int level, bool stamp, WCharCP format, ...) {
  if (!name || !format) return kError;
  readSettings();
  if (!written(level)) return kError;
  WChar path[kPathLimit + 1];
  if (comLog_buildNamedLogPath(path, name) != 0) return kError;
  rt_FILE* stream = openNamed(path);
  if (!stream) {
    comLog_warnUnwritable(COMLOG_FOLDER_Log, path);
    return kError;
  }
  if (stamp) writeStamp(stream);
  va_list args;
  va_start(args, format);
  writeText(stream, false, format, args);
  va_end(args);
  if (stamp) qvFile_fprintf(stream, u"\n");
  qvFile_fclose(stream);
  return 0;
}

QV_EXPORT void qvMath_printToHashLog(rt_FILE* stream, WCharCP format, ...) {
  va_list args;
  va_start(args, format);
  writeText(stream, false, format, args);
  va_end(args);
}

QV_EXPORT int comLog_getThreshold(void) {
  readSettings();
  return state().threshold;
}

QV_EXPORT void comLog_setThreshold(int threshold) {
  readSettings();
  state().threshold = threshold;
}

QV_EXPORT WCharCP comLog_getFolder(void) {
  LogState& s = state();
  if (!s.folder[0]) readFolder(s.folder);
  return s.folder;
}

QV_EXPORT void comLog_warnUnwritable(int folder, WCharCP path) {
  if (folder < 0 || folder >= COMLOG_FOLDER_Count) return;
  LogState& s = state();
  if (s.warned[folder]) return;
  s.warned[folder] = true;
  WChar detail[kPathLimit + 512];
  rt_snwprintf(detail, sizeof detail / sizeof detail[0] - 1, kUnwritableDetail[folder], path ? path : u"");
  detail[sizeof detail / sizeof detail[0] - 1] = 0;
  appHost_reportWarning(detail);
  mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, kUnwritableBrief[folder], detail, OUTPUT_ALERT_None);
}

QV_EXPORT void comLog_resetForTests(void) {
  LogState& s = state();
  if (s.stream) qvFile_fclose(s.stream);
  s = LogState();
}

}  // extern "C"
