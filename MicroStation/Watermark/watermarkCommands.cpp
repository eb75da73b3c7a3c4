// watermarkCommands: contributes the command rows and dialog hooks of the certification watermark
// (watermarkCommands.h) to the plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Watermark/watermarkCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(13, QV_WATERMARK_COMMANDS, QV_WATERMARK_HOOKS)
