// Little-endian byte writer and bounds-checked reader for the design-file streams.
//
// The reader never reads past its buffer: a short buffer, an impossible count or a string that
// runs past the end raises dgnBytes::Damaged with a sentence naming the field, which the file
// reader turns into DGN_FILE_DAMAGED. The exception never leaves the document model's modules.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/text/HostStrings.h"

namespace dgnBytes {

struct Damaged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Writer {
 public:
  std::vector<uint8_t>& bytes() { return m_buf; }
  template <typename T>
  void put(T v) {
    size_t at = m_buf.size();
    m_buf.resize(at + sizeof(T));
    std::memcpy(m_buf.data() + at, &v, sizeof(T));
  }
  void raw(void const* data, size_t n) {
    if (!n) return;
    auto const* b = static_cast<uint8_t const*>(data);
    m_buf.insert(m_buf.end(), b, b + n);
  }
  void str(WString const& s) {
    put<uint32_t>(uint32_t(s.size()));
    raw(s.c_str(), s.size() * 2);
  }
  void blob(std::vector<uint8_t> const& b) {
    put<uint32_t>(uint32_t(b.size()));
    raw(b.data(), b.size());
  }

 private:
  std::vector<uint8_t> m_buf;
};

class Reader {
 public:
  Reader(uint8_t const* data, size_t size) : m_p(data), m_n(size) {}
  template <typename T>
  T get(char const* what) {
    need(sizeof(T), what);
    T v;
    std::memcpy(&v, m_p + m_at, sizeof(T));
    m_at += sizeof(T);
    return v;
  }
  void raw(void* out, size_t n, char const* what) {
    need(n, what);
    if (n) std::memcpy(out, m_p + m_at, n);
    m_at += n;
  }
  WString str(char const* what) {
    uint32_t units = get<uint32_t>(what);
    need(size_t(units) * 2, what);
    std::u16string s(units, u'\0');
    if (units) std::memcpy(s.data(), m_p + m_at, size_t(units) * 2);
    m_at += size_t(units) * 2;
    return WString(std::u16string_view(s));
  }
  std::vector<uint8_t> blob(char const* what) {
    uint32_t n = get<uint32_t>(what);
    need(n, what);
    std::vector<uint8_t> b(m_p + m_at, m_p + m_at + n);
    m_at += n;
    return b;
  }
  // A count of records of at least minRecordBytes each that must fit in what is left.
  uint32_t count(size_t minRecordBytes, char const* what) {
    uint32_t n = get<uint32_t>(what);
    if (minRecordBytes && size_t(n) > remaining() / minRecordBytes)
      throw Damaged(std::string(what) + " count exceeds the stream");
    return n;
  }
  size_t remaining() const { return m_n - m_at; }
  void end(char const* what) {
    if (m_at != m_n) throw Damaged(std::string(what) + " has unexpected bytes at its end");
  }

 private:
  void need(size_t n, char const* what) {
    if (n > m_n - m_at) throw Damaged(std::string(what) + " runs past the end of its stream");
  }
  uint8_t const* m_p;
  size_t m_n;
  size_t m_at = 0;
};

}  // namespace dgnBytes
