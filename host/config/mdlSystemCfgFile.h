// mdlSystemCfgFile: configuration files in the host's syntax, and the workspace read at start-up.
//
// Owns reading a configuration file into the variables (definitions with the operators
// = : + > <, the directives %include, %level, %lock, %undef and the conditionals %if, %ifdef,
// %ifndef, %elif, %else, %endif), rewriting one variable's definition in a file in place, and the
// start-up of the workspace: the host's own variables, the process environment, the start file
// "$(MSDIR)config\mslocal.cfg" and the files named by -wc arguments. The syntax and the start-up
// order are documented in host/docs/configuration-files.md.
//
// Reading never stops at a bad line: the other lines are applied, each problem is kept as a
// message ("file(line): text"), and the status tells that something was wrong.
#pragma once

#include "host/config/mdlSystemCfgVar.h"
#include "host/text/HostStrings.h"
#include "host/text/HostTypes.h"

extern "C" {

// Reads a configuration file at a starting level (its %level directives change it for the rest
// of the reading, includes included). 0; CFGVAR_ERROR_File when the file (or an include named
// without wildcards) cannot be read; CFGVAR_ERROR_Syntax when lines could not be read; 32768 for
// a null file or a level outside System..User.
int mdlSystem_processCfgVarFile(WCharCP file, ConfigurationVariableLevel level);
// The same for configuration text in memory; sourceName (may be null) names it in messages and
// definitions, and its folder is where relative includes are looked for (else the current one).
int mdlSystem_processCfgVarText(WCharCP text, WCharCP sourceName, ConfigurationVariableLevel level);

// The messages of the last reading (mdlSystem_processCfgVarFile, ...Text or
// mdlSystem_startWorkspace), one per line; returns their number. text may be null.
int mdlSystem_getCfgFileMessages(WString* text);

// Rewrites the definition of name in a configuration file in place: the value of the last line
// that defines it is replaced (its operator becomes '=' unless it is '=' or ':'; indentation and
// a trailing comment stay); without one, "name = value" is appended. A missing file is created.
// The file keeps its encoding and line ends and is replaced atomically. 0; CFGVAR_ERROR_BadName;
// CFGVAR_ERROR_BadValue for a value holding a line break or '#'; CFGVAR_ERROR_File.
int mdlSystem_rewriteCfgVarFile(WCharCP file, WCharCP name, WCharCP value);

// Starts the workspace afresh: removes every variable, defines the host's own variables
// (level Predefined), the process environment and Windows-style stand-ins for what it lacks
// (level System Environment) and the -ws<NAME>=<value> arguments (same level), reads the start
// file "$(MSDIR)config\mslocal.cfg" when it exists (level System), then each -wc<file> (or
// "-wc <file>") argument in order (level User). MSDIR is $DGNHOST_HOME, else
// <RoamingAppData>\dgnhost\. Other arguments are ignored. argv holds locale text.
// 0, or the first error of a file read (a missing -wc file is CFGVAR_ERROR_File).
int mdlSystem_startWorkspace(int argc, char const* const* argv);

}  // extern "C"
