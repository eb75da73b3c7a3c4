// Growing strings of the base library: appending, formatting, freeing, and the runtime heap.
#include "nlStringDynamic.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/text/HostAlloc.h"
#include "base/nlStatus.h"

using nl::kError;

namespace {

TEST(NlStringDynamic, AppendsFromNullAndFreesThroughItsOwnFunction) {
  const int64_t hostBlocks = dlmSystem_getLiveBlockCount();
  char* text = nullptr;
  // Adding an empty text to a null string still allocates: 0 + 0 + 1 characters, just the
  // terminator, so the pointer is no longer null.
  EXPECT_EQ(0, nlStringDynamic_addA(&text, ""));
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ("", text);
  EXPECT_EQ(0, nlStringDynamic_addA(&text, "Level"));
  EXPECT_EQ(0, nlStringDynamic_addV(&text, " %d of %s", 3, "ten"));
  EXPECT_STREQ("Level 3 of ten", text);
  // the string lives on the runtime heap, not the host's
  EXPECT_EQ(hostBlocks, dlmSystem_getLiveBlockCount());
  // The block may move, so the old pointer is dead after this call and text must take the new one
  // before it is freed.
  void* grown = std::realloc(text, 64);  // a host block would not survive the runtime's realloc
  ASSERT_NE(nullptr, grown);
  text = static_cast<char*>(grown);
  EXPECT_EQ(0, nlStringDynamic_freeA(&text));
  EXPECT_EQ(nullptr, text);
  // The first call cleared text, so a second one meets null and is refused instead of freeing the
  // block twice.
  EXPECT_EQ(kError, nlStringDynamic_freeA(&text));
}

TEST(NlStringDynamic, RefusesMissingArgumentsAndEmptyFormats) {
  char* text = nullptr;
  EXPECT_EQ(kError, nlStringDynamic_addA(nullptr, "x"));
  EXPECT_EQ(kError, nlStringDynamic_addA(&text, nullptr));
  EXPECT_EQ(nullptr, text);
  // A formatted length of 0 returns before add is reached, so no empty string is created and text
  // stays null.
  EXPECT_EQ(kError, nlStringDynamic_addV(&text, "%s", ""));
  EXPECT_EQ(kError, nlStringDynamic_addV(&text, nullptr));
  EXPECT_EQ(kError, nlStringDynamic_addV(&text, "%n", nullptr));
  EXPECT_EQ(nullptr, text);
  EXPECT_EQ(kError, nlStringDynamic_freeA(nullptr));
}

TEST(NlStringDynamic, FormattedAppendIsCutTo1023Bytes) {
  char* text = nullptr;
  std::string long2000(2000, 'x');
  EXPECT_EQ(0, nlStringDynamic_addV(&text, "%s", long2000.c_str()));
  EXPECT_EQ(1023u, std::string(text).size());
  nlStringDynamic_freeA(&text);
}

TEST(NlStringDynamic, WideStringsCountInUnits) {
  char16_t* text = nullptr;
  EXPECT_EQ(0, nlStringDynamic_addW(&text, u"Ma\u00dfe"));
  // The symbol lies outside the 16-bit range and takes two units: 4 units held plus 3 added plus
  // the terminator make 8 units, 16 bytes.
  EXPECT_EQ(0, nlStringDynamic_addW(&text, u" \U0001F4D0"));
  EXPECT_EQ(std::u16string(u"Ma\u00dfe \U0001F4D0"), text);
  EXPECT_EQ(0, nlStringDynamic_freeW(&text));
  EXPECT_EQ(nullptr, text);
  EXPECT_EQ(kError, nlStringDynamic_freeW(&text));
}

}  // namespace
