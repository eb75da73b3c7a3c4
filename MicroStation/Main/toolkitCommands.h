// toolkitCommands: the command rows and dialog hooks of the dialog and list-box toolkit, contributed to the
// plug-in's tables (MicroStation/Common/mainTables.h) by toolkitCommands.cpp.
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*). A handler or hook that is not built yet runs
// a logging stub generated beside the rows (mainTables.h); a definition of the same name
// elsewhere in the plug-in takes its place at link time. Names of the form cmd_0x... and
// hook_4.... are not fixed yet: whoever builds one gives it its name here.
#pragma once

#define QV_TOOLKIT_COMMANDS(ROW, AGAIN) \
  ROW(0x031a070000000000ull, dialog_cmdClearFilter) \
  ROW(0x031a0a0100000000ull, dialog_cmdLevelListSelectAll) \
  ROW(0x031a0a0200000000ull, dialog_cmdLevelListSelectNone) \
  ROW(0x031a0a0300000000ull, dialog_cmdLevelListInvert) \
  ROW(0x031a0a0400000000ull, dialog_cmdLevelListFromView) \


#define QV_TOOLKIT_HOOKS(HOOK) \
  HOOK(41063, dialogHooks_aboutPicture) \
  HOOK(41064, dialogHooks_aboutDialog) \
  HOOK(41084, dialogHooks_stringFilter) \

