// qvColour: element colours through the host's colour maps, and the pixel, colour-mode and
// colour-table helpers of qvImage that need no image file (see qvColour.h).
#include "qvColour/qvColour.h"

#include <string>

#include "host/color/mdlColor.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"

namespace {

// Converts colours, pixel layouts and colour-mode codes by plain arithmetic and fixed tables,
// keeping nothing between calls. Raw element colours are passed on to the host's colour maps,
// while the other functions work on the caller's values and buffers alone. Buffer sizes are not
// passed in, so the caller must provide room for everything the counts imply.
constexpr size_t kListMaxChars = QVIMAGE_DIFF_LIST_CHARS - 2;   // the list stops growing at 510

// Needs no upper limit while the ink values are 0 or more, as 255 minus them can't exceed 255.
// Cyan 200 with black 100 gives -45, raised to 0.
int clampByte(int v) { return v < 0 ? 0 : v; }

bool sameEntry(RgbColorDef const& a, RgbColorDef const& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

}  // namespace

extern "C" {

QV_EXPORT int qvColour_rgbColourFromRaw(RgbColorDef* rgb, UInt32 rawColour, DgnModelRefP model) {
  if (!rgb) return QVCOLOUR_ERROR;
  return mdlColor_rgbColorFromRawColor(rgb, rawColour, model);
}

QV_EXPORT int qvColour_rgbColourToRaw(UInt32* rawColour, RgbColorDef const* rgb, DgnModelRefP model) {
  if (!rawColour || !rgb) return QVCOLOUR_ERROR;
  return mdlColor_rawColorFromRGBColor(rawColour, rgb, model);
}

QV_EXPORT bool qvImage_colourIsBlack(RgbColorDef const* c) { return c && c->red == 0 && c->green == 0 && c->blue == 0; }

QV_EXPORT bool qvImage_colourIsWhite(RgbColorDef const* c) { return c && c->red == 255 && c->green == 255 && c->blue == 255; }

QV_EXPORT void qvImage_convertCMYKToRGB(int* red, int* green, int* blue, int cyan, int magenta, int yellow, int black) {
  if (red) *red = clampByte(255 - cyan - black);
  if (green) *green = clampByte(255 - magenta - black);
  if (blue) *blue = clampByte(255 - yellow - black);
}

// Both buffers hold n * k bytes and must not overlap. With n = 2 and k = 3, R0 G0 B0 R1 G1 B1
// becomes R0 R1 G0 G1 B0 B1. A count of 0 or less copies nothing and still returns 0.
QV_EXPORT int qvImage_convertChunkyToPlanar(UInt8* destination, UInt8 const* source, int n, int k) {
  if (!destination || !source) return QVCOLOUR_ERROR;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < k; j++) destination[size_t(j) * n + i] = source[size_t(i) * k + j];
  return 0;
}

// Undoes qvImage_convertChunkyToPlanar when given the same n and k.
QV_EXPORT int qvImage_convertPlanarToChunky(UInt8* destination, UInt8 const* source, int n, int k) {
  if (!destination || !source) return QVCOLOUR_ERROR;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < k; j++) destination[size_t(i) * k + j] = source[size_t(j) * n + i];
  return 0;
}

QV_EXPORT int qvImage_getRasterFormat(int colourMode, bool flag) {
  switch (colourMode) {
    case 1: return flag ? 3 : 2;
    case 2:
    case 3: return 4;
    case 4: return 5;
    case 5:
    case 9: return 6;
    default: return 0;
  }
}

QV_EXPORT unsigned qvImage_getMSBytesPerRow(int colourMode, unsigned width) {
  if (width == 0) return 0;
  switch (colourMode) {
    case 1: return 3 * width;
    case 2: return width / 2;
    case 3:
    case 4:
    case 9: return width;
    // Rounds up to whole bytes: 9 pixels take 2 bytes.
    case 5: return (width + 7) / 8;
    case 6: return 4 * width;
    default: return 0;
  }
}

QV_EXPORT int qvImage_setPlanarColourMapForGreyScale(UInt8* red, UInt8* green, UInt8* blue, int n) {
  if (!red || !green || !blue || n <= 1) return QVCOLOUR_ERROR;
  // The n <= 1 test above keeps this from dividing by zero. For n = 16 the step is 17 and the last
  // entry 255; for n = 100 the step is 2 and the last entry 198. Above 256 entries the step is 0.
  int step = 255 / (n - 1);
  for (int i = 0; i < n; i++) red[i] = green[i] = blue[i] = UInt8(i * step);
  return 0;
}

QV_EXPORT bool qvImage_compareColourTables(RgbColorDef const* tableA, int countA, RgbColorDef const* tableB, int countB,
                                 WCharP list, int* count) {
  return rt::guarded<bool>(false, [&]() -> bool {
    if (list) list[0] = 0;
    if (count) *count = 0;
    // Both outputs are already reset here, so false with a count of 0 means that the tables could
    // not be compared, not that they differ.
    if (countA < countB) return false;
    if (countB > 0 && (!tableA || !tableB)) return false;
    std::u16string text;
    int differences = 0;
    for (int i = 0; i < countB; i++) {
      if (sameEntry(tableA[i], tableB[i])) continue;
      differences++;
      char16_t item[16];
      int length = rt_swprintf(item, 16, text.empty() ? u"%ld" : u",%ld", Int32(i));
      // An index goes in whole or not at all. Indices only grow, so once one doesn't fit no later
      // one does, and the list has no gaps. The 510 characters leave room for the terminator.
      if (length > 0 && text.size() + size_t(length) <= kListMaxChars) text.append(item, size_t(length));
    }
    if (list) {
      text.copy(list, text.size());
      // std::u16string::copy writes no terminator, so it is added here.
      list[text.size()] = 0;
    }
    if (count) *count = differences;
    return differences == 0;
  });
}

}  // extern "C"
