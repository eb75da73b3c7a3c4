// The HTML export through the real Dictasheet program: the demo standard's dictionary becomes a
// page; two tables are named after the store and the control file holds the lines the tool
// reads (a full name with a comma cannot break a line); a missing tool is reported and nothing
// is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Manager/ftmTesting.h"
#include "host/config/mdlSystemCfgVar.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

class FtmHtml : public ftmTest::FtmNative {
 protected:
  void SetUp() override {
    FtmNative::SetUp();
    mdlSystem_defineCfgVar(u"_QUORVEX_HTMLEXPORT_EXEFILE", rt::fromUtf8(DICTASHEET_PROGRAM).c_str(),
                           ConfigurationVariableLevel::User);
    mdlSystem_defineCfgVar(u"_QUORVEX_HTMLEXPORT_OUTDIR", dir.win("Out").c_str(), ConfigurationVariableLevel::User);
  }
  void TearDown() override {
    mdlSystem_deleteCfgVar(u"_QUORVEX_HTMLEXPORT_EXEFILE");
    mdlSystem_deleteCfgVar(u"_QUORVEX_HTMLEXPORT_OUTDIR");
    FtmNative::TearDown();
  }
  std::string control(const std::string& base) { return rt::testing::readBytes(cache / ("8.1/Civil/Dictasheets/" + base + ".txt")); }
};

TEST_F(FtmHtml, TheDemoStandardBecomesDictasheetsPage) {
  std::filesystem::copy_file(QV_DEMO_DICT, dir / "Civil/Demo.dict");
  ASSERT_EQ(ftm_exportHTMLReport(u"Demo", false, false, nullptr, true), 0);
  const std::string page = rt::testing::readBytes(dir / "Out/Demo.html");
  ASSERT_FALSE(page.empty());
  EXPECT_NE(page.find("<TABLE"), std::string::npos);
  EXPECT_NE(page.find("Demo"), std::string::npos);
  const std::string ctl = control("Demo");
  EXPECT_EQ(ctl.substr(0, 18), ",\r\n;\r\n\"\r\n8.01.80, ");  // the product's version, then the host's
  EXPECT_NE(ctl.find("img=noimages\r\nout="), std::string::npos);
  EXPECT_NE(ctl.find("css=embed\r\n"), std::string::npos);
  const std::string csv = rt::testing::readBytes(cache / "8.1/Civil/Dictasheets/Demo.csv");
  EXPECT_EQ(csv.substr(0, 13), "Feature Name,");
}

TEST_F(FtmHtml, SeveralTablesAreNamedAfterTheStoreAndTheirLinesStayWhole) {
  save("Roads");
  save("Kerbs");
  std::strcpy(gSettings.currentUser.cFullNameA, "Smith, John");
  ASSERT_EQ(ftm_exportHTMLReport(u"Roads;Kerbs", false, false, nullptr, false), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "Out/Civil.html"));
  const std::string ctl = control("Civil");
  EXPECT_NE(ctl.find("\r\nRoads,,Smith  John,Tue by ann.,1.0,2,"), std::string::npos) << ctl;
  EXPECT_NE(ctl.find("\r\nKerbs,,Smith  John,"), std::string::npos) << ctl;
  EXPECT_EQ(ctl.find("css=embed"), std::string::npos);
}

TEST_F(FtmHtml, AMissingToolIsReportedAndNothingIsWritten) {
  save("Roads");
  mdlSystem_defineCfgVar(u"_QUORVEX_HTMLEXPORT_EXEFILE", dir.win("nowhere/dictasheet").c_str(),
                         ConfigurationVariableLevel::User);
  EXPECT_EQ(ftm_exportHTMLReport(u"Roads", false, false, nullptr, false), kError);
  EXPECT_TRUE(shown(u"ERROR: The HTML Exporting tool is not installed on this machine at:"));
  EXPECT_FALSE(std::filesystem::exists(cache / "8.1/Civil/Dictasheets/Roads.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Out/Roads.html"));
}

}  // namespace
