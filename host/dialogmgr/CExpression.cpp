// Published dialog variables and access strings: structure types described by member tables,
// complex and basic variables published by name, and the evaluation of access paths such as
// "gSettings.dialog.draft.dialog [ iDialogNum ].iUseTree" into a typed place in memory.
//
// Design notes. One set of variables per session (mdlCExpression_initializeSet returns it).
// A path is a variable name followed by ".member" and "[ index ]" steps; an index is a number
// or another path read as an integer. Reading a char array gives its 8-bit text as a wide text,
// a wide-char array its wide text; writing a text cuts it to the array less its terminator.
// Every failure names the part of the path that failed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogMgrInternal.h"
#include "host/system/HostTasks.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_number.h"

// Turns access paths into typed addresses and reads or writes the values found there. A structure
// type has to be published before a variable that uses it. mdlCExpression_getValue and
// mdlCExpression_setValue both go through resolve, where a Parser walks the path over the shared
// State and fills a Place; a dlgmgr::Val then carries the value to or from the caller's
// ValueDescr. The variables stay in the publisher's memory, so only their addresses are kept, and
// they are dropped when the publishing task is removed.
struct CExprSet {
  int unused = 0;
};

namespace {

// The name pointers in members point into texts. Moving a TypeDef keeps them good, but a copy's
// members would still point into the original's buffer.
struct TypeDef {
  size_t size = 0;
  std::vector<CExprMember> members;
  std::vector<char> texts;  // the members' names and sub-type names, each ended by a NUL
};

// An empty typeName marks a basic variable, and only then does basicType count. The address is not
// owned.
struct Var {
  std::string typeName;   // complex variables
  int basicType = 0;      // basic variables
  void* address = nullptr;
  int task = 0;           // the task that published it: its variables go when it is removed
};

// error owns the characters that setError and expressionError hand out, so such a pointer lasts
// until the next failure or reset.
struct State {
  std::map<std::string, TypeDef> types;
  std::map<std::string, Var> vars;
  CExprSet set;
  std::string error;
};

State& state() {
  static State s;
  return s;
}

// A removed task's variables point into its memory (an unloaded application's library).
void dropTask(int task) { std::erase_if(state().vars, [&](auto const& v) { return v.second.task == task; }); }
hostTask::RemoveHook removeHook(&dropTask);

// A result of 0 means that the type has no fixed size here, which mdlDialog_publishBasicVariable
// uses to refuse it. Structures end up there too; their size comes from TypeDef.
size_t typeSize(int type) {
  switch (type) {
    case CEXPR_TYPE_CHAR: return 1;
    case CEXPR_TYPE_SHORT: return 2;
    case CEXPR_TYPE_INT: case CEXPR_TYPE_UINT: return 4;
    case CEXPR_TYPE_DOUBLE: case CEXPR_TYPE_INT64: return 8;
    case CEXPR_TYPE_WCHAR: return 2;
    default: return 0;
  }
}

// A place a path names.
struct Place {
  char* address = nullptr;
  int type = 0;
  int arrayLength = 0;   // elements left to index; 0 for a single value
  std::string subType;
};

// One cursor and one error serve the whole expression. A path inside an index runs on the same
// Parser, so the outer path goes on exactly where the inner one stopped.
struct Parser {
  std::string_view text;
  size_t pos = 0;
  std::string error;

  void skip() {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  }
  // Fails on an empty name or one that starts with a digit, and leaves pos where the scan ended;
  // path gives up on such a failure, so nothing needs to go back. The casts to unsigned char
  // matter because the character tests are undefined for negative values, such as UTF-8 bytes in a
  // signed char.
  bool ident(std::string& out) {
    skip();
    size_t start = pos;
    while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_')) ++pos;
    out.assign(text.substr(start, pos - start));
    return !out.empty() && !std::isdigit(static_cast<unsigned char>(out[0]));
  }
  // Keeps the first message, the one nearest the cause, and returns false so that a caller can
  // fail and return in one statement.
  bool fail(const std::string& message) {
    if (error.empty()) error = message;
    return false;
  }

  // Puts pos back when there are no digits, so that path can try the same place as a variable
  // name. A minus is accepted so that [-1] is reported as out of range and not as a bad name.
  // Digits too long for a long long make stoll throw, and the catch in the calling entry point
  // turns that into DIALOGMGR_ERROR.
  bool number(long long& out) {
    skip();
    size_t start = pos;
    if (pos < text.size() && text[pos] == '-') ++pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos == start || (pos == start + 1 && text[start] == '-')) {
      pos = start;
      return false;
    }
    out = std::stoll(std::string(text.substr(start, pos - start)));
    return true;
  }

  // Serves index paths and also the integer reads of mdlCExpression_getValue. A char is read as
  // signed, so the byte 0xFF gives -1, and a double loses its fraction, so 2.9 gives 2. The wider
  // types are copied with memcpy because a published address need not be aligned.
  bool readLong(const Place& p, long long& out) {
    if (p.arrayLength > 0 || p.type == CEXPR_TYPE_STRUCT) return fail("index is not a number");
    switch (p.type) {
      case CEXPR_TYPE_CHAR: out = *reinterpret_cast<signed char*>(p.address); return true;
      case CEXPR_TYPE_SHORT: { Int16 v; std::memcpy(&v, p.address, 2); out = v; return true; }
      case CEXPR_TYPE_INT: { Int32 v; std::memcpy(&v, p.address, 4); out = v; return true; }
      case CEXPR_TYPE_UINT: { UInt32 v; std::memcpy(&v, p.address, 4); out = v; return true; }
      case CEXPR_TYPE_INT64: { Int64 v; std::memcpy(&v, p.address, 8); out = v; return true; }
      case CEXPR_TYPE_DOUBLE: { double v; std::memcpy(&v, p.address, 8); out = static_cast<long long>(v); return true; }
      case CEXPR_TYPE_WCHAR: { WChar v; std::memcpy(&v, p.address, 2); out = v; return true; }
    }
    return fail("index is not a number");
  }

  // Starts at the variable's address and lets every step move it. For a.list[2].x it adds the
  // offset of list, then two elements, then the offset of x, while walked collects the part
  // already done for the error messages.
  bool path(Place& out) {
    std::string name;
    size_t start = pos;
    if (!ident(name)) return fail("expected a variable name at column " + std::to_string(start + 1));
    State& s = state();
    auto var = s.vars.find(name);
    if (var == s.vars.end()) return fail("unknown variable '" + name + "'");
    out = Place{};
    out.address = static_cast<char*>(var->second.address);
    if (var->second.typeName.empty()) {
      out.type = var->second.basicType;
    } else {
      out.type = CEXPR_TYPE_STRUCT;
      out.subType = var->second.typeName;
    }
    std::string walked = name;
    for (;;) {
      skip();
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        std::string member;
        if (!ident(member)) return fail("expected a member name after '" + walked + ".'");
        // A length above 0 means an array that has not been indexed yet, so list.x is refused
        // while list[0].x goes on.
        if (out.type != CEXPR_TYPE_STRUCT || out.arrayLength > 0)
          return fail("'" + walked + "' has no members");
        auto type = s.types.find(out.subType);
        if (type == s.types.end()) return fail("unknown type '" + out.subType + "' of '" + walked + "'");
        const CExprMember* found = nullptr;
        for (const CExprMember& m : type->second.members)
          if (member == m.name) found = &m;
        if (!found) return fail("'" + out.subType + "' has no member '" + member + "' (in '" + walked + "')");
        out.address += found->offset;
        out.type = found->type;
        out.arrayLength = found->arrayLength;
        out.subType = found->subType ? found->subType : "";
        walked += "." + member;
      } else if (pos < text.size() && text[pos] == '[') {
        ++pos;
        long long index = 0;
        // A number is tried first; since a name cannot start with a digit, the two forms do not
        // clash. Otherwise the index is a path of its own, which may hold further indexes.
        if (!number(index)) {
          Place inner;
          if (!path(inner)) return false;
          if (!readLong(inner, index)) return false;
        }
        skip();
        if (pos >= text.size() || text[pos] != ']') return fail("expected ']' after the index of '" + walked + "'");
        ++pos;
        if (out.arrayLength <= 0) return fail("'" + walked + "' is not an array");
        // For an array of 4 the index 4 is refused with the range 0..3. This has to come before
        // the address moves, as nothing later checks it.
        if (index < 0 || index >= out.arrayLength)
          return fail("index " + std::to_string(index) + " of '" + walked + "' is outside 0.." +
                      std::to_string(out.arrayLength - 1));
        size_t element = out.type == CEXPR_TYPE_STRUCT ? s.types[out.subType].size : typeSize(out.type);
        // Index 3 of an int array moves the address by 12 bytes.
        out.address += element * static_cast<size_t>(index);
        // The place is now a single element, so a second index, as in a[1][2], fails with 'a[1]'
        // is not an array.
        out.arrayLength = 0;
        walked += "[" + std::to_string(index) + "]";
      } else {
        // Any other character ends the path. Inside an index the caller then expects the bracket,
        // and at the outer level resolve refuses what is left.
        return true;
      }
    }
  }
};

// Stores the message in the State before giving out its pointer, since the caller reads it after
// the local strings are gone. error may be null; the text can still be had from
// dlgmgr::expressionError.
int setError(Utf8CP* error, std::string message) {
  State& s = state();
  s.error = std::move(message);
  if (error) *error = s.error.c_str();
  return DIALOGMGR_ERROR;
}

// The path must use up the whole expression: "a.b c" fails with unexpected 'c', although a.b alone
// may be good.
int resolve(CharCP expression, Place& place, Utf8CP* error) {
  Parser p;
  p.text = expression;
  if (!p.path(place)) return setError(error, std::string(expression) + ": " + p.error);
  p.skip();
  if (p.pos != p.text.size())
    return setError(error, std::string(expression) + ": unexpected '" + std::string(p.text.substr(p.pos)) + "'");
  return 0;
}

}  // namespace

extern "C" {

// The definition is built aside and stored only at the end, so a refused table leaves an earlier
// type of the same name as it was. An accepted one replaces it.
int mdlCExpression_publishStructType(CharCP typeName, size_t size, CExprMember const* members, int count) {
  if (!typeName || !*typeName || !members || count < 1) return DIALOGMGR_ERROR;
  try {
    TypeDef def;
    def.size = size;
    // The member texts are copied into one buffer (a record type has hundreds of members); the
    // members point into it, and a vector keeps its buffer when the definition moves.
    size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
      if (!members[i].name) return DIALOGMGR_ERROR;
      // Both texts count their terminator: a member "id" without a sub-type takes 3 + 1 = 4 bytes.
      bytes += std::strlen(members[i].name) + 1 + (members[i].subType ? std::strlen(members[i].subType) : 0) + 1;
    }
    def.texts.reserve(bytes);
    // Offsets are noted while the buffer fills and become pointers only once it is complete, so
    // they do not depend on the buffer staying in place.
    std::vector<std::pair<size_t, size_t>> at;  // of each member: its name and sub-type in texts
    at.reserve(static_cast<size_t>(count));
    auto keep = [&](const char* text) {
      const size_t from = def.texts.size();
      def.texts.insert(def.texts.end(), text, text + std::strlen(text) + 1);
      return from;
    };
    for (int i = 0; i < count; ++i) {
      const size_t name = keep(members[i].name);
      at.emplace_back(name, keep(members[i].subType ? members[i].subType : ""));
    }
    // Member names are unique: checked on a sorted copy.
    std::vector<std::string_view> sorted;
    sorted.reserve(at.size());
    // Each view ends at the NUL behind its name, so neighbouring texts do not run together.
    for (auto const& [name, subType] : at) sorted.emplace_back(def.texts.data() + name);
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return DIALOGMGR_ERROR;
    def.members.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      // The caller's entry is copied and both its pointers are redirected, so the caller's strings
      // need not outlive this call.
      CExprMember m = members[i];
      m.name = def.texts.data() + at[static_cast<size_t>(i)].first;
      m.subType = def.texts.data() + at[static_cast<size_t>(i)].second;
      def.members.push_back(m);
    }
    state().types[typeName] = std::move(def);
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

// Returns the same set whatever the arguments, and the publishing functions ignore the set passed
// to them.
CExprSet* mdlCExpression_initializeSet(int, int, BoolInt) { return &state().set; }

// Publishing a name again replaces its variable, and the current task becomes the owner. The type
// is looked up again by name on each access, so a type published anew also applies to variables
// that already exist.
int mdlDialog_publishComplexVariable(CExprSet*, CharCP typeName, CharCP variableName, void* address) {
  if (!typeName || !variableName || !*variableName || !address) return DIALOGMGR_ERROR;
  try {
    if (!state().types.count(typeName)) return DIALOGMGR_ERROR;
    state().vars[variableName] = Var{typeName, 0, address, hostTask_getCurrent()};
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

int mdlDialog_publishBasicVariable(CExprSet*, int type, CharCP variableName, void* address) {
  if (!variableName || !*variableName || !address || typeSize(type) == 0) return DIALOGMGR_ERROR;
  try {
    state().vars[variableName] = Var{"", type, address, hostTask_getCurrent()};
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

// Tries the expression as a plain number first and as a path after that. An expression such as
// 3abc is not wholly a number, so it goes on to resolve, which refuses it because a name cannot
// start with a digit.
int mdlCExpression_getValue(ValueDescr* value, CharCP expression, Utf8CP* error) {
  if (!value || !expression) return DIALOGMGR_ERROR;
  try {
    {
      // A plain number.
      size_t used = 0;
      double d = rt::parseLeadingDouble(std::string_view(expression), &used);
      const char* end = expression + used;
      if (used) {
        while (*end == ' ') ++end;
        if (!*end) {
          *value = ValueDescr{};
          // 42 becomes a long, while 42.0, 4e1 and 3000000000 become doubles. The limit is strict
          // on both sides, so -2147483648 is a double as well.
          if (d == std::floor(d) && std::fabs(d) < 2147483648.0 && !std::strpbrk(expression, ".eE")) {
            value->formatType = VALUEFORMAT_Long;
            value->value.sLong = static_cast<Int32>(d);
          } else {
            value->formatType = VALUEFORMAT_Double;
            value->value.doubleValue = d;
          }
          return 0;
        }
      }
    }
    Place p;
    if (resolve(expression, p, error)) return DIALOGMGR_ERROR;
    dlgmgr::Val v;
    if (p.arrayLength > 0 && p.type == CEXPR_TYPE_CHAR) {
      // strnlen stops at the array's end, so a text that fills the array without a terminator is
      // still read within bounds.
      std::string bytes(p.address, strnlen(p.address, static_cast<size_t>(p.arrayLength)));
      v = dlgmgr::Val::ofText(rt::fromUtf8(bytes));
    } else if (p.arrayLength > 0 && p.type == CEXPR_TYPE_WCHAR) {
      std::u16string t;
      for (int i = 0; i < p.arrayLength; ++i) {
        WChar c;
        std::memcpy(&c, p.address + 2 * i, 2);
        if (!c) break;
        t += c;
      }
      v = dlgmgr::Val::ofText(t);
    } else if (p.arrayLength > 0 || p.type == CEXPR_TYPE_STRUCT) {
      return setError(error, std::string(expression) + ": not a single value");
    } else if (p.type == CEXPR_TYPE_DOUBLE) {
      std::memcpy(&v.d, p.address, 8);
      v.fmt = VALUEFORMAT_Double;
    } else {
      // q needs no text, because readLong looks only at the place. Arrays, structures and doubles
      // were dealt with above.
      Parser q;
      long long n = 0;
      q.readLong(p, n);
      v = dlgmgr::Val::ofLong(n);
    }
    return dlgmgr::toDescr(v, value);
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

// Unlike mdlCExpression_getValue it takes no plain number as the expression, since there has to be
// a place to write to.
int mdlCExpression_setValue(CharCP expression, ValueDescr const* value, Utf8CP* error) {
  if (!value || !expression) return DIALOGMGR_ERROR;
  try {
    Place p;
    if (resolve(expression, p, error)) return DIALOGMGR_ERROR;
    dlgmgr::Val v = dlgmgr::fromDescr(*value);
    if (p.arrayLength > 0 && (p.type == CEXPR_TYPE_CHAR || p.type == CEXPR_TYPE_WCHAR)) {
      std::u16string t = v.text();
      // One element stays free for the terminator: an array of 8 takes at most 7.
      size_t room = static_cast<size_t>(p.arrayLength - 1);
      if (p.type == CEXPR_TYPE_CHAR) {
        std::string bytes = rt::toUtf8(t);
        if (bytes.size() > room) bytes.resize(room);
        // Clearing the whole array first supplies the terminator and removes the rest of a longer
        // earlier text.
        std::memset(p.address, 0, static_cast<size_t>(p.arrayLength));
        std::memcpy(p.address, bytes.data(), bytes.size());
      } else {
        if (t.size() > room) t.resize(room);
        std::memset(p.address, 0, static_cast<size_t>(p.arrayLength) * 2);
        std::memcpy(p.address, t.data(), t.size() * 2);
      }
      return 0;
    }
    if (p.arrayLength > 0 || p.type == CEXPR_TYPE_STRUCT)
      return setError(error, std::string(expression) + ": not a single value");
    double d = 0;
    if (v.fmt == VALUEFORMAT_WideString) {
      std::string u = rt::toUtf8(v.s);
      size_t used = 0;
      // Only the start has to be a number: "12px" writes 12, while "px" is refused and the place
      // keeps its value.
      d = rt::parseLeadingDouble(u, &used);
      if (!used) return setError(error, std::string(expression) + ": '" + u + "' is not a number");
    } else {
      d = v.fmt == VALUEFORMAT_Double ? v.d : static_cast<double>(v.i);
    }
    // A long does not go through d, since a double holds whole numbers exactly only up to 2^53.
    // Other values lose their fraction here, so 2.9 gives 2.
    Int64 n = v.fmt == VALUEFORMAT_Long ? v.i : static_cast<Int64>(d);
    switch (p.type) {
      // Integer values too large for the place wrap and are not limited: 300 written to a char is
      // stored as 44.
      case CEXPR_TYPE_CHAR: { signed char c = static_cast<signed char>(n); std::memcpy(p.address, &c, 1); break; }
      case CEXPR_TYPE_SHORT: { Int16 c = static_cast<Int16>(n); std::memcpy(p.address, &c, 2); break; }
      case CEXPR_TYPE_INT: { Int32 c = static_cast<Int32>(n); std::memcpy(p.address, &c, 4); break; }
      case CEXPR_TYPE_UINT: { UInt32 c = static_cast<UInt32>(n); std::memcpy(p.address, &c, 4); break; }
      case CEXPR_TYPE_INT64: std::memcpy(p.address, &n, 8); break;
      case CEXPR_TYPE_WCHAR: { WChar c = static_cast<WChar>(n); std::memcpy(p.address, &c, 2); break; }
      // Writes d and not n, so the fraction is kept.
      case CEXPR_TYPE_DOUBLE: std::memcpy(p.address, &d, 8); break;
    }
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

}  // extern "C"

namespace dlgmgr {
// Assigns in place, so a set pointer given out earlier still points at the one set, although its
// types and variables are gone.
void resetExpressions() { state() = State(); }
// Holds the last failure even after later successes, and is empty when nothing has failed since
// the reset.
const char* expressionError() { return state().error.c_str(); }
}  // namespace dlgmgr
