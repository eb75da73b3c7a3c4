// fteEnterData: the enter-data-field requirements of a Cell feature. A cell's texts may hold
// enter-data fields; the feature stores, for the fields it makes mandatory, the text a placed
// cell must show there, as one requirement text "N=text,..." (N counts the fields from 1 over the
// cell's texts in order; a member with a comma in double quotes; fields whose requirement is
// empty or "*" left out; at most 1023 characters). The requirements are defined from the cell
// definition in the library, from a placed cell, or by editing the stored text, in a modal list
// of the fields.
#pragma once

#include <string>
#include <vector>

#include "MicroStation/Features/write/comSymbWrite.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dgn/DgnTypes.h"
#include "host/listmodel/ListModel.h"

enum {
  FTEEDF_MaxText = 1023,        // characters of the requirement text
  FTEEDF_LabelMax = 255,        // characters of a row label
  FTEEDF_EntryMax = 511,        // characters of one requirement read from the text
  FTEEDF_EditorItem = 36414,    // the text item that edits a requirement in place
  FTEEDF_CellOptionsDialog = 2,
  FTEEDF_LabelItem = 51006,     // the cell option dialog's summary label
};

// The label of a requirement row: "<element>) " for an element with one field, else
// "<element>-<field>) "; a field that does not start the text goes on with the text between the
// previous field (or the start) and the field and one underscore per field character. At most
// FTEEDF_LabelMax characters.
QV_EXPORT std::u16string fteEDF_rowLabel(std::u16string_view text, int element, int fieldCount, int field,
                                         TextEDField const& edField, int previousEnd);
// The requirement text of rows' requirements, in row order (row 1 first).
QV_EXPORT std::u16string fteEDF_requirementText(std::vector<std::u16string> const& requirements);
// Fills requirement rows from a data-field list (see fteEnterData.cpp). 0, or 32768 without a
// model or for a list without fields.
QV_EXPORT int fteEDF_fillRows(ListModelP model, QVLIB_DATAFIELDLIST const* list, WCharCP requirements);

extern "C" {

// Defines the requirements of the feature's cell from its library definition; requirements
// (may be null: the cell's own characters) preset the rows.
QV_EXPORT void fteEDF_editDataFields(QVLIB_SYMBOLOGYDIALOG* options, WCharCP requirements);
// Reads the requirements from the placed cell at the file position of the model into the edit
// buffer and commits it; a cell of another name or library is refused and the pick restarts.
QV_EXPORT void fteEDF_readDataFieldsFromCell(UInt32 filePos, DgnModelRefP model);
// Fills requirement rows of a two-column model for a cell. 32768 without model or cell or for a
// cell without data fields, else 0.
QV_EXPORT int fteEDF_setListModelFromCellAndString(ListModelP model, MSElementDescrP cell, WCharCP requirements);
// Shows the rows in the modal list box and writes the requirement text (cut to maxLength). 0
// after OK; 32768 after Cancel or for a null argument (the text is unchanged).
QV_EXPORT int fteEDF_showDataFieldsDialog(ListModelP model, char* requirements, int maxLength);
// Sets the cell option dialog's summary label to the number of requirements of the edit buffer.
QV_EXPORT void fteEDF_updateLabel(void);

QV_EXPORT void cmd_0x03101c00(WCharCP unparsed);  // edit from the stored text
QV_EXPORT void cmd_0x03101d00(WCharCP unparsed);  // read from a placed cell
QV_EXPORT void cmd_0x03101e00(WCharCP unparsed);  // edit from the cell's own texts

}  // extern "C"
