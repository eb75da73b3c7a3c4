// The delimited-text exchange against an active design file: level codes read as the level's
// name, the "Colour (RGB)" column from the file's colour table both ways, and by-level values
// resolved through the feature's level.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Import/fileCSV.h"
#include "host/color/mdlColor.h"
#include "platform/rt_convert.h"
#include "qvDgnFile/qvDgnFileTesting.h"

namespace {

constexpr uint8_t kByLevel[FILECSV_SW_Count] = {0, 0, 1, 1, 1, 1, 1, 0, 0};

// Each test runs against the nested-reference design file built in SetUp. Trees a test makes go
// into trees, and TearDown destroys them even when an assertion ends the test early.
class FileCSVModel : public ::testing::Test {
 protected:
  void SetUp() override {
    f = qvTest::buildNestedReferences();
    ASSERT_EQ(mdlColor_getColorTable(table, nullptr), 0);
  }
  void TearDown() override {
    for (QVLIB_SYMBOLOGYFEATURE*& t : trees) featureTable_destroyList(&t);
  }
  // Uses EXPECT because gtest's ASSERT macros need a void function. fields is taken by value, so
  // the array that o.fields points to lives until importText returns.
  QVLIB_SYMBOLOGYFEATURE* import(std::vector<int> fields, std::string const& text) {
    QVLIB_SYMBOLOGYFEATURE* d = featureTable_createList(u"Dest");
    // Registered before the import so that a failed import still leaves the tree to TearDown.
    trees.push_back(d);
    FileCSVImportOptions o;
    o.columnCount = int(fields.size());
    o.fields = fields.data();
    EXPECT_EQ(fileCSV::importText(d, text, o, 0, u"x.csv"), 0);
    return d;
  }
  // Makes a round trip through out.csv in the fixture's directory and returns the file's text; a
  // failed export is reported, but the read still goes ahead.
  std::string exportLines(QVLIB_SYMBOLOGYFEATURE* t, std::vector<int> fields, const uint8_t* sw) {
    const std::string path = f.dir + "/out.csv";
    EXPECT_EQ(fileCSV_exportFile(rt::fromUtf8(path).c_str(), t, false, ",", "\"", fields.data(), nullptr,
                                 int(fields.size()), false, sw),
              0);
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string hex(int index) {
    char b[8];
    // Two digits per channel with leading zeros, so 255, 0, 10 gives FF000A; six digits and the
    // terminator fit in b.
    std::snprintf(b, sizeof b, "%02X%02X%02X", table[index].red, table[index].green, table[index].blue);
    return b;
  }
  qvTest::NestedReferences f;
  RgbColorDef table[256];
  std::vector<QVLIB_SYMBOLOGYFEATURE*> trees;
};

TEST_F(FileCSVModel, LevelCodesAndRgbColoursRead) {
  // The RGB of entry 9 reads as the first entry holding it.
  int expected = 0;
  while (std::memcmp(&table[expected], &table[9], sizeof table[9]) != 0) ++expected;
  // Column 35 is not in the field list, so C's level text carries its range too: "Walls [W*]"
  // gives level Walls and range W*. Row A's code 3 must come back as the name Walls.
  QVLIB_SYMBOLOGYFEATURE* d = import({2, 4, 33}, "A,3," + hex(9) + "\nB,Doors,\nC,Walls [W*],zz\n");
  QVLIB_SYMBOLOGYFEATURE* a = d->firstChild;
  // Stops here if fewer than three rows arrived, since the checks below dereference all three.
  ASSERT_TRUE(a && a->next && a->next->next);
  EXPECT_STREQ(a->options.symbology.levelName, "Walls");
  EXPECT_EQ(a->options.symbology.colour, expected);
  EXPECT_STREQ(a->next->options.symbology.levelName, "Doors");
  EXPECT_STREQ(a->next->next->options.symbology.levelName, "Walls");
  EXPECT_STREQ(a->next->next->options.levelRange, "W*");
}

TEST_F(FileCSVModel, RgbAndByLevelValuesWritten) {
  QVLIB_SYMBOLOGYFEATURE* t = featureTest::build("T\n  index\n  bycell\n  bylevel\n");
  trees.push_back(t);
  // One colour per child, in order: 12 is a plain index, -2 is written as ByCell with an empty
  // RGB, and -1 is by level. The loop indexes this array by child, so a fourth child would need a
  // fourth entry.
  const int colours[] = {12, -2, -1};
  int i = 0;
  for (QVLIB_SYMBOLOGYFEATURE* r = t->firstChild; r; r = r->next, ++i) {
    std::strcpy(r->options.symbology.levelName, "Walls");
    r->options.symbology.colour = colours[i];
    r->options.switches.colourOn = r->options.switches.levelOn = 1;
  }
  // Walls has colour 0: the by-level colour's RGB is entry 0's.
  EXPECT_EQ(exportLines(t, {2, 5, 33}, kByLevel),
            "\"index\",12," + hex(12) + "\n\"bycell\",ByCell,\n\"bylevel\",(0) ByLevel," + hex(0) + "\n");
}

}  // namespace
