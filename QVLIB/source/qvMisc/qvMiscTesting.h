// Test support: the user's regional settings in a private registry store, so that the decimal
// separator the number texts use is known whatever the machine's own settings are.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/win/win_registry.h"
#include "platform/win/win_test_support.h"

namespace qvMiscTesting {

class UserRegionalSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    win_regSetStoreFolder(m_dir.win("store").c_str());
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) unsetenv(var);
  }
  void TearDown() override { win_regSetStoreFolder(nullptr); }
  // The user's own decimal symbol (the regional settings' override).
  void setDecimalSymbol(const std::u16string& value) {
    ASSERT_EQ(win_regSetValue(u"HKCU", u"Control Panel\\International", u"sDecimal", WIN_REG_VIEW_DEFAULT,
                              WIN_REG_SZ, value.c_str(), static_cast<uint32_t>((value.size() + 1) * 2)),
              0);
  }

 private:
  wintest::TempDir m_dir;
};

}  // namespace qvMiscTesting
