// The key-in dispatcher: command tables and registrations by task, key-in splitting and matching,
// the host key-ins, key-in scripts, the input-queue loop and the record.
//
// Design notes. Tables and registrations carry the task that was current when they were made;
// removing a task drops them (hostTask::RemoveHook). A handler runs with its task current, so
// whatever it registers or queues belongs to that task. Nothing is held across a handler call
// (the handler may load tables, register numbers or run key-ins itself): the dispatcher copies
// what it needs first. All calls come from the host's application thread.
#include "host/input/Keyins.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "host/dgn/SessionReset.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/events/HostEvents.h"
#include "host/input/CommandState.h"
#include "host/input/CommandTable.h"
#include "host/input/KeyinTexts.h"
#include "host/input/PlaceTools.h"
#include "host/params/ActiveParams.h"
#include "host/resource/ResourceFormat.h"
#include "host/system/HostTasks.h"
#include "host/system/StatusGuard.h"
#include "host/text/TextFill.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"

namespace {

using hostsys::kError;
constexpr int kMaxScriptDepth = 16;
constexpr int kMaxQueueSteps = 100000;

struct LoadedTable {
  int task;
  cmdTable::Table table;
};

struct AddedKeyin {
  std::vector<std::string> words;
  HostKeyinFn fn;
  int task;
};

struct Stored {
  std::u16string keyin;
  int origin;
  int outcome;
  uint64_t number;
  int task;
  std::string message;
};

struct State {
  std::vector<LoadedTable> tables;                  // in load order
  std::map<std::pair<int, uint64_t>, CmdHandler> handlers;  // (task, number)
  std::vector<AddedKeyin> added;
  std::deque<Stored> record;
  std::u16string typing;  // keystrokes since the last Enter
  KeyinReportFn reporter = nullptr;
  int scriptDepth = 0;
  KeyinIdleFn idle = nullptr;
  int runDepth = 0;   // calls of keyinHost_run, keyinHost_runScript and keyinHost_processQueue running
};

State& state() {
  static State s;
  return s;
}

// One call of the dispatcher's entry points; the outermost one may give the host its idle time.
struct Running {
  Running() { ++state().runDepth; }
  ~Running() { --state().runDepth; }
  Running(Running const&) = delete;
  Running& operator=(Running const&) = delete;
  static void idle() {
    if (state().runDepth == 1 && state().idle) state().idle();
  }
};

using hostText::fill;

std::string utf8(std::u16string_view s) { return rt::toUtf8(s); }

std::string hexNumber(uint64_t number) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(number));
  return text;
}

std::string taskText(int task) {
  CharCP name = hostTask_getName(task);
  return name ? std::string(name) : "task " + std::to_string(task);
}

void report(std::string const& line) {
  if (state().reporter)
    state().reporter(line.c_str());
  else
    std::fprintf(stderr, "dgnhost: %s\n", line.c_str());
}

int remember(std::u16string_view keyin, int origin, int outcome, uint64_t number, int task, std::string message) {
  // Inside a script the failing line is reported once, with its file and line number.
  if ((outcome == KEYIN_Unknown || outcome == KEYIN_Failed || outcome == KEYIN_Rejected) && state().scriptDepth == 0)
    report(message.empty() ? utf8(keyin) : utf8(keyin) + ": " + message);
  state().record.push_back({std::u16string(keyin), origin, outcome, number, task, std::move(message)});
  return outcome;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string trim(std::u16string_view s) { return std::u16string(rt::trimmed(s, u" \t\r\n")); }

// The ';'-parts of a key-in, quotes kept; a part quoted whole loses its outer quotes.
std::vector<std::u16string> splitParts(std::u16string_view keyin) {
  std::vector<std::u16string> parts;
  std::u16string part;
  bool quoted = false;
  auto flush = [&] {
    std::u16string p = trim(part);
    if (p.size() >= 2 && p.front() == u'"' && p.back() == u'"' && p.find(u'"', 1) == p.size() - 1)
      p = trim(std::u16string_view(p).substr(1, p.size() - 2));
    if (!p.empty()) parts.push_back(std::move(p));
    part.clear();
  };
  for (char16_t c : keyin) {
    if (c == u'"') quoted = !quoted;
    if (c == u';' && !quoted)
      flush();
    else
      part += c;
  }
  flush();
  return parts;
}

std::vector<std::string> splitWords(std::string const& text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// How many leading words of keyin match words, and where the rest begins; 0 for no match. A
// last word ending in '=' matches the start of a typed word and leaves what follows it.
size_t matchWords(std::vector<std::string> const& words, std::u16string_view keyin, size_t& restOffset) {
  size_t at = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    while (at < keyin.size() && isBlank(keyin[at])) ++at;
    size_t end = at;
    while (end < keyin.size() && !isBlank(keyin[end])) ++end;
    const std::u16string typed(keyin.substr(at, end - at));
    const std::u16string word = rt::fromUtf8(words[i]);
    if (!word.empty() && word.back() == u'=' && i + 1 == words.size()) {
      if (typed.size() < word.size() || rt_wcsnicmp(typed.c_str(), word.c_str(), word.size()) != 0) return 0;
      restOffset = at + word.size();
      return words.size();
    }
    if (typed.empty() || rt_wcsicmp(typed.c_str(), word.c_str()) != 0) return 0;
    at = end;
  }
  while (at < keyin.size() && isBlank(keyin[at])) ++at;
  restOffset = at;
  return words.size();
}

// A file name as the rest of a key-in: outer double quotes removed.
std::u16string unquote(std::u16string_view text) {
  std::u16string s = trim(text);
  if (s.size() >= 2 && s.front() == u'"' && s.back() == u'"') s = s.substr(1, s.size() - 2);
  return s;
}

int runBuiltIn(keyinText::HostAction action, std::u16string const& rest, std::string& message) {
  using keyinText::HostAction;
  switch (action) {
    case HostAction::Record:
      message = keyinText::kRecordedOnly;
      return KEYIN_Recorded;
    case HostAction::ActiveCell: {
      const std::u16string name = unquote(rest);
      if (name.empty()) {
        message = keyinText::kNoCellName;
        return KEYIN_Failed;
      }
      ActiveParams::SetValue(name.c_str(), ACTIVEPARAM_CELLNAME);
      return KEYIN_Done;
    }
    case HostAction::ActiveLevel:
      return placeTools::activeLevel(rest, message);
    case HostAction::ActiveColour:
      return placeTools::activeColour(rest, message);
    case HostAction::ActiveWeight:
      return placeTools::activeWeight(rest, message);
    case HostAction::ActiveStyle:
      return placeTools::activeStyle(rest, message);
    case HostAction::PlaceLine:
      return placeTools::placeLine(message);
    case HostAction::PlaceCell:
      return placeTools::placeCell(message);
    case HostAction::PlaceText:
      return placeTools::placeText(rest, message);
    case HostAction::AttachCellLibrary:
      return placeTools::attachCellLibrary(rest, message);
    case HostAction::DataPoint:
      return placeTools::dataPoint(rest, message);
    case HostAction::ReferenceAttach: {
      const std::u16string file = unquote(rest);
      DgnModelRefP active = mdlModelRef_getActive();
      if (!active) message = keyinText::kNoDesignFile;
      else if (file.empty()) message = keyinText::kNoFileName;
      else if (mdlRefFile_attach(nullptr, active, file.c_str(), nullptr, nullptr, nullptr, 1.0, 1) != 0)
        message = keyinText::kAttachFailed;
      return message.empty() ? KEYIN_Done : KEYIN_Failed;
    }
  }
  return KEYIN_Failed;
}

// "<letters>=" at the start of a key-in: a short key-in.
bool isShortKeyin(std::u16string_view keyin) {
  size_t i = 0;
  while (i < keyin.size() && ((keyin[i] >= u'a' && keyin[i] <= u'z') || (keyin[i] >= u'A' && keyin[i] <= u'Z'))) ++i;
  return i > 0 && i < keyin.size() && keyin[i] == u'=';
}

std::u16string firstWord(std::u16string_view text);

// Why a key-in is unknown: its first word begins nothing; named with the closest first word of
// the loaded command tables and the host's key-ins when that is a near miss.
std::string unknownMessage(std::u16string const& part) {
  std::vector<std::string> first;
  for (LoadedTable const& t : state().tables)
    for (std::string& w : cmdTable::wordsBelow(t.table, 0, 0)) first.push_back(std::move(w));
  for (AddedKeyin const& k : state().added) first.push_back(k.words.front());
  for (keyinText::HostKeyin const& k : keyinText::kHostKeyins) first.push_back(splitWords(k.words).front());
  const std::string closest = cmdTable::nearMiss(first, firstWord(part));
  return closest.empty() ? std::string(keyinText::kUnknown) : fill(keyinText::kUnknownClosest, {closest});
}

int runHostKeyin(std::u16string const& part, int origin) {
  // Added key-ins first (the latest addition of the most words wins), then the built-in table.
  State& s = state();
  size_t bestWords = 0, bestRest = 0;
  AddedKeyin const* best = nullptr;
  for (AddedKeyin const& k : s.added) {
    size_t rest = 0;
    const size_t n = matchWords(k.words, part, rest);
    if (n > 0 && n >= bestWords) {
      bestWords = n;
      bestRest = rest;
      best = &k;
    }
  }
  keyinText::HostKeyin const* builtIn = nullptr;
  for (keyinText::HostKeyin const& k : keyinText::kHostKeyins) {
    size_t rest = 0;
    const size_t n = matchWords(splitWords(k.words), part, rest);
    if (n > bestWords) {
      bestWords = n;
      bestRest = rest;
      builtIn = &k;
      best = nullptr;
    }
  }
  const std::u16string rest = part.substr(std::min(bestRest, part.size()));
  std::string message;
  if (best) {
    HostKeyinFn fn = best->fn;
    CharCP why = nullptr;
    int outcome = fn(rest.c_str(), &why);
    if (outcome < KEYIN_Done || outcome > KEYIN_Rejected) outcome = KEYIN_Failed;
    if (why) message = why;
    return remember(part, origin, outcome, 0, HOSTTASK_Host, message);
  }
  if (builtIn) {
    const int outcome = runBuiltIn(builtIn->action, rest, message);
    return remember(part, origin, outcome, 0, HOSTTASK_Host, message);
  }
  if (isShortKeyin(part)) return remember(part, origin, KEYIN_Recorded, 0, HOSTTASK_Host, keyinText::kRecordedOnly);
  return remember(part, origin, KEYIN_Unknown, 0, HOSTTASK_Host, unknownMessage(part));
}

// The handler for number of task, falling back to the host's own handler of that number
// (which then runs with the task current, so it knows whom it acts for); null when neither.
CmdHandler findHandler(int task, uint64_t number) {
  State& s = state();
  if (auto found = s.handlers.find({task, number}); found != s.handlers.end()) return found->second;
  if (auto host = s.handlers.find({HOSTTASK_Host, number}); host != s.handlers.end()) return host->second;
  return nullptr;
}

std::string joined(std::vector<std::string> const& words, char const* separator) {
  std::string out;
  for (std::string const& w : words) out += (out.empty() ? "" : separator) + w;
  return out;
}

// The first blank-separated word of text.
std::u16string firstWord(std::u16string_view text) {
  size_t at = 0;
  while (at < text.size() && isBlank(text[at])) ++at;
  size_t end = at;
  while (end < text.size() && !isBlank(text[end])) ++end;
  return std::u16string(text.substr(at, end - at));
}

// Why a key-in that matched the words of a command without handler stopped short: the word after
// them matched none of the words below, or none was typed. "" when the command has no words
// below it (then it is a command whose handler is missing).
std::string missingWord(cmdTable::Table const& table, cmdTable::Match const& m, std::u16string_view keyin) {
  const std::vector<std::string> below = cmdTable::wordsBelow(table, m.number, m.words);
  if (below.empty()) return {};
  const std::string matched = cmdTable::words(table, m.number);
  const std::u16string next = firstWord(keyin.substr(std::min(m.restOffset, keyin.size())));
  const std::string list = joined(below, keyinText::kWordSeparator);
  if (next.empty()) return fill(keyinText::kWordNeeded, {matched, list});
  return fill(keyinText::kNoSuchWord, {utf8(next), matched, list, cmdTable::closestWord(below, next)});
}

// Runs the handler for number of task (findHandler).
int runCommand(std::u16string const& shown, int origin, uint64_t number, int task, std::u16string const& argument) {
  CmdHandler handler = findHandler(task, number);
  if (!handler)
    return remember(shown, origin, KEYIN_Failed, number, task,
                    fill(keyinText::kNoHandler, {hexNumber(number), taskText(task)}));
  remember(shown, origin, KEYIN_Done, number, task, {});
  {
    hostTask::Scope scope(task);
    handler(argument.c_str());
  }
  return KEYIN_Done;
}

// One ';'-part: a script, a command of a table (only onlyTask's when it is 0 or more), or a
// host key-in.
int runPart(std::u16string const& part, int origin, int onlyTask) {
  State& s = state();
  if (eventsHost_raiseKeyinPreprocess(part.c_str()) != 0)
    return remember(part, origin, KEYIN_Rejected, 0, HOSTTASK_Host, keyinText::kRejected);
  if (part[0] == u'@') {
    const std::u16string script = unquote(std::u16string_view(part).substr(1));
    if (script.empty()) return remember(part, origin, KEYIN_Failed, 0, HOSTTASK_Host, keyinText::kNoScriptName);
    return keyinHost_runScript(script.c_str());
  }
  cmdTable::Match best;
  int bestTask = -1;
  cmdTable::Table const* bestTable = nullptr;
  for (LoadedTable const& t : s.tables) {
    if (onlyTask >= 0 && t.task != onlyTask) continue;
    cmdTable::Match m = cmdTable::match(t.table, part);
    if (m.words > 0 && m.words >= best.words) {
      best = m;
      bestTask = t.task;
      bestTable = &t.table;
    }
  }
  if (bestTask >= 0) {
    if (!findHandler(bestTask, best.number)) {
      std::string why = missingWord(*bestTable, best, part);
      if (!why.empty()) return remember(part, origin, KEYIN_Failed, best.number, bestTask, std::move(why));
    }
    return runCommand(part, origin, best.number, bestTask, part.substr(best.restOffset));
  }
  return runHostKeyin(part, origin);
}

bool isFailure(int outcome) { return outcome != KEYIN_Done && outcome != KEYIN_Recorded; }

// The outcome of several: the first failure, else recorded when one was recorded only.
int combine(int sofar, int outcome) {
  if (isFailure(sofar)) return sofar;
  if (isFailure(outcome) || outcome == KEYIN_Recorded) return outcome;
  return sofar;
}

int runText(std::u16string_view keyin, int origin, int onlyTask) {
  int result = KEYIN_Done;
  for (std::u16string const& part : splitParts(keyin)) result = combine(result, runPart(part, origin, onlyTask));
  return result;
}

// The words of a command number in the tables of a task, or "".
std::string commandWords(uint64_t number, int task) {
  std::string words;
  for (LoadedTable const& t : state().tables)
    if (t.task == task && words.empty()) words = cmdTable::words(t.table, number);
  return words;
}

// The task a queued command goes to, or -1 when it names no loaded one.
int commandTask(InputQueueEntry const& e) { return e.taskId && *e.taskId ? hostTask_find(e.taskId) : e.ownerTask; }

std::u16string commandText(uint64_t number, int task, std::u16string const& argument) {
  const std::string words = commandWords(number, task);
  std::u16string shown = rt::fromUtf8(words.empty() ? "command " + hexNumber(number) : words);
  if (!argument.empty()) shown += u" " + argument;
  return shown;
}

// Words and argument joined by a blank (the argument left out when empty) into out; 32768 when
// they do not fit.
int fullKeyin(WCharP out, int maxChars, std::u16string_view words, WCharCP argument) {
  std::u16string text(words);
  if (argument && *argument) text += u" " + std::u16string(argument);
  if (text.size() >= static_cast<size_t>(maxChars)) return kError;
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
  return 0;
}

// A command's words in the task's command tables and its argument; 32768 when no table of the
// task has words for it.
int commandKeyin(WCharP out, int maxChars, uint64_t number, int task, WCharCP argument) {
  const std::string words = commandWords(number, task);
  if (words.empty()) return kError;
  return fullKeyin(out, maxChars, rt::fromUtf8(words), argument);
}

int runEntry(InputQueueEntry const& e) {
  State& s = state();
  static constexpr int kElementType[] = {0, INPUTQ_ELEMENT_Keyin, INPUTQ_ELEMENT_Resume, INPUTQ_ELEMENT_Command,
                                         INPUTQ_ELEMENT_Keyin, INPUTQ_ELEMENT_DataPoint, INPUTQ_ELEMENT_Reset};
  if (e.kind >= INPUTQ_KIND_Keyin && e.kind <= INPUTQ_KIND_Reset) eventsHost_raiseInputMonitor(kElementType[e.kind], &e);
  switch (e.kind) {
    case INPUTQ_KIND_Keyin: {
      if (e.literal) return remember(e.keyin, KEYIN_FROM_Queue, KEYIN_Recorded, 0, HOSTTASK_Host, keyinText::kLiteral);
      int only = -1;
      if (e.taskId && *e.taskId) {
        only = hostTask_find(e.taskId);
        if (only < 0)
          return remember(e.keyin, KEYIN_FROM_Queue, KEYIN_Failed, 0, HOSTTASK_Host, fill(keyinText::kNoTask, {e.taskId}));
      }
      return runText(e.keyin, KEYIN_FROM_Queue, only);
    }
    case INPUTQ_KIND_Command: {
      const int task = commandTask(e);
      const std::u16string argument = e.argument ? e.argument : u"";
      if (task < 0)
        return remember(commandText(e.commandNumber, -1, argument), KEYIN_FROM_Queue, KEYIN_Failed, e.commandNumber,
                        HOSTTASK_Host, fill(keyinText::kNoTask, {e.taskId}));
      return runCommand(commandText(e.commandNumber, task, argument), KEYIN_FROM_Queue, e.commandNumber, task, argument);
    }
    case INPUTQ_KIND_Message: {
      auto const* m = static_cast<uint8_t const*>(e.message);
      auto u32 = [&](size_t at) {
        return uint32_t(m[at]) | (uint32_t(m[at + 1]) << 8) | (uint32_t(m[at + 2]) << 16) | (uint32_t(m[at + 3]) << 24);
      };
      if (u32(INPUTMSG_OffsetType) != INPUTMSG_Keystroke) return KEYIN_Done;
      const uint32_t c = u32(INPUTMSG_OffsetChar);
      if (c == '\r' || c == '\n') {
        const std::u16string typed = std::move(s.typing);
        s.typing.clear();
        return runText(typed, KEYIN_FROM_Queue, -1);
      }
      if (c == 8) {
        if (!s.typing.empty()) s.typing.pop_back();
      } else if (c != 0 && c < 0x110000) {
        if (c < 0x10000) {
          s.typing += static_cast<char16_t>(c);
        } else {
          s.typing += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
          s.typing += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3ff));
        }
      }
      return KEYIN_Done;
    }
    case INPUTQ_KIND_DataPoint:
      stateHost_dataPoint(&e.point, e.view);  // the active command's data-point function, if any
      return KEYIN_Done;
    case INPUTQ_KIND_Reset:
      stateHost_reset();  // the active command's reset function, if any
      return KEYIN_Done;
    default:
      return KEYIN_Done;  // a resume: no command here waits for it
  }
}

void dropTask(int task) {
  State& s = state();
  std::erase_if(s.tables, [&](LoadedTable const& t) { return t.task == task; });
  std::erase_if(s.handlers, [&](auto const& entry) { return entry.first.first == task; });
  std::erase_if(s.added, [&](AddedKeyin const& k) { return k.task == task; });
}
hostTask::RemoveHook gTaskHook(&dropTask);
dgnSession::ResetHook gResetHook(&keyinHost_reset);

}  // namespace

extern "C" {

int mdlParse_loadCommandTable(RscFileHandle rscFile, CharCP tableName) {
  if (!tableName || !*tableName) return kError;
  return hostsys::guardedStatus([&] {
    // Every 'CmdT' resource of the file (or of every open file) until one has the name.
    auto tryResource = [&](void* loaded) -> bool {
      auto const* p = static_cast<uint8_t const*>(loaded);
      std::vector<uint8_t> bytes(p, p + mdlResource_size(loaded));
      mdlResource_free(loaded);
      cmdTable::Table table;
      std::string why;
      if (!cmdTable::decode(bytes, table, why) || rt_stricmp(table.name.c_str(), tableName) != 0) return false;
      const int task = hostTask_getCurrent();
      State& s = state();
      std::erase_if(s.tables, [&](LoadedTable const& t) {
        return t.task == task && rt_stricmp(t.table.name.c_str(), tableName) == 0;
      });
      s.tables.push_back({task, std::move(table)});
      return true;
    };
    std::vector<std::pair<RscFileHandle, int32_t>> candidates;
    auto collect = [&](RscFileHandle f) {
      const int n = mdlResource_count(f, RTYPE_CommandTable);
      for (int i = 0; i < n; ++i) {
        int32_t id = 0;
        if (mdlResource_getIdByIndex(f, RTYPE_CommandTable, i, nullptr, &id) == 0) candidates.push_back({f, id});
      }
    };
    if (rscFile) {
      if (!rscHost::isOpen(rscFile)) return kError;
      collect(rscFile);
    } else {
      for (RscFileHandle f : rscHost::openFiles()) collect(f);
    }
    for (auto const& [file, id] : candidates)
      if (void* loaded = mdlResource_load(file, RTYPE_CommandTable, id); loaded && tryResource(loaded)) return 0;
    return kError;
  });
}

int mdlParse_reconstructFullKeyin(WCharP out, int maxChars, void const* queueElement) {
  if (!out || maxChars < 1 || !queueElement) return kError;
  return hostsys::guardedStatus([&] {
    auto const& e = *static_cast<InputQueueEntry const*>(queueElement);
    if (e.kind == INPUTQ_KIND_Keyin) return fullKeyin(out, maxChars, e.keyin ? e.keyin : u"", u"");
    if (e.kind == INPUTQ_KIND_Command) return commandKeyin(out, maxChars, e.commandNumber, commandTask(e), e.argument);
    return kError;
  });
}

int mdlParse_keyinFromCommandNumber(WCharP out, int maxChars, UInt64 commandNumber, CharCP taskName,
                                    WCharCP unparsed) {
  if (!out || maxChars < 1 || !commandNumber || !taskName || !*taskName) return kError;
  return hostsys::guardedStatus([&] {
    const int task = hostTask_find(taskName);
    return task < 0 ? kError : commandKeyin(out, maxChars, commandNumber, task, unparsed);
  });
}

int mdlSystem_registerCommandNumbers(MdlCommandNumber const* table) {
  if (!table) return kError;
  return hostsys::guardedStatus([&] {
    const int task = hostTask_getCurrent();
    for (MdlCommandNumber const* row = table; row->cmdFunc || row->cmdNumber; ++row)
      if (row->cmdFunc && row->cmdNumber) state().handlers[{task, row->cmdNumber}] = row->cmdFunc;
    return 0;
  });
}

int keyinHost_run(WCharCP keyin) {
  if (!keyin) return KEYIN_Failed;
  try {
    Running running;
    const int typed = runText(keyin, KEYIN_FROM_Typed, -1);
    const int outcome = combine(typed, keyinHost_processQueue());
    Running::idle();
    return outcome;
  } catch (...) {
    return KEYIN_Failed;
  }
}

int keyinHost_processQueue(void) {
  int first = KEYIN_Done;
  try {
    Running running;
    InputQueueEntry e;
    int steps = 0;
    while (inputHost_takeNext(&e)) {
      if (++steps > kMaxQueueSteps) {
        report(keyinText::kQueueRunaway);
        while (inputHost_takeNext(&e)) {
        }
        return KEYIN_Failed;
      }
      first = combine(first, runEntry(e));
    }
  } catch (...) {
    return KEYIN_Failed;
  }
  return first;
}

int keyinHost_runScript(WCharCP path) {
  if (!path || !*path) return KEYIN_Failed;
  State& s = state();
  const std::u16string shown = u"@" + std::u16string(path);
  if (s.scriptDepth >= kMaxScriptDepth)
    return remember(shown, KEYIN_FROM_Script, KEYIN_Failed, 0, HOSTTASK_Host, keyinText::kScriptDepth);
  std::ifstream in(rt::osPath(path), std::ios::binary);
  if (!in) return remember(shown, KEYIN_FROM_Script, KEYIN_Failed, 0, HOSTTASK_Host, fill(keyinText::kNoScript, {utf8(path)}));
  ++s.scriptDepth;
  int outcome = KEYIN_Done;  // recorded-only lines do not stop a script, nor make it fail
  try {
    Running running;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::u16string text = trim(rt::fromUtf8(line));
      if (text.empty() || text[0] == u'#') continue;
      const size_t before = s.record.size();
      const int result = combine(runText(text, KEYIN_FROM_Script, -1), keyinHost_processQueue());
      Running::idle();
      if (isFailure(result)) {
        std::string why = "key-in failed";
        for (size_t i = before; i < s.record.size(); ++i)
          if (isFailure(s.record[i].outcome)) {
            why = utf8(s.record[i].keyin) + (s.record[i].message.empty() ? "" : ": " + s.record[i].message);
            break;
          }
        report(fill(keyinText::kScriptLine, {utf8(path), std::to_string(number), why}));
        outcome = result;
        break;
      }
    }
  } catch (...) {
    outcome = KEYIN_Failed;
  }
  --s.scriptDepth;
  return outcome;
}

void keyinHost_setIdleFunction(KeyinIdleFn fn) { state().idle = fn; }

int keyinHost_recordCount(void) { return static_cast<int>(state().record.size()); }

bool keyinHost_getRecord(int index, KeyinRecord* out) {
  auto const& record = state().record;
  if (!out || index < 0 || static_cast<size_t>(index) >= record.size()) return false;
  Stored const& r = record[static_cast<size_t>(index)];
  *out = {r.keyin.c_str(), r.origin, r.outcome, r.number, r.task, r.message.c_str()};
  return true;
}

int keyinHost_addHostKeyin(CharCP words, HostKeyinFn fn) {
  if (!words || !*words || !fn) return kError;
  return hostsys::guardedStatus([&] {
    std::vector<std::string> list = splitWords(words);
    if (list.empty()) return kError;
    state().added.push_back({std::move(list), fn, hostTask_getCurrent()});
    return 0;
  });
}

void keyinHost_setReporter(KeyinReportFn fn) { state().reporter = fn; }

}  // extern "C"

std::vector<KeyinHelpRow> keyinHost_wordsBelow(std::u16string_view typed) {
  std::vector<std::u16string> words;
  for (std::u16string_view rest = typed;;) {
    std::u16string word = firstWord(rest);
    if (word.empty()) break;
    const size_t at = rest.find(word);
    rest = rest.substr(at + word.size());
    words.push_back(std::move(word));
  }
  const int typedCount = static_cast<int>(words.size());
  std::vector<KeyinHelpRow> rows;
  for (LoadedTable const& t : state().tables) {
    cmdTable::Match m;
    if (typedCount > 0) {
      m = cmdTable::match(t.table, typed);
      if (m.words != typedCount) continue;
    }
    const std::string prefix = typedCount ? cmdTable::words(t.table, m.number) : std::string();
    const std::vector<std::string> below = cmdTable::wordsBelow(t.table, m.number, m.words);
    if (below.empty() && typedCount) rows.push_back({prefix, taskText(t.task)});
    for (std::string const& w : below) {
      const std::string path = prefix.empty() ? w : prefix + " " + w;
      const cmdTable::Match child = cmdTable::match(t.table, rt::fromUtf8(path));
      const bool more = !cmdTable::wordsBelow(t.table, child.number, child.words).empty();
      rows.push_back({more ? path + " ..." : path, taskText(t.task)});
    }
  }
  // Host key-ins whose words begin with those typed.
  auto begins = [&](std::vector<std::string> const& keyinWords) {
    if (keyinWords.size() < words.size()) return false;
    for (size_t i = 0; i < words.size(); ++i)
      if (rt_wcsicmp(rt::fromUtf8(keyinWords[i]).c_str(), words[i].c_str()) != 0) return false;
    return true;
  };
  for (AddedKeyin const& k : state().added)
    if (begins(k.words)) rows.push_back({joined(k.words, " "), taskText(k.task)});
  for (keyinText::HostKeyin const& k : keyinText::kHostKeyins)
    if (std::vector<std::string> list = splitWords(k.words); begins(list))
      rows.push_back({k.words, taskText(HOSTTASK_Host)});
  return rows;
}

extern "C" {

void keyinHost_reset(void) {
  State& s = state();
  s.tables.clear();
  s.handlers.clear();
  s.added.clear();
  s.record.clear();
  s.typing.clear();
  s.scriptDepth = 0;
}

}  // extern "C"
