// The scan statistics: totals texts, adding reports up, and the supported-type table.
#include "MicroStation/Conform/scanStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MicroStation/Conform/scanTexts.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Checks the statistics functions and the supported-type table against expected values written out
// in full, so a change of wording, counter order or type list shows up here. The format helper
// gives scan_formatStats a buffer of 1024 characters, room for the longest text of 1023 and its
// end, and fails the running test when the status is not 0. Table-driven tests name each row with
// SCOPED_TRACE, and each test builds its own records, so the tests can run in any order.
std::u16string format(const ScanStats& s, bool always) {
  char16_t text[1024];
  EXPECT_EQ(scan_formatStats(&s, always, text, 1024), 0);
  return text;
}

TEST(ScanStats, TotalsTexts) {
  struct Case {
    const char* name;
    ScanStats stats;
    bool always;
    std::u16string expected;
  };
  // With scanned at 0 and always false the scanned line is left out, but the deleted line keeps
  // its line break, so the expected text starts with one.
  ScanStats deleted3{}; deleted3.deleted = 3;
  ScanStats full{};
  // Each counter gets a different value, so two lines that swap their counters cannot pass.
  full.scanned = 10; full.matchedElements = 4; full.changed = 2; full.deleted = 1; full.errors = 5;
  full.imported = 6; full.exported = 7; full.processedFiles = 8; full.skippedFiles = 9;
  full.unmatched = 99;  // not part of the totals
  // Counters below zero count as nothing, so a record with only negative ones gives the error text
  // and no lines.
  ScanStats negative{}; negative.scanned = -1; negative.errors = -2;
  const std::vector<Case> cases = {
      {"nothing", {}, false, u"ERROR: Nothing was processed."},
      {"nothing but always", {}, true, u"Total number of elements scanned = 0"},
      {"negative counters show nothing", negative, false, u"ERROR: Nothing was processed."},
      {"no scanned line", deleted3, false, u"\nTotal number of deleted elements = 3"},
      {"every line in order", full, false,
       u"Total number of elements scanned = 10\n"
       u"Total number of matched elements = 4\n"
       u"Total number of substitutions made = 2\n"
       u"Total number of deleted elements = 1\n"
       u"Total number of errors = 5\n"
       u"Total number of elements imported = 6\n"
       u"Total number of elements exported = 7\n"
       u"Total number of processed files = 8\n"
       u"Total number of skipped files = 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(format(c.stats, c.always), c.expected);
  }
}

TEST(ScanStats, TextIsCutToTheBuffer) {
  ScanStats s{};
  s.scanned = 12345;
  // Eight places hold seven characters and the end, which leaves "Total n" of the scanned line. A
  // cut text still returns 0.
  char16_t small[8];
  ASSERT_EQ(scan_formatStats(&s, false, small, 8), 0);
  EXPECT_EQ(std::u16string(small), u"Total n");
}

TEST(ScanStats, MissingRecords) {
  ScanStats s{};
  EXPECT_EQ(scan_clearStats(nullptr), kError);
  EXPECT_EQ(scan_addStats(&s, nullptr), kError);
  EXPECT_EQ(scan_addStats(nullptr, &s), kError);
  EXPECT_EQ(scan_showStats(nullptr, true), kError);
  // A zeroed record with always false is no failure: only a missing record gives kError.
  EXPECT_EQ(scan_showStats(&s, false), 0);
}

TEST(ScanStats, AddingLeavesFilesAndPeriodCountersAlone) {
  ScanStats part{};
  // Reading the record as an array relies on its being exactly 22 int32_t without padding, which
  // scanStats.h asserts. Field i gets i + 1, so unmatched is 1, deleted 9 and exported 15.
  int32_t* p = reinterpret_cast<int32_t*>(&part);
  for (int i = 0; i < 22; ++i) p[i] = i + 1;
  ScanStats total{};
  // The part's processedFiles is 16, so adding it twice would give 132. A total still at 100 shows
  // the counter is left alone.
  total.processedFiles = 100;
  ASSERT_EQ(scan_addStats(&total, &part), 0);
  ASSERT_EQ(scan_addStats(&total, &part), 0);
  EXPECT_EQ(total.unmatched, 2);
  EXPECT_EQ(total.deleted, 2 * part.deleted);
  EXPECT_EQ(total.exported, 2 * part.exported);
  EXPECT_EQ(total.processedFiles, 100);
  EXPECT_EQ(total.skippedFiles, 0);
  EXPECT_EQ(total.changedComponents, 0);
  EXPECT_EQ(total.changedHeaders, 0);
  EXPECT_EQ(total.outsideScanPeriod, 0);
  EXPECT_EQ(total.componentsNotDeleted, 0);
  ASSERT_EQ(scan_clearStats(&part), 0);
  EXPECT_TRUE(std::all_of(p, p + 22, [](int32_t v) { return v == 0; })) << "clearing covers the spare counters";
}

TEST(ScanStats, ModelTypes) {
  for (int t : {0, 1, 3}) EXPECT_TRUE(scan_modelTypeSupported(t)) << t;
  for (int t : {-1, 2, 4, 99}) EXPECT_FALSE(scan_modelTypeSupported(t)) << t;
}

// Drops the empty slots and sorts, so tables compare by the types they hold and not by which slot
// holds them.
std::vector<int32_t> present(const QVLIB_ELMSEARCHTYPES& t) {
  std::vector<int32_t> v;
  for (int32_t x : t.types)
    if (x) v.push_back(x);
  std::sort(v.begin(), v.end());
  return v;
}

TEST(ScanStats, DisablingSupportedTypes) {
  struct Case {
    const char* name;
    bool cells, text, tags, shared, objects3D;
    std::vector<int32_t> removed;
  };
  // The removed column lists what must vanish from the full table. Turning text off also takes
  // type 37, although tags stay on in that row.
  const std::vector<Case> cases = {
      {"all on", true, true, true, true, true, {}},
      {"cells keep the cell header", false, true, true, true, true, {35}},
      {"text takes dimensions and tags", true, false, true, true, true, {7, 17, 33, 37}},
      {"tags", true, true, false, true, true, {37}},
      {"shared-cell definitions", true, true, true, false, true, {34}},
      {"3-D objects", true, true, true, true, false, {18, 19, 23, 24, 105}},
  };
  QVLIB_ELMSEARCHTYPES all{};
  ASSERT_EQ(scan_initSupportedTypes(&all), 0);
  EXPECT_EQ(all.types[SCAN_SUPPORTED_TYPE_SLOTS - 1], 0) << "the table is closed by 0";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy, as the call changes the table in place and removals
    // would otherwise add up.
    QVLIB_ELMSEARCHTYPES t = all;
    EXPECT_EQ(scan_disableElmSearchTypes(&t, c.cells, c.text, c.tags, c.shared, c.objects3D), 0);
    std::vector<int32_t> expected;
    for (int32_t x : present(all))
      if (std::find(c.removed.begin(), c.removed.end(), x) == c.removed.end()) expected.push_back(x);
    EXPECT_EQ(present(t), expected);
    EXPECT_NE(std::find(std::begin(t.types), std::end(t.types), 2), std::end(t.types)) << "type 2 always stays";
  }
  // A missing table is accepted with 0, unlike the missing records above.
  EXPECT_EQ(scan_disableElmSearchTypes(nullptr, false, false, false, false, false), 0);
}

}  // namespace
