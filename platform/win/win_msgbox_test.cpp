// The message box of programs without the host: the registered presenter gets the box, and
// without one the box is answered with its default button.
#include "platform/win/win_msgbox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks both ways a box gets its answer. The first test needs no presenter registered and
// compares the computed default with what the box returns. The second registers a recording
// presenter, shows a box through it, then removes it and expects the default answer again.
TEST(MessageBox, WithoutAUserTheDefaultButtonAnswers) {
  struct Case {
    unsigned type;
    int answer;
  } cases[] = {
      {WIN_MB_OK | WIN_MB_ICONWARNING, WIN_IDOK},
      {WIN_MB_OKCANCEL, WIN_IDOK},
      {WIN_MB_OKCANCEL | WIN_MB_DEFBUTTON2, WIN_IDCANCEL},
      {WIN_MB_YESNO | WIN_MB_ICONQUESTION, WIN_IDYES},
      {WIN_MB_YESNO | WIN_MB_DEFBUTTON2, WIN_IDNO},
      {WIN_MB_YESNOCANCEL | WIN_MB_DEFBUTTON2, WIN_IDNO},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win_messageBoxDefaultAnswer(c.type), c.answer) << c.type;
    EXPECT_EQ(win_messageBox(nullptr, u"text", u"caption", c.type), c.answer) << c.type;
  }
}

TEST(MessageBox, ARegisteredPresenterShowsTheBoxAndIsReplacedInTurn) {
  struct Seen {
    std::u16string text, caption;
    unsigned type = 0;
  } seen;
  // A lambda without captures converts to the plain function pointer; the record reaches it
  // through context.
  win_MessageBoxPresenter presenter = [](void* context, void*, const char16_t* text, const char16_t* caption,
                                         unsigned type) -> int {
    auto* s = static_cast<Seen*>(context);
    s->text = text;
    s->caption = caption;
    s->type = type;
    return WIN_IDNO;
  };
  EXPECT_EQ(win_setMessageBoxPresenter(presenter, &seen, nullptr), nullptr);
  // No differs from the default Yes, so this answer can only come from the presenter. The null
  // caption must arrive as an empty string.
  EXPECT_EQ(win_messageBox(nullptr, u"Remove?", nullptr, WIN_MB_YESNO), WIN_IDNO);
  EXPECT_EQ(seen.text, u"Remove?");
  EXPECT_EQ(seen.caption, u"");
  EXPECT_EQ(seen.type, static_cast<unsigned>(WIN_MB_YESNO));
  void* previousContext = nullptr;
  // Unregistering also hands back the old context, and has to happen before seen goes out of
  // scope.
  EXPECT_EQ(win_setMessageBoxPresenter(nullptr, nullptr, &previousContext), presenter);
  EXPECT_EQ(previousContext, &seen);
  EXPECT_EQ(win_messageBox(nullptr, u"Remove?", u"x", WIN_MB_YESNO), WIN_IDYES);
}

}  // namespace
