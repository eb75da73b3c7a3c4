// nlMisc: month and time texts, the Windows version, shrinking memory blocks, the all-zero test
// and lower-casing of wide characters.
//
// The Windows version lives in nlMiscWindowsVersion.cpp (NorlithLib carries its own). Shrinking blocks keep a reserve of 64 KiB aside while they ask, so that this
// much memory stays free for the system and the caller.
#include "nlMisc.h"

#include "host/text/HostTypes.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "nlStatus.h"
#include "platform/rt_string.h"
#include "platform/rt_time.h"

namespace {

using nl::kError;
constexpr size_t kReserveBytes = 64 * 1024;
constexpr size_t kTimeChars = 24;

size_t gAllocationLimit = 0;  // test support: 0 means none

bool allowed(size_t size) { return gAllocationLimit == 0 || size <= gAllocationLimit; }

// Asks for a block of size bytes, halving the size after each failure; the reserve is held
// meanwhile. request(size) returns the block or null.
template <typename Request>
void* shrinkingRequest(size_t wanted, size_t* obtained, Request request) {
  if (obtained) *obtained = wanted;
  if (wanted == 0) return nullptr;
  void* reserve = allowed(kReserveBytes) ? std::malloc(kReserveBytes) : nullptr;
  if (!reserve) return nullptr;
  size_t size = wanted;
  void* block = nullptr;
  for (;;) {
    block = allowed(size) ? request(size) : nullptr;
    if (block || size < 2) break;
    size /= 2;
  }
  std::free(reserve);
  if (obtained) *obtained = size;
  return block;
}

}  // namespace

extern "C" {

QV_EXPORT int nlMisc_buildTimeString(char* buffer, int month, int year) {
  if (!buffer || month < 1 || month > 12) return kError;
  struct tm t;
  std::memset(&t, 0, sizeof t);
  t.tm_mday = 1;
  t.tm_mon = month - 1;
  t.tm_year = year - 1900;
  if (std::strftime(buffer, 256, "%B %Y", &t) == 0) buffer[0] = '\0';
  return 0;
}

QV_EXPORT const char* nlMisc_getAsciiTimeA(void) {
  static char text[kTimeChars + 1];
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  const char* formatted = rt_ctime64(&now);
  text[0] = '\0';
  if (formatted) {
    std::strncpy(text, formatted, kTimeChars);
    text[kTimeChars] = '\0';
  }
  return text;
}

QV_EXPORT const char16_t* nlMisc_getAsciiTimeW(void) {
  static char16_t text[kTimeChars + 1];
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  const char16_t* formatted = rt_wctime64(&now);
  text[0] = u'\0';
  if (formatted) {
    rt_wcsncpy(text, formatted, kTimeChars);
    text[kTimeChars] = u'\0';
  }
  return text;
}

QV_EXPORT void* nlMisc_callocBuffer(size_t wanted, size_t* obtained) {
  return shrinkingRequest(wanted, obtained, [](size_t size) { return std::calloc(1, size); });
}

QV_EXPORT void* nlMisc_reallocBuffer(void* block, size_t wanted, size_t* obtained) {
  return shrinkingRequest(wanted, obtained, [block](size_t size) { return std::realloc(block, size); });
}

QV_EXPORT int nlMisc_freeBuffer(void** block) {
  if (!block || !*block) return kError;
  std::free(*block);
  *block = nullptr;
  return 0;
}

QV_EXPORT int nlMisc_isDataNull(const void* bytes, size_t length) {
  if (!bytes || length == 0) return 1;
  const auto* b = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < length; ++i)
    if (b[i] != 0) return 0;
  return 1;
}

QV_EXPORT char16_t nlWChar_towlower(char16_t c) { return rt_towlower(c); }

QV_EXPORT void nlMisc_setAllocationLimitForTests(size_t limit) { gAllocationLimit = limit; }

}  // extern "C"
