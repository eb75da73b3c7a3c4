// comSymbRange: range strings and value matchers. A feature may accept several values for a
// property: a range string lists colours, weights, styles, levels or numbers, and a numeric
// property may be compared under the drawing scale, under any scale of the model's multi-scale
// list, and within a tolerance.
//
// Parse once, test many: comSymbRange::RangeString, DoubleRanges and MultiScales hold a range
// text already split into members (numbers, open or closed numeric ranges, wildcard patterns),
// so the matcher can keep them per feature and test every element against them. The exported comSymb_match* functions are thin one-shot forms: they parse
// and test in one call and give the same answers.
//
// Range strings: members separated by ",", blanks around them ignored (double quotes protect
// members of style ranges). A member is a number, a range "a-b" whose open ends ("13-", "-3")
// take the matcher's bounds (colour 0..256, weight 0..31, style 0..7, level codes 0..2^31-1), or
// a pattern at the feature's wildcard level (3 by default). A numeric value is tested against
// the numeric members by value and against the other members as a pattern; its text is matched
// against the patterns.
//
// Likeness: 100 exact, 99 through a range or an alternative scale, the best likeness of the
// misses otherwise (comSymbScore). Every matcher returns false when a required pointer is missing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/qvSymb.h"
#include "host/dgn/DgnTypes.h"
#include "qvString/qvStringMatch.h"

namespace comSymbRange {

// One wildcard pattern prepared for a level and case. A literal text (no special character of
// levels 0 to 3) can only match a text of its own length, so others are refused without the
// matcher; the rest goes to the toolkit's matcher (qvStringMatch_withWildcards), which keeps its
// compiled regular expressions. The result is the matcher's for every text.
class QV_EXPORT Pattern {
 public:
  Pattern(std::u16string text, QVSTRING_WILDCARD_Level level, bool caseSensitive);
  // 0 with *matched, or the matcher's error (an invalid pattern) with *matched false.
  int match(bool* matched, WCharCP text) const;
  std::u16string const& text() const { return text_; }

 private:
  std::u16string text_;
  QVSTRING_WILDCARD_Level level_;
  bool caseSensitive_;
  bool literal_ = false;
};

struct Bounds {
  int low, high;
};
inline constexpr Bounds kColourBounds{0, 256}, kWeightBounds{0, 31}, kStyleBounds{0, 7},
    kLevelBounds{0, 2147483647};

// A parsed range string of colours, weights, styles, levels or names.
class QV_EXPORT RangeString {
 public:
  RangeString() = default;
  // quote: whether double quotes protect members. An empty or null text gives an empty range.
  static RangeString parse(const char* text, Bounds bounds, QVSTRING_WILDCARD_Level level, bool quote,
                           bool caseSensitive);
  bool empty() const { return members_.empty(); }
  // Every member is a number or numeric range (the level matcher then compares level codes).
  bool isNumericList() const { return numericList_; }
  // The member test of an integer value whose text is valueText (e.g. colour 255 is "BG").
  bool matchValue(WCharCP valueText) const;
  // Name matching: the text against the members as patterns. A wildcard error gives false with no
  // likeness written; a miss gives the best string likeness of the members.
  bool matchString(const char* text, int* likeness) const;

 private:
  struct Member {
    bool numeric = false;
    int low = 0, high = 0;
    std::string text8;  // the member as written (8-bit), for likeness
    Pattern pattern{u"", QVSTRING_WILDCARD_Exact, false};
  };
  std::vector<Member> members_;
  bool numericList_ = false;
  bool caseSensitive_ = false;
};

// A parsed list of doubles and ranges of doubles ("a" or "a-b"), read as working units into UORs
// of the model when inUors.
class QV_EXPORT DoubleRanges {
 public:
  static DoubleRanges parse(const char* text, bool inUors, DgnModelRefP model);
  bool empty() const { return members_.empty(); }
  // comSymb_matchOneDoubleInRange on a parsed list.
  bool contains(double value, double tolUors, double errScale, DgnModelRefP model, int* likeness, bool inUors) const;

 private:
  struct Member {
    double low, high;
  };
  std::vector<Member> members_;
};

// A parsed multi-scale list: its members above 0, in order.
class QV_EXPORT MultiScales {
 public:
  static MultiScales parse(WCharCP list);
  bool given() const { return given_; }
  std::vector<double> const& scales() const { return scales_; }

 private:
  bool given_ = false;  // the list text was not empty
  std::vector<double> scales_;
};

// How a matcher compares sizes: the drawing scale, or the multi-scale list, the element's value is
// divided by; the tolerance in resolution units and the error scale; the model whose units the
// values are in; and whether the values are in resolution units.
struct Scaling {
  MultiScales const& scales;
  double drawScale = 1, tolUors = 0, errScale = 0;
  DgnModelRefP model = nullptr;
  bool inUors = false;
};

// The parsed forms of the double matchers.
QV_EXPORT bool matchTwoDoublesWithMultiscale(double elementValue, double featureValue, Scaling const& scaling,
                                             int* likeness);
QV_EXPORT bool matchOneDoubleInScaledRanges(double value, DoubleRanges const& ranges, Scaling const& scaling,
                                            int* likeness);
// The matcher of sizes with ranges (none: nullptr); the failure's description goes to description
// when given.
QV_EXPORT bool matchTwoDoublesInRangeWithMultiScale(double elementValue, double featureValue,
                                                    DoubleRanges const* ranges, Scaling const& scaling,
                                                    WCharP description, int* likeness);

// The texts the value matchers test: colour 255 is "BG".
QV_EXPORT std::u16string colourText(int32_t colour);
QV_EXPORT std::u16string weightText(int32_t weight);
QV_EXPORT std::u16string styleText(const char* style);
// The level's code as "%d" for a numeric range list, else its display text.
QV_EXPORT std::u16string levelText(RangeString const& range, const char* levelName, DgnModelRefP model);

}  // namespace comSymbRange

extern "C" {

bool comSymb_matchColourInRangeString(const char* range, int32_t colour);
bool comSymb_matchWeightInRangeString(const char* range, int32_t weight);
bool comSymb_matchStyleInRangeString(const char* range, const char* style);
bool comSymb_matchLevelInRangeString(const char* range, const char* levelName, DgnModelRefP model);
bool comSymb_matchStringInRangeString(const char* range, const char* text, int wildcardLevel, bool caseSensitive,
                                      int* likeness);
bool comSymb_matchStringOrRangeString(const char* required, const char* range, const char* text, int wildcardLevel,
                                      bool useRange, bool caseSensitive, int* likeness);
bool comSymb_matchTwoDoublesByModel(double elementValue, double featureValue, double tolUors, double errScale,
                                    DgnModelRefP model, WCharP description, int* likeness, bool inUors);
bool comSymb_matchOneDoubleInRange(double value, const char* rangeList, double tolUors, double errScale,
                                   DgnModelRefP model, int* likeness, bool inUors);
bool comSymb_matchTwoDoublesWithMultiscale(double elementValue, double featureValue, WCharCP multiScaleList,
                                           double tolUors, double errScale, DgnModelRefP model, double drawScale,
                                           int* likeness, bool inUors);
bool comSymb_matchTwoDoublesInRangeWithMultiScale(double elementValue, double featureValue, const char* rangeList,
                                                  double drawScale, WCharCP multiScaleList, double tolUors,
                                                  double errScale, WCharP description, bool inUors, int* likeness,
                                                  DgnModelRefP model);
bool comSymb_matchOneDoubleInScaledRanges(double value, const char* rangeList, WCharCP multiScaleList,
                                          double drawScale, double tolUors, double errScale, DgnModelRefP model,
                                          int* likeness, bool inUors);
// Linkage bytes of the element against the feature's by mode (0 equals, 1 contains, 2 starts
// with, 3 ends with); a failure appends its text to *mismatchList (a growing string, may be null).
bool comSymb_matchUserDataContents(const uint8_t* featureBytes, int featureLength, const uint8_t* elementBytes,
                                   int elementLength, int mode, WCharP* mismatchList);
// A library cell header, cell, shared cell definition or instance whose graphicCell is 1.
bool feature_isGfxCell(QVLIB_ELEMENTSYMBOLOGY const* symbology);

}  // extern "C"
