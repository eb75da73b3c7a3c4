// The branding rename rules: how a rules text reads, and what a rule does to the active model's
// branding under a login, with the lines of "Branding Renamed.log".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Manager/brandingRules.h"
#include "MicroStation/Users/usersLogin.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/SessionReset.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvData/dgnData.h"
#include "qvList/qvList.h"
#include "qvString/qvStringDynamic.h"

namespace {

using brandingRules::parseRules;

// Each case checks the number of rules and the six parts of the first one. In the quotes case the
// members are "A,B":C, an empty one, D:E, noColon, :F and G:, of which only "A,B":C and D:E have
// both sides, hence 2.
TEST(BrandingRules, RulesTextsReadIntoSidesFilledFromTheRight) {
  struct Case {
    char16_t const* text;
    size_t count;
    char16_t const* first[6];   // search standard, discipline, table; replacement the same
  } const cases[] = {
      {u"OldStd.OldDisc.Roads:NewStd.NewDisc.Highways", 1,
       {u"OldStd", u"OldDisc", u"Roads", u"NewStd", u"NewDisc", u"Highways"}},
      {u" Roads : Highways ", 1, {u"", u"", u"Roads", u"", u"", u"Highways"}},
      {u"Disc.*:Other.*", 1, {u"", u"Disc", u"*", u"", u"Other", u"*"}},
      {u"a.b.c.d:x", 1, {u"a", u"b", u"c.d", u"", u"", u"x"}},              // a third "." stays in the table
      {u"\"A,B\":C;;D:E,noColon,:F,G:", 2, {u"", u"", u"A,B", u"", u"", u"C"}},  // quotes protect; bad members skipped
      {u"\"x:y\":z", 1, {u"", u"", u"x:y", u"", u"", u"z"}},
      {u"0Roads:Highways", 0, {}},                                          // off
      {u"", 0, {}},
  };
  for (Case const& c : cases) {
    auto rules = parseRules(c.text);
    // An assertion that ends the test, because the comparisons below index rules[0] and would read
    // past an empty vector.
    ASSERT_EQ(rules.size(), c.count) << rt::toUtf8(c.text);
    // A case without rules leaves its first[] entries null, and a null pointer must not be
    // compared with a string.
    if (!c.count) continue;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(rules[0].search[k], c.first[k]) << rt::toUtf8(c.text) << " " << k;
      EXPECT_EQ(rules[0].replace[k], c.first[3 + k]) << rt::toUtf8(c.text) << " " << k;
    }
  }
}

// Spaces and single dots inside a name are accepted, as in "Std-1.0". Two dots in a row are
// refused even in the middle, so "a..b" fails although it is not a parent folder.
TEST(BrandingRules, OnlyPlainNamesMayNameAFolderOrDataSource) {
  for (char16_t const* ok : {u"Roads", u"Roads v2", u"Std-1.0"}) EXPECT_TRUE(brandingRules::isPlainName(ok));
  for (char16_t const* bad : {u"", u"..", u".", u"..\\x", u"a/b", u"C:x", u"a\\b", u"x\ty", u"a..b"})
    EXPECT_FALSE(brandingRules::isPlainName(bad)) << rt::toUtf8(bad);
}

// Gives each test an active model, a log in a temporary folder and a native login. The login is
// NewStd and NewDisc while the tests store OldStd and OldDisc, so a result shows which of the two
// was used.
struct Branding : ::testing::Test {
  rt::testing::TempDir dir;
  dgnTest::FileBuilder fb{u"branded.dgn"};
  // Owned by the fixture: SetUp fills it, the rules only borrow it, and TearDown destroys it.
  QVLIB_LINKEDLISTNODE* available = ftm_createTableList();
  void SetUp() override {
    mainSettings_setTableDefaults(&gSettings);
    fb.Model();
    fb.Activate();
    comLog_resetForTests();
    mdlSystem_defineCfgVar(u"QUORVEX_LOG_FILE_DIR", dir.win().c_str(), ConfigurationVariableLevel::User);
    // Matches kDetailLevel, so the lines about single tables are written as well and can be
    // checked.
    comLog_setThreshold(2);
    std::strcpy(gSettings.login.cStandardA, "NewStd");
    std::strcpy(gSettings.login.Discipline, "NewDisc");
    gSettings.login.Type = LOGINTYPE_Native;
    // branding_renameTables needs both privileges. A test that wants a refusal takes one away.
    gSettings.currentUser.ulPrivileges = USERPRIV_BrandNewFile | USERPRIV_ModifyBranding;
    login_setLoggedInForTests(false, true);
    // Highways is listed because a rule completes the tables it writes from this list. The entry
    // starts zeroed, so fields not set here are empty texts.
    for (const char* name : {"Roads", "Rivers", "Highways"}) {
      FeatureTableEntry e{};
      std::strcpy(e.name, name);
      std::strcpy(e.versionText, "1.0");
      qvList_insertAfterMemberIndex(available, -1, 1, &e);
    }
  }
  // The settings, login and log outlive the fixture object, so they are reset here to keep one
  // test's state out of the next.
  void TearDown() override {
    qvList_destroy(&available);
    usersLogin_resetForTests();
    comLog_resetForTests();
    mainSettings_freeHeapTexts(&gSettings);
    dgnHost_resetSession();
  }
  // Reads the table list back from the active model, passing null for the fields it does not want.
  // The text belongs to the caller, so it is copied before it is freed; a null text reads as
  // empty.
  std::u16string brandedTables() {
    WCharP names = nullptr;
    dgnData_readDisciplineFromDGN(mdlModelRef_getActive(), nullptr, nullptr, nullptr, &names, nullptr, nullptr,
                                  nullptr, nullptr);
    std::u16string out = names ? names : u"";
    qvStringDynamic_free(&names);
    return out;
  }
  // Returns the whole log as bytes. A log that was never created gives an empty string, so a check
  // that a line is absent also holds when nothing was written.
  std::string log() {
    std::ifstream in(dir.path() + "/Branding Renamed.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Varies only the rule. The branding is handed over as arguments, so a test first stores the
  // same OldStd, OldDisc and "Roads,Rivers" in the model.
  int apply(WCharCP s, WCharCP d, WCharCP t, WCharCP rs, WCharCP rd, WCharCP rt) {
    return branding_applyRenameRule(s, d, t, rs, rd, rt, available, u"OldStd", u"OldDisc", u"Roads,Rivers");
  }
};

// Follows one full rule: Roads is taken out of "Roads,Rivers", Rivers remains, and Highways is
// added at the end, giving "Rivers, Highways".
TEST_F(Branding, ARuleReplacesTheMatchedTableUnderTheLogin) {
  ASSERT_EQ(dgnData_storeDisciplineInDGN(u"OldStd", u"OldDisc", u"", u"Roads,Rivers", u"1.0", u"x", u"0"), 0);
  EXPECT_EQ(apply(u"OldStd", u"OldDisc", u"Roads", u"NewStd", u"NewDisc", u"Highways"), 0);
  EXPECT_EQ(brandedTables(), u"Rivers, Highways");
  const std::string text = log();
  EXPECT_NE(text.find("> Search for 'OldStd.OldDisc.Roads' and replace with 'NewStd.NewDisc.Highways'."), std::string::npos) << text;
  EXPECT_NE(text.find("> Remove table: 'Roads' from 'Roads,Rivers'."), std::string::npos) << text;
  EXPECT_NE(text.find("with standard: 'NewStd', discipline: 'NewDisc', tables: 'Rivers, Highways'."), std::string::npos) << text;
}

// An empty search part matches anything and a star matches by pattern, so "Old*" finds OldDisc.
// The separator tells the outcomes apart: a rewritten list is joined with a comma and a space,
// while an untouched one keeps the bare comma it was stored with.
TEST_F(Branding, OnePartRulesAndStarsApplyAnywhereAndMismatchesLeaveTheBranding) {
  ASSERT_EQ(dgnData_storeDisciplineInDGN(u"OldStd", u"OldDisc", u"", u"Roads,Rivers", u"1.0", u"x", u"0"), 0);
  struct Case {
    char16_t const *s, *d, *t, *rt;
    int status;
    char16_t const* tables;
  } const cases[] = {
      {u"", u"", u"Roads", u"Highways", 0, u"Rivers, Highways"},
      {u"*", u"*", u"*", u"Highways", 0, u"Roads, Rivers"},        // the list unchanged, re-stamped
      {u"Other", u"", u"Roads", u"Highways", 32768, nullptr},      // not for this standard
      {u"", u"Old*", u"Roads", u"Highways", 0, u"Rivers, Highways"},
      {u"", u"Else", u"Roads", u"Highways", 32768, nullptr},
      {u"", u"", u"Lakes", u"Highways", 32768, nullptr},            // no branded table matches
  };
  for (Case const& c : cases) {
    // Every case starts again from the old branding, because a rule that applied would otherwise
    // leave "Rivers, Highways" for the next case.
    ASSERT_EQ(dgnData_deleteAllDisciplineDataInDGN(), 0);
    ASSERT_EQ(dgnData_storeDisciplineInDGN(u"OldStd", u"OldDisc", u"", u"Roads,Rivers", u"1.0", u"x", u"0"), 0);
    EXPECT_EQ(apply(c.s, c.d, c.t, u"", u"", c.rt), c.status) << rt::toUtf8(c.t);
    // Null tables in a case mean that the stored text must be unchanged, bare comma included.
    EXPECT_EQ(brandedTables(), c.tables ? c.tables : u"Roads,Rivers") << rt::toUtf8(c.s) << rt::toUtf8(c.d);
  }
  EXPECT_NE(log().find("> Branding rename not for standard: 'Other'"), std::string::npos);
}

// A record too large to store (its modified texts joined pass the 65535 characters of a field)
// is refused and the model keeps the branding it had.
TEST_F(Branding, AFailedStoreKeepsTheOldBranding) {
  ASSERT_EQ(dgnData_storeDisciplineInDGN(u"OldStd", u"OldDisc", u"", u"Roads,Rivers", u"1.0", u"x", u"0"), 0);
  std::u16string many;
  // The total only has to pass 65535 characters: with 600 tables, 110 characters in each modified
  // text are enough, since 600 x 110 = 66000.
  for (int i = 0; i < 600; ++i) {
    FeatureTableEntry e{};
    std::snprintf(e.name, sizeof e.name, "Table%d", i);
    // Fills all but the last byte, which stays zero from the initialisation and ends the text.
    std::memset(e.modified, 'm', sizeof e.modified - 1);
    qvList_insertAfterMemberIndex(available, -1, 1, &e);
    many += (i ? u"," : u"") + rt::fromUtf8(e.name);
  }
  // The star keeps all 600 tables in the list, so all their modified texts go into the record. The
  // list is passed only as an argument; the model itself still holds "Roads,Rivers".
  EXPECT_EQ(branding_applyRenameRule(u"", u"", u"*", u"", u"", u"Highways", available, u"OldStd", u"OldDisc",
                                     many.c_str()),
            32768);
  EXPECT_EQ(brandedTables(), u"Roads,Rivers");
  EXPECT_EQ(log().find("Rebranded model"), std::string::npos);
}

// The first call has both privileges, so only the leading "0" can stop it. The second has a valid
// rule, so only the missing Modify Branding privilege can.
TEST_F(Branding, RenamingNeedsTheBrandingPrivilegesAndRulesThatAreOn) {
  ASSERT_EQ(dgnData_storeDisciplineInDGN(u"OldStd", u"OldDisc", u"", u"Roads,Rivers", u"1.0", u"x", u"0"), 0);
  EXPECT_EQ(branding_renameTables(u"0Roads:Highways", u"NewDisc"), 32768);
  gSettings.currentUser.ulPrivileges = USERPRIV_BrandNewFile;
  EXPECT_EQ(branding_renameTables(u"Roads:Highways", u"NewDisc"), 32768);
  EXPECT_EQ(brandedTables(), u"Roads,Rivers");
}

// Adds scripted message boxes to the Branding fixture, so that a test can answer a box and then
// read its text.
struct Loading : Branding {
  void SetUp() override {
    Branding::SetUp();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
    // Must follow the base SetUp, which writes NewStd and NewDisc into the same fields. Tests
    // compare with these values to see that a failed load left the login alone.
    std::strcpy(gSettings.login.cStandardA, "Current");
    std::strcpy(gSettings.login.Discipline, "Roads");
  }
  void TearDown() override {
    errorMsg_setMode(nullptr);
    dlgHost_reset();
    Branding::TearDown();
  }
  // The one box shown, or "" when none was.
  std::u16string box(int* dialogId = nullptr) {
    DlgHostMessageBox b{};
    // More than one box also gives an empty text. The caller's dialogId is then left as it was, so
    // it should start at a value that no box is expected to have.
    if (dlgHost_shownCount() != 1 || !dlgHost_getShownBox(0, &b)) return {};
    if (dialogId) *dialogId = b.dialogId;
    return b.text;
  }
};

// The explanation grows with the privileges: the rebrand advice needs Modify Branding, and the
// administrator case adds the hint about the variable and uses another dialog. The status is 0
// each time, since the failure was reported; *problem carries it instead.
TEST_F(Loading, AMissingStandardIsExplainedByPrivilege) {
  ASSERT_EQ(dgnData_storeDisciplineInDGN(u"Gone", u"Roads", u"", u"Roads", u"1.0", u"x", u"0"), 0);
  struct Case {
    uint32_t privileges;
    int dialogId;
    bool rebrandHint, administratorHint;
  } const cases[] = {
      {0, -97, false, false},
      {USERPRIV_ModifyBranding, -97, true, false},
      {USERPRIV_Administrator | USERPRIV_ModifyBranding, -119, true, true},
  };
  for (Case const& c : cases) {
    // Clears the box of the previous case, as box() accepts exactly one. The scripted mode and the
    // answer are then set again for this case.
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    dlgHost_pushAnswer(ACTIONBUTTON_OK);
    gSettings.currentUser.ulPrivileges = c.privileges;
    bool problem = false;
    EXPECT_EQ(branding_loadFromModel(nullptr, 0, false, true, &problem), 0);
    EXPECT_TRUE(problem);
    int dialogId = 0;
    const std::u16string text = box(&dialogId);
    EXPECT_EQ(dialogId, c.dialogId);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the explanation and the advice.
    EXPECT_EQ(text.rfind(u"This model was branded with a standard named 'Gone'.\nThis standard is not available.\n\n"
                         u"Please check you are in the correct Standard and Discipline for this model.",
                         0),
              0u)
        << rt::toUtf8(text);
    EXPECT_EQ(text.find(u"unbrand or rebrand") != std::u16string::npos, c.rebrandHint);
    EXPECT_EQ(text.find(u"'_QUORVEX_BRANDING_RENAME_TABLES'") != std::u16string::npos, c.administratorHint);
    EXPECT_STREQ(gSettings.login.cStandardA, "Current");
  }
}

// Both branded names contain ".." and so fail isPlainName. The discipline is the one explained,
// with its name shown as stored, and neither name reaches the login.
TEST_F(Loading, BrandedNamesThatAreNotPlainNamesAreNeverLoaded) {
  ASSERT_EQ(dgnData_storeDisciplineInDGN(u"..", u"..\\..\\Elsewhere", u"", u"Roads", u"1.0", u"x", u"0"), 0);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  bool problem = false;
  EXPECT_EQ(branding_loadFromModel(nullptr, 0, false, true, &problem), 0);
  EXPECT_TRUE(problem);
  const std::u16string text = box();
  EXPECT_NE(text.find(u"a discipline named '..\\..\\Elsewhere'"), std::u16string::npos) << rt::toUtf8(text);
  EXPECT_STREQ(gSettings.login.Discipline, "Roads");
  EXPECT_STREQ(gSettings.login.cStandardA, "Current");
}

TEST_F(Loading, WithAutoloadOffABrandedModelLoadsNothing) {
  ASSERT_EQ(dgnData_storeDisciplineInDGN(u"Gone", u"Elsewhere", u"", u"Roads", u"1.0", u"x", u"0"), 0);
  gSettings.config.bBrandingDisableAutoload = 1;
  // Starts as true so that the false below proves the call cleared it.
  bool problem = true;
  EXPECT_EQ(branding_loadFromModel(nullptr, 0, false, true, &problem), 0);
  EXPECT_FALSE(problem);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_STREQ(gSettings.login.Discipline, "Roads");
  // Without a login nothing is explained either, but the problem is still flagged.
  gSettings.config.bBrandingDisableAutoload = 0;
  login_setLoggedInForTests(false, false);
  EXPECT_EQ(branding_loadFromModel(nullptr, 0, false, true, &problem), 0);
  EXPECT_TRUE(problem);
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

TEST_F(Loading, ADrawingsDatabaseIsAttachedOnlyAsAConfiguredFileDsn) {
  // A database login that lost its connection, with a drawing branded for another database and
  // no file DSN folders: the drawing's name is not attached (no system DSN by a file's word).
  ASSERT_EQ(dgnData_storeDisciplineInDGN(u"Current", u"", u"Remote", u"Roads", u"1.0", u"x", u"0"), 0);
  gSettings.login.Type = LOGINTYPE_Database;
  std::strcpy(gSettings.login.cDatabaseNameA, "Mine");
  // The reverse of the flags in Branding::SetUp, to go with the database login type set above.
  login_setLoggedInForTests(true, false);
  gSettings.config.bBrandingDisableAutoload = 1;
  // Passes null for problem, which the function accepts.
  EXPECT_EQ(branding_loadFromModel(nullptr, 0, false, true, nullptr), 0);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  // Still the login's own database, not the "Remote" stored in the drawing.
  EXPECT_STREQ(gSettings.login.cDatabaseNameA, "Mine");
}

}  // namespace
