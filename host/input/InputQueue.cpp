// The host's input queue: key-ins and resume events waiting to be processed, and the record of
// everything sent.
//
// Design notes. The module keeps two things:
//   record  one entry per send, in the order sent, never changed after (owns the texts);
//   queue   serials of the recorded entries still waiting, in processing order.
// A send appends to the record and puts its serial into the queue at the position asked for;
// inputHost_takeNext removes the first serial. Invariants: every serial in the queue names a
// recorded entry; an entry is in the queue at most once; a refused send changes neither.
// inputHost_reset empties both. Front insertions of commands go after the ones made since the
// dispatcher last took an entry (frontRun), so that one command's front insertions keep their
// order. All calls come from the host's application thread.
#include "host/input/InputQueue.h"

#include <deque>
#include <string>
#include <vector>

#include "host/dgn/SessionReset.h"
#include "host/system/HostTasks.h"
#include "host/system/StatusGuard.h"
#include "platform/rt_convert.h"

namespace {

using hostsys::kError;
using hostsys::guardedStatus;

struct Sent {
  int kind;
  std::u16string keyin;
  std::string taskId;
  bool literal;
  bool synchronized;
  int source;
  int position;
  uint64_t commandNumber = 0;
  std::u16string argument{};
  int ownerTask = hostTask_getCurrent();
  bool fromKeyin = false;
  std::vector<uint8_t> message{};
  bool frontRun = false;  // a command queued at the front
  DPoint3d point{};
  int view = 0;
};

// A deque keeps each record where it is while more are appended, so the texts handed out stay
// valid until the reset.
std::deque<Sent> gRecord;
std::deque<int> gQueue;
size_t gFrontRun = 0;  // front insertions since the last take

// Records the entry and queues it; a failure leaves both as they were.
int send(Sent const& entry) {
  if (entry.position < INPUTQ_END) return kError;
  int serial = static_cast<int>(gRecord.size());
  size_t at = gQueue.size();
  if (entry.frontRun)
    at = std::min(gFrontRun, at);
  else if (entry.position >= 0 && static_cast<size_t>(entry.position) < at)
    at = static_cast<size_t>(entry.position);
  gRecord.push_back(entry);
  try {
    gQueue.insert(gQueue.begin() + static_cast<std::ptrdiff_t>(at), serial);
  } catch (...) {
    gRecord.pop_back();
    throw;
  }
  // An entry put inside the front run (at an explicit position) moves the run's end with it.
  if (entry.frontRun || (gFrontRun > 0 && at < gFrontRun)) ++gFrontRun;
  return 0;
}

int sendKeyin(WCharCP keyin, int literal, int position, CharCP taskId, bool synchronized,
              int source) {
  if (!keyin) return kError;
  return guardedStatus([&] {
    return send({INPUTQ_KIND_Keyin, keyin, taskId ? taskId : "", literal != 0, synchronized,
                 source, position});
  });
}

void fill(int serial, InputQueueEntry* out) {
  Sent const& s = gRecord[static_cast<size_t>(serial)];
  *out = {s.kind, s.keyin.c_str(), s.taskId.c_str(), s.literal, s.synchronized,
          s.source, s.position, serial, s.commandNumber, s.argument.c_str(), s.ownerTask, s.fromKeyin,
          s.message.empty() ? nullptr : s.message.data(), s.point, s.view};
}

}  // namespace

// A removed task's waiting entries go with it; a session reset empties the queue.
static hostTask::RemoveHook gTaskHook(&inputHost_dropTask);
static dgnSession::ResetHook gResetHook(&inputHost_reset);

extern "C" {

int mdlInput_sendKeyin(WCharCP keyin, int literal, int position, CharCP taskId) {
  return sendKeyin(keyin, literal, position, taskId, false, INPUTSOURCE_Application);
}

int mdlInput_sendKeyinFrom(WCharCP keyin, int literal, int position, CharCP taskId, int source) {
  return sendKeyin(keyin, literal, position, taskId, false, source);
}

int mdlInput_sendSynchronizedKeyin(WCharCP keyin, int literal, int position, CharCP taskId) {
  return sendKeyin(keyin, literal, position, taskId, true, INPUTSOURCE_Application);
}

int mdlInput_sendSynchronizedKeyinFrom(WCharCP keyin, int literal, int position, CharCP taskId,
                                       int source) {
  return sendKeyin(keyin, literal, position, taskId, true, source);
}

int mdlInput_sendResume(int position) {
  return guardedStatus([&] {
    return send({INPUTQ_KIND_Resume, {}, {}, false, false, INPUTSOURCE_Application, position});
  });
}

int mdlDialog_cmdNumberQueue(int insertAtFront, uint64_t commandNumber, CharCP taskIdOrArgument,
                             int fromKeyin) {
  if (commandNumber == 0) return kError;
  return guardedStatus([&] {
    Sent entry{INPUTQ_KIND_Command, {}, {}, false, false, INPUTSOURCE_Application,
               insertAtFront ? INPUTQ_FRONT : INPUTQ_END};
    entry.commandNumber = commandNumber;
    entry.fromKeyin = fromKeyin != 0;
    entry.frontRun = insertAtFront != 0;
    if (taskIdOrArgument && *taskIdOrArgument) {
      if (hostTask_find(taskIdOrArgument) >= 0)
        entry.taskId = taskIdOrArgument;
      else
        entry.argument = rt::fromLocaleOrUtf8(taskIdOrArgument);
    }
    return send(entry);
  });
}

int mdlInput_sendCommand(uint64_t commandNumber, WCharCP argument, CharCP taskId) {
  if (commandNumber == 0) return kError;
  return guardedStatus([&] {
    Sent entry{INPUTQ_KIND_Command, {}, taskId ? taskId : "", false, true, INPUTSOURCE_Application,
               INPUTQ_END};
    entry.commandNumber = commandNumber;
    if (argument) entry.argument = argument;
    return send(entry);
  });
}

int mdlInput_sendMessage(void const* message, uint32_t size, int position) {
  if (!message || size != INPUTMSG_Size) return kError;
  return guardedStatus([&] {
    Sent entry{INPUTQ_KIND_Message, {}, {}, false, false, INPUTSOURCE_Application, position};
    auto const* p = static_cast<uint8_t const*>(message);
    entry.message.assign(p, p + size);
    uint32_t source = 0;
    for (int i = 3; i >= 0; --i) source = (source << 8) | p[INPUTMSG_OffsetSource + i];
    entry.source = static_cast<int>(source);
    return send(entry);
  });
}

int mdlInput_sendDataPoint(DPoint3d const* point, int view, int position) {
  if (!point) return kError;
  return guardedStatus([&] {
    Sent entry{INPUTQ_KIND_DataPoint, {}, {}, false, false, INPUTSOURCE_Application, position};
    entry.point = *point;
    entry.view = view;
    return send(entry);
  });
}

int mdlInput_sendReset(int position) {
  return guardedStatus([&] {
    return send({INPUTQ_KIND_Reset, {}, {}, false, false, INPUTSOURCE_Application, position});
  });
}

int inputHost_pendingCount(void) { return static_cast<int>(gQueue.size()); }

bool inputHost_peek(int index, InputQueueEntry* out) {
  if (!out || index < 0 || static_cast<size_t>(index) >= gQueue.size()) return false;
  fill(gQueue[static_cast<size_t>(index)], out);
  return true;
}

bool inputHost_takeNext(InputQueueEntry* out) {
  if (!out || gQueue.empty()) return false;
  fill(gQueue.front(), out);
  gQueue.pop_front();
  gFrontRun = 0;
  return true;
}

int inputHost_sentCount(void) { return static_cast<int>(gRecord.size()); }

bool inputHost_getSent(int serial, InputQueueEntry* out) {
  if (!out || serial < 0 || static_cast<size_t>(serial) >= gRecord.size()) return false;
  fill(serial, out);
  return true;
}

void inputHost_reset(void) {
  gQueue.clear();
  gRecord.clear();
  gFrontRun = 0;
}

void inputHost_dropTask(int task) {
  CharCP name = hostTask_getName(task);
  std::erase_if(gQueue, [&](int serial) {
    Sent const& s = gRecord[static_cast<size_t>(serial)];
    return s.ownerTask == task || (name && !s.taskId.empty() && hostTask_find(s.taskId.c_str()) == task);
  });
  gFrontRun = std::min(gFrontRun, gQueue.size());
}

}  // extern "C"
