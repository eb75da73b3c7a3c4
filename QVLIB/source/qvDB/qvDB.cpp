// qvDB: the database access functions the plug-in calls. Owns turning a database name into a
// connect text (a data-source name, or a file DSN found on a search path after the Access driver
// checks), the attach messages, the system's status convention and readable error texts over the
// connection layer, CREATE TABLE with this module's own type table, the table statements
// (insert, copy, rename, drop, delete) and the column names of a table in a host string list.
// No state of its own: the connection, cursors and error texts are qvDBWin's.
#include "qvDB/qvDB.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "nlString.h"
#include "nlWinAPI.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "qvDB/qvDBInternal.h"
#include "qvDB/qvDBSql.h"
#include "qvDB/qvDBWinConnection.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"

using qvdb::kError;

namespace {

// These limits count characters without the terminator, so a buffer filled up to one of them needs
// one element more: kErrorChars stands for the 512 characters a caller's error buffer holds.
constexpr size_t kErrorChars = 511;
constexpr size_t kShowChars = 1023;
constexpr size_t kConnectChars = 2047;
// Cuts a single entry of the connect string in qvDB_getDSNParameterA, while kConnectChars cuts the
// whole string before it is split.
constexpr size_t kEntryChars = 255;
constexpr size_t kActiveChars = 256;

constexpr char16_t kFileDSNVariable[] = u"_QUORVEX_FILEDSN_DIR";
// Takes three texts in this order: the requested name, the search path and the name of the
// configuration variable. qvDB_attachDatabase passes them straight to the message box, so a change
// to the placeholders needs the same change there.
constexpr char16_t kNotFoundFormat[] =
    u"WARNING: The requested File DSN: \n '%s'\ncould not be located in the defined search path:\n\n '%s'.\n\n"
    u"Check your Quorvex configuration to ensure the variable '%s' has been defined to the correct location.";
constexpr char16_t kAttachFailedFormat[] = u"ERROR: Couldn't attach to database:\n' %s'.";
constexpr char16_t kNoNameText[] = u"ERROR: Couldn't attach to database - no database name has been defined.";
constexpr char16_t kMissingDatabaseFormat[] =
    u"WARNING: The active FileDSN located at:\n '%s'\n\npoints to a database that could not be found:\n '%s'\n\n"
    u"Try to connect anyway?";
constexpr char16_t kAceMissingText[] =
    u"WARNING: This File DSN has been configured to use the new Access 2007+ ACE ODBC drivers, however the ACE "
    u"drivers are not installed on this computer.\n\nTo attach an Access database in MicroStation Connect "
    u"Edition, you or your IT administrator will need to download and install the lastest 64-bit ACE ODBC "
    u"drivers.\n\nFor more information on ODBC driver requirements and where to find them, see:\n ";
constexpr char16_t kJetAskText[] =
    u"WARNING: This File DSN has been configured to use the older 32-bit only Access JET ODBC drivers, however "
    u"MicroStation Connect Edition requires use of the newer 64-bit ACE ODBC drivers.\n\nDo you want Quorvex to "
    u"automatically create a new File DSN to attach to this database?";
constexpr char16_t kJetOnlyText[] =
    u"WARNING: This File DSN has been configured to use the older 32-bit only Access JET ODBC drivers, however "
    u"MicroStation Connect Edition requires use of the newer 64-bit ACE ODBC drivers.\n\nTo attach an Access "
    u"database in MicroStation Connect Edition, you or your IT administrator will need to download and install "
    u"the lastest 64-bit ACE ODBC drivers, and then modify this File DSN to use the newer drivers.\n\nFor more "
    u"information on ODBC driver requirements and where to find them, see:\n ";
// Where the release notes of the 64-bit drivers are published. Joined to the texts above, never
// used as a format: it holds "%".
constexpr char16_t kReleaseNotesAddress[] = u"https://www.norlith.com/downloads/Release%20Notes/QVX_64bit/";

constexpr char16_t kAceKeyRoot[] = u"HKLM";
// The last part of the key is the driver name itself, the same text as kNewerAccessDriver; the two
// have to change together, or the installed check would look for another driver than the one a
// converted file DSN names.
constexpr char16_t kAceKey[] = u"SOFTWARE\\ODBC\\ODBCINST.INI\\Microsoft Access Driver (*.mdb, *.accdb)";
constexpr char16_t kAceValue[] = u"Driver";
// Compared with the whole DRIVER value of a file DSN, case ignored, and also written as the DRIVER
// value of a converted copy.
constexpr char16_t kNewerAccessDriver[] = u"Microsoft Access Driver (*.mdb, *.accdb)";
constexpr char16_t kOlderAccessDriver[] = u"Microsoft Access Driver (*.mdb)";

constexpr char16_t kNotReadable[] = u"ERROR: Could not read from the active database.\n";
constexpr char16_t kServerError[] = u"The database server returned the following error";
constexpr char16_t kTableFailedFormat[] =
    u"ERROR: Retreiving data from table: '%s' failed.\n A possible reason for this error may be spaces with the "
    u"table name.\nIf so, please remove spaces and try again.\n\n";

// Fills one or two %s places. The views need not end in a terminator, so each is copied into a
// string first; those copies live until Format has returned. With a format that has one place, b
// stays empty and is not read.
std::u16string format(const char16_t* fmt, std::u16string_view a, std::u16string_view b = {}) {
  CString s;
  s.Format(fmt, std::u16string(a).c_str(), std::u16string(b).c_str());
  return std::u16string(s.view());
}

// The error text of qvDB_getErrorText as a string (not cut).
std::u16string errorText(std::u16string_view prefix, int code) {
  std::u16string text(prefix);
  // Codes of 0 and below add nothing, so -1 gives the bare prefix. Code 5 with no filed text gives
  // the prefix, a blank line and "The database server returned the following error code: 5."
  if (code > 0) {
    (text += u"\n\n") += kServerError;
    text += u' ';
    CString filed;
    // A text filed under this code is preferred; the number is shown only when there is none or it
    // is empty.
    if (qvDBWin_connection().ErrorText(code, filed) && !filed.IsEmpty()) {
      text += u"message:\n\n";
      text += filed.view();
    } else {
      CString c;
      c.Format(u"code: %d.", code);
      text += c.view();
    }
  }
  return text;
}

// Callers that want no text pass null, as qvDB_renameTable does for its inner copy and drop, and
// no text is built then.
void fillError(WCharP out, std::u16string_view prefix, int code) {
  if (out) qvdb::copyBounded(out, errorText(prefix, code), kErrorChars);
}

// The newer Access driver counts as installed when its registry entry names a driver.
bool aceInstalled() {
  char16_t driver[256] = u"";
  // Only the status of the read decides. The registry is asked again at each check, so a driver
  // installed during the session is noticed at the next attach.
  return nlWinAPI_readRegistryValue(driver, kAceKeyRoot, kAceKey, kAceValue, 256, 0) == 0;
}

// The Access driver checks of a found file DSN. False when the attach is cancelled; the file DSN
// may be replaced by a converted copy (path).
bool accessCheckPasses(std::u16string& path, WCharCP searchPath) {
  WChar driver[512] = u"";
  // A file DSN without a readable DRIVER line passes unchecked, as does one for any driver other
  // than the two Access ones; the attach itself then shows whether it works.
  if (qvDB_getKeyValueFromFileDSN(driver, u"DRIVER", path.c_str(), 512, false) != 0) return true;
  const bool newer = rt_wcsicmp(driver, kNewerAccessDriver) == 0;
  const bool older = rt_wcsicmp(driver, kOlderAccessDriver) == 0;
  if (!newer && !older) return true;
  const bool ace = aceInstalled();
  if (newer && ace) {
    WChar dbq[MAXFILELENGTH] = u"";
    // The user is asked only when a DBQ value was read and names no existing file. A file DSN
    // without DBQ goes straight on to the attach.
    if (qvDB_getKeyValueFromFileDSN(dbq, u"DBQ", path.c_str(), MAXFILELENGTH, false) == 0 && !qvFile_exists(dbq)) {
      std::u16string text = format(kMissingDatabaseFormat, path, dbq);
      return qvDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, text.c_str(), MessageBoxIconType_Warning) != ACTIONBUTTON_CANCEL;
    }
    return true;
  }
  // The newer driver is wanted but not installed. This is a warning and not a refusal: anything
  // but Cancel lets the attach be tried.
  if (newer) {
    std::u16string text = std::u16string(kAceMissingText) + kReleaseNotesAddress;
    return qvDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, text.c_str(), MessageBoxIconType_Warning) != ACTIONBUTTON_CANCEL;
  }
  if (ace) {
    // Only a converted copy that the user chose and that was written goes on to the attach.
    if (qvDialog_openMessageBox(DIALOGID_MsgBoxConfirm, kJetAskText, MessageBoxIconType_Question) != ACTIONBUTTON_OK) return false;
    bool goOn = false;
    // The connect buffer has 8 characters more than a path because the rewrite puts "FileDSN=" in
    // front of it. That text is not used here: qvDB_attachDatabase builds its own from the path.
    WChar converted[MAXFILELENGTH] = u"", connect[MAXFILELENGTH + 8] = u"";
    if (qvDB_rewriteFileDSNDriver(&goOn, converted, path.c_str(), connect, searchPath, kNewerAccessDriver) != 0 ||
        !goOn)
      return false;
    // Replacing the caller's path is what makes the attach open the converted copy; without it the
    // file DSN with the older driver would be used.
    path = converted;
    return true;
  }
  // Reached only for the older driver with the newer one not installed, where a conversion would
  // have nothing to point to.
  std::u16string text = std::u16string(kJetOnlyText) + kReleaseNotesAddress;
  return qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, text.c_str(), MessageBoxIconType_Warning) != ACTIONBUTTON_CANCEL;
}

// The attached database's base name; empty when not attached.
std::u16string activeName() {
  // With an attach text of "FileDSN=C:\data\plant.dsn" the parsed base name is "plant"; the name
  // functions below share this one derivation, so they agree on what the active database is
  // called.
  const CString& attach = qvDBWin_connection().m_attachText;
  if (attach.IsEmpty()) return {};
  WChar name[MAXNAMELENGTH] = u"";
  qvFile_parseName(attach, nullptr, nullptr, name, nullptr);
  return name;
}

// Executes a statement; on failure the error buffer receives prefix and the error text.
int run(const std::u16string& sql, WCharP error, const std::u16string& prefix) {
  // The status goes back unchanged, so callers see the connection layer's own code. The prefix
  // must be complete before the call, because the statement is not added to it here.
  int status = qvDBWin_processSQLW(sql.c_str());
  if (status) fillError(error, prefix, status);
  return status;
}

// --- the type table of qvDB_createTableFromSqlData ------------------------------------------------
enum class Shape { Plain, Size, SizeScale, Text };
// The shape tells which of precision and scale go into the type text: none, the precision, or
// both. Text rows have no name, since their format depends on the length and the driver family.
struct TypeRow {
  int sqlType;
  const char16_t* name;
  Shape shape;
};
// A type code without a row gives an empty type text, and accessTableStatement then leaves that
// column out of the new table. Adding a row is therefore enough to have a further type created.
constexpr std::array<TypeRow, 14> kTypes = {{
    {1, u"CHAR", Shape::Size},         {2, u"NUMERIC", Shape::SizeScale}, {3, u"DECIMAL", Shape::SizeScale},
    {4, u"INTEGER", Shape::Plain},     {5, u"SMALLINT", Shape::Plain},    {6, u"FLOAT", Shape::Size},
    {7, u"REAL", Shape::Plain},        {8, u"DOUBLE PRECISION", Shape::Plain}, {9, u"DATE", Shape::Plain},
    {10, u"TIME", Shape::Size},        {11, u"TIMESTAMP", Shape::Plain},  {12, nullptr, Shape::Text},
    {-2, u"SQL_BINARY", Shape::Size},  {-3, u"SQL_VARBINARY", Shape::Size},
}};

enum Family { kAccess, kSqlServer, kMySql, kOracle, kInformix, kNone };
struct FamilyRow {
  Family family;
  bool contains;  // anywhere in the name, else at its beginning; case ignored either way
  std::vector<std::u16string_view> texts;
};
// The first row that matches wins. Apart from Access the texts must stand at the beginning:
// "Oracle in OraClient" is Oracle, while "Microsoft ODBC for Oracle" matches no row and ends as
// kNone.
const std::array<FamilyRow, 5> kFamilies = {{
    {kAccess, true, {u"Microsoft Access Driver"}},
    {kOracle, false, {u"Oracle ODBC Driver", u"Oracle"}},
    {kSqlServer, false, {u"SQL Native Client", u"SQL Server"}},
    {kMySql, false, {u"MySQL ODBC", u"MySQL ODBC 3.51 Driver)", u"mySQL"}},
    {kInformix, false, {u"INFORMIX 3.30 32 BIT", u"Informix-CLI 2.5 (32 Bit)"}},
}};
// Long text (precision 256 or more) by family.
const std::array<std::pair<Family, const char16_t*>, 5> kLongText = {{
    {kAccess, u"MEMO"}, {kSqlServer, u"TEXT(%d)"}, {kMySql, u"LONGTEXT(%d)"}, {kOracle, u"VARCHAR2(%d)"},
    {kInformix, u"LVARCHAR(%d)"},
}};

// An empty or unknown driver name gives kNone, which only affects long text: it then stays
// VARCHAR.
Family familyOf(std::u16string_view driver) {
  const std::u16string name(driver);
  for (const FamilyRow& row : kFamilies)
    for (std::u16string_view text : row.texts) {
      const std::u16string t(text);
      if (row.contains ? nlString_strNoCaseW(name.c_str(), t.c_str()) != nullptr
                       : rt_wcsnicmp(name.c_str(), t.c_str(), t.size()) == 0)
        return row.family;
    }
  return kNone;
}

// Type 3 with precision 10 and scale 2 gives "DECIMAL(10,2)". Type 12 with precision 80 gives
// "VARCHAR(80)" for every family; with 300 it becomes "VARCHAR2(300)" for Oracle and "MEMO" for
// Access.
std::u16string typeText(int type, int p, int s, Family family) {
  CString text;
  for (const TypeRow& row : kTypes) {
    if (row.sqlType != type) continue;
    switch (row.shape) {
      case Shape::Plain: return row.name;
      case Shape::Size: text.Format(u"%s(%d)", row.name, p); break;
      case Shape::SizeScale: text.Format(u"%s(%d,%d)", row.name, p, s); break;
      case Shape::Text: {
        const char16_t* f = u"VARCHAR(%d)";
        // The limit is inclusive: 255 is still VARCHAR and 256 is the first long text. A family
        // without an entry in kLongText keeps the VARCHAR format set above.
        if (p >= 256)
          for (const auto& [fam, longFormat] : kLongText)
            if (fam == family) f = longFormat;
        // The MEMO format has no place for the precision, so the argument is simply not used
        // there.
        text.Format(f, p);
        break;
      }
    }
    return std::u16string(text.view());
  }
  return {};
}

// The value bound for a column of qvDB_insertRowBySqlData: empty text stays the empty text,
// an empty date or binary value is null, an empty number is 0.
const WChar* insertValue(int type, const WChar* value) {
  // A null pointer and an empty string count as the same missing value; what is bound for it
  // depends on the kind of the column's type.
  const bool empty = !value || !value[0];
  switch (qvdb::valueKindOf(type)) {
    case qvdb::ValueKind::Text: return empty ? u"" : value;
    case qvdb::ValueKind::DateTime:
    case qvdb::ValueKind::Binary: return empty ? nullptr : value;
    case qvdb::ValueKind::Other: break;
  }
  // Numbers end here, so a missing number is stored as 0 and cannot be told from a real 0
  // afterwards.
  return empty ? u"0" : value;
}

}  // namespace

namespace qvdb {

// Only builds the text, so the caller can show it when the execution fails. For an Access driver,
// a non-null INTEGER column ID and a text column NOTE of precision 300 give "CREATE TABLE T (ID
// INTEGER NOT NULL,NOTE MEMO)", with the names written as AppendName writes them. When a name is
// refused the result is false and sql holds the part built so far.
QV_EXPORT bool accessTableStatement(std::u16string_view table, const MS_sqlda& d, std::u16string_view driverName,
                          std::u16string& sql) {
  CDBWinConnection& c = qvDBWin_connection();
  const Family family = familyOf(driverName);
  sql = u"CREATE TABLE ";
  if (!c.AppendName(sql, table)) return false;
  sql += u" (";
  // The comma depends on whether a column has been written and not on the index; otherwise a
  // skipped first column would leave a comma right after the bracket.
  bool first = true;
  for (int i = 0; i < d.numColumns; ++i) {
    std::u16string type = typeText(d.type[i], d.precision[i], d.scale[i], family);
    if (type.empty()) continue;
    if (!first) sql += u',';
    first = false;
    if (!c.AppendName(sql, view(d.name[i]), CDBWinConnection::NameKind::Column)) return false;
    (sql += u' ') += type;
    if (d.nullable[i] == 0) sql += u" NOT NULL";
  }
  sql += u')';
  return true;
}

}  // namespace qvdb

extern "C" {

QV_EXPORT int qvDB_attachDatabase(WCharCP name, WCharCP searchPath) {
  int status = kError;
  const std::u16string_view n = qvdb::view(name);
  if (!n.empty()) {
    // The old connection is dropped before anything about the new one is checked. A file DSN that
    // is not found, a cancelled prompt or a failed attach therefore leaves the caller with no
    // connection. An empty name does not get here and leaves the old one open.
    if (qvDBWin_isConnected()) qvDBWin_disconnectDatabase();
    std::u16string connect = u"DSN=" + std::u16string(n);
    if (searchPath && *searchPath) {
      WChar found[MAXFILELENGTH] = u"";
      // The search path decides the meaning of the name: with one it is the base name of a file,
      // and there is no fallback to a data source of that name.
      if (qvDB_findFileDSN(found, name, searchPath) != 0) {
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, kNotFoundFormat, name, searchPath,
                                 kFileDSNVariable);
        return kError;
      }
      std::u16string path = found;
      // The user has already answered a box in the checks, so the return skips the general failure
      // box below. The path may come back as that of a converted copy.
      if (!accessCheckPasses(path, searchPath)) return kError;
      // The driver manager opens the file: the path goes in the system's own form.
      connect = u"FileDSN=" + rt::fromUtf8(rt::osPath(path));
    }
    status = qvDBWin_attachDatabaseW(connect.c_str());
    if (status == 0) return 0;
  }
  // The name can carry further connect entries, a password among them, so it is masked before it
  // is shown.
  const std::u16string prefix = n.empty() ? std::u16string(kNoNameText) : format(kAttachFailedFormat, qvdb::maskPasswords(n));
  std::u16string text = errorText(prefix, status);
  // Taking the smaller size only ever shortens the text; a plain resize would pad a short one with
  // null characters.
  text.resize(std::min(text.size(), kShowChars));
  qvDialog_openMessageBox(DIALOGID_MsgBox, text.c_str(), MessageBoxIconType_Warning);
  return status;
}

QV_EXPORT int qvDB_attachDatabaseA(char* name, const char* searchPath) {
  // Both pointers are required here, unlike in the wide function; a caller that attaches by
  // data-source name passes an empty search path.
  if (!name || !searchPath) return kError;
  const std::u16string wide = qvdb::fromLocale(name), path = qvdb::fromLocale(searchPath);
  int status = qvDB_attachDatabase(wide.c_str(), path.c_str());
  if (status == 0) {
    const std::string active = qvdb::toLocale(activeName());
    // The comparison is made in the 8-bit form the caller holds, and the buffer is written only on
    // a difference. Up to 255 characters plus the terminator are copied, whatever the length of
    // the name passed in. After a failed attach the buffer is left as it was.
    if (active != name) qvdb::copyBoundedA(name, activeName(), 255);
  }
  return status;
}

QV_EXPORT void qvDB_disconnectDatabase(void) { qvDBWin_disconnectDatabase(); }

QV_EXPORT bool qvDB_isConnected(void) { return qvDBWin_isConnected(); }

QV_EXPORT int qvDB_isReadable(WCharP errorText) {
  WChar** names = nullptr;
  int count = 0;
  if (qvDBWin_describeDatabaseW(&names, &count)) {
    // The list was read only to see whether reading works; it still belongs to this function and
    // has to be freed.
    qvDBWin_freeStringsArrayW(names, count);
    return 1;
  }
  // The parameter hides the helper of the same name in this function, so the text is built through
  // fillError. The other functions with an errorText parameter do the same.
  fillError(errorText, kNotReadable, SQL_ERROR);
  return 0;
}

QV_EXPORT int qvDB_getActiveDatabase(WCharP out) {
  if (!out) return kError;
  const std::u16string name = activeName();
  // The buffer is written before the status is decided, so a caller that ignores the error finds
  // an empty name and not old contents.
  qvdb::copyBounded(out, name, kActiveChars);
  return name.empty() ? kError : 0;
}

QV_EXPORT int qvDB_getActiveDatabaseA(char* out) {
  if (!out) return kError;
  const std::u16string name = activeName();
  qvdb::copyBoundedA(out, name, 254);
  return name.empty() ? kError : 0;
}

QV_EXPORT int qvDB_getActiveFileDSNPath(WCharP out) {
  if (!out) return kError;
  const CString& attach = qvDBWin_connection().m_attachText;
  qvdb::copyBounded(out, attach.view(), kActiveChars);
  // The text is copied even when the connection is closed; the status alone tells whether it
  // belongs to a live connection.
  return attach.IsEmpty() || !qvDBWin_isConnected() ? kError : 0;
}

QV_EXPORT int qvDB_isDBActive(WCharCP name) {
  if (!name || !*name) return 0;
  const std::u16string active = activeName();
  return !active.empty() && rt_wcsicmp(active.c_str(), name) == 0 ? 1 : 0;
}

QV_EXPORT int qvDB_getConnectString(WCharP out, int maxLength) {
  // maxLength includes the terminator, hence the 1 taken off. A length of 0 or less leaves the
  // buffer untouched and still returns 0.
  if (out && maxLength > 0) qvdb::copyBounded(out, qvDBWin_getConnectStringW(), static_cast<size_t>(maxLength) - 1);
  return 0;
}

// For "DSN=plant;DRIVER=SQL Server" and the key "driver" the first entry, positions 0 to 8, does
// not match; the second starts at 10, and dropping 6 key characters and the "=" leaves "SQL
// Server". The buffer is written only on a match.
QV_EXPORT int qvDB_getDSNParameterA(char* out, const char* key, int maxLength) {
  if (!out || !key || maxLength <= 0 || !qvDBWin_isConnected()) return kError;
  std::u16string connect(qvDBWin_connection().m_database.GetConnect().view());
  connect.resize(std::min(connect.size(), kConnectChars));
  const std::u16string k = qvdb::fromLocale(key);
  size_t start = 0;
  while (start < connect.size()) {
    size_t end = connect.find(u';', start);
    if (end == std::u16string::npos) end = connect.size();
    std::u16string entry = connect.substr(start, std::min(end - start, kEntryChars));
    // The entry must be longer than the key, since the character after the key is skipped as the
    // separator. "DRIVER=" gives an empty value, and a bare "DRIVER" is passed over.
    if (!k.empty() && entry.size() > k.size() && rt_wcsnicmp(entry.c_str(), k.c_str(), k.size()) == 0) {
      qvdb::copyBoundedA(out, std::u16string_view(entry).substr(k.size() + 1), static_cast<size_t>(maxLength) - 1);
      return 0;
    }
    // The step uses the real end of the entry and not the cut copy, so the tail of an entry longer
    // than 255 characters is never taken for an entry of its own.
    start = end + 1;
  }
  return kError;
}

QV_EXPORT int qvDB_getDatabaseDriverName(char* out, int maxLength) {
  if (!out) return kError;
  return qvDB_getDSNParameterA(out, "DRIVER", maxLength);
}

QV_EXPORT int qvDB_processSQL(WCharCP statement) {
  if (!statement || !*statement) return kError;
  return qvDBWin_processSQLW(statement);
}

QV_EXPORT int qvDB_openCursorWithID(uint16_t* cursor, WCharCP statement) {
  if (!cursor || !statement) return kError;
  return qvDBWin_openCursorWithIDW(cursor, statement);
}

QV_EXPORT int qvDB_fetchRowByID(MS_sqlda* descriptor, uint16_t cursor) {
  // The connection layer answers with a truth value; it is turned round here so that 0 means a
  // row, as in a loop that runs while the status is 0.
  return descriptor && qvDBWin_fetchRowByIDW(descriptor, cursor) ? 0 : 1;
}

QV_EXPORT int qvDB_closeCursorByID(uint16_t cursor) { return qvDBWin_closeCursorWithID(cursor) ? 0 : kError; }

QV_EXPORT int qvDB_freeSQLDADescriptor(MS_sqlda* descriptor) {
  if (!descriptor) return kError;
  qvDBWin_freeSQLDADescriptorW(descriptor);
  return 0;
}

QV_EXPORT bool qvDB_findTable(WCharCP table) { return qvDBWin_findTableW(table); }

QV_EXPORT int qvDB_describeTable(MS_sqlda* descriptor, WCharCP table) {
  if (!descriptor) return kError;
  // Names are quoted by the connection layer as the driver needs, blanks included.
  return qvDBWin_describeTableW(descriptor, table);
}

// The caller's pointer is set only once the list is complete; on failure it keeps its value and
// the partly filled list is destroyed.
QV_EXPORT int qvDB_describeDatabase(StringListP* list) {
  if (!list) return kError;
  WChar** names = nullptr;
  int count = 0;
  if (!qvDBWin_describeDatabaseW(&names, &count)) return kError;
  StringListP made = mdlStringList_create(0, 6);
  int status = made ? 0 : kError;
  // The first failed insert or set ends the loop, and the names are freed after it on success and
  // failure alike.
  for (int i = 0; status == 0 && i < count; ++i) {
    int index = -1;
    status = mdlStringList_insertMember(&index, made, -1, 1);
    if (status == 0) status = mdlStringList_setMember(made, index, names[i], nullptr);
  }
  qvDBWin_freeStringsArrayW(names, count);
  if (status != 0) {
    mdlStringList_destroy(made);
    return kError;
  }
  *list = made;
  return 0;
}

// Any failure gives -1, so 0 reliably means a table without rows.
QV_EXPORT int qvDB_getNumTableRows(WCharCP table) {
  if (!table) return -1;
  std::u16string sql = u"SELECT COUNT (*) FROM ";
  if (!qvDBWin_connection().AppendName(sql, table)) return -1;
  sql += u';';
  uint16_t cursor = 0;
  if (qvDBWin_openCursorWithIDW(&cursor, sql.c_str()) != 0) return -1;
  // Zeroed first, because the descriptor is freed below even when the fetch brought nothing.
  MS_sqlda row{};
  int count = -1;
  // The count is converted to a number before the descriptor that owns its text is freed.
  if (qvDBWin_fetchRowByIDW(&row, cursor) && row.numColumns > 0 && row.value[0]) count = rt_wtoi(row.value[0]);
  qvDBWin_freeSQLDADescriptorW(&row);
  qvDBWin_closeCursorWithID(cursor);
  return count;
}

}  // extern "C"

namespace {
// There is one batch for the whole process, held together with the table name below. Begin sets
// the two and end clears them; a null pointer means that no batch is open.
std::unique_ptr<qvdb::RowInserter>& rowBatch() {
  static std::unique_ptr<qvdb::RowInserter> batch;
  return batch;
}
std::u16string& rowBatchTable() {
  static std::u16string table;
  return table;
}
}  // namespace

extern "C" {

QV_EXPORT int qvDB_insertRowBySqlData(MS_sqlda* descriptor, WCharCP table, WCharP errorText) {
  if (!descriptor || !table || descriptor->numColumns <= 0 || !descriptor->name) return kError;
  static thread_local std::vector<qvdb::InsertColumn> columns;  // kept from row to row
  // Clearing drops the previous row's columns but keeps the allocated space, which spares an
  // allocation for each row of a long run.
  columns.clear();
  for (int i = 0; i < descriptor->numColumns; ++i)
    columns.push_back({qvdb::view(descriptor->name[i]),
                       insertValue(descriptor->type[i], descriptor->value ? descriptor->value[i] : nullptr),
                       descriptor->type[i], descriptor->precision[i], descriptor->scale[i]});
  // Inside a row batch for this table the rows go in groups through statements kept prepared.
  std::unique_ptr<qvdb::RowInserter>& batch = rowBatch();
  // The table name must match the one given to qvDB_beginRowBatch exactly, case included. With a
  // batch open for "Pipes", a row for "PIPES" goes through the single inserter at once.
  const bool batched = batch && rowBatchTable() == table;
  // Constructed in both cases so that one expression can choose between the two; inside a batch it
  // gets an empty table name and is not used.
  qvdb::RowInserter single(batched ? u"" : table);
  int status = (batched ? *batch : single).Insert(columns);
  if (status) fillError(errorText, format(u"Error:  Couldn't insert into table '%s'", table), status);
  return status;
}

QV_EXPORT int qvDB_beginRowBatch(WCharCP table) {
  if (!table || !*table) return kError;
  // This destroys an inserter left from an earlier begin without a Flush here, so qvDB_endRowBatch
  // has to be called before the next begin.
  rowBatch() = std::make_unique<qvdb::RowInserter>(table, qvdb::takesMultiRowValues());
  rowBatchTable() = table;
  return 0;
}

QV_EXPORT int qvDB_endRowBatch(WCharP errorText) {
  int status = 0;
  if (rowBatch()) {
    // The waiting rows must be sent while the inserter and the table name still exist; both are
    // cleared below, even after a failed flush, so a second end does not try those rows again. An
    // end without a begin returns 0.
    status = rowBatch()->Flush();
    if (status) fillError(errorText, format(u"Error:  Couldn't insert into table '%s'", rowBatchTable()), status);
  }
  rowBatch().reset();
  rowBatchTable().clear();
  return status;
}

QV_EXPORT int qvDB_createTableFromSqlData(WCharCP table, MS_sqlda* descriptor, WCharP errorText) {
  if (!table || !descriptor) return kError;
  char driver[256] = "";
  // The status can be ignored: when no driver name is found the buffer stays empty, the family
  // becomes kNone and long text is created as VARCHAR.
  qvDB_getDatabaseDriverName(driver, sizeof driver);
  std::u16string sql;
  if (!qvdb::accessTableStatement(table, *descriptor, qvdb::fromLocale(driver), sql)) {
    // A refused name means nothing was executed; the message shows the statement as far as it was
    // built, which points to the name that stopped it.
    fillError(errorText, format(u"Error:  Couldn't create the table '%s' using the SQL statement:\n '%s'", table, sql),
              kError);
    return kError;
  }
  return run(sql, errorText, format(u"Error:  Couldn't create the table '%s' using the SQL statement:\n '%s'", table, sql));
}

QV_EXPORT int qvDB_copyTable(WCharCP destination, WCharCP source, WCharCP memoType, WCharP errorText) {
  if (!destination || !source) return kError;
  int status = qvDBWin_copyTableW(destination, source, memoType, nullptr);
  // The destination comes first in the parameters, but the message names the source first.
  if (status) fillError(errorText, format(u"Error:  Couldn't copy table '%s' to '%s'", source, destination), status);
  return status;
}

QV_EXPORT int qvDB_renameTable(WCharCP newName, WCharCP oldName, WCharCP memoType, WCharP errorText) {
  if (!newName || !oldName) return kError;
  CDBWinConnection& c = qvDBWin_connection();
  std::u16string sql = u"RENAME TABLE ";
  int status = kError;
  // The comma expression adds " to " only after the old name was accepted. A refused name keeps
  // the status at kError, and the copy is not tried either.
  if (c.AppendName(sql, oldName) && (sql += u" to ", c.AppendName(sql, newName))) {
    sql += u';';
    status = qvDBWin_processSQLW(sql.c_str());
    if (status) {
      status = qvDB_copyTable(newName, oldName, memoType, nullptr);
      // The old table is dropped only after a successful copy, otherwise its rows would be lost.
      // When the drop fails, both tables exist and its status is returned.
      if (status == 0) status = qvDB_dropTable(oldName, nullptr);
    }
  }
  if (status) fillError(errorText, format(u"Error:  Couldn't rename table '%s' to '%s'", oldName, newName), status);
  return status;
}

QV_EXPORT int qvDB_dropTable(WCharCP table, WCharP errorText) {
  if (!table) return kError;
  std::u16string sql = u"drop table ";
  const std::u16string prefix = format(u"Error:  Couldn't drop table '%s'", table);
  // The comma expression fills the text and then returns kError, so a refused table name never
  // reaches the database.
  if (!qvDBWin_connection().AppendName(sql, table)) return fillError(errorText, prefix, kError), kError;
  return run(sql + u';', errorText, prefix);
}

QV_EXPORT int qvDB_dropColumnFromTable(WCharCP table, WCharCP column, WCharP errorText) {
  if (!table || !column) return kError;
  CDBWinConnection& c = qvDBWin_connection();
  std::u16string sql = u"alter table ";
  const std::u16string prefix = format(u"Error:  Couldn't drop column '%s' from table '%s'", column, table);
  // The column is appended as a Column name and the table with the default kind, giving a
  // statement such as "alter table T drop C;".
  if (!c.AppendName(sql, table) || !(sql += u" drop ", c.AppendName(sql, column, CDBWinConnection::NameKind::Column)))
    return fillError(errorText, prefix, kError), kError;
  return run(sql + u';', errorText, prefix);
}

// Removes rows and keeps the table. The condition "WHERE ID=5" gives "DELETE FROM T WHERE ID=5;",
// while an empty condition deletes every row.
QV_EXPORT int qvDB_deleteTable(WCharCP table, WCharCP condition, WCharP errorText) {
  if (!table) return kError;
  std::u16string sql = u"DELETE FROM ";
  const std::u16string prefix = format(u"Error:  Couldn't clear table '%s'", table);
  if (!qvDBWin_connection().AppendName(sql, table)) return fillError(errorText, prefix, kError), kError;
  (sql += u' ') += qvdb::view(condition);
  return run(sql + u';', errorText, prefix);
}

QV_EXPORT int qvDB_getErrorText(WCharP out, WCharCP prefix, int maxLength, int code) {
  // Here maxLength leaves out the terminator, unlike in qvDB_getConnectString, so the buffer needs
  // maxLength + 1 characters.
  if (out && maxLength >= 0) qvdb::copyBounded(out, errorText(qvdb::view(prefix), code), static_cast<size_t>(maxLength));
  return 0;
}

QV_EXPORT int qvDB_showError(WCharCP prefix, int code) {
  if (!prefix) return 0;
  // One more than the limit passed on the next line, for the terminator.
  WChar text[kShowChars + 1];
  qvDB_getErrorText(text, prefix, kShowChars, code);
  qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, text, MessageBoxIconType_Warning);
  return 0;
}

QV_EXPORT int qvDB_initialiseDBDrivers(WCharCP) { return 0; }

QV_EXPORT int qvStringList_createFromDBTable(StringListP list, WCharCP filter, WCharCP table) {
  if (!list || !table) return kError;
  MS_sqlda d{};
  if (int status = qvDB_describeTable(&d, table)) {
    qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Critical, kTableFailedFormat, table);
    return status;
  }
  const bool filtered = filter && *filter;
  for (int i = 0; i < d.numColumns; ++i) {
    // The filter is the text searched in and the column name the text searched for: the filter
    // "TAG,SIZE" admits the columns TAG and SIZE. Columns without a name are passed over.
    if (!d.name[i] || (filtered && !nlString_strNoCaseW(filter, d.name[i]))) continue;
    int index = -1;
    // Position -1 appends, so members already in the caller's list stay in front. A failed insert
    // skips that column only, and the function still returns 0.
    if (mdlStringList_insertMember(&index, list, -1, 1) == 0) mdlStringList_setMember(list, index, d.name[i], nullptr);
  }
  // The description also brings the table's first row, so the whole descriptor is released and not
  // just the names.
  qvDBWin_freeSQLDADescriptorW(&d);
  return 0;
}

}  // extern "C"
