// Database synchronisation from a SQLite or PostgreSQL source into a second SQLite database: the
// selection of feature and information tables by include and exclude lists, the messages, a
// written table read back on the other side, and a source that cannot be attached.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <clocale>
#include <vector>
#include <string>

#include "MicroStation/Server/serverSync.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBTesting.h"

using qvdbtest::DriverTest;
using qvdbtest::n;
using qvdbtest::w;

namespace {

class ServerSync : public DriverTest {
 protected:
  // A run without an include list copies every table of the source: on PostgreSQL the source is a
  // database of this test's own, where no other test's tables come and go.
  bool PrivateDatabase() const override { return true; }
  void SetUp() override {
    std::setlocale(LC_ALL, "C.UTF-8");
    DriverTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    destination_ = qvdbtest::sqliteConnect(dir_.path(), "copy.db");
    a_ = w("A" + suffix_), b_ = w("B" + suffix_);
    for (const char* t : {"Table_A", "iTable_A", "Table_B", "table_c"}) {
      std::u16string name = Table(t);
      Exec(u"CREATE TABLE " + name + u" (Id INTEGER, Feature VARCHAR(255));");
      Exec(u"INSERT INTO " + name + u" VALUES (1, 'row of " + name + u"');");
    }
  }
  void TearDown() override {
    qvDBWin_attachDatabaseW(connect_.c_str());
    DriverTest::TearDown();
  }

  // The tables of the destination whose names hold this test's suffix, in the database's order.
  std::string Copied() {
    EXPECT_EQ(qvDBWin_attachDatabaseW(destination_.c_str()), 0);
    WChar** tables = nullptr;
    int count = 0;
    std::vector<std::string> names;
    if (qvDBWin_describeDatabaseW(&tables, &count))
      for (int i = 0; i < count; ++i) {
        std::string name = n(tables[i]);
        if (!suffix_.empty() && name.size() > suffix_.size() &&
            name.compare(name.size() - suffix_.size(), suffix_.size(), suffix_) == 0)
          name.resize(name.size() - suffix_.size());
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        names.push_back(name);
      }
    qvDBWin_freeStringsArrayW(tables, count);
    std::sort(names.begin(), names.end());
    std::string out;
    for (auto const& name : names) out += (out.empty() ? "" : ",") + name;
    return out;
  }

  std::string Sync(const char16_t* include, const char16_t* exclude, int* status = nullptr) {
    WChar message[512] = {0};
    int s = featureTableMgr_synchroniseByConnectString(connect_.c_str(), destination_.c_str(), include, exclude,
                                                       nullptr, message);
    if (status) *status = s;
    return n(message);
  }

  std::u16string destination_, a_, b_;
};

TEST_P(ServerSync, FeatureAndInformationTablesAreCopiedAndCounted) {
  // PostgreSQL folds regular names to lower case, so there "table_c" cannot be told from a
  // feature table and is copied too.
  int status = -1;
  const char* many = postgres() ? "3 feature tables were successfully synchronised."
                                : "2 feature tables were successfully synchronised.";
  EXPECT_EQ(Sync(nullptr, nullptr, &status), many);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Copied(), postgres() ? "itable_a,table_a,table_b,table_c" : "itable_a,table_a,table_b");
  // The copied rows are there, and a second run replaces them rather than adding to them.
  EXPECT_EQ(qvDB_getNumTableRows((u"Table_" + b_).c_str()), 1);
  ASSERT_EQ(qvDBWin_attachDatabaseW(connect_.c_str()), 0);
  EXPECT_EQ(Sync(nullptr, nullptr), many);
  ASSERT_EQ(qvDBWin_attachDatabaseW(destination_.c_str()), 0);
  EXPECT_EQ(qvDB_getNumTableRows((u"Table_" + b_).c_str()), 1);
}

TEST_P(ServerSync, IncludeAndExcludeListsChooseByShortName) {
  struct Case {
    const char* include;
    const char* exclude;
    const char* message;
    const char* copied;
  } cases[] = {
      {"A", nullptr, "One feature table was successfully synchronised.", "itable_a,table_a"},
      {"B; x", "A", "One feature table was successfully synchronised.", "table_b"},
      {"A,B", "B", "One feature table was successfully synchronised.", "itable_a,table_a"},
      {"", nullptr, "0 feature tables were successfully synchronised.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.include ? c.include : "(none)") + " / " + (c.exclude ? c.exclude : "(none)"));
    // Each case into a fresh destination.
    destination_ = qvdbtest::sqliteConnect(dir_.path(), std::string("copy") + std::to_string(&c - cases) + ".db");
    ASSERT_EQ(qvDBWin_attachDatabaseW(connect_.c_str()), 0);
    auto list = [&](const char* l) {
      if (!l) return std::u16string();
      std::u16string out;
      for (char ch : std::string(l)) {
        out += char16_t(ch);
        if (ch == 'A' || ch == 'B') out += w(suffix_);
      }
      return out;
    };
    std::u16string in = list(c.include), out = list(c.exclude);
    EXPECT_EQ(Sync(c.include ? in.c_str() : nullptr, c.exclude ? out.c_str() : nullptr), c.message);
    EXPECT_EQ(Copied(), c.copied);
  }
}

TEST_P(ServerSync, TheNarrowFormWithoutAnIncludeListCopiesNothing) {
  // The File DSN of the destination.
  std::string dsn = dir_.path() + "/copy.dsn";
  FILE* f = std::fopen(dsn.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "[ODBC]\nDRIVER=SQLite3\nDatabase=%s/copy.db\n", dir_.path().c_str());
  std::fclose(f);
  char message[512] = {0};
  // The source by a File DSN is the SQLite run's only; PostgreSQL is reached by connect string.
  if (postgres()) GTEST_SKIP() << "the source File DSN is a SQLite one";
  std::string source = dir_.path() + "/source.dsn";
  f = std::fopen(source.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "[ODBC]\nDRIVER=SQLite3\nDatabase=%s/test.db\n", dir_.path().c_str());
  std::fclose(f);
  EXPECT_EQ(featureTableMgr_synchroniseDatabasesA(source.c_str(), dsn.c_str(), nullptr, nullptr, nullptr, message), 0);
  EXPECT_STREQ(message, "0 feature tables were successfully synchronised.");
  EXPECT_EQ(featureTableMgr_synchroniseDatabasesA(source.c_str(), dsn.c_str(), "B", nullptr, nullptr, message), 0);
  EXPECT_STREQ(message, "One feature table was successfully synchronised.");
}

TEST_P(ServerSync, AFileDsnPathIsOnePathWhateverItHolds) {
  if (postgres()) GTEST_SKIP() << "the source File DSN is a SQLite one";
  // A folder whose name holds ';' and '=': braced, the path cannot add an attribute (the
  // databases themselves lie outside it, as the File DSN's own lines are not ours to brace).
  const std::string folder = dir_.path() + "/odd;DRIVER=none";
  std::filesystem::create_directories(folder);
  std::string source = folder + "/source.dsn", copy = folder + "/copy.dsn";
  for (auto [dsn, db] : {std::pair{source, dir_.path() + "/test.db"}, std::pair{copy, dir_.path() + "/odd-copy.db"}}) {
    FILE* f = std::fopen(dsn.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "[ODBC]\nDRIVER=SQLite3\nDatabase=%s\n", db.c_str());
    std::fclose(f);
  }
  WChar message[512] = {0};
  const std::u16string include = u"B" + w(suffix_);
  EXPECT_EQ(featureTableMgr_synchroniseDatabasesW(w(source).c_str(), w(copy).c_str(), include.c_str(), nullptr, nullptr,
                                                  message),
            0);
  EXPECT_EQ(n(message), "One feature table was successfully synchronised.");
  EXPECT_TRUE(std::filesystem::exists(dir_.path() + "/odd-copy.db"));
  // A '}' would end the braces: such a path is refused, and named.
  const std::u16string bad = w(dir_.path() + "/a}b.dsn");
  EXPECT_NE(featureTableMgr_synchroniseDatabasesW(bad.c_str(), w(copy).c_str(), nullptr, nullptr, nullptr, message), 0);
  EXPECT_EQ(n(message), "ERROR: The File DSN path '" + n(bad) + "' cannot be used: it holds '}' or a control character.");
}

TEST_P(ServerSync, ASourceThatCannotBeAttachedIsNamed) {
  WChar message[512] = {0};
  std::u16string bad = u"DRIVER={No Such Driver};Database=x;";
  EXPECT_NE(featureTableMgr_synchroniseByConnectString(bad.c_str(), destination_.c_str(), nullptr, nullptr, nullptr,
                                                       message),
            0);
  EXPECT_EQ(n(message).rfind("WARNING: Could not attach to database 'DRIVER={No Such Driver};Database=x;'", 0), 0u)
      << n(message);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ServerSync, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
