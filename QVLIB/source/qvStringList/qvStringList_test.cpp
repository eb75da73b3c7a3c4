// String lists: member wrappers, lists from paths, string-as-lists and arrays, duplicates, file
// expansion, the text export and import (separators, widths, quotes, comments) and the compare
// hooks with the global wildcard level.
#include "qvStringList/qvStringList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/testing/DgnFixture.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvFileTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvfiletest::FileTest;
using Texts = std::vector<std::u16string>;

constexpr WChar kNoText[] = u"<none>";

// A list of one info field holding the texts; kNoText stands for a member without text.
StringListP makeList(const Texts& texts, int infoFields = 1) {
  // The list is created at its full size, so a member skipped in the loop below still exists and
  // keeps its index, just without text.
  StringListP list = mdlStringList_create(static_cast<int>(texts.size()), infoFields);
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] != kNoText) mdlStringList_setMember(list, static_cast<int>(i), texts[i].c_str(), nullptr);
  return list;
}

// Reads through the host's own calls and not through the qvStringList wrappers, so a check on a
// wrapper's effect does not rest on another wrapper. A null text and an empty one stay distinct:
// kNoText against u"".
Texts textsOf(StringListP list) {
  Texts out;
  for (int i = 0; i < mdlStringList_size(list); ++i) {
    WCharCP text = nullptr;
    mdlStringList_getMember(&text, nullptr, list, i);
    out.push_back(text ? text : kNoText);
  }
  return out;
}

// Owns the lists its cases use: whatever goes through keep() or list() is destroyed in TearDown,
// so a case must not destroy such a list itself or keep it twice.
class StringListTest : public FileTest {
 protected:
  // The global wildcard level is process state: every case leaves it as it found it.
  void SetUp() override {
    FileTest::SetUp();
    level = qvStringList_getGlobalWildcardLevel();
  }
  void TearDown() override {
    for (StringListP l : lists) mdlStringList_destroy(l);
    qvStringList_setGlobalWildcardLevel(level);
    FileTest::TearDown();
  }
  QVSTRING_WILDCARD_Level level = QVSTRING_WILDCARD_Exact;
  // Hands the same pointer back, so a creating call can be wrapped in place. Lists that come back
  // through an output pointer are kept in a separate statement after the call.
  StringListP keep(StringListP list) {
    lists.push_back(list);
    return list;
  }
  StringListP list(const Texts& texts, int infoFields = 1) { return keep(makeList(texts, infoFields)); }

  // Writes the list through the export into a fresh file and returns the file's bytes.
  std::string exported(StringListP l, int columns, WCharCP separator, const int* widths,
                       WCharCP special = u"#", WCharCP quote = u"\"", int* status = nullptr) {
    QVTextFile file;
    EXPECT_EQ(0, qvTextFile_open(&file, win("out.txt").c_str(), QVTEXTFILE_MODE_Write));
    int result = qvStringList_exportToTextFileExt(&file, l, columns, separator, widths, special, quote);
    // The file is closed before its bytes are read back below, so the comparison sees the finished
    // file.
    qvTextFile_close(&file);
    if (status) *status = result;
    else EXPECT_EQ(0, result);
    return read("out.txt");
  }
  // Imports the bytes as a file into a new list.
  Texts imported(const std::string& bytes, int columns, WCharCP separators, const int* widths, bool wholeRows,
                 WCharCP quote = u"\"") {
    write("in.txt", bytes);
    QVTextFile file;
    EXPECT_EQ(0, qvTextFile_open(&file, win("in.txt").c_str(), QVTEXTFILE_MODE_Read));
    // Every import starts from an empty list because the import appends; the returned texts are
    // then exactly what this file produced.
    StringListP l = list({});
    // The comment character is fixed to "#" here, the same character exported() treats as special
    // by default. Text with a bare "#" therefore loses the rest of its line.
    EXPECT_EQ(0, qvStringList_importFromTextFile(&file, l, columns, separators, u"#", widths, quote, wholeRows));
    qvTextFile_close(&file);
    return textsOf(l);
  }

  std::vector<StringListP> lists;
};

// --- members ------------------------------------------------------------------------------------

TEST_F(StringListTest, MemberWrappersPassTheHostThroughAndRefuseBadArguments) {
  // With two info fields, index 1 is the last valid field and index 2 the first one past the end,
  // which the last check of this case uses.
  StringListP l = list({u"a", u"b"}, 2);
  int64_t info[2] = {7, -9};
  EXPECT_EQ(0, qvStringList_setMember(l, 1, u"B", info));
  WCharCP text = nullptr;
  int64_t* fields = nullptr;
  EXPECT_EQ(0, qvStringList_getMember(&text, &fields, l, 1));
  EXPECT_EQ(std::u16string(text), u"B");
  EXPECT_EQ(fields[1], -9);
  // The largest 64-bit value would come back changed if any step on the way narrowed it to 32
  // bits.
  EXPECT_EQ(0, qvStringList_setInfoField(l, 0, 1, INT64_MAX));
  int64_t value = 0;
  EXPECT_EQ(0, qvStringList_getInfoField(&value, l, 0, 1));
  EXPECT_EQ(value, INT64_MAX);

  // Null lists are answered in two ways: the member setters return -725, the info-field functions
  // kError. A caller that compares with one specific value has to know which group it called.
  EXPECT_EQ(-725, qvStringList_setMember(nullptr, 0, u"x", nullptr));
  EXPECT_EQ(-725, qvStringList_setMemberW(nullptr, 0, u"x", nullptr));
  EXPECT_EQ(kError, qvStringList_getInfoField(nullptr, l, 0, 0));
  EXPECT_EQ(kError, qvStringList_getInfoField(&value, nullptr, 0, 0));
  EXPECT_EQ(kError, qvStringList_setInfoField(l, 0, -1, 5));
  EXPECT_EQ(kError, qvStringList_setInfoField(nullptr, 0, 0, 5));
  EXPECT_NE(0, qvStringList_getInfoField(&value, l, 0, 2));  // the host refuses a field past the count
}

TEST_F(StringListTest, ACopyHasTheSameInfoFieldsAndMembers) {
  // The middle member has no text, so a copy that turned a missing text into an empty one would
  // show up as u"" in place of kNoText.
  StringListP l = list({u"x", kNoText, u"z"}, 3);
  // Marks the last field of the last member, the corner that a copy loop ending one step early
  // would miss.
  qvStringList_setInfoField(l, 2, 2, 42);
  StringListP copy = keep(qvStringList_createCopy(l));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(mdlStringList_numInfoFields(copy), 3);
  EXPECT_EQ(textsOf(copy), (Texts{u"x", kNoText, u"z"}));
  int64_t value = 0;
  qvStringList_getInfoField(&value, copy, 2, 2);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(qvStringList_createCopy(nullptr), nullptr);
}

// --- building -----------------------------------------------------------------------------------

TEST_F(StringListTest, ListsFromPathsWithNamesBareNamesAndTheDefault) {
  write("a.txt", "1");
  write("b.txt", "2");
  write("c.dat", "3");
  std::u16string pattern = win("*.txt");

  StringListP found = nullptr;
  EXPECT_EQ(0, qvStringList_createFromPath(&found, pattern.c_str(), u"none", false));
  keep(found);
  EXPECT_EQ(textsOf(found), (Texts{win("a.txt"), win("b.txt")}));

  StringListP bare = nullptr;
  // Two searches joined by ';', the second a plain name without wildcards. Results follow the
  // order of the paths: a and b from the pattern, then c.
  EXPECT_EQ(0, qvStringList_createFromPath(&bare, (pattern + u";" + win("c.dat")).c_str(), nullptr, true));
  keep(bare);
  EXPECT_EQ(textsOf(bare), (Texts{u"a", u"b", u"c"}));

  StringListP fallback = nullptr;
  // The default text goes in as given: bareNames strips found file names, yet "(default)" arrives
  // unchanged.
  EXPECT_EQ(0, qvStringList_createFromPath(&fallback, win("*.none").c_str(), u"(default)", true));
  keep(fallback);
  EXPECT_EQ(textsOf(fallback), (Texts{u"(default)"}));

  // Starts as null and must still be null after the refused calls: bad arguments leave the
  // caller's pointer alone.
  StringListP untouched = nullptr;
  EXPECT_EQ(kError, qvStringList_createFromPath(&untouched, u"", u"x", false));
  EXPECT_EQ(kError, qvStringList_createFromPath(&untouched, nullptr, u"x", false));
  EXPECT_EQ(kError, qvStringList_createFromPath(nullptr, pattern.c_str(), u"x", false));
  EXPECT_EQ(untouched, nullptr);
}

TEST_F(StringListTest, ListsFromStringAsListsAndArrays) {
  // Splits into four members: a, an empty one between the two commas, b,c whose comma is shielded
  // by the quotes, and d. The empty member has the text u"", not a missing text.
  StringListP fromText = keep(qvStringList_createFromStringAsList(u"a,,\"b,c\",d", u",", u"\"", 2));
  ASSERT_NE(fromText, nullptr);
  EXPECT_EQ(textsOf(fromText), (Texts{u"a", u"", u"b,c", u"d"}));
  EXPECT_EQ(mdlStringList_numInfoFields(fromText), 2);
  EXPECT_EQ(qvStringList_createFromStringAsList(u"", u",", u"\"", 0), nullptr);
  EXPECT_EQ(qvStringList_createFromStringAsList(nullptr, u",", u"\"", 0), nullptr);

  // The parameter is an array of non-const text pointers, so the literals need the casts.
  WCharP array[] = {const_cast<WCharP>(u"one"), const_cast<WCharP>(u"two")};
  StringListP fromArray = keep(qvStringList_createFromStringsArray(array, 2, 0));
  ASSERT_NE(fromArray, nullptr);
  EXPECT_EQ(textsOf(fromArray), (Texts{u"one", u"two"}));
  EXPECT_EQ(qvStringList_createFromStringsArray(nullptr, 2, 0), nullptr);
  // A count of 0 gives null and not an empty list, so callers must test the result before using
  // it.
  EXPECT_EQ(qvStringList_createFromStringsArray(array, 0, 0), nullptr);
}

// --- duplicates ---------------------------------------------------------------------------------

TEST_F(StringListTest, DuplicateRowsAreRemovedByColumnWithAndWithoutCase) {
  struct Case {
    const char* what;
    Texts members;
    bool caseSensitive;
    int column, columns, firstRow;
    Texts expected;
  };
  // In "three in a row" X goes and the next x moves into its place, so a loop that stepped on
  // after a deletion would leave it. In "second column" the rows are (1,k), (2,K), (3,m); K
  // repeats k, and the whole row goes, its 2 included. In "from row 2 on" the pair a, a lies
  // before firstRow and stays, while the second b is removed.
  const Case cases[] = {
      {"ignoring case", {u"A", u"b", u"a", u"B", u"c"}, false, 0, 1, 0, {u"A", u"b", u"c"}},
      {"exact", {u"A", u"b", u"a", u"B", u"A", u"b"}, true, 0, 1, 0, {u"A", u"b", u"a", u"B"}},
      {"three in a row", {u"x", u"X", u"x", u"y"}, false, 0, 1, 0, {u"x", u"y"}},
      {"second column", {u"1", u"k", u"2", u"K", u"3", u"m"}, false, 1, 2, 0, {u"1", u"k", u"3", u"m"}},
      {"from row 2 on", {u"a", u"a", u"b", u"b"}, true, 0, 1, 2, {u"a", u"a", u"b"}},
      {"nothing repeats", {u"p", u"q"}, true, 0, 1, 0, {u"p", u"q"}},
  };
  for (const Case& c : cases) {
    // Deletion edits the list in place, so every case builds its own.
    StringListP l = list(c.members);
    EXPECT_EQ(0, qvStringList_deleteDuplicates(l, c.caseSensitive, c.column, c.columns, c.firstRow)) << c.what;
    EXPECT_EQ(textsOf(l), c.expected) << c.what;
  }
  EXPECT_EQ(kError, qvStringList_deleteDuplicates(nullptr, true, 0, 1, 0));
  EXPECT_EQ(kError, qvStringList_deleteDuplicates(list({u"a"}), true, 0, 0, 0));
  // Columns count from 0, so column 2 of a two-column list is out of range and refused like a null
  // list.
  EXPECT_EQ(kError, qvStringList_deleteDuplicates(list({u"a", u"b"}), true, 2, 2, 0));
}

// --- file expansion -------------------------------------------------------------------------------

TEST_F(StringListTest, FilePatternsBecomeTheFilesTheyFind) {
  write("d1/a.txt", "");
  write("d1/b.txt", "");
  write("d2/c.txt", "");
  write("own/z.cel", "");
  // The folder own is left out of the search directories on purpose: z.cel can then be found only
  // through the path its pattern carries.
  std::u16string folders = win("d1") + u"\\;" + win("d2") + u"\\";

  // One member of each kind: a bare pattern for the directories, one that matches nothing, and one
  // with its own path. The found files take the pattern's place, so the list grows from 3 to 5
  // members and the later ones move up.
  StringListP l = list({u"*.txt", u"nothing.*", win("own\\*.cel")});
  // kError is the expected result even though the expansion works, so the outcome has to be read
  // from the list itself.
  EXPECT_EQ(kError, qvStringList_expandFiles(l, folders.c_str(), 1, 0, QVFILE_FIND_Files, false));
  EXPECT_EQ(textsOf(l), (Texts{win("d1\\a.txt"), win("d1\\b.txt"), win("d2\\c.txt"), u"nothing.*",
                               win("own\\z.cel")}));

  // The unmatched pattern comes first, so its deletion shifts c.txt down to index 0, where it must
  // still be expanded. It is a plain name, missing from d1 and found in d2.
  StringListP dropped = list({u"nothing.*", u"c.txt"});
  qvStringList_expandFiles(dropped, folders.c_str(), 1, 0, QVFILE_FIND_Files, true);
  EXPECT_EQ(textsOf(dropped), (Texts{win("d2\\c.txt")}));

  // dropUnmatched is set as well, to show that a list of two columns is neither expanded nor
  // thinned out.
  StringListP twoColumns = list({u"*.txt", u"x"});
  qvStringList_expandFiles(twoColumns, folders.c_str(), 2, 0, QVFILE_FIND_Files, true);
  EXPECT_EQ(textsOf(twoColumns), (Texts{u"*.txt", u"x"}));
}

// --- cells of a library ---------------------------------------------------------------------------

TEST_F(StringListTest, CellsOfALibraryAreAppendedAsSortedRows) {
  dgnTest::FileBuilder library(u"cells.cel", false);
  library.Model().Line({0, 0, 0}, {1, 0, 0});  // the default model is not a cell
  // Given out of name order so that the sort is visible. DOOR has an empty description, which must
  // leave its second member without text.
  const std::pair<WCharCP, WCharCP> cells[] = {{u"WINDOW", u"A window"}, {u"DOOR", u""}, {u"ARROW", u"points"}};
  for (const auto& [name, description] : cells)
    library.AddCellModel(name, description, false).Line({0, 0, 0}, {2, 2, 0});
  ASSERT_EQ(0, library.Write(os("cells.cel")));

  // A row present before the call is sorted in with the new ones. BENCH lands between ARROW and
  // DOOR and takes "from before" with it, so the sort moves whole rows and not single members.
  StringListP rows = list({u"BENCH", u"from before"});
  EXPECT_EQ(0, qvStringList_getCells(rows, win("cells.cel").c_str(), 2, false, true));
  EXPECT_EQ(textsOf(rows), (Texts{u"ARROW", u"points", u"BENCH", u"from before", u"DOOR", kNoText, u"WINDOW",
                                  u"A window"}));
  StringListP names = list({});
  // cellsOnly is off here, and the default model still adds no row.
  EXPECT_EQ(0, qvStringList_getCells(names, win("cells.cel").c_str(), 1, false, false));
  EXPECT_EQ(textsOf(names), (Texts{u"ARROW", u"DOOR", u"WINDOW"}));

  // Error reporting is on, yet a null or empty library is refused without a dialog; the count of 0
  // below proves it.
  EXPECT_EQ(kError, qvStringList_getCells(names, u"", 1, true, true));
  EXPECT_EQ(kError, qvStringList_getCells(names, nullptr, 1, true, true));
  EXPECT_EQ(dlgHost_shownCount(), 0);
  // The answer has to be queued before the call, since the missing library brings up a dialog
  // while the call is running.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(kError, qvStringList_getCells(names, win("missing.cel").c_str(), 1, true, true));
  EXPECT_EQ(dlgHost_shownCount(), 1);
  // The failed call leaves the names from the earlier one in place and adds nothing.
  EXPECT_EQ(textsOf(names), (Texts{u"ARROW", u"DOOR", u"WINDOW"}));
}

// --- export and import ----------------------------------------------------------------------------

TEST_F(StringListTest, ExportWritesSeparatorsWidthsBlanksAndQuotes) {
  // Read as rows of two: (a,b | say "hi"), (plain | no text), (x#y | z). Between them they hold a
  // separator, a quote, a missing text and a special character.
  StringListP l = list({u"a,b", u"say \"hi\"", u"plain", kNoText, u"x#y", u"z"});
  const int widths[] = {6, 4};
  struct Case {
    const char* what;
    WCharCP separator;
    const int* widths;
    std::string expected;
  };
  // a,b is quoted only in the first case, because the comma counts only while it is the separator.
  // With widths, plain is filled to 6 characters and the missing text to 4, giving five blanks
  // after the word. With a blank after each member, plain is followed by three: its own, the one
  // for the missing text and that member's own.
  const Case cases[] = {
      {"separator", u",", nullptr, "\"a,b\",\"say \"\"hi\"\"\"\r\nplain, \r\n\"x#y\",z\r\n"},
      {"widths", nullptr, widths, "a,b   \"   say \"\"hi\"\"\"\r\nplain     \r\n\"     x#y\"z   \r\n"},
      {"blank after each", nullptr, nullptr, "a,b \"say \"\"hi\"\"\" \r\nplain   \r\n\"x#y\" z \r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(exported(l, 2, c.separator, c.widths), c.expected) << c.what;

  // Without a quote text nothing is enclosed; without specials "#" needs no quotes.
  EXPECT_EQ(exported(list({u"a;b", u"x#y"}), 2, u";", nullptr, nullptr, nullptr), "a;b;x#y\r\n");
  EXPECT_EQ(exported(list({u"x#y"}), 1, u";", nullptr, nullptr, u"'"), "x#y\r\n");

  QVTextFile file;
  ASSERT_EQ(0, qvTextFile_open(&file, win("bad.txt").c_str(), QVTEXTFILE_MODE_Write));
  // Each of these three calls has a single bad argument, so a refusal can be put down to that
  // argument alone.
  EXPECT_EQ(kError, qvStringList_exportToTextFile(&file, l, 0, u",", nullptr));
  EXPECT_EQ(kError, qvStringList_exportToTextFile(&file, nullptr, 1, u",", nullptr));
  EXPECT_EQ(kError, qvStringList_exportToTextFile(nullptr, l, 1, u",", nullptr));
  qvTextFile_close(&file);
}

TEST_F(StringListTest, ImportSkipsCommentsAndReadsFieldsIntoRowsOrMembers) {
  const std::string text =
      "# a comment line\r\n"
      "\r\n"
      "  one, two ,three\r\n"
      "\t\"x, y\",,z # the rest is ignored\r\n"
      "solo\r\n"
      "#one more\r\n";
  // Three lines survive, giving three rows of three. Blanks around two are trimmed, the quoted
  // comma stays inside its field, and z ends before the "#". The empty second field and the two
  // fields solo lacks become members without text, so that member r * 3 + k still holds field k of
  // row r.
  EXPECT_EQ(imported(text, 3, u",", nullptr, true),
            (Texts{u"one", u"two", u"three", u"x, y", kNoText, u"z", u"solo", kNoText, kNoText}));
  // With two columns, three and z are never read. The empty field after "x, y" adds no member, so
  // positions no longer tell which line or column a text came from.
  EXPECT_EQ(imported(text, 2, u",", nullptr, false), (Texts{u"one", u"two", u"x, y", u"solo"}));

  // Widths cut each field to width - 1 characters.
  const int widths[] = {3, 5};
  // Width 3 keeps ab, width 5 keeps ghij. Reading goes on behind the whole first field, so the
  // cut-off cdef is dropped and does not spill into the second.
  EXPECT_EQ(imported("abcdef ghijklmn\n", 2, u" ", widths, true), (Texts{u"ab", u"ghij"}));

  write("in.txt", "a\n");
  QVTextFile file;
  ASSERT_EQ(0, qvTextFile_open(&file, win("in.txt").c_str(), QVTEXTFILE_MODE_Read));
  StringListP l = list({});
  EXPECT_EQ(kError, qvStringList_importFromTextFile(&file, l, 0, u",", u"#", nullptr, u"\"", true));
  EXPECT_EQ(kError, qvStringList_importFromTextFile(&file, nullptr, 1, u",", u"#", nullptr, u"\"", true));
  EXPECT_EQ(kError, qvStringList_importFromTextFile(nullptr, l, 1, u",", u"#", nullptr, u"\"", true));
  qvTextFile_close(&file);
}

TEST_F(StringListTest, AnExportedListImportsBackUnchanged) {
  // Each text strains a different rule: inner quotes next to the separator, a leading comment
  // character, quotes that are already doubled, letters outside ASCII, and a leading quote. The
  // first is written as "He said ""no"", twice".
  const Texts members = {u"He said \"no\", twice", u"#tag", u"a \"\" b", u"plain", u"Jörg; Ærø", u"\"lead"};
  StringListP l = list(members);
  // The round trip depends on both sides agreeing: the same separator, the same quote, and the
  // import's comment character among the export's special characters. Without the last, #tag would
  // be written bare and read as a comment.
  std::string bytes = exported(l, 2, u",", nullptr);
  EXPECT_EQ(imported(bytes, 2, u",", nullptr, true), members);
}

// --- walking --------------------------------------------------------------------------------------

int collect(WCharCP text, int64_t*, int index, void* context) {
  auto* seen = static_cast<Texts*>(context);
  // The index is written as a single digit, which holds for lists of at most ten members.
  seen->push_back(std::u16string(text ? text : kNoText) + u"@" + static_cast<char16_t>(u'0' + index));
  // The entry was just given "@" and a digit, so it has a first character even when the member's
  // text is empty. A text beginning with s ends the walk with 7.
  return *seen->back().begin() == u's' ? 7 : 0;
}

int countWithPrefix(WCharCP text, int64_t*, int, va_list args) {
  // The arguments must be taken in the order and with the types of the call: the counter first,
  // then the prefix. The count adds up across members because the pointer refers to the caller's
  // variable.
  int* count = va_arg(args, int*);
  WCharCP prefix = va_arg(args, WCharCP);
  if (text && std::u16string_view(text).starts_with(prefix)) ++*count;
  return 0;
}

TEST_F(StringListTest, WalksVisitMembersInOrderAndStopAtTheFirstStatus) {
  Texts seen;
  // A member without text is visited too, with a null pointer, so callbacks have to handle null.
  EXPECT_EQ(0, qvStringList_processMembers(list({u"a", kNoText}), collect, &seen));
  EXPECT_EQ(seen, (Texts{u"a@0", u"<none>@1"}));
  seen.clear();
  EXPECT_EQ(7, qvStringList_processMembers(list({u"a", u"stop", u"never"}), collect, &seen));
  // "stop" is recorded before its status ends the walk, so two entries are seen and "never" is not
  // reached.
  EXPECT_EQ(seen.size(), 2u);

  int count = 0;
  EXPECT_EQ(0, qvStringList_processMembersV(countWithPrefix, list({u"ab", u"b", u"abc"}), &count, u"ab"));
  EXPECT_EQ(count, 2);

  EXPECT_EQ(kError, qvStringList_processMembersV(countWithPrefix, list({}), &count, u"ab"));
  EXPECT_EQ(kError, qvStringList_processMembersV(countWithPrefix, nullptr, &count, u"ab"));
  EXPECT_EQ(kError, qvStringList_processMembers(list({u"a"}), nullptr, nullptr));
  EXPECT_EQ(kError, qvStringList_processMembers(list({}), collect, &seen));
}

// --- hooks and the wildcard level ------------------------------------------------------------------

TEST_F(StringListTest, CompareHooksFollowTheGlobalWildcardLevel) {
  struct Case {
    StringListCompareFunc hook;
    QVSTRING_WILDCARD_Level level;
    // The pattern goes in as the hook's first text and the candidate as its second; swapped, the
    // candidate would be taken as the pattern.
    WCharCP pattern;
    WCharCP text;
    int expected;
  };
  // At the Exact level "d*" is plain text and misses Door, while "door" still matches when case is
  // ignored. The unclosed "(" is an invalid expression and counts as no match.
  // qvStringList_cmpNoCaseHook does not treat "d*" as a pattern even at the Simple level.
  const Case cases[] = {
      {qvStringList_cmpWithRegexNoCaseHook, QVSTRING_WILDCARD_Simple, u"d*", u"Door", 1},
      {qvStringList_cmpWithRegexNoCaseHook, QVSTRING_WILDCARD_Exact, u"d*", u"Door", 0},
      {qvStringList_cmpWithRegexNoCaseHook, QVSTRING_WILDCARD_Exact, u"door", u"Door", 1},
      {qvStringList_cmpWithRegexHook, QVSTRING_WILDCARD_Simple, u"d*", u"Door", 0},
      {qvStringList_cmpWithRegexHook, QVSTRING_WILDCARD_Simple, u"D*r", u"Door", 1},
      {qvStringList_cmpWithRegexHook, QVSTRING_WILDCARD_PerlRegEx, u"(", u"Door", 0},  // matcher error
      {qvStringList_cmpWithRegexHook, QVSTRING_WILDCARD_Simple, nullptr, u"Door", 0},
      {qvStringList_cmpNoCaseHook, QVSTRING_WILDCARD_Simple, u"DOOR", u"door", 1},
      {qvStringList_cmpNoCaseHook, QVSTRING_WILDCARD_Simple, u"d*", u"door", 0},
      {qvStringList_cmpNoCaseHook, QVSTRING_WILDCARD_Simple, u"x", nullptr, 0},
  };
  for (const Case& c : cases) {
    // The hooks have no level parameter and read the global one when called, so it is set before
    // every comparison; TearDown puts the old one back.
    qvStringList_setGlobalWildcardLevel(c.level);
    EXPECT_EQ(c.hook(c.pattern, nullptr, c.text, nullptr), c.expected)
        << rt::toUtf8(c.pattern ? c.pattern : u"(null)") << " level " << c.level;
  }
}

TEST_F(StringListTest, ASearchAtALevelLeavesTheGlobalLevelAsItWas) {
  EXPECT_EQ(qvStringList_getGlobalWildcardLevel(), QVSTRING_WILDCARD_Exact);
  StringListP cells = list({u"WINDOW", u"w1", u"DOOR", u"d1", u"DESK", u"d2"});
  // A level that differs from both the starting level and the one passed to the search, so
  // restoring a fixed default would be noticed.
  qvStringList_setGlobalWildcardLevel(QVSTRING_WILDCARD_Sets);
  int found = -1;
  EXPECT_EQ(0, qvStringList_searchByColumnExt(&found, cells, u"de*", QVSTRING_WILDCARD_Simple, nullptr, 0,
                                              qvStringList_cmpWithRegexNoCaseHook, 2, 0));
  // The result is a member index and not a row: DESK is row 2, column 0, hence 2 * 2 + 0 = 4.
  EXPECT_EQ(found, 4);
  EXPECT_EQ(qvStringList_getGlobalWildcardLevel(), QVSTRING_WILDCARD_Sets);
  // The level must come back on the failing path as well, or one missed search would change how
  // later hooks compare.
  EXPECT_EQ(-726, qvStringList_searchByColumnExt(&found, cells, u"z*", QVSTRING_WILDCARD_Simple, nullptr, 0,
                                                 qvStringList_cmpWithRegexNoCaseHook, 2, 0));
  EXPECT_EQ(qvStringList_getGlobalWildcardLevel(), QVSTRING_WILDCARD_Sets);

  EXPECT_EQ(0, qvStringList_search(&found, cells, u"d1", nullptr, 0, nullptr));
  // The plain search knows no columns and looks through the members one after another; d1 is
  // member 3, which is row 1, column 1.
  EXPECT_EQ(found, 3);
  EXPECT_EQ(0, qvStringList_searchByColumn(&found, cells, u"d2", nullptr, 0, nullptr, 2, 1));
  EXPECT_EQ(found, 5);
}

}  // namespace

// Fonts of the active model, one row each with the name first; no model or no font is an error.
TEST(QvStringListFonts, OneRowPerFontOfTheActiveModel) {
  // This test runs without the fixture, so it destroys its list itself at the end.
  StringListP list = mdlStringList_create(0, 0);
  // Has to come before fb.Activate() below, while there is still no active model.
  EXPECT_EQ(qvStringList_getFonts(list, 2), kError) << "no active model";
  EXPECT_EQ(qvStringList_getFonts(nullptr, 1), kError);
  EXPECT_EQ(qvStringList_getFonts(list, 0), kError);

  dgnTest::FileBuilder fb(u"fonts.dgn");
  // Font 7 is added before font 2, so finding ENGINEERING first shows that the walk goes by number
  // and not by order of insertion.
  fb.File().Tables().fonts.push_back({7, WString(u"Arial"), DgnFontType_TrueType});
  fb.File().Tables().fonts.push_back({2, WString(u"ENGINEERING"), DgnFontType_Resource});
  fb.Activate();
  ASSERT_EQ(qvStringList_getFonts(list, 2), 0);
  // Two fonts of two columns make four members, with the names at 0 and 2. The count also shows
  // that the refused calls above appended nothing.
  ASSERT_EQ(mdlStringList_size(list), 4);
  WCharCP text = nullptr;
  mdlStringList_getMember(&text, nullptr, list, 0);
  EXPECT_EQ(std::u16string(text), u"ENGINEERING") << "walked in number order";
  mdlStringList_getMember(&text, nullptr, list, 2);
  EXPECT_EQ(std::u16string(text), u"Arial");
  mdlStringList_destroy(list);
}
