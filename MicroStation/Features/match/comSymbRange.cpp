// comSymbRange: parsed range strings, lists of doubles and multi-scale lists, and the value
// matchers over them (see comSymbRange.h).
#include "MicroStation/Features/match/comSymbRange.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "MicroStation/Features/match/comSymbScore.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_string.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvLevel/qvLevel.h"
#include "qvMath/qvMath.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringFixed.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTChar.h"

using qv::kError;

namespace comSymbRange {

namespace {

constexpr size_t kMemberChars = 511;  // longest member the list readers keep


bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The members of a comma list: blanks around each trimmed, empty members left out; with quote a
// member in double quotes may hold commas and a doubled quote stands for one.
std::vector<std::u16string> splitMembers(std::u16string const& list, bool quote) {
  std::vector<std::u16string> out;
  std::u16string member;
  // inQuote says whether the scan is between quotes now; quoted remembers that the member being
  // built had a quote at all, and only flush clears it.
  bool inQuote = false, quoted = false;
  // Ends the current member. Blanks inside quotes are part of the text, so a quoted member is not
  // trimmed; an empty one is dropped even when it was quoted.
  auto flush = [&] {
    size_t b = 0, e = member.size();
    if (!quoted) {
      while (b < e && isBlank(member[b])) ++b;
      while (e > b && isBlank(member[e - 1])) --e;
    }
    // A longer member is cut to kMemberChars without any sign to the caller.
    std::u16string m = member.substr(b, std::min(e - b, kMemberChars));
    if (!m.empty()) out.push_back(m);
    member.clear();
    quoted = false;
  };
  // Traced with quote on, the list a, "b,""c" ,,d gives three members: a, then b,"c, then d. The
  // comma inside the quotes is kept, the doubled quote becomes one, and the empty member between
  // the two commas is dropped.
  for (size_t k = 0; k < list.size(); ++k) {
    char16_t c = list[k];
    if (quote && c == u'"') {
      if (inQuote && k + 1 < list.size() && list[k + 1] == u'"') {
        member += u'"';
        ++k;
      } else {
        // Only blanks are thrown away here. Other text before the quote stays, so ab"c,d" becomes
        // the single member abc,d.
        if (!inQuote) {  // blanks before an opening quote are not part of the member
          size_t e = member.size();
          while (e > 0 && isBlank(member[e - 1])) --e;
          if (e == 0) member.clear();
        }
        inQuote = !inQuote;
        quoted = true;
      }
      continue;
    }
    if (c == u',' && !inQuote) {
      flush();
      continue;
    }
    if (quoted && !inQuote && isBlank(c)) continue;  // blanks after a closing quote
    member += c;
  }
  // The last member has no comma after it. A quote that is never closed runs to the end of the
  // list, commas included, and is flushed here too.
  flush();
  return out;
}

// Tests the characters from b up to but not including e. An empty span is false, so a missing
// number is not taken for zero.
bool allDigits(std::u16string const& s, size_t b, size_t e) {
  if (b >= e) return false;
  for (size_t k = b; k < e; ++k)
    if (s[k] < u'0' || s[k] > u'9') return false;
  return true;
}

// The span must already have passed allDigits. The value is capped after each digit, so a very
// long number ends as 2147483647 and neither v nor the returned int overflows.
int toInt(std::u16string const& s, size_t b, size_t e) {
  long long v = 0;
  for (size_t k = b; k < e; ++k) v = std::min<long long>(v * 10 + (s[k] - u'0'), 2147483647LL);
  return int(v);
}

std::u16string stripBlanks(std::u16string const& s) {
  std::u16string out;
  for (char16_t c : s)
    if (!isBlank(c)) out += c;
  return out;
}

// A number "n", a range "a-b", or an open range "a-" / "-b" whose missing end is the bound's.
bool parseNumeric(std::u16string const& member, Bounds bounds, int* low, int* high) {
  // All blanks go, not just the outer ones, so "10 - 20" reads as the range 10 to 20.
  std::u16string s = stripBlanks(member);
  // The first dash always separates two ends and is not a sign: "-5" means from the lower bound up
  // to 5. In "1-2-3" the second dash falls into the high part, fails allDigits, and the member is
  // treated as text.
  size_t dash = s.find(u'-');
  if (dash == std::u16string::npos) {
    if (!allDigits(s, 0, s.size())) return false;
    *low = *high = toInt(s, 0, s.size());
    return true;
  }
  bool hasLow = dash > 0, hasHigh = dash + 1 < s.size();
  if (!hasLow && !hasHigh) return false;
  if (hasLow && !allDigits(s, 0, dash)) return false;
  if (hasHigh && !allDigits(s, dash + 1, s.size())) return false;
  // The bounds only fill in a missing end; numbers that were typed are not clamped to them. Ends
  // given in reverse are swapped, so "9-3" covers 3 to 9.
  int a = hasLow ? toInt(s, 0, dash) : bounds.low, b = hasHigh ? toInt(s, dash + 1, s.size()) : bounds.high;
  *low = std::min(a, b);
  *high = std::max(a, b);
  return true;
}

// A whole number, optionally negative.
bool wholeNumber(WCharCP text, int* value) {
  // Null counts as empty and is rejected. Unlike in parseNumeric, blanks are not stripped, so a
  // value with a blank in it is not a number and goes to the patterns instead.
  std::u16string s = text ? text : u"";
  size_t b = !s.empty() && s[0] == u'-' ? 1 : 0;
  if (!allDigits(s, b, s.size())) return false;
  *value = b ? -toInt(s, 1, s.size()) : toInt(s, 0, s.size());
  return true;
}

}  // namespace

// ---- Pattern ----

Pattern::Pattern(std::u16string text, QVSTRING_WILDCARD_Level level, bool caseSensitive)
    : text_(std::move(text)), level_(level), caseSensitive_(caseSensitive) {
  // A literal pattern can only match a text of its own length, which match uses as a shortcut. A
  // backslash rules this out because an escape may make the pattern longer than what it matches.
  // The test reads text_, since the text parameter has been moved from by now.
  literal_ = level_ >= QVSTRING_WILDCARD_Exact && level_ <= QVSTRING_WILDCARD_Alternatives &&
             !qvStringMatch_isRegEx(text_.c_str(), level_) && text_.find(u'\\') == std::u16string::npos;
}

// The return value tells whether the compare ran and *matched tells whether the text fits, so
// callers must check both. *matched is cleared before comparing, so a result of 0 from the
// shortcut means a plain miss.
int Pattern::match(bool* matched, WCharCP text) const {
  if (!matched || !text) return kError;
  *matched = false;
  if (literal_ && rt_wcslen(text) != text_.size()) return 0;
  return qvStringMatch_withWildcards(matched, text_.c_str(), text, level_, caseSensitive_);
}

// ---- RangeString ----

RangeString RangeString::parse(const char* text, Bounds bounds, QVSTRING_WILDCARD_Level level, bool quote,
                               bool caseSensitive) {
  RangeString range;
  if (!text) return range;
  // Starts true and is and-ed with each member, so a single name clears it: "1,2-4" is a numeric
  // list, "1,2-4,A" is not.
  range.numericList_ = true;
  range.caseSensitive_ = caseSensitive;
  for (auto& m : splitMembers(rt::fromUtf8(text), quote)) {
    Member member;
    member.numeric = parseNumeric(m, bounds, &member.low, &member.high);
    range.numericList_ = range.numericList_ && member.numeric;
    // The UTF-8 copy, used for scoring in matchString, must be made before m is moved into the
    // pattern on the next step.
    member.text8 = rt::toUtf8(m);
    member.pattern = Pattern(std::move(m), level, caseSensitive);
    range.members_.push_back(std::move(member));
  }
  // A list without members must not pass as numeric merely because no member cleared the flag.
  range.numericList_ = range.numericList_ && !range.members_.empty();
  return range;
}

// Tests a value given as text. When both the value and a member are numbers they are compared as a
// range, otherwise the member is used as a pattern. For "1-3,5*" the value 5 fails 1 to 3 and is
// then tried against the pattern 5*.
bool RangeString::matchValue(WCharCP valueText) const {
  if (!valueText) return false;
  int value = 0;
  const bool numeric = wholeNumber(valueText, &value);
  for (auto const& m : members_) {
    if (numeric && m.numeric) {
      if (value >= m.low && value <= m.high) return true;
      continue;
    }
    bool matched = false;
    // A pattern that fails to run counts as a miss here and the later members are still tried,
    // whereas matchString gives up at that point.
    if (m.pattern.match(&matched, valueText) == 0 && matched) return true;
  }
  return false;
}

// Members are used purely as patterns: "1-5" is compared as text, not as a range. On a match
// likeness is 100, otherwise the best score of the members. It is left untouched when text is null
// or a pattern is invalid, so callers should set it beforehand.
bool RangeString::matchString(const char* text, int* likeness) const {
  if (!text) return false;
  std::u16string wideText = rt::fromUtf8(text);
  int best = 0;
  for (auto const& m : members_) {
    bool matched = false;
    if (m.pattern.match(&matched, wideText.c_str()) != 0) return false;  // invalid pattern: no likeness
    if (matched) {
      if (likeness) *likeness = 100;
      return true;
    }
    if (likeness) best = std::max(best, comSymbMatch_getStringScore(m.text8.c_str(), text, caseSensitive_));
  }
  if (likeness) *likeness = best;
  return false;
}

// ---- DoubleRanges and MultiScales ----

DoubleRanges DoubleRanges::parse(const char* text, bool inUors, DgnModelRefP model) {
  DoubleRanges ranges;
  if (!text) return ranges;
  std::u16string list = rt::fromUtf8(text);
  size_t at = 0;
  while (at < list.size()) {
    double low = 0, high = 0;
    // The return value is the number of characters consumed. Zero ends the loop, which would
    // otherwise never advance; the ranges read so far are kept.
    size_t used = qvStringFixed_listReadDoubleRange(list.c_str() + at, &low, &high, inUors, model);
    if (used == 0) break;
    ranges.members_.push_back({low, high});
    at += used;
  }
  return ranges;
}

// Checks x against each member in order and stops at the first hit. For real ranges errScale takes
// precedence over tolUors, and without either the ends are compared exactly, both inclusive. A
// miss reports the closest member's score.
bool DoubleRanges::contains(double x, double tolUors, double errScale, DgnModelRefP model, int* likeness,
                            bool inUors) const {
  int best = 0;
  for (auto const& m : members_) {
    bool hit;
    // A member whose high is not above its low is a single value, and only its low is used.
    if (m.high > m.low) {
      if (errScale > 0) {
        // The margin is a fraction of x, not of the range ends. With errScale 0.1 and x 10 the
        // margin is 1, so a range of 11 to 20 still hits.
        hit = m.low - x * errScale <= x && x <= m.high + x * errScale;
      } else if (tolUors > 0) {
        // Value and ends are multiplied by the model's units so that tolUors applies on the same
        // scale. If the factor were 1000, x 1.996 against 2 to 3 with tolerance 5 would compare
        // 1995 <= 1996 and hit.
        const double u = inUors ? 1.0 : qvDgnFile_getUnitsByModel(model);
        hit = u * m.low - tolUors <= u * x && u * x <= u * m.high + tolUors;
      } else {
        hit = m.low <= x && x <= m.high;
      }
      if (!hit) {
        // The score is the ratio to the nearer end: for 10 to 20, x 8 gives 8/10 and x 25 gives
        // 20/25, both 80.
        double ratio = m.low > x ? x / m.low * 100 : m.high / x * 100;
        // Division by zero yields infinity or NaN, which must be filtered out before the
        // conversion to int.
        if (std::isfinite(ratio)) best = std::max(best, int(std::clamp(ratio, 0.0, 100.0)));
      }
    } else {
      int single = 0;
      hit = comSymb_matchTwoDoublesByModel(x, m.low, tolUors, errScale, model, nullptr, &single, inUors);
      best = std::max(best, single);
    }
    if (hit) {
      // A hit gives 99 however exact it is, also for a single-value member.
      if (likeness) *likeness = 99;
      return true;
    }
  }
  if (likeness) *likeness = best;
  return false;
}

MultiScales MultiScales::parse(WCharCP list) {
  MultiScales scales;
  if (!list || !*list) return scales;
  // Set for any non-empty list, even if no usable scale follows. The matchers then take the
  // multi-scale path with no scales to try, rather than falling back to dividing by the draw
  // scale.
  scales.given_ = true;
  WChar member[64];
  for (int index = 0; qvStringAsList_getEntryToken(member, list, u",", u"\"", index) == 0; ++index) {
    double scale = rt::parseLeadingDouble(std::u16string_view(member));
    // The matchers divide by these scales, so only values above zero are kept.
    if (scale > 0) scales.scales_.push_back(scale);
  }
  return scales;
}

// ---- the double matchers ----

bool matchTwoDoublesWithMultiscale(double e, double f, Scaling const& s, int* likeness) {
  int best = 0, one = 0;
  auto compare = [&](double value) {
    bool hit = comSymb_matchTwoDoublesByModel(value, f, s.tolUors, s.errScale, s.model, nullptr, &one, s.inUors);
    best = std::max(best, one);
    return hit;
  };
  bool hit = false;
  if (s.scales.given()) {
    // With a list the draw scale is not divided by; it only decides whether the unscaled value is
    // tried first.
    if (std::fabs(s.drawScale - 1) <= 0.00001) hit = compare(e);
    for (size_t k = 0; !hit && k < s.scales.scales().size(); ++k) hit = compare(e / s.scales.scales()[k]);
    // A hit through the list counts as full likeness, while a hit without a list keeps the score
    // of its comparison.
    if (hit) best = 100;
  } else {
    hit = compare(e / (s.drawScale == 0 ? 1 : s.drawScale));
  }
  if (likeness) *likeness = best;
  return hit;
}

// Works like matchTwoDoublesWithMultiscale, but tests the rescaled value against ranges, so a hit
// gives 99 instead of 100.
bool matchOneDoubleInScaledRanges(double value, DoubleRanges const& ranges, Scaling const& s, int* likeness) {
  double const drawScale = s.drawScale == 0 ? 1 : s.drawScale;
  int best = 0, one = 0;
  auto test = [&](double x) {
    bool hit = ranges.contains(x, s.tolUors, s.errScale, s.model, &one, s.inUors);
    best = std::max(best, one);
    return hit;
  };
  bool hit = false;
  if (!s.scales.given()) {
    hit = test(value / drawScale);
  } else {
    // Here a draw scale of 0 has already become 1, so the unscaled value is tried in that case as
    // well.
    if (std::fabs(drawScale - 1) <= 0.0001) hit = test(value);
    for (size_t k = 0; !hit && k < s.scales.scales().size(); ++k) hit = test(value / s.scales.scales()[k]);
  }
  if (hit) best = 99;
  if (likeness) *likeness = best;
  return hit;
}

// Tries the single value f first and turns to the ranges only when that fails. The description is
// written only when both fail.
bool matchTwoDoublesInRangeWithMultiScale(double e, double f, DoubleRanges const* ranges, Scaling const& scaling,
                                          WCharP description, int* likeness) {
  // The copy lets a draw scale of 0 be replaced by 1 for this function and for the matchers it
  // calls; matchTwoDoublesWithMultiscale would otherwise skip the unscaled try when a list is
  // given.
  Scaling s = scaling;
  if (s.drawScale == 0) s.drawScale = 1;
  int best = 0, one = 0;
  bool hit = false;
  if (s.scales.given()) {
    if (std::fabs(s.drawScale - 1) <= 0.0001) {
      hit = comSymb_matchTwoDoublesByModel(e, f, s.tolUors, s.errScale, s.model, nullptr, &one, s.inUors);
      best = std::max(best, hit ? 100 : one);
    }
    if (!hit) {
      hit = matchTwoDoublesWithMultiscale(e, f, s, &one);
      best = std::max(best, one);
    }
  } else {
    hit = comSymb_matchTwoDoublesByModel(e / s.drawScale, f, s.tolUors, s.errScale, s.model, nullptr, &one, s.inUors);
    best = std::max(best, one);
  }
  if (!hit && ranges && !ranges->empty()) {
    hit = matchOneDoubleInScaledRanges(e, *ranges, s, &one);
    // A range hit replaces the near-miss score of f, even a higher one; on a miss the better of
    // the two is kept.
    best = hit ? one : std::max(best, one);
  }
  if (!hit && description) {
    // The description receives the wanted value f, not the element's value e.
    if (s.inUors) qvString_fromUors(description, f, false, -1);
    else qvTChar_sprintf(description, u"%.3lf", f);
  }
  if (likeness) *likeness = best;
  return hit;
}

// ---- value texts ----

std::u16string colourText(int32_t colour) {
  // Colour 255 is matched by this fixed text and does not go through the number formatting below.
  if (colour == 255) return symbText::kColourBackground;
  WChar text[QVSYMB_VALUE_SIZE] = {};
  qvSymb_getColourAsString(text, colour);
  return text;
}

std::u16string weightText(int32_t weight) {
  WChar text[QVSYMB_VALUE_SIZE] = {};
  qvSymb_getWeightAsString(text, weight);
  return text;
}

std::u16string styleText(const char* style) {
  WChar text[QVSYMB_VALUE_SIZE] = {};
  qvSymb_getStyleAsString(text, rt::fromUtf8(style).c_str());
  return text;
}

// The range must be parsed first, since its kind decides the text. A purely numeric list such as
// "1-5,10" is compared with the level's code. One name in the list switches all members to the
// text from qvSymb_getLevelAsString.
std::u16string levelText(RangeString const& range, const char* levelName, DgnModelRefP model) {
  if (range.isNumericList()) {
    LevelCode code = 0;
    qvLevel_getLevelCodeFromName(&code, rt::fromUtf8(levelName).c_str(), model, true, true);
    return rt::fromUtf8(std::to_string(int(code)).c_str());
  }
  char text[QVSYMB_LEVELTEXT_SIZE] = {};
  qvSymb_getLevelAsString(text, levelName);
  return rt::fromUtf8(text);
}

}  // namespace comSymbRange

using namespace comSymbRange;

namespace {

// Wildcard level shared by the colour, weight, style and level matchers; the string matchers take
// theirs from the caller.
constexpr auto kRangeLevel = QVSTRING_WILDCARD_Alternatives;

}  // namespace

extern "C" {

// The colour becomes text first and matchValue reads it back as a number where it can, so one list
// may mix numbers, ranges and patterns. The weight and style matchers work the same way.
QV_EXPORT bool comSymb_matchColourInRangeString(const char* range, int32_t colour) {
  if (!range) return false;
  return rt::guarded(false, [&] {
    return RangeString::parse(range, kColourBounds, kRangeLevel, false, false).matchValue(colourText(colour).c_str());
  });
}

QV_EXPORT bool comSymb_matchWeightInRangeString(const char* range, int32_t weight) {
  if (!range) return false;
  return rt::guarded(false, [&] {
    return RangeString::parse(range, kWeightBounds, kRangeLevel, false, false).matchValue(weightText(weight).c_str());
  });
}

QV_EXPORT bool comSymb_matchStyleInRangeString(const char* range, const char* style) {
  if (!range || !style) return false;
  return rt::guarded(false, [&] {
    // Only styles are parsed with quotes enabled, so a style name containing a comma can be listed
    // in double quotes.
    return RangeString::parse(range, kStyleBounds, kRangeLevel, true, false).matchValue(styleText(style).c_str());
  });
}

QV_EXPORT bool comSymb_matchLevelInRangeString(const char* range, const char* levelName, DgnModelRefP model) {
  if (!range || !levelName) return false;
  return rt::guarded(false, [&] {
    RangeString parsed = RangeString::parse(range, kLevelBounds, kRangeLevel, false, false);
    // The empty check comes first so that no level lookup is made for a list without members.
    return !parsed.empty() && parsed.matchValue(levelText(parsed, levelName, model).c_str());
  });
}

QV_EXPORT bool comSymb_matchStringInRangeString(const char* range, const char* text, int wildcardLevel,
                                                bool caseSensitive, int* likeness) {
  if (!range || !text) return false;
  return rt::guarded(false, [&] {
    // The bounds only matter for number ranges, which matchString does not look at, so they have
    // no influence on this result.
    return RangeString::parse(range, kLevelBounds, QVSTRING_WILDCARD_Level(wildcardLevel), false, caseSensitive)
        .matchString(text, likeness);
  });
}

// Looks for equality with required first and gives 100; the range list is the second choice and
// gives at most 99 on a hit. If required fails and the range is not used, likeness is left
// untouched.
QV_EXPORT bool comSymb_matchStringOrRangeString(const char* required, const char* range, const char* text,
                                                int wildcardLevel, bool useRange, bool caseSensitive, int* likeness) {
  if (!text) return false;
  // An empty required string means that none was given; it does not match an empty text.
  if (required && *required &&
      (caseSensitive ? std::strcmp(required, text) == 0 : qvStringMatch_cmpNoCaseA(required, text) == 0)) {
    if (likeness) *likeness = 100;
    return true;
  }
  if (!range || !useRange) return false;
  bool hit = comSymb_matchStringInRangeString(range, text, wildcardLevel, caseSensitive, likeness);
  // Lowers the 100 set by the range match so that a hit on required ranks higher. A miss keeps its
  // near-miss score.
  if (hit && likeness) *likeness = 99;
  return hit;
}

QV_EXPORT bool comSymb_matchTwoDoublesByModel(double e, double f, double tolUors, double errScale,
                                              DgnModelRefP model, WCharP description, int* likeness, bool inUors) {
  bool hit;
  // An errScale of practically zero selects the absolute tolerance tolUors; any other value
  // selects the relative compare, which ignores tolUors.
  if (std::fabs(errScale) <= 0.0001) {
    hit = qvMath_compareDoublesWithinUOR(e, f, model, tolUors, description, inUors);
  } else {
    double a = e, b = f;
    if (inUors) {
      const double uors = qvDgnFile_getUors();
      // The division is skipped for a factor that is not positive, which also avoids dividing by
      // zero.
      if (uors > 0) a /= uors, b /= uors;
    }
    // errScale is a fraction of the value; the toolkit's compare takes per cent.
    hit = qvMath_compareDoublesAsMaster(a, b, errScale * 100, description);
  }
  // The score is worked out from the unscaled inputs and independently of hit, so callers that
  // want a fixed value for a hit set it themselves.
  if (likeness) *likeness = comSymbMatch_getDoubleScore(e, f);
  return hit;
}

QV_EXPORT bool comSymb_matchOneDoubleInRange(double value, const char* rangeList, double tolUors, double errScale,
                                             DgnModelRefP model, int* likeness, bool inUors) {
  if (!rangeList) return false;
  return rt::guarded(false, [&] {
    return DoubleRanges::parse(rangeList, inUors, model).contains(value, tolUors, errScale, model, likeness, inUors);
  });
}

QV_EXPORT bool comSymb_matchTwoDoublesWithMultiscale(double e, double f, WCharCP list, double tolUors,
                                                     double errScale, DgnModelRefP model, double drawScale,
                                                     int* likeness, bool inUors) {
  return rt::guarded(false, [&] {
    MultiScales const scales = MultiScales::parse(list);
    return matchTwoDoublesWithMultiscale(e, f, {scales, drawScale, tolUors, errScale, model, inUors}, likeness);
  });
}

QV_EXPORT bool comSymb_matchTwoDoublesInRangeWithMultiScale(double e, double f, const char* rangeList,
                                                            double drawScale, WCharCP list, double tolUors,
                                                            double errScale, WCharP description, bool inUors,
                                                            int* likeness, DgnModelRefP model) {
  return rt::guarded(false, [&] {
    DoubleRanges ranges = DoubleRanges::parse(rangeList, inUors, model);
    MultiScales const scales = MultiScales::parse(list);
    // A null range list is passed on as no ranges, which still allows a match on f.
    return matchTwoDoublesInRangeWithMultiScale(e, f, rangeList ? &ranges : nullptr,
                                                {scales, drawScale, tolUors, errScale, model, inUors}, description,
                                                likeness);
  });
}

QV_EXPORT bool comSymb_matchOneDoubleInScaledRanges(double value, const char* rangeList, WCharCP list,
                                                    double drawScale, double tolUors, double errScale,
                                                    DgnModelRefP model, int* likeness, bool inUors) {
  if (!rangeList) return false;
  return rt::guarded(false, [&] {
    MultiScales const scales = MultiScales::parse(list);
    return matchOneDoubleInScaledRanges(value, DoubleRanges::parse(rangeList, inUors, model),
                                        {scales, drawScale, tolUors, errScale, model, inUors}, likeness);
  });
}

// Compares the wanted bytes f with the element's bytes e: mode 0 is equality, 1 contains, 2 starts
// with, 3 ends with. On a mismatch a message is appended to mismatchList if one was passed.
QV_EXPORT bool comSymb_matchUserDataContents(const uint8_t* f, int fLength, const uint8_t* e, int eLength, int mode,
                                             WCharP* mismatchList) {
  // Negative lengths must be refused here, because the casts to size_t below would turn them into
  // huge counts.
  if (!f || !e || fLength < 0 || eLength < 0) return false;
  return rt::guarded(false, [&] {
    bool ok = false;
    switch (mode) {
      case 0:
        // In mode 0 e may be one byte longer if that byte is zero, as with a stored terminator: 5
        // wanted bytes match 5, or 6 ending in zero. Checking the length first also keeps memcmp
        // within e.
        if (eLength != fLength && eLength != fLength + 1) {
          if (mismatchList) qvStringDynamic_listAppendV(mismatchList, symbText::kAttribLength, fLength, eLength);
          return false;
        }
        ok = std::memcmp(f, e, size_t(fLength)) == 0 && (eLength == fLength || e[fLength] == 0);
        break;
      // Empty wanted data is contained in anything, so no search is made for it.
      case 1: ok = fLength == 0 || qvMisc_findInBuffer(e, f, size_t(eLength), size_t(fLength)); break;
      case 2: ok = eLength >= fLength && std::memcmp(e, f, size_t(fLength)) == 0; break;
      // The length test has to come first, otherwise the offset into e could be negative.
      case 3: ok = eLength >= fLength && std::memcmp(e + (eLength - fLength), f, size_t(fLength)) == 0; break;
      // Leaving here for other modes keeps the kTexts[mode] lookup below within its four entries.
      default: return false;
    }
    if (!ok && mismatchList) {
      // One extra character leaves room for a terminator during formatting; the resize below
      // removes it again.
      std::u16string shown(size_t(fLength) + 1, u'\0');
      qvMisc_formatMemAsPrint(shown.data(), f, u'.', size_t(fLength));
      shown.resize(size_t(fLength));
      // Up to 25 characters are shown whole; from 26 on only the first 21 are kept, followed by
      // the closing text.
      if (fLength >= 26) shown = shown.substr(0, 21) + symbText::kAttribEtc;
      // The order must follow the mode numbers 0 to 3.
      static constexpr WCharCP kTexts[] = {symbText::kAttribEquals, symbText::kAttribContains, symbText::kAttribStartsWith,
                                       symbText::kAttribEndsWith};
      qvStringDynamic_listAppendV(mismatchList, kTexts[mode], shown.c_str());
    }
    return ok;
  });
}

QV_EXPORT bool feature_isGfxCell(QVLIB_ELEMENTSYMBOLOGY const* s) {
  if (!s) return false;
  const int32_t t = s->elementType;
  // Both conditions must hold: graphicCell set to 1 on an element of another type does not count.
  return (t == 1 || t == 2 || t == 34 || t == 35) && s->graphicCell == 1;
}

}  // extern "C"
