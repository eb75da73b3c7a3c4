// The host's tree models: the data behind tree controls.
//
// A TreeModel has a fixed number of columns and one root node; every node has one cell per
// column, a value of its own (a value descriptor, host/system/ValueDescr.h) and child nodes in
// order. Tree cells are list cells (host/listmodel/ListModel.h): they hold a display text, a
// value, a string value and 64-bit info fields and are read and changed with the same rules.
// The model owns its nodes; mdlTreeModel_destroy frees them all.
//
// Status: 0 success; 32768 for a null model, node or cell, an index out of range or a value of
// a format the node cannot hold.
#pragma once

#include "host/listmodel/ListModel.h"

struct TreeModel;
struct TreeNode;
typedef ListCell TreeCell;
typedef TreeModel* TreeModelP;
typedef TreeNode* TreeNodeP;
typedef TreeCell* TreeCellP;

extern "C" {

// ---- models ----
// A new model of numColumns columns (1..256) with an empty root node; null otherwise.
TreeModelP mdlTreeModel_create(int numColumns);
void mdlTreeModel_destroy(TreeModelP model);
int mdlTreeModel_getColumnCount(TreeModelP model);
TreeNodeP mdlTreeModel_getRootNode(TreeModelP model);

// ---- nodes ----
// A new node appended to the children of parent; null for a null parent.
TreeNodeP mdlTreeNode_addChild(TreeNodeP parent);
TreeNodeP mdlTreeNode_getParent(TreeNodeP node);   // null for the root
int mdlTreeNode_getChildCount(TreeNodeP node);
TreeNodeP mdlTreeNode_getChildAtIndex(TreeNodeP node, int index);
TreeCellP mdlTreeNode_getCellAtIndex(TreeNodeP node, int columnIndex);
// The node's value: a copy (a wide string copied to the host heap, freed with
// mdlValueDescr_freeStringValue); a node without a value gives format 0.
int mdlTreeNode_getValue(TreeNodeP node, ValueDescr* value);
// Sets the node's value (a wide string is copied); redraw is accepted, unused.
int mdlTreeNode_setValue(TreeNodeP node, ValueDescr const* value, BoolInt redraw);

// ---- cells (the list-cell rules) ----
int mdlTreeCell_getDisplayText(TreeCellP cell, WCharCP* text);
int mdlTreeCell_setDisplayText(TreeCellP cell, WCharCP text);
int mdlTreeCell_getValue(TreeCellP cell, ValueDescr* value);
int mdlTreeCell_setValue(TreeCellP cell, ValueDescr const* value, BoolInt redraw);
int mdlTreeCell_getInfoField(TreeCellP cell, int index, Int64* value);
int mdlTreeCell_setInfoField(TreeCellP cell, int index, Int64 value);

}  // extern "C"
