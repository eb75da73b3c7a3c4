// The host allocator: the heap every toolkit block comes from.
//
// Blocks from these functions belong to the host's heap and are released only with
// dlmSystem_mdlFree (a block from the runtime's malloc must not reach dlmSystem_mdlFree, nor a
// host block the runtime's free). The heap counts its live blocks so that tests can assert that
// a sequence of calls left the host heap balanced, and it can be told to fail, so that the
// out-of-memory paths of its callers can be exercised.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/text/HostTypes.h"

extern "C" {

// A new block of size bytes (a zero size gives a minimal block); null when the heap is exhausted.
void* dlmSystem_mdlMalloc(size_t size);
// A zeroed block of count * size bytes; null on overflow or when the heap is exhausted.
void* dlmSystem_mdlCalloc(size_t count, size_t size);
// Resizes a host block, keeping its contents; a null block allocates. On failure the block is
// left as it was and the result is null.
void* dlmSystem_mdlRealloc(void* block, size_t size);
// Releases a host block; null does nothing.
void dlmSystem_mdlFree(void* block);
// The size a live host block was allocated (or last resized) with.
size_t dlmSystem_getBlockSize(void const* block);
// A copy of a wide text on the host heap; null for a null text or an exhausted heap.
WCharP dlmSystem_wcsdup(WCharCP text);

// Test support: the number of host blocks allocated and not yet freed.
int64_t dlmSystem_getLiveBlockCount(void);
// Test support: let the next n allocations succeed and fail every one after them, until called
// again; a negative n turns the failures off.
void dlmSystem_failAllocationsAfter(int64_t n);

}  // extern "C"
