// qvDBWinConnection: the process-wide connection object of qvDBWin and the internal operations
// the modules of the database layer share (not exported).
//
// Design notes (CDBWinConnection):
//   States: detached (database closed, attach text and driver name empty) and attached
//   (database open). qvDBWin_attachDatabase* detaches first and attaches; disconnect detaches.
//   Cursors: at most three recordsets are registered in the cursor map at a time, each under a
//   number that no other registered cursor has. The free number is the number of the cursor
//   closed last (1 at first), the highest number the largest handed out; a new cursor takes the
//   free number when it is not in use, otherwise the next number above the highest one that is
//   not in use. Cursors outlive a detach (they are then closed recordsets that give no rows).
//   Error texts: one text per error code ("%d"), overwritten by the next failure under that code,
//   never removed; they persist across attaches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/mfc_db.h"
#include "qvDB/qvDBWin.h"

class CDBWinConnection {
 public:
  CDBWinConnection();
  ~CDBWinConnection();
  CDBWinConnection(const CDBWinConnection&) = delete;
  CDBWinConnection& operator=(const CDBWinConnection&) = delete;

  CDatabase m_database;
  CMapWordToOb m_cursors;
  WORD m_freeCursor = 1;
  WORD m_highestCursor = 1;
  CString m_attachText;
  CString m_driverName;
  CMapStringToString m_errors;
  // Module buffers of qvDBWin_getConnectStringW/A.
  std::u16string m_connectBuffer;
  std::string m_connectBufferA;

  // Files text under code.
  QV_EXPORT void FileError(int code, const CString& text);
  // Files a database exception under its return code: the driver's text, then (when statement
  // is not empty) "\nSource SQL statement: '<statement>'\n", then the state, native error and
  // origin lines. Returns the return code.
  int FileDBException(const CDBException& e, std::u16string_view statement = {});
  // Files the message of any other exception (at most 1023 characters) under code.
  void FileException(const CException& e, int code);
  // The text filed under code, or null.
  bool ErrorText(int code, CString& text) const;
  // The registered recordset of a cursor number, or null.
  CRecordset* Cursor(WORD number) const;
  // Closes every cursor and the connection and forgets all state (tests).
  void Reset();

  // Appends a table or column name to sql as the connected driver needs it (see qvDBSql); false,
  // with an error text filed under 32768, for a name that is refused: one that is not valid, or
  // longer in UTF-8 bytes than the connected server keeps names of its kind (a longer name would
  // be cut and could meet another table or column).
  enum class NameKind { Table, Column };
  bool AppendName(std::u16string& sql, std::u16string_view name, NameKind kind = NameKind::Table);
};

// The one connection object.
CDBWinConnection& qvDBWin_connection();

namespace qvdb {

// A cursor opened on statement, of the given recordset type; the code as the cursor functions
// return it.
int openCursor(uint16_t* cursor, const CString& statement, UINT openType);
// "SELECT COUNT (*) FROM <table>;" through a cursor of the given type: the count (0 when no row
// comes) and 0, or the failure's code (the count untouched).
int countRows(std::u16string_view table, UINT openType, long* count);
// Builds "SELECT * FROM <table>;" for a table: false for a name that is refused.
bool selectAllStatement(std::u16string_view table, std::u16string& sql);

// The CREATE TABLE statement of qvDBWin_createTableFromSqlData for the connected driver (its
// families read once). False, with a text filed under 32768, when a name or the memo type is
// refused.
bool createTableStatement(std::u16string_view table, const MS_sqlda& descriptor, std::u16string_view memoType,
                          std::u16string& sql);

// One column of a row to insert: its value is bound as a parameter of the column's type
// (null value: SQL NULL).
struct InsertColumn {
  std::u16string_view name;
  const WChar* value;
  int sqlType;
  int precision;
  int scale;
};

// Sets the columns' values as the statement's parameters 1..n, in order, each bound as its
// column's type (null value: SQL NULL). Throws as CDBStatement::SetParam does.
void bindColumns(CDBStatement& statement, const std::vector<InsertColumn>& columns);
// One such value as parameter index.
void bindValue(CDBStatement& statement, int index, const WChar* value, int sqlType, int precision, int scale);

// The attached database's system name as its driver reports it ("SQLite", "PostgreSQL"); empty
// when none is open.
CString attachedDbmsName();
// Whether the attached database takes several rows in one INSERT's VALUES (SQLite, PostgreSQL).
QV_EXPORT bool takesMultiRowValues();

// Inserts rows into one table through prepared "INSERT INTO <table> (<names>) VALUES (?, ...);"
// statements, prepared again only when the set of columns changes. Grouped, rows with the same
// columns wait and go in together, up to 64 rows (and 999 values) in one multi-row INSERT kept
// prepared: for databases that take them (takesMultiRowValues), as the drivers parse a statement
// again on every run. A group the driver refuses is sent again row by row, so the rows before a
// refused one go in and its own failure is filed, as without groups.
class QV_EXPORT RowInserter {
 public:
  explicit RowInserter(std::u16string_view table, bool grouped = false);
  ~RowInserter();
  RowInserter(const RowInserter&) = delete;
  RowInserter& operator=(const RowInserter&) = delete;
  // 0, or the failure's code with its text filed (statement holds the failed statement text).
  // A grouped row may wait: 0 then, or the status of the waiting rows it sent.
  int Insert(const std::vector<InsertColumn>& columns);
  // Sends the waiting rows: 0, or the status of the first refused one (the rest are dropped).
  // Rows still waiting when the inserter goes are dropped: callers flush first.
  int Flush();
  const std::u16string& Statement() const { return m_statement; }

 private:
  struct Waiting {
    std::u16string text;
    bool null;
    int sqlType, precision, scale;
  };
  int InsertOne(const std::vector<InsertColumn>& columns);
  bool BuildStatement(std::u16string& sql, const std::vector<std::u16string>& names, size_t rows);
  static bool SameColumns(const std::vector<InsertColumn>& columns, const std::vector<std::u16string>& names);

  std::u16string m_table;
  bool m_grouped;
  std::u16string m_statement;  // the statement run last
  std::u16string m_single;     // the one-row statement
  std::vector<std::u16string> m_columns;  // the column names of the one-row statement
  CDBStatement m_prepared;
  // Grouped: the waiting rows' values (m_waiting rows of m_waitNames), the group's size, and the
  // statement prepared for a full group of m_groupFor.
  std::vector<std::u16string> m_waitNames, m_groupFor;
  std::vector<Waiting> m_values;
  size_t m_waiting = 0;
  size_t m_groupRows = 1;
  CDBStatement m_groupPrepared;
};

}  // namespace qvdb
