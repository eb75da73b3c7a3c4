// The version table in a database (SQLite and PostgreSQL) and as a native discipline's XML file:
// the first login creates it with row 1 and no message; a newer revision by an administrator
// posts to the message centre and appends a row, by another user nothing happens; a newer
// stored major version warns an administrator and appends nothing; Cancel to the upgrade
// question appends no row, so it is asked again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/File/fileDictTestSupport.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Manager/ftmTesting.h"
#include "MicroStation/Server/disciplines.h"
#include "host/output/MessageCenter.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include <fstream>
#include "qvDB/qvDB.h"
#include "qvDB/qvDBTesting.h"

namespace T = ftmText;

namespace {

// One stored row: number, installed version.
struct Row {
  int number;
  std::string installed;
  bool operator==(Row const&) const = default;
};

// The checks shared by both stores, over a store that can set and read its rows.
class VersionChecks {
 public:
  virtual ~VersionChecks() = default;
  virtual void seed(std::string const& installed) = 0;
  virtual std::vector<Row> rows() = 0;
  virtual std::u16string table() = 0;

  void run(fileDictTest::BoxFixture& f) {
    UserProfile admin{}, other{};
    std::strcpy(admin.cFullNameA, "Ann O'Neil");  // a quote in a value
    admin.ulPrivileges = USERPRIV_Administrator;
    std::strcpy(other.cFullNameA, "Bob");

    // First login: the table with row 1 and no message.
    ASSERT_EQ(ftm_updateKTSVersionTable(table().c_str(), &admin), 0);
    EXPECT_EQ(rows(), (std::vector<Row>{{1, "8.01.80"}}));
    EXPECT_EQ(dlgHost_shownCount(), 0);
    // The same version again: nothing added.
    EXPECT_EQ(ftm_updateKTSVersionTable(table().c_str(), &admin), 0x8000) << "nothing to do";
    EXPECT_EQ(rows().size(), 1u);

    // A newer revision: another user changes nothing, an administrator gets the message.
    seed("8.01.79");
    EXPECT_EQ(ftm_updateKTSVersionTable(table().c_str(), &other), 0x8000) << "not an administrator: nothing done";
    EXPECT_EQ(rows(), (std::vector<Row>{{1, "8.01.79"}}));
    mdlOutput_clearMessageCenter();
    const int posted = outputHost_messageCenterCount();
    ASSERT_EQ(ftm_updateKTSVersionTable(table().c_str(), &admin), 0);
    EXPECT_EQ(rows(), (std::vector<Row>{{1, "8.01.79"}, {2, "8.01.80"}}));
    EXPECT_EQ(outputHost_messageCenterCount(), posted + 1);
    EXPECT_EQ(dlgHost_shownCount(), 0);

    // A newer stored major version: the warning, no row.
    seed("9.00.00");
    gSettings.config.bWarnMajorUpgrade = 1;
    EXPECT_EQ(ftm_updateKTSVersionTable(table().c_str(), &admin), 0x8000) << "a warning, no row";
    gSettings.config.bWarnMajorUpgrade = 0;
    EXPECT_EQ(rows(), (std::vector<Row>{{1, "9.00.00"}}));
    EXPECT_TRUE(f_shown(f, u"A newer major version of Quorvex (v9.00.00) than the current one (v8.01.80)"));

    // An older minor version: the question; Cancel adds nothing, OK adds the row.
    seed("8.00.80");
    dlgHost_pushAnswer(4);
    EXPECT_EQ(ftm_updateKTSVersionTable(table().c_str(), &admin), 0x8000) << "cancelled: nothing added";
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_TRUE(f_shown(f, u"New version: v8.01.80\nOld version: v8.00.80"));
    dlgHost_pushAnswer(3);
    ASSERT_EQ(ftm_updateKTSVersionTable(table().c_str(), &admin), 0);
    EXPECT_EQ(rows(), (std::vector<Row>{{1, "8.00.80"}, {2, "8.01.80"}}));
  }

 private:
  static bool f_shown(fileDictTest::BoxFixture&, std::u16string_view text) {
    for (int i = 0; i < dlgHost_shownCount(); ++i) {
      DlgHostMessageBox b{};
      if (dlgHost_getShownBox(i, &b) && std::u16string_view(b.text).find(text) != std::u16string_view::npos) return true;
    }
    return false;
  }
};

class FtmVersionDatabase : public qvdbtest::DriverTest, public VersionChecks {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    if (IsSkipped()) return;
    box.SetUpBoxes();
    gSettings.login.Type = LOGINTYPE_Database;
    name = Table("KTS_Version");
  }
  void TearDown() override {
    box.TearDownBoxes();
    DriverTest::TearDown();
  }
  void seed(std::string const& installed) override {
    Exec(u"DELETE FROM " + name);
    Exec(u"INSERT INTO " + name + u" VALUES (1, 'x', 'y', '" + qvdbtest::w(installed) + u"', 'v')");
  }
  std::vector<Row> rows() override {
    std::vector<Row> out;
    uint16_t cursor = 0;
    const std::u16string select = u"SELECT Report_Number, Installed_Version, User_Name FROM " + name + u" ORDER BY Report_Number";
    if (qvDB_openCursorWithID(&cursor, select.c_str()) != 0) return out;
    MS_sqlda row{};
    while (qvDB_fetchRowByID(&row, cursor) == 0) {
      out.push_back({std::stoi(qvdbtest::n(row.value[0])), qvdbtest::n(row.value[1])});
      qvDB_freeSQLDADescriptor(&row);
    }
    qvDB_closeCursorByID(cursor);
    return out;
  }
  std::u16string table() override { return name; }

  struct Boxes : fileDictTest::BoxFixture {
    void SetUpBoxes() { SetUp(); }
    void TearDownBoxes() { TearDown(); }
    void TestBody() override {}
  } box;
  std::u16string name;
};

TEST_P(FtmVersionDatabase, TheVersionTableGrowsByTheComparisonRules) {
  run(box);
  // The host version column is there and the user's name kept its quote.
  uint16_t cursor = 0;
  ASSERT_EQ(qvDB_openCursorWithID(&cursor, (u"SELECT User_Name, MS_Version FROM " + name).c_str()), 0);
  MS_sqlda row{};
  ASSERT_EQ(qvDB_fetchRowByID(&row, cursor), 0);
  qvDB_freeSQLDADescriptor(&row);
  ASSERT_EQ(qvDB_fetchRowByID(&row, cursor), 0);
  EXPECT_EQ(qvdbtest::n(row.value[0]), "Ann O'Neil");
  EXPECT_EQ(qvdbtest::n(row.value[1]).substr(0, 1), "v");
  qvDB_freeSQLDADescriptor(&row);
  qvDB_closeCursorByID(cursor);
}

INSTANTIATE_TEST_SUITE_P(Drivers, FtmVersionDatabase, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

class FtmVersionXml : public ftmTest::FtmNative, public VersionChecks {
 protected:
  std::string path() { return dir / "Civil/KTS_Version.xml"; }
  void seed(std::string const& installed) override {
    std::ofstream(path(), std::ios::binary) << ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PlatformVersions><Row Report_Number=\"1\" "
                               "User_Name=\"x\" Action_Date=\"y\" Installed_Version=\"" + installed +
                                   "\" MS_Version=\"v\"/></PlatformVersions>\n");
  }
  std::vector<Row> rows() override {
    std::vector<Row> out;
    const std::string xml = rt::testing::readBytes(path());
    for (size_t at = xml.find("<Row "); at != std::string::npos; at = xml.find("<Row ", at + 1)) {
      auto attr = [&](std::string const& name) {
        const size_t b = xml.find(name + "=\"", at) + name.size() + 2;
        return xml.substr(b, xml.find('"', b) - b);
      };
      out.push_back({std::stoi(attr("Report_Number")), attr("Installed_Version")});
    }
    return out;
  }
  std::u16string table() override { return u"KTS_Version"; }
};

TEST_F(FtmVersionXml, TheVersionFileGrowsByTheComparisonRules) {
  run(*this);
  const std::string xml = rt::testing::readBytes(path());
  EXPECT_NE(xml.find("<PlatformVersions>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("User_Name=\"Ann O'Neil\""), std::string::npos) << xml;
}

}  // namespace
