// DgnArena: the growable byte block that holds a model's element records.
//
// Unlike a std::vector it grows with realloc, which moves large blocks by remapping their pages
// instead of copying and touching them again, and it does not clear bytes it is about to
// overwrite; callers write every byte they add (records and their zero padding). Its base
// address is aligned for doubles. A large block asks the kernel for huge pages: a loaded drawing
// of hundreds of megabytes then takes a few hundred page faults instead of one per 4 KB page.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

class DgnArena {
 public:
  DgnArena() = default;
  DgnArena(DgnArena const&) = delete;
  DgnArena& operator=(DgnArena const&) = delete;
  DgnArena(DgnArena&& o) noexcept : m_data(o.m_data), m_size(o.m_size), m_capacity(o.m_capacity) {
    o.m_data = nullptr, o.m_size = o.m_capacity = 0;
  }
  DgnArena& operator=(DgnArena&& o) noexcept {
    if (this != &o) {
      std::free(m_data);
      m_data = o.m_data, m_size = o.m_size, m_capacity = o.m_capacity;
      o.m_data = nullptr, o.m_size = o.m_capacity = 0;
    }
    return *this;
  }
  ~DgnArena() { std::free(m_data); }

  uint8_t* data() { return m_data; }
  uint8_t const* data() const { return m_data; }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  void clear() { m_size = 0; }
  // New bytes are not initialised. Throws std::bad_alloc when memory runs out.
  void resize(size_t n) {
    if (n > m_capacity) grow(n);
    m_size = n;
  }
  void shrinkTo(size_t n) {
    if (n < m_size) m_size = n;
  }

 private:
  void grow(size_t n) {
    size_t capacity = m_capacity ? m_capacity : 4096;
    while (capacity < n) capacity += capacity / 2 + 4096;
    void* p = std::realloc(m_data, capacity);
    if (!p) throw std::bad_alloc();
    m_data = static_cast<uint8_t*>(p);
    m_capacity = capacity;
    adviseHugePages();
  }
  // Only a hint: where the kernel gives no huge pages the block stays as it is.
  void adviseHugePages() {
    constexpr uintptr_t kHuge = uintptr_t{2} << 20;
    if (m_capacity < 2 * kHuge) return;
    const auto begin = (reinterpret_cast<uintptr_t>(m_data) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<uintptr_t>(m_data) + m_capacity) & ~(kHuge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  }
  uint8_t* m_data = nullptr;
  size_t m_size = 0;
  size_t m_capacity = 0;
};
