// ModifyCommand: modify commands and the locate mask (see ModifyCommand.h).
#include "host/input/ModifyCommand.h"

#include <algorithm>
#include <vector>

#include "host/dgn/SessionReset.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/geom/mdlView.h"
#include "host/system/HostTasks.h"
#include "host/ui/DisplaySet.h"

namespace {

struct State {
  StateFunc_Accept accept = nullptr;  // null while no modify command is active
  std::vector<int> locateTypes;       // empty: every type
  bool allowLocked = true;
  LocateFilterFunc filter = nullptr;
  UInt32 currentPos = 0;
  DgnModelRefP currentModel = nullptr;
};

State& state() {
  static State s;
  return s;
}

// The command state's cleanup of a modify command: it takes no more picks.
void endModify() { state().accept = nullptr; }

void resetState() { state() = State{}; }

// Whether the locate settings accept the element (type mask, lock, display set, filter).
bool accepted(MSElementCP el, UInt32 filePos, DgnModelRefP model, int view) {
  State const& s = state();
  BoolInt locked = false;
  mdlElement_getProperties(nullptr, nullptr, nullptr, &locked, nullptr, nullptr, nullptr, nullptr, el);
  // A view that shows only its display set offers nothing else to pick.
  return stateHost_typeIsLocatable(el->ehdr.type) && (!locked || s.allowLocked) &&
         !(mdlView_isDisplaySetOnly(view) && !mdlView_showsElement(view, filePos, model)) &&
         !(s.filter && s.filter(el, filePos, model) != 0);
}

// Whether the range holds the point in the view's x and y axes: the range's eight corners and
// the point turned into view coordinates (rows of the rotation), edges included.
bool rangeHolds(DRange3d const& range, DPoint3d const& point, RotMatrix const& r) {
  auto inView = [&r](double x, double y, double z, int axis) {
    return r.form3d[axis][0] * x + r.form3d[axis][1] * y + r.form3d[axis][2] * z;
  };
  for (int axis = 0; axis < 2; ++axis) {
    double low = 0, high = 0;
    for (int corner = 0; corner < 8; ++corner) {
      const double v = inView(corner & 1 ? range.high.x : range.low.x, corner & 2 ? range.high.y : range.low.y,
                              corner & 4 ? range.high.z : range.low.z, axis);
      low = corner ? std::min(low, v) : v;
      high = corner ? std::max(high, v) : v;
    }
    const double p = inView(point.x, point.y, point.z, axis);
    if (p < low || p > high) return false;
  }
  return true;
}

// A data point for the active modify command picks the element under it.
void locateAndPick(DPoint3d const* point, int view) {
  DgnModelRefP model = mdlModelRef_getActive();
  if (const UInt32 found = mdlLocate_findElementAtPoint(model, point, view)) stateHost_pickElement(found, model);
}

dgnSession::ResetHook gReset(&resetState);

}  // namespace

extern "C" {

int mdlState_startModifyCommand(StateFunc_Reset reset, StateFunc_Accept accept, int commandName, int prompt) {
  if (!accept) return DGN_ERROR;
  mdlState_startPrimitive(reset, endModify, commandName, prompt);
  mdlState_setDataPointFunction(&locateAndPick);
  state().accept = accept;
  return 0;
}

void mdlLocate_init(void) {
  State& s = state();
  s.locateTypes.clear();
  s.allowLocked = true;
  s.filter = nullptr;
}

void mdlLocate_allowLocked(BoolInt allowed) { state().allowLocked = allowed != 0; }

void mdlLocate_setFilter(LocateFilterFunc filter) { state().filter = filter; }

int mdlLocate_setElemSearchMask(int count, int const* types) {
  State& s = state();
  s.locateTypes.clear();
  for (int i = 0; types && i < count; ++i)
    if (types[i] > 0) s.locateTypes.push_back(types[i]);
  return 0;
}

UInt32 mdlElement_getFilePos(int which, DgnModelRefP* model) {
  State const& s = state();
  if (which != FILEPOS_CURRENT) return 0;
  if (model) *model = s.currentModel;
  return s.currentPos;
}

bool stateHost_isModifyActive(void) { return state().accept != nullptr; }

bool stateHost_typeIsLocatable(int type) {
  State const& s = state();
  return s.locateTypes.empty() || std::find(s.locateTypes.begin(), s.locateTypes.end(), type) != s.locateTypes.end();
}

int stateHost_pickElement(UInt32 filePos, DgnModelRefP model) {
  State& s = state();
  if (!s.accept) return DGN_ERROR;
  MSElementDescrP d = nullptr;
  if (mdlElmdscr_read(&d, filePos, model, false, nullptr) <= 0 || !d) return DGN_ERROR;
  const bool refused = !accepted(&d->el, filePos, model, mdlView_getCurrent());
  mdlElmdscr_freeAll(&d);
  if (refused) return DGN_ERROR;
  s.currentPos = filePos;
  s.currentModel = model;
  StateFunc_Accept accept = s.accept;
  {
    hostTask::Scope scope(stateHost_commandTask());
    accept();
  }
  s.currentPos = 0;
  s.currentModel = nullptr;
  return 0;
}

UInt32 mdlLocate_findElementAtPoint(DgnModelRefP model, DPoint3d const* point, int view) {
  DgnModelP cache = model ? mdlModelRef_getDgnModel(model) : nullptr;
  RotMatrix rotation{};
  if (!cache || !point || mdlView_getRotation(&rotation, view) != 0) return 0;
  // Elements are stored flat, a complex header before its components: each top-level element's
  // range takes in its components' (a header written without its range has an empty one), and
  // the last one in the model that holds the point lies on top.
  UInt32 found = 0, top = 0;
  DRange3d range{};
  bool any = false;
  auto consider = [&] {
    MSElement el{};
    if (top && any && rangeHolds(range, *point, rotation) && mdlElement_read(&el, model, top) == DGN_SUCCESS &&
        accepted(&el, top, model, view))
      found = top;
  };
  auto merge = [&](DRange3d const& r) {
    if (r.low.x == 0 && r.low.y == 0 && r.low.z == 0 && r.high.x == 0 && r.high.y == 0 && r.high.z == 0) return;
    if (!any) range = r;
    range.low = {std::min(range.low.x, r.low.x), std::min(range.low.y, r.low.y), std::min(range.low.z, r.low.z)};
    range.high = {std::max(range.high.x, r.high.x), std::max(range.high.y, r.high.y), std::max(range.high.z, r.high.z)};
    any = true;
  };
  for (UInt32 pos = dgnModel_getGraphicStart(cache), end = dgnModel_getEof(cache); pos < end; ++pos) {
    MSElement el{};
    if (mdlElement_read(&el, model, pos) != DGN_SUCCESS || !el.IsGraphic()) continue;
    if (!(el.ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT)) {
      consider();
      top = pos;
      any = false;
    } else if (!top) {
      continue;
    }
    merge(el.hdr.dhdr.range);
  }
  consider();
  return found;
}

}  // extern "C"
