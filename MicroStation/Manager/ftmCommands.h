// ftmCommands: the command rows and dialog hooks of the feature table manager (the handlers in
// ftmCommands.cpp, ftmOpenEditor.cpp and ftmDialog.cpp), contributed to the plug-in's tables
// (MicroStation/Common/mainTables.h) by ftmCommandRows.cpp. The editor's rows are FTE's
// (FTE/fteCommands.h); both contribute as owner 11.
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*). A handler or hook that is not built yet runs
// a logging stub generated beside the rows (mainTables.h); a definition of the same name
// elsewhere in the plug-in takes its place at link time. Names of the form cmd_0x... and
// hook_4.... are not fixed yet: whoever builds one gives it its name here.
#pragma once

#define QV_FTM_COMMANDS(ROW, AGAIN) \
  ROW(0x0312010000000000ull, cmd_0x03120100) \
  ROW(0x0312020000000000ull, cmd_0x03120200) \
  ROW(0x0312030000000000ull, cmd_0x03120300) \
  ROW(0x0312040000000000ull, cmd_quorvex_ftm_open) \
  ROW(0x0312060000000000ull, cmd_0x03120600) \
  ROW(0x0312080000000000ull, cmd_0x03120800) \
  ROW(0x03120a0000000000ull, cmd_0x03120a00) \
  ROW(0x03120b0000000000ull, cmd_0x03120b00) \
  ROW(0x03120c0000000000ull, cmd_0x03120c00) \
  ROW(0x03120d0000000000ull, cmd_0x03120d00) \
  ROW(0x03120e0000000000ull, cmd_0x03120e00) \
  ROW(0x03120f0000000000ull, cmd_0x03120f00) \
  ROW(0x0312100000000000ull, cmd_0x03121000) \
  ROW(0x0312110000000000ull, cmd_0x03121100) \
  ROW(0x0312120000000000ull, cmd_0x03121200) \
  ROW(0x0312130000000000ull, cmd_0x03121300) \
  ROW(0x0312140000000000ull, cmd_0x03121400) \
  ROW(0x0312150000000000ull, cmd_0x03121500) \
  ROW(0x0312160000000000ull, cmd_0x03121600) \
  ROW(0x0312170000000000ull, cmd_0x03121700) \
  ROW(0x0312180000000000ull, cmd_0x03121800) \
  ROW(0x0312190000000000ull, cmd_0x03121900) \
  ROW(0x03121a0000000000ull, cmd_0x03121a00) \
  ROW(0x03121b0000000000ull, cmd_0x03121b00) \
  ROW(0x03121c0000000000ull, cmd_0x03121c00) \
  ROW(0x03121d0000000000ull, cmd_0x03121d00) \
  ROW(0x03121e0100000000ull, cmd_0x03121e01) \
  ROW(0x03121e0200000000ull, cmd_0x03121e02) \


#define QV_FTM_HOOKS(HOOK) \
  HOOK(41011, ftmHooks_listBox) \
  HOOK(41042, ftmHooks_generic) \
  HOOK(41086, ftmHooks_syncComboBox) \

