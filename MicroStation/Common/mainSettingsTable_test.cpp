// The settings record generated from its table: member paths and offsets as the dialog manager
// sees them, the defaults, and the configuration columns.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/system/ValueDescr.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// These tests pin down the settings record and the member table that describes it. They read the
// table through mainSettings_getMembers and mainSettings_findMember and compare its paths,
// offsets, sizes and kinds with the compiled struct. They then fill a record with the table's
// defaults, check the configuration columns, and free the heap texts. The last test works on the
// global gSettings: it sets the defaults, publishes the record, then reads and writes members by
// path through the dialog manager. It therefore resets both the record and the manager, while the
// earlier tests use records of their own.
TEST(SettingsTable, PathsAreUniqueAndAddressTheirMembers) {
  int count = 0;
  const MainSettingsMember* members = mainSettings_getMembers(&count);
  ASSERT_GT(count, 200);
  std::set<std::string> paths;
  size_t end = 0;
  for (int i = 0; i < count; ++i) {
    auto const& m = members[i];
    EXPECT_TRUE(paths.insert(m.path).second) << m.path;
    // Gaps are allowed, since padding may follow a member, but an offset below the previous end
    // means an overlap or a row out of order. The size is that of one record, so the neighbouring
    // members of a repeated record pass as well.
    EXPECT_GE(m.offset, end) << m.path << ": members are listed in record order";
    end = m.offset + m.size;
    EXPECT_LE(end, sizeof(DICTIONARY_SETTINGS)) << m.path;
    // Text members hold one byte per character, so their count must equal their size.
    if (m.kind == MAINSETTINGS_KIND_TEXT) {
      EXPECT_EQ(m.size, size_t(m.count)) << m.path;
    }
  }
  struct Row {
    const char* path;
    size_t offset, size;
    int kind, count;
  };
  // The expected offsets come from the compiler through offsetof, independently of the table. The
  // sizes are spelled out: 22 ints of 4 bytes give 88. A heap text counts as one pointer, so its
  // size follows the platform. The first row carries the "gSettings." prefix and the others do
  // not, because the lookup takes both forms.
  Row const rows[] = {
      {"gSettings.login.User", offsetof(DICTIONARY_SETTINGS, login.User), 32, MAINSETTINGS_KIND_TEXT, 32},
      {"login.cStandardA", offsetof(DICTIONARY_SETTINGS, login.cStandardA), 256, MAINSETTINGS_KIND_TEXT, 256},
      {"login.Type", offsetof(DICTIONARY_SETTINGS, login.Type), 4, MAINSETTINGS_KIND_INT, 1},
      {"currentUser.cLoginNameA", offsetof(DICTIONARY_SETTINGS, currentUser.cLoginNameA), 64, MAINSETTINGS_KIND_TEXT,
       64},
      {"config.bCheckShapesaslinear", offsetof(DICTIONARY_SETTINGS, config.bCheckShapesaslinear), 1,
       MAINSETTINGS_KIND_BYTE, 1},
      {"config.byWeightingColour", offsetof(DICTIONARY_SETTINGS, config.byWeightingColour), 1,
       MAINSETTINGS_KIND_SBYTE, 1},
      {"config.dMaxErrorUors", offsetof(DICTIONARY_SETTINGS, config.dMaxErrorUors), 8, MAINSETTINGS_KIND_DOUBLE, 1},
      {"config.cMenuNameA", offsetof(DICTIONARY_SETTINGS, config.cMenuNameA), 64, MAINSETTINGS_KIND_TEXT, 64},
      {"config.cConventionModelnameP", offsetof(DICTIONARY_SETTINGS, config.cConventionModelnameP), sizeof(char*),
       MAINSETTINGS_KIND_PTEXT, 1},
      {"runtime.iSupportedTypesA", offsetof(DICTIONARY_SETTINGS, runtime.iSupportedTypesA), 88,
       MAINSETTINGS_KIND_INTS, 22},
      {"conform.locatedElementId", offsetof(DICTIONARY_SETTINGS, conform.locatedElementId), 8,
       MAINSETTINGS_KIND_UINT64, 1},
      {"conform.conformSymbology", offsetof(DICTIONARY_SETTINGS, conform.conformSymbology), 12968,
       MAINSETTINGS_KIND_OBJ, 1},
  };
  for (auto const& r : rows) {
    const MainSettingsMember* m = mainSettings_findMember(r.path);
    // This has to stop the test, because the next lines dereference m.
    ASSERT_NE(m, nullptr) << r.path;
    EXPECT_EQ(m->offset, r.offset) << r.path;
    EXPECT_EQ(m->size, r.size) << r.path;
    EXPECT_EQ(m->kind, r.kind) << r.path;
    EXPECT_EQ(m->count, r.count) << r.path;
  }
  EXPECT_EQ(mainSettings_findMember("login.Nothing"), nullptr);
  // The prefix with no member name after it must find nothing, just like an unknown name or a null
  // path.
  EXPECT_EQ(mainSettings_findMember("gSettings."), nullptr);
  EXPECT_EQ(mainSettings_findMember(nullptr), nullptr);
}

TEST(SettingsTable, TheRecordHoldsNoPassword) {
  int count = 0;
  const MainSettingsMember* members = mainSettings_getMembers(&count);
  for (int i = 0; i < count; ++i) {
    std::string path = members[i].path;
    // Leaving out the first letter matches both "Password" and "password", so StorePassword and
    // cPasswordEntryA are both caught.
    if (path.find("assword") == std::string::npos) continue;
    // The current user's profile carries the check values and the length of the password, the
    // must-change flag and a verifier field that users_setCurrentUser always leaves empty.
    const bool profile = path == "currentUser.iPasswordLength" || path == "currentUser.ulPasswordHash" ||
                         path == "currentUser.cPasswordVerifierA" || path == "currentUser.bMustChangePassword";
    // The user manager's edited copy of a profile likewise (its verifier is kept empty), and the
    // password fields of the user manager and the change-password dialog, which hold stars only,
    // and the user manager's flag that the logged-in user's password changed.
    const bool edited = path == "adminState.editedUser.iPasswordLength" ||
                        path == "adminState.editedUser.ulPasswordHash" ||
                        path == "adminState.editedUser.cPasswordVerifierA" ||
                        path == "adminState.editedUser.bMustChangePassword" || path == "adminState.cPasswordEntryA" ||
                        path == "adminState.cNewPasswordStarsA" || path == "adminState.cConfirmPasswordStarsA" ||
                        path == "adminState.cCurrentPasswordStarsA" || path == "adminState.bUsersPasswordChanged";
    // A new member with this word in its path fails here until it is added to one of the lists
    // above.
    EXPECT_TRUE(path == "login.DummyPassword" || path == "login.StorePassword" || path == "login.PasswordHash" ||
                profile || edited)
        << path;
    if (path == "login.PasswordHash") {
      EXPECT_EQ(members[i].kind, MAINSETTINGS_KIND_BLANK) << "the file's PasswordHash has no member behind it";
      // A blank row takes up no bytes, so it does not move the running end in the record-order
      // test.
      EXPECT_EQ(members[i].size, 0u);
    }
  }
  // The log-in area is its ten attributes, nothing between them.
  EXPECT_EQ(sizeof(DICTIONARY_SETTINGS_LOGIN), 2 * 32 + 3 * 256 + 5 * 4u);
  const MainSettingsMember* user = mainSettings_findMember("login.User");
  ASSERT_NE(user, nullptr);
  EXPECT_STREQ(user->xmlElement, "Login");
  EXPECT_STREQ(user->xmlName, "User");
}

TEST(SettingsTable, DefaultsFillTheirMembersAndLeaveTheRestZero) {
  auto s = std::make_unique<DICTIONARY_SETTINGS>();
  // The pattern makes every byte non-zero first. A fresh record could already be zero, and the
  // check at the end would then pass even if the defaults call cleared nothing.
  memset(static_cast<void*>(s.get()), 0x5A, sizeof *s);
  ASSERT_EQ(mainSettings_setTableDefaults(s.get()), 0);
  EXPECT_EQ(s->config.iReportMaxloggable, 50);
  for (uint8_t flag : {s->config.bCheckCells, s->config.bCheckText, s->config.bReportPromptmaxlog,
                       s->config.bDraftByRanges, s->config.bCopyDataFields})
    EXPECT_EQ(flag, 1);
  EXPECT_EQ(s->conform.ignoreListId, -1);
  EXPECT_EQ(s->config.iClearByAttribCount, 1);
  EXPECT_EQ(s->config.ulClearByAttribIdsA[0], 22224u);
  // There are 22 values including the closing 0, which fill the member's 88 bytes exactly. Index
  // 20 is 105, the element that the publishing test reads back by path.
  int32_t const types[] = {2, 35, 17, 7, 3, 4, 14, 12, 27, 16, 11, 15, 6, 33, 37, 34, 23, 18, 19, 24, 105, 0};
  EXPECT_EQ(memcmp(s->runtime.iSupportedTypesA, types, sizeof types), 0);

  // The defaults the settings file starts from: the Conform dialog scans every kind with ranges,
  // 25 sorted matches and zoom; every drafting dialog record gets its own; the import arrays count.
  auto const& d = s->dialog;
  // Nine switches of 1 each add up to 9.
  EXPECT_EQ(d.conform.scanType.iLinear + d.conform.scanType.iShape + d.conform.scanType.iText +
                d.conform.scanType.iCells + d.conform.scanType.iDim + d.conform.scanType.iTags +
                d.conform.scanType.iHatch + d.conform.scanType.iLeader + d.conform.scanType.iSolid,
            9);
  EXPECT_EQ(d.conform.scanType.iAllowRanges, 1);
  EXPECT_EQ(d.conform.iSortMatches, 25);
  EXPECT_EQ(d.conform.bZoom, 1);
  EXPECT_DOUBLE_EQ(d.conform.dZoomFactor, 50.0);
  EXPECT_STREQ(d.conform.cLevelDescrA, "<ALL>");
  EXPECT_EQ(d.conform.period.date1.iYear, 2015);
  EXPECT_EQ(d.conform.period.date2.iMonth, 4);
  EXPECT_EQ(d.conform.balloon.sPreviewMode, 5);
  // Looping over all the records shows that a repeated member's default is written at every stride
  // and not just in the first record.
  for (auto const& dialog : d.draft.dialog) {
    EXPECT_EQ(dialog.iDockHeight, 31);
    EXPECT_EQ(dialog.ulFeatureFlagMask, 0xFFFFFFFFu);
    EXPECT_EQ(dialog.stringFilter.iFilterMode, 7);
  }
  EXPECT_EQ(d.draft.chooseCell.stringFilter.iFilterMode, 3);
  EXPECT_EQ(d.importDialog.iFieldTypesA[39], 41);
  EXPECT_EQ(d.importDialog.iColWidthsA[17], 10);
  EXPECT_EQ(d.importDialog.iColumnIndexA[5], 5);
  EXPECT_STREQ(d.importDialog.cTextQualifierA, "\"");
  EXPECT_STREQ(d.importDialog.guessFeatureType.strings.cLinearA, "Line,Linear,Linework,Shape,Contour");
  EXPECT_STREQ(d.report.dbColumns.cWatermarksA, "Design_File, Action_Date, User_Name, Feature_Tables, Watermark_Status");
  EXPECT_EQ(d.draft.iActiveFeatureID, -1);
  EXPECT_EQ(d.feature.keyin.iKeyinTools, 5);
  EXPECT_EQ(s->tools.Regex.WildcardMode, 3);
  EXPECT_DOUBLE_EQ(s->tools.ToolsDrawingScale.ActiveScale, 1.0);

  // Every byte outside the members with a default is zero: texts empty, numbers 0, pointers null.
  auto const* bytes = reinterpret_cast<const unsigned char*>(s.get());
  // The trailing parentheses set all the flags to false. Without them the array would start with
  // indeterminate values.
  std::unique_ptr<bool[]> covered(new bool[sizeof *s]());
  int count = 0;
  const MainSettingsMember* members = mainSettings_getMembers(&count);
  for (int i = 0; i < count; ++i) {
    auto const& m = members[i];
    // A default of 0 or an empty text does not count here, so the bytes of such members stay
    // unmarked and must be zero like the rest.
    bool hasDefault = m.defaultNumber != 0 || (m.defaultText && *m.defaultText) || m.defaultArray;
    if (!hasDefault) continue;
    // Copy r of a member starts at offset + r * stride, so copy 0 is at the offset itself. The
    // whole size is marked, including the bytes after a short default text.
    for (int r = 0; r < m.repeat; ++r)
      for (size_t b = 0; b < m.size; ++b) covered[m.offset + size_t(r) * m.stride + b] = true;
  }
  // This goes byte by byte over the whole record, so padding between members has to be zero too.
  for (size_t b = 0; b < sizeof *s; ++b) {
    if (!covered[b]) {
      // Stopping at the first wrong byte avoids one message for each byte of a large record.
      ASSERT_EQ(bytes[b], 0) << "byte " << b;
    }
  }
  EXPECT_EQ(mainSettings_setTableDefaults(nullptr), kError);
}

TEST(SettingsTable, ConfigurationColumns) {
  int count = 0;
  const MainSettingsMember* members = mainSettings_getMembers(&count);
  std::set<std::string> variables;
  int flagsWithDefault = 0, configMembers = 0;
  for (int i = 0; i < count; ++i) {
    auto const& m = members[i];
    // The 7 is the length of "config.", so only the prefix is compared.
    bool isConfig = strncmp(m.path, "config.", 7) == 0;
    // Two configuration values are derived by the pass, not read from a variable of their own.
    bool derived = strcmp(m.path, "config.bDrawingscaleFreeEntry") == 0 || strcmp(m.path, "config.watermarkCrossSymbology") == 0;
    // The check works both ways: a configuration member that is not derived must name a variable,
    // and every other member must have none.
    EXPECT_EQ(isConfig && !derived, m.variable != nullptr) << m.path;
    if (!isConfig || derived) continue;
    ++configMembers;
    EXPECT_EQ(m.xmlName, nullptr) << m.path << ": configuration values are not stored in the file";
    // This variable may stand behind more than one member, so it is kept out of the set. Any other
    // variable may appear only once.
    if (strcmp(m.variable, "_QUORVEX_WATERMARKS_CLEAR_BYATTRIB") != 0) {
      EXPECT_TRUE(variables.insert(m.variable).second) << m.variable;
    }
    // Only byte members that carry a value for an unset variable are counted. Adding or removing
    // such a switch in the table means changing the total below.
    if (m.kind == MAINSETTINGS_KIND_BYTE && m.hasUnsetValue) ++flagsWithDefault;
  }
  EXPECT_EQ(flagsWithDefault, 37) << "36 switches with a default and the scan-period permission";
  struct Row {
    const char* variable;
    bool hasUnset;
    double number;
    const char* text;
  };
  // The second column tells whether the member has a value for when its variable is unset.
  // _QUORVEX_CHECK_PATTERNS has one, and it is 0, which differs from _QUORVEX_CHECK_CELLS, which
  // has none.
  Row const rows[] = {
      {"_QUORVEX_CHECK_V7_ELEMENTS", true, 1, nullptr},  {"_QUORVEX_CHECK_PATTERNS", true, 0, nullptr},
      {"_QUORVEX_CHECK_CELLS", false, 0, nullptr},       {"_QUORVEX_WILDCARD_TYPE", true, 3, nullptr},
      {"_QUORVEX_REPORT_USEREFCLIPPING", true, -1, nullptr}, {"_QUORVEX_MAX_REPROJECTED_ERROR_UORS", true, 15, nullptr},
      {"_QUORVEX_MIN_MU_ERRORSCALE", true, 0.001, nullptr}, {"_QUORVEX_REPORT_NAMING", true, 0, "Untitled"},
      {"_QUORVEX_MENU_NAME", true, 0, "~Quorvex"},       {"QUORVEX_LOCK_STANDARD_NAME", false, 0, nullptr},
  };
  for (auto const& r : rows) {
    const MainSettingsMember* m = nullptr;
    // mainSettings_findMember searches by path, so a lookup by variable has to scan the table.
    // Members without a variable are skipped before the strcmp.
    for (int i = 0; i < count && !m; ++i)
      if (members[i].variable && strcmp(members[i].variable, r.variable) == 0) m = &members[i];
    ASSERT_NE(m, nullptr) << r.variable;
    EXPECT_EQ(m->hasUnsetValue, r.hasUnset) << r.variable;
    if (!r.hasUnset) continue;
    // A row with a text is compared by its text alone, and its number column is ignored.
    if (r.text) {
      EXPECT_STREQ(m->unsetText, r.text) << r.variable;
    } else {
      EXPECT_DOUBLE_EQ(m->unsetNumber, r.number) << r.variable;
    }
  }
  EXPECT_GT(configMembers, 160);
}

TEST(SettingsTable, HeapTextsAreFreedAndCleared) {
  auto s = std::make_unique<DICTIONARY_SETTINGS>();
  mainSettings_setTableDefaults(s.get());
  // The texts must come from the malloc family, as strdup provides, because the record owns them
  // and the settings file reader grows such texts with realloc.
  s->config.cConventionModelnameP = strdup("A*;B*");
  s->config.cReportFiledsnDirP = strdup("c:\\dsn");
  mainSettings_freeHeapTexts(s.get());  // the sanitizer reports a leak or a double free
  EXPECT_EQ(s->config.cConventionModelnameP, nullptr);
  EXPECT_EQ(s->config.cReportFiledsnDirP, nullptr);
  // The second call finds null pointers and must do nothing, so freeing twice in a row is allowed.
  mainSettings_freeHeapTexts(s.get());
}

TEST(SettingsTable, PublishedToTheDialogManagerByMemberPath) {
  dialogMgr_reset();
  // The heap texts are freed before the defaults are set, because setting the defaults nulls the
  // pointers and any text still held would leak.
  mainSettings_freeHeapTexts(&gSettings);
  mainSettings_setTableDefaults(&gSettings);
  ASSERT_EQ(mainSettings_publish(), 0);
  ValueDescr value{};
  ASSERT_EQ(mdlCExpression_getValue(&value, "gSettings.config.iReportMaxloggable", nullptr), 0);
  EXPECT_EQ(value.value.sLong, 50);
  ASSERT_EQ(mdlCExpression_getValue(&value, "gSettings.runtime.iSupportedTypesA[ 20 ]", nullptr), 0);
  EXPECT_EQ(value.value.sLong, 105);

  // The dialog blocks as the dialog resources name them, a drafting dialog record by its index.
  ASSERT_EQ(mdlCExpression_getValue(&value, "gSettings.dialog.conform.period.date1.iYear", nullptr), 0);
  EXPECT_EQ(value.value.sLong, 2015);
  // The member is changed after publishing and read back without publishing again, so the manager
  // must refer to the live record and not to a copy.
  gSettings.dialog.draft.dialog[29].iUseTree = 3;
  ASSERT_EQ(mdlCExpression_getValue(&value, "gSettings.dialog.draft.dialog[ 29 ].iUseTree", nullptr), 0);
  EXPECT_EQ(value.value.sLong, 3);
  ASSERT_EQ(mdlCExpression_getValue(&value, "gSettings.dialog.draft.dialog[ 2 ].stringFilter.iFilterMode", nullptr), 0);
  EXPECT_EQ(value.value.sLong, 7);
  ASSERT_EQ(mdlCExpression_getValue(&value, "gSettings.dialog.importDialog.guessFeatureType.strings.cCellA", nullptr),
            0);
  EXPECT_EQ(std::u16string(value.value.wideString), u"Cell,Symbol");
  // A text member comes back as a wide string that the caller has to free before value is used
  // again.
  mdlValueDescr_freeStringValue(&value);
  gSettings.dialog.draft.chooseCell.scaleS.y = 2.5;
  ASSERT_EQ(mdlCExpression_getValue(&value, "gSettings.dialog.draft.chooseCell.scaleS.y", nullptr), 0);
  EXPECT_DOUBLE_EQ(value.value.doubleValue, 2.5);
  // The record at index 29 was read above, and 30 is the first index past the end, so it must be
  // refused.
  EXPECT_NE(mdlCExpression_getValue(&value, "gSettings.dialog.draft.dialog[ 30 ].iUseTree", nullptr), 0);

  // A dialog item writing through the access string changes the member itself.
  ValueDescr five{};
  // The format type tells the manager which field of the descriptor holds the value, so both are
  // set together.
  five.formatType = VALUEFORMAT_Long;
  five.value.sLong = 5;
  ASSERT_EQ(mdlCExpression_setValue("gSettings.login.AutoStart", &five, nullptr), 0);
  EXPECT_EQ(gSettings.login.AutoStart, 5);
  ASSERT_EQ(mdlCExpression_setValue("gSettings.conform.flashCount", &five, nullptr), 0);
  EXPECT_EQ(gSettings.conform.flashCount, 5);
  strcpy(gSettings.login.cStandardA, "Roads");
  ASSERT_EQ(mdlCExpression_getValue(&value, "gSettings.login.cStandardA", nullptr), 0);
  // The type is checked first, because the next line reads the value as a wide string pointer.
  ASSERT_EQ(value.formatType, VALUEFORMAT_WideString);
  EXPECT_EQ(std::u16string(value.value.wideString), u"Roads");
  mdlValueDescr_freeStringValue(&value);

  // Nothing else is reachable: no password member, no heap text.
  Utf8CP error = nullptr;
  EXPECT_NE(mdlCExpression_getValue(&value, "gSettings.login.cPasswordA", &error), 0);
  // This member is in the table, where the first test finds it as a pointer to text, yet it must
  // not be reachable by expression.
  EXPECT_NE(mdlCExpression_getValue(&value, "gSettings.config.cConventionModelnameP", &error), 0);
  // gSettings outlives the test, so the values written above are wiped. No heap text was set after
  // the free at the start, so clearing the pointers loses no memory.
  memset(static_cast<void*>(&gSettings), 0, sizeof gSettings);
  dialogMgr_reset();
}

}  // namespace
