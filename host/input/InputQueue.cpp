// The host's input queue: key-ins and resume events waiting to be processed, and the record of
// everything sent.
//
// Design notes. The module keeps two things:
//   record  one entry per send, in the order sent, never changed after (owns the texts);
//   queue   serials of the recorded entries still waiting, in processing order.
// A send appends to the record and puts its serial into the queue at the position asked for;
// inputHost_takeNext removes the first serial. Invariants: every serial in the queue names a
// recorded entry; an entry is in the queue at most once; a refused send changes neither.
// inputHost_reset empties both. All calls come from the host's application thread.
#include "host/input/InputQueue.h"

#include <deque>
#include <string>

#include "host/system/StatusGuard.h"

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
};

// A deque keeps each record where it is while more are appended, so the texts handed out stay
// valid until the reset.
std::deque<Sent> gRecord;
std::deque<int> gQueue;

// Records the entry and queues it; a failure leaves both as they were.
int send(Sent const& entry) {
  if (entry.position < INPUTQ_END) return kError;
  int serial = static_cast<int>(gRecord.size());
  size_t at = gQueue.size();
  if (entry.position >= 0 && static_cast<size_t>(entry.position) < at)
    at = static_cast<size_t>(entry.position);
  gRecord.push_back(entry);
  try {
    gQueue.insert(gQueue.begin() + static_cast<std::ptrdiff_t>(at), serial);
  } catch (...) {
    gRecord.pop_back();
    throw;
  }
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
          s.source, s.position, serial};
}

}  // namespace

extern "C" {

int mdlInput_sendKeyin(WCharCP keyin, int literal, int position, CharCP taskId) {
  return sendKeyin(keyin, literal, position, taskId, false, INPUTSOURCE_Application);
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
}

}  // extern "C"
