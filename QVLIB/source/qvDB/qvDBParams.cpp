// qvDBParams: statements with bound values (see qvDBParams.h), prepared on the one connection.
#include "qvDB/qvDBParams.h"

#include <memory>
#include <string>
#include <vector>

#include "qvDB/qvDBSql.h"
#include "qvDB/qvDBWinConnection.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

// The statement kept prepared: its text and the driver's handle. The handle closes itself when
// the database closes (CDBStatement is a client of the database).
struct Prepared {
  std::u16string text;
  std::unique_ptr<CDBStatement> statement;
  long rowsAffected = -1;
  std::vector<qvdb::InsertColumn> columns;  // kept from one call to the next: no allocation per call
};

Prepared& prepared() {
  static Prepared p;
  return p;
}

}  // namespace

extern "C" {

QV_EXPORT int qvDB_processSQLWithParameters(WCharCP statement, QVDB_PARAMETER const* parameters, int count) {
  if (!statement || !*statement || count < 0 || (count > 0 && !parameters)) return kError;
  CDBWinConnection& c = qvDBWin_connection();
  Prepared& p = prepared();
  std::vector<qvdb::InsertColumn>& columns = p.columns;
  columns.clear();
  for (int i = 0; i < count; ++i) columns.push_back({u"", parameters[i].value, parameters[i].sqlType, 0, 0});
  try {
    if (!p.statement || !p.statement->IsPrepared() || p.text != statement) {
      p.text.clear();
      p.statement = std::make_unique<CDBStatement>(&c.m_database);
      p.statement->Prepare(statement);
      p.text = statement;
    }
    qvdb::bindColumns(*p.statement, columns);
    p.rowsAffected = static_cast<long>(p.statement->Execute());
  } catch (const CDBException& e) {
    p.text.clear();
    p.statement.reset();
    return c.FileDBException(e, statement);
  } catch (const CException& e) {
    p.text.clear();
    p.statement.reset();
    c.FileException(e, kError);
    return kError;
  }
  return 0;
}

QV_EXPORT long qvDB_getLastRowsAffected(void) { return prepared().rowsAffected; }

}  // extern "C"
