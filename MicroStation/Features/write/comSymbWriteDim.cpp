// comSymbWriteDim: a dimension written to a Dimension or Note feature is rebuilt from a style
// (the feature's named style, else the element's own) with the feature's switched-on dimension
// properties set as overrides, then applied to a copy of the element that replaces it. Relies
// on the host's dimension styles and element handles (write-through off: only the copy
// changes). The "Dimension Scale" answer is remembered until the plug-in unloads.
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <string>

#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/Features/write/comSymbWrite.h"
#include "MicroStation/Features/write/comSymbWriteInternal.h"
#include "MicroStation/Features/tree/featurePrompt.h"
#include "MicroStation/Features/symbology/qvSymbInternal.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlLineStyle.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dimstyle/DimensionStyle.h"
#include "host/dimstyle/mdlDim.h"
#include "host/textstyle/TextStyle.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvMSWChar.h"
#include "qvText/qvText.h"

using qv::kError;
using namespace qvSymb;
using namespace comSymbWrite;
using P = DimStyleProp;

namespace {


// The three styles one write works with. The target is the style being edited; the other two are
// read to decide overrides and to keep element values, and either may be null. Nothing here owns a
// style: the shared pointers in comSymb_writeDimByDimStyle must outlive it.
struct Styles {
  DimensionStyle& target;
  DimensionStyle const* oldNamed;
  DimensionStyle const* element;
  DgnModelRefP model;
};

// The values of one switched-on property: how it is set and what decides its override.
enum class Kind { Distance, Double, Integer, Bool, Colour, Weight, LineStyle, Font };

// A property's value as a number through its typed getter (0 when unset).
template <typename T, typename... Extra>
double read(DimensionStyle const& style, int (DimensionStyle::*get)(T&, P, Extra...) const, P prop, Extra... extra) {
  T v{};
  (style.*get)(v, prop, extra...);
  return double(v);
}

// Must stay in step with setNumber: a kind read here through one getter has to be written there
// through the matching setter, or the override comparison in writeProperties would compare
// different things. A new Kind needs a case in both.
double number(Styles const& s, DimensionStyle const& style, P prop, Kind kind) {
  switch (kind) {
    case Kind::Distance: return read(style, &DimensionStyle::GetDistanceProp, prop, mdlModelRef_getDgnModel(s.model));
    case Kind::Double: return read(style, &DimensionStyle::GetDoubleProp, prop);
    case Kind::Colour: return read(style, &DimensionStyle::GetColorProp, prop);
    case Kind::Weight: return read(style, &DimensionStyle::GetWeightProp, prop);
    case Kind::LineStyle: return read(style, &DimensionStyle::GetLineStyleProp, prop);
    case Kind::Font: return read(style, &DimensionStyle::GetFontProp, prop);
    case Kind::Bool: return read(style, &DimensionStyle::GetBooleanProp, prop);
    case Kind::Integer: return read(style, &DimensionStyle::GetIntegerProp, prop);
  }
  return 0;
}

// Converts the double back to the type the setter takes. The rows cast colours to UInt32 before
// widening them, so a stored -1 arrives as 4294967295 and converts back cleanly; a negative double
// would have no defined conversion to UInt32.
void setNumber(Styles const& s, P prop, Kind kind, double v) {
  DimensionStyle& t = s.target;
  switch (kind) {
    case Kind::Distance: t.SetDistanceProp(v, prop, mdlModelRef_getDgnModel(s.model)); break;
    case Kind::Double: t.SetDoubleProp(v, prop); break;
    case Kind::Colour: t.SetColorProp(UInt32(v), prop); break;
    case Kind::Weight: t.SetWeightProp(UInt32(v), prop); break;
    case Kind::LineStyle: t.SetLineStyleProp(Int32(v), prop); break;
    case Kind::Font: t.SetFontProp(UInt32(v), prop); break;
    case Kind::Bool: t.SetBooleanProp(v != 0, prop); break;
    case Kind::Integer: t.SetIntegerProp(Int32(v), prop); break;
  }
}

Int32 styleNumber(const char* name, DgnModelRefP model) {
  return mdlLineStyle_numberFromName(widen(name).c_str(), model, true);
}

// The dimension scale of the new dimension from the element style's scale; false when the
// user cancelled the question.
bool dimensionScale(double s, QVLIB_SYMBOLOGYWRITE* c, double* out) {
  // The remembered answers are shared by later calls, so the result for one dimension can depend
  // on an earlier one. With the box ticked for a scale of 2, a later scale of 5 becomes 5 when
  // silent, but 2 when neither interactive nor silent.
  auto& remembered = comSymbWrite::answers();
  // A scale of 1 needs no decision, so it returns before the remembered scale is touched; an
  // earlier answer survives any number of such dimensions.
  if (s == 1) {
    *out = 1;
    return true;
  }
  if (c->interactive) {
    // The checkbox opens as it was last left. Cancelling returns before anything is stored, so the
    // previous answer stays in force.
    int toggle = remembered.dimScaleApply;
    WChar text[512];
    qvMSWChar_swprintf(text, 512, u"%s\n\n%s: %lf", symbText::kWriteDimScaleQuestion,
                       symbText::kWriteDimScaleField, s);
    if (featurePrompt_okCancelToggle(DIALOGID_MsgBoxOKCancel, symbText::kWriteDimScaleTitle, text,
                                     symbText::kWriteDimScaleApply, &toggle) != ACTIONBUTTON_OK)
      return false;
    remembered.dimScaleApply = toggle != 0;
    *out = toggle ? std::fabs(s) : 1;
  } else if (c->silent && remembered.dimScaleApply) {
    *out = s;
  } else {
    *out = remembered.dimScaleApply ? remembered.dimScale : 1;
  }
  // Stored in the silent and interactive cases too, so the scale reused by the last branch is the
  // one most recently chosen, including a 1 from an unticked box.
  remembered.dimScale = *out;
  return true;
}

// Sets the feature's switched-on properties into the target style; 0 or 32768 with the error text.
int writeProperties(Styles const& st, QVLIB_SYMBOLOGYDIALOG* o, QVLIB_SYMBOLOGYWRITE* c, std::u16string* error) {
  WChar buffer[1024];
  // The error text starts out as the internal error message, so a failing path that sets no text
  // of its own still reports something. It is cleared at the end when the result is 0.
  qvMSWChar_swprintf(buffer, 1024, symbText::kWriteInternalError, 147);
  *error = buffer;
  QVLIB_SYMBOLOGYSWITCHES const& sw = o->switches;
  // A non-const reference: the annotation scale fields are written back into the feature's
  // symbology further down, so the caller's dialog data changes during a write.
  QVLIB_ELEMENTSYMBOLOGY& f = o->symbology;
  QVLIB_ELEMENTSYMBOLOGY const& e = *c->elementSymbology;
  DgnModelRefP model = st.model;
  DimensionStyle& t = st.target;
  // The text height and width rows multiply by this, turning master units into the units of
  // position that the distance properties are set in.
  double uors = uorsPerMaster(model);
  double errScale = featureServices_errorScale(model);
  int result = 0;
  // Turns a "none" style name into an empty name in the target.
  if (on(sw.dimStyleOn)) {
    std::u16string name = widen(f.dimStyleName);
    t.SetStringProp(comSymb_dimStyleIsNone(name.c_str()) ? u"" : name.c_str(), P::General_DimStyleName_MSWCHAR);
  }
  if (on(sw.textStyleOn)) {
    // "None" clears both the text style held in the dimension style and its ID, so no earlier
    // style remains referenced.
    if (comSymb_textStyleIsNoneA(f.textStyleName)) {
      t.SetTextStyleProp(DgnTextStyle(), P::Text_TextStyle_TEXTSTYLE);
      t.SetIntegerProp(0, P::Text_TextStyleID_INTEGER);
    } else {
      UInt32 id = DgnTextStyle::GetIdByName(widen(f.textStyleName).c_str(), mdlModelRef_getDgnFile(model));
      // An ID of 0 means the file has no text style of that name. The failure is recorded but the
      // function carries on, so the remaining properties are still set and the scale question may
      // still appear; the caller then drops the target because the result is not 0.
      if (!id) {
        qvMSWChar_swprintf(buffer, 1024, symbText::kWriteDimTextStyle, widen(f.textStyleName).c_str(),
                           widen(o->name).c_str());
        *error = buffer;
        result = kError;
      } else {
        t.SetIntegerProp(Int32(id), P::Text_TextStyleID_INTEGER);
      }
    }
  }
  // Sizes scaled by the annotation scale in force.
  bool useStyleScale = false;
  double styleScale = 1;
  // Read from the target now, because the block that keeps element values overwrites both
  // properties later and still needs these originals.
  t.GetBooleanProp(useStyleScale, P::Placement_UseStyleAnnotationScale_BOOLINT);
  t.GetDoubleProp(styleScale, P::Placement_AnnotationScale_DOUBLE);
  f.dimAnnotationScaleOn = useStyleScale;
  f.dimAnnotationScale = styleScale;
  double height = f.dimTextHeight, width = f.dimTextWidth, minLeader = f.dimMinLeader;
  double divide = 0;
  // Chooses the divisor. A style that uses its own annotation scale supplies it; otherwise the
  // element's scale counts, provided the feature or the element has annotation scaling on. A scale
  // of 0 or less leaves divide at 0, and the sizes then stay as entered.
  if (!useStyleScale) {
    f.dimAnnotationScale = e.dimAnnotationScale;
    if ((f.annotationScaleOn || e.dimAnnotationScaleOn) && f.dimAnnotationScale > 0) divide = f.dimAnnotationScale;
  } else if (styleScale > 0) {
    divide = styleScale;
  }
  // The style holds sizes before annotation scaling. A text height of 3 at scale 50 becomes 0.06,
  // and with 1000 units per master unit the row below stores 60.
  if (divide > 0) height /= divide, width /= divide, minLeader /= divide;

  using S = QVLIB_SYMBOLOGYSWITCHES;
  // The override of a row is compared with the target style (T) or the element style (E).
  enum Against { None, T, E, Always };
  // One table row: the switch that enables it, the property with its kind and new value, and the
  // flag that marks it as an override. When set is false the row is skipped even if its switch is
  // on. P(0) fills the override slot of rows marked None, where it is not used.
  struct Entry {
    int32_t S::*sw;
    P prop;
    Kind kind;
    double value;
    bool set;
    P override;
    Against against;
  };
  // A lookup result of 0 means the font was found. With an empty or unknown font name, fontFound
  // stays false, the font row is skipped and the target keeps its font without an error.
  bool fontFound = false;
  UInt32 font = 0;
  if (f.dimFontName[0])
    fontFound = qvText_getFontNumFromNameAndModel(&font, widen(f.dimFontName).c_str(), -1, model, false, false) == 0;
  // Values are computed here for the current call, before any row is applied, so the table cannot
  // be static. This includes rows whose switch is off; their line style names are looked up as
  // well.
  Entry const rows[] = {
      {&S::dimTextHeightOn, P::Text_Height_DISTANCE, Kind::Distance, height * uors, true, P::Text_OverrideHeight_BOOLINT, T},
      {&S::dimTextWidthOn, P::Text_Width_DISTANCE, Kind::Distance, width * uors, true, P::Text_OverrideWidth_BOOLINT, T},
      {&S::textFrameOn, P::Text_FrameType_INTEGER, Kind::Integer, double(f.dimTextFrame), true, P(0), None},
      {&S::notesFrameOn, P::MLNote_FrameType_INTEGER, Kind::Integer, double(f.dimNotesTextFrame), true, P(0), None},
      {&S::textJustOn, P::Text_Justification_INTEGER, Kind::Integer, double(f.dimJustification), true, P(0), None},
      {&S::textOrientOn, P::Text_Horizontal_BOOLINT, Kind::Bool, double(f.dimTextOrientation != 0), true, P(0), None},
      {&S::textLocationOn, P::Text_Location_INTEGER, Kind::Integer, double(f.dimTextLocation), true, P(0), None},
      {&S::textMarginOn, P::Text_HorizontalMargin_DOUBLE, Kind::Double, f.dimTextHorizMargin, true, P(0), None},
      {&S::verticalMarginOn, P::Text_VerticalMargin_DOUBLE, Kind::Double, f.dimTextVertMargin, true, P(0), None},
      {&S::dimFontOn, P::General_Font_FONT, Kind::Font, double(font), fontFound, P::Text_Font_BOOLINT, T},
      {&S::dimTextColourOn, P::Text_Color_COLOR, Kind::Colour, double(UInt32(f.dimTextColour)), true,
       P::Text_OverrideColor_BOOLINT, Always},
      {&S::dimTextWeightOn, P::Text_Weight_WEIGHT, Kind::Weight, double(f.dimTextWeight), true,
       P::Text_OverrideWeight_BOOLINT, E},
      {&S::extensionLinesOn, P::ExtensionLine_ShowAny_BOOLINT, Kind::Bool, double(f.dimExtensionLines), true, P(0), None},
      {&S::extensionOffsetOn, P::ExtensionLine_Offset_DOUBLE, Kind::Double, f.dimExtensionOffset, true, P(0), None},
      {&S::extensionExtentOn, P::ExtensionLine_Extend_DOUBLE, Kind::Double, f.dimExtensionOverlap, true, P(0), None},
      {&S::minLeaderOn, P::Terminator_MinLeader_DOUBLE, Kind::Double, minLeader, true, P(0), None},
      {&S::termWidthOn, P::Terminator_Width_DOUBLE, Kind::Double, f.dimTerminatorWidth, true, P(0), None},
      {&S::termHeightOn, P::Terminator_Height_DOUBLE, Kind::Double, f.dimTerminatorHeight, true, P(0), None},
      {&S::stackOffsetOn, P::General_StackOffset_DISTANCE, Kind::Distance, f.dimStackOffset, true, P(0), None},
      {&S::extensionColourOn, P::ExtensionLine_Color_COLOR, Kind::Colour, double(UInt32(f.dimExtensionColour)), true,
       P::ExtensionLine_OverrideColor_BOOLINT, E},
      {&S::extensionWeightOn, P::ExtensionLine_Weight_WEIGHT, Kind::Weight, double(f.dimExtensionWeight), true,
       P::ExtensionLine_OverrideWeight_BOOLINT, T},
      {&S::extensionStyleOn, P::ExtensionLine_LineStyle_LINESTYLE, Kind::LineStyle,
       double(styleNumber(f.dimExtensionStyle, model)), true, P::ExtensionLine_OverrideLineStyle_BOOLINT, T},
      {&S::termColourOn, P::Terminator_Color_COLOR, Kind::Colour, double(UInt32(f.dimTerminatorColour)), true,
       P::Terminator_OverrideColor_BOOLINT, E},
      {&S::termOrientOn, P::General_FitOption_INTEGER, Kind::Integer, double(f.dimFitOption), true, P(0), None},
      {&S::headOrientOn, P::Terminator_Arrowhead_INTEGER, Kind::Integer, double(f.dimArrowhead), true, P(0), None},
  };
  for (Entry const& r : rows) {
    if (!on(sw.*r.sw) || !r.set) continue;
    // The old value has to be read before setNumber, since for T rows both work on the same style
    // and a later read would compare the new value with itself. E rows use 0 as the baseline when
    // the element has no style.
    double before = r.against == T ? number(st, t, r.prop, r.kind)
                    : r.against == E && st.element ? number(st, *st.element, r.prop, r.kind) : 0;
    setNumber(st, r.prop, r.kind, r.value);
    // Beyond this point the row carries an override flag. Without an old named style, same is
    // false and the flag is set even for equal values. With one, an error scale of 0.001 and a new
    // height of 60 accept a difference of up to 0.06; a new height of 0 matches only an exact 0.
    if (r.against == None) continue;
    // Distances compare within the error scale times the value.
    bool same = st.oldNamed && r.against != Always &&
                (r.kind == Kind::Distance ? std::fabs(before - r.value) <= errScale * std::fabs(r.value)
                                          : before == r.value);
    t.SetBooleanProp(!same, r.override);
  }
  // Terminator weight and style: overridden when they differ from the line's own.
  if (on(sw.termWeightOn)) {
    t.SetWeightProp(UInt32(f.dimTerminatorWeight), P::Terminator_Weight_WEIGHT);
    // The comparison uses the weight the line will have after the write. If the feature sets line
    // weight 2 on an element of weight 5, a terminator weight of 2 needs no override, while 5
    // does.
    int32_t line = on(sw.weightOn) ? f.weight : e.weight;
    t.SetBooleanProp(f.dimTerminatorWeight != line, P::Terminator_OverrideWeight_BOOLINT);
  }
  if (on(sw.termStyleOn)) {
    t.SetLineStyleProp(styleNumber(f.dimTerminatorStyle, model), P::Terminator_LineStyle_LINESTYLE);
    // Same rule for the line style, but compared by name and case-sensitively, not by the number
    // just set.
    const char* line = on(sw.styleOn) ? f.lineStyle : e.lineStyle;
    t.SetBooleanProp(std::strcmp(f.dimTerminatorStyle, line) != 0, P::Terminator_OverrideLineStyle_BOOLINT);
  }
  // Terminator symbols.
  struct Symbol {
    int32_t S::*sw;
    QVLIB_DIMSYMBOL QVLIB_ELEMENTSYMBOLOGY::*symbol;
    P type, character, font, cell;
  };
  static Symbol const kSymbols[] = {
      {&S::arrowSymbolOn, &QVLIB_ELEMENTSYMBOLOGY::dimArrowSymbol, P::Terminator_ArrowType_INTEGER,
       P::Terminator_ArrowChar_CHAR, P::Terminator_ArrowFont_FONT, P::Terminator_ArrowCellName_MSWCHAR},
      {&S::strokeSymbolOn, &QVLIB_ELEMENTSYMBOLOGY::dimStrokeSymbol, P::Terminator_StrokeType_INTEGER,
       P::Terminator_StrokeChar_CHAR, P::Terminator_StrokeFont_FONT, P::Terminator_StrokeCellName_MSWCHAR},
      {&S::originSymbolOn, &QVLIB_ELEMENTSYMBOLOGY::dimOriginSymbol, P::Terminator_OriginType_INTEGER,
       P::Terminator_OriginChar_CHAR, P::Terminator_OriginFont_FONT, P::Terminator_OriginCellName_MSWCHAR},
      {&S::dotSymbolOn, &QVLIB_ELEMENTSYMBOLOGY::dimDotSymbol, P::Terminator_DotType_INTEGER,
       P::Terminator_DotChar_CHAR, P::Terminator_DotFont_FONT, P::Terminator_DotCellName_MSWCHAR},
      {&S::noteSymbolOn, &QVLIB_ELEMENTSYMBOLOGY::dimNoteSymbol, P::Terminator_NoteType_INTEGER,
       P::Terminator_NoteChar_CHAR, P::Terminator_NoteFont_FONT, P::Terminator_NoteCellName_MSWCHAR},
  };
  bool anySymbol = false;
  for (Symbol const& s : kSymbols) {
    if (!on(sw.*s.sw)) continue;
    anySymbol = true;
    QVLIB_DIMSYMBOL symbol;
    std::memcpy(&symbol, &(f.*s.symbol), sizeof symbol);
    t.SetIntegerProp(symbol.kind, s.type);
    // Kind 1 is a font character and kind 2 a cell. Only the parts belonging to the kind are
    // written; any other kind writes just the type, and the target keeps its previous character,
    // font and cell name.
    if (symbol.kind == 1) {
      t.SetCharProp(symbol.character, s.character);
      t.SetFontProp(UInt32(symbol.font), s.font);
    } else if (symbol.kind == 2) {
      t.SetStringProp(widen(symbol.cellName).c_str(), s.cell);
    }
  }
  // One flag covers all the symbols, so it is written once after the loop, and left alone when no
  // symbol was switched on.
  if (anySymbol) t.SetBooleanProp(f.dimTerminatorCellScale != 0, P::Terminator_UniformCellScale_BOOLINT);
  // Values kept from the element style.
  if (DimensionStyle const* el = st.element) {
    double annotation = 1;
    bool b = false;
    // This tests the feature's switch, not the field of the same name in the symbology that was
    // overwritten above. Switch off keeps the element's scale; switch on takes the target's
    // original scale if the style uses its own, else the model's effective scale.
    if (!on(sw.dimAnnotationScaleOn)) {
      el->GetDoubleProp(annotation, P::Placement_AnnotationScale_DOUBLE);
    } else if (useStyleScale) {
      annotation = styleScale;
    } else {
      mdlModelRef_getEffectiveAnnotationScale(model, &annotation);
    }
    t.SetDoubleProp(annotation, P::Placement_AnnotationScale_DOUBLE);
    el->GetBooleanProp(b, P::Placement_UseStyleAnnotationScale_BOOLINT);
    t.SetBooleanProp(on(sw.dimAnnotationScaleOn) ? true : b, P::Placement_UseStyleAnnotationScale_BOOLINT);
    el->GetBooleanProp(b, P::Value_UseWorkingUnits_BOOLINT);
    t.SetBooleanProp(b, P::Value_UseWorkingUnits_BOOLINT);
    // Explicit units matter only when working units are not used. They are copied only if the read
    // succeeds, so zeroed definitions do not reach the target.
    if (!b) {
      UnitDefinition master{}, sub{};
      if (el->GetUnitsProp(master, sub, P::Value_Unit_UNITS) == 0) t.SetUnitsProp(master, sub, P::Value_Unit_UNITS);
    }
    el->GetBooleanProp(b, P::Placement_UseReferenceScale_BOOLINT);
    t.SetBooleanProp(b, P::Placement_UseReferenceScale_BOOLINT);
    el->GetBooleanProp(b, P::ExtensionLine_ShowAny_BOOLINT);
    t.SetBooleanProp(b, P::ExtensionLine_ShowAny_BOOLINT);
    Int32 alignment = 0;
    el->GetIntegerProp(alignment, P::General_Alignment_INTEGER);
    t.SetIntegerProp(alignment, P::General_Alignment_INTEGER);
    double s = 1, chosen = 1;
    el->GetDoubleProp(s, P::General_DimensionScale_DOUBLE);
    // Cancelling here fails the whole write. The target may already be changed, but it has not
    // been applied to the element yet.
    if (!dimensionScale(s, c, &chosen)) {
      *error = symbText::kWriteAborted;
      return kError;
    }
    t.SetDoubleProp(chosen, P::General_DimensionScale_DOUBLE);
    el->GetBooleanProp(b, P::General_UseMinLeader_BOOLINT);
    t.SetBooleanProp(b, P::General_UseMinLeader_BOOLINT);
  }
  // A missing text style leaves its message in place, because the result is then not 0.
  if (result == 0) error->clear();
  return result;
}

}  // namespace

extern "C" {

// The arguments after newDescr must be the dialog, the model and the write context, in that order
// and with exactly those pointer types; the compiler cannot check them. Returns 0 with *newDescr
// set, or kError with *newDescr untouched.
QV_EXPORT int comSymb_writeDimByDimStyle(MSElementP el, MSElementDescrP descr, MSElementDescrH newDescr, ...) {
  va_list args;
  va_start(args, newDescr);
  auto* o = va_arg(args, QVLIB_SYMBOLOGYDIALOG*);
  auto model = va_arg(args, DgnModelRefP);
  auto* c = va_arg(args, QVLIB_SYMBOLOGYWRITE*);
  va_end(args);
  return rt::guarded(kError, [&]() -> int {
    if (!el || !descr || !newDescr || !o || !c || !c->elementSymbology) return kError;
    MSElementDescrP copy = nullptr;
    int dup = duplicateAlone(&copy, descr);
    if (dup != 0 || !copy) return kError;
    // Puts the contents of el into the copy, so the edit starts from the element as passed in and
    // not from the one stored in descr.
    std::memcpy(&copy->el, el, size_t(mdlElement_size(el)));
    DimensionEditHandle eh(copy, true, model);
    eh.SetWriteThrough(false);
    IDimensionQuery* query = eh.GetHandler().GetDimensionQuery();
    IDimensionEdit* edit = eh.GetHandler().GetDimensionEdit();
    if (!query || !edit) return kError;
    DimensionStylePtr elementStyle = query->GetDimensionStyle(eh);
    DgnFileP file = mdlModelRef_getDgnFile(model);
    DimensionStylePtr target, oldNamed;
    // With a defined feature style, the target comes from the file by name, and the element's
    // current named style becomes the comparison base. oldNamed stays null if the element has no
    // named style or the file lacks it.
    if (comSymb_isDimStyleDefined(o)) {
      WChar name[512] = {};
      if (mdlDim_getDimStyleName(name, 512, el, model) == 0) oldNamed = DimensionStyle::GetByNameInFile(name, file);
      target = DimensionStyle::GetByNameInFile(widen(o->symbology.dimStyleName).c_str(), file);
      // A feature style missing from the file ends the write without a message box, unlike the
      // failures reported by writeProperties.
      if (!target) {
        c->written = 0;
        return kError;
      }
    } else {
      // Works on a copy, because writeProperties still reads the element's style for comparisons
      // and kept values while it changes the target. An element without a style starts from a
      // default one.
      target = std::make_shared<DimensionStyle>(elementStyle ? *elementStyle : DimensionStyle());
    }
    std::u16string error;
    Styles st{*target, oldNamed.get(), elementStyle.get(), model};
    if (writeProperties(st, o, c, &error) != 0) {
      c->written = 0;
      // Only interactive runs show the text, which includes the notice after a cancelled scale
      // question; other runs learn of the failure from written and the return value.
      if (c->interactive && !error.empty()) {
        c->warned = 1;
        mdlDialog_openMessageBox(DIALOGID_MsgBoxLarge, error.c_str(), MessageBoxIconType_Warning);
      }
      return kError;
    }
    // The descriptor is extracted only after the style was applied, so a failure here gives the
    // caller no half-edited element.
    if (edit->ApplyDimensionStyle(eh, *target, true) != 0) return kError;
    *newDescr = eh.ExtractElementDescr();
    return 0;
  });
}

// Maps the result to the host's modify statuses. Any failure, including a cancelled question,
// becomes NOCHANGE, so the original element stays. Elements that are not dimensions are passed
// over with REPLACE before any work is done. The final bool is ignored.
QV_EXPORT int comSymb_writeDimension(MSElementP el, MSElementDescrP descr, MSElementDescrH newDescr,
                                     uint8_t* replaced, QVLIB_SYMBOLOGYDIALOG* o, DgnModelRefP model,
                                     QVLIB_SYMBOLOGYWRITE* c, bool) {
  if (!el || !descr || !newDescr || !o || !c) return MODIFY_STATUS_NOCHANGE;
  if (el->GetType() != MSELM_TYPE_Dimension) return MODIFY_STATUS_REPLACE;
  if (comSymb_writeDimByDimStyle(el, descr, newDescr, o, model, c) != 0) return MODIFY_STATUS_NOCHANGE;
  // The flag is optional and is touched only on success, so the caller has to initialise it.
  if (replaced) *replaced = 1;
  return MODIFY_STATUS_REPLACEDSCR_ABORT;
}

}  // extern "C"
