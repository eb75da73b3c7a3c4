// The resource compiler: lexer, parser and code generation for resource sources.
//
// Design notes. The whole source is cut into tokens first (words, texts, numbers and the marks
// { } [ ] : ,), each with its line, so every error can name the line of the token at fault.
// Statements are parsed one after the other and turned into resource bytes at once through the
// same codecs the host reads them with (command tables, string lists, icons), so what compiles
// is what the host loads. JSON values keep the line of every value by JSON pointer, so a
// validator's complaint about a nested value points at that value's line. The first error of a
// file ends its compilation.
#include "host/resource/ResourceCompiler.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "host/input/CommandTable.h"
#include "host/resource/ResourceTypes.h"
#include "platform/rt_convert.h"
#include "platform/rt_number.h"

namespace rscCompile {

std::string Diagnostic::text() const { return file + ":" + std::to_string(line) + ": error: " + message; }

namespace {

// The map is a function-local static, so a ValidatorRegistration built during another source's
// static initialisation finds it ready whatever the order. The built-in checks go in on first use,
// before any registration, so a registered validator replaces them. Nothing here locks the map.
std::map<uint32_t, Validator>& validators() {
  static std::map<uint32_t, Validator> registry = [] {
    std::map<uint32_t, Validator> builtIn;
    // An empty result means the value passes. The second parameter would take the JSON pointer of
    // the value at fault; it stays empty here, which json() resolves to the line of the root
    // value.
    builtIn[RTYPE_Dialog] = [](nlohmann::json& v, std::string&) {
      return v.is_object() ? std::string() : std::string("a dialog resource is a JSON object");
    };
    builtIn[RTYPE_DialogItems] = [](nlohmann::json& v, std::string&) {
      return v.is_array() || v.is_object() ? std::string() : std::string("an item-list resource is a JSON array or object");
    };
    return builtIn;
  }();
  return registry;
}

// Thrown by the lexer and the parser, neither of which knows the file name; compileInto catches it
// and adds the name.
struct CompileError {
  int line;
  std::string message;
};

enum class Kind { End, Word, Text, Number, Mark };

// A default-built token is the End token. Which of the value fields counts depends on kind and
// integer, so check both before reading intValue or realValue.
struct Token {
  Kind kind = Kind::End;
  std::string text;  // the word, the text's value (UTF-8) or the number as written
  char mark = 0;
  int line = 0;
  // True for a number written without fraction or exponent. 1e3 is a real although its value is
  // whole, so Parser::integer refuses it.
  bool integer = false;
  long long intValue = 0;
  double realValue = 0;
};

// The UTF-8 of one code point (from a \u escape), through the runtime's converter.
void appendUtf8(std::string& out, uint32_t c) {
  // A code point from 0x10000 up becomes a surrogate pair. For 0x1F600 the offset is 0xF600: its
  // upper bits 0x3D give 0xD83D, its low ten bits 0x200 give 0xDE00.
  char16_t units[2] = {static_cast<char16_t>(c), 0};
  size_t count = 1;
  if (c >= 0x10000) {
    units[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    count = 2;
  }
  out += rt::toUtf8(std::u16string_view(units, count));
}

// The code points of UTF-8 text; false when it is not UTF-8. The runtime's converter turns what
// is not UTF-8 into U+FFFD, so text is UTF-8 exactly when it converts back to itself.
bool decodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
  const std::u16string units = rt::fromUtf8(s);
  if (rt::toUtf8(units) != s) return false;
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size()) {
      // Only text that survived the round trip gets here, so a high surrogate is followed by its
      // low half, and ++i consumes both units as one code point.
      out.push_back(0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00u));
    } else {
      out.push_back(u);
    }
  }
  return true;
}

// A mark also ends a bare word, so key-in words and keywords cannot contain one of these
// characters.
bool isMark(char c) { return c == '{' || c == '}' || c == '[' || c == ']' || c == ':' || c == ','; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A bare run as a number: a decimal or 0x integer, or a JSON number.
bool classifyNumber(Token& t) {
  std::string const& s = t.text;
  // lex calls this with a run of at least one character, so s[0] exists. A false result is no
  // error: the run becomes a Word, as with "-", "3d" or "1.5mm".
  size_t i = s[0] == '-' ? 1 : 0;
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  if (s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0) {
    if (i + 2 >= s.size()) return false;
    for (size_t k = i + 2; k < s.size(); ++k)
      if (!std::isxdigit(static_cast<unsigned char>(s[k]))) return false;
    // strtoull reports overflow only through errno, so it is cleared first. The digits were
    // checked above, so no sign or space can slip in after the prefix. A magnitude above LLONG_MAX
    // leaves the run a Word, also with a minus sign; -0x10 gives -16.
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str() + i + 2, nullptr, 16);
    if (errno || v > static_cast<unsigned long long>(LLONG_MAX)) return false;
    t.integer = true;
    t.intValue = i ? -static_cast<long long>(v) : static_cast<long long>(v);
    return true;
  }
  size_t k = i;
  while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
  bool real = false;
  if (k < s.size() && s[k] == '.') {
    real = true;
    ++k;
    // A point needs a digit after it, as in JSON, so "1." is a Word.
    if (k >= s.size() || !std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
  }
  if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
    real = true;
    ++k;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (k >= s.size() || !std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
  }
  if (k != s.size()) return false;
  errno = 0;
  if (real) {
    t.realValue = rt::parseLeadingDouble(s);
  } else {
    // Base 10 is explicit, so a leading zero does not mean octal: 010 is ten. A number too big for
    // 64 bits becomes a Word, and the parser then reports it as something it did not expect.
    t.intValue = std::strtoll(s.c_str(), nullptr, 10);
    if (errno) return false;
    t.integer = true;
  }
  return true;
}

std::vector<Token> lex(std::string_view src) {
  std::vector<Token> tokens;
  int line = 1;
  size_t i = 0;
  {
    // The source must be UTF-8; name the first line that is not.
    size_t start = 0;
    // The condition is <= so that an empty source or an empty last line still gets its turn; the
    // last pass sets start to size + 1 and ends the loop. Cutting at '\n' cannot split a
    // character, since that byte never occurs inside a multi-byte UTF-8 sequence.
    for (int n = 1; start <= src.size(); ++n) {
      size_t end = src.find('\n', start);
      if (end == std::string_view::npos) end = src.size();
      std::vector<uint32_t> ignored;
      if (!decodeUtf8(src.substr(start, end - start), ignored)) throw CompileError{n, "the line is not UTF-8 text"};
      start = end + 1;
    }
  }
  // A byte order mark is neither space nor mark to the lexer, so without this skip it would become
  // part of the first bare word.
  if (src.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < src.size()) {
    const char c = src[i];
    // The one place that counts lines. Comments stop before their '\n' and a text may not contain
    // one, so each line end comes through here.
    if (c == '\n') {
      ++line;
      ++i;
    } else if (isSpace(c)) {
      ++i;
    } else if (c == '#') {
      while (i < src.size() && src[i] != '\n') ++i;
    } else if (isMark(c)) {
      Token t;
      t.kind = Kind::Mark;
      t.mark = c;
      t.text = std::string(1, c);
      t.line = line;
      tokens.push_back(t);
      ++i;
    } else if (c == '"') {
      Token t;
      t.kind = Kind::Text;
      t.line = line;
      ++i;
      for (;;) {
        // A text must close on the line it opens on. A missing quote is thus reported where it is,
        // instead of swallowing the lines that follow.
        if (i >= src.size() || src[i] == '\n') throw CompileError{line, "the text has no closing '\"'"};
        const char d = src[i++];
        if (d == '"') break;
        if (d != '\\') {
          t.text += d;
          continue;
        }
        if (i >= src.size()) throw CompileError{line, "the text has no closing '\"'"};
        const char e = src[i++];
        // The two strings run in parallel: the position of the escape letter in kSimple is that of
        // its character in kValue. 'n' is at index 5 in the first, the newline at index 5 in the
        // second. Extend both together.
        static const std::string kSimple = "\"\\/bfnrt", kValue = "\"\\/\b\f\n\r\t";
        if (size_t at = kSimple.find(e); at != std::string::npos) {
          t.text += kValue[at];
        } else if (e == 'u') {
          // Reads four digits at i and moves i past them only on success. On failure v may hold a
          // partial value, so callers must not use it.
          auto hex4 = [&](uint32_t& v) {
            if (i + 4 > src.size()) return false;
            v = 0;
            for (int k = 0; k < 4; ++k) {
              const char h = src[i + static_cast<size_t>(k)];
              if (!std::isxdigit(static_cast<unsigned char>(h))) return false;
              v = v * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
            }
            i += 4;
            return true;
          };
          uint32_t v = 0;
          if (!hex4(v)) throw CompileError{line, "\\u takes four hexadecimal digits"};
          if (v >= 0xD800 && v <= 0xDBFF) {
            uint32_t low = 0;
            if (i + 2 > src.size() || src[i] != '\\' || src[i + 1] != 'u' || (i += 2, !hex4(low)) || low < 0xDC00 ||
                low > 0xDFFF)
              throw CompileError{line, "a \\u high surrogate must be followed by a \\u low surrogate"};
            v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
          } else if (v >= 0xDC00 && v <= 0xDFFF) {
            throw CompileError{line, "a \\u low surrogate without a high one"};
          }
          appendUtf8(t.text, v);
        } else {
          throw CompileError{line, std::string("unknown escape \\") + e};
        }
      }
      tokens.push_back(t);
    } else {
      Token t;
      t.line = line;
      while (i < src.size() && !isSpace(src[i]) && !isMark(src[i]) && src[i] != '"' && src[i] != '#') t.text += src[i++];
      t.kind = classifyNumber(t) ? Kind::Number : Kind::Word;
      tokens.push_back(t);
    }
  }
  // The End token closes the list, so the parser can always peek, and an error about a source that
  // stops too early names its last line.
  Token end;
  end.line = line;
  tokens.push_back(end);
  return tokens;
}

std::string describe(Token const& t) {
  switch (t.kind) {
    case Kind::End: return "the end of the file";
    case Kind::Text: return "the text \"" + t.text + "\"";
    case Kind::Mark: return "'" + t.text + "'";
    default: return "'" + t.text + "'";
  }
}

// JSON pointers use '/' between steps and '~' as the escape, so the key "a/b" becomes "a~1b". The
// line map is keyed by this form, and a validator must return its pointer in the same form to be
// matched.
std::string escapePointer(std::string const& key) {
  std::string out;
  for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  return out;
}

std::string hexText(unsigned long long v, int digits) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%0*llx", digits, v);
  return buf;
}

// Why an item command is not in the application's form ("" when it is): a 32-bit number, not 0.
std::string upperCommandFault(nlohmann::json const& v) {
  std::string written = v.dump();
  // The parser stores integers as signed, so 0 and negative numbers skip this block and are
  // refused below, quoted in decimal. The unsigned test comes first so that a large unsigned value
  // is not read through a signed type.
  if (v.is_number_integer() && (v.is_number_unsigned() || v.get<long long>() > 0)) {
    const unsigned long long n = v.get<unsigned long long>();
    if (n <= 0xFFFFFFFFull) return {};
    // An empty lower half suggests the number is already widened: 0x0102000000000000 yields the
    // advice to write 0x01020000, its upper half.
    if ((n & 0xFFFFFFFFull) == 0)
      return "the command " + hexText(n, 16) + " is written as the host's 64-bit number; write the 32-bit " +
             hexText(n >> 32, 8) + ", which is widened to it";
    written = hexText(n, 16);
  }
  return "a command is a 32-bit command number from 0x00000001 to 0xffffffff, not " + written;
}

// A recursive-descent parser that looks one token ahead. It owns the tokens but only refers to the
// resources, the line map and the options, which must outlive it. The token list does not change
// after construction, so a Token reference stays good after next() has moved on, and the methods
// use that to report errors at an earlier token.
class Parser {
 public:
  Parser(std::vector<Token> tokens, rscFormat::Resources& out, std::map<rscFormat::Key, int>& lines,
         Options const& options)
      : t_(std::move(tokens)), out_(out), lines_(lines), options_(options) {}

  void run() {
    while (peek().kind != Kind::End) statement();
  }

 private:
  Token const& peek() const { return t_[at_]; }
  // Returns the current token and steps on, except at the End token, where it stays. This keeps
  // at_ in range however often it is called.
  Token const& next() { return t_[at_ < t_.size() - 1 ? at_++ : at_]; }
  [[noreturn]] void fail(Token const& t, std::string const& why) { throw CompileError{t.line, why}; }
  [[noreturn]] void expected(std::string const& what) { fail(peek(), "expected " + what + ", found " + describe(peek())); }

  bool atMark(char m) const { return peek().kind == Kind::Mark && peek().mark == m; }
  void mark(char m) {
    if (!atMark(m)) expected(std::string("'") + m + "'");
    next();
  }
  // The range is checked before the token is consumed, and the message quotes the number as
  // written, so hexadecimal stays hexadecimal. Callers rely on the limits when they cast the
  // result to a narrower type.
  long long integer(long long lo, long long hi, std::string const& what) {
    Token const& t = peek();
    if (t.kind != Kind::Number || !t.integer) expected(what);
    if (t.intValue < lo || t.intValue > hi)
      fail(t, what + " must lie between " + std::to_string(lo) + " and " + std::to_string(hi) + ", not " + t.text);
    return next().intValue;
  }
  std::string text(std::string const& what) {
    if (peek().kind != Kind::Text) expected(what);
    return next().text;
  }
  // Ids are signed: 0xFFFFFFFF is out of range and has to be written as -1.
  int32_t id() { return static_cast<int32_t>(integer(INT32_MIN, INT32_MAX, "a resource id")); }

  // Finds duplicates within one source; those between sources are found in compileInto. The key is
  // type and id together, so two types may use the same id.
  void store(uint32_t type, int32_t id, int line, std::vector<uint8_t> bytes) {
    const rscFormat::Key key{type, id};
    if (auto found = lines_.find(key); found != lines_.end())
      throw CompileError{line, "resource " + rscFormat::typeText(type) + " " + std::to_string(id) +
                                   " is defined twice (first on line " + std::to_string(found->second) + ")"};
    lines_[key] = line;
    out_[key] = std::move(bytes);
  }

  void statement() {
    Token const& keyword = peek();
    if (keyword.kind != Kind::Word) expected("a resource (commands, strings, integer, text, icon, dialog, items, json)");
    const std::string word = next().text;
    const int line = keyword.line;
    if (word == "commands") return commands(line);
    if (word == "strings") return strings(line);
    if (word == "integer") {
      const int32_t rid = id();
      // The range joins signed and unsigned 32-bit numbers, so -1 and 0xFFFFFFFF give the same
      // bytes. They are stored lowest byte first: 0x01020304 becomes 04 03 02 01.
      const auto v = static_cast<uint32_t>(integer(INT32_MIN, UINT32_MAX, "an integer value"));
      return store(RTYPE_Intg, rid, line, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    }
    if (word == "text") {
      const int32_t rid = id();
      const std::string value = text("the text in double quotes");
      std::vector<uint8_t> bytes(value.begin(), value.end());
      // The resource ends in a zero byte, so an empty text is one byte long, not empty.
      bytes.push_back(0);
      return store(RTYPE_Chr, rid, line, std::move(bytes));
    }
    if (word == "icon") return icon(line);
    if (word == "dialog") return json(line, RTYPE_Dialog);
    if (word == "items") return json(line, RTYPE_DialogItems);
    if (word == "json") {
      uint32_t type = 0;
      // Taken before text() consumes the token, so the message can still quote the refused type
      // and name its line.
      Token const& t = peek();
      if (!rscFormat::parseType(text("a four-character resource type in double quotes"), type))
        fail(t, "a resource type is four printable characters, not \"" + t.text + "\"");
      return json(line, type);
    }
    fail(keyword, "unknown resource kind '" + word + "'");
  }

  // commands <id> "<name>" { <word> <value> [{ ... }] ... }
  void commands(int line) {
    const int32_t rid = id();
    cmdTable::Table table;
    Token const& nameToken = peek();
    table.name = text("the table name in double quotes");
    if (table.name.empty()) fail(nameToken, "the table name is empty");
    mark('{');
    words(table.roots, 1, "");
    // A complaint about the table as a whole belongs to no single token, so it is reported at the
    // line of the statement.
    const std::string bad = cmdTable::check(table);
    if (!bad.empty()) throw CompileError{line, bad};
    store(RTYPE_CommandTable, rid, line, cmdTable::encode(table));
  }

  // Parses one level of the tree and calls itself for the words below. The caller consumes the
  // opening '{', this method the closing '}'. Words and values must be unique within their level
  // only; path is the chain of words above, used in messages.
  void words(std::vector<cmdTable::Node>& level, int depth, std::string const& path) {
    std::set<std::string> seen;
    std::map<long long, std::string> values;
    while (!atMark('}')) {
      Token const& w = peek();
      // A key-in word may look like a number, such as "3"; the token's text is used as written.
      if (w.kind != Kind::Word && w.kind != Kind::Number) expected("a key-in word or '}'");
      // Tested per word, not on entry, so an empty pair of braces below the deepest permitted word
      // is accepted.
      if (depth > cmdTable::kMaxDepth)
        fail(w, "\"" + path + "\" has words below it, but a command number holds at most " +
                    std::to_string(cmdTable::kMaxDepth) + " words");
      cmdTable::Node node;
      node.word = next().text;
      if (node.word.find(';') != std::string::npos) fail(w, "a key-in word holds no ';'");
      std::string upper = node.word;
      // Only the copy is upper-cased: "Save" and "SAVE" collide on one level, but the node keeps
      // its own spelling. The unsigned char cast is needed because toupper is undefined for
      // negative values.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const std::string here = path.empty() ? node.word : path + " " + node.word;
      if (!seen.insert(upper).second) fail(w, "the word \"" + here + "\" appears twice on one level");
      Token const& v = peek();
      node.value = static_cast<uint8_t>(integer(1, 255, "the word's value"));
      if (auto [it, added] = values.emplace(node.value, node.word); !added)
        fail(v, "the value " + v.text + " of \"" + here + "\" is that of \"" + it->second + "\" too");
      if (atMark('{')) {
        next();
        words(node.children, depth + 1, here);
      }
      level.push_back(std::move(node));
    }
    next();
  }

  // strings <id> [fields <n>] { "<text>"|none [<int> ...] ... }
  void strings(int line) {
    const int32_t rid = id();
    rscTypes::StringListData list;
    if (peek().kind == Kind::Word && peek().text == "fields") {
      next();
      list.infoFields = static_cast<uint32_t>(integer(0, 64, "the number of info fields"));
    }
    mark('{');
    while (!atMark('}')) {
      rscTypes::StringListMember m;
      // none and "" differ: the empty text sets hasText, none does not.
      if (peek().kind == Kind::Word && peek().text == "none") {
        next();
      } else {
        m.text = rt::fromUtf8(text("a member text in double quotes, none or '}'"));
        m.hasText = true;
      }
      // Numbers belong to the member before them, up to the next text, none or '}'.
      while (peek().kind == Kind::Number) {
        if (m.info.size() == list.infoFields)
          fail(peek(), "the member has more than the list's " + std::to_string(list.infoFields) + " info fields");
        m.info.push_back(integer(LLONG_MIN, LLONG_MAX, "an info field"));
      }
      // Pads missing fields with zeros so that all members have infoFields values: with fields 2,
      // the member "a" 5 gets 5 and 0.
      m.info.resize(list.infoFields, 0);
      list.members.push_back(std::move(m));
    }
    next();
    store(RTYPE_StringList, rid, line, rscTypes::encodeStringList(list));
  }

  // icon <id> <width> <height> { palette { "<c>" <0xRRGGBB|0xAARRGGBB|none> ... } "<row>" ... }
  void icon(int line) {
    const int32_t rid = id();
    rscTypes::IconData icon;
    icon.width = static_cast<uint16_t>(integer(1, 256, "the icon width"));
    icon.height = static_cast<uint16_t>(integer(1, 256, "the icon height"));
    mark('{');
    if (!(peek().kind == Kind::Word && peek().text == "palette")) expected("palette");
    next();
    mark('{');
    std::map<uint32_t, uint32_t> palette;  // code point -> ARGB
    while (!atMark('}')) {
      Token const& key = peek();
      std::vector<uint32_t> cps;
      // The result can be ignored here and for the rows: lex has already refused source lines that
      // are not UTF-8 and unpaired surrogate escapes.
      decodeUtf8(text("a palette character in double quotes"), cps);
      if (cps.size() != 1) fail(key, "a palette entry is one character, not \"" + key.text + "\"");
      uint32_t argb = 0;
      if (peek().kind == Kind::Word && peek().text == "none") {
        next();
      } else {
        Token const& c = peek();
        const long long v = integer(0, 0xFFFFFFFFLL, "a colour 0xRRGGBB, 0xAARRGGBB or none");
        // The written length decides about alpha, since the value alone cannot. 0x112233 has 8
        // characters and becomes opaque 0xFF112233; 0x00112233 has 10 and keeps its alpha of 0.
        // none leaves argb at 0, fully transparent.
        argb = c.text.size() <= 8 ? static_cast<uint32_t>(v) | 0xFF000000u : static_cast<uint32_t>(v);
      }
      if (!palette.emplace(cps[0], argb).second) fail(key, "the palette character \"" + key.text + "\" appears twice");
    }
    next();
    int rows = 0;
    while (!atMark('}')) {
      Token const& row = peek();
      std::vector<uint32_t> cps;
      decodeUtf8(text("a row of pixels in double quotes or '}'"), cps);
      if (++rows > icon.height) fail(row, "the icon has more than its " + std::to_string(icon.height) + " rows");
      // The width is counted in code points, not bytes, so a palette character outside ASCII still
      // counts as one pixel.
      if (cps.size() != icon.width)
        fail(row, "the row has " + std::to_string(cps.size()) + " pixels, the icon is " + std::to_string(icon.width) + " wide");
      for (uint32_t cp : cps) {
        auto found = palette.find(cp);
        if (found == palette.end()) {
          std::string ch;
          appendUtf8(ch, cp);
          fail(row, "the character \"" + ch + "\" is not in the palette");
        }
        const uint32_t argb = found->second;
        // Turns ARGB into the byte order red, green, blue, alpha: 0xFF112233 is stored as 11 22 33
        // FF.
        icon.rgba.insert(icon.rgba.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)});
      }
    }
    // Only too few rows can get here; a surplus row already failed in the loop.
    if (rows != icon.height)
      fail(peek(), "the icon has " + std::to_string(rows) + " rows, not its height " + std::to_string(icon.height));
    next();
    store(RTYPE_Icon, rid, line, rscTypes::encodeIcon(icon));
  }

  void json(int line, uint32_t type) {
    const int32_t rid = id();
    std::map<std::string, int> valueLines;
    // The steps depend on their order: the value is parsed, its commands are widened, then the
    // validator runs and therefore sees 64-bit commands. The validator gets the value by reference
    // and may change it, so the bytes are made last.
    nlohmann::json value = jsonValue("", valueLines);
    if (options_.upperCommands && (type == RTYPE_Dialog || type == RTYPE_DialogItems))
      widenCommands(value, "", valueLines, type, rid);
    if (auto found = validators().find(type); found != validators().end() && found->second) {
      std::string pointer;
      const std::string why = found->second(value, pointer);
      if (!why.empty()) {
        // A pointer that matches no parsed value falls back to the line of the statement.
        auto at = valueLines.find(pointer);
        throw CompileError{at == valueLines.end() ? line : at->second,
                           rscFormat::typeText(type) + " " + std::to_string(rid) + ": " + why};
      }
    }
    // nlohmann::json keeps object members sorted by name and dump() writes no extra spaces, so the
    // layout and member order of the source do not affect the bytes.
    const std::string canonical = value.dump();
    store(type, rid, line, std::vector<uint8_t>(canonical.begin(), canonical.end()));
  }

  // Every "command" member below value, in the application's 32-bit form, becomes the host's
  // 64-bit number (the 32 bits as its upper half); a command in any other form is an error at
  // its line.
  void widenCommands(nlohmann::json& value, std::string const& pointer, std::map<std::string, int> const& lines,
                     uint32_t type, int32_t rid) {
    // Walks arrays and objects to any depth, extending the pointer in the same way as jsonValue so
    // that the line lookup matches. The value of a "command" member is checked, not descended
    // into.
    if (value.is_array()) {
      for (size_t i = 0; i < value.size(); ++i) widenCommands(value[i], pointer + "/" + std::to_string(i), lines, type, rid);
      return;
    }
    if (!value.is_object()) return;
    for (auto it = value.begin(); it != value.end(); ++it) {
      const std::string at = pointer + "/" + escapePointer(it.key());
      if (it.key() != "command") {
        widenCommands(it.value(), at, lines, type, rid);
        continue;
      }
      if (const std::string why = upperCommandFault(it.value()); !why.empty()) {
        auto line = lines.find(at);
        // The entry for "" exists whenever a value was parsed, because jsonValue records the root
        // first.
        throw CompileError{line == lines.end() ? lines.at("") : line->second, rscFormat::typeText(type) + " " + std::to_string(rid) + ": " + why};
      }
      // The check above holds the number to 32 bits, so the shift loses nothing: 0x01020000
      // becomes 0x0102000000000000. The unsigned type keeps a command with its top bit set
      // positive. A value already widened would be refused, so this must run once per value.
      it.value() = it.value().get<unsigned long long>() << 32;
    }
  }

  // Parses one value and records its line under its pointer before going into it. In {"items":
  // [{"command": 5}]} the number is recorded as "/items/0/command".
  nlohmann::json jsonValue(std::string const& pointer, std::map<std::string, int>& lines) {
    Token const& t = peek();
    lines[pointer] = t.line;
    if (t.kind == Kind::Text) return next().text;
    if (t.kind == Kind::Number) {
      next();
      return t.integer ? nlohmann::json(t.intValue) : nlohmann::json(t.realValue);
    }
    if (t.kind == Kind::Word) {
      if (t.text == "true" || t.text == "false") return next().text == "true";
      if (t.text == "null") {
        next();
        return nullptr;
      }
      expected("a JSON value");
    }
    if (atMark('[')) {
      next();
      nlohmann::json array = nlohmann::json::array();
      while (!atMark(']')) {
        // The comma is demanded before each element but the first, so in [1,] a value is expected
        // after the comma and the ']' is an error.
        if (!array.empty()) mark(',');
        array.push_back(jsonValue(pointer + "/" + std::to_string(array.size()), lines));
      }
      next();
      return array;
    }
    if (atMark('{')) {
      next();
      nlohmann::json object = nlohmann::json::object();
      bool first = true;
      while (!atMark('}')) {
        if (!first) mark(',');
        first = false;
        Token const& key = peek();
        const std::string name = text("a member name in double quotes");
        // Assigning to an existing name would silently replace the earlier value, so a repeated
        // name is refused first.
        if (object.contains(name)) fail(key, "the member \"" + name + "\" appears twice");
        mark(':');
        object[name] = jsonValue(pointer + "/" + escapePointer(name), lines);
      }
      next();
      return object;
    }
    expected("a JSON value");
  }

  std::vector<Token> t_;
  size_t at_ = 0;
  rscFormat::Resources& out_;
  std::map<rscFormat::Key, int>& lines_;
  Options const& options_;
};

bool compileInto(std::string const& fileName, std::string_view text, rscFormat::Resources& out,
                 std::map<rscFormat::Key, std::pair<std::string, int>>& places, std::vector<Diagnostic>& errors,
                 Options const& options) {
  // Collects one source's resources apart from out, so that a clash with another source can be
  // told from one within this source. What was parsed before an error is still merged below, so a
  // failed compilation can leave resources in out.
  rscFormat::Resources here;
  std::map<rscFormat::Key, int> lines;
  try {
    Parser parser(lex(text), here, lines, options);
    parser.run();
  } catch (CompileError const& e) {
    errors.push_back({fileName, e.line, e.message});
  } catch (std::exception const& e) {
    errors.push_back({fileName, 1, e.what()});
  }
  for (auto& [key, bytes] : here) {
    const int line = lines[key];
    // The first definition wins: the later one is reported with both places and left out, and the
    // loop goes on to find further clashes.
    if (auto found = places.find(key); found != places.end()) {
      errors.push_back({fileName, line, "resource " + rscFormat::typeText(key.first) + " " + std::to_string(key.second) +
                                            " is defined in " + found->second.first + ":" +
                                            std::to_string(found->second.second) + " too"});
      continue;
    }
    places[key] = {fileName, line};
    out[key] = std::move(bytes);
  }
  // This also counts errors that were in the list before the call, so compileText and compileFiles
  // ignore it and compare the list's size instead.
  return errors.empty();
}

}  // namespace

Validator registerValidator(uint32_t type, Validator validator) {
  // The previous validator is handed back so that a caller can restore it later. An empty
  // validator removes the entry, built-in checks included, and that type is then compiled
  // unchecked.
  Validator previous;
  if (auto found = validators().find(type); found != validators().end()) previous = std::move(found->second);
  if (validator)
    validators()[type] = std::move(validator);
  else
    validators().erase(type);
  return previous;
}

// Lets a static object register a validator during start-up; the one it replaces is dropped.
ValidatorRegistration::ValidatorRegistration(uint32_t type, Validator validator) {
  registerValidator(type, std::move(validator));
}

bool compileText(std::string const& fileName, std::string_view text, rscFormat::Resources& out,
                 std::vector<Diagnostic>& errors, Options const& options) {
  std::map<rscFormat::Key, std::pair<std::string, int>> places;
  // Resources already in out get a placeholder place, so a source that defines one again is
  // reported as clashing with "(given):0" and does not overwrite it.
  for (auto const& [key, bytes] : out) places[key] = {"(given)", 0};
  const size_t before = errors.size();
  compileInto(fileName, text, out, places, errors, options);
  return errors.size() == before;
}

bool compileFiles(std::vector<std::string> const& paths, rscFormat::Resources& out, std::vector<Diagnostic>& errors,
                  Options const& options) {
  // Shared by all sources of the call, which is how a resource defined in two of them is found.
  std::map<rscFormat::Key, std::pair<std::string, int>> places;
  const size_t before = errors.size();
  for (std::string const& path : paths) {
    // Binary mode hands the lexer the bytes as they are; it treats '\r' as a space, so both
    // line-end styles work.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      // An unreadable source does not stop the others, so one run reports the first error of each.
      errors.push_back({path, 0, "cannot open the resource source"});
      continue;
    }
    std::stringstream text;
    text << in.rdbuf();
    compileInto(path, text.str(), out, places, errors, options);
  }
  return errors.size() == before;
}

}  // namespace rscCompile
