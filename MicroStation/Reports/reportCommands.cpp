// reportCommands: contributes the command rows and dialog hooks of reports
// (reportCommands.h) to the plug-in's tables.
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Reports/reportCommands.h"

QV_CONTRIBUTE_TABLE_ROWS(12, QV_REPORT_COMMANDS, QV_REPORT_HOOKS)
