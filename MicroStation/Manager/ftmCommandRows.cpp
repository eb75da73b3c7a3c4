// ftmCommandRows: contributes the command rows and dialog hooks of the feature table manager
// (ftmCommands.h) to the plug-in's tables, as the editor's owner.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Manager/ftmCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(11, QV_FTM_COMMANDS, QV_FTM_HOOKS)
