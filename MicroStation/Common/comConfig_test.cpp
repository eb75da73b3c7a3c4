// The configuration pass over a workspace that defines every variable of the settings table, the
// defaults of an empty workspace, bad values, and the scan period: parsing, validation and the
// two time ranges.
#include "MicroStation/Common/comConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "MicroStation/Common/comConfigTexts.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgFile.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/dgn/mdlModelRef.h"
#include "host/system/SystemServices.h"
#include "host/testing/DgnFixture.h"
#include "qvLevel/qvLevel.h"
#include "platform/rt_convert.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

namespace fs = std::filesystem;

// Gives each test a zeroed settings record with the table defaults, no configuration variables but
// two folders, no recorded message boxes and an empty temporary folder. The record and the host's
// variables and boxes are process-wide, so both SetUp and TearDown reset them.
class ComConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    // The heap texts must be freed before the memset, which would otherwise wipe the only pointers
    // to them.
    comConfig_freeVariables(&gSettings);
    std::memset(&gSettings, 0, sizeof gSettings);
    mainSettings_setTableDefaults(&gSettings);
    errorMsg_resetForTests();
    dlgHost_reset();
    gSettings.runtime.bGraphicsActive = 1;
    mainSettings_publishMode();
    mdlSystem_resetCfgVars();
    // The process id keeps test programs running at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("comConfig_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Defined after the reset, which would remove them. The default paths are built on these two
    // variables, so whatever the pass creates there lands in the temporary folder.
    define("APPDATA", dir.string());
    define("QUORVEX_SERVER_DIR", dir.string());
  }
  void TearDown() override {
    comConfig_freeVariables(&gSettings);
    std::memset(&gSettings, 0, sizeof gSettings);
    mainSettings_publishMode();
    mdlSystem_resetCfgVars();
    dlgHost_reset();
    // With an error code the removal reports failure instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void define(const std::string& name, const std::string& value) {
    mdlSystem_defineCfgVar(rt::fromUtf8(name).c_str(), rt::fromUtf8(value).c_str(), ConfigurationVariableLevel::User);
  }
  // A fatal assertion needs a void function and leaves only this helper: the calling test carries
  // on after a failure here.
  static void process(const std::string& text) {
    ASSERT_EQ(mdlSystem_processCfgVarText(rt::fromUtf8(text).c_str(), u"test.cfg", ConfigurationVariableLevel::User),
              0);
  }
  // Gives an empty text when the box does not exist, so it can be streamed into a failure message
  // or searched without a check first.
  static std::string shownText(int index) {
    DlgHostMessageBox box{};
    if (!dlgHost_getShownBox(index, &box) || !box.text) return {};
    return rt::toUtf8(box.text);
  }
  fs::path dir;
};

// Reaches a member of the global record through its byte offset in the settings table. T must
// match the member's kind, since nothing checks the cast.
template <typename T>
T& member(const MainSettingsMember& m) {
  return *reinterpret_cast<T*>(reinterpret_cast<char*>(&gSettings) + m.offset);
}

// Picks the table rows that name a variable and lie in the configuration area; 7 is the length of
// "config.". The loops that write and check values must use the same filter.
bool inConfig(const MainSettingsMember& m) {
  return m.variable && std::strncmp(m.path, "config.", 7) == 0;
}

// Every variable the table names is defined with a value of its kind, in a configuration file;
// each member reads it by its rule.
TEST_F(ComConfig, EveryVariableOfTheTableIsReadByTheRuleOfItsKind) {
  // The file may be empty but has to exist, because it is listed below as a colour table and the
  // test allows no warning.
  fs::path listed = dir / "listed.tbl";
  std::FILE* f = std::fopen(listed.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  int count = 0;
  const MainSettingsMember* members = mainSettings_getMembers(&count);
  std::string cfg;
  // The second round turns every switch off, so a switch that merely kept its default or its
  // earlier value fails in one of the two rounds.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const char* flag = round == 0 ? "1" : "0";
    cfg.clear();
    for (int i = 0; i < count; ++i) {
      const MainSettingsMember& m = members[i];
      if (!inConfig(m)) continue;
      std::string value;
      switch (m.kind) {
        case MAINSETTINGS_KIND_BYTE: value = flag; break;
        case MAINSETTINGS_KIND_INT: value = "\"7\""; break;
        // 300 is 256 + 44, so keeping only the low byte leaves 44, which still fits a signed byte.
        case MAINSETTINGS_KIND_SBYTE: value = "300"; break;
        case MAINSETTINGS_KIND_DOUBLE: value = "2.5"; break;
        // The quotes and the semicolon tell the text rules apart: a trimmed text loses the quotes,
        // a whole text keeps them, and a help string also turns the semicolon into a line end.
        default: value = "\"a;b\""; break;
      }
      cfg += std::string(m.variable) + " = " + value + "\n";
    }
    // The members with their own rule.
    cfg += "_QUORVEX_COLOURTABLES = " + listed.string() + "\n";
    cfg += "_QUORVEX_WATERMARKS_CLEAR_BYATTRIB = 5, 7, 0, 9\n";
    cfg += "QUORVEX_LOG_FILE_MAXSIZE = 20\n";
    cfg += "QUORVEX_LOG_FILE_DIR = " + (dir / "logs").string() + "\n";
    // Parsed by the symbology reader that registers itself at load, so this test needs the
    // symbology engine linked in; without it the cross symbology would stay cleared.
    cfg += "_QUORVEX_WATERMARK_CROSS = lv=Cross;co=3;wt=2\n";
    // Left empty so that no filler such as "a;b" is parsed as a scan period, which would show a
    // warning and break the box count at the end.
    cfg += "_QUORVEX_SCANPERIOD_VALUE =\n_QUORVEX_SCANPERIOD_SETTINGS =\n";
    mdlSystem_resetCfgVars();
    process(cfg);
    // The pass clears the heap pointers without freeing them, so the texts of the previous round
    // must be released first.
    comConfig_freeVariables(&gSettings);
    ASSERT_EQ(comConfig_getVariables(&gSettings), 0);

    for (int i = 0; i < count; ++i) {
      const MainSettingsMember& m = members[i];
      if (!inConfig(m)) continue;
      SCOPED_TRACE(m.variable);
      switch (m.kind) {
        case MAINSETTINGS_KIND_BYTE:
          if (std::strcmp(m.path, "config.bScanPeriodAllowUser") != 0) {
            EXPECT_EQ(member<uint8_t>(m), round == 0 ? 1 : 0);
          }
          break;
        case MAINSETTINGS_KIND_SBYTE: EXPECT_EQ(member<int8_t>(m), 44) << "the low byte of 300"; break;
        default: break;
      }
    }
    const DICTIONARY_SETTINGS_CONFIG& c = gSettings.config;
    EXPECT_EQ(c.iReportMaxloggable, 7) << "integers are unquoted";
    EXPECT_EQ(c.iWildcardType, 7);
    // This member lies outside the configuration area and gets no value of its own from the loop,
    // so the 7 shows that the pass also carries the setting over to the tools.
    EXPECT_EQ(gSettings.tools.Regex.WildcardMode, 7);
    EXPECT_DOUBLE_EQ(c.dMaxReprojectedErrorUors, 2.5);
    EXPECT_DOUBLE_EQ(c.dMaxErrorScale, 2.5) << "read as a text, then converted";
    EXPECT_STREQ(c.cReportNamingA, "a;b") << "trimmed texts are unquoted";
    EXPECT_STREQ(c.cReplacetextDateFormatA, "\"a;b\"") << "whole texts are kept as they are";
    EXPECT_STREQ(c.cConventionModelnameP, "a;b");
    EXPECT_STREQ(c.cConventionModelnameHelpStringP, "a\nb") << "help strings turn ';' into line ends";
    EXPECT_STREQ(c.cBrandingRenameTablesP, "\"a;b\"") << "stored exactly as read";
    ASSERT_NE(c.cColourtablesP, nullptr);
    EXPECT_NE(std::string(c.cColourtablesP).find("listed.tbl"), std::string::npos);
    EXPECT_STREQ(c.cReportFiledsnDirP, "a;b");
    EXPECT_STREQ(c.cDrawingscaleCommandA, "a;b");
    EXPECT_STREQ(c.cReportOutputDefaultNameA, "a;b");
    EXPECT_EQ(c.iLogFileMaxSize, 20 * 1024);
    EXPECT_TRUE(fs::is_directory(dir / "logs")) << "the log folder is created";
    ASSERT_EQ(c.iClearByAttribCount, 2) << "the ids stop at the first value below 1";
    EXPECT_EQ(c.ulClearByAttribIdsA[0], 5u);
    EXPECT_EQ(c.ulClearByAttribIdsA[1], 7u);
    EXPECT_STREQ(c.watermarkCrossSymbology.levelName, "Cross");
    EXPECT_EQ(int(c.watermarkCrossSymbology.colour), 3);
    const QVLIB_ELMSEARCHTYPES& t = gSettings.conform.searchTypes;
    // Only the second round switches the checks off. The type must then be gone from the dialog's
    // setting and from every slot of the search list.
    if (round == 1) {
      EXPECT_EQ(gSettings.dialog.conform.scanType.iText, 0) << "a check switched off clears its element type";
      EXPECT_EQ(std::count(std::begin(t.types), std::end(t.types), 17), 0);
    }
  }
  // The boxes are not reset between the rounds, so a warning from either one fails here and its
  // text is printed.
  EXPECT_EQ(dlgHost_shownCount(), 0) << shownText(0);
}

// An empty workspace: every variable takes its default, and the paths are defined in the host.
TEST_F(ComConfig, AnEmptyWorkspaceGivesTheDefaults) {
  // Starts from a value other than the default, so the 0 expected below must have been written by
  // the pass.
  gSettings.dialog.report.iAddAllModels = -1;
  ASSERT_EQ(comConfig_getVariables(&gSettings), 0);
  const DICTIONARY_SETTINGS_CONFIG& c = gSettings.config;
  EXPECT_STREQ(c.cReportNamingA, "Untitled");
  EXPECT_STREQ(c.cMenuNameA, "~Quorvex");
  EXPECT_STREQ(c.cBilingualTextLanguage1A, "French:");
  EXPECT_STREQ(c.cBilingualTextLanguage2A, "English:");
  EXPECT_EQ(c.bCheckV7Elements, 1);
  EXPECT_EQ(c.bReportRefsScaleindependent, 1) << "preset before the read";
  EXPECT_EQ(c.iPromptColourtableRemap, 2);
  EXPECT_EQ(c.iReportUserefclipping, -1);
  EXPECT_EQ(c.iWildcardType, 3);
  EXPECT_DOUBLE_EQ(c.dMinMuErrorscale, 0.001);
  EXPECT_DOUBLE_EQ(c.dBordersheetsErrorScale, 1.001);
  EXPECT_EQ(c.iLogFileMaxSize, 10240 * 1024);
  // The list is not empty without the variable: one default id is supplied.
  ASSERT_EQ(c.iClearByAttribCount, 1);
  EXPECT_EQ(c.ulClearByAttribIdsA[0], 22224u);
  EXPECT_EQ(c.cColourtablesP, nullptr);
  EXPECT_EQ(c.cReportFiledsnDirP, nullptr);
  EXPECT_EQ(gSettings.dialog.report.iAddAllModels, 0);
  // The pass writes this default back to the host at User level, so later readers of the variable
  // find it too.
  EXPECT_TRUE(mdlSystem_isCfgVarDefined(u"QUORVEX_LOG_FILE_MAXSIZE")) << "defined with its default";
  ConfigurationVariableLevel level{};
  ASSERT_EQ(mdlSystem_getCfgVarLevel(&level, u"QUORVEX_LOG_FILE_MAXSIZE"), 0);
  EXPECT_EQ(level, ConfigurationVariableLevel::User);
  EXPECT_NE(std::string(c.cStandardsDirA).find("Standards"), std::string::npos);
  EXPECT_FALSE(gSettings.dialog.conform.period.bActiveDate1);
}

// Values that need more than their kind's rule, one workspace each.
TEST_F(ComConfig, ValuesWithTheirOwnRules) {
  // The checks are lambdas without captures, which convert to plain function pointers; they can
  // use only the record passed in.
  struct Case {
    const char* cfg;
    void (*check)(const DICTIONARY_SETTINGS&);
  };
  // Each workspace sets only what its rule needs. A switch is off only when its text begins with
  // 0, so "no" gives 1; an integer that cannot be parsed gives 0; -2 for the automatic models is
  // stored as 2. The older template name is used only while the ACE one is unset, and the
  // directory variable without "REPORT" in its name still fills the same member.
  const Case cases[] = {
      {"_QUORVEX_ALLOW_ANY_COLOURTABLE = 1\n",
       [](const DICTIONARY_SETTINGS& s) {
         EXPECT_EQ(s.config.bAllowAnyColourtable, 1);
         EXPECT_EQ(s.config.bWarnMinorUpgrade, 0);
       }},
      {"_QUORVEX_WATERMARKS_CHECK_EXTRACTEDMODELS = 0\n",
       [](const DICTIONARY_SETTINGS& s) { EXPECT_EQ(s.config.bWatermarksCheckExtractedmodels, 0); }},
      {"_QUORVEX_CHECK_CELLS = no\n",
       [](const DICTIONARY_SETTINGS& s) { EXPECT_EQ(s.config.bCheckCells, 1) << "true unless it begins with 0"; }},
      {"_QUORVEX_REPORT_MAXLOGGABLE = lots\n",
       [](const DICTIONARY_SETTINGS& s) { EXPECT_EQ(s.config.iReportMaxloggable, 0); }},
      {"_QUORVEX_MAX_ERRORSCALE = \" 1.5 \"\n_QUORVEX_MIN_MU_ERRORSCALE = 9\n",
       [](const DICTIONARY_SETTINGS& s) {
         EXPECT_DOUBLE_EQ(s.config.dMaxErrorScale, 1.5);
         // Even the default of 0.001 is not applied here: with the maximum set, the minimum stays
         // 0 and the 9 is ignored.
         EXPECT_DOUBLE_EQ(s.config.dMinMuErrorscale, 0) << "not read when the maximum is set";
       }},
      {"_QUORVEX_REPORT_TEMPLATE_DSN_XLS = t.xls\n",
       [](const DICTIONARY_SETTINGS& s) { EXPECT_STREQ(s.config.cReportTemplateJetDsnXlsA, "t.xls"); }},
      {"_QUORVEX_REPORT_TEMPLATE_ACE_DSN_XLS = a.xls\n_QUORVEX_REPORT_TEMPLATE_DSN_XLS = t.xls\n",
       [](const DICTIONARY_SETTINGS& s) { EXPECT_STREQ(s.config.cReportTemplateJetDsnXlsA, ""); }},
      {"_QUORVEX_DRAWINGSCALE_VALUES = [[1:10;1:20]]\n",
       [](const DICTIONARY_SETTINGS& s) {
         // The double brackets allow free entry and are removed from the stored list. The cases
         // below show that a plain list does not allow it, unless the use-default variable is 2.
         EXPECT_STREQ(s.config.cDrawingscaleValuesP, "1:10;1:20");
         EXPECT_EQ(s.config.bDrawingscaleFreeEntry, 1);
       }},
      {"_QUORVEX_DRAWINGSCALE_VALUES = 1:10;1:20\n",
       [](const DICTIONARY_SETTINGS& s) { EXPECT_EQ(s.config.bDrawingscaleFreeEntry, 0); }},
      {"_QUORVEX_DRAWINGSCALE_VALUES = 1:10\n_QUORVEX_DRAWINGSCALE_USE_DEFAULT = 2\n",
       [](const DICTIONARY_SETTINGS& s) { EXPECT_EQ(s.config.bDrawingscaleFreeEntry, 1); }},
      {"_QUORVEX_FILEDSN_DIR = dsn\n",
       [](const DICTIONARY_SETTINGS& s) { EXPECT_STREQ(s.config.cReportFiledsnDirP, "dsn"); }},
      {"_QUORVEX_DISPLAY_LEVELS_OFF = Border\n",
       [](const DICTIONARY_SETTINGS& s) { EXPECT_STREQ(s.config.cCertifyPrewatermarkKeyinP, "of=%s;selview all"); }},
      {"_QUORVEX_REPORT_OUTPUT_DEFAULT_NAME = \"\"\"out\"\"\"\n",
       [](const DICTIONARY_SETTINGS& s) { EXPECT_STREQ(s.config.cReportOutputDefaultNameA, "out"); }},
      {"_QUORVEX_REPORT_AUTOGETMODELS = -2\n",
       [](const DICTIONARY_SETTINGS& s) { EXPECT_EQ(s.dialog.report.iAddAllModels, 2); }},
      {"_QUORVEX_TABLE_ORDERBY_DESCRIPTION = 1\n",
       [](const DICTIONARY_SETTINGS& s) { EXPECT_EQ(s.dialog.ftm.orderBy, 1); }},
  };
  // Builds the ids 1 to 70 to overrun the array of 64. The first 64 are kept in order, so the last
  // slot holds 64, and the other six are dropped.
  std::string many = "_QUORVEX_WATERMARKS_CLEAR_BYATTRIB = 1";
  for (int i = 2; i <= 70; ++i) many += "," + std::to_string(i);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cfg);
    comConfig_freeVariables(&gSettings);
    // Every case starts from the table defaults again, so a value left by the previous workspace
    // cannot satisfy its check.
    mainSettings_setTableDefaults(&gSettings);
    mdlSystem_resetCfgVars();
    // The reset above also removed the fixture's definition, on which the default log folder
    // depends.
    define("APPDATA", dir.string());
    process(c.cfg);
    comConfig_getVariables(&gSettings);
    c.check(gSettings);
  }
  mdlSystem_resetCfgVars();
  process(many + "\n");
  comConfig_freeVariables(&gSettings);
  comConfig_getVariables(&gSettings);
  EXPECT_EQ(gSettings.config.iClearByAttribCount, 64);
  EXPECT_EQ(gSettings.config.ulClearByAttribIdsA[63], 64u);
}

// The scan-period variables: the single-date form, the 14-value form and its validation.
TEST_F(ComConfig, ScanPeriodVariables) {
  // The flags, segment and mode are those expected after the pass. A rejected period may keep its
  // segment and mode, since only its active flag is cleared.
  struct Case {
    const char* cfg;
    bool active1, active2;
    int segment1, mode1;
    const char* warning;  // a part of the one warning expected, or null for none
  };
  // The short form is code, day, month, year: code 1 gives segment 1 with mode 0, code 6 segment 1
  // with mode 1. The long form starts with flag, segment, mode and date of period 1; argument 7
  // switches period 2 on and argument 8 is the operator. When both are set, the long form wins. A
  // wrong count or a non-number disables both periods, as does a bad month in period 1, while a
  // bad operator or second year leaves period 1 active.
  const Case cases[] = {
      {"_QUORVEX_SCANPERIOD_VALUE = 1, 15, 6, 2024\n", true, false, 1, 0, nullptr},
      {"_QUORVEX_SCANPERIOD_VALUE = 6, 15, 6, 2024\n", true, false, 1, 1, nullptr},
      {"_QUORVEX_SCANPERIOD_VALUE = 0, 32, 1, 2020\n", false, false, 0, 0, "32/1/2020 (DD/MM/YYYY)"},
      {"_QUORVEX_SCANPERIOD_VALUE = 0, 1, 1\n", false, false, 0, 0, nullptr},
      {"_QUORVEX_SCANPERIOD_SETTINGS = 1,1,0,15,6,2024,1,2,0,3,1,1,2020,1\n", true, true, 1, 0, nullptr},
      {"_QUORVEX_SCANPERIOD_VALUE = 1, 15, 6, 2024\n_QUORVEX_SCANPERIOD_SETTINGS = 1,0,2,1,1,2020,0,0,0,0,1,1,2020,0\n",
       true, false, 0, 2, nullptr},
      {"_QUORVEX_SCANPERIOD_SETTINGS = 1,1,0,15,6,2024,1,2,0,3,1,1,2020\n", false, false, 0, 0,
       "consist of 14 integer values, but 13 were supplied"},
      {"_QUORVEX_SCANPERIOD_SETTINGS = 1,1,0,15,6,2024,1,2,0,3,1,1,2020,1,1\n", false, false, 0, 0,
       "but 15 were supplied"},
      {"_QUORVEX_SCANPERIOD_SETTINGS = 1,1,0,15,x,2024,1,2,0,3,1,1,2020,1\n", false, false, 0, 0,
       "has not been defined correctly"},
      {"_QUORVEX_SCANPERIOD_SETTINGS = 1,1,0,15,0,2024,1,2,0,3,1,1,2020,1\n", false, false, 1, 0,
       "Scan Period Month specified by the administrator in the configuration variable "
       "'_QUORVEX_SCANPERIOD_SETTINGS' (argument 5) is set to 0, which is not valid. The valid range for this "
       "variable is from 1 to 12."},
      {"_QUORVEX_SCANPERIOD_SETTINGS = 1,1,0,15,6,2024,1,3,0,3,1,1,2020,1\n", true, false, 1, 0,
       "Scan Period Operator specified by the administrator in the configuration variable "
       "'_QUORVEX_SCANPERIOD_SETTINGS' (argument 8) is set to 3"},
      {"_QUORVEX_SCANPERIOD_SETTINGS = 1,1,0,15,6,2024,1,2,0,3,1,1,2039,1\n", true, false, 1, 0, "(argument 13)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cfg);
    comConfig_freeVariables(&gSettings);
    mainSettings_setTableDefaults(&gSettings);
    // Clears the flags and dates of the previous case, so that a period expected to be off was not
    // simply left untouched.
    std::memset(&gSettings.dialog.conform.period, 0, sizeof gSettings.dialog.conform.period);
    mdlSystem_resetCfgVars();
    dlgHost_reset();
    define("APPDATA", dir.string());
    // Without this permission both periods are switched off whatever the other variables say, as
    // the end of this test shows.
    process(std::string("_QUORVEX_SCANPERIOD_ALLOWUSER = 1\n") + c.cfg);
    comConfig_getVariables(&gSettings);
    const QVS_DIALOG_CONFORM_PERIOD& p = gSettings.dialog.conform.period;
    EXPECT_EQ(p.bActiveDate1, c.active1);
    EXPECT_EQ(p.bActiveDate2, c.active2);
    EXPECT_EQ(p.iSegment1, c.segment1);
    EXPECT_EQ(p.iMode1, c.mode1);
    if (c.warning) {
      // Exactly one box: checking stops at the first bad item instead of listing them all.
      ASSERT_EQ(dlgHost_shownCount(), 1);
      EXPECT_NE(shownText(0).find(c.warning), std::string::npos) << shownText(0);
    } else {
      EXPECT_EQ(dlgHost_shownCount(), 0) << shownText(0);
    }
  }
  // Single-date code 1 also resets period 2's segment and mode; the date is kept.
  const QVS_DIALOG_CONFORM_PERIOD& p = gSettings.dialog.conform.period;
  mdlSystem_resetCfgVars();
  process("_QUORVEX_SCANPERIOD_ALLOWUSER = 1\n_QUORVEX_SCANPERIOD_VALUE = 1, 15, 6, 2024\n");
  // A value other than 0 is planted so that the reset of period 2 can be seen.
  gSettings.dialog.conform.period.iMode2 = 4;
  comConfig_getVariables(&gSettings);
  EXPECT_EQ(p.iMode2, 0);
  EXPECT_EQ(p.date1.iDay, 15);
  EXPECT_EQ(p.date1.iMonth, 6);
  EXPECT_EQ(p.date1.iYear, 2024);
  // Without the user's permission both periods are off.
  mdlSystem_resetCfgVars();
  // Both flags are set by hand and no variable is defined, so the pass itself must clear them.
  gSettings.dialog.conform.period.bActiveDate1 = gSettings.dialog.conform.period.bActiveDate2 = true;
  comConfig_getVariables(&gSettings);
  EXPECT_FALSE(p.bActiveDate1);
  EXPECT_FALSE(p.bActiveDate2);
}

// Builds a zeroed record with just the four fields the choice of a reference time depends on. An
// invalidation time of 0 goes with a mark that is still valid.
WatermarkInfo mark(uint32_t placed, uint32_t invalidated, int16_t state, uint16_t flags) {
  WatermarkInfo w{};
  w.timePlaced = placed, w.timeInvalidated = invalidated, w.state = state, w.checkFlags = flags;
  return w;
}

// The watermark a mode takes its reference time from.
TEST(ComConfigScanPeriod, WatermarkModesChooseTheirReference) {
  WatermarkInfo certA = mark(100, 0, WATERMARK_STATE_VALID, 0);
  WatermarkInfo certB = mark(300, 500, WATERMARK_STATE_INVALIDATED, 0);
  WatermarkInfo certC = mark(200, 400, WATERMARK_STATE_INVALIDATED, 0);
  WatermarkInfo sigA = mark(50, 0, WATERMARK_STATE_VALID, WATERMARK_CHECK_SIGNATURE);
  // The extra low bit makes sure the signature flag is tested as a bit and not by comparing the
  // whole field.
  WatermarkInfo sigB = mark(60, 70, WATERMARK_STATE_INVALIDATED, WATERMARK_CHECK_SIGNATURE | 1);
  WatermarkInfo* marks[] = {&certA, &certB, &certC, &sigA, &sigB};
  struct Case {
    int mode;
    uint32_t expected;
  };
  // Modes 3 to 6 look at certifications and 7 to 10 at signatures, each in the order earliest
  // placed, latest placed, earliest invalidated, latest invalidated. Certifications placed at 100,
  // 300 and 200 give 100 and 300; those invalidated at 500 and 400 give 400 and 500, and the 0 of
  // the valid one is not taken as the earliest. Only one signature is invalidated, so 9 and 10
  // agree on 70.
  const Case cases[] = {{3, 100}, {4, 300}, {5, 400}, {6, 500}, {7, 50}, {8, 60}, {9, 70}, {10, 70}};
  for (const Case& c : cases) {
    uint32_t time = 0;
    EXPECT_TRUE(comConfig_watermarkReferenceTime(marks, 5, c.mode, &time)) << c.mode;
    EXPECT_EQ(time, c.expected) << c.mode;
  }
  // The 7 must survive both failing calls: no signature exists for mode 9, and mode 2 is not a
  // watermark mode.
  uint32_t time = 7;
  WatermarkInfo* certsOnly[] = {&certA};
  EXPECT_FALSE(comConfig_watermarkReferenceTime(certsOnly, 1, 9, &time));
  EXPECT_FALSE(comConfig_watermarkReferenceTime(marks, 5, 2, &time));
  EXPECT_EQ(time, 7u);
}

// The two time ranges of the period settings.
TEST(ComConfigScanPeriod, RangesFromTheSettings) {
  // Times are in milliseconds, so the tolerance of 5000 used below allows five seconds between
  // this line and the call.
  double now = double(std::time(nullptr)) * 1000.0;
  double s1 = -1, e1 = -1, s2 = -1, e2 = -1;
  // Starts as true, so the check below proves that the call clears it when the periods are not
  // joined.
  bool joined = true;
  QVLIB_TIME_AND_DATE d1{}, d2{};
  // Mode 3 in a model without certifications: from 0 to now.
  ASSERT_EQ(comConfig_getScanPeriod(&s1, &e1, &s2, &e2, nullptr, 0, 0, 3, 3, 0, 0, &d1, &d2, true, &joined), 0);
  EXPECT_EQ(s1, 0);
  EXPECT_NEAR(e1, now, 5000);
  EXPECT_FALSE(joined);
  // A fixed date: before it, and after it; operator 2 joins the periods into one range.
  d1 = {0, 0, 0, 15, 6, 2024};
  d2 = {0, 0, 0, 1, 1, 2020};
  // Period 1 is everything before 15 June 2024 and period 2 everything after 1 January 2020.
  // Operator 2 merges them, so the first range keeps its own start but takes the end of the
  // second.
  ASSERT_EQ(comConfig_getScanPeriod(&s1, &e1, &s2, &e2, nullptr, 0, 1, 0, 0, 2, 0, &d1, &d2, true, &joined), 0);
  double s1Alone = 0, e1Alone = 0;
  // Works out period 1 alone for comparison. This function takes year, month, day, the reverse of
  // the order in the date record.
  qvTime_getPeriodFromSettings(&s1Alone, &e1Alone, 0, 2024, 6, 15, 0, 0, 0);
  EXPECT_EQ(s1, s1Alone);
  EXPECT_TRUE(joined);
  EXPECT_EQ(e1, e2) << "one range from start 1 to end 2";
  EXPECT_GT(s2, 0);
  // The hour went in as 0, so a caller that needs its original date afterwards must pass a copy.
  EXPECT_EQ(d2.hour, 23) << "the reference date is written back";
}

// Mode 1 measures from the model's last change: after it (segment 1) runs from five seconds after
// that moment to now, and the moment is written back into the reference date.
TEST(ComConfigScanPeriod, ModelChangeIsTheReferenceOfMode1) {
  dgnTest::FileBuilder fb(u"changed.dgn");
  fb.Model().Line({0, 0, 0}, {1, 0, 0});
  fb.Activate();
  std::time_t before = std::time(nullptr);
  double s1 = 0, e1 = 0;
  QVLIB_TIME_AND_DATE d1{};
  // With the second period unused, its outputs, its date and the joined flag may all be null.
  ASSERT_EQ(comConfig_getScanPeriod(&s1, &e1, nullptr, nullptr, mdlModelRef_getActive(), 1, 0, 1, 0, 0, 0, &d1,
                                    nullptr, false, nullptr),
            0);
  std::tm local{};
  // The reference date is compared in local time, and tm_year counts from 1900.
  localtime_r(&before, &local);
  EXPECT_EQ(d1.year, local.tm_year + 1900) << "the control element's time, in seconds";
  EXPECT_GT(s1, 0);
  // Five seconds after a very recent change can lie ahead of now; even then the start must not
  // pass the end.
  EXPECT_LE(s1, e1);
  // Without a model the period stays at its widest, from 0 to now.
  ASSERT_EQ(comConfig_getScanPeriod(&s1, &e1, nullptr, nullptr, nullptr, 0, 0, 1, 0, 0, 0, &d1, nullptr, false,
                                    nullptr),
            0);
  EXPECT_EQ(s1, 0);
}

TEST_F(ComConfig, FileByVariableAndLevelNames) {
  char16_t out[256] = {};
  // Without the warning the status is the same but nothing is shown.
  EXPECT_EQ(comConfig_findFileByConfig(out, u"QV_NOT_SET", u"the table", nullptr, false), kError);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_EQ(comConfig_findFileByConfig(out, u"QV_NOT_SET", u"the table", u"Ask the administrator.", true), kError);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  // The caller's extra text follows the standard warning directly, after the blank line that ends
  // it.
  EXPECT_EQ(shownText(0),
            "WARNING: The required Workspace Configuration variable:\n'QV_NOT_SET'\nhas not been set.\n\nAsk the "
            "administrator.");
  fs::path file = dir / "found.txt";
  std::fclose(std::fopen(file.c_str(), "w"));
  define("QV_FOUND", file.string());
  EXPECT_EQ(comConfig_findFileByConfig(out, u"QV_FOUND", u"the table", nullptr, true), 0);
  EXPECT_NE(rt::toUtf8(out).find("found.txt"), std::string::npos);
  define("QV_MISSING", (dir / "missing.txt").string());
  // Only checked for being nonzero, because a failed search returns its own status and not
  // necessarily kError.
  EXPECT_NE(comConfig_findFileByConfig(out, u"QV_MISSING", u"the table", nullptr, true), 0);
  ASSERT_EQ(dlgHost_shownCount(), 2);
  // Searching backwards from position 0 tests only the beginning of the text; the path that
  // follows depends on the temporary folder.
  EXPECT_EQ(shownText(1).rfind("WARNING: Couldn't find the table:\n'", 0), 0u) << shownText(1);

  EXPECT_EQ(comConfig_setWSLevelName(out, ConfigurationVariableLevel::User), 0);
  EXPECT_EQ(rt::toUtf8(out), "User");
  // No level has the number 42: the call fails but still writes a name, so the buffer can be
  // displayed.
  EXPECT_EQ(comConfig_setWSLevelName(out, ConfigurationVariableLevel(42)), kError);
  EXPECT_EQ(rt::toUtf8(out), "Unknown");
  EXPECT_EQ(comConfig_setWSLevelName(nullptr, ConfigurationVariableLevel::User), kError);
}

// Missing levels: created when the user agrees, refused when the host disables level creation;
// the nearest existing parent of a level name.
TEST_F(ComConfig, MissingLevels) {
  dgnTest::FileBuilder fb(u"levels.dgn");
  fb.Level(u"Walls", 3);
  fb.Model();
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  struct Case {
    const char16_t* name;
    bool show, capability;
    int answer;  // queued for the question box, 0 for none
    int status;
    bool exists;  // afterwards
    const char* shown;  // a part of the one box shown, or null for none
  };
  // The cases share one model and depend on their order: "Roof" must stay missing through the
  // disabled and the refused case before the third creates it. "Doors" is created without a
  // question because messages are off, and an empty name fails silently.
  const Case cases[] = {
      {u"Walls", true, true, 0, 0, true, nullptr},
      {u"Roof", true, false, 0, kError, false, "Level creation has been disabled."},
      {u"Roof", true, true, ACTIONBUTTON_NO, kError, false, "Do you wish to create it now?"},
      {u"Roof", true, true, ACTIONBUTTON_YES, 0, true, "The level 'Roof' does not exist in this model"},
      {u"Doors", false, true, 0, 0, true, nullptr},
      {u"", true, true, 0, kError, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.name) + (c.show ? " shown" : "") + " answer " + std::to_string(c.answer));
    dlgHost_reset();
    systemHost_setCapability(530, c.capability);
    // Queued after the reset, which would discard it, and before the call that shows the question.
    if (c.answer) dlgHost_pushAnswer(c.answer);
    EXPECT_EQ(comConfig_promptCreateLevel(c.name, c.show, nullptr), c.status);
    // An empty name counts as missing without asking the level table.
    EXPECT_EQ(c.name[0] && qvLevel_nameExists(c.name, model, nullptr), c.exists);
    if (c.shown) {
      ASSERT_EQ(dlgHost_shownCount(), 1);
      EXPECT_NE(shownText(0).find(c.shown), std::string::npos) << shownText(0);
    } else {
      EXPECT_EQ(dlgHost_shownCount(), 0) << shownText(0);
    }
  }
  // TearDown does not restore this capability, so it is switched on again here for the tests that
  // follow.
  systemHost_setCapability(530, true);

  char16_t out[256] = {};
  // The full name is tried first, then "Walls-Inner", then "Walls", the first that exists.
  EXPECT_EQ(comConfig_findParentLevelName(out, u"Walls-Inner-Top", u'-', model), 0);
  EXPECT_EQ(rt::toUtf8(out), "Walls");
  EXPECT_EQ(comConfig_findParentLevelName(nullptr, u"Walls", u'-', model), 0);
  // Neither "Attic-Top" nor "Attic" exists, and with no separator left to cut at the search fails.
  EXPECT_EQ(comConfig_findParentLevelName(out, u"Attic-Top", u'-', model), kError);
}

}  // namespace
