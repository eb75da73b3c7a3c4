// Clip tests, view flags for clip tests and the annotation scale of cells (see qvClip.h).
#include "qvClip/qvClip.h"

#include "host/dgn/DgnModel.h"
#include "host/dgn/SessionReset.h"
#include "host/dgn/mdlModelRef.h"
#include "host/geom/mdlView.h"
#include "host/ui/mdlClip.h"
#include "host/xattr/ElementHandle.h"

namespace {

// Held as UInt32 because the functions that use it return file positions and the error through the
// same unsigned result.
constexpr UInt32 kError = DGN_ERROR;

// Asks the handle, not the caller's reference, and is called after the replacement has gone
// through.
UInt32 positionOf(EditElementHandle const& eh) { return elementRef_getFilePos(eh.GetElementRef()); }

// Whether the element carries the annotation-scale attribute, whatever its type (an element
// without an annotation handler can still carry one left by another writer).
bool carriesScale(ElementRefP ref) {
  // Only the status of the read matters, so no place for the data is given.
  EditElementHandle eh(ref, nullptr);
  return eh.IsValid() && mdlXAttribute_read(nullptr, nullptr, 0, eh.GetElementCP(), XATTRHANDLER_AnnotationScale,
                                            XATTRID_AnnotationScale) == DGN_SUCCESS;
}

// The process's saved view flags while clip tests run.
struct ViewSlot {
  // saved holds the flags as read from the view, working the copy with the switched bits, and
  // changed whether the two differ and a restore is due. The view number is not kept.
  ViewFlags saved{};
  ViewFlags working{};
  bool changed = false;
};

// A local static is built on first use, so the slot does not depend on the order in which the
// program's static objects are built.
ViewSlot& viewSlot() {
  static ViewSlot s;
  return s;
}

void resetViewSlot() { viewSlot() = ViewSlot{}; }

// Registers the reset, so that flags saved in one session are not put back in the next.
dgnSession::ResetHook resetHook(&resetViewSlot);

// changed is only ever set, so one variable can collect several calls. With word 0x20, switching
// bit 5 on does nothing, while switching bit 4 on gives 0x30 and sets changed.
void switchBit(UInt32& word, int bit, bool on, bool& changed) {
  UInt32 mask = 1u << bit;
  if (bool(word & mask) == on) return;
  word ^= mask;
  changed = true;
}

// Poles and knots are the data of a curve rather than elements to test, so they pass. Overlap is
// added to what earlier elements reported, and the pointer must not be null here.
bool passes(MSElementDescrCP d, ClipVector const* clip, bool overlapCounts, bool* overlap, DgnModelRefP modelRef) {
  int type = d->el.GetType();
  if (type == MSELM_TYPE_BsplinePole || type == MSELM_TYPE_BsplineKnot) return true;
  bool o = false;
  bool inside = qvClip_isElemInside(d, clip, overlapCounts, &o, modelRef);
  *overlap = *overlap || o;
  return inside;
}

// Visits the elements below the headers of d in host order.
bool allPass(MSElementDescrCP d, ClipVector const* clip, bool overlapCounts, bool* overlap, DgnModelRefP modelRef) {
  // A header is never tested itself, and one without children passes. The walk ends at the first
  // element that fails, so overlap covers only the elements visited up to then.
  if (!d->h.isHeader) return passes(d, clip, overlapCounts, overlap, modelRef);
  for (MSElementDescrCP c = d->h.firstElem; c; c = c->h.next)
    if (!allPass(c, clip, overlapCounts, overlap, modelRef)) return false;
  return true;
}

}  // namespace

extern "C" {

// ---- annotation scale ----------------------------------------------------------------------------

QV_EXPORT int msapiCell_getAnnotationScale(double* scale, ElementRefP ref, DgnModelRefP) {
  if (!scale || !ref) return DGN_ERROR;
  return mdlAnnotation_getScale(scale, ref) == DGN_SUCCESS ? DGN_SUCCESS : DGN_ERROR;
}

QV_EXPORT UInt32 msapiCell_setAnnotationScale(ElementRefP ref, DgnModelRefP modelRef, int const* annotationFlag,
                                    double const* scale) {
  if (!annotationFlag && !scale) return 0;
  // Both changes are gathered in this handle and written by the single ReplaceElement below, so an
  // early return leaves the stored element as it was.
  EditElementHandle eh(ref, modelRef);
  MSElementP el = eh.GetElementP();
  if (!el || el->GetType() != MSELM_TYPE_CellHeader) return 0;
  if (annotationFlag) {
    UInt16& flags = el->cell_3d.cellFlags;   // byte 110 in 2-D and 3-D cells alike
    // Only the annotation bit is taken from the caller: flags 6 with a given value of 3 become 7,
    // and the caller's other bits are dropped.
    flags = UInt16((flags & ~MSELM_CELL_ANNOTATION) | (*annotationFlag & MSELM_CELL_ANNOTATION));
  }
  if (scale && eh.ScheduleWriteXAttribute(XATTRHANDLER_AnnotationScale, XATTRID_AnnotationScale, sizeof(double),
                                          scale) != DGN_SUCCESS)
    return 0;
  if (ITxn::GetCurrent().ReplaceElement(eh, ElementWriteOptions{ELEMENTWRITE_Replace}) != DGN_SUCCESS) return 0;
  return positionOf(eh);
}

QV_EXPORT UInt32 msapiCell_deleteAnnotationScale(ElementRefP ref, DgnModelRefP modelRef) {
  if (!ref) return kError;
  // Without the attribute no handle is made and no transaction step is used up.
  if (!carriesScale(ref)) return elementRef_getFilePos(ref);
  EditElementHandle eh(ref, modelRef);
  if (eh.ScheduleDeleteXAttribute(XATTRHANDLER_AnnotationScale, XATTRID_AnnotationScale) != DGN_SUCCESS ||
      ITxn::GetCurrent().ReplaceElement(eh, ElementWriteOptions{ELEMENTWRITE_Replace}) != DGN_SUCCESS)
    return kError;
  return positionOf(eh);
}

QV_EXPORT UInt32 msapiCell_deleteAnnotationScaleByElmId(ElementId elementId, DgnModelRefP modelRef) {
  DgnModelP model = mdlModelRef_getDgnModel(modelRef ? modelRef : mdlModelRef_getActive());
  ElementRefP ref = model ? dgnModel_findElemByID(model, elementId) : nullptr;
  if (!ref) return kError;
  ITxn::GetCurrent().DeleteXAttribute(ref, XATTRHANDLER_AnnotationScale, XATTRID_AnnotationScale,
                                      XAttributeWriteOptions{});
  return elementRef_getFilePos(ref);
}

// ---- clip tests ------------------------------------------------------------------------------

QV_EXPORT bool qvClip_isElemInside(MSElementDescrCP descr, ClipVector const* clip, bool overlapCounts, bool* overlap,
                         DgnModelRefP) {
  if (!descr || !clip) return false;
  // The host gives a negative view when there is no fence, and view 0 stands in for it.
  int view = mdlFence_getView();
  BoolInt crosses = false;
  if (!mdlClip_isElemInside(&crosses, descr, clip, view < 0 ? 0 : view, overlapCounts)) return false;
  if (overlap) *overlap = crosses != 0;
  return !crosses || overlapCounts;
}

QV_EXPORT bool qvClip_isCellInside(MSElementDescrCP descr, ClipVector const* clip, bool insideOnly, bool* overlap,
                         DgnModelRefP modelRef, int) {
  if (!descr) return false;
  bool any = false;
  // insideOnly is the reverse of overlapCounts. The overlap result is handed out even when the
  // cell fails.
  bool inside = allPass(descr, clip, !insideOnly, &any, modelRef);
  if (overlap) *overlap = any;
  return inside;
}

QV_EXPORT int qvClip_getRefBoundary(ClipVectorP* clip, DgnModelRefP attachment, BoolInt flag) {
  return mdlRefFile_getClipBoundary(clip, attachment, flag);
}

QV_EXPORT int qvClip_free(ClipVectorP clip) { return clip ? DGN_SUCCESS : DGN_ERROR; }

QV_EXPORT bool qvClip_setViewParamsForClip(int view, bool set) {
  ViewSlot& s = viewSlot();
  if (set) {
    if (mdlView_getFlags(&s.saved, view) != DGN_SUCCESS) return s.changed;
    s.changed = false;
    // Starting from the saved flags keeps the other bits. A first word of 0x0002 becomes 0x3030:
    // bits 4, 5, 12 and 13 go on and bit 1 goes off.
    s.working = s.saved;
    for (int bit : {5, 12, 13, 4}) switchBit(s.working.words[0], bit, true, s.changed);
    switchBit(s.working.words[0], 1, false, s.changed);
    switchBit(s.working.words[1], 12, false, s.changed);
    if (s.changed) {
      mdlView_setFlags(view, &s.working);
      mdlView_updateSingle(view);
    }
  } else if (s.changed) {
    // The slot does not know its view, so the caller must pass the same one as for the set.
    // Clearing changed afterwards makes a second restore do nothing.
    mdlView_setFlags(view, &s.saved);
    mdlView_updateSingle(view);
    s.changed = false;
  }
  return s.changed;
}

}  // extern "C"
