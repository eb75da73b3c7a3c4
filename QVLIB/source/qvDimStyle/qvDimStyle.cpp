// qvDimStyle: single properties of host dimension styles and the style operations on dimension
// elements. Each property function checks its pointers (32768) and returns the host's status;
// nothing is logged or shown.
#include "qvDimStyle/qvDimStyle.h"

#include <cstring>

#include "platform/rt_guard.h"
#include "qvScan/qvSelect.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvText/qvTextStyle.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dimstyle/mdlDim.h"
#include "host/geom/mdlView.h"
#include "host/input/InputQueue.h"
#include "host/params/ActiveParams.h"

namespace {

using qv::kError;
// Differs in sign from qv::kError, which is 32768, so a caller that compares with kError will not
// recognise a failure of qvDimStyle_setActiveTextStyle.
constexpr int kTextStyleError = -32768;
// The key-in source the host gives key-ins of this module.
constexpr int kKeyinSource = 418;
// %d takes the number of the current view. The semicolons separate the steps: start the command,
// choose the view, then give a data point at the origin.
constexpr char16_t kChangeDimensionKeyin[] = u"CHANGE DIMENSION;SELVIEW %d;xy=0.0,0.0";

// A getter body: pointers checked, then the host's read.
template <typename T, typename F>
int get(DimensionStyleP style, T* value, F&& read) {
  // The pointers are checked before read runs, so the lambdas below can use style without a test
  // of their own.
  if (!style || !value) return kError;
  T v{};
  int status = read(v);
  // The host reads into a local first, so the caller's variable keeps its old value when the
  // status is not 0.
  if (status == 0) *value = v;
  return status;
}

}  // namespace

extern "C" {

// ---- reads -------------------------------------------------------------------------------------

QV_EXPORT int qvDimStyle_getAccuracyProp(DimensionStyleP style, UInt8* value, DimStyleProp prop) {
  return get(style, value, [&](UInt8& v) { return style->GetAccuracyProp(v, prop); });
}

QV_EXPORT int qvDimStyle_getBoolIntProp(DimensionStyleP style, bool* value, DimStyleProp prop) {
  return get(style, value, [&](bool& v) { return style->GetBooleanProp(v, prop); });
}

QV_EXPORT int qvDimStyle_getCharProp(DimensionStyleP style, UInt16* value, DimStyleProp prop) {
  return get(style, value, [&](UInt16& v) { return style->GetCharProp(v, prop); });
}

QV_EXPORT int qvDimStyle_getColorProp(DimensionStyleP style, UInt32* value, DimStyleProp prop) {
  return get(style, value, [&](UInt32& v) { return style->GetColorProp(v, prop); });
}

QV_EXPORT int qvDimStyle_getDistanceProp(DimensionStyleP style, double* value, DgnModelP model, DimStyleProp prop) {
  // The exported function takes the model before the property while the host method takes it last;
  // the same swap is made in the setter.
  return get(style, value, [&](double& v) { return style->GetDistanceProp(v, prop, model); });
}

QV_EXPORT int qvDimStyle_getDoubleProp(DimensionStyleP style, double* value, DimStyleProp prop) {
  return get(style, value, [&](double& v) { return style->GetDoubleProp(v, prop); });
}

QV_EXPORT int qvDimStyle_getFontProp(DimensionStyleP style, UInt32* value, DimStyleProp prop) {
  return get(style, value, [&](UInt32& v) { return style->GetFontProp(v, prop); });
}

QV_EXPORT int qvDimStyle_getIntegerProp(DimensionStyleP style, Int32* value, DimStyleProp prop) {
  return get(style, value, [&](Int32& v) { return style->GetIntegerProp(v, prop); });
}

QV_EXPORT int qvDimStyle_getLevelProp(DimensionStyleP style, UInt32* value, DimStyleProp prop) {
  return get(style, value, [&](UInt32& v) { return style->GetLevelProp(v, prop); });
}

QV_EXPORT int qvDimStyle_getLineStyleProp(DimensionStyleP style, Int32* value, DimStyleProp prop) {
  return get(style, value, [&](Int32& v) { return style->GetLineStyleProp(v, prop); });
}

QV_EXPORT int qvDimStyle_getMSWCharProp(DimensionStyleP style, WCharP buffer, int size, DimStyleProp prop) {
  return rt::guarded<int>(kError, [&]() -> int {
    // A size below 1 has to be refused here: size - 1 would turn into a huge count when it is
    // converted to size_t below.
    if (!style || !buffer || size < 1) return kError;
    WString text;
    if (int status = style->GetStringProp(text, prop)) return status;
    // size counts the terminator too, so a buffer of 512 takes at most 511 characters and a longer
    // text is cut.
    qvString_copyN(buffer, text.c_str(), size_t(size - 1));
    return 0;
  });
}

QV_EXPORT int qvDimStyle_getTemplateFlagProp(DimensionStyleP style, UInt16* value, DimensionType type, DimStyleProp prop) {
  return get(style, value, [&](UInt16& v) { return style->GetTemplateFlagProp(v, type, prop); });
}

QV_EXPORT int qvDimStyle_getTextStyleProp(DimensionStyleP style, DgnTextStyle* value, DimStyleProp prop) {
  if (!style || !value) return kError;
  // The host writes straight into the caller's object, without the local copy that get uses, so
  // after a failure its content should not be relied on.
  return style->GetTextStyleProp(*value, prop);
}

QV_EXPORT int qvDimStyle_getUnitsProp(DimensionStyleP style, UnitDefinition* master, UnitDefinition* sub, DimStyleProp prop) {
  // Both definitions are read by one host call, so neither can be left out; to get one of them the
  // caller still has to pass a place for the other.
  if (!style || !master || !sub) return kError;
  return style->GetUnitsProp(*master, *sub, prop);
}

QV_EXPORT int qvDimStyle_getWeightProp(DimensionStyleP style, UInt32* value, DimStyleProp prop) {
  return get(style, value, [&](UInt32& v) { return style->GetWeightProp(v, prop); });
}

// ---- writes ------------------------------------------------------------------------------------

QV_EXPORT int qvDimStyle_setAccuracyProp(DimensionStyleP style, UInt8 value, DimStyleProp prop) {
  // The setters add no range check: a value goes to the host as it is, and the host's status tells
  // whether it was accepted.
  return style ? style->SetAccuracyProp(value, prop) : kError;
}

QV_EXPORT int qvDimStyle_setBoolIntProp(DimensionStyleP style, bool value, DimStyleProp prop) {
  return style ? style->SetBooleanProp(value, prop) : kError;
}

QV_EXPORT int qvDimStyle_setCharProp(DimensionStyleP style, UInt16 value, DimStyleProp prop) {
  return style ? style->SetCharProp(value, prop) : kError;
}

QV_EXPORT int qvDimStyle_setColorProp(DimensionStyleP style, UInt32 value, DimStyleProp prop) {
  return style ? style->SetColorProp(value, prop) : kError;
}

QV_EXPORT int qvDimStyle_setDistanceProp(DimensionStyleP style, double value, DgnModelP model, DimStyleProp prop) {
  return style ? style->SetDistanceProp(value, prop, model) : kError;
}

QV_EXPORT int qvDimStyle_setDoubleProp(DimensionStyleP style, double value, DimStyleProp prop) {
  return style ? style->SetDoubleProp(value, prop) : kError;
}

QV_EXPORT int qvDimStyle_setFontProp(DimensionStyleP style, UInt32 value, DimStyleProp prop) {
  return style ? style->SetFontProp(value, prop) : kError;
}

QV_EXPORT int qvDimStyle_setIntegerProp(DimensionStyleP style, Int32 value, DimStyleProp prop) {
  return style ? style->SetIntegerProp(value, prop) : kError;
}

QV_EXPORT int qvDimStyle_setLevelProp(DimensionStyleP style, UInt32 value, DimStyleProp prop) {
  return style ? style->SetLevelProp(value, prop) : kError;
}

QV_EXPORT int qvDimStyle_setLineStyleProp(DimensionStyleP style, Int32 value, DimStyleProp prop) {
  return style ? style->SetLineStyleProp(value, prop) : kError;
}

QV_EXPORT int qvDimStyle_setMSWCharProp(DimensionStyleP style, WCharCP value, DimStyleProp prop) {
  return style ? style->SetStringProp(value, prop) : kError;
}

QV_EXPORT int qvDimStyle_setTemplateFlagProp(DimensionStyleP style, UInt16 value, DimensionType type, DimStyleProp prop) {
  return style ? style->SetTemplateFlagProp(value, type, prop) : kError;
}

QV_EXPORT int qvDimStyle_setTextStyleProp(DimensionStyleP style, DgnTextStyle const* value, DimStyleProp prop) {
  if (!style || !value) return kError;
  return style->SetTextStyleProp(*value, prop);
}

QV_EXPORT int qvDimStyle_setUnitsProp(DimensionStyleP style, UnitDefinition const* master, UnitDefinition const* sub,
                            DimStyleProp prop) {
  // Master and sub units are written together, so changing one of them means reading both first
  // and passing the other back.
  if (!style || !master || !sub) return kError;
  return style->SetUnitsProp(*master, *sub, prop);
}

QV_EXPORT int qvDimStyle_setWeightProp(DimensionStyleP style, UInt32 value, DimStyleProp prop) {
  return style ? style->SetWeightProp(value, prop) : kError;
}

// ---- masks -------------------------------------------------------------------------------------

QV_EXPORT int qvDimStylePropMask_setPropertyBit(DimStylePropMask* mask, DimStyleProp prop, bool on) {
  // Changes only the mask; no style or element is touched until the mask is used in some other
  // call.
  return mask ? mask->SetPropertyBit(prop, on) : kError;
}

QV_EXPORT int qvDimStylePropMask_getPropertyBit(DimStylePropMask const* mask, DimStyleProp prop, bool* value) {
  if (!mask || !value) return kError;
  *value = mask->GetPropertyBit(prop);
  return 0;
}

// ---- styles ------------------------------------------------------------------------------------

QV_EXPORT DimensionStyleP qvDimStyle_getActive(void) { return DimensionStyle::GetActive().get(); }

// Both flags search everywhere, the first alone searches the file, and any other combination the
// libraries, so two false flags still search the libraries.
static int searchMode(bool first, bool second) {
  if (first && second) return DIMSTYLE_SEARCH_All;
  return first ? DIMSTYLE_SEARCH_File : DIMSTYLE_SEARCH_Libraries;
}

// The model is not used: the search goes by the name and the two flags alone.
QV_EXPORT int qvDimStyle_getByName(DimensionStyleP dest, WCharCP name, DgnModelRefP, bool first, bool second) {
  if (!dest || !name) return kError;
  DimensionStylePtr found = DimensionStyle::GetByName(name, searchMode(first, second));
  if (!found) return kError;
  // The values are copied into the caller's own style object, so the found style can be released
  // on return. When nothing is found, dest is left as it was.
  dest->CopyValues(*found);
  return 0;
}

QV_EXPORT int qvDimStyle_getName(WCharP out, DgnStyleRecord const* record) {
  if (!out || !record) return kError;
  // The copy may take 511 characters and a terminator, so out must have room for 512; there is no
  // size argument to check this.
  qvString_copyN(out, record->name.c_str(), 511);
  return 0;
}

QV_EXPORT int qvDimStyle_setFromDimension(DimensionStyleP style, MSElementCP dimension, DgnModelRefP model) {
  // The type is tested before the edit handle is built, because the steps after it only make sense
  // for a dimension.
  if (!style || !dimension || dimension->ehdr.type != MSELM_TYPE_Dimension) return kError;
  DimensionEditHandle eh(dimension, model);
  IDimensionQuery* query = eh.GetHandler().GetDimensionQuery();
  // A handler without a dimension query and a dimension without a style end the same way, with
  // kError and the caller's style unchanged.
  DimensionStylePtr own = query ? query->GetDimensionStyle(eh) : nullptr;
  if (!own) return kError;
  style->CopyValues(*own);
  return 0;
}

QV_EXPORT int qvDimStyle_addActiveToExistingElm(UInt32 filePos, DgnModelRefP model) {
  return rt::guarded<int>(kError, [&]() -> int {
    // File position 0 means no element.
    if (filePos == 0 || !model) return kError;
    // The key-in works on the selection, so it is emptied first to make the given element the only
    // one in it. Whatever the user had selected is lost, also when adding the element then fails.
    mdlSelect_freeAll();
    if (qvSelect_addElement(filePos, model, 0) != 0) return kError;
    WString keyin;
    keyin.Sprintf(kChangeDimensionKeyin, mdlView_getCurrent());
    // The command is run through the host's input queue. The 0 returned afterwards says that the
    // key-in was sent, not that the dimension accepted the style.
    mdlInput_sendSynchronizedKeyinFrom(keyin.c_str(), 0, INPUTQ_END, nullptr, kKeyinSource);
    // Emptied only after the synchronized key-in, which needs the element to be selected while it
    // runs.
    mdlSelect_freeAll();
    return 0;
  });
}

QV_EXPORT int qvDimStyle_removeStyleFromElm(MSElementP el) {
  if (!el || el->ehdr.type != MSELM_TYPE_Dimension) return kError;
  // Clears four bytes from offset 104, where the style reference is kept. Only this buffer
  // changes; the caller has to rewrite the element for the model to see it.
  std::memset(el->buf + 104, 0, 4);
  return 0;
}

QV_EXPORT int qvDimStyle_removeStyleFromElmByID(UInt64 elementId) {
  return rt::guarded<int>(kError, [&]() -> int {
    DgnModelRefP active = mdlModelRef_getActive();
    DgnModelP model = mdlModelRef_getDgnModel(active);
    // The id is looked up in the active model only. A missing model and an unknown id both give 0,
    // and so a single error check.
    UInt32 pos = model ? model->FindFilePosById(elementId) : 0;
    if (pos == 0) return kError;
    // Works on a copy: read it, clear the style reference, write it back. The model's element
    // stays as it was if one of the first two steps fails.
    auto el = std::make_unique<MSElement>();
    if (mdlElement_read(el.get(), active, pos) != 0) return kError;
    int status = qvDimStyle_removeStyleFromElm(el.get());
    // A rewrite the model refuses (read-only file) is reported, not hidden behind the removal's 0.
    if (status == 0 && mdlElement_rewriteInModel(el.get(), pos, active) == 0) return kError;
    return status;
  });
}

QV_EXPORT void mdlDimStyle_setActiveNone(void) { DimensionStyle::SetActiveNone(); }

static double effectiveTextSize(DimensionStyleP style, double value, TextSizeParam const* textSize, DgnModelP model,
                                bool height) {
  // Without a style, or when the override flag cannot be read, the size is 1.0 and the value
  // passed in is ignored.
  if (!style) return 1.0;
  bool overridden = false;
  if (style->GetBooleanProp(overridden, height ? DimStyleProp::Text_OverrideHeight_BOOLINT
                                               : DimStyleProp::Text_OverrideWidth_BOOLINT) != 0)
    return 1.0;
  double result = value;
  // The override decides the source. Without it, a value of 500 stays 500; with it, a given
  // textSize of height 300 yields 300, and without a textSize the style's own distance is read.
  if (overridden) {
    if (textSize)
      result = height ? textSize->height : textSize->width;
    else
      style->GetDistanceProp(result, height ? DimStyleProp::Text_Height_DISTANCE : DimStyleProp::Text_Width_DISTANCE,
                             model);
  }
  // A size of exactly 0 counts as not set, whichever source it came from, and is replaced by the
  // active text height or width.
  if (result == 0) ActiveParams::GetValue(result, height ? ACTIVEPARAM_TEXTHEIGHT : ACTIVEPARAM_TEXTWIDTH);
  return result;
}

QV_EXPORT double qvDimStyle_getEffectiveTextHeight(DimensionStyleP style, double value, TextSizeParam const* textSize, MSElementCP,
                                         DgnModelP model, double) {
  // The element and the last number are accepted but have no influence on the result; the same
  // holds for the width.
  return effectiveTextSize(style, value, textSize, model, true);
}

QV_EXPORT double qvDimStyle_getEffectiveTextWidth(DimensionStyleP style, double value, TextSizeParam const* textSize, MSElementCP,
                                        DgnModelP model, double) {
  return effectiveTextSize(style, value, textSize, model, false);
}

QV_EXPORT int qvDimStyle_setActiveTextStyle(WCharCP name, DgnModelRefP model, bool searchLibraries) {
  if (!name) return kTextStyleError;
  // Id 0 means that no text style has this name. It is refused here, so this function cannot be
  // used to clear the text style.
  UInt32 id = qvTextStyle_getIdByName(name, model, searchLibraries);
  if (id == 0) return kTextStyleError;
  DimensionStyleP active = qvDimStyle_getActive();
  if (!active) return kTextStyleError;
  // On this last step the result is the host's status or kError, no longer kTextStyleError.
  return qvDimStyle_setIntegerProp(active, Int32(id), DimStyleProp::Text_TextStyleID_INTEGER);
}

QV_EXPORT int qvDimStyle_traverse(QvDimStyleTraverseFunc callback, DgnModelRefP model, BoolInt listKind0, BoolInt fileStyles,
                        BoolInt listKind1, ...) {
  if (!callback) return kError;
  // The list is completed before the first callback and its smart pointers hold the styles until
  // the end, so the pointer given to the callback stays valid during the call.
  std::vector<DimensionStylePtr> styles;
  // File styles come first and the searched ones follow. Duplicates are not removed, so a style
  // that both ways return is visited twice.
  if (fileStyles) styles = DimensionStyle::GetFileStyles(model ? mdlModelRef_getDgnFile(model) : nullptr);
  if (listKind0 || listKind1) {
    int kind = listKind0 && listKind1 ? DIMSTYLE_SEARCH_All : listKind0 ? DIMSTYLE_SEARCH_File : DIMSTYLE_SEARCH_Libraries;
    for (DimensionStylePtr& s : DimensionStyle::GetStyleList(kind)) styles.push_back(std::move(s));
  }
  // An empty list is an error, so a caller can tell it from a traversal in which each callback
  // returned 0.
  if (styles.empty()) return kError;
  va_list context;
  va_start(context, listKind1);
  int result = 0;
  int index = 0;
  for (DimensionStylePtr const& s : styles) {
    va_list copy;
    // A callback that reads its arguments uses up the va_list, so each call gets a fresh copy that
    // starts at the first extra argument.
    va_copy(copy, context);
    result = callback(s.get(), model, index++, copy);
    va_end(copy);
    // The first result other than 0 stops the traversal and becomes the return value. A callback
    // that returns kError therefore looks the same as an empty list.
    if (result != 0) break;
  }
  va_end(context);
  return result;
}

}  // extern "C"
