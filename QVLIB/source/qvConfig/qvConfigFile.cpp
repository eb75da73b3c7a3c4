// qvConfigFile: configuration values with defaults, file lists, definitions and listings.
//
// Builds on qvConfig (variables and expansion), the file module (folders, search, streams) and
// the text-file reader. The search for a definition reads configuration files itself, line by
// line, the way the host reads them (host/docs/configuration-files.md), but only far enough to
// see the definitions, %include, %level and %lock; conditionals are not evaluated. It keeps the
// files being read on a stack, so an include cycle is not followed, and resolves includes
// against the including file's folder instead of changing the process's current folder.
#include "qvConfig/qvConfigFile.h"

#include <string>
#include <string_view>
#include <vector>

#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "platform/win/rt_files.h"
#include "qvConfig/qvConfig.h"
#include "qvConfig/qvConfigInternal.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvTextFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTChar.h"

namespace {

using qvConfigImpl::copyOutNarrow;

using qv::kError;
constexpr size_t kPathLimit = MAXFILELENGTH - 1;
constexpr int kUnsetDialog = DIALOGID_MsgBoxLarge;
constexpr int kUnsetIcon = 3;  // warning
constexpr const char16_t* kUnsetMessage =
    u"The configuration variable '%s' has not been set. Please check your Workspace Configuration.";
constexpr size_t kStackScratch = 512;


std::u16string_view trim(std::u16string_view s) { return rt::trimmed(s); }

// The folder (device and directory) of a path.
std::u16string folderOf(WCharCP path) {
  WChar device[MAXDEVICELENGTH], directory[MAXDIRLENGTH], folder[MAXFILELENGTH];
  qvFile_parseName(path, device, directory, nullptr, nullptr);
  qvFile_buildName(folder, device, directory, nullptr, nullptr);
  return std::u16string(rt::view(folder));
}

// A found name in the folder of its pattern (either separator may end the folder).
std::u16string inFolder(const std::u16string& folder, WCharCP name) {
  WChar path[MAXFILELENGTH];
  if (folder.empty() || mdlFile_buildName(path, nullptr, folder.c_str(), name, nullptr) != 0)
    return std::u16string(rt::view(name));
  return std::u16string(rt::view(path));
}

// The full paths of the files a pattern lists, in the order found; empty when none.
std::vector<std::u16string> listFiles(WCharCP pattern) {
  std::vector<std::u16string> paths;
  findfileinfo* records = nullptr;
  int count = 0;
  if (qvFile_findFiles(&records, &count, pattern, QVFILE_FIND_Files) == 0 && records) {
    std::u16string folder = folderOf(pattern);
    for (int i = 0; i < count; ++i) paths.push_back(inFolder(folder, records[i].name));
  }
  dlmSystem_mdlFree(records);
  return paths;
}

// --- the definition search ------------------------------------------------------------------------

constexpr size_t kLineLimit = 511;
constexpr size_t kNameSearchLimit = 255;
constexpr size_t kMaxIncludeDepth = 64;
constexpr const char16_t* kStartFile = u"$(MSDIR)config\\mslocal.cfg";
constexpr const char16_t* kOperators = u":+=<>";

// The names %level accepts beside numbers, as the host reads them.
struct LevelWord {
  const char16_t* word;
  ConfigurationVariableLevel level;
};
constexpr LevelWord kLevelWords[] = {
    {u"System", ConfigurationVariableLevel::System},         {u"Application", ConfigurationVariableLevel::Application},
    {u"Organisation", ConfigurationVariableLevel::Organisation}, {u"Organization", ConfigurationVariableLevel::Organisation},
    {u"Site", ConfigurationVariableLevel::Organisation},     {u"WorkSpace", ConfigurationVariableLevel::WorkSpace},
    {u"Project", ConfigurationVariableLevel::WorkSpace},     {u"WorkSet", ConfigurationVariableLevel::WorkSet},
    {u"Role", ConfigurationVariableLevel::Role},             {u"User", ConfigurationVariableLevel::User},
};

ConfigurationVariableLevel levelOf(const std::u16string& text) {
  for (const LevelWord& w : kLevelWords) {
    if (rt_wcsicmp(text.c_str(), w.word) == 0) return w.level;
  }
  return static_cast<ConfigurationVariableLevel>(qvTChar_atoi(text.c_str()));
}

struct Search {
  std::u16string name;
  WCharP* value;
  WChar* op;
  WCharP file;
  ConfigurationVariableLevel* currentLevel;
  ConfigurationVariableLevel* foundLevel;
  bool* locked;
  bool followIncludes;
  std::vector<std::u16string> reading;  // the files being read, outermost first
};

// Changes the collected value by a definition's operator.
void collect(WCharP* collected, char16_t op, const std::u16string& value) {
  bool empty = !*collected || !**collected;
  std::u16string result;
  if (empty || op == u'=') {
    result = value;
  } else if (op == u'<') {
    result = value + u";" + std::u16string(rt::view(*collected));
  } else {
    result = std::u16string(rt::view(*collected)) + (op == u'>' ? u";" : u" ") + value;
  }
  if (*collected) qvStringDynamic_free(collected);
  qvStringDynamic_add(collected, result.c_str());
}

int searchStart(Search& s, WCharCP startFile, const std::u16string& baseFolder);

bool sameFile(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() && rt_wcsicmp(a.c_str(), b.c_str()) == 0;
}

// Reads one configuration file; status is the status so far (of the files searched before it).
int searchFile(Search& s, const std::u16string& path, int status) {
  for (const std::u16string& open : s.reading) {
    if (sameFile(open, path)) return status;  // an include cycle: not read again
  }
  if (s.reading.size() >= kMaxIncludeDepth) return status;
  QVTextFile file;
  if (qvTextFile_open(&file, path.c_str(), QVTEXTFILE_MODE_Read) != 0) return kError;
  s.reading.push_back(path);
  const std::u16string folder = folderOf(path.c_str());
  WCharP line = nullptr;
  while (qvTextFile_getTStringP(&file, &line) == 0) {
    std::u16string_view text = rt::view(line);
    if (text.size() > kLineLimit) text = text.substr(0, kLineLimit);
    text = trim(text.substr(0, text.find(u'#')));
    if (text.empty()) {
      qvTextFile_freeTString(&line);
      continue;
    }
    if (text.front() == u'%') {
      struct Directive {
        const char16_t* keyword;
        int kind;
      };
      static constexpr Directive kDirectives[] = {{u"include", 0}, {u"level", 1}, {u"lock", 2}};
      std::u16string_view rest = text.substr(1);
      for (const Directive& d : kDirectives) {
        size_t n = rt_wcslen(d.keyword);
        if (rest.size() < n || rt_wcsnicmp(std::u16string(rest.substr(0, n)).c_str(), d.keyword, n) != 0) continue;
        std::u16string argument(trim(rest.substr(n)));
        if (d.kind == 0 && s.followIncludes) status = searchStart(s, argument.c_str(), folder);
        if (d.kind == 1) *s.currentLevel = levelOf(argument);
        if (d.kind == 2 && argument == s.name) *s.locked = true;
        break;
      }
    } else {
      size_t at = text.substr(0, kNameSearchLimit).find_first_of(kOperators);
      if (at != std::u16string_view::npos && trim(text.substr(0, at)) == s.name && !*s.locked) {
        std::u16string value(trim(text.substr(at + 1)));
        if (WCharP expanded = qvConfig_extExpandCfgVarNoFmt(value.c_str(), false)) {
          value = rt::view(expanded);
          qvConfig_free(expanded);
        }
        if (*s.currentLevel >= *s.foundLevel) {
          status = 0;
          if (s.op) *s.op = text[at];
          if (s.file) qvString_copyN(s.file, path.c_str(), kPathLimit);
          collect(s.value, text[at], value);
          *s.foundLevel = *s.currentLevel;
        }
      }
    }
    qvTextFile_freeTString(&line);
  }
  qvTextFile_close(&file);
  s.reading.pop_back();
  return status;
}

// Searches the files a start file names (macros and wildcards allowed; relative to baseFolder
// when one is given): every match but the first from the last to the second, then the first.
int searchStart(Search& s, WCharCP startFile, const std::u16string& baseFolder) {
  WChar pattern[kLineLimit + 1];
  if (qvConfig_expandN(pattern, startFile ? startFile : kStartFile, kLineLimit) != 0) return kError;
  for (WChar* c = pattern; *c; ++c)
    if (*c == u'/') *c = u'\\';
  // A relative name lies in the including file's folder (the current folder for the start file),
  // so every path reported is a full path and nothing depends on the current folder later.
  std::u16string base = baseFolder;
  if (base.empty()) {
    WChar current[MAXFILELENGTH];
    if (rt_wgetcwd(current, MAXFILELENGTH)) base = rt::view(current);
  }
  WChar resolved[MAXFILELENGTH];
  WCharCP target = pattern;
  if (!base.empty() && qvFile_resolveRelativePath(resolved, MAXFILELENGTH, pattern, base.c_str()) == 0)
    target = resolved;
  std::vector<std::u16string> matches = listFiles(target);
  if (matches.empty()) return kError;
  int status = kError;
  for (size_t i = matches.size() - 1; i >= 1; --i) status = searchFile(s, matches[i], kError);
  return searchFile(s, matches[0], status);
}

// --- file lists ---------------------------------------------------------------------------------

// Appends the files one member of a file list names, or the member itself.
void appendMemberFiles(WCharP* list, WCharCP member) {
  findfileinfo* records = nullptr;
  int count = 0;
  if (qvFile_findFiles(&records, &count, member, QVFILE_FIND_Files) != 0 || !records) {
    dlmSystem_mdlFree(records);
    qvStringDynamic_listAppendCore(list, u";", nullptr, false, member);
    return;
  }
  std::u16string folder = folderOf(member);
  for (int i = 0; i < count; ++i) {
    std::u16string path = inFolder(folder, records[i].name);
    qvStringDynamic_listAppendCore(list, u";", nullptr, false,
                                   qvFile_getInfo(path.c_str(), nullptr) ? path.c_str() : member);
  }
  dlmSystem_mdlFree(records);
}

}  // namespace

extern "C" {

// --- values with defaults -----------------------------------------------------------------------

QV_EXPORT int qvConfig_getExpandedWithDefault(WCharP out, WCharCP name, WCharCP defaultValue, WCharCP cfgFile,
                                    ConfigurationVariableLevel level, bool define, bool rewrite, bool warn,
                                    size_t limit) {
  if (!out || !name) return kError;
  if (WCharP value = qvConfig_getExpandedCfgVar(name)) {
    bool set = value[0] != 0;  // a variable defined empty counts as unset
    if (set) qvString_copyN(out, value, limit);
    qvConfig_free(value);
    if (set) return 0;
  }
  if (!defaultValue) {
    if (warn) qvDialog_openMessageBoxV(kUnsetDialog, kUnsetIcon, kUnsetMessage, name);
    return kError;
  }
  int status = 0;
  if (define) {
    status = qvConfig_defineCfgVar(name, defaultValue, level);
    if (status == 0 && rewrite) status = qvConfig_rewriteCfgVarFile(cfgFile, name, defaultValue);
  }
  qvConfig_expandN(out, defaultValue, limit);
  return status;
}

QV_EXPORT int qvConfig_getExpandedWithDefaultA(char* out, const char* name, const char* defaultValue, const char* cfgFile,
                                     ConfigurationVariableLevel level, bool define, bool rewrite, bool warn,
                                     size_t limit) {
  if (!out || !name) return kError;
  std::u16string wideName = rt::fromLocale(name), wideDefault = rt::fromLocale(defaultValue), wideFile = rt::fromLocale(cfgFile);
  WChar stackScratch[kStackScratch];
  WCharP scratch = limit < kStackScratch
                       ? stackScratch
                       : static_cast<WCharP>(dlmSystem_mdlMalloc((limit + 1) * sizeof(WChar)));
  if (!scratch) return kError;
  scratch[0] = 0;
  int status = qvConfig_getExpandedWithDefault(scratch, wideName.c_str(), defaultValue ? wideDefault.c_str() : nullptr,
                                               cfgFile ? wideFile.c_str() : nullptr, level, define, rewrite, warn,
                                               limit);
  if (status == 0) copyOutNarrow(out, scratch, limit);
  if (scratch != stackScratch) dlmSystem_mdlFree(scratch);
  return status;
}

QV_EXPORT int qvConfig_getExpandedWithDefaultExt(WCharP out, WCharCP name, WCharCP defaultValue, WCharCP cfgFile,
                                       ConfigurationVariableLevel level, bool define, bool rewrite, bool warn,
                                       size_t limit, bool isFile, bool create) {
  int status = qvConfig_getExpandedWithDefault(out, name, defaultValue, cfgFile, level, define, rewrite, warn, limit);
  if (status != 0) return status;
  // The tests below look for backslashes only; a value may use either separator.
  std::u16string value(rt::view(out));
  for (char16_t& c : value)
    if (c == u'/') c = u'\\';
  std::u16string folder = isFile ? folderOf(value.c_str()) : value;
  if (isFile && folder.empty()) return 0;  // a bare file name lies in the current folder
  int count = 0;
  status = qvFile_findFiles(nullptr, &count, folder.c_str(), QVFILE_FIND_Directories);
  if (status == 0 || !create) return status;
  if (isFile) {
    WChar parent[MAXFILELENGTH];
    qvFile_getParentDir(parent, value.c_str(), false);
    return qvFile_mkdir(parent);
  }
  return qvFile_mkdir(value.c_str());
}

// --- file lists ---------------------------------------------------------------------------------

QV_EXPORT WCharP qvConfig_getExpandedCfgVarFileList(WCharCP nameOrExpression, bool resolveFiles) {
  WCharP value = qvConfig_getExpandedCfgVar(nameOrExpression);
  if (!value) return nullptr;
  WCharP list = nullptr;
  if (!resolveFiles) {
    qvStringDynamic_listAppendCore(&list, u";", nullptr, false, value);
  } else {
    std::vector<WChar> member(rt_wcslen(value) + 1);
    for (WCharCP at = value; *at;) {
      size_t used = qvStringToken_getTTokenExt(member.data(), at, u" \t", u" \t", nullptr, u";", nullptr, u"\"");
      if (used == 0) break;
      at += used;
      if (member[0]) appendMemberFiles(&list, member.data());
    }
  }
  qvConfig_free(value);
  if (!list) qvStringDynamic_add(&list, u"");  // a defined variable gives a list, maybe empty
  return list;
}

// --- where a variable is defined ----------------------------------------------------------------

QV_EXPORT int qvConfig_findVariable(WCharCP name, WCharP* value, WChar* op, WCharP file,
                          ConfigurationVariableLevel* currentLevel, ConfigurationVariableLevel* foundLevel,
                          bool* locked, bool followIncludes, WCharCP startFile) {
  if (!name || !value || !currentLevel || !foundLevel || !locked) return kError;
  Search s{std::u16string(rt::view(name)), value, op, file, currentLevel, foundLevel, locked, followIncludes, {}};
  return searchStart(s, startFile, std::u16string());
}

// --- listings -----------------------------------------------------------------------------------

QV_EXPORT int qvConfig_outputSubset(WCharCP path, WCharCP includePattern, WCharCP excludePattern,
                          QVSTRING_WILDCARD_Level level, bool numbered, bool showLevel, bool showLock) {
  if (!path || !includePattern) return kError;
  rt_FILE* output = qvFile_fopen(path, u"w");
  if (!output) return kError;
  qvConfig_iterateClass visitor(output, includePattern, excludePattern, level, numbered, showLevel, showLock, true);
  ConfigurationManager::IterateThroughVariables(&visitor);
  qvFile_fclose(output);
  return 0;
}

}  // extern "C"

qvConfig_iterateClass::qvConfig_iterateClass(rt_FILE* output, WCharCP includePattern, WCharCP excludePattern,
                                             QVSTRING_WILDCARD_Level level, bool numbered, bool showLevel,
                                             bool showLock, bool showValue)
    : m_include(includePattern),
      m_exclude(excludePattern),
      m_level(level),
      m_numbered(numbered),
      m_showLevel(showLevel),
      m_showLock(showLock),
      m_showValue(showValue),
      m_output(output),
      m_counter(0) {}

void qvConfig_iterateClass::setOptions(rt_FILE* output, WCharCP includePattern, WCharCP excludePattern,
                                       const QVSTRING_WILDCARD_Level* level, const uint32_t* counter,
                                       const bool* numbered, const bool* showLevel, const bool* showLock,
                                       const bool* showValue) {
  if (output) m_output = output;
  if (includePattern) m_include = includePattern;
  if (excludePattern) m_exclude = excludePattern;
  if (level) m_level = *level;
  if (counter) m_counter = *counter;
  if (numbered) m_numbered = *numbered;
  if (showLevel) m_showLevel = *showLevel;
  if (showLock) m_showLock = *showLock;
  if (showValue) m_showValue = *showValue;
}

void qvConfig_iterateClass::EachConfigVariable(WCharCP name, WCharCP value, ConfigurationVariableLevel level,
                                               bool locked) {
  if (!name || !m_output) return;
  bool matched = false;
  if (qvStringMatch_withWildcards(&matched, m_include, name, m_level, false) != 0 || !matched) return;
  if (m_exclude && *m_exclude && qvStringMatch_withWildcards(&matched, m_exclude, name, m_level, false) == 0 &&
      matched)
    return;
  if (m_numbered) qvFile_fprintf(m_output, u"%5d)  ", static_cast<int>(m_counter++));
  qvFile_fprintf(m_output, u"%-50s ", name);
  if (m_showLevel) qvFile_fprintf(m_output, u": %-19s", qvConfig_getConfigLevelName(level));
  if (m_showLock) qvFile_fprintf(m_output, u"%-10s", locked ? u"<Locked>" : u"");
  if (m_showValue && value) qvFile_fprintf(m_output, u"= %s\n", value);
  else qvFile_fprintf(m_output, u"= \n");
}
