// toolsHooks: the hooks that give the tools dialog (31) its behaviour: its remembered size
// (tools.DraftTextSettings), at least 180 pixels wide and a whole number of 14-pixel rows high
// (36 pixels below three rows), the items laid out for it; its text-mode item sizes it for the
// text of the mode.
#pragma once

#include <string>

#include "host/dialogmgr/DialogMgr.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"

enum : int {
  TOOLSHOOKS_HookInterests = 0x10040,   // added to the creation message's interests
  TOOLSHOOKS_DefaultWidth = 246,        // dialog units, until a size is remembered
  TOOLSHOOKS_DefaultHeight = 42,
  TOOLSHOOKS_MinimumWidth = 180,        // pixels
  TOOLSHOOKS_RowHeight = 14,            // pixels
  TOOLSHOOKS_MinimumRows = 42,          // pixels: three rows
  TOOLSHOOKS_ShortHeight = 36,          // pixels, below three rows
  TOOLSHOOKS_IgnoredSize = 30,          // a 30 x 30 (or 0 x 0) size is the host's, not the user's
  // The text-mode sizes, dialog units: 6 a character of DraftTextSettings.String1 within the
  // mode's bounds, the mode's height.
  TOOLSHOOKS_TextCharWidth = 6,
  TOOLSHOOKS_TextMinimumWidth = 150,
  TOOLSHOOKS_MultilineMaximumWidth = 450,
  TOOLSHOOKS_SingleLineMaximumWidth = 300,
  TOOLSHOOKS_MultilineHeight = 84,
  TOOLSHOOKS_SingleLineHeight = 30,
  // The range pickers' highest values: colours, line styles, weights.
  TOOLSHOOKS_HighestColour = 256,
  TOOLSHOOKS_HighestStyle = 7,
  TOOLSHOOKS_HighestWeight = 31,
  TOOLSHOOKS_RangeTextSize = 512,  // the settings' range strings, with the terminator
  // The regular-expression tester's items, and the list whose edited cell may open it.
  TOOLSHOOKS_TesterLevelId = 37277,
  TOOLSHOOKS_TesterTestButtonId = 34173,
  TOOLSHOOKS_TesterHintsId = 40423,
  TOOLSHOOKS_PatternListDialogId = 59007,
  TOOLSHOOKS_PatternListId = 59800,
};

extern "C" {

// 41282: the tools dialog's hook.
QV_EXPORT void toolsHooks_toolsDialog(DialogMessage* dmP);
// 41283: the text-mode item (42104) of the tools dialog. On a change: in multi-line mode the
// multi-line text shows ChooseText.cTextA, otherwise String1 becomes cTextA; the dialog sized for
// the mode (String1's length sets the width) and, when its size changed, synchronised.
QV_EXPORT void toolsHooks_toolsTextMode(DialogItemMessage* dimP);
// The list boxes of the colour (41075), line-style (41077) and weight (41076) range pickers.
// Initialisation: the active model's colours, styles or weights as the list's rows, those the
// range string of the settings (Colours.ColourRange, Styles.StylesRange, Weights.WeightsRange)
// names selected. Destruction: the selected rows become that range string again, consecutive
// values joined into ranges ("1-3,7"), at most 511 bytes.
QV_EXPORT void toolsHooks_colourList(DialogItemMessage* dimP);
QV_EXPORT void toolsHooks_styleList(DialogItemMessage* dimP);
QV_EXPORT void toolsHooks_weightList(DialogItemMessage* dimP);
// The level picker's list box (41074). Initialisation: the active model's levels (four columns;
// design-library and reference levels and the bold active level as the Levels settings say), the
// levels of the level-name list selected and the list scrolled to the first of them, the list
// emptied. Destruction: the selected rows' names become the level-name list (comma-separated).
QV_EXPORT void toolsHooks_levelList(DialogItemMessage* dimP);
// The level dialog's level-mask item (41033, list box 42220 of dialog 33). Initialisation: the
// working mask is the current view's level display of the active model, or, with a level-name
// list given, the levels it names (wildcard level 3); the list of levels shows it as the selected
// rows. Destruction: the selected rows' mask as the level-name list (unmapped levels as numbers
// when KeepUnmappedLevelCodes is on), marked changed when it differs from the start.
QV_EXPORT void toolsHooks_levelMask(DialogItemMessage* dimP);
// The regular-expression tester's wildcard level (37277) and test button (34173), hook 41201.
// The level's creation takes the level of the cell being edited in list 59800 of dialog 59007
// when the tester was opened from there; the button clears Regex.Result and runs the test; a
// real change of the level shows its wildcard hints in 40423, writes the level back into that
// edited cell ("%d"), clears Result and synchronises; its synchronisation shows the hints.
QV_EXPORT void toolsHooks_regexTester(DialogItemMessage* dimP);

// The stored feature tables into list, less the names of leaveOut (';' or ','), ordered by
// orderBy (1: description): the dictionary files of the discipline (folder and discipline), or
// the tables of the attached database. 0.
typedef int (*ToolsTableLister)(StringListP list, WCharCP leaveOut, int orderBy, WCharCP disciplinesFolder,
                                WCharCP discipline);
// Handed over by the dictionary files and the standards server (null: no tables listed).
QV_EXPORT void toolsHooks_setTableListers(ToolsTableLister dictionaries, ToolsTableLister database);
QV_EXPORT void toolsHooks_getTableListers(ToolsTableLister* dictionaries, ToolsTableLister* database);
// The feature-table picker's list box (41205, item 36920 of dialog 78). Initialisation: the stored
// tables less _QUORVEX_DISALLOWED_TABLE_NAMES; for a user without the Edit Feature Table
// privilege and a non-empty _QUORVEX_ALLOWED_TABLE_NAMES only those rows enabled; the tables of
// the selected-tables list selected and scrolled to. A change keeps disabled rows unselected and
// marks the choice changed; destruction gives the selected rows as the selected-tables list
// (comma-separated) once the choice changed; a double click presses OK.
QV_EXPORT void toolsHooks_FeatureTableSelector_listBox(DialogItemMessage* dimP);
// The size in dialog units the text mode gives the tools dialog for a text of length characters.
QV_EXPORT void toolsHooks_textModeSize(int mode, size_t length, int* width, int* height);

}  // extern "C"

namespace toolsHooks {
// The level picker's level-name list: what its caller hands in, what the user chose.
std::u16string& levelNames();
// The feature-table picker's state, filled by the toolkit's dialog_browseForFeatureTables.
struct TablePicker {
  std::u16string selected;           // the selected tables (comma list)
  bool dictionaryFiles = false;      // native dictionary files, else the database's tables
  int orderBy = 0;
  std::u16string disciplinesFolder, discipline;
  bool changed = false;              // the user changed the list's selection
};
TablePicker& tablePicker();
// The level dialog's level-name list and whether its list changed it.
struct LevelMask {
  std::u16string names;
  bool changed = false;
};
LevelMask& levelMask();
}  // namespace toolsHooks
