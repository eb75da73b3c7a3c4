// Signing a drawing: the privileges, the password typed again in the signing prompt (a wrong one
// asks again, Cancel signs nothing), the typed text wiped, and the engine's run only after the
// right password.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MicroStation/Users/usersTesting.h"
#include "MicroStation/Users/signDrawing.h"
#include "MicroStation/Users/signDrawingTexts.h"
#include "MicroStation/Watermark/watermarkMarker.h"
#include "com/comLog.h"
#include "qvString/qvStringMatch.h"
#include "MicroStation/Watermark/watermarkTesting.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"

namespace {

using usersTesting::script;

// Counts the calls that reach the stub, so a test can tell that signing was attempted and not just
// which status came back. SetUp sets it back to zero.
int gSigned = 0;
int signStub() {
  ++gSigned;
  return 0;
}

// Logs in one user, anna, whose password is "right one", and puts signStub in place of the
// certification engine. The tests then exercise the checks before signing without needing
// signature cells in a library; the last test brings the real run back.
class Signing : public usersTesting::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // The settings are one global structure that the tests write to directly, so the copy is taken
    // before the first change and put back in TearDown.
    saved = gSettings;
    usersLogin_resetForTests();
    dialogMgr_reset();
    comLog_resetForTests();
    mdlSystem_defineCfgVar(u"QUORVEX_LOG_FILE_DIR", dir.win().c_str(), ConfigurationVariableLevel::User);
    ASSERT_EQ(mainSettings_publish(), 0);
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    resources = std::make_unique<qvtest::DialogResources>(QV_LOGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    UserProfile anna = usersTesting::user("anna", "Anna Keller");
    // Set before the profile is appended, because the check in certify_signDrawing reads the list
    // entry and not this local.
    ASSERT_EQ(users_setPassword(&anna, "right one", "right one", false), 0);
    users_setList(users_createList());
    users_appendProfile(users_getList(), &anna);
    // Has to equal the login name of the list entry byte for byte, or the password check finds no
    // profile and refuses the right password too.
    std::strcpy(gSettings.login.User, "anna");
    gSettings.currentUser.ulPrivileges = USERPRIV_PlaceSignatureMarkers | USERPRIV_SignDrawing;
    // Without this, certify_signDrawing would open the log-in dialog first and the scripts, which
    // start at dialog 57, would no longer fit.
    login_setLoggedInForTests(false, true);
    model = std::make_unique<dgnTest::ModelBuilder>(fb.Model());
    fb.Activate();
    gSigned = 0;
    signDrawing_setSigner(signStub);
  }
  void TearDown() override {
    // Checked before the resets below, while the state of the script is still there to look at. A
    // step left over means that a dialog or box the test counted on did not appear.
    usersTesting::expectScriptDone();
    signDrawing_setSigner(nullptr);
    resources.reset();
    dialogMgr_reset();
    usersLogin_resetForTests();
    comLog_resetForTests();
    mdlSystem_resetCfgVars();
    gSettings = saved;
    dgnHost_resetSession();
    Fixture::TearDown();
  }
  // Gives an empty text when there is no box at that index, so a comparison fails with a readable
  // message.
  static std::u16string box(int index) {
    DlgHostMessageBox b{};
    return dlgHost_getShownBox(index, &b) ? std::u16string(b.text) : std::u16string();
  }
  DICTIONARY_SETTINGS saved{};
  std::unique_ptr<qvtest::DialogResources> resources;
  dgnTest::FileBuilder fb{u"signed.dgn"};
  std::unique_ptr<dgnTest::ModelBuilder> model;
};

TEST_F(Signing, AWrongPasswordAsksAgainAndTheRightOneSigns) {
  // Two passes through the prompt: "wrong" and OK bring up the warning, "answer ok" closes it, and
  // the second prompt takes the right password.
  script("dialog 57\ntype dTxt 36212 \"wrong\"\nok\nanswer ok\ndialog 57\ntype dTxt 36212 \"right one\"\nok\n");
  EXPECT_EQ(certify_signDrawing(), 0);
  EXPECT_EQ(gSigned, 1);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  EXPECT_EQ(box(0), u"ERROR: The password for user 'anna' is incorrect.");
  // Nothing of what was typed stays in memory.
  EXPECT_EQ(loginDialog_typedPassword()[0], '\0');
  EXPECT_EQ(std::strlen(gSettings.login.DummyPassword), 0u);
}

TEST_F(Signing, CancelSignsNothing) {
  // The right password is typed before cancelling, which shows that the button decides and that
  // the typed text is wiped on this path as well.
  script("dialog 57\ntype dTxt 36212 \"right one\"\ncancel\n");
  EXPECT_EQ(certify_signDrawing(), 32768);
  EXPECT_EQ(gSigned, 0);
  EXPECT_EQ(loginDialog_typedPassword()[0], '\0');
}

TEST_F(Signing, BothSigningPrivilegesAreNeeded) {
  // Each privilege is tried alone, as a test for just one bit of the mask would let one of the two
  // rounds through. The script holds no dialog 57, since the prompt must not open.
  for (uint32_t privileges : {uint32_t(USERPRIV_SignDrawing), uint32_t(USERPRIV_PlaceSignatureMarkers)}) {
    // Clears the box of the round before, so that the count of one below holds for each round.
    dlgHost_reset();
    gSettings.currentUser.ulPrivileges = privileges;
    script("answer ok\n");
    EXPECT_EQ(certify_signDrawing(), 32768);
    EXPECT_EQ(gSigned, 0);
    ASSERT_EQ(dlgHost_shownCount(), 1);
    EXPECT_NE(box(0).find(wmSignText::kPrivilegeSignDrawing), std::u16string::npos) << rt::toUtf8(box(0));
  }
}

// The engine's signing run: the user's signature cell placed at the signature marker, marked as a
// digital signature.
TEST_F(Signing, TheRightPasswordPlacesTheSignatureAtTheMarker) {
  // Takes out the stub that SetUp installed; null brings back the engine's own run.
  signDrawing_setSigner(nullptr);
  dgnTest::FileBuilder lib(u"sign.cel");
  lib.AddCellModel(u"QV_SIGN", u"", false).Shape({{0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}, {0, 0, 0}});
  lib.AddCellModel(u"SIGMARK", u"", false).Shape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  const std::string library = dir / "sign.cel";
  ASSERT_EQ(lib.Write(library), 0);
  // The names set below must match the cell models added to the library above, or the search for
  // the cells fails before the prompt opens.
  auto& u = gSettings.currentUser;
  std::snprintf(u.cSigCellLibraryA, sizeof u.cSigCellLibraryA, "%s", library.c_str());
  std::strcpy(u.cSignatureCellA, "QV_SIGN");
  std::strcpy(u.cSigMarkerCellA, "SIGMARK");
  std::strcpy(u.cFullNameA, "Anna Keller");
  gSettings.config.iWildcardType = QVSTRING_WILDCARD_Alternatives;
  dgnTest::ModelBuilder& m = *model;
  m.Line({0, 0, 0}, {10, 0, 0});
  MarkerCellRecord record{};
  marker_buildInfo(&record, u"QV_SIGN", u"Anna Keller", nullptr, nullptr, true, false, false);
  uint8_t* bytes = nullptr;
  int length = 0;
  ASSERT_EQ(watermarkUserData_buildMarker(&record, &bytes, &length), 0);
  const wmTest::Bytes linkage = wmTest::take(bytes, length);
  UInt32 markerPos = m.CellOfThree(u"SIGMARK", {40, 0, 0});
  MSElementDescrP d = nullptr;
  // The marker data is attached by reading the cell's descriptor, appending the linkage and
  // writing it back at the same position. The descriptor is freed here once it has been written.
  ASSERT_GT(mdlElmdscr_read(&d, markerPos, m.Ref(), false, nullptr), 0);
  wmTest::appendTo(d, {linkage});
  ASSERT_NE(mdlElmdscr_rewriteInModel(d, markerPos, m.Ref()), 0u);
  mdlElmdscr_freeAll(&d);

  script("dialog 57\ntype dTxt 36212 \"right one\"\nok\n");
  EXPECT_EQ(certify_signDrawing(), 0);
  int signatures = 0;
  // Tries each position below the end of the file. Those without watermark data fail to read and
  // are passed over, and the signature flag keeps other watermark data out of the count.
  for (UInt32 p = 1; p < m.Model().GetEof(); ++p) {
    WatermarkInfo info{};
    if (watermarkUserData_readLinkages(p, &info, nullptr, nullptr, m.Ref(), nullptr) == 0 &&
        (info.checkFlags & WATERMARK_CHECK_SIGNATURE))
      ++signatures;
    watermarkUserData_free(&info);
  }
  EXPECT_EQ(signatures, 1);
}

}  // namespace
