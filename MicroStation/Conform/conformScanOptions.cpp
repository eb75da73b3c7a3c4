// conformScanOptions: the scan-option items' hook, their enabling, and the scan-type and
// scan-period texts. Every text is conformDialogTexts'.
#include "MicroStation/Conform/conformScanOptions.h"

#include <cstring>
#include <ctime>
#include <string>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformKeyins.h"
#include "MicroStation/Conform/conformDialogTexts.h"
#include "MicroStation/Conform/conformLinks.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Common/comConfig.h"
#include "host/dgn/mdlModelRef.h"
#include "host/input/InputQueue.h"
#include "host/ui/Fence.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "qvDialog/qvDialogItem.h"
#include "host/dialog/MessageBox.h"
#include "qvDialog/qvDialog.h"
#include "platform/rt_convert.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Watermark/newHisto.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"

namespace T = conformDialogTexts;

namespace {

// Copies at most size - 1 characters and then writes the terminator, so a long text is cut rather
// than overrun: with size 16 and 20 characters, 15 are copied and out[15] becomes 0. The size must
// be at least 1, because size - 1 on an unsigned zero would wrap to a huge count.
void copyOut(WCharP out, size_t size, std::u16string const& text) {
  const size_t n = std::min(text.size(), size - 1);
  std::copy(text.begin(), text.begin() + n, out);
  out[n] = 0;
}

// Returns the first item with this id, whatever its type, or null when the dialog holds none. The
// two helpers below skip a null result, which lets one update routine serve dialogs that contain
// only some of the scan-option items.
DialogItem* findItem(MSDialogP db, int id) {
  for (int i = 0, n = mdlDialog_itemCount(db); i < n; ++i)
    if (DialogItem* item = mdlDialog_itemGetByIndex(db, i); item && item->id == id) return item;
  return nullptr;
}
void enableItem(MSDialogP db, int id, bool on) {
  if (DialogItem* item = findItem(db, id)) mdlDialog_rItemSetEnabledState(item->rawItemP, on, false);
}
void showItem(MSDialogP db, int id, bool on) {
  if (DialogItem* item = findItem(db, id)) mdlDialog_rItemShow(item->rawItemP, on);
}

// The time of a date as "%H:%M", or "midnight" for 00:00, then " on " and the date text.
std::u16string dateText(QVLIB_TIME_AND_DATE const& d) {
  // The time part is built first because it is an argument of the final format. Hour 9 and minute
  // 5 give "09:05"; a zeroed date, as used for a missing one, gives the midnight word.
  char16_t time[16], date[80], out[128];
  if (d.hour == 0 && d.minute == 0)
    copyOut(time, 16, T::kMidnight);
  else
    rt_snwprintf(time, 16, u"%02d:%02d", d.hour, d.minute);
  qvTime_buildDateString(date, d.day, d.month, d.year);
  rt_snwprintf(out, 128, T::kTimeOnDate, time, date);
  return out;
}

// Runs after a handler has finished writing to the settings and before the items are refreshed, so
// that the run state is rebuilt from the new values.
void reinitialise() { conform_initialise(nullptr); }

// The calendar's form of the first period's date: an impossible date rolls over, one that
// cannot be represented becomes today.
void normaliseDate1() {
  auto& d = gSettings.dialog.conform.period.date1;
  std::tm t{};
  // std::tm counts months from 0 and years from 1900, hence the offsets here and their reversal on
  // the way back. A tm_isdst of -1 lets mktime decide about daylight saving; a fixed value could
  // shift the hour. Day 31 of month 4 goes in as tm_mon 3 and comes back as day 1 of month 5.
  t.tm_sec = d.iSec, t.tm_min = d.iMin, t.tm_hour = d.iHour, t.tm_mday = d.iDay, t.tm_mon = d.iMonth - 1,
  t.tm_year = d.iYear - 1900, t.tm_isdst = -1;
  // On success mktime has already rewritten t in its normal form, so only the failure value needs
  // handling: t is then filled from the current local time.
  if (std::mktime(&t) == std::time_t(-1)) {
    std::time_t now = std::time(nullptr);
    localtime_r(&now, &t);
  }
  d.iSec = t.tm_sec, d.iMin = t.tm_min, d.iHour = t.tm_hour, d.iDay = t.tm_mday, d.iMonth = t.tm_mon + 1,
  d.iYear = t.tm_year + 1900;
}

}  // namespace

extern "C" {

// The caller's buffer must hold 512 characters, as the size is not passed. Cells, text and tags
// need both their own toggle and the configuration's check; the other kinds follow their toggle
// alone. With cells and text toggled on but bCheckCells 0 and bCheckText 1, text is listed and
// cells are not.
QV_EXPORT int conform_buildScanTypeList(WCharP out, DICTIONARY_SETTINGS const* settings) {
  if (!out || !settings) return qv::kError;
  auto const& st = settings->dialog.conform.scanType;
  auto const& cfg = settings->config;
  struct Kind {
    bool on;
    const char16_t* name;
  };
  const Kind kinds[] = {
      {st.iCells && cfg.bCheckCells, T::kCells}, {st.iLinear != 0, T::kLinear}, {st.iShape != 0, T::kShapes},
      {st.iText && cfg.bCheckText, T::kText},    {st.iDim != 0, T::kDimensions}, {st.iTags && cfg.bCheckTags, T::kTags},
      {st.iHatch != 0, T::kHatches},             {st.iLeader != 0, T::kLeaders}, {st.iSolid != 0, T::kSolids},
  };
  std::u16string list;
  for (Kind const& k : kinds) {
    if (!k.on) continue;
    // The separator goes in front of each name except the first, so the list has no stray comma at
    // either end, and no kind switched on yields an empty text.
    if (!list.empty()) list += u", ";
    list += k.name;
  }
  copyOut(out, 512, list);
  return 0;
}

// The buffer must hold 1024 characters. It is emptied first, so a mode without words returns 0
// with an empty text instead of leaving old contents behind.
QV_EXPORT int conform_describePeriodBound(WCharP out, int after, int mode, WCharCP timeText) {
  if (!out) return qv::kError;
  out[0] = 0;
  const char16_t* time = timeText ? timeText : u"";
  // Mode 2 has a fixed wording and ignores the after argument, so it is answered before the word
  // table is consulted.
  if (mode == 2) {
    rt_snwprintf(out, 1024, T::kToday, T::kBeforeToday, time);
    return 0;
  }
  // The range tests must come before the table access. An entry whose after word is null marks a
  // mode that has no text.
  if (mode < 0 || mode >= int(std::size(T::kBoundWords)) || !T::kBoundWords[mode].after) return 0;
  rt_snwprintf(out, 1024, T::kBound, after ? T::kBoundWords[mode].after : T::kBoundWords[mode].before, time);
  return 0;
}

// Builds the text from the first bound and, with period 2 on, a joining word and the second bound.
// Each bound comes from conform_describePeriodBound, with the segment as its after argument:
// nonzero picks the after word, zero the before word. The buffer is emptied before period 1 is
// tested, so a switched-off period leaves no old text.
QV_EXPORT int conform_describeScanPeriod(WCharP out, int segment1, int segment2, int mode1, int mode2, int op, int orSelector,
                               QVLIB_TIME_AND_DATE const* date1, QVLIB_TIME_AND_DATE const* date2, bool period1On,
                               bool period2On) {
  if (!out) return 0;
  out[0] = 0;
  if (!period1On) return 0;
  return rt::guarded<int>(qv::kError, [&] {
        // Local copies are needed because comConfig_getScanPeriod gets the dates by address while
        // the caller's are const. A missing date becomes a zeroed structure. The texts below read
        // these copies after that call, so a change it makes to them would show in the
        // description.
        QVLIB_TIME_AND_DATE d1 = date1 ? *date1 : QVLIB_TIME_AND_DATE{};
        QVLIB_TIME_AND_DATE d2 = date2 ? *date2 : QVLIB_TIME_AND_DATE{};
        double s1 = 0, e1 = 0, s2 = 0, e2 = 0;
        bool joined = false;
        comConfig_getScanPeriod(&s1, &e1, &s2, &e2, mdlModelRef_getActive(), segment1, segment2, mode1, mode2, op,
                                orSelector, &d1, &d2, period2On, &joined);
        const bool bothInForce = period2On;
        char16_t bound1[1024], bound2[1024];
        conform_describePeriodBound(bound1, segment1, mode1, dateText(d1).c_str());
        std::u16string text = bound1;
        if (period2On) {
          text += u" ";
          // Operator 2 joins with the until word, 1 with the and word, and any other value with
          // the or word.
          text += op == 2 ? T::kUntil : op == 1 ? T::kAnd : T::kOr;
          conform_describePeriodBound(bound2, segment2, mode2, dateText(d2).c_str());
          text = text + u" " + bound2;
          // Only an "or" of two periods needs the addition that says which bound counts. With op 0
          // and orSelector 1 the result is bound 1, kOr, bound 2, then kWhicheverLast in brackets.
          if (op == 0) {
            const char16_t* which = orSelector ? T::kWhicheverLast : T::kWhicheverFirst;
            text += bothInForce ? std::u16string(u" (") + which + u")" : std::u16string(u" ") + which;
          }
        }
        // Each bound may fill its own 1024 characters, so the joined text can be longer than the
        // caller's buffer; the copy cuts it to 1023 and the terminator.
        copyOut(out, 1024, text);
        return 0;
      });
}

// Looks the item up in the fixed help table first; the switch then replaces that text for items
// whose help depends on the current settings. An item found in neither place gets an empty string,
// which the hook takes as nothing to display.
QV_EXPORT void conformScanOptions_focusHelp(WCharP out, int size, int itemId) {
  if (!out || size < 1) return;
  auto const& c = gSettings.dialog.conform;
  std::u16string text;
  for (auto const& h : T::kFocusHelp)
    if (h.item == itemId) text = h.text;
  // Settings values are used as indexes, so a negative one or one past the table's end gives an
  // empty text instead of a read outside the table.
  auto pick = [](auto const& table, int index) -> std::u16string {
    return index >= 0 && index < int(std::size(table)) ? table[index] : u"";
  };
  switch (itemId) {
    // Modes 0 and 1 have their own text and any other value takes the third, which keeps the index
    // within 0 to 2.
    case SCANOPTIONS_FixRanges:
      text = std::u16string(T::kFixRangesHead) + T::kFixRangesModes[c.scanType.iFixRangesMode == 0   ? 0
                                                                     : c.scanType.iFixRangesMode == 1 ? 1
                                                                                                      : 2];
      break;
    case SCANOPTIONS_Segment1:
      text = pick(T::kSegmentHelp, c.period.iSegment1);
      break;
    case SCANOPTIONS_Segment2:
      text = pick(T::kSegmentHelp, c.period.iSegment2);
      break;
    case SCANOPTIONS_Mode1:
      // The heading is joined outside pick, so it still appears when the mode has no entry in the
      // table.
      text = std::u16string(T::kMode1Head) + u"\n" + pick(T::kModeHelp, c.period.iMode1);
      break;
    case SCANOPTIONS_Mode2:
      text = std::u16string(T::kMode2Head) + u"\n" + pick(T::kModeHelp, c.period.iMode2);
      break;
    case SCANOPTIONS_Operator:
      text = std::u16string(T::kOperatorHead) + u"\n" + pick(T::kOperatorHelp, c.period.iOperator);
      break;
    default:
      break;
  }
  copyOut(out, size_t(size), text);
}

// Works from the settings to the items, but also changes settings: disallowed scan types are
// cleared and the first date may be normalised. Both happen before the final synch, so the items
// show the corrected values. A null dialog returns 0 with nothing changed.
QV_EXPORT int conformDialog_updateScanOptions(MSDialogP db) {
  if (!db) return 0;
  return rt::guarded<int>(qv::kError, [&] {
        auto& c = gSettings.dialog.conform;
        auto& st = c.scanType;
        auto const& cfg = gSettings.config;
        struct Checked {
          int item;
          int32_t* type;
          bool allowed;
        };
        // Each row ties a toggle to the setting it edits and the configuration switch that permits
        // it. The pointer lets the loop clear the setting itself.
        const Checked checks[] = {
            {35553, &st.iCells, cfg.bCheckCells != 0},
            {35552, &st.iText, cfg.bCheckText != 0},
            {35555, &st.iTags, cfg.bCheckTags != 0},
            {35558, &st.iSolid, cfg.bCheck3dObjects != 0},
        };
        for (Checked const& k : checks) {
          // Disabling the item alone would leave a type that was already on still set in the
          // settings, with no way for the user to turn it off here.
          if (!k.allowed) *k.type = 0;
          enableItem(db, k.item, k.allowed);
        }
        enableItem(db, SCANOPTIONS_FixRanges, st.iAllowRanges != 0);
        // The scan border: found only without a fence scan.
        bool border = false;
        // The pointer is tested before its first character. A defined fence counts only while
        // iClipFence is set: with a plot shape named, a fence present and iClipFence 0, the button
        // stays enabled.
        if (cfg.cBordersheetsPlotShapeP && cfg.cBordersheetsPlotShapeP[0] && !(mdlFence_isDefined() && c.iClipFence))
          border = true;
        qvDialog_itemSetValueChar(T::kDisabled, db, SCANOPTIONS_BorderText, RTYPE_Text);
        enableItem(db, SCANOPTIONS_FindBorder, border);
        enableItem(db, SCANOPTIONS_ScaleText, gSettings.tools.ToolsDrawingScale.UseScale != 0);
        enableItem(db, SCANOPTIONS_SortText, c.iRestrictSort != 0);
        // The period items.
        auto& p = c.period;
        const bool A = p.bAllow, P1 = p.bActiveDate1, P2 = p.bActiveDate2;
        struct Rule {
          int item;
          int visible;  // -1 the resource decides
          bool enabled;
        };
        // Visibility mostly follows the period toggles and enabling also needs bAllow, so turning
        // bAllow off greys most items without hiding them. With A and P1 on, P2 off and iMode1 0,
        // Day1 is shown and enabled, Operator is shown but disabled, and Segment2 is hidden. The
        // date fields are enabled only in mode 0.
        const Rule rules[] = {
            {SCANOPTIONS_Period1, -1, A},
            {SCANOPTIONS_Period2, P1, A && P1},
            {SCANOPTIONS_PeriodButton1, P1, P1},
            {SCANOPTIONS_PeriodButton2, P1, P1},
            {SCANOPTIONS_PeriodGroup, -1, P1},
            {SCANOPTIONS_Segment1, 1, A && P1},
            {SCANOPTIONS_Mode1, P1, A && P1},
            {SCANOPTIONS_Operator, P1, A && P1 && P2},
            {SCANOPTIONS_OrSelector, A && P1 && P2 && p.iOperator == 0, A && P1 && P2 && p.iOperator == 0},
            {SCANOPTIONS_Day1, P1, A && P1 && p.iMode1 == 0},
            {SCANOPTIONS_Month1, P1, A && P1 && p.iMode1 == 0},
            {SCANOPTIONS_Year1, P1, A && P1 && p.iMode1 == 0},
            {SCANOPTIONS_Segment2, P1 && P2, A && P1 && P2},
            {SCANOPTIONS_Mode2, P1 && P2, A && P1 && P2},
            {SCANOPTIONS_Day2, P1 && P2, A && P1 && P2 && p.iMode2 == 0},
            {SCANOPTIONS_Month2, P1 && P2, A && P1 && P2 && p.iMode2 == 0},
            {SCANOPTIONS_Year2, P1 && P2, A && P1 && P2 && p.iMode2 == 0},
        };
        for (Rule const& r : rules) {
          // A negative value skips the call, so the item's present visibility is kept; 0 and 1 set
          // it.
          if (r.visible >= 0) showItem(db, r.item, r.visible != 0);
          enableItem(db, r.item, r.enabled);
        }
        if (P1 && (!A || p.iMode1 == 0)) normaliseDate1();
        mdlDialog_itemsSynch(db);
        return 0;
      });
}

// One hook serves many items, so each message is sorted first by type and then by item id. A null
// message is ignored, and a message without an item is handled with id 0.
QV_EXPORT void conformHooks_scanOptions(DialogItemMessage* dimP) {
  if (!dimP) return;
  rt::guarded([&] {
    dimP->msgUnderstood = true;
    MSDialogP db = dimP->db;
    const int id = dimP->dialogItemP ? dimP->dialogItemP->id : 0;
    auto& c = gSettings.dialog.conform;
    switch (dimP->messageType) {
      case DITEM_MESSAGE_TYPING:
        if (id == CONFORMDLG_FilterText) mdlDialog_itemSetState(nullptr, db, dimP->itemIndex);
        break;
      case DITEM_MESSAGE_FOCUSIN: {
        char16_t help[2048];
        conformScanOptions_focusHelp(help, 2048, id);
        if (help[0]) dialog_displayFocusMLText(db, help);
        break;
      }
      case DITEM_MESSAGE_FOCUSOUT:
        // Leaving the filter field with text in it adds that text to the history combo box, unless
        // the dialog has no such box or the text is already listed.
        if (id == CONFORMDLG_FilterText && c.stringFilter.cStringFilterA[0]) {
          DialogItem* combo = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, CONFORMDLG_FilterHistory, 0);
          ListModelP model = combo ? mdlDialog_comboBoxGetListModelP(combo->rawItemP) : nullptr;
          if (model) {
            // The setting is held as UTF-8 and the list cells as wide text, so it is converted
            // once before comparing. The comparison is exact, so a text that differs only in case
            // becomes a new entry.
            const std::u16string text = rt::fromUtf8(c.stringFilter.cStringFilterA);
            bool present = false;
            for (int r = 0, n = mdlListModel_getRowCount(model); r < n && !present; ++r) {
              WCharCP cell = nullptr;
              mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 0), &cell);
              present = cell && text == cell;
            }
            if (!present) {
              ListRowP row = mdlListRow_create(model);
              ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
              mdlListCell_setStringValue(cell, text.c_str(), true);
              mdlListCell_setDisplayText(cell, text.c_str());
              mdlListModel_insertRow(model, row, 0);
            }
          }
        }
        break;
      case DITEM_MESSAGE_STATECHANGED: {
        // Handled before the reallyChanged test below, so the matches are refreshed even when the
        // message reports no real change; the other items stop at that test.
        if (id == CONFORMDLG_FilterText) {
          conform_showMatches();
          conformDialog_updateDialog();
        }
        if (!dimP->u.stateChanged.reallyChanged) break;
        if (id == SCANOPTIONS_RestrictToBorder) {
          reinitialise();
          conformDialog_updateScanOptions(db);
        } else if (id == SCANOPTIONS_AllowRanges1 || id == SCANOPTIONS_AllowRanges2) {
          conformDialog_updateScanOptions(db);
        } else if (id == SCANOPTIONS_SelectionSet) {
          // The search runs until the manager returns no further dialog and does not stop at a
          // hit, so the last open dialog with the toggle is used. With none open, the steps on it
          // are skipped.
          MSDialogP tools = nullptr;
          for (int i = 0; MSDialogP d = dialogMgr_openDialogAt(i); ++i)
            if (mdlDialog_itemGetByTypeAndId(d, RTYPE_ToggleButton, SCANOPTIONS_ToolsSelectToggle, 0)) tools = d;
          if (c.iSelectionSet) {
            // Selection set and select mode exclude each other, so with bSelect on the user is
            // told and two commands are queued. The toggle in the tools dialog is then cleared and
            // disabled whether or not bSelect was on.
            if (c.bSelect) {
              qvDialog_openMessageBox(DIALOGID_MsgBoxLarge, T::kSelectionSetVsSelect, 2);
              mdlDialog_cmdNumberQueue(false, mainCommandNumber(0x03111d02), nullptr, false);
              mdlDialog_cmdNumberQueue(false, mainCommandNumber(0x031a0300), nullptr, false);
            }
            if (tools) {
              qvDialog_itemEnable(tools, SCANOPTIONS_ToolsSelectToggle, RTYPE_ToggleButton, false);
              qvDialog_itemSetValueInt(0, tools, SCANOPTIONS_ToolsSelectToggle, RTYPE_ToggleButton);
            }
          } else if (tools) {
            qvDialog_itemEnable(tools, SCANOPTIONS_ToolsSelectToggle, RTYPE_ToggleButton, true);
          }
          reinitialise();
        } else if (id >= SCANOPTIONS_FirstType && id <= SCANOPTIONS_LastType) {
          reinitialise();
        } else if (id == SCANOPTIONS_ToggleAll) {
          auto& st = c.scanType;
          auto const& cfg = gSettings.config;
          // The master toggle writes the type settings directly. Four kinds also need their
          // configuration switch: turning everything on with bCheckText 0 leaves iText 0. As the
          // items were not touched themselves, the synch at the end brings them into line.
          const bool on = st.iToggleAll != 0;
          st.iLinear = st.iShape = st.iDim = st.iHatch = st.iLeader = on;
          st.iText = on && cfg.bCheckText;
          st.iCells = on && cfg.bCheckCells;
          st.iTags = on && cfg.bCheckTags;
          st.iSolid = on && cfg.bCheck3dObjects;
          reinitialise();
          mdlDialog_itemsSynch(db);
        } else if (id == SCANOPTIONS_Period1 || id == SCANOPTIONS_Period2 ||
                   (id >= SCANOPTIONS_Day1 && id <= SCANOPTIONS_Year2) || id == SCANOPTIONS_Segment1 ||
                   (id >= SCANOPTIONS_Segment2 && id <= SCANOPTIONS_OrSelector)) {
          auto& p = c.period;
          // Mode 2 means "before today" whatever the segment says, so segment 1 (after) would
          // contradict it and is reset to 0. This must precede the reinitialisation, which would
          // otherwise run with the contradictory pair.
          if ((id == SCANOPTIONS_Segment1 || id == SCANOPTIONS_Mode1) && p.bActiveDate1 && p.iSegment1 == 1 &&
              p.iMode1 == 2)
            p.iSegment1 = 0;
          reinitialise();
          conformDialog_updateScanOptions(db);
          // The file history marks the scan period.
          newHisto_redrawIfOpen();
          if (dimP->dialogItemP && dimP->dialogItemP->type == RTYPE_OptionButton) {
            mdlDialog_focusItemIndexSet(db, dimP->itemIndex, false);
            mdlDialog_itemsSynch(db);
          }
        } else if (id == SCANOPTIONS_RestrictSort) {
          conform_showMatches();
          conformDialog_updateDialog();
        } else if (id == SCANOPTIONS_LevelMode) {
          // The levels are set before the reinitialisation, so the run state is rebuilt with them
          // in place.
          conformKeyin_setLevelsByDefaultMode();
          reinitialise();
          mdlDialog_itemsSynch(db);
        } else if (id == SCANOPTIONS_FixRanges) {
          mdlDialog_focusItemIndexSet(db, dimP->itemIndex, false);
        } else if (dimP->dialogItemP && dimP->dialogItemP->type == RTYPE_TabPageList) {
          conformDialog_updateScanOptions(db);
        }
        break;
      }
      case DITEM_MESSAGE_INIT:
        // The field starts enabled only when the filter is on and its mode is nonzero.
        if (id == CONFORMDLG_FilterText)
          mdlDialog_rItemSetEnabledState(dimP->dialogItemP->rawItemP, c.filter.biOn && c.stringFilter.iFilterMode,
                                         false);
        break;
      default:
        break;
    }
    return 0;
  });
}

}  // extern "C"

// The watermark description names a stored scan period with this tool's words.
namespace {
// Adapts a stored period to conform_describeScanPeriod: the dates are converted into locals that
// live through the call, and the stored flags become bools. The period must not be null and out
// must hold 1024 characters. The model argument is unused, as the description works with the
// active model.
void describeWatermarkPeriod(WCharP out, WatermarkScanPeriod const* p, DgnModelRefP) {
  const QVLIB_TIME_AND_DATE d1 = comConfig_dateOf(p->date1), d2 = comConfig_dateOf(p->date2);
  conform_describeScanPeriod(out, p->iSegment1, p->iSegment2, p->iMode1, p->iMode2, p->iOperator, p->iOrSelector, &d1,
                             &d2, p->bActiveDate1 != 0, p->bActiveDate2 != 0);
}
}  // namespace

// What this file hands over when the plug-in loads (conformLinks.h).
WatermarkPeriodDescriber conformScanOptions_periodDescriber() { return &describeWatermarkPeriod; }
