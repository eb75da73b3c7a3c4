// qvView: zooming views to areas and elements (see qvView.h).
#include "qvView/qvView.h"

#include <algorithm>
#include <cmath>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/geom/mdlModelRefList.h"
#include "host/geom/mdlTransient.h"
#include "host/geom/mdlView.h"
#include "host/system/ControlBlock.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvElm/qvElm.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

constexpr UInt32 kFitOptionArea = 2;

// Adds no translation, so it serves both for points and for the size vector in qvView_windowArea.
// The z of the result is the depth along the matrix's third row.
DPoint3d rotate(RotMatrix const& m, DPoint3d p) {
  return {m.form3d[0][0] * p.x + m.form3d[0][1] * p.y + m.form3d[0][2] * p.z,
          m.form3d[1][0] * p.x + m.form3d[1][1] * p.y + m.form3d[1][2] * p.z,
          m.form3d[2][0] * p.x + m.form3d[2][1] * p.y + m.form3d[2][2] * p.z};
}

// The zoom of a range and its special results.
int windowRange(DRange3d range, double factor, double minimum, int view) {
  // The view is turned on before the fit and redrawn after it, also when the result will be
  // nonzero.
  if (!mdlView_isActive(view)) mdlView_turnOn(view, true);
  int status = qvView_windowArea(&range.low, &range.high, factor, minimum, view);
  mdlView_updateSingle(view);
  double dx = range.high.x - range.low.x, dy = range.high.y - range.low.y, dz = range.high.z - range.low.z;
  // Measured on the range before widening. Zero is tested first: a point with minimum 4 meets both
  // conditions and gives QVVIEW_ZeroSize. Against minimum 6, a diagonal of 5 gives
  // QVVIEW_BelowMinimum and one of 50 the zoom's status.
  double diagonal = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (diagonal == 0) return QVVIEW_ZeroSize;
  if (minimum > diagonal) return QVVIEW_BelowMinimum;
  return status;
}

// A model the walk visits goes into the list (the walk's first argument).
int addToList(DgnModelRefP model, va_list args) {
  // va_arg cannot check the type, so the walk has to be started with a ModelRefListP, as
  // qvView_fitAllModels does.
  ModelRefListP list = va_arg(args, ModelRefListP);
  mdlModelRefList_add(list, model);
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT int qvView_fitAllModels(int view) {
  ModelRefListP list = nullptr;
  if (mdlModelRefList_create(&list) != 0) return kError;
  qvDgnFile_processRefModels(&addToList, mdlModelRef_getActive(), QVDGNFILE_REFS_All, list);
  int status = mdlView_fitToModelRefList(view, list);
  // The fit status is held back until here so that the list is freed whether the fit worked or
  // not.
  mdlModelRefList_free(&list);
  return status;
}

QV_EXPORT int qvTransient_eraseDisplay(TransDescrP set, bool redraw) {
  if (!set) return kError;
  mdlTransient_eraseDisplay(set, redraw);
  return 0;
}

// An unreadable rotation is not an error: the caller gets the identity and 0.
QV_EXPORT int qvView_getRMatrix(RotMatrix* rotation, int view) {
  if (!rotation) return kError;
  RotMatrix m{};
  for (int i = 0; i < 3; ++i) m.form3d[i][i] = 1.0;
  RotMatrix viewRotation{};
  if (mdlView_getRotation(&viewRotation, view) == 0) m = viewRotation;
  *rotation = m;
  return 0;
}

// With factor 0.5, x from 0 to 10 becomes -5 to 15. An axis of size 0 with minimum 4 counts as 4
// and gains 2 on each side.
QV_EXPORT int qvView_windowArea(DPoint3d const* lowIn, DPoint3d const* highIn, double factor, double minimum, int view) {
  if (!lowIn || !highIn) return kError;
  double f = factor < 0 ? 1.0 : factor;
  double m = std::max(1.0, minimum);
  RotMatrix r{};
  qvView_getRMatrix(&r, view);
  // The design plane's depth in the view.
  DPoint3d planeLow = rotate(r, tcb->designPlane.low), planeHigh = rotate(r, tcb->designPlane.high);
  DPoint3d low = *lowIn, high = *highIn;
  DPoint3d d = rotate(r, DPoint3d{high.x - low.x, high.y - low.y, high.z - low.z});
  for (double* c : {&d.x, &d.y, &d.z})
    if (std::fabs(*c) < m) *c = m;
  low.x -= std::fabs(d.x) * f;
  high.x += std::fabs(d.x) * f;
  low.y -= std::fabs(d.y) * f;
  high.y += std::fabs(d.y) * f;
  low.z -= std::fabs(d.z) * f;
  high.z += std::fabs(d.z) * f;
  // Taken before z is replaced, so the centre keeps the area's depth instead of the middle of the
  // design plane.
  DPoint3d centre{low.x + std::fabs(high.x - low.x) / 2, low.y + std::fabs(high.y - low.y) / 2,
                  low.z + std::fabs(high.z - low.z) / 2};
  // A rotated view can swap which corner of the plane has the smaller depth, hence min and max.
  low.z = std::min(planeLow.z, planeHigh.z);
  high.z = std::max(planeLow.z, planeHigh.z);
  UInt32 options[2] = {kFitOptionArea, 0};
  mdlView_fitToBox(view, &low, &high, options);
  mdlView_setCenter(view, &centre);
  return 0;
}

QV_EXPORT int qvView_windowElement(MSElementCP element, double factor, double minimum, int view, DgnModelRefP) {
  if (!element || !element->IsGraphic()) return kError;
  DRange3d range = element->hdr.dhdr.range;
  // Whatever a 2D element's header holds in z must not count towards the diagonal.
  if (!element->Is3d()) range.low.z = range.high.z = 0;
  return windowRange(range, factor, minimum, view);
}

QV_EXPORT int qvView_windowElmDescrP(MSElementDescrP descr, double factor, double minimum, int view, DgnModelRefP model) {
  if (!descr) return kError;
  DRange3d range{};
  if (qvElm_getRange(descr, &range, model, true) != 0) return kError;
  return windowRange(range, factor, minimum, view);
}

QV_EXPORT int qvView_windowElemRef(ElementRefP ref, double factor, double minimum, int view, DgnModelRefP model) {
  if (!ref) return kError;
  DgnModelP owner = elementRef_getDgnModel(ref);
  MSElementDescrP descr = nullptr;
  // Here 0 from the read means failure. The element is read from the model that owns ref, not from
  // the model argument.
  if (!owner || mdlElmdscr_read(&descr, elementRef_getFilePos(ref), owner->GetModelRef(), false, nullptr) == 0 ||
      !descr)
    return kError;
  int status = descr->el.IsGraphic() ? qvView_windowElement(&descr->el, factor, minimum, view, model) : kError;
  mdlElmdscr_freeAll(&descr);
  return status;
}

}  // extern "C"
