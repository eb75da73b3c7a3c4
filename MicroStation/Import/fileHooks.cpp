// fileHooks: the hooks of the import and export dialogs (importDialogs.rsrc) and the preview of
// the delimited-text import dialog (111): its list shows the field row (each cell edited by the
// field combo box), in fixed-width files a width row, a "-" row, then the file's first lines cut
// into the columns the settings give. The dialogs keep no state of their own: every choice is in
// gSettings.dialog.importDialog, bound to the items by access strings.
//
// Synchronising a dialog sends its items a synchronise message whose answer synchronises the
// dialog again: a synchronisation under way answers nothing.
#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileCSVInternal.h"
#include "MicroStation/Import/fileCSVPreview.h"
#include "MicroStation/Import/importDialogs.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importTexts.h"
#include "MicroStation/Tools/toolsEnterText.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_wholefile.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;

namespace {

// Returned by reference, so a write through it lands in the record the dialog items are bound to;
// a caller that takes it with plain auto works on a copy and its changes are lost.
auto& importSettings() { return gSettings.dialog.importDialog; }

// The setting is a double, which is truncated and held to 0..FILECSV_MAX_COLUMNS, so 12.7 gives 12
// and -1 gives 0. The result can be used as a bound for the field and width arrays; code that
// needs at least one list column applies its own max(1, ...).
int columnCount() {
  const double n = importSettings().dNumColumns;
  return n <= 0 ? 0 : std::min(int(n), FILECSV_MAX_COLUMNS);
}

// Set while synchronise() runs. The synchronise handlers of the item hooks test it too, so that
// items answering the message do not start the same update over again.
bool gSynchronising = false;

// Synchronises the dialog's items once, whatever the hooks answer meanwhile.
void synchronise(MSDialogP db) {
  // A nested call or a null dialog returns without effect, which lets the update functions below
  // end with synchronise() even when they are reached from a hook during a synchronisation.
  if (gSynchronising || !db) return;
  gSynchronising = true;
  mdlDialog_itemsSynch(db);
  gSynchronising = false;
}

// Null when the dialog, the item or its raw part is missing, so callers test this one result. The
// occurrence tells apart items that share a type and an id, such as the rows of the ODBC dialog.
RawItemHdr* rawItem(MSDialogP db, UInt32 type, int id, int occurrence = 0) {
  DialogItem* it = db ? mdlDialog_itemGetByTypeAndId(db, type, id, occurrence) : nullptr;
  return it ? it->rawItemP : nullptr;
}

int dialogId(MSDialogP db) { return db ? mdlDialog_getId(db) : 0; }

// The setting holds the label chosen in the separator combo box, not a separator character, so the
// comparison is against the label text.
bool fixedWidth() { return std::strcmp(importSettings().cSeparatorA, T::kFixedWidthLabel) == 0; }

// Numbers out of range and gaps in the name table give an empty string, so the result can go
// straight into a cell without a null check.
const char* fieldName(int field) {
  return field >= 0 && field < T::kFieldCount && T::kFieldNames[field] ? T::kFieldNames[field] : "";
}

// A combo box's choices, set once (the combo box owns the list).
template <typename Texts>
void setChoices(RawItemHdr* combo, Texts const& texts) {
  // A combo box that already has a list keeps it, so a repeated create message does not replace
  // it. setTextList is the variant that replaces the list.
  if (!combo || mdlDialog_comboBoxGetStrListP(combo)) return;
  StringListP list = mdlStringList_create(0, 0);
  for (auto const& text : texts) {
    int at = 0;
    // The insertion at -1 appends one member and reports its index in at, which the next call
    // needs to set the text.
    mdlStringList_insertMember(&at, list, -1, 1);
    mdlStringList_setMember(list, at, rt::fromUtf8(text).c_str(), nullptr);
  }
  mdlDialog_comboBoxSetStrListP(combo, list, 1);
}

// Field number 1 is left out, so a position in this list is not a field number: position 0 is the
// ignore entry, position 1 is field 2, position 2 is field 3. That is why takeFieldChoice goes
// back from the name to the number.
std::vector<const char*> fieldChoices() {
  std::vector<const char*> out{T::kIgnoreField};
  for (int f = 2; f < T::kFieldCount; ++f) out.push_back(T::kFieldNames[f]);
  return out;
}

// A combo box bound to a number: the labels, each storing its value.
void setNumberChoices(RawItemHdr* combo, std::vector<std::u16string> const& labels, std::vector<Int64> const& values) {
  // Labels and values are paired by index and must be equally long, because the number of labels
  // is passed as the count for both. The pointers collected here point into labels, which has to
  // outlive the call.
  std::vector<WCharCP> texts;
  for (auto const& l : labels) texts.push_back(l.c_str());
  dialogMgr_comboBoxSetChoices(combo, texts.data(), values.data(), int(texts.size()));
}

// The field combo box of an ODBC row: the field names, storing the field numbers.
void setFieldNumberChoices(RawItemHdr* combo) {
  // Each label carries its field number as the stored value, so leaving out number 1 shifts
  // nothing: the second entry stores 2, not its position.
  std::vector<std::u16string> labels{rt::fromUtf8(T::kIgnoreField)};
  std::vector<Int64> values{0};
  for (int f = 2; f < T::kFieldCount; ++f) {
    labels.push_back(rt::fromUtf8(T::kFieldNames[f]));
    values.push_back(f);
  }
  setNumberChoices(combo, labels, values);
}

// A text combo box's list replaced by the texts (the combo box owns it).
void setTextList(RawItemHdr* combo, std::vector<std::u16string> const& texts) {
  // The list is replaced unconditionally, unlike in setChoices, because the tables change with the
  // chosen data source.
  if (!combo) return;
  StringListP list = mdlStringList_create(0, 0);
  for (auto const& text : texts) {
    int at = 0;
    mdlStringList_insertMember(&at, list, -1, 1);
    mdlStringList_setMember(list, at, text.c_str(), nullptr);
  }
  mdlDialog_comboBoxSetStrListP(combo, list, 1);
}

// A name into a settings field (8-bit, cut to the field).
template <size_t N>
void putName(char (&field)[N], std::u16string const& name) {
  // The cut is made on the converted bytes and leaves one for the terminator: in a field of 32
  // bytes, a name of 40 bytes keeps its first 31.
  rt::setText(field, rt::toLocale(name).substr(0, N - 1).c_str());
}

// The columns of the settings' table as the choices of one database-column combo box (each
// storing the column's index), or with db of every one of the dialog. False (the lists kept)
// when the table cannot be described.
bool listColumns(MSDialogP db, RawItemHdr* combo = nullptr) {
  std::vector<std::u16string> columns;
  // The columns are read before any combo box is touched, so a failure leaves the old choices
  // standing.
  if (!importFormats::odbcColumns(rt::fromLocale(importSettings().cTableNameA), columns)) return false;
  std::vector<Int64> indexes;
  for (size_t i = 0; i < columns.size(); ++i) indexes.push_back(Int64(i));
  if (combo) setNumberChoices(combo, columns, indexes);
  // This loop runs when no single combo box was given. It has no fixed row count and ends at the
  // first occurrence the dialog does not have.
  for (int row = 0; !combo; ++row) {
    RawItemHdr* each = rawItem(db, RTYPE_ComboBox, FILEHOOKS_OdbcColumnId, row);
    if (!each) break;
    setNumberChoices(each, columns, indexes);
  }
  return true;
}

// The settings' data source attached and its tables listed in the table combo box; the table
// becomes the first one unless keepTable and it is one of them. False (the lists kept) when the
// data source cannot be attached or its tables read.
bool listTables(MSDialogP db, bool keepTable) {
  auto& s = importSettings();
  std::vector<std::u16string> tables;
  if (importFormats::odbcAttach(rt::fromLocale(s.cDatabaseNameA)) != 0 || !importFormats::odbcTables(tables))
    return false;
  setTextList(rawItem(db, RTYPE_ComboBox, FILEHOOKS_OdbcTableId), tables);
  // With tables A and B and B as the current one, keepTable leaves B chosen; without it the
  // setting becomes A. A data source without tables clears the name.
  const std::u16string current = rt::fromLocale(s.cTableNameA);
  const bool listed = std::find(tables.begin(), tables.end(), current) != tables.end();
  if (!(keepTable && listed)) putName(s.cTableNameA, tables.empty() ? std::u16string() : tables.front());
  return true;
}

// The list box's edited cell and its row and column; cell null when none is being edited.
struct EditedCell {
  ListCellP cell = nullptr;
  int row = -1, column = -1;
};

// The column is found by comparing the row's cells with the edited one. Without an edited cell,
// row and column stay -1, which takeFieldChoice's range test turns away.
EditedCell editedCell(RawItemHdr* list) {
  EditedCell e;
  e.cell = list ? mdlDialog_listBoxGetEditCell(list) : nullptr;
  if (!e.cell) return e;
  ListRowP row = mdlListCell_getRow(e.cell);
  e.row = mdlListModel_getRowIndex(mdlDialog_listBoxGetListModelP(list), row);
  for (int c = 0; c < mdlListRow_getCellCount(row); ++c)
    if (mdlListRow_getCellAtIndex(row, c) == e.cell) e.column = c;
  return e;
}

// Display text and string value are set together so that what the cell shows and what it holds
// stay the same.
void setCellText(ListCellP cell, std::u16string const& text) {
  mdlListCell_setDisplayText(cell, text.c_str());
  mdlListCell_setStringValue(cell, text.c_str(), false);
}

// The active field choice into the edited cell; its field number into column (when in range).
void takeFieldChoice(EditedCell const& e, int column) {
  // The cell must not be null; the callers test it first. They also choose which index is the
  // file's column: the cell's column in the preview list, but its row in the column list, which
  // has one row for each file column.
  auto& s = importSettings();
  const std::u16string choice = rt::fromUtf8(s.cActiveFieldTypeA);
  setCellText(e.cell, choice);
  if (column >= 0 && column < FILECSV_MAX_COLUMNS) s.iFieldTypesA[column] = fileHooks_getFieldNumberFromName(choice.c_str());
}

// Reads the last imported file again with the current settings, so a changed setting must be
// stored before this is called. With no file remembered, fileCSV_importPreview returns before
// changing the list.
void rebuildPreview(MSDialogP db) {
  auto& s = importSettings();
  fileCSV_importPreview(db, fileCSV_getLastImportedFile(), s.cSeparatorA, s.cTextQualifierA, s.cSkipCharsA,
                        s.cCommentSymbolsA, s.dSkipLines, s.iFieldTypesA, s.iColWidthsA, s.wildcardLevel,
                        s.cCharEncodingA);
}

void enableFormatFile(MSDialogP db) {
  const bool on = importSettings().iHaveSisterFile != 0;
  if (RawItemHdr* text = rawItem(db, RTYPE_Text, FILEHOOKS_FormatFileId)) mdlDialog_rItemSetEnabledState(text, on, true);
  if (RawItemHdr* browse = rawItem(db, RTYPE_PushButton, FILEHOOKS_FormatBrowseId))
    mdlDialog_rItemSetEnabledState(browse, on, true);
}

// An item the dialog does not have is passed over, so callers need not check for it.
void setEnabled(MSDialogP db, UInt32 type, int id, bool on) {
  if (RawItemHdr* item = rawItem(db, type, id)) mdlDialog_rItemSetEnabledState(item, on, true);
}

using ImportRecord = std::remove_reference_t<decltype(gSettings.dialog.importDialog)>;
// fDesign_openImportItemsDialog saves and restores the whole record by plain assignment. A member
// with copying of its own, such as a string, stops the build here.
static_assert(std::is_trivially_copyable_v<ImportRecord>);

// Dialog 116: per kind of element, its switch, its name patterns and their list button.
using PatternStrings = decltype(QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE::strings);
using PatternText = decltype(PatternStrings::cCellA);
// Members are named by pointers to members, so one table serves both the enabling of the items and
// the editing of the patterns.
struct ImportItemRow {
  uint8_t QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE::*on;
  int patternsId, namesId;
  PatternText PatternStrings::*patterns;
};
// The first five rows count up from the two base ids, while the last three have ids of their own.
// A row added here is picked up by fDesign_enableImportItemsItems and by editPatterns without
// further change there.
constexpr ImportItemRow kImportItemRows[] = {
    {&QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE::biCell, FILEHOOKS_ImportItemsPatternsId, FILEHOOKS_ImportItemsNamesId,
     &PatternStrings::cCellA},
    {&QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE::biLinear, FILEHOOKS_ImportItemsPatternsId + 1,
     FILEHOOKS_ImportItemsNamesId + 1, &PatternStrings::cLinearA},
    {&QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE::biText, FILEHOOKS_ImportItemsPatternsId + 2,
     FILEHOOKS_ImportItemsNamesId + 2, &PatternStrings::cTextA},
    {&QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE::biDim, FILEHOOKS_ImportItemsPatternsId + 3,
     FILEHOOKS_ImportItemsNamesId + 3, &PatternStrings::cDimA},
    {&QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE::biHatch, FILEHOOKS_ImportItemsPatternsId + 4,
     FILEHOOKS_ImportItemsNamesId + 4, &PatternStrings::cHatchA},
    {&QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE::biNote, 36776, 34518, &PatternStrings::cNoteA},
    {&QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE::bi3DObject, 36777, 34519, &PatternStrings::c3DObjectA},
    {&QVS_DIALOG_IMPORTDIALOG_GUESSFEATURETYPE::biAnyType, 36778, 34520, &PatternStrings::cAnyTypeA},
};

// A "Names..." button of dialog 116: its kind's patterns edited in the list editor (members
// separated by "`"); on OK stored back (8-bit, cut to the field) and the editor's pending change
// committed. True when the button is one of them.
bool editPatterns(MSDialogP db, int id) {
  for (auto const& row : kImportItemRows) {
    if (row.namesId != id) continue;
    PatternText& field = importSettings().guessFeatureType.strings.*row.patterns;
    const std::u16string text = rt::fromLocale(field);
    // One character more than the text is allocated, and calloc's zero there is the terminator,
    // since the copy below writes none. The editor is given the address of the pointer, so the
    // pointer found there afterwards is the one tested and freed.
    WCharP list = static_cast<WCharP>(dlmSystem_mdlCalloc(text.size() + 1, sizeof(WChar)));
    // True although nothing was edited: the result says that the button belongs to the table, not
    // that the patterns changed.
    if (!list) return true;
    std::copy(text.begin(), text.end(), list);
    if (toolsEnterText_editAllowedPatterns(&list, u"`", nullptr) == 0 && list) {
      std::string edited = rt::toLocale(list);
      // The cut leaves room for the terminator, which the copy below includes by taking size + 1
      // bytes. With a field of 256 bytes, an edited text of 300 is cut to 255 and exactly 256
      // bytes are written.
      if (edited.size() >= sizeof field) edited.resize(sizeof field - 1);
      std::memcpy(field, edited.c_str(), edited.size() + 1);
      featureTable_commitChange(featureModel_getSettings()->loadedTree);
      mdlDialog_itemsSynch(db);
    }
    dlmSystem_mdlFree(list);
    return true;
  }
  return false;
}

// Dialog 115: the items that follow "Import levels".
constexpr std::pair<UInt32, int> kDgnlibLevelItems[] = {
    {RTYPE_ComboBox, FILEHOOKS_DgnlibFeatureTypeId},        {RTYPE_ComboBox, FILEHOOKS_DgnlibFeatureNameId},
    {RTYPE_ToggleButton, FILEHOOKS_DgnlibByLevelStyleId},   {RTYPE_ToggleButton, FILEHOOKS_DgnlibByLevelColourId},
    {RTYPE_ToggleButton, FILEHOOKS_DgnlibByLevelWeightId},
};

// Dialogs 115 and 116 share the hook fileHooks_importItems, so the dialog's id decides which set
// of items is enabled or disabled.
void enableDialogItems(MSDialogP db) {
  const int dialog = dialogId(db);
  if (dialog == FILEHOOKS_DgnlibDialogId) fDesign_enableDgnlibOptionItems(db);
  if (dialog == FILEHOOKS_ImportItemsDialogId) fDesign_enableImportItemsItems(db);
}

void freeComboList(RawItemHdr* combo) {
  // The list is first taken from the combo box and then destroyed, so the combo box is not left
  // holding a destroyed list.
  if (StringListP list = dialogMgr_comboBoxTakeStrListP(combo)) mdlStringList_destroy(list);
}

// What every item hook does around its body: the message is marked handled unless the body
// (dialog, dialog id, item id, item) says it left the message to the host.
template <typename Body>
void itemHook(DialogItemMessage* m, Body body) {
  if (!m) return;
  m->msgUnderstood = true;
  rt::guarded([&] {
    MSDialogP db = m->db;
    if (!body(db, dialogId(db), m->dialogItemP->id, m->dialogItemP->rawItemP)) m->msgUnderstood = false;
  });
}

std::u16string shortened(std::u16string const& path, size_t length) {
  if (path.size() <= length) return path;
  // Keeps the end of the path, where the file name is. With length 40, a path of 60 characters
  // becomes "..." and its last 37, again 40 in all. The length must be at least 3, or the
  // subtraction wraps around.
  return u"..." + path.substr(path.size() - (length - 3));
}

}  // namespace

extern "C" {

// Brings the model to exactly count rows by removing from the end or adding, then writes the text
// of each row again. Rows that already exist are reused. With fields null, each row shows the name
// of field 0; otherwise fields must hold count numbers.
QV_EXPORT int fileHooks_fillFieldList(ListModelP model, int count, const int* fields) {
  if (!model || count < 0) return kError;
  return rt::guarded<int>(kError, [&] {
    while (mdlListModel_getRowCount(model) > count) mdlListModel_removeRowAtIndex(model, mdlListModel_getRowCount(model) - 1, true);
    while (mdlListModel_getRowCount(model) < count) mdlListModel_addRow(model, mdlListRow_create(model));
    for (int r = 0; r < count; ++r) {
      ListCellP cell = mdlListModel_getCellAtIndexes(model, r, 0);
      // Names the combo box that edits the cell. When it is created, fileHooks_importCSVItems
      // looks up the edited cell to find its starting field.
      mdlListCell_setEditorItemId(cell, FILEHOOKS_FieldComboId);
      setCellText(cell, rt::fromUtf8(fieldName(fields ? fields[r] : 0)));
    }
    return 0;
  });
}

QV_EXPORT int fileHooks_updateFieldList(MSDialogP db) {
  // A dialog without the column list returns here, before the synchronisation, so callers cannot
  // count on this function to synchronise such a dialog.
  RawItemHdr* list = rawItem(db, RTYPE_ListBox, FILEHOOKS_ColumnListId);
  if (!list) return kError;
  ListModelP model = mdlDialog_listBoxGetListModelP(list);
  if (!model) return kError;
  int top = 0, last = 0;
  // The scroll position is taken before the rows change and put back afterwards, held to the last
  // row: with row 10 at the top and the count reduced to 4, the list starts at row 3.
  mdlDialog_listBoxGetDisplayRange(&top, &last, list);
  fileHooks_fillFieldList(model, columnCount(), importSettings().iFieldTypesA);
  // The model was changed directly, so the list box has to be told before its top row is set.
  mdlDialog_listBoxNRowsChanged(list);
  mdlDialog_listBoxSetTopRow(list, std::min(top, std::max(0, columnCount() - 1)));
  synchronise(db);
  return 0;
}

QV_EXPORT int fileHooks_layoutCSVDialog(MSDialogP db, int width, int height) {
  if (!db) return kError;
  if (RawItemHdr* list = rawItem(db, RTYPE_ListBox, FILEHOOKS_PreviewListId))
    dialog_resizeListBox(db, list, width, height, kFileHooksListLeftMargin, kFileHooksListBottomMargin);
  // Width and height come in pixels, while item rectangles are in dialog coordinates, so the
  // offsets are subtracted after the conversion. At a width of 600 dialog units Cancel starts at
  // 462; Import keeps its horizontal place and only moves down or up.
  const int bottom = mdlDialog_toDCoord(db, height) - 36;
  if (RawItemHdr* import = rawItem(db, RTYPE_PushButton, FILEHOOKS_ImportButtonId)) {
    Sextent e = import->itemRect;
    e.y = Int16(bottom);
    mdlDialog_rItemExtentSet(import, &e, false);
  }
  if (RawItemHdr* cancel = rawItem(db, RTYPE_PushButton, PUSHBUTTONID_Cancel)) {
    Sextent e = cancel->itemRect;
    e.x = Int16(mdlDialog_toDCoord(db, width) - 138);
    e.y = Int16(bottom);
    mdlDialog_rItemExtentSet(cancel, &e, false);
  }
  return 0;
}

QV_EXPORT int fileHooks_showODBCRows(MSDialogP db) {
  if (!db) return kError;
  const double count = importSettings().dNumColumns;
  for (int row = 0; row < kFileCSVOdbcRows; ++row)
    for (int id : {FILEHOOKS_OdbcFieldId, FILEHOOKS_OdbcColumnId})
      if (DialogItem* it = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, id, row)) {
        // Rows count from 0, so a count of 3 shows rows 0 to 2 and hides the rest. The field and
        // the column combo box of a row are switched together.
        count > row ? mdlDialog_itemShow(db, it->itemIndex) : mdlDialog_itemHide(db, it->itemIndex);
        mdlDialog_itemDraw(db, it->itemIndex);
      }
  return 0;
}

QV_EXPORT void fileHooks_importCSVListBox(DialogItemMessage* m) {
  itemHook(m, [&](MSDialogP, int, int id, RawItemHdr* list) {
    switch (m->messageType) {
      case DITEM_MESSAGE_CREATE: {
        // The preview list gets at least one column even when the settings give none, the same
        // minimum fileCSV_importPreview uses when it replaces this model.
        const int count = std::max(1, columnCount());
        if (id == FILEHOOKS_PreviewListId) {
          dialogMgr_listBoxAdoptListModelP(list, mdlListModel_create(count), count);
        } else if (id == FILEHOOKS_ColumnListId) {
          // This list stands on its side compared with the preview: a single column, with one row
          // for each column of the file.
          ListModelP model = mdlListModel_create(1);
          fileHooks_fillFieldList(model, columnCount(), importSettings().iFieldTypesA);
          dialogMgr_listBoxAdoptListModelP(list, model, 1);
        }
        break;
      }
      case DITEM_MESSAGE_DESTROY:
        // The list box owns the models made here (detaching destroys it); one set by someone
        // else is theirs to free.
        if (dialogMgr_listBoxOwnsListModel(list)) mdlDialog_listBoxSetListModelP(list, nullptr, 1);
        break;
      default: return false;
    }
    return true;
  });
}

QV_EXPORT void fileHooks_importCSVItems(DialogItemMessage* m) {
  itemHook(m, [&](MSDialogP db, int dialog, int id, RawItemHdr* item) {
    auto& s = importSettings();
    switch (m->messageType) {
      case DITEM_MESSAGE_CREATE:
        if (id == FILEHOOKS_FieldComboId) setChoices(item, fieldChoices());
        if (id == FILEHOOKS_OdbcFieldId) setFieldNumberChoices(item);
        if (id == FILEHOOKS_SeparatorComboId) {
          std::vector<const char*> labels;
          for (auto const& l : T::kSeparatorLabels) labels.push_back(l.label);
          setChoices(item, labels);
        }
        if (id == FILEHOOKS_QualifierComboId) setChoices(item, T::kQualifierChoices);
        if (id == FILEHOOKS_CommentComboId) setChoices(item, T::kCommentChoices);
        if (id == FILEHOOKS_FieldComboId) {
          // Created as a cell editor: start at the cell's field.
          EditedCell e = editedCell(rawItem(db, RTYPE_ListBox, FILEHOOKS_PreviewListId));
          // The combo box can be the cell editor of either list, so the column list is tried when
          // the preview has no edited cell. A list the dialog lacks counts as having none.
          if (!e.cell) e = editedCell(rawItem(db, RTYPE_ListBox, FILEHOOKS_ColumnListId));
          WCharCP text = nullptr;
          // The cell's text becomes the active choice. Without this the editor would open on the
          // field picked last, for whatever cell that was.
          if (e.cell && mdlListCell_getDisplayText(e.cell, &text) == 0 && text)
            rt::setText(s.cActiveFieldTypeA, rt::toUtf8(text).substr(0, 127).c_str());
        }
        break;
      case DITEM_MESSAGE_BUTTON:
        // The format file's browse button asks for the file.
        if (dialog != FILEHOOKS_GdmDialogId || id != FILEHOOKS_FormatBrowseId) return false;
        // The press is accepted as handled, but the file is asked for on release, so one click
        // asks once.
        if (m->u.button.buttonTrans == BUTTONTRANS_UP) fGDMAscii_pickHeaderFile();
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (!m->u.stateChanged.reallyChanged) break;
        if (dialog == FILEHOOKS_PreviewDialogId) {
          if (id == FILEHOOKS_FieldComboId) {
            const EditedCell e = editedCell(rawItem(db, RTYPE_ListBox, FILEHOOKS_PreviewListId));
            // The new field must be in the settings before the preview is rebuilt from them. The
            // rebuild also replaces the list's model, so the edited cell must not be used after
            // it.
            if (e.cell) takeFieldChoice(e, e.column);
          }
          rebuildPreview(db);
          fileCSV_importPreviewUpdateDialog(db);
          fileHooks_updateFieldList(db);
        } else if (dialog == FILEHOOKS_ColumnsDialogId) {
          if (id == FILEHOOKS_FieldComboId) {
            const EditedCell e = editedCell(rawItem(db, RTYPE_ListBox, FILEHOOKS_ColumnListId));
            // Here the row is the file's column, because the column list has one row per column.
            if (e.cell) takeFieldChoice(e, e.row);
          }
          fileHooks_updateFieldList(db);
        } else if (dialog == FILEHOOKS_GdmDialogId) {
          enableFormatFile(db);
        } else if (dialog == FILEHOOKS_OdbcDialogId && id == FILEHOOKS_ColumnCountId) {
          fileHooks_showODBCRows(db);
        }
        break;
      case DITEM_MESSAGE_SYNCHRONIZE:
        // The spin box's limit is set ahead of the synchronisation test below, so it is also
        // applied when the message comes from synchronise().
        if (dialog == FILEHOOKS_OdbcDialogId && id == FILEHOOKS_ColumnCountId)
          mdlDialog_spinBoxSetMaximum(item, kFileCSVOdbcRows);
        // The updates below synchronise the dialog themselves. During a running synchronisation
        // they are skipped, but the message still counts as handled.
        if (gSynchronising) break;
        if (dialog == FILEHOOKS_PreviewDialogId || dialog == FILEHOOKS_ColumnsDialogId)
          fileCSV_importPreviewUpdateDialog(db);
        else if (dialog == FILEHOOKS_OdbcDialogId)
          fileHooks_showODBCRows(db);
        else if (dialog == FILEHOOKS_GdmDialogId)
          enableFormatFile(db);
        break;
      case DITEM_MESSAGE_DESTROY: break;
      default: return false;
    }
    return true;
  });
}

QV_EXPORT void fileHooks_importODBCItems(DialogItemMessage* m) {
  itemHook(m, [&](MSDialogP db, int dialog, int id, RawItemHdr* item) {
    auto& s = importSettings();
    // These combo boxes get their lists from the data source in this hook, and the same condition
    // chooses whose list is freed on destruction.
    const bool odbcCombo = id == FILEHOOKS_OdbcDatabaseId || id == FILEHOOKS_OdbcTableId || id == FILEHOOKS_OdbcColumnId;
    switch (m->messageType) {
      case DITEM_MESSAGE_CREATE:
        if (dialog != FILEHOOKS_OdbcDialogId || !odbcCombo) break;
        if (id == FILEHOOKS_OdbcDatabaseId) setTextList(item, importFormats::odbcDataSources());
        if (id == FILEHOOKS_OdbcTableId) {
          // The standard database is filled in when none has been chosen; an earlier choice is
          // kept. It has to be settled before the tables are listed, since listTables attaches the
          // data source named in the settings.
          if (!s.cDatabaseNameA[0]) putName(s.cDatabaseNameA, importFormats::odbcStandardsDatabase());
          // The table chosen last stays chosen while the data source still has it.
          if (s.cDatabaseNameA[0]) listTables(db, true);
        }
        // On creation each column combo box fills itself, while a later change of table refills
        // all rows at once through listColumns without a combo box.
        if (id == FILEHOOKS_OdbcColumnId && s.cTableNameA[0]) listColumns(db, item);
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (!m->u.stateChanged.reallyChanged) break;
        if (dialog == FILEHOOKS_OdbcDialogId && id == FILEHOOKS_OdbcDatabaseId) {
          // Another data source makes its first table the current one, so the columns are listed
          // afterwards and for that table. If the tables cannot be read, the column lists stay as
          // they were.
          if (listTables(db, false)) listColumns(db);
        } else if (dialog == FILEHOOKS_OdbcDialogId && id == FILEHOOKS_OdbcTableId && s.cTableNameA[0]) {
          listColumns(db);
        } else if (dialog == FILEHOOKS_ColumnsDialogId) {
          fileHooks_updateFieldList(db);
          fileCSV_importPreviewUpdateDialog(db);
        }
        synchronise(db);
        break;
      case DITEM_MESSAGE_SYNCHRONIZE:
        if (dialog == FILEHOOKS_ColumnsDialogId && id == FILEHOOKS_ColumnCountId) {
          mdlDialog_spinBoxSetMaximum(item, FILECSV_MAX_COLUMNS);
          // The maximum above is set on each synchronise message, but the list is refreshed only
          // outside a synchronisation, because fileHooks_updateFieldList starts one itself.
          if (!gSynchronising) fileHooks_updateFieldList(db);
        }
        break;
      case DITEM_MESSAGE_DESTROY:
        if (odbcCombo) freeComboList(item);
        break;
      default: return false;
    }
    return true;
  });
}

QV_EXPORT int fDesign_openImportItemsDialog(DICTIONARY_SETTINGS* settings) {
  if (!settings) return kError;
  // The dialog's items are bound to the record in gSettings, so settings held elsewhere are copied
  // into it for the time of the dialog. When the caller passes gSettings itself, both references
  // name the same record and the copying is skipped.
  ImportRecord& dialogRecord = importSettings();
  ImportRecord& given = settings->dialog.importDialog;
  // Both records are saved before anything is written, so that Cancel, or a dialog that fails to
  // open, can put back each of them.
  const ImportRecord givenBefore = given, dialogBefore = dialogRecord;
  if (&given != &dialogRecord) dialogRecord = given;
  int action = ACTIONBUTTON_CANCEL_CODE;
  if (mdlDialog_openModal(&action, nullptr, FILEHOOKS_ImportItemsDialogId) != 0 || action != ACTIONBUTTON_OK_CODE) {
    dialogRecord = dialogBefore;
    given = givenBefore;
    return kError;
  }
  // After OK the edited values go back to the caller's record, and the one in gSettings keeps them
  // as well.
  if (&given != &dialogRecord) given = dialogRecord;
  return 0;
}

QV_EXPORT int fDesign_enableDgnlibOptionItems(MSDialogP db) {
  if (!db) return kError;
  auto const& s = importSettings();
  // "Import levels" switches the whole group. The button that opens dialog 116 also needs the
  // guessing of feature types to be on, so it stays disabled when either switch is off.
  const bool levels = s.dgnlib.biImportLevels != 0;
  for (auto const& [type, id] : kDgnlibLevelItems) setEnabled(db, type, id, levels);
  setEnabled(db, RTYPE_PushButton, FILEHOOKS_ImportItemsButtonId, levels && s.biGuessFeatureType != 0);
  return 0;
}

QV_EXPORT int fDesign_enableImportItemsItems(MSDialogP db) {
  if (!db) return kError;
  auto const& guess = importSettings().guessFeatureType;
  for (auto const& row : kImportItemRows) {
    const bool on = guess.*row.on != 0;
    setEnabled(db, RTYPE_Text, row.patternsId, on);
    setEnabled(db, RTYPE_PushButton, row.namesId, on);
  }
  return 0;
}

QV_EXPORT void fileHooks_importItems(DialogItemMessage* m) {
  itemHook(m, [&](MSDialogP db, int dialog, int id, RawItemHdr*) {
    switch (m->messageType) {
      case DITEM_MESSAGE_INIT: enableDialogItems(db); break;
      case DITEM_MESSAGE_BUTTON:
        // Press and other transitions are handled without action; the dialogs open on release.
        if (m->u.button.buttonTrans != BUTTONTRANS_UP) break;
        if (dialog == FILEHOOKS_DgnlibDialogId && id == FILEHOOKS_ImportItemsButtonId)
          fDesign_openImportItemsDialog(&gSettings);
        else if (dialog == FILEHOOKS_ImportItemsDialogId)
          editPatterns(db, id);
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (!m->u.stateChanged.reallyChanged) break;
        synchronise(db);
        enableDialogItems(db);
        break;
      case DITEM_MESSAGE_DESTROY: break;
      default: return false;
    }
    return true;
  });
}

QV_EXPORT void fileHooks_importCSVDialog(DialogMessage* m) {
  if (!m) return;
  m->msgUnderstood = true;
  rt::guarded([&] {
    auto& size = importSettings().dialog.importCSV;
    switch (m->messageType) {
      // The resize interests are added to those already in the message, so interests set before
      // are kept.
      case DIALOG_MESSAGE_CREATE: m->u.create.interests |= kFileHooksResizeInterests; break;
      case DIALOG_MESSAGE_INIT: {
        int width = size.iLastWinWidth, height = size.iLastWinHeight;
        // Without a remembered size the dialog keeps the one it was created with. A remembered
        // size below the minimum is raised to it, each direction on its own.
        if (width > 0 && height > 0) {
          width = std::max(width, mdlDialog_toPixels(m->db, kFileCSVDialogMinWidth));
          height = std::max(height, mdlDialog_toPixels(m->db, kFileCSVDialogMinHeight));
          mdlWindow_extentSet(m->db, width, height);
        }
        // The extent is read back from the window, so the layout follows its actual size whether
        // or not one was set above.
        mdlWindow_extentGet(&width, &height, m->db);
        fileHooks_layoutCSVDialog(m->db, width, height);
        synchronise(m->db);
        break;
      }
      case DIALOG_MESSAGE_ACTIONBUTTON:
        // Import closes the dialog itself once the file is read.
        if (m->u.actionButton.actionType != ACTIONBUTTON_CANCEL_CODE) m->u.actionButton.abortAction = true;
        break;
      case DIALOG_MESSAGE_RESIZE: {
        // A reference into the message: raising the new size to the minimum changes the message
        // itself, so the layout, the remembered size and whoever reads the message next see the
        // same numbers.
        auto& r = m->u.resize;
        r.newWidth = std::max(r.newWidth, mdlDialog_toPixels(m->db, kFileCSVDialogMinWidth));
        r.newHeight = std::max(r.newHeight, mdlDialog_toPixels(m->db, kFileCSVDialogMinHeight));
        fileHooks_layoutCSVDialog(m->db, r.newWidth, r.newHeight);
        size.iLastWinWidth = r.newWidth;
        size.iLastWinHeight = r.newHeight;
        break;
      }
      case DIALOG_MESSAGE_DESTROY:
      case DIALOG_MESSAGE_ACTIVATE:
      case 24:
      case 25: break;
      default: m->msgUnderstood = false;
    }
  });
}

QV_EXPORT int fileCSV_importPreviewHeader(ListModelP model, RawItemHdr*, int count, const char* separator,
                                          const int* widths) {
  if (!model) return kError;
  return rt::guarded<int>(kError, [&] {
    const int* fields = importSettings().iFieldTypesA;
    // Fixed width is recognised by an empty separator together with given widths. In that case
    // widths must hold count values, as the width row reads one for each column.
    const bool fixed = (!separator || !separator[0]) && widths;
    // Builds a header row with one cell per column, its text given by a function of the column
    // index. An editor of 0 leaves the cells without editor and background colour, as in the "-"
    // row.
    auto row = [&](auto text, int editor) {
      ListRowP r = mdlListRow_create(model);
      for (int c = 0; c < count; ++c) {
        ListCellP cell = mdlListRow_getCellAtIndex(r, c);
        setCellText(cell, text(c));
        // The field cells share one combo box, but each width cell has an editor item of its own,
        // numbered from the base: column 3 is edited by base + 3.
        if (editor) mdlListCell_setEditorItemId(cell, editor == FILEHOOKS_WidthEditorBaseId ? editor + c : editor);
        if (editor) mdlListCell_setBackgroundColor(cell, kFileHooksHeaderCellColour);
      }
      return r;
    };
    mdlListModel_insertRow(model, row([&](int c) { return rt::fromUtf8(fieldName(fields[c])); }, FILEHOOKS_FieldComboId), 0);
    if (fixed)
      mdlListModel_insertRow(model, row([&](int c) { return rt::fromUtf8(std::to_string(widths[c])); }, FILEHOOKS_WidthEditorBaseId), 0);
    // Appended to the model, so the header has to be built before the caller adds the file's
    // lines; otherwise the "-" row would end up below them.
    mdlListModel_addRow(model, row([](int) { return rt::fromUtf8(T::kDashCell); }, 0));
    return kError;
  });
}

QV_EXPORT int fileCSV_importPreview(MSDialogP db, WCharCP path, const char* separatorLabel, const char* qualifierLabel,
                                    const char* skipChars, const char* commentLabel, double skipLines, int* fields,
                                    const int* widths, int wildcardLevel, const char* codePage) {
  if (!db || !path || !path[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    RawItemHdr* list = rawItem(db, RTYPE_ListBox, FILEHOOKS_PreviewListId);
    if (!list) return kError;
    int top = 0, last = 0;
    // Remembered because the model is replaced below; without it a changed setting would make the
    // list jump back to the top.
    mdlDialog_listBoxGetDisplayRange(&top, &last, list);
    const int count = columnCount();
    // The reader gets the true count, which may be 0, while the list is built with at least one
    // column.
    const int columns = std::max(1, count);
    ListModelP model = mdlListModel_create(columns);
    std::string text;
    // When the file cannot be read the error is shown and the work goes on with an empty text, so
    // the list is rebuilt from that rather than left with the lines of an earlier file.
    if (rt::readWholeFile(path, text) != 0) {
      WChar message[1024];
      rt_snwprintf(message, 1024, T::kCouldNotOpen, T::kAsciiKind, path);
      mdlOutput_error(message);
      text.clear();
    }
    FileCSVImportOptions o;
    o.columnCount = count;
    o.widths = widths;
    o.separatorLabel = separatorLabel;
    o.qualifierLabel = qualifierLabel;
    o.commentLabel = commentLabel;
    o.skipChars = skipChars;
    o.skipLines = skipLines;
    o.wildcardLevel = wildcardLevel;
    o.codePage = codePage;
    // A negative number of preview lines is taken as 0.
    const int lines = std::max(0, int(importSettings().dPreviewLines));
    const fileCSV::Preview p = fileCSV::preview(text, o, fields, lines);
    char separator[256] = {};
    fileCSV_getSeparator(separator, sizeof separator, separatorLabel ? separatorLabel : "");
    fileCSV_importPreviewHeader(model, list, columns, separator, widths);
    // The preview's own header rows are skipped, because fileCSV_importPreviewHeader has just made
    // them with their editors: with 2 header rows, copying starts at p.rows[2].
    for (size_t r = size_t(p.headerRows); r < p.rows.size(); ++r) {
      ListRowP row = mdlListRow_create(model);
      // Cells beyond the list's columns are dropped, and a line with fewer cells leaves the rest
      // of its row unset.
      for (size_t c = 0; c < p.rows[r].size() && int(c) < columns; ++c)
        setCellText(mdlListRow_getCellAtIndex(row, int(c)), rt::fromUtf8(p.rows[r][c]));
      mdlListModel_addRow(model, row);
    }
    dialogMgr_listBoxAdoptListModelP(list, model, columns);  // the old model goes
    // Headings count from 1, so column 0 gets number 1. The current width is read and passed back
    // so that setting the heading does not change it.
    for (int c = 0; c < columns; ++c) {
      WChar heading[16];
      rt_snwprintf(heading, 16, T::kColumnHeading, c + 1);
      mdlDialog_listBoxSetColInfo(list, c, mdlDialog_listBoxGetColWidth(list, c), heading, 0);
    }
    mdlDialog_listBoxNRowsChanged(list);
    mdlDialog_listBoxSetTopRow(list, std::min(top, std::max(0, mdlListModel_getRowCount(model) - 1)));
    synchronise(db);
    return kError;
  });
}

QV_EXPORT int fileCSV_importPreviewUpdateDialog(MSDialogP db) {
  if (!db) return kError;
  return rt::guarded<int>(kError, [&] {
    auto& s = importSettings();
    const bool fixed = fixedWidth();
    // A fixed-width file takes no text qualifier, so the setting itself is reset and not just its
    // combo box disabled. Going back to a separator enables the box again but does not bring back
    // the earlier qualifier.
    if (fixed) rt::setText(s.cTextQualifierA, T::kNoneLabel);
    if (RawItemHdr* qualifier = rawItem(db, RTYPE_ComboBox, FILEHOOKS_QualifierComboId))
      mdlDialog_rItemSetEnabledState(qualifier, !fixed, true);
    const int count = columnCount();
    // There is no fixed number of width spin boxes; the loop ends at the first one missing. In
    // fixed-width files with 3 columns, boxes 0 to 2 are shown and the others hidden.
    for (int i = 0;; ++i) {
      DialogItem* width = mdlDialog_itemGetByTypeAndId(db, RTYPE_SpinBox, FILEHOOKS_ColumnWidthId, i);
      if (!width) break;
      fixed && i < count ? mdlDialog_itemShow(db, width->itemIndex) : mdlDialog_itemHide(db, width->itemIndex);
    }
    synchronise(db);
    return kError;
  });
}

QV_EXPORT int fileCSV_importCSV(DICTIONARY_SETTINGS* settings, WCharCP path, bool guess) {
  if (!settings || !path || !path[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    MSDialogP db = mdlDialog_open(nullptr, FILEHOOKS_PreviewDialogId);
    if (!db) return kError;
    WChar title[256];
    rt_snwprintf(title, 256, T::kPreviewTitle, shortened(path, T::kPreviewPathLength).c_str());
    mdlWindow_titleSet(db, title);
    // The separator, widths and other options come from the settings passed in, but the column
    // count, the number of preview lines and the header's fields are read from gSettings, so the
    // two must agree for a consistent preview.
    auto& s = settings->dialog.importDialog;
    // Guessing comes first because the synchronisation shows its results in the items and the
    // preview cuts the file by them. Without guess the settings are used as they stand, as needed
    // after loading a settings file.
    if (guess) fileCSV::guessIntoSettings(*settings, path);
    synchronise(db);
    fileCSV_importPreview(db, path, s.cSeparatorA, s.cTextQualifierA, s.cSkipCharsA, s.cCommentSymbolsA, s.dSkipLines,
                          s.iFieldTypesA, s.iColWidthsA, s.wildcardLevel, s.cCharEncodingA);
    // Comes after the preview to bring the qualifier and the width spin boxes in line with the
    // separator and column count now in force.
    fileCSV_importPreviewUpdateDialog(db);
    return kError;
  });
}

}  // extern "C"
