// Test support of the dictionary files: a fixture that shows messages as recorded boxes in the
// C.UTF-8 locale, and the node count of a tree.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "MicroStation/Features/tree/feature.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"

namespace fileDictTest {

inline int countNodes(QVLIB_SYMBOLOGYFEATURE* first) {
  int n = 0;
  for (QVLIB_SYMBOLOGYFEATURE* r = first; r; r = r->next) n += 1 + countNodes(r->firstChild);
  return n;
}

class BoxFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_ALL, "C.UTF-8");
    dlgHost_reset();
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
  }
  void TearDown() override {
    errorMsg_setMode(nullptr);
    dlgHost_reset();
  }
  std::u16string box(int i) {
    DlgHostMessageBox b{};
    return dlgHost_getShownBox(i, &b) ? std::u16string(b.text) : std::u16string();
  }
  // Whether a box holding the text was shown.
  bool shown(std::u16string_view text) {
    for (int i = 0; i < dlgHost_shownCount(); ++i)
      if (box(i).find(text) != std::u16string::npos) return true;
    return false;
  }
};

}  // namespace fileDictTest
