// qvParams: active parameters, reference parameters and host value holders (see qvParams.h).
#include "qvParams/qvParams.h"

#include <cstdio>

#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlParams.h"
#include "host/dgn/DgnModel.h"
#include "host/text/HostStrings.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvMSWChar.h"
#include "qvTChar/qvTChar.h"

namespace {

using qv::kError;
constexpr char kObsoleteCall[] = "Error:  This function should never be called for MSV8 or higher\n";

// The one get and set of every value type: null pointers refused, the host's status passed on.
template <typename T, typename Which>
int getActive(T* out, Which which) {
  // The types of out and which choose the host's GetValue overload, so one body serves doubles,
  // integers, points and line style parameters.
  return out ? ActiveParams::GetValue(*out, which) : kError;
}
template <typename T, typename Which>
int setActive(T const* value, Which which) {
  return value ? ActiveParams::SetValue(*value, which) : kError;
}

int obsoleteCall() {
  std::fputs(kObsoleteCall, stdout);
  // Flushing makes the text appear at once even when stdout is buffered, as it usually is when
  // sent to a file.
  std::fflush(stdout);
  return -1;
}

}  // namespace

extern "C" {

// ---- active parameters ----------------------------------------------------------------------

QV_EXPORT int qvParams_getActiveChar(char* out, int size, ActiveStringParams which) {
  // The body builds a WString and so may throw, while callers come in through a C interface. It
  // therefore runs inside guarded, with kError as the fallback result.
  return rt::guarded<int>(kError, [&]() -> int {
    // A size below 1 leaves no room even for a terminator.
    if (!out || size < 1) return kError;
    WString text;
    int status = ActiveParams::GetValue(text, which);
    // The full buffer size is passed here, unlike the wide variant below. If the host reports a
    // failure, out keeps its old contents.
    if (status == 0) qvMSWChar_toMonoN(out, text.c_str(), size);
    return status;
  });
}

QV_EXPORT int qvParams_getActiveTChar(WCharP out, int size, ActiveStringParams which) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!out || size < 1) return kError;
    WString text;
    int status = ActiveParams::GetValue(text, which);
    // The count is one less than the buffer, keeping a place for the terminator: a size of 8
    // passes 7. The check above guarantees at least 1, so the subtraction cannot go negative and
    // wrap in the cast.
    if (status == 0) qvTChar_copyN(out, text.c_str(), size_t(size - 1));
    return status;
  });
}

QV_EXPORT int qvParams_getActiveWChar(WCharP out, int size, ActiveStringParams which) {
  return qvParams_getActiveTChar(out, size, which);
}

QV_EXPORT int qvParams_getActiveDouble(double* out, ActiveDoubleParams which) { return getActive(out, which); }
QV_EXPORT int qvParams_getActiveInteger(int32_t* out, ActiveInt32Params which) { return getActive(out, which); }
QV_EXPORT int qvParams_getActiveUInteger(uint32_t* out, ActiveUInt32Params which) { return getActive(out, which); }
QV_EXPORT int qvParams_getActiveDPoint3d(DPoint3d* out, ActiveDPoint3dParams which) { return getActive(out, which); }
QV_EXPORT int qvParams_getActiveLineStyleParams(LineStyleParams* out, ActiveLineStyleParams which) {
  return getActive(out, which);
}

QV_EXPORT int qvParams_setActiveChar(const char* text, ActiveStringParams which) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!text) return kError;
    WString wide;
    // The host takes wide text, so the narrow text is converted into a temporary first; it lives
    // until SetValue has returned.
    wide.AssignA(text);
    return ActiveParams::SetValue(wide.c_str(), which);
  });
}

QV_EXPORT int qvParams_setActiveTChar(WCharCP text, ActiveStringParams which) {
  return text ? ActiveParams::SetValue(text, which) : kError;
}

QV_EXPORT int qvParams_setActiveDouble(double value, ActiveDoubleParams which) { return ActiveParams::SetValue(value, which); }
// Does the same as the call by value but refuses a null pointer with kError.
QV_EXPORT int qvParams_setActiveDoublePtr(const double* value, ActiveDoubleParams which) { return setActive(value, which); }
QV_EXPORT int qvParams_setActiveInteger(int32_t value, ActiveInt32Params which) { return ActiveParams::SetValue(value, which); }
QV_EXPORT int qvParams_setActiveUInteger(uint32_t value, ActiveUInt32Params which) {
  return ActiveParams::SetValue(value, which);
}
QV_EXPORT int qvParams_setActiveUIntegerPtr(const uint32_t* value, ActiveUInt32Params which) { return setActive(value, which); }
QV_EXPORT int qvParams_setActiveDPoint3d(const DPoint3d* point, ActiveDPoint3dParams which) { return setActive(point, which); }
QV_EXPORT int qvParams_setActiveLineStyleParams(const LineStyleParams* params, ActiveLineStyleParams which) {
  return setActive(params, which);
}

QV_EXPORT bool qvParams_getActiveAnnotationScaleLock(void) {
  // The lock alone is not enough; the active model must be annotation scaled too. With the lock
  // off the model is not asked.
  return mdlParams_getLock(ACTIVELOCK_ANNOTATIONSCALE) &&
         mdlModelRef_getModelFlag(mdlModelRef_getActive(), MODELFLAG_AnnotationScaled);
}

// ---- reference attachments --------------------------------------------------------------------

QV_EXPORT int qvRefFile_getBooleanParams(bool* out, RefBooleanParams which, DgnModelRefP reference) {
  // The host writes a BoolInt, not a bool, so the value goes through a local and is reduced to
  // true or false afterwards.
  BoolInt value = 0;
  // A null out is handed on as null, so the host's own status answers for it.
  int status = mdlRefFile_getBooleanParameters(out ? &value : nullptr, which, reference);
  if (status == 0) *out = value != 0;
  return status;
}

QV_EXPORT int qvRefFile_getQVTStringParams(WCharP out, int size, RefStringParams which, DgnModelRefP reference) {
  return mdlRefFile_getStringParameters(out, size, which, reference);
}

QV_EXPORT int qvRefFile_getStringParams(WCharP out, int size, RefStringParams which, DgnModelRefP reference) {
  return qvRefFile_getQVTStringParams(out, size, which, reference);
}

QV_EXPORT int qvRefFile_getDoubleParams(double* out, RefDoubleParams which, DgnModelRefP reference) {
  return mdlRefFile_getDoubleParameters(out, which, reference);
}

QV_EXPORT int qvRefFile_getIntegerParams(uint32_t* out, RefIntegerParams which, DgnModelRefP reference) {
  // Only the pointer type changes, not the bits: a value the host stores as -1 is read by the
  // caller as 4294967295.
  return mdlRefFile_getIntegerParameters(reinterpret_cast<Int32*>(out), which, reference);
}

QV_EXPORT int qvRefFile_getInt64Params(uint64_t* out, RefInt64Params which, DgnModelRefP reference) {
  return mdlRefFile_getInt64Parameters(out, which, reference);
}

QV_EXPORT int qvRefFile_getNestLevel(DgnModelRefP model) {
  // Parent links from the attachment up to the root model; a direct attachment has one.
  int links = 0;
  // The walk ends at the first model that is not a reference, or at null.
  for (DgnModelRefP ref = model; ref && mdlModelRef_isReference(ref); ref = mdlModelRef_getParent(ref)) links++;
  // A direct attachment has one link and gives level 0; an attachment inside it has two and gives
  // 1. A root model or null has none and also gives 0.
  return links > 0 ? links - 1 : 0;
}

QV_EXPORT int qvRefFile_getHiddenLineCacheMethod(DgnModelRefP model) {
  (void)mdlModelRef_getParent(model);
  // The answer is 0 for every model; the result of the parent lookup is dropped.
  return 0;
}

QV_EXPORT int qvRefFile_getAttachmentInfoReserved(DgnModelRefP reference) {
  (void)mdlModelRef_getParent(reference);
  return 0;
}

// These entries keep their exported names, but each just prints the notice and returns -1.
QV_EXPORT int qvRefFile_legacyCall1(void) { return obsoleteCall(); }
QV_EXPORT int qvRefFile_legacyCall2(void) { return obsoleteCall(); }
QV_EXPORT int qvRefFile_legacyCall3(void) { return obsoleteCall(); }

// ---- value holders ----------------------------------------------------------------------------

QV_EXPORT int qvValueDescr_getWChar(const ValueDescr* descr, WCharCP* text) {
  if (!text) return kError;
  // A null descriptor still returns 0 and leaves *text as it was, so callers should set it
  // beforehand. The pointer handed out is the one in the descriptor, not a copy, and the format
  // type is not checked.
  if (descr) *text = descr->value.wideString;
  return 0;
}

QV_EXPORT int qvValueDescr_getInt32(const ValueDescr* descr, int32_t* value) {
  // The format type is not checked; the caller must know that the descriptor holds a long.
  if (!descr || !value) return kError;
  *value = descr->value.sLong;
  return 0;
}

// Null can mean either no descriptor or a stored null pointer.
QV_EXPORT void* qvValueDescr_getPointer(const ValueDescr* descr) { return descr ? descr->value.pointer : nullptr; }

QV_EXPORT void qvValueDescr_setInt32(ValueDescr* descr, int32_t value) {
  if (!descr) return;
  // Type and value are set together, because readers choose the union member by the type. A
  // pointer held before is overwritten, not released.
  descr->formatType = VALUEFORMAT_Long;
  descr->value.sLong = value;
}

QV_EXPORT void qvValueDescr_setPointer(ValueDescr* descr, void* pointer) {
  // A null pointer is ignored, so the descriptor keeps its earlier type and value; this call
  // cannot be used to clear it.
  if (!descr || !pointer) return;
  descr->formatType = VALUEFORMAT_Pointer;
  descr->value.pointer = pointer;
}

QV_EXPORT int qvTreeCell_getDisplayText(TreeCellP cell, WCharCP* text) {
  return cell && text ? mdlTreeCell_getDisplayText(cell, text) : kError;
}

QV_EXPORT int qvTreeCell_getValue(TreeCellP cell, ValueDescr* value) {
  return cell && value ? mdlTreeCell_getValue(cell, value) : kError;
}

QV_EXPORT int qvTreeCell_getInfoFieldInt64(TreeCellP cell, int index, int64_t* value) {
  // Only negative indexes are refused here; the upper bound is left to the host's status.
  if (!cell || !value || index < 0) return kError;
  // The host writes into a local, so the caller's value changes only on success.
  Int64 v = 0;
  int status = mdlTreeCell_getInfoField(cell, index, &v);
  if (status == 0) *value = v;
  return status;
}

QV_EXPORT int qvTreeNode_getValue(TreeNodeP node, ValueDescr* value) {
  return node && value ? mdlTreeNode_getValue(node, value) : kError;
}

QV_EXPORT int qvTreeNode_setValue(TreeNodeP node, const ValueDescr* value, BoolInt redraw) {
  return node && value ? mdlTreeNode_setValue(node, value, redraw) : kError;
}

QV_EXPORT int qvMisc_combineFlags(int a, int b) { return a | b; }

}  // extern "C"
