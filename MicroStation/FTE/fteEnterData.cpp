// fteEnterData: the enter-data-field requirements of Cell features (fteEnterData.h).
#include "MicroStation/FTE/fteEnterData.h"
#include "MicroStation/FTE/fteCellEditors.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/ftePickers.h"
#include "MicroStation/FTE/ftePickersTexts.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "qvCell/qvCell.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvString/qvStringMatch.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/input/CommandState.h"
#include "host/input/ModifyCommand.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_trim.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Turns the enter-data fields of a cell into editable rows, and the edited rows back into the
// requirement text of the edit buffer. The cell comes either from a library, through
// fteEDF_editDataFields, or from the design, where startPick lets the user locate it and
// pickAccepted hands it to fteEDF_readDataFieldsFromCell. Both ways fill a two-column list model,
// show a copy of it in a modal box and store the requirement text only after OK. The picked way
// commits the feature itself; the library way leaves that to the commands that call it.
constexpr int kBoxWarning = -119;
constexpr int kIconInfo = 1;
constexpr int kIconWarning = 3;
constexpr int kCellHeader = 2;
constexpr int kPickCommandName = 0;  // the host's own locate prompts
// The info field of a list cell that names the text item editing it in place (as the tag lists).

std::u16string upper(std::u16string s) {
  // Changes a to z only, so names that differ in the case of an accented letter still compare as
  // different.
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  return s;
}

std::u16string number(int n) {
  std::u16string out;
  for (char c : std::to_string(n)) out += char16_t(c);
  return out;
}

// The pattern with each "%d" replaced by the next number (the texts here have no other marks).
std::u16string withNumbers(std::u16string_view pattern, std::initializer_list<int> numbers) {
  std::u16string out;
  auto next = numbers.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    // With the numbers 2 and 1, "%d-%d) " becomes "2-1) ". Once the numbers are used up, further
    // marks stay as written, so next is not read past its end.
    if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u'd' && next != numbers.end()) {
      out += number(*next++);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Spaces only: a tab in a cell is kept.
std::u16string trimmed(std::u16string_view s) { return std::u16string(rt::trimmed(s, u" ")); }

// The members of a requirement text (commas inside double quotes do not separate).
int memberCount(std::string_view text) {
  // For 1=A,"3=X,Y",4=Q the comma after A counts one member, the one between X and Y is quoted and
  // skipped, the next counts a second, and the return adds the last: 3. A doubled quote flips the
  // state twice and so changes nothing.
  int count = 0;
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      // Adds 0 or 1, so a member that is empty or all spaces is not counted.
      count += any;
      any = false;
    } else if (c != ' ') {
      any = true;
    }
  }
  return count + any;
}

// The cell named by the feature in the active model's libraries, or null.
MSElementDescrP readCell(std::u16string const& name) {
  // The caller owns the descriptor returned and frees it with mdlElmdscr_freeAll.
  MSElementDescrP cell = nullptr;
  if (qvCell_getElmDscrExt(&cell, name.c_str(), nullptr, nullptr, nullptr, 0, 0, false, false, mdlModelRef_getActive(),
                           false) != 0)
    return nullptr;
  return cell;
}

void startPick();

void pickAccepted() {
  DgnModelRefP model = nullptr;
  const UInt32 filePos = mdlElement_getFilePos(FILEPOS_CURRENT, &model);
  fteEDF_readDataFieldsFromCell(filePos, model);
}

void startPick() {
  // Begins from the locate defaults, so the mask, the lock rule and the filter have to be set
  // after this call.
  mdlLocate_init();
  const int cellsOnly[] = {kCellHeader};
  mdlLocate_setElemSearchMask(1, cellsOnly);
  mdlLocate_allowLocked(false);
  mdlLocate_setFilter([](MSElementCP element, UInt32, DgnModelRefP) {
    return element && mdlElement_getType(element) == kCellHeader ? 0 : 1;
  });
  // A reset leaves the pick for the default command; an accepted element goes to pickAccepted.
  mdlState_startModifyCommand(&mdlState_startDefaultCommand, &pickAccepted, kPickCommandName, 0);
}

}  // namespace

QV_EXPORT std::u16string fteEDF_rowLabel(std::u16string_view text, int element, int fieldCount, int field,
                                         TextEDField const& edField, int previousEnd) {
  std::u16string label = fieldCount == 1 ? withNumbers(fteText::kEdfRowLabelOne, {element})
                                         : withNumbers(fteText::kEdfRowLabelMany, {element, field});
  const int start = edField.start;  // from 1
  // A field at position 1 has no text before it and gets the number alone. For "X: abc Y: de" the
  // second field starts at 11 and the previous one ends at 6, so characters 6 to 9, " Y: ", and
  // two underscores are added.
  if (start > 1) {
    const size_t from = size_t(std::max(previousEnd, 0));
    const size_t to = std::min(size_t(start - 1), text.size());
    // Fails when the fields touch or overlap, or when the previous end lies beyond the text;
    // substr would throw for a start past the end.
    if (from < to) label += text.substr(from, to - from);
    label.append(edField.len, u'_');
  }
  if (label.size() > FTEEDF_LabelMax) label.resize(FTEEDF_LabelMax);
  return label;
}

QV_EXPORT std::u16string fteEDF_requirementText(std::vector<std::u16string> const& requirements) {
  std::u16string out;
  for (size_t row = 0; row < requirements.size(); ++row) {
    // Trimmed before the comparison, so " * " also counts as no requirement. A skipped row keeps
    // its number: "A?", "", "X,Y" gives members 1 and 3.
    const std::u16string value = trimmed(requirements[row]);
    if (value.empty() || value == fteText::kEdfAnything) continue;
    std::u16string member = number(int(row + 1)) + u"=" + value;  // appended as text, never a format
    // A comma would split the member when the text is read back, so the whole member is quoted and
    // its inner quotes doubled: row 1 with q"r,s becomes "1=q""r,s".
    if (member.find(u',') != std::u16string::npos) {
      std::u16string quoted = u"\"";
      for (char16_t c : member) quoted += c == u'"' ? std::u16string(u"\"\"") : std::u16string(1, c);
      member = quoted + u"\"";
    }
    if (!out.empty()) out += u',';
    out += member;
  }
  return out;
}

QV_EXPORT int fteEDF_fillRows(ListModelP model, QVLIB_DATAFIELDLIST const* list, WCharCP requirements) {
  if (!model || !list || list->count <= 0) return kError;
  int number = 0;
  for (int e = 0; e < list->count; ++e) {
    QVLIB_DATAFIELDRECORD const& record = list->records[e];
    const std::u16string text = record.text ? record.text : u"";
    int previousEnd = 0;
    // Bounded by the array as well, so a larger fieldCount cannot read past the fields stored in
    // the record.
    for (int f = 0; f < record.fieldCount && f < int(std::size(record.fields)); ++f) {
      TextEDField const& field = record.fields[f];
      // Runs on across the texts, unlike the label's numbers: "AB" with one field and "X: abc Y:
      // de" with two give 1, 2, 3 beside the labels 1, 2-1 and 2-2.
      ++number;
      std::u16string requirement;
      // Null and empty differ here: null presets the rows from the cell's characters, while an
      // empty text has no entries and gives "*" in each row.
      if (requirements) {
        WChar entry[FTEEDF_EntryMax + 1] = u"";
        requirement = comSymb_getDataFieldEntry(requirements, number, entry, FTEEDF_EntryMax + 1) == 0
                          ? std::u16string(entry)
                          : std::u16string(fteText::kEdfAnything);
      } else {
        // Starts count from 1, so start 4 with length 3 reads "abc" from index 3. The clamps keep
        // a start of 0 from wrapping round and substr from throwing.
        const size_t from = std::min(size_t(std::max(field.start - 1, 0)), text.size());
        requirement = text.substr(from, field.len);
        if (trimmed(requirement).empty()) requirement = fteText::kEdfAnything;
      }
      // Cuts trailing spaces but keeps leading ones. For text of spaces alone npos + 1 wraps to 0
      // and the whole text goes.
      requirement.erase(requirement.find_last_not_of(u' ') + 1);
      ListRowP row = mdlListRow_create(model);
      const std::u16string label = fteEDF_rowLabel(text, e + 1, record.fieldCount, f + 1, field, previousEnd);
      ListCellP labelCell = mdlListRow_getCellAtIndex(row, 0);
      mdlListCell_setDisplayText(labelCell, label.c_str());
      ListCellP value = mdlListRow_getCellAtIndex(row, 1);
      mdlListCell_setDisplayText(value, requirement.c_str());
      mdlListCell_setStringValue(value, requirement.c_str(), false);
      mdlListCell_setInfoField(value, 0, field.len);
      mdlListCell_setEditorItemId(value, FTEEDF_EditorItem);
      mdlListModel_addRow(model, row);
      // The index just past this field, from 0: start 4 with length 3 gives 6, where the next
      // label's text begins.
      previousEnd = field.start - 1 + field.len;
    }
  }
  return number > 0 ? 0 : kError;
}

extern "C" {

QV_EXPORT int fteEDF_setListModelFromCellAndString(ListModelP model, MSElementDescrP cell, WCharCP requirements) {
  if (!model || !cell) return kError;
  return rt::guarded<int>(kError, [&] {
    QVLIB_DATAFIELDLIST* list = nullptr;
    if (comSymb_collectDataFields(cell, mdlModelRef_getActive(), &list) != 0 || !list) return kError;
    // The status is kept so that the list is freed even when the cell turned out to have no
    // fields.
    const int status = fteEDF_fillRows(model, list, requirements);
    comSymb_freeDataFieldList(&list);
    return status;
  });
}

QV_EXPORT int fteEDF_showDataFieldsDialog(ListModelP model, char* requirements, int maxLength) {
  if (!model || !requirements || maxLength < 0) return kError;
  return rt::guarded<int>(kError, [&] {
    WChar* hints = nullptr;
    qvStringMatch_buildWildcardHints(
        &hints, QVSTRING_WILDCARD_Level(fteDialog_getSymbologyDialog()->symbology.dataFieldRegex));
    std::u16string message = fteText::kEdfText;
    // The message has to contain %s, since replace throws when find gives npos. Missing hints
    // leave the place empty.
    message.replace(message.find(u"%s"), 2, hints ? hints : u"");
    if (hints) dlmSystem_mdlFree(hints);
    // The box takes the model it shows and hands back its own copy: it gets a copy, so the
    // caller's rows stay the caller's.
    ListModelP shown = mdlListModel_create(2);
    mdlListModel_copy(shown, model);
    int toggle = 0;
    const int action = qvDialogMsgBox_listBoxModifyOKCancel(
        nullptr, nullptr, nullptr, &shown, &toggle, message.c_str(), fteText::kEdfTitle, nullptr, nullptr, nullptr,
        nullptr, &fteCellEditors_listCallback, nullptr, nullptr, fteText::kEdfColumns, nullptr, 0, false, nullptr, 0,
        0);
    std::vector<std::u16string> rows;
    for (int r = 0; shown && r < mdlListModel_getRowCount(shown); ++r) {
      WCharCP text = nullptr;
      mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(shown, r, 1), &text);
      // A cell without text still adds a blank row, because the position in rows becomes the
      // member's number.
      rows.emplace_back(text ? text : u"");
    }
    // Destroyed before the action is looked at, so that Cancel frees it too.
    if (shown) mdlListModel_destroy(shown, true);
    if (action != ACTIONBUTTON_OK) return kError;
    const std::string result = rt::toLocale(fteEDF_requirementText(rows));
    // Measured after the conversion, because the limit applies to the stored bytes. Nine members
    // of 257 with 8 commas make 2321, which brings the warning; the text is then cut, not refused.
    if (result.size() > size_t(FTEEDF_MaxText))
      errorMsg_logMessageV(kBoxWarning, kIconWarning, true, fteText::kEdfTooLong, int(FTEEDF_MaxText),
                           int(result.size()));
    // maxLength leaves out the terminator, so requirements needs room for maxLength + 1 bytes.
    ftePickers_store(requirements, size_t(maxLength) + 1, result);
    return 0;
  });
}

QV_EXPORT void fteEDF_editDataFields(QVLIB_SYMBOLOGYDIALOG* options, WCharCP requirements) {
  if (!options) return;
  rt::guarded<int>(kError, [&] {
    QVLIB_ELEMENTSYMBOLOGY& s = options->symbology;
    bool attached = false;
    if (options->switches.cellLibraryOn && s.cellLibrary[0]) {
      WChar full[1024] = u"";
      attached = qvCell_attachLibrary(full, ftePickers_widen(s.cellLibrary).c_str(), nullptr, false, false) == 0;
    }
    std::u16string found;
    if (options->switches.cellNameOn && s.cellName[0]) {
      WChar name[512] = u"";
      // Resolves a pattern such as ROAD* to a real name, ROAD01, while the feature keeps its
      // pattern.
      if (qvCell_findCellWithWildcards(name, nullptr, ftePickers_widen(s.cellName).c_str(), nullptr, nullptr, true, true,
                                       QVSTRING_WILDCARD_Level(options->selectCellRegex)) == 0)
        found = name;
    }
    if (found.empty()) {
      char cell[256] = "", library[256] = "";
      if (ftePickers_chooseCell(cell, library, !attached, !options->switches.cellNameOn, s.cellName, s.cellLibrary) != 0) {
        errorMsg_logMessage(fteText::kEdfNoCell, kBoxWarning, kIconInfo, true);
        return 0;
      }
      ftePickers_store(s.cellName, sizeof s.cellName, cell);
    }
    // Tested after the cell is settled, so a chosen cell name is kept even for a feature without
    // data fields.
    if (!options->switches.dataFieldsOn) return 0;
    const std::u16string name = found.empty() ? ftePickers_widen(s.cellName) : found;
    MSElementDescrP cell = readCell(name);
    if (!cell) {
      errorMsg_logMessageV(kBoxWarning, kIconWarning, true, fteText::kEdfCellNotFound, name.c_str());
      return 0;
    }
    ListModelP rows = mdlListModel_create(2);
    if (fteEDF_setListModelFromCellAndString(rows, cell, requirements) == 0)
      fteEDF_showDataFieldsDialog(rows, s.dataFields, FTEEDF_MaxText);
    mdlListModel_destroy(rows, true);
    mdlElmdscr_freeAll(&cell);
    return 0;
  });
}

QV_EXPORT void fteEDF_readDataFieldsFromCell(UInt32 filePos, DgnModelRefP model) {
  rt::guarded<int>(kError, [&] {
    MSElementDescrP cell = nullptr;
    if (mdlElmdscr_read(&cell, filePos, model, false, nullptr) <= 0 || !cell) return 0;
    // Frees the descriptor on each of the returns below.
    struct Free {
      MSElementDescrP& d;
      ~Free() { mdlElmdscr_freeAll(&d); }
    } freeCell{cell};
    // The pick already filters by type, but this function is exported and can be given any file
    // position.
    if (mdlElement_getType(&cell->el) != kCellHeader) return 0;
    QVLIB_SYMBOLOGYDIALOG& buffer = *fteDialog_getSymbologyDialog();
    QVLIB_ELEMENTSYMBOLOGY& s = buffer.symbology;
    WChar picked[512] = u"";
    mdlCell_extractName(picked, 512, &cell->el);
    const std::u16string featureCell = ftePickers_widen(s.cellName);
    if (buffer.switches.cellNameOn && upper(featureCell) != upper(picked)) {
      errorMsg_logMessageV(kBoxWarning, kIconWarning, true, fteText::kEdfWrongName, featureCell.c_str(), picked);
      // The message comes first and the pick starts again, so the user can choose another cell
      // without repeating the command.
      startPick();
      return 0;
    }
    if (buffer.switches.cellLibraryOn) {
      const std::u16string library = ftePickers_widen(s.cellLibrary);
      WChar full[1024] = u"";
      if (qvCell_attachLibrary(full, library.c_str(), nullptr, false, false) != 0 || !qvCell_existsInLibrary(picked)) {
        errorMsg_logMessageV(kBoxWarning, kIconWarning, true, fteText::kEdfWrongLibrary, picked, library.c_str());
        startPick();
        return 0;
      }
    }
    if (!buffer.switches.dataFieldsOn) return 0;
    ListModelP rows = mdlListModel_create(2);
    const int filled = fteEDF_setListModelFromCellAndString(rows, cell, nullptr);
    // Ends the pick before the modal box opens, so it is over even when the box is cancelled.
    mdlState_startDefaultCommand();
    if (filled == 0 && fteEDF_showDataFieldsDialog(rows, s.dataFields, FTEEDF_MaxText) == 0) fteDialog_saveChanges();
    mdlListModel_destroy(rows, true);
    return 0;
  });
}

QV_EXPORT void fteEDF_updateLabel(void) {
  MSDialogP db = mdlDialog_find(FTEEDF_CellOptionsDialog, nullptr);
  const int index = db ? mdlDialog_itemIndexGet(db, RTYPE_Label, FTEEDF_LabelItem, 0) : -1;
  // The cell option dialog may be closed or lack the label; then there is nothing to update.
  if (index < 0) return;
  const int members = memberCount(fteDialog_getSymbologyDialog()->symbology.dataFields);
  const std::u16string label = members == 0   ? std::u16string(fteText::kEdfLabelNone)
                               : members == 1 ? std::u16string(fteText::kEdfLabelOne)
                                              : withNumbers(fteText::kEdfLabelMany, {members});
  mdlDialog_itemSetLabel(db, index, label.c_str());
}

QV_EXPORT void cmd_0x03101c00(WCharCP) {
  if (!tools_allowFeatureEdit()) return;
  QVLIB_SYMBOLOGYDIALOG& buffer = *fteDialog_getSymbologyDialog();
  // A widened copy taken beforehand, because OK overwrites dataFields in the same buffer.
  const std::u16string stored = ftePickers_widen(buffer.symbology.dataFields);
  fteEDF_editDataFields(&buffer, stored.c_str());
  // Runs after Cancel too, since fteEDF_editDataFields returns no result.
  fteDialog_saveChanges();
  fteEDF_updateLabel();
}

QV_EXPORT void cmd_0x03101e00(WCharCP) {
  if (!tools_allowFeatureEdit()) return;
  // Null presets the rows from the cell's own characters, so OK replaces the stored requirements
  // instead of extending them.
  fteEDF_editDataFields(fteDialog_getSymbologyDialog(), nullptr);
  fteDialog_saveChanges();
  fteEDF_updateLabel();
}

QV_EXPORT void cmd_0x03101d00(WCharCP) {
  if (!tools_allowFeatureEdit()) return;
  // Returns at once; the requirements are read and saved later, when the user accepts a cell.
  startPick();
}

}  // extern "C"
