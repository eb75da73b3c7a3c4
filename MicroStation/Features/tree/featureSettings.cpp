// featureSettings: a feature's options as the host's active settings and back (see
// featureSettings.h). Every length crosses the border through the one pair toHost / fromHost.
#include "MicroStation/Features/tree/featureSettings.h"
#include "MicroStation/Features/tree/featureServices.h"

#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "qvText/msapiText.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/tree/featureInternal.h"
#include "MicroStation/Features/tree/featureTexts.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "errorMsg/errorMsg.h"
#include "host/cell/mdlCell.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/params/ActiveParams.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvCell/qvCell.h"
#include "qvDim/qvDim.h"
#include "qvLevel/qvLevel.h"
#include "qvText/qvTextStyle.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

using featureModel::narrow;
using featureModel::widen;

namespace {

// Radians per degree. The options hold angles in degrees and the active angle settings take
// radians, so writing multiplies by this and reading divides: 90 degrees is written as about
// 1.5708.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr auto kGraphicGroup = static_cast<ActiveUInt32Params>(59);
constexpr auto kFillColour = static_cast<ActiveUInt32Params>(46);
constexpr auto kSlant = ACTIVEPARAM_TEXTSLANT;

// Units of resolution per master unit, the factor between lengths in the options and in the active
// settings. A null model or a factor that is not positive gives 1.0, so callers can divide by the
// result.
double uorsOf(DgnModelRefP model) {
  double u = model ? mdlModelRef_getUorPerMaster(model) : 0.0;
  return u > 0 ? u : 1.0;
}

// The array size is deduced from the field, so a text that is too long is cut to N - 1 characters
// and the result is always terminated. A field passed as a plain pointer will not compile here.
template <size_t N>
void setText(char (&field)[N], std::string const& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

// A style's text ("ByLevel", a number or a name) from a host style number.
std::string styleText(Int32 number) {
  // Numbers 0 to 7 are their own text, so 3 gives "3". Other numbers, negative ones included, go
  // through the symbology library as decimal text, and what it writes into name is returned.
  WChar name[80] = {};
  if (number >= 0 && number <= 7) return std::to_string(number);
  qvSymb_getStyleAsString(name, widen(std::to_string(number).c_str()).c_str());
  return narrow(name);
}

// Applies the dimension values of the options to the active dimension style.
void setDimensionValues(QVLIB_SYMBOLOGYDIALOG const* o, double sizeFactor, DgnModelRefP model) {
  // Each value is written only when its switch is on, so the rest of the active dimension style
  // stays as it was. Lengths are multiplied by sizeFactor, which is the drawing scale or 1.0;
  // colours, weights, styles and flags are not.
  QVLIB_SYMBOLOGYSWITCHES const& sw = o->switches;
  QVLIB_ELEMENTSYMBOLOGY const& sy = o->symbology;
  // Turns a style's text into the number the dimension setters take. The number starts at 0, so it
  // is defined even if the parser writes nothing.
  auto styleNumber = [](const char* text) {
    int32_t n = 0;
    qvSymb_getStyleFromString(&n, widen(text).c_str());
    return Int32(n);
  };
  if (sw.stackOffsetOn) qvDim_setActiveStackOffset(sy.dimStackOffset * sizeFactor);
  // The colour, weight, style and level switches are the general ones, so
  // featureSettings_setActive applies them twice: to the active element settings and here to the
  // dimension style.
  if (sw.colourOn) qvDim_setActiveDimColour(UInt32(sy.colour), true);
  if (sw.weightOn) qvDim_setActiveDimWeight(UInt32(sy.weight), true);
  if (sw.styleOn) qvDim_setActiveDimLineStyle(styleNumber(sy.lineStyle), true);
  if (sw.levelOn) {
    LevelId level = 0;
    // A level name that does not resolve in this model leaves the active dimension level
    // unchanged.
    if (qvLevel_getIdFromName(&level, widen(sy.levelName).c_str(), model, false, false) == 0)
      qvDim_setActiveDimLevel(level, true);
  }
  if (sw.extensionColourOn) qvDim_setActiveExtColour(UInt32(sy.dimExtensionColour), true);
  if (sw.extensionWeightOn) qvDim_setActiveExtWeight(UInt32(sy.dimExtensionWeight), true);
  if (sw.extensionStyleOn) qvDim_setActiveExtStyle(styleNumber(sy.dimExtensionStyle), true);
  if (sw.extensionLinesOn) qvDim_setActiveExtLines(sy.dimExtensionLines != 0);
  if (sw.extensionOffsetOn) qvDim_setActiveExtOffset(sy.dimExtensionOffset * sizeFactor);
  if (sw.extensionExtentOn) qvDim_setActiveExtExtent(sy.dimExtensionOverlap * sizeFactor);
  if (sw.termOrientOn) qvDim_setActiveTermTerm(static_cast<DimStyleProp_FitOptions>(sy.dimFitOption));
  if (sw.headOrientOn) qvDim_setActiveTermHead(sy.dimArrowhead);
  if (sw.termWidthOn) qvDim_setActiveTermWidth(sy.dimTerminatorWidth * sizeFactor);
  if (sw.termHeightOn) qvDim_setActiveTermHeight(sy.dimTerminatorHeight * sizeFactor);
  if (sw.minLeaderOn) qvDim_setActiveTermMinLeader(sy.dimMinLeader * sizeFactor);
  if (sw.termColourOn) qvDim_setActiveTermColour(UInt32(sy.dimTerminatorColour), true);
  if (sw.termWeightOn) qvDim_setActiveTermWeight(UInt32(sy.dimTerminatorWeight), true);
  if (sw.termStyleOn) qvDim_setActiveTermStyle(styleNumber(sy.dimTerminatorStyle), true);
  // One row ties a switch, the symbol record and its setter together through member pointers, so
  // the five terminator symbols share a single loop. A new symbol needs one more row.
  struct Symbol {
    int32_t QVLIB_SYMBOLOGYSWITCHES::*on;
    QVLIB_DIMSYMBOL QVLIB_ELEMENTSYMBOLOGY::*record;
    int (*set)(int, WCharCP, UInt32 const*, WCharCP);
  };
  static const Symbol kSymbols[] = {
      {&QVLIB_SYMBOLOGYSWITCHES::arrowSymbolOn, &QVLIB_ELEMENTSYMBOLOGY::dimArrowSymbol, qvDim_setActiveTerminatorSymbolArrow},
      {&QVLIB_SYMBOLOGYSWITCHES::strokeSymbolOn, &QVLIB_ELEMENTSYMBOLOGY::dimStrokeSymbol, qvDim_setActiveTerminatorSymbolStroke},
      {&QVLIB_SYMBOLOGYSWITCHES::originSymbolOn, &QVLIB_ELEMENTSYMBOLOGY::dimOriginSymbol, qvDim_setActiveTerminatorSymbolOrigin},
      {&QVLIB_SYMBOLOGYSWITCHES::dotSymbolOn, &QVLIB_ELEMENTSYMBOLOGY::dimDotSymbol, qvDim_setActiveTerminatorSymbolDot},
      {&QVLIB_SYMBOLOGYSWITCHES::noteSymbolOn, &QVLIB_ELEMENTSYMBOLOGY::dimNoteSymbol, qvDim_setActiveTerminatorSymbolNote},
  };
  bool anySymbol = false;
  for (Symbol const& s : kSymbols) {
    if (!(sw.*s.on)) continue;
    anySymbol = true;
    QVLIB_DIMSYMBOL symbol;
    // Copying the bytes into a local gives an aligned record to read from, whatever the alignment
    // of the field inside the symbology.
    std::memcpy(&symbol, &(sy.*s.record), sizeof symbol);
    // The setter takes a string, so the single character is given a terminating zero. A character
    // of 0 becomes an empty string.
    const WChar character[2] = {WChar(symbol.character), 0};
    const UInt32 font = UInt32(symbol.font);
    s.set(symbol.kind, character, &font, widen(symbol.cellName).c_str());
  }
  // The uniform scale is one setting shared by all the symbols, so it is written once after the
  // loop, and not at all when no symbol was switched on.
  if (anySymbol) qvDim_setActiveTerminatorSymbolUniformScale(sy.dimTerminatorCellScale != 0);
  if (sw.textOrientOn) qvDim_setActiveTextOrient(sy.dimTextOrientation);
  if (sw.textLocationOn) qvDim_setActiveTextLocation(sy.dimTextLocation);
  if (sw.textJustOn) qvDim_setActiveTextJust(sy.dimJustification);
  if (sw.textFrameOn) qvDim_setActiveTextFrame(sy.dimTextFrame);
  if (sw.notesFrameOn) qvDim_setActiveNotesTextFrame(static_cast<DimStyleProp_MLNote_FrameType>(sy.dimNotesTextFrame));
  if (sw.textMarginOn) qvDim_setActiveTextHorizontalMargin(sy.dimTextHorizMargin * sizeFactor);
  if (sw.verticalMarginOn) qvDim_setActiveTextVerticalMargin(sy.dimTextVertMargin * sizeFactor);
  const bool dimension = o->featureType == FEATURE_TYPE_Dimension;
  // A dimension feature may always set the dimension font and text size. For any other feature
  // type the comSymb_allow functions decide from the options, as they do for ordinary text.
  if (sw.dimFontOn && (dimension || comSymb_allowTextFont(o))) {
    UInt32 font = 0;
    if (comSymb_getFontFromString(&font, nullptr, widen(sy.dimFontName).c_str(), model) == 0)
      qvDim_setActiveTextFont(font, true);
  }
  if (sw.dimTextColourOn) qvDim_setActiveTextColour(UInt32(sy.dimTextColour), true);
  if (sw.dimTextWeightOn) qvDim_setActiveTextWeight(UInt32(sy.dimTextWeight), true);
  // Width and height share this test but keep separate switches, so one can be set without the
  // other. With sizeFactor 50 a width of 0.1 is passed on as 5.
  if (dimension || comSymb_allowTextSize(o)) {
    if (sw.dimTextWidthOn) qvDim_setActiveTextWidth(sy.dimTextWidth * sizeFactor, true, false);
    if (sw.dimTextHeightOn) qvDim_setActiveTextHeight(sy.dimTextHeight * sizeFactor, true, false);
  }
}

// Reads the active dimension style's values into the symbology.
void getDimensionValues(QVLIB_SYMBOLOGYDIALOG* o) {
  // Reads values whatever the switches say. Where a getter returns a flag, that flag is stored as
  // the switch, and some of these switches are given fixed values at the end.
  QVLIB_SYMBOLOGYSWITCHES& sw = o->switches;
  QVLIB_ELEMENTSYMBOLOGY& sy = o->symbology;
  sy.dimStackOffset = qvDim_getActiveStackOffset();
  UInt32 u = 0;
  Int32 i = 0;
  sw.extensionColourOn = qvDim_getActiveExtColour(&u);
  sy.dimExtensionColour = int32_t(u);
  sw.extensionWeightOn = qvDim_getActiveExtWeight(&u);
  sy.dimExtensionWeight = int32_t(u);
  sw.extensionStyleOn = qvDim_getActiveExtStyle(&i);
  setText(sy.dimExtensionStyle, styleText(i));
  qvDim_getActiveTermStyle(&i);
  setText(sy.dimTerminatorStyle, styleText(i));
  double scale = 0;
  bool scaled = false;
  // The annotation scale and its flag change only when the query succeeds with 0; otherwise the
  // values already in the symbology stay.
  if (qvDim_getActiveAnnotationScale(&scale, &scaled) == 0) {
    sy.dimAnnotationScale = scale;
    sy.dimAnnotationScaleOn = scaled ? 1 : 0;
  }
  sy.dimExtensionLines = qvDim_getActiveExtLines() ? 1 : 0;
  sy.dimExtensionOffset = qvDim_getActiveExtOffset();
  sy.dimExtensionOverlap = qvDim_getActiveExtExtent();
  sy.dimFitOption = int32_t(qvDim_getActiveTermFitOptions());
  sy.dimArrowhead = qvDim_getActiveTermHead();
  sy.dimTerminatorWidth = qvDim_getActiveTermWidth();
  sy.dimTerminatorHeight = qvDim_getActiveTermHeight();
  sy.dimMinLeader = qvDim_getActiveTermMinLeader();
  // The reading counterpart of the table in setDimensionValues. The order of the rows does not
  // matter, because each row names the record it fills.
  struct Symbol {
    QVLIB_DIMSYMBOL QVLIB_ELEMENTSYMBOLOGY::*record;
    int (*get)(int*, WCharP, UInt32*, WCharP);
  };
  static const Symbol kSymbols[] = {
      {&QVLIB_ELEMENTSYMBOLOGY::dimArrowSymbol, qvDim_getActiveTerminatorSymbolArrow},
      {&QVLIB_ELEMENTSYMBOLOGY::dimOriginSymbol, qvDim_getActiveTerminatorSymbolOrigin},
      {&QVLIB_ELEMENTSYMBOLOGY::dimStrokeSymbol, qvDim_getActiveTerminatorSymbolStroke},
      {&QVLIB_ELEMENTSYMBOLOGY::dimDotSymbol, qvDim_getActiveTerminatorSymbolDot},
      {&QVLIB_ELEMENTSYMBOLOGY::dimNoteSymbol, qvDim_getActiveTerminatorSymbolNote},
  };
  for (Symbol const& s : kSymbols) {
    int kind = 0;
    WChar character[2] = {};
    UInt32 font = 0;
    WChar cell[QVDIM_NAME_MAX] = {};
    s.get(&kind, character, &font, cell);
    // Starts from a zeroed record, so members that are not assigned below do not carry stack
    // contents into the symbology.
    QVLIB_DIMSYMBOL symbol{};
    symbol.kind = kind;
    // The record keeps the character in one byte, so only the low eight bits of the wide character
    // are stored.
    symbol.character = uint8_t(character[0]);
    symbol.font = int32_t(font);
    setText(symbol.cellName, narrow(cell));
    std::memcpy(&(sy.*s.record), &symbol, sizeof symbol);
  }
  bool uniform = false;
  qvDim_getActiveTerminatorSymbolUniformScale(&uniform);
  sy.dimTerminatorCellScale = uniform ? 1 : 0;
  sw.termColourOn = qvDim_getActiveTermColour(&u);
  sy.dimTerminatorColour = int32_t(u);
  sw.termWeightOn = qvDim_getActiveTermWeight(&u);
  sy.dimTerminatorWeight = int32_t(u);
  sy.dimTextOrientation = qvDim_getActiveTextOrient();
  sy.dimTextLocation = qvDim_getActiveTextLocation();
  sy.dimJustification = qvDim_getActiveTextJust();
  sy.dimTextFrame = qvDim_getActiveTextFrame();
  sy.dimNotesTextFrame = int32_t(qvDim_getActiveNotesTextFrame());
  sy.dimTextHorizMargin = qvDim_getActiveTextHorizontalMargin();
  sy.dimTextVertMargin = qvDim_getActiveTextVerticalMargin();
  UInt32 font = 0;
  // The font number is turned into decimal text and looked up for its name, the reverse of the
  // lookup used when setting. If there is no active font or the lookup fails, the earlier name
  // stays.
  if (qvDim_getActiveTextFont(&font)) {
    char name[sizeof sy.dimFontName] = {};
    if (comSymb_getFontFromString(nullptr, name, widen(std::to_string(font).c_str()).c_str(), mdlModelRef_getActive()) == 0)
      setText(sy.dimFontName, name);
  }
  sw.dimTextColourOn = qvDim_getActiveTextColour(&u);
  sy.dimTextColour = int32_t(u);
  sw.dimTextWeightOn = qvDim_getActiveTextWeight(&u);
  sy.dimTextWeight = int32_t(u);
  // Dimension text sizes in master units, as the defaults read them.
  double size = 0;
  sw.dimTextWidthOn = qvDim_getActiveTextWidth(&size, false);
  sy.dimTextWidth = size;
  sw.dimTextHeightOn = qvDim_getActiveTextHeight(&size, false);
  sy.dimTextHeight = size;
  // These fixed values replace the switches stored from the getters above: terminator symbology
  // off, extension symbology on. The colours, weights and styles that were read remain in the
  // symbology. This block has to stay after the reads.
  sw.termColourOn = sw.termWeightOn = sw.termStyleOn = 0;
  sw.extensionColourOn = sw.extensionWeightOn = sw.extensionStyleOn = 1;
  sw.textJustOn = 0;
}

}  // namespace

extern "C" {

// Walks the options and makes each switched-on value active: element symbology, text, cells, fill,
// dimensions, then patterns. Text, font and spacing also need the matching comSymb_allow test.
// Lengths are converted from master units, and useScale decides whether the drawing scale is
// applied on top.
QV_EXPORT int featureSettings_setActive(QVLIB_SYMBOLOGYDIALOG* options, bool useScale, double scale) {
  if (!options) return kError;
  return rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYDIALOG const* o = options;
    QVLIB_SYMBOLOGYSWITCHES const& sw = o->switches;
    // A working copy, because the cell scale may be multiplied by the drawing scale further down.
    // The caller's options are not changed.
    QVLIB_ELEMENTSYMBOLOGY sy;
    std::memcpy(&sy, &o->symbology, sizeof sy);
    DgnModelRefP model = mdlModelRef_getActive();
    const double uors = uorsOf(model);
    // Multiplies text sizes, line spacing and dimension lengths. The line style scale and the cell
    // scale have their own conditions and use scale directly.
    const double factor = useScale ? scale : 1.0;  // "scaled"
    // Each counted step overwrites status, so the return value is that of the last such step that
    // ran, and 0 when none did.
    int status = 0;

    if (sw.colourOn) status = ActiveParams::SetValue(UInt32(sy.colour), ACTIVEPARAM_COLOR);
    if (sw.weightOn) status = ActiveParams::SetValue(UInt32(sy.weight), ACTIVEPARAM_LINEWEIGHT);
    if (sw.styleOn) {
      status = featureSettings_setActiveLineStyle(sy.lineStyle);
      // Only a custom line style takes a scale; for a standard style the scale switch has no
      // effect.
      if (qvSymb_isCustomLineStyle(widen(sy.lineStyle).c_str())) {
        if (sw.lineStyleScaleOn) {
          LineStyleParams params;
          // The current parameters are read first so that the write below changes the scale and
          // its modifier bit and keeps the other line style parameters.
          ActiveParams::GetValue(params, ACTIVEPARAM_LINESTYLEPARAMS);
          // The drawing scale counts only when useScale is set and the style's own scale mode is
          // non-zero. A style scale of 2 at drawing scale 50 gives 100 then, and 2 otherwise.
          params.scale = sy.lineStyleScale * (useScale && sy.lineStyleScaleMode ? scale : 1.0);
          // The modifier bit tells whether the scale is in force, so a scale of zero or less
          // clears it. feature_getActiveSettings tests the same bit before it takes the scale.
          if (params.scale > 0) params.modifiers |= STYLEMOD_SCALE;
          else params.modifiers &= ~UInt32(STYLEMOD_SCALE);
          status = ActiveParams::SetValue(params, ACTIVEPARAM_LINESTYLEPARAMS);
        }
      }
    }
    if (sw.classOn) status = ActiveParams::SetValue(UInt32(sy.elementClass), ACTIVEPARAM_CLASS);
    if (sw.graphicGroupOn) status = ActiveParams::SetValue(UInt32(sy.graphicGroup), kGraphicGroup);
    if (sw.levelOn) {
      LevelId level = 0;
      // An unknown level name leaves both the active level and status as they were.
      if (qvLevel_getIdFromName(&level, widen(sy.levelName).c_str(), model, false, false) == 0)
        status = ActiveParams::SetValue(UInt32(level), ACTIVEPARAM_LEVEL);
    }
    if (sw.fontOn && comSymb_allowTextFont(o)) {
      UInt32 font = 0;
      if (comSymb_getFontFromString(&font, nullptr, widen(sy.fontName).c_str(), model) == 0)
        status = ActiveParams::SetValue(font, ACTIVEPARAM_FONT);
    }
    if (sw.textStyleOn) {
      const std::u16string name = widen(sy.textStyleName);
      // The dimension text style receives the name as it stands. The active text style below has a
      // separate call for the "none" name, because that name stands for no style.
      qvDim_setActiveTextStyle(name.c_str());
      status = comSymb_textStyleIsNoneA(sy.textStyleName) ? qvTextStyle_setActiveNone()
                                                          : ActiveParams::SetValue(name.c_str(), ACTIVEPARAM_TEXTSTYLENAME);
    }
    if (comSymb_allowTextSize(o)) {
      // Master units times units of resolution times drawing scale: a width of 0.1 with 1000 units
      // per master unit and scale 50 becomes 5000, or 100 without the scale.
      if (sw.textWidthOn) status = ActiveParams::SetValue(sy.textWidth * uors * factor, ACTIVEPARAM_TEXTWIDTH);
      if (sw.textHeightOn) status = ActiveParams::SetValue(sy.textHeight * uors * factor, ACTIVEPARAM_TEXTHEIGHT);
    }
    // One switch covers both the spacing distance and the spacing type, but each has its own
    // permission test, so one can be set while the other is refused. Only the distance is
    // converted and scaled.
    if (sw.lineSpacingOn && comSymb_allowTextSpacing(o))
      status = ActiveParams::SetValue(sy.lineSpacing * uors * factor, ACTIVEPARAM_LINESPACING);
    if (sw.lineSpacingOn && comSymb_allowTextSpacingType(o))
      status = msapiText_setActiveLineSpacingType(sy.lineSpacingType);
    // The slant is passed on without conversion, and feature_getActiveSettings reads it back the
    // same way.
    if (sw.slantOn && comSymb_allowTextSlant(o)) status = ActiveParams::SetValue(sy.slant, kSlant);

    if (sw.cellNameOn) {
      const std::u16string cell = widen(sy.cellName);
      // The cell is looked up before it is made active. If it is not found, the active cell stays,
      // status becomes kError and a message names the missing cell.
      if (mdlCell_findCell(cell.c_str(), nullptr, true) == 0) {
        status = ActiveParams::SetValue(cell.c_str(), ACTIVEPARAM_CELLNAME);
      } else {
        status = kError;
        errorMsg_logMessageV(DIALOGID_MsgBoxLarge, 3, true, featureText::kActiveCellNotFound, cell.c_str());
      }
    }
    if (sw.angleZOn) status = ActiveParams::SetValue(sy.zAngle * kDegree, ACTIVEPARAM_ANGLE);
    // Any one of the three scale switches is enough to apply the whole placement: cell name, angle
    // or delta, and scale. This happens even when the cell name and angle switches are off.
    if (sw.scaleXOn || sw.scaleYOn || sw.scaleZOn) {
      // comSymb_draftScaleCellByDrawingScale decides whether this cell follows the drawing scale.
      // If it does, a scale of 1, 1, 1 at drawing scale 50 becomes 50, 50, 50 in the working copy
      // only.
      if (useScale && comSymb_draftScaleCellByDrawingScale(&sy, true)) {
        DPoint3d s = sy.scale;
        s.x *= scale, s.y *= scale, s.z *= scale;
        sy.scale = s;
      }
      const std::u16string cell = widen(sy.cellName);
      const DPoint3d cellScale = sy.scale;
      // The placement chooses which set of active settings receives the cell.
      // feature_getActiveSettings switches on the same values, so a new placement has to be added
      // in both.
      switch (o->cellPlacement) {
        case 1:
          status = ActiveParams::SetValue(cell.c_str(), ACTIVEPARAM_PATTERNCELLNAME);
          // In this placement the three angle fields carry the pattern delta, so they are written
          // without the degree conversion used in the other cases.
          status = ActiveParams::SetValue(DPoint3d{sy.xAngle, sy.yAngle, sy.zAngle}, ACTIVEPARAM_PATTERNDELTA);
          for (double v : {cellScale.x, cellScale.y, cellScale.z}) status = ActiveParams::SetValue(v, ACTIVEPARAM_PATTERNSCALE);
          break;
        case 2:
          status = ActiveParams::SetValue(cell.c_str(), ACTIVEPARAM_POINTCELLNAME);
          status = ActiveParams::SetValue(cellScale, ACTIVEPARAM_SCALE);
          status = ActiveParams::SetValue(sy.zAngle * kDegree, ACTIVEPARAM_ANGLE);
          break;
        case 3:
          status = ActiveParams::SetValue(cell.c_str(), ACTIVEPARAM_LINETERMINATORNAME);
          status = ActiveParams::SetValue(sy.zAngle * kDegree, ACTIVEPARAM_ANGLE);
          for (double v : {cellScale.x, cellScale.y, cellScale.z}) status = ActiveParams::SetValue(v, ACTIVEPARAM_TERMINATORSCALE);
          break;
        default:
          status = ActiveParams::SetValue(cell.c_str(), ACTIVEPARAM_CELLNAME);
          status = ActiveParams::SetValue(cellScale, ACTIVEPARAM_SCALE);
          status = ActiveParams::SetValue(sy.zAngle * kDegree, ACTIVEPARAM_ANGLE);
          break;
      }
    }
    if (sw.cellLibraryOn) status = qvCell_attachLibraryA(nullptr, sy.cellLibrary, nullptr, false, false);
    if (sw.fillOn) status = ActiveParams::SetValue(UInt32(sy.filled), ACTIVEPARAM_FILLMODE);
    if (sw.fillColourOn) status = ActiveParams::SetValue(UInt32(sy.fillColour), kFillColour);

    // Dimension and pattern settings do not count for the status.
    if (sw.dimStyleOn && rt_stricmp(sy.dimStyleName, featureText::kStyleNoneA) != 0)
      qvDim_setDimStyleByName(widen(sy.dimStyleName).c_str());
    // Comes after the dimension style has been set by name, as do the single values below, so that
    // they are applied on top of that style.
    if (sw.dimAnnotationScaleOn) qvDim_setActiveAnnotationScale(sy.dimAnnotationScale, sy.dimAnnotationScaleOn != 0);
    // Passes the original options, not the working copy, so dimension lengths receive the drawing
    // scale exactly once, through factor.
    setDimensionValues(o, factor, model);
    // Pattern settings by hatch kind; distances and angles are never scaled.
    const int kind = sy.hatchKind;
    // Kind 0 uses one spacing, kind 1 two, and kind 2 stores both spacings as the x and y of a
    // delta. A spacing of 5 with 1000 units per master unit is written as 5000 at any drawing
    // scale.
    if (sw.patternDeltaOn) {
      if (kind == 0 || kind == 1) ActiveParams::SetValue(sy.hatchSpacing1 * uors, ACTIVEPARAM_PATTERNSPACING1);
      if (kind == 1) ActiveParams::SetValue(sy.hatchSpacing2 * uors, ACTIVEPARAM_PATTERNSPACING2);
      if (kind == 2)
        ActiveParams::SetValue(DPoint3d{sy.hatchSpacing1 * uors, sy.hatchSpacing2 * uors, 0}, ACTIVEPARAM_PATTERNDELTA);
    }
    // Kinds 0 and 2 have one angle and kind 1 has two. Kind 3 takes no angle here.
    if (sw.patternAngleOn && kind <= 2) {
      ActiveParams::SetValue(sy.hatchAngle1 * kDegree, ACTIVEPARAM_PATTERNANGLE1);
      if (kind == 1) ActiveParams::SetValue(sy.hatchAngle2 * kDegree, ACTIVEPARAM_PATTERNANGLE2);
    }
    // Only kinds 2 and 3 use a cell. An empty name is skipped, so it does not replace the active
    // pattern cell.
    if (sw.patternCellOn && (kind == 2 || kind == 3) && sy.patternCellName[0])
      ActiveParams::SetValue(widen(sy.patternCellName).c_str(), ACTIVEPARAM_PATTERNCELLNAME);
    if (sw.patternScaleOn) ActiveParams::SetValue(sy.patternScale, ACTIVEPARAM_PATTERNSCALE);
    // The drafting options no key-in carries do not count for the status either.
    featureServices_applyNonKeyinSettings(o);
    // The result of the non-key-in settings is dropped on purpose of the rule above: with no
    // service registered that call returns kError, which would otherwise make every call here look
    // failed.
    return status;
  });
}

// A custom style is made active by name, any other by number. These are two different active
// settings, and feature_getActiveSettings looks at the name first and then at the number.
QV_EXPORT int featureSettings_setActiveLineStyle(const char* style) {
  if (!style) return kError;
  return rt::guarded<int>(kError, [&] {
    const std::u16string text = widen(style);
    if (qvSymb_isCustomLineStyle(text.c_str())) return ActiveParams::SetValue(text.c_str(), ACTIVEPARAM_LINESTYLENAME);
    int32_t number = 0;
    qvSymb_getStyleFromString(&number, text.c_str());
    return ActiveParams::SetValue(Int32(number), ACTIVEPARAM_LINESTYLE);
  });
}

// Fills the feature's options from the active settings, the reverse of featureSettings_setActive.
// The caller must have set cellPlacement and the hatch kind beforehand, since they choose which
// settings are read. withSymbology adds level, colour, weight and line style, and elmType chooses
// where those come from.
QV_EXPORT int feature_getActiveSettings(QVLIB_SYMBOLOGYFEATURE* feature, bool withSymbology, int elmType) {
  if (!feature) return kError;
  // A group is left untouched, and that counts as success.
  if (feature_isGroup(feature)) return 0;
  // Declared outside the guarded body, so it lives until the function returns and spans every
  // write to the options.
  featureModel::OptionsWriter writer;
  return rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYDIALOG* o = &feature->options;
    QVLIB_SYMBOLOGYSWITCHES& sw = o->switches;
    QVLIB_ELEMENTSYMBOLOGY& sy = o->symbology;
    DgnModelRefP model = mdlModelRef_getActive();
    const double uors = uorsOf(model);

    // Kept at this level because the number is read here but needed again further down, when there
    // is no line style name.
    Int32 styleNumber = 0;
    if (withSymbology) {
      // For a dimension these four come from the active dimension style, and each getter's result
      // becomes the switch. Other elements take the values from the active element settings and
      // leave the switches alone.
      if (elmType == MSELM_TYPE_Dimension) {
        UInt32 u = 0;
        Int32 i = 0;
        sw.levelOn = qvDim_getActiveDimLevel(&u);
        qvLevel_getNameFromIdA(sy.levelName, u, model, false, false);
        sw.colourOn = qvDim_getActiveDimColour(&u);
        sy.colour = int32_t(u);
        sw.weightOn = qvDim_getActiveDimWeight(&u);
        sy.weight = int32_t(u);
        sw.styleOn = qvDim_getActiveDimLineStyle(&i);
        setText(sy.lineStyle, styleText(i));
      } else {
        UInt32 u = 0;
        ActiveParams::GetValue(u, ACTIVEPARAM_COLOR);
        sy.colour = int32_t(u);
        ActiveParams::GetValue(u, ACTIVEPARAM_LINEWEIGHT);
        sy.weight = int32_t(u);
        ActiveParams::GetValue(styleNumber, ACTIVEPARAM_LINESTYLE);
      }
    }
    LineStyleParams params;
    ActiveParams::GetValue(params, ACTIVEPARAM_LINESTYLEPARAMS);
    // Without the modifier bit no line style scale is in force, so the scale already in the
    // options stays.
    if (params.modifiers & STYLEMOD_SCALE) sy.lineStyleScale = params.scale;
    UInt32 u = 0;
    ActiveParams::GetValue(u, ACTIVEPARAM_CLASS);
    sy.elementClass = int32_t(u);
    ActiveParams::GetValue(u, kGraphicGroup);
    sy.graphicGroup = u;
    // Dimensions are left out here because their level and line style were already taken from the
    // dimension style above.
    if (withSymbology && elmType != MSELM_TYPE_Dimension) {
      ActiveParams::GetValue(u, ACTIVEPARAM_LEVEL);
      qvLevel_getNameFromIdA(sy.levelName, u, model, false, false);
      WString name;
      // A line style name wins. If it is empty or cannot be read, the number is used instead, so
      // active style 2 is stored as "2".
      if (ActiveParams::GetValue(name, ACTIVEPARAM_LINESTYLENAME) == 0 && !name.empty())
        setText(sy.lineStyle, narrow(name.c_str()));
      else
        setText(sy.lineStyle, styleText(styleNumber));
    }

    ActiveParams::GetValue(u, ACTIVEPARAM_FONT);
    char fontName[sizeof sy.fontName] = {};
    // The active setting is a font number while the options keep a name. If the lookup fails, the
    // earlier name stays.
    if (comSymb_getFontFromString(nullptr, fontName, widen(std::to_string(u).c_str()).c_str(), model) == 0)
      setText(sy.fontName, fontName);
    WString textStyle;
    ActiveParams::GetValue(textStyle, ACTIVEPARAM_TEXTSTYLENAME);
    // No active text style is stored as the "none" name instead of an empty field.
    setText(sy.textStyleName, textStyle.empty() ? std::string(featureText::kStyleNoneA) : narrow(textStyle.c_str()));
    double d = 0;
    ActiveParams::GetValue(d, ACTIVEPARAM_TEXTWIDTH);
    // Lengths come back to master units: 5000 with 1000 units per master unit gives 5. The drawing
    // scale is not considered here but in one call after the dimension values.
    sy.textWidth = d / uors;
    ActiveParams::GetValue(d, ACTIVEPARAM_TEXTHEIGHT);
    sy.textHeight = d / uors;
    ActiveParams::GetValue(d, ACTIVEPARAM_LINESPACING);
    sy.lineSpacing = d / uors;
    ActiveParams::GetValue(d, kSlant);
    sy.slant = d;
    sy.lineSpacingType = msapiText_getActiveLineSpacingType();

    WString cell;
    DPoint3d point{};
    // Must choose the same settings as the switch in featureSettings_setActive, or a cell written
    // by one would not be read back by the other.
    switch (o->cellPlacement) {
      case 1: {
        ActiveParams::GetValue(cell, ACTIVEPARAM_PATTERNCELLNAME);
        ActiveParams::GetValue(point, ACTIVEPARAM_PATTERNDELTA);
        // The pattern delta is stored in the angle fields as it is, matching the way it is
        // written.
        sy.xAngle = point.x, sy.yAngle = point.y, sy.zAngle = point.z;
        ActiveParams::GetValue(d, ACTIVEPARAM_PATTERNSCALE);
        // The setting is a single number, so it is repeated on all three axes.
        sy.scale = DPoint3d{d, d, d};
        break;
      }
      case 2:
      case 3:
      default: {
        // Placement 2 reads the point cell and 3 the line terminator; every other value, 0
        // included, reads the active cell.
        ActiveParams::GetValue(cell, o->cellPlacement == 2   ? ACTIVEPARAM_POINTCELLNAME
                                     : o->cellPlacement == 3 ? ACTIVEPARAM_LINETERMINATORNAME
                                                             : ACTIVEPARAM_CELLNAME);
        if (o->cellPlacement == 3) {
          ActiveParams::GetValue(d, ACTIVEPARAM_TERMINATORSCALE);
          sy.scale = DPoint3d{d, d, d};
        } else {
          ActiveParams::GetValue(point, ACTIVEPARAM_SCALE);
          sy.scale = point;
        }
        ActiveParams::GetValue(d, ACTIVEPARAM_ANGLE);
        // Back from radians to degrees, so 1.5708 is stored as about 90.
        sy.zAngle = d / kDegree;
        break;
      }
    }
    setText(sy.cellName, narrow(cell.c_str()));

    ActiveParams::GetValue(u, ACTIVEPARAM_FILLMODE);
    sy.filled = int32_t(u);
    // The returned status comes from this read alone; results of the other reads are not passed
    // on. feature_matchActiveSettings gives up when it is not 0.
    const int status = ActiveParams::GetValue(u, kFillColour);
    sy.fillColour = int32_t(u);

    getDimensionValues(o);

    double drawingScale = 1.0;
    comSymb_getActiveScale(&drawingScale, nullptr);
    // Runs after the text, cell and dimension values have been read and before the pattern values.
    // Pattern distances are written without the drawing scale, so they have to stay out of this
    // step.
    if (gSettings.tools.ToolsDrawingScale.UseScale) qvSymb_applyDrawingScale(&sy, drawingScale, false, true, true);

    // Pattern values by hatch kind.
    const int kind = sy.hatchKind;
    // The hatch kind is taken from the options and not read from the host. Values that the kind
    // does not use keep what they had, as the second spacing does for kind 0.
    if (kind == 0 || kind == 1) {
      ActiveParams::GetValue(d, ACTIVEPARAM_PATTERNSPACING1);
      sy.hatchSpacing1 = d / uors;
      ActiveParams::GetValue(d, ACTIVEPARAM_PATTERNANGLE1);
      sy.hatchAngle1 = d / kDegree;
    }
    if (kind == 1) {
      ActiveParams::GetValue(d, ACTIVEPARAM_PATTERNSPACING2);
      sy.hatchSpacing2 = d / uors;
      ActiveParams::GetValue(d, ACTIVEPARAM_PATTERNANGLE2);
      sy.hatchAngle2 = d / kDegree;
    }
    if (kind == 2) {
      // For kind 2 the delta's x and y are the two spacings, as written by
      // featureSettings_setActive; its z is not used.
      ActiveParams::GetValue(point, ACTIVEPARAM_PATTERNDELTA);
      sy.hatchSpacing1 = point.x / uors;
      sy.hatchSpacing2 = point.y / uors;
      ActiveParams::GetValue(d, ACTIVEPARAM_PATTERNANGLE1);
      sy.hatchAngle1 = d / kDegree;
    }
    if (kind == 2 || kind == 3) {
      ActiveParams::GetValue(d, ACTIVEPARAM_PATTERNSCALE);
      sy.patternScale = d;
      ActiveParams::GetValue(cell, ACTIVEPARAM_PATTERNCELLNAME);
      setText(sy.patternCellName, narrow(cell.c_str()));
    }

    // The script and an automatic name follow everything read, the pattern values included.
    featureKeyin_getKeyinFromDialog(o, o->keyinScript);
    // An automatic name is rebuilt from the values just read. If no name can be made, the old one
    // stays.
    if (feature->flags & FEATURE_FLAG_AutoName) {
      char name[FEATUREDEFAULTS_NAME_MAX + 1] = {};
      if (featureDefaults_getNameA(feature, name, false) == 0) setText(o->name, name);
    }
    return status;
  });
}

// Builds a temporary feature from the active settings and compares its symbology with the
// feature's options. The feature itself is not modified. A null feature, a failed allocation or a
// failed read gives false, the same answer as a mismatch.
QV_EXPORT bool feature_matchActiveSettings(QVLIB_SYMBOLOGYFEATURE* feature, MSElementDescrP element, UInt32 filePos,
                                 DgnModelRefP model, bool withAttributes, QVLIB_MISMATCHFLAGS* mismatchFlags,
                                 WCharP* mismatchList) {
  if (!feature) return false;
  return rt::guarded<bool>(false, [&] {
    // Cleared before anything can fail, so an early false does not leave flags from an earlier
    // call.
    if (mismatchFlags) std::memset(mismatchFlags, 0, sizeof *mismatchFlags);
    QVLIB_SYMBOLOGYFEATURE* temp = featureModel::newRecord(0);
    if (!temp) return false;
    // Frees the temporary record on every way out of the body, including the early returns.
    struct Free {
      QVLIB_SYMBOLOGYFEATURE* r;
      ~Free() { featureModel::freeSubtree(r); }
    } guard{temp};
    if (!model) model = mdlModelRef_getActive();
    int elmType = 0;
    // With an element, its feature type and element type steer the read, so a dimension is
    // compared with the dimension style. Without one, elmType stays 0 and the general element
    // settings are read.
    if (element) {
      temp->options.featureType = feature_getFeatureTypeByElm(element, filePos, model);
      elmType = mdlElement_getType(&element->el);
    } else {
      temp->options.featureType = feature->options.featureType;
    }
    temp->options.symbology.elementType = elmType;
    // Defaults go in first because the read below does not fill every field; what it leaves out
    // keeps its default value.
    feature_setDefaultOptions(temp, false, true, false, false, true, true);
    // Has to be copied before the read, which uses the placement to choose the cell settings.
    temp->options.cellPlacement = feature->options.cellPlacement;
    if (feature_getActiveSettings(temp, true, elmType) != 0) return false;

    // Tests the active settings cannot express are left out of the comparison.
    QVLIB_SYMBOLOGYDIALOG* options = &feature->options;
    QVLIB_SYMBOLOGYDIALOG* copy = nullptr;
    QVLIB_SYMBOLOGYSWITCHES const& fs = options->switches;
    // Only a feature that uses one of these tests needs a changed copy; otherwise its own options
    // are compared directly. The attribute tests count here only when withAttributes is set.
    const bool inexpressible = (withAttributes && (fs.attributeOn || fs.attributeDataOn)) || fs.stringOn ||
                               fs.stringCaseOn || fs.levelChecksumOn || fs.dataFieldCountOn || fs.dataFieldsOn ||
                               fs.annotationCellOn || fs.graphicGroupOn || fs.modelNameOn || fs.sizeOn ||
                               fs.sizeIsMemory || fs.tagCountOn || fs.tagSetsOn || fs.tagsOn || fs.tagSymbologyOn ||
                               fs.tagMacroOn || fs.tagValuesOn || fs.cellKindOn || fs.cellTagsOn;
    QVLIB_SYMBOLOGYFEATURE* copyRecord = nullptr;
    if (inexpressible) {
      copyRecord = featureModel::newRecord(0);
      if (!copyRecord) return false;
      // Works on a copy, so that switching tests off below does not alter the caller's feature.
      copyRecord->options = feature->options;
      copy = &copyRecord->options;
      QVLIB_SYMBOLOGYSWITCHES& cs = copy->switches;
      // Takes the switches by address so that one loop can clear them all. A cleared switch
      // removes its test from the comparison, while the value behind it stays in the copy.
      for (int32_t* s : {&cs.attributeOn, &cs.attributeDataOn, &cs.cellTagsOn, &cs.dataFieldCountOn, &cs.dataFieldsOn,
                         &cs.annotationCellOn, &cs.stringOn, &cs.stringCaseOn, &cs.libraryChecksumOn,
                         &cs.ignoreItemTypes, &cs.scaleXOn, &cs.scaleYOn, &cs.scaleZOn, &cs.levelChecksumOn,
                         &cs.graphicGroupOn, &cs.modelNameOn, &cs.sizeOn, &cs.sizeIsMemory, &cs.tagCountOn,
                         &cs.tagSetsOn, &cs.tagsOn, &cs.tagSymbologyOn, &cs.tagMacroOn, &cs.tagValuesOn,
                         &cs.cellKindOn, &cs.cellAnnotationScaleOn})
        *s = 0;
      options = copy;
    }
    // options may point into this record, so the guard keeps it alive until comSymb_match has
    // returned. The pointer is null when no copy was made, and then nothing is freed.
    struct FreeCopy {
      QVLIB_SYMBOLOGYFEATURE* r;
      ~FreeCopy() {
        if (r) featureModel::freeSubtree(r);
      }
    } copyGuard{copyRecord};

    const char* multiScales = nullptr;
    double drawingScale = 1.0;
    comSymb_getActiveScale(&drawingScale, &multiScales);
    QVLIB_ELEMENTSYMBOLOGY& sy = temp->options.symbology;
    // Without an element the settings stand for an element of the feature's own type.
    if (!element) sy.elementType = feature->options.symbology.elementType;
    // Applied only while the drawing scale setting is on. A cellScaleMode of 1 turns the fourth
    // argument off; every other mode turns it on.
    if (gSettings.tools.ToolsDrawingScale.UseScale) qvSymb_applyDrawingScale(&sy, drawingScale, true, sy.cellScaleMode != 1, false);
    // Keeps the widened text alive for the whole match call, which receives only a pointer into
    // it. With no scale list the match gets null and not an empty string.
    const std::u16string list = multiScales ? widen(multiScales) : std::u16string();
    // The tolerance comes from the global error and from the model's error scale, which is 0 when
    // no tools service is registered. mismatchList and mismatchFlags are handed straight through
    // for the match to fill.
    return comSymb_match(options, &sy, drawingScale, comSymb_getGlobalErrorUors(), featureServices_errorScale(model),
                         multiScales ? list.c_str() : nullptr, mismatchList, true, mismatchFlags, true, nullptr, model);
  });
}

}  // extern "C"
