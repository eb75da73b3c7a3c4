// qvDBInternal: what qvDB shares with its tests (not exported).
#pragma once

#include <string>
#include <string_view>

#include "qvDB/qvDBWin.h"

namespace qvdb {

// The CREATE TABLE statement of qvDB_createTableFromSqlData for a driver name as the connect
// string gives it. False, with a text filed under 32768, for a name that is refused.
bool accessTableStatement(std::u16string_view table, const MS_sqlda& descriptor, std::u16string_view driverName,
                          std::u16string& sql);

}  // namespace qvdb
