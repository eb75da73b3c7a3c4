// The diagnostic points: the status callers rely on, and nothing of theirs touched.
#include "qvDebug/qvDebugPoints.h"
#include "qvStatus/qvStatus.h"

#include <gtest/gtest.h>

#include <cstring>

using qv::kError;

// Null is passed for the messages, elements, lists and models, so a point that began to read
// through those arguments would crash here instead of returning its fixed status.
TEST(DebugPoints, StatusesAreFixedAndArgumentsStayAsTheyWere) {
  EXPECT_EQ(qvDebug_activeDialogs(), kError);
  EXPECT_EQ(qvDebug_clipBoundary(nullptr), kError);
  EXPECT_EQ(qvDebug_showDialogItemMessageFL(__FILE__, __LINE__, nullptr), kError);
  EXPECT_EQ(qvDebug_showStringList(nullptr, true), kError);
  EXPECT_EQ(qvDebug_elm(nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(qvDebug_elmDSP(nullptr, nullptr), 0);
  EXPECT_EQ(qvDebug_elmDump(nullptr), 0);
  EXPECT_EQ(qvDebug_showDialogMessageFL(__FILE__, __LINE__, nullptr), 0);
  EXPECT_EQ(qvDebug_elmECInstances(nullptr, nullptr), 0);

  char name[16] = "kept";
  EXPECT_EQ(qvDebug_getRscItemTypeName(name, 1), 0);
  EXPECT_STREQ(name, "kept") << "the caller's buffer keeps what it held";
  // The arrays differ only at index 2, so a comparison that wrote to either one would show up in
  // the byte checks below.
  uint8_t a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 9, 4};
  qvDebug_memCmp(a, b, 4);
  EXPECT_EQ(std::memcmp(a, "\x01\x02\x03\x04", 4), 0);
  EXPECT_EQ(std::memcmp(b, "\x01\x02\x09\x04", 4), 0);
}
