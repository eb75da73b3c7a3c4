// ftmIO: the feature row: builder, writer (dictionary lines or bound database rows) and reader
// (see ftmIO.h).
#include "MicroStation/File/ftmIO.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictInternal.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Features/symbology/comSymbAttrib.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Common/mainSettings.h"
#include "errorMsg/errorMsg.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_number.h"
#include "platform/rt_string.h"
#include "platform/rt_guard.h"
#include "qvDB/qvDB.h"
#include "qvLevel/qvLevel.h"
#include "qvMisc/qvMisc.h"
#include "qvText/qvText.h"
#include "qvStatus/qvStatus.h"
#include "platform/rt_trim.h"

namespace {

using qv::kError;
bool gDBWrite = false;

std::string cut(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

void copyText(char* out, size_t size, const std::string& text) {
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

// Negated feature types that the Type column carries in place of an element type.
bool typeIsNegated(int type) { return type == 4 || type >= 7; }
bool isTextual(int type) {
  return type == FEATURE_TYPE_Text || type == FEATURE_TYPE_Dimension || type == FEATURE_TYPE_Note;
}

bool equalsNoCase(const std::string& a, const char* b) { return !rt_stricmp(a.c_str(), b); }
bool startsNoCase(const std::string& a, const char* b) { return !rt_strnicmp(a.c_str(), b, std::strlen(b)); }

std::string trim(const std::string& s) { return std::string(rt::trimmed(s)); }

// Enclosed in double quotes, inner quotes doubled, when the text holds one of the characters.
std::string quoteIf(const std::string& text, const char* characters) {
  if (text.find_first_of(characters) == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// A text read from the row: backslash-quote pairs become double quotes.
// Drops the backslash of every \" in text from the position from on, until none is left.
void unescapeFrom(std::string& text, size_t from) {
  // Only the backslash before an erased one can start a new pair.
  for (size_t at = from; (at = text.find("\\\"", at)) != std::string::npos; at = at > from ? at - 1 : from)
    text.erase(at, 1);
}

std::string join(const std::vector<std::string>& members, const char* separator) {
  std::string out;
  for (size_t i = 0; i < members.size(); ++i) out += (i ? separator : "") + members[i];
  return out;
}

std::string format(const char* pattern, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  return buffer;
}

// ---- Special_Flags ------------------------------------------------------------------------------

// The bits that one field of the options block sets and reads, as a table.
struct FlagBit {
  int bit;
  bool (*get)(const QVLIB_SYMBOLOGYDIALOG&);
  void (*set)(QVLIB_SYMBOLOGYDIALOG&, bool);
};

#define FTMIO_SWITCH_BIT(n, field)                                                  \
  FlagBit {                                                                         \
    n, [](const QVLIB_SYMBOLOGYDIALOG& o) { return o.switches.field != 0; },        \
        [](QVLIB_SYMBOLOGYDIALOG& o, bool v) { o.switches.field = v ? 1 : 0; }      \
  }
#define FTMIO_CELLFLAG_BIT(n, mask)                                                           \
  FlagBit {                                                                                   \
    n, [](const QVLIB_SYMBOLOGYDIALOG& o) { return (o.symbology.cellFlags & (mask)) != 0; },  \
        [](QVLIB_SYMBOLOGYDIALOG& o, bool v) {                                                \
          o.symbology.cellFlags = v ? o.symbology.cellFlags | (mask) : o.symbology.cellFlags & ~uint32_t(mask); \
        }                                                                                     \
  }

constexpr FlagBit kFlagBits[] = {
    {0, [](const QVLIB_SYMBOLOGYDIALOG& o) { return o.symbology.isOpen != 0; },
     [](QVLIB_SYMBOLOGYDIALOG& o, bool v) { o.symbology.isOpen = v ? 1 : 0; }},
    {1, [](const QVLIB_SYMBOLOGYDIALOG& o) { return o.symbology.graphicCell == 0; },
     [](QVLIB_SYMBOLOGYDIALOG& o, bool v) { o.symbology.graphicCell = v ? 0 : 1; }},
    // Bit 2 is written from the line-spacing type and not read back.
    {2, [](const QVLIB_SYMBOLOGYDIALOG& o) { return (o.symbology.lineSpacingType & 1) != 0; }, nullptr},
    FTMIO_SWITCH_BIT(7, cellKindOn),
    {9, [](const QVLIB_SYMBOLOGYDIALOG& o) { return o.symbology.lineStyleScaleMode != 0; },
     [](QVLIB_SYMBOLOGYDIALOG& o, bool v) { o.symbology.lineStyleScaleMode = v ? 1 : 0; }},
    FTMIO_SWITCH_BIT(10, libraryChecksumOn),
    FTMIO_SWITCH_BIT(11, levelChecksumOn),
    FTMIO_SWITCH_BIT(13, libraryDateOn),
    FTMIO_SWITCH_BIT(16, cellTagsOn),
    {17, [](const QVLIB_SYMBOLOGYDIALOG& o) { return o.symbology.tagRetainOn != 0; },
     [](QVLIB_SYMBOLOGYDIALOG& o, bool v) { o.symbology.tagRetainOn = v ? 1 : 0; }},
    FTMIO_CELLFLAG_BIT(18, 0x40u),
    FTMIO_CELLFLAG_BIT(19, 0x80u),
    FTMIO_SWITCH_BIT(20, dataFieldCountOn),
    FTMIO_SWITCH_BIT(21, dataFieldsOn),
    FTMIO_SWITCH_BIT(22, cellAnnotationScaleOn),
    {23, [](const QVLIB_SYMBOLOGYDIALOG& o) { return (o.symbology.annotationScaleOn & 1) != 0; },
     [](QVLIB_SYMBOLOGYDIALOG& o, bool v) { o.symbology.annotationScaleOn = v ? 1 : 0; }},
    FTMIO_SWITCH_BIT(24, annotationCellOn),
    FTMIO_CELLFLAG_BIT(25, QVSYMB_CELL_ANNOTATION),
    FTMIO_SWITCH_BIT(26, ignoreItemTypes),
};
#undef FTMIO_SWITCH_BIT
#undef FTMIO_CELLFLAG_BIT

constexpr uint32_t kScaleModesBit = 1u << 4;
constexpr uint32_t kDefaultSpecialFlags = 21;

// The two bits of one cell-scale mode: mode 0 sets the first, 2 the second, 1 neither.
uint32_t scaleModeBits(int mode, int zeroBit, int twoBit) {
  return mode == 0 ? 1u << zeroBit : mode == 2 ? 1u << twoBit : 0;
}
int scaleModeOf(uint32_t bits, int zeroBit, int twoBit) {
  return (bits & (1u << zeroBit)) ? 0 : (bits & (1u << twoBit)) ? 2 : 1;
}

uint32_t buildSpecialFlags(const QVLIB_SYMBOLOGYDIALOG& o) {
  uint32_t bits = kScaleModesBit;
  // Unrolled over the table, so that each test is inlined rather than called.
  [&]<size_t... I>(std::index_sequence<I...>) {
    ((bits |= kFlagBits[I].get(o) ? 1u << kFlagBits[I].bit : 0u), ...);
  }(std::make_index_sequence<std::size(kFlagBits)>());
  bits |= scaleModeBits(o.symbology.cellScaleMode, 8, 12) | scaleModeBits(o.symbology.cellDraftScaleMode, 14, 15);
  return bits;
}

// What each field of the table reads as in an all-zero options block.
const std::array<bool, std::size(kFlagBits)> kZeroReads = [] {
  static const QVLIB_SYMBOLOGYDIALOG zero{};
  std::array<bool, std::size(kFlagBits)> reads{};
  for (size_t i = 0; i < reads.size(); ++i) reads[i] = kFlagBits[i].get(zero);
  return reads;
}();

// Reads the bits into an options block whose fields of the table, text style and cell-scale
// modes are still zero (a row's block is cleared before it is read): a field is written only
// when it takes a value other than the zero it holds, so the parts of a new block that no bit
// changes are not fetched.
void readSpecialFlags(QVLIB_SYMBOLOGYDIALOG& o, uint32_t bits) {
  for (size_t i = 0; i < std::size(kFlagBits); ++i) {
    const FlagBit& f = kFlagBits[i];
    const bool on = (bits & (1u << f.bit)) != 0;
    if (f.set && on != kZeroReads[i]) f.set(o, on);
  }
  if (bits & (1u << 3)) {
    o.switches.textStyleOn = 1;
    copyText(o.symbology.textStyleName, sizeof o.symbology.textStyleName, "Style (none)");
  }
  int scaleMode = 0, draftScaleMode = 0;
  if (bits & kScaleModesBit) {
    scaleMode = scaleModeOf(bits, 8, 12);
    draftScaleMode = scaleModeOf(bits, 14, 15);
  } else {
    // Rows of older versions: bit 8 alone names both modes.
    scaleMode = draftScaleMode = (bits & (1u << 8)) ? 0 : 1;
  }
  if (scaleMode) o.symbology.cellScaleMode = scaleMode;
  if (draftScaleMode) o.symbology.cellDraftScaleMode = draftScaleMode;
}

// ---- ElmType_Info -------------------------------------------------------------------------------

// The words of the text-style override word, in writing order.
const struct {
  const char* word;
  uint32_t bit;
} kOverrideWords[] = {{"font", 0x1},  {"size", 0x2}, {"space", 0x4}, {"lstyp", 0x200}, {"colr", 0x8},
                      {"styl", 0x10}, {"chsp", 0x20}, {"just", 0x40}, {"line", 0x80},  {"othr", 0x100}};

std::string hexOf(const uint8_t* bytes, int length) {
  if (length <= 0) return {};
  if (length > 256) length = 256;
  std::u16string out(size_t(length) * 2 + 1, u'\0');
  qvMisc_writeHexString(out.data(), bytes, size_t(length));
  return rt::toUtf8(out.c_str());
}

void appendElmTypeInfo(std::string& out, const QVLIB_SYMBOLOGYDIALOG& o) {
  const QVLIB_SYMBOLOGYSWITCHES& s = o.switches;
  const QVLIB_ELEMENTSYMBOLOGY& y = o.symbology;
  if (s.attributeOn) out += format("UDS=%04x;", unsigned(y.attributeId));
  if (s.attributeDataOn)
    out += format("UDC=\"%s\";UDT=%d;", hexOf(y.attributeData, y.attributeLength).c_str(), int(y.attributeMatchMode));
  if (o.featureType == FEATURE_TYPE_Cell && s.dataFieldsOn && y.dataFields[0])
    out += "EDF=\"" + cut(y.dataFields, sizeof y.dataFields) + "\";" + format("EDFRegex=%d;", int(y.dataFieldRegex));
  if ((o.featureType == FEATURE_TYPE_Text || o.featureType == FEATURE_TYPE_Note) && s.textStyleOn &&
      !comSymb_textStyleIsNoneA(y.textStyleName)) {
    std::vector<std::string> words;
    for (const auto& w : kOverrideWords)
      if (y.textStyleOverrides & w.bit) words.push_back(w.word);
    out += "styleoverrides=" + join(words, ",") + ";";
  }
  if (o.featureType == FEATURE_TYPE_Hatch) {
    out += format("HatchFlags=%d;", int(o.hatchOptions));
    if (s.hatchColourOn & 0xFF) out += format("HatchColour=%d;", int(y.patternColour));
    if (s.hatchWeightOn & 0xFF) out += format("HatchWeight=%d;", int(y.patternWeight));
    if (s.hatchStyleOn & 0xFF) out += "HatchStyle=" + cut(y.patternStyle, sizeof y.patternStyle) + ";";
  }
  if (s.modelNameOn && y.fileModelName[0]) out += "Model=\"" + cut(y.fileModelName, sizeof y.fileModelName) + "\";";
}

// Items at ';' outside double quotes.
std::vector<std::string> splitOutsideQuotes(const std::string& text, char separator) {
  std::vector<std::string> items;
  std::string item;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == separator && !quoted) {
      items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  items.push_back(item);
  return items;
}

std::string unquote(std::string value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    std::string inner = value.substr(1, value.size() - 2), out;
    for (size_t i = 0; i < inner.size(); ++i) {
      out += inner[i];
      if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
    }
    return out;
  }
  return value;
}

const struct ElmTypeKey {
  const char* key;
  void (*read)(QVLIB_SYMBOLOGYDIALOG&, const std::string&);
} kElmTypeKeys[] = {
    {"UDS",
     [](QVLIB_SYMBOLOGYDIALOG& o, const std::string& v) {
       std::string lower;
       for (char c : v) lower += char(std::tolower(static_cast<unsigned char>(c)));
       o.switches.attributeOn = 1;
       o.symbology.attributeId = uint32_t(std::strtoul(lower.c_str(), nullptr, 16));
     }},
    {"UDC",
     [](QVLIB_SYMBOLOGYDIALOG& o, const std::string& v) {
       o.switches.attributeDataOn = 1;
       int count = 0;
       std::u16string w = rt::fromUtf8(v.substr(0, 2 * sizeof o.symbology.attributeData));
       qvMisc_readHexString(o.symbology.attributeData, w.c_str(), &count);
       o.symbology.attributeLength = count;
     }},
    {"UDT",
     [](QVLIB_SYMBOLOGYDIALOG& o, const std::string& v) {
       o.symbology.attributeMatchMode = std::atoi(v.c_str());
       o.symbology.thirdPartyType = comSymb_getThirdPartyType(o.symbology.attributeId);
     }},
    {"EDF", [](QVLIB_SYMBOLOGYDIALOG& o, const std::string& v) { copyText(o.symbology.dataFields, 1024, v); }},
    {"EDFRegex", [](QVLIB_SYMBOLOGYDIALOG& o, const std::string& v) { o.symbology.dataFieldRegex = std::atoi(v.c_str()); }},
    {"styleoverrides",
     [](QVLIB_SYMBOLOGYDIALOG& o, const std::string& v) {
       std::string lower;
       for (char c : v) lower += char(std::tolower(static_cast<unsigned char>(c)));
       uint32_t bits = 0;
       for (const auto& w : kOverrideWords)
         if (lower.find(w.word) != std::string::npos) bits |= w.bit;
       o.symbology.textStyleOverrides = bits;
     }},
    {"Model",
     [](QVLIB_SYMBOLOGYDIALOG& o, const std::string& v) {
       o.switches.modelNameOn = 1;
       copyText(o.symbology.fileModelName, 512, v);
     }},
    {"HatchFlags", [](QVLIB_SYMBOLOGYDIALOG& o, const std::string& v) { o.hatchOptions = uint16_t(std::atoi(v.c_str())); }},
    {"HatchColour",
     [](QVLIB_SYMBOLOGYDIALOG& o, const std::string& v) {
       o.switches.hatchColourOn = 1;
       o.symbology.patternColour = std::atoi(v.c_str());
     }},
    {"HatchWeight",
     [](QVLIB_SYMBOLOGYDIALOG& o, const std::string& v) {
       o.switches.hatchWeightOn = 1;
       o.symbology.patternWeight = std::atoi(v.c_str());
     }},
    {"HatchStyle",
     [](QVLIB_SYMBOLOGYDIALOG& o, const std::string& v) {
       o.switches.hatchStyleOn = 1;
       copyText(o.symbology.patternStyle, 256, v);
     }},
};

// ---- Extra_Info ---------------------------------------------------------------------------------

// A range text with ") ByLevel" tidied: from the first '(' to that ')' and its blank removed.
std::string stripByLevel(std::string text) {
  for (const char* word : {") ByLevel", ") BYLEVEL"}) {
    size_t close = text.find(word), open = text.find('(');
    if (close != std::string::npos && open != std::string::npos && open < close) {
      text.erase(open, close + 2 - open);
      break;
    }
  }
  return text;
}

const char* const kTagOperators[] = {"<", "<=", "=", ">=", ">"};

}  // namespace

// ---- the shared members of the extra information --------------------------------------------------

void ftmIO_collectExtraInfo(const QVLIB_SYMBOLOGYDIALOG& o, FtmExtraInfo& x) {
  const QVLIB_SYMBOLOGYSWITCHES& s = o.switches;
  const QVLIB_ELEMENTSYMBOLOGY& y = o.symbology;
  x.range.clear();
  x.props.clear();
  x.tags.clear();
  x.itemValues.clear();
  auto range = [&](int32_t on, const char* key, const char* text, size_t size, bool tidy = false) {
    if (on) x.range.push_back({key, tidy ? stripByLevel(cut(text, size)) : cut(text, size)});
  };
  range(s.levelRangeOn, "lv", o.levelRange, sizeof o.levelRange);
  range(s.colourRangeOn, "co", o.colourRange, sizeof o.colourRange, true);
  range(s.weightRangeOn, "wt", o.weightRange, sizeof o.weightRange, true);
  range(s.styleRangeOn, "lc", o.styleRange, sizeof o.styleRange, true);
  bool textual = isTextual(o.featureType);
  if (textual) {
    range(s.textStyleRangeOn, "st", o.textStyleRange, sizeof o.textStyleRange);
    range(s.fontRangeOn, "ft", o.fontRange, sizeof o.fontRange);
    range(s.dimStyleRangeOn, "sd", o.dimStyleRange, sizeof o.dimStyleRange);
    range(s.textWidthRangeOn, "tw", o.textWidthRange, sizeof o.textWidthRange);
    range(s.textHeightRangeOn, "th", o.textHeightRange, sizeof o.textHeightRange);
  }
  if ((textual || o.featureType == FEATURE_TYPE_Cell) && (s.scaleLock & 0xFF))
    x.range.push_back({"scalelock", std::to_string(s.scaleLock & 0xFF)});
  range(s.scaleXRangeOn, "cx", o.scaleXRange, sizeof o.scaleXRange);
  range(s.scaleYRangeOn, "cy", o.scaleYRange, sizeof o.scaleYRange);
  range(s.scaleZRangeOn, "cz", o.scaleZRange, sizeof o.scaleZRange);
  if (s.draftByRangesOn) x.range.push_back({"DraftByRanges", std::to_string(s.draftByRangesOn)});
  x.rangeRegex = o.rangeRegex;
  x.customKeyinOrder = o.customKeyinOrder;
  if (s.fontOn) {
    std::string font = cut(y.fontName, sizeof y.fontName);
    x.props.push_back({"ft", font});
    int number = qvText_getFontNumFromNameExt(rt::fromUtf8(font).c_str(), 3);
    int group = 0;
    if (number < 0 || qvText_getFontGroupByNumber(&group, number)) group = 0;
    x.props.push_back({"ftgp", std::to_string(group)});
  }
  if (s.sizeOn) {
    if (s.sizeIsMemory & 0xFF)
      x.props.push_back({"maxsize", rt::formatFixed(y.sizeKB, 0)});
    else
      x.props.push_back({"maxcomps", rt::formatFixed(y.componentCount, 0)});
  }
  x.tagsOn = (s.tagCountOn | s.tagSetsOn | s.tagsOn | s.tagSymbologyOn | s.tagMacroOn | s.tagValuesOn) & 0xFF;
  if (s.tagCountOn & 0xFF) {
    int op = y.tagSetCountOperator;
    x.tags.push_back({"num", std::string(op >= 0 && op <= 4 ? kTagOperators[op] : "=") + rt::formatFixed(y.tagSetCount, 0)});
  }
  if (s.tagSetsOn & 0xFF) x.tags.push_back({"set", cut(y.tagSetNames, 256)});
  if (s.tagsOn & 0xFF) x.tags.push_back({"def", cut(y.tagNames, 256)});
  if (s.tagSymbologyOn & 0xFF) x.tags.push_back({"sym", cut(y.tagSymbology, 256)});
  if (s.tagMacroOn & 0xFF) x.tags.push_back({"macro", cut(y.tagMacro, sizeof y.tagMacro)});
  if (s.tagValuesOn & 0xFF) x.tags.push_back({"values", cut(y.tagValues, sizeof y.tagValues)});
  x.tagRegex = y.tagRegex;
  x.itemsOn = y.itemValuesOn != 0;
  if (x.itemsOn) x.itemValues.assign(y.itemTypes, strnlen(y.itemTypes, sizeof y.itemTypes));
}

namespace {

void appendExtraInfo(std::string& out, const QVLIB_SYMBOLOGYDIALOG& o) {
  // One collection reused: its members keep their room from row to row.
  static FtmExtraInfo x;
  ftmIO_collectExtraInfo(o, x);
  // The sections, ';' between them.
  const size_t start = out.size();
  auto section = [&](const std::string& text) {
    if (out.size() != start) out += ';';
    out += text;
  };
  if (!x.range.empty()) {
    std::vector<std::string> members;
    for (const auto& [key, value] : x.range) {
      std::string member = key + "=" + value;
      members.push_back(key == "st" || key == "sd" ? quoteIf(member, ";.") : member);
    }
    members.push_back("regex=" + std::to_string(x.rangeRegex));
    section("range:" + join(members, ";") + ";");
  }
  if (x.customKeyinOrder >= 0) section("cko:" + std::to_string(x.customKeyinOrder) + ". ");
  if (!x.props.empty()) {
    std::vector<std::string> members;
    for (const auto& [key, value] : x.props) members.push_back(key + "=" + value);
    section("props:" + join(members, ". ") + ". ");
  }
  if (x.tagsOn) {
    std::vector<std::string> members;
    for (const auto& [key, value] : x.tags)
      members.push_back(key + "=" + (key == "num" ? value : quoteIf(value, key == "values" ? "`." : ",.")));
    members.push_back("regex=" + std::to_string(x.tagRegex));
    section("tags:" + quoteIf(join(members, ". "), ";") + ". ");
  }
  if (x.itemsOn) section("items:" + quoteIf("values=" + quoteIf(x.itemValues, "`."), ";") + ". ");
}

// One member of a range list from pos: quoted members are unquoted; pos moves past its ';'.
std::string nextRangeMember(const std::string& text, size_t& pos) {
  std::string member;
  if (pos < text.size() && text[pos] == '"') {
    size_t i = pos + 1;
    for (; i < text.size(); ++i) {
      if (text[i] == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          member += '"';
          ++i;
          continue;
        }
        break;
      }
      member += text[i];
    }
    pos = i + 1;
    if (pos < text.size() && text[pos] == ';') ++pos;
    return member;
  }
  size_t end = text.find(';', pos);
  member = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  pos = end == std::string::npos ? text.size() : end + 1;
  return member;
}

void readRangeSection(QVLIB_SYMBOLOGYDIALOG& o, const std::string& text, size_t& pos) {
  struct Key {
    const char* key;
    int32_t* on;
    char* text;
  } keys[] = {{"lv=", &o.switches.levelRangeOn, o.levelRange},       {"co=", &o.switches.colourRangeOn, o.colourRange},
              {"wt=", &o.switches.weightRangeOn, o.weightRange},     {"lc=", &o.switches.styleRangeOn, o.styleRange},
              {"st=", &o.switches.textStyleRangeOn, o.textStyleRange}, {"ft=", &o.switches.fontRangeOn, o.fontRange},
              {"sd=", &o.switches.dimStyleRangeOn, o.dimStyleRange}, {"tw=", &o.switches.textWidthRangeOn, o.textWidthRange},
              {"th=", &o.switches.textHeightRangeOn, o.textHeightRange}, {"cx=", &o.switches.scaleXRangeOn, o.scaleXRange},
              {"cy=", &o.switches.scaleYRangeOn, o.scaleYRange},     {"cz=", &o.switches.scaleZRangeOn, o.scaleZRange}};
  while (pos < text.size()) {
    std::string member = nextRangeMember(text, pos);
    size_t eq = member.find('=');
    if (member.empty() || eq == std::string::npos) break;
    std::string value = member.substr(eq + 1);
    bool known = false;
    for (Key& k : keys)
      if (startsNoCase(member, k.key)) {
        if (std::strcmp(k.key, "sd=") == 0 && startsNoCase(value, "sd=")) value = value.substr(3);
        *k.on = 1;
        copyText(k.text, 256, value);
        known = true;
        break;
      }
    if (known) continue;
    if (startsNoCase(member, "DraftByRanges=")) {
      o.switches.draftByRangesOn = 1;
    } else if (startsNoCase(member, "reg")) {
      o.rangeRegex = std::atoi(value.c_str());
    } else if (startsNoCase(member, "sca")) {
      o.switches.scaleLock = std::atoi(value.c_str()) & 0xFF;
    } else {
      // An unknown key ends the section: go on after its closing empty member.
      size_t end = text.find(";;", pos);
      pos = end == std::string::npos ? text.size() : end + 2;
      break;
    }
  }
  bool anyRange = false;
  for (const Key& k : keys) anyRange = anyRange || *k.on;
  if (!anyRange) o.switches.draftByRangesOn = 0;
}

// Members "key=value" separated by ". ", a value ending at '.' outside double quotes.
std::vector<std::pair<std::string, std::string>> dottedMembers(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '.')) ++pos;
    size_t eq = text.find('=', pos);
    if (pos >= text.size() || eq == std::string::npos) break;
    std::string key = trim(text.substr(pos, eq - pos));
    pos = eq + 1;
    std::string value;
    bool quoted = false;
    for (; pos < text.size(); ++pos) {
      char c = text[pos];
      if (c == '"') quoted = !quoted;
      if (c == '.' && !quoted) break;
      value += c;
    }
    out.push_back({key, unquote(trim(value))});
  }
  return out;
}

void readTags(QVLIB_SYMBOLOGYDIALOG& o, const std::string& content) {
  QVLIB_SYMBOLOGYSWITCHES& s = o.switches;
  QVLIB_ELEMENTSYMBOLOGY& y = o.symbology;
  for (const auto& [key, value] : dottedMembers(unquote(trim(content)))) {
    if (value.empty()) break;
    if (key == "num") {
      size_t n = value.size() > 1 && !std::isdigit(static_cast<unsigned char>(value[1])) ? 2 : 1;
      std::string op = value.substr(0, n);
      for (int i = 0; i < 5; ++i)
        if (op == kTagOperators[i]) y.tagSetCountOperator = i;
      y.tagSetCount = rt::parseLeadingDouble(std::string_view(value).substr(n));
      s.tagCountOn = 1;
    } else if (key == "set") {
      s.tagSetsOn = 1, copyText(y.tagSetNames, 256, value);
    } else if (key == "def") {
      s.tagsOn = 1, copyText(y.tagNames, 256, value);
    } else if (key == "sym") {
      s.tagSymbologyOn = 1, copyText(y.tagSymbology, 256, value);
    } else if (key == "macro") {
      s.tagMacroOn = 1, copyText(y.tagMacro, 256, value);
    } else if (key == "values") {
      s.tagValuesOn = 1, copyText(y.tagValues, 512, value);
    } else if (key == "regex") {
      y.tagRegex = std::atoi(value.c_str());
    } else {
      break;
    }
  }
}

void readProps(QVLIB_SYMBOLOGYDIALOG& o, const std::string& content) {
  for (const std::string& raw : splitOutsideQuotes(content, '.')) {
    std::string member = trim(raw);
    if (member.empty()) continue;
    size_t eq = member.find('=');
    if (eq == std::string::npos) break;
    std::string key = member.substr(0, eq), value = member.substr(eq + 1);
    if (key == "ft") {
      o.switches.fontOn = 1, copyText(o.symbology.fontName, 256, value);
    } else if (key == "ftgp") {
      o.symbology.fontGroup = std::atoi(value.c_str());
    } else if (key == "maxsize") {
      o.switches.sizeOn = 1, o.switches.sizeIsMemory = 1, o.symbology.sizeKB = rt::parseLeadingDouble(value);
    } else if (key == "maxcomps") {
      o.switches.sizeOn = 1, o.switches.sizeIsMemory = 0, o.symbology.componentCount = rt::parseLeadingDouble(value);
    } else {
      break;
    }
  }
}

// ---- key-in columns -----------------------------------------------------------------------------

// The key-in script without its line breaks: a view of the record's text when it has none
// (the usual case), else of spare with them removed.
std::string_view scriptOf(const QVLIB_SYMBOLOGYDIALOG& o, std::string& spare) {
  const std::string_view text(o.keyinScript, strnlen(o.keyinScript, sizeof o.keyinScript));
  // Two scans of the text (find_first_of would search the set once for every character).
  if (!std::memchr(text.data(), '\n', text.size()) && !std::memchr(text.data(), '\r', text.size())) return text;
  spare.clear();
  for (char c : text)
    if (c != '\r' && c != '\n') spare += c;
  return spare;
}

// ---- reading a row ------------------------------------------------------------------------------

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The columns of the row format, in column order, then the single key-in column of old rows.
enum Column { kFeature, kDescription, kFlags, kType, kId, kParentId, kMatchTypes, kSpecialFlags, kElmTypeInfo,
              kExtraInfo, kKeyin1, kKeyin2, kKeyin3, kKeyin4, kKeyin, kColumnCount };

// Where the known columns of the row format stand among a row's columns (-1 for none). Column
// names of SQL are case-insensitive (PostgreSQL reports them folded to lower case), and the
// first column of a name counts.
void findColumns(const MS_sqlda* row, int (&columns)[kColumnCount]) {
  static const std::unordered_map<std::string, int> kIndex = [] {
    std::unordered_map<std::string, int> index;
    for (int c = 0; c < FDICT_COLUMNS; ++c) {
      std::string name;
      for (const char* t = fileDictText::kColumns[c]; *t; ++t) name += asciiLower(*t);
      index.emplace(name, c);
    }
    index.emplace("userkeyin", kKeyin);
    return index;
  }();
  auto sameName = [](const WChar* n, const char* name) {
    size_t k = 0;
    while (name[k] && n[k] < 0x80 && asciiLower(char(n[k])) == asciiLower(name[k])) ++k;
    return !name[k] && !n[k];
  };
  std::fill(std::begin(columns), std::end(columns), -1);
  for (int i = 0; i < row->numColumns; ++i) {
    const WChar* n = row->name ? row->name[i] : nullptr;
    // Rows of dictionary files and tables name the columns in column order: one comparison
    // each, case ignored as the lookup below ignores it (PostgreSQL reports them lower case).
    if (n && i < FDICT_COLUMNS && columns[i] < 0 && sameName(n, fileDictText::kColumns[i])) {
      columns[i] = i;
      continue;
    }
    std::string key;
    for (size_t k = 0; n && n[k]; ++k) {
      if (n[k] >= 0x80 || k > 31) {
        key.clear();
        break;
      }
      key += asciiLower(char(n[k]));
    }
    auto found = key.empty() ? kIndex.end() : kIndex.find(key);
    if (found != kIndex.end() && columns[found->second] < 0) columns[found->second] = i;
  }
}

// A row with its known columns found (once per row, or once for every row of a layout); other
// columns by name. The values are the descriptor's wide texts, or the layout's row values.
class RowView {
 public:
  explicit RowView(const MS_sqlda* row) : row_(row), columns_(own_) { findColumns(row, own_); }
  RowView(const FtmIORowLayout& layout, const FtmIOValue* values)
      : row_(layout.named()), values_(values), columns_(layout.columns()) {}
  bool has(int column) const { return columns_[column] >= 0; }
  FtmIOValue value(int column) const { return at(columns_[column]); }
  bool has(const char* name) const { return find(name) >= 0; }
  FtmIOValue value(const char* name) const { return at(find(name)); }

 private:
  FtmIOValue at(int i) const {
    if (i < 0) return {};
    if (values_) return values_[i];
    FtmIOValue v;
    v.wide = row_->value ? row_->value[i] : nullptr;
    return v;
  }
  int find(const char* name) const {
    for (int i = 0; i < row_->numColumns; ++i) {
      const WChar* n = row_->name ? row_->name[i] : nullptr;
      if (!n) continue;
      size_t k = 0;
      while (name[k] && n[k] < 0x80 && asciiLower(char(n[k])) == asciiLower(name[k])) ++k;
      if (!name[k] && !n[k]) return i;
    }
    return -1;
  }
  const MS_sqlda* row_;
  const FtmIOValue* values_ = nullptr;
  int own_[kColumnCount];
  const int* columns_;
};

// A column value as 8-bit text, at most limit characters (by default the whole value: a column
// is read as long as the store gave it, and each field takes what its buffer holds), appended.
void appendTextOf(const FtmIOValue& value, size_t limit, std::string& out) {
  if (value.ascii) {
    size_t n = std::min(value.size, limit);
    if (const void* nul = std::memchr(value.ascii, 0, n)) n = size_t(static_cast<const char*>(nul) - value.ascii);
    out.append(value.ascii, n);  // ASCII is the same text in every locale
    return;
  }
  const WChar* v = value.wide;
  if (!v) return;
  // ASCII is the same text in every locale: narrowed straight into the room made for it.
  size_t n = 0;
  while (n < limit && v[n] && v[n] < 0x80) ++n;
  if (n == limit || !v[n]) {
    const size_t at = out.size();
    out.resize(at + n);
    char* to = out.data() + at;
    for (size_t i = 0; i < n; ++i) to[i] = char(v[i]);
    return;
  }
  while (n < limit && v[n]) ++n;
  out += rt::toLocale(std::u16string_view(v, n));
}

// A value that is a plain decimal number, an optional '-' and one to nine digits and nothing
// else (the numbers of nearly every row), read in place; false for any other value, which the
// callers read as text (atoi, strtoul and parseLeadingInt agree with this on plain numbers).
bool plainNumber(const FtmIOValue& value, int32_t& out) {
  auto read = [&out](auto const* p, size_t n) {
    size_t i = 0;
    const bool negative = n && p[0] == '-';
    if (negative) ++i;
    const size_t first = i;
    int32_t v = 0;
    for (; i < n && p[i]; ++i) {
      if (p[i] < '0' || p[i] > '9' || i - first >= 9) return false;
      v = v * 10 + int32_t(p[i] - '0');
    }
    if (i == first) return false;
    out = negative ? -v : v;
    return true;
  };
  if (value.ascii) return read(value.ascii, value.size);
  return value.wide && read(value.wide, std::string::npos);
}

// A value of ASCII characters only as wide text (the same text in every locale and encoding);
// false, out unspecified, for any other value.
bool asciiWide(const FtmIOValue& value, std::u16string& out) {
  out.clear();
  if (value.ascii) {
    for (size_t i = 0; i < value.size && value.ascii[i]; ++i) {
      if (static_cast<unsigned char>(value.ascii[i]) >= 0x80) return false;
      out += char16_t(value.ascii[i]);
    }
    return true;
  }
  if (!value.wide) return true;
  size_t n = 0;
  while (value.wide[n]) {
    if (value.wide[n] >= 0x80) return false;
    ++n;
  }
  out.assign(value.wide, n);
  return true;
}

std::string textOf(const FtmIOValue& value, size_t limit = std::string::npos) {
  std::string out;
  appendTextOf(value, limit, out);
  return out;
}

template <typename Key>
std::string columnText(const RowView& row, Key column, size_t limit = std::string::npos) {
  return textOf(row.value(column), limit);
}
template <typename Key>
bool hasColumn(const RowView& row, Key column) {
  return row.has(column);
}
// The number at the start of a column, as atoi reads it; an ASCII value is read in place.
template <typename Key>
int columnInt(const RowView& row, Key column) {
  const FtmIOValue value = row.value(column);
  if (int32_t number = 0; plainNumber(value, number)) return number;
  if (!value.ascii) {
    // A wide value through one text kept from call to call.
    static thread_local std::string text;
    text.clear();
    appendTextOf(value, std::string::npos, text);
    return int(rt::parseLeadingInt(text));
  }
  const void* nul = std::memchr(value.ascii, 0, value.size);
  const size_t n = nul ? size_t(static_cast<const char*>(nul) - value.ascii) : value.size;
  return int(rt::parseLeadingInt(std::string_view(value.ascii, n)));
}
template <typename Key>
bool columnOn(const RowView& row, Key column) {
  return columnInt(row, column) != 0;
}

// The legacy match columns: a switch per column, or an allowed element type per column.
struct LegacyType {
  const char* column;
  int elementType;
};
const LegacyType kCellTypes[] = {{"Cell_Match_Normal", 2}, {"Cell_Match_Shared", 35}};
const LegacyType kLinearTypes[] = {{"Linear_Match_Line", 3},  {"Linear_Match_LineString", 4},
                                   {"Linear_Match_Arc", 16},  {"Linear_Match_Curve", 11},
                                   {"Linear_Match_Chain", 12}, {"Linear_Match_Bspline", 27}};
const LegacyType kShapeTypes[] = {{"Shape_Match_Normal", 6}, {"Shape_Match_Complex", 14}, {"Shape_Match_Ellipse", 15}};
const LegacyType kTextTypes[] = {{"Text_Match_Normal", 17}, {"Text_Match_Node", 7}, {"Text_Match_Dimension", 33},
                                 {"Text_Match_Tag", 37}};

template <size_t N>
void legacyTypes(QVLIB_SYMBOLOGYDIALOG& o, const RowView& row, const LegacyType (&types)[N]) {
  for (const LegacyType& t : types)
    if (hasColumn(row, t.column)) o.switches.allowedElementTypes[t.elementType] = columnOn(row, t.column) ? 1 : 0;
}

// Reads the columns of rows older than Match_Types; false for a feature type they do not know.
bool readLegacyColumns(QVLIB_SYMBOLOGYDIALOG& o, const RowView& row) {
  QVLIB_SYMBOLOGYSWITCHES& s = o.switches;
  QVLIB_ELEMENTSYMBOLOGY& y = o.symbology;
  const struct {
    const char* column;
    int32_t* on;
  } switches[] = {{"Match_Colour", &s.colourOn}, {"Match_Weight", &s.weightOn}, {"Match_Style", &s.styleOn},
                  {"Match_Level", &s.levelOn}};
  for (const auto& sw : switches)
    if (hasColumn(row, sw.column)) *sw.on = columnOn(row, sw.column);
  if (hasColumn(row, "Colour")) y.colour = columnInt(row, "Colour");
  if (hasColumn(row, "Weight")) y.weight = columnInt(row, "Weight");
  if (hasColumn(row, "StyleName")) copyText(y.lineStyle, 64, columnText(row, "StyleName", 63));
  if (hasColumn(row, "MSLevel")) {
    char name[QVLEVEL_NAME_SIZE + 1] = {0};
    qvLevel_getNameFromLevelCodeA(name, LevelCode(columnInt(row, "MSLevel")), nullptr, false, false);
    copyText(y.levelName, sizeof y.levelName, name);
  }
  switch (o.featureType) {
    case FEATURE_TYPE_Cell:
      legacyTypes(o, row, kCellTypes);
      if (hasColumn(row, "Cell_Match_Name")) s.cellNameOn = columnOn(row, "Cell_Match_Name");
      if (hasColumn(row, "Cell_Name")) copyText(y.cellName, 512, columnText(row, "Cell_Name", 511));
      return true;
    case FEATURE_TYPE_Linear:
      legacyTypes(o, row, kLinearTypes);
      if (gSettings.config.bCheckShapesaslinear) legacyTypes(o, row, kShapeTypes);
      return true;
    case FEATURE_TYPE_Shape:
      legacyTypes(o, row, kShapeTypes);
      if (hasColumn(row, "Shape_Match_Bspline")) s.allowedElementTypes[27] = columnOn(row, "Shape_Match_Bspline");
      if (hasColumn(row, "Shape_Match_FillType")) s.fillOn = columnOn(row, "Shape_Match_FillType");
      if (hasColumn(row, "Shape_Match_FillColour")) s.fillColourOn = columnOn(row, "Shape_Match_FillColour");
      if (hasColumn(row, "Shape_FillType")) y.filled = columnInt(row, "Shape_FillType");
      if (hasColumn(row, "Shape_FillColour")) y.fillColour = columnInt(row, "Shape_FillColour");
      return true;
    case FEATURE_TYPE_Text: {
      legacyTypes(o, row, kTextTypes);
      if (hasColumn(row, "Text_Match_Width")) s.textWidthOn = columnOn(row, "Text_Match_Width");
      if (hasColumn(row, "Text_Match_Height")) s.textHeightOn = columnOn(row, "Text_Match_Height");
      if (hasColumn(row, "Text_Match_FontName")) s.fontOn = columnOn(row, "Text_Match_FontName");
      if (hasColumn(row, "Text_FontWidth")) y.textWidth = rt::parseLeadingDouble(columnText(row, "Text_FontWidth"));
      if (hasColumn(row, "Text_FontHeight")) y.textHeight = rt::parseLeadingDouble(columnText(row, "Text_FontHeight"));
      std::string font = columnText(row, "Text_FontName", 255);
      if (!font.empty() && std::isdigit(static_cast<unsigned char>(font[0]))) {
        char name[256] = {0};
        if (qvText_getFontNameFromNumA(name, UInt32(std::atoi(font.c_str())), nullptr) == 0) font = name;
      }
      if (hasColumn(row, "Text_FontName")) copyText(y.fontName, 256, font);
      return true;
    }
    case FEATURE_TYPE_Unknown:
    case FEATURE_TYPE_Separator:
      return true;
    default:
      return false;
  }
}

}  // namespace

int ftmIO_rowKind(const QVLIB_SYMBOLOGYFEATURE* record) {
  if (!record || (record->flags & FEATURE_FLAG_Flagged)) return FTMIO_ROW_None;
  if (record->flags & FEATURE_FLAG_Group) return FTMIO_ROW_Group;
  int type = record->options.featureType;
  if (type == FEATURE_TYPE_Separator) return FTMIO_ROW_Separator;
  if (type < 0 || type > FEATURE_TYPE_Any) return FTMIO_ROW_None;
  return FTMIO_ROW_Feature;
}

namespace {

// The script's four key-in columns to put(index, piece), empty ones included; false (nothing put)
// when it is longer than they hold.
template <typename Put>
bool splitKeyins(std::string_view script, Put const& put) {
  if (script.size() > size_t(FTMIO_KEYIN_PIECES) * FTMIO_KEYIN_PIECE) return false;
  for (size_t piece = 0, at = 0; piece < FTMIO_KEYIN_PIECES; ++piece, at += FTMIO_KEYIN_PIECE)
    put(piece, at < script.size() ? script.substr(at, FTMIO_KEYIN_PIECE) : std::string_view());
  return true;
}

}  // namespace

QV_EXPORT int ftmIO_buildUserKeyinColumns(const std::string& script, std::vector<std::string>& pieces) {
  pieces.assign(FTMIO_KEYIN_PIECES, std::string());
  return splitKeyins(script, [&](size_t piece, std::string_view text) { pieces[piece] = text; }) ? 0 : kError;
}

int ftmIO_buildElmTypeInfo(std::string& out, const QVLIB_SYMBOLOGYFEATURE* record) {
  out.clear();
  if (record) appendElmTypeInfo(out, record->options);
  return 0;
}

int ftmIO_buildExtraInfo(std::string& out, const QVLIB_SYMBOLOGYFEATURE* record) {
  out.clear();
  if (record) appendExtraInfo(out, record->options);
  return 0;
}

namespace {

// The lines of one row as they are appended: each column with its line feed, and where each
// column ends when asked. Short pieces gather in a buffer that goes to out in one append.
class RowLines {
 public:
  RowLines(std::string& out, size_t* ends) : out_(out), ends_(ends) {}
  RowLines(const RowLines&) = delete;
  RowLines& operator=(const RowLines&) = delete;
  // Puts the rest of the row into out; the row's kind.
  int done(int kind) {
    emptyUpTo(FDICT_COLUMNS);
    flush();
    return kind;
  }
  // Ends the column being written.
  void end() {
    if (ends_) ends_[column_] = out_.size() + used_;
    ++column_;
    if (used_ == sizeof stage_) flush();
    stage_[used_++] = '\n';
  }
  void text(const char* text, size_t size) {
    if (size > sizeof stage_ - used_) {
      flush();
      if (size > sizeof stage_) {
        out_.append(text, size);
        return end();
      }
    }
    if (size) std::memcpy(stage_ + used_, text, size);
    used_ += size;
    end();
  }
  void fixed(const char* text, size_t size) { this->text(text, strnlen(text, size)); }
  void number(long long value) {
    char digits[24];
    this->text(digits, size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
  }
  void emptyUpTo(int column) {
    while (column_ < column) end();
  }

 private:
  void flush() {
    out_.append(stage_, used_);
    used_ = 0;
  }
  std::string& out_;
  size_t* ends_;
  int column_ = 0;
  size_t used_ = 0;
  char stage_[1024];
};

}  // namespace

int ftmIO_appendRowLines(const QVLIB_SYMBOLOGYFEATURE* record, std::string& out, size_t* ends) {
  int kind = ftmIO_rowKind(record);
  if (kind == FTMIO_ROW_None) return FTMIO_ROW_None;
  RowLines row(out, ends);
  auto ids = [&] {
    row.number(record->id);
    row.number(record->parent ? record->parent->id : 0);
  };
  const QVLIB_SYMBOLOGYDIALOG& o = record->options;
  if (kind == FTMIO_ROW_Separator) {
    row.emptyUpTo(3);
    row.text("-5", 2);
    ids();
    return row.done(kind);
  }
  row.fixed(o.name, sizeof o.name);
  row.fixed(o.description, sizeof o.description);
  row.number(record->flags);
  if (kind == FTMIO_ROW_Group) {
    row.text("0", 1);
    ids();
    return row.done(kind);
  }
  int type = o.featureType;
  row.number(typeIsNegated(type) ? -type : o.symbology.elementType);
  ids();
  char types[COMSYMB_MATCHTYPES_SIZE];
  row.text(types, comSymb_buildMatchTypesStringA(types, &o) == 0 ? std::strlen(types) : 0);
  row.number(buildSpecialFlags(o));
  // The two key=value columns through one reused text (mostly empty, no flush of the row).
  static std::string members;
  for (auto append : {appendElmTypeInfo, appendExtraInfo}) {
    members.clear();
    append(members, o);
    row.text(members.data(), members.size());
  }
  std::string spare;
  const std::string_view script = scriptOf(o, spare);
  const bool fits = splitKeyins(script, [&](size_t, std::string_view piece) { row.text(piece.data(), piece.size()); });
  return row.done(fits ? kind : -kind);
}

int ftmIO_buildRow(const QVLIB_SYMBOLOGYFEATURE* record, std::vector<std::string>& columns) {
  // The row's lines keep their buffer from row to row (rows are built one at a time).
  static thread_local std::string lines;
  lines.clear();
  size_t ends[FDICT_COLUMNS];
  int kind = ftmIO_appendRowLines(record, lines, ends);
  if (kind == FTMIO_ROW_None) return FTMIO_ROW_None;
  columns.resize(FDICT_COLUMNS);
  for (size_t c = 0, start = 0; c < FDICT_COLUMNS; start = ends[c++] + 1) columns[c].assign(lines, start, ends[c] - start);
  return kind;
}

const QVLIB_SYMBOLOGYFEATURE* ftmIO_walkedAfter(const QVLIB_SYMBOLOGYFEATURE* record) {
  const QVLIB_SYMBOLOGYFEATURE* next = record->firstChild;
  for (const QVLIB_SYMBOLOGYFEATURE* r = record; !next && r; r = r->parent) next = r->next;
  return next;
}

void ftmIO_prefetchRow(const QVLIB_SYMBOLOGYFEATURE* record) {
  // A record spans 7 pages, and a row reads a little of each. Every line a row of the usual
  // kinds reads is asked for, texts as far as their usual length: a line left out is waited
  // for when the row reaches it.
  using R = QVLIB_SYMBOLOGYFEATURE;
  static constexpr struct {
    size_t at, bytes;
  } kRead[] = {
      {0, 64},                                           // links, type and the name's start
      {offsetof(R, options.description), 64},            // its start, read in 32-byte steps
      {offsetof(R, options.keyinScript), 160},           // the script's usual length
      {offsetof(R, options.customKeyinOrder), 4},
      {offsetof(R, options.rangeRegex), 4},
      // The switches up to the draft-by-ranges one, and those of the attribute, the model, the
      // size and the tags: the row reads none of the dimension and text ones between, nor the
      // hatch ones but for a hatch.
      {offsetof(R, options.switches), offsetof(QVLIB_SYMBOLOGYSWITCHES, draftByRangesOn) + 4},
      {offsetof(R, options.switches.attributeOn),
       offsetof(QVLIB_SYMBOLOGYSWITCHES, tagValuesOn) + 4 - offsetof(QVLIB_SYMBOLOGYSWITCHES, attributeOn)},
      {offsetof(R, options.symbology.elementType), 4},
      {offsetof(R, options.symbology.isOpen), 1},
      {offsetof(R, options.symbology.cellFlags), 16},   // cell flags, graphic cell, scale modes
      {offsetof(R, options.symbology.lineSpacingType), 4},
      {offsetof(R, options.symbology.lineStyleScaleMode), 4},
      {offsetof(R, options.symbology.annotationScaleOn), 4},
      {offsetof(R, options.symbology.tagRegex), 4},
      {offsetof(R, options.symbology.itemValuesOn), 2},  // and tagRetainOn
      {offsetof(R, flags), 8},                            // and the id
  };
  const char* base = reinterpret_cast<const char*>(record);
  for (const auto& read : kRead) {
    const uintptr_t first = (uintptr_t(base) + read.at) & ~uintptr_t(63), last = uintptr_t(base) + read.at + read.bytes - 1;
    for (uintptr_t line = first; line <= last; line += 64) __builtin_prefetch(reinterpret_cast<const void*>(line));
  }
}

QV_EXPORT int ftmIO_isDBWrite(int mode) {
  if (mode == 1) gDBWrite = true;
  if (mode == 2) gDBWrite = false;
  return gDBWrite ? 1 : 0;
}

namespace {

// The database row of a record: its columns by kind, texts as texts, numbers as integers, every
// value bound as a parameter. Name and description lose line breaks and are cut to 254.
int insertRow(int kind, std::vector<std::string>& columns, WCharCP table) {
  static const int kGroupColumns[] = {0, 1, 2, 4, 5};
  static const int kSeparatorColumns[] = {3, 4, 5};
  static const int kAll[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  const int* chosen = kind == FTMIO_ROW_Group ? kGroupColumns : kind == FTMIO_ROW_Separator ? kSeparatorColumns : kAll;
  int count = kind == FTMIO_ROW_Group ? 5 : kind == FTMIO_ROW_Separator ? 3 : FDICT_COLUMNS;
  for (int c : {0, 1}) {
    std::string& t = columns[size_t(c)];
    t.erase(std::remove_if(t.begin(), t.end(), [](char ch) { return ch == '\n' || ch == '\r'; }), t.end());
    if (t.size() > 254) t.resize(254);
  }
  // The column names as the database layer takes them, made once (only read through the row).
  static std::vector<std::u16string> kNames = [] {
    std::vector<std::u16string> n;
    for (const char* column : fileDictText::kColumns) n.push_back(rt::fromUtf8(column));
    return n;
  }();
  // The value texts keep their buffers from row to row (rows are written one at a time).
  static thread_local std::u16string values[FDICT_COLUMNS];
  static const std::string kNoCodePage;
  for (int i = 0; i < count; ++i) fileDict::decodeInto(columns[size_t(chosen[i])], kNoCodePage, values[i]);
  // The descriptor over arrays of this call (no allocation per row): names and values lent.
  WChar* name[FDICT_COLUMNS] = {};
  WChar* value[FDICT_COLUMNS] = {};
  int16_t type[FDICT_COLUMNS] = {}, length[FDICT_COLUMNS] = {}, scale[FDICT_COLUMNS] = {},
          precision[FDICT_COLUMNS] = {}, nullable[FDICT_COLUMNS] = {};
  MS_sqlda row{int16_t(count), name, value, type, length, scale, precision, nullable};
  for (int i = 0; i < count; ++i) {
    const int c = chosen[i];
    name[i] = kNames[size_t(c)].data();
    value[i] = values[size_t(i)].data();
    length[i] = int16_t(std::min<size_t>(std::char_traits<char16_t>::length(value[i]), 32767));
    const bool number = c == 2 || c == 3 || c == 4 || c == 5 || c == 7;
    type[i] = int16_t(number ? 4 : 12);
  }
  WChar error[1024] = {0};
  return qvDB_insertRowBySqlData(&row, table, error);
}

}  // namespace

namespace {
FtmProgress gProgress{};
}  // namespace

QV_EXPORT FtmProgress* ftmIO_getProgress(void) { return &gProgress; }

QV_EXPORT void ftmIO_resetProgress(int rowsExpected, CompletionBarP bar) { gProgress = {0, rowsExpected, 0, bar}; }

QV_EXPORT void ftmIO_countRow(void) {
  ++gProgress.rowsDone;
  if (gProgress.rowsExpected <= 1) return;
  int percent = fileDict::risenPercent(gProgress.rowsDone, gProgress.rowsExpected, gProgress.lastPercent);
  if (percent >= 0 && gProgress.bar) mdlDialog_completionBarUpdate(gProgress.bar, nullptr, percent);
}

QV_EXPORT int ftmIO_exportFeature(QVLIB_SYMBOLOGYFEATURE* record, WCharCP tableName) {
  if (!record || (record->flags & FEATURE_FLAG_Flagged)) return 0;
  bool database = gDBWrite;
  if (database && !tableName) return 0;
  ftmIO_countRow();
  return rt::guarded(kError, [&]() -> int {
    // Dictionary lines go straight into the writer's text; a refused row leaves nothing there.
    std::string* writing = database ? nullptr : fileDict::writingLines();
    std::string lines;
    std::string& into = writing ? *writing : lines;
    const size_t rowStart = into.size();
    // The columns keep their buffers from row to row, as the database row's values do (reached
    // only for a database row: a thread-local costs a call on every use).
    std::vector<std::string>* columns = nullptr;
    if (database) {
      static thread_local std::vector<std::string> kept;
      columns = &kept;
    }
    int kind = database ? ftmIO_buildRow(record, *columns) : ftmIO_appendRowLines(record, into, nullptr);
    if (kind == FTMIO_ROW_None) return 0;
    if (kind < 0) {
      into.resize(rowStart);
      // A script longer than the four key-in columns hold is never cut silently.
      std::u16string name = fileDict::decode(cut(record->options.name, sizeof record->options.name), std::string());
      errorMsg_logMessageV(-120, 4, true, ftmText::kScriptTooLong, name.c_str(), FTMIO_KEYIN_PIECES * FTMIO_KEYIN_PIECE);
      return kError;
    }
    if (database) {
      int status = insertRow(kind, *columns, tableName);
      if (status) {
        WChar text[512];
        rt_snwprintf(text, 512, ftmText::kExportFailed, tableName);
        errorMsg_logDBError(text, status);
      }
      return status;
    }
    if (!writing) {
      errorMsg_logMessage(ftmText::kSaveFailed, -119, 4, true);
      return kError;
    }
    return 0;
  });
}

QV_EXPORT int ftmIO_exportFeatureList(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP tableName) {
  if (!tree) return 0;
  // The root, then every record below it; the first failed row stops the walk with its error.
  if (int status = ftmIO_exportFeature(tree, tableName)) return status;
  struct Walk {
    WCharCP table;
    int status;
  } walk{tableName, 0};
  if (tree->firstChild)
    featureTable_modifyFeatureList(tree->firstChild, [](QVLIB_SYMBOLOGYFEATURE* r, void* a) -> int {
      auto* w = static_cast<Walk*>(a);
      // The record the walk visits next is asked for while this one's row is built.
      if (const QVLIB_SYMBOLOGYFEATURE* next = ftmIO_walkedAfter(r)) ftmIO_prefetchRow(next);
      return w->status = ftmIO_exportFeature(r, w->table);
    }, &walk);
  return walk.status;
}

namespace {

int readKeyins(const RowView& row, std::string& script) {
  script.clear();
  appendTextOf(row.value(kKeyin), FTMIO_KEYIN_PIECES * FTMIO_KEYIN_PIECE, script);
  if (!script.empty()) {
    unescapeFrom(script, 0);
    return int(script.size());
  }
  // The pieces are read into the script one after another, each unescaped on its own.
  size_t previousSize = 0;
  char previousBack = 0;
  for (int p = 0; p < FTMIO_KEYIN_PIECES; ++p) {
    const size_t start = script.size();
    appendTextOf(row.value(kKeyin1 + p), FTMIO_KEYIN_PIECE, script);
    unescapeFrom(script, start);
    const size_t size = script.size() - start;
    if (!size) break;
    const char back = script.back();
    if (previousSize == 253 && previousBack != ' ') script.insert(start, 1, ' ');
    previousSize = size, previousBack = back;
  }
  return int(script.size());
}

}  // namespace

QV_EXPORT int ftmIO_readUserKeyinColumns(const MS_sqlda* row, std::string& script) {
  script.clear();
  return row ? readKeyins(RowView(row), script) : 0;
}

QV_EXPORT int ftmIO_readElmTypeInfo(const char* text, QVLIB_SYMBOLOGYFEATURE* record) {
  if (!text || !*text || !record) return kError;
  for (const std::string& raw : splitOutsideQuotes(text, ';')) {
    std::string item = raw.substr(0, 511);
    size_t eq = item.find('=');
    if (eq == std::string::npos) continue;
    std::string key, value = unquote(trim(item.substr(eq + 1)));
    for (char c : item.substr(0, eq))
      if (c != ' ' && c != '\t') key += c;
    if (key.empty() || value.empty()) continue;
    for (const ElmTypeKey& k : kElmTypeKeys)
      if (equalsNoCase(key, k.key)) {
        k.read(record->options, value);
        break;
      }
  }
  return 0;
}

QV_EXPORT int ftmIO_readExtraInfo(const char* text, QVLIB_SYMBOLOGYFEATURE* record) {
  if (!text || !record) return kError;
  QVLIB_SYMBOLOGYDIALOG& o = record->options;
  std::string s = text;
  size_t pos = 0;
  while (pos < s.size()) {
    while (pos < s.size() && (s[pos] == ';' || s[pos] == ' ')) ++pos;
    size_t colon = s.find(':', pos);
    if (colon == std::string::npos) break;
    std::string name = trim(s.substr(pos, colon - pos));
    pos = colon + 1;
    if (name == "range") {
      readRangeSection(o, s, pos);
      continue;
    }
    // Every other section ends at the first ';' outside double quotes.
    size_t end = pos;
    bool quoted = false;
    for (; end < s.size(); ++end) {
      if (s[end] == '"') quoted = !quoted;
      if (s[end] == ';' && !quoted) break;
    }
    std::string content = s.substr(pos, end - pos);
    pos = end;
    if (name == "cko") {
      o.customKeyinOrder = std::atoi(content.c_str());
    } else if (name == "props") {
      readProps(o, content);
    } else if (name == "tags") {
      readTags(o, content);
    } else if (name == "items") {
      auto members = dottedMembers(unquote(trim(content)));
      for (const auto& [key, value] : members)
        if (key == "values") {
          o.symbology.itemValuesOn = 1;
          copyText(o.symbology.itemTypes, 768, value);
        }
    }
  }
  return 0;
}

namespace {

int readFeatureRow(QVLIB_SYMBOLOGYFEATURE* record, const RowView& view, int* parentId, WCharCP decimalFrom,
                   WCharCP decimalTo, bool cleared) {
  return rt::guarded(kError, [&]() -> int {
    // The row's texts one at a time through one text, whose room stays from row to row, as the
    // script's and the match types' (found once a row: each thread-local costs a call).
    static thread_local struct {
      std::string text, script;
      std::u16string types;
    } kept;
    std::string& text = kept.text;
    auto columnOf = [&](Column column) -> std::string& {
      text.clear();
      appendTextOf(view.value(column), std::string::npos, text);
      return text;
    };
    // Group rows of a database table carry no Type.
    int32_t number = 0;
    bool typeEmpty = false;
    int type = 0;
    if (plainNumber(view.value(kType), number)) {
      type = number;
    } else {
      typeEmpty = columnOf(kType).empty();
      type = std::atoi(text.c_str());
    }
    const uint32_t flags = plainNumber(view.value(kFlags), number)
                               ? uint32_t(number)
                               : uint32_t(std::strtoul(columnOf(kFlags).c_str(), nullptr, 10));
    if (typeEmpty && !(flags & FEATURE_FLAG_Group)) return kError;
    QVLIB_SYMBOLOGYDIALOG& o = record->options;
    if (!cleared) std::memset(&o, 0, sizeof o);
    o.symbology.elementType = MSELM_TYPE_Line;
    o.featureType = FEATURE_TYPE_Linear;
    o.customKeyinOrder = -1;
    record->flags = flags;
    record->id = columnInt(view, kId);
    *parentId = columnInt(view, kParentId);
    record->parentId = *parentId;
    if (type == -5) {
      o.featureType = FEATURE_TYPE_Separator;
      o.symbology.elementType = 0;
      return 0;
    }
    unescapeFrom(columnOf(kFeature), 0);
    copyText(o.name, sizeof o.name, text);
    unescapeFrom(columnOf(kDescription), 0);
    copyText(o.description, sizeof o.description, text);
    if (record->flags & FEATURE_FLAG_Group) return 0;
    if (plainNumber(view.value(kSpecialFlags), number)) {
      readSpecialFlags(o, uint32_t(number));
    } else {
      const std::string& special = columnOf(kSpecialFlags);
      readSpecialFlags(o, special.empty() ? kDefaultSpecialFlags : uint32_t(std::strtoul(special.c_str(), nullptr, 10)));
    }
    if (type < 0) {
      o.featureType = (type == -4 || type <= -7) && type >= -10 ? -type : FEATURE_TYPE_Linear;
      o.symbology.elementType = 0;
    } else {
      o.symbology.elementType = type;
      feature_setElmTypeMask(&o);
      o.featureType = feature_getFeatureType(type, o.symbology.isOpen != 0);
    }
    int status = 0;
    if (hasColumn(view, kMatchTypes)) {
      // An ASCII value is taken as it stands; any other through the 8-bit text, as always.
      std::u16string& types = kept.types;
      if (!asciiWide(view.value(kMatchTypes), types)) types = rt::fromUtf8(columnText(view, kMatchTypes));
      if (!types.empty()) comSymb_buildMatchTypesFromString(types.c_str(), &o);
    } else if (!readLegacyColumns(o, view)) {
      status = kError;
    }
    if (!columnOf(kElmTypeInfo).empty()) ftmIO_readElmTypeInfo(text.c_str(), record);
    if (!columnOf(kExtraInfo).empty()) ftmIO_readExtraInfo(text.c_str(), record);
    std::string& script = kept.script;
    readKeyins(view, script);
    if (!script.empty()) {
      copyText(o.keyinScript, sizeof o.keyinScript, script);
      const bool shapesAsLinear = gSettings.config.bCheckShapesaslinear != 0;
      if (std::all_of(script.begin(), script.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        featureKeyin_getDialogFromAsciiKeyin(&o, script.data(), script.size(), shapesAsLinear, false, false, decimalFrom,
                                             decimalTo);
      } else {
        std::u16string wide = fileDict::decode(script, std::string());
        featureKeyin_getDialogFromKeyin(&o, wide.c_str(), shapesAsLinear, false, false, decimalFrom, decimalTo);
      }
    }
    // The stored script stays as it was: rebuilding it from the options here would keep only
    // the first 511 characters of a user's own key-ins.
    return status;
  });
}

}  // namespace

QV_EXPORT int ftmIO_copyFeatureFromDB(QVLIB_SYMBOLOGYFEATURE* record, const MS_sqlda* row, int* parentId,
                            WCharCP decimalFrom, WCharCP decimalTo) {
  if (!record || !row || !parentId) return kError;
  return rt::guarded(kError, [&] { return readFeatureRow(record, RowView(row), parentId, decimalFrom, decimalTo, false); });
}

QV_EXPORT int ftmIO_copyFeatureFromDBCleared(QVLIB_SYMBOLOGYFEATURE* record, const MS_sqlda* row, int* parentId,
                                   WCharCP decimalFrom, WCharCP decimalTo) {
  if (!record || !row || !parentId) return kError;
  return rt::guarded(kError, [&] { return readFeatureRow(record, RowView(row), parentId, decimalFrom, decimalTo, true); });
}

FtmIORowLayout::FtmIORowLayout(const MS_sqlda* named) : named_(named) {
  static_assert(sizeof columns_ / sizeof columns_[0] >= size_t(kColumnCount));
  std::fill(std::begin(columns_), std::end(columns_), -1);
  int found[kColumnCount];
  findColumns(named, found);
  std::copy(std::begin(found), std::end(found), columns_);
}

int ftmIO_copyFeatureFromValuesCleared(QVLIB_SYMBOLOGYFEATURE* record, const FtmIORowLayout& layout,
                                       const FtmIOValue* values, int* parentId, WCharCP decimalFrom,
                                       WCharCP decimalTo) {
  if (!record || !values || !parentId) return kError;
  return readFeatureRow(record, RowView(layout, values), parentId, decimalFrom, decimalTo, true);
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* ftmIO_importFeature(QVLIB_SYMBOLOGYFEATURE* tree, const MS_sqlda* row, int* rowCounter) {
  if (!tree || !row) return nullptr;
  return rt::guarded<QVLIB_SYMBOLOGYFEATURE*>(nullptr, [&]() -> QVLIB_SYMBOLOGYFEATURE* {
    auto* record = static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE)));
    if (!record) return nullptr;
    struct Free {
      void* p;
      ~Free() { dlmSystem_mdlFree(p); }
    } free{record};
    int parentId = 0;
    if (ftmIO_copyFeatureFromDB(record, row, &parentId, nullptr, nullptr)) return nullptr;
    QVLIB_SYMBOLOGYFEATURE* added = feature_addNew(tree, &record->options, parentId, record->flags);
    if (!added) return nullptr;
    featureTable_addListIds(tree);
    if (rowCounter) ++*rowCounter;
    return added;
  });
}
