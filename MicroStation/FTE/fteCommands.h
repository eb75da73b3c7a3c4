// fteCommands: the command rows and dialog hooks of the feature table editor, contributed to the
// plug-in's tables (MicroStation/Common/mainTables.h) by fteCommands.cpp. The feature table
// manager's rows and hooks are Manager's (Manager/ftmCommands.h); both contribute as owner 11.
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*). A handler or hook that is not built yet runs
// a logging stub generated beside the rows (mainTables.h); a definition of the same name
// elsewhere in the plug-in takes its place at link time. Names of the form cmd_0x... and
// hook_4.... are not fixed yet: whoever builds one gives it its name here.
#pragma once

#define QV_FTE_COMMANDS(ROW, AGAIN) \
  ROW(0x030c000000000000ull, cmd_quorvex_zurezu) \
  ROW(0x030f030000000000ull, cmd_0x030f0300) \
  ROW(0x030f040000000000ull, cmd_0x030f0400) \
  ROW(0x030f080f00000000ull, dictXml_importFile) \
  ROW(0x030f090100000000ull, cmd_0x030f0901) \
  ROW(0x030f090301000000ull, cmd_0x030f0903_01) \
  ROW(0x030f090400000000ull, dictXml_exportLoadedTables) \
  ROW(0x0310010000000000ull, cmd_quorvex_edit_addfeature) \
  ROW(0x0310020000000000ull, cmd_quorvex_edit_addgroup) \
  ROW(0x0310030000000000ull, cmd_quorvex_edit_delete) \
  ROW(0x0310040000000000ull, cmd_quorvex_edit_commit) \
  ROW(0x0310050000000000ull, cmd_quorvex_edit_options) \
  ROW(0x0310070000000000ull, cmd_quorvex_edit_cut) \
  ROW(0x0310080000000000ull, cmd_quorvex_edit_copy) \
  ROW(0x0310090000000000ull, cmd_quorvex_edit_paste) \
  ROW(0x03100b0000000000ull, cmd_quorvex_edit_up) \
  ROW(0x03100c0000000000ull, cmd_quorvex_edit_down) \
  ROW(0x03100d0000000000ull, cmd_quorvex_edit_top) \
  ROW(0x03100e0000000000ull, cmd_quorvex_edit_bottom) \
  ROW(0x0310100000000000ull, cmd_quorvex_edit_textstyle) \
  ROW(0x0310110000000000ull, cmd_0x03101100) \
  ROW(0x0310120000000000ull, cmd_0x03101200) \
  ROW(0x0310130000000000ull, cmd_0x03101300) \
  ROW(0x0310140000000000ull, cmd_0x03101400) \
  ROW(0x0310150000000000ull, cmd_0x03101500) \
  ROW(0x0310160000000000ull, cmd_0x03101600) \
  ROW(0x0310170000000000ull, cmd_0x03101700) \
  ROW(0x03101a0000000000ull, cmd_quorvex_edit_setsymbology) \
  ROW(0x03101b0000000000ull, cmd_quorvex_edit_template) \
  ROW(0x03101c0000000000ull, cmd_0x03101c00) \
  ROW(0x03101d0000000000ull, cmd_0x03101d00) \
  ROW(0x03101e0000000000ull, cmd_0x03101e00) \
  ROW(0x0310200000000000ull, cmd_0x03102000) \
  ROW(0x0310210000000000ull, cmd_0x03102100) \
  ROW(0x0310220000000000ull, cmd_0x03102200) \
  ROW(0x0310230000000000ull, cmd_0x03102300) \
  ROW(0x0310240000000000ull, cmd_0x03102400) \
  ROW(0x0310250000000000ull, cmd_0x03102500) \
  ROW(0x0310260000000000ull, cmd_quorvex_edit_merge) \
  ROW(0x0310270000000000ull, cmd_0x03102700) \
  ROW(0x0310280000000000ull, cmd_0x03102800) \
  ROW(0x0310290000000000ull, cmd_0x03102900) \
  ROW(0x03102a0000000000ull, cmd_quorvex_edit_undoall) \
  ROW(0x03102b0000000000ull, cmd_0x03102b00) \
  ROW(0x03102c0000000000ull, cmd_0x03102c00) \
  ROW(0x03102d0200000000ull, cmd_0x03102d02) \
  ROW(0x03102d0500000000ull, cmd_0x03102d05) \
  ROW(0x03102e0100000000ull, cmd_quorvex_edit_keyin_start) \
  ROW(0x03102e0200000000ull, cmd_quorvex_edit_keyin_run) \
  ROW(0x03102e0300000000ull, cmd_quorvex_edit_keyin_next) \
  ROW(0x03102e0400000000ull, cmd_quorvex_edit_keyin_previous) \
  ROW(0x03102e0500000000ull, cmd_quorvex_edit_keyin_stop) \
  ROW(0x0312070000000000ull, cmd_0x03120700) \
  ROW(0x0312090000000000ull, cmd_0x03120900) \
  ROW(0x0314040000000000ull, cmd_0x03140400) \
  ROW(0x0314070000000000ull, cmd_0x03140700) \
  ROW(0x031c010000000000ull, cmd_0x031c0100) \
  ROW(0x031c020000000000ull, cmd_0x031c0200) \
  ROW(0x031c030000000000ull, cmd_0x031c0300) \
  ROW(0x031c040000000000ull, cmd_0x031c0400) \
  ROW(0x0326010100000000ull, cmd_0x03260101) \
  ROW(0x0326010200000000ull, cmd_0x03260102) \
  ROW(0x0326010300000000ull, cmd_0x03260103) \


#define QV_FTE_HOOKS(HOOK) \
  HOOK(41001, fteHooks_dialog) \
  HOOK(41002, fteHooks_items) \
  HOOK(41004, fteHooks_listBox) \
  HOOK(41005, fteHooks_comboBox) \
  HOOK(41028, fteHooks_textStyleAdvanced) \
  HOOK(41032, fteHooks_stateChanged) \
  HOOK(41034, fteHooks_selectButton) \
  HOOK(41047, fteHooks_setDialog) \
  HOOK(41082, fteHooks_tabPageList) \
  HOOK(41096, fteHooks_text) \

