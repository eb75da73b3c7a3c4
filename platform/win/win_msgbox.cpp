// win_msgbox: the registered presenter, or standard error with the default answer.
#include "platform/win/win_msgbox.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/rt_convert.h"
#include "platform/rt_string.h"

namespace {

// Passes a message box to the registered presenter, or prints it to standard error and computes
// the default answer. The presenter and its context form one pair, read and replaced together
// under the lock.
std::mutex gLock;
win_MessageBoxPresenter gPresenter = nullptr;
void* gContext = nullptr;

}  // namespace

extern "C" {

int win_messageBoxDefaultAnswer(unsigned type) {
  const bool second = (type & WIN_MB_DEFBUTTON2) != 0;
  // The mask drops icon and default-button bits: 0x124 leaves 0x4, yes/no, and with the second
  // button set the answer is No.
  switch (type & WIN_MB_BUTTONS) {
    case WIN_MB_OKCANCEL: return second ? WIN_IDCANCEL : WIN_IDOK;
    case WIN_MB_YESNO:
    case WIN_MB_YESNOCANCEL: return second ? WIN_IDNO : WIN_IDYES;
    default: return WIN_IDOK;
  }
}

int win_messageBox(void* owner, const char16_t* text, const char16_t* caption, unsigned type) {
  win_MessageBoxPresenter presenter;
  void* context;
  {
    // The pair is copied and the lock released before the call, so a presenter can itself show a
    // box or change the registration without deadlock.
    std::lock_guard<std::mutex> guard(gLock);
    presenter = gPresenter;
    context = gContext;
  }
  const char16_t* t = text ? text : u"";
  const char16_t* c = caption ? caption : u"";
  if (presenter) return presenter(context, owner, t, c, type);
  std::string line = rt::toUtf8(c) + ": " + rt::toUtf8(t) + "\n";
  std::fputs(line.c_str(), stderr);
  return win_messageBoxDefaultAnswer(type);
}

win_MessageBoxPresenter win_setMessageBoxPresenter(win_MessageBoxPresenter presenter, void* context,
                                                   void** previousContext) {
  std::lock_guard<std::mutex> guard(gLock);
  win_MessageBoxPresenter previous = gPresenter;
  if (previousContext) *previousContext = gContext;
  gPresenter = presenter;
  // Without a presenter no stale context is kept.
  gContext = presenter ? context : nullptr;
  return previous;
}

}  // extern "C"
