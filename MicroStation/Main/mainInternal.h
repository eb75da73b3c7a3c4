// mainInternal: small helpers the frame's modules share (configuration switches and tokens,
// fixed text fields, quoting, queueing the product's commands). Not for other areas.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "MicroStation/Main/mainStartup.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "qvConfig/qvConfig.h"
#include "platform/rt_trim.h"

namespace mainInternal {

// Whether a configuration variable is on (defined and true).
inline bool configOn(WCharCP name) {
  bool on = false;
  return qvConfig_getBoolean(name, &on) == 0 && on;
}

// The text without the blanks and tabs around it.
inline std::u16string trimmed(std::u16string_view text) { return std::u16string(rt::trimmed(text)); }

// The first blank-separated token of a variable (no quote removal), at most 255 characters.
inline std::string firstToken(WCharCP name) {
  WChar value[256] = {};
  if (qvConfig_getStringExt(name, value, 255, u"") != 0) return {};
  std::u16string text = value;
  size_t start = text.find_first_not_of(u" \t");
  if (start == std::u16string::npos) return {};
  size_t end = text.find_first_of(u" \t", start);
  return rt::toUtf8(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
}

// A fixed 8-bit text field, zero-filled and cut to fit.
template <size_t N>
void setText(char (&field)[N], std::string const& text) {
  std::memset(field, 0, N);
  std::strncpy(field, text.c_str(), N - 1);
}

// Queues one of the product's commands before what waits (the key-in flag set).
inline void queueFront(unsigned upper) { mdlDialog_cmdNumberQueue(1, mainCommandNumber(upper), nullptr, 1); }

// Queues one of the product's commands with its argument after what waits (the key-in flag set).
inline void queueWithArgument(unsigned upper, std::u16string const& argument) {
  mdlDialog_cmdNumberQueue(0, mainCommandNumber(upper), rt::toUtf8(argument).c_str(), 1);
}

// The text in double quotes.
inline std::u16string inQuotes(std::u16string const& text) { return u"\"" + text + u"\""; }

}  // namespace mainInternal
