// mdlImage: images in memory: sizes by format, grey conversion, palette gamma and palette
// images mapped back to RGB (see mdlImage.h).
#include <algorithm>
#include <cmath>

#include "host/image/mdlImage.h"
#include "host/text/HostAlloc.h"

namespace {

// Works on pictures already in memory, with no file access. The functions share one size check,
// which limits each side but not the pixel count, and one row layout: in a row of width w the red
// of column x is at x, its green at w + x and its blue at 2w + x. Those that produce RGB allocate
// from the host heap and hand the buffer over only once it is filled, so the caller frees it.
bool validSize(Point2d const* size) { return size && size->x > 0 && size->y > 0 && size->x <= 16384 && size->y <= 16384; }

// Limits are tested before rounding, so lround sees values from 0 to 255 only: 76.245 becomes 76.
UInt8 clampByte(double v) { return static_cast<UInt8>(v < 0 ? 0 : (v > 255 ? 255 : std::lround(v))); }

}  // namespace

extern "C" UInt32 mdlImage_memorySize(Point2d const* size, int format) {
  if (!validSize(size)) return 0;
  // At 16384 x 16384 this is 268,435,456, and three times that is 805,306,368, so both results fit
  // in 32 bits.
  UInt32 pixels = UInt32(size->x) * UInt32(size->y);
  switch (format) {
    case IMAGEFORMAT_RGB: return pixels * 3;
    case IMAGEFORMAT_ByteMap:
    case IMAGEFORMAT_GreyScale: return pixels;
    default: return 0;
  }
}

extern "C" int mdlImage_rgbToGreyScale(UInt8* grey, UInt8 const* rgb, Point2d const* size) {
  if (!grey || !rgb || !validSize(size)) return DGN_ERROR;
  int w = size->x;
  for (int y = 0; y < size->y; ++y) {
    UInt8 const* row = rgb + size_t(y) * 3 * size_t(w);
    for (int x = 0; x < w; ++x)
      grey[size_t(y) * size_t(w) + size_t(x)] = clampByte(0.299 * row[x] + 0.587 * row[w + x] + 0.114 * row[2 * w + x]);
  }
  return DGN_SUCCESS;
}

extern "C" int mdlImage_applyGammaToPalette(UInt8* red, UInt8* green, UInt8* blue, int n, double gamma) {
  // Writing the test as !(gamma > 0) also rejects NaN, for which every comparison is false.
  if (!red || !green || !blue || n < 1 || !(gamma > 0) || !std::isfinite(gamma)) return DGN_ERROR;
  // Changes the maps in place, so a second call compounds the first. With gamma 0.5 an entry of 64
  // becomes 16, while 0 and 255 stay put.
  for (UInt8* map : {red, green, blue})
    for (int i = 0; i < n; ++i) map[i] = clampByte(255.0 * std::pow(map[i] / 255.0, 1.0 / gamma));
  return DGN_SUCCESS;
}

extern "C" int mdlImage_mapToRGB(UInt8** rgb, UInt8 const* image, Point2d const* size, UInt8 const* red,
                                 UInt8 const* green, UInt8 const* blue) {
  if (!rgb || !image || !red || !green || !blue || !validSize(size)) return DGN_ERROR;
  *rgb = nullptr;
  int w = size->x;
  auto* out = static_cast<UInt8*>(dlmSystem_mdlMalloc(mdlImage_memorySize(size, IMAGEFORMAT_RGB)));
  if (!out) return DGN_OUT_OF_MEMORY;
  for (int y = 0; y < size->y; ++y) {
    UInt8* row = out + size_t(y) * 3 * size_t(w);
    for (int x = 0; x < w; ++x) {
      // Any byte can occur here, so each palette needs all 256 entries.
      UInt8 v = image[size_t(y) * size_t(w) + size_t(x)];
      row[x] = red[v];
      row[w + x] = green[v];
      row[2 * w + x] = blue[v];
    }
  }
  *rgb = out;
  return DGN_SUCCESS;
}

extern "C" int mdlImage_resizeRGB(UInt8** out, Point2d const* outSize, UInt8 const* rgb, Point2d const* size) {
  // Cleared before the other checks, so a rejected call also leaves a null pointer.
  if (out) *out = nullptr;
  if (!out || !rgb || !validSize(size) || !validSize(outSize)) return DGN_ERROR;
  const size_t w = size_t(size->x), h = size_t(size->y), ow = size_t(outSize->x), oh = size_t(outSize->y);
  auto* data = static_cast<UInt8*>(dlmSystem_mdlMalloc(ow * oh * 3));
  if (!data) return DGN_OUT_OF_MEMORY;
  // Each target pixel is the mean of the source pixels it covers (at least the nearest one), so
  // thin lines survive shrinking.
  for (size_t r = 0; r < oh; r++) {
    // The range is half open, and max keeps it from being empty when growing: from 2 rows to 4,
    // target row 2 gives r0 = 1 and a raw end of 1, raised to 2. From 5 rows to 2 the ranges are
    // 0-1 and 2-4.
    const size_t r0 = r * h / oh, r1 = std::max(r0 + 1, (r + 1) * h / oh);
    UInt8* to = data + r * ow * 3;
    for (size_t c = 0; c < ow; c++) {
      const size_t c0 = c * w / ow, c1 = std::max(c0 + 1, (c + 1) * w / ow);
      for (size_t k = 0; k < 3; k++) {
        size_t sum = 0;
        for (size_t y = r0; y < r1; y++)
          for (size_t x = c0; x < c1; x++) sum += rgb[(y * 3 + k) * w + x];
        // Adding half the pixel count before dividing rounds to nearest: a sum of 182 over 4
        // pixels gives 184 / 4 = 46.
        to[k * ow + c] = UInt8((sum + (r1 - r0) * (c1 - c0) / 2) / ((r1 - r0) * (c1 - c0)));
      }
    }
  }
  *out = data;
  return 0;
}
