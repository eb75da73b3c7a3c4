// The dgnhost program's own key-ins (dgnhostKeyins.h).
#include "host/program/dgnhostKeyins.h"

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <vector>
#include <ostream>
#include <string>

#include "host/app/AppLoader.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/dialogmgr/DialogText.h"
#include "host/events/HostTimers.h"
#include "host/file/mdlSystemTicks.h"
#include "host/geom/mdlView.h"
#include "host/input/Keyins.h"
#include "host/input/KeyinTexts.h"
#include "host/system/HostTasks.h"
#include "host/system/SystemServices.h"
#include "host/text/TextFill.h"
#include "host/ui/DisplaySet.h"
#include "host/ui/FileDrop.h"
#include "platform/rt_convert.h"
#include "platform/rt_trim.h"

namespace dgnhostCli {

namespace {

std::ostream*& output() {
  static std::ostream* out = nullptr;
  return out;
}

void print(std::string const& text) {
  if (output()) *output() << text << std::flush;
}

std::u16string trim(std::u16string const& s) { return std::u16string(rt::trimmed(s)); }

// Whether text is an integer ("-" and up to nine digits).
bool isId(std::u16string const& text) {
  const size_t start = !text.empty() && text[0] == u'-';
  if (text.size() == start || text.size() - start > 9) return false;
  for (size_t i = start; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}

// "<words> [ID] FILE": a first word that is an integer is the id; the rest, unquoted, the file.
// False without a file.
bool idAndFile(WCharCP unparsed, int* id, std::u16string* file) {
  std::u16string rest = trim(unparsed ? unparsed : u"");
  const std::u16string first = rest.substr(0, rest.find_first_of(u" \t"));
  if (isId(first) && first.size() < rest.size()) {
    *id = std::stoi(std::string(first.begin(), first.end()));
    rest = trim(rest.substr(first.size()));
  }
  if (rest.size() >= 2 && rest.front() == u'"' && rest.back() == u'"') rest = rest.substr(1, rest.size() - 2);
  *file = rest;
  return !rest.empty();
}

// "dialog png [ID] FILE".
int dialogPng(WCharCP unparsed, CharCP* message) {
  int id = 0;
  std::u16string rest;
  if (!idAndFile(unparsed, &id, &rest)) {
    *message = kDialogPngUsage;
    return KEYIN_Failed;
  }
  if (id ? !mdlDialog_find(id, nullptr) : !dialogMgr_openDialogAt(0)) {
    *message = id ? kNoSuchDialog : kNoOpenDialog;
    return KEYIN_Failed;
  }
  if (dialogMgr_writePngOfOpenDialog(id, rest.c_str()) != 0) {
    *message = kPngNotWritten;
    return KEYIN_Failed;
  }
  return KEYIN_Done;
}

// "view png [N] FILE": the picture of a view, the current view without a number.
int viewPng(WCharCP unparsed, CharCP* message) {
  int view = mdlView_getCurrent();
  std::u16string file;
  if (!idAndFile(unparsed, &view, &file) || view < 0 || view >= MAX_VIEWS) {
    *message = kViewPngUsage;
    return KEYIN_Failed;
  }
  if (viewHost_writePng(view, file.c_str(), kViewPngWidth, kViewPngHeight) != 0) {
    *message = kPngNotWritten;
    return KEYIN_Failed;
  }
  return KEYIN_Done;
}

// "dialog text [ID]": an open dialog as text.
int dialogText(WCharCP unparsed, CharCP* message) {
  const std::u16string rest = trim(unparsed ? unparsed : u"");
  if (!rest.empty() && !isId(rest)) {
    *message = kDialogTextUsage;
    return KEYIN_Failed;
  }
  const int id = rest.empty() ? 0 : std::stoi(rt::toUtf8(rest));
  const std::string text = dialogMgr_textOfOpenDialog(id);
  if (text.empty()) {
    *message = id ? kNoSuchDialog : kNoOpenDialog;
    return KEYIN_Failed;
  }
  print(text);
  return KEYIN_Done;
}

// "ID REST": the open dialog ID and the rest; null (with the message) without both or when no
// dialog of that id is open.
MSDialogP openDialogAndRest(WCharCP unparsed, CharCP usage, std::u16string* after, CharCP* message) {
  const std::u16string rest = trim(unparsed ? unparsed : u"");
  const size_t blank = rest.find_first_of(u" \t");
  const std::u16string first = rest.substr(0, blank);
  if (blank == std::u16string::npos || !isId(first)) {
    *message = usage;
    return nullptr;
  }
  MSDialogP db = mdlDialog_find(std::stoi(rt::toUtf8(first)), nullptr);
  if (!db) *message = kNoSuchDialog;
  *after = trim(rest.substr(blank));
  return db;
}

// "dialog do ID STEP": one script step applied to an open dialog.
int dialogDo(WCharCP unparsed, CharCP* message) {
  std::u16string step;
  MSDialogP db = openDialogAndRest(unparsed, kDialogDoUsage, &step, message);
  if (!db) return KEYIN_Failed;
  if (dialogMgr_runScript(db, rt::toUtf8(step).c_str(), nullptr) != 0) {
    *message = kStepRefused;
    return KEYIN_Failed;
  }
  return KEYIN_Done;
}

// "dialog queue LINE": one line of a dialog script queued for the modal dialogs to come.
int dialogQueue(WCharCP unparsed, CharCP* message) {
  const std::u16string rest = trim(unparsed ? unparsed : u"");
  if (rest.empty()) {
    *message = kDialogQueueUsage;
    return KEYIN_Failed;
  }
  Utf8CP error = nullptr;
  if (dialogMgr_loadScript(rt::toUtf8(rest).c_str(), &error) != 0) {
    static std::string why;
    why = error ? error : kDialogQueueUsage;
    *message = why.c_str();
    return KEYIN_Failed;
  }
  return KEYIN_Done;
}

// "dialog drop ID FILE...": the files dropped on the open dialog ID.
int dialogDrop(WCharCP unparsed, CharCP* message) {
  std::u16string list;
  MSDialogP db = openDialogAndRest(unparsed, kDialogDropUsage, &list, message);
  if (!db) return KEYIN_Failed;
  // Paths separated by blanks; a quoted path may hold blanks.
  std::vector<std::u16string> files;
  for (size_t at = 0; at < list.size();) {
    if (list[at] == u' ' || list[at] == u'\t') {
      ++at;
      continue;
    }
    const bool quoted = list[at] == u'"';
    const size_t end = quoted ? list.find(u'"', at + 1) : list.find_first_of(u" \t", at);
    const size_t stop = end == std::u16string::npos ? list.size() : end;
    files.push_back(list.substr(at + quoted, stop - at - quoted));
    at = stop + (quoted && end != std::u16string::npos);
  }
  std::vector<WCharCP> paths;
  for (std::u16string const& f : files)
    if (!f.empty()) paths.push_back(f.c_str());
  if (paths.empty()) {
    *message = kDialogDropUsage;
    return KEYIN_Failed;
  }
  const int taken = uiHost_dropFiles(db, static_cast<int>(paths.size()), paths.data());
  print(hostText::fill(kFilesTaken, {std::to_string(std::max(taken, 0)), std::to_string(paths.size())}));
  return KEYIN_Done;
}

// "timer wait [TICKS]": the host idles, its timers firing as they fall due and what they queue
// running, until no timer waits or the ticks have passed.
int timerWait(WCharCP unparsed, CharCP* message) {
  const std::u16string rest = trim(unparsed ? unparsed : u"");
  if (!rest.empty() && (!isId(rest) || rest[0] == u'-')) {
    *message = kTimerWaitUsage;
    return KEYIN_Failed;
  }
  const uint32_t limit = rest.empty() ? kTimerWaitTicks : static_cast<uint32_t>(std::stoul(rt::toUtf8(rest)));
  const uint32_t start = mdlSystem_getTicks();
  for (;;) {
    mdlSystem_pumpMessages();
    keyinHost_processQueue();
    const uint32_t spent = mdlSystem_getTicks() - start;
    const int next = timerHost_ticksToNextDue();
    if (next < 0 || spent >= limit) break;
    mdlSystem_pauseTicks(std::min(static_cast<uint32_t>(next), limit - spent));
  }
  const int waiting = timerHost_activeCount();
  print(waiting ? hostText::fill(kTimersStillWaiting, {std::to_string(waiting), std::to_string(mdlSystem_getTicks() - start)})
                : std::string(kTimersNoneWaiting));
  return KEYIN_Done;
}

// "abort key [POLLS]": the interrupt key pressed while a later key-in runs, at the POLLS-th
// (default the first) look of an application for an abort request; 0 takes a pending press back.
int abortKey(WCharCP unparsed, CharCP* message) {
  const std::u16string rest = trim(unparsed ? unparsed : u"");
  if (!rest.empty() && (!isId(rest) || rest[0] == u'-' || rest.size() > 6)) {
    *message = kAbortKeyUsage;
    return KEYIN_Failed;
  }
  systemHost_scheduleAbortKey(rest.empty() ? 1 : std::stoi(rt::toUtf8(rest)));
  return KEYIN_Done;
}

// "dialog list": the open dialogs.
int dialogList(WCharCP, CharCP*) {
  const std::string text = dialogMgr_listOfOpenDialogs();
  print(text.empty() ? kNoDialogsOpen : text);
  return KEYIN_Done;
}

// "view text [N]": what a view shows, the current view without a number.
int viewText(WCharCP unparsed, CharCP* message) {
  const std::u16string rest = trim(unparsed ? unparsed : u"");
  const int view = rest.empty() ? mdlView_getCurrent() : isId(rest) ? std::stoi(rt::toUtf8(rest)) : -1;
  const std::string text = viewHost_textOfView(view);
  if (text.empty()) {
    *message = kViewTextUsage;
    return KEYIN_Failed;
  }
  print(text);
  return KEYIN_Done;
}

// "help [WORD...]": the key-ins below the words, each with the task that owns it.
int help(WCharCP unparsed, CharCP* message) {
  const std::u16string typed = trim(unparsed ? unparsed : u"");
  const std::vector<KeyinHelpRow> rows = keyinHost_wordsBelow(typed);
  if (rows.empty()) {
    static std::string why;
    why = hostText::fill(keyinText::kNoKeyinBegins, {rt::toUtf8(typed)});
    *message = why.c_str();
    return KEYIN_Failed;
  }
  size_t width = 0;
  for (KeyinHelpRow const& r : rows) width = std::max(width, r.words.size());
  std::ostringstream out;
  for (KeyinHelpRow const& r : rows) out << std::left << std::setw(static_cast<int>(width) + 2) << r.words << r.task << "\n";
  print(out.str());
  return KEYIN_Done;
}

// "menu load FILE": the menus of a host menu file added to the main menu bar.
int menuLoad(WCharCP unparsed, CharCP* message) {
  int id = 0;
  std::u16string file;
  if (!idAndFile(unparsed, &id, &file) || id) {
    *message = kMenuLoadUsage;
    return KEYIN_Failed;
  }
  std::ifstream in(rt::osPath(file), std::ios::binary);
  std::ostringstream text;
  if (!in || !(text << in.rdbuf())) {
    *message = kMenuFileUnread;
    return KEYIN_Failed;
  }
  Utf8CP error = nullptr;
  if (dialogMgr_menuBarLoadMenus(mdlDialog_menuBarGetCmdWinP(), text.str().c_str(), &error) != 0) {
    static std::string why;
    why = rt::toUtf8(file) + ": " + (error ? error : kMenuFileUnread);
    *message = why.c_str();
    return KEYIN_Failed;
  }
  return KEYIN_Done;
}

// "menu text": the main menu bar.
int menuText(WCharCP, CharCP*) {
  print(dialogMgr_textOfMenuBar(nullptr));
  return KEYIN_Done;
}

// "window area": the application window area and how many times it was arranged.
int windowArea(WCharCP, CharCP*) {
  BSIRect a{};
  int arranged = 0;
  dialogMgr_applicationArea(&a, &arranged);
  print(hostText::fill(kWindowArea, {std::to_string(a.originX), std::to_string(a.originY), std::to_string(a.cornerX),
                                     std::to_string(a.cornerY), std::to_string(arranged)}));
  return KEYIN_Done;
}

}  // namespace

void installSessionKeyins() {
  appHost_installKeyins();
  hostTask::Scope scope(HOSTTASK_Host);
  keyinHost_addHostKeyin(kDialogPngWords, &dialogPng);
  keyinHost_addHostKeyin(kDialogTextWords, &dialogText);
  keyinHost_addHostKeyin(kDialogListWords, &dialogList);
  keyinHost_addHostKeyin(kDialogDoWords, &dialogDo);
  keyinHost_addHostKeyin(kDialogQueueWords, &dialogQueue);
  keyinHost_addHostKeyin(kDialogDropWords, &dialogDrop);
  keyinHost_addHostKeyin(kTimerWaitWords, &timerWait);
  keyinHost_addHostKeyin(kAbortKeyWords, &abortKey);
  keyinHost_addHostKeyin(kViewTextWords, &viewText);
  keyinHost_addHostKeyin(kViewPngWords, &viewPng);
  keyinHost_addHostKeyin(kHelpWords, &help);
  keyinHost_addHostKeyin(kMenuLoadWords, &menuLoad);
  keyinHost_addHostKeyin(kMenuTextWords, &menuText);
  keyinHost_addHostKeyin(kWindowAreaWords, &windowArea);
}

void setKeyinOutput(std::ostream* out) { output() = out; }

}  // namespace dgnhostCli
