// What the dialog manager's exported calls share (not exported): the export guard, items by
// index, list-box rows and cells, the displayed rows of a tree and menu handles. The calls live by
// item kind in DialogMgr.cpp (dialogs, windows, menu bars of the command window), DialogItems.cpp,
// DialogListBoxes.cpp, DialogTrees.cpp, DialogTabPages.cpp and DialogMenus.cpp.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "host/dialogmgr/DialogMgrInternal.h"
#include "platform/rt_guard.h"

namespace dlgmgr {

// The platform's export guard, body first.
template <typename F>
auto guarded(F f, decltype(f()) onError) -> decltype(f()) {
  return rt::guarded(onError, f);
}

inline Item* item(MSDialogP db, int index) {
  Dialog* d = dialogOf(db);
  return d ? itemAt(*d, index) : nullptr;
}

// The rows of a list box: its model's, else its string list's members / columns.
inline int listRows(Item const* it) {
  if (!it) return 0;
  if (it->model) return mdlListModel_getRowCount(it->model);
  if (it->di.type == RTYPE_ListBox && it->strList) return mdlStringList_size(it->strList) / std::max(1, it->nColumns);
  return 0;
}

// The list-box cells of rows a..b and columns c..e (-1 ends: the last).
template <typename F>
int forCells(Item* it, int a, int b, int c, int e, F f) {
  if (!it || (!it->model && !(it->di.type == RTYPE_ListBox && it->strList))) return DIALOGMGR_ERROR;
  int rows = listRows(it), cols = std::max(1, it->nColumns);
  if (b < 0) b = rows - 1;
  if (e < 0) e = cols - 1;
  if (a < 0 || c < 0 || b >= rows || e >= cols || a > b || c > e) return DIALOGMGR_ERROR;
  for (int r = a; r <= b; ++r)
    for (int k = c; k <= e; ++k) f(r, k);
  return 0;
}

inline void displayRows(Item& t, TreeNodeP node, std::vector<TreeNodeP>& out) {
  for (int k = 0; k < mdlTreeNode_getChildCount(node); ++k) {
    TreeNodeP child = mdlTreeNode_getChildAtIndex(node, k);
    out.push_back(child);
    if (t.expanded.count(child)) displayRows(t, child, out);
  }
}

inline std::vector<TreeNodeP> treeRows(Item& t) {
  std::vector<TreeNodeP> out;
  if (t.tree) displayRows(t, mdlTreeModel_getRootNode(t.tree), out);
  return out;
}

inline PulldownMenuP asMenu(Item* it) { return reinterpret_cast<PulldownMenuP>(it); }

// The item reads its bound variable (a hook may answer instead); the item writes its value to its
// bound variable (55, store, 71), *changedOut telling whether the variable changed.
void synchItem(Item& it);
int storeItem(Item& it, bool* changedOut);
// Fills a state-changed message's reallyChanged from a bool.
void fillChanged(DialogItemMessage& m, void* data);
std::u16string number16(long long v);

// The menu item of a menu handle, or null unless it is a menu of an open dialog or of the command
// window.
Item* menuOf(PulldownMenuP menu);

}  // namespace dlgmgr
