// Headless message boxes: the box table, the three modes, the answer queue and the records.
#include "host/dialog/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// These masks use the encoding of dlgHost_messageBoxButtons, one bit per action-button code. OK
// (3) is 8, Cancel (4) is 16, Yes (6) is 64 and No (7) is 128, so a Yes / No / Cancel box reports
// 208.
constexpr unsigned kOK = 1u << ACTIONBUTTON_OK;
constexpr unsigned kCancel = 1u << ACTIONBUTTON_CANCEL;
constexpr unsigned kYes = 1u << ACTIONBUTTON_YES;
constexpr unsigned kNo = 1u << ACTIONBUTTON_NO;

// The host state is one process-wide object, so each test resets it before and after itself. The
// reset in TearDown also drops the log callback, which holds a pointer to this fixture and must
// not outlive it.
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dlgHost_reset();
    captureLog();
  }
  // Must be called again after every dlgHost_reset, because the reset removes the callback.
  // Emptying the list here lets a test count log lines from that point on.
  void captureLog() {
    logged.clear();
    // The callback is a plain function pointer, so the lambda captures nothing and gets the
    // fixture through userData. The line is copied because its buffer lasts only for the call.
    dlgHost_setLogCallback(
        [](WCharCP line, void* self) {
          static_cast<MessageBoxTest*>(self)->logged.emplace_back(line);
        },
        this);
  }
  void TearDown() override { dlgHost_reset(); }

  // The text of the returned box still belongs to the host's record, so read it before the next
  // dlgHost_reset.
  DlgHostMessageBox box(int index) {
    DlgHostMessageBox b{};
    EXPECT_TRUE(dlgHost_getShownBox(index, &b));
    return b;
  }

  std::vector<std::u16string> logged;
};

TEST_F(MessageBoxTest, PredefinedBoxesHaveTheirButtonsAndCautiousDefaults) {
  struct Case {
    int id;
    unsigned buttons;
    int defaultAnswer;
  };
  // The ids are written as numbers on purpose of the check: an enum value changed in the header
  // makes a case here fail.
  const Case cases[] = {
      {-97, kOK, ACTIONBUTTON_OK},
      {-119, kOK, ACTIONBUTTON_OK},
      {-120, kOK, ACTIONBUTTON_OK},
      {-100, kOK | kCancel, ACTIONBUTTON_CANCEL},
      {-112, kOK | kCancel, ACTIONBUTTON_CANCEL},
      {-13, kOK | kCancel, ACTIONBUTTON_CANCEL},
      {-121, kYes | kNo, ACTIONBUTTON_NO},
      {-113, kYes | kNo | kCancel, ACTIONBUTTON_CANCEL},
      {12345, kOK, ACTIONBUTTON_OK},  // unknown ids show an OK box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.buttons, dlgHost_messageBoxButtons(c.id));
    EXPECT_EQ(c.defaultAnswer, dlgHost_messageBoxDefaultAnswer(c.id));
    // In batch mode with an empty queue the box falls straight through to its default, without
    // being counted as unanswered.
    dlgHost_setMode(DLGHOST_MODE_BATCH);
    EXPECT_EQ(c.defaultAnswer, mdlDialog_openMessageBox(c.id, u"t", MessageBoxIconType_Question));
  }
}

TEST_F(MessageBoxTest, ScriptedAnswersAreTakenInOrderAndRecorded) {
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  dlgHost_pushAnswer(ACTIONBUTTON_YES);
  EXPECT_EQ(2, dlgHost_pendingAnswerCount());

  // The two answers fit only in this order. Taken the other way round, Yes would meet an OK /
  // Cancel box and OK a Yes / No box, and both would be refused.
  EXPECT_EQ(ACTIONBUTTON_OK, mdlDialog_openMessageBox(-112, u"Retry?\nnow", 2));
  EXPECT_EQ(ACTIONBUTTON_YES, mdlDialog_openMessageBox(-121, u"Sure?", 2));

  EXPECT_EQ(0, dlgHost_pendingAnswerCount());
  EXPECT_EQ(0, dlgHost_unansweredCount());
  EXPECT_EQ(0, dlgHost_rejectedAnswerCount());
  ASSERT_EQ(2, dlgHost_shownCount());
  DlgHostMessageBox first = box(0);
  EXPECT_EQ(-112, first.dialogId);
  EXPECT_EQ(2, first.iconType);
  // The record keeps the line break as it was passed; only log lines have it escaped.
  EXPECT_EQ(std::u16string(u"Retry?\nnow"), first.text);
  EXPECT_EQ(ACTIONBUTTON_OK, first.answer);
  EXPECT_EQ(DLGHOST_ANSWER_SCRIPT, first.source);
  EXPECT_TRUE(logged.empty());
}

TEST_F(MessageBoxTest, EachBoxTakesTheQueueOrElseItsModesAnswer) {
  // Differs from 0, since 0 is itself queued in one case to show that it is refused.
  constexpr int kNone = -1;
  struct Case {
    const char* name;
    int mode;
    int queued;  // kNone: nothing queued
    int dialogId;
    int answer;
    int source;
    int unanswered;
    int rejected;
    size_t logLines;
  };
  // A queued answer is tested against the box's mask: Yes is bit 64, box -97 has only bit 8, so
  // the answer is rejected and OK is returned. Code 0 fails the range check before any bit is
  // tested.
  const Case cases[] = {
      {"scripted, nothing queued: a failure, not a hang", DLGHOST_MODE_SCRIPTED, kNone, -13,
       ACTIONBUTTON_CANCEL, DLGHOST_ANSWER_UNANSWERED, 1, 0, 1},
      {"an OK box has no Yes", DLGHOST_MODE_SCRIPTED, ACTIONBUTTON_YES, -97, ACTIONBUTTON_OK,
       DLGHOST_ANSWER_REJECTED, 0, 1, 1},
      {"no button has code 0", DLGHOST_MODE_SCRIPTED, 0, -121, ACTIONBUTTON_NO,
       DLGHOST_ANSWER_REJECTED, 0, 1, 1},
      {"batch takes the default", DLGHOST_MODE_BATCH, kNone, -100, ACTIONBUTTON_CANCEL,
       DLGHOST_ANSWER_DEFAULT, 0, 0, 1},
      {"a queued answer wins in batch", DLGHOST_MODE_BATCH, ACTIONBUTTON_OK, -100,
       ACTIONBUTTON_OK, DLGHOST_ANSWER_SCRIPT, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counters and records add up across boxes, so without a reset per case box(0) would remain
    // the first case's box.
    dlgHost_reset();
    captureLog();
    dlgHost_setMode(c.mode);
    if (c.queued != kNone) dlgHost_pushAnswer(c.queued);
    EXPECT_EQ(c.answer, mdlDialog_openMessageBox(c.dialogId, u"text", 2));
    EXPECT_EQ(c.source, box(0).source);
    EXPECT_EQ(c.unanswered, dlgHost_unansweredCount());
    EXPECT_EQ(c.rejected, dlgHost_rejectedAnswerCount());
    EXPECT_EQ(c.logLines, logged.size());
  }
}

TEST_F(MessageBoxTest, LogLinesNameTheBoxOnOneLine) {
  mdlDialog_openMessageBox(-13, u"Delete it?", 3);
  dlgHost_setMode(DLGHOST_MODE_BATCH);
  mdlDialog_openMessageBox(-100, u"File locked.\n\nRetry?", 4);
  ASSERT_EQ(2u, logged.size());
  EXPECT_NE(std::u16string::npos, logged[0].find(u"Unanswered"));
  EXPECT_NE(std::u16string::npos, logged[0].find(u"-13"));
  EXPECT_NE(std::u16string::npos, logged[0].find(u"Delete it?"));
  EXPECT_NE(std::u16string::npos, logged[1].find(u"-100"));
  EXPECT_NE(std::u16string::npos, logged[1].find(u"Critical"));
  // Each line break in the text reaches the log as a backslash followed by n.
  EXPECT_NE(std::u16string::npos, logged[1].find(u"File locked.\\n\\nRetry?"));
  EXPECT_EQ(std::u16string::npos, logged[1].find(u'\n'));
}

struct ConsoleCase {
  const char* name;
  int dialogId;
  const char* input;
  int answer;
  int source;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }

class ConsoleTest : public MessageBoxTest, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(ConsoleTest, PrintsTheTextAndReadsTheReply) {
  const ConsoleCase& c = GetParam();
  // fmemopen takes a writable buffer and reads from it directly, so this copy has to live until
  // the stream is closed.
  std::string input = c.input;
  FILE* in = fmemopen(input.data(), input.size(), "r");
  char* printed = nullptr;
  size_t printedSize = 0;
  FILE* out = open_memstream(&printed, &printedSize);
  ASSERT_TRUE(in && out);
  // Setting an input stream also makes consoleAsks true, so the box prompts even when the test's
  // own stdin is no terminal.
  dlgHost_setConsoleStreams(in, out);
  dlgHost_setMode(DLGHOST_MODE_CONSOLE);

  EXPECT_EQ(c.answer, mdlDialog_openMessageBox(c.dialogId, u"Grüße\nzwei", 3));
  EXPECT_EQ(c.source, box(0).source);
  EXPECT_EQ(0, dlgHost_unansweredCount());

  // Closing the memory stream brings printed and printedSize up to date, and the buffer is then
  // the caller's to free. The host still holds both closed streams until TearDown, so no box may
  // be opened after this.
  std::fclose(in);
  std::fclose(out);
  std::string shown(printed, printedSize);
  std::free(printed);
  EXPECT_NE(std::string::npos, shown.find("[Warning] Grüße\nzwei\n")) << shown;
}

// With "ok\nmaybe\nno\n" a Yes / No box turns down the first two replies and accepts the third. An
// empty line and the end of input both make askConsole return 0, which leaves the source at
// DEFAULT.
INSTANTIATE_TEST_SUITE_P(
    Replies, ConsoleTest,
    ::testing::Values(
        ConsoleCase{"Letter", -121, "y\n", ACTIONBUTTON_YES, DLGHOST_ANSWER_CONSOLE},
        ConsoleCase{"WordAnyCase", -112, "  cAnCeL \n", ACTIONBUTTON_CANCEL,
                    DLGHOST_ANSWER_CONSOLE},
        ConsoleCase{"Code", -13, "3\n", ACTIONBUTTON_OK, DLGHOST_ANSWER_CONSOLE},
        ConsoleCase{"AsksAgainAfterAWrongReply", -121, "ok\nmaybe\nno\n", ACTIONBUTTON_NO,
                    DLGHOST_ANSWER_CONSOLE},
        ConsoleCase{"EmptyLineTakesDefault", -100, "\n", ACTIONBUTTON_CANCEL,
                    DLGHOST_ANSWER_DEFAULT},
        ConsoleCase{"EndOfInputTakesDefault", -121, "", ACTIONBUTTON_NO, DLGHOST_ANSWER_DEFAULT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageBoxTest, ConsolePromptNamesTheButtonsAndTheDefault) {
  std::string input = "\n";
  FILE* in = fmemopen(input.data(), input.size(), "r");
  char* printed = nullptr;
  size_t printedSize = 0;
  FILE* out = open_memstream(&printed, &printedSize);
  dlgHost_setConsoleStreams(in, out);
  dlgHost_setMode(DLGHOST_MODE_CONSOLE);
  // The prompt follows the order of kButtons, not of the codes, and skips OK because this box
  // lacks its bit.
  mdlDialog_openMessageBox(-113, u"Save?", 2);
  std::fclose(in);
  std::fclose(out);
  std::string shown(printed, printedSize);
  std::free(printed);
  EXPECT_NE(std::string::npos, shown.find("(Y)es / (N)o / (C)ancel [Cancel]: ")) << shown;
}

// Piped console input is a script of key-ins: a box in a console whose input is not a terminal
// takes its default, as in batch mode, and the log says why; the script's next line stays unread.
TEST_F(MessageBoxTest, AConsoleWithoutATerminalAnswersWithTheDefault) {
  // No streams are set here, so consoleAsks falls back to isatty on stdin, which is false for
  // /dev/null. dlgHost_reset does not undo this redirection.
  ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);  // this test's process only
  dlgHost_setMode(DLGHOST_MODE_CONSOLE);
  EXPECT_EQ(mdlDialog_openMessageBox(-113, u"Save?", 2), dlgHost_messageBoxDefaultAnswer(-113));
  EXPECT_EQ(box(0).source, DLGHOST_ANSWER_DEFAULT);
  // The log line tells this path from an empty reply at the prompt, which gives the same source
  // but logs nothing.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find(u"Save?"), std::u16string::npos);
  EXPECT_NE(logged[0].find(u"(default: the console's input is not a terminal)"), std::u16string::npos);
}

TEST_F(MessageBoxTest, RecordTextsStayValidAsBoxesAccumulateAndResetClearsAll) {
  dlgHost_setMode(DLGHOST_MODE_BATCH);
  mdlDialog_openMessageBox(-97, u"first", 1);
  DlgHostMessageBox first = box(0);
  // Growing a deque at its end leaves its elements in place. In a vector the records would move,
  // and a text short enough to sit inside its string object would leave first.text dangling.
  for (int i = 0; i < 100; ++i) mdlDialog_openMessageBox(-97, u"more", 1);
  EXPECT_EQ(std::u16string(u"first"), first.text);
  // This is box 101, after one "first" and a hundred "more", so 102 is the first index out of
  // range.
  mdlDialog_openMessageBox(-97, nullptr, 1);
  EXPECT_EQ(std::u16string(), box(101).text);

  DlgHostMessageBox none{};
  EXPECT_FALSE(dlgHost_getShownBox(102, &none));
  EXPECT_FALSE(dlgHost_getShownBox(-1, &none));

  // Leaves an answer in the queue so that the reset has one to discard; first.text is invalid from
  // the reset on.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  dlgHost_reset();
  EXPECT_EQ(DLGHOST_MODE_SCRIPTED, dlgHost_getMode());
  EXPECT_EQ(0, dlgHost_shownCount());
  EXPECT_EQ(0, dlgHost_pendingAnswerCount());
}

}  // namespace
