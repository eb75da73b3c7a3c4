// The completion bar in the dialog host's three modes, its Cancel button and abort polling.
#include "host/ui/CompletionBar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/dialog/MessageBox.h"
#include "host/system/SystemServices.h"

namespace {

// Drives the bar through its C functions and compares the recorded events, the console text or the
// abort state with what the mode in force should give. The fixture selects scripted mode before a
// test because that mode records events without printing. The bar, the system services and the
// dialog mode outlive a single test, so TearDown resets all three. Tests read events through
// record(), which must run before the bar is reset.
class CompletionBarTest : public ::testing::Test {
 protected:
  void SetUp() override { dlgHost_setMode(DLGHOST_MODE_SCRIPTED); }
  void TearDown() override {
    uiHost_resetCompletionBar();
    systemHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  }
  struct Seen {
    int kind;
    std::u16string text;
    int percent;
    bool operator==(Seen const&) const = default;
  };
  // Copies the events into Seen values, whose strings own their text; the comparison then works on
  // content instead of on pointers that uiHost_resetCompletionBar invalidates.
  static std::vector<Seen> record() {
    std::vector<Seen> out;
    for (int i = 0; i < uiHost_completionBarEventCount(); i++) {
      CompletionBarEvent const* e = uiHost_getCompletionBarEvent(i);
      out.push_back({e->kind, e->text, e->percent});
    }
    return out;
  }
};

TEST_F(CompletionBarTest, OneBarAtATimeWithEveryStepRecorded) {
  CompletionBarP first = mdlDialog_completionBarOpen(u"Scanning Master File");
  mdlDialog_completionBarUpdate(first, nullptr, 40);
  mdlDialog_completionBarUpdate(first, u"Halfway", 250);
  CompletionBarP second = mdlDialog_completionBarOpen(nullptr);
  mdlDialog_completionBarUpdate(first, nullptr, 10);   // no longer open: ignored
  mdlDialog_completionBarClose(first);
  EXPECT_EQ(uiHost_getOpenCompletionBar(), second);
  mdlDialog_completionBarUpdate(second, nullptr, -5);
  mdlDialog_completionBarClose(second);
  mdlDialog_completionBarClose(second);
  EXPECT_EQ(uiHost_getOpenCompletionBar(), nullptr);
  // Opening the second bar closes the first, so a CLOSE event comes between them. That event
  // carries the title again, not the last message, and the clamped 100 from the update to 250; the
  // update to -5 is recorded as 0.
  std::vector<Seen> const expected = {
      {COMPLETIONBAR_OPEN, u"Scanning Master File", 0}, {COMPLETIONBAR_UPDATE, u"Scanning Master File", 40},
      {COMPLETIONBAR_UPDATE, u"Halfway", 100},          {COMPLETIONBAR_CLOSE, u"Scanning Master File", 100},
      {COMPLETIONBAR_OPEN, u"", 0},                     {COMPLETIONBAR_UPDATE, u"", 0},
      {COMPLETIONBAR_CLOSE, u"", 0},
  };
  EXPECT_EQ(record(), expected);
}

TEST_F(CompletionBarTest, TheConsoleShowsChangesAndBatchShowsNothing) {
  FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  uiHost_setCompletionBarStream(out);
  dlgHost_setMode(DLGHOST_MODE_CONSOLE);
  CompletionBarP bar = mdlDialog_completionBarOpen(u"Importing");
  mdlDialog_completionBarUpdate(bar, nullptr, 50);
  mdlDialog_completionBarUpdate(bar, nullptr, 50);   // unchanged: not shown again
  mdlDialog_completionBarClose(bar);
  // The same stream was just written to, and C requires a reposition before reading from it.
  std::rewind(out);
  char text[256] = {};
  size_t n = std::fread(text, 1, sizeof text - 1, out);
  std::fclose(out);
  EXPECT_EQ(std::string(text, n), "Importing: 0%\nImporting: 50%\nImporting: done\n");

  // Empties the record left by the console part, so the count of 0 below speaks for the batch bar
  // alone.
  uiHost_resetCompletionBar();
  dlgHost_setMode(DLGHOST_MODE_BATCH);
  bar = mdlDialog_completionBarOpen(u"Silent");
  mdlDialog_completionBarUpdate(bar, nullptr, 30);
  mdlDialog_completionBarClose(bar);
  EXPECT_EQ(uiHost_completionBarEventCount(), 0);
}

TEST_F(CompletionBarTest, CancelIsAnAbortRequestThatLongWorkPolls) {
  uiHost_pressCompletionBarCancel();
  EXPECT_FALSE(mdlSystem_extendedAbortRequested()) << "no bar, no button";

  // Must precede the open, since the schedule counts updates of bars opened afterwards. Steps 1
  // and 2 pass, the update to 30 per cent presses Cancel, and the loop ends with stoppedAt at 3.
  uiHost_scheduleCompletionBarCancel(3);
  CompletionBarP bar = mdlDialog_completionBarOpen(u"Work");
  int stoppedAt = 0;
  for (int step = 1; step <= 10 && !stoppedAt; step++) {
    mdlDialog_completionBarUpdate(bar, nullptr, step * 10);
    if (mdlSystem_extendedAbortRequested()) stoppedAt = step;
  }
  EXPECT_EQ(stoppedAt, 3);
  EXPECT_EQ(uiHost_getOpenCompletionBar(), bar) << "the owner closes the bar";
  mdlDialog_completionBarClose(bar);
  // Index 0 is the open and 1 to 3 are the updates, so the cancel is event 4, ahead of the close.
  EXPECT_EQ(record()[4].kind, COMPLETIONBAR_CANCEL);

  // While abort detection is off the button asks for nothing.
  mdlSystem_extendedAbortEnable(false);
  bar = mdlDialog_completionBarOpen(u"Again");
  uiHost_pressCompletionBarCancel();
  EXPECT_FALSE(mdlSystem_extendedAbortRequested());
}

}  // namespace
