// toolsCommands: contributes the command rows and dialog hooks of the element tools
// (toolsCommands.h) to the plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Tools/toolsCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(15, QV_TOOLS_COMMANDS, QV_TOOLS_HOOKS)
