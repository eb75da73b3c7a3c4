// qvElmdscr: descriptors as wholes and their offset-from-id maps (see qvElmdscr.h).
#include "qvElm/qvElmdscr.h"

#include <algorithm>

#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/text/HostAlloc.h"
#include "host/ui/LocateHilite.h"
#include "qvElm/qvElmInternal.h"
#include "qvLevel/qvLevel.h"

using namespace qvElmDetail;

namespace {

// Components of a solid cell that give it no symbology: cell headers, B-spline poles and knots,
// shared-cell definitions, stores and non-graphic headers.
constexpr int kNoSymbology[] = {2, 21, 26, 34, 38, 39, 101};

// Turns an optional int flag into the optional BoolInt the host takes: null stays null, and any
// other value is stored as 0 or 1. The result points into storage, so storage must outlive the use
// of it.
BoolInt const* asBool(int const* flag, BoolInt* storage) {
  if (!flag) return nullptr;
  *storage = *flag != 0;
  return storage;
}

}  // namespace

extern "C" {

QV_EXPORT int qvElmdscr_display(MSElementDescrCP descr, DgnModelRefP model, int drawMode) {
  return descr ? mdlElmdscr_display(descr, model, drawMode) : kError;
}

// The mask is not cleared here, so bits it already holds are added to. An element whose level has
// no code is passed over without an error.
QV_EXPORT int qvElmdscr_getUsedLevels(BitMaskP mask, MSElementDescrP descr, DgnModelRefP model) {
  if (!mask || !descr) return kError;
  walk(descr, true, [&](MSElementDescrP d) {
    LevelCode code = 0;
    if (!inSet(d->el.GetType(), kNoUsedLevel) &&
        qvLevel_getCodeFromIdExt(&code, model, nullptr, d->el.ehdr.level, true, true) == 0)
      qvLevel_setLevelMask(int(code), mask, QVLEVEL_MASK_SetBit);
    return 0;
  });
  return 0;
}

// The loop follows the direct components alone: a nested cell counts with the time in its own
// header, and its contents are not visited. A cell without components gives 0.
QV_EXPORT double qvElmdscr_getLastModifiedTime(MSElementDescrCP descr) {
  if (!descr) return 0;
  if (descr->el.GetType() != MSELM_TYPE_CellHeader) return descr->el.ehdr.lastModified;
  double latest = 0;
  for (MSElementDescrCP c = descr->h.firstElem; c; c = c->h.next) latest = std::max(latest, c->el.ehdr.lastModified);
  return latest;
}

QV_EXPORT int qvElmdscr_getSymbology(UInt32* colour, UInt32* weight, Int32* style, MSElementDescrCP descr, DgnModelRefP model,
                           bool) {
  if (!descr) return kError;
  MSElementDescrCP source = descr;
  if (descr->el.GetType() == MSELM_TYPE_CellHeader && mdlElmdscr_isSolid(descr, model)) {
    // The step with true goes down into nested cells as well. The test against descr->h.next ends
    // the search at the cell's own next sibling, so that symbology is not taken from an element
    // behind the cell.
    for (MSElementDescrCP c = mdlElmdscr_next(descr, true); c && c != descr->h.next; c = mdlElmdscr_next(c, true)) {
      if (c->h.myHeader == nullptr) break;
      // Types without symbology and invisible graphics are passed over. If nothing else turns up,
      // source is still the cell header and its own symbology is reported.
      if (inSet(c->el.GetType(), kNoSymbology) ||
          (c->el.IsGraphic() && (c->el.hdr.dhdr.props & MSELM_PROP_INVISIBLE)))
        continue;
      source = c;
      break;
    }
  }
  mdlElement_getSymbology(colour, weight, style, &source->el);
  return 0;
}

QV_EXPORT int qvElmdscr_setProperties(MSElementDescrH descr, LevelId const* level, UInt32 const* graphicGroup,
                            UInt32 const* elementClass, int const* locked, int const* newElm, int const* modified,
                            int const* viewIndependent, Int32 const* solidHole) {
  // These locals hold the converted flags and need to live just as long as the host call below.
  BoolInt lockedValue, newValue, modifiedValue, viewValue;
  return mdlElmdscr_setProperties(descr, level, graphicGroup, elementClass, asBool(locked, &lockedValue),
                                  asBool(newElm, &newValue), asBool(modified, &modifiedValue),
                                  asBool(viewIndependent, &viewValue), solidHole);
}

QV_EXPORT int qvElmdscr_buildOffsetFromIDMap(MSElementDescrP descr, UInt64** map, int* count, DgnModelRefP) {
  if (!descr || !map || !count || !descr->h.isHeader) return kError;
  // The count includes the header, so a cell with 3 components counts 4 and gives components 3 and
  // room 4. A header alone gives 0 and is refused.
  int components = mdlElmdscr_countElements(descr) - 1;
  if (components <= 0) return kError;
  int room = components + 1;
  UInt64* ids = static_cast<UInt64*>(dlmSystem_mdlCalloc(size_t(room), sizeof(UInt64)));
  if (!ids) return kError;
  int filled = 0;
  walk(descr, false, [&](MSElementDescrP d) {
    // Keeps the writes inside the array should the walk visit more elements than were counted.
    if (filled >= room) return 2;
    ids[filled++] = d->el.GetID();
    return 0;
  });
  *map = ids;
  *count = filled;
  return 0;
}

QV_EXPORT int qvElmdscr_getOffsetFromIDMap(UInt64 id, UInt64 const* map, int count, int start) {
  if (!map || id == 0) return 0;
  // A negative start is read as 0, and a start at or past count finds nothing.
  for (int i = std::max(start, 0); i < count; i++)
    if (map[i] == id) return i;
  return 0;
}

// Compares element ids, not pointers, so component may belong to another copy of the element. The
// walk has the same settings as in qvElmdscr_buildOffsetFromIDMap, so the position found equals
// the index in that map.
QV_EXPORT int qvElmdscr_componentOffset(MSElementDescrP descr, MSElementDescrCP component, DgnModelRefP) {
  if (!descr || !component) return -1;
  int position = 0, found = -1;
  walk(descr, false, [&](MSElementDescrP d) {
    if (d->el.GetID() == component->el.GetID()) {
      found = position;
      return 2;
    }
    position++;
    return 0;
  });
  return found;
}

QV_EXPORT int qvElmdscr_freeOffsetFromIDMap(UInt64** map, int* count) {
  if (!map || !count) return kError;
  // Pairs with the dlmSystem_mdlCalloc that made the map; memory from another heap must not be
  // passed in.
  dlmSystem_mdlFree(*map);
  *map = nullptr;
  *count = 0;
  return 0;
}

}  // extern "C"
