// mainTables: the plug-in's command-number table and dialog-hook table, assembled from the rows
// every area contributes, and their publication with the host.
//
// Each area lists its rows once, in MicroStation/<Area>/<area>Commands.h (an X-macro list of
// command rows and hooks), and contributes them from <area>Commands.cpp with
// QV_CONTRIBUTE_TABLE_ROWS. The tables are built on first use: the areas' rows in the order of
// their owner numbers (the subsystem that owns them), each area's rows in its list's order; the
// command table ends with a row whose handler and number are both 0, the hook table has no end
// row. A handler or hook nobody has built yet is a weak stub, generated beside the area's rows,
// that says so; a definition with the same name anywhere in the plug-in replaces it at link
// time, with no edit of any table.
//
// Relies on the host's key-in dispatcher (mdlSystem_registerCommandNumbers) and dialog manager
// (mdlDialog_hookPublish), and on the general log for the publication warning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "host/dialogmgr/DialogMgr.h"
#include "host/input/Keyins.h"
#include "host/text/HostTypes.h"

namespace mainTables {

// The rows of one area. names[i] is the handler name of rows[i], hookNames[i] that of hooks[i].
struct Contribution {
  int owner;
  MdlCommandNumber const* rows;
  size_t rowCount;
  char const* const* names;
  DialogHookInfo const* hooks;
  size_t hookCount;
  char const* const* hookNames;
};

// Adds an area's rows (at static initialisation); a table already built is rebuilt on next use.
struct Registrar {
  explicit Registrar(Contribution const& contribution);
};

}  // namespace mainTables

extern "C" {

// The command table (rows in owner order and the end row); *rowCount gets the rows without it.
MdlCommandNumber const* mainTables_commands(int* rowCount);
// The hook table and its number of rows.
DialogHookInfo const* mainTables_hooks(int* hookCount);
// The handler name of a row of the command table, or of the first row with a number; null when
// there is none.
CharCP mainTables_commandName(int row);
CharCP mainTables_findCommandName(uint64_t number);
CharCP mainTables_hookName(int row);

// Registers the command table with the host; on failure logs the publication warning (level 1).
// The host's result.
int mainUtility_publishCommands(void);
// Publishes the hook table with the host. The host's result.
int mainHooks_publishHooks(void);

// What a stub does: reports that the handler or hook of that name is not built yet (the message
// centre and the general log) and counts it. The hook stub leaves the message alone.
void mainTables_commandNotBuilt(CharCP name, uint64_t number, WCharCP unparsed);
void mainTables_hookNotBuilt(CharCP name, int hookId);
// How many times a stub has run since the start (tests).
int mainTables_stubCalls(void);

}  // extern "C"

// --- contributing rows -------------------------------------------------------------------------
#define QV_TABLE_DECLARE_CMD(number, handler) extern "C" void handler(WCharCP unparsed);
#define QV_TABLE_DECLARE_NONE(number, handler)
#define QV_TABLE_DECLARE_HOOK(id, hook) extern "C" void hook(DialogMessage* message);
#define QV_TABLE_ROW(number, handler) {&handler, number},
#define QV_TABLE_ROW_NAME(number, handler) #handler,
#define QV_TABLE_HOOK(id, hook) {id, reinterpret_cast<void*>(&hook)},
#define QV_TABLE_HOOK_NAME(id, hook) #hook,

// The stub of a handler or hook not built yet: a weak definition that reports so
// (mainTables_commandNotBuilt, mainTables_hookNotBuilt). A definition of the same extern "C" name
// anywhere in libQuorvex.so is strong and replaces it at link time. A repeated row (AGAIN) gets
// no second stub.
// Each stub also bears a file-local alias, qvTableStub_<name>, at the same code: in the shipped
// library (--gc-sections) the alias stays exactly while the stub is the definition that won (a
// replaced stub's code is collected with its alias), so the symbol table names every row still on
// its stub; the shipped-exports test tells them from other weak definitions by it.
#define QV_TABLE_STUB_CMD(number, handler)                                                         \
  extern "C" QV_EXPORT __attribute__((weak)) void handler(WCharCP unparsed) {                      \
    mainTables_commandNotBuilt(#handler, number, unparsed);                                        \
  }                                                                                                \
  [[maybe_unused]] static void qvTableStub_##handler(WCharCP) __attribute__((used, alias(#handler)));
#define QV_TABLE_STUB_HOOK(id, hook)                                                                               \
  extern "C" QV_EXPORT __attribute__((weak)) void hook(DialogMessage*) { mainTables_hookNotBuilt(#hook, id); } \
  [[maybe_unused]] static void qvTableStub_##hook(DialogMessage*) __attribute__((used, alias(#hook)));

// In an area's <area>Commands.cpp: contributes the rows of COMMANDS(ROW, AGAIN) and the hooks
// of HOOKS(HOOK) as owner, with a stub for each, so the area's object defines every name its
// rows use. The declarations here give every handler the key-in handler's type and every hook
// the dialog hook's; this file must not include the areas' own headers.
#define QV_CONTRIBUTE_TABLE_ROWS(owner, COMMANDS, HOOKS)                                            \
  COMMANDS(QV_TABLE_DECLARE_CMD, QV_TABLE_DECLARE_NONE)                                          \
  HOOKS(QV_TABLE_DECLARE_HOOK)                                                                   \
  COMMANDS(QV_TABLE_STUB_CMD, QV_TABLE_DECLARE_NONE)                                             \
  HOOKS(QV_TABLE_STUB_HOOK)                                                                      \
  namespace {                                                                                    \
  MdlCommandNumber const kTableRows[] = {COMMANDS(QV_TABLE_ROW, QV_TABLE_ROW){nullptr, 0}};      \
  char const* const kTableRowNames[] = {COMMANDS(QV_TABLE_ROW_NAME, QV_TABLE_ROW_NAME) nullptr}; \
  DialogHookInfo const kTableHooks[] = {HOOKS(QV_TABLE_HOOK){0, nullptr}};                       \
  char const* const kTableHookNames[] = {HOOKS(QV_TABLE_HOOK_NAME) nullptr};                     \
  [[maybe_unused]] mainTables::Registrar const kTableRegistrar{{owner, kTableRows, std::size(kTableRows) - 1,     \
                                               kTableRowNames, kTableHooks,                      \
                                               std::size(kTableHooks) - 1, kTableHookNames}};    \
  }
