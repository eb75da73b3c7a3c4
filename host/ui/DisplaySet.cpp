// The views' display sets (see DisplaySet.h).
//
// Design notes. A set is a list of (file, model, position) per view; a dgnLifetime listener drops
// the entries of a model or file that goes away, so a set never names a model that no longer
// exists. The flag is the view's own display flag, so dgnHost_resetViews clears it.
#include "host/ui/DisplaySet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "host/dgn/ElementEntries.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/color/mdlColor.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlSelect.h"
#include "host/geom/mdlView.h"
#include "host/image/mdlImage.h"
#include "host/text/HostAlloc.h"

namespace {

using Entry = ElementEntry;

// Keeps a list of elements for each view and decides what a view shows from that list, the view's
// flag and the state of the element. The single test shows() serves the element query, the text
// picture and the PNG picture, so the three agree. Entries hold plain model pointers; the first
// use of sets() therefore registers dropGone, which removes entries when their model or file goes
// away. The exported functions check the view number before they index the lists.
void dropGone(DgnFile const* file, DgnModel const* model);

// Both statics are set up on the first call: the lists first, then the listener, registered once
// through the comma expression. Callers get a reference to the shared lists, not a copy.
std::array<std::vector<Entry>, MAX_VIEWS>& sets() {
  static std::array<std::vector<Entry>, MAX_VIEWS> s;
  static bool listening = (dgnLifetime::addListener(dropGone), true);
  (void)listening;
  return s;
}

void dropGone(DgnFile const* file, DgnModel const* model) {
  for (auto& s : sets()) elementEntries_dropGone(s, file, model);
}

bool validView(int view) { return view >= 0 && view < MAX_VIEWS; }

DgnModel* modelOf(DgnModelRefP ref) { return elementEntries_modelOf(ref); }

// An element is identified by model and position together, as the same position can occur in
// several models. The view must be valid already: -1 cast to size_t would index far outside the
// array.
bool inSet(int view, DgnModel const* model, UInt32 filePos) {
  auto const& s = sets()[size_t(view)];
  return std::any_of(s.begin(), s.end(), [&](Entry const& e) { return e.model == model && e.filePos == filePos; });
}

// Position 0 and a null model both count as no element.
bool live(DgnModel const* model, UInt32 filePos) {
  MSElementCP el = model && filePos ? model->PeekElement(filePos) : nullptr;
  return el && !(el->ehdr.flags & MSELM_FLAG_DELETED);
}

// The order of the tests matters: validView protects the lookup in inSet, and live ensures that
// PeekElement is not null before IsGraphic is called. With the flag on, the walk starts at the
// element itself and climbs through its parents until position 0. For a cell at 11 in the set,
// component 12 misses, its parent 11 matches, and 12 is shown. The reverse does not hold: a
// component in the set does not make its header shown.
bool shows(int view, DgnModel const* model, UInt32 filePos) {
  if (!validView(view) || !live(model, filePos) || !model->PeekElement(filePos)->IsGraphic()) return false;
  if (!mdlView_isDisplaySetOnly(view)) return true;
  // A component is shown with its complex element.
  for (UInt32 pos = filePos; pos; pos = model->GetParentPos(pos))
    if (inSet(view, model, pos)) return true;
  return false;
}

// One stroked element of a picture: its points (xy) and colour.
struct Stroke {
  std::vector<DPoint3d> points;
  RgbColorDef rgb;
};

// The strokes of the elements of the descriptor's chain and components that the view shows.
void strokesOf(std::vector<Stroke>& out, MSElementDescrCP descr, int view, DgnModel const* model,
               DgnModelRefP modelRef) {
  for (MSElementDescrCP e = descr; e; e = e->h.next) {
    // A header has no stroke of its own here. It is entered without asking shows(), because a
    // component can be in the set while its header is not.
    if (e->h.isHeader) {
      strokesOf(out, e->h.firstElem, view, model, modelRef);
      continue;
    }
    if (!shows(view, model, e->h.filePos)) continue;
    DPoint3d* points = nullptr;
    int count = 0;
    if (mdlElmdscr_stroke(&points, &count, e, 0) != DGN_SUCCESS || !points) continue;
    // White stays in place when the symbology cannot be read. The points are copied here so that
    // the stroked array can be freed at once.
    Stroke stroke{std::vector<DPoint3d>(points, points + count), {255, 255, 255}};
    dlmSystem_mdlFree(points);
    UInt32 colour = 0;
    if (mdlElement_getSymbology(&colour, nullptr, nullptr, &e->el) == DGN_SUCCESS)
      mdlColor_rgbColorFromRawColor(&stroke.rgb, colour, modelRef);
    out.push_back(std::move(stroke));
  }
}

}  // namespace

extern "C" {

// Tests only that the element exists and is not deleted, so a non-graphic element can enter the
// set, though shows() still rejects it. Adding an element twice succeeds and leaves the set
// unchanged.
int mdlView_addToDisplaySet(int view, UInt32 filePos, DgnModelRefP modelRef) {
  DgnModel* model = modelOf(modelRef);
  if (!validView(view) || !model) return DGN_ERROR;
  MSElementCP el = filePos ? model->PeekElement(filePos) : nullptr;
  if (!el) return DGN_BAD_FILE_POSITION;
  if (el->ehdr.flags & MSELM_FLAG_DELETED) return DGN_ELEMENT_DELETED;
  if (!inSet(view, model, filePos)) sets()[size_t(view)].push_back({&model->GetDgnFile(), model, filePos});
  return DGN_SUCCESS;
}

int mdlView_addSelectionToDisplaySet(int view) {
  if (!validView(view)) return DGN_ERROR;
  for (int i = 0, n = mdlSelect_numSelected(); i < n; ++i) {
    UInt32 pos = 0;
    DgnModelRefP model = nullptr;
    // The result of each add is ignored: a deleted member is skipped and the rest still go in.
    if (mdlSelect_getElement(&pos, &model, i) == DGN_SUCCESS) mdlView_addToDisplaySet(view, pos, model);
  }
  return DGN_SUCCESS;
}

int mdlView_clearDisplaySet(int view) {
  if (!validView(view)) return DGN_ERROR;
  sets()[size_t(view)].clear();
  return DGN_SUCCESS;
}

// Reads the flags, changes one bit and writes them all back, which keeps the view's other
// settings. A second word of 0x1 becomes 0x200001 when turned on and 0x1 again when turned off.
int mdlView_setDisplaySetOnly(int view, BoolInt on) {
  ViewFlags flags{};
  if (mdlView_getFlags(&flags, view) != DGN_SUCCESS) return DGN_ERROR;
  if (on)
    flags.words[1] |= VIEWFLAGS1_DisplaySetOnly;
  else
    flags.words[1] &= ~VIEWFLAGS1_DisplaySetOnly;
  return mdlView_setFlags(view, &flags);
}

BoolInt mdlView_isDisplaySetOnly(int view) {
  ViewFlags flags{};
  return mdlView_getFlags(&flags, view) == DGN_SUCCESS && (flags.words[1] & VIEWFLAGS1_DisplaySetOnly) != 0;
}

int mdlView_displaySetCount(int view) { return validView(view) ? int(sets()[size_t(view)].size()) : -1; }

// Either output may be null when the caller does not want it, and neither is written on an error.
int mdlView_getDisplaySetElement(UInt32* filePos, DgnModelRefP* model, int view, int index) {
  if (!validView(view)) return DGN_ERROR;
  auto const& s = sets()[size_t(view)];
  if (index < 0 || size_t(index) >= s.size()) return DGN_ERROR;
  if (filePos) *filePos = s[size_t(index)].filePos;
  if (model) *model = s[size_t(index)].model->GetModelRef();
  return DGN_SUCCESS;
}

BoolInt mdlView_showsElement(int view, UInt32 filePos, DgnModelRefP model) {
  return shows(view, modelOf(model), filePos);
}

}  // extern "C"

std::string viewHost_textOfView(int view) {
  if (!validView(view)) return {};
  std::string text = "view " + std::to_string(view) + (mdlView_isDisplaySetOnly(view) ? " display set" : "") + "\n";
  DgnModel const* model = modelOf(nullptr);
  // Tries each position up to the end of the model; shows() filters out those without a live
  // graphic element, so the PeekElement below is not null. Without a model only the heading line
  // is returned.
  for (UInt32 pos = model ? model->GetGraphicStart() : 0; model && pos < model->GetEof(); ++pos)
    if (shows(view, model, pos))
      text += std::to_string(pos) + " " + std::to_string(model->PeekElement(pos)->ehdr.type) + "\n";
  return text;
}

// Works in three passes: collect the strokes of the shown elements, find their bounds, then draw
// them into an RGB buffer that is written as a PNG. The bounds need all strokes first, so nothing
// can be drawn while elements are being read.
int viewHost_writePng(int view, WCharCP path, int width, int height) {
  if (!validView(view) || !path || width < 16 || height < 16 || width > 4096 || height > 4096) return DGN_ERROR;
  RgbColorDef background{0, 0, 0};
  if (ViewWindowP window = mdlView_getWindow(view))
    if (BSIColorDescr const* d = mdlWindow_getBackgroundColorDescr(window)) background = d->rgb;
  std::vector<UInt8> rgb(size_t(width) * size_t(height) * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = background.red, rgb[i + 1] = background.green, rgb[i + 2] = background.blue;

  std::vector<Stroke> strokes;
  DgnModel* model = modelOf(nullptr);
  DgnModelRefP modelRef = mdlModelRef_getActive();
  for (UInt32 pos = model ? model->GetGraphicStart() : 0; model && pos < model->GetEof(); ++pos) {
    MSElementCP el = model->PeekElement(pos);
    // Components are passed over here because they arrive through the descriptor of their complex
    // element; otherwise they would be stroked twice.
    if (!el || (el->ehdr.flags & (MSELM_FLAG_DELETED | MSELM_FLAG_COMPLEX_COMPONENT)) || !el->IsGraphic()) continue;
    MSElementDescrP descr = nullptr;
    if (mdlElmdscr_read(&descr, pos, modelRef, false, nullptr) > 0 && descr) strokesOf(strokes, descr, view, model, modelRef);
    mdlElmdscr_freeAll(&descr);
  }
  // The top view of the strokes fitted into the picture, keeping its proportions.
  double lowX = 0, lowY = 0, highX = 0, highY = 0;
  // The first point seeds the bounds. Starting from 0,0 instead would pull the origin into the
  // picture and shrink a drawing that lies far from it.
  bool any = false;
  for (Stroke const& s : strokes)
    for (DPoint3d const& p : s.points) {
      if (!any) lowX = highX = p.x, lowY = highY = p.y, any = true;
      lowX = std::min(lowX, p.x), lowY = std::min(lowY, p.y), highX = std::max(highX, p.x), highY = std::max(highY, p.y);
    }
  const double margin = 10, spanX = highX - lowX, spanY = highY - lowY;
  double scale = 1;
  // A span of zero must not be divided by, so it yields a huge value that min discards. A line
  // from (0,0) to (1,0) in 64 x 48 pixels gives min(44, 1e300) = 44 and offsetX 10, and so runs
  // from column 10 to 54. A single point keeps scale 1 and is centred.
  if (spanX > 0 || spanY > 0)
    scale = std::min(spanX > 0 ? (width - 2 * margin) / spanX : 1e300, spanY > 0 ? (height - 2 * margin) / spanY : 1e300);
  const double offsetX = (width - spanX * scale) / 2, offsetY = (height - spanY * scale) / 2;
  // Rows count downwards from the top while y grows upwards, hence the subtraction from height -
  // 1.
  auto pixel = [&](DPoint3d const& p) {
    return std::make_pair(int(std::lround(offsetX + (p.x - lowX) * scale)),
                          int(std::lround(height - 1 - (offsetY + (p.y - lowY) * scale))));
  };
  auto plot = [&](int x, int y, RgbColorDef const& c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    UInt8* px = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    px[0] = c.red, px[1] = c.green, px[2] = c.blue;
  };
  for (Stroke const& s : strokes) {
    // The last point is paired with itself, so a stroke of one point still lights a pixel.
    for (size_t i = 0; i < s.points.size(); ++i) {
      auto [x0, y0] = pixel(s.points[i]);
      auto [x1, y1] = pixel(s.points[i + 1 < s.points.size() ? i + 1 : i]);
      // Bresenham's line from (x0, y0) to (x1, y1).
      const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
      // dy is negative, so err weighs steps in x against steps in y. Plotting comes before the end
      // test, which draws both ends. From (0,0) to (2,1), err starts at 1 and the pixels are
      // (0,0), (1,1) and (2,1).
      for (int err = dx + dy;;) {
        plot(x0, y0, s.rgb);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
      }
    }
  }
  const Point2d size{width, height};
  return mdlImage_writePngFromRGB(path, rgb.data(), &size);
}
