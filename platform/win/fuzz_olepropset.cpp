// Fuzz target: the property-set stream decoder over arbitrary bytes, for each known set.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/win/win_olestg.h"

namespace {
int visit(void*, uint32_t, const char16_t*, const win_PropVariant* v) {
  volatile uint16_t vt = v->vt;  // touch what the decoder produced
  (void)vt;
  return 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const win_FMTID* id : {&WIN_FMTID_SummaryInformation, &WIN_FMTID_DocSummaryInformation,
                              &WIN_FMTID_UserDefinedProperties})
    win_propertySetStreamRead(data, size, id, visit, nullptr);
  return 0;
}
