// featureDefaults: feature types and host element types, accepted types and the default options
// of new features (see featureDefaults.h). The callers pass fixed flag sets:
//   new feature without options      setValueTests 0, the five others 1
//   feature from element symbology   setValueTests, resetTests, rebuildKeyin, setTypeMask
//   feature from a default name      nameElementType, rebuildKeyin, setTypeMask
//   active-settings comparison       nameElementType, takeActive, setTypeMask
#include "MicroStation/Features/tree/featureDefaults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "MicroStation/Features/symbology/comSymbAttrib.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureInternal.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureSettings.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlModelRef.h"
#include "host/params/ActiveParams.h"
#include "host/text/HostConvert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDim/qvDim.h"
#include "qvLevel/qvLevel.h"
#include "qvString/qvStringTruncate.h"
#include "qvText/qvTextStyle.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Translates between feature types and host element types and fills the options of a feature with
// defaults. The main routine first clears what its flags ask for, then fills empty fields, runs
// the blocks for the feature's type, and ends with the name, the active settings and the accepted
// element types. That order matters, because ranges copy fields filled before them, and the key-in
// script and the name are derived from finished options. Results depend on the global settings,
// the active model and the host's active parameters. The naming functions build a wide name and
// convert it to a byte string of limited length.
constexpr const char* kStyleNone = featureText::kStyleNoneA;

// Taking the array by reference passes its size along, so a plain pointer, whose size would be
// unknown, does not compile here.
template <size_t N>
void setText(char (&field)[N], const char* text) {
  rt::setText(field, text);
}

// Copies at most FEATUREDEFAULTS_NAME_WORK characters and then writes the terminator, so the
// target needs room for one character more than that constant.
void copyWide(WCharP out, const char16_t* text) {
  size_t n = std::min<size_t>(rt_wcslen(text), FEATUREDEFAULTS_NAME_WORK);
  std::memcpy(out, text, n * sizeof(char16_t));
  out[n] = u'\0';
}

// The switches that the basic tests are.
void basicTestsOn(QVLIB_SYMBOLOGYSWITCHES& sw) { sw.colourOn = sw.weightOn = sw.styleOn = sw.levelOn = 1; }

// Only switches tests on. Tests that should be off must have been cleared before, which the caller
// does by zeroing the whole switch block.
void dimensionTestsOn(QVLIB_SYMBOLOGYSWITCHES& sw) {
  for (int32_t* s : {&sw.stackOffsetOn, &sw.extensionLinesOn, &sw.extensionColourOn, &sw.extensionWeightOn,
                     &sw.extensionStyleOn, &sw.extensionOffsetOn, &sw.extensionExtentOn, &sw.termOrientOn,
                     &sw.headOrientOn, &sw.termWidthOn, &sw.termHeightOn, &sw.minLeaderOn, &sw.termColourOn,
                     &sw.termWeightOn, &sw.termStyleOn, &sw.arrowSymbolOn, &sw.strokeSymbolOn, &sw.originSymbolOn,
                     &sw.dotSymbolOn, &sw.noteSymbolOn, &sw.textOrientOn, &sw.textJustOn, &sw.textFrameOn,
                     &sw.notesFrameOn, &sw.textMarginOn, &sw.verticalMarginOn, &sw.textLocationOn, &sw.dimFontOn,
                     &sw.dimTextColourOn, &sw.dimTextWeightOn, &sw.dimTextWidthOn, &sw.dimTextHeightOn})
    *s = 1;
}

// Used as a divisor, so it falls back to 1.0 when there is no active model or the model reports
// zero or less.
double uorsOfActiveModel() {
  DgnModelRefP model = mdlModelRef_getActive();
  double u = model ? mdlModelRef_getUorPerMaster(model) : 0.0;
  return u > 0 ? u : 1.0;
}

const char* hatchKindName(int kind) {
  switch (kind) {
    case 0: return "Hatch";
    case 1: return "Cross Hatch";
    case 2: return "Area Pattern";
    default: return "Linear Pattern";
  }
}

// The host element types each feature type accepts.
struct TypeRow {
  int featureType;
  // The list does not own its numbers. They last as long as the row initialised with them, so rows
  // belong in a static table such as the one below.
  std::initializer_list<int> types;
};
// An element type may stand in several rows; 27, for example, is accepted by linear, shape, note
// and hatch features. The table therefore cannot be read backwards to find the one feature type of
// an element.
const TypeRow kAccepted[] = {
    {FEATURE_TYPE_Cell, {2, 34, 35}},
    {FEATURE_TYPE_Linear, {3, 4, 11, 12, 16, 27}},
    {FEATURE_TYPE_Shape, {6, 14, 15, 27}},
    {FEATURE_TYPE_Text, {7, 17, 37}},
    {FEATURE_TYPE_Dimension, {33}},
    {FEATURE_TYPE_Note, {2, 3, 4, 6, 7, 11, 12, 14, 15, 16, 17, 27, 33}},
    {FEATURE_TYPE_Hatch, {2, 3, 4, 6, 11, 12, 14, 15, 16, 27}},
    {FEATURE_TYPE_3DObject, {2, 18, 19, 23, 24, 105}},
};

// Adds to the accepted types and clears none. The type Any has no row of its own and takes the
// union of the rows, while a type without a row, such as a separator, adds nothing. With
// shapesAsLinear a linear feature accepts 6, 14 and 15 besides 3, 4, 11, 12, 16 and 27.
void acceptTypes(QVLIB_SYMBOLOGYDIALOG* o, int featureType, bool shapesAsLinear) {
  for (const TypeRow& row : kAccepted) {
    if (row.featureType != featureType && featureType != FEATURE_TYPE_Any) continue;
    for (int t : row.types) o->switches.allowedElementTypes[t] = 1;
  }
  if (shapesAsLinear && (featureType == FEATURE_TYPE_Linear || featureType == FEATURE_TYPE_Any))
    for (int t : {6, 14, 15}) o->switches.allowedElementTypes[t] = 1;
}

// Rebuilds the key-in script from the options.
void rebuildScript(QVLIB_SYMBOLOGYDIALOG* o) {
  // The script is built in a buffer of its own and copied only on success. After a failure the
  // field keeps what it had, which is an empty string when the caller cleared it first.
  char script[sizeof o->keyinScript] = {};
  if (featureKeyin_getKeyinFromDialog(o, script) == 0) setText(o->keyinScript, script);
}

}  // namespace

extern "C" {

// Several feature types share a number, so the way back does not restore them: a note gives 2, and
// 2 is read as a cell. A result of 0 means that the type has no element type.
QV_EXPORT int featureDefaults_getElmTypeFromFeatureType(int featureType) {
  switch (featureType) {
    case FEATURE_TYPE_Cell:
    case FEATURE_TYPE_Note:
    case FEATURE_TYPE_Hatch: return 2;
    case FEATURE_TYPE_Linear:
    case FEATURE_TYPE_Any: return 4;
    case FEATURE_TYPE_Shape: return 6;
    case FEATURE_TYPE_Text: return 17;
    case FEATURE_TYPE_Dimension: return 33;
    case FEATURE_TYPE_3DObject: return 19;
    default: return 0;
  }
}

// The closed flag matters only for B-spline curves: a closed one is a shape unless shapes count as
// linear, and an open one is linear. Plain lines and line strings reach the default and give Any,
// so a caller that wants linear must decide that itself.
QV_EXPORT int featureDefaults_getFeatureTypeFromElmType(int elmType, bool closed, bool shapesAsLinear) {
  switch (elmType) {
    case MSELM_TYPE_CellLibraryHeader: case MSELM_TYPE_CellHeader: case MSELM_TYPE_SharedCellDefinition:
    case MSELM_TYPE_SharedCell:
      return FEATURE_TYPE_Cell;
    case MSELM_TYPE_Shape: case MSELM_TYPE_ComplexShape: case MSELM_TYPE_Ellipse:
      return shapesAsLinear ? FEATURE_TYPE_Linear : FEATURE_TYPE_Shape;
    case MSELM_TYPE_BsplineCurve: return closed && !shapesAsLinear ? FEATURE_TYPE_Shape : FEATURE_TYPE_Linear;
    case MSELM_TYPE_TextNode: case MSELM_TYPE_Text: case MSELM_TYPE_Tag: return FEATURE_TYPE_Text;
    case MSELM_TYPE_Dimension: return FEATURE_TYPE_Dimension;
    case MSELM_TYPE_Surface: case MSELM_TYPE_Solid: case MSELM_TYPE_Cone: case MSELM_TYPE_BsplineSurface:
    case MSELM_TYPE_MeshHeader:
      return FEATURE_TYPE_3DObject;
    default: return FEATURE_TYPE_Any;
  }
}

// Types accepted earlier remain accepted, because the mask is only added to. For a mask of just
// this feature type the switches have to be cleared beforehand.
QV_EXPORT int featureDefaults_setElmTypeMask(QVLIB_SYMBOLOGYDIALOG* options, int featureType, bool shapesAsLinear) {
  if (!options) return 0;
  options->featureType = featureType;
  acceptTypes(options, featureType, shapesAsLinear);
  return 0;
}

// Without takeActive, existing values are mostly kept and only empty or zero ones are filled. With
// it, the host's active values replace them. The flag setValueTests turns on tests for values the
// feature carries, and for most types it works only together with resetTests. A null feature
// returns 0 as well.
QV_EXPORT int feature_setDefaultOptions(QVLIB_SYMBOLOGYFEATURE* feature, bool setValueTests, bool nameElementType,
                                        bool resetTests, bool rebuildKeyin, bool takeActive, bool setTypeMask) {
  if (!feature) return 0;
  // Constructed before the guarded block and destroyed after it, so its lifetime covers the writes
  // to the options made there.
  featureModel::OptionsWriter writer;
  return rt::guarded<int>(0, [&] {
    QVLIB_SYMBOLOGYDIALOG* o = &feature->options;
    QVLIB_SYMBOLOGYSWITCHES& sw = o->switches;
    QVLIB_ELEMENTSYMBOLOGY& sy = o->symbology;
    const bool shapesAsLinear = gSettings.config.bCheckShapesaslinear != 0;
    double drawingScale = 1.0;
    comSymb_getActiveScale(&drawingScale, nullptr);
    const bool useScale = gSettings.tools.ToolsDrawingScale.UseScale != 0;
    DgnModelRefP model = mdlModelRef_getActive();
    const double uors = uorsOfActiveModel();
    const int type = o->featureType;

    // This also empties the accepted element types, which are part of the switches. It must come
    // before the blocks below, which only set switches, and the mask is filled again at the very
    // end.
    if (resetTests) std::memset(&sw, 0, sizeof sw);
    if (rebuildKeyin) o->keyinScript[0] = '\0';
    o->customKeyinOrder = -1;

    // A group skips the fields and tests, but still passes through the automatic name, the active
    // settings or unit scales, and the type mask after this block.
    if (!feature_isGroup(feature)) {
      // Remembers that the element type was missing, because the linear and shape placements are
      // then set even if rebuildKeyin is off.
      bool typeDefaulted = false;
      if (sy.elementType == 0) {
        sy.elementType = featureDefaults_getElmTypeFromFeatureType(type);
        typeDefaulted = true;
      }
      if (!sy.levelName[0] && model) qvLevel_getNameFromLevelCodeA(sy.levelName, 0, model, false, false);
      // Ranges start as the single value they belong to, so each source field must be filled
      // first. An empty line style, for instance, becomes "0" and then gives the style range "0",
      // and colour 3 gives the colour range "3".
      if (!o->levelRange[0]) setText(o->levelRange, sy.levelName);
      if (!sy.lineStyle[0]) setText(sy.lineStyle, "0");
      if (!o->colourRange[0]) std::snprintf(o->colourRange, sizeof o->colourRange, "%d", int(sy.colour));
      if (!o->weightRange[0]) std::snprintf(o->weightRange, sizeof o->weightRange, "%d", int(sy.weight));
      if (!o->styleRange[0]) setText(o->styleRange, sy.lineStyle);
      if (!o->textStyleRange[0]) setText(o->textStyleRange, sy.textStyleName);
      if (!o->fontRange[0]) setText(o->fontRange, sy.fontName);
      if (!o->dimStyleRange[0]) setText(o->dimStyleRange, sy.dimStyleName);
      if (!o->textWidthRange[0]) setText(o->textWidthRange, "1.0");
      if (!o->textHeightRange[0]) setText(o->textHeightRange, "1.0");
      o->rangeRegex = 0;

      // A scale of 0 means that none is set: it becomes 1 and is not tested. This switch is set
      // whatever the flags say, and it has to follow the clearing above or it would be lost.
      if (sy.dimScale == 0) {
        sy.dimScale = 1.0;
        sw.dimScaleOn = 0;
      } else {
        sw.dimScaleOn = 1;
      }

      if (resetTests) sy.tagSetCountOperator = 2;
      if (resetTests && setValueTests && type != FEATURE_TYPE_Unknown && type != FEATURE_TYPE_Separator) {
        if (gSettings.config.bCheckUserattributes && sy.attributeId != 0 && comSymb_isAttribUserDefined(sy.attributeId)) {
          sw.attributeOn = 1;
          sy.thirdPartyType = comSymb_getThirdPartyType(sy.attributeId);
          // The data test needs a length from 1 to 255. With a length of 0 or 256 only the
          // presence of the attribute is tested.
          if (sy.attributeLength >= 1 && sy.attributeLength <= 255 && sy.thirdPartyType != COMSYMB_SIG_TRIFORMA)
            sw.attributeDataOn = 1;
        }
        WChar style[80] = {};
        mdlCnv_convertMultibyteToUnicode(sy.lineStyle, -1, style, 80);
        if (useScale && qvSymb_isCustomLineStyle(style)) sw.lineStyleScaleOn = 1;
      }

      // Does nothing unless nameElementType is set. A note passes through three blocks that call
      // it, with "Text", "Dimension" and "Note", and the last call wins.
      auto elementTypeName = [&](const char* name) {
        if (nameElementType) setText(sy.elementTypeName, name);
      };
      // Converts the host's sizes from internal units to master units and takes out the drawing
      // scale. With 1000 units per master and a scale of 2, a width of 5000 becomes 2.5; without
      // drawing scale it becomes 5.
      auto textSizesFromHost = [&] {
        double w = 0, h = 0;
        ActiveParams::GetValue(w, ACTIVEPARAM_TEXTWIDTH);
        ActiveParams::GetValue(h, ACTIVEPARAM_TEXTHEIGHT);
        const double s = useScale && drawingScale > 0 ? drawingScale : 1.0;
        sy.textWidth = w / uors / s;
        sy.textHeight = h / uors / s;
      };

      // Only types with a block of their own are handled here. Text, dimension, note and hatch
      // follow as separate conditions, because a note has to run through several of them.
      switch (type) {
        case FEATURE_TYPE_Cell:
          if (resetTests) {
            if (sy.cellName[0]) sw.cellNameOn = 1;
            sw.cellKindOn = 1;
            sw.levelOn = 1;
            if (setValueTests) {
              if (sy.scale.x > 0) sw.scaleXOn = 1;
              if (sy.scale.y > 0) sw.scaleYOn = 1;
              if (sy.scale.z > 0) sw.scaleZOn = 1;
              // The lock compares X and Y only, with a tolerance: 2.0 and 2.00005 are locked
              // together, 2.0 and 2.001 are not.
              if (sy.scale.x > 0 && std::fabs(sy.scale.x - sy.scale.y) <= 0.0001) sw.scaleLock = 1;
              if (useScale) sy.cellDraftScaleMode = sy.cellScaleMode = 2;
            }
            sy.cellFlags &= ~uint32_t(0x40 | 0x80);
          }
          if (takeActive && useScale) qvSymb_applyDrawingScale(&sy, drawingScale, true, true, true);
          elementTypeName("Cell");
          break;
        case FEATURE_TYPE_Linear:
        case FEATURE_TYPE_Shape:
          if (resetTests) {
            basicTestsOn(sw);
            if (setValueTests) sw.fillOn = sw.fillColourOn = 1;
          }
          // A placement that was already chosen survives a rebuild of the script, but not a
          // defaulted element type, where the placement is set regardless.
          if (typeDefaulted || (rebuildKeyin && o->linearPlacement == 0))
            o->linearPlacement = shapesAsLinear ? 14 : 9;
          if (typeDefaulted || (rebuildKeyin && o->shapePlacement == 0)) o->shapePlacement = 6;
          elementTypeName(type == FEATURE_TYPE_Linear ? "Linear" : "Shape");
          break;
        default: break;
      }

      if (type == FEATURE_TYPE_Text || type == FEATURE_TYPE_Note) {
        if (!sy.textStyleName[0]) setText(sy.textStyleName, kStyleNone);
        if (resetTests) {
          basicTestsOn(sw);
          if (setValueTests) {
            WChar styleName[512] = {};
            mdlCnv_convertMultibyteToUnicode(sy.textStyleName, -1, styleName, 512);
            // The style is tested only if it is a real one that the model knows. An empty name was
            // replaced by the entry for no style just before, so it leaves the test off.
            if (!comSymb_textStyleIsNoneA(sy.textStyleName) && qvTextStyle_getIdByName(styleName, model, false) != 0)
              sw.textStyleOn = 1;
            sw.fontOn = 1;
            if (sy.textWidth != 0) sw.textWidthOn = 1;
            if (sy.textHeight != 0) sw.textHeightOn = 1;
            if (std::fabs(sy.textWidth - sy.textHeight) <= 0.0001) sw.scaleLock = 1;
            if (sy.lineSpacing > 0) sw.lineSpacingOn = 1;
            if (sy.slant > 0) sw.slantOn = 1;
            if (comSymb_allowColourOverride(o)) sw.textColourOn = 1;
          }
        }
        // Runs after the tests were chosen, so sizes filled in here do not switch a size test on.
        // Both sizes must be 0 to be replaced; a width of 0 with a height of 2 stays as it is.
        if ((takeActive || (sy.textWidth == 0 && sy.textHeight == 0)) && model) textSizesFromHost();
        if (takeActive) {
          sy.lineSpacingType = 3;
          double spacing = 0;
          ActiveParams::GetValue(spacing, ACTIVEPARAM_LINESPACING);
          sy.lineSpacing = spacing / uors / (useScale && drawingScale > 0 ? drawingScale : 1.0);
        }
        elementTypeName("Text");
      }

      if (type == FEATURE_TYPE_Dimension || type == FEATURE_TYPE_Note) {
        const bool valueTests = resetTests && setValueTests;
        if (!sy.dimStyleName[0]) {
          setText(sy.dimStyleName, kStyleNone);
        } else if (valueTests) {
          WChar name[128] = {};
          mdlCnv_convertMultibyteToUnicode(sy.dimStyleName, -1, name, 128);
          if (!comSymb_dimStyleIsNone(name)) sw.dimStyleOn = 1;
        }
        if (!sy.textStyleName[0]) {
          setText(sy.textStyleName, kStyleNone);
        } else if (valueTests && !comSymb_textStyleIsNoneA(sy.textStyleName)) {
          sw.textStyleOn = 1;
        }
        if (!sy.dimExtensionStyle[0]) setText(sy.dimExtensionStyle, "0");
        if (takeActive) sy.dimJustification = 2;
        if (resetTests) {
          basicTestsOn(sw);
          if (setValueTests) dimensionTestsOn(sw);
        }
        // Unlike the text sizes above, one missing size is enough to fetch both: a width of 0 with
        // a height of 2.5 replaces the pair. A size is kept when its query reports failure.
        if (takeActive || sy.dimTextWidth == 0 || sy.dimTextHeight == 0) {
          double w = 0, h = 0;
          if (qvDim_getActiveTextWidth(&w, false)) sy.dimTextWidth = w;
          if (qvDim_getActiveTextHeight(&h, false)) sy.dimTextHeight = h;
        }
        elementTypeName("Dimension");
        if (rebuildKeyin) {
          if (type == FEATURE_TYPE_Dimension) o->dimPlacement = 8;
          else o->notePlacement = 1;
        }
      }

      if (type == FEATURE_TYPE_Hatch) {
        if (resetTests) basicTestsOn(sw);
        if (takeActive || o->hatchPlacement == 0) {
          int kind = sy.hatchKind;
          // Kinds outside 1 to 3 count as 0, the plain hatch. The placement then becomes 1, 9, 17
          // or 25 for the kinds 0 to 3, so it is never 0 and a later call without takeActive skips
          // this block.
          if (kind < 1 || kind > 3) kind = 0;
          sy.hatchKind = uint8_t(kind);
          o->hatchPlacement = uint8_t(1 + 8 * kind);
          if (setValueTests) {
            // The tests follow what the kind draws: hatch lines have spacing, angle and their own
            // symbology, area patterns have spacing, angle, cell and scale, and linear patterns
            // have only cell and scale.
            if (kind == 0 || kind == 1) {
              sw.patternDeltaOn = sw.patternAngleOn = sw.hatchColourOn = sw.hatchWeightOn = sw.hatchStyleOn = 1;
            } else if (kind == 2) {
              sw.patternDeltaOn = sw.patternAngleOn = sw.patternCellOn = sw.patternScaleOn = 1;
            } else {
              sw.patternCellOn = sw.patternScaleOn = 1;
            }
          }
        }
        // Hatches keep their spacings and angles as active parameters of their own, area patterns
        // their deltas; the host's angles are radians.
        if (takeActive) {
          UInt32 flags = 0;
          ActiveParams::GetValue(flags, ACTIVEPARAM_HATCHFLAGS);
          // Only the bits inside HATCHFLAG_OPTIONS come from the host; the feature's other option
          // bits are kept.
          o->hatchOptions = uint16_t((o->hatchOptions & ~HATCHFLAG_OPTIONS) | (flags & HATCHFLAG_OPTIONS));
        }
        double spacing1 = 0, spacing2 = 0, angle1 = 0, angle2 = 0;
        // Reads the kind after it was normalised above. For an area pattern the second angle is
        // not fetched and stays 0.
        if (sy.hatchKind == 2) {
          DPoint3d delta{};
          ActiveParams::GetValue(delta, ACTIVEPARAM_PATTERNDELTA);
          spacing1 = delta.x, spacing2 = delta.y;
        } else {
          ActiveParams::GetValue(spacing1, ACTIVEPARAM_PATTERNSPACING1);
          ActiveParams::GetValue(spacing2, ACTIVEPARAM_PATTERNSPACING2);
          ActiveParams::GetValue(angle2, ACTIVEPARAM_PATTERNANGLE2);
        }
        ActiveParams::GetValue(angle1, ACTIVEPARAM_PATTERNANGLE1);
        if (takeActive || sy.hatchSpacing1 == 0) sy.hatchSpacing1 = spacing1 / uors;
        if (takeActive || sy.hatchSpacing2 == 0) sy.hatchSpacing2 = spacing2 / uors;
        // Turns radians into degrees, so pi/4 becomes 45. A stored value of 0 counts as not set
        // and is replaced by the host's value.
        if (takeActive || sy.hatchAngle1 == 0) sy.hatchAngle1 = angle1 * 180.0 / 3.14159265358979323846;
        if (takeActive || sy.hatchAngle2 == 0) sy.hatchAngle2 = angle2 * 180.0 / 3.14159265358979323846;
        // Cell name and scale are taken as a pair: a feature that already names a cell keeps its
        // own scale unless the active settings are wanted.
        if (takeActive || !sy.patternCellName[0]) {
          WString cell;
          double scale = 1.0;
          ActiveParams::GetValue(cell, ACTIVEPARAM_PATTERNCELLNAME);
          ActiveParams::GetValue(scale, ACTIVEPARAM_PATTERNSCALE);
          mdlCnv_convertUnicodeToMultibyte(cell.c_str(), -1, sy.patternCellName, int(sizeof sy.patternCellName));
          sy.patternScale = scale;
        }
        elementTypeName(hatchKindName(sy.hatchKind));
      }

      if (type == FEATURE_TYPE_Note || type == FEATURE_TYPE_3DObject || type == FEATURE_TYPE_Any) {
        if (resetTests) basicTestsOn(sw);
        elementTypeName(type == FEATURE_TYPE_Note ? "Note" : type == FEATURE_TYPE_3DObject ? "Solid" : "Any Element");
      }

      // Comes after the type blocks because the script is generated from the placements and values
      // they set.
      if (rebuildKeyin && type != FEATURE_TYPE_Unknown && type != FEATURE_TYPE_Separator) rebuildScript(o);
    }

    // The name is derived from the options, so they must be filled by now. The old name stays when
    // no name can be made.
    if ((feature->flags & FEATURE_FLAG_AutoName) && nameElementType) {
      char name[FEATUREDEFAULTS_NAME_MAX + 1] = {};
      if (featureDefaults_getNameA(feature, name, false) == 0) setText(o->name, name);
    }

    // The active settings are read after the type blocks and so have the last word, with both
    // scales put back to 1. Otherwise only missing scales are filled, and the cell scale counts as
    // missing only if its three parts are 0: (2, 0, 0) is left alone.
    if (takeActive) {
      feature_getActiveSettings(feature, sy.levelName[0] == '\0', sy.elementType);
      sy.lineStyleScale = 1.0;
      sy.scale = DPoint3d{1, 1, 1};
    } else {
      if (sy.lineStyleScale == 0) sy.lineStyleScale = 1.0;
      if (sy.scale.x == 0 && sy.scale.y == 0 && sy.scale.z == 0) sy.scale = DPoint3d{1, 1, 1};
    }

    if (setTypeMask) featureDefaults_setElmTypeMask(o, o->featureType, shapesAsLinear);
    return 0;
  });
}

// The output needs FEATUREDEFAULTS_NAME_WORK + 1 characters, although the name is shortened to a
// smaller limit, because the copy is bounded by the working size. A group gets a fixed name. For
// other features the name is written even when the returned status is not 0.
QV_EXPORT int featureDefaults_getName(QVLIB_SYMBOLOGYFEATURE* feature, WCharP out, bool full) {
  if (!feature || !out) return kError;
  return rt::guarded<int>(kError, [&] {
    if (feature_isGroup(feature)) {
      copyWide(out, featureText::kNewGroup);
      return 0;
    }
    WChar work[FEATUREDEFAULTS_NAME_WORK + 1] = {};
    int status = featureSym_getDefaultName(&feature->options, work, full, FEATUREDEFAULTS_NAME_WORK);
    qvStringTruncate_atRightSeparatorExt(work, u"", u' ', FEATUREDEFAULTS_NAME_MAX, u"'");
    copyWide(out, work);
    return status;
  });
}

// Leaves the output untouched when the wide name reports a failure. On success it writes at most
// FEATUREDEFAULTS_NAME_MAX bytes and a terminator.
QV_EXPORT int featureDefaults_getNameA(QVLIB_SYMBOLOGYFEATURE* feature, char* out, bool full) {
  if (!feature || !out) return kError;
  WChar wide[FEATUREDEFAULTS_NAME_WORK + 1] = {};
  int status = featureDefaults_getName(feature, wide, full);
  if (status != 0) return status;
  char bytes[4 * (FEATUREDEFAULTS_NAME_WORK + 1)] = {};
  mdlCnv_convertUnicodeToMultibyte(wide, -1, bytes, int(sizeof bytes));
  // At most 254 bytes, never cutting a multibyte character in two.
  size_t n = std::strlen(bytes);
  if (n > FEATUREDEFAULTS_NAME_MAX) {
    // The limit on the wide name counts characters, so its bytes can still be too many. If a
    // two-byte character occupies bytes 253 and 254, the cut at 254 falls on its second byte,
    // steps back to 253 and leaves the whole character out.
    n = FEATUREDEFAULTS_NAME_MAX;
    while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(out, bytes, n);
  out[n] = '\0';
  return status;
}

}  // extern "C"
