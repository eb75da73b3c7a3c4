// CfgVarStore: the variable store behind the configuration functions (host-internal).
//
// The store maps names to variables; each variable keeps its value as defined, its level, its
// lock and the definitions that made its value. The configuration-file reader applies the file
// operators through applyDefinition, so a value read from a file and one defined by a program
// follow the same rules.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/config/mdlSystemCfgVar.h"

namespace cfgvar {

struct Definition {
  std::u16string file;  // empty for a program's definition
  int line = 0;
  char16_t op = u'=';
  ConfigurationVariableLevel level = ConfigurationVariableLevel::User;
  std::u16string value;
};

struct Variable {
  bool defined = false;  // false for a name that is only locked
  bool locked = false;
  std::u16string value;
  ConfigurationVariableLevel level = ConfigurationVariableLevel::User;
  std::vector<Definition> history;
};

using Store = std::map<std::u16string, Variable>;

Store& store();

bool isValidName(std::u16string_view name);
bool isValidLevel(int level);

// Applies one definition with its operator: '=' sets; ':' sets only an undefined variable;
// '+' appends after a blank, '>' after ';', '<' puts the value and ';' in front (each of the
// three sets an undefined or empty variable). Returns 0, CFGVAR_ERROR_Locked or
// CFGVAR_ERROR_BadName.
int applyDefinition(std::u16string_view name, const Definition& definition);

// Expands the references of text (see mdlSystemCfgVar.h). ok is cleared when a reference could
// not be expanded (the result still holds everything else). self names the variable whose value
// text is, so that a reference back to it counts as a cycle at once.
std::u16string expand(std::u16string_view text, bool expandParenthesized, bool allowUndefined,
                      bool& ok, std::u16string_view self = {});

}  // namespace cfgvar
