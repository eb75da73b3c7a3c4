// Signing a drawing: the privileges, the password typed again in the signing prompt (a wrong one
// asks again, Cancel signs nothing), the typed text wiped, and the engine's run only after the
// right password.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MicroStation/Users/usersTesting.h"
#include "MicroStation/Users/watermarkSign.h"
#include "MicroStation/Users/watermarkSignTexts.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"

namespace {

using usersTesting::script;

// Drives certify_signDrawing with scripted dialog input and checks its result, the signer calls,
// the boxes shown and the password buffers. The fixture publishes the settings and hooks, makes
// one user with a known password and puts signStub in place of the signing engine, so gSigned
// tells whether control got past the password. A refused or cancelled signing is expected to
// return 32768 and a completed one 0.
int gSigned = 0;
int signStub() {
  ++gSigned;
  return 0;
}

class Signing : public usersTesting::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // gSettings is shared by the whole process, so the copy has to be taken before the lines below
    // change it; TearDown puts it back.
    saved = gSettings;
    login_resetForTests();
    dialogMgr_reset();
    ASSERT_EQ(mainSettings_publish(), 0);
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    resources = std::make_unique<qvtest::DialogResources>(QV_LOGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    UserProfile anna = usersTesting::user("anna", "Anna Keller");
    ASSERT_EQ(users_setPassword(&anna, "right one", "right one", false), 0);
    users_setList(users_createList());
    users_appendProfile(users_getList(), &anna);
    std::strcpy(gSettings.login.User, "anna");
    // Both signing privileges are granted here, so the password tests cannot stop at the privilege
    // check.
    gSettings.currentUser.ulPrivileges = USERPRIV_PlaceSignatureMarkers | USERPRIV_SignDrawing;
    login_setLoggedInForTests(false, true);
    fb.Model();
    fb.Activate();
    gSigned = 0;
    watermarkSign_setSigner(signStub);
  }
  void TearDown() override {
    usersTesting::expectScriptDone();
    watermarkSign_setSigner(nullptr);
    resources.reset();
    dialogMgr_reset();
    login_resetForTests();
    gSettings = saved;
    dgnHost_resetSession();
    Fixture::TearDown();
  }
  // An index without a box gives an empty string, so a comparison fails instead of reading an
  // unfilled struct.
  static std::u16string box(int index) {
    DlgHostMessageBox b{};
    return dlgHost_getShownBox(index, &b) ? std::u16string(b.text) : std::u16string();
  }
  DICTIONARY_SETTINGS saved{};
  std::unique_ptr<qvtest::DialogResources> resources;
  dgnTest::FileBuilder fb{u"signed.dgn"};
};

TEST_F(Signing, AWrongPasswordAsksAgainAndTheRightOneSigns) {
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
  script("dialog 57\ntype dTxt 36212 \"right one\"\ncancel\n");
  EXPECT_EQ(certify_signDrawing(), 32768);
  EXPECT_EQ(gSigned, 0);
  EXPECT_EQ(loginDialog_typedPassword()[0], '\0');
}

TEST_F(Signing, BothSigningPrivilegesAreNeeded) {
  for (uint32_t privileges : {uint32_t(USERPRIV_SignDrawing), uint32_t(USERPRIV_PlaceSignatureMarkers)}) {
    // Without the reset the second pass would still count the first pass's box, and box(0) would
    // be the old one.
    dlgHost_reset();
    gSettings.currentUser.ulPrivileges = privileges;
    script("answer ok\n");
    EXPECT_EQ(certify_signDrawing(), 32768);
    EXPECT_EQ(gSigned, 0);
    ASSERT_EQ(dlgHost_shownCount(), 1);
    EXPECT_NE(box(0).find(wmSignText::kPrivilegeSignDrawing), std::u16string::npos) << rt::toUtf8(box(0));
  }
}

}  // namespace
