// serverCommands: the command rows and dialog hooks of standards and disciplines, contributed to the
// plug-in's tables (MicroStation/Common/mainTables.h) by serverCommands.cpp.
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*). A handler or hook that is not built yet runs
// a logging stub generated beside the rows (mainTables.h); a definition of the same name
// elsewhere in the plug-in takes its place at link time. Names of the form cmd_0x... and
// hook_4.... are not fixed yet: whoever builds one gives it its name here.
#pragma once

#define QV_SERVER_COMMANDS(ROW, AGAIN) \
  ROW(0x0313140000000000ull, cmd_0x03131400) \
  ROW(0x0315010000000000ull, cmd_quorvex_disciplines_manager) \
  ROW(0x0315030000000000ull, cmd_quorvex_disciplines_new) \
  ROW(0x0315040000000000ull, cmd_quorvex_disciplines_delete) \
  ROW(0x0315050000000000ull, cmd_quorvex_disciplines_rename) \
  ROW(0x0315070000000000ull, cmd_quorvex_disciplines_save) \
  ROW(0x0315080000000000ull, cmd_quorvex_disciplines_close) \
  ROW(0x0315090000000000ull, cmd_quorvex_disciplines_first) \
  ROW(0x03150a0000000000ull, cmd_0x03150a00) \
  ROW(0x03150a0200000000ull, cmd_0x03150a02) \
  ROW(0x03150a0300000000ull, cmd_0x03150a03) \
  ROW(0x03150a0400000000ull, cmd_0x03150a04) \
  ROW(0x03150a0500000000ull, cmd_0x03150a05) \
  ROW(0x03150a0600000000ull, cmd_0x03150a06) \
  ROW(0x03150a0700000000ull, cmd_0x03150a07) \
  ROW(0x03150f0100000000ull, cmd_quorvex_disciplines_import_folder) \
  AGAIN(0x03150f0100000000ull, cmd_quorvex_disciplines_import_folder) \
  ROW(0x03150f0200000000ull, cmd_quorvex_disciplines_import_dsn) \
  ROW(0x03150f0300000000ull, cmd_quorvex_disciplines_import_access) \


#define QV_SERVER_HOOKS(HOOK) \
  HOOK(41048, disciplineHooks_generic) \
  HOOK(41049, disciplineHooks_listBox) \
  HOOK(41258, disciplineUpdateHooks_dialog) \
  HOOK(41259, disciplineHooks_newDiscipline) \
  HOOK(41260, disciplineHooks_editDialog) \

