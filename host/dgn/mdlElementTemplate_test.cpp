// The element-template tree of a design file: groups nest, templates hold a default instance and
// take no children, and the entries keep their order; the tree is kept in the file (written,
// read back, dumped and imported as it was) and a file without templates stays as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnFileIO.h"
#include "host/dgn/DgnJson.h"
#include "host/dgn/mdlElementTemplate.h"
#include "platform/rt_convert.h"

TEST(ElementTemplates, GroupsNestAndTemplatesHoldTheirInstance) {
  std::unique_ptr<DgnFile> file = DgnFile::CreateNew(u"t.dgn", false);
  DgnFileP f = file.get();
  EXPECT_EQ(mdlElementTemplate_getTopCount(f), 0);
  DgnElementTemplate* roads = mdlElementTemplate_add(f, nullptr, u"Roads", true);
  DgnElementTemplate* edge = mdlElementTemplate_add(f, roads, u"Edge", false);
  DgnElementTemplate* kerbs = mdlElementTemplate_add(f, roads, u"Kerbs", true);
  ASSERT_TRUE(roads && edge && kerbs);
  EXPECT_TRUE(edge->instance.has_value());
  EXPECT_FALSE(roads->instance.has_value());
  edge->instance->colours = {3, -1, 7};
  EXPECT_EQ(mdlElementTemplate_add(f, edge, u"Under a template", false), nullptr);
  EXPECT_EQ(mdlElementTemplate_add(f, nullptr, u"", false), nullptr);
  EXPECT_EQ(mdlElementTemplate_add(nullptr, nullptr, u"x", false), nullptr);
  EXPECT_EQ(mdlElementTemplate_getTopCount(f), 1);
  EXPECT_EQ(mdlElementTemplate_getChildCount(roads), 2);
  EXPECT_EQ(mdlElementTemplate_getChild(roads, 0), edge);
  EXPECT_EQ(mdlElementTemplate_getChild(roads, 1), kerbs);
  EXPECT_EQ(mdlElementTemplate_getChild(roads, 2), nullptr);
  EXPECT_EQ(mdlElementTemplate_getTop(f, 0)->children.front().instance->colours.size(), 3u);
}

namespace {

// Roads (group) holding Edge (a template with ranges and a fill), Kerbs (group) holding High (a
// cell template); Text at the top with text parameters and a hatch.
std::unique_ptr<DgnFile> fileWithTemplates() {
  std::unique_ptr<DgnFile> file = DgnFile::CreateNew(u"t.dgn", false);
  DgnFileP f = file.get();
  DgnElementTemplate* roads = mdlElementTemplate_add(f, nullptr, u"Roads", true);
  DgnTemplateParams& edge = *mdlElementTemplate_add(f, roads, u"Edge", false)->instance;
  edge.levels = {WString(u"ROADS"), WString(u"ROADS-OLD")};
  edge.colours = {3, -1, 7};
  edge.weights = {2};
  edge.lineStyles = {0, kDgnTemplateStyleByLevel};
  edge.lineStyleNames = {WString(u""), WString(u"")};
  edge.elementClass = {0};
  edge.fillMode = 1;
  edge.fillColour = 5;
  DgnElementTemplate* kerbs = mdlElementTemplate_add(f, roads, u"Kerbs", true);
  DgnTemplateParams& high = *mdlElementTemplate_add(f, kerbs, u"High", false)->instance;
  high.cellName = WString(u"KERB");
  high.cellScale = 2.5;
  DgnTemplateParams& text = *mdlElementTemplate_add(f, nullptr, u"Text", false)->instance;
  text.textStyles = {WString(u"Notes")};
  text.fonts = {WString(u"Arial"), WString(u"Verdana")};
  text.textWidths = {1.5, 2};
  text.textHeights = {1.5};
  text.lineSpacing = 0.5;
  text.patternCell = WString(u"HATCH1");
  text.patternSpacing2 = 40;
  text.hatch = true;
  text.hatchAngle1 = 0.7853981633974483;
  return file;
}

std::vector<uint8_t> bytesOf(DgnFile const& file) {
  std::vector<uint8_t> bytes;
  EXPECT_EQ(dgnFileIO::writeMemory(file, &bytes), DGN_SUCCESS);
  return bytes;
}

std::unique_ptr<DgnFile> readBack(std::vector<uint8_t> const& bytes) {
  int status = 0;
  WString message;
  auto file = dgnFileIO::openMemory(bytes.data(), bytes.size(), u"t.dgn", &status, &message);
  EXPECT_EQ(status, DGN_SUCCESS) << rt::toUtf8(message.str());
  return file;
}

}  // namespace

TEST(ElementTemplates, TheTreeIsKeptInTheFile) {
  auto written = fileWithTemplates();
  const auto before = dgnJson::dump(*written);
  ASSERT_TRUE(before.contains("elementTemplates"));
  auto read = readBack(bytesOf(*written));
  ASSERT_TRUE(read);
  EXPECT_EQ(dgnJson::dump(*read)["elementTemplates"], before["elementTemplates"]);
  // The nesting, the parameters given and the ones not given.
  DgnElementTemplate* roads = mdlElementTemplate_getTop(read.get(), 0);
  ASSERT_TRUE(roads && roads->isGroup && !roads->instance);
  ASSERT_EQ(mdlElementTemplate_getChildCount(roads), 2);
  DgnTemplateParams const& edge = *mdlElementTemplate_getChild(roads, 0)->instance;
  EXPECT_EQ(edge.colours, (std::vector<int32_t>{3, -1, 7}));
  EXPECT_EQ(edge.levels.back(), WString(u"ROADS-OLD"));
  EXPECT_EQ(edge.fillMode, std::optional<int32_t>(1));
  EXPECT_FALSE(edge.cellScale.has_value());
  DgnElementTemplate* high = mdlElementTemplate_getChild(mdlElementTemplate_getChild(roads, 1), 0);
  ASSERT_TRUE(high && high->instance);
  EXPECT_EQ(high->instance->cellScale, std::optional<double>(2.5));
  DgnTemplateParams const& text = *mdlElementTemplate_getTop(read.get(), 1)->instance;
  EXPECT_TRUE(text.hatch);
  EXPECT_EQ(text.patternSpacing2, std::optional<double>(40));
  EXPECT_FALSE(text.patternSpacing1.has_value());
  EXPECT_EQ(text.hatchAngle1, 0.7853981633974483);
  EXPECT_EQ(bytesOf(*read), bytesOf(*written)) << "read and written again, the file is the same";

  // The JSON form carries them too.
  int status = 0;
  std::string message;
  auto imported = dgnJson::import(nlohmann::json::parse(before.dump()), u"t.dgn", &status, &message);
  ASSERT_TRUE(imported) << message;
  EXPECT_EQ(dgnJson::dump(*imported)["elementTemplates"], before["elementTemplates"]);
}

// A file without templates has neither the stream nor the JSON member, as before.
TEST(ElementTemplates, AFileWithoutTemplatesStaysAsItWas) {
  std::unique_ptr<DgnFile> file = DgnFile::CreateNew(u"t.dgn", false);
  const std::vector<uint8_t> bytes = bytesOf(*file);
  const std::u16string stream = u"ElementTemplates";
  auto const* name = reinterpret_cast<uint8_t const*>(stream.data());
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), name, name + stream.size() * 2), bytes.end());
  EXPECT_FALSE(dgnJson::dump(*file).contains("elementTemplates"));
  auto read = readBack(bytes);
  ASSERT_TRUE(read);
  EXPECT_EQ(mdlElementTemplate_getTopCount(read.get()), 0);
}

// Import refuses an entry without a name and one whose parent is not a group before it.
TEST(ElementTemplates, ImportRefusesABrokenTree) {
  auto base = dgnJson::dump(*fileWithTemplates());
  struct Case {
    int entry;
    const char* member;
    nlohmann::json value;
    const char* path;
  } cases[] = {
      {1, "parent", 1, "elementTemplates[1].parent"},   // itself
      {2, "parent", 1, "elementTemplates[2].parent"},   // a template, not a group
      {4, "parent", 9, "elementTemplates[4].parent"},   // after it
      {0, "name", "", "elementTemplates[0].name"},
  };
  for (Case const& c : cases) {
    nlohmann::json doc = nlohmann::json::parse(base.dump());
    doc["elementTemplates"][size_t(c.entry)][c.member] = c.value;
    int status = 0;
    std::string message;
    EXPECT_FALSE(dgnJson::import(doc, u"t.dgn", &status, &message)) << c.path;
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
  }
}

// The fuzz seed with element templates holds the tree above (with QV_WRITE_FUZZ_SEEDS set it is
// written anew).
TEST(ElementTemplates, TheFuzzSeedHoldsTheTemplates) {
  const std::string seed = DGN_FUZZ_SEEDS "/element-templates.dgn";
  auto file = fileWithTemplates();
  if (std::getenv("QV_WRITE_FUZZ_SEEDS")) {
    const std::vector<uint8_t> bytes = bytesOf(*file);
    std::ofstream(seed, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::ifstream in(seed, std::ios::binary);
  const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto read = readBack(stored);
  ASSERT_TRUE(read);
  EXPECT_EQ(dgnJson::dump(*read)["elementTemplates"], dgnJson::dump(*file)["elementTemplates"]);
}
