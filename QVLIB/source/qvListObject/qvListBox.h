// qvListBox: the toolkit's list-box module over a host list box holding a list model.
//
// Owns selecting and inspecting rows, the selection as a separated text and back (with
// "<ALL>" and "<NONE>", CSV fields with a quote, whole rows matched on every column), enabling
// rows named in a list, column widths in characters, the text-file export and import of the
// rows with "#" comment lines, and the sort comparator of report list boxes, which sorts by the
// clicked column and breaks ties by the column clicked before (process-wide state).
//
// Status: 0 or the host's status; 32768 for missing arguments; rows and counts as stated.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"
#include "qvFile/qvTextFile.h"

// Flags of qvListBox_compareRowsByColumn: any non-zero direction keeps the order of the two
// rows (0 swaps them); the tie-break call adds the recursion mark.
enum : int {
  QVLISTBOX_COMPARE_Ascending = 0x1,
  QVLISTBOX_COMPARE_Recursive = 0x2,
};

extern "C" {

int qvListBox_getNumRows(RawItemHdr* listBox);
int qvListBox_getNumSelections(RawItemHdr* listBox);
int qvListBox_getDisplay(int* firstDisplayed, int* lastDisplayed, int* firstSelected, RawItemHdr* listBox);
// The first selected row (-1 when none); its cell's string value (or display text) and its
// first min(count, fields) info fields when asked.
int qvListBox_getSelection(MSDialogP dialog, int listBoxId, WCharCP* text, Int64* infoFields, int infoCount);
ListCellP qvListBox_getEditedCell(MSDialogP dialog, int listBoxId);
int qvListBox_getMaxColLength(RawItemHdr* listBox, int column);
int qvListBox_selectAll(RawItemHdr* listBox);
int qvListBox_selectNone(RawItemHdr* listBox);
int qvListBox_selectInvert(RawItemHdr* listBox);
// Enables or disables every row named in the list (in the column); 32768 in every case.
int qvListBox_setEnabledRowByList(RawItemHdr* listBox, WCharCP list, WCharCP separator, int column, bool enable);
// The selected cells' texts joined by ", " into a buffer of size characters, cut at the last
// member that fitted with "...".
int qvListBox_getSelectionAsList(WCharP buffer, int size, RawItemHdr* listBox);
int qvListBox_getSelectionAsListExt(WCharP* text, RawItemHdr* listBox, int column, WCharCP separator, WCharCP quote,
                                    bool allNone);
int qvListBox_setSelectionAsList(WCharCP list, RawItemHdr* listBox, int column, WCharCP separator);
int qvListBox_setSelectionAsListExt(WCharCP list, RawItemHdr* listBox, int column, WCharCP skip, WCharCP trim,
                                    WCharCP separator, WCharCP quote, bool allNone);
int qvListBox_exportListModelToTextFile(QVTextFile* file, RawItemHdr* listBox, WCharCP separator, int const* widths);
int qvListBox_importFromTextFile(QVTextFile* file, RawItemHdr* listBox, WCharCP separators, int const* widths,
                                 bool display);

// Compares two rows by a column (see the README for the order); ties go to the column sorted
// before. -1, 0 or 1 (or the sign of a text difference).
int qvListBox_compareRowsByColumn(ListModelP model, ListRowP row1, ListRowP row2, int flags, int column);
// Tests: forgets the remembered columns.
void qvListBox_resetCompareState(void);

}  // extern "C"
