// The feature row: its column texts and what the reader makes of them, the key-in split and its
// capacity, and database rows written with bound values into SQLite through ODBC.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/File/ftmIO.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictTestSupport.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "qvDB/qvDBTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// A row descriptor of (column, value) pairs that owns its strings.
struct Row {
  // Both vectors are filled before the first data() pointer is taken, because a growing vector
  // moves its strings and a short string carries its characters inside itself.
  std::vector<std::u16string> names, values;
  MS_sqlda d{};
  // Only the named columns exist in the row, so a test can leave out a column such as Match_Types
  // and see how the reader copes without it.
  Row(std::initializer_list<std::pair<const char*, std::string>> columns) {
    for (const auto& [n, v] : columns) names.push_back(rt::fromUtf8(n)), values.push_back(rt::fromUtf8(v));
    EXPECT_EQ(fDict_allocSqlData(&d, int(names.size())), 0);
    for (size_t i = 0; i < names.size(); ++i) fDict_setSqlString(&d, names[i].data(), values[i].data(), int(i));
  }
  // Takes the texts as ftmIO_buildRow lists them and names them by position from kColumns. The
  // vector needs at least FDICT_COLUMNS entries, since it is indexed without a check.
  explicit Row(const std::vector<std::string>& columns) {
    for (int c = 0; c < FDICT_COLUMNS; ++c)
      names.push_back(rt::fromUtf8(fileDictText::kColumns[c])), values.push_back(rt::fromUtf8(columns[size_t(c)]));
    EXPECT_EQ(fDict_allocSqlData(&d, FDICT_COLUMNS), 0);
    for (size_t i = 0; i < names.size(); ++i) fDict_setSqlString(&d, names[i].data(), values[i].data(), int(i));
  }
  ~Row() { fDict_freeSqlData(&d, false); }
};

// Reads one row into a record that starts out empty, so a member the row says nothing about shows
// up as 0 or as the reader's own default. The status is handed out only on request; a test that
// leaves it out judges the record alone.
QVLIB_SYMBOLOGYFEATURE read(const MS_sqlda& row, int* status = nullptr) {
  QVLIB_SYMBOLOGYFEATURE r{};
  int parent = 0;
  int s = ftmIO_copyFeatureFromDB(&r, &row, &parent, nullptr, nullptr);
  if (status) *status = s;
  return r;
}

// Holds one tree at a time for tests that build rows from features and read them back. The tree
// belongs to the fixture, and the feature pointers handed to tests point into it.
class FtmIO : public fileDictTest::BoxFixture {
 protected:
  void TearDown() override {
    featureTable_destroyList(&tree);
    ftmIO_isDBWrite(2);
    BoxFixture::TearDown();
  }
  // Replaces the fixture's tree and returns the first child of the new root. Pointers from an
  // earlier call are dead afterwards, including references to their options. The ids are given out
  // here because a row carries Id and ParentId.
  QVLIB_SYMBOLOGYFEATURE* feature(const char* shape) {
    featureTable_destroyList(&tree);
    tree = featureTest::build(shape);
    featureTable_addListIds(tree);
    return tree->firstChild;
  }
  // The texts come back in the order of the table's columns, which is what the indexes in the
  // tests rely on: 7 is Special_Flags, 8 ElmType_Info and 9 Extra_Info.
  std::vector<std::string> row(QVLIB_SYMBOLOGYFEATURE* r) {
    std::vector<std::string> columns;
    EXPECT_GT(ftmIO_buildRow(r, columns), 0);
    return columns;
  }
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
};

// Writes one cell's options into the single Special_Flags number and reads them back, then feeds
// the reader bare numbers in the older layout, where the two scale modes share one bit.
TEST_F(FtmIO, SpecialFlagsPackTheCellOptionsAndOldRowsKeepTheirMeaning) {
  QVLIB_SYMBOLOGYFEATURE* f = feature("T\n  c:0\n");
  QVLIB_SYMBOLOGYDIALOG& o = f->options;
  o.symbology.elementType = 2;
  o.symbology.isOpen = 1;
  o.symbology.graphicCell = 1;
  o.symbology.cellScaleMode = 2;       // bit 12
  o.symbology.cellDraftScaleMode = 1;  // neither bit
  o.switches.libraryChecksumOn = 1;    // bit 10
  o.symbology.cellFlags = 0x80 | QVSYMB_CELL_ANNOTATION;  // bits 19 and 25
  o.switches.ignoreItemTypes = 1;      // bit 26
  std::vector<std::string> c = row(f);
  // The expected number is 101192721. Bit 4 (16) marks the newer layout, in which bit 12 speaks
  // for cellScaleMode alone. Without bit 4 the reader would take both modes from bit 8.
  EXPECT_EQ(c[7], std::to_string(1 | 16 | 1 << 10 | 1 << 12 | 1 << 19 | 1 << 25 | 1 << 26));
  Row back(c);
  QVLIB_SYMBOLOGYFEATURE r = read(back.d);
  EXPECT_EQ(+r.options.symbology.cellScaleMode, 2);
  EXPECT_EQ(+r.options.symbology.cellDraftScaleMode, 1);
  EXPECT_EQ(+r.options.symbology.cellFlags, 0x80u | QVSYMB_CELL_ANNOTATION);
  EXPECT_EQ(+r.options.symbology.graphicCell, 1);
  EXPECT_TRUE(r.options.switches.libraryChecksumOn && r.options.switches.ignoreItemTypes);

  // Rows of older versions: bit 4 clear, bit 8 names both modes; missing means 21.
  const struct {
    // In the older layout 256 is bit 8 alone and gives mode 0 twice, while 0 and 8 leave bit 8
    // clear and give mode 1 twice. 21 is 16 + 4 + 1, so it has bit 4 and counts as the newer
    // layout; with bit 12 clear its modes are 1 as well. An empty text reads like 21, which is why
    // it gives an open cell and "0" does not.
    const char* special;
    int modes, open;
  } cases[] = {{"0", 1, 0}, {"", 1, 1}, {"21", 1, 1}, {"256", 0, 0}, {"8", 1, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.special);
    Row old({{"Feature", "c"}, {"Flags", "0"}, {"Type", "2"}, {"Id", "1"}, {"ParentId", "0"}, {"Special_Flags", k.special}});
    QVLIB_SYMBOLOGYFEATURE o2 = read(old.d);
    EXPECT_EQ(+o2.options.symbology.cellScaleMode, k.modes);
    EXPECT_EQ(+o2.options.symbology.cellDraftScaleMode, k.modes);
    EXPECT_EQ(+o2.options.symbology.isOpen, k.open);
  }
  // Bit 3: the text-style check with no style.
  Row style({{"Type", "17"}, {"Special_Flags", "24"}});
  // 24 is 16 + 8, so bit 4 is set beside bit 3. The row has no ElmType_Info to take a style name
  // from, so the reader supplies "Style (none)" itself.
  QVLIB_SYMBOLOGYFEATURE s = read(style.d);
  EXPECT_EQ(+s.options.switches.textStyleOn, 1);
  EXPECT_STREQ(s.options.symbology.textStyleName, "Style (none)");
}

// A negative Type names a feature type directly and leaves the element type 0. A positive one is
// the element type, from which the feature type follows: 17 gives Text and 2 gives Cell. The
// negative number -4 ends as Unknown.
TEST_F(FtmIO, TypeColumnGivesFeatureAndElementType) {
  const struct {
    const char* type;
    int featureType, elementType;
  } cases[] = {{"-6", FEATURE_TYPE_Linear, 0}, {"-8", FEATURE_TYPE_Hatch, 0}, {"-4", FEATURE_TYPE_Unknown, 0},
               {"17", FEATURE_TYPE_Text, 17},  {"2", FEATURE_TYPE_Cell, 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.type);
    // Match_Types is present though empty, which keeps the reader away from the legacy columns.
    // Those have nothing for a type such as -8, and the row would be refused.
    Row r({{"Type", k.type}, {"Match_Types", ""}});
    QVLIB_SYMBOLOGYFEATURE f = read(r.d);
    EXPECT_EQ(+f.options.featureType, k.featureType);
    EXPECT_EQ(+f.options.symbology.elementType, k.elementType);
  }
}

// The number columns read as the C library reads numbers, whatever their form: a plain number
// in place, anything else (blanks, signs, trailing text, more digits than an int holds) as text.
TEST_F(FtmIO, NumberColumnsReadAsTheCLibraryReadsThem) {
  // The texts sit on both sides of each shortcut a number reader might take: nine and ten digits,
  // leading zeros (decimal here, not octal), a sign with no digits, a leading blank or tab, and
  // values around the 32-bit limits.
  const char* texts[] = {"7",     "-5",     "0000000012", "1234567890", "999999999", " 42", "42abc",
                         "+3",    "-",      "-0",         "x",          "00000000000000000009",
                         "-2147483648", "4294967295", "4294967296", "\t8"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Row r({{"Feature", "f"}, {"Flags", text}, {"Type", "2"}, {"Id", text}, {"ParentId", text},
           {"Match_Types", ""}, {"Special_Flags", text}});
    QVLIB_SYMBOLOGYFEATURE f = read(r.d);
    // The expected values come from the C library at run time, so they follow the width of long on
    // the platform. With a 64-bit long, "4294967296" is cut to 0 and "4294967295" becomes the id
    // -1.
    const long asLong = std::strtol(text, nullptr, 10);
    // Flags is unsigned and is compared with strtoul, which wraps a negative text instead of
    // refusing it: "-5" gives 4294967291.
    EXPECT_EQ(f.flags, uint32_t(std::strtoul(text, nullptr, 10)));
    EXPECT_EQ(f.id, int32_t(asLong));
    EXPECT_EQ(f.parentId, int32_t(asLong));
    // The special flags as the same number through their own reader.
    Row same({{"Feature", "f"}, {"Flags", text}, {"Type", "2"}, {"Match_Types", ""},
              {"Special_Flags", std::to_string(uint32_t(std::strtoul(text, nullptr, 10)))}});
    QVLIB_SYMBOLOGYFEATURE g = read(same.d);
    // Comparing the options as one block catches a special flag that lands in any member, not just
    // in those a test thought to name. Id and ParentId lie outside the options, so the second row
    // can do without them.
    EXPECT_EQ(std::memcmp(&f.options, &g.options, sizeof f.options), 0);
  }
}

// Each part fills a record, checks the exact text of the two info columns and reads that text
// back. Checking both matters, since a writer and a reader that changed together would still agree
// with each other but no longer with rows already stored.
TEST_F(FtmIO, ElmTypeInfoAndExtraInfoReadBackWhatTheyWrite) {
  // A text feature: a quoted style range with a '.', then more members; style overrides.
  QVLIB_SYMBOLOGYFEATURE* t = feature("T\n  t:3\n");
  QVLIB_SYMBOLOGYDIALOG& o = t->options;
  o.symbology.elementType = 17;
  o.switches.textStyleRangeOn = 1;
  // The value holds a comma and quotes, so the writer puts the whole "st=" pair in quotes and
  // doubles the inner ones. The members after it, th and regex, prove that the reader finds the
  // closing quote.
  std::strcpy(o.textStyleRange, "Std.1,\"Q\"");
  o.switches.textHeightRangeOn = 1;
  std::strcpy(o.textHeightRange, "1-2");
  o.switches.colourRangeOn = 1;
  // The part in brackets does not survive writing: "3,(5) ByLevel" is stored, and so read back, as
  // "3,ByLevel".
  std::strcpy(o.colourRange, "3,(5) ByLevel");
  o.switches.textStyleOn = 1;
  std::strcpy(o.symbology.textStyleName, "Notes");
  o.symbology.textStyleOverrides = 0x80 | 0x100 | 0x1;
  o.rangeRegex = 2;
  // With -1 no "cko:" section is written, as the expected Extra_Info shows. The cell further down
  // has 2 and gets "cko:2. ".
  o.customKeyinOrder = -1;
  std::vector<std::string> c = row(t);
  EXPECT_EQ(c[8], "styleoverrides=font,line,othr;");
  EXPECT_EQ(c[9], "range:co=3,ByLevel;\"st=Std.1,\"\"Q\"\"\";th=1-2;regex=2;");
  Row back(c);
  QVLIB_SYMBOLOGYFEATURE r = read(back.d);
  EXPECT_STREQ(r.options.textStyleRange, "Std.1,\"Q\"");
  EXPECT_STREQ(r.options.textHeightRange, "1-2");
  EXPECT_STREQ(r.options.colourRange, "3,ByLevel");
  EXPECT_EQ(+r.options.rangeRegex, 2);
  EXPECT_EQ(+r.options.symbology.textStyleOverrides, 0x181u);

  // A cell with user data, data fields, a size limit and tag checks: every section comes back.
  QVLIB_SYMBOLOGYFEATURE* cell = feature("T\n  c:0\n");
  // The call to feature() above has destroyed the text feature's tree, so t and o must not be used
  // from here on. The record r is a separate object and stays valid.
  QVLIB_SYMBOLOGYDIALOG& k = cell->options;
  k.symbology.elementType = 2;
  k.switches.attributeOn = 1;
  k.symbology.attributeId = 0x1a2b;
  k.switches.attributeDataOn = 1;
  k.symbology.attributeLength = 3;
  // Three bytes become six hex digits, "dead01", and the length of 3 is found again from that
  // text.
  k.symbology.attributeData[0] = 0xde, k.symbology.attributeData[1] = 0xad, k.symbology.attributeData[2] = 0x01;
  k.switches.dataFieldsOn = 1;
  // The semicolon inside the value is also the mark that ends a member, so this text only comes
  // back whole because it is written in quotes.
  std::strcpy(k.symbology.dataFields, "1=A;B");
  k.symbology.dataFieldRegex = 3;
  k.switches.sizeOn = 1;
  k.switches.sizeIsMemory = 1;
  k.symbology.sizeKB = 40;
  k.switches.tagCountOn = 1;
  // Operator 3 is written as ">=", which gives the odd-looking "num=>=2": the first "=" belongs to
  // the key and the rest is the operator with its count.
  k.symbology.tagSetCountOperator = 3;
  k.symbology.tagSetCount = 2;
  k.switches.tagSetsOn = 1;
  std::strcpy(k.symbology.tagSetNames, "Asset,Pipe");
  k.switches.tagValuesOn = 1;
  // Members of the tags section end with a "." and a blank, so a value with its own "." has to be
  // quoted to keep "1.5" in one piece.
  std::strcpy(k.symbology.tagValues, "a`1.5");
  k.symbology.tagRegex = 1;
  k.customKeyinOrder = 2;
  k.switches.modelNameOn = 1;
  std::strcpy(k.symbology.fileModelName, "Default");
  c = row(cell);
  EXPECT_EQ(c[8], "UDS=1a2b;UDC=\"dead01\";UDT=0;EDF=\"1=A;B\";EDFRegex=3;Model=\"Default\";");
  EXPECT_EQ(c[9], "cko:2. ;props:maxsize=40. ;tags:num=>=2. set=\"Asset,Pipe\". values=\"a`1.5\". regex=1. ");
  Row cellBack(c);
  QVLIB_SYMBOLOGYFEATURE b = read(cellBack.d);
  const QVLIB_ELEMENTSYMBOLOGY& y = b.options.symbology;
  EXPECT_EQ(+y.attributeId, 0x1a2bu);
  EXPECT_EQ(+y.attributeLength, 3);
  EXPECT_EQ(+y.attributeData[0], 0xde);
  EXPECT_STREQ(y.dataFields, "1=A;B");
  EXPECT_EQ(+y.dataFieldRegex, 3);
  EXPECT_STREQ(y.fileModelName, "Default");
  EXPECT_EQ(+b.options.customKeyinOrder, 2);
  EXPECT_TRUE(b.options.switches.sizeOn && b.options.switches.sizeIsMemory);
  EXPECT_EQ(+y.sizeKB, 40);
  EXPECT_EQ(+y.tagSetCountOperator, 3);
  EXPECT_EQ(+y.tagSetCount, 2);
  EXPECT_STREQ(y.tagSetNames, "Asset,Pipe");
  EXPECT_STREQ(y.tagValues, "a`1.5");
  EXPECT_EQ(+y.tagRegex, 1);

  // An unknown key ends only its own section.
  QVLIB_SYMBOLOGYFEATURE u{};
  // lv is taken, zz is unknown and ends the range section, so co=2 is passed over although it is a
  // valid key elsewhere. Reading goes on after the ";;" and finds the cko section.
  ftmIO_readExtraInfo("range:lv=A;zz=1;co=2;;cko:4. ", &u);
  EXPECT_EQ(+u.options.switches.levelRangeOn, 1);
  EXPECT_EQ(+u.options.switches.colourRangeOn, 0);
  EXPECT_EQ(+u.options.customKeyinOrder, 4);
}

TEST_F(FtmIO, TheInfoBuildersGiveTheRowsColumnsAndLongValuesReadBackWhole) {
  // A text feature with every range at full length: its Extra_Info is far beyond 2000
  // characters, and the reader keeps all of it (the last range included).
  QVLIB_SYMBOLOGYFEATURE* t = feature("T\n  t:3\n");
  QVLIB_SYMBOLOGYDIALOG& o = t->options;
  o.symbology.elementType = 17;
  // Ties a range's switch to its text buffer. The size has to be stored as well, because sizeof on
  // the char pointer would give the size of a pointer and not of the array.
  struct Range {
    int32_t QVLIB_SYMBOLOGYSWITCHES::*on;
    char* text;
    size_t size;
  } ranges[] = {{&QVLIB_SYMBOLOGYSWITCHES::levelRangeOn, o.levelRange, sizeof o.levelRange},
                {&QVLIB_SYMBOLOGYSWITCHES::fontRangeOn, o.fontRange, sizeof o.fontRange},
                {&QVLIB_SYMBOLOGYSWITCHES::textWidthRangeOn, o.textWidthRange, sizeof o.textWidthRange},
                {&QVLIB_SYMBOLOGYSWITCHES::textHeightRangeOn, o.textHeightRange, sizeof o.textHeightRange},
                {&QVLIB_SYMBOLOGYSWITCHES::scaleXRangeOn, o.scaleXRange, sizeof o.scaleXRange},
                {&QVLIB_SYMBOLOGYSWITCHES::scaleYRangeOn, o.scaleYRange, sizeof o.scaleYRange},
                {&QVLIB_SYMBOLOGYSWITCHES::scaleZRangeOn, o.scaleZRange, sizeof o.scaleZRange},
                {&QVLIB_SYMBOLOGYSWITCHES::colourRangeOn, o.colourRange, sizeof o.colourRange},
                {&QVLIB_SYMBOLOGYSWITCHES::weightRangeOn, o.weightRange, sizeof o.weightRange}};
  for (const Range& r : ranges) {
    o.switches.*r.on = 1;
    // Fills the buffer to the last byte before its terminator, the longest text it can hold.
    // Digits need no quoting and hold no bracket, so the text should return unchanged.
    std::memset(r.text, '1', r.size - 1);
    r.text[r.size - 1] = 0;
  }
  o.switches.textStyleOn = 1;
  std::strcpy(o.symbology.textStyleName, "Notes");
  o.symbology.textStyleOverrides = 0x80;
  std::vector<std::string> c = row(t);
  std::string elmType, extra;
  // The two builders are called directly and must give the same texts as the row, so that a caller
  // using them alone stores what a whole row would.
  EXPECT_EQ(ftmIO_buildElmTypeInfo(elmType, t), 0);
  EXPECT_EQ(ftmIO_buildExtraInfo(extra, t), 0);
  EXPECT_EQ(elmType, c[8]);
  EXPECT_EQ(extra, c[9]);
  EXPECT_EQ(elmType, "styleoverrides=line;");
  EXPECT_GT(extra.size(), 2000u);
  Row back(c);
  QVLIB_SYMBOLOGYFEATURE r = read(back.d);
  for (const Range& range : ranges) {
    SCOPED_TRACE(&range - ranges);
    EXPECT_EQ(r.options.switches.*range.on, 1);
    // The same field of the record read back.
    const char* field = reinterpret_cast<const char*>(&r.options) + (range.text - reinterpret_cast<char*>(&o));
    // The offset of range.text within o is applied to r.options, which spares a second table for
    // the record read back. It works because both are of the same type and the texts are arrays
    // inside it.
    EXPECT_STREQ(field, range.text);
  }
  // A record without anything to say gives empty texts; a null record too.
  QVLIB_SYMBOLOGYFEATURE* plain = feature("P\n  p:1\n");
  // elmType still holds the text of the first feature here, so the empty result also shows that
  // the builder replaces its output and does not append to it. The same goes for extra in the null
  // case.
  EXPECT_EQ(ftmIO_buildElmTypeInfo(elmType, plain), 0);
  EXPECT_EQ(elmType, "");
  EXPECT_EQ(ftmIO_buildExtraInfo(extra, nullptr), 0);
  EXPECT_EQ(extra, "");
}

// Covers the split at its edges and the way back. Pieces hold 2000 characters and there are four
// of them, so 8000 is the longest script that fits.
TEST_F(FtmIO, KeyinScriptsSplitIntoFourColumnsAndTooLongOnesAreRefused) {
  const struct {
    size_t length;
    size_t second;
    bool fits;
  } cases[] = {{2000, 0, true}, {2001, 1, true}, {8000, 2000, true}, {8001, 0, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.length);
    std::vector<std::string> pieces;
    std::string script(k.length, 'k');
    EXPECT_EQ(ftmIO_buildUserKeyinColumns(script, pieces) == 0, k.fits);
    // Checked for a refused script too: 8001 characters leave the second piece empty, yet the list
    // of pieces still has that entry to look at.
    EXPECT_EQ(pieces[1].size(), k.second);
    if (!k.fits) continue;
    Row r({{"Type", "3"}, {"UserKeyin1", pieces[0]}, {"UserKeyin2", pieces[1]}, {"UserKeyin3", pieces[2]},
           {"UserKeyin4", pieces[3]}});
    std::string back;
    ftmIO_readUserKeyinColumns(&r.d, back);
    EXPECT_EQ(back, script) << "a whole piece of 2000 characters reads back whole";
  }
  // A piece of exactly 253 characters ending without a blank is followed by one.
  Row old({{"Type", "3"}, {"UserKeyin1", std::string(253, 'a')}, {"UserKeyin2", "b"}});
  std::string joined;
  // The 253 characters, the added blank and "b" make 255. Pieces of 2000 characters get no such
  // blank, or the scripts above would come back longer than they went in.
  ftmIO_readUserKeyinColumns(&old.d, joined);
  EXPECT_EQ(joined, std::string(253, 'a') + " b");

  // The dictionary writer stops at a script it cannot hold, and the old file stays.
  QVLIB_SYMBOLOGYFEATURE* f = feature("T\n  t:3\n");
  // 8191 characters and the terminator are exactly the 8192 bytes copied below. The record can
  // therefore hold a script that is longer than the 8000 characters the four columns take.
  std::string longScript(8191, 'x');
  std::memcpy(f->options.keyinScript, longScript.c_str(), 8192);
  FeatureTableEntry entry{};
  std::strcpy(entry.name, "T");
  entry.root = tree;
  rt::testing::TempDir dir;
  std::u16string path = rt::fromUtf8(dir / "T.dict");
  // The failure has to be visible in three ways: the status, the message with the limit, and no
  // T.dict left in the folder.
  EXPECT_EQ(fDict_saveDictionary(&entry, path.c_str(), u"N", 4), kError);
  EXPECT_TRUE(shown(u"is longer than the 8000 characters"));
  EXPECT_FALSE(std::filesystem::exists(dir / "T.dict"));
}

TEST_F(FtmIO, LegacyColumnsAreReadWhenThereIsNoMatchTypes) {
  // The match columns become allowed element types: Cell_Match_Normal sets entry 2, and
  // Cell_Match_Shared with "0" leaves entry 35 off. Colour has its own Match_Colour switch, while
  // StyleName is taken with no match column beside it.
  Row cell({{"Type", "2"}, {"Cell_Match_Normal", "1"}, {"Cell_Match_Shared", "0"}, {"Cell_Match_Name", "1"},
            {"Cell_Name", "KERB"}, {"Match_Colour", "1"}, {"Colour", "5"}, {"StyleName", "DASH"}});
  // Starts at -1 so that the 0 expected below must have come from the reader.
  int status = -1;
  QVLIB_SYMBOLOGYFEATURE c = read(cell.d, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(+c.options.switches.allowedElementTypes[2], 1);
  EXPECT_EQ(+c.options.switches.allowedElementTypes[35], 0);
  EXPECT_EQ(+c.options.switches.cellNameOn, 1);
  EXPECT_STREQ(c.options.symbology.cellName, "KERB");
  EXPECT_EQ(+c.options.switches.colourOn, 1);
  EXPECT_EQ(+c.options.symbology.colour, 5);
  EXPECT_STREQ(c.options.symbology.lineStyle, "DASH");
  Row text({{"Type", "17"}, {"Text_Match_Node", "1"}, {"Text_Match_Height", "1"}, {"Text_FontHeight", "2.5"}});
  QVLIB_SYMBOLOGYFEATURE t = read(text.d, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(+t.options.switches.allowedElementTypes[7], 1);
  EXPECT_EQ(+t.options.switches.textHeightOn, 1);
  EXPECT_EQ(+t.options.symbology.textHeight, 2.5);
  // A legacy row of a feature type the old columns never described.
  Row hatch({{"Type", "-8"}});
  // The same Type is read as Hatch in the type test, where Match_Types is present. Here only the
  // legacy columns remain, and they cannot describe it.
  read(hatch.d, &status);
  EXPECT_EQ(status, kError);
}

// Database rows through the ODBC layer: every value is bound, so quotes survive whole.
class FtmIODatabase : public qvdbtest::DriverTest {
 protected:
  // Writes tree into the table in database mode, then reads its rows back in id order: each
  // row's record and descriptor to onRow.
  template <typename OnRow>
  void WriteAndRead(const std::u16string& table, OnRow onRow) {
    // Ids come first, since the rows store them and the query below sorts by them. The database
    // mode set next stays on until TearDown.
    featureTable_addListIds(tree);
    ftmIO_isDBWrite(1);
    // A failed ASSERT leaves only this helper and not the test that called it. The test then runs
    // on with whatever its callback has collected so far.
    ASSERT_EQ(ftmIO_exportFeatureList(tree, table.c_str()), 0);
    uint16_t cursor = 0;
    ASSERT_EQ(qvDBWin_openCursorWithIDW(&cursor, (u"SELECT * FROM " + table + u" ORDER BY Id").c_str()), 0);
    MS_sqlda row{};
    // One descriptor is filled again by each fetch and freed once after the loop, so a callback
    // has to copy the texts it wants to keep.
    while (qvDBWin_fetchRowByIDW(&row, cursor)) {
      QVLIB_SYMBOLOGYFEATURE r{};
      int parent = 0;
      EXPECT_EQ(ftmIO_copyFeatureFromDB(&r, &row, &parent, nullptr, nullptr), 0);
      onRow(r, row);
    }
    qvDBWin_freeSQLDADescriptorW(&row);
    qvDBWin_closeCursorWithID(cursor);
  }
  // A table of the 14 row columns with the stored widths, dropped at the end.
  std::u16string FeatureTable(const std::string& base) {
    const std::u16string table = Table(base);
    // The reader finds columns by name, so these names must match those of the row. The 2000 of
    // each UserKeyin column is also the size of a script piece, which lets a full piece fit
    // exactly.
    Exec(u"CREATE TABLE " + table +
         u" (Feature VARCHAR(255), Description VARCHAR(255), Flags INTEGER, Type INTEGER, Id INTEGER,"
         u" ParentId INTEGER, Match_Types VARCHAR(255), Special_Flags INTEGER, ElmType_Info VARCHAR(2000),"
         u" Extra_Info VARCHAR(2000), UserKeyin1 VARCHAR(2000), UserKeyin2 VARCHAR(2000), UserKeyin3 VARCHAR(2000),"
         u" UserKeyin4 VARCHAR(2000))");
    return table;
  }
  void TearDown() override {
    featureTable_destroyList(&tree);
    ftmIO_isDBWrite(2);
    DriverTest::TearDown();
  }
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
};

TEST_P(FtmIODatabase, RowsAreInsertedWithBoundValuesAndAFailedRowStopsTheTable) {
  std::setlocale(LC_ALL, "C.UTF-8");
  // mode is a local variable, so the message mode is set back with a null pointer at the end of
  // the test, before it goes out of scope.
  ERRORMSG_MODE mode{};
  mode.batchActive = 1;
  errorMsg_setMode(&mode);
  const std::u16string table = FeatureTable("Table_Roads");
  // Indentation gives the levels: Roads is the root, Kerbs a group below it and kerb its child.
  // The "-" line makes a row with an empty name, seen as the last entry of names.
  tree = featureTest::build("Roads\n  Kerbs/\n    kerb:0\n  -\n");
  QVLIB_SYMBOLOGYFEATURE* kerb = tree->firstChild->firstChild;
  std::strcpy(kerb->options.name, "O'Brien's kerb");
  // The quotes and the SQL text must arrive as plain characters. Only the line break is lost on
  // the way, which is why "it's" and "quoted" are expected to run together.
  std::strcpy(kerb->options.description, "it's\nquoted '); DROP TABLE x; --");
  // 15 characters and 2100 more make 2115, so the script fills the first key-in column and puts
  // 115 characters into the second.
  std::string script = "place text 'a';" + std::string(2100, 'q');
  std::strcpy(kerb->options.keyinScript, script.c_str());
  kerb->options.symbology.elementType = 2;
  std::vector<std::string> names;
  std::string keyin;
  WriteAndRead(table, [&](const QVLIB_SYMBOLOGYFEATURE& r, const MS_sqlda&) {
    names.push_back(r.options.name);
    if (std::string(r.options.name) == "O'Brien's kerb") {
      keyin = r.options.keyinScript;
      EXPECT_STREQ(r.options.description, "it'squoted '); DROP TABLE x; --");
    }
  });
  // The root is written as a row of its own, and the order by Id is the order of the tree from the
  // top down.
  EXPECT_EQ(names, (std::vector<std::string>{"Roads", "Kerbs", "O'Brien's kerb", ""}));
  EXPECT_EQ(keyin, script);

  // A table that does not exist: the first row fails, is reported, and the walk stops there.
  EXPECT_NE(ftmIO_exportFeatureList(tree, u"Table_Missing"), 0);
  EXPECT_TRUE(qvDBWin_findTableW(table.c_str()));
  errorMsg_setMode(nullptr);
}

TEST_P(FtmIODatabase, AScriptFillingTheFourColumnsWithQuotesAtEachBoundaryReadsBackWhole) {
  std::setlocale(LC_ALL, "C.UTF-8");
  const std::u16string table = FeatureTable("Table_Scripts");
  tree = featureTest::build("Scripts\n  s:1\n");
  QVLIB_SYMBOLOGYFEATURE* f = tree->firstChild;
  // 7,999 characters, with a quote on each side of every piece boundary: a script escaped for a
  // literal before it was split would have a doubled quote cut in half there.
  std::string script(7999, 'k');
  // For the boundary 2000 the quotes go to the indexes 1999 and 2000, the last character of the
  // first piece and the first of the second.
  for (size_t boundary : {2000u, 4000u, 6000u}) script[boundary - 1] = '\'', script[boundary] = '\'';
  script[1998] = '"';
  script[0] = '\'';
  std::memcpy(f->options.keyinScript, script.c_str(), script.size() + 1);
  std::string keyin;
  std::vector<size_t> pieces;
  WriteAndRead(table, [&](const QVLIB_SYMBOLOGYFEATURE& r, const MS_sqlda& row) {
    // The root "Scripts" gives a row as well; leaving it out keeps its key-in columns from being
    // counted among the pieces.
    if (std::string(r.options.name) != "s") return;
    keyin = r.options.keyinScript;
    // The four key-in columns (PostgreSQL names them in lower case).
    for (int i = 0; i < row.numColumns; ++i)
      if (!rt_wcsnicmp(row.name[i], u"UserKeyin", 9))
        pieces.push_back(row.value[i] ? std::u16string(row.value[i]).size() : 0);
  });
  // Three full pieces and 1999 make 7999, so no quote was doubled or dropped in the stored texts.
  EXPECT_EQ(pieces, (std::vector<size_t>{2000, 2000, 2000, 1999}));
  EXPECT_EQ(keyin, script);
}

TEST_F(FtmIO, ImportedRowsJoinTheirParentsAndAreCounted) {
  QVLIB_SYMBOLOGYFEATURE* into = featureTable_createList(u"Into");
  // The group has no Type column and is accepted with Flags 8. The row "no type" further down
  // lacks Type too but has Flags 0, and is refused.
  Row group({{"Feature", "Kerbs"}, {"Flags", "8"}, {"Id", "1"}, {"ParentId", "0"}});
  Row kerb({{"Feature", "kerb"}, {"Flags", "0"}, {"Type", "2"}, {"Id", "2"}, {"ParentId", "1"}});
  Row broken({{"Feature", "no type"}, {"Flags", "0"}});
  int rows = 0;
  QVLIB_SYMBOLOGYFEATURE* g = ftmIO_importFeature(into, &group.d, &rows);
  ASSERT_TRUE(g);
  // The ParentId of 1 is the group's Id. The group is imported first, so it is already in the list
  // when its child looks for it.
  QVLIB_SYMBOLOGYFEATURE* k = ftmIO_importFeature(into, &kerb.d, &rows);
  ASSERT_TRUE(k);
  EXPECT_EQ(k->parent, g);
  EXPECT_EQ(ftmIO_importFeature(into, &broken.d, &rows), nullptr);
  // The refused row is not counted, so the number is that of the features added and not of the
  // rows offered.
  EXPECT_EQ(rows, 2);
  featureTable_destroyList(&into);
}

// Runs each database test once per driver and puts the driver's name into the test name, so a
// failure tells which driver it came from.
INSTANTIATE_TEST_SUITE_P(Drivers, FtmIODatabase, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Declared by hand with C linkage, because this is the fixed name and signature that libFuzzer
// calls and the linked target defines it that way.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size);

namespace {

// The row reader's fuzz seeds read without a fault (the fuzz target is linked into this test).
TEST(FtmIOSeeds, EverySeedReads) {
  // A missing folder makes the iterator throw, which fails the test. An empty folder passes
  // without checking anything.
  for (const auto& file : std::filesystem::directory_iterator(QV_FTMROW_SEEDS)) {
    SCOPED_TRACE(file.path().string());
    std::string bytes = rt::testing::readBytes(file.path().string());
    // The size is passed along with the bytes, so a seed may contain zero bytes without being cut
    // short there.
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

}  // namespace
