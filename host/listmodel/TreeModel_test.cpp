// Tree models: nodes in order, cells with the list-cell rules, node values of every kind.
#include "host/listmodel/TreeModel.h"
#include "host/system/StatusGuard.h"

#include <gtest/gtest.h>

#include <string>

using hostsys::kError;

namespace {

// Holds a two-column model for the length of a test, so an ASSERT that returns early still frees
// the model and its nodes. The valid column indexes are 0 and 1.
struct Tree {
  TreeModelP model = mdlTreeModel_create(2);
  ~Tree() { mdlTreeModel_destroy(model); }
};

TEST(TreeModel, NodesKeepTheirOrderAndCellsTheirColumns) {
  // Counts on either side of 1..LISTMODEL_MAX_COLUMNS are refused before anything is built, so
  // there is no model to destroy.
  EXPECT_EQ(mdlTreeModel_create(0), nullptr);
  EXPECT_EQ(mdlTreeModel_create(LISTMODEL_MAX_COLUMNS + 1), nullptr);
  // As wide as a list model may be, with the node's value beside its last cell.
  TreeModelP wide = mdlTreeModel_create(LISTMODEL_MAX_COLUMNS);
  ASSERT_NE(wide, nullptr);
  TreeNodeP wideNode = mdlTreeNode_addChild(mdlTreeModel_getRootNode(wide));
  EXPECT_NE(mdlTreeNode_getCellAtIndex(wideNode, LISTMODEL_MAX_COLUMNS - 1), nullptr);
  // At full width there is no spare column for the node's value; the set works because the value
  // sits in a separate one-cell row.
  ValueDescr number{VALUEFORMAT_Long, {}};
  number.value.sLong = 12;
  EXPECT_EQ(mdlTreeNode_setValue(wideNode, &number, false), 0);
  ValueDescr read{};
  EXPECT_EQ(mdlTreeNode_getValue(wideNode, &read), 0);
  EXPECT_EQ(read.value.sLong, 12);
  // This frees wideNode as well, so neither pointer may be used below.
  mdlTreeModel_destroy(wide);
  Tree t;
  TreeNodeP root = mdlTreeModel_getRootNode(t.model);
  ASSERT_NE(root, nullptr);
  // The children are held through unique_ptr, so a stays valid when adding b makes the parent's
  // vector grow.
  TreeNodeP a = mdlTreeNode_addChild(root), b = mdlTreeNode_addChild(root);
  TreeNodeP a1 = mdlTreeNode_addChild(a);
  EXPECT_EQ(mdlTreeNode_getChildCount(root), 2);
  EXPECT_EQ(mdlTreeNode_getChildAtIndex(root, 1), b);
  // With two children the indexes are 0 and 1, so 2 is the first past the end. -1 must be caught
  // before the cast to size_t.
  EXPECT_EQ(mdlTreeNode_getChildAtIndex(root, 2), nullptr);
  EXPECT_EQ(mdlTreeNode_getChildAtIndex(root, -1), nullptr);
  EXPECT_EQ(mdlTreeNode_getParent(a1), a);
  EXPECT_EQ(mdlTreeNode_getParent(root), nullptr);
  EXPECT_EQ(mdlTreeNode_addChild(nullptr), nullptr);

  // The node's own value does not show as a cell.
  EXPECT_EQ(mdlTreeNode_getCellAtIndex(a1, 2), nullptr);
  TreeCellP cell = mdlTreeNode_getCellAtIndex(a1, 1);
  ASSERT_NE(cell, nullptr);
  WCharCP text = nullptr;
  ASSERT_EQ(mdlTreeCell_getDisplayText(cell, &text), 0);
  EXPECT_EQ(std::u16string(text), u"");
  mdlTreeCell_setDisplayText(cell, u"Pump");
  mdlTreeCell_getDisplayText(cell, &text);
  EXPECT_EQ(std::u16string(text), u"Pump");
  Int64 info = 0;
  // The number needs 37 bits; a field cut to 32 bits would give back 0x3456789A.
  EXPECT_EQ(mdlTreeCell_setInfoField(cell, 3, INT64_C(0x123456789A)), 0);
  EXPECT_EQ(mdlTreeCell_getInfoField(cell, 3, &info), 0);
  EXPECT_EQ(info, INT64_C(0x123456789A));
  EXPECT_EQ(mdlTreeCell_getInfoField(cell, LISTCELL_MAX_INFO_FIELDS, &info), kError);
}

TEST(TreeModel, NodeValuesFollowTheCellRules) {
  Tree t;
  TreeNodeP node = mdlTreeNode_addChild(mdlTreeModel_getRootNode(t.model));
  ValueDescr v{};
  // A node never given a value still reads with status 0, so formatType, not the status, tells
  // whether there is one.
  ASSERT_EQ(mdlTreeNode_getValue(node, &v), 0);
  EXPECT_EQ(v.formatType, 0);

  int target = 0;
  ValueDescr p{VALUEFORMAT_Pointer, {}};
  p.value.pointer = &target;
  ASSERT_EQ(mdlTreeNode_setValue(node, &p, false), 0);
  ASSERT_EQ(mdlTreeNode_getValue(node, &v), 0);
  EXPECT_EQ(v.formatType, VALUEFORMAT_Pointer);
  EXPECT_EQ(v.value.pointer, &target);

  // A wide string is copied in and handed out as a copy on the host heap.
  std::u16string text = u"Valve";
  ValueDescr w{VALUEFORMAT_WideString, {}};
  w.value.wideString = text.data();
  ASSERT_EQ(mdlTreeNode_setValue(node, &w, true), 0);
  // If the node kept the caller's pointer, the read below would give "Xalve".
  text[0] = u'X';
  ASSERT_EQ(mdlTreeNode_getValue(node, &v), 0);
  EXPECT_EQ(std::u16string(v.value.wideString), u"Valve");
  // The caller owns the string it was handed. The earlier reads into v held no string and needed
  // no such call.
  mdlValueDescr_freeStringValue(&v);

  ValueDescr array{-VALUEFORMAT_Long, {}};
  EXPECT_EQ(mdlTreeNode_setValue(node, &array, false), kError);
  EXPECT_EQ(mdlTreeNode_getValue(nullptr, &v), kError);
}

}  // namespace
