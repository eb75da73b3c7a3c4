// The host's input queue: positions, the dispatcher's side and the record of what was sent.
#include "host/input/InputQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rt_convert.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

// These tests send entries through the mdlInput calls, then read them back by peeking at the
// waiting queue, taking from it, or looking up the record by serial. The queue and the record are
// global to the process, so the fixture empties both before and after each test; serials therefore
// start at 0 in every test. Taking an entry shortens the queue but leaves the record alone, which
// is why the tests check the two separately.
class InputQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { inputHost_reset(); }
  void TearDown() override { inputHost_reset(); }

  // The waiting entries in processing order, a resume shown as "<resume>".
  static std::vector<std::string> pending() {
    std::vector<std::string> out;
    InputQueueEntry e{};
    // Peeking removes nothing, so a test can list the queue and still take from it afterwards; the
    // loop ends at the first index with no waiting entry.
    for (int i = 0; inputHost_peek(i, &e); ++i)
      out.push_back(e.kind == INPUTQ_KIND_Resume ? "<resume>" : rt::toUtf8(e.keyin));
    return out;
  }
};

TEST_F(InputQueueTest, PositionsPlaceEntriesAtTheEndTheFrontOrBeforeAWaitingEntry) {
  ASSERT_EQ(0, mdlInput_sendKeyin(u"first", 0, INPUTQ_END, nullptr));
  ASSERT_EQ(0, mdlInput_sendKeyin(u"second", 0, INPUTQ_END, nullptr));
  ASSERT_EQ(0, mdlInput_sendSynchronizedKeyin(u"front", 0, INPUTQ_FRONT, nullptr));
  // The queue is now front, first, second, so position 2 puts the resume before "second". Position
  // 99 below is past the end and appends.
  ASSERT_EQ(0, mdlInput_sendResume(2));
  ASSERT_EQ(0, mdlInput_sendKeyin(u"far", 0, 99, nullptr));
  EXPECT_EQ((std::vector<std::string>{"front", "first", "<resume>", "second", "far"}), pending());

  InputQueueEntry e{};
  ASSERT_TRUE(inputHost_takeNext(&e));
  EXPECT_EQ(std::u16string(u"front"), e.keyin);
  EXPECT_TRUE(e.synchronized);
  // Serials follow the order of sending, not of processing: "front" was sent third, so it has
  // serial 2 although it is taken first.
  EXPECT_EQ(2, e.serial);
  EXPECT_EQ(4, inputHost_pendingCount());
  while (inputHost_takeNext(&e)) {
  }
  // The take that ended the loop failed and left e as it was, so e still holds the last entry
  // taken.
  EXPECT_EQ(std::u16string(u"far"), e.keyin);
  EXPECT_FALSE(inputHost_takeNext(&e));
  EXPECT_EQ(0, inputHost_pendingCount());
}

TEST_F(InputQueueTest, TheRecordKeepsHowEachEntryWasSentAfterItWasTaken) {
  ASSERT_EQ(0, mdlInput_sendKeyin(u"DOS /tmp/run me.sh", 0, INPUTQ_END, nullptr));
  ASSERT_EQ(0, mdlInput_sendSynchronizedKeyin(u"dimstyle active style:(none)", 1, -1, "MYAPP"));
  ASSERT_EQ(0, mdlInput_sendSynchronizedKeyinFrom(u"place text", 1, -1, nullptr, 400));
  ASSERT_EQ(0, mdlInput_sendKeyinFrom(u"update all", 0, -1, nullptr, 416));
  ASSERT_EQ(0, mdlInput_sendResume(INPUTQ_END));
  InputQueueEntry taken{};
  // The queue is drained first, so the checks below can only be met from the record.
  while (inputHost_takeNext(&taken)) {
  }

  struct Expected {
    int kind;
    const char16_t* keyin;
    const char* taskId;
    bool literal, synchronized;
    int source;
  };
  const Expected expected[] = {
      {INPUTQ_KIND_Keyin, u"DOS /tmp/run me.sh", "", false, false, INPUTSOURCE_Application},
      {INPUTQ_KIND_Keyin, u"dimstyle active style:(none)", "MYAPP", true, true,
       INPUTSOURCE_Application},
      {INPUTQ_KIND_Keyin, u"place text", "", true, true, 400},
      {INPUTQ_KIND_Keyin, u"update all", "", false, false, 416},
      {INPUTQ_KIND_Resume, u"", "", false, false, INPUTSOURCE_Application},
  };
  ASSERT_EQ(5, inputHost_sentCount());
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    InputQueueEntry e{};
    ASSERT_TRUE(inputHost_getSent(i, &e));
    EXPECT_EQ(expected[i].kind, e.kind);
    EXPECT_EQ(std::u16string(expected[i].keyin), e.keyin);
    EXPECT_STREQ(expected[i].taskId, e.taskId);
    EXPECT_EQ(expected[i].literal, e.literal);
    EXPECT_EQ(expected[i].synchronized, e.synchronized);
    EXPECT_EQ(expected[i].source, e.source);
    EXPECT_EQ(i, e.serial);
  }
  // Texts handed out stay valid while more is sent.
  InputQueueEntry first{};
  ASSERT_TRUE(inputHost_getSent(0, &first));
  // The 200 further sends make the record grow while first still points at its text, which must
  // neither move nor be freed.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(0, mdlInput_sendKeyin(u"more", 0, 0, nullptr));
  EXPECT_EQ(std::u16string(u"DOS /tmp/run me.sh"), first.keyin);
}

TEST_F(InputQueueTest, RefusedSendsQueueAndRecordNothing) {
  EXPECT_EQ(kError, mdlInput_sendKeyin(nullptr, 0, INPUTQ_END, nullptr));
  // -1 means the end, so -2 is the first position refused.
  EXPECT_EQ(kError, mdlInput_sendSynchronizedKeyin(u"x", 0, -2, nullptr));
  EXPECT_EQ(kError, mdlInput_sendResume(-7));
  EXPECT_EQ(0, inputHost_pendingCount());
  EXPECT_EQ(0, inputHost_sentCount());
  InputQueueEntry e{};
  EXPECT_FALSE(inputHost_getSent(0, &e));
  EXPECT_FALSE(inputHost_peek(0, &e));
  EXPECT_FALSE(inputHost_takeNext(nullptr));

  ASSERT_EQ(0, mdlInput_sendKeyin(u"", 0, INPUTQ_END, nullptr));  // an empty key-in is sent
  inputHost_reset();
  EXPECT_EQ(0, inputHost_pendingCount());
  EXPECT_EQ(0, inputHost_sentCount());
}

}  // namespace
