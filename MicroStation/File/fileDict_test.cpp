// Dictionary files: the format-4 golden file, the header and body checks against zlib's CRC-32,
// format 2 and 3 files built from the record layout, the version floor of cache files, the
// cache folder and its name checks, and a save stopped part way.
#include <gtest/gtest.h>
#include <zlib.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictTestSupport.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/File/fileDictXml.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/ui/CompletionBar.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace T = fileDictText;
using rt::testing::TempDir;

namespace {

uint32_t zcrc(const std::string& s, uint32_t start = 0) {
  return uint32_t(crc32(start, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}

std::string le32(int32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += char((uint32_t(v) >> (8 * i)) & 0xFF);
  return out;
}

// The header of a file: line 1 and the text lines, then the checksum line (computed unless given).
std::string header(const std::string& line1, const std::string& text, const char* checksum = nullptr) {
  std::string h = line1 + "\n" + text;
  return h + (checksum ? std::string(checksum) : std::to_string(int32_t(zcrc(h)))) + "\n";
}

// A format-4 file with both checksums made again after an edit.
std::string resign(const std::string& s) {
  size_t end = 0;
  for (int i = 0; i < 21; ++i) end = s.find('\n', end) + 1;
  size_t checksumEnd = s.find('\n', end) + 1;
  uint32_t h = zcrc(s.substr(0, end));
  size_t trailer = s.rfind('\n') + 1;
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", zcrc(s.substr(checksumEnd + 8, trailer - checksumEnd - 8), h));
  return s.substr(0, end) + std::to_string(int32_t(h)) + "\n" + s.substr(checksumEnd, trailer - checksumEnd) + hex;
}

std::string withTrailer(const std::string& s, const std::string& trailer) {
  return s.substr(0, s.rfind('\n') + 1) + trailer;
}

using fileDictTest::countNodes;

class FileDict : public fileDictTest::BoxFixture {
 protected:
  void SetUp() override {
    BoxFixture::SetUp();
    fDict_setWriteLimitForTests(-1);
  }
  void TearDown() override {
    featureTable_destroyList(&dest);
    featureTable_destroyList(&tree);
    BoxFixture::TearDown();
  }

  // Roads: a group with a cell feature, a separator and a text feature with a long script.
  FeatureTableEntry& sample() {
    tree = featureTest::build("Roads\n  Kerbs/\n    kerb:0\n  -\n  label:3\n");
    QVLIB_SYMBOLOGYFEATURE* kerbs = tree->firstChild;
    QVLIB_SYMBOLOGYFEATURE* kerb = kerbs->firstChild;
    QVLIB_SYMBOLOGYFEATURE* label = kerbs->next->next;
    std::strcpy(kerbs->options.description, "Kerb lines");
    std::strcpy(kerb->options.description, "A kerb cell");
    kerb->options.symbology.elementType = 2;
    kerb->options.customKeyinOrder = 0;
    std::strcpy(kerb->options.keyinScript, "active level Kerbs;active color 3");
    label->options.symbology.elementType = 17;
    label->options.customKeyinOrder = -1;
    kerb->options.customKeyinOrder = 0;
    kerbs->next->options.customKeyinOrder = -1;
    std::string script = "active level Text;active weight 2;" + std::string(2100, 'x');
    std::strcpy(label->options.keyinScript, script.c_str());
    featureTable_addListIds(tree);
    entry = FeatureTableEntry{};
    std::strcpy(entry.name, "Roads");
    std::strcpy(entry.description, "'Road features");  // a leading quote must not swallow lines
    std::strcpy(entry.created, "Mon Jan  5 10:00:00 2026");
    std::strcpy(entry.modified, "Tue Jan  6 11:00:00 2026 by ann.");
    std::strcpy(entry.versionText, "2.3");
    std::strcpy(entry.zurezuText, "ZUREZU=TRUE");
    entry.root = tree;
    return entry;
  }

  int load(const std::string& path, const int* floor = nullptr) {
    featureTable_destroyList(&dest);
    dest = featureTable_createList(u"Dest");
    std::u16string w = rt::fromUtf8(path);
    return fDict_loadDictionary(dest, 0, w.c_str(), floor, floor ? floor + 1 : nullptr, floor ? floor + 2 : nullptr);
  }
  int loadedCount() { return dest ? countNodes(dest->firstChild) : 0; }
  // The 22 header lines of the sample saved at path, for files of hand-made rows.
  std::string savedHeader(const std::string& path) {
    EXPECT_EQ(fDict_saveDictionary(&sample(), rt::fromUtf8(path).c_str(), u"Norlith", 4), 0);
    const std::string good = rt::testing::readBytes(path);
    size_t headerEnd = 0;
    for (int i = 0; i < 22; ++i) headerEnd = good.find('\n', headerEnd) + 1;
    return good.substr(0, headerEnd);
  }
  // A format-4 row of 14 lines: a group (type 8) or a feature of element type 3.
  static std::string row(const char* name, bool group, int id, int parent) {
    return std::string(name) + "\n\n" + (group ? "8" : "0") + "\n" + (group ? "0" : "3") + "\n" +
           std::to_string(id) + "\n" + std::to_string(parent) + "\n" + std::string(8, '\n');
  }

  TempDir dir;
  FeatureTableEntry entry{};
  QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
  QVLIB_SYMBOLOGYFEATURE* dest = nullptr;
};

TEST_F(FileDict, SmallTreeIsWrittenByteForByteAsTheGoldenFileAndReadsBack) {
  std::string path = dir / "Roads.dict";
  ASSERT_EQ(fDict_saveDictionary(&sample(), rt::fromUtf8(path).c_str(), u"Norlith", 4), 0);
  std::string bytes = rt::testing::readBytes(path);
  const std::string golden = std::string(QV_DICT_GOLDEN) + "/Roads.dict";
  if (std::getenv("QV_UPDATE_GOLDEN")) rt::testing::writeBytes(golden, bytes);
  EXPECT_EQ(bytes, rt::testing::readBytes(golden));

  // Both checksums as zlib computes them.
  size_t headerEnd = 0;
  for (int i = 0; i < 21; ++i) headerEnd = bytes.find('\n', headerEnd) + 1;
  uint32_t h = zcrc(bytes.substr(0, headerEnd));
  size_t checksumEnd = bytes.find('\n', headerEnd) + 1;
  EXPECT_EQ(bytes.substr(headerEnd, checksumEnd - headerEnd), std::to_string(int32_t(h)) + "\n");
  EXPECT_EQ(bytes.substr(checksumEnd, 8), le32(14) + le32(4));  // groups, separator and features
  size_t trailer = bytes.rfind('\n') + 1;
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", zcrc(bytes.substr(checksumEnd + 8, trailer - checksumEnd - 8), h));
  EXPECT_EQ(bytes.substr(trailer), hex);

  ASSERT_EQ(load(path), 0);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  QVLIB_SYMBOLOGYFEATURE* kerbs = dest->firstChild;
  ASSERT_TRUE(kerbs && feature_isGroup(kerbs));
  EXPECT_STREQ(kerbs->options.name, "Kerbs");
  ASSERT_TRUE(kerbs->firstChild);
  EXPECT_STREQ(kerbs->firstChild->options.description, "A kerb cell");
  EXPECT_EQ(int(kerbs->firstChild->options.featureType), 0);
  EXPECT_EQ(int(kerbs->firstChild->options.customKeyinOrder), 0);
  ASSERT_TRUE(kerbs->next && kerbs->next->next);
  EXPECT_EQ(int(kerbs->next->options.featureType), FEATURE_TYPE_Separator);
  QVLIB_SYMBOLOGYFEATURE* label = kerbs->next->next;
  EXPECT_EQ(int(label->options.featureType), FEATURE_TYPE_Text);
  EXPECT_EQ(std::string(label->options.keyinScript), std::string(tree->firstChild->next->next->options.keyinScript));

  // Header queries read the same file by position.
  char description[256], version[64], zurezu[64], codePage[64], decimal[8];
  int count = 0;
  ASSERT_EQ(fDict_getFileInfo(rt::fromUtf8(path).c_str(), description, nullptr, nullptr, nullptr, nullptr, version,
                              &count, zurezu, codePage, decimal, nullptr),
            0);
  EXPECT_STREQ(description, "'Road features");
  EXPECT_STREQ(version, "2.3");
  EXPECT_EQ(count, 4);
  EXPECT_STREQ(zurezu, T::kZurezuTrue);
  EXPECT_STREQ(codePage, "C.UTF-8");
  EXPECT_STREQ(decimal, ".");
}

TEST_F(FileDict, EditedFilesGiveTheirResults) {
  std::string path = dir / "Roads.dict";
  ASSERT_EQ(fDict_saveDictionary(&sample(), rt::fromUtf8(path).c_str(), u"Norlith", 4), 0);
  const std::string good = rt::testing::readBytes(path);
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  size_t headerEnd = 0;
  for (int i = 0; i < 21; ++i) headerEnd = good.find('\n', headerEnd) + 1;
  size_t checksumEnd = good.find('\n', headerEnd) + 1;
  std::string zeroHeader = good.substr(0, headerEnd) + "0\n" + replace("Kerb lines", "Kerb lineZ").substr(checksumEnd);
  struct Case {
    const char* what;
    std::string bytes;
    int answer;             // queued answer, 0 for none
    int result;
    const char16_t* message;  // start of the box shown, null for none
    int loaded;             // nodes pasted
  } cases[] = {
      {"description", replace("'Road features", "'Road featureZ"), 0, kError, u"ERROR: The dictionary file:", 0},
      {"row, accepted", replace("A kerb cell", "A kerb cellZ"), 3, 0, u"has been tampered with since it was last properly", 4},
      {"row, declined", replace("A kerb cell", "A kerb cellZ"), 4, 0, u"has been tampered with since it was last properly", 0},
      {"no trailer", withTrailer(good, ""), 4, 0, u"has not been certified", 0},
      {"no trailer, accepted", withTrailer(good, ""), 3, 0, u"has not been certified", 4},
      {"trailer 0", withTrailer(replace("A kerb cell", "A kerb cellZ"), "0"), 0, 0, nullptr, 4},
      {"header 0", withTrailer(zeroHeader, "0"), 0, 0, nullptr, 4},
      {"row cut short", good.substr(0, good.find("A kerb cell")), 0, kError, u"appears to be corrupt", 0},
      {"format 5", resign(replace("Quorvex V4", "Quorvex V5")), 0, kError, u"only supports up to version 4 files.", 0},
      {"no magic", replace("Quorvex V4", "Quorvix V4"), 0, kError, u"is not a valid Quorvex dictionary file.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlgHost_reset();
    if (c.answer) dlgHost_pushAnswer(c.answer);
    rt::testing::writeBytes(path, c.bytes);
    EXPECT_EQ(load(path), c.result);
    if (c.message) {
      EXPECT_TRUE(shown(c.message)) << rt::toUtf8(box(0));
    } else {
      EXPECT_EQ(dlgHost_shownCount(), 0) << rt::toUtf8(box(0));
    }
    EXPECT_EQ(loadedCount(), c.loaded);
  }
  // The version text of the format-5 refusal names both versions.
  rt::testing::writeBytes(path, resign(replace("Quorvex V4", "Quorvex V5")));
  dlgHost_reset();
  load(path);
  EXPECT_NE(box(0).find(u"Quorvex version 5."), std::u16string::npos);
}

// Text of another code page is converted explicitly, and flagged records (no row) are not
// counted in N, so the file reads back whole.
TEST_F(FileDict, CodePageTextIsConvertedAndFlaggedRecordsAreNotCounted) {
  std::string path = dir / "Roads.dict";
  ASSERT_EQ(fDict_saveDictionary(&sample(), rt::fromUtf8(path).c_str(), u"Norlith", 4), 0);
  std::string s = rt::testing::readBytes(path);
  s.replace(s.find("codepage=C.UTF-8"), 16, "codepage=English_United States.1252");
  s.replace(s.find("\nkerb\n"), 6, "\nkerb\xB0\x80\n");
  rt::testing::writeBytes(path, resign(s));
  ASSERT_EQ(load(path), 0);
  EXPECT_EQ(dlgHost_shownCount(), 0) << rt::toUtf8(box(0));
  ASSERT_TRUE(dest->firstChild && dest->firstChild->firstChild);
  EXPECT_STREQ(dest->firstChild->firstChild->options.name, "kerb\u00B0\u20AC");
  EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), "C.UTF-8");
  // The one byte outside ASCII is found wherever it stands in a long line.
  const std::string cp1252 = s;
  for (size_t at : {0, 14, 15, 16, 17, 31, 32, 40}) {
    SCOPED_TRACE(at);
    std::string name(41, 'k');
    name[at] = '\xB0';
    s = cp1252;
    s.replace(s.find("\nkerb\xB0\x80\n"), 8, "\n" + name + "\n");
    rt::testing::writeBytes(path, resign(s));
    ASSERT_EQ(load(path), 0);
    ASSERT_TRUE(dest->firstChild && dest->firstChild->firstChild);
    EXPECT_EQ(std::string(dest->firstChild->firstChild->options.name),
              std::string(at, 'k') + "\u00B0" + std::string(40 - at, 'k'));
  }

  tree->firstChild->next->flags |= FEATURE_FLAG_Flagged;  // the separator
  ASSERT_EQ(fDict_saveDictionary(&entry, rt::fromUtf8(path).c_str(), u"Norlith", 4), 0);
  s = rt::testing::readBytes(path);
  size_t end = 0;
  for (int i = 0; i < 22; ++i) end = s.find('\n', end) + 1;
  EXPECT_EQ(s.substr(end, 8), le32(14) + le32(3));
  ASSERT_EQ(load(path), 0);
  EXPECT_EQ(dlgHost_shownCount(), 0) << rt::toUtf8(box(0));
  EXPECT_EQ(loadedCount(), 3);
}

// A line holding a NUL byte gives its text up to the NUL, ASCII or not, in either code page.
TEST_F(FileDict, ALineIsReadUpToItsFirstNul) {
  const std::string path = dir / "Roads.dict";
  ASSERT_EQ(fDict_saveDictionary(&sample(), rt::fromUtf8(path).c_str(), u"Norlith", 4), 0);
  const std::string saved = rt::testing::readBytes(path);
  for (const char* page : {"C.UTF-8", "English_United States.1252"})
    for (const std::string& line : {std::string("ke\0rb", 5), std::string("ke\0rb\xB0", 6)}) {
      SCOPED_TRACE(std::string(page) + (line.size() > 5 ? ", not ASCII" : ", ASCII"));
      std::string s = saved;
      s.replace(s.find("codepage=C.UTF-8"), 16, std::string("codepage=") + page);
      s.replace(s.find("\nkerb\n"), 6, "\n" + line + "\n");
      rt::testing::writeBytes(path, resign(s));
      ASSERT_EQ(load(path), 0);
      ASSERT_TRUE(dest->firstChild && dest->firstChild->firstChild);
      EXPECT_STREQ(dest->firstChild->firstChild->options.name, "ke");
    }
}

// Loading more than 50 nodes shows the completion bar with the table's name, rising to the end.
TEST_F(FileDict, LargeTablesShowProgress) {
  std::string text = "Big\n";
  for (int i = 0; i < 60; ++i) text += "  f" + std::to_string(i) + "\n";
  tree = featureTest::build(text.c_str());
  std::strcpy(entry.name, "Big");
  entry.root = tree;
  std::string path = dir / "Big.dict";
  ASSERT_EQ(fDict_saveDictionary(&entry, rt::fromUtf8(path).c_str(), u"N", 4), 0);
  uiHost_resetCompletionBar();
  ASSERT_EQ(load(path), 0);
  EXPECT_EQ(loadedCount(), 60);
  int events = uiHost_completionBarEventCount();
  ASSERT_GT(events, 2);
  EXPECT_EQ(std::u16string(uiHost_getCompletionBarEvent(0)->text), u"Importing Feature Table 'Big'");
  EXPECT_EQ(uiHost_getCompletionBarEvent(events - 1)->kind, COMPLETIONBAR_CLOSE);
  EXPECT_EQ(uiHost_getCompletionBarEvent(events - 2)->percent, 98);  // 59 of 60 done before the last
  uiHost_resetCompletionBar();
}

// Format 2 and 3 files from the record layout: 27312-byte images, older revisions, an unknown
// size and the earlier product's magic.
TEST_F(FileDict, RecordFormatsReadByRecordSize) {
  auto record = [](const char* name, uint32_t flags, int32_t parentId) {
    std::string r(27312, '\0');
    std::memcpy(&r[32 + 4], name, std::strlen(name));
    r.replace(27296, 4, le32(int32_t(flags)));
    r.replace(27304, 4, le32(parentId));
    return r;
  };
  auto file = [](const char* magic, int size, int count, const std::string& body) {
    return header(std::string(magic) + "3 Quorvex : Version 3.00.01;2", "Old table\n") + le32(size) + le32(count) + body;
  };
  std::string path = dir / "Old.dict";
  struct Case {
    const char* what;
    std::string bytes;
    int answer;
    const char16_t* message;
    int loaded;
  } cases[] = {
      {"current images", file("Quorvex V", 27312, 2, record("one", 0, 0) + record("two", 0, 0)), 0, nullptr, 2},
      {"earlier magic", file("Brevane V", 27312, 1, record("one", 0, 0)), 0, nullptr, 1},
      {"older revision", file("Quorvex V", 1968, 2, std::string(2 * 1968, 'z')), 0,
       u"Importing Quorvex v3 dictionary file. This file will be converted to v4", 2},
      {"unknown size", file("Quorvex V", 2224, 2, std::string(2 * 2224, 'z')), 0,
       u"WARNING: Unknown file format for Quorvex v3 file revision v2224.", 0},
      {"short, kept", file("Quorvex V", 27312, 3, record("one", 0, 0) + "abc"), 3, u"Continue loading ?", 1},
      {"short, dropped", file("Quorvex V", 27312, 3, record("one", 0, 0) + "abc"), 4, u"Continue loading ?", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dlgHost_reset();
    if (c.answer) dlgHost_pushAnswer(c.answer);
    rt::testing::writeBytes(path, c.bytes);
    EXPECT_EQ(load(path), 0);
    if (c.message) {
      EXPECT_TRUE(shown(c.message)) << rt::toUtf8(box(0));
    }
    EXPECT_EQ(loadedCount(), c.loaded);
  }
  rt::testing::writeBytes(path, file("Brevane V", 27312, 1, record("one", 0, 0)));
  ASSERT_EQ(load(path), 0);
  EXPECT_STREQ(dest->firstChild->options.name, "one");
}

TEST_F(FileDict, CacheFilesFollowTheVersionFloorAndSafeNames) {
  std::string path = dir / "Roads.dict";
  ASSERT_EQ(fDict_saveDictionary(&sample(), rt::fromUtf8(path).c_str(), u"Norlith", 4), 0);
  const std::string good = rt::testing::readBytes(path);
  // The writer version in line 1, with the header checksum made again.
  auto writtenBy = [&](const std::string& version) {
    std::string s = good;
    s.replace(s.find("8.01.80"), 7, version);
    return resign(s);
  };
  const int floor[3] = {8, 1, 36};
  for (auto [version, result] : {std::pair{"8.01.35", kError}, {"8.01.36", 0}, {"9.00.01", 0}}) {
    SCOPED_TRACE(version);
    dlgHost_reset();
    rt::testing::writeBytes(path, writtenBy(version));
    EXPECT_EQ(load(path, floor), result);
    EXPECT_EQ(dlgHost_shownCount(), 0);
    EXPECT_EQ(loadedCount(), result ? 0 : 4);
  }
  // A writer before 4.0.17 is not checked for body edits.
  std::string old = writtenBy("4.00.16");
  old.replace(old.find("A kerb cell"), 11, "A kerb cellZ");
  rt::testing::writeBytes(path, old);
  dlgHost_reset();
  EXPECT_EQ(load(path), 0);
  EXPECT_EQ(dlgHost_shownCount(), 0);

  // Cache folder: root, "major.minor", database; the file named after the table.
  ASSERT_EQ(mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", dir.win().c_str(), ConfigurationVariableLevel::User), 0);
  fDict_setProductVersion(8, 1);
  WChar out[256];
  EXPECT_EQ(fDict_getCachePath(out, nullptr, u"Roads", u"Civil", 0, u"Kerbs", u"DICT", true), kError);
  EXPECT_EQ(rt::osPath(out), dir.path() + "/8.1/Roads/Kerbs.DICT");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/8.1/Roads"));
  EXPECT_EQ(fDict_getCachePath(out, nullptr, u"Roads", u"Civil", 1, nullptr, nullptr, true), 0);
  EXPECT_EQ(rt::osPath(out), dir.path() + "/8.1/Civil");

  ASSERT_EQ(fDict_saveCacheFile(&entry, nullptr, u"Civil", 1, u"Norlith"), 0);
  EXPECT_EQ(rt::testing::readBytes(dir.path() + "/8.1/Civil/Roads.DICT"), good);
  featureTable_destroyList(&dest);
  dest = featureTable_createList(u"Dest");
  EXPECT_EQ(fDict_loadCacheFile(dest, nullptr, u"Civil", 1, u"Roads"), 0);
  EXPECT_EQ(loadedCount(), 4);

  // Dates of the cache file, then deleting it and the whole folder of the login.
  char created[256], modified[256];
  EXPECT_EQ(fileDict_getCacheDates(created, modified, nullptr, u"Civil", 1, u"Roads", nullptr), 0);
  EXPECT_STREQ(modified, entry.modified);
  EXPECT_EQ(fileDict_getCacheDates(created, modified, nullptr, u"Civil", 1, u"Kerbs", nullptr), kError);
  EXPECT_STREQ(modified, "[Cache file not found]");
  dlgHost_reset();
  EXPECT_EQ(fileDict_deleteCache(nullptr, u"Civil", 1, u"Roads", true), 0);
  EXPECT_TRUE(shown(u"The following Cache File was deleted:"));
  EXPECT_EQ(fileDict_deleteCache(nullptr, u"Civil", 1, u"Roads", true), kError);
  ASSERT_EQ(fDict_saveCacheFile(&entry, nullptr, u"Civil", 1, u"Norlith"), 0);
  dlgHost_reset();
  EXPECT_EQ(fileDict_deleteAllCacheFiles(nullptr, u"Civil", 1), 0);
  EXPECT_TRUE(shown(u"Deleted 1 cache files and"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/8.1/Civil"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/8.1/Roads"));
  EXPECT_EQ(fileDict_deleteAllCacheFiles(nullptr, u"Civil", 1), kError);
  EXPECT_EQ(fileDict_deleteAllCacheFiles(nullptr, u"..", 1), kError);
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/8.1"));

  // Unsafe names are refused before anything is touched.
  for (const char16_t* name : {u"..", u"a\\b", u"a/b", u"C:x", u"*", u""}) {
    SCOPED_TRACE(rt::toUtf8(name));
    EXPECT_FALSE(fDict_isSafeComponent(name));
    EXPECT_EQ(fDict_getCachePath(out, nullptr, name, nullptr, 0, u"Kerbs", u"DICT", true), kError);
    EXPECT_EQ(fDict_getCachePath(out, nullptr, u"Roads", nullptr, 0, name[0] ? name : u"..", u"DICT", true), kError);
  }
  std::strcpy(entry.name, "..");
  EXPECT_EQ(fDict_saveCacheFile(&entry, nullptr, u"Civil", 1, u"Norlith"), kError);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/8.1/...DICT"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/8.1/Civil/...DICT"));
  mdlSystem_deleteCfgVar(u"QUORVEX_CACHE_DIR");
}

// Rows are placed under the first node in tree order with their parent id, also when an id
// repeats and a node added later lies earlier in the tree: with the small ids a file numbers
// (found by id in a table) and with ids far beyond its rows or below 0 (found through a map).
TEST_F(FileDict, RowsFindTheirParentInTreeOrderWhenIdsRepeat) {
  const std::string path = dir / "Roads.dict";
  const std::string head = savedHeader(path);
  for (int base : {0, 1000000, -100}) {
    SCOPED_TRACE(base);
    // A and B under the root, D (id 5) under B, then C (id 5 again) under A, then E under id 5.
    std::string rows = row("A", true, base + 1, 0) + row("B", true, base + 2, 0) + row("D", true, base + 5, base + 2) +
                       row("C", true, base + 5, base + 1) + row("E", false, base + 7, base + 5);
    rt::testing::writeBytes(path, head + le32(14) + le32(5) + rows + "0");
    ASSERT_EQ(load(path), 0);
    QVLIB_SYMBOLOGYFEATURE* a = dest->firstChild;
    ASSERT_TRUE(a && a->firstChild);
    EXPECT_STREQ(a->firstChild->options.name, "C");
    ASSERT_TRUE(a->firstChild->firstChild);
    EXPECT_STREQ(a->firstChild->firstChild->options.name, "E");
    ASSERT_TRUE(a->next && a->next->firstChild);
    EXPECT_EQ(a->next->firstChild->firstChild, nullptr);
  }
}

// New records take their neighbour's id + 1: a row with the largest id would overflow it. Such a
// row is refused with its line, the one below it loads.
TEST_F(FileDict, ARowWhoseIdLeavesNoRoomIsRefusedWithItsLine) {
  const std::string path = dir / "Roads.dict";
  const std::string head = savedHeader(path) + le32(14) + le32(2) + row("A", false, 1, 0);
  rt::testing::writeBytes(path, head + row("B", false, 2147483646, 0) + "0");
  ASSERT_EQ(load(path), 0);
  EXPECT_EQ(loadedCount(), 2);
  dlgHost_reset();
  rt::testing::writeBytes(path, head + row("B", false, 2147483647, 0) + "0");
  EXPECT_EQ(load(path), kError);
  EXPECT_EQ(loadedCount(), 0);
  // Row B starts on line 37: 22 header lines, the block of counts on line 23 with row A's first
  // line, 14 lines a row.
  std::u16string expected = T::kIdNoRoom;
  expected.replace(expected.find(u"%s"), 2, rt::fromUtf8(path));
  expected.replace(expected.find(u"%d"), 2, u"37");
  expected.replace(expected.find(u"%d"), 2, u"2147483647");
  EXPECT_TRUE(shown(expected)) << rt::toUtf8(box(0));
}

// A row the reader refuses is left out; the rows around it load as they are, with nothing of the
// refused row in the node after it: neither of a row refused at once (a feature without a type)
// nor of one refused after its texts were read (a file without the Match_Types column, whose
// older columns describe no dimension feature).
TEST_F(FileDict, ARefusedRowLeavesNothingInTheNextNode) {
  const struct {
    const char* what;
    bool matchTypesColumn;
    std::string refused;
  } cases[] = {
      {"no type", true, "X\nleft over\n0\n\n3\n0\n" + std::string(8, '\n')},
      {"dimension in older columns", false, "X\nleft over\n0\n33\n3\n0\n" + std::string(8, '\n')},
  };
  const std::string path = dir / "Roads.dict";
  const std::string saved = savedHeader(path);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string header = saved;
    if (!c.matchTypesColumn) {
      size_t at = header.find("\nMatch_Types\n");
      ASSERT_NE(at, std::string::npos);
      header.replace(at + 1, 11, "Unused_Col1");
      // The header's last line is its checksum; 0 leaves the edited header unchecked.
      size_t last = header.rfind('\n', header.size() - 2);
      header.replace(last + 1, std::string::npos, "0\n");
    }
    // B as it loads without the refused row before it.
    rt::testing::writeBytes(path, header + le32(14) + le32(2) + row("A", false, 1, 0) + row("B", false, 2, 0) + "0");
    ASSERT_EQ(load(path), 0);
    ASSERT_TRUE(dest->firstChild && dest->firstChild->next);
    auto alone = std::make_unique<QVLIB_SYMBOLOGYDIALOG>(dest->firstChild->next->options);
    rt::testing::writeBytes(path, header + le32(14) + le32(3) + row("A", false, 1, 0) + c.refused +
                                      row("B", false, 2, 0) + "0");
    ASSERT_EQ(load(path), 0);
    EXPECT_EQ(loadedCount(), 2);
    QVLIB_SYMBOLOGYFEATURE* a = dest->firstChild;
    ASSERT_TRUE(a && a->next);
    EXPECT_STREQ(a->options.name, "A");
    QVLIB_SYMBOLOGYFEATURE* b = a->next;
    EXPECT_STREQ(b->options.name, "B");
    EXPECT_STREQ(b->options.description, "");
    EXPECT_EQ(std::memcmp(&b->options, alone.get(), sizeof *alone), 0);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(b->firstChild, nullptr);
    EXPECT_EQ(b->parent, a->parent);
  }
}

// A FIFO or a device in place of a dictionary is refused at once, not waited on or read without
// end.
TEST_F(FileDict, SpecialFilesAreRefusedAtOnce) {
  const std::string path = dir / "Roads.dict";
  for (rt::testing::SpecialFile kind : rt::testing::kSpecialFiles) {
    SCOPED_TRACE(rt::testing::specialFileName(kind));
    ASSERT_TRUE(rt::testing::makeSpecialFile(path, kind));
    dlgHost_reset();
    EXPECT_EQ(load(path), kError);
    char description[256] = {};
    EXPECT_NE(fDict_getFileInfo(rt::fromUtf8(path).c_str(), description, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
  }
}

TEST_F(FileDict, AStoppedSaveLeavesTheOldFile) {
  std::string path = dir / "Roads.dict";
  ASSERT_EQ(fDict_saveDictionary(&sample(), rt::fromUtf8(path).c_str(), u"Norlith", 4), 0);
  const std::string old = rt::testing::readBytes(path);
  std::strcpy(entry.description, "Changed");
  for (long long limit : {0LL, 10LL, 700LL}) {
    fDict_setWriteLimitForTests(limit);
    EXPECT_EQ(fDict_saveDictionary(&entry, rt::fromUtf8(path).c_str(), u"Norlith", 4), kError);
    EXPECT_EQ(rt::testing::readBytes(path), old);
  }
  // A process killed while it writes the file leaves the old file whole; the next save removes
  // what the killed one left and replaces the file.
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  EXPECT_EXIT(
      {
        fDict_setWriteLimitForTests(700);
        fDict_setWriteStopForTests([] { std::raise(SIGKILL); });
        ASSERT_EQ(fDict_saveDictionary(&entry, rt::fromUtf8(path).c_str(), u"Norlith", 4), 0);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(rt::testing::readBytes(path), old);
  auto temporaries = [&] {
    int n = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir.path()))
      n += f.path().filename().string().find(".tmp-") != std::string::npos;
    return n;
  };
  ASSERT_EQ(temporaries(), 1);
  for (const auto& f : std::filesystem::directory_iterator(dir.path()))
    if (f.path().filename().string().find(".tmp-") != std::string::npos) { EXPECT_EQ(f.file_size(), 700u); }
  // A save that runs to its end replaces the file.
  ASSERT_EQ(fDict_saveDictionary(&entry, rt::fromUtf8(path).c_str(), u"Norlith", 4), 0);
  EXPECT_NE(rt::testing::readBytes(path).find("\nChanged\n"), std::string::npos);
  EXPECT_EQ(temporaries(), 0);
  // A folder that does not exist fails without a file.
  EXPECT_EQ(fDict_saveDictionary(&entry, rt::fromUtf8(dir / "none/Roads.dict").c_str(), u"N", 4), kError);
  EXPECT_EQ(fDict_saveDictionary(&entry, u"", u"N", 4), kError);
  EXPECT_EQ(fDict_writeColumn("x", nullptr), kError);
}

}  // namespace

namespace {

// The fuzz seeds load through both readers without a crash and without leaving anything open.
TEST(FileDictSeeds, EverySeedLoads) {
  ERRORMSG_MODE mode{};
  mode.batchActive = 1;
  errorMsg_setMode(&mode);
  for (const char* folder : {QV_DICT_SEEDS, QV_DICTXML_SEEDS}) {
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
      SCOPED_TRACE(file.path().string());
      QVLIB_SYMBOLOGYFEATURE* dest = featureTable_createList(u"Seeds");
      std::u16string path = rt::fromUtf8(file.path().string());
      int status = file.path().extension() == ".xml" ? dictXml_importFileInto(dest, 0, path.c_str())
                                                     : fDict_loadDictionary(dest, 0, path.c_str(), nullptr, nullptr, nullptr);
      EXPECT_EQ(status, 0);
      EXPECT_NE(dest->firstChild, nullptr);
      featureTable_destroyList(&dest);
    }
  }
  errorMsg_setMode(nullptr);
}

}  // namespace
