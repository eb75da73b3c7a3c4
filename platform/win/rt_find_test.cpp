// The runtime's wide file search and the Windows wildcard match.
#include "platform/win/rt_find.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/win/win_test_support.h"

using wintest::u8;

namespace {

// A plain match runs first; for a pattern ending in ".*" and a name without a dot, a second try
// drops those two characters. So "name.*" is retried as "name", which fits "name" but not "names".
TEST(WildcardMatch, WindowsRules) {
  struct Row {
    const char16_t* pattern;
    const char16_t* name;
    int expected;
  } rows[] = {
      {u"*.txt", u"report.TXT", 1},   // without regard to case
      {u"*.txt", u"report.txt.bak", 0},
      {u"*.*", u"noextension", 1},    // ".*" also matches a missing extension
      {u"name.*", u"name", 1},
      {u"name.*", u"name.cfg", 1},
      {u"name.*", u"names", 0},
      {u"?.cfg", u"a.cfg", 1},
      {u"?.cfg", u"ab.cfg", 0},
      {u"_QV_???.tmp", u"_QV_007.tmp", 1},
      {u"*", u"", 1},
      {u"a*b*c", u"aXXbYYc", 1},
      {u"a*b*c", u"aXXbYY", 0},
      {u"", u"", 1},
      {u"", u"x", 0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(r.expected, win_matchWildcard(r.pattern, r.name)) << u8(r.pattern) << " / " << u8(r.name);
  EXPECT_EQ(0, win_matchWildcard(nullptr, u"x"));
  EXPECT_EQ(0, win_matchWildcard(u"x", nullptr));
}

// The name holds no 'b', so the last star tries every start position before the match fails. A
// mismatch goes back only to the latest star while earlier ones keep their first fit, so the work
// stays within name length times pattern length.
TEST(WildcardMatch, ManyStarsStayFast) {
  std::u16string name(20000, u'a');
  // Exponential backtracking would not finish; the iterative match is linear per star.
  EXPECT_EQ(0, win_matchWildcard(u"*a*a*a*a*a*a*a*a*a*a*b", name.c_str()));
}

class FindFirst : public ::testing::Test {
 protected:
  // The mixed case of "a.txt" and "B.TXT" gives the order test its point: by code unit 'B' (0x42)
  // would come before 'a' (0x61). Each file holds five bytes, the size the record test expects.
  void SetUp() override {
    for (const char* f : {"a.txt", "B.TXT", "noext", ".hidden", "sub/inner.txt"})
      wintest::writeFile(dir / f, "12345");
  }
  // Every name a pattern lists, in order.
  std::vector<std::string> list(const std::u16string& pattern) {
    std::vector<std::string> names;
    rt_wfinddata64_t d;
    intptr_t h = rt_wfindfirst64(pattern.c_str(), &d);
    if (h == -1) return names;
    do names.push_back(u8(d.name));
    while (rt_wfindnext64(h, &d) == 0);
    // ENOENT marks the normal end of a listing; a handle that is not live would end the loop with
    // EINVAL instead.
    EXPECT_EQ(ENOENT, errno);
    EXPECT_EQ(0, rt_findclose(h));
    return names;
  }
  wintest::TempDir dir;
};

TEST_F(FindFirst, PatternsListInNameOrderWithoutCase) {
  using V = std::vector<std::string>;
  EXPECT_EQ((V{"a.txt", "B.TXT"}), list(dir.win("*.txt")));
  EXPECT_EQ((V{".", "..", ".hidden", "a.txt", "B.TXT", "noext", "sub"}), list(dir.win("*")));
  EXPECT_EQ((V{"noext"}), list(dir.win("noext.*")));
  EXPECT_EQ((V{"inner.txt"}), list(dir.win() + u"/sub\\*.txt"));  // both separators
  EXPECT_EQ((V{"a.txt"}), list(dir.win("a.txt")));                // a literal name, exactly
  EXPECT_EQ(V{}, list(dir.win("A.txt")));                         // names are case-sensitive
}

TEST_F(FindFirst, RecordsCarryAttributesSizeAndTimes) {
  rt_wfinddata64_t d;
  intptr_t h = rt_wfindfirst64(dir.win("sub").c_str(), &d);
  ASSERT_NE(-1, h);
  EXPECT_TRUE(d.attrib & RT_A_SUBDIR);
  EXPECT_EQ(0, d.size);
  rt_findclose(h);

  h = rt_wfindfirst64(dir.win(".hidden").c_str(), &d);
  ASSERT_NE(-1, h);
  // Comparing the whole field rather than single bits also proves that RT_A_RDONLY is clear for a
  // file the user can write.
  EXPECT_EQ(RT_A_ARCH | RT_A_HIDDEN, d.attrib);
  EXPECT_EQ(5, d.size);
  struct stat st;
  ASSERT_EQ(0, stat((dir / ".hidden").c_str(), &st));
  EXPECT_EQ(st.st_mtime, d.time_write);
  EXPECT_LE(d.time_create, d.time_write);
  rt_findclose(h);
}

TEST_F(FindFirst, FailuresSetErrno) {
  rt_wfinddata64_t d;
  errno = 0;
  EXPECT_EQ(-1, rt_wfindfirst64(dir.win("*.none").c_str(), &d));
  EXPECT_EQ(ENOENT, errno);
  EXPECT_EQ(-1, rt_wfindfirst64((dir.win() + u"\\").c_str(), &d));  // a folder ending in a separator
  EXPECT_EQ(ENOENT, errno);
  EXPECT_EQ(-1, rt_wfindfirst64(u"", &d));
  EXPECT_EQ(EINVAL, errno);
  // The number is only looked up in the set of live searches and never followed as a pointer, so
  // the call can fail with an errno.
  EXPECT_EQ(-1, rt_wfindnext64(12345, &d));  // not a live search
  EXPECT_EQ(EINVAL, errno);
  EXPECT_EQ(-1, rt_findclose(12345));
}

}  // namespace
