// serverSync: copying the feature tables (and their information tables) of one standards
// database into another, by connect string or by File DSN path, and the exported forms the
// feature table manager and other programs call. Plain texts and status codes only.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// Copies every "Table_<short>" and "iTable_<short>" table (prefixes compared with case) of the
// source whose short name is in include (null: every one) and not in exclude (lists of ',' and
// ';', blanks ignored, case ignored) to the destination under the same name, each replacing the
// destination's table only once it arrived whole. The first failing copy ends the run with its
// code and its text in message (512 characters; may be null only when the source cannot be
// attached); otherwise the message counts the feature tables copied. The connection is left on
// the database used last. longType (may be null) is the long text column type.
[[nodiscard]] int featureTableMgr_synchroniseByConnectString(WCharCP source, WCharCP destination, WCharCP include,
                                                             WCharCP exclude, WCharCP longType, WCharP message);
// The same with File DSN paths ("FileDSN=" put before each).
[[nodiscard]] int featureTableMgr_synchroniseDatabasesW(WCharCP sourceDsn, WCharCP destinationDsn, WCharCP include,
                                                        WCharCP exclude, WCharCP longType, WCharP message);
// 8-bit form: a missing text becomes empty (a missing include list selects nothing), a missing
// long text type stays missing; the message (may be null) comes back as 8-bit text.
[[nodiscard]] int featureTableMgr_synchroniseDatabasesA(const char* sourceDsn, const char* destinationDsn,
                                                        const char* include, const char* exclude, const char* longType,
                                                        char* message);

}  // extern "C"
