// mainLinksWeak: the links the frame hands down (see mainLinksWeak.h).
#include "MicroStation/Main/mainLinksWeak.h"

#include "MicroStation/Admin/adminDialog.h"
#include "MicroStation/Batch/batch.h"
#include "MicroStation/Common/usersSession.h"
#include "MicroStation/Server/databaseLogin.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Tools/toolsMessagesDialog.h"
#include "host/text/HostTypes.h"

// Passes the addresses of three functions to setters in the lower areas and calls none of the
// three itself, so the dialog, the refresh and the batch run wait until a link is used.
extern "C" QV_EXPORT void mainLinksWeak_handOver(void) {
  login_setConnect(&server_openConnectDialog);
  toolsMessagesDialog_setAdminRefresh(&adminDialog_updateAdminDialog);
  databaseLogin_setReportJobRunner(&batch_runCertifyOrReport);
}
