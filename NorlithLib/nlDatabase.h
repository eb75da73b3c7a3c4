// nlDatabase: what NorlithLib adds to the database layer it carries.
//
// The layer itself is the plug-in's: the connection and cursors, descriptors, statements, error
// texts and table transfers of qvDB/qvDBWin.h and the utilities of qvDB/qvDBUtils.h, compiled
// from the same sources. The library's one connection object is made when the library is loaded
// and closed when it is unloaded. On top of it come the 8-bit and wide pairs of the utilities the
// plug-in has in wide form only, and the row count of a table.
//
// The 8-bit forms take 8-bit descriptors (MS_sqldaA, as qvDBWin_fetchRowByIDA and
// qvDBWin_describeTableA fill them) and 8-bit texts of the current C locale, and behave as the
// wide utility of the same stem on the same row. Two 8-bit forms are the plug-in's own and keep
// its contract (qvDB/qvDBUtils.h): qvDBUtils_convertTableNameA keeps single quotes, and
// qvDBUtils_getSqlColumnStringA reads a wide descriptor into 8-bit text.
//
// Memory: everything comes from NorlithLib's heap. Wide lists are freed with qvDBUtils_freeList,
// the 8-bit values list with nlStringDynamic_freeA.
#pragma once

#include <cstdint>

#include "qvDB/qvDBUtils.h"
#include "qvDB/qvDBWin.h"

extern "C" {

// The text made safe for a single-quoted literal (line feeds removed, single quotes doubled);
// out holds twice the text's length plus one. 0, or 32768 for a missing argument.
int qvDBUtils_convertStringA(char* out, const char* text);
int qvDBUtils_convertStringW(WCharP out, WCharCP text);
// qvDBUtils_convertTableName: the table name made legal in place.
int qvDBUtils_convertTableNameW(WCharP name);
// True when a column has that name (case ignored).
bool qvDBUtils_findSqlColumnNameA(MS_sqldaA* descriptor, const char* column);
bool qvDBUtils_findSqlColumnNameW(MS_sqlda* descriptor, WCharCP column);
// New lists of the row's values as SQL literals joined by ", " (see qvDBUtils_getColumnValuesList);
// null for a null descriptor or when the list cannot be built.
char* qvDBUtils_getColumnValuesListA(MS_sqldaA* descriptor);
WCharP qvDBUtils_getColumnValuesListW(MS_sqlda* descriptor);
// The value of the first column of that name (case ignored), pointing into the descriptor; null
// when there is none.
char* qvDBUtils_getSqlColumnDataPA(MS_sqldaA* descriptor, const char* column);
WCharP qvDBUtils_getSqlColumnDataPW(MS_sqlda* descriptor, WCharCP column);
// qvDBUtils_getSqlColumnString: 0 with the value copied; the empty text and 32768 when absent.
int qvDBUtils_getSqlColumnStringW(MS_sqlda* descriptor, WCharCP column, WCharP out);
// The number of rows of a table in the attached database, counted with "SELECT COUNT (*) FROM
// <table>;" through the cursor functions; -1 when the cursor cannot be opened (a missing table, a
// name that cannot go into a statement, no connection) or no count comes back.
int32_t qvDBUtils_getNumTableRowsA(const char* table);
int32_t qvDBUtils_getNumTableRowsW(WCharCP table);

}  // extern "C"
