// Element paths: shapes with holes and associative regions (see mdlElementPaths.h).
#include "host/dgn/mdlElementPaths.h"

#include <cstring>

#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlLinkage.h"

namespace {

// A single closed boundary. A grouped hole also counts as closed, so it is ruled out here;
// otherwise a cell could end up as a boundary inside the new cell.
bool isLoop(MSElementDescrCP d) { return mdlElmdscr_isClosed(d) && !mdlElmdscr_isGroupedHole(d); }

// A copy of d (with its components, without its chain) as the last component of cell, with the
// hole property set or cleared.
int appendLoop(MSElementDescrP cell, MSElementDescrCP d, bool hole) {
  MSElementDescrP copy = nullptr;
  if (int s = mdlElmdscr_duplicate(&copy, d)) return s;
  if (hole)
    copy->el.hdr.dhdr.props |= MSELM_PROP_HOLE;
  else
    copy->el.hdr.dhdr.props &= UInt16(~MSELM_PROP_HOLE);
  // Once appended, the copy belongs to the cell and is freed with it. After a refused append it is
  // still ours, so it is freed here.
  int s = mdlElmdscr_appendDscr(cell, copy);
  if (s) mdlElmdscr_freeAll(&copy);
  return s;
}

// The linkage: its 4-byte header, then the parameters (28 bytes, 14 words).
constexpr int kLinkageBytes = int(sizeof(LinkageHeader) + sizeof(AssocRegionParams));

}  // namespace

extern "C" {

int mdlElmdscr_createShapeWithHoles(MSElementDescrH out, MSElementDescrCP solid, MSElementDescrCP holes) {
  if (!out) return DGN_ERROR;
  *out = nullptr;
  // The solid and every hole are checked before anything is allocated, so a refusal here has
  // nothing to clean up. *out is already null and is set only after the last step succeeds.
  if (!solid || !holes || !isLoop(solid)) return DGN_ERROR;
  for (MSElementDescrCP h = holes; h; h = h->h.next)
    if (!isLoop(h)) return DGN_ERROR;

  MSElement header;
  dgnCreate::Placement at;
  at.origin = solid->el.hdr.dhdr.range.low;
  // The null name leaves the cell unnamed, as a grouped hole must be, and the cell is 2D or 3D as
  // the solid is.
  if (int s = dgnCreate::cell(&header, MSELM_TYPE_CellHeader, nullptr, nullptr, at, {1, 1, 1}, false, solid->el.Is3d()))
    return s;
  MSElementDescrP cell = nullptr;
  if (int s = mdlElmdscr_new(&cell, nullptr, &header)) return s;
  // The solid goes in first because the first component is the outer boundary. The loop stops at
  // the first failure, and the shared exit below frees the cell with the copies it already holds.
  int s = appendLoop(cell, solid, false);
  for (MSElementDescrCP h = holes; h && s == DGN_SUCCESS; h = h->h.next) s = appendLoop(cell, h, true);
  if (s == DGN_SUCCESS) s = mdlElmdscr_validate(cell, solid->h.dgnModelRef);
  if (s) {
    mdlElmdscr_freeAll(&cell);
    return s;
  }
  *out = cell;
  return DGN_SUCCESS;
}

int mdlAssocRegion_setParams(MSElementP cell, AssocRegionParams const* params) {
  if (!cell || !params || cell->GetType() != MSELM_TYPE_CellHeader || params->operation > ASSOCREGION_Difference)
    return DGN_ERROR;
  LinkageHeader header{};
  header.primaryID = LINKAGEID_AssocRegion;
  mdlLinkage_setWords(&header, kLinkageBytes / 2);
  // Version and reserved are set on a copy, so whatever the caller has in those fields is ignored
  // and its struct stays as it was.
  AssocRegionParams stored = *params;
  stored.version = ASSOCREGION_VERSION;
  stored.reserved = 0;
  UInt8 linkage[kLinkageBytes];
  std::memcpy(linkage, &header, sizeof header);
  std::memcpy(linkage + sizeof header, &stored, sizeof stored);
  // Work on a copy so a refused append leaves the element as it was.
  MSElement copy;
  std::memcpy(&copy, cell, size_t(cell->ehdr.sizeWords) * 2);
  // The old linkage is removed before the new one is appended, so setting the parameters twice
  // leaves one linkage, not two.
  mdlLinkage_deleteFromElement(&copy, LINKAGEID_AssocRegion, 0, 0, nullptr, nullptr);
  if (int s = mdlElement_appendAttributes(&copy, kLinkageBytes, linkage)) return s;
  // The size is taken from the copy, because the new linkage may have made it longer than the
  // element was.
  std::memcpy(cell, &copy, size_t(copy.ehdr.sizeWords) * 2);
  return DGN_SUCCESS;
}

BoolInt mdlAssocRegion_isAssocRegion(MSElementCP el) {
  return el && el->GetType() == MSELM_TYPE_CellHeader && mdlLinkage_findById(el, LINKAGEID_AssocRegion, 0) != nullptr;
}

int mdlAssocRegion_getParams(AssocRegionParams* params, MSElementCP el) {
  if (!params || !el) return DGN_ERROR;
  if (!mdlAssocRegion_isAssocRegion(el)) return DGN_LINKAGE_NOT_FOUND;
  UInt8 linkage[kLinkageBytes];
  int bytes = 0;
  // The size must match exactly before the bytes are taken as parameters: a shorter linkage would
  // leave part of the buffer unset.
  if (mdlLinkage_extract(linkage, &bytes, kLinkageBytes, el, LINKAGEID_AssocRegion, 0) != DGN_SUCCESS ||
      bytes != kLinkageBytes)
    return DGN_BAD_ELEMENT;
  // Read into a local first, so params is written only when version and operation have passed.
  AssocRegionParams read;
  std::memcpy(&read, linkage + sizeof(LinkageHeader), sizeof read);
  if (read.version != ASSOCREGION_VERSION || read.operation > ASSOCREGION_Difference) return DGN_BAD_ELEMENT;
  *params = read;
  return DGN_SUCCESS;
}

}  // extern "C"
