// nlHeap: NorlithLib's heap. The blocks come from the runtime's allocator; NorlithLib keeps the
// set of those it owns, so that it knows its live blocks and tells its own blocks from foreign
// ones. The library is linked with the linker's symbol wrapping of malloc, calloc, realloc and
// free, which sends every call of its own code (and of the PCRE code linked into it) here; other
// libraries in the process keep the runtime's functions. The toolkit code compiled into the
// library (the database layer and what it needs) takes its blocks from the host's allocator; the
// same wrapping sends those calls here too, so no NorlithLib block lives on the host's heap. The
// set is guarded by a mutex, so NorlithLib may be called from any thread.
#include "nlHeap.h"

#include <mutex>
#include <new>
#include <unordered_set>

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);
}

namespace {

struct Owned {
  std::mutex lock;
  std::unordered_set<void*> blocks;
};

// Never destroyed: blocks may still be freed while the process ends.
Owned& owned() {
  static Owned* o = new Owned;
  return *o;
}

// Records a block. A new block that cannot be recorded is given back and the call fails; a
// moved one (whose old block is gone) is handed out unrecorded, as a foreign block.
void* own(void* block, bool isNew) {
  if (!block) return nullptr;
  try {
    std::lock_guard<std::mutex> guard(owned().lock);
    owned().blocks.insert(block);
  } catch (...) {
    // Not rt::guarded: this runs inside the allocator, where a report would allocate again.
    if (isNew) {
      __real_free(block);
      return nullptr;
    }
  }
  return block;
}

void disown(void* block) {
  std::lock_guard<std::mutex> guard(owned().lock);
  owned().blocks.erase(block);
}

}  // namespace

extern "C" {

void* nlHeap_malloc(size_t size) { return own(__real_malloc(size), true); }

void* nlHeap_calloc(size_t count, size_t size) { return own(__real_calloc(count, size), true); }

void* nlHeap_realloc(void* block, size_t size) {
  if (!block) return nlHeap_malloc(size);
  if (size == 0) {
    nlHeap_free(block);
    return nullptr;
  }
  void* moved = __real_realloc(block, size);
  if (!moved) return nullptr;  // the old block stays, still owned
  disown(block);
  return own(moved, false);
}

void nlHeap_free(void* block) {
  if (!block) return;
  disown(block);
  __real_free(block);
}

int64_t nlHeap_getLiveBlockCount(void) {
  std::lock_guard<std::mutex> guard(owned().lock);
  return static_cast<int64_t>(owned().blocks.size());
}

// The wrapped runtime functions of NorlithLib's own code.
void* __wrap_malloc(size_t size) { return nlHeap_malloc(size); }
void* __wrap_calloc(size_t count, size_t size) { return nlHeap_calloc(count, size); }
void* __wrap_realloc(void* block, size_t size) { return nlHeap_realloc(block, size); }
void __wrap_free(void* block) { nlHeap_free(block); }

// The wrapped host-allocator functions of the toolkit code compiled into NorlithLib.
void* __wrap_dlmSystem_mdlMalloc(size_t size) { return nlHeap_malloc(size); }
void* __wrap_dlmSystem_mdlCalloc(size_t count, size_t size) { return nlHeap_calloc(count, size); }
void* __wrap_dlmSystem_mdlRealloc(void* block, size_t size) { return nlHeap_realloc(block, size); }
void __wrap_dlmSystem_mdlFree(void* block) { nlHeap_free(block); }

}  // extern "C"
