// Clipboard formats: ids in registration order, the same id for a name registered again.
#include "host/ui/Clipboard.h"

#include <gtest/gtest.h>

#include "host/dgn/mdlModelRef.h"

namespace {

// Registered names last for the session, so each case clears them at its end; otherwise the next
// one's first id would not be 0xC000.
class ClipboardTest : public ::testing::Test {
 protected:
  void TearDown() override { dgnHost_resetSession(); }
};

TEST_F(ClipboardTest, NamesGetStableIdsFromTheRegisteredRange) {
  const uint32_t first = mdlClipboard_registerFormat(u"Quorvex FTE Listbox");
  const uint32_t second = mdlClipboard_registerFormat(u"Other Format");
  EXPECT_EQ(first, static_cast<uint32_t>(CLIPBOARD_FIRST_REGISTERED_FORMAT));
  EXPECT_EQ(second, first + 1);
  // Differs from the first name only in case, so it must find that entry and not take a third id.
  EXPECT_EQ(mdlClipboard_registerFormat(u"quorvex fte listbox"), first);
  EXPECT_STREQ(reinterpret_cast<const char*>(mdlClipboard_getFormatName(first)),
               reinterpret_cast<const char*>(u"Quorvex FTE Listbox"));
  // The next id not yet given out, just past the end of the registry.
  EXPECT_EQ(mdlClipboard_getFormatName(second + 1), nullptr);
  EXPECT_EQ(mdlClipboard_registerFormat(u""), 0u);
  EXPECT_EQ(mdlClipboard_registerFormat(nullptr), 0u);
}

TEST_F(ClipboardTest, ASessionResetForgetsTheFormats) {
  mdlClipboard_registerFormat(u"A");
  const uint32_t b = mdlClipboard_registerFormat(u"B");
  dgnHost_resetSession();
  EXPECT_EQ(mdlClipboard_getFormatName(b), nullptr);
  // B held 0xC001 before the reset; as the first name registered afterwards it gets 0xC000, so ids
  // must not be kept across a reset.
  EXPECT_EQ(mdlClipboard_registerFormat(u"B"), static_cast<uint32_t>(CLIPBOARD_FIRST_REGISTERED_FORMAT));
}

}  // namespace
