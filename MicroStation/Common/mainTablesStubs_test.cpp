// The stubs of the tables: a handler and a hook that nobody builds, stubbed in this test program
// as a row's macro stubs them (the plug-in itself has every row built), say what is not built,
// with the rest of the key-in, and count.
#include <gtest/gtest.h>

#include <string>

#include "MicroStation/Common/mainTables.h"
#include "host/output/MessageCenter.h"
#include "platform/rt_convert.h"

QV_TABLE_STUB_CMD(0x03ff7f0000000000ull, cmd_neverBuiltForTheStubTest)
QV_TABLE_STUB_HOOK(41998, hooks_neverBuiltForTheStubTest)

namespace {

TEST(TableStubs, AStubSaysWhatIsNotBuiltWithTheRestOfTheKeyinAndCounts) {
  outputHost_reset();
  const int before = mainTables_stubCalls();
  cmd_neverBuiltForTheStubTest(u"now");
  EXPECT_EQ(mainTables_stubCalls(), before + 1);
  ASSERT_EQ(outputHost_postedCount(), 1);
  const std::string brief = rt::toUtf8(outputHost_getPosted(0)->brief);
  EXPECT_NE(brief.find("cmd_neverBuiltForTheStubTest"), std::string::npos) << brief;
  EXPECT_NE(brief.find("not built yet"), std::string::npos) << brief;
  EXPECT_NE(rt::toUtf8(outputHost_getPosted(0)->detail).find("'now'"), std::string::npos) << "the rest of the key-in";
  // The hook's stub leaves the message alone and counts too.
  DialogMessage message{};
  message.msgUnderstood = true;
  hooks_neverBuiltForTheStubTest(&message);
  EXPECT_TRUE(message.msgUnderstood);
  EXPECT_EQ(mainTables_stubCalls(), before + 2);
}

}  // namespace
