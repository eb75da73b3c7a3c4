// watermarkPlace: writing watermark cells into the active model and changing them afterwards:
// placing a cell with its records, replacing the placeholder texts inside it, rejecting it with a
// single or double cross, the transient display of a watermark cell, the checksum flag words, the
// update-all block and the certification-in-progress mark that keeps the host hooks away from
// these rewrites.
#pragma once

#include <cstdint>

#include "MicroStation/Common/watermarkInfo.h"
#include "qvMath/qvMathElmChecksum.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/geom/mdlTransient.h"

extern "C" {

// A certification run is in progress: the host hooks leave the model's changes alone.
void certify_setInProgress(void);
void certify_clearInProgress(void);
bool certify_isInProgress(void);

// Small queries on an info: the cross type (4 for a null or valid info, else its state), check
// flag 3 (a digital signature) and check flag 4 (transient); false for a null info.
int watermark_getCrossType(WatermarkInfo const* info);
bool watermark_isDigitalSignature(WatermarkInfo const* info);
bool watermark_isTransient(WatermarkInfo const* info);

// Reads the cell at the position of the model: the status of reading its watermark records into
// the info, 32768 for anything but a cell; cellName (512 bytes, may be null) receives the cell
// name the info stores.
int watermark_readAtFilePos(WatermarkInfo* info, UInt32 filePos, DgnModelRefP model, char* cellName);

// Checksum flag words from 19 switches: f0..f10 to bits 0..10, f11 accepted and never stored,
// f12..f17 to bits 12..17, f18 to bit 21.
void watermark_setChecksumFlags(QVLIB_CHECKSUMOPTIONS* options, const bool f[19]);
void watermark_setChecksumOptions(QVLIB_CHECKSUMOPTIONS* options, uint32_t const* ids, int count, const bool f[19]);
// The configured flags: bits 0, 4, 5, 6, font numbers and names by their variables; the options
// add the configured clear-modify attribute ids (22224 when none are configured).
void watermark_setCurrentChecksumFlags(QVLIB_CHECKSUMOPTIONS* options);
void watermark_setCurrentChecksumOptions(QVLIB_CHECKSUMOPTIONS* options);

// Places the info's watermark (its marker cell for a transient one) from the logged-in user's
// certify library at origin, scale and rotation, with its records 13, 14, 15, 20-24 and 19,
// locked. *library (may be null) receives the library the cell came from. 0; 32768 when an
// argument is missing, a record cannot be built or the cell cannot be found or placed.
int watermark_placeWaterMark(DgnFileP* library, WCharCP watermarkCell, WCharCP markerCell, DPoint3d const* origin,
                             DPoint3d const* scale, WatermarkInfo const* info, bool trueScale,
                             RotMatrix const* rotation);
// Invalidates the watermark cell at *filePos of the active model with cross type 2 (one diagonal)
// or 4 (both), with an optional text; *filePos receives the cell's new position. A cell without
// readable records is left alone (0).
int watermark_rejectWaterMark(UInt32* filePos, DPoint3d const* textOrigin, DPoint3d const* scale, WCharCP text,
                              int crossType);

// Replaces the date, program-version and dictionary-version placeholder texts among the cell's
// components; indexes / count (may be null) receive the components replaced. The status of the
// last replacement; 32768 when nothing was replaced.
int watermarkWrite_replaceTextElmDSP(MSElementDescrH cell, WatermarkInfo const* info, int* indexes, int* count);
// The same on the cell at *filePos of the active model, rewritten; *filePos receives its new
// position.
int watermarkWrite_replaceTextAtFilePos(WatermarkInfo const* info, UInt32* filePos);

// The transient display of the named watermark cell over a placed (marker) cell; the handle
// receives it. Removing erases and frees it and nulls the handle; a null handle is ignored.
int watermark_createTransientElmDescr(TransDescrP* handle, WatermarkInfo const* info, MSElementDescrCP placed,
                                      WCharCP library, WCharCP cellName);
void watermark_destroyTransientElmDescr(TransDescrP* handle);
// The one transient watermark display of the process.
TransDescrP* watermark_transientHandle(void);

// Redraws all eight views; the update-all block that keeps one burst of changes to one update.
void watermark_updateAllViews(void);
void watermark_blockWatermarkUpdateAll(void);
void watermark_unblockWatermarkUpdateAll(void);
bool watermark_checkWatermarkUpdateAllBlocked(void);

}  // extern "C"
