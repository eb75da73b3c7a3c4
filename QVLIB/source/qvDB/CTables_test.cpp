// The catalog recordset on the real drivers: an empty database, tables and views listed with
// their five columns, and the refusals of its open.
#include "qvDB/CTables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "qvDB/qvDBTesting.h"

namespace {

using qvdbtest::n;
using qvdbtest::w;

// Every row of the catalog: table name -> table type.
std::map<std::string, std::string> readCatalog(CDatabase& db) {
  std::map<std::string, std::string> rows;
  CTables tables(&db);
  EXPECT_TRUE(tables.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly));
  for (; !tables.IsEOF(); tables.MoveNext()) rows[n(tables.m_strName.view())] = n(tables.m_strType.view());
  return rows;
}

TEST(CTables, AnEmptyDatabaseOpensAtItsEnd) {
  rt::testing::TempDir dir;
  CDatabase db;
  ASSERT_TRUE(db.OpenEx(CString(qvdbtest::sqliteConnect(dir.path())), CDatabase::noOdbcDialog));
  CTables tables(&db);
  EXPECT_EQ(tables.m_nFields, 5u);
  EXPECT_EQ(tables.GetDefaultSQL(), CString(u"!"));
  EXPECT_EQ(tables.GetDefaultConnect(), CString(u"ODBC;"));
  ASSERT_TRUE(tables.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly));
  EXPECT_TRUE(tables.IsBOF());
  EXPECT_TRUE(tables.IsEOF());
}

TEST(CTables, WithoutAnOpenDatabaseTheOpenIsRefused) {
  CDatabase db;
  CTables tables(&db);
  EXPECT_FALSE(tables.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly));
  EXPECT_FALSE(tables.IsOpen());
}

class CTablesDriver : public qvdbtest::DriverTest {};

TEST_P(CTablesDriver, ListsTablesAndViewsWithTheirColumns) {
  const std::u16string table = Table("Catalog Täble");
  const std::u16string view = w("catalog_view" + suffix_);
  Exec(u"CREATE TABLE \"" + table + u"\" (a INTEGER)");
  Exec(u"CREATE VIEW " + view + u" AS SELECT a FROM \"" + table + u"\"");

  CDatabase db;
  ASSERT_TRUE(db.OpenEx(CString(connect_), CDatabase::noOdbcDialog));
  std::map<std::string, std::string> rows = readCatalog(db);
  ASSERT_EQ(rows.count(n(table)), 1u);
  EXPECT_EQ(rows[n(table)], "TABLE");
  ASSERT_EQ(rows.count(n(view)), 1u);
  EXPECT_EQ(rows[n(view)], "VIEW");

  // The bound fields follow the row; the qualifier and owner are whatever the driver reports.
  CTables tables(&db);
  ASSERT_TRUE(tables.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly));
  ASSERT_FALSE(tables.IsEOF());
  EXPECT_FALSE(tables.m_strName.IsEmpty());
  EXPECT_EQ(tables.GetODBCFieldCount(), 5);
  tables.Close();
  db.Close();
  Exec(u"DROP VIEW " + view);
}

INSTANTIATE_TEST_SUITE_P(Drivers, CTablesDriver, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
