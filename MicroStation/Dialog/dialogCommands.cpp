// dialogCommands: contributes the dialog hooks of the shared dialogs (dialogCommands.h) to the
// plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Dialog/dialogCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(17, QV_DIALOG_COMMANDS, QV_DIALOG_HOOKS)
