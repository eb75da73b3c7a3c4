// qvSymbText: the type readers for text, text nodes and tags, dimensions (type, style name and
// the dimension block from the style in force), associative hatches and patterns, and the leader
// parts of note cells; replacing and releasing tag values.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/symbology/qvSymbInternal.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dimstyle/mdlDim.h"
#include "host/pattern/mdlPattern.h"
#include "host/textelm/TextElm.h"
#include "host/textstyle/TextStyle.h"
#include "platform/rt_guard.h"
#include "qvDim/qvDim.h"
#include "qvDimStyle/qvDimStyle.h"
#include "qvParams/qvParams.h"
#include "qvStatus/qvStatus.h"
#include "qvText/qvText.h"

using qv::kError;
using namespace qvSymb;

namespace {

// Doubles as the reported name when an element or dimension has no usable style, so the text and
// dimension paths store the same wording in their style name fields.
constexpr const char* kNoStyle = "Style (none)";

// ---- text ----

void putTextCommon(QVLIB_ELEMENTSYMBOLOGY* r, TextParamWide const& params, TextSizeParam const& size,
                   RotMatrix const& rotation, DgnModelRefP model, double uors, bool node) {
  // Shared tail of readText for all three element kinds. It expects params, size and rotation
  // already extracted, and r->colour already filled, since that is the fallback for the text
  // colour. Sizes arrive in UORs and are divided by uors: with 1000 UORs per master unit a width
  // of 2500 is stored as 2.5, while textSize keeps the undivided figures.
  qvText_getFontNameFromNumA(r->fontName, params.font, model);
  r->fontType = UInt8(qvText_getFontTypeFromNum(params.font, model));
  double x, y, z;
  // The three angles are written together or not at all; a matrix that anglesOf cannot resolve
  // leaves the record's earlier angles in place.
  if (anglesOf(rotation, &x, &y, &z)) r->xAngle = x, r->yAngle = y, r->zAngle = z;
  r->textJustification = params.just;
  r->textWidth = size.width / uors;
  r->textHeight = size.height / uors;
  r->slant = degrees(params.slant);
  r->textColour = int32_t(params.colour);
  // The colour flag decides which way the value travels: when set, the text's colour also becomes
  // the element colour; when clear, the element colour replaces the text colour stored just above.
  if (params.flags & TEXTPARAM_FLAG_COLOUR) r->colour = colourOf(params.colour);
  else r->textColour = r->colour;
  // Cleared on each text read. comSymb_readLeaderFromCell works out the real value after its loop,
  // so setting it earlier would be lost here.
  r->textColourOverride = 0;
  set(r->textParams, params);
  set(r->textSize, QVLIB_TEXTSIZE{size.mode, 0, size.width, size.height});
  set(r->rotation, rotation);

  std::unique_ptr<DgnTextStyle> style;
  // Both the flag and a non-zero id are required before the file is searched, so a leftover id
  // without the flag counts as no style.
  if ((params.flags & TEXTPARAM_FLAG_STYLE) && params.textStyleId)
    style = DgnTextStyle::GetById(params.textStyleId, mdlModelRef_getDgnFile(model));
  if (style) {
    put(r->textStyleName, narrow(style->GetName()), 511);
    TextParamWide styleParams{};
    TextSizeParam styleSize{};
    uint32_t mask = 0;
    // Zero means success. If the style's parameters cannot be read, the comparison is skipped and
    // the mask stays 0, which records no overrides even though the style name is filled.
    if (comSymbMatch_getTextStyleParams(&styleParams, &styleSize, params.textStyleId, node, false, model) == 0)
      comSymbMatch_getTextStyleEqualMask(&mask, r, &styleParams, styleSize.width, styleSize.height,
                                         settings().maxErrorUors, 0, model, false);
    r->textStyleOverrides = mask;
  } else {
    put(r->textStyleName, kNoStyle);
  }
}

// Extracts by element type into local params, size and rotation, then hands them to putTextCommon.
// The locals start as zeros and an identity matrix. Any extraction failure or other element type
// returns kError before the common fields are touched, but fields set earlier in the case, such as
// the type name, stay changed.
int readText(QVLIB_ELEMENTSYMBOLOGY* r, MSElementDescrP descr, MSElementCP el, DgnModelRefP model, double uors) {
  TextParamWide params{};
  TextSizeParam size{};
  RotMatrix rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  DPoint3d origin{};
  switch (el->GetType()) {
    case MSELM_TYPE_Text: {
      put(r->elementTypeName, "Text");
      WChar text[256] = {};
      DPoint3d user{};
      if (mdlText_extractW(text, 256, &origin, &user, &rotation, &size, &params, nullptr, el) != 0) return kError;
      // Set after the extraction, which fills size, so that the textSize copied later carries mode
      // 1 for plain text.
      size.mode = 1;
      put(r->textString, narrow(text), 255);
      set(r->origin, origin);
      set(r->textOrigin, user);
      break;
    }
    case MSELM_TYPE_TextNode: {
      // Set only in this branch and not cleared in the others, so the caller must supply a record
      // in which it starts at 0.
      r->isTextNode = 1;
      put(r->elementTypeName, "Text Node");
      if (mdlTextNode_extract(&origin, &rotation, &size, &params, el) != 0) return kError;
      set(r->origin, origin);
      set(r->textOrigin, origin);
      // The sign of the spacing is dropped; only its magnitude is reported.
      double spacing = std::fabs(params.lineSpacing);
      r->lineSpacingType = int32_t((params.flags & TEXTPARAM_FLAG_SPACING_MASK) >> TEXTPARAM_FLAG_SPACING_SHIFT);
      // Type 3 spacing is kept as it stands, while the other types are distances in UORs. With
      // uors 1000, a spacing of -500 becomes 0.5 for type 0, but 1.5 under type 3 stays 1.5. Zero
      // is stored as 1 in either case.
      if (r->lineSpacingType != 3) spacing /= uors;
      r->lineSpacing = spacing == 0 ? 1 : spacing;
      // The node's strings are taken from the descriptor, not from the element header. Without a
      // descriptor the call still succeeds and textString keeps its former content.
      if (descr) {
        char strings[129] = {};
        qvText_extractStringsFromDscrA(strings, sizeof strings, descr);
        put(r->textString, strings, 128);
      }
      break;
    }
    case MSELM_TYPE_Tag: {
      DgnTagValue value;
      BoolInt displayed = 0;
      if (mdlTag_extract(nullptr, 0, nullptr, 0, &value, &displayed, &origin, &rotation, &size, &params, el) != 0)
        return kError;
      put(r->elementTypeName, displayed ? "Tag" : "Hidden Tag");
      set(r->origin, origin);
      // Only character tags supply a string. For numeric and other tag types textString is left as
      // it was.
      if (value.type == MSELM_TAG_CHARACTER) put(r->textString, narrow(value.stringValue), 255);
      break;
    }
    default:
      return kError;
  }
  putTextCommon(r, params, size, rotation, model, uors, el->GetType() == MSELM_TYPE_TextNode);
  return 0;
}

// ---- dimensions ----

struct DimTypeName {
  int type;
  const char* name;
};
// Searched by number rather than indexed, because the numbers jump from 19 to 50. A type that is
// not listed gets the plain name "Dimension" in comSymb_readDimensionTypeName, whose 64-byte
// buffer bounds the length of these names.
constexpr DimTypeName kDimNames[] = {
    {1, "Dimension size arrow"}, {2, "Dimension size stroke"}, {3, "Dimension location (single)"},
    {4, "Dimension location (stacked)"}, {5, "Angle size dimension"}, {6, "Arc size dimension"},
    {7, "Angle location dimension"}, {8, "Arc location dimension"}, {9, "Line angle dimension"},
    {10, "Axis angle dimension"}, {11, "Radial dimension"}, {12, "Diameter dimension"},
    {13, "Diameter parallel dimension"}, {14, "Diameter perpendicular dimension"}, {15, "Custom linear dimension"},
    {16, "ordinate dimension"}, {17, "Extended radius dimension"}, {18, "Extended diameter dimension"},
    {19, "Centre dimension"}, {50, "Dimension angle from X axis"}, {51, "Diameter angle from Y axis"},
    {52, "Label line dimension"}, {53, "Note dimension"},
};

// Maps the host's dimension type to the kind number handed to callers. Several listed types, such
// as 10, 15, 17, 18 and 53, share kind 10 with unknown ones, so the mapping cannot be reversed.
int dimKind(int type) {
  switch (type) {
    case 1: case 2: return 8;
    case 3: return 9;
    case 4: return 11;
    case 5: return 16;
    case 6: return 13;
    case 7: return 15;
    case 8: return 12;
    case 9: return 14;
    case 11: return 6;
    case 12: return 1;
    case 13: return 3;
    case 14: return 5;
    case 16: return 17;
    case 19: return 18;
    case 52: return 4;
    default: return 10;
  }
}

// Lets the readers below address style properties by bare number; the typed getter used with it
// must match the property's type.
DimStyleProp P(int number) { return DimStyleProp(number); }

// Typed reads that leave the field unchanged when the host cannot read the property.
bool boolProp(DimensionStyle const& s, int n, bool fallback = false) {
  // Unlike the field readers, this returns a value: a failed read gives the fallback, so with the
  // default an unreadable switch counts as off.
  bool v = fallback;
  return s.GetBooleanProp(v, P(n)) == 0 ? v : fallback;
}
template <typename T>
void intProp(DimensionStyle const& s, int n, T& field) {
  Int32 v;
  if (s.GetIntegerProp(v, P(n)) == 0) field = T(v);
}
template <typename T>
void doubleProp(DimensionStyle const& s, int n, T& field) {
  double v;
  if (s.GetDoubleProp(v, P(n)) == 0) field = v;
}
void colourProp(DimensionStyle const& s, int n, int32_t& field) {
  UInt32 v;
  if (s.GetColorProp(v, P(n)) == 0) field = colourOf(v);
}
void weightProp(DimensionStyle const& s, int n, int32_t& field) {
  UInt32 v;
  if (s.GetWeightProp(v, P(n)) == 0) field = weightOf(v);
}
template <size_t N>
void styleProp(DimensionStyle const& s, int n, char (&field)[N], DgnModelRefP model) {
  Int32 v;
  if (s.GetLineStyleProp(v, P(n)) == 0) put(field, styleText(v, model), 64);
}

// The four parts are read independently, so a symbol may end up with a new kind and its old cell
// name. Mind the argument order: type, character, font, cell. The character is cut to its low 8
// bits, so 0x141 would be stored as 0x41.
void symbolProp(DimensionStyle const& s, int typeProp, int charProp, int fontProp, int cellProp, QVLIB_DIMSYMBOL& out) {
  Int32 kind;
  if (s.GetIntegerProp(kind, P(typeProp)) == 0) out.kind = kind;
  UInt16 ch;
  if (s.GetCharProp(ch, P(charProp)) == 0) out.character = UInt8(ch);
  UInt32 font;
  if (s.GetFontProp(font, P(fontProp)) == 0) out.font = int32_t(font);
  WString cell;
  if (s.GetStringProp(cell, P(cellProp)) == 0) put(out.cellName, narrow(cell.c_str()), 511);
}

// Fills the dimension block from one style. The record must already hold dimensionType, colour,
// weight, lineStyle and the annotation scale fields, because they steer branches or serve as
// fallbacks when the style does not override them. Unreadable properties are mostly skipped rather
// than reported, and the result is 0.
int readFromDimStyle(QVLIB_ELEMENTSYMBOLOGY* r, DimensionStyle const& s, DgnModelRefP model, double uors, MSElementCP el) {
  DgnFileP file = mdlModelRef_getDgnFile(model);
  DgnModelP dgnModel = mdlModelRef_getDgnModel(model);

  // Text style by id, and the text style in force.
  Int32 styleId = 0;
  std::unique_ptr<DgnTextStyle> byId;
  // The style named here is looked up by id, while sizes, font and colour come from the text style
  // read through property 827; the two are separate reads. A missing id, an unknown id and a style
  // called "None" all report kNoStyle.
  if (s.GetIntegerProp(styleId, P(828)) == 0 && styleId) byId = DgnTextStyle::GetById(UInt32(styleId), file);
  std::string styleName = byId ? narrow(byId->GetName()) : std::string();
  put(r->textStyleName, (styleName.empty() || styleName == "None") ? kNoStyle : styleName, 511);
  DgnTextStyle inForce;
  bool haveInForce = s.GetTextStyleProp(inForce, P(827)) == 0;
  // A missing text style or a zero size becomes 1, so the effective size functions below never
  // receive a zero taken from the text style.
  double styleWidth = haveInForce && inForce.Props().width ? inForce.Props().width : 1;
  double styleHeight = haveInForce && inForce.Props().height ? inForce.Props().height : 1;

  // Type 53, the note dimension, reports no extension lines whatever the style says.
  r->dimExtensionLines = (r->dimensionType == 53) ? 0 : (boolProp(s, 211) ? 1 : 0);
  // The toolkit's effective sizes only read the style.
  DimensionStyleP readOnly = const_cast<DimensionStyleP>(&s);
  double height = qvDimStyle_getEffectiveTextHeight(readOnly, styleHeight, nullptr, el, dgnModel, 0) / uors;
  double width = qvDimStyle_getEffectiveTextWidth(readOnly, styleWidth, nullptr, el, dgnModel, 0) / uors;
  // Takes the reference's scale back out of the sizes when the setting asks for it: a height of 5
  // in a reference scaled by 2 is reported as 2.5. Width and height are divided alike, so the
  // ratio computed below is unaffected. An unreadable or non-positive scale changes nothing.
  if (settings().reportRefUnscaleDims == 2 && mdlModelRef_isReference(model)) {
    double refScale = 1;
    if (qvRefFile_getDoubleParams(&refScale, REFDOUBLE_Scale, model) == 0 && refScale > 0)
      height /= refScale, width /= refScale;
  }
  bool annotationOn = boolProp(s, 506);
  r->dimAnnotationScaleOn = annotationOn ? 1 : 0;
  doubleProp(s, 507, r->dimAnnotationScale);
  double minLeader = r->dimMinLeader;
  doubleProp(s, 715, minLeader);
  // Taken once the height is known; a zero height gives 1 to avoid dividing by zero.
  double ratio = height != 0 ? width / height : 1;
  // The style's own annotation switch wins over the record's annotation scale; with neither the
  // factor is 1. A scale of 50 turns a text height of 0.003 into 0.15. A stored scale of 0 is
  // treated as 1 so that it cannot wipe out the sizes.
  double factor = annotationOn ? r->dimAnnotationScale : (r->annotationScaleOn ? r->annotationScale : 1);
  if (factor == 0) factor = 1;
  r->dimTextHeight = height * factor;
  r->dimTextWidth = width * factor;
  r->dimMinLeader = minLeader * factor;
  doubleProp(s, 304, r->dimScale);
  intProp(s, 835, r->dimTextLocation);
  intProp(s, 837, r->dimTextFrame);
  intProp(s, 401, r->dimNotesTextFrame);
  intProp(s, 812, r->dimJustification);
  // Justification 0 is reported as 2, so readers of the record never see 0 here.
  if (r->dimJustification == 0) r->dimJustification = 2;
  r->dimTextOrientation = boolProp(s, 810) ? 2 : 0;
  doubleProp(s, 811, r->dimTextHorizMargin);
  doubleProp(s, 824, r->dimTextVertMargin);
  // Property 808 selects the dimension's own font; otherwise the font of the text style in force
  // is used. If neither can be read, dimFontName keeps its former value.
  if (boolProp(s, 808)) {
    UInt32 font;
    if (s.GetFontProp(font, P(307)) == 0) qvText_getFontNameFromNumA(r->dimFontName, font, model);
  } else if (haveInForce) {
    qvText_getFontNameFromNumA(r->dimFontName, inForce.Props().font, model);
  }
  // Property 816 plays the same part for colour: when on, property 805 supplies the text colour,
  // otherwise the text style in force does.
  if (boolProp(s, 816)) {
    colourProp(s, 805, r->dimTextColour);
  } else {
    bool styleHasColour = true;
    UInt32 styleColour = 0;
    if (haveInForce) styleColour = inForce.Props().color;
    if (!byId) {
      r->dimTextColour = styleHasColour ? colourOf(styleColour) : r->colour;
    } else if (styleHasColour || !el) {
      r->dimTextColour = colourOf(styleColour);
    } else {
      colourProp(s, 303, r->dimTextColour);
    }
  }
  // This pattern repeats for extension lines and terminators: a switch property says whether the
  // style overrides the value, and if not the element's own weight, colour or line style is
  // copied. The element's symbology must therefore be in the record before this point.
  if (boolProp(s, 818)) weightProp(s, 825, r->dimTextWeight);
  else r->dimTextWeight = r->weight;
  doubleProp(s, 206, r->dimExtensionOffset);
  doubleProp(s, 202, r->dimExtensionOverlap);
  doubleProp(s, 735, r->dimTerminatorWidth);
  doubleProp(s, 711, r->dimTerminatorHeight);
  // Read as a distance for this model and converted to master units, unlike the offsets above,
  // which are stored as the style gives them.
  double stack;
  if (s.GetDistanceProp(stack, P(317), dgnModel) == 0) r->dimStackOffset = stack / uors;
  // The minimum leader, already multiplied by the factor, is divided by width over height. With a
  // leader of 3, factor 10, width 2 and height 4 the result is 30 / 0.5 = 60. A zero ratio skips
  // the step.
  if (ratio != 0) r->dimMinLeader /= ratio;
  if (boolProp(s, 207)) colourProp(s, 201, r->dimExtensionColour);
  else r->dimExtensionColour = r->colour;
  if (boolProp(s, 209)) weightProp(s, 212, r->dimExtensionWeight);
  else r->dimExtensionWeight = r->weight;
  if (boolProp(s, 208)) styleProp(s, 205, r->dimExtensionStyle, model);
  else put(r->dimExtensionStyle, r->lineStyle, 64);
  if (boolProp(s, 725)) colourProp(s, 705, r->dimTerminatorColour);
  else r->dimTerminatorColour = r->colour;
  if (boolProp(s, 727)) weightProp(s, 734, r->dimTerminatorWeight);
  else r->dimTerminatorWeight = r->weight;
  if (boolProp(s, 726)) styleProp(s, 714, r->dimTerminatorStyle, model);
  else put(r->dimTerminatorStyle, r->lineStyle, 64);
  intProp(s, 729, r->dimArrowhead);
  intProp(s, 319, r->dimFitOption);
  symbolProp(s, 704, 702, 703, 701, r->dimArrowSymbol);
  symbolProp(s, 733, 731, 732, 730, r->dimStrokeSymbol);
  symbolProp(s, 724, 722, 723, 721, r->dimOriginSymbol);
  symbolProp(s, 709, 707, 708, 706, r->dimDotSymbol);
  symbolProp(s, 737, 739, 740, 738, r->dimNoteSymbol);
  r->dimMinLeaderOn = boolProp(s, 323) ? 1 : 0;
  return 0;
}

// Reads type, style name and then the whole style block. The type goes into the record first
// because readFromDimStyle tests it for note dimensions. An element that is not a dimension gives
// kError with the record unchanged.
int readDimension(QVLIB_ELEMENTSYMBOLOGY* r, MSElementCP el, DgnModelRefP model) {
  int type = 0;
  char name[64];
  if (comSymb_readDimensionTypeName(&type, name, nullptr, el) != 0) return kError;
  r->dimensionType = type;
  put(r->elementTypeName, name);
  WChar styleName[128] = {};
  DgnFileP file = mdlModelRef_getDgnFile(model);
  DimensionStylePtr named;
  // An empty name is handled like a failed call. The name only labels the record; the values come
  // from the effective style fetched below.
  if (mdlDim_getDimStyleName(styleName, 128, el, model) == 0 && styleName[0]) {
    put(r->dimStyleName, narrow(styleName), 127);
    named = DimensionStyle::GetByNameInFile(styleName, file);
  } else {
    put(r->dimStyleName, kNoStyle);
  }
  // The style in force: the element's style with its overrides; without a named style the
  // file's settings (record 0) or, without those, the host's defaults (made once: building a
  // style is the dearest step of reading a dimension).
  DimensionEditHandle handle(el, model);
  DimensionStylePtr effective = DimensionHandler::GetInstance().GetDimensionStyle(handle);
  if (!effective) effective = DimensionStyle::GetById(0, file);
  static DimensionStyle const defaults;
  double uors = uorsPerMaster(model);
  int status = readFromDimStyle(r, effective ? *effective : defaults, model, uors, el);
  // These two flags describe the element's text, not its style, so they are read from the element
  // itself after the style block.
  r->dimTextEdited = qvDim_isStringEdited(el) ? 1 : 0;
  r->dimTextIsDefault = qvDim_isTextDefault(el) ? 1 : 0;
  return status;
}

// ---- hatches ----

int readHatch(QVLIB_ELEMENTSYMBOLOGY* r, MSElementCP el, DgnModelRefP model, double uors) {
  // The modifier bits say which pattern parameters are present. Only those fields are written, so
  // a consumer should test hatchPresence before trusting a hatch field; the others may hold
  // earlier values.
  PatternParams p;
  if (mdlPattern_extractAssociative(&p, 0, el) != 0) return kError;
  UInt32 bits = p.modifiers;
  r->hatchPresence = bits;
  // The order of these two lines matters, since the second overrides the first: one spacing gives
  // kind 0, two give 1, and two with a cell give 2. With neither bit set hatchKind is not changed.
  if (bits & PATTERNPARAMS_Space1) r->hatchKind = 0;
  if (bits & PATTERNPARAMS_Space2) r->hatchKind = (bits & PATTERNPARAMS_Cell) ? 2 : 1;
  if (bits & PATTERNPARAMS_Space1) r->hatchSpacing1 = p.primarySpacing / uors;
  if (bits & PATTERNPARAMS_Space2) r->hatchSpacing2 = p.secondarySpacing / uors;
  if (bits & PATTERNPARAMS_Angle1) r->hatchAngle1 = degrees(p.primaryAngle);
  if (bits & PATTERNPARAMS_Angle2) r->hatchAngle2 = degrees(p.secondaryAngle);
  if (bits & PATTERNPARAMS_Scale) r->patternScale = p.scale;
  if (bits & PATTERNPARAMS_Cell) put(r->patternCellName, narrow(p.cellName), 255);
  if (bits & PATTERNPARAMS_Style) put(r->patternStyle, styleText(p.style, model), 64);
  if (bits & PATTERNPARAMS_Weight) r->patternWeight = weightOf(p.weight);
  if (bits & PATTERNPARAMS_Color) r->patternColour = colourOf(p.colour);
  return 0;
}

// ---- leaders ----

bool isLeaderGeometry(int type) {
  // Text, text nodes and dimensions are not in this list; readLeader tests for them separately
  // because they need their own readers. A type missing from both tests is passed over.
  switch (type) {
    case 3: case 4: case 6: case 11: case 12: case 14: case 15: case 16: case 27:
      return true;
    default:
      return false;
  }
}

// Handles one component of a note. Components of no interest return 0, the same as success.
// Symbology is read for each accepted component before the text or dimension reader runs, because
// those readers fall back on the record's colour, weight and line style.
int readLeader(QVLIB_ELEMENTSYMBOLOGY* r, MSElementDescrP component, UInt32 filePos, DgnModelRefP model) {
  int type = component->el.GetType();
  bool text = type == MSELM_TYPE_Text || type == MSELM_TYPE_TextNode;
  bool dim = type == MSELM_TYPE_Dimension;
  if (!isLeaderGeometry(type) && !text && !dim) return 0;
  int32_t colour = 0, weight = 0;
  double scale = 1;
  char style[68] = {};
  comSymb_readSymbologyFromElm(&colour, r->rgb, &weight, style, nullptr, &scale, component, filePos, model);
  r->colour = colour, r->weight = weight, r->lineStyleScale = scale;
  // Copies the full 68 bytes, so the record's lineStyle field must be at least as large as the
  // local buffer.
  std::memcpy(r->lineStyle, style, sizeof style);
  if (!text && !dim) return 0;
  // The text and dimension readers name the element; the note keeps its own name.
  char name[64];
  std::memcpy(name, r->elementTypeName, sizeof name);
  int s = text ? readText(r, component, &component->el, model, uorsPerMaster(model))
               : readDimension(r, &component->el, model);
  // Restored before the status is returned, so the note's name survives a reader that set its own
  // name and then reported an error.
  std::memcpy(r->elementTypeName, name, sizeof name);
  return s;
  return 0;
}

}  // namespace

extern "C" {

// A non-positive uorPerMaster is replaced by 1, which leaves sizes in UORs instead of dividing by
// zero. The descriptor may be null; it is only needed for the strings of a text node.
QV_EXPORT int comSymb_readTextFromElm(QVLIB_ELEMENTSYMBOLOGY* record, MSElementDescrP descr, MSElementCP el, DgnModelRefP model,
                            double uorPerMaster) {
  if (!record || !el) return kError;
  double uors = uorPerMaster > 0 ? uorPerMaster : 1;
  return rt::guarded(kError, [&] { return readText(record, descr, el, model, uors); });
}

// Each output pointer may be null, so callers can ask for just the part they need, but a non-null
// name must have room for 64 characters.
QV_EXPORT int comSymb_readDimensionTypeName(int* type, char* name, int* kind, MSElementCP el) {
  if (!el || el->GetType() != MSELM_TYPE_Dimension) return kError;
  DimParam info{};
  // When the host cannot supply the parameters, the type is read straight from the element as a
  // 16-bit value at offset 108. That offset depends on the element's binary layout.
  int t = mdlDim_getParam(&info, el, 7) == 0 ? int(info.info.type) : int(dgnRecord::get<UInt16>(el, 108));
  if (type) *type = t;
  if (kind) *kind = dimKind(t);
  if (name) {
    const char* text = "Dimension";
    for (DimTypeName const& d : kDimNames)
      if (d.type == t) text = d.name;
    put(name, 64, text, 63);
  }
  return 0;
}

// The unnamed bool and property mask are accepted but have no effect: the full block is read each
// time. Callers must fill the record's type and basic symbology beforehand, as readFromDimStyle
// uses them as fallbacks.
QV_EXPORT int comSymb_readFromDimStyle(QVLIB_ELEMENTSYMBOLOGY* record, DimensionStyleP style, bool, DimStylePropMask const*,
                             DgnModelRefP model, double uorPerMaster, MSElementCP el) {
  if (!record || !style) return kError;
  double uors = uorPerMaster > 0 ? uorPerMaster : 1;
  return rt::guarded(kError, [&] { return readFromDimStyle(record, *style, model, uors, el); });
}

// Takes no unit factor, unlike the text and hatch entry points; readDimension obtains it from the
// model.
QV_EXPORT int comSymb_readDimensionFromElm(QVLIB_ELEMENTSYMBOLOGY* record, MSElementDescrP, MSElementCP el, DgnModelRefP model) {
  if (!record || !el) return kError;
  return rt::guarded(kError, [&] { return readDimension(record, el, model); });
}

QV_EXPORT int comSymb_readHatchFromElm(QVLIB_ELEMENTSYMBOLOGY* record, MSElementDescrP, MSElementCP el, DgnModelRefP model,
                             double uorPerMaster) {
  if (!record || !el) return kError;
  double uors = uorPerMaster > 0 ? uorPerMaster : 1;
  return rt::guarded(kError, [&] { return readHatch(record, el, model, uors); });
}

// Serves a caller that walks the components itself. It does not compute textColourOverride, which
// only the whole-cell version below does.
QV_EXPORT int comSymb_readLeader(QVLIB_ELEMENTSYMBOLOGY* record, MSElementDescrP, MSElementDescrP component, UInt32 filePos,
                       DgnModelRefP model) {
  if (!record || !component) return kError;
  return rt::guarded(kError, [&] { return readLeader(record, component, filePos, model); });
}

QV_EXPORT int comSymb_readLeaderFromCell(QVLIB_ELEMENTSYMBOLOGY* record, MSElementDescrP descr, MSElementCP, UInt32 filePos,
                               DgnModelRefP model) {
  if (!record || !descr) return kError;
  return rt::guarded(kError, [&] {
    // Visits the cell's direct children only. Results accumulate in one record, so a later
    // component overwrites the colour and weight of an earlier one. A child's error status is
    // ignored and the walk goes on; an empty cell also returns 0.
    for (MSElementDescrP c = descr->h.firstElem; c; c = c->h.next) readLeader(record, c, filePos, model);
    // Must follow the loop, as readText resets the flag and later components may change the
    // colour. Text of colour 5 followed by a line of colour 3 gives 1; equal colours give 0.
    record->textColourOverride = record->colour != record->textColour ? 1 : 0;
    return 0;
  });
}

// The value is reset before the new type is set, so nothing of a former string or number remains
// beside it. The target must be a constructed DgnTagValue, because it is assigned to rather than
// built in place.
QV_EXPORT int comSymb_setTagValueFromInt(DgnTagValue* value, int number) {
  if (!value) return kError;
  *value = DgnTagValue{};
  value->type = MSELM_TAG_LONG;
  value->longValue = number;
  return 0;
}

QV_EXPORT int comSymb_setTagValueFromDouble(DgnTagValue* value, double number) {
  if (!value) return kError;
  *value = DgnTagValue{};
  value->type = MSELM_TAG_DOUBLE;
  value->doubleValue = number;
  return 0;
}

// Resets the contents but does not free the structure itself, which stays with the caller. Null is
// accepted, and a second call merely resets an already empty value.
QV_EXPORT void comSymb_destroyTagValue(DgnTagValue* value) {
  if (value) *value = DgnTagValue{};
}

}  // extern "C"
