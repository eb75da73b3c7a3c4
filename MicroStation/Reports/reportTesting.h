// reportTesting: the fixtures of the reports area's tests. ReportTest gives each test a report
// folder of its own (file storage under <temp>/Reports/<database>, the temporary folder under
// <temp>/temp), saved and restored settings and empty slots; ReportDbTest runs the same against
// SQLite and PostgreSQL (qvdbtest::DriverTest, a private database on PostgreSQL).
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Reports/reportLog.h"
#include "MicroStation/Reports/reportTables.h"
#include "MicroStation/Reports/reportXml.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBTesting.h"
#include "qvDialog/qvDialogTestResources.h"
#include "host/input/InputQueue.h"

namespace reporttest {

// Sets every optional column switch of the three element groups and the design-file group.
inline void setAllSwitches(int on) {
  auto& r = gSettings.dialog.report;
  auto& d = r.design;
  for (int* p : {&d.iMSLevel, &d.iMasterUnits, &d.iSubUnits, &d.iMasterUnitsLabel, &d.iSubUnitsLabel, &d.iGlobalOrg,
                 &d.iRefScale, &d.iDgnScale, &d.iActiveDiscipline, &d.iActiveFeatureTables, &d.iBrandedDiscipline,
                 &d.iBrandedFeatureTables, &d.iNumElmsPassed, &d.iNumElmsFailed, &d.iMissingRefFiles, &d.iValidFileName,
                 &d.iValidModelName, &d.iNumDesignModels, &d.iNumSheetModels, &d.iCorrectBorder,
                 &d.iNothingOutsideBorder, &d.iValidColourTable})
    *p = on;
  auto& e = r.detail.error;
  for (int* p : {&e.iFeatureType, &e.iElementType, &e.iElementLevel, &e.iLineColour, &e.iLineWeight, &e.iLineStyle,
                 &e.iTextSize, &e.iCellName, &e.iTextStyle, &e.iDimStyle, &e.iDimScale, &e.iTextHeight, &e.iTextFont,
                 &e.iSymbologyDescription, &e.iFullDescription, &e.iPartialDescription, &e.iXCoord, &e.iYCoord,
                 &e.iFilePos, &e.iElementID, &e.iComponentCount})
    *p = on;
  auto& s = r.summary.error;
  for (int* p : {&s.iFeatureType, &s.iElementType, &s.iElementLevel, &s.iTextSize, &s.iCellName, &s.iTextHeight,
                 &s.iTextFont, &s.iTextStyle, &s.iDimStyle, &s.iDimScale, &s.iLineStyle, &s.iLineColour,
                 &s.iLineWeight, &s.iSymbologyDescription, &s.iFullDescription, &s.iPartialDescription,
                 &s.iComponentCount})
    *p = on;
  auto& f = r.summary.feature;
  for (int* p : {&f.iFeatureName, &f.iFeatureDescr, &f.iFeatureType, &f.iElementType, &f.iElementLevel, &f.iTextSize,
                 &f.iCellName, &f.iTextHeight, &f.iTextFont, &f.iTextStyle, &f.iDimStyle, &f.iDimScale,
                 &f.iLineStyle, &f.iLineColour, &f.iLineWeight, &f.iSymbologyDescription, &f.iFullDescription,
                 &f.iPartialDescription, &f.iFullPath, &f.iComponentCount})
    *p = on;
}

// Sets custom command i.
inline void setCustomCommand(int i, const char* name, int type, bool on = true) {
  ReportCustomCommand& c = report_getCustomCommands()[i];
  c = ReportCustomCommand{};
  c.on = on;
  std::strncpy(c.name, name, sizeof c.name - 1);
  c.type = type;
  if (gSettings.dialog.report.design.iNumCustomCmds <= i) gSettings.dialog.report.design.iNumCustomCmds = i + 1;
}

// The settings, folders and slots of one test.
class Environment {
 public:
  void SetUp(int storageType) {
    std::setlocale(LC_ALL, "C.UTF-8");
    saved_ = gSettings;
    dlgHost_reset();
    mdlSystem_resetCfgVars();
    mdlSystem_defineCfgVar(u"QUORVEX_LOG_FILE_DIR", dir.win("").c_str(), ConfigurationVariableLevel::User);
    mdlSystem_defineCfgVar(u"TEMP", dir.win("temp").c_str(), ConfigurationVariableLevel::User);
    std::filesystem::create_directories(dir / "temp");
    std::strcpy(gSettings.config.cReportDisciplinesDirA, (dir / "Reports").c_str());
    std::strcpy(gSettings.dialog.report.cDatabaseNameA, "Audit");
    gSettings.dialog.report.iType = storageType;
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
    reportTables_resetForTests();
    reportXml_resetForTests();
  }
  void TearDown() {
    reportLog_resetForTests();
    reportXml_resetForTests();
    reportTables_resetForTests();
    errorMsg_setMode(nullptr);
    mdlSystem_resetCfgVars();
    dlgHost_reset();
    gSettings = saved_;
  }
  // The file of a table in file storage, or in the temporary folder.
  std::string fileOf(const std::string& table, bool temporary = false) const {
    return temporary ? dir / ("temp/Norlith Software/Reports/Audit/" + table + ".xml") : dir / ("Reports/Audit/" + table + ".xml");
  }

  rt::testing::TempDir dir;

 private:
  DICTIONARY_SETTINGS saved_;
};

// The XML text of a node.
inline std::string xmlText(XmlNodeRef node) {
  int length = 0;
  mdlXMLDomNode_getXmlText(node, nullptr, &length);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  int size = length + 1;
  mdlXMLDomNode_getXmlText(node, text.data(), &size);
  text.resize(static_cast<size_t>(length));
  return rt::toUtf8(text);
}

// The XML text of the root of a kind's slot.
inline std::string rootText(int kind) {
  XmlDomRef* dom = nullptr;
  XmlNodeRef* root = nullptr;
  XmlNodeRef* rows = nullptr;
  if (reportXml_getDomRefAndRootNode(kind, &dom, &root, &rows) != 0 || !*root) return {};
  return xmlText(*root);
}

// The texts of every message box shown since the last reset, one a line.
inline std::string shownTexts() {
  std::string all;
  DlgHostMessageBox box{};
  for (int i = 0; i < dlgHost_shownCount(); ++i)
    if (dlgHost_getShownBox(i, &box)) all += rt::toUtf8(box.text) + "\n";
  return all;
}

// Makes the attached database the report database of the settings; its name.
inline std::u16string useActiveDatabase() {
  WChar active[300] = {0};
  qvDB_getActiveDatabase(active);
  std::strcpy(gSettings.dialog.report.cDatabaseNameA, rt::toLocale(active).c_str());
  return active;
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override { env.SetUp(1); }
  void TearDown() override { env.TearDown(); }
  Environment env;
};

class ReportDbTest : public qvdbtest::DriverTest {
 protected:
  bool PrivateDatabase() const override { return true; }
  void SetUp() override {
    qvdbtest::DriverTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    env.SetUp(0);
  }
  void TearDown() override {
    env.TearDown();
    qvdbtest::DriverTest::TearDown();
  }
  Environment env;
};

// The plug-in's dialogs over its resources, answered by script, with its hooks and settings
// published and an empty input queue; Open() opens one of them, closed again at the end.
class PluginDialogs {
 public:
  void SetUp() {
    dialogMgr_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    inputHost_reset();
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(mainSettings_publish(), 0);
  }
  void TearDown() {
    if (db) mdlDialog_closeDialog(db);
    db = nullptr;
    dialogMgr_reset();
    inputHost_reset();
    resources.reset();
  }
  MSDialogP Open(int id) {
    db = mdlDialog_open(nullptr, id);
    return db;
  }
  MSDialogP db = nullptr;

 private:
  std::unique_ptr<qvtest::DialogResources> resources;
};

}  // namespace reporttest
