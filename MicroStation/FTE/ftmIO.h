// ftmIO: the feature row, one feature, group or separator as 14 column texts, as dictionary
// files of format 4 store it: the row builder, the writer through the dictionary writer's column
// sink, and the reader from a row descriptor back into a feature record.
//
// This is the dictionary share of the row: name, description, flags, the Type encoding, ids,
// the custom key-in order section of Extra_Info and the key-in script split over four columns.
// The symbology itself travels in the key-in script, which the reader parses back.
#pragma once

#include <string>
#include <vector>

#include "MicroStation/Features/feature.h"
#include "qvDB/qvDBWin.h"

// Row kinds of a record.
enum {
  FTMIO_ROW_None = 0,       // flagged, or a feature type outside 0 to 10
  FTMIO_ROW_Group = 1,
  FTMIO_ROW_Separator = 2,
  FTMIO_ROW_Feature = 3,
};

#define FTMIO_KEYIN_PIECE 2000

int ftmIO_rowKind(const QVLIB_SYMBOLOGYFEATURE* record);
// The 14 column texts (8-bit) of the record's row; false when it has no row.
bool ftmIO_buildRow(const QVLIB_SYMBOLOGYFEATURE* record, std::vector<std::string>& columns);

extern "C" {

// Writes the record's row through fDict_writeColumn (dictionary mode; the table name must be
// null). 0 to go on, the writer's error to stop.
int ftmIO_exportFeature(QVLIB_SYMBOLOGYFEATURE* record, WCharCP tableName);
// Fills the record from a row; the row's parent id goes to parentId. decimalFrom/To map the
// file's decimal separator to the user's before numbers of the key-in script are read (both
// may be null). 0, or 0x8000 for a missing argument or a row without Type.
int ftmIO_copyFeatureFromDB(QVLIB_SYMBOLOGYFEATURE* record, const MS_sqlda* row, int* parentId,
                            WCharCP decimalFrom, WCharCP decimalTo);

}  // extern "C"
