// qvConfig: the plug-in's access to the host workspace's configuration variables.
//
// Owns reading (with the plug-in's rules for booleans and integers), expanding, defining and
// rewriting variables, and the workspace names. The host (host/config) keeps the variables and
// expands references: a variable name between "$(" and ")" or between "${" and "}". Defaults
// written back into the workspace, file lists, the search of configuration files and listings
// are in qvConfigFile.h.
//
// Rules every function keeps:
//   - Status 0 on success, 32768 on failure; a failed host call passes the host's status on.
//   - Strings returned as new copies are on the host heap; free them with qvConfig_free.
//   - A boolean is true unless its value begins with '0', so an empty value is true.
//   - A variable defined with an empty value reads as an empty text, not as undefined.
//   - Buffer limits follow the plus-one convention (limit characters of text, terminator after).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/config/mdlSystemCfgVar.h"
#include "host/text/HostTypes.h"

extern "C" {

// --- reading one variable -----------------------------------------------------------------------
// The value of a name, or the expansion of an expression (a text holding a reference), as a new
// string; null when undefined, when the expansion fails or for null.
WCharP qvConfig_getExpandedCfgVar(WCharCP nameOrExpression);
// Copies at most limit characters of qvConfig_getExpandedCfgVar's value into out (may be null).
// 0 when defined, 32768 when not.
int qvConfig_getString(WCharCP name, WCharP out, size_t limit);
int qvConfig_getStringW(WCharCP name, WCharP out, size_t limit);
// 8-bit name and output (locale text); at most limit bytes with the terminator.
int qvConfig_getStringA(const char* name, char* out, size_t limit);
// qvConfig_getString, then trimmed of blanks and tabs and unquoted when enclosed in one of quotes
// (a doubled quote inside reads as one).
int qvConfig_getStringExt(WCharCP name, WCharP out, size_t limit, WCharCP quotes);
// Appends the host's value to a growing string (qvStringDynamic). The host's status or the
// append's.
int qvConfig_getStringDynamicP(WCharP* text, WCharCP name);
// The host's value expanded with qvConfig_expandN into out; 32768 when undefined.
int qvConfig_getAndExpandN(WCharP out, WCharCP name, size_t limit);
// The host's value copied into out; the host's status.
int qvConfig_getCfgVar(WCharP out, WCharCP name, size_t limit);
// The same as qvConfig_getCfgVar (a configuration variable, not the process environment).
int qvConfig_getEnv(WCharP out, WCharCP name, int32_t limit);
// The process environment's value (not a copy); null when unset.
WCharCP qvConfig_getEnvP(WCharCP name);
// 0 with *value; 32768 with *value untouched when undefined.
int qvConfig_getBoolean(WCharCP name, bool* value);
// The value, unquoted when it begins with '"', read by qvTChar_atol; 0 whenever defined.
int qvConfig_getInteger(WCharCP name, int* value);
// The value read by qvTChar_atof and 0; when undefined the default is stored and 32768.
int qvConfig_getDoubleWithDefault(WCharCP name, double* value, double defaultValue);
bool qvConfig_exists(WCharCP name);
// The host's status; *level (may be null) set only on success.
int qvConfig_getCfgVarLevel(ConfigurationVariableLevel* level, WCharCP name);
// "Predefined" ... "User", "Unknown" for any other value, in one static buffer.
WCharCP qvConfig_getConfigLevelName(ConfigurationVariableLevel level);

// --- workspace names ----------------------------------------------------------------------------
// User, work-set and user-interface names (work set and user interface may be null); with full,
// each preceded by its root folder. Each buffer must hold a full path. 0, or 32768 when a needed
// variable is missing (that buffer emptied).
int qvConfig_getCurrentMSWorkspace(WCharP user, WCharP workSet, WCharP userInterface, bool full);
// The active workspace and work-set names (out holds a full path). 0 when not empty, else 32768.
int qvConfig_getWorkspaceName(WCharP out);
int qvConfig_getWorkSetName(WCharP out);

// --- expansion ----------------------------------------------------------------------------------
// True when text holds "$(" with a ")" anywhere after it, or "${" with a "}" anywhere after it.
bool qvConfig_stringHasMacro(WCharCP text);
// *result is a new string with the host's expansion, or null on failure; the host's status.
int qvConfig_expand(WCharP* result, WCharCP text);
// The expansion copied into out (emptied on failure); the host's status.
int qvConfig_expandN(WCharP out, WCharCP text, size_t limit);
// 8-bit text (out may be text itself), at most limit bytes with the terminator.
int qvConfig_expandNA(char* out, const char* text, size_t limit);
// qvConfig_expandN when text holds a reference, else text copied and 0; 32768 for null or limit 0.
int qvConfig_expandIfMacroN(WCharP out, WCharCP text, size_t limit);
// A new string: the host's expansion, or, when that fails, the text with each "${NAME}" (and with
// expandParentheses each "$(NAME)") of a defined variable replaced by its value, references in
// substituted values included (bounded, so a value referring to itself ends). Null for null.
WCharP qvConfig_extExpandCfgVarNoFmt(WCharCP text, bool expandParentheses);
// A new string: the expansion when text holds a reference (null when it fails), else a copy of text.
WCharP qvConfig_getSafeExpandedCfgVar(WCharCP text);
// path copied into out (which may be path itself) and, when it holds a reference, replaced by
// qvConfig_extExpandCfgVarNoFmt(path, true); out holds a full path. 32768 when that fails.
int qvConfig_getSingleExpandedPath(WCharP out, WCharCP path);

// --- defining, rewriting, environment -----------------------------------------------------------
// The host's status; 32768 for a null name or value.
int qvConfig_defineCfgVar(WCharCP name, WCharCP value, ConfigurationVariableLevel level);
int qvConfig_defineCfgVarW(WCharCP name, WCharCP value, ConfigurationVariableLevel level);
// The host rewrites the variable's definition in a configuration file in place; its status.
int qvConfig_rewriteCfgVarFile(WCharCP file, WCharCP name, WCharCP value);
// Puts "name=value" of a defined variable into the process environment. 0, else 32768.
int qvConfig_setEnvDir(WCharCP name);
// Frees a string returned by this module; null is ignored.
void qvConfig_free(WCharP text);

}  // extern "C"
