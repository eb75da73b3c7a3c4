// The image library over PNG and JPEG files written here with libpng and libjpeg.
#include "host/image/mdlImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "host/testing/ImageFiles.h"
#include "host/text/HostAlloc.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

// Covers reading, writing, type detection and the in-memory operations, mostly on small pictures
// whose expected bytes can be worked out by hand. The file tests write their input into a
// temporary folder, or use the stored fuzz seeds, then read it back through Read, which owns the
// returned buffer, and look up single values with at. Paths are widened byte by byte, so they must
// be plain ASCII.
std::u16string wide(std::string const& s) { return std::u16string(s.begin(), s.end()); }

// A w x h picture, pixel by pixel RGB: red = column * 40, green = row * 60, blue = 200.
std::vector<UInt8> gradient(int w, int h) {
  // The casts wrap above 255: column 7 would give 280, stored as 24. The tests that compare these
  // values stay at 4 x 3, where nothing wraps.
  std::vector<UInt8> px;
  for (int r = 0; r < h; r++)
    for (int c = 0; c < w; c++) px.insert(px.end(), {UInt8(c * 40), UInt8(r * 60), 200});
  return px;
}

// The caller's px must hold four bytes a pixel when alpha is set and three otherwise; the stride
// of 0 tells libpng that the rows are packed.
bool writePng(std::string const& path, int w, int h, std::vector<UInt8> const& px, bool alpha) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr) != 0;
}

using dgnTest::writeJpeg;

// The value of component k (0 red, 1 green, 2 blue) at (row, column) of a row-planar buffer.
int at(UInt8 const* buf, Point2d size, int row, int col, int k) {
  // In a picture 4 wide, the blue value of row 1, column 2 is at 12 + 8 + 2 = 22.
  return buf[size_t(row) * size.x * 3 + size_t(k) * size.x + col];
}

// Runs one read and frees its buffer at the end of the scope. Size and status start at -1, a value
// that none of the tests expect, so a call that fails to set them is noticed.
struct Read {
  UInt8* buf = nullptr;
  Point2d size{-1, -1};
  int status = -1;
  Read(std::string const& path, int type, Point2d const* want = nullptr) {
    status = mdlImage_readFileToRGB(&buf, &size, wide(path).c_str(), type, want);
  }
  ~Read() { dlmSystem_mdlFree(buf); }
};

// The test framework builds a new fixture for each test, so each one gets its own folder and file
// names can repeat between tests.
struct MdlImage : ::testing::Test {
  rt::testing::TempDir dir;
};

TEST_F(MdlImage, PngIsReadRowPlanarWithEitherType) {
  std::string path = dir.file("g.png");
  ASSERT_TRUE(writePng(path, 4, 3, gradient(4, 3), false));
  // Both the detected and the explicitly named type must give the same pixels.
  for (int type : {IMAGEFILE_UNKNOWN, IMAGEFILE_PNG}) {
    Read r(path, type);
    ASSERT_EQ(r.status, DGN_SUCCESS);
    ASSERT_EQ(r.size.x, 4);
    ASSERT_EQ(r.size.y, 3);
    for (int row = 0; row < 3; row++)
      for (int col = 0; col < 4; col++) {
        // Red varies only by column and green only by row, so swapped axes or planes would show
        // up.
        EXPECT_EQ(at(r.buf, r.size, row, col, 0), col * 40);
        EXPECT_EQ(at(r.buf, r.size, row, col, 1), row * 60);
        EXPECT_EQ(at(r.buf, r.size, row, col, 2), 200);
      }
  }
  EXPECT_EQ(mdlImage_typeFromFile(wide(path).c_str()), IMAGEFILE_PNG);
}

TEST_F(MdlImage, TransparentPixelsAreComposedOverWhite) {
  std::string path = dir.file("a.png");
  // Two pixels of the same colour, the first opaque and the second fully transparent; only the
  // second may turn white.
  std::vector<UInt8> px = {10, 20, 30, 255, 10, 20, 30, 0};
  ASSERT_TRUE(writePng(path, 2, 1, px, true));
  Read r(path, IMAGEFILE_UNKNOWN);
  ASSERT_EQ(r.status, DGN_SUCCESS);
  EXPECT_EQ(at(r.buf, r.size, 0, 0, 0), 10);
  EXPECT_EQ(at(r.buf, r.size, 0, 0, 2), 30);
  for (int k = 0; k < 3; k++) EXPECT_EQ(at(r.buf, r.size, 0, 1, k), 255);
}

TEST_F(MdlImage, JpegIsReadAndScaledToTheRequestedSize) {
  std::string path = dir.file("q.jpg");
  // Two flat halves (left red, right blue) of 16 x 8 pixels survive compression nearly exactly.
  std::vector<UInt8> px;
  for (int r = 0; r < 8; r++)
    for (int c = 0; c < 16; c++) px.insert(px.end(), {UInt8(c < 8 ? 255 : 0), 0, UInt8(c < 8 ? 0 : 255)});
  writeJpeg(path, 16, 8, px);
  Read full(path, IMAGEFILE_JPEG);
  ASSERT_EQ(full.status, DGN_SUCCESS);
  EXPECT_EQ(full.size.x, 16);
  EXPECT_EQ(full.size.y, 8);
  // Columns 2 and 13 lie well inside their halves, away from the colour edge at column 8. The
  // tolerance of 4 allows for JPEG being lossy.
  EXPECT_NEAR(at(full.buf, full.size, 4, 2, 0), 255, 4);
  EXPECT_NEAR(at(full.buf, full.size, 4, 13, 2), 255, 4);

  // A quarter of each side: target column 0 samples source column 0, column 3 samples 12, and row
  // 1 samples row 4, so the two columns checked fall in different halves.
  Point2d want{4, 2};
  Read small(path, IMAGEFILE_UNKNOWN, &want);
  ASSERT_EQ(small.status, DGN_SUCCESS);
  EXPECT_EQ(small.size.x, 4);
  EXPECT_EQ(small.size.y, 2);
  EXPECT_NEAR(at(small.buf, small.size, 1, 0, 0), 255, 4);
  EXPECT_NEAR(at(small.buf, small.size, 1, 0, 2), 0, 4);
  EXPECT_NEAR(at(small.buf, small.size, 1, 3, 2), 255, 4);
  EXPECT_NEAR(at(small.buf, small.size, 1, 3, 0), 0, 4);
}

TEST_F(MdlImage, BadFilesFailWithoutABuffer) {
  std::string png = dir.file("g.png"), text = dir.file("t.txt"), cut = dir.file("cut.png"),
              badJpeg = dir.file("bad.jpg");
  ASSERT_TRUE(writePng(png, 8, 8, gradient(8, 8), false));
  std::string bytes = rt::testing::readBytes(png);
  // Half of the file still carries the PNG signature, so it passes type detection and has to fail
  // in the decoder.
  rt::testing::writeBytes(cut, bytes.substr(0, bytes.size() / 2));
  rt::testing::writeBytes(text, "not a picture");
  // Starts like a JPEG, so detection accepts it. The next two bytes, 0x11 0x11, then read as a
  // segment length of 4369, far more than the 40 bytes that remain.
  rt::testing::writeBytes(badJpeg, std::string("\xFF\xD8\xFF\xE0", 4) + std::string(40, '\x11'));
  // Breaks the side limit of 16384 although 20000 pixels in total would be allowed. The file
  // itself is only 8 x 8, so the refusal comes from the requested size.
  Point2d huge{20000, 1};
  // The cases stop at different stages: type 5 is refused before the file is opened, the missing
  // file at opening, the text and the mismatched type at detection, the damaged files in their
  // decoders.
  struct Case {
    std::string path;
    int type;
    Point2d const* want;
    int status;
  } cases[] = {
      {dir.file("missing.png"), IMAGEFILE_UNKNOWN, nullptr, MDLIMAGE_CANNOT_OPEN},
      {text, IMAGEFILE_UNKNOWN, nullptr, MDLIMAGE_BAD_FORMAT},
      {png, IMAGEFILE_JPEG, nullptr, MDLIMAGE_BAD_FORMAT},
      {png, 5, nullptr, MDLIMAGE_BAD_FORMAT},
      {cut, IMAGEFILE_PNG, nullptr, MDLIMAGE_DECODE_FAILED},
      {badJpeg, IMAGEFILE_UNKNOWN, nullptr, MDLIMAGE_DECODE_FAILED},
      {png, IMAGEFILE_PNG, &huge, MDLIMAGE_TOO_LARGE},
  };
  // Taken before the loop and compared after it, so a block allocated on a failing path and not
  // released would change the count.
  int64_t live = dlmSystem_getLiveBlockCount();
  for (auto const& c : cases) {
    Read r(c.path, c.type, c.want);
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.buf, nullptr);
    EXPECT_EQ(r.size.x, 0);
    EXPECT_EQ(r.size.y, 0);
  }
  EXPECT_EQ(dlmSystem_getLiveBlockCount(), live);
  UInt8* buf = nullptr;
  Point2d size;
  // The type is passed as -1, the value of IMAGEFILE_UNKNOWN, so the null output pointer is the
  // sole reason for the error.
  EXPECT_EQ(mdlImage_readFileToRGB(nullptr, &size, wide(png).c_str(), -1, nullptr), DGN_ERROR);
  EXPECT_EQ(mdlImage_readFileToRGB(&buf, nullptr, wide(png).c_str(), -1, nullptr), DGN_ERROR);
}

// The seeds of the image fuzz target (tests/fuzz/fuzz_image) are small pictures written by the
// helpers above; they must decode whole, so the fuzzer starts past the file headers. With
// QV_WRITE_FUZZ_SEEDS set the seeds are written anew first.
TEST_F(MdlImage, TheFuzzSeedsDecodeWhole) {
  char const* root = std::getenv("QV_SOURCE_DIR");
  // The seeds are found through this variable, so the test fails at once when it is not set.
  ASSERT_NE(root, nullptr);
  std::string seeds = std::string(root) + "/tests/fuzz/fuzz_image/";
  // This writes into the source tree, so it is done only on request; an ordinary run just reads
  // the stored seeds.
  if (std::getenv("QV_WRITE_FUZZ_SEEDS")) {
    ASSERT_TRUE(writePng(seeds + "tiny-rgb.png", 4, 3, gradient(4, 3), false));
    std::vector<UInt8> rgba;
    // Alpha climbs in steps of 21 from 0 to 231, which gives the decoder partly transparent pixels
    // as well as a fully transparent one.
    for (int i = 0; i < 4 * 3; i++) rgba.insert(rgba.end(), {UInt8(i * 20), 100, 50, UInt8(i * 21)});
    ASSERT_TRUE(writePng(seeds + "tiny-alpha.png", 4, 3, rgba, true));
    writeJpeg(seeds + "tiny.jpg", 4, 3, gradient(4, 3));
  }
  struct Seed {
    char const* name;
    int type;
  } const all[] = {{"tiny-rgb.png", IMAGEFILE_PNG}, {"tiny-alpha.png", IMAGEFILE_PNG}, {"tiny.jpg", IMAGEFILE_JPEG}};
  Point2d const half{2, 2};
  for (Seed const& seed : all) {
    EXPECT_EQ(mdlImage_typeFromFile(wide(seeds + seed.name).c_str()), seed.type) << seed.name;
    for (Point2d const* want : {static_cast<Point2d const*>(nullptr), &half}) {
      Read r(seeds + seed.name, IMAGEFILE_UNKNOWN, want);
      EXPECT_EQ(r.status, DGN_SUCCESS) << seed.name;
      // The seeds are all 4 x 3, so one pair of expected sizes serves for the three of them.
      EXPECT_EQ(r.size.x, want ? 2 : 4) << seed.name;
      EXPECT_EQ(r.size.y, want ? 2 : 3) << seed.name;
    }
  }
}

TEST(HostImageOps, GreyValuesGammaAndPaletteMapping) {
  Point2d size{2, 1};
  // Row-planar: reds, greens, blues of the two pixels: pure red and white.
  UInt8 rgb[] = {255, 255, 0, 255, 0, 255};
  UInt8 grey[2] = {};
  EXPECT_EQ(2u, mdlImage_memorySize(&size, IMAGEFORMAT_GreyScale));
  EXPECT_EQ(6u, mdlImage_memorySize(&size, IMAGEFORMAT_RGB));
  EXPECT_EQ(0u, mdlImage_memorySize(&size, 99));
  ASSERT_EQ(0, mdlImage_rgbToGreyScale(grey, rgb, &size));
  // Pure red: 0.299 * 255 = 76.245, rounded down. The three weights add up to 1, so white stays at
  // 255.
  EXPECT_EQ(76, grey[0]);
  EXPECT_EQ(255, grey[1]);

  UInt8 r[256], g[256], b[256];
  // An identity palette, so whatever the maps hold afterwards is the gamma curve itself.
  for (int i = 0; i < 256; ++i) r[i] = g[i] = b[i] = UInt8(i);
  ASSERT_EQ(0, mdlImage_applyGammaToPalette(r, g, b, 256, 2.0));
  EXPECT_EQ(0, r[0]);
  EXPECT_EQ(128, g[64]);   // 255 * sqrt(64 / 255)
  EXPECT_EQ(255, b[255]);
  EXPECT_EQ(DGN_ERROR, mdlImage_applyGammaToPalette(r, g, b, 256, 0.0));

  UInt8* out = nullptr;
  ASSERT_EQ(0, mdlImage_mapToRGB(&out, grey, &size, r, g, b));
  // The grey values serve as palette indexes here. out[0] is the red of the first pixel, and
  // out[5] is the blue of the second, at 2 * 2 + 1.
  EXPECT_EQ(r[76], out[0]);
  EXPECT_EQ(255, out[5]);
  dlmSystem_mdlFree(out);
  EXPECT_EQ(DGN_ERROR, mdlImage_mapToRGB(&out, nullptr, &size, r, g, b));
}

}  // namespace

TEST(HostImageOps, ResizeAveragesWhenShrinkingAndRepeatsWhenGrowing) {
  // 2 x 2, row-planar: row 0 red 10 20, green 30 40, blue 50 60; row 1 red 70 80 ...
  const UInt8 rgb[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  const Point2d size{2, 2}, doubled{4, 4}, one{1, 1};
  UInt8* big = nullptr;
  ASSERT_EQ(mdlImage_resizeRGB(&big, &doubled, rgb, &size), 0);
  // Row 3 of the doubled picture is row 1 of the source: red 70 70 80 80, then green, then blue.
  const std::vector<UInt8> row3(big + 3 * 12, big + 4 * 12);
  // A row of the doubled picture takes 4 * 3 = 12 bytes, and each source value appears twice
  // within its plane.
  EXPECT_EQ(row3, (std::vector<UInt8>{70, 70, 80, 80, 90, 90, 100, 100, 110, 110, 120, 120}));
  dlmSystem_mdlFree(big);
  UInt8* small = nullptr;
  ASSERT_EQ(mdlImage_resizeRGB(&small, &one, rgb, &size), 0);
  // Shrunk to one pixel: each plane's mean, (10 + 20 + 70 + 80) / 4 and so on.
  EXPECT_EQ((std::vector<UInt8>(small, small + 3)), (std::vector<UInt8>{45, 65, 85}));
  dlmSystem_mdlFree(small);
  const Point2d none{0, 4};
  // Starts as a non-null address that is never dereferenced, so the final check proves that a
  // refused call clears the pointer.
  UInt8* bad = reinterpret_cast<UInt8*>(1);
  EXPECT_NE(mdlImage_resizeRGB(&bad, &none, rgb, &size), 0);
  EXPECT_EQ(bad, nullptr);
}

TEST(MdlImageType, FromExtension) {
  struct Case {
    const char16_t* name;
    int type;
  };
  // Besides letter case, the names cover a dot that belongs to a folder, a name without a dot and
  // a null name.
  const Case cases[] = {{u"a.PNG", IMAGEFILE_PNG},      {u"dir/a.jpeg", IMAGEFILE_JPEG}, {u"a.Jpg", IMAGEFILE_JPEG},
                        {u"a.bmp", IMAGEFILE_UNKNOWN},  {u"a.png/b", IMAGEFILE_UNKNOWN}, {u"png", IMAGEFILE_UNKNOWN},
                        {nullptr, IMAGEFILE_UNKNOWN}};
  for (const Case& c : cases) EXPECT_EQ(mdlImage_typeFromExtension(c.name), c.type);
}

namespace {

TEST(ImageWrite, RowPlanarRgbRoundTripsThroughAPngFile) {
  rt::testing::TempDir dir;
  // 3 x 2 pixels, row-planar: each row's reds, greens, blues.
  const Point2d size{3, 2};
  // Three columns by three components by two rows, 18 bytes.
  std::vector<UInt8> rgb(3 * 3 * 2);
  // The formula gives 18 different values, the largest being 100 + 40 + 10 = 150, so any misplaced
  // byte is detected and none wraps.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 3; ++k) rgb[size_t(r) * 9 + size_t(k) * 3 + c] = UInt8(r * 100 + c * 20 + k * 5);
  const std::u16string file = wide(dir.path() + "/cell.png");
  ASSERT_EQ(mdlImage_writePngFromRGB(file.c_str(), rgb.data(), &size), 0);
  EXPECT_EQ(mdlImage_typeFromFile(file.c_str()), IMAGEFILE_PNG);
  UInt8* back = nullptr;
  Point2d got{};
  ASSERT_EQ(mdlImage_readFileToRGB(&back, &got, file.c_str(), IMAGEFILE_PNG, nullptr), 0);
  ASSERT_EQ(got.x, 3);
  ASSERT_EQ(got.y, 2);
  // PNG is lossless, so the bytes must match exactly, with no tolerance as in the JPEG test.
  EXPECT_EQ(std::vector<UInt8>(back, back + rgb.size()), rgb);
  dlmSystem_mdlFree(back);
  // Bad arguments and an unwritable place leave nothing behind.
  const Point2d empty{0, 2};
  EXPECT_NE(mdlImage_writePngFromRGB(file.c_str(), rgb.data(), &empty), 0);
  EXPECT_NE(mdlImage_writePngFromRGB(nullptr, rgb.data(), &size), 0);
  // The folder "missing" is never created, so opening the temporary file beside the target fails.
  const std::u16string nowhere = wide(dir.path() + "/missing/cell.png");
  EXPECT_EQ(mdlImage_writePngFromRGB(nowhere.c_str(), rgb.data(), &size), MDLIMAGE_CANNOT_OPEN);
}

}  // namespace
