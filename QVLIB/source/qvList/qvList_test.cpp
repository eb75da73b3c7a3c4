// The toolkit list as a list and as a tree: numbering, insertion, deletion and its refusal,
// moving and exchanging, walks, the sort with step back, and freeing with callbacks.
#include "qvList/qvList.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/dialog/MessageBox.h"
#include "host/text/HostAlloc.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using Node = QVLIB_LINKEDLISTNODE;

// The key identifies a record in the expected tree texts. The owned pointer lets a test see
// whether a free callback reached what the record holds, as a list that frees just its own copy
// would leave that block behind.
struct Rec {
  int32_t key;
  int32_t unused;
  char* owned;  // a host block the record owns, released by freeRec
};

// The owned pointer is null, so lists of these records can be destroyed without a callback and the
// host heap still balances.
Rec rec(int key) { return Rec{key, 0, nullptr}; }

// The node must have data. Heads and members created empty have none, so callers check for that
// first.
int keyOf(Node* node) { return static_cast<Rec*>(node->data)->key; }

// Walks one sibling chain and calls itself for each child list, with the node as the expected
// parent. The text built so far goes into the failure message, so a broken link is reported with
// the place where it was found.
void describeLevel(Node* first, Node* parent, std::string& out) {
  Node* previous = nullptr;
  for (Node* node = first; node; previous = node, node = node->next) {
    // The first node of a level must have a null prev, even in a child list: a first child reaches
    // its parent through the parent link, not through prev.
    EXPECT_EQ(previous, node->prev) << "prev link of " << out;
    EXPECT_EQ(parent, node->parent) << "parent link of " << out;
    // A space separates siblings. None is written at the very start or right after an opening
    // bracket, which gives "h 1[2 3] 4" rather than "h 1[ 2 3] 4".
    if (!out.empty() && out.back() != '[') out += ' ';
    // The flag is tested before the data, since the head has no record and would otherwise be
    // shown as "-" like an empty member.
    if (node->flags & QVLIST_FLAG_HEAD)
      out += 'h';
    else
      out += node->data ? std::to_string(keyOf(node)) : std::string("-");
    if (node->firstChild) {
      out += '[';
      describeLevel(node->firstChild, node, out);
      out += ']';
    }
  }
}

// The tree as text ("h 1[2 3] 4"), checking every prev and parent link on the way.
std::string shape(Node* list) {
  std::string out;
  describeLevel(list, nullptr, out);
  return out;
}

// Every test works on the one list member, and TearDown frees it and compares the number of live
// host blocks with the count from SetUp. A leak or a missed free in any list function therefore
// fails the test that caused it, even if the test has no check of its own for it.
class QvListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dlgHost_reset();
    // Counted before the test creates anything, so blocks that were already alive do not disturb
    // the comparison in TearDown.
    hostBlocks = dlmSystem_getLiveBlockCount();
  }
  void TearDown() override {
    // The list has to go before the blocks are counted. Tests that already destroyed it arrive
    // here with a null list, because qvList_destroy clears the pointer.
    qvList_destroy(&list);
    // Lifts an allocation limit that is still set when an ASSERT leaves a test early, so it cannot
    // reach the next test.
    dlmSystem_failAllocationsAfter(-1);
    EXPECT_EQ(hostBlocks, dlmSystem_getLiveBlockCount()) << "host heap not balanced";
    EXPECT_EQ(0, dlgHost_unansweredCount());
    dlgHost_reset();
  }

  // A flat list of the keys, children allowed.
  Node* make(std::initializer_list<int> keys) {
    // The list starts with no members, and the loop appends the keys one at a time. The result
    // overwrites the list member, so a test that calls this twice has to destroy the first list in
    // between.
    list = qvList_create(sizeof(Rec), QVLIST_FLAG_CHILDREN, 0, 0);
    for (int key : keys) {
      Rec r = rec(key);
      EXPECT_EQ(0, qvList_insertAfterMemberIndex(list, -1, 1, &r));
    }
    return list;
  }

  // Appends the child by default. With last set to 0 it becomes the first child instead.
  Node* child(Node* parent, int key, int last = 1) {
    Rec r = rec(key);
    Node* node = qvList_insertChildNode(list, parent, last, &r);
    EXPECT_NE(nullptr, node);
    return node;
  }

  // h 1[2 3[4]] 5
  void makeTree() {
    // Member numbers start at 1, as number 0 is the head. The keys of this tree equal its member
    // numbers, which makes the index calls in the tests easy to follow until something is moved.
    make({1, 5});
    Node* one = qvList_getNodeByIndex(list, 1);
    child(one, 2);
    Node* three = child(one, 3);
    child(three, 4);
    // ASSERT_EQ returns from the enclosing function and so needs a void one. The helpers that
    // return a node use EXPECT instead.
    ASSERT_EQ("h 1[2 3[4]] 5", shape(list));
  }

  Node* list = nullptr;
  int64_t hostBlocks = 0;
};

// The flags and the user value passed to the creation are passed on to the members, while the head
// flag is set on the first node alone. Empty members have a null data pointer but already carry
// the record size, so a record can be set later.
TEST_F(QvListTest, CreateMakesAHeadWithEmptyMembers) {
  list = qvList_create(sizeof(Rec), 0x100, 7, 3);
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(0x100u | QVLIST_FLAG_HEAD, list->flags);
  EXPECT_EQ(3, qvList_getSize(list));
  EXPECT_EQ(list, qvList_getNodeByIndex(list, 0));
  for (int i = 1; i <= 3; ++i) {
    Node* member = qvList_getNodeByIndex(list, i);
    ASSERT_NE(nullptr, member);
    EXPECT_EQ(nullptr, qvList_getMemberByIndex(list, i));
    EXPECT_EQ(0x100u, member->flags);
    EXPECT_EQ(7, member->userValue);
    EXPECT_EQ(sizeof(Rec), member->dataSize);
  }
  // Three members give the valid numbers 0 to 3. Both 4 and -1 yield null here, although -1 means
  // the end of the list when inserting.
  EXPECT_EQ(nullptr, qvList_getNodeByIndex(list, 4));
  EXPECT_EQ(nullptr, qvList_getNodeByIndex(list, -1));
  EXPECT_EQ(0, qvList_getSize(nullptr));
}

// Four pointers (next, prev, parent, firstChild) take 32 bytes, the size 8, flags and user value 4
// each, and the data pointer 8, which makes 56. These figures need 8-byte pointers, and any field
// added or reordered breaks them.
TEST_F(QvListTest, NodeLayoutIsFixed) {
  EXPECT_EQ(56u, sizeof(QVLIB_LINKEDLISTNODE));
  EXPECT_EQ(32u, offsetof(QVLIB_LINKEDLISTNODE, dataSize));
  EXPECT_EQ(40u, offsetof(QVLIB_LINKEDLISTNODE, flags));
  EXPECT_EQ(44u, offsetof(QVLIB_LINKEDLISTNODE, userValue));
  EXPECT_EQ(48u, offsetof(QVLIB_LINKEDLISTNODE, data));
}

// The index names the member to insert after: 0 is the head and so puts the record first, while -1
// and a number past the end both append. With a count of 3 the same record is copied into three
// members in a row.
TEST_F(QvListTest, InsertPositions) {
  struct Case {
    int index;
    int count;
    const char* expected;
  };
  const Case cases[] = {
      {0, 1, "h 9 1 2 3"},
      {2, 1, "h 1 2 9 3"},
      {3, 1, "h 1 2 3 9"},
      {-1, 1, "h 1 2 3 9"},
      {99, 1, "h 1 2 3 9"},
      {1, 3, "h 1 9 9 9 2 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    make({1, 2, 3});
    Rec r = rec(9);
    EXPECT_EQ(0, qvList_insertAfterMemberIndex(list, c.index, c.count, &r));
    EXPECT_EQ(c.expected, shape(list));
    // Needed before the next make, which would overwrite the pointer and leak this list.
    qvList_destroy(&list);
  }
}

// The anchor is tried as the head, a middle member and the last one. The middle case shows that
// the old next node points back to the new one, and shape checks the remaining prev links.
TEST_F(QvListTest, InsertAfterANodeKeepsTheLinksOfBothNeighbours) {
  struct Case {
    int after;  // node number of the anchor
    const char* expected;
  };
  for (const Case& c : {Case{0, "h 9 1 2 3"}, Case{2, "h 1 2 9 3"}, Case{3, "h 1 2 3 9"}}) {
    SCOPED_TRACE(c.expected);
    make({1, 2, 3});
    Rec r = rec(9);
    Node* anchor = qvList_getNodeByIndex(list, c.after);
    Node* added = qvList_insertAfterNode(anchor, &r);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(c.expected, shape(list));
    EXPECT_EQ(anchor, added->prev);
    if (added->next) {
      EXPECT_EQ(added, added->next->prev);
    }
    // The anchor may be the head, so the new node must not take over its head flag.
    EXPECT_EQ(0u, added->flags & QVLIST_FLAG_HEAD);
    EXPECT_EQ(sizeof(Rec), added->dataSize);
    qvList_destroy(&list);
  }
  EXPECT_EQ(nullptr, qvList_insertAfterNode(nullptr, nullptr));
}

// This variant links a node with a block of the list's record size and leaves the contents to the
// caller. The record has to be written before anything reads it, as shape does here.
TEST_F(QvListTest, ARecordToFillIsLinkedLikeACopiedOneAndFreedWithTheList) {
  for (int after : {0, 3}) {
    SCOPED_TRACE(after);
    make({1, 2, 3});
    Node* anchor = qvList_getNodeByIndex(list, after);
    Node* added = qvList_insertAfterNodeToFill(anchor);
    ASSERT_NE(nullptr, added);
    ASSERT_NE(nullptr, added->data);
    EXPECT_EQ(sizeof(Rec), added->dataSize);
    *static_cast<Rec*>(added->data) = rec(9);
    EXPECT_EQ(after == 0 ? "h 9 1 2 3" : "h 1 2 3 9", shape(list));
    EXPECT_EQ(anchor, added->prev);
    EXPECT_EQ(0u, added->flags & QVLIST_FLAG_HEAD);
    qvList_destroy(&list);
  }
  EXPECT_EQ(nullptr, qvList_insertAfterNodeToFill(nullptr));
  // A list without records has nothing to fill.
  Node* bare = qvList_create(0, 0, 0, 0);
  ASSERT_NE(nullptr, bare);
  // The record size is 0, so the call returns null, and the size check after it shows that no
  // empty node was left linked.
  EXPECT_EQ(nullptr, qvList_insertAfterNodeToFill(bare));
  EXPECT_EQ(0, qvList_getSize(bare));
  // TearDown knows only the list member, so this second list has to be freed here.
  qvList_destroy(&bare);
}

// Follows the prev links from the last node back, because a forward walk would not notice a new
// node that points to the wrong predecessor. A null record is accepted and gives members without
// data, but a count of 0 is refused.
TEST_F(QvListTest, InsertingSeveralLinksThemBackToTheHead) {
  make({});
  EXPECT_EQ(0, qvList_insertAfterMemberIndex(list, 0, 3, nullptr));
  Node* node = qvList_getLastSiblingNode(list);
  int steps = 0;
  while (node->prev) {
    node = node->prev;
    ++steps;
  }
  EXPECT_EQ(list, node);
  EXPECT_EQ(3, steps);
  EXPECT_EQ(kError, qvList_insertAfterMemberIndex(nullptr, 0, 1, nullptr));
  EXPECT_EQ(kError, qvList_insertAfterMemberIndex(list, 0, 0, nullptr));
  EXPECT_EQ(3, qvList_getSize(list));
}

// Changing the local record after the insertion must not show in the list, and the two members
// inserted by one call must not share a block.
TEST_F(QvListTest, MembersOwnTheirCopies) {
  make({});
  Rec r = rec(1);
  qvList_insertAfterMemberIndex(list, 0, 2, &r);
  r.key = 2;
  EXPECT_EQ(1, keyOf(qvList_getNodeByIndex(list, 1)));
  EXPECT_NE(qvList_getMemberByIndex(list, 1), qvList_getMemberByIndex(list, 2));
  // replacing a member by its own record (the copy is made before the old one goes)
  EXPECT_EQ(0, qvList_setMemberByIndex(list, 1, qvList_getMemberByIndex(list, 1)));
  EXPECT_EQ(1, keyOf(qvList_getNodeByIndex(list, 1)));
  // Setting null drops the record but keeps the member, so the numbering stays as it was. Number 3
  // does not exist in this list of two and is refused.
  EXPECT_EQ(0, qvList_setMemberByIndex(list, 2, nullptr));
  EXPECT_EQ(nullptr, qvList_getMemberByIndex(list, 2));
  EXPECT_EQ(kError, qvList_setMemberByIndex(list, 3, &r));
}

// A node is followed by its whole child list before its next sibling, so 5 is member 5 although it
// is the second node of the top level.
TEST_F(QvListTest, NumberingCountsChildrenDepthFirst) {
  makeTree();
  EXPECT_EQ(5, qvList_getSize(list));
  const int keys[] = {1, 2, 3, 4, 5};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(keys[i - 1], keyOf(qvList_getNodeByIndex(list, i)));
  EXPECT_EQ(nullptr, qvList_getNodeByIndex(list, 6));

  Node* one = qvList_getNodeByIndex(list, 1);
  child(one, 0, 0);  // without last: the new first child
  EXPECT_EQ("h 1[0 2 3[4]] 5", shape(list));
  EXPECT_EQ(qvList_getNodeByIndex(list, 2), qvList_getLastChildNode(one));

  // a member inserted after a child joins that child's list
  Rec r = rec(7);
  // After key 0 was added the numbers 1 to 5 stand for the keys 1, 0, 2, 3, 4. Number 5 is
  // therefore key 4, and 7 becomes its sibling below 3.
  EXPECT_EQ(0, qvList_insertAfterMemberIndex(list, 5, 1, &r));
  EXPECT_EQ("h 1[0 2 3[4 7]] 5", shape(list));
}

// The list is created without QVLIST_FLAG_CHILDREN, so adding a child fails and the size stays 1.
TEST_F(QvListTest, ChildrenNeedTheListFlag) {
  list = qvList_create(sizeof(Rec), 0, 0, 1);
  Rec r = rec(1);
  EXPECT_EQ(nullptr, qvList_insertChildNode(list, qvList_getNodeByIndex(list, 1), 1, &r));
  EXPECT_EQ(nullptr, qvList_insertChildNode(nullptr, list, 1, &r));
  EXPECT_EQ(1, qvList_getSize(list));
}

// The answers are queued before the calls, because each refused deletion shows a message box. Both
// the top-level parent 1 and the nested parent 3 are tried, and the tree must come out unchanged.
TEST_F(QvListTest, ParentNodesAreNotDeletedAndTheUserIsTold) {
  makeTree();
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(kError, qvList_deleteNode(qvList_getNodeByIndex(list, 1), nullptr));
  // The count comes before the member number here, the reverse of qvList_insertAfterMemberIndex:
  // one member, starting at number 3.
  EXPECT_EQ(kError, qvList_deleteMemberByIndex(list, 1, 3));
  EXPECT_EQ("h 1[2 3[4]] 5", shape(list));

  ASSERT_EQ(2, dlgHost_shownCount());
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_EQ(-97, box.dialogId);
  EXPECT_EQ(MessageBoxIconType_Critical, box.iconType);
  EXPECT_EQ(std::u16string(u"QVLIB ERROR:\nCan't delete parent nodes"), box.text);
}

TEST_F(QvListTest, DeletingMembers) {
  make({1, 2, 3, 4});
  // Two members from number 2 on. When key 2 is gone, key 3 moves up to number 2 and is deleted
  // next.
  EXPECT_EQ(0, qvList_deleteMemberByIndex(list, 2, 2));
  EXPECT_EQ("h 1 4", shape(list));
  // The deletion is not undone when the members run out: key 4 is gone although the call reports
  // an error.
  EXPECT_EQ(kError, qvList_deleteMemberByIndex(list, 2, 2));  // only one left at number 2
  EXPECT_EQ("h 1", shape(list));
  EXPECT_EQ(kError, qvList_deleteMemberByIndex(list, 1, 0));  // the head is no member
  EXPECT_EQ(kError, qvList_deleteMemberByIndex(list, 0, 1));
  EXPECT_EQ(kError, qvList_deleteNode(nullptr, nullptr));
  qvList_destroy(&list);

  // deleting a first child hands the child list to its next node
  makeTree();
  // Number 2 is key 2, the first child of 1. The parent's firstChild has to move on to key 3, or
  // it would point to a freed node.
  EXPECT_EQ(0, qvList_deleteMemberByIndex(list, 1, 2));
  EXPECT_EQ("h 1[3[4]] 5", shape(list));
  // The numbers now stand for the keys 1, 3, 4, 5, so number 3 is key 4. With its last child gone,
  // 3 is shown without brackets.
  EXPECT_EQ(0, qvList_deleteMemberByIndex(list, 1, 3));
  EXPECT_EQ("h 1[3] 5", shape(list));
  EXPECT_EQ(0, dlgHost_shownCount());
}

// An already empty list is reported as an error, as is a null one, so callers cannot take a
// nonzero status as a sign of a damaged list.
TEST_F(QvListTest, DeleteAllKeepsTheHead) {
  make({1, 2, 3, 4, 5});
  EXPECT_EQ(0, qvList_deleteAllMembers(list));
  EXPECT_EQ("h", shape(list));
  EXPECT_EQ(0, qvList_getSize(list));
  EXPECT_EQ(kError, qvList_deleteAllMembers(list));
  EXPECT_EQ(kError, qvList_deleteAllMembers(nullptr));
  qvList_destroy(&list);

  // a tree empties too, children before parents, without any message
  makeTree();
  EXPECT_EQ(0, qvList_deleteAllMembers(list));
  EXPECT_EQ("h", shape(list));
  EXPECT_EQ(0, dlgHost_shownCount());
}

// Asks for an exchange when the left key is greater. Equal keys stay in place, and so does any
// pair in which one node has no data. That covers the head, which the sort also passes in as the
// left node.
int byKey(int* swap, Node* node, Node* next, void* context) {
  if (context) ++*static_cast<int*>(context);
  if (node->data && next->data) *swap = keyOf(node) > keyOf(next);
  return 0;
}

TEST_F(QvListTest, SortOrdersEveryLevelWithStepBack) {
  make({3, 1, 2});
  EXPECT_EQ(0, qvList_sort(list, byKey, nullptr));
  EXPECT_EQ("h 1 2 3", shape(list));
  qvList_destroy(&list);

  make({5, 4, 3, 2, 1});
  // The children are appended as 9, 8, 7 below the middle key, so the test shows both that their
  // level is sorted and that they stay with their parent.
  Node* three = qvList_getNodeByIndex(list, 3);
  child(three, 9);
  child(three, 8);
  child(three, 7);
  EXPECT_EQ(0, qvList_sort(list, byKey, nullptr));
  EXPECT_EQ("h 1 2 3[7 8 9] 4 5", shape(list));
  qvList_destroy(&list);

  // without the children mode only the given level is sorted
  make({2, 1});
  Node* two = qvList_getNodeByIndex(list, 1);
  child(two, 6);
  child(two, 5);
  // Key 2 moves behind key 1 and takes its children along, still in the order 6, 5.
  EXPECT_EQ(0, qvList_sortExt(list, byKey, nullptr, 0));
  EXPECT_EQ("h 1 2[6 5]", shape(list));
  EXPECT_EQ(kError, qvList_sort(nullptr, byKey, nullptr));
  EXPECT_EQ(0, qvList_sort(list, nullptr, nullptr));
}

TEST_F(QvListTest, SortEndsOnAStatusOrAnExchangeWithTheHead) {
  make({2, 1});
  // Returns 0 for the head and 7 at the first member with data. The sort must stop there and hand
  // the 7 on unchanged, with no exchange made.
  auto failing = [](int*, Node* node, Node*, void*) { return node->data ? 7 : 0; };
  EXPECT_EQ(7, qvList_sort(list, failing, nullptr));
  EXPECT_EQ("h 2 1", shape(list));
  auto always = [](int* swap, Node*, Node*, void*) {
    *swap = 1;
    return 0;
  };
  // The first pair contains the head, which cannot change places, so a comparator that asks for it
  // ends the sort with an error and leaves the order alone.
  EXPECT_EQ(kError, qvList_sort(list, always, nullptr));
  EXPECT_EQ("h 2 1", shape(list));
}

// The steps build on each other, so the member numbers in each call refer to the tree left by the
// one before. Refused exchanges have to leave the tree as it was.
TEST_F(QvListTest, ExchangingMembers) {
  makeTree();  // h 1[2 3[4]] 5
  EXPECT_EQ(kError, qvList_swapMembersByNode(list, qvList_getNodeByIndex(list, 1)));
  EXPECT_EQ(kError, qvList_swapMembersByNode(qvList_getNodeByIndex(list, 1), nullptr));
  // neighbours in a child list: the parent's first child follows
  EXPECT_EQ(0, qvList_swapMembersByNode(qvList_getNodeByIndex(list, 2),
                                        qvList_getNodeByIndex(list, 3)));
  EXPECT_EQ("h 1[3[4] 2] 5", shape(list));
  // members on different levels, each with its children
  EXPECT_EQ(0, qvList_swapMembersByIndex(list, 2, 5));  // 3[4] and 5
  EXPECT_EQ("h 1[5 2] 3[4]", shape(list));
  // a member and one of its own children cannot change places
  EXPECT_EQ(kError, qvList_swapMembersByIndex(list, 4, 5));
  EXPECT_EQ(kError, qvList_swapMembersByIndex(list, 0, 1));
  EXPECT_EQ(kError, qvList_swapMembersByIndex(list, 1, 9));
  EXPECT_EQ("h 1[5 2] 3[4]", shape(list));
}

TEST_F(QvListTest, MovingMembers) {
  make({1, 2, 3});
  // The second number is the member to follow, counted before the move: key 1 goes behind member
  // 3.
  EXPECT_EQ(0, qvList_moveMemberByIndex(list, 1, 3));
  EXPECT_EQ("h 2 3 1", shape(list));
  // Number 0 on either side, and a member moved behind itself, are accepted without effect. A
  // number beyond the list or below 0 is an error.
  EXPECT_EQ(0, qvList_moveMemberByIndex(list, 0, 2));
  EXPECT_EQ(0, qvList_moveMemberByIndex(list, 2, 0));
  EXPECT_EQ(0, qvList_moveMemberByIndex(list, 2, 2));
  EXPECT_EQ("h 2 3 1", shape(list));
  EXPECT_EQ(kError, qvList_moveMemberByIndex(list, 1, 4));
  EXPECT_EQ(kError, qvList_moveMemberByIndex(list, -1, 1));
  qvList_destroy(&list);

  makeTree();  // h 1[2 3[4]] 5
  // a first child moved out hands its place in the child list to the next node
  EXPECT_EQ(0, qvList_moveMemberByIndex(list, 2, 5));
  EXPECT_EQ("h 1[3[4]] 5 2", shape(list));
  // a member cannot follow one of its own children
  EXPECT_EQ(kError, qvList_moveMemberByIndex(list, 1, 3));
  // Number 4 is key 5. It joins the level of the node it follows and so becomes a child of 3.
  EXPECT_EQ(0, qvList_moveMemberByIndex(list, 4, 3));
  EXPECT_EQ("h 1[3[4 5]] 2", shape(list));
}

// The visitor sees the head first, with null data, and then the members in the order of their
// numbers. A nonzero return ends the walk and makes the current node the result, while a walk that
// runs to its end gives null.
TEST_F(QvListTest, WalksAreDepthFirstFromTheHead) {
  makeTree();
  struct Seen {
    std::string order;
    int stopAt;
  } seen{"", 3};
  auto visit = [](void* data, void* context) {
    Seen* s = static_cast<Seen*>(context);
    s->order += data ? std::to_string(static_cast<Rec*>(data)->key) : "h";
    return data && static_cast<Rec*>(data)->key == s->stopAt ? 1 : 0;
  };
  Node* found = qvList_processMembers(list, visit, &seen);
  EXPECT_EQ("h123", seen.order);
  EXPECT_EQ(qvList_getNodeByIndex(list, 3), found);

  // Resets the text, and picks a key that no record has, so that the walk reaches every node.
  seen = {"", -1};
  EXPECT_EQ(nullptr, qvList_processMembers(list, visit, &seen));
  EXPECT_EQ("h12345", seen.order);
  EXPECT_EQ(nullptr, qvList_search(list, nullptr, &seen));
  seen.stopAt = 4;
  EXPECT_EQ(qvList_getMemberByIndex(list, 4), qvList_searchForData(list, visit, &seen));

  // the variadic walk gives every call the arguments from the first
  auto matchV = [](void* data, va_list args) {
    int low = va_arg(args, int);
    int high = va_arg(args, int);
    return data && static_cast<Rec*>(data)->key > low && static_cast<Rec*>(data)->key < high
               ? 1
               : 0;
  };
  // Both limits are exclusive: 3 and 5 leave just key 4, and 5 and 6 leave nothing. The low limit
  // is read again for each node, so arguments used up by an earlier call would spoil the match.
  EXPECT_EQ(qvList_getNodeByIndex(list, 4), qvList_processMembersV(matchV, list, 3, 5));
  EXPECT_EQ(nullptr, qvList_processMembersV(matchV, list, 5, 6));
  EXPECT_EQ(nullptr, qvList_processMembersV(nullptr, list, 3, 5));
}

// The search compares the address of the block, not its contents, so an equal copy on the stack is
// not found. A null block gives null as well, although the head has no data either.
TEST_F(QvListTest, FindsAMemberByItsBlock) {
  makeTree();
  void* block = qvList_getMemberByIndex(list, 4);
  EXPECT_EQ(qvList_getNodeByIndex(list, 4), qvList_getNodeByUserDataP(list, block));
  EXPECT_EQ(block, qvList_getMemberByUserDataP(list, block));
  Rec sameContents = *static_cast<Rec*>(block);
  EXPECT_EQ(nullptr, qvList_getNodeByUserDataP(list, &sameContents));
  EXPECT_EQ(nullptr, qvList_getMemberByUserDataP(list, nullptr));
}

int gFreed = 0;
// Releases what the record points to and leaves the record itself to the list. The heap check in
// TearDown would notice if either part were missed.
void freeRec(void* data) {
  Rec* r = static_cast<Rec*>(data);
  dlmSystem_mdlFree(r->owned);
  r->owned = nullptr;
  ++gFreed;
}

TEST_F(QvListTest, DestroyFreesEveryNodeAndWhatTheRecordsOwn) {
  gFreed = 0;
  list = qvList_create(sizeof(Rec), QVLIST_FLAG_CHILDREN, 0, 1);  // one member without data
  auto add = [this](Node* parent, int key) {
    Rec r = rec(key);
    // The block passes to the list's copy of the record. The local record must not free it, since
    // both hold the same pointer.
    r.owned = static_cast<char*>(dlmSystem_mdlMalloc(16));
    return parent ? qvList_insertChildNode(list, parent, 1, &r)
                  : (qvList_insertAfterMemberIndex(list, -1, 1, &r), qvList_getLastSiblingNode(list));
  };
  Node* a = add(nullptr, 1);
  Node* b = add(a, 2);
  add(b, 3);
  add(nullptr, 4);
  EXPECT_EQ("h - 1[2[3]] 4", shape(list));

  // The empty member is number 1, so number 5 is key 4. Its callback brings the count to 1, and
  // the three records left in the list bring it to 4.
  EXPECT_EQ(0, qvList_deleteMemberByIndexExt(list, 1, 5, freeRec));
  EXPECT_EQ(1, gFreed);
  qvList_destroyExt(&list, freeRec);
  EXPECT_EQ(nullptr, list);
  EXPECT_EQ(4, gFreed);  // not called for the head or the member without data
  qvList_destroyExt(nullptr, freeRec);
}

// Limits the number of allocations that succeed and checks the state after each failure. A limit
// of -1 removes it again before the list is inspected.
TEST_F(QvListTest, ExhaustedHeapLeavesAWellFormedList) {
  make({1});
  Rec r = rec(9);
  dlmSystem_failAllocationsAfter(2);  // one node and its data
  // Three copies are asked for but there is room for one. The member that was completed stays
  // linked, and the call still reports the error.
  EXPECT_EQ(kError, qvList_insertAfterMemberIndex(list, -1, 3, &r));
  dlmSystem_failAllocationsAfter(-1);
  EXPECT_EQ("h 1 9", shape(list));

  dlmSystem_failAllocationsAfter(0);
  EXPECT_EQ(kError, qvList_setMemberByIndex(list, 1, &r));
  EXPECT_EQ(nullptr, qvList_insertChildNode(list, list, 1, &r));
  dlmSystem_failAllocationsAfter(-1);
  EXPECT_EQ(1, keyOf(qvList_getNodeByIndex(list, 1)));  // the old data stays

  dlmSystem_failAllocationsAfter(2);  // the head and one of three members
  Node* partial = qvList_create(sizeof(Rec), 0, 0, 3);
  dlmSystem_failAllocationsAfter(-1);
  // The head and the one member already made have to be released by the failed creation, as the
  // caller gets no pointer to them. The block count in TearDown checks this.
  EXPECT_EQ(nullptr, partial);
}

}  // namespace
