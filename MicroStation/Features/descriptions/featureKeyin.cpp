// featureKeyin: the key-in script writer. Regeneration keeps the old script's unmanaged key-ins
// (split with the reader's quote-aware tokeniser), chooses the user part, writes the common
// key-ins and the block of the feature's type, joins the user part by the custom key-in order and
// cuts the result at a key-in boundary with "..." when it exceeds 8191 characters.
#include "MicroStation/Features/descriptions/featureKeyin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/descriptions/featureKeyinInternal.h"
#include "MicroStation/Features/descriptions/featureKeyinTexts.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/text/HostConvert.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvStatus/qvStatus.h"
#include "platform/rt_convert.h"

using qv::kError;

namespace k = featureKeyinText;

namespace featureKeyin {

// Copies the key-in starting at offset i into key, without its quotes, and returns the offset at
// which the next read starts: one past the ending ";", or the script's length when no ";" follows.
// For "a;b";c read from 0, key becomes a;b and the result is 6.
size_t readQuotedKeyin(std::string_view script, size_t i, std::string& key) {
  key.clear();
  size_t n = script.size();
  bool inQuote = false, started = false;
  for (; i < n; ++i) {
    char c = script[i];
    // Line breaks are dropped wherever they stand, even inside quotes, so a key-in ends only at
    // ";" or at the end of the script.
    if (c == '\n' || c == '\r') continue;
    // Blanks are skipped only ahead of the first other character; later ones, trailing ones
    // included, belong to the key-in.
    if (!started && !inQuote && (c == ' ' || c == '\t')) continue;
    started = true;
    if (c == '"') {
      // Inside quotes a doubled quote stands for one literal quote. The extra step of i passes the
      // second one, which would otherwise be taken as the closing quote.
      if (inQuote && i + 1 < n && script[i + 1] == '"') {
        // A full key drops further characters but the scan goes on, so the returned offset still
        // points behind this key-in and not into its middle.
        if (key.size() < FEATUREKEYIN_KEYIN_MAX) key += '"';
        ++i;
      } else {
        inQuote = !inQuote;
      }
      continue;
    }
    // A ";" inside quotes falls through to the run below. That run starts at i + 1, so this ";" is
    // taken as its first character and does not stop it.
    if (c == ';' && !inQuote) return i + 1;
    // The run of plain characters from here goes in at once, as far as the key-in has room.
    size_t end = i + 1;
    while (end < n && script[end] != ';' && script[end] != '"' && script[end] != '\n' && script[end] != '\r') ++end;
    if (key.size() < FEATUREKEYIN_KEYIN_MAX)
      key.append(script.substr(i, std::min(end - i, size_t(FEATUREKEYIN_KEYIN_MAX) - key.size())));
    // The loop's own ++i then lands on the character that stopped the run, so that it gets the
    // tests above.
    i = end - 1;
  }
  return n;
}

// Each key-in is copied into a string of its own, because the views handed to the callback may
// point into scratch, which is gone after the return.
std::vector<std::string> tokenise(std::string_view script) {
  std::vector<std::string> out;
  std::string scratch;
  forEachKeyin(script, scratch, [&](std::string_view keyin) { out.emplace_back(keyin); });
  return out;
}

// The inverse of readQuotedKeyin: text with a ";" or a double quote is wrapped in quotes and its
// inner quotes are doubled. So a;b becomes "a;b", and text without either character comes back
// unchanged.
std::string quoted(std::string_view keyin) {
  if (keyin.find_first_of(";\"") == std::string_view::npos) return std::string(keyin);
  std::string out = "\"";
  for (char c : keyin) {
    if (c == '"') out += '"';
    out += c;
  }
  return out += '"';
}

bool icontains(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  // The bound is a sum because the sizes are unsigned: text.size() - part.size() would wrap to a
  // huge number for a part longer than the text.
  for (size_t i = 0; i + part.size() <= text.size(); ++i)
    if (iequals(text.substr(i, part.size()), part)) return true;
  return false;
}

// The table index is the method number, which makes this the inverse of dimKeyin. The search
// starts at 1, as 0 is no method but the mark of a custom placement (see customPlacement). The
// result is -1 for a key-in that is not a dimension placement.
int dimPlacement(std::string_view keyin) {
  for (size_t m = 1; m < std::size(k::kDimPlacement); ++m)
    if (iequals(keyin, k::kDimPlacement[m])) return int(m);
  // These further spellings carry their method number in the entry, since their position in the
  // table does not give it. They are tried only after the main table has no match.
  for (auto const& e : k::kDimPlacementOld)
    if (iequals(keyin, e.keyin)) return e.method;
  return -1;
}

int solidPlacement(std::string_view keyin) {
  for (size_t m = 1; m < std::size(k::kSolidPlacement); ++m)
    if (iequals(keyin, k::kSolidPlacement[m])) return int(m);
  // One more key-in that maps to method 10 without being compared through the table; solidKeyin
  // writes method 10 from the table's own entry.
  if (iequals(keyin, k::kPlaceSlab)) return 10;
  return -1;
}

// Methods 1 to 24 are a group head followed by a word, eight words to a group, and 25 onwards are
// the pattern line key-ins. Group 1 with word 2 gives 1 * 8 + 2 + 1 = 11, which hatchKeyin turns
// back into the same pair. kind may be null and is left untouched when nothing matches.
int hatchPlacement(std::string_view keyin, int* kind) {
  int method = -1, group = 0;
  for (size_t g = 0; g < std::size(k::kHatchGroups) && method < 0; ++g) {
    std::string_view head = k::kHatchGroups[g];
    // The length test comes first, so that the index behind the head is inside the key-in. The
    // blank demanded there keeps a longer word that merely begins with the head from matching.
    if (keyin.size() <= head.size() || keyin[head.size()] != ' ' || !istarts(keyin, head)) continue;
    std::string_view word = keyin.substr(head.size() + 1);
    for (size_t w = 0; w < std::size(k::kHatchWords); ++w)
      if (iequals(word, k::kHatchWords[w])) {
        method = int(g * 8 + w + 1), group = int(g);
        break;
      }
  }
  // The pattern line key-ins are compared whole. The method < 0 condition keeps a match from the
  // groups above and also ends this loop at its first hit.
  for (size_t m = 0; m < std::size(k::kPatternLinePlacement) && method < 0; ++m)
    if (iequals(keyin, k::kPatternLinePlacement[m])) method = int(25 + m), group = 3;
  // The two short key-ins without a method word stand for a fixed method: the first word of group
  // 0, which is 1, and the second pattern line entry, which is 25 + 1 = 26.
  if (method < 0 && iequals(keyin, k::kHatch)) method = 1, group = 0;
  if (method < 0 && iequals(keyin, k::kPatternLine)) method = 26, group = 3;
  if (method >= 0 && kind) *kind = group;
  return method;
}

// Each entry has two method numbers, because linear methods are numbered differently when shapes
// count as linear. The flag must be the one later given to linearKeyin, which picks its table by
// it.
int linearPlacement(std::string_view keyin, bool shapesAsLinear) {
  for (auto const& e : k::kLinearRead)
    if (iequals(keyin, e.keyin)) return shapesAsLinear ? e.methodShapes : e.method;
  return -1;
}

int shapePlacement(std::string_view keyin) {
  for (size_t m = 1; m < std::size(k::kShapePlacement); ++m)
    if (iequals(keyin, k::kShapePlacement[m])) return int(m);
  return -1;
}

int notePlacement(std::string_view keyin) {
  if (iequals(keyin, k::kNoteModeNote)) return 1;
  if (iequals(keyin, k::kNoteModeCallout)) return 2;
  return -1;
}

// Entries marked prefix match any key-in that begins with them, so arguments may follow; the
// others must match whole. The first hit wins, so a longer prefix has to stand ahead of a shorter
// one that it begins with.
int textPlacement(std::string_view keyin) {
  for (auto const& e : k::kTextRead)
    if (e.prefix ? istarts(keyin, e.keyin) : iequals(keyin, e.keyin)) return e.method;
  return -1;
}

// Key-in text through the platform's lossy locale converters.
std::string narrow(WCharCP text) { return rt::toLocale(text); }

std::u16string widen(std::string_view text) {
  // ASCII up to a terminator is the same text in every locale: no converter, no copy first.
  size_t n = 0;
  while (n < text.size() && text[n] && static_cast<unsigned char>(text[n]) < 0x80) ++n;
  // Reached with n at the end, at a terminator or at the first character outside ASCII. In the
  // first two cases the n characters widen one to one; in the last the whole text goes to the
  // converter, not just the rest.
  if (n == text.size() || !text[n]) return std::u16string(text.begin(), text.begin() + std::ptrdiff_t(n));
  return rt::fromLocale(text);
}

// Text fields end within their width; a block read from a damaged file may lack the
// terminator, so the writer sets each field's last byte before reading the texts.
void terminateTexts(QVLIB_SYMBOLOGYDIALOG& o) {
  QVLIB_ELEMENTSYMBOLOGY& s = o.symbology;
  // The field is taken by reference to the array, so that sizeof gives its full width. Passed by
  // value it would decay to a pointer and the wrong byte would be set.
  auto end = [](auto& field) { field[sizeof field - 1] = '\0'; };
  end(o.placeKeyin), end(o.cellChooserFile), end(o.favouriteName), end(o.postPlaceCommand), end(o.onResetCommand);
  end(s.levelName), end(s.lineStyle), end(s.cellName), end(s.cellLibrary), end(s.fontName), end(s.textStyleName);
  end(s.textString), end(s.dimStyleName), end(s.dimExtensionStyle), end(s.dimTerminatorStyle), end(s.dimFontName);
  end(s.patternCellName);
  // The five dimension symbols are structs of their own, each with a cell name that needs the same
  // treatment.
  for (QVLIB_DIMSYMBOL* d : {&s.dimArrowSymbol, &s.dimStrokeSymbol, &s.dimOriginSymbol, &s.dimDotSymbol,
                             &s.dimNoteSymbol})
    end(d->cellName);
}

// The whole part of log10 of the UOR figure, at least 3, plus one. 50000 gives 4 and so 5
// decimals; 500 gives 2, is raised to 3 and yields 4. A figure below 1, infinite or not a number
// counts as 0 and also yields 4.
int decimalsD() {
  double u = qvDgnFile_getUors();
  int l = (u >= 1 && std::isfinite(u)) ? int(std::trunc(std::log10(u))) : 0;
  return std::max(3, l) + 1;
}

// The same logarithm without the lower limit of 3 and with two added: 50000 yields 6 decimals, 500
// yields 4, and an unusable figure yields 2.
int decimalsE() {
  double u = qvDgnFile_getUors();
  int l = (u >= 1 && std::isfinite(u)) ? int(std::trunc(std::log10(u))) : 0;
  return l + 2;
}

}  // namespace featureKeyin

namespace {

using namespace featureKeyin;
using Options = QVLIB_SYMBOLOGYDIALOG;
using Symbology = QVLIB_ELEMENTSYMBOLOGY;

// "%.*f" without the locale.
std::string fixed(double x, int decimals) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
  // to_chars reports a number too long for the buffer through ec instead of writing past the end;
  // such a value is written as "0".
  if (r.ec != std::errc()) return "0";
  // to_chars adds no terminator, so the string's length has to come from r.ptr.
  return std::string(buf, r.ptr);
}

// Fixed decimals, trailing zeros and a trailing point removed.
std::string trimmed(double x, int decimals) {
  std::string s = fixed(x, decimals);
  // Zeros are stripped only when there is a decimal point, otherwise 100 would shrink to 1. With
  // four decimals 2.5000 becomes 2.5 and 3.0000 becomes 3.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A tiny negative value rounds to something like -0.0000, which the stripping above leaves as
  // "-0".
  if (s == "-0") s = "0";
  return s;
}

// rgb is optional. Without it the zeroed def is not passed on, so the callee gets null and not
// black.
std::string colourText(int32_t colour, uint8_t const* rgb) {
  WChar buf[QVSYMB_VALUE_SIZE] = {};
  RgbColorDef def{rgb ? rgb[0] : UInt8(0), rgb ? rgb[1] : UInt8(0), rgb ? rgb[2] : UInt8(0)};
  qvSymb_getColourAsStringExt(buf, colour, rgb ? &def : nullptr, false, nullptr, 0);
  return narrow(buf);
}
std::string colourText(int32_t colour) { return colourText(colour, nullptr); }

std::string weightText(int32_t weight) {
  WChar buf[QVSYMB_VALUE_SIZE] = {};
  qvSymb_getWeightAsString(buf, weight);
  return narrow(buf);
}

std::string styleText(const char* style) {
  char buf[QVSYMB_VALUE_SIZE] = {};
  qvSymb_getStyleAsStringA(buf, style);
  return buf;
}

std::string classText(int32_t cls) {
  WChar buf[QVSYMB_VALUE_SIZE] = {};
  qvSymb_getClassAsString(buf, cls);
  return narrow(buf);
}

std::string cut(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// The buffer's size is not known here, so out must have room for FEATUREKEYIN_KEYIN_MAX characters
// and the terminator. Longer text is cut before it is widened.
void putWide(WCharP out, std::string_view s) {
  std::u16string w = widen(cut(std::string(s), FEATUREKEYIN_KEYIN_MAX));
  std::copy(w.begin(), w.end(), out);
  out[w.size()] = u'\0';
}

bool shapesAsLinearSetting() { return gSettings.config.bCheckShapesaslinear != 0; }

// ---- builders on 8-bit texts ----

std::string activeCellKeyin(int placement, int mode, std::string_view name) {
  // The mode matters only for placements 0 and 5, where 2 selects the relative form. An unknown
  // placement gives an empty text, which cell() takes as nothing to write.
  std::string n(name);
  switch (placement) {
    case 0:
    case 5: return (mode == 2 ? k::kActiveCellRelative : k::kActiveCell) + n;
    case 1: return k::kPatternCell + n;
    case 2: return k::kPointCell + n;
    case 3: return k::kTerminatorCell + n;
    case 4: return k::kCompoundCell + n;
    default: return {};
  }
}

// Writes the enabled axes times f, each key-in with its own separator, so the caller appends the
// result as it stands and does not pass it through line().
std::string cellScaleKeyin(int placement, double const* s, int d, bool x, bool y, bool z, double f) {
  std::string out;
  auto one = [&](const char* word) {
    // The pattern and terminator key-ins take a single value, that of the first enabled axis in
    // the order x, y, z. With x off and y on it is s[1]; with no axis enabled nothing is written.
    double v = x ? s[0] : y ? s[1] : s[2];
    if (x || y || z) out += word + fixed(v * f, d) + k::kEnd;
  };
  switch (placement) {
    case 0:
    case 2:
    case 4:
    case 5:
      // Three enabled and exactly equal factors shrink to one key-in: 2, 2, 2 gives one, while 2,
      // 2, 3 gives three. An axis that is switched off rules this out even when its value is
      // equal.
      if (x && y && z && s[0] == s[1] && s[1] == s[2]) return k::kScaleAll + fixed(s[0] * f, d) + k::kEnd;
      if (x) out += k::kScaleX + fixed(s[0] * f, d) + k::kEnd;
      if (y) out += k::kScaleY + fixed(s[1] * f, d) + k::kEnd;
      if (z) out += k::kScaleZ + fixed(s[2] * f, d) + k::kEnd;
      break;
    case 1: one(k::kPatternScale); break;
    case 3: one(k::kTerminatorScale); break;
    default: break;
  }
  return out;
}

std::string chooseCellKeyin(int chooser, bool openFile, std::string_view file) {
  switch (chooser) {
    // The file form needs both the flag and a name; if either is lacking, the plain selector
    // key-in is used.
    case 1: return openFile && !file.empty() ? k::kChooserFileOpen + std::string(file) : k::kChooserSelector;
    case 2: return k::kChooserSelectDialog;
    case 3: return k::kChooserShowLibrary;
    case 4: return k::kChooserCompound;
    default: return {};
  }
}

std::string placeCellKeyin(int placement, int mode, bool angled, bool interactive) {
  switch (placement) {
    case 0:
      // An angled cell gets the same key-in as mode 0 whatever its mode, so the absolute and
      // relative forms are reached only without x and y rotation.
      if (mode == 0 || angled) return interactive ? k::kPlaceCellInteractive : k::kPlaceCellIcon;
      if (mode == 1) return interactive ? k::kPlaceCellInteractiveAbsolute : k::kPlaceCellAbsolute;
      return interactive ? k::kPlaceCellInteractiveRelative : k::kPlaceCellRelative;
    case 1: return k::kPatternArea;
    case 2: return k::kPlacePoint;
    case 3: return k::kPlaceTerminator;
    case 4: return k::kPlaceCompoundCell;
    case 5: return k::kPlaceCellWithType;
    default: return {};
  }
}

// A usable key-in comes back for every type. listed, which must not be null, tells whether it came
// from the table or is the fallback.
std::string elementTypeKeyin(int type, bool* listed) {
  for (auto const& e : k::kElementTypePlace)
    if (e.type == type) return *listed = true, e.keyin;
  return *listed = false, k::kElementTypePlaceFallback;
}

// A code that is not in the table is written as "right", in line with
// featureKeyin_getDimTextJustDialogFromKeyin, which returns 3 for a word it does not know.
std::string justKeyin(int just) {
  for (auto const& j : k::kJustWords)
    if (j.code == just) return k::kDimTextJust + std::string(j.word) + k::kEnd;
  return k::kDimTextJust + std::string("right") + k::kEnd;
}

// The result carries its separators and may hold two key-ins, so it is appended directly and not
// through line(), which would quote the pair into one.
std::string symbolKeyin(std::string const& word, QVLIB_DIMSYMBOL const& s) {
  std::string head = k::kDimSymbol + word + ' ';
  switch (s.kind) {
    case 0: return head + k::kSymbolDefault + k::kEnd;
    case 1: {
      // No character (0) writes only the font: a NUL would end the script.
      std::string text = s.character ? quoted(head + k::kSymbolChar + ' ' + char(s.character)) + k::kEnd : "";
      // The font is a key-in of its own with the same head, and it is written whether or not there
      // is a character.
      return text + head + k::kSymbolFont + ' ' + std::to_string(s.font) + k::kEnd;
    }
    case 2: return quoted(head + k::kSymbolCell + ' ' + cut(s.cellName, sizeof s.cellName - 1)) + k::kEnd;
    default: return {};
  }
}

// Gives an empty text for 0, for a number outside the table and for a null entry, so that method()
// then writes nothing and leaves the user part alone.
std::string entry(const char* const* table, size_t count, int method) {
  if (method < 1 || size_t(method) >= count || !table[method]) return {};
  return std::string(table[method]) + k::kEnd;
}

std::string linearKeyin(int method, bool shapes) {
  return shapes ? entry(k::kLinearPlacementShapes, std::size(k::kLinearPlacementShapes), method)
                : entry(k::kLinearPlacement, std::size(k::kLinearPlacement), method);
}
std::string shapeKeyin(int m) { return entry(k::kShapePlacement, std::size(k::kShapePlacement), m); }
// Unlike the other placements, 0 is a valid method here. The entry is returned as it stands and
// method() is called without asking for a separator, so any separator has to be in the table
// itself.
std::string textKeyin(int m) {
  return (m >= 0 && size_t(m) < std::size(k::kTextPlacement) && k::kTextPlacement[m]) ? k::kTextPlacement[m] : "";
}
std::string noteKeyin(int m) {
  return (m >= 1 && size_t(m) < std::size(k::kNotePlacement)) ? k::kNotePlacement[m] : "";
}
// Undoes the numbering of hatchPlacement: for 11, (11 - 1) / 8 = 1 is the group and (11 - 1) % 8 =
// 2 the word.
std::string hatchKeyin(int m) {
  if (m >= 1 && m <= 24)
    return std::string(k::kHatchGroups[(m - 1) / 8]) + ' ' + k::kHatchWords[(m - 1) % 8] + k::kEnd;
  if (m >= 25 && m <= 29) return std::string(k::kPatternLinePlacement[m - 25]) + k::kEnd;
  return {};
}
std::string solidKeyin(int m) { return entry(k::kSolidPlacement, std::size(k::kSolidPlacement), m); }
// The only placement text that method() is told has no separator; the script gets one added while
// placeKeyin keeps the bare text.
std::string dimKeyin(int m) {
  return (m >= 1 && size_t(m) < std::size(k::kDimPlacement)) ? k::kDimPlacement[m] : "";
}

// Builds the key-in that chains another command. Kinds 1 and 2 read command, kind 3 ignores it,
// and kind 0 overwrites it, so the caller's dialog data can change here. Any other kind gives an
// empty text.
std::string chainKeyin(const char* head, bool orReset, int kind, char* command) {
  std::string out = std::string(head) + (orReset ? k::kOrReset : "");
  switch (kind) {
    case 0:
      // The fixed command is also stored in the dialog field, so that the field agrees with the
      // script.
      put(command, QVSYMB_CHAIN_TEXT, k::kChooseElement);
      out += std::string(k::kCmd) + k::kChooseElement;
      break;
    case 1: out += std::string(k::kCmd) + command; break;
    case 2: out += std::string(k::kCmd) + k::kDraftPrefix + command; break;
    case 3: out += k::kRestart; break;
    default: return {};
  }
  // The cut comes before the separator is added. In the other order a long command would lose its
  // separator and run into the next key-in.
  return cut(out, FEATUREKEYIN_KEYIN_MAX) + k::kEnd;
}
std::string postPlaceKeyin(Options& o) {
  return chainKeyin(k::kPostPlace, o.switches.postPlaceOrReset != 0, o.postPlaceKind, o.postPlaceCommand);
}
std::string onResetKeyin(Options& o) { return chainKeyin(k::kOnReset, false, o.onResetKind, o.onResetCommand); }

// ---- managed key-ins ----

struct Managed {
  std::string_view text;  // lengths taken once, at compile time
  // True when the key-in must equal the text, false when it need only begin with it, which leaves
  // room for a value behind it.
  bool whole;
};
// Key-ins dropped from the old script for every feature type, because the writer produces them
// anew. A key-in that the writer emits but no list names would be kept as a user key-in and pile
// up with each regeneration.
constexpr Managed kManagedCommon[] = {
    {k::kColour, false}, {k::kStyle, false}, {k::kLevel, false}, {k::kWeight, false},
    {k::kActiveColourWord, false}, {k::kActiveWeight, false}, {k::kActiveLevel, false}, {k::kActiveStyle, false},
    {k::kActiveClassWord, false}, {k::kGraphicGroupWord, false}, {k::kLineStyleScaleWord, false},
    {"dimension weight", false}, {k::kPostPlace, false}, {k::kOnReset, false}};
// Entries marked true take no value and must match in full, so they do not catch a longer key-in
// that merely starts with the same words.
constexpr Managed kManagedCell[] = {
    {k::kAngleZ, false}, {k::kAngleX, false}, {k::kAngleY, false}, {k::kActiveCell, false},
    {k::kActiveCellRelative, false}, {k::kPatternCell, false}, {k::kTerminatorCell, false}, {k::kPointCell, false},
    {k::kScaleAll, false}, {k::kScaleX, false}, {k::kScaleY, false}, {k::kScaleZ, false},
    {k::kPatternAngle, false}, {k::kPatternScale, false}, {k::kTerminatorScale, false}, {k::kCellLibrary, false},
    {k::kActiveCellManaged, false}, {k::kActiveScaleWord, false}, {k::kActiveXScaleWord, false},
    {k::kActiveYScaleWord, false}, {k::kActiveZScaleWord, false}, {k::kActivePatternAngleWord, false},
    {k::kActivePatternScaleWord, false}, {k::kAttachLibrary, false}, {k::kChooserFileOpen, false},
    {k::kChooserFileOpenShort, false}, {k::kCompoundCell, false}, {k::kCellLibraryTf, false},
    {k::kAnnotationLock, false}, {k::kPlaceCellInteractive, false}, {k::kPlaceCellDraftWord, false},
    {"Quorvex draftcmd selectcell", false}, {k::kPlaceCellIcon, true}, {k::kPlaceCellRelative, true},
    {k::kPlaceCellWithType, true}, {k::kPlaceCellAbsolute, true}, {k::kChooserDialogCellsel, true},
    {k::kChooserClear, true}, {k::kChooserLoad, true}, {k::kChooserUnload, true}, {k::kPatternArea, true},
    {k::kPlacePoint, true}, {k::kPlaceTerminator, true}, {k::kChooserShowLibrary, true},
    {k::kChooserCompound, true}, {k::kPlaceCompoundCell, true}, {k::kChooserSelectCellOther, true}};
constexpr Managed kManagedFill[] = {{k::kFillWord, false}};
// Used for text and for notes. Text placement key-ins are not listed here, as isManaged finds them
// through textPlacement.
constexpr Managed kManagedText[] = {
    {k::kAngleZ, false}, {k::kAngleX, false}, {k::kAngleY, false}, {k::kFont, false}, {k::kLineSpacing, false},
    {k::kTextHeight, false}, {k::kTextWidth, false}, {k::kTextSize, false}, {k::kActiveAngleWord, false},
    {k::kActiveFontWord, false}, {k::kActiveLineSpaceWord, false}, {k::kActiveTxSizeWord, false},
    {k::kActiveTxWidthWord, false}, {k::kActiveTxHeightWord, false}, {k::kTextStyleColourWord, false},
    {k::kTextStyleNone, false}, {k::kTextStyleActiveWord, false}, {k::kAnnotationLock, false},
    {k::kLineSpaceWord, false}, {k::kSlant, false}, {k::kStringWord, false}, {k::kPlaceTextDraftWord, false},
    {k::kFavourite, false}};
// Used for dimensions and notes, and has to keep pace with what Writer::dimension emits. Placement
// key-ins are recognised through dimPlacement, except for the two note modes at the end.
constexpr Managed kManagedDim[] = {
    {k::kDimLevelShort, false}, {k::kLineSpacing, false}, {k::kDimStyleActiveWord, false},
    {"dimension setlevel", false}, {k::kDimStyleNone, false}, {"dimension annoscale", false},
    {"dimension font", false}, {"dimension color", false}, {"dimension level", false}, {"dimension style", false},
    {"dimension weight", false}, {"dimension stackoffset", false}, {"dimension text color", false},
    {"dimension text weight", false}, {"dimension text font", false}, {"dimension extension color", false},
    {"dimension extension weight", false}, {"dimension extension style", false},
    {"dimension extension offset", false}, {"dimension extension extent", false},
    {"dimension symbol arrow", false}, {"dimension symbol stroke", false}, {"dimension symbol origin", false},
    {"dimension symbol dot", false}, {"dimension symbol note", false}, {"dimension symbol UniformScale", false},
    {"dimension terminator orientterm", false}, {"dimension terminator orienthead", false},
    {"dimension terminator width", false}, {"dimension terminator height", false},
    {"dimension terminator minleader", false}, {"dimension terminator color", false},
    {"dimension terminator weight", false}, {"dimension terminator style", false},
    {"dimension text location", false}, {"dimension text orient", false}, {"dimension text just", false},
    {"dimension justification", false}, {"dimension text capsule", false}, {k::kDimNotesFrame, false},
    {"dimension text textstyle", false}, {"dimension text box", false}, {"dimension text width", false},
    {"dimension text height", false}, {"dimension text margin", false}, {k::kAnnotationLock, false},
    {"dimension text verticalmargin", false}, {k::kDimExtensionOff, true}, {k::kDimExtensionOn, true},
    {k::kNoteModeNote, true}, {k::kNoteModeCallout, true}};
constexpr Managed kManagedHatch[] = {
    {k::kFillWord, false}, {k::kPatternCell, false}, {k::kActivePatternCell, false}, {k::kPatternAngle, false},
    {k::kActivePatternAngle, false}, {k::kPatternDelta, false}, {k::kActivePatternDelta, false},
    {k::kPatternScale, false}, {k::kActivePatternScale, false}};

template <size_t N>
bool inList(std::string_view piece, Managed const (&list)[N]) {
  for (auto const& m : list)
    if (m.whole ? iequals(piece, m.text) : istarts(piece, m.text)) return true;
  return false;
}

// Tells whether the writer owns a key-in of the old script, which depends on the feature type: a
// text height key-in is owned for a text but is a user key-in for a shape. shapes matters only for
// linear features.
bool isManaged(std::string_view piece, int type, bool shapes) {
  if (inList(piece, kManagedCommon)) return true;
  switch (type) {
    case FEATURE_TYPE_Cell: return inList(piece, kManagedCell);
    // Linear and shape placement key-ins are not recognised here. They stay in the user part for
    // now and are dropped through userPartEmptied once a placement method is written.
    case FEATURE_TYPE_Linear: return shapes && inList(piece, kManagedFill);
    case FEATURE_TYPE_Shape: return inList(piece, kManagedFill);
    case FEATURE_TYPE_Text: return inList(piece, kManagedText) || textPlacement(piece) >= 0;
    case FEATURE_TYPE_Note:
      return inList(piece, kManagedText) || textPlacement(piece) >= 0 || inList(piece, kManagedDim) ||
             dimPlacement(piece) >= 0;
    case FEATURE_TYPE_Dimension: return inList(piece, kManagedDim) || dimPlacement(piece) >= 0;
    case FEATURE_TYPE_3DObject: return solidPlacement(piece) >= 0;
    case FEATURE_TYPE_Hatch: {
      int kind = 0;
      return hatchPlacement(piece, &kind) >= 0 || inList(piece, kManagedHatch);
    }
    default: return false;
  }
}

// ---- the blocks ----

struct Writer {
  // These references point into the caller's dialog data, which the writer also changes:
  // placeKeyin, the chained command texts and the case of textString. The struct is filled by a
  // brace list, so the order of the fields must match the places that create it.
  Options& o;
  Symbology& s;
  QVLIB_SYMBOLOGYSWITCHES& sw;
  // Decimals from decimalsD and decimalsE, taken once so that one script uses the same precision
  // throughout.
  int d, e;
  bool shapes;
  // Starts empty for a full script and holds the caller's existing script when a single block is
  // appended.
  std::string out;
  bool userPartEmptied = false;

  // One key-in; a value holding ";" or a double quote makes it a CSV field, so that the
  // tokeniser gives it back whole and regeneration does not split it.
  void line(std::string const& text) { out += quoted(text) + k::kEnd; }
  // A placement method's key-in: written, copied into placeKeyin as it stands (the dimension
  // key-in comes without its separator, which the script still gets), and the user part dropped.
  void method(std::string const& keyin, bool hasSeparator = true) {
    // A method number without a key-in leaves the script, placeKeyin and the user part as they
    // were.
    if (keyin.empty()) return;
    out += keyin;
    if (!hasSeparator) out += k::kEnd;
    put(o.placeKeyin, sizeof o.placeKeyin, cut(keyin, FEATUREKEYIN_KEYIN_MAX));
    userPartEmptied = true;
  }

  // Writes the key-ins shared by the feature types, each under its own switch. An off switch
  // writes nothing, and since the old key-in is managed it then disappears from the script.
  void common() {
    int t = o.featureType;
    if (sw.levelOn && s.levelName[0]) line(k::kLevel + std::string(s.levelName));
    if (sw.colourOn) {
      // Colour 255 is still written with the short form, 256 and above with the longer one.
      bool trueColour = s.colour > 255;
      std::string c = colourText(s.colour, s.rgb);
      line(trueColour ? k::kActiveColour + c : k::kColour + c);
    }
    if (sw.styleOn) out += quoted(k::kStyle + styleText(s.lineStyle)) + k::kEnd;
    if (sw.weightOn) line(k::kWeight + weightText(s.weight));
    if (sw.classOn) line(k::kActiveClass + classText(s.elementClass));
    if (sw.graphicGroupOn) line(k::kGraphicGroup + std::to_string(s.graphicGroup));
    if (sw.lineStyleScaleOn) line(k::kLineStyleScale + fixed(s.lineStyleScale, 6));
    // The chain key-ins bring their own separator, so they bypass line(), which would quote them
    // and add a second one.
    if (sw.postPlaceOn) out += postPlaceKeyin(o);
    if (sw.onResetOn) out += onResetKeyin(o);
    bool lockTypes = t == FEATURE_TYPE_Cell || t == FEATURE_TYPE_Text || t == FEATURE_TYPE_Dimension ||
                     t == FEATURE_TYPE_Note;
    if (sw.annotationScaleLockOn && lockTypes)
      line(k::kAnnotationLock + std::string(s.annotationScaleOn == 1 ? k::kOn : k::kOff));
    bool angleTypes = t == FEATURE_TYPE_Cell || t == FEATURE_TYPE_Text || t == FEATURE_TYPE_Note;
    if (angleTypes) {
      if (sw.angleXOn) line(k::kAngleX + fixed(s.xAngle, 2));
      if (sw.angleYOn) line(k::kAngleY + fixed(s.yAngle, 2));
      // For a cell placed as a pattern (placement 1) the z angle is the pattern angle; in the
      // other cases it is the active angle.
      if (sw.angleZOn)
        line((t == FEATURE_TYPE_Cell && o.cellPlacement == 1 ? k::kPatternAngle : k::kAngleZ) + fixed(s.zAngle, 2));
    }
  }

  void cell() {
    // The placement mode sits in bits 4 and 5 of the flags: 0x20 gives 2, the relative mode.
    int mode = int((s.cellFlags >> 4) & 0x3);
    if (sw.cellLibraryOn) line((o.cellPlacement == 4 ? k::kCellLibraryTf : k::kCellLibrary) + std::string(s.cellLibrary));
    if (sw.cellNameOn) {
      std::string a = activeCellKeyin(o.cellPlacement, mode, s.cellName);
      // The name can be empty for an unknown placement, but the regex key-in below depends only on
      // the name switch and its own value.
      if (!a.empty()) line(cut(a, FEATUREKEYIN_KEYIN_MAX));
      if (o.selectCellRegex > 0) line(k::kSelectCellRegex + std::to_string(o.selectCellRegex));
    }
    if (sw.scaleXOn || sw.scaleYOn || sw.scaleZOn) {
      double sc[3] = {s.scale.x, s.scale.y, s.scale.z};
      out += cellScaleKeyin(o.cellPlacement, sc, d, sw.scaleXOn, sw.scaleYOn, sw.scaleZOn, 1.0);
    }
    std::string chooser = chooseCellKeyin(o.cellChooser, o.cellChooserOpenFile != 0, o.cellChooserFile);
    if (!chooser.empty()) out += chooser + k::kEnd;  // the selector is two key-ins
    if (sw.placeCellInteractiveOn) line(k::kPlaceCellInteractiveValue + std::to_string(o.placeCellInteractive));
    // Only an x or y angle that is both switched on and not zero counts. A z angle leaves the
    // absolute and relative forms available.
    bool angled = (sw.angleXOn && s.xAngle != 0) || (sw.angleYOn && s.yAngle != 0);
    // The interactive form is not asked for here, since that choice has its own key-in just above.
    std::string place = placeCellKeyin(o.cellPlacement, mode, angled, false);
    if (!place.empty()) line(place);
    if (o.placeCellOrigin != 0) line(k::kPlaceCellOrigin + std::to_string(o.placeCellOrigin));
  }

  void fill() {
    if (sw.fillOn) line(std::string(k::kFill) + (s.filled ? k::kOn : k::kOff));
    // The colour is written only for a filled element, so switching the fill off leaves no fill
    // colour in the script.
    if (sw.fillOn && sw.fillColourOn && s.filled) line(k::kFillColour + colourText(s.fillColour));
  }

  void hatch() {
    // Only the low byte of these switches counts: 0x100 is off and 0x101 is on. The second spacing
    // is added for every hatch kind but 0, whereas the second angle below needs kind 1.
    if (sw.patternDeltaOn & 0xff)
      line(k::kPatternDelta + fixed(s.hatchSpacing1, 5) + (s.hatchKind != 0 ? "," + fixed(s.hatchSpacing2, 5) : ""));
    if (sw.patternAngleOn & 0xff)
      line(k::kPatternAngle + fixed(s.hatchAngle1, 5) + (s.hatchKind == 1 ? "," + fixed(s.hatchAngle2, 5) : ""));
    if (sw.patternCellOn & 0xff) line(k::kPatternCell + std::string(s.patternCellName));
    if (sw.patternScaleOn & 0xff) line(k::kPatternScale + fixed(s.patternScale, 5));
    // Zero marks a custom placement, for which the user part supplies the key-in.
    if (o.hatchPlacement != 0) method(hatchKeyin(o.hatchPlacement));
  }

  // Shared by texts, notes and featureKeyin_getTextKeyinFromDialog, so it holds only the text
  // symbology; what belongs to text placement is in textType. A value needs its switch and, for
  // several of them, the consent of a comSymb rule.
  void text() {
    Options const* c = &o;
    if (sw.textStyleOn)
      line(comSymb_textStyleIsNoneA(s.textStyleName) ? std::string(k::kTextStyleNone)
                                                     : k::kTextStyleActive + std::string(s.textStyleName));
    if (sw.fontOn && comSymb_allowTextFont(c) && s.fontName[0]) line(k::kFont + std::string(s.fontName));
    // Equal width and height become one size key-in: 2.5 and 2.5 give one, 2.5 and 3 give a width
    // and a height. With only one switch on, just that value is written.
    if ((sw.textWidthOn || sw.textHeightOn) && comSymb_allowTextSize(c)) {
      if (!sw.textWidthOn) {
        line(k::kTextHeight + fixed(s.textHeight, d));
      } else if (sw.textHeightOn && s.textWidth == s.textHeight) {
        line(k::kTextSize + fixed(s.textHeight, d));
      } else {
        line(k::kTextWidth + fixed(s.textWidth, d));
        if (sw.textHeightOn) line(k::kTextHeight + fixed(s.textHeight, d));
      }
    }
    if (sw.lineSpacingOn) {
      // The spacing type and the spacing value have separate rules, so one may be written without
      // the other.
      if (comSymb_allowTextSpacingType(c)) {
        WChar name[64] = {};
        comSymbName_getLineSpaceNameFromType(name, s.lineSpacingType);
        line(k::kLineSpaceType + narrow(name));
      }
      if (comSymb_allowTextSpacing(c)) line(k::kLineSpacing + fixed(s.lineSpacing, d));
    }
    if (sw.slantOn && comSymb_allowTextSlant(c)) line(k::kSlant + fixed(s.slant, 1));
    // Without an override the text style colour repeats the element's own colour.
    if (sw.textColourOn && comSymb_allowColourOverride(c))
      line(k::kTextStyleColour + colourText(s.textColourOverride ? s.textColour : s.colour));
  }

  void textType() {
    if (sw.stringOn) {
      line(k::kStringRegex + std::to_string(o.stringRegex));
      // The case change is made in the dialog's own text, so the caller sees it too. Case 2 raises
      // and case 3 lowers the letters a to z only; characters outside ASCII stay as they are.
      if (sw.stringCaseOn && (o.stringCase == 2 || o.stringCase == 3)) {
        for (char* p = s.textString; *p; ++p) {
          if (o.stringCase == 2 && *p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
          else if (o.stringCase == 3 && *p >= 'A' && *p <= 'Z') *p = char(*p - 'A' + 'a');
        }
      }
      std::string k2 = (sw.stringMatch ? k::kStringMatch : k::kStringSuggest) +
                       cut(s.textString, sizeof s.textString - 1);
      // The text is cut before it is quoted, so the closing quote cannot be lost.
      out += quoted(cut(k2, FEATUREKEYIN_KEYIN_MAX)) + k::kEnd;
    }
    if (sw.stringCaseOn) line(k::kStringCase + std::to_string(o.stringCase));
    if (o.stringOrigin != 0) line(k::kStringOrigin + std::to_string(o.stringOrigin));
    if (sw.stringOffsetOn) line(k::kStringOffset + fixed(o.stringOffsetX, d) + ' ' + fixed(o.stringOffsetY, d));
    if (sw.flipTextOn) line(k::kFlipText);
    // For texts 3 is the custom placement, since 0 is a method of its own.
    if (o.textPlacement != 3) method(textKeyin(o.textPlacement));
    if (o.favouriteOn && o.favouriteName[0]) line(k::kFavourite + std::string(o.favouriteName));
  }

  // Shared by dimensions, notes and featureKeyin_getDimensionKeyinFromDialog. Most sizes go
  // through trimmed, so 2.5000 is written as 2.5.
  void dimension() {
    Options const* c = &o;
    bool isDim = o.featureType == FEATURE_TYPE_Dimension;
    if (sw.dimStyleOn)
      line(comSymb_dimStyleIsNone(widen(s.dimStyleName).c_str()) ? std::string(k::kDimStyleNone)
                                                                  : k::kDimStyleActive + std::string(s.dimStyleName));
    if (sw.dimAnnotationScaleOn)
      line(k::kDimAnnoScale + (s.dimAnnotationScaleOn ? fixed(s.dimAnnotationScale, d) : std::string(k::kOff)));
    if (sw.stackOffsetOn) line(k::kDimStackOffset + trimmed(s.dimStackOffset, d));
    // Colour, weight, style and level use the switches that common() also reads, so a full script
    // holds both the general key-in and the dimension one.
    if (sw.colourOn) line(k::kDimColour + colourText(s.colour));
    if (sw.weightOn) line(k::kDimWeight + weightText(s.weight));
    if (sw.styleOn) line(k::kDimStyle + styleText(s.lineStyle));
    if (sw.levelOn && s.levelName[0]) line(k::kDimSetLevel + std::string(s.levelName));
    if (sw.extensionColourOn) line(k::kDimExtColour + colourText(s.dimExtensionColour));
    if (sw.extensionWeightOn) line(k::kDimExtWeight + weightText(s.dimExtensionWeight));
    if (sw.extensionStyleOn) line(k::kDimExtStyle + styleText(s.dimExtensionStyle));
    if (sw.extensionOffsetOn) line(k::kDimExtOffset + trimmed(s.dimExtensionOffset, d));
    if (sw.extensionLinesOn) line(k::kDimExtension + std::string(s.dimExtensionLines == 1 ? k::kOn : k::kOff));
    if (sw.extensionExtentOn) line(k::kDimExtExtent + trimmed(s.dimExtensionOverlap, e));
    if (sw.termOrientOn) line(k::kDimTermOrient + std::to_string(s.dimFitOption));
    if (sw.headOrientOn) line(k::kDimHeadOrient + std::to_string(s.dimArrowhead));
    if (sw.termWidthOn) line(k::kDimTermWidth + trimmed(s.dimTerminatorWidth, e));
    if (sw.termHeightOn) line(k::kDimTermHeight + trimmed(s.dimTerminatorHeight, e));
    if (sw.minLeaderOn) line(k::kDimMinLeader + trimmed(s.dimMinLeader, e));
    if (sw.termColourOn) line(k::kDimTermColour + colourText(s.dimTerminatorColour));
    if (sw.termWeightOn) line(k::kDimTermWeight + weightText(s.dimTerminatorWeight));
    if (sw.termStyleOn) line(k::kDimTermStyle + styleText(s.dimTerminatorStyle));
    // This array, the one below and kSymbolWords run in parallel: index i must mean the same
    // symbol in all three.
    int32_t const symbolOn[5] = {sw.arrowSymbolOn, sw.strokeSymbolOn, sw.originSymbolOn, sw.dotSymbolOn,
                                 sw.noteSymbolOn};
    QVLIB_DIMSYMBOL const* symbols[5] = {&s.dimArrowSymbol, &s.dimStrokeSymbol, &s.dimOriginSymbol,
                                         &s.dimDotSymbol, &s.dimNoteSymbol};
    bool anyCell = false;
    for (int i = 0; i < 5; ++i)
      if (symbolOn[i]) {
        // Appended directly, because a character symbol may come as two complete key-ins.
        out += symbolKeyin(k::kSymbolWords[i], *symbols[i]);
        anyCell = anyCell || symbols[i]->kind == 2;
      }
    // The uniform scale applies to the cells of all symbols together, so it is written once, after
    // the loop, and only if a symbol that was written is a cell (kind 2).
    if (anyCell)
      line(k::kDimSymbol + std::string(k::kUniformScale) + ' ' + (s.dimTerminatorCellScale ? k::kOn : k::kOff));
    if (sw.textOrientOn) line(k::kDimTextOrient + std::to_string(s.dimTextOrientation));
    if (sw.textLocationOn) line(k::kDimTextLocation + std::to_string(s.dimTextLocation));
    if (sw.textJustOn) out += justKeyin(s.dimJustification);
    if (sw.textFrameOn) {
      // One value drives two key-ins: 0 turns capsule and box off, 1 turns only the box on, and
      // any other value turns only the capsule on. Both are written each time, so the form not
      // chosen is switched off.
      int f = s.dimTextFrame;
      line(k::kDimTextCapsule + std::string(f == 0 || f == 1 ? k::kOff : k::kOn));
      line(k::kDimTextBox + std::string(f == 1 ? k::kOn : k::kOff));
    }
    if (sw.notesFrameOn) {
      WChar name[64] = {};
      comSymb_getMLTextFrameNameFromNum(name, s.dimNotesTextFrame);
      line(k::kDimNotesFrame + narrow(name));
    }
    if (sw.textMarginOn) line(k::kDimTextMargin + trimmed(s.dimTextHorizMargin, e));
    if (sw.verticalMarginOn) line(k::kDimTextVertMargin + trimmed(s.dimTextVertMargin, e));
    if (sw.textStyleOn)
      line(k::kDimTextTextStyle +
           (comSymb_textStyleIsNoneA(s.textStyleName) ? std::string(k::kStyleNone) : std::string(s.textStyleName)));
    // A dimension may set its text size and font whatever the rules say; a note has to pass the
    // comSymb tests.
    bool sizeOk = isDim || comSymb_allowTextSize(c);
    if (sw.dimTextWidthOn && sizeOk) line(k::kDimTextWidth + trimmed(s.dimTextWidth, d));
    if (sw.dimTextHeightOn && sizeOk) line(k::kDimTextHeight + trimmed(s.dimTextHeight, d));
    if (sw.dimFontOn && (isDim || comSymb_allowTextFont(c)) && s.dimFontName[0])
      line(k::kDimTextFont + std::string(s.dimFontName));
    if (sw.dimTextColourOn) line(k::kDimTextColour + colourText(s.dimTextColour));
    if (sw.dimTextWeightOn) line(k::kDimTextWeight + weightText(s.dimTextWeight));
  }

  // Runs after common(). userPartEmpty matters only for the unknown type; the caller learns
  // through userPartEmptied whether a placement key-in written here replaces the user part.
  void byType(bool userPartEmpty) {
    switch (o.featureType) {
      case FEATURE_TYPE_Cell: cell(); break;
      case FEATURE_TYPE_Linear:
        fill();
        if (o.linearPlacement != 0) {
          method(linearKeyin(o.linearPlacement, shapes));
        } else if (!o.placeKeyin[0]) {
          // The flag is not looked at, because the fallback key-in is wanted for an unlisted
          // element type as well.
          bool listed = false;
          line(elementTypeKeyin(s.elementType, &listed));
          // The key-in for the element type takes the place of the user part, just as a placement
          // method does, but placeKeyin stays empty.
          userPartEmptied = true;
        }
        break;
      case FEATURE_TYPE_Shape:
        fill();
        if (o.shapePlacement != 0) method(shapeKeyin(o.shapePlacement));
        break;
      case FEATURE_TYPE_Hatch:
        fill();
        hatch();
        break;
      case FEATURE_TYPE_Text:
        text();
        textType();
        break;
      case FEATURE_TYPE_Note:
        text();
        // A note carries both a text and a dimension block, which is why isManaged tests notes
        // against both lists.
        dimension();
        if (o.notePlacement != 0) method(noteKeyin(o.notePlacement));
        break;
      case FEATURE_TYPE_3DObject:
        if (o.solidPlacement != 0) method(solidKeyin(o.solidPlacement));
        break;
      case FEATURE_TYPE_Unknown:
        // Without a type or any user key-in the script would have no command, so it falls back to
        // choosing an element.
        if (userPartEmpty) line(k::kChooseElementKeyin);
        break;
      case FEATURE_TYPE_Dimension:
        dimension();
        if (o.dimPlacement != 0) method(dimKeyin(o.dimPlacement), false);
        break;
      default: break;
    }
  }
};

// True when the placement is the user's own key-in, so that placeKeyin becomes the user part. For
// cells and unknown types it is false, and their user part is what was kept of the old script.
bool customPlacement(Options const& o) {
  switch (o.featureType) {
    case FEATURE_TYPE_Linear: return o.linearPlacement == 0;
    case FEATURE_TYPE_Shape: return o.shapePlacement == 0;
    case FEATURE_TYPE_Text: return o.textPlacement == 3;
    case FEATURE_TYPE_Note: return o.notePlacement == 0;
    case FEATURE_TYPE_3DObject: return o.solidPlacement == 0;
    case FEATURE_TYPE_Hatch: return o.hatchPlacement == 0;
    case FEATURE_TYPE_Dimension: return o.dimPlacement == 0;
    default: return false;
  }
}

bool isSeparator(char c) { return c == ';' || c == '\n' || c == '\r'; }

// first + exactly one ";\n" + second.
std::string join(std::string first, std::string_view second) {
  // With one side empty the other is returned as it is, with no separator added or removed.
  if (first.empty()) return std::string(second);
  size_t i = 0;
  while (i < second.size() && isSeparator(second[i])) ++i;
  // Separators are removed on both sides of the seam before one is put in: "a;;" and ";b;" give a
  // and b; with a single separator and line break between them.
  second.remove_prefix(i);
  if (second.empty()) return first;
  while (!first.empty() && isSeparator(first.back())) first.pop_back();
  return first + k::kEnd + std::string(second);
}

// Offset in the generated text of its entry n (counted from 0, entries separated by ";" outside
// quotes), or npos when there is none.
size_t entryOffset(std::string const& text, int n) {
  // A doubled quote inside a quoted entry flips the state twice and so leaves it unchanged.
  bool inQuote = false;
  int seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') inQuote = !inQuote;
    if (c == ';' && !inQuote && ++seen == n) {
      size_t j = i + 1;
      while (j < text.size() && isSeparator(text[j])) ++j;
      // A ";" with nothing behind it starts no entry. In "a;b;" entry 1 is at offset 2, while
      // entry 2 does not exist although a second ";" does.
      return j < text.size() ? j : std::string::npos;
    }
  }
  return std::string::npos;
}

// Cut at the last ";" that leaves room for "..." within max characters.
void capScript(std::string& script) {
  if (script.size() <= FEATUREKEYIN_SCRIPT_MAX) return;
  // With the limit of 8191, the cut falls at 8188 or before, and the three dots bring the result
  // to 8191 at most.
  size_t limit = FEATUREKEYIN_SCRIPT_MAX - 3;
  size_t at = script.rfind(';', limit);
  // A script with no ";" in reach is cut in the middle of its key-in.
  if (at == std::string::npos) at = limit;
  // The ";" itself goes too, so the dots follow directly on the last whole key-in.
  script.resize(at);
  script += "...";
}

// Appends one block of the writer to a wide script.
template <class Block>
int appendBlock(QVLIB_SYMBOLOGYDIALOG* options, WCharP script, Block block) {
  // Script is both input and output: its text is copied into the writer, the block adds to it and
  // the whole is written back. The buffer must have room for FEATUREKEYIN_SCRIPT_MAX characters
  // and the terminator.
  if (!options || !script) return kError;
  // Exceptions, such as a failed allocation, become an error code here because the callers come in
  // through a C interface.
  try {
    terminateTexts(*options);
    Writer w{*options, options->symbology, options->switches, decimalsD(), decimalsE(), shapesAsLinearSetting(),
             narrow(script)};
    block(w);
    // The limit applies to the old text and the new block together, so a long old script can leave
    // little or nothing of the block.
    capScript(w.out);
    std::u16string wide = widen(w.out);
    std::copy(wide.begin(), wide.end(), script);
    script[wide.size()] = u'\0';
    return 0;
  } catch (...) {
    return kError;
  }
}

}  // namespace

extern "C" {

QV_EXPORT int featureKeyin_getDecimals(void) { return decimalsD(); }
QV_EXPORT int featureKeyin_getExtendedDecimals(void) { return decimalsE(); }

// The script buffer is read first and written only at the end, so it needs FEATUREKEYIN_SCRIPT_MAX
// + 1 bytes. The dialog data is also changed on the way: its texts are terminated and placeKeyin
// may receive the method's key-in.
QV_EXPORT int featureKeyin_getKeyinFromDialog(QVLIB_SYMBOLOGYDIALOG* options, char* script) {
  if (!options || !script) return kError;
  try {
    Options& o = *options;
    // Must precede the writer, which reads the text fields up to their terminator.
    terminateTexts(o);
    bool shapes = shapesAsLinearSetting();
    std::string old(script, strnlen(script, FEATUREKEYIN_SCRIPT_MAX));
    std::string kept;
    // The tokeniser has taken the quotes off, so a kept key-in is quoted again; otherwise one
    // holding a ";" would be split at the next regeneration.
    for (std::string const& piece : tokenise(old))
      if (!isManaged(piece, o.featureType, shapes)) kept += quoted(piece) + k::kEnd;
    std::string user = kept;
    // For a custom placement the user's text replaces the key-ins kept from the old script. If the
    // field is empty the kept ones stay.
    if (o.placeKeyin[0] && customPlacement(o))
      user = cut(std::string(o.placeKeyin, strnlen(o.placeKeyin, sizeof o.placeKeyin)), FEATUREKEYIN_USERPART_MAX);
    Writer w{o, o.symbology, o.switches, decimalsD(), decimalsE(), shapes, {}};
    w.common();
    w.byType(user.empty());
    // A placement written by the method takes over from the user part. Keeping both would put two
    // placement commands into one script.
    if (w.userPartEmptied) user.clear();
    std::string result;
    if (user.empty()) {
      result = w.out;
    } else if (o.customKeyinOrder == 0) {
      // Order 0 puts the user part first and a negative order puts it last.
      result = join(user, w.out);
    } else if (o.customKeyinOrder < 0) {
      result = join(w.out, user);
    } else {
      // A positive order n puts the user part ahead of generated entry n, counted from 0. With
      // entries a and b and order 1 the script runs a, user part, b; an order past the last entry
      // puts it at the end.
      size_t at = entryOffset(w.out, o.customKeyinOrder);
      result = at == std::string::npos ? join(w.out, user) : join(join(w.out.substr(0, at), user), w.out.substr(at));
    }
    capScript(result);
    put(script, FEATUREKEYIN_SCRIPT_MAX + 1, result);
    return 0;
  } catch (...) {
    return kError;
  }
}

// Adds the text symbology only; the string, its offset and the placement method are not part of
// this block.
QV_EXPORT int featureKeyin_getTextKeyinFromDialog(QVLIB_SYMBOLOGYDIALOG* options, WCharP script) {
  return appendBlock(options, script, [](Writer& w) { w.text(); });
}

QV_EXPORT int featureKeyin_getDimensionKeyinFromDialog(QVLIB_SYMBOLOGYDIALOG* options, WCharP script) {
  return appendBlock(options, script, [](Writer& w) { w.dimension(); });
}

QV_EXPORT int featureKeyin_getActiveCellKeyin(WCharP out, int cellPlacement, int placementMode, WCharCP cellName) {
  if (!out || !cellName) return kError;
  // An unknown placement is no error: out then holds an empty text and the result is still 0.
  putWide(out, activeCellKeyin(cellPlacement, placementMode, narrow(cellName)));
  return 0;
}

QV_EXPORT int featureKeyin_getActiveCellScaleKeyin(WCharP out, int cellPlacement, double const* scale, int decimals,
                                                   bool useX, bool useY, bool useZ, double factor) {
  // Missing pointers are not reported as an error, and nothing is written.
  if (!out || !scale) return 0;
  putWide(out, cellScaleKeyin(cellPlacement, scale, decimals, useX, useY, useZ, factor));
  return 0;
}

QV_EXPORT int featureKeyin_getChooseCellKeyin(WCharP out, int cellChooser, bool openFile, WCharCP file) {
  // The range test rejects the choosers for which chooseCellKeyin would give an empty text,
  // leaving out untouched.
  if (!out || cellChooser < 1 || cellChooser > 4) return kError;
  putWide(out, chooseCellKeyin(cellChooser, openFile, narrow(file)));
  return 0;
}

QV_EXPORT int featureKeyin_getPlaceCellKeyin(WCharP out, int cellPlacement, int placementMode, bool angled,
                                             bool interactive) {
  if (out) putWide(out, placeCellKeyin(cellPlacement, placementMode, angled, interactive));
  return 0;
}

QV_EXPORT int featureKeyin_getPlaceKeyinFromElementType(WCharP out, int elementType) {
  if (!out) return kError;
  bool listed = false;
  // The key-in is written even when the type is not listed, so a caller that gets kError still
  // finds the fallback in out.
  putWide(out, elementTypeKeyin(elementType, &listed));
  return listed ? 0 : kError;
}

QV_EXPORT int featureKeyin_getDimTextJustKeyinFromDialog(WCharP out, size_t size, int textJust) {
  if (!out) return kError;
  std::u16string w = widen(justKeyin(textJust));
  if (w.size() > size) w.resize(size);
  std::copy(w.begin(), w.end(), out);
  out[w.size()] = u'\0';
  return 0;
}

QV_EXPORT int featureKeyin_getDimTextJustDialogFromKeyin(WCharCP word) {
  // Zero is returned only for a missing or empty word; an unknown word gives 3 at the end.
  if (!word || !*word) return 0;
  std::string w = narrow(word);
  if (istarts(w, "left")) return 1;
  // The words are compared by their beginning, so both longer forms must be tested before plain
  // "center". Tested first, "center" would turn "centerright" into 2 instead of 4.
  if (istarts(w, "centerleft")) return 2;
  if (istarts(w, "centerright")) return 4;
  if (istarts(w, "center")) return 2;
  return 3;
}

QV_EXPORT int featureKeyin_getDimSymbolKeyinFromDialog(WCharP out, WCharCP word, QVLIB_DIMSYMBOL const* symbol) {
  if (!out || !word || !symbol) return kError;
  putWide(out, symbolKeyin(narrow(word), *symbol));
  return 0;
}

// expr is evaluated with the parameter method in scope. The text is written even when it is empty,
// so on kError out holds an empty string and not its former content.
#define QV_PLACEMENT_BUILDER(name, expr)              \
  QV_EXPORT int name(WCharP out, int method) {        \
    if (!out) return kError;                          \
    std::string text = expr;                          \
    putWide(out, text);                               \
    return text.empty() ? kError : 0;                 \
  }
QV_PLACEMENT_BUILDER(featureKeyin_getShapePlacementKeyinFromDialog, shapeKeyin(method))
QV_PLACEMENT_BUILDER(featureKeyin_getTextPlacementKeyinFromDialog, textKeyin(method))
QV_PLACEMENT_BUILDER(featureKeyin_getNotePlacementKeyinFromDialog, noteKeyin(method))
QV_PLACEMENT_BUILDER(featureKeyin_getHatchPlacementKeyinFromDialog, hatchKeyin(method))
QV_PLACEMENT_BUILDER(featureKeyin_getSolidPlacementKeyinFromDialog, solidKeyin(method))
QV_PLACEMENT_BUILDER(featureKeyin_getDimPlacementKeyinFromDialog, dimKeyin(method))
#undef QV_PLACEMENT_BUILDER

QV_EXPORT int featureKeyin_getLinearPlacementKeyinFromDialog(WCharP out, int method, bool shapesAsLinear) {
  // Written out in full because of the extra flag, but with the same contract as the macro's
  // functions: an empty text in out together with kError for a method without a key-in.
  if (!out) return kError;
  std::string text = linearKeyin(method, shapesAsLinear);
  putWide(out, text);
  return text.empty() ? kError : 0;
}

// options is not const because chain kind 0 stores its fixed command in the dialog's command
// field.
QV_EXPORT int featureKeyin_getPostPlaceKeyinFromDialog(WCharP out, QVLIB_SYMBOLOGYDIALOG* options) {
  if (!out || !options) return kError;
  putWide(out, postPlaceKeyin(*options));
  return 0;
}

// There is no "or reset" form for this one, and as with the post-place key-in the command field
// may be rewritten.
QV_EXPORT int featureKeyin_getOnResetKeyinFromDialog(WCharP out, QVLIB_SYMBOLOGYDIALOG* options) {
  if (!out || !options) return kError;
  putWide(out, onResetKeyin(*options));
  return 0;
}

}  // extern "C"
