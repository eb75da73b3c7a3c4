// usersCommands: contributes the command rows of the log-in (usersCommands.h) to the plug-in's
// tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Users/usersCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(16, QV_USERS_COMMANDS, QV_USERS_HOOKS)
