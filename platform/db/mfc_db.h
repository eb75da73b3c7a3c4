// mfc_db: the framework's database classes over the ODBC C API (unixODBC): the connection
// CDatabase, the recordset CRecordset (snapshot and forward-only) with its field exchange,
// field values (CDBVariant), field information (CODBCFieldInfo), the database exception
// CDBException, and CDBStatement, a prepared statement with typed parameters so that values
// never have to be spliced into SQL text.
//
// Text. System text is UTF-16. How it reaches a driver depends on the driver, decided once per
// connection (CDatabase::UsesWideApi): a driver that exports the ODBC wide entry points gets the
// W API and SQL_C_WCHAR data; a driver without them (the SQLite driver) would have the driver
// manager convert W calls through the process locale, which breaks characters outside the BMP, so
// it gets the narrow API with UTF-8 text and SQL_C_CHAR data, which it passes through untouched.
// The connect text always goes through the narrow API as UTF-8.
//
// Errors. Driver failures throw CDBException (by value) carrying the ODBC return code, the
// driver's messages and the state/native/origin text; the classes' own refusals (not open, past
// the end, unknown column) throw it with SQL_ERROR and a state of our own. Memory exhaustion
// throws CMemoryException. Nothing else is thrown.
//
// Design notes (one connection, its recordsets and statements):
//   CDatabase  closed --OpenEx--> open --Close--> closed. Close first closes every recordset and
//              statement still using the connection (they become closed, never dangling), rolls
//              back an open transaction, then disconnects.
//   CRecordset closed --Open--> before its first row --MoveNext--> on a row ... --> EOF.
//              Open leaves it on the first row (IsBOF and IsEOF both true when there are none).
//              A snapshot reads its whole result on the first move and then frees the driver's
//              cursor, so it is a stable copy that can move both ways and knows its row count; a
//              forward-only recordset reads one row per move. Dynaset and dynamic types are read
//              as snapshots. Each row is buffered whole, so fields can be read in any order and
//              more than once. Bound fields (DoFieldExchange/RFX_Text) are refreshed after every
//              move onto a row.
//   Transactions: BeginTrans turns autocommit off; CommitTrans/Rollback end the transaction and
//              turn it back on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/mfc_core.h"
#include "platform/db/odbc.h"

class CDatabase;
class CRecordset;

namespace qvdb_detail {
class ParamSet;
struct RowBuffer;
}  // namespace qvdb_detail

#define AFX_DB_USE_DEFAULT_TYPE (0xFFFFFFFF)
#define DEFAULT_FIELD_TYPE SQL_TYPE_NULL

// --- exceptions -------------------------------------------------------------------------------
class CDBException : public CException {
  DECLARE_DYNAMIC(CDBException)
 public:
  CDBException(RETCODE nRetCode, CString strError, CString strStateNativeOrigin = CString(),
               CString strSqlState = CString(), LONG nNativeError = 0);

  RETCODE m_nRetCode;
  // The driver's messages (one per diagnostic record, joined by "\n"), without the
  // "[vendor][component]" prefixes, which go to the origin.
  CString m_strError;
  // "State:%s,Native:%ld,Origin:%s\n" for each diagnostic record.
  CString m_strStateNativeOrigin;
  // Not in the framework's class: the first record's SQLSTATE and native error.
  CString m_strSqlState;
  LONG m_nNativeError;

 protected:
  CString Message() const override { return m_strError; }
};

// --- field values -----------------------------------------------------------------------------
enum {
  DBVT_NULL = 0,
  DBVT_BOOL = 1,
  DBVT_UCHAR = 2,
  DBVT_SHORT = 3,
  DBVT_LONG = 4,
  DBVT_SINGLE = 5,
  DBVT_DOUBLE = 6,
  DBVT_DATE = 7,
  DBVT_STRING = 8,   // m_pstring: wide text
  DBVT_BINARY = 9,   // m_pbinary
  DBVT_ASTRING = 10, // m_pstringA: 8-bit text of the current C locale
  DBVT_BIGINT = 12,  // m_llVal (not in the framework's class)
};

struct CLongBinary {
  std::vector<BYTE> m_data;
};

class CDBVariant {
 public:
  CDBVariant() : m_llVal(0) {}
  CDBVariant(const CDBVariant& other);
  CDBVariant(CDBVariant&& other) noexcept;
  CDBVariant& operator=(const CDBVariant& other);
  CDBVariant& operator=(CDBVariant&& other) noexcept;
  ~CDBVariant() { Clear(); }

  // Frees what the value holds and makes it DBVT_NULL.
  void Clear();

  // Setters (not in the framework's class), each replacing the value.
  void SetNull() { Clear(); }
  void SetBool(bool v);
  void SetShort(short v);
  void SetLong(LONG v);
  void SetBigInt(int64_t v);
  void SetSingle(float v);
  void SetDouble(double v);
  void SetDate(const TIMESTAMP_STRUCT& v);
  void SetString(std::u16string_view v);
  void SetStringA(std::string_view v);
  void SetBinary(const void* data, size_t size);

  DWORD m_dwType = DBVT_NULL;
  union {
    BOOL m_boolVal;
    unsigned char m_chVal;
    short m_iVal;
    LONG m_lVal;
    float m_fltVal;
    double m_dblVal;
    int64_t m_llVal;
    TIMESTAMP_STRUCT* m_pdate;
    CString* m_pstring;
    CLongBinary* m_pbinary;
    std::string* m_pstringA;
  };
};

// What the driver reports about one result column.
struct CODBCFieldInfo {
  CString m_strName;
  SWORD m_nSQLType = 0;
  UDWORD m_nPrecision = 0;  // column size
  SWORD m_nScale = 0;       // decimal digits
  SWORD m_nNullability = SQL_NULLABLE_UNKNOWN;
};

// --- connection -------------------------------------------------------------------------------
class CDatabase : public CObject {
  DECLARE_DYNAMIC(CDatabase)
 public:
  enum DbOpenOptions {
    openExclusive = 0x01,    // accepted; ODBC has no exclusive open
    openReadOnly = 0x02,     // the connection's access mode is set to read-only
    useCursorLib = 0x04,     // accepted; recordsets buffer their rows themselves
    noOdbcDialog = 0x08,     // never prompt (always the case here)
    forceOdbcDialog = 0x10,  // the data-source dialog: there is none, so OpenEx returns FALSE
  };

  CDatabase();
  ~CDatabase() override;
  CDatabase(const CDatabase&) = delete;
  CDatabase& operator=(const CDatabase&) = delete;

  // Connects with the connect text (a leading "ODBC;" is dropped). TRUE when connected; FALSE
  // only when the options ask for the data-source dialog. Throws CDBException when the driver
  // manager or the driver refuses, or when the connection is already open.
  virtual BOOL OpenEx(LPCTSTR lpszConnectString, DWORD dwOptions = 0);
  // Closes recordsets and statements still using the connection, rolls back an open
  // transaction and disconnects. Does nothing when closed. Throws CDBException when the
  // disconnect fails (the object is closed all the same).
  virtual void Close();
  BOOL IsOpen() const { return m_hdbc != nullptr; }
  // The connect string as the driver manager completed it (without the "ODBC;" prefix); empty
  // when closed.
  const CString& GetConnect() const { return m_strConnect; }
  CString GetDatabaseName() const;  // SQL_DATABASE_NAME
  BOOL CanUpdate() const;           // the data source is not read-only
  BOOL CanTransact() const;         // the driver supports transactions

  // Executes one statement that returns no rows; SQL_NO_DATA (nothing affected) is success.
  void ExecuteSQL(LPCTSTR lpszSQL);

  // FALSE when closed, unable to transact, or (BeginTrans) already in a transaction, or
  // (CommitTrans) not in one. BeginTrans and CommitTrans throw CDBException when the driver
  // refuses; Rollback never throws and returns FALSE when the driver refuses.
  BOOL BeginTrans();
  BOOL CommitTrans();
  BOOL Rollback();
  BOOL InTransaction() const { return m_bInTrans; }

  void SetLoginTimeout(DWORD seconds) { m_dwLoginTimeout = seconds; }
  void SetQueryTimeout(DWORD seconds) { m_dwQueryTimeout = seconds; }
  DWORD GetQueryTimeout() const { return m_dwQueryTimeout; }

  // Not in the framework's class.
  CString GetDriverName() const;       // SQL_DRIVER_NAME: the driver's library, "psqlodbcw.so"
  CString GetDBMSName() const;         // SQL_DBMS_NAME: "SQLite", "PostgreSQL"
  // SQL_IDENTIFIER_QUOTE_CHAR: the text that quotes identifiers ("\"" for both drivers here);
  // empty when the driver does not quote identifiers.
  const CString& GetIdentifierQuote() const { return m_strIdentifierQuote; }
  // SQL_MAX_TABLE_NAME_LEN and SQL_MAX_COLUMN_NAME_LEN: the longest names the server keeps
  // (PostgreSQL cuts longer ones to 63 bytes); 0 when the driver gives no limit or closed.
  unsigned GetMaxTableNameLength() const { return m_nMaxTableName; }
  unsigned GetMaxColumnNameLength() const { return m_nMaxColumnName; }
  BOOL UsesWideApi() const { return m_bWide; }

  SQLHDBC m_hdbc = nullptr;

  // Recordsets and statements register while they hold a statement handle of this connection,
  // so that Close can close them first. Not for other callers.
  struct Client {
    virtual void DatabaseClosing() = 0;

   protected:
    ~Client() = default;
  };
  void AddClient(Client* c);
  void RemoveClient(Client* c);

 private:
  CString InfoString(SQLUSMALLINT infoType) const;

  CString m_strConnect;
  CString m_strIdentifierQuote;
  unsigned m_nMaxTableName = 0;
  unsigned m_nMaxColumnName = 0;
  BOOL m_bWide = FALSE;
  BOOL m_bInTrans = FALSE;
  BOOL m_bCanTransact = FALSE;
  DWORD m_dwLoginTimeout = 15;
  DWORD m_dwQueryTimeout = 0;
  std::vector<Client*> m_clients;
};

// --- field exchange ---------------------------------------------------------------------------
class CFieldExchange {
 public:
  enum FieldType { noFieldType = -1, outputColumn = 0, param = 1, inputParam = param };
  explicit CFieldExchange(CRecordset* prs) : m_prs(prs) {}
  void SetFieldType(UINT nFieldType) { m_nFieldType = nFieldType; }

  CRecordset* m_prs;
  UINT m_nFieldType = static_cast<UINT>(noFieldType);
  int m_nField = 0;  // the next output column (0-based), in the order of the RFX calls
};

// Exchanges the next output column as text: after every move onto a row, value receives the
// column's text cut to nMaxLength characters (the empty text for null). Columns are matched by
// order; szName, nColumnType and nScale describe the column for the reader.
void RFX_Text(CFieldExchange* pFX, LPCTSTR szName, CString& value, int nMaxLength = 255,
              int nColumnType = SQL_VARCHAR, short nScale = 0);

// --- recordset --------------------------------------------------------------------------------
class CRecordset : public CObject, private CDatabase::Client {
  DECLARE_DYNAMIC(CRecordset)
 public:
  enum OpenType { dynaset = 0, snapshot = 1, forwardOnly = 2, dynamic = 3 };
  enum OpenOptions { none = 0x0, readOnly = 0x4, noDirtyFieldCheck = 0x20, executeDirect = 0x2000 };

  explicit CRecordset(CDatabase* pDatabase = nullptr);
  ~CRecordset() override;
  CRecordset(const CRecordset&) = delete;
  CRecordset& operator=(const CRecordset&) = delete;

  // Runs the statement (GetDefaultSQL when lpszSQL is null) with the parameters set, and moves
  // to the first row. FALSE when the recordset is already open, has no open database or no
  // statement text; throws CDBException when the driver refuses (the recordset is then closed).
  // Every recordset is read-only; the options are accepted.
  virtual BOOL Open(UINT nOpenType = AFX_DB_USE_DEFAULT_TYPE, LPCTSTR lpszSQL = nullptr,
                    DWORD dwOptions = none);
  virtual void Close();
  BOOL IsOpen() const { return m_bOpen; }
  // A closed recordset is both at its beginning and at its end.
  BOOL IsBOF() const { return !m_bOpen || m_bBOF; }
  BOOL IsEOF() const { return !m_bOpen || m_bEOF; }

  // MoveNext past the end, MovePrev before the beginning and the backward moves of a
  // forward-only recordset throw CDBException. MoveFirst on a forward-only recordset is
  // allowed while it is still on its first row.
  void MoveNext();
  void MovePrev();
  void MoveFirst();
  void MoveLast();
  // Snapshot: the number of rows of the result. Forward-only: the rows read so far.
  long GetRecordCount() const;

  short GetODBCFieldCount() const;
  // Index 0-based. An unknown index or name throws CDBException.
  void GetODBCFieldInfo(int nIndex, CODBCFieldInfo& fieldinfo) const;
  void GetODBCFieldInfo(LPCTSTR lpszName, CODBCFieldInfo& fieldinfo) const;
  // The index of the column with that name (no case), -1 when there is none.
  short GetFieldIndexByName(LPCTSTR lpszName) const;

  // The current row's value. With DEFAULT_FIELD_TYPE the variant type follows the column's SQL
  // type (integers, reals, dates, binaries; everything else DBVT_STRING); a value that does not
  // read as that type comes back as DBVT_STRING. Other field types name the C type wanted
  // (SQL_C_CHAR gives DBVT_ASTRING, SQL_C_WCHAR DBVT_STRING, SQL_C_SLONG DBVT_LONG, ...); a
  // value that cannot be converted throws. Null is DBVT_NULL. The CString forms give the
  // driver's text (the empty text for null; binaries as upper-case hex digits). Without a
  // current row, or for an unknown column, CDBException is thrown.
  void GetFieldValue(int nIndex, CDBVariant& varValue, short nFieldType = DEFAULT_FIELD_TYPE);
  void GetFieldValue(LPCTSTR lpszName, CDBVariant& varValue, short nFieldType = DEFAULT_FIELD_TYPE);
  void GetFieldValue(int nIndex, CString& strValue);
  void GetFieldValue(LPCTSTR lpszName, CString& strValue);
  // Not in the framework's class: the current row's text value of a column in place, without a
  // copy, valid until the recordset moves or closes; null for a null or binary value, an unknown
  // column or when there is no current row.
  const char16_t* GetFieldText(int nIndex) const;

  // Parameters (not in the framework's class): values for the statement's "?" markers, bound
  // by the next Open. nIndex counts from 1. nSQLType 0 takes the type that fits the value;
  // nColumnSize 0 takes the value's length (text, binary) or the type's size.
  void SetParam(int nIndex, const CDBVariant& value, SWORD nSQLType = 0, SQLULEN nColumnSize = 0,
                SWORD nDecimalDigits = 0);
  void ClearParams();

  virtual CString GetDefaultConnect() { return CString(u"ODBC;"); }
  virtual CString GetDefaultSQL() { return CString(); }
  virtual void DoFieldExchange(CFieldExchange* pFX);

  CDatabase* m_pDatabase;
  UINT m_nFields = 0;  // bound output fields exchanged by DoFieldExchange
  UINT m_nParams = 0;

 protected:
  // The open sequence around one call on the statement handle, for recordsets that open their
  // own way (a catalog function instead of a statement): set m_nOpenType, m_strSQL and
  // m_dwOptions; AllocHstmt (FALSE when that fails); OnSetOptions(m_hstmt); AllocStatusArrays;
  // the call, repeated while it answers SQL_STILL_EXECUTING, its failure thrown (Check,
  // ThrowDBException); AllocAndCacheFieldInfo; AllocRowset; MoveNext; m_bBOF = m_bEOF. Any
  // exception closes the recordset and passes on. Open is this sequence around the statement.
  // The steps are also available one by one below.
  BOOL OpenWith(UINT nOpenType, LPCTSTR lpszSQL, DWORD dwOptions, const std::function<RETCODE(HSTMT)>& call);
  virtual UINT GetDefaultType() { return snapshot; }
  // A statement handle on the open database; FALSE (nothing allocated) when there is none.
  BOOL AllocHstmt();
  // Statement attributes before the call: the database's query timeout.
  virtual void OnSetOptions(HSTMT hstmt);
  // Kept for the sequence's shape: the status of each row is held with the row.
  void AllocStatusArrays() {}
  // TRUE for SQL_SUCCESS, SQL_SUCCESS_WITH_INFO and SQL_NO_DATA.
  BOOL Check(RETCODE nRetCode) const;
  // Throws the statement's diagnostics (or the connection's when there is no statement).
  [[noreturn]] void ThrowDBException(RETCODE nRetCode);
  // Reads the result's column descriptions (throws on failure).
  void AllocAndCacheFieldInfo();
  // Prepares the row buffers and marks the recordset open, before its first row.
  void AllocRowset();
  // One call of the catalog function that lists tables, on m_hstmt, through the database's text
  // API. A null restriction is passed as null (no restriction). Returns the driver's code, which
  // may be SQL_STILL_EXECUTING; the caller calls again until it is not.
  RETCODE CallSQLTables(LPCTSTR lpszCatalog, LPCTSTR lpszSchema, LPCTSTR lpszTable,
                        LPCTSTR lpszType);

  UINT m_nOpenType = snapshot;
  CString m_strSQL;
  DWORD m_dwOptions = none;
  HSTMT m_hstmt = nullptr;
  BOOL m_bBOF = TRUE;
  BOOL m_bEOF = TRUE;

 private:
  void DatabaseClosing() override { Close(); }
  const qvdb_detail::RowBuffer* CurrentRow() const;
  int ColumnIndex(LPCTSTR lpszName) const;
  bool FetchRow(qvdb_detail::RowBuffer& row);
  void ExchangeFields();
  void FreeStatement();

  BOOL m_bOpen = FALSE;
  bool m_bRegistered = false;
  bool m_bMaterialized = false;  // snapshot: every row has been read
  long m_nPos = -1;              // snapshot: index of the current row; -1 before the first
  long m_nRead = 0;              // forward-only: rows read so far
  std::vector<CODBCFieldInfo> m_fields;
  std::vector<qvdb_detail::RowBuffer> m_rows;  // snapshot: all rows; forward-only: the current
  std::unique_ptr<qvdb_detail::ParamSet> m_params;
  std::vector<char> m_scratch;  // the read buffer of the row's cells
};

// --- prepared statement -----------------------------------------------------------------------
// A statement prepared once and executed many times with typed parameter values (not in the
// framework). Text values reach the driver through the connection's text API, so any character
// survives; a value never changes what the statement does.
class CDBStatement : public CObject, private CDatabase::Client {
  DECLARE_DYNAMIC(CDBStatement)
 public:
  explicit CDBStatement(CDatabase* pDatabase);
  ~CDBStatement() override;
  CDBStatement(const CDBStatement&) = delete;
  CDBStatement& operator=(const CDBStatement&) = delete;

  // Prepares the statement (closing one prepared before). Throws CDBException when the
  // database is not open or the driver refuses.
  void Prepare(LPCTSTR lpszSQL);
  // As CRecordset::SetParam; kept across executions until replaced or cleared.
  void SetParam(int nIndex, const CDBVariant& value, SWORD nSQLType = 0, SQLULEN nColumnSize = 0,
                SWORD nDecimalDigits = 0);
  // A text value (null: SQL NULL), bound as SetParam binds a string variant; the text is
  // converted once into a buffer the statement keeps, so re-binding allocates nothing.
  void SetTextParam(int nIndex, LPCTSTR lpszText, SWORD nSQLType = 0, SQLULEN nColumnSize = 0,
                    SWORD nDecimalDigits = 0);
  // Forgets every value (the buffers stay for the next ones).
  void ClearParams();
  // Executes with the parameters set; returns the rows affected (-1 when the driver cannot
  // tell). Throws CDBException when nothing is prepared, a parameter is missing, or the driver
  // refuses.
  SQLLEN Execute();
  void Close();
  BOOL IsPrepared() const { return m_hstmt != nullptr; }

 private:
  void DatabaseClosing() override { Close(); }

  CDatabase* m_pDatabase;
  HSTMT m_hstmt = nullptr;
  std::unique_ptr<qvdb_detail::ParamSet> m_params;
  // Whether m_hstmt holds the bindings of the set's last Bind, and how many it bound.
  bool m_paramsBound = false;
  size_t m_boundCount = 0;
};
