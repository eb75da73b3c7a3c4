// featureKeyin: a feature's key-in script, written from its options block and read back into it.
//
// The script is the list of host key-ins that set the active settings of a feature and start its
// placement command; Drafting sends it key-in by key-in. Every key-in ends in ";" and a newline;
// a key-in holding ";" or a double quote is written as a CSV field (enclosed in double quotes,
// inner quotes doubled). Writer and reader split scripts with the one quote-aware tokeniser below,
// so a quoted key-in stays one key-in and regenerating any script gives the same script again.
// Sizes are written unscaled, lengths with the decimals of the active model's units:
// D = max(3, trunc(log10 u)) + 1 and E = trunc(log10 u) + 2 for u units per master unit.
// All literal key-in texts live in featureKeyinTexts.h.
//
// Wide builders write at most FEATUREKEYIN_KEYIN_MAX characters and a terminator.
// Status results: 0, or 32768 for a missing argument or an unknown code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/text/HostTypes.h"

#define FEATUREKEYIN_SCRIPT_MAX 8191     // characters of a script
#define FEATUREKEYIN_KEYIN_MAX 511       // characters of one key-in and of placeKeyin
#define FEATUREKEYIN_USERPART_MAX 1023   // characters of the user part taken from placeKeyin

extern "C" {

// ---- writing ----
// Rewrites script (8191 characters and a terminator; normally options->keyinScript) from the
// options, keeping the old script's key-ins that the options do not describe. May also rewrite
// placeKeyin, postPlaceCommand, onResetCommand and the match string of the options.
int featureKeyin_getKeyinFromDialog(QVLIB_SYMBOLOGYDIALOG* options, char* script);

// The decimals D and E of the active model.
int featureKeyin_getDecimals(void);
int featureKeyin_getExtendedDecimals(void);

int featureKeyin_getActiveCellKeyin(WCharP out, int cellPlacement, int placementMode, WCharCP cellName);
// scale: X, Y, Z. Always 0.
int featureKeyin_getActiveCellScaleKeyin(WCharP out, int cellPlacement, double const* scale, int decimals,
                                         bool useX, bool useY, bool useZ, double factor);
int featureKeyin_getChooseCellKeyin(WCharP out, int cellChooser, bool openFile, WCharCP file);
int featureKeyin_getPlaceCellKeyin(WCharP out, int cellPlacement, int placementMode, bool angled, bool interactive);
// 32768 for an unlisted type, which still gets "place smartline".
int featureKeyin_getPlaceKeyinFromElementType(WCharP out, int elementType);
// At most size characters (and a terminator).
int featureKeyin_getDimTextJustKeyinFromDialog(WCharP out, size_t size, int textJust);
int featureKeyin_getDimTextJustDialogFromKeyin(WCharCP word);
// The text block and the dimension block of the options appended to a wide script of at most
// FEATUREKEYIN_SCRIPT_MAX characters (the buffer holds one more for the terminator); text that
// would not fit is cut at a key-in boundary with "...".
int featureKeyin_getTextKeyinFromDialog(QVLIB_SYMBOLOGYDIALOG* options, WCharP script);
int featureKeyin_getDimensionKeyinFromDialog(QVLIB_SYMBOLOGYDIALOG* options, WCharP script);
// word: "arrow", "stroke", "origin", "dot" or "note".
int featureKeyin_getDimSymbolKeyinFromDialog(WCharP out, WCharCP word, QVLIB_DIMSYMBOL const* symbol);
// The placement methods' key-ins with their ";" and newline; an empty text and 32768 outside
// the table.
int featureKeyin_getLinearPlacementKeyinFromDialog(WCharP out, int method, bool shapesAsLinear);
int featureKeyin_getShapePlacementKeyinFromDialog(WCharP out, int method);
int featureKeyin_getTextPlacementKeyinFromDialog(WCharP out, int method);
int featureKeyin_getNotePlacementKeyinFromDialog(WCharP out, int method);
int featureKeyin_getHatchPlacementKeyinFromDialog(WCharP out, int method);
int featureKeyin_getSolidPlacementKeyinFromDialog(WCharP out, int method);
// Without its separator.
int featureKeyin_getDimPlacementKeyinFromDialog(WCharP out, int method);
int featureKeyin_getPostPlaceKeyinFromDialog(WCharP out, QVLIB_SYMBOLOGYDIALOG* options);
int featureKeyin_getOnResetKeyinFromDialog(WCharP out, QVLIB_SYMBOLOGYDIALOG* options);

// ---- reading ----
// A run of reads that leaves the active model's levels as they are (a table being loaded):
// between begin and end each level text the scripts name is looked up in the model once, and
// the reads after take the name found then. Runs nest; the outermost end forgets the names.
void featureKeyin_beginReadRun(void);
// A read run (ended by featureKeyin_endReadRun) over options blocks that start all zero and whose
// texts were only written cut and terminated, as a loaded table's new records are: the reads
// leave alone what they would only set to zero (the last byte of each text, the text frame and
// the cell chooser), so they do not fetch the parts of a block that nothing else writes. A run
// begun inside it with featureKeyin_beginReadRun, and any read outside a run, set them as usual.
void featureKeyin_beginClearedReadRun(void);
void featureKeyin_endReadRun(void);
// Reads a script into the options (only what the script names changes, plus the text frame and
// the cell chooser, which start at 0). deriveType sets the feature type from the script;
// setTypeMask switches on the accepted element types at the end; decimalFrom / decimalTo map
// decimal separators character by character before numbers are read (both may be null).
int featureKeyin_getDialogFromKeyin(QVLIB_SYMBOLOGYDIALOG* options, WCharCP script, bool shapesAsLinear,
                                    bool setTypeMask, bool deriveType, WCharCP decimalFrom, WCharCP decimalTo);
// The same for a script of ASCII characters only, given as length bytes of 8-bit text (read up to
// a terminator, if it holds one): the same options, without a wide copy of the script.
int featureKeyin_getDialogFromAsciiKeyin(QVLIB_SYMBOLOGYDIALOG* options, const char* script, size_t length,
                                         bool shapesAsLinear, bool setTypeMask, bool deriveType, WCharCP decimalFrom,
                                         WCharCP decimalTo);
// keyin: the text after "dimension symbol ".
int featureKeyin_getDimSymbolDialogFromKeyin(QVLIB_SYMBOLOGYDIALOG* options, WCharCP keyin);
// keyin: a whole post-place / on-reset key-in. command receives at most size - 1 characters.
// orReset (may be null) is set only when the key-in says.
int featureKeyin_getPostPlaceDialogFromKeyin(WCharCP keyin, int32_t* kind, char* command, size_t size,
                                             int32_t* orReset);
int featureKeyin_getOnResetDialogFromKeyin(WCharCP keyin, int32_t* kind, char* command, size_t size);
// Whole key-ins of the placement tables: 0 and the method, else 32768.
int featureKeyin_getDimPlacementDialogFromKeyin(int32_t* method, WCharCP keyin);
int featureKeyin_getSolidPlacementDialogFromKeyin(int32_t* method, WCharCP keyin);
int featureKeyin_getHatchPlacementDialogFromKeyin(int32_t* method, int32_t* hatchKind, WCharCP keyin);
int featureKeyin_getLinearPlacementDialogFromKeyin(int32_t* method, WCharCP keyin, bool shapesAsLinear);
int featureKeyin_getShapePlacementDialogFromKeyin(int32_t* method, WCharCP keyin);
int featureKeyin_getNotePlacementDialogFromKeyin(int32_t* method, WCharCP keyin);
int featureKeyin_getTextPlacementDialogFromKeyin(int32_t* method, WCharCP keyin);

}  // extern "C"
