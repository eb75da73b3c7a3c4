// nlList: the toolkit's list module (QVLIB/source/qvList/qvList.cpp) compiled again into
// NorlithLib under the prefix nlList_. The names below are renamed before the toolkit source is
// read: its exported functions become nlList_ (or, without a counterpart, hidden norlithList_)
// functions, its host-heap calls NorlithLib's heap, and its one message box goes to the host's
// message box directly. The list code itself is not copied, so both lists behave alike.
#include "nlHeap.h"

#define qvList_create nlList_create
#define qvList_destroy nlList_destroy
#define qvList_destroyExt nlList_destroyExt
#define qvList_freeNode nlList_freeNode
#define qvList_freeNodeExt nlList_freeNodeExt
#define qvList_getSize nlList_getSize
#define qvList_getMemberByIndex nlList_getMemberByIndex
#define qvList_getNodeByIndex nlList_getNodeByIndex
#define qvList_getLastChildNode nlList_getLastChildNode
#define qvList_getLastSiblingNode nlList_getLastSiblingNode
#define qvList_insertAfterMemberIndex nlList_insertAfterMemberIndex
#define qvList_deleteMemberByIndex nlList_deleteMemberByIndex
#define qvList_deleteMemberByIndexExt nlList_deleteMemberByIndexExt
#define qvList_moveMemberByIndex nlList_moveMemberByIndex
#define qvList_setMemberByIndex nlList_setMemberByIndex
#define qvList_swapMembersByIndex nlList_swapMembersByIndex
#define qvList_swapMembersByNode nlList_swapMembersByNode
#define qvList_processMembers nlList_processMembers
#define qvList_search nlList_search
#define qvList_searchForData nlList_searchForData
#define qvList_sort nlList_sort
#define qvList_sortExt nlList_sortExt
// No counterpart in NorlithLib's interface; kept out of its exports.
#define qvList_deleteNode norlithList_deleteNode
#define qvList_deleteAllMembers norlithList_deleteAllMembers
#define qvList_insertChildNode norlithList_insertChildNode
#define qvList_getNodeByUserDataP norlithList_getNodeByUserDataP
#define qvList_getMemberByUserDataP norlithList_getMemberByUserDataP
#define qvList_processMembersV norlithList_processMembersV
#define qvList_processMembersVAList norlithList_processMembersVAList
// NorlithLib's heap for nodes and member data.
#define dlmSystem_mdlMalloc nlHeap_malloc
#define dlmSystem_mdlCalloc nlHeap_calloc
#define dlmSystem_mdlRealloc nlHeap_realloc
#define dlmSystem_mdlFree nlHeap_free
#define dlmSystem_wcsdup norlithList_wcsdup
#define dlmSystem_getLiveBlockCount norlithList_getLiveBlockCount
#define dlmSystem_failAllocationsAfter norlithList_failAllocationsAfter
// The toolkit's message-box wrapper is the host's message box.
#define qvDialog_openMessageBox mdlDialog_openMessageBox

#include "qvList/qvList.cpp"

// Read last, so the compiler holds the renamed definitions against NorlithLib's header.
#include "nlList.h"
