// Test support of Dsnkeeper's tests: the registry value the launcher sets, and waiting for what
// another process does.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/rt_convert.h"
#include "platform/win/win_registry.h"

namespace dsnkeepertest {

inline const char16_t* const kRoot = u"HKCU";
inline const char16_t* const kKey = u"Software\\ODBC\\ODBC.INI\\ODBC File DSN";
inline const char16_t* const kValue = u"DefaultDSNDir";

// The default file-DSN folder as stored (and its type), "<none>" without one.
inline std::string defaultFolder(uint32_t* type = nullptr) {
  char16_t value[512] = {};
  uint32_t t = 0, size = sizeof value;
  if (win_regQueryValue(kRoot, kKey, kValue, WIN_REG_VIEW_DEFAULT, &t, value, &size) != 0) return "<none>";
  if (type) *type = t;
  return rt::toUtf8(value);
}

inline void setDefaultFolder(const std::u16string& folder, uint32_t type = WIN_REG_SZ) {
  win_regSetValue(kRoot, kKey, kValue, WIN_REG_VIEW_DEFAULT, type, folder.c_str(),
                  static_cast<uint32_t>((folder.size() + 1) * sizeof(char16_t)));
}

// Polls the condition for up to 20 seconds.
inline bool waitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 400; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace dsnkeepertest
