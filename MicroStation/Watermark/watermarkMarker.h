// watermarkMarker: certification and signature marker cells: their record, the two process-wide
// switches of the batch and signing code, and the searches for markers and watermark cells in the
// active model and its references.
#pragma once

#include <cstdint>

#include "MicroStation/Watermark/watermarkUserData.h"
#include "host/dgn/mdlModelRef.h"

extern "C" {

// Marker record flag bits (bit 0 is always set).
enum : uint16_t {
  MARKER_FLAG_Always = 1 << 0,
  MARKER_FLAG_Signature = 1 << 3,
  MARKER_FLAG_Transient = 1 << 4,
  MARKER_FLAG_TrueScale = 1 << 5,
};

// Fills a marker record: the four texts cut to their fields, bit 0 and the three switches. A
// null record does nothing; null texts are empty.
void marker_buildInfo(MarkerCellRecord* record, WCharCP text1, WCharCP text2, WCharCP text3, WCharCP text4,
                      bool signature, bool transient, bool trueScale);
// The record as one user-data linkage in a new host buffer (freed with dlmSystem_mdlFree) and its
// length in bytes. Null arguments: nothing, 32768.
int marker_buildUserLinkage(MarkerCellRecord const* record, uint8_t** buffer, int* length);

// Looks the cells up in the cell libraries (libraryPath, when given, attached first): the marker
// cell (a wildcard pattern) and then the watermark cell by its exact name, each only when named,
// all configuration references expanded. With warn a missing cell is reported. True when every
// cell named was found.
bool marker_findLibCells(WCharCP markerName, WCharCP watermarkName, WCharCP libraryPath, bool warn);

// Starts the interactive placement of a marker cell from the library: the cell selector at the
// marker scale (the drawing scale with useDrawingScale, else 1), then dynamics and a data point
// that places the cell locked with its marker record. The record's switches come from signature,
// transient and trueScale (the selector may change the scale and the true-scale switch).
void marker_placeCell1(WCharCP markerName, WCharCP libraryPath, bool useDrawingScale, bool signature, bool transient,
                       bool trueScale, double drawingScale);
// The key-ins that place a certify or a signature marker cell for the logged-in user.
void cmd_quorvex_watermark_placecertifymarker(WCharCP unparsed);
void cmd_quorvex_watermark_placesignaturemarker(WCharCP unparsed);

// The marker-cell test mode and the wait-for-data-point mode: 0 clears the switch and returns 0,
// 1 sets it and returns 1, any other value returns the current value.
int marker_testForMarkerCell(int mode);
int marker_waitForDataPoint(int mode);

// Looks for a marker cell named markerName (a wildcard pattern) or, when none is given or found
// first, a watermark cell named watermarkName (case ignored), through the active model and its
// references (all nesting levels; references searched only when searchRefs). True when one was
// found: the outputs receive what was found, positions 0 for what was not. Nothing is written
// when nothing was found and the search was not aborted.
bool marker_checkForMarkerCell(WCharCP markerName, WCharCP watermarkName, UInt32* markerPos, DgnModelRefP* markerModel,
                               UInt32* watermarkPos, DgnModelRefP* watermarkModel, bool searchRefs);
// The next cell carrying watermark records from startPos in model (the walk passes over the
// models before it) through the active model, or with walkRefs the active model and its
// references. 0 with *pos, *foundModel and *nextPos (the position after the cell) set; 32768 when
// none was found or the search was aborted.
int marker_findAnyWatermark(UInt32 startPos, DgnModelRefP model, bool walkRefs, UInt32* pos, DgnModelRefP* foundModel,
                            UInt32* nextPos, bool searchRefs);

}  // extern "C"
