#include "qvText/qvText.h"

#include <gtest/gtest.h>

#include <string>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"

namespace {

void activateWithFonts() {
  dgnTest::FileBuilder fb(u"fonts.dgn");
  auto& fonts = fb.File().Tables().fonts;
  fonts.push_back({3, WString(u"Arial"), DgnFontType_TrueType});
  fonts.push_back({1, WString(u"WORKING"), DgnFontType_Resource});
  fb.Activate();
}

TEST(qvTextFont, NamesComeFromTheModelsFontMapAndNumbersOtherwise) {
  WChar name[256] = u"junk";
  EXPECT_EQ(qvText_getFontNameFromNum(name, 3, nullptr), 32768) << "no active model";
  EXPECT_EQ(std::u16string(name), u"3");

  activateWithFonts();
  struct Case {
    UInt32 number;
    int status;
    const char16_t* text;
  } cases[] = {
      {3, 0, u"Arial"},
      {1, 0, u"WORKING"},
      {0, 32768, u"0"},
      {65534, 32768, u"65534"},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(qvText_getFontNameFromNum(name, c.number, mdlModelRef_getActive()), c.status) << c.number;
    EXPECT_EQ(std::u16string(name), c.text);
  }
  EXPECT_EQ(qvText_getFontNameFromNum(name, 1, nullptr), 0) << "a null model means the active one";
  EXPECT_EQ(qvText_getFontNameFromNum(nullptr, 1, nullptr), 32768);
}

}  // namespace
