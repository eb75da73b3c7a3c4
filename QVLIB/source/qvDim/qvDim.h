// qvDim: the host's active dimension settings as the product stores them in features, named
// dimension styles, and the style, font and texts of dimension elements.
//
// Every active-setting operation fetches the host's active style afresh; without one a getter
// returns its default (override flags false) and a setter changes nothing. Pairs read the value
// (when a pointer is given) and return the override flag; their setters write the value, then
// the flag. Distances are in master units of the active model unless a units flag asks for units
// of resolution. Keeps no state.
#pragma once

#include "host/dgn/DgnFile.h"
#include "host/dimstyle/DimensionStyle.h"
#include "host/font/DgnFontManager.h"

enum : int {
  QVDIM_TEXTSTYLE_NAME_MAX = 512,   // characters of the text-style buffer, terminator included
  QVDIM_NAME_MAX = 512,             // style, font and cell-name buffers, terminator included
};

// Terminator symbol types.
enum : int {
  QVDIM_TERMINATOR_Default = 0,
  QVDIM_TERMINATOR_Symbol = 1,   // a character of a font
  QVDIM_TERMINATOR_Cell = 2,     // a cell by name
};

// Text frame and orientation codes.
enum : int {
  QVDIM_FRAME_None = 0,
  QVDIM_FRAME_Box = 1,
  QVDIM_FRAME_Capsule = 2,
  QVDIM_ORIENT_Aligned = 0,
  QVDIM_ORIENT_NoStyle = 1,
  QVDIM_ORIENT_Horizontal = 2,
};

extern "C" {

// ---- value and override pairs ----
bool qvDim_getActiveDimColour(UInt32* colour);
void qvDim_setActiveDimColour(UInt32 colour, bool override);
bool qvDim_getActiveDimLevel(UInt32* level);
void qvDim_setActiveDimLevel(UInt32 level, bool override);
bool qvDim_getActiveDimLineStyle(Int32* style);
void qvDim_setActiveDimLineStyle(Int32 style, bool override);
bool qvDim_getActiveDimWeight(UInt32* weight);
void qvDim_setActiveDimWeight(UInt32 weight, bool override);
bool qvDim_getActiveExtColour(UInt32* colour);
void qvDim_setActiveExtColour(UInt32 colour, bool override);
bool qvDim_getActiveExtStyle(Int32* style);
void qvDim_setActiveExtStyle(Int32 style, bool override);
bool qvDim_getActiveExtWeight(UInt32* weight);
void qvDim_setActiveExtWeight(UInt32 weight, bool override);
bool qvDim_getActiveTermColour(UInt32* colour);
void qvDim_setActiveTermColour(UInt32 colour, bool override);
bool qvDim_getActiveTermStyle(Int32* style);
void qvDim_setActiveTermStyle(Int32 style, bool override);
bool qvDim_getActiveTermWeight(UInt32* weight);
void qvDim_setActiveTermWeight(UInt32 weight, bool override);
bool qvDim_getActiveTextColour(UInt32* colour);
void qvDim_setActiveTextColour(UInt32 colour, bool override);
bool qvDim_getActiveTextFont(UInt32* font);
void qvDim_setActiveTextFont(UInt32 font, bool override);
bool qvDim_getActiveTextWeight(UInt32* weight);
void qvDim_setActiveTextWeight(UInt32 weight, bool override);
// Distances: with uors set in units of resolution, else in master units. Value and flag are read
// only when a value pointer is given.
bool qvDim_getActiveTextHeight(double* height, bool uors);
void qvDim_setActiveTextHeight(double height, bool override, bool uors);
bool qvDim_getActiveTextWidth(double* width, bool uors);
void qvDim_setActiveTextWidth(double width, bool override, bool uors);

// ---- single values (default without a style in parentheses) ----
double qvDim_getActiveExtExtent(void);   // (-1)
void qvDim_setActiveExtExtent(double value);
double qvDim_getActiveExtOffset(void);   // (-1)
void qvDim_setActiveExtOffset(double value);
double qvDim_getActiveTermHeight(void);   // (-1)
void qvDim_setActiveTermHeight(double value);
double qvDim_getActiveTermMinLeader(void);   // (-1)
void qvDim_setActiveTermMinLeader(double value);
double qvDim_getActiveTermWidth(void);   // (-1)
void qvDim_setActiveTermWidth(double value);
double qvDim_getActiveTextHorizontalMargin(void);   // (-1)
void qvDim_setActiveTextHorizontalMargin(double value);
double qvDim_getActiveTextVerticalMargin(void);   // (-1)
void qvDim_setActiveTextVerticalMargin(double value);
// Master units both ways (-1 / UORs per master unit without a style).
double qvDim_getActiveStackOffset(void);
void qvDim_setActiveStackOffset(double value);
int qvDim_getActiveTermHead(void);   // (-1)
void qvDim_setActiveTermHead(int value);
DimStyleProp_FitOptions qvDim_getActiveTermFitOptions(void);   // (0)
void qvDim_setActiveTermTerm(DimStyleProp_FitOptions value);
int qvDim_getActiveTextJust(void);   // (-1)
void qvDim_setActiveTextJust(int value);
int qvDim_getActiveTextLocation(void);   // (0)
void qvDim_setActiveTextLocation(int value);
DimStyleProp_MLNote_FrameType qvDim_getActiveNotesTextFrame(void);   // (0)
void qvDim_setActiveNotesTextFrame(DimStyleProp_MLNote_FrameType value);
bool qvDim_getActiveExtLines(void);   // (false)
int qvDim_setActiveExtLines(bool on);   // 0
// Both 32768.
int qvDim_getActiveTerminatorSymbolUniformScale(bool* on);
int qvDim_setActiveTerminatorSymbolUniformScale(bool on);

// ---- composite settings ----
// QVDIM_FRAME_*: capsule wins over box.
int qvDim_getActiveTextFrame(void);
// 0 none, 1 box, any other value capsule.
void qvDim_setActiveTextFrame(int frame);
// QVDIM_ORIENT_*: 2 horizontal, 0 aligned, 1 without a style.
int qvDim_getActiveTextOrient(void);
// 0 aligned; 1 text location 1 and aligned; any other value horizontal.
void qvDim_setActiveTextOrient(int orient);
// Each output only when given; both 32768.
int qvDim_getActiveAnnotationScale(double* scale, bool* useStyleScale);
int qvDim_setActiveAnnotationScale(double scale, bool useStyleScale);
// The name of the active style's text style into a buffer of QVDIM_TEXTSTYLE_NAME_MAX; 32768.
int qvDim_getActiveTextStyle(WCharP name);
// The active style takes the named text style of the active model (null: none); 32768.
int qvDim_setActiveTextStyle(WCharCP name);

// ---- terminator symbols: type, one-character text, font, cell name (each may be null; the
// texts hold 2 and QVDIM_NAME_MAX characters). All return 32768. ----
int qvDim_getActiveTerminatorSymbolArrow(int* type, WCharP symbol, UInt32* font, WCharP cellName);
int qvDim_setActiveTerminatorSymbolArrow(int type, WCharCP symbol, UInt32 const* font, WCharCP cellName);
int qvDim_getActiveTerminatorSymbolStroke(int* type, WCharP symbol, UInt32* font, WCharP cellName);
int qvDim_setActiveTerminatorSymbolStroke(int type, WCharCP symbol, UInt32 const* font, WCharCP cellName);
int qvDim_getActiveTerminatorSymbolOrigin(int* type, WCharP symbol, UInt32* font, WCharP cellName);
int qvDim_setActiveTerminatorSymbolOrigin(int type, WCharCP symbol, UInt32 const* font, WCharCP cellName);
int qvDim_getActiveTerminatorSymbolDot(int* type, WCharP symbol, UInt32* font, WCharP cellName);
int qvDim_setActiveTerminatorSymbolDot(int type, WCharCP symbol, UInt32 const* font, WCharCP cellName);
int qvDim_getActiveTerminatorSymbolNote(int* type, WCharP symbol, UInt32* font, WCharP cellName);
int qvDim_setActiveTerminatorSymbolNote(int type, WCharCP symbol, UInt32 const* font, WCharCP cellName);

// ---- named and given styles ----
// Makes the style of that name (active design file, then libraries) the active style: the
// host's status; 32768 for a null or unknown name.
int qvDim_setDimStyleByName(WCharCP name);
void qvDim_setNoteLeaderType(DimensionStyleP style, bool on);
void qvDim_setNoteTextFrame(DimensionStyleP style, int frame);
void qvDim_setNoteTextRotation(DimensionStyleP style, int rotation);

// ---- dimension elements ----
// mdlDim_applyDimStyle's status; 32768 for a null descriptor or style.
int qvDim_applyDimStyle(MSElementDescrH descr, DgnStyleRecord const* style, DgnModelRefP model);
// Applies the style (the element keeps its own overrides) and hands the descriptor back; a
// descriptor that is no dimension stays as it was. 0.
int qvDim_applyDimensionStyle(MSElementDescrH descr, DimensionStyleP style, DgnModelRefP model);
// Re-applies the element's own style: with a mask its overrides stay, without one they are
// dropped. The element in the model changes; the caller's descriptor does not. 32768.
int qvDim_setOverrides(MSElementDescrH descr, DimStylePropMask const* mask);
// The dimension in the model (found by the element's id) shows the font as an override. 32768.
int qvDim_setFont(MSElementCP dim, DgnModelRefP model, UInt32 font);
// The style name into name (QVDIM_NAME_MAX characters): 0, else 32768 with name emptied.
int qvDim_getDimStyleName(WCharP name, MSElementCP dim, DgnModelRefP model);
// Font name (QVDIM_NAME_MAX characters) and DgnFontType of the dimension's text: 0 when a font
// was found and an output given, else 32768.
int qvDim_getFontNameAndType(MSElementCP dim, DgnModelRefP model, WCharP fontName, int* fontType);
int qvDim_getNumberSegments(MSElementCP dim);
bool qvDim_isStringEdited(MSElementCP dim);
bool qvDim_isTextDefault(MSElementCP dim);
// Deletes the style-data mask linkages 100-133 from the element. 32768.
int qvDim_removeAllStyleData(MSElementP dim);
DgnFontEntry const* qvDim_getFontByNumber(UInt32 font, DgnModelRefP model);
// The dimension's font number (parameter 1, read only when parameter 7 is readable): 0, or 32768.
int qvDim_getFont(MSElementCP dim, UInt32* font);

}  // extern "C"
