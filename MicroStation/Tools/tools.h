// tools: batch processing and element tools: the error tolerance of a model, the fence mode and
// fence clips, and the drawing scale of border-sheet references (the rest of the drawing scale in
// toolsDrawingScale.h).
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/text/HostTypes.h"

struct ClipVector;

// The texts of the tools.
namespace toolsTexts {
// The parts of a reference's display text ("Attach Ref: 'file'", then ", Model: 'model'" when a
// model is named), as the border-sheet rows of the Conform match list show it.
inline constexpr char16_t kAttachRef[] = u"Attach Ref:";
inline constexpr char16_t kModel[] = u"Model:";
// Shown when an element could not be rewritten to its feature.
inline constexpr char16_t kElementNotRewritten[] =
    u"WARNING: The element could not be rewritten. Please ensure that the active design file is not opened as "
    u"read-only.";
// The zoom to elements: the message and its details.
inline constexpr char16_t kMinimumZoom[] = u"Element is at the minimum zoom threshhold.";
inline constexpr char16_t kZeroSize[] = u"The current element has zero size.";
inline constexpr char16_t kBelowThreshold[] =
    u"The currently located element has a range of %.0lf UORs, which is smaller than the Quorvex's current minimum "
    u"zoom threshold (%.0lf UORs). To see the element closer, decrease the minimum zoom threshold in the Display "
    u"Options window.";
// The Set tools.
inline constexpr char16_t kSetGroup[] =
    u"The currently selected feature is a group. Groups can not be used with the 'Set' tools.";
inline constexpr char16_t kSomeNotChanged[] =
    u"Some elements could not be changed. Try each element individually to determine what the problem is.";
inline constexpr char16_t kSelectAFeature[] = u"The selected item is a group. Please select a feature.";
inline constexpr char16_t kActiveSettingsSet[] = u"Active Settings set for '%s'";
inline constexpr char16_t kApplyActiveSettings[] = u"Apply Active Settings to selected features (%d) ?";
inline constexpr char16_t kItemIsGroup[] = u"The selected item '%s' is a group. Please select a feature.";
inline constexpr char16_t kApplyElementSymbology[] = u"Apply element symbology to (%d) selected features ?";
inline constexpr char16_t kAbortProcessing[] = u"Abort processing?";
}  // namespace toolsTexts

extern "C" {

// The error tolerance of the model: _QUORVEX_MAX_ERRORSCALE when above 0; else the minimum
// master-unit error scale when the global tolerance in UORs exceeds the model's UORs per master
// unit times that minimum; else 0.
double tools_getErrorScale(DgnModelRefP model);

// The host's fence mode as one number: 0 inside, 1 overlap, 2 clip, 3 clip with overlap (bit 1
// the overlap flag, bit 2 the clip flag); 0 whenever the host's void flag is set.
int tools_getActiveFenceMode(void);
// Sets the flags of a mode; any other value is 3 (clip unless 0 or 1, overlap unless 0 or 2).
// Always 0.
int tools_setActiveFenceMode(int mode);
// A new clip vector of the active fence (free with tools_freeFenceClip); null without a fence or
// when the host cannot build it.
ClipVector* tools_getFenceClip(void);
// Applies the fence mode and gives the active fence's clip vector (free with tools_freeFenceClip);
// 32768 without a fence or for a bad mode (*clip then null).
int toolsFence_getClipByMode(ClipVector** clip, int mode);
// Applies the fence mode and replaces the plug-in's global fence clip with one of the active
// fence: 0 when one was built, 32768 when none (no global clip is then kept).
int tools_getGlobalFenceClip(int mode);
// A new reference to the global fence clip (null when none); free with tools_freeFenceClip.
ClipVector* tools_getGlobalFenceClipDescrP(void);
// Frees the clip in the slot (a reference to a global clip drops that reference) and clears the
// slot; 32768 for a null or empty slot.
int tools_freeFenceClip(ClipVector** slot);
// Drops the global fence clip when there is one; 0.
int tools_freeGlobalFenceClip(void);
// Whether the element lies inside every non-null clip of the array (true for a null element or
// array); overlapMode lets elements crossing a boundary count.
bool tools_isElemInsideClipArray(MSElementDescrCP element, ClipVector* const* clips, int count, bool overlapMode,
                                 DgnModelRefP model);
// Whether the element lies inside the global fence clip in the active model, overlap allowed
// when the host's overlap flag is set; true for a null element or without a global clip.
bool tools_isElemInsideGlobalFenceClip(MSElementDescrCP element);
// The plug-in's buffer for a copy of the fence element.
MSElement* toolsFence_getFenceElm(void);

// The border-sheet models of list (';' members with wildcards, each "file" or "file,model", the
// file by name and extension) among the model and all its attachments: their number. scale (may
// be null) receives the drawing scale of the last (an attachment the reciprocal of its attachment
// scale, the active model itself 1; 0 when none), multiScales (may be null, 256 characters) their
// scales as a ", " list when two or more were found, else empty.
int toolsDrawingScale_readBorderRef(double* scale, WCharP multiScales, WCharCP list, DgnModelRefP model);
// What the border-sheet walk gathers, one reference at a time: the list matched, the decimals
// scales are printed with, the number found, the last scale and the ", " list of all (at most
// 255 characters).
struct ToolsBorderRefContext {
  WCharCP list;
  int decimals;
  int found;
  double scale;
  WChar multiScales[256];
};
// The per-reference step of toolsDrawingScale_readBorderRef (context a ToolsBorderRefContext):
// a reference of the list adds the reciprocal of its attachment scale, the active model itself
// 1, others nothing. Always 0, so that every reference is visited.
int toolsDrawingScale_readBorderRefFunc(DgnModelRefP modelRef, void* context);
// Splits a reference display text (toolsTexts) into file (QVDGNFILE_FILE_SIZE) and model
// (QVDGNFILE_NAME_SIZE, may be null; empty when none is named): the prefix "Attach Ref:" in any
// case, the file after the first ':' and the model after "Model:", each up to the next ',',
// blanks trimmed and single quotes taken off (at most 255 characters). When that reference is
// attached to the active model, its drawing scale goes into the drawing-scale settings
// (ScaleFromRef, MultiScalesFromRef). 0, also for a text without the prefix (file empty);
// 32768 for a null text or file.
int toolsDrawingScale_setByRefDisplayName(WCharCP text, WCharP file, WCharP model);
// Whether the reference is a border sheet of _QUORVEX_BORDERSHEETS (its file, or its file and
// model, a member of the list).
bool toolsDrawingScale_isBorderRefByModel(DgnModelRefP reference);

// Brands the active design with a standard, a discipline or a database and the feature tables of
// a ","-list. 0 when branded.
int toolsBranding_brandDesign(const char* standard, const char* tables, const char* discipline, const char* database);

// The drawing scale of a model made active (toolsDrawingScale_find with the configured border
// sheets and no warning box): *scale (may be null) a fallback on entry and the scale on return,
// multiScales (may be null, 256 bytes) the multi-scale text. 0 when a source gave a scale, else
// 32768 (the fallback, and a default chosen).
int toolsDrawingScale_get(double* scale, char* multiScales, DgnModelRefP model);

}  // extern "C"
