// Fills the "%s" places of a text table's pattern, in order, with the arguments: the one way the
// host's services build their messages from their tables of texts.
#pragma once

#include <initializer_list>
#include <string>

namespace hostText {

// The pattern with each "%s" replaced by the next argument; places past the last argument stay.
inline std::string fill(char const* pattern, std::initializer_list<std::string> args) {
  std::string out;
  auto arg = args.begin();
  for (char const* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && arg != args.end()) {
      out += *arg++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace hostText
