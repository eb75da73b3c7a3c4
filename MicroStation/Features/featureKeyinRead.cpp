// featureKeyinRead: the key-in script reader. A script is split with the writer's quote-aware
// tokeniser; each key-in is matched against the rule rows in order (prefix, whole or contains,
// case ignored), the first row deciding. Key-ins no row claims for the feature's type are
// gathered into the unclaimed list, which becomes the user's place key-in when no placement of
// the type was seen. With type derivation the rows and then a search of the whole script for
// the classification texts set the feature type.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "MicroStation/Features/comSymbRules.h"
#include "MicroStation/Features/feature.h"
#include "MicroStation/Features/featureDefaults.h"
#include "MicroStation/Features/featureKeyin.h"
#include "MicroStation/Features/featureKeyinInternal.h"
#include "MicroStation/Features/featureKeyinTexts.h"
#include "MicroStation/Features/qvSymbText.h"
#include "host/dgn/mdlModelRef.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvLevel/qvLevel.h"
#include "qvMath/qvMath.h"
#include "qvText/qvText.h"

// Keeps the marked functions visible to callers outside the library even when it is built with
// hidden symbol visibility.
#define QV_EXPORT __attribute__((visibility("default")))

namespace k = featureKeyinText;
using namespace featureKeyin;

namespace {

using Options = QVLIB_SYMBOLOGYDIALOG;

// The result is a view into the caller's text and must not outlive it. Blanks and tabs go from
// both ends, while line breaks stay.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A number at the start of text (blanks skipped); 0 when there is none.
double number(std::string_view text) {
  text = trimBlanks(text);
  // from_chars refuses a leading plus sign, so without this step "+2.5" would read as 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars also accepts words such as "inf" and "nan", which the finite test turns into 0.
  // Text after the number is ignored, so "12 mm" gives 12.
  return r.ec == std::errc() && std::isfinite(v) ? v : 0;
}

// Reads the leading digits and drops the rest, so "2.7" gives 2 and text without a number gives 0.
int integer(std::string_view text) {
  text = trimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc()) return 0;
  // Values outside 32 bits stop at the nearest limit: "3000000000" becomes 2147483647. A number
  // too long even for long long has already returned 0 above.
  return int(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// True only for plain digits between optional blanks. "-1", "+1" and "1.5" fail, which lets
// callers tell a number from a name and a real "0" from the 0 that integer returns for text.
bool isInteger(std::string_view text) {
  text = trimBlanks(text);
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Works directly on the caller's block through the references, so each row takes effect at once
// and later key-ins see what earlier ones set. The instances below list their initial values by
// position, so adding or moving a field means changing those lists too.
struct Reader {
  Options& o;
  QVLIB_ELEMENTSYMBOLOGY& s;
  QVLIB_SYMBOLOGYSWITCHES& sw;
  bool shapes;
  bool derive;
  std::u16string from, to;  // decimal mapping
  std::string unclaimed;
  bool placementSeen = false;
  std::string_view value;  // the text after the matched prefix

  int type() const { return o.featureType; }
  // Without derivation the type given by the caller stands. That is why rows call setType and then
  // still test type() before they count a placement as belonging to the feature.
  void setType(int t) {
    if (derive) o.featureType = t;
  }
  // The separator goes between entries only, and each key-in passes through quoted first, so the
  // collected list can be kept as one script text.
  void unclaim(std::string const& keyin) {
    if (!unclaimed.empty()) unclaimed += ';';
    unclaimed += quoted(keyin);
  }

  // Decimal separators mapped, then the number read.
  double num(std::string_view text) const {
    // Without a mapping the text is read as it is and no copy is made.
    if (from.empty()) return number(text);
    std::string copy(text);
    // Characters are mapped by position in from and to, and surplus characters of the longer one
    // are ignored. With from "," and to "." the text "1,5" becomes "1.5". The break keeps a
    // character from being mapped twice, so a swap of "," and "." works.
    for (char& c : copy)
      for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (char16_t(static_cast<unsigned char>(c)) == from[i]) {
          c = char(to[i]);
          break;
        }
    return number(copy);
  }

  // A match has the side effect of setting value, a view into the key-in that is valid only while
  // that key-in lives. A failed test leaves value untouched.
  bool pre(std::string_view keyin, std::string_view prefix) {
    if (!istarts(keyin, prefix)) return false;
    value = keyin.substr(prefix.size());
    return true;
  }
  // The first prefix in list order that matches fixes where value starts, even if a later one is
  // longer.
  bool pre(std::string_view keyin, std::initializer_list<std::string_view> prefixes) {
    for (auto p : prefixes)
      if (pre(keyin, p)) return true;
    return false;
  }

  // Both results start at 0, so whatever the conversion does not fill in reads as 0. Callers pass
  // nullptr for rgbOut when their colour must not replace the RGB value kept in the symbology.
  int32_t colour(std::string_view text, uint8_t* rgbOut) {
    int32_t c = 0;
    RgbColorDef rgb{0, 0, 0};
    qvSymb_getColourFromString(&c, &rgb, widen(trimBlanks(text)).c_str());
    if (rgbOut) rgbOut[0] = rgb.red, rgbOut[1] = rgb.green, rgbOut[2] = rgb.blue;
    return c;
  }
  int32_t weight(std::string_view text) {
    int32_t w = 0;
    qvSymb_getWeightFromString(&w, widen(trimBlanks(text)).c_str());
    return w;
  }
  // The buffer starts zeroed, so a conversion that writes nothing stores an empty level name.
  void level(std::string_view text) {
    char buf[QVSYMB_LEVELTEXT_SIZE] = {};
    qvSymb_getLevelAsString(buf, std::string(trimBlanks(text)).c_str());
    put(s.levelName, sizeof s.levelName, buf);
  }
  // Stores at most 63 characters, then replaces a by-level style with the label found for the
  // level. The level name is taken from the block as it stands now, so a level key-in has to come
  // earlier in the script to count here; with no level name the id stays 64. If no label is found,
  // the text as given remains.
  void style(std::string_view text) {
    put(s.lineStyle, 64, std::string(text.substr(0, 63)));
    if (comSymb_isByLevel(widen(s.lineStyle).c_str())) {
      LevelId id = 64;
      DgnModelRefP model = mdlModelRef_getActive();
      if (s.levelName[0]) qvLevel_getIdFromName(&id, widen(s.levelName).c_str(), model, false, false);
      char label[QVSYMB_MSSTYLE_SIZE] = {};
      if (comSymb_getStyleAsMSString(label, "ByLevel", id, model) == 0 && label[0])
        put(s.lineStyle, 64, label);
    }
  }

  void read(std::string const& ki);
  void symbol(std::string_view text);
};

void Reader::symbol(std::string_view text) {
  // Three blank-separated words; the third ends at a blank or ";".
  auto word = [&](size_t max, bool third) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // n counts the whole word while only max characters are copied. Removing n characters keeps
    // the rest of an overlong word from becoming the next one: a first word of 70 letters yields
    // 63, and the second word still starts after the blank.
    size_t n = 0;
    while (n < text.size() && text[n] != ' ' && !(third && text[n] == ';')) ++n;
    std::string w(text.substr(0, std::min(n, max)));
    text.remove_prefix(n);
    return w;
  };
  std::string w1 = word(63, false), w2 = word(63, false), w3 = word(511, true);
  // ons, syms and kSymbolWords are parallel lists: index i must mean the same symbol in all three,
  // so a reordering has to be made in each.
  int32_t* ons[5] = {&sw.arrowSymbolOn, &sw.strokeSymbolOn, &sw.originSymbolOn, &sw.dotSymbolOn, &sw.noteSymbolOn};
  QVLIB_DIMSYMBOL* syms[5] = {&s.dimArrowSymbol, &s.dimStrokeSymbol, &s.dimOriginSymbol, &s.dimDotSymbol,
                              &s.dimNoteSymbol};
  for (int i = 0; i < 5; ++i) {
    if (!iequals(w1, k::kSymbolWords[i])) continue;
    *ons[i] = 1;
    // The switch is already on at this point. A second word that no branch below knows therefore
    // leaves the symbol's earlier kind in force.
    QVLIB_DIMSYMBOL& sym = *syms[i];
    if (iequals(w2, k::kSymbolDefault)) {
      sym.kind = 0;
    } else if (w2 == k::kSymbolChar || w2 == k::kSymbolCharAlt) {
      sym.kind = 1;
      // The character is kept as an unsigned byte code, so "A" is stored as 65 and a missing third
      // word as 0.
      sym.character = w3.empty() ? 0 : uint8_t(w3[0]);
    } else if (w2 == k::kSymbolFont) {
      sym.kind = 1;
      // Character and font come in separate key-ins and both set kind 1, so they can arrive in
      // either order and complete one symbol.
      sym.font = integer(w3);
    } else if (w2 == k::kSymbolCell) {
      sym.kind = 2;
      put(sym.cellName, sizeof sym.cellName, w3);
    }
    return;
  }
  // Reached only when the first word named none of the five symbols. Any second word other than
  // kOn gives 0.
  if (w1 == k::kUniformScale) s.dimTerminatorCellScale = iequals(w2, k::kOn) ? 1 : 0;
}

// The post-place and on-reset readers on the text after their head.
int readChain(std::string_view rest, int32_t* kind, char* command, size_t size) {
  // Sorts the text into a kind: 0 for the choose-element command, 1 for any other command, 2 for
  // one with the draft prefix, and 3 for a restart, which is tested further down.
  if (istarts(rest, k::kCmd)) {
    std::string_view cmd = rest.substr(std::strlen(k::kCmd));
    // The command ends at the first semicolon; anything behind it is dropped before the kind is
    // decided.
    size_t semi = cmd.find(';');
    if (semi != std::string_view::npos) cmd = cmd.substr(0, semi);
    cmd = trimBlanks(cmd);
    int32_t kd = 1;
    if (iequals(cmd, k::kChooseElement)) {
      kd = 0;
    } else if (istarts(cmd, k::kDraftPrefix)) {
      kd = 2;
      cmd = trimBlanks(cmd.substr(std::strlen(k::kDraftPrefix)));
    }
    // The text is stored for kinds 0, 1 and 2, for kind 2 without its prefix. Both outputs may be
    // null, and the limit is the smaller of the caller's size and QVSYMB_CHAIN_TEXT - 1.
    if (command && size) put(command, std::min<size_t>(size, QVSYMB_CHAIN_TEXT - 1), cmd);
    if (kind) *kind = kd;
    return 0;
  }
  // A restart has no command text, so the caller's command buffer keeps what it held.
  if (iequals(trimBlanks(rest), k::kRestart)) {
    if (kind) *kind = 3;
    return 0;
  }
  // Neither form matched, and no output has been written.
  return 32768;
}

// The or-reset mark is optional and is stripped before the chain is read, so both forms share
// readChain. orReset is set to 1 only after the chain was accepted and is never set to 0 here, so
// the caller has to initialise it.
int readPostPlace(std::string_view keyin, int32_t* kind, char* command, size_t size, int32_t* orReset) {
  if (!istarts(keyin, k::kPostPlace)) return 32768;
  std::string_view rest = keyin.substr(std::strlen(k::kPostPlace));
  bool orR = istarts(rest, k::kOrReset);
  if (orR) rest.remove_prefix(std::strlen(k::kOrReset));
  int status = readChain(rest, kind, command, size);
  if (status == 0 && orR && orReset) *orReset = 1;
  return status;
}

int readOnReset(std::string_view keyin, int32_t* kind, char* command, size_t size) {
  if (!istarts(keyin, k::kOnReset)) return 32768;
  return readChain(keyin.substr(std::strlen(k::kOnReset)), kind, command, size);
}

// The mode sits in bits 4 and 5 of cellFlags. They are cleared first, because going from mode 1
// (0x10) to mode 2 (0x20) by a plain OR would give 3; the other flags are kept.
void setMode(QVLIB_ELEMENTSYMBOLOGY& s, int mode) { s.cellFlags = (s.cellFlags & ~0x30u) | (uint32_t(mode & 3) << 4); }

// Applies one key-in to the block. In most rows a switch in sw says that a value was given and the
// field in s or o holds it, so "off" settings can turn a switch on and store 0. The order of the
// rows is part of the logic: a looser test placed above a stricter one would take its key-ins.
void Reader::read(std::string const& ki) {
  std::string_view key = ki;
  const int Cell = FEATURE_TYPE_Cell, Hatch = FEATURE_TYPE_Hatch;
  // Fill key-ins imply a closed figure, which counts as linear when shapes are read that way.
  int fillType = shapes ? FEATURE_TYPE_Linear : FEATURE_TYPE_Shape;
  int method = -1, kind = 0;
  DgnModelRefP model = mdlModelRef_getActive();

  if (pre(key, {k::kLevel, k::kActiveLevel})) {  // 1
    sw.levelOn = 1, level(value);
  } else if (pre(key, {k::kColour, k::kActiveColour})) {  // 2
    sw.colourOn = 1, s.colour = colour(value, s.rgb);
  } else if (pre(key, {k::kWeight, k::kActiveWeight})) {  // 3
    sw.weightOn = 1, s.weight = weight(value);
  } else if (pre(key, {k::kStyle, k::kActiveStyleValue})) {  // 4
    sw.styleOn = 1, style(value);
  } else if (pre(key, k::kActiveClass)) {  // 5
    sw.classOn = 1;
    qvSymb_getClassFromString(&s.elementClass, widen(trimBlanks(value)).c_str());
  } else if (pre(key, k::kGraphicGroup)) {  // 6
    sw.graphicGroupOn = 1, s.graphicGroup = uint32_t(integer(value));
  } else if (pre(key, k::kLineStyleScale)) {  // 7
    sw.lineStyleScaleOn = 1, s.lineStyleScale = num(value);
  } else if (pre(key, k::kAnnotationLockRead)) {  // 8
    // The switch goes on either way; only the exact ending "ff" stores 0, and any other ending
    // stores 1.
    sw.annotationScaleLockOn = 1, s.annotationScaleOn = iequals(value, "ff") ? 0 : 1;
  } else if (istarts(key, k::kTextStyleActive)) {  // 9
    pre(key, k::kTextStyleActive);
    // A key-in without a name is still claimed by this row: it changes nothing and does not reach
    // the unclaimed list.
    if (!value.empty()) setType(FEATURE_TYPE_Text), sw.textStyleOn = 1, put(s.textStyleName, 512, value);
  } else if (pre(key, k::kTextStyleNone)) {  // 10
    setType(FEATURE_TYPE_Text), sw.textStyleOn = 1, put(s.textStyleName, 512, k::kStyleNone);
  } else if (pre(key, k::kTextStyleColour)) {  // 11
    sw.textColourOn = 1, s.textColour = colour(value, s.rgb);
    // Compares with the element colour as read so far. With colour 3 active, a text colour of 5
    // sets the override and a text colour of 3 clears it; without an active colour it is 0.
    s.textColourOverride = (sw.colourOn && s.textColour != s.colour) ? 1 : 0;
  } else if (istarts(key, k::kDimStyleActive)) {  // 12
    pre(key, k::kDimStyleActive);
    if (!value.empty()) {
      setType(FEATURE_TYPE_Dimension);
      if (iequals(value, k::kNone)) put(s.dimStyleName, sizeof s.dimStyleName, k::kStyleNone);
      else sw.dimStyleOn = 1, put(s.dimStyleName, sizeof s.dimStyleName, value);
    }
  } else if (pre(key, k::kDimStyleNone)) {  // 13
    setType(FEATURE_TYPE_Dimension), sw.dimStyleOn = 1, put(s.dimStyleName, sizeof s.dimStyleName, k::kStyleNone);
  } else if (pre(key, k::kDimAnnoScale)) {  // 14
    setType(FEATURE_TYPE_Dimension), sw.dimAnnotationScaleOn = 1;
    // Turning the scale off keeps the stored scale value; only the on flag becomes 0.
    if (iequals(trimBlanks(value), k::kOff)) s.dimAnnotationScaleOn = 0;
    else s.dimAnnotationScaleOn = 1, s.dimAnnotationScale = num(value);
  } else if (pre(key, k::kDimColour)) {  // 15
    // The dimension's own colour, weight and style share the element's general fields, so this and
    // the next two rows overwrite what rows 2 to 4 set, and the last key-in wins.
    sw.colourOn = 1, s.colour = colour(value, nullptr);
  } else if (pre(key, k::kDimWeight)) {  // 16
    sw.weightOn = 1, s.weight = weight(value);
  } else if (pre(key, k::kDimStyle)) {  // 17
    sw.styleOn = 1, style(value);
  } else if (pre(key, {k::kDimFont, k::kDimTextFont})) {  // 18
    sw.dimFontOn = 1;
    // Digits alone are a font number and are turned into a name through the active model; anything
    // else is taken as the name itself.
    if (isInteger(value)) {
      char name[QVSYMB_FONTNAME_SIZE] = {};
      qvText_getFontNameFromNumA(name, UInt32(integer(value)), model);
      put(s.dimFontName, sizeof s.dimFontName, name);
    } else {
      put(s.dimFontName, 257, value);
    }
  } else if (pre(key, {k::kDimLevel, k::kDimSetLevel, k::kDimLevelShort})) {  // 19
    sw.levelOn = 1;
    // "active" turns the level switch on but keeps the level name already in the block.
    if (!iequals(trimBlanks(value), "active")) level(value);
  } else if (pre(key, k::kDimStackOffset)) {  // 20
    sw.stackOffsetOn = 1, s.dimStackOffset = num(value);
  } else if (pre(key, k::kDimTextColour)) {  // 21
    sw.dimTextColourOn = 1, s.dimTextColour = colour(value, nullptr);
  } else if (pre(key, k::kDimTextWeight)) {  // 22
    sw.dimTextWeightOn = 1, s.dimTextWeight = weight(value);
  } else if (pre(key, k::kDimExtColour)) {  // 23
    sw.extensionColourOn = 1, s.dimExtensionColour = colour(value, nullptr);
  } else if (pre(key, k::kDimExtWeight)) {  // 24
    sw.extensionWeightOn = 1, s.dimExtensionWeight = weight(value);
  } else if (pre(key, k::kDimExtStyle)) {  // 25
    sw.extensionStyleOn = 1, put(s.dimExtensionStyle, 65, value);
  } else if (pre(key, k::kDimExtOffset)) {  // 26
    sw.extensionOffsetOn = 1, s.dimExtensionOffset = num(value);
  } else if (pre(key, {k::kDimExtensionOn, k::kDimExtensionOff})) {  // 27
    sw.extensionLinesOn = 1;
    // The length test must come first: for a shorter key-in size() - 3 would wrap around and
    // substr would throw.
    s.dimExtensionLines = (key.size() >= 3 && key.substr(key.size() - 3) == "off") ? 0 : 1;
  } else if (pre(key, k::kDimExtExtent)) {  // 28
    sw.extensionExtentOn = 1, s.dimExtensionOverlap = num(value);
  } else if (pre(key, k::kDimTermOrient)) {  // 29
    sw.termOrientOn = 1, s.dimFitOption = integer(value);
  } else if (pre(key, k::kDimHeadOrient)) {  // 30
    sw.headOrientOn = 1, s.dimArrowhead = integer(value);
  } else if (pre(key, k::kDimTermWidth)) {  // 31
    sw.termWidthOn = 1, s.dimTerminatorWidth = num(value);
  } else if (pre(key, k::kDimTermHeight)) {  // 32
    sw.termHeightOn = 1, s.dimTerminatorHeight = num(value);
  } else if (pre(key, k::kDimMinLeader)) {  // 33
    sw.minLeaderOn = 1, s.dimMinLeader = num(value);
  } else if (pre(key, k::kDimTermColour)) {  // 34
    sw.termColourOn = 1, s.dimTerminatorColour = colour(value, nullptr);
  } else if (pre(key, k::kDimTermWeight)) {  // 35
    sw.termWeightOn = 1, s.dimTerminatorWeight = weight(value);
  } else if (pre(key, k::kDimTermStyle)) {  // 36
    sw.termStyleOn = 1, put(s.dimTerminatorStyle, 64, value);
  } else if (pre(key, k::kDimSymbol)) {  // 37
    symbol(value);
  } else if (pre(key, k::kDimTextOrient)) {  // 38
    sw.textOrientOn = 1;
    int v = integer(value);
    // Orientation 1 is stored as two settings, orientation 0 with text location 1. Any other
    // number, such as 2, goes into the orientation alone and leaves the location as it was.
    if (v == 1) s.dimTextOrientation = 0, sw.textLocationOn = 1, s.dimTextLocation = 1;
    else s.dimTextOrientation = v;
  } else if (pre(key, k::kDimTextLocation)) {  // 39
    sw.textLocationOn = 1, s.dimTextLocation = integer(value);
  } else if (pre(key, {k::kDimTextJust, k::kDimJustification})) {  // 40
    sw.textJustOn = 1;
    s.dimJustification = featureKeyin_getDimTextJustDialogFromKeyin(widen(trimBlanks(value)).c_str());
  } else if (pre(key, k::kDimTextCapsule)) {  // 41
    sw.textFrameOn = 1;
    // Only "on" writes a frame. dimTextFrame is 0 when a script starts, so an "off" leaves 0, or
    // the other frame if that was turned on earlier: box on followed by capsule off keeps 1.
    if (istarts(value, k::kOn)) s.dimTextFrame = 2;
  } else if (pre(key, k::kDimTextBox)) {  // 42
    sw.textFrameOn = 1;
    if (istarts(value, k::kOn)) s.dimTextFrame = 1;
  } else if (pre(key, k::kDimNotesFrame)) {  // 43
    int32_t n = 0;
    // A frame name that is not recognised leaves both value and switch as they were, yet the
    // key-in counts as claimed.
    if (comSymb_getMLTextFrameNumFromName(&n, widen(trimBlanks(value)).c_str()) == 0)
      s.dimNotesTextFrame = n, sw.notesFrameOn = 1;
  } else if (pre(key, k::kDimTextWidth)) {  // 44
    sw.dimTextWidthOn = 1, s.dimTextWidth = num(value);
  } else if (pre(key, k::kDimTextTextStyle)) {  // 45
    sw.textStyleOn = 1;
    put(s.textStyleName, 512, comSymb_textStyleIsNoneA(std::string(value).c_str()) ? std::string_view(k::kStyleNone)
                                                                                    : value);
  } else if (pre(key, k::kDimTextHeight)) {  // 46
    sw.dimTextHeightOn = 1, s.dimTextHeight = num(value);
  } else if (pre(key, k::kDimTextMargin)) {  // 47
    sw.textMarginOn = 1, s.dimTextHorizMargin = num(value);
  } else if (pre(key, k::kDimTextVertMargin)) {  // 48
    sw.verticalMarginOn = 1, s.dimTextVertMargin = num(value);
  } else if ((method = dimPlacement(key)) >= 0) {  // 49
    // This pattern recurs in the placement rows. The method is stored whatever the type, but
    // placementSeen is set only if the feature has, or has just been given, the matching type.
    // With a fixed linear type, a dimension placement therefore ends up in the unclaimed list.
    setType(FEATURE_TYPE_Dimension), o.dimPlacement = uint8_t(method);
    if (type() == FEATURE_TYPE_Dimension) placementSeen = true;
    else unclaim(ki);
  } else if ((method = solidPlacement(key)) >= 0) {  // 50
    setType(FEATURE_TYPE_3DObject), o.solidPlacement = uint8_t(method);
    if (type() == FEATURE_TYPE_3DObject) placementSeen = true;
    else unclaim(ki);
  } else if ((method = hatchPlacement(key, &kind)) >= 0) {  // 51
    setType(Hatch), o.hatchPlacement = uint8_t(method), s.hatchKind = uint8_t(kind);
    if (type() == Hatch) placementSeen = true;
    else unclaim(ki);
  } else if ((method = linearPlacement(key, shapes)) >= 0) {  // 52
    setType(FEATURE_TYPE_Linear), o.linearPlacement = uint8_t(method);
    // A shape feature also keeps its own method, so that a script read back regenerates its
    // place key-in.
    int shape = shapePlacement(key);
    // Only methods above 0 are stored, so neither a failed lookup (negative) nor method 0 replaces
    // the shape method in the block.
    if (type() == FEATURE_TYPE_Shape && shape > 0) o.shapePlacement = uint8_t(shape);
    if (type() == FEATURE_TYPE_Linear || type() == FEATURE_TYPE_Shape) placementSeen = true;
    else unclaim(ki);
  } else if ((method = notePlacement(key)) >= 0) {  // 53
    setType(FEATURE_TYPE_Note), o.notePlacement = uint8_t(method);
    if (type() == FEATURE_TYPE_Note) placementSeen = true;
    else unclaim(ki);
  } else if (pre(key, {k::kFont, k::kActiveFont})) {  // 54
    setType(FEATURE_TYPE_Text), sw.fontOn = 1;
    char name[QVSYMB_FONTNAME_SIZE] = {};
    comSymb_getFontFromString(nullptr, name, widen(value).c_str(), model);
    put(s.fontName, sizeof s.fontName, name);
  } else if (pre(key, {k::kTextWidth, k::kActiveTxWidth})) {  // 55
    setType(FEATURE_TYPE_Text), sw.textWidthOn = 1, s.textWidth = num(value);
  } else if (pre(key, {k::kTextHeight, k::kActiveTxHeight})) {  // 56
    setType(FEATURE_TYPE_Text), sw.textHeightOn = 1, s.textHeight = num(value);
  } else if (pre(key, {k::kTextSize, k::kActiveTxSize})) {  // 57
    // One number serves both: a size of 2.5 gives width 2.5 and height 2.5. A later width or
    // height key-in can still change one of them.
    setType(FEATURE_TYPE_Text), sw.textWidthOn = sw.textHeightOn = 1;
    s.textWidth = s.textHeight = num(value);
  } else if (pre(key, k::kLineSpaceType)) {  // 58
    setType(FEATURE_TYPE_Text), sw.lineSpacingOn = 1;
    s.lineSpacingType = comSymbName_getLineSpaceTypeFromName(widen(trimBlanks(value)).c_str());
  } else if (pre(key, {k::kLineSpacing, k::kActiveLineSpace})) {  // 59
    setType(FEATURE_TYPE_Text), sw.lineSpacingOn = 1, s.lineSpacing = num(value);
  } else if (pre(key, k::kSlant)) {  // 60
    setType(FEATURE_TYPE_Text), sw.slantOn = 1, s.slant = num(value);
  } else if (pre(key, k::kStringRegex)) {  // 61
    setType(FEATURE_TYPE_Text);
    int v = integer(value);
    // isInteger is needed because integer returns 0 for text, which would pass the range test.
    // Values outside 0 to 5 are claimed and ignored.
    if (isInteger(value) && v >= 0 && v <= 5) o.stringRegex = v;
  } else if (pre(key, k::kStringCase)) {  // 62
    setType(FEATURE_TYPE_Text);
    int v = integer(value);
    if (isInteger(value) && v >= 0 && v <= 4) sw.stringCaseOn = 1, o.stringCase = v;
  } else if (pre(key, k::kStringMatch)) {  // 63
    setType(FEATURE_TYPE_Text);
    if (!value.empty()) sw.stringOn = 1, sw.stringMatch = 1, put(s.textString, 256, value);
  } else if (pre(key, k::kStringSuggest)) {  // 64
    setType(FEATURE_TYPE_Text);
    // Match and suggest share textString and differ in stringMatch, so the later of the two
    // key-ins decides. Suggest also resets the regex setting to 0.
    if (!value.empty()) sw.stringOn = 1, sw.stringMatch = 0, o.stringRegex = 0, put(s.textString, 256, value);
  } else if (pre(key, k::kStringOrigin)) {  // 65
    o.stringOrigin = integer(value);
  } else if (pre(key, k::kStringOffset)) {  // 66
    std::string_view v = trimBlanks(value);
    size_t blank = v.find(' ');
    // An offset needs two numbers separated by a blank, each cut to 16 characters. With only one,
    // nothing is stored.
    if (blank != std::string_view::npos) {
      std::string_view a = v.substr(0, std::min<size_t>(blank, 16)), b = trimBlanks(v.substr(blank + 1));
      if (!b.empty()) {
        b = b.substr(0, std::min<size_t>(b.size(), 16));
        o.stringOffsetX = number(a), o.stringOffsetY = number(b);
        // The tolerance is a thousandth of the value from qvDgnFile_getUors. Offsets that both
        // compare equal to 0 within it are stored but do not turn the switch on, so "0 0" does not
        // activate an offset.
        double tol = 0.001 * qvDgnFile_getUors();
        bool zero = qvMath_compareDoublesWithinUOR(o.stringOffsetX, 0, model, tol, nullptr, false) &&
                    qvMath_compareDoublesWithinUOR(o.stringOffsetY, 0, model, tol, nullptr, false);
        if (!zero) sw.stringOffsetOn = 1;
      }
    }
  } else if (pre(key, k::kFavourite)) {  // 67
    put(o.favouriteName, sizeof o.favouriteName, value);
    if (o.favouriteName[0]) o.favouriteOn = 1;
  } else if ((method = textPlacement(key)) >= 0) {  // 68
    setType(FEATURE_TYPE_Text), o.textPlacement = uint8_t(method);
    if (type() == FEATURE_TYPE_Text) placementSeen = true;
    else unclaim(ki);
  } else if (pre(key, {k::kActiveCell, k::kActiveCellRelative, k::kActiveCellWord})) {  // 69
    setType(Cell);
    if (type() == Cell) {
      sw.cellNameOn = 1, o.cellPlacement = 0;
      // Mode 2 marks the relative form of the key-in and mode 1 the other forms. pre does not
      // report which prefix matched, hence the second test.
      setMode(s, istarts(key, k::kActiveCellRelative) ? 2 : 1);
    } else {
      unclaim(ki);
    }
    put(s.cellName, sizeof s.cellName, value);
  } else if (pre(key, {k::kPatternCell, k::kActivePatternCell})) {  // 70
    setType(Hatch);
    // When the type is derived, setType has just made it a hatch, so the cell branch applies only
    // to a caller's fixed cell type. There the pattern cell becomes the feature's cell, with
    // cellPlacement 1.
    if (type() == Cell) sw.cellNameOn = 1, put(s.cellName, sizeof s.cellName, value), o.cellPlacement = 1, setMode(s, 1);
    else if (type() == Hatch) sw.patternCellOn = 1, put(s.patternCellName, sizeof s.patternCellName, value);
    else unclaim(ki);
  } else if (pre(key, {k::kPatternAngle, k::kActivePatternAngle})) {  // 71
    setType(Hatch);
    if (type() == Hatch) {
      sw.patternAngleOn = 1, s.hatchAngle1 = num(value);
      size_t comma = value.find(',');
      // The second angle is optional: in "45,135" the text after the comma gives 135, while
      // without a comma hatchAngle2 keeps its value.
      if (comma != std::string_view::npos) s.hatchAngle2 = num(value.substr(comma + 1));
    } else if (type() == Cell) {
      // For a fixed cell type the pattern angle serves as the cell's rotation about z, matching
      // the pattern cell row above.
      sw.angleZOn = 1, s.zAngle = num(value), o.cellPlacement = 1;
    } else {
      unclaim(ki);
    }
  } else if (pre(key, {k::kPatternDelta, k::kActivePatternDelta})) {  // 72
    setType(Hatch);
    if (type() == Hatch) {
      sw.patternDeltaOn = 1, s.hatchSpacing1 = num(value);
      size_t comma = value.find(',');
      if (comma != std::string_view::npos) s.hatchSpacing2 = num(value.substr(comma + 1));
    } else {
      unclaim(ki);
    }
  } else if (pre(key, {k::kPatternScale, k::kActivePatternScale})) {  // 73
    setType(Hatch);
    if (type() == Hatch) sw.patternScaleOn = 1, s.patternScale = num(value);
    else unclaim(ki);
  } else if (pre(key, {k::kPointCell, k::kActivePoint, k::kTerminatorCell, k::kActiveTerminator, k::kCompoundCell})) {
    // 74 to 76
    setType(Cell);
    // Tells the matched prefixes apart again: 2 for point cells, 4 for compound cells and 3 for
    // the terminator forms that remain.
    int placement = istarts(key, k::kPointCell) || istarts(key, k::kActivePoint) ? 2
                    : istarts(key, k::kCompoundCell)                               ? 4
                                                                                   : 3;
    if (type() == Cell)
      sw.cellNameOn = 1, put(s.cellName, sizeof s.cellName, value), o.cellPlacement = placement, setMode(s, 1);
    else unclaim(ki);
  } else if (pre(key, k::kPlaceCellInteractiveValue)) {  // 77
    std::string_view v = trimBlanks(value);
    if (iequals(v, "OFF")) {
      sw.placeCellInteractiveOn = 0;
    } else {
      sw.placeCellInteractiveOn = 1;
      // "ON" only sets the switch. Anything else is also read as a number, so "2" turns the switch
      // on and stores 2.
      if (!iequals(v, "ON")) o.placeCellInteractive = uint8_t(integer(v));
    }
  } else if (pre(key, k::kPlaceCellOrigin)) {  // 78
    o.placeCellOrigin = integer(value);
  } else if (pre(key, k::kAngleX)) {  // 79
    sw.angleXOn = 1, s.xAngle = num(value);
  } else if (pre(key, k::kAngleY)) {  // 80
    sw.angleYOn = 1, s.yAngle = num(value);
  } else if (istarts(key, k::kActiveAnglePt)) {  // 81
    // Tested ahead of the remaining angle rows, so a key-in with this prefix is kept as text and
    // no angle is read from it.
    unclaim(ki);
  } else if (pre(key, k::kAngleZ)) {  // 82
    sw.angleZOn = 1, s.zAngle = num(value);
  } else if (pre(key, k::kActiveAngle)) {
    // The active-angle key-in takes either the flip word, which only sets a switch, or a number
    // for the z angle.
    if (iequals(trimBlanks(value), k::kFlipTextValue)) sw.flipTextOn = 1;
    else sw.angleZOn = 1, s.zAngle = num(value);
  } else if (pre(key, {k::kCellLibrary, k::kAttachLibrary, k::kCellLibraryTf})) {  // 83
    setType(Cell);
    if (type() == Cell) sw.cellLibraryOn = 1;
    else unclaim(ki);
    std::string_view v = trimBlanks(value);
    // The library name is stored whatever the type, and an empty one leaves the stored name alone.
    if (!v.empty()) put(s.cellLibrary, sizeof s.cellLibrary, v);
  } else if (pre(key, {k::kScaleAll, k::kTerminatorScale, k::kActiveScale})) {  // 84
    double v = num(value);
    // A value of 2 sets x, y and z to 2 with all three switches; a single-axis key-in further on
    // in the script can then change one axis.
    s.scale.x = s.scale.y = s.scale.z = v, sw.scaleXOn = sw.scaleYOn = sw.scaleZOn = 1;
  } else if (pre(key, {k::kScaleX, k::kActiveXScale})) {
    s.scale.x = num(value), sw.scaleXOn = 1;
  } else if (pre(key, {k::kScaleY, k::kActiveYScale})) {
    s.scale.y = num(value), sw.scaleYOn = 1;
  } else if (pre(key, {k::kScaleZ, k::kActiveZScale})) {
    s.scale.z = num(value), sw.scaleZOn = 1;
  } else if (istarts(key, k::kPlaceCellWithType)) {  // 85
    // Placed above the row below, whose contains test is looser.
    o.cellPlacement = 5;
  } else if (icontains(key, k::kPlaceCell)) {  // 86
    // icontains tells that the text occurs but not where, so this loop finds the first position.
    // It ends within the key-in because the match is known to exist.
    size_t at = 0;
    while (at + std::strlen(k::kPlaceCell) <= key.size() && !istarts(key.substr(at), k::kPlaceCell)) ++at;
    std::string_view rest = trimBlanks(key.substr(at + std::strlen(k::kPlaceCell)));
    std::string_view word = rest.substr(0, rest.find(' '));
    if (iequals(word, trimBlanks(k::kInteractive)))
      sw.placeCellInteractiveOn = 1, rest = trimBlanks(rest.substr(word.size()));
    // With the optional interactive word removed, what remains must be exactly the absolute or the
    // relative word to give mode 1 or 2. Anything else, including nothing, gives 0.
    setMode(s, iequals(rest, k::kAbsolute) ? 1 : iequals(rest, k::kRelative) ? 2 : 0);
  } else if (icontains(key, k::kPlaceCompoundCell)) {  // 87
    o.cellPlacement = 4, setMode(s, 1);
  } else if (iequals(key, k::kChooserDialogCellsel) || iequals(key, k::kChooserLoad) ||
             iequals(key, k::kChooserUnload) || iequals(key, k::kChooserClear)) {  // 88
    // The chooser rows store 1 to 4 in one field, which starts each script at 0, so the last
    // chooser key-in decides.
    o.cellChooser = 1;
  } else if (pre(key, {k::kChooserFileOpen, k::kChooserFileOpenShort})) {  // 89
    o.cellChooser = 1, o.cellChooserOpenFile = 1, put(o.cellChooserFile, 256, value);
  } else if (pre(key, k::kSelectCellRegex)) {  // 90
    o.selectCellRegex = integer(value);
  } else if (iequals(key, k::kChooserSelectDialog) || icontains(key, k::kChooserSelectCell) ||
             icontains(key, k::kChooserSelectCellOther)) {  // 91
    o.cellChooser = 2;
  } else if (istarts(key, k::kPostPlace)) {  // 92
    // The switch goes on only if the rest of the key-in was understood. Otherwise the row still
    // claims the key-in, and it is not added to the unclaimed list.
    if (readPostPlace(key, &o.postPlaceKind, o.postPlaceCommand, sizeof o.postPlaceCommand,
                      &sw.postPlaceOrReset) == 0)
      sw.postPlaceOn = 1;
  } else if (istarts(key, k::kOnReset)) {  // 93
    if (readOnReset(key, &o.onResetKind, o.onResetCommand, sizeof o.onResetCommand) == 0) sw.onResetOn = 1;
  } else if (icontains(key, k::kChooserShowLibrary)) {  // 94
    o.cellChooser = 3;
  } else if (iequals(key, k::kChooserCompound)) {  // 95
    o.cellChooser = 4;
  } else if (iequals(key, k::kFillOn)) {  // 96
    setType(fillType), sw.fillOn = 1, s.filled = 1;
  } else if (iequals(key, k::kFillOff)) {  // 97
    setType(fillType), sw.fillOn = 1, s.filled = 0;
  } else if (istarts(key, k::kFillColourWord)) {  // 98
    setType(fillType), sw.fillColourOn = 1;
    // The row matches on kFillColourWord, but the colour starts after the length of kFillColour.
    // The min keeps substr from throwing when the key-in is shorter than that.
    s.fillColour = colour(key.substr(std::min(key.size(), std::strlen(k::kFillColour))), nullptr);
  } else {  // 99
    unclaim(ki);
  }
}

// Searches the groups in table order for a text occurring anywhere in the script, and the first
// hit decides, so the order of groups matters. A null ends a group's texts early, and type -2
// stands for shape or linear depending on shapes. -1 means no hit.
int classify(std::string_view script, bool shapes) {
  for (auto const& g : k::kClassification)
    for (const char* t : g.texts) {
      if (!t) break;
      if (icontains(script, t)) return g.type == -2 ? (shapes ? FEATURE_TYPE_Linear : FEATURE_TYPE_Shape) : g.type;
    }
  return -1;
}

// Whole-key-in placement readers on wide key-ins.
template <class F>
int readPlacement(int32_t* method, WCharCP keyin, F lookup) {
  // On any failure, a null argument or a negative lookup result, *method keeps its old value.
  if (!method || !keyin) return 32768;
  int m = lookup(narrow(keyin));
  if (m < 0) return 32768;
  *method = m;
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT int featureKeyin_getDialogFromKeyin(QVLIB_SYMBOLOGYDIALOG* options, WCharCP script, bool shapesAsLinear,
                                              bool setTypeMask, bool deriveType, WCharCP decimalFrom,
                                              WCharCP decimalTo) {
  if (!options || !script) return 32768;
  try {
    // Script text beyond FEATUREKEYIN_SCRIPT_MAX characters is ignored, so a key-in that crosses
    // the limit is cut there.
    std::u16string wide(script, std::min<size_t>(std::char_traits<char16_t>::length(script), FEATUREKEYIN_SCRIPT_MAX));
    std::string copy = narrow(wide.c_str());
    // Has to run before the key-ins, because rows also read texts the block already holds, such as
    // the level name in style.
    terminateTexts(*options);
    Reader r{*options, options->symbology, options->switches, shapesAsLinear, deriveType, {}, {}, {}, false, {}};
    // The mapping needs both arguments; with either one null, numbers are read unmapped.
    if (decimalFrom && decimalTo) r.from = decimalFrom, r.to = decimalTo;
    // -1 means that no row has set a type yet. The rest of the block is not cleared, so settings
    // the script does not mention keep the caller's values.
    if (deriveType) options->featureType = -1;
    // The frame and chooser rows never write 0 themselves, so a value left from an earlier read
    // would otherwise survive a script without such key-ins.
    options->symbology.dimTextFrame = 0;
    options->cellChooser = 0;
    for (std::string const& keyin : tokenise(copy)) r.read(keyin);
    if (deriveType) {
      int t = classify(copy, shapesAsLinear);
      // A hit in the whole-script search outranks the type the rows arrived at; without a hit
      // their result stays.
      if (t >= 0) options->featureType = t;
    }
    if (options->featureType == -1) options->featureType = FEATURE_TYPE_Unknown;
    // Both conditions count: once a placement of the type was seen, the unclaimed key-ins are not
    // stored, and the placement method read from the script stays.
    if (!r.unclaimed.empty() && !r.placementSeen) {
      switch (options->featureType) {
        // Resets the method of the final type to the value that goes with a user's place key-in,
        // which is 3 for text and 0 for the other types listed. Other types have no such method
        // here but still get the key-in text below.
        case FEATURE_TYPE_Text: options->textPlacement = 3; break;
        case FEATURE_TYPE_Dimension: options->dimPlacement = 0; break;
        case FEATURE_TYPE_Linear: options->linearPlacement = 0; break;
        case FEATURE_TYPE_Shape: options->shapePlacement = 0; break;
        case FEATURE_TYPE_3DObject: options->solidPlacement = 0; break;
        case FEATURE_TYPE_Hatch: options->hatchPlacement = 0; break;
        case FEATURE_TYPE_Note: options->notePlacement = 0; break;
        default: break;
      }
      put(options->placeKeyin, sizeof options->placeKeyin, r.unclaimed.substr(0, FEATUREKEYIN_USERPART_MAX));
    }
    // Comes after the type is final, since both this call and the element type below depend on it.
    if (setTypeMask) featureDefaults_setElmTypeMask(options, options->featureType, shapesAsLinear);
    // Fills the element type only when it is still 0, so a value already in the block is kept.
    if (options->symbology.elementType == 0)
      options->symbology.elementType = featureDefaults_getElmTypeFromFeatureType(options->featureType);
    return 0;
  } catch (...) {
    return 0;  // the copy of the script could not be made
  }
}

QV_EXPORT int featureKeyin_getDimSymbolDialogFromKeyin(QVLIB_SYMBOLOGYDIALOG* options, WCharCP keyin) {
  if (!options || !keyin) return 32768;
  // Built only to call symbol, which uses neither type derivation nor decimal mapping, so those
  // stay off and empty.
  Reader r{*options, options->symbology, options->switches, false, false, {}, {}, {}, false, {}};
  r.symbol(narrow(keyin));
  // 0 means only that both arguments were given. A key-in whose first word is unknown also returns
  // 0 and changes nothing.
  return 0;
}

// Takes one whole key-in including its post-place head. Apart from keyin the pointers may be null,
// and orReset is only ever set to 1, so set it to 0 before the call.
QV_EXPORT int featureKeyin_getPostPlaceDialogFromKeyin(WCharCP keyin, int32_t* kind, char* command, size_t size,
                                                       int32_t* orReset) {
  if (!keyin) return 32768;
  return readPostPlace(narrow(keyin), kind, command, size, orReset);
}

// Same kinds and command text as the post-place reader, but after the on-reset head and without an
// or-reset mark.
QV_EXPORT int featureKeyin_getOnResetDialogFromKeyin(WCharCP keyin, int32_t* kind, char* command, size_t size) {
  if (!keyin) return 32768;
  return readOnReset(narrow(keyin), kind, command, size);
}

QV_EXPORT int featureKeyin_getDimPlacementDialogFromKeyin(int32_t* method, WCharCP keyin) {
  return readPlacement(method, keyin, [](std::string const& k) { return dimPlacement(k); });
}
QV_EXPORT int featureKeyin_getSolidPlacementDialogFromKeyin(int32_t* method, WCharCP keyin) {
  return readPlacement(method, keyin, [](std::string const& k) { return solidPlacement(k); });
}
QV_EXPORT int featureKeyin_getHatchPlacementDialogFromKeyin(int32_t* method, int32_t* hatchKind, WCharCP keyin) {
  int kind = 0;
  int status = readPlacement(method, keyin, [&](std::string const& k) { return hatchPlacement(k, &kind); });
  // The kind goes through a local, so a refused key-in leaves the caller's hatchKind untouched,
  // just like method.
  if (status == 0 && hatchKind) *hatchKind = kind;
  return status;
}
// shapesAsLinear is handed to the lookup, so use the same setting as for reading the script to get
// the same method.
QV_EXPORT int featureKeyin_getLinearPlacementDialogFromKeyin(int32_t* method, WCharCP keyin, bool shapesAsLinear) {
  return readPlacement(method, keyin, [&](std::string const& k) { return linearPlacement(k, shapesAsLinear); });
}
QV_EXPORT int featureKeyin_getShapePlacementDialogFromKeyin(int32_t* method, WCharCP keyin) {
  return readPlacement(method, keyin, [](std::string const& k) { return shapePlacement(k); });
}
QV_EXPORT int featureKeyin_getNotePlacementDialogFromKeyin(int32_t* method, WCharCP keyin) {
  return readPlacement(method, keyin, [](std::string const& k) { return notePlacement(k); });
}
QV_EXPORT int featureKeyin_getTextPlacementDialogFromKeyin(int32_t* method, WCharCP keyin) {
  return readPlacement(method, keyin, [](std::string const& k) { return textPlacement(k); });
}

}  // extern "C"
