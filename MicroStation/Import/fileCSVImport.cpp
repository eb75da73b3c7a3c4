// fileCSVImport: delimited or fixed-width text read into new features, which are pasted under
// the feature selected in the editor.
//
// Each line becomes a feature, a group header or nothing. Column texts go into a line's options
// block by field number (applyColumn); the line is then classified and linked into a temporary
// table. The temporary tree is linked directly (a last-child pointer per group and the ids read
// from the file in a map), so a file of many features imports in linear time; ids are numbered
// once when the chain is pasted.
//
// Records: a quoted column may run over line breaks (the exporter quotes values holding them);
// otherwise a record is one line. No length limit cuts a line: a long key-in script arrives whole.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileCSVInternal.h"
#include "MicroStation/Import/importTexts.h"
#include "host/color/mdlColor.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "MicroStation/File/ftm.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "platform/rt_wholefile.h"
#include "qvDialog/qvDialog.h"
#include "qvLevel/qvLevel.h"
#include "qvStatus/qvStatus.h"
#include "qvText/qvText.h"

using qv::kError;
namespace T = importText;

namespace {

using namespace fileCSV;

// Cuts the text to what fits with its terminator. The size comes from the array type, so a plain
// pointer cannot be passed. The text is copied first, so it may view the field being written.
template <size_t N>
void put(char (&field)[N], std::string_view text) {
  std::string s(text.substr(0, N - 1));
  rt::setText(field, s.c_str());
}

// A number at the start of the text (blanks skipped); 0 when there is none.
double number(std::string_view t) {
  t = fileCSV::trimmed(t);
  double v = 0;
  // std::from_chars accepts a minus but no plus sign, so the plus is removed by hand.
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  // Stops at the first character that does not belong to the number, so "2.5 mm" gives 2.5 and
  // "3-5" gives 3. On failure or overflow v keeps its 0.
  std::from_chars(t.data(), t.data() + t.size(), v);
  return v;
}
int integer(std::string_view t) {
  double v = number(t);
  // Written as a negated range test so that NaN, which from_chars can produce, also ends as 0
  // instead of reaching the cast.
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return int(v);
}

// Tells a plain value from a list or pattern: "12" and "Walls" pass, while "1,3-5" fails on its
// comma. Bytes 128 to 165 pass too, and empty text fails.
bool isAlnum(std::string_view t) {
  if (t.empty()) return false;
  for (unsigned char c : t)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 128 && c <= 165)))
      return false;
  return true;
}

// A list of integers and ranges ("1,3-5"): lowest, highest and how many members.
bool numberList(std::string_view t, int& lo, int& hi, int& members, bool& hasRange) {
  // For "1,3-5" the result is lo 1, hi 5, members 2 and hasRange true: members counts the
  // comma-separated entries, not the numbers they cover. Reversed ends are accepted, so "5-3"
  // gives 3 and 5.
  t = fileCSV::trimmed(t);
  lo = 0, hi = 0, members = 0, hasRange = false;
  if (t.empty()) return false;
  bool first = true;
  size_t i = 0;
  // Reads one signed integer with blanks around it and leaves i behind it. As the sign belongs to
  // the number, "-5--2" reads as -5 to -2.
  auto readInt = [&](int& out) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    size_t s = i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+') && s == i) ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    // A sign without digits is no number, so a text such as "-" fails the whole list.
    if (i == s || (i == s + 1 && (t[s] == '-' || t[s] == '+'))) return false;
    std::from_chars(t.data() + s + (t[s] == '+'), t.data() + i, out);
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    return true;
  };
  while (i < t.size()) {
    int a = 0, b = 0;
    if (!readInt(a)) return false;
    b = a;
    if (i < t.size() && t[i] == '-') {
      ++i;
      if (!readInt(b)) return false;
      hasRange = true;
    }
    if (first) lo = std::min(a, b), hi = std::max(a, b), first = false;
    lo = std::min({lo, a, b});
    hi = std::max({hi, a, b});
    ++members;
    if (i < t.size()) {
      // Anything but a comma after an entry rejects the list, which is why "2.5" does not count as
      // one. A comma at the very end is accepted.
      if (t[i] != ',') return false;
      ++i;
    }
  }
  return members > 0;
}

// Adds to the accepted element types and clears none: "3-5,17" sets 3, 4, 5 and 17. Numbers
// outside the array are passed over by the loop bounds, and reversed ends are swapped.
void allowTypes(QVLIB_SYMBOLOGYSWITCHES& sw, std::string_view list) {
  size_t i = 0;
  while (i < list.size()) {
    size_t comma = list.find(',', i);
    std::string_view part = fileCSV::trimmed(list.substr(i, comma == std::string_view::npos ? list.npos : comma - i));
    // Searching from index 1 leaves a leading minus to be read as a sign.
    size_t dash = part.find('-', 1);
    int a = integer(part.substr(0, dash)), b = dash == part.npos ? a : integer(part.substr(dash + 1));
    if (a > b) std::swap(a, b);
    for (int k = std::max(a, 0); k <= b && k < QVSYMB_ALLOWED_TYPES; ++k) sw.allowedElementTypes[k] = 1;
    if (comma == std::string_view::npos) break;
    i = comma + 1;
  }
}

// An empty prefix matches every text; cascadeColumn relies on that to end its loop.
bool startsNoCase(std::string_view t, std::string_view p) {
  if (t.size() < p.size()) return false;
  for (size_t i = 0; i < p.size(); ++i)
    if (std::tolower((unsigned char)t[i]) != std::tolower((unsigned char)p[i])) return false;
  return true;
}
size_t findNoCase(std::string_view t, std::string_view p) {
  for (size_t i = 0; i + p.size() <= t.size(); ++i)
    if (startsNoCase(t.substr(i), p)) return i;
  return std::string_view::npos;
}

std::u16string wide(std::string_view t) { return rt::fromUtf8(t); }

// What one column text does to a line's options block and the line's state; the importer's
// lines go through fileCSV_importReadAttribute, which runs it over the caller's state.
struct Columns {
  QVLIB_SYMBOLOGYDIALOG* op = nullptr;
  uint32_t flags = 0;   // the line's flags
  int id = 0, parentId = 0;
  // Stays true until a type column gives a number, list or range. Type names such as "Text" leave
  // it true, and line() hands it on to feature_setDefaultOptions.
  bool noElementType = true;
  // True while no column states the type; guessType then derives it from the attributes present.
  bool guessing = true;
  // Non-zero changes how lists are read in the level, colour, weight, style and font columns.
  int wildcardLevel = 0;
  // Tells per property whether its value column may carry the range as well.
  bool rangeInValue[kRangePropCount] = {};
  bool shapesAsLinear = false;
  double uors = 1;
  std::string cascade;                      // the dotted path of the current group
  QVLIB_SYMBOLOGYFEATURE* root = nullptr;   // the temporary table
  QVLIB_SYMBOLOGYFEATURE* group = nullptr;  // the current group

  QVLIB_SYMBOLOGYSWITCHES& sw() { return op->switches; }
  QVLIB_ELEMENTSYMBOLOGY& sy() { return op->symbology; }
  // Each place that stores a range must also set this common switch, next to the property's own
  // one.
  void rangesOn() { sw().draftByRangesOn = 1; }

  // Value-and-range split of a column text; the range goes to range with its switch.
  bool valueAndRange(std::string_view text, std::string& value, char* range, size_t rangeSize, int32_t& rangeOn) {
    std::string r;
    // With no bracketed range, value still receives the whole text, while the range buffer and its
    // switch stay as they were. Callers use that to go on to their other notations.
    if (!fileCSV::splitValueAndRange(text, value, r)) return false;
    rt::setText(range, rangeSize, r.c_str());
    rangeOn = 1;
    rangesOn();
    return true;
  }

  // The last guess wins: a line with a text style followed by a cell name ends as a cell. With a
  // type column in the layout, guesses are ignored.
  void guessType(int type) {
    if (guessing) op->featureType = type;
  }

  // Parses the script into the options and then writes the script back from them, so the stored
  // text agrees with the parsed settings. The parser reads a separate wide copy, made from the
  // text as cut to keyinScript.
  void setKeyin(std::string_view text) {
    put(op->keyinScript, text);
    std::u16string script = wide(op->keyinScript);
    featureKeyin_getDialogFromKeyin(op, script.c_str(), shapesAsLinear, noElementType, guessing, nullptr, nullptr);
    featureKeyin_getKeyinFromDialog(op, op->keyinScript);
  }

  void textScale(std::string_view t) {
    QVLIB_ELEMENTSYMBOLOGY& y = sy();
    // The search is for a lower-case x, so "2x3" is split into width and height while "TX=2"
    // passes on to its own branch below.
    size_t x = t.find('x');
    if (x != std::string_view::npos) {
      std::string v;
      std::string_view w = fileCSV::trimmed(t.substr(0, x));
      if (valueAndRange(w, v, op->textWidthRange, sizeof op->textWidthRange, sw().textWidthRangeOn)) y.textWidth = number(v);
      else y.textWidth = number(w) * uors;
      std::string_view h = fileCSV::trimmed(t.substr(x + 1));
      // Nothing after the x, as in "2x", leaves the height as it was.
      if (!h.empty()) {
        if (valueAndRange(h, v, op->textHeightRange, sizeof op->textHeightRange, sw().textHeightRangeOn))
          y.textHeight = number(v);
        else y.textHeight = number(h);
      }
    } else if (startsNoCase(t, "w = ")) {
      y.textWidth = number(t.substr(4));
    } else if (startsNoCase(t, "h = ")) {
      y.textHeight = number(t.substr(4));
    } else if (size_t at = t.find("TX="); at != std::string_view::npos) {
      y.textWidth = y.textHeight = number(t.substr(at + 3));
    } else if (t.find("TW=") != std::string_view::npos || t.find("TH=") != std::string_view::npos) {
      if (size_t w = t.find("TW="); w != std::string_view::npos) y.textWidth = number(t.substr(w + 3));
      if (size_t h = t.find("TH="); h != std::string_view::npos) y.textHeight = number(t.substr(h + 3));
    } else {
      y.textWidth = y.textHeight = number(t);
    }
    // Only positive sizes are switched on; a text without a readable number gives 0 and adds
    // neither switch nor type guess.
    if (y.textHeight > 0) sw().textHeightOn = 1, guessType(FEATURE_TYPE_Text);
    if (y.textWidth > 0) sw().textWidthOn = 1, guessType(FEATURE_TYPE_Text);
  }

  // Takes three notations: "X=2 Y=3" with keys in either case, "2x3x4" by position, and a single
  // number for all axes. The keyed form is tested first because a lower-case "x=2" would otherwise
  // be split at its x.
  void cellScale(std::string_view t) {
    QVLIB_ELEMENTSYMBOLOGY& y = sy();
    double* axis[3] = {&y.scale.x, &y.scale.y, &y.scale.z};
    char* range[3] = {op->scaleXRange, op->scaleYRange, op->scaleZRange};
    int32_t* rangeOn[3] = {&sw().scaleXRangeOn, &sw().scaleYRangeOn, &sw().scaleZRangeOn};
    // Sets one axis from its part of the text, with the range stored when the part has one, as in
    // "2 [1-3]". The range buffers are written as 256 bytes each.
    auto one = [&](int a, std::string_view part) {
      std::string v;
      part = fileCSV::trimmed(part);
      if (valueAndRange(part, v, range[a], 256, *rangeOn[a])) *axis[a] = number(v);
      else *axis[a] = number(part);
    };
    const char* keys[3] = {"X=", "Y=", "Z="};
    bool keyed = false;
    for (int a = 0; a < 3; ++a)
      if (findNoCase(t, keys[a]) != std::string_view::npos) keyed = true;
    if (keyed) {
      for (int a = 0; a < 3; ++a) {
        size_t at = findNoCase(t, keys[a]);
        if (at == std::string_view::npos) continue;
        std::string_view rest = t.substr(at + 2);
        size_t end = std::string_view::npos;
        // The value ends at the nearest key that follows, whichever axis it names, so the keys may
        // come in any order: in "Y=3 X=2" the Y part is cut before X=.
        for (int b = 0; b < 3; ++b) {
          size_t k = findNoCase(rest, keys[b]);
          if (k != std::string_view::npos) end = std::min(end, k);
        }
        one(a, rest.substr(0, end));
      }
    } else if (t.find('x') != std::string_view::npos) {
      size_t i = 0;
      // Axes not given keep their value: "2x3" sets x and y only, and in a freshly zeroed record z
      // stays 0, so its switch stays off below.
      for (int a = 0; a < 3 && i <= t.size(); ++a) {
        size_t x = t.find('x', i);
        one(a, t.substr(i, x == std::string_view::npos ? t.npos : x - i));
        if (x == std::string_view::npos) break;
        i = x + 1;
      }
    } else {
      y.scale.x = y.scale.y = y.scale.z = number(t);
    }
    int32_t* on[3] = {&sw().scaleXOn, &sw().scaleYOn, &sw().scaleZOn};
    for (int a = 0; a < 3; ++a)
      if (*axis[a] > 0) *on[a] = 1, guessType(FEATURE_TYPE_Cell);
  }

  void featureType(std::string_view t) {
    std::string v, r;
    // "17 [15-17]" sets the feature type to 17 and accepts element types 15 to 17.
    if (fileCSV::splitValueAndRange(t, v, r)) {
      op->featureType = integer(v);
      allowTypes(sw(), r);
      noElementType = false;
      return;
    }
    auto is = [&](std::string_view p) { return startsNoCase(t, p); };
    // The prefix tests overlap, so their order decides: "Anno" must come before "A", "LEADER"
    // before "L", and "SOLID" before "S". Any text starting with T is taken as a text feature.
    if (is("T") || t == "2101" || is("Anno")) op->featureType = FEATURE_TYPE_Text;
    else if (is("C") || t == "2102" || is("Block")) op->featureType = FEATURE_TYPE_Cell;
    else if (is("DIM") || is("BEM")) op->featureType = FEATURE_TYPE_Dimension;
    else if (is("SOLID") || is("3D")) op->featureType = FEATURE_TYPE_3DObject;
    else if (is("LEADER") || is("NOTE")) op->featureType = FEATURE_TYPE_Note;
    else if (is("HATCH")) op->featureType = FEATURE_TYPE_Shape;
    else if (is("L") || t == "2103" || t == "-1") op->featureType = FEATURE_TYPE_Linear;
    else if (is("A") || is("S")) op->featureType = shapesAsLinear ? FEATURE_TYPE_Linear : FEATURE_TYPE_Shape;
    else {
      int lo, hi, members;
      bool hasRange;
      if (!numberList(t, lo, hi, members, hasRange)) {
        if (t == T::kSeparatorType) op->featureType = FEATURE_TYPE_Separator;
        return;
      }
      if (hasRange || members > 1) {
        // The first number becomes the feature type and the whole list the accepted element types:
        // "15,17" gives type 15 and accepts 15 and 17.
        op->featureType = integer(t);
        allowTypes(sw(), t);
      } else {
        const int n = integer(t);
        // Numbers from 90 up are ignored: the type and noElementType remain as they were.
        if (n >= 90) return;
        op->featureType = n <= 0 ? FEATURE_TYPE_Unknown : n;
      }
      noElementType = false;
    }
  }

  void elementType(std::string_view t) {
    std::string v, r;
    // Keeps the element type and the feature type derived from it in step.
    auto fromElement = [&](int e) {
      sy().elementType = e;
      op->featureType = featureDefaults_getFeatureTypeFromElmType(e, false, shapesAsLinear);
    };
    if (fileCSV::splitValueAndRange(t, v, r)) {
      fromElement(integer(v));
      // The value is added to the list because its range need not contain it: "17 [15-16]" accepts
      // 15, 16 and 17.
      allowTypes(sw(), r + ", " + v);
      noElementType = false;
      return;
    }
    if (t == T::kSeparatorType) {
      op->featureType = FEATURE_TYPE_Separator;
      return;
    }
    int lo, hi, members;
    bool hasRange;
    if (!numberList(t, lo, hi, members, hasRange)) return;
    if (hasRange || members > 1) {
      fromElement(integer(t));
      allowTypes(sw(), t);
    } else {
      // A single number from 1 to 89 also accepts itself as an element type. In featureType a
      // single number leaves the accepted types alone, and line() fills in the defaults when none
      // are set.
      const int n = integer(t);
      if (n >= 90) return;
      if (n <= 0) op->featureType = FEATURE_TYPE_Unknown;
      else fromElement(n), sw().allowedElementTypes[n] = 1;
    }
    noElementType = false;
  }

  // Keeps cascade and group in step while the dotted paths change from line to line. A path ending
  // in a dot opens a group and becomes the new cascade; one without it names a feature inside the
  // current group. A leading '*' marks the line as hidden.
  void cascadeColumn(std::string t) {
    if (!t.empty() && t[0] == '*') {
      flags |= FEATURE_FLAG_HiddenByUser;
      t.erase(0, 1);
    }
    // Each round goes one group up and drops one path part until the text lies under the remaining
    // path. From "1.2." to "1.3.", "1.2." is cut to "1.", which matches. An empty cascade matches
    // any text, so pop_back is not reached with an empty string.
    while (!startsNoCase(t, cascade)) {
      // Top-level records have a null parent instead of the table, hence the separate step to
      // root.
      if (group && group != root && group->parent) group = group->parent;
      else if (group != root) group = root;
      cascade.pop_back();
      size_t dot = cascade.rfind('.');
      if (dot == std::string::npos) {
        cascade.clear();
        break;
      }
      cascade.resize(dot + 1);
    }
    if (!t.empty() && t.back() == '.') {
      flags |= FEATURE_FLAG_Group;
      cascade = t;
    }
  }

  // One column text; true when it counts as an attribute of a feature.
  bool applyColumn(int field, std::string_view raw) {
    std::string t(raw);
    const bool empty = t.empty();
    // An empty column sets nothing, except in the two type columns, where it makes the type
    // Unknown.
    if (empty && field != FILECSV_F_FeatureType && field != FILECSV_F_ElementType) return false;
    // Removes single quotes that enclose a text. Fields that may hold ranges or numbers mostly
    // work on t instead.
    const std::string plain = fileCSV::unquoted(t, "'");
    QVLIB_SYMBOLOGYSWITCHES& s = sw();
    QVLIB_ELEMENTSYMBOLOGY& y = sy();
    const bool wild = wildcardLevel != 0;
    std::string v;
    switch (field) {
      case FILECSV_F_Name: put(op->name, plain); return false;
      case FILECSV_F_Description: put(op->description, plain); return false;
      case FILECSV_F_Level:
        s.levelOn = 1;
        // Stored as written first; the cases below replace it only when they find something
        // better.
        put(y.levelName, t);
        if (rangeInValue[kLevel] && valueAndRange(t, v, op->levelRange, sizeof op->levelRange, s.levelRangeOn)) {
          // What the exporter writes for a level with its range comes back as both.
          put(y.levelName, v);
        } else if (!wild && rangeInValue[kLevel]) {
          // A list such as "1,3-5" is kept both as the level name and as its range.
          if (!isAlnum(t)) {
            put(op->levelRange, t);
            s.levelRangeOn = 1;
            rangesOn();
          } else if (int lo, hi, m; [&] { bool r; return numberList(t, lo, hi, m, r) && m == 1 && !r; }()) {
            char name[1024] = {};
            if (qvLevel_getNameFromLevelCodeA(name, LevelCode(integer(t)), mdlModelRef_getActive(), false, false) == 0 &&
                name[0])
              put(y.levelName, name);
          }
        }
        return true;
      case FILECSV_F_Colour:
      case FILECSV_F_Weight: {
        const bool colour = field == FILECSV_F_Colour;
        std::string value = t;
        char* range = colour ? op->colourRange : op->weightRange;
        int32_t& rangeOn = colour ? s.colourRangeOn : s.weightRangeOn;
        const bool inValue = rangeInValue[colour ? kColour : kWeight];
        if ((colour ? wild : !wild) && inValue) {
          if (!valueAndRange(t, value, range, 256, rangeOn)) {
            int lo, hi, m;
            bool r;
            // Needs two different ends, so a single number is a value and not a range. On this
            // path value is still the whole list when it goes to the conversion below.
            if (numberList(t, lo, hi, m, r) && lo < hi) {
              // The cast restores the array type put needs; it requires both range buffers to be
              // 256 bytes long.
              put(*reinterpret_cast<char(*)[256]>(range), t);
              rangeOn = 1;
              rangesOn();
            }
          }
        }
        std::u16string w = wide(value);
        if (colour) {
          RgbColorDef rgb{};
          // Fills the colour number and the RGB together, so the two fields agree.
          qvSymb_getColourFromString(&y.colour, &rgb, w.c_str());
          y.rgb[0] = rgb.red, y.rgb[1] = rgb.green, y.rgb[2] = rgb.blue;
          s.colourOn = 1;
        } else {
          qvSymb_getWeightFromString(&y.weight, w.c_str());
          s.weightOn = 1;
        }
        return true;
      }
      case FILECSV_F_LineStyle:
        s.styleOn = 1;
        put(y.lineStyle, t);
        if (rangeInValue[kStyle] && valueAndRange(t, v, op->styleRange, sizeof op->styleRange, s.styleRangeOn)) {
          put(y.lineStyle, v);
        } else if (!wild && rangeInValue[kStyle]) {
          int lo, hi, m;
          bool r;
          if (!isAlnum(t)) {
            put(op->styleRange, t);
            s.styleRangeOn = 1;
            rangesOn();
          } else if (!numberList(t, lo, hi, m, r)) {
            char b[QVSYMB_VALUE_SIZE + 8] = {};
            qvSymb_getStyleAsStringA(b, t.c_str());
            put(y.lineStyle, b);
          }
        }
        return true;
      case FILECSV_F_TextStyle:
      case FILECSV_F_DimStyle: {
        const bool text = field == FILECSV_F_TextStyle;
        const bool inValue = rangeInValue[text ? kTextStyle : kDimStyle];
        char* range = text ? op->textStyleRange : op->dimStyleRange;
        int32_t& rangeOn = text ? s.textStyleRangeOn : s.dimStyleRangeOn;
        std::string name;
        // The body is empty because valueAndRange has already stored the name, the range and the
        // switches.
        if (inValue && valueAndRange(t, name, range, 256, rangeOn)) {
        } else if (!wild || inValue) {
          name = t;
          const bool takeRange = text ? (!inValue && !isAlnum(t)) : (inValue && !isAlnum(t));
          if (takeRange) {
            rt::setText(range, 256, t.c_str());
            rangeOn = 1;
            rangesOn();
          }
        } else if (!valueAndRange(t, name, range, 256, rangeOn)) {
          // For "Notes,Titles" the name becomes Notes, the first entry, and the range keeps the
          // whole list.
          size_t comma = t.find(',');
          if (comma != std::string::npos) {
            name = fileCSV::trimmed(std::string_view(t).substr(0, comma));
            rt::setText(range, 256, t.c_str());
            rangeOn = 1;
            rangesOn();
          } else {
            name = fileCSV::trimmed(t);
          }
        }
        if (text) put(y.textStyleName, name);
        else put(y.dimStyleName, name);
        // The text "[A,B]" has a range but an empty name: the range is on and the style itself
        // stays off.
        if (!name.empty()) {
          (text ? s.textStyleOn : s.dimStyleOn) = 1;
          guessType(text ? FEATURE_TYPE_Text : FEATURE_TYPE_Dimension);
        }
        return true;
      }
      case FILECSV_F_TextScale: textScale(t); return true;
      case FILECSV_F_TextWidth:
      case FILECSV_F_TextHeight: {
        const bool width = field == FILECSV_F_TextWidth;
        char* range = width ? op->textWidthRange : op->textHeightRange;
        int32_t& rangeOn = width ? s.textWidthRangeOn : s.textHeightRangeOn;
        // Stays the whole text when there is no bracket. For "2-4" number() then reads 2 as the
        // size while the range keeps "2-4".
        std::string value = t;
        if (!valueAndRange(t, value, range, 256, rangeOn)) {
          int lo, hi, m;
          bool r;
          if (numberList(t, lo, hi, m, r)) {
            rt::setText(range, 256, t.c_str());
            rangeOn = 1;
            rangesOn();
          }
        }
        (width ? y.textWidth : y.textHeight) = number(value);
        (width ? s.textWidthOn : s.textHeightOn) = 1;
        guessType(FEATURE_TYPE_Text);
        return true;
      }
      case FILECSV_F_Font: {
        std::string name;
        if (rangeInValue[kFont] && valueAndRange(t, name, op->fontRange, sizeof op->fontRange, s.fontRangeOn)) {
        } else if (!wild || rangeInValue[kFont]) {
          name = t;
          if (rangeInValue[kFont] && !isAlnum(t)) {
            put(op->fontRange, t);
            s.fontRangeOn = 1;
            rangesOn();
          }
        } else {
          std::string value;
          int lo, hi, m;
          bool r;
          if (valueAndRange(t, value, op->fontRange, sizeof op->fontRange, s.fontRangeOn)) {
            char b[QVSYMB_FONTNAME_SIZE] = {};
            std::u16string w = wide(value);
            comSymb_getFontFromString(nullptr, b, w.c_str(), nullptr);
            name = b;
          } else if (numberList(t, lo, hi, m, r)) {
            // The lowest number of the list is turned into a font name: "3-7" stores the name of
            // font 3 and keeps "3-7" as the range.
            char b[QVSYMB_FONTNAME_SIZE] = {};
            std::u16string w = wide(std::to_string(lo));
            comSymb_getFontFromString(nullptr, b, w.c_str(), nullptr);
            name = b;
            if (lo < hi) {
              put(op->fontRange, t);
              s.fontRangeOn = 1;
              rangesOn();
            }
          } else {
            name = t;
          }
        }
        put(y.fontName, name);
        if (!name.empty()) s.fontOn = 1, guessType(FEATURE_TYPE_Text);
        return true;
      }
      case FILECSV_F_Justification: {
        std::u16string w = wide(plain);
        int just = qvText_getJustFromString(w.c_str());
        // A text that is no known justification name is read as the number itself.
        y.textJustification = just >= 0 ? just : integer(t);
        s.textJustOn = 1;
        guessType(FEATURE_TYPE_Text);
        return true;
      }
      case FILECSV_F_LineSpacing:
        s.lineSpacingOn = 1;
        y.lineSpacing = number(t);
        guessType(FEATURE_TYPE_Text);
        return true;
      case FILECSV_F_CellName:
        put(y.cellName, plain.substr(0, 511));
        // Tests the stored field, so a text that is empty once its quotes are removed switches
        // nothing on.
        if (y.cellName[0]) s.cellNameOn = 1, guessType(FEATURE_TYPE_Cell);
        return true;
      case FILECSV_F_CellScale: cellScale(t); return true;
      case FILECSV_F_CellLibrary:
        put(y.cellLibrary, plain);
        if (y.cellLibrary[0]) s.cellLibraryOn = 1, guessType(FEATURE_TYPE_Cell);
        return true;
      case FILECSV_F_FeatureType:
        if (empty) op->featureType = FEATURE_TYPE_Unknown;
        else featureType(plain);
        return false;
      case FILECSV_F_GraphicGroup:
        s.graphicGroupOn = 1;
        y.graphicGroup = uint32_t(integer(t));
        return true;
      case FILECSV_F_FillColour: {
        std::u16string w = wide(t);
        qvSymb_getColourFromString(&y.fillColour, nullptr, w.c_str());
        // A fill colour also marks the element as filled and suggests a shape, or a linear feature
        // when shapes are treated as linear.
        y.filled = 1;
        s.fillOn = 1;
        guessType(shapesAsLinear ? FEATURE_TYPE_Linear : FEATURE_TYPE_Shape);
        return true;
      }
      case FILECSV_F_ElementType:
        if (empty) op->featureType = FEATURE_TYPE_Unknown;
        else elementType(plain);
        return false;
      // Replaces the flags instead of adding to them: the defaults and whatever earlier columns of
      // the line set, such as a cascade's group flag, are lost.
      case FILECSV_F_Flags: flags = uint32_t(integer(t)); return false;
      case FILECSV_F_Id: id = integer(t); return false;
      case FILECSV_F_ParentId: parentId = integer(t); return false;
      case FILECSV_F_Hierarchy: {
        // "12-3" gives id 12 and parent 3. The search starts at index 1 so that the minus of a
        // negative id is not taken as the divider; without a divider both numbers stay unchanged.
        size_t minus = t.find('-', 1);
        if (minus != std::string::npos) {
          id = integer(std::string_view(t).substr(0, minus));
          parentId = integer(std::string_view(t).substr(minus + 1));
        }
        return false;
      }
      case FILECSV_F_Keyin: setKeyin(plain); return true;
      case FILECSV_F_TagSets: put(y.tagSetNames, plain); if (y.tagSetNames[0]) s.tagSetsOn = 1; return true;
      case FILECSV_F_TagDefinitions: put(y.tagNames, plain.substr(0, 255)); if (y.tagNames[0]) s.tagsOn = 1; return true;
      case FILECSV_F_TagFeature: put(y.tagSymbology, plain.substr(0, 255)); if (y.tagSymbology[0]) s.tagSymbologyOn = 1; return true;
      case FILECSV_F_TagValues: put(y.tagValues, plain); if (y.tagValues[0]) s.tagValuesOn = 1; return true;
      case FILECSV_F_TagCount: {
        if (plain.empty()) return true;
        s.tagCountOn = 1;
        int best = -1;
        size_t length = 0;
        for (int k = 0; k < 5; ++k) {
          std::string_view op = T::kTagOperators[k];
          // The longest matching operator wins, so one that begins with a shorter operator is
          // recognised whole, whatever the table order. The count is read from what follows it.
          if (plain.compare(0, op.size(), op) == 0 && op.size() > length) best = k, length = op.size();
        }
        y.tagSetCountOperator = best < 0 ? 2 : best;
        y.tagSetCount = number(std::string_view(plain).substr(length));
        return true;
      }
      case FILECSV_F_Rgb: {
        std::string hex;
        // Blanks are dropped and at most six characters kept. Anything that does not then parse as
        // three components changes no colour, though the column still counts as an attribute.
        for (char c : t)
          if (c != ' ' && c != '\t' && hex.size() < 6) hex += c;
        unsigned r = 0, g = 0, b = 0;
        if (hex.size() == 6 && std::sscanf(hex.c_str(), T::kRgb, &r, &g, &b) == 3) {
          RgbColorDef table[256];
          if (mdlColor_getColorTable(table, nullptr) == 0) {
            long best = -1, bestDistance = 0;
            for (int i = 0; i < 256; ++i) {
              long dr = long(table[i].red) - r, dg = long(table[i].green) - g, db = long(table[i].blue) - b;
              // Picks the colour table entry with the smallest squared distance, the lower index
              // on a tie. For (10,0,0) the entry (13,4,0) has distance 9 + 16 = 25. The number
              // stored is that nearest entry, while y.rgb keeps the exact colour asked for.
              long d = dr * dr + dg * dg + db * db;
              if (best < 0 || d < bestDistance) best = i, bestDistance = d;
            }
            y.colour = int32_t(best);
            y.rgb[0] = uint8_t(r), y.rgb[1] = uint8_t(g), y.rgb[2] = uint8_t(b);
          }
        }
        return true;
      }
      case FILECSV_F_Cascade: cascadeColumn(plain); return true;
      case 35: case 36: case 37: case 38: case 39: case 40: case 41: {
        // The result is dereferenced directly, so each field number listed in this case needs its
        // entry behind rangePropertyOf.
        const RangeProperty& r = *rangePropertyOf(field);
        put(op->*r.range, t);
        s.*r.rangeOn = 1;
        rangesOn();
        return true;
      }
      case FILECSV_F_LineStyleScale:
        s.lineStyleScaleOn = 1;
        y.lineStyleScale = number(t);
        guessType(FEATURE_TYPE_Linear);
        return true;
      default: return false;
    }
  }

};

// Holds the state of one import. run() resolves the options and creates the temporary table,
// finish() walks the records and pastes the result, and line() turns one record into a feature, a
// group or nothing. An instance serves a single run, as its maps and flags are not reset.
struct Importer {
  // Held by reference, so the options must outlive the importer.
  FileCSVImportOptions const& opt;
  std::string sep, qual, comment, skip;
  bool fixed = false;
  // Describe the column layout and are set once in run(). A parent is looked up by id only when
  // both ids and parents are true; otherwise features go under the current group.
  bool nameColumn = false, guessing = true, ids = false, parents = false;
  bool rangeInValue[kRangePropCount];
  bool shapesAsLinear = false;
  double uors = 1;

  QVLIB_SYMBOLOGYFEATURE* root = nullptr;   // the temporary table
  QVLIB_SYMBOLOGYFEATURE* group = nullptr;  // the current group
  std::string cascade;
  // The last child of each parent, which spares walking the siblings for each new record.
  std::unordered_map<QVLIB_SYMBOLOGYFEATURE*, QVLIB_SYMBOLOGYFEATURE*> lastChild;
  // Ids read from the file, with 0 entered for the table. A repeated id points to the latest
  // record that used it.
  std::unordered_map<int, QVLIB_SYMBOLOGYFEATURE*> byId;

  // Per line.
  QVLIB_SYMBOLOGYFEATURE* rec = nullptr;  // the line's record, built in place
  QVLIB_SYMBOLOGYDIALOG* op = nullptr;
  uint32_t flags = 0;
  int id = 0, parentId = 0;
  bool noElementType = true;

  explicit Importer(FileCSVImportOptions const& options) : opt(options) {}

  // Links a new record as the last child of parent in the temporary tree.
  void link(QVLIB_SYMBOLOGYFEATURE* parent, QVLIB_SYMBOLOGYFEATURE* r) {
    // Top-level records get a null parent, not the table. This is why line() can replace the table
    // without visiting its children.
    r->parent = parent == root ? nullptr : parent;
    QVLIB_SYMBOLOGYFEATURE*& last = lastChild[parent];
    // Reached once per parent as a rule: the existing children are walked and the end found is
    // then remembered.
    if (!last) {
      last = parent->firstChild;
      while (last && last->next) last = last->next;
    }
    r->prev = last;
    r->next = nullptr;
    if (last) last->next = r;
    else parent->firstChild = r;
    last = r;
  }

  // Links the line's record (which the tree owns from then on) under parent.
  QVLIB_SYMBOLOGYFEATURE* add(QVLIB_SYMBOLOGYFEATURE* parent, uint32_t recordFlags) {
    QVLIB_SYMBOLOGYFEATURE* r = rec;
    // Cleared at the hand-over, so line() allocates a new record next time and finish() does not
    // free one the tree owns.
    rec = nullptr;
    r->next = r->prev = r->firstChild = r->parent = nullptr;
    r->flags = recordFlags;
    r->reserved = 0;
    link(parent ? parent : root, r);
    r->parentId = r->parent ? r->parent->id : root->id;
    // Supplies a name where there is none or where the flags ask for an automatic one. Separators
    // may stay without a name.
    if (r->options.featureType != FEATURE_TYPE_Separator && (!r->options.name[0] || (r->flags & FEATURE_FLAG_AutoName))) {
      if (feature_isGroup(r)) {
        put(r->options.name, featureText::kUntitledGroupA);
      } else {
        char name[FEATUREDEFAULTS_NAME_WORK + 1] = {};
        featureDefaults_getNameA(r, name, false);
        put(r->options.name, name);
      }
    }
    return r;
  }

  // An unknown id falls back to the table, so a parent must appear in the file before its
  // children; otherwise they land at the top level.
  QVLIB_SYMBOLOGYFEATURE* parentById(int pid) {
    auto it = byId.find(pid);
    return it == byId.end() ? root : it->second;
  }

  void line(std::string_view text, std::vector<std::string>& columns) {
    if (!rec) rec = static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlMalloc(sizeof(QVLIB_SYMBOLOGYFEATURE)));
    if (!rec) return;
    // A record left over from a skipped line is reused, so all its old settings must go. The zeros
    // also keep each switch off until a column turns it on.
    std::memset(rec, 0, sizeof *rec);
    op = &rec->options;
    op->featureType = FEATURE_TYPE_Linear;
    flags = opt.defaultFlags;
    noElementType = true;
    int attributes = 0;
    std::string last;
    // The comment is cut off before the columns are split. A line that starts with the mark
    // becomes empty, yields no columns and is dropped further down.
    if (!comment.empty()) {
      size_t at = text.find(comment);
      if (at != std::string_view::npos) text = text.substr(0, at);
    }
    split(text, columns);
    int firstField = -1;
    for (size_t i = 0; i < columns.size() && int(i) < opt.columnCount; ++i) {
      const int field = opt.fields[i];
      if (i == 0) firstField = field;
      last = columns[i].substr(0, 255);
      // Initialised by position, so the order must follow the members of FileCSVAttributeState.
      // The pointers lead back to this importer, which is how a column changes the flags, the ids,
      // the cascade and the current group.
      FileCSVAttributeState state{op, root, &cascade, &group, &flags, guessing, &id, &parentId, &noElementType,
                                  opt.wildcardLevel, {}};
      std::copy(std::begin(rangeInValue), std::end(rangeInValue), state.rangeInValue);
      if (fileCSV_importReadAttribute(&state, field, columns[i].c_str())) ++attributes;
    }
    const bool hasName = op->name[0] != 0;
    QVLIB_SYMBOLOGYFEATURE& built = *rec;
    built.flags = flags;
    feature_setDefaultOptions(&built, false, !hasName, false, op->keyinScript[0] == 0, false, noElementType);
    // A type given as a bare number leaves the accepted element types empty, and such a feature
    // would match no element: it accepts its type's default element types.
    const int type = built.options.featureType;
    if (type != FEATURE_TYPE_Unknown && type != FEATURE_TYPE_Separator &&
        featureTypeMask_isEmpty(built.options.switches.allowedElementTypes))
      featureDefaults_setElmTypeMask(&built.options, type, shapesAsLinear);
    if (!hasName) built.flags |= FEATURE_FLAG_AutoName;
    // Taken after the defaults and the automatic-name flag are applied; add() writes these flags
    // over those of the record.
    uint32_t lineFlags = built.flags;

    // Nothing was recognised. The record stays in rec for the next line, or is freed by finish().
    if (!hasName && attributes == 0) return;
    bool header = hasName && attributes == 0;
    // A line with one attribute text and no name is read as a title. With the columns Level and
    // Name, a line holding just "Walls" puts that word in the level column, and it becomes the
    // name of a group. The automatic-name flag is cleared so that add() does not replace it.
    if (!hasName && attributes == 1 && nameColumn && !last.empty() && firstField != FILECSV_F_Name) {
      put(built.options.name, last);
      lineFlags &= ~FEATURE_FLAG_AutoName;
      header = true;
    }
    QVLIB_SYMBOLOGYFEATURE* added = nullptr;
    const bool idsAndParents = ids && parents;
    if (!header) {
      QVLIB_SYMBOLOGYFEATURE* parent = idsAndParents ? parentById(parentId) : group;
      added = add(parent, lineFlags);
      if (added && idsAndParents) {
        added->id = id;
        byId[id] = added;
      }
    } else if (idsAndParents) {
      // Id 0 stands for the table, so a name-only line with another id is a group under its
      // parent.
      if (id != 0) {
        added = add(parentById(parentId), lineFlags | FEATURE_FLAG_Group);
        if (added) added->id = id, byId[id] = added;
      } else {
        // The line describes the table itself.
        QVLIB_SYMBOLOGYFEATURE* old = root;
        QVLIB_SYMBOLOGYFEATURE* r = rec;
        rec = nullptr;
        r->flags = lineFlags | FEATURE_FLAG_Group;
        r->next = r->prev = r->parent = nullptr;
        // The new record takes over the children, the last-child entry and each id that led to the
        // old table before that one is freed. Skipping one of these would leave a pointer to freed
        // memory.
        r->firstChild = old->firstChild;
        r->id = r->parentId = 0;
        r->reserved = 0;
        lastChild[r] = lastChild[old];
        lastChild.erase(old);
        for (auto& [key, value] : byId)
          if (value == old) value = r;
        old->firstChild = nullptr;
        dlmSystem_mdlFree(old);
        root = r;
        byId[0] = r;
        if (group == old) group = r;
        added = r;
      }
    } else if (cascade.empty()) {
      // Headers given by name alone do not nest: each one opens a new top-level group, and the
      // feature lines after it go into that group.
      group = root;
      added = add(root, lineFlags | FEATURE_FLAG_Group);
    }
    // Applies to lines of both kinds: a line whose cascade column ends in a dot arrives as a
    // feature with the group flag and becomes the current group here.
    if (added && feature_isGroup(added)) group = added;
  }

  void split(std::string_view text, std::vector<std::string>& columns) {
    columns.clear();
    if (fixed) {
      size_t at = 0;
      for (int i = 0; i < opt.columnCount && at < text.size(); ++i) {
        // A width covers one character more than is read: width 5 takes four characters and moves
        // on by five. Widths of zero or less count as 1, which gives an empty column and still
        // moves forward.
        const size_t w = opt.widths[i] > 0 ? size_t(opt.widths[i]) : 1;
        std::string col(text.substr(at, w - 1));
        at += w;
        std::string kept;
        for (char c : col)
          if (skip.find(c) == std::string::npos) kept += c;
        size_t end = kept.find_last_not_of(' ');
        kept.resize(end == std::string::npos ? 0 : end + 1);
        columns.push_back(fileCSV::unquoted(kept, qual));
      }
      return;
    }
    const char q = qual.empty() ? '\0' : qual[0];
    size_t i = 0;
    // Blanks before a column are skipped unless they belong to the separator. With a tab as
    // separator, two tabs in a row therefore still yield the empty column between them.
    while (i <= text.size() && int(columns.size()) < opt.columnCount) {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\t') && sep.find(text[i]) == std::string::npos) ++i;
      if (i >= text.size()) {
        // A line ending in its separator has no column after it.
        break;
      }
      std::string col;
      bool quoted = false;
      if (q && text[i] == q) {
        quoted = true;
        ++i;
        while (i < text.size()) {
          if (text[i] == q) {
            // A doubled qualifier stands for one in the text; a single one closes the column.
            if (i + 1 < text.size() && text[i + 1] == q) {
              col += q;
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          col += text[i++];
        }
      }
      // The search starts behind the closing qualifier, so separators inside the quotes are plain
      // text. Anything between that qualifier and the separator is trimmed and appended to the
      // column.
      size_t end = sep.empty() ? text.npos : text.find(sep, i);
      std::string_view rest = text.substr(i, end == text.npos ? text.npos : end - i);
      col.append(quoted ? fileCSV::trimmed(rest) : rest);
      std::string kept;
      for (char c : col)
        if (skip.find(c) == std::string::npos) kept += c;
      // Blanks inside quotes are kept, while an unquoted column is trimmed.
      columns.push_back(quoted ? kept : std::string(fileCSV::trimmed(kept)));
      if (end == text.npos) break;
      i = end + sep.size();
      if (i == text.size()) break;
    }
  }

  // The records of the text: lines, a quoted column running on over line breaks. A qualifier opens
  // a quoted column only at the column's start (blanks before it allowed), so an inch mark inside
  // an unquoted text ends nothing.
  template <typename F>
  void records(std::string_view text, F&& each) {
    // Fixed-width text has no quoted columns, so there each line is a record. The rule for where a
    // quoted column may start has to agree with split(), or a record would end inside a column.
    const char q = (fixed || qual.empty()) ? '\0' : qual[0];
    size_t start = 0;
    bool inQuote = false, columnStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (inQuote) {
        // A doubled qualifier is stepped over and the column stays open. Line breaks met while
        // inQuote is set do not end the record, and without a closing qualifier it runs to the end
        // of the text.
        if (c == q) {
          if (i + 1 < text.size() && text[i + 1] == q) ++i;
          else inQuote = false;
        }
        continue;
      }
      if (c == '\n') {
        size_t end = i;
        if (end > start && text[end - 1] == '\r') --end;
        each(text.substr(start, end - start));
        start = i + 1;
        columnStart = true;
      } else if (q && c == q && columnStart) {
        inQuote = true;
        columnStart = false;
      } else if (!sep.empty() && text.compare(i, sep.size(), sep) == 0) {
        // Steps to the last character of the separator; the loop's own increment then moves past
        // it.
        i += sep.size() - 1;
        columnStart = true;
      } else if (c != ' ' && c != '\t') {
        columnStart = false;
      }
    }
    // The last record when the text does not end in a line break.
    if (start < text.size()) {
      std::string_view rest = text.substr(start);
      if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
      each(rest);
    }
  }

  int run(QVLIB_SYMBOLOGYFEATURE* list, std::string_view text, int targetId, std::u16string_view tableName) {
    sep = fileCSV::separatorOf(opt.separatorLabel ? opt.separatorLabel : "");
    qual = fileCSV::qualifierOf(opt.qualifierLabel ? opt.qualifierLabel : "");
    comment = fileCSV::commentOf(opt.commentLabel ? opt.commentLabel : "");
    skip = opt.skipChars ? opt.skipChars : "";
    // Fixed width applies only when the separator is empty and widths are given, so the separator
    // has to be resolved first.
    fixed = sep.empty() && opt.widths;
    shapesAsLinear = gSettings.config.bCheckShapesaslinear != 0;
    double u = 0;
    if (DgnModelRefP model = mdlModelRef_getActive()) u = mdlModelRef_getUorPerMaster(model);
    uors = u > 0 ? u : 1;
    rangesInValueColumns(opt.fields, opt.columnCount, rangeInValue);
    for (int i = 0; i < opt.columnCount; ++i) {
      const int f = opt.fields[i];
      if (f == FILECSV_F_Name) nameColumn = true;
      // A layout with a type column turns guessing off for the whole file, even for lines where
      // that column is empty.
      if (f == FILECSV_F_FeatureType || f == FILECSV_F_ElementType) guessing = false;
      if (f == FILECSV_F_Id || f == FILECSV_F_Hierarchy) ids = true;
      if (f == FILECSV_F_ParentId || f == FILECSV_F_Hierarchy) parents = true;
    }
    std::u16string name(tableName);
    root = featureTable_createList(name.c_str());
    if (!root) return kError;
    group = root;
    // Id 0 leads to the table, which makes records with parent id 0 top-level.
    byId[0] = root;
    if (opt.codePage && std::strcmp(opt.codePage, T::kUtf8A) != 0) {
      // The locale's 8-bit code page: turned into UTF-8 once.
      std::u16string w(text.size() + 1, u'\0');
      // The text view need not end in a terminator, so it is copied before c_str() is passed on.
      std::string bytes(text);
      const int n = mdlCnv_convertMultibyteToUnicode(bytes.c_str(), int(bytes.size()), w.data(), int(w.size()));
      // The returned length is limited to the buffer, and a count of zero or less gives empty
      // text. Terminators included in the count are removed next.
      w.resize(n > 0 ? std::min(size_t(n), w.size()) : 0);
      while (!w.empty() && w.back() == u'\0') w.pop_back();
      const std::string converted = rt::toUtf8(w);
      // Called inside this block because the records are views into converted, which ends with it.
      return finish(list, converted, targetId);
    }
    return finish(list, text, targetId);
  }

  int finish(QVLIB_SYMBOLOGYFEATURE* list, std::string_view text, int targetId) {
    // The count applies to records: a quoted column spanning three lines uses up one, not three.
    long skipLines = opt.skipLines > 0 ? long(opt.skipLines) : 0;
    std::vector<std::string> columns;
    records(text, [&](std::string_view record) {
      if (skipLines > 0) {
        --skipLines;
        return;
      }
      line(record, columns);
    });
    int status = 0;
    if (root->firstChild) {
      QVLIB_SYMBOLOGYFEATURE* chain = root->firstChild;
      // Detaches the features from the temporary table before it is destroyed below, as they now
      // go to the caller's list. When no line produced a feature, the list is not touched and the
      // status is 0.
      root->firstChild = nullptr;
      for (QVLIB_SYMBOLOGYFEATURE* c = chain; c; c = c->next) c->parent = nullptr;
      status = feature_pasteChainById(list, chain, targetId, FEATURE_PASTE_After, true);
    }
    featureTable_destroyList(&root);
    // Still set when the last line read added nothing.
    if (rec) dlmSystem_mdlFree(rec);
    rec = nullptr;
    return status;
  }
};

}  // namespace

namespace fileCSV {

QV_EXPORT int importText(QVLIB_SYMBOLOGYFEATURE* list, std::string_view text, FileCSVImportOptions const& options,
                         int targetId, std::u16string_view tableName) {
  if (!list || !options.fields || options.columnCount < 0) return kError;
  return rt::guarded<int>(kError, [&] {
    // A local copy, so the column limit does not change the caller's options, and it outlives the
    // importer that refers to it.
    FileCSVImportOptions opt = options;
    if (opt.columnCount > FILECSV_MAX_COLUMNS) opt.columnCount = FILECSV_MAX_COLUMNS;
    Importer importer(opt);
    return importer.run(list, text, targetId, tableName);
  });
}

}  // namespace fileCSV

extern "C" {

QV_EXPORT bool fileCSV_importReadAttribute(FileCSVAttributeState* state, int field, const char* text) {
  if (!state || !state->options || !text) return false;
  return rt::guarded<bool>(false, [&] {
    // Ties the array in the caller's structure to the number of range properties, so adding a
    // property without enlarging it fails to compile.
    static_assert(sizeof state->rangeInValue / sizeof state->rangeInValue[0] == kRangePropCount);
    // Works on a fresh Columns for each call: the state is copied in, one column applied and the
    // state copied back. Null pointers in the state are allowed and mean that the default is used
    // and the change is not reported. The options are written in place and need no copying back.
    Columns c;
    c.op = state->options;
    if (state->lineFlags) c.flags = *state->lineFlags;
    if (state->featureId) c.id = *state->featureId;
    if (state->parentId) c.parentId = *state->parentId;
    if (state->noElementType) c.noElementType = *state->noElementType;
    if (state->cascade) c.cascade = *state->cascade;
    if (state->group) c.group = *state->group;
    c.root = state->table;
    c.guessing = state->typeGuessing;
    c.wildcardLevel = state->wildcards;
    std::copy(std::begin(state->rangeInValue), std::end(state->rangeInValue), c.rangeInValue);
    c.shapesAsLinear = gSettings.config.bCheckShapesaslinear != 0;
    const double u = mdlModelRef_getActive() ? mdlModelRef_getUorPerMaster(mdlModelRef_getActive()) : 0;
    // Without an active model, or with a factor of zero or less, lengths are left unscaled.
    c.uors = u > 0 ? u : 1;
    const bool counts = c.applyColumn(field, text);
    if (state->lineFlags) *state->lineFlags = c.flags;
    if (state->featureId) *state->featureId = c.id;
    if (state->parentId) *state->parentId = c.parentId;
    if (state->noElementType) *state->noElementType = c.noElementType;
    if (state->cascade) *state->cascade = c.cascade;
    if (state->group) *state->group = c.group;
    return counts;
  });
}

QV_EXPORT int fileCSV_importReadCSVFile(QVLIB_SYMBOLOGYFEATURE* list, WCharCP path, int columnCount,
                                        const char* separatorLabel, const char* qualifierLabel,
                                        const char* skipChars, const char* commentLabel, double skipLines,
                                        const int* fields, const int* widths, uint32_t defaultFlags,
                                        int wildcardLevel, const char* codePage) {
  if (!path || !path[0] || !list || !fields) return kError;
  return rt::guarded<int>(kError, [&] {
    std::string data;
    if (rt::readWholeFile(path, data) != 0) {
      // A file that cannot be read is reported to the user here, in addition to the error
      // returned.
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, T::kCsvNotFound, path);
      return kError;
    }
    FileCSVImportOptions opt;
    opt.columnCount = columnCount;
    opt.fields = fields;
    opt.widths = widths;
    opt.separatorLabel = separatorLabel ? separatorLabel : "";
    opt.qualifierLabel = qualifierLabel ? qualifierLabel : "";
    opt.skipChars = skipChars ? skipChars : "";
    opt.commentLabel = commentLabel ? commentLabel : "";
    opt.skipLines = skipLines;
    opt.defaultFlags = defaultFlags;
    opt.wildcardLevel = wildcardLevel;
    opt.codePage = codePage ? codePage : "";
    // The new features are pasted after the one selected in the editor, and the path serves as the
    // name of the temporary table.
    return fileCSV::importText(list, data, opt, fteDialog_getSelectedId(), path);
  });
}

}  // extern "C"
