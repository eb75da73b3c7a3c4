// Colour combos both ways, line-style names and numbers, level style labels, and combo
// histories saved to and loaded from a resource file.
#include "qvColour/qvColourCombo.h"

#include <gtest/gtest.h>

#include "host/dgn/mdlLevel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/color/mdlColor.h"
#include "host/dgn/mdlModelRef.h"
#include "host/resource/ResourceFile.h"
#include "host/resource/ResourceTypes.h"
#include "host/stringlist/StringList.h"
#include "host/testing/DgnFixture.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvColour/qvSymbFormat.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// These tests run the picker helpers against a real combo box: the dialog text below is registered
// and opened, and its one combo item is filled with rows or string lists. The fixture builds a
// file with two levels and a named line style, makes it active, opens the dialog and attaches a
// three-row colour list that it owns. Tests that build other lists detach that list first and put
// it back at the end, because qvComboBox_setListModel destroys the list it finds on the item.
// Histories go through a resource file in a temporary folder.
constexpr const char* kDialog = R"({"title": "Pickers", "extent": [0, 0, 200, 100], "items": [
  {"type": "cmbo", "id": 1, "extent": [10, 10, 100, 12]}]})";

class ComboTest : public ::testing::Test {
 protected:
  MSDialogP db = nullptr;
  RawItemHdr* combo = nullptr;
  ListModelP colours = nullptr;
  LevelId walls = 0, dashed = 0;
  // The order matters: the session and dialog manager are reset first, and the file is made active
  // before the dialog opens, so that mdlModelRef_getActive gives the tests this file's model.
  void SetUp() override {
    dgnHost_resetSession();
    dialogMgr_reset();
    dgnTest::FileBuilder fb(u"pickers.dgn");
    // Walls has colour 3 and line style 2, which later tests meet as the RGB of table[3] and the
    // label "(2) ". Dashed uses style 9, which the file names Border, so its label shows a name
    // instead of a number.
    walls = fb.Level(u"Walls", 3, 0, 2);
    dashed = fb.Level(u"Dashed", 0, 0, 9);
    fb.LineStyle(9, u"Border");
    fb.Activate();
    Utf8CP error = nullptr;
    ASSERT_EQ(0, dialogMgr_registerDefinition(710, kDialog, &error)) << error;
    db = mdlDialog_open(nullptr, 710);
    ASSERT_NE(nullptr, db);
    // The raw item is looked up in the open dialog and is of use only while db stays open.
    combo = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, 1, 0)->rawItemP;
    // Rows: ByLevel, colour 3, and the extended colour (255,128,0).
    colours = mdlListModel_create(1);
    // The low bytes FF, 80 and 00 of the last value are 255, 128 and 0, the same RGB as its text.
    // The two must agree, because an extended colour is found through the row showing its
    // "(r,g,b)".
    struct Row {
      UInt32 value;
      WCharCP text;
    } rows[] = {{QVCOLOUR_ByLevel, u"ByLevel"}, {3, u"3"}, {0x01FF8000u, u"(255,128,0)"}};
    for (Row const& r : rows) {
      ListRowP row = mdlListRow_create(colours);
      ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
      // ByLevel goes into the cell as -1, the same 32 bits as 0xFFFFFFFF.
      mdlListCell_setLongValue(cell, Int32(r.value));
      mdlListCell_setDisplayText(cell, r.text);
      mdlListModel_addRow(colours, row);
    }
    mdlDialog_comboBoxSetListModelP(combo, colours);
  }
  void TearDown() override {
    // The dialog goes before the list, so the combo box is gone by the time its rows are
    // destroyed.
    if (db) mdlDialog_closeDialog(db);
    mdlListModel_destroy(colours, true);
    dialogMgr_reset();
    dgnHost_resetSession();
  }
  // Sets the item's value directly, whether or not a row has it; the colour test uses this for a
  // value that no row shows. A failed ASSERT leaves only this helper, not the calling test.
  void setValue(UInt32 v) {
    ValueDescr value{};
    value.formatType = VALUEFORMAT_Long;
    value.value.uLong = v;
    ASSERT_EQ(0, mdlDialog_rItemValueSet(combo, &value, false));
  }
};

TEST_F(ComboTest, ColoursTravelBetweenElementAndCombo) {
  DgnModelRefP model = mdlModelRef_getActive();
  RgbColorDef table[256];
  // The expected RGBs come from the model's own table, so the test does not depend on particular
  // colours in it.
  ASSERT_EQ(0, mdlColor_getColorTable(table, model));

  setValue(3);
  UInt32 colour = 0;
  RgbColorDef rgb{};
  ASSERT_EQ(0, qvColour_getElementColorFromCombo(&colour, &rgb, combo, &walls, model));
  EXPECT_EQ(3u, colour);
  EXPECT_EQ(table[3].red, rgb.red);
  EXPECT_EQ(table[3].blue, rgb.blue);

  setValue(0x01FF8000u);
  // An extended value is resolved to its RGB first and then to the element colour the file uses
  // for that RGB. The expected colour is therefore computed from rgb below instead of being
  // compared with the combo value.
  ASSERT_EQ(0, qvColour_getElementColorFromCombo(&colour, &rgb, combo, nullptr, model));
  EXPECT_EQ(255, rgb.red);
  EXPECT_EQ(128, rgb.green);
  EXPECT_EQ(0, rgb.blue);
  UInt32 expected = 0;
  ASSERT_EQ(0, mdlColor_rawColorFromRGBColor(&expected, &rgb, model));
  EXPECT_EQ(expected, colour);

  setValue(QVCOLOUR_ByLevel);
  // The element colour stays ByLevel; only the RGB is resolved, through Walls.
  ASSERT_EQ(0, qvColour_getElementColorFromCombo(&colour, &rgb, combo, &walls, model));
  EXPECT_EQ(QVCOLOUR_ByLevel, colour);
  EXPECT_EQ(table[3].green, rgb.green);   // the level's colour 3
  setValue(QVCOLOUR_ByCell);
  EXPECT_EQ(0, qvColour_getElementColorFromCombo(&colour, nullptr, combo, nullptr, model));
  EXPECT_EQ(QVCOLOUR_ByCell, colour);
  // With both outputs null nothing can be written, and that counts as failure.
  EXPECT_EQ(kError, qvColour_getElementColorFromCombo(nullptr, nullptr, combo, nullptr, model));
  setValue(0x01000001u);   // no row shows it
  EXPECT_EQ(kError, qvColour_getElementColorFromCombo(&colour, &rgb, combo, nullptr, model));

  UInt32 comboValue = 0;
  // The way back: the extended colour is found by its row's text, while 7 is returned as it is
  // although the list has no row for it.
  ASSERT_EQ(0, qvColour_getComboValueFromElementColor(&comboValue, &rgb, 0x01FF8000u, combo, model));
  EXPECT_EQ(0x01FF8000u, comboValue);
  ASSERT_EQ(0, qvColour_getComboValueFromElementColor(&comboValue, nullptr, 7, combo, model));
  EXPECT_EQ(7u, comboValue);
  EXPECT_EQ(kError, qvColour_getComboValueFromElementColor(&comboValue, nullptr, 0x01000001u, combo, model));
  // The model is required even for an index such as 7, which needs no row.
  EXPECT_EQ(kError, qvColour_getComboValueFromElementColor(&comboValue, nullptr, 7, combo, nullptr));
}

TEST_F(ComboTest, LineStyleNamesNumbersAndLevelLabels) {
  DgnModelRefP model = mdlModelRef_getActive();
  // Style 12 has no name in the file: the buffer still receives "12" for display, and only the
  // status tells that it is not a name.
  struct Name {
    Int32 number;
    WCharCP name;
    int status;
  } names[] = {{QVLINESTYLE_ByLevel, u"ByLevel", 0}, {QVLINESTYLE_ByCell, u"ByCell", 0}, {5, u"5", 0},
               {9, u"Border", 0}, {12, u"12", kError}};
  for (auto const& n : names) {
    // Room for the longest name of 64 characters and its terminator.
    WChar text[65] = {};
    EXPECT_EQ(n.status, qvLineStyle_getNameFromNumber(text, n.number, model));
    EXPECT_EQ(std::u16string(n.name), text);
  }
  char narrow[65] = {};
  EXPECT_EQ(0, qvLineStyle_getNameFromNumberA(narrow, 9, model));
  EXPECT_STREQ("Border", narrow);

  // Names match without regard to case, and "3 dashes" is read by its leading digit. The result -1
  // covers "0", an unknown name and null alike, so a caller cannot tell these apart.
  struct Number {
    WCharCP name;
    Int32 number;
  } numbers[] = {{u"ByLevel", QVLINESTYLE_ByLevel}, {u"bycell", QVLINESTYLE_ByCell}, {u"3 dashes", 3},
                 {u"border", 9}, {u"0", -1}, {u"Nothing", -1}, {nullptr, -1}};
  for (auto const& n : numbers) EXPECT_EQ(n.number, qvLineStyle_getNumberFromName(n.name, model, false));
  EXPECT_TRUE(qvLineStyle_isContinuous(u"Continuous"));
  // Unlike the name lookup above, this comparison is case-sensitive.
  EXPECT_FALSE(qvLineStyle_isContinuous(u"continuous"));

  char label[32];
  ASSERT_EQ(0, qvLevel_getStyleByLevelName(label, u"ByLevel", u"Walls", 32, model));
  EXPECT_STREQ("(2) ByLevel", label);
  ASSERT_EQ(0, qvLevel_getStyleByLevelName(label, u"ByLevel", u"Dashed", 32, model));
  EXPECT_STREQ("Border  ByLevel", label);
  // An unknown level is labelled as style 0 instead of failing. The size of 6 counts the
  // terminator, so "(0) ByLevel" is cut to the five characters "(0) B".
  ASSERT_EQ(0, qvLevel_getStyleByLevelName(label, u"ByLevel", u"Missing", 6, model));
  EXPECT_STREQ("(0) B", label);
  EXPECT_EQ(kError, qvLevel_getStyleByLevelName(label, u"ByLevel", nullptr, 32, model));

  // A registered formatter answers instead of the defaults.
  QVSymbFormatters f{[](WCharCP t) { return t && t[0] == u'*'; }, nullptr};
  qvSymbFormat_register(&f);
  EXPECT_EQ(QVLINESTYLE_ByLevel, qvLineStyle_getNumberFromName(u"*", model, false));
  // Taking the formatter away brings the defaults back, under which "*" is no style name.
  qvSymbFormat_register(nullptr);
  EXPECT_EQ(-1, qvLineStyle_getNumberFromName(u"*", model, false));
}

TEST_F(ComboTest, PickerListsStartWithTheirFixedRows) {
  DgnModelRefP model = mdlModelRef_getActive();
  // Reads the first rows of whatever list the combo box holds at the time of the call, as each
  // qvComboBox_setListModel replaces it. The texts are copied, so they outlive the list they came
  // from.
  auto texts = [&](int count) {
    std::vector<std::u16string> out;
    ListModelP list = mdlDialog_comboBoxGetListModelP(combo);
    for (int r = 0; r < count && r < mdlListModel_getRowCount(list); ++r) {
      WCharCP t = nullptr;
      mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(list, r, 0), &t);
      out.emplace_back(t ? t : u"");
    }
    return out;
  };
  mdlDialog_comboBoxSetListModelP(combo, nullptr);   // the fixture keeps its colour rows
  // Without create the result is the status of destroying the old list, and none is attached here.
  EXPECT_EQ(kError, qvComboBox_setListModel(db, combo, model, QVCOMBO_KIND_LineStyles, false, 1, nullptr));
  ASSERT_EQ(0, qvComboBox_setListModel(db, combo, model, QVCOMBO_KIND_LineStyles, true, 1, &walls));
  EXPECT_EQ((std::vector<std::u16string>{u"(2) ByLevel", u"ByCell", u"-", u"0"}), texts(4));
  EXPECT_EQ(12, mdlListModel_getRowCount(mdlDialog_comboBoxGetListModelP(combo)));   // 3 + 0-7 + Border
  ASSERT_EQ(0, qvComboBox_setListModel(db, combo, model, QVCOMBO_KIND_LineStyles, true, 1, nullptr));
  EXPECT_EQ((std::vector<std::u16string>{u"ByLevel", u"ByCell", u"-"}), texts(3));
  ASSERT_EQ(0, qvComboBox_setListModel(db, combo, model, QVCOMBO_KIND_TextStyles, true, 1, nullptr));
  EXPECT_EQ((std::vector<std::u16string>{u"Style (none)", u"-"}), texts(2));
  ASSERT_EQ(0, qvComboBox_setListModel(db, combo, model, QVCOMBO_KIND_Levels, true, 1, nullptr));
  std::vector<std::u16string> levels = texts(10);
  // This list has no fixed rows, so Walls may stand anywhere among those read.
  EXPECT_NE(levels.end(), std::find(levels.begin(), levels.end(), u"Walls"));
  EXPECT_EQ(kError, qvComboBox_setListModel(nullptr, combo, model, QVCOMBO_KIND_Levels, true, 1, nullptr));

  // The host's symbology lists: their fixed rows first, the kind's first flag deciding.
  struct Case {
    // The first case sets two flags: colours win over weights, giving 2 + 256 = 258 rows and not
    // the 2 + 32 = 34 of a weight list. Fills have "None" in front as well, hence 259.
    int kinds;
    std::vector<std::u16string> first;
    int rows;
  } cases[] = {
      {QVCOMBO_KIND_Colours | QVCOMBO_KIND_Weights, {u"ByLevel", u"ByCell", u"0"}, 258},
      {QVCOMBO_KIND_Fills, {u"None", u"ByLevel", u"ByCell", u"0"}, 259},
      {QVCOMBO_KIND_Weights, {u"ByLevel", u"ByCell", u"0"}, 34},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.kinds);
    ASSERT_EQ(0, qvComboBox_setListModel(db, combo, model, c.kinds, true, 1, &walls));
    EXPECT_EQ(c.first, texts(int(c.first.size())));
    EXPECT_EQ(c.rows, mdlListModel_getRowCount(mdlDialog_comboBoxGetListModelP(combo)));
  }
  ASSERT_EQ(0, qvComboBox_setListModel(db, combo, model, QVCOMBO_KIND_DimStyles, true, 1, nullptr));
  EXPECT_NE(nullptr, mdlDialog_comboBoxGetListModelP(combo));
  EXPECT_EQ(0, qvComboBox_setListModel(db, combo, model, 0, false, 1, nullptr));   // destroys it
  // The built list was destroyed just above, so attaching the fixture's rows leaves no list
  // without an owner.
  mdlDialog_comboBoxSetListModelP(combo, colours);
}

TEST_F(ComboTest, SynchronisingResolvesTheByLevelRowThroughTheLevel) {
  DgnModelRefP model = mdlModelRef_getActive();
  // Field 0 of the cell holds the resolved value and field 1 whether a level resolved it. The mark
  // is needed because a level's value may itself be 0, which would look like an unresolved row.
  // Both start at -1, so a read that sets nothing matches no expectation.
  auto byLevel = [&](int row) {
    Int64 value = -1, mark = -1;
    ListCellP cell = mdlListModel_getCellAtIndexes(mdlDialog_comboBoxGetListModelP(combo), row, 0);
    mdlListCell_getInfoField(cell, 0, &value);
    mdlListCell_getInfoField(cell, 1, &mark);
    return std::pair<Int64, Int64>{value, mark};
  };
  UInt32 colour = 0, weight = 0;
  Int32 style = 0;
  // The expected values are asked from the level itself; null is passed for the outputs not
  // wanted.
  mdlLevel_getSymbology(&colour, &style, &weight, nullptr, nullptr, nullptr, nullptr, model, walls);
  mdlDialog_comboBoxSetListModelP(combo, nullptr);   // the fixture keeps its colour rows
  struct Case {
    int kinds;
    Int64 value;
  } cases[] = {{QVCOMBO_KIND_Colours, colour}, {QVCOMBO_KIND_LineStyles, style}, {QVCOMBO_KIND_Weights, weight}};
  for (auto const& c : cases) {
    SCOPED_TRACE(c.kinds);
    // Built without a level, so the ByLevel row starts unresolved and the change below can only
    // come from synchronising.
    ASSERT_EQ(0, qvComboBox_setListModel(db, combo, model, c.kinds, true, 1, nullptr));
    EXPECT_EQ((std::pair<Int64, Int64>{0, 0}), byLevel(0));
    EXPECT_EQ(0, qvComboBox_synchroniseByLevel(db, combo, model, c.kinds, &walls));
    EXPECT_EQ((std::pair<Int64, Int64>{c.value, 1}), byLevel(0));
    LevelId invalid = 999;
    // An invalid level is no error: it takes the earlier resolution back, so the row does not keep
    // showing the values of Walls.
    EXPECT_EQ(0, qvComboBox_synchroniseByLevel(db, combo, model, c.kinds, &invalid));   // counts as none
    EXPECT_EQ((std::pair<Int64, Int64>{0, 0}), byLevel(0));
  }
  // No flag, or a flag of another kind than the list's: nothing done.
  EXPECT_EQ(kError, qvComboBox_synchroniseByLevel(db, combo, model, 0, &walls));
  EXPECT_EQ(kError, qvComboBox_synchroniseByLevel(db, combo, model, QVCOMBO_KIND_LineStyles, &walls));   // a weight list
  EXPECT_EQ(0, qvComboBox_setListModel(db, combo, model, 0, false, 1, nullptr));
  mdlDialog_comboBoxSetListModelP(combo, colours);
}

TEST_F(ComboTest, NameQueriesAndTheBackgroundOfTheFirstViewOn) {
  LineStyleNameInfo info{};
  // The name is matched without regard to case, and info returns the spelling stored in the file.
  ASSERT_EQ(0, qvLineStyle_nameQuery(&info, u"border", nullptr, 0));
  EXPECT_EQ(9, info.number);
  EXPECT_EQ(std::u16string(u"Border"), info.name);
  EXPECT_NE(0, qvLineStyle_nameQuery(nullptr, u"Dots", nullptr, 0));

  BSIColorDescr grey{{128, 128, 128}, -1}, blue{{0, 0, 255}, 1};
  // Views 2 and 3 get different colours so that the result shows which view was picked: grey once
  // 0 and 1 are off, blue once 2 is off too.
  mdlView_setBackgroundColor(2, &grey);
  mdlView_setBackgroundColor(3, &blue);
  mdlView_turnOn(0, false);
  mdlView_turnOn(1, false);
  EXPECT_EQ(128, qvColour_getCurrentBackgroundCD()->rgb.red);
  mdlView_turnOn(2, false);
  EXPECT_EQ(255, qvColour_getCurrentBackgroundCD()->rgb.blue);
  for (int v = 0; v < MAX_VIEWS; ++v) mdlView_turnOn(v, false);
  // With every view off the host's own default descriptor is returned, compared here by address.
  EXPECT_EQ(mdlColorDescr_getDefaultBackground(), qvColour_getCurrentBackgroundCD());
  dgnHost_resetViews();
}

TEST_F(ComboTest, TheHistoryKeepsTheFirstNineteenAndTheLast) {
  rt::testing::TempDir dir;
  std::u16string path = dir.win("settings.rsc");
  // The file has to exist beforehand, as saving does not create one.
  ASSERT_EQ(0, mdlResource_createFile(path.c_str()));

  // Nothing saved yet: a blank first entry only.
  qvComboBox_loadStringListFromRscFile(path.c_str(), combo, 12);
  ASSERT_NE(nullptr, mdlDialog_comboBoxGetStrListP(combo));
  EXPECT_EQ(1, mdlStringList_size(mdlDialog_comboBoxGetStrListP(combo)));

  // 25 typed entries, with and without the blank first entry a loaded history starts with:
  // the first 19 members and the last are kept, then the blank one is dropped.
  struct Case {
    // Without a blank entry the first 19 members are A to S, and with Y that makes 20, S at index
    // 18. With one, the first 19 are the blank and A to R; adding Y and dropping the blank leaves
    // 19, with Y at index 18.
    bool blankFirst;
    int size;
    WCharCP at18;
  } cases[] = {{false, 20, u"entry S"}, {true, 19, u"entry Y"}};
  for (auto const& c : cases) {
    StringListP typed = mdlStringList_create(0, 1);
    int first = 0, offset = c.blankFirst ? 1 : 0;
    // All members are inserted at once and then filled by index; offset leaves member 0 for the
    // blank entry.
    mdlStringList_insertMember(&first, typed, -1, 25 + offset);
    if (c.blankFirst) mdlStringList_setMember(typed, 0, u"", nullptr);
    // '@' precedes 'A', so i from 1 to 25 gives "entry A" to "entry Y".
    for (int i = 1; i <= 25; ++i)
      mdlStringList_setMember(typed, i - 1 + offset, (u"entry " + std::u16string(1, char16_t(u'@' + i))).c_str(), nullptr);
    mdlDialog_comboBoxSetStrListP(combo, typed, 1);
    qvComboBox_saveStringListToRscFile(path.c_str(), combo, 12);
    // Saving also takes the list off the combo box, so each case starts with a fresh one.
    EXPECT_EQ(nullptr, mdlDialog_comboBoxGetStrListP(combo));

    RscFileHandle file = nullptr;
    // The saved list is read straight from the file, because qvComboBox_loadStringListFromRscFile
    // would add a blank entry and hide whether saving dropped it.
    ASSERT_EQ(0, mdlResource_openFile(&file, path.c_str(), RSC_READONLY));
    StringListP saved = mdlStringList_loadResource(file, 12);
    mdlResource_closeFile(file);
    ASSERT_NE(nullptr, saved);
    ASSERT_EQ(c.size, mdlStringList_size(saved));
    WCharCP text = nullptr;
    mdlStringList_getMember(&text, nullptr, saved, 0);
    EXPECT_EQ(std::u16string(u"entry A"), text);
    mdlStringList_getMember(&text, nullptr, saved, 18);
    EXPECT_EQ(std::u16string(c.at18), text);
    mdlStringList_getMember(&text, nullptr, saved, c.size - 1);
    EXPECT_EQ(std::u16string(u"entry Y"), text);
    // A list loaded directly belongs to the test, unlike one handed to the combo box.
    mdlStringList_destroy(saved);
  }
  WCharCP text = nullptr;

  // Resource 12 now holds the second case, as each save replaces the one before.
  qvComboBox_loadStringListFromRscFile(path.c_str(), combo, 12);
  StringListP loaded = mdlDialog_comboBoxGetStrListP(combo);
  ASSERT_EQ(20, mdlStringList_size(loaded));   // the blank entry and the 19 saved
  mdlStringList_getMember(&text, nullptr, loaded, 0);
  EXPECT_EQ(std::u16string(u""), text);

  // A missing file gives an empty history and a save into it changes nothing.
  qvComboBox_loadStringListFromRscFile(dir.win("none.rsc").c_str(), combo, 12);
  EXPECT_EQ(1, mdlStringList_size(mdlDialog_comboBoxGetStrListP(combo)));
  qvComboBox_saveStringListToRscFile(dir.win("none.rsc").c_str(), combo, 12);
}

TEST(qvImage, RGBEntriesOfAColourTable) {
  RgbColorDef table[257] = {};
  // Entry 0 is skipped: index 0 gives entry 1 and index 254 the last one reachable, 255. Index 255
  // goes back to entry 1 and not on to entry 256.
  EXPECT_EQ(&table[1], qvImage_getRGBEntryFromIndex(table, 0));
  EXPECT_EQ(&table[1], qvImage_getRGBEntryFromIndex(table, 255));
  EXPECT_EQ(&table[255], qvImage_getRGBEntryFromIndex(table, 254));
  EXPECT_EQ(nullptr, qvImage_getRGBEntryFromIndex(nullptr, 3));
}

}  // namespace
