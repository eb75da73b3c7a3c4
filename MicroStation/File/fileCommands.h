// fileCommands: the command rows of closing and saving the loaded tables (fileClose.h),
// contributed to the plug-in's tables (MicroStation/Common/mainTables.h) by fileCommands.cpp. The
// importers' rows are Import's (importCommands.h), the data-quality rows DataQuality's
// (dqmCommands.h); all three contribute as the file subsystem (owner 14).
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*). A handler or hook that is not built yet runs
// a logging stub generated beside the rows (mainTables.h); a definition of the same name
// elsewhere in the plug-in takes its place at link time. Names of the form cmd_0x... and
// hook_4.... are not fixed yet: whoever builds one gives it its name here.
#pragma once

#define QV_FILE_COMMANDS(ROW, AGAIN) \
  ROW(0x030f010000000000ull, file_fileCloseKeyin) \
  ROW(0x030f070000000000ull, file_openInExplorerKeyin) \
  ROW(0x030f080900000000ull, file_importSettingsManagerKeyin) \
  ROW(0x030f0b0000000000ull, file_saveKeyin) \


#define QV_FILE_HOOKS(HOOK) \

