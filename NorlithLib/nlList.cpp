// nlList: NorlithLib's linked list under the prefix nlList_. The library carries the toolkit's
// list module (QVLIB/source/qvList/qvList.cpp, one of its toolkit sources, its qvList_ names kept
// inside by the version script), and each nlList_ function hands its call to the qvList_ function
// of the same name, so both lists are one code. Nodes and member data land on NorlithLib's heap
// because the library wraps the host allocator at link time (see CMakeLists.txt).
#include "nlList.h"

extern "C" {

QVLIB_LINKEDLISTNODE* nlList_create(uint64_t dataSize, uint32_t flags, int32_t userValue, int32_t count) {
  return qvList_create(dataSize, flags, userValue, count);
}
void nlList_destroy(QVLIB_LINKEDLISTNODE** list) { qvList_destroy(list); }
void nlList_destroyExt(QVLIB_LINKEDLISTNODE** list, QVLIST_FREE_FUNC freeData) { qvList_destroyExt(list, freeData); }
int nlList_freeNode(QVLIB_LINKEDLISTNODE* node) { return qvList_freeNode(node); }
int nlList_freeNodeExt(QVLIB_LINKEDLISTNODE* node, QVLIST_FREE_FUNC freeData) {
  return qvList_freeNodeExt(node, freeData);
}
int32_t nlList_getSize(QVLIB_LINKEDLISTNODE* list) { return qvList_getSize(list); }
void* nlList_getMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t index) {
  return qvList_getMemberByIndex(list, index);
}
QVLIB_LINKEDLISTNODE* nlList_getNodeByIndex(QVLIB_LINKEDLISTNODE* list, int32_t index) {
  return qvList_getNodeByIndex(list, index);
}
QVLIB_LINKEDLISTNODE* nlList_getLastChildNode(QVLIB_LINKEDLISTNODE* node) { return qvList_getLastChildNode(node); }
QVLIB_LINKEDLISTNODE* nlList_getLastSiblingNode(QVLIB_LINKEDLISTNODE* node) {
  return qvList_getLastSiblingNode(node);
}
int nlList_insertAfterMemberIndex(QVLIB_LINKEDLISTNODE* list, int32_t index, int32_t count, const void* data) {
  return qvList_insertAfterMemberIndex(list, index, count, data);
}
int nlList_deleteMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t count, int32_t index) {
  return qvList_deleteMemberByIndex(list, count, index);
}
int nlList_deleteMemberByIndexExt(QVLIB_LINKEDLISTNODE* list, int32_t count, int32_t index,
                                  QVLIST_FREE_FUNC freeData) {
  return qvList_deleteMemberByIndexExt(list, count, index, freeData);
}
int nlList_moveMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t from, int32_t to) {
  return qvList_moveMemberByIndex(list, from, to);
}
int nlList_setMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t index, const void* data) {
  return qvList_setMemberByIndex(list, index, data);
}
int nlList_swapMembersByIndex(QVLIB_LINKEDLISTNODE* list, int32_t a, int32_t b) {
  return qvList_swapMembersByIndex(list, a, b);
}
int nlList_swapMembersByNode(QVLIB_LINKEDLISTNODE* node, QVLIB_LINKEDLISTNODE* following) {
  return qvList_swapMembersByNode(node, following);
}
QVLIB_LINKEDLISTNODE* nlList_processMembers(QVLIB_LINKEDLISTNODE* list, QVLIST_PROCESS_FUNC callback,
                                            void* context) {
  return qvList_processMembers(list, callback, context);
}
QVLIB_LINKEDLISTNODE* nlList_search(QVLIB_LINKEDLISTNODE* list, QVLIST_PROCESS_FUNC callback, void* context) {
  return qvList_search(list, callback, context);
}
void* nlList_searchForData(QVLIB_LINKEDLISTNODE* list, QVLIST_PROCESS_FUNC callback, void* context) {
  return qvList_searchForData(list, callback, context);
}
int nlList_sort(QVLIB_LINKEDLISTNODE* list, QVLIST_COMPARE_FUNC compare, void* context) {
  return qvList_sort(list, compare, context);
}
int nlList_sortExt(QVLIB_LINKEDLISTNODE* list, QVLIST_COMPARE_FUNC compare, void* context, int mode) {
  return qvList_sortExt(list, compare, context, mode);
}

}  // extern "C"
