// mainWatermarkCommands: the command rows and dialog hook of the watermark toolbox the frame
// holds (mainWatermark.cpp), contributed to the plug-in's tables (MicroStation/Common/mainTables.h)
// by mainWatermarkCommands.cpp under the watermark's owner number.
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*).
#pragma once

#define QV_MAIN_WATERMARK_COMMANDS(ROW, AGAIN) \
  ROW(0x031a050000000000ull, cmd_quorvex_dialog_watermarking) \
  ROW(0x031e0c0000000000ull, cmd_quorvex_watermark_blockinvalidation) \
  ROW(0x031e0d0000000000ull, cmd_quorvex_watermark_unblockinvalidation) \


#define QV_MAIN_WATERMARK_HOOKS(HOOK) \
  HOOK(41066, watermarkDialog_toolboxHook) \

