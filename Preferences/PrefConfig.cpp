// PrefConfig: the variable stores and the configuration file (see PrefConfig.h for the file
// form and the save protocol).
#include "PrefConfig.h"

#include <errno.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "PrefApp.h"
#include "PrefTexts.h"
#include "PrefUi.h"
#include "platform/rt_convert.h"
#include "platform/rt_trim.h"
#include "platform/win/win_error.h"
#include "platform/win/win_files.h"
#include "qvString/qvStringToken.h"

namespace {

constexpr const char16_t* kHeaderTemplate =
    u"#\n# Quorvex Administration Configuration File.\n#\n"
    u"# NOTE: This is a standard MicroStation configuration file read in at the\n"
    u"#       application level. Variables can be copied from here into the User\n"
    u"#       or Project configuration file to override them at various workspace\n"
    u"#       levels. See the Quorvex Administrator's Guide for more\n"
    u"#       information. Note also that commenting out a variable by preceding\n"
    u"#       it with a '#' symbol will require a restart of MicroStation to\n"
    u"#       purge it from memory.\n#\n"
    u"# This file was last saved on %DATE% by user %USER% on machine '%COMPUTERNAME%'\n#";
constexpr const char16_t* kConfigFilter = u"Config File (*.cfg)|*.cfg||";
constexpr size_t kErrorTextMax = 255;
constexpr size_t kCommentWidth = 100;

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool isSpace(char16_t c) { return isBlank(c) || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }
constexpr std::u16string_view kSpaces = u" \t\r\n\v\f";

// Quotes are the one protection the file has (the host keeps them, the plug-in's configuration
// pass removes one enclosing pair). A value whose own ends are a quote or a blank is written
// inside one such pair and read back with only that pair removed; every other quoted value loses
// every quote and is cut at a "#" after its first character.
bool enclosedForm(std::u16string_view text) {
  if (text.size() < 3 || text.front() != u'"' || text.back() != u'"') return false;
  const std::u16string_view inner = text.substr(1, text.size() - 2);
  return inner.front() == u'"' || inner.back() == u'"' || isSpace(inner.front()) || isSpace(inner.back());
}

// A string value written in quotes by preference: one that holds no quote and no "#" after its
// first character (one that does is written without quotes where that reads back whole).
bool quotedReadsBack(const std::u16string& value) {
  return value.find(u'"') == std::u16string::npos &&
         (value.size() < 2 || value.find(u'#', 1) == std::u16string::npos);
}

// Whether the reader's trim of a line would drop blanks at the value's ends if it went unquoted.
bool hasEdgeSpace(const std::u16string& value) {
  return !value.empty() && (isSpace(value.front()) || isSpace(value.back()));
}

// The reader's view of a written value: the line is trimmed, then the quote rule applies.
bool readsBackAs(const std::u16string& written, const std::u16string& value) {
  size_t end = written.size();
  while (end > 0 && isSpace(written[end - 1])) --end;
  return pref::unquoteValue(written.substr(0, end)) == value;
}

// The form a value is written in, or the refusal of a value with a line break (a line would end
// inside it). A value read without quotes goes back without them unless that would lose blanks at
// its ends or the quotes at its ends; other strings are quoted. Every other value has a form that
// reads back as it stands (checked, so a rule that changes cannot lose a value silently).
const char16_t* writtenForm(const ConfigVariable& var, std::u16string& written) {
  const std::u16string& value = var.value;
  if (value.find_first_of(u"\r\n") != std::u16string::npos) return pref::kTextValueLineBreak;
  const std::u16string quoted = u"\"" + value + u"\"";
  const bool quotable = quotedReadsBack(value);
  const bool preferQuotes = quotable && var.type == VARTYPE_STRING && (!var.unquoted || hasEdgeSpace(value));
  // A list is written field by field and read back joined: its fields are what must stay whole.
  const bool list = value.find(u';') != std::u16string::npos;
  for (const std::u16string* form : {preferQuotes ? &quoted : &value, preferQuotes ? &value : &quoted}) {
    if (list || readsBackAs(*form, value)) {
      written = *form;
      return nullptr;
    }
  }
  return pref::kTextValueNotWhole;
}

std::string osPath(const std::u16string& path) { return rt::osPath(path); }

constexpr int kMaxLinkHops = 40;  // as the system's own path resolution

// The file a path names, a symbolic link followed to its target (a link to a link too), so that
// a save replaces the file the link points to and the link stays. 0, or ELOOP for links that
// do not end within kMaxLinkHops; a target that does not exist yet is the file to create.
int followLinks(const std::u16string& path, std::u16string& file) {
  file = path;
  std::string at = osPath(path);
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st{};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    if (hop == kMaxLinkHops) return ELOOP;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return 0;
    target.resize(static_cast<size_t>(n));
    const size_t slash = at.rfind('/');
    if (target[0] != '/' && slash != std::string::npos) target = at.substr(0, slash + 1) + target;
    at = target;
    file = rt::fromUtf8(at);
  }
  return 0;
}

// The backup name of a file: the extension of its name replaced by "bak", or ".bak" appended.
std::u16string backupPathOf(const std::u16string& path) {
  const size_t sep = path.find_last_of(u"\\/");
  const size_t nameStart = sep == std::u16string::npos ? 0 : sep + 1;
  const size_t dot = path.rfind(u'.');
  if (dot == std::u16string::npos || dot < nameStart) return path + u".bak";
  return path.substr(0, dot + 1) + u"bak";
}

std::u16string systemError(int error) {
  std::u16string text = rt::fromUtf8(std::strerror(error));
  if (text.size() > kErrorTextMax) text.resize(kErrorTextMax);
  return text;
}

void replaceAll(std::u16string& text, const std::u16string& what, const std::u16string& with) {
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

void warn(const std::u16string& caption, const std::u16string& text) {
  pref::ui().messageBox(caption, text, pref::MB_OK, pref::MB_ICONWARNING);
}

}  // namespace

namespace pref {

std::u16string unquoteValue(const std::u16string& text, bool* quoted) {
  if (quoted) *quoted = false;
  if (text.empty() || text.front() != u'"' || text.back() != u'"') return text;
  if (quoted) *quoted = true;
  if (enclosedForm(text)) return text.substr(1, text.size() - 2);
  std::u16string bare;
  for (char16_t c : text)
    if (c != u'"') bare += c;
  const size_t hash = bare.find(u'#');
  if (hash != std::u16string::npos && hash > 0) bare.resize(hash);
  return bare;
}

bool fileExists(const std::u16string& path) {
  struct stat st{};
  return !path.empty() && ::stat(osPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::u16string trim(const std::u16string& text) { return std::u16string(rt::trimmed(text, kSpaces)); }

int inferType(const std::u16string& value) {
  size_t i = value.empty() || value[0] != u'-' ? 0 : 1;
  if (i >= value.size()) return VARTYPE_STRING;
  bool dot = false;
  for (; i < value.size(); ++i) {
    if (value[i] == u'.')
      dot = true;
    else if (value[i] < u'0' || value[i] > u'9')
      return VARTYPE_STRING;
  }
  return dot ? VARTYPE_REAL : VARTYPE_INTEGER;
}

std::u16string commentBlock(const std::u16string& description) {
  std::u16string text = description;
  size_t lineStart = 0;
  size_t lastBlank = std::u16string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') {
      lineStart = i + 1;
      lastBlank = std::u16string::npos;
      continue;
    }
    if (text[i] == u' ') lastBlank = i;
    // A line reaching its 101st character breaks at its last blank up to there; a line without
    // one there is not broken at all (not at a blank further on).
    if (i - lineStart == kCommentWidth && lastBlank != std::u16string::npos && lastBlank >= lineStart) {
      text[lastBlank] = u'\n';
      lineStart = lastBlank + 1;
      lastBlank = std::u16string::npos;
    }
  }
  std::u16string out;
  for (char16_t c : text) {
    if (c == u'\r') continue;
    if (c == u'\n')
      out += u"\n# ";
    else
      out += c;
  }
  return u"\n#\n# " + out + u"\n#\n";
}

std::u16string headerText(const std::u16string& date, const std::u16string& user, const std::u16string& machine) {
  std::u16string header = kHeaderTemplate;
  replaceAll(header, u"%DATE%", date);
  replaceAll(header, u"%USER%", user);
  replaceAll(header, u"%COMPUTERNAME%", machine);
  return header;
}

}  // namespace pref

// --- CTextFileEx -----------------------------------------------------------------------------

CTextFileEx::CTextFileEx(std::u16string extension, std::u16string lineEnd)
    : m_extension(std::move(extension)), m_lineEnd(std::move(lineEnd)) {}

bool CTextFileEx::PromptForPath(bool bSave, std::u16string& path) {
  pref::FileRequest request;
  request.filter = kConfigFilter;
  request.defaultExt = m_extension;
  request.save = bSave;
  request.mustExist = true;
  const std::u16string chosen = pref::ui().chooseFile(request);
  if (chosen.empty()) return false;
  path = chosen;
  return true;
}

bool CTextFileEx::ReadLines(std::u16string& path, std::vector<std::u16string>& lines) {
  m_strLastError.clear();
  if (path.empty() && !PromptForPath(false, path)) return false;
  errno = 0;
  std::ifstream in(osPath(path), std::ios::binary);
  if (!in) {
    m_strLastError = systemError(errno ? errno : ENOENT);
    pref::ui().messageBox(u"", m_strLastError, pref::MB_OK, pref::MB_ICONWARNING);
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  lines.clear();
  std::u16string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == '\n') {
      if (!line.empty() && line.back() == u'\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char16_t>(b);  // ISO 8859-1: the byte is the character
    }
  }
  if (!line.empty()) lines.push_back(line);
  return true;
}

bool CTextFileEx::WriteLines(std::u16string& path, const std::vector<std::u16string>& lines) {
  m_strLastError.clear();
  if (path.empty() && !PromptForPath(true, path)) return false;
  std::string bytes;
  for (const std::u16string& element : lines) {
    for (const char16_t c : element + m_lineEnd) {
      if (c > 0xFF) {
        // Refused before the file is touched: the 8-bit form cannot hold the character.
        char code[8];
        std::snprintf(code, sizeof code, "%04X", unsigned(c));
        m_strLastError = u"The configuration file cannot hold the character U+" + rt::fromUtf8(code) +
                         u" (only ISO 8859-1 characters can be written).";
        return false;
      }
      if (c == u'\n') bytes += '\r';  // text mode: every line feed is written as CR LF
      bytes += static_cast<char>(c);
    }
  }
  // A temporary beside the file, renamed over it: readers and a stopped save never see a part.
  // Through a symbolic link the file it points to is replaced, and the link stays.
  std::u16string file;
  if (const int error = followLinks(path, file)) {
    m_strLastError = systemError(error);
    return false;
  }
  if (const uint32_t error = win_writeFileReplacing(file.c_str(), bytes.data(), bytes.size())) {
    m_strLastError = systemError(win_errnoFromError(error));
    return false;
  }
  return true;
}

// --- CPreferencesConfig ----------------------------------------------------------------------

CPreferencesConfig::CPreferencesConfig() = default;
CPreferencesConfig::~CPreferencesConfig() { delete m_textFile; }

CTextFileEx* CPreferencesConfig::EnsureTextFile() {
  if (!m_textFile) m_textFile = new CTextFileEx(u"cfg", u"\n");
  return m_textFile;
}

std::u16string CPreferencesConfig::GetVariable(const std::u16string& name, int nStore) const {
  const ConfigStore& s = Store(nStore);
  const auto it = s.find(name);
  return it == s.end() ? std::u16string() : it->second.value;
}

bool CPreferencesConfig::GetVariableBool(const std::u16string& name, int nStore) const {
  return GetVariable(name, nStore) == u"1";
}

bool CPreferencesConfig::GetVariableEntry(const std::u16string& name, ConfigVariable& entry, int nStore) const {
  const ConfigStore& s = Store(nStore);
  const auto it = s.find(name);
  if (it == s.end()) return false;
  entry = it->second;
  return true;
}

bool CPreferencesConfig::HasVariable(const std::u16string& name, int nStore) const {
  return Store(nStore).count(name) != 0;
}

void CPreferencesConfig::SetVariable(const std::u16string& name, const std::u16string& value, int nType,
                                     const std::u16string& comment, int nStore) {
  ConfigStore& s = store(nStore);
  auto it = s.find(name);
  bool changed = true;
  if (it == s.end()) {
    s.emplace(name, ConfigVariable{value, comment, nType, false});
  } else {
    changed = it->second.value != value;
    it->second.value = value;
    it->second.type = nType;
    it->second.unquoted = false;  // the type the caller gives decides the quoting again
  }
  if (nStore == STORE_CURRENT && changed) m_bModified = true;
}

std::u16string CPreferencesConfig::DescriptionOf(const void* control) const {
  return theApp().m_toolTips.GetToolDescription(control);
}

std::u16string CPreferencesConfig::GetHelpComment(const void* control) const {
  if (!control) return {};
  return pref::commentBlock(DescriptionOf(control));
}

std::u16string CPreferencesConfig::GetBackupPath() const { return backupPathOf(m_strCurrentPath); }

bool CPreferencesConfig::ReadConfigFile(int nStore) {
  std::u16string path = nStore == STORE_DEFAULT ? m_strDefaultPath : m_strCurrentPath;
  if (!pref::fileExists(path)) return false;
  std::vector<std::u16string> lines;
  if (!EnsureTextFile()->ReadLines(path, lines)) return false;
  if (lines.empty()) return true;
  store(nStore).clear();
  if (nStore == STORE_CURRENT) m_bModified = false;

  std::u16string pending;
  bool header = true;
  for (const std::u16string& raw : lines) {
    const std::u16string line = pref::trim(raw);
    if (line.empty() || line[0] == u'#') {
      if (header && line.empty()) {
        header = false;
        pending.clear();
      }
      pending += line + u"\n";
      continue;
    }
    if (line[0] == u'%') continue;  // directives are neither stored nor carried
    header = false;

    // name, operator, then the value after the one blank or tab that ends the operator
    size_t i = 0;
    while (i < line.size() && !isBlank(line[i])) ++i;
    const std::u16string name = line.substr(0, i);
    while (i < line.size() && isBlank(line[i])) ++i;
    const size_t opStart = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    const std::u16string op = line.substr(opStart, i - opStart);
    if (i < line.size()) ++i;
    std::u16string value = line.substr(i);

    bool quoted = false;
    value = pref::unquoteValue(value, &quoted);

    const ConfigStore& s = Store(nStore);
    const auto old = s.find(name);
    const bool exists = old != s.end();
    if (op.find(u'=') != std::u16string::npos) {
    } else if (op.find(u'>') != std::u16string::npos) {
      if (exists) value = old->second.value + u";" + value;
    } else if (op.find(u'<') != std::u16string::npos) {
      if (exists) value = value + u";" + old->second.value;
    } else if (op.find(u'+') != std::u16string::npos) {
      if (exists) value = old->second.value + value;
    } else if (op.find(u':') != std::u16string::npos) {
      if (exists) value = old->second.value;
    } else {
      continue;  // no operator: ignored, the pending comment waits for the next variable
    }
    const int type = pref::inferType(value);
    SetVariable(name, value, type, pending, nStore);
    store(nStore)[name].unquoted = !quoted && type == VARTYPE_STRING;
    pending.clear();
  }
  return true;
}

std::u16string CPreferencesConfig::MakeHeader() {
  CPreferencesApp& app = theApp();
  return pref::headerText(app.GetDateString(), app.GetUserNameString(), app.GetComputerNameString());
}

bool CPreferencesConfig::WriteConfigFile() {
  m_strHeader = MakeHeader();
  std::vector<std::u16string> out{m_strHeader};
  bool first = true;
  for (const auto& [name, var] : m_current) {
    std::u16string written;
    if (const char16_t* refusal = writtenForm(var, written)) {
      EnsureTextFile()->SetLastError(refusal + name);
      return false;
    }
    std::u16string comment = var.comment;
    if (comment.empty()) {
      const auto def = m_default.find(name);
      if (def != m_default.end()) comment = def->second.comment;
    }
    // The first variable is set off from the header by an empty line, which ends the header
    // when the file is read again; otherwise the header would become its comment and grow
    // with every save.
    if (first && (comment.empty() || comment[0] != u'\n')) comment = u"\n" + comment;
    if (!written.empty() && written.find(u';') != std::u16string::npos) {
      size_t b = 0, e = written.size();
      while (b < e && written[b] == u'"') ++b;
      while (e > b && written[e - 1] == u'"') --e;
      const std::u16string list = written.substr(b, e - b);
      std::vector<char16_t> field(list.size() + 1);
      bool firstField = true;
      for (const char16_t* p = list.c_str();;) {
        const size_t used = qvStringToken_getCSV(field.data(), p, u" ", u" ", nullptr, u";", nullptr, u"\"", list.size());
        if (used == 0) break;
        p += used;
        const std::u16string f = field.data();
        if (f.empty()) continue;
        out.push_back(firstField ? comment + name + u" = " + f : name + u" > " + f);
        firstField = false;
      }
      if (!firstField) first = false;
      continue;
    }
    out.push_back(comment + name + u" = " + written);
    first = false;
  }
  return EnsureTextFile()->WriteLines(m_strCurrentPath, out);
}

bool CPreferencesConfig::SaveConfigFile() {
  if (!m_textFile) return false;
  const std::u16string caption = pref::text(5000);
  if (m_strCurrentPath.empty()) {
    warn(caption, pref::text(5030));
    return false;
  }
  if (!pref::fileExists(m_strCurrentPath)) return WriteConfigFile();

  // The one backup: a link to the file as it stands, made only where no file holds the name.
  // Through a symbolic link it is the backup of the file the link points to, beside that file.
  std::u16string file;
  const bool linked = followLinks(m_strCurrentPath, file) == 0 && file != m_strCurrentPath;
  const std::string backup = osPath(linked ? backupPathOf(file) : GetBackupPath());
  const bool madeBackup = ::link(osPath(linked ? file : m_strCurrentPath).c_str(), backup.c_str()) == 0;
  if (!madeBackup && errno != EEXIST) warn(caption, pref::text(2068) + u"\n" + systemError(errno));

  // The file is replaced in one step (or not at all), so the backup is never needed to restore it.
  const bool written = WriteConfigFile();
  if (madeBackup && ::unlink(backup.c_str()) != 0) {
    warn(caption, systemError(errno));
    return false;
  }
  return written;
}
