// win_profile: INI profile strings over a line model of the file.
//
// A file is read into its lines (text without line ends) and its encoding; lookups walk the
// lines, and writes change, insert or remove lines and write the whole file back. Lines that
// are neither sections nor "key=value" (comments, blanks, anything else) are kept as they are.
#include "platform/win/win_profile.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "platform/win/win_error.h"
#include "platform/win/win_internal.h"
#include "platform/win/win_system.h"

namespace {

// Answers lookups and applies edits by holding an INI file as a list of UTF-16 lines, scanned
// afresh on each call with nothing cached in between. A read goes from osFileOf through load and
// lookUp to an Answer, which fit then copies into the caller's buffer under the rules for values
// or for lists. A write takes the folder lock before it loads, edits the lines, and replaces the
// file with what encode returns. The 8-bit functions convert their arguments and then use the same
// lookup and write code.
enum class Encoding { Utf8, Utf8Bom, Utf16 };

struct IniFile {
  // This default is also what a missing or empty file gets, so new files are created as UTF-8
  // without a mark.
  Encoding encoding = Encoding::Utf8;
  std::vector<std::u16string> lines;
};

std::u16string_view trim(std::u16string_view s) { return rt::trimmed(s); }

// The section name of a "[name]" line, or false.
bool sectionOf(std::u16string_view line, std::u16string_view& name) {
  // The name ends at the first ']' and text after it is ignored, so "[A] x" names section A. The
  // name returned is a view into the line and is valid only as long as that line.
  line = trim(line);
  if (line.size() < 2 || line.front() != u'[') return false;
  size_t close = line.find(u']');
  if (close == line.npos) return false;
  name = trim(line.substr(1, close - 1));
  return true;
}

// The key and value of a "key=value" line, or false (comments begin with ';').
bool entryOf(std::u16string_view line, std::u16string_view& key, std::u16string_view& value) {
  std::u16string_view t = trim(line);
  if (t.empty() || t.front() == u';' || t.front() == u'[') return false;
  // The first '=' splits the line, so "a=b=c" has key a and value b=c.
  size_t eq = t.find(u'=');
  if (eq == t.npos) return false;
  key = trim(t.substr(0, eq));
  value = trim(t.substr(eq + 1));
  // Blanks were trimmed before this step, so those inside the quotes survive. The size test keeps
  // a lone quote character from being taken for a pair.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  // A line such as "=x" is no entry. The outputs have been overwritten by then, so callers use
  // them only after true.
  return !key.empty();
}

std::string osFileOf(const char16_t* file) {
  std::u16string_view f = rt::view(file);
  // Only a bare name is looked up in the Windows folder. If that folder cannot be obtained, the
  // name is converted like any other path.
  if (f.find(u'\\') == f.npos && f.find(u'/') == f.npos) {
    char16_t windows[1024];
    if (win_getKnownFolder(WIN_FOLDER_Windows, windows, 1024) == 0)
      return win::osPath(windows) + "/" + rt::toUtf8(f);
  }
  return win::osPath(file);
}

bool load(const std::string& path, IniFile& ini) {
  std::string bytes;
  if (win::readFile(path, bytes) != 0) return false;
  std::u16string text;
  // The leading bytes decide the encoding, and text without a mark is read as UTF-8. An odd last
  // byte of a UTF-16 file is dropped: 7 bytes give (7 - 2) / 2 = 2 units.
  if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE) {
    ini.encoding = Encoding::Utf16;
    text.resize((bytes.size() - 2) / 2);
    memcpy(text.data(), bytes.data() + 2, text.size() * 2);
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    ini.encoding = Encoding::Utf8Bom;
    // The mark must come off here, or a section header on the first line would no longer begin
    // with '['.
    text = rt::fromUtf8(std::string_view(bytes).substr(3));
  } else {
    text = rt::fromUtf8(bytes);
  }
  size_t pos = 0;
  // A line break at the very end adds no empty line, so encode does not make the file grow by one
  // line with each write.
  while (pos < text.size()) {
    size_t end = text.find(u'\n', pos);
    if (end == text.npos) end = text.size();
    std::u16string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    ini.lines.push_back(std::move(line));
    pos = end + 1;
  }
  return true;
}

std::string encode(const IniFile& ini) {
  std::u16string text;
  for (const std::u16string& line : ini.lines) {
    text += line;
    // Lines are kept without their ends, so every line is written with CR LF, including a last
    // line that had no line break.
    text += u"\r\n";
  }
  if (ini.encoding == Encoding::Utf16) {
    std::string out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    return out;
  }
  return (ini.encoding == Encoding::Utf8Bom ? "\xEF\xBB\xBF" : "") + rt::toUtf8(text);
}

// Index of the line "[section]", or -1.
long findSection(const IniFile& ini, std::u16string_view section) {
  // The first matching header wins; a later section of the same name is not consulted.
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    std::u16string_view name;
    if (sectionOf(ini.lines[i], name) && win::equalsNoCase(name, section)) return static_cast<long>(i);
  }
  return -1;
}

// One past the last line of the section that starts at line start.
size_t sectionEnd(const IniFile& ini, size_t start) {
  // The search starts after the header, which would otherwise end its own section. The last
  // section ends at lines.size().
  size_t i = start + 1;
  std::u16string_view name;
  while (i < ini.lines.size() && !sectionOf(ini.lines[i], name)) ++i;
  return i;
}

// What a read returns before it is fitted into the caller's buffer.
struct Answer {
  std::u16string text;  // a list holds each name followed by a terminator
  bool isList = false;
};

Answer lookUp(const char16_t* section, const char16_t* key, const char16_t* defaultValue,
              const char16_t* file) {
  Answer answer;
  IniFile ini;
  bool loaded = file && load(osFileOf(file), ini);
  // A null section is tested first, so the key is then ignored. Lists never use the default: a
  // missing file or section gives an empty list.
  if (!section) {
    answer.isList = true;
    std::u16string_view name;
    for (const std::u16string& line : ini.lines)
      if (sectionOf(line, name)) (answer.text += name) += u'\0';
    return answer;
  }
  long start = loaded ? findSection(ini, rt::view(section)) : -1;
  if (!key) {
    answer.isList = true;
    if (start >= 0)
      for (size_t i = start + 1; i < sectionEnd(ini, start); ++i) {
        std::u16string_view k, v;
        if (entryOf(ini.lines[i], k, v)) (answer.text += k) += u'\0';
      }
    return answer;
  }
  if (start >= 0)
    for (size_t i = start + 1; i < sectionEnd(ini, start); ++i) {
      std::u16string_view k, v;
      // The first matching key wins. An entry with nothing after '=' returns an empty text, not
      // the default.
      if (entryOf(ini.lines[i], k, v) && win::equalsNoCase(k, rt::view(key))) {
        answer.text = v;
        return answer;
      }
    }
  // Only trailing spaces are removed; leading blanks and tabs stay.
  std::u16string_view def = rt::view(defaultValue);
  while (!def.empty() && def.back() == u' ') def.remove_suffix(1);
  answer.text = def;
  return answer;
}

// Fits an answer into a buffer of size units (wide) or bytes (narrow), with the profile API's
// truncation rules. Units is char16_t or char.
template <typename Unit>
uint32_t fit(const std::basic_string<Unit>& text, bool isList, Unit* out, uint32_t size) {
  if (!out || size == 0) return 0;
  if (!isList) {
    // One unit is kept for the terminator: nine characters in a buffer of 5 are cut to 4, and 4 is
    // returned.
    size_t n = text.size() < size ? text.size() : size - 1;
    memcpy(out, text.data(), n * sizeof(Unit));
    out[n] = 0;
    return static_cast<uint32_t>(n);
  }
  // Each name in a list already has its terminator, so only the closing one is added. A list of 22
  // units needs a buffer of 23.
  if (text.size() + 1 <= size) {
    memcpy(out, text.data(), text.size() * sizeof(Unit));
    out[text.size()] = 0;
    return static_cast<uint32_t>(text.size());
  }
  // A cut list needs room for two terminators, which a single unit cannot give.
  if (size < 2) {
    out[0] = 0;
    return 0;
  }
  // A cut list still ends in two terminators, so a caller walking it finds the end. With size 8,
  // six units are copied and 6 is returned.
  memcpy(out, text.data(), (size - 2) * sizeof(Unit));
  out[size - 2] = 0;
  out[size - 1] = 0;
  return size - 2;
}

// Locale text of a list or value; names that the locale cannot hold are dropped whole.
std::string narrow(const std::u16string& text) {
  std::string out;
  size_t pos = 0;
  while (pos <= text.size()) {
    // The conversion stops at a terminator, so a list is converted name by name and the
    // terminators are put back between them.
    size_t end = text.find(u'\0', pos);
    if (end == text.npos) end = text.size();
    std::u16string part = text.substr(pos, end - pos);
    // The first call only measures. The second may write n + 1 bytes because a std::string has
    // room for a zero after its n characters.
    size_t n = rt_wcstombs(nullptr, part.c_str(), 0);
    if (n != static_cast<size_t>(-1)) {
      std::string b(n, '\0');
      rt_wcstombs(b.data(), part.c_str(), n + 1);
      out += b;
    }
    if (end == text.size()) break;
    out += '\0';
    pos = end + 1;
  }
  return out;
}

}  // namespace

extern "C" {

uint32_t win_getPrivateProfileString(const char16_t* section, const char16_t* key,
                                     const char16_t* defaultValue, char16_t* out, uint32_t size,
                                     const char16_t* file) {
  Answer a = lookUp(section, key, defaultValue, file);
  return fit<char16_t>(a.text, a.isList, out, size);
}

uint32_t win_getPrivateProfileStringA(const char* section, const char* key,
                                      const char* defaultValue, char* out, uint32_t size,
                                      const char* file) {
  return rt::guarded<uint32_t>(0, [&]() -> uint32_t {
    std::u16string s = rt::fromLocaleOrUtf8(section), k = rt::fromLocaleOrUtf8(key), d = rt::fromLocaleOrUtf8(defaultValue), f = rt::fromLocaleOrUtf8(file);
    // Null has its own meaning, a list or no default, so it is passed on as null and not as the
    // empty converted string.
    Answer a = lookUp(section ? s.c_str() : nullptr, key ? k.c_str() : nullptr,
                      defaultValue ? d.c_str() : nullptr, file ? f.c_str() : nullptr);
    std::string text = narrow(a.text);
    // The cut is made before fit, which counts bytes and knows nothing of characters. For C3 A9 74
    // C3 A9 and size 5 the limit is 4: the first two characters take 3 bytes, the next would reach
    // 5, so 3 remain.
    if (!a.isList && out && size && text.size() >= size) {
      // Cut at a character boundary of the multibyte text.
      size_t cut = size - 1;
      mbstate_t st{};
      size_t pos = 0;
      while (pos < cut) {
        size_t len = mbrlen(text.data() + pos, text.size() - pos, &st);
        // mbrlen reports invalid and incomplete characters as huge unsigned values, which the
        // second test catches.
        if (len == 0 || len > text.size() - pos || pos + len > cut) break;
        pos += len;
      }
      text.resize(pos);
    }
    return fit<char>(text, a.isList, out, size);
  });
}

int win_writePrivateProfileString(const char16_t* section, const char16_t* key,
                                  const char16_t* value, const char16_t* file) {
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    if (!section || !file || !*file) return WIN_ERROR_INVALID_PARAMETER;
    // A line break would turn one entry into several lines, so that "a\r\nb=c" would add an entry
    // b.
    for (std::u16string_view s : {rt::view(section), rt::view(key), rt::view(value)})
      if (s.find(u'\n') != s.npos || s.find(u'\r') != s.npos) return WIN_ERROR_INVALID_PARAMETER;
    // Such a key could not be found again, since entryOf splits at the first '=' and rejects an
    // empty key.
    if (key && (trim(rt::view(key)).empty() || rt::view(key).find(u'=') != std::u16string_view::npos))
      return WIN_ERROR_INVALID_PARAMETER;

    std::string path = osFileOf(file);
    // The lock must be held before loading. Otherwise two writers could start from the same text
    // and the later replacement would undo the earlier change.
    win::FolderLock lock(path);
    IniFile ini;
    // The result is not needed: without a file, ini stays empty and the write creates one.
    load(path, ini);
    long start = findSection(ini, rt::view(section));
    bool changed = true;
    if (!key) {
      // Everything up to the next header goes with the section, including its comments and blank
      // lines.
      if (start >= 0) ini.lines.erase(ini.lines.begin() + start, ini.lines.begin() + sectionEnd(ini, start));
      else changed = false;
    } else {
      // The value is stored as given, but outer blanks are trimmed when it is read. A replaced
      // line also takes the caller's spelling of the key.
      std::u16string line = std::u16string(trim(rt::view(key))) + u"=" + std::u16string(rt::view(value));
      long found = -1;
      size_t end = start >= 0 ? sectionEnd(ini, start) : 0;
      for (size_t i = start + 1; start >= 0 && i < end && found < 0; ++i) {
        std::u16string_view k, v;
        if (entryOf(ini.lines[i], k, v) && win::equalsNoCase(k, rt::view(key))) found = static_cast<long>(i);
      }
      if (found >= 0 && value) {
        ini.lines[found] = line;
      } else if (found >= 0) {
        ini.lines.erase(ini.lines.begin() + found);
      } else if (!value) {
        // Deleting something absent succeeds without a write, so it does not create a file either.
        changed = false;
      } else if (start >= 0) {
        size_t at = end;
        while (at > static_cast<size_t>(start) + 1 && trim(ini.lines[at - 1]).empty()) --at;
        ini.lines.insert(ini.lines.begin() + at, line);
      } else {
        ini.lines.push_back(u"[" + std::u16string(rt::view(section)) + u"]");
        ini.lines.push_back(line);
      }
    }
    if (!changed) return 0;
    int err = win::writeFileAtomic(path, encode(ini), false);
    return err ? static_cast<int>(win_errorFromErrno(err)) : 0;
  });
}

int win_writePrivateProfileStringA(const char* section, const char* key, const char* value,
                                   const char* file) {
  return rt::guarded<int>(WIN_ERROR_NOT_ENOUGH_MEMORY, [&]() -> int {
    std::u16string s = rt::fromLocaleOrUtf8(section), k = rt::fromLocaleOrUtf8(key), v = rt::fromLocaleOrUtf8(value), f = rt::fromLocaleOrUtf8(file);
    // Null is passed on as null, because a null key deletes the section and a null value deletes
    // the key.
    return win_writePrivateProfileString(section ? s.c_str() : nullptr, key ? k.c_str() : nullptr,
                                         value ? v.c_str() : nullptr, file ? f.c_str() : nullptr);
  });
}

}  // extern "C"
