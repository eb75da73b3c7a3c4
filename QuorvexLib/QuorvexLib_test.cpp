// libQuorvexLib.so in a program that links it and NorlithLib only: a feature table made by the
// library's creation entry point, then synchronised between two SQLite databases named by File
// DSNs through the 8-bit form, read back on the other side through NorlithLib's database layer.
// Every block NorlithLib handed to the library went back to NorlithLib, which its heap count
// confirms. (The SQLite3 driver is the system's, or the one scripts/test-env registers.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "MicroStation/Server/serverFeatureTable.h"
#include "MicroStation/Server/serverSync.h"
#include "NorlithLib_testing.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDB/qvDBWin.h"

namespace {

class QuorvexLibSync : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_dir.path().empty());
    for (const char* name : {"source", "copy"}) {
      FILE* f = std::fopen(Dsn(name).c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fprintf(f, "[ODBC]\nDRIVER=SQLite3\nDatabase=%s\n", m_dir.file(std::string(name) + ".db").c_str());
      std::fclose(f);
    }
    Attach("source");
    char error[512] = "";
    ASSERT_EQ(featureTableDB_createFeatureTableA("Table_Roads", nullptr, error), 0) << error;
    Exec("INSERT INTO Table_Roads (Feature, Id, ParentId) VALUES ('Kerb', 1, 0)");
    Exec("CREATE TABLE iTable_Roads (Report_Number INTEGER, Action VARCHAR(255))");
    Exec("INSERT INTO iTable_Roads VALUES (1, 'Roads of the site')");
    ASSERT_EQ(featureTableDB_createFeatureTableA("Table_Rail", "VARCHAR(2000)", error), 0) << error;
  }
  void TearDown() override { qvDBWin_disconnectDatabase(); }

  std::string Dsn(const std::string& name) const { return m_dir.file(name + ".dsn"); }
  void Attach(const std::string& name) {
    ASSERT_EQ(qvDBWin_attachDatabaseA(("FileDSN=" + Dsn(name)).c_str()), 0) << name;
  }
  void Exec(const std::string& sql) { ASSERT_EQ(qvDBWin_processSQLA(sql.c_str()), 0) << sql; }

  // The destination's tables, sorted and joined by ",".
  std::string Copied() {
    Attach("copy");
    WChar** tables = nullptr;
    int count = 0;
    std::vector<std::string> names;
    if (qvDBWin_describeDatabaseW(&tables, &count))
      for (int i = 0; i < count; ++i) {
        const std::u16string name = tables[i];
        names.emplace_back(name.begin(), name.end());
      }
    qvDBWin_freeStringsArrayW(tables, count);
    std::sort(names.begin(), names.end());
    std::string out;
    for (auto const& name : names) out += (out.empty() ? "" : ",") + name;
    return out;
  }

  norlithTest::HeapBalance m_balance;  // first: checked after the database is detached
  rt::testing::TempDir m_dir;
};

TEST_F(QuorvexLibSync, TablesMadeByTheLibraryAreSynchronisedByFileDsn) {
  char message[512] = "";
  EXPECT_EQ(featureTableMgr_synchroniseDatabasesA(Dsn("source").c_str(), Dsn("copy").c_str(), "roads", nullptr,
                                                  nullptr, message),
            0);
  EXPECT_STREQ(message, "One feature table was successfully synchronised.");
  EXPECT_EQ(Copied(), "Table_Roads,iTable_Roads");
  // The row arrived, under the table's 15 columns.
  uint16_t cursor = 0;
  ASSERT_EQ(qvDBWin_openCursorWithIDA(&cursor, "SELECT * FROM Table_Roads;"), 0);
  MS_sqldaA row{};
  ASSERT_TRUE(qvDBWin_fetchRowByIDA(&row, cursor));
  EXPECT_EQ(row.numColumns, 15);
  EXPECT_STREQ(row.value[0], "Kerb");
  qvDBWin_freeSQLDADescriptorA(&row);
  qvDBWin_closeCursorWithID(cursor);

  // Without an include list the 8-bit form selects nothing; with both names both are copied.
  EXPECT_EQ(featureTableMgr_synchroniseDatabasesA(Dsn("source").c_str(), Dsn("copy").c_str(), nullptr, nullptr,
                                                  nullptr, message),
            0);
  EXPECT_STREQ(message, "0 feature tables were successfully synchronised.");
  EXPECT_EQ(featureTableMgr_synchroniseDatabasesA(Dsn("source").c_str(), Dsn("copy").c_str(), "Roads; Rail", "",
                                                  nullptr, message),
            0);
  EXPECT_STREQ(message, "2 feature tables were successfully synchronised.");
  EXPECT_EQ(Copied(), "Table_Rail,Table_Roads,iTable_Roads");
}

TEST_F(QuorvexLibSync, ATableThatExistsIsRefusedWithTheDriversText) {
  char error[512] = "";
  EXPECT_NE(featureTableDB_createFeatureTableA("Table_Roads", nullptr, error), 0);
  EXPECT_NE(std::string(error).find("Table_Roads"), std::string::npos) << error;
  // Without an error buffer the failure is still returned.
  EXPECT_NE(featureTableDB_createFeatureTableA("Table_Roads", nullptr, nullptr), 0);
}

TEST_F(QuorvexLibSync, ASourceThatCannotBeAttachedIsNamed) {
  char message[512] = "";
  EXPECT_NE(featureTableMgr_synchroniseDatabasesA(m_dir.file("none.dsn").c_str(), Dsn("copy").c_str(), "Roads",
                                                  nullptr, nullptr, message),
            0);
  EXPECT_EQ(std::string(message).rfind("WARNING: Could not attach to database 'FileDSN=", 0), 0u) << message;
}

}  // namespace
