// qvConfig: the plug-in's access to the host workspace's configuration variables.
//
// A thin layer over the host's variable store (host/config): it turns the host's answers into
// the plug-in's conventions (status 0 or 32768, copies on the host heap freed with qvConfig_free,
// booleans true unless the value begins with '0', integers unquoted before conversion) and adds
// a fallback substitution for texts the host's expander refuses. The only state is the static
// buffer of qvConfig_getConfigLevelName.
#include "qvConfig/qvConfig.h"

#include <string>
#include <string_view>

#include "host/config/MSWorkSpaceManager.h"
#include "host/config/mdlSystemCfgFile.h"
#include "host/file/mdlFile.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/win/rt_files.h"
#include "qvConfig/qvConfigInternal.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTChar.h"

namespace {

using qvConfigImpl::copyOutNarrow;

using qv::kError;
constexpr size_t kPathLimit = MAXFILELENGTH - 1;  // a full-path buffer, plus-one
constexpr size_t kIntegerTextLimit = 63;
constexpr size_t kEnvValueLimit = 512;
constexpr int kEnvAssignmentBytes = 1600;  // 1599 bytes and the terminator
// The fallback substitution restarts after every replacement; these bounds end it for values
// that keep bringing references back.
constexpr int kMaxSubstitutions = 1024;
// A replacement that would make the text longer than this many characters is refused, and its
// reference stays as it is.
constexpr size_t kMaxSubstitutedLength = 1u << 20;

// Empty text still yields an allocated string holding just the terminator, so callers can take
// null to mean failure or an undefined variable. The caller owns the copy and releases it with
// qvConfig_free.
WCharP copyToHost(std::u16string_view text) {
  WCharP copy = static_cast<WCharP>(dlmSystem_mdlMalloc((text.size() + 1) * sizeof(WChar)));
  if (!copy) return nullptr;
  rt_wmemcpy(copy, text.data(), text.size());
  copy[text.size()] = 0;
  return copy;
}

// Copies text into out with the plus-one limit.
void copyOut(WCharP out, std::u16string_view text, size_t limit) {
  // Longer text is cut without notice: limit 3 turns "abcd" into "abc". The terminator goes at
  // out[n], so out needs room for limit + 1 characters.
  size_t n = text.size() < limit ? text.size() : limit;
  rt_wmemcpy(out, text.data(), n);
  out[n] = 0;
}

// The host's value of a variable; false when undefined.
bool hostValue(WCharCP name, WString& value) {
  // The test is on the host's status, not on the text, so a variable defined as empty counts as
  // found.
  return name && mdlSystem_getCfgVar(&value, name) == 0;
}

// Replaces each reference open...close of a defined variable by the host's value, searching
// again from the start after a replacement; a reference with an empty or undefined name stays.
void substituteReferences(std::u16string& text, std::u16string_view open, char16_t close) {
  // Where the next search begins. It moves past references that stay and returns to 0 after a
  // replacement, so references inside the inserted value are found too: with A = "${B}" and B =
  // "c", "${A}/x" becomes "${B}/x" and then "c/x".
  size_t from = 0;
  for (int substitutions = 0; substitutions < kMaxSubstitutions;) {
    size_t start = text.find(open, from);
    if (start == std::u16string::npos) return;
    size_t end = text.find(close, start + open.size());
    if (end == std::u16string::npos) return;
    std::u16string name = text.substr(start + open.size(), end - start - open.size());
    WString value;
    if (name.empty() || !hostValue(name.c_str(), value) ||
        text.size() - (end + 1 - start) + value.size() > kMaxSubstitutedLength) {
      // A skipped reference does not count as a substitution. The loop still ends, because from
      // moves forward with each skip and the number of returns to the start is bounded.
      from = end + 1;
      continue;
    }
    text.replace(start, end + 1 - start, value.str());
    from = 0;
    ++substitutions;
  }
}

// Display names of the levels (the workspace's own names are another module's).
struct LevelName {
  ConfigurationVariableLevel level;
  const char16_t* name;
};

constexpr LevelName kLevelNames[] = {
    {ConfigurationVariableLevel::Predefined, u"Predefined"},
    {ConfigurationVariableLevel::SystemEnvironment, u"System Environment"},
    {ConfigurationVariableLevel::System, u"System"},
    {ConfigurationVariableLevel::Application, u"Application"},
    {ConfigurationVariableLevel::Organisation, u"Organisation"},
    {ConfigurationVariableLevel::WorkSpace, u"WorkSpace"},
    {ConfigurationVariableLevel::WorkSet, u"WorkSet"},
    {ConfigurationVariableLevel::Role, u"Role"},
    {ConfigurationVariableLevel::User, u"User"},
};

// One part of qvConfig_getCurrentMSWorkspace: the name variable, preceded by its root with full.
struct WorkspacePart {
  // The two values are joined with no separator between them, so the root's value has to end with
  // its own.
  const char16_t* root;
  const char16_t* name;
};

constexpr WorkspacePart kUserPart = {u"_USTN_USER", u"_USTN_USERNAME"};
constexpr WorkspacePart kWorkSetPart = {u"_USTN_WORKSETROOT", u"_USTN_WORKSETNAME"};
constexpr WorkspacePart kUserInterfacePart = {u"_USTN_USERINT", u"_USTN_USERINTNAME"};

// Fills out with the part's text; 0, or 32768 with out emptied when a variable is missing.
int readWorkspacePart(WCharP out, const WorkspacePart& part, bool full) {
  std::u16string text;
  WString value;
  if (full) {
    // Both lookups finish before the joined text is copied, so a missing variable leaves out empty
    // and never half filled.
    if (!hostValue(part.root, value)) {
      out[0] = 0;
      return kError;
    }
    text = value.str();
  }
  if (!hostValue(part.name, value)) {
    out[0] = 0;
    return kError;
  }
  text += value.str();
  copyOut(out, text, kPathLimit);
  return 0;
}

int copyActiveName(WCharP out, const WString& name) {
  if (!out) return kError;
  out[0] = 0;
  copyOut(out, name.str(), kPathLimit);
  // An empty name is reported as a failure, with out already holding an empty text.
  return name.empty() ? kError : 0;
}

}  // namespace

extern "C" {

// --- reading one variable -----------------------------------------------------------------------

QV_EXPORT WCharP qvConfig_getExpandedCfgVar(WCharCP nameOrExpression) {
  return rt::guarded<WCharP>(nullptr, [&]() -> WCharP {
    if (!nameOrExpression) return nullptr;
    WString value;
    // Text without a reference is taken as a variable name, never as literal text, so a plain word
    // that names no variable gives null. qvConfig_getSafeExpandedCfgVar is the variant that
    // returns such text itself.
    if (qvConfig_stringHasMacro(nameOrExpression)) {
      if (msMacro_expandMacroExpression(&value, nameOrExpression, true, false) != 0) return nullptr;
    } else if (mdlSystem_getCfgVar(&value, nameOrExpression) != 0) {
      return nullptr;
    }
    return copyToHost(value.str());
  });
}

QV_EXPORT int qvConfig_getString(WCharCP name, WCharP out, size_t limit) {
  WCharP value = qvConfig_getExpandedCfgVar(name);
  // When the variable is undefined out is left untouched, so callers must check the status before
  // reading it.
  if (!value) return kError;
  if (out) qvString_copyN(out, value, limit);
  qvConfig_free(value);
  return 0;
}

QV_EXPORT int qvConfig_getStringW(WCharCP name, WCharP out, size_t limit) {
  return qvConfig_getString(name, out, limit);
}

QV_EXPORT int qvConfig_getStringA(const char* name, char* out, size_t limit) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!name) return kError;
    std::u16string wideName = rt::fromLocale(name);
    WCharP value = qvConfig_getExpandedCfgVar(wideName.c_str());
    if (!value) return kError;
    // The limit here counts bytes and includes the terminator, unlike the wide functions, where
    // the terminator comes on top of it.
    if (out) copyOutNarrow(out, value, limit);
    qvConfig_free(value);
    return 0;
  });
}

QV_EXPORT int qvConfig_getStringExt(WCharCP name, WCharP out, size_t limit, WCharCP quotes) {
  int status = qvConfig_getString(name, out, limit);
  if (status != 0 || !out) return status;
  // Trimming and unquoting work in place on the text already cut to limit. Leading blanks
  // therefore use up part of the limit, and a closing quote that was cut off leaves the text
  // quoted: with limit 5, "abcdef" in double quotes keeps its opening quote and abcd.
  qvString_TrimLeadingWhiteSpace(out);
  qvString_TrimTrailingWhiteSpace(out);
  size_t length = rt_wcslen(out);
  for (WCharCP q = quotes; q && *q; ++q) {
    // The length test keeps a lone quote character from serving as both the opening and the
    // closing one. The loop stops at the first match, so one layer of quotes is removed.
    if (length >= 2 && out[0] == *q && out[length - 1] == *q) {
      const WChar quote[2] = {*q, 0};
      qvStringToken_getTTokenExt(out, out, u" \t", u" \t", nullptr, nullptr, nullptr, quote);
      break;
    }
  }
  return status;
}

QV_EXPORT int qvConfig_getStringDynamicP(WCharP* text, WCharCP name) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!text || !name) return kError;
    WString value;
    int status = mdlSystem_getCfgVar(&value, name);
    if (status != 0) return status;
    // Appends to what *text already holds, so a caller that wants the value alone must start with
    // a null pointer, as qvConfig_getAndExpandN does.
    return qvStringDynamic_add(text, value.c_str());
  });
}

QV_EXPORT int qvConfig_getAndExpandN(WCharP out, WCharCP name, size_t limit) {
  if (!out || !name) return kError;
  WCharP raw = nullptr;
  if (qvConfig_getStringDynamicP(&raw, name) != 0 || !raw) {
    // A failed append may still have left a string behind, so it is released here.
    if (raw) qvStringDynamic_free(&raw);
    return kError;
  }
  // From here on a failure empties out, because qvConfig_expandN does so; an undefined variable
  // above leaves it untouched.
  int status = qvConfig_expandN(out, raw, limit);
  qvStringDynamic_free(&raw);
  return status;
}

QV_EXPORT int qvConfig_getCfgVar(WCharP out, WCharCP name, size_t limit) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!out || !name) return kError;
    WString value;
    int status = mdlSystem_getCfgVar(&value, name);
    if (status != 0) return status;
    qvString_copyN(out, value.c_str(), limit);
    return 0;
  });
}

QV_EXPORT int qvConfig_getEnv(WCharP out, WCharCP name, int32_t limit) {
  // A negative limit becomes 0, since converting it directly to size_t would give a huge one.
  return qvConfig_getCfgVar(out, name, limit < 0 ? 0 : static_cast<size_t>(limit));
}

QV_EXPORT WCharCP qvConfig_getEnvP(WCharCP name) {
  if (!name) return nullptr;
  // The pointer belongs to the process environment, so it must not be passed to qvConfig_free.
  return rt_wgetenv(name);
}

QV_EXPORT int qvConfig_getBoolean(WCharCP name, bool* value) {
  if (!value) return kError;
  WCharP text = qvConfig_getExpandedCfgVar(name);
  // Null means undefined and leaves *value alone. Otherwise the first character alone decides: "0"
  // and "01" are false, while "no", "false" and an empty value are true.
  if (!text) return kError;
  *value = text[0] != u'0';
  qvConfig_free(text);
  return 0;
}

QV_EXPORT int qvConfig_getInteger(WCharCP name, int* value) {
  if (!value) return kError;
  WCharP text = qvConfig_getExpandedCfgVar(name);
  if (!text) return kError;
  // Only the very first character is checked, so a value with a blank before its quote goes to
  // qvTChar_atol as it stands.
  if (text[0] == u'"') {
    WChar unquoted[kIntegerTextLimit + 1];
    // Ends the buffer up front, so the conversion below reads an empty text if the tokenizer
    // stores nothing.
    unquoted[0] = 0;
    qvStringToken_getTTokenExtN(unquoted, text, nullptr, nullptr, nullptr, nullptr, nullptr, u"\"",
                                kIntegerTextLimit);
    *value = qvTChar_atol(unquoted);
  } else {
    *value = qvTChar_atol(text);
  }
  qvConfig_free(text);
  return 0;
}

QV_EXPORT int qvConfig_getDoubleWithDefault(WCharCP name, double* value, double defaultValue) {
  if (!value) return kError;
  WCharP text = qvConfig_getExpandedCfgVar(name);
  if (!text) {
    *value = defaultValue;
    // The status still reports the variable as undefined. Callers that just need a number can
    // ignore it, because *value is set on both paths.
    return kError;
  }
  *value = qvTChar_atof(text);
  qvConfig_free(text);
  return 0;
}

QV_EXPORT bool qvConfig_exists(WCharCP name) {
  return name && mdlSystem_isCfgVarDefined(name);
}

QV_EXPORT int qvConfig_getCfgVarLevel(ConfigurationVariableLevel* level, WCharCP name) {
  if (!name) return kError;
  // Received in a local first, so *level keeps its value when the host fails, and a null level
  // makes the call a plain status check.
  ConfigurationVariableLevel found;
  int status = mdlSystem_getCfgVarLevel(&found, name);
  if (status == 0 && level) *level = found;
  return status;
}

QV_EXPORT WCharCP qvConfig_getConfigLevelName(ConfigurationVariableLevel level) {
  // The next call overwrites this buffer, so a caller that needs two names at once must copy the
  // first. The longest name, "System Environment", has 18 characters and fits the limit of 31.
  static WChar name[32];
  const char16_t* text = u"Unknown";
  for (const LevelName& entry : kLevelNames) {
    if (entry.level == level) text = entry.name;
  }
  copyOut(name, rt::view(text), sizeof name / sizeof name[0] - 1);
  return name;
}

// --- workspace names ----------------------------------------------------------------------------

QV_EXPORT int qvConfig_getCurrentMSWorkspace(WCharP user, WCharP workSet, WCharP userInterface, bool full) {
  int status = 0;
  // The parts are independent: a missing user variable empties user and sets the status, yet
  // workSet and userInterface are still filled. A null buffer is skipped and causes no error.
  if (user && readWorkspacePart(user, kUserPart, full) != 0) status = kError;
  if (workSet && readWorkspacePart(workSet, kWorkSetPart, full) != 0) status = kError;
  if (userInterface && readWorkspacePart(userInterface, kUserInterfacePart, full) != 0) status = kError;
  return status;
}

QV_EXPORT int qvConfig_getWorkspaceName(WCharP out) {
  return copyActiveName(out, MSWorkSpaceManager::GetManager().GetActiveWorkSpaceName());
}

QV_EXPORT int qvConfig_getWorkSetName(WCharP out) {
  return copyActiveName(out, MSWorkSpaceManager::GetManager().GetActiveWorkSetName());
}

// --- expansion ----------------------------------------------------------------------------------

QV_EXPORT bool qvConfig_stringHasMacro(WCharCP text) {
  if (!text || !*text) return false;
  std::u16string_view s = rt::view(text);
  for (size_t i = s.find(u'$'); i != std::u16string_view::npos; i = s.find(u'$', i)) {
    if (i + 1 < s.size()) {
      char16_t next = s[i + 1];
      // The closing character may follow at once, so "$()" counts as a reference although its name
      // is empty.
      if (next == u'(' && s.find(u')', i + 2) != std::u16string_view::npos) return true;
      if (next == u'{' && s.find(u'}', i + 2) != std::u16string_view::npos) return true;
    }
    // Steps over the "$" and the character after it, whatever that is. In "$$(A)" the second "$"
    // is passed over and the result is false, while in "$$$(A)" the third one is examined and the
    // result is true.
    i += 2;
    if (i >= s.size()) break;
  }
  return false;
}

QV_EXPORT int qvConfig_expand(WCharP* result, WCharCP text) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!result || !text) return kError;
    *result = nullptr;
    // *result is already null at this point, so a failure leaves nothing to free. A string it held
    // before the call is not released and stays the caller's concern.
    WString expanded;
    int status = msMacro_expandMacroExpression(&expanded, text, true, false);
    if (status != 0) return status;
    *result = copyToHost(expanded.str());
    return *result ? 0 : kError;
  });
}

QV_EXPORT int qvConfig_expandN(WCharP out, WCharCP text, size_t limit) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!out || !text) return kError;
    // The expansion is complete in this local before out is written, so out and text may be the
    // same buffer.
    WString expanded;
    int status = msMacro_expandMacroExpression(&expanded, text, true, false);
    if (status != 0) {
      // This also wipes the source text when out and text are the same buffer.
      out[0] = 0;
      return status;
    }
    qvString_copyN(out, expanded.c_str(), limit);
    return 0;
  });
}

QV_EXPORT int qvConfig_expandNA(char* out, const char* text, size_t limit) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!out || !text) return kError;
    std::u16string wide = rt::fromLocale(text);
    WString expanded;
    int status = msMacro_expandMacroExpression(&expanded, wide.c_str(), true, false);
    if (status != 0) {
      // With limit 0 there is no room even for the terminator, so nothing is written.
      if (limit > 0) out[0] = 0;
      return status;
    }
    copyOutNarrow(out, expanded.c_str(), limit);
    return 0;
  });
}

QV_EXPORT int qvConfig_expandIfMacroN(WCharP out, WCharCP text, size_t limit) {
  // Limit 0 is refused here, whereas qvConfig_expandN accepts it.
  if (!out || !text || limit == 0) return kError;
  if (qvConfig_stringHasMacro(text)) return qvConfig_expandN(out, text, limit);
  // When out is text itself the string is already in place. It is then not shortened to limit
  // either.
  if (out != text) qvString_copyN(out, text, limit);
  return 0;
}

QV_EXPORT WCharP qvConfig_extExpandCfgVarNoFmt(WCharCP text, bool expandParentheses) {
  return rt::guarded<WCharP>(nullptr, [&]() -> WCharP {
    if (!text) return nullptr;
    WString expanded;
    // The fallback below runs on the original text, not on anything the failed expansion may have
    // produced.
    if (msMacro_expandMacroExpression(&expanded, text, expandParentheses, false) == 0)
      return copyToHost(expanded.str());
    std::u16string working(rt::view(text));
    // The "${" pass finishes before the "$(" pass starts, so a "$(NAME)" brought in by a braced
    // variable is still replaced: with A = "$(B)", "${A}" becomes "$(B)" and then B's value.
    // Without expandParentheses it stays "$(B)".
    substituteReferences(working, u"${", u'}');
    if (expandParentheses) substituteReferences(working, u"$(", u')');
    return copyToHost(working);
  });
}

QV_EXPORT WCharP qvConfig_getSafeExpandedCfgVar(WCharCP text) {
  if (!text) return nullptr;
  // Text without a reference is copied and not looked up, even if it happens to be the name of a
  // variable.
  if (qvConfig_stringHasMacro(text)) return qvConfig_getExpandedCfgVar(text);
  return copyToHost(rt::view(text));
}

QV_EXPORT int qvConfig_getSingleExpandedPath(WCharP out, WCharCP path) {
  if (!out || !path) return kError;
  bool hasMacro = qvConfig_stringHasMacro(path);
  // Expanded before out is written, because out may be path itself.
  WCharP expanded = hasMacro ? qvConfig_extExpandCfgVarNoFmt(path, true) : nullptr;
  // Puts the unexpanded path into out first, so it is what the caller finds there if the expansion
  // returns null. An undefined variable is no such failure: its reference stays in the text and
  // the status is 0.
  if (out != path) copyOut(out, rt::view(path), kPathLimit);
  if (!hasMacro) return 0;
  if (!expanded) return kError;
  copyOut(out, rt::view(expanded), kPathLimit);
  qvConfig_free(expanded);
  return 0;
}

// --- defining, rewriting, environment -----------------------------------------------------------

QV_EXPORT int qvConfig_defineCfgVar(WCharCP name, WCharCP value, ConfigurationVariableLevel level) {
  if (!name || !value) return kError;
  return mdlSystem_defineCfgVar(name, value, level);
}

QV_EXPORT int qvConfig_defineCfgVarW(WCharCP name, WCharCP value, ConfigurationVariableLevel level) {
  return mdlSystem_defineCfgVar(name, value, level);
}

QV_EXPORT int qvConfig_rewriteCfgVarFile(WCharCP file, WCharCP name, WCharCP value) {
  return mdlSystem_rewriteCfgVarFile(file, name, value);
}

QV_EXPORT int qvConfig_setEnvDir(WCharCP name) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!name || !*name) return kError;
    WChar value[kEnvValueLimit + 1];
    // Takes the expanded value, cut to 512 characters; an undefined variable ends the call before
    // the environment is touched.
    if (qvConfig_getString(name, value, kEnvValueLimit) != 0) return kError;
    WString assignment;
    assignment.Sprintf(u"%s=%s", name, value);
    // The assignment as the locale's text of at most 1599 bytes, as the environment holds it.
    char bytes[kEnvAssignmentBytes];
    if (mdlCnv_convertUnicodeToMultibyte(assignment.c_str(), -1, bytes, kEnvAssignmentBytes) <= 0) return kError;
    // The text goes to the locale's bytes and back before it is stored, so the environment
    // receives what the locale can represent.
    std::u16string stored = rt::fromLocale(bytes);
    return rt_wputenv(stored.c_str()) == 0 ? 0 : kError;
  });
}

// Meant for the copies made by copyToHost. Strings grown with qvStringDynamic go to
// qvStringDynamic_free, and the results of qvConfig_getConfigLevelName and qvConfig_getEnvP are
// not to be freed.
QV_EXPORT void qvConfig_free(WCharP text) {
  dlmSystem_mdlFree(text);
}

}  // extern "C"
