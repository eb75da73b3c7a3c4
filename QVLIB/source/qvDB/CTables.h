// CTables: the catalog recordset, a recordset over the ODBC catalog function that lists tables.
//
// The connection layer (qvDBWin) opens one to list the tables of the attached database or to
// look one up, reads it forward to its end or to the first match, and destroys it. Every table
// of every type the driver reports is listed: the four restrictions stay empty.
#pragma once

#include "host/text/HostTypes.h"
#include "platform/db/mfc_db.h"

class QV_EXPORT CTables : public CRecordset {
  DECLARE_DYNAMIC(CTables)
 public:
  explicit CTables(CDatabase* pDatabase);
  ~CTables() override;

  // Runs the catalog call (restrictions passed as null when empty, called again while the
  // driver is still executing) and moves to the first row. Only the open type is used. FALSE
  // when no statement handle can be had; a failing call closes the recordset and throws its
  // CDBException on to the caller.
  BOOL Open(UINT nOpenType = snapshot, LPCTSTR lpszSQL = nullptr, DWORD dwOptions = readOnly) override;

  CString GetDefaultConnect() override;
  // "!": the marker of a catalog call instead of a statement.
  CString GetDefaultSQL() override;
  // The five result columns as text columns of SQL type 12, at most 255 characters.
  void DoFieldExchange(CFieldExchange* pFX) override;

  // The current row.
  CString m_strQualifier;  // "table_qualifier"
  CString m_strOwner;      // "table_owner"
  CString m_strName;       // "table_name"
  CString m_strType;       // "table_type"
  CString m_strRemarks;    // "remarks"

  // Restrictions of the catalog call: catalog, schema, table name and table type.
  CString m_strQualifierParam;
  CString m_strOwnerParam;
  CString m_strNameParam;
  CString m_strTypeParam;
};
