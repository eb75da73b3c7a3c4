// mainCommands: contributes the command rows and dialog hooks of the application frame, settings and users
// (mainCommands.h) to the plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Main/mainCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(8, QV_MAIN_COMMANDS, QV_MAIN_HOOKS)
