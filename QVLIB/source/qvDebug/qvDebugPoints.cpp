// qvDebugPoints: the diagnostic points (see the header). Each keeps its caller's status and
// touches nothing.
#include "qvDebug/qvDebugPoints.h"

#include "qvStatus/qvStatus.h"

namespace {
using qv::kError;
constexpr int kNothingShown = kError;  // the points that report that they showed nothing
}  // namespace

extern "C" {

// These four return the error status whatever they are given, so a caller that checks it sees a
// failure. The parameters are unnamed because none is read; a null pointer changes nothing.
QV_EXPORT int qvDebug_activeDialogs(void) { return kNothingShown; }
QV_EXPORT int qvDebug_clipBoundary(ClipVector const*) { return kNothingShown; }
QV_EXPORT int qvDebug_showDialogItemMessageFL(const char*, int, DialogItemMessage const*) { return kNothingShown; }
QV_EXPORT int qvDebug_showStringList(StringListP, bool) { return kNothingShown; }

// These six report 0 without doing any work. Output arguments stay as the caller left them: after
// qvDebug_getRscItemTypeName the buffer still holds its earlier contents, so fill it beforehand if
// it is read later.
QV_EXPORT int qvDebug_elm(MSElement*, void*, DgnModelRefP, MSElementDescrP) { return 0; }
QV_EXPORT int qvDebug_elmDSP(MSElementDescrP*, DgnModelRefP) { return 0; }
QV_EXPORT int qvDebug_elmDump(MSElement const*) { return 0; }
QV_EXPORT int qvDebug_getRscItemTypeName(char*, int) { return 0; }
QV_EXPORT int qvDebug_showDialogMessageFL(const char*, int, DialogMessage const*) { return 0; }
QV_EXPORT int qvDebug_elmECInstances(ElementRefP*, DgnModelRefP) { return 0; }

// With no status to return, these simply come back to the caller.
QV_EXPORT void qvDebug_memCmp(const uint8_t*, const uint8_t*, int) {}
QV_EXPORT void qvDebug_showAttributeById(int, bool) {}
QV_EXPORT void qvDebug_showBitMask(BitMaskCP, uint32_t) {}
QV_EXPORT void qvDebug_txtParamWide(TextParamWide const*) {}
QV_EXPORT void qvDebug_elmDependencies(MSElementDescrP, DgnModelRefP, int16_t, int16_t) {}

}  // extern "C"
