// databaseLogin: the automatic log-in (the start-up's queued key-in, and the start of a batch
// run). The batch usage text it prints and the names of the file data sources on a search path
// are the server's (server_printBatchUsage, server_createDSNStringList,
// MicroStation/Server/serverConnect.h).
//
// The automatic log-in works from the login settings (gSettings.login: user, database,
// discipline, login type, auto-login) and the workspace's groups: a member of the workspace
// groups logs in as a group without password; an individual presents the workstation's
// remembered-login token (usersRemember.h), never a password or its hash. In batch mode a
// successful log-in goes on with the start-up job (-ij): a "repjob" file runs its report or
// certification, a "cmd" or "keyin" file runs its lines as key-ins.
//
// Relies on users_autoLogin (usersLogin.h), the log-in loop (usersConnect.h) and the
// general log; the report job runs through the batch run the frame hands over
// (databaseLogin_setReportJobRunner). Everything runs on the host's thread.
#pragma once

#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"

// The commands the automatic log-in queues.
enum : unsigned {
  DATABASELOGIN_CMD_Connect = 0x03140100,  // the log-in dialog, after a failed interactive auto-login
};

extern "C" {

// The automatic log-in key-in (the log-in loop's unattended form): nothing unless auto-login is on;
// unparsed is logged as the kind of log-in.
void cmd_quorvex_database_autologin(WCharCP unparsed);
// The run of a "repjob" start-up job after a batch log-in (the frame's batch_runCertifyOrReport,
// handed over when the plug-in starts). Until one is handed over the job is logged as not built.
typedef int (*DatabaseLoginJobRunner)(WCharCP jobFile);
void databaseLogin_setReportJobRunner(DatabaseLoginJobRunner run);

}  // extern "C"
