// fteListEditor: the New, Delete and Modify buttons of the list-box editor box (the toolkit's
// list-modify box 59007, or its non-modal form 59006, with list box 59800), which the allowed
// string patterns picker and the enter-text patterns open. Each button is a command of the
// command table (fteCommands.h): an administrator edits the rows of the open box.
//
// The log-in check belongs to the standards server above this area: the server's side hands it
// over when the plug-in loads (fte_setLoginCheck). Before that, nobody passes it.
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"

extern "C" {

// The log-in check: runs the log-in when nobody is logged in; true when a user is logged in and
// holds one of privileges (0: any user), else the missing privilege is reported by its name.
typedef bool (*FteLoginCheck)(uint32_t privileges, WCharCP privilegeName);
QV_EXPORT void fte_setLoginCheck(FteLoginCheck check);

// New (logged in already, no log-in dialog): asks for a text, the selected row's as default;
// OK adds it as the last row and scrolls to it.
QV_EXPORT void cmd_0x03260101(WCharCP unparsed);
// Delete (the log-in runs first): removes the selected row, selects the row now at its index.
QV_EXPORT void cmd_0x03260102(WCharCP unparsed);
// Modify (the log-in runs first): asks for a new text for the selected row.
QV_EXPORT void cmd_0x03260103(WCharCP unparsed);

}  // extern "C"
