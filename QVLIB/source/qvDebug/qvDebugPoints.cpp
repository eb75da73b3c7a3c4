// qvDebugPoints: the diagnostic points (see the header). Each keeps its caller's status and
// touches nothing.
#include "qvDebug/qvDebugPoints.h"

#include "qvStatus/qvStatus.h"

namespace {
using qv::kError;
constexpr int kNothingShown = kError;  // the points that report that they showed nothing
}  // namespace

extern "C" {

int qvDebug_activeDialogs(void) { return kNothingShown; }
int qvDebug_clipBoundary(ClipVector const*) { return kNothingShown; }
int qvDebug_showDialogItemMessageFL(const char*, int, DialogItemMessage const*) { return kNothingShown; }
int qvDebug_showStringList(StringListP, bool) { return kNothingShown; }

int qvDebug_elm(MSElement*, void*, DgnModelRefP, MSElementDescrP) { return 0; }
int qvDebug_elmDSP(MSElementDescrP*, DgnModelRefP) { return 0; }
int qvDebug_elmDump(MSElement const*) { return 0; }
int qvDebug_getRscItemTypeName(char*, int) { return 0; }
int qvDebug_showDialogMessageFL(const char*, int, DialogMessage const*) { return 0; }
int qvDebug_elmECInstances(ElementRefP*, DgnModelRefP) { return 0; }

void qvDebug_memCmp(const uint8_t*, const uint8_t*, int) {}
void qvDebug_showAttributeById(int, bool) {}
void qvDebug_showBitMask(BitMaskCP, uint32_t) {}
void qvDebug_txtParamWide(TextParamWide const*) {}
void qvDebug_elmDependencies(MSElementDescrP, DgnModelRefP, int16_t, int16_t) {}

}  // extern "C"
