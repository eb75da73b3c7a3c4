// CTables: the catalog recordset. It owns the catalog call, its four restrictions, the five bound
// result columns and the open sequence around them; the recordset machinery (statement handle,
// row buffers, moves) is the database classes' (platform/db).
#include "qvDB/CTables.h"

IMPLEMENT_DYNAMIC(CTables, CRecordset)

namespace {

constexpr int kFieldCount = 5;
constexpr int kTextLength = 255;

LPCTSTR restriction(const CString& text) { return text.IsEmpty() ? nullptr : text.GetString(); }

}  // namespace

CTables::CTables(CDatabase* pDatabase) : CRecordset(pDatabase) { m_nFields = kFieldCount; }

CTables::~CTables() = default;

CString CTables::GetDefaultConnect() { return CString(u"ODBC;"); }

CString CTables::GetDefaultSQL() { return CString(u"!"); }

void CTables::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Text(pFX, u"table_qualifier", m_strQualifier, kTextLength, SQL_VARCHAR, 0);
  RFX_Text(pFX, u"table_owner", m_strOwner, kTextLength, SQL_VARCHAR, 0);
  RFX_Text(pFX, u"table_name", m_strName, kTextLength, SQL_VARCHAR, 0);
  RFX_Text(pFX, u"table_type", m_strType, kTextLength, SQL_VARCHAR, 0);
  RFX_Text(pFX, u"remarks", m_strRemarks, kTextLength, SQL_VARCHAR, 0);
}

BOOL CTables::Open(UINT nOpenType, LPCTSTR, DWORD) {
  return OpenWith(nOpenType, nullptr, noDirtyFieldCheck, [this](HSTMT) {
    return CallSQLTables(restriction(m_strQualifierParam), restriction(m_strOwnerParam),
                         restriction(m_strNameParam), restriction(m_strTypeParam));
  });
}
