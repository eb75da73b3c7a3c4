// qvText: text and font services of the design-file toolkit: creating text from strings, reading
// a text element's string, origin, size, justification and enter-data fields, font names and
// numbers across models, the active text slant and line-spacing type, the two-letter
// justification codes, and where text lies after tabs, line breaks and indentation.
//
// Every function returns 0 or 32768 unless it says otherwise; a missing required pointer gives
// 32768 with no side effect. A null model means the active model. Name buffers hold 256
// characters (255 and the terminator). String arrays made here are host-heap arrays of
// separately host-allocated strings.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"
#include "host/text/HostTypes.h"
#include "host/textelm/TextElm.h"

// The text indentation linkage as an element stores it (linkage id 0x5810), read in place.
struct QVLIB_MS_TEXT_INDENTATION_LINKAGE {
  UInt16 info;          // linkage header: word count and flags
  UInt16 linkageId;     // 0x5810
  UInt32 reserved;
  double firstLineIndent;
  double paragraphIndent;
  UInt32 tabCount;
  UInt32 reserved2;
  double tabStops[1];   // tabCount ascending positions
};
static_assert(sizeof(QVLIB_MS_TEXT_INDENTATION_LINKAGE) == 40);

enum : int {
  QVTEXT_FONTTYPE_Shape = 0,     // resource font
  QVTEXT_FONTTYPE_AutoCAD = 1,   // SHX font
  QVTEXT_FONTTYPE_TrueType = 2,
  QVTEXT_NAME_CHARS = 255,
  QVTEXT_STRING_CHARS = 255,
  QVTEXT_STYLE_NAME_CHARS = 511,
};

extern "C" {

// ---- creating text ----

// A text element through the host (the model's dimension); with a template, on success the text
// also takes the template's colour, weight and style. 32768 for a null out, else the host status.
int qvText_create(MSElementP out, MSElementCP templateEl, WCharCP string, DPoint3d const* origin,
                  RotMatrix const* rotation, TextSizeParam const* size, TextParamWide const* params,
                  TextEDParam const* ed, DgnModelRefP model);
// Defaults of new text, each output optional: size mode 1, width and height 100 master units,
// aspect 1; parameters zeroed, then the default TrueType font's number in the active file's map
// (assigned when missing), justification 7 ("CC"), line spacing 1.5 x the height (0 without a
// size output), line-spacing type 0; point the centre of the design plane. 0.
int qvText_initDefaultParams(TextSizeParam* size, TextParamWide* params, DPoint3d* point);
// The font number into a text node's header and every text element of the descriptor's chain
// (a node's walk starts at its first component, or at the next descriptor when it has none). 0,
// also for null.
int qvText_setFont(MSElementDescrP descr, UInt32 font);

// ---- strings and buffers ----

// Line feeds + 1; 0 for null.
int qvText_countBufferStrings(WCharCP buffer);
// The buffer's lines (separated by "\n"; an empty line between two lines becomes "\n", empty
// lines at the start are skipped) as a string array in *lines, their number in *count. 0 when
// at least one line was stored; 32768 otherwise, and on an allocation failure with the lines
// stored so far in *lines and *count (free them with qvText_destroyWideStringArray).
int qvText_splitBufferToLines(WCharP** lines, WCharCP buffer, int* count);
// A copy of count lines (null lines stay null). 0 when at least one line was copied; 32768 for
// missing arguments, a negative count or no copy.
int qvText_createWideStringArray(WCharCP const* lines, WCharP** out, int count);
// Frees every entry and the array; 32768 and nothing freed when the array or its first entry is
// null or the count is 0 or less.
int qvText_destroyWideStringArray(WCharP* array, int count);
// Frees every entry and nulls it; the array stays. 32768 for null.
int qvText_freeStringArray(WCharP* array, int count);
// Bytes a buffer needs for the text element's string: 2n + 2 with n its characters, at least
// 64; 0 for anything but text.
int qvText_getStringMinBufLenFromElm(MSElementCP el);

// ---- reading text ----

// The element's first text part (through the host's text block of the active model); each
// output optional. Both origins get the user origin; the string at most
// qvText_getStringMinBufLenFromElm / 2 - 1 characters; the run font size the last run's; each
// enter-data run adds a field record (start 1, its length, its justification) to fields (room
// for TEXT_MAX_EDFIELDS) and counts in *fieldCount. styleInfo is not filled. 32768 without text.
int qvText_extract(DPoint3d* origin, DPoint3d* origin2, int* fieldCount, TextEDField* fields, WCharP string,
                   RotMatrix* rotation, void* styleInfo, int* just, DPoint2d* runFontSize, DPoint2d* nominalSize,
                   MSElementCP el);
// The four corners of the text box for a view; origin (optional) the first corner. The model is
// not used.
int qvText_extractShape(DPoint3d corners[4], DPoint3d* origin, MSElementCP el, DgnModelRefP model, int view);
// The host's string of a text element, at most 255 characters; the output is emptied first.
int qvText_extractString(WCharP string, MSElementCP el, DgnModelRefP model);
// The host's extraction (string at most 255 characters), the enter-data parameters by a second
// extraction when asked (their records on the host heap). Each output optional.
int qvText_extractWide(WCharP string, DPoint3d* origin, DPoint3d* userOrigin, RotMatrix* rotation,
                       TextSizeParam* size, TextParamWide* params, TextEDParam* ed, MSElementCP el);
// The text of the descriptor's first text part (all lines, joined by "\n") into a buffer of
// maxChars: the number copied, 0 without text; the host's status without a buffer or descriptor.
int qvText_extractStringsFromDscr(WCharP string, int maxChars, MSElementDescrCP descr);
// The same as 8-bit text in a buffer of maxBytes; the host's result.
int qvText_extractStringsFromDscrA(char* string, int maxBytes, MSElementDescrCP descr);
// The white-space characters the element's bit-mask linkage (key 6) holds, two bits each (0 tab,
// 1 carriage return, 2 or 3 line feed), read up to the highest set bit and at most maxChars - 1
// bits. The host's status when there is no such linkage.
int qvText_extractWhiteSpaceLinkage(WCharP string, MSElementCP el, int maxChars);
// Adds the first-line (or paragraph) indent to point->x when it is above 0; else 32768.
int qvText_getIndentOffset(DPoint3d* point, QVLIB_MS_TEXT_INDENTATION_LINKAGE const* indentation, bool firstLine);
// Moves the point by the line breaks and tabs of the white-space string (from x offset currentX),
// using the linkage's tab stops (may be null) or default stops every 4 text widths; adds the
// extra lines to *lineCounter (optional). 32768 without string or text size.
int qvText_getWhitespaceOffset(DPoint3d* point, double currentX, WCharCP whiteSpace,
                               QVLIB_MS_TEXT_INDENTATION_LINKAGE const* indentation, int lineSpacingType,
                               double lineSpacing, double spacingFactor, DPoint2d const* textSize, int* lineCounter);
// The distance between lines: h = |height| (1 for 0); type 3 gives 5h/3 x spacing, others
// h + factor x h; 0 without a size.
double qvText_getLineSpacingOffset(int lineSpacingType, double lineSpacing, double spacingFactor,
                                   DPoint2d const* textSize);

// ---- fonts ----

bool qvText_fontExists(UInt32 number, DgnModelRefP model);
// 0 for 0-255, 1 for 256-1023, 2 for 1024-65535; 32768 outside.
int qvText_getFontGroupByNumber(int* group, int number);
// 2 for TrueType, 1 for SHX, 0 for every other host type.
int qvText_getFontTypeFromDgnFontType(int hostType);
// The toolkit type of the numbered font; 0 when there is none.
int qvText_getFontTypeFromNum(UInt32 number, DgnModelRefP model);
// The name of the font with that number and 0, when there is an active model and the map has
// the number; otherwise the number as decimal text and 32768.
int qvText_getFontNameFromNum(WCharP name, UInt32 fontNumber, DgnModelRefP model);
int qvText_getFontNameFromNumA(char* name, UInt32 fontNumber, DgnModelRefP model);
// As qvText_getFontNameFromNum (the type is not used); an empty result becomes the number.
int qvText_getFontNameFromNumAndModel(WCharP name, UInt32 fontNumber, int type, DgnModelRefP model);
// By number: its name and 0. Otherwise the buffer's text is taken as a font name: when it names
// a font (number 1 or more) the number is replaced and 0 returned; else the buffer gets the
// number and 32768.
int qvText_getFontNameFromNumExt(char* name, UInt32* fontNumber, DgnModelRefP model);
// The number of the name in the model's map among the toolkit type (0, 1, 2; others all); when
// absent and searchSystem is set, the system font of that name (any type) and its number in the
// map, a new number assigned when assign is set.
int qvText_getFontNumFromNameAndModel(UInt32* number, WCharCP name, int type, DgnModelRefP model, bool searchSystem,
                                      bool assign);
// The number in the active model (all types, system fonts, assigned); a numeric name read as
// the number; else -1.
int qvText_getFontNumFromName(WCharCP name);
// The same with a type filter and no numeric reading; -1 when not found.
int qvText_getFontNumFromNameExt(WCharCP name, int type);
// The number the font of the same name and type has in the other model (assigned when needed);
// -1 for a negative number or when it cannot be found.
int qvText_resolveFontNumFromNumAndModel(int number, DgnModelRefP model, DgnModelRefP otherModel);

// ---- active text settings ----

int qvText_getActiveSlant(double* angle);
// For -90 < angle < 90: the key-in "textstyleset italics on" (off for 0), active slant = angle;
// 32768 and no change otherwise.
int qvText_setActiveSlant(double angle);
// The active text style's line-spacing type; 0 without an active style.
int qvText_getActiveLineSpaceType(void);
int qvText_setActiveLineSpaceType(int type);
// The host justification of a code ("LT" 0 ... "RD" 24); 0 for null, empty or unknown text.
int qvText_getJustFromString(WCharCP code);
// The code of a justification number into code (room for 4); 32768 for null or unknown numbers.
int qvText_setStringByJust(WCharP code, int just);
// The opposite direction in degrees.
double qvText_reverseAngle(double degrees);

}  // extern "C"
