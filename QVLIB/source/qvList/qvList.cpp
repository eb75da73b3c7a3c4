// qvList: the toolkit's linked list of owned data records, which can also form a tree.
//
// Design notes. Invariants that every function keeps:
//   - a level is a chain of next/prev links; the first node of a level has no prev;
//   - the head (QVLIST_FLAG_HEAD) is the first node of the top level, has no parent, and is never
//     deleted, moved or exchanged by a member operation;
//   - every node of a child list points to the owning node through parent, and that node's
//     firstChild is the first node of the chain;
//   - a member's data is null or its own host-heap block of dataSize bytes.
// The depth-first order (node, its child list, its next node) defines member numbers, walks and
// searches alike; walkLevel is its one implementation. Nodes and data come from the host
// allocator. All calls come from the host's application thread.
#include "qvList/qvList.h"

#include <cstddef>
#include <cstring>

#include "host/text/HostAlloc.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"

static_assert(offsetof(QVLIB_LINKEDLISTNODE, prev) == 0);
static_assert(offsetof(QVLIB_LINKEDLISTNODE, dataSize) == 4 * sizeof(void*));
static_assert(offsetof(QVLIB_LINKEDLISTNODE, flags) == 4 * sizeof(void*) + 8);
static_assert(offsetof(QVLIB_LINKEDLISTNODE, userValue) == 4 * sizeof(void*) + 12);
static_assert(offsetof(QVLIB_LINKEDLISTNODE, data) == 4 * sizeof(void*) + 16);

namespace {

using Node = QVLIB_LINKEDLISTNODE;

using qv::kError;
constexpr char16_t kParentDeleteMessage[] = u"QVLIB ERROR:\nCan't delete parent nodes";
constexpr int kParentDeleteBox = DIALOGID_MsgBoxLarge;

bool isHead(const Node* node) { return (node->flags & QVLIST_FLAG_HEAD) != 0; }

// Visits node and the rest of its level depth first; the first node for which visit is true.
template <class Visit>
Node* walkLevel(Node* node, Visit& visit) {
  for (; node; node = node->next) {
    if (visit(node)) return node;
    if (Node* found = walkLevel(node->firstChild, visit)) return found;
  }
  return nullptr;
}

// A heap copy of dataSize bytes of data; *ok false when it cannot be allocated.
void* copyData(uint64_t dataSize, const void* data, bool* ok) {
  *ok = true;
  if (!data) return nullptr;
  void* copy = dlmSystem_mdlMalloc(static_cast<size_t>(dataSize));
  if (!copy) {
    *ok = false;
    return nullptr;
  }
  std::memcpy(copy, data, static_cast<size_t>(dataSize));
  return copy;
}

// A new unlinked node that inherits dataSize, userValue and flags (without the head flag) from
// model, with a copy of data; null when the heap is exhausted.
Node* newNode(const Node* model, Node* parent, const void* data) {
  Node* node = static_cast<Node*>(dlmSystem_mdlCalloc(1, sizeof(Node)));
  if (!node) return nullptr;
  node->dataSize = model->dataSize;
  node->flags = model->flags & ~static_cast<uint32_t>(QVLIST_FLAG_HEAD);
  node->userValue = model->userValue;
  node->parent = parent;
  bool ok = false;
  node->data = copyData(node->dataSize, data, &ok);
  if (!ok) {
    dlmSystem_mdlFree(node);
    return nullptr;
  }
  return node;
}

void linkAfter(Node* anchor, Node* node) {
  node->prev = anchor;
  node->next = anchor->next;
  node->parent = anchor->parent;
  if (anchor->next) anchor->next->prev = node;
  anchor->next = node;
}

// Takes node (with its children) out of its level.
void unlink(Node* node) {
  if (node->parent && node->parent->firstChild == node) {
    node->parent->firstChild = node->next;
    if (node->next) node->next->parent = node->parent;
  }
  if (node->prev) node->prev->next = node->next;
  if (node->next) node->next->prev = node->prev;
  node->prev = nullptr;
  node->next = nullptr;
}

// True when inner lies in the child lists of outer.
bool isInside(Node* outer, Node* inner) {
  auto same = [inner](Node* n) { return n == inner; };
  return walkLevel(outer->firstChild, same) != nullptr;
}

// Exchanges node with following, the node directly after it on its level.
void swapNeighbours(Node* node, Node* following) {
  Node* before = node->prev;
  Node* after = following->next;
  if (node->parent && node->parent->firstChild == node) node->parent->firstChild = following;
  following->parent = node->parent;
  following->prev = before;
  if (before) before->next = following;
  following->next = node;
  node->prev = following;
  node->next = after;
  if (after) after->prev = node;
}

struct Place {
  Node* prev;
  Node* next;
  Node* parent;
};

// Puts node into a place recorded before the exchange.
void occupy(Node* node, const Place& place) {
  node->prev = place.prev;
  node->next = place.next;
  node->parent = place.parent;
  if (place.prev)
    place.prev->next = node;
  else if (place.parent)
    place.parent->firstChild = node;
  if (place.next) place.next->prev = node;
}

// Exchanges the places of two members, each with its child lists.
int exchange(Node* a, Node* b) {
  if (!a || !b || isHead(a) || isHead(b)) return kError;
  if (a == b) return 0;
  if (a->next == b) {
    swapNeighbours(a, b);
    return 0;
  }
  if (b->next == a) {
    swapNeighbours(b, a);
    return 0;
  }
  if (isInside(a, b) || isInside(b, a)) return kError;
  const Place placeA{a->prev, a->next, a->parent};
  const Place placeB{b->prev, b->next, b->parent};
  occupy(a, placeB);
  occupy(b, placeA);
  return 0;
}

void destroyLevel(Node* node, QVLIST_FREE_FUNC freeData) {
  while (node) {
    Node* next = node->next;
    destroyLevel(node->firstChild, freeData);
    qvList_freeNodeExt(node, freeData);
    node = next;
  }
}

int sortLevel(Node* node, QVLIST_COMPARE_FUNC compare, void* context, int mode) {
  while (node) {
    if (mode == QVLIST_SORT_CHILDREN && node->firstChild) {
      if (int status = sortLevel(node->firstChild, compare, context, mode)) return status;
    }
    Node* next = node->next;
    if (!next) break;
    int swap = 0;
    if (compare) {
      if (int status = compare(&swap, node, next, context)) return status;
    }
    if (!swap) {
      node = next;
      continue;
    }
    if (int status = qvList_swapMembersByNode(node, next)) return status;
    // Step back: the node that moved forward meets its new previous node.
    node = next->prev ? next->prev : next;
  }
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT QVLIB_LINKEDLISTNODE* qvList_create(uint64_t dataSize, uint32_t flags, int32_t userValue,
                                    int32_t count) {
  Node* head = static_cast<Node*>(dlmSystem_mdlCalloc(1, sizeof(Node)));
  if (!head) return nullptr;
  head->dataSize = dataSize;
  head->flags = flags | QVLIST_FLAG_HEAD;
  head->userValue = userValue;
  // A list short of the members asked for is not handed out as a success.
  if (count > 0 && qvList_insertAfterMemberIndex(head, 0, count, nullptr) != 0)
    qvList_destroy(&head);
  return head;
}

QV_EXPORT int qvList_insertAfterMemberIndex(QVLIB_LINKEDLISTNODE* list, int32_t index, int32_t count,
                                  const void* data) {
  if (!list || count <= 0) return kError;
  Node* anchor = qvList_getNodeByIndex(list, index);
  if (!anchor) anchor = qvList_getLastSiblingNode(list);
  Node* previous = anchor;
  for (int32_t i = 0; i < count; ++i) {
    // New members join the anchor's level, so they belong to the anchor's parent.
    Node* node = newNode(anchor, anchor->parent, data);
    if (!node) return kError;
    linkAfter(previous, node);
    previous = node;
  }
  return 0;
}

QV_EXPORT QVLIB_LINKEDLISTNODE* qvList_insertAfterNode(QVLIB_LINKEDLISTNODE* node, const void* data) {
  if (!node) return nullptr;
  Node* added = newNode(node, node->parent, data);
  if (added) linkAfter(node, added);
  return added;
}

QV_EXPORT QVLIB_LINKEDLISTNODE* qvList_insertAfterNodeToFill(QVLIB_LINKEDLISTNODE* node) {
  if (!node || node->dataSize == 0) return nullptr;
  Node* added = newNode(node, node->parent, nullptr);
  if (!added) return nullptr;
  added->data = dlmSystem_mdlMalloc(static_cast<size_t>(added->dataSize));
  if (!added->data) {
    dlmSystem_mdlFree(added);
    return nullptr;
  }
  linkAfter(node, added);
  return added;
}

QV_EXPORT QVLIB_LINKEDLISTNODE* qvList_insertChildNode(QVLIB_LINKEDLISTNODE* list,
                                             QVLIB_LINKEDLISTNODE* parent, int last,
                                             const void* data) {
  if (!list || !parent || !(list->flags & QVLIST_FLAG_CHILDREN)) return nullptr;
  Node* node = newNode(parent, parent, data);
  if (!node) return nullptr;
  if (last && parent->firstChild) {
    linkAfter(qvList_getLastSiblingNode(parent->firstChild), node);
  } else {
    node->next = parent->firstChild;
    if (node->next) node->next->prev = node;
    parent->firstChild = node;
  }
  return node;
}

QV_EXPORT int32_t qvList_getSize(QVLIB_LINKEDLISTNODE* list) {
  int32_t nodes = 0;
  auto count = [&nodes](Node*) {
    ++nodes;
    return false;
  };
  walkLevel(list, count);
  return nodes > 0 ? nodes - 1 : 0;
}

QV_EXPORT QVLIB_LINKEDLISTNODE* qvList_getNodeByIndex(QVLIB_LINKEDLISTNODE* list, int32_t index) {
  if (!list || index < 0) return nullptr;
  int32_t number = 0;
  auto numbered = [&number, index](Node*) { return number++ == index; };
  return walkLevel(list, numbered);
}

QV_EXPORT void* qvList_getMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t index) {
  Node* node = qvList_getNodeByIndex(list, index);
  return node ? node->data : nullptr;
}

QV_EXPORT int qvList_setMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t index, const void* data) {
  Node* node = qvList_getNodeByIndex(list, index);
  if (!node) return kError;
  // Copy before releasing: data may be the member's own record.
  bool ok = false;
  void* copy = copyData(node->dataSize, data, &ok);
  if (!ok) return kError;
  dlmSystem_mdlFree(node->data);
  node->data = copy;
  return 0;
}

QV_EXPORT int qvList_deleteMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t count, int32_t index) {
  return qvList_deleteMemberByIndexExt(list, count, index, nullptr);
}

QV_EXPORT int qvList_deleteMemberByIndexExt(QVLIB_LINKEDLISTNODE* list, int32_t count, int32_t index,
                                  QVLIST_FREE_FUNC freeData) {
  if (!list || count <= 0 || index < 1) return kError;
  int status = kError;
  for (int32_t i = 0; i < count; ++i) {
    Node* node = qvList_getNodeByIndex(list, index);
    if (!node) return kError;
    status = qvList_deleteNode(node, freeData);
    if (status != 0) break;
  }
  return status;
}

QV_EXPORT int qvList_deleteAllMembers(QVLIB_LINKEDLISTNODE* list) {
  Node* first = qvList_getNodeByIndex(list, 1);
  if (!first) return kError;
  int status = 0;
  for (; first; first = qvList_getNodeByIndex(list, 1)) {
    // Children go before their parent, which would otherwise refuse deletion for ever.
    status = qvList_deleteNode(qvList_getLastChildNode(first), nullptr);
    if (status != 0) break;
  }
  return status;
}

QV_EXPORT int qvList_deleteNode(QVLIB_LINKEDLISTNODE* node, QVLIST_FREE_FUNC freeData) {
  if (!node) return kError;
  if (node->firstChild) {
    qvDialog_openMessageBox(kParentDeleteBox, kParentDeleteMessage, MessageBoxIconType_Critical);
    return kError;
  }
  unlink(node);
  return qvList_freeNodeExt(node, freeData);
}

QV_EXPORT int qvList_freeNode(QVLIB_LINKEDLISTNODE* node) { return qvList_freeNodeExt(node, nullptr); }

QV_EXPORT int qvList_freeNodeExt(QVLIB_LINKEDLISTNODE* node, QVLIST_FREE_FUNC freeData) {
  if (!node) return kError;
  if (node->data && freeData) freeData(node->data);
  dlmSystem_mdlFree(node->data);
  dlmSystem_mdlFree(node);
  return 0;
}

QV_EXPORT void qvList_destroy(QVLIB_LINKEDLISTNODE** list) { qvList_destroyExt(list, nullptr); }

QV_EXPORT void qvList_destroyExt(QVLIB_LINKEDLISTNODE** list, QVLIST_FREE_FUNC freeData) {
  if (!list) return;
  destroyLevel(*list, freeData);
  *list = nullptr;
}

QV_EXPORT int qvList_moveMemberByIndex(QVLIB_LINKEDLISTNODE* list, int32_t from, int32_t to) {
  Node* moving = qvList_getNodeByIndex(list, from);
  Node* anchor = qvList_getNodeByIndex(list, to);
  if (!moving || !anchor) return kError;
  if (isHead(moving) || isHead(anchor) || moving == anchor) return 0;
  // A node cannot follow a node of its own child lists.
  if (isInside(moving, anchor)) return kError;
  unlink(moving);
  linkAfter(anchor, moving);
  return 0;
}

QV_EXPORT int qvList_swapMembersByIndex(QVLIB_LINKEDLISTNODE* list, int32_t a, int32_t b) {
  return exchange(qvList_getNodeByIndex(list, a), qvList_getNodeByIndex(list, b));
}

QV_EXPORT int qvList_swapMembersByNode(QVLIB_LINKEDLISTNODE* node, QVLIB_LINKEDLISTNODE* following) {
  return exchange(node, following);
}

QV_EXPORT QVLIB_LINKEDLISTNODE* qvList_processMembers(QVLIB_LINKEDLISTNODE* list,
                                            QVLIST_PROCESS_FUNC callback, void* context) {
  auto visit = [callback, context](Node* node) {
    return callback && callback(node->data, context) != 0;
  };
  return walkLevel(list, visit);
}

QV_EXPORT QVLIB_LINKEDLISTNODE* qvList_processMembersV(QVLIST_PROCESSV_FUNC callback,
                                             QVLIB_LINKEDLISTNODE* list, ...) {
  va_list args;
  va_start(args, list);
  Node* found = qvList_processMembersVAList(callback, list, args);
  va_end(args);
  return found;
}

QV_EXPORT QVLIB_LINKEDLISTNODE* qvList_processMembersVAList(QVLIST_PROCESSV_FUNC callback,
                                                  QVLIB_LINKEDLISTNODE* list, va_list args) {
  if (!list || !callback) return nullptr;
  auto visit = [callback, &args](Node* node) {
    // Each call reads the arguments from the first; a list consumed once cannot be reread.
    va_list copy;
    va_copy(copy, args);
    int stop = callback(node->data, copy);
    va_end(copy);
    return stop != 0;
  };
  return walkLevel(list, visit);
}

QV_EXPORT QVLIB_LINKEDLISTNODE* qvList_search(QVLIB_LINKEDLISTNODE* list, QVLIST_PROCESS_FUNC callback,
                                    void* context) {
  if (!list || !callback) return nullptr;
  return qvList_processMembers(list, callback, context);
}

QV_EXPORT void* qvList_searchForData(QVLIB_LINKEDLISTNODE* list, QVLIST_PROCESS_FUNC callback,
                           void* context) {
  Node* node = qvList_search(list, callback, context);
  return node ? node->data : nullptr;
}

QV_EXPORT QVLIB_LINKEDLISTNODE* qvList_getLastSiblingNode(QVLIB_LINKEDLISTNODE* node) {
  if (!node) return nullptr;
  while (node->next) node = node->next;
  return node;
}

QV_EXPORT QVLIB_LINKEDLISTNODE* qvList_getLastChildNode(QVLIB_LINKEDLISTNODE* node) {
  if (!node) return nullptr;
  while (node->firstChild) node = node->firstChild;
  return node;
}

QV_EXPORT QVLIB_LINKEDLISTNODE* qvList_getNodeByUserDataP(QVLIB_LINKEDLISTNODE* list, const void* data) {
  if (!list || !data) return nullptr;
  auto holds = [data](Node* node) { return node->data == data; };
  return walkLevel(list, holds);
}

QV_EXPORT void* qvList_getMemberByUserDataP(QVLIB_LINKEDLISTNODE* list, const void* data) {
  Node* node = qvList_getNodeByUserDataP(list, data);
  return node ? node->data : nullptr;
}

QV_EXPORT int qvList_sort(QVLIB_LINKEDLISTNODE* list, QVLIST_COMPARE_FUNC compare, void* context) {
  return qvList_sortExt(list, compare, context, QVLIST_SORT_CHILDREN);
}

QV_EXPORT int qvList_sortExt(QVLIB_LINKEDLISTNODE* list, QVLIST_COMPARE_FUNC compare, void* context,
                   int mode) {
  if (!list) return kError;
  return sortLevel(list, compare, context, mode);
}

}  // extern "C"
