// mdlModelRefList: model-reference lists, model ranges and the fit to a list (see the header).
#include "host/geom/mdlModelRefList.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/geom/mdlView.h"
#include "platform/rt_guard.h"

// Keeps the models in the order they were added and does not own them: a model must outlive any
// use of the list that reads it.
struct ModelRefList {
  std::vector<DgnModelRefP> models;
};

namespace {

// Starts inside out, with low at the largest double and high at the smallest, so the first point
// added sets both corners. Until then the corners mean nothing, and users must test empty first.
struct Box {
  DPoint3d low{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
               std::numeric_limits<double>::max()};
  DPoint3d high{-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                -std::numeric_limits<double>::max()};
  bool empty = true;
  void add(DPoint3d const& p) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    empty = false;
  }
  // The eight corners of a range, each through f.
  template <typename F>
  void addCorners(DRange3d const& r, F f) {
    // Bits 0, 1 and 2 of k choose the high x, y and z: k = 5 gives high x, low y, high z. All
    // eight are needed because after a rotation any corner can become an extreme.
    for (int k = 0; k < 8; ++k)
      add(f(DPoint3d{k & 1 ? r.high.x : r.low.x, k & 2 ? r.high.y : r.low.y, k & 4 ? r.high.z : r.low.z}));
  }
};

// Applies the 3 by 3 part to the point and adds the fourth column as the translation.
DPoint3d apply(Transform const& t, DPoint3d const& p) {
  auto row = [&](int i) { return t.form3d[i][0] * p.x + t.form3d[i][1] * p.y + t.form3d[i][2] * p.z + t.form3d[i][3]; };
  return {row(0), row(1), row(2)};
}

}  // namespace

extern "C" {

// Overwrites *list without freeing what it held, so the caller must free an earlier list first.
int mdlModelRefList_create(ModelRefListP* list) {
  if (!list) return DGN_ERROR;
  *list = rt::guarded(static_cast<ModelRefListP>(nullptr), [] { return new ModelRefList; });
  return *list ? 0 : DGN_ERROR;
}

int mdlModelRefList_add(ModelRefListP list, DgnModelRefP model) {
  if (!list || !model) return DGN_ERROR;
  return rt::guarded(int(DGN_ERROR), [&] {
    // A model already in the list leaves it unchanged and still counts as success.
    if (std::find(list->models.begin(), list->models.end(), model) == list->models.end()) list->models.push_back(model);
    return 0;
  });
}

int mdlModelRefList_getCount(ModelRefListP list) { return list ? int(list->models.size()) : 0; }

DgnModelRefP mdlModelRefList_get(ModelRefListP list, int index) {
  // The negative test has to come before the cast to size_t, which would turn -1 into a huge
  // index.
  return list && index >= 0 && size_t(index) < list->models.size() ? list->models[size_t(index)] : nullptr;
}

void mdlModelRefList_free(ModelRefListP* list) {
  if (!list) return;
  delete *list;
  *list = nullptr;
}

int mdlModelRef_getRange(DRange3d* range, DgnModelRefP model) {
  DgnModelP dgn = model ? mdlModelRef_getDgnModel(model) : nullptr;
  if (!range || !dgn) return DGN_ERROR;
  Transform toRoot{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
  // An attachment whose transform cannot be had fails here, rather than returning a range in its
  // own coordinates.
  if (mdlModelRef_isReference(model) && mdlRefFile_getTransformToRoot(&toRoot, model) != 0) return DGN_ERROR;
  Box box;
  for (UInt32 pos = dgn->GetGraphicStart(); pos < dgn->GetEof(); ++pos) {
    MSElementCP el = dgn->PeekElement(pos);
    DRange3d r{};
    if (!el || mdlElement_isDeleted(el) || !mdlElement_isGraphic(el) || mdlElement_getRange(&r, el) != 0) continue;
    // Transforms the corners of the stored range, not the element's geometry, so a rotated
    // attachment can get a range larger than its graphics: a unit square's range turned by 45
    // degrees becomes about 1.41 wide.
    box.addCorners(r, [&](DPoint3d const& p) { return apply(toRoot, p); });
  }
  if (box.empty) return DGN_ERROR;
  *range = {box.low, box.high};
  return 0;
}

int mdlView_fitToModelRefList(int view, ModelRefListP list) {
  RotMatrix rotation{};
  if (!list || mdlView_getRotation(&rotation, view) != 0) return DGN_ERROR;
  Box box;
  for (DgnModelRefP model : list->models) {
    DRange3d r{};
    if (mdlModelRef_getRange(&r, model) != 0) continue;
    // mdlView_fitToBox takes view coordinates, so the root range is turned by the view's rotation.
    // With rows (0, -1, 0) and (1, 0, 0), the range (0, 0)-(10, 5) becomes (-5, 0)-(0, 10).
    box.addCorners(r, [&](DPoint3d const& p) {
      auto row = [&](int i) {
        return rotation.form3d[i][0] * p.x + rotation.form3d[i][1] * p.y + rotation.form3d[i][2] * p.z;
      };
      return DPoint3d{row(0), row(1), row(2)};
    });
  }
  // This test is needed because the corners of an empty box are huge but finite, and
  // mdlView_fitToBox would accept them.
  if (box.empty) return DGN_ERROR;
  UInt32 option = 0;
  return mdlView_fitToBox(view, &box.low, &box.high, &option);
}

}  // extern "C"
