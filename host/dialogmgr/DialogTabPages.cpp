// The dialog manager's tab-page calls: pages of a tab-page list and the items of a page.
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

// Pages are compared in child order, so if two share an id the first one is returned. The pointer
// refers to the header inside the page's own item, not to a copy.
RawItemHdr* mdlDialog_tabPageListGetPageById(RawItemHdr* list, int pageId) {
  Item* it = itemOf(list);
  if (!it || it->di.type != RTYPE_TabPageList) return nullptr;
  for (auto& p : it->children)
    if (p->di.id == pageId) return &p->raw;
  return nullptr;
}

RawItemHdr* mdlDialog_tabPageListGetPageByIndex(RawItemHdr* list, int index) {
  Item* it = itemOf(list);
  // The index is a position among the children, not a page id: with three pages 0 to 2 are
  // accepted, while -1 and 3 give null.
  if (!it || it->di.type != RTYPE_TabPageList || index < 0 || static_cast<size_t>(index) >= it->children.size())
    return nullptr;
  return &it->children[static_cast<size_t>(index)]->raw;
}

int mdlDialog_tabPageListGetPageCount(RawItemHdr* list) {
  Item* it = itemOf(list);
  // An item that is no tab-page list counts 0, just like an empty list, so a loop over the indexes
  // simply does not run.
  return it && it->di.type == RTYPE_TabPageList ? static_cast<int>(it->children.size()) : 0;
}

DialogItem* mdlDialog_tabPageGetItemByTypeAndId(RawItemHdr* page, UInt32 type, int id, int occurrence) {
  Item* it = itemOf(page);
  // Takes a single page, not the list holding it; the search starts from that page's children, so
  // items of its sibling pages are not matched.
  if (!it || it->di.type != RTYPE_TabPage || occurrence < 0) return nullptr;
  Item* found = findItem(it->children, type, id, occurrence);
  return found ? &found->di : nullptr;
}

}  // extern "C"
