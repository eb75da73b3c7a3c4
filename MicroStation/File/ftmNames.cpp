// ftmNames: the manager's rules on table names and stamps, free of any store: the name rule of a
// new or renamed table, the free "<base>_NNN" name of a table that makes way, the rows of the
// manager's list box (with the marks of locked and branded tables), and splitting "%s by %s."
// stamps into date and user. The stores (dictionary files, the standards database) apply them
// one layer up.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmTexts.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostStrings.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"

namespace {

using qv::kError;

// A database table name is "Table_" plus the short name and must fit 32 characters.
constexpr int kMaxTableNameChars = 24;
constexpr int kMaxStampUserChars = 128;

// The list-box row information {_, _, icon id, icon kind, _, _} of a plain, locked and branded table.
constexpr int64_t kRowPlain[FTM_ROW_INFO_FIELDS] = {0, 0, 0, 24, 0, 0};
constexpr int64_t kRowLocked[FTM_ROW_INFO_FIELDS] = {0, 0, FTM_ICON_Locked, 8, 0, 0};
constexpr int64_t kRowBranded[FTM_ROW_INFO_FIELDS] = {0, 0, FTM_ICON_Branded, 8, 0, 0};

bool member(WCharCP list, WCharCP name, WCharCP separators) {
  return list && *list && qvStringAsList_isMember(list, name, separators, u" ", true);
}

void message(WCharP out, WCharCP format, WCharCP name, int number = 0) {
  rt_snwprintf(out, FTM_MESSAGE_CHARS, format, name, number);
}

// Splits "<date> by <user>." at its first " by " (case ignored).
void splitStamp(char* userOut, char* dateOut, const char* stamp) {
  if (!stamp) return;
  const std::string s = stamp;
  std::string lower = s;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  const size_t by = lower.find(" by ");
  if (by == std::string::npos) return;
  if (dateOut) {
    const std::string date(rt::trimmed(std::string_view(s).substr(0, by)));
    std::snprintf(dateOut, FTM_STAMP_CHARS, "%s", date.c_str());
  }
  if (userOut) {
    std::string user = s.substr(by + 4);
    user = user.substr(0, user.find_first_of(".\t"));
    if (user.size() > size_t(kMaxStampUserChars)) user.resize(kMaxStampUserChars);
    std::snprintf(userOut, kMaxStampUserChars + 1, "%s", user.c_str());
  }
}

}  // namespace

extern "C" {

QV_EXPORT bool ftm_isValidTableName(WCharCP name, WCharCP disallowedTables, WCharP messageOut) {
  if (!name || !messageOut) return false;
  messageOut[0] = 0;
  const std::u16string n = name;
  if (n.find(u' ') != std::u16string::npos) return message(messageOut, ftmText::kNameHasBlank, name), false;
  if (n.find(u'\'') != std::u16string::npos) return message(messageOut, ftmText::kNameHasApostrophe, name), false;
  if (!rt_wcsicmp(name, ftmText::kSuggestionTable) || member(disallowedTables, name, u",;"))
    return message(messageOut, ftmText::kNameReserved, name), false;
  if (int(n.size()) + 8 > 32) return message(messageOut, ftmText::kNameTooLong, name, kMaxTableNameChars + 1), false;
  return true;
}

QV_EXPORT bool ftm_isPlainTableName(WCharCP name) {
  if (!name || !*name || rt_wcslen(name) > size_t(kMaxTableNameChars)) return false;
  for (WCharCP p = name; *p; ++p)
    if (!((*p >= u'a' && *p <= u'z') || (*p >= u'A' && *p <= u'Z') || (*p >= u'0' && *p <= u'9') || *p == u'_'))
      return false;
  return true;
}

QV_EXPORT int ftm_getFreeTableName(WCharP out, WCharCP name, QVLIB_LINKEDLISTNODE* list) {
  if (!out || !name || !*name) return kError;
  return rt::guarded(kError, [&]() -> int {
    std::u16string base = name;
    int first = 2;
    const size_t n = base.size();
    auto digit = [&](size_t i) { return base[i] >= u'0' && base[i] <= u'9'; };
    if (n >= 4 && base[n - 4] == u'_' && digit(n - 3) && digit(n - 2) && digit(n - 1)) {
      first = (base[n - 3] - u'0') * 100 + (base[n - 2] - u'0') * 10 + (base[n - 1] - u'0') + 1;
      base.resize(n - 4);
    }
    for (int i = first; i <= 998; ++i) {
      WChar candidate[FTM_NAME_CHARS];
      rt_snwprintf(candidate, FTM_NAME_CHARS, u"%s_%03d", base.c_str(), i);
      if (!ftm_findTableByName(list, candidate)) {
        rt_wcscpy(out, candidate);
        return 0;
      }
    }
    return kError;
  });
}

QV_EXPORT int ftm_insertTableName(StringListP list, WCharCP name, WCharCP lockedTables, WCharCP brandedTables) {
  if (!list || !name) return kError;
  int index = 0;
  if (mdlStringList_insertMember(&index, list, -1, 1)) return kError;
  const int64_t* info = member(brandedTables, name, u",")  ? kRowBranded
                        : member(lockedTables, name, u",") ? kRowLocked
                                                           : kRowPlain;
  return mdlStringList_numInfoFields(list) >= FTM_ROW_INFO_FIELDS ? mdlStringList_setMember(list, index, name, info)
                                                                  : mdlStringList_setMember(list, index, name, nullptr);
}

QV_EXPORT void ftm_splitCreateString(char* userOut, char* dateOut, const char* stamp) { splitStamp(userOut, dateOut, stamp); }
QV_EXPORT void ftm_splitModifyString(char* userOut, char* dateOut, const char* stamp) { splitStamp(userOut, dateOut, stamp); }

}  // extern "C"
