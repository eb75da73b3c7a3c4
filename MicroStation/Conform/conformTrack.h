// conformTrack: the tracking table. With tracking on and a login to a standards database, each
// Conform action adds one row to the table "Track_<folder>_<file>" of the active design file.
// Every value is a bound parameter; the table name is checked and quoted as an identifier.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// The table name of the active design file (made legal) into out (room for outChars). 0, or
// 32768 without a design file. conform_createTrackTable fits it to the attached server.
int conform_buildTrackTableName(WCharP out, int outChars);
// Fits a table name to a server that keeps at most limitBytes bytes (UTF-8) of a name (0: no
// limit): a longer name becomes its first whole characters, "_" and the eight hex digits of the
// CRC-32 of the whole name, limitBytes bytes at most. The same name always gives the same result,
// and names that share a long beginning still differ. In place (room for nameChars). 0, or 32768
// for a missing name.
int conform_fitTrackTableName(WCharP name, int nameChars, unsigned limitBytes);
// Creates the table when it is missing (called by conform_start). 0; the database error code
// when it cannot be created (tracking is then switched off).
int conform_createTrackTable(void);
// One row: action, newSymbology and feature (null written as empty). 0 when written, the
// database error code on failure, 32768 when tracking is off or the login is no database login.
int conform_trackEvent(WCharCP action, WCharCP newSymbology, WCharCP feature);

}  // extern "C"
