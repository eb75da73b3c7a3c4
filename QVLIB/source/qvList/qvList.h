// qvList: the toolkit's linked list, which can also be a tree.
//
// A list is its head node (made by qvList_create, flag QVLIST_FLAG_HEAD). Top-level members
// follow the head on its level through next links; any node may hold a child list (firstChild),
// whose nodes point back to it through parent. Nodes are numbered depth first from the head:
// the head is 0, then each node is followed by its child list before its next node, so children
// are counted too. Every member owns a copy of dataSize bytes of its data on the host heap (or no
// data); the list frees it with the node, after the caller's free callback, when one is given,
// has released what the record owns. Status results are 0 and 32768.
#pragma once

#include <cstdarg>
#include <cstdint>

extern "C" {

// The node layout is part of a shipped library's interface: fields, order and widths are fixed.
typedef struct QVLIB_LINKEDLISTNODE {
  struct QVLIB_LINKEDLISTNODE* prev;        // previous node on the level; null for a head or a first child
  struct QVLIB_LINKEDLISTNODE* next;        // next node on the level
  struct QVLIB_LINKEDLISTNODE* parent;      // the node whose child list this is; null on the top level
  struct QVLIB_LINKEDLISTNODE* firstChild;  // first node of the child list
  uint64_t dataSize;                        // bytes of each member's data record
  uint32_t flags;                           // QVLIST_FLAG_*; other bits are the caller's
  int32_t userValue;                        // the caller's value, copied to new members
  void* data;                               // the member's own copy, or null
} QVLIB_LINKEDLISTNODE;

enum {
  QVLIST_FLAG_CHILDREN = 4,  // child nodes may be added (qvList_insertChildNode)
  QVLIST_FLAG_HEAD = 8,      // the node is a list head
};

enum { QVLIST_SORT_CHILDREN = 4 };  // qvList_sortExt mode that sorts every child list too

// Walk callback: non-zero stops the walk at that node. The head's data is null.
typedef int (*QVLIST_PROCESS_FUNC)(void* data, void* context);
// Walk callback of the variadic walks: receives the walk's arguments, from the first, each call.
typedef int (*QVLIST_PROCESSV_FUNC)(void* data, va_list args);
// Sort callback: sets *swap non-zero to exchange node and next; a non-zero result ends the sort.
typedef int (*QVLIST_COMPARE_FUNC)(int* swap, QVLIB_LINKEDLISTNODE* node,
                                   QVLIB_LINKEDLISTNODE* next, void* context);
// Free callback: releases what a data record owns; the record itself is freed by the list.
typedef void (*QVLIST_FREE_FUNC)(void* data);

// A new head (flags plus QVLIST_FLAG_HEAD) with count empty members; null when the head or one
// of the members cannot be allocated.
QVLIB_LINKEDLISTNODE* qvList_create(uint64_t dataSize, uint32_t flags, int32_t userValue,
                                    int32_t count);

// Inserts count members after node number index (after the head for 0, after the last node of
// the head's level when there is no such node, for example -1), each with its own copy of data
// (no data when data is null). New members take the anchor's dataSize, userValue, flags without
// the head flag, and its parent. 32768 for a null list, a count below 1 or an exhausted heap (the
// members inserted so far stay, the list well formed).
int qvList_insertAfterMemberIndex(QVLIB_LINKEDLISTNODE* list, int32_t index, int32_t count,
                                  const void* data);
// Inserts one member right after node, on node's level, with its own copy of data (as
// qvList_insertAfterMemberIndex with one member, without looking the anchor up). The new node;
// null for a null node or an exhausted heap.
QVLIB_LINKEDLISTNODE* qvList_insertAfterNode(QVLIB_LINKEDLISTNODE* node, const void* data);
// As qvList_insertAfterNode, with a data record of the list's data size that the caller fills
// (its bytes are not set): for large records built in place rather than copied in.
QVLIB_LINKEDLISTNODE* qvList_insertAfterNodeToFill(QVLIB_LINKEDLISTNODE* node);
// Adds a child under parent: after its last child when last is set and it has children, else as
// its first child. The new node; null when the list lacks QVLIST_FLAG_CHILDREN, an argument is
// null or the heap is exhausted.
QVLIB_LINKEDLISTNODE* qvList_insertChildNode(QVLIB_LINKEDLISTNODE* list,
                                             QVLIB_LINKEDLISTNODE* parent, int last,
                                             const void* data);

// Number of members: every node after the head, children included; 0 for null.
int32_t qvList_getSize(QVLIB_LINKEDLISTNODE* list);
// Node number index (0 the head); null when absent or index is negative.
QVLIB_LINKEDLISTNODE* qvList_getNodeByIndex(QVLIB_LINKEDLISTNODE* list, int32_t index);
// Data of node number index; null when absent or without data.
void* qvList_getMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t index);
// Replaces the data of node number index by a copy of data (no data when null); data may be the
// member's own record. 32768 when the node is absent or the copy cannot be allocated (the old
// data then stays).
int qvList_setMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t index, const void* data);

// Deletes the node at number index count times (each deletion moves the next node to that
// number). The last qvList_deleteNode result; 32768 for a null list, a count below 1, an index
// below 1 or when no node is left at that number.
int qvList_deleteMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t count, int32_t index);
int qvList_deleteMemberByIndexExt(QVLIB_LINKEDLISTNODE* list, int32_t count, int32_t index,
                                  QVLIST_FREE_FUNC freeData);
// Deletes every member, children before their parents, keeping the head; 32768 for a null or
// empty list.
int qvList_deleteAllMembers(QVLIB_LINKEDLISTNODE* list);
// Unlinks and frees one node. A node with children is refused with a critical message box and
// 32768; 32768 for null.
int qvList_deleteNode(QVLIB_LINKEDLISTNODE* node, QVLIST_FREE_FUNC freeData);
// Frees a node and its data without unlinking it; 32768 for null.
int qvList_freeNode(QVLIB_LINKEDLISTNODE* node);
int qvList_freeNodeExt(QVLIB_LINKEDLISTNODE* node, QVLIST_FREE_FUNC freeData);
// Frees every node from *list along its level, child lists included, and sets *list to null.
void qvList_destroy(QVLIB_LINKEDLISTNODE** list);
void qvList_destroyExt(QVLIB_LINKEDLISTNODE** list, QVLIST_FREE_FUNC freeData);

// Moves member from (with its children) to just after member to, onto to's level. 32768 when
// either is absent or to lies inside from's child lists; 0 without change when either is the head
// or they are the same.
int qvList_moveMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t from, int32_t to);
// Exchange the places of two members (each with its children). 32768 when either is null or a
// head, or one lies inside the other's child lists.
int qvList_swapMembersByIndex(QVLIB_LINKEDLISTNODE* list, int32_t a, int32_t b);
int qvList_swapMembersByNode(QVLIB_LINKEDLISTNODE* node, QVLIB_LINKEDLISTNODE* following);

// Calls callback (data, context) for each node depth first from list along its level, the head
// first; the first node for which it returned non-zero, else null.
QVLIB_LINKEDLISTNODE* qvList_processMembers(QVLIB_LINKEDLISTNODE* list,
                                            QVLIST_PROCESS_FUNC callback, void* context);
// The same with the variable arguments as context; null for a null list or callback.
QVLIB_LINKEDLISTNODE* qvList_processMembersV(QVLIST_PROCESSV_FUNC callback,
                                             QVLIB_LINKEDLISTNODE* list, ...);
QVLIB_LINKEDLISTNODE* qvList_processMembersVAList(QVLIST_PROCESSV_FUNC callback,
                                                  QVLIB_LINKEDLISTNODE* list, va_list args);
// qvList_processMembers when list and callback are given, else null; the node or its data.
QVLIB_LINKEDLISTNODE* qvList_search(QVLIB_LINKEDLISTNODE* list, QVLIST_PROCESS_FUNC callback,
                                    void* context);
void* qvList_searchForData(QVLIB_LINKEDLISTNODE* list, QVLIST_PROCESS_FUNC callback,
                           void* context);

// The last node of node's level; null for null.
QVLIB_LINKEDLISTNODE* qvList_getLastSiblingNode(QVLIB_LINKEDLISTNODE* node);
// The deepest first descendant (node itself without children); null for null.
QVLIB_LINKEDLISTNODE* qvList_getLastChildNode(QVLIB_LINKEDLISTNODE* node);
// The first node, depth first, whose data is the given block itself (pointers are compared, not
// contents), or that node's data; null when none holds it or an argument is null.
QVLIB_LINKEDLISTNODE* qvList_getNodeByUserDataP(QVLIB_LINKEDLISTNODE* list, const void* data);
void* qvList_getMemberByUserDataP(QVLIB_LINKEDLISTNODE* list, const void* data);

// Sorts the level of list by neighbour exchanges, stepping back after each exchange so the level
// ends fully ordered by compare; mode QVLIST_SORT_CHILDREN (the plain sort) sorts every child
// list first. The head is compared too (its data is null) and must never be exchanged. 0, or the
// first non-zero status of compare or of an exchange; 32768 for a null list.
int qvList_sort(QVLIB_LINKEDLISTNODE* list, QVLIST_COMPARE_FUNC compare, void* context);
int qvList_sortExt(QVLIB_LINKEDLISTNODE* list, QVLIST_COMPARE_FUNC compare, void* context,
                   int mode);

}  // extern "C"
