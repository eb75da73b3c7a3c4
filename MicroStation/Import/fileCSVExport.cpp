// fileCSVExport: the feature tables as a delimited or fixed-width text file, one line per
// feature, and the dotted id path of a feature.
//
// The whole file is built in memory and written through the platform's replacing write (a
// temporary beside the target renamed over it), so a failed export leaves the old file whole.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileCSVInternal.h"
#include "MicroStation/Import/importTexts.h"
#include "host/color/mdlColor.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/win/win_files.h"
#include "qvDialog/qvDialog.h"
#include "qvMisc/qvMisc.h"
#include "qvLevel/qvLevel.h"
#include "qvStatus/qvStatus.h"
#include "qvText/qvText.h"

using qv::kError;
namespace T = importText;

namespace {

using namespace fileCSV;

// Six decimals whatever the value, so 2.5 is written as 2.500000 and 0.0000001 as 0.000000.
std::string num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%lf", v);
  return b;
}

// The read stops at the array's size, so a name that fills its field with no terminator does not
// run into the next member.
std::string text8(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
// Takes the size from the argument's type, so the argument must be an array member; with a
// pointer, sizeof would give the pointer's size and cut the text.
#define TEXT8(f) text8(f, sizeof(f))

std::string wideToUtf8(WCharCP w) { return rt::toUtf8(w); }

// The host element types a feature accepts as a compressed number list ("3-4,6").
std::string allowedTypes(const QVLIB_SYMBOLOGYSWITCHES& sw) {
  std::string out;
  for (int i = 0; i < QVSYMB_ALLOWED_TYPES;) {
    if (!sw.allowedElementTypes[i]) {
      ++i;
      continue;
    }
    // j runs to the last accepted type of an unbroken run, and the scan resumes after it. With 3,
    // 4 and 6 accepted, i = 3 stops at j = 4 and gives 3-4, then i = 6 finds no neighbour and adds
    // a comma and a plain 6. With nothing accepted the text stays empty, and withRange then adds
    // no brackets.
    int j = i;
    while (j + 1 < QVSYMB_ALLOWED_TYPES && sw.allowedElementTypes[j + 1]) ++j;
    if (!out.empty()) out += ',';
    out += std::to_string(i);
    if (j > i) out += '-' + std::to_string(j);
    i = j + 1;
  }
  return out;
}

// Builds lines in out from settings fixed for the whole file. fields and widths are borrowed from
// the caller and must outlive the writer. line() chooses what is written and joins the columns,
// column() turns one field number into text, and field() decides on the quoting.
struct Writer {
  std::string sep, qual;
  const int* fields;
  const int* widths;
  int count;
  const uint8_t* sw;
  bool fixed;
  // One entry per property that can have a range column of its own; true means its range goes into
  // the value column. It depends on the whole column list, so rangesInValueColumns must fill it
  // before the first line is written.
  bool rangeInValue[kRangePropCount];
  bool haveColourTable = false;
  RgbColorDef table[256] = {};
  std::string out;
  // The feature's level when by-level values are resolved (iByLevelValues), and its model.
  bool byLevel = false;
  // level and levelModel mean something only while byLevel is true; line() clears that flag for
  // each feature but leaves these two with their old contents.
  LevelId level = 0;
  DgnModelRefP levelModel = nullptr;

  // A value 3 with range 1-5 becomes 3 [1-5]. A null or empty range leaves the value as it is,
  // even when use is true.
  std::string withRange(std::string value, const char* range, bool use) const {
    if (use && range && range[0]) value += " [" + std::string(range) + "]";
    return value;
  }

  // Fixed-width text goes in raw, because line() cuts and pads it afterwards and a quote could
  // lose its partner in the cut. In separated files force quotes the value even if nothing in it
  // needs quoting, as is done for names, descriptions, cells and key-ins.
  void field(std::string& col, std::string_view v, bool force) const {
    if (fixed) col.append(v);
    else fileCSV::appendField(col, v, sep, T::kDoubleQuote, force);
  }

  // Serves the line colour and the fill colour alike. When line() has resolved the feature's
  // level, that level and its model are passed on so the text can carry the by-level value.
  std::string colourText(int32_t colour) const {
    WChar b[QVSYMB_VALUE_SIZE] = {};
    if (byLevel) qvSymb_getColourAsStringExt(b, colour, nullptr, true, levelModel, level);
    else qvSymb_getColourAsString(b, colour);
    return wideToUtf8(b);
  }

  // Appends to col, which the caller has emptied. A property that is switched off in the feature
  // adds nothing, but line() still writes the column, so later columns keep their place.
  void column(std::string& col, const QVLIB_SYMBOLOGYFEATURE* f, int fieldNumber) {
    const QVLIB_SYMBOLOGYDIALOG& o = f->options;
    const QVLIB_SYMBOLOGYSWITCHES& s = o.switches;
    const QVLIB_ELEMENTSYMBOLOGY& y = o.symbology;
    // The export switch for ranges; a range also needs its own switch in the feature.
    const bool ranges = sw[FILECSV_SW_Ranges] != 0;
    switch (fieldNumber) {
      case FILECSV_F_Name: {
        // The full path replaces the bare name, with the table's name in it only when that switch
        // is set as well. Either form is always quoted in a separated file.
        if (sw[FILECSV_SW_FullNames]) {
          char full[FEATURE_FULLNAME_MAX + 1] = {};
          feature_buildFullPathNameA(full, f, sw[FILECSV_SW_TableName] != 0, false);
          field(col, full, true);
        } else {
          field(col, TEXT8(o.name), true);
        }
        break;
      }
      case FILECSV_F_Description: field(col, TEXT8(o.description), true); break;
      case FILECSV_F_Level:
        // The range joins the level name only if three things hold: the file has no level range
        // column, ranges are exported, and the feature's level range is on. Colour, weight, line
        // style and font follow the same rule.
        if (s.levelOn)
          field(col, withRange(TEXT8(y.levelName), o.levelRange, rangeInValue[kLevel] && ranges && s.levelRangeOn), false);
        break;
      case FILECSV_F_Colour:
        if (s.colourOn)
          field(col, withRange(colourText(y.colour), o.colourRange, rangeInValue[kColour] && ranges && s.colourRangeOn),
                false);
        break;
      case FILECSV_F_Weight:
        if (s.weightOn) {
          WChar b[QVSYMB_VALUE_SIZE] = {};
          if (byLevel) qvSymb_getWeightAsStringExt(b, y.weight, true, levelModel, level);
          else qvSymb_getWeightAsString(b, y.weight);
          field(col, withRange(wideToUtf8(b), o.weightRange, rangeInValue[kWeight] && ranges && s.weightRangeOn), false);
        }
        break;
      case FILECSV_F_LineStyle:
        if (s.styleOn) {
          WChar b[QVSYMB_VALUE_SIZE + 8] = {};
          const std::u16string style = rt::fromUtf8(TEXT8(y.lineStyle));
          if (byLevel) qvSymb_getStyleAsStringExt(b, style.c_str(), true, levelModel, level);
          else qvSymb_getStyleAsString(b, style.c_str());
          field(col, withRange(wideToUtf8(b), o.styleRange, rangeInValue[kStyle] && ranges && s.styleRangeOn), false);
        }
        break;
      case FILECSV_F_TextStyle:
        if (s.textStyleOn)
          field(col, withRange(TEXT8(y.textStyleName), o.textStyleRange, rangeInValue[kTextStyle] && s.textStyleRangeOn),
                false);
        break;
      case FILECSV_F_TextScale: {
        // Width and height have no range column among fields 35 to 41, so their ranges are not
        // tested against rangeInValue and can only appear beside the value.
        std::string w = withRange(num(y.textWidth), o.textWidthRange, ranges && s.textWidthRangeOn);
        std::string h = withRange(num(y.textHeight), o.textHeightRange, ranges && s.textHeightRangeOn);
        char b[1100];
        // The format shows which of the two sizes are set: both, width alone or height alone. With
        // neither, b is made an empty string, so the column stays blank.
        if (s.textWidthOn && s.textHeightOn) std::snprintf(b, sizeof b, T::kTextScaleBoth, w.c_str(), h.c_str());
        else if (s.textWidthOn) std::snprintf(b, sizeof b, T::kTextScaleWidth, w.c_str());
        else if (s.textHeightOn) std::snprintf(b, sizeof b, T::kTextScaleHeight, h.c_str());
        else b[0] = 0;
        field(col, b, false);
        break;
      }
      case FILECSV_F_TextWidth:
        if (s.textWidthOn) field(col, withRange(num(y.textWidth), o.textWidthRange, ranges && s.textWidthRangeOn), false);
        break;
      case FILECSV_F_TextHeight:
        if (s.textHeightOn)
          field(col, withRange(num(y.textHeight), o.textHeightRange, ranges && s.textHeightRangeOn), false);
        break;
      case FILECSV_F_Font:
        if (s.fontOn)
          field(col, withRange(TEXT8(y.fontName), o.fontRange, rangeInValue[kFont] && ranges && s.fontRangeOn), false);
        break;
      case FILECSV_F_Justification:
        if (s.textJustOn) {
          WChar code[16] = {};
          // The column stays blank if the justification has no code, that is, when the conversion
          // returns anything but 0.
          if (qvText_setStringByJust(code, y.textJustification) == 0) field(col, wideToUtf8(code), false);
        }
        break;
      case FILECSV_F_LineSpacing:
        if (s.lineSpacingOn) field(col, num(y.lineSpacing), false);
        break;
      case FILECSV_F_CellName:
        // The cell name wins over the pattern cell name when both are on, since the two share one
        // column.
        if (s.cellNameOn) field(col, TEXT8(y.cellName), true);
        else if (s.patternCellOn) field(col, TEXT8(y.patternCellName), true);
        break;
      case FILECSV_F_CellScale: {
        std::string x = withRange(num(y.scale.x), o.scaleXRange, ranges && s.scaleXRangeOn);
        std::string yy = withRange(num(y.scale.y), o.scaleYRange, ranges && s.scaleYRangeOn);
        std::string z = withRange(num(y.scale.z), o.scaleZRange, ranges && s.scaleZRangeOn);
        std::string t;
        // Only a full set of three is written in the short form, such as 1.000000 x 2.000000 x
        // 1.000000. With fewer, position could not tell which axis is meant, so each scale that is
        // on gets the text of its own axis format, one after the other.
        if (s.scaleXOn && s.scaleYOn && s.scaleZOn) {
          t = x + " x " + yy + " x " + z;
        } else {
          char b[1100];
          if (s.scaleXOn) { std::snprintf(b, sizeof b, T::kCellScaleX, x.c_str()); t += b; }
          if (s.scaleYOn) { std::snprintf(b, sizeof b, T::kCellScaleY, yy.c_str()); t += b; }
          if (s.scaleZOn) { std::snprintf(b, sizeof b, T::kCellScaleZ, z.c_str()); t += b; }
        }
        field(col, t, false);
        break;
      }
      case FILECSV_F_CellLibrary:
        if (s.cellLibraryOn) field(col, TEXT8(y.cellLibrary), true);
        break;
      case FILECSV_F_FeatureType:
        // A bare 0 reads back as "no type": a cell carries its accepted element types with it.
        if (!feature_isGroup(f)) {
          // A cell that accepts element type 2 gives 0 [2]; one with no accepted types gives a
          // plain 0. The other feature types are written as their bare number.
          if (o.featureType == FEATURE_TYPE_Cell) field(col, withRange("0", allowedTypes(s).c_str(), true), false);
          else col += std::to_string(o.featureType);
        }
        break;
      case FILECSV_F_GraphicGroup:
        if (s.graphicGroupOn) col += std::to_string(y.graphicGroup);
        break;
      case FILECSV_F_DimStyle:
        if (s.dimStyleOn)
          field(col, withRange(TEXT8(y.dimStyleName), o.dimStyleRange, rangeInValue[kDimStyle] && s.dimStyleRangeOn),
                false);
        break;
      case FILECSV_F_FillColour:
        if (s.fillOn) field(col, colourText(y.fillColour), false);
        break;
      case FILECSV_F_ElementType:
        // A separator gets a fixed marker in place of an element type, and an unknown feature type
        // leaves the column blank. Any other feature gets its element type followed by its
        // accepted types in brackets.
        if (o.featureType == FEATURE_TYPE_Separator) col += T::kSeparatorType;
        else if (o.featureType != FEATURE_TYPE_Unknown)
          field(col, withRange(std::to_string(y.elementType), allowedTypes(s).c_str(), true), false);
        break;
      case FILECSV_F_Flags: col += std::to_string(f->flags); break;
      case FILECSV_F_Id: col += std::to_string(f->id); break;
      case FILECSV_F_ParentId: col += std::to_string(f->parentId); break;
      // A feature with id 7 under parent 3 gives 7-3.
      case FILECSV_F_Hierarchy: col += std::to_string(f->id) + '-' + std::to_string(f->parentId); break;
      case FILECSV_F_Keyin: {
        std::string k = TEXT8(o.keyinScript);
        // Line breaks are dropped, not replaced by a blank, so the key-in stays on one line of the
        // file: two lines AB and CD come out as ABCD.
        std::string flat;
        for (char c : k)
          if (c != '\n' && c != '\r') flat += c;
        field(col, flat, true);
        break;
      }
      case FILECSV_F_TagSets:
        if (s.tagSetsOn) field(col, TEXT8(y.tagSetNames), false);
        break;
      case FILECSV_F_TagDefinitions:
        if (s.tagsOn) field(col, TEXT8(y.tagNames), false);
        break;
      case FILECSV_F_TagValues:
        if (s.tagValuesOn) field(col, TEXT8(y.tagValues), false);
        break;
      case FILECSV_F_TagFeature:
        if (s.tagSymbologyOn) field(col, TEXT8(y.tagSymbology), false);
        break;
      case FILECSV_F_TagCount:
        if (s.tagCountOn) {
          // The operator indexes a table of five texts, so a number outside 0 to 4 must be caught
          // here; it is written as an equals sign.
          const int op = y.tagSetCountOperator;
          char b[96];
          std::snprintf(b, sizeof b, T::kTagCount, op >= 0 && op < 5 ? T::kTagOperators[op] : "=", y.tagSetCount);
          col += b;
        }
        break;
      case FILECSV_F_Rgb:
        // Needs the colour table even for by-level colours, as a resolved colour from 0 to 255 is
        // looked up there. A by-cell colour has no RGB of its own and leaves the column blank.
        if (s.colourOn && haveColourTable && y.colour != QVSYMB_COLOUR_BYCELL) {
          RgbColorDef rgb{};
          bool ok = true;
          int32_t colour = y.colour;
          // By-level is not a colour number, so it must be replaced by the level's own colour
          // before the table lookup below.
          if (colour == QVSYMB_COLOUR_BYLEVEL) {
            // The level's colour, when the level is known.
            ok = false;
            // If line() has already found the level, its id is reused; otherwise the level is
            // looked up by name here, so the RGB column works without the by-level switch. A level
            // that is not found leaves ok false and the column blank.
            if (LevelId id = 0; byLevel ? (id = level, true)
                                        : qvLevel_getIdFromName(&id, rt::fromUtf8(TEXT8(y.levelName)).c_str(),
                                                                nullptr, false, true) == 0) {
              WChar b[QVSYMB_VALUE_SIZE] = {}, value[QVSYMB_VALUE_SIZE] = {};
              // The level's colour is obtained as text, the by-level value is taken out of it and
              // read back as a number. An empty value leaves ok false.
              qvSymb_getColourAsStringExt(b, colour, nullptr, true, byLevel ? levelModel : nullptr, id);
              comSymb_getByLevelValueFromString(value, b);
              if (value[0]) colour = std::atoi(wideToUtf8(value).c_str()), ok = colour >= 0;
            }
          }
          // The empty branch keeps an unresolved colour away from the lookups. Numbers above 255
          // do not fit the 256-entry table and are converted by the host, 0 to 255 index the
          // table, and negative ones give no RGB.
          if (!ok) {
          } else if (colour > 255) ok = mdlColor_rgbColorFromRawColor(&rgb, UInt32(colour), nullptr) == 0;
          else if (colour >= 0) rgb = table[colour];
          else ok = false;
          if (ok) {
            char b[8];
            std::snprintf(b, sizeof b, T::kRgb, rgb.red, rgb.green, rgb.blue);
            col += b;
          }
        }
        break;
      case FILECSV_F_Cascade: {
        // Must start out empty, because fileCSV_buildCascadeNumber appends to what the buffer
        // holds; 257 leaves room for 256 characters and the terminator.
        WChar b[257] = {};
        fileCSV_buildCascadeNumber(b, f);
        col += wideToUtf8(b);
        break;
      }
      case 35: case 36: case 37: case 38: case 39: case 40: case 41: {
        // The result is dereferenced unchecked, so each number in the case list above needs an
        // entry in the range property table. The entry's member pointers pick the property's
        // switch, range switch and range text, which lets one case serve all seven columns.
        const RangeProperty& r = *rangePropertyOf(fieldNumber);
        if (s.*r.test && ranges && s.*r.rangeOn) field(col, o.*r.range, false);
        break;
      }
      case FILECSV_F_LineStyleScale:
        if (s.lineStyleScaleOn) col += num(y.lineStyleScale);
        break;
      default: break;
    }
  }

  // One feature's line; nothing for skipped groups and hidden features.
  void line(const QVLIB_SYMBOLOGYFEATURE* f) {
    // Returning here drops only this feature's own line. ExportLines::walk still goes down to its
    // children, so the features of a skipped group are exported.
    if ((f->flags & FEATURE_FLAG_Group) && !sw[FILECSV_SW_Groups]) return;
    if ((f->flags & FEATURE_FLAG_Hidden) && !sw[FILECSV_SW_HiddenInDraft]) return;
    if ((f->flags & FEATURE_FLAG_HiddenByUser) && !sw[FILECSV_SW_HiddenInAll]) return;
    // Cleared for each feature; otherwise one without a known level would take the by-level values
    // of the feature before it.
    byLevel = false;
    if (sw[FILECSV_SW_ByLevelValues] && f->options.switches.levelOn) {
      const std::u16string name = rt::fromUtf8(TEXT8(f->options.symbology.levelName));
      DgnModelRefP holder = nullptr;
      // The level is searched from the active model. holder receives the model that has it, and if
      // it stays null the active model is used.
      if (qvLevel_getIdFromNameExt(&level, name.c_str(), mdlModelRef_getActive(), &holder, false, true) == 0) {
        byLevel = true;
        levelModel = holder ? holder : mdlModelRef_getActive();
      }
    }
    std::string col;
    for (int i = 0; i < count; ++i) {
      col.clear();
      column(col, f, fields[i]);
      if (fixed) {
        // With width 6, abcdefg is cut to abcde and one blank follows, while ab gets four. A width
        // of zero or less counts as 1 and gives a single blank, which also keeps w - 1 from
        // wrapping below zero. Sizes are bytes of the UTF-8 text.
        const size_t w = widths[i] > 0 ? size_t(widths[i]) : 1;
        if (col.size() > w - 1) col.resize(w - 1);
        out += col;
        out.append(w - col.size(), ' ');
      } else {
        // The separator goes before each column but the first, so a blank middle column still
        // shows, as in a,,c.
        if (i) out += sep;
        out += col;
      }
    }
    if (fixed) {
      // Drops the padding at the end of the line. The search can run back into earlier lines, so
      // the cut is held at the start of this one: if the text ends in a line break at index 2
      // followed by blanks only, end is 2 and lineStart 3, and the text is cut to 3, keeping the
      // break.
      size_t end = out.find_last_not_of(' ');
      size_t lineStart = out.rfind('\n');
      lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
      out.resize(end == std::string::npos || end < lineStart ? lineStart : end + 1);
    }
    out += '\n';
  }

};

// The export's settings, shared by the lines of a walk.
struct ExportLines {
  FileCSVExportText* file;
  const char* sep;
  const char* qual;
  const int* fields;
  const int* widths;
  int count;
  const uint8_t* sw;
  const RgbColorDef* table;

  // Writes each feature before its children and then goes on to its next sibling. The start's own
  // siblings are therefore included, and a caller that wants just one table has to cut the chain
  // first. A null start writes nothing.
  void walk(const QVLIB_SYMBOLOGYFEATURE* f) const {
    for (; f; f = f->next) {
      fileCSV_exportFeature(f, file, sep, qual, fields, widths, count, sw, table);
      walk(f->firstChild);
    }
  }
};

}  // namespace

extern "C" {

QV_EXPORT int fileCSV_exportFeature(const QVLIB_SYMBOLOGYFEATURE* feature, FileCSVExportText* file, const char* separator,
                                    const char* qualifier, const int* fields, const int* widths, int count,
                                    const uint8_t* switches, const RgbColorDef* colourTable) {
  // separator and widths may be null: a null separator counts as empty, and together with widths
  // it selects the fixed layout.
  if (!feature || !file || !qualifier || !fields || !switches) return kError;
  return rt::guarded<int>(kError, [&] {
    Writer w;
    w.sep = separator ? separator : "";
    w.qual = qualifier;
    w.fields = fields;
    w.widths = widths;
    // fields, and widths if given, must hold at least this many entries. A negative count gives no
    // columns, so just a line break is written.
    w.count = count < 0 ? 0 : (count > FILECSV_MAX_COLUMNS ? FILECSV_MAX_COLUMNS : count);
    w.sw = switches;
    w.fixed = widths && w.sep.empty();
    rangesInValueColumns(fields, w.count, w.rangeInValue);
    w.haveColourTable = colourTable != nullptr;
    // Copies 256 entries whatever colours are used, so a shorter table from the caller would be
    // read past its end.
    if (colourTable) std::copy(colourTable, colourTable + 256, w.table);
    // Swapping lends the text built so far to the writer, so the line is appended without copying
    // the whole file for every feature; the second swap hands it back with the new line.
    w.out.swap(file->text);
    w.line(feature);
    w.out.swap(file->text);
    return 0;
  });
}

QV_EXPORT int fileCSV_buildCascadeNumber(WCharP text, const QVLIB_SYMBOLOGYFEATURE* feature) {
  if (!text || !feature) return kError;
  std::string path;
  const QVLIB_SYMBOLOGYFEATURE* chain[256];
  int n = 0;
  // Collects the feature and its parents from the bottom up, and the loop below reads them
  // backwards to put the topmost first: groups 0 and 3 above feature 7 give 0.3.7. Beyond 256
  // levels the topmost ancestors are left out.
  for (const QVLIB_SYMBOLOGYFEATURE* p = feature; p && n < 256; p = p->parent) chain[n++] = p;
  while (n-- > 0) {
    path += std::to_string(chain[n]->id);
    if (feature_isGroup(chain[n])) path += '.';
  }
  // The path goes behind the text already there, so the buffer must be terminated on entry and
  // have room for 257 characters.
  std::u16string existing(text);
  fileCSV::copyWideCut(text, 257, existing + rt::fromUtf8(path));
  return 0;
}

QV_EXPORT int fileCSV_exportFile(WCharCP path, QVLIB_SYMBOLOGYFEATURE* root, bool allTables, const char* separator,
                                 const char* qualifier, const int* fields, const int* widths, int count,
                                 bool writeHeader, const uint8_t* switches) {
  if (!path || !path[0] || !root || !separator || !qualifier || !fields || !switches) return kError;
  return rt::guarded<int>(kError, [&] {
    Writer w;
    w.sep = separator;
    w.qual = qualifier;
    w.fields = fields;
    w.widths = widths;
    w.count = count < 0 ? 0 : (count > FILECSV_MAX_COLUMNS ? FILECSV_MAX_COLUMNS : count);
    w.sw = switches;
    w.fixed = widths && !separator[0];
    rangesInValueColumns(fields, w.count, w.rangeInValue);
    // Loaded once for the whole file. If the host gives no table, the export goes on and the RGB
    // columns stay blank.
    w.haveColourTable = mdlColor_getColorTable(w.table, nullptr) == 0;
    w.out.reserve(1 << 16);
    if (writeHeader) {
      for (int i = 0; i < w.count; ++i) {
        const int fn = fields[i];
        if (fn < 0 || fn >= T::kFieldCount || !T::kFieldNames[fn]) continue;
        std::string name = T::kFieldNames[fn];
        if (w.fixed) {
          // The same cut and padding as in Writer::line, so that titles stand above their columns.
          const size_t width = widths[i] > 0 ? size_t(widths[i]) : 1;
          if (name.size() > width - 1) name.resize(width - 1);
          name.append(width - name.size(), ' ');
          w.out += name;
        } else {
          w.out += name;
          w.out += separator;
        }
      }
      if (w.fixed) {
        // Only the title line is in the text so far, so the trim needs no search for a line start.
        size_t end = w.out.find_last_not_of(' ');
        w.out.resize(end == std::string::npos ? 0 : end + 1);
      }
      w.out += '\n';
    }
    // Only this table unless all are wanted.
    FileCSVExportText file{std::move(w.out)};
    // Points into w for the colour table, so w has to live until the walk is over. The title line
    // has already moved from w.out to file, where the feature lines follow it.
    const ExportLines lines{&file, separator, qualifier, fields, widths, w.count, switches,
                            w.haveColourTable ? w.table : nullptr};
    // With the table name wanted, the walk starts at the root, which is offered as a line itself;
    // without it, at the root's children.
    const QVLIB_SYMBOLOGYFEATURE* start = switches[FILECSV_SW_TableName] ? root : root->firstChild;
    if (switches[FILECSV_SW_TableName]) {
      // The walk follows next, so the tables after this one are unhooked while it runs and must be
      // hooked on again afterwards, or the caller's list would lose them.
      QVLIB_SYMBOLOGYFEATURE* after = root->next;
      if (!allTables) root->next = nullptr;
      lines.walk(start);
      root->next = after;
    } else {
      // No unhooking is needed here: the siblings of a first child all belong to the same table.
      // Further tables are entered one by one through their own first child.
      lines.walk(start);
      if (allTables)
        for (QVLIB_SYMBOLOGYFEATURE* t = root->next; t; t = t->next) lines.walk(t->firstChild);
    }
    // The finished text stays in memory, so after a failed write the user can free the file and
    // press OK to try again without a new walk. Any other answer ends the export with an error.
    for (;;) {
      if (win_writeFileReplacing(path, file.text.data(), file.text.size()) == 0) break;
      if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxFileRetry, MessageBoxIconType_Warning, T::kOpenForOutputFailed, path) !=
          ACTIONBUTTON_OK)
        return kError;
    }
    // Shown in the program the file's type opens with, not waited for.
    if (switches[FILECSV_SW_OpenFile]) qvMisc_startExternalApplication(path, nullptr, false, false, false);
    return 0;
  });
}

}  // extern "C"
