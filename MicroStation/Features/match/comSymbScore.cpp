// comSymbScore: likeness functions and the score record (see comSymbScore.h).
#include "MicroStation/Features/match/comSymbScore.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Features/symbology/qvSymbText.h"
#include "host/color/mdlColor.h"
#include "platform/rt_convert.h"
#include "qvString/qvStringMatch.h"

namespace {

// Turns two symbology values into a whole-number likeness, truncating rather than rounding. Texts
// go from the cheapest test to the dearest: equality, containment, a count of shared characters
// and last the common-piece measure. Colours, weights and line styles settle ByCell and ByLevel,
// where a level's value can stand in at a cost of a tenth, before they measure a distance against
// a fixed span. The functions keep no state; comSymbScore::add accumulates results in the caller's
// record.
bool same(char a, char b, bool caseSensitive) {
  return caseSensitive ? a == b
                       : std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// Position of the first occurrence of piece in text, or npos.
size_t find(std::string const& text, std::string const& piece, bool caseSensitive) {
  if (piece.size() > text.size()) return std::string::npos;
  for (size_t at = 0; at + piece.size() <= text.size(); ++at) {
    size_t k = 0;
    while (k < piece.size() && same(text[at + k], piece[k], caseSensitive)) ++k;
    if (k == piece.size()) return at;
  }
  return std::string::npos;
}

// The common-piece measure: the longest piece of the shorter text found in the longer one is
// taken out of both, again and again; (total - (pieces - 1)) x 100 / the longer length, unsigned.
unsigned commonPieces(std::string s, std::string l, bool caseSensitive) {
  // Taken before anything is erased, because the score is measured against the original length.
  // "abcd" against "abxcd" loses "ab", then "cd": total is 4 in 2 pieces, giving (4 - 1) x 100 / 5
  // = 60.
  const unsigned longLength = unsigned(l.size());
  unsigned total = 0, pieces = 0;
  while (!s.empty() && !l.empty()) {
    // run[i][j]: length of the common run starting at s[i] and l[j]; the longest piece that
    // starts at s[i] is the largest run of row i. The first start reaching the greatest wins.
    std::vector<unsigned> next(l.size() + 1, 0), row(l.size() + 1, 0);
    std::vector<unsigned> bestAt(s.size(), 0);
    // Rows run from the end of s because a run at (i, j) extends the one at (i + 1, j + 1), which
    // next still holds. The extra last column is never written and stays 0, so next[j + 1] is
    // valid at the end of l.
    for (size_t i = s.size(); i-- > 0;) {
      for (size_t j = l.size(); j-- > 0;) row[j] = same(s[i], l[j], caseSensitive) ? next[j + 1] + 1 : 0;
      unsigned best = 0;
      for (size_t j = 0; j < l.size(); ++j) best = row[j] > best ? row[j] : best;
      bestAt[i] = best;
      std::swap(row, next);
    }
    size_t start = 0;
    unsigned length = 0;
    for (size_t i = 0; i < s.size(); ++i)
      if (bestAt[i] > length) length = bestAt[i], start = i;
    if (length == 0) break;
    std::string piece = s.substr(start, length);
    // The table proves that l holds the piece, provided find treats case the same way. Both
    // erasures close the gap, so a later piece may span it, and each round removes at least one
    // character, which ends the loop.
    l.erase(find(l, piece, caseSensitive), length);
    s.erase(start, length);
    total += length;
    ++pieces;
  }
  if (longLength == 0) return 0;
  // With nothing in common, pieces - 1u wraps and the bracket becomes 1, so "abc" against "xyz"
  // gives 100 / 3 = 33.
  return (total - (pieces - 1u)) * 100u / longLength;
}

// The fraction is dropped: 99 becomes 89.
int truncated90(int likeness) { return int(likeness * 0.9); }

// Stays within 0 to 100 only while a and b differ by at most span.
int closeness(int a, int b, int span) { return (span - std::abs(a - b)) * 100 / span; }

// RGB of a colour in the active file's table: indexes below 255 their entry, 255 the background
// entry, a true colour its own RGB.
RgbColorDef rgbOf(int32_t colour, RgbColorDef const* table) {
  if (colour >= 0 && colour < 255) return table[colour];
  RgbColorDef rgb{};
  // A negative value or a failed conversion falls through to the background entry.
  if (colour > 255 && mdlColor_rgbColorFromRawColor(&rgb, UInt32(colour), nullptr) == 0) return rgb;
  return table[255];
}


bool isCustom(const char* style) { return qvSymb_isCustomLineStyle(rt::fromUtf8(style).c_str()); }

int32_t styleNumber(const char* style) {
  int32_t n = 0;
  qvSymb_getStyleFromString(&n, rt::fromUtf8(style).c_str());
  return n;
}

bool styleIs(const char* style, int32_t value) { return !isCustom(style) && styleNumber(style) == value; }

}  // namespace

extern "C" {

QV_EXPORT int comSymbMatch_getStringScore(const char* a, const char* b, bool caseSensitive) {
  if (!a || !b) return 0;
  std::string s = a, l = b;
  // Two empty texts are equal and score 100 here. The 99 for a difference in case is given even
  // when caseSensitive is true; that flag steers only the common-piece measure.
  if (s.size() == l.size()) {
    if (s == l) return 100;
    if (find(l, s, false) == 0) return 99;
    return int(commonPieces(s, l, caseSensitive));
  }
  if (s.size() > l.size()) std::swap(s, l);
  if (s.empty()) return 0;
  const unsigned shortLength = unsigned(s.size()), longLength = unsigned(l.size());
  // "wall" against "Drywall" gives 4 x 100 / 7 = 57.
  if (find(l, s, false) != std::string::npos) return int(shortLength * 100u / longLength);
  std::vector<bool> used(l.size(), false);
  unsigned c = 0;
  for (char ch : s)
    for (size_t j = 0; j < l.size(); ++j)
      if (!used[j] && l[j] == ch) {
        used[j] = true;
        ++c;
        break;
      }
  // If at most a fifth of the shorter text is shared, the piece search is skipped and half credit
  // given: one shared character of 6 is 16 percent and, against a length of 8, scores 50 / 8 = 6.
  if (c * 100u / shortLength <= 20u) return int(c * 50u / longLength);
  return int(commonPieces(s, l, caseSensitive));
}

QV_EXPORT int comSymbMatch_getRGBColourScore(RgbColorDef const* a, RgbColorDef const* b) {
  if (!a || !b) return 0;
  int d = std::abs(a->red - b->red) + std::abs(a->green - b->green) + std::abs(a->blue - b->blue);
  // With channels of 0 to 255 the sum reaches 765 at most, so black against white gives 100 - 99 =
  // 1, not 0.
  return 100 - d * 100 / 768;
}

QV_EXPORT int comSymbMatch_getColourScore(int32_t fc, int32_t ec, int32_t fLevel, int32_t eLevel, bool rgb) {
  const bool fByLevel = fc == QVSYMB_COLOUR_BYLEVEL, eByLevel = ec == QVSYMB_COLOUR_BYLEVEL;
  if (rgb) {
    // Equal raw values win before ByCell is looked at, so two ByCell colours score 100 here but 50
    // in the index comparison.
    if (fc == ec) return 100;
    if (fc == QVSYMB_COLOUR_BYCELL || ec == QVSYMB_COLOUR_BYCELL) return 50;
    RgbColorDef table[MDLCOLOR_TABLE_SIZE] = {};
    mdlColor_getColorTable(table, nullptr);
    RgbColorDef fRgb = rgbOf(fByLevel ? fLevel : fc, table), eRgb = rgbOf(eByLevel ? eLevel : ec, table);
    int likeness = comSymbMatch_getRGBColourScore(&fRgb, &eRgb);
    return fByLevel || eByLevel ? truncated90(likeness) : likeness;
  }
  if (fc == QVSYMB_COLOUR_BYCELL || ec == QVSYMB_COLOUR_BYCELL) return 50;
  if (fByLevel) return truncated90(closeness(fLevel, ec, 256));
  if (eByLevel) return truncated90(closeness(fc, eLevel, 256));
  return closeness(fc, ec, 256);
}

QV_EXPORT int comSymbMatch_getWeightScore(int32_t fw, int32_t ew, int32_t fLevel, int32_t eLevel) {
  if (fw == QVSYMB_WEIGHT_BYCELL || ew == QVSYMB_WEIGHT_BYCELL) return 50;
  const bool fByLevel = fw == QVSYMB_WEIGHT_BYLEVEL, eByLevel = ew == QVSYMB_WEIGHT_BYLEVEL;
  // Two ByLevel sides compare level with level at full value: weights 2 and 4 give 30 x 100 / 32 =
  // 93. With only one side ByLevel the same pair gives 83.
  if (fByLevel && eByLevel) return closeness(fLevel, eLevel, 32);
  if (fByLevel) return truncated90(closeness(fLevel, ew, 32));
  if (eByLevel) return truncated90(closeness(fw, eLevel, 32));
  return closeness(fw, ew, 32);
}

QV_EXPORT int comSymbMatch_getLineStyleScore(const char* fs, const char* es, const char* fLevel, const char* eLevel) {
  if (!fs || !es) return 0;
  const bool fByLevel = styleIs(fs, QVSYMB_STYLE_BYLEVEL), eByLevel = styleIs(es, QVSYMB_STYLE_BYLEVEL);
  if (isCustom(fs)) {
    if (isCustom(es)) return comSymbMatch_getStringScore(fs, es, true);
    if (eByLevel && eLevel && isCustom(eLevel)) return truncated90(comSymbMatch_getStringScore(fs, eLevel, true));
    return 0;
  }
  if (isCustom(es)) return 0;
  // Reached only when neither side is custom, so both texts can be read as style numbers from here
  // on.
  if (styleIs(fs, QVSYMB_STYLE_BYCELL) || styleIs(es, QVSYMB_STYLE_BYCELL)) return 50;
  // A level's style number: 0 for a custom level style.
  auto levelNumber = [](const char* level) { return !level || isCustom(level) ? 0 : styleNumber(level); };
  if (fByLevel && eByLevel) {
    const bool fCustom = fLevel && isCustom(fLevel), eCustom = eLevel && isCustom(eLevel);
    if (fCustom && eCustom) return comSymbMatch_getStringScore(fLevel, eLevel, true);
    if (fCustom || eCustom) return 0;
    return closeness(levelNumber(fLevel), levelNumber(eLevel), 8);
  }
  if (fByLevel) return truncated90(closeness(levelNumber(fLevel), styleNumber(es), 8));
  if (eByLevel) return truncated90(closeness(styleNumber(fs), levelNumber(eLevel), 8));
  return closeness(styleNumber(fs), styleNumber(es), 8);
}

QV_EXPORT int comSymbMatch_getDoubleScore(double a, double b) {
  if (std::fabs(a - b) <= 0.00001) return 100;
  // Comes after the tolerance test, so 0 against 0.000001 is still 100.
  if (a == 0 || b == 0) return 0;
  double small = std::fabs(a), large = std::fabs(b);
  if (small == large) return 99;
  if (small > large) std::swap(small, large);
  // Signs are ignored: -2 against 4 gives 50.
  return int(small / large * 100);
}

QV_EXPORT int comSymbMatch_getUIntScore(uint32_t a, uint32_t b, uint32_t range) {
  if (range == 0) return 100;
  // Taking the smaller from the larger avoids unsigned wrap. The next line relies on the
  // difference not exceeding range: for range 360, the values 350 and 10 give 20 x 100 / 360 = 5.
  uint32_t d = a > b ? a - b : b - a;
  return int((range - d) * 100u / range);
}

}  // extern "C"

namespace comSymbScore {

void add(QVLIB_MATCHSCORE* score, bool passed, int likeness, int weight) {
  if (!score) return;
  // A failed test of weight 2 with likeness 50 adds 3 to mismatchWeight and 150 to scoreSum.
  const int32_t w = weight + 1;
  (passed ? score->matchWeight : score->mismatchWeight) += w;
  score->scoreSum += w * likeness;
}

}  // namespace comSymbScore
