// qvListBox: the toolkit's list-box module over a host list box holding a list model or, in
// older dialogs, a host string list (row r, column c is member r * columns + c).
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
#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"
#include "qvFile/qvTextFile.h"

// Flags of qvListBox_compareRowsByColumn: any non-zero direction keeps the order of the two
// rows (0 swaps them); the tie-break call adds the recursion mark.
enum : int {
  QVLISTBOX_COMPARE_Ascending = 0x1,
  QVLISTBOX_COMPARE_Recursive = 0x2,
};

// A filter of qvListBox_copyColumnExt: gets a copy of the member's text (511 characters at
// most, may be changed in place), its info fields (may be changed), their count, the member
// index and the user data; 0 keeps the member.
typedef int (*QVListBox_CopyFilter)(WCharP text, int64_t* infoFields, int infoCount, int member, void* userData);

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
// The selected members of a string-list list box (display texts of a model's cells without
// one) joined by ", " into a buffer of size characters, cut at the last member that fitted
// with "...". The status of the last member read; 32768 when nothing was selected.
int qvListBox_getSelectionAsList(WCharP buffer, int size, RawItemHdr* listBox);
int qvListBox_getSelectionAsListExt(WCharP* text, RawItemHdr* listBox, int column, WCharCP separator, WCharCP quote,
                                    bool allNone);
int qvListBox_setSelectionAsList(WCharCP list, RawItemHdr* listBox, int column, WCharCP separator);
int qvListBox_setSelectionAsListExt(WCharCP list, RawItemHdr* listBox, int column, WCharCP skip, WCharCP trim,
                                    WCharCP separator, WCharCP quote, bool allNone);
int qvListBox_exportListModelToTextFile(QVTextFile* file, RawItemHdr* listBox, WCharCP separator, int const* widths);
// The string list of the list box to an open text file with "#" special and '"' quote.
int qvListBox_exportStringListToTextFile(QVTextFile* file, RawItemHdr* listBox, WCharCP separator, int const* widths);
// String-list list boxes: a new list of the members from firstMember on, stepping by the
// list's columns (one column when firstMember is a column number), with the list's info fields
// (32 at most); the filter sees only members with text and info fields. Null without list.
StringListP qvListBox_copyColumn(MSDialogP dialog, int listBoxId, int firstMember);
StringListP qvListBox_copyColumnExt(MSDialogP dialog, int listBoxId, int firstMember, QVListBox_CopyFilter filter,
                                    void* userData);
// String-list list boxes: the target emptied, then the selected members appended with their
// info fields; the last status, 32768 when nothing is selected.
int qvListBox_copySelections(RawItemHdr* listBox, StringListP target);
int qvListBox_importFromTextFile(QVTextFile* file, RawItemHdr* listBox, WCharCP separators, int const* widths,
                                 bool display);

// Compares two rows by a column (see the README for the order); ties go to the column sorted
// before. -1, 0 or 1 (or the sign of a text difference).
int qvListBox_compareRowsByColumn(ListModelP model, ListRowP row1, ListRowP row2, int flags, int column);
// Tests: forgets the remembered columns.
void qvListBox_resetCompareStateForTests(void);

}  // extern "C"
