// The export guard: what a body returns passes through; any exception it throws becomes the
// function's failure value, and a body without a result stops where it threw.
#include "platform/rt_guard.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

TEST(RtGuard, ExceptionsBecomeTheFailureValue) {
  EXPECT_EQ(rt::guarded(32768, [] { return 0; }), 0);
  EXPECT_EQ(rt::guarded(32768, []() -> int { throw std::bad_alloc(); }), 32768);
  EXPECT_EQ(rt::guarded(-1, []() -> int { throw std::runtime_error("x"); }), -1);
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

}  // namespace
