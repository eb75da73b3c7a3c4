/*
 * Checks how fonts are looked up by name, number and type, how new numbers are handed out, and how
 * the font name list is built. The tests describe a small design file with a FileBuilder, then
 * query it through a DgnFontNumMap, through DgnFontManager's static functions or through the list
 * model call. Numbers assigned through the map end up in the file's own font table, so the tests
 * also read that table to see what was or was not added. Several expectations rest on the system
 * fonts, among which Arial must be a TrueType font and "Lost Font" must be missing.
 */
#include "host/font/DgnFontManager.h"

#include <gtest/gtest.h>

#include <string>

#include "host/dgn/mdlModelRef.h"
#include "host/font/NameListRows.h"
#include "host/listmodel/ListModel.h"
#include "host/testing/DgnFixture.h"

namespace {

TEST(DgnFontManager, LookupsHonourTheTypeFilterAndIgnoreCase) {
  dgnTest::FileBuilder fb(u"fonts.dgn");
  fb.Font(1, u"WORKING", DgnFontType_Resource).Font(256, u"romans", DgnFontType_Shx);
  fb.Font(257, u"bigfont", DgnFontType_ShxBig).Font(1024, u"Arial", DgnFontType_TrueType);
  fb.Font(1025, u"Lost Font", DgnFontType_TrueType);
  DgnFontNumMap map(fb.File());

  // The same entry, 1024, is found in lower case without a filter but hidden by the SHX filter,
  // since the only Arial in the map is TrueType.
  EXPECT_EQ(map.FindByName(u"arial")->number, 1024u);
  EXPECT_EQ(map.FindByName(u"Arial", DGNFONT_FILTER_SHX), nullptr);
  // Toolkit type 1 lets the ShxBig entry 257 through, while toolkit type 0 shuts out the Shx entry
  // 256.
  EXPECT_EQ(map.FindByName(u"BIGFONT", DgnFontManager::FilterForToolkitType(1))->number, 257u);
  EXPECT_EQ(map.FindByName(u"romans", DgnFontManager::FilterForToolkitType(0)), nullptr);
  EXPECT_EQ(map.FindByName(u""), nullptr);
  EXPECT_EQ(map.FindByNumber(256)->name, u"romans");
  EXPECT_EQ(map.FindByNumber(2), nullptr);

  EXPECT_TRUE(DgnFontManager::IsPresent(*map.FindByNumber(1024)));
  EXPECT_FALSE(DgnFontManager::IsPresent(*map.FindByNumber(1025))) << "not a system font";
  // This entry is built by hand and is in no map. Arial does exist as a system font, so the type
  // alone makes the check fail.
  DgnFontEntry wrongType{9, WString(u"Arial"), DgnFontType_Shx};
  EXPECT_FALSE(DgnFontManager::IsPresent(wrongType)) << "present means same name and type";
}

TEST(DgnFontManager, NewNumbersComeFromTheGroupOfTheFontType) {
  dgnTest::FileBuilder fb(u"assign.dgn");
  // One TrueType and one resource font are seeded, so the next free numbers in those groups are
  // 1025 and 2. Shx and ShxBig fonts draw from one shared group: romans takes 256 and bigfont the
  // next number, 257.
  fb.Font(1024, u"Arial", DgnFontType_TrueType).Font(1, u"STANDARD", DgnFontType_Resource);
  DgnFontNumMap map(fb.File());
  struct Case {
    WCharCP name;
    int type;
    UInt32 number;
  } cases[] = {
      {u"Arial", DgnFontType_TrueType, 1024},     // already in the map
      {u"Verdana", DgnFontType_TrueType, 1025},
      {u"romans", DgnFontType_Shx, 256},
      {u"bigfont", DgnFontType_ShxBig, 257},
      {u"WORKING", DgnFontType_Resource, 2},
      {u"verdana", DgnFontType_TrueType, 1025},   // assigned once
  };
  // The cases share one map and must run in this order, since each expected number depends on the
  // assignments before it.
  for (Case const& c : cases) {
    UInt32 n = 0;
    ASSERT_EQ(map.GetOrAssignNumber(&n, c.name, c.type, true), DGN_SUCCESS) << c.number;
    EXPECT_EQ(n, c.number) << c.number;
  }
  // Two seeded fonts plus Verdana, romans, bigfont and WORKING make six; Arial and the second
  // verdana were found, not added.
  EXPECT_EQ(fb.File().Tables().fonts.size(), 6u);
  // The 7 is a marker: a refused request must leave the caller's number as it was.
  UInt32 n = 7;
  EXPECT_EQ(map.GetOrAssignNumber(&n, u"Courier New", DgnFontType_TrueType, false), DGN_ERROR);
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(map.GetOrAssignNumber(&n, u"", DgnFontType_TrueType, true), DGN_ERROR);
  EXPECT_EQ(fb.File().Tables().fonts.size(), 6u);
}

TEST(DgnFontManager, FullGroupRefusesANewFont) {
  dgnTest::FileBuilder fb(u"full.dgn");
  // Takes all the resource numbers, 1 to 255. The repeated name does no harm here, because only
  // the numbers have to be used up.
  for (UInt32 n = 1; n <= 255; ++n) fb.Font(n, u"STANDARD", DgnFontType_Resource);
  UInt32 n = 0;
  // FANCY matches no entry and so needs a new number; the request must fail rather than run on
  // into 256, where the Shx numbers start.
  EXPECT_EQ(DgnFontNumMap(fb.File()).GetOrAssignNumber(&n, u"FANCY", DgnFontType_Resource, true), DGN_ERROR);
}

TEST(DgnFontManager, DefaultTrueTypeFontIsAssignedInTheFile) {
  dgnTest::FileBuilder fb(u"default.dgn");
  EXPECT_EQ(DgnFontManager::GetDefaultTrueTypeFont().type, DgnFontType_TrueType);
  UInt32 n = 0;
  // The file starts without fonts, so this call has to add the default font itself, and the table
  // and FindFont checks below rely on that entry.
  ASSERT_EQ(DgnFontManager::GetDefaultTrueTypeFontNumber(fb.File(), &n), DGN_SUCCESS);
  EXPECT_EQ(n, 1024u);
  EXPECT_EQ(fb.File().Tables().fonts.at(0).name, DgnFontManager::GetDefaultTrueTypeFont().name);
  fb.Activate();
  EXPECT_EQ(DgnFontManager::FindFont(mdlModelRef_getActive(), 1024)->name, u"Arial");
  EXPECT_EQ(DgnFontManager::FindFont(nullptr, 1024), nullptr);
}

}  // namespace

namespace {

TEST(DgnFontManager, FontNameListIsSortedAndCanAddTheSystemFonts) {
  dgnTest::FileBuilder fb(u"list.dgn");
  // The fonts are added out of name order. The expected order ignores case: a plain character
  // comparison would put arial last, after STANDARD and Verdana.
  fb.Font(1024, u"Verdana").Font(1, u"STANDARD", DgnFontType_Resource).Font(1025, u"arial");
  ListModelP list = mdlText_getFontNameListModel(fb.Model().Ref(), FONTLIST_MapOnly);
  ASSERT_NE(list, nullptr);
  std::vector<std::pair<std::u16string, Int64>> expected = {{u"arial", 1025}, {u"STANDARD", 1}, {u"Verdana", 1024}};
  EXPECT_EQ(dgnNameList::readRows(list), expected);
  mdlListModel_destroy(list, true);
  list = mdlText_getFontNameListModel(fb.Model().Ref(), FONTLIST_WithSystem);
  // The counts match only if a font that is both in the map and on the system gets a single row.
  EXPECT_EQ(size_t(mdlListModel_getRowCount(list)), DgnFontManager::SystemFonts().size())
      << "the map's three are system fonts too";
  mdlListModel_destroy(list, true);
  EXPECT_EQ(mdlText_getFontNameListModel(nullptr, FONTLIST_MapOnly), nullptr);
}

}  // namespace
