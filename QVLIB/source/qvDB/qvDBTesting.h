// Test support of the database layer: one fixture that runs a test against both real drivers,
// the SQLite ODBC driver on a database file of the test's own and PostgreSQL through psqlODBC
// when QV_TEST_PG_CONNECT names a server (scripts/test-env starts one). Tables that a test names
// through Table() carry the process id on PostgreSQL, where test processes share one database,
// and are dropped at the end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDB/qvDBWin.h"

// psqlODBC leaks one error record (336 bytes) when the execution of a prepared statement fails
// with a missing relation; that leak is the driver's, not ours.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:psqlodbcw.so\n"; }

namespace qvdbtest {

struct DriverCase {
  const char* name;
  bool postgres;
};

inline const DriverCase kDrivers[] = {{"SQLite", false}, {"PostgreSQL", true}};

inline void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }

inline std::u16string w(const std::string& s) { return rt::fromUtf8(s); }
inline std::string n(std::u16string_view s) { return rt::toUtf8(s); }

// The connect text of a fresh SQLite database file in dir.
inline std::u16string sqliteConnect(const std::string& dir, const std::string& file = "test.db") {
  return w("DRIVER={SQLite3};Database=" + dir + "/" + file + ";");
}

// The PostgreSQL connect text, or empty when no server is configured.
inline std::u16string postgresConnect() {
  const char* pg = std::getenv("QV_TEST_PG_CONNECT");
  return pg && *pg ? w(pg) : std::u16string();
}

#define QVDB_SKIP_WITHOUT_POSTGRES()                                                                  \
  do {                                                                                                \
    if (::qvdbtest::postgresConnect().empty())                                                        \
      GTEST_SKIP() << "QV_TEST_PG_CONNECT is not set; run under scripts/test-env to test PostgreSQL"; \
  } while (0)

class DriverTest : public ::testing::TestWithParam<DriverCase> {
 protected:
  // A test that uses fixed table names runs on PostgreSQL in a database of its own.
  virtual bool PrivateDatabase() const { return false; }

  void SetUp() override {
    qvDBWin_resetForTests();
    if (GetParam().postgres) {
      QVDB_SKIP_WITHOUT_POSTGRES();
      connect_ = postgresConnect();
      suffix_ = "_" + std::to_string(getpid());
      if (PrivateDatabase()) {
        ASSERT_EQ(qvDBWin_attachDatabaseW(connect_.c_str()), 0);
        privateDb_ = w("qvtest" + suffix_);
        Exec(u"CREATE DATABASE " + privateDb_);
        const size_t at = connect_.find(u"Database=postgres;");
        ASSERT_NE(at, std::u16string::npos);
        serverConnect_ = connect_;
        connect_.replace(at, 18, u"Database=" + privateDb_ + u";");
      }
    } else {
      ASSERT_FALSE(dir_.path().empty());
      connect_ = sqliteConnect(dir_.path());
    }
    ASSERT_EQ(qvDBWin_attachDatabaseW(connect_.c_str()), 0);
  }

  void TearDown() override {
    if (!connect_.empty()) {
      // Back on the test's own database to drop what the test created.
      if (!qvDBWin_isConnected()) qvDBWin_attachDatabaseW(connect_.c_str());
      for (const std::u16string& t : created_)
        if (qvDBWin_findTableW(t.c_str())) qvDBWin_dropTableW(t.c_str(), nullptr);
    }
    if (!privateDb_.empty() && qvDBWin_attachDatabaseW(serverConnect_.c_str()) == 0)
      qvDBWin_processSQLW((u"DROP DATABASE " + privateDb_).c_str());
    qvDBWin_resetForTests();
  }

  bool postgres() const { return GetParam().postgres; }

  // A table name of this test (dropped at the end).
  std::u16string Table(const std::string& base) {
    std::u16string name = w(base + suffix_);
    created_.push_back(name);
    return name;
  }

  // Runs a statement that must succeed.
  void Exec(const std::u16string& sql) { ASSERT_EQ(qvDBWin_processSQLW(sql.c_str()), 0) << n(sql); }

  rt::testing::TempDir dir_;
  std::u16string connect_, serverConnect_, privateDb_;
  std::string suffix_;
  std::vector<std::u16string> created_;
};

}  // namespace qvdbtest
