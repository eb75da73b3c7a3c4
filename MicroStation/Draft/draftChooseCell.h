// draftChooseCell: the cell selector's per-library files and layout rules. Each cell library has
// a cell cache file in the cache folder; its preview folder is that path without the extension
// and holds one 128 x 128 "<cell>.png" per cell and the selector's "settings.xml".
#pragma once

#include <string>

#include "host/dgn/DgnTypes.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"

struct QVLIB_SYMBOLOGYFEATURE;

// The cell selector (dialog 100) and its items.
enum : int {
  DRAFTCHOOSECELL_DIALOG_ID = 100,
  DRAFTCHOOSECELL_DRAWING_DIALOG_ID = 95,   // hidden: previews are drawn and captured there
  DRAFTCHOOSECELL_CONFORM_DIALOG_ID = 49,   // Conform's cell scale check shares the filter clearing
  CHOOSECELL_List = 36925,
  CHOOSECELL_Library = 38043,
  CHOOSECELL_Browse = 34402,
  CHOOSECELL_LibraryPopup = 55002,
  CHOOSECELL_FilterPopup = 55001,
  CHOOSECELL_ApplyScale = 59000,
  CHOOSECELL_ClearFilter = 39145,
  CHOOSECELL_Filter = 36383,
  CHOOSECELL_CellName = 36384,
  CHOOSECELL_CellDescr = 36385,
  CHOOSECELL_Sash = 54101,
  CHOOSECELL_GroupBox = 40340,
  CHOOSECELL_Preview = 40664,
  CHOOSECELL_GridPreview = 40672,
  CHOOSECELL_ScrollBar = 58000,
  CHOOSECELL_Scale = 40552,
  CHOOSECELL_History = 38056,
  CHOOSECELL_PopupMenu = 31056,      // offered on a right press over the list or a preview
  CHOOSECELL_POPUP_ListView = 1,     // search values of its view entries (its other entries
  CHOOSECELL_POPUP_GridView = 2,     // carry the ids of the items they stand for)
  CHOOSECELL_ClearCache = 34403,
  CHOOSECELL_ShowFilter = 35801,
  CHOOSECELL_ShowLibrary = 35802,
  CHOOSECELL_ShowNames = 35803,      // display options of the grid: names under the pictures,
  CHOOSECELL_NamePlace = 40180,      // where they stand (the label of 40182 to 40184: above,
  CHOOSECELL_NameInside = 40181,     // across, below), inside the picture or not,
  CHOOSECELL_NameAbove = 40182,
  CHOOSECELL_NameBelow = 40184,
  CHOOSECELL_ListForm = 40160,       // the list or grid form
  CHOOSECELL_GridForm = 40161,
  CHOOSECELL_SettingsPerLibrary = 37401,   // a settings file per library or one shared
  CHOOSECELL_PictureSize = 40553,    // the picture size typed in pixels, kept in the range below
  CHOOSECELL_MIN_PICTURE = 32,
  CHOOSECELL_MAX_PICTURE = 256,
  CHOOSECELL_View = 31010,           // the view the pictures are drawn in, the gap between them
  CHOOSECELL_Gap = 31011,
  CHOOSECELL_PlaceOptions = 30542,
  CHOOSECELL_PreviewItemList = 56001,
  CHOOSECELL_ScrollBarItemList = 56002,
  CHOOSECELL_HOOK_Items = 41050,     // list box, library combo box, filter text, option toggles
  CHOOSECELL_HOOK_Previews = 41051,  // grid previews, single preview, scroll bar
  CHOOSECELL_HOOK_Dialog = 41071,
  CHOOSECELL_HOOK_ClearIcon = 41072,
  CHOOSECELL_HOOK_Sash = 41250,
  CHOOSECELL_DEFAULT_WIDTH = 420,    // dialog units, when no size is known
  CHOOSECELL_DEFAULT_HEIGHT = 240,
};

// The items the selector shows at a window width (dialog units).
typedef struct DRAFT_CHOOSECELL_LAYOUT {
  bool libraryLabel;   // "Cell Library:" on the library combo box
  bool browseButton;   // push button 34402 beside it
  bool filterPopup;    // pop-up icon 55001 of the filter row
  bool clearIcon;      // icon 39145 that clears the filter
} DRAFT_CHOOSECELL_LAYOUT;

enum { DRAFTCHOOSECELL_PREVIEW_SIDE = 128 };

// The preview grid over an area (pixels): columns, rows of the list, the row pitch, the rows that
// fit, and where it starts.
typedef struct DRAFT_CHOOSECELL_GRID {
  int columns, rows, rowPitch, visibleRows;
  bool scrollBar;     // not every cell fits
  int position;       // first visible row
  int firstCell;      // columns x position
  int scrollMax;      // max(rows - visible rows, 1)
} DRAFT_CHOOSECELL_GRID;

// The selector's layout in dialog units for a window of W x H with the sash at sashX (list mode).
typedef struct DRAFT_CHOOSECELL_PLACES {
  int sashX, listWidth, comboX, comboWidth, buttonX, filterPopupX, filterTextX, filterTextWidth;
  int filterRowY, listY, visibleListRows, column1, column2;
} DRAFT_CHOOSECELL_PLACES;

extern "C" {

// The filter history (combo box 38056) is kept in the settings resource file, which the
// product's start-up knows how to find: it hands its locator over (0 found, 1 missing, else an
// error; the path holds 512 characters).
QV_EXPORT void draftChooseCell_setSettingsRscLocator(int (*locate)(WCharP path));

QV_EXPORT DRAFT_CHOOSECELL_LAYOUT draftChooseCell_layout(int widthUnits, bool showCellLib, bool showFilter);
// The preview folder of a cell cache file: its path without the extension ("" for none).
QV_EXPORT bool draftChooseCell_previewFolder(WCharCP cacheFile, std::u16string* folder);
// A cell's cached picture can be reused: it exists and is strictly newer than the library file.
QV_EXPORT bool draftChooseCell_previewIsFresh(WCharCP pngFile, WCharCP libraryFile);
// The cached picture of a cell: "<cell>.png" in the preview folder of the cache file.
QV_EXPORT bool draftChooseCell_previewFile(WCharCP cacheFile, WCharCP cellName, std::u16string* file);
// Stores a rendered picture (row-planar RGB, side x side) as the cell's PNG, making the preview
// folder when missing. 0, or 32768.
QV_EXPORT int draftChooseCell_storePreview(WCharCP cacheFile, WCharCP cellName, UInt8 const* rgb, int side);
// Reads the cell's cached picture scaled to side x side into *rgb (host heap) when it is
// strictly newer than the library; 32768 (nothing read) otherwise.
QV_EXPORT int draftChooseCell_loadPreview(WCharCP cacheFile, WCharCP libraryFile, WCharCP cellName, int side, UInt8** rgb);
// Writes the selector's settings of the record, with the selected cell, to settingsFile (UTF-8,
// one "Cell_Selector_Settings" element, attributes in their fixed order); 0 or 32768.
QV_EXPORT int draftChooseCell_writeSettingsFile(WCharCP settingsFile, WCharCP selectedCell);
// Reads them back: "CellLibrary" only when any library is allowed, "CellName" (into
// selectedCell, 255 characters) only when any cell is allowed, the window size only when not
// docked, the other integers always; a missing attribute leaves its field. 0, or 32768 with the
// record unchanged when the file does not load.
QV_EXPORT int draftChooseCell_readSettingsFile(WCharCP settingsFile, bool docked, WCharP selectedCell);
// Deletes this library's picture cache: its cell cache file and its preview folder, nothing
// else. 32768 for an empty path.
QV_EXPORT int draftChooseCell_clearPictureCache(WCharCP cacheFile);
// Grid geometry for a rectangle of rectWidth x rectHeight pixels, nameHeight 0 when no space is
// reserved for names, wanted the scroll position asked for.
QV_EXPORT DRAFT_CHOOSECELL_GRID draftChooseCell_gridGeometry(int rectWidth, int rectHeight, int numCells, int cellSide,
                                                             int gap, int nameHeight, int wanted);
// The scroll position after a mouse wheel turn, kept within [0, max].
QV_EXPORT int draftChooseCell_wheel(int position, int wheelDelta, int increment, int max);
// The selector's layout in dialog units for a window of W x H with the sash at sashX (list mode).
QV_EXPORT DRAFT_CHOOSECELL_PLACES draftChooseCell_places(int width, int height, int sashX, bool gridMode, bool showCellLib,
                                                         bool showFilter);


// ---- the dialog ----
// Opens the selector for a cell feature (or any cell of any library without one), or refreshes
// it when open; selects the matching row, starts placement and draws the grid.
QV_EXPORT int draftChooseCell_openDialog(QVLIB_SYMBOLOGYFEATURE* feature);
// The open selector (or null) and, when asked, its list box's string list.
QV_EXPORT MSDialogP draftChooseCellHooks_getDialog(StringListP* list);
// Refills the two-column (name, description) list with the library's cells sorted by name,
// keeping the rows whose name (mode bit 1) or description (bit 2) holds the filter text without
// regard to case (every row with neither bit). 32768, the list untouched, for a missing list or
// an empty or missing library.
QV_EXPORT int draftChooseCellHooks_buildCells(StringListP list, WCharCP library, WCharCP filterText, int filterMode);
// Takes the first cell of the library matching pattern at the level as the selected name and,
// unless any cell is allowed and a row is selected already, selects and scrolls to the first row
// that matches, taking its description.
QV_EXPORT int draftChooseCellHooks_getSelection(MSDialogP db, WCharCP pattern, char* selectedName, int wildcardLevel,
                                                char* description, bool anyCellAllowed);
QV_EXPORT int draftChooseCellHooks_updateCellLib(MSDialogP db, WCharCP library);
QV_EXPORT int draftChooseCellHooks_updateListBox(MSDialogP db);
QV_EXPORT int draftChooseCellHooks_updateDialog(MSDialogP db);
// Lays the items out for a window of width x height pixels.
QV_EXPORT int draftChooseCellHooks_resize(MSDialogP db, int widthPixels, int heightPixels);
QV_EXPORT int draftChooseCell_setDisplayedItems(MSDialogP db);
// Sets the active scale from the feature, sends the active-cell and place-cell key-ins for the
// selected cell and queues the list's focus. Always 32768.
QV_EXPORT int draftChooseCellHooks_startCellPlacement(int featureId);
QV_EXPORT int draftChooseCell_libraryChanged(MSDialogP db);
// Draws the preview grid over the list area (content pixels).
QV_EXPORT int draftChooseCell_drawMultipleCells(MSDialogP db, BSIRect const* listBoxRect);
QV_EXPORT int draftChooseCell_redrawSingleCellIcon(MSDialogP db, RawItemHdr* previewItem);
QV_EXPORT void draftChooseCell_freeAllImages(void);
// The per-library settings file, found through the library's cell cache entry of the cell.
QV_EXPORT int draftChooseCell_getSettingsFileName(WCharCP library, WCharCP cell, int wildcardLevel, std::u16string* file);
QV_EXPORT int draftChooseCell_loadSettings(WCharCP library, WCharCP selectedCell, int wildcardLevel);
QV_EXPORT int draftChooseCell_saveSettings(WCharCP library, WCharCP selectedCell, int wildcardLevel);
// The balloon of a preview: name, description and, for a cell the feature does not allow, why.
QV_EXPORT int draftChooseCell_cellBalloonText(std::u16string* out, WCharCP name, WCharCP description, bool enabled);
// The grid's previews now: how many are loaded, and the picture of a row (null when none).
QV_EXPORT int draftChooseCell_previewCount(void);
QV_EXPORT UInt8 const* draftChooseCell_rowPicture(int row);

// Draws the named cell into a window rectangle (pixels): fitted 2 pixels in, or with fourViews
// the top, isometric, front and right views in the four quadrants, each edged; fillBackground
// clears the rectangle first. The first drawing status that failed, else 0.
QV_EXPORT int draftChooseCell_drawCellDetail(MSDialogP window, BSIRect const* rect, WCharCP cellName, bool fourViews,
                                             bool fillBackground);

QV_EXPORT void draftChooseCellHooks_dialog(DialogMessage* dmP);
QV_EXPORT void draftChooseCellHooks_comboBox(DialogItemMessage* dimP);
QV_EXPORT void draftChooseCellHooks_generic(DialogItemMessage* dimP);
QV_EXPORT void draftChooseCellHooks_icon(DialogItemMessage* dimP);
QV_EXPORT void draftChooseCellHooks_sash(DialogItemMessage* dimP);

}  // extern "C"
