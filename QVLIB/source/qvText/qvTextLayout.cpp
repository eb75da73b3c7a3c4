// qvText layout: the white-space and indentation linkages of text, and where text lies after
// tabs, line breaks and indentation (used when text is rewritten piece by piece). Holds no state.
#include <algorithm>
#include <cmath>

#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlLinkage.h"
#include "qvStatus/qvStatus.h"
#include "qvText/qvText.h"

namespace {

using qv::kError;

// Tab stops the linkage really holds: its count, lowered to what fits in its stored length.
UInt32 tabStopCount(QVLIB_MS_TEXT_INDENTATION_LINKAGE const* link) {
  if (!link) return 0;
  int words = mdlLinkage_getWords(reinterpret_cast<LinkageHeader const*>(link));
  size_t bytes = size_t(words) * 2;
  // The 32 bytes are the fields before tabStops, and each stop takes 8. A linkage of 28 words has
  // 56 bytes, which leaves 24 and so 3 stops, even if tabCount claims more.
  size_t fit = bytes > 32 ? (bytes - 32) / 8 : 0;
  return UInt32(std::min<size_t>(link->tabCount, fit));
}

}  // namespace

extern "C" {

QV_EXPORT int qvText_extractWhiteSpaceLinkage(WCharP string, MSElementCP el, int maxChars) {
  if (!string || !el) return kError;
  string[0] = 0;
  BitMaskP mask = nullptr;
  if (int status = mdlLinkage_extractBitMask(&mask, el, TEXT_WHITESPACE_MASK_ID, 0)) return status;
  // Bits up to the highest set one (its number counted from 1), at most maxChars - 1.
  int highest = 0;
  for (UInt32 i = mdlBitMask_getNumValidBits(mask); i > 0; --i) {
    if (mdlBitMask_testBit(mask, i - 1)) {
      // The number is kept one-based, so it serves directly as a bit count and 0 means that no bit
      // is set.
      highest = int(i);
      break;
    }
  }
  // The cap is in bits while each character uses two, so the output stays well inside the buffer:
  // maxChars 10 allows 9 bits, at most 5 characters.
  int n = std::min(highest, maxChars - 1);
  int out = 0;
  for (int i = 0; i < n; i += 2) {
    // The lower bit of a pair has weight 1 and the next weight 2. Bits 1, 0, 0, 1 in ascending
    // order give the values 1 and 2, a carriage return and a line feed.
    int value = (mdlBitMask_testBit(mask, UInt32(i)) ? 1 : 0) + (mdlBitMask_testBit(mask, UInt32(i + 1)) ? 2 : 0);
    string[out++] = value == 0 ? u'\t' : value == 1 ? u'\r' : u'\n';
  }
  string[out] = 0;
  mdlBitMask_free(&mask);
  return 0;
}

QV_EXPORT int qvText_getIndentOffset(DPoint3d* point, QVLIB_MS_TEXT_INDENTATION_LINKAGE const* indentation, bool firstLine) {
  if (!point || !indentation) return kError;
  double indent = firstLine ? indentation->firstLineIndent : indentation->paragraphIndent;
  // The negated test also turns away a NaN indent.
  if (!(indent > 0)) return kError;
  point->x += indent;
  return 0;
}

QV_EXPORT double qvText_getLineSpacingOffset(int lineSpacingType, double lineSpacing, double spacingFactor,
                                   DPoint2d const* textSize) {
  if (!textSize) return 0;
  double h = std::fabs(textSize->y);
  if (h == 0) h = 1;
  // With a height of 3, type 3 and spacing 2 give 10; another type with factor 0.5 gives 4.5 and
  // ignores lineSpacing.
  return lineSpacingType == 3 ? 5.0 * h / 3.0 * lineSpacing : h + spacingFactor * h;
}

QV_EXPORT int qvText_getWhitespaceOffset(DPoint3d* point, double currentX, WCharCP whiteSpace,
                               QVLIB_MS_TEXT_INDENTATION_LINKAGE const* indentation, int lineSpacingType,
                               double lineSpacing, double spacingFactor, DPoint2d const* textSize, int* lineCounter) {
  if (!point || !whiteSpace || !textSize) return kError;
  // A zero text width becomes 1, as the default tab step is built from it and later used as a
  // divisor.
  double unit = std::fabs(textSize->x) > 0 ? std::fabs(textSize->x) : 1;
  double x = currentX;
  int lines = 0, tabs = 0;
  for (WCharCP p = whiteSpace; *p; ++p) {
    if (*p == u'\r' || *p == u'\n') {
      ++lines;
      // A break starts a new line at x 0, so only tabs after the last break affect the position.
      tabs = 0;
      x = 0;
    } else if (*p == u'\t') {
      ++tabs;
    }
  }
  // The first break adds no vertical shift: three breaks lower the point by two line distances.
  if (lines > 0)
    point->y -= (lines - 1) * qvText_getLineSpacingOffset(lineSpacingType, lineSpacing, spacingFactor, textSize);
  if (tabs > 0) {
    UInt32 count = tabStopCount(indentation);
    double const* stop = indentation ? indentation->tabStops : nullptr;
    int k = 0, skipped = 0;
    bool beyond = false, placed = false;
    if (x > 0 && count > 0) {
      while (x > stop[k]) {
        ++k;
        // The bound is tested before the loop condition reads stop[k] again, which keeps the index
        // inside the stored stops.
        if (k >= int(count)) {
          beyond = true;
          break;
        }
        ++skipped;
      }
      if (k > 0) {
        --k;
        x = stop[k];
      }
    }
    if (count > 0 && !beyond) {
      // With stops 10, 20, 30 and x at 0, two tabs take stop[1] and add 20.
      if (tabs + k > 0 && tabs + k <= int(count)) {
        point->x += stop[tabs + k - 1];
        placed = true;
      } else {
        x = stop[count - 1];
        skipped = int(count) - skipped;
        beyond = true;
      }
    }
    if (!placed) {
      double step = 4 * unit;
      double m = x > 1000 ? 0 : std::max(0.0, std::ceil(x / step));
      if (m > 0) m -= 1;
      // Tabs already used up by the linkage's stops are taken off. With those stops, x at 0, a
      // text width of 2 and five tabs, x becomes 30, m is 3 and two tabs remain: 8 x (2 + 3) adds
      // 40, the second multiple of 8 past 30.
      if (beyond) tabs = std::max(0, tabs - skipped);
      point->x += step * (tabs + m);
    }
  }
  if (lineCounter && lines > 1) *lineCounter += lines - 1;
  return 0;
}

}  // extern "C"
