// adminKeyins: the administration key-ins: the administration and About dialogs, help and
// support, the configuration and settings editors, clearing settings and caches, the users and
// data-source tools, the change of one's own password, the client configuration and the client
// version upgrade.
//
// Programs, documents and addresses are not started here: the key-ins queue the frame's
// run-program, launch-copy, start-program and open-folder commands with a command line whose
// words are each in double quotes (admin_commandLine), and the frame starts the program with that
// argument vector (never through a shell), opens documents with the desktop's opener, and reports
// a program that is not installed with the command line it would have had.
//
// Most key-ins first need a login and a privilege (server_requireLogin). Everything runs on the
// host's thread.
#pragma once

#include <initializer_list>
#include <string>

#include "host/text/HostTypes.h"

// The frame's commands the key-ins queue or send.
enum : unsigned {
  ADMIN_CMD_RunProgram = 0x03060000,
  ADMIN_CMD_LaunchProgramCopy = 0x030D0000,
  ADMIN_CMD_OpenFolder = 0x030F0700,
  ADMIN_CMD_ExportConfiguration = 0x03240100,
  ADMIN_CMD_ShowLaunchParameters = 0x03240300,
  ADMIN_CMD_EditFileDsns = 0x03150A04,
  ADMIN_CMD_Disconnect = 0x03140200,
  ADMIN_CMD_Connect = 0x03140100,
};

// A command line of words, each in double quotes and separated by one blank; a quote or the
// backslashes before a quote inside a word are escaped so that the words come back unchanged
// when the line is split into arguments (win_commandLineToArgv).
std::u16string admin_commandLine(std::initializer_list<std::u16string> words);

extern "C" {

// The client configuration file: gSettings.adminState.cClientCfgFileA, else the one of the
// client path (serverSetup_getClientConfigFile). out: 1024 characters.
int admin_getClientConfigFile(WCharP out);

void cmd_quorvex_administration(WCharCP unparsed);
void cmd_quorvex_administration_editdefaultsettings(WCharCP unparsed);
void cmd_quorvex_administration_editdefaultconfig(WCharCP unparsed);
void cmd_quorvex_administration_viewcurrentsettings(WCharCP unparsed);
void cmd_quorvex_administration_viewcurrentconfig(WCharCP unparsed);
void cmd_quorvex_administration_prompt_disablecreatenewdisciplinecfg(WCharCP unparsed);
void cmd_quorvex_administration_help_about(WCharCP unparsed);
void cmd_quorvex_administration_help_manual(WCharCP unparsed);
void cmd_quorvex_administration_help_quick(WCharCP unparsed);
void cmd_quorvex_administration_help_releasenotes(WCharCP unparsed);
void cmd_quorvex_administration_help_techsupport(WCharCP unparsed);
void cmd_quorvex_administration_help_website(WCharCP unparsed);
void cmd_quorvex_clear_settings(WCharCP unparsed);
void cmd_quorvex_clear_cache(WCharCP unparsed);
void cmd_quorvex_database_users(WCharCP unparsed);
void cmd_quorvex_database_edit(WCharCP unparsed);
void cmd_quorvex_dialog_changepassword(WCharCP unparsed);
void cmd_quorvex_disciplines_edit_config(WCharCP unparsed);
void cmd_quorvex_profile_viewconfigfile(WCharCP unparsed);
void cmd_quorvex_settings_clientcfg(WCharCP unparsed);
void cmd_quorvex_settings_browseclient(WCharCP unparsed);
void cmd_quorvex_settings_browseserver(WCharCP unparsed);
void cmd_quorvex_settings_upgradeclientversion(WCharCP unparsed);
void cmd_quorvex_settings_edit_client(WCharCP unparsed);

// adminServer.cpp: the menu file editor and the client and server configuration.
void cmd_quorvex_profile_editmenufile(WCharCP unparsed);
void cmd_quorvex_settings_client(WCharCP unparsed);
void cmd_quorvex_settings_server(WCharCP unparsed);
void cmd_quorvex_settings_upgradeserverversion(WCharCP unparsed);

}  // extern "C"
