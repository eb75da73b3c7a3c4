// serverConnect: the log-in and connection functions of the standards server (see
// serverConnect.h). State: the connection status text.
#include "MicroStation/Server/serverConnect.h"

#include <cstring>
#include <string>

#include "MicroStation/Common/loginState.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/productTexts.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Server/serverMessages.h"
#include "errorMsg/errorMsg.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvTChar.h"

using qv::kError;

namespace {

constexpr size_t kLogFileChars = 511;

// Empty until first assigned. server_getConnectionStatus hands out a pointer into this string, so
// an assignment here can invalidate pointers callers still hold.
std::u16string gConnectionStatus;

}  // namespace

extern "C" {

QV_EXPORT int server_openConnectDialog(void) { return login_connect(); }

QV_EXPORT void server_disconnectDatabase(void) { login_disconnect(); }

QV_EXPORT WCharCP server_getConnectionStatus(void) { return gConnectionStatus.c_str(); }

QV_EXPORT void server_noteDisconnected(void) {
  rt::guarded([&] { gConnectionStatus = serverMessages::kNotConnected; });
}

// Discipline follows the database name only for a database log-in with a non-empty name; in other
// cases it keeps its value.
QV_EXPORT void server_takeDatabaseAsDiscipline(void) {
  auto& login = gSettings.login;
  if (login.Type == LOGINTYPE_Database && login.cDatabaseNameA[0] &&
      std::strcmp(login.cDatabaseNameA, login.Discipline) != 0)
    rt::setText(login.Discipline, login.cDatabaseNameA);
}

QV_EXPORT void server_printBatchUsage(void) {
  rt::guarded([&] {
    WChar logFile[kLogFileChars + 1] = {};
    // A failed lookup and a variable that expands to nothing both lead to the default log path,
    // which is then printed in the usage text.
    if (qvConfig_getAndExpandN(logFile, u"QUORVEX_LOG_FILE", kLogFileChars) != 0 || !logFile[0])
      qvConfig_expandN(logFile, serverMessages::kUsageDefaultLog, kLogFileChars);
    qvTChar_printf(serverMessages::kUsageTitle, productTexts::kVersionText);
    qvTChar_printf(serverMessages::kUsageSyntax);
    qvTChar_printf(serverMessages::kUsageOptions);
    qvTChar_printf(serverMessages::kUsageJob);
    qvTChar_printf(serverMessages::kUsageLog, logFile);
    qvTChar_printf(serverMessages::kUsageCertify);
    qvTChar_printf(serverMessages::kUsageExampleHeading);
    qvTChar_printf(serverMessages::kUsageExample);
  });
}

// With files found, *list is replaced by their names; otherwise defaultName is appended to the
// existing list, or to a new one. *list must therefore be null or a valid list on entry.
QV_EXPORT int server_createDSNStringList(StringListP* list, WCharCP searchPath, WCharCP defaultName) {
  if (!list || !searchPath) return kError;
  return rt::guarded(kError, [&]() -> int {
    StringListP found = nullptr;
    if (qvFileList_fromString(&found, searchPath) > 0) {
      // Stays an error if every member is skipped below, although *list is still replaced.
      int result = kError;
      for (int i = 0, n = mdlStringList_size(found); i < n; ++i) {
        WCharCP path = nullptr;
        if (mdlStringList_getMember(&path, nullptr, found, i) != 0 || !path || !*path) continue;
        WChar name[MAXNAMELENGTH] = {};
        qvFile_parseName(path, nullptr, nullptr, name, nullptr);
        if ((result = mdlStringList_setMember(found, i, name, nullptr)) != 0) break;
      }
      // From here the caller owns found, even when renaming a member failed and result is
      // non-zero.
      mdlStringList_destroy(*list);
      *list = found;
      return result;
    }
    mdlStringList_destroy(found);
    if (!*list) *list = mdlStringList_create(0, 1);
    if (!*list || !defaultName || !*defaultName) return kError;
    int at = 0;
    // Index -1 appends one member at the end; its position comes back in at for the call that sets
    // the text.
    if (mdlStringList_insertMember(&at, *list, -1, 1) != 0) return kError;
    return mdlStringList_setMember(*list, at, defaultName, nullptr);
  });
}

// Privileges are tested only after a successful connect. One matching bit is enough: a mask of 6
// passes for a user holding 2, since 6 & 2 is 2. A mask of 0 asks for the log-in alone. A failed
// connect returns false without the privilege message.
QV_EXPORT bool server_requireLogin(uint32_t privileges, WCharCP privilegeName) {
  if (login_connect() != 0) return false;
  if (!privileges || (gSettings.currentUser.ulPrivileges & privileges)) return true;
  errorMsg_noPrivilege(privilegeName);
  return false;
}

}  // extern "C"

bool server_requireAdministrator() {
  return server_requireLogin(USERPRIV_Administrator, serverMessages::kPrivilegeAdministrator);
}
