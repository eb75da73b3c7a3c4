// dqmControl: the DQM control-file importer (dqmControl.h).
//
// A rule's fields are numbered 1 to 27 as the URD columns have them; in modes 1 and 2 the file
// lacks columns 10, 12 and 21 to 27, so the physical columns are mapped onto those numbers once
// (kShortColumns) and the rest of the reader names fields by number only.
#include "MicroStation/DataQuality/dqmControl.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>

#include "MicroStation/DataQuality/dqmFiles.h"
#include "MicroStation/DataQuality/dqmTexts.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Import/fileImport.h"
#include "host/dgn/MSElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_wholefile.h"
#include "qvCell/qvCell.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvLevel/qvLevel.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = dqmText;
using dqmFiles::equalsNoCase;
using dqmFiles::startsWithNoCase;
using dqmFiles::toDouble;
using dqmFiles::toInt;

namespace {

// Reads control-file text into a temporary feature tree, pastes that into the loaded tree and then
// links features by their ids. Reader::line opens or closes folders and passes rules to
// Reader::rule, which adds a main feature with its companions and notes the id pairs. Linking
// comes after the paste, because chains store full paths in the final tree. It recognises
// companions by sibling order and name prefix, so the order in rule and the matching in
// fileDQMControl_chainFeature must change together.
constexpr uint32_t kFolderFlags = FEATURE_FLAG_Dropdown | FEATURE_FLAG_Group;  // 0x10008
constexpr uint32_t kMainFlags = 0x10000;
constexpr uint32_t kCompanionFlags = 0x10200;
constexpr uint32_t kChainFlags = 0x12000;
constexpr int kRecordBytes = 12;
constexpr int kTextPlacementLabel = 2;
constexpr int kLinearPlacementDraft = 14;
constexpr int kLinearPlacementArms = 16;
constexpr int kCellPlacementTyped = 5;
constexpr int kInteractiveMode = 3;
constexpr int kChainOriginEnd = 3;
constexpr int kWildcardRegex = 5;
constexpr int kMaxFont = 65335;

// Physical column of each field 1..27 in modes 1 and 2 (-1: not in the file).
constexpr int kShortColumns[28] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, -1, 9, -1, 10, 11, 12, 13, 14, 15, 16, 17,
                                   -1, -1, -1, -1, -1, -1, -1};

// One rule's columns, read by field number in either layout. A field that the layout or a short
// line lacks reads as empty, so rule needs no length checks.
struct Fields {
  std::vector<std::string> columns;
  bool urd = true;
  std::string const& operator[](int n) const {
    static const std::string empty;
    // Field 13 is column 12 in a URD file but column 10 in the short layout, where fields 10 and
    // 12 are absent.
    const int c = urd ? n - 1 : kShortColumns[n];
    return c >= 0 && size_t(c) < columns.size() ? columns[size_t(c)] : empty;
  }
};

// Cuts to size - 1 bytes and always writes the end, so size must be at least 1.
void put(char* out, size_t size, std::string_view text) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}
template <size_t N>
void put(char (&out)[N], std::string_view text) {
  put(out, N, text);
}

bool containsNoCase(std::string_view text, std::string_view what) {
  // The sum on the left avoids an unsigned underflow when the searched text is longer than the
  // text.
  for (size_t i = 0; i + what.size() <= text.size(); ++i)
    if (startsWithNoCase(text.substr(i), what)) return true;
  return false;
}

using Record = std::unique_ptr<QVLIB_SYMBOLOGYFEATURE>;
Record newRecord() { return Record(new QVLIB_SYMBOLOGYFEATURE{}); }
Record copyOf(QVLIB_SYMBOLOGYFEATURE const& r) { return Record(new QVLIB_SYMBOLOGYFEATURE(r)); }

// Prefers the name the active model gives the level code and falls back to the code text itself,
// so the level test is on either way.
void levelFromCode(QVLIB_SYMBOLOGYDIALOG& o, std::string const& code) {
  if (code.empty()) return;
  o.switches.levelOn = 1;
  char name[1024] = {};
  if (qvLevel_getNameFromLevelCodeA(name, LevelCode(toInt(code)), mdlModelRef_getActive(), false, false) == 0 && name[0])
    put(o.symbology.levelName, name);
  else
    put(o.symbology.levelName, code);
}

// Level, colour, weight and style from four fields (empty ones leave their tests off).
void symbology(QVLIB_SYMBOLOGYDIALOG& o, std::string const& level, std::string const& colour, std::string const& weight,
               std::string const& style, bool textColour) {
  levelFromCode(o, level);
  if (!colour.empty()) {
    o.switches.colourOn = 1;
    o.symbology.colour = toInt(colour);
    // Labels test their colour as text colour too.
    if (textColour) {
      o.symbology.textColour = o.symbology.colour;
      o.switches.textColourOn = 1;
    }
  }
  if (!weight.empty()) {
    o.switches.weightOn = 1;
    o.symbology.weight = toInt(weight);
  }
  if (!style.empty()) {
    o.switches.styleOn = 1;
    const bool digit = style.size() == 1 && style[0] >= '0' && style[0] <= '7';
    put(o.symbology.lineStyle, sizeof o.symbology.lineStyle, std::string_view(style).substr(0, digit ? 1 : 63));
  }
}

// The angle field of a cell or a label: true when it asks for the two-point angle.
bool angle(QVLIB_SYMBOLOGYDIALOG& o, std::string const& text, bool matchZero) {
  if (containsNoCase(text, T::kP2)) return true;
  if (text.empty()) return false;
  const double a = toDouble(text);
  // An angle near zero, such as 0.0005, counts as not given unless matchZero asks for it. The
  // absolute value lets negative angles through.
  if (std::fabs(a) > 0.001 || matchZero) {
    o.switches.angleZOn = 1;
    o.symbology.zAngle = a;
  }
  return false;
}

// Rebuilds the key-in script from the options, so it must run after the last change to them. The
// two-point angle has no switch set by angle(), so it is carried by a first script line, added
// only if it is not there yet.
void regenerate(QVLIB_SYMBOLOGYDIALOG& o, bool anglePt2) {
  featureKeyin_getKeyinFromDialog(&o, o.keyinScript);
  if (anglePt2 && std::strncmp(o.keyinScript, T::kAnglePt2, std::strlen(T::kAnglePt2)) != 0) {
    std::string s = std::string(T::kAnglePt2) + "\n" + o.keyinScript;
    put(o.keyinScript, s);
  }
}

void defaults(QVLIB_SYMBOLOGYFEATURE& r, int elementType) {
  feature_setDefaultOptions(&r, false, false, false, false, false, false);
  // Type 0, used by macro, clip and extend rules, allows nothing, and the upper limit keeps the
  // write inside the table.
  if (elementType > 0 && elementType < QVSYMB_ALLOWED_TYPES) r.options.switches.allowedElementTypes[elementType] = 1;
}

// A companion is copied from the main feature and would otherwise go on allowing the main
// feature's element type beside its own.
void clearAllowed(QVLIB_SYMBOLOGYFEATURE& r) {
  std::memset(r.options.switches.allowedElementTypes, 0, sizeof r.options.switches.allowedElementTypes);
}

void restartOnReset(QVLIB_SYMBOLOGYDIALOG& o) {
  o.switches.onResetOn = 1;
  o.onResetKind = QVSYMB_CHAIN_Restart;
}

// The suffix goes at the end, so the companion's name begins with the main name, which is what the
// linking looks for.
std::string withSuffix(char const* name, char const* suffix) {
  std::string s = std::string(name) + suffix;
  return s.substr(0, 254);
}

// Parser state for one import. root is the temporary list made and destroyed by importText, folder
// is where the next rule goes, and missing may be null when nobody wants the list of cells.
struct Reader {
  QVLIB_SYMBOLOGYFEATURE* root = nullptr;
  QVLIB_SYMBOLOGYFEATURE* folder = nullptr;
  DqmImportOptions opt;
  std::vector<DQM_ID_PAIR> pairs;
  std::vector<std::u16string>* missing = nullptr;

  QVLIB_SYMBOLOGYFEATURE* add(QVLIB_SYMBOLOGYFEATURE const& r, QVLIB_SYMBOLOGYFEATURE* relative, uint32_t flags) {
    return feature_addNewExt(root, &r.options, relative, FEATURE_ADD_After, flags);
  }

  void openFolder(std::string_view name) {
    Record g = newRecord();
    // The name ends at the first colon, so "{ Cables : note" gives "Cables".
    std::string_view n = name.substr(0, name.find(':'));
    while (!n.empty() && (n.front() == ' ' || n.front() == '\t')) n.remove_prefix(1);
    while (!n.empty() && (n.back() == ' ' || n.back() == '\t')) n.remove_suffix(1);
    put(g->options.name, n);
    if (QVLIB_SYMBOLOGYFEATURE* added = add(*g, folder, kFolderFlags)) folder = added;
  }

  void closeFolder() {
    // Surplus closing marks are ignored once the root is reached.
    if (folder != root && folder->parent) folder = folder->parent;
  }

  void line(std::string_view raw) {
    std::string line = dqmFiles::cleanLine(raw);
    if (dqmFiles::isSkipped(line) || startsWithNoCase(line, T::kRevisionKey)) return;
    std::string_view l = line;
    // A leading colon is removed first; otherwise the cut at the first colon below would leave a
    // rule without fields.
    if (l.front() == ':') l.remove_prefix(1);
    if (l.front() == '{' || l.front() == '(') return openFolder(l.substr(1));
    if (l.front() == '}' || l.front() == ')') return closeFolder();
    Fields f;
    // Modes 0 and 3 read the URD columns, modes 1 and 2 the short layout.
    f.urd = opt.mode == 0 || opt.mode == 3;
    f.columns = dqmFiles::splitFields(l.substr(0, l.find(':')));
    rule(f);
  }

  // Builds up to five features from one rule, in a fixed order: the chain feature, the main
  // feature, its text, its land text and its arms. Templates for the companions are copied from
  // the main feature halfway, when it still holds the label's settings.
  void rule(Fields const& f) {
    enum { kCell, kNoCell, kMacro, kClip, kExtend } kind = kNoCell;
    std::string const& command = f[2];
    if (equalsNoCase(command, T::kMacro)) kind = kMacro;
    else if (equalsNoCase(command, T::kClip)) kind = kClip;
    else if (equalsNoCase(command, T::kExtend)) kind = kExtend;
    else if (!command.empty() && command[0] == '!') {
      // The rule goes on after the warning with kind still kNoCell, so it becomes a linear
      // feature.
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, T::kUnsupportedCommand,
                               rt::fromUtf8(command).c_str());
    } else if (!command.empty()) {
      kind = kCell;
    }
    const bool cell = kind == kCell;
    const bool special = kind == kMacro || kind == kClip || kind == kExtend;

    Record main = newRecord();
    QVLIB_SYMBOLOGYDIALOG& o = main->options;
    QVLIB_SYMBOLOGYSWITCHES& s = o.switches;
    QVLIB_ELEMENTSYMBOLOGY& y = o.symbology;
    put(o.name, f[1]);
    if (cell) {
      put(y.cellName, sizeof y.cellName, std::string_view(command).substr(0, 511));
      s.cellNameOn = 1;
    }
    // For a macro, field 3 is the macro's argument text and not a level, so an empty level is
    // passed.
    symbology(o, kind == kMacro ? std::string() : f[3], f[4], f[5], f[6], false);
    bool cellPt2 = false;
    if (cell) {
      if (!f[7].empty()) {
        s.scaleXOn = s.scaleYOn = s.scaleZOn = 1;
        const double v = toDouble(f[7]);
        y.scale = DPoint3d{v, v, v};
      }
      cellPt2 = angle(o, f[8], opt.cellAngleZero);
    }
    const int id = toInt(f[9]);
    // Without a linked id the companions restart and no chain to another rule is made.
    const int linked = f.urd ? toInt(f[10]) : 0;
    // The record stores the id in 16 bits, so only ids in the permitted range are written. The
    // measure is 0 for cells and 1 for other rules.
    if (id >= 1 && id <= T::kMaxDqmId) {
      s.attributeOn = s.attributeDataOn = 1;
      y.attributeId = T::kLinkageId;
      y.attributeLength = kRecordBytes;
      fileDQMControl_setAttributeData(y.attributeData, id, cell ? 0 : 1);
    }
    // Pairs are only collected here, as the linked rule may stand further down in the file.
    if (id >= 1) pairs.push_back({id, linked, 0});
    if (!f[11].empty()) {
      s.stringOn = s.stringCaseOn = s.stringMatch = 1;
      o.stringCase = 1;
      put(y.textString, sizeof y.textString, std::string_view(f[11]).substr(0, 255));
    }
    std::string const& labelKind = f[13];
    const bool isize = equalsNoCase(labelKind, T::kISize);
    const bool wantsLabel = (!labelKind.empty() && (labelKind[0] == 'Y' || labelKind[0] == 'y')) || isize ||
                            equalsNoCase(labelKind, T::kILabel);
    if (!f[14].empty()) {
      const int font = toInt(f[14]);
      if (font >= 0 && font <= kMaxFont) {
        char name[QVSYMB_FONTNAME_SIZE] = {};
        // Replaces the font number by the active model's font name, or keeps the number as text
        // when no name comes back. The view of the temporary number text is valid only until the
        // put call ends, so it must not be kept in a variable.
        comSymb_getFontFromString(nullptr, name, rt::fromUtf8(std::to_string(font)).c_str(), mdlModelRef_getActive());
        put(y.fontName, name[0] ? std::string_view(name) : std::string_view(std::to_string(font)));
        s.fontOn = 1;
      }
    }
    if (const double size = toDouble(f[15]); size > 0) {
      y.textWidth = y.textHeight = size;
      s.textWidthOn = s.textHeightOn = 1;
    }

    int elementType = 0;
    // These rules run a script instead of placing an element, so they have no element type.
    if (special) {
      o.featureType = FEATURE_TYPE_Unknown;
      y.elementType = 0;
    } else if (cell) {
      o.featureType = FEATURE_TYPE_Cell;
      y.elementType = elementType = MSELM_TYPE_CellHeader;
      o.cellPlacement = opt.mode == 3 ? kCellPlacementTyped : 0;
      o.placeCellOrigin = 0;
      s.placeCellInteractiveOn = 1;
      o.placeCellInteractive = kInteractiveMode;
      if (opt.cellDefinition) s.libraryChecksumOn = 1;
      if (opt.cellLibrary) findLibrary(o);
    } else {
      o.featureType = FEATURE_TYPE_Linear;
      y.elementType = elementType = MSELM_TYPE_LineString;
      o.linearPlacement = kLinearPlacementDraft;
      s.scaleXOn = s.scaleZOn = s.angleXOn = s.angleZOn = 0;
    }
    defaults(*main, elementType);
    if (kind == kMacro) {
      char script[600];
      std::snprintf(script, sizeof script, T::kMacroScript, f[3].substr(0, 511).c_str());
      put(o.keyinScript, script);
    } else if (kind == kClip || kind == kExtend) {
      put(o.keyinScript, std::string(T::kVbaRun) + T::kVbaProject + (kind == kClip ? T::kClipMacro : T::kExtendMacro));
    }

    // The " Chain" feature of a cell named "CAP ENDS" comes first.
    if (cell && containsNoCase(f[1], T::kCapEnds)) {
      // Copied after the main feature is set up, so the chain feature shares its cell, symbology
      // and linkage. The allowed types need no clearing, as both are cells.
      Record chain = copyOf(*main);
      QVLIB_SYMBOLOGYDIALOG& c = chain->options;
      put(c.name, withSuffix(o.name, T::kChainSuffix));
      c.placeCellOrigin = kChainOriginEnd;
      c.symbology.elementType = MSELM_TYPE_CellHeader;
      defaults(*chain, MSELM_TYPE_CellHeader);
      // The text settings belong to the label, so the cell must not be tested for them.
      c.switches.fontOn = c.switches.textHeightOn = c.switches.stringOn = c.switches.stringMatch = 0;
      if (id < 1 || linked < 1) restartOnReset(c);
      regenerate(c, cellPt2);
      add(*chain, folder, kChainFlags);
    }

    // Only a capital Y counts for land text and arms, whereas the label field accepts either case.
    const bool land = f.urd && !f[21].empty() && f[21][0] == 'Y';
    const bool arms = f.urd && !f[23].empty() && f[23][0] == 'Y';
    Record labelTemplate, armsTemplate;
    if (wantsLabel || land) {
      // This copy must come before the text switches are turned off below, or the label would lose
      // its font, size and string.
      labelTemplate = copyOf(*main);
      clearAllowed(*labelTemplate);
    }
    if (arms) {
      armsTemplate = copyOf(*main);
      clearAllowed(*armsTemplate);
    }
    s.fontOn = s.textHeightOn = s.textWidthOn = s.stringOn = 0;
    // Macro, clip and extend rules already have their script, which regenerating would overwrite.
    if (!special) regenerate(o, cellPt2);
    QVLIB_SYMBOLOGYFEATURE* last = add(*main, folder, kMainFlags);
    if (!last) return;
    // Read from the added feature, so the companions start with the name it has in the tree.
    const char* mainName = last->options.name;

    if (labelTemplate) {
      QVLIB_SYMBOLOGYDIALOG& t = labelTemplate->options;
      // Companions carry no record, so searching for an id finds the main or chain feature and
      // never a label.
      t.switches.attributeOn = t.switches.attributeDataOn = 0;
      bool labelPt2 = false;
      // The copied angle belongs to the cell; the label's own angle comes from field 20, where "S"
      // asks for flipped text instead.
      t.switches.angleZOn = 0;
      if (equalsNoCase(f[20], "S")) t.switches.flipTextOn = 1;
      else labelPt2 = angle(t, f[20], opt.textAngleZero);
      // An empty label field keeps the test copied from the main feature, as nothing is cleared
      // first. The arms below do clear theirs.
      symbology(t, f[16], f[17], f[18], f[19], true);
      // With no linked rule to go on to, placing the label restarts the command. Otherwise the
      // switch is left for the linking step.
      if (id < 1 || linked < 1) {
        t.switches.postPlaceOn = 1;
        t.postPlaceKind = QVSYMB_CHAIN_Restart;
      }
      t.switches.postPlaceOrReset = 1;
      t.symbology.elementType = MSELM_TYPE_Text;
      t.featureType = FEATURE_TYPE_Text;
      put(t.name, withSuffix(mainName, T::kTextSuffix));
      if (wantsLabel) t.textPlacement = kTextPlacementLabel;
      if (isize) {
        t.switches.stringOn = t.switches.stringMatch = 1;
        t.stringRegex = kWildcardRegex;
        put(t.symbology.textString, T::kISizePattern);
      }
      defaults(*labelTemplate, MSELM_TYPE_Text);
      // A macro, clip or extend rule has its script copied into the template, so it is emptied
      // before the label gets its own.
      t.keyinScript[0] = 0;
      regenerate(t, labelPt2);
      QVLIB_SYMBOLOGYFEATURE* text = add(*labelTemplate, last, kCompanionFlags);
      if (text) last = text;
      // Reuses the label template, so the pattern match that an isize rule may have set has to be
      // undone first. When only land text was asked for, the plain text feature has still been
      // added before it.
      if (land && text) {
        t.switches.stringOn = 1;
        t.switches.stringMatch = 0;
        t.stringRegex = 0;
        put(t.name, withSuffix(mainName, T::kLandTextSuffix));
        put(t.symbology.textString, T::kLandText);
        t.keyinScript[0] = 0;
        regenerate(t, labelPt2);
        if (QVLIB_SYMBOLOGYFEATURE* landText = add(*labelTemplate, last, kCompanionFlags)) last = landText;
      }
    }
    if (armsTemplate) {
      QVLIB_SYMBOLOGYDIALOG& a = armsTemplate->options;
      a.switches.attributeOn = a.switches.attributeDataOn = 0;
      // Drops the tests copied from the main feature, so arms are tested only for what fields 24
      // to 27 give.
      a.switches.levelOn = a.switches.colourOn = a.switches.weightOn = a.switches.styleOn = 0;
      symbology(a, f[24], f[25], f[26], f[27], false);
      if (id < 1 || id > T::kMaxDqmId || linked < 1) restartOnReset(a);
      else a.switches.postPlaceOrReset = 1;
      a.symbology.elementType = MSELM_TYPE_Line;
      a.featureType = FEATURE_TYPE_Linear;
      put(a.name, withSuffix(mainName, T::kArmsSuffix));
      defaults(*armsTemplate, MSELM_TYPE_Line);
      a.linearPlacement = kLinearPlacementArms;
      a.keyinScript[0] = 0;
      regenerate(a, false);
      // Placed after the last text, if there is one, so the siblings end up as main, text, land
      // text, arms.
      add(*armsTemplate, last, kCompanionFlags);
    }
  }

  // Keeps only the library's base name, not its path. A cell found nowhere is noted once, however
  // many rules name it.
  void findLibrary(QVLIB_SYMBOLOGYDIALOG& o) {
    const std::u16string name = rt::fromUtf8(o.symbology.cellName);
    WChar library[MAXFILELENGTH] = {};
    if (qvCell_findCellInStdLibs(library, name.c_str()) == 0 && library[0]) {
      o.switches.cellLibraryOn = 1;
      put(o.symbology.cellLibrary, rt::toUtf8(dqmFiles::baseName(library)));
      return;
    }
    if (missing && std::find(missing->begin(), missing->end(), name) == missing->end()) missing->push_back(name);
  }
};

// Visits a feature before its children and its next sibling. Both links are read after f returns,
// so f may change a feature but must not free or move it.
template <typename F>
void visit(QVLIB_SYMBOLOGYFEATURE* r, F&& f) {
  for (; r; r = r->next) {
    f(r);
    visit(r->firstChild, f);
  }
}

bool isText(QVLIB_SYMBOLOGYFEATURE const* r) {
  return r && !feature_isGroup(r) && r->options.featureType == FEATURE_TYPE_Text;
}
bool begins(QVLIB_SYMBOLOGYFEATURE const* r, char const* prefix) {
  return r && std::strncmp(r->options.name, prefix, std::strlen(prefix)) == 0;
}
bool endsWith(char const* text, char const* suffix) {
  const size_t n = std::strlen(text), m = std::strlen(suffix);
  return n >= m && std::strcmp(text + n - m, suffix) == 0;
}

// Makes placing one feature start another by its full path name. Both must already be in their
// final tree, since the path is stored as text and would not follow a later move or rename.
void chainTo(QVLIB_SYMBOLOGYFEATURE* from, QVLIB_SYMBOLOGYFEATURE const* to) {
  QVLIB_SYMBOLOGYDIALOG& o = from->options;
  char path[FEATURE_FULLNAME_MAX + 1] = {};
  feature_buildFullPathNameAN(path, to, true, true, sizeof path);
  o.switches.postPlaceOn = 1;
  o.postPlaceKind = QVSYMB_CHAIN_DraftCommand;
  o.switches.postPlaceOrReset = 0;
  put(o.postPlaceCommand, sizeof o.postPlaceCommand, std::string_view(path).substr(0, 253));
  // The old script is examined before regenerate rewrites it, so a two-point angle line survives
  // the rebuild.
  regenerate(o, std::strncmp(o.keyinScript, T::kAnglePt2, std::strlen(T::kAnglePt2)) == 0);
  feature_optionsChanged();
}

}  // namespace

namespace dqmControl {

// Reads the id back from the layout fileDQMControl_setAttributeData writes, low byte first: 2001
// is 0xD1, 0x07 in bytes 4 and 5. Returns 0 when the switches are off, the record is too short or
// the mark differs.
QV_EXPORT int dqmIdOf(QVLIB_SYMBOLOGYFEATURE const* feature) {
  if (!feature) return 0;
  QVLIB_SYMBOLOGYDIALOG const& o = feature->options;
  if (!o.switches.attributeOn || !o.switches.attributeDataOn || o.symbology.attributeLength < kRecordBytes) return 0;
  uint8_t const* d = o.symbology.attributeData;
  if (d[0] != T::kRecordMark || d[1] != 0) return 0;
  return int(uint16_t(d[4] | d[5] << 8));
}

QV_EXPORT int importText(QVLIB_SYMBOLOGYFEATURE* list, std::string_view text, DqmImportOptions const& options,
                         int targetId, std::u16string_view tableName, std::vector<std::u16string>* missingCells) {
  if (!list) return kError;
  return rt::guarded(kError, [&] {
    Reader r;
    r.opt = options;
    r.missing = missingCells;
    // Rules are gathered in a list of their own, so the caller's list is touched only once all the
    // text has been read.
    r.root = featureTable_createList(std::u16string(tableName).c_str());
    if (!r.root) return kError;
    r.folder = r.root;
    dqmFiles::eachLine(text, [&](std::string_view line) { r.line(line); });
    // Text without any rule or folder pastes nothing and still returns 0.
    int status = 0;
    if (QVLIB_SYMBOLOGYFEATURE* chain = r.root->firstChild) {
      // Detaches the chain before the temporary list is destroyed, so its features are not freed
      // with it. The parent pointers are cleared because they point at that root.
      r.root->firstChild = nullptr;
      for (QVLIB_SYMBOLOGYFEATURE* c = chain; c; c = c->next) c->parent = nullptr;
      status = feature_pasteChainById(list, chain, targetId, FEATURE_PASTE_After, true);
    }
    featureTable_destroyList(&r.root);
    // Visits the whole list and not just the pasted part, so features that were there before can
    // be linked as well, either as source or as target.
    if (status == 0 && !r.pairs.empty())
      visit(list, [&](QVLIB_SYMBOLOGYFEATURE* f) {
        fileDQMControl_chainFeature(f, list, r.pairs.data(), int(r.pairs.size()));
      });
    return status;
  });
}

}  // namespace dqmControl

extern "C" {

// Writes 12 bytes, which the caller must provide, as six 16-bit words with the low byte first:
// mark, 0, id, 0, measure, 0. Writing byte by byte keeps the layout independent of the machine.
// Only the low 16 bits of the id are kept.
QV_EXPORT int fileDQMControl_setAttributeData(uint8_t* data, int id, int measure) {
  if (!data) return kError;
  const uint16_t words[6] = {uint16_t(T::kRecordMark), 0, uint16_t(id), 0, uint16_t(measure), 0};
  for (int i = 0; i < 6; ++i) {
    data[2 * i] = uint8_t(words[i] & 0xff);
    data[2 * i + 1] = uint8_t(words[i] >> 8);
  }
  return 0;
}

// The first pair wins when an id occurs twice. Missing pairs or a count of 0 give null.
QV_EXPORT DQM_ID_PAIR const* fileDQMControl_findIdPair(DQM_ID_PAIR const* pairs, int count, int id) {
  for (int i = 0; pairs && i < count; ++i)
    if (pairs[i].id == id) return &pairs[i];
  return nullptr;
}

// The result is inverted: non-zero means the id matches. Requiring a positive id keeps features
// without a record, whose id reads as 0, from matching.
QV_EXPORT int fileDQMControl_matchDqmId(QVLIB_SYMBOLOGYFEATURE const* feature, int id) {
  return id > 0 && dqmControl::dqmIdOf(feature) == id ? kError : 0;
}

// Links a cell or linear feature to the companions that follow it, then the last one reached to
// the feature with the linked id. For a rule with a label this gives main, text, linked feature.
// Groups, texts and other types are left as they are, so texts are linked only from their main
// feature.
QV_EXPORT int fileDQMControl_chainFeature(QVLIB_SYMBOLOGYFEATURE* f, QVLIB_SYMBOLOGYFEATURE* root,
                                          DQM_ID_PAIR const* pairs, int count) {
  if (!f || feature_isGroup(f)) return 0;
  const int type = f->options.featureType;
  if (type != FEATURE_TYPE_Cell && type != FEATURE_TYPE_Linear) return 0;
  QVLIB_SYMBOLOGYFEATURE* target = nullptr;
  if (const int id = dqmControl::dqmIdOf(f)) {
    DQM_ID_PAIR const* pair = fileDQMControl_findIdPair(pairs, count, id);
    if (pair && pair->linkedId > 0)
      visit(root, [&](QVLIB_SYMBOLOGYFEATURE* r) {
        // Keeps the first match in tree order, so a later feature with the same id is not used.
        if (!target && fileDQMControl_matchDqmId(r, pair->linkedId) != 0) target = r;
      });
  }
  // Holds the end of the chain built so far. Without companions it stays f, which then leads
  // straight to the target.
  QVLIB_SYMBOLOGYFEATURE* reached = f;
  QVLIB_SYMBOLOGYFEATURE* next = f->next;
  QVLIB_SYMBOLOGYFEATURE* after = next ? next->next : nullptr;
  if (isText(next) && begins(next, f->options.name)) {
    chainTo(f, next);
    reached = next;
  } else if (next && isText(after) && begins(after, next->options.name) && begins(f, next->options.name)) {
    // Here f is the chain feature standing before its main feature, as "CAP ENDS Chain" before
    // "CAP ENDS": it skips the main feature and goes to that one's text.
    chainTo(f, after);
    reached = after;
  }
  if (next && !feature_isGroup(next) && next->options.featureType == FEATURE_TYPE_Linear && begins(next, f->options.name)) {
    // Arms that directly follow the main feature, as in a rule without a label, are linked here.
    chainTo(f, next);
    reached = next;
  }
  if (isText(next) && isText(after) && begins(next, f->options.name) && begins(after, f->options.name) &&
      endsWith(after->options.name, T::kLandTextSuffix)) {
    // The first text was already linked from f above, so this extends the chain to main, text,
    // land text.
    chainTo(next, after);
    reached = after;
  }
  // Skipped when the chain already ends at the target, as a feature would then start itself.
  if (target && target != reached) chainTo(reached, target);
  return 0;
}

QV_EXPORT int fileDQMControl_readDQMControlFile(WCharCP path, int mode, bool cellAngleZero, bool textAngleZero,
                                                bool cellDefinition, bool cellLibrary) {
  rt::guarded([&] {
    std::string text;
    // A missing or unreadable file ends here, before the loaded tables are marked as modified.
    if (!path || rt::readWholeFile(path, text) != 0) return;
    FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
    const int target = fteDialog_getSelectedId();
    QVLIB_SYMBOLOGYFEATURE* selected = feature_getById(model->loadedTree, target);
    // Marks the table holding the selected feature, or the one found from the tree's root when
    // nothing is selected.
    featureTable_setModifiedByFeature(model->loadedTables, selected ? selected : model->loadedTree, true);
    DqmImportOptions options{mode, cellAngleZero, textAngleZero, cellDefinition, cellLibrary};
    std::vector<std::u16string> missing;
    dqmControl::importText(model->loadedTree, text, options, target, dqmFiles::baseName(path), &missing);
    if (!missing.empty()) {
      WChar head[256] = {};
      rt_snwprintf(head, 256, T::kCellsNotFound, int(missing.size()));
      std::u16string message = head;
      for (std::u16string const& name : missing) message += name + u"\n";
      // The names are passed as an argument to "%s", so a percent sign in a cell name is not taken
      // for a format.
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, u"%s", message.c_str());
    }
  });
  return kError;
}

namespace {

struct KeyinContext {
  int mode;
};

// Called back by the file importer with the chosen path. Cancelling the options box returns kError
// before anything is initialised or read.
int readWithOptions(WCharCP path, int, void* context) {
  const int mode = static_cast<KeyinContext*>(context)->mode;
  int cellZero = 0, textZero = 0, definition = 0, library = 0;
  if (qvDialogMsgBox_toggleOKCancel(&cellZero, &textZero, &definition, &library, T::kOptionsTitle, T::kOptionsMessage,
                                    T::kMatchCellAngleZero, T::kMatchTextAngleZero, T::kMatchCellDefinition,
                                    T::kMatchCellLibrary, 0) != ACTIONBUTTON_OK)
    return kError;
  ftm_runConformInitialise(nullptr);
  fileDQMControl_readDQMControlFile(path, mode, cellZero != 0, textZero != 0, definition != 0, library != 0);
  return 0;
}

}  // namespace

QV_EXPORT int fileDQMControl_importControlFileKeyin(WCharCP unparsed, int mode) {
  // Lives on this function's stack, so the pointer handed to the importer is valid only until
  // file_runImporterKeyin returns.
  KeyinContext context{mode};
  const FileImporterKeyin importer{T::kControlFilter, T::kControlTitle, T::kControlHistoryId, nullptr, &readWithOptions,
                                   &context};
  return file_runImporterKeyin(unparsed, &importer);
}

// The key-ins differ only in the mode they pass. Modes 0 and 3 share the URD columns, but 3 gives
// cells the typed placement.
QV_EXPORT void fileDQMControl_importMode0Keyin(WCharCP unparsed) { fileDQMControl_importControlFileKeyin(unparsed, 0); }
QV_EXPORT void fileDQMControl_importMode1Keyin(WCharCP unparsed) { fileDQMControl_importControlFileKeyin(unparsed, 1); }
QV_EXPORT void fileDQMControl_importMode2Keyin(WCharCP unparsed) { fileDQMControl_importControlFileKeyin(unparsed, 2); }
QV_EXPORT void fileDQMControl_importMode3Keyin(WCharCP unparsed) { fileDQMControl_importControlFileKeyin(unparsed, 3); }

}  // extern "C"
