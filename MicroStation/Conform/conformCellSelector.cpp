// conformCellSelector: the cell selector dialog (49): its list filling, its item hooks and the
// modal opener.
#include "MicroStation/Conform/conformCellSelector.h"

#include <cstring>
#include <string>

#include "MicroStation/Conform/conformDialogTexts.h"
#include "MicroStation/Features/match/comSymbRange.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/FTE/ftePickers.h"
#include "MicroStation/Tools/tools.h"
#include "host/cell/mdlCell.h"
#include "host/params/ActiveParams.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "platform/rt_string.h"
#include "qvCell/qvCell.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogItem.h"
#include "qvString/qvStringMatch.h"
#include "qvView/qvView.h"

namespace T = conformDialogTexts;

namespace {

// The block is returned by reference and edited in place by the opener, the list functions and the
// hooks. Bind it with auto&, because a plain auto copy would lose the edits. What the dialog wrote
// stays here after it closes.
auto& choose() { return gSettings.dialog.conform.chooseCell; }


// Selection and preview both take their level from here, so a wildcard name is resolved under the
// same rules in the list and in the picture.
int wildcardLevel() { return 1; }

// The zeroed buffer makes the result an empty string if the call writes no path.
std::u16string activeLibraryPath() {
  char16_t path[1024] = {};
  mdlCell_getAttachedLibrary(path, 1024);
  return path;
}

DialogItem* listItem(MSDialogP db) { return mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, CELLSELECTOR_List, 0); }

// Whether a scale value lies in its range string at the active scale.
bool scaleInRange(double value, const char* range) {
  // A null or empty range means the axis has no limit, so any value passes without the active
  // model being consulted.
  if (!range || !range[0]) return true;
  DgnModelRefP model = mdlModelRef_getActive();
  return comSymb_matchOneDoubleInRange(value, range, comSymb_getGlobalErrorUors(), tools_getErrorScale(model), model,
                                       nullptr, false);
}

}  // namespace

extern "C" {

// Looks up an already open dialog by its id; it does not open one.
QV_EXPORT MSDialogP conformKeyin_getCellScaleDialog(void) { return mdlDialog_find(CELLSELECTOR_DialogId, nullptr); }

// Rebuilds the list from scratch on each call. The filter text and the pattern may both be null,
// but the list and the library may not.
QV_EXPORT int conformKeyin_filterCellList(StringListP list, WCharCP library, WCharCP filterText, int filterMode, WCharCP pattern,
                                int wildcardLevel) {
  if (!list || !library) return qv::kError;
  return rt::guarded(int(qv::kError), [&] {
        // Emptied before the library is looked up, so a library that cannot be found leaves an
        // empty list instead of the rows of the previous one.
        mdlStringList_deleteMember(list, 0, mdlStringList_size(list));
        DgnFileP file = mdlCell_getLibraryObject(library);
        if (!file) return int(qv::kError);
        const bool havePattern = pattern && pattern[0];
        const std::u16string filter = filterText ? filterText : u"";
        for (size_t i = 0; i < file->GetModelCount(); ++i) {
          ModelIndexItem* item = file->GetModelItemByIndex(i);
          DgnModelP model = file->GetModelByIndex(i);
          // The library's model index can also hold models that are not cells, and these must not
          // become rows.
          if (!item || !model || !model->IsCell()) continue;
          const std::u16string name = item->GetName(), description = item->GetDescription() ? item->GetDescription() : u"";
          bool keep = true;
          // With neither pattern nor filter text the tests are skipped and every cell is kept.
          if (havePattern || !filter.empty()) {
            bool matched = false;
            if (havePattern)
              qvStringMatch_withWildcards(&matched, pattern, name.c_str(), QVSTRING_WILDCARD_Level(wildcardLevel), false);
            // The pattern decides first, and the filter below can only add to it. A cell that
            // fails the pattern is still kept when the filter text occurs in its name, and a cell
            // that passes the pattern is never dropped by the filter.
            keep = matched;
            if (!filter.empty()) {
              // Bit 1 searches the name and bit 2 the description, so mode 3 accepts a hit in
              // either.
              if ((filterMode & 1) && qvStringMatch_findTStringI(name.c_str(), filter.c_str())) keep = true;
              if ((filterMode & 2) && qvStringMatch_findTStringI(description.c_str(), filter.c_str())) keep = true;
              // With no pattern and neither mode bit set, the filter has nowhere to search, so it
              // is ignored instead of hiding every cell.
              if (!havePattern && !(filterMode & 3)) keep = true;
            }
          }
          if (!keep) continue;
          int first = 0;
          // Name and description go in as one pair, so row r always sits at members 2r and 2r + 1.
          // The readers of this list rely on that layout.
          mdlStringList_insertMember(&first, list, -1, 2);
          mdlStringList_setMember(list, first, name.c_str(), nullptr);
          mdlStringList_setMember(list, first + 1, description.c_str(), nullptr);
        }
        return 0;
      });
}

// Searches for the stored name in the list box as it is now filled, so it must run after the fill.
// It changes only the selection and the scroll position; the stored name is left alone, even when
// a shortened form of it was matched.
QV_EXPORT int conformKeyin_selectCurrentCell(MSDialogP db) {
  DialogItem* item = db ? listItem(db) : nullptr;
  StringListP list = item ? mdlDialog_listBoxGetStrListP(item->rawItemP) : nullptr;
  if (!list) return qv::kError;
  // Each row takes two members, so 10 members make 5 rows.
  const int rows = mdlStringList_size(list) / 2;
  // The old selection is cleared before the search, so a failed search does not leave an unrelated
  // row marked.
  mdlDialog_listBoxSelectCells(item->rawItemP, 0, -1, 0, -1, false, false);
  std::u16string name = rt::fromUtf8(choose().cCellNameA);
  // Two full passes, so an exact name further down wins over a wildcard match nearer the top. In
  // the second pass the wanted name is the pattern and the row's text is what it is tested
  // against. Returns -1 when both fail.
  auto find = [&](std::u16string const& n) {
    for (int r = 0; r < rows; ++r) {
      WCharCP text = nullptr;
      mdlStringList_getMember(&text, nullptr, list, r * 2);
      if (text && rt_wcsicmp(text, n.c_str()) == 0) return r;
    }
    for (int r = 0; r < rows; ++r) {
      WCharCP text = nullptr;
      mdlStringList_getMember(&text, nullptr, list, r * 2);
      bool matched = false;
      if (text && !n.empty())
        qvStringMatch_withWildcards(&matched, n.c_str(), text, QVSTRING_WILDCARD_Level(wildcardLevel()), false);
      if (matched) return r;
    }
    return -1;
  };
  int row = find(name);
  // With "DOOR12" stored and only "DOOR1" listed, the first search fails, one character is dropped
  // and the second finds the row. If the name is used up, row 0 is taken. A name that was empty
  // from the start never enters the loop.
  while (row < 0 && choose().presets.iAllowAnyCell && !name.empty()) {
    name.pop_back();
    row = name.empty() ? 0 : find(name);
  }
  // The upper bound matters for an empty list: the shortening above can yield row 0 while rows is
  // 0.
  if (row < 0 || row >= rows) return qv::kError;
  mdlDialog_listBoxSelectCells(item->rawItemP, row, row, 0, -1, true, true);
  mdlDialog_listBoxSetTopRow(item->rawItemP, row);
  return 0;
}

// Reads the currently attached library and the stored filter text, so both must be up to date
// before the call.
QV_EXPORT int conformKeyin_fillCellListBox(MSDialogP db) {
  DialogItem* item = db ? listItem(db) : nullptr;
  if (!item) return qv::kError;
  StringListP list = mdlStringList_create(0, 1);
  const std::u16string library = activeLibraryPath();
  const std::u16string filter = rt::fromUtf8(choose().stringFilter.cStringFilterA);
  // The filter is looked for in name and description alike, and the null pattern leaves it as the
  // only test. The result is not checked: a library that cannot be read shows as an empty list.
  conformKeyin_filterCellList(list, library.c_str(), filter.c_str(), 3, nullptr, wildcardLevel());
  mdlDialog_listBoxSetStrListP(item->rawItemP, list, 2);
  mdlDialog_listBoxNRowsChanged(item->rawItemP);
  // The result is that of the selection, so an error here can mean that the list was filled but
  // the current cell is not in it.
  return conformKeyin_selectCurrentCell(db);
}

QV_EXPORT int conformKeyin_attachCellLibrary(MSDialogP db, WCharCP library) {
  if (!library) return qv::kError;
  char16_t full[1024] = {};
  // A failed attach returns before the stored path or the list is touched.
  if (mdlCell_attachLibrary(full, library, nullptr, 1) != 0) return qv::kError;
  const std::string path = rt::toUtf8(full[0] ? full : library);
  // Clearing the whole buffer and copying at most size - 1 bytes keeps the path terminated and
  // leaves no tail of a longer old one.
  std::memset(choose().cCellLibraryA, 0, sizeof choose().cCellLibraryA);
  std::strncpy(choose().cCellLibraryA, path.c_str(), sizeof choose().cCellLibraryA - 1);
  return conformKeyin_fillCellListBox(db);
}

// Copies the caller's choice into the shared settings, runs the dialog on them and copies the
// result back. The scale ranges and the per-axis permissions are not parameters; they are used as
// they stand in the settings. The chosen scale is not passed back either and has to be read from
// scaleS.
QV_EXPORT int conformKeyin_chooseCell(char* name, char* library, bool anyLibrary, bool anyCell, int scaleMode,
                            DPoint3d const* scale) {
  if (!name || !library) return qv::kError;
  auto& c = choose();
  std::strncpy(c.cCellNameA, name, sizeof c.cCellNameA - 1);
  std::strncpy(c.cCellLibraryA, library, sizeof c.cCellLibraryA - 1);
  c.presets.iAllowAnyLib = anyLibrary;
  c.presets.iAllowAnyCell = anyCell;
  c.presets.iDrawingScaleMode = scaleMode;
  // The scale given becomes both the start value and the value an axis falls back to when an entry
  // is out of range. A null scale keeps both from before.
  if (scale) c.scaleS = c.presets.defaultScaleS = *scale;
  // Starting from Cancel means that only an explicit OK counts as a choice.
  int action = ACTIONBUTTON_CANCEL_CODE;
  if (mdlDialog_openModal(&action, nullptr, CELLSELECTOR_DialogId) != 0 || action != ACTIONBUTTON_OK_CODE)
    return qv::kError;
  // Reached only after OK, so Cancel leaves the caller's buffers as they were, although the shared
  // settings may have changed.
  std::strncpy(name, c.cCellNameA, 254);
  // strncpy adds no terminator when the source fills the count. Writing index 254 here and 255
  // below is why the buffers need at least 255 and 256 bytes.
  name[254] = 0;
  std::strncpy(library, c.cCellLibraryA, 255);
  library[255] = 0;
  return 0;
}

QV_EXPORT void conformKeyinHooks_cellSelectorItems(DialogItemMessage* dimP) {
  if (!dimP || !dimP->dialogItemP) return;
  rt::guarded([&] {
    dimP->msgUnderstood = true;
    MSDialogP db = dimP->db;
    const int id = dimP->dialogItemP->id;
    auto& c = choose();
    auto const& ds = gSettings.tools.ToolsDrawingScale;
    // These three arrays share the order X, Y, Z, so one axis index picks the value, its range and
    // its default together.
    double* scales[] = {&c.scaleS.x, &c.scaleS.y, &c.scaleS.z};
    const char* ranges[] = {c.presets.cXScaleRangeA, c.presets.cYScaleRangeA, c.presets.cZScaleRangeA};
    const double defaults[] = {c.presets.defaultScaleS.x, c.presets.defaultScaleS.y, c.presets.defaultScaleS.z};
    const bool lock = gSettings.dialog.feature.iCellScaleLock != 0;
    switch (dimP->messageType) {
      case DITEM_MESSAGE_CREATE:
        if (id == CELLSELECTOR_List) {
          // A name supplied by the caller has priority; the active cell is used only when none is
          // stored.
          if (!c.cCellNameA[0]) {
            WString active;
            if (ActiveParams::GetValue(active, ACTIVEPARAM_CELLNAME) == 0)
              std::strncpy(c.cCellNameA, rt::toUtf8(active.c_str()).c_str(), sizeof c.cCellNameA - 1);
          }
          mdlDialog_rItemSetEnabledState(dimP->dialogItemP->rawItemP, c.presets.iAllowAnyCell != 0, false);
        } else if (id == CELLSELECTOR_Library) {
          if (c.cCellLibraryA[0]) {
            char16_t full[1024] = {};
            // The list is filled from the attached library, not from the stored path, so the
            // stored library is attached here, before the list is filled at INIT. On failure the
            // stored path stays as it was.
            if (mdlCell_attachLibrary(full, rt::fromUtf8(c.cCellLibraryA).c_str(), nullptr, 1) == 0 && full[0])
              std::strncpy(c.cCellLibraryA, rt::toUtf8(full).c_str(), sizeof c.cCellLibraryA - 1);
          }
          mdlDialog_rItemSetEnabledState(dimP->dialogItemP->rawItemP, c.presets.iAllowAnyLib != 0, false);
        } else if (id == CELLSELECTOR_ScaleX && lock) {
          if (!scaleInRange(c.scaleS.x, c.presets.cXScaleRangeA))
            c.scaleS.x = c.presets.defaultScaleS.x;
          else
            c.scaleS.y = c.scaleS.z = c.scaleS.x;
        }
        break;
      case DITEM_MESSAGE_DESTROY:
        break;
      case DITEM_MESSAGE_BUTTON:
        // The release of a double click on a row presses OK, so the dialog closes through the same
        // route as the button.
        if (id == CELLSELECTOR_List && dimP->u.button.buttonTrans == BUTTONTRANS_UP && dimP->u.button.clickCount == 2)
          if (DialogItem* ok = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, PUSHBUTTONID_OK, 0))
            mdlDialog_pushButtonActivate(ok->rawItemP);
        break;
      case DITEM_MESSAGE_TYPING:
        if (id == CELLSELECTOR_Filter) {
          // The refill reads the stored filter text, so what has been typed must be moved there
          // first.
          mdlDialog_itemSetState(nullptr, db, dimP->itemIndex);
          conformKeyin_fillCellListBox(db);
        }
        break;
      case DITEM_MESSAGE_STATECHANGED: {
        if (!dimP->u.stateChanged.reallyChanged) break;
        if ((id == CELLSELECTOR_ApplyScale || id == CELLSELECTOR_ApplyScale2) && ds.UseScale && ds.ActiveScale > 0) {
          // Switching on multiplies and switching off divides, so at an active scale of 50 a
          // factor of 1 becomes 50 and then 1 again. The test for a scale above 0 keeps the
          // division valid.
          const double f = c.iApplyDrawingScale ? ds.ActiveScale : 1.0 / ds.ActiveScale;
          for (double* s : scales) *s *= f;
        } else if (id == CELLSELECTOR_List) {
          DialogItem* item = listItem(db);
          StringListP list = item ? mdlDialog_listBoxGetStrListP(item->rawItemP) : nullptr;
          BoolInt found = false;
          int row = -1, col = -1;
          if (list) mdlDialog_listBoxGetNextSelection(&found, &row, &col, item->rawItemP);
          WCharCP text = nullptr;
          // The name is taken over only when the presets allow any cell. With no list, found stays
          // false, so a null list is never read.
          if (found && c.presets.iAllowAnyCell && mdlStringList_getMember(&text, nullptr, list, row * 2) == 0 && text) {
            std::memset(c.cCellNameA, 0, sizeof c.cCellNameA);
            std::strncpy(c.cCellNameA, rt::toUtf8(text).c_str(), 254);
          }
          std::memcpy(c.cCellDescrA, c.cCellNameA, sizeof c.cCellDescrA);
        } else if (id == CELLSELECTOR_Library) {
          // The conversion yields a separate string, which matters because the attach clears
          // cCellLibraryA before it is done.
          conformKeyin_attachCellLibrary(db, rt::fromUtf8(c.cCellLibraryA).c_str());
        } else if (id == CELLSELECTOR_ScaleX || id == CELLSELECTOR_ScaleY || id == CELLSELECTOR_ScaleZ) {
          const int axis = id == CELLSELECTOR_ScaleX ? 0 : id == CELLSELECTOR_ScaleY ? 1 : 2;
          const double value = *scales[axis];
          if (!scaleInRange(value, ranges[axis])) {
            const std::u16string range = rt::fromUtf8(ranges[axis]);
            // When the drawing scale is applied, the warning also shows the value without it: 100
            // at an active scale of 50 is reported as 2 and 100.
            if (ds.ActiveScale != 1.0 && c.iApplyDrawingScale)
              qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, 2, T::kCellScaleAtScale, value / ds.ActiveScale, value,
                                       ds.ActiveScale, range.c_str());
            else
              qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, 2, T::kCellScale, value, range.c_str());
            *scales[axis] = defaults[axis];
          } else if (lock) {
            // With the lock on, an accepted entry on one axis is copied to all three.
            for (double* s : scales) *s = value;
          }
        } else if (id == CELLSELECTOR_Filter) {
          conformKeyin_fillCellListBox(db);
        }
        // Any real change can affect the picture or other fields, such as the locked scales, so
        // the preview is redrawn and the items are brought in line with the settings.
        if (DialogItem* preview = mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, CELLSELECTOR_Preview, 0))
          mdlDialog_itemDraw(db, preview->itemIndex);
        mdlDialog_itemsSynch(db);
        break;
      }
      case DITEM_MESSAGE_INIT: {
        auto const& p = c.presets;
        struct Rule {
          int id;
          bool on;
        };
        // Maps the caller's presets to the items they enable. The apply-scale item is usable only
        // in drawing scale mode 2.
        const Rule rules[] = {
            {CELLSELECTOR_Browse, p.iAllowAnyLib != 0},       {CELLSELECTOR_FilterMode, p.iAllowAnyCell != 0},
            {CELLSELECTOR_Filter, p.iAllowAnyCell != 0},      {CELLSELECTOR_ClearFilter, p.iAllowAnyCell != 0},
            {CELLSELECTOR_ApplyScale, p.iDrawingScaleMode == 2}, {CELLSELECTOR_ScaleX, p.iAllowXScale != 0},
            {CELLSELECTOR_ScaleY, p.iAllowYScale != 0},       {CELLSELECTOR_ScaleZ, p.iAllowZScale != 0},
        };
        if (rules[0].id == id || true) {
          // Items are compared by id across the whole dialog, so each one carrying a listed id
          // gets the state, whatever its type.
          for (Rule const& r : rules)
            for (int i = 0, n = mdlDialog_itemCount(db); i < n; ++i)
              if (DialogItem* it = mdlDialog_itemGetByIndex(db, i); it && it->id == r.id)
                mdlDialog_rItemSetEnabledState(it->rawItemP, r.on, false);
        }
        if (id == CELLSELECTOR_List) conformKeyin_fillCellListBox(db);
        break;
      }
      default:
        break;
    }
    return 0;
  });
}

QV_EXPORT void conformKeyinHooks_cellPreview(DialogItemMessage* dimP) {
  if (!dimP || !dimP->dialogItemP) return;
  rt::guarded([&] {
    dimP->msgUnderstood = true;
    if (dimP->messageType == DITEM_MESSAGE_CREATE) {
      dimP->dialogItemP->rawItemP->attributes &= ~UInt32(1);
    } else if (dimP->messageType == DITEM_MESSAGE_DRAW) {
      MSDialogP db = dimP->db;
      BSIRect rect{};
      dialogMgr_itemRectPixels(&rect, dimP->dialogItemP);
      // The background is painted first, so the previous cell disappears even when no cell is
      // found for the current name.
      mdlWindow_rectFill(db, &rect, mdlWindow_backgroundColorGet(db));
      auto& c = choose();
      DgnFileP library = mdlCell_getAttachedLibrary(nullptr, 0);
      const std::u16string name = rt::fromUtf8(c.cCellNameA);
      char16_t found[512] = {};
      // The tests run in order: without a library there is no search, and without a hit no
      // drawing. The name drawn is the one the search returned, so a stored name with wildcards
      // still shows a real cell.
      if (library &&
          qvCell_findCellWithWildcardsByDgnFileObj(found, nullptr, name.c_str(), library, true,
                                                   QVSTRING_WILDCARD_Level(wildcardLevel())) == 0 &&
          qvElm_drawCellToWindow(nullptr, db, &rect, found, nullptr, nullptr, nullptr, false, false, 0) == 0)
        std::memcpy(c.cCellDescrA, c.cCellNameA, sizeof c.cCellDescrA);
    }
    return 0;
  });
}

QV_EXPORT void conformKeyinHooks_itemCreateFlags(DialogItemMessage* dimP) {
  // Messages other than CREATE return without being marked as understood.
  if (!dimP || !dimP->dialogItemP || dimP->messageType != DITEM_MESSAGE_CREATE) return;
  // The flags are added with OR, so attributes the item already has are kept.
  dimP->dialogItemP->rawItemP->attributes |= CELLSELECTOR_CreateFlags;
  dimP->msgUnderstood = true;
}

}  // extern "C"
