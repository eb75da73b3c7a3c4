// Conform's message texts: configured 8-bit values widened (a ';' list shown a member a line, a
// member unquoted), and one message formatted through the host's wide string, which has no size
// limit. String arguments the format does not get read as empty texts, as the messages with
// optional parts expect.
#pragma once

#include <string>

#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"

namespace conformFormat {

inline std::u16string cfg(const char* text) { return text ? rt::fromUtf8(text) : u""; }

// A configured ';' list shown one member a line.
inline std::u16string lineBreaks(std::u16string s) {
  for (auto& ch : s)
    if (ch == u';') ch = u'\n';
  return s;
}

// A list member without the double quotes around it.
inline std::u16string unquoted(std::u16string m) {
  if (m.size() >= 2 && m.front() == u'"' && m.back() == u'"') m = m.substr(1, m.size() - 2);
  return m;
}

inline WCharCP arg(std::u16string const& s) { return s.c_str(); }
inline WCharCP arg(WCharCP s) { return s ? s : u""; }
inline int arg(int n) { return n; }
inline long long arg(long long n) { return n; }

template <class... Args>
std::u16string format(WCharCP f, Args const&... args) {
  WString out;
  out.Sprintf(f, arg(args)..., u"", u"", u"");
  return out.str();
}

}  // namespace conformFormat
