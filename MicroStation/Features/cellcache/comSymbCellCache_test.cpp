// Cell-library cache files: the header and body written for a fixture library, names holding
// separators, the rebuild rules (a touched library, another library's LibPath, a body that lost a
// line), numbered names for libraries of the same name, and the completion bar above 50 cells.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/Features/cellcache/comSymbCellCache.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/testing/DgnFixture.h"
#include "host/ui/CompletionBar.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, and a final newline adds no empty entry. A
// cache with a header and four cells therefore counts as 5 lines.
std::vector<std::string> lines(std::string const& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

void writeLines(std::string const& path, std::vector<std::string> const& all) {
  std::ofstream out(path, std::ios::trunc);
  for (auto const& l : all) out << l << "\n";
}

// Sets a file's modification time relative to now.
void touch(std::string const& path, int seconds) {
  fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
}

class CellCache : public ::testing::Test {
 protected:
  // The directory is named after the running test and emptied first, so a cache left by an earlier
  // run cannot answer a lookup. QUORVEX_CACHE_DIR has to be defined before the cache folder is
  // asked for, because the tests build their expected paths from that answer.
  void SetUp() override {
    root = fs::path(dgnTest::tempPath("cellcache")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", dgnTest::wide((root / "cache").string()).c_str(),
                           ConfigurationVariableLevel::Application);
    dgnTest::FileBuilder fb(u"cache.dgn");
    fb.Activate();
    WChar folder[1024] = {};
    ASSERT_EQ(comSymbMatch_getCacheFolder(folder), 0);
    cacheFolder = qvPath(folder);
  }
  void TearDown() override { mdlSystem_deleteCfgVar(u"QUORVEX_CACHE_DIR"); }
  // Narrows each UTF-16 unit to one char, which keeps ASCII text intact but not other characters,
  // so the names used in the tests should stay ASCII.
  static std::string qvPath(WCharCP w) {
    std::string s;
    for (; *w; ++w) s.push_back(char(*w));
    return s;
  }
  // A library of the given cells, older than any cache built after it.
  std::string library(std::string const& name, std::initializer_list<WCharCP> cells) {
    std::string path = (root / name).string();
    EXPECT_EQ(dgnTest::writeCellLibrary(path, cells), DGN_SUCCESS);
    touch(path, -100);
    return path;
  }
  struct Found {
    int status;
    bool libraryFound, cellFound;
    uint32_t geometry;
    std::string cachePath;
  };
  Found find(std::string const& lib, const char16_t* cell) {
    // Value initialisation clears the flags and the geometry, so a lookup that leaves them unset
    // reads as not found. The level, date and count outputs are passed only because the call takes
    // them, and are dropped.
    Found f{};
    WChar cachePath[1024] = {};
    uint32_t levels = 0, sixth = 0;
    double modified = 0;
    int count = 0;
    f.status = comSymbMatch_findCellInLibraryCached(dgnTest::wide(lib).c_str(), cell, 3, cachePath, &f.libraryFound,
                                                    &f.cellFound, &f.geometry, &levels, &modified, &count, &sixth,
                                                    false, false, true, false);
    f.cachePath = qvPath(cachePath);
    return f;
  }
  fs::path root;
  std::string cacheFolder;
};

TEST_F(CellCache, HeaderAndBodyOfAFixtureLibrary) {
  std::string lib = library("roads.cel", {u"ROAD", u"KERB", u"A,B", u"Q\"T"});
  Found f = find(lib, u"KERB");
  ASSERT_EQ(f.status, 0);
  EXPECT_TRUE(f.libraryFound);
  EXPECT_TRUE(f.cellFound);
  EXPECT_EQ(f.cachePath, cacheFolder + "/roads.CELCache");

  int date = 0, time = 0, size = 0;
  ASSERT_TRUE(comSymbCellCache::fileStamp(lib, &date, &time, &size));
  std::vector<std::string> got = lines(f.cachePath);
  ASSERT_EQ(got.size(), 5u);
  char header[2048];
  std::snprintf(header, sizeof header,
                "EDF=0,StripWM=0,LibDate=%d,LibTime=%d,LibSize=%d,ChecksumFlags=%d,EDFCount=1,Version=80131,"
                "CellCount=4,LibPath=\"%s\",HiddenCells=0,SDKVersion=26.00.00.945,ClearModifyOnAttrib=",
                date, time, size, 3989808 /* the cell checksum options, enter-data bit clear */, lib.c_str());
  EXPECT_EQ(got[0], header);
  // One line per cell in library order; names with separators quoted.
  const char* names[] = {"ROAD", "KERB", "\"A,B\"", "\"Q\"\"T\""};
  const char* plain[] = {"ROAD", "KERB", "A,B", "Q\"T"};
  for (int k = 0; k < 4; ++k) {
    uint32_t g = 0, l = 0, h = 0;
    double m = 0;
    int n = 0;
    // The expected row comes from a direct read of the library by the plain name, while names[k]
    // holds the form written to the cache. Q"T, for example, is looked up as it stands but
    // expected as "Q""T", in quotes with the inner quote doubled.
    ASSERT_EQ(comSymb_readCellInfoFromLib(&g, &l, &m, &n, &h, plain[k], lib.c_str(), nullptr), 0);
    char line[512];
    std::snprintf(line, sizeof line, "%s, %X, %X, %.0lf, %d, %u", names[k], g, l, m, n, h);
    EXPECT_EQ(got[k + 1], line);
  }
  // The quoted names are read back.
  EXPECT_TRUE(find(lib, u"A,B").cellFound);
  EXPECT_TRUE(find(lib, u"Q\"T").cellFound);
  EXPECT_FALSE(find(lib, u"GATE").cellFound);
}

TEST_F(CellCache, RebuildRules) {
  std::string lib = library("roads.cel", {u"ROAD", u"KERB"});
  Found built = find(lib, u"ROAD");
  ASSERT_EQ(built.status, 0);
  std::string cache = built.cachePath;
  // A cache whose ROAD line was altered is used as it stands while it is valid.
  auto tamper = [&] {
    std::vector<std::string> all = lines(cache);
    // Entry 0 is the header and stays untouched, so only the first cell's row differs. Reading
    // back 0x1234 then shows that the answer came from the cache and not from the library.
    all[1] = "ROAD, 1234, 0, 0, 0, 0";
    writeLines(cache, all);
    touch(cache, 50);  // newer than the library
  };
  tamper();
  EXPECT_EQ(find(lib, u"ROAD").geometry, 0x1234u);

  // A touched library: the cache is rebuilt.
  touch(lib, 100);
  EXPECT_EQ(find(lib, u"ROAD").geometry, built.geometry);
  touch(lib, -100);

  // A body that lost a line: a cell not found there rebuilds the cache.
  find(lib, u"ROAD");
  touch(cache, 50);
  std::vector<std::string> all = lines(cache);
  all.pop_back();  // KERB
  writeLines(cache, all);
  touch(cache, 50);
  Found kerb = find(lib, u"KERB");
  EXPECT_TRUE(kerb.cellFound);
  // Header, ROAD and KERB: the removed row is back in the file, not merely answered from the
  // library.
  EXPECT_EQ(lines(cache).size(), 3u);

  // Changed settings (hidden cells) rebuild it too.
  tamper();
  // gSettings outlives the test, so the flag is put back below. EXPECT_EQ does not leave the test
  // when it fails, which means the reset is still reached.
  gSettings.config.bCheckHiddenCells = 1;
  EXPECT_EQ(find(lib, u"ROAD").geometry, built.geometry);
  gSettings.config.bCheckHiddenCells = 0;
}

TEST_F(CellCache, LibrariesOfOneNameGetNumberedCaches) {
  std::string first = library("a/roads.cel", {u"ROAD"});
  std::string second = library("b/roads.cel", {u"KERB"});
  Found a = find(first, u"ROAD");
  Found b = find(second, u"KERB");
  EXPECT_EQ(a.cachePath, cacheFolder + "/roads.CELCache");
  EXPECT_EQ(b.cachePath, cacheFolder + "/roads_1.CELCache");
  EXPECT_TRUE(b.cellFound);
  // Each is recognised by its LibPath afterwards.
  EXPECT_EQ(find(first, u"ROAD").cachePath, a.cachePath);
  EXPECT_EQ(find(second, u"KERB").cachePath, b.cachePath);
  // The first library does hold ROAD, so a lookup that strayed into its cache would report the
  // cell as found.
  EXPECT_FALSE(find(second, u"ROAD").cellFound);
  EXPECT_FALSE(fs::exists(cacheFolder + "/roads_2.CELCache"));
}

TEST_F(CellCache, FreePathsCountUp) {
  std::string base = cacheFolder + "/x.CELCache";
  WChar path[1024] = {};
  auto free = [&](std::string const& p) {
    std::u16string w = dgnTest::wide(p);
    std::copy(w.begin(), w.end(), path);
    path[w.size()] = 0;
    // The buffer is both input and output: a name already taken is replaced in place, so the text
    // is read back from the same array afterwards.
    EXPECT_EQ(comSymbMatch_getFreeCachePath(path), 0);
    return qvPath(path);
  };
  EXPECT_EQ(free(base), base);  // not there: unchanged
  std::ofstream(base) << "x";
  EXPECT_EQ(free(base), cacheFolder + "/x_1.CELCache");
  std::ofstream(cacheFolder + "/x_1.CELCache") << "x";
  EXPECT_EQ(free(base), cacheFolder + "/x_2.CELCache");
}

TEST_F(CellCache, CompletionBarAboveFiftyCells) {
  auto names = [](int n) {
    // The list below keeps pointers into these strings. The vector is therefore static, filled
    // completely before a pointer is taken, and cleared only when the next round starts a new
    // list.
    static std::vector<std::u16string> store;
    store.clear();
    for (int k = 0; k < n; ++k) store.push_back(u"C" + dgnTest::wide(std::to_string(k)));
    return &store;
  };
  for (int n : {50, 51}) {
    SCOPED_TRACE(n);
    std::string path = (root / ("big" + std::to_string(n) + ".cel")).string();
    auto* cells = names(n);
    std::vector<WCharCP> list;
    for (auto const& c : *cells) list.push_back(c.c_str());
    // A library of n cells.
    dgnTest::FileBuilder fb(dgnTest::wide(path).c_str());
    for (WCharCP c : list) {
      auto m = fb.AddCellModel(c, u"", true);
      m.Line({0, 0, 0}, {1, 0, 0});
    }
    ASSERT_EQ(fb.Write(path), DGN_SUCCESS);
    touch(path, -100);
    // Events are counted from here, after the library has been written, so that only what the
    // lookup raises is measured.
    uiHost_resetCompletionBar();
    ASSERT_EQ(find(path, u"C0").status, 0);
    int events = uiHost_completionBarEventCount();
    if (n == 50) {
      EXPECT_EQ(events, 0);
    } else {
      ASSERT_GE(events, 2);
      EXPECT_EQ(std::u16string(uiHost_getCompletionBarEvent(0)->text),
                u"Creating local cache for cell library 'big51.cel'");
      EXPECT_EQ(uiHost_getCompletionBarEvent(events - 1)->kind, COMPLETIONBAR_CLOSE);
      EXPECT_EQ(uiHost_getCompletionBarEvent(events - 2)->percent, 100);
    }
  }
}

TEST_F(CellCache, DamagedCachesAreRebuiltNotTrusted) {
  std::string lib = library("roads.cel", {u"ROAD"});
  std::string cache = find(lib, u"ROAD").cachePath;
  Found good = find(lib, u"ROAD");
  for (std::string header : {"", "garbage", "EDF=0,StripWM=0", "EDF=0,StripWM=x,LibDate=,LibPath=\""}) {
    SCOPED_TRACE(header);
    writeLines(cache, {header, "ROAD, 1, 1, 0, 0, 0"});
    // The file is newer than the library, so its age cannot be what causes the rebuild. Only the
    // header is damaged, and the planted row claims a geometry of 1.
    touch(cache, 50);
    Found f = find(lib, u"ROAD");
    EXPECT_TRUE(f.cellFound);
    EXPECT_EQ(f.geometry, good.geometry);
  }
}

}  // namespace
