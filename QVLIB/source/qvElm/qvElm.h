// qvElm: the product's layer over the host's elements and element descriptors.
//
// Owns the element-level questions Conform, the symbology engine, drafting, reports and the
// watermark ask (what counts as complex, droppable, visible, open or an orphan cell; where an
// element is and how big; which levels it uses; which linkages it carries) and the element
// changes they make (symbology and properties, dropping complex elements, transforms). The
// walkers at the top are the basis of most of the rest.
//
// Relies on the host's element records (host/dgn/MSElement.h), descriptors, linkages and element
// geometry, and on the toolkit's levels. Keeps no state.
//
// Element header fields read directly: the type (word 0); the flag word (bit 12 graphic, 13
// complex header, 14 complex component, 15 deleted); the size and attribute offset in words; the
// level id; the element id; the last-modified time; the display properties (bit 7 invisible,
// bit 11 three-dimensional); the B-spline curve flags (bit 8 closed). The linkage area runs from
// the attribute offset to the element's end; every linkage walk here takes each linkage's length
// from the host, steps over a linkage whose length reads 0 as 4 words and stops at the element's
// end.
#pragma once

#include <cstdarg>
#include <climits>

#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLinkage.h"
#include "host/itemtype/ItemTypes.h"
#include "host/ui/Fence.h"
#include "qvLevel/qvLevel.h"

// Walker callbacks. qvElm_modifyElementDescr: (element, context, model, descriptor); 0 goes on, 1
// on a header skips its components, anything else stops the walk.
typedef int (*QVElm_ModifyFunc)(MSElementP el, void* context, DgnModelRefP model, MSElementDescrP descr);
// qvElm_modifyElementDescrV: (descriptor, model, first descriptor of the chain walked, arguments).
typedef int (*QVElm_ModifyVFunc)(MSElementDescrP descr, DgnModelRefP model, MSElementDescrP first, va_list args);
// qvElm_processLinkages: (linkage start, the caller's count, arguments); non-zero stops.
typedef int (*QVElm_LinkageFunc)(LinkageHeader* linkage, int* count, va_list args);
// qvElm_processECInstances: (instance, element, a copy of the element handle, 0, arguments);
// non-zero stops.
typedef int (*QVElm_InstanceFunc)(ItemInstanceCP instance, MSElementCP el, ElementHandle* handle, int reserved,
                                  va_list args);

extern "C" {

// ---- walkers ------------------------------------------------------------------------------------

// Visits every descriptor of the chain in order, a header before its components (the depth flag
// has no effect). 0 after a full walk, 32768 for an empty chain, 1 when the walk ended on a
// skipped header, else the value that stopped it.
int qvElm_modifyElementDescr(MSElementDescrH chain, DgnModelRefP model, int depthFlag, QVElm_ModifyFunc callback,
                             void* context);
// Visits the chain; headers are offered to the callback only when headerFlag is set (0 then walks
// the components, 1 skips them). A component walk stops the whole walk only when it gives 32768.
// 0 after a full walk, 32768 for an empty chain.
int qvElm_modifyElementDescrVAList(MSElementDescrH chain, DgnModelRefP model, int headerFlag,
                                   QVElm_ModifyVFunc callback, va_list args);
int qvElm_modifyElementDescrV(MSElementDescrH chain, DgnModelRefP model, int headerFlag, QVElm_ModifyVFunc callback,
                              ...);
// Offers each linkage of the element to the callback (*count is reset to 0 first) until one
// returns non-zero; that value, 0 after all, 32768 without a linkage area or a callback.
int qvElm_processLinkages(MSElementCP el, QVElm_LinkageFunc callback, int* count, ...);
// Offers each item-type instance attached to the element (in the host's order) to the callback
// until one returns non-zero; that value, 0 after all, 32768 for a missing argument or an element
// without instances.
int qvElm_processECInstances(MSElementCP el, DgnModelRefP model, QVElm_InstanceFunc callback, ...);

// ---- building and searching descriptors ---------------------------------------------------------

// A descriptor of a copy of el becomes the chain, or is appended to it; the host's status.
int qvElm_addElementToElmDescr(MSElementDescrH chain, MSElementCP el);
// The descriptor becomes the chain, or is appended to it; 0.
int qvElm_addElmDescrToElmDescr(MSElementDescrH chain, MSElementDescrP descr);
// Depth first (the descriptor, its components, the rest of the chain): the descriptor whose
// element id is id, or null.
MSElementDescrP qvElm_findByIDInElmDescr(MSElementDescrP descr, ElementId id);
// The descriptor whose element storage is el itself; null when absent.
MSElementDescrP qvElm_findDescrFromElm(MSElementDescrP descr, MSElementCP el);
// The first element (header or component, walk order) with that element id; null when absent.
MSElementP qvElm_findFromUniqueId(MSElementDescrP descr, DgnModelRefP model, ElementId id);
// For a complex header, the first element of it (walk order) whose type is in the array; for
// other descriptors the descriptor's own element when its type is. Null when none.
MSElementP qvElm_findTypeFromArrayInComplex(MSElementDescrP descr, DgnModelRefP model, int const* types, int count);
// A new descriptor of the element a reference names; for a complex component the component alone.
// The caller frees it (mdlElmdscr_freeAll); null on failure.
MSElementDescrP qvElm_getElmdscrFromElemRef(ElementRefP ref, DgnModelRefP model);
// The file position of the element with that id in the model; 32768 when absent.
int qvElm_getFilePosFromElmIDAndModel(UInt32* filePos, ElementId id, DgnModelRefP model);
// The level id of the first element below the header chain at the file position that is no
// header; 0 when the position is 0 or cannot be read.
LevelId qvElm_getFirstCompLevel(UInt32 filePos, DgnModelRefP model);
// Applies the transform through the host; 32768 for a missing argument.
int qvElm_transform(MSElementDescrH chain, Transform const* transform);

// ---- tests --------------------------------------------------------------------------------------

bool qvElm_getComplexFlag(MSElementCP el);
bool qvElm_getComplexFlagFromElmHdr(MSElementHeader const* header);
void qvElm_clearComplexFlag(MSElementP el);
int qvElm_isComplexComponent(MSElementDescrCP descr);
// A descriptor that is a complex header owning components.
bool qvElm_isComplexHeader(MSElementDescrCP descr);
bool qvElm_isDeleted(MSElementCP el);
// Writes the element id to *id; true when it is not 0.
bool qvElm_isTagged(ElementId* id, MSElementCP el);
int qvElm_getUniqueID(MSElementCP el, ElementId* id);
bool qvElm_is3D(MSElementCP el, DgnModelRefP model);
// Types 2 and above except 5, 8, 9, 10 and 34.
bool qvElm_isVisibleType(int type);
// A visible type with the graphic bit; true for null.
bool qvElm_isVisible(MSElementCP el);
// Not a shape, complex shape, ellipse or closed B-spline curve; true for null.
bool qvElm_isOpen(MSElementCP el);
// A cell header without a name.
bool qvElm_isOrphanCell(MSElementCP el);
// A cell header handled by the host's associative-region handler whose region parameters can be
// read (the model is not needed: the parameters travel with the element).
bool qvElm_isAssociativeRegion(MSElementCP el, DgnModelRefP model);
// A header, a shared cell, a dimension (dimensions set) or a text or text node (text set).
bool qvElm_isDroppable(MSElementDescrCP descr, bool dimensions, bool text);
bool qvElm_isSolidElement(MSElementDescrCP descr, DgnModelRefP model, bool unused);
bool qvElm_isSmartSheetElement(MSElementDescrCP descr, DgnModelRefP model, bool unused);
// The attribute offset is set and lies before the element's end.
bool qvElm_hasAttributes(MSElementCP el);
bool qvElm_hasAttributeIdInList(MSElementCP el, UInt16 const* ids, int count);
bool qvElm_hasAttributeId(MSElementCP el, UInt16 id);

// ---- linkages -----------------------------------------------------------------------------------

// The ids of the element's linkages in order, at most room of them; *count the number written.
// 0 when one was read; 32768 for a null element, no or an empty linkage area, or room 0.
int qvElm_getAttributeIdList(MSElementCP el, UInt16* ids, int room, int* count);
// The first linkage with that id: its header (atHeader) or its data 4 bytes on; *size (may be
// null) its whole size in bytes. Null when absent.
void* qvElm_getAttributePtrById(int* size, MSElementCP el, UInt16 id, bool atHeader);
// Copies the data of the first linkage with that id (after its header), at most maximum bytes
// when maximum is not 0, into buffer (may be null: only the size is reported); *size the bytes.
// 32768 when absent or empty.
int qvElm_readAttributeById(void* buffer, int* size, int maximum, MSElementCP el, UInt16 id);

// ---- geometry and ranges ------------------------------------------------------------------------

// The low or high corner of the stored range: of the descriptor's element (a cell header's range
// recomputed from its components first), else of el. 32768 for a missing output.
int qvElm_getLow(MSElementDescrP descr, MSElementCP el, DPoint3d* low);
int qvElm_getHigh(MSElementDescrP descr, MSElementCP el, DPoint3d* high);
// The range of the drawn elements of the chain and its components; texts and shared cells by
// their boxes when those lie in the design plane. 32768 when nothing contributed. The last
// argument has no effect.
int qvElm_getRange(MSElementDescrP descr, DRange3d* range, DgnModelRefP model, bool intoComponents);
// The centroid: the middle of the range of an open element; the area centroid of a closed one,
// moved onto the element along its horizontal line when it lies outside.
int qvElm_getCentroid(DPoint3d* centroid, MSElementDescrP descr);
// 1 when the point lies inside the closed element (a grouped hole: in its solid, in none of its
// holes), else 0.
int qvElm_pointInArea(DPoint3d const* point, MSElementDescrP descr);

// Builds a shape element in out from the active fence: through the linear points of the element
// that defines it, or through its points. 0; 32768 and nothing written without a fence or when
// its points cannot be had.
int qvElm_setElmFromActiveFence(MSElementP out);
// The clip vector of the area of an element: the element (a shape, another closed element, else
// the rectangle of its range) becomes the fence of the current view, with the clip flag of bit 0
// of clipFlag, its clip vector is taken and the fence is cleared; a fence that was active is
// restored (view, clip flag and shape). The caller frees the clip vector (mdlClipVector_free).
// 0 or the first failure; 32768 for a missing argument.
int qvElm_getClipRegion(MSElementDescrP descr, ClipVectorP* clip, int clipFlag);

// ---- levels, times and sizes --------------------------------------------------------------------

// The lowest level id of the first descriptor and its components, else of the whole chain,
// leaving out cell headers, B-spline poles and knots, shared-cell definitions, stores and
// non-graphic headers; -1 when none counts.
Int32 qvElm_getLowestLevel(MSElementDescrP descr, DgnModelRefP model);
// The same by level code; record receives the code (-1 when none) and the level's handle. The
// code; INT_MAX for a null record.
Int32 qvElm_getLowestLevelCode(MSElementDescrP descr, DgnModelRefP model, LevelCodeAndHandle* record);
// qvLevel_setLevelMask.
int qvElm_setLevelMask(int bit, BitMaskP mask, int operation);
// The latest last-modified time over the chain and its components; 0 for none.
double qvElm_getLastModified(MSElementDescrP chain, DgnModelRefP model);
// Walker callback: *time becomes the later of itself and the element's time; 0.
int qvElm_getModifiedFromElm(MSElementP el, void* time, DgnModelRefP model, MSElementDescrP descr);
// The elements the walker visits over the first descriptor (the whole chain when wholeChain).
int qvElm_getComponentCount(MSElementDescrP chain, DgnModelRefP model, int depth, bool wholeChain);
// Bytes of every element of the descriptor and its components.
int qvElm_getDynamicMemorySize(MSElementDescrCP descr);
// The fixed in-memory size of an element of its type (2-D or 3-D), else its size; 0 for null.
int qvElm_getMemorySize(MSElementCP el, bool is3d);

// ---- changing elements --------------------------------------------------------------------------

// Sets what is given (null keeps it) on the chain, or on el when there is no chain: the level of
// every element but cell headers; fill (non-zero) or no fill (0) and the fill colour of the
// descriptor (of the solid of a grouped hole); colour, weight and style of every element but
// B-spline poles and knots (a multi-line on its lines and caps). 0; 32768 without chain and el.
int qvElm_setSymbology(MSElementDescrH chain, MSElementP el, UInt32 const* colour, UInt32 const* weight,
                       Int32 const* style, LevelId const* level, UInt32 const* fillColour, int const* fill);
// Adds every element of the descriptor to the active model as a new element without the
// complex-component bit, then deletes the descriptor at filePos undoably.
int qvElm_dropComplex(MSElementDescrH chain, UInt32 filePos);

}  // extern "C"
