// watermarkGraph: the file-history dialog (92): the entries of the active design file (each
// graphic element's last-modified time and position) and its watermark cells, the chart drawn
// into the dialog's generic item through the host's window drawing, the dialog texts, the hooks,
// the key-in, and the selection by scan period (newHisto.h).
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <string>
#include <vector>

#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Common/mainFlags.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Watermark/newHisto.h"
#include "MicroStation/Watermark/watermarkGraph.h"
#include "MicroStation/Watermark/watermarkGraphTexts.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "MicroStation/Watermark/watermarkUserData.h"
#include "base/nlFile.h"
#include "base/nlWinAPI.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/system/SystemServices.h"
#include "host/ui/CompletionBar.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvDialog/qvDialogItem.h"
#include "qvElm/qvElmdscr.h"
#include "qvStatus/qvStatus.h"
#include "qvTime/qvTime.h"

using qv::kError;
using watermarkGraph::Entry;
namespace T = wmGraphText;

namespace {

// A cap on the marks, not on the entries: watermark cells found after the eighth still count as
// entries but get no marker.
constexpr int kMaxMarks = 8;
// The question in collectAndSort appears only above this count, so exactly 500000 entries are
// sorted without asking.
constexpr size_t kLargeDataset = 500000;
constexpr size_t kSortBarFrom = 10000;
// The pass limit given to boundedSort when the user answers Yes to the large-dataset question; in
// the other cases that go on to sort, the limit passed is 0.
constexpr int kBoundedPasses = 16;
// Used both for the first opening, when no size is stored yet, and as the lower limit while
// resizing.
constexpr int kMinWidth = 462, kMinHeight = 384;   // dialog units
// How long a selection runs before it asks, once, whether to go on.
constexpr long kSelectQuestionSeconds = 22;

// The chart's palette roles and the window colours they are drawn in.
enum Ink : int {
  kInkAxes = DIALOGMGR_COLOR_BLACK,     // axes, texts, outlines, leader lines
  kInkLine = DIALOGMGR_COLOR_BLUE,      // the cumulative line
  kInkBars = DIALOGMGR_COLOR_GREEN,     // histogram bars
  kInkOld = DIALOGMGR_COLOR_RED,        // before the year-2000 mark, scan ends, invalidations
  kInkStart = DIALOGMGR_COLOR_VIOLET,   // scan starts, placements
};

// One watermark cell. The entry member is an index into State::entries, so it holds only for the
// current order of that vector; filePos stays valid through sorting and is used to find the entry
// and to read the cell again.
struct Mark {
  int entry;
  UInt32 filePos;
  WatermarkInfo info;   // as collected (its digest freed)
  bool active;          // the cell is in the active model, where its records are read again
};

// The single set of data shared by collecting, drawing, the texts and the hooks. Marks point into
// entries by index, so the two vectors must be filled and cleared together.
struct State {
  std::vector<Entry> entries;
  std::vector<Mark> marks;
  // Gate tested by redraw. It is down while newHisto_showDialog collects, so a redraw arriving
  // then does not touch half-filled entries.
  bool allowDraw = false;
  bool allModels = false;
  bool references = false;
};
State& state() {
  static State s;
  return s;
}

auto& histo() { return gSettings.dialog.histo; }
auto const& period() { return gSettings.dialog.conform.period; }

// Copies as UTF-8 into a fixed array, cut to N - 1 bytes. The copied length includes the
// terminator, so the array ends up terminated even when the text was cut.
template <size_t N>
void setText(char (&to)[N], std::u16string const& text) {
  std::string u = rt::toUtf8(text);
  if (u.size() >= N) u.resize(N - 1);
  std::memcpy(to, u.c_str(), u.size() + 1);
}

// ---- collecting ---------------------------------------------------------------------------------

// An element that counts: graphic, live, not invisible (the top bit of byte 40).
bool counts(MSElementCP el) {
  return mdlElement_isGraphic(el) && !mdlElement_isDeleted(el) && (el->hdr.dhdr.props & MSELM_PROP_INVISIBLE) == 0;
}

// Callback run for one model. It appends to the shared entries instead of clearing them, so
// several models add up to one list; collectAndSort does the clearing. A model without a range of
// graphic positions adds nothing.
int collectModel(DgnModelRefP model, va_list) {
  State& s = state();
  UInt32 pos = 0, end = 0;
  if (!model || qvDgnFile_getGraphicElmPos(model, &pos, &end) != 0) return 0;
  for (; pos < end; ++pos) {
    MSElementDescrP d = nullptr;
    UInt32 read = 0;
    if (mdlElmdscr_read(&d, pos, model, false, &read) <= 0 || !d) continue;
    // Reading at a component's position yields its outermost element, with that element's position
    // in read. Requiring read == pos therefore counts a complex element once, at its own position,
    // instead of once per component.
    if (read == pos && counts(&d->el)) {
      // Entry times are in seconds, while the scan period works in milliseconds; hence the factor
      // 1000 where entries are tested against the period.
      s.entries.push_back({qvTime_getFromDouble(d->el.ehdr.lastModified), pos});
      if (s.marks.size() < kMaxMarks && mdlElement_getType(&d->el) == 2) {
        // The index is that of the entry just pushed, so this must stay after the push_back. It is
        // correct only until the sort.
        Mark m{int(s.entries.size()) - 1, pos, {}, model == mdlModelRef_getActive()};
        // A result of 0 means the cell carries readable watermark records. The digest is released
        // at once; the times and the cell name kept in the mark are what drawing needs.
        if (watermarkUserData_readLinkages(pos, &m.info, nullptr, nullptr, model, nullptr) == 0) {
          watermarkUserData_free(&m.info);
          s.marks.push_back(m);
        }
      }
    }
    mdlElmdscr_freeAll(&d);
  }
  return 0;
}

// Walks one model, with its references when that toggle is set. Both the single-model and the
// all-models route come through here, so the toggle affects them alike.
int collectWalk(DgnModelRefP model) {
  return qvDgnFile_processRefModels(collectModel, model,
                                    state().references ? QVDGNFILE_REFS_All : QVDGNFILE_REFS_ModelOnly);
}

int collectEachModel(ModelItemP, DgnModelRefP model, va_list) { return collectWalk(model); }

// Progress callback of boundedSort. It shows the share of passes done, for example pass 4 of 16 as
// 25 percent, and returns true when the user wants to stop, which makes collectAndSort drop its
// data.
bool abortSorting(int pass, int passes) {
  mdlDialog_completionBarUpdate(uiHost_getOpenCompletionBar(), nullptr, pass * 100 / std::max(1, passes));
  return mainUtility_handleUserAbort(T::kAbortSorting, true);
}

// Collects the entries of the active model (or every model of its file) and sorts them. False
// when the user cancelled the chart.
bool collectAndSort() {
  State& s = state();
  s.entries.clear();
  s.marks.clear();
  DgnModelRefP active = mdlModelRef_getActive();
  if (!active) return true;
  // With the all-models toggle off, an active model whose ID is negative is not walked, and the
  // lists stay empty.
  if (s.allModels) qvDgnFile_processModels(collectEachModel, active);
  else if (mdlModelRef_getModelID(active) >= 0) collectWalk(active);
  int passes = 0;
  if (s.entries.size() > kLargeDataset) {
    const int answer = mdlDialog_openMessageBox(-113, T::kLargeDataset, 3);
    // Yes sorts with the pass limit and No sorts with 0. Another answer, such as closing the box,
    // cancels: both lists are emptied so that no unsorted data is left for drawing.
    if (answer == ACTIONBUTTON_YES) passes = kBoundedPasses;
    else if (answer != ACTIONBUTTON_NO) {
      s.entries.clear(), s.marks.clear();
      return false;
    }
  }
  CompletionBarP bar = passes && s.entries.size() > kSortBarFrom ? mdlDialog_completionBarOpen(T::kSortingBar) : nullptr;
  // The abort state enabled here is switched off right after the sort, before the result is
  // examined, so the cancelled path leaves it off as well.
  if (passes) mdlSystem_extendedAbortEnable(1);
  // Positions of the watermark entries follow their entries through the sort.
  std::vector<UInt32> markPos;
  // Taken before the sort because the indices in the marks lose their meaning once entries move.
  // For example, a mark with entry 5 at position 900 is set to 2 if the entry with position 900
  // ends up at index 2.
  for (Mark const& m : s.marks) markPos.push_back(s.entries[size_t(m.entry)].filePos);
  const bool done = watermarkGraph::boundedSort(s.entries, passes, bar ? abortSorting : nullptr);
  if (passes) mdlSystem_extendedAbortEnable(0);
  if (bar) mdlDialog_completionBarClose(bar);
  if (!done) {
    s.entries.clear(), s.marks.clear();
    return false;
  }
  for (size_t k = 0; k < s.marks.size(); ++k)
    for (size_t i = 0; i < s.entries.size(); ++i)
      if (s.entries[i].filePos == markPos[k]) {
        s.marks[k].entry = int(i);
        break;
      }
  return true;
}

// ---- the scan period ----------------------------------------------------------------------------

struct Period {
  double s1 = 0, e1 = 0, s2 = 0, e2 = 0;   // milliseconds
  // When set, the two dates form one range: s1 to e1 is the whole of it, its end carries the
  // second date, and s2 and e2 are not drawn.
  bool joined = false;
};
// Works the period out afresh from the current settings. The result is a snapshot, so callers
// compute it once per drawing or selection and then pass it to inPeriod for each element.
Period scanPeriod(DgnModelRefP model) {
  auto const& p = period();
  QVLIB_TIME_AND_DATE d1 = comConfig_dateOf(p.date1), d2 = comConfig_dateOf(p.date2);
  Period out;
  comConfig_getScanPeriod(&out.s1, &out.e1, &out.s2, &out.e2, model, p.iSegment1, p.iSegment2, p.iMode1, p.iMode2,
                          p.iOperator, p.iOrSelector, &d1, &d2, p.bActiveDate2 != 0, &out.joined);
  return out;
}
// Expects milliseconds. The operators are read from the settings, not from q, so q must come from
// the same settings. The second period takes part only when both dates are active.
bool inPeriod(Period const& q, double ms) {
  auto const& p = period();
  return qvDgnFile_isWithinScanPeriod(ms, q.s1, q.e1, q.s2, q.e2, p.bActiveDate1 && p.bActiveDate2, q.joined,
                                      p.iOperator, p.iOrSelector);
}

// ---- drawing ------------------------------------------------------------------------------------

struct Painter {
  MSDialogP db;
  int px(int units) const { return mdlDialog_toPixels(db, units); }
  // Sets the style before each line, so that calls with different inks can follow one another in
  // any order.
  void line(int xa, int ya, int xb, int yb, int ink) const {
    Point2d pts[2] = {{xa, ya}, {xb, yb}};
    mdlWindow_lineStyleSet(db, ink, 0, 0);
    mdlWindow_lineDraw(db, pts, 2);
  }
  // Fills a disc with horizontal lines, one for each pixel row from -radius to radius.
  void dot(int x, int y, int radius, int ink) const {
    mdlWindow_lineStyleSet(db, ink, 0, 0);
    for (int dy = -radius; dy <= radius; ++dy) {
      // Finds the widest half-row inside the circle. With radius 5 and dy 3, dx stops at 4, since
      // 16 + 9 = 25 still fits and 25 + 9 does not, so the row runs from x - 4 to x + 4.
      int dx = 0;
      while ((dx + 1) * (dx + 1) + dy * dy <= radius * radius) ++dx;
      Point2d pts[2] = {{x - dx, y + dy}, {x + dx, y + dy}};
      mdlWindow_lineDraw(db, pts, 2);
    }
  }
  int width(std::u16string const& text) const { return mdlDialog_stringWidth(db, 2, text.c_str()); }
  // Text whose reference point (the middle of its baseline when centred, else its left or right
  // end) is at x, y.
  enum Align { kLeft, kCentre, kRight };
  void text(std::u16string const& t, int x, int y, Align align, int ink = kInkAxes) const {
    const int w = width(t);
    const int left = align == kLeft ? x : align == kCentre ? x - w / 2 : x - w;
    // The drawing call is given the top of the text, so the baseline y is raised by the font
    // height.
    mdlWindow_textDraw(db, t.c_str(), left, y - DIALOGMGR_FONT_HEIGHT, ink);
  }
};

// The plot area in pixels. Window y grows downward, so y0 is the bottom axis and top is the
// smaller number; W equals x1 - x0 and P equals y0 - top.
struct Plot {
  int x0, y0, x1, top, W, P;
};

// A label at a marker: starts at it, ends at it or is centred on it, whichever stays inside.
Painter::Align labelAlign(Painter const& p, Plot const& g, int x, std::u16string const& t) {
  // The left edge is tested first, with the full width. With x0 48, x1 448 and a label 100 wide, x
  // 120 gives 20 < 48 and the label starts at x; x 420 gives 470 > 448 and it ends there; x 300 is
  // centred.
  const int w = p.width(t);
  if (x - w < g.x0) return Painter::kLeft;
  if (x + w / 2 > g.x1) return Painter::kRight;
  return Painter::kCentre;
}

std::u16string periodDate(QVLIB_TIME_AND_DATE const& d) {
  // Zeroed first, so the result is an empty text if the date builder writes nothing.
  WChar out[65] = {};
  qvTime_buildDateString(out, d.day, d.month, d.year);
  return out;
}

// One vertical line to draw: its time in milliseconds, whether it opens or closes a period, which
// picks colour, word and arrow direction, and the date shown in its label.
struct ScanMarker {
  double ms;
  bool start;
  QVLIB_TIME_AND_DATE date;
};

// Builds two markers, or four when the second period stands on its own, and draws those that fall
// on the axis. Their order in the list matters, because each one drawn puts its label a row
// higher.
void drawScanMarkers(Painter const& p, Plot const& g, Period const& q, watermarkGraph::DateAxis const& axis,
                     uint32_t earliest, uint32_t now) {
  auto const& s = period();
  const bool second = s.bActiveDate2 && !q.joined;
  const bool firstEndFromSecond = s.bActiveDate2 && q.joined;
  const QVLIB_TIME_AND_DATE d1 = comConfig_dateOf(s.date1), d2 = comConfig_dateOf(s.date2);
  std::vector<ScanMarker> markers{{q.s1, s.iSegment1 != 0, d1}};
  if (second) {
    markers.push_back({q.s2, s.iSegment2 != 0, d2});
    markers.push_back({q.e2, s.iSegment2 != 0, d2});
  }
  // The first period's end reads "Scan End" when its segment setting is clear.
  const int endSegment = firstEndFromSecond ? s.iSegment2 : s.iSegment1;
  markers.push_back({q.e1, endSegment != 0, firstEndFromSecond ? d2 : d1});
  // The time reached by the axis's minor steps counted from the earliest time; markers from there
  // on are left out.
  const double limit = double(earliest) + double(axis.minors) * axis.minorStep;
  int k = 0;
  for (ScanMarker const& m : markers) {
    const double t = double(qvTime_getFromDouble(m.ms));
    // Bounds of 0 or less are treated as open and get no line, and neither do those at or before
    // the axis start, at or after now, or at the limit. The skip comes before ++k, so a skipped
    // marker leaves no empty label row.
    if (m.ms <= 0 || t <= axis.start || t >= now || t >= limit) continue;
    // Time in proportion to the axis span: with start 1000, span 200 and a plot 400 wide, time
    // 1050 lands 100 pixels right of x0.
    const int x = g.x0 + int((t - axis.start) * g.W / axis.span());
    const int ink = m.start ? kInkStart : kInkOld;
    p.line(x, g.y0, x, g.top, ink);
    const std::u16string label = rt::wformat(T::kScanMarker, m.start ? T::kScanStart : T::kScanEnd, periodDate(m.date).c_str());
    ++k;
    const int refY = g.top - 12 * k;
    p.text(label, x, refY, labelAlign(p, g, x, label), ink);
    // The arrow points into the period: right from a start, left from an end. It lies 32 pixels
    // under the label's baseline, so the first one is 20 pixels below the plot top and later ones
    // are each 12 higher. The sign of back turns the two head strokes towards the line.
    const int ay = refY + 32, tip = m.start ? x + 16 : x - 16, back = m.start ? -4 : 4;
    p.line(x, ay, tip, ay, ink);
    p.line(tip, ay, tip + back, ay - 4, ink);
    p.line(tip, ay, tip + back, ay + 4, ink);
  }
}

// Draws a dot, a leader line and a label for the placement of each watermark, and a second set for
// its invalidation if there was one. Needs marks whose indices already follow the sorted entries.
void drawWatermarks(Painter const& p, Plot const& g, watermarkGraph::DateAxis const& axis, long top, bool cumulative,
                    uint32_t earliest) {
  State const& s = state();
  // With a single watermark the label needs no cell name; from two on, the name tells them apart.
  const bool named = s.marks.size() >= 2;
  auto xOf = [&](uint32_t t) {
    // Times at or before the earliest entry are pinned to the left axis, so a marker cannot land
    // outside the plot on that side.
    return t <= earliest ? g.x0 : g.x0 + int((double(t) - axis.start) * g.W / axis.span());
  };
  auto marker = [&](uint32_t t, int y, int across, int down, WCharCP plain, WCharCP namedForm,
                    WatermarkInfo const& info, int ink) {
    const int x = xOf(t);
    p.dot(x, y, 5, ink);
    const std::u16string label = named ? rt::wformat(namedForm, info.cellName) : std::u16string(plain);
    const int w = p.width(label);
    // The label goes right of the dot if it fits before x1, otherwise it is mirrored to the left
    // and ends at the leader line.
    const bool right = x + p.px(across) + w <= g.x1;
    const int lx = right ? x + p.px(across) : x - p.px(across);
    // On the cumulative chart the labels hang below the dot; on the histogram, where dots sit one
    // count above the axis, they rise above it.
    const int ly = cumulative ? y + p.px(down) : y - p.px(down);
    p.line(x, y, lx, ly, kInkAxes);
    p.text(label, lx, ly, right ? Painter::kLeft : Painter::kRight);
  };
  for (size_t n = 0; n < s.marks.size(); ++n) {
    // A copy, so reading the records again below does not change the collected mark.
    Mark m = s.marks[n];
    // A cell of the active model whose records no longer read is left out.
    if (m.active) {
      if (watermarkUserData_readLinkages(m.filePos, &m.info, nullptr, nullptr, mdlModelRef_getActive(), nullptr) != 0) {
        watermarkUserData_free(&m.info);
        continue;
      }
      watermarkUserData_free(&m.info);
    }
    // Spreads the leader lines of successive watermarks so that their labels do not share one
    // spot: 24 for the first, 36 for the second, 48 for the third.
    const int v = 24 + 12 * int(n);
    // On the cumulative chart the dot sits on the line at the cell's rank: entry 49 with P 200 and
    // top 100 gives 50 * 200 / 100 = 100 pixels above the axis. On the histogram it sits at the
    // height of one count.
    const int y = cumulative ? g.y0 - int(double(m.entry + 1) * g.P / double(top)) : g.y0 - int(g.P / double(top));
    marker(m.info.timePlaced, y, v - 12, cumulative ? v : v + 12, T::kPlaced, T::kPlacedNamed, m.info,
           kInkStart);
    if (!watermarkInfo_isSetValid(&m.info))
      marker(m.info.timeInvalidated, y, 12 + 18 * int(n), cumulative ? v + 12 : v + 24, T::kInvalidated,
             T::kInvalidatedNamed, m.info, kInkOld);
  }
}

// Does not stop at the first match, so items sharing the id are switched together.
void showItem(MSDialogP db, int id, bool show) {
  for (int i = 0, n = mdlDialog_itemCount(db); i < n; ++i)
    if (DialogItem* it = mdlDialog_itemGetByIndex(db, i); it && it->id == id) {
      if (show) mdlDialog_itemShow(db, i);
      else mdlDialog_itemHide(db, i);
    }
}

DialogItem* graphItem(MSDialogP db) { return mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, NEWHISTO_GraphId, 0); }

// Draws the whole chart and recounts the elements in the period. Major carries the wanted interval
// in and the one actually used out; minor is output only. Either may be null.
int draw(MSDialogP db, int chartType, int* major, int* minor) {
  State& s = state();
  auto& h = histo();
  auto const& sp = period();
  // Entries are empty after newHisto_releaseAll, so this is where a change of the collecting
  // toggles takes effect. If the user cancels here, only the axes are drawn.
  if (s.entries.empty()) collectAndSort();
  if (DialogItem* area = graphItem(db)) {
    Painter p{db};
    BSIRect r{};
    dialogMgr_itemRectPixels(&r, area);
    const bool scan = h.iShowScanPeriod && sp.bActiveDate1;
    Plot g{};
    // Of the 54 units, 48 lie left of the axis for the count labels and 6 stay free on the right.
    // The 48 units taken from the height hold the ticks and two rows of time labels below the
    // axis.
    g.W = (r.cornerX - r.originX + 1) - p.px(54);
    g.P = (r.cornerY - r.originY + 1) - p.px(48);
    g.top = r.originY;
    // Reserves a band above the plot for the scan labels. Moving top down and shortening P by the
    // same amount keeps the bottom axis where it was.
    if (h.iShowScanPeriod) g.top += p.px(24), g.P -= p.px(24);
    g.x0 = r.originX + p.px(48);
    g.y0 = g.top + g.P;
    g.x1 = g.x0 + g.W;
    mdlWindow_rectFill(db, &r, mdlWindow_backgroundColorGet(db));
    p.line(g.x0, g.y0, g.x1, g.y0, kInkAxes);
    p.line(g.x0, g.y0, g.x0, g.top, kInkAxes);
    // The front and back entries are read below and sizes are used as scales, so an empty list or
    // a window too small for a plot stops after the axes.
    if (!s.entries.empty() && g.W > 0 && g.P > 0) {
      uint32_t E = s.entries.front().time, L = s.entries.back().time;
      // Kept before the scan bounds can move E back, because the single dot and the watermark
      // markers must refer to real entries.
      const uint32_t earliestEntry = E;
      const uint32_t now = uint32_t(std::time(nullptr));
      Period q;
      if (scan) {
        // Reset here and counted again after the data is drawn, so repeated drawing does not add
        // up.
        h.iTotalElmsInScanRange = 0;
        q = scanPeriod(mdlModelRef_getActive());
        std::vector<double> bounds{q.s1, q.e1};
        if (!q.joined) bounds.push_back(q.s2), bounds.push_back(q.e2);
        for (double b : bounds) {
          const uint32_t t = qvTime_getFromDouble(b);
          // A positive bound earlier than the entries widens the axis to the left. To the right it
          // is widened only by bounds already past, so an open or future end does not stretch the
          // chart.
          if (b > 0 && t < E) E = t;
          if (t < now && t > L) L = t;
        }
      }
      const watermarkGraph::DateAxis axis = watermarkGraph::dateAxis(E, L, major ? *major : h.iXMajorInterval);
      auto xOf = [&](uint32_t t) { return g.x0 + int((double(t) - axis.start) * g.W / axis.span()); };
      const bool cumulative = chartType != 0;
      const std::vector<long> bars = cumulative ? std::vector<long>() : watermarkGraph::barCounts(axis, s.entries);
      // The count axis must reach the total number of entries for the cumulative line, but only
      // the tallest bar for the histogram.
      const long largest = cumulative ? long(s.entries.size()) : bars.empty() ? 0 : *std::max_element(bars.begin(), bars.end());
      const watermarkGraph::CountAxis counts = watermarkGraph::countAxis(largest);
      h.iYInterval = counts.code;
      if (major) *major = axis.level;
      if (minor) *minor = axis.minorCode;
      // Ticks and labels.
      for (int j = 0; j < axis.majors; ++j) {
        // Multiplying before dividing keeps rounding from adding up: with W 400 and 5 intervals,
        // tick 2 is at 160.
        const int x = g.x0 + j * g.W / axis.majors;
        p.line(x, g.y0, x, g.y0 + p.px(9), kInkAxes);
        std::u16string one, two;
        watermarkGraph::majorLabel(axis.level, axis.start + uint32_t(j) * axis.majorStep, &one, &two);
        p.text(one, x, g.y0 + p.px(18), Painter::kCentre);
        if (!two.empty()) p.text(two, x, g.y0 + p.px(30), Painter::kCentre);
      }
      for (int j = 0; j < axis.minors; ++j) {
        const int x = g.x0 + j * g.W / axis.minors;
        p.line(x, g.y0, x, g.y0 + p.px(3), kInkAxes);
      }
      for (int j = 0; j < counts.ticks; ++j) {
        // With 5 ticks, step 20 and P 200, tick 3 is drawn 120 pixels above the axis and labelled
        // 60. The loop stops before the topmost value, which gets no label.
        const int y = g.y0 - j * g.P / counts.ticks;
        p.line(g.x0 - p.px(6), y, g.x0, y, kInkAxes);
        p.text(rt::wformat(T::kCountLabel, long(j) * counts.step), g.x0 - p.px(12), y + DIALOGMGR_FONT_HEIGHT / 2,
               Painter::kRight);
      }
      if (scan) drawScanMarkers(p, g, q, axis, E, now);
      // Data.
      const uint32_t mark2000 = watermarkGraph::year2000Mark();
      const double top = double(counts.top());
      auto yOf = [&](double count) { return g.y0 - int(count * g.P / top); };
      if (cumulative) {
        // Entries within 30 seconds of each other would give a line without visible width, so one
        // dot at the full count stands for them.
        if (s.entries.back().time - earliestEntry <= 30) {
          p.dot(xOf(earliestEntry), yOf(double(s.entries.size())), 4, kInkLine);
        } else {
          // Each segment runs from count i at the previous entry's time to count i + 1 at this
          // one's.
          for (size_t i = 1; i < s.entries.size(); ++i) {
            const int xa = xOf(s.entries[i - 1].time), ya = yOf(double(i));
            const int xb = xOf(s.entries[i].time), yb = yOf(double(i + 1));
            // Segments that shrink to a single pixel are skipped, which saves most calls when many
            // entries share a time. The later entry decides the colour.
            if (xa != xb || ya != yb) p.line(xa, ya, xb, yb, s.entries[i].time < mark2000 ? kInkOld : kInkLine);
          }
        }
      } else {
        // The last entry of each bar decides its colour.
        std::vector<uint32_t> lastOf(bars.size(), 0);
        for (Entry const& e : s.entries) {
          if (e.time < axis.start || bars.empty()) continue;
          const uint64_t off = e.time - axis.start;
          // A bar includes its right edge: with a step of 3600, offsets 0 to 3600 fall in bar 0
          // and 3601 in bar 1. Offset 0 is handled apart because subtracting 1 would wrap, and
          // times past the end go to the last bar.
          const size_t j = size_t(std::min<uint64_t>(off == 0 ? 0 : (off - 1) / axis.minorStep, bars.size() - 1));
          lastOf[j] = e.time;
        }
        for (size_t j = 0; j < bars.size(); ++j) {
          if (bars[j] == 0) continue;
          // The right edge uses the same formula as the next bar's left edge, so neighbours meet
          // without gaps.
          BSIRect bar{g.x0 + int(j) * g.W / axis.minors, yOf(double(bars[j])), g.x0 + int(j + 1) * g.W / axis.minors,
                      g.y0};
          mdlWindow_rectFill(db, &bar, lastOf[j] < mark2000 ? kInkOld : kInkBars);
          mdlWindow_lineStyleSet(db, kInkAxes, 0, 0);
          mdlWindow_rectDraw(db, &bar);
        }
      }
      if (scan)
        for (Entry const& e : s.entries)
          if (inPeriod(q, double(e.time) * 1000.0)) h.iTotalElmsInScanRange++;
      // Drawn last so that dots and labels lie on top of the bars or the line.
      if (h.iShowWatermarks) drawWatermarks(p, g, axis, counts.top(), cumulative, earliestEntry);
    }
  }
  showItem(db, NEWHISTO_ShowScanPeriodId, sp.bActiveDate1 != 0);
  showItem(db, NEWHISTO_InScanRangeId, sp.bActiveDate1 != 0);
  // Comes after the recount, so the dialog items pick up the new values.
  mdlDialog_itemsSynch(db);
  return 0;
}

// ---- dialog texts -------------------------------------------------------------------------------

// "hour minute second millisecond day month year" of a file property as a local time.
bool propertyTime(std::string const& path, char const* name, int64_t* out) {
  // Leaves the output untouched on failure; newHisto_getFileCreateAndModifiedTime relies on this
  // to keep its default of now.
  char text[1024] = {};
  std::error_code error;
  // The overload with an error code reports failure by its result instead of throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
  if (dgnV8_getProperty(path.c_str(), name, text) != 1) return false;
  int hour, minute, second, ms, day, month, year;
  if (std::sscanf(text, "%d %d %d %d %d %d %d", &hour, &minute, &second, &ms, &day, &month, &year) != 7) return false;
  std::tm t{};
  // The tm structure counts months from 0 and years from 1900, so March 2004 becomes 2 and 104.
  // The milliseconds are parsed only to reach the date fields and are then dropped.
  t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second, t.tm_mday = day, t.tm_mon = month - 1;
  t.tm_year = year - 1900, t.tm_isdst = 0;
  const std::time_t v = std::mktime(&t);
  if (v == std::time_t(-1)) return false;
  *out = int64_t(v);
  return true;
}

// Returns an empty path when there is no active model, no file or no name; callers test for that
// instead of an error code.
std::string activePath() {
  DgnModelRefP model = mdlModelRef_getActive();
  DgnFileP file = model ? mdlModelRef_getDgnFile(model) : nullptr;
  WChar name[QVDGNFILE_NAME_SIZE] = {};
  if (!file || mdlDgnFile_getFileName(file, name, QVDGNFILE_NAME_SIZE) != 0) return {};
  return rt::osPath(name);
}

// The form must take two strings, the date first and then the time.
std::u16string onAt(WCharCP form, int64_t t) {
  return rt::wformat(form, watermarkGraph::formatLocal(T::kDateForm, t).c_str(),
                watermarkGraph::formatLocal(T::kTimeForm, t).c_str());
}

}  // namespace

// ---- exported -----------------------------------------------------------------------------------

extern "C" {

// 0 closes the gate and 1 opens it; another value, such as the -1 passed by redraw, only asks for
// the current state.
QV_EXPORT bool newHisto_allowDraw(int value) {
  if (value == 0) state().allowDraw = false;
  else if (value == 1) state().allowDraw = true;
  return state().allowDraw;
}

// Also asks the vector to give its memory back, as it can hold hundreds of thousands of entries.
// The gate and the toggles keep their values, so the next drawing collects again with them.
QV_EXPORT void newHisto_releaseAll(void) {
  state().entries.clear();
  state().entries.shrink_to_fit();
  state().marks.clear();
}

QV_EXPORT void newHisto_closeDialog(void) {
  if (MSDialogP db = mdlDialog_find(NEWHISTO_DialogId, nullptr)) mdlDialog_closeDialog(db);
}

// The file's own properties come first. Without a creation property both times are taken from the
// file system, and if that fails too, the defaults of now remain. It returns an error when the
// caller passes neither output.
QV_EXPORT int newHisto_getFileCreateAndModifiedTime(int64_t* creation, int64_t* lastSave) {
  return rt::guarded<int>(kError, [&] {
    const std::string path = activePath();
    const int64_t now = int64_t(std::time(nullptr));
    int64_t created = now, saved = now;
    const bool haveCreated = propertyTime(path, T::kCreatedProperty, &created);
    const bool haveSaved = propertyTime(path, T::kLastSavedProperty, &saved);
    if (!haveCreated) {
      int64_t c = 0, w = 0;
      if (!path.empty() && nlWinAPI_getFileTimes(rt::fromUtf8(path).c_str(), &c, &w) == 0) created = c, saved = w;
    } else if (!haveSaved) {
      saved = now;
    }
    if (creation) *creation = created;
    if (lastSave) *lastSave = saved;
    return (lastSave || creation) ? 0 : kError;
  });
}

// Writes the texts into the settings from the sorted entries, so it has to run after collecting.
// With a null dialog it still fills the texts and only skips the items.
QV_EXPORT int histo_dialogUpdate(MSDialogP db) {
  return rt::guarded<int>(kError, [&] {
    State const& s = state();
    auto& h = histo();
    int64_t created = 0, saved = 0;
    newHisto_getFileCreateAndModifiedTime(&created, &saved);
    // Where the file came from: the format the host converted it from.
    const int original = mdlDgnFile_getOriginalFormat(mdlModelRef_getDgnFile(mdlModelRef_getActive()));
    setText(h.cCreationDateA, onAt(original == DGNFILE_ORIGINAL_V7    ? T::kCreatedFromV7
                                   : original == DGNFILE_ORIGINAL_Dwg ? T::kCreatedFromDwg
                                                                      : T::kCreatedFromV8,
                                   created));
    setText(h.cModifyDateA, onAt(T::kOnAt, saved));
    int old = 0;
    if (!s.entries.empty()) {
      setText(h.cFirstElmCreateDateA, onAt(T::kOnAt, s.entries.front().time));
      setText(h.cLastElmModifyDateA, onAt(T::kOnAt, s.entries.back().time));
      // The entries are in time order, so counting stops at the first one not older than the mark.
      // With 5 such entries out of 200 the text gets 5 and 2.5 percent.
      const uint32_t mark = watermarkGraph::year2000Mark();
      while (size_t(old) < s.entries.size() && s.entries[size_t(old)].time < mark) ++old;
      if (old > 0)
        setText(h.cElmsNotWrittenA, rt::wformat(T::kNotWritten, old, 100.0 * old / double(s.entries.size())));
    }
    h.iTotalElmCount = int(s.entries.size());
    if (db) {
      showItem(db, NEWHISTO_NotWrittenId, old > 0);
      mdlDialog_itemsSynch(db);
    }
    return 0;
  });
}

QV_EXPORT int newHisto_draw(MSDialogP db, int chartType, int* majorInterval, int* minorInterval, int) {
  if (!db) return kError;
  return rt::guarded<int>(kError, [&] { return draw(db, chartType, majorInterval, minorInterval); });
}

// Collects before opening, so a user who cancels sees no dialog; that case also returns 0 and
// leaves the gate closed. The gate must be open before the dialog opens, or its first draw message
// would be ignored. The arguments are not used; drawing reads the settings.
QV_EXPORT int newHisto_showDialog(int, int, int, int) {
  return rt::guarded<int>(kError, [&] {
    newHisto_allowDraw(0);
    if (!collectAndSort()) return 0;
    newHisto_allowDraw(1);
    MSDialogP db = mdlDialog_open(nullptr, NEWHISTO_DialogId);
    if (db) histo_dialogUpdate(db);
    return 0;
  });
}

QV_EXPORT void newHisto_showDialogCmd(WCharCP) {
  auto const& h = histo();
  newHisto_showDialog(h.iChartType, h.iXMajorInterval, h.iXMinorInterval, h.iYInterval);
}

}  // extern "C"

// ---- hooks --------------------------------------------------------------------------------------

namespace {

// Moves the items with this id to row y and keeps their x. A width of 0 keeps the item's width
// too. For a window 462 wide, callers pass 438, and an item at x 150 becomes 438 + 12 - 150 = 300
// wide, ending 12 units before the edge.
void place(MSDialogP db, int id, int y, int width = 0) {
  for (int i = 0, n = mdlDialog_itemCount(db); i < n; ++i) {
    DialogItem* it = mdlDialog_itemGetByIndex(db, i);
    if (!it || it->id != id) continue;
    Sextent e{};
    mdlDialog_itemGetExtent(&e, db, i);
    e.y = Int16(y);
    // The long texts reach to the right margin from where their labels end.
    if (width > 0) e.width = Int16(std::max(40, width + 12 - e.x));
    mdlDialog_itemSetExtent(db, i, &e, false);
  }
}

// Lays the items out for a window of w by h dialog units.
void layout(MSDialogP db, int w, int h) {
  // The graph takes what the fixed rows below leave over: a window of 462 by 384 gives it 438 by
  // 228.
  for (int i = 0, n = mdlDialog_itemCount(db); i < n; ++i)
    if (DialogItem* it = mdlDialog_itemGetByIndex(db, i); it && it->id == NEWHISTO_GraphId) {
      Sextent e{};
      mdlDialog_itemGetExtent(&e, db, i);
      e.width = Int16(w - 24), e.height = Int16(h - 156);
      mdlDialog_itemSetExtent(db, i, &e, false);
    }
  // The rows are measured from the bottom edge. At height 384 they start at 240, and the steps of
  // 24 and 18 bring the last one to 360, so a new row needs a larger reserve here and in the graph
  // height.
  int y = h - 144;
  for (int id : {NEWHISTO_ChartTypeId, NEWHISTO_ScaleId}) place(db, id, y);
  y += 24;
  for (int id : {NEWHISTO_CountScaleId, NEWHISTO_ShowWatermarksId, NEWHISTO_ShowScanPeriodId}) place(db, id, y);
  y += 24;
  place(db, NEWHISTO_CreatedId, y, w - 24);
  y += 18;
  place(db, NEWHISTO_ModifiedId, y, w - 24);
  y += 18;
  place(db, NEWHISTO_FirstElmId, y, w - 24);
  y += 18;
  for (int id : {NEWHISTO_LastElmId, NEWHISTO_AllModelsId, NEWHISTO_ReferencesId}) place(db, id, y);
  y += 18;
  for (int id : {NEWHISTO_NotWrittenId, NEWHISTO_InScanRangeId}) place(db, id, y);
}

// Gives 0 both when the value cannot be read and when it is not a long, so a toggle in that state
// counts as off.
long itemValue(DialogItemMessage* m) {
  ValueDescr v{};
  if (mdlDialog_rItemValueGet(m->dialogItemP->rawItemP, &v) != 0) return 0;
  return v.formatType == VALUEFORMAT_Long ? v.value.sLong : 0;
}

// Passes copies of the intervals and stores back what the drawing used, so the scale item shows
// the real interval and the next drawing starts from it.
void redraw(MSDialogP db) {
  auto& h = histo();
  if (!newHisto_allowDraw(-1)) return;
  int major = h.iXMajorInterval, minor = h.iXMinorInterval;
  newHisto_draw(db, h.iChartType, &major, &minor, state().allModels);
  h.iXMajorInterval = major, h.iXMinorInterval = minor;
}

}  // namespace

extern "C" {

// Messages count as understood unless they reach the default branch. Window sizes are kept in
// pixels, while layout works in dialog units, hence the conversions before each call.
QV_EXPORT void histoHooks_dialogHook(DialogMessage* message) {
  rt::guarded([&] {
    MSDialogP db = message->db;
    auto& h = histo();
    message->msgUnderstood = true;
    switch (message->messageType) {
      case DIALOG_MESSAGE_CREATE: message->u.create.interests = 0x10040; break;
      case DIALOG_MESSAGE_INIT:
        // A stored width of 0 means no size has been set yet, so the minimum is used.
        if (h.iXWinSize == 0)
          h.iXWinSize = mdlDialog_toPixels(db, kMinWidth), h.iYWinSize = mdlDialog_toPixels(db, kMinHeight);
        mdlWindow_extentSet(db, h.iXWinSize, h.iYWinSize);
        layout(db, mdlDialog_toDCoord(db, h.iXWinSize), mdlDialog_toDCoord(db, h.iYWinSize));
        break;
      // The collected entries live only as long as the dialog; the next opening reads the file
      // again.
      case DIALOG_MESSAGE_DESTROY: newHisto_releaseAll(); break;
      case DIALOG_MESSAGE_ACTIONBUTTON: message->u.actionButton.abortAction = false; break;
      case DIALOG_MESSAGE_RESIZE: {
        if (message->u.resize.whichCorners == RESIZE_MOVE_ONLY) break;
        auto& r = message->u.resize;
        // The limits are written back into the message before the layout, so the items are
        // arranged for the same size that is stored.
        r.newWidth = std::max(r.newWidth, mdlDialog_toPixels(db, kMinWidth));
        r.newHeight = std::max(r.newHeight, mdlDialog_toPixels(db, kMinHeight));
        layout(db, mdlDialog_toDCoord(db, r.newWidth), mdlDialog_toDCoord(db, r.newHeight));
        h.iXWinSize = r.newWidth, h.iYWinSize = r.newHeight;
        break;
      }
      default: message->msgUnderstood = false;
    }
  });
}

QV_EXPORT void newHisto_redrawIfOpen(void) {
  rt::guarded([] {
    if (MSDialogP db = mdlDialog_find(NEWHISTO_DialogId, nullptr)) redraw(db);
  });
}

QV_EXPORT void histoHooks_itemHook(DialogItemMessage* message) {
  rt::guarded([&] {
    MSDialogP db = message->db;
    message->msgUnderstood = true;
    switch (message->messageType) {
      case DITEM_MESSAGE_DRAW:
        if (message->dialogItemP && message->dialogItemP->id == NEWHISTO_GraphId) redraw(db);
        break;
      case DITEM_MESSAGE_STATECHANGED: {
        // Messages that do not carry a real change are dropped, since each accepted one redraws
        // and may collect the whole file again.
        if (!message->u.stateChanged.reallyChanged || !message->dialogItemP) break;
        const int id = message->dialogItemP->id;
        if (id == NEWHISTO_AllModelsId || id == NEWHISTO_ReferencesId) {
          (id == NEWHISTO_AllModelsId ? state().allModels : state().references) = itemValue(message) != 0;
          // The entries were gathered under the old toggle, so they are dropped and the redraw
          // below collects them anew.
          newHisto_releaseAll();
        }
        if (newHisto_allowDraw(-1)) {
          // The order matters: redraw refills the entries if they were released, and the texts are
          // then made from them.
          redraw(db);
          histo_dialogUpdate(db);
          mdlDialog_itemsSynch(db);
        }
        break;
      }
      default: message->msgUnderstood = false;
    }
  });
}

// ---- selection by scan period -------------------------------------------------------------------

QV_EXPORT int newHisto_selectWithinScanPeriod(bool add, bool inside) {
  // Tests each graphic element of the active model against the period, reading the file directly
  // and not the chart's entries, so it works without the dialog. Without an active first date it
  // does nothing and returns 0.
  return rt::guarded<int>(kError, [&] {
    if (!period().bActiveDate1) return 0;
    DgnModelRefP model = mdlModelRef_getActive();
    if (!model) return kError;
    const Period q = scanPeriod(model);
    UInt32 pos = 0, end = 0;
    qvDgnFile_getGraphicElmPos(model, &pos, &end);
    const UInt32 first = pos;
    mdlSystem_extendedAbortEnable(0);
    mdlSystem_extendedAbortEnable(1);
    // Opens a bar only if none is open already. In that case bar stays null, and both the progress
    // display and the question about elapsed time are left out.
    CompletionBarP bar = uiHost_getOpenCompletionBar() ? nullptr : mdlDialog_completionBarOpen(T::kSelectingBar);
    if (MSDialogP tools = qvDialog_findToolSettings()) mdlDialog_closeDialog(tools);
    const std::time_t started = std::time(nullptr);
    bool asked = false;
    int shown = 0;
    for (; pos < end; ++pos) {
      if (bar) {
        // Widened to 64 bits because the product with 100 could overflow 32 bits, and max prevents
        // a division by zero. Position 250 of 1000 gives 25.
        const int progress = int(uint64_t(pos - first) * 100 / std::max<UInt32>(1, end - first));
        if (progress > shown) {
          // Reached only when the percentage grows, so the clock is not read for every element.
          if (!asked && std::time(nullptr) - started > kSelectQuestionSeconds) {
            asked = true;
            const std::u16string question = rt::wformat(T::kSelectElapsed, kSelectQuestionSeconds, progress);
            // Declining leaves the loop but not the function: the bar is still closed and the
            // abort state reset below. Elements already handled keep their new selection state.
            if (mdlDialog_openMessageBox(-13, question.c_str(), 2) != ACTIONBUTTON_OK) break;
          }
          shown = progress;
          mdlDialog_completionBarUpdate(bar, nullptr, progress);
        }
      }
      if (mainUtility_handleUserAbort(T::kAbortScanning, true)) break;
      MSElementDescrP d = nullptr;
      UInt32 read = 0;
      if (mdlElmdscr_read(&d, pos, model, false, &read) <= 0 || !d) continue;
      // A component is read through its outermost element, which is tested at its own position.
      if (read == pos && counts(&d->el) && inPeriod(q, qvElmdscr_getLastModifiedTime(d)) == inside) {
        if (add) mdlSelect_addElement(pos, model, true);
        else mdlSelect_removeElement(pos, model, true);
      }
      mdlElmdscr_freeAll(&d);
    }
    if (bar) mdlDialog_completionBarClose(bar);
    mdlSystem_extendedAbortEnable(0);
    return 0;
  });
}

}  // extern "C"
