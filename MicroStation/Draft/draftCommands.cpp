// draftCommands: contributes the command rows and dialog hooks of drafting
// (draftCommands.h) to the plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Draft/draftCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(9, QV_DRAFT_COMMANDS, QV_DRAFT_HOOKS)
