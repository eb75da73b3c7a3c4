// conformCommands: contributes the command rows and dialog hooks of the Conform tool
// (conformCommands.h) to the plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Conform/conformCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(7, QV_CONFORM_COMMANDS, QV_CONFORM_HOOKS)
