// batchOutcome: the outcome of a non-graphical batch start (see batchOutcome.h). The host keeps
// the exit status (appHost_requestExitStatus); this module keeps the first code for the run's
// own questions and tells the failure through the message funnel, whose batch mode writes the
// error log and the host's error stream.
#include "MicroStation/Common/batchOutcome.h"

#include <cstdarg>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "errorMsg/errorMsg.h"
#include "host/app/AppLoader.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_stream.h"

namespace {

int gCode = 0;

bool batchRun() { return !gSettings.runtime.bGraphicsActive; }

}  // namespace

extern "C" {

QV_EXPORT void batchOutcome_fail(int code, WCharCP message) {
  if (message) errorMsg_logMessage(message, DIALOGID_MsgBox, MessageBoxIconType_Critical, true);
  if (!batchRun() || code == BATCHEXIT_Ok) return;
  if (gCode == BATCHEXIT_Ok) gCode = code;
  appHost_requestExitStatus(code);
}

QV_EXPORT void batchOutcome_failV(int code, WCharCP format, ...) {
  if (!format) return batchOutcome_fail(code, nullptr);
  va_list args;
  va_start(args, format);
  const std::u16string text = rt::wvformat(format, args);
  va_end(args);
  batchOutcome_fail(code, text.c_str());
}

QV_EXPORT int batchOutcome_code(void) { return gCode; }

QV_EXPORT bool batchOutcome_jobRefused(void) {
  return gCode == BATCHEXIT_JobUnreadable || gCode == BATCHEXIT_JobInvalid || gCode == BATCHEXIT_Login;
}

QV_EXPORT void batchOutcome_print(WCharCP line) {
  if (!line || !batchRun()) return;
  rt_wprintf(u"%s\n", line);
  rt_fflush(rt_stdout());
}

QV_EXPORT void batchOutcome_resetForTests(void) { gCode = BATCHEXIT_Ok; }

}  // extern "C"
