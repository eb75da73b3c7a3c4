// conformCommands: the command rows and dialog hooks of the Conform tool, contributed to the
// plug-in's tables (MicroStation/Common/mainTables.h) by conformCommands.cpp.
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*). A handler or hook that is not built yet runs
// a logging stub generated beside the rows (mainTables.h); a definition of the same name
// elsewhere in the plug-in takes its place at link time. Names of the form cmd_0x... and
// hook_4.... are not fixed yet: whoever builds one gives it its name here.
#pragma once

#define QV_CONFORM_COMMANDS(ROW, AGAIN) \
  ROW(0x0311180000000000ull, cmd_quorvex_tools_selectinsideperiod) \
  ROW(0x0311190000000000ull, cmd_quorvex_tools_selectoutsideperiod) \
  ROW(0x0318010000000000ull, cmd_quorvex_conform_single) \
  ROW(0x0318020000000000ull, cmd_quorvex_conform_batch) \
  ROW(0x0318050000000000ull, cmd_quorvex_conform_start) \
  ROW(0x0318060000000000ull, cmd_quorvex_conform_ignore) \
  ROW(0x0318070000000000ull, cmd_quorvex_conform_change) \
  ROW(0x0318080000000000ull, cmd_quorvex_conform_changeall) \
  AGAIN(0x0318080000000000ull, cmd_quorvex_conform_changeall) \
  ROW(0x03180a0000000000ull, cmd_quorvex_conform_add) \
  ROW(0x03180b0000000000ull, cmd_quorvex_conform_match) \
  ROW(0x03180c0000000000ull, cmd_quorvex_conform_next) \
  ROW(0x03180d0000000000ull, cmd_quorvex_conform_levels) \
  ROW(0x03180e0000000000ull, cmd_quorvex_conform_ignoreall) \
  ROW(0x03180f0000000000ull, cmd_quorvex_conform_scanarea) \
  ROW(0x0318110000000000ull, cmd_quorvex_conform_delete) \
  ROW(0x0318120000000000ull, cmd_quorvex_conform_deleteall) \
  ROW(0x0318130000000000ull, cmd_quorvex_conform_drop) \
  ROW(0x0318140000000000ull, cmd_quorvex_conform_dropall) \
  ROW(0x0318150000000000ull, cmd_quorvex_conform_zoom) \
  ROW(0x0318160000000000ull, cmd_quorvex_conform_findborder) \
  ROW(0x0318190000000000ull, cmd_quorvex_conform_showdiffs) \
  ROW(0x03181a0000000000ull, cmd_quorvex_conform_checkcolourtable) \
  ROW(0x03181b0000000000ull, cmd_quorvex_conform_mldimrepair) \
  ROW(0x03181c0000000000ull, cmd_quorvex_conform_autofixtagvalues) \
  ROW(0x03181d0000000000ull, cmd_quorvex_conform_select) \
  ROW(0x03181d0100000000ull, cmd_quorvex_conform_prompt_cellsettings) \
  ROW(0x03181d0200000000ull, cmd_quorvex_conform_prompt_colourtable) \
  ROW(0x03181d0300000000ull, cmd_quorvex_conform_prompt_duplicatecells) \
  ROW(0x03181d0400000000ull, cmd_quorvex_conform_prompt_localstyledef) \
  ROW(0x03181d0500000000ull, cmd_quorvex_conform_prompt_dropcell) \
  ROW(0x03181e0000000000ull, cmd_quorvex_conform_selectall) \
  ROW(0x031a090000000000ull, cmd_quorvex_dialog_displaypreview) \


#define QV_CONFORM_HOOKS(HOOK) \
  HOOK(41012, conformHooks_matchList) \
  HOOK(41027, conformHooks_scanOptions) \
  HOOK(41029, conformHooks_dialog) \
  HOOK(41039, conformKeyinHooks_cellSelectorItems) \
  HOOK(41040, conformKeyinHooks_cellPreview) \
  HOOK(41060, conformByRangesHooks_general) \
  HOOK(41061, conformByRangesHooks_comboBox) \
  HOOK(41093, conformPreviewHooks_dialog) \
  HOOK(41094, conformPreviewHooks_pictures) \
  HOOK(41100, conformHooks_sash) \
  HOOK(41252, conformHooks_scaleAndFilter) \
  HOOK(41253, conformChangeCriteriaHooks_dialog) \
  HOOK(41254, conformChangeCriteriaHooks_tabPageList) \
  HOOK(41255, conformHooks_tabPageList) \
  HOOK(41271, conformKeyinHooks_itemCreateFlags) \

