// The views' display sets (see DisplaySet.h).
//
// Design notes. A set is a list of (file, model, position) per view; a dgnLifetime listener drops
// the entries of a model or file that goes away, so a set never names a model that no longer
// exists. The flag is the view's own display flag, so dgnHost_resetViews clears it.
#include "host/ui/DisplaySet.h"

#include <algorithm>
#include <array>
#include <vector>

#include "host/dgn/ElementEntries.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/geom/mdlView.h"

namespace {

using Entry = ElementEntry;

void dropGone(DgnFile const* file, DgnModel const* model);

std::array<std::vector<Entry>, MAX_VIEWS>& sets() {
  static std::array<std::vector<Entry>, MAX_VIEWS> s;
  static bool listening = (dgnLifetime::addListener(dropGone), true);
  (void)listening;
  return s;
}

void dropGone(DgnFile const* file, DgnModel const* model) {
  for (auto& s : sets()) elementEntries_dropGone(s, file, model);
}

bool validView(int view) { return view >= 0 && view < MAX_VIEWS; }

DgnModel* modelOf(DgnModelRefP ref) { return elementEntries_modelOf(ref); }

bool inSet(int view, DgnModel const* model, UInt32 filePos) {
  auto const& s = sets()[size_t(view)];
  return std::any_of(s.begin(), s.end(), [&](Entry const& e) { return e.model == model && e.filePos == filePos; });
}

bool live(DgnModel const* model, UInt32 filePos) {
  MSElementCP el = model && filePos ? model->PeekElement(filePos) : nullptr;
  return el && !(el->ehdr.flags & MSELM_FLAG_DELETED);
}

bool shows(int view, DgnModel const* model, UInt32 filePos) {
  if (!validView(view) || !live(model, filePos) || !model->PeekElement(filePos)->IsGraphic()) return false;
  if (!mdlView_isDisplaySetOnly(view)) return true;
  // A component is shown with its complex element.
  for (UInt32 pos = filePos; pos; pos = model->GetParentPos(pos))
    if (inSet(view, model, pos)) return true;
  return false;
}

}  // namespace

extern "C" {

int mdlView_addToDisplaySet(int view, UInt32 filePos, DgnModelRefP modelRef) {
  DgnModel* model = modelOf(modelRef);
  if (!validView(view) || !model) return DGN_ERROR;
  MSElementCP el = filePos ? model->PeekElement(filePos) : nullptr;
  if (!el) return DGN_BAD_FILE_POSITION;
  if (el->ehdr.flags & MSELM_FLAG_DELETED) return DGN_ELEMENT_DELETED;
  if (!inSet(view, model, filePos)) sets()[size_t(view)].push_back({&model->GetDgnFile(), model, filePos});
  return DGN_SUCCESS;
}

int mdlView_addSelectionToDisplaySet(int view) {
  if (!validView(view)) return DGN_ERROR;
  for (int i = 0, n = mdlSelect_numSelected(); i < n; ++i) {
    UInt32 pos = 0;
    DgnModelRefP model = nullptr;
    if (mdlSelect_getElement(&pos, &model, i) == DGN_SUCCESS) mdlView_addToDisplaySet(view, pos, model);
  }
  return DGN_SUCCESS;
}

int mdlView_clearDisplaySet(int view) {
  if (!validView(view)) return DGN_ERROR;
  sets()[size_t(view)].clear();
  return DGN_SUCCESS;
}

int mdlView_setDisplaySetOnly(int view, BoolInt on) {
  ViewFlags flags{};
  if (mdlView_getFlags(&flags, view) != DGN_SUCCESS) return DGN_ERROR;
  if (on)
    flags.words[1] |= VIEWFLAGS1_DisplaySetOnly;
  else
    flags.words[1] &= ~VIEWFLAGS1_DisplaySetOnly;
  return mdlView_setFlags(view, &flags);
}

BoolInt mdlView_isDisplaySetOnly(int view) {
  ViewFlags flags{};
  return mdlView_getFlags(&flags, view) == DGN_SUCCESS && (flags.words[1] & VIEWFLAGS1_DisplaySetOnly) != 0;
}

int mdlView_displaySetCount(int view) { return validView(view) ? int(sets()[size_t(view)].size()) : -1; }

int mdlView_getDisplaySetElement(UInt32* filePos, DgnModelRefP* model, int view, int index) {
  if (!validView(view)) return DGN_ERROR;
  auto const& s = sets()[size_t(view)];
  if (index < 0 || size_t(index) >= s.size()) return DGN_ERROR;
  if (filePos) *filePos = s[size_t(index)].filePos;
  if (model) *model = s[size_t(index)].model->GetModelRef();
  return DGN_SUCCESS;
}

BoolInt mdlView_showsElement(int view, UInt32 filePos, DgnModelRefP model) {
  return shows(view, modelOf(model), filePos);
}

}  // extern "C"

std::string viewHost_textOfView(int view) {
  if (!validView(view)) return {};
  std::string text = "view " + std::to_string(view) + (mdlView_isDisplaySetOnly(view) ? " display set" : "") + "\n";
  DgnModel const* model = modelOf(nullptr);
  for (UInt32 pos = model ? model->GetGraphicStart() : 0; model && pos < model->GetEof(); ++pos)
    if (shows(view, model, pos))
      text += std::to_string(pos) + " " + std::to_string(model->PeekElement(pos)->ehdr.type) + "\n";
  return text;
}
