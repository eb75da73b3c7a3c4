// mdlSystemCfgFile: the configuration-file reader and rewriter, and the workspace start-up.
//
// Design notes. A reading (one call of processCfgVarFile/Text or startWorkspace) is a Reader:
// the current level (shared by a file and the files it includes, as %level persists), the stack
// of files being read (a file already on it is not read again: include cycles end there), the
// count of files read (bounded, so include fan-out cannot run away), and the messages. Within one file a stack of conditionals decides which lines are active; every
// conditional is closed at the end of its own file. Lines are read whole: a comment starts at
// the first '#', blanks and tabs around a line are dropped.
#include "host/config/mdlSystemCfgFile.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/config/CfgVarStore.h"
#include "host/config/MSWorkSpaceManager.h"
#include "host/events/HostEvents.h"
#include "host/host_version.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "platform/win/rt_find.h"
#include "platform/win/win_files.h"
#include "platform/win/win_system.h"
#include "host/system/StatusGuard.h"

// Reads configuration files or text line by line into the variable store, rewrites one variable's
// value in a file, and fills the store when a session starts. A reading decodes the bytes, splits
// them into lines and lets the conditionals choose which lines reach the store as definitions or
// directives. A problem in a line does not stop the reading: it adds a message to one shared list,
// and the first failure becomes the status. At start-up the host's own variables come first, then
// the environment and the command line, and the files last, so each step can refer to what came
// before.
extern char** environ;

namespace {

using Level = ConfigurationVariableLevel;

// 16 MiB, or 16,777,216 bytes; a file of exactly this size is still read.
constexpr size_t kMaxFileBytes = 16u << 20;
// Counts files open at the same time: 64 may be nested and the next one is refused.
constexpr size_t kMaxIncludeDepth = 64;
// Files read in one reading, includes counted each time: a folder of files that each include
// the whole folder would otherwise read a number of files that grows as the factorial of theirs.
constexpr size_t kMaxFilesRead = 1000;
// Nesting of "(" and "!" in one %if expression.
constexpr size_t kMaxExpressionDepth = 200;

struct Message {
  std::u16string file;
  int line;
  std::u16string text;
};

// Shared by all readings and held without a lock, so calls that read or fetch messages must not
// overlap between threads.
std::vector<Message>& lastMessages() {
  static std::vector<Message> m;
  return m;
}

// --- text helpers ----------------------------------------------------------------------------

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool isSep(char16_t c) { return c == u'\\' || c == u'/'; }

std::u16string_view trim(std::u16string_view s) { return rt::trimmed(s); }

// Compares one UTF-16 unit at a time; the length check comes first because the loop indexes both
// texts by the length of a.
bool equalsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (rt_towlower(a[i]) != rt_towlower(b[i])) return false;
  return true;
}

// Removes one pair of quotes and keeps the blanks inside it. The length check keeps a lone quote,
// which is both front and back, from being taken for a pair.
std::u16string unquote(std::u16string_view s) {
  s = trim(s);
  if (s.size() >= 2 && s.front() == u'"' && s.back() == u'"') s = s.substr(1, s.size() - 2);
  return std::u16string(s);
}

enum class Encoding { Utf8, Utf8Bom, Utf16 };

// Drops the byte-order mark and records it in enc, so that encode can write the text back in the
// same form. Bytes without a mark are taken as UTF-8.
std::u16string decode(const std::string& bytes, Encoding& enc) {
  if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE) {
    enc = Encoding::Utf16;
    // The division drops an odd last byte: 7 bytes, less the mark, give 2 units.
    std::u16string w((bytes.size() - 2) / 2, u'\0');
    // Copies the units as they lie in the file, which relies on a little-endian machine to match
    // the FF FE mark.
    memcpy(w.data(), bytes.data() + 2, w.size() * 2);
    return w;
  }
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    enc = Encoding::Utf8Bom;
    return rt::fromUtf8(std::string_view(bytes).substr(3));
  }
  enc = Encoding::Utf8;
  return rt::fromUtf8(bytes);
}

std::string encode(const std::u16string& text, Encoding enc) {
  if (enc == Encoding::Utf16) {
    std::string out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return out;
  }
  return (enc == Encoding::Utf8Bom ? "\xEF\xBB\xBF" : "") + rt::toUtf8(text);
}

// Reads a regular file of at most kMaxFileBytes. 0, or an errno value. The file is opened
// without blocking and checked on the open descriptor, so a device, a pipe or a kernel file that
// would wait for data is refused, never waited on.
int readBytes(const std::string& osPath, std::string& out) {
  int fd = open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  int err = 0;
  if (fstat(fd, &st) != 0) err = errno;
  else if (!S_ISREG(st.st_mode)) err = EINVAL;
  else if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) err = EFBIG;
  out.clear();
  char buf[65536];
  // The size is checked again on each block because a file can grow after fstat. An interrupted
  // read is simply repeated.
  while (!err) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    else if (n == 0) break;
    else if (out.size() + static_cast<size_t>(n) > kMaxFileBytes) err = EFBIG;
    else out.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return err;
}

// The results are views into text, which must outlive them. A final line end adds no empty line:
// "a\r\nb\n" gives "a" and "b", and an empty text gives no lines.
std::vector<std::u16string_view> splitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(u'\n', pos);
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

// A drive prefix is enough, even without a separator after it, so "C:a.cfg" is not joined to the
// including file's folder.
bool isAbsolute(std::u16string_view p) {
  return (!p.empty() && isSep(p[0])) || (p.size() >= 2 && p[1] == u':');
}

// Keeps the last separator so that a name can be appended directly: "/etc/a.cfg" gives "/etc/",
// and a bare "a.cfg" gives an empty folder.
std::u16string folderOf(std::u16string_view path) {
  size_t cut = path.size();
  while (cut > 0 && !isSep(path[cut - 1])) --cut;
  return std::u16string(path.substr(0, cut));
}

// The level of a %level directive: a number 0 to 6, or a level's name.
bool parseLevel(std::u16string_view text, int& level) {
  struct Row {
    const char16_t* name;
    int level;
  } static const kNames[] = {
      {u"System", 0},       {u"Application", 1}, {u"Organisation", 2}, {u"Organization", 2},
      {u"Site", 2},         {u"WorkSpace", 3},   {u"Project", 3},      {u"WorkSet", 4},
      {u"Role", 5},         {u"User", 6},
  };
  for (const Row& r : kNames)
    if (equalsNoCase(text, r.name)) {
      level = r.level;
      return true;
    }
  // Three digits at most keep n far from overflow. Leading zeros are accepted, so "006" is 6,
  // while "7" fails the range test below.
  if (text.empty() || text.size() > 3) return false;
  int n = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    n = n * 10 + (c - u'0');
  }
  if (n > 6) return false;
  level = n;
  return true;
}

// --- the reader -------------------------------------------------------------------------------

struct Conditional {
  // Whether the surrounding lines counted when this conditional was opened; if not, none of its
  // branches can become active.
  bool parentActive;
  bool taken;   // a branch of this conditional was already active
  bool active;  // the lines of the present branch count
  // Once set, a further %else or %elif is an error and leaves the rest of the conditional inactive
  // up to its %endif.
  bool sawElse;
};

// An %include met in readText leads back to readFile, so nested files are nested calls and the
// depth limit also bounds the call stack. Conditionals are local to one readText call, while
// level, status and counts last for the whole reading.
class Reader {
 public:
  explicit Reader(Level level) : level_(level) {}

  int status() const { return status_; }

  // from and line tell where the file was asked for and appear in messages about it; path is the
  // name as written.
  void readFile(const std::u16string& path, int line, const std::u16string& from) {
    std::string os = rt::osPath(path);
    char real[PATH_MAX];
    // The resolved path identifies the file, so a cycle through symbolic links or differently
    // written relative paths is still found.
    if (!realpath(os.c_str(), real)) {
      fail(CFGVAR_ERROR_File, from, line, u"cannot read configuration file \"" + path + u"\"");
      return;
    }
    // Looks only at files still open; one that was read to its end may be included again.
    for (const std::string& open : stack_)
      if (open == real) {
        note(from, line, u"\"" + path + u"\" is already being read; include cycle ignored");
        return;
      }
    if (stack_.size() >= kMaxIncludeDepth) {
      fail(CFGVAR_ERROR_Syntax, from, line, u"includes nested too deeply at \"" + path + u"\"");
      return;
    }
    if (filesRead_ >= kMaxFilesRead) {
      // Reported once per reading, as each further include would otherwise add a message of its
      // own.
      if (!tooManyFiles_)
        fail(CFGVAR_ERROR_Syntax, from, line,
             u"more than " + rt::fromUtf8(std::to_string(kMaxFilesRead)) +
                 u" configuration files read; \"" + path + u"\" and further includes ignored");
      tooManyFiles_ = true;
      return;
    }
    // Counted before the read, so a file whose bytes cannot be read uses up one of the allowed
    // files too.
    ++filesRead_;
    std::string bytes;
    if (readBytes(os, bytes) != 0) {
      fail(CFGVAR_ERROR_File, from, line, u"cannot read configuration file \"" + path + u"\"");
      return;
    }
    Encoding enc;
    std::u16string text = decode(bytes, enc);
    // The stack holds the resolved path, but the folder for relative includes comes from the path
    // as written, so a linked file looks beside the link and not beside its target.
    stack_.push_back(real);
    readText(text, path, folderOf(path));
    stack_.pop_back();
  }

  void readText(std::u16string_view text, const std::u16string& file, const std::u16string& folder) {
    std::vector<Conditional> conds;
    std::vector<std::u16string_view> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
      int lineNo = static_cast<int>(i + 1);
      std::u16string_view line = lines[i];
      // Cut before any other parsing, so a '#' inside quotes starts a comment as well.
      if (size_t hash = line.find(u'#'); hash != std::u16string_view::npos) line = line.substr(0, hash);
      line = trim(line);
      if (line.empty()) continue;
      // The innermost conditional is enough, since its flag was already combined with that of the
      // lines around it.
      bool active = conds.empty() || conds.back().active;
      if (line[0] == u'%') {
        // Only letters belong to the keyword, so "%if(A)" and "%if (A)" both give "if" and the
        // rest "(A)".
        size_t k = 1;
        while (k < line.size() && ((line[k] >= u'a' && line[k] <= u'z') || (line[k] >= u'A' && line[k] <= u'Z'))) ++k;
        std::u16string_view keyword = line.substr(1, k - 1), rest = trim(line.substr(k));
        // Called for inactive lines too; otherwise a nested %if in a skipped block would go unseen
        // and its %endif would close the outer one.
        directive(keyword, rest, active, conds, file, folder, lineNo);
      } else if (active) {
        definition(line, file, lineNo);
      }
    }
    // One message covers however many conditionals are open, and it names the last line.
    if (!conds.empty())
      fail(CFGVAR_ERROR_Syntax, file, static_cast<int>(lines.size()), u"missing %endif");
  }

 private:
  // Leaves the status alone, for things a reading merely passes over, such as a locked variable or
  // an include cycle.
  void note(const std::u16string& file, int line, std::u16string text) {
    lastMessages().push_back(Message{file, line, std::move(text)});
  }
  void fail(int code, const std::u16string& file, int line, std::u16string text) {
    // Later failures only add messages; the first code is the one returned.
    if (status_ == 0) status_ = code;
    note(file, line, std::move(text));
  }

  void directive(std::u16string_view keyword, std::u16string_view rest, bool active,
                 std::vector<Conditional>& conds, const std::u16string& file,
                 const std::u16string& folder, int line) {
    auto is = [&](const char16_t* k) { return equalsNoCase(keyword, k); };
    if (is(u"if") || is(u"ifdef") || is(u"ifndef")) {
      bool cond = false;
      // Nothing is evaluated inside a skipped block, so mistakes there go unreported. A
      // definedTest result of 1 matches %ifdef and 0 matches %ifndef, while the -1 for a bad name
      // matches neither.
      if (active) cond = is(u"if") ? condition(rest, file, folder, line) : definedTest(rest, file, line) == is(u"ifdef");
      conds.push_back(Conditional{active, active && cond, active && cond, false});
      return;
    }
    // Handled ahead of the test for inactive lines, because these directives are what can turn
    // lines on again.
    if (is(u"elif") || is(u"else") || is(u"endif")) {
      if (conds.empty()) {
        fail(CFGVAR_ERROR_Syntax, file, line, u"%" + std::u16string(keyword) + u" without %if");
        return;
      }
      Conditional& c = conds.back();
      if (is(u"endif")) {
        // Ends the life of c, which refers into the vector; nothing after this may use it.
        conds.pop_back();
      } else if (c.sawElse) {
        fail(CFGVAR_ERROR_Syntax, file, line, u"%" + std::u16string(keyword) + u" after %else");
        c.active = false;
      } else if (is(u"else")) {
        c.sawElse = true;
        c.active = c.parentActive && !c.taken;
        c.taken = c.taken || c.active;
      } else {
        // The order matters: the condition is evaluated only if this branch can still be chosen,
        // so an %elif after a taken branch is neither tested nor reported.
        c.active = c.parentActive && !c.taken && condition(rest, file, folder, line);
        c.taken = c.taken || c.active;
      }
      return;
    }
    // The directives below change the store, the level or the files read, so a skipped block stops
    // here, unknown directives included.
    if (!active) return;
    if (is(u"include")) {
      include(rest, file, folder, line);
    } else if (is(u"level")) {
      int level;
      if (parseLevel(rest, level)) level_ = static_cast<Level>(level);
      else fail(CFGVAR_ERROR_Syntax, file, line, u"not a level: \"" + std::u16string(rest) + u"\"");
    } else if (is(u"lock")) {
      if (mdlSystem_lockCfgVar(std::u16string(rest).c_str()) != 0)
        fail(CFGVAR_ERROR_Syntax, file, line, u"not a variable name: \"" + std::u16string(rest) + u"\"");
    } else if (is(u"undef")) {
      std::u16string name(rest);
      // A bad name is a failure, while a locked variable is only noted and leaves the status
      // unchanged.
      if (!cfgvar::isValidName(name))
        fail(CFGVAR_ERROR_Syntax, file, line, u"not a variable name: \"" + name + u"\"");
      else if (mdlSystem_deleteCfgVar(name.c_str()) == CFGVAR_ERROR_Locked)
        note(file, line, name + u" is locked; %undef ignored");
    } else {
      fail(CFGVAR_ERROR_Syntax, file, line, u"unknown directive %" + std::u16string(keyword));
    }
  }

  void definition(std::u16string_view line, const std::u16string& file, int lineNo) {
    // The first operator character ends the name and later ones belong to the value: "A = b=c"
    // gives A the value "b=c", and "P = C:\x" keeps its colon.
    size_t op = line.find_first_of(u"=:+<>");
    if (op == std::u16string_view::npos) {
      fail(CFGVAR_ERROR_Syntax, file, lineNo, u"neither a definition nor a directive");
      return;
    }
    std::u16string name(trim(line.substr(0, op)));
    if (!cfgvar::isValidName(name)) {
      fail(CFGVAR_ERROR_Syntax, file, lineNo, u"not a variable name: \"" + name + u"\"");
      return;
    }
    // Not looked at afterwards: a reference that cannot be expanded does not stop the definition.
    bool ok;
    cfgvar::Definition d;
    d.file = file;
    d.line = lineNo;
    d.op = line[op];
    d.level = level_;
    // "${NAME}" is taken now, "$(NAME)" when the value is used.
    d.value = cfgvar::expand(trim(line.substr(op + 1)), false, true, ok);
    if (cfgvar::applyDefinition(name, d) == CFGVAR_ERROR_Locked)
      note(file, lineNo, name + u" is locked; definition ignored");
  }

  // The path of an include or exists() test, expanded and resolved against the file's folder.
  bool resolvePath(std::u16string_view text, const std::u16string& folder, bool strict,
                   std::u16string& path) {
    bool ok;
    // Both reference forms are expanded because the path is used at once. An %include is strict
    // and fails on an undefined reference; exists() is not.
    path = cfgvar::expand(unquote(text), true, !strict, ok);
    if (!ok) return false;
    // Plain joining works because folder is either empty or ends in a separator.
    if (!isAbsolute(path)) path = folder + path;
    return true;
  }

  void include(std::u16string_view rest, const std::u16string& file, const std::u16string& folder,
               int line) {
    std::u16string path;
    if (rest.empty() || !resolvePath(rest, folder, true, path) || path.empty()) {
      fail(CFGVAR_ERROR_Syntax, file, line,
           u"%include of \"" + std::u16string(rest) + u"\" refers to an undefined variable");
      return;
    }
    // Only the part after the last separator is tested for wildcards; one in a folder name leaves
    // the path to be read as written.
    size_t cut = path.size();
    while (cut > 0 && !isSep(path[cut - 1])) --cut;
    if (!win_hasWildcard(path.c_str() + cut)) {
      readFile(path, line, file);
      return;
    }
    std::u16string dir = path.substr(0, cut);
    std::vector<std::u16string> matches;
    rt_wfinddata64_t d;
    intptr_t h = rt_wfindfirst64(path.c_str(), &d);
    // A pattern without a match is not an error: the list stays empty and nothing is read.
    if (h != -1) {
      do
        if (!(d.attrib & RT_A_SUBDIR)) matches.push_back(dir + d.name);
      while (rt_wfindnext64(h, &d) == 0);
      rt_findclose(h);
    }
    // Reading starts only after the search is closed, so files created meanwhile are not picked up
    // and a nested include runs its own search separately.
    for (const std::u16string& m : matches) readFile(m, line, file);
  }

  int definedTest(std::u16string_view name, const std::u16string& file, int line) {
    if (!cfgvar::isValidName(name)) {
      fail(CFGVAR_ERROR_Syntax, file, line, u"not a variable name: \"" + std::u16string(name) + u"\"");
      return -1;
    }
    return mdlSystem_isCfgVarDefined(std::u16string(name).c_str());
  }

  // --- %if expressions: || && ! ( ) defined(NAME) exists(path) and operands with == != ---------

  struct Expr {
    std::u16string_view text;
    size_t pos = 0;
    bool bad = false;
    // Set together with bad, so that condition can report the nesting limit instead of an
    // unreadable condition.
    bool tooDeep = false;
    size_t depth = 0;  // "(" and "!" open around the present position
    std::u16string folder;
  };
  // Enters one level of "(" or "!"; false (and the expression bad) past the limit.
  static bool enter(Expr& e) {
    // 200 levels pass and the next fails. Each "(" is a recursive call, so this also bounds the
    // call stack.
    if (++e.depth <= kMaxExpressionDepth) return true;
    e.bad = e.tooDeep = true;
    return false;
  }

  static void skipBlanks(Expr& e) {
    while (e.pos < e.text.size() && isBlank(e.text[e.pos])) ++e.pos;
  }
  // Moves past the token only when it matches, but skips the blanks before it either way.
  static bool take(Expr& e, std::u16string_view token) {
    skipBlanks(e);
    if (e.text.substr(e.pos, token.size()) != token) return false;
    e.pos += token.size();
    return true;
  }
  // The text between a '(' and its matching ')', parentheses of references included.
  static bool parenthesised(Expr& e, std::u16string_view& inner) {
    if (!take(e, u"(")) return false;
    // Starts at 1 for the "(" just taken. In "exists($(D)x)" the reference raises it to 2 and its
    // ")" brings it back to 1, so only the last ")" ends the text.
    size_t start = e.pos, depth = 1;
    for (; e.pos < e.text.size(); ++e.pos) {
      if (e.text[e.pos] == u'(') ++depth;
      if (e.text[e.pos] == u')' && --depth == 0) {
        inner = trim(e.text.substr(start, e.pos - start));
        ++e.pos;
        return true;
      }
    }
    return false;
  }
  // A quoted text, or a word (references inside it kept whole), expanded.
  bool operand(Expr& e, std::u16string& out) {
    skipBlanks(e);
    size_t start = e.pos;
    // Quotes let a text hold blanks and operators, and a pair with nothing between gives an empty
    // operand.
    if (e.pos < e.text.size() && e.text[e.pos] == u'"') {
      size_t end = e.text.find(u'"', e.pos + 1);
      if (end == std::u16string_view::npos) return false;
      e.pos = end + 1;
    } else {
      while (e.pos < e.text.size()) {
        char16_t c = e.text[e.pos];
        // Steps over the whole reference, so its parentheses do not end the word: "$(A)b" is one
        // operand.
        if (c == u'$' && e.pos + 1 < e.text.size() && (e.text[e.pos + 1] == u'(' || e.text[e.pos + 1] == u'{')) {
          size_t end = e.text.find(e.text[e.pos + 1] == u'(' ? u')' : u'}', e.pos);
          if (end == std::u16string_view::npos) return false;
          e.pos = end + 1;
          continue;
        }
        // Operator characters end a word, so "A==B" needs no blanks around the operator.
        if (isBlank(c) || std::u16string_view(u"()!&|=\"").find(c) != std::u16string_view::npos) break;
        ++e.pos;
      }
      // An empty word is refused, which is how a missing operand, as in "A ==", is found.
      if (e.pos == start) return false;
    }
    bool ok;
    out = cfgvar::expand(unquote(e.text.substr(start, e.pos - start)), true, true, ok);
    return true;
  }
  bool primary(Expr& e) {
    skipBlanks(e);
    std::u16string_view inner;
    if (take(e, u"(")) {
      if (!enter(e)) return false;
      bool v = orExpr(e);
      --e.depth;
      if (!take(e, u")")) e.bad = true;
      return v;
    }
    // The name must be followed by a blank, "(" or the end, so "existsX" stays an ordinary word.
    // Case counts here, unlike in directive keywords.
    for (const char16_t* fn : {u"defined", u"exists"}) {
      std::u16string_view f(fn);
      size_t after = e.pos + f.size();
      if (e.text.substr(e.pos, f.size()) == f &&
          (after >= e.text.size() || isBlank(e.text[after]) || e.text[after] == u'(')) {
        e.pos = after;
        if (!parenthesised(e, inner)) {
          e.bad = true;
          return false;
        }
        // The comma expression marks the whole condition as bad and yields false, and the
        // comparisons below use the same form.
        if (f == u"defined") return cfgvar::isValidName(inner) ? mdlSystem_isCfgVarDefined(std::u16string(inner).c_str()) : (e.bad = true, false);
        std::u16string path;
        resolvePath(inner, e.folder, false, path);
        rt_wfinddata64_t d;
        // The test is a search, so a wildcard pattern holds as soon as something matches, a folder
        // included.
        intptr_t h = path.empty() ? -1 : rt_wfindfirst64(path.c_str(), &d);
        if (h == -1) return false;
        rt_findclose(h);
        return true;
      }
    }
    std::u16string left, right;
    if (!operand(e, left)) {
      e.bad = true;
      return false;
    }
    // Operands compare as text and by case: 1 and 01 are different.
    if (take(e, u"==")) return operand(e, right) ? left == right : (e.bad = true, false);
    if (take(e, u"!=")) return operand(e, right) ? left != right : (e.bad = true, false);
    // A lone operand is false only when empty or exactly "0"; "00" and "false" both count as true.
    return !left.empty() && left != u"0";
  }
  // Counts a run of "!" in a loop instead of recursing. An odd count inverts the result, so "!!!A"
  // is the same as "!A".
  bool notExpr(Expr& e) {
    size_t nots = 0;
    for (;;) {
      skipBlanks(e);
      if (e.pos >= e.text.size() || e.text[e.pos] != u'!' || e.text.substr(e.pos, 2) == u"!=") break;
      ++e.pos;
      ++nots;
      if (!enter(e)) break;
    }
    bool v = e.bad ? false : primary(e);
    // nots includes a level that enter refused, since enter raises the depth before it tests it,
    // so the depth returns to its value on entry.
    e.depth -= nots;
    return nots % 2 ? !v : v;
  }
  // The right side is parsed before v is looked at. With the operands swapped, a false left side
  // would skip the parsing, and the unread text would make condition report an error.
  bool andExpr(Expr& e) {
    bool v = notExpr(e);
    while (!e.bad && take(e, u"&&")) v = notExpr(e) && v;
    return v;
  }
  // Each side is a whole "&&" chain, so "&&" binds tighter: "1 || 0 && 0" is true. The right side
  // comes first here for the same reason as in andExpr.
  bool orExpr(Expr& e) {
    bool v = andExpr(e);
    while (!e.bad && take(e, u"||")) v = andExpr(e) || v;
    return v;
  }

  bool condition(std::u16string_view text, const std::u16string& file, const std::u16string& folder,
                 int line) {
    Expr e;
    e.text = text;
    e.folder = folder;
    bool v = orExpr(e);
    skipBlanks(e);
    if (e.tooDeep) {
      fail(CFGVAR_ERROR_Syntax, file, line,
           u"the condition nests \"(\" and \"!\" deeper than " +
               rt::fromUtf8(std::to_string(kMaxExpressionDepth)) + u" levels");
      return false;
    }
    // Text left over is an error too: "A B" stops after A. The unreadable condition then counts as
    // false, so a following %else becomes active.
    if (e.bad || e.pos != e.text.size() || text.empty()) {
      fail(CFGVAR_ERROR_Syntax, file, line, u"cannot read the condition \"" + std::u16string(text) + u"\"");
      return false;
    }
    return v;
  }

  Level level_;
  int status_ = 0;
  // Resolved paths, outermost file first. Text given directly has no entry, so it takes up no
  // depth.
  std::vector<std::string> stack_;
  size_t filesRead_ = 0;
  bool tooManyFiles_ = false;
};

bool validStartLevel(Level level) {
  int l = static_cast<int>(level);
  return l >= 0 && l <= 6;
}

// An empty path stays empty, so a folder that was not found does not turn into a lone separator.
std::u16string folderWithSeparator(std::u16string path) {
  if (!path.empty() && !isSep(path.back())) path += u'\\';
  return path;
}

std::u16string knownFolder(int id) {
  char16_t buf[1024];
  return win_getKnownFolder(id, buf, 1024) == 0 ? std::u16string(buf) : std::u16string();
}

void define(const char16_t* name, const std::u16string& value, Level level) {
  mdlSystem_defineCfgVar(name, value.c_str(), level);
}

// The host's own variables.
void definePredefined() {
  std::u16string home;
  // Only an absolute path is accepted. Its slashes become backslashes and a last one is added
  // below, because values such as "$(MSDIR)config" are joined without a separator: "/opt/d" ends
  // up as "\opt\d\".
  if (const char* env = getenv("DGNHOST_HOME"); env && *env == '/') {
    home = rt::fromUtf8(env);
    for (char16_t& c : home)
      if (c == u'/') c = u'\\';
  } else {
    home = folderWithSeparator(knownFolder(WIN_FOLDER_RoamingAppData)) + u"dgnhost";
  }
  home = folderWithSeparator(home);
  define(u"MSDIR", home, Level::Predefined);
  define(u"_ROOTDIR", home, Level::Predefined);
  define(u"_ENGINENAME", u"DgnHost", Level::Predefined);
  std::u16string temp = folderWithSeparator(knownFolder(WIN_FOLDER_Temp));
  define(u"MS_TMP", temp, Level::Predefined);
  define(u"MS_TEMP", temp, Level::Predefined);
  // "generation.major.minor" of the host version; the build is 0.
  const char16_t* parts[] = {u"_USTN_PRODUCT_VERSION_GENERATION", u"_USTN_PRODUCT_VERSION_MAJOR",
                             u"_USTN_PRODUCT_VERSION_MINOR", u"_USTN_PRODUCT_VERSION_BUILD"};
  std::u16string version = rt::fromUtf8(dgnhost_versionString());
  size_t pos = 0;
  for (const char16_t* part : parts) {
    size_t dot = version.find(u'.', pos);
    // A missing dot makes the length run past the end, which substr cuts off. For "2.1" the pieces
    // are "2" and "1"; pos then becomes 4, beyond the size 3, and the last two parts get "0".
    std::u16string piece = pos <= version.size() ? version.substr(pos, dot - pos) : u"0";
    define(part, piece.empty() ? u"0" : piece, Level::Predefined);
    pos = dot == std::u16string::npos ? version.size() + 1 : dot + 1;
  }
}

// The process environment, and Windows-style stand-ins for what a Windows environment holds.
void defineEnvironment() {
  for (char** e = environ; e && *e; ++e) {
    const char* eq = strchr(*e, '=');
    if (!eq) continue;
    std::u16string name = rt::fromUtf8(std::string_view(*e, eq - *e));
    // A name that is already defined keeps its value, so the environment cannot replace a
    // predefined variable. Names the store would not accept are passed over without a message.
    if (cfgvar::isValidName(name) && !mdlSystem_isCfgVarDefined(name.c_str()))
      define(name.c_str(), rt::fromLocale(eq + 1), Level::SystemEnvironment);
  }
  // Shared by two rows below: the initialisers run in order, and each copies buf into its own
  // string before the next call fills it.
  char16_t buf[256];
  struct utsname uts;
  struct Row {
    const char16_t* name;
    std::u16string value;
  } rows[] = {
      {u"TEMP", knownFolder(WIN_FOLDER_Temp)},
      {u"TMP", knownFolder(WIN_FOLDER_Temp)},
      {u"APPDATA", knownFolder(WIN_FOLDER_RoamingAppData)},
      {u"LOCALAPPDATA", knownFolder(WIN_FOLDER_LocalAppData)},
      {u"ALLUSERSPROFILE", knownFolder(WIN_FOLDER_ProgramData)},
      {u"ProgramData", knownFolder(WIN_FOLDER_ProgramData)},
      {u"ProgramFiles", knownFolder(WIN_FOLDER_ProgramFiles)},
      {u"USERPROFILE", knownFolder(WIN_FOLDER_Profile)},
      {u"USERNAME", win_getUserName(buf, 256) == 0 ? std::u16string(buf) : u""},
      {u"COMPUTERNAME", win_getComputerName(buf, 256) == 0 ? std::u16string(buf) : u""},
      {u"OS", uname(&uts) == 0 ? rt::fromUtf8(uts.sysname) : u"Linux"},
  };
  for (const Row& r : rows)
    if (!mdlSystem_isCfgVarDefined(r.name) && !r.value.empty()) define(r.name, r.value, Level::SystemEnvironment);
}

int firstError(int a, int b) { return a ? a : b; }

}  // namespace

extern "C" {

int mdlSystem_processCfgVarFile(WCharCP file, ConfigurationVariableLevel level) {
  // Cleared before the arguments are checked, so a refused call does not leave the messages of an
  // earlier reading behind.
  lastMessages().clear();
  if (!file || !*file || !validStartLevel(level)) return hostsys::kError;
  Reader r(level);
  r.readFile(std::u16string(rt::view(file)), 0, std::u16string(rt::view(file)));
  return r.status();
}

int mdlSystem_processCfgVarText(WCharCP text, WCharCP sourceName, ConfigurationVariableLevel level) {
  lastMessages().clear();
  if (!text || !validStartLevel(level)) return hostsys::kError;
  std::u16string name = sourceName && *sourceName ? std::u16string(rt::view(sourceName)) : u"<text>";
  Reader r(level);
  // With a source name, relative includes start from its folder; without one the folder is empty
  // and such paths stay relative.
  r.readText(rt::view(text), name, sourceName && *sourceName ? folderOf(name) : u"");
  return r.status();
}

// Returns the number of messages in either case, so a null text asks for the count alone.
int mdlSystem_getCfgFileMessages(WString* text) {
  if (text) {
    std::u16string all;
    for (const Message& m : lastMessages())
      all += m.file + u"(" + rt::fromUtf8(std::to_string(m.line)) + u"): " + m.text + u"\n";
    *text = WString(all);
  }
  return static_cast<int>(lastMessages().size());
}

// Changes the last definition of name in the file, or appends one, and keeps the other lines and
// the encoding. Conditionals are not evaluated, so a definition in a skipped branch can be the one
// changed. The store itself is not touched.
int mdlSystem_rewriteCfgVarFile(WCharCP file, WCharCP name, WCharCP value) {
  if (!file || !*file || !name || !value) return hostsys::kError;
  std::u16string_view n = rt::view(name), v = rt::view(value);
  if (!cfgvar::isValidName(n)) return CFGVAR_ERROR_BadName;
  // A line break would split the definition and a '#' would start a comment, so such a value could
  // not be read back.
  if (v.find_first_of(u"\r\n#") != std::u16string_view::npos) return CFGVAR_ERROR_BadValue;

  std::string os = rt::osPath(rt::view(file)), bytes;
  int err = readBytes(os, bytes);
  // A missing file counts as empty and is created by the write. Any other error ends the call
  // before the file is replaced.
  if (err && err != ENOENT) return CFGVAR_ERROR_File;
  Encoding enc = Encoding::Utf8;
  std::u16string text = err ? std::u16string() : decode(bytes, enc);
  // One CRLF anywhere makes each line end in CRLF when the file is written.
  std::u16string eol = text.find(u"\r\n") != std::u16string::npos ? u"\r\n" : u"\n";
  bool endsWithEol = text.empty() || text.back() == u'\n';
  std::vector<std::u16string> lines;
  for (std::u16string_view l : splitLines(text)) lines.emplace_back(l);

  bool replaced = false;
  // Goes from the last line to the first. The test decreases i after comparing it, so the index 0
  // is reached without wrapping and an empty list ends at once.
  for (size_t i = lines.size(); i-- > 0 && !replaced;) {
    std::u16string& line = lines[i];
    size_t hash = line.find(u'#');
    std::u16string_view body = std::u16string_view(line).substr(0, hash);
    std::u16string_view t = trim(body);
    if (t.empty() || t[0] == u'%') continue;
    size_t op = body.find_first_of(u"=:+<>");
    if (op == std::u16string_view::npos || trim(body.substr(0, op)) != n) continue;
    // start and end enclose the old value without its blanks, so the spacing and the comment after
    // it survive: setting 2 in "A = 1  # x" gives "A = 2  # x".
    size_t start = op + 1, end = body.size();
    while (start < end && isBlank(line[start])) ++start;
    while (end > start && isBlank(line[end - 1])) --end;
    // A ':' stays, so the line still only sets an undefined variable. The adding operators become
    // '=', because the given value is meant as the whole value.
    std::u16string opChar = line[op] == u':' ? u":" : u"=";
    std::u16string gap = start == op + 1 ? u" " : line.substr(op + 1, start - op - 1);
    line = line.substr(0, op) + opChar + gap + std::u16string(v) + line.substr(end);
    replaced = true;
  }
  if (!replaced) lines.push_back(std::u16string(n) + u" = " + std::u16string(v));

  std::u16string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    // A file without a final line end keeps that form, unless a line was appended.
    if (i + 1 < lines.size() || endsWithEol || !replaced) out += eol;
  }
  std::string encoded = encode(out, enc);
  return win_writeFileReplacing(file, encoded.data(), encoded.size()) == 0 ? 0 : CFGVAR_ERROR_File;
}

int mdlSystem_startWorkspace(int argc, char const* const* argv) {
  mdlSystem_resetCfgVars();
  lastMessages().clear();
  definePredefined();
  defineEnvironment();
  std::vector<std::u16string> configFiles;
  for (int i = 0; argv && i < argc; ++i) {
    if (!argv[i]) continue;
    std::string_view a = argv[i];
    // The file name may be attached or follow as the next argument, which is then skipped so that
    // it is not taken for an option. A last "-wc" without a name is ignored.
    if (a.rfind("-wc", 0) == 0) {
      if (a.size() > 3) configFiles.push_back(rt::fromLocale(argv[i] + 3));
      else if (i + 1 < argc && argv[i + 1]) configFiles.push_back(rt::fromLocale(argv[++i]));
    } else if (a.rfind("-ws", 0) == 0) {
      std::u16string def = rt::fromLocale(argv[i] + 3);
      // Splits at the first '=', so the value may hold more of them; an argument without one is
      // ignored. These definitions are made before any file is read, so the files can test them.
      size_t eq = def.find(u'=');
      if (eq != std::u16string::npos)
        mdlSystem_defineCfgVar(def.substr(0, eq).c_str(), def.substr(eq + 1).c_str(), Level::SystemEnvironment);
    }
  }
  // Each processCfgVarFile call clears the shared list, so the messages are collected here and put
  // back at the end.
  std::vector<Message> messages;
  int status = 0;
  WString start;
  msMacro_expandMacroExpression(&start, u"$(MSDIR)config\\mslocal.cfg", true, true);
  struct stat st;
  // This file is optional: when it is missing, the start goes on without a message or an error.
  if (stat(rt::osPath(start.str()).c_str(), &st) == 0) {
    status = mdlSystem_processCfgVarFile(start.c_str(), Level::System);
    messages = lastMessages();
  }
  // Read in the order given, after the local file. A failing file does not stop the next one, and
  // the first error code is kept.
  for (const std::u16string& f : configFiles) {
    status = firstError(status, mdlSystem_processCfgVarFile(f.c_str(), Level::User));
    messages.insert(messages.end(), lastMessages().begin(), lastMessages().end());
  }
  lastMessages() = messages;
  // Raised even when a file failed, and only after the messages are back in place, so a listener
  // can already fetch them.
  eventsHost_raiseWorkspaceChanged();
  return status;
}

}  // extern "C"

// The manager holds no state. Names are looked up in the store on each call, so they follow later
// changes to the variables.
MSWorkSpaceManager& MSWorkSpaceManager::GetManager() {
  static MSWorkSpaceManager manager;
  return manager;
}

WString MSWorkSpaceManager::GetActiveWorkSpaceName() const {
  WString name;
  mdlSystem_getCfgVar(&name, u"_USTN_WORKSPACENAME");
  return name;
}

WString MSWorkSpaceManager::GetActiveWorkSetName() const {
  WString name;
  mdlSystem_getCfgVar(&name, u"_USTN_WORKSETNAME");
  return name;
}
