// The host's tree models (see TreeModel.h).
//
// Design notes. A node's cells are the cells of a list row made for a list model the tree keeps
// for that purpose; the node's own value is the one cell of a second row made for a one-column
// model, so node values follow exactly the list cells' rules for formats and wide strings, and a
// tree may have as many columns as a list model. Rows made for a model and never inserted belong
// to their maker; the tree frees them with its nodes.
#include "host/listmodel/TreeModel.h"

#include <memory>
#include <vector>

#include "host/system/StatusGuard.h"
#include "platform/rt_guard.h"

namespace {
using hostsys::kError;
}

struct TreeNode {
  TreeModel* model = nullptr;
  TreeNode* parent = nullptr;
  ListRowP row = nullptr;
  ListRowP valueRow = nullptr;   // one cell: the node's own value
  std::vector<std::unique_ptr<TreeNode>> children;
  ~TreeNode() {
    mdlListRow_destroy(row);
    mdlListRow_destroy(valueRow);
  }
};

struct TreeModel {
  ListModelP rowMaker = nullptr;     // the nodes' cells
  ListModelP valueMaker = nullptr;   // one column: the nodes' own values
  std::unique_ptr<TreeNode> root;
  ~TreeModel() {
    root.reset();
    mdlListModel_destroy(rowMaker, true);
    mdlListModel_destroy(valueMaker, true);
  }
};

namespace {

std::unique_ptr<TreeNode> newNode(TreeModel* model, TreeNode* parent) {
  auto node = std::make_unique<TreeNode>();
  node->model = model, node->parent = parent;
  node->row = mdlListRow_create(model->rowMaker);
  node->valueRow = mdlListRow_create(model->valueMaker);
  return node->row && node->valueRow ? std::move(node) : nullptr;
}

ListCellP valueCell(TreeNodeP node) { return node ? mdlListRow_getCellAtIndex(node->valueRow, 0) : nullptr; }

}  // namespace

extern "C" {

TreeModelP mdlTreeModel_create(int numColumns) {
  return rt::guarded<TreeModelP>(nullptr, [&]() -> TreeModelP {
    if (numColumns < 1 || numColumns > LISTMODEL_MAX_COLUMNS) return nullptr;
    auto model = std::make_unique<TreeModel>();
    model->rowMaker = mdlListModel_create(numColumns);
    model->valueMaker = mdlListModel_create(1);
    if (!model->rowMaker || !model->valueMaker) return nullptr;
    model->root = newNode(model.get(), nullptr);
    return model->root ? model.release() : nullptr;
  });
}

void mdlTreeModel_destroy(TreeModelP model) { delete model; }

int mdlTreeModel_getColumnCount(TreeModelP model) { return model ? mdlListModel_getColumnCount(model->rowMaker) : 0; }

TreeNodeP mdlTreeModel_getRootNode(TreeModelP model) { return model ? model->root.get() : nullptr; }

TreeNodeP mdlTreeNode_addChild(TreeNodeP parent) {
  return rt::guarded<TreeNodeP>(nullptr, [&]() -> TreeNodeP {
    if (!parent) return nullptr;
    std::unique_ptr<TreeNode> node = newNode(parent->model, parent);
    if (!node) return nullptr;
    parent->children.push_back(std::move(node));
    return parent->children.back().get();
  });
}

TreeNodeP mdlTreeNode_getParent(TreeNodeP node) { return node ? node->parent : nullptr; }

int mdlTreeNode_getChildCount(TreeNodeP node) { return node ? int(node->children.size()) : 0; }

TreeNodeP mdlTreeNode_getChildAtIndex(TreeNodeP node, int index) {
  if (!node || index < 0 || size_t(index) >= node->children.size()) return nullptr;
  return node->children[size_t(index)].get();
}

TreeCellP mdlTreeNode_getCellAtIndex(TreeNodeP node, int columnIndex) {
  return node ? mdlListRow_getCellAtIndex(node->row, columnIndex) : nullptr;
}

int mdlTreeNode_getValue(TreeNodeP node, ValueDescr* value) {
  ListCellP cell = valueCell(node);
  return cell ? mdlListCell_getValue(cell, value) : kError;
}

int mdlTreeNode_setValue(TreeNodeP node, ValueDescr const* value, BoolInt redraw) {
  ListCellP cell = valueCell(node);
  return cell ? mdlListCell_setValue(cell, value, redraw) : kError;
}

int mdlTreeCell_getDisplayText(TreeCellP cell, WCharCP* text) { return mdlListCell_getDisplayText(cell, text); }
int mdlTreeCell_setDisplayText(TreeCellP cell, WCharCP text) { return mdlListCell_setDisplayText(cell, text); }
int mdlTreeCell_getValue(TreeCellP cell, ValueDescr* value) { return mdlListCell_getValue(cell, value); }
int mdlTreeCell_setValue(TreeCellP cell, ValueDescr const* value, BoolInt redraw) {
  return mdlListCell_setValue(cell, value, redraw);
}
int mdlTreeCell_getInfoField(TreeCellP cell, int index, Int64* value) { return mdlListCell_getInfoField(cell, index, value); }
int mdlTreeCell_setInfoField(TreeCellP cell, int index, Int64 value) { return mdlListCell_setInfoField(cell, index, value); }

}  // extern "C"
