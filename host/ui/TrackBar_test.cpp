// The track-bar processing: steps until the end, then the completion; a Cancel the user confirms
// ends it with the cancel function, between steps or asked by a step itself; one at a time.
#include "host/ui/TrackBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/system/SystemServices.h"
#include "host/ui/CompletionBar.h"

namespace {

struct Work {
  int steps = 3;              // steps until the end
  int ran = 0;
  bool askInStep = false;     // the step asks for a Cancel itself, as a download does
  bool stoppedEarly = false;  // a step asked and was told to stop
  std::vector<std::string> ends;
};

bool step(void* p) {
  Work& w = *static_cast<Work*>(p);
  ++w.ran;
  mdlTrackBar_update(u"step", w.ran * 100 / w.steps);
  if (w.askInStep && mdlTrackBar_cancelRequested()) {
    w.stoppedEarly = true;
    return true;
  }
  return w.ran >= w.steps;
}
void completion(void* p) {
  static_cast<Work*>(p)->ends.push_back("completion");
  mdlTrackBar_stop();
}
void cancel(void* p) { static_cast<Work*>(p)->ends.push_back("cancel"); }

class TrackBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dgnHost_resetSession();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  }
  void TearDown() override {
    uiHost_resetCompletionBar();
    dgnHost_resetSession();
  }
  TrackBarProcess process(Work& w) { return {u"Updating", u"Cancel processing ?", &step, &completion, &cancel, &w}; }
};

TEST_F(TrackBarTest, StepsRunUntilTheEndOrAConfirmedCancel) {
  struct Case {
    const char* what;
    int cancelAtUpdate;  // 0: never pressed
    int answer;          // to the cancel prompt (0: none queued)
    bool askInStep;
    int result, ran;
    const char* end;
  } const cases[] = {
      {"no Cancel: every step, then the completion", 0, 0, false, 0, 3, "completion"},
      {"Cancel confirmed between steps", 1, ACTIONBUTTON_OK, false, 1, 1, "cancel"},
      {"Cancel not confirmed: the work goes on", 1, ACTIONBUTTON_CANCEL, false, 0, 3, "completion"},
      {"Cancel confirmed inside a step that asks", 2, ACTIONBUTTON_OK, true, 1, 2, "cancel"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    uiHost_resetCompletionBar();
    Work w;
    w.askInStep = c.askInStep;
    uiHost_scheduleCompletionBarCancel(c.cancelAtUpdate);
    if (c.answer) dlgHost_pushAnswer(c.answer);
    const TrackBarProcess p = process(w);
    EXPECT_EQ(mdlTrackBar_process(&p), c.result);
    EXPECT_EQ(w.ran, c.ran);
    EXPECT_EQ(w.ends, std::vector<std::string>{c.end});
    EXPECT_EQ(w.stoppedEarly, c.askInStep);
    EXPECT_FALSE(trackBarHost_isRunning());
    EXPECT_EQ(uiHost_getOpenCompletionBar(), nullptr) << "the window is closed at the end";
    EXPECT_EQ(dlgHost_pendingAnswerCount(), 0);
    // The window showed the title and the steps.
    ASSERT_GE(uiHost_completionBarEventCount(), 2);
    EXPECT_EQ(std::u16string(uiHost_getCompletionBarEvent(0)->text), u"Updating");
    EXPECT_EQ(std::u16string(uiHost_getCompletionBarEvent(1)->text), u"step");
  }
}

TEST_F(TrackBarTest, OneProcessingAtATimeAndAStepIsRequired) {
  TrackBarProcess none{u"t", nullptr, nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(mdlTrackBar_process(&none), 32768);
  EXPECT_EQ(mdlTrackBar_process(nullptr), 32768);
  EXPECT_FALSE(mdlTrackBar_cancelRequested()) << "outside a processing";
  static int inner = -1;
  inner = -1;
  TrackBarProcess outer{u"outer", nullptr,
                        [](void*) {
                          Work w;
                          TrackBarProcess again{u"inner", nullptr, &step, nullptr, nullptr, &w};
                          inner = mdlTrackBar_process(&again);
                          return true;
                        },
                        nullptr, nullptr, nullptr};
  EXPECT_EQ(mdlTrackBar_process(&outer), 0);
  EXPECT_EQ(inner, 32768);
}

}  // namespace
