// conformTrack: the tracking table. With tracking on and a login to a standards database, each
// Conform action adds one row to the table "Track_<folder>_<file>" of the active design file.
// Every value is a bound parameter; the table name is checked and quoted as an identifier.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// The table name of the active design file (made legal) into out (room for outChars). 0, or
// 32768 without a design file.
int conform_buildTrackTableName(WCharP out, int outChars);
// Creates the table when it is missing (called by conform_start). 0; the database error code
// when it cannot be created (tracking is then switched off).
int conform_createTrackTable(void);
// One row: action, newSymbology and feature (null written as empty). 0 when written, the
// database error code on failure, 32768 when tracking is off or the login is no database login.
int conform_trackEvent(WCharCP action, WCharCP newSymbology, WCharCP feature);

}  // extern "C"
