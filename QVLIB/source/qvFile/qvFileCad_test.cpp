// CAD file sniffing over real files: our own drawings, crafted older-format, DWG and DXF headers
// and flat files; the cell-library check and the creation-time property.
#include "qvFile/qvFileCad.h"

#include <gsf/gsf.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "host/config/mdlSystemCfgVar.h"
#include "host/testing/DgnFixture.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Writes small files with known bytes to temporary paths and checks what the CAD functions report
// about them. The helpers build raw files, older-format headers and compound documents; tables of
// cases then pair each file with the expected status and outputs. Variables start with values that
// reveal whether a function cleared, set or left them, since the path-based and the stream-based
// test differ in this on failure. Real drawings and a cell library come from the host's test
// fixtures.
std::string writeBytes(std::string const& name, std::vector<uint8_t> const& bytes) {
  std::string path = dgnTest::tempPath(name);
  FILE* f = fopen(path.c_str(), "wb");
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  return path;
}

// No terminating null is added, so text("AC10") makes a file of exactly four bytes.
std::vector<uint8_t> text(std::string const& s) { return {s.begin(), s.end()}; }

// An older-format element header: level byte, type byte, word count, then the words (zeros),
// with the given bytes of the file set.
std::vector<uint8_t> v7Header(uint8_t level, uint8_t type, uint16_t words, size_t fileBytes,
                              std::vector<std::pair<size_t, uint8_t>> const& set = {}) {
  // fileBytes is independent of words, so a header can promise more than the file holds. It must
  // be at least 4 and greater than every offset in set.
  std::vector<uint8_t> b(fileBytes, 0);
  // The count is stored low byte first: 766 is 0x02FE, so b[2] is 0xFE and b[3] is 0x02.
  b[0] = level, b[1] = type, b[2] = uint8_t(words & 0xFF), b[3] = uint8_t(words >> 8);
  // Applied last, so an entry may also override one of the four header bytes.
  for (auto [at, v] : set) b[at] = v;
  return b;
}

// A real compound file whose root holds one storage of that name and nothing else.
std::string writeCompound(std::string const& name, const char* storage) {
  std::string path = dgnTest::tempPath(name);
  gsf_init();
  GsfOutput* sink = gsf_output_stdio_new(path.c_str(), nullptr);
  GsfOutfile* ole = gsf_outfile_msole_new(sink);
  // TRUE asks for a directory, which in a compound file is a storage and not a stream.
  GsfOutput* child = gsf_outfile_new_child(ole, storage, TRUE);
  // The child has to be closed before its container, whose own close completes the compound file.
  gsf_output_close(child);
  g_object_unref(child);
  gsf_output_close(GSF_OUTPUT(ole));
  g_object_unref(ole);
  g_object_unref(sink);
  return path;
}

// One file with the results expected for it. kind and version matter for failures too, because
// qvFile_getCADFileType clears them first and may set them before it fails.
struct Sniff {
  const char* what;
  std::vector<uint8_t> bytes;
  int status, kind, version;
  bool is3D, supported;
};

TEST(CadFileType, HeadersGiveKindVersionAndThreeDFlag) {
  // 766 words need 4 + 2 * 766 = 1536 bytes, exactly the length of the whole design files here,
  // while the one cut short has 300. Counts 0 and 768 lie just outside the accepted range. For the
  // cell libraries the level byte decides the flag: 72 is above 64 and means 3-D, 8 does not.
  const Sniff cases[] = {
      {"dwg 2000", text("AC1015\0\0rest"), 0, 2, 15, false, true},
      {"dwg 2004", text("AC1018"), 0, 2, 18, false, true},
      {"dwg 2007", text("AC1021"), 0, 2, 21, false, true},
      {"dwg newer", text("AC1024"), 0, 2, 22, false, false},
      {"dwg older", text("AC1009"), 0, 2, 15, false, true},
      {"dwg between releases", text("AC1016"), 0, 2, 0, false, false},
      {"dwg without number", text("AC10"), 0, 2, 0, false, false},
      {"dxf", text("  0\r\nSECTION\r\n  2\r\nHEADER\r\n"), 0, 3, 0, false, false},
      {"v7 design 3-D", v7Header(8, 9, 766, 1536, {{1214, 0x40}}), 0, 1, 7, true, false},
      {"v7 design 2-D", v7Header(8, 9 | 0x80, 766, 1536), 0, 1, 7, false, false},
      // Short header: kind and version are known before the words turn out to be missing.
      {"v7 design cut short", v7Header(8, 9, 766, 300), kError, 1, 7, false, false},
      {"v7 cell library 3-D", v7Header(72, 5, 10, 24), 0, 4, 7, true, false},
      {"v7 cell library 2-D", v7Header(8, 5, 10, 24), 0, 4, 7, false, false},
      {"word count 0", v7Header(8, 9, 0, 1536), kError, 0, 0, false, false},
      {"word count 768", v7Header(8, 9, 768, 1600), kError, 0, 0, false, false},
      {"other element type", v7Header(8, 3, 10, 24), kError, 0, 0, false, false},
      {"compound but not ours", {0xD0, 0xCF, 0x11, 0xE0, 1, 2, 3, 4}, kError, 0, 0, false, false},
      {"flat text", text("hello, world\n"), kError, 0, 0, false, false},
      {"empty", {}, kError, 0, 0, false, false},
  };
  // Numbers the files, so no case overwrites the file of another.
  int n = 0;
  for (Sniff const& c : cases) {
    std::string path = writeBytes("f" + std::to_string(n++) + ".bin", c.bytes);
    // None of these starting values is a cleared one, so an output that the function fails to
    // clear shows up.
    int kind = -1, version = -1;
    bool is3D = true;
    EXPECT_EQ(qvFile_getCADFileType(dgnTest::wide(path).c_str(), &kind, &version, &is3D), c.status) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
    EXPECT_EQ(version, c.version) << c.what;
    EXPECT_EQ(is3D, c.is3D) << c.what;
    // Uses the reported pair, also after a failure, where kind 0 or 1 has to be refused.
    EXPECT_EQ(qvFile_isAutoCADVersionSupported(kind, version), c.supported) << c.what;
  }
}

TEST(CadFileType, OurDrawingsAreVersionEightDesignFiles) {
  std::string path = dgnTest::tempPath("plan.dgn");
  dgnTest::FileBuilder fb(dgnTest::wide(path).c_str());
  fb.Model().Line({0, 0, 0}, {1, 0, 0});
  ASSERT_EQ(fb.Write(path), DGN_SUCCESS);
  int kind = 0, version = 0;
  EXPECT_EQ(qvFile_getCADFileType(dgnTest::wide(path).c_str(), &kind, &version, nullptr), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(version, 8);
  EXPECT_TRUE(qvFile_validDesignFile(dgnTest::wide(path).c_str(), 0, true));

  // A compound document of another program is no design file.
  std::string other = writeCompound("sheet.xls", "Workbook");
  EXPECT_EQ(qvFile_getCADFileType(dgnTest::wide(other).c_str(), &kind, &version, nullptr), kError);
  // kind still held 1 from the first drawing, so 0 proves that the failing call cleared it.
  EXPECT_EQ(kind, 0);
  EXPECT_FALSE(qvFile_validDesignFile(dgnTest::wide(other).c_str(), 0, true));

  std::string flat = writeBytes("flat.dgn", text("not a drawing"));
  EXPECT_FALSE(qvFile_validDesignFile(dgnTest::wide(flat).c_str(), 0, true));
  EXPECT_EQ(qvFile_getCADFileType(u"", &kind, &version, nullptr), kError);
  EXPECT_EQ(kind, 0) << "outputs are cleared first";
  // All outputs are null here, so clearing them must cope with that before the open fails.
  EXPECT_EQ(qvFile_getCADFileType(u"/no/such/file.dgn", nullptr, nullptr, nullptr), kError);
  EXPECT_EQ(qvFile_getCADFileType(nullptr, nullptr, nullptr, nullptr), kError);
}

TEST(CadFileType, CheckDesignFileReadsFromTheStreamPosition) {
  // On failure kind 0 and false are simply the caller's own starting values, as the stream check
  // leaves its outputs alone. The design file with 768 words passes although 1536 bytes cannot
  // hold them all: that branch reads no further than byte 1214, which is also why 1200 bytes are
  // too few. The cell library takes its flag from byte 28.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int status, kind;
    bool is3D;
  } const cases[] = {
      {"design 3-D", v7Header(8, 9, 766, 1536, {{1214, 0x40}}), 0, 1, true},
      {"design, word count 768 accepted", v7Header(8, 9, 768, 1536), 0, 1, false},
      {"cell library 3-D", v7Header(8, 5, 4, 40, {{28, 0x40}}), 0, 2, true},
      {"cell library cut short", v7Header(8, 5, 100, 40), kError, 0, false},
      {"type 5 on another level byte", v7Header(9, 5, 4, 40), kError, 0, false},
      {"word count 769", v7Header(8, 9, 769, 1536), kError, 0, false},
      {"design cut before byte 1214", v7Header(8, 9, 766, 1200), kError, 0, false},
  };
  int n = 0;
  for (Case const& c : cases) {
    // Three leading bytes that the caller has already read past.
    std::vector<uint8_t> bytes = {'x', 'y', 'z'};
    // The header now starts at offset 3, so a check that counted from the start of the file would
    // look at the wrong bytes.
    bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
    std::string path = writeBytes("c" + std::to_string(n++) + ".bin", bytes);
    rt_FILE* f = qvFile_fopen(dgnTest::wide(path).c_str(), u"rb");
    ASSERT_NE(f, nullptr);
    qvFile_fseek(f, 3, SEEK_SET);
    int kind = 0;
    bool is3D = false;
    EXPECT_EQ(qvFile_checkDesignFile(f, &is3D, &kind), c.status) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
    EXPECT_EQ(is3D, c.is3D) << c.what;
    // The check does not close the stream it is given, so the caller has to.
    qvFile_fclose(f);
  }
  EXPECT_EQ(qvFile_checkDesignFile(nullptr, nullptr, nullptr), kError);
}

TEST(CadFileType, CellLibrariesMustBeFoundAndOfAKindTheHostAttaches) {
  std::string dir = dgnTest::tempDir();
  ASSERT_EQ(dgnTest::writeCellLibrary(dir + "/doors.CEL", {u"DOOR"}), DGN_SUCCESS);
  // These files go through tempPath, and the search finds them only if that is the folder named by
  // MS_CELL.
  writeBytes("old.CEL", v7Header(8, 5, 10, 24));
  writeBytes("blocks.CEL", text("AC1018"));
  // 27 is above 21 and reads as version 22, which is not supported.
  writeBytes("newblocks.CEL", text("AC1027"));
  writeBytes("drawing.CEL", text("  0\r\nSECTION\r\n"));
  writeBytes("notes.CEL", text("just text"));
  ASSERT_EQ(mdlSystem_defineCfgVar(u"MS_CELL", dgnTest::wide(dir + "/").c_str(), ConfigurationVariableLevel::User), 0);
  // The names have no extension, so the default ".CEL" has to be added. "drawing" is found but is
  // DXF with version 0, "notes" is found but not recognised, and "missing" already fails in the
  // search.
  struct {
    WCharCP name;
    bool attachable;
  } const cases[] = {
      {u"doors", true},   {u"old", true},        {u"blocks", true}, {u"newblocks", false},
      {u"drawing", false}, {u"notes", false},    {u"missing", false}, {u"", false},
  };
  int n = 0;
  for (auto const& c : cases) EXPECT_EQ(qvFile_canAttachCellLibrary(c.name), c.attachable) << "case " << n++;
  EXPECT_TRUE(qvFile_canAttachCellLibrary(dgnTest::wide(dir + "/doors.CEL").c_str()));
  EXPECT_FALSE(qvFile_canAttachCellLibrary(nullptr));
}

TEST(CadFileType, CreationTimeComesFromTheCreatedProperty) {
  std::string path = dgnTest::tempPath("dated.dgn");
  dgnTest::FileBuilder fb(dgnTest::wide(path).c_str());
  const time_t created = 1688393109;   // 2023-07-03 14:05:09 UTC
  // The property counts milliseconds, hence the factor of 1000; a whole number of seconds makes
  // the millisecond part 0.
  fb.File().Tables().properties.created = double(created) * 1000.0;
  ASSERT_EQ(fb.Write(path), DGN_SUCCESS);
  struct tm local;
  // The expected parts are in local time, so the test does not depend on the time zone of the
  // machine.
  localtime_r(&created, &local);

  // ms starts at -1 because 0 is the expected result and an untouched variable would otherwise
  // pass.
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = -1;
  EXPECT_NE(qvFile_getFileCreationTime(dgnTest::wide(path).c_str(), &y, &mo, &d, &h, &mi, &s, &ms), 0);
  // tm_year counts from 1900 and tm_mon from 0: 123 gives 2023, and 6 gives 7 for July.
  EXPECT_EQ(y, local.tm_year + 1900);
  EXPECT_EQ(mo, local.tm_mon + 1);
  EXPECT_EQ(d, local.tm_mday);
  EXPECT_EQ(h, local.tm_hour);
  EXPECT_EQ(mi, local.tm_min);
  EXPECT_EQ(s, local.tm_sec);
  EXPECT_EQ(ms, 0);
  EXPECT_NE(qvFile_getFileCreationTime(dgnTest::wide(path).c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr),
            0);

  std::string flat = writeBytes("undated.dgn", text("flat"));
  // A marker: when the property cannot be read, the outputs keep their values and are not cleared.
  y = 7;
  EXPECT_EQ(qvFile_getFileCreationTime(dgnTest::wide(flat).c_str(), &y, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr),
            0);
  EXPECT_EQ(y, 7);
}

}  // namespace
