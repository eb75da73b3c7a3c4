// What a headless dialog shows: the one font metric of the dialog manager, drawing into dialog
// windows (recorded, so tests can read what was drawn where), element descriptors drawn into a
// dialog rectangle, and the picture of an open dialog as a PNG file.
//
// Font metric: a line of the dialog font is DIALOGMGR_FONT_HEIGHT pixels and 12 dialog
// coordinates, so pixels = dialog coordinates x 5 / 4 (rounded half away from zero) and back
// x 4 / 5. A character is 3 pixels wide (i j l . , : ; ' ! | space), 10 (m w M W), 8 (other
// capitals and digits) or 6 (everything else), so string widths are exact in tests.
//
// List rows in pictures draw each cell's background colour, its icon as a small frame before its
// text (filled with the icon's override colours where the cell has them), and its text in the
// cell's menu colour (host/listmodel/ListModel.h).
//
// Drawing: the window calls below draw in pixel coordinates of the dialog's content, with the
// window palette (DIALOGMGR_COLOR_*; 0..7 fixed colours, 8..253 a grey ramp). Each call is kept
// in the dialog's drawing record with the item being drawn (the item whose draw message is
// running, else none); an item's calls are dropped when it is drawn again.
#pragma once

#include "host/dgn/mdlElmdscr.h"
#include "host/dialogmgr/DialogMgr.h"

enum : int {
  DIALOGMGR_FONT_HEIGHT = 15,
  DIALOGMGR_TITLE_HEIGHT = 20,   // the title band above the content in pictures
  DIALOGMGR_COLOR_BLACK = 0,
  DIALOGMGR_COLOR_BLUE = 1,
  DIALOGMGR_COLOR_GREEN = 2,
  DIALOGMGR_COLOR_RED = 3,
  DIALOGMGR_COLOR_YELLOW = 4,
  DIALOGMGR_COLOR_VIOLET = 5,
  DIALOGMGR_COLOR_ORANGE = 6,
  DIALOGMGR_COLOR_WHITE = 7,
  DIALOGMGR_COLOR_DARKGREY = 10,
  DIALOGMGR_COLOR_BACKGROUND = 254,
  DIALOGMGR_COLOR_SELECTION = 255,
};

// Kinds of the drawing record.
enum : int {
  DIALOGMGR_DRAW_RECTFILL = 1,
  DIALOGMGR_DRAW_RECTFRAME = 2,
  DIALOGMGR_DRAW_LINES = 3,
  DIALOGMGR_DRAW_TEXT = 4,
  DIALOGMGR_DRAW_IMAGE = 5,
  DIALOGMGR_DRAW_ICON = 6,
  DIALOGMGR_DRAW_ELEMENT = 7,   // one stroked element of a descriptor: a polyline
};

extern "C" {

// ---- the font metric ----
int mdlDialog_fontGetCurHeight(MSDialogP db);
// Width in pixels of the text in the dialog font (font is accepted, unused).
int mdlDialog_stringWidth(MSDialogP db, int font, WCharCP text);
int mdlDialog_toPixels(MSDialogP db, int dialogCoordinate);
int mdlDialog_toDCoord(MSDialogP db, int pixels);
// The item's extent in content pixels (origin and corner inclusive).
int dialogMgr_itemRectPixels(BSIRect* rect, DialogItem* item);

// ---- drawing ----
// The colour index of the window background; the RGB of a palette index (0xRRGGBB).
int mdlWindow_backgroundColorGet(MSDialogP db);
UInt32 dialogMgr_paletteRgb(int color);
// The RGB of a host menu colour (0..16; 0 for another index): 0 text, 1 background, 2 and 3 the
// light and dark edges, 4 the flagged text (dark red), 5 the dimmed text (grey), 6 the selected
// row, 7 the selected text (white), 8..16 a blue, green, red, yellow, violet, orange, dark grey,
// light grey and cyan.
UInt32 dialogMgr_menuColorRgb(int menuColor);
// The ink of a list cell's text in pictures: while selected its selected-text colour when that
// has at least a 4.5:1 contrast with the selection colour, else white (also when it has none);
// the dimmed grey when it or its row is disabled; else its text colour (black when it has none),
// on a background colour of the cell's own only where that contrast holds there, else black or
// white, whichever contrasts more.
UInt32 dialogMgr_listCellInk(ListCellP cell, BoolInt selected);
// The contrast ratio of two colours (0xRRGGBB) by their relative luminance: 1 (equal) to 21
// (black on white).
double dialogMgr_contrastRatio(UInt32 a, UInt32 b);
// The line colour, style and weight of later frames and lines (style and weight recorded only).
int mdlWindow_lineStyleSet(MSDialogP db, int color, int style, int weight);
int mdlWindow_rectFill(MSDialogP db, BSIRect const* rect, int color);
int mdlWindow_rectDraw(MSDialogP db, BSIRect const* rect);
int mdlWindow_lineDraw(MSDialogP db, Point2d const* points, int count);
int mdlWindow_textDraw(MSDialogP db, WCharCP text, int x, int y, int color);
// A raised (or sunken) edge around the rectangle: its top and left edges in the light edge colour
// and its bottom and right in the dark one (the other way round when sunken).
int dialogMgr_drawBevel(MSDialogP db, BSIRect const* rect, BoolInt raised);
// RGB data in the image library's row-planar layout (rowLength pixels a row) drawn into the
// rectangle, cut to the clip rectangle (null: none).
int mdlWindow_rgbDataDraw(MSDialogP db, BSIRect const* rect, UInt8 const* rgb, int rowLength, BSIRect const* clip);
// An icon resource at a point: drawn as its frame in the foreground colour (the host holds no
// icon pictures); the id is kept in the record's text.
int mdlWindow_iconDraw(MSDialogP db, int x, int y, int iconId, int foreground, int background, BSIRect const* clip,
                       int mode);
// Draws a descriptor (its chain and components) into the rectangle: the box origin..origin +
// delta of the top view (rotation: null or identity; other rotations turn the points first) is
// fitted into the rectangle keeping its proportions, and every element is stroked into a
// polyline in its colour (a text element is kept with its string and shows as that text).
// viewFlags (two words, may be null) and the host arguments are kept.
// With frame the rectangle is outlined. 32768 for null arguments or an empty box.
int mdlElmdscr_extendedDisplayToWindow(MSDialogP db, BSIRect const* rect, UInt32 const* viewFlags,
                                       MSElementDescrCP descr, RotMatrix const* rotation, DPoint3d const* origin,
                                       DPoint3d const* delta, BoolInt is3d, int colorOverride, int reserved,
                                       BoolInt frame, int reserved2);

// ---- the drawing record ----
typedef struct DialogMgrDrawOp {
  int kind;          // DIALOGMGR_DRAW_*
  int itemId;        // the item drawn (0 outside a draw message)
  UInt32 itemType;
  BSIRect bounds;    // content pixels
  UInt32 rgb;        // 0xRRGGBB
  int pointCount;    // lines and elements
  WCharCP text;      // text drawn, or the icon id; owned by the record
} DialogMgrDrawOp;
int dialogMgr_drawOpCount(MSDialogP db);
BoolInt dialogMgr_getDrawOp(MSDialogP db, int index, DialogMgrDrawOp* out);
// The bounding box of the pixels the record's calls for itemId (-1: all) set, rendered alone;
// 32768 when they set none.
int dialogMgr_drawnBounds(MSDialogP db, int itemId, BSIRect* out);

// ---- pictures ----
// The pixels of the rectangle (content pixels, at most 4096 a side) as the dialog's drawing
// record shows them over the window background: row-planar RGB (mdlImage.h) on the host heap in
// *rgb. 32768 (and *rgb null) for a closed dialog or an empty rectangle.
int dialogMgr_captureRgb(MSDialogP db, BSIRect const* rect, UInt8** rgb);
// Writes the picture of the open dialog: title band, items at their extents with labels,
// values and list rows, tab pages, and the drawing record. Written to a temporary name and
// renamed, so a failure leaves no half-written file. 32768 for a closed dialog or a file that
// cannot be written.
int dialogMgr_writePng(MSDialogP db, WCharCP path);
// The function behind the host's key-in: the open dialog of that id (0: the one opened last).
int dialogMgr_writePngOfOpenDialog(int dialogId, WCharCP path);

}  // extern "C"
