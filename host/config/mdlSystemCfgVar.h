// mdlSystemCfgVar: the host's configuration variables.
//
// A configuration variable has a name (letters, digits and '_', not starting with a digit;
// names compare case-sensitively), a value as it was defined (references kept), the level of its
// last definition, a lock, and the definitions that made it, each with the file and line it came
// from. Values refer to other variables as "$(NAME)" (expanded when the value is used) or
// "${NAME}" (in configuration files expanded when the line is read; in a value defined by a
// program, expanded when used); any other "$(" text is literal.
//
// Expansion (msMacro_expandMacroExpression) replaces references by the expanded values of the
// variables they name, recursively. It is bounded: a reference to a variable already being
// expanded (one that refers to itself, directly or through others), a chain deeper than 64 and
// a result longer than 2^20 characters all count as failed references, so no value can expand
// for ever. mdlSystem_getCfgVar expands leniently (a failed reference becomes empty);
// msMacro_expandMacroExpression is strict unless asked otherwise, so a caller can tell an
// expansion that failed.
//
// Levels: ConfigurationVariableLevel, Predefined (-2, the host's own variables) and System
// Environment (-1, the process environment) below the levels of configuration files,
// System (0) to User (6). A definition replaces the value whatever its level; a locked variable
// refuses every change. The workspace start-up, configuration files and the syntax they are
// written in are in mdlSystemCfgFile.h and host/docs/configuration-files.md.
//
// Status: 0, or one of the CFGVAR_ERROR_... values; a missing required argument gives 32768.
#pragma once

#include <cstddef>

#include "host/system/StatusGuard.h"
#include "host/text/HostStrings.h"
#include "host/text/HostTypes.h"

enum class ConfigurationVariableLevel : int {
  Predefined = -2,
  SystemEnvironment = -1,
  System = 0,
  Application = 1,
  Organisation = 2,
  WorkSpace = 3,
  WorkSet = 4,
  Role = 5,
  User = 6,
};

extern "C" {

enum {
  CFGVAR_SUCCESS = 0,
  CFGVAR_ERROR_NotDefined = hostsys::kError,  // also the host's general error, for a missing argument
  CFGVAR_ERROR_Locked = 32769,                // the variable is locked
  CFGVAR_ERROR_BadName = 32770,               // not a variable name
  CFGVAR_ERROR_BadLevel = 32771,              // not a level
  CFGVAR_ERROR_Expansion = 32772,             // a reference to an undefined variable, or too deep
  CFGVAR_ERROR_File = 32773,                  // a configuration file cannot be read or written
  CFGVAR_ERROR_Syntax = 32774,                // a configuration file holds lines the host cannot read
  CFGVAR_ERROR_BadValue = 32775,              // a value holding a line break, for a file
};

// The expanded value (lenient expansion). 0, or CFGVAR_ERROR_NotDefined (value emptied). A
// variable defined with an empty value gives 0 and an empty text.
int mdlSystem_getCfgVar(WString* value, WCharCP name);
// The value as defined, references kept.
int mdlSystem_getUnexpandedCfgVar(WString* value, WCharCP name);

// Defines (or redefines) a variable with a value as given (references kept) at a level.
// 0, CFGVAR_ERROR_Locked, CFGVAR_ERROR_BadName, CFGVAR_ERROR_BadLevel, or 32768 for a null
// name or value.
int mdlSystem_defineCfgVar(WCharCP name, WCharCP value, ConfigurationVariableLevel level);
// Removes a variable: 0, CFGVAR_ERROR_NotDefined, or CFGVAR_ERROR_Locked.
int mdlSystem_deleteCfgVar(WCharCP name);

bool mdlSystem_isCfgVarDefined(WCharCP name);
// The level of the last definition: 0 with *level, or CFGVAR_ERROR_NotDefined (level untouched).
int mdlSystem_getCfgVarLevel(ConfigurationVariableLevel* level, WCharCP name);

// Locks a variable against change and removal (a lock needs no value: a locked name that was
// never defined stays undefined and can no longer be defined). 0, CFGVAR_ERROR_BadName or 32768.
int mdlSystem_lockCfgVar(WCharCP name);
bool mdlSystem_isCfgVarLocked(WCharCP name);

// Expands every reference in an expression into result. expandParenthesized: also "$(NAME)"
// references ("${NAME}" ones are always expanded; without the option "$(NAME)" stays as text).
// allowUndefined: a failed reference (undefined, self-referring or too deep) becomes empty
// instead of failing.
// 0, CFGVAR_ERROR_Expansion (a failed reference; result holds the expansion with it left out),
// or 32768 for null arguments.
int msMacro_expandMacroExpression(WString* result, WCharCP expression, bool expandParenthesized,
                                  bool allowUndefined);

// One definition of a variable, in the order it was made.
struct CfgVarDefinition {
  WCharCP file;  // the configuration file, or null for a definition made by a program
  int line;      // 1-based line in that file (0 for a program's definition)
  WChar op;      // '=', ':', '+', '>', '<' (a program's definition counts as '=')
  ConfigurationVariableLevel level;
  WCharCP value;  // the text after the operator as the line gave it
};
typedef void (*CfgVarDefinitionFunc)(CfgVarDefinition const* definition, void* userData);

// Visits the definitions that made the variable's present value (a '=' starts them afresh).
// Returns their number, or -1 when the variable is not defined.
int mdlSystem_traceCfgVar(WCharCP name, CfgVarDefinitionFunc func, void* userData);

// Removes every variable and lock (test support; mdlSystem_startWorkspace starts from here).
void mdlSystem_resetCfgVars(void);

}  // extern "C"

// The listing visitor of ConfigurationManager::IterateThroughVariables.
struct DGNHOST_EXPORT IConfigVariableIteratorDelegate {
  virtual ~IConfigVariableIteratorDelegate() = default;
  // Once per variable: its name, its expanded value (null for a name that is only locked), its
  // level and its lock.
  virtual void EachConfigVariable(WCharCP name, WCharCP value, ConfigurationVariableLevel level,
                                  bool locked) = 0;
};

struct DGNHOST_EXPORT ConfigurationManager {
  // Calls the delegate for every variable, in name order (code-unit order). The delegate may read
  // variables; it must not define or delete them. Returns the number of variables visited.
  static int IterateThroughVariables(IConfigVariableIteratorDelegate* delegate);
};
