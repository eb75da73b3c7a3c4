// reportViewerHooks: the report viewer's dialog and list-box hooks, its layout, the symbology
// icons of its cells and the key-in that opens a text-file report (see reportViewer.h).
#include <algorithm>
#include <cstdlib>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Reports/reportDialogTexts.h"
#include "MicroStation/Reports/reportKeyins.h"
#include "MicroStation/Reports/reportViewer.h"
#include "host/color/mdlColor.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"
#include "qvText/qvText.h"

using qv::kError;

namespace {

namespace T = reportTexts;

constexpr uint64_t kFindStart = 0x0311050000000000ull, kFindFromSelection = 0x0311060000000000ull;
constexpr uint64_t kOpenDocument = 0x0306000000000000ull;
constexpr int kLocateFromViewer = 3;
constexpr UInt32 kIconBackgroundColour = 255;   // the active model's colour behind colour icons

auto& view() { return gSettings.dialog.viewReport; }

DialogItem* item(MSDialogP db, UInt32 type, int id) { return db ? mdlDialog_itemGetByTypeAndId(db, type, id, 0) : nullptr; }

void place(MSDialogP db, UInt32 type, int id, auto change) {
  if (DialogItem* it = item(db, type, id)) {
    Sextent e{};
    mdlDialog_itemGetExtent(&e, db, it->itemIndex);
    change(e);
    mdlDialog_itemSetExtent(db, it->itemIndex, &e, false);
  }
}

bool numeric(std::u16string const& t) { return reportViewer::wholeNumber(t); }

int number(std::u16string const& t) { return std::atoi(rt::toUtf8(t).c_str()); }

// The inner value of a "ByLevel" / "ByCell" text ("(3) ByLevel" gives "3"), else the text.
std::u16string inner(std::u16string const& text) {
  if (!comSymb_isByLevel(text.c_str()) && !comSymb_isByCell(text.c_str())) return text;
  WChar out[256] = u"";
  comSymb_getByLevelValueFromString(out, text.c_str());
  return out;
}

// The icon of a cell by its column (0: none).
int iconOf(WCharCP column, std::u16string const& text) {
  const std::u16string_view c = column;
  if (c == u"Text_Style") return comSymb_textStyleIsNone(text.c_str()) ? 0 : -6306;
  if (c == u"Dim_Style") return comSymb_textStyleIsNone(text.c_str()) ? 0 : -89;
  if (c == u"Line_Style") {
    const bool by = comSymb_isByLevel(text.c_str()) || comSymb_isByCell(text.c_str());
    const std::u16string v = inner(text);
    if (!numeric(v)) return v.empty() ? 0 : by ? -17 : -60517;
    const int style = number(v);
    return !by || style <= 7 ? -3 - comSymb_normaliseStyle(style) : -60517;
  }
  if (c == u"Line_Weight") {
    const std::u16string v = inner(text);
    return numeric(v) ? -11 - comSymb_normaliseWeight(number(v)) : 0;
  }
  if (c == u"Line_Colour") {
    if (comSymb_isByLevel(text.c_str())) return -60524;
    if (comSymb_isByCell(text.c_str())) return -60527;
    int32_t colour = 0;
    RgbColorDef rgb{};
    if (qvSymb_getColourFromString(&colour, &rgb, text.c_str()) != 0 && !numeric(text)) return 0;
    return colour > 255 ? -15301 : -76;
  }
  if (c == u"Text_Font") {
    const int font = qvText_getFontNumFromName(text.c_str());
    int group = -1;
    if (font < 0 || qvText_getFontGroupByNumber(&group, font) != 0) return 0;
    return group == 0 ? -5403 : group == 1 ? -5402 : group == 2 ? -5401 : 0;
  }
  return 0;
}

Int32 packed(RgbColorDef const& c) { return (Int32(c.red) << 16) | (Int32(c.green) << 8) | Int32(c.blue); }

// A colour cell's icon is drawn in its colour over the active model's colour 255: a true colour
// (above 255) in its own RGB, a colour number in that colour of the active model. False for
// other cells and for ByLevel and ByCell.
bool lineColourIcon(WCharCP column, std::u16string const& text, Int32* picture, Int32* under) {
  if (std::u16string_view(column) != u"Line_Colour" || comSymb_isByLevel(text.c_str()) || comSymb_isByCell(text.c_str()))
    return false;
  int32_t colour = 0;
  RgbColorDef rgb{}, back{};
  DgnModelRefP active = mdlModelRef_getActive();
  if (qvSymb_getColourFromString(&colour, &rgb, text.c_str()) != 0 && !numeric(text)) return false;
  if (colour < 0 || mdlColor_rgbColorFromRawColor(&rgb, UInt32(colour), active) != 0 ||
      mdlColor_rgbColorFromRawColor(&back, kIconBackgroundColour, active) != 0)
    return false;
  *picture = packed(rgb);
  *under = packed(back);
  return true;
}

}  // namespace

extern "C" {

QV_EXPORT int viewRep_setIconByColumnName(MSDialogP, ListCellP cell, WCharCP column, WCharCP text) {
  if (!cell || !column || !text || !*text) return 0;
  const int icon = iconOf(column, text);
  if (!icon) return 0;
  mdlListCell_setIcon(cell, icon, 0, nullptr);
  Int32 picture = LISTCELL_RGB_None, under = LISTCELL_RGB_None;
  if (lineColourIcon(column, text, &picture, &under)) mdlListCell_setIconColorOverrides(cell, picture, under);
  return 0;
}

QV_EXPORT void viewRep_updateAllIcons(void) {
  if (!gSettings.dialog.report.options.biDisplayIcons) return;
  MSDialogP db = nullptr;
  RawItemHdr* box = nullptr;
  ListModelP list = nullptr;
  if (viewRep_getDialogItems(&db, &box, &list) != 0) return;
  rt::guarded([&] {
    const int columns = std::min(mdlListModel_getColumnCount(list), mdlDialog_listBoxGetNColumns(box));
    for (int c = 0; c < columns; ++c) {
      const std::u16string title = dialogMgr_listBoxGetColHeading(box, c);
      for (int r = 0; r < mdlListModel_getRowCount(list); ++r) {
        ListCellP cell = mdlListModel_getCellAtIndexes(list, r, c);
        viewRep_setIconByColumnName(db, cell, title.c_str(), reportViewer::cellText(cell).c_str());
      }
    }
    mdlDialog_listBoxNRowsChanged(box);
    return 0;
  });
}

QV_EXPORT int viewRep_resizeDialog(MSDialogP db, int widthPixels, int heightPixels) {
  if (!db) return kError;
  const int w = mdlDialog_toDCoord(db, widthPixels), h = mdlDialog_toDCoord(db, heightPixels);
  const bool query = view().iViewSQLQuery && gSettings.dialog.report.iType == 0;
  const int top = query ? REPORTVIEWER_ListTopWithQuery : REPORTVIEWER_ListTop;
  const int reserve = query ? REPORTVIEWER_ReserveWithQuery : REPORTVIEWER_Reserve;
  place(db, RTYPE_ListBox, REPORTVIEWER_List, [&](Sextent& e) {
    e.x = 6;
    e.y = static_cast<Int16>(top);
    e.width = static_cast<Int16>(std::max(60, w - 12));
    e.height = static_cast<Int16>(std::max(26, h - reserve));
  });
  place(db, RTYPE_Text, REPORTVIEWER_Query, [&](Sextent& e) { e.width = static_cast<Int16>(std::max(60, w - 156)); });
  place(db, RTYPE_GroupBox, REPORTVIEWER_Group, [&](Sextent& e) { e.width = static_cast<Int16>(w - 12); });
  place(db, RTYPE_PushButton, REPORTVIEWER_Submit, [&](Sextent& e) { e.x = static_cast<Int16>(w - 78); });
  return 0;
}

// The viewer's size: at least 540 units wide, the height cut down to whole 13-pixel rows and at
// least 144 units; a first open without a stored size takes 540 by 300 units (the stored size is
// in pixels).
QV_EXPORT void viewRepHooks_dialog(DialogMessage* dm) {
  if (!dm) return;
  dm->msgUnderstood = true;
  switch (dm->messageType) {
    case DIALOG_MESSAGE_CREATE:
      if (view().iLastDialogWidth <= 0 || view().iLastDialogHeight <= 0) {
        view().iLastDialogWidth = mdlDialog_toPixels(dm->db, REPORTVIEWER_DefaultWidth);
        view().iLastDialogHeight = mdlDialog_toPixels(dm->db, REPORTVIEWER_DefaultHeight);
      }
      break;
    case DIALOG_MESSAGE_RESIZE: {
      if (dm->u.resize.whichCorners == 4) {
        dm->msgUnderstood = false;
        break;
      }
      const int w = std::max(dm->u.resize.newWidth, mdlDialog_toPixels(dm->db, REPORTVIEWER_MinWidth));
      const int h = std::max(dm->u.resize.newHeight - dm->u.resize.newHeight % 13,
                             mdlDialog_toPixels(dm->db, REPORTVIEWER_MinHeight));
      viewRep_resizeDialog(dm->db, w, h);
      view().iLastDialogWidth = dm->u.resize.newWidth = w;
      view().iLastDialogHeight = dm->u.resize.newHeight = h;
      break;
    }
    case DIALOG_MESSAGE_POPUPMENU: {
      // A right click on the rows: its point is the clicked point (the row the actions fall back
      // to when none is selected) and the rows' context menu is offered.
      auto& click = dm->u.popupMenu;
      if (click.button == DIALOGMGR_POPUP_BUTTON && click.event == DIALOGMGR_POPUP_EVENT && click.item &&
          click.item->id == REPORTVIEWER_List) {
        view().lastMousePtS.x = click.x;
        view().lastMousePtS.y = click.y;
        click.menuId = REPORTVIEWER_ContextMenu;
      }
      break;
    }
    default:
      dm->msgUnderstood = false;
      break;
  }
}

// A double click on a row locates its element: the find tool starts and locates from the
// viewer's selection.
QV_EXPORT void viewRepHooks_listBox(DialogItemMessage* dim) {
  if (!dim || !dim->dialogItemP) return;
  dim->msgUnderstood = true;
  switch (dim->messageType) {
    case DITEM_MESSAGE_BUTTON:
      if (dim->u.button.clickCount == 2 && dim->u.button.buttonTrans == BUTTONTRANS_UP) {
        gSettings.dialog.feature.iLocateMode = kLocateFromViewer;
        view().lastMousePtS.x = dim->u.button.x;
        view().lastMousePtS.y = dim->u.button.y;
        mdlDialog_cmdNumberQueue(0, kFindStart, nullptr, 1);
        mdlDialog_cmdNumberQueue(0, kFindFromSelection, nullptr, 1);
      }
      mdlDialog_itemsSynch(dim->db);
      break;
    case DITEM_MESSAGE_STATECHANGED:
      break;
    case DITEM_MESSAGE_INIT:
      viewrep_updateDialog(dim->db);
      break;
    default:
      dim->msgUnderstood = false;
      break;
  }
}

// 03 17 05: a text or CSV report file chosen by the user opens in its program.
QV_EXPORT void viewRep_editAsTextFile(WCharCP) {
  rt::guarded([&] {
    if (!reportKeyins::loggedInWith(USERPRIV_Reporting)) return 0;
    const std::u16string name = rt::fromLocale(gSettings.dialog.report.cUserReportNameA) + u".csv";
    WChar chosen[1024] = u"";
    if (qvDialog_requestSingleFile(chosen, name.c_str(), T::kCsvReportFilter, T::kEditTextReportTitle, false, 0) != 0 ||
        !chosen[0])
      return 0;
    std::u16string quoted = u"\"" + std::u16string(chosen).substr(0, 258) + u"\"";
    mdlDialog_cmdNumberQueue(0, kOpenDocument, rt::toLocale(quoted).c_str(), 1);
    return 0;
  });
}

}  // extern "C"
