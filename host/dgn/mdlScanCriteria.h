// mdlScanCriteria: element scans of a model.
//
// A scan walks a model's file positions in order (from position 0 or a start position to the end
// or an end position) and returns the elements that pass every test that is set: element type
// (a bit mask, bit n for type n + 1), level (a level mask, bit i for level id i + 1, optionally
// inverted), cell name, drawn elements only (graphic elements of drawn types), display properties (props &
// mask == value; non-graphic elements count as props 0), range overlap, graphic group and
// last-modified time. Deleted elements never pass.
//
// Return type 1 (file positions): mdlScanCriteria_scan fills the caller's buffer with the 32-bit
// positions of passing elements, components included, and returns DGN_SCAN_BUFFER_FULL (11)
// when the buffer is full (call again for more; with one-element-per-call every call returns at
// most one position) or DGN_SCAN_END_OF_MODEL (10) at the end; the positions filled by the last
// call are valid either way. Return type 6 (descriptors): each passing element that is not a
// component is read with its components and handed to the callback, which must not keep it;
// a non-zero callback result stops the scan with DGN_SCAN_BUFFER_FULL and the next call goes on
// after that element. An element the descriptor scan cannot read (a damaged record) stops it
// before that element with DGN_SCAN_INTERRUPTED (12); a call that starts at such an element
// gives DGN_BAD_FILE_POSITION (68) without moving, so the caller steps over it by setting the
// position one further. A start position past the end gives DGN_BAD_FILE_POSITION (68) too.
// Return type 7 (element references): each passing element that is not a component is handed to
// the reference callback as its reference, nothing copied; the callback reads it in place
// (elementRef_peekElement) and, where it needs the components, has the scan read the element
// as a descriptor (mdlScanCriteria_readElmDscr). Callback results stop the scan as above.
#pragma once

#include "host/dgn/DgnTypes.h"

enum : int {
  SCAN_RETURN_FILEPOS = 1,
  SCAN_RETURN_ELMDSCR = 6,
  SCAN_RETURN_ELEMREF = 7,
};

// The attribute test: an element passes when its linkage area holds a linkage whose id is one
// of the first numIds ids.
struct ExtendedAttrBuf {
  UInt16 numIds;
  UInt16 reserved;
  UInt16 linkageIds[32];
};

typedef int (*ScanElmDscrFunc)(MSElementDescrP descr, void* userArg, ScanCriteriaP scan);
typedef int (*ScanElemRefFunc)(ElementRefP ref, void* userArg, ScanCriteriaP scan);

extern "C" {

ScanCriteriaP mdlScanCriteria_create(void);
int mdlScanCriteria_free(ScanCriteriaP scan);
int mdlScanCriteria_setModel(ScanCriteriaP scan, DgnModelRefP modelRef);
// typeMask: bit n (word n / 16, bit n % 16) selects type n + 1; maskBytes up to 32.
int mdlScanCriteria_setElementTypeTest(ScanCriteriaP scan, UInt16 const* typeMask, int maskBytes);
int mdlScanCriteria_addSingleElementTypeTest(ScanCriteriaP scan, int type);
int mdlScanCriteria_clearElementTypeTest(ScanCriteriaP scan);
int mdlScanCriteria_setDrawnElements(ScanCriteriaP scan, BoolInt drawnOnly);
// A null mask removes the level test. With ownMask the scan frees the mask when it is freed;
// otherwise the caller keeps it. The mask is read when it is set.
int mdlScanCriteria_setLevelTest(ScanCriteriaP scan, BitMaskP levelMask, BoolInt invert, BoolInt ownMask);
int mdlScanCriteria_setPropertiesTest(ScanCriteriaP scan, UInt16 value, UInt16 mask);
// A null range removes the range test.
int mdlScanCriteria_setRangeTest(ScanCriteriaP scan, DRange3d const* range);
int mdlScanCriteria_setGraphicGroupTest(ScanCriteriaP scan, BoolInt on, UInt32 graphicGroup);
// Sets the attribute test (a null buffer or numIds 0 removes it); the two numbers are reserved
// (pass 0). DGN_ERROR for more than 32 ids.
int mdlScanCriteria_setAttributeTest(ScanCriteriaP scan, int reserved1, int reserved2, ExtendedAttrBuf const* buffer);
// The cell-name test: cells, shared cells and shared-cell definitions pass only with that name
// (case ignored); other elements are not affected. Null or "" removes it.
int mdlScanCriteria_setCellNameTest(ScanCriteriaP scan, WCharCP cellName);
int mdlScanCriteria_setTimeTest(ScanCriteriaP scan, double startMs, double endMs);
// Positions start..end-1 (end 0: to the end of the model); the scan restarts at start.
int mdlScanCriteria_setFilePositionRange(ScanCriteriaP scan, UInt32 start, UInt32 end);
UInt32 mdlScanCriteria_getCurrentPosition(ScanCriteriaP scan);
int mdlScanCriteria_setReturnType(ScanCriteriaP scan, int returnType, BoolInt oneElementPerCall, BoolInt nestCells);
int mdlScanCriteria_setElmDscrCallback(ScanCriteriaP scan, ScanElmDscrFunc callback, void* userArg);
int mdlScanCriteria_setElemRefCallback(ScanCriteriaP scan, ScanElemRefFunc callback, void* userArg);
// From a reference callback: the element handed over, read with its components as the
// descriptor scan would hand it (the scan's kept blocks; the callback must not keep or free it,
// and it is gone when the callback returns). Null for any other reference or an element that
// cannot be read.
MSElementDescrP mdlScanCriteria_readElmDscr(ScanCriteriaP scan, ElementRefP ref);
// buffer: room for *numWords 16-bit words (two per position); *numWords receives the words
// filled. nextPos (may be null) receives the position the next call starts at.
int mdlScanCriteria_scan(ScanCriteriaP scan, UInt32* buffer, int* numWords, UInt32* nextPos);

}  // extern "C"
