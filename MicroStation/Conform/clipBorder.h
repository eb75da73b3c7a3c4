// clipBorder: scan borders. The elements of the active model and its references that match a
// scan-border feature become clip regions of a clip array; scans then test only the elements
// inside them (or act on those outside). Owns QVX_Clip_Array_Struct, the border search, the
// inside tests and the zoom to the regions.
//
// An array owns its clip vectors: each entry's clip is freed with the array
// (qvClip_freeClipArray). Feature pointers are borrowed from the loaded tree.
#pragma once

#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/ui/Fence.h"

typedef struct QVX_Clip_Entry {
  ClipVectorP clip;                        // the region; null when it could not be made
  uint64_t elementId;                      // the border element's id (0: made from a descriptor)
  uint32_t filePos;                        // position of the border element's outermost parent
  DgnModelRefP model;                      // the model that holds the border element
  QVLIB_SYMBOLOGYFEATURE* feature;         // the scan-border feature it matched (borrowed)
} QVX_Clip_Entry;

typedef struct QVX_Clip_Array_Struct {
  QVX_Clip_Entry* entries;  // host-heap block, null when empty
  int32_t count;
} QVX_Clip_Array_Struct;

extern "C" {

// Fills the array from the first name of the ';' list (quote-aware) whose feature yields border
// elements; message (may be null, room for 512 characters) receives the result text. 0 when
// borders were found, 32768 otherwise.
int clipBorder_findAll(QVX_Clip_Array_Struct* array, WCharCP featureNames, WCharCP borderSheets,
                       bool borderSheetsOnly, WCharP message);
int clipBorder_freeClipArray(QVX_Clip_Array_Struct* array);
// Both range corners of every readable border element inside the clip (at least one read). The
// clip is taken over.
bool clipBorder_areBordersInsideClip(QVX_Clip_Array_Struct const* array, ClipVectorP clip);
// At least one border element inside the clip (no overlap). The clip is taken over.
bool clipBorder_isPlotBoundaryInsideClip(QVX_Clip_Array_Struct const* array, ClipVectorP clip, DgnModelRefP model);

// Appends an entry whose clip is made from the element (the fence's clip switch set to
// fenceClipFlag meanwhile); 32768 for a missing argument or when no region can be made.
int qvClip_addElmToClipArray(QVX_Clip_Array_Struct* array, MSElementDescrP element, int fenceClipFlag);
int qvClip_freeClipArray(QVX_Clip_Array_Struct* array);
// Whether the element belongs to or lies inside any entry's region (see clipBorder.cpp).
bool qvClip_isElmDescrInsideAnyClipArray(MSElementDescrCP element, QVX_Clip_Array_Struct const* array, UInt32 filePos,
                                         UInt32 headerFilePos, DgnModelRefP model, bool overlap);
// Windows the view on all border elements of the array and warns when the area is too small.
int qvClip_zoomToClipArray(QVX_Clip_Array_Struct const* array, double zoomFactor, double minimumRange, int view);

}  // extern "C"
