// signDrawingCommands: the command row of signing a drawing (signDrawing.cpp), contributed to the
// plug-in's tables (MicroStation/Common/mainTables.h) by signDrawingCommands.cpp under the
// watermark's owner number.
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook, extern "C"
// void hook(DialogMessage*) or (DialogItemMessage*).
#pragma once

#define QV_SIGN_DRAWING_COMMANDS(ROW, AGAIN) \
  ROW(0x031e030000000000ull, cmd_quorvex_watermark_sign) \


#define QV_SIGN_DRAWING_HOOKS(HOOK)
