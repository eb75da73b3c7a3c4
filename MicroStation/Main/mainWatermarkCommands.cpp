// mainWatermarkCommands: contributes the watermark toolbox's rows (mainWatermarkCommands.h) to the
// plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Main/mainWatermarkCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(13, QV_MAIN_WATERMARK_COMMANDS, QV_MAIN_WATERMARK_HOOKS)
