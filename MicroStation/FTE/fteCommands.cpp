// fteCommands: contributes the command rows and dialog hooks of the feature table editor and manager
// (fteCommands.h) to the plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/FTE/fteCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(11, QV_FTE_COMMANDS, QV_FTE_HOOKS)
