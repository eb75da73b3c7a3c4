// dialogCommands: the dialog hooks of the shared dialogs (the feature picker's list and text, the
// string filter's panel), contributed to the plug-in's tables (MicroStation/Common/mainTables.h)
// by dialogCommands.cpp.
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*). A handler or hook that is not built yet runs
// a logging stub generated beside the rows (mainTables.h); a definition of the same name
// elsewhere in the plug-in takes its place at link time. Names of the form cmd_0x... and
// hook_4.... are not fixed yet: whoever builds one gives it its name here.
#pragma once

#define QV_DIALOG_COMMANDS(ROW, AGAIN)


#define QV_DIALOG_HOOKS(HOOK) \
  HOOK(41203, toolsHooks_featurePickerList) \
  HOOK(41204, toolsHooks_featurePickerText) \
  HOOK(41293, toolsFilterHooks_generic) \

