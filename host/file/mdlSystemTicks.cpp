// mdlSystemTicks: the tick clock and the message pump of the host thread.
#include "host/file/mdlSystemTicks.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "host/system/StatusGuard.h"
#include "platform/rt_guard.h"

namespace {

using Clock = std::chrono::steady_clock;

// The clock and the pump handlers of the process in one place. manualTicks counts only while
// manual is set.
struct TickState {
  Clock::time_point start = Clock::now();
  bool manual = false;
  uint32_t manualTicks = 0;
  std::vector<std::pair<MessagePumpFunc, void*>> handlers;
};

TickState& state() {
  // Created on first use, which is also the moment from which the real clock counts.
  static TickState s;
  return s;
}

uint32_t realTicks() {
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - state().start);
  // Multiplies before dividing to keep the fraction: 100 ms give 6 ticks. The cast makes the count
  // wrap at 32 bits.
  return static_cast<uint32_t>(elapsed.count() * HOST_TICKS_PER_SECOND / 1000);
}

}  // namespace

extern "C" {

uint32_t mdlSystem_getTicks(void) { return state().manual ? state().manualTicks : realTicks(); }

void mdlSystem_pauseTicks(uint32_t ticks) {
  if (state().manual) {
    state().manualTicks += ticks;
    return;
  }
  // Widened first, as ticks * 1000 could overflow 32 bits. The division rounds down, so a single
  // tick sleeps 16 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(uint64_t(ticks) * 1000 / HOST_TICKS_PER_SECOND));
}

void mdlSystem_pumpMessages(void) {
  // A copy: a handler may remove itself or add others. A few handlers (the usual case) are
  // copied on the stack, as long scans pump often.
  auto const& registered = state().handlers;
  constexpr size_t kOnStack = 8;
  if (registered.size() <= kOnStack) {
    std::pair<MessagePumpFunc, void*> handlers[kOnStack];
    size_t const count = registered.size();
    std::copy(registered.begin(), registered.end(), handlers);
    // Runs from the copy, so a handler removed during this pump by an earlier one is still called,
    // and one added now waits for the next pump.
    for (size_t i = 0; i < count; ++i) handlers[i].first(handlers[i].second);
    return;
  }
  auto handlers = registered;
  for (auto& [func, data] : handlers) func(data);
}

int mdlSystem_addMessagePumpHandler(MessagePumpFunc func, void* userData) {
  return rt::guarded<int>(hostsys::kError, [&]() -> int {
    if (!func) return hostsys::kError;
    auto& h = state().handlers;
    // Function and data together identify a handler; the same function may be registered again
    // with other data.
    if (std::find(h.begin(), h.end(), std::make_pair(func, userData)) == h.end()) h.emplace_back(func, userData);
    return 0;
  });
}

int mdlSystem_removeMessagePumpHandler(MessagePumpFunc func, void* userData) {
  auto& h = state().handlers;
  auto it = std::find(h.begin(), h.end(), std::make_pair(func, userData));
  if (it == h.end()) return hostsys::kError;
  h.erase(it);
  return 0;
}

void mdlSystem_setManualTicks(bool manual) {
  // Starts from the real tick so that time does not jump. Switching on twice keeps the manual
  // count.
  if (manual && !state().manual) state().manualTicks = realTicks();
  state().manual = manual;
}

// Has no visible effect on the real clock, and the next switch to manual overwrites the sum.
void mdlSystem_advanceTicks(uint32_t ticks) { state().manualTicks += ticks; }

}  // extern "C"
