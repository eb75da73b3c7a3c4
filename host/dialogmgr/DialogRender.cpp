// The font metric, the drawing record of dialog windows, element descriptors drawn into dialog
// rectangles, and pictures of open dialogs rendered with cairo.
//
// The record is the truth tests read: every window call appends one operation in content
// pixels; the picture replays the record over the items. Rendering never changes a dialog.
#include "host/dialogmgr/DialogRender.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <unistd.h>

#include "host/color/mdlColor.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dialogmgr/DialogGlyphs.h"
#include "host/dialogmgr/DialogMgrInternal.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"

namespace dlgmgr {
namespace {

// Drawing state held once for the whole process, not per dialog: a line colour set through one
// window also applies to lines drawn in another. resetDrawing replaces it as a whole.
struct State {
  int lineColor = DIALOGMGR_COLOR_BLACK;
  std::deque<std::u16string> texts;   // texts handed out by dialogMgr_getDrawOp
};

State& state() {
  static State s;
  return s;
}

// Rounds to the nearest integer with halves going away from zero, by rounding the magnitude and
// putting the sign back. With a = 50 and b = 4 it computes (100 + 4) / 8 = 13 for 12.5, and a =
// -50 gives -13. The divisor must be positive.
int roundDiv(long long a, long long b) {
  long long q = (std::llabs(a) * 2 + b) / (2 * b);
  return static_cast<int>(a < 0 ? -q : q);
}

// Advance of one character in pixels. The narrow and wide sets are tested before the capital and
// digit range, so M and W get 10 rather than 8. Layout, recorded text bounds and the painted
// glyphs all use these numbers, so changing one shifts all three together.
int charWidth(char16_t c) {
  if (std::u16string_view(u"ijl.,:;'!| ").find(c) != std::u16string_view::npos) return 3;
  if (std::u16string_view(u"mwMW").find(c) != std::u16string_view::npos) return 10;
  if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return 8;
  return 6;
}

// Sum of the advances with no kerning: "Mi 1" is 10 + 3 + 3 + 8 = 24. An empty text is 0 wide,
// which is why callers that need a real rectangle raise it to 1.
int textWidth(std::u16string_view t) {
  int w = 0;
  for (char16_t c : t) w += charWidth(c);
  return w;
}

// Appends an operation and stamps it with the item being drawn, if there is one. That stamp is
// what clearItemDrawing and dialogMgr_drawnBounds later select by. Callers finish filling the
// returned record before they append another, since growing the container may move its records.
DrawOp& add(Dialog& d, int kind) {
  d.drawing.emplace_back();
  DrawOp& op = d.drawing.back();
  op.kind = kind;
  if (d.drawingItem) {
    op.itemId = d.drawingItem->di.id;
    op.itemType = d.drawingItem->di.type;
  }
  return op;
}

// Puts the corners in order so that origin is the smaller on both axes. The code after it relies
// on this when it computes sizes as corner - origin + 1.
BSIRect normal(BSIRect r) {
  if (r.cornerX < r.originX) std::swap(r.cornerX, r.originX);
  if (r.cornerY < r.originY) std::swap(r.cornerY, r.originY);
  return r;
}

// ---- cairo ----

void setRgb(cairo_t* cr, UInt32 rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// Both corners belong to the rectangle, hence the + 1: x0 = 0 and x1 = 9 paint ten pixels. Equal
// corners paint a single row or column, which the separator uses.
void fillRect(cairo_t* cr, int x0, int y0, int x1, int y1, UInt32 rgb) {
  setRgb(cr, rgb);
  cairo_rectangle(cr, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
  cairo_fill(cr);
}

// A line one pixel wide is centred on its path, so the half-pixel shift places it exactly on a
// pixel row or column instead of across two. The size has no + 1 because the path runs between the
// centres of the first and last pixels.
void frameRect(cairo_t* cr, int x0, int y0, int x1, int y1, UInt32 rgb) {
  setRgb(cr, rgb);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, x0 + 0.5, y0 + 0.5, x1 - x0, y1 - y0);
  cairo_stroke(cr);
}

// Text in the built-in glyphs, each centred in its advance of the font metric; characters
// outside printable ASCII show as a box.
void text(cairo_t* cr, std::u16string_view t, int x, int baseline, UInt32 rgb) {
  setRgb(cr, rgb);
  for (char16_t c : t) {
    int advance = charWidth(c);
    // The glyph cell is 6 pixels wide, so an advance of 10 starts it 2 pixels in, 8 starts it 1
    // in, and 3 starts it 1 pixel to the left, as integer division gives (3 - 6) / 2 = -1. The ten
    // rows reach from baseline - 8 to baseline + 1.
    int left = x + (advance - 6) / 2, top = baseline - 8;
    if (c >= 32 && c < 127) {
      // The table starts at the space character, so the index is c - 32. In each row bit 5 is the
      // leftmost pixel and bit 0 the rightmost. The set pixels of a glyph gather in one path and
      // are filled together.
      const UInt8* rows = kGlyphs[c - 32];
      for (int y = 0; y < 10; ++y)
        for (int b = 0; b < 6; ++b)
          if (rows[y] & (1 << (5 - b))) cairo_rectangle(cr, left + b, top + y, 1, 1);
      cairo_fill(cr);
    } else {
      cairo_set_line_width(cr, 1);
      cairo_rectangle(cr, left + 1.5, top + 1.5, 3, 6);
      cairo_stroke(cr);
    }
    x += advance;
  }
}

// Paints one recorded operation in the current coordinate system of cr. Callers translate first,
// for a title bar, a panel corner or a captured rectangle, so the record itself stays in content
// pixels. A kind that has no case paints nothing.
void replay(cairo_t* cr, const DrawOp& op) {
  switch (op.kind) {
    case DIALOGMGR_DRAW_RECTFILL:
      fillRect(cr, op.bounds.originX, op.bounds.originY, op.bounds.cornerX, op.bounds.cornerY, op.rgb);
      break;
    case DIALOGMGR_DRAW_RECTFRAME:
    case DIALOGMGR_DRAW_ICON:
      frameRect(cr, op.bounds.originX, op.bounds.originY, op.bounds.cornerX, op.bounds.cornerY, op.rgb);
      break;
    case DIALOGMGR_DRAW_LINES:
    case DIALOGMGR_DRAW_ELEMENT:
      if (op.points.empty()) break;
      // A text element is painted as its string, with the bottom of its mapped outline as the
      // baseline; the outline points remain in the record but are not stroked.
      if (op.kind == DIALOGMGR_DRAW_ELEMENT && !op.text.empty()) {
        text(cr, op.text, op.bounds.originX, op.bounds.cornerY, op.rgb);
        break;
      }
      setRgb(cr, op.rgb);
      cairo_set_line_width(cr, 1);
      cairo_move_to(cr, op.points[0].first + 0.5, op.points[0].second + 0.5);
      for (size_t k = 1; k < op.points.size(); ++k) cairo_line_to(cr, op.points[k].first + 0.5, op.points[k].second + 0.5);
      // A path of a single point has no length and would leave no mark with cairo's default butt
      // caps, so it is stretched by one pixel.
      if (op.points.size() == 1) cairo_line_to(cr, op.points[0].first + 1.5, op.points[0].second + 0.5);
      cairo_stroke(cr);
      break;
    case DIALOGMGR_DRAW_TEXT:
      // The bounds made by mdlWindow_textDraw are one font height tall, and the baseline lies 3
      // pixels above their last row, which leaves room for descenders.
      text(cr, op.text, op.bounds.originX, op.bounds.cornerY - 3, op.rgb);
      break;
    case DIALOGMGR_DRAW_IMAGE: {
      int w = op.imageWidth, h = op.imageHeight;
      cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
      // Cairo requires a flush before the pixels are written directly and
      // cairo_image_surface_mark_dirty afterwards; without them it may work from stale contents.
      cairo_surface_flush(img);
      unsigned char* data = cairo_image_surface_get_data(img);
      int stride = cairo_image_surface_get_stride(img);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // Each stored row holds its red bytes, then its green, then its blue. With w = 4, row y
          // starts at 12 * y, with red at 0 to 3, green at 4 to 7 and blue at 8 to 11.
          const UInt8* row = op.rgbData.data() + static_cast<size_t>(3 * w * y);
          // An RGB24 pixel is a 32-bit word in native byte order with red in bits 16 to 23, so it
          // is built as a number and copied whole. Rows advance by the stride, which can be larger
          // than 4 * w.
          UInt32 px = (UInt32(row[x]) << 16) | (UInt32(row[w + x]) << 8) | row[2 * w + x];
          std::memcpy(data + y * stride + 4 * x, &px, 4);
        }
      cairo_surface_mark_dirty(img);
      // The save and restore pair keeps the clip and the image source from leaking into the
      // operations replayed after this one.
      cairo_save(cr);
      cairo_rectangle(cr, op.bounds.originX, op.bounds.originY, op.bounds.cornerX - op.bounds.originX + 1,
                      op.bounds.cornerY - op.bounds.originY + 1);
      cairo_clip(cr);
      cairo_set_source_surface(cr, img, op.bounds.originX, op.bounds.originY);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(img);
      break;
    }
  }
}

constexpr UInt32 kBackground = 0xD4D0C8, kField = 0xFFFFFF, kInk = 0x000000, kGreyInk = 0x808080,
                 kSelection = 0x3060C0, kButton = 0xE4E0D8;
// A selected row's text keeps its own selected-text colour only where it stays legible on the
// selection: at least the 4.5:1 contrast of ordinary text; else it is the host's white.
constexpr UInt32 kSelectedInk = 0xFFFFFF;
constexpr double kLegibleContrast = 4.5;
constexpr int kListIconWidth = 12;   // an icon's frame and the gap after it

// One item at its extent (content pixels).
void drawItem(cairo_t* cr, Dialog& d, Item& it) {
  // A hidden item returns before anything is painted, so the children of a hidden tab list and the
  // panel of a hidden container do not show either.
  if (!it.visible) return;
  BSIRect r{};
  itemRectPixels(it, &r);
  int x0 = r.originX, y0 = r.originY, x1 = r.cornerX, y1 = r.cornerY;
  // Being disabled wins over an item's own text colour. A negative textColor means none was set
  // and gives black; other values are looked up in the menu colours, not in the palette that the
  // window calls use.
  UInt32 ink = !it.enabled ? kGreyInk : it.textColor >= 0 ? dialogMgr_menuColorRgb(it.textColor) : kInk;
  // Baseline that centres a line of glyphs vertically. For y0 = 0 and y1 = 20 it is 14, so the
  // glyph rows cover 6 to 15.
  int mid = (y0 + y1) / 2 + 4;
  std::u16string value = itemDisplayText(it);
  auto labelLeft = [&] {
    // The label ends 4 pixels before the item's left edge, so it lies outside the item's own
    // rectangle and needs free space there.
    if (!it.label.empty()) text(cr, it.label, x0 - textWidth(it.label) - 4, mid, ink);
  };
  switch (it.di.type) {
    case RTYPE_Text:
    case RTYPE_ComboBox:
    case RTYPE_OptionButton:
      labelLeft();
      fillRect(cr, x0, y0, x1, y1, it.di.type == RTYPE_OptionButton ? kButton : kField);
      frameRect(cr, x0, y0, x1, y1, kGreyInk);
      text(cr, value, x0 + 3, mid, ink);
      if (it.di.type != RTYPE_Text) {
        setRgb(cr, ink);
        cairo_move_to(cr, x1 - 10, y0 + 5);
        cairo_line_to(cr, x1 - 4, y0 + 5);
        cairo_line_to(cr, x1 - 7, y0 + 9);
        cairo_close_path(cr);
        cairo_fill(cr);
      }
      break;
    case RTYPE_SpinBox: {
      // A number field with its up and down arrows at the right edge.
      labelLeft();
      fillRect(cr, x0, y0, x1, y1, kField);
      frameRect(cr, x0, y0, x1, y1, kGreyInk);
      // The arrow strip starts 9 pixels before the right edge, but never left of the frame, so a
      // very narrow field still keeps its border.
      const int ax = std::max(x0 + 1, x1 - 9);
      fillRect(cr, ax, y0 + 1, x1 - 1, y1 - 1, kButton);
      text(cr, value, x0 + 3, mid, ink);
      setRgb(cr, ink);
      const int ym = (y0 + y1) / 2;
      cairo_move_to(cr, ax + 1, ym - 1);
      cairo_line_to(cr, x1 - 2, ym - 1);
      cairo_line_to(cr, (ax + x1) / 2, y0 + 2);
      cairo_close_path(cr);
      // Both arrows are closed subpaths of one path, so the single fill below paints them
      // together.
      cairo_move_to(cr, ax + 1, ym + 1);
      cairo_line_to(cr, x1 - 2, ym + 1);
      cairo_line_to(cr, (ax + x1) / 2, y1 - 2);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    }
    case RTYPE_MultilineText: {
      labelLeft();
      fillRect(cr, x0, y0, x1, y1, kField);
      frameRect(cr, x0, y0, x1, y1, kGreyInk);
      size_t start = 0;
      int line = 0;
      // The comparison is <= so that an empty value, or one ending in a newline, still passes
      // through once with an empty row. "a\nb" gives rows "a" and "b"; the loop leaves when no
      // newline follows or when the next baseline would fall below the item.
      while (start <= value.size()) {
        size_t nl = value.find(u'\n', start);
        std::u16string row = value.substr(start, nl == std::u16string::npos ? std::u16string::npos : nl - start);
        int base = y0 + DIALOGMGR_FONT_HEIGHT * (line + 1) - 3;
        if (base > y1) break;
        text(cr, row, x0 + 3, base, ink);
        ++line;
        if (nl == std::u16string::npos) break;
        start = nl + 1;
      }
      break;
    }
    case RTYPE_ToggleButton:
    case RTYPE_RadioButton: {
      int s = 11, bx = x0, by = (y0 + y1) / 2 - s / 2;
      fillRect(cr, bx, by, bx + s - 1, by + s - 1, kField);
      frameRect(cr, bx, by, bx + s - 1, by + s - 1, ink);
      // With a box of 11 pixels the mark covers bx + 3 to bx + 7, a 5 by 5 square in the middle.
      // Any nonzero value counts as set.
      if (it.value.asLong()) fillRect(cr, bx + 3, by + 3, bx + s - 4, by + s - 4, ink);
      text(cr, it.label, bx + s + 4, mid, ink);
      break;
    }
    case RTYPE_PushButton:
    case RTYPE_PushButtonX:
      fillRect(cr, x0, y0, x1, y1, kButton);
      frameRect(cr, x0, y0, x1, y1, ink);
      // The default button is told apart by a second frame one pixel inside the first.
      if (it.raw.attributes & DITEM_ATTR_DEFAULTBUTTON) frameRect(cr, x0 + 1, y0 + 1, x1 - 1, y1 - 1, ink);
      text(cr, it.label, (x0 + x1) / 2 - textWidth(it.label) / 2, mid, ink);
      break;
    case RTYPE_Label:
      text(cr, it.label, x0, mid, ink);
      break;
    case RTYPE_GroupBox:
      // The frame starts 6 pixels below the item's top so that the label can sit across its upper
      // edge. The background patch painted next interrupts that edge behind the label, and has to
      // come after the frame.
      frameRect(cr, x0, y0 + 6, x1, y1, kGreyInk);
      if (!it.label.empty()) {
        fillRect(cr, x0 + 6, y0, x0 + 10 + textWidth(it.label), y0 + 12, kBackground);
        text(cr, it.label, x0 + 8, y0 + 10, ink);
      }
      break;
    case RTYPE_Separator:
      fillRect(cr, x0, (y0 + y1) / 2, x1, (y0 + y1) / 2, kGreyInk);
      break;
    case RTYPE_ScrollBar:
    case RTYPE_Sash:
      fillRect(cr, x0, y0, x1, y1, kButton);
      frameRect(cr, x0, y0, x1, y1, kGreyInk);
      break;
    case RTYPE_Generic:
    case RTYPE_IconPopup:
      frameRect(cr, x0, y0, x1, y1, kGreyInk);
      break;
    case RTYPE_ListBox:
    case RTYPE_Tree: {
      labelLeft();
      fillRect(cr, x0, y0, x1, y1, kField);
      frameRect(cr, x0, y0, x1, y1, kGreyInk);
      int rowH = DIALOGMGR_FONT_HEIGHT;
      int y = y0 + 1;
      bool headings = false;
      for (const Column& c : it.columns) headings |= !c.heading.empty();
      std::vector<int> colX;
      int cx = x0 + 3;
      // Gives each column its left edge, and makes at least one entry even when no columns are
      // defined, so a plain list or tree still has a place for its text. Column widths are dialog
      // coordinates and are converted one at a time.
      for (size_t c = 0; c < std::max<size_t>(1, it.columns.size()); ++c) {
        colX.push_back(cx);
        cx += c < it.columns.size() ? mdlDialog_toPixels(nullptr, it.columns[c].width) : 0;
      }
      // One column with a heading is enough to reserve the heading row; the data rows then start
      // one row height lower.
      if (headings) {
        fillRect(cr, x0 + 1, y, x1 - 1, y + rowH - 1, kButton);
        for (size_t c = 0; c < it.columns.size(); ++c) text(cr, it.columns[c].heading, colX[c], y + rowH - 4, ink);
        y += rowH;
      }
      if (it.di.type == RTYPE_ListBox && it.strList && !it.model) {
        // A string list: nColumns members a row.
        const int perRow = std::max(1, it.nColumns);
        // Integer division drops an incomplete last row: 7 members at 3 a row make 2 rows, and the
        // seventh is not shown. Member row * perRow + c is the cell in column c.
        const int rows = mdlStringList_size(it.strList) / perRow;
        // Drawing starts at the scrolled top row and stops before a row that would not fit whole
        // above the bottom edge.
        for (int row = it.topRow; row < rows && y + rowH <= y1; ++row, y += rowH) {
          bool sel = it.selected.count({row, 0}) > 0;
          // The selection bar must be painted before the row's texts, or it would cover them.
          if (sel) fillRect(cr, x0 + 1, y, x1 - 1, y + rowH - 1, kSelection);
          for (int c = 0; c < perRow && static_cast<size_t>(c) < colX.size(); ++c) {
            WCharCP t = nullptr;
            mdlStringList_getMember(&t, nullptr, it.strList, row * perRow + c);
            text(cr, t ? t : u"", colX[static_cast<size_t>(c)], y + rowH - 4, sel ? 0xFFFFFF : ink);
          }
        }
      } else if (it.di.type == RTYPE_ListBox) {
        int rows = mdlListModel_getRowCount(it.model);
        for (int row = it.topRow; row < rows && y + rowH <= y1; ++row, y += rowH) {
          bool sel = it.selected.count({row, 0}) > 0;
          if (sel) fillRect(cr, x0 + 1, y, x1 - 1, y + rowH - 1, kSelection);
          for (int c = 0; c < it.nColumns && static_cast<size_t>(c) < colX.size(); ++c) {
            ListCellP cell = mdlListModel_getCellAtIndexes(it.model, row, c);
            WCharCP t = nullptr;
            mdlListCell_getDisplayText(cell, &t);
            // A disabled list greys every cell. Otherwise the colour comes from the cell and its
            // selection state, and the item's own text colour is not used for model rows.
            UInt32 cellInk = it.enabled ? dialogMgr_listCellInk(cell, sel) : kGreyInk;
            const int back = mdlListCell_getBackgroundColor(cell);
            // A selected row keeps its selection bar, so the cell's own background is left out
            // there.
            if (!sel && back != LISTCELL_COLOR_Default) {
              // The cell's own background over its column (the ink is chosen legible on it).
              const size_t k = static_cast<size_t>(c);
              // The fill begins 2 pixels before the column's text and ends 4 before the next
              // column's. With columns at x0 + 3 and x0 + 53 the first covers x0 + 1 to x0 + 49
              // and the second starts at x0 + 51, which leaves one pixel between them. The last
              // column runs to the frame.
              const int right = k + 1 < colX.size() ? colX[k + 1] - 4 : x1 - 1;
              const UInt32 backRgb = dialogMgr_menuColorRgb(back);
              fillRect(cr, std::max(x0 + 1, colX[k] - 2), y, std::min(x1 - 1, right), y + rowH - 1, backRgb);
            }
            int tx = colX[static_cast<size_t>(c)] + mdlListCell_getPixelIndent(cell);
            Int32 icon = 0;
            mdlListCell_getIcon(cell, &icon, nullptr, nullptr);
            // Zero means no icon, and the text then starts at the indent. Otherwise a 9 by 9 frame
            // stands in for the picture and the text moves right by kListIconWidth.
            if (icon != 0) {
              // An icon with colour overrides shows its picture's colour over its background.
              Int32 fore = LISTCELL_RGB_None, under = LISTCELL_RGB_None;
              mdlListCell_getIconColorOverrides(cell, &fore, &under);
              if (under != LISTCELL_RGB_None) fillRect(cr, tx, y + 3, tx + 8, y + 11, UInt32(under));
              if (fore != LISTCELL_RGB_None) fillRect(cr, tx + 2, y + 5, tx + 6, y + 9, UInt32(fore));
              frameRect(cr, tx, y + 3, tx + 8, y + 11, fore != LISTCELL_RGB_None ? UInt32(fore) : cellInk);
              tx += kListIconWidth;
            }
            text(cr, t ? t : u"", tx, y + rowH - 4, cellInk);
          }
        }
      } else {
        int rows = mdlDialog_treeGetDisplayRowCount(&it.raw);
        for (int row = 0; row < rows && y + rowH <= y1; ++row, y += rowH) {
          TreeNodeP node = mdlDialog_treeGetDisplayRowNode(&it.raw, row);
          int depth = 0;
          // Counts ancestors but leaves out the topmost one, so direct children of the root have
          // depth 0 and are not indented. Each further level adds 12 pixels.
          for (TreeNodeP p = mdlTreeNode_getParent(node); p && mdlTreeNode_getParent(p); p = mdlTreeNode_getParent(p)) ++depth;
          bool sel = it.treeSelected.count(node) > 0;
          if (sel) fillRect(cr, x0 + 1, y, x1 - 1, y + rowH - 1, kSelection);
          int tx = x0 + 3 + 12 * depth;
          if (mdlTreeNode_getChildCount(node) > 0)
            text(cr, it.expanded.count(node) ? u"-" : u"+", tx, y + rowH - 4, sel ? 0xFFFFFF : ink);
          WCharCP t = nullptr;
          mdlTreeCell_getDisplayText(mdlTreeNode_getCellAtIndex(node, 0), &t);
          // The text starts 10 pixels in whether or not a + or - was drawn, so that leaves and
          // branches of the same depth line up.
          text(cr, t ? t : u"", tx + 10, y + rowH - 4, sel ? 0xFFFFFF : ink);
        }
      }
      break;
    }
    case RTYPE_TabPageList: {
      int tx = x0;
      // The item's value is the index of the active page. An index outside the pages leaves all
      // tabs in the button colour and draws no page content.
      Int64 active = it.value.asLong();
      for (size_t p = 0; p < it.children.size(); ++p) {
        Item& page = *it.children[p];
        int w = textWidth(page.label) + 12;
        fillRect(cr, tx, y0, tx + w, y0 + 16, static_cast<Int64>(p) == active ? kBackground : kButton);
        frameRect(cr, tx, y0, tx + w, y0 + 16, kGreyInk);
        text(cr, page.label, tx + 6, y0 + 12, ink);
        tx += w + 2;
      }
      frameRect(cr, x0, y0 + 16, x1, y1, kGreyInk);
      if (active >= 0 && static_cast<size_t>(active) < it.children.size())
        for (auto& child : it.children[static_cast<size_t>(active)]->children) drawItem(cr, d, *child);
      break;
    }
    case RTYPE_Container:
      // The panel's items and drawing at the container's corner.
      if (Dialog* panel = it.panel; panel && !panel->closed) {
        cairo_save(cr);
        cairo_rectangle(cr, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
        cairo_clip(cr);
        cairo_translate(cr, x0, y0);
        for (auto& child : panel->items) drawItem(cr, *panel, *child);
        for (const DrawOp& op : panel->drawing) replay(cr, op);
        cairo_restore(cr);
      }
      break;
    case RTYPE_MenuBar: {
      fillRect(cr, x0, y0, x1, y1, kButton);
      int tx = x0 + 4;
      for (auto& m : it.children) {
        if (m->subMenu) continue;   // opened from an entry, not from the bar
        text(cr, m->label, tx, mid, m->menuEnabled ? ink : kGreyInk);
        tx += textWidth(m->label) + 12;
      }
      break;
    }
    default:
      break;
  }
}

// Writes the PNG under a temporary name beside the target and then renames it, so a failed write
// leaves an existing picture as it was and a reader does not meet a half-written one. The process
// id keeps processes writing the same path from sharing a temporary name. The temporary file is
// removed on either failure.
int writeSurface(cairo_surface_t* surface, const std::string& path) {
  std::string temp = path + ".tmp" + std::to_string(getpid());
  if (cairo_surface_write_to_png(surface, temp.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::remove(temp.c_str());
    return DIALOGMGR_ERROR;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return DIALOGMGR_ERROR;
  }
  return 0;
}

// Walks a chain of sibling descriptors and appends one operation for each element that yields
// points. An element with children is represented by them through recursion and gets no record
// itself. The map turns an element point into a content pixel, and a colorOverride of zero or more
// replaces the elements' own colours.
void elementOps(Dialog& d, MSElementDescrCP descr, const std::function<std::pair<int, int>(const DPoint3d&)>& map,
                int colorOverride) {
  for (MSElementDescrCP e = descr; e; e = e->h.next) {
    if (e->h.firstElem) {
      elementOps(d, e->h.firstElem, map, colorOverride);
      continue;
    }
    DPoint3d* pts = nullptr;
    int n = 0;
    std::vector<DPoint3d> points;
    if (mdlElmdscr_stroke(&pts, &n, e, 0) == 0 && pts) {
      points.assign(pts, pts + n);
      // The stroker hands over an allocated array, which is copied and then freed here with the
      // matching host function.
      dlmSystem_mdlFree(pts);
    } else {
      DPoint3d box[5];
      // An element that cannot be stroked is tried as text, whose outline is a box of five points.
      // If that fails too, points stays empty and the element leaves no record.
      if (mdlText_extractShape(box, &e->el, -1) == 0) points.assign(box, box + 5);
    }
    if (points.empty()) continue;
    DrawOp& op = add(d, DIALOGMGR_DRAW_ELEMENT);
    if (mdlElement_getType(&e->el) == MSELM_TYPE_Text) {
      // A text element keeps its string in the record and shows as that text.
      WChar string[512] = {};
      if (mdlText_extractStringW(string, 512, &e->el) == 0) op.text = string;
    }
    UInt32 colour = 0, weight = 0;
    Int32 style = 0;
    mdlElement_getSymbology(&colour, &weight, &style, &e->el);
    if (colorOverride >= 0) colour = static_cast<UInt32>(colorOverride);
    RgbColorDef rgb{0, 0, 0};
    UInt32 packed = 0;
    // When the colour cannot be resolved, packed keeps its 0 and the element shows in black.
    if (mdlColor_rgbColorFromRawColor(&rgb, colour, nullptr) == 0)
      packed = (UInt32(rgb.red) << 16) | (UInt32(rgb.green) << 8) | rgb.blue;
    if (packed == 0xFFFFFF) packed = 0;   // white elements show in black on the light window
    op.rgb = packed;
    // The bounds start inside out so that the first point sets all four sides. There is at least
    // one point here, so these limits do not survive into the record.
    op.bounds = BSIRect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const DPoint3d& p : points) {
      auto px = map(p);
      op.points.push_back(px);
      op.bounds.originX = std::min(op.bounds.originX, px.first);
      op.bounds.originY = std::min(op.bounds.originY, px.second);
      op.bounds.cornerX = std::max(op.bounds.cornerX, px.first);
      op.bounds.cornerY = std::max(op.bounds.cornerY, px.second);
    }
  }
}

}  // namespace

// Converts origin and size separately and makes the corner inclusive: x = 10 and width = 40 become
// 13 and 50, so the corner is 13 + 50 - 1 = 62. A size that rounds to zero or less is raised to
// one pixel, so the corner is not left of or above the origin.
int itemRectPixels(const Item& it, BSIRect* out) {
  const Sextent& e = it.raw.itemRect;
  int x = mdlDialog_toPixels(nullptr, e.x), y = mdlDialog_toPixels(nullptr, e.y);
  *out = BSIRect{x, y, x + std::max(1, mdlDialog_toPixels(nullptr, e.width)) - 1,
                 y + std::max(1, mdlDialog_toPixels(nullptr, e.height)) - 1};
  return 0;
}

// Text an item shows for its value. Where the value stands for a choice, optionValues and options
// are parallel lists and the first match gives the text. An option button without a match shows
// nothing.
std::u16string itemDisplayText(const Item& it) {
  if (it.di.type == RTYPE_OptionButton || hasNumberChoices(it)) {
    for (size_t k = 0; k < it.optionValues.size(); ++k)
      if (it.optionValues[k] == it.value.asLong()) return it.options[k];
    // A combo box shows a number outside its choices as it is.
    return it.di.type == RTYPE_OptionButton ? u"" : it.value.text();
  }
  if (it.value.fmt == VALUEFORMAT_Double && !it.displayFormat.empty()) {
    // Only a plain number format is used as given.
    const std::string& f = it.displayFormat;
    // The format must start with its one percent sign, use only the listed characters and end in a
    // floating-point conversion, so that it takes exactly the one double passed to it. "%.3f" is
    // accepted; "%d" and "%*f" are not, and the value's own text is used instead.
    if (f.size() < 12 && f[0] == '%' && f.find('%', 1) == std::string::npos &&
        f.find_first_not_of("%-+ 0123456789.fgeFGE") == std::string::npos && std::strchr("fgeFGE", f.back())) {
      char buf[128];
      std::snprintf(buf, sizeof buf, f.c_str(), it.value.d);
      return rt::fromUtf8(buf);
    }
  }
  return it.value.text();
}

// Removes what an item drew earlier. Both id and type must match, so an item of another type with
// the same id keeps its drawing. The remaining operations keep their order, which matters because
// later ones paint over earlier ones.
void clearItemDrawing(Dialog& d, const Item& it) {
  d.drawing.erase(std::remove_if(d.drawing.begin(), d.drawing.end(),
                                 [&](const DrawOp& op) { return op.itemId == it.di.id && op.itemType == it.di.type; }),
                  d.drawing.end());
}

// Sets the line colour back to black and drops the stored texts, so text pointers obtained earlier
// from dialogMgr_getDrawOp become invalid.
void resetDrawing() { state() = State(); }

}  // namespace dlgmgr

using namespace dlgmgr;

extern "C" {

int mdlDialog_fontGetCurHeight(MSDialogP) { return DIALOGMGR_FONT_HEIGHT; }

int mdlDialog_stringWidth(MSDialogP, int, WCharCP text) { return text ? textWidth(text) : 0; }

// Four dialog units make five pixels: 10 units are 12.5 pixels and round to 13. The product is
// formed in long long so that a large coordinate does not overflow before the division.
int mdlDialog_toPixels(MSDialogP, int dialogCoordinate) { return roundDiv(dialogCoordinate * 5LL, 4); }

// Inverse of mdlDialog_toPixels up to rounding. A unit converted to pixels and back returns
// unchanged (10, 13, 10), but a pixel may not, since pixels are finer: 2 pixels become 2 units,
// which become 3 pixels.
int mdlDialog_toDCoord(MSDialogP, int pixels) { return roundDiv(pixels * 4LL, 5); }

int dialogMgr_itemRectPixels(BSIRect* rect, DialogItem* item) {
  Item* it = item ? itemOf(item->rawItemP) : nullptr;
  if (!it || !rect) return DIALOGMGR_ERROR;
  return itemRectPixels(*it, rect);
}

int mdlWindow_backgroundColorGet(MSDialogP) { return DIALOGMGR_COLOR_BACKGROUND; }

// Turns a colour index of the window calls into 0xRRGGBB. Indexes 0 to 7 are fixed, and 8 to 253
// form a grey ramp from black at 8 to white at 253; 130 gives 122 * 255 / 245 = 126 in each
// channel. The two named colours are tested before the ramp, and any other index is black.
UInt32 dialogMgr_paletteRgb(int color) {
  static const UInt32 kFixed[] = {0x000000, 0x0000FF, 0x00A000, 0xFF0000, 0xFFFF00, 0xA000A0, 0xFF8000, 0xFFFFFF};
  if (color >= 0 && color < 8) return kFixed[color];
  if (color == DIALOGMGR_COLOR_BACKGROUND) return kBackground;
  if (color == DIALOGMGR_COLOR_SELECTION) return kSelection;
  if (color >= 8 && color < 254) {
    UInt32 g = static_cast<UInt32>((color - 8) * 255 / 245);
    return (g << 16) | (g << 8) | g;
  }
  return 0;
}

// Contrast ratio as WCAG defines it, from relative luminance. The order of the arguments does not
// matter: equal colours give 1, black on white gives 21, and 0x808080 on white gives about 3.9,
// just short of kLegibleContrast.
double dialogMgr_contrastRatio(UInt32 a, UInt32 b) {
  auto luminance = [](UInt32 rgb) {
    auto channel = [](UInt32 v) {
      const double c = static_cast<double>(v & 0xFF) / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Looks up the menu colours, a different numbering from dialogMgr_paletteRgb; an index outside the
// table gives black. dialogMgr_drawBevel takes entries 2 and 3 as its light and dark, so
// reordering the table would change the bevels too.
UInt32 dialogMgr_menuColorRgb(int menuColor) {
  static const UInt32 kMenu[LISTCELL_MENU_COLORS] = {kInk,     kBackground, 0xFFFFFF, 0x808080, 0xC00000, kGreyInk,
                                                      kSelection, 0xFFFFFF, 0x0000FF, 0x00A000, 0xFF0000, 0xFFFF00,
                                                      0xA000A0, 0xFF8000, 0x404040, 0xC0C0C0, 0x00C0C0};
  return menuColor >= 0 && menuColor < LISTCELL_MENU_COLORS ? kMenu[menuColor] : 0;
}

UInt32 dialogMgr_listCellInk(ListCellP cell, BoolInt selected) {
  if (!cell) return kInk;
  // Selection is decided before the disabled state, so a disabled cell in a selected row gets the
  // selection ink and not grey. Menu colour 11, yellow, reaches about 5.5:1 on the selection and
  // is kept; colour 3, a mid grey, reaches about 1.5:1 and is replaced by white.
  if (selected) {
    const int c = mdlListCell_getSelectedTextColor(cell);
    const UInt32 ink = c == LISTCELL_COLOR_Default ? kSelectedInk : dialogMgr_menuColorRgb(c);
    return dialogMgr_contrastRatio(ink, kSelection) >= kLegibleContrast ? ink : kSelectedInk;
  }
  // The two status words are combined, so a disabled row greys its cells even when the cells
  // themselves are enabled.
  if ((mdlListCell_getStatus(cell) | mdlListRow_getStatus(mdlListCell_getRow(cell))) & LISTSTATUS_Disabled)
    return kGreyInk;
  int c = mdlListCell_getTextColor(cell);
  const UInt32 ink = c == LISTCELL_COLOR_Default ? kInk : dialogMgr_menuColorRgb(c);
  // On a background of its own the text keeps its colour where it is legible, else it is black
  // or white, whichever reads better there.
  const int back = mdlListCell_getBackgroundColor(cell);
  if (back == LISTCELL_COLOR_Default) return ink;
  const UInt32 backRgb = dialogMgr_menuColorRgb(back);
  if (dialogMgr_contrastRatio(ink, backRgb) >= kLegibleContrast) return ink;
  return dialogMgr_contrastRatio(kInk, backRgb) >= dialogMgr_contrastRatio(kSelectedInk, backRgb) ? kInk : kSelectedInk;
}

// The colour is kept for later mdlWindow_rectDraw and mdlWindow_lineDraw calls and for the frame
// of an element display. They resolve it when they record, so a change here leaves existing
// operations alone. The dialog is only checked for existence.
int mdlWindow_lineStyleSet(MSDialogP db, int color, int, int) {
  if (!dialogOf(db)) return DIALOGMGR_ERROR;
  state().lineColor = color;
  return 0;
}

int mdlWindow_rectFill(MSDialogP db, BSIRect const* rect, int color) {
  Dialog* d = dialogOf(db);
  if (!d || !rect) return DIALOGMGR_ERROR;
  // Appending can throw when memory runs out, and this function has C linkage, so exceptions end
  // here as an error status. The other recording calls do the same.
  try {
    DrawOp& op = add(*d, DIALOGMGR_DRAW_RECTFILL);
    op.bounds = normal(*rect);
    op.rgb = dialogMgr_paletteRgb(color);
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

int mdlWindow_rectDraw(MSDialogP db, BSIRect const* rect) {
  Dialog* d = dialogOf(db);
  if (!d || !rect) return DIALOGMGR_ERROR;
  try {
    DrawOp& op = add(*d, DIALOGMGR_DRAW_RECTFRAME);
    op.bounds = normal(*rect);
    op.rgb = dialogMgr_paletteRgb(state().lineColor);
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

int mdlWindow_lineDraw(MSDialogP db, Point2d const* points, int count) {
  Dialog* d = dialogOf(db);
  if (!d || !points || count < 1) return DIALOGMGR_ERROR;
  try {
    DrawOp& op = add(*d, DIALOGMGR_DRAW_LINES);
    op.rgb = dialogMgr_paletteRgb(state().lineColor);
    // The bounds grow from the first point, which exists because a count below 1 was rejected
    // above.
    op.bounds = BSIRect{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int k = 0; k < count; ++k) {
      op.points.push_back({points[k].x, points[k].y});
      op.bounds.originX = std::min(op.bounds.originX, points[k].x);
      op.bounds.originY = std::min(op.bounds.originY, points[k].y);
      op.bounds.cornerX = std::max(op.bounds.cornerX, points[k].x);
      op.bounds.cornerY = std::max(op.bounds.cornerY, points[k].y);
    }
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

int dialogMgr_drawBevel(MSDialogP db, BSIRect const* rect, BoolInt raised) {
  Dialog* d = dialogOf(db);
  if (!d || !rect) return DIALOGMGR_ERROR;
  try {
    const BSIRect r = normal(*rect);
    const UInt32 light = dialogMgr_menuColorRgb(2), dark = dialogMgr_menuColorRgb(3);
    // Top and left edges, then bottom and right: light then dark raised, the other way sunken.
    const std::pair<int, int> topLeft[] = {{r.originX, r.cornerY}, {r.originX, r.originY}, {r.cornerX, r.originY}};
    const std::pair<int, int> bottomRight[] = {{r.originX, r.cornerY}, {r.cornerX, r.cornerY}, {r.cornerX, r.originY}};
    for (int edge = 0; edge < 2; ++edge) {
      DrawOp& op = add(*d, DIALOGMGR_DRAW_LINES);
      // The comparison covers both cases: raised makes edge 0 light and edge 1 dark, sunken makes
      // edge 0 dark and edge 1 light.
      op.rgb = (edge == 0) == (raised != 0) ? light : dark;
      op.bounds = r;
      for (auto const& [x, y] : edge == 0 ? topLeft : bottomRight) op.points.push_back({x, y});
    }
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

int mdlWindow_textDraw(MSDialogP db, WCharCP text, int x, int y, int color) {
  Dialog* d = dialogOf(db);
  if (!d || !text) return DIALOGMGR_ERROR;
  try {
    DrawOp& op = add(*d, DIALOGMGR_DRAW_TEXT);
    op.text = text;
    op.rgb = dialogMgr_paletteRgb(color);
    // The given y is the top of the text line, not its baseline. An empty text still gets bounds
    // one pixel wide, so the corner does not fall left of the origin.
    op.bounds = BSIRect{x, y, x + std::max(1, textWidth(op.text)) - 1, y + DIALOGMGR_FONT_HEIGHT - 1};
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

int mdlWindow_rgbDataDraw(MSDialogP db, BSIRect const* rect, UInt8 const* rgb, int rowLength, BSIRect const* clip) {
  Dialog* d = dialogOf(db);
  if (!d || !rect || !rgb || rowLength < 1) return DIALOGMGR_ERROR;
  try {
    BSIRect r = normal(*rect);
    int w = r.cornerX - r.originX + 1, h = r.cornerY - r.originY + 1;
    // A rectangle wider than the data is cut to rowLength, so no row reads into the following
    // plane.
    if (w > rowLength) w = rowLength;
    // The limit is on the pixel count, and it keeps 3 * w * h within an int. The check comes
    // before the append, so a rejected call leaves nothing in the record.
    if (w < 1 || h < 1 || static_cast<long long>(w) * h > 4096LL * 4096LL) return DIALOGMGR_ERROR;
    DrawOp& op = add(*d, DIALOGMGR_DRAW_IMAGE);
    op.imageWidth = w;
    op.imageHeight = h;
    op.rgbData.resize(static_cast<size_t>(3 * w * h));
    // Repacks the source from rowLength to w pixels a plane. With w = 5 and rowLength = 8, source
    // row y starts at 24 * y with green at + 8, and the stored row starts at 15 * y with green at
    // + 5. The caller must supply 3 * rowLength bytes for each row of the rectangle.
    for (int y = 0; y < h; ++y)
      for (int plane = 0; plane < 3; ++plane)
        std::memcpy(&op.rgbData[static_cast<size_t>(3 * w * y + plane * w)],
                    rgb + static_cast<size_t>(3 * rowLength * y + plane * rowLength), static_cast<size_t>(w));
    op.bounds = BSIRect{r.originX, r.originY, r.originX + w - 1, r.cornerY};
    if (clip) {
      BSIRect c = normal(*clip);
      op.bounds.originX = std::max(op.bounds.originX, c.originX);
      op.bounds.originY = std::max(op.bounds.originY, c.originY);
      op.bounds.cornerX = std::min(op.bounds.cornerX, c.cornerX);
      op.bounds.cornerY = std::min(op.bounds.cornerY, c.cornerY);
    }
    // The picture keeps its origin when clipped: the clip only cuts what shows.
    op.points.push_back({r.originX, r.originY});
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

int mdlWindow_iconDraw(MSDialogP db, int x, int y, int iconId, int foreground, int, BSIRect const* clip, int) {
  Dialog* d = dialogOf(db);
  if (!d) return DIALOGMGR_ERROR;
  try {
    DrawOp& op = add(*d, DIALOGMGR_DRAW_ICON);
    op.bounds = BSIRect{x, y, x + 15, y + 15};
    if (clip) {
      BSIRect c = normal(*clip);
      op.bounds.cornerX = std::min(op.bounds.cornerX, c.cornerX);
      op.bounds.cornerY = std::min(op.bounds.cornerY, c.cornerY);
    }
    op.rgb = dialogMgr_paletteRgb(foreground);
    // The icon id is kept as decimal text, so a reader of the record can tell which icon was asked
    // for; the replay shows an icon as a frame only.
    op.text = rt::fromUtf8(std::to_string(iconId));
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

int mdlElmdscr_extendedDisplayToWindow(MSDialogP db, BSIRect const* rect, UInt32 const*, MSElementDescrCP descr,
                                       RotMatrix const* rotation, DPoint3d const* origin, DPoint3d const* delta,
                                       BoolInt, int colorOverride, int, BoolInt frame, int) {
  Dialog* d = dialogOf(db);
  if (!d || !rect || !descr || !origin || !delta) return DIALOGMGR_ERROR;
  // Written as a negated comparison so that a NaN extent is refused together with zero; both are
  // divided by below. Negative extents are allowed.
  if (!(std::fabs(delta->x) > 0) || !(std::fabs(delta->y) > 0)) return DIALOGMGR_ERROR;
  try {
    BSIRect r = normal(*rect);
    double w = r.cornerX - r.originX, h = r.cornerY - r.originY;
    // One scale serves both axes, so shapes keep their proportions, and the spare room is split
    // evenly. A rectangle of width 100 and height 50 with a 10 by 10 extent gets scale 5 and offX
    // 25, and fills x from 25 to 75.
    double scale = std::min(w / std::fabs(delta->x), h / std::fabs(delta->y));
    double offX = r.originX + (w - std::fabs(delta->x) * scale) / 2;
    double offY = r.originY + (h - std::fabs(delta->y) * scale) / 2;
    RotMatrix rot{};
    if (rotation) rot = *rotation;
    else rot.form3d[0][0] = rot.form3d[1][1] = rot.form3d[2][2] = 1;
    // The view's low corner, whichever way delta points. It is compared with rotated coordinates
    // in map, so origin and delta are taken in the rotated view and not in element space.
    double lowX = std::min(origin->x, origin->x + delta->x), lowY = std::min(origin->y, origin->y + delta->y);
    auto map = [&](const DPoint3d& p) {
      double vx = rot.form3d[0][0] * p.x + rot.form3d[0][1] * p.y + rot.form3d[0][2] * p.z;
      double vy = rot.form3d[1][0] * p.x + rot.form3d[1][1] * p.y + rot.form3d[1][2] * p.z;
      int px = static_cast<int>(std::lround(offX + (vx - lowX) * scale));
      // Element y grows upwards and pixel y downwards, so y is measured back from the bottom of
      // the centred area. For a rectangle 100 high and a scaled extent of 50, offY is 25; the low
      // edge lands at 25 + 100 - 50 = 75 and the high edge at 25.
      int py = static_cast<int>(std::lround(offY + h - (h - std::fabs(delta->y) * scale) - (vy - lowY) * scale));
      return std::make_pair(px, py);
    };
    elementOps(*d, descr, map, colorOverride);
    // The frame is recorded after the elements, so it is painted over them.
    if (frame) {
      DrawOp& op = add(*d, DIALOGMGR_DRAW_RECTFRAME);
      op.bounds = r;
      op.rgb = dialogMgr_paletteRgb(state().lineColor);
    }
    return 0;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

int dialogMgr_drawOpCount(MSDialogP db) {
  Dialog* d = dialogOf(db);
  return d ? static_cast<int>(d->drawing.size()) : 0;
}

BoolInt dialogMgr_getDrawOp(MSDialogP db, int index, DialogMgrDrawOp* out) {
  Dialog* d = dialogOf(db);
  if (!d || !out || index < 0 || static_cast<size_t>(index) >= d->drawing.size()) return false;
  try {
    const DrawOp& op = d->drawing[static_cast<size_t>(index)];
    // The caller receives a pointer into this copy, so it outlives changes to the record.
    // Appending to a deque does not move its existing strings; in a vector, short texts stored
    // inside the string objects would move and the pointers handed out would dangle. Each
    // successful call keeps one more text until resetDrawing.
    state().texts.push_back(op.text);
    *out = DialogMgrDrawOp{op.kind, op.itemId, op.itemType, op.bounds, op.rgb, static_cast<int>(op.points.size()),
                           state().texts.back().c_str()};
    return true;
  } catch (...) {
    return false;
  }
}

// Finds what was really painted by replaying the record onto a transparent surface the size of the
// dialog and scanning for touched pixels. A negative itemId takes all operations, and otherwise
// the id alone is compared, not the type. Drawing beyond the dialog's edges does not count, and
// out is left alone when nothing was painted.
int dialogMgr_drawnBounds(MSDialogP db, int itemId, BSIRect* out) {
  Dialog* d = dialogOf(db);
  if (!d || !out) return DIALOGMGR_ERROR;
  int w = std::max(1, d->widthPx), h = std::max(1, d->heightPx);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  // Without antialiasing an edge leaves no faint neighbouring pixels, which would widen the
  // measured box.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (const DrawOp& op : d->drawing)
    if (itemId < 0 || op.itemId == itemId) replay(cr, op);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  BSIRect b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      UInt32 px;
      std::memcpy(&px, data + y * stride + 4 * x, 4);
      // The test looks at alpha, not colour, so black ink counts as drawn too.
      if (px >> 24) {
        b.originX = std::min(b.originX, x);
        b.originY = std::min(b.originY, y);
        b.cornerX = std::max(b.cornerX, x);
        b.cornerY = std::max(b.cornerY, y);
      }
    }
  cairo_surface_destroy(s);
  if (b.originX == INT32_MAX) return DIALOGMGR_ERROR;
  *out = b;
  return 0;
}

// Renders the recorded drawing inside a rectangle over the window background; the items' own
// pictures are not included. The result has the row layout that mdlWindow_rgbDataDraw reads, with
// a rowLength equal to the rectangle's width. On success the caller owns the buffer, which comes
// from dlmSystem_mdlMalloc; on failure *rgb is null.
int dialogMgr_captureRgb(MSDialogP db, BSIRect const* rect, UInt8** rgb) {
  Dialog* d = dialogOf(db);
  if (rgb) *rgb = nullptr;
  if (!d || !rect || !rgb) return DIALOGMGR_ERROR;
  const BSIRect r = normal(*rect);
  const int w = r.cornerX - r.originX + 1, h = r.cornerY - r.originY + 1;
  if (w < 1 || h < 1 || w > 4096 || h > 4096) return DIALOGMGR_ERROR;
  try {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    fillRect(cr, 0, 0, w - 1, h - 1, kBackground);
    // The background is filled before this shift because it is given in surface pixels. Afterwards
    // the rectangle's origin falls on pixel 0, 0, so the record replays with its own coordinates.
    cairo_translate(cr, -r.originX, -r.originY);
    for (const DrawOp& op : d->drawing) replay(cr, op);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    int status = DIALOGMGR_ERROR;
    auto* out = static_cast<UInt8*>(dlmSystem_mdlMalloc(size_t(3) * w * h));
    if (out && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
      const unsigned char* data = cairo_image_surface_get_data(s);
      const int stride = cairo_image_surface_get_stride(s);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          UInt32 px;
          std::memcpy(&px, data + y * stride + 4 * x, 4);
          UInt8* row = out + size_t(3) * w * y;
          row[x] = UInt8(px >> 16);
          row[w + x] = UInt8(px >> 8);
          row[2 * w + x] = UInt8(px);
        }
      *rgb = out;
      status = 0;
    } else {
      dlmSystem_mdlFree(out);
    }
    cairo_surface_destroy(s);
    return status;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

// Paints the whole dialog, a title bar over its content, and writes it as a PNG. Very small
// dialogs are widened to 40 pixels and their content raised to 10, so there is a usable picture
// even before a size is set.
int dialogMgr_writePng(MSDialogP db, WCharCP path) {
  Dialog* d = dialogOf(db);
  if (!d || !path || !*path) return DIALOGMGR_ERROR;
  try {
    int w = std::max(40, d->widthPx), h = std::max(10, d->heightPx) + DIALOGMGR_TITLE_HEIGHT;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    fillRect(cr, 0, 0, w - 1, h - 1, kBackground);
    fillRect(cr, 0, 0, w - 1, DIALOGMGR_TITLE_HEIGHT - 1, 0x20407F);
    text(cr, d->title, 6, DIALOGMGR_TITLE_HEIGHT - 6, 0xFFFFFF);
    // Moves the content origin below the title bar, which was painted in surface pixels. Items
    // then come before the recorded drawing, so what the window calls drew lies on top.
    cairo_translate(cr, 0, DIALOGMGR_TITLE_HEIGHT);
    for (auto& it : d->items) drawItem(cr, *d, *it);
    for (const DrawOp& op : d->drawing) replay(cr, op);
    cairo_destroy(cr);
    int status = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS ? writeSurface(s, rt::osPath(path)) : DIALOGMGR_ERROR;
    cairo_surface_destroy(s);
    return status;
  } catch (...) {
    return DIALOGMGR_ERROR;
  }
}

int dialogMgr_writePngOfOpenDialog(int dialogId, WCharCP path) {
  MSDialogP db = nullptr;
  if (dialogId) {
    db = mdlDialog_find(dialogId, nullptr);
  } else {
    // For id 0 the loop runs through the open dialogs and keeps the last one; with none open, db
    // stays null and the call fails.
    for (int k = 0; dialogMgr_openDialogAt(k); ++k) db = dialogMgr_openDialogAt(k);
  }
  return db ? dialogMgr_writePng(db, path) : DIALOGMGR_ERROR;
}

}  // extern "C"
