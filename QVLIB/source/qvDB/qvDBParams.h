// qvDBParams: statements whose values are bound as parameters.
//
// A statement names its values with "?" markers; the values come as texts with the SQL type they
// are bound as, so no value is ever spliced into the statement text. The statement last run is
// kept prepared on the one connection and reused while the same text comes again (a row writer
// that runs one INSERT per row prepares it once); a detach or another text closes it.
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"

extern "C" {

// One bound value: its text (null: SQL NULL) and the ODBC SQL type it is bound as (12 VARCHAR,
// 4 INTEGER, -5 BIGINT, 8 DOUBLE, -7 BIT, ...).
typedef struct QVDB_PARAMETER {
  WCharCP value;
  int16_t sqlType;
} QVDB_PARAMETER;

// Runs statement with its count parameters. 0; 32768 for a missing statement or parameters
// with a count above 0; the driver's code when it refuses (its text filed for qvDB_getErrorText).
int qvDB_processSQLWithParameters(WCharCP statement, QVDB_PARAMETER const* parameters, int count);
// The rows the last successful qvDB_processSQLWithParameters changed (-1 when the driver cannot tell).
long qvDB_getLastRowsAffected(void);

}  // extern "C"
