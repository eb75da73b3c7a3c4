// batchFormat: one message of the batch runs formatted through the host's wide string, which has
// no size limit.
#pragma once

#include <string>

#include "host/text/HostStrings.h"

namespace batchFormat {

inline WCharCP arg(std::u16string const& s) { return s.c_str(); }
inline WCharCP arg(WCharCP s) { return s ? s : u""; }
inline WCharCP arg(WChar* s) { return s ? s : u""; }
inline int arg(int n) { return n; }

template <class... Args>
std::u16string format(WCharCP f, Args const&... args) {
  WString out;
  out.Sprintf(f, arg(args)...);
  return out.str();
}

}  // namespace batchFormat
