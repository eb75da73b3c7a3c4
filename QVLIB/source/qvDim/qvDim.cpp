// qvDim: the active dimension settings and dimension elements.
//
// Each active-setting operation takes the host's active style (DimensionStyle::GetActive), returns
// its default when there is none, and otherwise reads or changes that object; the object is the
// host's active settings, so nothing is written back. The fixed statuses (32768 in every case) of
// some operations are what callers were built against; they do their work regardless.
#include "qvDim/qvDim.h"

#include "platform/rt_guard.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvDgnFile/qvDgnModel.h"
#include "qvDimStyle/qvDimStyle.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvText/qvTextStyle.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dimstyle/mdlDim.h"
#include "host/textelm/TextElm.h"
#include "platform/rt_string.h"

namespace {

using qv::kError;
using P = DimStyleProp;

// Null when the host has no active style; callers test it before use.
DimensionStylePtr active() { return DimensionStyle::GetActive(); }

// T must be the exact type the accessor takes, since member pointers do not convert: colours and
// weights go with UInt32, line styles with Int32. The accessor returns 0 on success.
template <typename T>
using Getter = int (DimensionStyle::*)(T&, DimStyleProp) const;
template <typename T>
using Setter = int (DimensionStyle::*)(T, DimStyleProp);

// A value and its override flag: the value only when asked for, the flag always.
template <typename T>
bool getPair(T* value, P prop, P flag, Getter<T> read) {
  // False means either that there is no active style or that the override is off; the caller
  // cannot tell which from the result. Without a style the value is left alone.
  DimensionStylePtr s = active();
  if (!s) return false;
  if (value) {
    // Read into a local first, so a failed read leaves the caller's value as it was.
    T v{};
    if (((*s).*read)(v, prop) == 0) *value = v;
  }
  bool on = false;
  s->GetBooleanProp(on, flag);
  return on;
}

// The value is written even when the flag is off, so turning an override off still changes the
// stored value. Statuses of the host's setters are dropped.
template <typename T>
void setPair(T value, bool on, P prop, P flag, Setter<T> write) {
  DimensionStylePtr s = active();
  if (!s) return;
  ((*s).*write)(value, prop);
  s->SetBooleanProp(on, flag);
}

template <typename T>
T getSingle(P prop, T fallback, Getter<T> read) {
  // The fallback covers both a missing style and a failed read. It is assigned again after a
  // failure in case the accessor changed v before failing.
  DimensionStylePtr s = active();
  T v = fallback;
  if (s && ((*s).*read)(v, prop) != 0) v = fallback;
  return v;
}

template <typename T>
void setSingle(T value, P prop, Setter<T> write) {
  // Without an active style the value is dropped silently.
  if (DimensionStylePtr s = active()) ((*s).*write)(value, prop);
}

// The factor between master units and UORs: multiply to go to UORs, divide to come back. With a
// factor of 1000, a stored 2500 reads as 2.5 master units.
double uors() { return qvDgnFile_getUors(); }

// Distances: the host works in UORs of the active model; callers in master units unless they
// ask for UORs.
bool getDistancePair(double* value, bool inUors, P prop, P flag) {
  DimensionStylePtr s = active();
  // Unlike getPair, a null value ends the call here with false, so the override flag cannot be
  // asked for alone.
  if (!s || !value) return false;
  double v = 0;
  if (s->GetDistanceProp(v, prop, qvDgnModel_getActive()) == 0) *value = inUors ? v : v / uors();
  bool on = false;
  s->GetBooleanProp(on, flag);
  return on;
}

void setDistancePair(double value, bool on, bool inUors, P prop, P flag) {
  DimensionStylePtr s = active();
  if (!s) return;
  // With a factor of 1000, 2.5 master units are written as 2500, and a value already in UORs goes
  // through as it is. This must stay the inverse of getDistancePair, or a value read and written
  // back would drift.
  s->SetDistanceProp(inUors ? value : value * uors(), prop, qvDgnModel_getActive());
  s->SetBooleanProp(on, flag);
}

// The four properties of one terminator symbol kind.
struct TerminatorProps {
  // The type decides which of the others count: character and font for a symbol, cellName for a
  // cell.
  P type, character, font, cellName;
};
// The initialisers follow the field order of TerminatorProps. All four fields have the same enum
// type, so a swapped pair would still compile and would read or write the wrong property.
constexpr TerminatorProps kArrow{P::Terminator_ArrowType_INTEGER, P::Terminator_ArrowChar_CHAR,
                                 P::Terminator_ArrowFont_FONT, P::Terminator_ArrowCellName_MSWCHAR};
constexpr TerminatorProps kStroke{P::Terminator_StrokeType_INTEGER, P::Terminator_StrokeChar_CHAR,
                                  P::Terminator_StrokeFont_FONT, P::Terminator_StrokeCellName_MSWCHAR};
constexpr TerminatorProps kOrigin{P::Terminator_OriginType_INTEGER, P::Terminator_OriginChar_CHAR,
                                  P::Terminator_OriginFont_FONT, P::Terminator_OriginCellName_MSWCHAR};
constexpr TerminatorProps kDot{P::Terminator_DotType_INTEGER, P::Terminator_DotChar_CHAR, P::Terminator_DotFont_FONT,
                               P::Terminator_DotCellName_MSWCHAR};
constexpr TerminatorProps kNote{P::Terminator_NoteType_INTEGER, P::Terminator_NoteChar_CHAR,
                                P::Terminator_NoteFont_FONT, P::Terminator_NoteCellName_MSWCHAR};

// The outputs are optional, and those that do not belong to the stored type are left untouched.
// Since the status is the same on success and failure, a caller should preset its variables and
// look at the type to learn which of the others were filled.
int getTerminator(TerminatorProps const& t, int* type, WCharP symbol, UInt32* font, WCharP cellName) {
  DimensionStyleP s = qvDimStyle_getActive();
  if (!s) return kError;
  Int32 kind = 0;
  s->GetIntegerProp(kind, t.type);
  if (type) *type = kind;
  if (kind == QVDIM_TERMINATOR_Symbol) {
    UInt16 c = 0;
    // The character comes back as a string of one, so the symbol buffer needs room for two WChars.
    if (symbol && s->GetCharProp(c, t.character) == 0) {
      symbol[0] = WChar(c);
      symbol[1] = 0;
    }
    if (font) s->GetFontProp(*font, t.font);
  } else if (kind == QVDIM_TERMINATOR_Cell && cellName) {
    WString name;
    // The limit is one below QVDIM_NAME_MAX, so the caller's buffer should hold QVDIM_NAME_MAX
    // characters.
    if (s->GetStringProp(name, t.cellName) == 0) qvString_copyN(cellName, name.c_str(), QVDIM_NAME_MAX - 1);
  }
  return kError;
}

int setTerminator(TerminatorProps const& t, int type, WCharCP symbol, UInt32 const* font, WCharCP cellName) {
  DimensionStyleP s = qvDimStyle_getActive();
  if (!s) return kError;
  // The type is written first, then just the data that belongs to it. With the cell type, a symbol
  // or font passed along is ignored, and the properties of the other types keep their stored
  // values.
  s->SetIntegerProp(type, t.type);
  if (type == QVDIM_TERMINATOR_Symbol) {
    // The first character alone is stored; an empty string stores 0.
    if (symbol) s->SetCharProp(UInt16(symbol[0]), t.character);
    if (font) s->SetFontProp(*font, t.font);
  } else if (type == QVDIM_TERMINATOR_Cell && cellName) {
    s->SetStringProp(cellName, t.cellName);
  }
  return kError;
}

}  // namespace

extern "C" {

// ---- pairs -------------------------------------------------------------------------------------

#define QVDIM_PAIR(Name, CType, PROPERTY, FLAG, Accessor)                                                      \
  QV_EXPORT bool qvDim_getActive##Name(CType* value) {                                                     \
    return getPair<CType>(value, P::PROPERTY, P::FLAG, &DimensionStyle::Get##Accessor##Prop);                 \
  }                                                                                                        \
  QV_EXPORT void qvDim_setActive##Name(CType value, bool override) {                                       \
    setPair<CType>(value, override, P::PROPERTY, P::FLAG, &DimensionStyle::Set##Accessor##Prop);               \
  }

// Each line makes a getter and a setter, here qvDim_getActiveDimColour and
// qvDim_setActiveDimColour. The getter's result is the override flag, not a status. CType has to
// match the accessor's type. In the TextFont line the value is a General property while its flag
// is a Text one.
QVDIM_PAIR(DimColour, UInt32, General_Color_COLOR, General_OverrideColor_BOOLINT, Color)
QVDIM_PAIR(DimLevel, UInt32, Placement_Level_LEVEL, Placement_OverrideLevel_BOOLINT, Level)
QVDIM_PAIR(DimLineStyle, Int32, General_LineStyle_LINESTYLE, General_OverrideLineStyle_BOOLINT, LineStyle)
QVDIM_PAIR(DimWeight, UInt32, General_Weight_WEIGHT, General_OverrideWeight_BOOLINT, Weight)
QVDIM_PAIR(ExtColour, UInt32, ExtensionLine_Color_COLOR, ExtensionLine_OverrideColor_BOOLINT, Color)
QVDIM_PAIR(ExtStyle, Int32, ExtensionLine_LineStyle_LINESTYLE, ExtensionLine_OverrideLineStyle_BOOLINT, LineStyle)
QVDIM_PAIR(ExtWeight, UInt32, ExtensionLine_Weight_WEIGHT, ExtensionLine_OverrideWeight_BOOLINT, Weight)
QVDIM_PAIR(TermColour, UInt32, Terminator_Color_COLOR, Terminator_OverrideColor_BOOLINT, Color)
QVDIM_PAIR(TermStyle, Int32, Terminator_LineStyle_LINESTYLE, Terminator_OverrideLineStyle_BOOLINT, LineStyle)
QVDIM_PAIR(TermWeight, UInt32, Terminator_Weight_WEIGHT, Terminator_OverrideWeight_BOOLINT, Weight)
QVDIM_PAIR(TextColour, UInt32, Text_Color_COLOR, Text_OverrideColor_BOOLINT, Color)
QVDIM_PAIR(TextFont, UInt32, General_Font_FONT, Text_Font_BOOLINT, Font)
QVDIM_PAIR(TextWeight, UInt32, Text_Weight_WEIGHT, Text_OverrideWeight_BOOLINT, Weight)
#undef QVDIM_PAIR

QV_EXPORT bool qvDim_getActiveTextHeight(double* height, bool inUors) {
  // The result is the override flag. It is also false for a null height or a missing style.
  return getDistancePair(height, inUors, P::Text_Height_DISTANCE, P::Text_OverrideHeight_BOOLINT);
}

QV_EXPORT void qvDim_setActiveTextHeight(double height, bool override, bool inUors) {
  // The height is stored even when override is false; the flag is set separately.
  setDistancePair(height, override, inUors, P::Text_Height_DISTANCE, P::Text_OverrideHeight_BOOLINT);
}

QV_EXPORT bool qvDim_getActiveTextWidth(double* width, bool inUors) {
  return getDistancePair(width, inUors, P::Text_Width_DISTANCE, P::Text_OverrideWidth_BOOLINT);
}

QV_EXPORT void qvDim_setActiveTextWidth(double width, bool override, bool inUors) {
  // Same conversion as for the height: a width in master units is multiplied by the active model's
  // factor before it is stored.
  setDistancePair(width, override, inUors, P::Text_Width_DISTANCE, P::Text_OverrideWidth_BOOLINT);
}

// ---- singles -----------------------------------------------------------------------------------

#define QVDIM_SINGLE(Name, CType, PROPERTY, Fallback, Accessor)                                               \
  QV_EXPORT CType qvDim_getActive##Name(void) {                                                           \
    return getSingle<CType>(P::PROPERTY, Fallback, &DimensionStyle::Get##Accessor##Prop);                     \
  }                                                                                                       \
  QV_EXPORT void qvDim_setActive##Name(CType value) { setSingle<CType>(value, P::PROPERTY, &DimensionStyle::Set##Accessor##Prop); }

// The fallback is what the getter returns without an active style or after a failed read: -1 in
// these lines, but 0 for TextLocation. The doubles pass through unconverted, with no scaling by
// UORs as for the text height and width.
QVDIM_SINGLE(ExtExtent, double, ExtensionLine_Extend_DOUBLE, -1.0, Double)
QVDIM_SINGLE(ExtOffset, double, ExtensionLine_Offset_DOUBLE, -1.0, Double)
QVDIM_SINGLE(TermHeight, double, Terminator_Height_DOUBLE, -1.0, Double)
QVDIM_SINGLE(TermMinLeader, double, Terminator_MinLeader_DOUBLE, -1.0, Double)
QVDIM_SINGLE(TermWidth, double, Terminator_Width_DOUBLE, -1.0, Double)
QVDIM_SINGLE(TextHorizontalMargin, double, Text_HorizontalMargin_DOUBLE, -1.0, Double)
QVDIM_SINGLE(TextVerticalMargin, double, Text_VerticalMargin_DOUBLE, -1.0, Double)
QVDIM_SINGLE(TermHead, Int32, Terminator_Arrowhead_INTEGER, -1, Integer)
QVDIM_SINGLE(TextJust, Int32, Text_Justification_INTEGER, -1, Integer)
QVDIM_SINGLE(TextLocation, Int32, Text_Location_INTEGER, 0, Integer)
#undef QVDIM_SINGLE

QV_EXPORT double qvDim_getActiveStackOffset(void) {
  DimensionStylePtr s = active();
  double v = -1;
  if (s) s->GetDistanceProp(v, P::General_StackOffset_DISTANCE, qvDgnModel_getActive());
  return v / uors();
}

// Written in master units like the text sizes, so that a value read and written back is unchanged.
QV_EXPORT void qvDim_setActiveStackOffset(double value) {
  if (DimensionStylePtr s = active())
    s->SetDistanceProp(value * uors(), P::General_StackOffset_DISTANCE, qvDgnModel_getActive());
}

QV_EXPORT DimStyleProp_FitOptions qvDim_getActiveTermFitOptions(void) {
  // Read as an integer and cast to the enum; without an active style the result is the enumerator
  // of value 0.
  return DimStyleProp_FitOptions(getSingle<Int32>(P::General_FitOption_INTEGER, 0, &DimensionStyle::GetIntegerProp));
}

// The counterpart of qvDim_getActiveTermFitOptions in spite of its name: both use the same fit
// option property.
QV_EXPORT void qvDim_setActiveTermTerm(DimStyleProp_FitOptions value) {
  setSingle<Int32>(value, P::General_FitOption_INTEGER, &DimensionStyle::SetIntegerProp);
}

QV_EXPORT DimStyleProp_MLNote_FrameType qvDim_getActiveNotesTextFrame(void) {
  // The cast does no range check, so a stored number outside the enum reaches the caller
  // unchanged.
  return DimStyleProp_MLNote_FrameType(getSingle<Int32>(P::MLNote_FrameType_INTEGER, 0, &DimensionStyle::GetIntegerProp));
}

QV_EXPORT void qvDim_setActiveNotesTextFrame(DimStyleProp_MLNote_FrameType value) {
  setSingle<Int32>(value, P::MLNote_FrameType_INTEGER, &DimensionStyle::SetIntegerProp);
}

QV_EXPORT bool qvDim_getActiveExtLines(void) {
  return getSingle<bool>(P::ExtensionLine_ShowAny_BOOLINT, false, &DimensionStyle::GetBooleanProp);
}

QV_EXPORT int qvDim_setActiveExtLines(bool on) {
  setSingle<bool>(on, P::ExtensionLine_ShowAny_BOOLINT, &DimensionStyle::SetBooleanProp);
  // 0 is returned without an active style too, so it does not prove that anything was changed.
  return 0;
}

QV_EXPORT int qvDim_getActiveTerminatorSymbolUniformScale(bool* on) {
  DimensionStylePtr s = active();
  // With no active style *on keeps its old value, and the status does not show it, so callers
  // should preset it.
  if (s && on) s->GetBooleanProp(*on, P::Terminator_UniformCellScale_BOOLINT);
  return kError;
}

QV_EXPORT int qvDim_setActiveTerminatorSymbolUniformScale(bool on) {
  setSingle<bool>(on, P::Terminator_UniformCellScale_BOOLINT, &DimensionStyle::SetBooleanProp);
  return kError;
}

// ---- composites --------------------------------------------------------------------------------

QV_EXPORT int qvDim_getActiveTextFrame(void) {
  DimensionStylePtr s = active();
  if (!s) return QVDIM_FRAME_None;
  bool capsule = false, box = false;
  s->GetBooleanProp(capsule, P::Text_Capsule_BOOLINT);
  s->GetBooleanProp(box, P::Text_Box_BOOLINT);
  // The frame is kept as two separate flags; if both are set, the capsule wins.
  return capsule ? QVDIM_FRAME_Capsule : box ? QVDIM_FRAME_Box : QVDIM_FRAME_None;
}

QV_EXPORT void qvDim_setActiveTextFrame(int frame) {
  DimensionStylePtr s = active();
  if (!s) return;
  // Both flags are written on each call, so the previous frame is cleared and at most one flag is
  // on. Any frame other than none and box counts as a capsule, so an unknown number becomes a
  // capsule too.
  s->SetBooleanProp(frame != QVDIM_FRAME_None && frame != QVDIM_FRAME_Box, P::Text_Capsule_BOOLINT);
  s->SetBooleanProp(frame == QVDIM_FRAME_Box, P::Text_Box_BOOLINT);
}

QV_EXPORT int qvDim_getActiveTextOrient(void) {
  DimensionStylePtr s = active();
  // A missing style has its own result here, so callers can tell it from aligned text.
  if (!s) return QVDIM_ORIENT_NoStyle;
  bool horizontal = false;
  s->GetBooleanProp(horizontal, P::Text_Horizontal_BOOLINT);
  return horizontal ? QVDIM_ORIENT_Horizontal : QVDIM_ORIENT_Aligned;
}

QV_EXPORT void qvDim_setActiveTextOrient(int orient) {
  DimensionStylePtr s = active();
  if (!s) return;
  // Orientations 0 and 1 both clear the horizontal flag, and 1 also sets the text location to 1.
  // Any other value sets the flag and leaves the location alone. After either 0 or 1 the getter
  // reports aligned, so the two differ just in the location.
  if (orient == 1) qvDim_setActiveTextLocation(1);
  s->SetBooleanProp(orient != 0 && orient != 1, P::Text_Horizontal_BOOLINT);
}

QV_EXPORT int qvDim_getActiveAnnotationScale(double* scale, bool* useStyleScale) {
  // Either output may be null to skip it. Without an active style neither is written.
  if (DimensionStylePtr s = active()) {
    if (scale) s->GetDoubleProp(*scale, P::Placement_AnnotationScale_DOUBLE);
    if (useStyleScale) s->GetBooleanProp(*useStyleScale, P::Placement_UseStyleAnnotationScale_BOOLINT);
  }
  return kError;
}

QV_EXPORT int qvDim_setActiveAnnotationScale(double scale, bool useStyleScale) {
  // Both properties are written together; to change one, read the other first and pass it back.
  if (DimensionStylePtr s = active()) {
    s->SetDoubleProp(scale, P::Placement_AnnotationScale_DOUBLE);
    s->SetBooleanProp(useStyleScale, P::Placement_UseStyleAnnotationScale_BOOLINT);
  }
  return kError;
}

QV_EXPORT int qvDim_getActiveTextStyle(WCharP name) {
  return rt::guarded<int>(kError, [&]() -> int {
    DimensionStyleP s = qvDimStyle_getActive();
    if (!s || !name) return kError;
    Int32 id = 0;
    // An id of 0 or less means that no text style is set, which matches the 0 that
    // qvDim_setActiveTextStyle stores for a null name. The name buffer is then left untouched.
    if (s->GetIntegerProp(id, P::Text_TextStyleID_INTEGER) != 0 || id <= 0) return kError;
    std::unique_ptr<DgnTextStyle> style = DgnTextStyle::GetById(UInt32(id), mdlModelRef_getDgnFile(mdlModelRef_getActive()));
    // The name belongs to the style object, which is destroyed at the end of this block, so it is
    // copied out before that.
    if (style) qvString_copyN(name, style->GetName(), QVDIM_TEXTSTYLE_NAME_MAX - 1);
    return kError;
  });
}

// The text style id is set through the style itself, so a name holding quotes or key-in syntax
// never reaches the key-in parser. A null name means no text style; an unknown name changes nothing.
QV_EXPORT int qvDim_setActiveTextStyle(WCharCP name) {
  DimensionStyleP s = qvDimStyle_getActive();
  if (!s) return kError;
  if (!name) {
    s->SetIntegerProp(0, P::Text_TextStyleID_INTEGER);
    return kError;
  }
  // An id of 0 from the lookup means the name was not found. It must not be written, because a
  // stored 0 would remove the current text style.
  if (UInt32 id = qvTextStyle_getIdByName(name, mdlModelRef_getActive(), false))
    s->SetIntegerProp(Int32(id), P::Text_TextStyleID_INTEGER);
  return kError;
}

// ---- terminator symbols ------------------------------------------------------------------------

#define QVDIM_TERMINATOR(Name, Props)                                                                 \
  QV_EXPORT int qvDim_getActiveTerminatorSymbol##Name(int* type, WCharP symbol, UInt32* font, WCharP cellName) { \
    return getTerminator(Props, type, symbol, font, cellName);                                        \
  }                                                                                                   \
  QV_EXPORT int qvDim_setActiveTerminatorSymbol##Name(int type, WCharCP symbol, UInt32 const* font, WCharCP cellName) { \
    return setTerminator(Props, type, symbol, font, cellName);                                        \
  }

// The five kinds share getTerminator and setTerminator and differ just in the property table
// passed in. A new kind needs a table and a line here.
QVDIM_TERMINATOR(Arrow, kArrow)
QVDIM_TERMINATOR(Stroke, kStroke)
QVDIM_TERMINATOR(Origin, kOrigin)
QVDIM_TERMINATOR(Dot, kDot)
QVDIM_TERMINATOR(Note, kNote)
#undef QVDIM_TERMINATOR

// ---- named and given styles --------------------------------------------------------------------

QV_EXPORT int qvDim_setDimStyleByName(WCharCP name) {
  if (!name) return kError;
  // The name is resolved to a style object first, so an unknown name leaves the active style as it
  // is.
  DimensionStylePtr found = DimensionStyle::GetByName(name, DIMSTYLE_SEARCH_All);
  if (!found) return kError;
  // The host's own status is passed on here, so 0 does mean success, unlike in the operations with
  // a fixed status.
  return DimensionStyle::SetActive(*found);
}

QV_EXPORT void qvDim_setNoteLeaderType(DimensionStyleP style, bool on) {
  // Works on the style passed in, not on the active one. A null style is ignored.
  if (style) style->SetBooleanProp(on, P::MLNote_LeaderType_BOOLINT);
}

QV_EXPORT void qvDim_setNoteTextFrame(DimensionStyleP style, int frame) {
  // The same property as in qvDim_setActiveNotesTextFrame, but on the given style and with a plain
  // integer that is stored unchecked.
  if (style) style->SetIntegerProp(frame, P::MLNote_FrameType_INTEGER);
}

QV_EXPORT void qvDim_setNoteTextRotation(DimensionStyleP style, int rotation) {
  if (style) style->SetIntegerProp(rotation, P::MLNote_TextRotation_INTEGER);
}

// ---- dimension elements ------------------------------------------------------------------------

QV_EXPORT int qvDim_applyDimStyle(MSElementDescrH descr, DgnStyleRecord const* style, DgnModelRefP model) {
  // Both the handle and the descriptor it points to must be present. After that the result is the
  // host's status.
  if (!descr || !*descr || !style) return kError;
  return mdlDim_applyDimStyle(descr, style, model);
}

QV_EXPORT int qvDim_applyDimensionStyle(MSElementDescrH descr, DimensionStyleP style, DgnModelRefP model) {
  // 0 is the result on every path, so a caller cannot tell missing arguments from a style that was
  // applied.
  if (!descr || !*descr || !style) return 0;
  DimensionEditHandle eh(*descr, true, model);
  // A handler without a dimension edit interface skips the change. The descriptor is still taken
  // back from the handle afterwards, so the caller's pointer follows whatever descriptor the
  // handle holds at the end.
  if (IDimensionEdit* edit = eh.GetHandler().GetDimensionEdit()) edit->ApplyDimensionStyle(eh, *style, true);
  *descr = eh.ExtractElementDescr();
  return 0;
}

QV_EXPORT int qvDim_setOverrides(MSElementDescrH descr, DimStylePropMask const* mask) {
  if (!descr || !*descr) return kError;
  DimensionEditHandle eh(*descr, false, nullptr);
  WChar name[QVDIM_NAME_MAX];
  // The element's style is found in two steps: its name is read from the element, then looked up
  // among the styles. An element whose name cannot be read is left unchanged.
  if (mdlDim_getDimStyleName(name, QVDIM_NAME_MAX, &(*descr)->el, mdlModelRef_getActive()) != 0) return kError;
  DimensionStylePtr style = DimensionStyle::GetByName(name, DIMSTYLE_SEARCH_All);
  IDimensionEdit* edit = eh.GetHandler().GetDimensionEdit();
  // The mask acts as a switch: whether one was given is passed on, and its contents are not read.
  if (style && edit) edit->ApplyDimensionStyle(eh, *style, mask != nullptr);
  return kError;
}

QV_EXPORT int qvDim_setFont(MSElementCP dim, DgnModelRefP model, UInt32 font) {
  if (!dim) return kError;
  DimensionEditHandle eh(dim, model);
  IDimensionQuery* query = eh.GetHandler().GetDimensionQuery();
  IDimensionEdit* edit = eh.GetHandler().GetDimensionEdit();
  // The query interface may be missing, which leaves the style null and ends the call below.
  DimensionStylePtr style = query ? query->GetDimensionStyle(eh) : nullptr;
  if (!style || !edit) return kError;
  // The font and its flag are set together, the same two properties that the TextFont pair uses on
  // the active style.
  style->SetFontProp(font, P::General_Font_FONT);
  style->SetBooleanProp(true, P::Text_Font_BOOLINT);
  edit->ApplyDimensionStyle(eh, *style, true);
  return kError;
}

QV_EXPORT int qvDim_getDimStyleName(WCharP name, MSElementCP dim, DgnModelRefP model) {
  if (!name) return kError;
  // Emptied before the other checks, so on a later failure the caller finds an empty string and
  // not old contents.
  name[0] = 0;
  if (!dim) return kError;
  // The handle is made from the element id, so the style comes from the element found in the model
  // and not from the copy passed in. An id that finds nothing is caught by the IsValid test.
  DimensionEditHandle eh(dim->ehdr.elementId, model);
  IDimensionQuery* query = eh.IsValid() ? eh.GetHandler().GetDimensionQuery() : nullptr;
  if (!query) return kError;
  DimensionStylePtr style = query->GetDimensionStyle(eh);
  if (!style) return kError;
  qvString_copyN(name, style->GetName(), QVDIM_NAME_MAX - 1);
  return 0;
}

QV_EXPORT DgnFontEntry const* qvDim_getFontByNumber(UInt32 font, DgnModelRefP model) {
  // A null model gives a null font without asking the host.
  return model ? DgnFontManager::FindFont(model, font) : nullptr;
}

QV_EXPORT int qvDim_getFontNameAndType(MSElementCP dim, DgnModelRefP model, WCharP fontName, int* fontType) {
  return rt::guarded<int>(kError, [&]() -> int {
    DimParam param;
    if (mdlDim_getParam(&param, dim, DIMPARAM_Info) != 0) return kError;
    UInt32 number = 0;
    // The font recorded in the dimension is preferred. Without one, the font of the first run in
    // the displayed text of segment 0 stands in for it.
    if (mdlDim_getParam(&param, dim, DIMPARAM_Font) == 0) {
      number = param.font;
    } else {
      // Segment 0 is read next, so there has to be at least one.
      if (mdlDim_getNumberOfSegments(dim) < 1) return kError;
      MSElementDescrP text = nullptr;
      if (mdlDim_getTextDescr(&text, dim, model, 0, DIMTEXT_PART_Display) != 0) return kError;
      std::unique_ptr<TextBlock> block = TextBlock::FromDescr(text, model);
      // Freed before the block is tested, so the early return below does not leak the descriptor.
      mdlElmdscr_freeAll(&text);
      if (!block || block->Runs().empty()) return kError;
      number = block->Runs().front().font;
    }
    DgnFontEntry const* font = qvDim_getFontByNumber(number, model);
    // Asking for neither the name nor the type counts as an error; either one alone is fine.
    if (!font || (!fontName && !fontType)) return kError;
    if (fontName) qvString_copyN(fontName, font->name.c_str(), QVDIM_NAME_MAX - 1);
    if (fontType) *fontType = font->type;
    return 0;
  });
}

QV_EXPORT int qvDim_getNumberSegments(MSElementCP dim) { return dim ? mdlDim_getNumberOfSegments(dim) : 0; }

QV_EXPORT bool qvDim_isStringEdited(MSElementCP dim) {
  DimStrings strings;
  for (int segment = 0; segment < mdlDim_getNumberOfSegments(dim); segment++) {
    // A segment whose strings cannot be read is skipped and does not count as edited.
    if (mdlDim_getStrings(&strings, dim, segment, 0) != 0) continue;
    DimStringPart const& value = strings.part[DIMTEXT_PART_Value][0];
    // Edited means a value text that is present, not empty and not exactly "*". So "*" is
    // unedited, while "12.5" and "* mm" are edited. One such segment is enough.
    if (value.present && value.text[0] && rt_wcscmp(value.text, u"*") != 0) return true;
  }
  return false;
}

QV_EXPORT bool qvDim_isTextDefault(MSElementCP dim) {
  if (!dim) return false;
  DimStrings strings;
  for (int segment = 0; segment < mdlDim_getNumberOfSegments(dim); segment++) {
    if (mdlDim_getStrings(&strings, dim, segment, 0) != 0) continue;
    // Stricter than qvDim_isStringEdited: the secondary text counts too, and so does a plain "*".
    // A dimension with the value text "*" is therefore neither edited nor default.
    for (int part : {DIMTEXT_PART_Value, DIMTEXT_PART_Secondary})
      if (strings.part[part][0].present && strings.part[part][0].text[0]) return false;
  }
  // Also reached when there are no segments or none can be read, so such a dimension counts as
  // default, while a null one does not.
  return true;
}

QV_EXPORT int qvDim_removeAllStyleData(MSElementP dim) {
  // Both ends of the id range are included. The masks are deleted from the caller's element
  // itself, and a null element is skipped.
  if (dim)
    for (int id = DIMSTYLE_MASK_LINKAGE_FIRST; id <= DIMSTYLE_MASK_LINKAGE_LAST; id++) mdlLinkage_deleteBitMask(dim, UInt16(id));
  return kError;
}

QV_EXPORT int qvDim_getFont(MSElementCP dim, UInt32* font) {
  DimParam param;
  // The information block is asked for before the font, as in qvDim_getFontNameAndType, but there
  // is no fallback to the displayed text. *font is written just when both reads succeed.
  if (!font || mdlDim_getParam(&param, dim, DIMPARAM_Info) != 0 || mdlDim_getParam(&param, dim, DIMPARAM_Font) != 0)
    return kError;
  *font = param.font;
  return 0;
}

}  // extern "C"
