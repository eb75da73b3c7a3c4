// toolkitCommands: contributes the command rows and dialog hooks of the dialog and list-box toolkit
// (toolkitCommands.h) to the plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Main/toolkitCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(4, QV_TOOLKIT_COMMANDS, QV_TOOLKIT_HOOKS)
