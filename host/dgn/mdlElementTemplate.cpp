// mdlElementTemplate: the element-template tree of a design file (see the header).
#include "host/dgn/mdlElementTemplate.h"

#include <iterator>

#include "host/dgn/DgnFile.h"

extern "C" {

int mdlElementTemplate_getTopCount(DgnFileP file) { return file ? int(file->Tables().elementTemplates.size()) : 0; }

DgnElementTemplate* mdlElementTemplate_getTop(DgnFileP file, int index) {
  // The negative test must come before the cast to size_t, which would turn -1 into a huge number.
  if (!file || index < 0 || size_t(index) >= file->Tables().elementTemplates.size()) return nullptr;
  // The entries are in a linked list, so this walks index steps from the front. The address stays
  // valid when other entries are added later.
  return &*std::next(file->Tables().elementTemplates.begin(), index);
}

int mdlElementTemplate_getChildCount(DgnElementTemplate const* parent) {
  return parent ? int(parent->children.size()) : 0;
}

DgnElementTemplate* mdlElementTemplate_getChild(DgnElementTemplate* parent, int index) {
  if (!parent || index < 0 || size_t(index) >= parent->children.size()) return nullptr;
  return &*std::next(parent->children.begin(), index);
}

DgnElementTemplate* mdlElementTemplate_add(DgnFileP file, DgnElementTemplate* parent, WCharCP name, BoolInt isGroup) {
  // Only a group can take children. The file is required even when a parent is given.
  if (!file || !name || !name[0] || (parent && !parent->isGroup)) return nullptr;
  std::list<DgnElementTemplate>& list = parent ? parent->children : file->Tables().elementTemplates;
  DgnElementTemplate& added = list.emplace_back();
  added.name = name;
  added.isGroup = isGroup != 0;
  // Only a template gets an instance; a group's stays empty, so callers must check before they use
  // it.
  if (!added.isGroup) added.instance.emplace();
  return &added;
}

}  // extern "C"
