// The string filter's history (kinds, load, save without prefixes, "Clear History"), its type
// buttons, the picker's default titles and the next selected feature.
#include "MicroStation/Tools/toolsFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Tools/toolsTestLists.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Checks the filter's history through real files in temporary folders, then the type buttons, the
// picker's titles and the search for a selected feature. The history tests load a list, add texts,
// save it and load it again, comparing whole columns so that the order of rows and the two marker
// rows are tested too. The folder function is shared state, so the test that hands one over also
// takes it back.
std::vector<std::u16string> rows(ListModelP model) { return toolsTest::columnTexts(model, 0, true); }

// The folder function is a plain function pointer without a context argument, so the running test
// passes its temporary folder through this variable.
rt::testing::TempDir* gDir = nullptr;

int cacheInto(WCharP path, WCharCP name, WCharCP extension) {
  const std::u16string p = gDir->win() + u"\\" + name + u"." + extension;
  // One character more than the size is copied, to include the terminating zero.
  std::char_traits<char16_t>::copy(path, p.c_str(), p.size() + 1);
  return 0;
}

TEST(StringFilterHistory, KindsAndPaths) {
  struct Case {
    int id;
    const char16_t* kind;
  } cases[] = {{1, u"FTE"}, {30, u"Conform"}, {64, u"SelectFeature"}, {400, u"Draft"}, {429, u"Draft"}, {31, u"Unknown"}};
  for (Case c : cases) EXPECT_EQ(std::u16string(toolsFilter_getKind(c.id)), c.kind) << c.id;
  rt::testing::TempDir dir;
  gDir = &dir;
  WChar path[1024];
  // Has to come before the hand-over below, as it tests the refusal when no folder is known.
  EXPECT_EQ(toolsFilter_getHistoryPathById(path, 30), kError) << "no cache folder handed over";
  toolsFilter_setCacheFolder(&cacheInto);
  ASSERT_EQ(toolsFilter_getHistoryPathById(path, 64), 0);
  // Only the file name is compared, since the temporary folder in front of it differs.
  EXPECT_NE(std::u16string(path).find(u"SelectFeature_StringFilterHistory.txt"), std::u16string::npos);
  EXPECT_EQ(toolsFilter_getHistoryPathById(path, 0), kError);
  // Taken back before gDir is cleared, so no later path request can reach cacheInto with a null
  // folder.
  toolsFilter_setCacheFolder(nullptr);
  gDir = nullptr;
}

TEST(StringFilterHistory, SavedWithoutPrefixesAndReadBack) {
  rt::testing::TempDir dir;
  const std::u16string path = dir.win("Conform_StringFilterHistory.txt");
  ListModelP history = toolsFilter_loadHistory(path.c_str());
  EXPECT_EQ(rows(history), (std::vector<std::u16string>{u"-", u"Clear History"})) << "no file yet";
  // Each text is inserted at row 0, so the list reads "wall, east", "kerb line", "kerb" and then
  // the marker rows.
  for (const char16_t* text : {u"kerb", u"kerb line", u"wall, east"}) {
    ListRowP row = mdlListRow_create(history);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), text, false);
    mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, 0), text);
    mdlListModel_insertRow(history, row, 0);
  }
  ASSERT_EQ(toolsFilter_saveHistory(history, path.c_str()), 0);
  // Saving has removed the marker rows from this list, so the check goes on with one newly read
  // from the file.
  mdlListModel_destroy(history, true);
  history = toolsFilter_loadHistory(path.c_str());
  EXPECT_EQ(rows(history), (std::vector<std::u16string>{u"wall, east", u"kerb line", u"-", u"Clear History"}))
      << "the prefix 'kerb' is dropped; the separator survives in quotes";

  WChar text[64] = u"x";
  ASSERT_EQ(toolsFind_readHistoryRow(history, 1, text, 63), 0);
  EXPECT_EQ(std::u16string(text), u"kerb line");
  // Row 3 is "Clear History": the call succeeds, empties the text and leaves just the two marker
  // rows.
  ASSERT_EQ(toolsFind_readHistoryRow(history, 3, text, 63), 0);
  EXPECT_EQ(std::u16string(text), u"");
  EXPECT_EQ(rows(history), (std::vector<std::u16string>{u"-", u"Clear History"}));
  // Two rows are left, so row 5 lies outside the list.
  EXPECT_EQ(toolsFind_readHistoryRow(history, 5, text, 63), kError);
  mdlListModel_destroy(history, true);
}

TEST(StringFilter, TypeButtons) {
  EXPECT_EQ(toolsFilter_applyTypeButton(7, TOOLSFILTER_ButtonAll), 2015);
  EXPECT_EQ(toolsFilter_applyTypeButton(7, TOOLSFILTER_ButtonNone), 0);
  EXPECT_EQ(toolsFilter_applyTypeButton(2015, TOOLSFILTER_ButtonInvert), 0);
  // 2015 without its lowest bit is 2014, so a type that was on goes off and the others come on.
  EXPECT_EQ(toolsFilter_applyTypeButton(1, TOOLSFILTER_ButtonInvert), 2014);
}

TEST(FeaturePicker, DefaultTitlesAndTheNextSelected) {
  EXPECT_EQ(std::u16string(toolsFeature_getDefaultTitle(true, true)), u"Select a Feature");
  EXPECT_EQ(std::u16string(toolsFeature_getDefaultTitle(true, false)), u"Select a Group");
  EXPECT_EQ(std::u16string(toolsFeature_getDefaultTitle(false, true)), u"Select Features");
  EXPECT_EQ(std::u16string(toolsFeature_getDefaultTitle(false, false)), u"Select Groups");

  // The star marks a feature as selected: "b" lies inside group "G" and "c" stands after the
  // group.
  QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build("T\n  G/\n    a\n    b*\n  c*\n");
  auto record = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  // A known text in the record shows whether the call has filled it.
  std::strcpy(record->name, "untouched");
  QVLIB_SYMBOLOGYFEATURE* found = toolsFeature_getNextSelected(record.get(), tree);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->options.name, "b") << "depth first";
  EXPECT_STREQ(record->name, "b");
  // Both marks are removed by hand, because the search leaves them in place; only then can it find
  // nothing.
  found->flags &= ~FEATURE_FLAG_Selected;
  featureTest::find(tree, "c")->flags &= ~FEATURE_FLAG_Selected;
  // Written again, as the first call has put "b" into the record.
  std::strcpy(record->name, "untouched");
  EXPECT_EQ(toolsFeature_getNextSelected(record.get(), tree), nullptr);
  EXPECT_STREQ(record->name, "untouched");
  EXPECT_EQ(toolsFeature_getNextSelected(record.get(), nullptr), nullptr);
  featureTable_destroyList(&tree);
}

}  // namespace
