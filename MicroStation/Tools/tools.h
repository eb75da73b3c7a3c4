// tools: batch processing and element tools, as far as other subsystems use them so far: the
// error tolerance of a model, the fence mode and the drawing scale of border-sheet references.
// The tools grow here.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

struct ClipVector;

// The texts of the tools.
namespace toolsTexts {
// The parts of a reference's display text ("Attach Ref: 'file'", then ", Model: 'model'" when a
// model is named), as the border-sheet rows of the Conform match list show it.
inline constexpr char16_t kAttachRef[] = u"Attach Ref:";
inline constexpr char16_t kModel[] = u"Model:";
// Logged by the least form of the unattended report run.
inline constexpr char16_t kBatchReportNotBuilt[] = u"*** The batch report of job '%s' is not built yet";
}  // namespace toolsTexts

extern "C" {

// The error tolerance of the model: the error scale when one is set (least form: none is set
// yet, so 0).
double tools_getErrorScale(DgnModelRefP model);

// The host's fence mode as one number: 0 inside, 1 overlap, 2 clip, 3 clip with overlap (bit 1
// the overlap flag, bit 2 the clip flag).
int tools_getActiveFenceMode(void);
// 32768 for a mode outside 0..3 (nothing changes).
int tools_setActiveFenceMode(int mode);
// Applies the fence mode and gives the active fence's clip vector (free with mdlClipVector_free);
// 32768 without a fence or for a bad mode (*clip then null).
int toolsFence_getClipByMode(ClipVector** clip, int mode);

// The border-sheet references of list (';' members, each "file" or "file,model", file by name
// and extension, without regard to case) attached directly to model: their number. scale (may be
// null) receives the drawing scale of the first (the reciprocal of its attachment scale, 0 when
// none is attached), multiScales (may be null, 256 characters) the distinct drawing scales of all
// of them as a ',' list.
int toolsDrawingScale_readBorderRef(double* scale, WCharP multiScales, WCharCP list, DgnModelRefP model);
// Splits a reference display text (toolsTexts) into file (QVDGNFILE_FILE_SIZE) and model
// (QVDGNFILE_NAME_SIZE, empty when none is named); either may be null. When that reference is
// attached to the active model, its drawing scale goes into the drawing-scale settings
// (ScaleFromRef, MultiScalesFromRef). 0 when a file name was read, 32768 otherwise.
int toolsDrawingScale_setByRefDisplayName(WCharCP text, WCharP file, WCharP model);
// Whether the reference is a border sheet of _QUORVEX_BORDERSHEETS (its file, or its file and
// model, a member of the list).
bool toolsDrawingScale_isBorderRefByModel(DgnModelRefP reference);

// Brands the active design with a standard, a discipline or a database and the feature tables of
// a ","-list. 0 when branded.
int toolsBranding_brandDesign(const char* standard, const char* tables, const char* discipline, const char* database);

// The drawing scale of a model: the scale stored in the design file (source 0), else that of its
// border-sheet references (source 2). Sets DrawingScaleSource and MultiScales of the settings;
// scale (may be null) and multiScales (may be null, 256 bytes) receive the scale and the
// multi-scale text. 0, or 0x8000 when none is found.
int toolsDrawingScale_get(double* scale, char* multiScales, DgnModelRefP model);

// The unattended report or certification of a report job file, as the batch start runs it:
// least form (the report run is not built yet) logs that and returns 32768.
int batch_runCertifyOrReport(WCharCP jobFile);

}  // extern "C"
