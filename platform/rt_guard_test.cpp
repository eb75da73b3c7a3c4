// The export guard: what a body returns passes through; any exception it throws becomes the
// function's failure value, and a body without a result stops where it threw.
#include "platform/rt_guard.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(RtGuard, ExceptionsBecomeTheFailureValue) {
  EXPECT_EQ(rt::guarded(32768, [] { return 0; }), 0);
  EXPECT_EQ(rt::guarded(32768, []() -> int { throw std::bad_alloc(); }), 32768);
  EXPECT_EQ(rt::guarded(-1, []() -> int { throw std::runtime_error("x"); }), -1);
  // An int is no std::exception, so this row needs the guard's catch-all; the cast fixes the
  // result type as const char*.
  EXPECT_EQ(rt::guarded(static_cast<const char*>(nullptr), []() -> const char* { throw 7; }), nullptr);
  static_assert(noexcept(rt::guarded(false, [] { return true; })));

  std::string steps;
  rt::guarded([&] {
    steps += "a";
    throw std::bad_alloc();
    steps += "b";
  });
  EXPECT_EQ(steps, "a");
}

std::vector<std::pair<std::string, std::string>> gReports;
// Copies both texts into strings, since the exception's text is gone once the guard leaves its
// handler.
void record(const char* function, const char* what) { gReports.push_back({function, what}); }

// The default argument of guarded takes the name of this function, which the test then looks for;
// kinds 0 to 2 throw, any other returns 0.
int exportThatThrows(int kind) {
  return rt::guarded(32768, [&]() -> int {
    if (kind == 0) throw std::runtime_error("disk full");
    if (kind == 1) throw std::bad_alloc();
    if (kind == 2) throw 7;
    return 0;
  });
}

TEST(RtGuard, EveryStoppedExceptionIsReportedWithItsFunction) {
  gReports.clear();
  rt_GuardReporter before = rt_setGuardReporter(record);
  EXPECT_EQ(exportThatThrows(0), 32768);
  EXPECT_EQ(exportThatThrows(1), 32768);
  EXPECT_EQ(exportThatThrows(2), 32768);
  EXPECT_EQ(exportThatThrows(3), 0);
  rt::guarded([] { throw std::logic_error("void body"); });
  // Puts the previous reporter back for later tests, and the value returned shows that record was
  // installed until now.
  EXPECT_EQ(rt_setGuardReporter(before), record);
  // Three throwing kinds plus the void body make four; kind 3 returns normally and must leave no
  // report.
  ASSERT_EQ(gReports.size(), 4u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NE(gReports[i].first.find("exportThatThrows"), std::string::npos);
  EXPECT_EQ(gReports[0].second, "disk full");
  EXPECT_EQ(gReports[1].second, "out of memory");
  EXPECT_EQ(gReports[2].second, "an unknown exception");
  EXPECT_EQ(gReports[3].second, "void body");
}

}  // namespace
