// reportCommands: the command rows and dialog hooks of reports, contributed to the
// plug-in's tables (MicroStation/Common/mainTables.h) by reportCommands.cpp.
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*). A handler or hook that is not built yet runs
// a logging stub generated beside the rows (mainTables.h); a definition of the same name
// elsewhere in the plug-in takes its place at link time. Names of the form cmd_0x... and
// hook_4.... are not fixed yet: whoever builds one gives it its name here.
#pragma once

#define QV_REPORT_COMMANDS(ROW, AGAIN) \
  ROW(0x03110e0000000000ull, cmd_quorvex_tools_verifywatermark) \
  ROW(0x0316000000000000ull, cmd_quorvex_report) \
  ROW(0x0316010000000000ull, cmd_quorvex_report_generate) \
  ROW(0x0316030000000000ull, cmd_quorvex_report_certify) \
  ROW(0x0316040000000000ull, cmd_quorvex_report_delete) \
  ROW(0x0316050100000000ull, cmd_quorvex_report_file_open) \
  ROW(0x0316050200000000ull, cmd_quorvex_report_file_openselecteddgn) \
  ROW(0x0316050300000000ull, cmd_quorvex_report_file_saveas) \
  ROW(0x0316050500000000ull, cmd_quorvex_report_file_findrefs) \
  ROW(0x0316050700000000ull, cmd_quorvex_report_file_explore) \
  ROW(0x0316050800000000ull, reportOpts_chooseTextDir) \
  ROW(0x0316050900000000ull, reportOpts_chooseCSVDir) \
  ROW(0x0316050a00000000ull, reportOpts_chooseXMLDir) \
  ROW(0x0316050b00000000ull, cmd_quorvex_report_file_exporttoxls) \
  ROW(0x0316050c00000000ull, cmd_quorvex_report_file_addactivemodel) \
  ROW(0x0316050d00000000ull, cmd_quorvex_report_file_selectdgns) \
  ROW(0x0316050e00000000ull, cmd_quorvex_report_file_sqlqueries) \
  ROW(0x0316060100000000ull, cmd_quorvex_report_edit_selectall) \
  ROW(0x0316060200000000ull, cmd_quorvex_report_edit_selectnone) \
  ROW(0x0316060300000000ull, cmd_quorvex_report_edit_selectinvert) \
  ROW(0x0316060400000000ull, cmd_quorvex_report_edit_setlevels) \
  ROW(0x0316060500000000ull, cmd_quorvex_report_edit_options) \
  ROW(0x0316060600000000ull, cmd_quorvex_report_edit_remove) \
  ROW(0x0316060700000000ull, cmd_quorvex_report_edit_removerefs) \
  ROW(0x0316070100000000ull, cmd_quorvex_report_prompt_continue) \
  ROW(0x0316070200000000ull, cmd_quorvex_report_prompt_overwritewms) \
  ROW(0x0316070300000000ull, cmd_quorvex_report_prompt_overwritereport) \
  ROW(0x0316070400000000ull, cmd_quorvex_report_prompt_multimarkers) \
  ROW(0x0316070500000000ull, cmd_quorvex_report_prompt_multiwms) \
  ROW(0x0316070600000000ull, cmd_quorvex_report_prompt_differingwmsettings) \
  ROW(0x0316070700000000ull, cmd_quorvex_report_prompt_differingfeaturetables) \
  ROW(0x0316070800000000ull, cmd_quorvex_report_prompt_georeferences) \
  ROW(0x0316070900000000ull, cmd_quorvex_report_prompt_differingrefnestlevel) \
  ROW(0x0316070a00000000ull, cmd_quorvex_report_prompt_maxloggable) \
  ROW(0x0316070b00000000ull, cmd_quorvex_report_prompt_reflimitexceeded) \
  ROW(0x0316070c00000000ull, cmd_quorvex_report_prompt_scanperioddefined) \
  ROW(0x0316080100000000ull, reportDialog_toggleMenuOption) \
  ROW(0x0317010000000000ull, viewRep_openDialog) \
  ROW(0x0317030000000000ull, viewRep_submitSortable) \
  ROW(0x0317040000000000ull, viewRep_reportTypeChanged) \
  ROW(0x0317050000000000ull, viewRep_editAsTextFile) \
  ROW(0x0317060000000000ull, viewRep_exportAsTextFile) \
  ROW(0x0317070000000000ull, viewRep_hideSqlQuery) \
  ROW(0x0317080000000000ull, viewRep_showSqlQuery) \
  ROW(0x0317090000000000ull, viewRep_conformRows) \
  ROW(0x03170a0000000000ull, viewRep_dropRows) \
  ROW(0x03170d0000000000ull, viewRep_deleteRows) \
  ROW(0x03170e0000000000ull, viewRep_toggleHideConforming) \
  ROW(0x03170f0000000000ull, viewRep_toggleIcons) \
  ROW(0x0317110100000000ull, reportOpts_defaultSQLInfo) \
  ROW(0x0317110200000000ull, reportOpts_defaultSQLDesign) \
  ROW(0x0317110300000000ull, reportOpts_defaultSQLAllErrors) \
  ROW(0x0317110400000000ull, reportOpts_defaultSQLErrorSummary) \
  ROW(0x0317110500000000ull, reportOpts_defaultSQLFeatureSummary) \
  ROW(0x0317110600000000ull, reportOpts_defaultSQLWatermarks) \
  ROW(0x0317110700000000ull, reportOpts_defaultSQLSearchReplace) \
  ROW(0x0317120100000000ull, viewRep_togglePromptConform) \
  ROW(0x0317120200000000ull, viewRep_togglePromptDrop) \
  ROW(0x0317120300000000ull, viewRep_togglePromptDelete) \
  ROW(0x0317120400000000ull, viewRep_togglePromptDisplayConforming) \


#define QV_REPORT_HOOKS(HOOK) \
  HOOK(41013, reportHooks_listBox) \
  HOOK(41015, reportHooks_dialog) \
  HOOK(41018, viewRepHooks_dialog) \
  HOOK(41020, viewRepHooks_listBox) \
  HOOK(41041, reportOptsHooks_generic) \
  HOOK(41101, reportOptsHooks_customCommands) \
  HOOK(41102, reportOptsHooks_tabPage) \

