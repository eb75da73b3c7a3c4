// watermarkRead: the watermark cells of a model read into records, the table of valid watermarks
// of the active model that instant invalidation works from, and which elements take part in a
// certification checksum.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"
#include "host/dgn/mdlModelRef.h"
#include "MicroStation/Common/watermarkInfo.h"

extern "C" {

// Whether the element at filePos in the model carries a readable certification record (a
// watermark, *isMarker cleared) or a marker record (*isMarker set).
bool watermarkRead_isMarkerOrWatermark(UInt32 filePos, DgnModelRefP model, bool* isMarker);

// Reads the watermark cells of the model (with searchRefs, of its references too) into records (an
// array of at least WATERMARK_READ_MAX pointers), one new record each, at most WATERMARK_READ_MAX;
// a cell whose records do not read takes no slot. *count receives their number. The status of
// the last read: 0 when it succeeded, 32768 when no cell was found.
int watermarkRead_array(WatermarkInfo** records, int* count, DgnModelRefP model, int searchRefs);
// Frees each record read and nulls its pointer.
void watermarkRead_freeArray(WatermarkInfo** records, int count);
// True when the record's state is valid; false for null or any other state.
bool watermarkInfo_isSetValid(WatermarkInfo const* record);
// Verifies the watermark the watermark dialog shows (watermarkFind.cpp). 0 when exactly one
// watermark was verified, else 32768.
int watermarkRead_verifyWatermark(void);

// The valid watermarks of the active model (one table per process) and its three summary switches.
typedef struct WatermarkValidTable {
  WatermarkInfo infos[WATERMARK_READ_MAX];
  UInt32 filePos[WATERMARK_READ_MAX];
  int count;
  bool references, metadata, transient;  // some valid watermark certifies that
} WatermarkValidTable;
WatermarkValidTable* watermarkRead_validTable(void);
// Told each time the valid watermarks are read into the table (the frame keeps its list of
// active watermarks from it); null: nobody.
typedef void (*WatermarkValidTableListener)(WatermarkValidTable const* table);
void watermarkRead_setValidTableListener(WatermarkValidTableListener listener);

// Fills infos / filePos (WATERMARK_READ_MAX entries each) with the valid watermarks of the active
// model and *count with their number; an invalid watermark whose cell no longer matches its
// element hash is crossed again. At the eighth valid watermark the message centre gets the
// warning and the search stops. 0 when one was found, else 32768 (also for a null argument).
int watermarkRead_findValidWatermarks(WatermarkInfo* infos, UInt32* filePos, int* count, bool restoreTransients,
                                      bool searchRefs);
// Recomputes the summary switches of the process table from its entries.
void watermarkRead_getActiveWMSettings(void);

// Whether the element takes part in a certification checksum under the switches and lists (any
// list may be null); true for a null element.
bool watermarkRead_elmIsCertifiable(MSElementCP element, UInt32 filePos, DgnModelRefP model, bool metadata,
                                    bool references, bool rasterFrames, bool rasterAttachments, WCharCP markerCell,
                                    WCharCP watermarkCell, WCharCP exclusionCells, WCharCP levelExclusions,
                                    WCharCP ignoredLevels);


}  // extern "C"
