// Colours, pixel layouts, the area-averaging reduction, grey ramps, colour-table comparisons and
// image files written here with libpng.
#include "qvColour/qvColour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <png.h>

#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

// The tests feed small hand-made images and colour tables to the qvImage and qvColour functions
// and compare the results with values worked out by hand or by a plain loop. Images are
// row-planar: each row holds its red run, then its green, then its blue. Reductions run through a
// small owner that frees the result, and file tests write their input into a temporary folder
// first. Only the last test needs an active model. The conversion here widens character by
// character, so it suits plain ASCII names and lists only.
std::u16string wide(std::string const& s) { return std::u16string(s.begin(), s.end()); }

// A row-planar RGB image whose three planes all hold the given grey values (row by row).
std::vector<UInt8> greyImage(int w, int h, std::vector<int> const& values) {
  // Sample (r, c) of plane k lies at r * 3 * w + k * w + c: in an image 3 wide, row 1, plane 2,
  // column 0 is 9 + 6 + 0 = 15. The values must number w * h. The size_t factor comes first so
  // that the product is not computed in int.
  std::vector<UInt8> img(size_t(3) * w * h);
  for (int r = 0; r < h; r++)
    for (int k = 0; k < 3; k++)
      for (int c = 0; c < w; c++) img[size_t(r) * 3 * w + size_t(k) * w + c] = UInt8(values[size_t(r) * w + c]);
  return img;
}

// Red plane of a row-planar image at (row, column).
int red(UInt8 const* img, int w, int row, int col) { return img[size_t(row) * 3 * w + col]; }

// Runs one reduction and owns its buffer, which comes from the host's allocator and goes back to
// it in the destructor. The status is kept for the test to check before it reads data, which stays
// null when the reduction is refused.
struct Resized {
  UInt8* data = nullptr;
  int status;
  Resized(std::vector<UInt8> const& src, Point2d from, Point2d to) {
    // The function takes the target size by pointer; the constructor's own copy is passed, so the
    // caller's value cannot change.
    status = qvImage_resizeRGB(&data, &to, src.data(), &from, nullptr);
  }
  ~Resized() { dlmSystem_mdlFree(data); }
};

TEST(QvImage, FourColourToRgbClampsAtZero) {
  // Each channel is 255 less its ink less black, all on a scale to 255: for 10, 20, 30 and 5, red
  // is 255 - 10 - 5 = 240. In the second case red would be 255 - 100 - 200 = -45 and is held at 0.
  struct {
    int c, m, y, k, r, g, b;
  } cases[] = {{0, 0, 0, 0, 255, 255, 255}, {100, 0, 0, 200, 0, 55, 55}, {255, 255, 255, 255, 0, 0, 0},
               {10, 20, 30, 5, 240, 230, 220}};
  for (auto const& t : cases) {
    // Starting at -1, which no case expects, shows an output that was not written.
    int r = -1, g = -1, b = -1;
    qvImage_convertCMYKToRGB(&r, &g, &b, t.c, t.m, t.y, t.k);
    EXPECT_EQ(r, t.r);
    EXPECT_EQ(g, t.g);
    EXPECT_EQ(b, t.b);
  }
  // This grey misses white by one step of blue, which shows that the comparison is exact and has
  // no tolerance.
  RgbColorDef black{0, 0, 0}, white{255, 255, 255}, grey{255, 255, 254};
  EXPECT_TRUE(qvImage_colourIsBlack(&black));
  EXPECT_FALSE(qvImage_colourIsBlack(&grey));
  EXPECT_TRUE(qvImage_colourIsWhite(&white));
  EXPECT_FALSE(qvImage_colourIsWhite(&grey));
  EXPECT_FALSE(qvImage_colourIsBlack(nullptr));
  EXPECT_FALSE(qvImage_colourIsWhite(nullptr));
}

TEST(QvImage, ChunkyAndPlanarAreInverse) {
  // The tens digit is the pixel and the units digit the channel. Two pixels of three channels, 11
  // 12 13 and 21 22 23, become the runs 11 21, 12 22 and 13 23, so 21 moves from index 3 to index
  // 1.
  UInt8 chunky[6] = {11, 12, 13, 21, 22, 23}, planar[6], back[6];
  ASSERT_EQ(qvImage_convertChunkyToPlanar(planar, chunky, 2, 3), 0);
  EXPECT_EQ(std::vector<UInt8>(planar, planar + 6), (std::vector<UInt8>{11, 21, 12, 22, 13, 23}));
  ASSERT_EQ(qvImage_convertPlanarToChunky(back, planar, 2, 3), 0);
  EXPECT_EQ(std::vector<UInt8>(back, back + 6), std::vector<UInt8>(chunky, chunky + 6));
  EXPECT_EQ(qvImage_convertChunkyToPlanar(nullptr, chunky, 2, 3), QVCOLOUR_ERROR);
  EXPECT_EQ(qvImage_convertPlanarToChunky(back, nullptr, 2, 3), QVCOLOUR_ERROR);
}

TEST(QvImage, ColourModeTables) {
  struct {
    int mode, formatFlag, formatPlain;
    // Bytes for 10 pixels: three each in mode 1, four in mode 6, half a byte in mode 2, one bit in
    // mode 5, and one byte in modes 3, 4 and 9. Modes 0 and 7 are not known and give 0. The flag
    // changes the format of mode 1 only.
    unsigned row10;
  } cases[] = {{1, 3, 2, 30}, {2, 4, 4, 5}, {3, 4, 4, 10}, {4, 5, 5, 10}, {5, 6, 6, 2},
               {6, 0, 0, 40}, {9, 6, 6, 10}, {7, 0, 0, 0},  {0, 0, 0, 0}};
  for (auto const& t : cases) {
    EXPECT_EQ(qvImage_getRasterFormat(t.mode, true), t.formatFlag) << t.mode;
    EXPECT_EQ(qvImage_getRasterFormat(t.mode, false), t.formatPlain) << t.mode;
    EXPECT_EQ(qvImage_getMSBytesPerRow(t.mode, 10), t.row10) << t.mode;
    EXPECT_EQ(qvImage_getMSBytesPerRow(t.mode, 0), 0u) << t.mode;
  }
  // Mode 5 packs eight pixels into a byte and rounds up, so the ninth pixel opens a second byte.
  EXPECT_EQ(qvImage_getMSBytesPerRow(5, 9), 2u);
  EXPECT_EQ(qvImage_getMSBytesPerRow(2, 7), 3u);
}

TEST(QvImage, ReductionAveragesBlocksAndRoundsHalfUp) {
  // 4 x 4 to 2 x 2: blocks {254,255,255,255} (255 after rounding), {0,1,0,0} (0.25 -> 0),
  // {1,1,1,3} (1.5 -> 2) and {100,100,100,100}.
  std::vector<UInt8> src = greyImage(4, 4, {254, 255, 0, 1, 255, 255, 0, 0, 1, 1, 100, 100, 1, 3, 100, 100});
  Resized out(src, {4, 4}, {2, 2});
  // Asserted, not merely expected: data is null after a refusal, and the reads below would go
  // through it.
  ASSERT_EQ(out.status, 0);
  // The first block adds up to 1019, and 1019 / 4 = 254.75 rounds to 255; cutting the fraction off
  // would give 254.
  EXPECT_EQ(red(out.data, 2, 0, 0), 255);
  EXPECT_EQ(red(out.data, 2, 0, 1), 0);
  EXPECT_EQ(red(out.data, 2, 1, 0), 2);
  EXPECT_EQ(red(out.data, 2, 1, 1), 100);
  // Every plane is reduced alike.
  for (int k = 0; k < 3; k++) EXPECT_EQ(out.data[2 * 3 * 1 + k * 2 + 1], 100);
}

TEST(QvImage, IntegerFactorReductionIsTheBlockAverageOfEachPlane) {
  // 6 x 6 to 3 x 2 (blocks of 2 x 3) with different values in every plane.
  const int w = 6, h = 6, W = 3, H = 2;
  std::vector<UInt8> src(size_t(3) * w * h);
  // A fixed seed makes the pixels the same on every run, so a failure can be repeated. The
  // arithmetic is unsigned because it is meant to wrap, which is well defined only there.
  unsigned seed = 12345;
  for (auto& v : src) v = UInt8((seed = seed * 1103515245u + 12345u) >> 16);
  Resized out(src, {w, h}, {W, H});
  ASSERT_EQ(out.status, 0);
  for (int k = 0; k < 3; k++)
    for (int R = 0; R < H; R++)
      for (int C = 0; C < W; C++) {
        // The reference result is the plain sum over the block of 2 columns and 3 rows. Source
        // offsets step by 3 * w a row and output offsets by 3 * W; mixing the two widths would
        // read another plane.
        int sum = 0;
        for (int r = R * 3; r < R * 3 + 3; r++)
          for (int c = C * 2; c < C * 2 + 2; c++) sum += src[size_t(r) * 3 * w + size_t(k) * w + c];
        // Doubling keeps the rounding in whole numbers: a sum of 9 (1.5) gives 24 / 12 = 2, and a
        // sum of 8 (1.33) gives 22 / 12 = 1.
        int expected = (2 * sum + 6) / 12;   // sum / 6 rounded half up
        EXPECT_EQ(out.data[size_t(R) * 3 * W + size_t(k) * W + C], expected) << k << " " << R << " " << C;
      }
}

TEST(QvImage, ReductionSplitsAPixelBetweenTwoOutputs) {
  // 3 x 1 to 2 x 1: each output takes one whole pixel and half of the middle one, over 1.5.
  Resized out(greyImage(3, 1, {30, 90, 150}), {3, 1}, {2, 1});
  ASSERT_EQ(out.status, 0);
  EXPECT_EQ(red(out.data, 2, 0, 0), 50);    // (30 + 45) / 1.5
  EXPECT_EQ(red(out.data, 2, 0, 1), 130);   // (45 + 150) / 1.5
  // The same split down the rows, and an unchanged size copies the image.
  Resized down(greyImage(1, 3, {30, 90, 150}), {1, 3}, {1, 2});
  ASSERT_EQ(down.status, 0);
  EXPECT_EQ(red(down.data, 1, 0, 0), 50);
  EXPECT_EQ(red(down.data, 1, 1, 0), 130);
  // At equal sizes each output covers exactly one pixel, so the result must match byte for byte,
  // in every plane.
  std::vector<UInt8> src = greyImage(3, 2, {1, 2, 3, 4, 5, 6});
  Resized same(src, {3, 2}, {3, 2});
  ASSERT_EQ(same.status, 0);
  EXPECT_EQ(std::vector<UInt8>(same.data, same.data + src.size()), src);
}

TEST(QvImage, ReductionRefusesEnlargingAndBadArguments) {
  std::vector<UInt8> src = greyImage(2, 2, {1, 2, 3, 4});
  // Growing in one direction is enough to be refused, as the first two sizes show; the other two
  // have a zero width and a negative height.
  for (Point2d to : {Point2d{3, 2}, Point2d{2, 3}, Point2d{0, 1}, Point2d{1, -1}}) {
    Resized out(src, {2, 2}, to);
    EXPECT_EQ(out.status, QVCOLOUR_ERROR);
    EXPECT_EQ(out.data, nullptr);
  }
  // The pointer starts as a non-null value that is not followed, so the check below proves that a
  // failed call sets the output to null.
  UInt8* data = reinterpret_cast<UInt8*>(1);
  Point2d size{2, 2};
  EXPECT_EQ(qvImage_resizeRGB(&data, &size, nullptr, &size, nullptr), QVCOLOUR_ERROR);
  EXPECT_EQ(data, nullptr);
}

TEST(QvImage, GreyRampKeepsTheLowEightBits) {
  // The values agree with a whole-number step of 255 / (n - 1). For 16 entries the step is 17 and
  // entry 15 reaches 255; for 100 it is 2, so entry 99 stops at 198; for 300 it is 0 and the last
  // entry stays black.
  struct {
    int n, entry, value;
  } cases[] = {{2, 1, 255}, {256, 200, 200}, {16, 15, 255}, {16, 1, 17}, {100, 99, 198}, {300, 299, 0}};
  for (auto const& t : cases) {
    // The arrays are filled with 7 so that an entry left unwritten does not pass for black.
    std::vector<UInt8> r(t.n, 7), g(t.n, 7), b(t.n, 7);
    ASSERT_EQ(qvImage_setPlanarColourMapForGreyScale(r.data(), g.data(), b.data(), t.n), 0);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[t.entry], t.value) << t.n;
    EXPECT_EQ(g[t.entry], t.value);
    EXPECT_EQ(b[t.entry], t.value);
  }
  UInt8 one[1] = {7};
  // A single entry leaves no interval to divide 255 over, so it is refused and the 7 stays in
  // place.
  EXPECT_EQ(qvImage_setPlanarColourMapForGreyScale(one, one, one, 1), QVCOLOUR_ERROR);
  EXPECT_EQ(one[0], 7);
  EXPECT_EQ(qvImage_setPlanarColourMapForGreyScale(one, nullptr, one, 2), QVCOLOUR_ERROR);
}

// Up to 256 entries all differ, as red is the index itself; beyond that the casts would wrap. Two
// calls give equal tables, so the differences a test finds are only those it made.
std::vector<RgbColorDef> ramp(int n) {
  std::vector<RgbColorDef> t;
  for (int i = 0; i < n; i++) t.push_back({UInt8(i), UInt8(i / 2), UInt8(255 - i)});
  return t;
}

TEST(QvImage, ColourTableComparisonListsDifferingIndices) {
  std::vector<RgbColorDef> a = ramp(256), b = ramp(256);
  // The old text and the count of -1 show that a comparison without differences still resets both
  // outputs.
  WChar list[QVIMAGE_DIFF_LIST_CHARS] = u"junk";
  int count = -1;
  EXPECT_TRUE(qvImage_compareColourTables(a.data(), 256, b.data(), 256, list, &count));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(std::u16string(list), u"");

  // Flipping the lowest bit changes the value whatever it was. Green and blue are used in turn to
  // show that a difference in one channel is enough.
  b[3].green ^= 1;
  b[7].blue ^= 1;
  EXPECT_FALSE(qvImage_compareColourTables(a.data(), 256, b.data(), 256, list, &count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::u16string(list), u"3,7");

  // A longer table A is compared over B's entries; a shorter one fails at once.
  EXPECT_TRUE(qvImage_compareColourTables(a.data(), 256, a.data(), 100, list, &count));
  // Table b still differs at 3 and 7, yet the count is 0 and the list empty: the sizes are checked
  // first and no entry is compared.
  EXPECT_FALSE(qvImage_compareColourTables(a.data(), 100, b.data(), 256, list, &count));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(std::u16string(list), u"");
}

TEST(QvImage, ColourTableListStopsAt510CharactersWhileTheCountGoesOn) {
  std::vector<RgbColorDef> a = ramp(256), b = ramp(256);
  // The list as it would be without a limit: 19 characters for the one-digit indices, 270 for the
  // two-digit ones and 624 for the rest, 913 in all.
  std::u16string full;
  for (int i = 0; i < 256; i++) {
    b[i].red ^= 0x80;
    std::string n = (i ? "," : "") + std::to_string(i);
    full += wide(n);
  }
  WChar list[QVIMAGE_DIFF_LIST_CHARS];
  int count = 0;
  EXPECT_FALSE(qvImage_compareColourTables(a.data(), 256, b.data(), 256, list, &count));
  EXPECT_EQ(count, 256);
  std::u16string got(list);
  EXPECT_LE(got.size(), 510u);
  // Up to 99 the list takes 289 characters and every further index adds 4, so 55 more give 509 and
  // the next would make 513. The lower bound makes sure that the list does not stop early.
  EXPECT_GT(got.size(), 505u);
  EXPECT_EQ(full.compare(0, got.size(), got), 0);
  EXPECT_EQ(full[got.size()], u',');   // whole indices only

  // The limit itself: an index that brings the list to exactly 510 characters is kept, one that
  // would bring it to 511 is not.
  struct {
    int first, last;     // the entries that differ
    size_t length;       // of the list
    const char* tail;    // its last index
  } const limits[] = {
      {99, 227, 510, ",226"},    // "99" and 127 indices of ",ddd": 510; ",227" would make 514
      {100, 227, 507, ",226"},   // "100" and 126 of ",ddd": 507; ",227" would make exactly 511
  };
  for (auto const& t : limits) {
    std::vector<RgbColorDef> c = ramp(256);
    for (int i = t.first; i <= t.last; i++) c[i].red ^= 0x80;
    EXPECT_FALSE(qvImage_compareColourTables(a.data(), 256, c.data(), 256, list, &count));
    // The count goes on past the end of the list: entries 99 to 227 are 129 differences, although
    // the last index listed is 226.
    EXPECT_EQ(count, t.last - t.first + 1);
    std::u16string text(list);
    EXPECT_EQ(text.size(), t.length) << t.first;
    EXPECT_TRUE(text.size() >= 4 && text.compare(text.size() - 4, 4, wide(t.tail)) == 0) << t.first;
  }
}

// Each test gets its own temporary folder. The helper table writes entries as raw bytes, three to
// an entry, which relies on RgbColorDef having no padding, and returns the path in the wide form
// the functions take.
struct QvImageFiles : ::testing::Test {
  rt::testing::TempDir dir;
  std::u16string table(std::string const& name, std::vector<RgbColorDef> const& t, size_t bytes) {
    std::string data(reinterpret_cast<char const*>(t.data()), t.size() * 3);
    // The data is brought to the exact length asked for: 770 adds two filler bytes after 256
    // entries, while 767 cuts the last blue byte and leaves 255 whole entries.
    data.resize(bytes, '\x05');
    rt::testing::writeBytes(dir.file(name), data);
    return wide(dir.file(name));
  }
};

TEST_F(QvImageFiles, ColourTableFilesCompareByWholeEntries) {
  std::vector<RgbColorDef> t = ramp(256), other = ramp(256);
  other[9].red ^= 1;
  std::u16string a = table("a.tbl", t, 768), same = table("same.tbl", t, 770), b = table("b.tbl", other, 768),
                 shorter = table("short.tbl", t, 767);
  WChar list[QVIMAGE_DIFF_LIST_CHARS];
  int count = -1;
  EXPECT_TRUE(qvImage_compareColourTableFiles(a.c_str(), same.c_str(), &count, list));   // 2 bytes past 256 ignored
  EXPECT_FALSE(qvImage_compareColourTableFiles(a.c_str(), b.c_str(), &count, list));
  EXPECT_EQ(count, 1);
  EXPECT_EQ(std::u16string(list), u"9");
  // 767 bytes hold 255 whole entries: a shorter table A fails, a shorter B is compared over 255.
  EXPECT_FALSE(qvImage_compareColourTableFiles(shorter.c_str(), a.c_str(), &count, list));
  EXPECT_EQ(count, 0);
  // The order of the files matters: the first may be longer than the second but not shorter.
  EXPECT_TRUE(qvImage_compareColourTableFiles(a.c_str(), shorter.c_str(), &count, list));
  std::u16string missing = wide(dir.file("missing.tbl"));
  // A file that cannot be read gives false, just as differing tables do, so the return value alone
  // does not tell the two apart.
  EXPECT_FALSE(qvImage_compareColourTableFiles(a.c_str(), missing.c_str(), &count, list));
  EXPECT_FALSE(qvImage_compareColourTableFiles(nullptr, a.c_str(), &count, list));
}

TEST_F(QvImageFiles, ImageFileIsReadAndReduced) {
  // A 4 x 2 PNG: the left 2 x 2 block red, the right one blue.
  std::vector<UInt8> px;
  for (int r = 0; r < 2; r++)
    for (int c = 0; c < 4; c++) px.insert(px.end(), {UInt8(c < 2 ? 255 : 0), 0, UInt8(c < 2 ? 0 : 255)});
  // libpng's simplified interface wants the structure zeroed and its version set before use. The
  // row stride of 0 in the write call stands for tightly packed rows, which is how px is filled.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 4;
  image.height = 2;
  image.format = PNG_FORMAT_RGB;
  std::string path = dir.file("pic.png");
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr));

  // The same file must give the same result with either type argument.
  for (int type : {-1, 28}) {
    UInt8* buf = nullptr;
    Point2d size{};
    // Starting at 9 shows that a successful read sets the flag to 0; the failing read further down
    // must leave its 9 alone.
    int flag = 9;
    ASSERT_EQ(qvImage_readFileToRGB(&buf, &size, wide(path).c_str(), type, &flag, nullptr), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(size.x, 4);
    EXPECT_EQ(size.y, 2);
    UInt8* small = nullptr;
    Point2d to{2, 1};
    ASSERT_EQ(qvImage_resizeRGB(&small, &to, buf, &size, nullptr), 0);
    // Each output pixel averages a 2 x 2 block of one colour, so no mixing occurs. The six bytes
    // are the red run 255 0, the green run 0 0 and the blue run 0 255.
    EXPECT_EQ(std::vector<UInt8>(small, small + 6), (std::vector<UInt8>{255, 0, 0, 0, 0, 255}));
    // Both buffers belong to the caller and go back to the host's allocator; the reduction does
    // not take over its source.
    dlmSystem_mdlFree(small);
    dlmSystem_mdlFree(buf);
  }
  UInt8* buf = nullptr;
  Point2d size;
  int flag = 9;
  EXPECT_NE(qvImage_readFileToRGB(&buf, &size, wide(dir.file("none.png")).c_str(), -1, &flag, nullptr), 0);
  EXPECT_EQ(flag, 9);
  EXPECT_EQ(qvImage_readFileToRGB(nullptr, &size, wide(path).c_str(), -1, &flag, nullptr), QVCOLOUR_ERROR);
  EXPECT_EQ(qvImage_readFileToRGB(&buf, nullptr, wide(path).c_str(), -1, &flag, nullptr), QVCOLOUR_ERROR);
}

TEST(QvColour, RawColoursGoThroughTheModelsColourMap) {
  dgnTest::FileBuilder(u"colours.dgn").Activate();
  RgbColorDef rgb{};
  // Index 2 goes to its RGB and back, and must return as 2 and not as an extended colour, since
  // the model's table holds that RGB.
  ASSERT_EQ(qvColour_rgbColourFromRaw(&rgb, 2, mdlModelRef_getActive()), 0);
  UInt32 raw = 0;
  ASSERT_EQ(qvColour_rgbColourToRaw(&raw, &rgb, mdlModelRef_getActive()), 0);
  EXPECT_EQ(raw, 2u);
  // A colour expected to be outside the table: it gets a raw value above 255, from which its RGB
  // can be read back, and neither direction needs a model.
  RgbColorDef odd{3, 1, 4};
  ASSERT_EQ(qvColour_rgbColourToRaw(&raw, &odd, nullptr), 0);
  EXPECT_GT(raw, 255u);
  ASSERT_EQ(qvColour_rgbColourFromRaw(&rgb, raw, nullptr), 0);
  EXPECT_EQ(rgb.red, 3);
  EXPECT_EQ(rgb.blue, 4);
  // This value is ByLevel, which has no RGB of its own without a level to resolve it.
  EXPECT_NE(qvColour_rgbColourFromRaw(&rgb, 0xFFFFFFFFu, nullptr), 0);
  EXPECT_EQ(qvColour_rgbColourFromRaw(nullptr, 1, nullptr), QVCOLOUR_ERROR);
  EXPECT_EQ(qvColour_rgbColourToRaw(&raw, nullptr, nullptr), QVCOLOUR_ERROR);
  EXPECT_EQ(qvColour_rgbColourToRaw(nullptr, &odd, nullptr), QVCOLOUR_ERROR);
  // The active file is session state, and this test has no fixture to clear it for the tests that
  // follow.
  dgnHost_resetSession();
}

}  // namespace
