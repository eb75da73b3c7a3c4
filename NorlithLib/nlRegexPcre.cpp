// nlRegexPcre: NorlithLib's regular-expression wrapper (the four functions of nlRegex.h) on
// PCRE 8, which NorlithLib carries with its native and POSIX interfaces.
//
// A handle is a compiled PCRE pattern (UTF-8 mode, caseless on request, plus the caller's PCRE
// option bits; no character tables). A match is one unanchored pcre_exec over the whole subject
// without study data or match vector, so nothing is allocated per match; any non-negative
// result is a match and every error reads as no match. Wide subjects go to UTF-8, as in the
// plug-in's wrapper: a subject with an unpaired surrogate has no UTF-8 form and never matches.
#include <pcre.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "nlRegex.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"

namespace {

pcre* code(const nlRegex_Compiled* regex) {
  return reinterpret_cast<pcre*>(const_cast<nlRegex_Compiled*>(regex));
}

// The length of the UTF-8 form, or -1 when a surrogate is unpaired.
long utf8Length(const char16_t* text, size_t units) {
  for (size_t i = 0; i < units; ++i) {
    const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
    const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
    if (high && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
    else if (high || low) return -1;
  }
  return static_cast<long>(rt_utf16ToUtf8(text, units, nullptr, 0));
}

}  // namespace

extern "C" {

nlRegex_Compiled* nlRegex_create(const char* pattern, int caseless, int options, char* errorText) {
  if (!pattern) return nullptr;
  const char* message = nullptr;
  int offset = 0;
  pcre* compiled = pcre_compile(pattern, PCRE_UTF8 | (caseless ? PCRE_CASELESS : 0) | options,
                                &message, &offset, nullptr);
  if (compiled) return reinterpret_cast<nlRegex_Compiled*>(compiled);
  if (errorText) {
    const size_t n = message ? std::min(std::strlen(message), NLREGEX_ERRORTEXT_SIZE - 1) : 0;
    if (n) std::memcpy(errorText, message, n);
    errorText[n] = '\0';
  }
  return nullptr;
}

void nlRegex_destroy(nlRegex_Compiled* regex) {
  if (regex) pcre_free(code(regex));
}

int nlRegex_matchString(const nlRegex_Compiled* regex, const char* subject) {
  if (!regex || !subject) return 0;
  const int rc = pcre_exec(code(regex), nullptr, subject, static_cast<int>(std::strlen(subject)),
                           0, 0, nullptr, 0);
  return rc >= 0 ? 1 : 0;
}

int nlRegex_matchStringW(const nlRegex_Compiled* regex, const char16_t* subject) {
  if (!regex || !subject) return 0;
  const size_t units = rt_wcslen(subject);
  const long bytes = utf8Length(subject, units);
  if (bytes < 0) return 0;
  char* utf8 = static_cast<char*>(std::malloc(static_cast<size_t>(bytes) + 1));
  if (!utf8) return 0;
  rt_utf16ToUtf8(subject, units, utf8, static_cast<size_t>(bytes));
  utf8[bytes] = '\0';
  const int matched = nlRegex_matchString(regex, utf8);
  std::free(utf8);
  return matched;
}

}  // extern "C"
