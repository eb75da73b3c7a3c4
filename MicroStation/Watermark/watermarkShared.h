// watermarkShared: the small helpers the watermark area's sources share: bounded text copies, the
// configured wildcard level, configuration references expanded, and the exclusion cell list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "host/text/HostTypes.h"
#include "platform/rt_string.h"
#include "qvConfig/qvConfig.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringMatch.h"

namespace wmShared {

// Copies at most room - 1 characters and terminates.
template <size_t N>
void copyText(WChar (&to)[N], WCharCP from, size_t room = N) {
  room = std::min(room, N);
  size_t n = 0;
  if (from)
    for (; n + 1 < room && from[n]; ++n) to[n] = from[n];
  to[n] = 0;
}

inline QVSTRING_WILDCARD_Level wildcard() {
  return static_cast<QVSTRING_WILDCARD_Level>(gSettings.config.iWildcardType);
}

// The text with its configuration references expanded (at most limit characters); the text as it
// stands when it does not expand; empty for a null or empty text.
inline std::u16string expanded(WCharCP text, size_t limit) {
  if (!text || !*text) return {};
  std::u16string out(limit + 1, u'\0');
  if (qvConfig_expandN(out.data(), text, limit) != 0) return text;
  out.resize(rt_wcslen(out.c_str()));
  return out;
}

// Whether the name is a member of an exclusion cell list: members separated by "," or ";", blanks
// around them ignored, double quotes protecting separators, each a case-sensitive wildcard
// pattern of level 3.
inline bool inExclusionList(WCharCP list, WCharCP name) {
  if (!list || !*list || !name || !*name) return false;
  bool matched = false;
  WCharCP member = nullptr;
  qvStringAsList_matchWithWildcards(&matched, &member, list, name, QVSTRING_WILDCARD_Alternatives, u" \t", u" \t",
                                    nullptr, u",;", u"\"", true);
  return matched;
}

}  // namespace wmShared
