// draftChooseCell: the cell selector's per-library files and layout rules. Each cell library has
// a cell cache file in the cache folder; its preview folder is that path without the extension
// and holds one 128 x 128 "<cell>.png" per cell and the selector's "settings.xml".
#pragma once

#include <string>

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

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
// Whether the selector draws cell names with the previews (kept with the per-library settings).
// Grid geometry for a rectangle of rectWidth x rectHeight pixels, nameHeight 0 when no space is
// reserved for names, wanted the scroll position asked for.
QV_EXPORT DRAFT_CHOOSECELL_GRID draftChooseCell_gridGeometry(int rectWidth, int rectHeight, int numCells, int cellSide,
                                                             int gap, int nameHeight, int wanted);
// The scroll position after a mouse wheel turn, kept within [0, max].
QV_EXPORT int draftChooseCell_wheel(int position, int wheelDelta, int increment, int max);
QV_EXPORT DRAFT_CHOOSECELL_PLACES draftChooseCell_places(int width, int height, int sashX, bool gridMode, bool showCellLib,
                                                         bool showFilter);
QV_EXPORT bool draftChooseCell_showCellName(void);
QV_EXPORT void draftChooseCell_setShowCellName(bool show);

}  // extern "C"
