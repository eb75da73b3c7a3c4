// The key-in recorder: a scripted input queue (key-ins, literal text, data points in 2D and 3D,
// resets, commands) becomes the script's lines; what it never records; the full script; the stop
// that follows a closed option dialog; the line walk; stop parses the script back and commits.
#include "MicroStation/FTE/fteRecorder.h"
#include "MicroStation/FTE/fteEditBufferTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/events/HostEvents.h"
#include "host/input/InputQueue.h"
#include "host/input/Keyins.h"
#include "host/resource/ResourceFile.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"

namespace {

using Recorder = fteTest::EditBuffer;

// Each case starts the recorder, queues one mixed batch of input and compares the whole script, so
// both what is recorded and what is left out show in a single string. The parsed key-in comes in
// through the pre-processor, while the literal text, data point and reset come in through the
// input monitor.
TEST_F(Recorder, TheInputQueueBecomesScriptLines) {
  struct Case {
    bool is3d;
    bool coordinates;
    const char* point;
  };
  const Case cases[] = {
      {true, true, "XY=1.2500,-2.0000,0.5000,2;\n"},
      {false, true, "XY=1.2500,-2.0000,,2;\n"},
      {true, false, "XY=,,,2;\n"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.point);
    // The dialog is reopened for each case because the model's dimension decides between the 3D
    // and the 2D point line, and the full comparison below needs a script that starts empty.
    close();
    open(c.is3d);
    gSettings.dialog.feature.keyin.bGetCoords = c.coordinates;
    ASSERT_EQ(keyinHost_run(u"Quorvex Edit Keyin Start"), KEYIN_Done);
    EXPECT_EQ(gSettings.dialog.feature.keyin.iKeyinTools, FTERECORDER_Recording);
    // Recorded as 1.2500,-2.0000,0.5000, so 10000 units make one unit of the text. The view index
    // 1 sent with it becomes 2 in the line, since the recorder counts views from 1.
    const DPoint3d point{12500, -20000, 5000};
    mdlInput_sendKeyin(u"active color 3", 0, INPUTQ_END, nullptr);
    mdlInput_sendDataPoint(&point, 1, INPUTQ_END);
    mdlInput_sendReset(INPUTQ_END);
    mdlInput_sendKeyin(u"Main Street", 1, INPUTQ_END, nullptr);                 // typed into the command
    mdlInput_sendKeyinFrom(u"Placed text", 1, INPUTQ_END, nullptr, 400);          // the literal place text
    mdlInput_sendKeyin(u"WINDOW MOVE 1", 0, INPUTQ_END, nullptr);
    mdlInput_sendKeyin(u"DMSG CLEAR", 0, INPUTQ_END, nullptr);
    mdlInput_sendKeyin(u"dmsg clear", 0, INPUTQ_END, nullptr);                  // exact case only
    // The command's own key-in is excluded from the script. Running it replaces the Recording
    // state and queues the stop, which is processed in the same pass over the queue.
    mdlDialog_cmdNumberQueue(false, FTERECORDER_CMD_Previous, nullptr, false);  // the recorder's own: stops it
    keyinHost_processQueue();
    const std::string expected = std::string("active color 3;\n") + c.point + "RESET;\nMain Street;\ndmsg clear;\n";
    EXPECT_EQ(script(), expected);
    EXPECT_EQ(rt::toUtf8(shown()), expected) << "the option dialog shows the script";
    EXPECT_EQ(gSettings.dialog.feature.keyin.iKeyinTools, FTERECORDER_Stopped) << "previous line queued the stop";
    mdlInput_sendKeyin(u"active color 4", 0, INPUTQ_END, nullptr);
    keyinHost_processQueue();
    EXPECT_EQ(script(), expected) << "stopped: nothing more is recorded";
  }
}

// The line is appended directly, without the input queue, but only because start has set the
// Recording state. Stop then parses "co=5;" into the edit buffer and saves it, so the colour is
// checked first in the buffer and then in the feature tree.
TEST_F(Recorder, StopParsesTheScriptBackAndCommitsIt) {
  ASSERT_EQ(keyinHost_run(u"QUORVEX EDIT KEYIN START"), KEYIN_Done);
  fte_processUserString(u"co=5");
  ASSERT_EQ(keyinHost_run(u"QUORVEX EDIT KEYIN STOP"), KEYIN_Done);
  EXPECT_EQ(fteDialog_getSymbologyDialog()->symbology.colour, 5);
  QVLIB_SYMBOLOGYFEATURE* kerb = featureTest::find(featureModel_getSettings()->loadedTree, "Kerb");
  EXPECT_STREQ(kerb->options.keyinScript, "co=5;\n");
  EXPECT_EQ(kerb->options.symbology.colour, 5);
}

TEST_F(Recorder, RunSendsTheScriptAsTheSelectedFeaturesDraftingAndStops) {
  std::strcpy(fteDialog_getSymbologyDialog()->keyinScript, "active color 3;\n");
  // Entries sent earlier are skipped by starting the search at this count, so a match can only
  // come from the commands below.
  const int before = inputHost_sentCount();
  // Recording is switched on first so that the hooks are installed when run sends the script. Run
  // changes the state to Running before it sends, and that keeps the script from growing by its
  // own key-ins.
  ASSERT_EQ(keyinHost_run(u"QUORVEX EDIT KEYIN START"), KEYIN_Done);
  keyinHost_run(u"QUORVEX EDIT KEYIN RUN");
  bool sent = false;
  for (int i = before; i < inputHost_sentCount(); ++i) {
    InputQueueEntry e{};
    if (inputHost_getSent(i, &e) && e.keyin && std::u16string(e.keyin).find(u"active color 3") != std::u16string::npos)
      sent = true;
  }
  EXPECT_TRUE(sent) << "the script went to the host";
  EXPECT_EQ(gSettings.dialog.feature.keyin.iKeyinTools, FTERECORDER_Stopped);
  EXPECT_EQ(script(), "active color 3;\n") << "its own key-ins are not recorded again";
}

TEST_F(Recorder, AFullScriptTakesNoPartOfALine) {
  ASSERT_EQ(keyinHost_run(u"QUORVEX EDIT KEYIN START"), KEYIN_Done);
  char* buffer = fteDialog_getSymbologyDialog()->keyinScript;
  // The fill leaves room for four more characters before the limit of 8191. The terminator has to
  // be written by hand, because the recorder measures and appends with C string functions.
  std::memset(buffer, 'a', 8187);
  buffer[8187] = 0;
  fte_processUserString(u"bcd");  // 8187 + 5 > 8191
  EXPECT_EQ(std::strlen(buffer), 8187u);
  fte_processUserString(u"bc");   // exactly 8191
  EXPECT_EQ(std::strlen(buffer), 8191u);
  EXPECT_EQ(std::string(buffer + 8187), "bc;\n");
  // Even one character needs three with its ";" and line feed, so a full script stays unchanged.
  fte_processUserString(u"d");
  EXPECT_EQ(std::strlen(buffer), 8191u);
}

// With the dialog closed, the next key-in reaches the pre-processor, which records nothing and
// queues the stop. That stop removes the hooks before it looks for the dialog, so they are gone
// although there is no dialog to update.
TEST_F(Recorder, WithoutTheOptionDialogOrTheRightItStops) {
  ASSERT_EQ(keyinHost_run(u"QUORVEX EDIT KEYIN START"), KEYIN_Done);
  mdlDialog_closeDialog(options);
  keyinHost_run(u"active color 1");
  EXPECT_EQ(script(), "");
  EXPECT_EQ(gSettings.dialog.feature.keyin.iKeyinTools, FTERECORDER_Stopped);
  // Without the right to edit, start only queues the stop: nothing is installed.
  gSettings.currentUser.ulPrivileges = 0;
  // Stop without the right to edit sets the state but returns before removing hooks. The two
  // checks below therefore hold only because start returns before it installs them.
  keyinHost_run(u"QUORVEX EDIT KEYIN START");
  EXPECT_FALSE(eventsHost_hasFunction(SYSTEM_INPUT_MONITOR));
  EXPECT_FALSE(eventsHost_hasFunction(SYSTEM_KEYIN_PREPROCESS));
  EXPECT_EQ(gSettings.dialog.feature.keyin.iKeyinTools, FTERECORDER_Stopped);
}

TEST_F(Recorder, NextAndPreviousLineHighlightWithinTheScript) {
  // The script is put into both the buffer and the dialog: the walk takes the line offsets from
  // the buffer but the cursor from the dialog, and the stop that follows keeps the highlight only
  // while the two texts match.
  std::strcpy(fteDialog_getSymbologyDialog()->keyinScript, "a;\nbb;\nccc;\n");
  RawItemHdr* text = mdlDialog_itemGetByTypeAndId(options, RTYPE_MultilineText, 40401, 0)->rawItemP;
  mdlDialog_itemSetStringValue(options, mdlDialog_itemIndexGet(options, RTYPE_MultilineText, 40401, 0),
                               u"a;\nbb;\nccc;\n");
  mdlDialog_mlTextSetSelection(text, 0, 0);
  struct Step {
    const char16_t* keyin;
    int start, end;
  };
  // The lines start at 0, 3 and 7, and each highlight ends at its line feed, at 2, 6 and 11. The
  // final line feed opens no fourth line.
  const Step steps[] = {{u"QUORVEX EDIT KEYIN NEXT", 3, 6},
                        {u"QUORVEX EDIT KEYIN NEXT", 7, 11},
                        {u"QUORVEX EDIT KEYIN NEXT", 7, 11},  // not past the last line
                        {u"QUORVEX EDIT KEYIN PREVIOUS", 3, 6},
                        {u"QUORVEX EDIT KEYIN PREVIOUS", 0, 2},
                        {u"QUORVEX EDIT KEYIN PREVIOUS", 0, 2}};  // not above the first
  for (Step const& s : steps) {
    keyinHost_run(s.keyin);
    int start = -1, end = -1;
    mdlDialog_mlTextGetSelection(text, &start, &end, nullptr);
    EXPECT_EQ(start, s.start) << rt::toUtf8(s.keyin);
    EXPECT_EQ(end, s.end) << rt::toUtf8(s.keyin);
    EXPECT_EQ(gSettings.dialog.feature.keyin.iKeyinTools, FTERECORDER_Stopped);
  }
}

}  // namespace
