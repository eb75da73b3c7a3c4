// conformDialog: the refresh, texts and layout of the Conform dialog (30).
//
// Design notes. The refresh reads the run state and never changes it; it writes only the three
// narrow texts cGroupNameA, cDescrNameA and cDifferenceA and, when previewRefresh is set, the
// preview feature. The stage decides the item flags:
//   nothing located, no scan started   -> every flag off;
//   nothing located, scan started      -> Next only while a fix is pending or the scan is under
//                                         way (scanFilePos > 0), else a failed global check:
//                                         ignorable when a check flag is clear, chosen with a row;
//   an element located                 -> located, ignorable, suggestVisible by privilege,
//                                         chosen with a row (not for a shared-cell definition),
//                                         enableChange once the candidate and feature are found.
// The layout keeps every minimum in dialog units (CONFORMDLG_Min*): 258 wide and 348 high, 468
// with the preview, for the dialog's own items; the embedded drawing-scale panel adds its height
// below them. The remembered size is the window's, in pixels.
#include "MicroStation/Conform/conformDialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "MicroStation/Conform/conformByRanges.h"
#include "MicroStation/Conform/conformHooks.h"
#include "MicroStation/Conform/clipBorder.h"
#include "MicroStation/Conform/conformLinks.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/conformDialogTexts.h"
#include "MicroStation/Conform/conformFind.h"
#include "MicroStation/Conform/conformScanOptions.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Conform/conformCellSelector.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Draft/draft.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/Tools/toolsDisplay.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Conform/conform.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Common/userProfile.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/ui/Fence.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "qvDialog/qvDialogItem.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringDynamic.h"

namespace T = conformDialogTexts;

namespace {

// Has internal linkage, so outside callers reach it through the pointer from conformDialog_state.
// previewRefresh is a one-shot request that conformDialog_updateDialog consumes, while
// previewFeature stays between refreshes.
CONFORMDIALOG_STATE gState{};

// N is deduced from the array, so a plain pointer will not compile here. The whole field is zeroed
// and at most N - 1 bytes are copied, which keeps the last byte as terminator; longer text is cut,
// counted in bytes after the locale conversion.
template <size_t N>
void setNarrow(char (&field)[N], std::u16string const& text) {
  std::string narrow = rt::toLocale(text);
  std::memset(field, 0, N);
  std::strncpy(field, narrow.c_str(), N - 1);
}

// Arguments go through varargs, so strings must be passed as c_str() pointers. The result holds at
// most 4095 characters, and the last unit is set to zero in case the formatter filled the whole
// buffer.
std::u16string fmt(const char16_t* format, ...) {
  char16_t buffer[4096];
  va_list ap;
  va_start(ap, format);
  rt_vsnwprintf(buffer, 4096, format, ap);
  va_end(ap);
  buffer[4095] = 0;
  return buffer;
}

// A growing text of the toolkit as a string (freed here).
std::u16string take(WCharP& text) {
  // The copy has to come before the free, since the buffer belongs to the toolkit. A null text
  // gives an empty string.
  std::u16string out = text ? std::u16string(text) : std::u16string();
  qvStringDynamic_free(&text);
  return out;
}

void setMLText(MSDialogP db, int id, std::u16string const& text) {
  if (mdlDialog_itemGetByTypeAndId(db, RTYPE_MultilineText, id, 0)) qvDialog_setMLText(db, id, text.c_str());
}

// Item show, enable and geometry by id, for any item type.
DialogItem* itemById(MSDialogP db, int id) {
  // Matches on the id alone and returns the first hit, so two items of different types sharing an
  // id would make show, enable, place and setLabel act on the earlier one.
  for (int i = 0, n = mdlDialog_itemCount(db); i < n; ++i)
    if (DialogItem* item = mdlDialog_itemGetByIndex(db, i); item && item->id == id) return item;
  return nullptr;
}
// A missing item is skipped silently, here and in the helpers below, so callers can name ids
// without testing for them first.
void show(MSDialogP db, int id, bool visible) {
  if (DialogItem* item = itemById(db, id)) mdlDialog_rItemShow(item->rawItemP, visible);
}
void enable(MSDialogP db, int id, bool on) {
  if (DialogItem* item = itemById(db, id)) mdlDialog_rItemSetEnabledState(item->rawItemP, on, false);
}
// A negative argument keeps the item's present value for that side, which is why callers pass -1.
// Coordinates are dialog units relative to the dialog and are narrowed to 16 bits.
void place(MSDialogP db, int id, int x, int y, int width, int height) {
  DialogItem* item = itemById(db, id);
  if (!item) return;
  Sextent e = item->rawItemP->itemRect;
  if (x >= 0) e.x = Int16(x);
  if (y >= 0) e.y = Int16(y);
  if (width >= 0) e.width = Int16(std::max(width, 0));
  if (height >= 0) e.height = Int16(std::max(height, 0));
  mdlDialog_rItemExtentSet(item->rawItemP, &e, false);
}
void setLabel(MSDialogP db, int id, WCharCP label) {
  if (DialogItem* item = itemById(db, id)) mdlDialog_itemSetLabel(db, item->itemIndex, label);
}

bool previewOn() { return gSettings.dialog.conform.display.iDisplayPreview != 0; }

// The least height of the window: its own items' and the drawing-scale panel's below them.
int minHeightUnits() {
  return (previewOn() ? CONFORMDLG_MinHeightPreview : CONFORMDLG_MinHeight) + TOOLSDRAWINGSCALE_EmbeddedHeight;
}

// The eight global-check flags: all set once every check has passed.
bool allGlobalChecksDone() {
  auto const& c = gSettings.conform;
  return c.bModelNameDone && c.bFileNameDone && c.bColourTableDone && c.bSignatureCellDone && c.bTitleBlockDone &&
         c.bBorderSheetDone && c.bScanBorderShapesDone && c.bOutsideElementsDone;
}

// The Z angle turned by 180 degrees: above 180 loses 180, anything else gains 180.
double turned(double angle) { return angle > 180.0 ? angle - 180.0 : angle + 180.0; }

// Switches of the dimension and note block, from the stack offset through the one after the
// dimension-scale switch.
void clearSwitchRun(QVLIB_SYMBOLOGYSWITCHES& s, int32_t* first, int32_t* last) {
  (void)s;
  // Walks memory from first to last inclusive, so it relies on the switches being adjacent int32_t
  // members in declaration order. Inserting or moving a member between the two ends changes what
  // gets cleared.
  for (int32_t* p = first; p <= last; ++p) *p = 0;
}

// Switches off what a note candidate has but the located element cannot show. A dimension loses
// only the text style; a text or text node loses the first block but keeps the text style; any
// other type, including 0 for an unread element, loses both blocks.
void prepareNotePreview(QVLIB_SYMBOLOGYSWITCHES& s, int hostType) {
  if (hostType != MSELM_TYPE_Dimension) {
    s.fontOn = s.textWidthOn = s.textHeightOn = 0;
    s.dimStyleOn = 0;
    clearSwitchRun(s, &s.stackOffsetOn, &s.textFrameOn);  // the 23 switches to the text frame
    s.textMarginOn = s.verticalMarginOn = 0;
    s.textLocationOn = s.dimAnnotationScaleOn = 0;
    s.dimScaleOn = 0;
    s.patternDeltaOn = 0;  // the switch after the dimension scale
  }
  if (hostType != MSELM_TYPE_Text && hostType != MSELM_TYPE_TextNode) {
    s.textStyleOn = 0;
    // twelve note-text switches
    if (hostType != MSELM_TYPE_Dimension) clearSwitchRun(s, &s.textOrientOn, &s.textLocationOn);
  }
}

// The number of scan borders the configured plot shape finds.
int countScanBorders() {
  auto const& cfg = gSettings.config;
  QVX_Clip_Array_Struct borders{};
  const std::u16string shape = rt::fromUtf8(cfg.cBordersheetsPlotShapeP ? cfg.cBordersheetsPlotShapeP : "");
  const std::u16string sheets = rt::fromUtf8(cfg.cBordersheetsP ? cfg.cBordersheetsP : "");
  int count = 0;
  // A result other than 0 leaves the count at 0, which the scan description treats like finding no
  // border. The clip array is freed on both paths.
  if (clipBorder_findAll(&borders, shape.c_str(), sheets.c_str(), false, nullptr) == 0) count = borders.count;
  clipBorder_freeClipArray(&borders);
  return count;
}

}  // namespace

// Shortens at whole list entries where possible. Text of up to 250 characters is left alone; a
// longer one is cut back to 247 or fewer before the ellipsis is added. With separators at 255 and
// 240, a text of 260 characters is cut to 255, then to 240.
QV_EXPORT void conformDialog_shorten(std::u16string& text, char16_t separator) {
  if (text.size() <= 250) return;
  std::u16string cut = text;
  bool wasCut = false;
  while (cut.size() > 247) {
    size_t at = cut.rfind(separator);
    if (at == std::u16string::npos) break;
    // Drops the separator along with the text after it, so the next search finds an earlier one
    // and the loop must end.
    cut.resize(at);
    wasCut = true;
  }
  if (cut.size() <= 247) {
    text = cut + T::kEllipsis;
    return;
  }
  // No separator left: the rest beyond 247 decides.
  if (cut.size() - 247 < 247) {
    // Reached when the remaining text has no separator. 300 characters exceed 247 by 53, so the
    // first 247 are kept with the ellipsis.
    text = cut.substr(0, 247) + T::kEllipsis;
  } else if (wasCut) {
    // With 494 or more characters left, the entries already dropped stay dropped but no ellipsis
    // is added; if nothing was dropped, the text stays as it came.
    text = cut;
  }
}

extern "C" {

// Nothing in the refresh raises previewRefresh, so a caller wanting the preview feature rebuilt
// sets it through this pointer before calling conformDialog_updateDialog.
QV_EXPORT CONFORMDIALOG_STATE* conformDialog_state(void) { return &gState; }

QV_EXPORT void conformDialog_resetStateForTests(void) { gState = CONFORMDIALOG_STATE{}; }

QV_EXPORT MSDialogP conformDialog_get(void) { return mdlDialog_find(CONFORMDIALOG_Id, nullptr); }

// Any of the three outputs may be null. On error none is written. Success means the list box
// exists, but its model may still be null, so callers using the model test it separately.
QV_EXPORT int conformDialog_getMatchesPtrs(MSDialogP* dialog, DialogItem** listBox, ListModelP* model) {
  MSDialogP db = conformDialog_get();
  DialogItem* item = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, CONFORMDLG_MatchList, 0) : nullptr;
  if (!item) return qv::kError;
  if (dialog) *dialog = db;
  if (listBox) *listBox = item;
  if (model) *model = mdlDialog_listBoxGetListModelP(item->rawItemP);
  return 0;
}

// The feature id travels in info field 0 of the row's first cell. Pass null to learn only whether
// a row with a cell is selected, as the refresh does for a failed global check.
QV_EXPORT bool conformDialog_selectedFeatureId(int* featureId) {
  DialogItem* list = nullptr;
  ListModelP model = nullptr;
  if (conformDialog_getMatchesPtrs(nullptr, &list, &model) != 0 || !model) return false;
  BoolInt found = false;
  // Starting from -1 makes the search begin before the first row, so the first selected row is
  // returned.
  int row = -1, col = -1;
  mdlDialog_listBoxGetNextSelection(&found, &row, &col, list->rawItemP);
  if (!found || row < 0) return false;
  ListCellP cell = mdlListModel_getCellAtIndexes(model, row, 0);
  if (!cell) return false;
  Int64 info = 0;
  mdlListCell_getInfoField(cell, 0, &info);
  if (featureId) *featureId = int(info);
  return true;
}

QV_EXPORT void conformDialog_displayMLText(WCharCP text) {
  MSDialogP db = conformDialog_get();
  if (!db || !text) return;
  setMLText(db, CONFORMDLG_Summary, text);
  mdlDialog_itemsSynch(db);
}

QV_EXPORT void conformDialog_initialiseMLText(void) {
  if (!conformDialog_get()) return;
  // 4096 units is the size conformDialog_describeScan expects. It writes only as its last step, so
  // a failure before that leaves the zeros and the description becomes empty.
  std::u16string description(4096, u'\0');
  conformDialog_describeScan(description.data());
  description.resize(std::char_traits<char16_t>::length(description.c_str()));
  conformDialog_displayMLText(fmt(T::kPressStart, description.c_str()).c_str());
}

// Builds the sentence from four parts: kinds, levels, area and scale. The caller's buffer must
// hold 4096 units.
QV_EXPORT int conformDialog_describeScan(WCharP out) {
  if (!out) return qv::kError;
  return rt::guarded(int(qv::kError), [&] {
        auto const& c = gSettings.dialog.conform;
        auto const& st = c.scanType;
        auto const& cfg = gSettings.config;
        auto const& scale = gSettings.tools.ToolsDrawingScale;
        // 1. kinds
        std::u16string kinds;
        // A kind that the configuration does not check counts as satisfied: with bCheckTags off,
        // iTags may be 0 and the text still says all. Linear, shape, dimension, hatch and leader
        // have no such exemption.
        bool all = st.iLinear && st.iShape && st.iDim && st.iHatch && (st.iText || !cfg.bCheckText) &&
                   (st.iTags || !cfg.bCheckTags) && (st.iCells || !cfg.bCheckCells) && st.iLeader &&
                   (st.iSolid || !cfg.bCheck3dObjects);
        if (all) {
          kinds = T::kAll;
        } else {
          char16_t list[512] = {};
          conform_buildScanTypeList(list, &gSettings);
          // An empty list means that no kind is chosen, which needs its own wording.
          kinds = list[0] ? list : T::kNo;
        }
        // 2. levels
        std::u16string levels;
        if (c.iDefaultLevelMode == 0) {
          // iWindow counts from 0 and the text from 1, so a stored 0 is shown as 1.
          levels = fmt(T::kLevelsInView, int(c.iWindow) + 1);
        } else if (c.iDefaultLevelMode == 1) {
          levels = T::kAllLevels;
        } else {
          std::u16string text = rt::fromUtf8(c.cLevelDescrA);
          // A numeric range text is counted by its members and any other text by its
          // comma-separated entries, so the limit of 5 below applies to levels rather than to
          // pieces of text.
          int count = qvStringAsList_isNumericRange(text.c_str(), nullptr)
                          ? qvStringAsList_countAllMembersOfIntRangeList(text.c_str(), u",", u"\"", u" ", u" ")
                          : qvStringAsList_getCount(text.c_str(), u",", u"\"", false);
          // Six levels, or three whose text runs to 70 characters, are reported as a count; three
          // in 40 characters are listed as they stand.
          levels = (count > 5 || text.size() > 64) ? fmt(T::kSelectedLevels, count) : fmt(T::kLevelsList, text.c_str());
        }
        // 3. area
        std::u16string area;
        // The order sets the priority: fence, then selection set, then scan borders. The fence
        // option counts only while a fence is really defined; otherwise the next choice is tried.
        if (c.iClipFence && mdlFence_isDefined()) {
          const int mode = gSettings.dialog.feature.iFenceMode;
          area = fmt(T::kFenceSide, mdlFence_getClip() ? T::kOutside : T::kInside);
          if (mode == 1 || mode == 3) area += std::u16string(T::kAndOverlapping) + u" ";
          area += T::kActiveFence;
        } else if (c.iSelectionSet) {
          area = fmt(T::kSelectionSet, u' ', u' ') + (c.iSelectionSetInvert ? T::kDeselected : T::kSelected);
        } else if (cfg.cBordersheetsPlotShapeP && cfg.cBordersheetsPlotShapeP[0] &&
                   (cfg.bBordersheetsIgnoreOutside || cfg.bBordersheetsDisallowOutside)) {
          // Searching for the borders is done only when neither fence nor selection set applies. A
          // count of 0 leaves the area empty, and the active model is named instead.
          const int borders = countScanBorders();
          if (borders == 1)
            area = fmt(T::kFenceSide, T::kInside) + T::kActiveScanBorder;
          else if (borders > 1)
            area = fmt(T::kFenceSide, T::kInside) + fmt(T::kActiveScanBorders, borders);
        }
        if (area.empty()) area = T::kActiveModel;
        // The period text replaces the area worked out above. Only the first date opens this
        // branch; the state of the second is passed on to the describing function.
        if (c.period.bActiveDate1) {
          char16_t period[1024] = {};
          auto const& p = c.period;
          const QVLIB_TIME_AND_DATE d1 = comConfig_dateOf(p.date1), d2 = comConfig_dateOf(p.date2);
          conform_describeScanPeriod(period, p.iSegment1, p.iSegment2, p.iMode1, p.iMode2, p.iOperator, p.iOrSelector,
                                     &d1, &d2, p.bActiveDate1 != 0, p.bActiveDate2 != 0);
          area = period;
        }
        // 4. scale
        std::u16string scaleText = scale.UseScale ? fmt(T::kScaleValue, scale.ActiveScale) : T::kScaleOne;
        std::u16string text = fmt(T::kConforming, kinds.c_str(), levels.c_str(), area.c_str(), scaleText.c_str());
        // The temporary string lives until the end of the statement, so its c_str() stays valid
        // while fmt reads it.
        if (scale.MultiScale) text += fmt(T::kAlternativeScales, rt::fromUtf8(scale.MultiScales).c_str());
        // Leaves room for the terminator in the caller's 4096 units.
        text.resize(std::min<size_t>(text.size(), 4095));
        std::copy(text.begin(), text.end(), out);
        out[text.size()] = 0;
        return 0;
      });
}

// Restores the remembered window size. A side below its minimum goes to the default size, not to
// the minimum, so a remembered 0 opens at the default. The size used is stored back, because
// conformDialog_updateDialog lays out from those settings.
QV_EXPORT int conformDialog_initSize(MSDialogP db) {
  if (!db) return qv::kError;
  auto& c = gSettings.dialog.conform;
  int width = c.iLastWinWidth, height = c.iLastWinHeight;
  // The remembered size is in pixels and the constants are in dialog units, so the limit is
  // converted before comparing.
  if (width < mdlDialog_toPixels(db, CONFORMDLG_MinWidth)) width = mdlDialog_toPixels(db, CONFORMDLG_DefaultWidth);
  if (height < mdlDialog_toPixels(db, minHeightUnits()))
    height = mdlDialog_toPixels(db, (previewOn() ? CONFORMDLG_DefaultHeightPreview : CONFORMDLG_DefaultHeight) +
                                        TOOLSDRAWINGSCALE_EmbeddedHeight);
  mdlWindow_extentSet(db, width, height);
  conformDialog_resize(db, width, height);
  c.iLastWinWidth = width;
  c.iLastWinHeight = height;
  return 0;
}

// Takes pixels and lays out in dialog units. Sizes below the minimum are raised for the layout
// only; neither the window nor the remembered size is changed here. The order matters: the panel
// sets H, H limits the sash, and the sash sets the list and preview heights.
QV_EXPORT int conformDialog_resize(MSDialogP db, int widthPixels, int heightPixels) {
  if (!db) return qv::kError;
  auto& c = gSettings.dialog.conform;
  const bool preview = previewOn();
  widthPixels = std::max(widthPixels, mdlDialog_toPixels(db, CONFORMDLG_MinWidth));
  heightPixels = std::max(heightPixels, mdlDialog_toPixels(db, minHeightUnits()));
  const int W = mdlDialog_toDCoord(db, widthPixels);
  // The drawing-scale panel across the foot; the items below are laid out in the height above it.
  const int H = toolsDrawingScale_placeContainer(db, W, mdlDialog_toDCoord(db, heightPixels));

  // The sash: no lower than H - iSashMaxHeight, else no higher than iSashMinHeight.
  int S = 0;
  if (DialogItem* sash = itemById(db, CONFORMDLG_Sash)) {
    S = sash->rawItemP->itemRect.y;
    // With H 400, iSashMaxHeight 150 and iSashMinHeight 200, a sash at 300 moves up to 250 and one
    // at 180 moves down to 200.
    if (S > H - c.iSashMaxHeight)
      S = H - c.iSashMaxHeight;
    else if (S < c.iSashMinHeight)
      S = c.iSashMinHeight;
    place(db, CONFORMDLG_Sash, 6, S, W - 12, -1);
  }

  // The match list, laid out without refreshes.
  const uint8_t wasSuppressed = gSettings.conform.bSuppressDialogRefresh;
  // Holds refreshes off while the list changes size. The earlier value is put back afterwards
  // instead of false, so a caller that had already suppressed refreshes keeps them suppressed.
  gSettings.conform.bSuppressDialogRefresh = true;
  const int L = W - 96;
  // The list starts at 165. With the preview it ends at S - 9, just above the sash; without it, at
  // H - 93, which leaves 27 units above the differences text at H - 66.
  const int listHeight = preview ? S - 174 : H - 258;
  place(db, CONFORMDLG_MatchList, -1, 165, L, listHeight);
  if (DialogItem* list = itemById(db, CONFORMDLG_MatchList)) {
    // One row takes 13.8 units and a partial row is dropped: a height of 200 gives 14 rows. At
    // least one row is kept however low the list is.
    mdlDialog_listBoxSetVisibleRows(list->rawItemP, std::max(1, int(listHeight / 13.8)));
    // The two columns together fill the list: (W - 150) + 54 = W - 96. Changing L means changing
    // these as well.
    mdlDialog_listBoxSetColInfo(list->rawItemP, 0, W - 150, nullptr, 0);
    mdlDialog_listBoxSetColInfo(list->rawItemP, 1, 54, nullptr, 0);
  }
  gSettings.conform.bSuppressDialogRefresh = wasSuppressed;

  // The scale-and-filter row by the list width.
  struct Row {
    int minWidth;  // the row applies from this list width
    bool scaleShown;
    const char16_t* label;
    int scaleX, options1X, options2X, filterX, filterLess;
  };
  // Must stay sorted from widest to narrowest, because the first row that fits is taken; the 0 in
  // the last one accepts any width. For L = 320 the filter starts at 228 and is 320 - 282 = 38
  // wide, leaving 54 units of the list width for the icons after it.
  static constexpr Row rows[] = {
      {300, true, T::kCurrentScale, 78, 162, 204, 228, 282},
      {240, true, u"", 12, 90, 138, 162, 216},
      {0, false, u"", 12, 12, 60, 84, 120},
  };
  const Row* row = &rows[2];
  for (Row const& r : rows)
    if (L >= r.minWidth) {
      row = &r;
      break;
    }
  show(db, CONFORMDLG_ScaleCombo, row->scaleShown);
  // In the narrowest layout the combo is hidden, so that row's scaleX and label are not used.
  if (row->scaleShown) {
    place(db, CONFORMDLG_ScaleCombo, row->scaleX, -1, -1, -1);
    setLabel(db, CONFORMDLG_ScaleCombo, row->label);
  }
  place(db, CONFORMDLG_DisplayOptions, row->options1X, -1, -1, -1);
  place(db, CONFORMDLG_ListOptions, row->options2X, -1, -1, -1);
  const int filterWidth = L - row->filterLess;
  place(db, CONFORMDLG_FilterText, row->filterX, -1, filterWidth, -1);
  place(db, CONFORMDLG_FilterHistory, row->filterX + filterWidth, -1, -1, -1);
  // The icons form a chain: each position comes from the filter width plus the real width of the
  // items before it, with 2 units between them. Without the history item, the clear icon and the
  // pop-up stay where they are.
  if (DialogItem* history = itemById(db, CONFORMDLG_FilterHistory)) {
    const int clearX = row->filterX + filterWidth + history->rawItemP->itemRect.width + 2;
    place(db, CONFORMDLG_ClearFilter, clearX, -1, -1, -1);
    // The string filter's pop-up (its panel of types and modes) after the clear icon.
    if (DialogItem* clear = itemById(db, CONFORMDLG_ClearFilter))
      place(db, CONFORMDLG_StringFilterPopup, clearX + clear->rawItemP->itemRect.width + 2, -1, -1, -1);
  }

  place(db, CONFORMDLG_Summary, -1, -1, W - 96, -1);
  // 56 units high from H - 66, so it ends 10 units above the drawing-scale panel. With the preview
  // on, CONFORMDLG_PreviewDiffs at the end takes this role.
  if (!preview) place(db, CONFORMDLG_Differences, 6, H - 66, W - 12, 4 * 14);

  // The button column follows the right edge. Only x changes; heights and vertical positions stay
  // as they were.
  for (int id : {CONFORMDLG_Start, CONFORMDLG_Ignore, CONFORMDLG_Change, CONFORMDLG_ChangeAll, CONFORMDLG_Add,
                 CONFORMDLG_ScanArea, CONFORMDLG_Next, CONFORMDLG_Delete, CONFORMDLG_HideMode, CONFORMDLG_ZoomMode,
                 CONFORMDLG_Certify})
    place(db, id, W - 84, -1, -1, -1);

  DialogItem* tabs = itemById(db, CONFORMDLG_TabPages);
  if (!preview) {
    // The preview items are left unplaced here; conformDialog_updateDialog hides them when the
    // preview is off.
    show(db, CONFORMDLG_TabPages, false);
    return 0;
  }
  // The tabs begin 9 units below the sash and end at H - 63, just above the differences line at H
  // - 60.
  const int tabTop = S + 9, tabHeight = H - S - 72;
  place(db, CONFORMDLG_TabPages, 6, tabTop, W - 12, tabHeight);
  // The height for the boxes inside the page, with 24 units taken off above and below.
  const int I = tabHeight - 48;
  // Half the width less the margins. For W = 258, P is 117 - 6 = 111: the left box covers 12 to
  // 123 and the right one 135 to 246, giving a gap of 12 and an equal margin on both sides.
  const int P = (W - 23) / 2 - 6;
  int page = CONFORMDLG_PageBoth;
  if (tabs) {
    ValueDescr v{};
    // The saved page is the fallback; the tab control's own value wins when it can be read as a
    // long. The index is then turned into a page id, which the layout below compares.
    int index = gSettings.dialog.conform.display.iLastTabPage;
    if (mdlDialog_rItemValueGet(tabs->rawItemP, &v) == 0 && v.formatType == VALUEFORMAT_Long) index = int(v.value.sLong);
    if (RawItemHdr* p = mdlDialog_tabPageListGetPageByIndex(tabs->rawItemP, index)) page = p->id;
  }
  // D is the description height. For I = 120 the pictures page gives 0, the descriptions page 108,
  // and the page with both 48.
  const int D = page == CONFORMDLG_PagePictures ? 0 : page == CONFORMDLG_PageDescriptions ? I - 12 : I / 2 - 12;
  // Continues the example with I = 120: 96 on the pictures page and 48 on the page with both. On
  // the descriptions page only 12 remain, so the floor of 12 applies, and the picture is hidden
  // there anyway.
  const int pictureHeight = I - D < 36 ? 12 : I - D - 24;
  const int top = tabTop + 24;
  struct Side {
    int outer, inner, picture, descr, x;
  };
  const Side sides[] = {
      {CONFORMDLG_ElementBox, CONFORMDLG_ElementInnerBox, CONFORMDLG_ElementPicture, CONFORMDLG_ElementDescr, 12},
      {CONFORMDLG_FeatureBox, CONFORMDLG_FeatureInnerBox, CONFORMDLG_FeaturePicture, CONFORMDLG_FeatureDescr,
       12 + P + 24 - 12},
  };
  for (Side const& s : sides) {
    place(db, s.outer, s.x, top, P, I);
    place(db, s.inner, s.x + 12, top + 12, P - 24, pictureHeight + 2);
    place(db, s.picture, s.x + 13, top + 13, P - 26, pictureHeight);
    const int descrTop = top + 13 + pictureHeight + (page == CONFORMDLG_PageBoth ? 18 : 6);
    // With no picture shown, the description moves up to where the inner box would start.
    place(db, s.descr, s.x + 12, page == CONFORMDLG_PageDescriptions ? top + 12 : descrTop, P - 24, D);
    show(db, s.descr, D > 0);
    show(db, s.inner, page != CONFORMDLG_PageDescriptions);
    show(db, s.picture, page != CONFORMDLG_PageDescriptions);
  }
  place(db, CONFORMDLG_PreviewDiffs, 12, H - 60, W - 24, 30);
  return 0;
}

// Gives the located element the candidate's switches, so that both descriptions list the same
// properties, then adjusts them by the element's own type. elementOptions->featureType must
// therefore be filled in before the call.
QV_EXPORT void conformDialog_setTogglesByFeature(QVLIB_SYMBOLOGYDIALOG* elementOptions, QVLIB_SYMBOLOGYDIALOG const* candidate) {
  if (!elementOptions || !candidate) return;
  QVLIB_SYMBOLOGYSWITCHES& s = elementOptions->switches;
  s = candidate->switches;
  // Only the low byte of scaleLock counts as the proportional setting.
  const bool proportional = (candidate->switches.scaleLock & 0xFF) != 0;
  switch (elementOptions->featureType) {
    case FEATURE_TYPE_Cell:
      s.cellLibraryOn = 0;
      s.cellNameOn = 1;
      if (proportional) s.scaleXOn = s.scaleYOn = s.scaleZOn = 1;
      break;
    case FEATURE_TYPE_Text:
      // Line spacing applies to a text node, not to a single text. The type is read from the run
      // state, so conformSymbology must describe the same element as elementOptions.
      if (gSettings.conform.conformSymbology.elementType == MSELM_TYPE_TextNode) s.lineSpacingOn = 1;
      if (proportional) s.textWidthOn = s.textHeightOn = 1;
      break;
    default:
      break;
  }
  // Comes after the switch so that its clearing wins over anything set there. The range test
  // relies on the order of the FEATURE_TYPE values from Linear to Text.
  if (candidate->featureType == FEATURE_TYPE_Note && elementOptions->featureType >= FEATURE_TYPE_Linear &&
      elementOptions->featureType <= FEATURE_TYPE_Text)
    clearSwitchRun(s, &s.stackOffsetOn, &s.patternDeltaOn);  // the 35 dimension and note switches
}

// Works in two steps: the first collects the flags and fills the texts, the second applies the
// flags to items and menus. Without an open dialog it does nothing. A flag not set in the first
// step stays false, so its items end up disabled or hidden.
QV_EXPORT void conformDialog_updateDialog(void) {
  MSDialogP db = conformDialog_get();
  if (!db) return;
  rt::guarded([&] {
    auto& run = gSettings.conform;
    auto& c = gSettings.dialog.conform;
    const UInt32 privileges = gSettings.currentUser.ulPrivileges;
    bool located = false, notComponent = false, isCell = false, ignorable = false, suggestVisible = false,
         chosen = false, enableChange = false, next = false, byRanges = false;

    // A file position of 0 stands for no located element.
    if (run.locatedFilePos != 0) {
      located = true;
      MSElementDescrP descr = nullptr;
      UInt32 readPos = 0;
      DgnModelRefP model = mdlModelRef_getActive();
      int hostType = 0;
      if (mdlElmdscr_read(&descr, run.locatedFilePos, model, false, &readPos) > 0 && descr) {
        // The read reports where the descriptor it returned begins. If that differs from the
        // located position, the element is a component of something larger, and its type is taken
        // from the run state instead of the outer header.
        notComponent = readPos == run.locatedFilePos;
        hostType = mdlElement_getType(&descr->el);
        if (!notComponent) hostType = run.conformSymbology.elementType;
        isCell = hostType == MSELM_TYPE_CellHeader || hostType == MSELM_TYPE_SharedCell;
      }
      ignorable = true;
      suggestVisible = (privileges & USERPRIV_SuggestFeatures) != 0;
      int featureId = 0;
      if (conformDialog_selectedFeatureId(&featureId)) {
        // A row is enough for Change, even when the candidate lookup below fails; Change All also
        // needs the lookup to succeed.
        chosen = hostType != MSELM_TYPE_SharedCellDefinition;
        QVLIB_FLATFEATURE* entry = flatList_getMemberById(flatList_candidates(), featureId);
        QVLIB_SYMBOLOGYDIALOG const* candidate = entry ? entry->options : nullptr;
        QVLIB_SYMBOLOGYFEATURE* feature = feature_getById(conform_getFeatureTree(), featureId);
        // Both are needed: the candidate's options drive the switches and the preview, while the
        // feature from the tree supplies the group path, the description and the comparison.
        if (candidate && feature) {
          // Works on a copy because the drawing scale is applied to its symbology below. Scaling
          // the feature itself would alter the feature tree.
          auto copy = std::make_unique<QVLIB_SYMBOLOGYFEATURE>(*feature);
          byRanges = conformByRangesHooks_isFeatureConformByRanges() == 1;
          // Parent groups.
          std::u16string groups;
          if (feature->parent) {
            char16_t path[2048] = {};
            // The path starts at the parent, so the feature's own name is not part of the group
            // text. A feature without a parent gives an empty one.
            feature_buildFullPathNameN(path, feature->parent, false, false, 2047);
            groups = path;
          }
          if (groups.size() >= 256)
            groups = groups.substr(0, 251) + T::kEllipsis;
          else if (groups.size() > 254)
            groups.resize(254);
          setNarrow(c.cGroupNameA, groups);
          // Drawing scale and alternative scales.
          auto const& ds = gSettings.tools.ToolsDrawingScale;
          double scale = 1.0;
          if (ds.UseScale) {
            qvSymb_applyDrawingScale(&copy->options.symbology, ds.ActiveScale, true, false, false);
            scale = ds.ActiveScale;
          }
          std::u16string multi = ds.MultiScale ? rt::fromUtf8(ds.MultiScales) : std::u16string();
          // Description.
          WCharP text = nullptr;
          featureText_getFullDescription(&text, &copy->options, u";", 0, false, false, 0, false, false, false);
          std::u16string description = take(text);
          conformDialog_shorten(description, u',');
          setNarrow(c.cDescrNameA, description);
          // The located element as a feature, switched like the candidate.
          auto elementFeature = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
          // Must come before the switches are set, since conformDialog_setTogglesByFeature chooses
          // by the feature type found here.
          featureDefine_featureFromSymbology(elementFeature.get(), &run.conformSymbology);
          conformDialog_setTogglesByFeature(&elementFeature->options, candidate);
          // Preview pane.
          if (itemById(db, CONFORMDLG_TabPages)) {
            WCharP elementText = nullptr;
            featureText_getFullDescription(&elementText, &elementFeature->options, u"\n", 70, false, false, 1, false,
                                           false, false);
            setMLText(db, CONFORMDLG_ElementDescr, take(elementText));
            if (gState.previewRefresh) {
              // Cleared at once, so the preview feature is rebuilt once per request. Later
              // refreshes keep the stored one and still write its description from it.
              gState.previewRefresh = false;
              QVLIB_SYMBOLOGYDIALOG& p = gState.previewFeature;
              p = *candidate;
              // For example 270 becomes 90, 30 becomes 210, and 180 becomes 360.
              p.symbology.zAngle = turned(run.conformSymbology.zAngle);
              const bool proportional = (candidate->switches.scaleLock & 0xFF) != 0;
              if ((candidate->featureType == FEATURE_TYPE_Cell || elementFeature->options.featureType == FEATURE_TYPE_Cell) &&
                  proportional)
                p.switches.scaleXOn = p.switches.scaleYOn = p.switches.scaleZOn = 1;
              if (candidate->featureType == FEATURE_TYPE_Note) prepareNotePreview(p.switches, hostType);
              if (candidate->featureType == FEATURE_TYPE_Dimension)
                p.symbology.dimScale = elementFeature->options.symbology.dimScale;
            }
            if (descr) {
              WCharP featureText = nullptr;
              featureText_getFullDescription(&featureText, &gState.previewFeature, u"\n", 70, false, false, 1, false,
                                             false, false);
              setMLText(db, CONFORMDLG_FeatureDescr, take(featureText));
            }
          }
          // Differences.
          c.cDifferenceA[0] = 0;
          WCharP mismatches = nullptr;
          // Compares the unscaled feature and passes the scale separately. Using the scaled copy
          // here would apply the drawing scale twice. A null list stands for no alternative
          // scales.
          comSymb_match(&feature->options, &run.conformSymbology, scale, comSymb_getGlobalErrorUors(),
                        tools_getErrorScale(model), multi.empty() ? nullptr : multi.c_str(), &mismatches,
                        c.scanType.iAllowRanges != 0, nullptr, false, nullptr, model);
          std::u16string differences = take(mismatches);
          conformDialog_shorten(differences, u';');
          setNarrow(c.cDifferenceA, differences);
          // Read back from the stored field, so the dialog shows the same shortened text that
          // cDifferenceA holds.
          const std::u16string shown = rt::fromUtf8(c.cDifferenceA);
          setMLText(db, CONFORMDLG_Differences,
                    fmt(T::kDifferences, shown.c_str(), rt::fromUtf8(c.cGroupNameA).c_str(),
                        rt::fromUtf8(c.cDescrNameA).c_str()));
          setMLText(db, CONFORMDLG_PreviewDiffs, shown);
          mdlDialog_itemsSynch(db);
          // A shared-cell definition therefore keeps Change All off even when candidate and
          // feature were found.
          enableChange = chosen;
        }
      }
      // Also reached when the read failed, in which case descr may still be null. The descriptor
      // is used until here for the preview text, so it cannot be freed sooner.
      mdlElmdscr_freeAll(&descr);
    } else if (run.bScanStarted) {
      // No element is located any more, so the texts of the previous one are emptied.
      setMLText(db, CONFORMDLG_Differences, u"");
      setMLText(db, CONFORMDLG_ElementDescr, u"");
      setMLText(db, CONFORMDLG_FeatureDescr, u"");
      if (run.scanFilePos > 0 || run.bFixPending) {
        next = true;
      } else {
        chosen = conformDialog_selectedFeatureId(nullptr);
        ignorable = !allGlobalChecksDone();
      }
    }

    // Closing step.
    setLabel(db, CONFORMDLG_HideMode, c.iHideMode ? T::kShow : T::kHide);
    setLabel(db, CONFORMDLG_ZoomMode, c.iZoomMode ? T::kZoomOut : T::kZoomIn);
    show(db, CONFORMDLG_Add, suggestVisible);
    // Hidden while the layout moves it, then shown again only if there is something to ignore and
    // the preview is off.
    show(db, CONFORMDLG_Differences, false);
    // Lays out from the remembered size. conformDialog_resize does not store its arguments, so a
    // new window size must already be in these settings or this call lays out for the old one.
    conformDialog_resize(db, c.iLastWinWidth, c.iLastWinHeight);
    show(db, CONFORMDLG_Differences, ignorable && !previewOn());
    for (int id : {CONFORMDLG_Sash, CONFORMDLG_ElementBox, CONFORMDLG_ElementInnerBox, CONFORMDLG_FeatureBox,
                   CONFORMDLG_FeatureInnerBox, CONFORMDLG_ElementPicture, CONFORMDLG_FeaturePicture,
                   CONFORMDLG_ElementDescr, CONFORMDLG_FeatureDescr, CONFORMDLG_PreviewDiffs, CONFORMDLG_TabPages})
      if (!previewOn()) show(db, id, false);
    // Inner boxes, pictures and descriptions are left out on purpose: conformDialog_resize has
    // just shown or hidden them by tab page, and showing them here would undo that.
    if (previewOn()) {
      for (int id : {CONFORMDLG_Sash, CONFORMDLG_ElementBox, CONFORMDLG_FeatureBox, CONFORMDLG_PreviewDiffs,
                     CONFORMDLG_TabPages})
        show(db, id, true);
    }
    enable(db, CONFORMDLG_Ignore, ignorable);
    for (int id : {CONFORMDLG_Delete, CONFORMDLG_HideMode, CONFORMDLG_ZoomMode}) enable(db, id, located);
    enable(db, CONFORMDLG_Change, chosen);
    enable(db, CONFORMDLG_ChangeAll, enableChange);
    enable(db, CONFORMDLG_Next, next);
    enable(db, CONFORMDLG_ListOptions, true);
    // Typing needs both the filter and its mode switched on. Clearing depends on the filter and on
    // text being present, so old text can be cleared even with the mode off.
    const bool filterOn = c.filter.biOn && c.stringFilter.iFilterMode;
    enable(db, CONFORMDLG_FilterText, filterOn);
    enable(db, CONFORMDLG_FilterHistory, filterOn);
    enable(db, CONFORMDLG_ClearFilter, c.filter.biOn && c.stringFilter.cStringFilterA[0]);
    show(db, CONFORMDLG_Certify, (privileges & USERPRIV_Certify) != 0);
    // Certifying is blocked while an element is located and waiting for a decision.
    enable(db, CONFORMDLG_Certify, !located);
    // The by-ranges dialog stays open only while the selected feature conforms by ranges; without
    // a selected candidate it is closed too.
    if (!byRanges) conformByRangesHooks_close();

    if (DialogItem* bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, CONFORMDLG_MenuBar, 0)) {
      struct Entry {
        int menu, value;
        bool on;
      };
      // Each line pairs a menu item with the flag that enables it. The same struct serves the
      // marks below, where the flag means ticked.
      const Entry entries[] = {
          {CONFORMDLG_MenuElement, 32692, suggestVisible},
          {CONFORMDLG_MenuElement, 32693, enableChange},
          {CONFORMDLG_MenuElement, 32694, located && notComponent},
          {CONFORMDLG_MenuElement, 32695, located && notComponent},
          {CONFORMDLG_MenuElement, 32696, located && isCell},
          {CONFORMDLG_MenuElement, 32697, located && isCell},
          {CONFORMDLG_MenuElement, 32690, located},
          {CONFORMDLG_MenuElement, 32700, located},
      };
      for (Entry const& e : entries) qvDialog_menuPDItemEnable(bar, e.menu, e.value, e.on);
      const Entry marks[] = {
          {CONFORMDLG_MenuOptions, 32741, c.display.iPromptCellSettings != 0},
          {CONFORMDLG_MenuOptions, 32740, gSettings.dialog.prompts.enabled.iColourTableChanged != 0},
          {CONFORMDLG_MenuOptions, 32743, gSettings.dialog.prompts.enabled.iDropCell != 0},
          {CONFORMDLG_MenuOptions, 32742, gSettings.dialog.prompts.enabled.iLocalStyleDef != 0},
          {CONFORMDLG_MenuOptions, 32790, c.display.iDisplayPreview != 0},
          {CONFORMDLG_MenuOptions, 32791, c.display.biPromptDuplicateCellLibs != 0},
          {CONFORMDLG_MenuOptions, 32792, c.iAttemptMultiLineDimRepair != 0},
          {CONFORMDLG_MenuOptions, 32793, c.iAutoFixTagValues != 0},
      };
      for (Entry const& e : marks) qvDialog_setPulldownMenuMark(bar, e.menu, e.value, e.on);
    }
    mdlDialog_itemsSynch(db);
    return 0;
  });
}

// Updates the items first and then the match list; conformDialog_clearStringFilter uses the
// reverse order.
QV_EXPORT void conformDialog_refresh(void) {
  conformDialog_updateDialog();
  conform_showMatches();
}

// The text is emptied before the matches are shown again, and the items are updated last, so the
// clear icon is disabled once the text is gone. The filter mode and its on switch are not changed.
QV_EXPORT void conformDialog_clearStringFilter(bool clearText) {
  if (clearText) gSettings.dialog.conform.stringFilter.cStringFilterA[0] = 0;
  conform_showMatches();
  conformDialog_updateDialog();
}

// The caller's options go straight to the by-ranges dialog, and its result is returned unchanged.
QV_EXPORT int conformDialog_getDraftByRangesSettings(QVLIB_SYMBOLOGYDIALOG* options) {
  if (!options) return qv::kError;
  return conformByRanges_runDialog(options);
}

}  // extern "C"

namespace {
// The Conform loop reaches the dialog through this link (conformDialogLink.h).
const ConformDialogLink kLoopLink{&conformDialog_get, &conformDialog_displayMLText, &conformDialog_initialiseMLText,
                                  &conformDialog_updateDialog, &conform_stop};
// The drafting engine offers a feature as the Conform change through this (MicroStation/Draft/draft.h).
const DraftConformLink kDraftLink{&conformDialog_get, &conformDialog_selectFeatureInMatches, &conform_stop,
                                  &conformKeyin_fillCellListBox, &conformFind_nextByFeature};
// The shared dialogs clear dialog 30's filter and run the cell selector through these
// (MicroStation/Dialog/dialog.h).
const DialogConformServices kSharedDialogs{&conformDialog_clearStringFilter, &conformKeyin_chooseCell};
}  // namespace

// What this file hands over when the plug-in loads (conformLinks.h).
ConformDialogLink const* conformDialog_loopLink() { return &kLoopLink; }
// Hands out a static constant table, so the pointer stays valid while the plug-in is loaded and
// the caller must not free it. The table is filled by position, so its entries must follow the
// member order of DraftConformLink.
DraftConformLink const* conformDialog_draftLink() { return &kDraftLink; }
DialogConformServices const* conformDialog_sharedDialogs() { return &kSharedDialogs; }
