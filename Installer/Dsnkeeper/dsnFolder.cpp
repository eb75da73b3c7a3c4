// dsnFolder: file data sources over the platform's profile strings (reading), its atomic file
// replacement (saving) and the ODBC driver manager (the connection test and the driver list).
#include "dsnFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "dsnkeeperTexts.h"
#include "platform/db/odbc.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "platform/win/win_error.h"
#include "platform/win/win_files.h"
#include "platform/win/win_profile.h"
#include "platform/win/win_registry.h"

namespace {

constexpr uint32_t kProfileChars = 32768;
constexpr char16_t kNameForbidden[] = u"\\/:*?\"<>|";

// Folds one code unit at a time, so the length never changes and callers can compare suffixes by
// size.
std::u16string lower(std::u16string s) {
  for (char16_t& c : s) c = rt_towlower(c);
  return s;
}

// The file of a data source: "<name>.dsn", or the existing file whose extension differs from
// that only in letter case (the list shows both).
std::u16string join(const std::u16string& folder, const std::u16string& name) {
  std::u16string path = folder;
  // A separator is added only when the folder lacks one. An empty folder gets none, which leaves a
  // path relative to the current folder.
  if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += u'\\';
  const std::u16string extension = dsnkeeperText::kDsnExtension;
  std::error_code ec;
  // An exact match wins without a scan. If the folder can't be opened, the iterator starts at its
  // end and the default path below is returned, which is the file a save would create.
  if (!std::filesystem::exists(rt::osPath(path + name + extension), ec))
    for (const auto& entry : std::filesystem::directory_iterator(rt::osPath(folder), ec)) {
      const std::u16string file = rt::fromUtf8(entry.path().filename().string());
      // The name part must match in letter case; only the extension is folded. For "Sales", the
      // file "Sales.DSN" is found but "sales.dsn" is not.
      if (file.size() == name.size() + extension.size() && file.compare(0, name.size(), name) == 0 &&
          lower(file.substr(name.size())) == extension)
        return path + file;
    }
  return path + name + extension;
}

std::u16string systemError(int error) { return rt::fromUtf8(std::strerror(error)); }

// A text of a profile line: no line break, no leading or trailing blank, no surrounding quotes
// (the profile reader would take them off).
bool keepsItsForm(const std::u16string& s) {
  // A line break inside a text would end its profile line and turn the rest into a line of its
  // own.
  if (s.find_first_of(u"\r\n") != std::u16string::npos) return false;
  if (!s.empty() && (s.front() == u' ' || s.back() == u' ' || s.front() == u'\t' || s.back() == u'\t')) return false;
  // Two characters are needed for a pair: "abc" in matching quotes is refused, while a lone quote
  // or one only at the front passes.
  return !(s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front());
}

std::u16string trimmed(std::u16string_view s) { return std::u16string(rt::trimmed(s, u" \t\r")); }

// Joins the handle's diagnostic records, one a line, counting from 1 until the driver manager has
// no more. Call it before the handle is freed, since the records go with it.
std::u16string diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::u16string text;
  SQLCHAR state[6] = {}, buffer[SQL_MAX_MESSAGE_LENGTH] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  for (SQLSMALLINT i = 1; SQLGetDiagRec(type, handle, i, state, &native, buffer, sizeof buffer, &length) == SQL_SUCCESS; ++i) {
    if (!text.empty()) text += u'\n';
    text += rt::fromUtf8(reinterpret_cast<const char*>(buffer));
  }
  return text;
}

}  // namespace

std::u16string dsnFolder_defaultFolder() {
  char16_t value[1024] = {};
  // The size is in bytes and holds back one character, so the zeroed array still ends the text
  // when the stored data has no terminator.
  uint32_t type = 0, size = sizeof value - sizeof(char16_t);
  if (win_regQueryValue(dsnkeeperText::kRegistryRoot, dsnkeeperText::kRegistryKey,
                        dsnkeeperText::kRegistryValue, WIN_REG_VIEW_DEFAULT, &type, value, &size) != 0 ||
      (type != WIN_REG_SZ && type != WIN_REG_EXPAND_SZ))
    return {};
  return value;
}

std::vector<std::u16string> dsnFolder_list(const std::u16string& folder) {
  std::vector<std::u16string> names;
  std::error_code ec;
  const std::u16string extension = lower(dsnkeeperText::kDsnExtension);
  for (const auto& entry : std::filesystem::directory_iterator(rt::osPath(folder), ec)) {
    // A directory whose name ends in the extension is not a data source.
    if (!entry.is_regular_file(ec)) continue;
    const std::u16string file = rt::fromUtf8(entry.path().filename().string());
    // A file named just like the extension is skipped too, as its data source would have an empty
    // name.
    if (file.size() <= extension.size() || lower(file.substr(file.size() - extension.size())) != extension) continue;
    names.push_back(file.substr(0, file.size() - extension.size()));
  }
  // Lower case is used only for comparing. The names keep their own case, which join needs to find
  // the files again.
  std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) { return lower(a) < lower(b); });
  return names;
}

bool dsnFolder_read(const std::u16string& folder, const std::u16string& name, DsnSource& source) {
  const std::u16string path = join(folder, name);
  std::error_code ec;
  // Checked first because the profile reader answers a missing file with the default text, which
  // would look like an empty data source. On false, source is left untouched.
  if (!std::filesystem::is_regular_file(rt::osPath(path), ec)) return false;
  std::u16string keys(kProfileChars, u'\0'), value(kProfileChars, u'\0');
  const char16_t* section = dsnkeeperText::kDsnSection;
  // A null key asks for the section's key names: each ends with a zero and an empty one ends the
  // list, as in "DRIVER", "SERVER", "".
  win_getPrivateProfileString(section, nullptr, u"", keys.data(), kProfileChars, path.c_str());
  source = DsnSource{name, {}, {}};
  for (const char16_t* key = keys.c_str(); *key; key += rt_wcslen(key) + 1) {
    win_getPrivateProfileString(section, key, u"", value.data(), kProfileChars, path.c_str());
    if (rt_wcsicmp(key, dsnkeeperText::kDriverKey) == 0) source.driver = value.c_str();
    else source.settings.emplace_back(key, value.c_str());
  }
  return true;
}

bool dsnFolder_parseSettings(const std::u16string& text, std::vector<std::pair<std::u16string, std::u16string>>& settings,
                             std::u16string& badLine) {
  settings.clear();
  size_t pos = 0;
  // The bound includes the size itself, and pos always moves past the line's end. "A=1" ends with
  // pos 4 after one pass; "A=1\n" takes a second pass over an empty line, which is skipped.
  while (pos <= text.size()) {
    size_t end = text.find(u'\n', pos);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string line = trimmed(std::u16string_view(text).substr(pos, end - pos));
    pos = end + 1;
    if (line.empty()) continue;
    const size_t eq = line.find(u'=');
    // Only the first "=" splits, so "A=b=c" gives key "A" and value "b=c". A line without one gets
    // an empty key, so the next test covers both "text" and "=text".
    const std::u16string key = eq == std::u16string::npos ? u"" : trimmed(std::u16string_view(line).substr(0, eq));
    if (key.empty() || key.find_first_of(u"[]") != std::u16string::npos) {
      // On this return, settings still holds the lines read before the bad one.
      badLine = line;
      return false;
    }
    settings.emplace_back(key, trimmed(std::u16string_view(line).substr(eq + 1)));
  }
  return true;
}

std::u16string dsnFolder_settingsText(const DsnSource& source) {
  std::u16string text;
  for (const auto& [key, value] : source.settings) text += key + u"=" + value + u"\n";
  return text;
}

// Refusing separators and a leading dot keeps the file directly inside the folder, since neither
// "a\b" nor ".." passes.
bool dsnFolder_isValidName(const std::u16string& name) {
  return !name.empty() && name.size() <= 200 && name.front() != u'.' && keepsItsForm(name) &&
         name.find_first_of(kNameForbidden) == std::u16string::npos;
}

// The texts are checked and the whole file is built in memory before the disk is changed, so a
// refusal leaves an existing file as it was.
std::u16string dsnFolder_save(const std::u16string& folder, const DsnSource& source, bool isNew) {
  if (!dsnFolder_isValidName(source.name)) return dsnkeeper_format(dsnkeeperText::kBadName, source.name);
  if (source.driver.empty() || !keepsItsForm(source.driver)) return dsnkeeperText::kNoDriver;
  std::u16string text = u"[" + std::u16string(dsnkeeperText::kDsnSection) + u"]\r\n" +
                        dsnkeeperText::kDriverKey + u"=" + source.driver + u"\r\n";
  for (const auto& [key, value] : source.settings) {
    const std::u16string line = key + u"=" + value;
    // The driver's line is already written above, so a setting with that keyword in whatever
    // letter case would be a second one. A key holding "=" would be split at the wrong place when
    // read back.
    if (key.empty() || !keepsItsForm(key) || key.find_first_of(u"=[]") != std::u16string::npos || !keepsItsForm(value) ||
        rt_wcsicmp(key.c_str(), dsnkeeperText::kDriverKey) == 0)
      return dsnkeeper_format(dsnkeeperText::kBadSetting, line);
    text += line + u"\r\n";
  }
  const std::u16string path = join(folder, source.name);
  std::error_code ec;
  // Because join also finds other spellings of the extension, an existing "Sales.DSN" blocks a new
  // "Sales". When configuring, that same file is rewritten instead of a second one appearing
  // beside it.
  if (isNew && std::filesystem::exists(rt::osPath(path), ec)) return dsnkeeper_format(dsnkeeperText::kNameInUse, source.name);
  std::filesystem::create_directories(rt::osPath(folder), ec);
  // The error code decides, not the return value, which is also false when the folder already
  // exists.
  if (ec) return dsnkeeper_format(dsnkeeperText::kSaveFailed, source.name, systemError(ec.value()));
  const std::string bytes = rt::toUtf8(text);
  const int rc = win_writeFileReplacing(path.c_str(), bytes.data(), bytes.size());
  if (rc != 0) return dsnkeeper_format(dsnkeeperText::kSaveFailed, source.name, systemError(win_errnoFromError(static_cast<uint32_t>(rc))));
  return {};
}

std::u16string dsnFolder_remove(const std::u16string& folder, const std::u16string& name) {
  std::error_code ec;
  // Removing a file that isn't there returns false without setting an error, so ENOENT supplies
  // the reason in that case.
  if (!std::filesystem::remove(rt::osPath(join(folder, name)), ec))
    return dsnkeeper_format(dsnkeeperText::kRemoveFailed, name, systemError(ec ? ec.value() : ENOENT));
  return {};
}

std::u16string dsnFolder_test(const std::u16string& folder, const std::u16string& name, bool& connected) {
  connected = false;
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  std::u16string failure;
  // Without an environment there is no handle to read diagnostics from, so this message carries no
  // detail.
  if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) != SQL_SUCCESS) return dsnkeeper_format(dsnkeeperText::kTestFailed, name);
  // The version has to be set before a connection is allocated; the driver manager refuses the
  // allocation otherwise.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc) == SQL_SUCCESS) {
    std::string connect = "FILEDSN=" + rt::osPath(join(folder, name)) + ";";
    SQLCHAR out[1024] = {};
    SQLSMALLINT outLength = 0;
    // With no prompting, the file's settings must be enough by themselves: a missing one fails the
    // test instead of opening a driver dialog.
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, out,
                                          sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    connected = SQL_SUCCEEDED(rc);
    // A connection must be closed before its handle can be freed, and the failure's records must
    // be read before then as well.
    if (connected) SQLDisconnect(dbc);
    else failure = diagnostics(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  } else {
    failure = diagnostics(SQL_HANDLE_ENV, env);
  }
  // The environment goes last, as it can't be freed while a connection handle is still allocated
  // on it.
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return connected ? dsnkeeper_format(dsnkeeperText::kTestPassed, name) : dsnkeeper_format(dsnkeeperText::kTestFailed, name, failure);
}

std::vector<std::u16string> dsnFolder_installedDrivers() {
  std::vector<char> buffer(16384, '\0');
  WORD length = 0;
  std::vector<std::u16string> drivers;
  if (!SQLGetInstalledDrivers(buffer.data(), static_cast<WORD>(buffer.size()), &length)) return drivers;
  // The installer returns the names back to back, each ended by a zero, with an empty one closing
  // the list.
  for (const char* d = buffer.data(); *d; d += std::strlen(d) + 1) drivers.push_back(rt::fromUtf8(d));
  // Plain code unit order, unlike dsnFolder_list: "Zeta" comes before "alpha".
  std::sort(drivers.begin(), drivers.end());
  return drivers;
}
