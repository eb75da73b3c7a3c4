// qvDBWinAccess: the qvDBWin functions around Access databases and the ODBC administrator. Owns
// the Access file DSN (thirteen fixed lines), the Jet connect text and file DSN built from a
// template file DSN, the creation of an empty Access database through the ODBC installer, and
// opening the ODBC data-source administrator with the file-DSN folder of the user's registry set
// for the time of the call. Without an Access driver (the case on this system) the installer
// refuses and the functions take their failure branch.
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "nlWinAPI.h"
#include "platform/db/odbc.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_string.h"
#include "platform/win/win_error.h"
#include "platform/win/win_registry.h"
#include "qvDB/qvDBSql.h"
#include "qvDB/qvDBWin.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvTextFile.h"

namespace {

constexpr int kPieceChars = 99;
constexpr size_t kDbqChars = 299;
constexpr size_t kAttributeChars = 280;
constexpr size_t kConnectChars = 511;

constexpr char16_t kNewerDriver[] = u"Microsoft Access Driver (*.mdb, *.accdb)";
constexpr char16_t kOlderDriver[] = u"Microsoft Access Driver (*.mdb)";

// The Access file DSN after its DRIVER line; %s is the database file's path.
constexpr std::array<const char16_t*, 11> kAccessLines = {
    u"UID=admin",     u"UserCommitSync=Yes", u"Threads=3",  u"SafeTransactions=0",
    u"PageTimeout=5", u"MaxScanRows=8",      u"MaxBufferSize=2048", u"FIL=MS Access",
    u"DriverId=25",   u"DefaultDir=%s",      u"DBQ=%s",
};

constexpr char16_t kDsnRoot[] = u"HKCU";
constexpr char16_t kDsnKey[] = u"Software\\ODBC\\ODBC.INI\\ODBC File DSN";
constexpr char16_t kDsnValue[] = u"DefaultDSNDir";
constexpr size_t kDsnValueBytes = 512;
constexpr char16_t kAdministratorCaption[] = u"Quorvex";
constexpr int kOkBox = DIALOGID_MsgBox;

// The whole text of a template file DSN, read in pieces of at most 99 characters; false when it
// cannot be opened.
bool readTemplate(WCharCP path, std::u16string& text) {
  rt_FILE* stream = path ? qvFile_fopen(path, u"rt") : nullptr;
  if (!stream) return false;
  WChar piece[kPieceChars + 1];
  while (qvFile_fgets(piece, kPieceChars + 1, stream)) text += piece;
  qvFile_fclose(stream);
  return true;
}

bool writeText(WCharCP path, const std::u16string& text) {
  rt_FILE* stream = qvFile_fopen(path, u"w");
  if (!stream) return false;
  const std::string bytes = qvdb::toLocale(text);
  const bool ok = qvFile_fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  return qvFile_fclose(stream) == 0 && ok;
}

std::u16string formatted(const char16_t* format, std::u16string_view value) {
  std::u16string v(value);
  int n = rt_scwprintf(format, v.c_str());
  std::u16string out(static_cast<size_t>(n > 0 ? n : 0) + 1, u'\0');
  rt_snwprintf(out.data(), out.size(), format, v.c_str());
  out.resize(rt_wcslen(out.c_str()));
  return out;
}

// A driver registered under the Access name without a set-up library (the SQLite stand-in of a
// system without Access) cannot be asked to create a database; connecting to the file through it
// creates the file. That driver takes no braced values, so a path that would end the value (';')
// is refused. True when the file exists afterwards.
bool connectCreates(const std::string& driver, const std::string& file) {
  const std::string path = rt::osPath(qvdb::fromLocale(file));
  std::error_code error;
  if (path.find_first_of(";{}") != std::string::npos || std::filesystem::exists(path, error)) return false;
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return false;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    std::string connect = "Driver={" + driver + "};Database=" + path + ";";
    SQLCHAR out[16] = {};
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, out,
                                       sizeof out, &length, SQL_DRIVER_NOPROMPT)))
      SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return std::filesystem::exists(path, error);
}

}  // namespace

extern "C" {

QV_EXPORT bool qvDBWin_createAccessFileDSN(WCharCP dsnPath, WCharCP databasePath, bool newerDriver) {
  if (!dsnPath || !databasePath) return false;
  std::u16string text = u"[ODBC]\n";
  text += u"DRIVER=";
  text += newerDriver ? kNewerDriver : kOlderDriver;
  text += u'\n';
  for (const char16_t* line : kAccessLines) (text += formatted(line, databasePath)) += u'\n';
  return writeText(dsnPath, text);
}

QV_EXPORT int qvDBWin_createJetConnectStr(WCharP out, int size, WCharCP templatePath, WCharCP databasePath) {
  if (!out || size <= 0 || !templatePath || !databasePath) return qvdb::kError;
  std::u16string text;
  if (!readTemplate(templatePath, text)) return qvdb::kError;
  std::u16string dbq = u"DBQ=";
  dbq += qvdb::view(databasePath);
  dbq.resize(std::min(dbq.size(), kDbqChars));
  std::u16string whole = text.substr(0, static_cast<size_t>(size) - 1) + dbq;
  // The whole connect text stays within the caller's buffer.
  qvdb::copyBounded(out, whole, static_cast<size_t>(size) - 1);
  return text.empty() ? qvdb::kError : 0;
}

QV_EXPORT int qvDBWin_createJetFileDSN(WCharP out, WCharCP templatePath, WCharCP path, WCharCP databasePath) {
  if (!out || !templatePath || !path || !databasePath) return qvdb::kError;
  std::u16string text;
  if (!readTemplate(templatePath, text) || text.empty()) return qvdb::kError;
  WChar device[MAXDIRLENGTH] = u"", folder[MAXDIRLENGTH] = u"", dsn[MAXFILELENGTH] = u"";
  qvFile_parseName(path, device, folder, nullptr, nullptr);
  qvFile_buildName(dsn, device, folder, u"test", u"dsn");
  if (!dsn[0] || !writeText(dsn, text + u"\nDBQ=" + databasePath + u"\n")) return qvdb::kError;
  // A connect text: the driver manager opens the file, so the path goes in the system's own form.
  qvdb::copyBounded(out, u"FileDSN=" + rt::fromUtf8(rt::osPath(dsn)), kConnectChars);
  return 0;
}

QV_EXPORT bool qvDBWin_createNewAccessDatabase(WCharCP databasePath, bool newerFormat) {
  if (!databasePath) return false;
  WChar attribute[kAttributeChars];
  int n = rt_snwprintf(attribute, kAttributeChars, newerFormat ? u"CREATE_DBV12=\"%s\"" : u"CREATE_DB=\"%s\"",
                       databasePath);
  // A path that does not fit is refused rather than cut.
  if (n < 0 || static_cast<size_t>(n) >= kAttributeChars) return false;
  // The attribute list ends with an empty attribute.
  std::string attributes = qvdb::toLocale(attribute);
  attributes.push_back('\0');
  const std::string driver = qvdb::toLocale(newerFormat ? kNewerDriver : kOlderDriver);
  if (SQLConfigDataSource(nullptr, ODBC_ADD_DSN, driver.c_str(), attributes.c_str()) != FALSE) return true;
  return connectCreates(driver, qvdb::toLocale(databasePath) + (newerFormat ? ".accdb" : ".mdb"));
}

QV_EXPORT int qvDBWin_openDsnkeeperA(const char* folder, const char* workingFolder, void* parentWindow) {
  (void)parentWindow;  // there are no windows here: the administrator gets no parent
  const std::u16string newFolder = qvdb::fromLocale(qvdb::viewA(folder));
  const uint32_t newBytes = static_cast<uint32_t>((newFolder.size() + 1) * sizeof(char16_t));
  uint32_t type = 0, size = kDsnValueBytes;
  char16_t saved[kDsnValueBytes / sizeof(char16_t) + 1] = {};
  bool restore = false;
  int status = win_regQueryValue(kDsnRoot, kDsnKey, kDsnValue, WIN_REG_VIEW_DEFAULT, &type, saved, &size);
  if (status == 0) {
    if (folder) {
      status = win_regSetValue(kDsnRoot, kDsnKey, kDsnValue, WIN_REG_VIEW_DEFAULT, WIN_REG_SZ, newFolder.c_str(), newBytes);
      restore = status == 0;
    }
  } else if (folder) {
    // No value to come back to: the new folder stays.
    status = win_regSetValue(kDsnRoot, kDsnKey, kDsnValue, WIN_REG_VIEW_DEFAULT, WIN_REG_SZ, newFolder.c_str(), newBytes);
  }
  if (workingFolder) nlWinAPI_setCurrentDirA(workingFolder);
  if (!SQLManageDataSources(nullptr)) {
    DWORD code = 0;
    char message[SQL_MAX_MESSAGE_LENGTH] = "";
    WORD length = 0;
    SQLInstallerError(1, &code, message, sizeof message, &length);
    std::u16string text = std::u16string(kAdministratorCaption) + u"\n\n" + qvdb::fromLocale(message);
    qvDialog_openMessageBox(kOkBox, text.c_str(), MessageBoxIconType_Critical);
  }
  if (restore) status = win_regSetValue(kDsnRoot, kDsnKey, kDsnValue, WIN_REG_VIEW_DEFAULT, type, saved, size);
  return status;
}

QV_EXPORT int qvDBWin_openDsnkeeperW(WCharCP folder, WCharCP workingFolder, void* parentWindow) {
  const std::string f = qvdb::toLocale(qvdb::view(folder)), w = qvdb::toLocale(qvdb::view(workingFolder));
  return qvDBWin_openDsnkeeperA(folder ? f.c_str() : nullptr, workingFolder ? w.c_str() : nullptr, parentWindow);
}

}  // extern "C"
