// toolsDrawingScale: the active drawing scale and multi-scale list of the design: finding them
// (stored records, border-sheet references, the model's annotation scale), choosing a default,
// storing them in the design file (records 10 and 12), formatting multi-scale texts and
// publishing the active scale as QUORVEX_DRAWING_SCALE.
//
// The state lives in gSettings.tools.ToolsDrawingScale; the configuration in gSettings.config
// (_QUORVEX_DRAWINGSCALE_*, _QUORVEX_BORDERSHEETS). Every change ends with a refresh of the
// drawing-scale dialog (39) when it is open. The Conform dialog's active-scale list is rebuilt
// through the builder the Conform dialog hands over (toolsDrawingScale_setActiveScaleListBuilder).
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"

#include <cstdarg>
#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

namespace toolsDrawingScaleTexts {
// Shown when a design has no drawing scale and border sheets are expected.
inline constexpr char16_t kNoBorderSheet[] =
    u"WARNING: No standard border sheets are attached to the current design file. Please set the active drawing "
    u"scale manually and save it to the design file.";
// The scale combo's rows ("1 : value") and the value offered without a list.
inline constexpr char16_t kComboRow[] = u"1 : %s";
inline constexpr char16_t kOneScale[] = u"1.0";
// The closing prompts of the drawing-scale panel.
inline constexpr char16_t kSaveScalePrompt[] =
    u"Do you wish to save your changes to the active drawing scale?\n\nIf you choose 'Cancel', then the drawing "
    u"scale will default to the border sheet scale of %lf.\n\nSave the changes?";
inline constexpr char16_t kSaveMultiPrompt[] =
    u"Do you wish to save your changes to the active multi-scales?\n\nIf you choose 'Cancel', then the "
    u"multi-scales will default to the allowed border sheet scales of '%s'.\n\nSave the changes?";
// Whether to ask for a scale when a design without one is opened.
inline constexpr char16_t kPromptVariable[] = u"_QUORVEX_PROMPT_DRAWINGSCALES";
// The host variable naming the scale definitions file.
inline constexpr char16_t kScaleDefinitionsVariable[] = u"MS_CUSTOMSCALEDEF";
// The published active scale.
inline constexpr char16_t kPublishedVariable[] = u"QUORVEX_DRAWING_SCALE";
// The focus help of the panel's items (40129 ends in one of the two border-sheet parts).
inline constexpr char16_t kHelpSaveScale[] = u"Saves the active scale to the design file.";
inline constexpr char16_t kHelpSaveMulti[] = u"Saves the currently allowed multiple scales to the design file.";
inline constexpr char16_t kHelpDeleteScale[] = u"Deletes the saved scale from the design file.";
inline constexpr char16_t kHelpDeleteMulti[] = u"Deletes the saved multiple scales from the design file.";
inline constexpr char16_t kHelpMultiScale[] =
    u"Applies the active allowable scale to all scaleable elements when checking for a feature match. This should "
    u"only be used when there are elements at multiple scales in the drawing.";
inline constexpr char16_t kHelpUseScale[] =
    u"Applies the active drawing scale to all scaleable elements (i.e. text, cells and custom linestyles).";
inline constexpr char16_t kHelpMultiText[] = u"Defines the allowable multiple drawing scales for this design file.";
inline constexpr char16_t kHelpCombo[] = u"Defines the active drawing scale to use.";
inline constexpr char16_t kHelpShrink[] = u"Shrink the dialog height.";
inline constexpr char16_t kHelpExpand[] = u"Expand the dialog height.";
inline constexpr char16_t kHelpFromDgn[] = u"Use the drawing scale saved in the active design file.";
inline constexpr char16_t kHelpFromRef[] =
    u"Calculate the drawing scale from the standard border sheets. These are currently";
inline constexpr char16_t kHelpRefDefined[] = u"defined as reference files: '";
inline constexpr char16_t kHelpRefDefinedEnd[] = u"'.";
inline constexpr char16_t kHelpRefUndefined[] = u"not defined.";
inline constexpr char16_t kHelpFromCell[] =
    u"Calculate the drawing scale from the standard border cells. These are currently undefined.";
}  // namespace toolsDrawingScaleTexts

// The command that opens the drawing-scale panel (03 19 03 00).
inline constexpr uint64_t TOOLSDRAWINGSCALE_OpenCommand = 0x0319030000000000ull;

// Dialog and item ids the drawing scale looks at.
enum {
  TOOLSDRAWINGSCALE_DialogId = 39,
  TOOLSDRAWINGSCALE_ConformDialogId = 30,
  TOOLSDRAWINGSCALE_ScaleComboId = 38054,
  TOOLSDRAWINGSCALE_ConformActiveScaleComboId = 38121,
  // The longest multi-scale text kept (the record and settings field hold 255 characters).
  TOOLSDRAWINGSCALE_MultiTextMax = 255,
  // Members taken from a multi-scale text (the active scale may be added as one more).
  TOOLSDRAWINGSCALE_MaxMembers = 32,
  // The panel's items.
  TOOLSDRAWINGSCALE_SaveScaleId = 34073,
  TOOLSDRAWINGSCALE_SaveMultiId = 34074,
  TOOLSDRAWINGSCALE_DeleteScaleId = 34075,
  TOOLSDRAWINGSCALE_DeleteMultiId = 34076,
  TOOLSDRAWINGSCALE_UseScaleId = 35371,
  TOOLSDRAWINGSCALE_MultiScaleId = 35269,
  TOOLSDRAWINGSCALE_MultiTextId = 36305,
  TOOLSDRAWINGSCALE_FromDgnId = 40127,
  TOOLSDRAWINGSCALE_FromAnnSId = 40128,
  TOOLSDRAWINGSCALE_FromRefId = 40129,
  TOOLSDRAWINGSCALE_FromCellId = 40130,
  TOOLSDRAWINGSCALE_MultiFromDgnId = 40131,
  TOOLSDRAWINGSCALE_MultiFromRefId = 40132,
  TOOLSDRAWINGSCALE_MultiFromCellId = 40133,
  TOOLSDRAWINGSCALE_ShrinkId = 39121,
  TOOLSDRAWINGSCALE_ExpandId = 39122,
  TOOLSDRAWINGSCALE_MultiGroupId = 40330,
  TOOLSDRAWINGSCALE_ContainerId = 55003,
  // The dialogs that embed the panel, and the stand-alone sizes (dialog units).
  TOOLSDRAWINGSCALE_ReportDialogId = 32,
  TOOLSDRAWINGSCALE_EditorDialogId = 1,
  TOOLSDRAWINGSCALE_Width = 378,
  TOOLSDRAWINGSCALE_ExpandedHeight = 282,
  TOOLSDRAWINGSCALE_ShrunkHeight = 99,
  // The scale combo's attribute: typed values accepted.
  TOOLSDRAWINGSCALE_ComboTypedValues = 0x1,
};

// The embedded panel's height in dialog units (always expanded): its container sits across a host
// dialog's foot, below the host's own items.
inline constexpr int TOOLSDRAWINGSCALE_EmbeddedHeight = 250;

extern "C" {

// Lays the container of the embedded panel (55003) across the foot of a host dialog of
// widthUnits by heightUnits (dialog units) and returns the height left above it for the host's
// own items. A dialog without the container keeps its whole height.
int toolsDrawingScale_placeContainer(MSDialogP host, int widthUnits, int heightUnits);

// Finds the drawing scale of the model and makes it active. *scale (may be null) holds a fallback
// on entry (not above 0: 1) and the scale on return; multiText (256 bytes, may be null) receives
// the multi-scale text; borderSheets is the ';' border-sheet list; warn allows the warning box.
// 0 when a source gave a scale, 32768 when the fallback was used (a default is then chosen).
int toolsDrawingScale_find(double* scale, char* multiText, WCharCP borderSheets, bool warn, DgnModelRefP model);
// Called when a design becomes active: with graphics, a login, _QUORVEX_PROMPT_DRAWINGSCALES and
// drawing-scale handling on, and no scale stored or from the border sheets, warns (when border
// sheets are expected and no scale is allowed to be missing) and queues 03 19 03 00 (the panel)
// at the front: 0. Otherwise 32768 and nothing happens.
int toolsDrawingScale_checkForScalePrompt(void);
// The drawing scale in force: ActiveScale when UseScale is on and it is above 0, else 1.
double toolsDrawingScale_getEffective(void);
// Makes a positive scale active with the decimals in use; with sendCommand the configured
// _QUORVEX_DRAWINGSCALE_COMMAND key-in is sent. 32768 for a scale not above 0 (nothing changes).
int toolsDrawingScale_setScale(double scale, bool sendCommand);
// Stores a positive scale as the design's drawing scale and makes it active; 32768 otherwise.
int toolsDrawingScale_save(double scale);
// Stores a non-empty multi-scale text in the design; 32768 for a null or empty text.
int toolsDrawingScale_saveMultiScale(WCharCP text);
// Remove the design's drawing scale or multi-scale text; the removal's status.
int toolsDrawingScale_deleteScale(void);
int toolsDrawingscale_deleteMultiscale(void);
// Chooses the active scale when no source gave one: a source scale, else the configured default
// or list, else 1.
int toolsDrawingScale_init(void);
// Defines QUORVEX_DRAWING_SCALE at the user level as the scale printed with "%.5lf"; 0.
int toolsDrawingScale_publishDrawingScale(double scale);
// Rewrites the multi-scale text (256 bytes) in place: with limitToAllowed the members above 0
// that are allowed, the active scale, ascending and unique, with one number of decimals; without
// it the active scale alone. allowed is the allowed-values list (may be null).
int toolsDrawingScale_formatMultiscales(char* text, double scale, int ignored, bool limitToAllowed,
                                        const char* allowed);
// The decimals of scales: the largest of 5 and the longest fraction of the allowed scales.
int toolsDrawingScale_getDecimalPlaces(void);
// The walkers' callbacks behind it: each raises the int its last argument points to to the
// fraction length of a member of the allowed-values list (a QVStringAsList_ProcessFunc; -1 for a
// null member or context) or of a row's value text in column 1, else 0, of the scale list (a
// QVListModel_RowFunc; 32768 for a null argument). 0 otherwise, so the walk goes on.
int toolsDrawingScale_getLongestDecimal(WCharCP list, WCharCP member, int number, va_list args);
int toolsDrawingScale_getLongestDecimalInRow(ListModelP listModel, ListRowP row, va_list args);
// Reads the design's multi-scale record into out (256 bytes); true when it is not empty.
bool toolsDrawingScale_getMultiScaleFromDgn(char* out, DgnModelRefP model);
// The annotation scale of an annotation-scaled model into *out; 0 when it is not 0, else 32768.
int toolsDrawingScale_getAnnotationScale(double* out, DgnModelRefP model);
// "Attach Ref: 'file'" and, with a model name, ", Model: 'model'" into out (512 characters);
// 32768 when out or fileName is null.
int toolsDrawingScale_getRefDisplayName(WCharP out, WCharCP fileName, WCharCP modelName);
// A new two-column list (name, value text) of the scale definitions file MS_CUSTOMSCALEDEF: lines
// "name;value:...;unit systems" ("#" starts a comment) of the active model's unit system; null
// when the variable is undefined or the file cannot be read. A line named "_[SYSTEM]_" takes the
// host's name of its value as a factor in that unit system (host/units/ScaleDefinitions.h) and
// is left out when the host has none.
ListModelP toolsDrawingScale_readFromUnitsFile(void);
// The list model of the scale combo box of the drawing-scale dialog, else of the Conform dialog;
// null when neither is open.
ListModelP toolsDrawingScale_getScaleListModel(void);

// A new two-column list for the scale combo: the scale definitions file when
// _QUORVEX_DRAWINGSCALE_USE_DEFAULT is on and it gives rows; else the allowed scales (column 0
// "1 : value", column 1 the value) of _QUORVEX_DRAWINGSCALE_VALUES, or the one row of "1.0".
ListModelP toolsDrawingScale_buildScaleListModel(void);
// The panel's closing prompt (drawing-scale handling on): a typed scale differing from the single
// border sheet's, with nothing stored, asks to save it (OK queues 03 11 1c 01 at the front, Cancel
// restores the border-sheet scale); the same for the multi-scales (03 11 1c 03). 0.
int toolsDrawingScale_confirmChanges(void);

// The open drawing-scale panel: dialog 39, else the first open of 30, 32, 1 and the current
// drafting dialog (the host places an embedded panel's items in its dialog, so the dialog is
// the panel); null when none is open.
MSDialogP toolsDrawingScale_getDialog(void);
// Refreshes the panel from the settings (scale source applied, buttons, radios and the
// multi-scale part enabled and shown, the stand-alone dialog sized, the items synchronised);
// returns the synchronisation's status, or MultiScale for a null dialog (nothing done).
int toolsDrawingScale_updateDialog(MSDialogP dialog);
// 41200: the panel items' hook.
void toolsDrawingScaleHooks_item(DialogItemMessage* dim);
// The row callback of the scale combo's list: column 0 "1 : member", column 1 the member, the
// row added to the model and *count (may be null) counted. 0 (also for a null model or member).
int toolsHooks_insertDrawingScaleRow(ListModelP model, WCharCP member, ListRowP row, int* count);

// The key-ins: 03 19 03 00 opens the panel and finds the scale; 03 11 1c 01..0d save (argument
// or the active scale / MultiScales), delete, re-read a source, or expand and shrink the panel.
void cmd_quorvex_settings_drawingscale(WCharCP unparsed);
void cmd_quorvex_tools_drawingscale_savescale(WCharCP unparsed);
void cmd_quorvex_tools_drawingscale_deletescale(WCharCP unparsed);
void cmd_quorvex_tools_drawingscale_savemultiscale(WCharCP unparsed);
void cmd_quorvex_tools_drawingscale_deletemultiscale(WCharCP unparsed);
void cmd_quorvex_tools_drawingscale_fromdgn(WCharCP unparsed);
void cmd_quorvex_tools_drawingscale_fromanns(WCharCP unparsed);
void cmd_quorvex_tools_drawingscale_fromref(WCharCP unparsed);
void cmd_quorvex_tools_drawingscale_fromcell(WCharCP unparsed);
void cmd_quorvex_tools_drawingscale_multifromdgn(WCharCP unparsed);
void cmd_quorvex_tools_drawingscale_multifromref(WCharCP unparsed);
void cmd_quorvex_tools_drawingscale_multifromcell(WCharCP unparsed);
void cmd_quorvex_tools_drawingscale_expanddown(WCharCP unparsed);
void cmd_quorvex_tools_drawingscale_shrinkup(WCharCP unparsed);

// The Conform dialog's builder of its active-scale list (a new list model).
typedef ListModelP (*ToolsActiveScaleListBuilder)(void);
void toolsDrawingScale_setActiveScaleListBuilder(ToolsActiveScaleListBuilder builder);

}  // extern "C"
