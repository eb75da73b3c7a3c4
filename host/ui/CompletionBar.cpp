// The headless completion bar (see CompletionBar.h).
//
// Design notes. State: the open bar (null or the one bar object), the record of events, the
// console stream, and a scheduled cancel (the number of updates after which bars opened from
// then on press Cancel by themselves). Transitions: open (replaces any bar: the old one is
// closed first, so the record shows a close before the new open), update (only the open bar),
// close (only the open bar), cancel (requests the abort; the bar stays open until its owner
// closes it). The mode of the dialog host decides at each event whether it is recorded (scripted),
// printed and recorded (console) or dropped (batch).
//
// Handles. A handle is the bar's serial number, not its address: every open takes the next
// number, which is never handed out again, so the handle of a closed or replaced bar can never
// name the bar opened after it (a freed address would be handed back by the allocator).
#include "host/ui/CompletionBar.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include "host/dialog/MessageBox.h"
#include "host/system/SystemServices.h"
#include "platform/rt_convert.h"

struct CompletionBar {
  uintptr_t serial = 0;  // the handle's value
  std::u16string title;
  std::u16string message;
  int percent = 0;
  int updates = 0;
  int cancelAfter = 0;   // 0: no scheduled cancel
};

namespace {

struct RecordedEvent {
  int kind;
  std::u16string text;
  int percent;
};

struct State {
  std::unique_ptr<CompletionBar> open;
  std::deque<RecordedEvent> record;   // a deque keeps the texts where they are
  std::deque<CompletionBarEvent> view;
  FILE* stream = nullptr;
  int cancelAfter = 0;
  uintptr_t lastSerial = 0;  // grows only, across resets too
};

State& state() {
  static State s;
  return s;
}

void note(int kind, std::u16string const& text, int percent) {
  int mode = dlgHost_getMode();
  if (mode == DLGHOST_MODE_BATCH) return;
  State& s = state();
  s.record.push_back({kind, text, percent});
  s.view.push_back({kind, s.record.back().text.c_str(), percent});
  if (mode != DLGHOST_MODE_CONSOLE) return;
  FILE* out = s.stream ? s.stream : stdout;
  std::string line = rt::toUtf8(text);
  switch (kind) {
    case COMPLETIONBAR_OPEN: std::fprintf(out, "%s: 0%%\n", line.c_str()); break;
    case COMPLETIONBAR_UPDATE: std::fprintf(out, "%s: %d%%\n", line.c_str(), percent); break;
    case COMPLETIONBAR_CLOSE: std::fprintf(out, "%s: done\n", line.c_str()); break;
    default: std::fprintf(out, "%s: cancelled\n", line.c_str()); break;
  }
  std::fflush(out);
}

CompletionBarP handleOf(CompletionBar const& bar) { return reinterpret_cast<CompletionBarP>(bar.serial); }

// The open bar when the handle names it, else null.
CompletionBar* openBar(CompletionBarP handle) {
  State& s = state();
  return handle && s.open && handleOf(*s.open) == handle ? s.open.get() : nullptr;
}

void closeOpen() {
  State& s = state();
  if (!s.open) return;
  note(COMPLETIONBAR_CLOSE, s.open->title, s.open->percent);
  s.open.reset();
}

}  // namespace

extern "C" {

CompletionBarP mdlDialog_completionBarOpen(WCharCP title) {
  State& s = state();
  closeOpen();
  s.open = std::make_unique<CompletionBar>();
  s.open->serial = ++s.lastSerial;
  if (title) s.open->title = title;
  s.open->cancelAfter = s.cancelAfter;
  note(COMPLETIONBAR_OPEN, s.open->title, 0);
  return handleOf(*s.open);
}

void mdlDialog_completionBarUpdate(CompletionBarP handle, WCharCP message, int percent) {
  CompletionBar* bar = openBar(handle);
  if (!bar) return;
  int shown = std::clamp(percent, 0, 100);
  if (message) bar->message = message;
  bool changed = shown != bar->percent || message;
  bar->percent = shown;
  bar->updates++;
  if (changed || dlgHost_getMode() != DLGHOST_MODE_CONSOLE)
    note(COMPLETIONBAR_UPDATE, bar->message.empty() ? bar->title : bar->message, shown);
  if (bar->cancelAfter > 0 && bar->updates == bar->cancelAfter) uiHost_pressCompletionBarCancel();
}

void mdlDialog_completionBarClose(CompletionBarP handle) {
  if (openBar(handle)) closeOpen();
}

CompletionBarP uiHost_getOpenCompletionBar(void) {
  State& s = state();
  return s.open ? handleOf(*s.open) : nullptr;
}

int uiHost_completionBarEventCount(void) { return int(state().view.size()); }

CompletionBarEvent const* uiHost_getCompletionBarEvent(int index) {
  auto const& v = state().view;
  return index >= 0 && size_t(index) < v.size() ? &v[size_t(index)] : nullptr;
}

void uiHost_pressCompletionBarCancel(void) {
  State& s = state();
  if (!s.open) return;
  note(COMPLETIONBAR_CANCEL, s.open->title, s.open->percent);
  systemHost_requestAbort();
}

void uiHost_scheduleCompletionBarCancel(int afterUpdates) { state().cancelAfter = std::max(0, afterUpdates); }

void uiHost_setCompletionBarStream(void* file) { state().stream = static_cast<FILE*>(file); }

void uiHost_resetCompletionBar(void) {
  State& s = state();
  s.open.reset();
  s.record.clear();
  s.view.clear();
  s.cancelAfter = 0;
  s.stream = nullptr;
}

}  // extern "C"
