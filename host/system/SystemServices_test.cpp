// The host's system services: version numbers, Windows version tests, extended abort, the
// control block and value descriptors.
#include "host/system/SystemServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/host_version.h"
#include "host/system/ControlBlock.h"
#include "host/system/ValueDescr.h"
#include "host/text/HostAlloc.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

class SystemServicesTest : public ::testing::Test {
 protected:
  // The services keep their state per process, not per fixture, so each test resets it before it
  // starts and again afterwards for whatever runs next.
  void SetUp() override { systemHost_reset(); }
  void TearDown() override { systemHost_reset(); }
};

TEST_F(SystemServicesTest, HostVersionNumbersAreThoseOfItsVersionText) {
  // Filled with nines so that a field the call fails to write shows up in the comparison.
  VersionNumbers v{9, 9, 9, 9};
  ASSERT_EQ(0, mdlVersion_getVersionNumbers(&v));
  char text[64];
  // Three fields are printed, so the comparison holds for a version text of exactly three dotted
  // numbers; the fourth field must then be 0.
  std::snprintf(text, sizeof text, "%u.%u.%u", v.generation, v.major, v.minor);
  EXPECT_EQ(std::string(dgnhost_versionString()), text);
  EXPECT_EQ(0, v.build);
  EXPECT_EQ(kError, mdlVersion_getVersionNumbers(nullptr));
}

TEST_F(SystemServicesTest, EachApplicationKeepsTheVersionItSet) {
  int appA = 0, appB = 0;  // stand-ins for the loader's descriptors: only addresses count
  auto a = reinterpret_cast<MdlDesc const*>(&appA);
  auto b = reinterpret_cast<MdlDesc const*>(&appB);
  // The two versions differ in every field, so a mix-up between the applications cannot go
  // unnoticed.
  const VersionNumbers va{8, 1, 80, 0}, vb{1, 2, 3, 4};
  ASSERT_EQ(0, mdlSystem_setMdlAppVersionNumber(a, &va));
  ASSERT_EQ(0, mdlSystem_setMdlAppVersionNumber(b, &vb));
  VersionNumbers got{};
  ASSERT_EQ(0, mdlSystem_getMdlAppVersionNumber(a, &got));
  EXPECT_EQ(80, got.minor);
  ASSERT_EQ(0, mdlSystem_getMdlAppVersionNumber(b, &got));
  EXPECT_EQ(4, got.build);

  systemHost_forgetApplication(a);
  // Non-zero contents first, so that the failed lookup has something to clear.
  got = {7, 7, 7, 7};
  EXPECT_EQ(kError, mdlSystem_getMdlAppVersionNumber(a, &got));
  EXPECT_EQ(0, got.generation + got.major + got.minor + got.build);  // cleared
  EXPECT_EQ(kError, mdlSystem_getMdlAppVersionNumber(nullptr, &got));
  EXPECT_EQ(kError, mdlSystem_setMdlAppVersionNumber(nullptr, &va));
  EXPECT_EQ(kError, mdlSystem_setMdlAppVersionNumber(b, nullptr));
}

TEST_F(SystemServicesTest, WindowsVersionTestsFollowTheReportedVersion) {
  EXPECT_TRUE(mdlSystem_isRunningWin8orLater());
  EXPECT_TRUE(mdlSystem_isRunningWin10orLater());
  struct Case {
    int major, minor;
    bool win8, win10;
  };
  // 6.1 and 6.2 sit on either side of the Windows 8 limit. 11.0 and 5.9 check that the major
  // number decides first: 11.0 passes the 6.2 test although its minor 0 is below 2, and 5.9 fails
  // it although 9 is above 2.
  const Case cases[] = {{6, 1, false, false}, {6, 2, true, false}, {6, 3, true, false},
                        {10, 0, true, true},  {11, 0, true, true}, {5, 9, false, false}};
  for (const Case& c : cases) {
    systemHost_setWindowsVersion(c.major, c.minor, 0);
    EXPECT_EQ(c.win8, mdlSystem_isRunningWin8orLater()) << c.major << "." << c.minor;
    EXPECT_EQ(c.win10, mdlSystem_isRunningWin10orLater()) << c.major << "." << c.minor;
  }
}

TEST_F(SystemServicesTest, AnAbortRequestStaysPendingUntilDetectionIsSetAgain) {
  EXPECT_FALSE(mdlSystem_extendedAbortRequested());
  systemHost_requestAbort();
  EXPECT_TRUE(mdlSystem_extendedAbortRequested());
  EXPECT_TRUE(mdlSystem_extendedAbortRequested());  // polling does not take it

  mdlSystem_extendedAbortEnable(1);  // the user chose to go on
  EXPECT_FALSE(mdlSystem_extendedAbortRequested());

  // Disabling drops requests made from here on; they are not held back for the next enabling, so
  // the test needs a fresh request after it switches detection on again.
  mdlSystem_extendedAbortEnable(0);
  systemHost_requestAbort();
  EXPECT_FALSE(mdlSystem_extendedAbortRequested());  // ignored while disabled
  mdlSystem_extendedAbortEnable(1);
  systemHost_requestAbort();
  EXPECT_TRUE(mdlSystem_extendedAbortRequested());
  systemHost_reset();
  EXPECT_FALSE(mdlSystem_extendedAbortRequested());
}

TEST_F(SystemServicesTest, AScriptedAbortKeyIsPressedAtItsPoll) {
  // The counter goes 3, 2, 1, 0 over three polls, and the press happens within the poll that
  // reaches 0, so that same poll already reports it.
  systemHost_scheduleAbortKey(3);
  EXPECT_FALSE(mdlSystem_extendedAbortRequested());
  EXPECT_FALSE(mdlSystem_extendedAbortRequested());
  EXPECT_TRUE(mdlSystem_extendedAbortRequested());   // the third poll: the key is pressed
  mdlSystem_extendedAbortEnable(1);                  // answered "go on": re-armed
  // The counter rests at 0 after the press, so further polls neither count nor press again.
  EXPECT_FALSE(mdlSystem_extendedAbortRequested()) << "one press, one request";

  // A press while detection is off is lost, like a real key press.
  systemHost_scheduleAbortKey(1);
  // Detection goes off but the countdown stays. The next poll takes it from 1 to 0 and the request
  // is ignored, so switching detection on afterwards finds nothing pending and nothing scheduled.
  mdlSystem_extendedAbortEnable(0);
  EXPECT_FALSE(mdlSystem_extendedAbortRequested());
  mdlSystem_extendedAbortEnable(1);
  EXPECT_FALSE(mdlSystem_extendedAbortRequested());

  // The second call overwrites the counter; two polls follow because the first schedule would have
  // pressed at the second one.
  systemHost_scheduleAbortKey(2);
  systemHost_scheduleAbortKey(0);   // withdrawn
  EXPECT_FALSE(mdlSystem_extendedAbortRequested());
  EXPECT_FALSE(mdlSystem_extendedAbortRequested());
}

TEST_F(SystemServicesTest, TheBatchProcessingStateIsOffAtStartAndAfterAReset) {
  EXPECT_FALSE(mdlSystem_getBatchProcessingState());
  mdlSystem_setBatchProcessingState(true);
  EXPECT_TRUE(mdlSystem_getBatchProcessingState());
  systemHost_reset();
  EXPECT_FALSE(mdlSystem_getBatchProcessingState());
}

TEST_F(SystemServicesTest, ControlBlockStartsAsA3dDesignAndResetRestoresIt) {
  ASSERT_NE(nullptr, tcb);
  EXPECT_EQ(0u, tcb->controlFlags);
  EXPECT_EQ(3, tcb->dimensionCount);
  EXPECT_LT(tcb->designPlane.low.z, 0.0);
  EXPECT_EQ(-tcb->designPlane.low.x, tcb->designPlane.high.x);

  tcb->controlFlags |= TCB_CONTROL_NoPrompts | TCB_CONTROL_NoCommandDisplay;
  // 0x100 + 0x200 = 256 + 512 = 768.
  EXPECT_EQ(768u, tcb->controlFlags);
  tcb->dimensionCount = 2;
  tcb->designPlane.high.x = 5;
  // The global is pointed at a local block to show that the reset restores the pointer as well as
  // the contents. Without that, tcb would dangle once the test returns.
  Tcb other{};
  Tcb* own = tcb;
  tcb = &other;
  systemHost_reset();
  EXPECT_EQ(own, tcb);
  EXPECT_EQ(0u, tcb->controlFlags);
  EXPECT_EQ(3, tcb->dimensionCount);
  EXPECT_EQ(2147483647.0, tcb->designPlane.high.x);
}

TEST(ValueDescr, FreeingAStringValueReleasesItsHostBlockOnly) {
  // Compared as a difference, since other code in the process may hold host blocks of its own.
  const int64_t live = dlmSystem_getLiveBlockCount();
  ValueDescr text{};
  text.formatType = VALUEFORMAT_WideString;
  text.value.wideString = dlmSystem_wcsdup(u"value");
  ASSERT_NE(nullptr, text.value.wideString);
  mdlValueDescr_freeStringValue(&text);
  EXPECT_EQ(nullptr, text.value.wideString);
  EXPECT_EQ(live, dlmSystem_getLiveBlockCount());
  // The first call left the field null, so repeating it must not release the old block twice.
  mdlValueDescr_freeStringValue(&text);  // a second call finds nothing to free

  // A stack variable: the descriptor does not own what a pointer value refers to, and handing this
  // address to the heap would be an error.
  int target = 0;
  ValueDescr pointer{};
  pointer.formatType = VALUEFORMAT_Pointer;
  pointer.value.pointer = &target;
  mdlValueDescr_freeStringValue(&pointer);
  EXPECT_EQ(&target, pointer.value.pointer);
  mdlValueDescr_freeStringValue(nullptr);
}

}  // namespace
