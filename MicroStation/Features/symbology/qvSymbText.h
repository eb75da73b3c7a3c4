// qvSymbText: symbology values as text and back, and the drawing scale of a feature's sizes.
//
// The one place that turns colours, weights, line styles, levels, classes and fonts into text
// and back, with the conventions every matcher, writer and dialog relies on:
//   - colours and weights: -1 ByLevel, -2 ByCell; colours 0..255 are table indices, 256 and up
//     true colours written "r,g,b";
//   - line styles travel as text ("ByLevel", "ByCell", a name or its number) and as numbers with
//     2147483647 ByLevel and 2147483646 ByCell; numbers above 7 are custom styles;
//   - a text is ByLevel (ByCell) when it begins or ends with the word, ignoring case, so
//     "(3) ByLevel" and "ByLevel (Road)" both are.
// "Text" arguments are wide (UTF-16), "8-bit" ones multibyte text of the current locale. A null
// model means the active model. Functions return 0 on success and 32768 for a missing argument
// unless said otherwise.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

struct QVLIB_ELEMENTSYMBOLOGY;

enum : int32_t {
  QVSYMB_COLOUR_BYLEVEL = -1,
  QVSYMB_COLOUR_BYCELL = -2,
  QVSYMB_WEIGHT_BYLEVEL = -1,
  QVSYMB_WEIGHT_BYCELL = -2,
  QVSYMB_STYLE_BYLEVEL = 2147483647,
  QVSYMB_STYLE_BYCELL = 2147483646,
};

// Room for the texts these functions write (terminator included).
inline constexpr int QVSYMB_VALUE_SIZE = 64;       // colour, weight, class, style texts
inline constexpr int QVSYMB_MSSTYLE_SIZE = 65;     // comSymb_getStyleAsMSString
inline constexpr int QVSYMB_LEVELTEXT_SIZE = 512;  // level names
inline constexpr int QVSYMB_FONTNAME_SIZE = 256;

extern "C" {

// ---- colour ----
// Colour as text: -1 "ByLevel" (with resolve: "(%d) ByLevel" of the level's colour), -2
// "ByCell", 0..255 "%d", 256 and up "r,g,b" of rgb when given, else of the colour's RGB in the
// model, else "%d". With resolve the host's status of the level lookup is returned.
int qvSymb_getColourAsStringExt(WCharP out, int32_t colour, RgbColorDef const* rgb, bool resolveByLevel,
                                DgnModelRefP model, LevelId level);
int qvSymb_getColourAsString(WCharP out, int32_t colour);
// Text as colour: ByLevel -1, ByCell -2, a decimal number, "r,g,b" (decimal) or "(RR:GG:BB)"
// (hexadecimal; a missing blue is 0) through the active model's colour of that RGB, or a colour
// name. rgb (may be null) receives the RGB of the two RGB forms and of names. Anything else:
// 32768 and the text's decimal value.
int qvSymb_getColourFromString(int32_t* colour, RgbColorDef* rgb, WCharCP text);
// "%d,%d,%d" of red, green and blue.
int qvSymb_formatRgb(WCharP out, RgbColorDef const* rgb);

// ---- weight ----
int qvSymb_getWeightAsStringExt(WCharP out, int32_t weight, bool resolveByLevel, DgnModelRefP model, LevelId level);
int qvSymb_getWeightAsString(WCharP out, int32_t weight);
// Always resolves ByLevel.
int qvSymb_getWeightAsMSString(WCharP out, int32_t weight, LevelId level, DgnModelRefP model);
int qvSymb_getWeightFromString(int32_t* weight, WCharCP text);

// ---- line style ----
// ByLevel text: "ByLevel", with resolve "(name) ByLevel" of the level's style; ByCell text
// "ByCell"; any other text copied (63 characters).
int qvSymb_getStyleAsStringExt(WCharP out, WCharCP style, bool resolveByLevel, DgnModelRefP model, LevelId level);
int qvSymb_getStyleAsString(WCharP out, WCharCP style);
int qvSymb_getStyleAsStringA(char* out, const char* style);
// ByLevel resolved in the model (retrying in the model that holds the level): "(name) ByLevel"
// for a standard style, "name  ByLevel" (two blanks) for a custom one, "ByLevel" without a name.
int comSymb_getStyleAsMSString(char* out, const char* style, LevelId level, DgnModelRefP model);
// ByLevel 2147483647, ByCell 2147483646, otherwise the decimal value.
int qvSymb_getStyleFromString(int32_t* style, WCharCP text);
// The first blank-separated word: "ByLevel", "ByCell" or the word itself.
int qvSymb_getStyleNameFromStringExt(char* name, const char* text);
// True for a non-empty text that is not one digit 0..7 and not a ByLevel or ByCell text.
bool qvSymb_isCustomLineStyle(WCharCP text);
bool comSymb_isCustomLineStyleByInt(int32_t style);

// ---- level, class, font, ByLevel and ByCell words ----
// A level name of the active model is copied; otherwise the first word (double quotes protect
// it) as a level code or a level name gives the level's name; else the word (or the code as
// "%d") and 32768.
int qvSymb_getLevelAsString(char* out, const char* levelText);
// 0 "Primary" ... 6 "Construction Rule"; another class gives "Primary" and 32768.
int qvSymb_getClassAsString(WCharP out, int32_t elementClass);
// Names ignore case; an unknown name gives 32768 and leaves the class.
int qvSymb_getClassFromString(int32_t* elementClass, WCharCP text);
// The first word (double quotes protect it): a number is the font number and fontName gets the
// model's name for it; a name is looked up (32768 when not found) and fontName gets the word.
// Both outputs may be null.
int comSymb_getFontFromString(UInt32* fontNumber, char* fontName, WCharCP text, DgnModelRefP model);
bool comSymb_isByLevel(WCharCP text);
bool comSymb_isByCell(WCharCP text);
// For a text beginning with "(", the characters up to the next ")"; otherwise empty.
int comSymb_getByLevelValueFromString(WCharP out, WCharCP text);
// Clamp into the domain: colour 0..256, weight 0..31, style 0..7; negatives become 0.
int32_t comSymb_normaliseColour(int32_t colour);
int32_t comSymb_normaliseWeight(int32_t weight);
int32_t comSymb_normaliseStyle(int32_t style);

// ---- drawing scale ----
// Scales a feature's size-dependent values by scale (0 counts as 1; inverted without multiply):
// text width and height, dimension text height and width, dimension stack offset, line spacing
// (not for line-spacing type 3); the cell scale when the cell scale mode in use (the drafting
// mode with drafting, else the check mode) is 0, or 2 with acceptEither; the line-style scale
// when its scale mode is on. True when the cell or line-style scale was scaled.
bool qvSymb_applyDrawingScale(QVLIB_ELEMENTSYMBOLOGY* symbology, double scale, bool multiply, bool acceptEither,
                              bool drafting);

}  // extern "C"
