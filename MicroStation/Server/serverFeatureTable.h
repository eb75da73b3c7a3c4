// serverFeatureTable: the feature table's columns and the table-creation entry point, shared by the
// plug-in and libQuorvexLib.so (which builds this source against NorlithLib's database layer).
// Plain texts and status codes only.
#pragma once

#include <cstdint>
#include <string>

#include "host/text/HostTypes.h"

namespace featureTableDB {

// A column of a stored table: name, SQL type (12 text, 4 integer), length.
struct Column {
  const char16_t* name;
  int16_t type;
  int16_t length;
};
// The 15 columns of a feature table, in order.
inline constexpr Column kColumns[] = {
    {u"Feature", 12, 255},       {u"Description", 12, 255}, {u"Flags", 4, 0},          {u"Type", 4, 0},
    {u"Id", 4, 0},               {u"ParentId", 4, 0},       {u"Match_Types", 12, 255}, {u"Special_Flags", 4, 0},
    {u"ElmType_Info", 12, 2000}, {u"Extra_Info", 12, 2000}, {u"UserKeyin1", 12, 2000}, {u"UserKeyin2", 12, 2000},
    {u"UserKeyin3", 12, 2000},   {u"UserKeyin4", 12, 2000}, {u"Icon_Name", 12, 128}};
inline constexpr int kColumnCount = int(sizeof kColumns / sizeof kColumns[0]);

// The unique index on Id of a table: named after the table, index names being database-wide.
std::u16string indexName(std::u16string const& table);
// Creates that index, except on Oracle drivers (0 there). 0 or the statement's code.
int createIndex(std::u16string const& table, WCharP errorText);
// The feature table's columns from their description (long text columns of memoType when it is
// not null, else of the driver's long text type), without the index. 0 or the failure's code.
int createColumns(std::u16string const& table, WCharCP memoType, WCharP errorText);

}  // namespace featureTableDB

extern "C" {

// Creates a feature table of that name: the 15 nullable columns (long text columns of memoType
// when it is not empty, else of the driver's long text type) and, except on Oracle drivers, the
// unique index "idIndex_<table>" on Id. The error's report in errorText (512 characters, may be
// null). 0 or the failing statement's code. The 8-bit form cuts the name to 254 characters and
// copies at most 511 bytes of the report.
[[nodiscard]] int featureTableDB_createFeatureTableW(WCharCP table, WCharCP memoType, WCharP errorText);
int featureTableDB_createFeatureTableA(const char* table, const char* memoType, char* errorText);

}  // extern "C"
