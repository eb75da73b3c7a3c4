// Key-ins and keystrokes reach the host's queue as sent; linkage word counts; resource sizes.
#include "qvInput/qvInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/input/InputQueue.h"
#include "host/resource/ResourceFile.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Both hooks reset the host's record of sent input, so counts and indexes start at 0 in each test
// and no entry reaches the next one.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { inputHost_reset(); }
  void TearDown() override { inputHost_reset(); }
  // A missing entry is recorded as a failure without leaving the test, since ASSERT_ macros cannot
  // be used in a function that returns a value.
  static InputQueueEntry sent(int i) {
    InputQueueEntry e{};
    EXPECT_TRUE(inputHost_getSent(i, &e));
    return e;
  }
};

TEST_F(InputTest, DialogCommandsAndKeyinsCarryTheirSource) {
  // Empty and null texts succeed but queue nothing; the count is checked before the real sends so
  // that indexes 0 to 2 below belong to those.
  EXPECT_EQ(0, qvInput_sendStringAsDialogCmd(u"", false));
  EXPECT_EQ(0, qvInput_sendStringAsDialogCmd(nullptr, true));
  EXPECT_EQ(0, inputHost_sentCount());

  EXPECT_EQ(0, qvInput_sendStringAsDialogCmd(u"fit view extended", false));
  EXPECT_EQ(0, qvInput_sendStringAsDialogCmd(u"update all", true));
  // Literal is 7, not 1, to show that a non-zero value arrives as a true flag; 418 differs from
  // 416 to show that the caller's source is passed on.
  qvInput_sendKeyinExtended(u"abc", 7, 0, "MYAPP", 418);
  ASSERT_EQ(3, inputHost_sentCount());
  InputQueueEntry a = sent(0), b = sent(1), c = sent(2);
  EXPECT_EQ(std::u16string(u"fit view extended"), a.keyin);
  EXPECT_EQ(416, a.source);
  EXPECT_FALSE(a.synchronized);
  EXPECT_FALSE(a.literal);
  EXPECT_TRUE(b.synchronized);
  EXPECT_TRUE(c.literal);
  EXPECT_EQ(418, c.source);
  EXPECT_STREQ("MYAPP", c.taskId);
}

TEST_F(InputTest, EachCharacterIsOneKeystrokeMessage) {
  EXPECT_EQ(0, qvInput_sendStringAsKeystrokes(nullptr));
  EXPECT_EQ(0, qvInput_sendStringAsKeystrokes(u"Aé"));
  ASSERT_EQ(2, inputHost_sentCount());
  for (int i = 0; i < 2; ++i) {
    InputQueueEntry e = sent(i);
    ASSERT_EQ(INPUTQ_KIND_Message, e.kind);
    auto const* m = static_cast<unsigned char const*>(e.message);
    // Reads a 32-bit field from the raw message by copying, so the offset needs no alignment.
    auto at = [&](size_t offset) {
      uint32_t v = 0;
      std::memcpy(&v, m + offset, 4);
      return v;
    };
    uint32_t ch = i == 0 ? u'A' : u'é';
    EXPECT_EQ(136u, at(0));
    EXPECT_EQ(136u, at(4));
    EXPECT_EQ(530u, at(8));
    EXPECT_EQ(400u, at(12));
    EXPECT_EQ(ch, at(120));
    EXPECT_EQ(0u, at(124));
    EXPECT_EQ(ch, at(128));
    // Bytes 0 to 15 and 120 to 131 are covered by the fields above; the others must be zero, so
    // stray data in the message fails here.
    for (size_t k = 16; k < INPUTMSG_Size; ++k)
      if (k < 120 || k >= 132) { ASSERT_EQ(0, m[k]) << "byte " << k; }
  }
}

TEST(qvLinkage, WordCountsCoverHeaderAndOddBytes) {
  struct Case {
    // The count is (bytes + 5) / 2 in whole numbers: 10 gives 7, 11 gives 8, and 0 gives 2, the
    // header alone.
    int bytes, words;
  } cases[] = {{10, 7}, {11, 8}, {0, 2}};
  for (auto const& c : cases) {
    // Starts with all bits set, so old bits that survive the clearing spoil the word count or the
    // flag check.
    LinkageHeader h{0xFFFF, 0};
    ASSERT_EQ(0, qvLinkage_setHeader(&h, 0x56D2, c.bytes));
    EXPECT_EQ(c.words, mdlLinkage_getWords(&h));
    EXPECT_EQ(LINKAGE_USER_DATA, h.info & 0xF000);
    EXPECT_EQ(0x56D2, h.primaryID);
  }
  LinkageHeader h{};
  qvLinkage_setHeader(&h, 1, 10);
  // Replaces the earlier count of 7 with (20 + 5) / 2 = 12.
  EXPECT_EQ(0, qvLinkage_setLinkageSize(&h, 20));
  EXPECT_EQ(12, mdlLinkage_getWords(&h));
  EXPECT_EQ(kError, qvLinkage_setHeader(nullptr, 1, 10));
  EXPECT_EQ(kError, qvLinkage_setLinkageSize(nullptr, 10));
}

TEST(qvResource, SizeMatchesOnlyALoadedResourceOfThatSize) {
  rt::testing::TempDir dir;
  std::u16string path = dir.win("r.rsc");
  ASSERT_EQ(0, mdlResource_createFile(path.c_str()));
  RscFileHandle file = nullptr;
  ASSERT_EQ(0, mdlResource_openFile(&file, path.c_str(), RSC_READWRITE));
  int value = 5;
  ASSERT_EQ(0, mdlResource_add(file, RTYPE_Intg, 1, &value, 4));
  void* r = mdlResource_load(file, RTYPE_Intg, 1);
  EXPECT_TRUE(qvResource_isCorrectSize(r, 4));
  EXPECT_FALSE(qvResource_isCorrectSize(r, 8));
  // An expected size of 0 is refused even for a loaded resource, so 0 cannot serve as "any size".
  EXPECT_FALSE(qvResource_isCorrectSize(r, 0));
  EXPECT_FALSE(qvResource_isCorrectSize(nullptr, 4));
  mdlResource_free(r);
  mdlResource_closeFile(file);
}

}  // namespace
