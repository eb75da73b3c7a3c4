// serverCommands: contributes the command rows and dialog hooks of standards, disciplines and the standards server
// (serverCommands.h) to the plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Server/serverCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(10, QV_SERVER_COMMANDS, QV_SERVER_HOOKS)
