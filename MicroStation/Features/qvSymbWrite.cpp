// qvSymbWrite: the element-modify function that writes a feature's symbology to an element: the
// guards, the comparison that decides what to write, the type writers and the common
// properties (colour, weight, line style, class, graphic group, size limit, level).
#include "MicroStation/Features/qvSymbWrite.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "MicroStation/Features/comSymbMatch.h"
#include "MicroStation/Features/comSymbRules.h"
#include "MicroStation/Features/feature.h"
#include "MicroStation/Features/qvSymbInternal.h"
#include "MicroStation/Features/qvSymbText.h"
#include "MicroStation/Features/symbMessages.h"
#include "MicroStation/Tools/tools.h"
#include "host/dgn/mdlElement.h"
#include "host/dialog/MessageBox.h"
#include "qvColour/qvColourCombo.h"
#include "qvElm/qvElm.h"
#include "qvElm/qvElmdscr.h"
#include "qvColour/qvColourCombo.h"
#include "qvLevel/qvLevel.h"
#include "qvTChar/qvMSWChar.h"

namespace {

// Writes a feature's symbology to one element in stages. The guards come first, then the
// comparison that fills a Decisions, then the writer for the element type, and last the properties
// common to the types. The type writer may hand back a new descriptor through newDescr; from then
// on the common steps work on that descriptor instead of the original element. A property is set
// when both the feature's switch and the matching decision allow it. Refusals clear c->written,
// which is set once the guards have passed, and return MODIFY_STATUS_ERROR.
constexpr Int32 kStyleByLevel = 0x7FFFFFFF;
constexpr Int32 kStyleByCell = 0x7FFFFFFE;

// Which properties the write sets.
struct Decisions {
  // The defaults mean "write everything" except cellGeometry, so a path through decide that makes
  // no comparison leaves the feature's switches as the deciding factor.
  bool colour = true, weight = true, style = true, level = true;
  bool cellScale = true, cellReplace = true, cellGeometry = false;
  bool textWidth = true, textHeight = true;
};

void warn(QVLIB_SYMBOLOGYWRITE* c, int boxId, int icon, WCharCP text) {
  // Without interaction neither the box nor the warned mark appears, so warned means that a box
  // was really opened.
  if (!c->interactive) return;
  c->warned = 1;
  mdlDialog_openMessageBox(boxId, text, icon);
}

// Narrows the defaults only when a comparison is made and reports a mismatch. With fixMode 1 each
// property follows its own mismatch flag: if only colourOn is flagged, colour stays true while
// weight, style, level and the text sizes become false. In other modes the comparison affects only
// cellReplace.
Decisions decide(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& sym, int fixMode,
                 DgnModelRefP model) {
  Decisions d;
  int type = o.featureType;
  bool compare = type == FEATURE_TYPE_Cell || type == FEATURE_TYPE_Text || type == FEATURE_TYPE_Dimension ||
                 type == FEATURE_TYPE_Note || type == FEATURE_TYPE_Any || fixMode == 1;
  if (!compare) return d;
  QVLIB_MISMATCHFLAGS flags{};
  if (comSymb_match(&o, &sym, 1.0, comSymb_getGlobalErrorUors(), tools_getErrorScale(model), nullptr, nullptr,
                    true, &flags, false, nullptr, model))
    return d;
  bool note = type == FEATURE_TYPE_Note;
  if (fixMode == 1) {
    // A note whose feature switches text colour on gets its colour written after any mismatch,
    // even when the colour flag itself is clear.
    d.colour = flags.colourOn || (note && o.switches.textColourOn);
    d.weight = flags.weightOn;
    // A difference in scale alone must also open the style step, because the scale is examined
    // only inside it.
    d.style = flags.styleOn || flags.lineStyleScaleOn;
    d.level = flags.levelOn;
    d.textWidth = flags.textWidthOn;
    d.textHeight = flags.textHeightOn;
  }
  if (type == FEATURE_TYPE_Cell) {
    d.cellReplace = flags.cellNameOn || flags.cellLibraryOn;
  }
  return d;
}

// Picks the writer by the resolved type. Its status steers the caller: NOCHANGE or ERROR ends the
// write before the common properties, REPLACE lets them follow. Only the text writer receives
// colourSet, through which it can claim the colour for itself.
int typeWrite(int type, MSElementP el, QVLIB_SYMBOLOGYWRITE* c, DgnModelRefP model, MSElementDescrP descr,
              MSElementDescrH newDescr, Decisions const& d, uint8_t* colourSet) {
  switch (type) {
    case FEATURE_TYPE_Cell:
      return comSymb_writeCell(el, c, model, descr, newDescr, d.level, d.cellScale, d.cellReplace, d.cellGeometry);
    case FEATURE_TYPE_Linear:
    case FEATURE_TYPE_Shape:
      return comSymb_writeLinear(el, c, model, descr, newDescr);
    case FEATURE_TYPE_Text:
      return comSymb_writeText(el, c, model, descr, newDescr, d.textWidth, d.textHeight, d.colour, nullptr,
                               colourSet);
    case FEATURE_TYPE_Dimension: return comSymb_writeDimension(el, c, model, descr, newDescr);
    case FEATURE_TYPE_Note: return comSymb_writeNote(el, c, model, descr, newDescr, d.textWidth, d.textHeight, d.colour);
    case FEATURE_TYPE_Hatch: return comSymb_writeHatch(el, c, model, descr, newDescr);
    case FEATURE_TYPE_3DObject: return MODIFY_STATUS_REPLACE;
    default: return MODIFY_STATUS_NOCHANGE;
  }
}

}  // namespace

extern "C" bool qvSymbWrite_customStyleNeedsWrite(const char* elementStyle, const char* featureStyle, bool scaleOn,
                                                  double elementScale, double featureScale) {
  // A null name counts as empty, and the comparison is case-sensitive. With equal names, scales
  // 1.0 and 1.005 need no write, while 1.0 and 1.02 do, provided scaleOn is set.
  if (std::strcmp(elementStyle ? elementStyle : "", featureStyle ? featureStyle : "") != 0) return true;
  return scaleOn && std::fabs(elementScale - featureScale) >= 0.01;
}

extern "C" int qvSymb_writeToElement(MSElementP el, QVLIB_SYMBOLOGYWRITE* c, DgnModelRefP model,
                                     MSElementDescrP descr, MSElementDescrH newDescr) {
  if (!el || !c || !descr || !newDescr || !c->featureOptions || !c->elementSymbology) return MODIFY_STATUS_NOCHANGE;
  // With componentOnly set, every element but the one with elementId is passed over before
  // newDescr or written is touched.
  if (c->componentOnly && mdlElement_getID(el) != c->elementId) return MODIFY_STATUS_NOCHANGE;
  *newDescr = nullptr;
  c->written = 1;
  QVLIB_SYMBOLOGYDIALOG& o = *c->featureOptions;
  QVLIB_ELEMENTSYMBOLOGY const& want = o.symbology;
  Decisions d = decide(o, *c->elementSymbology, c->fixMode, model);

  int type = o.featureType;
  // Only the local type is resolved from the element; o.featureType stays Any, which the
  // comparison above and the status rule below both depend on.
  if (type == FEATURE_TYPE_Any) type = feature_getFeatureTypeBySym(c->elementSymbology);
  uint8_t colourSet = 0;
  int result = typeWrite(type, el, c, model, descr, newDescr, d, &colourSet);
  // For an Any feature a type without a writer gives NOCHANGE; turning it into REPLACE lets the
  // common properties still be written.
  if (o.featureType == FEATURE_TYPE_Any && result == MODIFY_STATUS_NOCHANGE) result = MODIFY_STATUS_REPLACE;
  if (result == MODIFY_STATUS_NOCHANGE || result == MODIFY_STATUS_ERROR) return result;
  MSElementP target = *newDescr ? &(*newDescr)->el : el;

  UInt32 colour = 0, weight = 0;
  Int32 style = 0;
  bool setColour = false, setWeight = false, setStyle = false;
  if (o.switches.colourOn && d.colour && !colourSet) {
    int32_t fc = want.colour;
    // Values above 255 do not go to the element directly: the colour is looked up from the RGB
    // parts and set only if that lookup returns 0. Others are passed through by a cast, so -1
    // becomes 0xFFFFFFFF.
    if (fc > 255 && fc != -1 && fc != -2) {
      RgbColorDef rgb{want.rgb[0], want.rgb[1], want.rgb[2]};
      setColour = qvColour_getElementColorFromRGB(&colour, &rgb, model) == 0;
    } else {
      colour = UInt32(fc);
      setColour = true;
    }
  }
  // Elements of type 17 or 7 under a Note feature keep their weight, whatever weightOn says.
  bool noteText = o.featureType == FEATURE_TYPE_Note && (c->elementSymbology->elementType == 17 ||
                                                          c->elementSymbology->elementType == 7);
  if (d.weight) {
    if (o.switches.weightOn && !noteText) {
      weight = UInt32(want.weight);
      setWeight = true;
    }
  }
  if (o.switches.styleOn && d.style) {
    std::u16string text = qvSymb::widen(want.lineStyle);
    // The two word tests must precede the numeric case, since atoi would turn "ByLevel" into 0. A
    // plain number such as "3" reaches atoi, and other names are treated as custom styles.
    if (comSymb_isByLevel(text.c_str())) {
      style = kStyleByLevel;
      setStyle = true;
    } else if (comSymb_isByCell(text.c_str())) {
      style = kStyleByCell;
      setStyle = true;
    } else if (!qvSymb_isCustomLineStyle(text.c_str())) {
      style = Int32(std::atoi(want.lineStyle));
      setStyle = true;
    } else if (qvSymbWrite_customStyleNeedsWrite(c->elementSymbology->lineStyle, want.lineStyle,
                                                 o.switches.lineStyleScaleOn != 0,
                                                 c->elementSymbology->lineStyleScale, want.lineStyleScale)) {
      // The host keeps no line-style parameters on elements: the style is set by its number.
      style = qvLineStyle_getNumberFromName(text.c_str(), model, true);
      // An unresolved name stops the write here, before class, graphic group, level and the
      // gathered colour and weight are applied.
      if (style == -1) {
        c->written = 0;
        WChar msg[512];
        qvMSWChar_swprintf(msg, 512, symbText(SYMBTEXT_WriteCustomStyle), text.c_str());
        warn(c, DIALOGID_MsgBoxLarge, MessageBoxIconType_Information, msg);
        return MODIFY_STATUS_ERROR;
      }
      setStyle = true;
    }
  }
  UInt32 cls = UInt32(want.elementClass), group = want.graphicGroup;
  if (o.switches.classOn || o.switches.graphicGroupOn) {
    // A null pointer stands for a property that the feature does not switch on.
    UInt32 const* pc = o.switches.classOn ? &cls : nullptr;
    UInt32 const* pg = o.switches.graphicGroupOn ? &group : nullptr;
    if (*newDescr)
      qvElmdscr_setProperties(newDescr, nullptr, pg, pc, nullptr, nullptr, nullptr, nullptr, nullptr);
    else
      mdlElement_setProperties(el, nullptr, pg, pc, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  if (o.switches.sizeOn) {
    bool kb = o.switches.sizeIsMemory != 0;
    double allowed = kb ? want.sizeKB : double(want.componentCount);
    // The new descriptor is measured when there is one, so the limit applies to what will be
    // stored. Bytes are divided by 1024: 51200 bytes count as 50 kB and pass a limit of 50,
    // because only a larger value is refused.
    double found = kb ? double(mdlElmdscr_size(*newDescr ? *newDescr : descr)) / 1024.0
                      : double(mdlElmdscr_countElements(*newDescr ? *newDescr : descr));
    if (found > allowed) {
      c->written = 0;
      result = MODIFY_STATUS_ERROR;
      WChar text[512];
      qvMSWChar_swprintf(text, 512, symbText(kb ? SYMBTEXT_WriteTooBigKB : SYMBTEXT_WriteTooBigComponents), allowed,
                         found);
      warn(c, DIALOGID_MsgBox, MessageBoxIconType_Information, text);
      return result;
    }
  }
  LevelId level = 0;
  bool setLevel = false;
  // Cells are left out here because their writer is given d.level itself. An empty level name also
  // leaves the level alone.
  if (type != FEATURE_TYPE_Cell && o.switches.levelOn && d.level && want.levelName[0]) {
    std::u16string name = qvSymb::widen(want.levelName);
    DgnModelRefP holder = nullptr;
    // The id is looked up in the model reported as holding the level, or in the target model when
    // none is reported. In silent mode a missing level is skipped and the remaining properties are
    // still written.
    if (qvLevel_nameExists(name.c_str(), model, &holder)) {
      setLevel = qvLevel_getIdFromName(&level, name.c_str(), holder ? holder : model, true, true) == 0;
    } else if (!c->silent) {
      // Creating levels belongs to the configuration prompt, which this writer cannot show: the
      // level is refused.
      c->written = 0;
      return MODIFY_STATUS_ERROR;
    }
  }
  // Exactly one of the first two arguments is non-null, the new descriptor or the original
  // element. Properties not chosen above go in as null.
  qvElm_setSymbology(*newDescr ? newDescr : nullptr, *newDescr ? nullptr : target, setColour ? &colour : nullptr,
                     setWeight ? &weight : nullptr, setStyle ? &style : nullptr, setLevel ? &level : nullptr, nullptr,
                     nullptr);
  return result;
}

// ---- STAND-INS of the type writers: the element's own type-specific parts stay as they are ----

extern "C" int comSymb_writeCell(MSElementP, QVLIB_SYMBOLOGYWRITE*, DgnModelRefP, MSElementDescrP, MSElementDescrH,
                                 bool, bool, bool, bool) {
  // REPLACE with newDescr left null makes the caller apply the common properties to the original
  // element.
  return MODIFY_STATUS_REPLACE;
}
extern "C" int comSymb_writeLinear(MSElementP, QVLIB_SYMBOLOGYWRITE*, DgnModelRefP, MSElementDescrP, MSElementDescrH) {
  return MODIFY_STATUS_REPLACE;
}
extern "C" int comSymb_writeText(MSElementP, QVLIB_SYMBOLOGYWRITE*, DgnModelRefP, MSElementDescrP, MSElementDescrH,
                                 bool, bool, bool, QVLIB_MISMATCHFLAGS const*, uint8_t* colourSet) {
  // Reporting 0 leaves the colour to the caller's common colour step.
  if (colourSet) *colourSet = 0;
  return MODIFY_STATUS_REPLACE;
}
extern "C" int comSymb_writeNote(MSElementP, QVLIB_SYMBOLOGYWRITE*, DgnModelRefP, MSElementDescrP, MSElementDescrH,
                                 bool, bool, bool) {
  return MODIFY_STATUS_REPLACE;
}
extern "C" int comSymb_writeHatch(MSElementP, QVLIB_SYMBOLOGYWRITE*, DgnModelRefP, MSElementDescrP, MSElementDescrH) {
  return MODIFY_STATUS_REPLACE;
}
extern "C" int comSymb_writeDimension(MSElementP, QVLIB_SYMBOLOGYWRITE*, DgnModelRefP, MSElementDescrP,
                                      MSElementDescrH) {
  return MODIFY_STATUS_REPLACE;
}
