// Under a decimal-comma locale (de_DE.UTF-8, made by this executable's main) the numbers the
// system writes keep their decimal point and read back whole: the settings file, a dictionary
// row and a feature key-in script. The C library in this locale would write "1,500000" and read
// "2.5" as 2.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/File/ftmIO.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainSettingsXml.h"
#include "MicroStation/Reports/reportJob.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "host/dgn/DgnModel.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/rt_number.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvTChar/qvTChar.h"
#include "qvXML/qvXMLTesting.h"

namespace {

TEST(DecimalComma, TheProcessRunsInTheCommaLocale) {
  // The premise of every other case: the C library here writes and reads a decimal comma.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  // strtod stops at the first character the locale does not accept: here the point is no decimal
  // sign, so "2.5" ends after the 2. The two calls below get the same number and must keep its .5.
  EXPECT_EQ(std::strtod("2.5", nullptr), 2.0);
  EXPECT_EQ(rt::formatFixed(2.5, 1), "2.5");
  EXPECT_EQ(qvTChar_atof(u"2.5"), 2.5);
}

// Both cases of trouble with shared state are handled here: gSettings is one record for the whole
// process, so a test starts from the table's defaults and leaves the record zeroed for the next.
class SettingsFileComma : public qvxmltest::XmlTest {
 protected:
  void SetUp() override {
    qvxmltest::XmlTest::SetUp();
    mainSettings_freeHeapTexts(&gSettings);
    mainSettings_setTableDefaults(&gSettings);
  }
  void TearDown() override {
    // The heap texts go before the memset, which would wipe the only pointers the record has to
    // them.
    mainSettings_freeHeapTexts(&gSettings);
    memset(static_cast<void*>(&gSettings), 0, sizeof gSettings);
    qvxmltest::XmlTest::TearDown();
  }
};

TEST_F(SettingsFileComma, PointsAndDoublesKeepTheirDecimals) {
  // These values are exact in binary and need at most three decimals, so six-decimal text loses
  // nothing and plain equality holds. A decimal comma would also clash with the separator:
  // "1,500000,2,250000,-0,125000" has six fields, not three.
  DPoint3d p{1.5, 2.25, -0.125};
  EXPECT_EQ(std::u16string(settingsXml_formatPoint3d(&p)), u"1.500000,2.250000,-0.125000");
  DPoint3d q{};
  settingsXml_parsePoint3d(&q, u"1.500000,2.250000,-0.125000");
  EXPECT_EQ(q.x, 1.5);
  EXPECT_EQ(q.y, 2.25);
  EXPECT_EQ(q.z, -0.125);

  // Every stored point and double of the record through a save and a load.
  int count = 0;
  const MainSettingsMember* members = mainSettings_getMembers(&count);
  auto* base = reinterpret_cast<unsigned char*>(&gSettings);
  std::vector<const MainSettingsMember*> numbers;
  for (int i = 0; i < count; ++i) {
    auto const& m = members[i];
    // Only a member that is named in the XML and is both read and written can make the round trip.
    // The mask is compared whole, so a member with just one of the two directions is skipped.
    if (!m.xmlName || (m.io & QVS_IO_RW) != QVS_IO_RW || (m.io & QVS_IO_EMPTY)) continue;
    if (m.kind != MAINSETTINGS_KIND_POINT && m.kind != MAINSETTINGS_KIND_DOUBLE) continue;
    numbers.push_back(&m);
    for (int r = 0; r < m.repeat; ++r) {
      // A member may be an array of repeat elements that lie stride bytes apart: the third one (r
      // = 2) is at offset + 2 * stride. memcpy stores the value without assuming that the byte
      // address is aligned.
      unsigned char* at = base + m.offset + size_t(r) * m.stride;
      if (m.kind == MAINSETTINGS_KIND_POINT) {
        memcpy(at, &p, sizeof p);
      } else {
        double d = -0.375;
        memcpy(at, &d, sizeof d);
      }
    }
  }
  // Without this an empty list would let the loop after the load pass with nothing compared.
  ASSERT_FALSE(numbers.empty());
  std::u16string path = win("Quorvex.xml");
  ASSERT_TRUE(main_writeSettingsXml(path.c_str()));
  // The text itself is checked too, since a writer and a reader that both used the comma could
  // agree with each other.
  EXPECT_NE(read("Quorvex.xml").find("\"1.500000,2.250000,-0.125000\""), std::string::npos);
  // Zeroed so that the values compared below can come only from the file; a member the load misses
  // reads 0 and fails.
  memset(static_cast<void*>(&gSettings), 0, sizeof gSettings);
  ASSERT_TRUE(main_readSettingsXml(path.c_str()));
  for (const MainSettingsMember* m : numbers) {
    for (int r = 0; r < m->repeat; ++r) {
      unsigned char const* at = base + m->offset + size_t(r) * m->stride;
      if (m->kind == MAINSETTINGS_KIND_POINT) {
        DPoint3d back{};
        memcpy(&back, at, sizeof back);
        EXPECT_TRUE(back.x == 1.5 && back.y == 2.25 && back.z == -0.125) << m->path;
      } else {
        double back = 0;
        memcpy(&back, at, sizeof back);
        EXPECT_EQ(back, -0.375) << m->path;
      }
    }
  }
}

using Options = QVLIB_SYMBOLOGYDIALOG;

// A text feature with sizes, spacing and an offset that need their decimals.
void textFeature(Options& o) {
  o.featureType = FEATURE_TYPE_Text;
  o.customKeyinOrder = -1;
  o.switches.textWidthOn = o.switches.textHeightOn = 1;
  // Fractions that are exact in binary and fit the script's five decimals, so the tests can
  // compare them with EXPECT_EQ after a round trip.
  o.symbology.textWidth = 1.25, o.symbology.textHeight = 2.5;
  o.switches.lineSpacingOn = 1, o.symbology.lineSpacing = 0.75, o.symbology.lineSpacingType = 1;
  o.stringOrigin = 2, o.switches.stringOffsetOn = 1, o.stringOffsetX = 1.5, o.stringOffsetY = -2.25;
}

class KeyinComma : public ::testing::Test {
 protected:
  void SetUp() override {
    dgnTest::FileBuilder fb(u"comma.dgn");
    ModelUnits units;
    units.uorPerMaster = 10000;
    // A fatal failure in SetUp keeps the test body from running, so no case goes on with a model
    // whose units were refused.
    ASSERT_EQ(fb.Model().Model().SetUnits(units), 0);
    fb.Level(u"Road", 1, 0, 0);
    fb.Activate();
  }
};

TEST_F(KeyinComma, AFeatureKeyinScriptRoundTrips) {
  auto a = std::make_unique<Options>();
  textFeature(*a);
  ASSERT_EQ(featureKeyin_getKeyinFromDialog(a.get(), a->keyinScript), 0);
  std::string script = a->keyinScript;
  EXPECT_NE(script.find("th=2.50000;"), std::string::npos) << script;
  EXPECT_NE(script.find("tw=1.25000;"), std::string::npos) << script;
  // Searches the whole script, so it also covers the line spacing and the offsets, which have no
  // check of their own text.
  EXPECT_EQ(script.find(','), std::string::npos) << script;
  // The second record gets only the type and the key-in order; its sizes, spacing and offsets must
  // therefore come from parsing the script.
  auto b = std::make_unique<Options>();
  b->featureType = FEATURE_TYPE_Text;
  b->customKeyinOrder = -1;
  // Widens char by char, which is right for ASCII text only.
  std::u16string wide(script.begin(), script.end());
  ASSERT_EQ(featureKeyin_getDialogFromKeyin(b.get(), wide.c_str(), false, false, false, nullptr, nullptr), 0);
  EXPECT_EQ(b->symbology.textHeight, 2.5);
  EXPECT_EQ(b->symbology.textWidth, 1.25);
  EXPECT_EQ(b->symbology.lineSpacing, 0.75);
  EXPECT_EQ(b->stringOffsetX, 1.5);
  EXPECT_EQ(b->stringOffsetY, -2.25);
}

// A row descriptor of the dictionary's columns that owns its strings.
struct Row {
  std::vector<std::u16string> names, values;
  MS_sqlda d{};
  // Both vectors are filled before the first data() pointer is handed to the descriptor, because a
  // later push_back could reallocate and move the strings. The allocation is checked with EXPECT,
  // as ASSERT returns from the function and cannot be used in a constructor.
  Row(std::vector<std::pair<std::string, std::string>> const& columns) {
    for (auto const& [n, v] : columns) names.push_back(rt::fromUtf8(n)), values.push_back(rt::fromUtf8(v));
    EXPECT_EQ(fDict_allocSqlData(&d, int(names.size())), 0);
    for (size_t i = 0; i < names.size(); ++i) fDict_setSqlString(&d, names[i].data(), values[i].data(), int(i));
  }
  // The destructor's body runs before the members are destroyed, so the descriptor is released
  // while its strings still exist.
  ~Row() { fDict_freeSqlData(&d, false); }
};

TEST_F(KeyinComma, ADictionaryRowRoundTrips) {
  QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build("T\n  t:3\n");
  featureTable_addListIds(tree);
  QVLIB_SYMBOLOGYFEATURE* f = tree->firstChild;
  textFeature(f->options);
  // The script is made from the options just set, so the row is built from a feature whose script
  // and options agree.
  ASSERT_EQ(featureKeyin_getKeyinFromDialog(&f->options, f->options.keyinScript), 0);
  std::vector<std::string> columns;
  ASSERT_GT(ftmIO_buildRow(f, columns), 0);
  std::vector<std::pair<std::string, std::string>> named;
  // Value c belongs to the column name at the same index. Searching for "2,5" finds a height
  // written as "2,5" or "2,50000" without forbidding commas that separate other things.
  for (int c = 0; c < FDICT_COLUMNS; ++c) {
    EXPECT_EQ(columns[size_t(c)].find("2,5"), std::string::npos) << columns[size_t(c)];
    named.push_back({fileDictText::kColumns[c], columns[size_t(c)]});
  }
  Row row(named);
  QVLIB_SYMBOLOGYFEATURE back{};
  int parent = 0;
  ASSERT_EQ(ftmIO_copyFeatureFromDB(&back, &row.d, &parent, nullptr, nullptr), 0);
  EXPECT_EQ(back.options.symbology.textHeight, 2.5);
  EXPECT_EQ(back.options.symbology.textWidth, 1.25);
  EXPECT_EQ(back.options.stringOffsetY, -2.25);

  // The columns of older rows carry plain numbers too.
  Row old({{"Type", "17"}, {"Text_Match_Node", "1"}, {"Text_Match_Height", "1"}, {"Text_FontHeight", "2.5"}});
  // This row has no script column, so the height can come only from Text_FontHeight; a read that
  // followed the locale would give 2.
  QVLIB_SYMBOLOGYFEATURE legacy{};
  ASSERT_EQ(ftmIO_copyFeatureFromDB(&legacy, &old.d, &parent, nullptr, nullptr), 0);
  EXPECT_EQ(legacy.options.symbology.textHeight, 2.5);
  featureTable_destroyList(&tree);
}

// A report job's real-number key and a drawing's list of scales keep their decimals.
TEST_F(KeyinComma, AReportJobAndAScaleListReadTheirDecimals) {
  rt::testing::TempDir dir;
  std::strcpy(gSettings.login.User, "API Report");
  gSettings.currentUser.ulPrivileges = 0xFFFFFFFFu;
  const std::string job = dir.file("scale.repjob");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the job
  // file before reportJob_read opens it.
  std::ofstream(job, std::ios::binary) << "DefaultGlobalScale = 2.5\n";
  ASSERT_EQ(reportJob_read(rt::fromUtf8(job).c_str()), 0);
  EXPECT_EQ(gSettings.dialog.feature.dDefaultScale, 2.5);

  gSettings.config.bDrawingscaleFreeEntry = 1;
  // The list is rewritten in place and grows from 16 to 26 characters, so the buffer needs room to
  // spare. It comes back in ascending order with five decimals. As the comma separates scales,
  // "2,5" would read as the two scales 2 and 5.
  char scales[256] = "10.25, 2.5, 0.75";
  ASSERT_EQ(toolsDrawingScale_formatMultiscales(scales, 2.5, 0, true, nullptr), 0);
  EXPECT_STREQ(scales, "0.75000, 2.50000, 10.25000");
  gSettings.config.bDrawingscaleFreeEntry = 0;
}

}  // namespace
