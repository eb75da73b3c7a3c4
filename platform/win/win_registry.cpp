// win_registry: the registry stand-in over text files.
//
// Design notes. A store file holds keys in the order they were created, each key its values in
// the order they were first set. Every call loads the file afresh, so changes by other processes
// are seen at once; writers hold an advisory lock on the store folder across
// load-modify-replace, and replace the file atomically. Value data is kept as the registry keeps
// it: raw bytes, strings as UTF-16 code units with their terminator.
#include "platform/win/win_registry.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/win/win_error.h"
#include "platform/win/win_internal.h"
#include "platform/win/win_system.h"

namespace {

// Emulates registry calls on text files, one file for each root and, for some roots, for each
// view. A query finds the file with storeFile, parses it into a Store and copies one value out.
// The changing calls pass a lambda to modify, which locks, loads, applies the change and writes
// the file back only if the lambda returns 0. serialise and parse are a pair: each form that
// appendValue writes must be readable by parseValue, or the value is lost at the next change.
// Apart from the folder setting no state is kept between calls.
struct RootRow {
  const char16_t* shortName;
  const char16_t* longName;
  bool perView;  // the machine roots keep a 32-bit and a 64-bit view
};

// Both spellings of a root lead to the same file, which is named after the short one:
// HKEY_LOCAL_MACHINE in the 64-bit view is HKLM-64.reg.
constexpr RootRow kRoots[] = {
    {u"HKCR", u"HKEY_CLASSES_ROOT", true},
    {u"HKCC", u"HKEY_CURRENT_CONFIG", false},
    {u"HKCU", u"HKEY_CURRENT_USER", false},
    {u"HKLM", u"HKEY_LOCAL_MACHINE", true},
    {u"HKU", u"HKEY_USERS", false},
};

// The data need not suit the type. appendValue looks at its size and falls back to hex for an
// unusual one.
struct Value {
  std::u16string name;
  uint32_t type = WIN_REG_NONE;
  std::vector<uint8_t> data;
};

// Keys form a flat list of full paths, not a tree. Creating A\B adds no entry for A, and subkeys
// are recognised by their path prefix.
struct Key {
  std::u16string path;
  std::vector<Value> values;
};

using Store = std::vector<Key>;

win::Setting gStoreFolder("WIN_REGISTRY_DIR");

std::string storeFolder() {
  // The configured folder comes first, then one below the roaming application data. With neither,
  // the result is empty, which the public calls report as an invalid parameter.
  if (std::string folder = gStoreFolder.osPath(); !folder.empty()) return folder;
  char16_t appData[1024];
  if (win_getKnownFolder(WIN_FOLDER_RoamingAppData, appData, 1024) != 0) return "";
  return win::osPath(appData) + "/winregistry";
}

// The store file of a root and view, or empty for an unknown root.
std::string storeFile(const char16_t* root, int view) {
  if (!root) return "";
  for (const RootRow& row : kRoots) {
    if (!win::equalsNoCase(rt::view(root), row.shortName) &&
        !win::equalsNoCase(rt::view(root), row.longName))
      continue;
    std::string name = rt::toUtf8(row.shortName);
    // Every view other than WIN_REG_VIEW_32 selects the 64-bit file. For roots without views the
    // argument has no effect.
    if (row.perView) name += view == WIN_REG_VIEW_32 ? "-32" : "-64";
    std::string folder = storeFolder();
    if (folder.empty()) return "";
    return folder + "/" + name + ".reg";
  }
  return "";
}

// A key path without leading, trailing or doubled separators.
std::u16string normaliseKey(const char16_t* subKey) {
  std::u16string out;
  for (char16_t c : rt::view(subKey)) {
    if (c == u'\\' && (out.empty() || out.back() == u'\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == u'\\') out.pop_back();
  return out;
}

bool hasLineBreak(std::u16string_view s) {
  // This matters for key paths, which are written between brackets without escapes. Value names
  // are quoted, so a line break in them is escaped.
  return s.find(u'\n') != s.npos || s.find(u'\r') != s.npos;
}

// --- text form --------------------------------------------------------------------------------

void appendQuoted(std::string& out, std::u16string_view text) {
  out += '"';
  // The escapes keep a value on one line, which parse relies on, and keep a quote inside the text
  // from ending it early.
  for (char16_t c : text) {
    switch (c) {
      case u'\\': out += "\\\\"; break;
      case u'"': out += "\\\""; break;
      case u'\n': out += "\\n"; break;
      case u'\r': out += "\\r"; break;
      case u'\t': out += "\\t"; break;
      case u'\0': out += "\\0"; break;
      default: out += rt::toUtf8(std::u16string_view(&c, 1));
    }
  }
  out += '"';
}

// Reads a quoted text at line[pos]; pos ends after the closing quote. False when malformed.
bool readQuoted(const std::string& line, size_t& pos, std::u16string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  // Bytes are gathered first and converted together, because a UTF-8 character may span several of
  // them. out is set only on success.
  std::string raw;
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      out = rt::fromUtf8(raw);
      return true;
    }
    if (c == '\\' && pos + 1 < line.size()) {
      char e = line[++pos];
      // A character without a special meaning stands for itself, which also covers the escaped
      // backslash and quote.
      raw += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e == '0' ? '\0' : e;
    } else {
      raw += c;
    }
  }
  return false;
}

std::u16string unitsOf(const std::vector<uint8_t>& data) {
  // An odd last byte is dropped, so callers that must not lose it check the size first.
  std::u16string s(data.size() / 2, u'\0');
  memcpy(s.data(), data.data(), s.size() * 2);
  return s;
}

std::vector<uint8_t> bytesOf(std::u16string_view s) {
  std::vector<uint8_t> out(s.size() * 2);
  memcpy(out.data(), s.data(), out.size());
  return out;
}

uint64_t littleEndian(const std::vector<uint8_t>& d) {
  uint64_t v = 0;
  // Starting at the highest byte gives the same number on any host: 78 56 34 12 becomes
  // 0x12345678.
  for (size_t i = d.size(); i-- > 0;) v = (v << 8) | d[i];
  return v;
}

void appendValue(std::string& out, const Value& v) {
  appendQuoted(out, v.name);
  out += '=';
  char buf[40];
  // The readable forms are used only when the size fits the type. Anything else, such as a DWORD
  // of two bytes, goes to the hex form below, which keeps the type number and each byte.
  if ((v.type == WIN_REG_SZ || v.type == WIN_REG_EXPAND_SZ) && v.data.size() % 2 == 0) {
    std::u16string s = unitsOf(v.data);
    // One terminator is left out of the text, and parseValue puts it back.
    if (!s.empty() && s.back() == u'\0') s.pop_back();
    out += v.type == WIN_REG_SZ ? "sz:" : "expand_sz:";
    appendQuoted(out, s);
  } else if (v.type == WIN_REG_MULTI_SZ && v.data.size() % 2 == 0) {
    std::u16string s = unitsOf(v.data);
    out += "multi_sz:";
    size_t start = 0;
    bool first = true;
    // The walk ends at the first empty string, which marks the end of the list: a, 0, b, 0, 0 is
    // written as "a","b".
    while (start < s.size() && s[start] != u'\0') {
      size_t end = s.find(u'\0', start);
      if (end == s.npos) end = s.size();
      if (!first) out += ',';
      appendQuoted(out, std::u16string_view(s).substr(start, end - start));
      first = false;
      start = end + 1;
    }
  } else if (v.type == WIN_REG_DWORD && v.data.size() == 4) {
    snprintf(buf, sizeof buf, "dword:%08llx", static_cast<unsigned long long>(littleEndian(v.data)));
    out += buf;
  } else if (v.type == WIN_REG_QWORD && v.data.size() == 8) {
    snprintf(buf, sizeof buf, "qword:%016llx", static_cast<unsigned long long>(littleEndian(v.data)));
    out += buf;
  } else {
    snprintf(buf, sizeof buf, "hex(%u):", static_cast<unsigned>(v.type));
    out += buf;
    for (size_t i = 0; i < v.data.size(); ++i) {
      snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.data[i]);
      out += buf;
    }
  }
  out += '\n';
}

std::string serialise(const Store& store) {
  std::string out = "; registry store\n";
  // A key without values is written too, so it survives a rewrite. parse skips the heading comment
  // and the blank lines.
  for (const Key& k : store) {
    out += "\n[";
    out += rt::toUtf8(k.path);
    out += "]\n";
    for (const Value& v : k.values) appendValue(out, v);
  }
  return out;
}

bool parseHexBytes(const std::string& text, std::vector<uint8_t>& out) {
  out.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(',', pos);
    if (end == text.npos) end = text.size();
    std::string item = text.substr(pos, end - pos);
    char* stop = nullptr;
    unsigned long b = strtoul(item.c_str(), &stop, 16);
    // The item must be used up completely and fit a byte, so "0g" and "100" are both refused. An
    // empty text is valid and gives no data.
    if (item.empty() || *stop || b > 255) return false;
    out.push_back(static_cast<uint8_t>(b));
    pos = end + 1;
  }
  return true;
}

bool parseValue(const std::string& line, Value& v) {
  size_t pos = 0;
  if (!readQuoted(line, pos, v.name) || pos >= line.size() || line[pos] != '=') return false;
  // The search starts after '=', so a colon in the value's name does no harm. For
  // "Size"=dword:0000000a the kind is dword and the payload 0000000a.
  size_t colon = line.find(':', ++pos);
  if (colon == line.npos) return false;
  std::string kind = line.substr(pos, colon - pos), payload = line.substr(colon + 1);
  if (kind == "sz" || kind == "expand_sz") {
    std::u16string s;
    size_t p = 0;
    // The closing quote must be the last character; text after it makes the line unreadable.
    if (!readQuoted(payload, p, s) || p != payload.size()) return false;
    v.type = kind == "sz" ? WIN_REG_SZ : WIN_REG_EXPAND_SZ;
    s += u'\0';
    v.data = bytesOf(s);
  } else if (kind == "multi_sz") {
    std::u16string all;
    size_t p = 0;
    while (p < payload.size()) {
      std::u16string s;
      if (!readQuoted(payload, p, s)) return false;
      all += s;
      all += u'\0';
      // Strings are separated by single commas, and p++ steps over the comma so that the next
      // round starts at a quote.
      if (p < payload.size() && payload[p++] != ',') return false;
    }
    // This second terminator closes the list: "a","b" becomes a, 0, b, 0, 0.
    all += u'\0';
    v.type = WIN_REG_MULTI_SZ;
    v.data = bytesOf(all);
  } else if (kind == "dword" || kind == "qword") {
    char* stop = nullptr;
    unsigned long long n = strtoull(payload.c_str(), &stop, 16);
    if (payload.empty() || *stop) return false;
    size_t width = kind == "dword" ? 4 : 8;
    if (width == 4 && n > 0xFFFFFFFFull) return false;
    v.type = width == 4 ? WIN_REG_DWORD : WIN_REG_QWORD;
    v.data.resize(width);
    // The low byte goes first, the reverse of littleEndian: 0000000a as a dword becomes 0A 00 00
    // 00.
    for (size_t i = 0; i < width; ++i) v.data[i] = static_cast<uint8_t>(n >> (8 * i));
  } else if (kind.rfind("hex(", 0) == 0 && kind.back() == ')') {
    char* stop = nullptr;
    // Four characters skip "hex(", and the number must run right up to the closing bracket. The
    // type is taken as it is, so types without a form of their own are kept.
    unsigned long t = strtoul(kind.c_str() + 4, &stop, 10);
    if (*stop != ')' || !parseHexBytes(payload, v.data)) return false;
    v.type = static_cast<uint32_t>(t);
  } else {
    return false;
  }
  return true;
}

// Lines that cannot be read are left out; a store is never refused whole.
Store parse(const std::string& text) {
  // Values belong to the latest key line, and those before the first key are skipped. A change
  // writes back only what was parsed, so skipped lines and comments disappear from the file then.
  Store store;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == text.npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    // Only the first and last characters are tested, so a path may itself contain brackets.
    if (line[0] == '[' && line.back() == ']') {
      store.push_back(Key{rt::fromUtf8(line.substr(1, line.size() - 2)), {}});
    } else if (line[0] == '"' && !store.empty()) {
      Value v;
      if (parseValue(line, v)) store.back().values.push_back(std::move(v));
    }
  }
  return store;
}

Store load(const std::string& file) {
  std::string text;
  // A file that cannot be read counts as an empty store: queries find nothing, and the first
  // change creates the file.
  if (win::readFile(file, text) != 0) return {};
  return parse(text);
}

Key* findKey(Store& store, std::u16string_view path) {
  // The pointer leads into the vector and is good only until keys are added or removed.
  for (Key& k : store)
    if (win::equalsNoCase(k.path, path)) return &k;
  return nullptr;
}

Value* findValue(Key& key, std::u16string_view name) {
  for (Value& v : key.values)
    if (win::equalsNoCase(v.name, name)) return &v;
  return nullptr;
}

bool isBelow(std::u16string_view path, std::u16string_view parent) {
  // The separator test keeps AB from counting as below A, while A\B does. A path is not below
  // itself, so callers wanting both must test for equality as well.
  return path.size() > parent.size() && path[parent.size()] == u'\\' &&
         win::equalsNoCase(path.substr(0, parent.size()), parent);
}

// Runs a change under the store's writer lock: load, change, replace. The change returns a
// Windows error; 0 means the store is written back.
template <typename Change>
int modify(const std::string& file, Change change) {
  std::string folder = file.substr(0, file.find_last_of('/'));
  // The folder has to exist before the store file can be written into it.
  if (int rc = win::makeDirectories(folder)) return static_cast<int>(win_errorFromErrno(rc));
  // The lock lasts until the function returns, so no other writer that takes it can change the
  // file between the load and the replacement.
  win::FolderLock lock(file);
  Store store = load(file);
  int rc = change(store);
  // Any other result leaves the file untouched, even if the change had already altered the store
  // in memory.
  if (rc == 0) {
    int err = win::writeFileAtomic(file, serialise(store), true);
    rc = err ? static_cast<int>(win_errorFromErrno(err)) : 0;
  }
  return rc;
}

}  // namespace

extern "C" {

void win_regSetStoreFolder(const char16_t* folder) { gStoreFolder.set(folder); }

int win_regQueryValue(const char16_t* root, const char16_t* subKey, const char16_t* valueName,
                      int view, uint32_t* type, void* data, uint32_t* dataSize) {
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    std::string file = storeFile(root, view);
    if (file.empty() || !dataSize) return WIN_ERROR_INVALID_PARAMETER;
    Store store = load(file);
    Key* key = findKey(store, normaliseKey(subKey));
    Value* value = key ? findValue(*key, rt::view(valueName)) : nullptr;
    // A missing key and a missing value give the same error.
    if (!value) return WIN_ERROR_FILE_NOT_FOUND;
    // The type is also reported when only the size is asked for or the buffer is too small.
    if (type) *type = value->type;
    uint32_t needed = static_cast<uint32_t>(value->data.size());
    if (!data) {
      *dataSize = needed;
      return 0;
    }
    // Nothing is copied into a short buffer, but the caller learns the size to retry with. The
    // string ab takes 6 bytes with its terminator, so a size of 4 gives WIN_ERROR_MORE_DATA and 6.
    if (*dataSize < needed) {
      *dataSize = needed;
      return WIN_ERROR_MORE_DATA;
    }
    if (needed) memcpy(data, value->data.data(), needed);
    *dataSize = needed;
    return 0;
  });
}

int win_regSetValue(const char16_t* root, const char16_t* subKey, const char16_t* valueName,
                    int view, uint32_t type, const void* data, uint32_t dataSize) {
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    std::string file = storeFile(root, view);
    std::u16string path = normaliseKey(subKey);
    std::u16string name(rt::view(valueName));
    // A null data pointer is accepted with size 0 and sets an empty value.
    if (file.empty() || (!data && dataSize) || hasLineBreak(path)) return WIN_ERROR_INVALID_PARAMETER;
    Value v{name, type, {}};
    if (dataSize) v.data.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + dataSize);
    bool isString = type == WIN_REG_SZ || type == WIN_REG_EXPAND_SZ || type == WIN_REG_MULTI_SZ;
    if (isString) {
      // Whole UTF-16 units are what lets appendValue choose the readable form for strings.
      if (v.data.size() % 2) v.data.pop_back();
      std::u16string s = unitsOf(v.data);
      // A string passed without its terminator gets one, so ab in 4 bytes is stored as 6.
      if (s.empty() || s.back() != u'\0') s += u'\0';
      // A list needs two terminators at its end: a, 0 becomes a, 0, 0, and an empty list becomes
      // two terminators.
      if (type == WIN_REG_MULTI_SZ && (s.size() < 2 || s[s.size() - 2] != u'\0')) s += u'\0';
      v.data = bytesOf(s);
    }
    return modify(file, [&](Store& store) {
      Key* key = findKey(store, path);
      if (!key) {
        store.push_back(Key{path, {}});
        // The pointer is taken after push_back, which may move the keys.
        key = &store.back();
      }
      if (Value* old = findValue(*key, name)) {
        // An existing value keeps its position and the spelling of its name; only type and data
        // change.
        old->type = v.type;
        old->data = v.data;
      } else {
        key->values.push_back(v);
      }
      return 0;
    });
  });
}

int win_regDeleteValue(const char16_t* root, const char16_t* subKey, const char16_t* valueName,
                       int view) {
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    std::string file = storeFile(root, view);
    if (file.empty()) return WIN_ERROR_INVALID_PARAMETER;
    std::u16string path = normaliseKey(subKey);
    return modify(file, [&](Store& store) {
      Key* key = findKey(store, path);
      // The casts give all returns of the lambda the type int, which its deduced return type
      // requires.
      if (!key) return static_cast<int>(WIN_ERROR_FILE_NOT_FOUND);
      for (auto it = key->values.begin(); it != key->values.end(); ++it) {
        if (win::equalsNoCase(it->name, rt::view(valueName))) {
          key->values.erase(it);
          // Erasing invalidates the iterator, so the loop must end here. The key stays even when
          // this was its last value.
          return 0;
        }
      }
      return static_cast<int>(WIN_ERROR_FILE_NOT_FOUND);
    });
  });
}

int win_regDeleteTree(const char16_t* root, const char16_t* subKey, int view) {
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    std::string file = storeFile(root, view);
    std::u16string path = normaliseKey(subKey);
    // An empty path stands for the root itself, which cannot be deleted this way.
    if (file.empty() || path.empty()) return WIN_ERROR_INVALID_PARAMETER;
    return modify(file, [&](Store& store) {
      size_t before = store.size();
      // The key and everything below it go together. This also works when only subkeys were ever
      // stored and the key has no entry of its own.
      std::erase_if(store, [&](const Key& k) { return win::equalsNoCase(k.path, path) || isBelow(k.path, path); });
      // An unchanged count means that nothing matched, and the error then keeps modify from
      // rewriting the file.
      return store.size() == before ? static_cast<int>(WIN_ERROR_FILE_NOT_FOUND) : 0;
    });
  });
}

}  // extern "C"
