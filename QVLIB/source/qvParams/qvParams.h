// qvParams: the toolkit's layer over the host's active parameters, reference-attachment
// parameters and the value holders of list and tree models.
//
// Owns the thin accessors every caller uses instead of the host's own: they refuse null
// arguments with 32768 and no side effect, pass the host's status through otherwise, and take
// the product's caller buffers (a size in characters that includes the terminator) instead of
// the host's string objects. The selectors are the host's enumerations, passed unchanged.
// Relies on the host's ActiveParams, locks, model flags, reference attachments, value
// descriptors and tree models. Keeps no state.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlReference.h"
#include "host/listmodel/TreeModel.h"
#include "host/params/ActiveParams.h"
#include "host/system/ValueDescr.h"
#include "host/text/HostTypes.h"

extern "C" {

// ---- active parameters ----------------------------------------------------------------------
// The active text as 8-bit text of the current locale, cut to fit size bytes.
int qvParams_getActiveChar(char* out, int size, ActiveStringParams which);
// The active text, at most size - 1 characters and the terminator.
int qvParams_getActiveTChar(WCharP out, int size, ActiveStringParams which);
int qvParams_getActiveWChar(WCharP out, int size, ActiveStringParams which);
int qvParams_getActiveDouble(double* out, ActiveDoubleParams which);
int qvParams_getActiveInteger(int32_t* out, ActiveInt32Params which);
int qvParams_getActiveUInteger(uint32_t* out, ActiveUInt32Params which);
int qvParams_getActiveDPoint3d(DPoint3d* out, ActiveDPoint3dParams which);
int qvParams_getActiveLineStyleParams(LineStyleParams* out, ActiveLineStyleParams which);

// 8-bit text of the current locale.
int qvParams_setActiveChar(const char* text, ActiveStringParams which);
int qvParams_setActiveTChar(WCharCP text, ActiveStringParams which);
int qvParams_setActiveDouble(double value, ActiveDoubleParams which);
int qvParams_setActiveDoublePtr(const double* value, ActiveDoubleParams which);
int qvParams_setActiveInteger(int32_t value, ActiveInt32Params which);
int qvParams_setActiveUInteger(uint32_t value, ActiveUInt32Params which);
int qvParams_setActiveUIntegerPtr(const uint32_t* value, ActiveUInt32Params which);
int qvParams_setActiveDPoint3d(const DPoint3d* point, ActiveDPoint3dParams which);
int qvParams_setActiveLineStyleParams(const LineStyleParams* params, ActiveLineStyleParams which);

// True when the annotation-scale lock (host lock 520) is on and the active model has its
// annotation scale in force (model flag 38).
bool qvParams_getActiveAnnotationScaleLock(void);

// ---- reference attachments --------------------------------------------------------------------
// The host's parameters of an attachment; the host's status (no checks of their own).
int qvRefFile_getBooleanParams(bool* out, RefBooleanParams which, DgnModelRefP reference);
int qvRefFile_getQVTStringParams(WCharP out, int size, RefStringParams which, DgnModelRefP reference);
int qvRefFile_getStringParams(WCharP out, int size, RefStringParams which, DgnModelRefP reference);
int qvRefFile_getDoubleParams(double* out, RefDoubleParams which, DgnModelRefP reference);
int qvRefFile_getIntegerParams(uint32_t* out, RefIntegerParams which, DgnModelRefP reference);
int qvRefFile_getInt64Params(uint64_t* out, RefInt64Params which, DgnModelRefP reference);
// How deep an attachment is nested: 0 for a direct attachment of a root model (and for a model
// that is no attachment), 1 for an attachment of that attachment, and so on.
int qvRefFile_getNestLevel(DgnModelRefP model);
// Always 0 (the host keeps no hidden-line cache).
int qvRefFile_getHiddenLineCacheMethod(DgnModelRefP model);
// Always 0: reads the attachment information of the reference and nothing else.
int qvRefFile_getAttachmentInfoReserved(DgnModelRefP reference);
// Operations this host generation no longer has: each writes a line saying so on standard
// output and returns -1.
int qvRefFile_legacyCall1(void);
int qvRefFile_legacyCall2(void);
int qvRefFile_legacyCall3(void);

// ---- value holders ----------------------------------------------------------------------------
// Stores the descriptor's wide-text pointer in *text; 0 (a null descriptor leaves *text), 32768
// for a null output.
int qvValueDescr_getWChar(const ValueDescr* descr, WCharCP* text);
int qvValueDescr_getInt32(const ValueDescr* descr, int32_t* value);
void* qvValueDescr_getPointer(const ValueDescr* descr);
// The setters make the descriptor a 32-bit integer or a pointer value; nothing for null.
void qvValueDescr_setInt32(ValueDescr* descr, int32_t value);
void qvValueDescr_setPointer(ValueDescr* descr, void* pointer);

int qvTreeCell_getDisplayText(TreeCellP cell, WCharCP* text);
int qvTreeCell_getValue(TreeCellP cell, ValueDescr* value);
// 32768 for a missing cell or output or a negative index; else the host's status.
int qvTreeCell_getInfoFieldInt64(TreeCellP cell, int index, int64_t* value);
int qvTreeNode_getValue(TreeNodeP node, ValueDescr* value);
int qvTreeNode_setValue(TreeNodeP node, const ValueDescr* value, BoolInt redraw);

// The bitwise OR of two flag words (host iteration options).
int qvMisc_combineFlags(int a, int b);

}  // extern "C"
