// importGeopak: the text export of a civil-design product's drafting-standards manager. Numbered
// heading lines ("depth: heading") give the hierarchy (categories become folders, "Item =" headings
// features); "key = value" lines under a heading fill the item's symbology, cell and key-in. A
// fixed first feature "GEOPAK Label" matches the product's label cells.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileImport.h"
#include "MicroStation/Import/importFormats.h"
#include "MicroStation/Import/importTexts.h"
#include "host/system/SystemServices.h"
#include "host/text/HostAlloc.h"
#include "host/ui/CompletionBar.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_trim.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;
using importReader::Damage;
using importReader::put;
using rt::trimmed;

namespace {

// A quoted value unquoted; ended by ";".
std::string_view unquotedValue(std::string_view v) {
  // Cuts at the closing quote first and then at the first ";", so a ";" inside the quotes ends the
  // value too. `"Dashed" ; note` gives Dashed, and a value with no closing quote keeps everything
  // after the opening one.
  v = trimmed(v);
  if (!v.empty() && v[0] == '"') {
    v.remove_prefix(1);
    const size_t close = v.find('"');
    if (close != std::string_view::npos) v = v.substr(0, close);
  }
  return trimmed(v.substr(0, v.find(';')));
}

// Unlike unquotedValue, this drops every quote wherever it stands, so text after a closing quote
// survives up to the first ";". `"Kerb" left; x` gives Kerb left.
std::string withoutQuotes(std::string_view v) {
  std::string out;
  for (char c : v)
    if (c != '"') out += c;
  return std::string(trimmed(std::string_view(out).substr(0, std::string_view(out).find(';'))));
}

// Fills one feature record at a time. The record belongs to the parser, which clears it at each
// heading, sends the lines below through property() and calls finish() once before the entry is
// added.
struct Entry {
  QVLIB_SYMBOLOGYFEATURE* scratch;
  importFormats::GeopakChoice choice;
  bool zurezu;
  QVLIB_SYMBOLOGYDIALOG& o() { return scratch->options; }

  // Applies one "key = value" line to the record. Keys without a branch are ignored, and a key
  // that comes twice overwrites its earlier value, except Description, which keeps adding to the
  // name.
  void property(std::string_view key, std::string_view value) {
    QVLIB_SYMBOLOGYDIALOG& op = o();
    QVLIB_SYMBOLOGYSWITCHES& s = op.switches;
    QVLIB_ELEMENTSYMBOLOGY& y = op.symbology;
    // The length test turns the prefix comparison into a whole-word match in any case. Without it
    // "LevelNameMask" would be taken by the "Level" branch.
    auto is = [&](const char* word) { return key.size() == std::strlen(word) && importReader::startsNoCase(key, word); };
    if (is("Description")) {
      // The description is appended to the name the heading has already set, so the heading must
      // be stored before its property lines arrive.
      const std::string d = withoutQuotes(value);
      if (!d.empty()) put(op.name, std::string(op.name) + T::kGeopakSeparator + d);
    } else if (is("Level")) {
      s.levelOn = 1;
      put(y.levelName, value.substr(0, 511));
    } else if (is("LevelNameMask")) {
      // A mask fills only the range text and turns no switch on, unlike the single value of the
      // same kind.
      put(op.levelRange, value);
    } else if (is("Color")) {
      s.colourOn = 1;
      y.colour = importReader::toInt(value);
    } else if (is("ColorMask")) {
      put(op.colourRange, value);
    } else if (is("Weight")) {
      s.weightOn = 1;
      y.weight = importReader::toInt(value);
    } else if (is("WeightMask")) {
      put(op.weightRange, value);
    } else if (is("Style")) {
      s.styleOn = 1;
      put(y.lineStyle, unquotedValue(value).substr(0, 63));
    } else if (is("StyleMask")) {
      put(op.styleRange, value);
    } else if (is("Placement")) {
      placement(value);
    } else if (is("Class")) {
      if (importReader::startsNoCase(value, T::kGeopakPrimary) && value.size() == std::strlen(T::kGeopakPrimary))
        y.elementClass = 0;
    } else if (is("UseAttribute")) {
      // Without the user's consent to match attributes attributeOn stays 0, and
      // fGeopak_setAttributeOpen then leaves the entry's attribute data as it is.
      if (importReader::toInt(value) != 0 && choice.matchAttributes) {
        s.attributeOn = 1;
        y.attributeId = uint32_t(comSymb_getUserDataTypeFromSig(int32_t(T::kGeopakSignature)));
      }
    } else if (is("Attribute")) {
      if (value.empty()) return;
      s.attributeDataOn = 1;
      // The text is stored as 16-bit units, low byte first: "AB" becomes 41 00 42 00.
      const std::u16string wide = rt::fromUtf8(value);
      const size_t chars = std::min(wide.size(), sizeof y.attributeData / 2);
      // Clearing the whole field leaves zeros behind the text, which fGeopak_setAttributeOpen
      // relies on when it rounds the length up past the text's end.
      std::memset(y.attributeData, 0, sizeof y.attributeData);
      for (size_t i = 0; i < chars; ++i) {
        y.attributeData[2 * i] = uint8_t(wide[i] & 0xFF);
        y.attributeData[2 * i + 1] = uint8_t(wide[i] >> 8);
      }
      // The length counts 16-bit units, not bytes, so "AB" gives 2.
      y.attributeLength = int32_t(chars);
      y.attributeMatchMode = 1;
    } else if (is("Design")) {
      put(op.keyinScript, value);
    } else if (is("Cell")) {
      s.cellNameOn = 1;
      put(y.cellName, value.substr(0, 511));
    } else if (is("CreationScale")) {
      // A single number scales all three axes, so the three switches go on together.
      y.scale.x = y.scale.y = y.scale.z = importReader::toDouble(value);
      s.scaleXOn = s.scaleYOn = s.scaleZOn = 1;
    }
  }

  // "level, colour, style, weight".
  void placement(std::string_view value) {
    QVLIB_SYMBOLOGYDIALOG& op = o();
    QVLIB_SYMBOLOGYSWITCHES& s = op.switches;
    QVLIB_ELEMENTSYMBOLOGY& y = op.symbology;
    std::string_view parts[4];
    size_t at = 0;
    for (int i = 0; i < 4 && at <= value.size(); ++i) {
      const size_t comma = value.find(',', at);
      parts[i] = trimmed(value.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
      // After the last part the position goes one past the end, which stops the loop. Plain size()
      // would not do, because that position still stands for an empty part after a trailing comma.
      at = comma == std::string_view::npos ? value.size() + 1 : comma + 1;
    }
    if (!parts[0].empty()) s.levelOn = 1, put(y.levelName, parts[0].substr(0, 511));
    if (!parts[1].empty()) {
      const std::u16string w = rt::fromUtf8(parts[1]);
      RgbColorDef rgb{};
      if (qvSymb_getColourFromString(&y.colour, &rgb, w.c_str()) == 0) s.colourOn = 1;
    }
    if (!parts[2].empty()) {
      const std::u16string w = rt::fromUtf8(parts[2]);
      int32_t style = 0;
      // The converted number serves only to test the style; what gets stored is the text itself.
      if (qvSymb_getStyleFromString(&style, w.c_str()) == 0) {
        s.styleOn = 1;
        put(y.lineStyle, parts[2].substr(0, 63));
      }
    }
    if (!parts[3].empty()) {
      const std::u16string w = rt::fromUtf8(parts[3]);
      if (qvSymb_getWeightFromString(&y.weight, w.c_str()) == 0) s.weightOn = 1;
    }
  }

  // Type and script of a finished entry.
  void finish() {
    QVLIB_SYMBOLOGYDIALOG& op = o();
    op.featureType = choice.asLinear ? FEATURE_TYPE_Linear : FEATURE_TYPE_Unknown;
    if (op.keyinScript[0]) {
      // The conversion makes a separate copy, so the script being parsed does not share storage
      // with the options being filled.
      const std::u16string script = rt::fromUtf8(op.keyinScript);
      featureKeyin_getDialogFromKeyin(&op, script.c_str(), zurezu, true, true, nullptr, nullptr);
    }
    // The type was set to Linear above, so this is reached only when handling the script left it
    // Unknown. Element mask and element type then have to be set along with it.
    if (choice.asLinear && op.featureType == FEATURE_TYPE_Unknown) {
      op.featureType = FEATURE_TYPE_Linear;
      featureDefaults_setElmTypeMask(&op, FEATURE_TYPE_Linear, zurezu);
      op.symbology.elementType = featureDefaults_getElmTypeFromFeatureType(FEATURE_TYPE_Linear);
    }
    featureKeyin_getKeyinFromDialog(&op, op.keyinScript);
    fGeopak_setAttributeOpen(&op);
  }
};

// "GEOPAK Label": the cell of the product's labels, hidden by the user.
void addLabel(importReader::Builder& builder) {
  std::unique_ptr<QVLIB_SYMBOLOGYFEATURE, void (*)(void*)> label(
      static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE))), dlmSystem_mdlFree);
  if (!label) return;
  QVLIB_SYMBOLOGYDIALOG& o = label->options;
  o.featureType = FEATURE_TYPE_Cell;
  o.symbology.elementType = 2;
  feature_setDefaultOptions(label.get(), false, false, false, false, false, true);
  put(o.name, T::kGeopakLabelName);
  o.switches.cellNameOn = 1;
  put(o.symbology.cellName, T::kGeopakLabelCell);
  featureKeyin_getKeyinFromDialog(&o, o.keyinScript);
  builder.add(nullptr, o, FEATURE_FLAG_HiddenByUser);
}

}  // namespace

namespace importFormats {

// progress (may be null) is told the share of the lines read and answers whether to stop.
Damage parseGeopakWith(std::string_view bytes, importReader::Builder& builder, GeopakChoice const& choice,
                       bool (*progress)(size_t done, size_t total, void* context), void* context) {
  Damage damage;
  const std::vector<std::string> lines = importReader::splitLines(bytes, damage);
  if (damage || !builder.root()) return damage;
  // Every heading is checked before anything is added.
  for (size_t n = 0; n < lines.size(); ++n) {
    // A line that starts with a digit must be a heading: only digits before the first colon. "2:
    // Roads" passes, while "2a: Roads" and "12 = x" are refused with their line number, counted
    // from 1. The second pass relies on this and uses the colon without testing it.
    const std::string_view line = trimmed(lines[n]);
    if (line.empty() || line[0] < '0' || line[0] > '9') continue;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos ||
        trimmed(line.substr(0, colon)).find_first_not_of("0123456789") != std::string_view::npos)
      return Damage{n + 1, 0, T::kDamageHeading};
  }
  addLabel(builder);
  std::unique_ptr<QVLIB_SYMBOLOGYFEATURE, void (*)(void*)> scratch(
      static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE))), dlmSystem_mdlFree);
  if (!scratch) return damage;
  Entry entry{scratch.get(), choice, importReader::zurezuTables()};
  QVLIB_SYMBOLOGYFEATURE* root = builder.root();
  // These carry the hierarchy from heading to heading: the last category added, the parent the
  // previous heading got, and the parent and flags waiting for the entry still being filled.
  QVLIB_SYMBOLOGYFEATURE* lastCategory = nullptr;
  QVLIB_SYMBOLOGYFEATURE* previousParent = root;
  QVLIB_SYMBOLOGYFEATURE* pendingParent = root;
  uint32_t pendingFlags = 0;
  bool pending = false;
  int previousDepth = 0;
  // An entry can be added only once its property lines have been read, so this runs at the next
  // heading and again after the loop. Only categories update lastCategory, so an item never
  // becomes a parent.
  auto addPending = [&] {
    if (!pending) return;
    entry.finish();
    QVLIB_SYMBOLOGYFEATURE* added = builder.add(pendingParent, entry.o(), pendingFlags);
    if (added && (pendingFlags & FEATURE_FLAG_Group)) lastCategory = added;
    pending = false;
  };
  for (size_t n = 0; n < lines.size(); ++n) {
    // Stopping is not reported as damage; the entry in hand is still added after the loop.
    if (progress && progress(n, lines.size(), context)) break;
    const std::string_view line = trimmed(lines[n]);
    if (line.empty()) continue;
    if (line[0] >= '0' && line[0] <= '9') {
      // Must come before the record is cleared and before the parent is worked out, since it adds
      // the previous entry and may set the lastCategory used below.
      addPending();
      const size_t colon = line.find(':');
      const int depth = importReader::toInt(line.substr(0, colon));
      const std::string_view heading = trimmed(line.substr(colon + 1));
      // Without this, switches and values of the previous entry would carry over into the next
      // one.
      std::memset(scratch.get(), 0, sizeof(QVLIB_SYMBOLOGYFEATURE));
      const size_t item = importReader::findNoCase(heading, T::kGeopakItem);
      if (item != std::string_view::npos) {
        // "Item = Kerb" gives Kerb. With no "=" after the match, npos + 1 wraps to 0 and the whole
        // heading becomes the name.
        put(entry.o().name, trimmed(heading.substr(heading.find('=', item) + 1)));
        pendingFlags = 0;
      } else {
        put(entry.o().name, heading);
        pendingFlags = FEATURE_FLAG_Group;
      }
      // Equal depth keeps the previous parent. With "1: Roads", "2: Item = Kerb", "1: Drainage",
      // Roads goes under the root as no category exists yet, Kerb goes under Roads, and Drainage
      // climbs 2 - 1 = 1 step back to the root. The climb stops at the root however large the
      // difference.
      QVLIB_SYMBOLOGYFEATURE* parent = previousParent;
      if (depth > previousDepth) {
        parent = lastCategory ? lastCategory : root;
      } else if (depth < previousDepth) {
        for (int up = previousDepth - depth; up > 0 && parent != root; --up) parent = parent->parent ? parent->parent : root;
      }
      pendingParent = previousParent = parent;
      previousDepth = depth;
      pending = true;
      continue;
    }
    // Property lines ahead of the first heading have no entry to go to and are skipped.
    if (!pending) continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // The split is at the first "=", so a value may contain further ones.
    entry.property(trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)));
  }
  addPending();
  return damage;
}

// With no progress callback the parse cannot be stopped early.
QV_EXPORT Damage parseGeopak(std::string_view bytes, importReader::Builder& builder, GeopakChoice const& choice) {
  return parseGeopakWith(bytes, builder, choice, nullptr, nullptr);
}

}  // namespace importFormats

namespace {

// Passed to progressed() as its untyped context, so it has to outlive the parse.
struct Progress {
  CompletionBarP bar = nullptr;
  int shown = 0;
};

// The bar's percentage, and the user's abort confirmed.
bool progressed(size_t done, size_t total, void* context) {
  Progress& p = *static_cast<Progress*>(context);
  const int percent = total ? int(done * 100 / total) : 1;
  // Redraws only when the whole percentage rises: with 1000 lines the first update comes at line
  // index 10, not on each line.
  if (percent > p.shown) {
    p.shown = percent;
    mdlDialog_completionBarUpdate(p.bar, T::kGeopakProgress, percent);
  }
  if (!mdlSystem_extendedAbortRequested()) return false;
  mdlSystem_extendedAbortEnable(1);
  // Parsing stops only on OK; any other answer lets it continue.
  return qvDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, T::kGeopakAbort, MessageBoxIconType_Question) == ACTIONBUTTON_OK;
}

// Adapts fGeopak_readTextFile to the callback form of the importer table, ignoring the extra
// arguments and supplying the global settings.
int readGeopak(WCharCP path, int, void*) { return fGeopak_readTextFile(&gSettings, path); }

}  // namespace

extern "C" {

// Acts only when both attribute switches are on. For a linear feature each call puts another four
// bytes in front of the data, so it must run once per entry.
QV_EXPORT int fGeopak_setAttributeOpen(QVLIB_SYMBOLOGYDIALOG* options) {
  if (!options) return 0;
  QVLIB_ELEMENTSYMBOLOGY& y = options->symbology;
  if (!options->switches.attributeOn || !options->switches.attributeDataOn) return 0;
  if (options->featureType == FEATURE_TYPE_Linear) {
    uint8_t data[sizeof y.attributeData] = {0x00, 0x00, 0x01, 0x00};
    // The copy is four bytes short of the buffer, which leaves room for the prefix without writing
    // past the end.
    std::memcpy(data + 4, y.attributeData, sizeof data - 4);
    std::memcpy(y.attributeData, data, sizeof data);
    // Four prefix bytes are two 16-bit units. The total is rounded up to a multiple of 28: length
    // 5 becomes 7 and then 28, length 27 becomes 29 and then 56.
    const int32_t grown = y.attributeLength + 2;
    y.attributeLength = (grown + 27) / 28 * 28;
    y.attributeMatchMode = 0;
  } else {
    y.attributeMatchMode = 1;
  }
  return 0;
}

// Asks for the options before the file is read, so cancelling returns kError with the tree
// untouched.
QV_EXPORT int fGeopak_parseTextFile(QVLIB_SYMBOLOGYFEATURE* tree, WCharCP path) {
  if (!tree || !path || !path[0]) return kError;
  return rt::guarded<int>(kError, [&] {
    int choice = 1, attributes = 1;
    if (qvDialogMsgBox_radioOKCancel(&choice, &attributes, T::kGeopakOptionsTitle, T::kTypeQuestion,
                                     T::kAsCommandFeatures, T::kAsLinearFeatures, nullptr, nullptr, T::kGeopakAttributes,
                                     0) != ACTIONBUTTON_OK)
      return kError;
    Progress progress;
    // The fields are filled by position, so this order has to follow the declaration of
    // GeopakChoice.
    const importFormats::GeopakChoice asked{choice == 1, attributes != 0};
    const int status = importReader::readAndPaste(
        path, tree,
        [&](std::string_view bytes, importReader::Builder& builder) {
          // The bar must be open before parsing starts, because progressed() draws on it. The
          // extended abort is enabled just for the parse and switched off again afterwards.
          progress.bar = mdlDialog_completionBarOpen(T::kGeopakProgress);
          mdlSystem_extendedAbortEnable(1);
          const Damage damage = importFormats::parseGeopakWith(bytes, builder, asked, progressed, &progress);
          mdlDialog_completionBarClose(progress.bar);
          mdlSystem_extendedAbortEnable(0);
          return damage;
        },
        T::kGeopakNotFound, MessageBoxIconType_Warning, false);
    return status;
  });
}

QV_EXPORT int fGeopak_readTextFile(DICTIONARY_SETTINGS* settings, WCharCP path) {
  if (!settings || !path) return kError;
  // The path is recorded before the import runs, so it is remembered even when the user cancels or
  // the file fails.
  fileCSV_setLastImportedFile(path);
  const int status = fGeopak_parseTextFile(importReader::loadedTree(), path);
  // Runs whatever the status, and the import's own result is what the caller gets.
  featureTable_initialise();
  return status;
}

QV_EXPORT void fGeopak_importKeyin(WCharCP unparsed) {
  // readGeopak is the entry that leads from the key-in to fGeopak_readTextFile with the path it is
  // given.
  const FileImporterKeyin importer{T::kGeopakFilter, T::kGeopakTitle, T::kGeopakHistory, nullptr, readGeopak, nullptr};
  file_runImporterKeyin(unparsed, &importer);
}

}  // extern "C"
