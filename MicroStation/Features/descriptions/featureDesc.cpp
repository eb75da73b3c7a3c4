// featureDesc: the full and the short text description of a feature (see featureDesc.h).
//
// The full description is a sequence of items appended to the caller's growing text: an item
// follows the line separator (none at the start or after a line break) and starts with an upper-
// case letter; plain text follows with no separator; a sub-item uses the inner separator. Group
// breaks put groups on their own lines when asked. Labels and words come from featureDescTexts.h,
// which the reader (featureDescRead.cpp) shares.
#include "MicroStation/Features/descriptions/featureDesc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/descriptions/featureDescTexts.h"
#include "MicroStation/Features/tree/featureInternal.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "platform/rt_guard.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvFile/qvFile.h"
#include "qvMath/qvMath.h"
#include "qvMisc/qvMisc.h"
#include "qvString/qvString.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringFixed.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace t = featureDescText;
using featureModel::colourText;
using featureModel::format;
using featureModel::weightText;
using featureModel::widen;

namespace {

// Longest piece, in characters, that item() and sub() hand to the list append. A longer user text
// such as a tag list or a cell's data fields is cut at this length rather than refused.
constexpr size_t kItemMax = 8191;

// The style name is widened first, and the host call turns it into its display form in a fixed
// buffer. The result is copied into a string, so the buffer may go out of scope.
std::u16string styleText(const char* style) {
  WChar out[128] = {};
  qvSymb_getStyleAsString(out, widen(style).c_str());
  return out;
}
std::u16string classText(int32_t elementClass) {
  WChar out[64] = {};
  qvSymb_getClassAsString(out, elementClass);
  return out;
}
// The file name of a path without folder and extension.
std::u16string fileTitle(const char* path) {
  WChar name[512] = {}, ext[256] = {};
  qvFile_parseName(widen(path).c_str(), nullptr, nullptr, name, ext);
  return name;
}
// fmt(v, n): n significant figures, trailing zeros trimmed down to one decimal.
std::u16string fmt(double v, int figures) {
  WChar out[128] = {};
  qvMath_formatDoubleAsString(out, v, 1, -figures);
  return out;
}
// A text size given in master units as the host's working-unit text, at least one decimal.
std::u16string sizeText(double masterUnits) {
  // The third argument tells the host call that the value is in master units; uorText passes false
  // for values already in units of resolution. Swapping the two helpers would misstate a size by
  // the whole unit ratio.
  WChar out[256] = {};
  qvString_fromUors(out, masterUnits, true, 1);
  return out;
}
// A distance already in units of resolution.
std::u16string uorText(double uors) {
  WChar out[256] = {};
  qvString_fromUors(out, uors, false, 1);
  return out;
}

// The whole part of log10(max(1000, units of resolution per master unit)) of the active model.
int uorDigits() {
  // The floor of 1000 gives at least 3 digits and keeps a zero or negative unit count away from
  // the logarithm. A model with 304800 units per master unit gives log10 of about 5.48, so 5.
  const double u = qvDgnFile_getUnitsByModel(qvDgnFile_getActiveModel());
  return int(std::log10(std::max(1000.0, u)));
}
bool activeIs3D() {
  // Without an active model the answer is false, so cell scales are then described in their
  // two-dimensional form.
  DgnModelRefP model = qvDgnFile_getActiveModel();
  return model && qvDgnFile_is3D(model);
}

// Upper-case hexadecimal of the attribute data; longer than 50 bytes: 21 digits and "[etc]".
std::u16string dataHex(QVLIB_ELEMENTSYMBOLOGY const& sy) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  // The stored length is limited to the size of the array, so a record with a bad length cannot
  // make the loop read past the data.
  const int length = std::clamp(int(sy.attributeLength), 0, int(sizeof sy.attributeData));
  std::u16string out;
  for (int i = 0; i < length; ++i) {
    out += digits[sy.attributeData[i] >> 4];
    out += digits[sy.attributeData[i] & 15];
  }
  // The test uses the stored length and the cut counts digits, not bytes: 21 digits are ten whole
  // bytes and the upper half of the eleventh. Data of exactly 50 bytes is still written in full,
  // as 100 digits.
  if (sy.attributeLength > 50) out = out.substr(0, 21) + t::kEtc;
  return out;
}

// Kind 0 is the default symbol and kind 1 a character of a font. Any other kind is described as a
// cell by its name.
std::u16string symbolText(QVLIB_DIMSYMBOL const& s) {
  if (s.kind == 0) return t::kSymbolDefault;
  if (s.kind == 1) return format(t::kSymbolFormat, t::kSymbolChar, int(s.character), t::kFont, int(s.font));
  return format(u"%s '%s'", t::kSymbolCell, widen(s.cellName).c_str());
}

// Builder for one full description. featureText_getFullDescription fills the first nine members by
// position, so their order must match that call, while the rest take their initialisers, with sw
// and sy bound to the same options block. The block and the caller's text pointer must outlive the
// builder. After construction the caller sets scale and showScaled, which must happen before any
// size or scale item is written.
struct Full {
  WCharP* text;
  QVLIB_SYMBOLOGYDIALOG const& o;
  std::u16string sep, inner;
  bool brief, groupLines, actualSize, beforeScaling, showRanges;
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  QVLIB_ELEMENTSYMBOLOGY const& sy = o.symbology;
  int digits = uorDigits();
  double scale = 1;
  bool showScaled = false;

  // Labels for the two versions of a size: u() marks the stored value and follows actualSize, s()
  // marks the converted one and follows beforeScaling. The two flags are independent here, so the
  // caller has to pass a pair that makes sense together.
  std::u16string u() const { return actualSize ? t::kActualSize : t::kUnscaled; }
  std::u16string s() const { return beforeScaling ? t::kBeforeScaling : t::kAfterScaling; }
  // Converts a stored value to its counterpart at the active scale. With a scale of 50, a value of
  // 2.5 becomes 125, or 0.05 when the stored values are actual sizes. The division relies on the
  // caller having replaced a scale of 0 by 1.
  double scaled(double v) const { return actualSize ? v / scale : v * scale; }
  std::u16string range(const char* r) const { return widen(r); }

  // The text may still be a null pointer before the first append, which counts as empty. It is
  // measured afresh on each call, because the appends go through the pointer and may change it.
  size_t length() const { return *text ? std::char_traits<char16_t>::length(*text) : 0; }
  // Appends one list member after the outer separator. The member is taken by value so that it can
  // be shortened in place.
  void item(std::u16string member) {
    if (member.size() > kItemMax) member.resize(kItemMax);
    qvStringDynamic_listAppendCore(text, sep.c_str(), nullptr, true, member.c_str());
  }
  // Appends a detail belonging to the item before it. It differs from item() in the separator
  // alone, so a sub-item stays on its item's line when the outer separator is a line break.
  void sub(std::u16string member) {
    if (member.size() > kItemMax) member.resize(kItemMax);
    qvStringDynamic_listAppendCore(text, inner.c_str(), nullptr, true, member.c_str());
  }
  void plain(std::u16string const& part) { qvStringDynamic_add(text, part.c_str()); }
  // Ends a group when groups are wanted. Nothing is added to an empty text or after an existing
  // line break, so calls may follow one another, even around groups that wrote nothing, without
  // producing blank lines.
  void groupBreak() {
    const size_t n = length();
    if (groupLines && n > 0 && (*text)[n - 1] != u'\n') plain(u"\n");
  }
  // "label: value", or "label: value (range)" with showRanges and the range switch.
  void valued(const char16_t* label, std::u16string const& value, bool rangeOn, const char* rangeText) {
    if (showRanges && rangeOn) item(format(u"%s: %s (%s)", label, value.c_str(), range(rangeText).c_str()));
    else item(format(u"%s: %s", label, value.c_str()));
  }

  void heading(int kind) {
    // Kind 0 writes nothing at all. The element type heading includes the type's name when the
    // record has one and otherwise gives just its number.
    if (kind == FEATURETEXT_HEADING_ElementType) {
      if (sy.elementTypeName[0])
        plain(format(t::kElementTypeNamed, widen(sy.elementTypeName).c_str(), int(sy.elementType)));
      else
        plain(format(t::kElementTypeNumber, int(sy.elementType)));
    } else if (kind == FEATURETEXT_HEADING_FeatureType) {
      plain(format(t::kFeatureTypeHeading, feature_getFeatureTypeName(o.featureType)));
    }
    if (kind != 0) plain(groupLines ? u"\n" : u" ");
  }

  // The leading text of a cell feature; true when it was the "Name" form.
  bool leadingCell(int lineWidth) {
    // The result goes to cell(), which uses it to decide whether the cell type still needs an item
    // of its own. The pieces are added as plain text because they form the opening phrase of the
    // description, not list members.
    bool nameForm = false;
    // The name form needs both the switch and a name. Without either, the phrase falls back to the
    // element type name, and then to a general wording; in both fallbacks an orphan cell gets a
    // wording of its own.
    if (sw.cellNameOn && sy.cellName[0]) {
      plain(format(u"%s: '%s'", t::kName, widen(sy.cellName).c_str()));
      nameForm = true;
    } else if (sy.elementTypeName[0]) {
      if (sy.cellFlags & QVSYMB_CELL_ORPHAN) plain(widen(sy.elementTypeName));
      else plain(format(u"%s %s", t::kAny, widen(sy.elementTypeName).c_str()));
    } else {
      plain((sy.cellFlags & QVSYMB_CELL_ORPHAN) ? t::kOrphanCell : t::kAnyCell);
    }
    if (sw.cellLibraryOn) {
      const std::u16string file = fileTitle(sy.cellLibrary);
      if (brief) plain(format(u" %s: '%s'", t::kInLibrary, file.c_str()));
      else plain(format(u" %s '%s'", t::kInCellLibrary, file.c_str()));
    }
    // The line is broken here while the text is still shorter than lineWidth: with a width of 80,
    // a text of 30 characters gets a break and one of 90 does not. The length includes whatever
    // the caller's text already held. A negative width is raised to 0 before the cast, which would
    // otherwise turn it into a huge unsigned number, and so gives no break.
    if (lineWidth != 0 && length() < size_t(std::max(0, lineWidth))) plain(u"\n");
    return nameForm;
  }

  // Writes the items that do not depend on the feature type. It runs after the heading and the
  // cell phrase and before the type's own items, and reading a value is tied to its switch, since
  // an untested value in the symbology means nothing to the feature.
  void common() {
    if (sw.levelOn) {
      if (showRanges && sw.levelRangeOn)
        item(format(u"%s: '%s' (%s)", t::kLevel, widen(sy.levelName).c_str(), range(o.levelRange).c_str()));
      else
        item(format(u"%s: '%s'", t::kLevel, widen(sy.levelName).c_str()));
      // The level gets a line of its own when groups are split. An item has just been written, so
      // no check for an empty text is needed.
      if (groupLines) plain(u"\n");
    }
    if (sw.colourOn) valued(t::kColour, colourText(sy.colour), sw.colourRangeOn, o.colourRange);
    if (sw.styleOn) {
      std::u16string style = styleText(sy.lineStyle);
      // A style that reads as a single digit from 0 to 7 stays bare; any other name is quoted. So
      // 3 appears as it is, while a style called Dashed appears as 'Dashed', and a name such as 12
      // is quoted too.
      if (!(style.size() == 1 && style[0] >= u'0' && style[0] <= u'7')) style = u"'" + style + u"'";
      valued(t::kStyle, style, sw.styleRangeOn, o.styleRange);
    }
    if (sw.weightOn) valued(t::kWeight, weightText(sy.weight), sw.weightRangeOn, o.weightRange);
    groupBreak();

    if (sw.modelNameOn) item(format(u"%s: %s", t::kModelName, widen(sy.fileModelName).c_str()));
    if (sw.classOn) item(format(u"%s: %s", t::kClass, classText(sy.elementClass).c_str()));
    // One switch serves two measures, and sizeIsMemory chooses between them, so at most one of
    // this item and the component count appears.
    if (sw.sizeOn && sw.sizeIsMemory) item(format(u"%s: %.0lfKB", t::kMemorySize, sy.sizeKB));
    if (sw.sizeOn && !sw.sizeIsMemory) item(format(u"%s: %.0lf", t::kComponentCount, sy.componentCount));
    if (sw.lineStyleScaleOn) {
      const double v = sy.lineStyleScale;
      // Larger scales need fewer decimals. With 3 digits, a scale of 1 is written with 3 decimals,
      // and 250 gives 3 - 2.4 = 0.6, cut to none. Values below 1, zero included, take 5 decimals
      // and never reach the logarithm; the lower limit of 0 keeps very large scales from asking
      // for a negative count.
      const int decimals = v < 1 ? 5 : int(std::max(0.0, digits - std::log10(v)));
      item(format(u"%s: %.*lf", t::kLineStyleScale, decimals, v));
    }
    // When the tags themselves are tested, their item stands in for the list of tag sets.
    if (sw.tagSetsOn && !sw.tagsOn) item(format(u"%s: %s", t::kTagSets, widen(sy.tagSetNames).c_str()));
    if (sw.tagsOn) item(format(u"%s: %s", t::kTags, widen(sy.tagNames).c_str()));
    if (sw.tagSymbologyOn && sy.tagSymbology[0])
      item(format(u"%s: %s", t::kTagSymbology, widen(sy.tagSymbology).c_str()));
    if (sw.attributeOn) {
      // The name comes from a shared buffer: copied into the item at once.
      const std::u16string name = comSymb_getUserDataNameFromType(int32_t(sy.attributeId));
      item(format(u"%s %s (%d)", t::kAttribute, name.c_str(), int(sy.attributeId)));
      // The length is stated for match mode 0 alone, whereas the data itself follows in every
      // mode. Both sit inside the attribute test: data switched on without its attribute is not
      // described.
      if (sw.attributeDataOn && sy.attributeMatchMode == 0)
        item(format(u"%s: %d bytes", t::kDataLength, int(sy.attributeLength)));
      if (sw.attributeDataOn) item(format(t::kDataItem, dataHex(sy).c_str()));
    }
    groupBreak();
  }

  // ---- cells ----
  int oneAxisFigures = 3;
  // Describes one axis that could not be combined with others, with its converted value on a
  // second item when the active scale differs from 1.
  void oneAxis(const char16_t* label, double v, bool rangeOn, const char* rangeText) {
    // The number of figures is a member, so it stays raised for the axes that follow. With 3
    // digits, an X scale of 1.5 sets 5 figures, and a Y scale of 12 after it is formatted with 5
    // as well; in the opposite order the first axis keeps 3. The order of the calls in cellScale
    // therefore affects the text.
    if (v < 2) oneAxisFigures = digits + 2;
    const int f = oneAxisFigures;
    if (showRanges && rangeOn)
      item(format(u"%s: %s (%s) -%s", label, fmt(v, f).c_str(), range(rangeText).c_str(), u().c_str()));
    else
      item(format(u"%s: %s (%s)", label, fmt(v, f).c_str(), u().c_str()));
    if (showScaled) item(format(u"%s: %s (%s)", label, fmt(scaled(v), f).c_str(), s().c_str()));
  }
  // One axis without a scaled line (the two- and three-axis range forms).
  void axisNoScaled(const char16_t* label, double v, int f, bool rangeOn, const char* rangeText) {
    if (rangeOn)
      item(format(u"%s: %s (%s) -%s", label, fmt(v, f).c_str(), range(rangeText).c_str(), u().c_str()));
    else
      item(format(u"%s: %s (%s)", label, fmt(v, f).c_str(), u().c_str()));
  }

  // Chooses between combined and separate forms. All three axes are joined in a 3D model, X and Y
  // in a 2D one; any other combination of tested axes is written axis by axis. In a 2D model a
  // tested Z scale is left out.
  void cellScale() {
    const DPoint3d sc = sy.scale;
    const double x = sc.x, y = sc.y, z = sc.z;
    if (!(sw.scaleXOn || sw.scaleYOn || sw.scaleZOn)) return;
    const bool three = activeIs3D();
    if (three && sw.scaleXOn && sw.scaleYOn && sw.scaleZOn) {
      // One factor below 2 raises the precision of all three, so that they read alike: with 3
      // digits, 1.25 x 30 x 4 is formatted with 5 figures. Otherwise 3 figures are enough.
      const int f = (x < 2 || y < 2 || z < 2) ? digits + 2 : 3;
      if (showRanges) {
        // The joined form needs a range on every axis. If one is missing, the axes are split so
        // that each carries its own range or none.
        if (sw.scaleXRangeOn && sw.scaleYRangeOn && sw.scaleZRangeOn) {
          item(format(u"%s: %s (%s) x %s (%s) x %s (%s) -%s", t::kCellScale, fmt(x, f).c_str(),
                      range(o.scaleXRange).c_str(), fmt(y, f).c_str(), range(o.scaleYRange).c_str(), fmt(z, f).c_str(),
                      range(o.scaleZRange).c_str(), u().c_str()));
        } else {
          axisNoScaled(t::kCellScaleX, x, f, sw.scaleXRangeOn, o.scaleXRange);
          axisNoScaled(t::kCellScaleY, y, f, sw.scaleYRangeOn, o.scaleYRange);
          axisNoScaled(t::kCellScaleZ, z, f, sw.scaleZRangeOn, o.scaleZRange);
        }
      } else {
        item(format(u"%s: %s x %s x %s (%s)", t::kCellScale, fmt(x, f).c_str(), fmt(y, f).c_str(), fmt(z, f).c_str(),
                    u().c_str()));
      }
      // The converted scales follow as one joined item, with or without ranges. That is why the
      // split form above uses axisNoScaled: oneAxis would add a converted line per axis as well.
      if (showScaled) {
        groupBreak();
        item(format(u"%s: %s x %s x %s (%s)", t::kCellScale, fmt(scaled(x), f).c_str(), fmt(scaled(y), f).c_str(),
                    fmt(scaled(z), f).c_str(), s().c_str()));
      }
      return;
    }
    if (!three && sw.scaleXOn && sw.scaleYOn) {
      const int f = (x < 2 || y < 2) ? digits + 2 : 3;
      if (showRanges) {
        if (sw.scaleXRangeOn && sw.scaleYRangeOn) {
          item(format(u"%s: %s (%s) x %s (%s) -%s", t::kCellScale, fmt(x, f).c_str(), range(o.scaleXRange).c_str(),
                      fmt(y, f).c_str(), range(o.scaleYRange).c_str(), u().c_str()));
        } else {
          axisNoScaled(t::kCellScaleX, x, f, sw.scaleXRangeOn, o.scaleXRange);
          axisNoScaled(t::kCellScaleY, y, f, sw.scaleYRangeOn, o.scaleYRange);
        }
      } else {
        item(format(u"%s: %s x %s (%s)", t::kCellScale, fmt(x, f).c_str(), fmt(y, f).c_str(), u().c_str()));
        // In the 2D form the converted line belongs to the branch without ranges.
        if (showScaled) {
          groupBreak();
          item(format(u"%s: %s x %s (%s)", t::kCellScale, fmt(scaled(x), f).c_str(), fmt(scaled(y), f).c_str(),
                      s().c_str()));
        }
      }
      return;
    }
    // Reached when the axes could not be joined, for instance with X and Y tested in a 3D model.
    // Each tested axis then brings its own converted line.
    if (sw.scaleXOn) oneAxis(t::kCellScaleX, x, sw.scaleXRangeOn, o.scaleXRange);
    if (sw.scaleYOn) oneAxis(t::kCellScaleY, y, sw.scaleYRangeOn, o.scaleYRange);
    if (three && sw.scaleZOn) oneAxis(t::kCellScaleZ, z, sw.scaleZRangeOn, o.scaleZRange);
  }

  // Writes the cell's own items after the common ones. nameForm is the result of leadingCell for
  // the same feature.
  void cell(int headingKind, bool nameForm) {
    cellScale();
    const double ax = sy.xAngle, ay = sy.yAngle, az = sy.zAngle;
    // The joined rotation is rounded by the format, while single angles are taken down to the
    // whole degree first: 44.7 reads as 45 in the joined form and as 44 alone.
    if (sw.angleXOn && sw.angleYOn && sw.angleZOn) {
      item(format(u"%s: %.0lf\u00B0, %.0lf\u00B0, %.0lf\u00B0", t::kRotation, ax, ay, az));
    } else {
      if (sw.angleXOn) item(format(u"%s: %.0lf\u00B0", t::kXRotation, std::floor(ax)));
      if (sw.angleYOn) item(format(u"%s: %.0lf\u00B0", t::kYRotation, std::floor(ay)));
      if (sw.angleZOn) item(format(u"%s: %.0lf\u00B0", t::k2DAngle, std::floor(az)));
    }
    // The cell type is left out in one case: no heading was asked for and the opening phrase was
    // already the word for any cell followed by the element type name. The conditions here mirror
    // the branches of leadingCell and must change together with them.
    if (sw.cellKindOn && (headingKind != 0 || nameForm || !sy.elementTypeName[0] || (sy.cellFlags & QVSYMB_CELL_ORPHAN)))
      item(format(u"%s: %s", t::kType, sy.graphicCell == 1 ? t::kGraphicCell : t::kPointCell));
    // Everything below is detail that the brief form omits; scale, rotation and cell type stay in
    // it.
    if (brief) return;
    if (sw.dataFieldCountOn) item(format(u"%s: %d", t::kDataFieldCount, int(sy.dataFieldCount)));
    if (sw.dataFieldsOn) item(format(u"%s: '%s'", t::kDataFields, widen(sy.dataFields).c_str()));
    if (sw.libraryChecksumOn)
      item(format(u"%s: %08X %s", t::kLibraryChecksum, unsigned(sy.cellGeometryHash),
                  sw.ignoreItemTypes ? t::kIgnoreItemTypes : u""));
    if (sw.levelChecksumOn) item(format(u"%s: %08X", t::kLevelChecksum, unsigned(sy.cellLevelHash)));
    if (sw.cellAnnotationScaleOn)
      item(format(u"%s: %s", t::kAnnotationScale, sy.annotationScaleOn == 1 ? t::kOn : t::kOff));
    if (sw.annotationCellOn)
      item(format(u"%s: %s", t::kIsAnnotationCell, (sy.cellFlags & QVSYMB_CELL_ANNOTATION) ? t::kYes : t::kNo));
  }

  // ---- text sizes (text, and dimension texts) ----
  void sizePair(const char16_t* label, std::u16string const& w, std::u16string const& h, bool same) {
    // Text features and dimensions share these range switches and range texts. The sizes arrive
    // already formatted, and same matters only when no range is shown: a width equal to the height
    // is then written once.
    const bool wr = showRanges && sw.textWidthRangeOn, hr = showRanges && sw.textHeightRangeOn;
    const std::u16string rw = range(o.textWidthRange), rh = range(o.textHeightRange);
    if (wr && hr)
      item(format(u"%s: %s (%s) x %s (%s) -%s", label, w.c_str(), rw.c_str(), h.c_str(), rh.c_str(), u().c_str()));
    else if (hr)
      item(format(u"%s: %s x %s (%s) -%s", label, w.c_str(), h.c_str(), rh.c_str(), u().c_str()));
    else if (wr)
      item(format(u"%s: %s (%s) x %s -%s", label, w.c_str(), rw.c_str(), h.c_str(), u().c_str()));
    else if (same)
      item(format(u"%s: %s (%s)", label, w.c_str(), u().c_str()));
    else
      item(format(u"%s: %s x %s (%s)", label, w.c_str(), h.c_str(), u().c_str()));
  }
  // Used when just one of width and height is tested. Unlike sizePair, it adds the converted line
  // itself.
  void sizeOne(const char16_t* label, double v, bool rangeOn, const char* rangeText) {
    if (showRanges && rangeOn)
      item(format(u"%s: %s (%s) -%s", label, sizeText(v).c_str(), range(rangeText).c_str(), u().c_str()));
    else
      item(format(u"%s: %s (%s)", label, sizeText(v).c_str(), u().c_str()));
    if (showScaled) item(format(u"%s: %s (%s)", label, sizeText(scaled(v)).c_str(), s().c_str()));
  }

  void textItems() {
    // A note passes through both textItems and dimension. Here it gets the text style and the line
    // spacing; font, sizes and text colour come from its dimension settings, and dimension in turn
    // skips the text style for notes, so nothing is written twice.
    const bool note = o.featureType == FEATURE_TYPE_Note;
    if (sw.textStyleOn) {
      const bool none = comSymb_textStyleIsNoneA(sy.textStyleName);
      const std::u16string name = none ? std::u16string(t::kNone) : widen(sy.textStyleName);
      if (showRanges && sw.textStyleRangeOn)
        item(format(u"%s: %s (%s)", t::kTextStyle, name.c_str(), range(o.textStyleRange).c_str()));
      else if (none)
        item(format(u"%s: %s", t::kTextStyle, name.c_str()));
      else
        item(format(u"%s: '%s'", t::kTextStyle, name.c_str()));
    }
    // The switch alone is not enough: the rule functions look at the whole options block and can
    // suppress the font, and likewise the size, slant and spacing items below.
    if (sw.fontOn && !note && comSymb_allowTextFont(&o)) {
      if (showRanges && sw.fontRangeOn)
        item(format(u"%s: %s (%s)", t::kFont, widen(sy.fontName).c_str(), range(o.fontRange).c_str()));
      else
        item(format(u"%s: '%s'", t::kFont, widen(sy.fontName).c_str()));
    }
    groupBreak();
    if (!note) {
      if ((sw.textWidthOn || sw.textHeightOn) && comSymb_allowTextSize(&o)) {
        if (sw.textWidthOn && sw.textHeightOn) {
          sizePair(t::kTextSize, sizeText(sy.textWidth), sizeText(sy.textHeight), false);
          if (showScaled)
            item(format(u"%s: %s x %s (%s)", t::kTextSize, sizeText(scaled(sy.textWidth)).c_str(),
                        sizeText(scaled(sy.textHeight)).c_str(), s().c_str()));
        } else if (sw.textWidthOn) {
          sizeOne(t::kTextWidth, sy.textWidth, sw.textWidthRangeOn, o.textWidthRange);
        } else {
          sizeOne(t::kTextHeight, sy.textHeight, sw.textHeightRangeOn, o.textHeightRange);
        }
        groupBreak();
      }
      // A pattern is shown whatever its length, but a plain string needs more than 8 characters.
      // So "ROOM 101", with exactly 8, is left out and "ROOM 1012" is shown.
      if (sw.stringOn && (o.stringRegex != 0 || std::strlen(sy.textString) > 8))
        item(format(u"%s: \"%s\"", t::kString, widen(sy.textString).c_str()));
    }
    if (brief) return;
    if (!note) {
      if (sw.flipTextOn) item(format(u"%s: %.0lf\u00B0 (%s)", t::k2DAngle, double(sy.zAngle), t::kNormalised));
      if (sw.slantOn && comSymb_allowTextSlant(&o)) item(format(u"%s: %.0f", t::kSlant, double(sy.slant)));
      if (sw.textColourOn) item(format(u"%s: %s", t::kTextColour, colourText(sy.textColour).c_str()));
    }
    const double spacing = sy.lineSpacing;
    // The spacing must be positive before its logarithm is taken below. A spacing of zero also
    // drops the spacing type.
    if (sw.lineSpacingOn && spacing > 0) {
      if (comSymb_allowTextSpacing(&o)) {
        // Below 2 the decimals follow the model's resolution: with 3 digits, 0.5 gives 3 + 0.3,
        // cut to 3, plus 2, so 5 decimals. From 2 upwards, two decimals are used.
        const int d = spacing < 2 ? int(std::max(0.0, digits - std::log10(spacing))) + 2 : 2;
        item(format(u"%s: %.*lf", t::kLineSpacing, d, spacing));
      }
      if (comSymb_allowTextSpacingType(&o)) {
        sub(format(u"%s: ", t::kType));
        const int type = sy.lineSpacingType;
        // The type comes from the element, so it is checked against the table before it is used as
        // an index. An unknown type leaves the label without a word.
        if (type >= 0 && type < int(std::size(t::kSpacingTypes))) plain(t::kSpacingTypes[type]);
      }
    }
  }

  // One of three statements is made: not filled, filled with a tested colour, or just filled. An
  // unfilled element never shows a colour, even when the colour switch is on.
  void fill() {
    if (brief || !sw.fillOn) return;
    if (!sy.filled) item(t::kNoFill);
    else if (sw.fillColourOn) item(format(u"%s: %s", t::kFillColour, colourText(sy.fillColour).c_str()));
    else item(t::kFilled);
  }

  void hatch() {
    if (brief) return;
    const int kind = sy.hatchKind;
    // The same range as the four entries of the switch below. A kind outside it gets no type name
    // and no spacing or angle, but its colour, style and weight are still described.
    if (kind >= 0 && kind <= 3) item(format(u"%s: %s", t::kHatchingType, t::kHatchKinds[kind]));
    const double d1 = sy.hatchSpacing1, d2 = sy.hatchSpacing2, a1 = sy.hatchAngle1, a2 = sy.hatchAngle2;
    // The kind decides how many values are meaningful: kind 0 has one spacing and one angle, kind
    // 1 two of both, kind 2 a cell with two spacings, one angle and a scale, and kind 3 just the
    // cell. Reading further fields for a kind would print values that do not apply to it.
    switch (kind) {
      case 0:
        if (sw.patternDeltaOn) item(format(u"%s: %.3lf", t::kHatchSpacing, d1));
        if (sw.patternAngleOn) item(format(u"%s: %.3lf", t::kHatchAngle, a1));
        break;
      case 1:
        if (sw.patternDeltaOn) item(format(u"%s: %.3lf, %.3lf", t::kHatchSpacing, d1, d2));
        if (sw.patternAngleOn) item(format(u"%s: %.3lf, %.3lf", t::kHatchAngle, a1, a2));
        break;
      case 2:
        if (sw.patternCellOn) item(format(u"%s: '%s'", t::kPatternCell, widen(sy.patternCellName).c_str()));
        if (sw.patternDeltaOn) item(format(u"%s: %.3lf, %.3lf", t::kPatternSpacing, d1, d2));
        if (sw.patternAngleOn) item(format(u"%s: %.3lf\u00B0", t::kPatternAngle, a1));
        if (sw.patternScaleOn) item(format(u"%s: %.3lf", t::kPatternScale, double(sy.patternScale)));
        break;
      case 3:
        if (sw.patternCellOn) item(format(u"%s: '%s'", t::kPatternCell, widen(sy.patternCellName).c_str()));
        break;
      default: break;
    }
    if (sw.hatchColourOn) item(format(u"%s: %s", t::kHatchColour, colourText(sy.patternColour).c_str()));
    if (sw.hatchStyleOn) item(format(u"%s: %s", t::kHatchStyle, styleText(sy.patternStyle).c_str()));
    if (sw.hatchWeightOn) item(format(u"%s: %s", t::kHatchWeight, weightText(sy.patternWeight).c_str()));
  }

  void dimension() {
    const bool note = o.featureType == FEATURE_TYPE_Note;
    if (sw.dimStyleOn) {
      const bool defined = comSymb_isDimStyleDefined(&o);
      const std::u16string name = defined ? widen(sy.dimStyleName) : std::u16string(t::kNone);
      if (showRanges && sw.dimStyleRangeOn)
        item(format(u"%s: %s (%s)", t::kDimStyle, name.c_str(), range(o.dimStyleRange).c_str()));
      else if (defined)
        item(format(u"%s: '%s'", t::kDimStyle, name.c_str()));
      else
        item(format(u"%s: %s", t::kDimStyle, name.c_str()));
    }
    if (sw.dimTextWidthOn && sw.dimTextHeightOn) {
      const std::u16string w = sizeText(sy.dimTextWidth), h = sizeText(sy.dimTextHeight);
      // Equality is judged on the formatted texts, not on the numbers. Two heights that differ
      // below the printed precision read the same and are reported as one text scale instead of a
      // pair of identical sizes.
      sizePair(w == h ? t::kTextScale : t::kTextSize, w, h, w == h);
      if (showScaled) {
        groupBreak();
        const std::u16string ws = sizeText(scaled(sy.dimTextWidth)), hs = sizeText(scaled(sy.dimTextHeight));
        // The converted sizes are compared again for themselves, since a difference hidden in the
        // stored sizes may show after scaling, and the other way round.
        if (ws == hs) item(format(u"%s: %s (%s)", t::kTextScale, ws.c_str(), s().c_str()));
        else item(format(u"%s: %s x %s (%s)", t::kTextSize, ws.c_str(), hs.c_str(), s().c_str()));
      }
    } else if (sw.dimTextWidthOn) {
      sizeOne(t::kTextWidth, sy.dimTextWidth, sw.textWidthRangeOn, o.textWidthRange);
    } else if (sw.dimTextHeightOn) {
      sizeOne(t::kTextHeight, sy.dimTextHeight, sw.textHeightRangeOn, o.textHeightRange);
    }
    groupBreak();
    if (brief) return;

    const int n = digits;
    auto valueItem = [&](const char16_t* label, std::u16string const& v) { item(format(u"%s: %s", label, v.c_str())); };
    // Writes the label as an item and then its word as plain text. A null word, which the
    // terminator fit passes for an unknown value, leaves the label standing alone.
    auto wordItem = [&](const char16_t* label, const char16_t* word) {
      item(format(u"%s: ", label));
      if (word) plain(word);
    };
    // The dimension scale has no switch: it is written for every dimension with a positive scale,
    // but not for notes.
    if (!note && sy.dimScale > 0) valueItem(t::kDimScale, fmt(sy.dimScale, n));
    if (sw.dimAnnotationScaleOn)
      valueItem(t::kAnnotationOverride, sy.dimAnnotationScaleOn ? fmt(sy.dimAnnotationScale, n) : t::kOff);
    // This offset is held in units of resolution, unlike the text sizes above, hence uorText and
    // not sizeText.
    if (sw.stackOffsetOn) valueItem(t::kStackOffset, uorText(sy.dimStackOffset));
    if (sw.extensionLinesOn) valueItem(t::kExtensionLines, sy.dimExtensionLines ? t::kEnabled : t::kDisabled);
    // Colour, style and weight: one item with two sub-items when all three are tested.
    auto triple = [&](const char16_t* colourLabel, const char16_t* styleLabel, const char16_t* weightLabel,
                      int32_t colourOn, int32_t styleOn, int32_t weightOn, int32_t colour, const char* style,
                      int32_t weight) {
      bool skip = false;
      if (colourOn) {
        valueItem(colourLabel, colourText(colour));
        // With just two of the three tested, this branch is skipped and they become separate items
        // under their full labels; a bare "style" or "weight" would lose its link to the lines it
        // describes.
        if (weightOn && styleOn) {
          sub(format(u"%s: %s", t::kStyle, styleText(style).c_str()));
          sub(format(u"%s: %s", t::kWeight, weightText(weight).c_str()));
          skip = true;
        }
      }
      if (skip) return;
      if (styleOn) valueItem(styleLabel, styleText(style));
      if (weightOn) valueItem(weightLabel, weightText(weight));
    };
    triple(t::kExtensionColour, t::kExtensionStyle, t::kExtensionWeight, sw.extensionColourOn, sw.extensionStyleOn,
           sw.extensionWeightOn, sy.dimExtensionColour, sy.dimExtensionStyle, sy.dimExtensionWeight);
    groupBreak();
    // When the offset and the extent are both tested, the extent is a sub-item of the offset. The
    // test after this block covers the extent on its own, and its condition keeps it from
    // appearing twice.
    if (sw.extensionOffsetOn) {
      valueItem(t::kExtensionOffset, fmt(sy.dimExtensionOffset, n));
      if (sw.extensionExtentOn) sub(format(u"%s: %s", t::kExtension, fmt(sy.dimExtensionOverlap, n).c_str()));
    }
    if (sw.extensionExtentOn && !sw.extensionOffsetOn) valueItem(t::kExtensionExtent, fmt(sy.dimExtensionOverlap, n));
    groupBreak();
    if (sw.termOrientOn) {
      const int v = sy.dimFitOption;
      wordItem(t::kTerminatorFit, v >= 0 && v < int(std::size(t::kFitWords)) ? t::kFitWords[v] : nullptr);
    }
    if (sw.headOrientOn) {
      const int v = sy.dimArrowhead;
      // Values other than 0 and 1 share the third word, so the index stays inside the table
      // whatever the element holds. The text frame and the orientation below work the same way.
      wordItem(t::kArrowHead, t::kHeadWords[v == 0 ? 0 : v == 1 ? 1 : 2]);
    }
    if (sw.termWidthOn && sw.termHeightOn) {
      item(format(u"%s: %s x %s", t::kTermSize, fmt(sy.dimTerminatorWidth, n).c_str(),
                  fmt(sy.dimTerminatorHeight, n).c_str()));
    } else {
      if (sw.termWidthOn) valueItem(t::kTermWidth, fmt(sy.dimTerminatorWidth, n));
      if (sw.termHeightOn) valueItem(t::kTermHeight, fmt(sy.dimTerminatorHeight, n));
    }
    groupBreak();
    if (sw.minLeaderOn) valueItem(t::kMinLeader, fmt(sy.dimMinLeader, n));
    triple(t::kTermColour, t::kTermStyle, t::kTermWeight, sw.termColourOn, sw.termStyleOn, sw.termWeightOn,
           sy.dimTerminatorColour, sy.dimTerminatorStyle, sy.dimTerminatorWeight);
    groupBreak();
    // These switches, the symbols below and the label table are parallel lists read with one
    // index. A new symbol has to be added at the same position in all three, and the loop count
    // raised with them.
    const int32_t symbolOn[] = {sw.arrowSymbolOn, sw.strokeSymbolOn, sw.originSymbolOn, sw.dotSymbolOn,
                                sw.noteSymbolOn};
    QVLIB_DIMSYMBOL const* symbols[] = {&sy.dimArrowSymbol, &sy.dimStrokeSymbol, &sy.dimOriginSymbol,
                                        &sy.dimDotSymbol, &sy.dimNoteSymbol};
    for (size_t i = 0; i < 5; ++i)
      if (symbolOn[i]) {
        item(format(u"%s: ", t::kSymbolLabels[i]));
        plain(symbolText(*symbols[i]));
      }
    if (sw.textFrameOn) {
      const int v = sy.dimTextFrame;
      wordItem(t::kTextFrame, t::kFrameWords[v == 0 ? 0 : v == 1 ? 1 : 2]);
    }
    if (sw.notesFrameOn) {
      WChar frame[128] = {};
      comSymb_getMLTextFrameNameFromNum(frame, sy.dimNotesTextFrame);
      valueItem(t::kNotesFrame, frame);
    }
    if (sw.textMarginOn) valueItem(t::kLeftMargin, fmt(sy.dimTextHorizMargin, n));
    if (sw.verticalMarginOn) valueItem(t::kLowerMargin, fmt(sy.dimTextVertMargin, n));
    if (sw.dimFontOn) {
      // Dimension fonts have no range of their own; the range of the text font applies to them
      // too.
      if (showRanges && sw.fontRangeOn)
        item(format(u"%s: %s (%s)", t::kFont, widen(sy.dimFontName).c_str(), range(o.fontRange).c_str()));
      else
        item(format(u"%s: '%s'", t::kFont, widen(sy.dimFontName).c_str()));
    }
    if (sw.dimTextColourOn) valueItem(t::kTextColour, colourText(sy.dimTextColour));
    if (sw.dimTextWeightOn) valueItem(t::kTextWeight, weightText(sy.dimTextWeight));
    if (sw.textStyleOn && !note) {
      item(format(u"%s: ", t::kTextStyle));
      plain(comSymb_textStyleIsNoneA(sy.textStyleName) ? std::u16string(t::kNone) : widen(sy.textStyleName));
    }
    if (sw.textOrientOn) {
      const int v = sy.dimTextOrientation;
      wordItem(t::kTextOrientation, t::kOrientWords[v == 0 ? 0 : v == 1 ? 1 : 2]);
    }
    if (sw.textLocationOn) {
      const int v = sy.dimTextLocation;
      // Locations 0 to 2 have their own words, and anything else, negative values included, takes
      // the fourth.
      wordItem(t::kTextLocation, t::kLocationWords[v >= 0 && v <= 2 ? v : 3]);
    }
    if (sw.textJustOn) {
      const int v = sy.dimJustification;
      // The justification is used directly as an index for 1, 2 and 4; all other values take entry
      // 3. The table therefore needs five entries, of which the first is never read here.
      wordItem(t::kJustification, t::kJustWords[v == 1 || v == 2 || v == 4 ? v : 3]);
    }
  }
};

}  // namespace

extern "C" {

// Appends the full description to *text, keeping what is already there. The order is fixed:
// heading, the cell phrase, the common items, then those of the feature type. A missing separator
// counts as an empty one.
QV_EXPORT int featureText_getFullDescription(WCharP* text, QVLIB_SYMBOLOGYDIALOG const* options,
                                             WCharCP lineSeparator, int lineWidth, bool brief, bool groupLines,
                                             int heading, bool actualSize, bool beforeScaling, bool showRanges) {
  if (!text || !options) return kError;
  return rt::guarded<int>(kError, [&] {
    const std::u16string sep = lineSeparator ? lineSeparator : u"";
    // When items are on separate lines, sub-items are set off by a semicolon; otherwise both
    // levels are divided within the line and sub-items take a comma.
    Full d{text, *options, sep, (!sep.empty() && sep[0] == u'\n') ? u"; " : u", ", brief, groupLines, actualSize,
           beforeScaling, showRanges};
    comSymb_getActiveScale(&d.scale, nullptr);
    // A scale within 0.001 of 1 counts as unscaled, so 1.0005 adds no converted lines and 50 does.
    // The test must stay ahead of the next line, which replaces a scale of 0 by 1 to keep scaled()
    // from dividing by zero.
    d.showScaled = std::fabs(d.scale - 1) > 0.001;
    if (d.scale == 0) d.scale = 1;
    const int type = options->featureType;
    d.heading(heading);
    bool nameForm = false;
    if (type == FEATURE_TYPE_Cell) nameForm = d.leadingCell(lineWidth);
    d.common();
    if (type == FEATURE_TYPE_Cell) d.cell(heading, nameForm);
    if (type == FEATURE_TYPE_Text || type == FEATURE_TYPE_Note) d.textItems();
    if (type == FEATURE_TYPE_Linear || type == FEATURE_TYPE_Shape) d.fill();
    if (type == FEATURE_TYPE_Hatch) d.hatch();
    if (type == FEATURE_TYPE_Dimension || type == FEATURE_TYPE_Note) d.dimension();
    // The pointer is still null if the caller began without a text and no item applied, for
    // example a linear feature with no heading and no switch set. That is reported as an error,
    // not as an empty description.
    return *text ? 0 : kError;
  });
}

// Composes the short description in a string of its own and copies it out at the end, so out is
// replaced, not extended, and must have room for FEATURETEXT_SHORT_SIZE characters. It shares the
// small formatting helpers with the full form but uses shorter labels and shows no ranges or
// converted sizes.
QV_EXPORT int featureText_getSymbologyDescription(WCharP out, QVLIB_SYMBOLOGYFEATURE const* feature,
                                                  bool withElementType, bool withFeatureType) {
  if (!out || !feature) return kError;
  return rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYDIALOG const& o = feature->options;
    QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
    QVLIB_ELEMENTSYMBOLOGY const& sy = o.symbology;
    // Items are composed first and appended as text, so a user text is never a format.
    std::u16string buffer;
    // Joins members with a comma, except at the start and after the line break. An empty member is
    // dropped before the comma is added, and a capital is given just to the member that opens the
    // text, for the letters a to z.
    auto add = [&](std::u16string member) {
      if (member.size() > 1023) member.resize(1023);
      if (member.empty()) return;
      if (!buffer.empty() && buffer.back() != u'\n') buffer += u", ";
      const bool first = buffer.empty();
      buffer += member;
      if (first && buffer[0] >= u'a' && buffer[0] <= u'z') buffer[0] = char16_t(buffer[0] - u'a' + u'A');
    };
    if (withElementType)
      buffer = sy.elementTypeName[0] ? format(t::kElementTypeNamed, widen(sy.elementTypeName).c_str(), int(sy.elementType))
                                     : format(t::kElementTypeNumber, int(sy.elementType));
    if (withFeatureType) add(format(t::kFeatureTypeHeading, feature_getFeatureTypeName(o.featureType)));
    if (sw.levelOn) add(format(t::kShortLevel, widen(sy.levelName).c_str()));
    const int type = o.featureType;
    if (type == FEATURE_TYPE_Cell) {
      // Cell name and library are shown whenever the record holds them, whatever their switches
      // say; the full description asks the switches.
      if (sy.cellName[0]) add(format(t::kShortCellName, widen(sy.cellName).c_str()));
      if (sy.cellLibrary[0]) add(format(t::kShortCellLib, fileTitle(sy.cellLibrary).c_str()));
      if (sw.scaleXOn || sw.scaleYOn || sw.scaleZOn) {
        const DPoint3d sc = sy.scale;
        // The logarithm is taken only of a positive unit count; otherwise the scales are written
        // without decimals, unless the next line raises the number.
        const int digits = qvDgnFile_getUors() > 0 ? int(std::log10(qvDgnFile_getUors())) : 0;
        // A scale below 1 in X or Y needs at least 5 decimals to stay readable. With 10000 units
        // the usual number is 4, so 2 x 3 has 4 decimals and 0.5 x 0.5 has 5.
        const int p = (sc.x < 1 || sc.y < 1) ? std::max(5, digits) : digits;
        const std::u16string scales = activeIs3D() ? format(u"%.*lf x %.*lf x %.*lf", p, sc.x, p, sc.y, p, sc.z)
                                                   : format(u"%.*lf x %.*lf", p, sc.x, p, sc.y);
        add(format(t::kShortCellScale, scales.c_str()));
      }
    }
    if (sw.colourOn) add(format(t::kShortColour, colourText(sy.colour).c_str()));
    if (sw.styleOn) add(format(t::kShortStyle, styleText(sy.lineStyle).c_str()));
    if (sw.weightOn) add(format(t::kShortWeight, weightText(sy.weight).c_str()));
    // Ends the first line, with the level, cell and line symbology, before the type's own items.
    // It is written even when nothing precedes it, and the next member then follows without a
    // comma.
    buffer += u"\n";
    // Linear, shape, text and note features have items of their own here. Cells were dealt with on
    // the first line, and the remaining types go straight on to the model name.
    if (type == FEATURE_TYPE_Linear || type == FEATURE_TYPE_Shape) {
      if (sw.classOn) add(format(t::kShortClass, classText(sy.elementClass).c_str()));
      if (sw.fillOn) {
        if (!sy.filled) add(t::kShortNoFill);
        else if (sw.fillColourOn) add(format(t::kShortFillColour, colourText(sy.fillColour).c_str()));
        else add(t::kFilled);
      }
    } else if (type == FEATURE_TYPE_Text || type == FEATURE_TYPE_Note) {
      if (sw.textStyleOn) {
        if (comSymb_textStyleIsNoneA(sy.textStyleName)) add(t::kShortTextStyleNone);
        else add(format(t::kShortTextStyle, widen(sy.textStyleName).c_str()));
      }
      if (sw.fontOn && comSymb_allowTextFont(&o)) add(format(t::kShortFont, widen(sy.fontName).c_str()));
      if (comSymb_allowTextSize(&o)) {
        if (sw.textWidthOn && sw.textHeightOn)
          add(format(t::kShortSize, sizeText(sy.textWidth).c_str(), sizeText(sy.textHeight).c_str()));
        else if (sw.textWidthOn)
          add(format(t::kShortWidth, sizeText(sy.textWidth).c_str()));
        else if (sw.textHeightOn)
          add(format(t::kShortHeight, sizeText(sy.textHeight).c_str()));
      }
    }
    if (sw.modelNameOn) add(format(u"%s: %s", t::kModelName, widen(sy.fileModelName).c_str()));
    if (sw.sizeOn) {
      if (sw.sizeIsMemory) add(format(t::kShortMemory, double(sy.sizeKB)));
      else add(format(u"%s%.0lf", t::kShortComponents, double(sy.componentCount)));
    }
    if (sw.attributeOn) {
      const std::u16string name = comSymb_getUserDataNameFromType(int32_t(sy.attributeId));
      add(format(t::kShortAttribute, t::kAttribute, name.c_str(), int(sy.attributeId)));
      if (sw.attributeDataOn) {
        const int length = std::clamp(int(sy.attributeLength), 0, int(sizeof sy.attributeData));
        // One character per data byte plus a terminator. The string is filled with zeros, so it
        // ends properly even when there is no data.
        std::u16string shown(size_t(length) + 1, u'\0');
        qvMisc_formatMemAsPrint(shown.data(), sy.attributeData, u'.', size_t(length));
        // Drops the terminator and anything after it. Without this, a mark appended later could
        // sit behind a zero character and be lost when the text is read as a C string.
        shown.resize(std::char_traits<char16_t>::length(shown.c_str()));
        // The stored length decides, as in dataHex, but here one character stands for one byte: 30
        // bytes are shown as 21 characters and the mark, 25 bytes in full.
        if (sy.attributeLength > 25) shown = shown.substr(0, 21) + t::kEtc;
        add(format(t::kDataItem, shown.c_str()));
      }
    }
    // One place is kept for the terminator, which the copy below includes. A text that is too long
    // is cut without an error status.
    if (buffer.size() >= FEATURETEXT_SHORT_SIZE) buffer.resize(FEATURETEXT_SHORT_SIZE - 1);
    std::memcpy(out, buffer.c_str(), (buffer.size() + 1) * sizeof(char16_t));
    return 0;
  });
}

}  // extern "C"
