// featurePrompt: questions with a toggle or radio choices over the host's message box.
#include "MicroStation/Features/tree/featurePrompt.h"

#include <deque>
#include <string>

#include "host/dialog/MessageBox.h"
#include "platform/rt_guard.h"

namespace {
// Shows a question in an OK/Cancel message box, with the toggle and the radio choices written into
// its text. The box returns just the button, so toggle and choice values come from two queues that
// callers fill beforehand, oldest first. The queues and the last box number are shared by every
// call here and have no lock.
std::deque<int> gToggles, gChoices;
int gLastBox = 0;

// Consumes one queued value; an empty queue yields the fallback.
int take(std::deque<int>& queue, int fallback) {
  if (queue.empty()) return fallback;
  int v = queue.front();
  queue.pop_front();
  return v;
}

int ask(int boxId, std::u16string const& text, WCharCP toggleLabel, int* toggle) {
  std::u16string shown = text;
  if (toggleLabel) shown += std::u16string(u"\n\n[ ] ") + toggleLabel;
  gLastBox = boxId;
  int answer = mdlDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, shown.c_str(), MessageBoxIconType_Warning);
  // Taken even if the caller passes no toggle pointer or the user cancels, so one queued value is
  // used up per box.
  int t = take(gToggles, 0);
  if (toggle) *toggle = t;
  return answer;
}
}  // namespace

extern "C" {

// Null title or text counts as empty. Cancel is the fallback of the guard, so a failure does not
// read as consent.
QV_EXPORT int featurePrompt_okCancelToggle(int boxId, WCharCP title, WCharCP text, WCharCP toggleLabel, int* toggle) {
  return rt::guarded<int>(ACTIONBUTTON_CANCEL, [&] {
    std::u16string t = std::u16string(title ? title : u"") + u"\n\n" + (text ? text : u"");
    return ask(boxId, t, toggleLabel, toggle);
  });
}

QV_EXPORT int featurePrompt_radio(int boxId, WCharCP title, WCharCP text, WCharCP const* choices, int choiceCount,
                        WCharCP toggleLabel, int* choice, int* toggle) {
  return rt::guarded<int>(ACTIONBUTTON_CANCEL, [&] {
    std::u16string t = std::u16string(title ? title : u"") + u"\n\n" + (text ? text : u"");
    for (int i = 0; i < choiceCount; ++i)
      t += u"\n(" + std::u16string(1, char16_t(u'0' + i)) + u") " + choices[i];
    // Read before the box opens, since *choice is also the output. A queued value outside the list
    // falls back to it: with three choices and preset 1, a queued 5 gives 1.
    int preset = choice ? *choice : 0;
    int answer = ask(boxId, t, toggleLabel, toggle);
    int c = take(gChoices, preset);
    if (choice) *choice = c >= 0 && c < choiceCount ? c : preset;
    return answer;
  });
}

// Has to be called before the box that should use the value.
QV_EXPORT void featurePrompt_pushToggle(int on) { gToggles.push_back(on); }
QV_EXPORT void featurePrompt_pushChoice(int choice) { gChoices.push_back(choice); }
QV_EXPORT int featurePrompt_lastBoxId(void) { return gLastBox; }
QV_EXPORT void featurePrompt_resetForTests(void) {
  gToggles.clear();
  gChoices.clear();
  gLastBox = 0;
}

}  // extern "C"
