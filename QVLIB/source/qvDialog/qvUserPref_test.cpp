// Integer and text preferences in the user-preference file: replace or add, texts cut to the
// caller's buffer, a longer text stored whole, and missing resources or files.
#include "qvDialog/qvUserPref.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/dialog/UserPrefs.h"
#include "host/resource/ResourceFormat.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using rt::testing::readBytes;
using rt::testing::writeBytes;

// Each test runs on a new fixture object, so it has its own temporary folder and begins with no
// preferences from another test.
class QvUserPrefTest : public ::testing::Test {
 protected:
  void SetUp() override { dlgHost_setUserPrefFolder(rt::fromUtf8(dir_.path()).c_str()); }
  // Runs before dir_ is destroyed, so the host is off the folder before it goes away.
  void TearDown() override { dlgHost_setUserPrefFolder(nullptr); }
  std::string file() const { return dir_.path() + "/userprefs.rsc"; }
  // The file's resources, one "type id hex-bytes" line each.
  std::string stored() const {
    rscFormat::Resources resources;
    std::string why;
    // A file that cannot be decoded yields the decoder's reason as text, so a failed comparison
    // shows why.
    return rscFormat::decode(readBytes(file()), resources, why) ? rscFormat::describe(resources) : why;
  }
  rt::testing::TempDir dir_;
};

TEST_F(QvUserPrefTest, AnIntegerSavedTwiceIsOneResourceWithTheLastValue) {
  int value = 0;
  EXPECT_EQ(qvUserPref_LoadIntUserPrefResource(&value, 12), kError);
  ASSERT_EQ(qvUserPref_SaveIntUserPrefResource(41, 12), 0);
  ASSERT_EQ(qvUserPref_SaveIntUserPrefResource(-7, 12), 0);
  ASSERT_EQ(qvUserPref_LoadIntUserPrefResource(&value, 12), 0);
  EXPECT_EQ(value, -7);
  // -7 is 0xfffffff9 in 32 bits, stored low byte first. One line in the file shows that the second
  // save overwrote the first value.
  EXPECT_EQ(stored(), "Intg 12 f9ffffff\n");
  EXPECT_EQ(qvUserPref_LoadIntUserPrefResource(nullptr, 12), kError);
}

TEST_F(QvUserPrefTest, TextsAreCutToTheBufferAndAlwaysTerminated) {
  const std::string stored = "a text longer than twenty bytes";
  ASSERT_EQ(qvUserPref_SaveStringUserPrefResource(stored.c_str(), 64, 5), 0);
  char buffer[20];
  // Filled with non-zero bytes so that a missing terminator would show.
  std::memset(buffer, 'x', sizeof buffer);
  ASSERT_EQ(qvUserPref_LoadStringUserPrefResource(buffer, 20, 5), 0);
  // The load copies 20 of the 64 stored bytes, then sets the last to zero, which leaves 19
  // characters.
  EXPECT_EQ(std::string(buffer), stored.substr(0, 19));
  char whole[80];
  ASSERT_EQ(qvUserPref_LoadStringUserPrefResource(whole, 80, 5), 0);
  EXPECT_EQ(std::string(whole), stored);
  EXPECT_EQ(qvUserPref_LoadStringUserPrefResource(whole, 80, 6), kError);
  EXPECT_EQ(qvUserPref_LoadStringUserPrefResource(nullptr, 80, 5), kError);
}

TEST_F(QvUserPrefTest, AStoredTextKeepsItsSizeUntilALongerOneReplacesIt) {
  struct Case {
    const char* text;
    int size;
    const char* line;  // the resource's line in the file afterwards
  };
  // The order matters: each case saves over what the one before left under id 3. "xy" needs 3
  // bytes and fits in the 8 already there; "longer text" needs 12 and does not, so it is added
  // anew at 16.
  const Case cases[] = {
      {"abc", 8, "Chr# 3 6162630000000000"},        // added at the caller's size
      {"xy", 4, "Chr# 3 7879000000000000"},         // fits: copied in, the size stays
      {"longer text", 16, "Chr# 3 6c6f6e67657220746578740000000000"},  // re-added whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(qvUserPref_SaveStringUserPrefResource(c.text, c.size, 3), 0);
    EXPECT_EQ(stored(), std::string(c.line) + "\n");
    char back[32];
    ASSERT_EQ(qvUserPref_LoadStringUserPrefResource(back, sizeof back, 3), 0);
    EXPECT_STREQ(back, c.text);
  }
}

TEST_F(QvUserPrefTest, AFileThatCannotBeOpenedFailsEveryCall) {
  writeBytes(file(), "not a preference file\n");
  int value = 0;
  char text[8];
  EXPECT_EQ(qvUserPref_LoadIntUserPrefResource(&value, 1), kError);
  EXPECT_EQ(qvUserPref_SaveIntUserPrefResource(1, 1), kError);
  EXPECT_EQ(qvUserPref_LoadStringUserPrefResource(text, 8, 1), kError);
  EXPECT_EQ(qvUserPref_SaveStringUserPrefResource("a", 2, 1), kError);
  // The failed saves must leave the unreadable file as it was.
  EXPECT_EQ(readBytes(file()), "not a preference file\n");
}

}  // namespace
