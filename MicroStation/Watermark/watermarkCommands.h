// watermarkCommands: the command rows and dialog hooks of the certification watermark, contributed to the
// plug-in's tables (MicroStation/Common/mainTables.h) by watermarkCommands.cpp.
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*). A handler or hook that is not built yet runs
// a logging stub generated beside the rows (mainTables.h); a definition of the same name
// elsewhere in the plug-in takes its place at link time. Names of the form cmd_0x... and
// hook_4.... are not fixed yet: whoever builds one gives it its name here.
//
// The watermark toolbox and its invalidation switches are the frame's
// (MicroStation/Main/mainWatermarkCommands.h), signing a drawing the log-in's
// (MicroStation/Users/signDrawingCommands.h): their rows live beside their handlers, under the same
// owner.
#pragma once

#define QV_WATERMARK_COMMANDS(ROW, AGAIN) \
  ROW(0x0311130000000000ull, cmd_quorvex_tools_findvalidwatermarks) \
  ROW(0x0311150000000000ull, newHisto_showDialogCmd) \
  ROW(0x031e010000000000ull, cmd_quorvex_watermark_placecertifymarker) \
  ROW(0x031e020000000000ull, cmd_quorvex_watermark_placesignaturemarker) \
  ROW(0x031e050000000000ull, cmd_quorvex_watermark_findfirst) \
  ROW(0x031e060000000000ull, cmd_quorvex_watermark_findnext) \
  ROW(0x031e070000000000ull, cmd_quorvex_watermark_readwatermark) \
  ROW(0x031e080000000000ull, cmd_quorvex_watermark_updateall) \
  ROW(0x031e090000000000ull, cmd_quorvex_watermark_removeinvalidation) \
  ROW(0x031e0a0000000000ull, cmd_quorvex_watermark_removeall) \
  ROW(0x031e0b0000000000ull, cmd_quorvex_watermark_showchanges) \
  ROW(0x031e0e0000000000ull, cmd_quorvex_watermark_viewflags) \


#define QV_WATERMARK_HOOKS(HOOK) \
  HOOK(41079, histoHooks_dialogHook) \
  HOOK(41080, histoHooks_itemHook) \

