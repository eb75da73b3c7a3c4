// Element paths: closed areas with holes and associative regions.
//
// A shape with holes is a grouped hole: an unnamed cell whose first component is the solid outer
// boundary and whose further components are closed elements with the hole property
// (mdlElmdscr_isGroupedHole). An associative region is a cell header carrying the
// region-parameters linkage (LINKAGEID_AssocRegion, host/docs/element-layout.md section 6); the
// linkage makes the region handler the element's handler, and its parameters are valid when the
// linkage has the expected size, version and operation.
#pragma once

#include "host/dgn/mdlElmdscr.h"

enum : UInt16 {
  LINKAGEID_AssocRegion = 0x0043,
};

// Operations of an associative region.
enum : UInt16 {
  ASSOCREGION_Flood = 0,
  ASSOCREGION_Union = 1,
  ASSOCREGION_Intersection = 2,
  ASSOCREGION_Difference = 3,
};
enum : UInt32 {
  ASSOCREGION_FLAG_Associative = 0x1,   // the region follows its boundary elements
  ASSOCREGION_FLAG_KeepOriginal = 0x2,  // the boundary elements stay in the model
};

// The region parameters; the linkage stores these 24 bytes right after its 4-byte header.
struct AssocRegionParams {
  UInt16 version;     // ASSOCREGION_VERSION
  UInt16 operation;   // ASSOCREGION_Flood .. ASSOCREGION_Difference
  UInt32 flags;       // ASSOCREGION_FLAG_*
  double gapTolerance;
  UInt32 rootCount;   // boundary elements the region was made from
  UInt32 reserved;
};
static_assert(sizeof(AssocRegionParams) == 24);
enum : UInt16 { ASSOCREGION_VERSION = 1 };

extern "C" {

// A grouped hole made of copies of solid (its outer boundary; the hole property is cleared) and
// of every closed element of the chain holes (each given the hole property); the caller keeps
// and frees solid and holes. DGN_ERROR when solid or a hole is not closed, or holes is empty.
int mdlElmdscr_createShapeWithHoles(MSElementDescrH out, MSElementDescrCP solid, MSElementDescrCP holes);

// Gives the cell header the region parameters (replacing any it had); version and reserved are
// set here. DGN_ERROR for a null argument, an element that is no cell header or an operation
// out of range.
int mdlAssocRegion_setParams(MSElementP cell, AssocRegionParams const* params);
// True when the element's handler is the region handler: a cell header with a region linkage.
BoolInt mdlAssocRegion_isAssocRegion(MSElementCP el);
// The region parameters of the element: DGN_ERROR for a null argument, DGN_LINKAGE_NOT_FOUND
// when it is no region, DGN_BAD_ELEMENT when the linkage has the wrong size, version or operation.
int mdlAssocRegion_getParams(AssocRegionParams* params, MSElementCP el);

}  // extern "C"
