// win_locale: GetLocaleInfoW over the registry's regional overrides and the environment's locale.
#include "platform/win/win_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/rt_convert.h"
#include "platform/win/win_registry.h"

namespace {

// One locale item: the registry value that overrides it, the C library's item and the C
// locale's text.
struct LocaleItem {
  uint32_t id;
  const char16_t* overrideName;
  nl_item libcItem;
  const char16_t* cText;
};

constexpr LocaleItem kItems[] = {
    {WIN_LOCALE_SDECIMAL, u"sDecimal", RADIXCHAR, u"."},
    {WIN_LOCALE_STHOUSAND, u"sThousand", THOUSEP, u","},
};

constexpr const char16_t* kInternationalKey = u"Control Panel\\International";

const LocaleItem* findItem(uint32_t id) {
  for (const LocaleItem& item : kItems)
    if (item.id == id) return &item;
  return nullptr;
}

// The user's override of the item, when one is stored (a non-empty text).
bool readOverride(const LocaleItem& item, std::u16string* out) {
  char16_t buf[64];
  uint32_t size = sizeof(buf);
  uint32_t type = 0;
  if (win_regQueryValue(u"HKCU", kInternationalKey, item.overrideName, WIN_REG_VIEW_DEFAULT, &type, buf, &size) != 0)
    return false;
  if (type != WIN_REG_SZ || size < sizeof(char16_t)) return false;
  std::u16string text(buf, size / sizeof(char16_t));
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  if (text.empty()) return false;
  *out = text;
  return true;
}

// The name of the user's numeric locale from the environment, as the C library orders it.
const char* numericLocaleName() {
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return value;
  }
  return nullptr;
}

// The item's text in the user's numeric locale; the C locale's text when that locale is not
// installed or its text cannot be read as UTF-8 or ASCII.
std::u16string localeText(const LocaleItem& item) {
  const char* name = numericLocaleName();
  if (!name) return item.cText;
  locale_t loc = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return item.cText;
  std::string bytes = nl_langinfo_l(item.libcItem, loc);
  bool utf8 = std::strcmp(nl_langinfo_l(CODESET, loc), "UTF-8") == 0;
  freelocale(loc);
  bool ascii = true;
  for (unsigned char c : bytes) ascii = ascii && c < 128;
  if (!utf8 && !ascii) return item.cText;
  return rt::fromUtf8(bytes);
}

}  // namespace

extern "C" int win_getLocaleInfo(uint32_t locale, uint32_t item, char16_t* data, int dataChars) {
  if (locale != WIN_LOCALE_USER_DEFAULT && locale != WIN_LOCALE_SYSTEM_DEFAULT) return 0;
  const LocaleItem* entry = findItem(item);
  if (!entry || dataChars < 0 || (dataChars > 0 && !data)) return 0;
  try {
    std::u16string text;
    if (!readOverride(*entry, &text)) text = localeText(*entry);
    int needed = static_cast<int>(text.size()) + 1;
    if (dataChars == 0) return needed;
    if (dataChars < needed) return 0;
    std::memcpy(data, text.c_str(), needed * sizeof(char16_t));
    return needed;
  } catch (...) {
    return 0;
  }
}
