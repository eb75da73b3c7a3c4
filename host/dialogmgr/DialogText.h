// Open dialogs as plain text, for a console or a batch log where no picture can be looked at: the
// title, each visible item with its type, id, label and value, list and tree rows with their
// columns, and whether each button can be pressed.
#pragma once

#include <string>

#include "host/text/HostTypes.h"

struct DialogItem;

// The text of the open dialog of that id (0: the one opened last), UTF-8 lines ending in "\n";
// "" when no such dialog is open.
DGNHOST_EXPORT std::string dialogMgr_textOfOpenDialog(int dialogId);
// One line per open dialog in opening order: its id, its title and whether it is modal; "" when
// none is open.
DGNHOST_EXPORT std::string dialogMgr_listOfOpenDialogs();
// The menus of a menu bar (the command window's for null), UTF-8 lines: each menu with its id
// and title ("(sub-menu)" for one opened from an entry only), below it its entries: a separator
// as "-", otherwise the label with its search value, the sub-menu it opens, and its command
// number, the task whose command table holds it and the key-in text; "no menus" for a bar
// without menus, "" when there is no bar.
DGNHOST_EXPORT std::string dialogMgr_textOfMenuBar(DialogItem* menuBar);
