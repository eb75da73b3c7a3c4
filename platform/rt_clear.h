// rt_clear: clearing a large block that is written once and read little soon after.
//
// A plain memset of a block reads each cache line in before it writes it, and leaves the block
// in the cache, pushing out what is in use. A reader that builds many large records (a table's
// 27 KB feature records, a few fields of each set) clears each with streaming stores instead:
// the zeros go to memory whole lines at a time, nothing is read, and the lines the reader then
// writes come back on their own. About twice as fast as memset over records that do not fit in
// the cache; the same bytes either way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rt {

inline void clearStreaming(void* block, size_t size) {
#if defined(__SSE2__)
  char* p = static_cast<char*>(block);
  // Plain stores up to the first whole line and after the last one; streaming stores between.
  const size_t head = std::min(size, size_t((64 - (reinterpret_cast<uintptr_t>(p) & 63)) & 63));
  std::memset(p, 0, head);
  size_t at = head;
  const __m128i zero = _mm_setzero_si128();
  for (; at + 64 <= size; at += 64) {
    __m128i* line = reinterpret_cast<__m128i*>(p + at);
    _mm_stream_si128(line, zero);
    _mm_stream_si128(line + 1, zero);
    _mm_stream_si128(line + 2, zero);
    _mm_stream_si128(line + 3, zero);
  }
  std::memset(p + at, 0, size - at);
  _mm_sfence();  // the streaming stores are ordered before every later store
#else
  std::memset(block, 0, size);
#endif
}

}  // namespace rt
