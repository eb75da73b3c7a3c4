// qvDimStyle: single properties of host dimension styles, property masks, the style of a
// dimension element, the active style applied to or removed from placed dimensions, the
// effective text size a style gives, and walks over the styles of a design file and the host.
//
// Every property function is a guard around the host's typed accessor: 32768 for a missing style
// or output, otherwise the host's status. The styles and masks belong to the host or the caller.
// Keeps no state.
#pragma once

#include <cstdarg>

#include "host/dimstyle/DimensionStyle.h"
#include "host/textelm/TextElm.h"

extern "C" {

// ---- typed property reads (style, output, property) -------------------------------------------
int qvDimStyle_getAccuracyProp(DimensionStyleP style, UInt8* value, DimStyleProp prop);
int qvDimStyle_getBoolIntProp(DimensionStyleP style, bool* value, DimStyleProp prop);
int qvDimStyle_getCharProp(DimensionStyleP style, UInt16* value, DimStyleProp prop);
int qvDimStyle_getColorProp(DimensionStyleP style, UInt32* value, DimStyleProp prop);
// In UORs of the model.
int qvDimStyle_getDistanceProp(DimensionStyleP style, double* value, DgnModelP model, DimStyleProp prop);
int qvDimStyle_getDoubleProp(DimensionStyleP style, double* value, DimStyleProp prop);
int qvDimStyle_getFontProp(DimensionStyleP style, UInt32* value, DimStyleProp prop);
int qvDimStyle_getIntegerProp(DimensionStyleP style, Int32* value, DimStyleProp prop);
int qvDimStyle_getLevelProp(DimensionStyleP style, UInt32* value, DimStyleProp prop);
int qvDimStyle_getLineStyleProp(DimensionStyleP style, Int32* value, DimStyleProp prop);
// At most size - 1 characters into buffer, terminated; the buffer is untouched on failure.
int qvDimStyle_getMSWCharProp(DimensionStyleP style, WCharP buffer, int size, DimStyleProp prop);
int qvDimStyle_getTemplateFlagProp(DimensionStyleP style, UInt16* value, DimensionType type, DimStyleProp prop);
// Fills the caller's text style object in place.
int qvDimStyle_getTextStyleProp(DimensionStyleP style, DgnTextStyle* value, DimStyleProp prop);
int qvDimStyle_getUnitsProp(DimensionStyleP style, UnitDefinition* master, UnitDefinition* sub, DimStyleProp prop);
int qvDimStyle_getWeightProp(DimensionStyleP style, UInt32* value, DimStyleProp prop);

// ---- typed property writes (style, value, property) --------------------------------------------
int qvDimStyle_setAccuracyProp(DimensionStyleP style, UInt8 value, DimStyleProp prop);
int qvDimStyle_setBoolIntProp(DimensionStyleP style, bool value, DimStyleProp prop);
int qvDimStyle_setCharProp(DimensionStyleP style, UInt16 value, DimStyleProp prop);
int qvDimStyle_setColorProp(DimensionStyleP style, UInt32 value, DimStyleProp prop);
int qvDimStyle_setDistanceProp(DimensionStyleP style, double value, DgnModelP model, DimStyleProp prop);
int qvDimStyle_setDoubleProp(DimensionStyleP style, double value, DimStyleProp prop);
int qvDimStyle_setFontProp(DimensionStyleP style, UInt32 value, DimStyleProp prop);
int qvDimStyle_setIntegerProp(DimensionStyleP style, Int32 value, DimStyleProp prop);
int qvDimStyle_setLevelProp(DimensionStyleP style, UInt32 value, DimStyleProp prop);
int qvDimStyle_setLineStyleProp(DimensionStyleP style, Int32 value, DimStyleProp prop);
int qvDimStyle_setMSWCharProp(DimensionStyleP style, WCharCP value, DimStyleProp prop);
int qvDimStyle_setTemplateFlagProp(DimensionStyleP style, UInt16 value, DimensionType type, DimStyleProp prop);
int qvDimStyle_setTextStyleProp(DimensionStyleP style, DgnTextStyle const* value, DimStyleProp prop);
int qvDimStyle_setUnitsProp(DimensionStyleP style, UnitDefinition const* master, UnitDefinition const* sub,
                            DimStyleProp prop);
int qvDimStyle_setWeightProp(DimensionStyleP style, UInt32 value, DimStyleProp prop);

// ---- masks ----
int qvDimStylePropMask_setPropertyBit(DimStylePropMask* mask, DimStyleProp prop, bool on);
// The bit into *value; 0, or 32768 (output untouched) for a missing mask or output.
int qvDimStylePropMask_getPropertyBit(DimStylePropMask const* mask, DimStyleProp prop, bool* value);

// ---- styles and elements ----
// The host's active style, or null; the host keeps it.
DimensionStyleP qvDimStyle_getActive(void);
// Copies the style of that name into dest (mode 2 with both flags, 0 with the first only, 1
// otherwise). 0, or 32768 for a null name or destination or an unknown name.
int qvDimStyle_getByName(DimensionStyleP dest, WCharCP name, DgnModelRefP unused, bool first, bool second);
// The name of a style record (at most 511 characters into out, which holds 512). 0, or 32768.
int qvDimStyle_getName(WCharP out, DgnStyleRecord const* record);
// Every value of the dimension's style (with its overrides) into style. 0, or 32768 for a missing
// style or element, an element that is no dimension or one without a style.
int qvDimStyle_setFromDimension(DimensionStyleP style, MSElementCP dimension, DgnModelRefP model);
// Applies the active style to the dimension at the position through the selection set and the
// "CHANGE DIMENSION" key-in. 0, or 32768 for position 0, a null model or a refused selection.
int qvDimStyle_addActiveToExistingElm(UInt32 filePos, DgnModelRefP model);
// Clears the style reference (bytes 104-107) of a dimension in memory. 0, or 32768 for anything
// that is not a dimension (left unchanged).
int qvDimStyle_removeStyleFromElm(MSElementP el);
// The same on the element with that id in the active model, rewritten in place.
int qvDimStyle_removeStyleFromElmByID(UInt64 elementId);
// The active design file's settings (no named style) become the active style.
void mdlDimStyle_setActiveNone(void);
// The text height (width) the style gives to a value: the value itself unless the style overrides
// the height (width); then the text size's, or the style's own in the model's units. A result of
// 0 becomes the active text height (width). 1.0 without a style or when the override cannot be read.
double qvDimStyle_getEffectiveTextHeight(DimensionStyleP style, double value, TextSizeParam const* textSize,
                                         MSElementCP unusedElement, DgnModelP model, double unused);
double qvDimStyle_getEffectiveTextWidth(DimensionStyleP style, double value, TextSizeParam const* textSize,
                                        MSElementCP unusedElement, DgnModelP model, double unused);
// Sets the active style's text style id (property 828) to the named text style of the model.
// The status of the set; -32768 for a null name, an unknown text style or no active style.
int qvDimStyle_setActiveTextStyle(WCharCP name, DgnModelRefP model, bool searchLibraries);

// Callback of qvDimStyle_traverse: the style, the model, a running index from 0 and the caller's
// context. Non-zero stops the walk.
typedef int (*QvDimStyleTraverseFunc)(DimensionStyleP style, DgnModelRefP model, int index, va_list context);
// With fileStyles set, every style of the model's design file; then, with listKind0 or
// listKind1 set, the host's style list of kind 2 (both), 0 (listKind0 only) or 1 (listKind1 only).
// The first non-zero callback result, 0 when every call gave 0, 32768 when no callback ran or
// the callback is missing.
int qvDimStyle_traverse(QvDimStyleTraverseFunc callback, DgnModelRefP model, BoolInt listKind0, BoolInt fileStyles,
                        BoolInt listKind1, ...);

}  // extern "C"
