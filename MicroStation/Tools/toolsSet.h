// toolsSet: rewriting elements to a feature's symbology, the plug-in's one entry for it: one
// element of the active model through the host's modify call (one undo step), the feature's
// copy scaled by the drawing scale, a complex element's matching components through the Conform
// tool's component writer, a cell's annotation scale set or removed as the feature asks, an
// element the host moved to the end of the file re-validated, a warning when the element cannot
// be rewritten (a read-only design), and the feature's level shown in the Conform view; the same
// for a descriptor in memory (tag and preview elements); and the four Set tools.
//
// The Conform tool's element record (gSettings.conform: located position, id, header position)
// is borrowed while a complex element is written and restored before returning. The component
// writer and the re-validation are the Conform tool's; it hands them over when the plug-in loads
// (toolsServices.h). Without them a complex element's located component alone is
// written and nothing is re-validated.
#pragma once

#include <cstdint>

#include "MicroStation/Common/qvSymb.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "MicroStation/Features/write/qvSymbWrite.h"
#include "MicroStation/Tools/toolsServices.h"
#include "host/dgn/DgnTypes.h"

// The Set tool's modes (gSettings.dialog.feature.iSettingsMode).
enum {
  TOOLSSET_ActiveFromFeature = 0,
  TOOLSSET_FeaturesFromActive = 1,
  TOOLSSET_FeaturesFromElement = 2,
  TOOLSSET_ElementByFeature = 3,
};

// One rewrite of an element by a feature, with every choice the callers make. Pointers may be
// null where noted.
typedef struct TOOLSSET_REQUEST {
  QVLIB_SYMBOLOGYDIALOG const* feature;        // the feature's options block (never changed)
  QVLIB_ELEMENTSYMBOLOGY* elementSymbology;    // the element as read (qvSymb_readFromElement)
  bool applyDrawingScale;                      // write the feature scaled by drawingScale
  double drawingScale;
  UInt32* relatedOut;                          // may be null: *relatedIn when the element moved
  UInt32 filePosition;                         // of the element (a complex element's header or component)
  uint64_t elementId;                          // 0: the element at filePosition
  UInt32* newPositionOut;                      // may be null: the position when the element moved
  UInt32 const* relatedIn;                     // may be null
  bool interactive;                            // warnings shown
  int fixRangesMode;                           // the writer's fix mode
  bool* changedOut;                            // may be null: set when something was written
  bool keepLevelAndScale;                      // no level created, cell annotation scale untouched
  int* promptAnswer;                           // may be null: the caller's remembered answer
  int promptFlag;
  bool* nothingToChangeOut;                    // may be null: the element already carried the feature
  int* changeCounter;                          // may be null: the Conform statistics counter
  bool* warningShownOut;                       // may be null: the user was told of a failure
} TOOLSSET_REQUEST;

extern "C" {

// Writes one node of a descriptor (a working copy) with the element writer and puts the result
// in its place (the element replaced, or the node by the writer's new descriptor): the writer's
// status; 12 for missing arguments.
int toolsSet_writeDescrNode(MSElementDescrH node, QVLIB_SYMBOLOGYWRITE* context, DgnModelRefP model);
// Rewrites the element of the request in the active model: the file position of the rewritten
// element, or 0 when nothing was written (a read-only design warns once when interactive).
UInt32 toolsSet_writeByFeature(TOOLSSET_REQUEST const* request);
// The same on a descriptor held in memory (the slot takes a rebuilt descriptor): the writer's
// modify status; 0x8000 for missing arguments. Only feature, elementSymbology, the drawing
// scale, interactive, fixRangesMode, changedOut, keepLevelAndScale and promptAnswer are read.
int toolsSet_writeDescrByFeature(MSElementDescrH slot, DgnModelRefP model, TOOLSSET_REQUEST const* request);

// Rewrites the element at filePos of the active model (the component with that id when not 0) to
// the feature's symbology, symbology being the element as read. True when the element was
// rewritten; *finalReport (may be null) is set when the tools reported the outcome themselves.
// With scale->useScale the feature is written scaled by scale->activeScale (options unchanged);
// unless quiet, a failure the writer did not report shows kElementNotRewritten once.
bool toolsSet_setElementByFeature(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY* symbology,
                                  TOOLS_DRAWINGSCALE const* scale, void* reserved1, UInt32 filePos,
                                  uint64_t componentId, void* reserved2, void* reserved3, bool notFirst,
                                  int draftingValue, bool* outFlag, bool quiet, WCharCP text, bool lastSwitch,
                                  bool* finalReport);
// toolsSet_writeDescrByFeature on a descriptor in memory with the drawing-scale settings scale
// (may be null: unscaled), interactive, the writer's fix mode, *changedOut (may be null),
// keepLevelAndScale and the prompt answer. The writer's modify status, 0x8000 for missing
// arguments.
int toolsSet_setElmdscrByFeature(MSElementDescrH descr, uint64_t elementId, DgnModelRefP model,
                                 QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* symbology,
                                 TOOLS_DRAWINGSCALE const* scale, int interactive, int fixRangesMode,
                                 bool* changedOut, int keepLevelAndScale, int promptAnswer);

// The Set tool (03 11 08 00): stops a running Conform display; without the feature table editor
// the default command. Mode 0 (and modes 1 and 2 without the right to edit features) takes a
// data point to make the selected feature's settings active, mode 1 one to take the active
// settings into the selected features, modes 2 and 3 locate elements for
// toolsSet_applyToLocatedElement (the host's headless data point is a pick, stateHost_pickElement).
void toolsSet_startTool(WCharCP unparsed);
// The data point of mode 0: the selected feature's settings (scaled by the drawing scale when it
// is on) made active; a group is refused.
void toolsSet_activeFromFeature(void);
// The data point of mode 1: the active settings taken into every selected feature (several are
// confirmed first; groups are refused one by one); the feature list boxes refreshed.
void toolsSet_featuresFromActive(void);
// The feature takes an element's symbology (scaled back by the drawing scale when useScale): a
// compatible feature type keeps its options and takes symbology and key-in, another takes the
// whole new block; the name stays unless it is automatic. The feature's table is marked modified.
void toolsSet_takeElementSymbology(QVLIB_SYMBOLOGYFEATURE* feature, QVLIB_ELEMENTSYMBOLOGY* symbology, bool useScale,
                                   double scale);
// The Set key-ins 03 11 09 00 .. 03 11 0c 00: set the mode and queue the Set tool (03 11 08 00).
void toolsSet_modeActiveFromFeature(WCharCP unparsed);
void toolsSet_modeFeaturesFromActive(WCharCP unparsed);
void toolsSet_modeFeaturesFromElement(WCharCP unparsed);
void toolsSet_modeElementByFeature(WCharCP unparsed);
// The mode the Set tool runs in: modes that change features fall back to 0 without the right to
// edit features.
int toolsSet_effectiveMode(void);
// The locate step of modes 2 and 3 (single 1 for one located element, 0 for a selection-set
// member). Mode 2: the selected features (several confirmed first) take the element's symbology,
// scaled back by the drawing scale: only symbology and key-in for a compatible type, else the
// whole options block, keeping the name unless it is automatic; groups are refused. Mode 3: the
// element set to the first selected feature (a group refused with kSetGroup), interactive for a
// single element; a selection-set member that could not be changed is reported with
// kSomeNotChanged. True stops a selection set (a refusal, a cancel or a confirmed abort).
bool toolsSet_applyToLocatedElement(QVLIB_SYMBOLOGYFEATURE* tree, UInt32 filePos, DgnModelRefP model, int single);

}  // extern "C"
