// mdlSystemCfgVar: the configuration-variable store, its expansion and its listing.
//
// Design notes. The store is one map from name to variable, owned by the host thread. A name is
// in the map when it is defined or locked (or both). States of a name and the calls that move
// it: absent -> defined (define, applyDefinition), defined -> absent (delete, unless locked),
// absent or defined -> locked (lock). Invariant: a locked name never changes its value again
// until the store is reset.
#include "host/config/mdlSystemCfgVar.h"

#include <algorithm>

#include "host/config/CfgVarStore.h"
#include "platform/rt_string.h"
#include "host/system/StatusGuard.h"

namespace cfgvar {

namespace {

constexpr size_t kMaxDepth = 64;          // references within references
constexpr size_t kMaxExpansion = 1u << 20;  // units of one expansion: values that double at
                                            // every level cannot grow without end

bool isNameStart(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool isNameChar(char16_t c) { return isNameStart(c) || (c >= u'0' && c <= u'9'); }

struct Expansion {
  bool paren = true;
  bool lenient = false;
  bool ok = true;
  std::vector<std::u16string> active;  // the variables being expanded, outermost first
};

void expandInto(std::u16string& out, std::u16string_view text, Expansion& x) {
  // The next ')' and '}' at or after the scan position, found once and reused until the scan
  // passes them, so a text of many unclosed "$(" is read in one pass.
  size_t nextParen = 0, nextBrace = 0;
  auto nextClose = [&](char16_t close, size_t from) {
    size_t& cached = close == u')' ? nextParen : nextBrace;
    if (cached != std::u16string_view::npos && cached < from) cached = text.find(close, from);
    return cached;
  };
  nextParen = text.find(u')');
  nextBrace = text.find(u'}');
  size_t i = 0;
  while (i < text.size()) {
    if (out.size() > kMaxExpansion) {
      x.ok = false;
      return;
    }
    char16_t c = text[i];
    if (c != u'$' || i + 1 >= text.size() || (text[i + 1] != u'(' && text[i + 1] != u'{')) {
      out += c;
      ++i;
      continue;
    }
    char16_t close = text[i + 1] == u'(' ? u')' : u'}';
    size_t end = nextClose(close, i + 2);
    std::u16string_view name =
        end == std::u16string_view::npos ? std::u16string_view() : text.substr(i + 2, end - i - 2);
    if (!isValidName(name) || (close == u')' && !x.paren)) {
      // Not a reference (or one the caller keeps): literal text.
      out += c;
      ++i;
      continue;
    }
    std::u16string key(name);
    auto it = store().find(key);
    bool cycle = std::find(x.active.begin(), x.active.end(), key) != x.active.end();
    if (it == store().end() || !it->second.defined || cycle || x.active.size() >= kMaxDepth) {
      // Undefined, or a variable that refers to itself: empty when lenient, else a failure.
      if (!x.lenient) x.ok = false;
    } else {
      std::u16string value = it->second.value;
      x.active.push_back(key);
      expandInto(out, value, x);
      x.active.pop_back();
    }
    i = end + 1;
  }
}

}  // namespace

Store& store() {
  static Store s;
  return s;
}

bool isValidName(std::u16string_view name) {
  if (name.empty() || !isNameStart(name[0])) return false;
  for (char16_t c : name)
    if (!isNameChar(c)) return false;
  return true;
}

bool isValidLevel(int level) { return level >= -2 && level <= 6; }

int applyDefinition(std::u16string_view name, const Definition& d) {
  if (!isValidName(name)) return CFGVAR_ERROR_BadName;
  if (std::u16string_view(u"=:+><").find(d.op) == std::u16string_view::npos) return CFGVAR_ERROR_Syntax;
  Variable& v = store()[std::u16string(name)];
  if (v.locked) return CFGVAR_ERROR_Locked;
  bool hasValue = v.defined && !v.value.empty();
  switch (d.op) {
    case u':':
      if (v.defined) return 0;
      [[fallthrough]];
    case u'=':
      v.value = d.value;
      v.history.clear();
      break;
    case u'+':
      v.value = hasValue ? v.value + u" " + d.value : d.value;
      break;
    case u'>':
      v.value = hasValue ? v.value + u";" + d.value : d.value;
      break;
    default:  // '<'
      v.value = hasValue ? d.value + u";" + v.value : d.value;
      break;
  }
  if (!hasValue && d.op != u'=' && d.op != u':') v.history.clear();
  v.defined = true;
  v.level = d.level;
  v.history.push_back(d);
  return 0;
}

std::u16string expand(std::u16string_view text, bool paren, bool lenient, bool& ok,
                      std::u16string_view self) {
  Expansion x;
  if (!self.empty()) x.active.emplace_back(self);
  x.paren = paren;
  x.lenient = lenient;
  std::u16string out;
  expandInto(out, text, x);
  if (out.size() > kMaxExpansion) out.resize(kMaxExpansion);
  ok = x.ok;
  return out;
}

}  // namespace cfgvar

using cfgvar::store;

namespace {

cfgvar::Variable* definedVariable(WCharCP name) {
  if (!name) return nullptr;
  auto it = store().find(std::u16string(rt::view(name)));
  return it != store().end() && it->second.defined ? &it->second : nullptr;
}

}  // namespace

extern "C" {

int mdlSystem_getCfgVar(WString* value, WCharCP name) {
  if (!value || !name) return CFGVAR_ERROR_NotDefined;
  value->clear();
  cfgvar::Variable* v = definedVariable(name);
  if (!v) return CFGVAR_ERROR_NotDefined;
  bool ok;
  *value = WString(cfgvar::expand(v->value, true, true, ok, rt::view(name)));
  return 0;
}

int mdlSystem_getUnexpandedCfgVar(WString* value, WCharCP name) {
  if (!value || !name) return CFGVAR_ERROR_NotDefined;
  value->clear();
  cfgvar::Variable* v = definedVariable(name);
  if (!v) return CFGVAR_ERROR_NotDefined;
  *value = WString(v->value);
  return 0;
}

int mdlSystem_defineCfgVar(WCharCP name, WCharCP value, ConfigurationVariableLevel level) {
  if (!name || !value) return hostsys::kError;
  if (!cfgvar::isValidLevel(static_cast<int>(level))) return CFGVAR_ERROR_BadLevel;
  cfgvar::Definition d;
  d.op = u'=';
  d.level = level;
  d.value = rt::view(value);
  return cfgvar::applyDefinition(rt::view(name), d);
}

int mdlSystem_deleteCfgVar(WCharCP name) {
  if (!name) return hostsys::kError;
  auto it = store().find(std::u16string(rt::view(name)));
  if (it == store().end() || !it->second.defined) return CFGVAR_ERROR_NotDefined;
  if (it->second.locked) return CFGVAR_ERROR_Locked;
  store().erase(it);
  return 0;
}

bool mdlSystem_isCfgVarDefined(WCharCP name) { return definedVariable(name) != nullptr; }

int mdlSystem_getCfgVarLevel(ConfigurationVariableLevel* level, WCharCP name) {
  cfgvar::Variable* v = definedVariable(name);
  if (!v) return CFGVAR_ERROR_NotDefined;
  if (level) *level = v->level;
  return 0;
}

int mdlSystem_lockCfgVar(WCharCP name) {
  if (!name) return hostsys::kError;
  if (!cfgvar::isValidName(rt::view(name))) return CFGVAR_ERROR_BadName;
  cfgvar::Variable& v = store()[std::u16string(rt::view(name))];
  if (!v.defined && !v.locked) v.level = ConfigurationVariableLevel::System;
  v.locked = true;
  return 0;
}

bool mdlSystem_isCfgVarLocked(WCharCP name) {
  if (!name) return false;
  auto it = store().find(std::u16string(rt::view(name)));
  return it != store().end() && it->second.locked;
}

int msMacro_expandMacroExpression(WString* result, WCharCP expression, bool expandParenthesized,
                                  bool allowUndefined) {
  if (!result || !expression) return hostsys::kError;
  bool ok;
  *result = WString(cfgvar::expand(rt::view(expression), expandParenthesized, allowUndefined, ok));
  return ok ? 0 : CFGVAR_ERROR_Expansion;
}

int mdlSystem_traceCfgVar(WCharCP name, CfgVarDefinitionFunc func, void* userData) {
  cfgvar::Variable* v = definedVariable(name);
  if (!v) return -1;
  for (const cfgvar::Definition& d : v->history) {
    if (!func) continue;
    CfgVarDefinition out{d.file.empty() ? nullptr : d.file.c_str(), d.line, d.op, d.level, d.value.c_str()};
    func(&out, userData);
  }
  return static_cast<int>(v->history.size());
}

void mdlSystem_resetCfgVars(void) { store().clear(); }

}  // extern "C"

int ConfigurationManager::IterateThroughVariables(IConfigVariableIteratorDelegate* delegate) {
  if (!delegate) return 0;
  // A snapshot of the names: the delegate may read variables while the walk goes on.
  std::vector<std::u16string> names;
  for (const auto& [name, v] : store()) names.push_back(name);
  int count = 0;
  for (const std::u16string& name : names) {
    auto it = store().find(name);
    if (it == store().end()) continue;
    const cfgvar::Variable& v = it->second;
    bool ok;
    std::u16string value = v.defined ? cfgvar::expand(v.value, true, true, ok, name) : std::u16string();
    delegate->EachConfigVariable(name.c_str(), v.defined ? value.c_str() : nullptr, v.level, v.locked);
    ++count;
  }
  return count;
}
