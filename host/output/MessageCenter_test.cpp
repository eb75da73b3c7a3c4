// The message centre and the status-bar fields: what is kept, what the control block hides, and
// what each mode of the host prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/dialog/MessageBox.h"
#include "host/output/MessageCenter.h"
#include "host/system/ControlBlock.h"
#include "host/system/SystemServices.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

// Copies the text, so comparisons go by content and not by pointer.
std::u16string field(int f) { return outputHost_getField(f); }

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  // Runs before and after each test, so neither a leftover text nor a mode passes to the next one.
  // The mode needs its own call because it belongs to the dialog host and outputHost_reset does
  // not touch it.
  static void reset() {
    outputHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    systemHost_reset();
  }
};

TEST_F(OutputTest, FieldsAndTheMessageCentreKeepWhatWasWritten) {
  EXPECT_EQ(mdlOutput_printf(MSG_FIELD_Temporary, u"Attempting to connect to database '%s'. %d%%", u"Roads", 40), 0);
  EXPECT_EQ(field(MSG_FIELD_Temporary), u"Attempting to connect to database 'Roads'. 40%");
  // Field 7 has no name in the field table, and a null format is refused before any formatting.
  // Neither call leaves a record.
  EXPECT_EQ(mdlOutput_printf(7, u"lost"), kError);
  EXPECT_EQ(mdlOutput_printf(MSG_FIELD_Message, nullptr), kError);
  mdlOutput_error(u"No fence defined.");
  mdlOutput_printf(MSG_FIELD_Temporary, u" ");   // a blank clears the field
  // The field keeps the space itself; only the console treats a blank text as nothing.
  EXPECT_EQ(field(MSG_FIELD_Temporary), u" ");
  EXPECT_EQ(field(MSG_FIELD_Error), u"No fence defined.");
  // The three writes are the database text, the error and the blank; the two refused calls do not
  // count. Index 1 is therefore the error.
  ASSERT_EQ(outputHost_fieldWriteCount(), 3);
  EXPECT_EQ(outputHost_getFieldWrite(1)->field, MSG_FIELD_Error);

  mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, u"Drafting of feature 'Kerb' cancelled",
                          u"The differences are:\nColour", OUTPUT_ALERT_Dialog);
  mdlOutput_messageCenter(OUTPUT_MESSAGE_Temporary, u"Cleaned", nullptr, OUTPUT_ALERT_None);
  ASSERT_EQ(outputHost_messageCenterCount(), 2);
  // e points into the centre and must not be used once the centre is cleared below.
  MessageCenterEntry const* e = outputHost_getMessageCenterEntry(0);
  EXPECT_EQ(e->priority, OUTPUT_MESSAGE_Warning);
  EXPECT_EQ(std::u16string(e->detail), u"The differences are:\nColour");
  EXPECT_EQ(e->alert, OUTPUT_ALERT_Dialog);
  EXPECT_EQ(std::u16string(outputHost_getMessageCenterEntry(1)->detail), u"");
  mdlOutput_clearMessageCenter();
  EXPECT_EQ(outputHost_messageCenterCount(), 0);
  EXPECT_EQ(outputHost_postedCount(), 2) << "what was posted stays on record";
}

TEST_F(OutputTest, PromptAndCommandStayBlankWhileTheirDisplayIsOff) {
  tcb->controlFlags |= TCB_CONTROL_NoPrompts | TCB_CONTROL_NoCommandDisplay;
  mdlOutput_prompt(u"Define start point");
  mdlOutput_command(u"Place Line");
  EXPECT_EQ(field(MSG_FIELD_Prompt), u"");
  EXPECT_EQ(field(MSG_FIELD_Command), u"");
  // Only the prompt bit is switched off. The prompt hidden earlier was stored as blank and does
  // not come back by itself, so it has to be written again.
  tcb->controlFlags &= ~uint32_t(TCB_CONTROL_NoPrompts);
  mdlOutput_prompt(u"Define start point");
  EXPECT_EQ(field(MSG_FIELD_Prompt), u"Define start point");
}

TEST_F(OutputTest, EachModePrintsOrStaysSilent) {
  // Where a mode records, the count is 4: three field writes (the error, 40% and the blank) plus
  // one posted entry. The first row shows that verbose does not make scripted mode print.
  struct Case {
    int mode;
    bool verbose;
    char const* printed;
    int recorded;   // field writes and posted entries on record
  } const cases[] = {
      {DLGHOST_MODE_SCRIPTED, true, "", 4},
      {DLGHOST_MODE_BATCH, false, "", 0},
      {DLGHOST_MODE_BATCH, true, "Error: No fence defined.\nWarning: Found\n  detail line\nStatus: 40%\n", 4},
      {DLGHOST_MODE_CONSOLE, false, "Error: No fence defined.\nWarning: Found\n  detail line\nStatus: 40%\n", 4},
  };
  for (Case const& c : cases) {
    // Starts each case with counts of zero, and must come before the stream and verbose are set
    // because it puts both back to their defaults.
    reset();
    // The buffer starts as zeros and the stream is given one byte less than its size, so the last
    // byte stays null and buf can be read as a string.
    char buf[512] = {};
    FILE* out = fmemopen(buf, sizeof buf - 1, "w");
    ASSERT_NE(out, nullptr);
    outputHost_setStream(out);
    dlgHost_setMode(c.mode);
    outputHost_setVerbose(c.verbose);
    mdlOutput_error(u"No fence defined.");
    mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, u"Found", u"detail line", OUTPUT_ALERT_None);
    mdlOutput_printf(MSG_FIELD_Temporary, u"%d%%", 40);
    mdlOutput_printf(MSG_FIELD_Temporary, u" ");   // clearing prints nothing
    // Closing flushes the stream, so buf is complete when it is compared. Nothing may be printed
    // between here and the next reset, which drops the closed stream.
    std::fclose(out);
    EXPECT_EQ(std::string(buf), c.printed) << "mode " << c.mode << " verbose " << c.verbose;
    EXPECT_EQ(outputHost_fieldWriteCount() + outputHost_postedCount(), c.recorded);
    EXPECT_EQ(outputHost_messageCenterCount(), 1) << "the centre holds it in every mode";
    EXPECT_EQ(field(MSG_FIELD_Error), u"No fence defined.");
  }
}

}  // namespace
