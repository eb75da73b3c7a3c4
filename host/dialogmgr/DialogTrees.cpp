// The dialog manager's tree calls: tree models, the displayed rows, expanding and selection.
#include "host/dialogmgr/DialogMgr.h"

#include <algorithm>
#include <cstring>

#include "host/dialog/DialogHost.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgrCalls.h"
#include "host/dialogmgr/DialogMgrInternal.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"

using namespace dlgmgr;

extern "C" {

int mdlDialog_treeSetTreeModelP(RawItemHdr* raw, TreeModelP model) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_Tree) return DIALOGMGR_ERROR;
  // The old model is destroyed only when the item owns it and it is not the one being set again.
  // Afterwards the item does not own its model, so whoever passed it in stays responsible for it.
  if (it->ownsTree && it->tree && it->tree != model) mdlTreeModel_destroy(it->tree);
  it->ownsTree = false;
  it->tree = model;
  // Both sets hold node pointers of the previous model, which may just have been destroyed, so
  // they cannot be carried over.
  it->expanded.clear();
  it->treeSelected.clear();
  return 0;
}

TreeModelP mdlDialog_treeGetTreeModelP(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it && it->di.type == RTYPE_Tree ? it->tree : nullptr;
}

int mdlDialog_treeSetInfo(RawItemHdr* raw, UInt32 attributes) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_Tree) return DIALOGMGR_ERROR;
  it->treeAttributes = attributes;
  return 0;
}

int mdlDialog_treeSetColInfo(RawItemHdr* raw, int column, int width, WCharCP heading, UInt32 flags) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_Tree || column < 0 || column >= LISTMODEL_MAX_COLUMNS) return DIALOGMGR_ERROR;
  return guarded([&] {
    // Columns may be set in any order: setting column 3 first creates 0 to 2 with default values.
    // A null heading keeps the one already there.
    if (it->columns.size() <= static_cast<size_t>(column)) it->columns.resize(static_cast<size_t>(column) + 1);
    Column& c = it->columns[static_cast<size_t>(column)];
    c.width = width;
    if (heading) c.heading = heading;
    c.flags = flags;
    return 0;
  }, DIALOGMGR_ERROR);
}

int mdlDialog_treeExpandNode(RawItemHdr* raw, TreeNodeP node) {
  Item* it = itemOf(raw);
  if (!it || !it->tree || !node) return DIALOGMGR_ERROR;
  return guarded([&] {
    // A node that is already expanded returns here without a message. The root is let through each
    // time, so expanding it again sends the message again.
    if (node == mdlTreeModel_getRootNode(it->tree) || it->expanded.count(node)) {
      if (node != mdlTreeModel_getRootNode(it->tree)) return 0;
    }
    std::vector<TreeNodeP> rows = treeRows(*it);
    int row = static_cast<int>(std::find(rows.begin(), rows.end(), node) - rows.begin());
    // A node that is not among the displayed rows is reported to the hook as row -1.
    if (static_cast<size_t>(row) == rows.size()) row = -1;
    // Sent before the node enters the expanded set, so the hook still finds it collapsed and can
    // act before its children are displayed.
    sendItem(*it, DITEM_MESSAGE_BEFORECHANGE, [](DialogItemMessage& m, void* p) {
      m.u.beforeChange.kind = BEFORECHANGE_TREE_EXPANDING;
      m.u.beforeChange.rowIndex = *static_cast<int*>(p);
    }, &row);
    it->expanded.insert(node);
    return 0;
  }, DIALOGMGR_ERROR);
}

int mdlDialog_treeCollapseNode(RawItemHdr* raw, TreeNodeP node) {
  Item* it = itemOf(raw);
  if (!it || !node) return DIALOGMGR_ERROR;
  // Collapsing sends no message, and a node that was not expanded is no error.
  it->expanded.erase(node);
  return 0;
}

BoolInt mdlDialog_treeIsNodeExpanded(RawItemHdr* raw, TreeNodeP node) {
  Item* it = itemOf(raw);
  return it && it->expanded.count(node);
}

int mdlDialog_treeGetDisplayRowCount(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it ? static_cast<int>(treeRows(*it).size()) : 0;
}

TreeNodeP mdlDialog_treeGetDisplayRowNode(RawItemHdr* raw, int row) {
  Item* it = itemOf(raw);
  if (!it || row < 0) return nullptr;
  // The rows are worked out afresh on each call, so a row number holds only until a node is
  // expanded or collapsed.
  std::vector<TreeNodeP> rows = treeRows(*it);
  return static_cast<size_t>(row) < rows.size() ? rows[static_cast<size_t>(row)] : nullptr;
}

int mdlDialog_treeSelectRow(RawItemHdr* raw, int row, BoolInt select) {
  Item* it = itemOf(raw);
  TreeNodeP node = mdlDialog_treeGetDisplayRowNode(raw, row);
  if (!it || !node) return DIALOGMGR_ERROR;
  // The selection keeps nodes and not row numbers, so it stays with its node when rows shift.
  // Selecting adds to the set and leaves other selected rows alone.
  if (select)
    it->treeSelected.insert(node);
  else
    it->treeSelected.erase(node);
  return 0;
}

BoolInt mdlDialog_treeIsRowSelected(RawItemHdr* raw, int row) {
  Item* it = itemOf(raw);
  TreeNodeP node = mdlDialog_treeGetDisplayRowNode(raw, row);
  return it && node && it->treeSelected.count(node);
}

}  // extern "C"
