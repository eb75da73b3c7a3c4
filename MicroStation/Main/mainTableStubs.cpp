// mainTableStubs: the one place where every handler and hook of the tables gets a stand-in.
//
// Each stub is a weak definition that reports that its handler or hook is not built yet
// (mainTables_commandNotBuilt, mainTables_hookNotBuilt). A definition of the same extern "C"
// name anywhere in libQuorvex.so is strong and replaces the stub at link time; nothing here or
// in the area's row list changes when a handler is built. Rows listed twice (AGAIN) get one stub.
// This file must include none of the areas' own headers: their declarations may give a hook
// the item-hook type, which the stub does not know.
#include "MicroStation/Conform/conformCommands.h"
#include "MicroStation/Draft/draftCommands.h"
#include "MicroStation/FTE/fteCommands.h"
#include "MicroStation/File/fileCommands.h"
#include "MicroStation/Main/mainCommands.h"
#include "MicroStation/Main/mainTables.h"
#include "MicroStation/Main/toolkitCommands.h"
#include "MicroStation/Reports/reportCommands.h"
#include "MicroStation/Server/serverCommands.h"
#include "MicroStation/Tools/toolsCommands.h"
#include "MicroStation/Watermark/watermarkCommands.h"

#define QV_STUB_CMD(number, handler)                                                  \
  extern "C" __attribute__((weak)) void handler(WCharCP unparsed) {                   \
    mainTables_commandNotBuilt(#handler, number, unparsed);                           \
  }
#define QV_STUB_NONE(number, handler)
#define QV_STUB_HOOK(id, hook) \
  extern "C" __attribute__((weak)) void hook(DialogMessage*) { mainTables_hookNotBuilt(#hook, id); }

#define QV_STUB_AREA(COMMANDS, HOOKS) COMMANDS(QV_STUB_CMD, QV_STUB_NONE) HOOKS(QV_STUB_HOOK)

QV_STUB_AREA(QV_TOOLKIT_COMMANDS, QV_TOOLKIT_HOOKS)
QV_STUB_AREA(QV_CONFORM_COMMANDS, QV_CONFORM_HOOKS)
QV_STUB_AREA(QV_MAIN_COMMANDS, QV_MAIN_HOOKS)
QV_STUB_AREA(QV_DRAFT_COMMANDS, QV_DRAFT_HOOKS)
QV_STUB_AREA(QV_SERVER_COMMANDS, QV_SERVER_HOOKS)
QV_STUB_AREA(QV_FTE_COMMANDS, QV_FTE_HOOKS)
QV_STUB_AREA(QV_REPORT_COMMANDS, QV_REPORT_HOOKS)
QV_STUB_AREA(QV_WATERMARK_COMMANDS, QV_WATERMARK_HOOKS)
QV_STUB_AREA(QV_FILE_COMMANDS, QV_FILE_HOOKS)
QV_STUB_AREA(QV_TOOLS_COMMANDS, QV_TOOLS_HOOKS)
