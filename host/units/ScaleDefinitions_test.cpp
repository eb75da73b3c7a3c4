// The host's named drawing scales: its own of each unit system and the custom file's.
#include "host/units/ScaleDefinitions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/config/mdlSystemCfgVar.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

std::u16string nameOf(ScaleCollectionP c, double factor) {
  WChar name[64] = u"x";
  return mdlScaleCollection_findNameByFactor(c, factor, name, 64) == 0 ? std::u16string(name) : u"<none>";
}

class ScaleDefinitions : public ::testing::Test {
 protected:
  void TearDown() override { mdlSystem_deleteCfgVar(u"MS_CUSTOMSCALEDEF"); }
  void customFile(const char* text) {
    const std::string path = dir / "scales.def";
    std::ofstream(path) << text;
    ASSERT_EQ(mdlSystem_defineCfgVar(u"MS_CUSTOMSCALEDEF", rt::fromUtf8(path).c_str(), ConfigurationVariableLevel::User),
              0);
  }
  rt::testing::TempDir dir;
};

// Each unit system names its own factors; a system without definitions names none.
TEST_F(ScaleDefinitions, TheHostNamesTheFactorsOfEachUnitSystem) {
  struct Case {
    int system;
    double factor;
    std::u16string name;
  } const cases[] = {
      {1, 100, u"1:100"},           {1, 0.5, u"2:1"},         {1, 48, u"<none>"},
      {2, 48, u"1/4\"=1'-0\""},     {3, 1200, u"1\"=100'"},   {2, 100, u"<none>"},
      {0, 1, u"<none>"},            {1, 0, u"<none>"},        {1, -100, u"<none>"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.system << " " << c.factor);
    ScaleCollectionP collection = mdlScaleCollection_create(c.system);
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(nameOf(collection, c.factor), c.name);
    mdlScaleCollection_free(&collection);
    EXPECT_EQ(collection, nullptr);
  }
  EXPECT_EQ(nameOf(nullptr, 100), u"<none>");
}

// The custom file adds its lines of the unit system after the host's own; comments, lines that
// ask for the host's name, lines without a scale and other systems' lines add nothing.
TEST_F(ScaleDefinitions, TheCustomFileAddsItsLinesOfTheUnitSystem) {
  customFile("# custom scales\n"
             "Site plan ; 75:1 ; 1,2\n"
             "Detail;2.5:0.5;1  # a ratio\n"
             "_[SYSTEM]_;100:1;1\n"
             "Imperial only;60:1;2\n"
             "No ratio;abc;1\n"
             "Zero;0:1;1\n"
             "Plan 100;100;1\r\n"
             "broken line\n");
  ScaleCollectionP c = mdlScaleCollection_create(1);
  ASSERT_NE(c, nullptr);
  const int own = 20;
  ASSERT_EQ(mdlScaleCollection_count(c), own + 3);
  std::vector<std::pair<std::u16string, double>> custom;
  for (int i = own; i < mdlScaleCollection_count(c); ++i) {
    WChar name[64] = {};
    double factor = 0;
    ASSERT_EQ(mdlScaleCollection_getAt(c, i, name, 64, &factor), 0);
    custom.emplace_back(name, factor);
  }
  EXPECT_EQ(custom, (std::vector<std::pair<std::u16string, double>>{{u"Site plan", 75}, {u"Detail", 5}, {u"Plan 100", 100}}));
  EXPECT_EQ(nameOf(c, 75), u"Site plan");
  EXPECT_EQ(nameOf(c, 100), u"1:100") << "the host's own name comes first";
  EXPECT_NE(mdlScaleCollection_getAt(c, own + 3, nullptr, 0, nullptr), 0);
  mdlScaleCollection_free(&c);

  // A missing custom file leaves the host's own.
  ASSERT_EQ(mdlSystem_defineCfgVar(u"MS_CUSTOMSCALEDEF", rt::fromUtf8(dir / "none.def").c_str(),
                                   ConfigurationVariableLevel::User),
            0);
  c = mdlScaleCollection_create(1);
  EXPECT_EQ(mdlScaleCollection_count(c), own);
  mdlScaleCollection_free(&c);
}

}  // namespace
