// mainCommands: the command rows and dialog hooks of the application frame, settings and users, contributed to the
// plug-in's tables (MicroStation/Common/mainTables.h) by mainCommands.cpp.
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*). A handler or hook that is not built yet runs
// a logging stub generated beside the rows (mainTables.h); a definition of the same name
// elsewhere in the plug-in takes its place at link time. Names of the form cmd_0x... and
// hook_4.... are not fixed yet: whoever builds one gives it its name here.
#pragma once

#define QV_MAIN_COMMANDS(ROW, AGAIN) \
  ROW(0x0301000000000000ull, command_unload) \
  ROW(0x0302000000000000ull, menu_toggleAutoLogin) \
  ROW(0x0303000000000000ull, command_levelDisplay) \
  ROW(0x0305000000000000ull, command_runScript) \
  ROW(0x0306000000000000ull, command_runProgram) \
  ROW(0x0307000000000000ull, command_startProgram) \
  ROW(0x0308000000000000ull, command_restartCurrentCommand) \
  ROW(0x0309000000000000ull, menu_toggleAutoStart) \
  ROW(0x030a000000000000ull, command_draftFeatureById) \
  ROW(0x030b000000000000ull, cmd_quorvex_setfencetoggle) \
  ROW(0x030d000000000000ull, command_launchProgramCopy) \
  ROW(0x030e000000000000ull, command_runProgramAndWait) \
  ROW(0x0313010000000000ull, cmd_quorvex_profile_newuser) \
  ROW(0x0313020000000000ull, cmd_quorvex_profile_delete) \
  ROW(0x0313030000000000ull, cmd_quorvex_profile_save) \
  ROW(0x0313040000000000ull, cmd_quorvex_profile_cancel) \
  ROW(0x0313050000000000ull, cmd_quorvex_profile_browsetables) \
  AGAIN(0x0313050000000000ull, cmd_quorvex_profile_browsetables) \
  ROW(0x0313060000000000ull, cmd_quorvex_profile_browsemarker) \
  ROW(0x0313070000000000ull, cmd_quorvex_profile_browsewatermark) \
  ROW(0x0313080000000000ull, cmd_quorvex_profile_editmenufile) \
  ROW(0x0313090000000000ull, cmd_quorvex_profile_certifybrowsecelllib) \
  ROW(0x03130a0000000000ull, cmd_quorvex_profile_sigbrowsecelllib) \
  ROW(0x03130b0000000000ull, cmd_quorvex_profile_importcsv) \
  ROW(0x03130c0000000000ull, cmd_quorvex_profile_exportcsv) \
  ROW(0x03130d0000000000ull, cmd_quorvex_profile_importpwl) \
  ROW(0x03130e0000000000ull, cmd_quorvex_profile_exportpwl) \
  ROW(0x03130f0000000000ull, cmd_quorvex_profile_newgroup) \
  ROW(0x0313110000000000ull, cmd_quorvex_profile_viewconfigfile) \
  ROW(0x0314050000000000ull, cmd_quorvex_database_users) \
  ROW(0x0314080000000000ull, cmd_quorvex_database_edit) \
  ROW(0x03150a0100000000ull, cmd_quorvex_disciplines_edit_config) \
  ROW(0x0319010000000000ull, cmd_quorvex_settings_client) \
  ROW(0x0319020000000000ull, cmd_quorvex_settings_clientcfg) \
  ROW(0x0319040000000000ull, cmd_quorvex_settings_browseclient) \
  ROW(0x0319050000000000ull, cmd_quorvex_settings_browseserver) \
  ROW(0x0319060000000000ull, command_closeAllFolders) \
  ROW(0x0319070000000000ull, command_openAllFolders) \
  ROW(0x0319080000000000ull, cmd_quorvex_settings_upgradeclientversion) \
  ROW(0x0319090000000000ull, cmd_quorvex_settings_upgradeserverversion) \
  ROW(0x03190a0000000000ull, cmd_quorvex_settings_server) \
  ROW(0x03190b0100000000ull, cmd_quorvex_settings_edit_client) \
  ROW(0x031a010000000000ull, cmd_quorvex_dialog_toolbox) \
  ROW(0x031a060000000000ull, cmd_quorvex_dialog_changepassword) \
  ROW(0x0320010000000000ull, command_selectElementById) \
  ROW(0x0320020000000000ull, command_selectElementByFilePos) \
  ROW(0x0320030000000000ull, command_zoomElementByFilePos) \
  ROW(0x0321000000000000ull, cmd_quorvex_administration) \
  ROW(0x0321010000000000ull, cmd_quorvex_administration_editdefaultsettings) \
  ROW(0x0321020000000000ull, cmd_quorvex_administration_editdefaultconfig) \
  ROW(0x0321030000000000ull, cmd_quorvex_administration_viewcurrentsettings) \
  ROW(0x0321040000000000ull, cmd_quorvex_administration_viewcurrentconfig) \
  ROW(0x0321050100000000ull, cmd_quorvex_administration_prompt_disablecreatenewdisciplinecfg) \
  ROW(0x0321060100000000ull, cmd_quorvex_administration_help_about) \
  ROW(0x0321060200000000ull, cmd_quorvex_administration_help_manual) \
  ROW(0x0321060300000000ull, cmd_quorvex_administration_help_quick) \
  ROW(0x0321060400000000ull, cmd_quorvex_administration_help_releasenotes) \
  ROW(0x0321060500000000ull, cmd_quorvex_administration_help_techsupport) \
  ROW(0x0321060600000000ull, cmd_quorvex_administration_help_website) \
  ROW(0x0322010000000000ull, cmd_quorvex_clear_settings) \
  ROW(0x0322020000000000ull, cmd_quorvex_clear_cache) \
  ROW(0x0324010000000000ull, command_exportConfiguration) \
  ROW(0x0324030000000000ull, command_showLaunchParameters) \
  ROW(0x0325010000000000ull, cmd_quorvex_standard_new) \
  ROW(0x0325020000000000ull, cmd_quorvex_standard_delete) \
  ROW(0x0325030000000000ull, cmd_quorvex_standard_edit) \
  ROW(0x0325040000000000ull, cmd_quorvex_standard_dialog) \
  ROW(0x0325050000000000ull, cmd_quorvex_standard_rename) \
  ROW(0x0325060000000000ull, cmd_quorvex_standard_empty) \


#define QV_MAIN_HOOKS(HOOK) \
  HOOK(41006, loginHooks_text) \
  HOOK(41007, usersHooks_listBox) \
  HOOK(41009, usersHooks_items) \
  HOOK(41010, usersHooks_text) \
  HOOK(41014, loginHooks_items) \
  HOOK(41021, mainHooks_toggleUseFence) \
  HOOK(41022, menuHooks_pulldownButton) \
  HOOK(41037, userHooks_comboBox) \
  HOOK(41078, configVersion_versionComboHook) \
  HOOK(41104, adminHooks_items) \
  HOOK(41230, mainHooks_toolsFenceMode) \
  HOOK(41241, loginHooks_toolboxDialog) \
  HOOK(41281, adminHooks_tabPageList) \
  HOOK(41291, aboutHooks_tabPageList) \
  HOOK(41292, aboutHooks_items) \

