// Modify commands: the element routine runs on each pick the locate mask accepts, with the
// picked element current; another command, or the default one, ends the modify command.
#include "host/input/ModifyCommand.h"

#include <gtest/gtest.h>

#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

UInt32 gPicked = 0;
int gCalls = 0;
void accept() {
  DgnModelRefP model = nullptr;
  gPicked = mdlElement_getFilePos(FILEPOS_CURRENT, &model);
  EXPECT_EQ(model, mdlModelRef_getActive());
  ++gCalls;
}

TEST(ModifyCommand, TakesThePicksItsLocateMaskAcceptsUntilAnotherCommandStarts) {
  dgnHost_resetSession();
  dgnTest::FileBuilder fb(u"state.dgn");
  auto m = fb.Model();
  UInt32 line = m.Line({0, 0, 0}, {1, 0, 0});
  UInt32 text = m.Text(u"A", {0, 0, 0}, 1.0);
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  gPicked = 0, gCalls = 0;

  EXPECT_EQ(stateHost_pickElement(line, model), kError) << "the default command takes no picks";
  EXPECT_EQ(mdlState_startModifyCommand(nullptr, nullptr, 1, 0), kError);
  ASSERT_EQ(mdlState_startModifyCommand(nullptr, accept, 11, 0), 0);
  EXPECT_TRUE(stateHost_isModifyActive());
  EXPECT_EQ(dgnHost_activeCommandName(), 11);
  mdlLocate_init();
  const int lines[] = {3, 0, 4};
  mdlLocate_setElemSearchMask(3, lines);
  EXPECT_EQ(stateHost_pickElement(text, model), kError) << "a type outside the mask";
  EXPECT_EQ(stateHost_pickElement(9999, model), kError) << "no element there";
  ASSERT_EQ(stateHost_pickElement(line, model), 0);
  EXPECT_EQ(gPicked, line);
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(mdlElement_getFilePos(FILEPOS_CURRENT, nullptr), 0u) << "only inside the element routine";

  // A locked element is refused while locked ones are not allowed; the filter refuses what it
  // answers non-zero for; init allows both again.
  MSElement el{};
  ASSERT_EQ(mdlElement_read(&el, model, line), DGN_SUCCESS);
  const BoolInt lock = true;
  mdlElement_setProperties(&el, nullptr, nullptr, nullptr, &lock, nullptr, nullptr, nullptr, nullptr);
  UInt32 lockedLine = mdlElement_rewrite(&el, nullptr, line);
  ASSERT_NE(lockedLine, 0u);
  mdlLocate_allowLocked(false);
  EXPECT_EQ(stateHost_pickElement(lockedLine, model), 32768) << "locked";
  mdlLocate_init();
  mdlLocate_setFilter([](MSElementCP, UInt32, DgnModelRefP) { return 1; });
  EXPECT_EQ(stateHost_pickElement(lockedLine, model), 32768) << "the filter refuses";
  mdlLocate_init();
  ASSERT_EQ(stateHost_pickElement(lockedLine, model), 0) << "init allows locked elements and drops the filter";
  EXPECT_EQ(gCalls, 2);

  for (bool byDefault : {false, true}) {
    ASSERT_EQ(mdlState_startModifyCommand(nullptr, accept, 11, 0), 0);
    if (byDefault) mdlState_startDefaultCommand();
    else mdlState_startPrimitive(nullptr, nullptr, 2, 0);
    EXPECT_FALSE(stateHost_isModifyActive()) << byDefault;
    EXPECT_EQ(stateHost_pickElement(line, model), kError);
  }
  EXPECT_EQ(gCalls, 2);
  dgnHost_resetSession();
}

}  // namespace
