// qvDBFileDSN: file DSNs, the text files ("[ODBC]" and key=value lines) that name the product's
// databases. Owns finding one on a search path, reading a key, rewriting its lines and copying
// it for another driver to a file the user chooses. A file is read whole through the toolkit's
// text files; a rewrite goes to a temporary file in the same folder that replaces the file DSN
// only when every line was written.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/stringlist/StringList.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "platform/win/win_files.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBFileDSNLines.h"
#include "qvDB/qvDBSql.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvTextFile.h"

using qvdb::kError;

namespace qvdb {

namespace {

constexpr size_t kMaxKey = 511;
constexpr size_t kMaxValue = 1535;

constexpr char16_t kCopyTitle[] = u"Create New File Data Source Name (DSN)";
constexpr char16_t kCopyFilters[] = u"*.dsn,ODBC File Data Sources [*.dsn]";
constexpr char16_t kCopyPattern[] = u"*.dsn";
constexpr char16_t kCopySuffix[] = u" (ACE)";
constexpr char16_t kFileDSNVariable[] = u"_QUORVEX_FILEDSN_DIR";
constexpr size_t kConnectChars = MAXFILELENGTH + 7;  // "FileDSN=" and a path

// Both paths name one existing file.
bool sameFile(WCharCP a, WCharCP b) {
  std::error_code ec;
  return rt::osPath(view(a)) == rt::osPath(view(b)) || std::filesystem::equivalent(rt::osPath(view(a)), rt::osPath(view(b)), ec);
}

// The save dialog for the copy; newPath holds the proposal and receives the choice.
int chooseCopy(WCharP newPath, WCharCP fileDSN) {
  WChar device[MAXDEVICELENGTH], folder[MAXDIRLENGTH], name[MAXNAMELENGTH], extension[MAXEXTENSIONLENGTH];
  qvFile_parseName(fileDSN, device, folder, name, extension);
  const std::u16string proposedName = std::u16string(name) + kCopySuffix;
  WChar proposal[MAXFILELENGTH] = u"";
  qvFile_buildName(proposal, device, folder, proposedName.c_str(), extension);
  FileOpenParams params{};
  params.openMode = FILEOPEN_MODE_SaveRemembered;
  copyBounded(params.title, kCopyTitle, MAXFILELENGTH - 1);
  copyBounded(params.filterString, kCopyFilters, FILEOPEN_FILTER_LENGTH - 1);
  copyBounded(params.defaultFilter, kCopyPattern, MAXFILELENGTH - 1);
  copyBounded(params.defaultName, view(proposal), MAXFILELENGTH - 1);
  copyBounded(params.dirCfgVar, kFileDSNVariable, MAXFILELENGTH - 1);
  copyBounded(newPath, view(proposal), MAXFILELENGTH - 1);
  return qvDialog_requestSingleFileExt(newPath, &params);
}

std::u16string_view trimmed(std::u16string_view s) { return rt::trimmed(s, u" \t\r"); }

// The text without its grouping double quotes, cut at max characters.
std::u16string unquoted(std::u16string_view s, size_t max) {
  std::u16string out;
  for (char16_t c : s)
    if (c != u'"' && out.size() < max) out += c;
  return out;
}

}  // namespace

QV_EXPORT bool parseFileDSNLine(std::u16string_view line, std::u16string& key, std::u16string& value) {
  // "#" starts a comment and "=" splits, both only outside double quotes.
  bool quoted = false;
  size_t equals = std::u16string_view::npos, end = line.size();
  for (size_t i = 0; i < line.size(); ++i) {
    char16_t c = line[i];
    if (c == u'"') quoted = !quoted;
    if (quoted) continue;
    if (c == u'#') {
      end = i;
      break;
    }
    if (c == u'=' && equals == std::u16string_view::npos) equals = i;
  }
  if (equals == std::u16string_view::npos || equals >= end) return false;
  key = unquoted(trimmed(line.substr(0, equals)), kMaxKey);
  value = unquoted(trimmed(line.substr(equals + 1, end - equals - 1)), kMaxValue);
  return !key.empty();
}

QV_EXPORT bool readTextLines(WCharCP path, std::vector<std::u16string>& lines) {
  QVTextFile file{};
  if (!path || qvTextFile_open(&file, path, QVTEXTFILE_MODE_Read) != 0) return false;
  WCharP line = nullptr;
  while (qvTextFile_getTStringP(&file, &line) == 0) {
    lines.emplace_back(view(line));
    qvTextFile_freeTString(&line);
  }
  qvTextFile_close(&file);
  return true;
}

}  // namespace qvdb

extern "C" {

QV_EXPORT int qvDB_findFileDSN(WCharP out, WCharCP name, WCharCP searchPath) {
  if (!name || !searchPath || !*searchPath) return kError;
  qvdb::copyBounded(out, name, MAXFILELENGTH - 1);
  StringListP list = nullptr;
  if (qvFileList_fromString(&list, searchPath) < 0 || !list) return kError;
  int status = kError;
  for (int i = 0; i < mdlStringList_size(list) && status != 0; ++i) {
    WCharCP path = nullptr;
    if (mdlStringList_getMember(&path, nullptr, list, i) != 0 || !path) continue;
    WChar base[MAXNAMELENGTH] = u"";
    qvFile_parseName(path, nullptr, nullptr, base, nullptr);
    if (rt_wcsicmp(base, name) == 0) {
      qvdb::copyBounded(out, path, MAXFILELENGTH - 1);
      status = 0;
    }
  }
  mdlStringList_destroy(list);
  return status;
}

QV_EXPORT int qvDB_getKeyValueFromFileDSN(WCharP out, WCharCP key, WCharCP path, int maxLength, bool takeLast) {
  if (!out || !key || !path || maxLength <= 0) return kError;
  std::vector<std::u16string> lines;
  if (!qvdb::readTextLines(path, lines)) return kError;
  int status = kError;
  for (const std::u16string& line : lines) {
    std::u16string k, v;
    if (!qvdb::parseFileDSNLine(line, k, v) || rt_wcsicmp(k.c_str(), key) != 0) continue;
    qvdb::copyBounded(out, v, static_cast<size_t>(maxLength) - 1);
    status = 0;
    if (!takeLast) break;
  }
  return status;
}

QV_EXPORT int qvDB_setKeyValueInFileDSN(bool* changed, WCharCP path, WCharCP key, WCharCP value, bool add) {
  if (changed) *changed = false;
  if (!path || !key || !value) return kError;
  std::vector<std::u16string> lines;
  if (!qvdb::readTextLines(path, lines)) return kError;
  const std::u16string replacement = std::u16string(key) + u"=" + value;
  bool written = false;
  for (std::u16string& line : lines) {
    std::u16string k, v;
    if (qvdb::parseFileDSNLine(line, k, v) && rt_wcsicmp(k.c_str(), key) == 0) {
      line = replacement;
      written = true;
    }
  }
  if (!written && add) {
    lines.push_back(replacement);
    written = true;
  }
  // Nothing to write: the file stays as it is, byte for byte.
  if (!written) return 0;

  // The temporary is named for the file DSN (a rewrite removes those a killed one left) and is
  // as private as the file DSN, which may hold a password.
  WChar temp[MAXFILELENGTH] = u"";
  int fd = -1;
  if (win_createReplacementTemp(path, &fd, temp, MAXFILELENGTH) != 0) return kError;
  close(fd);
  QVTextFile out{};
  int status = qvTextFile_open(&out, temp, QVTEXTFILE_MODE_Write);
  for (size_t i = 0; status == 0 && i < lines.size(); ++i) status = qvTextFile_putString(&out, lines[i].c_str(), 0);
  if (int closed = qvTextFile_close(&out); status == 0 && closed != 0) status = closed;
  // The file DSN is replaced only by a complete copy.
  if (status == 0) status = qvFile_copy(path, temp, QVFILE_FIND_Files, false);
  qvFile_remove(temp, QVFILE_FIND_Files, false, nullptr, nullptr);
  if (status == 0 && changed) *changed = written;
  return status;
}

QV_EXPORT int qvDB_rewriteFileDSNDriver(bool* goOn, WCharP newPath, WCharCP fileDSN, WCharP connect, WCharCP /*searchPath*/,
                              WCharCP driverName) {
  if (!goOn || !newPath || !fileDSN || !connect || !driverName) return kError;
  *goOn = true;
  WChar chosen[MAXFILELENGTH] = u"";
  int status = qvdb::chooseCopy(chosen, fileDSN);
  if (status == 0 && !qvdb::sameFile(chosen, fileDSN)) status = qvFile_copy(chosen, fileDSN, QVFILE_FIND_Files, false);
  if (status == 0) status = qvDB_setKeyValueInFileDSN(nullptr, chosen, u"DRIVER", driverName, false);
  if (status != 0) {
    *goOn = false;
    return kError;
  }
  qvdb::copyBounded(newPath, qvdb::view(chosen), MAXFILELENGTH - 1);
  // The connect text names the new file as a file DSN, the form the connection opens; the driver
  // manager opens the file, so the path goes in the system's own form.
  qvdb::copyBounded(connect, u"FileDSN=" + rt::fromUtf8(rt::osPath(qvdb::view(chosen))), qvdb::kConnectChars);
  return 0;
}

}  // extern "C"
