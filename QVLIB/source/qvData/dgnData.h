// dgnData: the product's records kept in design files as application data (qvData).
//
// Every record is a sequence of tagged fields with no header: a tag byte, a 16-bit length (8 for a
// double, the character count for a text) and the value (a double in the design-file double
// format, or 8-bit locale text and a zero byte). Records and their data ids:
//   18 discipline: texts, tag 3 database path, 4 data source, 5 table names, 6 versions,
//      7 modified texts, 8 checksums (the four lists joined by ", "), 9 user;
//   10 drawing scale: tag 1, the scale;
//   12 multi-scale: tag 2, the multi-scale text.
// Writing replaces the record in the active model; reading takes any model (null: the active
// one). Text fields are skipped to their zero byte, so texts whose 8-bit form is longer than
// their character count read back in step. Texts handed out are host-heap blocks.
#pragma once

#include "host/dgn/DgnTypes.h"

enum : int {
  DGNDATA_ID_DrawingScale = 10,
  DGNDATA_ID_MultiScale = 12,
  DGNDATA_ID_Discipline = 18,
};

extern "C" {

// Encodes the given fields (null texts are left out) as the discipline record of the active
// model. 0; DGN_ERROR when no field is given, a text is longer than 65535 characters or no buffer
// can be made; otherwise the store's status.
int dgnData_storeDisciplineInDGN(WCharCP user, WCharCP databasePath, WCharCP dataSource, WCharCP tableNames,
                                 WCharCP versions, WCharCP modifiedTexts, WCharCP checksums);
// Reads the discipline record of the model. Each given output receives a new host-heap text for
// its field when the record holds it (absent fields leave the output untouched). 0 when the last
// field decoded succeeded (or no text output was asked for), DGN_ERROR without a record, without
// any wanted field or when a text cannot be allocated. *storedAsPath (optional) becomes 1 when
// a non-empty path was read into its output, else 0 when a non-empty data source was.
int dgnData_readDisciplineFromDGN(DgnModelRefP modelRef, WCharP* user, WCharP* databasePath, WCharP* dataSource,
                                  WCharP* tableNames, WCharP* versions, WCharP* modifiedTexts, WCharP* checksums,
                                  int* storedAsPath);
int dgnData_deleteAllDisciplineDataInDGN(void);

int dgnData_storeDrawingScaleInDGN(double scale);
// 0 and the scale; DGN_ERROR (scale untouched) without the record or its field.
int dgnData_readDrawingScaleFromDGN(double* scale, DgnModelRefP modelRef);
int dgnData_deleteDrawingScaleInDGN(void);

// Stores the text as the multi-scale record; a null text stores nothing (0).
int dgnData_storeMultiScaleInDGN(WCharCP text);
// out: room for 256 characters; receives at most 255 and the terminator. 0, or DGN_ERROR (out
// untouched) without the record or its field.
int dgnData_readMultiScaleFromDGN(WCharP out, DgnModelRefP modelRef);
int dgnData_deleteMultiScaleInDGN(void);

}  // extern "C"
