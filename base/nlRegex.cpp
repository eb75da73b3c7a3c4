// nlRegex: the regular-expression wrapper over PCRE2 (8-bit code units).
//
// A handle is a PCRE2 code object compiled with PCRE2_UTF (plus PCRE2_CASELESS on request) and
// no compile context, so PCRE2 allocates from the runtime heap. Each match creates a match-data
// block sized from the pattern, runs one unanchored match from offset 0 over the whole subject
// and releases the block; the result is 1 for any non-negative PCRE2 result, else 0.
//
// Wide subjects go to UTF-8, the encoding the pattern was compiled for, in a buffer sized for
// UTF-8 (three bytes per UTF-16 unit at most). The process's narrow code page would cut or
// corrupt non-ASCII text for a UTF-mode pattern, and a failed conversion must not leave the
// empty text to be matched, so a subject without a UTF-8 form never matches.
#include "nlRegex.h"

#include "host/text/HostTypes.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/rt_convert.h"
#include "platform/rt_string.h"

namespace {

pcre2_code* code(const nlRegex_Compiled* regex) {
  return reinterpret_cast<pcre2_code*>(const_cast<nlRegex_Compiled*>(regex));
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// True when every surrogate of text[0, len) belongs to a high-low pair.
bool isWellFormed(const char16_t* text, size_t len) {
  for (size_t i = 0; i < len; ++i) {
    if (isHighSurrogate(text[i]) && i + 1 < len && isLowSurrogate(text[i + 1]))
      ++i;
    else if (isHighSurrogate(text[i]) || isLowSurrogate(text[i]))
      return false;
  }
  return true;
}

}  // namespace

extern "C" {

QV_EXPORT nlRegex_Compiled* nlRegex_create(const char* pattern, int caseless, int /*reserved*/, char* errorText) {
  if (!pattern) return nullptr;
  uint32_t options = PCRE2_UTF | (caseless ? PCRE2_CASELESS : 0u);
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, options,
                                       &error, &offset, nullptr);
  if (compiled) return reinterpret_cast<nlRegex_Compiled*>(compiled);
  PCRE2_UCHAR message[NLREGEX_ERRORTEXT_SIZE] = {};
  // PCRE2 cuts a longer message to the buffer and still terminates it.
  pcre2_get_error_message(error, message, sizeof message);
  if (errorText) std::memcpy(errorText, message, sizeof message);
  return nullptr;
}

QV_EXPORT void nlRegex_destroy(nlRegex_Compiled* regex) {
  if (regex) pcre2_code_free(code(regex));
}

QV_EXPORT int nlRegex_matchString(const nlRegex_Compiled* regex, const char* subject) {
  if (!regex || !subject) return 0;
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code(regex), nullptr);
  if (!data) return 0;
  int rc = pcre2_match(code(regex), reinterpret_cast<PCRE2_SPTR>(subject), std::strlen(subject), 0, 0, data,
                       nullptr);
  pcre2_match_data_free(data);
  return rc >= 0 ? 1 : 0;
}

QV_EXPORT int nlRegex_matchStringW(const nlRegex_Compiled* regex, const char16_t* subject) {
  if (!regex || !subject) return 0;
  char* utf8 = nlRegex_toUtf8(subject);
  int matched = utf8 ? nlRegex_matchString(regex, utf8) : 0;
  nlRegex_freeUtf8(utf8);
  return matched;
}

QV_EXPORT char* nlRegex_toUtf8(const char16_t* text) {
  if (!text) return nullptr;
  size_t len = rt_wcslen(text);
  if (!isWellFormed(text, len) || len > (SIZE_MAX - 1) / 3) return nullptr;
  size_t size = 3 * len + 1;
  char* out = static_cast<char*>(std::malloc(size));
  if (!out) return nullptr;
  size_t bytes = rt_utf16ToUtf8(text, len, out, size - 1);
  out[bytes] = '\0';
  return out;
}

QV_EXPORT void nlRegex_freeUtf8(char* text) { std::free(text); }

}  // extern "C"
