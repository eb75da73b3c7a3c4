// Lists of elements named by file, model and file position (the selection set, the views'
// display sets), and dropping the entries of a model or whole file (model null) that goes away,
// as a dgnLifetime listener of the list's owner does.
#pragma once

#include <algorithm>
#include <vector>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"

struct ElementEntry {
  DgnFile const* file;
  DgnModel* model;
  UInt32 filePos;
};

inline void elementEntries_dropGone(std::vector<ElementEntry>& list, DgnFile const* file, DgnModel const* model) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](ElementEntry const& e) { return e.file == file && (!model || e.model == model); }),
             list.end());
}

// The model of a reference, the active model for null.
inline DgnModel* elementEntries_modelOf(DgnModelRefP ref) {
  if (!ref) ref = mdlModelRef_getActive();
  return ref ? ref->GetDgnModelP() : nullptr;
}
