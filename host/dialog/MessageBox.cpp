// The host's predefined message boxes without a window: answered by script, console or default.
//
// Design notes. The module keeps one state record:
//   mode      scripted (start), console or batch; changed only by dlgHost_setMode;
//   queue     answers pushed by dlgHost_pushAnswer, consumed one per box, first in first out;
//   shown     one record per box, appended by mdlDialog_openMessageBox, never changed after;
//   counters  unanswered and rejected boxes, each also a record with that answer source.
// Invariants: every box shown adds exactly one record; the answer returned is always a button of
// the box; no mode ever blocks without a console to read from (end of input takes the default).
// dlgHost_reset restores the start state. All calls come from the host's application thread.
//
// Default answers are the cautious button (Cancel, No) wherever a box offers one: an unattended
// run must never confirm an action or keep a retry loop going on its own.
#include "host/dialog/MessageBox.h"

#include "host/dialog/DialogHost.h"

#include <cerrno>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"

namespace {

using dlghost::logLine;
using dlghost::number;
using dlghost::oneLine;
using dlghost::toConsole;
using dlghost::trimmed;

constexpr unsigned bit(int code) { return 1u << code; }

struct BoxKind {
  int dialogId;
  unsigned buttons;
  int defaultAnswer;
};

// The predefined boxes the system opens, by id.
constexpr BoxKind kBoxKinds[] = {
    {DIALOGID_MsgBoxFileRetry, bit(ACTIONBUTTON_OK) | bit(ACTIONBUTTON_CANCEL), ACTIONBUTTON_CANCEL},
    {DIALOGID_MsgBoxLarge, bit(ACTIONBUTTON_OK), ACTIONBUTTON_OK},
    {DIALOGID_MsgBoxOKCancel, bit(ACTIONBUTTON_OK) | bit(ACTIONBUTTON_CANCEL), ACTIONBUTTON_CANCEL},
    {DIALOGID_MsgBoxConfirm, bit(ACTIONBUTTON_OK) | bit(ACTIONBUTTON_CANCEL), ACTIONBUTTON_CANCEL},
    {DIALOGID_MsgBoxYesNoCancel, bit(ACTIONBUTTON_YES) | bit(ACTIONBUTTON_NO) | bit(ACTIONBUTTON_CANCEL),
     ACTIONBUTTON_CANCEL},
    {DIALOGID_MsgBox, bit(ACTIONBUTTON_OK), ACTIONBUTTON_OK},
    {DIALOGID_MsgBoxWarning, bit(ACTIONBUTTON_OK), ACTIONBUTTON_OK},
    {DIALOGID_MsgBoxYesNo, bit(ACTIONBUTTON_YES) | bit(ACTIONBUTTON_NO), ACTIONBUTTON_NO},
};
constexpr BoxKind kUnknownBox = {0, bit(ACTIONBUTTON_OK), ACTIONBUTTON_OK};

struct Button {
  int code;
  std::u16string_view label;
};

// Buttons in the order a box lists them.
constexpr Button kButtons[] = {
    {ACTIONBUTTON_YES, u"Yes"},
    {ACTIONBUTTON_NO, u"No"},
    {ACTIONBUTTON_OK, u"OK"},
    {ACTIONBUTTON_CANCEL, u"Cancel"},
};

struct Icon {
  int type;
  std::u16string_view name;
};

constexpr Icon kIcons[] = {
    {MessageBoxIconType_Information, u"Information"},
    {MessageBoxIconType_Question, u"Question"},
    {MessageBoxIconType_Warning, u"Warning"},
    {MessageBoxIconType_Critical, u"Critical"},
};

struct Record {
  int dialogId;
  int iconType;
  std::u16string text;
  int answer;
  int source;
};

struct Event {
  int kind;
  int dialogId;
  int value;
  std::u16string text;
};

struct State {
  int mode = DLGHOST_MODE_SCRIPTED;
  std::deque<Event> events;   // a deque keeps each text in place as events are added
  std::deque<int> queue;
  std::deque<Record> shown;  // a deque keeps each record's text in place as records are added
  int unanswered = 0;
  int rejected = 0;
  FILE* in = nullptr;
  FILE* out = nullptr;
  DlgHostLogCallback log = nullptr;
  void* logData = nullptr;
};

State& state() {
  static State s;
  return s;
}

const BoxKind& boxKind(int dialogId) {
  for (const BoxKind& kind : kBoxKinds)
    if (kind.dialogId == dialogId) return kind;
  return kUnknownBox;
}

std::u16string_view buttonLabel(int code) {
  for (const Button& b : kButtons)
    if (b.code == code) return b.label;
  return u"?";
}

std::u16string_view iconName(int type) {
  for (const Icon& icon : kIcons)
    if (icon.type == type) return icon.name;
  return u"No icon";
}

std::u16string describe(int dialogId, int iconType, std::u16string_view text) {
  return u"message box " + number(dialogId) + u" (" + std::u16string(iconName(iconType)) +
         u"): \"" + oneLine(text) + u"\"";
}

// "(O)K / (C)ancel" for the buttons of a box.
std::u16string buttonPrompt(unsigned buttons) {
  std::u16string prompt;
  for (const Button& b : kButtons) {
    if (!(buttons & bit(b.code))) continue;
    if (!prompt.empty()) prompt += u" / ";
    prompt += u"(";
    prompt += b.label[0];
    prompt += u")";
    prompt += b.label.substr(1);
  }
  return prompt;
}

// The button a console reply names: its label or first letter in any case, or its code; 0 when
// the reply names none of the box's buttons.
int parseReply(std::string_view reply, unsigned buttons) {
  for (const Button& b : kButtons) {
    if (!(buttons & bit(b.code))) continue;
    std::string label = rt::toUtf8(b.label);
    bool whole = reply.size() == label.size() && rt_strnicmp(reply.data(), label.c_str(),
                                                             label.size()) == 0;
    bool letter = reply.size() == 1 && rt_strnicmp(reply.data(), label.c_str(), 1) == 0;
    bool code = reply == std::to_string(b.code);
    if (whole || letter || code) return b.code;
  }
  return 0;
}

// Asks at the console until a reply names a button; an empty reply or the end of the input
// gives 0 (take the default).
int askConsole(const BoxKind& kind, int iconType, std::u16string_view text) {
  FILE* in = dlghost::consoleIn();
  FILE* out = dlghost::consoleOut();
  std::fprintf(out, "[%s] %s\n", toConsole(iconName(iconType)).c_str(), toConsole(text).c_str());
  std::string prompt = toConsole(buttonPrompt(kind.buttons));
  std::string fallback = toConsole(buttonLabel(kind.defaultAnswer));
  for (;;) {
    std::fprintf(out, "%s [%s]: ", prompt.c_str(), fallback.c_str());
    std::fflush(out);
    std::string line;
    if (!dlghost::readConsoleLine(in, line)) {
      std::fprintf(out, "\n");
      return 0;
    }
    std::string_view reply = trimmed(line);
    if (reply.empty()) return 0;
    if (int code = parseReply(reply, kind.buttons)) return code;
    std::fprintf(out, "Please answer %s.\n", prompt.c_str());
  }
}

int openBox(int dialogId, WCharCP text, int iconType) {
  State& s = state();
  const BoxKind& kind = boxKind(dialogId);
  std::u16string_view body = rt::view(text);
  int answer = kind.defaultAnswer;
  int source = DLGHOST_ANSWER_DEFAULT;

  if (!s.queue.empty()) {
    int queued = s.queue.front();
    s.queue.pop_front();
    if (queued > 0 && queued < 32 && (kind.buttons & bit(queued))) {
      answer = queued;
      source = DLGHOST_ANSWER_SCRIPT;
    } else {
      source = DLGHOST_ANSWER_REJECTED;
      ++s.rejected;
      logLine(u"Refused scripted answer " + number(queued) + u" for " +
              describe(dialogId, iconType, body) + u"; answered " +
              std::u16string(buttonLabel(answer)));
    }
  } else if (s.mode == DLGHOST_MODE_CONSOLE && !dlghost::consoleAsks()) {
    logLine(describe(dialogId, iconType, body) + u" answered " + std::u16string(buttonLabel(answer)) +
            dlghost::kNotATerminal);
  } else if (s.mode == DLGHOST_MODE_CONSOLE) {
    if (int typed = askConsole(kind, iconType, body)) {
      answer = typed;
      source = DLGHOST_ANSWER_CONSOLE;
    }
  } else if (s.mode == DLGHOST_MODE_BATCH) {
    logLine(describe(dialogId, iconType, body) + u" answered " +
            std::u16string(buttonLabel(answer)) + u" (default)");
  } else {
    source = DLGHOST_ANSWER_UNANSWERED;
    ++s.unanswered;
    logLine(u"Unanswered " + describe(dialogId, iconType, body) + u" in scripted mode; answered " +
            std::u16string(buttonLabel(answer)));
  }

  s.shown.push_back(Record{dialogId, iconType, std::u16string(body), answer, source});
  dlghost::recordEvent(DLGHOST_EVENT_MESSAGEBOX, dialogId, answer, std::u16string(body));
  return answer;
}

}  // namespace

namespace dlghost {

void logLine(const std::u16string& line) {
  State& s = state();
  if (s.log) {
    s.log(line.c_str(), s.logData);
    return;
  }
  std::fprintf(stderr, "%s\n", rt::toUtf8(line).c_str());
}

FILE* consoleIn() { return state().in ? state().in : stdin; }

bool consoleAsks() { return state().in || isatty(fileno(stdin)); }

FILE* consoleOut() { return state().out ? state().out : stdout; }

std::string toConsole(std::u16string_view text) {
  std::u16string terminated(text);
  size_t need = rt_wcstombs(nullptr, terminated.c_str(), 0);
  if (need == static_cast<size_t>(-1)) return rt::toUtf8(text);
  std::string out(need + 1, '\0');
  rt_wcstombs(out.data(), terminated.c_str(), out.size());
  out.resize(need);
  return out;
}

bool readConsoleLine(FILE* in, std::string& line) {
  line.clear();
  char chunk[256];
  bool gotAny = false;
  while (std::fgets(chunk, sizeof chunk, in)) {
    gotAny = true;
    line += chunk;
    if (line.back() == '\n') break;
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return gotAny;
}

std::string_view trimmed(std::string_view s) { return rt::trimmed(s, " \t\r\n"); }

std::u16string oneLine(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c == u'\n')
      out += u"\\n";
    else if (c != u'\r')
      out += c;
  }
  return out;
}

void recordEvent(int kind, int dialogId, int value, std::u16string text) {
  state().events.push_back(Event{kind, dialogId, value, std::move(text)});
}

void noteUnanswered() { ++state().unanswered; }

void noteRejected() { ++state().rejected; }

std::u16string number(int value) {
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace dlghost

extern "C" {

int mdlDialog_openMessageBox(int dialogId, WCharCP text, int iconType) {
  try {
    return openBox(dialogId, text, iconType);
  } catch (...) {
    return boxKind(dialogId).defaultAnswer;
  }
}

void dlgHost_setMode(int mode) {
  if (mode == DLGHOST_MODE_SCRIPTED || mode == DLGHOST_MODE_CONSOLE || mode == DLGHOST_MODE_BATCH)
    state().mode = mode;
}

int dlgHost_getMode(void) { return state().mode; }

void dlgHost_pushAnswer(int answer) {
  try {
    state().queue.push_back(answer);
  } catch (...) {
  }
}

int dlgHost_pendingAnswerCount(void) { return static_cast<int>(state().queue.size()); }

unsigned dlgHost_messageBoxButtons(int dialogId) { return boxKind(dialogId).buttons; }

int dlgHost_messageBoxDefaultAnswer(int dialogId) { return boxKind(dialogId).defaultAnswer; }

void dlgHost_setConsoleStreams(FILE* in, FILE* out) {
  state().in = in;
  state().out = out;
}

void dlgHost_setLogCallback(DlgHostLogCallback callback, void* userData) {
  state().log = callback;
  state().logData = userData;
}

int dlgHost_shownCount(void) { return static_cast<int>(state().shown.size()); }

bool dlgHost_getShownBox(int index, DlgHostMessageBox* out) {
  const State& s = state();
  if (!out || index < 0 || static_cast<size_t>(index) >= s.shown.size()) return false;
  const Record& r = s.shown[static_cast<size_t>(index)];
  *out = DlgHostMessageBox{r.dialogId, r.iconType, r.text.c_str(), r.answer, r.source};
  return true;
}

int dlgHost_eventCount(void) { return static_cast<int>(state().events.size()); }

bool dlgHost_getEvent(int index, DlgHostEvent* out) {
  const State& s = state();
  if (!out || index < 0 || static_cast<size_t>(index) >= s.events.size()) return false;
  const Event& e = s.events[static_cast<size_t>(index)];
  *out = DlgHostEvent{e.kind, e.dialogId, e.value, e.text.c_str()};
  return true;
}

int dlgHost_unansweredCount(void) { return state().unanswered; }

int dlgHost_rejectedAnswerCount(void) { return state().rejected; }

void dlgHost_reset(void) {
  state() = State();
  dlghost::resetFileRequests();
  dlghost::resetSynonyms();
}

}  // extern "C"
