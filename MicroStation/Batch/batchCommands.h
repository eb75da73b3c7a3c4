// batchCommands: the command rows and dialog hooks of the batch pages of the report dialog and the
// substitution list, contributed to the plug-in's tables (MicroStation/Common/mainTables.h) by
// batchCommands.cpp.
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*). A handler or hook that is not built yet runs
// a logging stub generated beside the rows (mainTables.h); a definition of the same name
// elsewhere in the plug-in takes its place at link time. Names of the form cmd_0x... and
// hook_4.... are not fixed yet: whoever builds one gives it its name here.
#pragma once

#define QV_BATCH_COMMANDS(ROW, AGAIN) \
  ROW(0x031f010000000000ull, cmd_quorvex_batch_process) \
  ROW(0x031f020000000000ull, cmd_quorvex_batch_definesubstitutions) \
  ROW(0x031f040000000000ull, cmd_quorvex_batch_browsefile) \
  ROW(0x031f080100000000ull, cmd_quorvex_batch_substitutions_editinsert) \
  ROW(0x031f080200000000ull, cmd_quorvex_batch_substitutions_editdelete) \
  ROW(0x031f080300000000ull, cmd_quorvex_batch_substitutions_fileopen) \
  ROW(0x031f080400000000ull, cmd_quorvex_batch_substitutions_filesaveas) \
  ROW(0x031f080500000000ull, cmd_quorvex_batch_substitutions_fileedit) \
  ROW(0x031f080600000000ull, cmd_quorvex_batch_substitutions_fileinsert) \


#define QV_BATCH_HOOKS(HOOK) \
  HOOK(41055, batchHooks_tabPage) \
  HOOK(41056, batchHooks_generic) \
  HOOK(41057, substDialogHooks_listBox) \
  HOOK(41058, substDialogHooks_wildcardType) \
  HOOK(41240, substDialogHooks_dialog) \

