// qvSymbTextConvert: symbology values as text and back (the interface is qvSymbText.h, whose
// header gives the conventions), and the drawing scale applied to a feature's size-dependent values.
#include "MicroStation/Features/symbology/qvSymbText.h"

#include <cstring>

#include "MicroStation/Common/qvSymb.h"
#include "MicroStation/Features/symbology/qvSymbInternal.h"
#include "qvColour/qvColour.h"
#include "qvLevel/qvLevel.h"
#include "qvStatus/qvStatus.h"
#include "qvText/qvText.h"
#include "host/color/mdlColor.h"
#include "host/color/mdlColorBook.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostConvert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"

using qv::kError;

namespace {

// The single spelling of the two words, used both for writing and for matching, so whatever these
// functions write is recognised again when read back.
constexpr char16_t kByLevel[] = u"ByLevel";
constexpr char16_t kByCell[] = u"ByCell";

// Folds ASCII letters only; any other character is compared exactly as it stands.
char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// Reads n characters from both sides without looking for a terminator, so the caller must know
// that both are at least that long.
bool equalNoCase(char16_t const* a, char16_t const* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// True when text begins or ends with word, ignoring case.
bool beginsOrEnds(WCharCP text, char16_t const* word) {
  if (!text) return false;
  size_t n = rt_wcslen(text), w = rt_wcslen(word);
  // Without this test text + n - w would point before the start of a short text. With "(3)
  // ByLevel", n is 11 and w is 7, so the tail compared starts at index 4 and matches.
  if (n < w) return false;
  return equalNoCase(text, word, w) || equalNoCase(text + n - w, word, w);
}

// Wide text into an 8-bit buffer of size bytes, cut to fit.
void narrow(char* out, int size, WCharCP text) {
  qvSymb::put(out, size_t(size), qvSymb::narrow(text), size_t(size) - 1);
}

// out needs room for maxChars + 1 characters, as the terminator is written after the last one
// copied. A null text gives an empty string.
void copyText(WCharP out, WCharCP text, size_t maxChars) {
  size_t n = text ? rt_wcslen(text) : 0;
  if (n > maxChars) n = maxChars;
  if (n) memcpy(out, text, n * sizeof(char16_t));
  out[n] = 0;
}

// The first word of text: leading blanks skipped, a double-quoted word taken without its quotes,
// otherwise up to the next blank; at most maxChars characters.
std::u16string firstWord(WCharCP text, size_t maxChars) {
  // A quoted word without its closing quote runs to the end of the text, and whatever follows a
  // closing quote is dropped. Null, blank and "" inputs all give an empty word, which callers test
  // for before looking up a name.
  std::u16string word;
  if (!text) return word;
  while (*text == u' ' || *text == u'\t') ++text;
  if (*text == u'"') {
    ++text;
    while (*text && *text != u'"') word.push_back(*text++);
  } else {
    while (*text && *text != u' ' && *text != u'\t') word.push_back(*text++);
  }
  // The cut comes after the word is collected, so a limit of buffer size - 1 leaves room for the
  // terminator.
  if (word.size() > maxChars) word.resize(maxChars);
  return word;
}

// Parses a whole text as a decimal integer (optional sign, blanks around allowed).
bool parseDecimal(WCharCP text, long long* value) {
  if (!text) return false;
  while (*text == u' ') ++text;
  bool neg = false;
  // The comparison uses the sign character and the increment then steps past it, so either sign is
  // consumed but only '-' negates.
  if (*text == u'-' || *text == u'+') neg = (*text++ == u'-');
  // At least one digit is required: an empty text or a lone sign is not a number.
  if (*text < u'0' || *text > u'9') return false;
  long long v = 0;
  while (*text >= u'0' && *text <= u'9') {
    v = v * 10 + (*text++ - u'0');
    // Checked after each digit, so v never gets near the 64-bit limit. The bound admits the full
    // unsigned 32-bit range, which means callers wanting a signed value must check the range
    // themselves.
    if (v > 0xFFFFFFFFll) return false;
  }
  while (*text == u' ') ++text;
  // Anything left over rejects the text, which is how "255,0,0" gets past the number test and on
  // to the RGB forms. *value is written only on success.
  if (*text) return false;
  *value = neg ? -v : v;
  return true;
}

// The leading decimal value of a text, 0 when it has none (the runtime's atoi).
int32_t leadingDecimal(WCharCP text) {
  if (!text) return 0;
  while (*text == u' ') ++text;
  // Unlike parseDecimal, this never fails: "12abc" gives 12 and "abc" gives 0.
  bool neg = false;
  if (*text == u'-' || *text == u'+') neg = (*text++ == u'-');
  long long v = 0;
  while (*text >= u'0' && *text <= u'9' && v < 0x7FFFFFFF) v = v * 10 + (*text++ - u'0');
  // The loop stops once v reaches the limit, but its last step may overshoot, so the value is
  // clamped: "9999999999" gives 2147483647, and with a minus sign -2147483647.
  if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
  return int32_t(neg ? -v : v);
}

// Returns -1 for a character that is no hexadecimal digit, which is what ends the loop in
// hexComponent.
int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  c = lower(c);
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Hexadecimal component from p up to a ':' or ')' (none read: 0).
int hexComponent(WCharCP& p) {
  // p is taken by reference and left on the first character that is not a digit, so the caller can
  // check the separator there.
  int v = 0;
  // The mask keeps only the last four digits, so a long run of digits cannot overflow the int.
  for (int d; *p && (d = hexDigit(*p)) >= 0; ++p) v = (v * 16 + d) & 0xFFFF;
  // Values above a byte saturate instead of wrapping: "1FF" is 511 and gives 255.
  return v > 255 ? 255 : v;
}

// "(RR:GG:BB)": red after "(", green after the first ":", blue after the second (0 when absent).
bool parseHexRgb(WCharCP text, RgbColorDef* rgb) {
  // text must not be null. On failure rgb may already hold a red value, so use it only when the
  // result is true.
  WCharCP p = text;
  while (*p == u' ') ++p;
  // Both the bracket and a colon are needed, so other bracketed texts such as "(3)" are turned
  // down before rgb is touched.
  if (*p != u'(' || !rt_wcschr(p, u':')) return false;
  ++p;
  rgb->red = UInt8(hexComponent(p));
  // Clearing both here supplies the missing blue: "(FF:80)" gives 255, 128, 0.
  rgb->green = rgb->blue = 0;
  // Red must end at a colon. A stray character such as the G in "(FG:00:00)" stops the digits
  // early and fails here.
  if (*p != u':') return false;
  ++p;
  rgb->green = UInt8(hexComponent(p));
  // After green nothing more is demanded: without a second colon blue stays 0, and neither the
  // closing bracket nor later text is examined.
  if (*p == u':') {
    ++p;
    rgb->blue = UInt8(hexComponent(p));
  }
  return true;
}

// "r,g,b" in decimal (a missing blue is 0).
bool parseDecimalRgb(WCharCP text, RgbColorDef* rgb) {
  // The comma tells this form from the others; a plain number has been taken by parseDecimal
  // before this is called.
  if (!rt_wcschr(text, u',')) return false;
  int v[3] = {0, 0, 0};
  WCharCP p = text;
  for (int i = 0; i < 3 && *p; ++i) {
    while (*p == u' ') ++p;
    // The remainder keeps the last five digits, so n stays far below the int limit however many
    // digits are given.
    int n = 0;
    bool any = false;
    while (*p >= u'0' && *p <= u'9') n = (n * 10 + (*p++ - u'0')) % 100000, any = true;
    while (*p == u' ') ++p;
    // Each component needs a digit and must be followed by a comma or the end, so "255,,0" and
    // "-1,0,0" fail.
    if (!any || (*p && *p != u',')) return false;
    // Components above 255 saturate: "300,20" ends as 255, 20, 0, since the loop stops at the end
    // of the text and leaves blue at its initial 0.
    v[i] = n > 255 ? 255 : n;
    if (*p == u',') ++p;
  }
  // Written only after all components passed, so a failed parse leaves rgb as it was for the
  // hexadecimal attempt that follows.
  rgb->red = UInt8(v[0]), rgb->green = UInt8(v[1]), rgb->blue = UInt8(v[2]);
  return true;
}

// Gate for the colour book lookup: only ASCII letters and blanks qualify, so a text with digits or
// punctuation is never looked up as a name.
bool allLetters(WCharCP text) {
  if (!text || !*text) return false;
  for (; *text; ++text) {
    char16_t c = lower(*text);
    if (!((c >= u'a' && c <= u'z') || c == u' ')) return false;
  }
  return true;
}

// Lets the exported functions accept a null model; the substitution happens at the time of each
// call.
DgnModelRefP orActive(DgnModelRefP model) { return model ? model : mdlModelRef_getActive(); }

// The name of a line-style number in the model's design file: the file's name for it, or the
// number for a standard style without one. False when neither applies.
bool styleName(std::u16string* name, int32_t style, DgnModelRefP model) {
  // The file's own table is asked first, so a name given there to a standard style 0..7 wins over
  // its number. Entries without a name are passed over.
  DgnFileP file = mdlModelRef_getDgnFile(orActive(model));
  if (file)
    for (auto const& entry : file->Tables().lineStyles)
      if (entry.number == style && !entry.name.empty()) {
        *name = entry.name.c_str();
        return true;
      }
  // Only standard styles fall back to their number. A custom style missing from the table leaves
  // *name alone and returns false, and callers then choose their own fallback.
  if (style >= 0 && style <= 7) {
    char16_t buf[16];
    rt_swprintf(buf, 16, u"%d", style);
    *name = buf;
    return true;
  }
  return false;
}

// The index is the class number, so the order must not change. Both class functions rely on
// exactly seven entries, 0..6.
constexpr char16_t const* kClassNames[] = {u"Primary",      u"Component", u"Construction",     u"Dimension",
                                           u"Primary Rule", u"Pattern",   u"Construction Rule"};

}  // namespace

std::string qvSymb::styleText(Int32 style, DgnModelRefP model) {
  // The two reserved numbers are sorted out before the table lookup, since they stand for words
  // and not for a style in the file.
  if (style == QVSYMB_STYLE_BYLEVEL) return qvSymb::narrow(kByLevel);
  if (style == QVSYMB_STYLE_BYCELL) return qvSymb::narrow(kByCell);
  std::u16string name;
  if (styleName(&name, style, model)) return qvSymb::narrow(name);
  // Reached for a style that is neither named nor standard: an unnamed 12 gives "12".
  return std::to_string(style);
}

extern "C" {

// Null gives false. The converters below test this before comSymb_isByCell, so a text matching
// both words counts as ByLevel.
QV_EXPORT bool comSymb_isByLevel(WCharCP text) { return beginsOrEnds(text, kByLevel); }
QV_EXPORT bool comSymb_isByCell(WCharCP text) { return beginsOrEnds(text, kByCell); }

QV_EXPORT int comSymb_getByLevelValueFromString(WCharP out, WCharCP text) {
  if (!out || !text) return kError;
  // Cleared first, so a text that does not start with "(" returns success with an empty result.
  out[0] = 0;
  if (text[0] != u'(') return 0;
  WCharCP end = rt_wcschr(text + 1, u')');
  // "(3) ByLevel" gives "3"; without a closing bracket everything after the "(" is taken. No limit
  // is applied, so out must have room for the whole bracketed part.
  size_t n = end ? size_t(end - text - 1) : rt_wcslen(text + 1);
  copyText(out, text + 1, n);
  return 0;
}

// ---- colour ----

QV_EXPORT int qvSymb_formatRgb(WCharP out, RgbColorDef const* rgb) {
  if (!out || !rgb) return kError;
  // out must offer QVSYMB_VALUE_SIZE characters, as that is the size passed on.
  rt_swprintf(out, QVSYMB_VALUE_SIZE, u"%d,%d,%d", rgb->red, rgb->green, rgb->blue);
  return 0;
}

QV_EXPORT int qvSymb_getColourAsStringExt(WCharP out, int32_t colour, RgbColorDef const* rgb, bool resolveByLevel,
                                          DgnModelRefP model, LevelId level) {
  if (!out) return kError;
  if (colour == QVSYMB_COLOUR_BYLEVEL) {
    if (!resolveByLevel) return rt_swprintf(out, QVSYMB_VALUE_SIZE, u"%s", kByLevel), 0;
    // The first output of qvLevel_getSymbology is the colour, the second the style and the third
    // the weight; the ones not wanted are passed as null.
    UInt32 levelColour = 0;
    int status = qvLevel_getSymbology(&levelColour, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      orActive(model), level);
    if (status == 0)
      rt_swprintf(out, QVSYMB_VALUE_SIZE, u"(%d) %s", int32_t(levelColour), kByLevel);
    else
      rt_swprintf(out, QVSYMB_VALUE_SIZE, u"%s", kByLevel);
    // out holds a usable text even when the lookup failed, but the failure is reported here,
    // whereas the weight and style versions return 0 in that case.
    return status;
  }
  if (colour == QVSYMB_COLOUR_BYCELL) return rt_swprintf(out, QVSYMB_VALUE_SIZE, u"%s", kByCell), 0;
  if (colour >= 0 && colour <= 255) return rt_swprintf(out, QVSYMB_VALUE_SIZE, u"%d", colour), 0;
  // An RGB supplied by the caller takes precedence over a lookup in the model.
  if (rgb) return qvSymb_formatRgb(out, rgb);
  RgbColorDef own{};
  // The test for > 255 keeps other negative values away from the unsigned cast; they drop through
  // and are written as plain numbers, so -3 gives "-3".
  if (colour > 255 && qvColour_rgbColourFromRaw(&own, UInt32(colour), orActive(model)) == 0)
    return qvSymb_formatRgb(out, &own);
  rt_swprintf(out, QVSYMB_VALUE_SIZE, u"%d", colour);
  return 0;
}

// Never resolves a level, but a true colour is still looked up, and the null model makes that the
// active one.
QV_EXPORT int qvSymb_getColourAsString(WCharP out, int32_t colour) {
  return qvSymb_getColourAsStringExt(out, colour, nullptr, false, nullptr, 0);
}

QV_EXPORT int qvSymb_getColourFromString(int32_t* colour, RgbColorDef* rgbOut, WCharCP text) {
  if (!colour || !text) return kError;
  // The words come first because a resolved text also holds a number: "(3) ByLevel" must read back
  // as -1, not 3.
  if (comSymb_isByLevel(text)) return *colour = QVSYMB_COLOUR_BYLEVEL, 0;
  if (comSymb_isByCell(text)) return *colour = QVSYMB_COLOUR_BYCELL, 0;
  long long number = 0;
  // parseDecimal accepts values up to 4294967295, hence the signed range check. The number is
  // taken unchanged, so "-2" is ByCell, and rgbOut is not written.
  if (parseDecimal(text, &number) && number >= INT32_MIN && number <= INT32_MAX)
    return *colour = int32_t(number), 0;
  RgbColorDef rgb{};
  // The decimal form is tried first. Either parser fills rgb, which is then turned into a raw
  // colour; if that fails, the colour is 0 and the host's status is returned, though rgbOut
  // already has the RGB.
  if (parseDecimalRgb(text, &rgb) || parseHexRgb(text, &rgb)) {
    if (rgbOut) *rgbOut = rgb;
    UInt32 raw = 0;
    int status = mdlColor_rawColorFromRGBColor(&raw, &rgb, nullptr);
    *colour = status == 0 ? int32_t(raw) : 0;
    return status;
  }
  if (allLetters(text)) {
    // Starts at -1 so that a book colour without a table index is recognised below and goes
    // through its RGB instead.
    Int32 index = -1;
    if (mdlColorBook_getByName(&index, &rgb, text, nullptr) == 0) {
      if (rgbOut) *rgbOut = rgb;
      if (index >= 0) return *colour = index, 0;
      UInt32 raw = 0;
      int status = mdlColor_rawColorFromRGBColor(&raw, &rgb, nullptr);
      *colour = status == 0 ? int32_t(raw) : 0;
      return status;
    }
  }
  *colour = leadingDecimal(text);
  // The colour is set even though the call fails: "12abc" leaves 12, and an unknown name leaves 0.
  return kError;
}

// ---- weight ----

QV_EXPORT int qvSymb_getWeightAsStringExt(WCharP out, int32_t weight, bool resolveByLevel, DgnModelRefP model,
                                          LevelId level) {
  if (!out) return kError;
  if (weight == QVSYMB_WEIGHT_BYLEVEL) {
    UInt32 levelWeight = 0;
    // The lookup runs only when asked for. Its failure is not reported: the text is then plain
    // "ByLevel" and the result still 0.
    if (resolveByLevel && qvLevel_getSymbology(nullptr, nullptr, &levelWeight, nullptr, nullptr, nullptr, nullptr,
                                               orActive(model), level) == 0)
      rt_swprintf(out, QVSYMB_VALUE_SIZE, u"(%d) %s", int32_t(levelWeight), kByLevel);
    else
      rt_swprintf(out, QVSYMB_VALUE_SIZE, u"%s", kByLevel);
    return 0;
  }
  if (weight == QVSYMB_WEIGHT_BYCELL) return rt_swprintf(out, QVSYMB_VALUE_SIZE, u"%s", kByCell), 0;
  rt_swprintf(out, QVSYMB_VALUE_SIZE, u"%d", weight);
  return 0;
}

QV_EXPORT int qvSymb_getWeightAsString(WCharP out, int32_t weight) {
  return qvSymb_getWeightAsStringExt(out, weight, false, nullptr, 0);
}

// Takes level before model, the reverse of qvSymb_getWeightAsStringExt, so mind the order when
// switching between the two.
QV_EXPORT int qvSymb_getWeightAsMSString(WCharP out, int32_t weight, LevelId level, DgnModelRefP model) {
  return qvSymb_getWeightAsStringExt(out, weight, true, model, level);
}

QV_EXPORT int qvSymb_getWeightFromString(int32_t* weight, WCharCP text) {
  if (!weight || !text) return kError;
  if (comSymb_isByLevel(text)) return *weight = QVSYMB_WEIGHT_BYLEVEL, 0;
  if (comSymb_isByCell(text)) return *weight = QVSYMB_WEIGHT_BYCELL, 0;
  *weight = leadingDecimal(text);
  // Any text that is not null succeeds; one without leading digits gives weight 0.
  return 0;
}

// ---- line style ----

QV_EXPORT int qvSymb_getStyleAsStringExt(WCharP out, WCharCP style, bool resolveByLevel, DgnModelRefP model,
                                         LevelId level) {
  return rt::guarded(kError, [&]() -> int {
    if (!out || !style) return kError;
    if (comSymb_isByLevel(style)) {
      Int32 number = 0;
      std::u16string name;
      // The order of the conditions matters: number is valid only after a successful level lookup,
      // and name only after styleName returns true. If any step fails the text is plain "ByLevel"
      // with result 0.
      if (resolveByLevel &&
          qvLevel_getSymbology(nullptr, &number, nullptr, nullptr, nullptr, nullptr, nullptr, orActive(model),
                               level) == 0 &&
          styleName(&name, number, model))
        rt_snwprintf(out, QVSYMB_VALUE_SIZE, u"(%s) %s", name.c_str(), kByLevel);
      else
        rt_swprintf(out, QVSYMB_VALUE_SIZE, u"%s", kByLevel);
      return 0;
    }
    if (comSymb_isByCell(style)) return rt_swprintf(out, QVSYMB_VALUE_SIZE, u"%s", kByCell), 0;
    // One less than the buffer size, since copyText adds the terminator.
    copyText(out, style, QVSYMB_VALUE_SIZE - 1);
    return 0;
  });
}

QV_EXPORT int qvSymb_getStyleAsString(WCharP out, WCharCP style) {
  return qvSymb_getStyleAsStringExt(out, style, false, nullptr, 0);
}

QV_EXPORT int qvSymb_getStyleAsStringA(char* out, const char* style) {
  return rt::guarded(kError, [&]() -> int {
    if (!out || !style) return kError;
    char16_t buf[QVSYMB_VALUE_SIZE];
    // The widened temporary lives until the end of this statement, so its pointer stays valid
    // throughout the call. Both arguments are non-null here, so buf is filled.
    qvSymb_getStyleAsString(buf, qvSymb::widen(style).c_str());
    narrow(out, QVSYMB_VALUE_SIZE, buf);
    return 0;
  });
}

QV_EXPORT int comSymb_getStyleAsMSString(char* out, const char* style, LevelId level, DgnModelRefP model) {
  return rt::guarded(kError, [&]() -> int {
    if (!out || !style) return kError;
    std::u16string text = qvSymb::widen(style);
    if (comSymb_isByLevel(text.c_str())) {
      DgnModelRefP where = orActive(model);
      Int32 number = 0;
      std::u16string name;
      // A level that is found but whose style has no name also counts as not found, and so leads
      // to the second attempt.
      bool found = qvLevel_getSymbology(nullptr, &number, nullptr, nullptr, nullptr, nullptr, nullptr, where,
                                        level) == 0 &&
                   styleName(&name, number, where);
      DgnModelRefP holder = nullptr;
      // Looks for the model that holds the level and repeats both steps there. The comparison with
      // where avoids repeating a lookup that has just failed.
      if (!found && qvLevel_getModelRefFromLevelId(level, where, &holder, true, true) == 0 && holder &&
          holder != where)
        found = qvLevel_getSymbology(nullptr, &number, nullptr, nullptr, nullptr, nullptr, nullptr, holder, level) ==
                    0 &&
                styleName(&name, number, holder);
      char16_t buf[QVSYMB_VALUE_SIZE + 8];
      if (!found)
        rt_swprintf(buf, QVSYMB_VALUE_SIZE, u"%s", kByLevel);
      else if (comSymb_isCustomLineStyleByInt(number))
        rt_snwprintf(buf, QVSYMB_VALUE_SIZE, u"%s  %s", name.c_str(), kByLevel);
      else
        rt_snwprintf(buf, QVSYMB_VALUE_SIZE, u"(%s) %s", name.c_str(), kByLevel);
      narrow(out, QVSYMB_VALUE_SIZE, buf);
      return 0;
    }
    if (comSymb_isByCell(text.c_str())) {
      strcpy(out, "ByCell");
      return 0;
    }
    // strncpy adds no terminator when style fills the count, so the next line sets it. This path
    // can use all 65 bytes of QVSYMB_MSSTYLE_SIZE, one more than the ByLevel path.
    strncpy(out, style, QVSYMB_MSSTYLE_SIZE - 1);
    out[QVSYMB_MSSTYLE_SIZE - 1] = 0;
    return 0;
  });
}

QV_EXPORT int qvSymb_getStyleFromString(int32_t* style, WCharCP text) {
  if (!style || !text) return kError;
  // As with colours, the word wins over a resolved value: "(3) ByLevel" gives the ByLevel number,
  // not 3.
  if (comSymb_isByLevel(text)) return *style = QVSYMB_STYLE_BYLEVEL, 0;
  if (comSymb_isByCell(text)) return *style = QVSYMB_STYLE_BYCELL, 0;
  *style = leadingDecimal(text);
  // A style name without leading digits also arrives here, with style 0 and success.
  return 0;
}

QV_EXPORT int qvSymb_getStyleNameFromStringExt(char* name, const char* text) {
  return rt::guarded(kError, [&]() -> int {
    if (!name || !text) return kError;
    std::u16string wide = qvSymb::widen(text);
    std::u16string word;
    WCharCP p = wide.c_str();
    while (*p == u' ') ++p;
    while (*p && *p != u' ') word.push_back(*p++);
    // Only the first word is tested, not the whole text: "ByLevel (Road)" gives "ByLevel", but
    // "(3) ByLevel" gives "(3)".
    if (comSymb_isByLevel(word.c_str()))
      strcpy(name, "ByLevel");
    else if (comSymb_isByCell(word.c_str()))
      strcpy(name, "ByCell");
    else
      narrow(name, QVSYMB_VALUE_SIZE, word.c_str());
    return 0;
  });
}

QV_EXPORT bool qvSymb_isCustomLineStyle(WCharCP text) {
  if (!text || !*text) return false;
  // Exactly one character is accepted, so "3" is standard while "8", "12" and "03" are custom.
  if (text[0] >= u'0' && text[0] <= u'7' && text[1] == 0) return false;
  return !comSymb_isByLevel(text) && !comSymb_isByCell(text);
}

// The ByLevel and ByCell numbers are above 7 as well and give true, so callers must deal with
// those two first.
QV_EXPORT bool comSymb_isCustomLineStyleByInt(int32_t style) { return style > 7; }

// ---- level, class, font ----

QV_EXPORT int qvSymb_getLevelAsString(char* out, const char* levelText) {
  return rt::guarded(kError, [&]() -> int {
    if (!out || !levelText) return kError;
    std::u16string text = qvSymb::widen(levelText);
    DgnModelRefP model = mdlModelRef_getActive();
    // The whole text is tried before it is split, so level names containing blanks work and a
    // level whose name is a number wins over the level code of that number.
    if (!text.empty() && qvLevel_isValidLevelName(text.c_str(), model)) {
      narrow(out, QVSYMB_LEVELTEXT_SIZE, text.c_str());
      return 0;
    }
    std::u16string word = firstWord(text.c_str(), QVSYMB_LEVELTEXT_SIZE - 1);
    char16_t name[QVLEVEL_NAME_SIZE] = {};
    long long code = 0;
    if (parseDecimal(word.c_str(), &code)) {
      // Negative values are excluded before the cast to LevelCode.
      if (code >= 0 && qvLevel_isValidLevelCode(LevelCode(code), model, true, false) &&
          qvLevel_getNameFromLevelCode(name, LevelCode(code), model, true, false) == 0) {
        narrow(out, QVSYMB_LEVELTEXT_SIZE, name);
        return 0;
      }
      rt_snprintf(out, QVSYMB_LEVELTEXT_SIZE, "%d", int32_t(code));
      // A numeric word is only ever a code here; it is not tried again as a level name.
      return kError;
    }
    LevelCode levelCode = 0;
    // Goes from name to code and back, so out receives the name the model gives for that code and
    // not the caller's text.
    if (!word.empty() && qvLevel_getLevelCodeFromName(&levelCode, word.c_str(), model, true, false) == 0 &&
        qvLevel_getNameFromLevelCode(name, levelCode, model, true, false) == 0) {
      narrow(out, QVSYMB_LEVELTEXT_SIZE, name);
      return 0;
    }
    // The word is still delivered along with the error; it is empty when the text was blank.
    narrow(out, QVSYMB_LEVELTEXT_SIZE, word.c_str());
    return kError;
  });
}

QV_EXPORT int qvSymb_getClassAsString(WCharP out, int32_t elementClass) {
  if (!out) return kError;
  // Guards the table index: class 7 gives "Primary" together with kError.
  bool known = elementClass >= 0 && elementClass <= 6;
  copyText(out, kClassNames[known ? elementClass : 0], QVSYMB_VALUE_SIZE - 1);
  return known ? 0 : kError;
}

QV_EXPORT int qvSymb_getClassFromString(int32_t* elementClass, WCharCP text) {
  if (!elementClass || !text) return kError;
  // Whole names are compared, so "Primary Rule" is not mistaken for "Primary".
  for (int32_t i = 0; i <= 6; ++i)
    if (rt_wcsicmp(text, kClassNames[i]) == 0) return *elementClass = i, 0;
  return kError;
}

QV_EXPORT int comSymb_getFontFromString(UInt32* fontNumber, char* fontName, WCharCP text, DgnModelRefP model) {
  return rt::guarded(kError, [&]() -> int {
    if (!text) return kError;
    std::u16string word = firstWord(text, QVSYMB_FONTNAME_SIZE - 1);
    long long number = 0;
    // The number is accepted without checking that the model has such a font. A negative one goes
    // on to the name lookup as ordinary text.
    if (parseDecimal(word.c_str(), &number) && number >= 0) {
      if (fontNumber) *fontNumber = UInt32(number);
      if (fontName) qvText_getFontNameFromNumA(fontName, UInt32(number), orActive(model));
      return 0;
    }
    UInt32 found = 0;
    // An empty word fails without asking the host.
    int status = word.empty() ? kError
                              : qvText_getFontNumFromNameAndModel(&found, word.c_str(), -1, orActive(model), false,
                                                                  false);
    // On failure fontNumber keeps its old value, while fontName still receives the word. Whatever
    // status the host gave, the caller sees only 0 or kError.
    if (status == 0 && fontNumber) *fontNumber = found;
    if (fontName) narrow(fontName, QVSYMB_FONTNAME_SIZE, word.c_str());
    return status == 0 ? 0 : kError;
  });
}

// ---- normalising ----

QV_EXPORT int32_t comSymb_normaliseColour(int32_t colour) { return colour < 0 ? 0 : colour > 256 ? 256 : colour; }
// Also swallows the reserved values: ByLevel -1 and ByCell -2 both become 0, so test for them
// before normalising.
QV_EXPORT int32_t comSymb_normaliseWeight(int32_t weight) { return weight < 0 ? 0 : weight > 31 ? 31 : weight; }
// The reserved style numbers are large positive values, so ByLevel and ByCell become 7 here, not
// 0.
QV_EXPORT int32_t comSymb_normaliseStyle(int32_t style) { return style < 0 ? 0 : style > 7 ? 7 : style; }

// ---- drawing scale ----

QV_EXPORT bool qvSymb_applyDrawingScale(QVLIB_ELEMENTSYMBOLOGY* s, double scale, bool multiply, bool acceptEither,
                                        bool drafting) {
  if (!s) return false;
  // Must come before the inversion below, which would otherwise divide by zero.
  if (scale == 0) scale = 1;
  // Without multiply a scale of 50 becomes 0.02. The values are changed in place, so a second call
  // scales them again, and a call with multiply reversed and the same modes undoes the first,
  // apart from rounding.
  if (!multiply) scale = 1 / scale;
  s->textWidth *= scale;
  s->textHeight *= scale;
  s->dimTextHeight *= scale;
  s->dimTextWidth *= scale;
  s->dimStackOffset *= scale;
  if (s->lineSpacingType != 3) s->lineSpacing *= scale;
  bool scaled = false;
  // Only one of the two modes is consulted per call. Mode 2 scales the cell only when the caller
  // passes acceptEither; values other than 0 and 2 leave it alone.
  int32_t mode = drafting ? s->cellDraftScaleMode : s->cellScaleMode;
  if (mode == 0 || (mode == 2 && acceptEither)) {
    DPoint3d cellScale;
    // Moved as raw bytes through a local DPoint3d, so the storage at s->scale must have that
    // layout: x, y and z as consecutive doubles.
    memcpy(&cellScale, &s->scale, sizeof cellScale);
    cellScale.x *= scale, cellScale.y *= scale, cellScale.z *= scale;
    memcpy(&s->scale, &cellScale, sizeof cellScale);
    scaled = true;
  }
  if (s->lineStyleScaleMode) {
    s->lineStyleScale *= scale;
    scaled = true;
  }
  // Text, dimension and line spacing sizes may have changed even when this is false, so the result
  // does not tell whether symbology was modified.
  return scaled;
}

}  // extern "C"
