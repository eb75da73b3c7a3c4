// mdlElementTemplate: the element-template tree of a design file (host/dgn/DgnElementTemplate.h):
// top entries, child entries and adding entries. The tree lives with the open file and is saved
// with it.
#pragma once

#include "host/dgn/DgnElementTemplate.h"
#include "host/dgn/DgnTypes.h"

extern "C" {

// The number of the file's top entries and the entry at index (null outside); 0 / null for a null
// file. Children of an entry: the same for a parent entry.
int mdlElementTemplate_getTopCount(DgnFileP file);
DgnElementTemplate* mdlElementTemplate_getTop(DgnFileP file, int index);
int mdlElementTemplate_getChildCount(DgnElementTemplate const* parent);
DgnElementTemplate* mdlElementTemplate_getChild(DgnElementTemplate* parent, int index);
// A new group (isGroup) or template at the end of the parent's entries (null parent: the file's
// top); templates get an empty default instance. Null for a null file, an empty name or a
// template as parent.
DgnElementTemplate* mdlElementTemplate_add(DgnFileP file, DgnElementTemplate* parent, WCharCP name, BoolInt isGroup);

}  // extern "C"
