// reportViewer: what the rest of the plug-in reads from the report viewer (dialog 36): the row
// the user selected, with the design file, model, element and feature or symbology it names.
// The viewer shows one table of the chosen report (dialog 36, reportViewer.rsrc): read with the
// kind's SQL query from the report database, or from the report's XML document with file
// storage. Cells are typed by SQL type (whole numbers and decimals sort as numbers, pass/fail
// columns show icons, true colours their RGB); at most 65,535 rows are shown.
#pragma once

#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Common/qvSymb.h"
#include "host/dialogmgr/DialogMgr.h"

#include "qvDB/qvDBWin.h"
#include "host/listmodel/ListModel.h"

enum { REPORTVIEWER_TEXT_CHARS = 1024, REPORTVIEWER_KIND_CHARS = 64 };

enum {
  REPORTVIEWER_Id = 36,
  REPORTVIEWER_List = 36916,
  REPORTVIEWER_Query = 36241,
  REPORTVIEWER_Submit = 34040,
  REPORTVIEWER_Group = 40303,
  REPORTVIEWER_MenuBar = 30405,
  REPORTVIEWER_OptionMenu = 30575,
  REPORTVIEWER_ContextMenu = 31055,
  REPORTVIEWER_MaxRows = 65535,
  REPORTVIEWER_IconPass = 39207,
  REPORTVIEWER_IconFail = 39208,
  // Layout in dialog units; the stored size is in pixels.
  REPORTVIEWER_ListTop = 84,
  REPORTVIEWER_ListTopWithQuery = 114,
  REPORTVIEWER_Reserve = 90,
  REPORTVIEWER_ReserveWithQuery = 120,
  REPORTVIEWER_MinWidth = 540,
  REPORTVIEWER_MinHeight = 144,
  REPORTVIEWER_DefaultWidth = 540,
  REPORTVIEWER_DefaultHeight = 300,
  // Column kinds of the list box by SQL type.
  REPORTVIEWER_ColumnIcon = 64,
  REPORTVIEWER_ColumnNumber = 32,
};

// The selected row of the report viewer. Texts are empty and numbers 0 where the row names
// nothing; the feature and symbology belong to the viewer.
typedef struct REPORTVIEWER_ROW {
  char16_t designFile[REPORTVIEWER_TEXT_CHARS];  // full or compacted ("...") path; empty: the active file
  char16_t modelName[REPORTVIEWER_TEXT_CHARS];   // empty: the default model
  uint32_t filePos;                              // the element's file position, or 0
  uint64_t elementId;                            // the element's id, or 0
  QVLIB_SYMBOLOGYFEATURE* feature;               // the tree's feature, the viewer's own record (ownFeature), or null
  QVLIB_ELEMENTSYMBOLOGY const* symbology;       // the symbology of the row, or null
  char16_t kind[REPORTVIEWER_KIND_CHARS];        // the row kind, e.g. "ELEMENT OUTSIDE BORDER SHAPE"
  char16_t logicalName[REPORTVIEWER_TEXT_CHARS]; // the reference's logical name, or empty
  char16_t symbologyText[512];                   // the row's symbology (or description) text
  bool ownFeature;        // feature is the row's own record, built from its texts (not the tree's)
  bool symbologyColumns;  // the row had values in symbology columns
} REPORTVIEWER_ROW;

extern "C" {

// The first selected row of the report viewer at or after *rowValue (-1: the first) into *row;
// *rowValue becomes that row. The row's feature is
// the loaded tree's feature it names by full name, else a record of the viewer built from its
// description, symbology text or symbology columns (ownFeature). 0 when the row names a
// feature; 32768 without a record, viewer or row ("No report entry selected." when nothing is
// selected), or when the row names none (its texts are still filled).
int viewRep_getSelectedFromReport(REPORTVIEWER_ROW* row, int* rowValue);
// The open report viewer (dialog 36), its list box and list model (each output may be null).
// 0 when the viewer is open, 32768 otherwise.
[[nodiscard]] int viewRep_getDialogItems(MSDialogP* dialog, RawItemHdr** listBox, ListModelP* listModel);
// The row under the viewer's clicked point (the last double click on the list) while no cell is
// selected; -1 when a cell is selected, the point is unset or no row lies under it.
int viewRep_clickedRow(RawItemHdr* listBox);
// Refreshes the viewer's items: the query field and "Submit" by iViewSQLQuery (database storage
// only) and the option marks.
void viewrep_updateDialog(MSDialogP dialog);
// The kind's stored query with every "<TABLE>" replaced by table, in 8-bit text cut to size.
// 0; 32768 (and an empty text) for an unknown kind.
[[nodiscard]] int viewRep_getSqlQuery(char* out, int size, WCharCP table, int kind);
// Fills the viewer's list from the table of the current kind. 0.
int viewRep_submit(void);
// Fills one list row from a fetched row: numbers, decimals, pass/fail icons and true colours.
// 0; 32768 for a missing row or descriptor.
int viewRep_fillRow(ListRowP row, MS_sqlda const* descriptor, DgnModelRefP model);
// Fills a new list model from rows: the first fetch gives the columns (and, with a list box, the
// box's columns; the box then owns the model); reading stops after 65,535 rows with a notice.
// *rows gets the rows read (-1 when there was none, and then there is no model).
typedef int (*ViewRepFetch)(MS_sqlda* descriptor, void* context);  // 0 when a row was fetched
ListModelP viewRep_fillListModel(ViewRepFetch fetch, void* context, int* rows, RawItemHdr* box);
// Makes the list box's columns those of the row: titles, width 48, kinds by SQL type. The status
// of the last column call (32768 without columns).
[[nodiscard]] int viewrep_buildListBox(MS_sqlda const* descriptor, RawItemHdr* box);
// Sorts the list by a column: numbers by value, other cells by text. 0; 32768 without a list.
[[nodiscard]] int viewRep_sortByColumn(ListModelP list, int column, bool ascending);
// The viewer's order of two rows by a column (negative: a first): numbers by value, other cells
// by their shown text; the heading-click comparison of every column after 03 17 03.
int viewRep_compareRows(ListRowP a, ListRowP b, bool descending, int column);
// Writes the list of the open viewer as CSV (a path ending in ".csv") or fixed-width text. 0;
// 32768 without a viewer, list or path, or when the file cannot be written.
[[nodiscard]] int viewrep_saveReport(WCharCP path);
// The same for any list model and its column titles.
[[nodiscard]] int viewRep_saveListModel(ListModelP list, WCharCP const* titles, int columns, WCharCP path);
// Lays the viewer out for a size in pixels: the list box below the kind buttons (lower while
// the SQL query is shown) over the rest of the window, the query field and "Submit" along the
// width. 0; 32768 without a dialog.
int viewRep_resizeDialog(MSDialogP dialog, int widthPixels, int heightPixels);
// Gives a cell the symbology icon of its column ("Line_Style", "Line_Weight", "Line_Colour",
// "Text_Style", "Dim_Style", "Text_Font") and text; nothing for another column or an empty text.
// 0.
int viewRep_setIconByColumnName(MSDialogP dialog, ListCellP cell, WCharCP column, WCharCP text);
// The icons of every cell again, while ReportOptions biDisplayIcons is on.
void viewRep_updateAllIcons(void);
// The kind buttons the last batch page reports on (pageIndex: the page's place in the report
// dialog's tab list, ReportDialog iLastTabPage): the report page (0) the check kinds, the
// search-and-replace page (3) its own, the batch-command page (1) none; another page leaves them.
// Error Summary always shows.
void viewRep_showKindsOfPage(MSDialogP dialog, int pageIndex);
// The hooks: the dialog (size rules) and the list box (a double click locates the row's element).
void viewRepHooks_dialog(DialogMessage* dm);
void viewRepHooks_listBox(DialogItemMessage* dim);
// 03 17 05: the user picks a text or CSV report file, which opens in its program; 03 17 06: the
// list saved into a file named by the argument or picked by the user.
void viewRep_editAsTextFile(WCharCP unparsed);
void viewRep_exportAsTextFile(WCharCP unparsed);

}  // extern "C"

extern "C" {

// One action run over the selected rows of the viewer (conform, delete or drop). The steps come
// from the action: find the first element of a row (first set) or the next matching one (0 when
// found; *single set when the row names exactly one element by file position or element id),
// the confirmation of a row's first element (non-zero stops the run: cancelled, or an abort),
// and the change of each further element of a change-all row (non-zero counts an error).
typedef struct ViewRepRunSteps {
  int (*find)(int row, bool first, bool* single, void* context);
  int (*confirm)(int row, bool firstOfRun, bool single, void* context);
  int (*apply)(int row, void* context);
  void* context;
} ViewRepRunSteps;
// Runs the steps over the selected rows in order; rows whose element is not found are skipped
// (the find step tells why). A change-all row runs under a completion bar, and the host's abort
// key ("Abort Report - Change All?") ends the run with no row removed. With ViewReport iModifiedRows 2 or 3 the processed rows are coloured 4 or 10;
// with 0, after a run that ended well, the selected rows are removed. A stopped run (a cancelled
// confirmation, also of a single-element row) changes nothing more and removes no row. 0 when the
// run ended well; 32768 without a viewer or selection ("No report entry selected."), or when stopped.
[[nodiscard]] int viewRep_processSelectedRows(ViewRepRunSteps const* steps, int* errors);

}  // extern "C"

#include <string>
#include <string_view>

namespace reportViewer {
// The text a cell shows: its display text, else its string value (an icon cell's "0" / "1").
std::u16string cellText(ListCellP cell);
// Digits with an optional leading minus.
bool wholeNumber(std::u16string_view text);
}  // namespace reportViewer
