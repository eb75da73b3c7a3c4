// The toolkit's message boxes over the host's: answers, recorded texts and long formatted texts.
#include "qvDialog/qvDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "host/text/HostAlloc.h"

namespace {

// Checks the toolkit's message boxes against a host that answers from a queue and records each box
// shown. Tests push the answer first, make the call, then read the box back with lastBox. The
// fixture also compares live heap blocks before and after, so a long text's buffer must be freed.
class QvDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dlgHost_reset();
    hostBlocks = dlmSystem_getLiveBlockCount();
  }
  void TearDown() override {
    // Turned off first, in case a test ended while allocations were still set to fail.
    dlmSystem_failAllocationsAfter(-1);
    EXPECT_EQ(hostBlocks, dlmSystem_getLiveBlockCount());
    EXPECT_EQ(0, dlgHost_unansweredCount());
    dlgHost_reset();
  }

  // Needs at least one shown box; otherwise the check fails and an empty box is returned.
  DlgHostMessageBox lastBox() {
    DlgHostMessageBox box{};
    EXPECT_TRUE(dlgHost_getShownBox(dlgHost_shownCount() - 1, &box));
    return box;
  }

  int64_t hostBlocks = 0;
};

TEST_F(QvDialogTest, PassesTheBoxToTheHostAndReturnsItsAnswer) {
  dlgHost_pushAnswer(ACTIONBUTTON_YES);
  EXPECT_EQ(ACTIONBUTTON_YES, qvDialog_openMessageBox(-121, u"Continue?", 2));
  DlgHostMessageBox box = lastBox();
  EXPECT_EQ(-121, box.dialogId);
  EXPECT_EQ(2, box.iconType);
  EXPECT_EQ(std::u16string(u"Continue?"), box.text);
}

TEST_F(QvDialogTest, FormattedTextsOfAnyLengthAreShownWhole) {
  struct Case {
    // The tail becomes "|42", three characters: 508 gives 511, while 509 gives 512 and needs the
    // heap.
    size_t fill;  // characters before the "|%d" tail
  };
  // texts of 3, 511, 512, 600 and 2003 characters: up to 511 fit the first buffer
  const Case cases[] = {{0}, {508}, {509}, {597}, {2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    std::u16string fill(c.fill, u'x');
    dlgHost_pushAnswer(ACTIONBUTTON_OK);
    EXPECT_EQ(ACTIONBUTTON_OK, qvDialog_openMessageBoxV(-97, 1, u"%s|%d", fill.c_str(), 42));
    EXPECT_EQ(fill + u"|42", std::u16string(lastBox().text));
  }
}

TEST_F(QvDialogTest, NothingIsShownWithoutAFormatOrAHeapBuffer) {
  EXPECT_EQ(0, qvDialog_openMessageBoxV(-97, 1, nullptr));
  EXPECT_EQ(0, qvDialog_openMessageBoxV(-97, 1, u"%n", nullptr));
  std::u16string fill(600, u'y');
  // With 0 the very next allocation fails, and 600 characters cannot do without one.
  dlmSystem_failAllocationsAfter(0);
  EXPECT_EQ(0, qvDialog_openMessageBoxV(-97, 1, u"%s", fill.c_str()));
  dlmSystem_failAllocationsAfter(-1);
  EXPECT_EQ(0, dlgHost_shownCount());
}

}  // namespace
