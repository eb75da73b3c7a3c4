// usersHelpTexts: the focus help of the user manager (dialog 21), one text per item and tab page,
// shown in the dialog's focus-help text when the item takes the focus (usersDialog_showFocusHelp).
// The list box 36911, the tab page list 42319, the lock standard toggle 35360 and the push button
// 34137 have none.
#pragma once

#include "host/text/HostTypes.h"
#include "MicroStation/Users/usersHelpTextsTable.h"

extern "C" {
// The focus help of an item or tab page of the user manager; null when it has none.
WCharCP usersDialog_getHelpText(int itemId);
}
