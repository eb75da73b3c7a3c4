// importCommands: contributes the command rows and dialog hooks of the importers and exporters
// (importCommands.h) to the plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Import/importCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(14, QV_IMPORT_COMMANDS, QV_IMPORT_HOOKS)
