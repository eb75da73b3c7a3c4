// nlHeap: NorlithLib's own heap.
//
// Every block that NorlithLib's code takes (malloc, calloc, realloc, and the host-allocator calls
// of the toolkit code it carries; the library is linked so that those calls reach these
// functions) is counted as NorlithLib's until NorlithLib frees it. Blocks go back only through
// the library's own free functions (nlStringDynamic_free*, nlString_freeNarrow,
// nlMath_freeIntList, nlMisc_freeBuffer, nlDomain_freeAllUsers, nlRegex_destroy, nlList_destroy,
// qvDBWin_freeSQLDADescriptor*, qvDBUtils_freeList, ...), never the caller's allocator: a
// block the caller frees itself stays counted. A block NorlithLib's code frees that came from
// elsewhere (a runtime function's result) is released as the runtime's own.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

void* nlHeap_malloc(size_t size);
void* nlHeap_calloc(size_t count, size_t size);
void* nlHeap_realloc(void* block, size_t size);
void nlHeap_free(void* block);

// Test support: the number of NorlithLib blocks allocated and not yet freed by NorlithLib.
int64_t nlHeap_getLiveBlockCount(void);

}  // extern "C"
