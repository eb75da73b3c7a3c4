// Internal building blocks shared by the toolkit's text modules (not exported).
//
// Owns the parts that the wide members and their 8-bit twins have in common: null-safe lengths
// and character-set tests on either character width, a work buffer that lives on the stack for
// the common sizes and on the host heap beyond them, and the simple token scan behind
// qvWChar_getToken and the simple token readers.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "host/text/HostAlloc.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvTChar/qvTChar.h"

namespace qvText {

template <typename Ch>
size_t length(const Ch* s) {
  if (!s) return 0;
  // The runtime's wide length reads blocks of units; the 8-bit one is the C library's.
  if constexpr (std::is_same_v<Ch, char16_t>)
    return rt_wcslen(s);
  else
    return std::char_traits<Ch>::length(s);
}

template <typename Ch>
size_t lengthN(const Ch* s, size_t max) {
  size_t n = 0;
  if (s)
    while (n < max && s[n]) ++n;
  return n;
}

template <typename Ch>
std::basic_string_view<Ch> view(const Ch* s) {
  return s ? std::basic_string_view<Ch>(s) : std::basic_string_view<Ch>();
}

// True when c is one of the characters of set; a null or empty set holds none, and the
// terminator is never a member.
template <typename Ch>
bool inSet(const Ch* set, Ch c) {
  if (!set || c == Ch(0)) return false;
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

// A work area of `count` characters: the stack area when it is large enough, else a block of
// the host heap released with the object. data() is null when the heap block could not be had.
template <typename Ch, size_t StackCount>
class WorkBuffer {
 public:
  explicit WorkBuffer(size_t count) {
    if (count <= StackCount) {
      m_data = m_stack;
    } else {
      m_heap = static_cast<Ch*>(dlmSystem_mdlMalloc(count * sizeof(Ch)));
      m_data = m_heap;
    }
  }
  ~WorkBuffer() { dlmSystem_mdlFree(m_heap); }
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;
  Ch* data() { return m_data; }
  bool onHeap() const { return m_heap != nullptr; }

 private:
  Ch m_stack[StackCount];
  Ch* m_heap = nullptr;
  Ch* m_data = nullptr;
};

// The toolkit's bounded formatters by character width: qvTChar_vsnprintf (plus-one, wide) and
// qvTChar_vsnprintfA (standard, 8-bit).
inline int formatBounded(WChar* buf, size_t n, const WChar* format, va_list args) {
  return qvTChar_vsnprintf(buf, n, format, args);
}
inline int formatBounded(char* buf, size_t n, const char* format, va_list args) {
  return qvTChar_vsnprintfA(buf, n, format, args);
}

// The whole of a formatted text of unforeseeable length: formatted into a stack area of
// StackCount units (n = StackCount - 1) and, when the result reaches heapFrom, formatted a second
// time into a host-heap area of result + 2 units (n = result + 1). result() is the first
// formatter's result; text() is null when the heap area could not be had; secondResult() is the
// heap formatting's result (the first result when the stack sufficed).
template <typename Ch, size_t StackCount>
class FormattedText {
 public:
  FormattedText(const Ch* format, va_list args, int heapFrom) {
    va_list again;
    va_copy(again, args);
    m_result = format ? formatBounded(m_stack, StackCount - 1, format, args) : -1;
    m_second = m_result;
    m_text = m_stack;
    if (m_result >= heapFrom) {
      size_t units = static_cast<size_t>(m_result) + 2;
      m_heap = static_cast<Ch*>(dlmSystem_mdlMalloc(units * sizeof(Ch)));
      m_text = m_heap;
      if (m_heap) m_second = formatBounded(m_heap, units - 1, format, again);
    }
    va_end(again);
  }
  ~FormattedText() { dlmSystem_mdlFree(m_heap); }
  FormattedText(const FormattedText&) = delete;
  FormattedText& operator=(const FormattedText&) = delete;

  int result() const { return m_result; }
  int secondResult() const { return m_second; }
  const Ch* text() const { return m_text; }

 private:
  Ch m_stack[StackCount];
  Ch* m_heap = nullptr;
  const Ch* m_text = nullptr;
  int m_result = -1;
  int m_second = -1;
};

// The platform's export guard: no exception crosses an exported function (the host's strings
// allocate with operator new).
using rt::guarded;

// The simple token scan: considers the first `limit` characters of src (0: all), passes over
// skip characters, then reads until a separator (consumed), a stop character (left in place) or
// the end, dropping remove characters; the token goes to dst (when given) with trailing trim
// characters removed. Returns the characters consumed; 0 without touching dst when the work
// copy cannot be had.
template <typename Ch>
size_t scanSimpleToken(Ch* dst, const Ch* src, const Ch* skip, const Ch* trim, const Ch* remove,
                       const Ch* separators, const Ch* stop, size_t limit) {
  if (!src) return 0;
  size_t len = limit ? lengthN(src, limit) : length(src);
  // The source is copied first so that dst may be the source itself.
  WorkBuffer<Ch, 512> work(len + 1);
  Ch* w = work.data();
  if (!w) return 0;
  std::memcpy(w, src, len * sizeof(Ch));
  if (dst) dst[0] = Ch(0);

  size_t pos = 0;
  while (pos < len && inSet(skip, w[pos])) ++pos;
  size_t out = 0;
  while (pos < len) {
    Ch c = w[pos];
    if (inSet(separators, c)) {
      ++pos;
      break;
    }
    if (inSet(stop, c)) break;
    ++pos;
    if (inSet(remove, c)) continue;
    if (dst) dst[out++] = c;
  }
  if (dst) {
    while (out > 0 && inSet(trim, dst[out - 1])) --out;
    dst[out] = Ch(0);
  }
  return pos;
}

}  // namespace qvText
