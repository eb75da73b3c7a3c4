// The session's selection set (see mdlSelect.h).
//
// Design notes. The set is a list of (file, model, position) in the order elements were added,
// each at most once. Entries are dropped when their model or file goes away (a dgnLifetime
// listener), so the set never names a model that no longer exists.
#include "host/dgn/mdlSelect.h"

#include <algorithm>
#include <vector>

#include "host/dgn/ElementEntries.h"

namespace {

using Entry = ElementEntry;

// Declared ahead because selection registers it and its body calls selection.
void dropGone(DgnFile const* file, DgnModel const* model);

std::vector<Entry>& selection() {
  static std::vector<Entry> s;
  // Runs once, on the first call. Entries are reached through this function, so the listener is in
  // place before the first one is added. The comma drops the call's result and leaves true.
  static bool listening = (dgnLifetime::addListener(dropGone), true);
  (void)listening;
  return s;
}

void dropGone(DgnFile const* file, DgnModel const* model) { elementEntries_dropGone(selection(), file, model); }

DgnModel* modelOf(DgnModelRefP ref) { return elementEntries_modelOf(ref); }

// A linear search; the iterator is good until the next change of the set. A null model finds
// nothing, since add refuses one.
std::vector<Entry>::iterator find(DgnModel* model, UInt32 filePos) {
  auto& s = selection();
  return std::find_if(s.begin(), s.end(), [&](Entry const& e) { return e.model == model && e.filePos == filePos; });
}

int add(DgnModel* model, UInt32 filePos) {
  if (!model) return DGN_ERROR;
  MSElementCP el = model->PeekElement(filePos);
  // Position 0 is refused even when a record can be read there.
  if (!el || filePos == 0) return DGN_BAD_FILE_POSITION;
  if (el->ehdr.flags & MSELM_FLAG_DELETED) return DGN_ELEMENT_DELETED;
  // A repeated add succeeds and leaves the entry at its old place in the order.
  if (find(model, filePos) == selection().end()) selection().push_back({&model->GetDgnFile(), model, filePos});
  return DGN_SUCCESS;
}

int remove(DgnModel* model, UInt32 filePos) {
  auto it = find(model, filePos);
  if (!model || it == selection().end()) return DGN_ERROR;
  // Later entries move down by one: after index 1 is removed, the old index 2 is index 1. A caller
  // that removes while counting up would skip entries.
  selection().erase(it);
  return DGN_SUCCESS;
}

}  // namespace

extern "C" {

int mdlSelect_addElement(UInt32 filePos, DgnModelRefP modelRef, BoolInt) { return add(modelOf(modelRef), filePos); }

int mdlSelect_removeElement(UInt32 filePos, DgnModelRefP modelRef, BoolInt) {
  return remove(modelOf(modelRef), filePos);
}

BoolInt mdlSelect_isElementSelected(UInt32 filePos, DgnModelRefP modelRef) {
  DgnModel* m = modelOf(modelRef);
  return m && find(m, filePos) != selection().end();
}

int mdlSelect_numSelected(void) { return int(selection().size()); }

int mdlSelect_getElement(UInt32* filePos, DgnModelRefP* modelRef, int index) {
  auto& s = selection();
  // On failure the outputs are left as they were; either pointer may be null.
  if (index < 0 || size_t(index) >= s.size()) return DGN_ERROR;
  if (filePos) *filePos = s[size_t(index)].filePos;
  if (modelRef) *modelRef = s[size_t(index)].model->GetModelRef();
  return DGN_SUCCESS;
}

int mdlSelect_freeAll(void) {
  selection().clear();
  return DGN_SUCCESS;
}

int mdlSelect_allElements(void) {
  DgnModel* model = modelOf(nullptr);
  if (!model) return DGN_ERROR;
  // Adds to what is already selected without clearing it first. The end position itself is not
  // read, and a position that gives no element is skipped.
  for (UInt32 pos = model->GetGraphicStart(); pos < model->GetEof(); ++pos) {
    MSElementCP el = model->PeekElement(pos);
    if (el && el->IsGraphic() && !(el->ehdr.flags & (MSELM_FLAG_DELETED | MSELM_FLAG_COMPLEX_COMPONENT))) add(model, pos);
  }
  return DGN_SUCCESS;
}

int mdlSelectionSet_addElementRef(ElementRefP ref, DgnModelRefP) {
  return ref ? add(ref->GetDgnModelP(), ref->GetFilePos()) : DGN_ERROR;
}

int mdlSelectionSet_removeElementRef(ElementRefP ref, DgnModelRefP) {
  return ref ? remove(ref->GetDgnModelP(), ref->GetFilePos()) : DGN_ERROR;
}

BoolInt mdlSelectionSet_isElementRefSelected(ElementRefP ref) {
  return ref && find(ref->GetDgnModelP(), ref->GetFilePos()) != selection().end();
}

BoolInt mdlSelectionSet_isActive(void) { return !selection().empty(); }

}  // extern "C"
