// The report options logic: the administrator's locks, the columns without configuration, the
// custom commands of the configuration and the design-file name help.
#include "MicroStation/Reports/reportOpts.h"

#include <gtest/gtest.h>

#include "MicroStation/Reports/reportTesting.h"

namespace {

using ReportOpts = reporttest::ReportTest;

TEST_F(ReportOpts, LocksFixTheOptionsTheyName) {
  auto& c = gSettings.config;
  auto& r = gSettings.dialog.report;
  struct Case {
    int autogetModels;
    int refWatermarks;
    int modeAfter;
    int undisplayedAfter;
  };
  // -6 and 0 both give mode 6 (0 leaves the stored 0, which the file list reads as 6); a
  // reference-watermark check forces undisplayed references on.
  const Case cases[] = {{-6, -1, 6, 0}, {-3, 0, 3, 0}, {0, 1, 0, 1}, {2, -1, 0, 0}};
  for (const Case& k : cases) {
    c.iReportAutogetmodels = k.autogetModels;
    c.iCertifyCheckReferenceWatermarks = k.refWatermarks;
    c.iReportUserefclipping = -1;
    c.iWatermarksCheckRaster = c.iWatermarksCheckMetadata = c.iWatermarksOverwrite = -1;
    r.iAddAllModels = 0;
    r.iAddUndisplayedRefs = 0;
    r.watermarkOpts.iCertifyRefFiles = 0;
    reportOpts_setWatermarkSettings(nullptr);
    EXPECT_EQ(r.iAddAllModels, k.modeAfter) << k.autogetModels;
    EXPECT_EQ(r.iAddUndisplayedRefs, k.undisplayedAfter) << k.refWatermarks;
  }
  // Undefined lock variables read as 0: their options are locked off.
  c.iWatermarksCheckRaster = c.iWatermarksCheckMetadata = c.iWatermarksOverwrite = 0;
  c.iReportUserefclipping = 1;
  r.watermarkOpts.iReplaceWaterMark = r.watermarkOpts.iCertifyRasterRefs = 1;
  r.iClipReference = 0;
  reportOpts_setWatermarkSettings(nullptr);
  EXPECT_EQ(r.watermarkOpts.iReplaceWaterMark + r.watermarkOpts.iCertifyRasterRefs, 0);
  EXPECT_EQ(r.iClipReference, 1);
}

TEST_F(ReportOpts, ColumnsWithoutConfigurationAreSwitchedOff) {
  auto& d = gSettings.dialog.report.design;
  d.iValidFileName = d.iValidModelName = d.iValidColourTable = d.iCorrectBorder = d.iNothingOutsideBorder = 1;
  static char models[] = "M*";
  gSettings.config.cConventionModelnameP = models;
  gSettings.config.cConventionFilenameP = nullptr;
  gSettings.config.cColourtablesP = nullptr;
  gSettings.config.cBordersheetsP = nullptr;
  gSettings.config.cBordersheetsPlotShapeP = nullptr;
  EXPECT_EQ(reportOpts_disableUndefinedColumns(), 0);
  EXPECT_EQ(d.iValidModelName, 1);
  EXPECT_EQ(d.iValidFileName + d.iValidColourTable + d.iCorrectBorder + d.iNothingOutsideBorder, 0);
  gSettings.config.cConventionModelnameP = nullptr;
}

TEST_F(ReportOpts, CustomCommandsOfTheConfiguration) {
  ReportCustomCommand table[REPORT_MAX_CUSTOM_COMMANDS] = {};
  int count = -1;
  std::u16string text = u"Units, \"units get\", 1, ; Scale,scale get,2,\"1,5\" ; ; Broken, only";
  for (int i = 0; i < 40; ++i) text += u";C" + rt::fromUtf8(std::to_string(i)) + u",k,3,";
  gSettings.config.bReportCustomCommandsLocked = 0;
  reportOpts_insertCustomCommands(nullptr, text.c_str(), table, &count, REPORT_MAX_CUSTOM_COMMANDS);
  EXPECT_EQ(count, 32);  // empty entries do not count, broken ones do
  EXPECT_STREQ(table[0].keyin, "units get");
  EXPECT_EQ(table[0].on, 0);
  EXPECT_STREQ(table[1].required, "1,5");
  EXPECT_EQ(table[1].type, 2);
  EXPECT_EQ(table[1].on, 1);
  EXPECT_STREQ(table[2].name, "");
  EXPECT_STREQ(table[31].name, "C28");
  // A command with a required result cannot be switched off; with the lock none can.
  auto* commands = report_getCustomCommands();
  for (int i = 0; i < 2; ++i) commands[i] = table[i];
  gSettings.dialog.report.design.iNumCustomCmds = 2;
  EXPECT_TRUE(reportOpts_toggleCustomCommand(0));
  EXPECT_FALSE(reportOpts_toggleCustomCommand(1));
  gSettings.config.bReportCustomCommandsLocked = 1;
  EXPECT_FALSE(reportOpts_toggleCustomCommand(0));
  reportOpts_insertCustomCommands(nullptr, u"A,k,0,", table, &count, REPORT_MAX_CUSTOM_COMMANDS);
  EXPECT_EQ(table[0].on, 1);
  gSettings.config.bReportCustomCommandsLocked = 0;
}

TEST_F(ReportOpts, FileNameOptionHelp) {
  const std::u16string lead = u"Defines how to display the design file name in the report.\n\n";
  EXPECT_EQ(reportOpts::fileNameOptionHelp(6),
            lead + u"Truncate Path to 64 characters: Shows the full file path truncated to be no longer than 64 "
                   u"characters long. The model name and logical name are shown in separate columns.");
  EXPECT_EQ(reportOpts::fileNameOptionHelp(0).rfind(lead + u"Show Full Display Name:", 0), 0u);
  EXPECT_EQ(reportOpts::fileNameOptionHelp(42), lead);
}

}  // namespace
