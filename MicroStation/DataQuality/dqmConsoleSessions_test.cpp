// The data-quality key-ins in a dgnhost console of the shipped plug-in, logged in to the sample
// standard as the demo does: the URD report tallies the drawing's drawn elements.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MicroStation/DataQuality/dqmControl.h"
#include "MicroStation/Main/testing/groupConsoleTesting.h"
#include "host/dgn/DgnFileIO.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

namespace fs = std::filesystem;

class DqmConsole : public GroupConsole {
 protected:
  DqmConsole()
      : GroupConsole("Surveyors", USERPRIV_EditFeatureTables | USERPRIV_ViewFeatureTables, {"reports"}) {}

  // The data-quality files.
  std::string workspaceEnv() const override { return "DQM_CUID_FILE='" QV_DQM_SAMPLES "/urd-cuid.txt'"; }
};

// The URD report of a drawing whose pit (unit 2001, three cable joints) is placed once as a line
// and once as a shared cell whose definition carries the pit's record too: the definition is no
// drawn element, so the report counts two pits, six joints.
TEST_F(DqmConsole, TheUrdReportCountsTheDrawnElements) {
  auto pit = [] {
    std::vector<uint8_t> data(12, 0);
    fileDQMControl_setAttributeData(data.data(), 2001, 0);
    return dgnTest::userLinkage(31575, data);
  };
  {
    dgnTest::FileBuilder fb(u"site.dgn");
    auto m = fb.Model();
    m.WithLinkage(pit()).Line({0, 0, 0}, {1000, 0, 0});
    auto definition = m.WithLinkage(pit()).SharedCellDefinition(u"PIT", {0, 0, 0});
    definition.Line({0, 0, 0}, {100, 100, 0});
    const UInt32 at = definition.Add();
    m.WithLinkage(pit()).SharedCell(u"PIT", m.IdAt(at), {5000, 5000, 0});
    ASSERT_EQ(dgnFileIO::write(fb.File(), rt::fromUtf8(dir / "drawings/site.dgn").c_str(), nullptr), 0);
  }
  const std::string report = dir / "reports/site.txt";
  const std::string out = session({"dialog queue file \"" + report + "\"", "duvad project create"});
  ASSERT_TRUE(fs::exists(report)) << out;
  const std::string text = rt::testing::readBytes(report);
  // The joints' row: its quantity column, then the description.
  const size_t row = text.find("CJ-LV-95");
  ASSERT_NE(row, std::string::npos) << text;
  const std::string line = text.substr(row, text.find('\n', row) - row);
  EXPECT_NE(line.find(" 6    ;LV CABLE JOINT"), std::string::npos) << text;
}

}  // namespace
