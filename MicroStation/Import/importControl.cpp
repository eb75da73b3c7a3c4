// importControl: Enforcer control files (.ctl). One rule a line: 17 comma fields (name, level,
// colour, weight, style, cell, cell scale, font, text height, text width, element type, key-in,
// -, line spacing, justification, angle, -) and after a ":" the feature's own name; brace lines
// open and close folders, "-" lines are separators, "+START_" ... "+END_" blocks hold rules that
// are not imported. A value with "*" or "+" is a wildcard and leaves its test off; "u=" marks the
// value inside a longer text.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileImport.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importTexts.h"
#include "host/dgn/mdlModelRef.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_trim.h"
#include "qvLevel/qvLevel.h"
#include "qvStatus/qvStatus.h"
#include "qvText/qvText.h"

using qv::kError;
namespace T = importText;
using importReader::Damage;
using importReader::put;
using rt::trimmed;

namespace importFormats {

namespace {

// A field with "*" or "+" stands for a pattern, not a value. Callers ask this only of a field
// without "u=", since a marked value is taken whatever surrounds it.
bool wildcard(std::string_view t) { return t.find_first_of("*+") != std::string_view::npos; }

// The text after "u=" when the field has one, else the field.
std::string_view userValue(std::string_view t, bool& marked) {
  // The value begins two characters past the match, the length of "u=", so marker and offset must
  // change together. "*u=12" gives "12" with marked true; "12" comes back whole with marked false.
  const size_t at = importReader::findNoCase(t, T::kCtlUserValue);
  marked = at != std::string_view::npos;
  return marked ? trimmed(t.substr(at + 2)) : t;
}

// A number field: after "u=", or the field itself when it holds no wildcard.
bool numberField(std::string_view t, double& value) {
  // False means the rule does not test this field, and the caller then leaves its switch off.
  if (t.empty()) return false;
  bool marked = false;
  std::string_view v = userValue(t, marked);
  if (!marked && wildcard(t)) return false;
  // value is written before the range test, so it counts only when the result is true. Callers
  // cast it to int, which is undefined for a double beyond int's range.
  value = importReader::toDouble(v);
  // The fields are integers or sizes held as such; a number past their range is no value.
  return std::isfinite(value) && std::fabs(value) <= double(INT32_MAX);
}

// Turns the fields of one rule line into the options of a scratch feature that parseControl owns
// and zeroes before each rule. The cases mostly just turn switches on, so a test left off relies
// on that zeroing.
struct Rule {
  QVLIB_SYMBOLOGYFEATURE* scratch;
  bool zurezu;
  QVLIB_SYMBOLOGYDIALOG& o() { return scratch->options; }

  // Works in a fixed order: feature type from the number, defaults, placement script, then the
  // element types. A trailing letter refines the placement, so the text is looked at as well as
  // its number.
  void elementType(std::string_view t) {
    if (t.empty()) return;
    bool keepTypes = false;
    // "+6" is element type 6 with the allowed element types kept; the sign is removed so that the
    // tests below see the digits first.
    if (t[0] == '+') keepTypes = true, t.remove_prefix(1);
    QVLIB_SYMBOLOGYDIALOG& op = o();
    const int c = importReader::toInt(t);
    // A number outside 2 to 888 leaves the feature type as parseControl set it, linear, and sets
    // no element type, but the defaults and the script are still worked out.
    const bool inRange = c >= 2 && c <= 888;
    std::string script;
    bool asTyped = false;
    if (inRange) {
      if (c == 2 || c == 35) {
        op.featureType = FEATURE_TYPE_Cell;
        if (importReader::startsNoCase(t, "2P") || importReader::startsNoCase(t, "35P")) script = T::kPlaceCellRelative;
      } else if (c == 6 || c == 14 || c == 15) {
        op.featureType = zurezu ? FEATURE_TYPE_Linear : FEATURE_TYPE_Shape;
      } else if (c == 7 || c == 17 || c == 37) {
        op.featureType = FEATURE_TYPE_Text;
        // Only a field beginning with "17" gets a placement script; 7 and 37 just become text. The
        // third character picks the origin suffix, and one that is absent or not in the table gets
        // kDialogTextOrigin.
        if (t.substr(0, 2) == "17") {
          script = T::kPlaceDialogText;
          const char code = t.size() > 2 ? t[2] : '\0';
          const char* suffix = T::kDialogTextOrigin;
          for (T::Suffix const& s : T::kDialogTextSuffixes)
            if (s.code == code) suffix = s.text;
          script += suffix;
        }
      } else if (c == 33) {
        op.featureType = FEATURE_TYPE_Dimension;
        script = T::kDimensionElement;
        // "33T" places a note and "33LL" a label line, in capitals only; other 33 fields keep the
        // dimension command.
        if (t.size() > 2 && t[2] == 'T') script = T::kPlaceNote, asTyped = true;
        else if (t.size() > 3 && t[2] == 'L' && t[3] == 'L') script = T::kLabelLine, asTyped = true;
      }
    }
    feature_setDefaultOptions(scratch, false, false, false, false, false, keepTypes);
    if (!script.empty()) {
      // The placement command goes into the options, so the rebuilt script keeps it.
      put(op.keyinScript, script);
      if (asTyped) {
        // The note and label-line commands are the feature's own placement, kept as written
        // rather than read into a dimension method of another name.
        op.dimPlacement = 0;
        put(op.placeKeyin, script);
      } else {
        const std::u16string wide = rt::fromUtf8(op.keyinScript);
        featureKeyin_getDialogFromKeyin(&op, wide.c_str(), zurezu, false, false, nullptr, nullptr);
      }
    }
    // Rebuilds the script from the options, replacing what was put there above. Field 12 later
    // appends to this result.
    featureKeyin_getKeyinFromDialog(&op, op.keyinScript);
    // Must come before feature_setElmTypeMask below, or it would wipe what that call allows.
    if (!keepTypes) std::memset(op.switches.allowedElementTypes, 0, sizeof op.switches.allowedElementTypes);
    if (inRange) {
      op.symbology.elementType = c;
      feature_setElmTypeMask(&op);
    }
  }

  // n counts the comma fields from 1. They have to arrive in ascending order: field 11 rewrites
  // the key-in script and field 12 adds to it, so the reverse order would lose the added key-in.
  // Fields 13 and 17 are ignored.
  void field(int n, std::string_view t) {
    QVLIB_SYMBOLOGYDIALOG& op = o();
    QVLIB_SYMBOLOGYSWITCHES& s = op.switches;
    QVLIB_ELEMENTSYMBOLOGY& y = op.symbology;
    double v = 0;
    bool marked = false;
    switch (n) {
      case 1: put(op.name, t); break;
      case 2:
        if (numberField(t, v)) {
          s.levelOn = 1;
          char name[1024] = {};
          // The level is looked up in the active model. When no name is found the number itself
          // becomes the name, so level 12 is stored as "12".
          if (qvLevel_getNameFromLevelCodeA(name, LevelCode(int(v)), mdlModelRef_getActive(), false, false) == 0 && name[0])
            put(y.levelName, name);
          else
            put(y.levelName, std::to_string(int(v)));
        }
        break;
      case 3:
        if (numberField(t, v)) s.colourOn = 1, y.colour = int32_t(v);
        break;
      case 4:
        if (numberField(t, v)) s.weightOn = 1, y.weight = int32_t(v);
        break;
      case 5: {
        if (t.empty()) break;
        std::string_view style = userValue(t, marked);
        const int number = importReader::toInt(style);
        const bool digits = !style.empty() && style.find_first_not_of("0123456789") == std::string_view::npos;
        // Plain digits from 0 to 7 are stored in their shortest form, "03" as "3". Other text, "8"
        // included, is kept as a style name below, unless it is an unmarked wildcard.
        if (digits && number >= 0 && number <= 7) {
          put(y.lineStyle, std::to_string(number));
          s.styleOn = 1;
        } else if (marked || !wildcard(t)) {
          put(y.lineStyle, style.substr(0, 63));
          s.styleOn = 1;
        }
        break;
      }
      case 6: {
        if (t.empty()) break;
        std::string_view cell = userValue(t, marked);
        // A "u=" value is taken even if it holds "*" or "+"; without the mark such a field leaves
        // the cell test off.
        if (marked || !wildcard(t)) {
          put(y.cellName, cell.substr(0, 511));
          s.cellNameOn = 1;
          op.selectCellRegex = 0;
        }
        break;
      }
      case 7:
        if (numberField(t, v)) {
          y.scale.x = y.scale.y = y.scale.z = v;
          s.scaleXOn = s.scaleYOn = s.scaleZOn = 1;
        }
        break;
      case 8:
        // The sign is tested before the cast to UInt32 below, because a negative double has no
        // defined unsigned value.
        if (numberField(t, v) && v >= 0 && v < T::kCtlFontBound) {
          s.fontOn = 1;
          char name[512] = {};
          qvText_getFontNameFromNumA(name, UInt32(v), mdlModelRef_getActive());
          put(y.fontName, name[0] ? std::string(name) : std::to_string(int(v)));
        }
        break;
      case 9:
        if (numberField(t, v)) s.textHeightOn = 1, y.textHeight = v;
        break;
      case 10:
        if (numberField(t, v)) s.textWidthOn = 1, y.textWidth = v;
        break;
      case 11: elementType(t); break;
      case 12: {
        std::string_view keyin = trimmed(t, " \t\"");
        if (keyin.empty()) break;
        std::string script = op.keyinScript;
        // Commands are joined by one ";": script "a" and field "b" give "a;b". The whole script is
        // then read back, so the options agree with the added command.
        if (!script.empty() && script.back() != ';') script += ';';
        script += keyin;
        put(op.keyinScript, script);
        const std::u16string wide = rt::fromUtf8(op.keyinScript);
        featureKeyin_getDialogFromKeyin(&op, wide.c_str(), zurezu, false, false, nullptr, nullptr);
        break;
      }
      case 14:
        if (numberField(t, v)) s.lineSpacingOn = 1, y.lineSpacing = v, y.lineSpacingType = 0;
        break;
      case 15: {
        if (t.empty()) break;
        const std::u16string code = rt::fromUtf8(userValue(t, marked));
        y.textJustification = qvText_getJustFromString(code.c_str());
        break;
      }
      case 16:
        if (numberField(t, v)) s.angleZOn = 1, y.zAngle = v;
        break;
      default: break;
    }
  }
};

// The name of a folder line: trimmed, ended by ";", ":" or "|".
std::string_view folderName(std::string_view t) {
  return trimmed(t.substr(0, t.find_first_of(";:|")));
}

}  // namespace

// Walks the lines once, keeping the open folder and whether a skipped block is running. Damage can
// come only from splitting the lines, before anything is added; a missing root or failed
// allocation returns without damage and adds nothing.
QV_EXPORT Damage parseControl(std::string_view bytes, importReader::Builder& builder) {
  Damage damage;
  const std::vector<std::string> lines = importReader::splitLines(bytes, damage);
  if (damage || !builder.root()) return damage;
  std::unique_ptr<QVLIB_SYMBOLOGYFEATURE, void (*)(void*)> scratch(
      static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE))), dlmSystem_mdlFree);
  if (!scratch) return damage;
  Rule rule{scratch.get(), importReader::zurezuTables()};
  QVLIB_SYMBOLOGYFEATURE* folder = builder.root();
  bool skipping = false;
  for (std::string const& raw : lines) {
    // Only the first 512 bytes of a line count, and the next step drops everything from the first
    // ";" or "|", even inside a key-in field.
    std::string_view line = trimmed(std::string_view(raw).substr(0, 512));
    line = trimmed(line.substr(0, line.find_first_of(";|")));
    if (line.empty()) continue;
    // A line starting with ":" is ignored unless a bracket follows directly: ":{Roads" opens the
    // folder Roads.
    if (line[0] == ':') {
      if (line.size() < 2 || std::strchr("{}()", line[1]) == nullptr) continue;
      line.remove_prefix(1);
    }
    const char first = line[0];
    if (first == '{' || first == '(') {
      QVLIB_SYMBOLOGYDIALOG o{};
      put(o.name, folderName(line.substr(1)));
      if (QVLIB_SYMBOLOGYFEATURE* added = builder.add(folder, o, FEATURE_FLAG_Group)) folder = added;
      continue;
    }
    if (first == '}' || first == ')') {
      // A folder without a parent falls back to the root, so folder is never null when later lines
      // add to it.
      folder = folder->parent ? folder->parent : builder.root();
      continue;
    }
    if (first == '+') {
      if (importReader::startsNoCase(line, T::kCtlMenuName)) {
        const size_t eq = line.find('=');
        std::string name;
        // Blanks, tabs and quotes are dropped throughout, not just at the ends: = "My Menu" gives
        // MyMenu. Without "=" the root's name becomes empty.
        if (eq != std::string_view::npos)
          for (char c : line.substr(eq + 1))
            if (c != ' ' && c != '\t' && c != '"') name += c;
        put(builder.root()->options.name, name);
      } else if (importReader::startsNoCase(line, T::kCtlStart)) {
        // A plain flag, not a depth: the first end line resumes the import however many starts
        // came before, and a block never ended runs to the end of the file.
        skipping = true;
      } else if (importReader::startsNoCase(line, T::kCtlEnd)) {
        skipping = false;
      }
      continue;
    }
    if (first == '-') {
      QVLIB_SYMBOLOGYDIALOG o{};
      o.featureType = FEATURE_TYPE_Separator;
      builder.add(folder, o, 0);
      continue;
    }
    // Tested after the bracket, "+" and "-" lines, so folders and separators inside a skipped
    // block are still added; only rules are left out.
    if (skipping) continue;
    // Without this, a field left empty would inherit the previous rule's value and switch.
    std::memset(scratch.get(), 0, sizeof(QVLIB_SYMBOLOGYFEATURE));
    QVLIB_SYMBOLOGYDIALOG& o = scratch->options;
    o.featureType = FEATURE_TYPE_Linear;
    const size_t colon = line.find(':');
    const std::string_view rulePart = line.substr(0, colon);
    size_t at = 0;
    for (int n = 1; n <= 17; ++n) {
      const size_t comma = at <= rulePart.size() ? rulePart.find(',', at) : std::string_view::npos;
      // Once the last field is taken, at is one past the length, which makes the remaining fields
      // empty; substr would throw from there. "a,,c" gives "a", "", "c" and then fourteen empty
      // fields.
      const std::string_view value = at <= rulePart.size() ? trimmed(rulePart.substr(at, comma - at)) : std::string_view();
      rule.field(n, value);
      at = comma == std::string_view::npos ? rulePart.size() + 1 : comma + 1;
    }
    uint32_t flags = 0;
    if (colon != std::string_view::npos) {
      std::string_view rest = line.substr(colon + 1);
      const std::string_view name = trimmed(rest.substr(0, rest.find_first_of(":|")));
      // A name after the colon replaces the one from field 1, which stands when this is empty. It
      // ends at a second ":".
      if (!name.empty()) {
        put(o.name, name);
        if (name[0] == '*' || name[0] == '-') flags = FEATURE_FLAG_HiddenAlt;
      }
    }
    // Fields 14 to 16 change the options after fields 11 and 12 last touched the script, so it is
    // built once more before the feature is added.
    featureKeyin_getKeyinFromDialog(&o, o.keyinScript);
    builder.add(folder, o, flags);
  }
  return damage;
}

}  // namespace importFormats

namespace {

// The control file read under the editor's selection: 0, or 32768 when it cannot be read or is
// damaged (reported).
int readControl(WCharCP path) {
  if (!path || !path[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    const int status = importReader::readAndPaste(path, importReader::loadedTree(), importFormats::parseControl, nullptr,
                                                  0, true);
    // Runs only after a successful read; a failed one returns its status straight away.
    if (status == 0) featureTable_initialise();
    return status;
  });
}

}  // namespace

extern "C" {

QV_EXPORT int fControl_readControlFile(DICTIONARY_SETTINGS* settings, WCharCP path) {
  // settings is only checked for null; the rules go into the loaded tree.
  return settings ? readControl(path) : kError;
}

QV_EXPORT void fControl_importKeyin(WCharCP unparsed) {
  // The fourth value, where the design-file importer passes its starting folder, is null here. The
  // lambda drops the two arguments that readControl has no use for.
  const FileImporterKeyin importer{T::kCtlFilter, T::kCtlTitle, T::kCtlHistory, nullptr,
                                   [](WCharCP path, int, void*) { return readControl(path); }, nullptr};
  file_runImporterKeyin(unparsed, &importer);
}

}  // extern "C"
