// importCommands: the command rows and dialog hooks of the importers and exporters, contributed
// to the plug-in's tables (MicroStation/Common/mainTables.h) by importCommands.cpp as the file
// subsystem (owner 14, with File's rows in File/fileCommands.h).
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*). A handler or hook that is not built yet runs
// a logging stub generated beside the rows (mainTables.h); a definition of the same name
// elsewhere in the plug-in takes its place at link time. Names of the form cmd_0x... and
// hook_4.... are not fixed yet: whoever builds one gives it its name here.
#pragma once

#define QV_IMPORT_COMMANDS(ROW, AGAIN) \
  ROW(0x030f080100000000ull, fDesign_importDesignFileKeyin) \
  ROW(0x030f080200000000ull, fDesign_importCellLibraryKeyin) \
  ROW(0x030f080300000000ull, fileCSV_importKeyin) \
  ROW(0x030f080400000000ull, fileCSV_importFromDialog) \
  ROW(0x030f080500000000ull, fDict_importKeyin) \
  ROW(0x030f080600000000ull, fBarMenu_importKeyin) \
  ROW(0x030f080700000000ull, fileMenuBar_importKeyin) \
  ROW(0x030f080800000000ull, fileODBC_importKeyin) \
  ROW(0x030f080a00000000ull, fileSidebar_importKeyin) \
  ROW(0x030f080c00000000ull, fDesign_importDgnlibLevelsKeyin) \
  ROW(0x030f080d00000000ull, fileTemplate_importKeyin) \
  ROW(0x030f080e02000000ull, fControl_importKeyin) \
  ROW(0x030f080e03000000ull, fGDMAscii_pickHeaderKeyin) \
  ROW(0x030f080e04000000ull, fGDMAscii_importKeyin) \
  ROW(0x030f080e05000000ull, fGeopak_importKeyin) \
  ROW(0x030f080e06000000ull, fileJCheck_importKeyin) \
  ROW(0x030f080e07000000ull, fSiteMenu_importKeyin) \
  ROW(0x030f080e08000000ull, fileSteel_importKeyin) \
  ROW(0x030f090200000000ull, fileCSV_exportKeyin) \
  ROW(0x030f0a0100000000ull, fileCSV_loadSettings) \
  ROW(0x030f0b0100000000ull, fileCSV_saveSettings) \


#define QV_IMPORT_HOOKS(HOOK) \
  HOOK(41026, fileHooks_importCSVItems) \
  HOOK(41043, fileHooks_importODBCItems) \
  HOOK(41070, fileHooks_importCSVListBox) \
  HOOK(41280, fileHooks_importItems) \
  HOOK(41290, fileHooks_importCSVDialog) \

