// nlList: NorlithLib's linked list and tree: the toolkit list of qvList.h under the prefix
// nlList_. Each function behaves as the qvList_ function of the same name on the same
// QVLIB_LINKEDLISTNODE nodes, except that nodes and member data live on NorlithLib's heap, so
// a list made here is destroyed here (nlList_destroy, nlList_destroyExt, nlList_freeNode,
// nlList_freeNodeExt). The toolkit's deleteNode, getMemberByUserDataP, getNodeByUserDataP,
// insertChildNode, deleteAllMembers, processMembersV and processMembersVAList have no
// counterpart.
#pragma once

#include "qvList/qvList.h"

extern "C" {

QVLIB_LINKEDLISTNODE* nlList_create(uint64_t dataSize, uint32_t flags, int32_t userValue,
                                    int32_t count);
void nlList_destroy(QVLIB_LINKEDLISTNODE** list);
void nlList_destroyExt(QVLIB_LINKEDLISTNODE** list, QVLIST_FREE_FUNC freeData);
int nlList_freeNode(QVLIB_LINKEDLISTNODE* node);
int nlList_freeNodeExt(QVLIB_LINKEDLISTNODE* node, QVLIST_FREE_FUNC freeData);
int32_t nlList_getSize(QVLIB_LINKEDLISTNODE* list);
void* nlList_getMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t index);
QVLIB_LINKEDLISTNODE* nlList_getNodeByIndex(QVLIB_LINKEDLISTNODE* list, int32_t index);
QVLIB_LINKEDLISTNODE* nlList_getLastChildNode(QVLIB_LINKEDLISTNODE* node);
QVLIB_LINKEDLISTNODE* nlList_getLastSiblingNode(QVLIB_LINKEDLISTNODE* node);
int nlList_insertAfterMemberIndex(QVLIB_LINKEDLISTNODE* list, int32_t index, int32_t count,
                                  const void* data);
int nlList_deleteMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t count, int32_t index);
int nlList_deleteMemberByIndexExt(QVLIB_LINKEDLISTNODE* list, int32_t count, int32_t index,
                                  QVLIST_FREE_FUNC freeData);
int nlList_moveMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t from, int32_t to);
int nlList_setMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t index, const void* data);
int nlList_swapMembersByIndex(QVLIB_LINKEDLISTNODE* list, int32_t a, int32_t b);
int nlList_swapMembersByNode(QVLIB_LINKEDLISTNODE* node, QVLIB_LINKEDLISTNODE* following);
QVLIB_LINKEDLISTNODE* nlList_processMembers(QVLIB_LINKEDLISTNODE* list,
                                            QVLIST_PROCESS_FUNC callback, void* context);
QVLIB_LINKEDLISTNODE* nlList_search(QVLIB_LINKEDLISTNODE* list, QVLIST_PROCESS_FUNC callback,
                                    void* context);
void* nlList_searchForData(QVLIB_LINKEDLISTNODE* list, QVLIST_PROCESS_FUNC callback,
                           void* context);
int nlList_sort(QVLIB_LINKEDLISTNODE* list, QVLIST_COMPARE_FUNC compare, void* context);
int nlList_sortExt(QVLIB_LINKEDLISTNODE* list, QVLIST_COMPARE_FUNC compare, void* context,
                   int mode);

}  // extern "C"
