// usersCommands: the command rows of the log-in (connect, disconnect, the automatic log-in),
// contributed to the plug-in's tables (MicroStation/Common/mainTables.h) by usersCommands.cpp.
//
// ROW(number, handler) is a command row: the 64-bit command number (one byte a key-in word from
// the most significant byte) and the key-in handler, extern "C" void handler(WCharCP unparsed).
// AGAIN(number, handler) repeats a row already listed. HOOK(id, hook) is a dialog hook. The
// log-in dialog's hooks are rows of the frame's hook table (MicroStation/Main/mainCommands.h).
#pragma once

#define QV_USERS_COMMANDS(ROW, AGAIN) \
  ROW(0x0314010000000000ull, cmd_quorvex_database_connect) \
  ROW(0x0314020000000000ull, cmd_quorvex_database_disconnect) \
  ROW(0x0314090000000000ull, cmd_quorvex_database_autologin) \


#define QV_USERS_HOOKS(HOOK)
