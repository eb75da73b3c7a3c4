// List models built from texts, changed by membership, compared by value, and exported to and
// imported from text files.
#include "qvListObject/qvListModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dgn/mdlModelRef.h"
#include "host/itemtype/ItemTypes.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvFile/qvTextFile.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using Rows = std::vector<std::vector<std::u16string>>;

// Each row is filled while still detached and only then added to the model. Cells beyond the texts
// given stay unset, so no row may have more texts than columns. The caller owns the model and
// destroys it.
ListModelP modelOf(Rows const& rows, int columns) {
  ListModelP model = mdlListModel_create(columns);
  for (auto const& r : rows) {
    ListRowP row = mdlListRow_create(model);
    for (size_t c = 0; c < r.size(); ++c) mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, int(c)), r[c].c_str());
    mdlListModel_addRow(model, row);
  }
  return model;
}

// Every row's display texts (string values when asked).
Rows rowsOf(ListModelP model, bool display = true) {
  Rows out;
  for (int r = 0; r < mdlListModel_getRowCount(model); ++r) {
    std::vector<std::u16string> row;
    for (int c = 0; c < mdlListModel_getColumnCount(model); ++c) {
      ListCellP cell = mdlListModel_getCellAtIndexes(model, r, c);
      WCharCP t = nullptr;
      if (display)
        mdlListCell_getDisplayText(cell, &t);
      else if (mdlListCell_getStringValue(cell, &t) != 0)
        t = nullptr;
      // A null text becomes an empty string, so the expectations cannot tell an unset cell from
      // one holding an empty text.
      row.emplace_back(t ? t : u"");
    }
    out.push_back(row);
  }
  return out;
}

// Export and import share one file name in a directory that is new for each test. Cases in one
// test reuse that file in turn, so each helper closes it before returning.
class ListModelFiles : public ::testing::Test {
 protected:
  rt::testing::TempDir dir;
  std::u16string path() const { return dir.win("rows.txt"); }
  std::string exportText(ListModelP model, WCharCP separator, int const* widths, WCharCP special, WCharCP quote) {
    QVTextFile file{};
    EXPECT_EQ(0, qvTextFile_openExt(&file, path().c_str(), QVTEXTFILE_MODE_Write, true));
    EXPECT_EQ(0, qvListModel_exportToTextFileExt(&file, model, separator, widths, special, quote));
    // Closed before the bytes are read back, so that everything written is on disk by then.
    qvTextFile_close(&file);
    // The file's own line ends and byte-order mark aside.
    std::string bytes = rt::testing::readBytes(dir.file("rows.txt"));
    // rfind with position 0 tests the start of the text only, so the same three bytes further on
    // would be kept.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    std::string out;
    // Every carriage return goes, not just those at line ends; a cell containing one could not be
    // checked through this helper.
    for (char c : bytes)
      if (c != '\r') out += c;
    return out;
  }
  Rows importText(std::string const& text, int columns, WCharCP separators, int const* widths, bool keepEmpty,
                  bool display = true) {
    // The text is written as given, with bare line feeds and no byte-order mark, so the cases
    // control the exact input. Comment mark and quote are fixed below as # and the double quote.
    rt::testing::writeBytes(dir.file("rows.txt"), text);
    ListModelP model = mdlListModel_create(columns);
    QVTextFile file{};
    EXPECT_EQ(0, qvTextFile_openExt(&file, path().c_str(), QVTEXTFILE_MODE_Read, true));
    EXPECT_EQ(0, qvListModel_importFromTextFile(&file, model, columns, separators, u"#", widths, u"\"", keepEmpty,
                                                display));
    qvTextFile_close(&file);
    // The texts are copied out before the model is destroyed, because the cell getters hand out
    // pointers rather than strings.
    Rows rows = rowsOf(model, display);
    mdlListModel_destroy(model, true);
    return rows;
  }
};

// Every part gets a line feed, the last one too, matching an export where each row ends its line.
std::string lines(std::initializer_list<const char*> parts) {
  std::string out;
  for (const char* p : parts) out += std::string(p) + "\n";
  return out;
}

TEST_F(ListModelFiles, ExportQuotesOnlyCellsThatNeedItAndPadsFixedWidths) {
  // Widths pad but do not cut on export: "ab" is filled with three blanks to 5, while "wxyz" is
  // written whole although its width is 3. No separator is added between the two.
  int widths[] = {5, 3};
  struct Case {
    const char* name;
    Rows rows;
    WCharCP separator;
    int const* widths;
    std::string expected;
  } cases[] = {
      // Every cell, the last too, is followed by the separator; only the cell with a comma is quoted.
      {"separator", {{u"a", u"b,c"}, {u"e", u"d"}}, u",", nullptr, lines({"a,\"b,c\",", "e,d,"})},
      {"fixed widths", {{u"ab", u"wxyz"}}, nullptr, widths, lines({"ab   wxyz"})},
      {"special character", {{u"x#1", u"y"}}, nullptr, nullptr, lines({"\"x#1\" y "})},
      {"empty cell", {{u"", u"z"}}, u";", nullptr, lines({" ;z;"})},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    ListModelP model = modelOf(c.rows, 2);
    // The mark # and the quote are passed in every case, so a cell is quoted for containing either
    // the separator or #. With neither separator nor widths a blank follows each cell, and an
    // empty cell is written as one blank.
    EXPECT_EQ(c.expected, exportText(model, c.separator, c.widths, u"#", u"\""));
    mdlListModel_destroy(model, true);
  }
}

TEST_F(ListModelFiles, ImportSkipsCommentsAndBlankLinesAndSplitsFields) {
  // On import a width of n keeps n - 1 characters: 4 turns "Roadway" into "Roa", and 10 turns
  // "Surface water" into "Surface w". The separator still decides where a field ends.
  int widths[] = {4, 10};
  struct Case {
    const char* name;
    std::string text;
    WCharCP separators;
    int const* widths;
    bool keepEmpty;
    Rows expected;
  } cases[] = {
      {"blanks split two words", lines({"  Walls   Doors  "}), u" \t", nullptr, false, {{u"Walls", u"Doors"}}},
      {"comments and blank lines", lines({"# heading", "", "   \t ", "a,b # tail", "  #x,y"}), u",", nullptr, true,
       {{u"a", u"b"}}},
      {"quoted separator", lines({"\"1,5\",two"}), u",", nullptr, false, {{u"1,5", u"two"}}},
      {"widths cut fields", lines({"Roadway,Surface water"}), u",", widths, false, {{u"Roa", u"Surface w"}}},
      {"empty fields", lines({",", "x,"}), u",", nullptr, false, {{u"x", u""}}},
      {"empty fields kept", lines({","}), u",", nullptr, true, {{u"", u""}}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    // keepEmpty concerns only lines that have separators but no text, such as a lone comma. Blank
    // and comment lines are dropped even when it is true, and "x," survives when it is false
    // because one field has text.
    EXPECT_EQ(c.expected, importText(c.text, 2, c.separators, c.widths, c.keepEmpty));
  }
}

TEST_F(ListModelFiles, ARowWrittenWithSeparatorAndQuoteReadsBackUnchanged) {
  Rows rows = {{u"plain", u"with, comma"}, {u"x # y", u"# hash"}};
  ListModelP model = modelOf(rows, 2);
  // The special character must be the comment mark importText uses. It makes the export quote "x #
  // y" and "# hash"; unquoted, the import would cut them at the #. The separator after the last
  // cell must not produce a further field either.
  std::string text = exportText(model, u",", nullptr, u"#", u"\"");
  EXPECT_EQ(rows, importText(text, 2, u",", nullptr, false));
  mdlListModel_destroy(model, true);
}

TEST(qvListModel, ImportWithoutDisplayFlagSetsStringValues) {
  rt::testing::TempDir dir;
  rt::testing::writeBytes(dir.file("v.txt"), "one two\n");
  ListModelP model = mdlListModel_create(2);
  QVTextFile file{};
  ASSERT_EQ(0, qvTextFile_openExt(&file, dir.win("v.txt").c_str(), QVTEXTFILE_MODE_Read, true));
  // Widths, comment mark and quote may all be null; the line is then split at the separators
  // alone.
  ASSERT_EQ(0, qvListModel_importFromTextFile(&file, model, 2, u" ", nullptr, nullptr, nullptr, false, false));
  qvTextFile_close(&file);
  // Without the display flag the fields land in the string values and the display texts stay
  // empty, so a reader of such a model has to ask for the string values.
  EXPECT_EQ((Rows{{u"one", u"two"}}), rowsOf(model, false));
  EXPECT_EQ((Rows{{u"", u""}}), rowsOf(model, true));
  mdlListModel_destroy(model, true);
}

TEST(qvListModel, TokensFillRowsAcrossTheColumns) {
  // Three tokens over two columns give two rows, the second with its last cell empty. The blanks
  // around "Rivers" are trimmed, and the empty tokens after "Rails" take up no cell.
  ListModelP model = qvListModel_createFromStringAsList(u"Roads, Rivers ,Rails,,", u" ", u" ", nullptr, u",", u"\"",
                                                        2, nullptr);
  EXPECT_EQ((Rows{{u"Roads", u"Rivers"}, {u"Rails", u""}}), rowsOf(model));
  // The builder sets both the display text and the string value of a cell, so either way of
  // reading gives the token.
  EXPECT_EQ((Rows{{u"Roads", u"Rivers"}, {u"Rails", u""}}), rowsOf(model, false));
  mdlListModel_destroy(model, true);

  // The empty member is skipped instead of leaving an empty row: four members give three rows.
  WCharCP array[] = {u"a", u"", u"b", u"c"};
  model = qvListModel_createFromArray(array, 4, 1, nullptr);
  EXPECT_EQ((Rows{{u"a"}, {u"b"}, {u"c"}}), rowsOf(model));
  mdlListModel_destroy(model, true);

  // A null text still gives a model, with no rows, which the caller must destroy like any other.
  model = qvListObject_createFromStringAsList(nullptr, u",", nullptr, 0, 3, nullptr);
  ASSERT_NE(nullptr, model);
  EXPECT_EQ(0, mdlListModel_getRowCount(model));
  mdlListModel_destroy(model, true);
}

TEST(qvListModel, RowsAreDeletedByMembershipAndByPrefix) {
  struct Case {
    bool deleteMembers;
    Rows expected;
  } cases[] = {{true, {{u"Rails"}}}, {false, {{u"Roads"}, {u"rivers"}}}};
  for (auto const& c : cases) {
    ListModelP model = modelOf({{u"Roads"}, {u"rivers"}, {u"Rails"}}, 1);
    // Ignoring case and the blank after the comma, the list matches "Roads" and "rivers". Deleting
    // members therefore removes two rows, and deleting non-members removes only "Rails".
    int expectedDeleted = c.deleteMembers ? 2 : 1;
    EXPECT_EQ(expectedDeleted,
              qvListModel_deleteRowsByDisplayColumn(model, u"roads, Rivers", 0, u",", u" ", true, c.deleteMembers));
    EXPECT_EQ(c.expected, rowsOf(model));
    mdlListModel_destroy(model, true);
  }
  // "A" is a prefix of "A.B", and "A.B" of "A.B.C", so a chain shrinks to its longest text
  // whatever the row order. "X" is nobody's prefix and stays.
  ListModelP model = modelOf({{u"A.B.C"}, {u"A"}, {u"A.B"}, {u"X"}}, 1);
  EXPECT_EQ(0, qvListModel_deleteRowsByPrefix(model, 0));
  EXPECT_EQ((Rows{{u"A.B.C"}, {u"X"}}), rowsOf(model));
  // The error status also means that nothing was deleted: the second run finds no prefix left, and
  // column 1 does not exist in this model.
  EXPECT_EQ(kError, qvListModel_deleteRowsByPrefix(model, 0));
  EXPECT_EQ(kError, qvListModel_deleteRowsByPrefix(model, 1));
  mdlListModel_destroy(model, true);
}

TEST(qvListModel, TheColumnJoinsWithQuoteOrReplacement) {
  ListModelP model = modelOf({{u"a"}, {u"b,c"}, {u"d"}}, 1);
  struct Case {
    // Only the text containing the separator is quoted, or has its separator replaced. With
    // neither given, "b,c" goes in as it is, and the result can no longer be told from four
    // separate rows.
    WCharCP quote, replacement, expected;
  } cases[] = {{u"'", nullptr, u"a,'b,c',d"}, {nullptr, u";", u"a,b;c,d"}, {nullptr, nullptr, u"a,b,c,d"}};
  for (auto const& c : cases) {
    WCharP text = nullptr;
    EXPECT_EQ(0, qvListModel_getColumnAsString(&text, model, 0, u",", c.quote, c.replacement));
    EXPECT_EQ(std::u16string(c.expected), text);
    qvStringDynamic_free(&text);
  }
  WCharP* array = nullptr;
  int count = 0;
  EXPECT_EQ(0, qvListModel_getColumnAsArray(&array, model, 0, &count));
  ASSERT_EQ(3, count);
  // The array holds the plain cell texts, without the quoting or replacement of the joined form.
  EXPECT_EQ(std::u16string(u"b,c"), array[1]);
  // The texts are separate allocations reachable only through the array, so they are freed before
  // it.
  for (int i = 0; i < count; ++i) dlmSystem_mdlFree(array[i]);
  dlmSystem_mdlFree(array);
  mdlListModel_destroy(model, true);
}

TEST(qvListModel, SortByValueComparesLikeFormatsOnly) {
  ListModelP model = mdlListModel_create(1);
  // Adds a one-cell row whose value the given function sets, and returns the row so that the
  // comparison can be called on it directly. The pointer is good until the model is destroyed.
  auto row = [&](auto set) {
    ListRowP r = mdlListRow_create(model);
    set(mdlListRow_getCellAtIndex(r, 0));
    mdlListModel_addRow(model, r);
    return r;
  };
  ListRowP three = row([](ListCellP c) { mdlListCell_setLongValue(c, 3); });
  ListRowP twelve = row([](ListCellP c) { mdlListCell_setLongValue(c, 12); });
  ListRowP text = row([](ListCellP c) { mdlListCell_setStringValue(c, u"3", false); });
  ListRowP abc = row([](ListCellP c) { mdlListCell_setStringValue(c, u"abc", false); });
  // 3 sorts before 12, which shows a comparison as numbers; as texts "12" would come first.
  EXPECT_EQ(-1, qvListModel_sortByInternalValue(three, twelve, false, 0));
  EXPECT_EQ(1, qvListModel_sortByInternalValue(three, twelve, true, 0));
  // A number and a string compare as equal, even though both read as 3 here.
  EXPECT_EQ(0, qvListModel_sortByInternalValue(three, text, false, 0));
  EXPECT_GT(0, qvListModel_sortByInternalValue(text, abc, false, 0));
  // A column the rows do not have also gives 0, not an error.
  EXPECT_EQ(0, qvListModel_sortByInternalValue(three, twelve, false, 4));
  mdlListModel_destroy(model, true);
}

TEST(qvListModel, SearchFindsTextsIgnoringCaseOrInfoFields) {
  ListModelP model = modelOf({{u"Roads", u"1"}, {u"Rivers", u"2"}}, 2);
  mdlListCell_setInfoField(mdlListModel_getCellAtIndexes(model, 1, 1), 0, 77);
  int row = -1, column = -1;
  // -1 as last row or column means up to the end. With exact false, "rivers" finds "Rivers"; the
  // same search with exact true fails below.
  EXPECT_EQ(0, qvListModel_search(model, u"rivers", nullptr, 0, 0, -1, 0, -1, false, &row, &column));
  EXPECT_EQ(1, row);
  EXPECT_EQ(0, column);
  EXPECT_EQ(kError, qvListModel_search(model, u"rivers", nullptr, 0, 0, -1, 0, -1, true, &row, &column));
  Int64 info = 77;
  // With a null text only the info field is compared, here index 0 of the cell set to 77 above.
  EXPECT_EQ(0, qvListModel_search(model, nullptr, &info, 0, 0, -1, 0, -1, true, &row, &column));
  EXPECT_EQ(1, column);
  // The cell text "2" is read as a number: 2.0004 is 0.0004 away, within 0.001, while 2.1 is not.
  // Mind the argument order: both first indexes come before both last ones, unlike in
  // qvListModel_search.
  EXPECT_EQ(mdlListModel_getCellAtIndexes(model, 1, 1), qvListModel_findDoubleAsString(model, 2.0004, 0, 0, -1, -1, 0.001));
  EXPECT_EQ(nullptr, qvListModel_findDoubleAsString(model, 2.1, 0, 0, -1, -1, 0.001));
  mdlListModel_destroy(model, true);
}

TEST(qvListModel, NumbersReadAsTextInTheModuleBuffer) {
  ListModelP model = mdlListModel_create(1);
  ListRowP r = mdlListRow_create(model);
  mdlListCell_setLongValue(mdlListRow_getCellAtIndex(r, 0), -42);
  mdlListModel_addRow(model, r);
  WCharCP text = nullptr;
  // The cell holds a number and no text, so the result points into the module's buffer and must be
  // used before the next call that formats a number.
  EXPECT_EQ(0, qvListObject_getStringInCell(model, &text, 0, 0, 0, false));
  EXPECT_EQ(std::u16string(u"-42"), text);
  EXPECT_EQ(kError, qvListObject_getStringInCell(model, &text, 1, 0, 0, false));
  mdlListModel_destroy(model, true);
}

TEST(qvListModel, ModelsLibrariesTagSetsAndDimensionStylesOfADesignFile) {
  // The session is shared by the whole process, so it is reset at both ends to keep active files
  // and libraries from leaking between tests.
  dgnHost_resetSession();
  rt::testing::TempDir dir;
  {
    dgnTest::FileBuilder fb(u"models.dgn");
    fb.AddModel(u"Sheet A", false, DgnModelType_Sheet);
    DgnItemTypeLibrary library;
    library.name = WString(u"Assets");
    dgnItemTypes::addLibrary(fb.File(), library);
    DgnTagSetDefinition tags;
    tags.name = WString(u"Title block");
    fb.File().Tables().tagSets.push_back(tags);
    fb.File().Tables().dimStyles.push_back(DgnStyleRecord{7, WString(u"Metric"), {}});
    fb.File().Tables().dimStyles.push_back(DgnStyleRecord{3, WString(u"Arch"), {}});
    ASSERT_EQ(0, fb.Write(dir.file("models.dgn")));
  }
  ListModelP three = mdlListModel_create(3);
  // This call also makes the file active. The later calls that pass a null model reference depend
  // on that, so it has to come first.
  ASSERT_EQ(0, qvListModel_getModelsFromDgn(three, dir.win("models.dgn").c_str()));
  ASSERT_EQ(2, mdlListModel_getRowCount(three));
  Int32 icons[2] = {};
  for (int r = 0; r < 2; ++r) {
    UInt32 type = 0;
    mdlListCell_getIcon(mdlListModel_getCellAtIndexes(three, r, 0), &icons[r], &type, nullptr);
  }
  EXPECT_EQ(-78, icons[0]);
  EXPECT_EQ(-79, icons[1]);
  EXPECT_EQ(std::u16string(u"Sheet A"), rowsOf(three)[1][1]);

  // With two columns there is no room for the icon, and the name moves from column 1 to column 0.
  ListModelP two = mdlListModel_create(2);
  ASSERT_EQ(0, qvListModel_getModelsFromDgn(two, dir.win("models.dgn").c_str()));
  EXPECT_EQ(std::u16string(u"Sheet A"), rowsOf(two)[1][0]);

  ListModelP libraries = mdlListModel_create(1);
  EXPECT_EQ(0, qvListModel_getItemTypeLibraryNames(libraries, nullptr, 0, false));
  EXPECT_EQ((Rows{{u"Assets"}}), rowsOf(libraries));
  ListModelP tagSets = mdlListModel_create(2);
  EXPECT_EQ(0, qvListModel_getTagSets(tagSets, nullptr, 1));
  EXPECT_EQ((Rows{{u"", u"Title block"}}), rowsOf(tagSets));
  ListModelP dims = mdlListModel_create(1);
  // The call destroys the model passed in and puts another in its place, so dims must be a real
  // model before it, and the new one is what gets destroyed below.
  ASSERT_EQ(0, qvListModel_getDimStyles(&dims, nullptr, true, nullptr));
  // "Metric" was stored first but is listed after "Arch", so the rows do not follow the order of
  // storage.
  EXPECT_EQ((Rows{{u"(none)"}, {u"Arch"}, {u"Metric"}}), rowsOf(dims));
  Int64 id = 0;
  // Row 2 is "Metric"; info field 0 carries the style's id, 7.
  mdlListCell_getInfoField(mdlListModel_getCellAtIndexes(dims, 2, 0), 0, &id);
  EXPECT_EQ(7, id);
  ListModelP none = nullptr;
  EXPECT_EQ(kError, qvListModel_getDimStyles(&none, nullptr, false, nullptr));
  for (ListModelP m : {three, two, libraries, tagSets, dims}) mdlListModel_destroy(m, true);
  dgnHost_resetSession();
}

TEST(qvListModel, TextSnippetCategoriesOfTheFileAndItsLibrariesAsAnIndentedTree) {
  dgnHost_resetSession();
  rt::testing::TempDir dir;
  {
    dgnTest::FileBuilder lib(u"lib.dgn");
    ASSERT_EQ(0, lib.Write(dir.file("lib.dgn")));
  }
  ASSERT_EQ(0, dgnHost_addDgnLib(dir.win("lib.dgn").c_str()));
  // Unlike the library, this file is never written: it is activated from memory, so the builder
  // has to stay in scope for the rest of the test.
  dgnTest::FileBuilder fb(u"snippets.dgn");
  TextSnippetCategoryP root = mdlTextSnippet_getRootCategory(&fb.File());
  TextSnippetCategoryP notes = mdlTextSnippetCategory_add(root, u"Notes");
  mdlTextSnippetCategory_addFavorite(notes, u"See detail");
  TextSnippetCategoryP walls = mdlTextSnippetCategory_add(notes, u"Walls");
  mdlTextSnippetCategory_addFavorite(walls, u"Brick");
  mdlTextSnippetCategory_add(root, u"Empty");
  fb.Activate();
  // The library's categories live with its open file.
  mdlDgnLib_iterate(
      [](DgnModelRefP library, WCharCP, void*) {
        mdlTextSnippetCategory_addFavorite(
            mdlTextSnippetCategory_add(mdlTextSnippet_getRootCategory(mdlModelRef_getDgnFile(library)), u"Library"),
            u"Shared");
        return 0;
      },
      DGNLIB_ITERATE_All, nullptr);

  struct Row {
    std::u16string text;
    int indent;
    Int32 icon;
    bool disabled;
    bool operator==(Row const&) const = default;
  };
  auto tree = [](ListModelP model) {
    std::vector<Row> out;
    for (int r = 0; r < mdlListModel_getRowCount(model); ++r) {
      ListCellP cell = mdlListModel_getCellAtIndexes(model, r, 0);
      WCharCP t = nullptr;
      Int32 icon = 0;
      UInt32 type = 0;
      mdlListCell_getDisplayText(cell, &t);
      mdlListCell_getIcon(cell, &icon, &type, nullptr);
      // The status is a set of bits, so only the disabled bit is picked out for comparison.
      out.push_back({t ? t : u"", mdlListCell_getPixelIndent(cell), icon,
                     (mdlListRow_getStatus(mdlListModel_getRowAtIndex(model, r)) & LISTSTATUS_Disabled) != 0});
    }
    return out;
  };
  // The indent is 16 for each level. A category's favourites come before its subcategories, so
  // "See detail" precedes "Walls", both at 16, and "Brick" follows at 32. "Empty" still gets its
  // row without favourites.
  std::vector<Row> own = {{u"Notes", 0, -6802, true},  {u"See detail", 16, -6306, false},
                          {u"Walls", 16, -6802, true}, {u"Brick", 32, -6306, false},
                          {u"Empty", 0, -6802, true}};
  ListModelP model = mdlListModel_create(1);
  ASSERT_EQ(0, qvListModel_getTextSnippetCategories(model, false));
  EXPECT_EQ(own, tree(model));
  // The function appends, so without clearing the model the file's own rows would appear twice.
  qvListObject_deleteAllRows(model);
  ASSERT_EQ(0, qvListModel_getTextSnippetCategories(model, true));
  // Library categories follow those of the active file and start again at indent 0, with no row
  // naming the library file.
  own.push_back({u"Library", 0, -6802, true});
  own.push_back({u"Shared", 16, -6306, false});
  EXPECT_EQ(own, tree(model));
  mdlListModel_destroy(model, true);
  EXPECT_EQ(kError, qvListModel_getTextSnippetCategories(nullptr, true));
  dgnHost_resetSession();
}

}  // namespace
