// win_locale: the user's locale settings, as the Windows locale query reports them.
//
// Owns GetLocaleInfoW for the items the system reads (the decimal symbol and the digit-grouping
// symbol). Windows answers from the user's own overrides of the regional settings first, then
// from the locale's defaults; the stand-in does the same: the override is the registry value
// under HKCU "Control Panel\International" ("sDecimal", "sThousand"), the locale is the user's
// numeric locale named by the environment (LC_ALL, then LC_NUMERIC, then LANG), and a locale
// that names nothing, "C", "POSIX" or one that is not installed has the C locale's symbols.
#pragma once

#include <cstdint>

extern "C" {

// Locale ids and items (the Windows values).
enum {
  WIN_LOCALE_USER_DEFAULT = 0x0400,
  WIN_LOCALE_SYSTEM_DEFAULT = 0x0800,
};
enum {
  WIN_LOCALE_SDECIMAL = 0x000E,   // decimal symbol
  WIN_LOCALE_STHOUSAND = 0x000F,  // digit-grouping symbol
};

// GetLocaleInfoW: the item's text into data (dataChars units with the terminator). Returns the
// units written including the terminator; with dataChars 0 the units needed (data not used);
// 0 for an unknown locale id or item, a null data with dataChars above 0, or a buffer that is
// too small (data then left as it was). The user and system default locales are the same here.
int win_getLocaleInfo(uint32_t locale, uint32_t item, char16_t* data, int dataChars);

}  // extern "C"
