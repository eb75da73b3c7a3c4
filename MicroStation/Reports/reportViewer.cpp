// reportViewer: the report viewer (dialog 36), its key-ins and the run of a row action over the
// selected rows (see reportViewer.h); the row lookup and the actions' steps are reportActions'.
#include "MicroStation/Reports/reportViewer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/Common/mainFlags.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/disciplineFileReport.h"
#include "MicroStation/Reports/reportDialogTexts.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Reports/reportExport.h"
#include "MicroStation/Reports/reportKeyins.h"
#include "MicroStation/Reports/reportTables.h"
#include "MicroStation/Reports/reportTexts.h"
#include "MicroStation/Reports/reportXml.h"
#include "MicroStation/Reports/reportsTable.h"
#include "MicroStation/Tools/toolsLocate.h"
#include "errorMsg/errorMsg.h"
#include "host/color/mdlColor.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostAlloc.h"
#include "host/ui/CompletionBar.h"
#include "host/xml/XmlDom.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_number.h"
#include "qvDB/qvDB.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvMath/qvMath.h"
#include "qvStatus/qvStatus.h"
#include "qvXML/qvXMLTools.h"

using qv::kError;

// The locate tools find the viewer by this id (toolsLocate_reportViewerOpen).
static_assert(int(REPORTVIEWER_Id) == int(TOOLSLOCATE_ReportViewerDialogId));

namespace {

namespace T = reportTexts;

// The upper three bytes spell the key-in 03 17 03, which is viewRep_submitSortable. Queuing this
// number, instead of calling the function, lets the current handler finish before the list is
// filled again.
constexpr uint64_t kSubmit = 0x0317030000000000ull;
constexpr uint64_t kKindChanged = 0x0317040000000000ull;
// Longest cell text kept by cut(), counted in 16-bit units without the terminator.
constexpr int kCellChars = 299;

// The ODBC codes of the column types that viewRep_fillRow treats specially. Other types, such as
// 12 for VARCHAR, take its plain text branch.
enum SqlType { kChar = 1, kNumeric = 2, kInteger = 4, kFloat = 6, kBit = -7 };

auto& report() { return gSettings.dialog.report; }
auto& view() { return gSettings.dialog.viewReport; }

using reportViewer::wholeNumber;

// Accepts an optional minus, digits and points, with at least one digit: "-1.5" and ".5" pass,
// while "", "-", "." and "1e5" do not and are then shown as text.
bool decimalNumber(std::u16string_view t) {
  size_t i = !t.empty() && t[0] == u'-' ? 1 : 0;
  bool digit = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= u'0' && t[i] <= u'9') digit = true;
    else if (t[i] != u'.') return false;
  }
  return digit;
}

// Null becomes an empty text, so callers can pass a column value without a check of their own.
std::u16string cut(WCharCP text) {
  std::u16string s = text ? text : u"";
  if (s.size() > kCellChars) s.resize(kCellChars);
  return s;
}

// The stored query template of a kind (empty: the default query).
const char* templateOf(int kind) {
  auto& q = report().sqlQuery;
  const char* t = nullptr;
  switch (kind) {
    case REPORT_KIND_Info: t = q.cInfoA; break;
    case REPORT_KIND_AllErrors: t = q.cAllErrorsA; break;
    case REPORT_KIND_ErrorSummary: t = q.cErrorSummaryA; break;
    case REPORT_KIND_FeatureSummary: t = q.cFeatureSummaryA; break;
    case REPORT_KIND_DesignFiles: t = q.cDesignA; break;
    case REPORT_KIND_Watermarks: t = q.cWatermarksA; break;
    case REPORT_KIND_SearchReplace: t = q.cSearchReplaceA; break;
    case REPORT_KIND_MatchList: t = q.cMatchListA; break;
    case REPORT_KIND_MatchSummary: t = q.cMatchSummaryA; break;
    // Null means that the kind is unknown, which viewRep_getSqlQuery reports as an error. It is
    // kept apart from an empty template, which is valid and gives the default query.
    default: return nullptr;
  }
  return t && *t ? t : T::kDefaultSQL;
}

// The table name built from the report's internal name and the chosen kind. An empty result means
// that no name could be made, and callers test for it before they look for a table or file.
std::u16string tableOfKind() {
  WChar table[300] = u"";
  if (report_getReportName(table, rt::fromLocale(report().cReportNameA).c_str(), report().iReportType) != 0) return {};
  return table;
}

struct CursorSource {
  uint16_t cursor;
};
// Fits a database cursor to the fetch callback of viewRep_fillListModel: 0 means that a row was
// read, any other status ends the list.
int fetchCursor(MS_sqlda* d, void* context) {
  return qvDB_fetchRowByID(d, static_cast<CursorSource*>(context)->cursor);
}

// State of a walk over the rows of an XML report. Nothing here is released by a destructor:
// viewRep_submit frees the template row, the node list and a node that is still current.
struct XmlSource {
  MS_sqlda templateRow{};
  XmlNodeListRef rows = nullptr;
  XmlNodeRef current = nullptr;
};
int fetchXml(MS_sqlda* d, void* context) {
  auto* s = static_cast<XmlSource*>(context);
  if (!s->current) return 1;
  // The current node is passed by address together with the list, so that the call can step it on
  // to the next row. Once it is null, the test above ends the fetch.
  return qvXMLTools_fillSQLDataFromNode(d, &s->templateRow, &s->current, s->rows) == 0 ? 0 : 1;
}

DialogItem* listItem(MSDialogP db) { return db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, REPORTVIEWER_List, 0) : nullptr; }

// Finds the entry in the options menu by its value and sets its mark state, 2 for on and 1 for
// off. An entry that is not found is passed over without a message.
void setMark(MSDialogP db, int value, bool on) {
  DialogItem* bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, REPORTVIEWER_MenuBar, 0);
  PulldownMenuP menu = nullptr;
  int entry = -1;
  if (bar && mdlDialog_menuBarFindItem(&menu, &entry, bar, RTYPE_PulldownMenu, REPORTVIEWER_OptionMenu, value) == 0)
    mdlDialog_textPDMItemSetMark(menu, entry, on ? 2 : 1);
}

// Inverts a switch of the viewer and refreshes it.
template <class T>
void toggle(T& value) {
  // Inside this template T is the type parameter and hides the namespace alias T, so no text of
  // reportTexts can be named here through it.
  value = value ? 0 : 1;
  // With the viewer closed the find gives null and the update returns at once; the setting is
  // still changed and shows when the viewer is next opened.
  viewrep_updateDialog(mdlDialog_find(REPORTVIEWER_Id, nullptr));
}

std::u16string shownText(ListCellP cell) { return reportViewer::cellText(cell); }

}  // namespace

extern "C" QV_EXPORT void viewRep_showKindsOfPage(MSDialogP db, int pageIndex) {
  if (!db) return;
  constexpr int kCheckKinds[] = {40111, 40112, 40114, 40118}, kSearchKinds[] = {40115, 40116, 40117};
  auto show = [&](auto const& ids, bool on) {
    // A radio button that the dialog does not have is skipped, so the id lists may name more than
    // a layout contains.
    for (int id : ids)
      if (DialogItem* it = mdlDialog_itemGetByTypeAndId(db, RTYPE_RadioButton, id, 0))
        on ? mdlDialog_itemShow(db, it->itemIndex) : mdlDialog_itemHide(db, it->itemIndex);
  };
  switch (pageIndex) {
    case 0: show(kCheckKinds, true), show(kSearchKinds, false); break;     // report
    case 1: show(kCheckKinds, false), show(kSearchKinds, false); break;    // batch command
    case 3: show(kCheckKinds, false), show(kSearchKinds, true); break;     // search and replace
    // Page 2 and unknown pages leave the buttons as the last call set them.
    default: break;
  }
}

bool reportViewer::wholeNumber(std::u16string_view t) {
  size_t i = !t.empty() && t[0] == u'-' ? 1 : 0;
  // Catches both the empty text (i and size are 0) and a lone minus (both are 1), which the digit
  // loop would otherwise let through.
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < u'0' || t[i] > u'9') return false;
  return true;
}

std::u16string reportViewer::cellText(ListCellP cell) {
  WCharCP t = nullptr;
  mdlListCell_getDisplayText(cell, &t);
  // Icon cells have an empty display text, set by viewRep_fillRow, so their "0" or "1" is taken
  // from the string value. Sorting and saving rely on this to see more than an empty cell.
  if (!t || !*t) mdlListCell_getStringValue(cell, &t);
  return t ? t : u"";
}

extern "C" {

QV_EXPORT int viewRep_getDialogItems(MSDialogP* dialog, RawItemHdr** listBox, ListModelP* listModel) {
  // Cleared before any lookup, so a caller that ignores the result still finds null and not an old
  // pointer.
  if (dialog) *dialog = nullptr;
  if (listBox) *listBox = nullptr;
  if (listModel) *listModel = nullptr;
  MSDialogP db = mdlDialog_find(REPORTVIEWER_Id, nullptr);
  DialogItem* item = listItem(db);
  ListModelP model = item ? mdlDialog_listBoxGetListModelP(item->rawItemP) : nullptr;
  if (dialog) *dialog = db;
  if (listBox && item) *listBox = item->rawItemP;
  if (listModel) *listModel = model;
  // Each output is optional, and success means that everything asked for was found. With three
  // null arguments the call merely tells whether the viewer is open.
  return (dialog && !*dialog) || (listBox && !*listBox) || (listModel && !*listModel) || !db ? kError : 0;
}

QV_EXPORT int viewRep_clickedRow(RawItemHdr* box) {
  if (!box) return -1;
  BoolInt found = false;
  int row = -1, col = -1;
  // A selection takes precedence: the row under the mouse counts only when nothing is selected, as
  // viewRep_processSelectedRows needs it.
  if (mdlDialog_listBoxGetNextSelection(&found, &row, &col, box) == 0 && found) return -1;
  const MainSettingsPair at = view().lastMousePtS;
  // A position with a zero or negative coordinate is taken as no click.
  if (at.x <= 0 || at.y <= 0) return -1;
  return dialogMgr_listBoxGetCellAtPoint(&row, &col, box, at.x, at.y) == 0 ? row : -1;
}

QV_EXPORT void viewrep_updateDialog(MSDialogP db) {
  if (!db) return;
  rt::guarded([&] {
    // Laid out for the last size first: the list box moves down while the query shows.
    DialogItem* list = listItem(db);
    // Hidden while the other items move and change, and shown again near the end, after the query
    // field and the menu marks are set.
    if (list) mdlDialog_itemHide(db, list->itemIndex);
    if (view().iLastDialogWidth > 0 && view().iLastDialogHeight > 0)
      viewRep_resizeDialog(db, view().iLastDialogWidth, view().iLastDialogHeight);
    // Only a database report (type 0) has a query to edit; for an XML report the field and its
    // button stay hidden even when the option is on.
    const bool query = view().iViewSQLQuery && report().iType == 0;
    for (auto [type, id] : {std::pair{RTYPE_Text, int(REPORTVIEWER_Query)}, {RTYPE_PushButton, int(REPORTVIEWER_Submit)}})
      if (DialogItem* it = mdlDialog_itemGetByTypeAndId(db, type, id, 0))
        query ? mdlDialog_itemShow(db, it->itemIndex) : mdlDialog_itemHide(db, it->itemIndex);
    auto& p = gSettings.dialog.prompts.disabled;
    // The marks follow the "disabled" flags directly, so a marked entry means that the prompt is
    // switched off.
    setMark(db, 32800, p.iViewReportConformTo);
    setMark(db, 32801, p.iViewReportDrop);
    setMark(db, 32802, p.iViewReportDelete);
    setMark(db, 32803, p.iDisplayConformingElms);
    setMark(db, 32804, view().biDontShowConformingElms);
    setMark(db, 32805, report().options.biDisplayIcons);
    if (list) mdlDialog_itemShow(db, list->itemIndex);
    mdlDialog_itemsSynch(db);
    return 0;
  });
}

QV_EXPORT int viewRep_getSqlQuery(char* out, int size, WCharCP table, int kind) {
  if (!out || size <= 0) return kError;
  // Emptied first, so that an unknown kind or a missing table leaves an empty query and not the
  // one of the kind before.
  out[0] = 0;
  const char* t = templateOf(kind);
  if (!t || !table) return kError;
  std::u16string query = rt::fromLocale(t);
  const std::u16string token = T::kTableToken;
  // The search goes on behind the inserted name, so a name that itself contained the token could
  // not make the loop run forever. In the default query the token starts at 14; after inserting
  // the 14 characters of Report_Sum_Job the next search starts at 28, the closing ";".
  for (size_t at = query.find(token); at != std::u16string::npos; at = query.find(token, at + rt_wcslen(table)))
    query.replace(at, token.size(), table);
  const std::string narrow = rt::toLocale(query);
  std::strncpy(out, narrow.c_str(), static_cast<size_t>(size) - 1);
  // strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
  out[size - 1] = 0;
  return 0;
}

// Turns one fetched record into the cells of a row. The branches go from the typed to the general:
// a value whose text does not fit its column type, such as letters in an integer column, falls
// through to plain text. The type stored in a cell decides how viewRep_compareRows sorts it.
QV_EXPORT int viewRep_fillRow(ListRowP row, MS_sqlda const* d, DgnModelRefP model) {
  if (!row || !d) return kError;
  for (int j = 0; j < d->numColumns; ++j) {
    ListCellP cell = mdlListRow_getCellAtIndex(row, j);
    WCharCP value = d->value ? d->value[j] : nullptr;
    // A null database value leaves its cell untouched, so it shows empty; the columns after it
    // keep their places.
    if (!cell || !value) continue;
    const int type = d->type ? int(d->type[j]) : int(kChar);
    const int length = d->length ? d->length[j] : 0;
    const std::u16string_view text = value;
    if (type == kInteger && wholeNumber(text)) {
      // Stored as a number besides the text shown, so that 9 sorts before 10; as texts "10" would
      // come first.
      mdlListCell_setLongValue(cell, static_cast<Int32>(std::strtol(rt::toUtf8(value).c_str(), nullptr, 10)));
      WChar shown[32];
      rt_swprintf(shown, 32, u"%d", static_cast<int>(std::strtol(rt::toUtf8(value).c_str(), nullptr, 10)));
      mdlListCell_setDisplayText(cell, shown);
    } else if (type == kNumeric && decimalNumber(text)) {
      const double number = rt::parseLeadingDouble(text);
      ValueDescr v{};
      v.formatType = VALUEFORMAT_Double;
      v.value.doubleValue = number;
      // The cell keeps the full number, while the text below is rounded to five decimals and
      // trimmed. Two values that look the same can therefore still sort apart.
      mdlListCell_setValue(cell, &v, false);
      WChar shown[64];
      rt_swprintf(shown, 64, u"%.5lf", number);
      qvMath_trimDoubleAsTString(shown, 1);
      mdlListCell_setDisplayText(cell, shown);
    } else if ((type == kBit || ((type == kFloat || type == kChar) && length == 1)) &&
               (text.starts_with(u"0") || text.starts_with(u"1"))) {
      // Reached for bit columns, and for char and float columns of length 1, when the text starts
      // with 0 or 1. The icon replaces the text, but the value stays in the cell for cellText,
      // which sorting and saving use.
      mdlListCell_setStringValue(cell, cut(value).c_str(), false);
      mdlListCell_setIcon(cell, text.starts_with(u"1") ? REPORTVIEWER_IconPass : REPORTVIEWER_IconFail, 0, nullptr);
      mdlListCell_setDisplayText(cell, u"");
    } else {
      std::u16string shown = cut(value);
      const WCharCP name = d->name ? d->name[j] : nullptr;
      // Given the text before a colour is rewritten below, so the icon is chosen from the value as
      // it came from the report.
      if (report().options.biDisplayIcons) viewRep_setIconByColumnName(nullptr, cell, name, shown.c_str());
      if (name && rt_wcsicmp(name, T::kLineColourColumn) == 0 && wholeNumber(shown)) {
        const long colour = std::strtol(rt::toUtf8(shown).c_str(), nullptr, 10);
        RgbColorDef rgb{};
        // Values up to 255 are places in the colour table and stay as numbers. A larger raw colour
        // is resolved through the model and shown by its red, green and blue parts; if that fails,
        // the number stays.
        if (colour > 255 && mdlColor_rgbColorFromRawColor(&rgb, static_cast<UInt32>(colour), model) == 0) {
          WChar text3[48];
          rt_swprintf(text3, 48, T::kTrueColour, int(rgb.red), int(rgb.green), int(rgb.blue));
          shown = text3;
        }
      }
      mdlListCell_setStringValue(cell, shown.c_str(), false);
      mdlListCell_setDisplayText(cell, shown.c_str());
    }
  }
  return 0;
}

QV_EXPORT ListModelP viewRep_fillListModel(ViewRepFetch fetch, void* context, int* rows, RawItemHdr* box) {
  // Stays -1 unless a model is filled, which tells "no result" apart from a count.
  if (rows) *rows = -1;
  if (!fetch) return nullptr;
  return rt::guarded<ListModelP>(nullptr, [&]() -> ListModelP {
    MS_sqlda d{};
    // The first record is fetched before the model exists, because the number of columns is known
    // only from it. No first record means no model, and viewRep_submit then shows its message in
    // the heading.
    if (fetch(&d, context) != 0) {
      qvDB_freeSQLDADescriptor(&d);
      return nullptr;
    }
    ListModelP model = mdlListModel_create(std::max<int>(1, d.numColumns));
    if (!model) return nullptr;
    if (box) {
      // The box gets the model and its columns before the rows are added, while the descriptor of
      // the first record still holds the column names for the titles.
      dialogMgr_listBoxAdoptListModelP(box, model, d.numColumns);
      (void)viewrep_buildListBox(&d, box);  // a column the list box refused shows without its title
    }
    DgnModelRefP active = mdlModelRef_getActive();
    int count = 0;
    do {
      ListRowP row = mdlListRow_create(model);
      if (!row) break;
      viewRep_fillRow(row, &d, active);
      mdlListModel_addRow(model, row);
      // Each record is released once its row is built, before the next fetch fills the descriptor
      // again; otherwise the memory of every record would pile up until the end.
      qvDB_freeSQLDADescriptor(&d);
      // Ends a very large result at the cap and tells the user that the list is not complete. The
      // count includes the row just added.
      if (++count == REPORTVIEWER_MaxRows) {
        mdlOutput_messageCenter(11, T::kRowCapBrief, T::kRowCapDetail, 2);
        break;
      }
    } while (fetch(&d, context) == 0);
    qvDB_freeSQLDADescriptor(&d);
    if (rows) *rows = count;
    return model;
  });
}

// The one order used both by the heading clicks and by viewRep_sortByColumn. Two numbers are
// compared as numbers, also a whole one with a decimal one; any other pair is compared by its
// shown text, so an empty cell comes before a filled one.
QV_EXPORT int viewRep_compareRows(ListRowP a, ListRowP b, bool descending, int column) {
  ListCellP ca = mdlListRow_getCellAtIndex(a, column), cb = mdlListRow_getCellAtIndex(b, column);
  ValueDescr va{}, vb{};
  mdlListCell_getValue(ca, &va);
  mdlListCell_getValue(cb, &vb);
  int order = 0;
  auto number = [](ValueDescr const& v, double* out) {
    if (v.formatType == VALUEFORMAT_Long) *out = v.value.sLong;
    else if (v.formatType == VALUEFORMAT_Double) *out = v.value.doubleValue;
    else return false;
    return true;
  };
  double na = 0, nb = 0;
  if (number(va, &na) && number(vb, &nb)) order = na < nb ? -1 : na > nb ? 1 : 0;
  else order = shownText(ca).compare(shownText(cb));
  for (ValueDescr* v : {&va, &vb})
    if (v->formatType == VALUEFORMAT_WideString) dlmSystem_mdlFree(v->value.wideString);
  return descending ? -order : order;
}

QV_EXPORT int viewRep_sortByColumn(ListModelP list, int column, bool ascending) {
  if (!list) return kError;
  // Carries column and direction through the sort's untyped pointer, since a lambda that captured
  // them could not become a plain function pointer. It lives on the stack, which is enough as the
  // sort ends before the function returns.
  struct Arg {
    int column;
    bool ascending;
  } arg{column, ascending};
  return mdlListModel_sortRows(
      list,
      [](ListRowP a, ListRowP b, void* p) {
        auto* s = static_cast<Arg*>(p);
        // The comparison takes "descending" where this function takes "ascending", hence the
        // negation.
        return viewRep_compareRows(a, b, !s->ascending, s->column);
      },
      &arg);
}

QV_EXPORT int viewRep_saveListModel(ListModelP list, WCharCP const* titles, int columns, WCharCP path) {
  if (!list || !path || !*path || columns <= 0) return kError;
  return rt::guarded<int>(kError, [&] {
    reportExport::Table table;
    // A missing title becomes an empty one, so that the titles still line up with the cells below.
    for (int c = 0; c < columns; ++c) table.columns.push_back(titles && titles[c] ? titles[c] : u"");
    for (int r = 0; r < mdlListModel_getRowCount(list); ++r) {
      std::vector<std::u16string> row;
      for (int c = 0; c < columns; ++c) {
        ListCellP cell = mdlListModel_getCellAtIndexes(list, r, c);
        WCharCP value = nullptr;
        mdlListCell_getStringValue(cell, &value);
        row.push_back(shownText(cell).empty() && value ? value : shownText(cell));
      }
      table.rows.push_back(std::move(row));
    }
    const std::u16string p = path;
    // The ending alone decides the format, whatever its case: "list.CSV" gives comma-separated
    // text, any other name columns of fixed width.
    const bool csv = p.size() >= 4 && rt_wcsicmp(p.c_str() + p.size() - 4, u".csv") == 0;
    const std::string text = csv ? reportExport::csvText(table, true) : reportExport::fixedWidthText(table, true);
    // Written under a second name beside the target and renamed at the end, so a write that fails
    // half way does not damage a report already there.
    const std::string tmp = rt::toUtf8(p) + ".part";
    {
      // The inner block closes the stream before the rename; the flush in the test below brings a
      // full disk to light while the part file can still be removed.
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      if (!(out << text) || !out.flush()) {
        std::remove(tmp.c_str());
        return kError;
      }
    }
    return std::rename(tmp.c_str(), rt::toUtf8(p).c_str()) == 0 ? 0 : kError;
  });
}

QV_EXPORT int viewrep_saveReport(WCharCP path) {
  MSDialogP db = nullptr;
  RawItemHdr* box = nullptr;
  ListModelP model = nullptr;
  if (viewRep_getDialogItems(&db, &box, &model) != 0) return kError;
  const int columns = mdlListModel_getColumnCount(model);
  // Sized before the loop, so the strings do not move and the pointers collected below stay valid
  // until the save is done.
  std::vector<std::u16string> titles(static_cast<size_t>(columns));
  std::vector<WCharCP> pointers;
  for (int c = 0; c < columns; ++c) {
    titles[c] = dialogMgr_listBoxGetColHeading(box, c);
    pointers.push_back(titles[c].c_str());
  }
  return viewRep_saveListModel(model, pointers.data(), columns, path);
}

QV_EXPORT int viewrep_buildListBox(MS_sqlda const* d, RawItemHdr* box) {
  if (!d || !box) return kError;
  // Surplus columns go from the right and missing ones are added there, so the columns in common
  // are reused. Both loops stop when the box refuses, as the count would no longer change and they
  // would not end.
  while (mdlDialog_listBoxGetNColumns(box) > d->numColumns && mdlDialog_listBoxGetNColumns(box) > 0)
    if (mdlDialog_listBoxDeleteColumn(box, mdlDialog_listBoxGetNColumns(box) - 1) != 0) break;
  while (mdlDialog_listBoxGetNColumns(box) < d->numColumns)
    if (mdlDialog_listBoxInsertColumn(box, mdlDialog_listBoxGetNColumns(box), 48, u"", 255) != 0) break;
  // Stays an error when there are no columns; otherwise it is the status of the last column set,
  // not a sum of all.
  int status = kError;
  for (int c = 0; c < d->numColumns; ++c) {
    // At least 48 units; a longer title gets the width it needs.
    const WCharCP title = d->name && d->name[c] ? d->name[c] : u"";
    // A title of 5 characters would need 38 units and gets 48; "Description" with 11 characters
    // gets 74.
    const int width = std::max(48, static_cast<int>(rt_wcslen(title)) * 6 + 8);
    status = mdlDialog_listBoxSetColInfo(box, c, width, title, 255);
  }
  return status;
}

// Loads the chosen report into the list: by query from the database for type 0, from the XML file
// of the table otherwise. Both ways end in viewRep_fillListModel with their own fetch callback,
// and both leave the model null when there is nothing to show. The result is 0 in every case;
// failures are told to the user.
QV_EXPORT int viewRep_submit(void) {
  MSDialogP db = mdlDialog_find(REPORTVIEWER_Id, nullptr);
  if (!db) return 0;
  rt::guarded([&] {
    auto& r = report();
    mdlDialog_itemsSynch(db);
    DialogItem* item = listItem(db);
    if (!item) return 0;
    RawItemHdr* box = item->rawItemP;
    ListModelP model = nullptr;
    int rows = -1;
    if (r.iType == 0) {
      if (!r.cSqlQueryA[0]) {
        errorMsg_logMessage(T::kEmptyQuery, DIALOGID_MsgBox, MessageBoxIconType_Critical, true);
        return 0;
      }
      if (reportDb::attachReportDatabase(rt::fromLocale(r.cDatabaseNameA).c_str(), true) != 0) return 0;
      const std::u16string query = rt::fromLocale(r.cSqlQueryA);
      CursorSource source{};
      // A nonzero status means that no cursor is open, so this path leaves without closing one.
      if (int status = qvDB_openCursorWithID(&source.cursor, query.c_str())) {
        WChar message[1024];
        rt_swprintf(message, 1024, T::kQueryFailed, query.c_str());
        errorMsg_logDBError(message, status);
        return 0;
      }
      model = viewRep_fillListModel(fetchCursor, &source, &rows, box);
      // Closed whether or not a model was made, so that an empty result does not keep a cursor
      // open.
      qvDB_closeCursorByID(source.cursor);
    } else {
      WChar path[1024] = u"";
      const std::u16string table = tableOfKind();
      XmlSource source;
      XmlDomRef dom = nullptr;
      XmlNodeRef root = nullptr;
      // The conditions build on each other from left to right: a table name, then the path made
      // from it, then the file, and only then the document. The nodes are freed inside this block
      // because nothing was loaded if a step fails.
      if (!table.empty() && disciplineFile_buildReportFileName(path, table.c_str(), u"xml", false) == 0 &&
          qvFile_exists(path) && reportXml::loadDocument(path, &dom, &root) == 0) {
        if (reportXml_buildTemplateSqlDataFromColumnNames(&source.templateRow, path) != 0)
          source.templateRow = MS_sqlda{};
        if (XmlNodeRef all = reportXml::childByName(root, u"AllRows")) {
          mdlXMLDomNode_getChildNodes(&source.rows, all);
          mdlXMLDomNodeList_getFirstChild(&source.current, source.rows);
          mdlXMLDomNode_free(all);
        }
        model = viewRep_fillListModel(fetchXml, &source, &rows, box);
        // Still set when the fill stopped before the last row, for instance at the row cap; after
        // a full walk it is null.
        if (source.current) mdlXMLDomNode_free(source.current);
        mdlXMLDomNodeList_free(source.rows);
        mdlXMLDomNode_free(root);
        mdlXMLDom_free(dom);
      }
      qvXMLTools_freeSQLDataT(&source.templateRow);
    }
    if (!model) {
      // Without a result the old columns go and one wide column stays, whose heading carries the
      // message. The empty model replaces the old one, so no rows of an earlier report remain
      // under it.
      while (mdlDialog_listBoxGetNColumns(box) > 0 && mdlDialog_listBoxDeleteColumn(box, 0) == 0) {
      }
      dialogMgr_listBoxAdoptListModelP(box, mdlListModel_create(1), 1);
      mdlDialog_listBoxSetColInfo(box, 0, 240, r.iType == 0 ? T::kQueryReturnedNoRows : T::kReportEmpty, 255);
    }
    mdlDialog_listBoxNRowsChanged(box);
    mdlDialog_listBoxSetTopRow(box, 0);
    return 0;
  });
  return 0;
}

// --- key-ins -------------------------------------------------------------------------------------

QV_EXPORT void viewRep_reportTypeChanged(WCharCP) {
  rt::guarded([&] {
    auto& r = report();
    const std::u16string table = tableOfKind();
    // The query is rebuilt for the new kind before the dialog is synchronised below, so that the
    // field shows it. Changes the user made to the previous query are replaced.
    if (r.iType == 0 && !table.empty() && viewRep_getSqlQuery(r.cSqlQueryA, 255, table.c_str(), r.iReportType) != 0)
      return qv::kError;
    MSDialogP db = mdlDialog_find(REPORTVIEWER_Id, nullptr);
    if (!db) return 0;
    mdlDialog_itemsSynch(db);
    bool available = false;
    if (r.iType == 1) {
      WChar path[1024] = u"";
      available = !table.empty() && disciplineFile_buildReportFileName(path, table.c_str(), u"xml", false) == 0 &&
                  qvFile_exists(path);
    } else {
      available = reportDb::attachReportDatabase(rt::fromLocale(r.cDatabaseNameA).c_str(), true) == 0 &&
                  qvDB_findTable(table.c_str());
    }
    const std::u16string name = rt::fromLocale(r.cUserReportNameA);
    if (available) {
      // Remembered only once the table or file is known to exist, so it is a kind to which the
      // viewer can return.
      view().iLastReportType = r.iReportType;
      mdlDialog_cmdNumberQueue(0, kSubmit, nullptr, 1);
    } else if (r.iReportType == REPORT_KIND_Info) {
      errorMsg_logMessageV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Information, true, T::kViewerNotFound, name.c_str());
      // The info kind is the one the viewer opens with, so without it there is nothing to fall
      // back on and the viewer closes.
      mdlDialog_closeDialog(db);
    } else {
      errorMsg_logMessageV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Information, true, T::kKindNotFound, name.c_str());
      // Goes back to the last kind that was found and queues the change again. If the missing kind
      // is itself the last one, nothing is queued, which keeps the message from coming up without
      // end.
      if (view().iLastReportType != r.iReportType) {
        r.iReportType = view().iLastReportType;
        mdlDialog_cmdNumberQueue(0, kKindChanged, nullptr, 1);
      }
    }
    return 0;
  });
}

QV_EXPORT void viewRep_openDialog(WCharCP) {
  rt::guarded([&] {
    MSDialogP db = mdlDialog_find(REPORTVIEWER_Id, nullptr);
    if (!db) db = mdlDialog_open(nullptr, REPORTVIEWER_Id);
    if (!db) return 0;
    // Both are set to the info kind, so the first fall-back of a newly opened report cannot lead
    // to a kind of the report shown before.
    report().iReportType = REPORT_KIND_Info;
    view().iLastReportType = REPORT_KIND_Info;
    viewRep_showKindsOfPage(db, gSettings.dialog.batchProcess.iLastTabPage);
    // The default size is in dialog units and is turned into pixels once; later openings use the
    // size stored from then on.
    if (view().iLastDialogWidth <= 0 || view().iLastDialogHeight <= 0) {
      view().iLastDialogWidth = mdlDialog_toPixels(db, REPORTVIEWER_DefaultWidth);
      view().iLastDialogHeight = mdlDialog_toPixels(db, REPORTVIEWER_DefaultHeight);
    }
    mdlWindow_extentSet(db, view().iLastDialogWidth, view().iLastDialogHeight);
    viewRep_resizeDialog(db, view().iLastDialogWidth, view().iLastDialogHeight);
    WChar title[400];
    rt_swprintf(title, 400, T::kViewerTitle, rt::fromLocale(report().cUserReportNameA).c_str());
    mdlWindow_titleSet(db, title);
    viewrep_updateDialog(db);
    // Called last, when the layout is in place: it builds the query, checks that the report exists
    // and queues the submit that fills the list.
    viewRep_reportTypeChanged(nullptr);
    return 0;
  });
}

// 03 17 03: the query submitted, every column sorted by the viewer's comparison when its heading
// is clicked, the list shown from the row that was at the top.
QV_EXPORT void viewRep_submitSortable(WCharCP) {
  RawItemHdr* box = nullptr;
  int top = 0;
  // Read before the submit, which sets the list back to its first row.
  if (viewRep_getDialogItems(nullptr, &box, nullptr) == 0) mdlDialog_listBoxGetDisplayRange(&top, nullptr, box);
  viewRep_submit();
  rt::guarded([&] {
    box = nullptr;
    if (viewRep_getDialogItems(nullptr, &box, nullptr) != 0 || !box) return 0;
    // Set after every submit, because the fill may have removed or added columns.
    for (int c = 0; c < mdlDialog_listBoxGetNColumns(box); ++c) dialogMgr_listBoxSetColSortFunc(box, c, viewRep_compareRows);
    if (top > 0) mdlDialog_listBoxSetTopRow(box, top);
    return 0;
  });
}

QV_EXPORT void viewRep_exportAsTextFile(WCharCP path) {
  // A path given with the key-in is written without a dialog; without one the user chooses the
  // file.
  if (path && *path) {
    if (viewrep_saveReport(path) != 0)
      errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, T::kViewerNotSaved, path);
    return;
  }
  rt::guarded([&] {
    if (!reportKeyins::loggedInWith(USERPRIV_Reporting)) return 0;
    // The proposed name ends in .txt, which gives fixed-width text; a name ending in .csv chosen
    // instead changes the format in viewRep_saveListModel.
    const std::u16string name = rt::fromLocale(report().cUserReportNameA) + u".txt";
    WChar chosen[1024] = u"";
    if (qvDialog_requestSingleFile(chosen, name.c_str(), T::kTextReportFilter, T::kExportReportTitle, false, 0) == 0 &&
        chosen[0])
      if (viewrep_saveReport(chosen) != 0)
        errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, T::kViewerNotSaved, chosen);
    return 0;
  });
}

QV_EXPORT void viewRep_hideSqlQuery(WCharCP) {
  view().iViewSQLQuery = 0;
  viewrep_updateDialog(mdlDialog_find(REPORTVIEWER_Id, nullptr));
}

QV_EXPORT void viewRep_showSqlQuery(WCharCP) {
  view().iViewSQLQuery = 1;
  viewrep_updateDialog(mdlDialog_find(REPORTVIEWER_Id, nullptr));
}

QV_EXPORT void viewRep_toggleHideConforming(WCharCP) { toggle(view().biDontShowConformingElms); }

QV_EXPORT void viewRep_toggleIcons(WCharCP) {
  report().options.biDisplayIcons = !report().options.biDisplayIcons;
  viewrep_updateDialog(mdlDialog_find(REPORTVIEWER_Id, nullptr));
  // The icons are put into the cells while the rows are filled, so the report has to be loaded
  // again; the dialog update alone would change just the menu mark.
  mdlDialog_cmdNumberQueue(0, kSubmit, nullptr, 1);
}

QV_EXPORT void viewRep_togglePromptConform(WCharCP) { toggle(gSettings.dialog.prompts.disabled.iViewReportConformTo); }

QV_EXPORT void viewRep_togglePromptDrop(WCharCP) { toggle(gSettings.dialog.prompts.disabled.iViewReportDrop); }

QV_EXPORT void viewRep_togglePromptDelete(WCharCP) { toggle(gSettings.dialog.prompts.disabled.iViewReportDelete); }

QV_EXPORT void viewRep_togglePromptDisplayConforming(WCharCP) { toggle(gSettings.dialog.prompts.disabled.iDisplayConformingElms); }

}  // extern "C"

extern "C" {

// Runs the caller's steps over the selected rows. For each row find looks up the element, confirm
// asks, and unless a single element is meant, apply is repeated for every further element that
// find delivers. The list is changed at the end, so a cancelled run removes no row. Find and
// confirm are required; apply may be null.
QV_EXPORT int viewRep_processSelectedRows(ViewRepRunSteps const* steps, int* errors) {
  if (errors) *errors = 0;
  if (!steps || !steps->find || !steps->confirm) return kError;
  return rt::guarded<int>(kError, [&] {
    MSDialogP db = nullptr;
    RawItemHdr* box = nullptr;
    ListModelP model = nullptr;
    std::vector<int> rows;
    if (viewRep_getDialogItems(&db, &box, &model) == 0) {
      int row = -1, col = -1;
      BoolInt found = false;
      while (mdlDialog_listBoxGetNextSelection(&found, &row, &col, box) == 0 && found) {
        // The selection is given cell by cell, and several cells of one row must not run the
        // action more than once.
        if (rows.empty() || rows.back() != row) rows.push_back(row);
        // A column beyond any real one makes the next search go on in the following row.
        col = 1 << 20;
      }
    }
    if (rows.empty())
      if (const int clicked = viewRep_clickedRow(box); clicked >= 0) rows.push_back(clicked);
    if (rows.empty()) {
      errorMsg_logInfo(T::kNoEntrySelected);
      return kError;
    }
    const int mode = view().iModifiedRows;
    bool firstOfRun = true, aborted = false;
    for (int row : rows) {
      bool single = false;
      // A row whose element is not found is passed over (the find step tells the user).
      if (steps->find(row, true, &single, steps->context) == 0) {
        // A cancelled or failed confirmation ends the run: this row is unchanged, no row goes.
        if (steps->confirm(row, firstOfRun, single, steps->context) != 0) return kError;
        // Stays true until a row has been confirmed, so rows whose element is not found do not use
        // up the first question.
        firstOfRun = false;
        if (!single && steps->apply) {
          CompletionBarP bar = uiHost_getOpenCompletionBar();
          // A bar that is already open belongs to someone else: it is used as it is, and just a
          // bar opened here is closed below.
          const bool ownBar = !bar && (bar = mdlDialog_completionBarOpen(T::kConforming)) != nullptr;
          bool ignored = false;
          while (!aborted && steps->find(row, false, &ignored, steps->context) == 0) {
            // A failed change is counted and the loop goes on to the next element, so the caller
            // can report the number at the end.
            if (steps->apply(row, steps->context) != 0 && errors) ++*errors;
            aborted = mainUtility_handleUserAbort(T::kAbortChangeAll, gSettings.runtime.bBatchActive == 0);
          }
          if (ownBar) mdlDialog_completionBarClose(bar);
        }
      }
      // Modes 2 and 3 keep the row and colour its text, with 4 or 10; mode 0 removes the rows
      // after the loop, and other values leave them unchanged.
      if (mode == 2 || mode == 3)
        for (int c = 0; c < mdlListModel_getColumnCount(model); ++c)
          mdlListCell_setTextColor(mdlListModel_getCellAtIndexes(model, row, c), mode == 2 ? 4 : 10);
    }
    // After an abort the rows stay in the list, since their elements may be only partly changed.
    if (aborted) {
      mdlDialog_listBoxNRowsChanged(box);
      return kError;
    }
    int first = 0, last = 0;
    // Taken before any row goes, as the place of the view is worked out from it afterwards.
    mdlDialog_listBoxGetDisplayRange(&first, &last, box);
    if (mode == 0) {
      // Clears the selection over all cells first, so that it does not pass to the rows that move
      // up.
      mdlDialog_listBoxSelectCells(box, 0, mdlListModel_getRowCount(model) - 1, 0,
                                   std::max(0, mdlListModel_getColumnCount(model) - 1), false, false);
      // From the bottom up, so the remaining indexes stay right: of rows 2 and 5, removing 5 first
      // leaves row 2 in its place.
      for (auto it = rows.rbegin(); it != rows.rend(); ++it) mdlListModel_removeRowAtIndex(model, *it, true);
      // Rows gone from above the view: it moves up a page, and stays within the rows left.
      const int left = mdlListModel_getRowCount(model);
      // With rows 20 to 29 in view and 15 left, the top becomes 20 - 10 = 10, which lies within 0
      // to 14 and is kept.
      if (left < first) first -= last - first + 1;
      first = std::clamp(first, 0, std::max(0, left - 1));
    }
    mdlDialog_listBoxNRowsChanged(box);
    mdlDialog_listBoxSetTopRow(box, std::max(0, first));
    return 0;
  });
}

}  // extern "C"
