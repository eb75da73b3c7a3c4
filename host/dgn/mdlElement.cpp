// mdlElement: element header fields and element I/O against a model (see mdlElement.h).
#include "host/dgn/mdlElement.h"

#include <algorithm>
#include <cstring>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnGeometry.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/events/ElementWriteEvents.h"

namespace {

// The functions that return a file position can only signal failure with 0, so the reason is kept
// here for dgnHost_getLastStatus. Adds and rewrites set it on success and failure alike; reads and
// deletes return their status directly and leave it as it was.
int gLastStatus = DGN_SUCCESS;

// A null reference stands for the active model. The result is null when there is no active model
// either, which callers report as DGN_NO_ACTIVE_MODEL.
DgnModel* modelOf(DgnModelRefP ref) {
  if (!ref) ref = mdlModelRef_getActive();
  return ref ? ref->GetDgnModelP() : nullptr;
}

// Records the status and forces the position to 0 on failure, so callers can test the position
// alone.
UInt32 positionResult(UInt32 pos, int status) {
  gLastStatus = status;
  return status == DGN_SUCCESS ? pos : 0;
}

// An application's element-written function gave a replacement: it is written in place of el
// and its header element is copied back into el, as a direct write would have.
UInt32 writeReplacement(MSElementP el, MSElementDescrP replacement, UInt32 written) {
  // A failed write leaves el untouched. The copy takes the replacement's own record size, capped
  // at sizeof(MSElement), so el needs room for that record even when the element it came in with
  // was smaller.
  if (written)
    std::memcpy(el, &replacement->el, std::min<size_t>(dgnRecord::sizeBytes(&replacement->el), sizeof(MSElement)));
  return positionResult(written, written ? DGN_SUCCESS : DGN_ERROR);
}

// Guards hdr.dhdr: the property, symbology and range accessors touch the display header only when
// this holds. A null element counts as not graphic.
bool graphic(MSElementCP el) { return el && (el->ehdr.flags & MSELM_FLAG_GRAPHIC); }

// A null value means "leave this flag alone", which is how the setters treat arguments the caller
// omits. The casts bring the result back to T after integer promotion.
template <typename T>
void setFlag(T& word, T bit, BoolInt const* value) {
  if (value) word = *value ? T(word | bit) : T(word & ~bit);
}

}  // namespace

extern "C" {

int dgnHost_getLastStatus(void) { return gLastStatus; }

int mdlElement_getType(MSElementCP el) { return el ? el->ehdr.type : 0; }
// sizeWords counts 16-bit words, so a record of 20 words gives 40 bytes.
int mdlElement_size(MSElementCP el) { return el ? int(el->ehdr.sizeWords * 2) : 0; }
BoolInt mdlElement_isGraphic(MSElementCP el) { return graphic(el); }
BoolInt mdlElement_is3D(MSElementCP el) { return el && el->Is3d(); }
BoolInt mdlElement_isComplexHeader(MSElementCP el) { return el && (el->ehdr.flags & MSELM_FLAG_COMPLEX_HEADER); }
BoolInt mdlElement_isComplexComponent(MSElementCP el) {
  return el && (el->ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT);
}
BoolInt mdlElement_isDeleted(MSElementCP el) { return el && (el->ehdr.flags & MSELM_FLAG_DELETED); }
ElementId mdlElement_getID(MSElementCP el) { return el ? el->ehdr.elementId : 0; }
double mdlElement_getLastModified(MSElementCP el) { return el ? el->ehdr.lastModified : 0; }

int mdlElement_getProperties(LevelId* level, UInt32* graphicGroup, UInt32* elementClass, BoolInt* locked,
                             BoolInt* newElm, BoolInt* modified, BoolInt* viewIndependent, Int32* solidHole,
                             MSElementCP el) {
  if (!el) return DGN_ERROR;
  bool g = graphic(el);
  // A non-graphic element reads as props 0, so its class, new, modified, view-independent and hole
  // values all come out as 0. Level and lock live in the element header and are real for both
  // kinds.
  UInt16 props = g ? el->hdr.dhdr.props : 0;
  if (level) *level = el->ehdr.level;
  if (graphicGroup) *graphicGroup = g ? el->hdr.dhdr.graphicGroup : 0;
  if (elementClass) *elementClass = props & MSELM_PROP_CLASS_MASK;
  if (locked) *locked = (el->ehdr.flags & MSELM_FLAG_LOCKED) != 0;
  if (newElm) *newElm = (props & MSELM_PROP_NEW) != 0;
  if (modified) *modified = (props & MSELM_PROP_MODIFIED) != 0;
  if (viewIndependent) *viewIndependent = (props & MSELM_PROP_VIEW_INDEPENDENT) != 0;
  if (solidHole) *solidHole = (props & MSELM_PROP_HOLE) ? 1 : 0;
  return DGN_SUCCESS;
}

// Null arguments leave their fields unchanged.
int mdlElement_setProperties(MSElementP el, LevelId const* level, UInt32 const* graphicGroup,
                             UInt32 const* elementClass, BoolInt const* locked, BoolInt const* newElm,
                             BoolInt const* modified, BoolInt const* viewIndependent, Int32 const* solidHole) {
  if (!el) return DGN_ERROR;
  if (level) el->ehdr.level = *level;
  setFlag<UInt16>(el->ehdr.flags, MSELM_FLAG_LOCKED, locked);
  // Level and lock are already applied here. For a non-graphic element the remaining arguments are
  // dropped and the call still succeeds, so success does not prove that they were stored.
  if (!graphic(el)) return DGN_SUCCESS;
  MSDisplayHeader& d = el->hdr.dhdr;
  if (graphicGroup) d.graphicGroup = *graphicGroup;
  // Only the class bits are replaced. Masking the new value keeps an oversized class from spilling
  // into the flags that share the word.
  if (elementClass) d.props = UInt16((d.props & ~MSELM_PROP_CLASS_MASK) | (*elementClass & MSELM_PROP_CLASS_MASK));
  setFlag<UInt16>(d.props, MSELM_PROP_NEW, newElm);
  setFlag<UInt16>(d.props, MSELM_PROP_MODIFIED, modified);
  setFlag<UInt16>(d.props, MSELM_PROP_VIEW_INDEPENDENT, viewIndependent);
  if (solidHole) {
    // Any non-zero value marks a hole, and mdlElement_getProperties reads it back as 1.
    BoolInt hole = *solidHole != 0;
    setFlag<UInt16>(d.props, MSELM_PROP_HOLE, &hole);
  }
  return DGN_SUCCESS;
}

int mdlElement_getSymbology(UInt32* colour, UInt32* weight, Int32* style, MSElementCP el) {
  // Unlike mdlElement_getProperties, which reports zeros, this fails for a non-graphic element and
  // leaves the outputs unwritten.
  if (!graphic(el)) return DGN_ERROR;
  if (colour) *colour = el->hdr.dhdr.colour;
  if (weight) *weight = el->hdr.dhdr.weight;
  if (style) *style = el->hdr.dhdr.style;
  return DGN_SUCCESS;
}

int mdlElement_setSymbology(MSElementP el, UInt32 const* colour, UInt32 const* weight, Int32 const* style) {
  if (!graphic(el)) return DGN_ERROR;
  if (colour) el->hdr.dhdr.colour = *colour;
  if (weight) el->hdr.dhdr.weight = *weight;
  if (style) el->hdr.dhdr.style = *style;
  return DGN_SUCCESS;
}

int mdlElement_getRange(DRange3d* range, MSElementCP el) {
  if (!range || !graphic(el)) return DGN_ERROR;
  *range = el->hdr.dhdr.range;
  return DGN_SUCCESS;
}

// Stores the range as given, without comparing it with the geometry; mdlElement_validateRange
// computes it instead.
int mdlElement_setRange(MSElementP el, DRange3d const* range) {
  if (!range || !graphic(el)) return DGN_ERROR;
  el->hdr.dhdr.range = *range;
  return DGN_SUCCESS;
}

int mdlElement_validateRange(MSElementP el) {
  if (!el) return DGN_ERROR;
  // Computed into a local first, so the stored range survives when no range can be computed.
  DRange3d r;
  if (!dgnGeom::computeRange(el, &r)) return DGN_ERROR;
  el->hdr.dhdr.range = r;
  return DGN_SUCCESS;
}

int mdlElement_read(MSElementP out, DgnModelRefP modelRef, UInt32 filePos) {
  DgnModel* model = modelOf(modelRef);
  if (!out) return DGN_ERROR;
  if (!model) return DGN_NO_ACTIVE_MODEL;
  return model->ReadElement(out, filePos);
}

UInt32 mdlElement_add(MSElementP el) { return mdlElement_addToModel(el, nullptr); }

UInt32 mdlElement_addToModel(MSElementP el, DgnModelRefP modelRef) {
  DgnModel* model = modelOf(modelRef);
  if (!el) return positionResult(0, DGN_ERROR);
  if (!model) return positionResult(0, DGN_NO_ACTIVE_MODEL);
  // The event is raised before anything is written, so that it can cancel the write or supply a
  // replacement. A new element has no position yet, so the model's GetEof() is passed instead.
  hostEvents::ElementWrite write(ELMDSCR_WRITE_Add, *model, model->GetEof(), el);
  if (write.Cancelled()) return positionResult(0, DGN_WRITE_CANCELLED);
  UInt32 pos = 0;
  // A replacement is written as a whole descriptor tree. addTree's result is used only as a
  // position, so a failure here is recorded as plain DGN_ERROR, while AddElement below supplies
  // its own status.
  if (MSElementDescrP r = write.Replacement()) {
    pos = writeReplacement(el, r, dgnWrite::addTree(r, *model));
  } else {
    int status = DGN_SUCCESS;
    UInt32 added = model->AddElement(el, &status);
    pos = positionResult(added, status);
  }
  // Reported only once the write has succeeded; by then a replacement's header is already in el.
  if (pos) write.Written(pos);
  return pos;
}

// The old element is ignored: filePos alone picks what is rewritten, in the active model.
UInt32 mdlElement_rewrite(MSElementP newEl, MSElementCP /*oldEl*/, UInt32 filePos) {
  return mdlElement_rewriteInModel(newEl, filePos, nullptr);
}

// Follows the same steps as mdlElement_addToModel. RewriteElement yields just a status, so a
// direct rewrite returns filePos itself, while a replacement returns the position that rewriteTree
// gives; callers should carry on with the returned value.
UInt32 mdlElement_rewriteInModel(MSElementP newEl, UInt32 filePos, DgnModelRefP modelRef) {
  DgnModel* model = modelOf(modelRef);
  if (!newEl) return positionResult(0, DGN_ERROR);
  if (!model) return positionResult(0, DGN_NO_ACTIVE_MODEL);
  hostEvents::ElementWrite write(ELMDSCR_WRITE_Replace, *model, filePos, newEl);
  if (write.Cancelled()) return positionResult(0, DGN_WRITE_CANCELLED);
  UInt32 pos = 0;
  if (MSElementDescrP r = write.Replacement())
    pos = writeReplacement(newEl, r, dgnWrite::rewriteTree(r, *model, filePos));
  else
    pos = positionResult(filePos, model->RewriteElement(newEl, filePos));
  if (pos) write.Written(pos);
  return pos;
}

// Deletes by position in the active model; the element and the display flag have no effect.
int mdlElement_undoableDelete(MSElementP /*el*/, UInt32 filePos, BoolInt /*display*/) {
  return mdlElement_deleteInModel(filePos, nullptr);
}

int mdlElement_deleteInModel(UInt32 filePos, DgnModelRefP modelRef) {
  DgnModel* model = modelOf(modelRef);
  if (!model) return DGN_NO_ACTIVE_MODEL;
  // No element accompanies a delete, so a typed null is passed. The event can still cancel it, but
  // a replacement is not looked at.
  hostEvents::ElementWrite write(ELMDSCR_WRITE_Delete, *model, filePos, static_cast<MSElementCP>(nullptr));
  if (write.Cancelled()) return DGN_WRITE_CANCELLED;
  int status = model->DeleteElement(filePos);
  // Written is called only after a successful delete, as for adds and rewrites.
  if (status == DGN_SUCCESS) write.Written(filePos);
  return status;
}

}  // extern "C"
