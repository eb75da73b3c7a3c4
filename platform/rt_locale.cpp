// rt_locale: start-up locale of every program and test of the system.
#include "platform/rt_locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Unset, empty, "C" and "POSIX" all count as no choice, so LC_ALL=C does not stop a real name in
// LANG from being used.
bool namesRealLocale(const char* value) {
  return value && *value && std::strcmp(value, "C") != 0 && std::strcmp(value, "POSIX") != 0;
}

}  // namespace

extern "C" const char* rt_initLocale(void) {
  const char* chosen = nullptr;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (namesRealLocale(value)) {
      chosen = value;
      break;
    }
  }
  // A failed setlocale returns null and changes nothing, so each fallback runs only after a
  // failure.
  const char* result = chosen ? std::setlocale(LC_ALL, chosen) : nullptr;
  if (!result) result = std::setlocale(LC_ALL, "C.UTF-8");
  if (!result) result = std::setlocale(LC_ALL, "C");
  return result;
}
