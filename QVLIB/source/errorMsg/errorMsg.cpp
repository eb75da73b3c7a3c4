// errorMsg: the message funnel (see the header).
//
// Design notes. The mode (boxes, or error log and batch report rows) is the copy the plug-in last
// handed over with errorMsg_setMode; neither is set before the start-up. The
// error log stream is process-wide: closed until the first batch message opens it ("a+" in text
// mode, in the general log's folder), then kept open; an open that fails is tried again by the
// next message. Every line is flushed, so a batch that dies loses no message. The batch report
// row goes through the database layer with its values bound, so a message never changes the
// statement; the description is cut to its column's 255 characters.
#include "errorMsg/errorMsg.h"

#include <array>
#include <cstdio>
#include <string>

#include "com/comLog.h"
#include "host/app/AppLoader.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvDB/qvDB.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvTime/qvTime.h"

namespace {

using qv::kError;
constexpr int kStackChars = 511;
constexpr int kDBErrorChars = 1023;
constexpr int kLogErrorChars = 511;
constexpr size_t kColumnChars = 255;

constexpr int kIconWarning = 3;
constexpr int kIconCritical = 4;
constexpr char16_t kErrorPrefix[] = u"ERROR";

constexpr char16_t kLogName[] = u"Error Messages";
constexpr char16_t kLogLine[] = u"%s> %s\n";

constexpr char16_t kTable[] = u"Log_BatchReport";
constexpr std::array<const char16_t*, 4> kColumns = {u"Report_Number", u"User_Name", u"Action_Date", u"Description"};
constexpr char16_t kCreateFormat[] = u"CREATE TABLE %s (%s INTEGER, %s VARCHAR(255), %s VARCHAR(255), %s VARCHAR(255));";
constexpr char16_t kTableFailedFormat[] = u"BSIERROR: Couldn't create batch report log table '%s'";

constexpr char16_t kPrivilegeFormat[] =
    u"WARNING: You do not currently have the required '%s' privilege.\n\nContact your Quorvex Server "
    u"Administrator to be granted this privilege.";
constexpr char16_t kNoPrivilegeText[] = u"WARNING: You do not currently have the required privileges.";

struct ErrnoText {
  int number;
  const char16_t* text;
};
constexpr std::array<ErrnoText, 3> kErrnoTexts = {{
    {2, u"File or path not found."},
    {13, u"The file either already exists or could not be created."},
    {22, u"The file name contains invalid characters."},
}};
constexpr char16_t kUnknownFileError[] = u"Unknown file error.";
// An exception the export guard stopped: the function's name and the exception's text.
constexpr char16_t kGuardedFormat[] = u"BSIERROR: %S stopped by an internal error (%S); it did not complete.";

// The mode the plug-in handed over last (errorMsg_setMode); zero until then.
ERRORMSG_MODE gMode = {};

rt_FILE*& errorLog() {
  static rt_FILE* stream = nullptr;
  return stream;
}

std::u16string oneLine(WCharCP message) {
  std::u16string text(message);
  for (char16_t& c : text)
    if (c == u'\n') c = u' ';
  return text;
}

void writeLogLine(const std::u16string& text) {
  rt_FILE* stream = errorLog();
  if (!stream) return;
  qvFile_fprintf(stream, kLogLine, qvMisc_getAsciiTime(), text.c_str());
  qvFile_fflush(stream);
}

void logTableFailure(int code) {
  WChar prefix[128];
  rt_snwprintf(prefix, 127, kTableFailedFormat, kTable);
  prefix[127] = 0;
  WChar text[kLogErrorChars + 1];
  qvDB_getErrorText(text, prefix, kLogErrorChars, code);
  writeLogLine(text);
}

// One row of Log_BatchReport for a message (line feeds already spaces).
void reportRow(const std::u16string& message) {
  if (!qvDB_findTable(kTable)) {
    WChar sql[256];
    rt_snwprintf(sql, 255, kCreateFormat, kTable, kColumns[0], kColumns[1], kColumns[2], kColumns[3]);
    sql[255] = 0;
    if (int status = qvDB_processSQL(sql)) return logTableFailure(status);
  }
  WChar number[16];
  rt_snwprintf(number, 15, u"%d", qvDB_getNumTableRows(kTable) + 1);
  number[15] = 0;
  // Texts are cut to their columns before they go in.
  std::u16string user = hostText::fromLocale(gMode.loginNameA).substr(0, kColumnChars);
  std::u16string time = std::u16string(qvMisc_getAsciiTime()).substr(0, kColumnChars);
  std::u16string description = message.substr(0, kColumnChars);
  if (!description.empty() && description.back() >= 0xD800 && description.back() <= 0xDBFF) description.pop_back();

  WChar* names[4];
  WChar* values[4] = {number, user.data(), time.data(), description.data()};
  int16_t types[4] = {4, 12, 12, 12}, lengths[4] = {}, scales[4] = {}, precisions[4] = {10, 255, 255, 255};
  int16_t nullable[4] = {1, 1, 1, 1};
  std::array<std::u16string, 4> columnNames;
  for (size_t i = 0; i < 4; ++i) names[i] = (columnNames[i] = kColumns[i]).data();
  MS_sqlda row{4, names, values, types, lengths, scales, precisions, nullable};
  if (int status = qvDB_insertRowBySqlData(&row, kTable, nullptr)) logTableFailure(status);
}

// A batch run has no one to read the error log while it runs: warnings and errors also reach the
// host's error stream, and an error (the critical icon, or a text the product marks "ERROR")
// counts against the run, so that it ends with a failure status.
void tellBatchUser(int iconType, const std::u16string& text) {
  if (iconType != kIconWarning && iconType != kIconCritical) return;
  const bool error = iconType == kIconCritical || text.starts_with(kErrorPrefix);
  if (error)
    appHost_reportError(text.c_str());
  else
    appHost_reportWarning(text.c_str());
}

// The function's name out of the signature the compiler gives ("int conform_start(DgnModelRefP)").
std::string functionName(const char* signature) {
  std::string s = signature ? signature : "";
  size_t open = s.find('(');
  if (open != std::string::npos) s.resize(open);
  size_t space = s.find_last_of(" *&");
  if (space != std::string::npos) s.erase(0, space + 1);
  for (size_t at; (at = s.find("{anonymous}::")) != std::string::npos;) s.erase(at, 13);
  return s;
}

// The guard's reporter: the exception goes out as a critical message (a box, or the error log in
// batch mode); before the plug-in has set a mode, to standard error so that it is never lost.
void reportGuarded(const char* function, const char* what) {
  std::string name = functionName(function);
  if (!gMode.graphicsActive && !gMode.batchActive) {
    std::fprintf(stderr, "%s stopped by an internal error (%s)\n", name.c_str(), what ? what : "");
    return;
  }
  errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Critical, true, kGuardedFormat, name.c_str(), what ? what : "");
}

// Every guarded export of the process reports through this funnel while the toolkit is loaded;
// an unload hands the reporter back, so the host never calls into a library that is gone.
struct GuardReporterInstalled {
  rt_GuardReporter previous = rt_setGuardReporter(reportGuarded);
  ~GuardReporterInstalled() {
    rt_GuardReporter current = rt_setGuardReporter(previous);
    if (current != reportGuarded) rt_setGuardReporter(current);
  }
} gGuardReporterInstalled;

}  // namespace

extern "C" {

QV_EXPORT int errorMsg_logMessage(WCharCP message, int dialogId, int iconType, bool defaultOK) {
  const int answer = defaultOK ? ACTIONBUTTON_OK : ACTIONBUTTON_CANCEL;
  if (!message) return answer;
  if (gMode.batchActive) {
    if (!errorLog()) {
      WChar path[MAXFILELENGTH];
      if (comLog_buildNamedLogPath(path, kLogName) == 0) errorLog() = qvFile_fopen(path, u"a+");
    }
    const std::u16string text = oneLine(message);
    writeLogLine(text);
    if (gMode.databaseLogin && qvDB_isConnected()) reportRow(text);
    tellBatchUser(iconType, text);
    return answer;
  }
  if (gMode.graphicsActive) return qvDialog_openMessageBox(dialogId, message, iconType);
  return answer;
}

QV_EXPORT int errorMsg_logMessageVAList(int dialogId, int iconType, bool defaultOK, WCharCP format, va_list args) {
  if (!format) return kError;
  va_list measure;
  va_copy(measure, args);
  const int length = rt_vscwprintf(format, measure);
  va_end(measure);
  WChar stack[kStackChars + 1];
  if (length <= kStackChars) {
    rt_vsnwprintf(stack, kStackChars, format, args);
    stack[kStackChars] = 0;
    return errorMsg_logMessage(stack, dialogId, iconType, defaultOK);
  }
  auto* heap = static_cast<WChar*>(dlmSystem_mdlMalloc((static_cast<size_t>(length) + 1) * sizeof(WChar)));
  if (!heap) {
    // Without memory for the whole text the message goes out cut, and the host keeps running.
    rt_vsnwprintf(stack, kStackChars, format, args);
    stack[kStackChars] = 0;
    return errorMsg_logMessage(stack, dialogId, iconType, defaultOK);
  }
  rt_vsnwprintf(heap, static_cast<size_t>(length) + 1, format, args);
  heap[length] = 0;
  int answer = errorMsg_logMessage(heap, dialogId, iconType, defaultOK);
  dlmSystem_mdlFree(heap);
  return answer;
}

QV_EXPORT int errorMsg_logMessageV(int dialogId, int iconType, bool defaultOK, WCharCP format, ...) {
  if (!format) return kError;
  va_list args;
  va_start(args, format);
  int answer = errorMsg_logMessageVAList(dialogId, iconType, defaultOK, format, args);
  va_end(args);
  return answer;
}

QV_EXPORT int errorMsg_logInfo(WCharCP message) {
  if (!message) return kError;
  errorMsg_logMessage(message, DIALOGID_MsgBox, MessageBoxIconType_Information, true);
  return 0;
}

QV_EXPORT int errorMsg_logInfoV(WCharCP format, ...) {
  if (!format) return kError;
  va_list args;
  va_start(args, format);
  int answer = errorMsg_logMessageVAList(DIALOGID_MsgBox, MessageBoxIconType_Information, true, format, args);
  va_end(args);
  return answer;
}

QV_EXPORT int errorMsg_logInfoLarge(WCharCP message) {
  if (!message) return kError;
  errorMsg_logMessage(message, DIALOGID_MsgBoxLarge, MessageBoxIconType_Information, true);
  return 0;
}

QV_EXPORT int errorMsg_logInfoSmall(WCharCP message) { return errorMsg_logInfoLarge(message); }

QV_EXPORT int errorMsg_logDBError(WCharCP text, int code) {
  if (!text) return kError;
  WChar message[kDBErrorChars + 1];
  qvDB_getErrorText(message, text, kDBErrorChars, code);
  errorMsg_logMessage(message, DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, true);
  return 0;
}

QV_EXPORT int errorMsg_noPrivilege(WCharCP privilege) {
  if (privilege)
    errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Critical, true, kPrivilegeFormat, privilege);
  else
    errorMsg_logMessage(kNoPrivilegeText, DIALOGID_MsgBox, MessageBoxIconType_Critical, true);
  return 0;
}

QV_EXPORT int errorMsg_getFromErrNo(WCharP out, int errorNumber, WCharCP, WCharCP) {
  if (!out) return kError;
  for (const ErrnoText& e : kErrnoTexts) {
    if (e.number != errorNumber) continue;
    rt_swprintfUnbounded(out, e.text);
    return 0;
  }
  rt_swprintfUnbounded(out, kUnknownFileError);
  return kError;
}

QV_EXPORT void errorMsg_setMode(const ERRORMSG_MODE* mode) {
  gMode = mode ? *mode : ERRORMSG_MODE{};
  gMode.loginNameA[sizeof gMode.loginNameA - 1] = 0;
}

QV_EXPORT void errorMsg_resetForTests(void) {
  if (errorLog()) qvFile_fclose(errorLog());
  errorLog() = nullptr;
  gMode = {};
}

}  // extern "C"
