// featureDescRead: reads a feature's full description back into an options block (see
// featureDesc.h). The report viewer rebuilds a feature this way when the feature a report row
// names is no longer in the loaded tables.
//
// The text is read item by item: a label up to a colon (or a separator or line break), then a
// value up to a line break or a separator character. The label picks a handler from one table
// (featureDescText names every label the writer writes); labels compare without regard to case,
// whole unless marked prefix, the first match winning. Items the reader does not know are
// skipped, so nothing in the text can make the call fail.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Features/descriptions/featureDescTexts.h"
#include "MicroStation/Features/tree/featureInternal.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_trim.h"
#include "qvString/qvString.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace t = featureDescText;
using featureModel::narrow;
using featureModel::widen;

namespace {

using View = std::u16string_view;

// Both limits count UTF-16 units and are applied in Reader::read after an item has been scanned
// whole. The excess is therefore dropped and never taken for the start of another item.
constexpr size_t kLabelMax = 127;
constexpr size_t kValueMax = 511;

// Folds only A to Z; other letters must match exactly, so the comparison of labels does not depend
// on a locale.
char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }
bool ieq(View a, View b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}
bool istarts(View text, View prefix) { return text.size() >= prefix.size() && ieq(text.substr(0, prefix.size()), prefix); }
// The loop bound adds rather than subtracts, because text.size() - part.size() would wrap round
// for a part longer than the text. Here such a part simply gives false.
bool icontains(View text, View part) {
  for (size_t i = 0; i + part.size() <= text.size(); ++i)
    if (ieq(text.substr(i, part.size()), part)) return true;
  return false;
}
// A line break is left out on purpose of the scan: in Reader::read it ends an item, so it may not
// be swallowed as a blank inside one.
bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }
View trim(View v) { return rt::trimmed(v, u" \t\r"); }

// Replaces both forms of the degree sign by a blank.
std::u16string noDegrees(View v) {
  // A blank rather than nothing takes the sign's place, so two numbers with only the sign between
  // them stay apart. The search resumes at the replaced position, which also finds signs that
  // follow directly.
  std::u16string out(v);
  for (View sign : {View(t::kDegreeUtf8Widened), View(t::kDegree)})
    for (size_t at = out.find(sign); at != std::u16string::npos; at = out.find(sign, at))
      out.replace(at, sign.size(), u" ");
  return out;
}

// The decimal number at the start of v (blanks before it skipped); false when there is none.
bool number(View v, double* out, size_t* used = nullptr) {
  // The index i skips blanks and j runs on through the number, so *used counts from the beginning
  // of v, leading blanks included. For " -1.5e3 mm" the result is -1500 and *used is 7. Callers
  // cut off that many characters to get at what follows. Neither output is written when the
  // function returns false.
  size_t i = 0;
  while (i < v.size() && blank(v[i])) ++i;
  std::string digits;
  size_t j = i;
  if (j < v.size() && (v[j] == u'-' || v[j] == u'+')) digits += char(v[j++]);
  // Needs at least one digit, so a lone sign or a lone point is not a number.
  bool any = false;
  while (j < v.size() && ((v[j] >= u'0' && v[j] <= u'9') || v[j] == u'.')) {
    any = any || v[j] != u'.';
    digits += char(v[j++]);
  }
  if (!any) return false;
  // The "e" belongs to the number only when a digit or a sign follows. In "5e" it stays unread and
  // counts as the text after the number.
  if (j + 1 < v.size() && (v[j] == u'e' || v[j] == u'E') &&
      ((v[j + 1] >= u'0' && v[j + 1] <= u'9') || v[j + 1] == u'-' || v[j + 1] == u'+')) {
    digits += 'e', ++j;
    if (v[j] == u'-' || v[j] == u'+') digits += char(v[j++]);
    while (j < v.size() && v[j] >= u'0' && v[j] <= u'9') digits += char(v[j++]);
  }
  *out = rt::parseLeadingDouble(digits);
  if (used) *used = j;
  return true;
}
// number writes its result only on success, so the fallback survives a text without a number.
double numberOr(View v, double fallback) {
  double d = fallback;
  number(v, &d);
  return d;
}
// Gives the number cut towards zero, so "3.9" becomes 3, and 0 when there is no number. The limits
// are tested before the conversion because converting a double that long cannot hold is undefined,
// and long has only 32 bits on Windows.
long whole(View v) {
  double d = 0;
  if (!number(v, &d)) return 0;
  if (d > 2147483647.0) return 2147483647;
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the lowest value has
  // no direct literal of that type.
  if (d < -2147483648.0) return -2147483647 - 1;
  return long(d);
}
// Reads at most eight digits, which just fill 32 bits, and stops at the first character that is
// not a hex digit. "1A2F (x)" gives 6703, so words after a checksum do no harm. Without digits the
// result is 0.
uint32_t hex(View v) {
  v = trim(v);
  uint32_t out = 0;
  for (size_t i = 0; i < v.size() && i < 8; ++i) {
    const char16_t c = v[i];
    int d = (c >= u'0' && c <= u'9') ? c - u'0' : (c >= u'a' && c <= u'f') ? c - u'a' + 10
                                                 : (c >= u'A' && c <= u'F') ? c - u'A' + 10 : -1;
    if (d < 0) break;
    out = out * 16 + uint32_t(d);
  }
  return out;
}

// The value without surrounding blanks; a value that begins with a single quote gives the text
// up to the closing quote (the whole rest when there is none).
std::u16string unquoted(View v) {
  v = trim(v);
  if (!v.empty() && v.front() == u'\'') {
    // The search begins at 1 to pass over the opening quote. For 'Walls' the closing quote is at
    // 6, so 5 characters are taken. There is no escape for a quote: one inside a name ends it.
    const size_t close = v.find(u'\'', 1);
    return std::u16string(v.substr(1, close == View::npos ? View::npos : close - 1));
  }
  return std::u16string(v);
}

// Stores wide text as 8-bit text in a field, at most maxChars bytes and never a part character.
void put(char* field, size_t size, View text, size_t maxChars) {
  std::string bytes = narrow(text);
  // One byte is kept back for the terminator. The loop then steps back while the first byte to be
  // dropped is a UTF-8 continuation byte (binary 10xxxxxx), so the cut falls between two
  // characters.
  size_t n = std::min(bytes.size(), std::min(maxChars, size - 1));
  while (n > 0 && n < bytes.size() && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
  // Clearing the whole field supplies the terminator and removes the tail of a longer text that
  // stood there before.
  std::memset(field, 0, size);
  std::memcpy(field, bytes.data(), n);
}
// The field must be a real array, because sizeof a pointer would give the pointer's size. Code
// that holds only a pointer, such as Reader::style, calls put with the size passed along.
#define PUT(field, text, max) put(field, sizeof(field), text, max)

// Numbers separated by "x", each ending at an "x" or before ",", ";", "(" or a line break;
// reading stops at the first missing number.
std::vector<std::u16string> byX(View v, size_t most) {
  // The pieces are returned as text so that a unit after the number is still there for the caller
  // to read. "2 x 3.5 (note)" gives "2" and "3.5": the "x" leads on to the next piece, the bracket
  // ends the list. A trailing "x" leaves an empty piece, which holds no number and stops the loop.
  std::vector<std::u16string> out;
  size_t i = 0;
  while (out.size() < most && i <= v.size()) {
    size_t end = v.find_first_of(u"xX,;(\n", i);
    View piece = trim(v.substr(i, end == View::npos ? View::npos : end - i));
    double d;
    if (!number(piece, &d)) break;
    out.emplace_back(piece);
    if (end == View::npos || (v[end] != u'x' && v[end] != u'X')) break;
    i = end + 1;
  }
  return out;
}

// Parts separated by sep (single and double quotes honoured), trimmed.
std::vector<View> parts(View v, char16_t sep) {
  // The loop runs one step past the end so that the last part is stored as well. An empty text
  // thus gives one empty part, and a quote that is never closed puts the whole rest into one part.
  // With a comma as sep, "3, Style: 'a,b', Weight: 2" gives three parts, since the comma inside
  // the quotes does not split.
  std::vector<View> out;
  char16_t quote = 0;
  size_t start = 0;
  for (size_t i = 0; i <= v.size(); ++i) {
    if (i < v.size() && quote) {
      if (v[i] == quote) quote = 0;
      continue;
    }
    if (i < v.size() && (v[i] == u'\'' || v[i] == u'"')) {
      quote = v[i];
      continue;
    }
    if (i == v.size() || v[i] == sep) {
      out.push_back(trim(v.substr(start, i - start)));
      start = i + 1;
    }
  }
  return out;
}
// A part "label: value" recognised by the beginning of its label; the value, or false.
bool labelled(View part, View label, View* value) {
  // Only the beginning of the part is compared, so the label may carry further words before its
  // colon. *value is written only on success.
  if (!istarts(part, label)) return false;
  const size_t colon = part.find(u':');
  if (colon == View::npos) return false;
  *value = trim(part.substr(colon + 1));
  return true;
}

// "in cell library" or "in library", an optional colon, a blank and the file in single quotes
// (to the end without a closing quote); false when rest holds no such clause.
bool libraryClause(View rest, std::u16string* file) {
  // The file is written only when the whole clause is there, so callers can switch on the library
  // test by the result alone. "in library: 'a.cel'" gives a.cel, with or without the colon.
  rest = trim(rest);
  size_t n = 0;
  if (istarts(rest, t::kInCellLibrary)) n = std::char_traits<char16_t>::length(t::kInCellLibrary);
  else if (istarts(rest, t::kInLibrary)) n = std::char_traits<char16_t>::length(t::kInLibrary);
  else return false;
  rest.remove_prefix(n);
  if (!rest.empty() && rest.front() == u':') rest.remove_prefix(1);
  rest = trim(rest);
  if (rest.empty() || rest.front() != u'\'') return false;
  *file = unquoted(rest);
  return true;
}

// The position in the list is the code stored in the options block, so the order of the word lists
// must not change. A null entry marks a code without a word and is passed over. The result is -1
// for an unknown word, which most callers answer by leaving the test off.
template <size_t N>
int wordIndex(View w, const char16_t* const (&words)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (words[i] && ieq(trim(w), words[i])) return int(i);
  return -1;
}

// Carries one reading from its first item to its last. It writes straight into the caller's
// options block, with sw and sy as short names for two parts of it; both are bound from o, so o
// must stay declared before them. setCellType changes on the way: an item that names the type
// outright clears it, and cell items read later then leave the feature type alone.
struct Reader {
  QVLIB_SYMBOLOGYDIALOG& o;
  std::u16string sep;
  bool setCellType;
  // Separates the sub-items within one value. It must not be a character that ends the value, or
  // the sub-items would arrive as items of their own.
  char16_t inner = u',';
  bool shapesAsLinear = gSettings.config.bCheckShapesaslinear != 0;
  QVLIB_SYMBOLOGYSWITCHES& sw = o.switches;
  QVLIB_ELEMENTSYMBOLOGY& sy = o.symbology;

  // Called by the items that make sense only for cells. It does nothing once an element type or
  // feature type item has cleared setCellType.
  void cellType() {
    if (setCellType) o.featureType = FEATURE_TYPE_Cell;
  }
  void typeMask() {
    // The feature type has to be derived first, because the mask is built from it.
    o.featureType = feature_getFeatureType(sy.elementType, true);
    featureDefaults_setElmTypeMask(&o, o.featureType, shapesAsLinear);
  }
  static int32_t colourOf(View w, int32_t old) {
    // The parser starts from the old value, so a text it leaves unanswered keeps the colour
    // already in the block. The RGB result is required by the call and not used here.
    int32_t c = old;
    RgbColorDef rgb{};
    qvSymb_getColourFromString(&c, &rgb, std::u16string(trim(w)).c_str());
    return c;
  }
  static int32_t weightOf(View w, int32_t old) {
    int32_t v = old;
    qvSymb_getWeightFromString(&v, std::u16string(trim(w)).c_str());
    return v;
  }
  void style(View w, char* field, size_t size) {
    // The parser gets a roomy buffer of its own, and put then limits the name to 63 bytes and to
    // the size of the field.
    char name[512] = {};
    qvSymb_getStyleNameFromStringExt(name, narrow(unquoted(w)).c_str());
    put(field, size, widen(name), 63);
  }
  bool distance(View w, double* out, bool master) {
    // Parses into a local, so *out keeps its value when the text is not a distance. Callers rely
    // on the result before they read *out.
    double d = 0;
    if (qvString_toUors(&d, std::u16string(trim(w)).c_str(), master) != 0) return false;
    *out = d;
    return true;
  }
  // A colour followed by Style and Weight sub-items in either order.
  struct Triple {
    bool colour = false, style = false, weight = false;
    int32_t colourValue = 0, weightValue = 0;
    std::u16string styleText;
  };
  Triple colourTriple(View w) const {
    Triple out;
    // The first part is the colour, and without one nothing is read. Then Weight and Style are
    // accepted once each, in either order, and the first part that is neither, or a repeat, ends
    // the reading. "3, Weight: 5" sets colour and weight and leaves style false, so the caller
    // does not switch on the style test.
    const std::vector<View> p = parts(w, inner);
    if (p.empty() || p[0].empty()) return out;
    out.colour = true, out.colourValue = colourOf(p[0], 0);
    for (size_t i = 1; i < p.size(); ++i) {
      View v;
      if (!out.weight && labelled(p[i], t::kWeight, &v)) out.weight = true, out.weightValue = weightOf(v, 0);
      else if (!out.style && labelled(p[i], t::kStyle, &v)) out.style = true, out.styleText = v;
      else break;
    }
    return out;
  }
  void fit(View w) {
    sw.termOrientOn = 1;
    int v = wordIndex(w, t::kFitWords);
    // A second word for code 0, tried only when the list has no match.
    if (v < 0 && ieq(trim(w), t::kFitAutomatic)) v = 0;
    if (v >= 0) sy.dimFitOption = v;
  }
  void spacing(View w) {
    // The locals begin with the block's values, so whichever number pair does not find is written
    // back unchanged.
    double a = sy.hatchSpacing1, b = sy.hatchSpacing2;
    pair(w, sw.patternDeltaOn, &a, &b);
    sy.hatchSpacing1 = a, sy.hatchSpacing2 = b;
  }
  void angle(View w) {
    double a = sy.hatchAngle1, b = sy.hatchAngle2;
    pair(w, sw.patternAngleOn, &a, &b);
    sy.hatchAngle1 = a, sy.hatchAngle2 = b;
  }

  // ---- value-less items and the leading cell text ----
  void any(View label, View value) {
    // Both callers have checked that the label begins with kAny, so the cut is within its length.
    // What remains names a cell kind and may end with a library clause.
    View words = trim(label.substr(std::char_traits<char16_t>::length(t::kAny)));
    int type = sy.elementType;
    comSymb_readElmTypeFromName(&type, narrow(words).c_str());
    sy.elementType = type;
    // What one word does to the block: cellKind is the code for graphicCell, flag is added to
    // cellFlags, and kindOn tells whether the kind itself becomes a test. A marker cell, for
    // example, sets its flag and leaves graphicCell and cellKindOn as they were.
    struct Kind {
      const char16_t* word;
      int cellKind;  // -1 unchanged
      uint32_t flag;
      bool kindOn;
    };
    static const Kind kinds[] = {
        {t::kPointCell, 0, 0, true},           {t::kGraphicCell, 1, 0, true},
        {t::kOrphanCell, 1, QVSYMB_CELL_ORPHAN, false}, {t::kMarkerCell, -1, QVSYMB_CELL_MARKER, false},
        {t::kWatermark, -1, QVSYMB_CELL_WATERMARK, false}, {t::k3DObject, -1, QVSYMB_CELL_3D, false},
        {t::kSmartSolid, -1, QVSYMB_CELL_3D, false},    {t::kNoteAnnotation, -1, QVSYMB_CELL_NOTE, false},
    };
    Kind const* hit = nullptr;
    for (Kind const& k : kinds)
      if (istarts(words, k.word)) {
        hit = &k;
        break;
      }
    // Words that name none of the kinds end here as a plain cell header: no cell switch is set and
    // a library clause is not looked for.
    if (!hit) {
      sy.elementType = MSELM_TYPE_CellHeader;
      comSymb_readElmTypeName(sy.elementTypeName, MSELM_TYPE_CellHeader);
      return;
    }
    const size_t n = std::char_traits<char16_t>::length(hit->word);
    // The name is taken from the text, so it keeps the letter case in which it was written there.
    PUT(sy.elementTypeName, words.substr(0, n), 63);
    if (hit->kindOn) sw.cellKindOn = 1;
    if (hit->cellKind >= 0) sy.graphicCell = hit->cellKind;
    sy.cellFlags |= hit->flag;
    cellType();
    // In "Any ... in library: 'a.cel'" the colon has already split the item, leaving "in library"
    // in the label and the file in the value. The second call below joins them with ": " again, so
    // libraryClause sees the same form in both cases. The joined text lives only for that call,
    // which is enough because file receives a copy.
    std::u16string file;
    View rest = words.substr(n);
    // The brief form: the label ends with "in library" and the file is the value.
    const bool found = value.empty() ? libraryClause(rest, &file)
                                     : libraryClause(std::u16string(rest) + u": " + std::u16string(value), &file);
    if (found) sw.cellLibraryOn = 1, PUT(sy.cellLibrary, file, 255);
  }

  void valueless(View label) {
    if (ieq(label, t::kNoFill)) sw.fillOn = 1, sy.filled = 0;
    else if (ieq(label, t::kFilled)) sw.fillOn = 1, sy.filled = 1;
    else if (istarts(label, t::kAny)) any(label, {});
  }

  // ---- items with a value ----
  void elementType(View w) {
    // Takes three forms: a number alone, a name alone, or a name with the number in brackets. In
    // the last form the number decides the type and the name is stored as written.
    bool nameFollows = false;
    std::u16string nameItem;
    const size_t open = w.find(u'(');
    if (open == View::npos) {
      double d;
      size_t used = 0;
      // The number must fill the whole value. A name that merely begins with a digit has text left
      // after it and goes on to the lookup by name.
      if (number(w, &d, &used) && trim(w.substr(used)).empty()) {
        sy.elementType = int32_t(whole(w));
        comSymb_readElmTypeName(sy.elementTypeName, sy.elementType);
      } else {
        int type = sy.elementType;
        comSymb_readElmTypeFromName(&type, narrow(trim(w)).c_str());
        sy.elementType = type;
      }
    } else {
      PUT(sy.elementTypeName, trim(w.substr(0, open)), 63);
      const size_t close = w.find(u')', open);
      sy.elementType = int32_t(whole(w.substr(open + 1, close == View::npos ? View::npos : close - open - 1)));
      // A Name item may follow the closing bracket after a blank, still within this value, since a
      // colon does not end a value in read. In "Cell (2) Name: 'Door'" the rest is "Name: 'Door'",
      // which is split at its colon below and passed to handle like an item of its own.
      if (close != View::npos && close + 1 < w.size() && w[close + 1] == u' ') {
        View rest = trim(w.substr(close + 2));
        if (istarts(rest, t::kName)) nameFollows = true, nameItem = rest;
      }
    }
    // Must come before the name item: name calls cellType, whose Cell feature type would otherwise
    // be overwritten by the one derived here.
    typeMask();
    if (nameFollows) {
      const size_t colon = nameItem.find(u':');
      View label = trim(View(nameItem).substr(0, colon == std::u16string::npos ? nameItem.size() : colon));
      View value = colon == std::u16string::npos ? View() : trim(View(nameItem).substr(colon + 1));
      handle(label, value);
    } else {
      // Without a name the type given here is final, so cell items further on no longer change it.
      setCellType = false;
    }
  }

  void featureType(View w) {
    // Each step builds on the one before: the name gives the feature type, that gives the element
    // type, and that gives the type name. The mask is then set from the feature type.
    feature_getFeatureTypeByName(&o, narrow(trim(w)).c_str());
    sy.elementType = featureDefaults_getElmTypeFromFeatureType(o.featureType);
    comSymb_readElmTypeName(sy.elementTypeName, sy.elementType);
    featureDefaults_setElmTypeMask(&o, o.featureType, shapesAsLinear);
    setCellType = false;
  }

  void name(View w) {
    sy.elementType = MSELM_TYPE_CellHeader;
    comSymb_readElmTypeName(sy.elementTypeName, MSELM_TYPE_CellHeader);
    sw.cellNameOn = 1;
    cellType();
    if (w.empty()) return;
    // Drops the opening quote. From "'Door' in cell library 'a.cel'" the name Door is taken up to
    // the next quote, and the text after it goes to libraryClause, which yields a.cel.
    View rest = w.substr(1);
    const size_t close = rest.find(u'\'');
    if (close == View::npos) return;
    PUT(sy.cellName, rest.substr(0, close), 511);
    std::u16string file;
    if (libraryClause(rest.substr(close + 1), &file)) sw.cellLibraryOn = 1, PUT(sy.cellLibrary, file, 255);
  }

  void cellScale(View w) {
    const std::vector<std::u16string> v = byX(w, 3);
    int32_t* on[] = {&sw.scaleXOn, &sw.scaleYOn, &sw.scaleZOn};
    DPoint3d scale = sy.scale;
    double* value[] = {&scale.x, &scale.y, &scale.z};
    // Only axes that have a number are switched on. "2 x 3" sets X and Y and leaves Z's switch and
    // value as they were.
    for (size_t i = 0; i < v.size(); ++i) *on[i] = 1, *value[i] = numberOr(v[i], 0);
    sy.scale = scale;
  }
  void oneScale(int axis, View w) {
    DPoint3d scale = sy.scale;
    const double v = numberOr(w, 0);
    if (axis == 0) sw.scaleXOn = 1, scale.x = v;
    if (axis == 1) sw.scaleYOn = 1, scale.y = v;
    if (axis == 2) sw.scaleZOn = 1, scale.z = v;
    sy.scale = scale;
  }
  void rotation(View w) {
    // With the degree signs turned into blanks, the loop only has to step over blanks and commas
    // between the numbers. It takes up to three in the order X, Y, Z, and the first one missing
    // ends it, leaving the remaining axes unchanged.
    const std::u16string text = noDegrees(w.substr(0, w.find(u'\n')));
    View v(text);
    int32_t* on[] = {&sw.angleXOn, &sw.angleYOn, &sw.angleZOn};
    double angles[3] = {sy.xAngle, sy.yAngle, sy.zAngle};
    for (int i = 0; i < 3; ++i) {
      double d;
      size_t used = 0;
      if (!number(v, &d, &used)) break;
      *on[i] = 1, angles[i] = d;
      v.remove_prefix(used);
      while (!v.empty() && (blank(v.front()) || v.front() == u',')) v.remove_prefix(1);
    }
    sy.xAngle = angles[0], sy.yAngle = angles[1], sy.zAngle = angles[2];
  }
  void sizes(View w) {
    // Width comes first, then height. Each is read with its unit through distance, and goes to
    // both the text fields and the dimension text fields, so the item holds for either kind of
    // element.
    const std::vector<std::u16string> v = byX(w, 2);
    double d = 0;
    if (v.size() > 0 && distance(v[0], &d, true))
      sw.textWidthOn = sw.dimTextWidthOn = 1, sy.textWidth = sy.dimTextWidth = d;
    if (v.size() > 1 && distance(v[1], &d, true))
      sw.textHeightOn = sw.dimTextHeightOn = 1, sy.textHeight = sy.dimTextHeight = d;
  }
  bool firstDistance(View w, double* out) {
    // Cuts off a remark in brackets before parsing. Without a bracket find gives npos and the
    // whole value is used.
    const size_t open = w.find(u'(');
    return distance(w.substr(0, open), out, true);
  }
  void lineSpacing(View w) {
    const std::vector<View> p = parts(w, inner);
    double d;
    // The spacing number is what makes the item valid; without it neither the switch nor the type
    // is touched. An unknown type word leaves the type as it was.
    if (p.empty() || !number(p[0], &d)) return;
    sw.lineSpacingOn = 1, sy.lineSpacing = d;
    for (size_t i = 1; i < p.size(); ++i) {
      View v;
      if (!labelled(p[i], t::kType, &v)) continue;
      const int type = wordIndex(v, t::kSpacingTypes);
      if (type >= 0) sy.lineSpacingType = type;
    }
  }
  // Two numbers of a spacing or angle: the first, and a second after a comma.
  void pair(View w, int32_t& on, double* first, double* second) {
    // The switch goes on only with a first number, and a second is taken only after a comma. With
    // the degree signs blanked, "45, 90" style values give 45 and 90, while a single "45" leaves
    // *second alone.
    const std::u16string text = noDegrees(w);
    View v(text);
    double d;
    size_t used = 0;
    if (!number(v, &d, &used)) return;
    on = 1, *first = d;
    v.remove_prefix(used);
    const size_t comma = v.find(u',');
    if (comma != View::npos && number(v.substr(comma + 1), &d)) *second = d;
  }
  void symbol(size_t i, View w) {
    // The two arrays run in parallel, and the index is that of kSymbolLabels in the rows table. A
    // new symbol has to be added at the same place in all three.
    int32_t* on[] = {&sw.arrowSymbolOn, &sw.strokeSymbolOn, &sw.originSymbolOn, &sw.dotSymbolOn, &sw.noteSymbolOn};
    QVLIB_DIMSYMBOL* symbols[] = {&sy.dimArrowSymbol, &sy.dimStrokeSymbol, &sy.dimOriginSymbol, &sy.dimDotSymbol,
                                  &sy.dimNoteSymbol};
    // Works on a copy because the text reader can set the kind before it finds that the rest is
    // unreadable. The block receives the symbol, and the switch goes on, only after success.
    QVLIB_DIMSYMBOL s;
    std::memcpy(&s, symbols[i], sizeof s);
    const std::u16string text(w);
    if (featureText_getTerminatorSymbolFromText(&s, text.c_str()) == 0) {
      std::memcpy(symbols[i], &s, sizeof s);
      *on[i] = 1;
    }
  }

  using Handler = std::function<void(Reader&, View)>;
  // One label and what to do with its value. With prefix set, the item's label may have more words
  // after the row's label.
  struct Row {
    const char16_t* label;
    bool prefix;
    Handler handler;
  };
  static std::vector<Row> const& rows();

  void handle(View label, View value) {
    if (label.empty()) return;
    // An empty value never reaches the table, so "Level:" alone does not switch on a level test
    // with an empty name.
    if (value.empty()) {
      valueless(label);
      return;
    }
    if (istarts(label, t::kAny)) {
      any(label, value);
      return;
    }
    // The first matching row wins, so the order of the table counts: a prefix row takes every
    // label that begins with its own, including labels with a row of their own further down.
    for (Row const& r : rows())
      if (r.prefix ? istarts(label, r.label) : ieq(label, r.label)) {
        r.handler(*this, value);
        return;
      }
  }

  void read(View text) {
    // Any single character of sep ends a value; sep is a set, not a string to be matched. With ";"
    // the text "Level: 'Walls'; Weight: 2" gives Level with 'Walls' and Weight with 2. Quotes are
    // not honoured here, so a separator character inside a quoted name ends the value too.
    size_t i = 0;
    while (i < text.size()) {
      // Label: up to a colon (consumed), or before a ";" or a line break.
      const size_t start = i;
      while (i < text.size() && (blank(text[i]) || text[i] == u'\n')) ++i;
      const size_t labelStart = i;
      while (i < text.size() && text[i] != u':' && text[i] != u';' && text[i] != u'\n') ++i;
      View label = trim(text.substr(labelStart, i - labelStart));
      // Only a colon is consumed. At a line break the index stays put, so the value scan stops at
      // once with an empty value and the item goes to valueless. "Filled" on a line of its own is
      // read this way.
      if (i < text.size() && text[i] == u':') ++i;
      if (i == start) return;
      if (label.size() > kLabelMax) label = label.substr(0, kLabelMax);
      // Value: up to a line break or a separator character (consumed).
      const size_t valueStart = i;
      while (i < text.size() && text[i] != u'\n' && sep.find(text[i]) == std::u16string::npos) ++i;
      View value = trim(text.substr(valueStart, i - valueStart));
      // Steps over the character that ended the value, so the next item starts behind it.
      if (i < text.size()) ++i;
      if (value.size() > kValueMax) value = value.substr(0, kValueMax);
      handle(label, value);
    }
  }
};

std::vector<Reader::Row> const& Reader::rows() {
  using R = Reader;
  // Built at the first call and shared by all readers afterwards. The handlers therefore capture
  // nothing and get the reader they work on as an argument.
  static const std::vector<Row> table = {
      {t::kElementTypeLabel, false, [](R& r, View w) { r.elementType(w); }},
      {t::kFeatureTypeLabel, false, [](R& r, View w) { r.featureType(w); }},
      {t::kName, false, [](R& r, View w) { r.name(w); }},
      {t::kLevel, false, [](R& r, View w) { r.sw.levelOn = 1, PUT(r.sy.levelName, unquoted(w), 511); }},
      {t::kColour, false, [](R& r, View w) { r.sw.colourOn = 1, r.sy.colour = colourOf(w, r.sy.colour); }},
      {t::kStyle, false, [](R& r, View w) { r.sw.styleOn = 1, r.style(w, r.sy.lineStyle, sizeof r.sy.lineStyle); }},
      {t::kWeight, false, [](R& r, View w) { r.sw.weightOn = 1, r.sy.weight = weightOf(w, r.sy.weight); }},
      {t::kModelName, false, [](R& r, View w) { r.sw.modelNameOn = 1, PUT(r.sy.fileModelName, unquoted(w), 511); }},
      {t::kClass, false, [](R& r, View w) {
         int32_t c = r.sy.elementClass;
         r.sw.classOn = 1, qvSymb_getClassFromString(&c, std::u16string(w).c_str()), r.sy.elementClass = c;
       }},
      {t::kMemorySize, false, [](R& r, View w) { r.sw.sizeOn = r.sw.sizeIsMemory = 1, r.sy.sizeKB = numberOr(w, 0); }},
      {t::kComponentCount, false, [](R& r, View w) {
         // Memory size and component count share the switch sizeOn, and sizeIsMemory tells which
         // is meant. Of two such items in one text the later one decides.
         r.sw.sizeOn = 1, r.sw.sizeIsMemory = 0, r.sy.componentCount = numberOr(w, 0);
       }},
      {t::kLineStyleScale, false, [](R& r, View w) { r.sw.lineStyleScaleOn = 1, r.sy.lineStyleScale = numberOr(w, 0); }},
      {t::kTagSets, false, [](R& r, View w) { r.sw.tagSetsOn = 1, PUT(r.sy.tagSetNames, w, 255); }},
      {t::kTags, false, [](R& r, View w) { r.sw.tagsOn = 1, PUT(r.sy.tagNames, w, 255); }},
      {t::kTagSymbology, false, [](R& r, View w) {
         // A text with ";" in it is a longer list and gets the greater limit. It can arrive here
         // whole only when ";" is not a separator character.
         r.sw.tagSymbologyOn = 1, PUT(r.sy.tagSymbology, w, w.find(u';') != View::npos ? 511 : 255);
       }},
      {t::kCellScale, false, [](R& r, View w) { r.cellScale(w); }},
      {t::kCellScaleX, false, [](R& r, View w) { r.oneScale(0, w); }},
      {t::kCellScaleY, false, [](R& r, View w) { r.oneScale(1, w); }},
      {t::kCellScaleZ, false, [](R& r, View w) { r.oneScale(2, w); }},
      {t::kRotation, false, [](R& r, View w) { r.rotation(w); }},
      {t::kXRotation, false, [](R& r, View w) { r.sw.angleXOn = 1, r.sy.xAngle = numberOr(noDegrees(w), 0); }},
      {t::kYRotation, false, [](R& r, View w) { r.sw.angleYOn = 1, r.sy.yAngle = numberOr(noDegrees(w), 0); }},
      {t::k2DAngle, false, [](R& r, View w) {
         // The item has two meanings: with the word for normalised text it switches on the flip
         // test, otherwise it gives the Z angle.
         if (icontains(w, t::kNormalised)) r.sw.flipTextOn = 1;
         else r.sw.angleZOn = 1, r.sy.zAngle = numberOr(noDegrees(w), 0);
       }},
      {t::kType, false, [](R& r, View w) {
         // The codes 0 for a point cell and 1 for a graphic cell are the same as in the kinds
         // table of Reader::any.
         if (istarts(w, t::kPointCell)) r.sw.cellKindOn = 1, r.sy.graphicCell = 0;
         else if (istarts(w, t::kGraphicCell)) r.sw.cellKindOn = 1, r.sy.graphicCell = 1;
         r.cellType();
       }},
      {t::kDataFieldCount, false, [](R& r, View w) { r.sw.dataFieldCountOn = 1, r.sy.dataFieldCount = int32_t(whole(w)); }},
      {t::kDataFields, false, [](R& r, View w) { r.sw.dataFieldsOn = 1, PUT(r.sy.dataFields, unquoted(w), 1023); }},
      {t::kLibraryChecksum, false, [](R& r, View w) {
         r.sw.libraryChecksumOn = 1, r.sy.cellGeometryHash = hex(w);
         // Set both ways, so a checksum item without the words switches off a value left from
         // before.
         r.sw.ignoreItemTypes = icontains(w, t::kIgnoreItemTypes) ? 1 : 0;
         r.cellType();
       }},
      {t::kLevelChecksum, false, [](R& r, View w) { r.sw.levelChecksumOn = 1, r.sy.cellLevelHash = hex(w), r.cellType(); }},
      {t::kTextStyle, false, [](R& r, View w) {
         r.sw.textStyleOn = 1;
         const std::u16string name = unquoted(w);
         // Whatever wording the text uses for no style, one fixed word is stored.
         if (comSymb_textStyleIsNone(name.c_str())) PUT(r.sy.textStyleName, t::kStyleNone, 511);
         else PUT(r.sy.textStyleName, name, 511);
       }},
      {t::kFont, false, [](R& r, View w) {
         r.sw.fontOn = r.sw.dimFontOn = 1;
         PUT(r.sy.fontName, unquoted(w), 255);
         // Copies the full size of fontName, so dimFontName must not be made smaller than it.
         std::memcpy(r.sy.dimFontName, r.sy.fontName, sizeof r.sy.fontName);
       }},
      {t::kTextSize, false, [](R& r, View w) { r.sizes(w); }},
      {t::kTextScale, false, [](R& r, View w) { r.sizes(w); }},
      {t::kTextWidth, false, [](R& r, View w) {
         double d;
         if (r.firstDistance(w, &d)) r.sw.textWidthOn = 1, r.sy.textWidth = r.sy.dimTextWidth = d;
       }},
      {t::kTextHeight, false, [](R& r, View w) {
         double d;
         if (r.firstDistance(w, &d)) r.sw.textHeightOn = 1, r.sy.textHeight = r.sy.dimTextHeight = d;
       }},
      {t::kString, false, [](R& r, View w) {
         // Removes just one matching outer pair, so quotes inside the text survive: 'it's' gives
         // it's, where unquoted would stop at "it". The size test keeps a single quote character
         // from counting as both ends.
         View v = trim(w);
         if (v.size() >= 2 && (v.front() == u'\'' || v.front() == u'"') && v.back() == v.front())
           v = v.substr(1, v.size() - 2);
         r.sw.stringOn = 1, PUT(r.sy.textString, v, 255);
       }},
      {t::kSlant, false, [](R& r, View w) { r.sw.slantOn = 1, r.sy.slant = numberOr(w, 0); }},
      {t::kTextColour, false, [](R& r, View w) {
         r.sw.textColourOn = r.sw.dimTextColourOn = 1, r.sy.textColour = colourOf(w, r.sy.textColour);
         r.sy.dimTextColour = r.sy.textColour;
       }},
      {t::kLineSpacing, true, [](R& r, View w) { r.lineSpacing(w); }},
      {t::kDimStyle, false, [](R& r, View w) {
         r.sw.dimStyleOn = 1;
         const std::u16string name = unquoted(w);
         if (comSymb_dimStyleIsNone(name.c_str())) PUT(r.sy.dimStyleName, t::kStyleNone, 127);
         else PUT(r.sy.dimStyleName, name, 127);
       }},
      {t::kDimScale, false, [](R& r, View w) {
         r.sy.dimScale = numberOr(w, 0);
         // Only a scale above zero becomes a test, so a value without a number, which reads as 0,
         // switches nothing on.
         if (r.sy.dimScale > 0) r.sw.dimScaleOn = 1;
       }},
      {t::kAnnotationOverride, false, [](R& r, View w) {
         // The two fields of the same name differ: the one in sw says that the state is tested,
         // the one in sy which state is expected. "Off" is therefore a test switched on that
         // expects no override.
         r.sw.dimAnnotationScaleOn = 1;
         if (ieq(w, t::kOff)) r.sy.dimAnnotationScaleOn = 0;
         else r.sy.dimAnnotationScaleOn = 1, r.sy.dimAnnotationScale = numberOr(w, 0);
       }},
      {t::kStackOffset, false, [](R& r, View w) {
         double d;
         r.sw.stackOffsetOn = 1;
         if (r.distance(w, &d, false)) r.sy.dimStackOffset = d;
       }},
      {t::kExtensionLines, false, [](R& r, View w) {
         // Any other word leaves both the switch and the value unchanged.
         if (ieq(w, t::kEnabled)) r.sw.extensionLinesOn = 1, r.sy.dimExtensionLines = 1;
         else if (ieq(w, t::kDisabled)) r.sw.extensionLinesOn = 1, r.sy.dimExtensionLines = 0;
       }},
      {t::kExtensionColour, true, [](R& r, View w) {
         // One item can carry up to three tests, and each is switched on only if its part was
         // found. Style and weight on their own have separate rows below.
         const Triple x = r.colourTriple(w);
         if (x.colour) r.sw.extensionColourOn = 1, r.sy.dimExtensionColour = x.colourValue;
         if (x.style) r.sw.extensionStyleOn = 1, r.style(x.styleText, r.sy.dimExtensionStyle, sizeof r.sy.dimExtensionStyle);
         if (x.weight) r.sw.extensionWeightOn = 1, r.sy.dimExtensionWeight = x.weightValue;
       }},
      {t::kExtensionStyle, false, [](R& r, View w) {
         r.sw.extensionStyleOn = 1, r.style(w, r.sy.dimExtensionStyle, sizeof r.sy.dimExtensionStyle);
       }},
      {t::kExtensionWeight, false, [](R& r, View w) { r.sw.extensionWeightOn = 1, r.sy.dimExtensionWeight = weightOf(w, r.sy.dimExtensionWeight); }},
      {t::kExtensionOffset, true, [](R& r, View w) {
         const std::vector<View> p = parts(w, r.inner);
         double d;
         if (p.empty() || !number(p[0], &d)) return;
         r.sw.extensionOffsetOn = 1, r.sy.dimExtensionOffset = d;
         View v;
         // The extent may follow as a labelled second part. "2, Extension: 1" sets the offset to 2
         // and the overlap to 1, each with its own switch.
         if (p.size() > 1 && labelled(p[1], t::kExtension, &v) && number(v, &d))
           r.sw.extensionExtentOn = 1, r.sy.dimExtensionOverlap = d;
       }},
      {t::kExtensionExtent, false, [](R& r, View w) { r.sw.extensionExtentOn = 1, r.sy.dimExtensionOverlap = numberOr(w, 0); }},
      {t::kTerminators, false, [](R& r, View w) { r.fit(w); }},
      {t::kTerminatorFit, false, [](R& r, View w) { r.fit(w); }},
      {t::kArrowHead, false, [](R& r, View w) {
         r.sw.headOrientOn = 1;
         // The first two words give 0 and 1; everything else counts as 2.
         r.sy.dimArrowhead = ieq(w, t::kHeadWords[0]) ? 0 : ieq(w, t::kHeadWords[1]) ? 1 : 2;
       }},
      {t::kTermSize, false, [](R& r, View w) {
         const std::vector<std::u16string> v = byX(w, 2);
         if (v.size() > 0) r.sw.termWidthOn = 1, r.sy.dimTerminatorWidth = numberOr(v[0], 0);
         if (v.size() > 1) r.sw.termHeightOn = 1, r.sy.dimTerminatorHeight = numberOr(v[1], 0);
       }},
      {t::kTermWidth, false, [](R& r, View w) { r.sw.termWidthOn = 1, r.sy.dimTerminatorWidth = numberOr(w, 0); }},
      {t::kTermHeight, false, [](R& r, View w) { r.sw.termHeightOn = 1, r.sy.dimTerminatorHeight = numberOr(w, 0); }},
      {t::kMinLeader, false, [](R& r, View w) { r.sw.minLeaderOn = 1, r.sy.dimMinLeader = numberOr(w, 0); }},
      {t::kTermColour, true, [](R& r, View w) {
         const Triple x = r.colourTriple(w);
         if (x.colour) r.sw.termColourOn = 1, r.sy.dimTerminatorColour = x.colourValue;
         if (x.style) r.sw.termStyleOn = 1, r.style(x.styleText, r.sy.dimTerminatorStyle, sizeof r.sy.dimTerminatorStyle);
         if (x.weight) r.sw.termWeightOn = 1, r.sy.dimTerminatorWeight = x.weightValue;
       }},
      {t::kTermStyle, false, [](R& r, View w) {
         r.sw.termStyleOn = 1, r.style(w, r.sy.dimTerminatorStyle, sizeof r.sy.dimTerminatorStyle);
       }},
      {t::kTermWeight, false, [](R& r, View w) { r.sw.termWeightOn = 1, r.sy.dimTerminatorWeight = weightOf(w, r.sy.dimTerminatorWeight); }},
      {t::kSymbolLabels[0], false, [](R& r, View w) { r.symbol(0, w); }},
      {t::kSymbolLabels[1], false, [](R& r, View w) { r.symbol(1, w); }},
      {t::kSymbolLabels[2], false, [](R& r, View w) { r.symbol(2, w); }},
      {t::kSymbolLabels[3], false, [](R& r, View w) { r.symbol(3, w); }},
      {t::kSymbolLabels[4], false, [](R& r, View w) { r.symbol(4, w); }},
      {t::kTextFrame, false, [](R& r, View w) {
         const int v = wordIndex(w, t::kFrameWords);
         if (v >= 0) r.sw.textFrameOn = 1, r.sy.dimTextFrame = v;
       }},
      {t::kNotesFrame, false, [](R& r, View w) {
         int32_t n = 0;
         // The lookup returns 0 on success, and only then is the frame number stored and tested.
         if (comSymb_getMLTextFrameNumFromName(&n, std::u16string(w).c_str()) == 0)
           r.sw.notesFrameOn = 1, r.sy.dimNotesTextFrame = n;
       }},
      {t::kLeftMargin, false, [](R& r, View w) { r.sw.textMarginOn = 1, r.sy.dimTextHorizMargin = numberOr(w, 0); }},
      {t::kLowerMargin, false, [](R& r, View w) { r.sw.verticalMarginOn = 1, r.sy.dimTextVertMargin = numberOr(w, 0); }},
      {t::kTextWeight, false, [](R& r, View w) { r.sw.dimTextWeightOn = 1, r.sy.dimTextWeight = weightOf(w, r.sy.dimTextWeight); }},
      {t::kTextOrientation, false, [](R& r, View w) {
         const int v = wordIndex(w, t::kOrientWords);
         if (v >= 0) r.sw.textOrientOn = 1, r.sy.dimTextOrientation = v;
       }},
      {t::kTextLocation, false, [](R& r, View w) {
         const int v = wordIndex(w, t::kLocationWords);
         if (v >= 0) r.sw.textLocationOn = 1, r.sy.dimTextLocation = v;
       }},
      {t::kJustification, false, [](R& r, View w) {
         const int v = wordIndex(w, t::kJustWords);
         if (v >= 0) r.sw.textJustOn = 1, r.sy.dimJustification = v;
       }},
      {t::kFillColour, false, [](R& r, View w) {
         // A fill colour implies a filled element, so both tests go on and filled becomes 1, even
         // after an earlier item for no fill.
         r.sw.fillOn = r.sw.fillColourOn = 1, r.sy.filled = 1, r.sy.fillColour = colourOf(w, r.sy.fillColour);
       }},
      {t::kHatchingType, false, [](R& r, View w) {
         // Stores only the kind; no switch is set here, since spacing, angle and the other hatch
         // items have their own.
         const int v = wordIndex(w, t::kHatchKinds);
         if (v >= 0) r.sy.hatchKind = uint8_t(v);
       }},
      {t::kHatchSpacing, false, [](R& r, View w) { r.spacing(w); }},
      {t::kPatternSpacing, false, [](R& r, View w) { r.spacing(w); }},
      {t::kHatchAngle, false, [](R& r, View w) { r.angle(w); }},
      {t::kPatternAngle, false, [](R& r, View w) { r.angle(w); }},
      {t::kPatternCell, false, [](R& r, View w) { r.sw.patternCellOn = 1, PUT(r.sy.patternCellName, unquoted(w), 511); }},
      {t::kPatternScale, false, [](R& r, View w) { r.sw.patternScaleOn = 1, r.sy.patternScale = numberOr(w, 0); }},
      {t::kHatchColour, false, [](R& r, View w) { r.sw.hatchColourOn = 1, r.sy.patternColour = colourOf(w, r.sy.patternColour); }},
      {t::kHatchWeight, false, [](R& r, View w) { r.sw.hatchWeightOn = 1, r.sy.patternWeight = weightOf(w, r.sy.patternWeight); }},
      {t::kHatchStyle, false, [](R& r, View w) { r.sw.hatchStyleOn = 1, PUT(r.sy.patternStyle, unquoted(w), 511); }},
  };
  return table;
}

}  // namespace

extern "C" {

QV_EXPORT int featureText_getTerminatorSymbolFromText(QVLIB_DIMSYMBOL* symbol, WCharCP text) {
  if (!symbol || !text) return kError;
  return rt::guarded<int>(kError, [&] {
    View v = trim(View(text));
    if (ieq(v, t::kSymbolDefault)) {
      symbol->kind = 0;
      return 0;
    }
    if (istarts(v, t::kSymbolChar)) {
      // Set before the rest is checked, so a malformed text can return failure with the kind
      // already changed. Reader::symbol passes a copy for this reason.
      symbol->kind = 1;
      v = trim(v.substr(std::char_traits<char16_t>::length(t::kSymbolChar)));
      // The character in single quotes.
      if (v.size() < 3 || v[0] != u'\'' || v[2] != u'\'') return kError;
      const std::string c = narrow(v.substr(1, 1));
      // Only the first byte of the narrowed character fits the field, which is the whole character
      // for plain ASCII. "Symbol 'A' font: 3" gives 65 and font 3.
      symbol->character = c.empty() ? 0 : uint8_t(c[0]);
      v = trim(v.substr(3));
      // The word "font" ending at a colon, then the number.
      const size_t colon = v.find(u':');
      if (colon == View::npos || !ieq(trim(v.substr(0, colon)), t::kFont)) return kError;
      double d;
      // whole would return 0 for a missing number, so this test is what tells a missing font from
      // font 0.
      if (!number(v.substr(colon + 1), &d)) return kError;
      symbol->font = int32_t(whole(v.substr(colon + 1)));
      return 0;
    }
    if (istarts(v, t::kSymbolCell)) {
      v = trim(v.substr(std::char_traits<char16_t>::length(t::kSymbolCell)));
      if (v.empty() || v[0] != u'\'') return kError;
      const std::u16string name = unquoted(v);
      // The name is verified before the kind is set, so in this form a failure leaves the symbol
      // as it was.
      if (name.empty()) return kError;
      symbol->kind = 2;
      PUT(symbol->cellName, name, 511);
      return 0;
    }
    return kError;
  });
}

QV_EXPORT int featureText_getFeatureByFullDescription(QVLIB_SYMBOLOGYDIALOG* options, WCharCP text, WCharCP separator,
                                                      int, bool setCellType, bool clearFirst) {
  if (!options) return kError;
  return rt::guarded<int>(kError, [&] {
    // Clearing also switches off every test in the block. Without it the items read are added to
    // the tests already there.
    if (clearFirst) std::memset(options, 0, sizeof *options);
    // Since each character separates by itself, a blank in the separator would end values at their
    // first inner blank. That is why the reports' "; " has to be passed as ";".
    std::u16string sep = separator ? std::u16string(View(separator).substr(0, 9)) : std::u16string(u";");
    if (sep.empty()) sep = u";";
    Reader r{*options, sep, setCellType};
    // Sub-items use the character that does not end an item: ";" when items stand on lines of
    // their own, and a comma otherwise. This has to follow the rule the full description is
    // written by, or colour, style and weight in one item would not be separated.
    r.inner = sep[0] == u'\n' ? u';' : u',';
    if (text) r.read(View(text));
    return 0;
  });
}

}  // extern "C"
