// qvConfigFile: configuration values with defaults, file lists, definitions and listings.
//
// The qvConfig functions that need the file services on top of qvConfig.h: a value with a
// default that can be defined back into the workspace and rewritten into a configuration file, a
// path whose folder is created when missing, a variable that lists files turned into the files
// that exist, the search of the configuration files for where a variable was defined, and a
// listing of selected variables written to a text file. Status 0 or 32768; new strings are freed
// as qvConfig.h says (growing strings with qvStringDynamic_free).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/config/mdlSystemCfgVar.h"
#include "host/text/HostTypes.h"
#include "platform/rt_stream.h"
#include "qvString/qvStringMatch.h"

extern "C" {

// --- values with defaults -----------------------------------------------------------------------
// The variable's expanded value (limit characters, plus-one) when it is defined and not empty: 0.
// Otherwise, without a default: 32768, after the message "The configuration variable '%s' has not
// been set. ..." when warn is set. With a default: out receives the default's expansion (empty
// when that fails); with define the variable is defined with the default at level, and with
// rewrite (after a successful define) also rewritten in cfgFile; the status of the define (or of
// the rewrite), else 0.
int qvConfig_getExpandedWithDefault(WCharP out, WCharCP name, WCharCP defaultValue, WCharCP cfgFile,
                                    ConfigurationVariableLevel level, bool define, bool rewrite, bool warn,
                                    size_t limit);
// The same with 8-bit texts of the current locale; out receives at most limit bytes with its
// terminator.
int qvConfig_getExpandedWithDefaultA(char* out, const char* name, const char* defaultValue, const char* cfgFile,
                                     ConfigurationVariableLevel level, bool define, bool rewrite, bool warn,
                                     size_t limit);
// qvConfig_getExpandedWithDefault, then the value's folder (its device and directory when
// isFile) is looked for; 0 when it exists. With create a missing folder is made, missing parents
// included, and the result is the creation's status.
int qvConfig_getExpandedWithDefaultExt(WCharP out, WCharCP name, WCharCP defaultValue, WCharCP cfgFile,
                                       ConfigurationVariableLevel level, bool define, bool rewrite, bool warn,
                                       size_t limit, bool isFile, bool create);

// --- file lists ---------------------------------------------------------------------------------
// A new ';'-separated growing string from a variable (or an expression). Without resolveFiles the
// value is its one member; with it each ';'-member (quotes honoured) is searched as a file
// pattern and replaced by the paths of the files found (the member itself when nothing is found).
// Null when undefined.
WCharP qvConfig_getExpandedCfgVarFileList(WCharCP nameOrExpression, bool resolveFiles);

// --- where a variable is defined ----------------------------------------------------------------
// Reads configuration files as the host does to tell where a variable was set. startFile (may be
// null: "$(MSDIR)config\mslocal.cfg") may hold macros and wildcards; with followIncludes the
// %include directives are followed, relative paths against the including file's folder, each
// file at most once on the way down (an include cycle is not followed). %level sets *currentLevel,
// %lock NAME sets *locked. A definition of the variable (not locked) is taken when *currentLevel is
// at least *foundLevel: *value (a growing string, usually null at first) changes by its operator
// (= replaces; ':' and '+' append after a blank, '>' after ';'; '<' puts the value and ';' in
// front), *op (may be null) and file (may be null; a full path) report it and *foundLevel becomes
// the current level. 0 when a definition was taken (in the last file searched), else 32768.
// The process's current folder is not changed.
int qvConfig_findVariable(WCharCP name, WCharP* value, WChar* op, WCharP file,
                          ConfigurationVariableLevel* currentLevel, ConfigurationVariableLevel* foundLevel,
                          bool* locked, bool followIncludes, WCharCP startFile);

// --- listings -----------------------------------------------------------------------------------
// Lists the variables whose names match the include pattern and not the exclude pattern (may be
// null or empty), both at the wildcard level and ignoring case, into the file (created afresh),
// one line per variable: "%5d)  " when numbered, the name in "%-50s ", ": %-19s" with the level's
// name, "%-10s" with "<Locked>" or nothing, and "= value". 0, or 32768 for a null path or pattern
// or a file that cannot be opened.
int qvConfig_outputSubset(WCharCP path, WCharCP includePattern, WCharCP excludePattern,
                          QVSTRING_WILDCARD_Level level, bool numbered, bool showLevel, bool showLock);

}  // extern "C"

// The listing visitor: writes one line per variable it is shown (see qvConfig_outputSubset).
class QV_EXPORT qvConfig_iterateClass : public IConfigVariableIteratorDelegate {
 public:
  qvConfig_iterateClass(rt_FILE* output, WCharCP includePattern, WCharCP excludePattern,
                        QVSTRING_WILDCARD_Level level, bool numbered, bool showLevel, bool showLock, bool showValue);
  ~qvConfig_iterateClass() override = default;

  // Overwrites each item whose argument is given (non-null).
  void setOptions(rt_FILE* output, WCharCP includePattern, WCharCP excludePattern, const QVSTRING_WILDCARD_Level* level,
                  const uint32_t* counter, const bool* numbered, const bool* showLevel, const bool* showLock,
                  const bool* showValue);

  void EachConfigVariable(WCharCP name, WCharCP value, ConfigurationVariableLevel level, bool locked) override;

 private:
  WCharCP m_include;        // borrowed
  WCharCP m_exclude;        // borrowed, may be null or empty
  QVSTRING_WILDCARD_Level m_level;
  bool m_numbered;
  bool m_showLevel;
  bool m_showLock;
  bool m_showValue;
  rt_FILE* m_output;        // borrowed
  uint32_t m_counter;       // the next line's number
};
