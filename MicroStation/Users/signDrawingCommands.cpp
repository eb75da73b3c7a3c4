// signDrawingCommands: contributes the row of signing a drawing (signDrawingCommands.h) to the
// plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Users/signDrawingCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(13, QV_SIGN_DRAWING_COMMANDS, QV_SIGN_DRAWING_HOOKS)
