// comSymbRules: small rules about a feature's options and the names that go with them, used by
// the matchers, the writers, the feature dialogs and the Conform tool: which text properties a
// text feature sets itself, the element types a feature allows as a number-range text, whether
// cells scale with the drawing scale, the names that mean "no style", the attribute-linkage kinds
// of other applications, line-spacing and text-frame names, level display names, the cell
// libraries of the workspace and the clipping of long level ranges.
//
// The rules read a few members of a feature's options block (QVLIB_SYMBOLOGYDIALOG,
// qvSymbDialog.h). Text property groups (textStyleOverrides bits): 0x1 font, 0x2 width and
// height, 0x4 line spacing, 0x8 colour, 0x10 slant, 0x200 line-spacing type.
#pragma once

#include <cstdint>

#include "MicroStation/Features/symbology/comSymbAttrib.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"
#include "host/dialog/MessageBox.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"
#include "host/textstyle/TextStyle.h"

// Slots of the allowed-types array of an options block (indexed by host type, 0 unused).
inline constexpr int COMSYMB_ALLOWED_TYPES = 112;

enum : uint32_t {
  COMSYMB_TEXTPROP_FONT = 0x1,
  COMSYMB_TEXTPROP_SIZE = 0x2,
  COMSYMB_TEXTPROP_SPACING = 0x4,
  COMSYMB_TEXTPROP_COLOUR = 0x8,
  COMSYMB_TEXTPROP_SLANT = 0x10,
  COMSYMB_TEXTPROP_SPACINGTYPE = 0x200,
};

// Signatures of the attribute linkages of other applications.
enum : int32_t {
  COMSYMB_SIG_GEOPAK = 20299,
  COMSYMB_SIG_INROADS = 22185,
  COMSYMB_SIG_TRIFORMA = 20343,
  COMSYMB_SIG_TRIFORMA2 = 48904,
  COMSYMB_SIG_UTILITYNETWORK = 31575,
};

// The message boxes of the level-range clipping: the question (Yes: level numbers, No: level
// names, Cancel) and the truncation warning.
inline constexpr int COMSYMB_LEVELRANGE_QUESTION_DIALOG = DIALOGID_MsgBoxYesNoCancel;
inline constexpr int COMSYMB_LEVELRANGE_WARNING_DIALOG = DIALOGID_MsgBox;

extern "C" {

// ---- text and dimension styles ----
bool comSymb_allowTextFont(QVLIB_SYMBOLOGYDIALOG const* options);
bool comSymb_allowTextSize(QVLIB_SYMBOLOGYDIALOG const* options);
bool comSymb_allowTextSpacing(QVLIB_SYMBOLOGYDIALOG const* options);
bool comSymb_allowColourOverride(QVLIB_SYMBOLOGYDIALOG const* options);
bool comSymb_allowTextSlant(QVLIB_SYMBOLOGYDIALOG const* options);
bool comSymb_allowTextSpacingType(QVLIB_SYMBOLOGYDIALOG const* options);
bool comSymb_isTextStyleDefined(QVLIB_SYMBOLOGYDIALOG const* options);
bool comSymb_isDimStyleDefined(QVLIB_SYMBOLOGYDIALOG const* options);
// Missing, empty, or "Style (none)", "<NONE>", "None" (text) / "Style (none)", "none", "<NONE>"
// (dimension), ignoring case.
bool comSymb_textStyleIsNone(WCharCP name);
bool comSymb_textStyleIsNoneA(const char* name);
// The host's text style override mask for the text property groups of flags (COMSYMB_TEXTPROP_*):
// each property a group names is set when on, cleared when off (so off over an empty mask gives
// an empty one); other properties keep their bits. 0, or 32768 for a null mask.
int comSymb_buildTextPropertyMask(TextStyleOverrides* mask, uint32_t flags, bool on);
bool comSymb_dimStyleIsNone(WCharCP name);

// ---- allowed element types ----
// The allowed host types 1..111 as a number-range text ("1-7,12,14"; out holds 512 characters);
// 32768 when no type is allowed.
int comSymb_buildMatchTypesString(WCharP out, QVLIB_SYMBOLOGYDIALOG const* options);
// The same text as 8-bit characters (out holds COMSYMB_MATCHTYPES_SIZE bytes).
#define COMSYMB_MATCHTYPES_SIZE 512
int comSymb_buildMatchTypesStringA(char* out, QVLIB_SYMBOLOGYDIALOG const* options);
// Sets the allowed types from a number-range text, keeping only the types compatible with the
// feature type (shapes count as linear by gSettings.config.bCheckShapesaslinear); shared-cell
// definitions follow shared-cell instances.
int comSymb_buildMatchTypesFromString(WCharCP text, QVLIB_SYMBOLOGYDIALOG* options);

// ---- cells ----
bool comSymb_checkScaleCellByDrawingScale(QVLIB_ELEMENTSYMBOLOGY const* symbology, bool acceptEither);
bool comSymb_draftScaleCellByDrawingScale(QVLIB_ELEMENTSYMBOLOGY const* symbology, bool acceptEither);
// 0 when the library attaches and holds the cell (path, 256 characters, may be null, receives
// the library's full path); else 32768. searchPath and flags go to the attach unchanged.
int comSymb_checkCellExistsInLibrary(WCharP path, WCharCP library, WCharCP cellName, WCharCP searchPath, int flags);
// False when two libraries of MS_CELLLIST have the same file name (ignoring case) but different
// full paths; both paths are appended to *duplicates ("\n"-separated, each once; a growing
// text, qvStringDynamic). duplicates may be null.
bool comSymb_checkCellListIsUnique(WCharP* duplicates);
// The shortest form of a library path through "$(MS_CELL)".
int comSymb_getCellLibAttachName(WCharP out, WCharCP libraryPath);
// Present and not a shared-cell definition.
bool comSymb_elmIsSelectable(MSElementCP element);

// ---- linkages ----
// comSymb_isAttribUserDefined, comSymb_getThirdPartyType and comSymb_findUserDataBySignature are
// in comSymbAttrib.h (the element reader uses them too).
int comSymb_get3rdPartyNameFromType(WCharP out, int32_t signature);
int32_t comSymb_get3rdPartyTypeFromName(WCharCP name);
// The kind's display name in one module-wide buffer that the next call overwrites.
WCharCP comSymb_getUserDataNameFromType(int32_t signature);
int32_t comSymb_getUserDataSigFromType(int32_t kind);
int32_t comSymb_getUserDataTypeFromSig(int32_t signature);

// ---- names ----
int comSymbName_getLineSpaceNameFromType(WCharP out, int32_t type);
int32_t comSymbName_getLineSpaceTypeFromName(WCharCP name);
int comSymb_getMLTextFrameNameFromNum(WCharP out, int32_t number);
int comSymb_getMLTextFrameNumFromName(int32_t* number, WCharCP name);

// ---- settings and elements ----
double comSymb_getGlobalErrorUors(void);
// The drawing scale in use: gSettings ToolsDrawingScale ActiveScale when UseScale is on, else 1
// (scale may be null); *multiScales (may be null) gets the MultiScales list when MultiScale is
// on, else null. Returns the scale.
double comSymb_getActiveScale(double* scale, const char** multiScales);
// Makes the host's active angle the rotation by x, y and z degrees (about X, then Y, then Z):
// sends the key-in "active angle pt2" and two data points, the origin and the point 100 UORs
// along X, both turned. 0, or the first failed send's status.
int comSymb_setActiveAngle3D(double xDegrees, double yDegrees, double zDegrees);
// Stores the colour in the element's colour word (byte 52).
int comSymb_setColour(MSElementP element, UInt32 colour);

// ---- level names and level ranges ----
// The rows of a level combo box: display text in column 0, level id in info field 0. With
// MS_LEVEL_DISPLAY_FORMAT defined, the display text of the row of the named level (511
// characters); else (or when nothing is found) the name is copied and 32768 returned.
int comSymb_setDisplayNameFromLevelName(ListModelP comboRows, char* out, const char* levelName);
int comSymb_setLevelNameFromDisplayName(ListModelP comboRows, char* out, const char* displayName);
// Clips a level range text (in place; its buffer holds the text) to size characters. 3 (OK) when
// it fits or is missing; with ask, the question box's answer when it is not OK; with names the
// text is cut at its last "," within the size; with numbers the named levels become a range of
// codes (useCodes) or ids, cut like names when truncate is set and it is still too long (with
// the warning box when asking, whose answer is returned).
int comSymb_levelStringClipToSize(WCharP levelRange, DgnModelRefP model, int size, bool ask, bool truncate,
                                  bool useCodes);

}  // extern "C"
