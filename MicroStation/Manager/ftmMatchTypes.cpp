// ftmMatchTypes: the clean-up of old element-type codes in the "Match_Types" column of the feature
// tables of the current database. Each feature type has a table of tests on the old code list;
// the new list is the concatenation of the codes whose test succeeds, in table order.
//
// The old value goes back into the UPDATE as a literal; only code lists (digits, ',', '-',
// blanks) are rewritten, so no other text ever enters a statement. Table names are quoted by the
// database layer.
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Manager/ftmManagerInternal.h"
#include "MicroStation/Server/serverTables.h"
#include "host/text/HostStrings.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBWin.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"

namespace {

using qv::kError;
namespace T = ftmText;

// One test: any of the members (split at "," or, with ranges, also at "-") gives the code.
struct Test {
  std::vector<const char16_t*> members;
  bool splitRanges;
  const char16_t* code;
};

struct Rule {
  int type;
  std::vector<Test> tests;
};

const Rule kRules[] = {
    {FTM_CLEAN_Cells, {{{u"2"}, true, u"2,"}, {{u"34", u"35"}, true, u"34-35"}}},
    {FTM_CLEAN_Dimensions, {{{u"33"}, true, u"33,"}}},
    {FTM_CLEAN_Shapes,
     {{{u"6"}, true, u"6,"},
      {{u"14"}, false, u"14,"},
      {{u"15", u"15-16"}, false, u"15,"},
      {{u"14-15", u"14-16"}, false, u"14-15,"},
      {{u"27"}, true, u"27,"}}},
    {FTM_CLEAN_Texts, {{{u"7"}, true, u"7,"}, {{u"17"}, true, u"17,"}, {{u"37"}, true, u"37,"}}},
    {FTM_CLEAN_Lines,
     {{{u"3", u"2-3"}, false, u"3,"},
      {{u"4"}, false, u"4,"},
      {{u"2-4", u"3-4"}, false, u"3-4,"},
      {{u"6"}, true, u"6,"},
      {{u"11"}, false, u"11,"},
      {{u"12"}, false, u"12,"},
      {{u"11-12"}, false, u"11-12,"},
      {{u"14"}, false, u"14,"},
      {{u"15"}, false, u"15,"},
      {{u"16", u"16-17"}, false, u"16,"},
      {{u"14-16", u"14-17"}, false, u"14-16,"},
      {{u"14-15"}, false, u"14-15,"},
      {{u"15-16", u"15-17"}, false, u"15-16,"},
      {{u"27"}, true, u"27,"}}},
};

const Rule* ruleOf(int type) {
  for (Rule const& r : kRules)
    if (r.type == type) return &r;
  return nullptr;
}

bool isCodeList(std::u16string const& s) {
  for (char16_t c : s)
    if (!((c >= u'0' && c <= u'9') || c == u',' || c == u'-' || c == u' ')) return false;
  return !s.empty();
}

using ftmManager::format;

int cleanType(WCharCP tableName, int type) {
  if (!tableName || !*tableName) return kError;
  return rt::guarded(kError, [&]() -> int {
    WChar dbName[64] = {0}, quotedName[300] = {0};
    server_getDBTableName(dbName, tableName, 30);
    if (qvDBWin_quoteNameW(quotedName, 300, dbName) != 0) return kError;
    const WCharCP col = T::kMatchTypesColumn, typeCol = T::kTypeColumn;
    const std::u16string select = type == FTM_CLEAN_Lines
                                      ? format(T::kCleanSelectLinesSql, col, quotedName, col, col, col, typeCol)
                                      : format(T::kCleanSelectSql, col, quotedName, col, typeCol, type);
    uint16_t cursor = 0;
    if (int status = qvDB_openCursorWithID(&cursor, select.c_str())) return status;
    std::vector<std::u16string> olds;
    MS_sqlda row{};
    while (qvDB_fetchRowByID(&row, cursor) == 0) {
      if (row.numColumns > 0 && row.value[0]) olds.emplace_back(row.value[0]);
      qvDB_freeSQLDADescriptor(&row);
    }
    int status = qvDB_closeCursorByID(cursor);
    // The first failed update is the result: a table left half cleaned is no success.
    for (std::u16string const& old : olds) {
      if (!isCodeList(old)) continue;
      WChar fresh[256] = {0};
      if (ftm_buildCleanMatchTypes(fresh, 256, type, old.c_str()) != 0) continue;
      const int updated =
          qvDB_processSQL(format(T::kCleanUpdateSql, quotedName, col, fresh, typeCol, type, col, old.c_str()).c_str());
      if (updated != 0 && status == 0) status = updated;
    }
    return status;
  });
}

}  // namespace

extern "C" {

QV_EXPORT int ftm_buildCleanMatchTypes(WCharP out, int size, int type, WCharCP oldList) {
  const Rule* rule = ruleOf(type);
  if (!out || size <= 0 || !oldList || !rule) return kError;
  std::u16string fresh;
  for (Test const& t : rule->tests) {
    bool hit = false;
    for (const char16_t* m : t.members)
      hit = hit || qvStringAsList_isMember(oldList, m, t.splitRanges ? u",-" : u",", u" ", false);
    if (hit) fresh += t.code;
  }
  if (int(fresh.size()) >= size) return kError;
  std::copy(fresh.begin(), fresh.end(), out);
  out[fresh.size()] = 0;
  return 0;
}

QV_EXPORT int ftm_CleanType_Cells(WCharCP tableName) { return cleanType(tableName, FTM_CLEAN_Cells); }
QV_EXPORT int ftm_CleanType_Dimensions(WCharCP tableName) { return cleanType(tableName, FTM_CLEAN_Dimensions); }
QV_EXPORT int ftm_CleanType_Lines(WCharCP tableName) { return cleanType(tableName, FTM_CLEAN_Lines); }
QV_EXPORT int ftm_CleanType_Shapes(WCharCP tableName) { return cleanType(tableName, FTM_CLEAN_Shapes); }
QV_EXPORT int ftm_CleanType_Texts(WCharCP tableName) { return cleanType(tableName, FTM_CLEAN_Texts); }

}  // extern "C"
