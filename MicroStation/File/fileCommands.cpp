// fileCommands: contributes the command rows of closing and saving the loaded tables
// (fileCommands.h) to the plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/File/fileCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(14, QV_FILE_COMMANDS, QV_FILE_HOOKS)
