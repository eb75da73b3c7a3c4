// qvElm: elements and element descriptors (see qvElm.h).
//
// Every function tests its arguments before it changes anything. Walks over descriptors go
// through qvElmDetail::walk (a header before its components, 0 / 1 / other results) and walks
// over linkages through qvElmDetail::forEachLinkage (never a step of 0 words, never past the
// element's end).
#include "qvElm/qvElm.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostAlloc.h"
#include "host/ui/LocateHilite.h"
#include "platform/rt_guard.h"
#include "qvElm/qvElmInternal.h"
#include "qvMath/qvMathSort.h"
#include "qvMisc/qvMisc.h"
#include "qvVec/qvPoly.h"
#include "qvVec/qvVec.h"

using namespace qvElmDetail;

namespace {

// The same tolerance goes to each host call that strokes, measures or intersects an element, so
// the centroid, the polygon and the crossings in qvElm_getCentroid agree with one another.
constexpr double kStrokeTolerance = 1.0;
constexpr double kFarX = 2147483648.0;   // 2^31: the horizontal line of the centroid test
// Sizes the crossings array and is also the limit given to the host, so the two must stay equal.
constexpr int kMaxCrossings = 20;
constexpr int kCellNameSize = 512;
constexpr int kCurrentView = 0;   // the view that stands for the current view (the host has no other)

// Fixed in-memory sizes by type (2-D, 3-D); other types take their record size.
struct FixedSize {
  int type, size2d, size3d;
};
constexpr FixedSize kFixedSizes[] = {
    {2, 192, 256},  {3, 136, 152},  {4, 128, 136},  {6, 128, 136},  {11, 128, 136}, {22, 128, 136},
    {7, 168, 200},  {12, 112, 112}, {14, 112, 112}, {15, 144, 176}, {16, 160, 192}, {17, 176, 208},
    {18, 120, 120}, {27, 120, 120}, {88, 120, 120}, {21, 136, 136}, {23, 208, 208}, {24, 144, 144},
    {25, 56, 56},   {26, 40, 40},   {28, 40, 40},   {87, 192, 192},
};

// kFixedSizes by type, for the checksum's per-element lookup.
constexpr std::array<FixedSize const*, 256> kFixedSizeOfType = [] {
  // Types absent from the table keep a null pointer, which makes qvElm_getMemorySize ask the host.
  // A type of 256 or more in the table would index past this array and fail to compile.
  std::array<FixedSize const*, 256> t{};
  for (FixedSize const& f : kFixedSizes) t[size_t(f.type)] = &f;
  return t;
}();

// Types that are no drawn elements even with the graphic bit.
constexpr int kHiddenTypes[] = {5, 8, 9, 10, 34};

// The callback gets a copy of the argument list because reading a va_list uses it up. Without the
// copy the second element of a walk would continue reading where the first one stopped.
int callV(QVElm_ModifyVFunc callback, MSElementDescrP d, DgnModelRefP model, MSElementDescrP first, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int result = callback(d, model, first, copy);
  va_end(copy);
  return result;
}

// The walk behind the variable-argument functions. With headerFlag 0 headers are passed over
// silently, but their components are still visited.
int walkV(MSElementDescrP chain, DgnModelRefP model, int headerFlag, QVElm_ModifyVFunc callback, va_list args) {
  if (!chain) return kError;
  for (MSElementDescrP d = chain; d; d = d->h.next) {
    if (d->h.isHeader) {
      if (headerFlag) {
        int status = callV(callback, d, model, chain, args);
        // A result of 1 from a header skips its components and goes on with the next element; any
        // other non-zero result ends this chain.
        if (status == 1) continue;
        if (status) return status;
      }
      // From a nested chain only kError is passed up. Another non-zero result ends that chain of
      // components, and the outer chain goes on after the header.
      if (d->h.firstElem && walkV(d->h.firstElem, model, headerFlag, callback, args) == kError) return kError;
    } else if (int status = callV(callback, d, model, chain, args)) {
      // For an element that is no header, 1 has no special meaning: each non-zero result ends the
      // chain.
      return status;
    }
  }
  return 0;
}

bool isCellHeader(MSElementCP el) { return el->GetType() == MSELM_TYPE_CellHeader; }

// The corners of a text's box or a shared cell's range block; false with *status when the host
// cannot give them.
bool boxCorners(MSElementCP el, DgnModelRefP model, DRange3d* box, int* status) {
  DPoint3d corners[8];
  int n = 0;
  // The two host calls fill different numbers of corners, 4 for a text and 8 for a shared cell.
  // The loop below must run over the filled ones alone, hence n.
  if (el->GetType() == MSELM_TYPE_Text) {
    *status = mdlText_extractShape(corners, el, kCurrentView);
    n = 4;
  } else {
    *status = mdlSharedCell_extractRangeBlock(corners, el, model);
    n = 8;
  }
  if (*status != 0) return false;
  box->low = box->high = corners[0];
  for (int i = 1; i < n; i++) {
    box->low = {std::min(box->low.x, corners[i].x), std::min(box->low.y, corners[i].y), std::min(box->low.z, corners[i].z)};
    box->high = {std::max(box->high.x, corners[i].x), std::max(box->high.y, corners[i].y),
                 std::max(box->high.z, corners[i].z)};
  }
  return true;
}

// A box counts when its diagonal is not zero and it lies within the design plane in x and y.
bool usableBox(DRange3d const& box) {
  DPoint3d low{}, high{};
  qvMisc_getDesignPlane(&low, &high);
  double dx = box.high.x - box.low.x, dy = box.high.y - box.low.y, dz = box.high.z - box.low.z;
  // Squares are summed so that differences of opposite sign cannot cancel. A box from (5,5,0) to
  // (5,5,0) is refused, and qvElm_getRange then keeps the element's stored range.
  if (dx * dx + dy * dy + dz * dz == 0) return false;
  return box.low.x >= low.x && box.low.y >= low.y && box.high.x <= high.x && box.high.y <= high.y;
}

// Shared by qvElm_getLow and qvElm_getHigh. A descriptor takes precedence over the element, which
// is used when there is no descriptor; with neither the result is kError and the output is not
// written.
int corner(MSElementDescrP descr, MSElementCP el, DPoint3d* out, bool high) {
  if (!out) return kError;
  DRange3d range{};
  if (descr) {
    if (isCellHeader(&descr->el)) {
      // A cell's range is recomputed from its components first.
      descr->h.isValid = false;
      mdlElmdscr_validate(descr, mdlModelRef_getActive());
    }
    el = &descr->el;
  }
  if (!el) return kError;
  mdlElement_getRange(&range, el);
  *out = high ? range.high : range.low;
  return 0;
}

// 1 when the point lies in the stroked closed element, else 0.
int inClosedElement(DPoint3d const* point, MSElementDescrCP descr) {
  // Open elements and elements the host cannot stroke count as not containing the point, so
  // callers cannot tell a failure from "outside".
  if (!mdlElmdscr_isClosed(descr)) return 0;
  DPoint3d* points = nullptr;
  int n = 0;
  if (mdlElmdscr_stroke(&points, &n, descr, kStrokeTolerance) != 0 || !points) return 0;
  int inside = qvPoly_pointInPolygon(points, n, point) ? 1 : 0;
  // The stroked points are allocated by the host and have to go back through its own free
  // function.
  dlmSystem_mdlFree(points);
  return inside;
}

// The component alone, duplicated, tested.
int inComponent(DPoint3d const* point, MSElementDescrCP component) {
  // Testing a duplicate keeps the siblings out: in a grouped hole the solid's next link leads to
  // the holes.
  MSElementDescrP copy = nullptr;
  if (mdlElmdscr_duplicate(&copy, component) != 0 || !copy) return 0;
  int inside = inClosedElement(point, copy);
  mdlElmdscr_freeAll(&copy);
  return inside;
}

// The lowest level id, or code, over the first descriptor, else over the whole chain.
template <typename Key>
bool lowestOver(MSElementDescrP descr, Key&& key) {
  // The first pass covers the first descriptor with its components; the second, over the whole
  // chain, runs when no key was accepted in the first. A key function returns false for a level it
  // cannot use, which counts as nothing found.
  bool any = false;
  for (bool whole : {false, true}) {
    walk(descr, whole, [&](MSElementDescrP d) {
      if (!inSet(d->el.GetType(), kNoLowestLevel)) any |= key(d->el.ehdr.level);
      return 0;
    });
    if (any) break;
  }
  return any;
}

// Sets colour, weight and style on every line and cap definition of a multi-line.
void setMultilineSymbology(MSElementP el, UInt32 const* colour, UInt32 const* weight, Int32 const* style) {
  auto apply = [&](MSMlineSymbology& s) {
    if (colour) s.colour = *colour;
    if (weight) s.weight = *weight;
    if (style) s.style = *style;
  };
  MSMultiline& m = el->mline;
  apply(m.originCap);
  apply(m.endCap);
  apply(m.middleCap);
  size_t profiles = sizeof(MSMultiline);
  // The line definitions follow the fixed part of the element. The count is not relied on alone:
  // each definition must also end within the element's size, so a count of 3 in an element with
  // room for 2 changes 2.
  for (UInt16 i = 0; i < m.numLines && profiles + (i + 1) * sizeof(MSMlineProfile) <= el->GetSizeBytes(); i++) {
    MSMlineProfile profile;
    // Each definition is copied out, changed and copied back, which avoids assuming that its place
    // in the raw buffer is aligned for the struct.
    std::memcpy(&profile, el->buf + profiles + i * sizeof(MSMlineProfile), sizeof profile);
    apply(profile.symb);
    std::memcpy(el->buf + profiles + i * sizeof(MSMlineProfile), &profile, sizeof profile);
  }
}

// The descriptor that carries a chain's fill: the solid of a grouped hole, else the descriptor.
MSElementDescrH fillTarget(MSElementDescrH chain) {
  // Returns the address of the link itself, not just the descriptor, because replaceFill needs a
  // handle through which the host can put a replacement in the chain.
  if (mdlElmdscr_isGroupedHole(*chain) && (*chain)->h.firstElem) return &(*chain)->h.firstElem;
  return chain;
}

// Replaces the fill of a descriptor's element (a linkage, so the element may grow).
void replaceFill(MSElementDescrH target, int mode, UInt32 colour) {
  // The work is done in a full-size element, which has room for an added linkage that the
  // descriptor's own element may lack. When the host refuses the fill, the descriptor is left as
  // it was.
  auto copy = std::make_unique<MSElement>();
  std::memcpy(copy.get(), &(*target)->el, (*target)->el.GetSizeBytes());
  if (mdlElement_setFill(copy.get(), mode, colour) == 0) mdlElmdscr_replaceElement(target, copy.get());
}

// Each null pointer means "leave this as it is". The order of the steps matters: level, fill, line
// symbology, then fill colour.
void applySymbology(MSElementDescrH chain, UInt32 const* colour, UInt32 const* weight, Int32 const* style,
                    LevelId const* level, UInt32 const* fillColour, int const* fill) {
  if (level)
    walk(*chain, true, [&](MSElementDescrP d) {
      // Cell headers keep their level; their components take the new one.
      if (!isCellHeader(&d->el)) d->el.ehdr.level = *level;
      return 0;
    });
  if (fill) {
    MSElementDescrH target = fillTarget(chain);
    UInt32 current = 0;
    // Without a given fill colour, the present fill's colour is used, or the element's line colour
    // when it has no fill. This runs before the new line colour is set below, so an unfilled
    // element of colour 3 changed to colour 5 is filled with 3.
    if (!mdlElement_getFill(&current, &(*target)->el)) mdlElement_getSymbology(&current, nullptr, nullptr, &(*target)->el);
    replaceFill(target, *fill, fillColour ? *fillColour : current);
  }
  if (colour || weight || style)
    walk(*chain, true, [&](MSElementDescrP d) {
      int type = d->el.GetType();
      // Poles and knots hold the data of a curve, so they are passed over.
      if (type == MSELM_TYPE_BsplinePole || type == MSELM_TYPE_BsplineKnot) return 0;
      if (type == MSELM_TYPE_Multiline)
        setMultilineSymbology(&d->el, colour, weight, style);
      else
        mdlElement_setSymbology(&d->el, colour, weight, style);
      return 0;
    });
  if (fillColour) {
    MSElementDescrH target = fillTarget(chain);
    // A fill colour changes an existing fill, including one added above; it does not fill an
    // element that has none. The target is looked up afresh, since the earlier step may have
    // replaced it.
    if (mdlElement_getFill(nullptr, &(*target)->el)) replaceFill(target, 1, *fillColour);
  }
}

}  // namespace

extern "C" {

// ---- walkers ------------------------------------------------------------------------------------

QV_EXPORT int qvElm_modifyElementDescr(MSElementDescrH chain, DgnModelRefP model, int, QVElm_ModifyFunc callback,
                             void* context) {
  // The unnamed integer is ignored, so headers reach the callback here whatever the caller passes.
  // The variants with variable arguments do honour their header flag.
  if (!chain || !*chain || !callback) return kError;
  return walk(*chain, true, [&](MSElementDescrP d) { return callback(&d->el, context, model, d); });
}

QV_EXPORT int qvElm_modifyElementDescrVAList(MSElementDescrH chain, DgnModelRefP model, int headerFlag,
                                   QVElm_ModifyVFunc callback, va_list args) {
  if (!chain || !*chain || !callback) return kError;
  return walkV(*chain, model, headerFlag, callback, args);
}

QV_EXPORT int qvElm_modifyElementDescrV(MSElementDescrH chain, DgnModelRefP model, int headerFlag, QVElm_ModifyVFunc callback,
                              ...) {
  va_list args;
  va_start(args, callback);
  int result = qvElm_modifyElementDescrVAList(chain, model, headerFlag, callback, args);
  va_end(args);
  return result;
}

// The count belongs to the callback: it is set to 0 here and then handed on with each linkage, and
// nothing in this function increases it. The first non-zero callback result ends the walk and is
// returned.
QV_EXPORT int qvElm_processLinkages(MSElementCP el, QVElm_LinkageFunc callback, int* count, ...) {
  if (count) *count = 0;
  if (!el || !callback) return kError;
  va_list args;
  va_start(args, count);
  int result = 0;
  bool hasArea = forEachLinkage(el, [&](LinkageHeader* linkage, UInt32) {
    va_list copy;
    // Each call gets a fresh copy of the arguments, for the same reason as in callV.
    va_copy(copy, args);
    result = callback(linkage, count, copy);
    va_end(copy);
    return result == 0;
  });
  va_end(args);
  return hasArea ? result : kError;
}

// ---- building and searching ---------------------------------------------------------------------

QV_EXPORT int qvElm_addElementToElmDescr(MSElementDescrH chain, MSElementCP el) {
  // The handle must exist, but it may point to an empty chain, unlike in the walkers above. The
  // new descriptor is not freed here; it stays with the chain.
  if (!chain || !el) return kError;
  MSElementDescrP d = nullptr;
  int status = mdlElmdscr_new(&d, nullptr, el);
  if (status == 0) mdlElmdscr_addToChain(chain, d);
  return status;
}

QV_EXPORT int qvElm_addElmDescrToElmDescr(MSElementDescrH chain, MSElementDescrP descr) {
  if (!chain || !descr) return kError;
  mdlElmdscr_addToChain(chain, descr);
  return 0;
}

// Searches depth first, testing a header before its components. The result points into the
// caller's tree and must not be freed on its own. An id of 0 finds the first element without an
// id.
QV_EXPORT MSElementDescrP qvElm_findByIDInElmDescr(MSElementDescrP descr, ElementId id) {
  for (MSElementDescrP d = descr; d; d = d->h.next) {
    if (d->el.GetID() == id) return d;
    if (MSElementDescrP found = qvElm_findByIDInElmDescr(d->h.firstElem, id)) return found;
  }
  return nullptr;
}

// Compares addresses, not contents, so a copy of an element is not found. It serves to get from an
// element inside a descriptor back to the descriptor that holds it.
QV_EXPORT MSElementDescrP qvElm_findDescrFromElm(MSElementDescrP descr, MSElementCP el) {
  if (!el) return nullptr;
  for (MSElementDescrP d = descr; d; d = d->h.next) {
    if (MSElementDescrP found = qvElm_findDescrFromElm(d->h.firstElem, el)) return found;
    if (&d->el == el) return d;
  }
  return nullptr;
}

QV_EXPORT MSElementP qvElm_findFromUniqueId(MSElementDescrP descr, DgnModelRefP, ElementId id) {
  MSElementP found = nullptr;
  walk(descr, true, [&](MSElementDescrP d) {
    if (d->el.GetID() != id) return 0;
    found = &d->el;
    // Ends the walk. The result 1 is no substitute, because the walks give it a meaning of its
    // own.
    return 2;
  });
  return found;
}

QV_EXPORT MSElementP qvElm_findTypeFromArrayInComplex(MSElementDescrP descr, DgnModelRefP, int const* types, int count) {
  if (!descr || !types || count <= 0) return nullptr;
  auto wanted = [&](MSElementCP el) { return std::find(types, types + count, el->GetType()) != types + count; };
  // An element that is no complex header is tested alone and its siblings are ignored. For a
  // complex one the header is tested first, so its own type can be the match.
  if (!(descr->el.ehdr.flags & MSELM_FLAG_COMPLEX_HEADER)) return wanted(&descr->el) ? &descr->el : nullptr;
  // The caller's own descriptor is searched, so that elements without ids are told apart too.
  MSElementP found = nullptr;
  walk(descr, false, [&](MSElementDescrP d) {
    if (!wanted(&d->el)) return 0;
    found = &d->el;
    return 2;
  });
  return found;
}

QV_EXPORT MSElementDescrP qvElm_getElmdscrFromElemRef(ElementRefP ref, DgnModelRefP model) {
  DgnModelP dgnModel = elementRef_getDgnModel(ref);
  if (!ref || !dgnModel) return nullptr;
  // A missing model is replaced by the one the reference belongs to, before the read that needs
  // it.
  if (!model) model = dgnModel->GetModelRef();
  MSElementDescrP read = nullptr;
  // Here 0 means that nothing was read, the reverse of the status results elsewhere in these
  // functions.
  if (mdlElmdscr_read(&read, elementRef_getFilePos(ref), model, false, nullptr) == 0 || !read) return nullptr;
  // A reference to a component needs a search by id within the descriptor read; otherwise that
  // descriptor is the answer. In both cases the caller owns the result and frees it.
  if (!elementRef_isComplexComponent(ref)) return read;
  MSElementDescrP component = qvElm_findByIDInElmDescr(read, elementRef_getElemID(ref));
  MSElementDescrP copy = nullptr;
  // Duplicated because freeing the descriptor that was read would take the component with it. An
  // id that is not found gives null.
  if (component) mdlElmdscr_duplicate(&copy, component);
  mdlElmdscr_freeAll(&read);
  return copy;
}

QV_EXPORT int qvElm_getFilePosFromElmIDAndModel(UInt32* filePos, ElementId id, DgnModelRefP model) {
  DgnModelP dgnModel = mdlModelRef_getDgnModel(model ? model : mdlModelRef_getActive());
  if (!filePos || !dgnModel) return kError;
  UInt32 pos = dgnModel->FindFilePosById(id);
  // Position 0 stands for "no such element", and the output is left untouched then.
  if (pos == 0) return kError;
  *filePos = pos;
  return 0;
}

QV_EXPORT LevelId qvElm_getFirstCompLevel(UInt32 filePos, DgnModelRefP model) {
  if (filePos == 0) return 0;
  MSElementDescrP descr = nullptr;
  if (mdlElmdscr_read(&descr, filePos, model, false, nullptr) == 0 || !descr) return 0;
  // Follows first components down through nested headers. A header without components ends the
  // descent and gives its own level; position 0 or a failed read gives 0.
  MSElementDescrP d = descr;
  while (d->h.isHeader && d->h.firstElem) d = d->h.firstElem;
  LevelId level = d->el.ehdr.level;
  mdlElmdscr_freeAll(&descr);
  return level;
}

QV_EXPORT int qvElm_transform(MSElementDescrH chain, Transform const* transform) {
  // A missing argument is a failure here as everywhere else.
  if (!chain || !*chain || !transform) return kError;
  return mdlElmdscr_transform(chain, transform);
}

// ---- tests --------------------------------------------------------------------------------------

QV_EXPORT bool qvElm_getComplexFlag(MSElementCP el) { return el && qvElm_getComplexFlagFromElmHdr(&el->ehdr); }

// Tests the flag of a component inside a complex element, not that of a complex header;
// qvElm_isComplexHeader deals with headers.
QV_EXPORT bool qvElm_getComplexFlagFromElmHdr(MSElementHeader const* header) {
  return header && (header->flags & MSELM_FLAG_COMPLEX_COMPONENT);
}

QV_EXPORT void qvElm_clearComplexFlag(MSElementP el) {
  if (el) el->ehdr.flags &= UInt16(~MSELM_FLAG_COMPLEX_COMPONENT);
}

QV_EXPORT int qvElm_isComplexComponent(MSElementDescrCP descr) { return descr && qvElm_getComplexFlag(&descr->el) ? 1 : 0; }

QV_EXPORT bool qvElm_isComplexHeader(MSElementDescrCP descr) {
  // A complex header is one that owns components: its header flag is set and it links to them.
  return descr && descr->h.isHeader && descr->h.firstElem;
}

QV_EXPORT bool qvElm_isDeleted(MSElementCP el) { return el && (el->ehdr.flags & MSELM_FLAG_DELETED); }

QV_EXPORT bool qvElm_isTagged(ElementId* id, MSElementCP el) {
  if (!el) return false;
  // The id is written even when it is 0 and the result is false. qvElm_getUniqueID reads into a
  // local first, so that its caller's output stays unchanged on failure.
  if (id) *id = el->GetID();
  return el->GetID() != 0;
}

QV_EXPORT int qvElm_getUniqueID(MSElementCP el, ElementId* id) {
  ElementId value = 0;
  if (!id || !qvElm_isTagged(&value, el)) return kError;
  *id = value;
  return 0;
}

// The graphic test comes first because the property bits belong to the display header, which has
// meaning for graphic elements.
QV_EXPORT bool qvElm_is3D(MSElementCP el, DgnModelRefP) { return el && el->IsGraphic() && (el->hdr.dhdr.props & MSELM_PROP_3D); }

QV_EXPORT bool qvElm_isVisibleType(int type) {
  return type >= 2 && std::find(std::begin(kHiddenTypes), std::end(kHiddenTypes), type) == std::end(kHiddenTypes);
}

// A null element counts as visible, so callers that need an element must test for null themselves.
QV_EXPORT bool qvElm_isVisible(MSElementCP el) { return !el || (qvElm_isVisibleType(el->GetType()) && el->IsGraphic()); }

// Judged by type and, for a B-spline curve, by its closed flag; geometry is not examined. A line
// string whose ends meet is therefore open, as is a missing element.
QV_EXPORT bool qvElm_isOpen(MSElementCP el) {
  if (!el) return true;
  switch (el->GetType()) {
    case MSELM_TYPE_Shape:
    case MSELM_TYPE_ComplexShape:
    case MSELM_TYPE_Ellipse: return false;
    case MSELM_TYPE_BsplineCurve: return !(el->bspline_curve.curveFlags & MSELM_BSPLINE_CLOSED);
    default: return true;
  }
}

QV_EXPORT bool qvElm_isOrphanCell(MSElementCP el) {
  if (!el || !isCellHeader(el)) return false;
  WChar name[kCellNameSize];   // written (terminated) by the read, left empty when it fails
  name[0] = 0;
  mdlCell_extractName(name, kCellNameSize, el);
  return name[0] == 0;
}

// Headers and shared cells can be dropped whatever the two switches say; the switches admit
// dimensions and texts.
QV_EXPORT bool qvElm_isDroppable(MSElementDescrCP descr, bool dimensions, bool text) {
  if (!descr) return false;
  int type = descr->el.GetType();
  return descr->h.isHeader || type == MSELM_TYPE_SharedCell || (dimensions && type == MSELM_TYPE_Dimension) ||
         (text && (type == MSELM_TYPE_Text || type == MSELM_TYPE_TextNode));
}

QV_EXPORT bool qvElm_isSolidElement(MSElementDescrCP descr, DgnModelRefP model, bool) {
  return descr && model && mdlElmdscr_isSolid(descr, model);
}

QV_EXPORT bool qvElm_isSmartSheetElement(MSElementDescrCP descr, DgnModelRefP model, bool) {
  return descr && model && mdlElmdscr_isSmartSheet(descr, model);
}

QV_EXPORT bool qvElm_hasAttributes(MSElementCP el) {
  // Both values count from the element's start in words. An offset equal to the size means that
  // nothing follows the element's own data.
  return el && el->ehdr.attrOffset != 0 && el->ehdr.attrOffset < el->ehdr.sizeWords;
}

QV_EXPORT bool qvElm_hasAttributeIdInList(MSElementCP el, UInt16 const* ids, int count) {
  if (!ids || count <= 0) return false;
  bool found = false;
  forEachLinkage(el, [&](LinkageHeader* linkage, UInt32) {
    found = std::find(ids, ids + count, linkage->primaryID) != ids + count;
    return !found;
  });
  return found;
}

QV_EXPORT bool qvElm_hasAttributeId(MSElementCP el, UInt16 id) { return qvElm_hasAttributeIdInList(el, &id, 1); }

// ---- linkages -----------------------------------------------------------------------------------

QV_EXPORT int qvElm_getAttributeIdList(MSElementCP el, UInt16* ids, int room, int* count) {
  if (count) *count = 0;
  if (!el || !ids || room <= 0) return kError;
  int n = 0;
  forEachLinkage(el, [&](LinkageHeader* linkage, UInt32) {
    ids[n++] = linkage->primaryID;
    return n < room;
  });
  if (count) *count = n;
  return n > 0 ? 0 : kError;
}

// Finds the first linkage with the id and returns a pointer into the element, valid as long as the
// element is. The size is that of the whole linkage in bytes, header included, even when the
// pointer is placed after the header: 8 words give 16. It is not written when nothing is found.
QV_EXPORT void* qvElm_getAttributePtrById(int* size, MSElementCP el, UInt16 id, bool atHeader) {
  void* found = nullptr;
  forEachLinkage(el, [&](LinkageHeader* linkage, UInt32 words) {
    if (linkage->primaryID != id) return true;
    if (size) *size = int(words * 2);
    found = atHeader ? static_cast<void*>(linkage) : reinterpret_cast<UInt8*>(linkage) + sizeof(LinkageHeader);
    return false;
  });
  return found;
}

QV_EXPORT int qvElm_readAttributeById(void* buffer, int* size, int maximum, MSElementCP el, UInt16 id) {
  if (size) *size = 0;
  int bytes = 0;
  UInt8 const* data = static_cast<UInt8 const*>(qvElm_getAttributePtrById(&bytes, el, id, false));
  // Takes the header off the size, leaving the bytes that follow the returned pointer. With no
  // linkage found the value drops below 0 and the call fails.
  bytes -= int(sizeof(LinkageHeader));
  if (!data || bytes <= 0) return kError;
  // A maximum of 0 or less means no limit. A null buffer is allowed too, so the size can be asked
  // for before memory is provided.
  if (maximum > 0) bytes = std::min(bytes, maximum);
  if (buffer) std::memcpy(buffer, data, size_t(bytes));
  if (size) *size = bytes;
  return 0;
}

// ---- geometry and ranges ------------------------------------------------------------------------

QV_EXPORT int qvElm_getLow(MSElementDescrP descr, MSElementCP el, DPoint3d* low) { return corner(descr, el, low, false); }

QV_EXPORT int qvElm_getHigh(MSElementDescrP descr, MSElementCP el, DPoint3d* high) { return corner(descr, el, high, true); }

QV_EXPORT int qvElm_getRange(MSElementDescrP descr, DRange3d* range, DgnModelRefP model, bool) {
  if (!range) return kError;
  // Resets the range to the outer limits that mark it as empty. The test after the walk recognises
  // that state and reports kError when no visible element contributed.
  qvVec_getOuterLimits(range, nullptr, true);
  if (!descr) return kError;
  int status = walk(descr, true, [&](MSElementDescrP d) {
    MSElementCP el = &d->el;
    if (!qvElm_isVisibleType(el->GetType()) || !qvElm_isVisible(el)) return 0;
    DRange3d part{};
    mdlElement_getRange(&part, el);
    int failure = 0;
    int type = el->GetType();
    if (type == MSELM_TYPE_Text || type == MSELM_TYPE_SharedCell) {
      DRange3d box{};
      // The box of a text or shared cell replaces its stored range when it is usable; otherwise
      // the stored range is added.
      if (boxCorners(el, model, &box, &failure) && usableBox(box)) part = box;
    }
    qvVec_getOuterLimits(range, &part, false);
    // A box the host cannot give ends the walk with its status (the stored range still counts).
    return failure;
  });
  if (qvVec_isOuterLimits(range)) return kError;
  return status;
}

// Open elements give the middle of their range, closed ones their area centroid, moved if it falls
// outside. The output is written on success.
QV_EXPORT int qvElm_getCentroid(DPoint3d* centroid, MSElementDescrP descr) {
  if (!centroid || !descr) return kError;
  if (qvElm_isOpen(&descr->el)) {
    DPoint3d low{}, high{};
    qvElm_getLow(descr, nullptr, &low);
    qvElm_getHigh(descr, nullptr, &high);
    return qvVec_getMidPoint(centroid, &low, &high);
  }
  DPoint3d c{};
  if (int status = mdlElmdscr_areaProperties(nullptr, nullptr, &c, descr, kStrokeTolerance)) return status;
  DPoint3d* points = nullptr;
  int n = 0;
  if (int status = mdlElmdscr_stroke(&points, &n, descr, kStrokeTolerance)) return status;
  if (!qvPoly_pointInPolygon(points, n, &c)) {
    // An area centroid outside the element (an L or a U) moves onto the element: halfway between
    // the first two crossings of the horizontal line through it.
    DPoint3d start{-kFarX, c.y, 0}, end{kFarX, c.y, 0}, crossings[kMaxCrossings];
    int found = 0;
    mdlElmdscr_intersectLine(crossings, &found, kMaxCrossings, descr, &start, &end, kStrokeTolerance);
    if (found >= 2) {
      // Sorting makes the first two crossings the ends of the first stretch inside the element.
      // Crossings at x = 0, 10, 30 and 40 give 5. With fewer than two crossings the area centroid
      // is kept.
      qvMathSort_bubbleSortDPoint3d(crossings, found, 1);
      c.x = (crossings[0].x + crossings[1].x) / 2;
    }
  }
  dlmSystem_mdlFree(points);
  *centroid = c;
  return 0;
}

QV_EXPORT int qvElm_pointInArea(DPoint3d const* point, MSElementDescrP descr) {
  if (!point || !descr) return 0;
  // Without holes, one polygon test decides. In a grouped hole the first component is the solid
  // and the rest are holes, so a point counts when it is in the solid and in none of the holes.
  if (!mdlElmdscr_isGroupedHole(descr)) return inClosedElement(point, descr);
  MSElementDescrP solid = descr->h.firstElem;
  if (!solid || !inComponent(point, solid)) return 0;
  for (MSElementDescrP hole = solid->h.next; hole; hole = hole->h.next)
    if (inComponent(point, hole)) return 0;
  return 1;
}

// Builds a shape from the fence, whether it was drawn as points or taken from an element.
QV_EXPORT int qvElm_setElmFromActiveFence(MSElementP out) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!out || !mdlFence_isDefined()) return kError;
    DPoint3d* points = nullptr;
    int n = 0, status = kError;
    if (mdlFence_isDefinedByElement()) {
      MSElementDescrP fence = nullptr;
      if (mdlFence_getElement(&fence) == 0 && fence) status = mdlElmdscr_stroke(&points, &n, fence, kStrokeTolerance);
      mdlElmdscr_freeAll(&fence);
    } else {
      status = mdlFence_getPoints(&points, &n);
    }
    // A shape needs three points. With fewer, the host's success is turned into kError below.
    if (status == 0 && points && n >= 3) {
      auto shape = std::make_unique<MSElement>();
      status = dgnCreate::points(shape.get(), nullptr, MSELM_TYPE_Shape, points, n,
                                 mdlModelRef_is3D(mdlModelRef_getActive()) != 0);
      // The caller's element is written after the shape is complete, so a failure leaves it
      // unchanged.
      if (status == 0) std::memcpy(out, shape.get(), shape->GetSizeBytes());
    } else if (status == 0) {
      status = kError;
    }
    dlmSystem_mdlFree(points);
    return status;
  });
}

// Uses the fence as a tool: makes one from the element, reads its clip vector and clears it.
QV_EXPORT int qvElm_getClipRegion(MSElementDescrP descr, ClipVectorP* clip, int clipFlag) {
  if (!descr || !clip) return kError;
  DgnModelRefP model = descr->h.dgnModelRef ? descr->h.dgnModelRef : mdlModelRef_getActive();
  // A fence already there is put back afterwards.
  bool hadFence = mdlFence_isDefined();
  // View and clip setting are read before the fence is redefined, since the calls below overwrite
  // both.
  int savedView = mdlFence_getView();
  bool savedClip = mdlFence_getClip();
  DPoint3d* savedPoints = nullptr;
  int savedCount = 0;
  if (hadFence) mdlFence_getPoints(&savedPoints, &savedCount);

  int status = 0;
  if (descr->el.GetType() == MSELM_TYPE_Shape || mdlElmdscr_isClosed(descr))
    status = mdlFence_fromElement(descr, model, kCurrentView);
  else
    status = kError;
  // When the outline cannot be used, the element's range serves instead, except for shapes. A
  // range from (0,0,0) to (10,5,2) gives the closed rectangle (0,0), (10,0), (10,5), (0,5), (0,0)
  // at the low z, 0.
  if (status != 0 && descr->el.GetType() != MSELM_TYPE_Shape) {
    DRange3d r{};
    mdlElement_getRange(&r, &descr->el);
    DPoint3d box[5] = {r.low, {r.high.x, r.low.y, r.low.z}, {r.high.x, r.high.y, r.low.z}, {r.low.x, r.high.y, r.low.z},
                       r.low};
    status = mdlFence_fromPoints(box, 5, kCurrentView);
  }
  if (status == 0) {
    // Has to come before the clip vector is read, as the setting is part of the fence. Just the
    // lowest bit of the flag counts.
    mdlFence_setClip((clipFlag & 1) != 0);
    status = mdlFence_getClipVector(clip);
    mdlFence_clear(false);
    mdlElmdscr_display(descr, model, DRAW_MODE_Normal);
  }
  if (hadFence && savedPoints) {
    // The former fence comes back as a fence of points, also after a failure above.
    mdlFence_fromPoints(savedPoints, savedCount, savedView);
    mdlFence_setClip(savedClip);
  }
  dlmSystem_mdlFree(savedPoints);
  return status;
}

// ---- levels, times and sizes --------------------------------------------------------------------

QV_EXPORT Int32 qvElm_getLowestLevel(MSElementDescrP descr, DgnModelRefP) {
  // Wider than the result so that -1 can mark "none yet" beside the level ids. Levels 5, 3 and 8
  // give 3; -1 is returned when no element has a level that counts.
  Int64 lowest = -1;
  lowestOver(descr, [&](LevelId level) {
    if (lowest < 0 || level < lowest) lowest = level;
    return true;
  });
  return Int32(lowest);
}

QV_EXPORT Int32 qvElm_getLowestLevelCode(MSElementDescrP descr, DgnModelRefP model, LevelCodeAndHandle* record) {
  if (!record) return INT_MAX;
  record->code = LevelCode(-1);
  record->handle = nullptr;
  lowestOver(descr, [&](LevelId level) {
    LevelCode code = 0;
    LevelCodeAndHandle found{};
    // A level without a code is passed over. If that holds for all elements of the first
    // descriptor, lowestOver goes on to the whole chain.
    if (qvLevel_getCodeFromIdExt(&code, model, &found, level, true, true) != 0) return false;
    // A null handle marks the record as still empty, so the first code found is taken whatever its
    // value, and later ones when they are lower.
    if (record->handle == nullptr || code < record->code) *record = found;
    return true;
  });
  return Int32(record->code);
}

QV_EXPORT int qvElm_setLevelMask(int bit, BitMaskP mask, int operation) { return qvLevel_setLevelMask(bit, mask, operation); }

QV_EXPORT double qvElm_getLastModified(MSElementDescrP chain, DgnModelRefP model) {
  double latest = 0;
  // The callback returns 0 for each element, so the whole chain is visited. An empty chain gives
  // 0.
  if (chain) qvElm_modifyElementDescr(&chain, model, 1, qvElm_getModifiedFromElm, &latest);
  return latest;
}

QV_EXPORT int qvElm_getModifiedFromElm(MSElementP el, void* time, DgnModelRefP, MSElementDescrP) {
  double* latest = static_cast<double*>(time);
  if (el && latest && el->ehdr.lastModified > *latest) *latest = el->ehdr.lastModified;
  return 0;
}

// Headers are counted as well, so a cell with three lines gives 4. With wholeChain false the count
// stops after the first descriptor and its components.
QV_EXPORT int qvElm_getComponentCount(MSElementDescrP chain, DgnModelRefP, int, bool wholeChain) {
  int count = 0;
  walk(chain, wholeChain, [&](MSElementDescrP) {
    count++;
    return 0;
  });
  return count;
}

QV_EXPORT int qvElm_getDynamicMemorySize(MSElementDescrCP descr) { return mdlElmdscr_size(descr); }

QV_EXPORT int qvElm_getMemorySize(MSElementCP el, bool is3d) {
  if (!el) return 0;
  // The type is checked against the table's length before it is used as an index. Type 3 gives 136
  // in 2-D and 152 in 3-D; a type without an entry takes the host's size.
  const FixedSize* f = el->GetType() < kFixedSizeOfType.size() ? kFixedSizeOfType[el->GetType()] : nullptr;
  if (f) return is3d ? f->size3d : f->size2d;
  return mdlElement_size(el);
}

// ---- changing elements --------------------------------------------------------------------------

QV_EXPORT int qvElm_setSymbology(MSElementDescrH chain, MSElementP el, UInt32 const* colour, UInt32 const* weight,
                       Int32 const* style, LevelId const* level, UInt32 const* fillColour, int const* fill) {
  // A chain takes precedence, and the single element is then left alone.
  if (chain && *chain) {
    applySymbology(chain, colour, weight, style, level, fillColour, fill);
    return 0;
  }
  if (!el) return kError;
  // A single element is wrapped in a temporary descriptor so that it follows the same steps as a
  // chain. The result is copied back at its new size, and a fill can make it larger, so the
  // caller's buffer must be a full element.
  MSElementDescrP wrapped = nullptr;
  if (int status = mdlElmdscr_new(&wrapped, nullptr, el)) return status;
  applySymbology(&wrapped, colour, weight, style, level, fillColour, fill);
  std::memcpy(el, &wrapped->el, wrapped->el.GetSizeBytes());
  mdlElmdscr_freeAll(&wrapped);
  return 0;
}

QV_EXPORT int qvElm_dropComplex(MSElementDescrH chain, UInt32 filePos) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!chain || !*chain) return kError;
    // The components become elements of their own; a header alone would be an empty complex
    // element, so headers (nested ones too) are not copied.
    auto copy = std::make_unique<MSElement>();
    int status = walk(*chain, false, [&](MSElementDescrP d) {
      if (d->h.isHeader) return 0;
      // The flag is cleared in a copy, leaving the caller's descriptor unchanged. Without this the
      // new element would still be marked as part of a complex one.
      std::memcpy(copy.get(), &d->el, d->el.GetSizeBytes());
      qvElm_clearComplexFlag(copy.get());
      mdlElement_add(copy.get());
      return 0;
    });
    // The complex element is deleted after its components have been added. A status from the
    // deletion is returned in preference to that of the walk.
    if (int deleted = mdlElmdscr_undoableDelete(*chain, filePos, false)) return deleted;
    return status;
  });
}

}  // extern "C"
