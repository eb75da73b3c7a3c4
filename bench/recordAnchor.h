// The floor of a reader that builds its nodes as feature records: each node is a zeroed record
// of 27,312 bytes, so a reader writes at least that many bytes per node. The anchor clears as
// many records as the reader makes nodes, in records made once (the heap's own zeroing of a
// reused block is the same clear; fresh pages from the system cost more).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "MicroStation/Features/tree/feature.h"
#include "host/text/HostAlloc.h"

namespace benchAnchors {

class ClearedRecords {
 public:
  explicit ClearedRecords(size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (void* r = dlmSystem_mdlMalloc(sizeof(QVLIB_SYMBOLOGYFEATURE)))
        records_.push_back(static_cast<QVLIB_SYMBOLOGYFEATURE*>(r));
    clear();  // the pages are the program's before the timing starts
  }
  ~ClearedRecords() {
    for (QVLIB_SYMBOLOGYFEATURE* r : records_) dlmSystem_mdlFree(r);
  }
  ClearedRecords(ClearedRecords const&) = delete;
  ClearedRecords& operator=(ClearedRecords const&) = delete;
  size_t size() const { return records_.size(); }
  // Clears every record and sets a name, the flags and the id in each, as a reader's nodes.
  void clear() {
    int32_t id = 0;
    for (QVLIB_SYMBOLOGYFEATURE* r : records_) {
      std::memset(r, 0, sizeof *r);
      r->options.name[0] = 'f';
      r->id = id++;
    }
    asm volatile("" : : "g"(records_.data()) : "memory");  // the records count as used
  }

 private:
  std::vector<QVLIB_SYMBOLOGYFEATURE*> records_;
};

}  // namespace benchAnchors
