// qvColourCombo: the symbology pickers' helpers: element colours to and from colour combo
// boxes (index rows, ByLevel, ByCell and extended rows shown as "(r,g,b)"), the RGB entry of a
// colour table, line-style numbers and names, the style label of a level, the selected text of
// a combo box, and the history of a combo box kept as a string-list resource.
// Status: 0 success, 32768 failure.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlLineStyle.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/geom/mdlView.h"
#include "host/text/HostTypes.h"

// Element colours and line-style numbers with a meaning of their own.
inline constexpr UInt32 QVCOLOUR_ByLevel = 0xFFFFFFFFu;   // -1
inline constexpr UInt32 QVCOLOUR_ByCell = 0xFFFFFFFEu;    // -2
inline constexpr Int32 QVLINESTYLE_ByLevel = 2147483647;
inline constexpr Int32 QVLINESTYLE_ByCell = 2147483646;
// Members a saved combo history keeps at most.
inline constexpr int QVCOMBO_HISTORY_MAX = 20;

extern "C" {

// The element colour the model's file uses for the RGB.
int qvColour_getElementColorFromRGB(UInt32* colour, RgbColorDef const* rgb, DgnModelRefP model);
// "(r,g,b)": the text of a colour the pickers show by its RGB.
int qvColour_rgbText(WChar* out, int size, RgbColorDef const* rgb);
// The combo value of an element colour: -1, -2 and 0-255 are their own; larger colours the value
// of the row showing "(r,g,b)" of the colour's RGB (also given in rgb, may be null).
int qvColour_getComboValueFromElementColor(UInt32* comboValue, RgbColorDef* rgb, UInt32 colour, RawItemHdr* combo,
                                           DgnModelRefP model);
// The element colour and RGB (either may be null) of the combo's value; ByLevel takes the RGB
// of the level's colour. 0 when a requested output was written.
int qvColour_getElementColorFromCombo(UInt32* colour, RgbColorDef* rgb, RawItemHdr* combo, LevelId const* level,
                                      DgnModelRefP model);
// The background colour descriptor of the window of the first view that is on (views 0-7);
// the host's default window background when no view is on.
BSIColorDescr* qvColour_getCurrentBackgroundCD(void);
// Entry index + 1 of the table (entry 1 for 255 and above, and for negative indexes).
RgbColorDef* qvImage_getRGBEntryFromIndex(RgbColorDef* table, int index);

// Kinds of qvComboBox_setListModel; the first present decides.
enum : int {
  QVCOMBO_KIND_Levels = 0x1,
  QVCOMBO_KIND_Colours = 0x2,
  QVCOMBO_KIND_Weights = 0x4,
  QVCOMBO_KIND_LineStyles = 0x8,
  QVCOMBO_KIND_Fills = 0x10,
  QVCOMBO_KIND_TextStyles = 0x20,
  QVCOMBO_KIND_Fonts = 0x40,
  QVCOMBO_KIND_DimStyles = 0x80,
};
// Destroys the combo's list model (its status, 32768 without one, is the result without
// create); with create builds a new one of the kind and gives it to the combo box. Levels: the
// model's level names; line styles: "ByLevel" (with the level's style label when a valid level
// is given), "ByCell", "-", then the standard styles 0-7 and the file's named styles; text
// styles: "Style (none)", "-" and the file's styles; fonts: the host's font names; colours and
// fills: ByLevel (resolved through the level), ByCell and the indexes (fills after "None");
// weights: ByLevel, ByCell, 0-31; dimension styles: the host's list.
int qvComboBox_setListModel(MSDialogP dialog, RawItemHdr* combo, DgnModelRefP model, int kinds, bool create,
                            int columns, LevelId const* level);
// The combo's list model brought in line with the level (qvListModel_synchroniseByLevel, the
// kinds as its flags) and the item redrawn; 32768 without dialog, item or list model.
int qvComboBox_synchroniseByLevel(MSDialogP dialog, RawItemHdr* combo, DgnModelRefP model, int kinds,
                                  LevelId const* level);
// The display text of a column of the combo's selected row (list model), or of the member of
// its string list at the selected index.
int qvComboBox_getCellText(RawItemHdr* combo, WCharCP* text, int column);
// The history in the resource file (string-list resource id) with a blank first entry, given to
// the combo box; an empty history when the file or resource is missing.
void qvComboBox_loadStringListFromRscFile(WCharCP rscFile, RawItemHdr* combo, int resourceId);
// Saves the combo's history: at most 20 members (the first 19 and the last), empty ones dropped.
void qvComboBox_saveStringListToRscFile(WCharCP rscFile, RawItemHdr* combo, int resourceId);

// "ByLevel", "ByCell", "0"-"7", or the file's name of the style (at most 64 characters) and 0;
// "%d" of the number and 32768 when it has none; 32768 for a null buffer.
int qvLineStyle_getNameFromNumber(WCharP name, Int32 number, DgnModelRefP model);
int qvLineStyle_getNameFromNumberA(char* name, Int32 number, DgnModelRefP model);
Int32 qvLineStyle_getNumberFromName(WCharCP name, DgnModelRefP model, bool search);
bool qvLineStyle_isContinuous(WCharCP name);
// The host's line-style name query (info may be null); 32768 for a null name.
int qvLineStyle_nameQuery(LineStyleNameInfo* info, WCharCP name, DgnModelRefP model, int flags);
// The style label of a level as the pickers show it: "(s) " for a standard style s, the
// style's name and two blanks for a named one, then the suffix; 8-bit, at most size bytes.
int qvLevel_getStyleByLevelName(char* label, WCharCP suffix, WCharCP levelName, int size, DgnModelRefP model);

}  // extern "C"
