// handOver: the names of the link setters called since the load (see handOver.h). The list is
// written at load and only read by tests, so it is a plain vector of the setters' own names.
#include "MicroStation/Common/handOver.h"

#include <cstring>
#include <vector>

#include "platform/rt_guard.h"

namespace {

std::vector<const char*>& recorded() {
  static std::vector<const char*> names;
  return names;
}

}  // namespace

extern "C" {

QV_EXPORT void handOver_record(const char* setter) {
  if (!setter) return;
  rt::guarded([&] {
    for (const char* name : recorded())
      if (std::strcmp(name, setter) == 0) return;
    recorded().push_back(setter);
  });
}

QV_EXPORT int handOver_countForTests(void) { return static_cast<int>(recorded().size()); }

QV_EXPORT const char* handOver_nameForTests(int index) {
  return index >= 0 && index < handOver_countForTests() ? recorded()[static_cast<size_t>(index)] : nullptr;
}

QV_EXPORT void handOver_resetForTests(void) { recorded().clear(); }

}  // extern "C"
