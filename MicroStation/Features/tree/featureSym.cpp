// featureSym: the default name of a feature written from its symbology and read back, and the
// symbology of a by-ranges dialog (see featureDefaults.h).
//
// A default name is "[application ]type: words", each word " key=value" with names in single
// quotes. The reader finds a word only at the start of the words part or after a blank, so
// "co=" is never taken from inside "txco=" (nor "wt=" from "txwt=").
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/tree/featureInternal.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_string.h"
#include "qvFile/qvFile.h"
#include "qvMath/qvMath.h"
#include "qvString/qvStringTruncate.h"
#include "qvStatus/qvStatus.h"
#include "platform/rt_trim.h"

using qv::kError;

using featureModel::colourText;
using featureModel::format;
using featureModel::narrow;
using featureModel::weightText;
using featureModel::widen;

namespace {

// The words of a default name, named once for the writer, the reader and the tests.
namespace word {
// The equals sign belongs to each key, so a lookup for "ls=" can't stop at "lst=", nor one for
// "Fill=" at "Filled".
constexpr char16_t kLevel[] = u"lv=";
constexpr char16_t kColour[] = u"co=";
constexpr char16_t kStyle[] = u"lc=";
constexpr char16_t kWeight[] = u"wt=";
constexpr char16_t kClass[] = u"class=";
constexpr char16_t kTextStyle[] = u"style=";
constexpr char16_t kFont[] = u"ft=";
constexpr char16_t kWidth[] = u"tw=";
constexpr char16_t kHeight[] = u"th=";
constexpr char16_t kSize[] = u"tx=";
constexpr char16_t kSpacing[] = u"ls=";
constexpr char16_t kSpacingType[] = u"lst=";
constexpr char16_t kSlant[] = u"slant=";
constexpr char16_t kDimStyle[] = u"dimstyle=";
constexpr char16_t kOrient[] = u"o=";
constexpr char16_t kLocation[] = u"loc=";
constexpr char16_t kJust[] = u"j=";
constexpr char16_t kTextColour[] = u"txco=";
constexpr char16_t kTextWeight[] = u"txwt=";
constexpr char16_t kDelta[] = u"pd=";
constexpr char16_t kAngle[] = u"pa=";
constexpr char16_t kPatternCell[] = u"ap=";
// The fill words without an equals sign carry no value; the reader tests only whether they are
// present, through has() instead of value().
constexpr char16_t kNoFill[] = u"NoFill";
constexpr char16_t kFilled[] = u"Filled";
constexpr char16_t kFill[] = u"Fill=";
constexpr char16_t kLibrary[] = u"in lib=";
constexpr char16_t kNone[] = u"none";
}  // namespace word

// The index is the stored orientation: 0, 1, and 2 for every other value. The reader compares
// against the same texts, so both sides must change together.
const char16_t* const kOrientValues[] = {u"il", u"ab", u"hz"};
// The index is the stored text location. The last entry is the catch-all: the writer uses it for
// values outside 0 to 2, and the reader falls back to index 3 for a text it doesn't match.
const char16_t* const kLocationValues[] = {u"il", u"ab", u"ou", u"tl"};

// Kinds 0, 1 and 2 have their own names; any other value, including the 255 the reader starts
// from, is named as a linear pattern.
const char16_t* hatchKindName(int kind) {
  switch (kind) {
    case 0: return u"Hatch";
    case 1: return u"Cross Hatch";
    case 2: return u"Area Pattern";
    default: return u"Linear Pattern";
  }
}

// A formatted part longer than its limit keeps limit - 1 characters.
std::u16string limited(std::u16string text, size_t limit) {
  if (limit > 0 && text.size() >= limit) text.resize(limit - 1);
  return text;
}

// The quotes let a name contain blanks, because Words::value reads a quoted value up to the
// closing quote and not up to the next blank.
std::u16string quoted(const char16_t* key, std::u16string const& value) {
  return u" " + std::u16string(key) + u"'" + value + u"'";
}
// For values without blanks, since the reader ends an unquoted value at the next blank.
std::u16string plain(const char16_t* key, std::u16string const& value) {
  return u" " + std::u16string(key) + value;
}


// Collects the name in out, one word at a time. The word methods for level, colour, style, weight
// and class check their own switch and append nothing when it is off, so callers list them in the
// wanted order without conditions. It holds references into the options and must not outlive them.
struct Writer {
  QVLIB_SYMBOLOGYDIALOG const& o;
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  QVLIB_ELEMENTSYMBOLOGY const& sy = o.symbology;
  std::u16string out;

  void level() {
    if (sw.levelOn) out += quoted(word::kLevel, widen(sy.levelName));
  }
  void colour() {
    if (sw.colourOn) out += plain(word::kColour, colourText(sy.colour));
  }
  void style() {
    if (!sw.styleOn) return;
    WChar text[80] = {};
    qvSymb_getStyleAsString(text, widen(sy.lineStyle).c_str());
    out += quoted(word::kStyle, text);
  }
  void weight() {
    if (sw.weightOn) out += plain(word::kWeight, weightText(sy.weight));
  }
  void elementClass() {
    if (!sw.classOn) return;
    WChar text[64] = {};
    qvSymb_getClassAsString(text, sy.elementClass);
    out += plain(word::kClass, text);
  }
  // Appends without looking at a switch; the caller decides whether the value is tested. A size of
  // 2.5 with the format "%.3f" becomes " tx=2.500".
  void number(const char16_t* key, const char16_t* fmt, double value) {
    out += u" " + std::u16string(key) + format(fmt, value);
  }
  // Width and height: " tx" when both are tested and equal, else " tw" and " th".
  void sizes(bool widthOn, bool heightOn, double w, double h, bool equal) {
    // The caller decides what counts as equal, because plain text compares exactly and dimension
    // text within a tolerance. Width 2 and height 3 give " tw=2.000 th=3.000"; with only the
    // height tested, just " th=" is written.
    if (widthOn && heightOn && equal) {
      number(word::kSize, u"%.3f", w);
      return;
    }
    if (widthOn) number(word::kWidth, u"%.3f", w);
    if (heightOn) number(word::kHeight, u"%.3f", h);
  }
};

}  // namespace

namespace featureModel {

// The buffer starts zeroed, so the result is an empty string if the helper writes nothing into it.
std::u16string colourText(int32_t colour) {
  WChar out[128] = {};
  qvSymb_getColourAsString(out, colour);
  return out;
}
std::u16string weightText(int32_t weight) {
  WChar out[64] = {};
  qvSymb_getWeightAsString(out, weight);
  return out;
}

}  // namespace featureModel

extern "C" {

// Builds the whole name in local storage: the application prefix, the type heading, then the words
// in an order fixed per feature type. Only the last step copies to out, which must have room for
// the clamped limit plus the terminator. The options are not read-only here: the element type name
// may be filled in or replaced.
QV_EXPORT int featureSym_getDefaultName(QVLIB_SYMBOLOGYDIALOG* options, WCharP out, bool full, int maxLength) {
  if (!options || !out) return kError;
  return rt::guarded<int>(kError, [&] {
    QVLIB_ELEMENTSYMBOLOGY& sy = options->symbology;
    // An empty type name is completed in the caller's block, so it stays set after the call; a
    // name already there is kept.
    if (!sy.elementTypeName[0])
      std::snprintf(sy.elementTypeName, sizeof sy.elementTypeName, "%s",
                    narrow(feature_getFeatureTypeName(options->featureType)).c_str());
    Writer w{*options, options->switches, options->symbology, {}};
    WChar application[64] = {};
    comSymb_get3rdPartyNameFromType(application, sy.thirdPartyType);
    // The prefix ends with a blank because the reader takes the first blank-separated part of the
    // type as the application name.
    if (application[0]) w.out += std::u16string(application) + u" ";
    std::u16string type = widen(sy.elementTypeName);
    const QVLIB_SYMBOLOGYSWITCHES& sw = options->switches;

    switch (options->featureType) {
      case FEATURE_TYPE_Cell: {
        // A named cell reads like "Cell: 'Door'", with the name first and without a key; the
        // reader relies on that position. Without a tested name the heading is the bare type for
        // an orphan cell, or "Any" and the type for the rest.
        if (sw.cellNameOn && sy.cellName[0]) {
          const std::u16string name = widen(sy.cellName);
          w.out += type + u": '" + name + u"'";
        } else if (sy.cellFlags & QVSYMB_CELL_ORPHAN) {
          w.out += limited(type, 32);
        } else {
          w.out += limited(u"Any " + type, 37);
        }
        if (sw.cellLibraryOn) {
          WChar name[MAXFILELENGTH] = {}, ext[MAXFILELENGTH] = {};
          // Only the file name and extension go into the name; the directory of the library is
          // dropped.
          qvFile_parseName(widen(sy.cellLibrary).c_str(), nullptr, nullptr, name, ext);
          std::u16string file = name;
          // Adds the dot only when the parsed extension doesn't already begin with one, so both
          // forms give a single dot.
          if (ext[0]) file += (ext[0] == u'.' ? u"" : u".") + std::u16string(ext);
          w.out += u" " + std::u16string(word::kLibrary) + u"'" + file + u"'";
        }
        if (full) {
          w.level(), w.colour(), w.style(), w.weight();
        }
        break;
      }
      case FEATURE_TYPE_Text: {
        w.out += limited(type + u":", 34);
        w.level(), w.colour();
        if (sw.textStyleOn) {
          // A "none" style is written as the bare word, which the reader turns back into the
          // internal text for no style.
          if (comSymb_textStyleIsNoneA(sy.textStyleName)) w.out += plain(word::kTextStyle, word::kNone);
          else w.out += quoted(word::kTextStyle, widen(sy.textStyleName));
        }
        if (sw.fontOn && comSymb_allowTextFont(options)) w.out += plain(word::kFont, widen(sy.fontName));
        // Text sizes count as equal only when they are exactly the same, unlike the dimension
        // sizes below, which are compared with a tolerance.
        if ((sw.textWidthOn || sw.textHeightOn) && comSymb_allowTextSize(options))
          w.sizes(sw.textWidthOn, sw.textHeightOn, sy.textWidth, sy.textHeight, sy.textWidth == sy.textHeight);
        if (full) {
          w.weight();
          // A spacing of zero or less writes neither the spacing nor its type.
          if (sw.lineSpacingOn && sy.lineSpacing > 0) {
            if (comSymb_allowTextSpacing(options)) w.number(word::kSpacing, u"%.3f", sy.lineSpacing);
            if (comSymb_allowTextSpacingType(options))
              w.out += plain(word::kSpacingType, format(u"%d", int(sy.lineSpacingType)));
          }
          if (sw.slantOn && comSymb_allowTextSlant(options)) w.number(word::kSlant, u"%.0f", sy.slant);
        }
        break;
      }
      case FEATURE_TYPE_Unknown: w.out += u"Command"; break;
      case FEATURE_TYPE_Separator: w.out += u" "; break;
      case FEATURE_TYPE_Dimension: {
        w.out += limited(type + u":", 33);
        w.level(), w.colour(), w.style(), w.weight();
        if (sw.dimStyleOn) {
          if (comSymb_isDimStyleDefined(options)) w.out += quoted(word::kDimStyle, widen(sy.dimStyleName));
          else w.out += plain(word::kDimStyle, word::kNone);
        }
        if (sw.dimFontOn) w.out += plain(word::kFont, widen(sy.dimFontName));
        DgnModelRefP model = mdlModelRef_getActive();
        // Without an active model there is no error scale to ask for, so the tolerance is used
        // unscaled.
        const double errorScale = model ? featureServices_errorScale(model) : 1.0;
        const bool equal = qvMath_compareDoublesAsMaster(sy.dimTextWidth, sy.dimTextHeight, 100.0 * errorScale, nullptr);
        w.sizes(sw.dimTextWidthOn, sw.dimTextHeightOn, sy.dimTextWidth, sy.dimTextHeight, equal);
        if (full) {
          // Orientation 0 gives "il", 1 gives "ab" and any other value "hz", so the index can't
          // leave the table.
          if (sw.textOrientOn)
            w.out += plain(word::kOrient, kOrientValues[sy.dimTextOrientation == 0 ? 0 : sy.dimTextOrientation == 1 ? 1 : 2]);
          if (sw.textLocationOn) {
            // Locations 0 to 2 are their own index; anything else, such as -1 or 7, becomes 3 and
            // is written as "tl".
            int l = sy.dimTextLocation >= 0 && sy.dimTextLocation <= 2 ? sy.dimTextLocation : 3;
            w.out += plain(word::kLocation, kLocationValues[l]);
          }
          if (sw.textJustOn) {
            const int j = sy.dimJustification;
            // Codes 1, 2 and 4 have their own texts and everything else is written as "r", which
            // the reader returns as 3. A stored 0 therefore comes back as 3.
            w.out += plain(word::kJust, j == 1 ? u"l" : j == 2 ? u"cl" : j == 4 ? u"cr" : u"r");
          }
          if (sw.dimTextColourOn) w.out += plain(word::kTextColour, colourText(sy.dimTextColour));
          if (sw.dimTextWeightOn) w.out += plain(word::kTextWeight, weightText(sy.dimTextWeight));
        }
        break;
      }
      case FEATURE_TYPE_Hatch: {
        // The heading comes from the hatch kind and not from the stored type name, which is
        // overwritten in the options so that the two agree.
        type = hatchKindName(sy.hatchKind);
        std::snprintf(sy.elementTypeName, sizeof sy.elementTypeName, "%s", narrow(type).c_str());
        w.out += limited(type + u":", 33);
        w.level(), w.colour();
        const int kind = sy.hatchKind;
        // With two values the word holds both, separated by a comma and no blank, so the reader
        // gets them as one value: spacings 1.5 and 2 give " pd=1.50,2.00".
        auto delta = [&](bool two) {
          if (!sw.patternDeltaOn) return;
          w.out += two ? u" " + std::u16string(word::kDelta) + format(u"%.2f,%.2f", sy.hatchSpacing1, sy.hatchSpacing2)
                       : u" " + std::u16string(word::kDelta) + format(u"%.2f", sy.hatchSpacing1);
        };
        auto angle = [&](bool two) {
          if (!sw.patternAngleOn) return;
          w.out += two ? u" " + std::u16string(word::kAngle) + format(u"%.0f,%.0f", sy.hatchAngle1, sy.hatchAngle2)
                       : u" " + std::u16string(word::kAngle) + format(u"%.0f", sy.hatchAngle1);
        };
        auto cell = [&] {
          if (sw.patternCellOn) w.out += quoted(word::kPatternCell, widen(sy.patternCellName));
        };
        // Each kind writes only what it has: a hatch one distance and one angle, a cross hatch two
        // of each, an area pattern two distances, one angle and a cell, and a linear pattern just
        // the cell.
        if (kind == 0) delta(false), angle(false);
        else if (kind == 1) delta(true), angle(true);
        else if (kind == 2) delta(true), angle(false), cell();
        else cell();
        break;
      }
      default: {
        w.out += limited(type + u":", 33);
        w.level(), w.colour(), w.style(), w.weight(), w.elementClass();
        // A closed linear element gets the fill words of a shape only while the setting treats
        // shapes as linear; the reader applies the same setting before it looks for them.
        const bool closedLinear = options->featureType == FEATURE_TYPE_Linear &&
                                  gSettings.config.bCheckShapesaslinear && sy.isOpen == 0;
        if (full && (options->featureType == FEATURE_TYPE_Shape || closedLinear) && sw.fillOn) {
          // Exactly one fill word is written: "NoFill" when unfilled, "Fill=" with the colour when
          // that is tested too, otherwise "Filled".
          if (!sy.filled) w.out += u" " + std::u16string(word::kNoFill);
          else if (sw.fillColourOn) w.out += plain(word::kFill, colourText(sy.fillColour));
          else w.out += u" " + std::u16string(word::kFilled);
        }
        break;
      }
    }

    // Keeps the limit between 4 and the working size, so a zero or negative maxLength still gives
    // a usable limit and a huge one can't index past the buffer.
    const size_t limit = size_t(std::clamp(maxLength, 4, FEATUREDEFAULTS_NAME_WORK));
    // The text is cut to the working size before the copy; the buffer is one character longer and
    // zeroed, so it is terminated even when completely filled.
    std::u16string text = w.out.substr(0, FEATUREDEFAULTS_NAME_WORK);
    WChar buffer[FEATUREDEFAULTS_NAME_WORK + 1] = {};
    std::copy(text.begin(), text.end(), buffer);
    qvStringTruncate_atRightSeparatorExt(buffer, u"", u' ', limit, u"'");
    // Enforces the limit whatever length the truncation left; the index is valid because limit is
    // at most the working size.
    buffer[limit] = u'\0';
    std::memcpy(out, buffer, (rt_wcslen(buffer) + 1) * sizeof(WChar));
    return 0;
  });
}

}  // extern "C"

namespace {

// Returns a view into the given text, so the string behind it must stay alive.
std::u16string_view trim(std::u16string_view s) { return rt::trimmed(s); }

// The length test comes first so that a text shorter than the prefix never matches. The copies are
// needed because the comparison takes pointers, while the views need not end in a null character.
bool startsWithNoCase(std::u16string_view s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && rt_wcsnicmp(std::u16string(s.substr(0, prefix.size())).c_str(),
                                                   std::u16string(prefix).c_str(), prefix.size()) == 0;
}

// The words part of a default name: a word counts only at the start or after a blank.
struct Words {
  // A view into the reader's widened text, which must outlive this object.
  std::u16string_view text;

  // Position just after the word, or npos.
  size_t find(std::u16string_view key) const {
    // The sum on the left avoids an unsigned underflow when the key is longer than the text. The
    // first match wins, so a repeated word is ignored.
    for (size_t at = 0; at + key.size() <= text.size(); ++at) {
      if (at > 0 && text[at - 1] != u' ') continue;
      if (startsWithNoCase(text.substr(at), key)) return at + key.size();
    }
    return std::u16string_view::npos;
  }
  bool has(std::u16string_view key) const { return find(key) != std::u16string_view::npos; }
  // The value after the word: a quoted name (blanks allowed) or up to the next blank. False
  // when the word is missing or has no value.
  bool value(std::u16string_view key, std::u16string& out) const {
    size_t at = find(key);
    if (at == std::u16string_view::npos || at >= text.size()) return false;
    // In "lv='Level 1' co=3" the value starts at 3 and the closing quote is at 11, giving the 7
    // characters "Level 1". Without a closing quote the rest of the text is taken. An empty pair
    // of quotes still counts as a value, unlike an empty unquoted one.
    if (text[at] == u'\'') {
      size_t end = text.find(u'\'', at + 1);
      out = std::u16string(text.substr(at + 1, end == std::u16string_view::npos ? std::u16string_view::npos : end - at - 1));
      return true;
    }
    size_t end = text.find(u' ', at);
    out = std::u16string(text.substr(at, end == std::u16string_view::npos ? std::u16string_view::npos : end - at));
    return !out.empty();
  }
};

// Converts and stores a text in a fixed field, always terminated. The limit counts bytes after
// conversion, not characters, and snprintf still bounds the copy if maxBytes exceeds the field.
template <size_t N>
void setNarrow(char (&field)[N], std::u16string const& text, size_t maxBytes = N - 1) {
  std::string bytes = narrow(text);
  if (bytes.size() > maxBytes) bytes.resize(maxBytes);
  std::snprintf(field, N, "%s", bytes.c_str());
}

// Reads the number at the start of the text and ignores what follows, which lets a pair such as
// "1.5,2" be passed whole to get 1.5.
double toDouble(std::u16string const& text) { return rt::parseLeadingDouble(text); }
// A whole number of a name: a value beyond 32 bits saturates (casting such a double is undefined).
int32_t toInt32(std::u16string const& text) {
  const double d = toDouble(text);
  // Only a NaN differs from itself; it becomes 0, because it would pass both range tests below and
  // reach the cast.
  if (!(d == d)) return 0;
  return d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : int32_t(d);
}

// Scans the switches as an array of 32-bit integers, so a new switch of that width is covered
// without a change here. The list of allowed element types is left out, since it is not a test of
// its own.
bool anySwitchOn(QVLIB_SYMBOLOGYSWITCHES const& sw) {
  auto const* p = reinterpret_cast<int32_t const*>(&sw);
  const size_t n = sizeof sw / sizeof(int32_t);
  const size_t allowedFrom = offsetof(QVLIB_SYMBOLOGYSWITCHES, allowedElementTypes) / sizeof(int32_t);
  for (size_t i = 0; i < n; ++i) {
    if (i >= allowedFrom && i < allowedFrom + QVSYMB_ALLOWED_TYPES) continue;
    if (p[i]) return true;
  }
  return false;
}

}  // namespace

extern "C" {

// Splits the text at the first colon into type and words, then sets a value and its switch for
// each word found. Without clear, options not mentioned in the text keep their values. Text
// without a colon only sets the name and succeeds only if some switch was already on.
QV_EXPORT int featureDefaults_getByName(QVLIB_SYMBOLOGYFEATURE* feature, const char* text, bool clear, bool setType) {
  if (!feature || !text || !*text) return kError;
  featureModel::OptionsWriter writer;
  return rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYDIALOG* o = &feature->options;
    QVLIB_SYMBOLOGYSWITCHES& sw = o->switches;
    QVLIB_ELEMENTSYMBOLOGY& sy = o->symbology;
    if (clear) {
      // The options only: the record's links, flags and ids stay, so a record in a tree stays
      // linked.
      std::memset(o, 0, sizeof *o);
      // A starting value for the type lookup below, which works on these same options.
      if (setType) o->featureType = FEATURE_TYPE_Linear;
      // The cleared value 0 would already mean a plain hatch; 255 equals none of the kinds tested
      // below.
      sy.hatchKind = 255;
    }
    const std::u16string all = widen(text);
    // Only the first colon separates, so later colons, for instance inside a quoted level name,
    // stay in the words part.
    const size_t colon = all.find(u':');
    std::u16string_view typePart, wordsPart;
    if (colon != std::u16string::npos) {
      typePart = trim(std::u16string_view(all).substr(0, colon));
      wordsPart = trim(std::u16string_view(all).substr(colon + 1));
      const std::u16string first(typePart.substr(0, typePart.find(u' ')));
      if (setType) {
        sy.thirdPartyType = comSymb_get3rdPartyTypeFromName(first.c_str());
        feature_getFeatureTypeByName(o, narrow(typePart).c_str());
      }
    }
    // The feature keeps the whole text as its name, type part included, cut to the name limit.
    setNarrow(o->name, all, FEATUREDEFAULTS_NAME_MAX);

    const Words words{wordsPart};
    std::u16string v;
    // Read after the type lookup, so the words are interpreted for the type just found; with
    // setType off it is the type the feature already had.
    const int type = o->featureType;
    const bool shapesAsLinear = gSettings.config.bCheckShapesaslinear != 0;
    if (colon != std::u16string::npos) {
      if (type == FEATURE_TYPE_Cell) {
        // The name is the first item of the words part, quoted or ending at the first blank. From
        // "'Door 1' lv='A'" the closing quote is at 7, so 6 characters from position 1 give "Door
        // 1". The emptiness test must precede front().
        if (!startsWithNoCase(typePart, u"Unnamed") && !wordsPart.empty()) {
          std::u16string_view first = wordsPart;
          if (first.front() == u'\'') {
            size_t end = first.find(u'\'', 1);
            first = first.substr(1, end == std::u16string_view::npos ? std::u16string_view::npos : end - 1);
          } else {
            first = first.substr(0, first.find(u' '));
          }
          setNarrow(sy.cellName, std::u16string(first));
          sw.cellNameOn = 1;
        }
        if (startsWithNoCase(typePart, u"Point ")) {
          sy.graphicCell = 0;
          sw.cellKindOn = 1;
        } else if (startsWithNoCase(typePart, u"Gfx ") || startsWithNoCase(typePart, u"Graphic ") ||
                   startsWithNoCase(typePart, u"Graphic Cell")) {
          sy.graphicCell = 1;
          sw.cellKindOn = 1;
        }
        // The longer name is tested first because "Shared Cell" is a prefix of it and would
        // otherwise catch definitions as well.
        if (startsWithNoCase(typePart, u"Shared Cell Definition")) {
          sy.elementType = MSELM_TYPE_SharedCellDefinition;
          sy.cellFlags |= QVSYMB_CELL_SHARED;
        } else if (startsWithNoCase(typePart, u"Shared Cell")) {
          sy.elementType = MSELM_TYPE_SharedCell;
          sy.cellFlags |= QVSYMB_CELL_SHARED;
        }
      }
      if (type == FEATURE_TYPE_Shape || type == FEATURE_TYPE_Hatch || (type == FEATURE_TYPE_Linear && shapesAsLinear)) {
        if (words.has(word::kNoFill)) sw.fillOn = 1, sy.filled = 0;
        if (words.has(word::kFilled)) sw.fillOn = 1, sy.filled = 1;
        if (words.value(word::kFill, v)) {
          sw.fillOn = sw.fillColourOn = 1;
          sy.filled = 1;
          int32_t colour = 0;
          if (qvSymb_getColourFromString(&colour, nullptr, v.c_str()) == 0) sy.fillColour = colour;
        }
        if (words.value(word::kPatternCell, v)) {
          setNarrow(sy.patternCellName, v);
          // An empty quoted name empties the field but doesn't turn the test on.
          if (!v.empty()) sw.patternCellOn = 1, sy.hatchPresence |= 32;
        }
        // Distances and angles: one value, or two after a comma; a second value makes a cross
        // hatch (a second distance leaves an area pattern one).
        auto pair = [&](const char16_t* key, int32_t& on, double& first, double& second, uint32_t firstBit,
                        uint32_t secondBit, bool areaKeepsKind) {
          if (!words.value(key, v)) return;
          // A linear pattern is written without distances or angles, so finding one turns it into
          // an area pattern.
          if (sy.hatchKind == 3) sy.hatchKind = 2;
          on = 1;
          first = toDouble(v);
          sy.hatchPresence |= firstBit;
          const size_t comma = v.find(u',');
          if (comma == std::u16string::npos) return;
          // With "pd=1.5,2" a plain hatch gets spacings 1.5 and 2 and becomes a cross hatch, while
          // an area pattern stays one. A second angle passes areaKeepsKind as false and makes a
          // cross hatch in either case.
          if (!(areaKeepsKind && sy.hatchKind == 2)) sy.hatchKind = 1;
          second = toDouble(v.substr(comma + 1));
          sy.hatchPresence |= secondBit;
        };
        // Distances are read before angles. The presence bits are 1 and 4 for the two distances
        // and 2 and 8 for the two angles, next to 32 for the pattern cell above.
        pair(word::kDelta, sw.patternDeltaOn, sy.hatchSpacing1, sy.hatchSpacing2, 1, 4, true);
        pair(word::kAngle, sw.patternAngleOn, sy.hatchAngle1, sy.hatchAngle2, 2, 8, false);
      }
      if (type == FEATURE_TYPE_Text || type == FEATURE_TYPE_Dimension || type == FEATURE_TYPE_Note) {
        const bool dim = type == FEATURE_TYPE_Dimension;
        if (words.value(word::kTextStyle, v)) {
          sw.textStyleOn = 1;
          if (rt_wcsicmp(v.c_str(), word::kNone) == 0) setNarrow(sy.textStyleName, featureText::kStyleNone);
          else setNarrow(sy.textStyleName, v);
        }
        if (words.value(word::kDimStyle, v)) {
          sw.dimStyleOn = 1;
          if (rt_wcsicmp(v.c_str(), word::kNone) == 0) setNarrow(sy.dimStyleName, featureText::kStyleNone);
          else setNarrow(sy.dimStyleName, v);
        }
        if (words.value(word::kFont, v)) {
          char name[256] = {};
          comSymb_getFontFromString(nullptr, name, v.c_str(), mdlModelRef_getActive());
          // When the lookup returns no font name, the text is kept as written, so the name isn't
          // lost.
          if (!name[0]) std::snprintf(name, sizeof name, "%s", narrow(v).c_str());
          if (dim) std::snprintf(sy.dimFontName, sizeof sy.dimFontName, "%s", name), sw.dimFontOn = 1;
          else std::snprintf(sy.fontName, sizeof sy.fontName, "%s", name), sw.fontOn = 1;
        }
        // Binds to the dimension or the plain text fields once, so the size words below serve both
        // without repeated branches.
        double& width = dim ? sy.dimTextWidth : sy.textWidth;
        double& height = dim ? sy.dimTextHeight : sy.textHeight;
        int32_t& widthOn = dim ? sw.dimTextWidthOn : sw.textWidthOn;
        int32_t& heightOn = dim ? sw.dimTextHeightOn : sw.textHeightOn;
        // The common size word sets both sizes and the scale lock; separate width and height words
        // are then not looked at.
        if (words.value(word::kSize, v)) {
          widthOn = heightOn = 1;
          width = height = toDouble(v);
          sw.scaleLock = 1;
        } else {
          if (words.value(word::kWidth, v)) widthOn = 1, width = toDouble(v);
          if (words.value(word::kHeight, v)) heightOn = 1, height = toDouble(v);
        }
        // The spacing word resets the type to 0, so it must be handled before the type word, which
        // would otherwise lose its value.
        if (words.value(word::kSpacing, v)) sw.lineSpacingOn = 1, sy.lineSpacingType = 0, sy.lineSpacing = toDouble(v);
        if (words.value(word::kSpacingType, v)) sw.lineSpacingOn = 1, sy.lineSpacingType = toInt32(v);
        if (words.value(word::kSlant, v)) sw.slantOn = 1, sy.slant = toDouble(v);
        if (words.value(word::kOrient, v)) {
          sw.textOrientOn = 1;
          sy.dimTextOrientation = rt_wcsicmp(v.c_str(), u"il") == 0 ? 0 : rt_wcsicmp(v.c_str(), u"ab") == 0 ? 1 : 2;
        }
        if (words.value(word::kLocation, v)) {
          sw.textLocationOn = 1;
          int l = 3;
          for (int i = 0; i < 3; ++i)
            if (rt_wcsicmp(v.c_str(), kLocationValues[i]) == 0) l = i;
          sy.dimTextLocation = l;
        }
        if (words.value(word::kJust, v)) {
          sw.textJustOn = 1;
          auto is = [&](const char16_t* s) { return rt_wcsicmp(v.c_str(), s) == 0; };
          // Accepts "c" as well as the "cl" the writer uses; "r" and any unknown text give 3.
          sy.dimJustification = is(u"l") ? 1 : (is(u"c") || is(u"cl")) ? 2 : is(u"cr") ? 4 : 3;
        }
        int32_t number = 0;
        // The test is turned on only when the text converts to a colour, so a bad value leaves
        // both switch and colour as they were. The weight below and the element's own colour and
        // weight follow the same rule.
        if (words.value(word::kTextColour, v) && qvSymb_getColourFromString(&number, nullptr, v.c_str()) == 0)
          sw.dimTextColourOn = 1, sy.dimTextColour = number;
        if (words.value(word::kTextWeight, v) && qvSymb_getWeightFromString(&number, v.c_str()) == 0)
          sw.dimTextWeightOn = 1, sy.dimTextWeight = number;
      }
      // Level, colour, weight and line style are read for every feature type, so this stands
      // outside the type branches.
      if (words.value(word::kLevel, v)) sw.levelOn = 1, setNarrow(sy.levelName, v, 511);
      int32_t number = 0;
      if (words.value(word::kColour, v) && qvSymb_getColourFromString(&number, nullptr, v.c_str()) == 0)
        sw.colourOn = 1, sy.colour = number;
      if (words.value(word::kWeight, v) && qvSymb_getWeightFromString(&number, v.c_str()) == 0)
        sw.weightOn = 1, sy.weight = number;
      if (words.value(word::kStyle, v)) sw.styleOn = 1, setNarrow(sy.lineStyle, v, 63);
    }

    // Taken before the defaults are filled in, so the result depends only on the switches from the
    // text or kept from before, not on what the defaults do to them.
    const bool testOn = anySwitchOn(sw);
    feature_setDefaultOptions(feature, false, true, false, true, false, true);
    feature_setElmTypeMask(o);
    return colon != std::u16string::npos || testOn ? 0 : kError;
  });
}

// Fills only the members assigned below and leaves the rest of the symbology as it was. A null
// argument changes nothing and also returns 0.
QV_EXPORT int featureSym_getSymbologyByRanges(QVLIB_ELEMENTSYMBOLOGY* symbology, const FEATURE_BYRANGES* r) {
  if (!symbology || !r) return 0;
  double s = 1.0;
  comSymb_getActiveScale(&s, nullptr);
  // Unless actual sizes are shown, the scale is taken relative to the current one: an active scale
  // of 10 and a current scale of 5 give 2. A current scale of 0 is skipped to avoid the division.
  if (r->iShowActualSize == 0 && r->dCurrentScale != 0) s /= r->dCurrentScale;
  // Everything below divides by this scale and by the UORs per master unit, so both fall back to 1
  // when they can't be used.
  if (s == 0) s = 1.0;
  DgnModelRefP model = mdlModelRef_getActive();
  double uors = model ? mdlModelRef_getUorPerMaster(model) : 1.0;
  if (uors <= 0) uors = 1.0;
  QVLIB_ELEMENTSYMBOLOGY& sy = *symbology;
  std::snprintf(sy.levelName, sizeof sy.levelName, "%s", r->cLevelNameA);
  sy.colour = r->iColour;
  std::snprintf(sy.lineStyle, sizeof sy.lineStyle, "%s", r->cLineStyleNameA);
  sy.weight = r->iWeight;
  std::snprintf(sy.dimStyleName, sizeof sy.dimStyleName, "%s", r->cDimStyleNameA);
  std::snprintf(sy.textStyleName, sizeof sy.textStyleName, "%s", r->cTextStyleNameA);
  std::snprintf(sy.fontName, sizeof sy.fontName, "%s", r->cTextFontNameA);
  // The ranges hold one font and one text size, which are copied to both the text and the
  // dimension fields.
  std::snprintf(sy.dimFontName, sizeof sy.dimFontName, "%s", r->cTextFontNameA);
  // Converts UORs to master units and then removes the scale: 5000 UORs at 1000 per master unit
  // and a scale of 2 give 2.5.
  sy.textHeight = r->dTextHeight / uors / s;
  sy.textWidth = r->dTextWidth / uors / s;
  sy.dimTextHeight = r->dTextHeight / uors / s;
  sy.dimTextWidth = r->dTextWidth / uors / s;
  // Cell scales are plain factors without a length unit, so only the scale is divided out, not the
  // UORs.
  sy.scale = DPoint3d{r->dCellScale[0] / s, r->dCellScale[1] / s, r->dCellScale[2] / s};
  return 0;
}

}  // extern "C"
