// rt_locale: the process locale of the runtime stand-in.
//
// 8-bit text in this system is multibyte text of the current C locale. Programs and tests start
// in a UTF-8 locale ("C.UTF-8") unless the user's environment names another one, so that the
// multibyte conversions of the runtime behave the same on every machine.
#pragma once

extern "C" {

// Sets the process locale from the environment (LC_ALL, LC_CTYPE, LANG); when the environment
// names no locale, or only "C"/"POSIX", or one that is not installed, uses "C.UTF-8".
// Returns the name of the locale now in force.
const char* rt_initLocale(void);

}
