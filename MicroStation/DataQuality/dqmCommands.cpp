// dqmCommands: contributes the command rows and dialog hook of the data-quality tools
// (dqmCommands.h) to the plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/DataQuality/dqmCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(14, QV_DQM_COMMANDS, QV_DQM_HOOKS)
