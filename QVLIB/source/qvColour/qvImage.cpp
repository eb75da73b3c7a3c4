// qvImage: image files into RGB buffers, the area-averaging reduction and colour-table files
// (see qvColour.h).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/text/HostAlloc.h"
#include "qvColour/qvColour.h"
#include "qvFile/qvFile.h"

namespace {

// A colour table read whole from a file: its entries on the host heap.
struct TableFile {
  RgbColorDef* entries = nullptr;
  int count = 0;
  ~TableFile() { dlmSystem_mdlFree(entries); }
  // Counts whole three-byte entries, so a file of 770 bytes gives 256 entries and its last two
  // bytes are ignored. Call it once per object, because entries is overwritten without freeing an
  // earlier block.
  bool read(WCharCP path) {
    rt_FILE* f = path ? qvFile_fopen(path, u"rb") : nullptr;
    if (!f) return false;
    bool ok = rt_fseek(f, 0, SEEK_END) == 0;
    int64_t size = ok ? rt_ftell(f) : -1;
    // The count must fit an int, and the position has to go back to the start because measuring
    // the size left it at the end.
    ok = size >= 0 && size / 3 <= INT32_MAX && rt_fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
      count = int(size / 3);
      // The extra byte keeps the request above zero for an empty file, which then reads
      // successfully as a table of no entries.
      entries = static_cast<RgbColorDef*>(dlmSystem_mdlMalloc(size_t(count) * 3 + 1));
      ok = entries && rt_fread(entries, 3, size_t(count), f) == size_t(count);
    }
    rt_fclose(f);
    return ok;
  }
};

}  // namespace

extern "C" {

QV_EXPORT int qvImage_readFileToRGB(UInt8** buffer, Point2d* size, WCharCP fileName, int fileType, int* formatCode,
                          Point2d const* requestedSize) {
  if (!buffer || !size) return QVCOLOUR_ERROR;
  int status = mdlImage_readFileToRGB(buffer, size, fileName, fileType, requestedSize);
  // Written on success alone; after a failure the caller's value stays.
  if (status == 0 && formatCode) *formatCode = 0;
  return status;
}

QV_EXPORT int qvImage_resizeRGB(UInt8** out, Point2d const* newSize, UInt8 const* source, Point2d const* sourceSize, int*) {
  if (out) *out = nullptr;
  if (!out || !newSize || !source || !sourceSize) return QVCOLOUR_ERROR;
  Int32 w = sourceSize->x, h = sourceSize->y, W = newSize->x, H = newSize->y;
  // A source pixel feeds at most two output pixels each way, so only reductions are sound.
  if (W <= 0 || H <= 0 || W > w || H > h) return QVCOLOUR_ERROR;

  size_t values = size_t(3) * size_t(W) * size_t(H);
  auto* sum = static_cast<double*>(dlmSystem_mdlCalloc(values, sizeof(double)));
  auto* result = static_cast<UInt8*>(dlmSystem_mdlMalloc(values));
  if (!sum || !result) {
    dlmSystem_mdlFree(sum);
    dlmSystem_mdlFree(result);
    return QVCOLOUR_ERROR;
  }
  double sx = double(W) / w, sy = double(H) / h;
  // Source pixels per output pixel, which is also the total weight an output value collects:
  // reducing 3 x 1 to 2 x 1 gives 1.5.
  double f = (double(w) / W) * (double(h) / H);
  // The part of a source pixel's span a0 to a1 that falls in the output cell holding a0. Going
  // from width 3 to 2, pixel 1 spans 0.667 to 1.333, so its share is 0.333 / 0.667 = 0.5 and the
  // other half goes to the next cell.
  auto share = [](double a0, double a1) { return std::floor(a1) <= a0 ? 1.0 : (std::floor(a1) - a0) / (a1 - a0); };
  // Row-planar index of component k at (row, column) of an image of the given width.
  auto index = [](size_t row, size_t column, size_t k, size_t width) { return (row * 3 + k) * width + column; };

  for (Int32 r = 0; r < h; r++) {
    double y0 = r * sy, y1 = (r + 1) * sy;
    Int32 Y = Int32(y0);
    double ay = share(y0, y1);
    for (Int32 c = 0; c < w; c++) {
      double x0 = c * sx, x1 = (c + 1) * sx;
      Int32 X = Int32(x0);
      double ax = share(x0, x1);
      // The bounds tests matter in the last column and row, where rounding can leave a share just
      // below 1 although there is no further cell to write to.
      bool right = ax != 1 && X + 1 < W, down = ay != 1 && Y + 1 < H;
      for (size_t k = 0; k < 3; k++) {
        double v = source[index(r, c, k, w)];
        sum[index(Y, X, k, W)] += v * ax * ay;
        if (right) sum[index(Y, X + 1, k, W)] += v * (1 - ax) * ay;
        if (down) sum[index(Y + 1, X, k, W)] += v * ax * (1 - ay);
        if (right && down) sum[index(Y + 1, X + 1, k, W)] += v * (1 - ax) * (1 - ay);
      }
    }
  }
  for (size_t i = 0; i < values; i++) {
    // Dividing by the collected weight gives the average, and adding 0.5 before the floor rounds
    // halves up: 127.5 becomes 128.
    double v = std::floor(sum[i] / f + 0.5);
    result[i] = v >= 255 ? 255 : v <= 0 ? 0 : UInt8(v);
  }
  dlmSystem_mdlFree(sum);
  *out = result;
  return 0;
}

QV_EXPORT bool qvImage_compareColourTableFiles(WCharCP fileA, WCharCP fileB, int* count, WCharP list) {
  // Cleared before any reading, so a file that can't be read leaves an empty list and a zero count
  // along with the false result.
  if (list) list[0] = 0;
  if (count) *count = 0;
  TableFile a, b;
  if (!a.read(fileA) || !b.read(fileB)) return false;
  return qvImage_compareColourTables(a.entries, a.count, b.entries, b.count, list, count);
}

}  // extern "C"
