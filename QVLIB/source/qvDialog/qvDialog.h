// qvDialog: the toolkit's dialog wrappers over the host's dialog manager.
//
// Owns the toolkit's entry to the host's predefined message boxes: a box is named by its host
// dialog id and an icon type (MessageBoxIconType: 1 information, 2 question, 3 warning,
// 4 critical) and answers with an action-button code (3 OK, 4 Cancel, 6 Yes, 7 No).
#pragma once

#include <cstdarg>

#include "host/dialog/MessageBox.h"
#include "host/text/HostTypes.h"

extern "C" {

// Shows the host's predefined modal message box dialogId with the text and the icon; the host's
// answer.
int qvDialog_openMessageBox(int dialogId, WCharCP text, int iconType);
// Formats the text (printf style, wide) and shows it as qvDialog_openMessageBox does, whatever
// its length; the answer, or 0 with nothing shown for a null or faulty format or an exhausted
// heap.
int qvDialog_openMessageBoxV(int dialogId, int iconType, WCharCP format, ...);

}  // extern "C"
