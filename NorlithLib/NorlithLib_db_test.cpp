// The database layer as NorlithLib carries it, on a SQLite database file of the test's own (the
// driver registered by scripts/test-env): statements, cursors in both text forms, whole tables,
// the 8-bit and wide utility pairs and the row count, all through the library's exports. Every
// block the layer hands out goes back through the library's free functions, which its heap count
// confirms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "NorlithLib_testing.h"
#include "nlDatabase.h"
#include "nlStringDynamic.h"
#include "platform/testing/rt_temp_dir.h"
#include "base/nlStatus.h"

using nl::kError;

namespace {

using norlithTest::HeapBalance;

class NorlithLibDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_dir.path().empty());
    const std::string connect = "DRIVER={SQLite3};Database=" + m_dir.file("norlith.db") + ";";
    ASSERT_EQ(qvDBWin_attachDatabaseA(connect.c_str()), 0);
    Exec("CREATE TABLE parts (id INTEGER, name VARCHAR(40), note VARCHAR(40))");
    Exec("CREATE TABLE empty_parts (id INTEGER)");
    // Values go into the literals through the library's own escaping.
    const char* rows[][3] = {{"1", "O'Brien", "Zo\xC3\xAB"}, {"2", "Smith", ""}};
    for (const auto& row : rows) {
      char name[64], note[64];
      ASSERT_EQ(qvDBUtils_convertStringA(name, row[1]), 0);
      ASSERT_EQ(qvDBUtils_convertStringA(note, row[2]), 0);
      Exec(std::string("INSERT INTO parts VALUES (") + row[0] + ", '" + name + "', '" + note + "')");
    }
  }

  void TearDown() override { qvDBWin_disconnectDatabase(); }

  void Exec(const std::string& sql) { ASSERT_EQ(qvDBWin_processSQLA(sql.c_str()), 0) << sql; }

  HeapBalance m_balance;  // first: checked after the database is detached
  rt::testing::TempDir m_dir;
};

constexpr char kSelect[] = "SELECT id, name, note FROM parts ORDER BY id;";

TEST_F(NorlithLibDatabase, RowsReadTheSameInBothTextForms) {
  uint16_t cursor = 0;
  ASSERT_EQ(qvDBWin_openCursorWithIDA(&cursor, kSelect), 0);
  MS_sqldaA row{};
  ASSERT_TRUE(qvDBWin_fetchRowByIDA(&row, cursor));
  // The 8-bit value lookup points into the descriptor and ignores case, as the wide one does.
  char* name = qvDBUtils_getSqlColumnDataPA(&row, "NAME");
  EXPECT_STREQ(name, "O'Brien");
  EXPECT_EQ(name, row.value[1]);
  EXPECT_EQ(qvDBUtils_getSqlColumnDataPA(&row, "absent"), nullptr);
  EXPECT_TRUE(qvDBUtils_findSqlColumnNameA(&row, "Note"));
  EXPECT_FALSE(qvDBUtils_findSqlColumnNameA(&row, "absent"));
  char* valuesA = qvDBUtils_getColumnValuesListA(&row);
  EXPECT_STREQ(valuesA, "1, 'O''Brien', 'Zo\xC3\xAB'");
  EXPECT_EQ(nlStringDynamic_freeA(&valuesA), 0);
  EXPECT_EQ(valuesA, nullptr);
  // A second fetch into the same descriptor frees the first row's texts.
  ASSERT_TRUE(qvDBWin_fetchRowByIDA(&row, cursor));
  EXPECT_STREQ(qvDBUtils_getSqlColumnDataPA(&row, "id"), "2");
  EXPECT_FALSE(qvDBWin_fetchRowByIDA(&row, cursor));
  qvDBWin_freeSQLDADescriptorA(&row);
  EXPECT_TRUE(qvDBWin_closeCursorWithID(cursor));

  ASSERT_EQ(qvDBWin_openCursorWithIDW(&cursor, u"SELECT id, name, note FROM parts ORDER BY id;"), 0);
  MS_sqlda wide{};
  ASSERT_TRUE(qvDBWin_fetchRowByIDW(&wide, cursor));
  WCharP valuesW = qvDBUtils_getColumnValuesListW(&wide);
  EXPECT_EQ(std::u16string(valuesW), u"1, 'O''Brien', 'Zo\u00eb'");
  EXPECT_EQ(qvDBUtils_freeList(&valuesW), 0);
  EXPECT_EQ(valuesW, nullptr);
  WCharP names = qvDBUtils_getColumnNamesList(&wide);
  EXPECT_EQ(std::u16string(names), u"id, name, note");
  EXPECT_EQ(qvDBUtils_freeList(&names), 0);
  EXPECT_EQ(qvDBUtils_freeList(&names), kError);  // nothing left to free
  EXPECT_EQ(std::u16string(qvDBUtils_getSqlColumnDataPW(&wide, u"Name")), u"O'Brien");
  EXPECT_TRUE(qvDBUtils_findSqlColumnNameW(&wide, u"ID"));
  WChar noteW[64];
  EXPECT_EQ(qvDBUtils_getSqlColumnStringW(&wide, u"note", noteW), 0);
  EXPECT_EQ(std::u16string(noteW), u"Zo\u00eb");
  // The plug-in's 8-bit column read: a wide descriptor into 8-bit text.
  char noteA[64];
  EXPECT_EQ(qvDBUtils_getSqlColumnStringA(&wide, "NOTE", noteA), 0);
  EXPECT_STREQ(noteA, "Zo\xC3\xAB");
  EXPECT_EQ(qvDBUtils_getSqlColumnStringA(&wide, "absent", noteA), kError);
  EXPECT_STREQ(noteA, "");
  qvDBWin_freeSQLDADescriptorW(&wide);
  EXPECT_TRUE(qvDBWin_closeCursorWithID(cursor));
}

TEST_F(NorlithLibDatabase, RowCountsAndMinusOneWhenNoCursorOpens) {
  struct Case {
    const char* table;
    int32_t rows;
  };
  const Case cases[] = {
      {"parts", 2},
      {"PARTS", 2},
      {"empty_parts", 0},
      {"missing", -1},
      {"", -1},
      // A name that is not an identifier never reaches the statement.
      {"parts; DROP TABLE parts", -1},
      {"parts'", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvDBUtils_getNumTableRowsA(c.table), c.rows) << c.table;
    const std::u16string wide(c.table, c.table + std::char_traits<char>::length(c.table));
    EXPECT_EQ(qvDBUtils_getNumTableRowsW(wide.c_str()), c.rows) << c.table;
  }
  EXPECT_EQ(qvDBUtils_getNumTableRowsA(nullptr), -1);
  EXPECT_EQ(qvDBUtils_getNumTableRowsW(nullptr), -1);
  EXPECT_TRUE(qvDBWin_findTableA("parts"));
  qvDBWin_disconnectDatabase();
  EXPECT_EQ(qvDBUtils_getNumTableRowsA("parts"), -1);
}

TEST_F(NorlithLibDatabase, TablesAndDescriptionsGoBackThroughTheLibrary) {
  char** tables = nullptr;
  int count = 0;
  ASSERT_TRUE(qvDBWin_describeDatabaseA(&tables, &count));
  std::vector<std::string> names(tables, tables + count);
  EXPECT_EQ(names, (std::vector<std::string>{"parts", "empty_parts"}));  // catalog order
  qvDBWin_freeStringsArrayA(tables, count);

  WChar** wideTables = nullptr;
  ASSERT_TRUE(qvDBWin_describeDatabaseW(&wideTables, &count));
  EXPECT_EQ(count, 2);
  qvDBWin_freeStringsArrayW(wideTables, count);

  MS_sqldaA description{};
  ASSERT_EQ(qvDBWin_describeTableA(&description, "parts"), 0);
  ASSERT_EQ(description.numColumns, 3);
  EXPECT_STREQ(description.name[2], "note");
  qvDBWin_freeSQLDADescriptorA(&description);
  EXPECT_EQ(description.name, nullptr);

  MS_sqlda* rows = nullptr;
  WChar error[512] = u"";
  ASSERT_EQ(qvDBWin_readEntireTable(u"parts", &rows, &count, error), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::u16string(qvDBUtils_getSqlColumnDataPW(&rows[1], u"name")), u"Smith");
  EXPECT_EQ(qvDBWin_freeEntireTable(&rows, count), 0);
  EXPECT_EQ(rows, nullptr);
}

// The pairs of the text utilities: the 8-bit form of each does what the wide one does, except
// that the plug-in's 8-bit table-name conversion keeps single quotes.
TEST(NorlithLibDatabaseUtilities, TextPairs) {
  struct Case {
    const char* text;
    const char* literal;
    const char* tableA;
    const char16_t* tableW;
  };
  const Case cases[] = {
      {"don't\nstop", "don''tstop", "don't\nstop", u"dont\nstop"},
      {"Report 1.2", "Report 1.2", "Report_1#2", u"Report_1#2"},
      {"it's (old)", "it''s (old)", "it's_#old#", u"its_#old#"},
  };
  for (const Case& c : cases) {
    const std::u16string wide(c.text, c.text + std::char_traits<char>::length(c.text));
    char literalA[64];
    WChar literalW[64];
    EXPECT_EQ(qvDBUtils_convertStringA(literalA, c.text), 0);
    EXPECT_STREQ(literalA, c.literal);
    EXPECT_EQ(qvDBUtils_convertStringW(literalW, wide.c_str()), 0);
    EXPECT_EQ(std::u16string(literalW), std::u16string(c.literal, c.literal + std::strlen(c.literal)));
    char tableA[64];
    WChar tableW[64];
    std::strcpy(tableA, c.text);
    std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, tableW);
    EXPECT_EQ(qvDBUtils_convertTableNameA(tableA), 0);
    EXPECT_STREQ(tableA, c.tableA);
    EXPECT_EQ(qvDBUtils_convertTableNameW(tableW), 0);
    EXPECT_EQ(std::u16string(tableW), c.tableW);
  }
  char out[8];
  EXPECT_EQ(qvDBUtils_convertStringA(out, nullptr), kError);
  EXPECT_EQ(qvDBUtils_convertStringW(nullptr, u"x"), kError);
}

}  // namespace
