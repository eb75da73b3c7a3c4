// batchCommands: contributes the command rows and dialog hooks of the batch pages and the
// substitution list (batchCommands.h) to the plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Batch/batchCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(16, QV_BATCH_COMMANDS, QV_BATCH_HOOKS)
