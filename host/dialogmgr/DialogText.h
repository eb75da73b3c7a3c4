// Open dialogs as plain text, for a console or a batch log where no picture can be looked at: the
// title, each visible item with its type, id, label and value, list and tree rows with their
// columns, and whether each button can be pressed.
#pragma once

#include <string>

#include "host/text/HostTypes.h"

// The text of the open dialog of that id (0: the one opened last), UTF-8 lines ending in "\n";
// "" when no such dialog is open.
DGNHOST_EXPORT std::string dialogMgr_textOfOpenDialog(int dialogId);
// One line per open dialog in opening order: its id, its title and whether it is modal; "" when
// none is open.
DGNHOST_EXPORT std::string dialogMgr_listOfOpenDialogs();
