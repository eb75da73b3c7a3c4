// featureKeyinRead: the key-in script reader. A script is split with the writer's quote-aware
// tokeniser; each key-in is matched against the rule rows in order (prefix, whole or contains,
// case ignored), the first row deciding. Key-ins no row claims for the feature's type are
// gathered into the unclaimed list, which becomes the user's place key-in when no placement of
// the type was seen. With type derivation the rows and then a search of the whole script for
// the classification texts set the feature type.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/descriptions/featureKeyinInternal.h"
#include "MicroStation/Features/descriptions/featureKeyinTexts.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "host/dgn/mdlModelRef.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvLevel/qvLevel.h"
#include "qvMath/qvMath.h"
#include "qvText/qvText.h"
#include "qvStatus/qvStatus.h"
#include "platform/rt_trim.h"

using qv::kError;

namespace k = featureKeyinText;
using namespace featureKeyin;

namespace {

using Options = QVLIB_SYMBOLOGYDIALOG;

std::string_view trimBlanks(std::string_view s) { return rt::trimmed(s); }

// A number at the start of text (blanks skipped); 0 when there is none.
double number(std::string_view text) {
  // Blanks and a leading plus sign are removed first because std::from_chars accepts neither, so "
  // +2.5" gives 2.5. The plus sign goes after the trim, since it can stand behind blanks.
  text = trimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0;
  // std::from_chars takes a point as the decimal separator whatever the locale and stops at the
  // first character that does not belong to the number. "45,135" therefore gives 45, which the
  // pattern angle and delta rows use to read the first of two values.
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // std::from_chars also reads "inf" and "nan" without an error, so the isfinite test turns these
  // into 0. A number out of the range of a double ends in an error and gives 0 as well.
  return r.ec == std::errc() && std::isfinite(v) ? v : 0;
}

int integer(std::string_view text) {
  // The whole number at the start of text, with the rest ignored: "12 mm" gives 12 and "2.7" gives
  // 2. Text with no number gives 0, so a caller that must tell "0" from no number asks isInteger
  // too.
  text = trimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc()) return 0;
  // The value is read in 64 bits so that one too large for int is held at the limit instead of
  // wrapping: "5000000000" gives 2147483647. One too large even for 64 bits has already returned 0
  // above.
  return int(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// The number of a text of one to nine digits only, the usual colour and weight (which the
// symbology readers give the same: no by-level or by-cell word, no colour name, in range); -1
// for any other text, which goes to them.
int plainNumber(std::string_view text) {
  // Nine digits reach at most 999999999, which fits an int, so the sum below cannot overflow. A
  // tenth digit could pass 2147483647.
  if (text.empty() || text.size() > 9) return -1;
  int v = 0;
  for (char c : text) {
    // A sign, a blank or a point ends the short path too, so callers trim the text first. As no
    // sign is accepted, -1 can never be a value that was read.
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Serves twice in Reader::style: its letter count, 7, is the shortest text worth testing as a
// by-level word, and the word itself is what gets resolved to a level's style.
constexpr char kByLevelWord[] = "ByLevel";

// True for digits only, blanks around them allowed. A sign makes it false, so "-1" is no integer
// here although integer would read it. The length is not limited; integer holds large values at
// its limits.
bool isInteger(std::string_view text) {
  text = trimBlanks(text);
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The open read runs (nested; for each whether its blocks start all zero, a cleared run) and
// the level names found during them, by the text looked up, for the model they were found in;
// bounded, so a run over many different texts keeps only the first ones.
struct LevelRun {
  // Looked up by the key-in's own text (no copy of it for a level met before).
  struct Hash {
    using is_transparent = void;
    // A string_view and a string of the same characters have the same standard hash, which lets
    // find take the view directly. is_transparent is needed here and on the std::equal_to<> of the
    // map for that lookup.
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  // The names below belong to this model. Reader::level empties them as soon as it meets another
  // active model, because the same text may name a different level there.
  DgnModelRefP model = nullptr;
  // From the trimmed text of a level key-in to the text that qvSymb_getLevelAsString gave for it.
  // An empty result is kept as well, so the same text is not looked up again.
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> names;
  std::vector<bool> runs;  // one per open run, the innermost last: true for a cleared one
  // Once the map holds this many, further texts are still looked up but no longer stored; the
  // entries already there stay in use.
  static constexpr size_t kMaxNames = 4096;
  bool open() const { return !runs.empty(); }
  // The innermost run decides, so a plain run opened within a cleared one gets the usual resets,
  // and the cleared state returns when that run ends.
  bool blocksCleared() const { return open() && runs.back(); }
};
// Kept outside Reader because each script gets a new Reader, while the names have to last over the
// many scripts of a run.
LevelRun gLevelRun;

// The state of reading one script into one options block. Its references point into the caller's
// block, so a row's change is there at once and is not undone if a later step throws. The first
// ten fields are filled by position where a Reader is made, so their order matters.
struct Reader {
  Options& o;
  QVLIB_ELEMENTSYMBOLOGY& s;
  QVLIB_SYMBOLOGYSWITCHES& sw;
  // When true, closed shapes count as linear features: it goes to linearPlacement and classify,
  // and fillType answers Linear instead of Shape.
  bool shapes;
  // When false the feature type is the caller's and setType does nothing; rows then compare their
  // own type with it to decide whether a key-in belongs to the feature.
  bool derive;
  // Paired by position: character i of from becomes character i of to, and surplus characters of
  // the longer one are ignored. An empty from means no mapping.
  std::u16string from, to;  // decimal mapping
  // A script in its own right: key-ins joined with ";" and quoted where they need it, so tokenise
  // can split it again. It becomes placeKeyin only when placementSeen stays false.
  std::string unclaimed;
  // Set when a placement key-in fits the feature type at that moment. It then keeps the unclaimed
  // key-ins from replacing the placement method and placeKeyin.
  bool placementSeen = false;
  // A view into the key-in being read, set by pre and not trimmed. It is valid only while that
  // key-in is handled, as the next one may reuse the same scratch text; rows copy what they keep.
  std::string_view value;  // the text after the matched prefix
  // Written by the test of a Custom row and used by the same row's apply, so the placement table
  // is searched once for a claim.
  int method = -1, kind = 0;  // a placement row's method and hatch kind
  // Fetched again by read for each key-in. It stays null when symbol is called without read, which
  // works because symbol does not use it.
  DgnModelRefP model = nullptr;  // the active model while a key-in is read

  int fillType() const { return shapes ? FEATURE_TYPE_Linear : FEATURE_TYPE_Shape; }

  int type() const { return o.featureType; }
  // Rows call this and then compare type() with their own type. While deriving, the comparison
  // just after it holds and the last row to call it wins; with a fixed type the comparison fails
  // for key-ins of other types, which then go to unclaim.
  void setType(int t) {
    if (derive) o.featureType = t;
  }
  // The tokeniser has removed the outer quotes, so they must be put back: a key-in a;b is stored
  // as "a;b" in quotes. Without that it would fall apart into two key-ins when the text is split
  // again.
  void unclaim(std::string_view keyin) {
    if (!unclaimed.empty()) unclaimed += ';';
    unclaimed += quoted(keyin);
  }

  // Decimal separators mapped, then the number read.
  double num(std::string_view text) const {
    // The usual case needs no mapping and reads the view directly. Otherwise a copy is changed,
    // since the view belongs to the caller's script.
    if (from.empty()) return number(text);
    std::string copy(text);
    for (char& c : copy)
      for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (char16_t(static_cast<unsigned char>(c)) == from[i]) {
          // The break after this line stops a character from being mapped twice. With from ",."
          // and to ".,", a comma becomes a point and would otherwise be turned back into a comma
          // by the second pair.
          c = char(to[i]);
          break;
        }
    return number(copy);
  }

  // On a match the rest of the key-in goes to value with its blanks; without one, value keeps what
  // it had. Rows whose values may have blanks around them trim for themselves.
  bool pre(std::string_view keyin, std::string_view prefix) {
    if (!istarts(keyin, prefix)) return false;
    value = keyin.substr(prefix.size());
    return true;
  }
  bool pre(std::string_view keyin, std::initializer_list<std::string_view> prefixes) {
    for (auto p : prefixes)
      if (pre(keyin, p)) return true;
    return false;
  }

  // The colour number of a text. A plain number takes the short path without a wide copy; anything
  // else, such as a name or a by-level word, goes to the symbology reader. rgbOut may be null for
  // settings that keep no RGB value, otherwise it receives three bytes.
  int32_t colour(std::string_view text, uint8_t* rgbOut) {
    const std::string_view trimmed = trimBlanks(text);
    int32_t c = plainNumber(trimmed);
    RgbColorDef rgb{0, 0, 0};
    if (c < 0) {
      // The status of the call below is not looked at, so c must not go in with the -1 that
      // plainNumber returned; it starts from 0.
      c = 0;
      qvSymb_getColourFromString(&c, &rgb, widen(trimmed).c_str());
    }
    // On the short path rgb is still 0, 0, 0, so a plain colour number also clears the RGB value
    // the block held before.
    if (rgbOut) rgbOut[0] = rgb.red, rgbOut[1] = rgb.green, rgbOut[2] = rgb.blue;
    return c;
  }
  int32_t weight(std::string_view text) {
    const std::string_view trimmed = trimBlanks(text);
    int32_t w = plainNumber(trimmed);
    if (w < 0) {
      w = 0;
      qvSymb_getWeightFromString(&w, widen(trimmed).c_str());
    }
    return w;
  }
  // Sets the level name from a key-in's text, asking the model only for texts the open read run
  // has not met. Outside a run each call asks the model. style reads the name set here, so a
  // script's level must come before a by-level style to count for it.
  void level(std::string_view text) {
    const std::string_view wanted = trimBlanks(text);
    LevelRun& run = gLevelRun;
    // The model is compared before the search, so a name found in one model is never given out for
    // another. The first level of a run passes here as well, as model starts as null.
    if (run.open() && run.model != model) run.names.clear(), run.model = model;
    if (run.open()) {
      auto found = run.names.find(wanted);
      if (found != run.names.end()) return put(s.levelName, sizeof s.levelName, found->second);
    }
    // The lookup needs a terminated text, which a view into the script is not. The same string
    // then becomes the map's key.
    std::string key(wanted);
    char buf[QVSYMB_LEVELTEXT_SIZE] = {};
    qvSymb_getLevelAsString(buf, key.c_str());
    put(s.levelName, sizeof s.levelName, buf);
    // The name is stored after it was used, and key is moved only here because the lookup above
    // still needed it. When the map is full the result is simply not remembered.
    if (run.open() && run.names.size() < LevelRun::kMaxNames) run.names.emplace(std::move(key), buf);
  }
  // Stores a line style and, when the text means by level, replaces it with the style of the level
  // in levelName. That is the level from an earlier key-in, or what the options already held.
  void style(std::string_view text) {
    // The field takes 64 bytes, so 63 characters and the terminator. The by-level test below works
    // on the stored, cut text.
    put(s.lineStyle, 64, text.substr(0, 63));
    // A text of fewer bytes than the word has letters holds fewer characters in any code page.
    if (std::strlen(s.lineStyle) >= sizeof kByLevelWord - 1 && comSymb_isByLevel(widen(s.lineStyle).c_str())) {
      // Stays in force when the block names no level, and is the value that the name lookup starts
      // from.
      LevelId id = 64;
      DgnModelRefP model = mdlModelRef_getActive();
      if (s.levelName[0]) qvLevel_getIdFromName(&id, widen(s.levelName).c_str(), model, false, false);
      // A separate buffer keeps the by-level word in lineStyle when the call fails or gives an
      // empty text; only a real label overwrites it.
      char label[QVSYMB_MSSTYLE_SIZE] = {};
      if (comSymb_getStyleAsMSString(label, kByLevelWord, id, model) == 0 && label[0])
        put(s.lineStyle, 64, label);
    }
  }

  void read(std::string_view ki);
  void symbol(std::string_view text);
};

// Reads the text behind the symbol prefix: which symbol, which part of it, and the value. It is
// called by the dimension symbol row and directly by featureKeyin_getDimSymbolDialogFromKeyin, so
// it depends on nothing that read prepares.
void Reader::symbol(std::string_view text) {
  // Three blank-separated words; the third ends at a blank or ";".
  auto word = [&](size_t max, bool third) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // n counts the whole word, while max limits only what is kept. A word of 70 letters read with
    // max 63 is cut, but all 70 are skipped, so its tail is not taken for the next word.
    size_t n = 0;
    while (n < text.size() && text[n] != ' ' && !(third && text[n] == ';')) ++n;
    std::string w(text.substr(0, std::min(n, max)));
    text.remove_prefix(n);
    return w;
  };
  // The three calls share and shorten text, so their order is the order of the words. Missing
  // words come back empty.
  std::string w1 = word(63, false), w2 = word(63, false), w3 = word(511, true);
  // Both arrays run parallel to kSymbolWords: index i has to mean the same symbol in all three.
  int32_t* ons[5] = {&sw.arrowSymbolOn, &sw.strokeSymbolOn, &sw.originSymbolOn, &sw.dotSymbolOn, &sw.noteSymbolOn};
  QVLIB_DIMSYMBOL* syms[5] = {&s.dimArrowSymbol, &s.dimStrokeSymbol, &s.dimOriginSymbol, &s.dimDotSymbol,
                              &s.dimNoteSymbol};
  for (int i = 0; i < 5; ++i) {
    if (!iequals(w1, k::kSymbolWords[i])) continue;
    *ons[i] = 1;
    // The switch is already on at this point, so a second word that is none of those below still
    // marks the symbol as set but leaves its contents alone.
    QVLIB_DIMSYMBOL& sym = *syms[i];
    if (iequals(w2, k::kSymbolDefault)) {
      sym.kind = 0;
    } else if (w2 == k::kSymbolChar || w2 == k::kSymbolCharAlt) {
      // The character and the font arrive in separate key-ins. Each sets kind 1 and its own half,
      // so they may come in either order and neither clears the other.
      sym.kind = 1;
      // One byte is kept, the first of the third word; a missing word gives 0.
      sym.character = w3.empty() ? 0 : uint8_t(w3[0]);
    } else if (w2 == k::kSymbolFont) {
      sym.kind = 1;
      sym.font = integer(w3);
    } else if (w2 == k::kSymbolCell) {
      sym.kind = 2;
      put(sym.cellName, sizeof sym.cellName, w3);
    }
    return;
  }
  // Reached only when the first word names none of the five symbols. Apart from the word for on,
  // any second word gives 0, a missing one included.
  if (w1 == k::kUniformScale) s.dimTerminatorCellScale = iequals(w2, k::kOn) ? 1 : 0;
}

// The post-place and on-reset readers on the text after their head.
int readChain(std::string_view rest, int32_t* kind, char* command, size_t size) {
  // Kinds: 0 for choosing elements, 1 for a plain command, 2 for a command behind the draft
  // prefix, 3 for a restart. kind and command may each be null, and neither is written when the
  // text is not recognised.
  if (istarts(rest, k::kCmd)) {
    std::string_view cmd = rest.substr(std::strlen(k::kCmd));
    size_t semi = cmd.find(';');
    // The command ends at the first ";", so anything chained behind it is not stored.
    if (semi != std::string_view::npos) cmd = cmd.substr(0, semi);
    cmd = trimBlanks(cmd);
    int32_t kd = 1;
    if (iequals(cmd, k::kChooseElement)) {
      // The text goes into command for this kind too; kind is what tells it from a plain command.
      kd = 0;
    } else if (istarts(cmd, k::kDraftPrefix)) {
      kd = 2;
      // The draft prefix is removed from the stored command because kind 2 already stands for it.
      cmd = trimBlanks(cmd.substr(std::strlen(k::kDraftPrefix)));
    }
    // A size of 0 must not reach put, which works with size - 1 and would wrap round to a huge
    // limit. put counts the terminator within the size it is given.
    if (command && size) put(command, std::min<size_t>(size, QVSYMB_CHAIN_TEXT - 1), cmd);
    if (kind) *kind = kd;
    return 0;
  }
  if (iequals(trimBlanks(rest), k::kRestart)) {
    // Restart carries no command, so the command buffer keeps its old contents; callers must go by
    // kind.
    if (kind) *kind = 3;
    return 0;
  }
  return kError;
}

// Checks the head, takes off the optional "or reset" part and leaves the rest to readChain, which
// the on-reset reader shares. A key-in with another head is refused before anything is written.
int readPostPlace(std::string_view keyin, int32_t* kind, char* command, size_t size, int32_t* orReset) {
  if (!istarts(keyin, k::kPostPlace)) return kError;
  std::string_view rest = keyin.substr(std::strlen(k::kPostPlace));
  bool orR = istarts(rest, k::kOrReset);
  if (orR) rest.remove_prefix(std::strlen(k::kOrReset));
  int status = readChain(rest, kind, command, size);
  // Set to 1 only after the rest was understood, and never set to 0 here. A key-in without the
  // part leaves the caller's value as it was.
  if (status == 0 && orR && orReset) *orReset = 1;
  return status;
}

int readOnReset(std::string_view keyin, int32_t* kind, char* command, size_t size) {
  if (!istarts(keyin, k::kOnReset)) return kError;
  return readChain(keyin.substr(std::strlen(k::kOnReset)), kind, command, size);
}

// The placement mode lies in bits 4 and 5 of cellFlags; the other bits are kept. With flags 0x13
// and mode 2, clearing 0x30 leaves 0x03 and adding 0x20 gives 0x23. The rows use 1 for absolute, 2
// for relative and 0 for neither.
void setMode(QVLIB_ELEMENTSYMBOLOGY& s, int mode) { s.cellFlags = (s.cellFlags & ~0x30u) | (uint32_t(mode & 3) << 4); }

// How a rule row claims a key-in, case ignored: by one of its prefixes (the rest of the key-in is
// the row's value), as the whole key-in, by containing one of its texts, or by its own test.
enum class Match { Prefix, Whole, Contains, Custom };

// One row of the table: how it claims a key-in and what it then does to the options. Up to five
// texts may share a row; unused places stay empty at the end. A Custom row has no texts and must
// have a test, the others leave test null.
struct Rule {
  Match match;
  std::array<std::string_view, 5> texts;
  bool (*test)(Reader& r, std::string_view key);  // Custom rows: claims, storing r.method
  void (*apply)(Reader& r, std::string_view key, std::string_view ki);
};

// Only a Prefix row sets r.value. Whole and Contains rows leave the value of an earlier key-in
// there, so their apply must work from key and not from r.value.
bool claims(Rule const& rule, Reader& r, std::string_view key) {
  if (rule.match == Match::Custom) return rule.test(r, key);
  for (std::string_view text : rule.texts) {
    // The first empty text ends the list. It has to stop here, since an empty prefix would match
    // every key-in.
    if (text.empty()) break;
    if (rule.match == Match::Prefix ? r.pre(key, text)
        : rule.match == Match::Whole ? iequals(key, text)
                                     : icontains(key, text))
      return true;
  }
  return false;
}

// The rule rows in order; the first that claims a key-in decides, and a key-in no row claims is
// left to the user's place key-in.
constexpr Rule kRules[] = {
    // 1
    {Match::Prefix, {k::kLevel, k::kActiveLevel}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.sw.levelOn = 1, r.level(r.value); }},
    // 2
    {Match::Prefix, {k::kColour, k::kActiveColour}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       // The xxxOn switches say that the feature sets a property at all; the value stands apart in
       // the symbology. The rows follow this pattern, so both must be set together.
       r.sw.colourOn = 1, r.s.colour = r.colour(r.value, r.s.rgb);
     }},
    // 3
    {Match::Prefix, {k::kWeight, k::kActiveWeight}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.weightOn = 1, r.s.weight = r.weight(r.value);
     }},
    // 4
    {Match::Prefix, {k::kStyle, k::kActiveStyleValue}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.sw.styleOn = 1, r.style(r.value); }},
    // 5
    {Match::Prefix, {k::kActiveClass}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.classOn = 1;
       qvSymb_getClassFromString(&r.s.elementClass, widen(trimBlanks(r.value)).c_str());
     }},
    // 6
    {Match::Prefix, {k::kGraphicGroup}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.graphicGroupOn = 1, r.s.graphicGroup = uint32_t(integer(r.value));
     }},
    // 7
    {Match::Prefix, {k::kLineStyleScale}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.lineStyleScaleOn = 1, r.s.lineStyleScale = r.num(r.value);
     }},
    // 8
    {Match::Prefix, {k::kAnnotationLockRead}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       // A rest of exactly "ff" means off; any other rest, "n" for example, means on.
       r.sw.annotationScaleLockOn = 1, r.s.annotationScaleOn = iequals(r.value, "ff") ? 0 : 1;
     }},
    // 9
    {Match::Prefix, {k::kTextStyleActive}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       // A key-in without a name is still claimed, so it does not reach the user's part, but it
       // changes nothing, not even the type.
       if (!r.value.empty()) r.setType(FEATURE_TYPE_Text), r.sw.textStyleOn = 1, put(r.s.textStyleName, 512, r.value);
     }},
    // 10
    {Match::Prefix, {k::kTextStyleNone}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.setType(FEATURE_TYPE_Text), r.sw.textStyleOn = 1, put(r.s.textStyleName, 512, k::kStyleNone);
     }},
    // 11
    {Match::Prefix, {k::kTextStyleColour}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.textColourOn = 1, r.s.textColour = r.colour(r.value, r.s.rgb);
       // Compared with the colour read so far, so the active colour has to come first in the
       // script. After colour 3, a text colour of 5 gives 1 and a text colour of 3 gives 0; with
       // no colour switched on the result is 0.
       r.s.textColourOverride = (r.sw.colourOn && r.s.textColour != r.s.colour) ? 1 : 0;
     }},
    // 12
    {Match::Prefix, {k::kDimStyleActive}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       if (!r.value.empty()) {
         r.setType(FEATURE_TYPE_Dimension);
         if (iequals(r.value, k::kNone)) put(r.s.dimStyleName, sizeof r.s.dimStyleName, k::kStyleNone);
         else r.sw.dimStyleOn = 1, put(r.s.dimStyleName, sizeof r.s.dimStyleName, r.value);
       }
     }},
    // 13
    {Match::Prefix, {k::kDimStyleNone}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.setType(FEATURE_TYPE_Dimension), r.sw.dimStyleOn = 1, put(r.s.dimStyleName, sizeof r.s.dimStyleName, k::kStyleNone);
     }},
    // 14
    {Match::Prefix, {k::kDimAnnoScale}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.setType(FEATURE_TYPE_Dimension), r.sw.dimAnnotationScaleOn = 1;
       // Off keeps the old scale number and only clears the flag. Any other value counts as on and
       // is read as the scale.
       if (iequals(trimBlanks(r.value), k::kOff)) r.s.dimAnnotationScaleOn = 0;
       else r.s.dimAnnotationScaleOn = 1, r.s.dimAnnotationScale = r.num(r.value);
     }},
    // 15
    {Match::Prefix, {k::kDimColour}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.colourOn = 1, r.s.colour = r.colour(r.value, nullptr);
     }},
    // 16
    {Match::Prefix, {k::kDimWeight}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.weightOn = 1, r.s.weight = r.weight(r.value);
     }},
    // 17
    {Match::Prefix, {k::kDimStyle}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.sw.styleOn = 1, r.style(r.value); }},
    // 18
    {Match::Prefix, {k::kDimFont, k::kDimTextFont}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.dimFontOn = 1;
       // Digits alone are taken as a font number and turned into a name through the active model,
       // because the options keep fonts by name. Any other text is stored as the name itself.
       if (isInteger(r.value)) {
         char name[QVSYMB_FONTNAME_SIZE] = {};
         qvText_getFontNameFromNumA(name, UInt32(integer(r.value)), r.model);
         put(r.s.dimFontName, sizeof r.s.dimFontName, name);
       } else {
         put(r.s.dimFontName, 257, r.value);
       }
     }},
    // 19
    {Match::Prefix, {k::kDimLevel, k::kDimSetLevel, k::kDimLevelShort}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.levelOn = 1;
       // The word active asks for no particular level: the level switch goes on, but the level
       // name stays as it was.
       if (!iequals(trimBlanks(r.value), "active")) r.level(r.value);
     }},
    // 20
    {Match::Prefix, {k::kDimStackOffset}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.stackOffsetOn = 1, r.s.dimStackOffset = r.num(r.value);
     }},
    // 21
    {Match::Prefix, {k::kDimTextColour}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.dimTextColourOn = 1, r.s.dimTextColour = r.colour(r.value, nullptr);
     }},
    // 22
    {Match::Prefix, {k::kDimTextWeight}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.dimTextWeightOn = 1, r.s.dimTextWeight = r.weight(r.value);
     }},
    // 23
    {Match::Prefix, {k::kDimExtColour}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.extensionColourOn = 1, r.s.dimExtensionColour = r.colour(r.value, nullptr);
     }},
    // 24
    {Match::Prefix, {k::kDimExtWeight}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.extensionWeightOn = 1, r.s.dimExtensionWeight = r.weight(r.value);
     }},
    // 25
    {Match::Prefix, {k::kDimExtStyle}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.extensionStyleOn = 1, put(r.s.dimExtensionStyle, 65, r.value);
     }},
    // 26
    {Match::Prefix, {k::kDimExtOffset}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.extensionOffsetOn = 1, r.s.dimExtensionOffset = r.num(r.value);
     }},
    // 27
    {Match::Prefix, {k::kDimExtensionOn, k::kDimExtensionOff}, nullptr,
     [](Reader& r, std::string_view key, std::string_view) {
       r.sw.extensionLinesOn = 1;
       // One row serves both texts, so the ending of the key-in tells them apart. The length test
       // comes first because size() - 3 would wrap round on a shorter key-in.
       r.s.dimExtensionLines = (key.size() >= 3 && key.substr(key.size() - 3) == "off") ? 0 : 1;
     }},
    // 28
    {Match::Prefix, {k::kDimExtExtent}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.extensionExtentOn = 1, r.s.dimExtensionOverlap = r.num(r.value);
     }},
    // 29
    {Match::Prefix, {k::kDimTermOrient}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.termOrientOn = 1, r.s.dimFitOption = integer(r.value);
     }},
    // 30
    {Match::Prefix, {k::kDimHeadOrient}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.headOrientOn = 1, r.s.dimArrowhead = integer(r.value);
     }},
    // 31
    {Match::Prefix, {k::kDimTermWidth}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.termWidthOn = 1, r.s.dimTerminatorWidth = r.num(r.value);
     }},
    // 32
    {Match::Prefix, {k::kDimTermHeight}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.termHeightOn = 1, r.s.dimTerminatorHeight = r.num(r.value);
     }},
    // 33
    {Match::Prefix, {k::kDimMinLeader}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.minLeaderOn = 1, r.s.dimMinLeader = r.num(r.value);
     }},
    // 34
    {Match::Prefix, {k::kDimTermColour}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.termColourOn = 1, r.s.dimTerminatorColour = r.colour(r.value, nullptr);
     }},
    // 35
    {Match::Prefix, {k::kDimTermWeight}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.termWeightOn = 1, r.s.dimTerminatorWeight = r.weight(r.value);
     }},
    // 36
    {Match::Prefix, {k::kDimTermStyle}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.termStyleOn = 1, put(r.s.dimTerminatorStyle, 64, r.value);
     }},
    // 37
    {Match::Prefix, {k::kDimSymbol}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.symbol(r.value); }},
    // 38
    {Match::Prefix, {k::kDimTextOrient}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.textOrientOn = 1;
       int v = integer(r.value);
       // Orientation 1 is split into two settings: the script value 1 gives orientation 0 and text
       // location 1 with its switch on. A value of 2 gives orientation 2 and leaves the location
       // alone. A later text location key-in still overrides this.
       if (v == 1) r.s.dimTextOrientation = 0, r.sw.textLocationOn = 1, r.s.dimTextLocation = 1;
       else r.s.dimTextOrientation = v;
     }},
    // 39
    {Match::Prefix, {k::kDimTextLocation}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.textLocationOn = 1, r.s.dimTextLocation = integer(r.value);
     }},
    // 40
    {Match::Prefix, {k::kDimTextJust, k::kDimJustification}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.textJustOn = 1;
       r.s.dimJustification = featureKeyin_getDimTextJustDialogFromKeyin(widen(trimBlanks(r.value)).c_str());
     }},
    // 41
    {Match::Prefix, {k::kDimTextCapsule}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.textFrameOn = 1;
       // The frame is 0 before the first key-in, so off needs no write. That also means a capsule
       // switched off after a box was switched on leaves the box: frame 1 stays.
       if (istarts(r.value, k::kOn)) r.s.dimTextFrame = 2;
     }},
    // 42
    {Match::Prefix, {k::kDimTextBox}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.textFrameOn = 1;
       if (istarts(r.value, k::kOn)) r.s.dimTextFrame = 1;
     }},
    // 43
    {Match::Prefix, {k::kDimNotesFrame}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       int32_t n = 0;
       // Unlike most rows this one sets its switch only when the name is known, so an unknown
       // frame name leaves both the setting and its switch untouched.
       if (comSymb_getMLTextFrameNumFromName(&n, widen(trimBlanks(r.value)).c_str()) == 0)
         r.s.dimNotesTextFrame = n, r.sw.notesFrameOn = 1;
     }},
    // 44
    {Match::Prefix, {k::kDimTextWidth}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.dimTextWidthOn = 1, r.s.dimTextWidth = r.num(r.value);
     }},
    // 45
    {Match::Prefix, {k::kDimTextTextStyle}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.textStyleOn = 1;
       // The test needs a terminated text, which the view is not, hence the temporary string. The
       // spellings it accepts for no style are stored as the one text kStyleNone.
       put(r.s.textStyleName, 512, comSymb_textStyleIsNoneA(std::string(r.value).c_str()) ? std::string_view(k::kStyleNone)
                                                                                       : r.value);
     }},
    // 46
    {Match::Prefix, {k::kDimTextHeight}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.dimTextHeightOn = 1, r.s.dimTextHeight = r.num(r.value);
     }},
    // 47
    {Match::Prefix, {k::kDimTextMargin}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.textMarginOn = 1, r.s.dimTextHorizMargin = r.num(r.value);
     }},
    // 48
    {Match::Prefix, {k::kDimTextVertMargin}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.sw.verticalMarginOn = 1, r.s.dimTextVertMargin = r.num(r.value);
     }},
    // 49
    {Match::Custom, {}, [](Reader& r, std::string_view key) { return (r.method = dimPlacement(key)) >= 0; },
     [](Reader& r, std::string_view, std::string_view ki) {
       // The method is stored whatever the feature type. Only for a dimension does it count as the
       // placement; for another, fixed type the key-in is kept for the user's part. The solid,
       // hatch, note and text placement rows work the same way.
       r.setType(FEATURE_TYPE_Dimension), r.o.dimPlacement = uint8_t(r.method);
       if (r.type() == FEATURE_TYPE_Dimension) r.placementSeen = true;
       else r.unclaim(ki);
     }},
    // 50
    {Match::Custom, {}, [](Reader& r, std::string_view key) { return (r.method = solidPlacement(key)) >= 0; },
     [](Reader& r, std::string_view, std::string_view ki) {
       r.setType(FEATURE_TYPE_3DObject), r.o.solidPlacement = uint8_t(r.method);
       if (r.type() == FEATURE_TYPE_3DObject) r.placementSeen = true;
       else r.unclaim(ki);
     }},
    // 51
    {Match::Custom, {}, [](Reader& r, std::string_view key) { return (r.method = hatchPlacement(key, &r.kind)) >= 0; },
     [](Reader& r, std::string_view, std::string_view ki) {
       // The hatch table gives two results for one key-in, the method and the hatch kind, and both
       // are stored together.
       r.setType(FEATURE_TYPE_Hatch), r.o.hatchPlacement = uint8_t(r.method), r.s.hatchKind = uint8_t(r.kind);
       if (r.type() == FEATURE_TYPE_Hatch) r.placementSeen = true;
       else r.unclaim(ki);
     }},
    // 52
    {Match::Custom, {}, [](Reader& r, std::string_view key) { return (r.method = linearPlacement(key, r.shapes)) >= 0; },
     [](Reader& r, std::string_view key, std::string_view ki) {
       // While deriving, this makes the type Linear, so the shape handling below takes effect only
       // when the caller has fixed the type as Shape.
       r.setType(FEATURE_TYPE_Linear), r.o.linearPlacement = uint8_t(r.method);
       // A shape feature also keeps its own method, so that a script read back regenerates its
       // place key-in.
       int shape = shapePlacement(key);
       // Greater than 0 leaves out -1, for a key-in that is no shape placement, and also method 0,
       // which readScript uses together with the user's own place key-in.
       if (r.type() == FEATURE_TYPE_Shape && shape > 0) r.o.shapePlacement = uint8_t(shape);
       // Linear and shape features both accept these key-ins as their placement; for a feature of
       // another type they go to the user's part.
       if (r.type() == FEATURE_TYPE_Linear || r.type() == FEATURE_TYPE_Shape) r.placementSeen = true;
       else r.unclaim(ki);
     }},
    // 53
    {Match::Custom, {}, [](Reader& r, std::string_view key) { return (r.method = notePlacement(key)) >= 0; },
     [](Reader& r, std::string_view, std::string_view ki) {
       r.setType(FEATURE_TYPE_Note), r.o.notePlacement = uint8_t(r.method);
       if (r.type() == FEATURE_TYPE_Note) r.placementSeen = true;
       else r.unclaim(ki);
     }},
    // 54
    {Match::Prefix, {k::kFont, k::kActiveFont}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.setType(FEATURE_TYPE_Text), r.sw.fontOn = 1;
       char name[QVSYMB_FONTNAME_SIZE] = {};
       // The reader also receives the active model and fills a buffer of its own; the result is
       // then cut to the size of the options field.
       comSymb_getFontFromString(nullptr, name, widen(r.value).c_str(), r.model);
       put(r.s.fontName, sizeof r.s.fontName, name);
     }},
    // 55
    {Match::Prefix, {k::kTextWidth, k::kActiveTxWidth}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.setType(FEATURE_TYPE_Text), r.sw.textWidthOn = 1, r.s.textWidth = r.num(r.value);
     }},
    // 56
    {Match::Prefix, {k::kTextHeight, k::kActiveTxHeight}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.setType(FEATURE_TYPE_Text), r.sw.textHeightOn = 1, r.s.textHeight = r.num(r.value);
     }},
    // 57
    {Match::Prefix, {k::kTextSize, k::kActiveTxSize}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       // One number stands for both sizes, so both switches go on. A separate width or height
       // key-in further on in the script still replaces its half.
       r.setType(FEATURE_TYPE_Text), r.sw.textWidthOn = r.sw.textHeightOn = 1;
       r.s.textWidth = r.s.textHeight = r.num(r.value);
     }},
    // 58
    {Match::Prefix, {k::kLineSpaceType}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.setType(FEATURE_TYPE_Text), r.sw.lineSpacingOn = 1;
       r.s.lineSpacingType = comSymbName_getLineSpaceTypeFromName(widen(trimBlanks(r.value)).c_str());
     }},
    // 59
    {Match::Prefix, {k::kLineSpacing, k::kActiveLineSpace}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.setType(FEATURE_TYPE_Text), r.sw.lineSpacingOn = 1, r.s.lineSpacing = r.num(r.value);
     }},
    // 60
    {Match::Prefix, {k::kSlant}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.setType(FEATURE_TYPE_Text), r.sw.slantOn = 1, r.s.slant = r.num(r.value);
     }},
    // 61
    {Match::Prefix, {k::kStringRegex}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.setType(FEATURE_TYPE_Text);
       int v = integer(r.value);
       // integer gives 0 for text that is no number, so isInteger has to confirm it first.
       // Otherwise a word would be stored as setting 0. Numbers above 5 are dropped.
       if (isInteger(r.value) && v >= 0 && v <= 5) r.o.stringRegex = v;
     }},
    // 62
    {Match::Prefix, {k::kStringCase}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.setType(FEATURE_TYPE_Text);
       int v = integer(r.value);
       // The same check as for the regex setting with the range 0 to 4. The switch stays as it was
       // when the number is refused.
       if (isInteger(r.value) && v >= 0 && v <= 4) r.sw.stringCaseOn = 1, r.o.stringCase = v;
     }},
    // 63
    {Match::Prefix, {k::kStringMatch}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.setType(FEATURE_TYPE_Text);
       // Match and suggest share textString; stringMatch tells which of the two it holds, so the
       // later key-in of a script wins.
       if (!r.value.empty()) r.sw.stringOn = 1, r.sw.stringMatch = 1, put(r.s.textString, 256, r.value);
     }},
    // 64
    {Match::Prefix, {k::kStringSuggest}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.setType(FEATURE_TYPE_Text);
       // A suggested string is not matched by pattern, so the regex setting goes back to 0 even if
       // a key-in before this one had set it.
       if (!r.value.empty()) r.sw.stringOn = 1, r.sw.stringMatch = 0, r.o.stringRegex = 0, put(r.s.textString, 256, r.value);
     }},
    // 65
    {Match::Prefix, {k::kStringOrigin}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.o.stringOrigin = integer(r.value); }},
    // 66
    {Match::Prefix, {k::kStringOffset}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       std::string_view v = trimBlanks(r.value);
       size_t blank = v.find(' ');
       // Both numbers are needed: with a single one nothing changes. "1.5 -2" gives X 1.5 and Y
       // -2.
       if (blank != std::string_view::npos) {
         std::string_view a = v.substr(0, std::min<size_t>(blank, 16)), b = trimBlanks(v.substr(blank + 1));
         if (!b.empty()) {
           b = b.substr(0, std::min<size_t>(b.size(), 16));
           // number is called directly here, so the decimal mapping does not apply to offsets;
           // they are read with a point.
           r.o.stringOffsetX = number(a), r.o.stringOffsetY = number(b);
           double tol = 0.001 * qvDgnFile_getUors();
           bool zero = qvMath_compareDoublesWithinUOR(r.o.stringOffsetX, 0, r.model, tol, nullptr, false) &&
                       qvMath_compareDoublesWithinUOR(r.o.stringOffsetY, 0, r.model, tol, nullptr, false);
           // The numbers are stored in any case, but the switch goes on only when at least one
           // differs from 0 by more than the tolerance. "0 0" therefore does not count as an
           // offset.
           if (!zero) r.sw.stringOffsetOn = 1;
         }
       }
     }},
    // 67
    {Match::Prefix, {k::kFavourite}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       put(r.o.favouriteName, sizeof r.o.favouriteName, r.value);
       // The stored field is tested instead of the value, so an empty name leaves the switch as it
       // was.
       if (r.o.favouriteName[0]) r.o.favouriteOn = 1;
     }},
    // 68
    {Match::Custom, {}, [](Reader& r, std::string_view key) { return (r.method = textPlacement(key)) >= 0; },
     [](Reader& r, std::string_view, std::string_view ki) {
       r.setType(FEATURE_TYPE_Text), r.o.textPlacement = uint8_t(r.method);
       if (r.type() == FEATURE_TYPE_Text) r.placementSeen = true;
       else r.unclaim(ki);
     }},
    // 69
    {Match::Prefix, {k::kActiveCell, k::kActiveCellRelative, k::kActiveCellWord}, nullptr,
     [](Reader& r, std::string_view key, std::string_view ki) {
       r.setType(FEATURE_TYPE_Cell);
       if (r.type() == FEATURE_TYPE_Cell) {
         r.sw.cellNameOn = 1, r.o.cellPlacement = 0;
         // The prefixes share this row and the value no longer shows which one matched, so key is
         // tested again: the relative text gives mode 2, the others mode 1.
         setMode(r.s, istarts(key, k::kActiveCellRelative) ? 2 : 1);
       } else {
         r.unclaim(ki);
       }
       // Outside the branch on purpose of its effect: the cell name is stored for other feature
       // types too, while the switch and the placement are set for a cell only.
       put(r.s.cellName, sizeof r.s.cellName, r.value);
     }},
    // 70
    {Match::Prefix, {k::kPatternCell, k::kActivePatternCell}, nullptr,
     [](Reader& r, std::string_view, std::string_view ki) {
       r.setType(FEATURE_TYPE_Hatch);
       // Possible only with a fixed type, since deriving has just made it Hatch. For a cell
       // feature the pattern cell is the cell to place, recorded as placement 1 in mode 1.
       if (r.type() == FEATURE_TYPE_Cell) r.sw.cellNameOn = 1, put(r.s.cellName, sizeof r.s.cellName, r.value), r.o.cellPlacement = 1, setMode(r.s, 1);
       else if (r.type() == FEATURE_TYPE_Hatch) r.sw.patternCellOn = 1, put(r.s.patternCellName, sizeof r.s.patternCellName, r.value);
       else r.unclaim(ki);
     }},
    // 71
    {Match::Prefix, {k::kPatternAngle, k::kActivePatternAngle}, nullptr,
     [](Reader& r, std::string_view, std::string_view ki) {
       r.setType(FEATURE_TYPE_Hatch);
       if (r.type() == FEATURE_TYPE_Hatch) {
         r.sw.patternAngleOn = 1, r.s.hatchAngle1 = r.num(r.value);
         size_t comma = r.value.find(',');
         // The second angle is optional. With no decimal mapping "45,135" gives 45 and 135, and
         // "45" leaves hatchAngle2 as it was.
         if (comma != std::string_view::npos) r.s.hatchAngle2 = r.num(r.value.substr(comma + 1));
       } else if (r.type() == FEATURE_TYPE_Cell) {
         // For a cell feature the same key-in means the cell's own rotation, so it goes to the Z
         // angle and marks placement 1, as the pattern cell row does.
         r.sw.angleZOn = 1, r.s.zAngle = r.num(r.value), r.o.cellPlacement = 1;
       } else {
         r.unclaim(ki);
       }
     }},
    // 72
    {Match::Prefix, {k::kPatternDelta, k::kActivePatternDelta}, nullptr,
     [](Reader& r, std::string_view, std::string_view ki) {
       r.setType(FEATURE_TYPE_Hatch);
       if (r.type() == FEATURE_TYPE_Hatch) {
         r.sw.patternDeltaOn = 1, r.s.hatchSpacing1 = r.num(r.value);
         size_t comma = r.value.find(',');
         if (comma != std::string_view::npos) r.s.hatchSpacing2 = r.num(r.value.substr(comma + 1));
       } else {
         r.unclaim(ki);
       }
     }},
    // 73
    {Match::Prefix, {k::kPatternScale, k::kActivePatternScale}, nullptr,
     [](Reader& r, std::string_view, std::string_view ki) {
       r.setType(FEATURE_TYPE_Hatch);
       if (r.type() == FEATURE_TYPE_Hatch) r.sw.patternScaleOn = 1, r.s.patternScale = r.num(r.value);
       else r.unclaim(ki);
     }},
    {Match::Prefix, {k::kPointCell, k::kActivePoint, k::kTerminatorCell, k::kActiveTerminator, k::kCompoundCell}, nullptr,
     [](Reader& r, std::string_view key, std::string_view ki) {
       // 74 to 76
       r.setType(FEATURE_TYPE_Cell);
       // Three kinds of cell share the row: point texts give placement 2, the compound text 4, and
       // what is left, the two terminator texts, 3.
       int placement = istarts(key, k::kPointCell) || istarts(key, k::kActivePoint) ? 2
                       : istarts(key, k::kCompoundCell)                               ? 4
                                                                                      : 3;
       if (r.type() == FEATURE_TYPE_Cell)
         r.sw.cellNameOn = 1, put(r.s.cellName, sizeof r.s.cellName, r.value), r.o.cellPlacement = placement, setMode(r.s, 1);
       else r.unclaim(ki);
     }},
    // 77
    {Match::Prefix, {k::kPlaceCellInteractiveValue}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       std::string_view v = trimBlanks(r.value);
       if (iequals(v, "OFF")) {
         r.sw.placeCellInteractiveOn = 0;
       } else {
         r.sw.placeCellInteractiveOn = 1;
         // A value that is neither ON nor OFF is a number that both switches the setting on and is
         // stored. ON by itself keeps the number the options already hold.
         if (!iequals(v, "ON")) r.o.placeCellInteractive = uint8_t(integer(v));
       }
     }},
    // 78
    {Match::Prefix, {k::kPlaceCellOrigin}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.o.placeCellOrigin = integer(r.value); }},
    // 79
    {Match::Prefix, {k::kAngleX}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.sw.angleXOn = 1, r.s.xAngle = r.num(r.value); }},
    // 80
    {Match::Prefix, {k::kAngleY}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.sw.angleYOn = 1, r.s.yAngle = r.num(r.value); }},
    // 81
    {Match::Prefix, {k::kActiveAnglePt}, nullptr,
     [](Reader& r, std::string_view, std::string_view ki) { r.unclaim(ki); }},
    // 82
    {Match::Prefix, {k::kAngleZ}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.sw.angleZOn = 1, r.s.zAngle = r.num(r.value); }},
    {Match::Prefix, {k::kActiveAngle}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       // The active angle key-in carries two settings: one special value asks for flipped text and
       // does not touch the angle; any other is the Z angle.
       if (iequals(trimBlanks(r.value), k::kFlipTextValue)) r.sw.flipTextOn = 1;
       else r.sw.angleZOn = 1, r.s.zAngle = r.num(r.value);
     }},
    // 83
    {Match::Prefix, {k::kCellLibrary, k::kAttachLibrary, k::kCellLibraryTf}, nullptr,
     [](Reader& r, std::string_view, std::string_view ki) {
       r.setType(FEATURE_TYPE_Cell);
       if (r.type() == FEATURE_TYPE_Cell) r.sw.cellLibraryOn = 1;
       else r.unclaim(ki);
       std::string_view v = trimBlanks(r.value);
       // The library name is stored for any feature type, but an empty one does not erase the old
       // name. Only a cell feature gets the switch; for others the key-in also goes to the user's
       // part.
       if (!v.empty()) put(r.s.cellLibrary, sizeof r.s.cellLibrary, v);
     }},
    // 84
    {Match::Prefix, {k::kScaleAll, k::kTerminatorScale, k::kActiveScale}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       double v = r.num(r.value);
       // One number scales all three axes. The single axis rows that follow change one axis each,
       // so a key-in for X after this one replaces X and keeps Y and Z.
       r.s.scale.x = r.s.scale.y = r.s.scale.z = v, r.sw.scaleXOn = r.sw.scaleYOn = r.sw.scaleZOn = 1;
     }},
    {Match::Prefix, {k::kScaleX, k::kActiveXScale}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.s.scale.x = r.num(r.value), r.sw.scaleXOn = 1; }},
    {Match::Prefix, {k::kScaleY, k::kActiveYScale}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.s.scale.y = r.num(r.value), r.sw.scaleYOn = 1; }},
    {Match::Prefix, {k::kScaleZ, k::kActiveZScale}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.s.scale.z = r.num(r.value), r.sw.scaleZOn = 1; }},
    // 85
    {Match::Prefix, {k::kPlaceCellWithType}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.o.cellPlacement = 5; }},
    // 86
    {Match::Contains, {k::kPlaceCell}, nullptr,
     [](Reader& r, std::string_view key, std::string_view) {
       // A Contains row tells that the text occurs but not where, so it is searched again to get
       // at the words behind it. The loop ends on a match, because the row was claimed by the same
       // comparison.
       size_t at = 0;
       while (at + std::strlen(k::kPlaceCell) <= key.size() && !istarts(key.substr(at), k::kPlaceCell)) ++at;
       std::string_view rest = trimBlanks(key.substr(at + std::strlen(k::kPlaceCell)));
       // Without a blank find returns npos and substr then takes the whole rest as the word.
       std::string_view word = rest.substr(0, rest.find(' '));
       if (iequals(word, trimBlanks(k::kInteractive)))
         r.sw.placeCellInteractiveOn = 1, rest = trimBlanks(rest.substr(word.size()));
       // If the interactive word came first it has been removed by now, so rest is the mode word.
       // Anything but absolute or relative, nothing included, gives mode 0.
       setMode(r.s, iequals(rest, k::kAbsolute) ? 1 : iequals(rest, k::kRelative) ? 2 : 0);
     }},
    // 87
    {Match::Contains, {k::kPlaceCompoundCell}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.o.cellPlacement = 4, setMode(r.s, 1); }},
    // 88
    {Match::Whole, {k::kChooserDialogCellsel, k::kChooserLoad, k::kChooserUnload, k::kChooserClear}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.o.cellChooser = 1; }},
    // 89
    {Match::Prefix, {k::kChooserFileOpen, k::kChooserFileOpenShort}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       // Opening a file implies the first chooser, so one key-in sets the chooser, the open flag
       // and the file name.
       r.o.cellChooser = 1, r.o.cellChooserOpenFile = 1, put(r.o.cellChooserFile, 256, r.value);
     }},
    // 90
    {Match::Prefix, {k::kSelectCellRegex}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.o.selectCellRegex = integer(r.value); }},
    // 91
    {Match::Whole, {k::kChooserSelectDialog}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.o.cellChooser = 2; }},
    // 91
    {Match::Contains, {k::kChooserSelectCell, k::kChooserSelectCellOther}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.o.cellChooser = 2; }},
    // 92
    {Match::Prefix, {k::kPostPlace}, nullptr,
     [](Reader& r, std::string_view key, std::string_view) {
       // The whole key is passed because readPostPlace checks the head itself. A key-in with the
       // right head but an unknown rest is claimed all the same: the switch stays as it was and
       // nothing goes to the user's part.
       if (readPostPlace(key, &r.o.postPlaceKind, r.o.postPlaceCommand, sizeof r.o.postPlaceCommand,
                         &r.sw.postPlaceOrReset) == 0)
         r.sw.postPlaceOn = 1;
     }},
    // 93
    {Match::Prefix, {k::kOnReset}, nullptr,
     [](Reader& r, std::string_view key, std::string_view) {
       if (readOnReset(key, &r.o.onResetKind, r.o.onResetCommand, sizeof r.o.onResetCommand) == 0) r.sw.onResetOn = 1;
     }},
    // 94
    {Match::Contains, {k::kChooserShowLibrary}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.o.cellChooser = 3; }},
    // 95
    {Match::Whole, {k::kChooserCompound}, nullptr,
     [](Reader& r, std::string_view, std::string_view) { r.o.cellChooser = 4; }},
    // 96
    {Match::Whole, {k::kFillOn}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       r.setType(r.fillType()), r.sw.fillOn = 1, r.s.filled = 1;
     }},
    // 97
    {Match::Whole, {k::kFillOff}, nullptr,
     [](Reader& r, std::string_view, std::string_view) {
       // The switch goes on for fill off as well: it says that the feature sets the fill, and
       // filled holds which way.
       r.setType(r.fillType()), r.sw.fillOn = 1, r.s.filled = 0;
     }},
    // 98
    {Match::Prefix, {k::kFillColourWord}, nullptr,
     [](Reader& r, std::string_view key, std::string_view) {
       r.setType(r.fillType()), r.sw.fillColourOn = 1;
       // The row is claimed by kFillColourWord, but the colour starts behind kFillColour. The min
       // guards a key-in that ends before that, as substr throws when the start lies beyond the
       // end.
       r.s.fillColour = r.colour(key.substr(std::min(key.size(), std::strlen(k::kFillColour))), nullptr);
     }},
};

// Handles one key-in: the first row to claim it applies its change and ends the search, so moving
// a row can change which one answers. Later key-ins overwrite what earlier ones set.
void Reader::read(std::string_view ki) {
  std::string_view key = ki;
  // A placement test overwrites these only when it is reached, so they are reset to keep one
  // key-in's result out of the next.
  method = -1, kind = 0;
  model = mdlModelRef_getActive();
  for (Rule const& rule : kRules) {
    if (!claims(rule, *this, key)) continue;
    rule.apply(*this, key, ki);
    return;
  }
  unclaim(ki);  // 99
}

// Searches the whole script text, not single key-ins, so quotes and separators are still in it.
// The first group with a matching text decides, which makes the order of the table a priority.
// Returns -1 when nothing matches.
int classify(std::string_view script, bool shapes) {
  for (auto const& g : k::kClassification)
    for (const char* t : g.texts) {
      // Text lists shorter than the array end with a null pointer.
      if (!t) break;
      // A group type of -2 stands for the fill type, which depends on whether shapes count as
      // linear; other groups hold the feature type itself.
      if (icontains(script, t)) return g.type == -2 ? (shapes ? FEATURE_TYPE_Linear : FEATURE_TYPE_Shape) : g.type;
    }
  return -1;
}

// Whole-key-in placement readers on wide key-ins.
template <class F>
int readPlacement(int32_t* method, WCharCP keyin, F lookup) {
  // Shared by the exported placement lookups. The caller's method is written only when the key-in
  // was found, so it keeps its value on an error.
  if (!method || !keyin) return kError;
  int m = lookup(narrow(keyin));
  if (m < 0) return kError;
  *method = m;
  return 0;
}

}  // namespace

namespace {

// Reads the 8-bit copy of a script into the options (see featureKeyin_getDialogFromKeyin).
int readScript(QVLIB_SYMBOLOGYDIALOG* options, std::string_view copy, bool shapesAsLinear, bool setTypeMask,
               bool deriveType, WCharCP decimalFrom, WCharCP decimalTo) {
  {
    // A cleared run's blocks hold these zeros already; writing them would fetch their lines.
    const bool cleared = gLevelRun.blocksCleared();
    // Rows such as style read text fields up to their terminator, so every field must have one
    // before the first key-in is read.
    if (!cleared) terminateTexts(*options);
    // Filled by position up to value; method, kind and model take their defaults. A field added to
    // Reader before value has to be added here as well.
    Reader r{*options, options->symbology, options->switches, shapesAsLinear, deriveType, {}, {}, {}, false, {}};
    // Both texts are needed for a mapping; with one alone from stays empty and numbers are read as
    // written.
    if (decimalFrom && decimalTo) r.from = decimalFrom, r.to = decimalTo;
    // -1 marks that no type has been found yet, so an old type in the block cannot make a row
    // accept or refuse a key-in.
    if (deriveType) options->featureType = -1;
    if (!cleared) {
      // The key-ins for these two fields only ever set them to something other than 0, so a block
      // used before would otherwise keep its old frame or chooser.
      options->symbology.dimTextFrame = 0;
      options->cellChooser = 0;
    }
    std::string scratch;
    // The key-in may be a view of the script or of scratch, and it is gone after the call. The
    // rows therefore copy each text into the options.
    forEachKeyin(copy, scratch, [&](std::string_view keyin) { r.read(keyin); });
    if (deriveType) {
      int t = classify(copy, shapesAsLinear);
      // The classification has the last word over the types the rows set, but only when it finds
      // one. It runs after the rows, so their decisions about placementSeen and unclaimed rest on
      // the earlier type.
      if (t >= 0) options->featureType = t;
    }
    // Covers a script that gave no type, and equally a block handed in with -1 while the type is
    // not derived.
    if (options->featureType == -1) options->featureType = FEATURE_TYPE_Unknown;
    // When a placement was recognised the unclaimed key-ins are left out here and placeKeyin keeps
    // its old text. Without one they are taken as the user's own way to place the feature.
    if (!r.unclaimed.empty() && !r.placementSeen) {
      switch (options->featureType) {
        // The method that goes with a user's own place key-in is 3 for text and 0 for the other
        // types listed.
        case FEATURE_TYPE_Text: options->textPlacement = 3; break;
        case FEATURE_TYPE_Dimension: options->dimPlacement = 0; break;
        case FEATURE_TYPE_Linear: options->linearPlacement = 0; break;
        case FEATURE_TYPE_Shape: options->shapePlacement = 0; break;
        case FEATURE_TYPE_3DObject: options->solidPlacement = 0; break;
        case FEATURE_TYPE_Hatch: options->hatchPlacement = 0; break;
        case FEATURE_TYPE_Note: options->notePlacement = 0; break;
        // A cell or a feature of unknown type has no method to reset here, but still receives the
        // place key-in below.
        default: break;
      }
      // The cut goes by characters and not by key-ins, so a long user part may end within one. put
      // then cuts again to the field's own size.
      put(options->placeKeyin, sizeof options->placeKeyin, r.unclaimed.substr(0, FEATUREKEYIN_USERPART_MAX));
    }
    // Must follow the type decisions above, because the mask is built from the final feature type.
    if (setTypeMask) featureDefaults_setElmTypeMask(options, options->featureType, shapesAsLinear);
    // An element type the block already has is kept; only a missing one is filled in from the
    // feature type.
    if (options->symbology.elementType == 0)
      options->symbology.elementType = featureDefaults_getElmTypeFromFeatureType(options->featureType);
    return 0;
  }
}

}  // namespace

extern "C" {

QV_EXPORT void featureKeyin_beginReadRun(void) { gLevelRun.runs.push_back(false); }

QV_EXPORT void featureKeyin_beginClearedReadRun(void) { gLevelRun.runs.push_back(true); }

QV_EXPORT void featureKeyin_endReadRun(void) {
  // An end without a matching begin is ignored; pop_back on an empty vector would be undefined.
  if (!gLevelRun.open()) return;
  gLevelRun.runs.pop_back();
  // An inner run leaves the names for the runs around it. The last end drops them, as levels may
  // be changed afterwards and a later run must look them up again.
  if (!gLevelRun.open()) {
    gLevelRun.names.clear();
    gLevelRun.model = nullptr;
  }
}

QV_EXPORT int featureKeyin_getDialogFromKeyin(QVLIB_SYMBOLOGYDIALOG* options, WCharCP script, bool shapesAsLinear,
                                              bool setTypeMask, bool deriveType, WCharCP decimalFrom,
                                              WCharCP decimalTo) {
  if (!options || !script) return kError;
  try {
    // The script is cut to its 8191 characters before it is converted, so the limit counts wide
    // characters and not the bytes they become.
    std::u16string wide(script, std::min<size_t>(std::char_traits<char16_t>::length(script), FEATUREKEYIN_SCRIPT_MAX));
    return readScript(options, narrow(wide.c_str()), shapesAsLinear, setTypeMask, deriveType, decimalFrom, decimalTo);
  } catch (...) {
    return 0;  // the copy of the script could not be made
  }
}

QV_EXPORT int featureKeyin_getDialogFromAsciiKeyin(QVLIB_SYMBOLOGYDIALOG* options, const char* script, size_t length,
                                                   bool shapesAsLinear, bool setTypeMask, bool deriveType,
                                                   WCharCP decimalFrom, WCharCP decimalTo) {
  if (!options || !script) return kError;
  try {
    // ASCII is its own wide and locale text: the copy the wide reader makes, without the round trip.
    std::string_view text(script, length);
    // Without a terminator find returns npos and min falls back to the script limit; substr then
    // stops at the real end. So length bytes are never exceeded, whatever the text holds.
    text = text.substr(0, std::min(text.find('\0'), size_t(FEATUREKEYIN_SCRIPT_MAX)));
    return readScript(options, text, shapesAsLinear, setTypeMask, deriveType, decimalFrom, decimalTo);
  } catch (...) {
    return 0;  // the copy of the script could not be made
  }
}

QV_EXPORT int featureKeyin_getDimSymbolDialogFromKeyin(QVLIB_SYMBOLOGYDIALOG* options, WCharCP keyin) {
  if (!options || !keyin) return kError;
  // Only symbol is called, so the type is not derived and the settings of placement and mapping
  // stay empty. The result is 0 even when the words are not known, in which case the symbols stay
  // as they were.
  Reader r{*options, options->symbology, options->switches, false, false, {}, {}, {}, false, {}};
  r.symbol(narrow(keyin));
  return 0;
}

QV_EXPORT int featureKeyin_getPostPlaceDialogFromKeyin(WCharCP keyin, int32_t* kind, char* command, size_t size,
                                                       int32_t* orReset) {
  if (!keyin) return kError;
  return readPostPlace(narrow(keyin), kind, command, size, orReset);
}

QV_EXPORT int featureKeyin_getOnResetDialogFromKeyin(WCharCP keyin, int32_t* kind, char* command, size_t size) {
  if (!keyin) return kError;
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
  // The lookup writes the kind into a local, so that the caller's hatchKind changes only when the
  // method was found. hatchKind may be null for callers that want the method alone.
  int status = readPlacement(method, keyin, [&](std::string const& k) { return hatchPlacement(k, &kind); });
  if (status == 0 && hatchKind) *hatchKind = kind;
  return status;
}
QV_EXPORT int featureKeyin_getLinearPlacementDialogFromKeyin(int32_t* method, WCharCP keyin, bool shapesAsLinear) {
  // The flag is handed to the table because it decides whether shape key-ins count as linear
  // methods.
  return readPlacement(method, keyin, [&](std::string const& k) { return linearPlacement(k, shapesAsLinear); });
}
QV_EXPORT int featureKeyin_getShapePlacementDialogFromKeyin(int32_t* method, WCharCP keyin) {
  // Method 0 counts as found here, unlike in the linear placement row, which takes over a shape
  // method only when it is greater than 0.
  return readPlacement(method, keyin, [](std::string const& k) { return shapePlacement(k); });
}
QV_EXPORT int featureKeyin_getNotePlacementDialogFromKeyin(int32_t* method, WCharCP keyin) {
  return readPlacement(method, keyin, [](std::string const& k) { return notePlacement(k); });
}
QV_EXPORT int featureKeyin_getTextPlacementDialogFromKeyin(int32_t* method, WCharCP keyin) {
  return readPlacement(method, keyin, [](std::string const& k) { return textPlacement(k); });
}

}  // extern "C"
