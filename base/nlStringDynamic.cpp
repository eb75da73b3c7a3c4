// nlStringDynamic: growing strings on the runtime heap, 8-bit and wide.
//
// The string is always a valid terminated text or null; an append that cannot enlarge it leaves
// it as it was. Memory comes from malloc/realloc and goes back with free, apart from the host
// allocator, because the base library's blocks must be freed by the library that made them.
#include "nlStringDynamic.h"

#include "host/text/HostTypes.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "nlStatus.h"
#include "platform/rt_format.h"
#include "platform/rt_string.h"

namespace {

using nl::kError;

size_t lengthOf(const char* s) { return std::strlen(s); }
size_t lengthOf(const char16_t* s) { return rt_wcslen(s); }

template <class C>
int add(C** string, const C* text) {
  if (!string || !text) return kError;
  const size_t have = *string ? lengthOf(*string) : 0;
  const size_t more = lengthOf(text);
  C* grown = static_cast<C*>(std::realloc(*string, (have + more + 1) * sizeof(C)));
  if (!grown) return kError;
  std::memcpy(grown + have, text, more * sizeof(C));
  grown[have + more] = C(0);
  *string = grown;
  return 0;
}

template <class C>
int release(C** string) {
  if (!string || !*string) return kError;
  std::free(*string);
  *string = nullptr;
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT int nlStringDynamic_addA(char** string, const char* text) { return add(string, text); }
QV_EXPORT int nlStringDynamic_addW(char16_t** string, const char16_t* text) { return add(string, text); }

QV_EXPORT int nlStringDynamic_addV(char** string, const char* format, ...) {
  if (!string || !format) return kError;
  char work[1024];
  va_list args;
  va_start(args, format);
  int length = rt_vsnprintf(work, sizeof work, format, args);
  va_end(args);
  if (length <= 0) return kError;
  return add(string, static_cast<const char*>(work));
}

QV_EXPORT int nlStringDynamic_freeA(char** string) { return release(string); }
QV_EXPORT int nlStringDynamic_freeW(char16_t** string) { return release(string); }

}  // extern "C"
