// Tests of the user manager's pickers with scripted answers: the locked feature tables (cut to
// whole names), the marker and watermark or signature cells of the active page with their
// true-scale bits, and the page's cell library through the host's file-open dialog.
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Users/usersDialog.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersTesting.h"
#include "qvCell/qvCell.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/FileDialog.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "host/testing/DgnFixture.h"
#include "qvDialog/qvDialogTestResources.h"

using namespace usersTesting;

namespace {

class UserPickers : public UserManagerFixture {
 protected:
  UserPickers() : UserManagerFixture(QV_PLUGIN_RESOURCES) {}
  void SetUp() override {
    UserManagerFixture::SetUp();
    gSettings.currentUser.ulPrivileges = users_normalisePrivileges(USERPRIV_Administrator);
    library = dir.file("marks.cel");
    ASSERT_EQ(dgnTest::writeCellLibrary(library, {u"TICK", u"SEAL", u"STAMP"}), 0);
  }
  void TearDown() override {
    EXPECT_EQ(dlgHost_unansweredFileRequestCount(), 0);
    qvCell_detachLibrary();
    disciplines_resetForTests();
    UserManagerFixture::TearDown();
  }
  // Dialog 21 over one member "ann", selected, showing the tab page of that index.
  MSDialogP open(const UserProfile& ann, int page) {
    MSDialogP db = UserManagerFixture::open({ann});
    run(db, "select lBox 36911 0\npage tbPL 42319 " + std::to_string(page) + "\n");
    gSettings.adminState.bUsersListModified = 0;
    return db;
  }
  static UserProfile& ann() { return member(1); }
  UserProfile withLibraries() {
    UserProfile u = user("ann", "Ann Lee");
    u.ulPrivileges = users_normalisePrivileges(USERPRIV_Reporting | USERPRIV_PlaceMarkerCells |
                                               USERPRIV_PlaceSignatureMarkers);
    USERS_SET(u, cCertCellLibraryA, library);
    USERS_SET(u, cSigCellLibraryA, library);
    return u;
  }
  static constexpr int kCertificationPage = 4, kSignaturePage = 5;
  std::string library;
};

TEST_F(UserPickers, TheChosenTablesAreStoredWholeAndAnEmptyStandardBecomesTheLogins) {
  USERS_SET(gSettings.login, cStandardA, "Acme");
  USERS_SET(gSettings.login, Discipline, "Roads");
  // Roads is a discipline stored as files: the chooser lists its folder, no database is opened.
  std::filesystem::create_directories(dir.file("Disciplines/Roads"));
  mdlSystem_defineCfgVar(u"_QUORVEX_DISCIPLINES_DIR", dir.win("Disciplines\\").c_str(), ConfigurationVariableLevel::User);
  UserProfile u = user("ann", "Ann Lee");
  u.ulPrivileges |= USERPRIV_LockFeatureTables | USERPRIV_NativeDiscipline;
  USERS_SET(u, cLockedFeatureTablesA, "Kerbs");
  USERS_SET(u, cDisciplinesA, "Roads");
  MSDialogP db = open(u, 3);
  // Longer than the field: the last name that does not fit whole is dropped.
  std::string many;
  for (int i = 0; many.size() < 600; ++i) many += (i ? "," : "") + std::string("Table") + std::to_string(i);
  script("dialog 78\ntype dTxt 78001 \"" + many + "\"\nok\n");
  cmd_quorvex_profile_browsetables(u"");
  const std::string stored = ann().cLockedFeatureTablesA;
  ASSERT_LE(stored.size(), 511u);
  EXPECT_EQ(many.compare(0, stored.size() + 1, stored + ","), 0) << stored;
  EXPECT_STREQ(ann().cLockedStandardA, "Acme");
  EXPECT_TRUE(gSettings.adminState.bUsersListModified);

  // Cancel keeps the tables.
  gSettings.adminState.bUsersListModified = 0;
  script("dialog 78\ntype dTxt 78001 \"Other\"\ncancel\n");
  cmd_quorvex_profile_browsetables(u"");
  EXPECT_EQ(std::string(ann().cLockedFeatureTablesA), stored);
  EXPECT_FALSE(gSettings.adminState.bUsersListModified);
  (void)db;
}

TEST_F(UserPickers, TheActivePageDecidesWhichCellAndTrueScaleBitAPickSets) {
  struct Case {
    int page;
    bool marker;
    char (UserProfile::*field)[USERS_CELL_CHARS];
    uint32_t bit;
  } cases[] = {
      {kCertificationPage, true, &UserProfile::cCertMarkerCellA, USERPRIV_CertMarkerTrueScale},
      {kCertificationPage, false, &UserProfile::cWatermarkCellA, USERPRIV_WatermarkTrueScale},
      {kSignaturePage, true, &UserProfile::cSigMarkerCellA, USERPRIV_SigMarkerTrueScale},
      {kSignaturePage, false, &UserProfile::cSignatureCellA, USERPRIV_SignatureTrueScale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + (c.marker ? " marker" : " cell"));
    UserProfile u = withLibraries();
    u.ulPrivileges |= c.bit;  // true scale is kept as it was (the selector has no toggle for it)
    MSDialogP db = open(u, c.page);
    script("dialog 49\nselect lBox 36919 1\nok\n");
    if (c.marker) cmd_quorvex_profile_browsemarker(u"");
    else cmd_quorvex_profile_browsewatermark(u"");
    EXPECT_STREQ(ann().*(c.field), "SEAL");
    EXPECT_TRUE(ann().ulPrivileges & c.bit);
    EXPECT_TRUE(gSettings.adminState.bUsersListModified);
    // Only the page's own cell changed.
    for (const Case& other : cases) {
      if (other.field != c.field) {
        EXPECT_STREQ(ann().*(other.field), "");
      }
    }
    mdlDialog_closeDialog(db);
  }
}

TEST_F(UserPickers, CancelledPickersWrongPagesLibrariesThatCannotAttachAndNonAdministratorsChangeNothing) {
  UserProfile u = withLibraries();
  MSDialogP db = open(u, kCertificationPage);
  script("dialog 49\ncancel\n");
  cmd_quorvex_profile_browsemarker(u"");
  EXPECT_STREQ(ann().cCertMarkerCellA, "");

  // The login page has no cells; the signature library key-in works only on its page.
  run(db, "page tbPL 42319 0\n");
  cmd_quorvex_profile_browsemarker(u"");
  run(db, "page tbPL 42319 4\n");
  cmd_quorvex_profile_sigbrowsecelllib(u"");
  EXPECT_EQ(dlgHost_fileRequestCount(), 0);

  // A library that is not there: no selector opens.
  USERS_SET(gSettings.adminState.editedUser, cCertCellLibraryA, dir.file("missing.cel"));
  dlgHost_pushAnswer(ACTIONBUTTON_OK);  // the attach warning
  cmd_quorvex_profile_browsewatermark(u"");
  EXPECT_STREQ(ann().cWatermarkCellA, "");

  gSettings.currentUser.ulPrivileges = users_normalisePrivileges(USERPRIV_ViewUserManager);
  cmd_quorvex_profile_browsetables(u"");
  cmd_quorvex_profile_certifybrowsecelllib(u"");
  EXPECT_EQ(dlgHost_fileRequestCount(), 0);
  EXPECT_FALSE(gSettings.adminState.bUsersListModified);
}

TEST_F(UserPickers, ALibraryIsChosenInTheFileDialogStartingAtThePagesLibrary) {
  UserProfile u = withLibraries();
  MSDialogP db = open(u, kSignaturePage);
  const std::string other = dir.file("other.cel");
  ASSERT_EQ(dgnTest::writeCellLibrary(other, {u"SIGN"}), 0);
  dlgHost_pushFileAnswer(rt::fromUtf8(other).c_str());
  cmd_quorvex_profile_sigbrowsecelllib(u"");
  ASSERT_EQ(dlgHost_fileRequestCount(), 1);
  DlgHostFileRequest request{};
  ASSERT_TRUE(dlgHost_getFileRequest(0, &request));
  EXPECT_EQ(std::u16string(request.proposedName), u"marks.cel");
  EXPECT_STREQ(ann().cSigCellLibraryA, other.c_str());
  EXPECT_STREQ(ann().cCertCellLibraryA, library.c_str());
  EXPECT_TRUE(gSettings.adminState.bUsersListModified);

  // The picked library is the one the signature cells then come from.
  script("dialog 49\nselect lBox 36919 0\nok\n");
  cmd_quorvex_profile_browsewatermark(u"");
  EXPECT_STREQ(ann().cSignatureCellA, "SIGN");
  (void)db;
}

}  // namespace
