// dqmCommands: the command rows and dialog hook of the data-quality tools (the URD project
// dialogs, the street-light and remove-id tools, the control-file imports), contributed to the
// plug-in's tables (MicroStation/Common/mainTables.h) by dqmCommands.cpp as the file subsystem
// (owner 14, with File's rows in File/fileCommands.h).
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*). A handler or hook that is not built yet runs
// a logging stub generated beside the rows (mainTables.h); a definition of the same name
// elsewhere in the plug-in takes its place at link time. Names of the form cmd_0x... and
// hook_4.... are not fixed yet: whoever builds one gives it its name here.
#pragma once

#define QV_DQM_COMMANDS(ROW, AGAIN) \
  ROW(0x030f080e09000000ull, fileDQMControl_importMode0Keyin) \
  ROW(0x030f080e0a000000ull, fileDQMControl_importMode1Keyin) \
  ROW(0x030f080e0b000000ull, fileDQMControl_importMode2Keyin) \
  ROW(0x030f080e0c000000ull, fileDQMControl_importMode3Keyin) \
  ROW(0x0c01000000000000ull, cmd_duvad_about) \
  ROW(0x0c02010000000000ull, cmd_duvad_decstreetlight_place) \
  ROW(0x0c02030000000000ull, fileDQMControl_pickStreetLightDefsKeyin) \
  ROW(0x0c02040000000000ull, fileDQMControl_pickStreetLightValidKeyin) \
  ROW(0x0c03010000000000ull, cmd_duvad_project_new) \
  ROW(0x0c03020000000000ull, cmd_duvad_project_save) \
  ROW(0x0c03030000000000ull, cmd_duvad_project_create) \
  ROW(0x0c04000000000000ull, cmd_duvad_removeid) \
  ROW(0x0c05010000000000ull, cmd_duvad_place_cellwithtype) \


#define QV_DQM_HOOKS(HOOK) \
  HOOK(41262, draftCmdHooks_dqm) \

