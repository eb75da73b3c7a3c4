// v7 design files: converted when opened (lines, line strings and shapes with level and
// symbology; deleted and control elements left out), the original format kept through a save and
// the JSON form, and clear refusals of what cannot be converted or is malformed.
#include "host/dgn/DgnV7.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/dgn/DgnFileIO.h"
#include "host/dgn/DgnJson.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "host/testing/V7Fixture.h"
#include "platform/rt_convert.h"

namespace {

using dgnTest::V7Element;
using dgnTest::V7File;
using dgnTest::tempPath;
using dgnTest::wide;

// Builds v7 files in memory, writes them to temporary files and opens these through
// dgnFileIO::open, so the tests cover the way from disk to model and not just convert. One test
// follows a 2-D file through conversion, saving and the JSON form, one checks 3-D coordinates, and
// the last goes through refused files with their status and reason.
std::string onDisk(std::string const& name, std::vector<uint8_t> const& bytes) {
  const std::string path = tempPath(name);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // its path is returned. Opening it also empties an older file of that name.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

TEST(DgnV7, AV7FileIsConvertedAsItOpensAndKeepsItsOriginalFormat) {
  V7File v7(false);
  // The numbers before the points are type, level, colour, weight and style, as the checks on the
  // line below show.
  v7.add({3, 5, 3, 2, 1, {{100, 200}, {-300, 400}}})
      .add({4, 5, 7, 0, 0, {{0, 0}, {10, 0}, {10, 10}}, true})   // deleted: left out
      .add({6, 12, 1, 1, 0, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 0}}});
  const std::string path = onDisk("site-v7.dgn", v7.bytes());
  int status = -1;
  WString message;
  auto file = dgnFileIO::open(wide(path).c_str(), false, &status, &message);
  ASSERT_TRUE(file) << rt::toUtf8(message.c_str());
  EXPECT_EQ(file->GetOriginalFormat(), DGNFILE_ORIGINAL_V7);
  EXPECT_EQ(mdlDgnFile_getOriginalFormat(file.get()), DGNFILE_ORIGINAL_V7);
  EXPECT_FALSE(file->IsDirty()) << "nothing is written until the user saves";
  DgnModel* model = file->GetDefaultModel();
  ASSERT_TRUE(model);
  EXPECT_FALSE(model->Is3d());
  // Position 0 is the control element, so the line is at 1 and the shape at 2; the deleted line
  // string takes no position.
  ASSERT_EQ(model->GetElementCount(), 3u) << "the control element, the line and the shape";
  MSElementCP line = model->PeekElement(1);
  EXPECT_EQ(line->GetType(), 3);
  UInt32 colour = 0, weight = 0;
  Int32 style = 0;
  mdlElement_getSymbology(&colour, &weight, &style, line);
  EXPECT_EQ(colour, 3u);
  EXPECT_EQ(weight, 2u);
  EXPECT_EQ(style, 1);
  LevelDefinition const* level = file->GetLevelCache().FindById(line->ehdr.level);
  ASSERT_TRUE(level);
  EXPECT_EQ(std::u16string(level->name.c_str()), u"Level 5");
  EXPECT_EQ(level->code, 5u);
  DRange3d range{};
  mdlElement_getRange(&range, line);
  // A negative coordinate shows that the two words of a number are joined with their sign kept.
  EXPECT_EQ(range.low.x, -300);
  EXPECT_EQ(range.high.y, 400);
  EXPECT_EQ(model->PeekElement(2)->GetType(), 6);

  // Saved (as this host's format) and read again, and through the JSON form, it still says v7.
  const std::string saved = tempPath("site-v7-saved.dgn");
  ASSERT_EQ(dgnFileIO::saveAs(*file, wide(saved).c_str(), nullptr), DGN_SUCCESS);
  auto again = dgnFileIO::open(wide(saved).c_str(), true, &status, nullptr);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetOriginalFormat(), DGNFILE_ORIGINAL_V7);
  const auto json = dgnJson::dump(*again);
  EXPECT_EQ(json["originalFormat"], DGNFILE_ORIGINAL_V7);
  // The dump is turned into text and parsed again, so the import sees only what survives in
  // written JSON.
  auto imported = dgnJson::import(nlohmann::json::parse(json.dump()), u"imported.dgn", &status, nullptr);
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->GetOriginalFormat(), DGNFILE_ORIGINAL_V7);
  // A file of this host's own format never was converted, and its dump does not say so.
  auto native = DgnFile::CreateNew(u"native.dgn", false);
  EXPECT_EQ(native->GetOriginalFormat(), DGNFILE_ORIGINAL_V8);
  EXPECT_FALSE(dgnJson::dump(*native).contains("originalFormat"));
}

TEST(DgnV7, AThreeDFileKeepsItsZ) {
  V7File v7(true);
  v7.add({3, 1, 0, 0, 0, {{1, 2, 3}, {4, 5, 6}}});
  int status = -1;
  // Passing false to bytes leaves out the end mark, so the conversion has to stop at the end of
  // the data.
  auto file = dgnFileIO::open(wide(onDisk("v7-3d.dgn", v7.bytes(false))).c_str(), true, &status, nullptr);
  ASSERT_TRUE(file) << "the end of the file ends the design too";
  EXPECT_TRUE(file->GetDefaultModel()->Is3d());
  DRange3d range{};
  mdlElement_getRange(&range, file->GetDefaultModel()->PeekElement(1));
  // The 6 is the second point's z, in words 28 and 29 of the element. Reading with the 2-D step of
  // 4 words would miss it.
  EXPECT_EQ(range.high.z, 6);
}

TEST(DgnV7, WhatCannotBeConvertedOrIsMalformedIsRefusedWithAReason) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int status;
    const char* reason;
  };
  std::vector<uint8_t> cut = V7File(false).add({4, 1, 0, 0, 0, {{0, 0}, {5, 5}}}).bytes(false);
  // The last element still states its full word count, which now reaches 3 bytes past the end of
  // the file.
  cut.resize(cut.size() - 3);
  std::vector<uint8_t> shortBlock = V7File(false).bytes(false);
  // Enough for looksLikeV7, which needs only the first 4 bytes, but too short to hold byte 1214
  // with the 3-D bit.
  shortBlock.resize(1000);
  // Reasons are matched as parts of the message. The offset in the first one counts words from the
  // start of the file, so 768 words come before the type-17 element.
  const Case cases[] = {
      {"text", V7File(false).add({17, 1, 0, 0, 0, {}}).bytes(), DGN_FILE_NOT_CONVERTED,
       "the element of type 17 at word 768 cannot be converted"},
      {"cut", cut, DGN_FILE_DAMAGED, "runs past the end of the file"},
      {"short control block", shortBlock, DGN_FILE_DAMAGED, "cut short"},
      {"one vertex", V7File(false).add({4, 1, 0, 0, 0, {{0, 0}}}).bytes(), DGN_FILE_DAMAGED, "too few vertices"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Set afresh for each case, so a status left by the case before cannot pass for this one's.
    int status = -1;
    WString message;
    EXPECT_FALSE(dgnFileIO::open(wide(onDisk("bad-v7.dgn", c.bytes)).c_str(), true, &status, &message));
    EXPECT_EQ(status, c.status);
    EXPECT_NE(rt::toUtf8(message.c_str()).find(c.reason), std::string::npos) << rt::toUtf8(message.c_str());
  }
  // The second byte, 'e', is 0x65 and gives type 101 instead of 9.
  EXPECT_FALSE(dgnV7::looksLikeV7(reinterpret_cast<uint8_t const*>("hello"), 5));
}

}  // namespace
